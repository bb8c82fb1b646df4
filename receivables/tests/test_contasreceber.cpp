// The receivables query on both engines: the criteria (the document number alone,
// one payment form, the title state), the report's titles and groupings read back
// from its PDF with "Parc" blank for "0" and "SPC", and the .xlsx read back with the
// type of each column; the screen's "&Limpar" and the "Dt Baixa" switch.
#include "core/sistema/principal.h"
#include "platform/base/utf8.h"
#include "platform/report/tests/reporttesting.h"
#include "platform/sheet/leitorplanilha.h"
#include "platform/testing/printto.h"
#include "platform/testing/scriptedui.h"
#include "receivables/contasreceber.h"
#include "receivables/tests/financeirotest.h"
#include "receivables/tfrmccrec.h"
#include "receivables/tfrmrcrec.h"

#include "core/forms/gruporadio.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using nvx::u8;
using nvx::testing::ScopedUi;
namespace rcv = nvx::receivables;

namespace {

// The fixture puts a small, fixed set of titles in the database before each test, so every
// expected list, total and sheet row below can be worked out by hand from SetUp. A change to one
// of its rows touches the expectations of the query, the report and the sheet at once.
class ContasReceberTest : public nvx::testing::FinanceiroTest {
protected:
    void SetUp() override
    {
        FinanceiroTest::SetUp();
        // The branch is global state, not a column of the fixture. It must equal the '001' that
        // titulo() writes and maio() asks for.
        nvx::core::principal().vFilial = QStringLiteral("001");
        // Ana and Bia differ in each field a test reads: F against J for the person filter, SPC
        // true against false for "Obs", and a phone and CEP against blanks.
        exec(QStringLiteral("INSERT INTO CLIFORN (TIPO, CODIGO, NOME, FJ, SPC, TELRES, CEP) VALUES "
                            "('C', '000123', 'Ana Livros', 'F', ?, '1133334444', '01001-000'), "
                            "('C', '000200', 'Bia Papel', 'J', ?, '', '')"),
             {true, false});
        // Ana: two titles in May (one "0" instalment), one received; Bia: a "RR" title.
        titulo("000123", "BR", "2025-05-10", 100, "N", "0", "DOC1", 501);
        // The empty document number goes in as NULL, so this title drops out when only titles with
        // a document are wanted.
        titulo("000123", "BR", "2025-05-20", 50, "N", "2", "", 501);
        // The one received title. It stays out of the open lists and totals, so May adds up to 100
        // + 50 + 30 = 180.
        titulo("000123", "BR", "2025-05-15", 70, "S", "1", "DOC2", 502);
        titulo("000200", "RR", "2025-05-12", 30, "N", "1", "", 503);
        // "DN" is missing from the default selection, although it is open and due in May; it comes
        // back when fpg2 names it.
        titulo("000200", "DN", "2025-05-12", 99, "N", "1", "", 504);
    }
    // Inserts one title of branch 001. Launch date, invoice 9000 and bank number 000777 are the
    // same for all rows, so tests can tell titles apart only by the arguments.
    void titulo(const char* cli, const char* fpg, const char* venc, double valor, const char* baixa, const char* compl_,
                const char* ndocto, int nped)
    {
        exec(QStringLiteral("INSERT INTO MOVFIN (TIPO, CLIFORN, FILIAL, FPG, DTPGTO, DTLCTO, VLPGTO, BAIXA, COMPL, NDOCTO, "
                            "NPED, NF, NROBANCO) VALUES ('C', ?, '001', ?, ?, '2025-04-01', ?, ?, ?, ?, ?, 9000, '000777')"),
             {QString::fromLatin1(cli), QString::fromLatin1(fpg), QString::fromLatin1(venc), valor,
              QString::fromLatin1(baixa), QString::fromLatin1(compl_),
              *ndocto ? QVariant(QString::fromLatin1(ndocto)) : QVariant(), nped});
    }
    // The base criteria: all of May 2025 in branch 001, everything else at its default. Callers
    // change a copy, so each case shows only what differs from this.
    rcv::CriteriosCcrec maio()
    {
        rcv::CriteriosCcrec c;
        c.inicio = d("2025-05-01");
        c.fim = d("2025-05-31");
        c.filial = QStringLiteral("001");
        return c;
    }
    // Flattens the result to "customer/value" in the order the query delivers. Row order is
    // therefore part of each comparison, which is how the two groupings are told apart.
    QStringList selecao(const rcv::CriteriosCcrec& c)
    {
        nvx::db::Query q(&conn());
        // The return value is not looked at here: a selection without rows simply ends as an empty
        // list and fails the comparison.
        rcv::AbreContasReceber(q, c);
        QStringList l;
        for (; !q.eof(); q.next())
            l << q[QStringLiteral("CLIFORN")].asString().trimmed() + QLatin1Char('/') + q[QStringLiteral("VLPGTO")].asCurrency().toString();
        return l;
    }
};

TEST_P(ContasReceberTest, Criterios)
{
    // Each case changes the May criteria through a function and gives the rows expected. By due
    // date the order is 10, 12, 20 May, so Bia's 30 falls between Ana's two; by customer Ana's 100
    // and 50 come together.
    struct Caso {
        const char* nome;
        std::function<void(rcv::CriteriosCcrec&)> muda;
        QStringList esperado;
    } casos[] = {
        {"em aberto por vencimento", [](rcv::CriteriosCcrec&) {}, {"000123/100", "000200/30", "000123/50"}},
        {"por cliente", [](rcv::CriteriosCcrec& c) { c.grupo = 1; }, {"000123/100", "000123/50", "000200/30"}},
        {"recebidos", [](rcv::CriteriosCcrec& c) { c.tipo = 1; }, {"000123/70"}},
        {"só o Tipo 2", [](rcv::CriteriosCcrec& c) { c.fpg2 = QStringLiteral("DN"); }, {"000200/99"}},
        {"pessoa jurídica", [](rcv::CriteriosCcrec& c) { c.pessoa = 2; }, {"000200/30"}},
        {"com documento", [](rcv::CriteriosCcrec& c) { c.docImp = 1; c.tipo = 2; }, {"000123/100", "000123/70"}},
        {"documento decide só",
         [](rcv::CriteriosCcrec& c) {
             // DOC2 belongs to Ana, is already received and is due in May 2025. Customer, period
             // and the open state all contradict it, and it must be found all the same.
             c.ndocto = QStringLiteral("DOC2");
             c.cliforn = QStringLiteral("000200");
             c.inicio = c.fim = d("2020-01-01");
         },
         {"000123/70"}},
    };
    for (const Caso& c : casos) {
        // Fresh criteria for each case, so a change made by one cannot leak into the next.
        auto crit = maio();
        c.muda(crit);
        EXPECT_EQ(selecao(crit), c.esperado) << c.nome;
    }
}

TEST_P(ContasReceberTest, TitulosDoRelatorio)
{
    // One criteria object is changed step by step, so each expectation also depends on the values
    // left by the steps before. The titles come from the criteria alone; no query is opened.
    auto c = maio();
    EXPECT_EQ(rcv::TituloContasReceber(c), QStringLiteral("Contas a Receber: Vencimento em 01/05/2025 a 31/05/2025"));
    c.tpData = 1;
    c.pessoa = 1;
    c.vendedor = QStringLiteral("V7");
    EXPECT_EQ(rcv::TituloContasReceber(c),
              u8("Contas a Receber: Emissão em 01/05/2025 a 31/05/2025 - Pessoa Física - Vendedor: V7"));
    c.tpData = 2;
    c.pessoa = 2;
    // Without this the seller would still be appended to the next title.
    c.vendedor.clear();
    EXPECT_EQ(rcv::TituloContasReceber(c), u8("Contas a Receber: Baixados em 01/05/2025 a 31/05/2025 - Pessoa Jurídica"));
    // The period and the person kind are still set, yet the title names the document alone,
    // matching a query in which the document number decides by itself.
    c.ndocto = QStringLiteral("DOC1");
    EXPECT_EQ(rcv::TituloContasReceber(c), QStringLiteral("Contas a Receber: Documento DOC1"));
    // The subtitle shows the customer's name and the label of the bank settings, not the codes, so
    // the caller has to fill both forms.
    c.cliforn = QStringLiteral("000123");
    c.nomeCliente = QStringLiteral("Ana Livros");
    c.setbol = QStringLiteral("0010001");
    c.rotuloSetBol = QStringLiteral("BB  Conta: 123");
    EXPECT_EQ(rcv::SubtituloContasReceber(c), QStringLiteral("Cliente: Ana Livros Boleto: BB  Conta: 123"));
}

// Each grouping as PDF: the group totals, the running total, the period's total,
// "Parc" blank for "0" and "SPC" in "Obs".
TEST_P(ContasReceberTest, RelatorioPorClienteEPorDia)
{
    namespace rt = nvx::report::testing;
    QTemporaryDir pasta;
    for (const bool porCliente : {true, false}) {
        SCOPED_TRACE(porCliente ? "cliente" : "dia");
        auto c = maio();
        c.grupo = porCliente ? 1 : 0;
        // The report reads from this query, so it is opened first and declared before the report,
        // which makes it outlive it.
        nvx::db::Query q(&conn());
        ASSERT_TRUE(rcv::AbreContasReceber(q, c));
        rcv::TFrmRCrec r(q, porCliente, QStringLiteral("Contas a Receber"), rcv::TituloContasReceber(c), QString());
        const QString pdf = pasta.filePath(porCliente ? QStringLiteral("c.pdf") : QStringLiteral("d.pdf"));
        ASSERT_TRUE(r.QR.exportPdf(pdf));
        // The pages are joined before the search, so the expected order holds across page breaks
        // too.
        const QString texto = rt::simplified(rt::pdfPages(pdf).join(QString()));
        rt::expectInOrder(texto, {QStringLiteral("Contas a Receber: Vencimento em 01/05/2025 a 31/05/2025"),
                                  QStringLiteral("Vencto"), QStringLiteral("Parc"), QStringLiteral("Obs")});
        // The running total carries over from group to group: 150,00 after Ana, then 150 + 30 =
        // 180,00 after Bia. Ana's first line goes from "BR" to "DOC1" with no instalment between,
        // and the line break after "30,00" proves that Bia has neither phone nor "SPC".
        if (porCliente)
            rt::expectInOrder(texto, {QStringLiteral("10/05/2025"), QStringLiteral("000123 Ana Livros BR DOC1 9000 100,00 1133334444 SPC"),
                                      QStringLiteral("20/05/2025"), QStringLiteral("000123 Ana Livros BR 2 9000 50,00"),
                                      QStringLiteral("Total do cliente: 150,00 Acumulado: 150,00"),
                                      QStringLiteral("12/05/2025"), QStringLiteral("000200 Bia Papel RR 1 9000 30,00\n"),
                                      QStringLiteral("Total do cliente: 30,00 Acumulado: 180,00"),
                                      QStringLiteral("Total do período 180,00")});
        else
            rt::expectInOrder(texto, {QStringLiteral("Total do dia: 100,00 Acumulado: 100,00"),
                                      QStringLiteral("Total do dia: 30,00 Acumulado: 130,00"),
                                      QStringLiteral("Total do dia: 50,00 Acumulado: 180,00"),
                                      QStringLiteral("Total do período 180,00")});
    }
}

// The screen: "Dt Baixa" shows the received titles, "&Limpar" restores its choices, a
// selection without rows says so, and "&Planilha" writes the .xlsx read back by type.
TEST_P(ContasReceberTest, TelaEPlanilha)
{
    // Both payment forms are active, but only "BR" has CTAREC set, so "DN" must not be offered by
    // the screen.
    exec(QStringLiteral("INSERT INTO FPG (CODIGO, NOME, CTAREC, ATIVO) VALUES ('BR', 'Boleto', ?, ?), ('DN', 'Dinheiro', ?, ?)"),
         {true, true, false, true});
    ScopedUi ui;
    rcv::TFrmCcrec f;
    f.show();
    EXPECT_EQ(f.DbFPG->count(), 2); // the empty choice and "BR"
    // The bank settings stay locked until a payment form that uses them is chosen; the lines below
    // choose "BR" and expect them to open.
    EXPECT_FALSE(f.DBSetBol->isEnabled());
    f.DbFPG->setCurrentText(QStringLiteral("BR"));
    EXPECT_EQ(f.LblFpg->text(), QStringLiteral("Boleto"));
    EXPECT_TRUE(f.DBSetBol->isEnabled());
    // A real click on the third option, so that its handler runs and moves the state choice to the
    // received titles.
    f.TpData->botao(2)->click();
    EXPECT_EQ(f.Tipo->currentIndex(), 1);
    // Grouping and customer are moved off their defaults first; otherwise the checks after the
    // clear would pass without it doing anything.
    f.Grupo->setCurrentIndex(1);
    f.DBCF->setText(QStringLiteral("000123"));
    f.BtnLimpar->click();
    EXPECT_EQ(f.Tipo->currentIndex(), 0);
    EXPECT_EQ(f.Grupo->currentIndex(), 0);
    EXPECT_EQ(f.LblCF->text(), QStringLiteral("Todos os clientes"));
    EXPECT_EQ(f.LblFpg->text(), QStringLiteral("Todos os tipos de recebimento"));
    EXPECT_EQ(f.TpData->currentIndex(), 2); // the date kind stays
    f.BtnXLS->click();
    EXPECT_EQ(ui.lastText(), u8("Não existem registros que atendem a estes critérios"));

    // Back to the due date, with May typed in and grouping by customer. The state was reset to
    // open titles, so the three rows are Ana's 100 and 50 and Bia's 30.
    f.TpData->setCurrentIndex(0);
    f.EdtInicio->setText(QStringLiteral("01/05/2025"));
    f.EdtFim->setText(QStringLiteral("31/05/2025"));
    f.Grupo->setCurrentIndex(1);
    QTemporaryDir pasta;
    const QString arquivo = pasta.filePath(QStringLiteral("receber"));
    // The answer is queued before the click, because the file question comes up while the click is
    // being handled. The name has no extension; the file is read back with ".xlsx" added.
    ui.answerFile(arquivo);
    f.BtnXLS->click();
    EXPECT_EQ(ui.lastText(), QStringLiteral("Planilha gerada com sucesso."));
    QList<nvx::sheet::LinhaPlanilha> linhas;
    QString erro;
    ASSERT_TRUE(nvx::sheet::LeitorPlanilha::le(arquivo + QStringLiteral(".xlsx"), QString(), linhas, &erro)) << erro.toStdString();
    // The header and the three open titles.
    ASSERT_EQ(linhas.size(), 4);
    QStringList cabecalho;
    for (const QVariant& v : linhas[0])
        cabecalho << v.toString();
    EXPECT_EQ(cabecalho, QStringList({"CODIGO", "NOME", "ENDERECO", "NUMERO", "COMPLEMENTO", "BAIRRO", "CIDADE", "ESTADO",
                                      "CEP", "EMAIL", "TEL1", "TEL2", "TEL3", "CELULAR", "NFISCAL", "PEDIDO", "PARC",
                                      "BOLETO", "DTVENCTO", "VLVENCTO"}));
    // The first data row is Ana's title of 10 May, the one with instalment "0".
    const nvx::sheet::LinhaPlanilha& l = linhas[1];
    EXPECT_EQ(l[0], QVariant(QStringLiteral("000123"))); // leading zeros kept as text
    EXPECT_EQ(l[8], QVariant(QStringLiteral("01001-000")));
    EXPECT_EQ(l[14], QVariant(QStringLiteral("9000")));
    // The order number is numeric, while the invoice number in the column before it is text.
    EXPECT_EQ(l[15].typeId(), QMetaType::Double);
    EXPECT_EQ(l[15].toInt(), 501);
    EXPECT_EQ(l[16], QVariant(QStringLiteral("0"))); // "0" stays in the sheet
    EXPECT_EQ(l[17], QVariant(QStringLiteral("000777")));
    EXPECT_EQ(l[18].typeId(), QMetaType::QDate);
    EXPECT_EQ(l[18].toDate(), d("2025-05-10"));
    EXPECT_EQ(l[19].typeId(), QMetaType::Double);
    EXPECT_DOUBLE_EQ(l[19].toDouble(), 100);
    EXPECT_EQ(linhas[3][0], QVariant(QStringLiteral("000200")));
    // A failed write leaves no file behind.
    const QString bloqueado = pasta.filePath(QStringLiteral("naoexiste/receber.xlsx"));
    // The folder "naoexiste" is never created, so the file cannot be opened for writing.
    ui.answerFile(bloqueado);
    f.BtnXLS->click();
    EXPECT_EQ(ui.lastText(), QStringLiteral("Não foi possível gravar o arquivo."));
    EXPECT_FALSE(QFile::exists(bloqueado));
}

} // namespace

// Parameterised tests run only once the suite is instantiated; this line supplies the database
// engines.
NVX_INSTANTIATE_DB_TEST(ContasReceberTest);
