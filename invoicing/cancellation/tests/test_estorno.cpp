/*
 * Posts operations through the shared fixture, reverses them, and compares text snapshots of the
 * tables taken before the posting and after the reversal. A typical test fills the working header,
 * items and payments, calls posta for an order number above zero, then passes that number to
 * cancela, which leaves the numbers of the cancellation records in registros_. Two tests drive
 * CancelamentoNF themselves, because they depend on what is set between opening the operation and
 * CancelaNF. The remaining ones cover an invoice over several orders, a failure at a chosen step,
 * and two programs cancelling at once.
 */
#include "cancelamentotest.h"
#include "platform/testing/scriptedui.h"

#include <gtest/gtest.h>

using nvx::testing::ScopedUi;

namespace {

// Adds to the shared fixture the open rows that a posting can settle, so that a reversal has
// something to reopen. The keys stay in members because a case hands them to item() as the earlier
// row.
class EstornoTest : public CancelamentoTest {
protected:
    // The earlier rows the operations settle: an exam, a consignment entry, a quote,
    // a reservation and a supplier order, with their headers.
    void anteriores()
    {
        // The key is read back as the highest one right after its insert, so no other insert into
        // the same table may come between the two lines.
        exec(QStringLiteral("insert into movcli (nped, nbook, qtde, qtbaixa) values (900, '000001', 3, 0)"));
        exame_ = maior("movcli");
        exec(QStringLiteral("insert into movfor (nped, nbook, qtde, qtbaixa) values (901, '000001', 4, 0)"));
        consig_ = maior("movfor");
        // These headers belong to the rows inserted below: 70 to the quote, 71 to the reservation,
        // 72 to the supplier order.
        exec(QStringLiteral("insert into ctrped (nped, cliforn, env, nsite, stsite, op) values (70, 'C00001', 'P', 5, 95, 'O'),"
                            " (71, 'C00001', 'E', 0, 0, 'R'), (72, 'F00001', 'E', 0, 0, 'P')"));
        exec(QStringLiteral("insert into orc (nped, nbook, qtde, qtbaixa, baixa, env) values (70, '000001', 5, 0, 'R', false)"));
        orc_ = maior("orc");
        exec(QStringLiteral("insert into reserva (nped, nbook, qtde, qtbaixa) values (71, '000001', 5, 0)"));
        reserva_ = maior("reserva");
        exec(QStringLiteral("insert into pedfor (nped, nbook, qtde, qtbaixa) values (72, '000001', 6, 0)"));
        pedfor_ = maior("pedfor");
        // The stock counters agree with the open rows: 6 on order as in pedfor, 4 consigned as in
        // movfor, and 10 reserved, the 5 of the quote plus the 5 of the reservation.
        exec(QStringLiteral("update estoque set qtped=6, reserva=10, consig=4, ev=2 where nbook='000001'"));
    }
    // Zero means no earlier row, so anteriores() has to run before a case uses these keys.
    qint64 exame_ = 0, consig_ = 0, orc_ = 0, reserva_ = 0, pedfor_ = 0;
};

// Every kind of operation posted and then cancelled leaves stock, cash, the earlier
// rows it settled, credits and the earlier orders as they were before the posting.
TEST_P(EstornoTest, PostThenCancelLeavesEveryTableAsBefore)
{
    // One posting and the earlier row it settles. An empty opant leads to key 0, and an empty fpg
    // leads to no payment row.
    struct Caso {
        const char* op;
        const char* nome; // the operation's name in the context
        const char* es;
        const char* tipoCF;
        const char* cliforn;
        const char* tabela;
        const char* opant;
        const char* fpg; // payment, or empty for none
    };
    // Opant selects the earlier row: "1" the exam, "O" the quote, "R" the reservation, "P" the
    // supplier order, "5" the consignment entry. The party must agree with the item table, CL with
    // movcli and FF with movfor, since both are passed on to the reversal.
    const Caso casos[] = {
        {"2", "Venda", "S", "CL", "C00001", "movcli", "", "R$"},
        {"2", "Venda", "S", "CL", "C00001", "movcli", "1", "R$"},
        {"2", "Venda", "S", "CL", "C00001", "movcli", "O", "R$"},
        {"2", "Venda", "S", "CL", "C00001", "movcli", "R", "R$"},
        {"2", "Venda", "S", "CL", "C00001", "movcli", "", "CL"},
        {"I", "Venda", "S", "CL", "C00001", "movcli", "", "R$"},
        {"L", "Venda", "S", "CL", "C00001", "movcli", "1", "R$"},
        {"N", "Venda", "S", "CL", "C00001", "movcli", "", "R$"},
        {"1", "Exame", "S", "CL", "C00001", "movcli", "", ""},
        {"E", "Evento", "S", "CL", "C00001", "movcli", "", ""},
        {"4", "Dev.Venda", "E", "CL", "C00001", "movcli", "", ""},
        {"T", "DevSimbExame", "E", "CL", "C00001", "movcli", "1", ""},
        {"6", "Compra", "E", "FF", "F00001", "movfor", "", "BR"},
        {"6", "Compra", "E", "FF", "F00001", "movfor", "P", "BR"},
        {"5", "Consignação", "E", "FF", "F00001", "movfor", "", ""},
        {"M", "Compra Csg", "E", "FF", "F00001", "movfor", "5", "BR"},
        {"8", "Dev.Compra", "S", "FF", "F00001", "movfor", "", ""},
        {"Q", "DevSimbCsg", "S", "FF", "F00001", "movfor", "5", ""},
    };
    // Called once for the whole loop: later cases settle the same rows again, which works because
    // the snapshot check has shown that the case before reopened them.
    anteriores();
    ScopedUi ui;
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.op) + " after " + c.opant + " paid " + c.fpg);
        const QString fpg = QString::fromLatin1(c.fpg);
        // A payment by credit needs an open credit to consume. Its 16 equals the item's 2 x 8, and
        // it is inserted before the snapshot so that it belongs to the state to be restored.
        if (fpg == QLatin1String("CL"))
            exec(QStringLiteral("insert into credcl (nreg, cliforn, credito, baixa, vlbaixa, nregcx, nregfin, nped)"
                                " values (?, 'C00001', 16, 'N', 0, 0, 0, 0)"),
                 {maior("credcl") + 1});
        // Starts the working order afresh, so the header and items of the previous case do not
        // enter this one.
        dm_->AuxPed.createDataSet();
        nvx::sales::IniciaAuxCtr();
        operacao(c.nome, c.es, c.tipoCF, c.op, c.cliforn);
        // The header gets a payment form even when nothing is paid: "DO" stands in it while axpgto
        // stays empty.
        cabecalho("FPG", fpg.isEmpty() ? QStringLiteral("DO") : fpg);
        const QString opant = QString::fromLatin1(c.opant);
        const qint64 nregant = opant == QLatin1String("1") ? exame_
            : opant == QLatin1String("O")                  ? orc_
            : opant == QLatin1String("R")                  ? reserva_
            : opant == QLatin1String("P")                  ? pedfor_
            : opant == QLatin1String("5")                  ? consig_
                                                           : 0;
        // A purchase or consignment entry without an earlier row settles whatever supplier order is open for
        // its product, and records no link to it: the product here has none.
        const bool semPedido = (QString::fromLatin1(c.op) == QLatin1String("6") || QString::fromLatin1(c.op) == QLatin1String("5"))
            && opant.isEmpty();
        // Two units with a price of 10 and a net 8 give 16, the amount paid below.
        item(semPedido ? "000002" : "000001", 2, 10, 8, c.opant, nregant);
        // The payments sit in a table of their own and are emptied here, so a case without payment
        // cannot post with rows of an earlier one.
        exec(QStringLiteral("delete from axpgto"));
        if (!fpg.isEmpty())
            pagamento(c.fpg, 16);
        // The highest keys before the posting bound both snapshots. Item and receivable rows added
        // later have higher keys and stay out of the comparison; they are checked by themselves
        // further down.
        const qint64 movcliAntes = maior("movcli"), movforAntes = maior("movfor"), movfinAntes = maior("movfin");
        const std::string antes = retrato(movcliAntes, movforAntes, movfinAntes);
        const int nped = posta(c.op, c.tabela);
        ASSERT_GT(nped, 0) << ui.lastText().toStdString();
        // Guards the comparison after the reversal: if the posting had changed nothing, two equal
        // snapshots would prove nothing. The bounds are read again here so that the new rows count
        // too.
        ASSERT_NE(retrato(maior("movcli"), maior("movfor"), maior("movfin")), antes) << "the posting moved nothing";
        ASSERT_TRUE(cancela(nped, c.tabela, c.tipoCF == QLatin1String("CL") ? "C" : "F")) << ui.lastText().toStdString();
        // Uses the bounds from before the posting, not the current ones, because the offsetting
        // items remain in the tables.
        EXPECT_EQ(retrato(movcliAntes, movforAntes, movfinAntes), antes);
        // The posting's own rows: the header cancelled, its items offset, receivables out.
        EXPECT_EQ(conta("select count(*) from ctr where nped=? and bx='0'", {nped}), 1);
        // An order without a note gives one record. The assertion also protects the reads of
        // registros_[0] below.
        ASSERT_EQ(registros_.size(), 1u);
        // The codes are crossed over: the posted header keeps its op and gets bx '0', while the
        // record has op '0' and the posted code in bx. For a sale that is op '2' with bx '0'
        // against op '0' with bx '2'.
        EXPECT_EQ(conta("select count(*) from ctr where nped=? and op='0' and bx=?", {registros_[0], QString::fromLatin1(c.op)}),
                  1);
        // Items are offset, not deleted: a sale of 2 and its record's -2 add up to 0 over the two
        // numbers.
        EXPECT_EQ(scalar(QStringLiteral("select sum(qtde) from %1 where nped in (?, ?)").arg(QLatin1String(c.tabela)),
                         {nped, registros_[0]})
                      .toInt(),
                  0);
        // Receivables taken out stay in movfin marked 'E'. Cases that created none pass with a
        // count of 0 as well.
        EXPECT_EQ(conta("select count(*) from movfin where nped=? and baixa<>'E'", {nped}), 0);
        EXPECT_EQ(conta("select count(*) from auditoria where tpev='CANCPED' and nped=?", {nped}), 1);
    }
}

// A sale of two items with one cash row and two instalments: the Part's example, with
// the invoice number kept and then released.
TEST_P(EstornoTest, ASaleWithItsInvoiceKeptOrReleased)
{
    // Both rounds share one database and the note number 123, so the queries below filter by order
    // or record number and not by note alone.
    for (const bool limpar : {false, true}) {
        SCOPED_TRACE(limpar ? "released" : "kept");
        ScopedUi ui;
        dm_->AuxPed.createDataSet();
        nvx::sales::IniciaAuxCtr();
        operacao("Venda", "S", "CL", "2", "C00001");
        cabecalho("FPG", QStringLiteral("BR"));
        notaNoCabecalho(123, "NF");
        item("000001", 1, 10, 10);
        item("000002", 2, 10, 10);
        exec(QStringLiteral("delete from axpgto"));
        // Three payments of 10 cover the 30 of the items, 1 x 10 plus 2 x 10. The one in R$
        // becomes the cash row, the two in BR become the instalments.
        exec(QStringLiteral("insert into axpgto (tipo, valor, data) values ('R$', 10, ?), ('BR', 10, ?), ('BR', 10, ?)"),
             {QDateTime::currentDateTime(), QDateTime::currentDateTime().addDays(30),
              QDateTime::currentDateTime().addDays(60)});
        // The rows were inserted by SQL behind the dataset's back; closing and opening it makes
        // the posting see them.
        dm_->AxPgto.close();
        dm_->AxPgto.open();
        const int nped = posta("2");
        ASSERT_GT(nped, 0) << ui.lastText().toStdString();
        // The invoice row is added after the posting because it needs the order number.
        exec(QStringLiteral("insert into nfiscal (nped, nf, serie, tpnf, es, filial, nossanf, cliforn, statusnf)"
                            " values (?, 123, '1', 'NF', 'S', '001', true, 'C00001', 0)"),
             {nped});
        ASSERT_TRUE(cancela(nped, "movcli", "C", limpar)) << ui.lastText().toStdString();
        const int reg = registros_.at(0);
        // The record carries the order's value with its sign turned: 10 + 20 posted, -30 here.
        EXPECT_DOUBLE_EQ(scalar(QStringLiteral("select vlped from ctr where nped=?"), {reg}).toDouble(), -30.0);
        // Both offsetting items name in opant the code of the operation they reverse, '2' for the
        // sale.
        EXPECT_EQ(conta("select count(*) from movcli where nped=? and qtde<0 and opant='2'", {reg}), 2);
        const QString desc = scalar(QStringLiteral("select descricao from caixa where nped=? and valor<0"), {reg}).toString();
        // A released number no longer identifies the sale, so the cash row then cites the order
        // number instead of the note.
        EXPECT_EQ(desc, limpar ? QStringLiteral("Cancelamento Ped %1 CLIENTE UM").arg(nped)
                               : QStringLiteral("Cancelamento NF 123 CLIENTE UM"));
        // Comparing with the order's total shows that no instalment was left unmarked, without
        // fixing how many there are.
        EXPECT_EQ(conta("select count(*) from movfin where nped=? and baixa='E'", {nped}),
                  conta("select count(*) from movfin where nped=?", {nped}));
        // Released: the posted header loses its number, the record gets none and the invoice row
        // is deleted. Kept: the header and the record hold 123 and the invoice row stays with es
        // 'C'.
        EXPECT_EQ(conta("select count(*) from ctr where nped=? and bx='0' and (nf is null)", {nped}), limpar ? 1 : 0);
        EXPECT_EQ(conta("select count(*) from ctr where nped=? and nf=123", {reg}), limpar ? 0 : 1);
        EXPECT_EQ(conta("select count(*) from nfiscal where nped=? and es='C'", {nped}), limpar ? 0 : 1);
        EXPECT_EQ(conta("select count(*) from nfiscal where nped=?", {nped}), limpar ? 0 : 1);
        // The shared header dataset stays on the cancellation record for the callers.
        EXPECT_EQ(dm_->Ctr[QStringLiteral("NPED")].asInteger(), reg);
    }
}

// An invoice of three orders: three records, one audit row for the first order, the
// header dataset on the third; the record numbers come from the counter.
TEST_P(EstornoTest, AnInvoiceOfThreeOrdersGivesThreeRecordsAndOneAuditRow)
{
    ScopedUi ui;
    std::vector<int> peds;
    for (int i = 0; i < 3; ++i) {
        dm_->AuxPed.createDataSet();
        nvx::sales::IniciaAuxCtr();
        operacao("Dev.Compra", "S", "FF", "8", "F00001");
        notaNoCabecalho(55, "NF");
        item("000002", 1, 10, 10);
        peds.push_back(posta("8", "movfor"));
        ASSERT_GT(peds.back(), 0);
    }
    // No payment was given; posting a purchase return itself leaves a supplier credit, one for
    // each of the three orders.
    ASSERT_EQ(conta("select count(*) from credff"), 3);
    // The middle order is passed on purpose: the reversal has to find the other two through their
    // common note 55.
    ASSERT_TRUE(cancela(peds[1], "movfor", "F")) << ui.lastText().toStdString();
    ASSERT_EQ(registros_.size(), 3u);
    // Records and orders draw on one counter, so the first record comes after the last order
    // posted.
    EXPECT_GT(registros_[0], peds[2]);
    EXPECT_EQ(conta("select count(*) from ctr where op='0'"), 3);
    EXPECT_EQ(conta("select count(*) from auditoria where tpev='CANCPED'"), 1);
    // The audit row belongs to the first order of the note, although the reversal was started from
    // the second.
    EXPECT_EQ(conta("select count(*) from auditoria where tpev='CANCPED' and nped=? and motivo='DESISTENCIA DO CLIENTE'",
                    {peds[0]}),
              1);
    EXPECT_EQ(dm_->Ctr[QStringLiteral("NPED")].asInteger(), registros_[2]);
    EXPECT_EQ(conta("select count(*) from credff"), 0);
    // Three returns of one unit took the stock from 20 to 17; the reversal brings the 3 back.
    EXPECT_EQ(estoqueDe("000002", "disp"), 20);
    // A second try finds the orders cancelled and changes nothing.
    EXPECT_FALSE(cancela(peds[0], "movfor", "F"));
    // This order was reversed only by way of another one, and it is refused just the same.
    EXPECT_EQ(ui.lastText(), QStringLiteral("Este pedido/NF já está cancelado!"));
    EXPECT_EQ(conta("select count(*) from ctr where op='0'"), 3);
}

// A supplier's note is excluded: the operation and its items vanish, the stock goes
// back, and no cancellation record is written.
TEST_P(EstornoTest, TheExclusionOfASuppliersNote)
{
    ScopedUi ui;
    operacao("Compra", "E", "FF", "6", "F00001");
    notaNoCabecalho(777, "NE");
    item("000002", 3, 10, 10);
    pagamento("BR", 30);
    const int nped = posta("6", "movfor");
    ASSERT_GT(nped, 0) << ui.lastText().toStdString();
    // The false in nossanf marks the note as the supplier's, which makes ChecaCancNF ask about
    // exclusion instead of about cancelling the number.
    exec(QStringLiteral("insert into nfiscal (nped, nf, serie, tpnf, es, filial, nossanf, cliforn)"
                        " values (?, 777, '1', 'NE', 'E', '001', false, 'F00001')"),
         {nped});
    // The entry of 3 raised the stock from 20 to 23, so the 20 expected at the end shows that it
    // was taken out again.
    ASSERT_EQ(estoqueDe("000002", "disp"), 23);
    // Driven directly because ExcluirOP is set by the checks from the answer given. The order
    // matters: open the operation, check, set the reason, then reverse.
    nvx::invoicing::CancelamentoNF c{QStringLiteral("movfor")};
    ASSERT_TRUE(c.AbreOperacao(nped, QStringLiteral("F")));
    // The answer must be waiting before the checks run, since the question is asked inside them.
    ui.answer(nvx::ui::Yes);
    ASSERT_TRUE(c.ChecaCancNF());
    EXPECT_TRUE(c.ExcluirOP);
    EXPECT_TRUE(ui.lastText().endsWith(QStringLiteral("A movimentação e a Nota serão excluídas. Continuar?")));
    c.Memo = QStringLiteral("NOTA LANCADA EM DUPLICIDADE");
    ASSERT_TRUE(c.CancelaNF()) << ui.lastText().toStdString();
    EXPECT_EQ(conta("select count(*) from ctr where nped=?", {nped}), 0);
    EXPECT_EQ(conta("select count(*) from movfor where nped=?", {nped}), 0);
    EXPECT_EQ(conta("select count(*) from nfiscal where nped=?", {nped}), 0);
    EXPECT_EQ(conta("select count(*) from ctr where op='0'"), 0);
    // Receivables may remain under the excluded number only if marked 'E'.
    EXPECT_EQ(conta("select count(*) from movfin where nped=? and baixa<>'E'", {nped}), 0);
    EXPECT_EQ(estoqueDe("000002", "disp"), 20);
}

// Each step of the reversal made to fail in turn leaves every table as before and
// names its step; the next try succeeds.
TEST_P(EstornoTest, AFailureAtAnyStepLeavesEveryTableAsBefore)
{
    // The step name expected in the message, and the table whose absence makes that step fail.
    struct Caso {
        const char* etapa;
        const char* tabela;
    };
    const Caso casos[] = {
        {"Registro de cancelamento", "proxcod"}, {"Caixa", "caixa"}, {"Financeiro", "movfin"},
        {"Estoque", "estoque"},       {"Auditoria", "auditoria"},     {"Nota Fiscal", "nfiscal"},
    };
    ScopedUi ui;
    // The 16 of the sale are paid with 10 in cash and this credit of 6, so the reversal has both
    // to give back. The fixed key 1 lets the last check find the credit.
    exec(QStringLiteral("insert into credcl (nreg, cliforn, credito, baixa, vlbaixa, nregcx, nregfin, nped)"
                        " values (1, 'C00001', 6, 'N', 0, 0, 0, 0)"));
    cabecalho("FPG", QStringLiteral("R$"));
    notaNoCabecalho(321, "NF");
    item("000001", 2, 10, 8);
    exec(QStringLiteral("insert into axpgto (tipo, valor) values ('R$', 10), ('CL', 6)"));
    dm_->AxPgto.close();
    dm_->AxPgto.open();
    const int nped = posta("2");
    ASSERT_GT(nped, 0) << ui.lastText().toStdString();
    exec(QStringLiteral("insert into nfiscal (nped, nf, serie, tpnf, es, filial, nossanf, cliforn)"
                        " values (?, 321, '1', 'NF', 'S', '001', true, 'C00001')"),
         {nped});
    // Unlike the first test, the bounds are read anew at each call and row counts are added: a
    // failed reversal must not leave even a new row behind.
    const auto tudo = [&] {
        std::string r = retrato(maior("movcli"), maior("movfor"), maior("movfin"));
        for (const char* sql : {"select count(*) from ctr", "select count(*) from movcli", "select count(*) from caixa",
                                "select count(*) from auditoria", "select count(*) from nfiscal where es='C'"})
            r += "\n" + scalar(QString::fromLatin1(sql)).toString().toStdString();
        return r;
    };
    // Taken once, outside the loop, so that small leftovers of successive failures could not pass
    // unnoticed.
    const std::string antes = tudo();
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.etapa);
        const QString t = QString::fromLatin1(c.tabela);
        // Renaming makes the database itself reject the step's statement. The name has to be
        // restored before the snapshot, which needs the tables back in place.
        exec(QStringLiteral("alter table %1 rename to %1_fora").arg(t));
        ui.clearMessages();
        EXPECT_FALSE(cancela(nped));
        exec(QStringLiteral("alter table %1_fora rename to %1").arg(t));
        // Statements prepared before or during the renaming may still refer to the table as it was
        // then; they are dropped so that the next queries are prepared again.
        conn().flushPrepared();
        EXPECT_EQ(tudo(), antes);
        ASSERT_EQ(ui.messages().size(), 1u);
        EXPECT_TRUE(ui.lastText().startsWith(QStringLiteral("Não foi possível cancelar o pedido na etapa: ")
                                             + QString::fromUtf8(c.etapa)))
            << ui.lastText().toStdString();
    }
    EXPECT_TRUE(cancela(nped)) << ui.lastText().toStdString();
    EXPECT_EQ(conta("select count(*) from credcl where nreg=1 and baixa='N' and vlbaixa=0 and nregcx=0"), 1);
}

// A caller that skips the checks reverses an order whose instalment is in a boleto
// group: the group's instalments become receivables again, the group boleto and its
// discount's cash row go, and the group is gone.
TEST_P(EstornoTest, TheBoletoGroupsOfTheInvoiceAreUndone)
{
    ScopedUi ui;
    cabecalho("FPG", QStringLiteral("BR"));
    item("000001", 1, 10, 10);
    pagamento("BR", 10);
    const int nped = posta("2");
    ASSERT_GT(nped, 0) << ui.lastText().toStdString();
    // The group joins 10 of this order and 15 of order 555, 25 together. With a discount of 1 its
    // boleto is worth 24, and the discount is the cash row of -1 below.
    exec(QStringLiteral("insert into agrfin (nreg, nped, cliforn, filial, grupo, vlpgto, baixa, descricao) values"
                        " (1, ?, 'C00001', '001', 9, 10, 'N', 'PARCELA DO PEDIDO'),"
                        " (2, 555, 'C00001', '001', 9, 15, 'N', 'PARCELA DE OUTRO PEDIDO')"),
         {nped});
    exec(QStringLiteral("insert into movfin (nped, cliforn, filial, grupo, vlpgto, baixa, ndocto) values"
                        " (555, 'C00001', '001', 9, 24, 'N', 'GRP9')"));
    exec(QStringLiteral("insert into caixa (nped, valor, ndocto, filial) values (555, -1, 'GRP9', '001')"));
    nvx::invoicing::CancelamentoNF c;
    ASSERT_TRUE(c.AbreOperacao(nped, QStringLiteral("C")));
    // Does by hand what the skipped checks would have done: AxNF gets the headers to reverse and
    // vDesc the group's discount. The operation must already be open.
    c.AxNF = c.CabecalhosDaNota();
    c.vDesc = 1;
    c.Memo = QStringLiteral("CANCELAMENTO COM GRUPO");
    ASSERT_TRUE(c.CancelaNF()) << ui.lastText().toStdString();
    EXPECT_EQ(conta("select count(*) from agrfin"), 0);
    EXPECT_EQ(conta("select count(*) from movfin where nped=555 and baixa='N' and vlpgto=15 and grupo is null"), 1);
    EXPECT_EQ(conta("select count(*) from movfin where grupo=9 and baixa<>'E'"), 0);
    // The discount's cash row is tied to the group boleto by the shared document number GRP9.
    EXPECT_EQ(conta("select count(*) from caixa where ndocto='GRP9'"), 0);
    // The order's own instalment, back from the group, is taken out with the order.
    EXPECT_EQ(conta("select count(*) from movfin where nped=? and baixa<>'E'", {nped}), 0);
}

#ifdef NVX_POSTO_CANCELAMENTO
// Two workstations cancelling one invoice of two orders at once on the server: one
// reversal, one set of records, the stock moved back once.
TEST_P(EstornoTest, TwoWorkstationsCancellingAtOnceWriteOneReversal)
{
    // The race needs a server that accepts several connections. The test is built only where the
    // macro gives the path of the workstation program.
    if (!isPostgres())
        GTEST_SKIP() << "the file engine has one workstation";
    ScopedUi ui;
    std::vector<int> peds;
    for (int i = 0; i < 2; ++i) {
        dm_->AuxPed.createDataSet();
        nvx::sales::IniciaAuxCtr();
        operacao("Venda", "S", "CL", "2", "C00001");
        cabecalho("FPG", QStringLiteral("R$"));
        notaNoCabecalho(66, "NF");
        item("000001", 2, 10, 8);
        item("000002", 1, 10, 8);
        exec(QStringLiteral("delete from axpgto"));
        // Pays the 2 x 8 and 1 x 8 of the two items, 24 for the order.
        pagamento("R$", 24);
        peds.push_back(posta("2"));
        ASSERT_GT(peds.back(), 0);
    }
    QProcess estacoes[2];
    // Separate processes on the same database, each given a different order of note 66, so both go
    // for the same two headers.
    for (int e = 0; e < 2; ++e)
        estacoes[e].start(QStringLiteral(NVX_POSTO_CANCELAMENTO),
                          {tempDb().databaseName(), QString::number(peds[size_t(e)])});
    QStringList saidas;
    for (QProcess& p : estacoes) {
        // The program that loses the race also ends with code 0; its output tells which one made
        // the reversal.
        ASSERT_TRUE(p.waitForFinished(120000));
        EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
        saidas << QString::fromUtf8(p.readAllStandardOutput()).trimmed();
    }
    EXPECT_EQ(saidas.count(QStringLiteral("ok")), 1) << saidas.join(QLatin1Char('/')).toStdString();
    EXPECT_EQ(conta("select count(*) from ctr where op='0'"), 2);
    EXPECT_EQ(conta("select count(*) from auditoria where tpev='CANCPED'"), 1);
    // The two sales took 4 units from 20. One reversal gives 20 again, a second one would give 24.
    EXPECT_EQ(estoqueDe("000001", "disp"), 20);
    EXPECT_EQ(estoqueDe("000002", "disp"), 20);
    // Twice 24 came in and twice 24 went out; a repeated reversal would make the sum negative.
    EXPECT_DOUBLE_EQ(scalar(QStringLiteral("select sum(valor) from caixa")).toDouble(), 0.0);
}
#endif

// Supplies the database engines as parameters; without it the TEST_P bodies above would have
// nothing to run with.
NVX_INSTANTIATE_DB_TEST(EstornoTest);

} // namespace
