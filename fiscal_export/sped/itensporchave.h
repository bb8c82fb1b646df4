#pragma once
// The items of many documents read with one statement and found again by the key the
// documents name them by, so that the writers do not run a selection per document.
#include <QHash>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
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

class ItensPorChave {
public:
    // `sql` selects item rows with their header's CTR.NF, CTR.SERIE, CTR.TPNF,
    // CTR.CLIFORN and CTR.ES as K_NF, K_SERIE, K_TPNF, K_CLIFORN and K_ES, in the order
    // every document takes its items. The rows are read whole before anything else runs.
    ItensPorChave() = default;
    ItensPorChave(db::Connection& c, const QString& sql, const QVariantList& valores);

    // The rows of one key, in the statement's order.
    const std::vector<QVariantMap>& de(const std::optional<ChaveItens>& chave) const;
    // The rows of one key whatever their party.
    const std::vector<QVariantMap>& deQualquerParte(const std::optional<ChaveItens>& chave) const;

    // The items of `tabela` (`colunas` after the key's) of the orders whose invoice
    // number lies between the least and the greatest of `numeros` (documents' NF, a
    // NULL left out) and is the number of a document of `condicaoNotas` (a condition
    // on NFISCAL NF, `valoresNotas` its values), of the run's branch, in `ordem`.
    static ItensPorChave DoTrecho(ExecucaoSPED& x, const QString& tabela, const QString& colunas,
                                  const QVariantList& numeros, const QString& condicaoNotas,
                                  const QVariantList& valoresNotas, const QString& ordem);

private:
    QHash<ChaveItens, std::vector<QVariantMap>> porChave_;
    QHash<ChaveItens, std::vector<QVariantMap>> semParte_;
};

} // namespace nvx::fiscal_export::sped
