// The labels of the goods of supplier entries and event sends: the list and its
// marks, the barcode and currency rules, every model's stream against its reviewed
// reference, the sheet read back from PDF, and the event screen over MOVCLI.
#include "core/forms/telas.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdatahoraservidor.h"
#include "core/sistema/tdm.h"
#include "core/testing/sistematest.h"
#include "platform/base/utf8.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/testing/saidaprograma.h"
#include "platform/testing/screendriver.h"
#include "platform/testing/scriptedui.h"
#include "shipping/registrotelas.h"
#include "shipping/tests/expedfixture.h"
#include "shipping/tfrmcetiqf.h"
#include "shipping/tfrmetiqev.h"
#include "shipping/tfrmretiqf.h"

#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace nvx::shipping;
using nvx::shipping::testing::comparaReferencia;
using nvx::shipping::testing::Filas;
using nvx::u8;

namespace {

// Folders that label runs left in the temporary folder.
QStringList pastasDeEtiquetas()
{
    // The tests compare this list before and after printing instead of expecting it to be empty,
    // since the temporary folder is shared with other programs.
    return QDir(QDir::tempPath()).entryList({QStringLiteral("nvx-etiquetas-*")}, QDir::Dirs | QDir::Hidden);
}

// Supplier entries and event sends share the table CTR, but their items are in MOVFOR and MOVCLI.
// The rows added here include near misses for each condition of the lists, so a dropped condition
// brings in an operation that the tests do not expect.
class EtiqProdutosTest : public nvx::testing::SistemaTest {
protected:
    void SetUp() override
    {
        SistemaTest::SetUp();
        // The function that turns a number into a character is chr in PostgreSQL and char in the
        // other backend, and the book inserts need it for their line breaks.
        const QString chr = conn().backend() == nvx::db::Backend::PostgreSQL ? QStringLiteral("chr(")
                                                                              : QStringLiteral("char(");
        exec(QStringLiteral("INSERT INTO CLIFORN (CODIGO, TIPO, NOME) VALUES ('F00001', 'F', 'EDITORA ALFA'), "
                            "('C00009', 'C', 'CONGRESSO SAUDE'), ('C0009', 'C', 'EVENTO CURTO')"));
        // CHR13 and CHR10 are placeholders that the two replacements turn into calls such as
        // chr(13). Books 000003 and 000004 have no valid barcode: one has letters, and the other
        // ends in 8 where the check digit is 7. The currencies cover R, R$, US$ and EUR.
        exec(QStringLiteral(
                 "INSERT INTO LIVROS (NBOOK, AUTHOR, TITLE, ISBN1, SELLPR, MOEDA) VALUES "
                 "('000001', 'MACHADO DE ASSIS', 'DOM CASMURRO', '8535902775', 49.9, 'R'), "
                 "('000002', 'AUTOR ' || CHR13 || CHR10 || 'DOIS', 'TITULO' || CHR10 || 'DOIS', '9780306406157', "
                 "1234.5, 'US$'), "
                 "('000003', 'SEM CODIGO', 'LIVRO SEM CODIGO', 'ABC', 10, 'EUR'), "
                 "('000004', 'ERRADO', 'DIGITO ERRADO', '9780306406158', 10, 'R$')")
                 .replace(QStringLiteral("CHR13"), chr + QStringLiteral("13)"))
                 .replace(QStringLiteral("CHR10"), chr + QStringLiteral("10)")));
        // Entries of the branch (5 and 6) and what the list leaves out.
        operacao(201, "F00001", "F", "2026-03-10", "6");
        operacao(202, "F00001", "F", "2026-03-11", "5");
        // Operation 2 is not one of the entry operations, 5 and 6, so 203 must stay out of the
        // list.
        operacao(203, "F00001", "F", "2026-03-11", "2");
        // Belongs to branch 002.
        operacao(204, "F00001", "F", "2026-03-11", "6", "002");
        // Dated before 1 March, the start date that filtra() types.
        operacao(205, "F00001", "F", "2026-02-01", "6");
        // Listed like any other entry, although its single item has a quantity of 0.
        operacao(206, "F00001", "F", "2026-03-12", "6");
        operacao(301, "C00009", "C", "2026-03-10", "E");
        // The customer code has five characters instead of six, for the test of a short code on
        // the event screen.
        operacao(302, "C0009", "C", "2026-03-10", "E");
        operacao(303, "C00009", "C", "2026-03-10", "E", "002");
        item("MOVFOR", 201, "000001", 2);
        item("MOVFOR", 201, "000002", 1);
        item("MOVFOR", 202, "000003", 1);
        item("MOVFOR", 202, "000004", 1);
        item("MOVFOR", 202, "000001", 1);
        item("MOVFOR", 206, "000001", 0);
        item("MOVCLI", 301, "000002", 4);
        item("MOVCLI", 301, "000001", 3);
        // A supplier row under the number of an event send. The event labels must read MOVCLI and
        // never pick up these nine units.
        item("MOVFOR", 301, "000003", 9);
        item("MOVCLI", 302, "000001", 1);
        ui = std::make_unique<nvx::testing::ScopedUi>();
        nvx::core::principal().vImpEtiq = QStringLiteral("FILE:") + porta();
        nvx::core::principal().vImpPed = QStringLiteral("Matricial");
    }
    void TearDown() override
    {
        ui.reset();
        SistemaTest::TearDown();
    }
    void operacao(int nped, const char* cf, const char* tipo, const char* data, const char* op,
                  const char* filial = "001")
    {
        // The arguments are filled in stages: the first call takes %1, the one with five strings
        // takes %2 to %6, and the last takes %7. The invoice number is the order number plus 7000,
        // so order 301 has invoice 7301.
        exec(QStringLiteral("INSERT INTO CTR (NPED, CLIFORN, TIPO, DTPED, ES, OP, FILIAL, NF, VLPED) VALUES "
                            "(%1, '%2', '%3', '%4', 'E', '%5', '%6', %7, 10.5)")
                 .arg(nped)
                 .arg(QLatin1String(cf), QLatin1String(tipo), QLatin1String(data), QLatin1String(op),
                      QLatin1String(filial))
                 .arg(nped + 7000));
    }
    void item(const char* tabela, int nped, const char* nbook, int qtde)
    {
        // A table name cannot be bound as a parameter, so the statement is put together as text
        // from the tests' own constants.
        exec(QStringLiteral("INSERT INTO %1 (NPED, NBOOK, QTDE) VALUES (%2, '%3', %4)")
                 .arg(QLatin1String(tabela))
                 .arg(nped)
                 .arg(QLatin1String(nbook))
                 .arg(qtde));
    }
    QString porta() const { return pasta.filePath(QStringLiteral("etiquetas.prn")); }
    // Reads the label file and deletes it, so that each model is compared with its own output; no
    // file reads as empty.
    QByteArray saida()
    {
        QFile f(porta());
        const QByteArray r = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        f.close();
        QFile::remove(porta());
        return r;
    }
    // Collects the order numbers in the order shown and leaves the query on its first row. A list
    // that was never opened gives an empty result.
    QList<int> lista(TFrmCEtiqf& t)
    {
        QList<int> r;
        nvx::db::Query& c = t.Ctr;
        if (!c.active())
            return r;
        for (c.first(); !c.eof(); c.next())
            r << c[QStringLiteral("NPED")].asInteger();
        c.first();
        return r;
    }
    // Toggles the mark of operation `nped` as a double click on its row.
    void marca(TFrmCEtiqf& t, int nped)
    {
        // A failed assertion only leaves this helper and not the test that called it, so the
        // checks that follow still run.
        ASSERT_TRUE(t.Ctr.locate(QStringLiteral("NPED"), nped));
        // Record numbers start at 1 and grid rows at 0.
        t.DBGrid1->setCurrentIndex(t.DBGrid1->model()->index(t.Ctr.recNo() - 1, 0));
        t.DBGrid1DblClick();
    }
    void filtra(TFrmCEtiqf& t)
    {
        // 1 March 2026 in the screen's day, month and year order. It takes in the entries of March
        // and leaves out 205, of 1 February.
        t.EdtInicio->setText(QStringLiteral("01/03/26"));
        t.BtnFiltrarClick();
    }
    // Prints on `modelo`, confirming the printer question.
    void imprime(TFrmCEtiqf& t, int modelo)
    {
        t.ModCB->setCurrentIndex(modelo);
        // Queued before the click, because the question is asked inside it.
        ui->answer(nvx::ui::Ok);
        t.BtnImpClick();
    }

    std::unique_ptr<nvx::testing::ScopedUi> ui;
    QTemporaryDir pasta;
};

TEST(EtiqProdutosRegras, OneBarcodeRuleAndTheCurrencyAsPrinted)
{
    // The nine digits kept from 0306406152 give 978030640615, whose weighted sum is 93, so the
    // check digit is 7. The third code ends in X and has blanks around it, yet gives the same
    // result. An empty string stands for a code that cannot be printed.
    const std::pair<const char*, const char*> casos[] = {
        {"9780306406157", "9780306406157"}, // 13 characters unchanged
        {"0306406152", "9780306406157"},    // 978 + nine + check digit
        {" 030640615X ", "9780306406157"},  // the ISBN's own check character replaced
        {"9780306406158", ""},              // wrong check digit
        {"97803064061", ""},                // neither 10 nor 13
        {"ABCDEFGHIJ", ""},
        {"", ""},
        {"978030640615A", ""},
    };
    for (const auto& [codigo, esperado] : casos)
        EXPECT_EQ(CodigoBarrasProduto(QString::fromLatin1(codigo)), QString::fromLatin1(esperado)) << codigo;
    // Only the bare R is completed; the other currencies are printed as stored.
    EXPECT_EQ(Cifra(QStringLiteral("R")), QStringLiteral("R$"));
    EXPECT_EQ(Cifra(QStringLiteral("R$")), QStringLiteral("R$"));
    EXPECT_EQ(Cifra(QStringLiteral("US$")), QStringLiteral("US$"));
    EXPECT_EQ(Cifra(QStringLiteral("EUR")), QStringLiteral("EUR"));
}

TEST(EtiqProdutosRegras, FiveAcrossInGroupsOfThreeLines)
{
    QList<EtiquetaFolha> e;
    // Seven labels fill one group of five and leave two for the next, so both a full and a partial
    // group are covered.
    for (int i = 0; i < 7; ++i)
        e << EtiquetaFolha{QStringLiteral("00000%1").arg(i), {}, QStringLiteral("AUTOR COM NOME MUITO LONGO"),
                           QStringLiteral("TITULO"), QStringLiteral("R$"), 1.5};
    const QList<LinhaMatricial> l = LinhasCincoColunas(e);
    ASSERT_EQ(l.size(), 6);
    EXPECT_EQ((QList<int>{l[0].linha, l[1].linha, l[2].linha, l[3].linha, l[4].linha, l[5].linha}),
              (QList<int>{1, 2, 3, 5, 6, 7}));
    EXPECT_EQ(l[0].texto.size(), 5 * 24);
    // Empty cells after the last label are not padded: two cells of 24 make 48 characters, against
    // 120 for the full line.
    EXPECT_EQ(l[3].texto.size(), 2 * 24);
    EXPECT_TRUE(l[0].texto.startsWith(QStringLiteral("000000  R$ 1,50")));
    EXPECT_EQ(l[1].texto.left(24), QStringLiteral("AUTOR COM NOME MUI").leftJustified(24)) << "18 characters";
    // A cell longer than 24 is written whole.
    e = {EtiquetaFolha{QStringLiteral("00000001"), {}, {}, {}, QStringLiteral("US$"), 1234567.5}};
    // The text has 8 + 2 + 3 + 1 + 12 = 26 characters, two more than the cell.
    EXPECT_EQ(LinhasCincoColunas(e)[0].texto, QStringLiteral("00000001  US$ 1.234.567,50"));
}

TEST_P(EtiqProdutosTest, ListsTheBranchEntriesFromTheServerDate)
{
    TFrmCEtiqf tela;
    tela.show();
    // The screen takes its start date from the server's clock and not from the local one.
    EXPECT_EQ(tela.EdtInicio->text(),
              nvx::core::principal().fDataHoraServidor->pegaData().toString(QStringLiteral("dd/MM/yy")));
    EXPECT_FALSE(tela.BtnVis->isVisible());
    filtra(tela);
    // Of the six supplier operations, 203, 204 and 205 each fail one condition: operation, branch
    // and date.
    EXPECT_EQ(lista(tela), (QList<int>{201, 202, 206}));
    // lista() left the query on its first row, 201, whose supplier is F00001.
    EXPECT_EQ(tela.Ctr[QStringLiteral("NOME")].asString(), QStringLiteral("EDITORA ALFA"));
    EXPECT_TRUE(ui->messages().empty());
    // No entry is dated after this day, so the list is empty and the screen says so.
    tela.EdtInicio->setText(QStringLiteral("01/01/27"));
    tela.BtnFiltrarClick();
    EXPECT_EQ(ui->lastText(), u8("Não existem notas/pedidos com estes critérios"));
    // February has no day 31, so the text has the right shape but is not a date.
    tela.EdtInicio->setText(QStringLiteral("31/02/26"));
    tela.BtnFiltrarClick();
    EXPECT_EQ(ui->lastText(), u8("Data inválida"));
}

TEST_P(EtiqProdutosTest, MarksLiveInTheListShownAndNothingIsWritten)
{
    {
        TFrmCEtiqf tela;
        tela.show();
        filtra(tela);
        marca(tela, 201);
        marca(tela, 202);
        EXPECT_EQ(tela.Marcadas(), 2);
        marca(tela, 202);
        EXPECT_EQ(tela.Marcadas(), 1);
        // Enter on the grid toggles as the double click does.
        ASSERT_TRUE(tela.Ctr.locate(QStringLiteral("NPED"), 201));
        tela.DBGrid1->setCurrentIndex(tela.DBGrid1->model()->index(tela.Ctr.recNo() - 1, 0));
        // Character 13 is the carriage return that the Enter key sends.
        QChar enter(13);
        tela.DBGrid1KeyPress(enter);
        EXPECT_EQ(tela.Marcadas(), 0);
        // Marked and unmarked: printing does nothing, not even the question.
        tela.BtnImpClick();
        EXPECT_TRUE(ui->messages().empty());
        marca(tela, 201);
        marca(tela, 206);
    }
    // The screen has just been closed with 201 and 206 marked, and no order may have CAIXA filled
    // by that.
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM CTR WHERE CAIXA IS NOT NULL")), 0);
    // A screen opened again counts only its own marks.
    TFrmCEtiqf outra;
    filtra(outra);
    EXPECT_EQ(outra.Marcadas(), 0);
    outra.BtnImpClick();
    EXPECT_TRUE(ui->messages().empty());
}

TEST_P(EtiqProdutosTest, ThermalModelsAsTheirReferenceStreams)
{
    const QStringList antes = pastasDeEtiquetas();
    TFrmCEtiqf tela;
    tela.show();
    // Operations can be marked only once they are listed, so the filter runs first.
    filtra(tela);
    // Two units and one: one full row of three.
    marca(tela, 201);
    const std::pair<int, const char*> modelos[] = {{TFrmCEtiqf::ArgoxPlus, "entrada_argoxp.ppla"},
                                                   {TFrmCEtiqf::ZebraCodBarras, "entrada_zebra_cb.epl2"},
                                                   {TFrmCEtiqf::ZebraPreco, "entrada_zebra_preco.epl2"}};
    for (const auto& [modelo, referencia] : modelos) {
        SCOPED_TRACE(referencia);
        ui->clearMessages();
        imprime(tela, modelo);
        // Stops here unless exactly one message came, because the next line reads the first one.
        ASSERT_EQ(ui->messages().size(), 1u) << ui->texts().join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(ui->messages().front().caption, QStringLiteral("Atenção!"));
        EXPECT_EQ(ui->lastText(), u8("Verifique se a impressora\restá pronta para impressão."));
        comparaReferencia(saida(), QString::fromLatin1(referencia));
    }
    EXPECT_EQ(pastasDeEtiquetas(), antes) << "no label file left";

    // Four units on the Zebra: two labels, the second with one cell; the product
    // without a valid code is left out and named, the price labels take it.
    marca(tela, 202);
    ui->clearMessages();
    imprime(tela, TFrmCEtiqf::ZebraCodBarras);
    // Operation 201 gives three units and 202 adds one of 000001, the only one of its three
    // products with a valid code, which makes four.
    comparaReferencia(saida(), QStringLiteral("entrada_zebra_cb4.epl2"));
    EXPECT_EQ(ui->lastText(), u8("Produtos sem código de barras válido: 000003, 000004"));
    const QList<ProdutoEtiqueta> precos = [&] {
        // The model is chosen before GeraARQ because the list depends on it: barcode labels drop
        // products without a valid code and price labels keep them. Two items of 201 and three of
        // 202 make five.
        tela.ModCB->setCurrentIndex(TFrmCEtiqf::ZebraPreco);
        return tela.GeraARQ();
    }();
    EXPECT_EQ(precos.size(), 5);

    // A printer that cannot be reached: the message names the label; the marks stay.
    nvx::core::principal().vImpEtiq = QStringLiteral("FILE:") + pasta.filePath(QStringLiteral("sem/pasta/e.prn"));
    ui->clearMessages();
    imprime(tela, TFrmCEtiqf::ZebraPreco);
    // The printer question and then the error. The price model names no products without a
    // barcode, so there is no third message.
    ASSERT_EQ(ui->messages().size(), 2u);
    EXPECT_TRUE(ui->lastText().contains(QStringLiteral("sem/pasta/e.prn"))) << ui->lastText().toStdString();
    EXPECT_EQ(tela.Marcadas(), 2);
    EXPECT_EQ(pastasDeEtiquetas(), antes);
}

TEST_P(EtiqProdutosTest, QuantityZeroPrintsNothing)
{
    TFrmCEtiqf tela;
    tela.show();
    filtra(tela);
    // Its one item has a quantity of 0, so the entry can be marked but gives no labels.
    marca(tela, 206);
    for (int modelo : {0, 1, 2, 4}) {
        SCOPED_TRACE(modelo);
        imprime(tela, modelo);
        EXPECT_TRUE(saida().isEmpty());
    }
    // Matricial is checked apart, because its output goes to a print queue, which Filas records,
    // and not to the label file.
    Filas filas;
    imprime(tela, TFrmCEtiqf::Matricial);
    EXPECT_TRUE(filas.trabalhos.isEmpty());
}

TEST_P(EtiqProdutosTest, DotMatrixFiveAcrossAsItsReferenceJob)
{
    Filas filas;
    TFrmEtiqEv tela;
    tela.show();
    tela.DBForn->setText(QStringLiteral("C00009"));
    tela.BtnFiltrarClick();
    // Four units of 000002 and three of 000001 make the seven labels.
    marca(tela, 301);
    // Seven units: five cells on lines 1-3, two on 5-7; US$ and R$ as they are; the
    // line breaks of a title and an author printed as blanks.
    imprime(tela, TFrmCEtiqf::Matricial);
    ASSERT_EQ(filas.trabalhos.size(), 1);
    EXPECT_EQ(filas.trabalhos[0].titulo, QStringLiteral("Etiquetas NVBOOKS"));
    comparaReferencia(filas.trabalhos[0].dados, QStringLiteral("entrada_matricial.prn"));
    EXPECT_TRUE(filas.trabalhos[0].dados.contains("US$ 1.234,50"));
    EXPECT_TRUE(filas.trabalhos[0].dados.contains("R$ 49,90"));

    // Without a printer name the job cannot start. The number of recorded jobs stays at 1 and the
    // mark is kept, so printing can be tried again.
    nvx::core::principal().vImpPed.clear();
    ui->clearMessages();
    imprime(tela, TFrmCEtiqf::Matricial);
    EXPECT_EQ(ui->lastText(), QStringLiteral("Ocorreu um problema ao acessar a impressora. Verifique"));
    EXPECT_EQ(filas.trabalhos.size(), 1);
    EXPECT_EQ(tela.Marcadas(), 1);
}

TEST_P(EtiqProdutosTest, EventScreenListsTheSendsAndReadsTheirCustomerItems)
{
    TFrmEtiqEv tela;
    tela.show();
    EXPECT_EQ(tela.windowTitle(), QStringLiteral("Congresso/Eventos"));
    EXPECT_EQ(tela.LblProcesso->text(), u8("Impressão de Etiquetas"));
    EXPECT_FALSE(tela.EdtInicio->isVisible());
    tela.DBForn->setText(QStringLiteral("C00009"));
    EXPECT_EQ(tela.LblForn->text(), QStringLiteral("CONGRESSO SAUDE"));
    tela.BtnFiltrarClick();
    // 302 belongs to another customer and 303 to branch 002.
    EXPECT_EQ(lista(tela), QList<int>{301});
    // The send's event and invoice, for the screens built on this list.
    EXPECT_EQ(tela.Ctr[QStringLiteral("CLIFORN")].asString(), QStringLiteral("C00009"));
    EXPECT_EQ(tela.Ctr[QStringLiteral("NF")].asInteger(), 7301);
    marca(tela, 301);
    QStringList semCodigo;
    // The argument receives the codes of products without a valid barcode; both products of this
    // send have one, so it stays empty.
    const QList<ProdutoEtiqueta> p = tela.GeraARQ(&semCodigo);
    ASSERT_EQ(p.size(), 2) << "MOVCLI, not the MOVFOR rows of the same number";
    EXPECT_EQ(p[0].nbook, QStringLiteral("000002"));
    EXPECT_EQ(p[0].qtde, 4);
    EXPECT_EQ(p[1].ean, QStringLiteral("9788535902778"));
    EXPECT_TRUE(semCodigo.isEmpty());

    // Five characters: no name, the list still opens.
    tela.DBForn->setText(QStringLiteral("C0009"));
    // The name of C0009 exists in CLIFORN, but a code shorter than six characters is not looked up
    // while typing.
    EXPECT_TRUE(tela.LblForn->text().isEmpty());
    tela.BtnFiltrarClick();
    EXPECT_EQ(lista(tela), QList<int>{302});
    tela.DBForn->setText(QStringLiteral("X99999"));
    tela.BtnFiltrarClick();
    EXPECT_EQ(ui->lastText(), u8("Não existem notas/pedidos para este Congresso/Evento"));
}

TEST_P(EtiqProdutosTest, SheetOfFiveColumnsReadBack)
{
    TFrmCEtiqf tela;
    filtra(tela);
    marca(tela, 201);
    tela.ModCB->setCurrentIndex(TFrmCEtiqf::DeskJet);
    // GeraARQ gives one entry for each item with its quantity, and EtiquetasPorUnidade repeats it
    // for each unit: quantities 2 and 1 become three labels.
    TFrmREtiqf r(EtiquetasPorUnidade(tela.GeraARQ()));
    const QString arquivo = pasta.filePath(QStringLiteral("folha.pdf"));
    ASSERT_TRUE(r.QR.exportPdf(arquivo));
    const QString texto =
        nvx::testing::saidaPrograma(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), arquivo, QStringLiteral("-")});
    const QString info = nvx::testing::saidaPrograma(QStringLiteral("pdfinfo"), {arquivo});
    // 425 by 842 points is about 150 by 297 mm, at 72 points to the inch.
    EXPECT_TRUE(info.contains(QStringLiteral("425 x 842 pts"))) << info.toStdString();
    // Three labels on one line: codes with their barcodes, then the titles, then the prices.
    const QStringList linhas = texto.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // Keeps the test from reading the first line of a text that came out empty.
    ASSERT_GE(linhas.size(), 3) << texto.toStdString();
    EXPECT_EQ(linhas[0].simplified(),
              QStringLiteral("000001 9788535902778 000001 9788535902778 000002 9780306406157"));
    EXPECT_TRUE(texto.contains(QStringLiteral("DOM CASMURRO"))) << texto.toStdString();
    // Runs of blanks are reduced to one, so the three prices can be compared as one text whatever
    // the column spacing.
    EXPECT_TRUE(texto.simplified().contains(QStringLiteral("R$ 49,90 R$ 49,90 US$ 1.234,50"))) << texto.toStdString();
}

TEST_P(EtiqProdutosTest, RegisteredForTheirCommands)
{
    registraTelas();
    // Removes the registered screens when the test ends, whichever way it ends.
    struct Limpa {
        ~Limpa() { nvx::core::limpaTelas(); }
    } limpa;
    for (const auto& [comando, tela, nome] :
         {std::tuple{"MnuEtiqClick", "TFrmCEtiqf", "FrmCEtiqf"}, std::tuple{"MnuEtiqCgrClick", "TFrmEtiqEv", "FrmEtiqEv"}}) {
        QString aberta;
        ui->onModal([&](QDialog& d) {
            aberta = d.objectName();
            // Both screens offer the same five label models.
            EXPECT_EQ(nvx::testing::child<QComboBox>(d, QStringLiteral("ModCB")).count(), 5);
            return 0;
        });
        nvx::core::abreTela({QString::fromLatin1(tela), {}}, QString::fromLatin1(comando));
        EXPECT_EQ(aberta, QString::fromLatin1(nome));
    }
}

} // namespace

// Runs the TEST_P cases of the fixture; the two rule tests above are plain TEST cases and need no
// database parameter.
NVX_INSTANTIATE_DB_TEST(EtiqProdutosTest);
