/*
 * Lays a quote out as fixed-width text lines, top to bottom: company, customer, items, totals,
 * payment, notes and seller. The item loop adds up the quantity and the rounded line values, and
 * the totals under it print those sums. The balance due instead starts from the total the caller
 * supplies. Gaps are computed from the printer width, so wider paper only moves the right-hand
 * columns further right.
 */
#include "orders/orcamentomini.h"
#include "core/bib/bib_formato.h"
#include "core/bib/bib_numeros.h"
#include "core/bib/bib_textos.h"
#include "orders/reversaoitem.h"

namespace nvx::orders {

namespace {

// A negative count gives an empty string, so a gap can shrink to nothing but not fail.
QString brancos(int n)
{
    return QString(std::max(0, n), QLatin1Char(' '));
}

QString direita(const QString& s, int largura)
{
    return Bib::AlinhaDireita(s, quint8(largura), QLatin1Char(' '));
}

QString numero(const char* padrao, double v)
{
    return Bib::FormataNumero(padrao, v);
}

// Each line is rounded to cents before it is added, so the printed total equals the sum of the
// printed values.
Currency valor(int qtde, Currency preco)
{
    return Currency::fromDouble(Bib::Arredonda(-2, preco.toDouble() * qtde));
}

} // namespace

QStringList TextoOrcamentoMini(const OrcamentoMini& o, int W)
{
    const QString igual(W, QLatin1Char('=')), traco(W, QLatin1Char('-'));
    QStringList t;
    t << QString() << igual << Bib::Centraliza(Bib::RetiraAcentos(o.empresa).left(W), quint8(W), QLatin1Char(' '))
      << igual;
    // The 15 columns kept free hold the date (8), two blanks and the time (5).
    t << Bib::AlinhaEsquerda(QStringLiteral("Orcamento: ") + QString::number(o.nped), quint8(W - 15), QLatin1Char(' '))
             + o.agora.date().toString(QStringLiteral("dd/MM/yy")) + QStringLiteral("  ")
             + o.agora.time().toString(QStringLiteral("hh:mm"));
    t << Bib::AlinhaEsquerda(QStringLiteral("Cli: ") + o.cliforn + QLatin1Char(' ') + o.nome.left(W - 5), quint8(W - 12),
                             QLatin1Char(' '))
             .left(W);
    t << QString(QStringLiteral("Tel: ") + o.contato + QLatin1Char(' ') + o.telefone).left(W);
    t << traco;
    // The left heading takes 15 columns and either right one 29, which makes the 44 that the gap
    // is reckoned from. Changing a heading's length means changing that number too.
    t << QStringLiteral("Cod/Descricao  ") + brancos(W - 44)
             + (o.listaComDesconto ? QStringLiteral("Qtde   PrUnit Desc%     Valor")
                                   : QStringLiteral("Qtde      PrUnit        Valor"));
    t << traco;
    int qtde = 0;
    Currency total;
    for (const LinhaMini& l : o.linhas) {
        t << QString(l.nbook + (o.comEditora ? QLatin1Char(' ') + l.shortn : QString()) + QLatin1Char(' ')
                     + Bib::RetiraAcentos(l.titulo))
                 .left(W);
        const QString entregue = l.qtbaixa >= 1 ? QStringLiteral("> Entr ") + QString::number(l.qtbaixa) : QString();
        const Currency v = valor(l.qtde, l.prunit);
        QString b = Bib::AlinhaEsquerda(entregue, 7, QLatin1Char(' ')) + brancos(W - 44)
                    + direita(numero("##,##0", l.qtde), 6) + QStringLiteral(" x");
        // Both layouts fill the same 29 columns, 11 + 7 + 1 + 10 or 14 + 15, so the value ends at
        // the right edge either way. A change to one width has to be made up in another.
        if (o.listaComDesconto)
            b += direita(numero("####,##0.00", l.prlista.toDouble()), 11)
                 + direita(numero("##0.00", DescontoItem(l.prlista, l.prunit)) + QLatin1Char('%'), 7) + QLatin1Char(' ')
                 + direita(numero("###,##0.00", v.toDouble()), 10);
        else
            b += direita(numero("###,###,##0.00", l.prunit.toDouble()), 14)
                 + direita(numero("###,###,##0.00", v.toDouble()), 15);
        t << b;
        qtde += l.qtde;
        total += v;
    }
    t << traco;
    t << QStringLiteral("Qtde: ") + direita(numero("#,##0", qtde), 4) + brancos(W - 35) + QStringLiteral("Total Produtos:")
             + direita(numero("###,##0.00", total.toDouble()), 10);
    // Without freight above zero this line is left out and the products' total stands as the last
    // one.
    if (o.frete > Currency())
        t << QStringLiteral("Frete/Outros:") + direita(numero("##,##0.00", o.frete.toDouble()), 9) + brancos(W - 39)
                 + QStringLiteral("Total:") + direita(numero("###,##0.00", (o.frete + total).toDouble()), 10);
    t << traco;
    // A form of payment that is empty or only blanks drops the whole block, balance included. With
    // a total of 200, 50 paid down and 30 not served, the balance is 120.
    if (!o.fpg.trimmed().isEmpty()) {
        t << QStringLiteral("Sinal: ") + numero("###,##0.00", o.sinal.toDouble()) + QStringLiteral("  Forma Pgto: ")
                 + QString::number(o.parc) + QLatin1Char(' ') + o.fpg.trimmed();
        t << QStringLiteral("Saldo a receber: ") + numero("###,##0.00", (o.total - o.sinal - o.naoAtendido).toDouble());
        t << traco;
    }
    // Long note lines are cut at the paper width, not wrapped; empty lines inside the notes are
    // kept.
    if (!o.obs.isEmpty())
        for (const QString& l : o.obs.split(QLatin1Char('\n')))
            t << l.left(W);
    // The operator is named only when different from the seller, compared without outer blanks but
    // with regard to case.
    const QString vendedor = QStringLiteral("Vendedor: ") + o.vendedor;
    t << (o.vendedor.trimmed() != o.usuario.trimmed() ? QStringLiteral("Operador: ") + o.usuario + QStringLiteral(" - ") + vendedor
                                                      : vendedor);
    t << QString();
    t << Bib::Centraliza(QStringLiteral(" DOCUMENTO SEM VALOR FISCAL "), quint8(W), QLatin1Char('*'));
    return t;
}

} // namespace nvx::orders
