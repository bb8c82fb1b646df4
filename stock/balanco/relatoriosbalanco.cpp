/*
 * Builds the SQL of the stock-take reports and opens it on the caller's query, which must already
 * have a connection. The stock-take's stored state is read first, since its kind narrows every
 * report; each choice then fills one ConsultaBalanco with text and named parameters, opened at a
 * single point at the end. Each report is wrapped as a subquery x, so one ordering by plain column
 * names serves them all.
 */
#include "stock/balanco/relatoriosbalanco.h"
#include "platform/db/query.h"
#include "stock/balanco/consultabalanco.h"
#include "stock/balanco/contagem.h"
#include "stock/balanco/estadobalanco.h"

namespace nvx::stock {

namespace {

// The type test sits in the join and not in the where, so a product whose publisher has no record
// is still listed, with nome null.
const QString kEditora = QStringLiteral(" left join cliforn f on f.codigo = l.publisher and f.tipo = 'F'");
const QString kProduto = QStringLiteral("l.author, l.title, l.edition, l.ano, l.publisher, l.cst, f.nome");

} // namespace

QString TituloRelatorioBalanco(RelatorioBalanco relatorio, bool deposito, const QString& tipo)
{
    // Indexed by the enum's value, so the order must follow RelatorioBalanco: EstoqueFolha1 is 1
    // and gives "Estoque x Contagem 1".
    static const char* const nomes[] = {"Contagem 1 x Contagem 2", "Estoque x Contagem 1", "Estoque x Contagem 2",
                                        "Contagem 1", "Contagem 2"};
    return QString::fromLatin1(nomes[int(relatorio)]) + (deposito ? QStringLiteral(" - DEPOSITO - ") : QStringLiteral(" - LOJA - "))
           + tipo;
}

void AbreRelatorioBalanco(db::Query& q, const QString& filial, bool deposito, RelatorioBalanco relatorio)
{
    const EstadoBalanco estado = LeEstadoBalanco(*q.connection(), filial);
    ConsultaBalanco consulta;
    consulta.params.insert(QStringLiteral("filial"), filial);
    // coalesce gives products without a publisher name one place, first, whatever the engine does
    // with nulls.
    const QString ordem = QStringLiteral(" order by coalesce(nome, ''), title");
    switch (relatorio) {
    case RelatorioBalanco::Folhas: {
        const QString tipo = CondicaoTipoBalanco(estado, consulta.params);
        const QString c1 = QStringLiteral("g.") + ColunaContagem(deposito, 1), c2 = QStringLiteral("g.") + ColunaContagem(deposito, 2);
        // An empty count equals 0 here: null against 0 is no difference, null against 3 is.
        consulta.sql = QStringLiteral("select * from (select l.nbook, %1 as pos1, %2 as pos2, %3 from ctg g "
                                      "join livros l on l.nbook = g.nbook%4 where g.filial = :filial and %5 "
                                      "and coalesce(%1, 0) <> coalesce(%2, 0)) x")
                           .arg(c1, c2, kProduto, kEditora, tipo)
                       + ordem;
        break;
    }
    case RelatorioBalanco::EstoqueFolha1:
    case RelatorioBalanco::EstoqueFolha2: {
        // The adjustment's own selection, so that the listing shows what it changes.
        const SelecaoSql s = SqlSelecaoBalanco(estado, filial, deposito, relatorio == RelatorioBalanco::EstoqueFolha1 ? 1 : 2,
                                               q.connection()->dialect().isPostgres(),
                                               QStringLiteral("l.nbook, {S} as pos1, {C} as pos2, ") + kProduto, kEditora);
        consulta.sql = QStringLiteral("select * from (") + s.porEstoque.sql + QStringLiteral(" union all ")
                       + s.porContagem.sql + QStringLiteral(") x") + ordem;
        // Both halves run on this one set, which replaces the filial entry made above, so they
        // must use the same parameter names.
        consulta.params = s.porEstoque.params;
        break;
    }
    case RelatorioBalanco::Contagem1:
    case RelatorioBalanco::Contagem2: {
        const QString tipo = CondicaoTipoBalanco(estado, consulta.params);
        const QString c = QStringLiteral("g.") + ColunaContagem(deposito, relatorio == RelatorioBalanco::Contagem1 ? 1 : 2);
        // The stock row is left-joined, for locest alone: a counted product without one is still
        // listed. Negative counts pass the filter too.
        consulta.sql = QStringLiteral("select * from (select l.nbook, %1 as disp, l.author, l.title, l.ano, l.edition, "
                                      "l.sellpr, l.di, l.publisher, l.subj1, l.cst, f.nome, e.locest, l.isbn1 from ctg g "
                                      "join livros l on l.nbook = g.nbook%2 left join estoque e on e.nbook = g.nbook "
                                      "and e.filial = g.filial where g.filial = :filial and %3 and coalesce(%1, 0) <> 0) x")
                           .arg(c, kEditora, tipo)
                       + ordem;
        break;
    }
    }
    consulta.abre(q);
}

} // namespace nvx::stock
