#pragma once
#include <QDateTime>
#include "platform/db/connection.h"
#include "platform/db/schema.h"
#include <QDate>
#include <QString>
#include <functional>
#include <memory>

namespace nvx::core {

class TDM;
class TDataHoraServidor;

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
    std::unique_ptr<TDataHoraServidor> fDataHoraServidor; // the server clock of the run

    // Login state.
    bool bSenha = false;       // a login was confirmed
    QString vUsuario;          // US.NOME of the logged-in user
    QString vFilial;           // working branch (EMPRESA.FILIAL)
    QString vInstituicao;      // EMPRESA.INSTITUICAO of the working branch
    int vTipoMenu = 0;         // 0 ribbon, other values the classic menu

    // The workstation's parameter row, copied at login.
    QString vIFundo, vCFundo, vImprNF, vImprConsumidor, vImpPed, vMiniImpPed, vModImp, vImpEtiq, vModEtiq, vSNFisc,
        vSerieNFCe, vSerieSAT, vSCupom, vNCaixa, vMD5, vModCupom, vPorta, vTimbre;
    bool vYandeh = false;      // daily export of the book-information service
    QDate vDtYandeh;
    bool vEsphera = false;     // daily sales file
    QDate vDtEsphera;

    bool UsaEstFornecedor = false;

    // Hooks of the main window: the user shown in the status bar, and the menu or
    // ribbon built from the logged-in user's rights.
    std::function<void(const QString&)> mostraUsuario;
    std::function<void()> constroiMenu;
    // The parameter screen in its workstation-only mode, for a workstation not yet set up.
    std::function<void()> abreParametrosEstacao;
    // The main window takes the caption given and its background colour and picture
    // from vCFundo and vIFundo (after the workstation's parameters are saved).
    std::function<void(const QString& caption)> aplicaJanela;

    // Decides the database of this program folder, opens the connection, fixes the
    // dialect and creates the data module. False after a message: the program ends.
    bool ConectaBancoDados();
    // Closes the connection and frees the data module.
    void desconecta();

private:
    std::unique_ptr<TDM> dm_;
};

inline Principal& principal() { return Principal::instance(); }

// The server's date and time by the clock of the run; the workstation's before one exists.
QDateTime agoraServidor();

} // namespace nvx::core
