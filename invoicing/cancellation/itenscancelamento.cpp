/*
 * Count queries and plain rules that answer yes or no and change no data. The queries run on the
 * connection the caller passes, so they take part in whatever transaction is open on it.
 */
#include "invoicing/cancellation/itenscancelamento.h"
#include "core/bib/bib_textos.h"
#include "core/sistema/principal.h"
#include "platform/db/connection.h"

#include <stdexcept>

namespace nvx::invoicing {

QString TabelaItensCancelamento(const QString& tabela)
{
    // " MovCli " is accepted and returned as "movcli"; callers must use the returned name, not
    // their own text.
    const QString t = tabela.trimmed().toLower();
    if (t == QLatin1String("movcli") || t == QLatin1String("movfor") || t == QLatin1String("movfil"))
        return t;
    throw std::invalid_argument("Tabela de movimento inválida");
}

bool ItensComOperacaoPosterior(db::Connection& c, const QString& mov, int nped, const QString& op)
{
    // A table name cannot be a bound parameter, so it is checked here before arg() puts it into
    // the SQL.
    const QString t = TabelaItensCancelamento(mov);
    if (c.scalar(QStringLiteral("select count(*) from %1 where nped=? and qtbaixa>0").arg(t), {nped}).toInt() > 0)
        return true;
    return c.scalar(QStringLiteral("select count(*) from %1 m where m.opant=? and m.nregant in"
                                   " (select a.nreg from %1 a where a.nped=?)")
                        .arg(t),
                    {op, nped})
               .toInt()
        > 0;
}

bool TemFinanceiroVerificado(int nsite, const QString& op, const QString& fpg)
{
    // A positive nsite settles the answer before op is looked at.
    if (nsite > 0)
        return false;
    return Bib::UmDe(op, {"2", "I", "L", "N", "M"}) || (op == QLatin1String("6") && !fpg.trimmed().isEmpty());
}

bool CaixaFechadoDoFechamento(db::Connection& c, int nfecha)
{
    // A closing without a ctrcx row in the current branch gives false, just like an open one.
    return c.scalar(QStringLiteral("select count(*) from ctrcx where nfecha=? and filial=? and fechado=?"),
                    {nfecha, core::principal().vFilial, true})
               .toInt()
        > 0;
}

} // namespace nvx::invoicing
