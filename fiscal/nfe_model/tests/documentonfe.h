#pragma once
#include "fiscal/nfe_model/tnfe.h"

// The documents the writer's tests and benchmark start from: a one-item
// NF-e 4.00 of a normal-regime issuer that the official schema accepts.
namespace nvx::nfe::teste {

// Fills `nfe` (a new document) as that NF-e.
void PreencherNFe(TNFe& nfe);
// Fills `nfe` as the NFC-e of that issuer in homologation: two items, paid
// by debit card with change, for an anonymous consumer; no QR code yet.
void PreencherNFCe(TNFe& nfe);
// Appends an item numbered `n` with the base item's values.
TDetCollectionItem& AdicionarItem(TNFe& nfe, int n);
// The alert format the invoicing service sets.
inline constexpr const char* FormatoAlertaNotas = "[ %TAGNIVEL%%TAG% ] %DESCRICAO% - %MSG%";

} // namespace nvx::nfe::teste
