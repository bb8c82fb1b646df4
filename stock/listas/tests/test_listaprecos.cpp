// The price lists of the stock and of an event: which products each kind lists, the
// reports read back from their PDF, the spreadsheet read back by another reader, and
// the screen's messages.
#include "core/forms/telas.h"
#include "core/forms/tfrmpreview.h"
#include "core/sistema/principal.h"
#include "core/testing/sistematest.h"
#include "platform/db/query.h"
#include "platform/testing/planilhateste.h"
#include "platform/testing/saidaprograma.h"
#include "platform/testing/scriptedui.h"
#include "stock/listas/listaprecos.h"
#include "stock/listas/planilhalpest.h"
#include "stock/listas/tfrmclpest.h"
#include "stock/listas/tfrmrglpest.h"
#include "stock/listas/tfrmrlpest.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using nvx::stock::CriteriosListaPrecos;
using nvx::stock::TipoListaPrecos;

// Fixture of six products, each chosen so that one rule decides whether a list shows it. Product 1
// has deposit stock only, 2 has its whole shop stock reserved, 3 is wholly consigned, 4 has status
// P for promotion, 5 has no stock but a minimum of 4, and 6 is priced in dollars with 2 units on
// exam. The tests' totals are worked out from these rows, so changing one product shifts several
// of them.
class ListaPrecosTest : public nvx::testing::SistemaTest {
protected:
    // The branch is read after the base has set up the system and before the first produto call,
    // because every stock row is written for f_.
    void SetUp() override
    {
        SistemaTest::SetUp();
        f_ = nvx::core::principal().vFilial;
        exec("insert into moedas (codigo, nome, valor) values ('USD', 'DOLAR', 5)");
        exec("insert into cliforn (codigo, tipo, nome, shortn) values ('ED0001', 'F', 'EDITORA UM', 'UM'),"
             " ('ED0002', 'F', 'EDITORA DOIS', 'DOIS'), ('EV0001', 'C', 'BIENAL', null)");
        exec("insert into espec (codigo, nome) values ('S1', 'DIREITO'), ('S2', 'MEDICINA')");
        // product, disp, dp, reserva, exame, consig, estmin, status, publisher, speciality
        produto(1, 0, 3, 0, 0, 0, 0, "", "ED0001", "S1");
        produto(2, 2, 0, 2, 0, 0, 0, "", "ED0001", "S1");
        produto(3, 5, 0, 0, 0, 5, 0, "", "ED0002", "S2");
        produto(4, 1, 0, 0, 0, 0, 0, "P", "ED0002", "S2");
        produto(5, 0, 0, 0, 0, 0, 4, "", "ED0001", "S2");
        produto(6, 1, 0, 0, 2, 0, 0, "", "ED0002", "S1");
        // Product 6 sells at 10 dollars with the rate at 5, so its sale price in reais is 50 and
        // its cost of 12 becomes 60.
        exec("update livros set moeda = 'USD', sellpr = 10 where nbook = ?", {cod(6)});
    }
    static QString cod(int p) { return QStringLiteral("%1").arg(p, 6, 10, QLatin1Char('0')); }
    // Writes a product and its stock row in the fixture's branch. List price 50, sale price 40 and
    // cost 12 all differ, so a figure in a result shows which price was used. The ISBN is a
    // 12-digit stem plus the number, which makes 13 digits only for one-digit products.
    void produto(int p, int disp, int dp, int reserva, int exame, int consig, int estmin, const char* status,
                 const char* editora, const char* espec)
    {
        exec("insert into livros (nbook, isbn1, author, title, edition, di, tpprod, list, sellpr, prcusto, moeda,"
             " publisher, subj1, estmin, statcd) values (?, ?, ?, ?, '2', 'D', 'L', 50, 40, 12, 'R$', ?, ?, ?, ?)",
             {cod(p), QString(QStringLiteral("978850000000") + QString::number(p)), QStringLiteral("AUTOR%1").arg(p),
              QStringLiteral("TITULO%1").arg(p), QString::fromLatin1(editora), QString::fromLatin1(espec), estmin,
              QString::fromLatin1(status)});
        exec("insert into estoque (nbook, filial, di, disp, dp, reserva, exame, consig, qtped, ev, qtsep)"
             " values (?, ?, 'D', ?, ?, ?, ?, ?, 0, 0, 0)",
             {cod(p), f_, disp, dp, reserva, exame, consig});
    }
    // Records a shipment from the branch to the event: a header in ctr and one line in movcli
    // under the same number. The event list subtracts qtbaixa from qtde, so 3 and 1 leave 2 there.
    // The line price of 30 differs from the product's 40, so that a total shows which one was
    // taken.
    void envio(int nped, int p, int qtde, int qtbaixa, const char* bx = "")
    {
        exec("insert into ctr (nped, op, cliforn, filial, es, bx, vlped) values (?, 'E', 'EV0001', ?, 'S', ?, 1)",
             {nped, f_, QString::fromLatin1(bx)});
        exec("insert into movcli (nped, nbook, qtde, qtbaixa, prunit, filial) values (?, ?, ?, ?, 30, ?)",
             {nped, cod(p), qtde, qtbaixa, f_});
    }
    CriteriosListaPrecos criterios(TipoListaPrecos t, bool proprio = false)
    {
        CriteriosListaPrecos k;
        k.tipo = t;
        k.filial = f_;
        k.proprio = proprio;
        return k;
    }
    // "nbook:units:value" of each row, in order.
    QStringList linhas(const CriteriosListaPrecos& k)
    {
        nvx::db::Query q;
        nvx::stock::AbreListaPrecos(q, conn(), k);
        QStringList l;
        for (q.first(); !q.eof(); q.next())
            l << q[QStringLiteral("nbook")].asString() + QLatin1Char(':') + q[QStringLiteral("qtdlista")].asString()
                     + QLatin1Char(':') + QString::number(q[QStringLiteral("valor")].asFloat());
        return l;
    }
    // Exports the report, has the PDF turned into text on standard output and folds each run of
    // whitespace into one space. The layout option keeps the cells of a printed row together, so a
    // test can match "Total: 490,00 9 3" whatever the column spacing.
    QString pdf(nvx::core::TFrmModRel& r)
    {
        const QString arquivo = dir_.filePath(QStringLiteral("lista.pdf"));
        EXPECT_TRUE(r.QR.exportPdf(arquivo));
        return nvx::testing::saidaPrograma(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), arquivo, QStringLiteral("-")})
            .simplified();
    }
    void TearDown() override
    {
        nvx::core::limpaTelas();
        SistemaTest::TearDown();
    }
    QString f_;
    QTemporaryDir dir_;
};

TEST_P(ListaPrecosTest, EachKindListsWhatItsConditionSays)
{
    // Product 5 has neither shop nor deposit units, so the stock list leaves it out, while its
    // minimum of 4 puts it alone in the minimum list. Product 3 counts 5 units as physical stock
    // but 5 - 5 = 0 as own stock, so it drops out there; product 6 goes from 1 to 1 + 2 = 3.
    const struct {
        const char* nome;
        CriteriosListaPrecos k;
        QStringList esperado;
    } casos[] = {
        // The deposit alone lists a product; the dollar price in reais.
        {"estoque", criterios(TipoListaPrecos::Estoque),
         {cod(1) + ":0:40", cod(2) + ":2:40", cod(3) + ":5:40", cod(4) + ":1:40", cod(6) + ":1:50"}},
        {"minimo", criterios(TipoListaPrecos::Minimo), {cod(5) + ":0:40"}},
        {"promocao", criterios(TipoListaPrecos::Promocao), {cod(4) + ":1:40"}},
        // 2 in the shop, 2 reserved: nothing free.
        {"fisico", criterios(TipoListaPrecos::Disponivel), {cod(1) + ":3:40", cod(3) + ":5:40", cod(4) + ":1:40", cod(6) + ":1:50"}},
        // The consigned stock is not the shop's own; the exam stock is.
        {"proprio", criterios(TipoListaPrecos::Disponivel, true), {cod(1) + ":3:40", cod(4) + ":1:40", cod(6) + ":3:50"}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        EXPECT_EQ(linhas(c.k), c.esperado);
    }
    // Publisher and speciality (any of the three), the cost price, the orders.
    CriteriosListaPrecos k = criterios(TipoListaPrecos::Estoque);
    // ED0002 publishes 3, 4 and 6. At cost price the first two show 12 and the dollar product 12 x
    // 5 = 60.
    k.editora = QStringLiteral("ED0002");
    k.custo = true;
    EXPECT_EQ(linhas(k), (QStringList{cod(3) + ":5:12", cod(4) + ":1:12", cod(6) + ":1:60"}));
    // Product 3 keeps S2 as its first speciality and gains S1 as its third, so the S1 filter finds
    // it; product 4, with S2 alone, drops out.
    exec("update livros set subj3 = 'S1' where nbook = ?", {cod(3)});
    k.espec = QStringLiteral("S1");
    EXPECT_EQ(linhas(k), (QStringList{cod(3) + ":5:12", cod(6) + ":1:60"}));
    // Grouped by speciality and ordered by title: DIREITO holds 2 (now titled A), 1 and 6, and
    // MEDICINA holds 3 and 4. Product 3 stays under MEDICINA despite its third speciality, so the
    // group follows subj1. The pattern strips units and value to leave the codes.
    k = criterios(TipoListaPrecos::Estoque);
    k.grupo = 2;
    k.ordem = 2;
    exec("update livros set title = 'A' where nbook = ?", {cod(2)});
    EXPECT_EQ(linhas(k).join(QLatin1Char(' ')).remove(QRegularExpression(QStringLiteral(":[^ ]*"))),
              cod(2) + QLatin1Char(' ') + cod(1) + QLatin1Char(' ') + cod(6) + QLatin1Char(' ') + cod(3) + QLatin1Char(' ') + cod(4));
    EXPECT_EQ(nvx::stock::TituloListaPrecos(k, {}, {}, {}), QStringLiteral("Lista de Preços do Estoque"));
    k.editora = QStringLiteral("ED0001");
    k.espec = QStringLiteral("S1");
    EXPECT_EQ(nvx::stock::TituloListaPrecos(k, {}, QStringLiteral("EDITORA UM"), QStringLiteral("DIREITO")),
              QStringLiteral("Lista de Preços do Estoque - Editora: EDITORA UM - Espec: DIREITO"));
}

TEST_P(ListaPrecosTest, TheEventListShowsWhatIsStillThereAndWhatWasSent)
{
    // The two open shipments of product 1 add up: 3 + 2 = 5 sent, of which 5 - 1 = 4 are still
    // there.
    envio(100, 1, 3, 1);
    envio(101, 1, 2, 0);
    envio(102, 2, 7, 0, "0"); // cancelled
    // This shipment belongs to branch ZZZ, so product 3 must not reach the list of the fixture's
    // branch.
    exec("insert into ctr (nped, op, cliforn, filial, es) values (103, 'E', 'EV0001', 'ZZZ', 'S')");
    exec("insert into movcli (nped, nbook, qtde, qtbaixa) values (103, ?, 9, 0)", {cod(3)});
    CriteriosListaPrecos k = criterios(TipoListaPrecos::Estoque);
    k.evento = QStringLiteral("EV0001");
    nvx::db::Query q;
    nvx::stock::AbreListaPrecos(q, conn(), k);
    ASSERT_EQ(q.recordCount(), 1);
    EXPECT_EQ(q[QStringLiteral("nbook")].asString(), cod(1));
    // In event mode these fields carry shipment figures, not stock: disp is what is still there
    // and reserva what was sent. The product's own stock row has disp 0 and dp 3, yet dp reads 0
    // here.
    EXPECT_EQ(q[QStringLiteral("disp")].asInteger(), 4);
    EXPECT_EQ(q[QStringLiteral("reserva")].asInteger(), 5);
    EXPECT_EQ(q[QStringLiteral("dp")].asInteger(), 0);
    EXPECT_EQ(nvx::stock::TituloListaPrecos(k, QStringLiteral("BIENAL"), {}, {}), QStringLiteral("BIENAL"));
    // The report hides the deposit column of the event list.
    nvx::stock::TFrmRLpEst r(q, k);
    r.titulo = QStringLiteral("BIENAL");
    const QString t = pdf(r);
    EXPECT_TRUE(t.contains(QStringLiteral("BIENAL"))) << t.toStdString();
    EXPECT_FALSE(t.contains(QStringLiteral("Dep"))) << t.toStdString();
    // 4 units at the product's sale price of 40 make 160; the shipment's price of 30 would give
    // 120.
    EXPECT_TRUE(t.contains(QRegularExpression(QStringLiteral("Total: 160,00 4")))) << t.toStdString();
}

TEST_P(ListaPrecosTest, TheReportsPrintTheColumnsAndTotalsOfTheirKind)
{
    // One query serves all the reports below. Each report takes it by reference, so each block
    // ends its report before the query is opened again for the next kind.
    nvx::db::Query q;
    {
        CriteriosListaPrecos k = criterios(TipoListaPrecos::Estoque);
        nvx::stock::AbreListaPrecos(q, conn(), k);
        nvx::stock::TFrmRLpEst r(q, k);
        r.titulo = QStringLiteral("Lista de Preços do Estoque");
        const QString t = pdf(r);
        for (const char* e : {"Lista de Preços do Estoque", "#Código", "ISBN/C.Barras", "Descrição", "Preço R$", "Disp",
                              "Dep", "TITULO1 2 Ed", "9788500000001"})
            EXPECT_TRUE(t.contains(QString::fromUtf8(e))) << e << "\n" << t.toStdString();
        // Value of shop and deposit: (0+3)*40 + 2*40 + 5*40 + 1*40 + 1*50; shop 9; deposit 3.
        EXPECT_TRUE(t.contains(QStringLiteral("Total: 490,00 9 3"))) << t.toStdString();
    }
    {
        // Only product 4 is in promotion, and its row sets the sale price of 40 beside the list
        // price of 50.
        CriteriosListaPrecos k = criterios(TipoListaPrecos::Promocao);
        nvx::stock::AbreListaPrecos(q, conn(), k);
        nvx::stock::TFrmRLpEst r(q, k);
        r.titulo = QStringLiteral("Produtos em Promoção");
        const QString t = pdf(r);
        EXPECT_TRUE(t.contains(QStringLiteral("Por: De: Disp"))) << t.toStdString();
        EXPECT_TRUE(t.contains(QStringLiteral("40,00 50,00 1"))) << t.toStdString();
    }
    {
        CriteriosListaPrecos k = criterios(TipoListaPrecos::Minimo);
        nvx::stock::AbreListaPrecos(q, conn(), k);
        nvx::stock::TFrmRLpEst r(q, k);
        const QString t = pdf(r);
        EXPECT_TRUE(t.contains(QStringLiteral("Est Min"))) << t.toStdString();
    }
    {
        CriteriosListaPrecos k = criterios(TipoListaPrecos::Disponivel, true);
        k.grupo = 1;
        nvx::stock::AbreListaPrecos(q, conn(), k);
        nvx::stock::TFrmRGLpEst r(q, k);
        r.titulo = QStringLiteral("Estoque Disponível (Sem reserva)");
        const QString t = pdf(r);
        for (const char* e : {"ISBN/CBarras", "Qtde", "EDITORA DOIS", "EDITORA UM", "Total Geral:"})
            EXPECT_TRUE(t.contains(QString::fromUtf8(e))) << e << "\n" << t.toStdString();
        // EDITORA DOIS: product 4 (1 x 40) and 6 (1 + 2 on exam, x 50); EDITORA UM: product 1 (3 x 40).
        EXPECT_TRUE(t.contains(QStringLiteral("Total: 190,00 4"))) << t.toStdString();
        EXPECT_TRUE(t.contains(QStringLiteral("Total: 120,00 3"))) << t.toStdString();
        EXPECT_TRUE(t.contains(QStringLiteral("Total Geral: 310,00 7"))) << t.toStdString();
    }
}

TEST_P(ListaPrecosTest, TheSpreadsheetHasItsFixedLayout)
{
    CriteriosListaPrecos k = criterios(TipoListaPrecos::Estoque);
    k.grupo = 1;
    nvx::db::Query q;
    nvx::stock::AbreListaPrecos(q, conn(), k);
    const QString arquivo = dir_.filePath(QStringLiteral("lista.xlsx"));
    int vistos = 0;
    const auto r = nvx::stock::GravaPlanilhaLpEst(q, QStringLiteral("editora"), QStringLiteral("Lista de Preços do Estoque"),
                                                  arquivo, [&](int n) { vistos = n; });
    ASSERT_TRUE(r.ok) << r.etapa.toStdString();
    // The last count passed to the callback is the number of products, not of sheet rows, which
    // include two group rows.
    EXPECT_EQ(vistos, 5);
    const nvx::testing::PlanilhaLida p = nvx::testing::lePlanilhaIndependente(arquivo);
    EXPECT_EQ(p.celulas.value(QStringLiteral("B1")).valor, QStringLiteral("Lista de Preços do Estoque"));
    EXPECT_TRUE(p.celulas.value(QStringLiteral("B1")).negrito);
    EXPECT_FALSE(p.celulas.contains(QStringLiteral("A2")));
    const QStringList titulos{"Código", "ISBN/EAN", "Editora", "Autor", "Título", "Edição", "Disp", "Dep", "Preço"};
    for (int c = 0; c < 9; ++c) {
        const QString ref = QString(QChar(char16_t(u'A' + c))) + QStringLiteral("3");
        EXPECT_EQ(p.celulas.value(ref).valor, titulos[c]) << ref.toStdString();
        EXPECT_TRUE(p.celulas.value(ref).negrito) << ref.toStdString();
    }
    // EDITORA DOIS (products 3, 4, 6) then EDITORA UM (1, 2), each under its bold row.
    const auto linha = [&](int n) {
        QStringList l;
        for (int c = 0; c < 9; ++c)
            l << p.celulas.value(QString(QChar(char16_t(u'A' + c))) + QString::number(n)).valor;
        return l.join(QLatin1Char('|'));
    };
    EXPECT_EQ(linha(4), QStringLiteral("EDITORA DOIS||||||||"));
    EXPECT_TRUE(p.celulas.value(QStringLiteral("A4")).negrito);
    // The publisher column carries the short name DOIS, while the group row above it carries the
    // full name.
    EXPECT_EQ(linha(5), cod(3) + QStringLiteral("|9788500000003|DOIS|AUTOR3|TITULO3|2|5|0|40"));
    // The price column is expected to hold the stored sale price: 10 for the dollar product, whose
    // valor in the lists is 50.
    EXPECT_EQ(linha(7), cod(6) + QStringLiteral("|9788500000006|DOIS|AUTOR6|TITULO6|2|1|0|10"));
    EXPECT_EQ(linha(8), QStringLiteral("EDITORA UM||||||||"));
    EXPECT_EQ(linha(10), cod(2) + QStringLiteral("|9788500000002|UM|AUTOR2|TITULO2|2|2|0|40"));
    EXPECT_FALSE(p.celulas.value(QStringLiteral("A5")).negrito);
    // ISBN and edition are text cells although they hold only digits here; the units in column G
    // are numeric.
    for (const char* ref : {"B5", "F5"})
        EXPECT_EQ(p.celulas.value(QLatin1String(ref)).tipo, QStringLiteral("s")) << ref;
    EXPECT_EQ(p.celulas.value(QStringLiteral("G5")).tipo, QStringLiteral("n"));
    // Column B as wide as the title.
    EXPECT_GE(p.larguras.value(QStringLiteral("B")), 26.0);
}

TEST_P(ListaPrecosTest, TheScreenTellsWhatIsMissingAndLeavesNoPartialFile)
{
    nvx::testing::ScopedUi ui;
    nvx::stock::TFrmCLpEst f;
    // The caption picks the kind, so this screen lists minimum stock, which is product 5 of ED0001
    // alone. That is why the filter on ED0002 below finds nothing and brings up the second
    // message.
    f.setWindowTitle(QStringLiteral("Estoque Mínimo"));
    f.BtnExcel->click();
    f.EdtGrupo->setCurrentIndex(1);
    f.EdtEdit->setText(QStringLiteral("ED0002"));
    EXPECT_EQ(f.LblEditora->text(), QStringLiteral("EDITORA DOIS"));
    f.BtnVis->click();
    f.EdtEdit->setText(QStringLiteral("ED00"));
    EXPECT_EQ(f.LblEditora->text(), QString());
    f.BtnLimparClick();
    EXPECT_EQ(f.LblEditora->text(), QStringLiteral("Todas as editoras"));
    EXPECT_EQ(f.EdtGrupo->currentIndex(), 0);
    // A folder that cannot be written to: the save fails, nothing is left behind.
    f.EdtGrupo->setCurrentIndex(1);
    // The filters have been cleared, so product 5 is found and the run gets as far as writing; the
    // missing folder then makes the save fail.
    ui.answerFile(dir_.filePath(QStringLiteral("naoexiste/lista.xlsx")));
    f.BtnExcel->click();
    // The preview of the event list is under the screen's caption.
    QString visto;
    // The handler must be in place before the click opens the preview. It notes the preview's
    // title and answers with cancel; a dialog of another type would make the reference cast throw.
    ui.onModal([&visto](QDialog& d) {
        visto = dynamic_cast<nvx::core::TFrmPreview&>(d).TituloRelatorio;
        return int(nvx::ui::mrCancel);
    });
    envio(100, 1, 3, 1);
    nvx::stock::TFrmCLpEst ev;
    ev.LblProcesso->setText(QStringLiteral("EV0001 BIENAL"));
    ev.vCGR = QStringLiteral("EV0001");
    EXPECT_TRUE(ev.modoEvento());
    ev.BtnVis->click();
    EXPECT_EQ(visto, QStringLiteral("Lista de Preços do Estoque"));
    EXPECT_EQ(ev.Titulo, QStringLiteral("BIENAL"));
    // Hidden files are listed too, so a leftover temporary file would also fail the check.
    EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden), QStringList{});
    EXPECT_EQ(ui.texts(), (QStringList{QStringLiteral("Para criar uma planilha defina um grupo: Editora ou Especialidade"),
                                       QStringLiteral("Não existe estoque com estes critérios"),
                                       QStringLiteral("Não foi possível gravar o arquivo.\rErro: Gravando arquivo")}));
}

NVX_INSTANTIATE_DB_TEST(ListaPrecosTest);

} // namespace
