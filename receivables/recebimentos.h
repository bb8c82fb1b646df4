#pragma once
// The receipts ("Recebimentos"): received and expected customer titles of invoiced
// operations chosen by bank, due or invoice date and the other criteria, with the
// paying source of each, the texts of their report and the accountant's text file of
// 200-character records.
#include "platform/base/currency.h"

#include <QDate>
#include <QString>

namespace nvx::db {
class DataSet;
class Query;
} // namespace nvx::db

namespace nvx::receivables {

struct CriteriosReceb {
    QDate inicio, fim;
    QDate dtInicial;  // the invoice issue floor of "Dt Banco" and "Vencimento"
    int tpData = 0;   // 0 "Dt Banco" (dtbanco), 1 "Vencimento" (dtpgto), 2 "Emissão" (dtemissao)
    QString cliforn, nomeCliente;
    QString fpg;
    QString setbol, rotuloSetBol;
    QString conta;
    int tipo = 0;     // 0 received, 1 expected, 2 both
    bool soDesconto = false, soJuros = false;
    Currency valor;   // above 0: equal to the original (tpValor 0) or the received value (1)
    int tpValor = 0;
    int nfiscal = 0;  // above 0: that invoice alone
    int tpGrupo = 0;  // 0 by date, 1 by payment form
    bool resumido = false;
    QString filial;
};

// Opens `crec` on the titles of the branch; true when any. Besides the title's columns
// it carries the invoice's (dtemissao, vlcontabil, TPNF, CodFiscal), the customer's
// (CGC, razsocial), the form's (tipopg, cnpj_credenciadora) and `qtde` 1.
bool AbreRecebimentos(db::Query& crec, const CriteriosReceb& c);

// The field of the chosen date type.
QString CampoDataReceb(int tpData);

// The paying source of the current row: "2" and the card acquirer's CNPJ for a card
// form, else "1" and the customer's CNPJ/CPF, punctuated.
QString TpFonte(const db::DataSet& crec);
QString FontePg(const db::DataSet& crec);

QString TituloRecebimentos(const CriteriosReceb& c);
QString SubtituloRecebimentos(const CriteriosReceb& c);

// The sixteen typed columns of the receipts' sheet, the date of the type `tpData`.
struct PlanilhaCobranca;
PlanilhaCobranca PlanilhaRecebimentos(int tpData);

// Writes the text file of the rows of `crec`, one 200-character record each, CR LF,
// Windows-1252, to a temporary name renamed over `arquivo` when whole. Refused before
// anything is written (the refusal returned, naming the titles) when a row has no
// bank date, no CFOP, a card form without the acquirer's CNPJ, a paying source over
// 18 characters or an amount beyond its 12 positions; empty when written.
QString GravaArquivoRecebimentos(const QString& arquivo, db::DataSet& crec, const QString& cnpjEmpresa);

} // namespace nvx::receivables
