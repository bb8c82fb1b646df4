#pragma once
#include "invoicing/posterior/alteracaopagamento.h"

#include <QDateTime>
#include <QString>
#include <stdexcept>
#include <vector>

// The invoice of stored orders recorded later: one invoice for one order or for a
// customer's group of orders, written in one transaction with the series' print lock
// released in it.
namespace nvx::db {
class Connection;
}

namespace nvx::invoicing {

struct NotaPosterior {
    std::vector<int> pedidos;  // the marked orders, the first one's header in AuxCtr
    QString tabela = QStringLiteral("movcli"); // item table of the party kind
    QString cliforn, nomeParte;
    QString vOP, tpnf, serie;
    int numero = 0;
    QString cfop, natOp, pessoaFJ, uf;
    QDateTime dtEmissao;
    QString transp, especie, peso, pliq, rastreamento, npedcli, obsnf;
    int freteIndice = 0;       // 0 "Emitente" ... 3 "Sem Frete"
    int volumes = 0;
    bool altFat = false;       // the plan was changed or instalments merged
    double difImpostos = 0;    // IPI and ICMS-ST on top of the order value
    QString xml;
    bool nossaNF = true;
    int statusNF = 0;
    // The first order's salesperson, commission, cash register and CGR, for the
    // instalments and counter payments written from a changed plan.
    QString vendedor, caixa, cgr;
    double comissao = 0;
    QDate dtPedido;
    std::vector<ParcelaPlano> parcelas; // the visible instalments of DM->AxRec, due-date order
};

// A marked order that another workstation invoiced (or cancelled) meanwhile.
class PedidoJaFaturado : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The marked order, read under its lock, must still have no number and not be
// cancelled; otherwise PedidoJaFaturado ("Pedido N já foi faturado em outra estação.").
void TravaPedidoSemNota(db::Connection& c, int nped);

// Writes the invoice in one transaction: each marked CTR row locked and still without
// number and not cancelled (else "Pedido N já foi faturado em outra estação."), its
// header fields, the items' taxes, the NFISCAL row, the returns' credit, the
// instalments (rebuilt for a changed plan, else numbered), the sale's cash rows and
// the series' print lock released. Raises and leaves nothing on any failure. True
// when an instalment was written as a boleto ("BR").
bool GravaNFPos(const NotaPosterior& n);

} // namespace nvx::invoicing
