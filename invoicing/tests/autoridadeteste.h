#pragma once
// The outside of the issuing service on this machine: a program folder with the
// schemas and the services file pointed at the local authority stand-in (which
// authorises by itself), the installation settings that trust the stand-in and name
// the company's A1 file, and the workstation's rows (BASE, CFG with the sealed
// certificate password and CSC). Each instance puts the program folder back.
#include "platform/testing/servidorlocal.h"

#include <QString>
#include <QTemporaryDir>

namespace nvx::core {
class TDM;
}

namespace nvx::testing {

inline const QString CSCTeste = QStringLiteral("SEU-CODIGO-CSC-CONTRIBUINTE-36-CARACTERES");

class AutoridadeDeTeste {
public:
    AutoridadeDeTeste() = default;
    ~AutoridadeDeTeste();
    AutoridadeDeTeste(const AutoridadeDeTeste&) = delete;
    AutoridadeDeTeste& operator=(const AutoridadeDeTeste&) = delete;

    // Lays the folder out, starts the stand-in trusting the client CA `caPem` (`modo`
    // "confere" checks every request, "rapido" checks none and never waits) and
    // sets the installation for the company's PKCS#12 `pfx`; the program folder
    // becomes this one. Empty when all went well, else what failed.
    QString inicia(const QString& pfx, const QString& caPem, const QString& modo = QStringLiteral("confere"));
    // The installation settings of another workstation on the folder `pasta` laid out by
    // a running instance: the stand-in's CA `ca` trusted, the key file of that folder,
    // the company's PKCS#12 `pfx`.
    static void InstalacaoDaEstacao(const QString& pasta, const QString& pfx, const QString& ca);
    // The workstation "1" of branch 001 with its sealed secrets, and BASE; DM->CFG opened on it.
    void Estacao(core::TDM& dm) const;

    // The stand-in's rule for the document numbered `nNF`: a status code, "500" or
    // "lixo", with a delay in seconds; false when the rules file cannot be written.
    bool Regra(int nNF, const QString& status, double segundos = 0) const;

    QString Pasta() const { return programa_.path() + QLatin1Char('/'); }
    QString Notas() const { return Pasta() + QStringLiteral("NFE"); }
    QString Servidor() const { return programa_.path() + QStringLiteral("/servidor/"); }
    ServidorLocal& sefaz() { return sefaz_; }

private:
    QTemporaryDir programa_;
    ServidorLocal sefaz_;
    QString dirdadosAntes_;
    bool iniciada_ = false;
};

} // namespace nvx::testing
