// The sale receipt's body: items, totals, payments, identification and the
// texts of the authority and of the taxpayer.
#include "fiscal/nfe_model/tnfe.h"
#include "fiscal/printing/danfe/formatosrecibo.h"
#include "fiscal/printing/danfe/regraslinha.h"
#include "fiscal/printing/danfe/textorecibo.h"
#include "fiscal/printing/danfe/textosdanfce.h"
#include "fiscal/printing/danfe/tnvnfedanfeescpos.h"
#include "fiscal/printing/posprinter/textoliteral.h"
#include "fiscal/printing/posprinter/tnvposprinter.h"

#include <QRegularExpression>

namespace nvx::danfe {

using namespace nfe;
using posprinter::textoLiteral;

namespace {

// A number as its last three digits, zeros on the left ("001").
QString TresDigitosRecibo(int numero)
{
    // The sign is dropped before padding, so 7 gives "007" and 1234 gives "234".
    return QString::number(qAbs(numero) % 1000).rightJustified(3, QLatin1Char('0'));
}

// A text whose ";" become line breaks.
QString QuebrasNosPontoEVirgula(QString texto)
{
    return texto.replace(QLatin1Char(';'), QLatin1Char('\n'));
}

} // namespace

// For each item the order is fixed: its own lines, its adjustments when ImprimeDescAcrescItem is
// set, then its additional information. The last is printed here only in the infSeparadamente mode
// and when not blank.
void TNvNFeDANFeESCPOS::Itens(Recibo& r) const
{
    r.linhas << QStringLiteral("</ae>") + r.c +
                    Justifica(QStringLiteral("#|Código|Descrição|Qtde|Un|Valor unit.|Valor total"), r.colunas);
    for (int i = 0; i < r.nfe.Det.Count(); ++i) {
        Item(r, i);
        if (ImprimeDescAcrescItem)
            AjustesItem(r, i);
        const QString info = r.nfe.Det[i].infAdProd.trimmed();
        if (ExibeInforAdicProduto == infSeparadamente && !info.isEmpty())
            r.linhas << r.c + textoLiteral(info);
    }
}

// Lays the item out on one line, or on two with the description above the amounts, as
// ImprimeEmUmaLinha() decides. Both layouts share the pieces prepared at the top.
void TNvNFeDANFeESCPOS::Item(Recibo& r, int indice) const
{
    const TProd& p = r.nfe.Det[indice].Prod;
    // The trailing blank belongs to this piece, because its length is also the indent of the
    // description's further lines.
    const QString inicio = TresDigitosRecibo(p.nItem) + QLatin1Char(' ') + ManterCodigo(p.cEAN, p.cProd) +
                           QLatin1Char(' ');
    const QString descricao = ManterXProd(r.nfe, indice);
    const QString quantidade = FormatarQuantidade(p.qCom.toDouble(), false);
    const QString unidade = p.uCom.trimmed();
    const QString preco = FormatarValorUnitario(p.vUnCom);
    const QString total = DinheiroRecibo(p.vProd);
    const QString prefixo = QStringLiteral("</ae>") + r.c;

    if (ImprimeEmUmaLinha()) {
        // The first line of the description takes exactly the room the rest
        // of the line leaves; its further lines start under it.
        const QString fim = QLatin1Char(' ') + quantidade + QLatin1Char(' ') + unidade + QStringLiteral(" X ") +
                            preco + QLatin1Char(' ') + total;
        // "\r\n" stands first in the pattern so that it counts as one break; otherwise it would
        // split twice and leave an empty line between.
        static const QRegularExpression quebra(QStringLiteral("\r\n|\n|\r"));
        const QStringList linhas = descricao.split(quebra);
        // With 48 columns, a start of 8 characters and an end of 18, the description gets 22. When
        // both ends already fill the line the room is 0, not negative.
        const int espaco = qMax(0, r.colunas - int(inicio.size()) - int(fim.size()));
        QString texto = inicio + PreencheDireita(linhas.first(), espaco) + fim;
        // These lines are indented but not cut to the width, unlike the first.
        for (int l = 1; l < linhas.size(); ++l)
            texto += QLatin1Char('\n') + QString(inicio.size(), QLatin1Char(' ')) + linhas[l];
        r.linhas << prefixo + textoLiteral(texto);
        return;
    }
    r.linhas << prefixo + textoLiteral(inicio + descricao);
    // Below 48 columns the amounts are simply joined. From 48 on they stand in fixed columns: 15 +
    // 1 + 6 + 3 + 13 = 38 characters before the total, which leaves 10 of 48 for it. Widening a
    // column takes room from the total.
    const QString segunda =
        r.colunas < 48 ? quantidade + QLatin1Char('|') + unidade + QStringLiteral(" X ") + preco + QLatin1Char('|') + total
                       : PreencheDireita(quantidade, 15) + QLatin1Char(' ') + PreencheDireita(unidade, 6) +
                             QStringLiteral(" X ") + PreencheDireita(preco, 13) + QLatin1Char('|') + total;
    // Justifica works on the plain text and textoLiteral comes last, so nothing it adds can
    // disturb the column count.
    r.linhas << prefixo + textoLiteral(Justifica(segunda, r.colunas));
}

// Adds a line each for discount, freight and surcharge when positive, and none when the item has
// no adjustment. Insurance and other expenses are shown as one surcharge.
void TNvNFeDANFeESCPOS::AjustesItem(Recibo& r, int indice) const
{
    const TProd& p = r.nfe.Det[indice].Prod;
    const Currency acrescimo = p.vSeg + p.vOutro;
    // The net value starts from quantity times unit price, not from vProd. For 2 units at 10.00
    // with freight 5.00 and discount 3.00 it is 22.00.
    const Currency liquido =
        Currency::fromDouble(p.qCom.toDouble() * p.vUnCom) + p.vFrete + acrescimo - p.vDesc;
    const QString valorLiquido = QLatin1Char('|') + DinheiroRecibo(liquido);
    // The net value stands on the last adjustment line only.
    QStringList ajustes;
    // The conditions look ahead to the lines still to come. In that example the discount line has
    // no net value, because freight follows; the freight line carries the 22.00, since there is no
    // surcharge after it.
    if (positivo(p.vDesc))
        ajustes << QStringLiteral("Desconto ") + PreencheEsquerda(QLatin1Char('-') + DinheiroRecibo(p.vDesc), 15) +
                       (!positivo(p.vFrete) && !positivo(acrescimo) ? valorLiquido : QString());
    if (positivo(p.vFrete))
        ajustes << QStringLiteral("Frete ") + PreencheEsquerda(QLatin1Char('+') + DinheiroRecibo(p.vFrete), 15) +
                       (!positivo(acrescimo) ? valorLiquido : QString());
    if (positivo(acrescimo))
        ajustes << QStringLiteral("Acréscimo ") + PreencheEsquerda(QLatin1Char('+') + DinheiroRecibo(acrescimo), 15) +
                       valorLiquido;
    for (const QString& a : ajustes)
        r.linhas << QStringLiteral("</ae>") + r.c + Justifica(a, r.colunas);
}

// Exactly one amount is highlighted. Without adjustments it is the total value; with them the
// total is a plain line, the adjustments follow, and the amount to pay is highlighted at the end.
void TNvNFeDANFeESCPOS::Totais(Recibo& r) const
{
    const TICMSTot& t = r.nfe.Total.ICMSTot;
    const Currency acrescimo = t.vOutro + t.vSeg;
    // Freight counts here though it is not part of acrescimo, since it has a line of its own and
    // also makes the amount to pay differ from the total.
    const bool ajustes = positivo(t.vDesc) || positivo(t.vOutro + t.vFrete + t.vSeg);
    const bool expandido = r.colunas >= 46;
    // Expanded text is laid out in half the columns: 48 give 24. Under 46 the highlight keeps the
    // full width and has no "<e>" tags.
    const int largura = expandido ? r.colunas / 2 : r.colunas;
    const QString abre = expandido ? QStringLiteral("<e>") : QString();
    const QString fecha = expandido ? QStringLiteral("</e>") : QString();
    // When the items show their own adjustments, the word " total" tells these sums apart from
    // those lines.
    const QString sufixo = ImprimeDescAcrescItem ? QStringLiteral(" total") : QString();
    auto linha = [&](const QString& texto) { r.linhas << r.c + Justifica(texto, r.colunas); };
    auto destaque = [&](const QString& texto) {
        r.linhas << QStringLiteral("</ae>") + r.c + abre + Justifica(texto, largura) + fecha;
    };

    linha(QStringLiteral("Qtde. total de itens|") + TresDigitosRecibo(r.nfe.Det.Count()));
    // Services are added to the products, so a document with both shows a single total.
    const QString valorTotal =
        QStringLiteral("Valor total R$|") + DinheiroRecibo(t.vProd + r.nfe.Total.ISSQNtot.vServ);
    if (ajustes)
        linha(valorTotal);
    else
        destaque(valorTotal);
    if (positivo(t.vDesc))
        linha(QStringLiteral("Desconto") + sufixo + QStringLiteral("|-") + DinheiroRecibo(t.vDesc));
    if (positivo(acrescimo))
        linha(QStringLiteral("Acréscimo") + sufixo + QStringLiteral("|+") + DinheiroRecibo(acrescimo));
    if (positivo(t.vFrete))
        linha(QStringLiteral("Frete") + sufixo + QStringLiteral("|+") + DinheiroRecibo(t.vFrete));
    if (ajustes)
        destaque(QStringLiteral("Valor a Pagar R$|") + DinheiroRecibo(t.vNF));
}

// One line for each payment, in the document's order, then the change. As in Item, the line is
// justified before it goes through textoLiteral.
void TNvNFeDANFeESCPOS::Pagamentos(Recibo& r) const
{
    r.linhas << r.c + Justifica(QStringLiteral("FORMA DE PAGAMENTO | VALOR PAGO R$"), r.colunas);
    for (int i = 0; i < r.nfe.pag.Count(); ++i) {
        const TpagCollectionItem& p = r.nfe.pag[i];
        r.linhas << r.c + textoLiteral(Justifica(ManterDescricaoPagamentos(p) + QLatin1Char('|') +
                                                     DinheiroRecibo(p.vPag),
                                                 r.colunas));
    }
    // The change recorded in the document wins; the class's own vTroco serves when that is not
    // positive. If neither is, no change line is printed.
    const Currency troco = positivo(r.nfe.pag.vTroco) ? r.nfe.pag.vTroco : Currency::fromDouble(vTroco);
    if (positivo(troco))
        r.linhas << r.c + Justifica(QStringLiteral("Troco R$|") + DinheiroRecibo(troco), r.colunas);
}

// Builds the number line and, where it applies, the protocol and its date, collecting them in a
// block so that the closing tag can go on whichever comes last.
void TNvNFeDANFeESCPOS::Identificacao(Recibo& r) const
{
    const TNFe& NFe = r.nfe;
    const bool semProtocolo = SemProtocolo(NFe);
    // The pieces of each line stand apart by a blank, then the line is wrapped.
    TextoRecibo numero;
    numero.tag(QStringLiteral("</ce>") + r.c + QStringLiteral("<n>"))
        .fixo(QStringLiteral("NFC-e nº ") + QString::number(NFe.Ide.nNF).rightJustified(9, QLatin1Char('0')) +
              QStringLiteral(" Série ") + QString::number(NFe.Ide.serie).rightJustified(3, QLatin1Char('0')) +
              QLatin1Char(' ') + DataHoraRecibo(NFe.Ide.dEmi))
        .tag(QStringLiteral("</n>"));
    // The copy's destination is shown only while the document has no protocol.
    if (semProtocolo)
        numero.fixo(ViaConsumidor ? QStringLiteral(" Via Consumidor") : QStringLiteral(" Via Empresa"));
    QStringList bloco{numero.Quebrado(r.colunas)};
    // The protocol is left out only for an offline emission not yet authorised. An offline
    // document that already has its protocol shows it, and another type without one keeps the
    // label with nothing after it.
    if (!(NFe.Ide.tpEmis == teOffLine && semProtocolo)) {
        bloco << TextoRecibo()
                     .tag(r.c + QStringLiteral("<n>"))
                     .fixo(QStringLiteral("Protocolo de Autorização:"))
                     .tag(QStringLiteral("</n>"))
                     .dado(QLatin1Char(' ') + NFe.procNFe.nProt.trimmed())
                     .Quebrado(r.colunas);
        if (!NFe.procNFe.dhRecbto.isZero())
            bloco << TextoRecibo()
                         .tag(r.c + QStringLiteral("<n>"))
                         .fixo(QStringLiteral("Data de Autorização"))
                         .tag(QStringLiteral("</n>"))
                         .fixo(QLatin1Char(' ') + DataHoraRecibo(NFe.procNFe.dhRecbto))
                         .Quebrado(r.colunas);
    }
    // last() is valid here because the block starts with the number line.
    bloco.last() += QStringLiteral("</fn>");
    r.linhas << bloco;
}

// The authority's text has its ";" turned into line breaks, while the message returned with the
// protocol is printed as received. Each is skipped when blank.
void TNvNFeDANFeESCPOS::MensagensFisco(Recibo& r) const
{
    if (!r.nfe.InfAdic.infAdFisco.trimmed().isEmpty())
        r.linhas << r.c + textoLiteral(QuebrasNosPontoEVirgula(r.nfe.InfAdic.infAdFisco));
    if (!r.nfe.procNFe.xMsg.trimmed().isEmpty())
        r.linhas << r.c + textoLiteral(r.nfe.procNFe.xMsg);
}

// ImprimeInfContr governs the list of field and text pairs alone; the complementary information is
// printed whenever it is not blank.
void TNvNFeDANFeESCPOS::InformacoesContribuinte(Recibo& r) const
{
    const TInfAdic& info = r.nfe.InfAdic;
    if (ImprimeInfContr)
        for (int i = 0; i < info.obsCont.Count(); ++i)
            r.linhas << r.c + textoLiteral(QuebrasNosPontoEVirgula(info.obsCont[i].xCampo.trimmed() +
                                                                   QStringLiteral(": ") +
                                                                   info.obsCont[i].xTexto.trimmed()));
    if (!info.infCpl.trimmed().isEmpty())
        r.linhas << r.c + textoLiteral(QuebrasNosPontoEVirgula(info.infCpl));
}

// The wording comes from TributosDANFCe; an empty result adds no line, which avoids a blank gap
// before the footer.
void TNvNFeDANFeESCPOS::Tributos(Recibo& r) const
{
    const QString texto = TributosDANFCe(*this, r.nfe);
    if (!texto.isEmpty())
        r.linhas << r.c + QuebraLinhas(texto, r.colunas);
}

} // namespace nvx::danfe
