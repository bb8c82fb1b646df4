#pragma once
#include "invoicing/nfe_service/somasnfe.h"

#include <QDate>
#include <QHash>
#include <QString>

namespace nvx::core {
class TDM;
}
namespace nvx::db {
class DataSet;
}
namespace nvx::nfe {
class TNFe;
}

// The item stage of the fiscal document of an order: every row of the item buffer
// AuxPed becomes one item with its product data, values, the documents it returns
// and its tax groups, and adds to the running sums. The taxes were computed when the
// order was entered; this stage copies them and decides which groups appear.
namespace nvx::invoicing {

struct ArgumentosNFe;

class ItensNFe {
public:
    // `empresa` is the issuing branch's EMPRESA row; `etapa` the step label of the
    // build, which the stage keeps up to date while it runs.
    ItensNFe(core::TDM& dm, db::DataSet& empresa, QString& etapa);

    // Adds the items to `nfe`, whose identification and recipient are already set;
    // `layout` is the description layout chosen (0 for none). An invalid item raises
    // ErroNFe with its text; any other failure raises with `etapa` naming the item.
    void Gerar(nfe::TNFe& nfe, const ArgumentosNFe& a, int layout, const QDate& hoje, SomasNFe& somas);

    // The approximate tax of an item value at a rate in percent, truncated to the cent.
    static Currency TributoAproximado(Currency valor, double aliquota);
    // The share of the interstate ICMS that goes to the destination, by the year (two
    // digits) of a key: 40, 60, 80, 100 from "16" on, 0 before.
    static int PartilhaPorAnoChave(const QString& chave);
    // The same by a calendar year.
    static int PartilhaPorAno(int ano);

private:
    struct TipoProduto {
        double icms = 0;
        double ibpt = 0;
        QString cest;
    };
    const TipoProduto& tipo(const QString& codigo);
    // The references to the earlier documents of a returned item.
    void referencia(nfe::TNFe& nfe, const ArgumentosNFe& a);

    core::TDM& dm_;
    db::DataSet& empresa_;
    QString& etapa_;
    QHash<QString, TipoProduto> tipos_;
    QString ultimaChave_;
};

} // namespace nvx::invoicing
