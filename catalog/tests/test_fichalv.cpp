/*
 * Tests the stock card of one book from the database rows up to the printed page. Where a case
 * needs movements it writes them with `mov`, then reads them back through `LeFicha`,
 * `LeHistoricoVendas` or the screen, whose widgets are driven by name. The data tests check
 * operation names, the running balance, the totals and the yearly sales; the screen tests check
 * filters, the search and which tabs show. Reports are built from the screen's own datasets and
 * totals, so the screen has to be filtered before a report is run into `Captura`, which gathers
 * the text.
 */
#include "catalog/fichaproduto.h"
#include "catalog/tfrmfichalv.h"
#include "catalog/tfrmrfichalv.h"
#include "catalog/tfrmrfichaped.h"
#include "catalog/tfrmrhist.h"
#include "core/sistema/tdm.h"
#include "core/testing/sistematest.h"
#include "platform/base/utf8.h"
#include "platform/db/datasetmodel.h"
#include "platform/report/reportsink.h"
#include "platform/testing/printto.h"
#include "platform/testing/screendriver.h"
#include "platform/testing/scriptedui.h"

#include <QDateEdit>
#include <QDialog>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <gtest/gtest.h>

using namespace nvx;
using nvx::catalog::TFrmFichaLv;
using nvx::testing::ScopedUi;
namespace drv = nvx::testing;

namespace {

// Each test starts from the same master rows: branch 001, book 000001, a customer, a supplier and
// branch 002. `mov` repeats these codes, so a code changed here must change there too, along with
// the expected names such as MARIA and EDITORA UM. The book starts without movements, so the
// quantities a test expects come from the rows it adds itself.
class FichaLvTest : public nvx::testing::SistemaTest {
protected:
    void SetUp() override
    {
        // The base set-up comes first because the inserts below go into the database it prepares.
        SistemaTest::SetUp();
        exec(QStringLiteral("INSERT INTO EMPRESA (FILIAL) VALUES ('001')"));
        exec(QStringLiteral("INSERT INTO LIVROS (NBOOK, ISBN1, AUTHOR, TITLE, SELLPR, MOEDA, STATCD) "
                            "VALUES ('000001', '9788535902778', 'ASSIS', 'DOM CASMURRO', 40, 'R$', 'N')"));
        exec(QStringLiteral("INSERT INTO CLIFORN (CODIGO, TIPO, NOME) VALUES ('C00001', 'C', 'MARIA')"));
        exec(QStringLiteral("INSERT INTO CLIFORN (CODIGO, TIPO, NOME) VALUES ('F00001', 'F', 'EDITORA UM')"));
        exec(QStringLiteral("INSERT INTO CLIFORN (CODIGO, TIPO, NOME) VALUES ('002', 'X', 'FILIAL DOIS')"));
    }
    // One operation of one item of the product; `tipo` "C" customer, "F" supplier, "X" branch.
    void mov(const char* tipo, qint64 nped, const QString& data, const char* op, const char* es, int qtde,
             const char* opant = "", const char* baixa = "", int qtbaixa = 0, const char* bx = "", qint64 nf = 0,
             const QString& obs = QString(), const char* filial = "001")
    {
        // The type picks both the other party and the item table. Whatever is not C or F falls
        // through to branch 002 and MOVFIL, even a mistyped letter. Header and item are tied by
        // `nped`, so each call within a test uses its own number.
        const QString t = QString::fromLatin1(tipo);
        const QString cliforn = t == QLatin1String("C") ? QStringLiteral("C00001")
            : t == QLatin1String("F")                  ? QStringLiteral("F00001")
                                                       : QStringLiteral("002");
        // `bx` and the note go on the header, while `opant`, `baixa` and `qtbaixa` go on the item.
        // This lets a test cancel one without the other: in the first test number 18 has only the
        // item cancelled and number 19 only the header, and the card names and totals them
        // differently.
        exec(QStringLiteral("INSERT INTO CTR (NPED, TIPO, FILIAL, DTPED, OP, ES, CLIFORN, USUARIO, NF, OBS, BX) "
                            "VALUES (?, ?, ?, ?, ?, ?, ?, 'ANA', ?, ?, ?)"),
             {nped, t, QString::fromLatin1(filial), data, QString::fromLatin1(op), QString::fromLatin1(es), cliforn, nf,
              obs, QString::fromLatin1(bx)});
        const QString itens = t == QLatin1String("C") ? QStringLiteral("MOVCLI")
            : t == QLatin1String("F")                ? QStringLiteral("MOVFOR")
                                                     : QStringLiteral("MOVFIL");
        // The MOVFIL insert has no BAIXA column, so the placeholders and the bound values must
        // shrink together: five for MOVCLI and MOVFOR, four for MOVFIL. A `baixa` passed with type
        // X is dropped without notice.
        const bool comBaixa = t != QLatin1String("X");
        exec(QStringLiteral("INSERT INTO ") + itens
                 + (comBaixa ? QStringLiteral(" (NPED, NBOOK, QTDE, OPANT, QTBAIXA, BAIXA) VALUES (?, '000001', ?, ?, ?, ?)")
                             : QStringLiteral(" (NPED, NBOOK, QTDE, OPANT, QTBAIXA) VALUES (?, '000001', ?, ?, ?)")),
             comBaixa ? QVariantList{nped, qtde, QString::fromLatin1(opant), qtbaixa, QString::fromLatin1(baixa)}
                      : QVariantList{nped, qtde, QString::fromLatin1(opant), qtbaixa});
    }
    // "name entra/saida saldo" of each card row.
    static QStringList linhas(const catalog::Ficha& f)
    {
        // A row becomes one string, for example "20 Exame 0/3 7", so a single list comparison
        // checks the row order, the name, both quantities and the balance after the row.
        QStringList out;
        for (const auto& l : f.linhas)
            out << QStringLiteral("%1 %2 %3/%4 %5").arg(l.nped).arg(l.op).arg(l.entra).arg(l.saida).arg(l.saldo);
        return out;
    }
};

TEST_P(FichaLvTest, NomesQuantidadesSaldoETotais)
{
    mov("F", 1, QStringLiteral("2024-01-05"), "6", "E", 10, "", "", 0, "", 123);   // purchase
    mov("C", 20, QStringLiteral("2024-02-01"), "1", "S", 3, "", "", 1);             // exam, 1 back
    // This sale has a time of day and number 20, on the same date, has none. The card still puts
    // 11 before 20, so the rows of one day follow the number and not the hour.
    mov("C", 11, QStringLiteral("2024-02-01 15:30:00"), "2", "S", 2, "1");          // sale of an exam book
    mov("C", 12, QStringLiteral("2024-02-03"), "I", "S", 4, "", "", 1);             // future delivery
    mov("C", 13, QStringLiteral("2024-02-04"), "0", "E", 1, "2");                   // cancelled sale
    mov("C", 14, QStringLiteral("2024-02-05"), "0", "S", 1, "2", "E");              // cancelled, written off
    // A negative purchase is shown on the other side: -2 in becomes 2 out, taking the balance from
    // 8 to 6. In the totals it lowers the purchases, 10 - 2 = 8.
    mov("F", 15, QStringLiteral("2024-02-06"), "6", "E", -2, "", "", 0, "", 0);     // negative purchase
    mov("X", 16, QStringLiteral("2024-02-07"), "9", "S", 1);                        // transfer out
    mov("C", 17, QStringLiteral("2024-02-08"), "B", "E", 5, "", "", 0, "", 0, QStringLiteral("ACERTO"));
    mov("C", 18, QStringLiteral("2024-02-09"), "2", "S", 1, "", "0");               // sale, item cancelled
    mov("C", 19, QStringLiteral("2024-02-10"), "2", "S", 1, "", "", 0, "0");        // cancelled header
    mov("C", 90, QStringLiteral("2024-02-10"), "2", "S", 1, "", "", 0, "", 0, QString(), "002"); // other branch

    // The balance starts at 0 and adds what entered less what left, row by row: 10, 10, 7, 7, 8,
    // 8, 6, 5, 10, 9, 8. Rows 11, 12 and 14 carry the same quantity on both sides and so leave it
    // alone. Number 90 is missing from the list because its header belongs to branch 002.
    const catalog::Ficha f = catalog::LeFicha(QStringLiteral("000001"), QStringLiteral("001"));
    EXPECT_EQ(linhas(f), (QStringList{
                             QStringLiteral("1 CompraSimb 10/0 10"), // invoiced without payment form
                             QStringLiteral("11 VdaExame 2/2 10"),
                             QStringLiteral("20 Exame 0/3 7"),
                             QStringLiteral("12 VendaEF 4/4 7"),
                             QStringLiteral("13 CancVenda 1/0 8"),
                             QStringLiteral("14 CancVendaCgr 1/1 8"),
                             QStringLiteral("15 Vale 0/2 6"),
                             QStringLiteral("16 TrfSaída 0/1 5"),
                             QStringLiteral("17 Entrada 5/0 10"),
                             QStringLiteral("18 Venda 0/1 9"),
                             QStringLiteral("19 VendaCanc 0/1 8"),
                         }));
    // Cancelling does not give the stock back by itself: rows 18 and 19 still take 1 each, from 10
    // down to 8.
    EXPECT_EQ(f.saldo, 8);
    // Exams and future deliveries total only what is still open, the quantity less `qtbaixa`: 3 -
    // 1 = 2 here and 4 - 1 = 3 below. The card rows keep the full 3 and 4.
    EXPECT_EQ(f.totais.exame, 2);
    EXPECT_EQ(f.totais.vendaEF, 3);
    EXPECT_EQ(f.totais.vendas, 3); // the exam sale whole, the cancelled header's; not the cancelled item
    EXPECT_EQ(f.totais.compras, 8);
    EXPECT_EQ(f.totais.outS, 1);
    EXPECT_EQ(f.totais.outE, 5);
    // Index 8 is number 17, whose header has a note; the note follows the name after a slash.
    // Without a note, as in row 0, the name stands alone.
    EXPECT_EQ(f.linhas[8].nome, QStringLiteral("MARIA / ACERTO"));
    EXPECT_EQ(f.linhas[0].nf, 123);
    EXPECT_EQ(f.linhas[0].nome, QStringLiteral("EDITORA UM"));
    EXPECT_TRUE(f.linhas[4].tipo.isEmpty());
    EXPECT_TRUE(f.linhas[5].baixa);

    // A range: the whole last day, from the balance before it.
    const catalog::Ficha r = catalog::LeFicha(QStringLiteral("000001"), QStringLiteral("001"), QDate(2024, 2, 1),
                                              QDate(2024, 2, 1), 10);
    // The opening balance is the caller's, 10 here: 10 + 2 - 2 = 10, then 10 - 3 = 7. Number 11,
    // at 15:30, would be lost if the end date meant midnight at its start.
    EXPECT_EQ(linhas(r), (QStringList{QStringLiteral("11 VdaExame 2/2 10"), QStringLiteral("20 Exame 0/3 7")}));
}

TEST_P(FichaLvTest, TelaFiltraPorTipoEPeriodoComSaldoAnterior)
{
    mov("F", 1, QStringLiteral("2024-01-05"), "6", "E", 10);
    mov("C", 2, QStringLiteral("2024-02-01"), "1", "S", 3);
    mov("C", 3, QStringLiteral("2024-03-01"), "2", "S", 2);
    mov("C", 4, QStringLiteral("2024-04-01"), "2", "S", 1);
    ScopedUi u;
    TFrmFichaLv f;
    f.show();
    drv::setText(f, QStringLiteral("EdtCod"), QStringLiteral("000001"));
    drv::click(f, QStringLiteral("BtnFiltrar"));
    // The balance is 10 - 3 - 2 - 1 = 4, and the two sales make 2 + 1 = 3.
    EXPECT_EQ(drv::text(f, QStringLiteral("LblDisp")), QStringLiteral("4"));
    EXPECT_EQ(drv::text(f, QStringLiteral("LblExame")), QStringLiteral("3"));
    EXPECT_EQ(drv::text(f, QStringLiteral("LblVendas")), QStringLiteral("3"));
    // No period was typed, so the screen fills the date fields with the days of the first and the
    // last movement.
    EXPECT_EQ(f.EdtInicio->date(), QDate(2024, 1, 5));
    EXPECT_EQ(f.EdtFim->date(), QDate(2024, 4, 1));
    EXPECT_FALSE(drv::child<QPushButton>(f, QStringLiteral("FiltraDoacao")).isEnabled());
    EXPECT_FALSE(drv::child<QPushButton>(f, QStringLiteral("FiltraEF")).isVisible());

    // The type button is a toggle. While it is on, only the two sales are listed and column 7 is
    // headed Baixa; the second click brings back all four rows and the Saldo heading.
    drv::click(f, QStringLiteral("FiltraVenda"));
    EXPECT_EQ(f.FichaLv.recordCount(), 2);
    EXPECT_EQ(f.Grd->model()->headerData(7, Qt::Horizontal).toString(), QStringLiteral("Baixa"));
    drv::click(f, QStringLiteral("FiltraVenda"));
    EXPECT_EQ(f.FichaLv.recordCount(), 4);
    EXPECT_EQ(f.Grd->model()->headerData(7, Qt::Horizontal).toString(), QStringLiteral("Saldo"));

    // The period leaves out the purchase and the exam, which make up the earlier balance: 10 - 3 =
    // 7. Only the sale of 2 on 1 March falls inside, so the balance ends at 7 - 2 = 5 and the
    // April sale plays no part.
    f.EdtInicio->setDate(QDate(2024, 2, 15));
    f.EdtFim->setDate(QDate(2024, 3, 31));
    drv::click(f, QStringLiteral("BtnFiltrar2"));
    EXPECT_EQ(drv::text(f, QStringLiteral("LblSdoAnt")), QStringLiteral("7"));
    EXPECT_EQ(f.FichaLv.recordCount(), 1);
    EXPECT_EQ(drv::text(f, QStringLiteral("LblDisp")), QStringLiteral("5"));
    EXPECT_EQ(drv::text(f, QStringLiteral("BtnFiltrar2")), QStringLiteral("&Limpar"));
    EXPECT_FALSE(f.EdtInicio->isEnabled());
    // The same button now clears the period, as its changed caption says. The full card returns
    // and the earlier balance goes back to 0.
    drv::click(f, QStringLiteral("BtnFiltrar2"));
    EXPECT_EQ(f.FichaLv.recordCount(), 4);
    EXPECT_EQ(drv::text(f, QStringLiteral("LblSdoAnt")), QStringLiteral("0"));
    EXPECT_TRUE(u.texts().isEmpty());
}

// The search: several products go through the picker, the chosen one fills the
// fields and its barcode line.
TEST_P(FichaLvTest, PesquisaPeloSeletor)
{
    exec(QStringLiteral("INSERT INTO LIVROS (NBOOK, ISBN1, AUTHOR, TITLE, ATIVO) VALUES ('000002', '', 'ASSIS', 'DOM QUIXOTE', ?)"),
         {true});
    // The row from `SetUp` has no ATIVO, so it is set here. Both titles begin with DOM, which
    // gives the search two matches and makes it open the picker.
    exec(QStringLiteral("UPDATE LIVROS SET ATIVO=? WHERE NBOOK='000001'"), {true});
    ScopedUi u;
    // The handler must be registered before the click, since the picker opens and closes within
    // it. It chooses by moving the shared `PesqLv` dataset to the wanted row and answering `mrOk`;
    // the screen then fills its fields from that book.
    u.onModal([](QDialog& d) {
        auto* grade = d.findChild<QTableView*>(QStringLiteral("Grd"));
        EXPECT_EQ(grade->model()->rowCount(), 2);
        core::DM->PesqLv.locate(QStringLiteral("nbook"), QStringLiteral("000001"));
        return int(nvx::ui::mrOk);
    });
    TFrmFichaLv f;
    f.show();
    drv::setText(f, QStringLiteral("EdtTit"), QStringLiteral("DOM"));
    drv::click(f, QStringLiteral("BtnPesq"));
    EXPECT_EQ(drv::text(f, QStringLiteral("EdtCod")), QStringLiteral("000001"));
    EXPECT_EQ(drv::text(f, QStringLiteral("EdtTit")), QStringLiteral("DOM CASMURRO"));
    EXPECT_EQ(drv::text(f, QStringLiteral("LblISBN")), QStringLiteral("Cod Barras: 9788535902778"));
    EXPECT_TRUE(u.texts().isEmpty());
}

// What the reports print, band by band.
class Captura : public nvx::report::ReportSink {
public:
    QStringList textos;
    void band(const nvx::report::ReportBand& b, qreal, const nvx::report::ReportContext& ctx) override
    {
        // Elements that are hidden or drawn in white leave no entry, so the list holds what could
        // be seen on white paper. An element that is printed for several rows adds one "name=text"
        // entry each time, and the tests look entries up without regard to order.
        for (const auto& e : b.elements())
            if (e->visible && e->color != Qt::white)
                textos << e->name() + QLatin1Char('=') + e->text(ctx);
    }
};

TEST_P(FichaLvTest, PedidosReservasEVendasMensais)
{
    // Supplier order items: one without header, one of an open order; a branch order
    // not yet sent is listed but not counted.
    exec(QStringLiteral("INSERT INTO PEDFOR (NPED, NBOOK, QTDE, QTBAIXA, FILORIGEM) VALUES (0, '000001', 5, 0, '001')"));
    exec(QStringLiteral("INSERT INTO CTRPED (NPED, DTPED, OP, CLIFORN, FILIAL) VALUES (50, '2024-03-01', 'P', 'F00001', '001')"));
    // What counts is the quantity still open, 4 - 1 = 3.
    exec(QStringLiteral("INSERT INTO PEDFOR (NPED, NBOOK, QTDE, QTBAIXA, FILORIGEM) VALUES (50, '000001', 4, 1, '001')"));
    exec(QStringLiteral("INSERT INTO CTRPED (NPED, DTPED, OP, CLIFORN, FILIAL, ENV) VALUES (51, '2024-03-02', 'X', '002', '001', '')"));
    exec(QStringLiteral("INSERT INTO PEDFIL (NPED, NBOOK, QTDE, QTBAIXA) VALUES (51, '000001', 7, 0)"));
    // A reserved quote item.
    exec(QStringLiteral("INSERT INTO CTRPED (NPED, DTPED, OP, CLIFORN, FILIAL, DTAUTORIZA) VALUES (60, '2024-03-03', 'O', 'C00001', '001', '2024-03-04')"));
    exec(QStringLiteral("INSERT INTO ORC (NPED, NBOOK, QTDE, QTBAIXA, BAIXA, FILIAL, PRUNIT) VALUES (60, '000001', 2, 0, 'R', '001', 30)"));
    // Sales in two years.
    mov("C", 1, QStringLiteral("2022-05-10"), "2", "S", 2);
    mov("C", 2, QStringLiteral("2024-05-11"), "2", "S", 1500);
    mov("C", 3, QStringLiteral("2024-07-01"), "L", "S", 1);

    ScopedUi u;
    TFrmFichaLv f;
    f.show();
    drv::setText(f, QStringLiteral("EdtCod"), QStringLiteral("000001"));
    drv::click(f, QStringLiteral("BtnFiltrar"));
    ASSERT_EQ(f.Pedfor.recordCount(), 3);
    f.Pedfor.first();
    EXPECT_EQ(f.Pedfor[QStringLiteral("nome")].asString(), QStringLiteral("Item sem Pedido"));
    f.Pedfor.next();
    EXPECT_EQ(f.Pedfor[QStringLiteral("nome")].asString(), QStringLiteral("EDITORA UM"));
    EXPECT_EQ(f.Pedfor[QStringLiteral("qtde")].asInteger(), 3);
    f.Pedfor.next();
    EXPECT_EQ(f.Pedfor[QStringLiteral("nome")].asString(), QStringLiteral("FILIAL DOIS"));
    // The label adds 5 + 3 = 8 and leaves out the 7 of the unsent branch order. The report further
    // down adds all three listed rows and prints 15.
    EXPECT_EQ(drv::text(f, QStringLiteral("LblTPed")), QStringLiteral("8"));
    EXPECT_TRUE(f.PgcFicha->isTabVisible(f.PgcFicha->indexOf(f.TbsPed)));

    ASSERT_EQ(f.ROrc.recordCount(), 1);
    EXPECT_EQ(f.ROrc[QStringLiteral("origem")].asString(), QStringLiteral("Orc"));
    EXPECT_EQ(f.ROrc[QStringLiteral("nome")].asString(), QStringLiteral("MARIA"));
    EXPECT_EQ(drv::text(f, QStringLiteral("LblReservado")), QStringLiteral("2"));
    // The value is quantity times unit price, 2 x 30, written with a decimal comma.
    EXPECT_EQ(drv::text(f, QStringLiteral("LblValorRes")), QStringLiteral("60,00"));

    // Two years with sales: 2022 and 2024 in columns 1 and 3, 2023 hidden.
    EXPECT_TRUE(f.PgcFicha->isTabVisible(f.PgcFicha->indexOf(f.TbsHist)));
    // `vAno` is the year before the first one with sales, so grid column n stands for `vAno` + n:
    // column 1 is 2022 and column 3 is 2024. `celulas` counts both month and year from 0, which
    // makes May 2024 `celulas[4][2]`.
    EXPECT_EQ(f.historico.vAno, 2021);
    EXPECT_EQ(f.GrdHist->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("2022"));
    EXPECT_TRUE(f.GrdHist->isColumnHidden(2));
    EXPECT_EQ(f.GrdHist->model()->headerData(3, Qt::Horizontal).toString(), QStringLiteral("2024"));
    // The 2024 total is 1500 + 1, so operation L counts as a sale beside operation 2. Thousands
    // are marked with a point.
    EXPECT_EQ(drv::text(f, QStringLiteral("LblAno3")), QStringLiteral("1.501"));
    EXPECT_EQ(f.historico.celulas[4][2], QStringLiteral("1.500"));
    EXPECT_EQ(f.historico.meses[4], QStringLiteral("Maio"));

    // The reports list what the tabs list: every listed quantity in the total, and
    // only the years that sold.
    {
        // Both reports read the screen's own datasets, so they are run while the screen still
        // holds book 000001. The block ends them before another book is loaded.
        catalog::TFrmRFichaPed r(f.Pedfor, QStringLiteral("000001 ASSIS - DOM CASMURRO"), f.windowTitle());
        Captura c;
        r.QR.run(c);
        EXPECT_TRUE(c.textos.contains(QStringLiteral("Total=15")));
        EXPECT_TRUE(c.textos.contains(QStringLiteral("nome=Item sem Pedido")));
        catalog::TFrmRHist h(f.Hist, f.historico, QString(), f.windowTitle());
        Captura ch;
        h.QR.run(ch);
        EXPECT_TRUE(ch.textos.contains(QStringLiteral("TitANO1=2022")));
        EXPECT_TRUE(ch.textos.contains(QStringLiteral("TitANO2=")));
        EXPECT_TRUE(ch.textos.contains(QStringLiteral("TotANO3=1.501")));
        EXPECT_TRUE(ch.textos.contains(QStringLiteral("ANO3=1.500")));
    }

    // A book without sales hides the tab; the next one with sales shows it again.
    exec(QStringLiteral("INSERT INTO LIVROS (NBOOK, TITLE) VALUES ('000002', 'OUTRO')"));
    drv::setText(f, QStringLiteral("EdtCod"), QStringLiteral("000002"));
    drv::click(f, QStringLiteral("BtnFiltrar"));
    EXPECT_FALSE(f.PgcFicha->isTabVisible(f.PgcFicha->indexOf(f.TbsHist)));
    EXPECT_FALSE(f.PgcFicha->isTabVisible(f.PgcFicha->indexOf(f.TbsRes)));
    drv::setText(f, QStringLiteral("EdtCod"), QStringLiteral("000001"));
    drv::click(f, QStringLiteral("BtnFiltrar"));
    EXPECT_TRUE(f.PgcFicha->isTabVisible(f.PgcFicha->indexOf(f.TbsHist)));
}

TEST_P(FichaLvTest, RelatorioDaFichaComFiltroEmBranco)
{
    // With this exam as the only movement, the balance is 0 - 3 = -3.
    mov("C", 2, QStringLiteral("2024-02-01"), "1", "S", 3);
    ScopedUi u;
    TFrmFichaLv f;
    f.show();
    drv::setText(f, QStringLiteral("EdtCod"), QStringLiteral("000001"));
    drv::click(f, QStringLiteral("BtnFiltrar"));
    drv::click(f, QStringLiteral("FiltraExa"));
    // The report receives the filtered rows, but the totals and the balance come from the screen.
    // So the balance column and its title stay blank while the footer still prints -3 as the
    // available stock.
    catalog::TFrmRFichaLv r(f.FichaLv, {QStringLiteral("000001")}, QStringLiteral("T"), true, f.totais, f.vSaldo);
    Captura c;
    r.QR.run(c);
    EXPECT_TRUE(c.textos.contains(QStringLiteral("TitSALDO=")));
    EXPECT_FALSE(c.textos.contains(QStringLiteral("SALDO=-3")));
    EXPECT_TRUE(c.textos.contains(QStringLiteral("OP=Exame")));
    EXPECT_TRUE(c.textos.contains(QStringLiteral("TotExame=3")));
    EXPECT_TRUE(c.textos.contains(QStringLiteral("TotDisp=-3")));
}

// The history's month names come from the template table where it names them (a
// blank or out-of-range row leaves the built-in name); sales of another branch and
// of other operations stay out, and the years run from the first with sales.
TEST_P(FichaLvTest, HistoricoComNomesDoModelo)
{
    // MES counts from 1 and `meses` from 0, so the row for month 3 names `meses[2]`. Month 4 has
    // only blanks and stays Abril, and month 13 has no place in the list.
    exec(QStringLiteral("INSERT INTO HIST (MES, NMES) VALUES (3, 'MARÇO/TRIM 1'), (4, '  '), (13, 'XIII')"));
    // March 2023 adds operations 2 and N, 2 + 3 = 5. April 2025 keeps only the 7: the 100 belong
    // to branch 002 and operation O is no sale here.
    mov("C", 1, QStringLiteral("2023-03-05"), "2", "S", 2);
    mov("C", 2, QStringLiteral("2023-03-20"), "N", "S", 3);
    mov("C", 3, QStringLiteral("2025-04-01"), "2", "S", 7);
    mov("C", 4, QStringLiteral("2025-04-02"), "2", "S", 100, "", "", 0, "", 0, QString(), "002");
    mov("C", 5, QStringLiteral("2025-04-03"), "O", "S", 50);
    const catalog::HistoricoVendas h = catalog::LeHistoricoVendas(QStringLiteral("000001"), QStringLiteral("001"));
    ASSERT_TRUE(h.temVendas);
    // The first sales are from 2023, so `vAno` is 2022, index 0 is 2023 and index 2 is 2025. The
    // empty 2024 keeps its place at index 1.
    EXPECT_EQ(h.vAno, 2022);
    EXPECT_EQ(h.meses[2], QStringLiteral("MARÇO/TRIM 1"));
    EXPECT_EQ(h.meses[3], QStringLiteral("Abril"));
    EXPECT_EQ(h.meses[11], QStringLiteral("Dezembro"));
    EXPECT_EQ(h.celulas[2][0], QStringLiteral("5"));
    EXPECT_EQ(h.celulas[3][2], QStringLiteral("7"));
    EXPECT_EQ(h.totais[0], 5);
    EXPECT_EQ(h.totais[2], 7);
    EXPECT_FALSE(catalog::LeHistoricoVendas(QStringLiteral("999999"), QStringLiteral("001")).temVendas);
}

// A TEST_P body runs only when its fixture is instantiated. This one line covers every test of the
// class, so a new test needs nothing more here.
NVX_INSTANTIATE_DB_TEST(FichaLvTest);

} // namespace
