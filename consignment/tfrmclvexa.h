#pragma once
#include "consignment/produtosexame.h"
#include "core/forms/tfrmmodfiltro.h"
#include "platform/db/query.h"

class QCheckBox;
class QLineEdit;

namespace nvx::core {
class GrupoRadio;
}

namespace nvx::consignment {

// "Produtos em Exame/Consignação" (or, by its caption, "Produtos em Congresso/Evento"):
// the books out with customers on exam or sent to events and not settled, as a
// summary, four report layouts, an e-mail or a spreadsheet of one customer.
class TFrmCLvExa : public core::TFrmModFiltro {
public:
    explicit TFrmCLvExa(QWidget* parent = nullptr);

    QLineEdit* dtInicio;
    QLineEdit* dtFim;
    QCheckBox* Resumo;
    core::GrupoRadio* Ordem;
    QLineEdit* EdtCod;
    QLineEdit* EdtAutor;
    QLineEdit* EdtTit;
    QPushButton* BtnPesq;
    QLabel* LblCliente;
    QLineEdit* EdtCF;
    QToolButton* BtnCF;
    QLabel* LblCF;
    QLineEdit* EdtEdit;
    QToolButton* BtnEditora;
    QLabel* LblEditora;
    QPushButton* BtnLimpar;
    QPushButton* BtnEmail;
    QPushButton* BtnXLS;

    // The grouped list and the summary; the per-item list is DM->LvExame.
    db::Query ExameLv, ResExame;

    bool modoEvento() const;
    // The criteria of the fields; false after "Data inválida" (the focus on the bad date).
    bool ChecaDt(CriteriosExame& k);
    // Opens the per-item or grouped list (or the per-item one when `itens`); false
    // after "Não existem Produtos com estes critérios".
    bool GeraSQL(const CriteriosExame& k, bool itens = false);
    void BtnVisClick(QObject* Sender) override;
    void BtnEmailClick();
    void BtnXLSClick();
    void BtnLimparClick();
    void BtnPesqClick();

private:
    void EdtCfChange();
    void EdtEditChange();
    void BtnCFClick();
    void BtnEditoraClick();
    void habilitaCliente(bool sim);
    QString tituloDaLista(const CriteriosExame& k) const;
};

} // namespace nvx::consignment
