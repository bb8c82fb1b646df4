#pragma once
// The resend of the documents issued in contingency (NFC-e off line, NF-e on security
// forms) that wait at status 2: each row taken under its lock and read again, so
// that two workstations resending at once never send one document twice.
#include <QDate>
#include <QString>

#include <functional>
#include <vector>

namespace nvx::db {
class Connection;
}

namespace nvx::invoicing {

class EmissaoNFe;

class ReenvioNFCe {
public:
    struct Linha {
        int nped = 0;
        int nf = 0;
        QString tpnf;
        QDate dtemissao;
        QString xml;
    };

    ReenvioNFCe(db::Connection& c, EmissaoNFe& emissao, QString pastaPrograma);

    // The rows of the kind at status 2, by number.
    std::vector<Linha> Pendentes(const QString& tpnf);

    // Sends the row's document as a synchronous batch for "NC", asynchronous for
    // "NE" (the component configured for its kind): authorised or denied, the row
    // goes to 0 with the time of transmission; otherwise it stays at 2 with the
    // reason in RETORNO_SEFAZ. False when the row was no longer waiting (sent
    // already, or held by another workstation right now).
    bool Envia(const Linha& linha);

    // The batch number of each send ("yyyymmddhhmmss" of the server clock).
    std::function<QString()> Lote;

private:
    db::Connection& c_;
    EmissaoNFe& emissao_;
    QString pastaPrograma_;
};

} // namespace nvx::invoicing
