#pragma once
// The sales reports' statements on the raw driver, for the benchmarks that time a
// report beside its bare SQL.
#include "bench/medicao.h"
#include "cash/filtrovendas/filtrovendas.h"
#include "platform/db/sqlparams.h"

namespace nvx::bench {

// The statement `sql` on the raw driver, the values of `w` bound by position; the
// rows read.
inline int driver(db::Connection& c, const QString& sql, const cash::FragmentoSql& w)
{
    const db::ParsedSql p = db::ParsedSql::parse(sql);
    const QVariantList porNome = w.valoresPara(sql);
    QVariantList valores;
    for (int i : p.bindOrder())
        valores << porNome.value(i);
    return LinhasNoDriver(c, p.text, valores);
}

// A whole statement with its values (the fragment's text is the statement).
inline int driver(db::Connection& c, const cash::FragmentoSql& comando)
{
    return driver(c, comando.sql, comando);
}

} // namespace nvx::bench
