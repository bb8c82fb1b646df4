/*
 * Saves a fair customer and the students typed for it as one unit. GravaParte settles the code and
 * owns the transaction, then calls back here with that code, so that the students are inserted
 * before the commit.
 */
#include "parties/gravaclifair.h"
#include "core/bib/bib_codigos_novos.h"
#include "parties/gravaparte.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"

namespace nvx::parties {

namespace {

// The students' columns written from memory; NREG and CODIGO are given at saving.
const char* const kColunasAluno[] = {"ESCOLA", "NOME", "SERIE", "CELULAR", "EMAIL", "DTNASC"};

void gravaAlunos(db::Connection& c, db::Query& alunos, const QString& codigo)
{
    QList<int> indices;
    for (const char* coluna : kColunasAluno)
        indices << alunos.fieldByName(QString::fromLatin1(coluna)).index();
    for (int r = 0; r < alunos.rowCount(); ++r) {
        // The values follow the insert's column list: NREG, CODIGO, then the order of
        // kColunasAluno. A change to one needs the same change in the other.
        QVariantList valores{Bib::ProximoRegistro(c, QStringLiteral("ALUNOS"), QStringLiteral("NREG")), codigo};
        for (int i : indices)
            valores << alunos.valueAt(r, i);
        c.exec(QStringLiteral("insert into alunos (nreg, codigo, escola, nome, serie, celular, email, dtnasc)"
                              " values (?,?,?,?,?,?,?,?)"),
               valores);
    }
}

} // namespace

QString GravaClifair(db::Connection& c, db::DataSet& cliente, db::Query* alunos)
{
    // Only cached rows are still unsaved; inserting any others would duplicate them.
    const bool pendentes = alunos && alunos->active() && alunos->cachedUpdates();
    return GravaParte(c, cliente, QStringLiteral("C"), nullptr, nullptr, [&](const QString& codigo) {
        if (pendentes)
            gravaAlunos(c, *alunos, codigo);
    });
}

} // namespace nvx::parties
