/*
 * Holds billing and payment data as plain public fields, without checks or totals of its own.
 */
#pragma once
#include "fiscal/nfe_model/dfconversaopagamento.h"
#include "fiscal/nfe_model/tdatetime.h"
#include "fiscal/nfe_model/tnvobjectlist.h"
#include "platform/base/currency.h"

#include <QString>

// The document model's billing (invoice and instalments) and payments.
namespace nvx::nfe {

class TFat {
public:
    QString nFat;
    Currency vOrig, vDesc, vLiq;
};

class TDupCollectionItem {
public:
    QString nDup;
    TDateTime dVenc;
    Currency vDup;
};
using TDupCollection = TNvObjectList<TDupCollectionItem>;

class TCobr {
public:
    TFat Fat;
    TDupCollection Dup;
};

class TpagCollectionItem {
public:
    TdfIndicadorPagamento indPag = ipNenhum;
    // Starts as fpDinheiro, the first enumerator, so an unset form looks like cash; tBand likewise
    // starts as bcVisa.
    TdfFormaPagamento tPag{};
    Currency vPag;
    TtpIntegra tpIntegra{};
    QString CNPJ;
    TdfBandeiraCartao tBand{};
    QString cAut;
};

// The payments, with the change given.
class TpagCollection : public TNvObjectList<TpagCollectionItem> {
public:
    // One amount for the whole list, not one for each payment.
    Currency vTroco;
};

} // namespace nvx::nfe
