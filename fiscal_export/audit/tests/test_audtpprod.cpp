/*
 * Exercises the purchase type/NCM audit against a real test schema, first through the two
 * functions that list and correct differences, then through the screen that calls them. The
 * fixture loads one small set of orders whose items each stand for one case: differing, agreeing,
 * closed by the lock, on an own authorised document, of another supplier, or of a type that can't
 * be corrected. The tests compare compact text forms of the rows, so one expectation covers both
 * what changed and what had to stay. Expected counts depend on the whole fixture; a row added to
 * it shifts them in several tests.
 */
#include "core/forms/telas.h"
#include "core/principal/comandostelas.h"
#include "core/sistema/tdm.h"
#include "core/testing/sistematest.h"
#include "fiscal_export/audit/auditoriatpprod.h"
#include "fiscal_export/audit/tfrmaudtpprod.h"
#include "fiscal_export/reports/registrorelatoriosfiscais.h"
#include "platform/testing/scriptedui.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>

namespace {

using namespace nvx::fiscal_export::audit;
using nvx::core::DM;

// Purchases of supplier F00001 on both sides of the lock (31/01/2026), one of them an
// own authorised NF-e, and a purchase of another supplier.
class AudTpProdTest : public nvx::testing::SistemaTest {
protected:
    // The base SetUp runs first, since the inserts need its connection. Product 000001 is
    // registered as LIV/49019900 but bought as REV in orders 1, 2 and 4 and as XXX in order 3, so
    // one product shows the open, closed, other-supplier and authorised cases. Product 000005 has
    // no item here; the failure test adds one.
    void SetUp() override
    {
        SistemaTest::SetUp();
        exec(QStringLiteral("insert into tipo_produto (codigo, nome, classfisc) values ('LIV', 'LIVROS', '49019900'),"
                            " ('REV', 'REVISTAS', '49029000'), ('SEM', 'SEM NCM', '')"));
        // ZZZ has no row in tipo_produto, and the listing uses an inner join to that table, so
        // product 000004 drops out of it. SEM does have a row, with a blank NCM, so product 000003
        // is listed and only the correction skips it.
        exec(QStringLiteral("insert into livros (nbook, title, tpprod, unid) values ('000001', 'UM', 'LIV', 'UN'),"
                            " ('000002', 'DOIS', 'LIV', 'UN'), ('000003', 'TRES', 'SEM', 'UN'), ('000004', 'QUATRO', 'ZZZ', 'UN'),"
                            " ('000005', 'CINCO', 'REV', 'UN')"));
        exec(QStringLiteral("insert into cliforn (codigo, tipo, nome) values ('F00001', 'F', 'EDITORA UM'), ('F00002', 'F', 'DOIS')"));
        compra(1, "F00001", QDate(2026, 2, 10));
        item(1, "000001", "REV", "49029000");
        item(1, "000002", "LIV", "49019900");   // agrees: not listed
        item(1, "000003", "LIV", "49019900");   // its type has no NCM
        item(1, "000004", "LIV", "49019900");   // its type has no row: not listed
        compra(2, "F00001", QDate(2026, 1, 31));  // on the lock's day: closed
        item(2, "000001", "REV", "49029000");
        compra(3, "F00001", QDate(2026, 2, 11), 10);  // own authorised NF-e
        item(3, "000001", "XXX", "12345678");
        // The correction finds this document by number, series and document type taken from the
        // order, not by nped, so 10, '1' and 'NE' must equal what compra wrote for order 3. Both
        // nossanf true and statusnf 0 are needed for the item to be kept.
        exec(QStringLiteral("insert into nfiscal (nped, nf, serie, tpnf, nossanf, statusnf) values (3, 10, '1', 'NE', ?, 0)"), {true});
        compra(4, "F00002", QDate(2026, 2, 12));
        item(4, "000001", "REV", "49029000");
    }
    // The 15:00 time matters: with the lock on 31/01 the open period starts at 01/02 00:00, so
    // order 2 at 31/01 15:00 is still closed, which a comparison with the bare lock date would
    // miss. An order left with nf 0 matches no nfiscal row and therefore counts as correctable.
    void compra(int nped, const char* cliforn, const QDate& data, int nf = 0)
    {
        exec(QStringLiteral("insert into ctr (nped, op, es, cliforn, tipo, filial, dtped, nf, serie, tpnf) values (?, '6', 'E', ?, 'F', '001', ?, ?, '1', 'NE')"),
             {nped, QString::fromLatin1(cliforn), QDateTime(data, QTime(15, 0)), nf});
    }
    void item(int nped, const char* nbook, const char* tpprod, const char* ncm)
    {
        exec(QStringLiteral("insert into movfor (nped, nbook, tpprod, ncm, qtde) values (?, ?, ?, ?, 1)"),
             {nped, QString::fromLatin1(nbook), QString::fromLatin1(tpprod), QString::fromLatin1(ncm)});
    }
    // Each item as "order:product:type:NCM".
    QStringList itens()
    {
        // Ordered by order and product so that two snapshots can be compared as whole lists,
        // before and after a correction.
        QStringList r;
        QSqlQuery& q = conn().select(QStringLiteral("select nped, nbook, tpprod, ncm from movfor order by nped, nbook"));
        while (q.next())
            r << QStringLiteral("%1:%2:%3:%4").arg(q.value(0).toInt()).arg(q.value(1).toString(), q.value(2).toString(),
                                                                           q.value(3).toString());
        q.finish();
        return r;
    }
    // Keeps the product and the pair found on the items; the registered type and NCM are left out
    // and are checked apart where a test needs them.
    static QStringList pares(const DiferencasTpProd& d)
    {
        QStringList r;
        for (const DiferencaTpProd& l : d.linhas)
            r << l.nbook + QLatin1Char(':') + l.movTipo + QLatin1Char(':') + l.movNcm;
        return r;
    }
    const QDate trava_{2026, 1, 31};
};

// Order 1 gives the REV pair and the 000003 pair, order 3 gives XXX. The authorised item is listed
// too, because the listing doesn't look at nfiscal; only the correction holds it back. The rows
// come sorted by product and then by the item's type, which is why REV stands before XXX.
TEST_P(AudTpProdTest, ListsWhatDiffersAfterTheLockAndCountsWhatLiesBefore)
{
    const DiferencasTpProd d = DiferencasFornecedor(conn(), QStringLiteral("F00001"), trava_);
    EXPECT_EQ(pares(d), (QStringList{QStringLiteral("000001:REV:49029000"), QStringLiteral("000001:XXX:12345678"),
                                     QStringLiteral("000003:LIV:49019900")}));
    // The one closed pair is 000001 with REV from order 2. It is counted although the same pair is
    // also listed from order 1, as each side of the lock is queried on its own.
    EXPECT_EQ(d.anterioresTrava, 1);
    EXPECT_EQ(d.linhas.front().tpprod, QStringLiteral("LIV"));
    EXPECT_EQ(d.linhas.front().ncm, QStringLiteral("49019900"));
    // Without a lock the day-31 purchase is listed as well (the same pair, once).
    EXPECT_EQ(DiferencasFornecedor(conn(), QStringLiteral("F00001"), QDate()).linhas.size(), 3u);
    EXPECT_TRUE(DiferencasFornecedor(conn(), QStringLiteral("F99999"), trava_).linhas.empty());
}

// Every supplier's open items of the product are corrected once; the closed item and
// the own authorised document's stay; a type without NCM is told and skipped.
TEST_P(AudTpProdTest, CorrectsOpenItemsOnlyAndKeepsSignedDocuments)
{
    // The list holds 000001 twice, for REV and XXX, but the product is handled once, so produtos
    // and itensAutorizados are both 1 and not 2. Order 4 changes as well, although it belongs to
    // F00002: the supplier passed in limits the list and names the log row, not the items
    // rewritten.
    const DiferencasTpProd d = DiferencasFornecedor(conn(), QStringLiteral("F00001"), trava_);
    const CorrecaoTpProd r = CorrigeTpProd(conn(), QStringLiteral("F00001"), d.linhas, trava_);
    EXPECT_EQ(r.produtos, 1);
    EXPECT_EQ(r.itensAutorizados, 1);
    EXPECT_EQ(r.semNCM, QStringList{QStringLiteral("Tipo de produto SEM sem NCM cadastrado")});
    EXPECT_EQ(itens(), (QStringList{QStringLiteral("1:000001:LIV:49019900"), QStringLiteral("1:000002:LIV:49019900"),
                                    QStringLiteral("1:000003:LIV:49019900"), QStringLiteral("1:000004:LIV:49019900"),
                                    QStringLiteral("2:000001:REV:49029000"), QStringLiteral("3:000001:XXX:12345678"),
                                    QStringLiteral("4:000001:LIV:49019900")}));
    EXPECT_EQ(conta(QStringLiteral("select count(*) from logus where op = 'AudTpProd' and cliforn = 'F00001' and nbook = '000001'")), 1);
    // Filtering again lists only what still differs.
    EXPECT_EQ(pares(DiferencasFornecedor(conn(), QStringLiteral("F00001"), trava_)),
              (QStringList{QStringLiteral("000001:XXX:12345678"), QStringLiteral("000003:LIV:49019900")}));
}

// The listing is sorted by product, so 000001 is already rewritten and logged when 000005 fails.
// Finding the items unchanged and logus empty shows that both went back with the transaction, and
// the last check shows that none is left open on the connection.
TEST_P(AudTpProdTest, AFailureHalfWayLeavesEveryItemAsItWas)
{
    item(1, "000005", "LIV", "49019900");
    // Each database needs its own way to raise an error from a trigger: PostgreSQL calls a
    // separate function, the other branch raises inside the trigger body. Both fire for 000005
    // alone, so the earlier product's update goes through first.
    if (isPostgres()) {
        exec(QStringLiteral("create function falha_movfor() returns trigger as $$ begin raise exception 'falha'; end $$ language plpgsql"));
        exec(QStringLiteral("create trigger falha before update on movfor for each row when (new.nbook = '000005')"
                            " execute function falha_movfor()"));
    } else {
        exec(QStringLiteral("create trigger falha before update on movfor when new.nbook = '000005'"
                            " begin select raise(abort, 'falha'); end"));
    }
    // Taken after the extra item is added, so the snapshot includes it.
    const QStringList antes = itens();
    const DiferencasTpProd d = DiferencasFornecedor(conn(), QStringLiteral("F00001"), trava_);
    EXPECT_FALSE(erroDe([&] { CorrigeTpProd(conn(), QStringLiteral("F00001"), d.linhas, trava_); }).isEmpty());
    EXPECT_EQ(itens(), antes);
    EXPECT_EQ(conta(QStringLiteral("select count(*) from logus")), 0);
    EXPECT_FALSE(conn().inTransaction());
}

// Runs the same fixture through the menu command. The company row supplies the lock that the
// screen reads for itself, and the user is made an administrator.
TEST_P(AudTpProdTest, TheScreenFiltersCorrectsARowAndAllWithTheLockLabel)
{
    exec(QStringLiteral("insert into empresa (filial, nome, travafiscal) values ('001', 'LOJA', ?)"), {trava_});
    exec(QStringLiteral("insert into us (nome, filial, admin) values ('MARIA', '001', ?)"), {true});
    // The dataset is reopened so that it holds the user row just inserted.
    DM->US.close();
    DM->US.open();
    nvx::fiscal_export::reports::registraTelas();
    nvx::testing::ScopedUi ui;
    // The handler is registered before the screen is opened, because the modal call doesn't return
    // until the dialog ends.
    ui.onModal([&](QDialog& dialogo) {
        auto& f = static_cast<TFrmAudTpProd&>(dialogo);
        f.btnFiltrar->click();
        EXPECT_EQ(ui.lastText(), QStringLiteral("Selecione fornecedor para filtrar"));
        // Typed in lower case on purpose: the field turns it into F00001, and with six characters
        // in place the supplier's name is looked up without any click.
        f.EdtForn->setText(QStringLiteral("f00001"));
        EXPECT_EQ(f.LblEditora->text(), QStringLiteral("EDITORA UM"));
        f.btnFiltrar->click();
        EXPECT_EQ(f.Qtde->text(), QStringLiteral("3"));
        EXPECT_EQ(f.LblTrava->text(), QStringLiteral("Diferenças anteriores à trava fiscal: 1 (não corrigíveis)"));
        // The first row (000001 to REV) corrected: the row leaves the grid.
        f.DifTpProd.first();
        // One click rewrites the items of orders 1 and 4 and removes one row, 3 to 2. The message
        // counts order 3's item, which belongs to the same product. The XXX row stays, since the
        // grid isn't filtered again.
        f.BtnCorrigir->click();
        EXPECT_EQ(f.Qtde->text(), QStringLiteral("2"));
        EXPECT_EQ(ui.lastText(), QStringLiteral("1 itens de notas fiscais próprias autorizadas não foram alterados."));
        // The answer is set before the click because the question is asked inside it. No must
        // leave the two rows alone, and Yes then empties the list.
        ui.answer(nvx::ui::No);
        f.BtnImp->click();
        EXPECT_EQ(f.Qtde->text(), QStringLiteral("2"));
        ui.answer(nvx::ui::Yes);
        f.BtnImp->click();
        EXPECT_EQ(f.Qtde->text(), QStringLiteral("0"));
        f.EdtForn->setText(QStringLiteral("F99999"));
        f.btnFiltrar->click();
        EXPECT_EQ(ui.lastText(), QStringLiteral("Não foram encontradas diferenças para este fornecedor"));
        return -1;
    });
    nvx::core::abreTela(nvx::core::presetDoComando(QStringLiteral("MnuAudTpProdClick"), QStringLiteral("MnuAudTpProd"),
                                                   QDate::currentDate()),
                        QStringLiteral("MnuAudTpProdClick"));
    nvx::core::limpaTelas();
    // Checked in the database and not on the screen: order 4 of the other supplier is corrected,
    // order 2 on the lock's day is not.
    EXPECT_EQ(scalar(QStringLiteral("select tpprod from movfor where nped = 4")).toString(), QStringLiteral("LIV"));
    EXPECT_EQ(scalar(QStringLiteral("select tpprod from movfor where nped = 2")).toString(), QStringLiteral("REV"));
}

// The TEST_P bodies run only through this instantiation, which supplies the database parameter
// that isPostgres() distinguishes.
NVX_INSTANTIATE_DB_TEST(AudTpProdTest);

} // namespace
