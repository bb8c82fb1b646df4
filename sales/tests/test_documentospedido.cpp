// The order documents of the order screen, driven offscreen: the text and receipt
// documents captured from the viewer's transport pointed at a file, the page reports
// as PDF read back by pdftotext, the posting of "Pedido (&Z)" on both engines, and
// "&Email" of a saved order to an SMTP sink.
#include "core/bib/bib_lookups.h"
#include "core/forms/tfrmmodrel.h"
#include "core/impressao/impressaotexto.h"
#include "core/principal/contextooperacao.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdm.h"
#include "fiscal/printing/posprinter/paginacodigo.h"
#include "exchange/tfrmsincapi.h"
#include "mail/registromail.h"
#include "mail/tfrmemail.h"
#include "mail/tfrmrotemail.h"
#include "platform/base/installsettings.h"
#include "platform/base/segredo.h"
#include "platform/base/utf8.h"
#include "platform/device/cupsfilas.h"
#include "platform/device/enverror.h"
#include "platform/net/httpsclient.h"
#include "platform/report/printers.h"
#include "platform/testing/arquivoteste.h"
#include "platform/testing/screendriver.h"
#include "platform/testing/scriptedui.h"
#include "platform/testing/servidorlocal.h"
#include "sales/pedido/falhaimpressao.h"
#include "sales/pedido/pedidofornecedoronline.h"
#include "sales/pedido/utilpedidos.h"
#include "orders/tests/postoteste.h"
#include "sales/tests/telapedidotest.h"
#include "sales/tfrmped.h"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QSpinBox>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <array>
#include <atomic>
#include <gtest/gtest.h>
#include <thread>

using namespace nvx;
using nvx::core::contexto;
using nvx::core::DM;
using nvx::core::principal;
using nvx::testing::ScopedUi;
namespace pos = nvx::posprinter;
namespace drv = nvx::testing;
namespace device = nvx::device;

namespace {

// These strings are compared with the program's printer model setting, so they must match it
// letter for letter. In the tests below the first two end up as bytes in the `FILE:` target and
// are read back with `impresso()`, while `kLaser` goes through `EnviaRelatorio` and is read from
// `relatorios`.
const QString kMatricial = QStringLiteral("Matricial (Texto)");
const QString kMini = QStringLiteral("Mini Impressora");
const QString kLaser = QStringLiteral("Deskjet/Laser");

// Runs the external `pdftotext` with `-` as its target, so the text comes back on standard output
// and no second file is left. `-layout` keeps the columns in reading order, which means labels and
// their values stay on one line for the `contains` checks.
QString pdfEmTexto(const QString& pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    // False when the tool cannot be started as well as after a minute without an end. The empty
    // text returned then makes the caller's content checks fail instead of leaving the test
    // hanging.
    if (!p.waitForFinished(60000))
        return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The order screen with validation passing (built elsewhere), the "sent" question
// counted, and the page reports exported as PDF instead of reaching a printer.
class TelaDocumentos : public sales::TFrmPed {
public:
    // What was known of a page report at the moment it was sent. The values are copied out because
    // the report object is only lent to `EnviaRelatorio`, while the tests look at them after the
    // print call has returned.
    struct Relatorio {
        QString nome;
        bool direto;
        int copias;
        int impressora;
        QString texto;
    };

    // The action is noted before the answer is worked out, so a test can tell that validation was
    // reached even when it is bypassed, and with which action: "Pedido (&Z)" comes through here as
    // `EmitirPed`.
    bool ValidaPedido(const QString& acao) override
    {
        validacoes << acao;
        return validacaoDaTela ? TFrmPed::ValidaPedido(acao) : true;
    }
    // Answers that the order is not to be marked as sent, so no test changes that state by
    // printing; the counter tells whether the question was reached at all.
    bool ConsideraEnviado() override
    {
        ++consideraEnviado;
        return false;
    }

    // Folder for the exported PDFs. It must be set before a page report is sent with `emPdf` on;
    // `tela()` does so, and a screen built by hand with `emPdf` off can leave it empty.
    QString pasta;
    bool emPdf = true;            // false: to the print queue or the viewer, as the program does
    bool validacaoDaTela = false; // the screen's own validation instead of passing every order
    QStringList validacoes;
    int consideraEnviado = 0;
    std::vector<Relatorio> relatorios;

protected:
    // Takes the place of the last step of page printing, after report, copies and printer have
    // been chosen, so all three can be checked without a printer or a viewer window.
    void EnviaRelatorio(core::TFrmModRel& r, bool direto) override
    {
        if (!emPdf) {
            TFrmPed::EnviaRelatorio(r, direto);
            return;
        }
        // Numbered by the reports already captured on this screen: `rel0.pdf`, then `rel1.pdf`. A
        // new screen starts again at 0 in the same folder, which does no harm because the text of
        // the earlier file has already been extracted.
        const QString pdf = pasta + QStringLiteral("/rel%1.pdf").arg(relatorios.size());
        // A failed ASSERT leaves this override alone and not the test that called it. The report
        // is then missing from the list, which is why the tests assert the size of `relatorios`
        // before they index it.
        ASSERT_TRUE(r.QR.exportPdf(pdf));
        relatorios.push_back({r.objectName(), direto, r.QR.copies, r.printerIndex, pdfEmTexto(pdf)});
    }
};

// Shared ground of the order document tests: one company, a customer, a supplier, a carrier and
// three books, plus the printer settings turned to a file. The settings and hooks it changes live
// in global objects, so whatever `SetUp` replaces has to be put back in `TearDown`.
class DocumentosTest : public sales::teste::TelaPedidoTest {
protected:
    void SetUp() override
    {
        TelaPedidoTest::SetUp();
        // The folder receives all output of the test, so nothing else is worth trying without it.
        // A fatal failure in `SetUp` skips the test body, but GoogleTest still calls `TearDown`.
        ASSERT_TRUE(dir_.isValid());
        saida_ = dir_.filePath(QStringLiteral("pedidos.prn"));
        core::Principal& p = principal();
        // The position in this list is the contract with `TearDown`: 0 is `vImpPed`, 1 is
        // `vMiniImpPed` and 2 is `vModImp`. Any setting added here needs its counterpart there.
        antes_ = {p.vImpPed, p.vMiniImpPed, p.vModImp};
        // The `FILE:` prefix makes the printer transport write into a file, and `impresso()` reads
        // the same path. Tests that want a failing printer replace this value with a path in a
        // folder that does not exist.
        p.vImpPed = QStringLiteral("FILE:") + saida_;
        p.vMiniImpPed = QStringLiteral("Epson");
        p.vModImp = kMatricial;
        // A fixed moment for the documents, so that what they print does not depend on when the
        // tests run. An empty function in `TearDown` takes it away again.
        Bib::DefineRelogioImpressao([] { return QDateTime(QDate(2026, 12, 17), QTime(10, 30)); });
        // The order of the names matters: page printer expectations are indexes into this list, 0
        // for `PDF_Escritorio` and 1 for `Laser_Pedidos`.
        report::setInstalledPrinters([] { return QStringList{QStringLiteral("PDF_Escritorio"), QStringLiteral("Laser_Pedidos")}; });

        // Address, tax numbers, contact and phones come back word for word in the notes block
        // expected of a supplier order, so a change here has to be made there too. The one-letter
        // settings at the end are the starting point that `empresa()` alters test by test.
        exec(u8("insert into empresa (filial, nome, razsocial, cgc, inscr, endereco, num, complemento, cep, cidade, "
                "estado, contato, telcom, telres, fax, vlnf, descnf, pedff, ordemped) values ('001', 'Livraria Norvane', "
                "'Norvane Distribuidora de Livros Ltda', '12.345.678/0001-90', '111.222.333.444', 'Rua Augusta', '900', "
                "'Loja 2', '01304-000', 'São Paulo', 'SP', 'Carla', '11 3000-1000', '11 3000-1001', '11 3000-1002', "
                "'N', 'N', 'N', 'T')"));
        // The boolean is bound as a parameter instead of written into the statement, so the same
        // SQL serves both engines. The code `NV` returns later as the prefix of the order
        // reference sent to a supplier, as in `NV64`.
        exec(QStringLiteral("insert into base (codigo, imp_localizador) values ('NV', ?)"), {false});
        exec(QStringLiteral("insert into cfg (nrohd, filial, largura, pagped) values ('1', '001', '95', '1')"));
        // `000123` is the customer and `000200` the supplier that the tests name when they build a
        // screen; the second is also the publisher of the books below and the supplier of the
        // on-line orders.
        exec(QStringLiteral("insert into cliforn (codigo, tipo, nome, endereco, num, cep, cidade, estado, cgc) values "
                            "('000123', 'C', 'Colegio Monte Azul', 'Rua das Acacias', '120', '01001-000', 'Sao Paulo', "
                            "'SP', '98.765.432/0001-10'), ('000200', 'F', 'Editora Atica', 'Rua Barao', '1', "
                            "'01002-000', 'Sao Paulo', 'SP', '61.000.000/0001-10')"));
        // The accent and the mixed case are deliberate test data: the carrier line that `ImpPed`
        // adds reads `TRANSPORTES AGIL`, whereas the line "Pedido (&Z)" writes shows the name as
        // it is stored.
        exec(u8("insert into transp (codigo, nome) values ('T01', 'Transportes Ágil')"));
        // Three products with 10 units available in branch 001. That covers the quantities used in
        // this program's tests, so the shortages seen in the supplier tests come from the
        // supplier's stock and not from this one.
        for (const char* nb : {"100001", "100002", "100003"}) {
            exec(QStringLiteral("insert into livros (nbook, title, list, sellpr, prcusto, publisher, tpprod) values "
                                "(?, 'TITULO', 50, 50, 20, '000200', 'L')"),
                 {QString::fromLatin1(nb)});
            exec(QStringLiteral("insert into estoque (nbook, filial, disp, exame, qtped, reserva, dp, ev, consig, qtsep) "
                                "values (?, '001', 10, 0, 0, 0, 0, 0, 0, 0)"),
                 {QString::fromLatin1(nb)});
        }
        // The rows above went in by plain SQL, which a data set already open does not notice.
        // Without the reopening the screens would work with the company data loaded before them.
        DM->CFG.setSql(QStringLiteral("select * from cfg"));
        reabreEmpresa();
    }
    // Undoes `SetUp` with the base fixture last, after the hooks and the global settings are back,
    // so the next test in the process starts from the real printer list and clock.
    void TearDown() override
    {
        report::setInstalledPrinters({});
        Bib::DefineRelogioImpressao({});
        core::Principal& p = principal();
        // `value()` gives an empty string for an index the list does not have, where `at()` would
        // assert. This matters when `SetUp` stopped before the list was filled.
        p.vImpPed = antes_.value(0);
        p.vMiniImpPed = antes_.value(1);
        p.vModImp = antes_.value(2);
        TelaPedidoTest::TearDown();
    }
    void reabreEmpresa()
    {
        reabre({&DM->CFG, &DM->Empr, &DM->Base});
    }
    // Changes one company setting and makes the program see it. The column name has to be spliced
    // into the statement because SQL cannot bind an identifier, so it must come from the test's
    // own literals; the value is bound. Without a `where`, the change reaches all rows of
    // `empresa`.
    void empresa(const char* coluna, const char* valor)
    {
        exec(QStringLiteral("update empresa set %1=?").arg(QString::fromLatin1(coluna)), {QString::fromUtf8(valor)});
        reabreEmpresa();
    }

    // The screen of operation `op` on party `cliforn`, with items of (product, quantity)
    // in entry order.
    std::unique_ptr<TelaDocumentos> tela(const char* op, const char* tipoCF, const char* cliforn,
                                         std::initializer_list<std::pair<const char*, int>> itens)
    {
        // The operation is chosen before the screen is constructed, and the party and items are in
        // the buffers before `ConfiguraTela()` runs at the end. The screen therefore sets itself
        // up on a complete order, and a test adding data afterwards has to write to the buffers
        // itself.
        operacao(u8(op), QString::fromLatin1(tipoCF));
        auto f = std::make_unique<TelaDocumentos>();
        f->pasta = dir_.path();
        f->vCF = QString::fromLatin1(cliforn);
        sales::GravaCampoAuxCtr(QStringLiteral("CLIFORN"), f->vCF, QStringLiteral("T"));
        db::DataSet& a = DM->AuxPed;
        for (const auto& [nbook, qtde] : itens) {
            a.append();
            a["NBOOK"] = QString::fromLatin1(nbook);
            // Seven fixed digits plus the six of the product code make the 13 of an ISBN: `100001`
            // becomes `9788508100001`. The supplier answers and the text searches further down use
            // these very numbers.
            a["ISBN"] = QStringLiteral("9788508") + QString::fromLatin1(nbook);
            a["TITULO"] = QStringLiteral("Livro ") + QString::fromLatin1(nbook).right(1);
            a["SHORTN"] = QStringLiteral("ATICA");
            a["QTDE"] = qtde;
            a["PRLISTA"] = 50.0;
            // List price 50 less 20 percent is 40, and the line value follows from it: a quantity
            // of 2 gives 80 and a quantity of 1 gives 40, which together are the `120,00` searched
            // for in the page reports.
            a["PRUNIT"] = 40.0;
            a["DESCONTO"] = 20.0;
            a["VALOR"] = 40.0 * qtde;
            a["PRCUSTO"] = 20.0;
            a["TPPROD"] = QStringLiteral("L");
            a["NCM"] = QStringLiteral("49019900");
            a["ST"] = QStringLiteral("I");
            a.post();
            // Called once after each posted item, so the order's header buffer keeps pace with the
            // items. An order without items never gets here, and that is how the tests obtain one
            // with a total of zero.
            sales::SomaItemAuxCtr();
        }
        f->ConfiguraTela();
        return f;
    }
    // One item of an order saved as `nped` in the buffer, "&Gravar" off on `f`.
    static void umItemGravado(sales::TFrmPed& f, int nped)
    {
        // A short way round `tela()` with just the columns needed to print. It takes the base
        // class, so it also serves a plain `TFrmPed` whose reports are not captured.
        db::DataSet& a = DM->AuxPed;
        a.append();
        a["NBOOK"] = QStringLiteral("100001");
        a["QTDE"] = 1;
        a["ST"] = QStringLiteral("I");
        a.post();
        // The number goes into the shared context, from where the printing code takes it for its
        // failure message; the disabled button then makes the order count as saved.
        contexto().vNPED = nped;
        f.BtnGravar->setEnabled(false);
    }
    // A saved order, as "&Gravar" leaves it: number shown, nothing left to save.
    static void gravado(TelaDocumentos& f, int nped)
    {
        // Only the marks of a saved order are set; no row is written to the database. This is
        // enough for the printing tests because they work from the buffers, and it lets each test
        // choose the order number it expects to find on paper.
        contexto().vNPED = nped;
        f.LblNPed->setText(QString::number(nped));
        f.BtnGravar->setEnabled(false);
    }

    // What reached the printer's file, as text.
    QString impresso() const
    {
        // The file holds raw printer bytes in code page 850, so it must be decoded with that page
        // before it is compared with text. Copies printed in one go are all in the same file,
        // which is what lets the tests count them.
        return pos::textoDaPagina(nvx::testing::leArquivo(saida_), pos::pc850);
    }
    // An existing but empty file counts as nothing printed, since opening the target may create it
    // before any document is written.
    bool algoImpresso() const { return QFile::exists(saida_) && QFileInfo(saida_).size() > 0; }

    // Removed with all its contents when the fixture goes, so the printed file, the PDFs and the
    // export files need no cleaning up of their own.
    QTemporaryDir dir_;
    QString saida_;
    QStringList antes_;
};

} // namespace

// ------------------------------------------------------------------ failure message

TEST(FalhaImpressao, TheMessageKeepsTheOrderAndGivesTheReason)
{
    EXPECT_EQ(sales::MensagemFalhaImpressao(15, QStringLiteral("fila recusou")),
              u8("O pedido 15 foi gravado, mas não foi possível imprimir: fila recusou"));
    // Success is the empty optional; a message is present when the printing function threw. The
    // two cases below show that both the program's own failure type and any standard exception are
    // turned into text and do not leave the function.
    EXPECT_FALSE(sales::ImprimePedidoGravado(15, [] {}));
    // `value_or` turns a missing message into an empty string, so a wrong result shows up as a
    // readable comparison failure instead of an exception about an empty optional.
    EXPECT_EQ(sales::ImprimePedidoGravado(15, [] { throw sales::FalhaImpressao(QStringLiteral("sem papel")); }).value_or(QString()),
              u8("O pedido 15 foi gravado, mas não foi possível imprimir: sem papel"));
    EXPECT_EQ(sales::ImprimePedidoGravado(7, [] { throw std::runtime_error("porta fechada"); }).value_or(QString()),
              u8("O pedido 7 foi gravado, mas não foi possível imprimir: porta fechada"));
}

// "HP" is in the names at 0 and 2, and the later one wins; "Pedidos" is found at 1 alone. "hp"
// gives 0 because the comparison minds upper and lower case. The empty text is a case of its own:
// it is contained in all three names, yet the answer is 0 and not 2.
TEST(SelImp, TheLastPrinterWhoseNameHoldsTheTextElseTheFirst)
{
    report::setInstalledPrinters([] {
        return QStringList{QStringLiteral("HP_Escritorio"), QStringLiteral("Pedidos_Balcao"), QStringLiteral("HP_Balcao")};
    });
    struct Caso {
        const char* impressora;
        int indice;
    };
    for (const Caso& c : {Caso{"HP", 2}, Caso{"Balcao", 2}, Caso{"Pedidos", 1}, Caso{"Escritorio", 0},
                          Caso{"Epson", 0}, Caso{"", 0}, Caso{"hp", 0}})
        EXPECT_EQ(sales::TFrmPed::SelImp(QString::fromLatin1(c.impressora)), c.indice) << c.impressora;
    report::setInstalledPrinters([] { return QStringList(); });
    // Zero is also the answer when no printer exists, so the index by itself does not prove there
    // is one. The printing code has to check for an empty list separately, as the failure test
    // further down expects.
    EXPECT_EQ(sales::TFrmPed::SelImp(QStringLiteral("HP")), 0);
    // This test has no fixture to clean up after it, so the hook is removed here.
    report::setInstalledPrinters({});
}

// ------------------------------------------------------------------ "Imprimi&r"

TEST_P(DocumentosTest, PrintingBeforeSavingOnlyWarnsAndEachCheckCanStopIt)
{
    auto f = tela("Orçamento", "CL", "000123", {{"100001", 2}});
    {
        // A `ScopedUi` collects the messages of its block and holds the answers queued for it.
        // Opening a new one per step keeps the counts of one step out of the next.
        ScopedUi ui;
        EXPECT_TRUE(f->BtnGravar->isEnabled());
        drv::click(*f, QStringLiteral("BtnImp"));
        ASSERT_EQ(ui.texts(), QStringList{u8("Você deve gravar os dados antes de imprimir")});
        EXPECT_EQ(ui.messages()[0].caption, u8("Atenção!"));
        EXPECT_EQ(ui.messages()[0].icon, ui::Icon::Warning);
    }
    gravado(*f, 41);
    {
        // Text printer: the printer check answered Cancel.
        ScopedUi ui;
        // The answer has to be queued before the click, since the question is asked and answered
        // inside the call.
        ui.answer(ui::Cancel);
        f->BtnImpClick();
        EXPECT_EQ(ui.lastText(), u8("Verifique se a impressora está OK antes de continuar"));
    }
    // Cancelling stops before the document is built: no bytes in the file, no page report, and the
    // "sent" question is not reached.
    EXPECT_FALSE(algoImpresso());
    EXPECT_TRUE(f->relatorios.empty());
    EXPECT_EQ(f->consideraEnviado, 0);
    {
        // Page printer: a reservation asks the print dialog first; cancelled, nothing.
        principal().vModImp = kLaser;
        auto r = tela("Reserva", "CL", "000123", {{"100001", 1}});
        gravado(*r, 42);
        ScopedUi ui;
        // An empty printer name plays the user closing the print dialog without choosing. The
        // dialog itself is still recorded as a message of kind `printer`, which is how the next
        // lines know it was shown.
        ui.answerPrinter(QString());
        r->BtnImpClick();
        ASSERT_EQ(ui.messages().size(), 1u);
        EXPECT_EQ(ui.messages()[0].kind, QStringLiteral("printer"));
        EXPECT_TRUE(r->relatorios.empty());
    }
    {
        // An empty order prints nothing and asks nothing.
        auto r = tela("Reserva", "CL", "000123", {});
        gravado(*r, 43);
        ScopedUi ui;
        r->BtnImpClick();
        EXPECT_TRUE(ui.messages().empty());
    }
}

TEST_P(DocumentosTest, ThePrintDialogOfASupplierOrderGivesPrinterAndCopies)
{
    principal().vModImp = kLaser;
    // Set before the screen is built, so the whole run sees the changed company row.
    empresa("pedff", "V");
    auto f = tela("Pedido", "FF", "000200", {{"100001", 2}, {"100002", 1}});
    gravado(*f, 43);
    {
        ScopedUi ui;
        // First round cancelled, second round accepted on the same screen. The cancelled one must
        // leave the order printable, and the exact comparison of the notes below also shows that
        // trying twice does not write the billing block twice.
        ui.answerPrinter(QString());
        f->BtnImpClick();
        EXPECT_TRUE(f->relatorios.empty());
    }
    ScopedUi ui;
    ui.answerPrinter(QStringLiteral("PDF_Escritorio"), 3);
    f->BtnImpClick();
    ASSERT_EQ(f->relatorios.size(), 1u);
    const auto& r = f->relatorios[0];
    EXPECT_EQ(r.nome, QStringLiteral("FrmRPedFF"));
    EXPECT_TRUE(r.direto);
    EXPECT_EQ(r.copias, 3);
    // Index 0 is `PDF_Escritorio` in the list installed by `SetUp`. The dialog's choice wins here;
    // the printer setting holds a `FILE:` path and matches no installed name.
    EXPECT_EQ(r.impressora, 0);
    // The company's billing block joins the notes, and the report prints them.
    const QStringList bloco{QStringLiteral("Operador: MARIA"), QStringLiteral("Entrega/Faturamento:"),
                            QStringLiteral("Norvane Distribuidora de Livros Ltda"), QStringLiteral("Rua Augusta  900  Loja 2"),
                            u8("01304-000  São Paulo  SP"), QStringLiteral("CNPJ: 12.345.678/0001-90  INSCR: 111.222.333.444"),
                            QStringLiteral("Contato: Carla  Tel: 11 3000-1000 11 3000-1001  Fax: 11 3000-1002")};
    // Compared as a whole list, so an extra line, a missing one or another order fails. The memo
    // keeps the double spaces between fields, which the report text below does not.
    EXPECT_EQ(f->Memo1->toPlainText().split(QLatin1Char('\n')), bloco);
    // Double spaces are reduced to one before the search because the text taken from the PDF has
    // single gaps: `Rua Augusta  900  Loja 2` is looked for as `Rua Augusta 900 Loja 2`.
    for (const QString& t : bloco + QStringList{u8("Pedido ao Fornecedor Nº: 43"), QStringLiteral("Editora Atica")})
        EXPECT_TRUE(r.texto.contains(QString(t).replace(QStringLiteral("  "), QStringLiteral(" "))))
            << t.toStdString() << "\n" << r.texto.toStdString();
    EXPECT_EQ(f->consideraEnviado, 1); // a supplier order may be marked sent once printed
    EXPECT_FALSE(f->BtnGravar->isEnabled());
}

// ------------------------------------------------------------------ ImpPed by model

// The notes lines ImpPed adds before printing, by operation and salesperson.
TEST_P(DocumentosTest, TheNotesNameWhoServedTheWebShopOrderAndTheCarrier)
{
    struct Caso {
        const char* op;
        const char* tipoCF;
        const char* cliforn;
        const char* vendedor;
        const char* linha; // null: none
    };
    // Read by rows: with no salesperson the operator stands alone, with a salesperson equal to the
    // operator one name is enough, and with a different one both are given. A sale and an exam get
    // no such line even though a salesperson is set.
    const Caso casos[] = {
        {"Orçamento", "CL", "000123", "", "Operador: MARIA"},
        {"Reserva", "CL", "000123", "MARIA", "Vendedor: MARIA"},
        {"Orçamento", "CL", "000123", "JOAO", "Operador: MARIA - Vendedor: JOAO"},
        {"Venda", "CL", "000123", "JOAO", nullptr},
        {"Exame", "CL", "000123", "JOAO", nullptr},
        {"Transf.Saída", "FI", "01", "", "Operador: MARIA"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.op + std::string(" ") + c.vendedor);
        auto f = tela(c.op, c.tipoCF, c.cliforn, {{"100001", 1}});
        // Empties the notes, so that what is compared below comes from `ImpPed` and not from
        // building the screen.
        f->Memo1->clear();
        sales::GravaCampoAuxCtr(QStringLiteral("VENDEDOR"), QString::fromLatin1(c.vendedor), QStringLiteral("T"));
        sales::GravaCampoAuxCtr(QStringLiteral("TRANSP"), QStringLiteral("T01"), QStringLiteral("T"));
        f->vNSite = 5150;
        f->vOBSNF = QStringLiteral("Pedido do site");
        gravado(*f, 50);
        ScopedUi ui;
        ASSERT_TRUE(f->ImpPed());
        // The expected order is fixed: the note of the web order, who served, the web order's
        // number, the carrier. The second line is left out for operations that do not name anyone.
        QStringList esperadas{QStringLiteral("Pedido do site")};
        if (c.linha)
            esperadas << QString::fromLatin1(c.linha);
        esperadas << QStringLiteral("NSite: 5150") << QStringLiteral("Transportadora: T01 - TRANSPORTES AGIL");
        EXPECT_EQ(f->Memo1->toPlainText().split(QLatin1Char('\n')), esperadas);
        for (const QString& l : esperadas)
            EXPECT_TRUE(impresso().contains(l)) << l.toStdString();
        // A reprint adds nothing the notes hold already.
        QFile::remove(saida_);
        // The file of the first print was removed just before, and the memo is compared again
        // after this second one. Without the check for lines already present, the notes would grow
        // with each reprint.
        ASSERT_TRUE(f->ImpPed());
        EXPECT_EQ(f->Memo1->toPlainText().split(QLatin1Char('\n')), esperadas);
        QFile::remove(saida_);
        // `ImpPed` called directly asks nothing; the printer check and the print dialog belong to
        // the button's handler `BtnImpClick`. Tests that need those questions have to go through
        // the button.
        EXPECT_TRUE(ui.messages().empty());
    }
}

TEST_P(DocumentosTest, TextAndReceiptPrintersPrintEachCopyAndZeroCopiesNothing)
{
    struct Caso {
        // A reference, not a copy: it is bound to the constants at the top of the file, which
        // outlive the table.
        const QString& modelo;
        const char* op;
        const char* tipoCF;
        const char* cliforn;
        const char* marca; // a text only that layout prints
    };
    // The mark has to be a text that a copy of that layout holds exactly once, because the test
    // counts its occurrences to learn how many copies came out.
    const Caso casos[] = {
        {kMatricial, "Venda", "CL", "000123", "Venda: 60"},
        {kMatricial, "Orçamento", "CL", "000123", "Orcamento: 60"},
        {kMini, "Venda", "CL", "000123", "DOCUMENTO SEM VALOR FISCAL"},
        {kMini, "Reserva", "CL", "000123", "DOCUMENTO SEM VALOR FISCAL"},
        {kMatricial, "Pedido", "FF", "000200", "ATENCAO: Enviar sempre a ultima edicao do produto pedido."},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.modelo.toStdString() + " " + c.op);
        principal().vModImp = c.modelo;
        // A new screen for each number of copies, and the output file removed after each, so the
        // count belongs to one print. Zero runs first and relies on no file being left by the case
        // before.
        for (int copias : {0, 1, 2}) {
            auto f = tela(c.op, c.tipoCF, c.cliforn, {{"100001", 2}, {"100002", 1}});
            gravado(*f, 60);
            f->QtCopias = copias;
            ScopedUi ui;
            ASSERT_TRUE(f->ImpPed());
            // Zero copies is a success that prints nothing: `ImpPed` has already returned true
            // here, and the output file must be absent or empty.
            if (copias == 0) {
                EXPECT_FALSE(algoImpresso());
                continue;
            }
            const QString t = impresso();
            EXPECT_EQ(t.count(u8(c.marca)), copias);
            // One check for both kinds of party: customer cases print the school's name and the
            // supplier case the publisher's.
            EXPECT_TRUE(t.contains(QStringLiteral("Colegio Monte Azul")) || t.contains(QStringLiteral("Editora Atica")));
            // Text and receipt layouts do not pass through `EnviaRelatorio`, so nothing may have
            // been captured as a page report.
            EXPECT_TRUE(f->relatorios.empty());
            QFile::remove(saida_);
        }
    }
}

// Two rows of one product in a row print one line; the same product in two separated
// runs, two.
TEST_P(DocumentosTest, ASupplierOrderGroupsConsecutiveRowsOfOneProduct)
{
    // Switches the company's ordering of supplier orders away from the value set in `SetUp`; the
    // expected lines below are in the order this setting gives.
    empresa("ordemped", "E");
    struct Caso {
        std::initializer_list<std::pair<const char*, int>> itens;
        QStringList linhas; // NBOOK=QTDE in AUXPEDFF's order
    };
    // First case: 2 and 3 of the same product stand together and become one line of 5. Second
    // case: another product lies between them, so nothing is joined, and the ordering afterwards
    // puts the two lines side by side. The joining therefore happens on the entry order, before
    // sorting.
    const Caso casos[] = {
        {{{"100001", 2}, {"100001", 3}, {"100002", 1}}, {QStringLiteral("100001=5"), QStringLiteral("100002=1")}},
        {{{"100001", 2}, {"100002", 1}, {"100001", 3}},
         {QStringLiteral("100001=2"), QStringLiteral("100001=3"), QStringLiteral("100002=1")}},
    };
    for (const Caso& c : casos) {
        auto f = tela("Pedido", "FF", "000200", c.itens);
        gravado(*f, 70);
        ScopedUi ui;
        ASSERT_TRUE(f->ImpPed());
        QStringList linhas;
        db::DataSet& ff = DM->AUXPEDFF;
        // Read after printing, since `ImpPed` is what fills this buffer from the order's items.
        for (ff.first(); !ff.eof(); ff.next())
            linhas << ff["NBOOK"].asString() + QLatin1Char('=') + ff["QTDE"].asString();
        EXPECT_EQ(linhas, c.linhas);
        const QString t = impresso();
        EXPECT_TRUE(t.contains(QStringLiteral("Entrega/Faturamento:")));
        // One of the expected lines belongs to the other product, so the ISBN appears one time
        // fewer than there are lines: 2 - 1 = 1 in the first case and 3 - 1 = 2 in the second.
        EXPECT_EQ(t.count(QStringLiteral("9788508100001")), c.linhas.size() - 1);
        QFile::remove(saida_);
    }
    // With the company's delivery address the block says where to deliver.
    empresa("ende", "Av. do Estado 5000");
    empresa("contatoe", "Paulo");
    empresa("cide", "Sao Paulo");
    auto f = tela("Pedido", "FF", "000200", {{"100001", 1}});
    gravado(*f, 71);
    ScopedUi ui;
    ASSERT_TRUE(f->ImpPed());
    const QStringList notas = f->Memo1->toPlainText().split(QLatin1Char('\n'));
    // The list is searched for whole lines, so `Faturamento:` is not satisfied by the combined
    // heading `Entrega/Faturamento:` used when there is no delivery address. The contact line ends
    // in a space because no delivery phone was given.
    for (const char* l : {"Faturamento:", "", "Endereço de Entrega:", "Contato: Paulo  Tel: ", "Av. do Estado 5000"})
        EXPECT_TRUE(notas.contains(u8(l))) << l;
}

// The page printer: which report, printed or previewed, with what labels.
TEST_P(DocumentosTest, PagePrinterReportsByOperationAndCompany)
{
    principal().vModImp = kLaser;
    // Part of a printer's name is enough: "Pedidos" is found in `Laser_Pedidos`, hence index 1 in
    // the checks below.
    principal().vImpPed = QStringLiteral("Pedidos");
    struct Caso {
        const char* op;
        const char* vlnf;
        const char* base;
        int resposta; // the layout question, 0 when not asked
        const char* relatorio;
        bool direto;
    };
    // The company setting decides for a sale: `N` prints `FrmRPed2` at once, `L` previews
    // `FrmRPed`. Only the exam under base code 3153 asks about the layout; a quote under the same
    // code does not. Yes leads to the standard report and No to `FrmROrc`, both as previews.
    const Caso casos[] = {
        {"Venda", "N", "NV", 0, "FrmRPed2", true},
        {"Orçamento", "N", "3153", 0, "FrmRPed2", true},
        {"Venda", "L", "NV", 0, "FrmRPed", false},
        {"Reserva", "N", "NV", 0, "FrmRPed", false},
        {"Exame", "N", "3153", ui::Yes, "FrmRPed", false},
        {"Exame", "N", "3153", ui::No, "FrmROrc", false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.op) + " " + c.vlnf + " " + c.base);
        empresa("vlnf", c.vlnf);
        exec(QStringLiteral("update base set codigo=?"), {QString::fromLatin1(c.base)});
        // `empresa()` already reopened the data sets, but that was before the base code changed,
        // so they are opened once more.
        reabreEmpresa();
        auto f = tela(c.op, "CL", "000123", {{"100001", 2}, {"100002", 1}});
        f->vNF = QStringLiteral("7788");
        f->vSerie = QStringLiteral("1");
        f->QtCopias = 2;
        gravado(*f, 80);
        ScopedUi ui;
        // An answer is queued only where the question is expected; in the other cases the message
        // list must stay empty, which the branch below verifies.
        if (c.resposta)
            ui.answer(ui::Button(c.resposta));
        ASSERT_TRUE(f->ImpPed());
        if (c.resposta) {
            EXPECT_EQ(ui.lastText(), u8("Utilizar Layout Padrão?"));
            EXPECT_EQ(ui.messages().back().caption, u8("Atenção!!!"));
        } else {
            EXPECT_TRUE(ui.messages().empty());
        }
        ASSERT_EQ(f->relatorios.size(), 1u);
        const auto& r = f->relatorios[0];
        EXPECT_EQ(r.nome, QString::fromLatin1(c.relatorio));
        EXPECT_EQ(r.direto, c.direto);
        EXPECT_EQ(r.copias, 2);
        EXPECT_EQ(r.impressora, 1);
        // The total is that of both lines, 2 x 40 plus 1 x 40 = 120. The invoice number and series
        // come from the fields set on the screen above and not from the database.
        for (const QString& t : {u8("Nº: 80"), u8("N.Fiscal: 7788 Série: 1"),
                                 QStringLiteral("Colegio Monte Azul"), QStringLiteral("120,00")})
            EXPECT_TRUE(r.texto.contains(t)) << t.toStdString() << "\n" << r.texto.toStdString();
    }
    // The printer setting picks the installed printer.
    principal().vImpPed = QStringLiteral("Escritorio");
    // Set again so the check that follows does not lean on whichever case happened to be last in
    // the loop.
    empresa("vlnf", "N");
    auto f = tela("Venda", "CL", "000123", {{"100001", 1}});
    gravado(*f, 81);
    ScopedUi ui;
    ASSERT_TRUE(f->ImpPed());
    ASSERT_EQ(f->relatorios.size(), 1u);
    EXPECT_EQ(f->relatorios[0].impressora, 0);
}

// A printer that cannot take the job: the message names the order and the reason;
// the order can be printed again.
TEST_P(DocumentosTest, APrintFailureIsToldWithTheOrderNumber)
{
    // The folder `falta` is not created anywhere, so opening the file fails in the transport
    // itself and the test covers the real path of the error.
    principal().vImpPed = QStringLiteral("FILE:") + dir_.filePath(QStringLiteral("falta/pedidos.prn"));
    for (const QString& modelo : {kMatricial, kMini}) {
        principal().vModImp = modelo;
        auto f = tela("Venda", "CL", "000123", {{"100001", 1}});
        gravado(*f, 90);
        ScopedUi ui;
        EXPECT_FALSE(f->ImpPed());
        // Exactly one message: the failure is told once, and no question about marking the order
        // comes with it.
        ASSERT_EQ(ui.messages().size(), 1u) << ui.texts().join(QLatin1Char('|')).toStdString();
        EXPECT_TRUE(ui.lastText().startsWith(u8("O pedido 90 foi gravado, mas não foi possível imprimir: ")))
            << ui.lastText().toStdString();
        // The fixed beginning is 56 characters long with a two-digit order number, so more than 60
        // means that a reason of at least five characters follows. The reason itself comes from
        // the system and is not compared.
        EXPECT_GT(ui.lastText().size(), 60);
    }
    // No page printer installed.
    report::setInstalledPrinters([] { return QStringList(); });
    principal().vModImp = kLaser;
    operacao(QStringLiteral("Venda"), QStringLiteral("CL"));
    // A plain `TFrmPed`, because `TelaDocumentos` would export a PDF and never get as far as
    // looking for a printer.
    sales::TFrmPed f;
    umItemGravado(f, 91);
    ScopedUi ui;
    EXPECT_FALSE(f.ImpPed());
    EXPECT_EQ(ui.lastText(), u8("O pedido 91 foi gravado, mas não foi possível imprimir: não há impressora instalada "
                                "nesta estação"));
}


// The page printer for real: the job goes to the print queue, and only the queue's
// acceptance counts; a refusal, printed directly or from the viewer, names the order.
TEST_P(DocumentosTest, PageJobsCountOnlyWhenTheQueueTakesThem)
{
    principal().vModImp = kLaser;
    principal().vImpPed = QStringLiteral("Pedidos");
    // The accepted jobs, as queue name and copies. It and `recusa` are captured by reference in
    // the service below, so the service must be taken out again before this test ends.
    std::vector<std::pair<QString, int>> trabalhos;
    bool recusa = false;
    device::CupsServico cups;
    // Stands for the print queue. Flipping `recusa` makes the same service refuse by throwing,
    // which is the way a real refusal reaches the printing code; a refused job is not added to the
    // list.
    cups.enviaDocumento = [&](const QString& fila, const QString&, const QByteArray& dados, const QString&, int copias) {
        if (recusa)
            throw device::ENvDevice(QStringLiteral("Erro ao enviar para a impressora %1: fila parada").arg(fila));
        EXPECT_TRUE(dados.startsWith("%PDF"));
        trabalhos.push_back({fila, copias});
    };
    device::setCupsServico(cups);
    const QString recusado = u8("O pedido %1 foi gravado, mas não foi possível imprimir: Erro ao enviar para a "
                                "impressora Laser_Pedidos: fila parada");
    // With `emPdf` off the report takes the program's own way to the queue or the viewer. No
    // folder is set because nothing is exported.
    const auto pedido = [this](const char* op, int nped) {
        operacao(u8(op), QStringLiteral("CL"));
        auto f = std::make_unique<TelaDocumentos>();
        f->emPdf = false;
        umItemGravado(*f, nped);
        return f;
    };
    {
        auto f = pedido("Venda", 95);
        f->QtCopias = 2;
        ScopedUi ui;
        EXPECT_TRUE(f->ImpPed());
        EXPECT_EQ(trabalhos, (std::vector<std::pair<QString, int>>{{QStringLiteral("Laser_Pedidos"), 2}}));
        EXPECT_TRUE(ui.messages().empty());
        // The same screen prints again, now refused. The result turns to false although the first
        // job went through, so each attempt is judged by its own answer from the queue.
        recusa = true;
        EXPECT_FALSE(f->ImpPed());
        EXPECT_EQ(ui.lastText(), recusado.arg(95));
    }
    {
        // A reservation is previewed; printing from the viewer is refused.
        auto f = pedido("Reserva", 96);
        ScopedUi ui;
        // The handler plays the user in the viewer: it presses Print while the window is open and
        // then closes it. The refusal is therefore told from inside the viewer.
        ui.onModal([](QDialog& d) {
            drv::click(d, QStringLiteral("Print"));
            return int(ui::mrCancel);
        });
        // True, because the preview was shown; what happened to the print inside it does not
        // change the result. The two messages are the viewer window itself and the refusal, and
        // the "sent" question still comes once.
        EXPECT_TRUE(f->ImpPed());
        ASSERT_EQ(ui.messages().size(), 2u);
        EXPECT_EQ(ui.lastText(), recusado.arg(96));
        EXPECT_EQ(f->consideraEnviado, 1);
    }
    // The service holds references to local variables of this test, so it is replaced by an empty
    // one before they go out of scope.
    device::setCupsServico({});
}

// ------------------------------------------------------------------ "Pedido (&Z)"

TEST_P(DocumentosTest, PedidoZRecordsTheOperationAndPrintsItsDocument)
{
    principal().vModImp = kMatricial;
    auto f = tela("Exame", "CL", "000123", {{"100001", 2}, {"100002", 1}});
    sales::GravaCampoAuxCtr(QStringLiteral("TRANSP"), QStringLiteral("T01"), QStringLiteral("T"));
    // Typed in so that it can be missed afterwards: the notes expected below do not contain it,
    // which shows that "Pedido (&Z)" writes them anew instead of adding to them.
    f->Memo1->setPlainText(QStringLiteral("nota digitada"));
    ScopedUi ui;
    // Checks the title first, so a different window opening here is noticed, then sets two copies
    // and presses print. The two copies are counted in the output file further down.
    ui.onModal([](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), u8("Impressão"));
        drv::child<QSpinBox>(d, QStringLiteral("QtCopias")).setValue(2);
        drv::click(d, QStringLiteral("BtnImp"));
        return -1;
    });
    drv::click(*f, QStringLiteral("BtnX"));
    EXPECT_EQ(f->validacoes, QStringList{QStringLiteral("EmitirPed")});
    // The number is given while saving, so it can be read only after the click; the queries that
    // follow depend on it being above zero.
    const int nped = contexto().vNPED;
    ASSERT_GT(nped, 0);
    // The print dialog is the one thing shown. Neither a warning nor the printer check may appear
    // beside it.
    EXPECT_TRUE(ui.messages().size() == 1 && ui.messages()[0].kind == QLatin1String("modal")) << ui.texts().join('|').toStdString();
    // An exam is recorded as operation 1: one header row for the customer and one `movcli` row per
    // item of the order.
    EXPECT_EQ(conta("select count(*) from ctr where nped=? and op='1' and cliforn='000123'", {nped}), 1);
    EXPECT_EQ(conta("select count(*) from movcli where nped=?", {nped}), 2);
    EXPECT_EQ(f->LblNPed->text(), QString::number(nped));
    EXPECT_EQ(f->Memo1->toPlainText().split(QLatin1Char('\n')),
              (QStringList{u8("Operador: MARIA   Transp: Transportes Ágil"), QStringLiteral("Transportadora: T01 - TRANSPORTES AGIL")}));
    const QString t = impresso();
    EXPECT_EQ(t.count(QStringLiteral("Exame: %1").arg(nped)), 2) << t.toStdString();
    EXPECT_FALSE(f->BtnGravar->isEnabled());
    // Both ways of saving are shut after the recording, since a second pass would write the order
    // again under another number.
    EXPECT_FALSE(f->BtnX->isEnabled()); // recorded: not a second time
    EXPECT_EQ(f->modalResult(), ui::mrOk);
    EXPECT_EQ(f->consideraEnviado, 0);
}

TEST_P(DocumentosTest, PedidoZSavesOnlyWhenAskedAndNothingOnCancel)
{
    // Cancel has to come first: the queries count the whole `ctr` table, which is not emptied
    // between the two rounds, so 0 is expected and then 1.
    for (const char* botao : {"BtnCancelar", "BtnOK"}) {
        SCOPED_TRACE(botao);
        // Clears the number left in the shared context, so the round starts as a new order.
        contexto().vNPED = 0;
        auto f = tela("Exame", "CL", "000123", {{"100001", 1}});
        ScopedUi ui;
        // The same -1 is returned for both buttons, yet one round saves and the other does not:
        // the outcome comes from the button pressed in the dialog, not from this value.
        ui.onModal([botao](QDialog& d) {
            drv::click(d, QString::fromLatin1(botao));
            return -1;
        });
        const bool gravou = f->BtnXClick();
        EXPECT_EQ(gravou, QLatin1String(botao) == QLatin1String("BtnOK"));
        EXPECT_EQ(conta("select count(*) from ctr"), gravou ? 1 : 0);
        EXPECT_EQ(f->modalResult() == ui::mrOk, gravou);
        // After a cancel the button stays usable and the user can try again; after a recording it
        // does not.
        EXPECT_EQ(f->BtnX->isEnabled(), !gravou);
        EXPECT_FALSE(algoImpresso());
        if (gravou) {
            // Recorded: "&Gravar" saves nothing more, not even when called directly.
            EXPECT_FALSE(f->BtnGravar->isEnabled());
            EXPECT_FALSE(f->BtnGravarClick());
            EXPECT_EQ(conta("select count(*) from ctr"), 1);
        }
    }
    // Not for the operations saved by "&Gravar" alone.
    auto f = tela("Orçamento", "CL", "000123", {{"100001", 1}});
    ScopedUi ui;
    // Refused before validation, as the empty list of validations shows. Nothing is queued in `ui`
    // because no dialog should open.
    EXPECT_FALSE(f->BtnXClick());
    EXPECT_TRUE(f->validacoes.isEmpty());
}

TEST_P(DocumentosTest, PedidoZOfASaleListsThePaymentsAndTheDeliveryAddress)
{
    // Record 7 is the delivery address that the order points to through its `ENTREGA` field a few
    // lines below; the two numbers must agree.
    exec(QStringLiteral("insert into entrega (nreg, codigo, tipo, ende, nume, comple, bairroe, cepe, cide, ufe) values "
                        "(7, '000123', 'C', 'Rua do Porto', '12', 'Fundos', 'Centro', '11010-000', 'Santos', 'SP')"));
    // Two payments, the first without a document number. Dates are bound as parameters, so both
    // engines receive them in their own form.
    exec(QStringLiteral("insert into axpgto (tipo, ndocto, compl, data, valor) values ('R$', '', '1', ?, 120), "
                        "('CH', '001-55', '2', ?, 1234.5)"),
         {QDateTime(QDate(2026, 12, 17), QTime()), QDateTime(QDate(2027, 1, 17), QTime())});
    // The payments were inserted behind the data set's back, so it is reopened before the order
    // reads them.
    DM->AxPgto.close();
    DM->AxPgto.open();
    contexto().RotImpNFe = true; // saved without the print question, not printed
    auto f = tela("Venda", "CL", "000123", {{"100001", 3}});
    sales::GravaCampoAuxCtr(QStringLiteral("VENDEDOR"), QStringLiteral("JOAO"), QStringLiteral("T"));
    sales::GravaCampoAuxCtr(QStringLiteral("ENTREGA"), QStringLiteral("7"), QStringLiteral("I"));
    ScopedUi ui;
    ASSERT_TRUE(f->EmitePedido());
    // The flag lives in the shared context and would silence the print question in later tests.
    contexto().RotImpNFe = false;
    // Payment fields are joined by two spaces, so the missing document number leaves four in a row
    // after `R$`. The date is cut to a two-digit year and 1234.5 is written as `1.234,50`. An
    // empty line parts the payments from the delivery address.
    EXPECT_EQ(f->Memo1->toPlainText().split(QLatin1Char('\n')),
              (QStringList{QStringLiteral("Vendedor: JOAO   Operador: MARIA   "), QStringLiteral("R$    1  17/12/26  120,00"),
                           QStringLiteral("CH  001-55  2  17/01/27  1.234,50"), QString(), QStringLiteral("LOCAL DE ENTREGA:"),
                           QStringLiteral("Rua do Porto 12 Fundos Centro"), QStringLiteral("11010-000 Santos SP")}));
    EXPECT_FALSE(algoImpresso());
    EXPECT_TRUE(ui.messages().empty()) << ui.texts().join('|').toStdString();
}


// With the order screen's own validation: an order it refuses records nothing and asks
// nothing; one it passes is recorded.
TEST_P(DocumentosTest, PedidoZValidatesBeforeAnything)
{
    for (bool itens : {false, true}) {
        SCOPED_TRACE(itens);
        // An order without items is what the screen's own validation refuses; with one item it
        // passes.
        auto f = itens ? tela("Exame", "CL", "000123", {{"100001", 1}}) : tela("Exame", "CL", "000123", {});
        f->validacaoDaTela = true;
        ScopedUi ui;
        // No handler in the refused round, since the print dialog must not open. The message count
        // at the end checks the same from the other side: one message, the dialog, or none.
        if (itens)
            ui.onModal([](QDialog& d) {
                drv::click(d, QStringLiteral("BtnOK"));
                return -1;
            });
        EXPECT_EQ(f->BtnXClick(), itens);
        EXPECT_EQ(conta("select count(*) from ctr where op='1'"), itens ? 1 : 0);
        EXPECT_EQ(ui.messages().size(), itens ? 1u : 0u) << ui.texts().join(QLatin1Char('|')).toStdString();
    }
}

// The order is recorded before the printer is tried: a printer failure says so and
// keeps it.
TEST_P(DocumentosTest, APrintFailureAfterPedidoZKeepsTheOrder)
{
    principal().vModImp = kMini;
    principal().vImpPed = QStringLiteral("FILE:") + dir_.filePath(QStringLiteral("falta/pedidos.prn"));
    auto f = tela("Exame", "CL", "000123", {{"100001", 1}});
    ScopedUi ui;
    ui.onModal([](QDialog& d) {
        drv::click(d, QStringLiteral("BtnImp"));
        return -1;
    });
    // True although printing fails: the result speaks of the recording. The printer error arrives
    // as a message afterwards and the screen still closes with OK.
    ASSERT_TRUE(f->BtnXClick());
    const int nped = contexto().vNPED;
    EXPECT_EQ(conta("select count(*) from ctr where nped=?", {nped}), 1);
    // The item is there as well as the header, so the failed print did not undo any part of the
    // saved order.
    EXPECT_EQ(conta("select count(*) from movcli where nped=?", {nped}), 1);
    EXPECT_TRUE(ui.lastText().startsWith(u8("O pedido %1 foi gravado, mas não foi possível imprimir: ").arg(nped)))
        << ui.lastText().toStdString();
    EXPECT_EQ(f->modalResult(), ui::mrOk);
}


// ------------------------------------------------------------------ "&Email"

// Nothing on a total of 0, a warning before saving, the question on an order already
// sent; a saved quote goes in the form with its number, date and notes and the
// customer-order body, and once sent "Considerar Enviado?" is asked; a message the
// user did not send asks nothing.
TEST_P(DocumentosTest, EmailDoPedidoGravadoPerguntaSeConsideraEnviado)
{
    // `caixa` receives the messages delivered to the mail server, one file each; `rede` is the
    // folder of the simulated network.
    QTemporaryDir caixa, rede;
    nvx::testing::ServidorLocal::preparaRede(rede.path());
    nvx::testing::ServidorLocal smtp;
    ASSERT_TRUE(smtp.inicia({QStringLiteral("smtp"), QStringLiteral("starttls"), nvx::testing::ServidorLocal::certificados(),
                             caixa.path(), QStringLiteral("loja@livraria.com.br"), QStringLiteral("smtp-segredo")}))
        << smtp.erros().toStdString();
    // Done after the server has started, because its port is known only then. The password is
    // stored in protected form, as the program expects to read it, and must be the one the server
    // was started with.
    exec(QStringLiteral("update empresa set email='loja@livraria.com.br', servidor='127.0.0.1', portasmtp=?,"
                        " userid='loja@livraria.com.br', senha=?"),
         {smtp.porta(), Segredo::protege(QStringLiteral("smtp-segredo"))});
    reabreEmpresa();

    // Marked as saved but without items, so the total of zero is the reason that nothing happens,
    // and not the missing save.
    auto vazio = tela("Orçamento", "CL", "000123", {});
    gravado(*vazio, 50);
    {
        ScopedUi ui;
        vazio->BtnEmailClick();
        EXPECT_TRUE(ui.messages().empty());
    }
    auto f = tela("Orçamento", "CL", "000123", {{"100001", 2}});
    {
        ScopedUi ui;
        f->BtnEmailClick();
        EXPECT_EQ(ui.texts(), QStringList{u8("Você deve gravar os dados antes de enviar")});
    }
    f->Memo1->setPlainText(QStringLiteral("Entregar na secretaria"));
    f->lblData->setText(QStringLiteral("17/12/2026"));
    gravado(*f, 51);
    // The form exists only while the modal call runs, so what the test wants to compare is copied
    // here from inside the handler.
    struct Visto {
        QString operacao, descricao, numero, notas;
        bool corpo = false;
    } visto;
    // Builds the handler for the e-mail form. `enviar` is captured by value because the inner
    // function outlives this call; `visto` by reference because the test reads it later. The
    // result 1 stands for a sent message and 0 for a form closed without sending.
    const auto envia = [&visto](bool enviar) {
        return [&visto, enviar](QDialog& d) {
            // Casting to a reference throws if another dialog opens, so a wrong window is not
            // mistaken for the e-mail form.
            auto& m = dynamic_cast<mail::TFrmEmail&>(d);
            visto = {m.LblOp->text(), m.LblDescricao->text(), m.vNPed, m.MemoEmail->toPlainText(), !m.Body.isEmpty()};
            if (!enviar)
                return 0;
            m.Emailto->setText(QStringLiteral("compras@monteazul.com.br"));
            drv::click(d, QStringLiteral("BtnEmail"));
            return 1;
        };
    };
    {
        ScopedUi ui;
        ui.onModal(envia(false));
        f->BtnEmailClick();
        EXPECT_EQ(f->consideraEnviado, 0);
    }
    EXPECT_EQ(visto.operacao, u8("Orçamento:"));
    EXPECT_EQ(visto.descricao, QStringLiteral("51 - 17/12/2026"));
    EXPECT_EQ(visto.numero, QStringLiteral("51"));
    EXPECT_EQ(visto.notas, QStringLiteral("Entregar na secretaria"));
    EXPECT_TRUE(visto.corpo);
    {
        ScopedUi ui;
        ui.onModal(envia(true));
        f->BtnEmailClick();
        EXPECT_EQ(f->consideraEnviado, 1) << ui.texts().join(QLatin1Char('|')).toStdString();
    }
    // Two passes went through the form and one message arrived: the pass that closed it without
    // sending left nothing at the server.
    EXPECT_EQ(QDir(caixa.path()).entryList({QStringLiteral("*.eml")}).size(), 1);

    // Already sent: the question, and No stops before the form.
    sales::GravaCampoAuxCtr(QStringLiteral("ENV"), QStringLiteral("S"), QStringLiteral("T"));
    {
        ScopedUi ui;
        ui.answer(ui::No);
        f->BtnEmailClick();
        EXPECT_EQ(ui.texts(), QStringList{QStringLiteral("Pedido já enviado. Continuar?")});
        EXPECT_EQ(f->consideraEnviado, 1);
    }
    smtp.para();
}

// ------------------------------------------------------------------ branch export files

// Branches on databases of their own (`Filiais/BancosSeparados`): a transfer out posted
// with "Pedido (&Z)" opens the registered export screen on "Transferência de Saída",
// and "&Email" of a saved branch order on "Pedido de Filial" and then asks whether it
// is sent; each with the destination branch, the order's number and its total, and
// "&Gravar" writes the file with the order's items. With the setting off nothing opens
// after the transfer and the branch order goes to the e-mail form.
TEST_P(DocumentosTest, BancosSeparadosAbremAExportacaoDaTransferenciaEDoPedidoDeFilial)
{
    mail::registraTelas();
    const QString dirdados = principal().Dirdados;
    // The export routines write below this folder, so it is moved into the temporary one and
    // created before the first export.
    principal().Dirdados = dir_.path() + QStringLiteral("/prog/");
    QDir().mkpath(principal().Dirdados);
    // Puts the global state back in its destructor, so it also happens when an ASSERT leaves the
    // test early.
    struct Volta {
        QString dirdados;
        ~Volta()
        {
            principal().Dirdados = dirdados;
            contexto().RotImpNFe = false;
            installSettings().clear();
        }
    } volta{dirdados};
    // The destination branch, registered as a party of type `X`. Its code 002 is what the export
    // screen must be handed as destination.
    exec(QStringLiteral("insert into cliforn (codigo, tipo, nome, email, cgc) values "
                        "('002', 'X', 'LOJA 2', 'loja2@livraria.com.br', '12.345.678/0002-71')"));
    contexto().RotImpNFe = true; // posted without the print question
    struct Caso {
        const char* op;
        const char* ajuste; // value of the setting
        bool abre;
    };
    // Both an empty value and `0` count as the setting being off. The off cases come after the on
    // cases and reuse their file names, which is why each pass removes its copy at the end.
    for (const Caso& c : {Caso{"Transf.Saída", "1", true}, Caso{"Ped Filial", "1", true},
                          Caso{"Transf.Saída", "", false}, Caso{"Ped Filial", "0", false}}) {
        SCOPED_TRACE(std::string(c.op) + " " + c.ajuste);
        installSettings().set(QStringLiteral("Filiais/BancosSeparados"), QString::fromLatin1(c.ajuste));
        const bool transferencia = QByteArray(c.op) == "Transf.Saída";
        contexto().vNPED = 0;
        auto f = tela(c.op, "FI", "002", {{"100001", 2}, {"100002", 1}});
        // Read from the header buffer before anything is posted or sent, to be compared with the
        // total the export screen receives.
        const double total = DM->AuxCtr[QStringLiteral("TOTALNF")].asFloat();
        ASSERT_GT(total, 0);
        const QString destino = dir_.filePath(QStringLiteral("copia-%1.TXT").arg(transferencia ? 2 : 6));
        // The state of the window that opened, copied while it was open. The type stays at -1 if
        // no export screen appeared.
        struct Aberta {
            int tipo = -1;
            QString processo, nomeArq, filialDest;
            double total = 0;
            int nped = 0;
            bool formEmail = false;
        } aberta;
        ScopedUi ui;
        if (c.abre)
            ui.answerFile(destino);
        // Three of the four cases open a window. The transfer with the setting off must open none,
        // so it gets no handler.
        if (c.abre || !transferencia)
            ui.onModal([&aberta](QDialog& d) {
            // The pointer cast is a question, the reference cast below a demand: either this is
            // the e-mail form, or it must be the export screen, and any other window ends in an
            // exception.
            if (dynamic_cast<mail::TFrmEmail*>(&d)) {
                aberta.formEmail = true;
                return 0;
            }
            auto& r = dynamic_cast<mail::TFrmRotEmail&>(d);
            aberta = {r.Tipo, r.LblProcesso->text(), r.NomeArq->text(), r.Parametros.vFilialDest, r.Parametros.vTotalExp,
                      contexto().vNPED, false};
            // Presses the screen's save button, which writes the file and then the copy to the
            // name queued with `answerFile`.
            drv::click(d, QStringLiteral("BtnDisk"));
            return 0;
        });
        int nped = 51;
        if (transferencia) {
            ASSERT_TRUE(f->BtnXClick()) << ui.texts().join('|').toStdString();
            nped = contexto().vNPED;
            ASSERT_EQ(conta("select count(*) from ctr where nped=? and op='9' and cliforn='002'", {nped}), 1);
        } else {
            gravado(*f, nped);
            contexto().vNPED = 0; // the screen hands its own number over
            f->BtnEmailClick();
        }
        QStringList textos = ui.texts();
        if (!c.abre) {
            EXPECT_EQ(aberta.tipo, -1);
            EXPECT_EQ(aberta.formEmail, !transferencia);
            EXPECT_FALSE(QFile::exists(destino));
            EXPECT_EQ(f->consideraEnviado, 0);
            continue;
        }
        // A letter for the kind, the code 001 of the sending branch, then the order number: branch
        // order 51 gives `P00151.TXT`.
        const QString nome = (transferencia ? QStringLiteral("T001") : QStringLiteral("P001")) + QString::number(nped)
                             + QStringLiteral(".TXT");
        EXPECT_EQ(aberta.tipo, transferencia ? 2 : 6);
        EXPECT_EQ(aberta.processo, transferencia ? u8("Transferência de Saída") : QStringLiteral("Pedido de Filial"));
        EXPECT_EQ(aberta.nomeArq, nome);
        EXPECT_EQ(aberta.filialDest, QStringLiteral("002"));
        EXPECT_DOUBLE_EQ(aberta.total, total);
        EXPECT_EQ(aberta.nped, nped);
        EXPECT_FALSE(aberta.formEmail);
        // The file in the routine's folder and its copy: header and one line per item.
        const QString pasta = principal().Dirdados + (transferencia ? QStringLiteral("TRANSF_SAIDA/") : QStringLiteral("PEDFIL/"));
        const QByteArray gravado = nvx::testing::leArquivo(pasta + nome);
        EXPECT_EQ(nvx::testing::leArquivo(destino), gravado);
        // Header, two items and the end of the last line: the closing line break leaves an empty
        // fourth part, which is checked below.
        const QStringList l = QString::fromLatin1(gravado).split(QStringLiteral("\r\n"));
        ASSERT_EQ(l.size(), 4) << gravado.toStdString();
        // 4 + 7 + 8 = 19 characters: prefix and branch, the number padded on the right, the total
        // in cents padded on the left. For order 51 with a total of 120 that is `P001`, `51` with
        // five spaces and `12000` after three. Rounding keeps a binary fraction from costing a
        // cent.
        EXPECT_EQ(l[0].left(19), (transferencia ? QStringLiteral("T001") : QStringLiteral("P001"))
                                     + QString::number(nped).leftJustified(7)
                                     + QString::number(qRound64(total * 100)).rightJustified(8));
        // Six characters of product code and the quantity right-aligned in four. The items come in
        // entry order.
        EXPECT_EQ(l[1].left(10), QStringLiteral("100001   2"));
        EXPECT_EQ(l[2].left(10), QStringLiteral("100002   1"));
        EXPECT_EQ(l[3], QString());
        // Then, for the branch order, whether it is to be considered sent.
        EXPECT_EQ(f->consideraEnviado, transferencia ? 0 : 1);
        EXPECT_TRUE(textos.isEmpty()) << textos.join('|').toStdString();
        // The next cases with the setting off check that this very file does not exist.
        QFile::remove(destino);
    }
    // After an authorised document the export is the first of the after-sale steps; a
    // shipment to the deposit (operation 9 under another name) writes no transfer file.
    installSettings().set(QStringLiteral("Filiais/BancosSeparados"), QStringLiteral("1"));
    for (const char* op : {"Transf.Saída", "Rem Depósito"}) {
        SCOPED_TRACE(op);
        auto f = tela(op, "FI", "002", {{"100001", 1}});
        gravado(*f, 52);
        int tipo = -1;
        ScopedUi ui;
        // The shipment to the deposit gets no handler, because no window should open for it; its
        // type therefore has to stay at -1.
        if (QByteArray(op) == "Transf.Saída")
            ui.onModal([&tipo](QDialog& d) {
                tipo = dynamic_cast<mail::TFrmRotEmail&>(d).Tipo;
                return 0;
            });
        f->EmailBoletoEtiqueta();
        EXPECT_EQ(tipo, QByteArray(op) == "Transf.Saída" ? 2 : -1);
    }
}

// Runs the tests of this fixture once per database engine. A derived fixture is a suite of its own
// to GoogleTest, so each of the three in this file needs its own line.
NVX_INSTANTIATE_DB_TEST(DocumentosTest);

// ------------------------------------------------------------------ on-line suppliers

// "&Email" of an order to an on-line supplier sends it into the supplier's system
// (the HTTPS stand-in of its service): the stock asked first, the items short of it
// back to the to-order list, the order posted once and marked with the supplier's
// number; any other supplier name sends nothing and closes the screen.
class FornecedorOnLineTest : public DocumentosTest {
protected:
    void SetUp() override
    {
        DocumentosTest::SetUp();
        ServidorLocalRede::preparaRede(rede_.path());
        ASSERT_TRUE(servidor_.inicia({QStringLiteral("fornecedores"), ServidorLocalRede::certificados(), rede_.path()}))
            << servidor_.erros().toStdString();
        // This `antes_` is the pointer declared in this class, which hides the string list of the
        // same name in the base. Both are needed: the base's `TearDown` goes on using its own.
        antes_ = exchange::FrmSincAPI;
        // A global pointer now leads to a member of the fixture, so it has to be put back before
        // the fixture is destroyed.
        exchange::FrmSincAPI = &api_;
        principal().UsaEstFornecedor = true;
        // The tax number under which one supplier nests its stock figures; the stock answer in the
        // Inovação test uses the same digits as its key.
        installSettings().set(QStringLiteral("Fornecedores/CNPJEstoqueInovacao"), QStringLiteral("11222333000144"));
    }
    void TearDown() override
    {
        servidor_.para();
        exchange::FrmSincAPI = antes_;
        principal().UsaEstFornecedor = false;
        installSettings().clear();
        DocumentosTest::TearDown();
    }
    using ServidorLocalRede = nvx::testing::ServidorLocal;
    // The name decides how the order is sent, so it is the one thing the tests vary. The address
    // is that of the local server with the port it was given. With a token already present and
    // dated now, the first request the Catavento test sees is the stock check.
    void fornecedor(const QString& nome)
    {
        exec(QStringLiteral("insert into ffext (codigo, nome, ativo, prioridade, servidor, usuario, senha, cod_cliente, token, "
                            "dt_token) values ('000200', ?, ?, 1, ?, 'compras@norvane.com.br', ?, '4455', ?, ?)"),
             {nome, true, QString(QStringLiteral("https://127.0.0.1:") + QString::number(servidor_.porta())),
              Segredo::protege(QStringLiteral("forn-senha")), Segredo::protege(QStringLiteral("tok-catavento")),
              core::agoraServidor()});
        DM->FFExt.close();
        DM->FFExt.open();
    }
    // The saved supplier order `nped` with the items of the screen as PEDFOR rows 1, 2...
    std::unique_ptr<TelaDocumentos> pedido(int nped, std::initializer_list<std::pair<const char*, int>> itens)
    {
        // Tests build several orders one after the other, and rows left from the previous one
        // would be written again under the new number.
        DM->AuxPed.emptyDataSet();
        auto f = tela("Pedido", "F", "000200", itens);
        // `narq` at 0 and `env` left null is the state of an order not yet sent. The claim, the
        // mark and the checks in the tests are all changes to these two columns.
        exec(QStringLiteral("insert into ctrped (nped, filial, cliforn, vlped, narq) values (?, '001', '000200', 100, 0)"), {nped});
        db::DataSet& a = DM->AuxPed;
        // Numbering goes on from the highest record, so a second order in the same test does not
        // collide with the first. In an empty table the first order gets records 1 and 2, which
        // the tests name directly.
        int nreg = conta(QStringLiteral("select coalesce(max(nreg), 0) from pedfor"));
        for (a.first(); !a.eof(); a.next()) {
            // Writes the record number into the buffer and the same number into the table. The
            // sending code can then find the stored row of an item on the screen.
            a.edit();
            a["NREG"] = ++nreg;
            a["NPED"] = nped;
            a.post();
            exec(QStringLiteral("insert into pedfor (nreg, nped, nbook, qtde, prlista, prunit, desconto) values (?, ?, ?, ?, 50, 40, 20)"),
                 {nreg, nped, a["NBOOK"].asString(), a["QTDE"].asInteger()});
            exec(QStringLiteral("update livros set isbn1 = ? where nbook = ?"), {a["ISBN"].asString(), a["NBOOK"].asString()});
            // A book used by two orders of one test is already in this table the second time, so
            // the insert is made only when it is missing.
            if (!conta(QStringLiteral("select count(*) from lv_mp where nbook = ?"), {a["NBOOK"].asString()}))
                exec(QStringLiteral("insert into lv_mp (isbn, nbook) values (?, ?)"), {a["ISBN"].asString(), a["NBOOK"].asString()});
        }
        gravado(*f, nped);
        return f;
    }
    // Each line of the rules gives method, path, status and the file to answer with, and may end
    // in a delay in seconds. The file can be rewritten while the server runs: a test uses this to
    // have a post refused first and accepted later.
    void regras(const QString& texto) { ASSERT_TRUE(nvx::testing::gravaArquivo(rede_.filePath(QStringLiteral("regras.txt")), texto.toUtf8())); }
    void resposta(const char* nome, const QByteArray& corpo)
    {
        ASSERT_TRUE(nvx::testing::gravaArquivo(rede_.filePath(QLatin1String(nome)), corpo));
    }
    QList<QByteArray> pedidos()
    {
        // The server leaves each request in a numbered file, so the list is in order of arrival
        // and ends at the first number missing. Nothing is deleted during a test, so counts add up
        // over several sends.
        QList<QByteArray> l;
        for (int n = 1; QFile::exists(rede_.filePath(QStringLiteral("pedido-%1.txt").arg(n))); ++n)
            l << nvx::testing::leArquivo(rede_.filePath(QStringLiteral("pedido-%1.txt").arg(n)));
        return l;
    }
    int pedidosEm(const char* caminho)
    {
        // Compares only the beginning of the request, method and path, so parameters behind the
        // path do not matter.
        int n = 0;
        for (const QByteArray& p : pedidos())
            n += p.startsWith(QByteArray(caminho)) ? 1 : 0;
        return n;
    }
    // The body starts after the first empty line, the same division as in HTTP itself.
    static QByteArray corpoDe(const QByteArray& p) { return p.mid(p.indexOf("\n\n") + 2); }

    QTemporaryDir rede_;
    nvx::testing::ServidorLocal servidor_;
    exchange::TFrmSincAPI api_;
    exchange::TFrmSincAPI* antes_ = nullptr;
};

TEST_P(FornecedorOnLineTest, CataventoComFaltaEnviaOQueTemEstoque)
{
    fornecedor(QStringLiteral("Catavento"));
    auto f = pedido(61, {{"100001", 2}, {"100002", 3}});
    // The first product has 5 for the 2 ordered. The second has 1 for 3 and causes the question;
    // its answer Yes sends the order without it.
    resposta("situacao.json", R"([{"CodigoDeBarras":"9788508100001","Estoque":5,"Visivel":true,"Id":77},)"
                              R"({"CodigoDeBarras":"9788508100002","Estoque":1,"Visivel":true,"Id":78}])");
    resposta("desconto.json", R"({"IDProduto":"77","PrecoDeVenda":"60.00","DescontoDeVenda":"25"})");
    resposta("salvo.json", R"({"Id":5521})");
    regras(QStringLiteral("POST /BDIApi/Produto/SituacaoVarios 200 situacao.json\nGET /BDIApi/Desconto/Para 200 desconto.json\n"
                          "POST /BDIApi/Pedido/Salvar 200 salvo.json\n"));
    {
        ScopedUi ui;
        ui.answer(ui::Yes);
        f->BtnEmailClick();
        EXPECT_EQ(ui.texts(), (QStringList{u8("Produtos com estoque inferior ao pedido:\r100002 Livro 2 QtPed: 3 Disp: 1\r\r"
                                              "Enviar o pedido?"),
                                           QStringLiteral("Pedido enviado para a Catavento com sucesso")}));
    }
    EXPECT_EQ(f->modalResult(), ui::mrOk);
    EXPECT_EQ(conta("select count(*) from ctrped where nped=61 and env='E' and narq=5521"), 1);
    EXPECT_EQ(conta("select count(*) from pedfor where nreg=2 and nped=0"), 1) << "back to the to-order list";
    // The supplier's own terms replace the local ones: a price of 60 less 25 percent is 45,
    // against the 50 and 40 the row was created with. `77` is the supplier's identifier from the
    // stock answer.
    EXPECT_EQ(conta("select count(*) from pedfor where nreg=1 and nped=61 and prodff='77' and prlista=60 and prunit=45"), 1);
    ASSERT_EQ(pedidosEm("POST /BDIApi/Pedido/Salvar"), 1);
    const QByteArray doc = corpoDe(pedidos().last());
    // The discount is an amount for the whole line: 25 percent of 60 is 15, times 2 units is 30.
    // The item short of stock is absent.
    EXPECT_TRUE(doc.contains(R"("Itens":[{"Quantidade":2,"ValorUnitario":60,"Desconto":30,"CodigoDeBarras":"9788508100001"}]})"))
        << doc.toStdString();
    // One request asks for both products, the short one included, since the shortage is known only
    // from its answer.
    EXPECT_EQ(corpoDe(pedidos().first()), QByteArray(R"(["9788508100001","9788508100002"])"));
    EXPECT_EQ(api_.ConexoesFFExt(), 1) << "the check, the discount and the order over one connection";

    // Sent again (from another workstation's screen): refused before any request.
    const int antes = pedidos().size();
    {
        ScopedUi ui;
        f->BtnEmailClick();
        EXPECT_EQ(ui.texts(), QStringList{QStringLiteral("Este pedido já foi incluido no fornecedor")});
    }
    EXPECT_EQ(pedidos().size(), antes);
}

TEST_P(FornecedorOnLineTest, CataventoSemEstoqueOuSemRespostaNadaMarca)
{
    fornecedor(QStringLiteral("Catavento"));
    auto f = pedido(62, {{"100001", 2}});
    resposta("situacao.json", R"([{"CodigoDeBarras":"9788508100001","Estoque":0,"Visivel":true,"Id":77}])");
    // No rule for posting an order: with all items out of stock it must not come to that, and no
    // question is asked either.
    regras(QStringLiteral("POST /BDIApi/Produto/SituacaoVarios 200 situacao.json\n"));
    {
        ScopedUi ui;
        f->BtnEmailClick();
        EXPECT_EQ(ui.texts(), QStringList{u8("Itens sem estoque ou não checados. O pedido não foi enviado")});
    }
    EXPECT_EQ(conta("select count(*) from ctrped where nped=62"), 0) << "the emptied header is deleted";
    EXPECT_EQ(conta("select count(*) from pedfor where nreg=1 and nped=0"), 1);

    // The order save unanswered: posted once, the order left unmarked.
    auto g = pedido(63, {{"100002", 1}});
    resposta("situacao.json", R"([{"CodigoDeBarras":"9788508100002","Estoque":4,"Visivel":true,"Id":78}])");
    // Here the server takes the post and closes the connection without answering. Whether the
    // order arrived cannot be known, so the program tells the user to check and does not repeat
    // the post by itself.
    regras(QStringLiteral("POST /BDIApi/Produto/SituacaoVarios 200 situacao.json\nPOST /BDIApi/Pedido/Salvar 200 fecha\n"));
    {
        ScopedUi ui;
        g->BtnEmailClick();
        EXPECT_EQ(ui.texts(), QStringList{u8("Não houve resposta do fornecedor: o pedido pode ter sido recebido. Verifique com o "
                                             "fornecedor antes de enviar de novo.")});
    }
    EXPECT_EQ(pedidosEm("POST /BDIApi/Pedido/Salvar"), 1);
    EXPECT_EQ(conta("select count(*) from ctrped where nped=63 and coalesce(narq,0)=0 and env is null"), 1);
}

TEST_P(FornecedorOnLineTest, InovacaoCorpoByteAByteESimComFalta)
{
    fornecedor(u8("Inovação"));
    auto f = pedido(64, {{"100001", 2}, {"100002", 3}});
    // The second item gets an ISBN of ten digits. The body must carry it in 13: `978` before the
    // first nine digits and a new check digit, as 978030640615 weighs 93 and needs 7 to reach 100,
    // so `9780306406157`.
    DM->AuxPed.last();
    DM->AuxPed.edit();
    DM->AuxPed["ISBN"] = QStringLiteral("0306406152");
    DM->AuxPed.post();
    // The answer says nothing of the second product. A product missing from it counts as none
    // available, as the `Disp: 0` of the question shows.
    resposta("estoque.json", R"({"estoques":{"11222333000144":{"9788508100001":{"qtd":"9.000","reserva":"1"}}}})");
    resposta("ped.json", R"({"PEDIDO":"8812"})");
    regras(QStringLiteral("GET /estoques 200 estoque.json\nPOST /pedidos 200 ped.json\n"));
    {
        ScopedUi ui;
        ui.answer(ui::Yes);
        f->BtnEmailClick();
        EXPECT_EQ(ui.texts(), (QStringList{u8("Produtos com estoque inferior ao pedido:\r100002 Livro 2 QtPed: 3 Disp: 0\r\r"
                                              "Enviar o pedido?"),
                                           u8("Pedido enviado para a Inovação com sucesso")}));
    }
    ASSERT_EQ(pedidosEm("POST /pedidos"), 1);
    // Compared byte by byte, spaces included. The customer code comes from the supplier's row, and
    // the reference joins the base code with the order number. The short item goes along with its
    // full quantity of 3, unlike at Catavento.
    EXPECT_EQ(corpoDe(pedidos().last()), QByteArray(R"({"CodCliente": "4455","PedidoCliente": "NV64","itens": )"
                                                    R"([{"isbn13":"9788508100001","qtd":2},{"isbn13":"9780306406157","qtd":3}]})"));
    EXPECT_EQ(conta("select count(*) from ctrped where nped=64 and env='E' and narq=8812"), 1);
    EXPECT_EQ(conta("select count(*) from pedfor where nped=64"), 2) << "an Inovação shortage keeps the item";
}

TEST_P(FornecedorOnLineTest, OutroFornecedorNadaEnviaEFechaATela)
{
    fornecedor(QStringLiteral("DISTRIB"));
    auto f = pedido(65, {{"100001", 2}});
    {
        ScopedUi ui;
        f->BtnEmailClick();
        EXPECT_TRUE(ui.messages().empty());
    }
    // Closing with OK says only that the screen is done. The row still has no supplier number, so
    // the order remains unsent.
    EXPECT_EQ(f->modalResult(), ui::mrOk);
    EXPECT_TRUE(pedidos().isEmpty());
    EXPECT_EQ(conta("select count(*) from ctrped where nped=65 and coalesce(narq,0)=0"), 1);
}

// Two workstations sending one order at the same moment, each on a connection of its
// own in a thread of its own, the supplier slow to answer: the claim lets one of them
// post, the other is refused before any request, and the order carries one number.
TEST_P(FornecedorOnLineTest, DuasEstacoesAoMesmoTempoUmaSoPostagem)
{
    exec(QStringLiteral("insert into ctrped (nped, filial, cliforn, vlped, narq) values (70, '001', '000200', 100, 0)"));
    resposta("salvo.json", R"({"Id":5530})");
    // The half second before the answer keeps the first post in progress while the other thread
    // tries its claim.
    regras(QStringLiteral("POST /BDIApi/Pedido/Salvar 200 salvo.json 0.5\n"));
    // Only the parameters are handed to the threads. A Qt SQL connection may be used only by the
    // thread that created it, so each opens its own.
    const db::ConnectionParams params = conn().params();
    const QString url = QStringLiteral("https://127.0.0.1:%1/BDIApi/Pedido/Salvar").arg(servidor_.porta());
    // One record per thread, written by that thread alone and read after both have been joined, so
    // no lock is needed.
    struct Estacao {
        bool reservou = false, marcou = false;
        std::string erro;
    };
    std::array<Estacao, 2> estacoes;
    // A small starting gate: both threads wait until both connections are open. Otherwise the
    // first could finish its work before the second had connected, and nothing would be contested.
    std::atomic<int> abertas{0};
    auto envia = [&](Estacao& e) {
        try {
            db::Connection c;
            c.open(params);
            ++abertas;
            while (abertas.load() < 2)
                std::this_thread::yield();
            e.reservou = sales::ReservaEnvioFF(c, 70);
            // The loser leaves before creating the HTTP client, which is why the server must see
            // exactly one post.
            if (!e.reservou)
                return;
            net::HttpsClient cliente;
            net::RespostaHttp r;
            cliente.requisita("POST", url, {}, QByteArray("{}"), r);
            if (r.status == 200)
                e.marcou = sales::MarcaPedidoEnviadoFF(c, 70, 5530);
            else
                sales::DevolveEnvioFF(c, 70);
        } catch (const std::exception& x) {
            e.erro = x.what();
        }
    };
    // `std::ref` is needed because a thread copies its arguments, and the results would otherwise
    // be written to copies.
    std::thread a(envia, std::ref(estacoes[0])), b(envia, std::ref(estacoes[1]));
    a.join();
    b.join();
    // Exceptions are kept as text inside the threads, since one leaving a thread function would
    // end the process. An empty sum means neither had one.
    EXPECT_EQ(estacoes[0].erro + estacoes[1].erro, std::string());
    EXPECT_NE(estacoes[0].reservou, estacoes[1].reservou) << "exactly one workstation claims the order";
    EXPECT_TRUE(estacoes[0].marcou || estacoes[1].marcou);
    EXPECT_EQ(pedidosEm("POST /BDIApi/Pedido/Salvar"), 1);
    EXPECT_EQ(conta("select count(*) from ctrped where nped=70 and env='E' and narq=5530"), 1);
}

// The same on the server with two workstations each a process of its own, driving
// the order screen: the one that claims the order sends it, the other is told.
TEST_P(FornecedorOnLineTest, DuasEstacoesEmProcessosUmaEnviaAOutraEAvisada)
{
    if (conn().backend() != db::Backend::PostgreSQL)
        GTEST_SKIP() << "two workstations share the server's database";
    fornecedor(QStringLiteral("Catavento"));
    // The screen returned is dropped at once; what matters are the rows it leaves in the database,
    // which the two processes read for themselves.
    pedido(74, {{"100001", 2}, {"100002", 1}});
    resposta("situacao.json", R"([{"CodigoDeBarras":"9788508100001","Estoque":5,"Visivel":true,"Id":77},)"
                              R"({"CodigoDeBarras":"9788508100002","Estoque":4,"Visivel":true,"Id":78}])");
    resposta("salvo.json", R"({"Id":5532})");
    // The discount request is answered with 404, which must not stop the order. The post is held
    // for 1.5 seconds, long enough for the other process to run into the claim.
    regras(QStringLiteral("POST /BDIApi/Produto/SituacaoVarios 200 situacao.json\nGET /BDIApi/Desconto/Para 404 -\n"
                          "POST /BDIApi/Pedido/Salvar 200 salvo.json 1.5\n"));
    // Both processes get the same arguments, among them one common moment three seconds ahead, and
    // the key file and certificate they need to read the protected credentials and accept the
    // local server.
    const QStringList argumentos{tempDb().databaseName(), QStringLiteral("74"),
                                 QString::number(QDateTime::currentMSecsSinceEpoch() + 3000), Segredo::arquivoChave(),
                                 nvx::testing::ServidorLocal::certificados() + QStringLiteral("/ca.pem")};
    QStringList saidas = nvx::testing::RodaDuasEstacoes(QStringLiteral(NVX_POSTO_FORNECEDOR), {argumentos, argumentos});
    ASSERT_EQ(saidas.size(), 2);
    // Which process wins is left to chance, so the outputs are sorted before they are compared.
    saidas.sort();
    EXPECT_EQ(saidas, (QStringList{QStringLiteral("Este pedido já foi incluido no fornecedor\n"),
                                   QStringLiteral("Pedido enviado para a Catavento com sucesso\n")}));
    EXPECT_EQ(pedidosEm("POST /BDIApi/Pedido/Salvar"), 1);
    EXPECT_EQ(pedidosEm("POST /BDIApi/Produto/SituacaoVarios"), 1) << "the other asked the supplier nothing";
    EXPECT_EQ(conta("select count(*) from ctrped where nped=74 and env='E' and narq=5532"), 1);
}

// The screen claims the order before asking the supplier anything: one that another
// workstation is sending is refused without a request; a post the supplier refused
// gives the claim back, so that the order is sent on the next try.
TEST_P(FornecedorOnLineTest, PedidoEmEnvioNoutraEstacaoERecusadoEFalhaDevolve)
{
    fornecedor(QStringLiteral("Catavento"));
    auto f = pedido(71, {{"100001", 2}});
    // Plays the other workstation by taking the claim directly. `BtnEmailClick` must then meet an
    // order that is taken though not yet marked as sent.
    ASSERT_TRUE(sales::ReservaEnvioFF(conn(), 71)) << "another workstation's claim";
    {
        ScopedUi ui;
        f->BtnEmailClick();
        EXPECT_EQ(ui.texts(), QStringList{QStringLiteral("Este pedido já foi incluido no fornecedor")});
    }
    EXPECT_TRUE(pedidos().isEmpty());
    EXPECT_FALSE(sales::ReservaEnvioFF(conn(), 71)) << "a claim is held once";
    // Given back by hand; otherwise the tries below would be refused like the first one.
    sales::DevolveEnvioFF(conn(), 71);

    resposta("situacao.json", R"([{"CodigoDeBarras":"9788508100001","Estoque":5,"Visivel":true,"Id":77}])");
    resposta("salvo.json", R"({"Id":5531})");
    // A clear refusal with status 500, unlike a missing answer: the supplier does not have the
    // order, so trying again is right and the message says so.
    regras(QStringLiteral("POST /BDIApi/Produto/SituacaoVarios 200 situacao.json\nGET /BDIApi/Desconto/Para 404 -\n"
                          "POST /BDIApi/Pedido/Salvar 500 -\n"));
    {
        ScopedUi ui;
        f->BtnEmailClick();
        EXPECT_EQ(ui.texts(), QStringList{QStringLiteral("Ocorreu um erro ao enviar o pedido. Tente novamente")});
    }
    EXPECT_EQ(conta("select count(*) from ctrped where nped=71 and narq=0 and env is null"), 1) << "the claim given back";
    regras(QStringLiteral("POST /BDIApi/Produto/SituacaoVarios 200 situacao.json\nGET /BDIApi/Desconto/Para 404 -\n"
                          "POST /BDIApi/Pedido/Salvar 200 salvo.json\n"));
    {
        ScopedUi ui;
        f->BtnEmailClick();
        EXPECT_EQ(ui.texts(), QStringList{QStringLiteral("Pedido enviado para a Catavento com sucesso")});
    }
    // Both tries are counted, the refused and the accepted one, as the request files are kept for
    // the whole test.
    EXPECT_EQ(pedidosEm("POST /BDIApi/Pedido/Salvar"), 2);
    EXPECT_EQ(conta("select count(*) from ctrped where nped=71 and env='E' and narq=5531"), 1);
}

// The supplier took the order but it could not be marked here: the message gives the
// supplier's number, and the claim stays, so that no workstation posts it again.
TEST_P(FornecedorOnLineTest, MarcaQueFalhaDeixaOPedidoReservado)
{
    fornecedor(QStringLiteral("Catavento"));
    auto f = pedido(75, {{"100001", 2}});
    resposta("situacao.json", R"([{"CodigoDeBarras":"9788508100001","Estoque":5,"Visivel":true,"Id":77}])");
    resposta("salvo.json", R"({"Id":5533})");
    regras(QStringLiteral("POST /BDIApi/Produto/SituacaoVarios 200 situacao.json\nGET /BDIApi/Desconto/Para 404 -\n"
                          "POST /BDIApi/Pedido/Salvar 200 salvo.json\n"));
    // A trigger that rejects just the change of `env` to `E`. The claim leaves that column alone
    // and goes through, so the failure strikes after the supplier has accepted. PostgreSQL needs a
    // separate function for it; SQLite holds the body in the trigger.
    if (conn().backend() == db::Backend::PostgreSQL) {
        exec(QStringLiteral("CREATE FUNCTION ctrped_sem_envio() RETURNS trigger AS $$ BEGIN "
                            "RAISE EXCEPTION 'envio recusado'; END $$ LANGUAGE plpgsql"));
        exec(QStringLiteral("CREATE TRIGGER ctrped_sem_envio BEFORE UPDATE ON ctrped FOR EACH ROW WHEN (NEW.env = 'E') "
                            "EXECUTE FUNCTION ctrped_sem_envio()"));
    } else {
        exec(QStringLiteral("CREATE TRIGGER ctrped_sem_envio BEFORE UPDATE ON ctrped WHEN NEW.env = 'E' BEGIN "
                            "SELECT RAISE(ABORT, 'envio recusado'); END"));
    }
    {
        ScopedUi ui;
        f->BtnEmailClick();
        ASSERT_EQ(ui.texts().size(), 1);
        EXPECT_TRUE(ui.texts().first().startsWith(u8("O pedido foi incluído na Catavento com o número 5533, mas não foi "
                                                     "possível marcá-lo como enviado: ")))
            << ui.texts().first().toStdString();
    }
    // -1 in `narq` is the claim. It differs from 0, free to be sent, and from a real supplier
    // number, and it stays here on purpose because the order does exist at the supplier.
    EXPECT_EQ(conta("select count(*) from ctrped where nped=75 and narq=-1"), 1);
    {
        ScopedUi ui;
        f->BtnEmailClick();
        EXPECT_EQ(ui.texts(), QStringList{QStringLiteral("Este pedido já foi incluido no fornecedor")});
    }
    EXPECT_EQ(pedidosEm("POST /BDIApi/Pedido/Salvar"), 1);
}

NVX_INSTANTIATE_DB_TEST(FornecedorOnLineTest);

// Catavento's "BD" mode against the supplier's four tables in a database of the
// tests (the SQL Server of a real supplier is not reached here): the order inserted
// in one transaction and kept only when its value agrees, an order already there
// marked with its number, a failure half-way leaving nothing at the supplier.
class FornecedorBDTest : public FornecedorOnLineTest {
protected:
    void SetUp() override
    {
        FornecedorOnLineTest::SetUp();
        const bool pg = conn().backend() == db::Backend::PostgreSQL;
        // Tables left by an interrupted run would make the creation below fail, so they are
        // dropped first.
        for (const char* t : {"pedidositem", "pedidos", "produtos", "descontoproduto"})
            exec(QStringLiteral("DROP TABLE IF EXISTS %1").arg(QLatin1String(t)));
        // The order number is given by the table itself and afterwards becomes the local `narq`.
        // The way to declare such a column differs between the engines, so it is filled in here.
        exec(QStringLiteral("CREATE TABLE pedidos (pedidos_numero %1, pedidos_pedcliente INTEGER, pedidos_dataabertura VARCHAR(30), "
                            "pedidos_total NUMERIC(12,2), pedidos_pedstatus INTEGER, pedidos_atuali VARCHAR(30), "
                            "pedidos_observacoes VARCHAR(200), pedidos_operacao INTEGER, pedidos_tipofrete INTEGER, "
                            "tipoenvio_numero INTEGER, empresas_numero INTEGER)")
                 .arg(pg ? QStringLiteral("SERIAL PRIMARY KEY") : QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT")));
        // The limit on the quantity is the tests' way to force a refusal in the middle of an
        // order: an item of 3 is rejected by the table, while 1 and 2 pass.
        exec(QStringLiteral("CREATE TABLE pedidositem (pedidos_numero INTEGER NOT NULL, produtos_numero INTEGER NOT NULL, "
                            "pedidositem_quantidade INTEGER, pedidositem_valorunitario NUMERIC(12,2), "
                            "pedidositem_desconto NUMERIC(12,2), empresa_numero INTEGER, CHECK (pedidositem_quantidade < 3))"));
        exec(QStringLiteral("CREATE TABLE produtos (produtos_numero INTEGER, produtos_codigobarras VARCHAR(20), "
                            "produtos_estoque INTEGER, produtos_preco NUMERIC(12,2))"));
        exec(QStringLiteral("CREATE TABLE descontoproduto (produtos_numero INTEGER, desconto_venda NUMERIC(6,2))"));
        // Stock of 5, 1 and 9, and prices of 60, 30 and 20. The one discount row belongs to
        // product 77, so its 25 percent gives the same 45 per unit as in the tests over HTTPS.
        exec(QStringLiteral("INSERT INTO produtos VALUES (77, '9788508100001', 5, 60), (78, '9788508100002', 1, 30), "
                            "(79, '9788508100003', 9, 20)"));
        exec(QStringLiteral("INSERT INTO descontoproduto VALUES (77, 25)"));
        fornecedor(QStringLiteral("Catavento"));
        // A database name in the supplier's row goes with this mode, so the supplier is created as
        // before and then completed. The data set is reopened because `fornecedor()` had already
        // loaded the row without it.
        exec(QStringLiteral("UPDATE FFEXT SET NOMEBD = 'CATAVENTO', COD_TRANSP = 3"));
        DM->FFExt.close();
        DM->FFExt.open();
        // The supplier's connection is the tests' own, so both sides can be checked with the same
        // queries. It is only lent: `TearDown` sets the pointer to null before the tables go.
        api_.BDExt = &conn();
    }
    void TearDown() override
    {
        api_.BDExt = nullptr;
        for (const char* t : {"pedidositem", "pedidos", "produtos", "descontoproduto"})
            exec(QStringLiteral("DROP TABLE IF EXISTS %1").arg(QLatin1String(t)));
        FornecedorOnLineTest::TearDown();
    }
    // Headers plus items of one order. A header alone gives 1, a header with one item 2, and 0
    // proves that nothing at all was left behind.
    int noFornecedor(int nped)
    {
        return conta(QStringLiteral("SELECT COUNT(*) FROM pedidos WHERE pedidos_pedcliente = ?"), {nped})
               + conta(QStringLiteral("SELECT COUNT(*) FROM pedidositem i JOIN pedidos p ON p.pedidos_numero = i.pedidos_numero "
                                      "WHERE p.pedidos_pedcliente = ?"),
                       {nped});
    }
};

TEST_P(FornecedorBDTest, PedidoInseridoInteiroOuNada)
{
    auto f = pedido(66, {{"100001", 2}, {"100002", 3}});
    {
        ScopedUi ui;
        ui.answer(ui::Yes);
        f->BtnEmailClick();
        EXPECT_EQ(ui.texts(), (QStringList{u8("Produtos com estoque inferior ao pedido:\r100002 Livro 2 QtPed: 3 Disp: 1\r\r"
                                              "Enviar o pedido?"),
                                           QStringLiteral("Pedido enviado para a Catavento com sucesso")}));
    }
    const int numero = conta(QStringLiteral("SELECT pedidos_numero FROM pedidos WHERE pedidos_pedcliente = 66"));
    ASSERT_GT(numero, 0);
    // The total is 2 x 60 less 25 percent = 90; the item left out for lack of stock adds nothing.
    // Shipping type 3 and company 4455 come from the supplier's row.
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM pedidos WHERE pedidos_numero = ? AND pedidos_total = 90 AND "
                                   "pedidos_pedstatus = 1 AND pedidos_operacao = 99 AND tipoenvio_numero = 3 AND empresas_numero = 4455"),
                    {numero}),
              1);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM pedidositem WHERE pedidos_numero = ? AND produtos_numero = 77 AND "
                                   "pedidositem_quantidade = 2 AND pedidositem_valorunitario = 60 AND pedidositem_desconto = 30"),
                    {numero}),
              1);
    EXPECT_EQ(conta("select count(*) from ctrped where nped=66 and env='E' and narq=?", {numero}), 1);
    EXPECT_EQ(conta("select count(*) from pedfor where nped=0"), 1);

    // Already at the supplier from an earlier send: marked with its number, nothing inserted.
    auto g = pedido(67, {{"100001", 1}});
    // Only a header is put there, so the count of 1 below means that the program added neither a
    // second header nor an item.
    exec(QStringLiteral("INSERT INTO pedidos (pedidos_pedcliente, pedidos_total) VALUES (67, 45)"));
    const int anterior = conta(QStringLiteral("SELECT pedidos_numero FROM pedidos WHERE pedidos_pedcliente = 67"));
    {
        ScopedUi ui;
        g->BtnEmailClick();
        EXPECT_EQ(ui.texts(), QStringList{QStringLiteral("Este pedido já foi incluido no fornecedor")});
    }
    EXPECT_EQ(noFornecedor(67), 1);
    // The refusal still repairs the local side: the order takes the number it already has at the
    // supplier and counts as sent from now on.
    EXPECT_EQ(conta("select count(*) from ctrped where nped=67 and env='E' and narq=?", {anterior}), 1);
}

TEST_P(FornecedorBDTest, DivergenciaOuFalhaNaoDeixaNadaNoFornecedor)
{
    // An item the supplier's table refuses, after the header and the first item went in.
    auto f = pedido(68, {{"100001", 1}, {"100003", 3}});
    DM->AuxPed.last();
    DM->AuxPed.edit();
    DM->AuxPed["ISBN"] = QStringLiteral("9788508100003");
    DM->AuxPed.post();
    {
        ScopedUi ui;
        f->BtnEmailClick();
        EXPECT_EQ(ui.texts(), QStringList{QStringLiteral("Ocorreu um erro ao enviar o pedido. Tente novamente")});
    }
    // The header and the first item had been accepted before the quantity of 3 was refused, so a
    // count of 0 shows that the transaction took them back. The local order stays free to be sent
    // again.
    EXPECT_EQ(noFornecedor(68), 0);
    EXPECT_EQ(conta("select count(*) from ctrped where nped=68 and coalesce(narq,0)=0"), 1);

    // The supplier's tables changing a value: the sums disagree and nothing is kept.
    if (conn().backend() == db::Backend::PostgreSQL) {
        // Raises the stored quantity by one. PostgreSQL can change the row before it is inserted;
        // an SQLite trigger cannot assign to `NEW`, so there the row is updated afterwards. The
        // order below has 1 unit, which becomes 2 and passes the table's limit, so the refusal
        // comes from comparing the values.
        exec(QStringLiteral("CREATE OR REPLACE FUNCTION pedidositem_errado() RETURNS trigger AS $$ BEGIN "
                            "NEW.pedidositem_quantidade = NEW.pedidositem_quantidade + 1; RETURN NEW; END $$ LANGUAGE plpgsql"));
        exec(QStringLiteral("CREATE TRIGGER pedidositem_errado BEFORE INSERT ON pedidositem FOR EACH ROW EXECUTE FUNCTION pedidositem_errado()"));
    } else {
        exec(QStringLiteral("CREATE TRIGGER pedidositem_errado AFTER INSERT ON pedidositem BEGIN UPDATE pedidositem SET "
                            "pedidositem_quantidade = pedidositem_quantidade + 1 WHERE rowid = NEW.rowid; END"));
    }
    auto g = pedido(69, {{"100001", 1}});
    {
        ScopedUi ui;
        g->BtnEmailClick();
        EXPECT_EQ(ui.texts(), QStringList{QStringLiteral("Ocorreu um erro ao enviar o pedido. Tente novamente")});
    }
    EXPECT_EQ(noFornecedor(69), 0);
    EXPECT_EQ(conta("select count(*) from ctrped where nped=69 and coalesce(narq,0)=0"), 1);

    // The supplier's database not reached: its message, then the order's.
    api_.BDExt = nullptr;
    {
        ScopedUi ui;
        g->BtnEmailClick();
        EXPECT_EQ(ui.texts(), (QStringList{u8("Banco de dados on line do fornecedor não conectado"),
                                           u8("Não foi possível consultar a base da Catavento")}));
    }
}

// Whether the ODBC driver of the name is installed on this machine.
bool driverOdbcInstalado(const QString& nome)
{
    // Two things are needed: Qt's ODBC plugin, asked here, and the driver registered with
    // unixODBC, asked below.
    if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QODBC")))
        return false;
    QProcess p;
    p.start(QStringLiteral("odbcinst"), {QStringLiteral("-q"), QStringLiteral("-d")});
    // `odbcinst` lists each driver as a section name, so the brackets are part of the search and a
    // longer name that merely contains this one does not count. A tool that is missing or hangs
    // gives false, and the test is skipped.
    return p.waitForFinished(10000) && QString::fromLocal8Bit(p.readAllStandardOutput()).contains(QLatin1Char('[') + nome + QLatin1Char(']'));
}

// The supplier's database reached for real through ODBC, as the program reaches it:
// the connection opened from the FFEXT row by a connection string without DSN (the
// PostgreSQL driver of the tests' server standing for the supplier's SQL Server), the
// password never in the trace nor in a message, the order inserted there.
TEST_P(FornecedorBDTest, PeloDriverODBCComAsCredenciaisDaLinha)
{
    const QString driver = QStringLiteral("PostgreSQL Unicode");
    if (conn().backend() != db::Backend::PostgreSQL)
        GTEST_SKIP() << "the supplier's database is reached through ODBC on the tests' server";
    if (!driverOdbcInstalado(driver))
        GTEST_SKIP() << "sem o driver ODBC do PostgreSQL (pacotes libqt6sql6-odbc, unixodbc e odbc-postgresql)";
    const db::ConnectionParams pg = conn().params();
    installSettings().set(QStringLiteral("Fornecedores/DriverODBC"), driver);
    installSettings().set(QStringLiteral("Fornecedores/OpcoesODBC"), QStringLiteral("Port=%1").arg(pg.port));
    // A wrong password that also holds the characters with a meaning in an ODBC connection string.
    // Passed on unquoted, it could end its own field and begin another; the word `Errada` serves
    // to look for it in the trace.
    const QString errada = QStringLiteral("Errada;PWD=x}y");
    exec(QStringLiteral("UPDATE FFEXT SET SERVIDOR = ?, NOMEBD = ?, USUARIO = ?, SENHA = ?"),
         {pg.host, pg.database, pg.user, Segredo::protege(errada)});
    DM->FFExt.close();
    DM->FFExt.open();
    // A second interface object with no connection set, so it has to open one from the supplier's
    // row. It is local to this test, and the global pointer is turned back to `api_` at the end,
    // before it is destroyed.
    exchange::TFrmSincAPI odbc;
    QStringList rastro;
    odbc.setRastreio([&](const QString& l) { rastro << l; });
    exchange::FrmSincAPI = &odbc;
    // An item the supplier's table refuses (after the header went in).
    auto g = pedido(73, {{"100001", 1}, {"100003", 3}});
    DM->AuxPed.last();
    DM->AuxPed.edit();
    DM->AuxPed["ISBN"] = QStringLiteral("9788508100003");
    DM->AuxPed.post();
    {
        ScopedUi ui;
        g->BtnEmailClick();
        EXPECT_EQ(ui.texts(), (QStringList{u8("Banco de dados on line do fornecedor não conectado"),
                                           u8("Não foi possível consultar a base da Catavento")}));
    }
    // A failed opening leaves no half-open connection behind, so the next try starts afresh with
    // the corrected password.
    EXPECT_EQ(odbc.BDExt, nullptr);
    ASSERT_FALSE(rastro.isEmpty()) << "the reason goes to the trace";
    EXPECT_FALSE(rastro.join(QLatin1Char('\n')).contains(QStringLiteral("Errada"))) << rastro.join(QLatin1Char('\n')).toStdString();

    // The password right: the transaction of the ODBC connection undoes the refused order whole.
    exec(QStringLiteral("UPDATE FFEXT SET SENHA = ?"), {Segredo::protege(pg.password)});
    {
        ScopedUi ui;
        g->BtnEmailClick();
        EXPECT_EQ(ui.texts(), QStringList{QStringLiteral("Ocorreu um erro ao enviar o pedido. Tente novamente")});
    }
    // Read through the tests' connection, while the insert went through the ODBC one: both lead to
    // the same database, so this sees what was really committed there.
    EXPECT_EQ(noFornecedor(73), 0);
    auto f = pedido(72, {{"100001", 2}});
    {
        ScopedUi ui;
        f->BtnEmailClick();
        EXPECT_EQ(ui.texts(), QStringList{QStringLiteral("Pedido enviado para a Catavento com sucesso")});
    }
    ASSERT_NE(odbc.BDExt, nullptr) << rastro.join(QLatin1Char('\n')).toStdString();
    // Shows that the order travelled through ODBC and not through the connection the other tests
    // of this fixture lend to `api_`.
    EXPECT_EQ(odbc.BDExt->providerName(), QStringLiteral("QODBC"));
    const int numero = conta(QStringLiteral("SELECT pedidos_numero FROM pedidos WHERE pedidos_pedcliente = 72"));
    ASSERT_GT(numero, 0);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM pedidositem WHERE pedidos_numero = ? AND produtos_numero = 77 AND "
                                   "pedidositem_quantidade = 2 AND pedidositem_valorunitario = 60 AND pedidositem_desconto = 30"),
                    {numero}),
              1);
    EXPECT_EQ(conta("select count(*) from ctrped where nped=72 and env='E' and narq=?", {numero}), 1);
    // The correct password is looked for as well, because a successful connection writes to the
    // trace too and must not reveal it.
    EXPECT_FALSE(rastro.join(QLatin1Char('\n')).contains(pg.password));
    exchange::FrmSincAPI = &api_;
}

NVX_INSTANTIATE_DB_TEST(FornecedorBDTest);
