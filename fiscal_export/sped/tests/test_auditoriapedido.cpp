/*
 * Checks the audit that compares an invoiced order with its invoice row and items, by seeding rows
 * in a test database and comparing the returned findings word for word. A finding is either
 * critical or an adjustment; an adjustment carries a correction that AplicaAjustes writes later,
 * so auditing alone leaves the data as it was. Most tests audit one order through the fixture's
 * helpers. The last ones run TAuditoriaSPED over a period, which gathers the same findings, writes
 * the log and decides whether the export may go on.
 */
#include "fiscal_export/screen/estadoexportacao.h"
#include "fiscal_export/sped/tauditoriasped.h"
#include "core/testing/sistematest.h"
#include "platform/base/utf8.h"
#include "platform/testing/printto.h"

#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using nvx::u8;
using namespace nvx::fiscal_export;

namespace {

// One invoiced order: its header, its invoice row and its items, all agreeing until a
// test changes one of them.
class AuditoriaPedidoTest : public nvx::testing::SistemaTest {
protected:
    // The defaults repeat those of nota(), so pedido(n) and nota(n, total) agree on number,
    // series, type, direction and date. A test that passes another invoice number here has to pass
    // the same one there.
    void pedido(int nped, const char* tipo = "C", const char* es = "S", int nf = 500, const char* serie = "1",
                const char* tpnf = "NE", const QDate& data = QDate(2026, 11, 10))
    {
        exec("INSERT INTO CTR (NPED, TIPO, ES, NF, SERIE, TPNF, CLIFORN, FILIAL, DTPED, OP) "
             "VALUES (?, ?, ?, ?, ?, ?, 'C00001', '01', ?, '1')",
             {nped, tipo, es, nf, serie, tpnf, QDateTime(data, QTime(9, 0))});
    }
    // The row starts with a filled key, a nature other than 999 and NOSSANF false. An empty key
    // would be a critical finding of its own, and NOSSANF true would turn some adjustments into
    // critical findings.
    void nota(int nped, double vlcontabil, const char* es = "S", int nf = 500, const char* serie = "1",
              const char* tpnf = "NE", const QDate& data = QDate(2026, 11, 10))
    {
        exec("INSERT INTO NFISCAL (NPED, NF, SERIE, TPNF, ES, CLIFORN, FILIAL, VLCONTABIL, NATOP, NOSSANF, STATUSNF, XML, "
             "DTCAD) VALUES (?, ?, ?, ?, ?, 'C00001', '01', ?, '5102 VENDA', ?, 0, ?, ?)",
             {nped, nf, serie, tpnf, es, vlcontabil, false, QString(44, '3'), data});
    }
    // A list price of 0 means "same as the unit price", so a discounted item has to pass its list
    // price. CST, NCM and CFOP are filled because an empty one is a finding.
    void item(const char* tabela, int nped, const char* nbook, int qtde, double prunit, double vlvenda,
              double prlista = 0, double desconto = 0, const char* cst = "000")
    {
        // The table name goes in by text replacement, since SQL parameters can stand for values
        // but not for tables.
        exec(QStringLiteral("INSERT INTO %1 (NPED, NBOOK, QTDE, PRUNIT, PRLISTA, VLVENDA, DESCONTO, CST, NCM, CFOP, "
                            "VFRETE, VST, VIPI, VSEG, VOUTRO) VALUES (?, ?, ?, ?, ?, ?, ?, ?, '49019900', '5102', 0, 0, 0, 0, 0)")
                 .arg(tabela),
             {nped, nbook, qtde, prunit, prlista ? prlista : prunit, vlvenda, desconto, cst});
    }
    // An order of one item of `valor` and an invoice row of `contabil`.
    void venda(int nped, double valor, double contabil)
    {
        // The invoice number follows the order, so several sales can live in one test without
        // sharing an invoice: venda(2, ...) gets NF 1002.
        pedido(nped, "C", "S", 1000 + nped);
        nota(nped, contabil, "S", 1000 + nped);
        // Quantity 1 at a price of `valor` makes quantity times price equal the item's value,
        // which leaves the gap between `valor` and `contabil` as the one thing to find.
        item("MOVCLI", nped, "000001", 1, valor, valor);
    }
    // Starts from a new audit object, so findings do not pile up between calls. The reference
    // returned here dies with the next call to audita(), criticos() or ajustes().
    TAuditoriaPedido& audita(int nped, bool permissao = false)
    {
        auditoria_ = std::make_unique<TAuditoriaPedido>(conn());
        auditoria_->Auditar(nped, false, permissao);
        return *auditoria_;
    }
    // Runs a whole audit and leaves it in auditoria_, so a test can go on to read the adjustments
    // or corrections of the same run without auditing again.
    QStringList criticos(int nped) { QStringList l; audita(nped).ErrosCriticos().GetLinhas(l); return l; }
    QStringList ajustes(int nped) { QStringList l; audita(nped).Ajustes().GetLinhas(l); return l; }

    // The latest audit, kept alive because Correcoes() is read and applied after the helper that
    // ran it has returned.
    std::unique_ptr<TAuditoriaPedido> auditoria_;
};

// Walks through the states that end an audit early: no order, no invoice row, no key, no items.
// Each step adds what the one before lacked, and a single finding is expected each time.
TEST_P(AuditoriaPedidoTest, AnOrderThatCannotBeLoadedGetsOnlyItsCriticalFinding)
{
    EXPECT_EQ(criticos(1), QStringList(u8("Pedido 1  inexistente.")));
    pedido(2);
    item("MOVCLI", 2, "000001", 1, 10, 10);
    EXPECT_EQ(criticos(2), QStringList(u8("Pedido 2  com o campo CTR.NF preenchido, mas sem registro correspondente na "
                                          "tabela NFISCAL.")));
    nota(2, 10);
    exec("UPDATE NFISCAL SET XML = '' WHERE NPED = 2");
    EXPECT_EQ(criticos(2), QStringList(u8("Pedido 2  faltando Chave da Nota Fiscal Eletrônica")));
    pedido(3, "C", "S", 501);
    // A total of 99 against no items would also be a large difference. Expecting the missing items
    // alone shows that the totals are not compared for such an order.
    nota(3, 99, "S", 501);
    EXPECT_EQ(criticos(3), QStringList(u8("Pedido 3  sem ítens.")));
    EXPECT_EQ(auditoria_->Ajustes().Quantidade(), 0);
}

// The cases fix the limits between items and invoice total: 0,004 and 0,99 apart are rounding
// adjustments, while exactly 1,00 and 1,50 apart are critical. The sign of the difference does not
// matter.
TEST_P(AuditoriaPedidoTest, TheInvoiceTotalAgainstItsItems)
{
    struct Caso {
        double itens, contabil;
        const char *critico, *ajuste;
    } casos[] = {
        {100, 100, nullptr, nullptr},
        {100.004, 100, nullptr, "com diferença no arredondamento (NFISCAL.VLCONTABIL <> SOMA(MOVCLI.VLVENDA))."},
        {99.01, 100, nullptr, "com diferença no arredondamento (NFISCAL.VLCONTABIL <> SOMA(MOVCLI.VLVENDA))."},
        {98.50, 100, "com grande diferença entre valores (NFISCAL.VLCONTABIL <> SOMA(MOVCLI.VLVENDA)).", nullptr},
        {101, 100, "com grande diferença entre valores (NFISCAL.VLCONTABIL <> SOMA(MOVCLI.VLVENDA)).", nullptr},
    };
    // The increment comes before the use, so the cases become orders 11 to 15. The rounding case
    // of 100.004, second in the table, is the order 12 used after the loop.
    int nped = 10;
    for (const Caso& c : casos) {
        venda(++nped, c.itens, c.contabil);
        const QString prefixo = QStringLiteral("Pedido %1  ").arg(nped);
        EXPECT_EQ(criticos(nped), c.critico ? QStringList(prefixo + u8(c.critico)) : QStringList()) << c.itens;
        EXPECT_EQ(ajustes(nped), c.ajuste ? QStringList(prefixo + u8(c.ajuste)) : QStringList()) << c.itens;
    }
    // Nothing was written by the audit; applying the rounding sets the items' total.
    EXPECT_DOUBLE_EQ(scalar("SELECT VLCONTABIL FROM NFISCAL WHERE NPED = 12").toDouble(), 100.0);
    // The loop left the audit of order 15 in auditoria_. Order 12 has to be audited again, or its
    // correction would not be there to apply.
    audita(12);
    // The null date means no fiscal lock. The return value is the number of corrections applied,
    // and the write also leaves a row in LOGUS.
    EXPECT_EQ(AplicaAjustes(conn(), auditoria_->Correcoes(), QDate()), 1);
    EXPECT_DOUBLE_EQ(scalar("SELECT VLCONTABIL FROM NFISCAL WHERE NPED = 12").toDouble(), 100.004);
    EXPECT_EQ(conta("SELECT COUNT(*) FROM LOGUS WHERE OP = 'AjFiscal' AND NPED = 12"), 1);

    // Items above their quantity times price by more than 0,10, or negative.
    pedido(20, "C", "S", 520);
    // 30.25 is 10.05 + 20.20, so the totals agree and the finding can come from the item values
    // alone.
    nota(20, 30.25, "S", 520);
    // 2 × 5 is 10, so 10.05 lies 0,05 above it and passes. The next item lies 0,20 above 1 × 20
    // and is the one reported, under the text for negative values.
    item("MOVCLI", 20, "000001", 2, 5, 10.05);
    item("MOVCLI", 20, "000002", 1, 20, 20.20);
    EXPECT_EQ(criticos(20), QStringList(u8("Pedido 20  com valores negativos")));
    exec("UPDATE MOVCLI SET VLVENDA = 20.05 WHERE NPED = 20 AND NBOOK = '000002'");
    // Follows the item's new value, 10.05 + 20.05 = 30.10; otherwise the totals would differ and
    // hide the result of the item check.
    exec("UPDATE NFISCAL SET VLCONTABIL = 30.10 WHERE NPED = 20");
    EXPECT_TRUE(criticos(20).isEmpty());

    // A nature "999" is checked for its loading only.
    venda(30, 50, 80);
    // 50 against 80 and series 2 against 1 would normally give a critical finding and an
    // adjustment. The nature starting with 999 silences both.
    exec("UPDATE NFISCAL SET NATOP = '999 OUTRAS', SERIE = '2' WHERE NPED = 30");
    EXPECT_TRUE(criticos(30).isEmpty());
    EXPECT_TRUE(auditoria_->Ajustes().Quantidade() == 0);
}

TEST_P(AuditoriaPedidoTest, TheInvoiceRowTakesItsOrdersDataUnlessItIsTheSignedDocument)
{
    venda(40, 10, 10);
    // Two header fields are made to differ, giving two adjustments. Applying them copies the
    // order's values into the invoice row, so the later query reads series 1 followed by branch
    // 01, "101".
    exec("UPDATE NFISCAL SET SERIE = '2', FILIAL = '02' WHERE NPED = 40");
    EXPECT_EQ(ajustes(40), QStringList({u8("Pedido 40  com diferença entre os dados do pedido e da nota (CTR.FILIAL <> NFISCAL.FILIAL))"),
                                        u8("Pedido 40  com diferença entre os dados do pedido e da nota (CTR.SERIE <> NFISCAL.SERIE))")}));
    EXPECT_TRUE(auditoria_->ErrosCriticos().Quantidade() == 0);
    EXPECT_EQ(AplicaAjustes(conn(), auditoria_->Correcoes(), QDate()), 2);
    EXPECT_EQ(scalar("SELECT TRIM(SERIE) || FILIAL FROM NFISCAL WHERE NPED = 40").toString(), "101");

    // The company's own authorised NF-e keeps what it was signed with.
    venda(41, 10, 10.004);
    // With NOSSANF true the same kinds of difference split: the 0,004 of rounding and the series
    // become critical, with a suffix naming the authorised document, while the branch stays an
    // adjustment.
    exec("UPDATE NFISCAL SET NOSSANF = ?, SERIE = '2', FILIAL = '02' WHERE NPED = 41", {true});
    EXPECT_EQ(criticos(41),
              QStringList({u8("Pedido 41  com diferença no arredondamento (NFISCAL.VLCONTABIL <> SOMA(MOVCLI.VLVENDA)). - "
                              "difere do documento autorizado"),
                           u8("Pedido 41  com diferença entre os dados do pedido e da nota (CTR.SERIE <> NFISCAL.SERIE)) - "
                              "difere do documento autorizado")}));
    EXPECT_EQ(auditoria_->Ajustes().Quantidade(), 1); // the branch is not in the signed document
}

TEST_P(AuditoriaPedidoTest, EntryPricesOfTheRowsFoundAndTheTaxesOnlyWithPermission)
{
    pedido(50, "F", "E");
    // The total equals the first item's value, since the other two are worth 0. The price is
    // therefore the one thing left to adjust.
    nota(50, 26.6666, "E");
    item("MOVFOR", 50, "000001", 3, 10, 26.6666, 10, 11.11); // discount never reached the price
    item("MOVFOR", 50, "000002", 0, 10, 0, 10, 5);           // quantity 0: left alone
    item("MOVFOR", 50, "000003", 1, 0, 0, 0, 0);             // no discount: left alone
    audita(50);
    // One correction covers the order's items; it is not one per row.
    ASSERT_EQ(auditoria_->Ajustes().Quantidade(), 1);
    EXPECT_EQ(auditoria_->Correcoes().at(0).texto,
              u8("Pedido 50  com preço unitário das entradas sem o desconto (MOVFOR.PRUNIT = MOVFOR.PRLISTA)."));
    EXPECT_EQ(AplicaAjustes(conn(), auditoria_->Correcoes(), QDate()), 1);
    QStringList precos;
    QSqlQuery& q = conn().select("SELECT PRUNIT FROM MOVFOR WHERE NPED = 50 ORDER BY NREG");
    while (q.next())
        precos << QString::number(q.value(0).toDouble(), 'f', 4);
    // The query is held by reference, so it is closed here instead of by a destructor at the end
    // of the scope.
    q.finish();
    // 26.6666 / 3 is 8.88887, printed as 8.8889. Taking 11.11 % off the list price of 10 would
    // give 8.889 and print 8.8890, so the new price comes from the item's value and quantity.
    EXPECT_EQ(precos, QStringList({"8.8889", "10.0000", "0.0000"}));

    // Items without CST, NCM or CFOP are critical; the taxes are recalculated only
    // with permission, as an adjustment.
    venda(60, 10, 10);
    // An empty text and a NULL both count as missing, and each gives a finding that names its
    // field and item.
    exec("UPDATE MOVCLI SET CST = '', NCM = NULL WHERE NPED = 60");
    EXPECT_EQ(criticos(60), QStringList({u8("Pedido 60  sem o campo MOVCLI.CST preenchido no item 000001"),
                                         u8("Pedido 60  sem o campo MOVCLI.NCM preenchido no item 000001")}));
    EXPECT_EQ(auditoria_->Ajustes().Quantidade(), 0);
    // The third argument of Auditar is the permission. The same order that had no adjustment a
    // moment ago now has one.
    EXPECT_EQ(audita(60, true).Ajustes().Quantidade(), 1);
}

TEST_P(AuditoriaPedidoTest, AdjustmentsAreAppliedAllTogetherOrNotAtAll)
{
    pedido(70, "F", "E");
    nota(70, 30.0004, "E");
    item("MOVFOR", 70, "000001", 3, 10, 30, 10, 1);
    exec("UPDATE NFISCAL SET SERIE = '3' WHERE NPED = 70");
    audita(70);
    // The three corrections are the entry price, the total (30.0004 against items of 30) and the
    // series (3 against the order's 1).
    ASSERT_EQ(auditoria_->Correcoes().size(), 3);
    // The last adjustment fails: the price and the total stay as they were.
    if (isPostgres()) {
        // The trigger fires for each updated row, so it compares the old and new series. Without
        // that test the update of the total would fail first, and nothing would have been written
        // that needs undoing.
        exec("CREATE OR REPLACE FUNCTION falha_serie() RETURNS trigger AS $$ BEGIN IF NEW.SERIE <> OLD.SERIE THEN RAISE "
             "EXCEPTION 'falha planejada'; END IF; RETURN NEW; END $$ LANGUAGE plpgsql");
        exec("CREATE TRIGGER falha BEFORE UPDATE ON NFISCAL FOR EACH ROW EXECUTE FUNCTION falha_serie()");
    } else {
        // SQLite can limit the trigger to updates that set SERIE, which lets the update of the
        // total through without a comparison.
        exec("CREATE TRIGGER falha BEFORE UPDATE OF SERIE ON NFISCAL BEGIN SELECT RAISE(ABORT, 'falha planejada'); END");
    }
    EXPECT_FALSE(erroDe([&] { AplicaAjustes(conn(), auditoria_->Correcoes(), QDate()); }).isEmpty());
    EXPECT_DOUBLE_EQ(scalar("SELECT VLCONTABIL FROM NFISCAL WHERE NPED = 70").toDouble(), 30.0004);
    EXPECT_DOUBLE_EQ(scalar("SELECT PRUNIT FROM MOVFOR WHERE NPED = 70").toDouble(), 10.0);
    // The log rows belong to the same transaction, so the failure takes them back as well.
    EXPECT_EQ(conta("SELECT COUNT(*) FROM LOGUS"), 0);

    // Behind the fiscal lock nothing is applied.
    exec(isPostgres() ? "DROP TRIGGER falha ON NFISCAL" : "DROP TRIGGER falha");
    // The lock date itself is closed: an invoice of 10 November is skipped under a lock of the
    // 10th and corrected under one of the 9th. The corrections still fit because the failed run
    // changed nothing.
    EXPECT_EQ(AplicaAjustes(conn(), auditoria_->Correcoes(), QDate(2026, 11, 10)), 0);
    EXPECT_EQ(scalar("SELECT TRIM(SERIE) FROM NFISCAL WHERE NPED = 70").toString(), "3");
    EXPECT_EQ(AplicaAjustes(conn(), auditoria_->Correcoes(), QDate(2026, 11, 9)), 3);
    EXPECT_EQ(scalar("SELECT TRIM(SERIE) FROM NFISCAL WHERE NPED = 70").toString(), "1");
}

TEST_P(AuditoriaPedidoTest, TheRunsLogAndItsDecision)
{
    QTemporaryDir pasta;
    const QString sped = pasta.filePath("SPEDFISCAL12020.txt");
    const QString log = pasta.filePath("SPEDFISCAL12020_LOG.TXT");
    EXPECT_EQ(TAuditoriaSPED::NomeLog(sped), log);

    // Nothing found: no log.
    venda(1, 10, 10);
    EstadoExportacao estado(conn());
    estado.inicio = QDate(2026, 11, 1);
    estado.fim = QDate(2026, 11, 30);
    estado.filial = "01";
    {
        TAuditoriaSPED a(conn(), false);
        a.AuditaPeriodo(estado);
        QString mensagem;
        // True means the export may go on. With no findings there is neither a log nor a message.
        EXPECT_TRUE(a.gravaLog(sped, &mensagem));
        EXPECT_TRUE(mensagem.isEmpty());
        EXPECT_FALSE(QFile::exists(log));
    }
    // Only adjustments: the log, and the file may be written without a word.
    venda(2, 10, 10.004);
    {
        TAuditoriaSPED a(conn(), false);
        a.AuditaPeriodo(estado);
        QString mensagem;
        EXPECT_TRUE(a.gravaLog(sped, &mensagem));
        EXPECT_TRUE(mensagem.isEmpty());
        QFile f(log);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QString igual(45, '=');
        // The log is read as Latin-1 and has CRLF line ends. The section title stands between two
        // rules of 45 equal signs.
        EXPECT_EQ(QString::fromLatin1(f.readAll()),
                  igual + "\r\nAjustes: 1\r\n" + igual
                      + u8("\r\nPedido 2  com diferença no arredondamento (NFISCAL.VLCONTABIL <> SOMA(MOVCLI.VLVENDA)).\r\n"));
    }
    // One critical finding: refused for a user, kept with a warning for an administrator.
    venda(3, 10, 20);
    // Outside the period, of another branch, or cancelled: not audited.
    venda(4, 10, 20);
    // Orders 4, 5 and 6 have the same difference of 10 as order 3, so one that slipped through the
    // period, branch or situation filter would show up as a second critical finding.
    exec("UPDATE NFISCAL SET DTCAD = ? WHERE NPED = 4", {QDate(2026, 12, 1)});
    venda(5, 10, 20);
    exec("UPDATE NFISCAL SET FILIAL = '02' WHERE NPED = 5");
    venda(6, 10, 20);
    exec("UPDATE NFISCAL SET ES = 'C' WHERE NPED = 6");
    // The findings and the log are the same for both users. What differs is the answer of gravaLog
    // and its message.
    for (bool admin : {false, true}) {
        TAuditoriaSPED a(conn(), admin);
        a.AuditaPeriodo(estado);
        EXPECT_EQ(a.ErrosCriticos(), QStringList(u8("Pedido 3  com grande diferença entre valores (NFISCAL.VLCONTABIL <> "
                                                   "SOMA(MOVCLI.VLVENDA)).")));
        QString mensagem;
        EXPECT_EQ(a.gravaLog(sped, &mensagem), admin);
        EXPECT_EQ(mensagem, admin ? u8("Foram encontradas inconsistências nos dados. Verifique o arquivo ") + log
                                  : u8("O SPED FISCAL não foi gerado, pois há inconsistências nos dados. Entre em contato "
                                       "com o suporte!"));
        QFile f(log);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        // The earlier log began with its adjustments. This one begins with the critical errors,
        // which shows that the file was replaced and not appended to.
        EXPECT_TRUE(QString::fromLatin1(f.readAll()).startsWith(QString(45, '=') + u8("\r\nErros críticos: 1\r\n")));
    }
    EXPECT_FALSE(QFile::exists(sped));
}

// The period read at once gives exactly the findings of the orders audited one by one.
TEST_P(AuditoriaPedidoTest, ThePeriodReadAtOnceFindsWhatEachOrderFinds)
{
    venda(1, 10, 10.004);                 // rounding
    venda(2, 10, 15);                     // big difference
    venda(3, 10, 10);
    exec("UPDATE NFISCAL SET SERIE = '2' WHERE NPED = 3"); // header difference
    venda(4, 10, 10);
    exec("UPDATE MOVCLI SET CST = '', CFOP = NULL WHERE NPED = 4");
    venda(5, 50, 80);
    exec("UPDATE NFISCAL SET NATOP = '999 OUTRAS' WHERE NPED = 5");
    pedido(6, "F", "E", 1006);            // entry price, two items
    nota(6, 40, "E", 1006);
    item("MOVFOR", 6, "000001", 3, 10, 26.6666, 10, 11.11);
    item("MOVFOR", 6, "000002", 2, 5, 13.3334, 5, 1);
    pedido(7, "C", "S", 1007);            // one invoice over two orders
    pedido(8, "C", "S", 1007);
    // The invoice row hangs on order 7 alone, but its items are those of orders 7 and 8: 10 + 20.2
    // against a total of 30. Order 8 has no invoice row and is therefore absent from the
    // one-by-one list below.
    nota(7, 30, "S", 1007);
    item("MOVCLI", 7, "000001", 1, 10, 10);
    item("MOVCLI", 8, "000002", 1, 20, 20.2);
    pedido(9, "X", "S", 0);               // an order without an invoice number
    nota(9, 10, "S", 1009);
    item("MOVFIL", 9, "000003", 1, 10, 10);
    pedido(10, "C", "S", 1010);           // no items
    nota(10, 10, "S", 1010);

    EstadoExportacao estado(conn());
    estado.inicio = QDate(2026, 11, 1);
    estado.fim = QDate(2026, 11, 30);
    estado.filial = "01";
    TAuditoriaSPED periodo(conn(), true);
    periodo.AuditaPeriodo(estado);
    TAuditoriaSPED umPorUm(conn(), true);
    for (int nped : {1, 2, 3, 4, 5, 6, 7, 9, 10})
        umPorUm.AuditaPedidoBlocoC(nped);
    // The lists are compared with their order, so reading the period at once must also report in
    // the same sequence. The counts below keep two empty lists from passing as equal.
    EXPECT_EQ(periodo.ErrosCriticos(), umPorUm.ErrosCriticos());
    EXPECT_EQ(periodo.Ajustes(), umPorUm.Ajustes());
    EXPECT_EQ(periodo.ErrosCriticos().size(), 6) << periodo.ErrosCriticos().join('|').toStdString();
    EXPECT_EQ(periodo.Ajustes().size(), 5) << periodo.Ajustes().join('|').toStdString();
    EXPECT_TRUE(periodo.ErrosCriticos().contains(u8("Pedido 7  com valores negativos")));
    EXPECT_TRUE(periodo.ErrosCriticos().contains(u8("Pedido 10  sem ítens.")));
}

// A situation or a CST the file cannot carry is refused before the file is written.
TEST_P(AuditoriaPedidoTest, WhatWouldStopTheFileIsACriticalFinding)
{
    venda(1, 10, 10);
    venda(2, 10, 10);
    exec("UPDATE NFISCAL SET ES = 'X' WHERE NPED = 2");
    venda(3, 10, 10);
    exec("UPDATE MOVCLI SET CST = '0A' WHERE NPED = 3");
    venda(4, 10, 10);
    exec("UPDATE MOVCLI SET CST = '' WHERE NPED = 4");
    // SAT coupons: block C's C850 needs every live coupon item's CST as a number, an
    // empty one too; a cancelled coupon writes no items.
    struct CupomSAT {
        int nped;
        const char* es;
        const char* cst;
    };
    // The coupon numbers are 70 plus the order, so orders 11 and 12 are reported as coupons 000081
    // and 000082. Coupon 13 is cancelled and its CST "XX" must stay silent; 14 has a valid number.
    for (const CupomSAT& k : {CupomSAT{11, "S", "0A"}, CupomSAT{12, "S", ""}, CupomSAT{13, "C", "XX"}, CupomSAT{14, "S", "60"}}) {
        pedido(k.nped, "C", "S", 70 + k.nped, "1", "CE");
        nota(k.nped, 10, k.es, 70 + k.nped, "1", "CE");
        item("MOVCLI", k.nped, "000009", 1, 10, 10, 0, 0, k.cst);
    }
    EstadoExportacao estado(conn());
    estado.inicio = QDate(2026, 11, 1);
    estado.fim = QDate(2026, 11, 30);
    estado.filial = "01";
    estado.vTemSAT = true;
    TAuditoriaSPED a(conn(), false);
    a.AuditaPeriodo(estado);
    const QStringList& c = a.ErrosCriticos();
    EXPECT_TRUE(c.contains(u8("Pedido 2 NF 1002 com situação \"X\" inválida (NFISCAL.ES).")))
        << c.join('|').toStdString();
    EXPECT_TRUE(c.contains(u8("Pedido 3 com CST \"0A\" inválido no item 000001."))) << c.join('|').toStdString();
    // An invoice item's empty CST is the incomplete item's finding alone; the sound orders
    // and coupons give none.
    EXPECT_TRUE(c.contains(u8("Cupom SAT 000081 com CST \"0A\" inválido no item 000009."))) << c.join('|').toStdString();
    EXPECT_TRUE(c.contains(u8("Cupom SAT 000082 com CST \"\" inválido no item 000009."))) << c.join('|').toStdString();
    // The three are order 3 and coupons 81 and 82. A fourth would mean that the cancelled coupon
    // or the empty CST of order 4 had been reported here too.
    EXPECT_EQ(c.filter("CST \"").size(), 3) << c.join('|').toStdString();
    // The blank after the 1 keeps the filter from matching orders 11 to 14.
    EXPECT_TRUE(c.filter("Pedido 1 ").isEmpty());
    QTemporaryDir pasta;
    EXPECT_FALSE(a.gravaLog(pasta.filePath("SPED.txt")));
}

} // namespace

// TEST_P bodies have no parameter to run with until the fixture is instantiated.
NVX_INSTANTIATE_DB_TEST(AuditoriaPedidoTest);
