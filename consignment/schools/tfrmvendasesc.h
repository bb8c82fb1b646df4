#pragma once
#include "consignment/schools/vendasescola.h"
#include "core/forms/tfrmmodfiltro.h"
#include "platform/db/memdataset.h"
#include "platform/db/query.h"

#include <memory>

class QCheckBox;
class QComboBox;
class QFrame;
class QLineEdit;

namespace nvx::core {
class GrupoRadio;
class TFrmModRel;
}

namespace nvx::consignment {

struct OpcoesVendasEscola;

// "Vendas por Escola": the criteria of the ten reports of sales to schools. The menu
// command writes the report's title into LblProcesso and shows the criteria it uses;
// "&Visualizar" previews and "&Imprimir" prints the report the title names.
class TFrmVendasEsc : public core::TFrmModFiltro {
public:
    explicit TFrmVendasEsc(QWidget* parent = nullptr);
    ~TFrmVendasEsc() override;

    QLineEdit* EdtInicio;
    QLineEdit* EdtFim;
    QLineEdit* EdtEscola;
    QPushButton* BtnEscola;
    QLabel* LblEscola;
    QLabel* TitSerie;
    QComboBox* DBSerie;
    QLabel* TitSecao;
    QComboBox* EdtSecao;
    QLabel* LblSecao;
    QFrame* PnProdutos;
    QLineEdit* EdtEdit;
    QPushButton* BtnEditora;
    QLabel* LblEditora;
    QLineEdit* EdtCod;
    QLineEdit* EdtTit;
    QLineEdit* EdtAutor;
    QPushButton* BtnPesq;
    QCheckBox* Resumo;
    core::GrupoRadio* Ordem;      // "Pedido", "Pai", "Aluno", "Série"
    QLabel* TitAgrupar;
    core::GrupoRadio* Agrupar;    // "Editora/Produtos", "Série/Alunos"
    QCheckBox* VendasSite;
    QCheckBox* SoPendencias;
    QPushButton* BtnLimpar;

    // The rows of the last report; FxDesc the discount bands, Dias the days.
    db::Query Vendas;
    db::MemDataSet FxDesc;
    db::MemDataSet Dias;

    TipoVendasEscola tipo() const;
    // Shows the criteria of the kind LblProcesso names, with the summary box's
    // caption and the form's height.
    void MostraCriterios();
    CriteriosVendasEscola criterios() const;
    // Selects the rows of the kind and builds its report; null after a message.
    std::unique_ptr<core::TFrmModRel> CriaRelatorio();

    void BtnLimparClick();
    void BtnPesqClick();

protected:
    void BtnVisClick(QObject* Sender) override;
    void formShow() override;

private:
    void EdtEscolaChange();
    // The heading lines of the kind's report.
    OpcoesVendasEscola opcoes(TipoVendasEscola t, const CriteriosVendasEscola& c);
    QString periodo() const;
};

// "TFrmVendasEsc" opened by name, with the presets of its ten commands.
void registraVendasEsc();

} // namespace nvx::consignment
