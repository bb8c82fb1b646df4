// The sale receipt's body: items with their adjustments, totals, payments,
// fiscal notes, delivery and the taxpayer's notes.
#include "fiscal/nfe_model/dfconversaosat.h"
#include "fiscal/printing/danfe/regraslinha.h"
#include "fiscal/printing/danfe/textorecibo.h"
#include "fiscal/printing/posprinter/textoliteral.h"
#include "fiscal/printing/sat/formatossat.h"
#include "fiscal/printing/sat/tcfe.h"
#include "fiscal/printing/sat/tnvsatextratoescpos.h"

#include <cmath>

namespace nvx::sat {

using danfe::Justifica;
using danfe::PreencheDireita;
using danfe::TextoRecibo;
using posprinter::textoLiteral;

namespace {

bool Positivo(const Currency& valor)
{
    return positivo(valor);
}

bool Zero(const Currency& valor)
{
    return valor.raw() == 0;
}

} // namespace

void TNvSATExtratoESCPOS::Itens(Recibo& r) const
{
    // The | characters mark the gaps that Justifica widens until the line fills the condensed
    // width.
    r.linhas << QStringLiteral("</ae><c>") +
                    Justifica(QStringLiteral("#|COD|DESC|QTD|UN|VL UN R$|(VL TR R$)*|VL ITEM R$"), r.C);
    r.linhas << QStringLiteral("</linha_simples>");
    for (int i = 0; i < r.cfe.Det.Count(); ++i)
        Item(r, i);
}

// Writes one item as one or two lines, followed by its adjustment lines. The texts are prepared
// first and shared by both layouts.
void TNvSATExtratoESCPOS::Item(Recibo& r, int indice) const
{
    const cfe::TDetCollectionItem& det = r.cfe.Det[indice];
    const cfe::TProd& p = det.Prod;
    const QString prefixo = QStringLiteral("</ae><c>");
    const QString numero = ZerosSAT(det.nItem, 3);
    // The EAN code replaces the product code only when ImprimeCodigoEan asks for it and the item
    // has one.
    const QString codigo = ImprimeCodigoEan && !p.cEAN.trimmed().isEmpty() ? p.cEAN.trimmed() : p.cProd.trimmed();
    const QString descricao = p.xProd.trimmed();
    const double qCom = p.qCom.toDouble();
    // Whole quantities lose their decimals: 2.0 prints as 2, while 1.5 goes through the configured
    // mask.
    const QString quantidade = qCom == std::trunc(qCom) ? QString::number(static_cast<long long>(qCom))
                                                        : FormatarMascaraSAT(qCom, CasasDecimais().MaskqCom);
    const QString unidade = p.uCom.trimmed();
    // Fuel prices keep three decimals whatever mask is configured.
    const QString preco =
        FormatarMascaraSAT(p.vUnCom, p.EhCombustivel ? QStringLiteral(",0.000") : CasasDecimais().MaskvUnCom);
    // Without a tax amount a single space remains, since this text also separates the price from
    // the item value.
    const QString tributos = Positivo(det.Imposto.vItem12741)
                                 ? QStringLiteral(" (") + DinheiroSAT(det.Imposto.vItem12741) + QStringLiteral(") ")
                                 : QStringLiteral(" ");
    const QString valor = DinheiroSAT(p.vProd);

    if (ImprimeEmUmaLinha) {
        const QString fim = QLatin1Char(' ') + quantidade + QLatin1Char(' ') + unidade + QStringLiteral(" X ") + preco +
                            tributos + valor;
        const QString inicio = numero + QLatin1Char(' ') + codigo + QLatin1Char(' ');
        // The description takes the room the rest leaves; with no room left
        // the line is still cut to the printer's width.
        const int espaco = std::max(0, r.C - int(inicio.size()) - int(fim.size()));
        // With 48 columns, 18 taken by number and code and 20 by the rest, the description gets
        // 10. textoLiteral comes last, so that the padding and the cut count the characters of the
        // plain text.
        r.linhas << prefixo + textoLiteral(PreencheDireita(inicio + PreencheDireita(descricao, espaco) + fim, r.C));
    } else {
        r.linhas << prefixo + textoLiteral(numero + QLatin1Char(' ') + codigo + QLatin1Char(' ') + descricao);
        const QString curta = quantidade + QLatin1Char('|') + unidade + QStringLiteral(" X ") + preco +
                              QLatin1Char('|') + tributos + valor;
        // The padded fields and their separators take 39 characters. A value of 5 characters and
        // no tax gives 45, which fits 48 columns; a tax amount of 4 characters adds 7, and the
        // line, now 52, uses the short form.
        const QString larga = PreencheDireita(quantidade, 15) + QLatin1Char(' ') + PreencheDireita(unidade, 6) +
                              QStringLiteral(" X ") + PreencheDireita(preco, 13) + QLatin1Char('|') + tributos + valor;
        // The fixed columns only when the whole line fits: cut, it would lose
        // the item's value.
        const QString segunda = r.C >= 48 && larga.trimmed().size() <= r.C ? larga : curta;
        r.linhas << prefixo + textoLiteral(Justifica(segunda, r.C));
    }

    // Set by the lambda below, so that the blank line closing the item appears only after
    // adjustment lines, and not after the last item.
    bool extras = false;
    auto extra = [&](const QString& texto) {
        r.linhas << prefixo + Justifica(texto, r.C);
        extras = true;
    };
    // The sign is part of the mask: the amounts are positive, and the minus or plus tells a
    // discount from a surcharge.
    if (ImprimeDescAcrescItem) {
        if (Positivo(p.vDesc))
            extra(QStringLiteral("desconto sobre item|") + DinheiroSAT(p.vDesc, QStringLiteral("-,0.00")));
        if (Positivo(p.vOutro))
            extra(QStringLiteral("acréscimo sobre item|") + DinheiroSAT(p.vOutro, QStringLiteral("+,0.00")));
        if (Positivo(p.vRatDesc))
            extra(QStringLiteral("rateio de desconto sobre subtotal|") + DinheiroSAT(p.vRatDesc, QStringLiteral("-,0.00")));
        if (Positivo(p.vRatAcr))
            extra(QStringLiteral("rateio de acréscimo sobre subtotal|") + DinheiroSAT(p.vRatAcr, QStringLiteral("+,0.00")));
    }
    const cfe::TISSQN& iss = det.Imposto.ISSQN;
    // The ISSQN lines do not depend on ImprimeDescAcrescItem, and the deduction is printed
    // together with the base.
    if (Positivo(iss.vDeducISSQN)) {
        extra(QStringLiteral("dedução para ISSQN|") + DinheiroSAT(iss.vDeducISSQN, QStringLiteral("-,0.00")));
        extra(QStringLiteral("base de cálculo ISSQN|") + DinheiroSAT(iss.vBC));
    }
    if (extras && indice < r.cfe.Det.Count() - 1)
        r.linhas << QStringLiteral(" ");
}

void TNvSATExtratoESCPOS::Totais(Recibo& r) const
{
    const cfe::TTotal& t = r.cfe.Total;
    // Nets the item surcharges against the discounts: 2.00 of surcharge and 5.00 of discount give
    // -3.00, printed as its absolute value with the minus mask. Equal amounts give zero and no
    // line.
    const Currency d = t.ICMSTot.vOutro - t.ICMSTot.vDesc;
    const bool ajusteItem = !Zero(d);
    r.linhas << QStringLiteral("</ae><c> ");
    // The gross total is shown only if some adjustment separates it from the final total.
    if (ajusteItem || !Zero(t.DescAcrEntr.vDescSubtot) || !Zero(t.DescAcrEntr.vAcresSubtot))
        r.linhas << Justifica(QStringLiteral("Total Bruto de Itens|") + DinheiroSAT(t.ICMSTot.vProd), r.C);
    if (ajusteItem)
        r.linhas << Justifica(QStringLiteral("Total de descontos/acréscimos sobre item|") +
                                  FormatarMascaraSAT(std::fabs(d.toDouble()), d.toDouble() < 0 ? QStringLiteral("-,0.00")
                                                                                                 : QStringLiteral("+,0.00")),
                              r.C);
    if (Positivo(t.DescAcrEntr.vDescSubtot))
        r.linhas << Justifica(QStringLiteral("Desconto sobre subtotal|") +
                                  DinheiroSAT(t.DescAcrEntr.vDescSubtot, QStringLiteral("-,0.00")),
                              r.C);
    if (Positivo(t.DescAcrEntr.vAcresSubtot))
        r.linhas << Justifica(QStringLiteral("Acréscimo sobre subtotal|") +
                                  DinheiroSAT(t.DescAcrEntr.vAcresSubtot, QStringLiteral("+,0.00")),
                              r.C);
    // Expanded characters are wider, so this line is spread over X columns instead of C.
    r.linhas << QStringLiteral("</ae></fn><e>") + Justifica(QStringLiteral("TOTAL R$|") + DinheiroSAT(t.vCFe), r.X) +
                    QStringLiteral("</e>");
}

void TNvSATExtratoESCPOS::Pagamentos(Recibo& r) const
{
    // Back to the normal font: payments and change are spread over W columns, so the tag and the
    // width have to change together.
    r.linhas << QStringLiteral("</ae></fn> ");
    for (int i = 0; i < r.cfe.Pagto.Count(); ++i) {
        const cfe::TMPCollectionItem& mp = r.cfe.Pagto[i];
        r.linhas << Justifica(nfe::CodigoMPParaDescricao(mp.cMP) + QLatin1Char('|') + DinheiroSAT(mp.vMP), r.W);
    }
    if (Positivo(r.cfe.Pagto.vTroco))
        r.linhas << Justifica(QStringLiteral("Troco R$|") + DinheiroSAT(r.cfe.Pagto.vTroco), r.W);
}

void TNvSATExtratoESCPOS::ObsFisco(Recibo& r) const
{
    const bool simples = r.cfe.Emit.cRegTrib == nfe::RTSimplesNacional;
    // The spacer line is written once, before either the Simples Nacional note or the first fiscal
    // note.
    if (r.cfe.obsFisco.Count() > 0 || simples)
        r.linhas << QStringLiteral("</ae><c> ");
    if (simples)
        r.linhas << QStringLiteral("ICMS a ser recolhido conforme LC 123/2006 - Simples Nacional");
    for (int i = 0; i < r.cfe.obsFisco.Count(); ++i)
        r.linhas << textoLiteral(r.cfe.obsFisco[i].xCampo + QLatin1Char('-') + r.cfe.obsFisco[i].xTexto);
}

void TNvSATExtratoESCPOS::Entrega(Recibo& r) const
{
    const cfe::TEntrega& e = r.cfe.Entrega;
    // The state alone does not count as an address: with the other five fields blank the section
    // is left out.
    if (QString(e.xLgr + e.nro + e.xCpl + e.xBairro + e.xMun).trimmed().isEmpty())
        return;
    QString endereco = QStringLiteral(" ") + e.xLgr.trimmed() + QLatin1Char(' ');
    if (!e.nro.trimmed().isEmpty())
        endereco += QStringLiteral(", ") + e.nro.trimmed();
    endereco += QLatin1Char(' ');
    if (!e.xCpl.trimmed().isEmpty())
        endereco += e.xCpl.trimmed() + QLatin1Char(' ');
    if (!e.xBairro.trimmed().isEmpty())
        endereco += e.xBairro.trimmed() + QLatin1Char(' ');
    endereco += e.xMun.trimmed() + QLatin1Char('-') + e.UF;
    r.linhas << QStringLiteral("</ae><c> ");
    r.linhas << TextoRecibo()
                    .tag(QStringLiteral("<n>"))
                    .fixo(QStringLiteral("ENDEREÇO DE ENTREGA:"))
                    .tag(QStringLiteral("</n>"))
                    .dado(endereco)
                    .Quebrado(r.C);
}

// The section opens for the taxpayer's text or for the receipt's tax total. With neither, even the
// item tax footnote is left out.
void TNvSATExtratoESCPOS::ObsContribuinte(Recibo& r) const
{
    const QString infCpl = r.cfe.InfAdic.infCpl.trimmed();
    const bool tributos = ImprimeMsgOlhoNoImposto && Positivo(r.cfe.Total.vCFeLei12741);
    if (infCpl.isEmpty() && !tributos)
        return;
    r.linhas << QStringLiteral("</ae></fn> ");
    r.linhas << QStringLiteral("OBSERVAÇÕES DO CONTRIBUINTE");
    // Semicolons in the text stand for line breaks and are replaced before wrapping, so that the
    // parts start on lines of their own.
    if (!infCpl.isEmpty())
        r.linhas << QStringLiteral("<c>") +
                        TextoRecibo().dado(QString(infCpl).replace(QLatin1Char(';'), QLatin1Char('\n'))).Quebrado(r.C);
    // The footnote refers to item lines, which the summary does not have; in side mode Rodape
    // prints it beside the QR code.
    if (!r.qrLateral && !r.resumido)
        r.linhas << QStringLiteral("<c>*Valor aproximado dos tributos do item");
    if (tributos) {
        const QString rotulo = QStringLiteral("Valor aproximado dos tributos deste cupom R$");
        const QString valor = DinheiroSAT(r.cfe.Total.vCFeLei12741);
        // The caption has 44 characters and the separator and tags add 8, so an amount of 4 makes
        // 56: that fits 64 columns in one line, while 48 columns put the amount below.
        const QString linha = rotulo + QStringLiteral("|<n>") + valor + QStringLiteral("</n>");
        // The tags count in the spreading; on a printer too narrow for the
        // line the value goes under its caption instead of being cut away
        // (with the bold left on).
        if (linha.size() <= r.C)
            r.linhas << QStringLiteral("<c>") + Justifica(linha, r.C);
        else
            r.linhas << QStringLiteral("<c>") + rotulo + QStringLiteral("\n<n>") + danfe::PreencheEsquerda(valor, r.C) +
                            QStringLiteral("</n>");
        r.linhas << QStringLiteral("(conforme Lei Fed. 12.741/2012)");
    }
}

} // namespace nvx::sat
