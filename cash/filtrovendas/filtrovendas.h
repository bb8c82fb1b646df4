#pragma once
#include <QDate>
#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>

namespace nvx::db {
class Query;
}

namespace nvx::cash {

// The sales reports differ only in which operation headers of CTR they count, on which
// branch and over which dates. Each report names its kind; the kind decides the
// condition, so two reports of one kind over one period always count the same headers.
enum class TipoFiltroVendas {
    VdProduto,           // sales by product, "Produto"
    VdProdutoVendedor,   // sales by product, "Produto/Vendedor", and the other amounts of "Produto"
    VdPeriodo,           // sales and returns by day, month or hour
    VdCliente,           // sales by customer
    HistoricoProduto,    // five-year product history
    HistoricoCliente,    // five-year customer history
    RankingCliente,      // customer ranking
    VdPagamentoLinhas,   // sales by payment form: the lines
    VdPagamentoTotal,    // sales by payment form: the grand total
    PvdVendas,           // purchases against sales: the sales side
    PvdCompras,          // purchases against sales: the purchases side
    EnvelhecimentoEstoque, // stock that no longer sells (last sale up to a date)
    VdSecao,             // sales by section
    VdPais,              // sales by the publisher's country
    RankingProduto,      // product ranking, its rows and its other amounts
    RankingEditora,      // publisher ranking, its rows
    RankingEditoraOutros, // publisher ranking, its other amounts
    Margem,              // gross margin, its rows and its other amounts
    VdVendedor           // sales and returns by salesperson
};

// What a kind counts. A header counts when its OP is one of `ops`, or when its BX is
// one of `bxs` (with `bxSoCancelamento`, only on a cancellation record, OP '0').
struct RegraVendas {
    const char* ops;
    const char* bxs;
    bool bxSoCancelamento;
    bool filialAtual;
    bool ateData; // the window ends at a date and has no start
};

RegraVendas regraVendas(TipoFiltroVendas tipo);

// The criteria a report screen adds to its kind; empty values add nothing.
struct CriteriosVendas {
    QDate inicio;           // first day of the period (not used with ateData)
    QDate fim;              // last day of the period, or the limit date
    QString filial;         // the current branch, used by the kinds of the current branch
    QString vendedor;       // CTR.VENDEDOR
    QString cliente;        // CTR.CLIFORN
    QString editora;        // LV.PUBLISHER
    QChar pessoa;           // 'F' or 'J': the customer's FJ; null for every customer
    QString tipoCliente;    // the customer's TIPO_CLI
    bool promocao = false;  // LV.STATCD = 'P'
    QString evento;         // CTR.CGR
};

// A piece of a WHERE clause with the values of its ":name" parameters.
struct FragmentoSql {
    QString sql;
    QList<QPair<QString, QVariant>> valores;

    bool vazio() const { return sql.isEmpty(); }
    // Binds every value on a query whose text holds this fragment.
    void aplica(db::Query& q) const;
    // The values in the order the parameters first appear in `textoCompleto`, as the
    // connection's exec, scalar and select bind them.
    QVariantList valoresPara(const QString& textoCompleto) const;
    // This fragment and `outro` joined by AND.
    FragmentoSql e(const FragmentoSql& outro) const;
};

// The items (`itens`: MOVCLI, or MOVFOR for purchases) of the headers that `ctr`
// selects summed per product: NBOOK, VDLISTA (list value), VENDAS (value at the unit
// price) and QTDE. Summed before the product's registry row is read, that row is read
// once per product, not once per item.
QString SqlSomasPorProduto(const FragmentoSql& ctr, const char* itens = "MOVCLI");

// The freight, IPI and other amounts of the headers of CTR that `ctr` selects, summed.
QString SqlOutrosValores(const FragmentoSql& ctr);

class FiltroVendas {
public:
    FiltroVendas(TipoFiltroVendas tipo, CriteriosVendas criterios);

    TipoFiltroVendas tipo() const { return tipo_; }
    const CriteriosVendas& criterios() const { return criterios_; }

    // The kind's condition on CTR: the operations counted, the branch and the dates.
    // The period runs from the start of its first day to the end of its last.
    FragmentoSql operacoes() const;
    // The operations counted and the branch, without the dates: for a report that
    // sets its own condition on the dates (the last sale up to a limit).
    FragmentoSql operacoesSemPeriodo() const;
    // The optional criteria on the header: salesperson, customer, person type,
    // customer type and event.
    FragmentoSql cabecalho() const;
    // The optional criteria on the product, for a statement that reads LIVROS as LV:
    // publisher and promotion.
    FragmentoSql produto() const;
    // operacoes() and cabecalho() together.
    FragmentoSql ctr() const;
    // Everything, for a statement that reads CTR and LIVROS LV.
    FragmentoSql completo() const;

private:
    TipoFiltroVendas tipo_;
    CriteriosVendas criterios_;
};

} // namespace nvx::cash
