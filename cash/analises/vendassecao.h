#pragma once
#include "cash/filtrovendas/filtrovendas.h"
#include "platform/base/currency.h"

#include <QString>
#include <optional>
#include <vector>

namespace nvx::db {
class Connection;
}

namespace nvx::cash {

// "Resumo p/Seção", "Resumo p/Editora", "Venda Detalhada".
enum class TipoVendasSecao { ResumoSecao, ResumoEditora, Detalhada };

// A section (ResumoSecao: code and name) or a product within its publisher, with the
// branch's stock of it.
struct LinhaVendaSecao {
    QString secao, nomeSecao;
    QString editora, nomeEditora, nbook, isbn, titulo;
    int disp = 0;
    int qtde = 0;
    Currency vdLista, vendas;
};

struct VendasSecao {
    std::vector<LinhaVendaSecao> linhas;
    // The branch's whole sales of the period (every section): the base of the shares.
    Currency totalFilial;
    // The freight, IPI and other amounts of the period; only without a section.
    std::optional<Currency> outros;

    int somaQtde() const;
    Currency somaLista() const;
    Currency somaVendas() const;
    // A share of the branch's sales of the period, in percent; 0 when these are 0.
    double percentual(Currency vendas) const;
};

// The statements with their values: the lines of a kind, and the branch's whole
// sales of the period.
FragmentoSql ComandoVendasPorSecao(const CriteriosVendas& criterios, TipoVendasSecao tipo, const QString& secao);
FragmentoSql ComandoTotalFilialSecao(const CriteriosVendas& criterios);

// The branch's sales of the period per section, or per publisher and product of one
// section (`secao`, empty for all). Read in one snapshot.
VendasSecao vendasPorSecao(db::Connection& conn, const CriteriosVendas& criterios, TipoVendasSecao tipo,
                           const QString& secao);

} // namespace nvx::cash
