#pragma once
#include "fiscal/nfe_model/dfconversao.h"

#include <QString>

namespace nvx::nfe {
class TInfEvento;
}

// The texts both event printouts take from an event: the parts of its access
// key, its environment and its code.
namespace nvx::danfe {

// The document parts of an access key as printed; a key shorter than 44
// characters gives the parts it has (empty ones past its end).
class ChaveEvento {
public:
    explicit ChaveEvento(QString chave) : chave_(std::move(chave)) {}
    QString Modelo() const { return chave_.mid(20, 2); }
    QString Serie() const { return chave_.mid(22, 3); }
    QString Numero() const { return chave_.mid(25, 9); }
    // The number in groups of three: 000.001.234.
    QString NumeroPontuado() const;
    // Month and year of issue: 03/24.
    QString MesAno() const { return chave_.mid(4, 2) + QLatin1Char('/') + chave_.mid(2, 2); }

private:
    QString chave_;
};

// "PRODUÇÃO", or "HOMOLOGAÇÃO - SEM VALOR FISCAL".
QString TextoAmbiente(nfe::TdfTipoAmbiente ambiente);
// The six-digit code of the event's type; empty for a type without one.
QString CodigoEvento(const nfe::TInfEvento& evento);

} // namespace nvx::danfe
