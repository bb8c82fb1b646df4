#pragma once
#include <QDateTime>
#include <QHash>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>

namespace nvx::db {
class Connection;
}

// The picking lists of a branch (AXITSEP): one list per branch replaced by each build
// (per customer), or numbered waves of which up to twenty stay open (per publisher).
namespace nvx::shipping::separacao {

enum class TipoApanha {
    PorCliente, // one list per branch, replaced whole
    Numerada    // waves 1, 2, 3 ... the oldest open one worked by the scanner
};

struct PedidoApanha {
    TipoApanha tipo = TipoApanha::PorCliente;
    QString filial;
    bool repescagem = false;     // serve every open order since 1 January 2012
    QDateTime horaAnterior;      // the list time the per-customer screen last read
};

struct GeracaoApanha {
    bool ok = false;
    QString erro;          // the refusal shown, nothing written
    int napanha = 0;       // the wave built (numbered lists)
    int linhas = 0;        // rows written
    QStringList falhas;    // products whose row could not be written
    QDateTime hora;        // the new list time
};

// The branch's list time (greatest HORA, invalid when none), newest wave and oldest
// open wave (or the smallest when every row is closed).
struct SituacaoApanha {
    QDateTime hora;
    int ultima = 0;
    int maisAntigaAberta = 0;
    bool aberta = false; // some row still waits for separation
};
SituacaoApanha LeSituacaoApanha(db::Connection& c, const QString& filial);

// The committed quantity of each product for each candidate order: what orders
// released before `data` hold in the branch, leaving that order out. One grouped
// statement; the per-product figure for an order is the product's total less that
// order's own part.
class Comprometidos {
public:
    void carrega(db::Connection& c, const QString& filial, const QDateTime& data);
    int de(const QString& nbook, int npedExcluido) const;

private:
    QHash<QString, int> total_;
    QHash<QPair<QString, int>, int> parte_;
};

// Builds a new list as one transaction under the branch's run lock: the candidates
// (released items with open quantity and free stock), oldest release first per
// product, allotted the branch's free stock. `progresso` is told (done, total).
GeracaoApanha GeraApanha(db::Connection& c, const PedidoApanha& pedido,
                         const std::function<void(int, int)>& progresso = {});

// The statements of a build, also measured bare: the candidates (by product, then
// release) with their parameters for the cut-off date `d`, the grouped commitments
// (branch, date three times) and the row insert.
QString SqlCandidatosApanha(TipoApanha tipo);
QVariantList ParametrosCandidatosApanha(const PedidoApanha& p, const QDateTime& d);
QString SqlComprometidos();
QString SqlInsereApanha();

// Deletes the branch's wave `napanha` (administrators only); answers the message.
QString ExcluiApanha(db::Connection& c, const QString& filial, int napanha, bool* excluiu = nullptr);

} // namespace nvx::shipping::separacao
