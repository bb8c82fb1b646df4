/*
 * Saves and deletes the series of a school. Students refer to a series by school and name rather
 * than by NREG, so a rename has to be carried over to ALUNOS in the same transaction, and a
 * deletion is refused while students still match.
 */
#include "consignment/schools/gravacaoserie.h"
#include "platform/db/connection.h"
#include "platform/db/dberror.h"
#include "platform/db/transaction.h"

#include <QVariant>

namespace nvx::consignment {

qint64 GravaSerie(db::Connection& conexao, qint64 nreg, const QString& nome, const QString& instituicao,
                  const QString& nomeLido, const QString& escolaLida)
{
    db::Transaction t(conexao);
    if (nreg <= 0) {
        conexao.exec(QStringLiteral("insert into series (nome, instituicao, atualizar) values (?, ?, 'S')"),
                     {nome, instituicao});
        nreg = conexao.lastInsertId(QStringLiteral("SERIES"), QStringLiteral("NREG")).toLongLong();
    } else {
        const QString sql = QStringLiteral(
            "update series set nome = ?, instituicao = ?, atualizar = 'S' where nreg = ? and coalesce(nome, '') = ? "
            "and coalesce(instituicao, '') = ?");
        // No row matches when the series is gone or its name or school has changed since it was
        // read.
        if (conexao.exec(sql, {nome, instituicao, nreg, nomeLido, escolaLida}) == 0)
            throw db::DbError::ofKind(db::DbError::Kind::Conflict, sql, QStringLiteral("SERIES %1").arg(nreg));
        // Moves students from the old pair to the new one; otherwise they would point to a series
        // that no longer exists.
        if (nome != nomeLido || instituicao != escolaLida)
            conexao.exec(QStringLiteral("update alunos set escola = ?, serie = ? where escola = ? and serie = ?"),
                         {instituicao, nome, escolaLida, nomeLido});
    }
    t.commit();
    return nreg;
}

bool ExcluiSerie(db::Connection& conexao, qint64 nreg)
{
    // Test and deletion are one statement, so false covers both a series in use and an unknown
    // NREG.
    return conexao.exec(QStringLiteral("delete from series where nreg = ? and not exists (select 1 from alunos a "
                                       "where a.escola = series.instituicao and a.serie = series.nome)"),
                        {nreg}) > 0;
}

} // namespace nvx::consignment
