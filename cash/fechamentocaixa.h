#pragma once
#include "platform/base/currency.h"
#include "platform/db/query.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <optional>
#include <stdexcept>

namespace nvx::cash {

// The rows a movement run takes.
enum class Selecao {
    DoDia,       // posted on the date
    Abertos,     // no closing holds them, posted on or before the date (every date when null)
    DoFechamento // stamped with the closing number
};

struct CriteriosMovimento {
    QString filial;
    QString caixa;  // empty: every register
    QDate data;     // DoDia and Abertos; null: no date condition
    Selecao selecao = Selecao::DoDia;
    int nfecha = 0; // DoFechamento
    QString cgr;    // the event's customer code (not with DoFechamento); empty: every row
};

// The five movement sets of a register (or of a branch's day) and their balance:
// sales at sight and receipts, credit sales and customer credits used (MOVFIN with
// its payment form), supplies and withdrawals (SGRSUP). Each set is one statement
// with bound values, ordered by the payment form's name (then the description).
class MovimentoCaixa {
public:
    explicit MovimentoCaixa(db::Connection& conexao);

    db::Query QryRecebimentos, QryVendasPrazo, QryCredCliente, QrySuprimentos, QrySangrias;

    // Opens the five sets and answers the balance: receipts + supplies - withdrawals
    // (credit sales and customer credits are listed but do not count).
    Currency Abre(const CriteriosMovimento& criterios);
    Currency Saldo;

    // All five sets are empty.
    bool Vazio();
    // Receipts, credit sales, supplies and withdrawals are all empty: customer credits
    // alone are no movement of the day.
    bool SemMovimento();

private:
    db::Connection& conexao_;
};

// The sum of a money column over the rows of a dataset, exact to four decimals.
Currency SomaValores(db::DataSet& ds, const QString& coluna);

// A closing row of CTRCX.
struct Fechamento {
    QString filial, caixa;
    int nfecha = 0;
    QDateTime data;
    QString operador;
    QDateTime horaFim;
    bool fechado = false;
    Currency valor;
    QString conferente;
};

std::optional<Fechamento> LeFechamento(db::Connection& conexao, const QString& filial, const QString& caixa,
                                       int nfecha);
// The register's last closing (the greatest number); none when it was never closed.
std::optional<Fechamento> UltimoFechamento(db::Connection& conexao, const QString& filial, const QString& caixa);
// The earliest posting date of the register's financial rows that no closing holds.
QDate PrimeiroLancamentoAberto(db::Connection& conexao, const QString& filial, const QString& caixa);

// A step refused with the reason the user reads (nothing was written).
class RecusaCaixa : public std::runtime_error {
public:
    explicit RecusaCaixa(const QString& mensagem) : std::runtime_error(mensagem.toStdString()) {}
};

// Generates the register's next closing as pending, in one transaction under the
// register's lock: the closing time (the latest operation time of the register up
// to an earlier closing date, the server's time for today), the number from the
// register's counter, the CTRCX row, the register's open MOVFIN and SGRSUP rows up
// to the date stamped with it, the discounts normalised, and VALOR computed from
// the stamped rows. Refuses (RecusaCaixa) when the register has a pending closing
// or no open row; a database error leaves everything as it was. Answers the number.
int GeraFechamento(db::Connection& conexao, const QString& filial, const QString& caixa, const QDate& data,
                   const QString& operador);

// Records a pending closing as closed by the checker, in one conditional statement:
// VALOR and the stamped rows stay as they were generated. False when the closing was
// already closed (by `*conferenteAnterior`); raises RecusaCaixa when there is none.
bool ConfirmaFechamento(db::Connection& conexao, const QString& filial, const QString& caixa, int nfecha,
                        const QString& conferente, QString* conferenteAnterior = nullptr);

enum class Cancelamento { Cancelado, JaFechado, Inexistente };

// Cancels a pending closing in one transaction under the register's lock: its rows
// given back to the next closing, its CTRCX row deleted, the counter back to the
// number before it. Only for a user with the ADMIN right (RecusaCaixa otherwise); a
// closing already closed or no longer there changes nothing and says which.
Cancelamento CancelaFechamento(db::Connection& conexao, const QString& filial, const QString& caixa, int nfecha,
                               const QString& usuario);

// The messages of the closing routines.
QString MensagemJaFechado(const QString& conferente);
extern const char* const MsgPrevia;
extern const char* const MsgPreviaCancelada;
extern const char* const MsgSemMovimentoCaixa;
extern const char* const MsgFechamentoInexistente;

} // namespace nvx::cash
