#pragma once
// The change of how a recorded sale, purchase or quote is paid: the operation's keys
// and what the payment-form dialog is handed, the titles loaded into the work list
// with the realised ones marked, and the texts of the refusals. The dialog itself
// belongs to the invoicing side, which installs it (DialogoAlteracaoPagamento).
#include "platform/base/currency.h"

#include <QDate>
#include <QList>
#include <QString>
#include <functional>

namespace nvx::db {
class Connection;
class DataSet;
class Query;
}

namespace nvx::receivables {

enum class TipoOperacao { Vendas, Compras, Orcamentos };

// The operation whose payment changes, by its keys (all bound where they are used).
struct OperacaoPagamento {
    TipoOperacao tipo = TipoOperacao::Vendas;
    QList<int> numeros;      // the order or quote numbers, lowest first
    QString cliforn;
    int nf = 0;
    QString serie, tpnf;
    QString filial;
    QString ndoctoOrcamento; // a quote document gathering several quotes
    int primeiro() const { return numeros.isEmpty() ? 0 : numeros.first(); }
    bool orcamento() const { return tipo == TipoOperacao::Orcamentos; }
};

// Everything the dialog is given, by the names it knows.
struct EntregaAltFpg {
    OperacaoPagamento operacao;
    int vNped = 0;
    QString vNF, vSerie, vTpNF;
    QString vPedOrc;   // "nped" or "norc"
    QString vCaixa;
    double vComissao = 0;
    QString vVendedor, vCGR;
    bool vCtaRec = false;
    QString FormaPgAnt;
    QString vTipoCF;   // "F" for purchases, "C" otherwise
    QString vCF;
    QString LblNome;
    Currency Realizado, vlfin, Valor;
    QString LblValor;
    bool EdtContaVisivel = false;
    int vNFecha = 0;
    QDate DtPedido;
};

// The dialog installed by the invoicing side; empty until then.
std::function<void(const EntregaAltFpg&)>& DialogoAlteracaoPagamento();

// What loading the titles found.
struct TitulosOperacao {
    int quantos = 0;
    Currency realizado;    // VLVENCTO of the realised titles
    Currency vlfin;        // VLPGTO of every title
    double comissao = 0;   // of the last title read
    bool ctaRec = false;   // the operation's payment form is a receivable form
    QString caixa, conta;  // of the first title
    QString tipoPrimeiro;  // MOVFIN.TIPO of the first title
    int nfechaPrimeiro = 0;
};

// Reads the titles of the operation (on its lowest number, BAIXA not "E", in NREG
// order) into `axrec`, reopened empty and unfiltered in batch mode: a realised title
// (written off, or of a non-receivable form under a receivable operation form) gets
// GRUPO 4, every other 0; each row carries its title's BAIXA and VLPGTO as read.
TitulosOperacao CarregaTitulos(db::Connection& conexao, const OperacaoPagamento& op, const QString& fpgOperacao,
                               db::Query& axrec);

// The value line: "Ped: " + orders + "    Valor: " + total when the titles cover the
// total, else with "  Financeiro: "; "  Realizado: " when anything is realised.
// `valor` gets the larger of the two sums.
QString LinhaValor(const QString& pedidos, Currency total, Currency vlfin, Currency realizado, Currency* valor);

// The refusal of an operation held in grouped boletos, built from the groups open in
// `agrfin` (AchaAgrFin), each with its boleto.
QString TextoBoletosAgrupados(db::Connection& conexao, db::DataSet& agrfin);

} // namespace nvx::receivables
