#pragma once
#include "core/forms/tfrmbase.h"
#include "platform/db/query.h"
#include "shipping/atendimento/textosatendimento.h"

#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class QToolButton;

namespace nvx::core {
class GrupoRadio;
class TFrmModRel;
}

namespace nvx::shipping::atendimento {

// "Ped Cliente x Recebimento": where each product received since the last run goes,
// to which waiting orders and how many, and what is left for the shelf; browsed by
// customer or order, searched by code or barcode, printed as a report or text list.
class TFrmPedRec : public core::TFrmBase {
public:
    explicit TFrmPedRec(QWidget* parent = nullptr);
    ~TFrmPedRec() override;

    QPushButton* BtnVis; // "&Novo Rel"
    QPushButton* BtnImp;
    QPushButton* BtnSair;
    QLabel* Inicio;
    QLabel* Fim;
    core::GrupoRadio* Agrupamento; // "Cliente" / "Pedido"
    QLineEdit* EdtCF;
    QToolButton* BtnCF;
    QLabel* LblCF;
    QComboBox* EdtSecao;
    QLineEdit* EdPedido;
    QPushButton* BtnFiltrar;
    QPushButton* BtnLimpar;
    QLineEdit* EdCodProd;
    QPushButton* BtnPesqCod;
    QLabel* LblCliente;
    QTableView* DBGrid1;

    db::Query AxRecLv;

    void BtnVisClick();
    void BtnImpClick();
    void BtnFiltrarClick();
    void BtnLimparClick();
    void BtnCFClick();
    void EdtCFChange();
    void BtnPesqCodClick();
    void AgrupamentoClick();
    void DBGrid1TitleClick(int coluna);
    void AxRecLvAfterScroll();
    // The text list on the order printer; false when it cannot be activated.
    bool ImpMatricial();

    // The report, previewed; tests read it here.
    std::function<void(core::TFrmModRel&)> SaidaRelatorio;

private:
    bool porPedido() const;
    // The text list's pages for lines of `largura`.
    QList<PaginaTexto> paginasTexto(int largura);
    QString ordemImpressao() const;
    void abre(const QString& ordem);
};

} // namespace nvx::shipping::atendimento
