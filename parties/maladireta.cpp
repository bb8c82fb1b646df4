/*
 * Selects active customers for a mailing by the criteria given, and either counts them or loads
 * them into a work list. Both entry points use the same builder, so a count and a load with equal
 * criteria apply the same conditions. The builder returns the statement from its "from" onwards
 * together with the bound values, and the order of those values must match the order of the
 * placeholders in the text.
 */
#include "parties/maladireta.h"

#include "core/bib/bib_busca.h"
#include "parties/fichas.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"

#include <QStringList>

namespace nvx::parties {

namespace {

// The source of the customers and its conditions, every typed value bound.
struct Selecao {
    // Starts at "from" with the customer aliased as c, so each caller puts its own column list in
    // front.
    QString sql;
    QVariantList valores;
};

// Picks one of three sources: customers up to date with their titles, customers with orders in a
// period, or all customers. emDia is tested first, so it wins when a period is given too.
Selecao monta(db::Connection& conn, const CriteriosMala& c)
{
    const db::Dialect& d = conn.dialect();
    QStringList cond;
    QVariantList v;
    // Adds a condition and its values together, or neither, so placeholders and values cannot
    // drift apart.
    const auto se = [&](bool quando, const QString& texto, std::initializer_list<QVariant> valores) {
        if (!quando)
            return;
        cond << texto;
        for (const QVariant& x : valores)
            v << x;
    };
    // Both range ends are inclusive and compared as text: an end name of "M" leaves out "MARIA",
    // which sorts after it.
    se(!c.codInicio.isEmpty(), QStringLiteral("c.CODIGO >= ?"), {c.codInicio.toUpper()});
    se(!c.codFim.isEmpty(), QStringLiteral("c.CODIGO <= ?"), {c.codFim.toUpper()});
    se(!c.nomeInicio.isEmpty(), QStringLiteral("c.NOME >= ?"), {c.nomeInicio.toUpper()});
    se(!c.nomeFim.isEmpty(), QStringLiteral("c.NOME <= ?"), {c.nomeFim.toUpper()});
    se(!c.espec.isEmpty(), QStringLiteral("(c.SUBJ1 = ? or c.SUBJ2 = ?)"), {c.espec, c.espec});
    // The "%" is added after the escaping so that it remains a wildcard, making the typed city a
    // prefix.
    se(!c.cidade.isEmpty(), QStringLiteral("c.CIDADE like ? escape '\\'"), {QString(Bib::EscapaLike(c.cidade) + QLatin1Char('%'))});
    se(!c.uf.isEmpty(), QStringLiteral("c.ESTADO = ?"), {c.uf});
    se(!c.tipoCli.isEmpty(), QStringLiteral("c.TIPO_CLI = ?"), {c.tipoCli});
    se(c.pessoa != 0, QStringLiteral("c.FJ = ?"), {QString(QLatin1Char(c.pessoa))});
    // Day and month are independent: month 5 with day 0 finds every May birthday.
    se(c.dia > 0, d.dayOf(QStringLiteral("c.DTNASC")) + QStringLiteral(" = ?"), {c.dia});
    se(c.mes > 0, d.monthOf(QStringLiteral("c.DTNASC")) + QStringLiteral(" = ?"), {c.mes});
    se(c.comEmail, QStringLiteral("length(c.EMAIL) > 0"), {});
    const bool periodo = c.inicio.isValid() && c.fim.isValid();
    // With a valid period the seller is matched on the CTR rows, through h.VENDEDOR below, and not
    // on the customer's record.
    se(!c.vendedor.isEmpty() && !periodo, QStringLiteral("c.VENDEDOR = ?"), {c.vendedor});
    // These two are added unconditionally, so the join below has something to put after " and ".
    cond << QStringLiteral("c.ATIVO = 'S'") << QStringLiteral("c.TIPO = 'C'");

    Selecao s;
    const QString vendedor = c.vendedor.isEmpty() ? QString() : QStringLiteral(" and h.VENDEDOR = ?");
    if (c.emDia) {
        // Up to date: every credit title due before the reference date and not
        // cancelled is written off or of a form that is no receivable account.
        s.sql = QStringLiteral(
                    "from CLIFORN c where c.CODIGO in (select h.CLIFORN from CTR h join MOVFIN f on f.NPED = h.NPED "
                    "left join FPG p on p.CODIGO = f.FPG where h.DT_DOCTO between ? and ? and f.DTPGTO < ?") +
                vendedor +
                QStringLiteral(" and f.DC = 'C' and (f.BAIXA is null or f.BAIXA <> 'E') group by h.CLIFORN having "
                               "count(*) = sum(case when f.BAIXA = 'S' or p.CTAREC = ? then 1 else 0 end))");
        s.valores << c.inicio << c.fim << c.referencia;
        if (!c.vendedor.isEmpty())
            s.valores << c.vendedor;
        // Bound last because its placeholder stands in the "having", after the seller's. With
        // three titles, two written off and one of a form whose CTAREC is false, the sum is 3 and
        // the customer enters; one open title with CTAREC true makes it 2 against 3.
        s.valores << false;
    } else if (periodo) {
        s.sql = QStringLiteral("from CLIFORN c where c.CODIGO in (select h.CLIFORN from CTR h where h.DTPED between ? "
                               "and ? and h.OP in ('2', 'L', 'N', 'I') and h.BX is null") +
                vendedor + QStringLiteral(")");
        s.valores << c.inicio << c.fim;
        if (!c.vendedor.isEmpty())
            s.valores << c.vendedor;
    } else {
        s.sql = QStringLiteral("from CLIFORN c where 1 = 1");
    }
    s.sql += QStringLiteral(" and ") + cond.join(QStringLiteral(" and "));
    // The source's values come first in the text, the conditions' after; each "?"
    // becomes a parameter of its own, named in the order it appears.
    s.valores += v;
    // "c.CODIGO >= ? and c.ESTADO = ?" becomes ":p0" and ":p1". Typed text is bound and not part
    // of the statement, so it cannot add a "?" to this count.
    int n = 0;
    for (int i = s.sql.indexOf(QLatin1Char('?')); i >= 0; i = s.sql.indexOf(QLatin1Char('?'), i))
        s.sql.replace(i, 1, QStringLiteral(":p%1").arg(n++));
    return s;
}

} // namespace

int ContaMala(db::Connection& conn, const CriteriosMala& c)
{
    const Selecao s = monta(conn, c);
    return conn.scalar(QStringLiteral("select count(*) ") + s.sql, s.valores).toInt();
}

// Answers the number of rows added to `malaDir`, which is left on its first row.
int CarregaMala(db::Connection& conn, const CriteriosMala& c, db::Query& malaDir)
{
    const Selecao s = monta(conn, c);
    AbreListaDeTrabalho(malaDir, QStringLiteral("MALADIR"));
    db::Query q(&conn);
    q.setSql(QStringLiteral("select c.CODIGO, c.NOME, c.RAZSOCIAL, c.ENDERECO, c.NUM, c.COMPLEMENTO, c.BAIRRO, c.CIDADE, "
                            "c.ESTADO, c.CEP, c.EMAIL ") +
             s.sql + (c.porCep ? QStringLiteral(" order by c.CEP, c.NOME") : QStringLiteral(" order by c.NOME")));
    // Pairs names with values by position, which works because monta gives each placeholder its
    // own number; a shared name would shift the values after it.
    const QStringList nomes = q.paramNames();
    for (int i = 0; i < nomes.size(); ++i)
        q.setParam(nomes.at(i), s.valores.at(i));
    int n = 0;
    malaDir.disableControls();
    for (q.open(); !q.eof(); q.next()) {
        const auto t = [&](const char* col) { return q[QString::fromLatin1(col)].asString(); };
        malaDir.append();
        malaDir[QStringLiteral("CODIGO")].setValue(t("CODIGO"));
        // The legal name is preferred, and NOME serves when it is blank.
        malaDir[QStringLiteral("NOME")].setValue(t("RAZSOCIAL").trimmed().isEmpty() ? t("NOME") : t("RAZSOCIAL"));
        malaDir[QStringLiteral("ENDERECO")].setValue(
            QString(t("ENDERECO") + QLatin1Char(' ') + t("NUM") + QLatin1Char(' ') + t("COMPLEMENTO")));
        for (const char* col : {"BAIRRO", "CIDADE", "ESTADO", "CEP"})
            malaDir[QString::fromLatin1(col)].setValue(t(col));
        // ASSIN carries the e-mail address in this list.
        malaDir[QStringLiteral("ASSIN")].setValue(t("EMAIL").trimmed());
        malaDir.post();
        ++n;
    }
    malaDir.enableControls();
    malaDir.first();
    return n;
}

} // namespace nvx::parties
