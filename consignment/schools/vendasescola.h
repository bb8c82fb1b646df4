#pragma once
#include <QDate>
#include <QString>

namespace nvx::db {
class Connection;
class DataSet;
class MemDataSet;
class Query;
}

namespace nvx::consignment {

// The ten reports of sales to schools, told apart by their titles.
enum class TipoVendasEscola {
    Nenhum,
    Resumo,         // "Resumo por Escola"
    Secao,          // "Vendas por Seção"
    FormaPagto,     // "Vendas por Formas de Pagto"
    Periodo,        // "Vendas por Período"
    Auditoria,      // "Auditoria por Escola"
    FaixaDesconto,  // "Vendas por Faixa de Desconto"
    Demonstrativo,  // "Demonstrativo por Escola"
    Alunos,         // "Vendas por Alunos"
    Detalhado,      // "Detalhado por Escola"
    Produtos,       // "Vendas por Produtos"
};

TipoVendasEscola TipoDoTitulo(const QString& titulo);

struct CriteriosVendasEscola {
    QDate inicio, fim;          // both days included
    QString escola;             // empty: every order with a school
    QString serie;              // the school's grade
    QString secao, editora, produto;
    bool somenteSite = false;
    bool resumo = false;        // the audit: only the orders that disagree with their titles
    bool somentePendencias = false;
    enum class Ordem { Pedido, Pai, Aluno, Serie } ordem = Ordem::Pedido;
    bool porAlunos = false;     // the detailed report grouped by grade and student
};

// Whether the kind is built only for one school.
bool ExigeEscola(TipoVendasEscola tipo, const CriteriosVendasEscola& c);

// Opens `q` on the kind's rows; one statement over the school quotes (paid by some
// form other than an exam or an event, open or closed) and the invoiced customer
// sales with titles, every criterion bound. The columns, by kind:
// - Resumo, Secao, FormaPagto: cod, nome, valor, highest first (Secao with frete,
//   the freight and other expenses of the orders selected, on every row);
// - Periodo: dtped and valor per order, by date (AgrupaPorData sums them per day);
// - Auditoria: nped, op, nsite, dtped, cliforn, nome, aluno, nomealuno, serie, ndocto,
//   vlped, qtde, faturado, desconto;
// - FaixaDesconto: nped, dtped, cliforn, nome, qtde, vdlista, vendas per order, frete;
// - Demonstrativo: serie, nomealuno, qtde, valor, qtdev, vldev;
// - Alunos: serie, nomealuno, parte ("O" quotes, "V" invoices), qtde, vdlista, vendas;
// - Detalhado by publisher: nome, publisher, nbook, isbn1, title, qtde, qtbaixa; by
//   student: serie, nomealuno, nped, dtped, nbook, isbn1, title, qtde, qtbaixa;
// - Produtos: nome, publisher, nbook, isbn1, title, qtde, vdlista, vendas, and frete
//   without a publisher or product criterion.
void AbreVendasEscola(db::Query& q, TipoVendasEscola tipo, const CriteriosVendasEscola& c);

// The rows of "Vendas por Período" summed per day into `dias` (cod the date, valor).
void AgrupaPorData(db::DataSet& pedidos, db::MemDataSet& dias);

// The discount band of an order: the percent below list and its band 0-5. An order
// with no list value has percent 0 and band 0.
struct FaixaDeDesconto {
    int faixa = 0;
    double perc = 0;
};
FaixaDeDesconto FaixaDe(double vdlista, double vendas);

// `FxDesc` made anew from the orders of "Vendas por Faixa de Desconto", by band,
// percent and order number.
void PreencheFxDesc(db::DataSet& pedidos, db::MemDataSet& fx);

} // namespace nvx::consignment
