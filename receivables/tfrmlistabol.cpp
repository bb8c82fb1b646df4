/*
 * Collects the criteria of the boleto listing on screen, opens the query and hands it to the
 * report for preview or printing. Both buttons end in BtnVisClick, which goes on only when
 * Seleciona has accepted the criteria and found rows in ListaBol. criterios() reads the widgets
 * afresh at each call, so the form keeps no separate copy of the choices.
 */
#include "receivables/tfrmlistabol.h"
#include "core/bib/bib_datas.h"
#include "core/forms/componentes.h"
#include "core/forms/gruporadio.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdm.h"
#include "platform/ui/ui.h"
#include "receivables/telacobranca.h"
#include "receivables/tfrmrlistabol.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace nvx::receivables {

namespace {
const QString kCaption_listabol = QStringLiteral("Listagem de Boletos");
}

TFrmListaBol::TFrmListaBol(QWidget* parent) : core::TFrmModFiltro(parent), ListaBol(&core::DM->connection())
{
    setObjectName(QStringLiteral("FrmListaBol"));
    setWindowTitle(kCaption_listabol);
    LblProcesso->setText(kCaption_listabol);
    auto* corpo = new QWidget(this);
    auto* g = new QGridLayout(corpo);
    Status = new core::GrupoRadio(corpo, "Status", "Status", {"0", "1", "2"}, 1);
    g->addWidget(Status, 0, 0, 2, 1);
    dtInicio = CampoCriterio(g, new QLineEdit(corpo), "dtInicio", "Período", 1);
    dtFim = CampoCriterio(g, new QLineEdit(corpo), "dtFim", "até", 2);
    TpData = new core::GrupoRadio(corpo, "TpData", "Data", {"Emissão Boleto", "Venda", "Nota Fiscal"}, 0);
    g->addWidget(TpData, 0, 3, 2, 1);
    SemBoleto = new QCheckBox(QStringLiteral("Listagem de boletos NÃO emitidos"), corpo);
    SemBoleto->setObjectName(QStringLiteral("SemBoleto"));
    g->addWidget(SemBoleto, 2, 0, 1, 3);
    DBCF = CampoCriterio(g, new QLineEdit(corpo), "DBCF", "Cliente", 4);
    BtnCF = CampoCriterio(g, core::CriaBotao(corpo, "BtnCF", "&C"), "BtnCF", "", 5);
    BtnCF->setAutoDefault(false);
    LblCF = CampoCriterio(g, core::CriaRotulo(corpo, "LblCF", "Todos os clientes"), "LblCF", "", 6);
    // The cast relies on the base form having a vertical layout; index 0 puts the criteria above
    // what the base has already added.
    static_cast<QVBoxLayout*>(layout())->insertWidget(0, corpo, 1);
    LigaCliente(this, BtnCF, DBCF, LblCF);
    // BtnImp is passed as the sender because BtnVisClick tells printing from preview by comparing
    // it with that button.
    Liga(BtnImp, [this] { BtnVisClick(BtnImp); });
    // The period starts as the current day by the server's clock, not the workstation's.
    const QString hoje = core::agoraServidor().date().toString(QStringLiteral("dd/MM/yyyy"));
    dtInicio->setText(hoje);
    dtFim->setText(hoje);
}

CriteriosListaBol TFrmListaBol::criterios() const
{
    CriteriosListaBol c;
    c.status = Status->currentIndex();
    // The results of the conversions are ignored here; Seleciona calls DatasValidas on both fields
    // before the query is opened.
    Bib::TentaConverteData(dtInicio->text(), &c.inicio);
    Bib::TentaConverteData(dtFim->text(), &c.fim);
    c.tpData = TpData->currentIndex();
    c.semBoleto = SemBoleto->isChecked();
    c.cliforn = DBCF->text().trimmed();
    c.filial = core::principal().vFilial;
    return c;
}

bool TFrmListaBol::Seleciona()
{
    const CriteriosListaBol c = criterios();
    // A non-empty text is the reason for refusing the criteria and is shown as it is.
    if (const QString recusa = RecusaListaBoletos(c); !recusa.isEmpty()) {
        ui::warning(recusa);
        return false;
    }
    if (!DatasValidas(dtInicio, dtFim))
        return false;
    if (AbreListagemBoletos(ListaBol, c))
        return true;
    ui::warning(QStringLiteral("Não foram encontrados registros com estes critérios"));
    return false;
}

void TFrmListaBol::BtnVisClick(QObject* Sender)
{
    if (!Seleciona())
        return;
    // The report works on the query Seleciona has just opened, and its title comes from the same
    // widgets. It is a local object, so it lasts just for the print or preview call below.
    TFrmRListaBol r(ListaBol, windowTitle(), TituloListaBoletos(criterios()), NotasAgrupadas(ListaBol));
    if (Sender == BtnImp)
        r.Imprime();
    else
        r.QRPreview();
}

} // namespace nvx::receivables
