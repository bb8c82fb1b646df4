#pragma once
// What the merge tests of customers and suppliers ask of the database alike.
#include "core/testing/esquemas.h"
#include "parties/juncaopartes.h"
#include "platform/db/connection.h"
#include "platform/db/schema.h"

#include <QSet>
#include <QStringList>

namespace nvx::testing {

// Runs each statement with ":v" standing for the duplicate's code and ":n" for the
// kept one, both quoted.
inline void InsereSobCodigos(db::Connection& c, const QStringList& linhas, const QString& velho, const QString& novo)
{
    const QString v = QLatin1Char('\'') + velho + QLatin1Char('\''), n = QLatin1Char('\'') + novo + QLatin1Char('\'');
    for (const QString& l : linhas)
        c.exec(QString(l).replace(QStringLiteral(":v"), v).replace(QStringLiteral(":n"), n));
}

// Rows holding `codigo` in the listed columns: under each column's condition,
// or in the whole column when `todas`; one count per column.
inline QStringList ContaReferencias(db::Connection& c, const std::vector<parties::ReferenciaParte>& refs,
                                    const QString& codigo, bool todas)
{
    QStringList r;
    for (const auto& ref : refs)
        r << c.scalar(
                  QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = ?%3")
                      .arg(QLatin1String(ref.tabela), QLatin1String(ref.coluna),
                           *ref.condicao && !todas ? QStringLiteral(" AND ") + QLatin1String(ref.condicao) : QString()),
                  {codigo})
                 .toString();
    return r;
}

inline int SomaReferencias(db::Connection& c, const std::vector<parties::ReferenciaParte>& refs, const QString& codigo)
{
    int n = 0;
    for (const QString& s : ContaReferencias(c, refs, codigo, false))
        n += s.toInt();
    return n;
}

// The declared columns named as in `nomes` that are neither repointed nor left
// with a reason.
inline QStringList ColunasSemDestino(const QSet<QString>& nomes, const std::vector<parties::ReferenciaParte>& refs,
                                     const std::vector<parties::ColunaIgnorada>& ignoradas)
{
    QSet<QString> conhecidas;
    for (const auto& r : refs)
        conhecidas << QLatin1String(r.tabela) + QLatin1Char('.') + QLatin1String(r.coluna);
    for (const auto& i : ignoradas)
        conhecidas << QLatin1String(i.tabela) + QLatin1Char('.') + QLatin1String(i.coluna);
    QStringList faltam;
    for (const db::TableDef& t : esquemaCompleto().tables())
        for (const db::ColumnDef& c : t.columns())
            if (const QString nome = t.name().toUpper() + QLatin1Char('.') + c.name.toUpper();
                nomes.contains(c.name.toUpper()) && !conhecidas.contains(nome))
                faltam << nome;
    return faltam;
}

} // namespace nvx::testing
