#pragma once
// The receivables base of the boleto benchmarks: several years of a shop's
// instalments in MOVFIN, generated in one statement.
#include "bench/basebench.h"
#include "core/testing/esquemas.h"

#include <QDir>
#include <QTemporaryDir>

namespace nvx::bench {

// `linhas` MOVFIN rows of branch "001": order n holds rows 4n .. 4n+3, invoice
// 100000 + n, customer 1 + n % `clientes`; every other row a boleto, every third
// open, the bank number its row number under settings code "237/09". Run inside
// the caller's transaction.
inline void preencheMovfin(db::Connection& c, qint64 linhas, int clientes)
{
    const Gerador g{c.backend() == db::Backend::PostgreSQL};
    c.exec(g.com(linhas)
           + QStringLiteral("INSERT INTO MOVFIN (TIPO, CLIFORN, FILIAL, NPED, NF, SERIE, COMPL, FPG, BAIXA, DC, VLVENCTO, "
                            "VLPGTO, NROBANCO, BANCO, DESCRICAO) SELECT 'C', %1, '001', x / 4, 100000 + x / 4, '1', "
                            "1 + x % 4, CASE WHEN x % 2 = 0 THEN 'BR' ELSE 'CH' END, CASE WHEN x % 3 = 0 THEN 'N' ELSE 'S' END, "
                            "'C', 100, 100, %2, '237/09', 'VENDA'")
                 .arg(g.codigo(QStringLiteral("1 + (x / 4) % %1").arg(clientes)),
                      g.pg ? QStringLiteral("lpad(x::text, 12, '0')") : QStringLiteral("printf('%012d', x)"))
           + g.serie(linhas));
}

// The generated base of `backend` opened as a workstation of branch "001", the
// company and system rows read again, and the program folder in `pasta` with its
// "boletos" folder (and "boletos/logos").
template <class Preenche>
bool abreBaseDeBoletos(benchmark::State& state, db::Backend backend, std::span<BaseBench> bases,
                       const QTemporaryDir& pasta, Preenche&& preenche)
{
    if (!abreBaseNaEstacao(state, backend, bases, nvx::testing::esquemaCompleto(), std::forward<Preenche>(preenche)))
        return false;
    for (db::DataSet* t : {static_cast<db::DataSet*>(&core::DM->Empr), static_cast<db::DataSet*>(&core::DM->Base)}) {
        t->close();
        t->open();
    }
    core::principal().Dirdados = pasta.path() + QLatin1Char('/');
    QDir(pasta.path()).mkpath(QStringLiteral("boletos/logos"));
    return true;
}

} // namespace nvx::bench
