#pragma once
// The data-change export that the web-shop exchange writes for the export routines:
// the file of changed products, publishers and product types, its confirmation once
// delivered, and whether branch synchronisation is configured.
#include <QString>
#include <functional>
#include <memory>

namespace nvx::db {
class Connection;
}

namespace nvx::exchange {

class ExportacaoDados {
public:
    virtual ~ExportacaoDados() = default;
    // Writes the data-change file of `tipo` (1: the data-change export) into the
    // shared exchange folder; false, after its own message, when there is nothing to
    // export or it could not be written.
    virtual bool CriaArqExpDados(int tipo) = 0;
    // After the file was delivered: clears the change flags of the rows it took and
    // stamps the log rows with its number.
    virtual void GravaExpDados() = 0;
    // True when branch synchronisation is configured.
    virtual bool TemSinc();
};

// True when the branch synchronisation table SINCFTP has rows.
bool TemSinc(db::Connection& conexao);

// The maker of the data-change export, given at start-up by the web-shop exchange
// screen; empty while the program has none.
using FabricaExportacaoDados = std::function<std::unique_ptr<ExportacaoDados>()>;
FabricaExportacaoDados& fabricaExportacaoDados();

} // namespace nvx::exchange
