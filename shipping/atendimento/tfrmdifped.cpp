/*
 * Asks for a supplier, a period and an operation, and shows or prints the differences between what
 * was ordered and what was received. The supplier can be typed, which looks the name up through
 * DBCFChange, or picked through BtnCFClick, which fills in code and name together. BtnVisClick
 * then gathers the fields into one set of criteria, opens DifPed with it and hands the dataset to
 * the report.
 */
#include "shipping/atendimento/tfrmdifped.h"
#include "core/forms/listarelatorio.h"
#include "core/bib/bib_lookups.h"
#include "core/forms/componentes.h"
#include "core/forms/gruporadio.h"
#include "core/forms/telas.h"
#include "core/sistema/ampulheta.h"
#include "core/sistema/tdatahoraservidor.h"
#include "core/sistema/tdm.h"
#include "core/sistema/tratadorexcecoes.h"
#include "platform/ui/ui.h"
#include "shipping/atendimento/diferencas.h"
#include "shipping/atendimento/tfrmrdifped.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace nvx::shipping::atendimento {

using core::DM;

// The dataset is bound to DM's connection here, so DM must exist before the form is created.
TFrmDifPed::TFrmDifPed(QWidget* parent) : TFrmModFiltro(parent), DifPed(&DM->connection())
{
    setObjectName(QStringLiteral("FrmDifPed"));
    setWindowTitle(QStringLiteral("Diferença Pedido x Recebido"));
    auto* corpo = new QWidget(this);
    auto* g = new QGridLayout(corpo);
    g->setContentsMargins(8, 36, 8, 4);
    g->addWidget(core::CriaRotulo(corpo, "LblForn", "Fornecedor:"), 0, 0);
    DBCF = new QLineEdit(corpo);
    DBCF->setObjectName(QStringLiteral("DBCF"));
    DBCF->setMaxLength(8);
    DBCF->setToolTip(QStringLiteral("Digite o código do fornecedor"));
    core::Maiusculas(DBCF);
    g->addWidget(DBCF, 0, 1);
    BtnCF = core::CriaBotaoSeletor(corpo, "BtnCF", "&F", "Selecione o fornecedor");
    g->addWidget(BtnCF, 0, 2);
    LblCF = core::CriaRotulo(corpo, "LblCF");
    g->addWidget(LblCF, 0, 3, 1, 2);
    g->addWidget(core::CriaRotulo(corpo, "LblPeriodo", "Período:"), 1, 0);
    dtInicio = new QDateEdit(corpo);
    dtInicio->setObjectName(QStringLiteral("dtInicio"));
    dtInicio->setCalendarPopup(true);
    dtInicio->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    g->addWidget(dtInicio, 1, 1);
    g->addWidget(core::CriaRotulo(corpo, "LblA", "a"), 1, 2);
    dtFim = new QDateEdit(corpo);
    dtFim->setObjectName(QStringLiteral("dtFim"));
    dtFim->setCalendarPopup(true);
    dtFim->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    g->addWidget(dtFim, 1, 3);
    // The order of the options must match OperacaoDiferenca, because BtnVisClick casts the chosen
    // index straight to that enum.
    RGOp = new core::GrupoRadio(corpo, "RGOp", "Operação:", {"Todas", "Compra", "Consignação", "Acerto Consig"}, 0);
    g->addWidget(RGOp, 2, 0, 1, 5);
    static_cast<QVBoxLayout*>(layout())->insertWidget(0, corpo, 1);
    // Both buttons share one handler. BtnImp passes itself as Sender, and that is how the handler
    // knows it has to print.
    Liga(BtnImp, [this] { BtnVisClick(BtnImp); });
    Liga(BtnCF, [this] { BtnCFClick(); });
    connect(DBCF, &QLineEdit::textChanged, this, [this] { core::Protegido([this] { DBCFChange(); }); });
    resize(520, 300);
}

TFrmDifPed::~TFrmDifPed() = default;

// The period starts as today, taken through the database connection and not from the workstation's
// clock. Dates set before the form is shown are overwritten.
void TFrmDifPed::formShow()
{
    TFrmModFiltro::formShow();
    const QDate hoje = core::TDataHoraServidor(DM->connection()).pegaData();
    dtInicio->setDate(hoje);
    dtFim->setDate(hoje);
}

void TFrmDifPed::BtnCFClick()
{
    const QVariantMap r = core::escolheEmTela({QStringLiteral("TFrmForn"), {}}, this, QStringLiteral("BtnCF"));
    // An empty result means nothing was chosen, and the supplier already on the form is kept.
    if (!r.isEmpty()) {
        // Without the blocker, the new text would run DBCFChange, which clears the name of a code
        // shorter than 6 characters.
        const QSignalBlocker b(DBCF);
        DBCF->setText(r.value(QStringLiteral("CODIGO")).toString());
        LblCF->setText(r.value(QStringLiteral("NOME")).toString());
    }
    DBCF->setFocus();
}

void TFrmDifPed::DBCFChange()
{
    const QString codigo = DBCF->text().trimmed();
    // Shorter codes clear the label without a lookup, so a name never stays beside a code that is
    // still being typed.
    LblCF->setText(codigo.size() >= 6 ? Bib::NomeCliforn(codigo, QStringLiteral("F")) : QString());
}

void TFrmDifPed::BtnVisClick(QObject* Sender)
{
    core::Ampulheta ampulheta;
    CriteriosDiferenca k;
    k.inicio = dtInicio->date();
    k.fim = dtFim->date();
    k.fornecedor = DBCF->text().trimmed();
    k.operacao = static_cast<OperacaoDiferenca>(RGOp->currentIndex());
    AbreDiferencas(DifPed, k);
    if (DifPed.isEmpty()) {
        // Turned off before the message, which waits for the user; the same is done below before
        // the report is shown.
        ampulheta.desliga();
        ui::showMessage(QStringLiteral("Não existem Diferenças com estes critérios"));
        return;
    }
    // The report lives on the stack and reads the open dataset, so whoever receives it must finish
    // with it before this method returns.
    TFrmRDifPed r(DifPed, this);
    r.QR.title = windowTitle();
    QString tit = QStringLiteral("Diferença Pedido x Recebido: ") + dtInicio->text() + QStringLiteral(" a ") +
                  dtFim->text();
    // The same limit as in DBCFChange: only codes of 6 characters or more have a looked-up name.
    // F0001 has 5, so the heading ends at the period.
    if (k.fornecedor.size() > 5)
        tit += QStringLiteral(" - ") + LblCF->text().trimmed();
    // The text is captured by copy, as the report asks for it only when it is rendered.
    r.Tit->value = [tit](const report::ReportContext&) { return QVariant(tit); };
    ampulheta.desliga();
    const bool imprimir = Sender == BtnImp;
    // When set, the hook takes the report in place of the preview and the printer.
    if (SaidaRelatorio) {
        SaidaRelatorio(r, imprimir);
        return;
    }
    core::MostraOuImprime(r, imprimir);
}

} // namespace nvx::shipping::atendimento
