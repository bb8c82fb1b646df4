#pragma once

namespace nvx::catalog {

// The catalog update screen "Atualização Cadastro de Livros". The start-up opens
// it on the server workstation when the catalog is older than the previous working
// day; until the package download is built there is no package to apply.
class TFrmImpAut {
public:
    // Applies every package not applied yet; answers how many were applied.
    int AtualizaAutomatico();
};

} // namespace nvx::catalog
