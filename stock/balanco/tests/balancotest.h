/*
 * Seeds a small branch for the parameterised stock-take tests and wraps the SQL they repeat. SetUp
 * builds on the system fixture and leaves the branch code in f_, which the stock and count helpers
 * bind into the rows they write or read. A test sets stock with estoque and counts with conta_,
 * runs the code under test, then reads back with col and headers.
 */
#pragma once
// The stock-take tests' base: a branch with a general stock-take, six products (the
// fifth of another publisher, the sixth priced in dollars at 5), and helpers for
// stock rows, counts and the headers written.
#include "core/forms/telas.h"
#include "core/sistema/principal.h"
#include "core/testing/sistematest.h"
#include "platform/db/connection.h"
#include "stock/balanco/contagem.h"

#include <QSqlQuery>

namespace nvx::testing {

class BalancoBase : public SistemaTest {
protected:
    void SetUp() override
    {
        SistemaTest::SetUp();
        f_ = core::principal().vFilial;
        exec("INSERT INTO MOEDAS (CODIGO, NOME, VALOR) VALUES ('USD', 'DOLAR', 5)");
        // The branch's row is replaced, so it holds only the values given here and the column
        // defaults, whatever was there before.
        exec("delete from empresa where filial = ?", {f_});
        exec("insert into empresa (filial, tp_bal, gr_bal) values (?, 0, null)", {f_});
        for (int p = 1; p <= 6; ++p)
            exec("insert into livros (nbook, title, di, tpprod, list, prcusto, moeda, publisher, cst) "
                 "values (?, 'LIVRO', 'D', 'L', 10, 4, ?, ?, 'S1')",
                 {cod(p), p == 6 ? QStringLiteral("USD") : QStringLiteral("R$"),
                  p == 5 ? QStringLiteral("ED2") : QStringLiteral("ED1")});
    }
    // Zero-padded to the six digits used for nbook: 7 gives 000007.
    static QString cod(int p) { return QStringLiteral("%1").arg(p, 6, 10, QLatin1Char('0')); }
    // di is 'X' while the products have 'D', so a row made here can be told from one the
    // adjustment makes.
    void estoque(int p, int disp, int dp = 0)
    {
        exec("insert into estoque (nbook, filial, di, disp, dp, reserva, exame, consig, qtped, ev, qtsep, atualizar) "
             "values (?, ?, 'X', ?, ?, 0, 0, 0, 0, 0, 0, 'N')",
             {cod(p), f_, disp, dp});
    }
    void conta_(int p, bool deposito, int folha, int q) { nvx::stock::SomaContagem(conn(), f_, cod(p), deposito, folha, q); }
    int col(const char* c, int p)
    {
        return conta(QStringLiteral("select %1 from estoque where nbook = ? and filial = ?").arg(QString::fromLatin1(c)),
                     {cod(p), f_});
    }
    QString headers()
    {
        // One word per header in number order, from op, es, cliforn and the item count: "BE001:3
        // CS001:2".
        QString r;
        QSqlQuery& q = conn().select(QStringLiteral("select op, es, cliforn, (select count(*) from movfil m where m.nped = c.nped) "
                                                    "from ctr c order by nped"));
        while (q.next())
            r += q.value(0).toString() + q.value(1).toString() + q.value(2).toString().trimmed() + QLatin1Char(':')
                 + q.value(3).toString() + QLatin1Char(' ');
        q.finish();
        return r.trimmed();
    }
    void TearDown() override
    {
        core::limpaTelas();
        SistemaTest::TearDown();
    }
    QString f_;
};

} // namespace nvx::testing
