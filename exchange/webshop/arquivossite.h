#pragma once
#include "exchange/webshop/importacaopedidos.h"
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

namespace nvx::db {
class Connection;
class Transaction;
}

// The two files the web-shop exchange sends back to the shop: the stock of the
// products changed since the last file (EST_<yyyymmddhhnnss>.TXT) and the progress of
// its orders (LOG<n>.TXT). What a file carried is recorded only once the file reached
// the server, so a failed upload loses nothing: the next file carries it again.
namespace nvx::exchange::webshop {

// Sends the local file `caminho` to the server as `nome`, replacing a remote file of
// that name: 1 sent, 0 the transfer failed, -1 no connection (already reported).
using EnviaArquivoSite = std::function<int(const QString& caminho, const QString& nome)>;

// True when the table has a row: RAWE marks an installation whose shop stock comes
// from another channel, tab_mp one whose status log is shared with marketplaces.
bool TemSincRawe(db::Connection& c);
bool TemNVPLACE(db::Connection& c);

class EstoqueSite {
public:
    EstoqueSite(db::Connection& c, const QString& pasta, ProgressoSite progresso = {});

    // Marks the branch's changed stock rows ('S' to 'T') and writes one line per row
    // still marked, read in one grouped query, its quantity DISP + DP - RESERVA - what
    // open shop orders hold + DISP_FF, never below 0. No row: no file, true. False
    // when the file could not be saved.
    bool GeraExportEstoque();
    // Sends the file; once it is on the server the marks of the rows it carried go.
    // False with `Erro` (empty when the connection already said why) otherwise.
    bool UpLoadEstoque(const EnviaArquivoSite& envia);

    QString Nome, Caminho, Erro;

private:
    db::Connection& c_;
    QString pasta_;
    ProgressoSite progresso_;
};

class LogSiteArquivo {
public:
    LogSiteArquivo(db::Connection& c, const QString& pasta, bool soDoSite, ProgressoSite progresso = {});
    ~LogSiteArquivo();

    // The highest LOGSITE.ARQ, 0 when none.
    int AchaUltLog();
    // Under the company row's lock (held until the upload is recorded or given up):
    // the status rows not yet sent, in their order, into LOG<n>.TXT. No row: no file,
    // true. False when the file could not be saved. A row whose code, shop number or
    // invoice number is wider than its field is left out, unsent, and named in
    // `Avisos`.
    bool GeraLogSite();
    // Sends the file and, once it is on the server, records what it carried
    // (MarcaLogSite). False with `Erro` when either fails; nothing is recorded then.
    bool UpLoadLogSite(const EnviaArquivoSite& envia);
    // Stamps the file number on the status rows it carried (an invoiced row only
    // with its invoice number) and on the item lines, and commits.
    bool MarcaLogSite();
    // Gives the file up without recording anything.
    void Desiste();

    QString Nome, Caminho, Erro;
    QStringList Avisos;
    int Numero = 0;

private:
    db::Connection& c_;
    QString pasta_;
    bool soDoSite_;
    ProgressoSite progresso_;
    std::unique_ptr<db::Transaction> t_;
    std::vector<qint64> linhas_; // LOGSITE.NREG carried and to be marked
    std::vector<qint64> itens_;  // ORC.NREG of the item lines
};

} // namespace nvx::exchange::webshop
