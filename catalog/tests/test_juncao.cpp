// The product merge on both engines: rows of every table moved, stock and counts
// summed per branch, marketplace and used-book rows moved or dropped, the two product
// rows settled; whole or nothing when a table fails, and equal codes refused.
#include "catalog/juncaoprodutos.h"
#include "core/forms/tfrmstatus.h"
#include "core/sistema/tdm.h"
#include "core/testing/sistematest.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "platform/testing/printto.h"
#include "platform/testing/screendriver.h"
#include <QProgressBar>
#include <gtest/gtest.h>
#include <stdexcept>

using namespace nvx;

namespace {

const QStringList kTabelasDeMovimento{
    QStringLiteral("MOVCLI"),     QStringLiteral("MOVFOR"),    QStringLiteral("MOVFIL"),        QStringLiteral("RESERVA"),
    QStringLiteral("ORC"),        QStringLiteral("PEDFOR"),    QStringLiteral("PEDFIL"),        QStringLiteral("INVOICE"),
    QStringLiteral("LISTA"),      QStringLiteral("MOVEST"),    QStringLiteral("MOVEST_CSG"),    QStringLiteral("EST_CORTE"),
    QStringLiteral("EST_CORTE_CSG"), QStringLiteral("EST_ANUAL"), QStringLiteral("AXRECLV"),    QStringLiteral("AXATPED"),
    QStringLiteral("DIFPED")};

class JuncaoTest : public nvx::testing::SistemaTest {
protected:
    void SetUp() override
    {
        SistemaTest::SetUp();
        for (const char* nb : {"000001", "000002"})
            exec(QStringLiteral("insert into livros (nbook, title, list, sellpr, cadlocal, flagdados, flagpr)"
                                " values (?,?,?,?,'N',%1,%1)")
                     .arg(conn().dialect().vFalse()),
                 {QString::fromLatin1(nb), QString(QStringLiteral("TITULO ") + QString::fromLatin1(nb)), 10.0, 9.0});
        // One row of the excluded code in every movement table (branch 001 where keyed).
        for (const QString& t : kTabelasDeMovimento) {
            const QStringList colunas = conn().columnNames(t);
            if (colunas.contains(QStringLiteral("OP")) && colunas.contains(QStringLiteral("CLIFORN")))
                exec(QStringLiteral("insert into %1 (nbook, filial, op, cliforn) values ('000001','001','C','300001')").arg(t));
            else if (colunas.contains(QStringLiteral("FILIAL")))
                exec(QStringLiteral("insert into %1 (nbook, filial) values ('000001','001')").arg(t));
            else
                exec(QStringLiteral("insert into %1 (nbook) values ('000001')").arg(t));
        }
        const auto estoque = [&](const char* nb, const char* filial, const char* di, int disp, int reserva) {
            exec(QStringLiteral("insert into estoque (nbook, filial, di, disp, reserva, qtped, exame, consig, dp, ev, qtsep,"
                                " locest) values (?,?,?,?,?,1,1,1,1,1,1,'A1')"),
                 {QString::fromLatin1(nb), QString::fromLatin1(filial), QString::fromLatin1(di), disp, reserva});
        };
        estoque("000001", "001", "N", 5, 2);
        estoque("000002", "001", "N", 3, 0);
        estoque("000001", "002", "", 7, 0);
        const auto ctg = [&](const char* nb, const char* filial, int lj) {
            exec(QStringLiteral("insert into ctg (nbook, filial, lj, dep, lj2, dep2) values (?,?,?,1,1,1)"),
                 {QString::fromLatin1(nb), QString::fromLatin1(filial), lj});
        };
        ctg("000001", "001", 4);
        ctg("000001", "002", 2);
        ctg("000002", "002", 3);
        ctg("000001", "003", 9);
        exec(QStringLiteral("insert into lv_mp (nbook, publisher) values ('000001','ED1'), ('000002','ED2')"));
        exec(QStringLiteral("insert into st_mp (nbook, filial) values ('000001','001'), ('000001','002'), ('000002','002')"));
        exec(QStringLiteral("insert into cad_ev (cod_ev, nbook) values (1, '000001')"));
    }

    int linhas(const QString& tabela, const QString& nbook)
    {
        return conta(QStringLiteral("select count(*) from %1 where nbook=?").arg(tabela), {nbook});
    }
    // Every row of the tables a merge touches, as text, for comparing before and after.
    QStringList retrato()
    {
        QStringList tudo;
        for (const QString& t : kTabelasDeMovimento + QStringList{QStringLiteral("ESTOQUE"), QStringLiteral("CTG"),
                                                                  QStringLiteral("LV_MP"), QStringLiteral("ST_MP"),
                                                                  QStringLiteral("CAD_EV"), QStringLiteral("LIVROS")}) {
            db::Query q(&conn());
            q.setSql(QStringLiteral("select * from %1").arg(t));
            q.open();
            for (q.first(); !q.eof(); q.next()) {
                QStringList valores{t};
                for (int i = 0; i < q.fieldCount(); ++i)
                    valores << q.field(i).asString();
                tudo << valores.join(QLatin1Char('|'));
            }
        }
        tudo.sort();
        return tudo;
    }
};

TEST_P(JuncaoTest, JuncaoCompletaMoveSomaEExcluiOProdutoRepetido)
{
    nvx::testing::ensureApplication();
    core::JanelaStatus janela;
    catalog::JuntarEExcluir(QStringLiteral("000001"), QStringLiteral("000002"), &*janela);

    for (const QString& t : kTabelasDeMovimento) {
        SCOPED_TRACE(t.toStdString());
        EXPECT_EQ(linhas(t, QStringLiteral("000001")), 0);
        EXPECT_EQ(linhas(t, QStringLiteral("000002")), 1);
    }
    EXPECT_EQ(janela->Barra1->maximum(), 20);
    EXPECT_EQ(janela->Barra1->value(), 20);

    // Stock: summed where the kept code has a row, moved with "D" for an empty origin.
    db::Query e(&conn());
    e.setSql(QStringLiteral("select * from estoque order by nbook, filial"));
    e.open();
    ASSERT_EQ(e.recordCount(), 2);
    EXPECT_EQ(e["NBOOK"].asString(), QStringLiteral("000002"));
    EXPECT_EQ(e["DISP"].asInteger(), 8);
    EXPECT_EQ(e["RESERVA"].asInteger(), 2);
    EXPECT_EQ(e["QTSEP"].asInteger(), 2);
    EXPECT_EQ(e["ATUALIZAR"].asString(), QStringLiteral("S"));
    EXPECT_TRUE(e["DTATU"].asDateTime().isValid());
    e.next();
    EXPECT_EQ(e["FILIAL"].asString(), QStringLiteral("002"));
    EXPECT_EQ(e["DISP"].asInteger(), 7);
    EXPECT_EQ(e["DI"].asString(), QStringLiteral("D"));
    EXPECT_EQ(e["ATUALIZAR"].asString(), QStringLiteral("S"));

    // Counts: each branch's count of the excluded code moves to the kept one, added
    // to its count where it has one (one count row per product and branch).
    EXPECT_EQ(conta(QStringLiteral("select count(*) from ctg where nbook='000001'")), 0);
    EXPECT_EQ(conta(QStringLiteral("select lj from ctg where nbook='000002' and filial='001'")), 4);
    EXPECT_EQ(conta(QStringLiteral("select lj from ctg where nbook='000002' and filial='002'")), 5);
    EXPECT_EQ(conta(QStringLiteral("select count(*) from ctg where nbook='000002' and filial='002'")), 1);
    EXPECT_EQ(conta(QStringLiteral("select lj from ctg where nbook='000002' and filial='003'")), 9);

    // Marketplace: the kept code had its row, the excluded one's is gone; statuses moved.
    EXPECT_EQ(linhas(QStringLiteral("LV_MP"), QStringLiteral("000001")), 0);
    EXPECT_EQ(linhas(QStringLiteral("LV_MP"), QStringLiteral("000002")), 1);
    EXPECT_EQ(linhas(QStringLiteral("ST_MP"), QStringLiteral("000002")), 2);
    EXPECT_EQ(linhas(QStringLiteral("ST_MP"), QStringLiteral("000001")), 0);
    EXPECT_EQ(linhas(QStringLiteral("CAD_EV"), QStringLiteral("000002")), 1);

    EXPECT_EQ(linhas(QStringLiteral("LIVROS"), QStringLiteral("000001")), 0);
    EXPECT_EQ(scalar(QStringLiteral("select cadlocal from livros where nbook='000002'")).toString(), QStringLiteral("S"));
    EXPECT_EQ(scalar(QStringLiteral("select title from livros where nbook='000002'")).toString(), QStringLiteral("TITULO 000002"));
    db::Query log(&conn());
    log.setSql(QStringLiteral("select * from logus"));
    log.open();
    ASSERT_EQ(log.recordCount(), 1);
    EXPECT_EQ(log["OP"].asString(), QStringLiteral("JuntarLv"));
    EXPECT_EQ(log["NBOOK"].asString(), QStringLiteral("000002"));
    EXPECT_EQ(log["CLIFORN"].asString(), QStringLiteral("000001"));
}

TEST_P(JuncaoTest, CodigosIguaisSaoRecusadosSemEscreverNada)
{
    const QStringList antes = retrato();
    EXPECT_EQ(erroDe([] { catalog::JuntarLv(QStringLiteral("000001"), QStringLiteral(" 000001")); }),
              QStringLiteral("Os produtos selecionados possuem o mesmo código"));
    EXPECT_EQ(retrato(), antes);
}

TEST_P(JuncaoTest, FalhaNaNonaTabelaDesfazTudo)
{
    if (isPostgres()) {
        exec(QStringLiteral("create function falha_lista() returns trigger as $$ begin raise exception 'falha'; end $$"
                            " language plpgsql"));
        exec(QStringLiteral("create trigger falha before update on lista for each row execute function falha_lista()"));
    } else {
        exec(QStringLiteral("create trigger falha before update on lista begin select raise(abort, 'falha'); end"));
    }
    const QStringList antes = retrato();
    EXPECT_EQ(erroDe([] { catalog::JuntarEExcluir(QStringLiteral("000001"), QStringLiteral("000002")); }),
              QStringLiteral("Erro ao juntar os produtos (tabela LISTA)."));
    EXPECT_EQ(retrato(), antes);
    EXPECT_EQ(conta(QStringLiteral("select count(*) from logus")), 0);
    EXPECT_FALSE(conn().inTransaction());
}

TEST_P(JuncaoTest, SemTabelasOpcionaisNemMercadosAJuncaoSegue)
{
    for (const char* t : {"MOVEST_CSG", "EST_CORTE", "EST_CORTE_CSG", "EST_ANUAL", "LV_MP", "CAD_EV"})
        exec(QStringLiteral("drop table %1").arg(QString::fromLatin1(t)));
    nvx::testing::ensureApplication();
    core::JanelaStatus janela;
    catalog::JuntarLv(QStringLiteral("000001"), QStringLiteral("000002"), &*janela);
    EXPECT_EQ(janela->Barra1->value(), 16);
    EXPECT_EQ(linhas(QStringLiteral("MOVCLI"), QStringLiteral("000002")), 1);
    EXPECT_EQ(linhas(QStringLiteral("ESTOQUE"), QStringLiteral("000001")), 0);
    // JuntarLv alone leaves both product rows.
    EXPECT_EQ(linhas(QStringLiteral("LIVROS"), QStringLiteral("000001")), 1);
}

TEST_P(JuncaoTest, ExcluirProdDuplSegueAsMarcasDoExcluido)
{
    struct Caso {
        bool dados, precos;
        const char* titulo;
        double lista, venda;
    } casos[] = {{false, false, "TITULO 000002", 10, 9},
                 {true, false, "TITULO 000001", 10, 9},
                 {false, true, "TITULO 000002", 49.9, 44.91}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.titulo);
        exec(QStringLiteral("delete from livros"));
        for (const char* nb : {"000001", "000002"})
            exec(QStringLiteral("insert into livros (nbook, title, list, sellpr) values (?,?,10,9)"),
                 {QString::fromLatin1(nb), QString(QStringLiteral("TITULO ") + QString::fromLatin1(nb))});
        catalog::ExcluirProdDupl(QStringLiteral("000001"), QStringLiteral("000002"), c.dados, c.precos, 49.9, 44.91);
        EXPECT_EQ(conta(QStringLiteral("select count(*) from livros")), 1);
        db::Query q(&conn());
        q.setSql(QStringLiteral("select * from livros where nbook='000002'"));
        q.open();
        ASSERT_FALSE(q.eof());
        EXPECT_EQ(q["TITLE"].asString(), QString::fromLatin1(c.titulo));
        EXPECT_DOUBLE_EQ(q["LIST"].asFloat(), c.lista);
        EXPECT_DOUBLE_EQ(q["SELLPR"].asFloat(), c.venda);
    }
}

NVX_INSTANTIATE_DB_TEST(JuncaoTest);

} // namespace
