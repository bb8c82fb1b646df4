/*
 * Audits customer balances and lists the differences in two separate steps. BtnNovoRelClick runs
 * AuditaSaldosClientes for the chosen branch and start date, while BtnVisClick only reads back the
 * SDCLI rows of this workstation and hands them to TFrmRAudSdCli. The workstation text ties the
 * two together, so a report can be previewed and then printed without another audit. SdCli is
 * shared by both steps: it is closed before an audit and reopened for each report.
 */
#include "cash/tfrmaudsdcli.h"
#include "cash/auditoriasaldo.h"
#include "cash/campodatatexto.h"
#include "cash/combofilial.h"
#include "cash/relatoriolista.h"
#include "cash/tfrmraudsdcli.h"
#include "core/forms/componentes.h"
#include "core/forms/telas.h"
#include "core/sistema/ampulheta.h"
#include "core/sistema/nrhd.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdm.h"
#include "platform/ui/ui.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace nvx::cash {

using core::DM;
using core::principal;

namespace {

// The audit receives this text and abreSdCli filters on it, so both must take it from here or the
// report would miss the rows of the audit.
QString estacao()
{
    return core::textoNrHD(principal().NrHDLocal);
}

} // namespace

TFrmAudSdCli::TFrmAudSdCli(QWidget* parent) : TFrmModFiltro(parent), SdCli(&DM->connection())
{
    setObjectName(QStringLiteral("FrmAudSdCli"));
    setWindowTitle(QStringLiteral("Auditoria - Saldo por Cliente"));
    auto* corpo = new QWidget(this);
    auto* g = new QGridLayout(corpo);
    g->setContentsMargins(8, 36, 8, 4);
    g->addWidget(core::CriaRotulo(corpo, "Label1", "Filial:"), 0, 0);
    EdtFilial = new QComboBox(corpo);
    EdtFilial->setObjectName(QStringLiteral("EdtFilial"));
    g->addWidget(EdtFilial, 0, 1);
    BtnFilial = new QToolButton(corpo);
    BtnFilial->setObjectName(QStringLiteral("BtnFilial"));
    BtnFilial->setText(QStringLiteral("&F"));
    g->addWidget(BtnFilial, 0, 2);
    LblFilial = core::CriaRotulo(corpo, "LblFilial", "Todas as filiais");
    g->addWidget(LblFilial, 0, 3);
    g->addWidget(core::CriaRotulo(corpo, "Label2", "Início:"), 1, 0);
    EdtInicio = CriaCampoData(corpo, "EdtInicio");
    g->addWidget(EdtInicio, 1, 1);
    g->addWidget(core::CriaRotulo(corpo, "Label3", "Processamento"), 2, 0);
    QtProc = core::CriaRotulo(corpo, "QtProc", "0");
    g->addWidget(QtProc, 2, 1);
    Barra1 = new QProgressBar(corpo);
    Barra1->setObjectName(QStringLiteral("Barra1"));
    g->addWidget(Barra1, 3, 0, 1, 4);
    BtnNovoRel = core::CriaBotao(corpo, "BtnNovoRel", "&Novo Rel");
    g->addWidget(BtnNovoRel, 4, 0);
    // The cast needs the base form's layout to be a QVBoxLayout. Index 0 puts the body before the
    // widgets already there, and stretch 1 gives it the spare height.
    static_cast<QVBoxLayout*>(layout())->insertWidget(0, corpo, 1);
    BtnVis->setText(QStringLiteral("&Visualizar"));
    BtnImp->setText(QStringLiteral("&Imprimir"));
    // The button passes itself as Sender, which is how BtnVisClick tells printing from previewing.
    Liga(BtnImp, [this] { BtnVisClick(BtnImp); });
    connect(BtnNovoRel, &QPushButton::clicked, this, [this] { BtnNovoRelClick(); });
    connect(BtnFilial, &QToolButton::clicked, this, [this] { BtnFilialClick(); });
    // QComboBox emits activated only for a choice made by the user, so code that changes the
    // branch has to call EdtFilialChange itself, as BtnFilialClick does.
    connect(EdtFilial, &QComboBox::activated, this, [this] { EdtFilialChange(); });
    resize(460, 260);
}

TFrmAudSdCli::~TFrmAudSdCli() = default;

void TFrmAudSdCli::FormShow()
{
    PreencheFiliais(EdtFilial);
    // The start date goes back 365 days on the workstation's clock: 10/03/2025 proposes
    // 10/03/2024.
    EdtInicio->setText(QDate::currentDate().addDays(-365).toString(QStringLiteral("dd/MM/yyyy")));
}

QString TFrmAudSdCli::filial() const
{
    return EdtFilial->currentData().toString();
}

void TFrmAudSdCli::EdtFilialChange()
{
    // An empty code stands for all branches. Otherwise everything after the first separator is
    // shown, so "01 - Centro - Loja 2" gives "Centro - Loja 2".
    LblFilial->setText(filial().isEmpty() ? QStringLiteral("Todas as filiais")
                                          : EdtFilial->currentText().section(QStringLiteral(" - "), 1));
}

void TFrmAudSdCli::BtnFilialClick()
{
    const QVariantMap r = core::escolheEmTela({QStringLiteral("TFrmFilial"), {}}, this, QStringLiteral("BtnFilial"));
    if (r.isEmpty() || !EscolheFilial(EdtFilial, r.value(QStringLiteral("CODIGO")).toString()))
        return;
    EdtFilialChange();
    EdtFilial->setFocus();
}

void TFrmAudSdCli::BtnNovoRelClick()
{
    QDate inicio;
    if (!LeData(EdtInicio, inicio)) {
        ui::showMessage(QStringLiteral("Data inválida"));
        EdtInicio->setFocus();
        return;
    }
    int achados = 0;
    {
        core::Ampulheta ampulheta;
        SdCli.close();
        Barra1->setValue(0);
        // The total is known only inside the audit, so the bar's maximum is set on each call. The
        // audit holds this thread, and without processEvents the bar and counter would not repaint
        // until it ended.
        achados = AuditaSaldosClientes(DM->connection(), estacao(), filial(), inicio, [this](int feitos, int total) {
            Barra1->setMaximum(total);
            Barra1->setValue(feitos);
            QtProc->setText(QString::number(feitos));
            QApplication::processEvents();
        });
    }
    if (achados == 0)
        ui::showMessage(QStringLiteral("Não foram encontradas diferenças de saldo"));
}

void TFrmAudSdCli::abreSdCli()
{
    SdCli.close();
    SdCli.setSql(QStringLiteral("select * from sdcli where estacao=:estacao order by nome"));
    SdCli.setParam(QStringLiteral("estacao"), estacao());
    SdCli.open();
}

void TFrmAudSdCli::BtnVisClick(QObject* Sender)
{
    core::Ampulheta ampulheta;
    abreSdCli();
    TFrmRAudSdCli r(SdCli, this);
    r.QR.title = windowTitle();
    r.Tit = filial().isEmpty() ? QStringLiteral("Auditoria de Saldo por Cliente")
                               : QStringLiteral("Auditoria de Saldo por Cliente: Filial ") + filial();
    // The wait cursor ends here, before the report is shown, instead of lasting until the method
    // returns.
    ampulheta.desliga();
    SaidaRelatorio(r, Sender == BtnImp ? QStringLiteral("Imp") : QStringLiteral("Vis"));
}

} // namespace nvx::cash
