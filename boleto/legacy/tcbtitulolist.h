#pragma once
// The titles of a remittance: the list owns copies of the titles added to it.
#include "boleto/legacy/tcbtitulo.h"

#include <memory>
#include <vector>

namespace nvx::cobranca {

class TcbTituloList {
public:
    // Stores a copy of the title (instructions included) and answers its index;
    // later changes to `titulo` leave the copy as it was.
    int Add(const TcbTitulo& titulo);
    TcbTitulo& GetItem(int indice) { return *itens_.at(size_t(indice)); }
    const TcbTitulo& GetItem(int indice) const { return *itens_.at(size_t(indice)); }
    int Count() const { return int(itens_.size()); }
    void Clear() { itens_.clear(); }

private:
    std::vector<std::unique_ptr<TcbTitulo>> itens_;
};

} // namespace nvx::cobranca
