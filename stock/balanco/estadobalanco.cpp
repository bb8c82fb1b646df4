/*
 * Reads and changes a branch's stock-take state, kept in its empresa row, and totals its stock and
 * counts. LeEstadoBalanco loads the sheet, kind and group; CondicaoTipoBalanco turns the kind into
 * a filter that CalculaFigurasBalanco puts in its stock query; AplicaSetupBalanco switches the
 * sheet, zeroes one or starts a new stock-take, in one transaction.
 */
#include "stock/balanco/estadobalanco.h"
#include "core/sistema/tdatahoraservidor.h"
#include "platform/db/connection.h"
#include "platform/db/transaction.h"
#include "stock/balanco/consultabalanco.h"

#include <QSqlQuery>

namespace nvx::stock {

EstadoBalanco LeEstadoBalanco(db::Connection& conn, const QString& filial)
{
    EstadoBalanco e;
    QSqlQuery& q = conn.select(QStringLiteral("select ctg, numctg, tp_bal, gr_bal from empresa where filial = ?"), {filial});
    if (q.next()) {
        e.inicio = q.value(0).toDateTime();
        // Null or any number but 2 means sheet 1; a branch without a row keeps the struct's
        // defaults.
        e.folha = q.value(1).toInt() == 2 ? 2 : 1;
        e.tipo = q.value(2).toInt();
        e.grupo = q.value(3).toString().trimmed();
    }
    q.finish();
    return e;
}

QString CondicaoTipoBalanco(const EstadoBalanco& estado, QVariantMap& params)
{
    // The always-true text lets callers append the condition after "and" for any kind, with no
    // parameter added.
    if (estado.tipo != 1 && estado.tipo != 2)
        return QStringLiteral("1 = 1");
    // For kinds 1 and 2 the caller must join livros as `l` and bind `params` along with the text.
    params.insert(QStringLiteral("grupo"), estado.grupo);
    return estado.tipo == 1 ? QStringLiteral("l.cst = :grupo") : QStringLiteral("l.publisher = :grupo");
}

FigurasBalanco CalculaFigurasBalanco(db::Connection& conn, const QString& filial, const EstadoBalanco& estado)
{
    FigurasBalanco f;
    ConsultaBalanco estoque;
    estoque.params.insert(QStringLiteral("filial"), filial);
    // The filter adds :grupo to the same params, so it is built before the query opens; livros is
    // joined below only when the filter names `l`.
    const QString tipo = CondicaoTipoBalanco(estado, estoque.params);
    // Every row of the branch: a row whose DISP is 0 still holds its deposit's DP.
    estoque.sql = QStringLiteral("select coalesce(sum(e.disp), 0), coalesce(sum(e.dp), 0) from estoque e ")
                  + (estado.tipo == 1 || estado.tipo == 2 ? QStringLiteral("join livros l on l.nbook = e.nbook ") : QString())
                  + QStringLiteral("where e.filial = :filial and ") + tipo;
    QSqlQuery& q = estoque.abre(conn);
    if (q.next()) {
        f.estoqueLoja = q.value(0).toLongLong();
        f.estoqueDeposito = q.value(1).toLongLong();
    }
    q.finish();
    // Sheet 2 sums lj2 and dep2, sheet 1 lj and dep.
    const QString sufixo = estado.folha == 2 ? QStringLiteral("2") : QString();
    QSqlQuery& c = conn.select(QStringLiteral("select coalesce(sum(lj%1), 0), coalesce(sum(dep%1), 0) from ctg where filial = ?")
                                   .arg(sufixo),
                               {filial});
    if (c.next()) {
        f.contagemLoja = c.value(0).toLongLong();
        f.contagemDeposito = c.value(1).toLongLong();
    }
    c.finish();
    return f;
}

void AplicaSetupBalanco(db::Connection& conn, const QString& filial, AcaoBalanco acao, int tipo, const QString& grupo)
{
    db::Transaction t(conn);
    switch (acao) {
    case AcaoBalanco::IncluiContagem1:
    case AcaoBalanco::IncluiContagem2:
        conn.exec(QStringLiteral("update empresa set numctg = ? where filial = ?"),
                  {acao == AcaoBalanco::IncluiContagem1 ? 1 : 2, filial});
        break;
    // Zeroing keeps the rows and the other sheet's counts, and makes the zeroed sheet the current
    // one.
    case AcaoBalanco::ZeraContagem1:
        conn.exec(QStringLiteral("update ctg set lj = 0, dep = 0 where filial = ?"), {filial});
        conn.exec(QStringLiteral("update empresa set numctg = 1 where filial = ?"), {filial});
        break;
    case AcaoBalanco::ZeraContagem2:
        conn.exec(QStringLiteral("update ctg set lj2 = 0, dep2 = 0 where filial = ?"), {filial});
        conn.exec(QStringLiteral("update empresa set numctg = 2 where filial = ?"), {filial});
        break;
    case AcaoBalanco::NovoBalanco: {
        // Deletes both sheets' counts of the branch and restarts on sheet 1, dated at midnight;
        // kind 0 stores an empty group whatever `grupo` holds.
        const QDate hoje = core::TDataHoraServidor(conn).pegaData();
        conn.exec(QStringLiteral("delete from ctg where filial = ?"), {filial});
        conn.exec(QStringLiteral("update empresa set ctg = ?, numctg = 1, tp_bal = ?, gr_bal = ? where filial = ?"),
                  {QDateTime(hoje, QTime(0, 0)), tipo, tipo == 0 ? QString() : grupo, filial});
        break;
    }
    }
    t.commit();
}

} // namespace nvx::stock
