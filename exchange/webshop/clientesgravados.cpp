#include "exchange/webshop/clientesgravados.h"
#include "core/bib/bib_codigos_novos.h"
#include "core/bib/bib_textos.h"
#include <optional>

namespace nvx::exchange::webshop {

namespace {

// The key GravaClienteSite finds the customer by, when it finds it by one that its own
// write stores: the CPF/CNPJ digits, or a foreigner's INSCR; empty otherwise.
QString chaveGravados(const ClienteSite& c)
{
    const QString digitos = Bib::SoNumeros(c.cgc);
    if (!digitos.isEmpty())
        return QStringLiteral("D") + digitos;
    if (c.estrangeiro && !c.inscr.isEmpty())
        return QStringLiteral("I") + c.inscr;
    return {};
}

} // namespace

GravacaoClienteSite ClientesGravados::grava(db::Connection& c, const ClienteSite& cliente)
{
    return grava(c, cliente, [] { return Bib::ProximoCodigoCliente(); });
}

GravacaoClienteSite ClientesGravados::grava(db::Connection& c, const ClienteSite& cliente,
                                           const std::function<QString()>& novoCodigo)
{
    const QString chave = chaveGravados(cliente);
    if (!chave.isEmpty()) {
        const auto achado = porChave_.constFind(chave);
        if (achado != porChave_.constEnd() && achado->cliente == cliente)
            return achado->resultado;
    }
    // The row read beforehand, when there is one: the rule then writes the customer, and
    // the next line of the same digits asks again.
    const QString digitos = Bib::SoNumeros(cliente.cgc);
    std::optional<LinhaClienteSite> achado;
    if (const auto lido = lidos_.find(digitos); !digitos.isEmpty() && lido != lidos_.end()) {
        if (const auto linha = lido->constFind(cliente.cgc); linha != lido->constEnd())
            achado = *linha;
        lidos_.erase(lido);
    }
    GravacaoClienteSite r = GravaClienteSite(c, cliente, novoCodigo, municipios_, achado ? &*achado : nullptr);
    // The row now holds this line's values: a line recorded earlier for the same
    // customer no longer stands (each customer has one line recorded at most).
    if (const auto antiga = chavePorCodigo_.constFind(r.codigo); antiga != chavePorCodigo_.constEnd()) {
        porChave_.remove(*antiga);
        chavePorCodigo_.erase(antiga);
    }
    if (!chave.isEmpty() && r.entregaDiferente == 0) {
        GravacaoClienteSite proximo = r;
        proximo.novo = false; // found, the next time
        if (const auto outro = porChave_.constFind(chave); outro != porChave_.constEnd())
            chavePorCodigo_.remove(outro->resultado.codigo);
        porChave_.insert(chave, {cliente, proximo});
        chavePorCodigo_.insert(r.codigo, chave);
    }
    return r;
}

void ClientesGravados::leAntes(db::Connection& c, const std::vector<ClienteSite>& clientes)
{
    lidos_.clear();
    QStringList cgcs;
    for (const ClienteSite& cliente : clientes)
        if (!Bib::SoNumeros(cliente.cgc).isEmpty())
            cgcs << cliente.cgc;
    const QHash<QString, LinhaClienteSite> lidos = LeClientesSite(c, cgcs);
    for (auto it = lidos.cbegin(); it != lidos.cend(); ++it)
        lidos_[Bib::SoNumeros(it.key())].insert(it.key(), it.value());
}

} // namespace nvx::exchange::webshop
