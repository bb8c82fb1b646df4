/*
 * Screen that imports Estante Virtual sales from a spreadsheet. Choosing a file reads it into
 * planilha_ and enables BtnImpXLS; that button passes the rows to ImportacaoVendasEV, which
 * reports progress and log lines back through callbacks. planilha_ is emptied after each run, so a
 * sheet must be opened again before another import. The log gathers in Memo1, from where
 * BtnVisClick can save it as text.
 */
#include "exchange/marketplace/tfrmimppedev.h"
#include "core/forms/componentes.h"
#include "core/sistema/ampulheta.h"
#include "core/sistema/tdm.h"
#include "exchange/marketplace/arquivosev.h"
#include "exchange/marketplace/importacaovendasev.h"
#include "platform/base/formats.h"
#include "platform/base/windows1252.h"
#include "platform/db/connection.h"
#include "platform/ui/ui.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSaveFile>
#include <QVBoxLayout>

namespace nvx::exchange::marketplace {

using core::DM;

namespace {

// Case matters in the format: MM is the month and mm the minutes. With no AM/PM mark, hh runs from
// 00 to 23.
QString agoraLog()
{
    return QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yy hh:mm:ss"));
}

} // namespace

// Buttons of the base form are given new roles: BtnImp shows the expected layout, while the import
// itself is on BtnImpXLS.
TFrmImpPedEV::TFrmImpPedEV(QWidget* parent) : TFrmModFiltro(parent)
{
    setObjectName(QStringLiteral("FrmImpPedEV"));
    setWindowTitle(QStringLiteral("Importação de Vendas Estante Virtual"));
    LblProcesso->setText(QStringLiteral("Importação de Vendas"));
    BtnImp->setText(QStringLiteral("&Layout"));
    BtnVis->setText(QStringLiteral("&Histórico"));
    BtnVis->setToolTip(QStringLiteral("Grava Histórico da Importação de Pedidos"));
    Liga(BtnImp, [this] { BtnImpClick(); });

    auto* corpo = new QWidget(this);
    auto* v = new QVBoxLayout(corpo);
    // Has to run before the Liga calls at the end, which use the buttons passed here.
    CriaLinhaArquivoEV(corpo, v, NomeArq, BtnSelArq, BtnImpXLS);
    auto* linha = new QHBoxLayout;
    Barra = new QProgressBar(corpo);
    Barra->setObjectName(QStringLiteral("Barra"));
    Barra->hide();
    Total = core::CriaRotulo(corpo, "Total", "Qtde: 0");
    linha->addWidget(Barra, 1);
    linha->addWidget(Total);
    v->addLayout(linha);
    Memo1 = new QPlainTextEdit(corpo);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    v->addWidget(Memo1, 1);
    // The unchecked cast relies on the base form having a QVBoxLayout. Index 0 puts the body above
    // the base's own controls, and the stretch of 1 gives it the spare height.
    static_cast<QVBoxLayout*>(layout())->insertWidget(0, corpo, 1);
    resize(720, 480);
    LISTA_IMAGENS(this);
    Liga(BtnSelArq, [this] { BtnSelArqClick(); });
    Liga(BtnImpXLS, [this] { BtnImpXLSClick(); });
}

void TFrmImpPedEV::formShow()
{
    ImportacaoVendasEV(DM->connection()).GaranteCadastros();
}

// If no file is chosen, a sheet opened earlier stays loaded and ready to import.
void TFrmImpPedEV::BtnSelArqClick()
{
    if (EscolhePlanilhaEV(NomeArq))
        AbrePlanilha();
}

// Total shows the rows read at this point; during the import the same label shows the rows
// reported so far.
bool TFrmImpPedEV::AbrePlanilha()
{
    if (!AbrePlanilhaEV(NomeArq->text(), LayoutVendasEV(), planilha_))
        return false;
    BtnImpXLS->setEnabled(true);
    Total->setText(QStringLiteral("Qtde: ") + formatNumber(double(planilha_.linhas.size()), 0));
    return true;
}

void TFrmImpPedEV::BtnImpXLSClick()
{
    core::Ampulheta ampulheta;
    // Cleared first, so the log, and any file saved from it, covers a single run.
    Memo1->clear();
    Memo1->appendPlainText(QStringLiteral("Importação de Pedidos: ") + agoraLog());
    Memo1->appendPlainText(QString());
    Barra->setMaximum(int(planilha_.linhas.size()));
    Barra->setValue(0);
    Barra->show();
    ImportacaoVendasEV imp(DM->connection());
    // The first callback moves the bar and the count, the second feeds the log. A carriage return
    // inside a log line becomes a line feed, so its parts land on separate lines of Memo1.
    const ImportacaoVendasEV::Resultado r = imp.importa(
        planilha_,
        [this](int linhas) {
            Barra->setValue(linhas);
            Total->setText(QStringLiteral("Qtde: ") + formatNumber(linhas, 0));
            QCoreApplication::processEvents();
        },
        [this](const QString& linha) { Memo1->appendPlainText(QString(linha).replace(QLatin1Char('\r'), QLatin1Char('\n'))); });
    // Dropping the rows and disabling the button keeps a second click from importing the same
    // sheet again; AbrePlanilha enables it once more.
    planilha_ = {};
    BtnImpXLS->setEnabled(false);
    Barra->hide();
    Memo1->appendPlainText(QStringLiteral("Linhas processadas: ") + formatNumber(r.linhas, 0) + QStringLiteral(" - ")
                           + QStringLiteral("Pedidos Incluídos: ") + formatNumber(r.incluidos, 0));
    Memo1->appendPlainText(QStringLiteral("Final da Importação: ") + agoraLog());
    // Turned off by hand because the object lives to the end of the method, and the notices below
    // would otherwise open under the hourglass.
    ampulheta.desliga();
    for (const QString& aviso : r.avisos)
        ui::showMessage(aviso);
}

void TFrmImpPedEV::BtnImpClick()
{
    ui::ui().message(QStringLiteral("Layout - Como preparar a planilha para importação"), TextoLayoutEV(),
                     ui::Icon::Question);
}

void TFrmImpPedEV::BtnVisClick(QObject*)
{
    QString arquivo = ui::ui().saveFileName(QStringLiteral("Histórico"), QString(), QStringLiteral("texto (*.txt)"));
    if (arquivo.isEmpty())
        return;
    // Only a name without a suffix is completed: "log" becomes "log.txt", "log.csv" stays.
    if (QFileInfo(arquivo).suffix().isEmpty())
        arquivo += QStringLiteral(".txt");
    // QSaveFile replaces the target only on commit, so a failed open or write leaves an existing
    // file as it was.
    QSaveFile f(arquivo);
    // The file is opened without text translation, so the CR LF line ends are put in here,
    // including one after the last line.
    const QString texto = Memo1->toPlainText().replace(QLatin1Char('\n'), QStringLiteral("\r\n")) + QStringLiteral("\r\n");
    if (!f.open(QIODevice::WriteOnly) || f.write(toWindows1252(texto)) < 0 || !f.commit())
        ui::ui().message(QStringLiteral("Erro"), QStringLiteral("Não foi possível gravar o arquivo."), ui::Icon::Error);
}

// CAD_EV is held by DM, not by this form, so destroying the form would not close it.
void TFrmImpPedEV::formClose()
{
    DM->CAD_EV.close();
}

} // namespace nvx::exchange::marketplace
