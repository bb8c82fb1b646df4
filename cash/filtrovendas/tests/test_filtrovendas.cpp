/*
 * Checks the sales filters' header conditions by running them against a real database and
 * comparing the answer with a second, plain C++ reading of the same rule. The fixture stores a
 * grid of headers and remembers each one; contados then gives the numbers the SQL selects, and
 * conta says from a table row which of them should be there. Further tests add headers or books of
 * their own to try the optional criteria one by one and combined. The event label tests at the end
 * work on text alone and touch no database.
 */
#include "cash/filtrovendas/filtrovendas.h"
#include "cash/filtrovendas/restricaoevento.h"
#include "core/testing/sistematest.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"

#include <QDateTime>
#include <QSet>
#include <QSqlQuery>

namespace {

using namespace nvx::cash;
using T = TipoFiltroVendas;

// The window takes in both end days whole: a header at 23:59:59 on 31 March counts, one at 00:00
// on 1 April does not.
const QDate kInicio(2024, 3, 1);
const QDate kFim(2024, 3, 31);

// The report family's sales filters as the registers describe them: the operations
// counted ("2ILN|0:2IL" = OP 2, I, L, N, or OP 0 with BX 2, I, L; "2ILN|2IL" = OP 2, I, L, N
// or BX 2, I, L), the branch and whether the window only has an end.
struct Linha {
    T tipo;
    const char* ops;
    const char* bx;          // "0:..." only on a cancellation record
    // When false, headers of both branches are expected although the criteria still name branch
    // 001.
    bool filialAtual;
    // When true the start date is ignored, so the fixture's header of 29 February counts too.
    bool ateData;
};

// The expected rule per filter type, written apart from the filter's own code so that a change in
// either shows up as a mismatch. A type is tested only if it has a row here.
const Linha kTabela[] = {
    {T::VdProduto, "2ILN", "0:2IL", true, false},
    {T::VdProdutoVendedor, "2ILN", "2IL", true, false},
    {T::VdPeriodo, "2ILN4", "2ILN4", true, false},
    {T::VdCliente, "2ILN", "0:2IL", false, false},
    {T::HistoricoProduto, "2ILN", "2ILN", true, false},
    {T::HistoricoCliente, "2ILN", "2ILN", false, false},
    {T::RankingCliente, "2ILN", "0:2ILN", false, false},
    {T::VdPagamentoLinhas, "2ILN", "2ILN", true, false},
    {T::VdPagamentoTotal, "2ILN", "0:2ILN", true, false},
    {T::PvdVendas, "2ILN", "0:2LN", true, false},
    {T::PvdCompras, "6M", "0:6M", true, false},
    {T::EnvelhecimentoEstoque, "2", "", true, true},
    {T::VdSecao, "2ILN", "0:2IL", true, false},
    {T::VdPais, "2ILN", "2IL", true, false},
    {T::RankingProduto, "2ILN", "2ILN", true, false},
    {T::RankingEditora, "2ILN", "0:2ILN", true, false},
    {T::RankingEditoraOutros, "2ILN", "0:2IL", true, false},
    {T::Margem, "2ILN", "0:2IL", true, false},
    {T::VdVendedor, "2ILN4", "2ILN4", true, false},
};

// What the fixture stored, kept in memory so that conta can judge a header without asking the
// database; a blank bx means no write-off code.
struct Cabecalho {
    int nped;
    QChar op, bx;
    QString filial;
    QDateTime data;
};

class FiltroVendasTest : public nvx::testing::SistemaTest {
protected:
    // One header of each operation code with and without each write-off code, of two
    // branches, at the first and last minute of the period and just outside it.
    void SetUp() override
    {
        SistemaTest::SetUp();
        // The two sides of each limit: first and last second inside the period, then the last
        // second before it and the first after it.
        const QDateTime datas[] = {QDateTime(kInicio, QTime(0, 0)), QDateTime(kFim, QTime(23, 59, 59)),
                                   QDateTime(kInicio.addDays(-1), QTime(23, 59, 59)),
                                   QDateTime(kFim.addDays(1), QTime(0, 0))};
        // X is in no row's operation list, so a header with it can count only through its
        // write-off code.
        const QString ops = QStringLiteral("240NILM6X");
        const QString bxs = QStringLiteral(" 240NILM6");
        // The whole grid, 9 operations x 9 write-off codes x 2 branches x 4 dates = 648 headers,
        // goes in as one transaction.
        nvx::db::Transaction t(conn());
        int nped = 0;
        for (QChar op : ops)
            for (QChar bx : bxs)
                for (const char* filial : {"001", "002"})
                    for (const QDateTime& d : datas) {
                        // Numbers run from 1 to 648, which leaves 9001 and up free for the tests
                        // that add headers of their own.
                        Cabecalho c{++nped, op, bx, QString::fromLatin1(filial), d};
                        exec(QStringLiteral("insert into ctr (nped, op, bx, filial, dtped) values (?, ?, ?, ?, ?)"),
                             {c.nped, QString(c.op), bx == QLatin1Char(' ') ? QVariant(QString()) : QVariant(QString(bx)),
                              c.filial, c.data});
                        cabecalhos_.push_back(c);
                    }
        t.commit();
    }

    // Runs the filter's header condition as the whole WHERE of a select on CTR and gathers the
    // order numbers. The values are taken against the full statement text, since their order
    // follows where each name first appears in it.
    QSet<int> contados(const FiltroVendas& f)
    {
        const FragmentoSql w = f.ctr();
        const QString sql = QStringLiteral("SELECT CTR.NPED FROM CTR WHERE ") + w.sql;
        QSet<int> r;
        QSqlQuery& q = conn().select(sql, w.valoresPara(sql));
        while (q.next())
            r.insert(q.value(0).toInt());
        // The query is held by reference and outlives this call, so its result is closed here.
        q.finish();
        return r;
    }

    // Period and branch must both hold, and then either the operation or the write-off code is
    // enough. With "0:2IL" a header of OP 4 and BX 2 is left out and one of OP 0 and BX 2 counts;
    // with plain "2IL" both count.
    static bool conta(const Linha& l, const Cabecalho& c)
    {
        const bool noPeriodo = c.data.date() <= kFim && (l.ateData || c.data.date() >= kInicio);
        const bool naFilial = !l.filialAtual || c.filial == QLatin1String("001");
        QString bx = QString::fromLatin1(l.bx);
        const bool soCancelamento = bx.startsWith(QLatin1String("0:"));
        if (soCancelamento)
            bx = bx.mid(2);
        const bool porOp = QString::fromLatin1(l.ops).contains(c.op);
        // The blank is tested first because it stands for no code; an empty list, as for
        // EnvelhecimentoEstoque, matches nothing.
        const bool porBx = c.bx != QLatin1Char(' ') && bx.contains(c.bx) &&
                           (!soCancelamento || c.op == QLatin1Char('0'));
        return noPeriodo && naFilial && (porOp || porBx);
    }

    std::vector<Cabecalho> cabecalhos_;
};

TEST_P(FiltroVendasTest, CadaTipoContaOsCabecalhosDaSuaLinha)
{
    for (const Linha& l : kTabela) {
        CriteriosVendas c;
        c.inicio = kInicio;
        c.fim = kFim;
        c.filial = QStringLiteral("001");
        const QSet<int> obtidos = contados(FiltroVendas(l.tipo, c));
        QSet<int> esperados;
        for (const Cabecalho& h : cabecalhos_)
            if (conta(l, h))
                esperados.insert(h.nped);
        // Compared header by header instead of set against set, so that a failure names the
        // operation, write-off code, branch and date that differ.
        for (const Cabecalho& h : cabecalhos_)
            EXPECT_EQ(obtidos.contains(h.nped), esperados.contains(h.nped))
                << "tipo " << int(l.tipo) << " OP " << QString(h.op).toStdString() << " BX '"
                << QString(h.bx).toStdString() << "' filial " << h.filial.toStdString() << " "
                << h.data.toString(Qt::ISODate).toStdString();
    }
}

TEST_P(FiltroVendasTest, CriteriosOpcionaisRestringemOsCabecalhos)
{
    // C1 exists both as customer (F, PR) and as supplier (J, ES): a lookup by code alone would let
    // 9001 into the J and ES cases. C3 has no row at all, so 9003 matches neither person type.
    exec(QStringLiteral("insert into cliforn (codigo, tipo, nome, fj, tipo_cli) values"
                        " ('C1', 'C', 'ANA', 'F', 'PR'), ('C2', 'C', 'ESCOLA', 'J', 'ES'),"
                        " ('C1', 'F', 'EDITORA C1', 'J', 'ES')"));
    exec(QStringLiteral("insert into ctr (nped, op, filial, dtped, cliforn, vendedor, cgr) values"
                        " (9001, '2', '001', ?, 'C1', 'V1', 'EV1'), (9002, '2', '001', ?, 'C2', 'V2', 'EV1'),"
                        " (9003, '2', '001', ?, 'C3', 'V1', null)"),
         {QDateTime(kFim, QTime(12, 0)), QDateTime(kFim, QTime(12, 0)), QDateTime(kFim, QTime(12, 0))});
    struct Caso {
        const char* nome;
        std::function<void(CriteriosVendas&)> define;
        QSet<int> esperado;
    };
    const Caso casos[] = {
        {"vendedor", [](CriteriosVendas& c) { c.vendedor = QStringLiteral("V1"); }, {9001, 9003}},
        {"cliente", [](CriteriosVendas& c) { c.cliente = QStringLiteral("C2"); }, {9002}},
        {"evento", [](CriteriosVendas& c) { c.evento = QStringLiteral("EV1"); }, {9001, 9002}},
        // The person type reads the customer row (kind C), never a supplier of the same code.
        {"pessoa física", [](CriteriosVendas& c) { c.pessoa = QLatin1Char('F'); }, {9001}},
        {"pessoa jurídica", [](CriteriosVendas& c) { c.pessoa = QLatin1Char('J'); }, {9002}},
        {"tipo de cliente", [](CriteriosVendas& c) { c.tipoCliente = QStringLiteral("ES"); }, {9002}},
        {"vendedor e evento",
         [](CriteriosVendas& c) {
             c.vendedor = QStringLiteral("V1");
             c.evento = QStringLiteral("EV1");
         },
         {9001}},
        // A code typed with quotes is a value, not part of the statement.
        {"código com aspas", [](CriteriosVendas& c) { c.cliente = QStringLiteral("C1' OR '1'='1"); }, {}},
    };
    for (const Caso& k : casos) {
        CriteriosVendas c;
        // Start and end on the same day still select the headers at noon of that day.
        c.inicio = kFim;
        c.fim = kFim;
        c.filial = QStringLiteral("001");
        k.define(c);
        QSet<int> obtidos = contados(FiltroVendas(T::VdProduto, c));
        // The grid also has headers on this day; only the three added here have known customers,
        // salespeople and events, so the rest are dropped before comparing.
        obtidos.intersect({9001, 9002, 9003});
        EXPECT_EQ(obtidos, k.esperado) << k.nome;
    }
}

TEST_P(FiltroVendasTest, CriteriosDoProdutoNoLivro)
{
    // Book 000002 has a null STATCD and must drop out as soon as the promotion criterion is on.
    exec(QStringLiteral("insert into livros (nbook, publisher, statcd, title) values"
                        " ('000001', 'ED0001', 'P', 'A'), ('000002', 'ED0001', null, 'B'), ('000003', 'ED0002', 'P', 'C')"));
    struct Caso {
        QString editora;
        bool promocao;
        QStringList esperado;
    } const casos[] = {
        {QString(), false, {"000001", "000002", "000003"}},
        {QStringLiteral("ED0001"), false, {"000001", "000002"}},
        {QString(), true, {"000001", "000003"}},
        {QStringLiteral("ED0001"), true, {"000001"}},
    };
    for (const Caso& k : casos) {
        CriteriosVendas c;
        c.editora = k.editora;
        c.promocao = k.promocao;
        FiltroVendas f(T::VdProduto, c);
        nvx::db::Query q(&conn());
        QString sql = QStringLiteral("SELECT NBOOK FROM LIVROS LV");
        // With no product criterion the fragment is empty, and a WHERE with nothing after it would
        // not parse.
        if (!f.produto().vazio())
            sql += QStringLiteral(" WHERE ") + f.produto().sql;
        q.setSql(sql + QStringLiteral(" ORDER BY NBOOK"));
        f.produto().aplica(q);
        q.open();
        QStringList obtidos;
        for (q.first(); !q.eof(); q.next())
            obtidos << q.fieldByName(QStringLiteral("NBOOK")).asString();
        EXPECT_EQ(obtidos, k.esperado) << k.editora.toStdString() << k.promocao;
    }
}

// TEST_P bodies run only for the parameters instantiated here; the plain TEST below needs none.
NVX_INSTANTIATE_DB_TEST(FiltroVendasTest);

} // namespace

namespace {

using nvx::cash::RestricaoEvento;

// The code fills eight columns and a space follows: "EV12" gets four blanks of padding plus that
// space, while "12345678" gets the space alone. Text without a code in that place, shorter text
// and empty text must all read back as no restriction.
TEST(RestricaoEventoTest, RotuloDoEventoEOQueDeleSeLe)
{
    EXPECT_EQ(RestricaoEvento::rotulo(QStringLiteral("EV12"), QStringLiteral("BIENAL")),
              QStringLiteral("EV12     BIENAL"));
    struct Caso {
        const char* rotulo;
        const char* codigo;
    } const casos[] = {
        {"Critérios de Pesquisa", ""},
        {"Crit", ""},
        {"EV12     BIENAL", "EV12"},
        {"12345678 CONGRESSO", "12345678"},
        {"        sem código", ""},
        {"", ""},
    };
    for (const Caso& c : casos) {
        const RestricaoEvento r = RestricaoEvento::doRotulo(QString::fromUtf8(c.rotulo));
        EXPECT_EQ(r.codigo, QString::fromUtf8(c.codigo)) << c.rotulo;
        EXPECT_EQ(r.ativa(), r.codigo.size() > 0);
        // An active restriction keeps the whole label as its title, code included; an inactive one
        // keeps none of the text.
        EXPECT_EQ(r.titulo, r.ativa() ? QString::fromUtf8(c.rotulo) : QString());
    }
}

} // namespace
