// The stock-take's difference reports, and the adjustment of a large count failing
// half-way.
#include "core/forms/gruporadio.h"
#include "core/forms/tfrmpreview.h"
#include "platform/db/query.h"
#include "platform/testing/saidaprograma.h"
#include "platform/testing/scriptedui.h"
#include "stock/balanco/ajustebalanco.h"
#include "stock/balanco/relatoriosbalanco.h"
#include "stock/balanco/tests/balancotest.h"
#include "stock/balanco/tfrmdifbal.h"
#include "stock/balanco/tfrmrdifbal.h"
#include "stock/balanco/tfrmrgdifbal.h"
#include "stock/tests/falhagravacao.h"

#include <QDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using nvx::stock::RelatorioBalanco;

namespace {

// Fixture whose products stand for different cases of stock against count, so a missing or extra
// row points at the rule that broke. The tests read a report's rows through linhas and its printed
// text through pdf.
class RelatoriosBalancoTest : public nvx::testing::BalancoBase {
protected:
    void SetUp() override
    {
        BalancoBase::SetUp();
        exec("insert into cliforn (codigo, tipo, nome, shortn) values ('ED1', 'F', 'EDITORA UM', 'UM'), "
             "('ED2', 'F', 'EDITORA DOIS', 'DOIS')");
        // The texts derive from the code, so a printed row can be traced to its product: 000003
        // gives TITULO000003, AUTOR000003 and ISBN 97885000003.
        exec("update livros set author = 'AUTOR' || nbook, title = 'TITULO' || nbook, edition = '3', isbn1 = '97885' || nbook");
        exec("update livros set publisher = 'XX9' where nbook = ?", {cod(4)}); // no registered publisher
        exec("update livros set cst = 'S2' where nbook = ?", {cod(2)});
        conta_(1, false, 1, 3);
        conta_(1, false, 2, 3); // equal sheets
        conta_(2, false, 1, 3);
        conta_(2, false, 2, 4);
        estoque(3, 5);           // stock, not counted
        conta_(4, false, 1, 2);  // counted, no stock row
        conta_(4, true, 1, 2);
        conta_(4, true, 2, 6);
        estoque(6, 0);           // stock 0, counted
        conta_(6, false, 1, 2);
        // Shop 3, deposit 1: the shop equals sheet 1 and stays off that list, while the deposit's
        // 1 has no count on sheet 2 and is listed there as 1 against 0.
        estoque(1, 3, 1);
        estoque(2, 1);
        conta_(5, true, 2, -4);  // a negative count
        estoque(5, 0);
    }
    // The report's rows as "nbook:pos1:pos2", in its order.
    QStringList linhas(RelatorioBalanco r, bool deposito)
    {
        nvx::db::Query q(&conn());
        nvx::stock::AbreRelatorioBalanco(q, f_, deposito, r);
        QStringList l;
        // Comparisons have the columns pos1 and pos2, count lists have disp and locest, so the
        // latter's rows read nbook:disp:locest. A missing value reads as empty, which keeps it
        // (000003:5:) apart from a zero (000006:0:2).
        const bool comparacao = nvx::stock::ehComparacao(r);
        for (q.first(); !q.eof(); q.next())
            l << q[QStringLiteral("nbook")].asString() + QLatin1Char(':')
                     + (comparacao ? q[QStringLiteral("pos1")].asString() + QLatin1Char(':') + q[QStringLiteral("pos2")].asString()
                                   : q[QStringLiteral("disp")].asString() + QLatin1Char(':') + q[QStringLiteral("locest")].asString());
        return l;
    }
    // Prints the report to a file and returns its text as one line. The "-" sends pdftotext's
    // result to standard output, and simplified() turns line breaks and runs of blanks into single
    // spaces, so an expected text may span columns. Needs pdftotext on the machine.
    QString pdf(nvx::core::TFrmModRel& r)
    {
        const QString arquivo = dir_.filePath(QStringLiteral("rel.pdf"));
        EXPECT_TRUE(r.QR.exportPdf(arquivo));
        return nvx::testing::saidaPrograma(QStringLiteral("pdftotext"), {arquivo, QStringLiteral("-")}).simplified();
    }
    QTemporaryDir dir_;
};

// Checks rows, order and values, then that the stock lists pick the same products as the
// adjustment, and last the limit to a section. That limit is written to empresa and would narrow
// the other lists, so it has to come at the end.
TEST_P(RelatoriosBalancoTest, TheComparisonsListWhatDiffersAndTheStockOneWhatTheAdjustmentChanges)
{
    // Sheets: 3 and 3 not listed, 3 and 4 listed; publisher name then title (no name first).
    EXPECT_EQ(linhas(RelatorioBalanco::Folhas, false),
              (QStringList{cod(4) + QStringLiteral(":2:0"), cod(2) + QStringLiteral(":3:4"), cod(6) + QStringLiteral(":2:0")}));
    // Product 5 was counted on sheet 2 alone, so its sheet 1 shows as 0 against -4.
    EXPECT_EQ(linhas(RelatorioBalanco::Folhas, true), (QStringList{cod(4) + QStringLiteral(":2:6"), cod(5) + QStringLiteral(":0:-4")}));
    // Stock and sheet 1 of the shop: not counted with an empty count, counted without
    // a row (and without a registered publisher) with an empty stock, stock 0 counted.
    EXPECT_EQ(linhas(RelatorioBalanco::EstoqueFolha1, false),
              (QStringList{cod(4) + QStringLiteral("::2"), cod(2) + QStringLiteral(":1:3"), cod(3) + QStringLiteral(":5:"),
                           cod(6) + QStringLiteral(":0:2")}));
    // A negative count lowers the stock below 0: listed, as the adjustment does it.
    EXPECT_EQ(linhas(RelatorioBalanco::EstoqueFolha2, true),
              (QStringList{cod(4) + QStringLiteral("::6"), cod(5) + QStringLiteral(":0:-4"), cod(1) + QStringLiteral(":1:0")}));
    // Exactly the adjustment's selection, for each place and sheet.
    for (bool deposito : {false, true})
        for (int folha : {1, 2}) {
            SCOPED_TRACE(QStringLiteral("%1 %2").arg(deposito).arg(folha).toStdString());
            QStringList ajuste, listado;
            for (const auto& l : nvx::stock::SelecionaBalanco(conn(), f_, deposito, folha).linhas)
                ajuste << l.nbook;
            // Just the codes are compared: left(6) turns 000004::2 into 000004. Both lists get
            // sorted because the report orders by publisher and title, which the selection need
            // not do.
            for (const QString& l : linhas(folha == 1 ? RelatorioBalanco::EstoqueFolha1 : RelatorioBalanco::EstoqueFolha2, deposito))
                listado << l.left(6);
            ajuste.sort();
            listado.sort();
            EXPECT_EQ(listado, ajuste);
        }
    // A section stock-take limits every half.
    exec("update empresa set tp_bal = 1, gr_bal = 'S2' where filial = ?", {f_});
    EXPECT_EQ(linhas(RelatorioBalanco::EstoqueFolha1, false), QStringList{cod(2) + QStringLiteral(":1:3")});
    // The products that differ in the deposit are 4 and 5, neither of them in S2, so nothing
    // remains.
    EXPECT_EQ(linhas(RelatorioBalanco::Folhas, true), QStringList{});
    EXPECT_EQ(linhas(RelatorioBalanco::Contagem2, false), QStringList{cod(2) + QStringLiteral(":4:")});
}

TEST_P(RelatoriosBalancoTest, TheReportsPrintTheirTitlesGroupsAndTotals)
{
    exec("update estoque set locest = 'A1' where nbook = ?", {cod(1)});
    // The deposit's sheet 2 lists the negative count too.
    EXPECT_EQ(linhas(RelatorioBalanco::Contagem2, true), (QStringList{cod(4) + QStringLiteral(":6:"), cod(5) + QStringLiteral(":-4:")}));
    EXPECT_EQ(linhas(RelatorioBalanco::Contagem1, false).first(), cod(4) + QStringLiteral(":2:"));

    nvx::db::Query q(&conn());
    nvx::stock::AbreRelatorioBalanco(q, f_, false, RelatorioBalanco::EstoqueFolha1);
    {
        // The flag picks the headings: false prints Est and Ctg for stock against a sheet, true
        // prints Ctg1 and Ctg2 for sheet against sheet. It has to match the report opened in q.
        // The block ends this report before q is opened again.
        nvx::stock::TFrmRDifBal r(q, false);
        r.titulo = nvx::stock::TituloRelatorioBalanco(RelatorioBalanco::EstoqueFolha1, false, QStringLiteral("Tipo: Geral"));
        const QString t = pdf(r);
        for (const char* esperado : {"Estoque x Contagem 1 - LOJA - Tipo: Geral", "Editora:", "EDITORA UM", "#Livro",
                                     "Título / Autor", "TITULO000003 / AUTOR000003", "Est", "Ctg", "Dif", "Totais:",
                                     "Estoque:", "Contagem:", "Diferença:"})
            EXPECT_TRUE(t.contains(QString::fromUtf8(esperado))) << esperado << "\n" << t.toStdString();
        // Stock 1 + 5 + 0, counts 2 + 3 + 2: difference -1.
        EXPECT_TRUE(t.contains(QStringLiteral("Estoque: 6 Contagem: 7 Diferença: -1"))) << t.toStdString();
    }
    nvx::stock::AbreRelatorioBalanco(q, f_, true, RelatorioBalanco::Folhas);
    {
        nvx::stock::TFrmRDifBal r(q, true);
        r.titulo = nvx::stock::TituloRelatorioBalanco(RelatorioBalanco::Folhas, true, QStringLiteral("Tipo: Geral"));
        const QString t = pdf(r);
        for (const char* esperado : {"Contagem 1 x Contagem 2 - DEPOSITO - Tipo: Geral", "Ctg1", "Ctg2", "Contagem 1:",
                                     "Contagem 2:", "EDITORA DOIS"})
            EXPECT_TRUE(t.contains(QString::fromUtf8(esperado))) << esperado << "\n" << t.toStdString();
    }
    nvx::stock::AbreRelatorioBalanco(q, f_, false, RelatorioBalanco::Contagem1);
    nvx::stock::TFrmRGDifBal r(q);
    r.titulo = nvx::stock::TituloRelatorioBalanco(RelatorioBalanco::Contagem1, false, QStringLiteral("Seção: S1 - X"));
    const QString t = pdf(r);
    for (const char* esperado : {"Contagem 1 - LOJA - Seção: S1 - X", "Contado", "Checado", "Total da Editora",
                                 "TITULO000001 - AUTOR000001 3 Ed", "A1", "97885000001", "EDITORA UM", "4 títulos"})
        EXPECT_TRUE(t.contains(QString::fromUtf8(esperado))) << esperado << "\n" << t.toStdString();
    // A count list holds what was counted, differing or not: products 4, 1, 2 and 6 give 2 + 3 + 3
    // + 2 = 10 in 4 titles. Product 3 has stock but no count and is left out.
    EXPECT_TRUE(t.contains(QStringLiteral("Total contado: 10"))) << t.toStdString();
}

// Drives the screen by clicks without showing it. The first click on BtnVis opens a preview, which
// the handler closes; once the tables are empty, the later clicks bring a message instead.
TEST_P(RelatoriosBalancoTest, TheScreenPreviewsUnderItsCaptionOrSaysThereIsNothing)
{
    nvx::testing::ScopedUi ui;
    nvx::stock::TFrmDifBal f;
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Balanço"));
    QString visto;
    ui.onModal([&visto](QDialog& d) {
        // The cast to a reference throws if some other dialog opens, so that one can't pass for
        // the preview.
        visto = dynamic_cast<nvx::core::TFrmPreview&>(d).TituloRelatorio;
        return int(nvx::ui::mrCancel);
    });
    f.TipoRel->botao(1)->click();
    f.BtnVis->click();
    EXPECT_EQ(visto, QStringLiteral("Balanço"));
    exec("delete from ctg");
    exec("delete from estoque");
    f.BtnVis->click();
    // This report has its own message for an empty result, so texts() must hold two different
    // messages, in the order of the clicks.
    f.TipoRel->botao(4)->click();
    f.Local->botao(1)->click();
    f.BtnVis->click();
    EXPECT_EQ(ui.texts(), (QStringList{QStringLiteral("Não existem diferenças a serem analisadas"),
                                       QStringLiteral("Não existe estoque com estes critérios")}));
}

NVX_INSTANTIATE_DB_TEST(RelatoriosBalancoTest);

// 100,000 products counted one more than their stock: the adjustment fails at the
// 50,000th item and the stock, its flags, the headers, their counter and the items
// are as before.
class BalancoGrandeTest : public nvx::testing::BalancoBase {};

TEST_P(BalancoGrandeTest, AFailureHalfWayThroughAHundredThousandProductsKeepsNothing)
{
    // Codes run from 100 to n + 99 = 100099, padded with zeros to six characters: 000100 to
    // 100099.
    constexpr int n = 100000;
    const bool pg = conn().dialect().isPostgres();
    // PostgreSQL has generate_series and lpad; the other dialect gets the same numbers from a
    // recursive query and printf.
    const QString serie = pg ? QStringLiteral(" from generate_series(100, %1) as s(x)").arg(n + 99)
                             : QStringLiteral(" from (with recursive s(x) as (select 100 union all select x + 1 from s "
                                              "where x < %1) select x from s)").arg(n + 99);
    const QString codigo = pg ? QStringLiteral("lpad(x::text, 6, '0')") : QStringLiteral("printf('%06d', x)");
    exec(QStringLiteral("insert into livros (nbook, title, di, tpprod, list, prcusto, moeda, publisher) select %1, 'T', 'D', 'L', 10, 4, 'R$', 'ED1'")
             .arg(codigo) + serie);
    exec(QStringLiteral("insert into estoque (nbook, filial, di, disp, dp, reserva, atualizar) select %1, ?, 'D', 2, 0, 0, 'N'")
             .arg(codigo) + serie,
         {f_});
    exec(QStringLiteral("insert into ctg (nbook, filial, lj, dep, lj2, dep2) select %1, ?, 3, 0, 0, 0").arg(codigo) + serie, {f_});
    exec("insert into ctr (nped, op, es, filial) values (7, 'G', 'E', ?)", {f_});
    // Packs what the adjustment writes into one text: stock sum, number of headers, highest header
    // number, number of items, rows flagged S. One comparison then covers them together.
    const auto retrato = [&] {
        return scalar("select (select sum(disp) from estoque) || '/' || (select count(*) from ctr) || '/' || "
                      "(select max(nped) from ctr) || '/' || (select count(*) from movfil) || '/' || "
                      "(select count(*) from estoque where atualizar = 'S')")
            .toString();
    };
    const QString antes = retrato();
    // 100000 products with a stock of 2 give 200000/1/7/0/0, which also confirms the starting data
    // before the failure is set up.
    EXPECT_EQ(antes, QStringLiteral("%1/1/7/0/0").arg(2 * n));
    // 50000 + 99 gives the code 050099, the 50,000th counting from 000100.
    nvx::testing::FalhaItemMovfil(conn(), QStringLiteral("%1").arg(50000 + 99, 6, 10, QLatin1Char('0')));
    // The error has to reach the caller; unchanged tables alone would look the same as a run with
    // nothing to adjust.
    EXPECT_FALSE(erroDe([&] { nvx::stock::AjusteBal(conn(), false, 1); }).isEmpty());
    EXPECT_EQ(retrato(), antes);
    // The checks above are EXPECT and not ASSERT, so a failed one still lets the test get here and
    // remove the induced failure.
    nvx::testing::RemoveFalhaItemMovfil(conn());
}

NVX_INSTANTIATE_DB_TEST(BalancoGrandeTest);

} // namespace
