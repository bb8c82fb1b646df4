// The collection spreadsheet on both engines: the selection by sale or due date
// (customers without CPF/CNPJ and instalments in collection left out, a null
// COBRANCA listed), the sheet read back by cell type, "Gravar" marking all or, when
// an instalment changed since the sheet, none, and leaving without recording
// deleting the file.
#include "core/sistema/principal.h"
#include "platform/db/connection.h"
#include "platform/sheet/leitorplanilha.h"
#include "platform/testing/scriptedui.h"
#include "receivables/planilharemessa.h"
#include "receivables/tests/financeirotest.h"
#include "receivables/tfrmplancobr.h"

#include "core/forms/gruporadio.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using nvx::testing::ScopedUi;
namespace rcv = nvx::receivables;

namespace {

// Fixture for the collection spreadsheet. SetUp leaves three instalments that may be listed (1, 2
// and 5) and two that may not: 3 is already in collection and 4 has a customer without CPF/CNPJ.
// The tests follow them from the selection to the sheet and on to the COBRANCA mark; since 3 is
// marked from the start, a count of one marked row means that nothing new was recorded.
class PlanilhaRemessaTest : public nvx::testing::FinanceiroTest {
protected:
    void SetUp() override
    {
        FinanceiroTest::SetUp();
        // Must be set before the parcela() calls, which count their dates from it. Offsets from
        // the server's day keep each instalment equally overdue whenever the tests run.
        hoje = nvx::core::agoraServidor().date();
        // Ana is an individual without a birth date and Bia a company with one and with SPC set,
        // which gives the person filter and the sheet's optional cells both cases.
        exec(QStringLiteral("INSERT INTO CLIFORN (TIPO, CODIGO, NOME, FJ, CGC, DTNASC, SPC) VALUES "
                            "('C', '000123', 'Ana Livros', 'F', '12345678901', NULL, ?), "
                            "('C', '000200', 'Bia Papel', 'J', '11222333000181', '1980-03-04', ?), "
                            "('C', '000300', 'Caio', 'F', '', NULL, ?)"),
             {false, true, false});
        // Due today with a null COBRANCA: listed by due date, but too recent for the sale date
        // type.
        parcela(1, "000123", 501, "1", -10, 0, QVariant(), 1234.5);
        parcela(2, "000123", 501, "2", -10, -3, false, 20);
        parcela(3, "000200", 600, "1", -10, -5, true, 30);  // already in collection
        parcela(4, "000300", 700, "1", -10, -5, QVariant(), 40); // no CPF/CNPJ
        parcela(5, "000200", 601, "1", -9, -4, QVariant(), 50);
    }
    // docto and venc are offsets in days from today, negative for the past. The sale is stamped at
    // one in the morning, so DT_DOCTO holds a time as well as a date; the due date goes into both
    // DTPGTO and DTVENCTO.
    void parcela(int nreg, const char* cli, int nped, const char* compl_, int docto, int venc, const QVariant& cobranca, double valor)
    {
        exec(QStringLiteral("INSERT INTO MOVFIN (NREG, TIPO, CLIFORN, FILIAL, FPG, BAIXA, NPED, COMPL, NDOCTO, DT_DOCTO, DTPGTO, "
                            "DTVENCTO, VLPGTO, COBRANCA) VALUES (?, 'C', ?, '001', 'BR', 'N', ?, ?, '0000012302', ?, ?, ?, ?, ?)"),
             {nreg, QString::fromLatin1(cli), nped, QString::fromLatin1(compl_), hoje.addDays(docto).startOfDay().addSecs(3600),
              hoje.addDays(venc), hoje.addDays(venc), valor, cobranca});
    }
    // Returns the NREGs in cursor order for the last thirty days. In pessoa, 0 takes everyone, 1
    // individuals and 2 companies.
    QStringList selecao(int tpData, int pessoa = 0)
    {
        nvx::db::Query q(&conn());
        rcv::AbrePlanilhaRemessa(q, {hoje.addDays(-30), hoje, tpData, pessoa, hoje});
        QStringList l;
        for (; !q.eof(); q.next())
            l << QString::number(q[QStringLiteral("nreg")].asInteger());
        return l;
    }
    // Asks the form for the same period and due date type as selecao(1), so the sheet must hold
    // rows 2, 1 and 5 in that order.
    void filtra(rcv::TFrmPlanCobr& f)
    {
        f.EdtInicio->setText(hoje.addDays(-30).toString(QStringLiteral("dd/MM/yyyy")));
        f.EdtFim->setText(hoje.toString(QStringLiteral("dd/MM/yyyy")));
        f.TpData->setCurrentIndex(1);
        f.BtnFiltrar->click();
    }
    QDate hoje;
};

TEST_P(PlanilhaRemessaTest, Selecao)
{
    // Ana's two come first, the one due earlier leading; Bia's follows although it fell due before
    // either of them.
    EXPECT_EQ(selecao(1), QStringList({"2", "1", "5"})); // due today included
    EXPECT_EQ(selecao(0), QStringList({"2", "5"}));      // sale date: due over two days ago only
    EXPECT_EQ(selecao(1, 2), QStringList({"5"}));
    EXPECT_EQ(selecao(1, 1), QStringList({"2", "1"}));
}

TEST_P(PlanilhaRemessaTest, PlanilhaEGravar)
{
    ScopedUi ui;
    QTemporaryDir pasta;
    auto f = std::make_unique<rcv::TFrmPlanCobr>();
    f->show();
    EXPECT_FALSE(f->BtnOK->isEnabled());
    filtra(*f);
    EXPECT_EQ(f->Total->text(), QStringLiteral("3"));
    EXPECT_FALSE(f->BtnFiltrar->isEnabled());
    // No file name yet, so nothing is generated. The next attempt names a folder that does not
    // exist, and "Gravar" must stay disabled after both.
    f->BtnOK->click();
    EXPECT_EQ(ui.lastText(), QStringLiteral("Selecione um diretório de destino antes de continuar."));
    f->NomeArq->setText(pasta.filePath(QStringLiteral("naoexiste/cobr.xlsx")));
    f->BtnOK->click();
    EXPECT_EQ(ui.lastText(), QStringLiteral("Selecione um diretório válido."));
    EXPECT_FALSE(f->BtnGravar->isEnabled());
    const QString arquivo = pasta.filePath(QStringLiteral("cobr.xlsx"));
    f->NomeArq->setText(arquivo);
    f->BtnOK->click();
    EXPECT_EQ(ui.lastText(), QStringLiteral("Planilha gerada com sucesso."));

    QList<nvx::sheet::LinhaPlanilha> folha;
    QString erro;
    ASSERT_TRUE(nvx::sheet::LeitorPlanilha::le(arquivo, QString(), folha, &erro)) << erro.toStdString();
    // One heading row and the three instalments.
    ASSERT_EQ(folha.size(), 4);
    ASSERT_EQ(folha[0].size(), 26);
    EXPECT_EQ(folha[0][5], QVariant(QStringLiteral("VLPGTO")));
    EXPECT_EQ(folha[0][25], QVariant(QStringLiteral("SPC")));
    // Row 0 is the heading and row 1 is NREG 2, which the selection puts first.
    const auto& ana = folha[2]; // nreg 1
    EXPECT_EQ(ana[0], QVariant(QStringLiteral("501")));
    EXPECT_EQ(ana[2], QVariant(QStringLiteral("0000012302")));
    EXPECT_EQ(ana[3].typeId(), QMetaType::QDate);
    EXPECT_EQ(ana[3].toDate(), hoje.addDays(-10));
    EXPECT_EQ(ana[4].toDate(), hoje);
    // The amount is text with a decimal comma, while the dates around it are real date cells.
    EXPECT_EQ(ana[5], QVariant(QStringLiteral("1234,50")));
    EXPECT_EQ(ana[8], QVariant(QStringLiteral("12345678901")));
    // The size is tested first because the row read back may be too short to have an index 23.
    EXPECT_TRUE(ana.size() <= 23 || ana[23].toString().isEmpty()); // no birth date: empty cell
    EXPECT_EQ(folha[3][23].toDate(), QDate(1980, 3, 4));
    EXPECT_EQ(folha[3][25], QVariant(QStringLiteral("True")));

    // Paid between the sheet and "Gravar": nothing marked.
    exec(QStringLiteral("UPDATE MOVFIN SET BAIXA='S' WHERE NREG=5"));
    f->BtnGravar->click();
    EXPECT_EQ(ui.lastText(), QStringLiteral("Parcelas mudaram desde a planilha. Gere a planilha novamente."));
    // The one marked row is instalment 3 from SetUp. Rows 1 and 2 had not changed, yet they must
    // stay unmarked along with 5.
    EXPECT_EQ(linha("select count(*) from movfin where cobranca=:p0", {true}), QStringLiteral("1"));
    exec(QStringLiteral("UPDATE MOVFIN SET BAIXA='N' WHERE NREG=5"));
    // With the instalment open again, the same sheet can be recorded without being generated anew.
    f->BtnGravar->click();
    EXPECT_EQ(linha("select nreg from movfin where cobranca=:p0 order by nreg", {true}), QStringLiteral("1\n2\n3\n5"));
    EXPECT_TRUE(QFile::exists(arquivo));
}

TEST_P(PlanilhaRemessaTest, SairSemGravarApagaArquivo)
{
    ScopedUi ui;
    QTemporaryDir pasta;
    rcv::TFrmPlanCobr f;
    f.show();
    filtra(f);
    const QString arquivo = pasta.filePath(QStringLiteral("cobr.xlsx"));
    f.NomeArq->setText(arquivo);
    f.BtnOK->click();
    ASSERT_TRUE(QFile::exists(arquivo));
    // The answer has to be queued before close(), which asks the question while it runs. "No"
    // keeps both the form and the file.
    ui.answer(nvx::ui::No);
    f.close();
    EXPECT_TRUE(f.isVisible());
    EXPECT_TRUE(QFile::exists(arquivo));
    ui.answer(nvx::ui::Yes);
    f.close();
    EXPECT_EQ(ui.lastText(), QStringLiteral("O arquivo gerado não foi gravado.\rSair sem gravar?"));
    EXPECT_FALSE(QFile::exists(arquivo));
    EXPECT_EQ(linha("select count(*) from movfin where cobranca=:p0", {true}), QStringLiteral("1"));
}

// Two workstations recording the same sheet: the second is told and marks nothing.
TEST_P(PlanilhaRemessaTest, DuasEstacoesMarcamUmaVez)
{
    nvx::db::Query q(&conn());
    ASSERT_TRUE(rcv::AbrePlanilhaRemessa(q, {hoje.addDays(-30), hoje, 1, 0, hoje}));
    // Taken before either connection marks anything, so both work from the same picture of the
    // rows.
    const auto parcelas = rcv::ParcelasDaPlanilha(q);
    nvx::db::Connection outra;
    outra.open(tempDb().params());
    EXPECT_EQ(rcv::MarcaCobranca(outra, parcelas), QString());
    // The first connection has already changed COBRANCA, so the list no longer matches the table
    // and the whole request is refused.
    EXPECT_EQ(rcv::MarcaCobranca(conn(), parcelas), QStringLiteral("Parcelas mudaram desde a planilha. Gere a planilha novamente."));
    EXPECT_EQ(linha("select nreg from movfin where cobranca=:p0 order by nreg", {true}), QStringLiteral("1\n2\n3\n5"));
}

} // namespace

NVX_INSTANTIATE_DB_TEST(PlanilhaRemessaTest);
