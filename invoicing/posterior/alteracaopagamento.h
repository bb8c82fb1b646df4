#pragma once
#include "platform/base/currency.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QVariantList>
#include <vector>

// The payment plan of one order rebuilt: the instalments the user kept, added or
// deleted checked against the order's total and payment forms, then the order's
// receivables (MOVFIN), counter payments (CAIXA), header payment form and the audit
// row "ALTFPG" written in one transaction.
namespace nvx::invoicing {

// The header whose payment form changes: an order in CTR or a quote in CTRPED. Its
// receivables and counter payments hang on `numero`. The header rows are picked by
// that number alone, or, when the caller gives the operation's keys (`numeros`), by
// all of them: the listed numbers of that party and branch, and of that invoice
// (`nf` above 0) or that quote document (`ndocto` not empty).
struct SelecaoCabecalho {
    enum class Tabela { CTR, CTRPED };
    Tabela tabela = Tabela::CTR;
    int numero = 0;
    QList<int> numeros;
    QString cliforn, filial;
    int nf = 0;
    QString serie, tpnf;
    QString ndocto;
    // "nped" for CTR, "norc" for CTRPED: the column of CAIXA and MOVFIN that names the order.
    QString coluna() const { return tabela == Tabela::CTR ? QStringLiteral("nped") : QStringLiteral("norc"); }
    QString nomeTabela() const { return tabela == Tabela::CTR ? QStringLiteral("ctr") : QStringLiteral("ctrped"); }
    // The where clause (without "where") of the header rows, its values appended to `valores`.
    QString condicao(QVariantList& valores) const;
};

// What the caller gives the payment-plan dialog.
struct EntradaAltFpg {
    SelecaoCabecalho cabecalho;
    bool vCtaRec = false;      // the order's payment form is a receivable
    bool pagar = false;        // payables (supplier side): debit forms and an account per row
    QString vCF;               // party code
    QString nome;              // party name (descriptions, name label)
    QString rotuloValor;       // value label
    Currency Valor;            // the total the plan must add up to
    QDate DtPedido;
    QString FormaPgAnt;        // the order's current payment form
    QString vNF, vSerie, vTpNF;
    QString vCaixa, vCGR, vVendedor;
    double vComissao = 0;
    int vNFecha = 0;
    QString vTipoCF;           // party kind for the audit row
    Currency vlfin;            // amount already written off
    QString vConta;            // account of the buffer's current instalment when the dialog opened
    // The buffer's rows carry their titles' BAIXA and VLPGTO as the caller read them:
    // OK writes only while every title of the order is still so.
    bool titulosComoLidos = false;
    int nped() const { return cabecalho.numero; }
};

// One instalment of the plan, as the buffer holds it. GRUPO: 0 existing, 1 added,
// 3 deleted, 4 already written off.
struct ParcelaPlano {
    qint64 nreg = 0;
    QString tipo;
    QString ndocto;
    QDate dtvencto;
    Currency valor;
    QString conta;
    int grupo = 0;
    QString baixaLida;  // the title's BAIXA and VLPGTO as read (titulosComoLidos)
    Currency vlpgtoLido;
    bool visivel() const { return grupo < 3; }
};

// The plan line of the memo: form, due date, document number and value of each
// visible row, separated by blanks and closed by two blanks.
QString TextoPlano(const std::vector<ParcelaPlano>& parcelas);

// The refusal of OK's checks (reason, sum in cents, each row's form), empty when the
// plan may be written. `creditoDisponivel` is the customer's open store credit.
// `linhaRecusada` gets the index of the row refused (-1 for the reason and the sum).
QString ConfereAlteracaoPagamento(const EntradaAltFpg& e, const std::vector<ParcelaPlano>& parcelas,
                                  const QString& motivo, double creditoDisponivel, int* linhaRecusada = nullptr);

// Writes the plan (every row, deleted ones included) in one transaction and answers
// the new plan line. The order's receivables are read under their locks first: one
// written off meanwhile by another workstation raises "Uma parcela foi baixada em
// outra estação. Refaça a alteração." and nothing is written; with the titles as read
// (`titulosComoLidos`), any title changed, removed or added since raises "O
// financeiro desta operação foi alterado em outra estação. Filtre novamente." and
// nothing is written. `descricao` is the memo
// with the original plan; the audit row gets it with the new plan added.
QString GravaAlteracaoPagamento(const EntradaAltFpg& e, std::vector<ParcelaPlano> parcelas, const QString& motivo,
                                const QString& descricao);

} // namespace nvx::invoicing
