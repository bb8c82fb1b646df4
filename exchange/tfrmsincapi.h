#pragma once
#include "exchange/buscacep.h"
#include <QString>

namespace nvx::exchange {

// The supplier-API service, created once at start-up and living for the run.
// With no online supplier configured it has nothing to report.
class TFrmSincAPI {
public:
    QString MostrarEstFFExt(const QString& isbn);
    void Limpa_SincEstoque(const QString& nbook, const QString& filial);
    // True when the supplier of the code is an active on-line supplier; FFExt is then
    // on its row.
    bool FornecedorOnLine(const QString& codigo);
    // The address of a postal code from the postal-code service (BuscaCEP on the
    // data module's connection), left in the fields below; false when there is none.
    bool BuscaCEP(const QString& cep);

    QString Endereco, Complemento, Bairro, Cidade, UF, DDD;
    int CodMUN = 0;
};

extern TFrmSincAPI* FrmSincAPI;

} // namespace nvx::exchange
