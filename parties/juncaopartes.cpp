/*
 * Builds and runs the SQL that the customer and supplier merges share. Table, column and condition
 * texts are joined into the statements from constant lists, while codes and column values are
 * bound. RegistroParte and GravaColunasParte form a pair: a merge reads both records, picks the
 * values to take and writes them back in one update. No function here opens a transaction, so the
 * caller has to hold one around the whole sequence.
 */
#include "parties/juncaopartes.h"

#include "platform/db/connection.h"

#include <QSqlQuery>

namespace nvx::parties {

// The flag matters to the customer merge, which tests text for blankness and the rest for zero;
// the supplier merge looks only at null. Every name goes into the select of RegistroParte, so it
// must be a real column of CLIFORN.
const std::vector<ColunaRegistro>& ColunasRegistroParte()
{
    constexpr bool T = true, N = false;
    static const std::vector<ColunaRegistro> lista = {
        {"ARRED", N},     {"ATIVO", T},     {"AT_COBRANCA", T}, {"BAIRRO", T},      {"CADLOCAL", T},
        {"CARGO", T},     {"CELULAR", T},   {"CEP", T},         {"CEPC", T},        {"CGC", T},
        {"CIDADE", T},    {"CIDC", T},      {"CODMUN", N},      {"CODVORLA", T},    {"COMPLEMENTO", T},
        {"COMPRADIR", N}, {"CONDPG", T},    {"CONTATO", T},     {"CONTATOC", T},    {"CONTRIBUINTE", N},
        {"DDD", T},       {"DESCCLI", N},   {"DESCI", N},       {"DESCN", N},       {"DISTRIB", T},
        {"DTATUAL", N},   {"DTCAD", N},     {"DTNASC", N},      {"EMAIL", T},       {"EMAILBOL", T},
        {"EMAILNFE", T},  {"ENDC", T},      {"ENDERECO", T},    {"ESTADO", T},      {"ESTRANGEIRO", N},
        {"FATMIN", N},    {"FAX", T},       {"FILIACAO", T},    {"FJ", T},          {"FPG", T},
        {"FRETECTA", T},  {"IM", T},        {"INSCR", T},       {"INSTITUICAO", T}, {"IPI", N},
        {"LIMITE", N},    {"NOME", T},      {"NOME_EV", T},     {"NUM", T},         {"OBS", T},
        {"PAIS", N},      {"PAISC", N},     {"RAMAL", T},       {"RAZSOCIAL", T},   {"SETBOL", T},
        {"SHORTN", T},    {"SIMPLES", N},   {"SPC", N},         {"STATUS", T},      {"SUBJ1", T},
        {"SUBJ2", T},     {"SUFRAMA", T},   {"TEL2", T},        {"TELC", T},        {"TELCOM", T},
        {"TELRES", T},    {"TIPO_CLI", T},  {"TP_COBRANCA", N}, {"TRANSP", T},      {"UFC", T},
        {"VENDEDOR", T},  {"VORLACARD", N},
    };
    return lista;
}

// For CFDESC keyed by FORNEC it first deletes the rows of `antigo` for which a row k exists with
// k.CLIFORN = `novo` and k.FORNEC = CFDESC.FORNEC, then updates what is left. The delete has to
// come first, or the update would produce two rows with the same key.
void RepointaReferencia(db::Connection& conn, const ReferenciaParte& r, const QString& antigo, const QString& novo)
{
    const QString tabela = QString::fromLatin1(r.tabela), coluna = QString::fromLatin1(r.coluna);
    const QString condicao = *r.condicao ? QStringLiteral(" and ") + QString::fromLatin1(r.condicao) : QString();
    if (*r.chave) {
        // The kept party's own row of the same key stays; the duplicate's goes.
        QString mesma = QStringLiteral("k.") + coluna + QStringLiteral(" = ?");
        // With "-" no column is added, so a single row of the kept party is enough to drop the
        // duplicate's.
        if (QLatin1String(r.chave) != QLatin1String("-"))
            for (const QString& c : QString::fromLatin1(r.chave).split(QLatin1Char(',')))
                mesma += QStringLiteral(" and k.%1 = %2.%1").arg(c.trimmed(), tabela);
        // The bound order is old code, then new; the update below takes them the other way round,
        // following the placeholders in its text.
        conn.exec(QStringLiteral("delete from %1 where %2 = ?%3 and exists (select 1 from %1 k where %4)")
                      .arg(tabela, coluna, condicao, mesma),
                  {antigo, novo});
    }
    const QString marca = *r.marca ? QStringLiteral(", ") + QString::fromLatin1(r.marca) : QString();
    conn.exec(QStringLiteral("update %1 set %2 = ?%4 where %2 = ?%3").arg(tabela, coluna, condicao, marca),
              {novo, antigo});
}

// An empty map means that no row was read. Both merges count the row before they call this.
QVariantMap RegistroParte(db::Connection& conn, const QString& codigo, const QString& tipo)
{
    QStringList nomes;
    for (const ColunaRegistro& c : ColunasRegistroParte())
        nomes << QString::fromLatin1(c.nome);
    QSqlQuery q(conn.database());
    q.prepare(QStringLiteral("select ") + nomes.join(QStringLiteral(", "))
              + QStringLiteral(" from CLIFORN where CODIGO = ? and TIPO = ?"));
    q.addBindValue(codigo);
    q.addBindValue(tipo);
    if (!q.exec() || !q.next())
        return {};
    // Keys are the spellings of the list, so callers can look values up by the same names.
    QVariantMap m;
    for (const QString& n : nomes)
        m.insert(n, q.value(n));
    return m;
}

void GravaColunasParte(db::Connection& conn, const QString& codigo, const QString& tipo, const QVariantMap& valores)
{
    // Without a column the statement would have an empty "set" and be invalid SQL.
    if (valores.isEmpty())
        return;
    QStringList sets;
    QVariantList params;
    // The names come from ColunasRegistroParte, never from outside.
    for (auto it = valores.begin(); it != valores.end(); ++it) {
        // Name and value are added in the same pass, which keeps placeholders and parameters
        // aligned; the code and kind follow last, as in the where clause.
        sets << it.key() + QStringLiteral(" = ?");
        params << it.value();
    }
    params << codigo << tipo;
    conn.exec(QStringLiteral("update CLIFORN set ") + sets.join(QStringLiteral(", "))
                  + QStringLiteral(" where CODIGO = ? and TIPO = ?"),
              params);
}

} // namespace nvx::parties
