/*
 * Reads and replaces a branch's lock date without holding a lock while the user is typing. The
 * update repeats the previously read date in its where clause, and its count of affected rows
 * tells whether that date was still there. The update and its audit entry share one transaction,
 * committed only after both have run.
 */
#include "fiscal_export/lock/travafiscal.h"
#include "core/bib/bib_logs.h"
#include "platform/db/connection.h"
#include "platform/db/transaction.h"

#include <QVariant>

namespace nvx::fiscal_export::lock {

namespace {

QVariant dataOuNulo(const QDate& d)
{
    // The null variant still carries the date type, so clearing the lock binds a typed SQL null.
    return d.isValid() ? QVariant(d) : QVariant(QMetaType::fromType<QDate>());
}

QString textoTrava(const QDate& d)
{
    return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QStringLiteral("vazia");
}

} // namespace

QDate LeTravaFiscal(db::Connection& conexao, const QString& filial)
{
    return conexao.scalar(QStringLiteral("select travafiscal from empresa where filial = ?"), {filial}).toDate();
}

GravacaoTrava GravaTravaFiscal(db::Connection& conexao, const QString& filial, const QDate& lida, const QDate& nova)
{
    GravacaoTrava g;
    db::Transaction t(conexao);
    // The date is written only while the row holds what the screen read, so a change
    // made by another workstation meanwhile is never overwritten unseen.
    const QString condicao = lida.isValid() ? QStringLiteral(" and travafiscal = ?") : QStringLiteral(" and travafiscal is null");
    // The values follow the placeholders: new date, branch, then the expected date. The last is
    // added only when lida is valid, because "is null" takes no value and "= null" would never
    // match.
    QVariantList valores{dataOuNulo(nova), filial};
    if (lida.isValid())
        valores << QVariant(lida);
    if (conexao.exec(QStringLiteral("update empresa set travafiscal = ? where filial = ?") + condicao, valores) != 1) {
        g.atual = LeTravaFiscal(conexao, filial);
        return g;
    }
    Bib::GravaEvento(conexao, QStringLiteral("TRAVAFISC"), QString(), QString(), QString(), 0, 0,
                     QStringLiteral("Trava fiscal de ") + textoTrava(lida) + QStringLiteral(" para ") + textoTrava(nova),
                     QString());
    t.commit();
    g.gravada = true;
    g.atual = nova;
    return g;
}

} // namespace nvx::fiscal_export::lock
