/*
 * Filter screen for the sales analysis of a congress or event. The user gives an event code,
 * optionally a publisher and a period, and BtnVisClick turns these into criteria, runs the query
 * and hands the rows to the report. The event name in LblCF comes either from typing the code or
 * from the selection screen, and it is later printed as the report's event title.
 */
#include "cash/tfrmanalcgr.h"
#include "cash/analises/analiseevento.h"
#include "cash/campocliente.h"
#include "cash/campodatatexto.h"
#include "cash/camposvendas.h"
#include "cash/relatoriolista.h"
#include "cash/tfrmranalcgr.h"
#include "core/forms/componentes.h"
#include "core/forms/telas.h"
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

TFrmAnalCGR::TFrmAnalCGR(QWidget* parent) : TFrmModFiltro(parent)
{
    setObjectName(QStringLiteral("FrmAnalCGR"));
    setWindowTitle(QStringLiteral("Análise de Vendas"));
    setToolTip(QStringLiteral("Análise do Congresso"));
    LblProcesso->setText(QStringLiteral("Análise do Congresso"));
    auto* corpo = new QWidget(this);
    auto* g = new QGridLayout(corpo);
    g->setContentsMargins(8, 36, 8, 4);
    g->addWidget(core::CriaRotulo(corpo, "LblEvento", "Congresso/Evento:"), 0, 0);
    DBCF = new QLineEdit(corpo);
    DBCF->setObjectName(QStringLiteral("DBCF"));
    DBCF->setMaxLength(8);
    DBCF->setToolTip(QStringLiteral("Digite o código do congresso/evento"));
    core::Maiusculas(DBCF);
    g->addWidget(DBCF, 0, 1);
    BtnForn = core::CriaBotaoSeletor(corpo, "BtnForn", "&C", "Selecione o congresso/evento");
    g->addWidget(BtnForn, 0, 2);
    g->addWidget(core::CriaRotulo(corpo, "LblNome", "Nome:"), 1, 0);
    LblCF = core::CriaRotulo(corpo, "LblCF", "");
    g->addWidget(LblCF, 1, 1, 1, 3);
    // Fills EdtEdit, BtnEditora and LblEditora, which BtnVisClick relies on when it reads the
    // publisher.
    CriaCampoEditoraLigado(this, corpo, g, 2, EdtEdit, BtnEditora, LblEditora);
    g->addWidget(core::CriaRotulo(corpo, "LblPeriodo", "Período:"), 3, 0);
    dtInicio = CriaCampoData(corpo, "dtInicio", "Digite a data inicial");
    g->addWidget(dtInicio, 3, 1);
    g->addWidget(core::CriaRotulo(corpo, "LblAte", "até"), 3, 2);
    dtFim = CriaCampoData(corpo, "dtFim", "Digite a data final");
    g->addWidget(dtFim, 3, 3);
    // The cast depends on the base form having a QVBoxLayout; the fields go in at the top and take
    // the stretch.
    static_cast<QVBoxLayout*>(layout())->insertWidget(0, corpo, 1);
    // The button passes itself as Sender, which is how BtnVisClick tells printing from viewing.
    Liga(BtnImp, [this] { BtnVisClick(BtnImp); });
    connect(DBCF, &QLineEdit::textChanged, this, [this] { DBCFChange(); });
    Liga(BtnForn, [this] { BtnFornClick(); });
    resize(520, 260);
}

// Looks the name up while the code is typed, but only at exactly six characters, so the database
// is not queried on each keystroke.
void TFrmAnalCGR::DBCFChange()
{
    const QString c = DBCF->text().trimmed();
    if (c.size() != 6)
        return;
    if (const QString nome = NomeCliente(c); !nome.isEmpty())
        LblCF->setText(nome);
}

void TFrmAnalCGR::BtnFornClick()
{
    // The event may be registered here and then.
    const QVariantMap r = core::escolheEmTela(
        {QStringLiteral("TFrmCliforn"), {{QString(), QStringLiteral("AbIncluir"), true}}}, this, QStringLiteral("BtnForn"));
    // An empty map means nothing was chosen, and the fields stay as they were.
    if (r.isEmpty())
        return;
    DBCF->setText(r.value(QStringLiteral("CODIGO")).toString().trimmed());
    // Setting DBCF above already fires DBCFChange; writing the name here also covers codes that
    // are not six characters long.
    LblCF->setText(r.value(QStringLiteral("NOME")).toString().trimmed());
}

void TFrmAnalCGR::BtnVisClick(QObject* Sender)
{
    CriteriosAnaliseEvento c;
    c.evento = DBCF->text().trimmed();
    if (c.evento.isEmpty())
        return;
    // Each pair carries a pointer into c, so LeData writes the date straight into the criteria.
    // The first unreadable date stops the report and gets the focus.
    for (auto [campo, data] : {std::pair{dtInicio, &c.inicio}, std::pair{dtFim, &c.fim}})
        if (!LeData(campo, *data)) {
            DataInvalida();
            campo->setFocus();
            return;
        }
    c.editora = EdtEdit->text().trimmed();
    core::Ampulheta ampulheta;
    const auto linhas = consultaAnaliseEvento(DM->connection(), c);
    // The wait cursor goes off before a message or the report appears, as both wait for the user.
    ampulheta.desliga();
    if (linhas.empty()) {
        ui::showMessage(QStringLiteral("Não existem lançamentos para este congresso/evento"));
        return;
    }
    TFrmRAnalCgr rel(linhas, this);
    rel.QR.title = windowTitle();
    rel.TitEvento = LblCF->text();
    SaidaRelatorio(rel, Sender == BtnImp ? QStringLiteral("Imp") : QStringLiteral("Vis"));
}

} // namespace nvx::cash
