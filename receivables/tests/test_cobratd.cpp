/*
 * Checks the listing of instalments by collection agent, from the query to the printed report and
 * the spreadsheet. The fixture inserts agents, customers and instalments dated relative to today,
 * then one test loads the listing directly under varied criteria and compares names and values.
 * The other drives the screen: it filters, reads the total and headings, and passes the filtered
 * list to the report and to the spreadsheet, both read back from disk. The list is filled only by
 * filtering, so criteria changed later alter the headings but not the rows.
 */
#include "core/forms/gruporadio.h"
#include "core/testing/sistematest.h"
#include "platform/db/memdataset.h"
#include "platform/report/tests/reporttesting.h"
#include "platform/sheet/leitorplanilha.h"
#include "platform/testing/printto.h"
#include "platform/testing/screendriver.h"
#include "platform/testing/scriptedui.h"
#include "receivables/bonuscobranca.h"
#include "receivables/criterioscobranca.h"
#include "receivables/tfrmcobratd.h"
#include "receivables/tfrmrcobratd.h"

#include <QComboBox>
#include <QDate>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using nvx::receivables::CriteriosCobranca;
using nvx::receivables::TFrmCobrAtd;
namespace drv = nvx::testing;

namespace {

// ANA (F, SP, agent A1, reported to SPC) with one instalment open and one received;
// BETO (J, RJ, agent A2, "Cobrar") with one open; CAIO without agent; a cancelled
// instalment and one of another payment form.
class CobrAtdTest : public nvx::testing::SistemaTest {
protected:
    void SetUp() override
    {
        SistemaTest::SetUp();
        exec(QStringLiteral("INSERT INTO ATENDENTE (CODIGO, NOME, BONUS, ATIVO) VALUES ('A1', 'ALICE', 2, ?), ('A2', 'BRUNO', 3, ?)"),
             {true, true});
        // Each customer tests one rule. ANA has the SPC flag, BETO has collection type 2, which
        // shows as "Cobrar", and CAIO has a NULL agent, so his open instalment of 70 must never be
        // listed.
        exec(QStringLiteral("INSERT INTO CLIFORN (TIPO, CODIGO, NOME, FJ, ESTADO, CIDADE, AT_COBRANCA, SPC, TP_COBRANCA,"
                            " ENDERECO, NUM, BAIRRO, CEP, TELRES) VALUES"
                            " ('C', 'C1', 'ANA', 'F', 'SP', 'SANTOS', 'A1', ?, 1, 'RUA A', '10', 'CENTRO', '11000-000', '1333'),"
                            " ('C', 'C2', 'BETO', 'J', 'RJ', 'NITEROI', 'A2', ?, 2, 'RUA B', '20', 'ICARAI', '24000-000', '2111'),"
                            " ('C', 'C3', 'CAIO', 'F', 'SP', 'SANTOS', NULL, ?, 0, '', '', '', '', '')"),
             {true, false, false});
        // Of these six, three belong in the unfiltered listing: 100, 40 and 60. The 70 has no
        // agent, the 80 is cancelled ('E') and the 90 has payment form CH, which appears only when
        // that form is asked for.
        parcela("C1", 100, "N", QVariant());
        parcela("C1", 40, "S", QDate::currentDate().addDays(-5));
        parcela("C2", 60, "N", QVariant());
        parcela("C3", 70, "N", QVariant());
        parcela("C2", 80, "E", QVariant());
        parcela("C1", 90, "N", QVariant(), "CH");
    }
    void parcela(const char* cliente, double valor, const char* baixa, const QVariant& dtbaixa, const char* fpg = "BR")
    {
        // Due 20 days ago and entered 40 days ago, counted from today, so the periods used by the
        // tests keep their meaning on whatever day they run. The gap between the two dates is what
        // separates a search by due date from one by sale date.
        exec(QStringLiteral("INSERT INTO MOVFIN (TIPO, CLIFORN, FILIAL, FPG, BAIXA, DC, VLPGTO, DTPGTO, DTLCTO, DTBAIXA,"
                            " COMPL, NF) VALUES ('C', ?, '001', ?, ?, 'C', ?, ?, ?, ?, '0', 77)"),
             {QString::fromLatin1(cliente), QString::fromLatin1(fpg), QString::fromLatin1(baixa), valor,
              QDate::currentDate().addDays(-20), QDate::currentDate().addDays(-40), dtbaixa});
    }
    // A member and not a local, so scripted answers are in place from before SetUp until after the
    // forms created in the test body are gone.
    nvx::testing::ScopedUi ui_;
};

// The criteria narrow the instalments of the customers with an agent: never the
// cancelled, another payment form, nor a customer without agent.
TEST_P(CobrAtdTest, CriteriaSelectTheLinkedCustomersInstalments)
{
    struct Caso {
        const char* nome;
        std::function<void(CriteriosCobranca&)> ajusta;
        QStringList valores;
    };
    // Each case changes one thing in the common criteria. The value filter is an exact match: 60
    // finds BETO alone, whereas a minimum would add ANA's 100 and a maximum her 40.
    const std::vector<Caso> casos = {
        {"todos", [](CriteriosCobranca&) {}, {"ANA 100", "ANA 40", "BETO 60"}},
        {"pessoa jurídica", [](CriteriosCobranca& c) { c.fj = QStringLiteral("J"); }, {"BETO 60"}},
        {"estado", [](CriteriosCobranca& c) { c.uf = QStringLiteral("SP"); }, {"ANA 100", "ANA 40"}},
        {"atendente", [](CriteriosCobranca& c) { c.atendente = QStringLiteral("A2"); }, {"BETO 60"}},
        {"previstos", [](CriteriosCobranca& c) { c.titulos = CriteriosCobranca::Titulos::Previstos; }, {"ANA 100", "BETO 60"}},
        {"recebidos", [](CriteriosCobranca& c) { c.titulos = CriteriosCobranca::Titulos::Recebidos; }, {"ANA 40"}},
        {"valor", [](CriteriosCobranca& c) { c.valor = 60; }, {"BETO 60"}},
        {"forma", [](CriteriosCobranca& c) { c.fpg = QStringLiteral("CH"); }, {"ANA 90"}},
        {"venda fora do período", [](CriteriosCobranca& c) {
             c.data = CriteriosCobranca::Data::Venda;
             // The sales were 40 days ago, before this start of 30 days ago, so nothing is found.
             // By due date, 20 days ago, the same period would include the instalments, so the
             // empty result shows that the date choice is applied.
             c.inicio = QDate::currentDate().addDays(-30);
         }, {}},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        CriteriosCobranca c;
        c.filial = QStringLiteral("001");
        // Ninety days back to today covers the due dates. The adjustment of the case runs after
        // these defaults, so it can replace them.
        c.inicio = QDate::currentDate().addDays(-90);
        c.fim = QDate::currentDate();
        caso.ajusta(c);
        nvx::db::MemDataSet lista;
        nvx::receivables::CarregaCobrancaAtendente(lista, c);
        QStringList linhas;
        for (lista.first(); !lista.eof(); lista.next())
            linhas << lista[QStringLiteral("nome")].asString() + QLatin1Char(' ')
                          + QString::number(lista[QStringLiteral("vlpgto")].asFloat());
        EXPECT_EQ(linhas, caso.valores);
    }
}

// The screen: a selection summing to nothing refused although it has rows; the report
// grouped by customer with its status and address, the agent naming the subtitle over
// the customer; the spreadsheet's status column "OBS".
TEST_P(CobrAtdTest, ScreenReportAndSpreadsheet)
{
    TFrmCobrAtd f;
    f.show();
    // BETO's instalments now add up to 0 while his rows remain. A screen that only counted rows
    // would accept agent A2 here.
    exec(QStringLiteral("UPDATE MOVFIN SET VLPGTO=0 WHERE CLIFORN='C2'"));
    f.DBAtendente->setCurrentText(QStringLiteral("A2"));
    drv::click(f, QStringLiteral("BtnFiltrar"));
    EXPECT_EQ(ui_.lastText(), QStringLiteral("Não existem registros que atendem a estes critérios"));
    EXPECT_FALSE(f.Lista.active());

    drv::click(f, QStringLiteral("BtnLimpar"));
    drv::click(f, QStringLiteral("BtnFiltrar"));
    // With the agent filter cleared, BETO's zero instalment is listed beside ANA's two: three
    // rows, but a total of 100 + 40 + 0 = 140,00.
    EXPECT_EQ(f.Lista.recordCount(), 3);
    EXPECT_EQ(drv::text(f, QStringLiteral("Total")), QStringLiteral("Total: 140,00"));
    f.DBCF->setText(QStringLiteral("C1"));
    EXPECT_EQ(f.Subtitulo(), QStringLiteral("Cliente: ") + f.LblCF->text());
    // The customer is still filled in, so this shows that the agent takes precedence in the
    // subtitle. The combo holds the code A1, and the subtitle prints the name that belongs to it.
    f.DBAtendente->setCurrentText(QStringLiteral("A1"));
    EXPECT_EQ(f.Subtitulo(), QStringLiteral("Atendente: ALICE"));
    f.Pessoa->setCurrentIndex(0);
    // Only the start and the end are compared, because the period between them may depend on the
    // current date.
    EXPECT_TRUE(f.Cabecalho().startsWith(QStringLiteral("Vencimento em ")));
    EXPECT_TRUE(f.Cabecalho().endsWith(QStringLiteral(" - Pessoa Física")));

    namespace rt = nvx::report::testing;
    QTemporaryDir dir;
    // The list has not been filtered again since agent and person type were changed. That is why
    // BETO, a company of agent A2, is still expected in a report headed by ALICE.
    nvx::receivables::TFrmRCobrAtd r(f.Lista, f.windowTitle(), f.Cabecalho(), f.Subtitulo());
    const QString pdf = dir.filePath(QStringLiteral("r.pdf"));
    ASSERT_TRUE(r.QR.exportPdf(pdf));
    const QString texto = rt::simplified(rt::pdfPages(pdf).join(QString()));
    rt::expectInOrder(texto, {QStringLiteral("Atendente: ALICE"), QStringLiteral("ANA"), QStringLiteral("Tel:1333"),
                              QStringLiteral("Total do cliente:"), QStringLiteral("140,00"), QStringLiteral("SPC"),
                              QStringLiteral("RUA A 10 CENTRO SANTOS - SP CEP: 11000-000"), QStringLiteral("BETO"),
                              QStringLiteral("Cobrar"), QStringLiteral("Totais do período"), QStringLiteral("140,00")});

    const QString arquivo = dir.filePath(QStringLiteral("atd"));
    ui_.answerFile(arquivo);
    drv::click(f, QStringLiteral("BtnVis"));
    EXPECT_EQ(ui_.lastText(), QStringLiteral("Planilha gerada com sucesso."));
    QList<nvx::sheet::LinhaPlanilha> linhas;
    QString erro;
    ASSERT_TRUE(nvx::sheet::LeitorPlanilha::le(arquivo + QStringLiteral(".xlsx"), QString(), linhas, &erro))
        << erro.toStdString();
    // Guards the fixed indexes below, which reach row 6. Column headings are in row 3, ANA's first
    // instalment in row 4 and BETO's in row 6, so each status is checked beside its own customer.
    ASSERT_GE(linhas.size(), 7);
    EXPECT_EQ(linhas[3].value(26).toString(), QStringLiteral("OBS"));
    EXPECT_EQ(linhas[4].value(26).toString(), QStringLiteral("SPC"));
    EXPECT_EQ(linhas[6].value(26).toString(), QStringLiteral("Cobrar"));
    // The cell must arrive as a number; a value written as text would look the same but could not
    // be summed.
    EXPECT_EQ(linhas[6].value(23).typeId(), QMetaType::Double);
}

} // namespace

// Both tests are parameterised by engine and run only through this instantiation.
NVX_INSTANTIATE_DB_TEST(CobrAtdTest);
