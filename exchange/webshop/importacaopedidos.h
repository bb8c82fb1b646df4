#pragma once
#include <QString>
#include <QStringList>
#include <functional>

namespace nvx::db {
class Connection;
}

// The web shop's order files taken in: customers, students, the catalog section,
// order headers (quotes CTRPED "O") with their items, the payment rows of orders that
// arrive paid, reservations, the to-order list and the status changes the shop
// reports. Each file is one transaction under the lock of the company row, with
// EMPRESA.SNV moved at its end: a file is kept whole or not at all, and a file that
// another workstation took is passed over. No message is shown here; the result says
// what the screen shows once the work is committed.
namespace nvx::exchange::webshop {

// The progress of the import: the label (file or order), the line and the lines.
using ProgressoSite = std::function<void(const QString& rotulo, int posicao, int maximo)>;

struct ResultadoArquivoSite {
    enum Estado {
        Importado,   // every row of the file written and SNV moved
        JaImportado, // SNV already past it: another workstation took it
        Recusado,    // nothing written; the import of the run ends
        Abortado     // nothing written; the run ends at once after the box
    };
    Estado estado = Recusado;
    QString mensagem;     // the box's text when refused or aborted
    QString titulo;       // its caption, empty for the default
    QStringList avisos;   // status lines refused, to-order warnings, students not stored
    int pedidos = 0;      // blocks counted
};

// Imports the order file `bytes` as number `numero` (the file expected after SNV) on
// the data module's connection.
ResultadoArquivoSite ImportaArquivoPedidos(db::Connection& c, const QByteArray& bytes, int numero,
                                           const ProgressoSite& progresso = {});

struct ResultadoImportacaoSite {
    bool ok = true;        // nothing pending, or at least one file went through
    bool aborta = false;   // the run ends at once (after `mensagem`)
    QString mensagem;      // the refusal to show, empty when none
    QString titulo;
    QStringList avisos;
    int arquivos = 0;      // files imported
};

// The pending files: `pendentes` files from number `primeiro` in the exchange folder
// `pasta` (SNV<n>.TXT), or, when `arquivoLocal` is given, that file once as the number
// after SNV. Stops at the first file refused.
ResultadoImportacaoSite ImportaDados(db::Connection& c, const QString& pasta, int primeiro, int pendentes,
                                     const QString& arquivoLocal = QString(), const ProgressoSite& progresso = {});

// The distributor price of a book for a customer whose discount is `descCli`: the
// selling price less the first discount found of the customer's for the book (CFLV),
// the book's own (DESCCLI), the customer's for the publisher (CFDESC), the publisher's
// (DESCCLI), else `descCli`; the selling price itself when `descCli` is not above 0.
double AchaPrDistr(db::Connection& c, const QString& nbook, const QString& cliente, double descCli);

} // namespace nvx::exchange::webshop
