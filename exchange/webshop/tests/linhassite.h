#pragma once
// Lines of the web shop's order file for the tests, each field at its position.
#include "platform/base/windows1252.h"
#include <QString>
#include <QStringList>

namespace nvx::testing::site {

// `l` with `valor` at 1-based position `de`, blanks before it.
inline QString em(QString l, int de, const QString& valor)
{
    l = l.leftJustified(de - 1 + valor.size(), QLatin1Char(' '));
    l.replace(de - 1, valor.size(), valor);
    return l;
}

inline QString zeros(qint64 n, int largura)
{
    return QString::number(n).rightJustified(largura, QLatin1Char('0'));
}

inline QString dinheiro(double v)
{
    const qint64 c = qRound64(v * 100);
    return zeros(c / 100, 5) + QLatin1Char(',') + zeros(c % 100, 2);
}

inline QString cabecalho(int pedidos, const QString& data = QStringLiteral("020326"),
                         const QString& chave = QStringLiteral("CODNV"))
{
    return em(QStringLiteral("SNV000001") + zeros(pedidos, 6) + data, 27, chave);
}

// A customer of São Paulo with CPF or CNPJ `cgc`, street `rua`.
inline QString cli(const QString& codigo, const QString& nome, const QString& cgc,
                   const QString& rua = QStringLiteral("RUA A"), const QString& vendedor = QString())
{
    QString l = em(em(em(QStringLiteral("CLI") + codigo.leftJustified(6, QLatin1Char(' ')), 10, nome), 60, rua), 130,
                   QStringLiteral("10"));
    l = em(em(em(l, 180, QStringLiteral("SAO PAULO")), 209, QStringLiteral("SP")), 251, cgc);
    if (!vendedor.isEmpty())
        l = em(l, 632, vendedor);
    return l;
}

// An order: goods value, other charges, payment form, instalments, card document,
// authorisation code (empty: awaiting payment) and loyalty credit.
inline QString ped(int nsite, double valor, double outros = 0, const QString& fpg = QStringLiteral("VI"), int parc = 1,
                   const QString& autoriza = QString(), double credito = 0, const QString& ndocto = QString())
{
    QString l = QStringLiteral("PED") + zeros(nsite, 7) + QStringLiteral("020326") + QStringLiteral("10:15")
                + dinheiro(valor) + dinheiro(outros) + fpg.leftJustified(2, QLatin1Char(' ')) + zeros(parc, 2);
    l = em(em(l, 42, ndocto), 66, autoriza);
    if (credito > 0)
        l = em(l, 84, dinheiro(credito));
    return l.leftJustified(91, QLatin1Char(' '));
}

inline QString itp(const QString& nbook, double preco, int qtde)
{
    return QStringLiteral("ITP") + nbook + dinheiro(preco) + zeros(qtde, 4);
}

inline QString status(int codigo, int nsite)
{
    return zeros(codigo, 3) + zeros(nsite, 8);
}

inline QByteArray arquivo(const QStringList& linhas)
{
    return toWindows1252(linhas.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
}

} // namespace nvx::testing::site
