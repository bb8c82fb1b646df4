/*
 * Asks for a supplier code and a status, queries the publishers that match and sends them to the
 * listing report. Typing in DBCF refreshes the supplier's name in LblCF, and BtnCF opens the
 * chooser on the same two widgets. Nothing is queried until an output button is pressed;
 * BtnVisClick then reads the widgets, runs the query and builds the report for that one output.
 */
#include "cash/tfrmlistaed.h"
#include "cash/analises/listagens.h"
#include "cash/camposvendas.h"
#include "cash/relatoriolista.h"
#include "cash/tfrmrlistaed.h"
#include "core/bib/bib_lookups.h"
#include "core/forms/componentes.h"
#include "core/forms/gruporadio.h"
#include "core/sistema/ampulheta.h"
#include "core/sistema/tdm.h"
#include "platform/ui/ui.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace nvx::cash {

using core::DM;

TFrmListaEd::TFrmListaEd(QWidget* parent) : TFrmModFiltro(parent)
{
    setObjectName(QStringLiteral("FrmListaEd"));
    setWindowTitle(QStringLiteral("Lista de Editoras"));
    setToolTip(QStringLiteral("Lista de Editoras"));
    auto* corpo = new QWidget(this);
    auto* g = new QGridLayout(corpo);
    g->setContentsMargins(8, 36, 8, 4);
    g->addWidget(core::CriaRotulo(corpo, "LblFornecedor", "Fornecedor:"), 0, 0);
    DBCF = new QLineEdit(corpo);
    DBCF->setObjectName(QStringLiteral("DBCF"));
    DBCF->setMaxLength(8);
    DBCF->setToolTip(QStringLiteral("Digite o código do fornecedor/Distribuidora"));
    core::Maiusculas(DBCF);
    g->addWidget(DBCF, 0, 1);
    BtnCF = core::CriaBotaoSeletor(corpo, "BtnCF", "&F", "Selecione o fornecedor");
    g->addWidget(BtnCF, 0, 2);
    LblCF = core::CriaRotulo(corpo, "LblCF", "");
    g->addWidget(LblCF, 0, 3);
    RGTipo = new core::GrupoRadio(corpo, "RGTipo", "Tipo:", {"Ambos", "Ativas", "Inativas"}, 0);
    g->addWidget(RGTipo, 1, 0, 1, 4);
    // The base form's layout is cast without a check, so it has to stay a QVBoxLayout; the filter
    // panel goes in at its top and takes the stretch.
    static_cast<QVBoxLayout*>(layout())->insertWidget(0, corpo, 1);
    // Printing shares the preview's handler and passes its own button, which is how BtnVisClick
    // tells the two apart.
    Liga(BtnImp, [this] { BtnVisClick(BtnImp); });
    connect(DBCF, &QLineEdit::textChanged, this, [this] { DBCFChange(); });
    Liga(BtnCF, [this] { EscolheEditora(this, DBCF, LblCF); });
    resize(480, 200);
}

void TFrmListaEd::DBCFChange()
{
    // The name is looked up from six characters on; at five or fewer the label is cleared, so no
    // name of an earlier code stays beside a partial one.
    const QString c = DBCF->text().trimmed();
    LblCF->setText(c.size() >= 6 ? Bib::NomeCliforn(c, QStringLiteral("F")) : QString());
}

void TFrmListaEd::BtnVisClick(QObject* Sender)
{
    const QString distrib = DBCF->text().trimmed();
    // The radio index is cast straight to the enum, so the captions of RGTipo must keep the order
    // of the Situacao values.
    const auto situacao = static_cast<Situacao>(RGTipo->currentIndex());
    core::Ampulheta ampulheta;
    const auto editoras = consultaEditoras(DM->connection(), distrib, situacao);
    // The hourglass is turned off by hand before the message or the report opens, instead of
    // staying on until the end of the method.
    ampulheta.desliga();
    if (editoras.empty()) {
        ui::showMessage(QStringLiteral("Não existem editoras com estes critérios"));
        return;
    }
    TFrmRListaEd rel(editoras, this);
    rel.QR.title = windowTitle();
    // A supplier code takes precedence over the status in the subtitle: with a supplier and
    // "Ativas" chosen, the supplier alone is named. With no supplier and "Ambos", tit keeps the
    // report's own default.
    if (distrib.size() > 5)
        rel.tit = QStringLiteral("Editoras por Fornecedor: ") + Bib::NomeCliforn(distrib, QStringLiteral("F")).trimmed();
    else if (situacao == Situacao::Ativos)
        rel.tit = QStringLiteral("Editoras Ativas");
    else if (situacao == Situacao::Inativos)
        rel.tit = QStringLiteral("Editoras Inativas");
    SaidaRelatorio(rel, Sender == BtnImp ? QStringLiteral("Imp") : QStringLiteral("Vis"));
}

} // namespace nvx::cash
