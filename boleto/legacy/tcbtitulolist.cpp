#include "boleto/legacy/tcbtitulolist.h"

namespace nvx::cobranca {

int TcbTituloList::Add(const TcbTitulo& titulo)
{
    auto copia = std::make_unique<TcbTitulo>(titulo);
    // The bank code goes through its setter again, as on any assignment.
    copia->Cedente.ContaBancaria.Banco.setCodigo(titulo.Cedente.ContaBancaria.Banco.Codigo());
    copia->Sacado.ContaBancaria.Banco.setCodigo(titulo.Sacado.ContaBancaria.Banco.Codigo());
    itens_.push_back(std::move(copia));
    return int(itens_.size()) - 1;
}

} // namespace nvx::cobranca
