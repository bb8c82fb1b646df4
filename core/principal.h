#pragma once
#include "platform/db/connection.h"
#include "platform/db/schema.h"
#include <QString>
#include <memory>

namespace nvx::core {

class TDM;

// The state of the program's main window that every part of the program reads:
// its folders, the SQL dialect, the workstation key and the one connection to the
// system database with the data module on it.
class Principal {
public:
    static Principal& instance();

    QString Dirdados;          // program folder, with a trailing "/"
    QString DirBase;           // server folder, with a trailing "/"
    QString vCharDt;           // date delimiter of the dialect
    QString vTrue;
    QString vFalse;
    quint32 NrHDLocal = 0;     // workstation key
    bool HDServidor = false;   // this is the server workstation
    QString vSfw = QStringLiteral("nvx");
    std::unique_ptr<db::Connection> ADODB;
    db::Schema schema;         // the declared schema of every subsystem

    // Decides the database of this program folder, opens the connection, fixes the
    // dialect and creates the data module. False after a message: the program ends.
    bool ConectaBancoDados();
    // Closes the connection and frees the data module.
    void desconecta();

private:
    std::unique_ptr<TDM> dm_;
};

inline Principal& principal() { return Principal::instance(); }

} // namespace nvx::core
