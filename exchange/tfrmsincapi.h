#pragma once
#include "exchange/buscacep.h"
#include <QString>

namespace nvx::exchange {

// The supplier-API service, created once at start-up and living for the run.
// With no online supplier configured it has nothing to report.
class TFrmSincAPI {
public:
    virtual ~TFrmSincAPI() = default;
    QString MostrarEstFFExt(const QString& isbn);
    void Limpa_SincEstoque(const QString& nbook, const QString& filial);
    // True when the supplier of the code is an active on-line supplier; FFExt is then
    // on its row.
    bool FornecedorOnLine(const QString& codigo);
    // The address of a postal code from the postal-code service (BuscaCEP on the
    // data module's connection), left in the fields below; false when there is none.
    bool BuscaCEP(const QString& cep);

    // The outside suppliers' stock. Until the supplier API client answers them no
    // supplier is asked: the batch check fails and every single answer is -1.
    // "BD" when the supplier's stock is read in its database, else through its API.
    QString TpSinc;
    // Asks the supplier for the stock of the barcodes (each in double quotes, comma
    // separated) and stores it in ESTOQUE; false when the supplier was not asked.
    virtual bool Checar_Estoque_API(const QString& fornecedor, const QString& codigos);
    // The supplier stock stored for the product; -1 when there is none.
    virtual int Estoque_FFExt(const QString& fornecedor, const QString& nbook);
    // The product's stock at the supplier; -1 when the supplier cannot be asked.
    virtual int Pesq_Estoque_BDExt(const QString& fornecedor, const QString& isbn);

    QString Endereco, Complemento, Bairro, Cidade, UF, DDD;
    int CodMUN = 0;
};

extern TFrmSincAPI* FrmSincAPI;

} // namespace nvx::exchange
