// Consignment settlement, offscreen: the list of what each consigned product asks to
// settle, the symbolic return handed to the real order screen against the entries
// settled, and the report as PDF. Both engines.
#include "orders/reservas/acertoconsignacao.h"
#include "orders/reservas/tests/fixturereservas.h"
#include "orders/reservas/tests/itemanterior.h"
#include "orders/reservas/tfrmrepcsg.h"
#include "orders/reservas/tfrmrrepcsg.h"
#include "platform/report/tests/reporttesting.h"
#include "platform/testing/printto.h"
#include "platform/testing/screendriver.h"
#include "core/principal/contextooperacao.h"
#include "sales/pedido/lancamento.h"
#include "sales/pedido/utilpedidos.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QTableView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <tuple>

using namespace nvx;
using nvx::core::DM;
using nvx::orders::TFrmRepCsg;
namespace drv = nvx::testing;

namespace {

class RepCsgTest : public nvx::testing::ReservasTest {
protected:
    // A header of operation `op` of the party with one item per (product, quantity, settled).
    struct Item {
        const char* nbook;
        int qtde, qtbaixa = 0;
        double prlista = 100, prunit = 60;
    };
    int operacao(const char* op, const QString& cliforn, int nf, const std::vector<Item>& itens, int diasAtras = 10)
    {
        const int nped = conta("select coalesce(max(nped), 0) + 1 from ctr");
        exec("insert into ctr (nped, op, tipo, cliforn, filial, dtped, nf) values (?, ?, 'F', ?, '001', ?, ?)",
             {nped, QString::fromLatin1(op), cliforn, QDateTime(QDate::currentDate().addDays(-diasAtras), QTime(9, 0)), nf});
        for (const Item& i : itens)
            exec("insert into movfor (nped, nbook, qtde, qtbaixa, prlista, prunit, desconto, nf_ant, filial) "
                 "values (?, ?, ?, ?, ?, ?, 0, ?, '001')",
                 {nped, QString::fromLatin1(i.nbook), i.qtde, i.qtbaixa, i.prlista, i.prunit, nf});
        return nped;
    }
    orders::CriteriosAcerto criterios(const char* fornecedor = "ED0001", bool total = false)
    {
        orders::CriteriosAcerto k;
        k.fornecedor = QString::fromLatin1(fornecedor);
        k.filial = QStringLiteral("001");
        k.desde = QDate::currentDate().addDays(-183);
        k.acertoTotal = total;
        return k;
    }
    const orders::LinhaAcerto* linha(const orders::ResultadoAcerto& r, const char* nbook)
    {
        for (const orders::LinhaAcerto& l : r.linhas)
            if (l.nbook == QLatin1String(nbook))
                return &l;
        return nullptr;
    }
};

// The Part's cases: sold 5; 3 pending give 2; two suppliers; nothing sold with and
// without "Pedir acerto total"; negative stock not reducing what is held; a product
// without stock rows named.
TEST_P(RepCsgTest, SettlementQuantities)
{
    for (const char* n : {"000001", "000002", "000003", "000004", "000005"})
        produto(QString::fromLatin1(n));
    operacao("5", "ED0001", 501, {{"000001", 10}, {"000002", 10}, {"000003", 10}, {"000004", 6}, {"000005", 2}});
    operacao("5", "ED0002", 502, {{"000002", 5}});
    estoque("000001", "001", 4, 0, 0, 0, 1);  // 4 held + 1 on exam: sold 5
    estoque("000002", "001", 6);              // 15 consigned, 6 held: sold 9, this supplier's 10 caps it
    estoque("000003", "001", 10);             // nothing sold
    estoque("000004", "001", 3);
    estoque("000004", "002", -2, 0, 0, 0, 1); // sums: DISP 1, EXAME 1, held 2; sold 4
    operacao("Q", "ED0001", 0, {{"000001", 3}}, 1); // pending symbolic return of 3
    db::Connection& c = conn();
    const QHash<QString, int> dev = orders::DevolucoesSimbolicasPendentes(c, criterios());
    EXPECT_EQ(dev.value(QStringLiteral("000001")), 3);
    const orders::ResultadoAcerto r = orders::MontaAcerto(c, criterios(), dev);
    ASSERT_TRUE(linha(r, "000001"));
    EXPECT_EQ(linha(r, "000001")->qtde, 2);
    EXPECT_EQ(linha(r, "000001")->devsimb, 3);
    EXPECT_EQ(orders::MontaAcerto(c, criterios(), {}).linhas.first().qtde, 5); // without the pending return
    ASSERT_TRUE(linha(r, "000002"));
    EXPECT_EQ(linha(r, "000002")->tconsig, 15);
    EXPECT_EQ(linha(r, "000002")->qtde, 9);
    EXPECT_EQ(orders::MontaAcerto(c, criterios("ED0002"), {}).linhas.first().qtde, 5);
    EXPECT_FALSE(linha(r, "000003"));
    ASSERT_TRUE(linha(r, "000004"));
    EXPECT_EQ(linha(r, "000004")->qtde, 4);
    ASSERT_TRUE(linha(r, "000005")); // no stock row: everything consigned counts as sold
    EXPECT_EQ(r.semEstoque, QStringList({"000005"}));
    const orders::ResultadoAcerto t = orders::MontaAcerto(c, criterios("ED0001", true), dev);
    ASSERT_TRUE(linha(t, "000003"));
    EXPECT_EQ(linha(t, "000003")->qtde, 10);
    EXPECT_EQ(linha(t, "000001")->qtde, 7);
    auto so = criterios();
    so.soFilial = true;
    EXPECT_EQ(linha(orders::MontaAcerto(c, so, {}), "000004")->qtde, 3); // branch 001 alone holds 3
}

// The screen: the pending question, the product without stock (return disabled for
// good), 7 marked over entries of 5 and 4 giving items of 5 and 2 with their links,
// the earlier-return check, and the report.
TEST_P(RepCsgTest, ScreenListReturnAndReport)
{
    produto("000001");
    produto("000009");
    const int e1 = operacao("5", "ED0001", 601, {{"000001", 5}}, 20);
    const int e2 = operacao("5", "ED0001", 602, {{"000001", 4, 0, 0, 50}}, 10);
    operacao("5", "ED0001", 603, {{"000009", 1}}, 5);
    estoque("000001", "001", 2);
    operacao("Q", "ED0002", 0, {{"000001", 1}}, 1); // another supplier's: asks nothing
    abre<TFrmRepCsg>(QStringLiteral("TFrmRepCsg"), [&](TFrmRepCsg& f) {
        drv::setText(f, QStringLiteral("EdtEdit"), QStringLiteral("ED0001"));
        EXPECT_EQ(f.LblEditora->text(), QStringLiteral("EDITORA UM"));
        drv::click(f, QStringLiteral("BtnFiltrar"));
        EXPECT_EQ(ui_.lastText(), QStringLiteral("Encontrado erro no estoque do produto 000009\rFaça o recálculo deste produto antes de continuar"));
        EXPECT_FALSE(f.BtnDevSimb->isEnabled());
        ASSERT_EQ(f.Lista->Lista.recordCount(), 2);
        estoque("000009", "001", 0);
        drv::click(f, QStringLiteral("BtnFiltrar"));
        EXPECT_FALSE(f.BtnDevSimb->isEnabled()); // for the screen's life
        f.BtnDevSimb->setEnabled(true);
        marcaLinha(*f.Lista, QStringLiteral("NBOOK"), QStringLiteral("000001"));
        EXPECT_EQ(f.Lista->qtde(), 7);

        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("csg.pdf"));
        orders::TFrmRRepCsg rel(f.Lista->Lista, f.windowTitle(), f.LblEditora->text());
        ASSERT_TRUE(rel.QR.exportPdf(pdf));
        const QString texto = report::testing::simplified(report::testing::pdfPages(pdf).join('\n'));
        report::testing::expectInOrder(texto, {"Acerto de Consignação - EDITORA UM", "Código", "Descrição", "Fornec", "Preço",
                                               "T Csg", "Csg", "Disp", "Exa", "Cgr", "QtPed", "Pedir", "000001", "60,00",
                                               "9", "9", "2", "7", "Totais:", "Qtde:", "8", "Valor:", "480,00"});

        drv::setText(f, QStringLiteral("PedidoAnterior"), QStringLiteral("abc"));
        drv::click(f, QStringLiteral("BtnDevSimb"));
        EXPECT_EQ(ui_.lastText(), QStringLiteral("Pedido não corresponde a uma Devolução Simbólica anterior"));
        drv::setText(f, QStringLiteral("PedidoAnterior"), QString::number(e1)); // a consignment, not a "Q"
        drv::click(f, QStringLiteral("BtnDevSimb"));
        EXPECT_EQ(ui_.lastText(), QStringLiteral("Pedido não corresponde a uma Devolução Simbólica anterior"));
        drv::setText(f, QStringLiteral("PedidoAnterior"), QString());
        struct Visto {
            int qtde;
            qint64 nregant;
            QString opant;
            double prunit, desconto;
            QString titulo;
        };
        std::vector<Visto> vistos;
        QString op;
        ui_.onModal([&](QDialog&) {
            op = DM->AuxCtr[QStringLiteral("OP")].asString();
            db::DataSet& p = DM->AuxPed;
            for (p.first(); !p.eof(); p.next())
                vistos.push_back({p[QStringLiteral("QTDE")].asInteger(), p[QStringLiteral("NREGANT")].value().toLongLong(),
                                  p[QStringLiteral("OPANT")].asString(), p[QStringLiteral("PRUNIT")].asFloat(),
                                  p[QStringLiteral("DESCONTO")].asFloat(), p[QStringLiteral("TITULO")].asString()});
            return int(ui::mrCancel);
        });
        drv::click(f, QStringLiteral("BtnDevSimb"));
        EXPECT_EQ(op, QStringLiteral("Q"));
        ASSERT_EQ(vistos.size(), 2u);
        EXPECT_EQ(vistos[0].qtde, 5);
        EXPECT_EQ(vistos[0].nregant, conta("select nreg from movfor where nped = ?", {e1}));
        EXPECT_EQ(vistos[0].opant, QStringLiteral("5"));
        EXPECT_TRUE(vistos[0].titulo.startsWith(QStringLiteral("LIVRO 000001 NF 601 - "))) << vistos[0].titulo.toStdString();
        EXPECT_EQ(vistos[1].qtde, 2);
        EXPECT_EQ(vistos[1].nregant, conta("select nreg from movfor where nped = ?", {e2}));
        // The entry without a list price: its unit price, no discount.
        EXPECT_DOUBLE_EQ(vistos[1].prunit, 50);
        EXPECT_DOUBLE_EQ(vistos[1].desconto, 0);
    });
}

// "&Marca todos" without a supplier is refused as the return is; with the list of
// the supplier filtered it marks every row and clears them again.
TEST_P(RepCsgTest, MarkAllNeedsTheSupplier)
{
    produto("000001");
    produto("000002");
    operacao("5", "ED0001", 601, {{"000001", 5}, {"000002", 3}}, 20);
    estoque("000001", "001", 0);
    estoque("000002", "001", 0);
    abre<TFrmRepCsg>(QStringLiteral("TFrmRepCsg"), [&](TFrmRepCsg& f) {
        drv::setText(f, QStringLiteral("EdtEdit"), QStringLiteral("ED0001"));
        drv::click(f, QStringLiteral("BtnFiltrar"));
        ASSERT_EQ(f.Lista->Lista.recordCount(), 2);
        f.EdtEdit->blockSignals(true); // the list stays as filtered
        f.EdtEdit->clear();
        f.EdtEdit->blockSignals(false);
        const int antes = int(ui_.texts().size());
        f.Lista->BtnMTodos->click();
        ASSERT_EQ(int(ui_.texts().size()), antes + 1);
        EXPECT_EQ(ui_.lastText(), QStringLiteral("Selecione e filtre o fornecedor antes de continuar"));
        EXPECT_EQ(f.Lista->qtde(), 0);
        f.EdtEdit->blockSignals(true);
        f.EdtEdit->setText(QStringLiteral("ED0001"));
        f.EdtEdit->blockSignals(false);
        f.Lista->BtnMTodos->click();
        EXPECT_EQ(f.Lista->qtde(), 8);
        EXPECT_EQ(f.Lista->BtnMTodos->text(), QStringLiteral("Des&marca"));
        f.Lista->BtnMTodos->click();
        EXPECT_EQ(f.Lista->qtde(), 0);

        // A click on a title sorts by that column: the total consigned, then the code.
        QHeaderView* titulos = f.Lista->Grade->horizontalHeader();
        Q_EMIT titulos->sectionClicked(4);
        EXPECT_EQ(coluna(*f.Lista, QStringLiteral("NBOOK")), QStringList({"000002", "000001"}));
        Q_EMIT titulos->sectionClicked(0);
        EXPECT_EQ(coluna(*f.Lista, QStringLiteral("NBOOK")), QStringList({"000001", "000002"}));
    });
}

// The symbolic return saved from the real order screen records the "Q" items against
// the entries (5 of the oldest, 2 of the next), which stay open meanwhile: the next
// settlement counts the return as pending and asks nothing more. The settlement
// posting that follows ("M", against the return's items) settles the return and,
// through it, the entries.
TEST_P(RepCsgTest, PostedSymbolicReturnIsSettledWithTheEntriesBehindIt)
{
    lojaQueVende();
    produto("000001");
    const int e1 = operacao("5", "ED0001", 601, {{"000001", 5}}, 20);
    const int e2 = operacao("5", "ED0001", 602, {{"000001", 4}}, 10);
    estoque("000001", "001", 2);
    abre<TFrmRepCsg>(QStringLiteral("TFrmRepCsg"), [&](TFrmRepCsg& f) {
        drv::setText(f, QStringLiteral("EdtEdit"), QStringLiteral("ED0001"));
        drv::click(f, QStringLiteral("BtnFiltrar"));
        marcaLinha(*f.Lista, QStringLiteral("NBOOK"), QStringLiteral("000001"));
        ASSERT_EQ(f.Lista->qtde(), 7);
        gravaNaTelaDoPedido();
        drv::click(f, QStringLiteral("BtnDevSimb"));
        EXPECT_EQ(f.Lista->Lista.recordCount(), 0); // emptied once recorded
    });
    const int devolucao = conta("select max(nped) from ctr where op = 'Q' and cliforn = 'ED0001'");
    ASSERT_GT(devolucao, 0);
    const auto entrada = [this](int nped) { return conta("select nreg from movfor where nped = ?", {nped}); };
    EXPECT_EQ(conta("select qtde from movfor where nped = ? and opant = '5' and nregant = ?", {devolucao, entrada(e1)}), 5);
    EXPECT_EQ(conta("select qtde from movfor where nped = ? and opant = '5' and nregant = ?", {devolucao, entrada(e2)}), 2);
    EXPECT_EQ(conta("select sum(qtbaixa) from movfor where nped in (?, ?)", {e1, e2}), 0);
    db::Connection& c = conn();
    EXPECT_FALSE(linha(orders::MontaAcerto(c, criterios(), orders::DevolucoesSimbolicasPendentes(c, criterios())), "000001"));

    // The settlement against the return's items.
    core::ContextoOperacao& ctx = core::contexto();
    ctx.Op = QStringLiteral("Acerto Csg");
    ctx.vES = QStringLiteral("E");
    ctx.vTipoCF = QStringLiteral("FF");
    ctx.vNPED = 0;
    dm_->AuxPed.createDataSet();
    sales::IniciaAuxCtr();
    sales::DefineAuxCtr(QStringLiteral("M"), QStringLiteral("ED0001"), QStringLiteral("F"));
    sales::GravaCampoAuxCtr(QStringLiteral("FPG"), QStringLiteral("R$"), QStringLiteral("T"));
    exec("insert into axpgto (tipo, valor) values ('BR', 420)"); // 7 at 60.00
    reabre({&dm_->AxPgto});
    QSqlQuery& q = c.select(QStringLiteral("select nreg, nbook, qtde, prunit from movfor where nped = ? order by nreg"), {devolucao});
    std::vector<std::tuple<qint64, QString, int, double>> itens;
    while (q.next())
        itens.emplace_back(q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toInt(), q.value(3).toDouble());
    q.finish();
    for (const auto& [nreg, nbook, qtde, prunit] : itens)
        nvx::testing::ItemAnterior(nbook, qtde, prunit, QStringLiteral("Q"), nreg);
    ASSERT_TRUE(sales::PostaOperacao({.op = QStringLiteral("M"), .cfop = QStringLiteral("1113"), .natOp = QStringLiteral("ACERTO"),
                                      .tabelaMov = QStringLiteral("movfor")}))
        << ui_.texts().join('|').toStdString();
    EXPECT_EQ(conta("select qtbaixa from movfor where nped = ?", {e1}), 5);
    EXPECT_EQ(conta("select qtbaixa from movfor where nped = ?", {e2}), 2);
    EXPECT_EQ(conta("select count(*) from movfor where nped = ? and baixa = 'M'", {devolucao}), 2);
    const orders::ResultadoAcerto r = orders::MontaAcerto(c, criterios("ED0001", true), {});
    ASSERT_TRUE(linha(r, "000001"));
    EXPECT_EQ(linha(r, "000001")->qtde, 2); // what is left on the second entry
}

NVX_INSTANTIATE_DB_TEST(RepCsgTest);

} // namespace
