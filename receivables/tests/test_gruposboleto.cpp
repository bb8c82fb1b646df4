// Grouping boleto instalments and taking a group apart, on both engines: the group
// number from the shared counter (2 first), the copies in AGRFIN, the group boleto,
// a row changed elsewhere failing the whole group at any instalment, ungrouping with
// an instalment deleted meanwhile, and two workstations grouping the same rows.
#include "core/sistema/tdm.h"
#include "core/testing/sistematest.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "receivables/gruposboleto.h"

#include <gtest/gtest.h>

using nvx::Currency;
using namespace nvx::receivables;

namespace {

// The helpers keep two views of an instalment apart: the row really stored in MOVFIN, written by
// parcela, and the row as a workstation listed it, built by listada. SalvaGrupo compares the two,
// so a test provokes a refusal by making them disagree.
class GruposBoletoTest : public nvx::testing::SistemaTest {
protected:
    // Inserts an open instalment and returns its row number. An nf of 0 stores NULL in NF, SERIE
    // and TPNF together. NDOCTO is the order padded to eight digits plus the instalment, so order
    // 501 with "02" gives 0000050102. REM and RET start at 3 and 1, so that a later zero proves
    // they were reset.
    qint64 parcela(int nped, int nf, const char* compl_, double valor, const char* extra = "")
    {
        exec(QStringLiteral("INSERT INTO MOVFIN (TIPO, CLIFORN, FILIAL, NPED, NF, SERIE, TPNF, COMPL, FPG, BAIXA, DC, "
                            "VLVENCTO, VLPGTO, DTVENCTO, DTPGTO, DTLCTO, VENDEDOR, COMISSAO, DESCRICAO, NDOCTO, REM, RET, "
                            "CCUSTO) VALUES ('C', '100001', '001', ?, ?, ?, ?, ?, 'BR', 'N', 'C', ?, ?, '2024-05-10', "
                            "'2024-05-10', '2024-04-10', 'ANA', 2.5, 'PARCELA', ?, 3, 1, '00.01')"),
             {nped, nf > 0 ? QVariant(nf) : QVariant(), nf > 0 ? QVariant(QStringLiteral("1")) : QVariant(),
              nf > 0 ? QVariant(QStringLiteral("NE")) : QVariant(), QString::fromLatin1(compl_), valor, valor,
              QStringLiteral("%1%2").arg(nped, 8, 10, QLatin1Char('0')).arg(QString::fromLatin1(compl_))});
        // Finds the new row by the highest number, which holds because nothing else inserts
        // between the two statements.
        const qint64 nreg = scalar(QStringLiteral("SELECT MAX(NREG) FROM MOVFIN")).toLongLong();
        // The text in extra is pasted as the SET clause after the insert, so it can override a
        // column the INSERT fixed. Empty text must skip the statement, as a SET without columns is
        // not valid SQL.
        if (*extra)
            exec(QStringLiteral("UPDATE MOVFIN SET %1 WHERE NREG=?").arg(QString::fromLatin1(extra)), {nreg});
        return nreg;
    }
    // Builds the listed view without touching the database. The initializer takes the invoice
    // before the order, the reverse of the parameters here, so a swap would compile unnoticed.
    static ParcelaBoleto listada(qint64 nreg, int nped, int nf, const char* compl_, double valor)
    {
        return {nreg, nf, nped, QString::fromLatin1(compl_), Currency::fromDouble(valor)};
    }
    // The three dates differ from each other and from the instalments' 10 May, so a test can tell
    // which one reached which column.
    NovoGrupo grupo(std::vector<ParcelaBoleto> p)
    {
        NovoGrupo g;
        g.parcelas = std::move(p);
        g.cliforn = QStringLiteral("100001");
        g.filial = QStringLiteral("001");
        g.caixa = QStringLiteral("03");
        // Must read g.parcelas, since p has already been moved from.
        g.descricao = DescricaoGrupo(ResumeGrupo(g.parcelas), QStringLiteral("MARIA DA SILVA"));
        g.dtLcto = QDate(2024, 4, 10);
        g.vencimento = QDate(2024, 6, 15);
        g.dtDocto = QDate(2024, 5, 2);
        return g;
    }
    // Everything of the two tables, for comparing before and after a failure.
    QString estado()
    {
        // Rows are read in NREG order so that equal contents give equal text. Just the columns
        // named in the two queries take part in the comparison.
        QString s;
        for (const char* sql : {"SELECT NREG, BAIXA, REM, RET, GRUPO, VLPGTO FROM MOVFIN ORDER BY NREG",
                                "SELECT NREG, GRUPO FROM AGRFIN ORDER BY NREG"}) {
            nvx::db::Query q(&conn());
            q.setSql(QString::fromLatin1(sql));
            q.open();
            for (q.first(); !q.eof(); q.next()) {
                for (int i = 0; i < q.fieldCount(); ++i)
                    s += q.field(i).asString() + QLatin1Char('|');
                s += QLatin1Char('\n');
            }
        }
        return s;
    }
};

TEST_P(GruposBoletoTest, PrimeiroGrupoE2ComCopiasEOBoletoDoGrupo)
{
    const qint64 a = parcela(0, 0, "01", 100.10);    // an order without invoice number
    const qint64 b = parcela(501, 1234, "02", 200.25); // the first with an order number
    const qint64 c = parcela(502, 0, "", 50);
    const NovoGrupo g = grupo({listada(a, 0, 0, "01", 100.10), listada(b, 501, 1234, "02", 200.25),
                               listada(c, 502, 0, "", 50)});
    // The orders are left out of the description once the group holds an invoice: 502 does not
    // appear.
    EXPECT_EQ(g.descricao, QStringLiteral("NF 1234   MARIA DA SILVA"));
    const qint64 n = SalvaGrupo(conn(), g);
    EXPECT_EQ(n, 2);
    // Grouping does not delete the instalments. It withdraws them with BAIXA='E' and resets REM
    // and RET from 3 and 1.
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM MOVFIN WHERE NREG IN (?,?,?) AND BAIXA='E' AND REM=0 AND RET=0"),
                    {a, b, c}),
              3);
    // Each copy is the open instalment as it was, under the group.
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM AGRFIN WHERE GRUPO=2 AND BAIXA='N' AND REM=0 AND RET=0 AND "
                                   "CLIFORN='100001' AND VENDEDOR='ANA' AND DESCRICAO='PARCELA' AND CCUSTO='00.01'")),
              3);
    // The copy keeps the row number of the original, which ties it to its instalment when the
    // group is taken apart.
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM AGRFIN WHERE NREG=? AND NPED=501 AND NF=1234 AND COMPL='02' "
                                   "AND VLPGTO=200.25 AND NDOCTO='0000050102'"),
                    {b}),
              1);
    nvx::db::Query q(&conn());
    q.setSql(QStringLiteral("SELECT * FROM MOVFIN WHERE GRUPO=2"));
    q.open();
    ASSERT_EQ(q.recordCount(), 1);
    // Order and invoice come from the second instalment, because the first has order 0. Taking the
    // first row blindly would give 0 here.
    EXPECT_EQ(q[QStringLiteral("NPED")].asInteger(), 501);
    EXPECT_EQ(q[QStringLiteral("NF")].asInteger(), 1234);
    EXPECT_EQ(q[QStringLiteral("SERIE")].asString(), QStringLiteral("1"));
    EXPECT_EQ(q[QStringLiteral("TPNF")].asString(), QStringLiteral("NE"));
    // 100.10 + 200.25 + 50 = 350.35, compared as Currency so that no floating point rounding
    // enters.
    EXPECT_EQ(q[QStringLiteral("VLPGTO")].asCurrency(), Currency::fromDouble(350.35));
    EXPECT_EQ(q[QStringLiteral("VLVENCTO")].asCurrency(), Currency::fromDouble(350.35));
    EXPECT_EQ(q[QStringLiteral("DTPGTO")].asDate(), QDate(2024, 6, 15));
    EXPECT_EQ(q[QStringLiteral("DTVENCTO")].asDate(), QDate(2024, 6, 15));
    EXPECT_EQ(q[QStringLiteral("DTLCTO")].asDate(), QDate(2024, 4, 10));
    EXPECT_EQ(q[QStringLiteral("DT_DOCTO")].asDateTime().date(), QDate(2024, 5, 2));
    EXPECT_EQ(q[QStringLiteral("BAIXA")].asString(), QStringLiteral("N"));
    EXPECT_EQ(q[QStringLiteral("FPG")].asString(), QStringLiteral("BR"));
    EXPECT_EQ(q[QStringLiteral("CAIXA")].asString(), QStringLiteral("03"));
    EXPECT_EQ(q[QStringLiteral("CCUSTO")].asString(), QStringLiteral("00.01"));
    EXPECT_EQ(q[QStringLiteral("DC")].asString(), QStringLiteral("C"));
    EXPECT_EQ(q[QStringLiteral("VENDEDOR")].asString(), QStringLiteral("ANA"));
    EXPECT_DOUBLE_EQ(q[QStringLiteral("COMISSAO")].asFloat(), 2.5);
    EXPECT_FALSE(q[QStringLiteral("REM_BANCO")].asBoolean());
    EXPECT_EQ(q[QStringLiteral("DESCRICAO")].asString(), g.descricao);

    // The counter stays above groups written elsewhere too.
    exec(QStringLiteral("UPDATE MOVFIN SET GRUPO=7 WHERE NREG=?"), {c});
    // With a row carrying 7, the next number is 8 although the counter had given out just 2. The
    // second call gives 9 while no row carries 8, so the counter itself was moved up.
    EXPECT_EQ(ProximoGrupoBoleto(conn()), 8);
    EXPECT_EQ(ProximoGrupoBoleto(conn()), 9);
}

// Needs no stored rows: the summary is computed from the listed instalments alone. An instalment
// with an invoice is counted under the invoice, the others under their order, and the "/01" part
// is dropped when COMPL is empty. Lines end in a carriage return.
TEST_P(GruposBoletoTest, ResumoListaNotasEPedidos)
{
    const ResumoGrupo r = ResumeGrupo({listada(1, 0, 77, "01", 1234.5), listada(2, 88, 0, "", 10),
                                       listada(3, 89, 0, "03", 0.5)});
    EXPECT_EQ(r.nfs, QStringLiteral("77  "));
    EXPECT_EQ(r.peds, QStringLiteral("88 89 "));
    EXPECT_EQ(r.linhas, QStringLiteral("NF 77/01 R$1.234,50\rPED 88 R$10,00\rPED 89/03 R$0,50\r"));
    EXPECT_EQ(r.total, Currency::fromDouble(1245));
    // "Ped 88  " takes 8 characters, so with a name of 70 the text would reach 78; it is cut to
    // 70.
    EXPECT_EQ(DescricaoGrupo(ResumeGrupo({listada(2, 88, 0, "", 10)}), QString(70, QLatin1Char('X'))).size(), 70);
    EXPECT_EQ(DescricaoGrupo(ResumeGrupo({listada(2, 88, 0, "", 10)}), QStringLiteral("JOSE")), QStringLiteral("Ped 88  JOSE"));
}

// A row that is no longer as listed, second in the list, fails the whole group:
// the first instalment's withdrawal and copy are undone, and no group is taken.
TEST_P(GruposBoletoTest, LinhaAlteradaNaSegundaParcelaNaoGravaNada)
{
    // Each case spoils one side: extra changes the stored row, or listado differs from the stored
    // value of 20.
    struct Caso {
        const char* nome;
        const char* extra;
        double listado;
    };
    for (const Caso& caso : {Caso{"emitido", "NROBANCO='000000012345'", 20}, Caso{"agrupado", "GRUPO=5", 20},
                             Caso{"baixado", "BAIXA='S'", 20}, Caso{"outro valor", "", 25},
                             Caso{"outro cliente", "CLIFORN='100002'", 20}}) {
        SCOPED_TRACE(caso.nome);
        // Also removes the row with GRUPO=5 left by the second case, which would otherwise raise
        // the number expected at the end.
        exec(QStringLiteral("DELETE FROM MOVFIN"));
        const qint64 a = parcela(600, 0, "01", 10);
        const qint64 b = parcela(600, 0, "02", 20, caso.extra);
        // Taken after extra was applied, so the spoiled row is part of the baseline.
        const QString antes = estado();
        EXPECT_THROW(SalvaGrupo(conn(), grupo({listada(a, 600, 0, "01", 10), listada(b, 600, 0, "02", caso.listado)})),
                     GrupoAlterado);
        EXPECT_EQ(estado(), antes);
        // A transaction left open would take in the statements of the next case.
        EXPECT_FALSE(conn().inTransaction());
    }
    // No number was taken by the failed groups.
    EXPECT_EQ(ProximoGrupoBoleto(conn()), 2);
}

TEST_P(GruposBoletoTest, DesagruparReabreERecriaAsParcelasApagadas)
{
    const qint64 a = parcela(700, 0, "01", 10);
    const qint64 b = parcela(700, 0, "02", 20);
    const qint64 n = SalvaGrupo(conn(), grupo({listada(a, 700, 0, "01", 10), listada(b, 700, 0, "02", 20)}));
    const qint64 boleto = scalar(QStringLiteral("SELECT NREG FROM MOVFIN WHERE GRUPO=?"), {n}).toLongLong();
    // Deleted after grouping, so the copy in AGRFIN is what remains of this instalment.
    exec(QStringLiteral("DELETE FROM MOVFIN WHERE NREG=?"), {b});

    // A group boleto no longer open is refused, and nothing changes.
    exec(QStringLiteral("UPDATE MOVFIN SET BAIXA='S' WHERE NREG=?"), {boleto});
    const QString antes = estado();
    EXPECT_THROW(DesfazGrupo(conn(), n, boleto), GrupoAlterado);
    EXPECT_EQ(estado(), antes);
    exec(QStringLiteral("UPDATE MOVFIN SET BAIXA='N' WHERE NREG=?"), {boleto});

    DesfazGrupo(conn(), n, boleto);
    // The surviving instalment is reopened in its own row. REM and RET stay at 0 instead of going
    // back to 3 and 1, and GRUPO is 0, whereas the recreated row has NULL there.
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM MOVFIN WHERE NREG=? AND BAIXA='N' AND REM=0 AND RET=0 AND GRUPO=0"),
                    {a}),
              1);
    // The deleted instalment comes back from its copy, under a new row number.
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM MOVFIN WHERE NREG<>? AND NPED=700 AND COMPL='02' AND BAIXA='N' "
                                   "AND VLPGTO=20 AND VENDEDOR='ANA' AND NDOCTO='0000070002' AND GRUPO IS NULL"),
                    {b}),
              1);
    // The group boleto is withdrawn, not deleted, and keeps its group number. Being no longer
    // open, it makes the second attempt below fail.
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM MOVFIN WHERE NREG=? AND BAIXA='E' AND GRUPO=?"), {boleto, n}), 1);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM AGRFIN")), 0);
    // Taken apart once only.
    EXPECT_THROW(DesfazGrupo(conn(), n, boleto), GrupoAlterado);
}

// Two workstations grouping the same instalments at once: one group is written.
TEST_P(GruposBoletoTest, DuasEstacoesNaoAgrupamAMesmaParcelaDuasVezes)
{
    const qint64 a = parcela(800, 0, "01", 10);
    const qint64 b = parcela(800, 0, "02", 20);
    const NovoGrupo g = grupo({listada(a, 800, 0, "01", 10), listada(b, 800, 0, "02", 20)});
    const std::vector<std::string> erros = aoMesmoTempo(2, [&](nvx::db::Connection& c, int) {
        // Each workstation has its own connection, which must be pointed at this test's schema to
        // see the two instalments.
        c.setSchema(conn().schema());
        SalvaGrupo(c, g);
    });
    // Either workstation may win, so the test asks for exactly one empty error text and prints
    // both on failure.
    EXPECT_EQ(int(erros[0].empty()) + int(erros[1].empty()), 1) << erros[0] << " / " << erros[1];
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM AGRFIN")), 2);
    // The instalments themselves do not carry the group number in MOVFIN, so one group gives one
    // row here, and two copies in AGRFIN.
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM MOVFIN WHERE GRUPO>0")), 1);
}

} // namespace

// Parameterized tests do not run until the suite is instantiated.
NVX_INSTANTIATE_DB_TEST(GruposBoletoTest);
