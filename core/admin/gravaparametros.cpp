/*
 * Saves parameter values as update-or-insert on single rows. Each public function opens a
 * transaction, hands its column maps to gravaLinha and commits last, so an exception on the way
 * skips the commit. gravaLinha composes the statement from column names that colunas has checked
 * and binds the values as parameters.
 */
#include "core/admin/gravaparametros.h"

#include "platform/base/digitos.h"
#include "platform/db/connection.h"
#include "platform/db/dberror.h"
#include "platform/db/sqlparams.h"
#include "platform/db/transaction.h"

#include <QStringList>

namespace nvx::core {

namespace {

// The column names come from the screen's own tables; checked all the same, since
// they are composed into the statement.
QStringList colunas(const QVariantMap& valores)
{
    QStringList nomes = valores.keys();
    for (const QString& n : nomes)
        if (!db::isPlainIdentifier(n))
            throw db::DbError(db::DbError::Kind::Syntax, QStringLiteral("Nome de coluna inválido: ") + n);
    return nomes;
}

// Updates the row that `onde` (with its parameters) selects; inserts `valores` plus
// `chave` when no row was updated.
void gravaLinha(db::Connection& c, const QString& tabela, const QVariantMap& valores, const QString& onde,
                const QVariantList& params, const QVariantMap& chave)
{
    const QStringList nomes = colunas(valores);
    QVariantList args;
    QStringList sets;
    for (const QString& n : nomes) {
        sets << n + QStringLiteral(" = ?");
        args << valores.value(n);
    }
    // With no columns to set there is no valid UPDATE, so a count decides whether the row exists;
    // an existing one is left as it is.
    if (!sets.isEmpty()) {
        // Placeholders are filled by position: the SET values come first in the text, so the WHERE
        // parameters must follow them.
        args << params;
        if (c.exec(QStringLiteral("UPDATE %1 SET %2 WHERE %3").arg(tabela, sets.join(QStringLiteral(", ")), onde), args) > 0)
            return;
    } else if (c.scalar(QStringLiteral("SELECT count(*) FROM %1 WHERE %2").arg(tabela, onde), params).toInt() > 0) {
        return;
    }
    QVariantMap linha = valores;
    // Key columns go in last and replace a same-named entry of `valores`, so a new row carries the
    // key the caller looked for.
    for (auto it = chave.begin(); it != chave.end(); ++it)
        linha.insert(it.key(), it.value());
    const QStringList todas = colunas(linha);
    QVariantList valoresInsert;
    for (const QString& n : todas)
        valoresInsert << linha.value(n);
    c.exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
               .arg(tabela, todas.join(QStringLiteral(", ")), QStringList(todas.size(), QStringLiteral("?")).join(QStringLiteral(", "))),
           valoresInsert);
}

QString texto(const QVariantMap& m, const char* coluna)
{
    return m.value(QString::fromLatin1(coluna)).toString();
}

} // namespace

void GravaParametrosEmpresa(db::Connection& c, const ParametrosEmpresa& p)
{
    const QString filial = texto(p.empresa, "FILIAL").trimmed();
    db::Transaction t(c);
    // The row is looked up by the branch code it had before editing, while FILIAL among the values
    // carries the new one, so the code can change. COALESCE lets an empty code match a row whose
    // FILIAL is NULL.
    gravaLinha(c, QStringLiteral("EMPRESA"), p.empresa, QStringLiteral("COALESCE(FILIAL, '') = ?"),
               {p.filialAnterior.trimmed()}, {});

    // From here on the new code is the key: FILIAL "02" gives CODIGO "CTD02".
    const QString codigoContador = QStringLiteral("CTD") + filial;
    gravaLinha(c, QStringLiteral("CONTADOR"), p.contador, QStringLiteral("CODIGO = ?"), {codigoContador},
               {{QStringLiteral("CODIGO"), codigoContador}});

    // The branch's own registry row, with the company's identity.
    QVariantMap filialRow;
    for (const char* col : {"NOME", "RAZSOCIAL", "ENDERECO", "NUM", "COMPLEMENTO", "CIDADE", "ESTADO", "CEP", "CONTATO",
                            "EMAIL", "FAX", "INSCR"})
        filialRow.insert(QString::fromLatin1(col), p.empresa.value(QString::fromLatin1(col)));
    filialRow.insert(QStringLiteral("TELCOM"), p.empresa.value(QStringLiteral("TELRES")));
    filialRow.insert(QStringLiteral("CGC"), SoDigitos(texto(p.empresa, "CGC")));
    filialRow.insert(QStringLiteral("DTATUAL"), p.hoje);
    // DTCAD is among the insert-only columns, so a later save refreshes DTATUAL but keeps DTCAD.
    gravaLinha(c, QStringLiteral("CLIFORN"), filialRow, QStringLiteral("CODIGO = ? AND TIPO = 'X'"), {filial},
               {{QStringLiteral("CODIGO"), filial}, {QStringLiteral("TIPO"), QStringLiteral("X")},
                {QStringLiteral("DTCAD"), p.hoje}});
    t.commit();
}

void GravaParametrosEstacao(db::Connection& c, const QString& nrhd, const QString& filial, const QVariantMap& cfg)
{
    db::Transaction t(c);
    gravaLinha(c, QStringLiteral("CFG"), cfg, QStringLiteral("NROHD = ? AND FILIAL = ?"), {nrhd, filial},
               {{QStringLiteral("NROHD"), nrhd}, {QStringLiteral("FILIAL"), filial}});
    t.commit();
}

} // namespace nvx::core
