// The boleto listing on both engines: the three statuses and date types, the boletos
// not issued whatever the date type, Status "2" in order-date order and its refusal
// by invoice date, and the report read back with a group of three invoices.
#include "core/forms/gruporadio.h"
#include "core/sistema/principal.h"
#include "platform/report/tests/reporttesting.h"
#include "platform/testing/scriptedui.h"
#include "receivables/listagemboletos.h"
#include "receivables/tests/financeirotest.h"
#include "receivables/tfrmlistabol.h"
#include "receivables/tfrmrlistabol.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using nvx::testing::ScopedUi;
namespace rcv = nvx::receivables;
namespace rt = nvx::report::testing;

namespace {

// Fixture for the listing: SetUp writes six charges for two customers, lista() returns the orders
// a set of criteria selects, and the screen test reads the same rows through the form and its PDF.
// Each row differs from its neighbours in one point that a criterion must notice, so changing a
// date, a number or a flag here shifts the expected lists below.
class ListagemBoletosTest : public nvx::testing::FinanceiroTest {
protected:
    void SetUp() override
    {
        FinanceiroTest::SetUp();
        // The same branch as the FILIAL written in the rows below; the screen test types no branch
        // of its own.
        nvx::core::principal().vFilial = QStringLiteral("001");
        exec(QStringLiteral("INSERT INTO CLIFORN (TIPO, CODIGO, NOME) VALUES ('C', '000123', 'Ana Livros'), ('C', '000200', 'Bia Papel')"));
        // Gives orders 501 to 503 the invoices 9001 to 9003, dated inside May. Orders 700 and 701
        // get none, which is what separates Status "1" from Status "2".
        for (int i : {1, 2, 3})
            exec(QStringLiteral("INSERT INTO NFISCAL (NPED, NF, FILIAL, DTEMISSAO) VALUES (?, ?, '001', '2025-05-03')"), {500 + i, 9000 + i});
        boleto(1, "000123", 501, 9001, "000111", "2025-05-05 10:00:00", "2025-05-02", 100, 0, "N");
        boleto(2, "000123", 502, 9002, "000112", "2025-05-06 09:00:00", "2025-05-02", 300, 7, "N");
        boleto(3, "000200", 700, 0, "000113", "2025-05-07 08:00:00", "2025-05-04", 40, 0, "N");
        // Issued after 700 but ordered before it (1 May against 4 May), so Status "2" must give
        // 701, 700. Sorting by issue date or by NREG would turn them round.
        boleto(4, "000200", 701, 0, "000114", "2025-05-31 18:00:00", "2025-05-01", 60, 0, "N");
        // No bank number and no issue date: the one row that semBoleto finds.
        boleto(5, "000123", 503, 9003, "", nullptr, "2025-05-10", 80, 0, "N");
        // Repeats order 501 with BAIXA "E". If the selection let it through, 501 would appear
        // twice in the lists and the totals would grow by 100.
        boleto(6, "000123", 501, 9001, "000115", "2025-05-05 10:00:00", "2025-05-02", 100, 0, "E");
        // Group 7 ties the three invoices together. Only charge 2 carries GRUPO 7, so the grouped
        // line belongs under that charge alone.
        for (int nf : {9001, 9002, 9003})
            exec(QStringLiteral("INSERT INTO AGRFIN (NREG, GRUPO, NF, TIPO) VALUES (?, 7, ?, 'C')"), {nf, nf});
    }
    // Zero nf, empty nrobanco and null docto are stored as NULL. nrobanco is dereferenced to test
    // for empty, so pass "" and not nullptr. The value fills both VLVENCTO and VLPGTO, and DTPGTO
    // is fixed at 10 June, the due date the report prints.
    void boleto(int nreg, const char* cli, int nped, int nf, const char* nrobanco, const char* docto, const char* lcto, double valor,
                int grupo, const char* baixa)
    {
        exec(QStringLiteral("INSERT INTO MOVFIN (NREG, TIPO, CLIFORN, FILIAL, FPG, NPED, NF, NROBANCO, DT_DOCTO, DTLCTO, DTPGTO, "
                            "VLVENCTO, VLPGTO, GRUPO, BAIXA) VALUES (?, 'C', ?, '001', 'BR', ?, ?, ?, ?, ?, '2025-06-10', ?, ?, ?, ?)"),
             {nreg, QString::fromLatin1(cli), nped, nf ? QVariant(nf) : QVariant(), *nrobanco ? QVariant(QString::fromLatin1(nrobanco)) : QVariant(),
              docto ? QVariant(QDateTime::fromString(QString::fromLatin1(docto), QStringLiteral("yyyy-MM-dd HH:mm:ss"))) : QVariant(),
              QString::fromLatin1(lcto), valor, valor, grupo, QString::fromLatin1(baixa)});
    }
    // Keeps the order of the cursor, so comparing with a list checks the sorting as well as the
    // selection.
    QStringList lista(const rcv::CriteriosListaBol& c)
    {
        nvx::db::Query q(&conn());
        rcv::AbreListagemBoletos(q, c);
        QStringList l;
        for (; !q.eof(); q.next())
            l << QString::number(q[QStringLiteral("NPED")].asInteger());
        return l;
    }
};

TEST_P(ListagemBoletosTest, Criterios)
{
    // Status 0 takes both kinds, 1 those with an invoice and 2 those without.
    const struct {
        int status, tpData;
        bool semBoleto;
        QStringList esperado;
    } casos[] = {
        {0, 0, false, {"501", "502", "700", "701"}}, // the last day's boletos issued in the evening too
        {1, 0, false, {"501", "502"}},
        {2, 0, false, {"701", "700"}},               // by order date
        {1, 2, false, {"501", "502"}},
        {1, 1, false, {"501", "502"}},
        {0, 0, true, {"503"}},                        // not issued, whatever the date type
        {1, 2, true, {"503"}},
    };
    for (const auto& c : casos) {
        rcv::CriteriosListaBol crit;
        crit.status = c.status;
        crit.tpData = c.tpData;
        crit.semBoleto = c.semBoleto;
        crit.inicio = d("2025-05-01");
        crit.fim = d("2025-05-31");
        crit.filial = QStringLiteral("001");
        EXPECT_EQ(lista(crit), c.esperado) << c.status << "/" << c.tpData << "/" << c.semBoleto;
    }
}

TEST_P(ListagemBoletosTest, TelaERelatorio)
{
    ScopedUi ui;
    rcv::TFrmListaBol f;
    f.show();
    EXPECT_EQ(f.Status->currentIndex(), 1);
    f.dtInicio->setText(QStringLiteral("01/05/2025"));
    f.dtFim->setText(QStringLiteral("31/05/2025"));
    // Status "2" lists charges without an invoice, so an invoice date has nothing to filter on and
    // the button must answer with the refusal.
    f.Status->setCurrentIndex(2);
    f.TpData->setCurrentIndex(2);
    f.BtnVis->click();
    EXPECT_EQ(ui.lastText(), QStringLiteral("Não é possível gerar Listagem com Status=2 por Data de Emissão NF"));
    // Back to a date type that Status "2" accepts; otherwise the refusal would hide the
    // empty-result message checked next.
    f.TpData->setCurrentIndex(0);
    f.DBCF->setText(QStringLiteral("000999"));
    EXPECT_FALSE(f.Seleciona());
    EXPECT_EQ(ui.lastText(), QStringLiteral("Não foram encontrados registros com estes critérios"));
    f.DBCF->clear();
    f.Status->setCurrentIndex(0);
    // The report below reads the dataset this call leaves open, hence the assert.
    ASSERT_TRUE(f.Seleciona());

    QTemporaryDir pasta;
    rcv::TFrmRListaBol r(f.ListaBol, f.windowTitle(), rcv::TituloListaBoletos(f.criterios()), rcv::NotasAgrupadas(f.ListaBol));
    const QString pdf = pasta.filePath(QStringLiteral("lista.pdf"));
    ASSERT_TRUE(r.QR.exportPdf(pdf));
    const QString texto = rt::simplified(rt::pdfPages(pdf).join(QString()));
    // Totals by hand: Ana 100 + 300 = 400, Bia 40 + 60 = 100, together 500 in four boletos.
    rt::expectInOrder(texto, {QStringLiteral("Listagem de Boletos - 01/05/2025 a 31/05/2025"), QStringLiteral("#Boleto DtCad Emissão Vencto Valor"),
                              QStringLiteral("000123 Ana Livros"), QStringLiteral("000111 02/05/2025 05/05/2025 10/06/2025 100,00"),
                              QStringLiteral("000112 02/05/2025 06/05/2025 10/06/2025 300,00"),
                              QStringLiteral("NFs Agrupadas: 9001, 9002, 9003"), QStringLiteral("Total do Cliente 400,00"),
                              QStringLiteral("000200 Bia Papel"), QStringLiteral("Total do Cliente 100,00"),
                              QStringLiteral("Total do Período: 500,00 Qtde Boletos: 4")});
    EXPECT_EQ(texto.count(QStringLiteral("NFs Agrupadas")), 1);
}

} // namespace

// Parameterised tests run only when their suite is instantiated; without this line the cases above
// would not run.
NVX_INSTANTIATE_DB_TEST(ListagemBoletosTest);
