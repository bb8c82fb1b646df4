#pragma once
// Tracking numbers written on the label rows: a Correios range or the branch's own
// "Registro Módico" numbers, each number on one row only.
#include <QList>
#include <QString>
#include <QStringList>

namespace nvx::db {
class Connection;
}

namespace nvx::correios {

struct Numeracao {
    QString mensagem;        // empty when every row got its number
    QStringList etiquetas;   // the numbers written in row order (for a PLP: the orders stored)
};

// The number `n` serials after `etiqueta` (13 characters; the 11th ignored), with its
// check digit; empty past the eight digits.
QString avancaSerial(const QString& etiqueta, int n);

// Numbers the rows from the range Correios gave (first and last in their 13-character
// form): only serials within the range; the rows beyond get none. One transaction;
// a row that already has a label keeps it.
Numeracao numeraFaixa(db::Connection& c, const QString& primeiro, const QString& ultimo, const QList<int>& npeds);

// "Registro Módico": one transaction that locks the branch's CORREIOS row, refuses
// when fewer numbers are left than rows, writes the numbers after MODICO on the rows
// still without one and moves MODICO and QTMODICO by what was written.
Numeracao numeraModico(db::Connection& c, const QString& filial, const QList<int>& npeds);

// The answer of a PLP request stored on the rows of the list: a whole number goes on
// every row that still has no PLP and still holds the label sent for it (`etiquetas`,
// one per row), in one transaction; any other answer stores nothing and comes back
// as the message.
Numeracao gravaPlp(db::Connection& c, const QString& resposta, const QList<int>& npeds, const QStringList& etiquetas);

} // namespace nvx::correios
