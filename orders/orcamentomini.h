#pragma once
#include "platform/base/currency.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <vector>

// The short text quote of the receipt printer: the quote's position as the result
// screen lists it, laid out on the printer's columns. No screen and no database here.
namespace nvx::orders {

struct LinhaMini {
    QString nbook, shortn, titulo;
    int qtde = 0, qtbaixa = 0;
    Currency prlista, prunit;
};

struct OrcamentoMini {
    QString empresa;        // the company's name
    int nped = 0;
    QDateTime agora;        // the server's date and time
    QString cliforn, nome, contato, telefone;
    std::vector<LinhaMini> linhas;
    bool listaComDesconto = false; // EMPRESA.VLNF "L": list price and discount
    bool comEditora = false;       // EMPRESA.SHORTNNF: the publisher on the item line
    Currency frete;
    QString fpg;                   // the down payment's form; empty without one
    int parc = 0;
    Currency sinal, total, naoAtendido;
    QString obs;
    QString usuario, vendedor;
};

// The narrowest printer the fixed columns fit on.
constexpr int kColunasMinimasOrcamento = 44;

// The lines of the quote for a printer of `largura` columns (44 or more).
QStringList TextoOrcamentoMini(const OrcamentoMini& o, int largura);

} // namespace nvx::orders
