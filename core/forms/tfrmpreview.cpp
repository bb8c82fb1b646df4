/*
 * Shows a report and lets the user page through it, zoom, print and export it. setReport() hands
 * the report to the QRPreview widget, which calls back when its pages change and as it progresses.
 * The page buttons go through SelectPage() and the zoom commands end in UpdateInfo(), so the
 * status bar follows the state that QRPreview holds. The printer is kept here as a name and used
 * only when printing. TituloRelatorio must be set before the form is shown, as formShow() copies
 * it to the status bar; the exports also take their file name from it.
 */
#include "core/forms/tfrmpreview.h"
#include "core/forms/visorpaginas.h"

#include "core/bib/bib_textos.h"
#include "core/sistema/tratadorexcecoes.h"
#include "platform/base/utf8.h"
#include "platform/report/report.h"
#include "platform/ui/ui.h"

#include <QApplication>
#include <QButtonGroup>
#include <QLabel>
#include <QMenu>
#include <QStatusBar>
#include <QFrame>
#include <QHBoxLayout>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>
#include <functional>

namespace nvx::core {

TFrmPreview::TFrmPreview(QWidget* parent)
    : Form(parent)
{
    setObjectName(QStringLiteral("FrmPreview"));
    setWindowTitle(u8("Visualizador de Relatórios"));
    resize(900, 700);


    ToolBar1 = new QFrame(this);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    auto* barra = new QHBoxLayout(ToolBar1);
    barra->setContentsMargins(2, 2, 2, 2);
    barra->setSpacing(2);
    // Creates a toolbar button and connects it to a member function; the order of these calls is
    // the order on the bar. The click lambda holds the handler by value because it runs long after
    // this helper's parameters are gone. A null handler leaves the button unconnected.
    auto botao = [this, barra](const char* nome, const char* dica, const char* texto,
                               void (TFrmPreview::*handler)()) {
        auto* b = new QToolButton(ToolBar1);
        b->setObjectName(QString::fromLatin1(nome));
        b->setToolTip(u8(dica));
        b->setText(u8(texto));
        b->setAutoRaise(true);
        barra->addWidget(b);
        if (handler)
            connect(b, &QToolButton::clicked, this, [this, handler] { Protegido([&] { (this->*handler)(); }); });
        return b;
    };
    ZoomFit = botao("ZoomFit", "Página inteira na tela", "Inteira", &TFrmPreview::ZoomFitClick);
    ZoomToWidth = botao("ZoomToWidth", "Página com largura da tela", "Largura", &TFrmPreview::ZoomToWidthClick);
    Zoom100 = botao("Zoom100", "Página com tamanho real", "100%", &TFrmPreview::Zoom100Click);
    // A QButtonGroup is exclusive by default, so checking one of these three buttons unchecks the
    // others.
    auto* grupo = new QButtonGroup(this);
    for (QToolButton* b : {ZoomFit, ZoomToWidth, Zoom100}) {
        b->setCheckable(true);
        grupo->addButton(b);
    }
    BtnZoom = botao("BtnZoom", "Define Zoom", "Zoom", &TFrmPreview::BtnZoomClick);
    barra->addSpacing(8);
    FirstPage = botao("FirstPage", "Primeira página", "|<", &TFrmPreview::FirstPageClick);
    PreviousPage = botao("PreviousPage", "Página anterior", "<", &TFrmPreview::PreviousPageClick);
    nextPage = botao("nextPage", "Próxima página", ">", &TFrmPreview::nextPageClick);
    LastPage = botao("LastPage", "Última Página", ">|", &TFrmPreview::LastPageClick);
    GotoPageButton = botao("GotoPageButton", "Ir para página selecionada", "Ir para", &TFrmPreview::GotoPageButtonClick);
    barra->addSpacing(8);
    BtnSetup = botao("BtnSetup", "Configurar impressora", "Impressora", &TFrmPreview::BtnSetupClick);
    Print = botao("Print", "Imprimir", "Imprimir", &TFrmPreview::PrintClick);
    pdf = botao("pdf", "Salvar relatório em PDF", "PDF", &TFrmPreview::pdfClick);
    xls = botao("xls", "Gerar planilha Excel", "Planilha", &TFrmPreview::xlsClick);
    barra->addSpacing(8);
    ExitButton = botao("ExitButton", "Fechar Relatório", "Fechar", &TFrmPreview::ExitButtonClick);
    barra->addStretch();

    Zoommenu = new QMenu(this);
    Zoommenu->setObjectName(QStringLiteral("Zoommenu"));
    // Makes 16 entries, from 50% to 200%. The object name carries the value, such as "N70" for
    // 70%, and N50Click() reads it back from there, so the two must keep the same format.
    for (int z = 50; z <= 200; z += 10) {
        QAction* a = Zoommenu->addAction(QString::number(z) + QLatin1Char('%'));
        a->setObjectName(QStringLiteral("N") + QString::number(z));
        connect(a, &QAction::triggered, this, [this, a] { Protegido([&] { N50Click(a); }); });
    }

    // The viewer draws the pages it shows, a few at a time, as they are asked for.
    QRPreview = new VisorPaginas(this);
    QRPreview->setObjectName(QStringLiteral("QRPreview"));
    // The callback brings no page number, so the handler gets the total number of pages so far.
    QRPreview->aoMudar = [this] { QRPreviewPageAvailable(QRPreview->pageCount()); };
    QRPreview->aoProgredir = [this](int p) { QRPreviewProgressUpdate(p); };

    StatusBar = new QStatusBar(this);
    StatusBar->setObjectName(QStringLiteral("StatusBar"));
    const char* textos[] = {"Zoom", "Página", "Relatório"};
    const int larguras[] = {80, 120, 50};
    for (int i = 0; i < 3; ++i) {
        Painel[i] = new QLabel(u8(textos[i]), StatusBar);
        Painel[i]->setObjectName(QStringLiteral("Painel%1").arg(i));
        Painel[i]->setAlignment(Qt::AlignCenter);
        Painel[i]->setMinimumWidth(larguras[i]);
        // Only the last label has a stretch factor, so the report title takes the width left by
        // the other two.
        StatusBar->addWidget(Painel[i], i == 2 ? 1 : 0);
    }

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(ToolBar1);
    layout->addWidget(QRPreview, 1);
    layout->addWidget(StatusBar);
}

TFrmPreview::~TFrmPreview() = default;

void TFrmPreview::setReport(nvx::report::Report* report, const QString& printerName)
{
    // The report is not owned: the caller must keep it alive while the viewer can still show,
    // print or export it. LastProgress goes back to 0 before the update so that the new report's
    // progress is not compared with the previous one's.
    report_ = report;
    printerName_ = printerName;
    LastProgress = 0;
    QRPreview->setReport(report_);
    QRPreview->updatePreview();
}

int TFrmPreview::currentPage() const
{
    return QRPreview->currentPage();
}

int TFrmPreview::pageCount() const
{
    return QRPreview->pageCount();
}

int TFrmPreview::zoom() const
{
    // Rounds because a product may fall just under the whole number: 0.29 * 100 is 28.999... in
    // floating point, and truncation would show 28.
    return int(std::lround(QRPreview->zoomFactor() * 100));
}

void TFrmPreview::formShow()
{
    // Covers the main window and takes over its title. When there is no window of that name, the
    // size and title from the constructor remain.
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w != this && w->objectName() == QLatin1String("FrmPrincipal")) {
            setGeometry(w->geometry());
            setWindowTitle(w->windowTitle());
            break;
        }
    }
    Painel[2]->setText(TituloRelatorio);
    QRPreviewPageAvailable(QRPreview->pageCount());
    // Comes last because the fit depends on the window's size, which may just have changed.
    ZoomToWidthClick();
}

void TFrmPreview::SelectPage(int aPageNumber)
{
    // A number out of range is ignored, not clamped. Previous on page 1 asks for 0 and Next on the
    // last page asks for one too many, and neither moves. With no pages, nothing is selected; the
    // status bar is refreshed all the same.
    if (aPageNumber >= 1 && aPageNumber <= QRPreview->pageCount())
        QRPreview->setCurrentPage(aPageNumber);
    UpdateInfo();
}

void TFrmPreview::UpdateInfo()
{
    Painel[1]->setText(u8("Página ") + QString::number(currentPage()) + u8(" de ") + QString::number(pageCount()));
    Painel[0]->setText(QStringLiteral("Zoom ") + QString::number(zoom()) + QLatin1Char('%'));
}

void TFrmPreview::FirstPageClick()
{
    SelectPage(1);
}

void TFrmPreview::PreviousPageClick()
{
    SelectPage(currentPage() - 1);
}

void TFrmPreview::nextPageClick()
{
    SelectPage(currentPage() + 1);
}

void TFrmPreview::LastPageClick()
{
    SelectPage(pageCount());
}

void TFrmPreview::GotoPageButtonClick()
{
    QString valor = QString::number(currentPage());
    if (!nvx::ui::ui().inputText(u8("Ir para página "), u8("Número da Página"), valor)) {
        // Cancelling stays on the current page.
        SelectPage(currentPage());
        return;
    }
    bool ok = false;
    int pagina = valor.trimmed().toInt(&ok);
    // Anything unusable leads to page 1: in a report of 12 pages "abc", "0" and "13" all do, while
    // " 7 " is trimmed and goes to page 7.
    if (!ok || pagina <= 0 || pagina > pageCount())
        pagina = 1;
    SelectPage(pagina);
}

void TFrmPreview::ZoomFitClick()
{
    // Delivers pending events first, resizes among them, so that the fit is worked out from the
    // viewer's up-to-date size.
    QCoreApplication::processEvents();
    ZoomFit->setChecked(true);
    QRPreview->fitInView();
    UpdateInfo();
}

void TFrmPreview::ZoomToWidthClick()
{
    QCoreApplication::processEvents();
    // Needed because formShow() calls this without a click. setChecked() does not emit clicked, so
    // the handler is not entered again.
    ZoomToWidth->setChecked(true);
    QRPreview->fitToWidth();
    UpdateInfo();
}

void TFrmPreview::Zoom100Click()
{
    QCoreApplication::processEvents();
    Zoom100->setChecked(true);
    QRPreview->setZoomFactor(1.0);
    UpdateInfo();
}

void TFrmPreview::BtnZoomClick()
{
    Zoommenu->popup(BtnZoom->mapToGlobal(QPoint(0, BtnZoom->height())));
}

void TFrmPreview::N50Click(QAction* Sender)
{
    bool ok = false;
    // Drops the leading letter: "N150" gives 150 and a factor of 1.5. A name without a number
    // after the first letter leaves the zoom as it is.
    const int z = Sender->objectName().mid(1).toInt(&ok);
    if (ok)
        QRPreview->setZoomFactor(z / 100.0);
    UpdateInfo();
}

void TFrmPreview::BtnSetupClick()
{
    const QString escolhida = nvx::ui::ui().choosePrinter(u8("Configurar impressora"), printerName_);
    // An empty answer keeps the current printer. A new one is stored in this form only, and the
    // next PrintClick() passes it to the report.
    if (!escolhida.isEmpty())
        printerName_ = escolhida;
}

void TFrmPreview::PrintClick()
{
    // Returns when there is no report or when the job was accepted; only a failed print goes on to
    // ask the report for the reason.
    if (!report_ || report_->print(printerName_, report_->copies))
        return;
    const QString motivo = report_->printError();
    nvx::ui::ui().message(u8("Atenção!"),
                          MensagemFalhaImpressao ? MensagemFalhaImpressao(motivo)
                                                 : u8("Não foi possível imprimir: ") + motivo,
                          nvx::ui::Icon::Error);
}

void TFrmPreview::pdfClick()
{
    if (!report_)
        return;
    const QString nome = Bib::FormataNomeArquivo(TituloRelatorio) + QStringLiteral(".pdf");
    const QString arquivo =
        nvx::ui::ui().saveFileName(u8("Salvar relatório em PDF"), nome, QStringLiteral("Arquivo PDF|*.PDF"));
    // With no file name the export is not attempted, and the message below appears only after
    // exportPdf() has returned true.
    if (arquivo.isEmpty() || !report_->exportPdf(arquivo))
        return;
    nvx::ui::showMessage(u8("PDF criado com sucesso!"), u8("Exportação para PDF"), nvx::ui::Icon::Information);
}

void TFrmPreview::xlsClick()
{
    if (!report_)
        return;
    const QString nome = Bib::FormataNomeArquivo(TituloRelatorio) + QStringLiteral(".xlsx");
    const QString arquivo =
        nvx::ui::ui().saveFileName(u8("Gerar planilha Excel"), nome, QStringLiteral("Planilha Excel|*.xlsx"));
    // Works as in pdfClick(): no name means no export, and success is announced only on a true
    // result.
    if (arquivo.isEmpty() || !report_->exportXlsx(arquivo))
        return;
    nvx::ui::showMessage(u8("Planilha criada com sucesso!"), u8("Exportação para Excel"),
                         nvx::ui::Icon::Information);
}

void TFrmPreview::ExitButtonClick()
{
    close();
}

void TFrmPreview::QRPreviewPageAvailable(int PageNum)
{
    // PageNum is the page total, so this selects the first page when it is the only one. As the
    // total grows to 2, 3 and so on, the user's current page is left alone.
    if (PageNum == 1)
        SelectPage(1);
    UpdateInfo();
}

void TFrmPreview::QRPreviewProgressUpdate(int Progress)
{
    // Writes only after a gain of at least 5: once 10 is shown, 11 to 14 change nothing and 15 is
    // written. The panel is the one that UpdateInfo() uses for the zoom.
    if (Progress >= LastProgress + 5) {
        Painel[0]->setText(QString::number(Progress) + QLatin1Char('%'));
        LastProgress = Progress;
    }
    // Empties the panel at both ends, so a 100% just written does not stay; the zoom text returns
    // with the next UpdateInfo().
    if (Progress == 0 || Progress == 100)
        Painel[0]->clear();
}

} // namespace nvx::core
