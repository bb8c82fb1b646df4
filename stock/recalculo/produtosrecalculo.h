#pragma once
#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>

namespace nvx::db {
class Connection;
}

// The products each mode of the recalculation screen rebuilds, and the product list
// file, without any screen.
namespace nvx::stock {

// The modes in the order of the screen's choice.
enum class ModoRecalculo { Livro, Pedido, Congresso, Reservas, Consignacoes, Exames, PedidosFornec, Fornecedor, Geral };

struct CriterioRecalculo {
    QString nbook;         // modes 0, 4 and 5
    qint64 nped = 0;       // mode 1
    QString tabelaPedido;  // mode 1: "movcli", "movfor" or "movfil", as the order lookup found it
    QString codigo;        // mode 2: the event; mode 7: the supplier
    bool zerarTudo = false; // mode 8: every product of the branch
    QDate inicio;          // mode 8: rows changed since that day
};

// The distinct product codes of the mode, in code order. The family modes (3 to 6)
// take the products with open items of the family and those whose column is not 0,
// so a column left over without items is rebuilt to 0. Every value is bound.
QStringList ProdutosDoModo(db::Connection& conexao, ModoRecalculo modo, const QString& filial,
                           const CriterioRecalculo& criterio);

// The product list file: its first line is a heading; every other line starts with a
// six-character product code, the rest of the line ignored.
struct ListaProdutos {
    QStringList codigos;   // in file order, each product once
    QStringList ignoradas; // the lines that are not a product code, as they were read
};
ListaProdutos LeListaProdutos(db::Connection& conexao, const QByteArray& conteudo);

} // namespace nvx::stock
