#pragma once
// The ALTERDATA accounting file: the period's invoices and fiscal coupons, each item
// group as its header, amounts, party, observation and items.
#include <QStringList>

class QTextStream;

namespace nvx::db {
class Connection;
}

namespace nvx::fiscal_export {
struct EstadoExportacao;
}

namespace nvx::fiscal_export::alterdata {

// Writes the file into the run's stream; answers whether it ran to the end (false
// after its own message: nothing to export, a missing party or reduction, a value the
// layout cannot hold). A database error is raised.
bool ALTERDATA(db::Connection& conexao, EstadoExportacao& estado, QTextStream& arquivo);

// The company's code in the package: at most five digits. The message when it is not.
QString ChecaCodigoEmpresa(const QString& codigo);

// Every printer and day of the run's coupons without a Z reduction, one line each:
// "Erro de sincronização do caixa: falta a redução Z do ECF <série> no dia dd/mm/aaaa.
// Entre em contato com o suporte."
QStringList ChecaReducoesCupons(db::Connection& conexao, const EstadoExportacao& estado);

// Registers the writer "ALTERDATA" for the export screen.
void registraEscritores();

} // namespace nvx::fiscal_export::alterdata
