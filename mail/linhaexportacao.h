#pragma once
// The records of the export files: fields laid one after the other at their widths,
// texts cut to their field, and a number that does not fit refused, so that no later
// field ever moves.
#include "platform/base/currency.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <stdexcept>
#include <vector>

namespace nvx::mail {

// A number wider than its field. `mensagem` is the text the user reads:
// "O arquivo não pode ser gerado: <registro> <campo> do pedido <n> tem <k> posições
// (máximo <w>)."
class ErroLeiaute : public std::runtime_error {
public:
    explicit ErroLeiaute(const QString& mensagem);
    QString mensagem() const { return mensagem_; }

private:
    QString mensagem_;
};

// Value × 100 (or × 10000) rounded half away from zero, in whole units.
qint64 Centesimos(double valor);
qint64 DezMilesimos(double valor);
qint64 Centesimos(Currency valor);

// One record of a file, built field by field from its type on.
class LinhaExportacao {
public:
    // `registro` names the record ("CTR") and the order it belongs to ("do pedido
    // 123") in a refusal; the other form names another owner ("do caixa 01").
    LinhaExportacao(const QString& registro, qint64 pedido);
    LinhaExportacao(const QString& registro, const char* dono, const QString& qual);

    // The record's literal type ("CTR").
    LinhaExportacao& tipo(const QString& literal);
    // Text cut to `largura`, left-aligned among blanks.
    LinhaExportacao& texto(const char* campo, const QString& valor, int largura);
    // Text cut to `largura`, right-aligned among blanks.
    LinhaExportacao& textoDireita(const char* campo, const QString& valor, int largura);
    // A whole number right-aligned, filled with `enchimento` on the left, with at least
    // `digitos` digits (the "000" of a pattern); refused when it needs more than
    // `largura` positions. A negative number keeps its sign before the digits.
    LinhaExportacao& numero(const char* campo, qint64 valor, int largura, QChar enchimento = QLatin1Char(' '),
                            int digitos = 1);
    LinhaExportacao& zeros(const char* campo, qint64 valor, int largura)
    {
        return numero(campo, valor, largura, QLatin1Char('0'));
    }
    // A date as `formato` ("dd/MM/yy", "yyyyMMdd"), blanks for no date.
    LinhaExportacao& data(const QDate& valor, const QString& formato = QStringLiteral("dd/MM/yy"));

    const QString& linha() const { return l_; }

    [[noreturn]] void recusa(const char* campo, int posicoes, int largura) const;

private:
    QString registro_;
    const char* dono_ = "pedido";
    qint64 pedido_ = 0;
    QString qual_;
    QString l_;
};

// A record from a printf-like pattern of "%-Ns" (left-aligned) and "%Ns"
// (right-aligned) placeholders and the values in their order: texts cut to their
// width, numbers (`numero` true) refused when wider.
struct ValorPadrao {
    const char* campo;
    QString valor;
    bool numero = false;
};
QString LinhaDoPadrao(const char* padrao, const std::vector<ValorPadrao>& valores, const LinhaExportacao& dono);

// The text of a number zero-filled to `largura` digits (longer when it needs more):
// the "z N" of the coupon layouts, whose width the pattern then checks.
QString ZerosTexto(qint64 valor, int largura);

// `data` in `formato` as QDate::toString writes it; the forms of two-digit day and
// month and two- or four-digit year the files use ("dd/MM/yy", "yyyyMMdd") are laid
// out digit by digit, since the files write one or more a line.
QString TextoData(const QDate& data, QStringView formato);

} // namespace nvx::mail
