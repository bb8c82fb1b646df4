#pragma once
// The coupons of the fiscal printers: register 60 of the Sintegra file, and the
// coupon and ST routines the other fiscal writers share.
#include "platform/base/currency.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>

namespace nvx::db {
class Connection;
}

namespace nvx::fiscal_export {
struct EstadoExportacao;
}

namespace nvx::fiscal_export::sintegra {

struct ExecucaoSintegra;

// The totals of a Z reduction as `R02` keeps them: the grand total `GT` and the
// day's gross sale `VDBRUTADIARIA` in whole cents, as the printer's register carries
// them (the partial totalisers of `R03`, the coupons and their items hold reais).
// Every fiscal writer reads a reduction through this one accessor.
struct ValoresReducaoZ {
    qint64 gtCentavos = 0;
    qint64 vendaBrutaCentavos = 0;
    // False when a stored value has a fraction of a cent.
    bool inteiros = true;
    Currency gt() const { return Currency::fromRaw(gtCentavos * 100); }
    Currency vendaBruta() const { return Currency::fromRaw(vendaBrutaCentavos * 100); }
};
ValoresReducaoZ ValoresReducao(const QVariant& gt, const QVariant& vdBrutaDiaria);

// The tax status of a partial totaliser in 4 characters: the rate of a taxed one
// ("01T1800" gives "1800"), otherwise its first character and three blanks.
QString SituacaoTotalizador(const QString& totalizador);
// The rate of a taxed totaliser in hundredths of a percent; 0 for the others.
qint64 AliquotaTotalizador(const QString& totalizador);

// Register 60 of the run: per printer of the branch its reductions (60M with 60A,
// 60D and 60I) and its period summary (60R).
void Reg60_NVCASH(ExecucaoSintegra& x);

// The products and units of the period's valid coupon items, for the SPED product
// and unit records: a code that is exactly one typed product is listed (by ISBN when
// longer than 6 characters, else by product code); any other raises `vProdGenerico`.
void Cupons_NVCASH(db::Connection& conexao, EstadoExportacao& estado);
// The same with the products of the codes found together: `produtos` answers the
// product of each code it is given by that rule (a code missing from its answer has
// none).
void Cupons_NVCASH(db::Connection& conexao, EstadoExportacao& estado,
                   const std::function<QHash<QString, QString>(const QStringList& codigos)>& produtos);
// The product of a coupon item's code by that rule: its code when exactly one typed
// product matches, else empty.
QString ProdutoDoCupom(db::Connection& conexao, const QString& codigo);

// Adds ST amounts to the row of a state in `TblST`, creating it.
void IncluiTblST(EstadoExportacao& estado, const QString& vUF, Currency VlOutCredST, Currency ValorRetST,
                 Currency ValorDevST);

} // namespace nvx::fiscal_export::sintegra
