#pragma once
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>

namespace nvx::db {
class Connection;
}

// What the open orders hold of a product in a branch: reserved (sent reservations,
// quote items marked reserved, branch orders other branches addressed to this one),
// on order (sent supplier orders and branch orders this branch placed) and separated
// for quotes. One rule for each column, read by the general rebuild and by the
// reservation and order modes alike.
namespace nvx::stock {

struct OrdensAbertas {
    int reserva = 0;
    int qtped = 0;
    int qtsep = 0;
};

// The products a statement reads: those listed or, with `faixa`, every product from
// the first code listed to the last (a list that holds every product of its range,
// read as one index range instead of one probe per code). With `matriz` (the server
// engine) the codes go bound as one array, so that the statement's text is the same
// for any number of products: prepared once a run and planned once.
struct FiltroProdutos {
    QStringList codigos;
    bool faixa = false;
    bool matriz = false;
    // An array filter of a movement table may also name items by their keys (NREG).
    bool porChaves = false;
    QVariantList chaves;

    FiltroProdutos(const QStringList& c = {}, bool f = false) : codigos(c), faixa(f) {}
    static FiltroProdutos emMatriz(const QStringList& c);
    // The items of these keys too, whatever their products.
    void comChaves(const QVariantList& k)
    {
        porChaves = true;
        chaves = k;
    }
    bool vazio() const { return codigos.isEmpty(); }
    // "coluna in (?, ...)", "coluna between ? and ?" or "coluna = any(cast(? as
    // citext[]))", with keys "(... or nreg = any(cast(? as integer[])))" where the
    // key column is the NREG beside `coluna` (same qualifier); `valores` adds their
    // values.
    QString condicao(const QString& coluna) const;
    void valores(QVariantList& p) const;
};

// The open order items of the branch as rows (nbook, reserva, qtped), of the products
// given (every product when none); the values the text takes are added to `p`.
QString TextoOrdensAbertas(const QString& filial, const QDateTime& limite, const FiltroProdutos& produtos,
                           QVariantList& p);
// The same, each order table reading the products `produtosDe` names for it (with an
// array filter of no codes, none).
QString TextoOrdensAbertasPorTabela(const QString& filial, const QDateTime& limite,
                                    const std::function<FiltroProdutos(const QString& tabela)>& produtosDe, QVariantList& p);

// Orders dated before `limite` (the first moment after the movement limit) count.
OrdensAbertas SomaOrdensAbertas(db::Connection& conexao, const QString& filial, const QString& nbook,
                                const QDateTime& limite);

// The set-based reckoning of every product of the branch: the open-order sums and the
// movement counts of the counting rules, over the links as stored, written by one
// insert ... select ... group by into `tabela` (NBOOK, DISP, DP, RESERVA, QTPED,
// CONSIG, EXAME, EV, QTSEP), which must exist. Answers the rows written. The table
// name must be a plain identifier.
int GravaSaldosConjunto(db::Connection& conexao, const QString& filial, const QDate& fimMovimento,
                        const QString& tabela);

} // namespace nvx::stock
