#pragma once
// The items of many documents read with one statement and found again by the key the
// documents name them by, so that the writers do not run a selection per document.
#include "platform/base/currency.h"

#include <QHash>
#include <QString>
#include <QVariantList>
#include <array>
#include <memory>
#include <optional>
#include <vector>

namespace nvx::db {
class Connection;
}

namespace nvx::fiscal_export::sped {

struct ExecucaoSPED;

// The item table of a document's kind of party: "CL" MOVCLI, "FF" MOVFOR, any other
// MOVFIL.
QString TabelaDoTipo(const QString& tipoCF);

// How a document finds its items through their order headers (CTR): the invoice
// number, the series without blanks, the kind of note, the party and the direction,
// compared as the database compares them: case ignored, a NULL matching nothing.
struct ChaveItens {
    qlonglong nf = 0;
    QString serie, tpnf, cliforn, es;
    friend bool operator==(const ChaveItens&, const ChaveItens&) = default;
};
size_t qHash(const ChaveItens& k, size_t seed = 0);

// A document's key from the values its own selection would bind; none when one of
// them is NULL (such a selection finds no item).
std::optional<ChaveItens> ChaveDoDocumento(const QVariant& nf, const QString& serie, const QString& tpnf,
                                           const QString& cliforn, const QString& es);

// An item row read by `ItensPorChave`: its values by the selection's column position.
// A writer finds the positions of the columns it reads once (`coluna`), not a name per
// value; an absent column (-1) reads as NULL.
class LinhaItem {
public:
    const QVariant& operator[](int coluna) const;
    // The position of a column (upper-case name), -1 when the selection has none.
    int coluna(const QString& nome) const;
    // A value as trimmed text, as a number and as money (NULL gives 0).
    QString texto(int coluna) const { return (*this)[coluna].toString().trimmed(); }
    double numero(int coluna) const { return (*this)[coluna].toDouble(); }
    Currency moeda(int coluna) const { return Currency::fromDouble(numero(coluna)); }

private:
    friend class ItensPorChave;
    const QVariant* valores_ = nullptr;
    const QHash<QString, int>* colunas_ = nullptr;
};

// The positions of the item columns the writers read, found once per document from
// one of its rows (-1 for a column its selection has not).
struct ColunasItem {
    explicit ColunasItem(const LinhaItem& l);
    int nbook, qtde, un, tpprod, prlista, prunit, cst, cfop, baseicms, aliqicms, vicms, baseicmsst, aliqicmsst,
        vst, baseipi, aliqipi, vipi, cstipi, cstpis, cstcofins, vpis, vcofins, pis, cofins, vlvenda, op, vfrete, vseg,
        voutro, npedItem, nreg;
};

class ItensPorChave {
public:
    // `sql` selects item rows with their header's CTR.NF, CTR.SERIE, CTR.TPNF,
    // CTR.CLIFORN and CTR.ES as K_NF, K_SERIE, K_TPNF, K_CLIFORN and K_ES, in the order
    // every document takes its items. The rows are read whole before anything else runs.
    ItensPorChave() = default;
    ItensPorChave(db::Connection& c, const QString& sql, const QVariantList& valores);

    // The rows of one key, in the statement's order.
    const std::vector<LinhaItem>& de(const std::optional<ChaveItens>& chave) const;
    // Every row's value of a column (upper-case name), in the statement's order; none
    // when the selection has no such column.
    std::vector<QVariant> valoresDe(const QString& coluna) const;
    // The rows of one key whatever their party.
    const std::vector<LinhaItem>& deQualquerParte(const std::optional<ChaveItens>& chave) const;

    // The items of `tabela` (`colunas` after the key's) of the orders whose invoice
    // number lies between the least and the greatest of `numeros` (documents' NF, a
    // NULL left out) and is the number of a document of `condicaoNotas` (a condition
    // on NFISCAL NF, `valoresNotas` its values), of the run's branch, in `ordem`.
    static ItensPorChave DoTrecho(ExecucaoSPED& x, const QString& tabela, const QString& colunas,
                                  const QVariantList& numeros, const QString& condicaoNotas,
                                  const QVariantList& valoresNotas, const QString& ordem);

private:
    // `f(chave, linha)` for every row whose key has no NULL, in the statement's order.
    template <class F>
    void paraCadaLinha(F&& f) const;

    // Every row's values one after another, and the column positions; both stay where
    // they are when the object moves, so the rows' views stay valid.
    std::vector<QVariant> valores_;
    std::shared_ptr<const QHash<QString, int>> colunas_;
    int largura_ = 0;
    // The positions of K_NF, K_SERIE, K_TPNF, K_CLIFORN and K_ES.
    std::array<int, 5> chave_{-1, -1, -1, -1, -1};
    QHash<ChaveItens, std::vector<LinhaItem>> porChave_;
    mutable std::optional<QHash<ChaveItens, std::vector<LinhaItem>>> semParte_;
};

} // namespace nvx::fiscal_export::sped
