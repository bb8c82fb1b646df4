// The earlier operations an incoming note settles, on both engines: consignments
// netted against open symbolic returns, "Todas", the returned sales and exams, open
// supplier orders and vouchers, the settlement's items and the exam lines a symbolic
// return goes back to.
#include "cabecalhotest.h"

#include "sales/pedido/utilpedidos.h"

#include <QCheckBox>
#include <QSet>
#include <QLabel>
#include <gtest/gtest.h>

using namespace nvx;
using namespace nvx::invoicing;
using nvx::testing::ScopedUi;

namespace {

// Expected messages with accents are UTF-8 literals; this makes them comparable with the texts of
// the dialogs.
QString u8a(const char* s)
{
    return QString::fromUtf8(s);
}

// Fixture that writes earlier operations straight into the tables, lets ChecaCF look for them, and
// reads what it left in the shared buffers AxDevFF, AxExame and AxReserva.
class AnterioresTest : public teste::CabecalhoTest {
protected:
    // A header of the party with one open line per (book, quantity).
    void operacao(int nped, const char* op, const char* cliforn, const char* tipo, int nf, const QDateTime& data,
                  std::initializer_list<std::pair<int, int>> linhas, const char* tabela = "movfor", const char* tpnf = "")
    {
        // The document number `nf` may be 0 for an operation without one; the tests that search by
        // number pass a real one, such as 300.
        exec(QStringLiteral("insert into ctr (nped, op, cliforn, tipo, filial, nf, dtped, tpnf) values (?, ?, ?, ?, '001',"
                            " ?, ?, ?)"),
             {nped, QString::fromLatin1(op), QString::fromLatin1(cliforn), QString::fromLatin1(tipo), nf, data,
              QString::fromLatin1(tpnf)});
        // A book given twice makes two separate lines, which the netting test needs. Each line is
        // fully open (qtbaixa 0) and sold at 8 on a list price of 10. The table name goes in by
        // arg() because a bound parameter cannot stand for a table.
        for (const auto& [livro, qtde] : linhas)
            exec(QStringLiteral("insert into %1 (nped, nbook, qtde, qtbaixa, prunit, prlista, filial) values"
                                " (?, ?, ?, 0, 8, 10, '001')")
                     .arg(QString::fromLatin1(tabela)),
                 {nped, sales::teste::LivroDaLoja(livro), qtde});
    }
    // A fixed 10:00 on the server's date, so the rows do not depend on the time at which the test
    // runs.
    static QDateTime agora() { return QDateTime(hoje(), QTime(10, 0)); }
    // The open quantities of the buffer, by book, in its order.
    static QStringList linhas(db::MemDataSet& ds)
    {
        // An inactive buffer gives the same empty list as one without rows.
        QStringList r;
        if (!ds.active())
            return r;
        // Leaves the buffer at its end; a caller that reads fields afterwards has to call first()
        // again.
        for (ds.first(); !ds.eof(); ds.next())
            r << ds[QStringLiteral("nbook")].asString().trimmed() + QLatin1Char(':')
                     + QString::number(ds[QStringLiteral("qtde")].asInteger());
        return r;
    }
    // The consignment settlement with the supplier already typed, ready for ChecaCF.
    std::unique_ptr<TFrmCabNF> acerto()
    {
        auto f = abre("MnuCCsg", "Compra Csg");
        digita(*f, "DBForn", QString::fromLatin1(kFornecedor));
        return f;
    }
    void consignacaoComSimbolica()
    {
        // Order 100 is the consignment, with book 2 split over lines of 3 and 5. Order 200 is the
        // open symbolic return, NF 300, with 4 of each book.
        operacao(100, "5", kFornecedor, "F", 0, agora(), {{1, 10}, {2, 3}, {2, 5}});
        operacao(200, "Q", kFornecedor, "F", 300, agora(), {{1, 4}, {2, 4}});
    }
};

// Four ways through the same open return: answering No, answering Yes, ticking the box for pending
// returns, and naming a note that does not exist. Each block opens a form of its own over the same
// rows.
TEST_P(AnterioresTest, AcertoDeConsignacaoComDevolucoesSimbolicasEmAberto)
{
    consignacaoComSimbolica();
    const QString l1 = sales::teste::LivroDaLoja(1), l2 = sales::teste::LivroDaLoja(2);
    {
        ScopedUi ui;
        auto f = acerto();
        // The answer is queued before ChecaCF, because the question is asked and answered inside
        // that call.
        ui.answer(ui::No);
        // No stops the check and puts the focus on the note field, where the user names the return
        // to settle.
        EXPECT_FALSE(f->ChecaCF());
        EXPECT_EQ(ui.texts(), QStringList{u8a("Este fornecedor tem NF/Ped Dev Simbólica em aberto:\rNF 300 \r"
                                              "Deseja fazer acerto diferente desta(s) nota(s)/pedido(s)?")});
        EXPECT_EQ(foco(*f), QStringLiteral("NFDevSimb"));
    }
    {
        // Yes: 10 against 4 keeps 6; 3 against 4 goes and the 1 left takes one of the 5.
        ScopedUi ui;
        auto f = acerto();
        ui.answer(ui::Yes);
        EXPECT_TRUE(f->ChecaCF());
        EXPECT_EQ(linhas(dm_->AxDevFF), (QStringList{l1 + u":6", l2 + u":4"}));
        // Only the buffer keeps the result.
        EXPECT_EQ(conta(QStringLiteral("select sum(qtbaixa) from movfor where nped=200")), 0);
    }
    {
        ScopedUi ui;
        auto f = acerto();
        // setChecked does not emit clicked, so the click handler is called by hand.
        f->BxDevSimbPendentes->setChecked(true);
        f->BxDevSimbPendentesClick();
        EXPECT_FALSE(f->NFDevSimb->isEnabled());
        EXPECT_TRUE(f->ChecaCF());
        // With the box ticked the buffer holds the lines of the return itself, 4 and 4, and not
        // what the netting leaves of the consignment.
        EXPECT_EQ(linhas(dm_->AxDevFF), (QStringList{l1 + u":4", l2 + u":4"}));
    }
    {
        ScopedUi ui;
        auto f = acerto();
        // The only return on file is NF 300, so 301 matches nothing and the check fails with a
        // message.
        f->NFDevSimb->setText(QStringLiteral("301"));
        EXPECT_FALSE(f->ChecaCF());
        EXPECT_EQ(ui.texts(), QStringList{u8a("Devolução simbólica não encontrada ou já baixada")});
    }
}

// Naming the note makes ChecaCF fill AxDevFF with the return, and IncluiNFDevSimb then moves those
// lines into the order's items.
TEST_P(AnterioresTest, ItensDoAcertoVemDaDevolucaoSimbolica)
{
    consignacaoComSimbolica();
    // A list price of 0 for book 2 covers the discount calculation where there is no price to
    // divide by.
    exec(QStringLiteral("update movfor set prlista=0 where nped=200 and nbook=?"), {sales::teste::LivroDaLoja(2)});
    ScopedUi ui;
    auto f = acerto();
    f->NFDevSimb->setText(QStringLiteral("300"));
    ASSERT_TRUE(f->ChecaCF());
    // The header and item buffers are prepared before the order screen is created, as the included
    // items are written into them.
    sales::IniciaAuxCtr();
    dm_->AuxPed.createDataSet();
    auto tela = sales::CriaTelaPedido();
    ASSERT_TRUE(tela);
    f->IncluiNFDevSimb(*tela);
    db::MemDataSet& itens = dm_->AuxPed;
    ASSERT_EQ(itens.recordCount(), 2);
    // The settlement buffer is emptied once its lines have become items.
    EXPECT_TRUE(dm_->AxDevFF.isEmpty());
    itens.first();
    EXPECT_EQ(itens[QStringLiteral("OPANT")].asString(), QStringLiteral("Q"));
    EXPECT_EQ(itens[QStringLiteral("NF_ANT")].asInteger(), 300);
    // The item keeps the record number of the line it came from, so it can be traced back to the
    // return.
    EXPECT_GT(itens[QStringLiteral("NREGANT")].asInteger(), 0);
    EXPECT_EQ(itens[QStringLiteral("ST")].asString(), QStringLiteral("I"));
    // A price of 8 on a list price of 10 is a discount of 20 percent.
    EXPECT_DOUBLE_EQ(itens[QStringLiteral("DESCONTO")].asFloat(), 20);
    EXPECT_TRUE(itens[QStringLiteral("TITULO")].asString().endsWith(QStringLiteral(" NF 300")));
    itens.next();
    // A list price of 0 gives no discount.
    EXPECT_DOUBLE_EQ(itens[QStringLiteral("DESCONTO")].asFloat(), 0);
    // The header total is the sum of both lines, 4 + 4.
    EXPECT_EQ(dm_->AuxCtr[QStringLiteral("QTDE")].asInteger(), 8);
    EXPECT_TRUE(tela->gravarHabilitado());
}

// Orders 400 to 406 differ only in their operation, and 407 to 409 are operation "2" with one
// other condition changed at a time, so a wrong match shows which rule let it in.
TEST_P(AnterioresTest, DevolucaoDeVendaSoDeVendasComNFeDepoisDoInicio)
{
    int nped = 400;
    for (const char* op : {"2", "J", "L", "N", "S", "3", "1"})
        operacao(nped++, op, "C00001", "C", 0, agora(), {{1, 1}}, "movcli", "NE");
    // Order 407 has no fiscal document, which is accepted in itself; being 100 days old keeps it
    // out.
    operacao(nped++, "2", "C00001", "C", 0, agora().addDays(-100), {{1, 1}}, "movcli");
    // Orders 408 and 409 are recent, but were issued with document types NC and CE, which also
    // keeps them out.
    operacao(nped++, "2", "C00001", "C", 0, agora(), {{1, 1}}, "movcli", "NC");
    operacao(nped++, "2", "C00001", "C", 0, agora(), {{1, 1}}, "movcli", "CE");
    ScopedUi ui;
    auto f = abre("MnuDVenda", "Dev.Venda", "CL");
    digita(*f, "DBForn", QStringLiteral("C00001"));
    EXPECT_TRUE(f->ChecaCF());
    QSet<int> achados;
    for (dm_->AxExame.first(); !dm_->AxExame.eof(); dm_->AxExame.next())
        achados.insert(dm_->AxExame[QStringLiteral("NPED")].asInteger());
    // Only the first five operations, 2, J, L, N and S, can be returned as sales; 3 and 1 (orders
    // 405 and 406) are left out.
    EXPECT_EQ(achados, (QSet<int>{400, 401, 402, 403, 404}));
    // Exams for an exam return; none of another customer.
    auto e = abre("MnuDExame", "Dev.Exame", "CL");
    digita(*e, "DBForn", QStringLiteral("C00001"));
    // No order above carries document number 999, so the exam return finds nothing to settle.
    e->NFDevSimb->setText(QStringLiteral("999"));
    EXPECT_FALSE(e->ChecaCF());
    EXPECT_EQ(ui.texts(), QStringList{u8a("Não existem vendas/exames (utilizando NFe ou sem Documento Fiscal),"
                                          "a partir da Data Início, para este cliente")});
}

// The blocks build on each other: nothing on file, then an open order, then the order without
// vouchers, and at last an open voucher as well.
TEST_P(AnterioresTest, PedidosAbertosEValesDoFornecedor)
{
    {
        ScopedUi ui;
        auto f = abre("MnuCompra", "Compra");
        digita(*f, "DBForn", QString::fromLatin1(kFornecedor));
        // Having no open order is a notice and not a refusal; the check still succeeds.
        EXPECT_TRUE(f->ChecaCF());
        EXPECT_EQ(ui.texts(), QStringList{QStringLiteral("Não existem pedidos abertos para este fornecedor")});
    }
    // Supplier orders live in ctrped and pedfor, so operacao(), which writes its header to ctr,
    // cannot create them.
    exec(QStringLiteral("insert into ctrped (nped, op, env, cliforn, filial, dtped) values (700, 'P', 'E', ?, '001', ?)"),
         {QString::fromLatin1(kFornecedor), agora()});
    exec(QStringLiteral("insert into pedfor (nped, nbook, qtde, qtbaixa, prunit, prlista, filial) values"
                        " (700, ?, 4, 0, 8, 10, '001')"),
         {sales::teste::LivroDaLoja(1)});
    {
        ScopedUi ui;
        auto f = abre("MnuCompra", "Compra");
        digita(*f, "DBForn", QString::fromLatin1(kFornecedor));
        EXPECT_TRUE(f->ChecaCF());
        EXPECT_TRUE(ui.texts().isEmpty());
        // The open order found is offered through AxReserva, and this time without a message.
        EXPECT_EQ(dm_->AxReserva.recordCount(), 1);
    }
    {
        // A posterior invoice needs open vouchers.
        ScopedUi ui;
        auto f = abre("MnuCompra", "Compra");
        digita(*f, "DBForn", QString::fromLatin1(kFornecedor));
        f->TpCompra->setCurrentIndex(2);
        EXPECT_TRUE(f->ChecaCF()); // the open order still lets it go on
        EXPECT_EQ(ui.texts(), QStringList{QStringLiteral("Este fornecedor não possui vales em aberto")});
        // The choice is cleared and the focus goes back to the supplier, so the user has to choose
        // the purchase type again.
        EXPECT_EQ(f->TpCompra->currentIndex(), -1);
        EXPECT_EQ(foco(*f), QStringLiteral("DBForn"));
    }
    // An open line of operation "6" is what counts as a voucher; its 2 copies appear in AxDevFF
    // below.
    operacao(800, "6", kFornecedor, "F", 0, agora(), {{2, 2}});
    ScopedUi ui;
    auto f = abre("MnuCompra", "Compra");
    digita(*f, "DBForn", QString::fromLatin1(kFornecedor));
    f->TpCompra->setCurrentIndex(2);
    EXPECT_TRUE(f->ChecaCF());
    EXPECT_EQ(linhas(dm_->AxDevFF), QStringList{sales::teste::LivroDaLoja(2) + u":2"});
}

// Symbolic returns are tied to the exams they settle; with several exams of the same book, the
// oldest is the one linked.
TEST_P(AnterioresTest, DevolucaoSimbolicaVaiAoExameMaisAntigo)
{
    // The book sent on three open exams; the customer returns 5, more than the 3 open.
    for (int i = 0; i < 3; ++i)
        operacao(500 + i, "1", "C00001", "C", 0, agora().addDays(-3 + i), {{1, 1}}, "movcli");
    // Orders 500, 501 and 502 are dated three, two and one days back, so 500 is the oldest.
    const int maisAntigo = conta(QStringLiteral("select nreg from movcli where nped=500"));
    auto f = abre("aDev_SimbExame", "DevSimbCsg", "CL");
    dm_->AuxPed.createDataSet();
    // Two items of the same book, one above the 3 copies open and one below, to compare how each
    // is marked.
    for (int qtde : {5, 1}) {
        dm_->AuxPed.append();
        dm_->AuxPed[QStringLiteral("NBOOK")] = sales::teste::LivroDaLoja(1);
        dm_->AuxPed[QStringLiteral("QTDE")] = qtde;
        // Zero means that the item is not linked to an earlier record yet.
        dm_->AuxPed[QStringLiteral("NREGANT")] = 0;
        dm_->AuxPed[QStringLiteral("TITULO")] = QStringLiteral("LIVRO");
        dm_->AuxPed.post();
    }
    f->Inclui_NRegAntDevSimbExame(QStringLiteral("L"), QStringLiteral("C00001"));
    db::MemDataSet& itens = dm_->AuxPed;
    itens.first();
    // The line of 5 points to a single exam although that exam holds 1 copy; STATUS 1 marks it,
    // and the exam's order number is added to the title.
    EXPECT_EQ(itens[QStringLiteral("NREGANT")].asInteger(), maisAntigo);
    EXPECT_EQ(itens[QStringLiteral("STATUS")].asInteger(), 1);
    EXPECT_EQ(itens[QStringLiteral("OPANT")].asString(), QStringLiteral("1"));
    EXPECT_EQ(itens[QStringLiteral("TITULO")].asString(), QStringLiteral("LIVRO 500"));
    itens.next();
    // The line of 1 does not exceed what is open and must not carry the mark.
    EXPECT_NE(itens[QStringLiteral("STATUS")].asInteger(), 1);
}

// TEST_P only defines the tests; this line makes them run, once for each engine.
NVX_INSTANTIATE_DB_TEST(AnterioresTest);

} // namespace
