#pragma once
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>

namespace nvx::db {
class Connection;
}

// The fiscal inventory built from the movement history: one row per product with its
// physical balance, what sits at the deposit, what customers hold of the company's
// books and what the company holds of suppliers' consigned goods, beside the holders'
// breakdown. Three kinds, each in its own tables: the current inventory (MOVEST,
// MOVEST_CSG), the annual one (EST_ANUAL) and the cut-off position (EST_CORTE,
// EST_CORTE_CSG), from which later builds start.
//
// A build is one transaction over its kind's tables and the company's dates, under
// the company row's lock: a failure or a stop leaves the previous build whole. It
// never writes the stock rows (ESTOQUE): the products to examine are a list held here.
namespace nvx::stock {

enum class TipoRelatorioInventario { Contabil = 0, Consignado = 1, Interno = 2 };
// The screen's "Inventário Contábil": "Geral (fiscal)" and "Estoque Físico" build the
// current inventory.
enum class EspecieInventario { Geral = 0, Fisico = 1, Anual = 2, Corte = 3 };

// The exam-account variant of the cut-off, from the installation settings
// Inventario/ContaExameCliente, Inventario/ContaExameVendedor and
// Inventario/ContaExameInicio; off while any of them is empty.
struct ContaExameInventario {
    QString cliente;
    QString vendedor;
    QDate inicio;
    bool ligada() const { return !cliente.isEmpty() && !vendedor.isEmpty() && inicio.isValid(); }
    static ContaExameInventario DaInstalacao();
};

struct ParametrosInventario {
    QDate data;
    TipoRelatorioInventario tipo = TipoRelatorioInventario::Contabil;
    EspecieInventario especie = EspecieInventario::Geral;
    QString editora, produto, tipoProduto;
    QString ordem = QStringLiteral("Titulo"); // "Titulo", "Autor" or "Código": how TITULO is made
    QString filial;
    bool agrupaFiliais = false;
    ContaExameInventario contaExame;
};

struct ProgressoInventario {
    QString etapa;
    int posicao = 0;
    int maximo = 0;
};

struct ResultadoInventario {
    bool criado = false;
    // The closing message, or why nothing was built.
    QString mensagem;
    // Products without a catalog row: built with an empty title and no value.
    QStringList semCadastro;
};

// The dates of the company row the builds keep.
struct DatasInventario {
    QDate inventario, anual, corte;
    int tipo = -1;
    // The row of the branch, else the company's first row.
    static DatasInventario Le(db::Connection& conexao, const QString& filial);
};

// The breakdown `tabelaDetalhe` counts as missing when it holds no row of the branch
// (of any, grouped) while the product rows of `tabelaProdutos` hold exam or
// consignment quantities.
bool DetalheEmFalta(db::Connection& conexao, const QString& tabelaProdutos, const QString& tabelaDetalhe,
                    const QString& filial, bool agrupaFiliais);

class ConstrucaoInventario {
public:
    ConstrucaoInventario(db::Connection& conexao, const ParametrosInventario& parametros);
    ~ConstrucaoInventario();

    std::function<void(const ProgressoInventario&)> aoProgredir;
    // Asked between products: true stops the build, which then keeps nothing.
    std::function<bool()> interromper;

    // True when the screen must ask "Criar novo arquivo de Inventário?" first: the
    // date and report type of the current tables are those asked for again.
    bool precisaConfirmar() const;
    // The kind's tables, the breakdown's (empty for the annual one) and the start
    // date of the movements read.
    static QString TabelaProdutos(EspecieInventario especie);
    static QString TabelaDetalhe(EspecieInventario especie);
    QDate inicio() const;

    ResultadoInventario executa();

private:
    struct Estado;
    void gravaDatas(const QString& colunas, QVariantList valores);
    void avisa(const QString& etapa, int posicao = 0, int maximo = 0);
    QString daFilial(const QString& coluna, QVariantList& params) const;
    void leListaProdutos(Estado& st, const QDateTime& desde, const QDateTime& ate);
    void leVendedores(Estado& st);
    void recriaDetalheCorte(Estado& st);
    void aplicaContaExame(Estado& st, const QDateTime& ate);
    void gravaProdutos(Estado& st, const QString& tabela, const QString& filialLinha);
    void gravaDetalhe(Estado& st, const QString& tabela, const QString& filialLinha);
    db::Connection& conexao_;
    ParametrosInventario p_;
    DatasInventario datas_;
};

} // namespace nvx::stock
