#include "consignment/schools/gravacaolista.h"
#include "core/testing/sistematest.h"
#include "platform/db/connection.h"
#include "platform/db/dberror.h"
#include "orders/tests/postoteste.h"

#include <QDateTime>
#include <QSqlQuery>
#include <gtest/gtest.h>

namespace {

using nvx::consignment::CabecalhoLista;
using nvx::consignment::ItemLista;

class GravacaoListaTest : public nvx::testing::SistemaTest {
protected:
    void SetUp() override
    {
        SistemaTest::SetUp();
        exec(QStringLiteral("INSERT INTO CLIFORN (CODIGO, TIPO, NOME, TIPO_CLI) VALUES "
                            "('ES0001', 'C', 'COLEGIO BETA', 'I'), ('CL0001', 'C', 'JOAO', 'F')"));
        exec(QStringLiteral("INSERT INTO LIVROS (NBOOK, TITLE, SELLPR, MOEDA) VALUES ('L00001', 'A', 50, 'R'), "
                            "('L00002', 'B', 20, 'R'), ('L00003', 'C', 0, 'R'), ('L00004', 'D', 30.01, 'R')"));
    }

    static CabecalhoLista nova(const QString& escola = QStringLiteral("ES0001"))
    {
        CabecalhoLista c;
        c.cliforn = escola;
        c.serie = QStringLiteral("5 ANO");
        return c;
    }
    static ItemLista item(const char* nbook, int qtde, double prlista, double prunit, const char* st = "I")
    {
        ItemLista i;
        i.nbook = QString::fromLatin1(nbook);
        i.qtde = qtde;
        i.prlista = prlista;
        i.prunit = prunit;
        i.di = QStringLiteral("D");
        i.st = QString::fromLatin1(st);
        return i;
    }
    int grava(const CabecalhoLista& c, const QList<ItemLista>& itens = {})
    {
        return nvx::consignment::GravaLista(conn(), c, itens, QStringLiteral("ANA"), QStringLiteral("01"),
                                            QDate(2026, 3, 2));
    }
    // The stored items of a list as "NBOOK:QTDE:PRUNIT", by NREG.
    QStringList itensDe(int nped)
    {
        QStringList r;
        QSqlQuery& q = conn().select(QStringLiteral("select nbook, qtde, prunit from lista where nped = ? order by nreg"), {nped});
        while (q.next())
            r << QStringLiteral("%1:%2:%3").arg(q.value(0).toString()).arg(q.value(1).toInt()).arg(q.value(2).toDouble());
        q.finish();
        return r;
    }
    // The list as it would be read back for a change: the header read and its items loaded.
    CabecalhoLista lida(int nped)
    {
        CabecalhoLista c;
        c.nped = nped;
        QSqlQuery& q = conn().select(
            QStringLiteral("select cliforn, serie, obs, usuario, vlped, atualpr from ctrlista where nped = ?"), {nped});
        EXPECT_TRUE(q.next());
        c.cliforn = q.value(0).toString();
        c.serie = c.lidoSerie = q.value(1).toString();
        c.obs = c.lidoObs = q.value(2).toString();
        c.lidoUsuario = q.value(3).toString();
        c.total = c.lidoVlped = q.value(4).toDouble();
        c.atualpr = c.lidoAtualpr = q.value(5).toBool();
        q.finish();
        return c;
    }
    QList<ItemLista> carregados(int nped)
    {
        QList<ItemLista> r;
        QSqlQuery& q = conn().select(
            QStringLiteral("select nreg, nbook, qtde, prlista, prunit from lista where nped = ? order by nreg"), {nped});
        while (q.next()) {
            ItemLista i = item("", q.value(2).toInt(), q.value(3).toDouble(), q.value(4).toDouble(), "A");
            i.nped = nped;
            i.nreg = q.value(0).toLongLong();
            i.nbook = q.value(1).toString();
            r << i;
        }
        q.finish();
        return r;
    }
    // The database refuses the statement `evento` ("insert", "update") on LISTA
    // for the rows of list `nped` from the `apos`-th existing row on.
    void recusa(const char* evento, int nped, int apos)
    {
        const QString e = QString::fromLatin1(evento);
        const QString cond = QStringLiteral("new.nped = %1 and (select count(*) from lista where nped = %1) >= %2").arg(nped).arg(apos);
        if (isPostgres()) {
            exec(QStringLiteral("create or replace function recusa() returns trigger language plpgsql as $$ begin"
                                " if %1 then raise exception 'recusado'; end if; return new; end $$")
                     .arg(cond));
            exec(QStringLiteral("create trigger recusa before %1 on lista for each row execute function recusa()").arg(e));
        } else {
            exec(QStringLiteral("create trigger recusa before %1 on lista when %2 begin select raise(abort, 'recusado'); end")
                     .arg(e, cond));
        }
    }
};

// The first list is 1 and numbers are never reused after deletions; saving an existing
// list keeps its institution and creation date and rewrites the rest.
TEST_P(GravacaoListaTest, NumbersListsAndKeepsInstitutionAndCreationDate)
{
    EXPECT_EQ(grava(nova()), 1);
    EXPECT_EQ(grava(nova()), 2);
    EXPECT_EQ(grava(nova()), 3);
    nvx::consignment::ExcluiLista(conn(), 3);
    nvx::consignment::ExcluiLista(conn(), 2);
    EXPECT_EQ(grava(nova()), 4);

    exec(QStringLiteral("update ctrlista set dtped = ? where nped = 1"), {QDate(2025, 12, 1)});
    CabecalhoLista c = lida(1);
    c.cliforn = QStringLiteral("CL0001");
    c.serie = QStringLiteral("6 ANO");
    c.total = 12.5;
    EXPECT_EQ(nvx::consignment::GravaLista(conn(), c, {}, QStringLiteral("BIA"), QStringLiteral("02"), QDate(2026, 4, 1)), 1);
    EXPECT_EQ(scalar(QStringLiteral("select cliforn from ctrlista where nped = 1")).toString(), QStringLiteral("ES0001"));
    EXPECT_EQ(scalar(QStringLiteral("select dtped from ctrlista where nped = 1")).toDate(), QDate(2025, 12, 1));
    EXPECT_EQ(scalar(QStringLiteral("select serie from ctrlista where nped = 1")).toString(), QStringLiteral("6 ANO"));
    EXPECT_EQ(scalar(QStringLiteral("select usuario from ctrlista where nped = 1")).toString(), QStringLiteral("BIA"));
    EXPECT_DOUBLE_EQ(scalar(QStringLiteral("select vlped from ctrlista where nped = 1")).toDouble(), 12.5);
}

// A new list needs a registered institution: an empty, short, unregistered or
// non-institution code is refused and nothing is stored.
TEST_P(GravacaoListaTest, NewListWithoutRegisteredInstitutionIsRefused)
{
    for (const char* codigo : {"", "ES00", "ES9999", "CL0001"}) {
        EXPECT_EQ(erroDe([&] { grava(nova(QString::fromLatin1(codigo)), {item("L00001", 1, 50, 50)}); }),
                  QStringLiteral("Selecione a escola/instituição da lista"))
            << codigo;
    }
    EXPECT_EQ(conta(QStringLiteral("select count(*) from ctrlista")), 0);
    EXPECT_EQ(conta(QStringLiteral("select count(*) from lista")), 0);
}

// Added items are inserted, loaded ones updated by NREG, a loaded item deleted is
// deleted and one added and deleted before the save never reaches LISTA; every
// product kept is marked CADLOCAL "S".
TEST_P(GravacaoListaTest, ItemsInsertedUpdatedDeletedAndProductsMarked)
{
    const int n = grava(nova(), {item("L00001", 2, 50, 45), item("L00002", 1, 20, 20)});
    EXPECT_EQ(itensDe(n), (QStringList{QStringLiteral("L00001:2:45"), QStringLiteral("L00002:1:20")}));
    QList<ItemLista> itens = carregados(n);
    itens[0].qtde = -3;
    itens[1].st = QStringLiteral("E");
    itens << item("L00004", 1, 30, 30, "E") << item("L00003", 4, 10, 9);
    grava(lida(n), itens);
    EXPECT_EQ(itensDe(n), (QStringList{QStringLiteral("L00001:-3:45"), QStringLiteral("L00003:4:9")}));
    EXPECT_EQ(conta(QStringLiteral("select count(*) from livros where cadlocal = 'S'")), 3);
    EXPECT_EQ(conta(QStringLiteral("select count(*) from livros where cadlocal = 'S' and nbook = 'L00004'")), 0);
}

// A failure at the third item keeps nothing: the header and the items stay as they were.
TEST_P(GravacaoListaTest, FailureAtTheThirdItemKeepsNothing)
{
    const int n = grava(nova(), {item("L00001", 1, 50, 50)});
    recusa("insert", n, 2);
    CabecalhoLista c = lida(n);
    c.serie = QStringLiteral("MUDOU");
    QList<ItemLista> itens = carregados(n);
    itens[0].qtde = 7;
    itens << item("L00002", 1, 20, 20) << item("L00003", 1, 10, 10);
    EXPECT_FALSE(erroDe([&] { grava(c, itens); }).isEmpty());
    EXPECT_EQ(itensDe(n), QStringList{QStringLiteral("L00001:1:50")});
    EXPECT_EQ(scalar(QStringLiteral("select serie from ctrlista where nped = ?"), {n}).toString(), QStringLiteral("5 ANO"));

}

// A header changed by another workstation since it was read, or an item of it gone,
// fails the save with the layer's message and nothing written.
TEST_P(GravacaoListaTest, ChangedElsewhereIsRefused)
{
    const int n = grava(nova(), {item("L00001", 1, 50, 50), item("L00002", 1, 20, 20)});
    const CabecalhoLista lidaAntes = lida(n);
    const QList<ItemLista> itensAntes = carregados(n);

    CabecalhoLista outra = lidaAntes;
    outra.obs = QStringLiteral("ENTREGA EM MARCO");
    grava(outra, itensAntes);

    CabecalhoLista minha = lidaAntes;
    minha.serie = QStringLiteral("6 ANO");
    QList<ItemLista> meus = itensAntes;
    meus << item("L00003", 1, 10, 10);
    const QString conflito = nvx::db::DbError::messageOf(nvx::db::DbError::Kind::Conflict);
    EXPECT_EQ(erroDe([&] { grava(minha, meus); }), conflito);
    EXPECT_EQ(itensDe(n).size(), 2);
    EXPECT_EQ(scalar(QStringLiteral("select serie from ctrlista where nped = ?"), {n}).toString(), QStringLiteral("5 ANO"));

    // An item deleted elsewhere: the update by NREG finds nothing.
    exec(QStringLiteral("delete from lista where nreg = ?"), {itensAntes[1].nreg});
    QList<ItemLista> gone = carregados(n);
    gone << itensAntes[1];
    gone.last().qtde = 5;
    EXPECT_EQ(erroDe([&] { grava(lida(n), gone); }), conflito);
    EXPECT_EQ(itensDe(n), QStringList{QStringLiteral("L00001:1:50")});
}

// The price update: lists with manual prices, items whose stored or current price is
// 0 and differences of 0.01 or less are skipped; a list with nothing changed keeps its
// stored value; a changed item keeps its discount ratio and the value is the new sum.
TEST_P(GravacaoListaTest, PriceUpdateSkipsAndReprices)
{
    struct Caso {
        const char* nbook;
        double prlista, prunit;
        bool manual;
        double prlistaDepois, prunitDepois, vlpedDepois;
    };
    const Caso casos[] = {
        {"L00001", 40, 36, false, 50, 45, 90},    // re-priced: 10% off the new price, 2 copies
        {"L00001", 40, 36, true, 40, 36, 999},    // manual prices
        {"L00003", 40, 36, false, 40, 36, 999},   // current price 0
        {"L00002", 0, 36, false, 0, 36, 999},     // stored list price 0
        {"L00004", 30, 30, false, 30, 30, 999},   // differs by 0.01
    };
    int n = 0;
    for (const Caso& c : casos) {
        ++n;
        exec(QStringLiteral("insert into ctrlista (nped, cliforn, serie, vlped, atualpr) values (?, 'ES0001', 'X', 999, ?)"),
             {n, c.manual});
        exec(QStringLiteral("insert into lista (nreg, nped, nbook, qtde, prlista, prunit) values (?, ?, ?, -2, ?, ?)"),
             {n, n, QString::fromLatin1(c.nbook), c.prlista, c.prunit});
    }
    EXPECT_EQ(nvx::consignment::AtualizaPrecosListas(conn()), 1);
    n = 0;
    for (const Caso& c : casos) {
        ++n;
        EXPECT_NEAR(scalar(QStringLiteral("select prlista from lista where nped = ?"), {n}).toDouble(), c.prlistaDepois, 1e-6) << n;
        EXPECT_NEAR(scalar(QStringLiteral("select prunit from lista where nped = ?"), {n}).toDouble(), c.prunitDepois, 1e-6) << n;
        EXPECT_NEAR(scalar(QStringLiteral("select vlped from ctrlista where nped = ?"), {n}).toDouble(), c.vlpedDepois, 1e-6) << n;
    }
}

// The update failing in the second list leaves the first re-priced and the second
// untouched (rows and value).
TEST_P(GravacaoListaTest, PriceUpdateFailingInTheSecondListKeepsTheFirst)
{
    for (int n : {1, 2}) {
        exec(QStringLiteral("insert into ctrlista (nped, cliforn, serie, vlped, atualpr) values (?, 'ES0001', 'X', 80, ?)"),
             {n, false});
        exec(QStringLiteral("insert into lista (nreg, nped, nbook, qtde, prlista, prunit) values (?, ?, 'L00001', 2, 40, 40), "
                            "(?, ?, 'L00002', 1, 10, 10)"),
             {2 * n, n, 2 * n + 1, n});
    }
    recusa("update", 2, 0);
    EXPECT_FALSE(erroDe([&] { nvx::consignment::AtualizaPrecosListas(conn()); }).isEmpty());
    EXPECT_NEAR(scalar(QStringLiteral("select vlped from ctrlista where nped = 1")).toDouble(), 120, 1e-6);
    EXPECT_EQ(itensDe(1), (QStringList{QStringLiteral("L00001:2:50"), QStringLiteral("L00002:1:20")}));
    EXPECT_NEAR(scalar(QStringLiteral("select vlped from ctrlista where nped = 2")).toDouble(), 80, 1e-6);
    EXPECT_EQ(itensDe(2), (QStringList{QStringLiteral("L00001:2:40"), QStringLiteral("L00002:1:10")}));
}

// Two workstations saving 50 new lists each get 100 distinct numbers, each header
// with its own item.
TEST_P(GravacaoListaTest, TwoWorkstationsSavingNewListsGetDistinctNumbers)
{
    const auto erros = aoMesmoTempo(2, [](nvx::db::Connection& c, int posto) {
        for (int i = 0; i < 50; ++i) {
            CabecalhoLista cab;
            cab.cliforn = QStringLiteral("ES0001");
            cab.serie = QStringLiteral("P%1").arg(posto);
            ItemLista it;
            it.nbook = QStringLiteral("L00001");
            it.qtde = 1;
            it.prlista = it.prunit = 50;
            it.st = QStringLiteral("I");
            nvx::consignment::GravaLista(c, cab, {it}, QStringLiteral("ANA"), QStringLiteral("01"), QDate(2026, 3, 2));
        }
    });
    for (const std::string& e : erros)
        EXPECT_EQ(e, std::string());
    EXPECT_EQ(conta(QStringLiteral("select count(distinct nped) from ctrlista")), 100);
    EXPECT_EQ(conta(QStringLiteral("select count(*) from lista")), 100);
    EXPECT_EQ(conta(QStringLiteral("select count(distinct nreg) from lista")), 100);
}

#ifdef NVX_POSTO_LISTAS
// The moment, 3 s from now, at which the two workstations of a test start together.
QString daquiATresSegundos()
{
    return QString::number(QDateTime::currentMSecsSinceEpoch() + 3000);
}

// Two workstations, each a process of its own on the list screen, entering and saving
// 50 new lists at once: 100 numbers, every list whole with its grade, its two items
// and its value.
TEST_P(GravacaoListaTest, TwoWorkstationProcessesSavingNewListsNumberThemApart)
{
    if (!isPostgres())
        GTEST_SKIP() << "several workstations share the server engine only";
    const QString instante = daquiATresSegundos();
    const QStringList saidas = nvx::testing::RodaDuasEstacoes(
        QStringLiteral(NVX_POSTO_LISTAS),
        {QStringList{QStringLiteral("novas"), tempDb().databaseName(), instante, QStringLiteral("1"), QStringLiteral("50")},
         QStringList{QStringLiteral("novas"), tempDb().databaseName(), instante, QStringLiteral("2"), QStringLiteral("50")}});
    for (const QString& s : saidas)
        EXPECT_EQ(s.trimmed().toStdString(), "gravadas 50");
    EXPECT_EQ(conta(QStringLiteral("select count(*) from ctrlista")), 100);
    EXPECT_EQ(conta(QStringLiteral("select count(distinct nped) from ctrlista")), 100);
    EXPECT_EQ(conta(QStringLiteral("select count(distinct serie) from ctrlista")), 100);
    EXPECT_EQ(conta(QStringLiteral("select count(*) from ctrlista c where abs(c.vlped - 90) < 0.005 and "
                                   "(select count(*) from lista l where l.nped = c.nped) = 2 and "
                                   "(select sum(l.prunit * l.qtde) from lista l where l.nped = c.nped) = 90")),
              100);
    EXPECT_EQ(conta(QStringLiteral("select count(distinct nreg) from lista")), 200);
}

// Two workstations, each a process of its own, that opened the same list change and
// save it at once: one saves; the other is told with the layer's message, keeps the
// list on its record page to save again, and wrote nothing over the first.
TEST_P(GravacaoListaTest, TwoWorkstationProcessesSavingOneListOneWinsTheOtherIsTold)
{
    if (!isPostgres())
        GTEST_SKIP() << "several workstations share the server engine only";
    const int n = grava(nova(), {item("L00001", 1, 50, 50)});
    const QString instante = daquiATresSegundos();
    const QStringList saidas = nvx::testing::RodaDuasEstacoes(
        QStringLiteral(NVX_POSTO_LISTAS),
        {QStringList{QStringLiteral("altera"), tempDb().databaseName(), instante, QStringLiteral("1"), QString::number(n)},
         QStringList{QStringLiteral("altera"), tempDb().databaseName(), instante, QStringLiteral("2"), QString::number(n)}});
    const QStringList gravadas = saidas.filter(QStringLiteral("gravada "));
    ASSERT_EQ(gravadas.size(), 1) << saidas.join('|').toStdString();
    const QString recusa = QStringLiteral("recusada ") + nvx::db::DbError::messageOf(nvx::db::DbError::Kind::Conflict)
                           + QStringLiteral(" gravar");
    EXPECT_EQ(saidas.filter(recusa).size(), 1) << saidas.join('|').toStdString();
    const bool primeiro = gravadas[0].trimmed() == QLatin1String("gravada 1");
    EXPECT_EQ(scalar(QStringLiteral("select serie from ctrlista where nped = ?"), {n}).toString(),
              primeiro ? QStringLiteral("POSTO 1") : QStringLiteral("POSTO 2"));
    EXPECT_EQ(itensDe(n), (QStringList{QStringLiteral("L00001:1:50"),
                                       primeiro ? QStringLiteral("L00002:1:20") : QStringLiteral("L00004:1:30.01")}));
    EXPECT_NEAR(scalar(QStringLiteral("select vlped from ctrlista where nped = ?"), {n}).toDouble(),
                primeiro ? 70 : 80.01, 1e-6);
}
#endif

NVX_INSTANTIATE_DB_TEST(GravacaoListaTest);

} // namespace
