#pragma once
// What the write-offs by hand share: the cash rows they book, the store credit of a
// title booked with it, and the refusal of a title changed meanwhile.
#include "platform/base/currency.h"

#include <QDate>
#include <QString>
#include <stdexcept>
#include <vector>

namespace nvx::db {
class Connection;
}

namespace nvx::receivables {

// A write-off refused inside its step: nothing of it is stored, and the screen shows
// the message and keeps what was typed.
class ErroBaixa : public std::runtime_error {
public:
    explicit ErroBaixa(const QString& mensagem) : std::runtime_error(mensagem.toStdString()) {}
    QString mensagem() const { return QString::fromStdString(what()); }
};

// "O título X foi alterado em outra estação. Filtre novamente."
QString TituloAlterado(const QString& titulo);

// One CAIXA row; `data` is the day booked (at midnight).
struct LinhaCaixa {
    QString dc, fpg, descricao, ndocto, compl_, cliforn, filial, caixa;
    QDate data, dtvencto;
    int nped = 0;
    Currency valor;
};
// Inserts the row; its NREG.
int GravaCaixa(db::Connection& conexao, const LinhaCaixa& linha);
// Inserts the rows in their order, by multi-row statements.
void GravaCaixas(db::Connection& conexao, const std::vector<LinhaCaixa>& linhas);

// Books into the cash book the store credit spent as the discount `vldesc` of title
// `nreg`, when such credit is pledged to it (BaixaCreditoCaixa); nothing otherwise.
void BaixaCreditoDoTitulo(db::Connection& conexao, int nreg, Currency vldesc);

} // namespace nvx::receivables
