#include "sales/pedido/gravapedido.h"

#include <stdexcept>

namespace nvx::sales {

bool GravaPedido(const QString&, const QString&, const QString&, const QString&, int, double, bool, bool)
{
    throw std::runtime_error("GravaPedido ainda não está disponível");
}

bool GravaAlteracaoDevolucao(const QString&)
{
    throw std::runtime_error("GravaAlteracaoDevolucao ainda não está disponível");
}

void AplicaComplementoPreco()
{
    throw std::runtime_error("AplicaComplementoPreco ainda não está disponível");
}

} // namespace nvx::sales
