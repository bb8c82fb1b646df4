#pragma once
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace nvx::db {
class Connection;
}

namespace nvx::exchange::marketplace {

// One line of the marketplace's batch tracking file.
struct LinhaRastreioEV {
    int nsite = 0;
    int nped = 0;
    QString nome, cep, codigo;
};

// The batch tracking file of the marketplace's orders (salesperson "EV") whose status
// rows wait to go out: one line per order and order number with a tracking code, the
// recipient being the order's delivery contact and postal code when it has a delivery
// row, else the buyer's. Orders written once are stamped and left out of later files
// unless asked for again.
class RastreioEV {
public:
    explicit RastreioEV(db::Connection& c) : c_(c) {}

    // The groups of status rows of the orders to send, in the order of their highest
    // status; `incluirEnviados` takes also those already in an earlier file.
    std::vector<LinhaRastreioEV> pendentes(bool incluirEnviados);

    // A line of comma-separated fields, each quoted when it holds a comma, a quote or
    // a line break, its quotes doubled.
    static QString LinhaCsv(const QStringList& campos);

    enum class Gravacao { Gravado, SemRastreios, ErroArquivo };
    // The file in the workstation's code page with CR LF line ends, put in place only
    // once whole; then, in one transaction, the orders written get the file's date.
    Gravacao grava(const QString& arquivo, bool incluirEnviados, const std::function<void(int, int)>& progresso = {});

private:
    db::Connection& c_;
};

} // namespace nvx::exchange::marketplace
