// The stock position: the statement's criteria, the four reports and the negative
// stock read back from their PDF, and the screen driven by its controls.
#include "core/forms/telas.h"
#include "core/forms/tfrmmodrel.h"
#include "core/sistema/principal.h"
#include "core/testing/sistematest.h"
#include "platform/db/query.h"
#include "platform/testing/saidaprograma.h"
#include "platform/testing/scriptedui.h"
#include "stock/posicao/posicaoestoque.h"
#include "stock/posicao/tfrmcest.h"
#include "stock/posicao/tfrmrest.h"
#include "stock/posicao/tfrmrestl.h"
#include "stock/posicao/tfrmrgest.h"
#include "stock/posicao/tfrmrgestl.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using nvx::stock::CriteriosPosicao;

// Fixture with five products of two publishers, stocked so that each criterion gives a different
// list. Prices and costs are the same throughout, so a different value can only come from the
// currency or from the choice of cost.
class PosicaoTest : public nvx::testing::SistemaTest {
protected:
    void SetUp() override
    {
        SistemaTest::SetUp();
        // The branch the base fixture made current. The screen starts on it too, so it is read
        // here rather than written out as a constant.
        f_ = nvx::core::principal().vFilial;
        // The only rate there is. The query looks a currency up by its first character, so "R$" is
        // sought as "R", finds nothing and keeps its plain price.
        exec("insert into moedas (codigo, nome, valor) values ('D', 'DOLAR', 5)");
        // The type tells publishers (F) from branches (X) in the same table; the query takes
        // publisher names from type F only.
        exec("insert into cliforn (codigo, tipo, nome) values ('ED0001', 'F', 'EDITORA UM'),"
             " ('ED0002', 'F', 'EDITORA DOIS'), ('F02', 'X', 'FILIAL DOIS')");
        exec("insert into espec (codigo, nome) values ('S1', 'DIREITO'), ('S2', 'MEDICINA')");
        // product, publisher, subj1, subj3, currency
        produto(1, "ED0001", "S1", "", "R$");
        // Matches speciality S1 through subj3 alone, while its name and group come from S2 in
        // subj1.
        produto(2, "ED0001", "S2", "S1", "D");
        produto(3, "ED0002", "S2", "", "E"); // a currency without a rate
        produto(4, "ED0001", "S1", "", "R$"); // no stock row anywhere
        produto(5, "ED0002", "S1", "", "R$");
        // product, branch, disp, dp, exame, consig
        estoque(1, f_, 3, 0, 0, 0, "A1");
        // Has units in the shop, the deposit and on exam, at 10 * 5 = 50 each, so a mix-up of the
        // quantity columns changes the sums.
        estoque(2, f_, 2, 4, 1, 0, "B1");
        // Nothing in the shop: the consigned unit alone keeps it in the branch's list, and the 2
        // in the deposit put it in the deposit's.
        estoque(3, f_, 0, 2, 0, 1, "C1");
        // The only figure below zero, so the negative listing must hold this product and no other.
        estoque(5, f_, 6, 0, -1, 0, "D1");   // negative exam
        // Stock of product 1 elsewhere; were the branch not filtered, the product would be listed
        // twice.
        estoque(1, QStringLiteral("F02"), 7, 0, 0, 0, "Z");
    }
    void TearDown() override
    {
        nvx::core::limpaTelas();
        SistemaTest::TearDown();
    }
    // Pads to six digits, 2 becoming "000002", so codes sort as text in number order and the last
    // digit is enough to tell the products apart.
    static QString cod(int p) { return QStringLiteral("%1").arg(p, 6, 10, QLatin1Char('0')); }
    // Adds a book at price 10 and cost 4. The author, title and barcode carry the product's
    // number, so a report's text shows which rows it printed.
    void produto(int p, const char* editora, const char* subj1, const char* subj3, const char* moeda)
    {
        exec("insert into livros (nbook, isbn1, author, title, edition, di, tpprod, sellpr, prcusto, moeda, publisher,"
             " subj1, subj3) values (?, ?, ?, ?, '2', 'D', 'L', 10, 4, ?, ?, ?, ?)",
             {cod(p), QString(QStringLiteral("978850000000") + QString::number(p)), QStringLiteral("AUTOR%1").arg(p),
              QStringLiteral("TITULO%1").arg(p), QString::fromLatin1(moeda), QString::fromLatin1(editora),
              QString::fromLatin1(subj1), QString::fromLatin1(subj3)});
    }
    // Adds a product's row for one branch. The quantities the position does not read are set to 0.
    void estoque(int p, const QString& filial, int disp, int dp, int exame, int consig, const char* local)
    {
        exec("insert into estoque (nbook, filial, di, disp, dp, reserva, exame, consig, qtped, ev, qtsep, locest)"
             " values (?, ?, 'D', ?, ?, 0, ?, ?, 0, 0, 0, ?)",
             {cod(p), filial, disp, dp, exame, consig, QString::fromLatin1(local)});
    }
    // The picker's code varies by test while the current branch stays f_, since the deposit and an
    // empty picker both fall back on it.
    CriteriosPosicao criterios(const QString& filial)
    {
        CriteriosPosicao k;
        k.filial = filial;
        k.filialAtual = f_;
        return k;
    }
    // "nbook:units:value" of each row, in order.
    QStringList linhas(const CriteriosPosicao& k)
    {
        // The units are taken as text so that a missing quantity stays empty and differs from a
        // zero: "4::10" against "3:0:10".
        nvx::db::Query q;
        nvx::stock::AbrePosicaoEstoque(q, conn(), k);
        QStringList l;
        for (q.first(); !q.eof(); q.next())
            l << q[QStringLiteral("nbook")].asString().right(1) + QLatin1Char(':') + q[QStringLiteral("qtdisp")].asString()
                     + QLatin1Char(':') + QString::number(q[QStringLiteral("valor")].asFloat());
        return l;
    }
    // Exports the report and returns its text with every run of blanks reduced to one space.
    // Figures printed side by side can then be sought together, as in "190,00 11".
    QString pdf(nvx::core::TFrmModRel& r)
    {
        const QString arquivo = dir_.filePath(QStringLiteral("posicao.pdf"));
        EXPECT_TRUE(r.QR.exportPdf(arquivo));
        return nvx::testing::saidaPrograma(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), arquivo, QStringLiteral("-")})
            .simplified();
    }
    QString f_;
    QTemporaryDir dir_;
    // Lives as long as the test and collects the messages that the screen would show.
    nvx::testing::ScopedUi ui_;
};

// Compares the rows and their order case by case, so one table covers the filters, the price, the
// quantity column and the sort.
TEST_P(PosicaoTest, TheStatementFollowsBranchDepositPublisherSectionAndSpeciality)
{
    // Each case changes fresh criteria for the current branch and lists the rows it expects, in
    // order.
    struct Caso {
        const char* nome;
        std::function<void(CriteriosPosicao&)> ajusta;
        QStringList esperado;
    };
    const QString atual = f_;
    // Product 4 has no stock row and is absent from the plain lists. Grouping by publisher sorts
    // by name, so EDITORA DOIS, with 3 and 5, comes before EDITORA UM. The negative case also sets
    // ED0001, yet expects product 5 of ED0002, because that listing ignores the publisher.
    const std::vector<Caso> casos = {
        // The dollar's rate; a currency without one at its plain price.
        {"current branch", [](CriteriosPosicao&) {}, {"1:3:10", "2:2:50", "3:0:10", "5:6:10"}},
        {"empty picker is the current branch", [](CriteriosPosicao& k) { k.filial.clear(); },
         {"1:3:10", "2:2:50", "3:0:10", "5:6:10"}},
        {"deposit", [](CriteriosPosicao& k) { k.filial = QStringLiteral("DP"); }, {"2:4:50", "3:2:10"}},
        {"another branch", [](CriteriosPosicao& k) { k.filial = QStringLiteral("F02"); }, {"1:7:10"}},
        {"publisher", [](CriteriosPosicao& k) { k.editora = QStringLiteral("ED0001"); }, {"1:3:10", "2:2:50"}},
        {"publisher with its products at zero", [](CriteriosPosicao& k) {
             // The two options are needed together. Product 4 then appears with no quantity at
             // all, while 3 and 5 stay out because they belong to the other publisher.
             k.editora = QStringLiteral("ED0001");
             k.zerados = true;
         }, {"1:3:10", "2:2:50", "4::10"}},
        {"speciality in SUBJ3", [](CriteriosPosicao& k) { k.espec = QStringLiteral("S1"); }, {"1:3:10", "2:2:50", "5:6:10"}},
        {"average cost", [](CriteriosPosicao& k) { k.custo = true; }, {"1:3:4", "2:2:20", "3:0:4", "5:6:4"}},
        {"by location", [](CriteriosPosicao& k) { k.ordem = 3; }, {"1:3:10", "2:2:50", "3:0:10", "5:6:10"}},
        {"grouped by publisher", [](CriteriosPosicao& k) { k.grupo = 1; }, {"3:0:10", "5:6:10", "1:3:10", "2:2:50"}},
        {"negative stock", [](CriteriosPosicao& k) { k.negativo = true; k.editora = QStringLiteral("ED0001"); },
         {"5:6:10"}},
    };
    // Gives product 2 alone a section, which the query reads from livros.cst. No case in the table
    // filters by section, so their results are unaffected.
    exec("update livros set cst = 'X1' where nbook = ?", {cod(2)});
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        CriteriosPosicao k = criterios(atual);
        c.ajusta(k);
        EXPECT_EQ(linhas(k), c.esperado);
    }
    CriteriosPosicao k = criterios(atual);
    k.secao = QStringLiteral("X1");
    EXPECT_EQ(linhas(k), QStringList{"2:2:50"});
    // A product in SUBJ3 only falls under its SUBJ1's name when grouped.
    k = criterios(atual);
    k.espec = QStringLiteral("S1");
    k.grupo = 2;
    nvx::db::Query q;
    nvx::stock::AbrePosicaoEstoque(q, conn(), k);
    QStringList grupos;
    for (q.first(); !q.eof(); q.next())
        grupos << q[QStringLiteral("nbook")].asString().right(1) + q[QStringLiteral("especialidade")].asString();
    EXPECT_EQ(grupos, (QStringList{"1DIREITO", "5DIREITO", "2MEDICINA"}));
}

// The blocks share one query, reopened on new criteria each time. Each report is local to its
// block, so it is gone before its rows are replaced.
TEST_P(PosicaoTest, TheFourReportsPrintTheirColumnsAndTotals)
{
    nvx::db::Query q;
    {
        nvx::stock::AbrePosicaoEstoque(q, conn(), criterios(f_));
        nvx::stock::TFrmREst r(q);
        r.titulo = QStringLiteral("Estoque - LOJA");
        const QString t = pdf(r);
        for (const char* e : {"Estoque - LOJA", "#Livro", "Autor/Título/Edição", "Preço R$", "Disp", "Local", "Dp",
                              "Cod Barras", "9788500000002", "B1"})
            EXPECT_TRUE(t.contains(QString::fromUtf8(e))) << e << "\n" << t.toStdString();
        // 3*10 + 2*50 + 0 + 6*10; shop 11, deposit 6; four titles.
        EXPECT_TRUE(t.contains(QStringLiteral("Totais:"))) << t.toStdString();
        EXPECT_TRUE(t.contains(QStringLiteral("4 títulos"))) << t.toStdString();
        EXPECT_TRUE(t.contains(QStringLiteral("190,00 11"))) << t.toStdString();
    }
    {
        // The deposit's units in the "Disp" column and its totals.
        nvx::stock::AbrePosicaoEstoque(q, conn(), criterios(QStringLiteral("DP")));
        nvx::stock::TFrmREst r(q);
        const QString t = pdf(r);
        // The deposit holds 4 at 50 and 2 at 10, that is 220 for 6 units.
        EXPECT_TRUE(t.contains(QStringLiteral("220,00 6"))) << t.toStdString();
        EXPECT_TRUE(t.contains(QStringLiteral("2 títulos"))) << t.toStdString();
    }
    {
        nvx::stock::AbrePosicaoEstoque(q, conn(), criterios(QString()));
        nvx::stock::TFrmREstl r(q);
        const QString t = pdf(r);
        for (const char* e : {"Exame", "Consig", "Cod Barras", "Local"})
            EXPECT_TRUE(t.contains(QString::fromUtf8(e))) << e << "\n" << t.toStdString();
        // Landscape prints the units before the value, the other way round from the portrait
        // total.
        EXPECT_TRUE(t.contains(QStringLiteral("Disp: 11 190,00"))) << t.toStdString();
        EXPECT_TRUE(t.contains(QStringLiteral("Exame: 0 40,00"))) << t.toStdString(); // 1*50 - 1*10
        EXPECT_TRUE(t.contains(QStringLiteral("Consignado: 1 10,00"))) << t.toStdString();
    }
    {
        CriteriosPosicao k = criterios(f_);
        k.grupo = 1;
        nvx::stock::AbrePosicaoEstoque(q, conn(), k);
        // The group is given twice, to the query for the sort and to the report for its bands, and
        // the two must agree.
        nvx::stock::TFrmRGEst r(q, 1);
        const QString t = pdf(r);
        for (const char* e : {"Descrição", "EDITORA DOIS", "EDITORA UM", "Total da Editora", "Totais:", "4 títulos"})
            EXPECT_TRUE(t.contains(QString::fromUtf8(e))) << e << "\n" << t.toStdString();
        // EDITORA DOIS has 0 and 6 units at 10, so 60 for 6; EDITORA UM has 3 at 10 and 2 at 50,
        // so 130 for 5. Together they give the 190 for 11 of the ungrouped report.
        EXPECT_TRUE(t.contains(QStringLiteral("Total da Editora 60,00 6"))) << t.toStdString();
        EXPECT_TRUE(t.contains(QStringLiteral("Total da Editora 130,00 5"))) << t.toStdString();
    }
    {
        CriteriosPosicao k = criterios(QString());
        k.grupo = 2;
        nvx::stock::AbrePosicaoEstoque(q, conn(), k);
        nvx::stock::TFrmRGEstl r(q, 2);
        const QString t = pdf(r);
        for (const char* e : {"Exa", "Csg", "Total da Especialidade", "DIREITO", "MEDICINA"})
            EXPECT_TRUE(t.contains(QString::fromUtf8(e))) << e << "\n" << t.toStdString();
        // Grouped reports keep the short label even in the general total.
        EXPECT_FALSE(t.contains(QStringLiteral("Consignado:"))) << t.toStdString();
        EXPECT_TRUE(t.contains(QStringLiteral("Consig: 1 10,00"))) << t.toStdString();
    }
}

TEST_P(PosicaoTest, TheScreenShowsThePublisherChoiceAndTellsWhenNothingMatches)
{
    nvx::stock::TFrmCEst f;
    EXPECT_EQ(f.EdtFilial->text(), f_);
    f.show();
    EXPECT_FALSE(f.MostrarZerado->isVisible());
    // setText is enough here, with no typing signal sent by hand: the label and the check box must
    // follow any change of the text.
    f.EdtEdit->setText(QStringLiteral("ED0001"));
    EXPECT_EQ(f.LblEditora->text(), QStringLiteral("EDITORA UM"));
    EXPECT_TRUE(f.MostrarZerado->isVisible());
    // An incomplete code matches no publisher, so the name is cleared and the option that depends
    // on a publisher is hidden again.
    f.EdtEdit->setText(QStringLiteral("ED000"));
    EXPECT_TRUE(f.LblEditora->text().isEmpty());
    EXPECT_FALSE(f.MostrarZerado->isVisible());
    f.EdtFilial->setText(QStringLiteral("F02"));
    EXPECT_EQ(f.LblFilial->text(), QStringLiteral("FILIAL DOIS"));
    // No product has this section, so the run finds no rows and must say so with a single message.
    f.EdtSecao->setText(QStringLiteral("ZZ"));
    f.BtnVis->click();
    // Fatal on failure, because front() on an empty list is undefined.
    ASSERT_EQ(ui_.messages().size(), 1u);
    EXPECT_EQ(ui_.messages().front().text, QStringLiteral("Não existe estoque com estes critérios"));
    f.BtnLimpar->click();
    EXPECT_EQ(f.EdtFilial->text(), f_);
    EXPECT_EQ(f.LblSecao->text(), QStringLiteral("Todas as seções"));
    EXPECT_EQ(f.LblEditora->text(), QStringLiteral("Todas as editoras"));

    // The negative listing with nothing negative tells and closes.
    exec("update estoque set exame = 0");
    // Drops the message of the first screen, or the count below would be 2.
    ui_.clearMessages();
    // Never shown: the listing runs straight from a new form, the way the registered command calls
    // it.
    nvx::stock::TFrmCEst g;
    g.EstNeg();
    ASSERT_EQ(ui_.messages().size(), 1u);
    EXPECT_EQ(ui_.messages().front().text, QStringLiteral("Não existe estoque com estes critérios"));
}

// Uses the landscape layout, the one with an exam column, where the negative figure is.
TEST_P(PosicaoTest, TheNegativeStockReportIsTitledAndListsExamBelowZero)
{
    nvx::db::Query q;
    CriteriosPosicao k = criterios(f_);
    k.negativo = true;
    nvx::stock::AbrePosicaoEstoque(q, conn(), k);
    nvx::stock::TFrmREstl r(q);
    r.titulo = QStringLiteral("Estoque Negativo");
    const QString t = pdf(r);
    EXPECT_TRUE(t.contains(QStringLiteral("Estoque Negativo"))) << t.toStdString();
    EXPECT_TRUE(t.contains(QStringLiteral("TITULO5"))) << t.toStdString();
    // Product 1 has stock but nothing below zero, so finding it would mean the filter had let
    // ordinary rows through.
    EXPECT_FALSE(t.contains(QStringLiteral("TITULO1"))) << t.toStdString();
}

} // namespace

// Without this the TEST_P bodies above would be compiled but not run.
NVX_INSTANTIATE_DB_TEST(PosicaoTest);
