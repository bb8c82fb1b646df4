// The collection letters and the balance per customer on both engines: the customers
// of every branch with their marks, the person type, the letters read back from their
// PDF one customer to a page, the document rule, the spreadsheet typed by column, and
// the balance of the logged-in branch only.
#include "core/forms/gruporadio.h"
#include "core/forms/listamarcacao.h"
#include "core/sistema/principal.h"
#include "platform/report/tests/reporttesting.h"
#include "platform/sheet/leitorplanilha.h"
#include "platform/testing/scriptedui.h"
#include "receivables/cartacobranca.h"
#include "receivables/tests/financeirotest.h"
#include "receivables/tfrmcartacobranca.h"
#include "receivables/tfrmcsdcli.h"
#include "receivables/tfrmrcarta.h"
#include "receivables/tfrmrsdcli.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using nvx::testing::ScopedUi;
namespace rcv = nvx::receivables;
namespace rt = nvx::report::testing;

namespace {

class CartaCobrancaTest : public nvx::testing::FinanceiroTest {
protected:
    void SetUp() override
    {
        FinanceiroTest::SetUp();
        // The logged-in branch is set explicitly. The letters must nevertheless bring in titles of
        // branch 002, while the balance is limited to the branch it is given.
        nvx::core::principal().vFilial = QStringLiteral("001");
        // Any existing row of branch 001 is replaced, because the letter prints this name as its
        // signature and this city before the date.
        exec(QStringLiteral("DELETE FROM EMPRESA WHERE FILIAL='001'"));
        exec(QStringLiteral("INSERT INTO EMPRESA (FILIAL, NOME, CIDADE) VALUES ('001', 'Livraria Central', 'Campinas')"));
        // The three customers differ where the screen looks: Bia is the only company and has no
        // contact, and Caio is inactive, which leaves him listed but not marked.
        exec(QStringLiteral("INSERT INTO CLIFORN (TIPO, CODIGO, NOME, FJ, ATIVO, CONTATO, ENDERECO, NUM, BAIRRO, CEP, CIDADE, "
                            "ESTADO) VALUES "
                            "('C', '000123', 'Ana Livros', 'F', 'S', 'Rita', 'Rua A', '10', 'Centro', '13010-000', 'Campinas', 'SP'), "
                            "('C', '000200', 'Bia Papel', 'J', 'S', '', 'Rua B', '', '', '01001-000', 'São Paulo', 'SP'), "
                            "('C', '000300', 'Caio Revistas', 'F', 'N', '', '', '', '', '', '', '')"));
        // Ana has a title in each branch; Bia one without document or invoice.
        titulo("000123", "001", "BR", "2025-05-10", 100, "N", "1", "0000012302", 501, 0);
        titulo("000123", "002", "RR", "2025-05-12", 40, "N", "2", "", 502, 123);
        // Due within the period and open, but of a payment form the letters do not collect. Ana's
        // sum must therefore stay at 100 + 40 = 140 and not reach 195.
        titulo("000123", "001", "DN", "2025-05-12", 55, "N", "1", "", 503, 0);
        titulo("000200", "001", "DC", "2025-05-20", 30, "N", "3", "", 777, 0);
        // Already settled, so Bia's sum stays at 30; the next title is open but due on 2 June,
        // past the end of the period.
        titulo("000200", "001", "BR", "2025-05-20", 99, "S", "4", "", 778, 0);
        titulo("000200", "001", "BR", "2025-06-02", 60, "N", "5", "", 779, 0);
        titulo("000300", "001", "BR", "2025-05-15", 20, "N", "1", "X1", 800, 0);
        // A title with NOMINAL filled in is left out, which is why Caio is expected with 20 and
        // not 30.
        titulo("000300", "001", "BR", "2025-05-15", 10, "N", "2", "X2", 801, 0, "000999");
    }
    void titulo(const char* cli, const char* filial, const char* fpg, const char* venc, double valor, const char* baixa,
                const char* compl_, const char* ndocto, int nped, int nf, const char* nominal = "")
    {
        // An empty document or nominal and an invoice of 0 are stored as NULL, so the queries meet
        // columns that are really missing and not blanks or zeros.
        exec(QStringLiteral("INSERT INTO MOVFIN (TIPO, CLIFORN, FILIAL, FPG, DTPGTO, DTLCTO, VLPGTO, BAIXA, COMPL, NDOCTO, "
                            "NPED, NF, NOMINAL) VALUES ('C', ?, ?, ?, ?, '2025-04-01', ?, ?, ?, ?, ?, ?, ?)"),
             {QString::fromLatin1(cli), QString::fromLatin1(filial), QString::fromLatin1(fpg), QString::fromLatin1(venc), valor,
              QString::fromLatin1(baixa), QString::fromLatin1(compl_), *ndocto ? QVariant(QString::fromLatin1(ndocto)) : QVariant(),
              nped, nf ? QVariant(nf) : QVariant(), *nominal ? QVariant(QString::fromLatin1(nominal)) : QVariant()});
    }
    // The person filter is a number: 0 takes everybody, 1 the individuals (FJ 'F') and 2 the
    // companies (FJ 'J').
    static rcv::CriteriosCarta maio(int pessoa = 0)
    {
        return {d("2025-05-01"), d("2025-05-31"), pessoa};
    }
    // Turns a dataset into "code/value" entries in its own order, so a comparison checks sorting
    // as well as content. It rewinds first and leaves the dataset at its end.
    static QStringList linhas(nvx::db::DataSet& q, const char* codigo, const char* valor)
    {
        QStringList l;
        for (q.first(); !q.eof(); q.next())
            l << q[QLatin1String(codigo)].asString().trimmed() + QLatin1Char('/') + q[QLatin1String(valor)].asCurrency().toString();
        return l;
    }
    void periodo(rcv::TFrmcartaCobranca& f)
    {
        f.EdtInicio->setText(QStringLiteral("01/05/2025"));
        f.EdtFim->setText(QStringLiteral("31/05/2025"));
    }
};

// Every branch's open boleto, store-credit and cheque titles of the period, by name.
TEST_P(CartaCobrancaTest, ClientesPorPessoa)
{
    const struct {
        int pessoa;
        QStringList esperado;
    } casos[] = {{0, {"000123/140", "000200/30", "000300/20"}}, {1, {"000123/140", "000300/20"}}, {2, {"000200/30"}}};
    for (const auto& c : casos) {
        // A fresh query for each case keeps the rows and parameters of one filter from carrying
        // over to the next.
        nvx::db::Query q(&conn());
        rcv::AbreClientesCarta(q, maio(c.pessoa));
        EXPECT_EQ(linhas(q, "CODIGO", "VALOR"), c.esperado) << c.pessoa;
    }
}

TEST(DocumentoCarta, Regra)
{
    // The arguments are document, invoice, order and instalment, and the first usable one of the
    // first three is taken. Here invoice 55 and order 9 are ignored because a document exists, and
    // its trailing blank is trimmed before "/1" is added.
    EXPECT_EQ(rcv::DocumentoCarta(QStringLiteral("0000012302 "), 55, 9, QStringLiteral("1")), QStringLiteral("0000012302/1"));
    EXPECT_EQ(rcv::DocumentoCarta(QString(), 123, 9, QStringLiteral("2")), QStringLiteral("123/2"));
    // A document of blanks counts as missing and so does invoice 0, leaving the order number:
    // 777/3.
    EXPECT_EQ(rcv::DocumentoCarta(QStringLiteral("  "), 0, 777, QStringLiteral("3")), QStringLiteral("777/3"));
}

// The screen: marks from ATIVO, the letters of the marked customers (two pages, each
// with its own total), "&Desmarca" leaving nothing to print, and the spreadsheet.
TEST_P(CartaCobrancaTest, TelaCartasEPlanilha)
{
    ScopedUi ui;
    rcv::TFrmcartaCobranca f;
    f.show();
    EXPECT_EQ(f.CartaQuery->BtnMTodos->text(), QStringLiteral("&Desmarca"));
    periodo(f);
    f.Contato->setText(QStringLiteral("Marta"));
    f.Tel->setText(QStringLiteral("1933334444"));
    f.Email->setText(QStringLiteral("cobranca@livraria.com.br"));
    f.BtnFiltrar->click();
    // All three customers are listed, Caio included, although the count of titles to print leaves
    // him out.
    EXPECT_EQ(f.CartaQuery->Lista.recordCount(), 3);
    EXPECT_EQ(f.CartaQuery->qtde(), 3); // Ana's two titles and Bia's one
    // Builds the table that the letters are printed from: one row per title of the marked
    // customers, kept together by customer. Caio's title is missing because he is not marked.
    f.CriaTabela();
    EXPECT_EQ(linhas(f.Carta, "cliforn", "vlpgto"), QStringList({"000123/100", "000123/40", "000200/30"}));

    QTemporaryDir pasta;
    rcv::TFrmRCarta r(f.Carta, f.textos());
    ASSERT_TRUE(r.Prepara());
    const QString pdf = pasta.filePath(QStringLiteral("cartas.pdf"));
    ASSERT_TRUE(r.QR.exportPdf(pdf));
    const QStringList paginas = rt::pdfPages(pdf);
    // Three titles make two pages because the page breaks when the customer changes, not on each
    // row.
    ASSERT_EQ(paginas.size(), 2);
    const QString ana = rt::simplified(paginas[0]), bia = rt::simplified(paginas[1]);
    // Only the city and its comma are checked on the date line, since the date after it is not
    // fixed. The second title shows 123/2, taken from its invoice, as it has no document.
    rt::expectInOrder(ana, {QStringLiteral("Campinas, "), QStringLiteral("Contato: Marta Telefone: 1933334444"),
                            QStringLiteral("Email: cobranca@livraria.com.br"), QStringLiteral("Ana Livros"),
                            QStringLiteral("Rua A, 10"), QStringLiteral("13010-000 Campinas SP"), QStringLiteral("A/C: Rita"),
                            QStringLiteral("Prezado Cliente,"), QStringLiteral("Documento Vencimento Valor do Título"),
                            QStringLiteral("0000012302/1 10/05/2025 100,00"), QStringLiteral("123/2 12/05/2025 40,00"),
                            QStringLiteral("Total em aberto: 140,00"), QStringLiteral("Atenciosamente,"),
                            QStringLiteral("Livraria Central")});
    // Bia's total starts again from zero: 30,00, not the 170,00 that a total carried over from
    // Ana's page would give. Her title has neither document nor invoice, so the order number 777
    // appears.
    rt::expectInOrder(bia, {QStringLiteral("Bia Papel"), QStringLiteral("777/3 20/05/2025 30,00"),
                            QStringLiteral("Total em aberto: 30,00")});
    // The attention line is dropped for a customer without a contact instead of being printed
    // empty.
    EXPECT_FALSE(bia.contains(QStringLiteral("A/C:")));
    EXPECT_FALSE(bia.contains(QStringLiteral("Ana Livros")));

    // The name is given without an extension; the screen adds .xlsx, so the file is read back
    // under the longer name.
    const QString arquivo = pasta.filePath(QStringLiteral("carta"));
    ui.answerFile(arquivo);
    f.BtnXLS->click();
    EXPECT_EQ(ui.lastText(), QStringLiteral("Planilha gerada com sucesso."));
    QList<nvx::sheet::LinhaPlanilha> folha;
    QString erro;
    ASSERT_TRUE(nvx::sheet::LeitorPlanilha::le(arquivo + QStringLiteral(".xlsx"), QString(), folha, &erro)) << erro.toStdString();
    // One heading row and one row for each of the three titles. The indexes used below follow the
    // column order checked here: 11 is NPED, 13 ndocto, 15 dtpgto and 16 vlpgto.
    ASSERT_EQ(folha.size(), 4);
    QStringList cabecalho;
    for (const QVariant& v : folha[0])
        cabecalho << v.toString();
    EXPECT_EQ(cabecalho, QStringList({"cliforn", "nome", "endereco", "num", "complemento", "bairro", "Cidade", "Estado", "CEP",
                                      "contato", "Email", "NPED", "fpg", "ndocto", "compl", "dtpgto", "vlpgto", "Imprime"}));
    const nvx::sheet::LinhaPlanilha& l = folha[1];
    EXPECT_EQ(l[0], QVariant(QStringLiteral("000123")));
    EXPECT_EQ(l[3], QVariant(QStringLiteral("10")));
    EXPECT_EQ(l[6], QVariant(QStringLiteral("Campinas")));
    // The order number must be a numeric cell, while house number, document and instalment stay
    // text. A document stored as a number would lose its leading zeros.
    EXPECT_EQ(l[11].typeId(), QMetaType::Double);
    EXPECT_EQ(l[11].toInt(), 501);
    EXPECT_EQ(l[13], QVariant(QStringLiteral("0000012302"))); // the zeros kept
    EXPECT_EQ(l[14], QVariant(QStringLiteral("1")));
    EXPECT_EQ(l[15].toDate(), d("2025-05-10"));
    EXPECT_DOUBLE_EQ(l[16].toDouble(), 100);

    f.CartaQuery->BtnMTodos->click(); // "&Desmarca"
    EXPECT_EQ(f.CartaQuery->BtnMTodos->text(), QStringLiteral("&Todos"));
    f.BtnVis->click();
    EXPECT_EQ(ui.lastText(), QStringLiteral("Não existem registros marcados"));
    f.BtnXLS->click(); // refused before the file is asked
    EXPECT_EQ(ui.lastText(), QStringLiteral("Não existem registros marcados"));
}

// The balance takes only the logged-in branch: Ana's title of branch 002 stays out.
TEST_P(CartaCobrancaTest, SaldoPorCliente)
{
    nvx::db::Query q(&conn());
    // The result tells whether there is anything to show. Ana comes out with 100 here against 140
    // in the letters, because her title of 40 belongs to branch 002.
    ASSERT_TRUE(rcv::AbreSaldoPorCliente(q, d("2025-05-01"), d("2025-05-31"), QStringLiteral("001")));
    EXPECT_EQ(linhas(q, "cliforn", "valor"), QStringList({"000123/100", "000200/30", "000300/20"}));
    QTemporaryDir pasta;
    // The report prints from the query already opened above; its total is 100 + 30 + 20 = 150,00.
    rcv::TFrmRSdCli r(q, QStringLiteral("Saldo por Cliente"), QStringLiteral("Saldo por Cliente: 01/05/2025 a 31/05/2025"));
    const QString pdf = pasta.filePath(QStringLiteral("saldo.pdf"));
    ASSERT_TRUE(r.QR.exportPdf(pdf));
    rt::expectInOrder(rt::simplified(rt::pdfPages(pdf).join(QString())),
                      {QStringLiteral("Saldo por Cliente: 01/05/2025 a 31/05/2025"), QStringLiteral("Código Nome Valor"),
                       QStringLiteral("000123 Ana Livros 100,00"), QStringLiteral("000300 Caio Revistas 20,00"),
                       QStringLiteral("Total 150,00")});

    ScopedUi ui;
    rcv::TFrmCSdCli f;
    f.show();
    // No title is due in January 2020, so the screen must answer with its message and show no
    // empty report.
    f.EdtInicio->setText(QStringLiteral("01/01/2020"));
    f.EdtFim->setText(QStringLiteral("31/01/2020"));
    f.BtnVis->click();
    EXPECT_EQ(ui.lastText(), QStringLiteral("Não existem valores em aberto neste período"));
}

} // namespace

// Runs the parameterised tests on the engines. The document rule is a plain TEST that needs no
// database and runs without this.
NVX_INSTANTIATE_DB_TEST(CartaCobrancaTest);
