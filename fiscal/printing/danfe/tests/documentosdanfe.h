#pragma once
#include "fiscal/nfe_model/tnfe.h"

#include <QString>
#include <functional>
#include <vector>

namespace nvx::danfe {
class TNvNFeDANFEClass;
}

// The documents the DANFE prints are tested on, built on the writer's test
// NF-e: each is a document with its key and the DANFE options the issuing
// service sets for it.
namespace nvx::danfe::teste {

// The options the issuing service gives the report-file DANFE.
void ConfigurarComoEmissor(TNvNFeDANFEClass& danfe);
// The writer's one-item NF-e in production with its key and check digit.
void PreencherNFe(nfe::TNFe& nfe);
// The same, authorised: protocol 135260000012345 received on 05/03/2026 at
// 14:10:00, status 100.
void PreencherAutorizada(nfe::TNFe& nfe);
// Gives the document the key of its fields (after a change of them).
void AtualizarChave(nfe::TNFe& nfe);

struct Documento {
    const char* nome;
    std::function<void(nfe::TNFe&, TNvNFeDANFEClass&)> preparar;
};
// Authorised, cancelled (marked, status 101, status 135), denied (301),
// FS-DA, DPEC, homologation, NFC-e, three items, export.
const std::vector<Documento>& Documentos();

} // namespace nvx::danfe::teste
