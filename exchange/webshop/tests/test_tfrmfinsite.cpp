// The dispatch and delivery screen driven offscreen: a known tracking code on a fully
// invoiced order writing 198 and 199 in one save, a partly invoiced one only 199, a
// code typed now reaching the sale, and the refusals (no code, a date out of range,
// an order moved on by another workstation) writing nothing. Both engines; on
// PostgreSQL also two workstations, each a process of its own, saving one order's
// dispatch and delivery at once.
#include "core/bib/bib_datas.h"
#include "core/sistema/principal.h"
#include "core/testing/sistematest.h"
#include "exchange/webshop/statussite.h"
#include "exchange/webshop/tests/postossite.h"
#include "exchange/webshop/tfrmfinsite.h"
#include "platform/db/query.h"
#include "platform/testing/scriptedui.h"
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <gtest/gtest.h>

using namespace nvx;
using namespace nvx::exchange::webshop;

namespace {

// Opens invoiced orders from the list, types a tracking code, a delivery date or both, confirms,
// and follows the result through the order, its status log and the sale's transport row. SetUp
// gives each of the first three orders a different starting point: fully invoiced with a code,
// partly invoiced with a code, and invoiced without one. The order and its sale have different
// numbers and meet only through the invoice, so a saved code is checked on both sides. Dates are
// offsets from hoje_, which SetUp must read before it writes an order.
class TFrmFinSiteTest : public nvx::testing::SistemaTest {
public:
    void SetUp() override
    {
        SistemaTest::SetUp();
        exec(QStringLiteral("insert into cliforn (codigo, tipo, nome, estado) values ('300001', 'C', 'ANA SOUZA', 'SP')"));
        exec(QStringLiteral("insert into transp (codigo, nome) values ('00007', 'CORREIOS')"));
        // The names the status label shows; the first test expects the text for code 97.
        for (const auto& [c, n] : std::vector<std::pair<int, const char*>>{
                 {2, "Autorizado"}, {97, "Faturado parcial"}, {99, "Faturado"}, {198, "Enviado"}, {199, "Entregue"}})
            exec(QStringLiteral("insert into stsite (codigo, nome) values (?, ?)"), {c, QString::fromUtf8(n)});
        // Read before the orders are written, because pedido dates them from it.
        hoje_ = Bib::DataHoraServidor().date();
        // Order 1 fully invoiced by sale 50 whose parcel already has a code; order 2
        // partly invoiced by sale 51 with a code; order 3 invoiced without a code yet.
        pedido(1, 701, StatusSite::Faturado, 50, 1001, "BR111");
        pedido(2, 702, StatusSite::FaturadoParcial, 51, 1002, "BR222");
        pedido(3, 703, StatusSite::Faturado, 52, 1003, "");
        // Already delivered, so it has to stay out of the list; it needs no invoice or transport
        // row.
        exec(QStringLiteral("insert into ctrped (nped, op, filial, cliforn, dtped, nsite, stsite, vendedor) "
                            "values (4, 'O', '001', '300001', ?, 704, 199, 'SITE')"),
             {QDateTime(hoje_.addDays(-3), QTime(8, 0))});
    }
    // Writes one order together with the rows that lead to its parcel. logsite ties the order to
    // an invoice, while nfiscal and ctr hold the same invoice under the sale's number: order 1
    // reaches sale 50 through invoice 1001.
    void pedido(int nped, int nsite, int status, int venda, int nf, const char* rastreio)
    {
        // The order is three days old and its invoice two, which leaves room for delivery dates
        // both before the order and after it.
        exec(QStringLiteral("insert into ctrped (nped, op, filial, cliforn, dtped, nsite, stsite, vendedor, vlped) "
                            "values (?, 'O', '001', '300001', ?, ?, ?, 'SITE', 100)"),
             {nped, QDateTime(hoje_.addDays(-3), QTime(8, 0)), nsite, status});
        exec(QStringLiteral("insert into logsite (dtstatus, stsite, nsite, nped, nf, serie, tpnf, vendedor, filial) "
                            "values (?, ?, ?, ?, ?, '1', 'NF', 'SITE', '001')"),
             {QDateTime(hoje_.addDays(-2), QTime(9, 0)), status, nsite, nped, nf});
        exec(QStringLiteral("insert into nfiscal (nped, nf, serie, tpnf, nossanf, statusnf, filial) "
                            "values (?, ?, '1', 'NF', ?, 0, '001')"),
             {venda, nf, true});
        exec(QStringLiteral("insert into ctr (nped, nf, serie, tpnf, filial, transp, rastreamento) "
                            "values (?, ?, '1', 'NF', '001', '00007', ?)"),
             {venda, nf, QString::fromLatin1(rastreio)});
    }
    // Walks the list from its first row and leaves the cursor at the end, so abre finds its order
    // again before opening it.
    std::vector<int> pedidos(TFrmFinSite& f)
    {
        std::vector<int> r;
        db::DataSet* t = f.Tabela();
        for (t->first(); t->active() && !t->eof(); t->next())
            r.push_back(t->fieldByName(QStringLiteral("NPED")).asInteger());
        return r;
    }
    // Locates first, since the double click opens the current row. A failed assertion here does
    // not stop the calling test.
    void abre(TFrmFinSite& f, int nped)
    {
        ASSERT_TRUE(f.Tabela()->locate(QStringLiteral("NPED"), nped));
        f.GrdManutencaoDblClick();
        ASSERT_TRUE(f.NaFicha());
    }
    // Gives the log as status/invoice pairs, such as 99/1001. Sorting by status keeps the sequence
    // fixed even when two rows are written in the same save.
    QStringList logs(int nped)
    {
        QStringList r;
        db::Query q(&conn());
        q.setSql(QStringLiteral("select stsite, nf from logsite where nped=:n order by stsite"));
        q.setParam(QStringLiteral("n"), nped);
        q.open();
        for (; !q.eof(); q.next())
            r << q[QStringLiteral("STSITE")].asString() + QStringLiteral("/") + q[QStringLiteral("NF")].asString();
        return r;
    }
    // Trims, so that a fixed-width column's padding does not count as a difference.
    QString texto(const QString& sql) { return scalar(sql).toString().trimmed(); }
    // A day relative to hoje_ in the form the date field takes: dia(-1) is yesterday.
    QString dia(int d) const { return hoje_.addDays(d).toString(QStringLiteral("dd/MM/yyyy")); }
    // One date for the whole test, so the dates seeded and the dates expected cannot drift apart.
    QDate hoje_;
};

TEST_P(TFrmFinSiteTest, AKnownCodeOnAFullyInvoicedOrderIsDispatchedAndDeliveredInOneSave)
{
    nvx::testing::ScopedUi ui;
    TFrmFinSite f;
    f.show();
    // Order 4 is missing because its status is already 199.
    EXPECT_EQ(pedidos(f), (std::vector<int>{1, 2, 3}));
    // findText returns -1 for a missing entry, which would leave nothing selected, so this also
    // shows that 97 is offered.
    f.DbStSite->setCurrentIndex(f.DbStSite->findText(QStringLiteral("97")));
    EXPECT_EQ(f.LblStSite->text(), QStringLiteral("Faturado parcial"));
    f.BtnFiltrarClick();
    EXPECT_EQ(pedidos(f), (std::vector<int>{2}));
    f.BtnLimparClick();
    EXPECT_TRUE(f.LblStSite->text().isEmpty());
    // Clearing the criteria does not bring the rows back; the filter has to run again before order
    // 1 can be located.
    f.BtnFiltrarClick();

    abre(f, 1);
    EXPECT_EQ(f.DBRastreamento->text(), QStringLiteral("BR111"));
    // The code comes from the sale's transport row, and a known code is not open to change here.
    EXPECT_TRUE(f.DBRastreamento->isReadOnly());
    EXPECT_EQ(f.LblTransp->text(), QStringLiteral("Transportadora: 00007 CORREIOS"));
    EXPECT_EQ(f.LblNota->text(), QStringLiteral("NF: 1001   Série: 1   Tipo: NF"));
    f.DBDtEntrega->setText(dia(0));
    f.Confirmar();
    EXPECT_FALSE(f.NaFicha());
    EXPECT_EQ(conta(QStringLiteral("select stsite from ctrped where nped=1")), StatusSite::Entregue);
    // Only the date was typed, yet both steps are logged: the dispatch row is added on the way
    // from 99 to 199, with the same invoice.
    EXPECT_EQ(logs(1), (QStringList{QStringLiteral("99/1001"), QStringLiteral("198/1001"), QStringLiteral("199/1001")}));
    EXPECT_EQ(scalar(QStringLiteral("select dtentrega from ctrped where nped=1")).toDate(), hoje_);
    // The known code is also copied to the order, which was seeded without it.
    EXPECT_EQ(texto(QStringLiteral("select rastreamento from ctrped where nped=1")), QStringLiteral("BR111"));

    // Partly invoiced with a known code: only the delivery.
    abre(f, 2);
    f.DBDtEntrega->setText(dia(-1));
    f.Confirmar();
    EXPECT_EQ(conta(QStringLiteral("select stsite from ctrped where nped=2")), StatusSite::Entregue);
    // Starting from 97 there is no 198 row, unlike order 1 above.
    EXPECT_EQ(logs(2), (QStringList{QStringLiteral("97/1002"), QStringLiteral("199/1002")}));
    // Delivered orders drop out of the list, which leaves only the third.
    EXPECT_EQ(pedidos(f), (std::vector<int>{3}));
}

TEST_P(TFrmFinSiteTest, ACodeTypedNowReachesTheSaleAndBadInputWritesNothing)
{
    nvx::testing::ScopedUi ui;
    TFrmFinSite f;
    f.show();
    abre(f, 3);
    // Sale 52 has no code yet, so the field is open for typing.
    EXPECT_FALSE(f.DBRastreamento->isReadOnly());

    struct Caso {
        const char* rastreio;
        QString data;
        const char* mensagem;
    };
    // The order dates from three days ago, so dia(-4) lies before it, dia(1) is in the future and
    // 31/02 does not exist. The first case has a valid date, so only the code can be at fault.
    for (const Caso& c : {Caso{"", dia(0), "O campo Rastreamento é obrigatório"},
                          Caso{"BR333", dia(-4), "Data de entrega inválida"},
                          Caso{"BR333", dia(1), "Data de entrega inválida"},
                          Caso{"BR333", QStringLiteral("31/02/2026"), "Data de entrega inválida"}}) {
        f.DBRastreamento->setText(QString::fromLatin1(c.rastreio));
        f.DBDtEntrega->setText(c.data);
        f.Confirmar();
        ASSERT_FALSE(ui.messages().empty());
        EXPECT_EQ(ui.messages().back().text, QString::fromUtf8(c.mensagem)) << c.data.toStdString();
        // The card stays open after a refusal, which lets the next case type over the same fields.
        EXPECT_TRUE(f.NaFicha());
    }
    EXPECT_EQ(conta(QStringLiteral("select stsite from ctrped where nped=3")), StatusSite::Faturado);
    EXPECT_EQ(logs(3), QStringList{QStringLiteral("99/1003")});

    f.DBRastreamento->setText(QStringLiteral("BR333"));
    // Without a delivery date only the dispatch is recorded, so the order stops at 198.
    f.DBDtEntrega->clear();
    f.Confirmar();
    EXPECT_EQ(conta(QStringLiteral("select stsite from ctrped where nped=3")), StatusSite::Despachado);
    // The typed code has to reach two rows: the transport row of sale 52 and the order itself.
    EXPECT_EQ(texto(QStringLiteral("select rastreamento from ctr where nped=52")), QStringLiteral("BR333"));
    EXPECT_EQ(texto(QStringLiteral("select rastreamento from ctrped where nped=3")), QStringLiteral("BR333"));
    EXPECT_EQ(logs(3), (QStringList{QStringLiteral("99/1003"), QStringLiteral("198/1003")}));

    // Another workstation moved the order on after it was opened here.
    abre(f, 3);
    exec(QStringLiteral("update ctrped set stsite=199 where nped=3"));
    f.DBDtEntrega->setText(dia(0));
    f.Confirmar();
    EXPECT_EQ(ui.messages().back().text, QStringLiteral("O pedido foi alterado em outra estação. Abra-o novamente."));
    // Neither the date nor a third log row may be left by the refused save.
    EXPECT_TRUE(scalar(QStringLiteral("select dtentrega from ctrped where nped=3")).isNull());
    EXPECT_EQ(logs(3).size(), 2);
}

// Two workstations, each a process of its own, recording one order's dispatch and
// delivery at once: one saves, the other is told and writes nothing, so the order has
// one status sequence with one pair of LOGSITE rows, and the winner's code and date.
TEST_P(TFrmFinSiteTest, TwoWorkstationsDispatchingOneOrderRecordItOnce)
{
    NVX_SO_COM_DOIS_POSTOS_SITE();
    // One race: the order, what each process types, and the invoice its log rows must carry.
    // Position 0 or 1 in both arrays is the process.
    struct Caso {
        const char* nome;
        int nped;
        const char* rastreio[2]; // the code each types; the known one when the field is closed
        int dias[2];
        const char* log;
    };
    // The delivery days differ between the two processes, so the saved date names the winner even
    // in the second case, where both have the same code. Each case uses its own order, so the
    // first leaves the second untouched.
    const Caso casos[] = {
        {"code typed now", 3, {"BR901", "BR902"}, {0, -1}, "1003"},
        {"known code", 1, {"BR111", "BR111"}, {-1, 0}, "1001"},
    };
    for (const Caso& c : casos) {
        // Adds the case's name to a failure, as both cases share the checks below.
        SCOPED_TRACE(c.nome);
        // Each command carries the order, the code and the day offset: "envio 3 BR901 0" delivers
        // order 3 today.
        const QStringList saidas = nvx::testing::DoisPostosSite(
            tempDb(), c.nped,
            {QStringLiteral("envio %1 %2 %3").arg(c.nped).arg(QLatin1String(c.rastreio[0])).arg(c.dias[0]),
             QStringLiteral("envio %1 %2 %3").arg(c.nped).arg(QLatin1String(c.rastreio[1])).arg(c.dias[1])});
        ASSERT_EQ(saidas.size(), 2);
        // Either process may win. The position found here picks the code and the date expected
        // below, and 1 - vencedor is the one that must have been told.
        const int vencedor = saidas.indexOf(QStringLiteral("feito"));
        ASSERT_GE(vencedor, 0) << saidas.join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(saidas.value(1 - vencedor),
                  QStringLiteral("aviso O pedido foi alterado em outra estação. Abra-o novamente."));
        const QString nf = QString::fromLatin1(c.log);
        EXPECT_EQ(conta(QStringLiteral("select stsite from ctrped where nped=?"), {c.nped}), StatusSite::Entregue);
        // Exactly one 198 and one 199: a save by both would show as repeated pairs.
        EXPECT_EQ(logs(c.nped), (QStringList{QStringLiteral("99/") + nf, QStringLiteral("198/") + nf,
                                             QStringLiteral("199/") + nf}));
        const QString codigo = QString::fromLatin1(c.rastreio[vencedor]);
        EXPECT_EQ(texto(QStringLiteral("select rastreamento from ctrped where nped=%1").arg(c.nped)), codigo);
        EXPECT_EQ(texto(QStringLiteral("select rastreamento from ctr where nf=%1").arg(nf)), codigo);
        // Compared with the winner's own day, so a date from the refused process would be caught.
        EXPECT_EQ(scalar(QStringLiteral("select dtentrega from ctrped where nped=?"), {c.nped}).toDate(),
                  hoje_.addDays(c.dias[vencedor]));
    }
}

// Without this the parameterised tests above would be defined but not run.
NVX_INSTANTIATE_DB_TEST(TFrmFinSiteTest);

} // namespace
