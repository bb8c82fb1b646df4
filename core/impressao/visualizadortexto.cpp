/*
 * Keeps the registered maker of coupon viewers in a function-local static, built on first use, so
 * registration works however early in start-up it runs.
 */
#include "core/impressao/visualizadortexto.h"

#include <stdexcept>

namespace Bib {

namespace {

CriaVisualizadorTexto& fabrica()
{
    static CriaVisualizadorTexto f;
    return f;
}

} // namespace

VisualizadorTexto::~VisualizadorTexto() = default;

void RegistraVisualizadorTexto(CriaVisualizadorTexto cria)
{
    fabrica() = std::move(cria);
}

std::unique_ptr<VisualizadorTexto> NovoVisualizadorTexto()
{
    if (!fabrica())
        throw std::runtime_error("O visualizador de cupons não está disponível nesta instalação.");
    return fabrica()();
}

} // namespace Bib
