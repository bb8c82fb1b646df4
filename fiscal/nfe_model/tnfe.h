#pragma once
#include "fiscal/nfe_model/nfecobrancapagamento.h"
#include "fiscal/nfe_model/nfefechamento.h"
#include "fiscal/nfe_model/nfeidentificacao.h"
#include "fiscal/nfe_model/nfeitens.h"
#include "fiscal/nfe_model/nfepartes.h"
#include "fiscal/nfe_model/nfetotaistransporte.h"
#include "fiscal/nfe_model/tprocnfe.h"
#include "fiscal/nfe_model/tsignature.h"

// The NF-e or NFC-e of layout 4.00 held in memory: one member per group of
// the published layout, owned and created with the document. It holds values
// only: no checks, no formats, no XML.
namespace nvx::nfe {

class TNFe {
public:
    TNFe();
    TNFe(const TNFe&) = delete;
    TNFe& operator=(const TNFe&) = delete;

    TInfNFe infNFe;
    TIde Ide;
    TEmit Emit;
    TAvulsa Avulsa;
    TDest Dest;
    TRetirada Retirada;
    TEntrega Entrega;
    TautXMLCollection autXML;
    TDetCollection Det;
    TTotal Total;
    TTransp Transp;
    TCobr Cobr;
    TpagCollection pag;
    TinfIntermed infIntermed;
    TInfAdic InfAdic;
    TExporta exporta;
    TCompra compra;
    TCana cana;
    TinfNFeSupl infNFeSupl;
    TSignature signature;
    TProcNFe procNFe;
    TinfRespTec infRespTec;
};

} // namespace nvx::nfe
