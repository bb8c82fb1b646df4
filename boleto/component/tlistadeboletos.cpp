/*
 * Keeps the titles in insertion order, with construction and destruction defined here because
 * destroying the owned pointers needs the complete TNvTitulo.
 */
#include "boleto/component/tlistadeboletos.h"

#include "boleto/component/tnvtitulo.h"

namespace nvx::boleto {

TListadeBoletos::TListadeBoletos() = default;
TListadeBoletos::~TListadeBoletos() = default;

void TListadeBoletos::Clear()
{
    titulos_.clear();
}

void TListadeBoletos::Add(std::unique_ptr<TNvTitulo> titulo)
{
    titulos_.push_back(std::move(titulo));
}

} // namespace nvx::boleto
