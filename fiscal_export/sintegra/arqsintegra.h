#pragma once
// The Sintegra magnetic file of a period: the company, its parties' documents, the
// coupons, the consumer notes, the inventory and the products, with the totals.
#include <QHash>
#include <QString>

class QTextStream;

namespace nvx::db {
class Connection;
}

namespace nvx::fiscal_export {
struct EstadoExportacao;
struct LinhaParticipante;
}

namespace nvx::fiscal_export::sintegra {

struct ExecucaoSintegra;

// Writes the whole file into the run's stream; answers false, after its message, when
// it stopped (the screen then keeps no file). A database error is raised.
bool ARQ_SINTEGRA(db::Connection& conexao, EstadoExportacao& estado, QTextStream& arquivo);

// Records 10, 11 (the logged-in branch's company row), 61 and 61R.
void REGISTRO(ExecucaoSintegra& x, const QString& sReg);

// The party problems of the period's documents, one block per party; empty when
// every party is complete. The parties read are kept in `partes` when given, by
// `TIPOCF` and code.
QString VerificaParticipantes(ExecucaoSintegra& x, QHash<QString, LinhaParticipante>* partes = nullptr);

// Record 90: as many as the pairs need, the "99" total in the last.
void Registro90(ExecucaoSintegra& x);

} // namespace nvx::fiscal_export::sintegra
