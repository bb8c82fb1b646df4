// The stock movement screen: its checks, the guard on an unfiltered run, both
// reports read back from their PDF, both workbooks read back by another reader, and
// its registration. Both engines.
#include "core/forms/telas.h"
#include "core/sistema/principal.h"
#include "core/testing/sistematest.h"
#include "platform/db/memdataset.h"
#include "platform/testing/planilhateste.h"
#include "platform/testing/saidaprograma.h"
#include "platform/testing/scriptedui.h"
#include "stock/movimento/planilhamovimento.h"
#include "stock/movimento/tela/registromovimento.h"
#include "stock/movimento/tela/tfrmcmovest.h"
#include "stock/movimento/tela/tfrmrmovest.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace nvx;

namespace {

// Fixture with one branch, 001, and two books of the same publisher. Book 000001 receives 10 in
// February and loses 7 in March; book 000002 receives 1 in March. Run over March, the screen
// should therefore carry 10 as the earlier balance of the first book and end with 3 and 1.
class TelaMovimentoTest : public nvx::testing::SistemaTest {
protected:
    void SetUp() override
    {
        SistemaTest::SetUp();
        core::principal().vFilial = QStringLiteral("001");
        exec("insert into livros (nbook, title, author, publisher, isbn1, prcusto) values"
             " ('000001', 'ZOOLOGIA', 'ALVES', 'ED0001', '0788500000001', 12.349),"
             " ('000002', 'BOTANICA', 'XAVIER', 'ED0001', '9788500000002', 20)");
        mov("movfor", "6", "E", "000001", 10, QDate(2026, 2, 1));
        mov("movcli", "2", "S", "000001", 7, QDate(2026, 3, 5));
        mov("movfor", "6", "E", "000002", 1, QDate(2026, 3, 6));
    }
    void TearDown() override
    {
        core::limpaTelas();
        SistemaTest::TearDown();
    }
    // Number of the last movement written. Google Test builds a new fixture for each test, so
    // numbering starts again at 1.
    int n_ = 0;
    // Writes a movement as a header in ctr and one line in `tabela`, joined by the same nped. The
    // table name is pasted into the SQL because a name cannot be bound as a parameter, so pass
    // literals only; the values are bound.
    void mov(const char* tabela, const char* op, const char* es, const char* nbook, int q, const QDate& data)
    {
        ++n_;
        exec("insert into ctr (nped, op, es, filial, dtped) values (?, ?, ?, '001', ?)",
             {n_, QString::fromLatin1(op), QString::fromLatin1(es), QDateTime(data, QTime(10, 0))});
        exec(QStringLiteral("insert into %1 (nped, nbook, qtde) values (?, ?, ?)").arg(QLatin1String(tabela)),
             {n_, QString::fromLatin1(nbook), q});
    }
    // Fills in March 2026 and the publisher of both books. The February receipt stays outside the
    // period on purpose, so it can only show up as an earlier balance.
    void periodo(stock::TFrmCMovEst& f)
    {
        f.dtInicio->setText(QStringLiteral("01/03/2026"));
        f.dtFim->setText(QStringLiteral("31/03/2026"));
        f.EdtEdit->setText(QStringLiteral("ED0001"));
    }
    // Returns the printed text of a report. The "-" sends the output of pdftotext to standard
    // output, and simplified() turns each run of blanks and line breaks into one space, so a
    // search does not depend on column spacing. Each call writes over the same file.
    QString pdf(core::TFrmModRel& r)
    {
        const QString arquivo = dir_.filePath(QStringLiteral("movest.pdf"));
        EXPECT_TRUE(r.QR.exportPdf(arquivo));
        return nvx::testing::saidaPrograma(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), arquivo, QStringLiteral("-")})
            .simplified();
    }
    QTemporaryDir dir_;
};

// One long scenario whose order matters: the reports read the rows left in f.Linhas by the click
// before them, and the bulk insert comes last because it would change what an unfiltered run does.
TEST_P(TelaMovimentoTest, TheScreenRunsTheQueryIntoReportsAndWorkbooks)
{
    // Must exist before the first click: it answers the dialogs and keeps the message texts, which
    // are compared as one list at the end.
    nvx::testing::ScopedUi roteiro;
    stock::registraMovimento();
    ASSERT_TRUE(core::telaRegistrada(QStringLiteral("TFrmCMovEst")));
    stock::TFrmCMovEst f;
    f.show();
    EXPECT_EQ(f.EdtFilial->text(), QStringLiteral("001"));
    EXPECT_FALSE(f.Promocao->isVisible());
    exec("insert into cliforn (codigo, tipo, nome) values ('002', 'X', 'FILIAL CENTRO')");
    f.EdtFilial->setText(QStringLiteral("002"));
    // Qt emits textEdited only for typing, not for setText, so the signal is sent by hand to make
    // the screen look up the branch name.
    Q_EMIT f.EdtFilial->textEdited(f.EdtFilial->text()); // as typed
    EXPECT_EQ(f.LblFilial->text(), QStringLiteral("FILIAL CENTRO"));
    f.EdtFilial->setText(QStringLiteral("001"));
    periodo(f);
    // Neither day 32 nor month 13 exists. The click must end in the "Data inválida" message, and
    // the dates are then filled in again for the real run.
    f.dtFim->setText(QStringLiteral("32/13/26"));
    f.BtnVis->click();
    periodo(f);
    QString aberto;
    // Notes which dialog opened and closes it as cancelled, so the click returns instead of
    // waiting for a user.
    roteiro.onModal([&](QDialog& d) {
        aberto = d.objectName();
        return int(ui::mrCancel);
    });
    f.BtnVis->click();
    EXPECT_EQ(aberto, QStringLiteral("FrmPreview"));
    // Fatal on failure, since the reports and the cells read below rely on exactly these two rows.
    ASSERT_EQ(f.Linhas.recordCount(), 2);
    {
        stock::TFrmRMovEst r(f.Linhas);
        r.titulo = QStringLiteral("Movimentação de Estoque: 01/03/2026 a 31/03/2026");
        const QString t = pdf(r);
        for (const char* e : {"Movimentação de Estoque: 01/03/2026 a 31/03/2026", "Saldo", "Fornecedores", "Clientes",
                              "Filiais/Congr", "Outros", "Anterior", "DevExa", "Disp", "BOTANICA - XAVIER", "Totais do período:"})
            EXPECT_TRUE(t.contains(QString::fromUtf8(e))) << e << "\n" << t.toStdString();
    }
    // The workbook of the normal mode: the barcode as text with its leading zero.
    roteiro.answerFile(dir_.filePath(QStringLiteral("normal")));
    // The file name was given without an extension and is read back as normal.xlsx, so the screen
    // has to add it. The second run gives the extension itself.
    f.BtnXLS->click();
    nvx::testing::PlanilhaLida p = nvx::testing::lePlanilhaIndependente(dir_.filePath(QStringLiteral("normal.xlsx")));
    // Holds `p` by reference, so the same helper reads each workbook later assigned to `p`. A cell
    // that is absent gives an empty text.
    const auto c = [&p](const char* ref) { return p.celulas.value(QLatin1String(ref)).valor; };
    EXPECT_TRUE(c("B1").endsWith(QStringLiteral(" - Movimento de Estoque: 01/03/2026 a 31/03/2026"))) << c("B1").toStdString();
    EXPECT_EQ(c("E2"), QStringLiteral("Fornecedores"));
    EXPECT_EQ(c("C3"), QStringLiteral("Cod Barras"));
    EXPECT_EQ(c("A5"), QStringLiteral("000001"));
    EXPECT_EQ(c("C5"), QStringLiteral("0788500000001"));
    // The value alone would not prove it was stored as text; the cell type does, and a number
    // would have lost the leading zero.
    EXPECT_EQ(p.celulas.value(QStringLiteral("C5")).tipo, QStringLiteral("s"));
    EXPECT_EQ(c("I5"), QStringLiteral("7"));
    // 10 from before the period less the 7 sold in it. The other book ends with 1, so the total in
    // R6 is 4.
    EXPECT_EQ(c("R5"), QStringLiteral("3"));
    EXPECT_EQ(c("A6"), QStringLiteral("Total"));
    EXPECT_EQ(c("R6"), QStringLiteral("4"));

    // Own stock: 12.349 cut to 12.34, 3 of it worth 37.02.
    f.EstProprio->setChecked(true);
    // Narrowing to one product leaves a single data row, 4, and moves "Total" up to row 5.
    f.EdtCod->setText(QStringLiteral("000001"));
    roteiro.answerFile(dir_.filePath(QStringLiteral("proprio.xlsx")));
    f.BtnXLS->click();
    p = nvx::testing::lePlanilhaIndependente(dir_.filePath(QStringLiteral("proprio.xlsx")));
    EXPECT_TRUE(c("B1").contains(QStringLiteral(" - Movimento de Estoque Próprio: ")));
    EXPECT_EQ(c("H2"), QStringLiteral("Saídas"));
    EXPECT_EQ(c("M4"), QStringLiteral("12.34"));
    EXPECT_EQ(c("N4"), QStringLiteral("37.02"));
    EXPECT_EQ(c("A5"), QStringLiteral("Total"));
    EXPECT_EQ(c("N5"), QStringLiteral("37.02"));
    // A sum of unit costs would mean nothing, so the total row leaves that column empty.
    EXPECT_EQ(c("M5"), QString());
    {
        // The report rounds where the workbook cuts: 12.349 prints as 12,35 and three of it,
        // 37.047, as 37,05, against 12.34 and 37.02 in the cells.
        stock::TFrmRMovEstP r(f.Linhas);
        r.titulo = QStringLiteral("Movimentação de Estoque Próprio: 01/03/2026 a 31/03/2026");
        const QString t = pdf(r);
        for (const char* e : {"Entradas", "Saídas", "Cod Barras", "Pr Custo", "12,35", "37,05", "Totais do período:"})
            EXPECT_TRUE(t.contains(QString::fromUtf8(e))) << e << "\n" << t.toStdString();
    }
    // An empty result still writes its headings and "Total" on row 4.
    db::MemDataSet vazio;
    stock::CriteriosMovimento k;
    k.inicio = k.fim = QDate(2020, 1, 1);
    k.nbook = QStringLiteral("999999");
    stock::MovimentoEstoque(conn(), k, vazio);
    ASSERT_TRUE(stock::GravaPlanilhaMovimento(vazio, false, QStringLiteral("T"), dir_.filePath(QStringLiteral("vazio.xlsx"))));
    p = nvx::testing::lePlanilhaIndependente(dir_.filePath(QStringLiteral("vazio.xlsx")));
    EXPECT_EQ(c("A4"), QStringLiteral("Total"));
    // The folder "nada" does not exist, so the file cannot be created and the writer must answer
    // false.
    EXPECT_FALSE(stock::GravaPlanilhaMovimento(vazio, false, QStringLiteral("T"), dir_.filePath(QStringLiteral("nada/x.xlsx"))));

    // Neither publisher nor product over more than 9,000 products: nothing runs.
    exec("insert into livros (nbook, title) with recursive n(i) as (select 1 union all select i + 1 from n where i < 9001)"
         " select 'P' || i, 'X' from n");
    // The 9,001 new products join the two from SetUp, 9,003 in all. Clearing the screen then
    // removes the publisher and product that would have let the run go ahead.
    f.BtnLimparClick();
    EXPECT_EQ(f.LblFilial->text(), QStringLiteral("Todas as Filiais"));
    f.BtnVis->click();
    // The whole conversation in order. The two direct calls to GravaPlanilhaMovimento add nothing
    // to it: they report through their result only.
    EXPECT_EQ(roteiro.texts(), (QStringList{QStringLiteral("Data inválida"), QStringLiteral("Planilha gerada com sucesso."),
                                            QStringLiteral("Planilha gerada com sucesso."),
                                            QStringLiteral("Selecione uma Editora ou Produto para continuar")}));
    f.close();
}

// A TEST_P runs only when its suite is instantiated.
NVX_INSTANTIATE_DB_TEST(TelaMovimentoTest);

} // namespace
