#pragma once
// A product's history in one branch without a screen: its item movements with the
// running balance and the open totals per kind, its open orders and reservations,
// and its monthly sales over the last five years with sales.
#include <QDate>
#include <QString>
#include <QStringList>
#include <array>
#include <vector>

namespace nvx::db {
class Dialect;
}

namespace nvx::catalog {

// One row of the movement card.
struct LinhaFicha {
    QDate data; // the operation's day
    QString nome;   // party (or its code), with the observation where the card shows it
    qint64 nped = 0;
    qint64 nf = 0;  // 0 when the operation has no invoice
    QString op;     // movement name
    int entra = 0, saida = 0, saldo = 0;
    QString usuario;
    bool baixa = false;
    int qtbaixa = 0;
    QString tipo;   // "Exame", "Cgr", "VdEF", "Venda", "Doacao", "OutS", "OutE", "Consig", "Compra" or empty
};

// The open quantities per kind.
struct TotaisFicha {
    int exame = 0, congr = 0, csg = 0, vendas = 0, vendaEF = 0, compras = 0, outE = 0, outS = 0, doacao = 0;
};

struct Ficha {
    std::vector<LinhaFicha> linhas; // by date, operation number and source
    TotaisFicha totais;
    int saldo = 0; // the balance after the last row
};

// The one statement of the movements: customer, branch and supplier items of the
// product (:nbook) in the branch (:filial) joined to their headers and parties, in
// card order; with `comDatas` only headers from :inicio to before :fim.
QString SqlMovimentos(const nvx::db::Dialect& dialeto, bool comDatas);

// The card of the product in the branch, from `saldoAnterior` on. Without dates the
// whole history; otherwise the operations of the days from `inicio` to `fim`.
Ficha LeFicha(const QString& nbook, const QString& filial, const QDate& inicio = QDate(), const QDate& fim = QDate(),
              int saldoAnterior = 0);

// Open supplier and branch order items of the product for the branch (columns
// dtped, op, nped, env, cliforn, usuario, nreg, nbook, filial, qtde, nome), by date
// and number; and their total still to come (branch orders only once sent).
QString SqlPedidos();
QString SqlTotalPedidos();
// Quantities held for customers and branches (dtped, op, nped, cliforn, usuario,
// dtautoriza, nome, nreg, nbook, qtde, qtsep, origem), by authorisation date and
// number; and their totals (total, valorres).
QString SqlReservas();
QString SqlTotalReservas();

// A history of monthly sales over up to five years, one column per year.
struct HistoricoVendas {
    bool temVendas = false;
    int vAno = 0; // the year before the first column's
    std::array<double, 5> totais{};
    QStringList meses; // the twelve month names
    std::array<std::array<QString, 5>, 12> celulas; // formatted per month and column
};

// One month's sum of a history.
struct VendaMes {
    int ano = 0, mes = 0;
    double valor = 0;
};
// The grid of the months `vendas` of the years after `limite`: the first column is
// the first year after it with sales; cells formatted with `mascara`.
HistoricoVendas MontaHistoricoVendas(const std::vector<VendaMes>& vendas, int limite, const char* mascara);

// The statement of a product's sales (:nbook) in a branch (:filial) by year and month.
QString SqlHistoricoVendas(const db::Dialect& d);
// The monthly sales of the product in the branch over the last five years with sales.
HistoricoVendas LeHistoricoVendas(const QString& nbook, const QString& filial);

} // namespace nvx::catalog
