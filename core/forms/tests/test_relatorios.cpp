/*
 * Builds small reports on in-memory rows and checks where they print, how their heading is laid
 * out and what the preview window does with them. A typical test first puts a workstation in
 * place, then builds the report, because the form picks its printer and logo while it is being
 * constructed. The preview tests then open the viewer through the report and drive its buttons by
 * name from inside the modal call, reading the results back from the status panels. Answers to
 * file, input and printer dialogs are queued before the click that asks for them, and the recorded
 * messages are examined afterwards. The page counts rest on 37 rows fitting a page.
 */
#include "core/testing/esquemas.h"
#include "core/forms/tfrmmodrel.h"
#include "core/forms/tfrmpreview.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdm.h"
#include "platform/base/utf8.h"
#include "platform/db/memdataset.h"
#include "platform/report/printers.h"
#include "platform/report/report.h"
#include "platform/report/reportdefinition.h"
#include "platform/testing/dbfixture.h"
#include "platform/testing/printto.h"
#include "platform/testing/screendriver.h"
#include "platform/testing/scriptedui.h"

#include <QAction>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>

using namespace nvx::core;
using nvx::testing::ScopedUi;
namespace db = nvx::db;
namespace drv = nvx::testing;
namespace rep = nvx::report;
namespace ui = nvx::ui;

using nvx::u8;

namespace {

// Returns the text of a PDF page by page, taken from the standard output of pdftotext, which must
// be on the path. If the tool fails to start or to finish, the expectation fails but the function
// still returns what was read, so callers check the number of pages before indexing. No output at
// all splits into one empty piece, which is then removed, giving an empty list.
QStringList pdfPages(const QString& path)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    EXPECT_TRUE(p.waitForFinished(60000));
    QStringList pages = QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\f'));
    // pdftotext ends a page with a form feed, so three pages split into four pieces and the blank
    // fourth is dropped. At most one piece goes; blank pages earlier in the list are kept and
    // counted.
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    return pages;
}

// The installed printers and the workstation's settings of one test, put back after it.
struct Estacao {
    // The initialisers save the current settings in the members before the body overwrites them.
    // In the body the names mean the parameters, which hide the members; in the destructor the
    // same names mean the saved values.
    Estacao(QStringList impressoras, const QString& impPed, const QString& timbre = {})
        : impPed(principal().vImpPed), timbre(principal().vTimbre)
    {
        // The list is captured by copy, since the function is called after the constructor's
        // parameter is gone.
        rep::setInstalledPrinters([impressoras] { return impressoras; });
        principal().vImpPed = impPed;
        principal().vTimbre = timbre;
    }
    // The two settings go back to their saved values, but the printers are not saved: an empty
    // function is set whatever was there before. A second instance nested inside the first would
    // therefore leave the outer one without its printer list.
    ~Estacao()
    {
        rep::setInstalledPrinters({});
        principal().vImpPed = impPed;
        principal().vTimbre = timbre;
    }
    QString impPed, timbre;
};

// A report on the base with `linhas` rows of titles in the detail band.
struct Relatorio {
    // The report holds a pointer to this data set. Members are destroyed in reverse order, so
    // declaring it before the form keeps it alive until the form is gone.
    db::MemDataSet dados;
    std::unique_ptr<TFrmModRel> frm;

    // The field has to be declared before createDataSet, and the rows come after it. Titles are
    // padded to three digits, such as "Livro 001" and "Livro 038", so that up to 999 no title is
    // the beginning of another and a text search finds the intended row.
    explicit Relatorio(int linhas, const QString& titulo = u8("Relatório de Vendas 2024"))
    {
        drv::ensureApplication();
        dados.addField(QStringLiteral("TITULO"), db::FieldType::String, 40);
        dados.createDataSet();
        for (int i = 1; i <= linhas; ++i)
            dados.appendRecord({QStringLiteral("Livro %1").arg(i, 3, 10, QLatin1Char('0'))});
        frm = std::make_unique<TFrmModRel>();
        frm->QR.title = titulo;
        frm->QR.setData(&dados);
        // The text is 24 high, the same as the row height from which the page counts in the tests
        // are worked out.
        frm->DetailBand1->addText(QStringLiteral("Titulo"), {0, 0, 400, 24},
                                  rep::Report::field(QStringLiteral("TITULO")));
    }
};

TEST(TFrmModRel, SelImpTakesTheLastPrinterContainingTheSetting)
{
    struct Caso {
        QStringList impressoras;
        const char* ajuste;
        int esperado;
    };
    // In the first row the printers at 1 and 2 both contain "Pedidos" and the later one wins. An
    // empty setting is a case of its own: any name contains the empty string, so a plain search
    // for the last match would give 1 there instead of 0. No match and no printers also give 0, so
    // a caller cannot tell them from a match on the first printer, and with an empty list 0 is not
    // a valid index.
    const Caso casos[] = {
        {{"HP LaserJet", "Epson Pedidos", "Epson Pedidos Loja"}, "Pedidos", 2},
        {{"HP LaserJet", "Epson Pedidos", "Bematech"}, "Pedidos", 1},
        {{"HP LaserJet", "Epson Pedidos"}, "", 0},
        {{"HP LaserJet", "Epson Pedidos"}, "Zebra", 0},
        {{"HP LaserJet", "Epson Pedidos"}, "pedidos", 0},   // the name is compared as written
        {{}, "Pedidos", 0},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.ajuste);
        EXPECT_EQ(TFrmModRel::SelImp(c.impressoras, QString::fromUtf8(c.ajuste)), c.esperado);
    }
}

TEST(TFrmModRel, ReportGoesToTheWorkstationsOrderPrinterElseTheFirst)
{
    {
        // Printers 1 and 2 both contain the setting, so the index shows that the form follows the
        // same last-match rule as SelImp. Nothing is called between construction and the checks:
        // the choice is already made by then.
        Estacao e({u8("PDF"), u8("Térmica Pedidos"), u8("Laser Pedidos")}, QStringLiteral("Pedidos"));
        Relatorio r(1);
        EXPECT_EQ(r.frm->printerIndex, 2);
        EXPECT_EQ(r.frm->printerName(), QStringLiteral("Laser Pedidos"));
    }
    {
        // Not the system's default: the first in the list.
        Estacao e({u8("PDF"), u8("Laser Pedidos")}, QString());
        Relatorio r(1);
        EXPECT_EQ(r.frm->printerName(), QStringLiteral("PDF"));
    }
}

TEST(TFrmModRel, LetterheadLinesStartBesideTheLogo)
{
    QTemporaryDir dir;
    const QString png = dir.filePath(QStringLiteral("timbre.png"));
    QImage figura(200, 80, QImage::Format_RGB32);
    figura.fill(Qt::blue);
    ASSERT_TRUE(figura.save(png));
    const QString ruim = dir.filePath(QStringLiteral("ruim.png"));
    {
        // The inner block closes the file, so its bytes are written out before a form tries to
        // load it. The name ends in .png but the contents cannot be decoded as an image.
        QFile f(ruim);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("isto não é uma figura");
    }
    struct Caso {
        QString timbre;
        qreal largura, esquerda;
    };
    // The text starts 15 to the right of the logo's width: 200 + 15 = 215 for the real picture,
    // 132 + 15 = 147 otherwise. An undecodable file, a missing file and an empty setting all fall
    // back to the width of 132.
    const Caso casos[] = {
        {png, 200, 215},
        {ruim, 132, 147},
        {dir.filePath(QStringLiteral("falta.png")), 132, 147},
        {QString(), 132, 147},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.timbre.toStdString());
        Estacao e({}, QString(), c.timbre);
        Relatorio r(1);
        EXPECT_EQ(r.frm->Logo->rect.width(), c.largura);
        // The picture is 200 wide, so a width of 132 can stand for "no image loaded" in this
        // table. A new case with a picture 132 wide would break this check.
        EXPECT_EQ(r.frm->Logo->image.isNull(), c.largura == 132);
        for (auto* t : {r.frm->QRDBText1, r.frm->QRDBText2, r.frm->QRDBText3})
            EXPECT_EQ(t->rect.left(), c.esquerda);
    }
}

// The company heading needs the company row of the data module.
class TFrmModRelEmpresa : public nvx::testing::DbTest {
protected:
    const db::Schema* schema() override { return &nvx::testing::esquemaCompleto(); }
    // The base class goes first because the data module is built on its connection. The global DM
    // is replaced only after the new module exists.
    void SetUp() override
    {
        DbTest::SetUp();
        dm = std::make_unique<TDM>(conn());
        anterior = DM;
        DM = dm.get();
    }
    // Undone in the reverse order: DM points back to the earlier module before this one is freed,
    // so it never refers to a destroyed object, and the module goes before the base class tears
    // down its side.
    void TearDown() override
    {
        DM = anterior;
        dm.reset();
        DbTest::TearDown();
    }
    std::unique_ptr<TDM> dm;
    TDM* anterior = nullptr;
};

TEST_P(TFrmModRelEmpresa, EveryPageCarriesTheCompanyHeadingAndItsNumber)
{
    conn().exec(QStringLiteral("INSERT INTO EMPRESA (FILIAL, LTIMBRE1, LTIMBRE2, LTIMBRE3) VALUES (?,?,?,?)"),
                {QStringLiteral("01"), u8("Livraria Norvane Ltda."), u8("Rua das Letras, 100 - São Paulo"),
                 u8("CNPJ 00.000.000/0001-00")});
    // Opened after the insert and before the report is built, so that the company row is there for
    // the heading.
    DM->Empr.open();
    Estacao e({}, QString());
    // 80 rows fill two pages of 37 and leave 6 for the third.
    Relatorio r(80);
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("r.pdf"));
    ASSERT_TRUE(r.frm->QR.exportPdf(pdf));
    const QStringList pages = pdfPages(pdf);
    // 1123 - 76 - 121 - 23 leaves 903 px: 37 rows of 24 px a page.
    ASSERT_EQ(pages.size(), 3);
    // The size was asserted above, so a wrong page count stops the test before this loop looks for
    // rows that belong to other pages.
    for (int i = 0; i < pages.size(); ++i) {
        SCOPED_TRACE(i + 1);
        for (const char* linha : {"Livraria Norvane Ltda.", "Rua das Letras, 100 - São Paulo", "CNPJ 00.000.000/0001-00"})
            EXPECT_TRUE(pages[i].contains(u8(linha))) << linha;
        EXPECT_TRUE(pages[i].contains(u8("Página: %1").arg(i + 1)));
        // The first row of each page: 0 * 37 + 1 = 1, then 38, then 75. A page that took one row
        // more or less would shift the titles of the following ones.
        EXPECT_TRUE(pages[i].contains(QStringLiteral("Livro %1").arg(i * 37 + 1, 3, 10, QLatin1Char('0'))));
    }
}

// gtest runs a TEST_P only once its suite is instantiated.
NVX_INSTANTIATE_DB_TEST(TFrmModRelEmpresa);

// Opens the viewer through the report's preview and hands it to `passos`.
void visualiza(Relatorio& r, ScopedUi& u, const std::function<void(TFrmPreview&)>& passos)
{
    // Set once the viewer has been reached. Without it a preview that never opened would skip the
    // checks in `passos` and still pass.
    bool rodou = false;
    // The handler refers to locals of this call, so it is good only while QRPreview() below is
    // running. A test that opens another modal dialog later needs a handler of its own.
    u.onModal([&](QDialog& d) {
        auto* v = dynamic_cast<TFrmPreview*>(&d);
        EXPECT_NE(v, nullptr);
        if (v) {
            rodou = true;
            passos(*v);
        }
        // Ends the modal dialog as cancelled when the steps are done, so the steps need not close
        // the viewer themselves.
        return int(ui::mrCancel);
    });
    r.frm->QRPreview();
    EXPECT_TRUE(rodou);
}

// Panel 0 shows the zoom or the progress, panel 1 the page position and panel 2 the report title.
QString painel(TFrmPreview& v, int i)
{
    return drv::text(v, QStringLiteral("Painel%1").arg(i));
}

TEST(TFrmPreview, OpensOnPageOneWithTheTitleAndNavigatesWithinThePages)
{
    Estacao e({}, QString());
    Relatorio r(80);   // three pages
    ScopedUi u;
    visualiza(r, u, [](TFrmPreview& v) {
        EXPECT_EQ(painel(v, 1), u8("Página 1 de 3"));
        EXPECT_EQ(painel(v, 2), u8("Relatório de Vendas 2024"));
        // The pages were prepared with progress up to the end.
        EXPECT_EQ(v.LastProgress, 100);
        EXPECT_TRUE(painel(v, 0).startsWith(QStringLiteral("Zoom ")));
        struct Passo {
            const char* botao;
            int pagina;
        };
        // The steps build on each other, so their order matters. Going back from page 1 stays on
        // 1, and going forward from page 3 stays on 3.
        const Passo passos[] = {{"PreviousPage", 1}, {"nextPage", 2}, {"LastPage", 3}, {"nextPage", 3},
                                {"PreviousPage", 2}, {"FirstPage", 1}};
        for (const Passo& p : passos) {
            drv::click(v, QString::fromLatin1(p.botao));
            EXPECT_EQ(painel(v, 1), u8("Página %1 de 3").arg(p.pagina)) << p.botao;
        }
    });
}

// A long report opens on its first page having laid out only the first pages after
// counting them; a page far off is drawn when it is asked for, with the pages after
// it, so that stepping on to them lays out nothing more.
TEST(TFrmPreview, ALongReportIsDrawnOnlyWhereItIsShown)
{
    Estacao e({}, QString());
    Relatorio r(3700);   // about a hundred pages of 37 rows
    int linhas = 0;
    // Counts the detail rows laid out. Calls that carry an element are passed over, so the text
    // inside a row does not count it again. It has to be set before the preview opens, or the
    // counting pass would be missed.
    r.frm->QR.onBeforePrint = [&](rep::ReportBand& b, rep::ReportElement* el, const rep::ReportContext&) {
        if (!el && b.kind() == rep::BandKind::Detail)
            ++linhas;
    };
    ScopedUi u;
    visualiza(r, u, [&](TFrmPreview& v) {
        const int n = v.pageCount();
        EXPECT_GE(n, 100);
        EXPECT_EQ(painel(v, 1), u8("Página 1 de %1").arg(n));
        EXPECT_EQ(v.LastProgress, 100);
        // One pass over the 3700 rows counts the pages, and the allowance of 12 * 37 = 444 covers
        // the first pages being drawn. Laying out the whole report a second time would give 7400.
        EXPECT_LT(linhas, 3700 + 12 * 37);
        linhas = 0;
        drv::click(v, QStringLiteral("LastPage"));
        EXPECT_EQ(painel(v, 1), u8("Página %1 de %1").arg(n));
        // Reaching the end costs exactly one pass from the first row, with nothing laid out twice.
        EXPECT_EQ(linhas, 3700);
        linhas = 0;
        u.answerInput(QStringLiteral("50"));
        drv::click(v, QStringLiteral("GotoPageButton"));
        for (int i = 0; i < 5; ++i)
            drv::click(v, QStringLiteral("nextPage"));
        EXPECT_EQ(painel(v, 1), u8("Página 55 de %1").arg(n));
        // Page 50 needs 50 * 37 = 1850 rows from the start, and the limit of 2220 leaves room for
        // ten more pages. If even one of the five steps started again from the first row, it would
        // add at least 51 * 37 = 1887 and break the limit.
        EXPECT_LT(linhas, 60 * 37);
    });
}

TEST(TFrmPreview, GoToPageAcceptsOnlyPagesOfTheReport)
{
    Estacao e({}, QString());
    Relatorio r(80);
    ScopedUi u;
    visualiza(r, u, [&](TFrmPreview& v) {
        drv::click(v, QStringLiteral("LastPage"));
        struct Caso {
            const char* resposta;   // nullptr cancels
            int pagina;
        };
        // An answer that is not a number or lies outside 1 to 3 goes to page 1 instead of leaving
        // the page alone. The valid answers in between move away from page 1 so that this jump can
        // be seen. Cancelling does keep the page, which is why the last case starts from page 2.
        const Caso casos[] = {{"2", 2}, {"abc", 1}, {"3", 3}, {"0", 1}, {"3", 3}, {"-2", 1},
                              {"3", 3}, {"4", 1}, {"2", 2}, {nullptr, 2}};
        for (const Caso& c : casos) {
            SCOPED_TRACE(c.resposta ? c.resposta : "cancelado");
            // Read before the click, because the input box proposes the page that was current when
            // it opened.
            const int antes = v.currentPage();
            c.resposta ? u.answerInput(QString::fromUtf8(c.resposta)) : u.cancelInput();
            drv::click(v, QStringLiteral("GotoPageButton"));
            const auto& m = u.messages().back();
            EXPECT_EQ(m.kind, QStringLiteral("input"));
            EXPECT_EQ(m.caption, u8("Ir para página "));
            EXPECT_EQ(m.text, u8("Número da Página"));
            EXPECT_EQ(m.detail, QString::number(antes));
            EXPECT_EQ(painel(v, 1), u8("Página %1 de 3").arg(c.pagina));
        }
    });
}

TEST(TFrmPreview, ZoomMenuSetsTheZoomOfTheItem)
{
    Estacao e({}, QString());
    Relatorio r(1);
    ScopedUi u;
    visualiza(r, u, [](TFrmPreview& v) {
        // A one-page report shows page 1 of 1 as soon as it is ready.
        EXPECT_EQ(painel(v, 1), u8("Página 1 de 1"));
        const auto itens = v.Zoommenu->actions();
        // Asserted because first() and last() below need a list that is not empty.
        ASSERT_EQ(itens.size(), 16);
        EXPECT_EQ(itens.first()->objectName(), QStringLiteral("N50"));
        EXPECT_EQ(itens.last()->text(), QStringLiteral("200%"));
        for (int z : {130, 50, 200}) {
            QAction* item = v.Zoommenu->findChild<QAction*>(QStringLiteral("N%1").arg(z));
            ASSERT_NE(item, nullptr);
            item->trigger();
            EXPECT_EQ(v.zoom(), z);
            EXPECT_EQ(painel(v, 0), QStringLiteral("Zoom %1%").arg(z));
        }
        // The loop ends at 200, so the change to 100 can come only from this button.
        drv::click(v, QStringLiteral("Zoom100"));
        EXPECT_EQ(painel(v, 0), QStringLiteral("Zoom 100%"));
    });
}

TEST(TFrmPreview, ProgressShowsInStepsOfFiveAndClearsAtTheEnds)
{
    drv::ensureApplication();
    TFrmPreview v;
    struct Passo {
        int progresso;
        const char* painel;
        int ultimo;
    };
    // Progress is compared with the last value shown, so the rows depend on their order. 3 is less
    // than five past the start and leaves the panel untouched; 8 is only 3 past 5 and leaves "5%"
    // standing. 100 empties the panel and is remembered, while 0 empties it without resetting
    // LastProgress.
    const Passo passos[] = {{3, "Zoom", 0}, {5, "5%", 5}, {8, "5%", 5}, {10, "10%", 10}, {40, "40%", 40},
                            {100, "", 100}, {0, "", 100}};
    for (const Passo& p : passos) {
        v.QRPreviewProgressUpdate(p.progresso);
        EXPECT_EQ(painel(v, 0), QString::fromLatin1(p.painel)) << p.progresso;
        EXPECT_EQ(v.LastProgress, p.ultimo) << p.progresso;
    }
}

// A job of several documents prepared from a definition shows all its pages.
TEST(TFrmPreview, ShowsEveryPageOfAPreparedJob)
{
    drv::ensureApplication();
    // Declared before the report that refers to it, so it is destroyed after it. The name given to
    // registerDataSet must match the one the definition uses in its band and its expression.
    db::MemDataSet linhas;
    linhas.addField(QStringLiteral("Texto"), db::FieldType::String, 20);
    rep::Report r;
    r.registerDataSet(QStringLiteral("Linhas"), &linhas);
    rep::ReportDefinition::fromText(QStringLiteral(R"(<nvxreport version="1" title="Notas"><page>
        <band type="pageHeader" name="Cab" height="10"><memo name="F" width="60" height="6">FOLHA [Page]/[TotalPages]</memo></band>
        <band type="masterData" name="Dados" height="10" dataset="Linhas"><memo name="T" width="60" height="6">[Linhas."Texto"]</memo></band>
        </page></nvxreport>)"), {})->applyTo(r);
    for (int rows : {60, 10}) {   // three pages, then one
        // Starts the table over, so the second document has 10 rows and not 70.
        linhas.createDataSet();
        for (int i = 0; i < rows; ++i)
            linhas.appendRecord({QStringLiteral("L%1").arg(i)});
        // The argument is false for the first document and true for the second, whose page is
        // added to those already prepared: 3 + 1 = 4.
        ASSERT_TRUE(r.prepare(rows == 10));
    }
    ASSERT_EQ(r.preparedPageCount(), 4);
    TFrmPreview v;
    v.setReport(&r, QString());
    EXPECT_EQ(v.pageCount(), 4);
    EXPECT_EQ(painel(v, 1), u8("Página 1 de 4"));
}

TEST(TFrmPreview, ExportsProposeTheTitleAsFileNameAndReportSuccessOnly)
{
    Estacao e({}, QString());
    Relatorio r(80);
    ScopedUi u;
    QTemporaryDir dir;
    visualiza(r, u, [&](TFrmPreview& v) {
        const QString pdf = dir.filePath(QStringLiteral("vendas.pdf"));
        u.answerFile(pdf);
        drv::click(v, QStringLiteral("pdf"));
        // A successful export records two messages, the save dialog and then the success notice,
        // so the dialog is the last but one. It is copied because further clicks add to the list.
        auto salvar = u.messages()[u.messages().size() - 2];
        EXPECT_EQ(salvar.kind, QStringLiteral("save"));
        // The proposed name is the title in capitals, with the accent removed and underscores for
        // spaces, followed by the extension of the format.
        EXPECT_EQ(salvar.text, QStringLiteral("RELATORIO_DE_VENDAS_2024.pdf"));
        EXPECT_EQ(salvar.detail, QStringLiteral("Arquivo PDF|*.PDF"));
        const auto& ok = u.messages().back();
        EXPECT_EQ(ok.caption, u8("Exportação para PDF"));
        EXPECT_EQ(ok.text, u8("PDF criado com sucesso!"));
        EXPECT_EQ(ok.icon, ui::Icon::Information);
        // The file holds the three pages, not just the one on screen.
        EXPECT_EQ(pdfPages(pdf).size(), 3);

        const QString planilha = dir.filePath(QStringLiteral("vendas.xlsx"));
        u.answerFile(planilha);
        drv::click(v, QStringLiteral("xls"));
        salvar = u.messages()[u.messages().size() - 2];
        EXPECT_EQ(salvar.text, QStringLiteral("RELATORIO_DE_VENDAS_2024.xlsx"));
        EXPECT_EQ(salvar.detail, QStringLiteral("Planilha Excel|*.xlsx"));
        EXPECT_EQ(u.messages().back().caption, u8("Exportação para Excel"));
        EXPECT_EQ(u.messages().back().text, u8("Planilha criada com sucesso!"));
        EXPECT_GT(QFile(planilha).size(), 0);

        // Cancelled, or a file that cannot be written: no message.
        u.clearMessages();
        u.answerFile(QString());
        drv::click(v, QStringLiteral("pdf"));
        // The folders of this path are never created, so the export cannot open its file.
        u.answerFile(dir.filePath(QStringLiteral("nao/existe/x.pdf")));
        drv::click(v, QStringLiteral("pdf"));
        u.answerFile(dir.filePath(QStringLiteral("nao/existe/x.xlsx")));
        drv::click(v, QStringLiteral("xls"));
        for (const auto& m : u.messages())
            EXPECT_EQ(m.kind, QStringLiteral("save"));
    });
}

TEST(TFrmPreview, PrinterSetupChangesThePrinterOnlyWhenConfirmed)
{
    Estacao e({u8("Laser"), u8("Térmica Pedidos")}, QStringLiteral("Pedidos"));
    Relatorio r(1);
    ScopedUi u;
    visualiza(r, u, [&](TFrmPreview& v) {
        EXPECT_EQ(v.printerName(), u8("Térmica Pedidos"));
        // An empty answer stands for cancelling the setup dialog, which opens with the current
        // printer selected.
        u.answerPrinter(QString());
        drv::click(v, QStringLiteral("BtnSetup"));
        EXPECT_EQ(v.printerName(), u8("Térmica Pedidos"));
        EXPECT_EQ(u.messages().back().detail, u8("Térmica Pedidos"));
        u.answerPrinter(QStringLiteral("Laser"));
        drv::click(v, QStringLiteral("BtnSetup"));
        EXPECT_EQ(v.printerName(), QStringLiteral("Laser"));
        // Closing hides the viewer, but the object still exists while the steps run and can be
        // asked about its state.
        drv::click(v, QStringLiteral("ExitButton"));
        EXPECT_FALSE(v.isVisible());
    });
}

} // namespace
