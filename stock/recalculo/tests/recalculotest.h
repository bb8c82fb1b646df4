/*
 * Writes products, movement headers and items, and open orders by plain inserts, then reads back
 * the stock row and the links that a rebuild leaves. Nothing is posted, so a test can store
 * drifted links or quantities that the rebuild has to correct. A header comes first, because its
 * number ties the items to it; an item's own number can then serve as the stored link of a later
 * item. Dates count back from one day kept for the whole test.
 */
#pragma once
#include "core/sistema/tdm.h"
#include "core/testing/sistematest.h"
#include "platform/db/connection.h"

#include <QDate>
#include <QDateTime>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <gtest/gtest.h>

// Movements written straight into the tables, as the postings of every kind leave
// them, for the rebuild to read back.
class RecalculoTest : public nvx::testing::SistemaTest {
public:
    using SistemaTest::exec;
    // The defaults are also what a missing item reads as.
    struct Vinculo {
        QString baixa;
        int qtbaixa = 0;
        qint64 nregant = 0;
    };
    // Tests fill this by position, so the field order is part of its use: {6, 0, 0, 0, 6} is DISP
    // 6 and CONSIG 6.
    struct Linha {
        int disp = 0, dp = 0, reserva = 0, qtped = 0, consig = 0, exame = 0, ev = 0, qtsep = 0;
        bool operator==(const Linha&) const = default;
    };

    void SetUp() override
    {
        SistemaTest::SetUp();
        // Read once, so the headers and a rebuild given this date as its limit agree on what today
        // is.
        hoje_ = QDate::currentDate();
    }

    void produto(const QString& nbook)
    {
        // The DI given here is the one a test expects on a stock row the rebuild creates.
        exec(QStringLiteral("insert into livros (nbook, title, di) values (?, 'TITULO', 'D')"), {nbook});
    }
    // A header of an operation, `dias` days before today.
    qint64 cabecalho(const char* op, const char* es, const char* cliforn, int dias = 10, const char* cgr = "",
                     const QString& obs = QString(), const char* vendedor = "", qint64 nf = 0,
                     const char* filial = "001")
    {
        // The number also goes into the time as seconds, so headers of one day keep their order of
        // creation: 1001 is dated 10:16:41. A negative `dias` gives a date after today, beyond the
        // rebuild's limit.
        const qint64 nped = ++nped_;
        exec(QStringLiteral("insert into ctr (nped, op, es, cliforn, cgr, obs, vendedor, nf, filial, dtped) "
                            "values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
             {nped, QLatin1String(op), QLatin1String(es), QLatin1String(cliforn), QLatin1String(cgr), obs,
              QLatin1String(vendedor), nf, QLatin1String(filial),
              QDateTime(hoje_.addDays(-dias), QTime(10, 0)).addSecs(nped)});
        return nped;
    }
    qint64 item(const char* tabela, qint64 nped, const char* nbook, int qtde, const char* opant = "",
                qint64 nregant = 0, qint64 nfAnt = 0, const QVariant& baixa = QVariant(), int qtbaixa = 0,
                const char* filial = "001")
    {
        // The links go in exactly as given, and the branch is independent of the header's, so an
        // item may lie in another branch than its header.
        exec(QStringLiteral("insert into %1 (nped, nbook, qtde, opant, nregant, nf_ant, baixa, qtbaixa, filial) "
                            "values (?, ?, ?, ?, ?, ?, ?, ?, ?)")
                 .arg(QLatin1String(tabela)),
             {nped, QLatin1String(nbook), qtde, QLatin1String(opant), nregant, nfAnt, baixa, qtbaixa,
              QLatin1String(filial)});
        // Takes the highest number as the row just inserted, which holds only while nothing else
        // inserts into the table.
        return scalar(QStringLiteral("select max(nreg) from %1").arg(QLatin1String(tabela))).toLongLong();
    }
    // An order header and one item.
    void ordem(const char* tabelaItem, const char* op, const char* env, const char* filial, const char* cliforn,
               const char* nbook, int qtde, int qtbaixa = 0, const QVariant& baixa = QVariant(), int qtsep = 0)
    {
        const qint64 nped = ++nped_;
        exec(QStringLiteral("insert into ctrped (nped, op, env, filial, cliforn, dtped) values (?, ?, ?, ?, ?, ?)"),
             {nped, QLatin1String(op), QLatin1String(env), QLatin1String(filial), QLatin1String(cliforn),
              QDateTime(hoje_.addDays(-5), QTime(9, 0))});
        // Only "orc" receives QTSEP; for the other tables `qtsep` is ignored. The column, its
        // placeholder and the last bound value must appear together.
        const bool orc = QLatin1String(tabelaItem) == QLatin1String("orc");
        exec(QStringLiteral("insert into %1 (nped, nbook, qtde, qtbaixa, baixa, filial%2) values (?, ?, ?, ?, ?, ?%3)")
                 .arg(QLatin1String(tabelaItem), orc ? QStringLiteral(", qtsep") : QString(),
                      orc ? QStringLiteral(", ?") : QString()),
             orc ? QVariantList{nped, QLatin1String(nbook), qtde, qtbaixa, baixa, QLatin1String(filial), qtsep}
                 : QVariantList{nped, QLatin1String(nbook), qtde, qtbaixa, baixa, QLatin1String(filial)});
    }
    Vinculo vinculo(const char* tabela, qint64 nreg)
    {
        Vinculo v;
        QSqlQuery& q = conn().select(
            QStringLiteral("select baixa, qtbaixa, nregant from %1 where nreg = ?").arg(QLatin1String(tabela)), {nreg});
        if (q.next()) {
            // Null and blanks both come out as the empty text, so a cleared link compares equal
            // either way.
            v.baixa = q.value(0).toString().trimmed();
            v.qtbaixa = q.value(1).toInt();
            v.nregant = q.value(2).toLongLong();
        }
        q.finish();
        return v;
    }
    Linha linha(const QString& nbook, const char* tabela = "estoque")
    {
        // A missing row reads as all zeros; a test that cares whether the row exists must count it
        // separately.
        Linha l;
        QSqlQuery& q = conn().select(QStringLiteral("select disp, dp, reserva, qtped, consig, exame, ev, qtsep from %1 "
                                                    "where nbook = ? and filial = '001'")
                                         .arg(QLatin1String(tabela)),
                                     {nbook});
        // Same order as the select and as the fields of `Linha`; a change to one must be made in
        // all three.
        if (q.next())
            l = {q.value(0).toInt(), q.value(1).toInt(), q.value(2).toInt(), q.value(3).toInt(),
                 q.value(4).toInt(), q.value(5).toInt(), q.value(6).toInt(), q.value(7).toInt()};
        q.finish();
        return l;
    }

    QDate hoje_;
    // Shared by movement and order headers; the first one written gets 1001.
    qint64 nped_ = 1000;
};

// GoogleTest finds this by argument lookup, so it must stay in the namespace of `RecalculoTest`;
// otherwise a failed comparison would show raw bytes.
inline void PrintTo(const RecalculoTest::Linha& l, std::ostream* os)
{
    *os << "{disp " << l.disp << ", dp " << l.dp << ", reserva " << l.reserva << ", qtped " << l.qtped << ", consig "
        << l.consig << ", exame " << l.exame << ", ev " << l.ev << ", qtsep " << l.qtsep << "}";
}
