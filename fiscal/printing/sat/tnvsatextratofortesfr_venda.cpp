// The sale report of the banded SAT receipt: its bands top to bottom, the item
// memo and the filling before it prints.
#include "fiscal/nfe_model/dfconversaosat.h"
#include "fiscal/printing/danfe/base/rotinasdfereport.h"
#include "fiscal/printing/danfe/bandasrl.h"
#include "fiscal/printing/danfe/regraslinha.h"
#include "fiscal/printing/danfe/tdfereportfortes.h"
#include "fiscal/printing/sat/formatossat.h"
#include "fiscal/printing/sat/tcfe.h"
#include "fiscal/printing/sat/tnvsatextratofortes.h"
#include "fiscal/printing/sat/tnvsatextratofortesfr.h"
#include "platform/report/reportband.h"

#include <QFontMetricsF>

#include <cmath>

namespace nvx::sat {

using danfe::ACentro;
using danfe::ADireita;
using danfe::AEsquerda;
using danfe::EncadearRL;
using danfe::FonteMono;
using danfe::FonteSans;
using danfe::MemoRL;
using danfe::TDFeReportFortes;
using danfe::TextoRL;
using danfe::TRLReport;
using report::BandKind;
using report::ReportBand;
using report::ReportContext;
using report::ReportElement;

namespace {

// Shared stacking step in the form a beforePrint handler needs.
bool Empilhar(ReportBand& b, const ReportContext& ctx)
{
    danfe::EmpilharRL(b, ctx);
    return true;
}

// A band of one line: caption on the left, value on the right `valor` wide.
ReportBand& LinhaValor(TRLReport& r, ReportBand& anterior, const QString& nome, qreal largura, qreal valor,
                       const QFont& fonte, const QString& rotulo, std::function<QString()> texto)
{
    // The row height follows the font, so a 13-point total gets a taller band than a 9-point item
    // adjustment without a height being passed in.
    const qreal altura = QFontMetricsF(fonte).height() + 2;
    ReportBand& b = EncadearRL(r, anterior, nome, altura);
    // The element names are the band's name plus Titulo or Valor. The payment band finds its
    // caption by that name, so the suffixes must stay as they are.
    auto& titulo = TextoRL(b, nome + QStringLiteral("Titulo"), {0, 0, largura - valor, altura}, fonte, AEsquerda,
                           [rotulo]() -> QString { return rotulo; });
    TextoRL(b, nome + QStringLiteral("Valor"), {largura - valor, 0, valor, altura}, fonte, ADireita, std::move(texto));
    // A caption wider than its room is made smaller rather than run into the value.
    const int pontos = danfe::PontosRL(fonte);
    // The same element serves every row of a repeated band, so its size is restored first;
    // otherwise one long caption would shrink those after it. The band has a single handler: a
    // caller that assigns its own beforePrint replaces this one.
    b.beforePrint = [&titulo, pontos](ReportBand&, const ReportContext& ctx) {
        danfe::DefinirPontosRL(titulo.font, pontos);
        TDFeReportFortes::DiminuirFonteSeNecessario(titulo, 6, ctx);
        return true;
    };
    return b;
}

} // namespace

// Builds the text of one item in either of two forms: one line with the description fitted between
// code and quantity, or the description first and a justified line of quantities under it.
// `indice` counts from zero and must be below Det.Count(); `colunas` is the memo's width in
// characters, measured in DesenharVenda.
QString TNvSATExtratoFortesFr::LinhaItem(int indice, int colunas) const
{
    const TNvSATExtratoFortes& c = componente_;
    const cfe::TDetCollectionItem& det = c.CFe->Det[indice];
    const cfe::TProd& p = det.Prod;
    // The EAN replaces the product code only if the option is on and the item has one; a blank EAN
    // falls back to cProd.
    const QString codigo = c.ImprimeCodigoEan && !p.cEAN.trimmed().isEmpty() ? p.cEAN.trimmed() : p.cProd.trimmed();
    const QString quantidade = c.CasasDecimais().FormatarQuantidade(p.qCom.toDouble(), false);
    // Fuel takes a fixed mask with three decimals, whatever the component's decimal settings say;
    // other items use the configured mask.
    const QString preco = p.EhCombustivel ? FormatarMascaraSAT(p.vUnCom, QStringLiteral(",0.000"))
                                          : FormatarMascaraSAT(p.vUnCom, c.CasasDecimais().MaskvUnCom);
    // Without a positive tax amount this stays empty, so no "(0,00)" is printed.
    const QString tributos = positivo(det.Imposto.vItem12741)
                                 ? QStringLiteral(" (") + DinheiroSAT(det.Imposto.vItem12741) + QStringLiteral(") ")
                                 : QString();
    const QString unidade = p.uCom.trimmed();
    if (c.ImprimeEmUmaLinha) {
        const QString linha = codigo + QStringLiteral(" [DesProd] ") + quantidade + QLatin1Char(' ') + unidade +
                              QStringLiteral(" X ") + preco + tributos;
        // The description gets what the rest of the line leaves, never less than zero. The
        // marker's 9 characters count as part of the line: with 48 columns and "7 [DesProd] 2 UN X
        // 5,00", 23 characters long, the width is 25. infAdProd is not used in this form.
        const int espaco = std::max(0, colunas - int(linha.size()));
        return QString(linha).replace(QStringLiteral("[DesProd]"), danfe::PreencheDireita(p.xProd.trimmed(), espaco));
    }
    // Additional product information follows the description after a hyphen, each semicolon in it
    // becoming a line break, so this first part can itself span several lines.
    QString primeira = codigo + QLatin1Char(' ') + p.xProd.trimmed();
    if (!det.infAdProd.trimmed().isEmpty())
        primeira += QLatin1Char('-') + QString(det.infAdProd).replace(QLatin1Char(';'), QLatin1Char('\n'));
    // The bars separate the fields for Justifica. An item without taxes keeps an empty field, as
    // in "2|UN X 5,00||", so the number of fields is the same for every item.
    return primeira + QLatin1Char('\n') +
           danfe::Justifica(quantidade + QLatin1Char('|') + unidade + QStringLiteral(" X ") + preco + QLatin1Char('|') +
                                tributos + QLatin1Char('|'),
                            colunas);
}

// Lays out the sale in three runs of chained bands: the header, the Detail band with its per-item
// followers, and the Summary band with totals, payments, notes and footer. Texts and conditions
// are functions evaluated while printing, so the data may be filled in after this runs, as
// rlVendaBeforePrint does.
void TNvSATExtratoFortesFr::DesenharVenda(qreal largura)
{
    TNvSATExtratoFortes& c = componente_;
    // The address of the field is kept rather than the document, so a later change of CFe reaches
    // all the functions that use `cupom`.
    const cfe::TCFe* const* doc = &c.CFe;
    auto cupom = [doc]() -> const cfe::TCFe& { return **doc; };
    // Records count from 1 and Det from 0: record 1 reads Det[0]. It is valid only while itens_
    // stands on a record.
    auto item = [this, cupom]() -> const cfe::TDetCollectionItem& { return cupom().Det[itens_.recNo() - 1]; };

    // The header sub-report: issuer, number, test banner, consumer, legend.
    ReportBand& cliche = Cliche(rlVenda, QStringLiteral("rlbDadosCliche"), largura);
    ReportBand& numero = EncadearRL(rlVenda, cliche, QStringLiteral("rlbNumExtrato"), 28);
    auto& lNumero = TextoRL(numero, QStringLiteral("lNumeroExtrato"), {0, 7, largura, 14}, FonteSans(9, true), ACentro,
                            [this]() -> QString { return NumeroExtrato(); });
    // The font size survives from one print to the next, so it is restored before each fit.
    numero.beforePrint = [&lNumero](ReportBand&, const ReportContext& ctx) {
        danfe::DefinirPontosRL(lNumero.font, 9);
        TDFeReportFortes::DiminuirFonteSeNecessario(lNumero, 6, ctx);
        return true;
    };
    ReportBand& teste = Teste(rlVenda, numero, QStringLiteral("rlbTeste"), largura);

    ReportBand& consumidor = EncadearRL(rlVenda, teste, QStringLiteral("rlbConsumidor"), 0);
    // Hidden when the consumer goes beside the QR code. Otherwise a document number is enough to
    // show the band, and ImprimeCPFNaoInformado shows it even without one. The name alone does
    // not.
    consumidor.visibleWhen = [&c, cupom](const ReportContext&) {
        return !c.ImprimeQRCodeLateral && (!cupom().Dest.CNPJCPF.trimmed().isEmpty() || c.ImprimeCPFNaoInformado);
    };
    MemoRL(consumidor, QStringLiteral("lCPF_CNPJ"), {0, 0, largura, 16}, FonteSans(11), ACentro, [this]() -> QString {
        const QString documento = DocumentoConsumidor();
        return QStringLiteral("CPF/CNPJ Consumidor: ") +
               (documento.isEmpty() ? QStringLiteral("CONSUMIDOR NÃO IDENTIFICADO") : documento);
    });
    MemoRL(consumidor, QStringLiteral("lNomeConsumidor"), {0, 0, largura, 16}, FonteSans(11), ACentro, [cupom]() -> QString {
        const QString nome = cupom().Dest.xNome.trimmed();
        return nome.isEmpty() ? QString() : QStringLiteral("Razão Social/Nome: ") + nome;
    });
    // The 4 units of space below are added after stacking, which sets the height and would
    // overwrite an earlier addition.
    consumidor.beforePrint = [](ReportBand& b, const ReportContext& ctx) {
        danfe::EmpilharRL(b, ctx);
        b.height += 4;
        return true;
    };
    ReportBand& legenda = EncadearRL(rlVenda, consumidor, QStringLiteral("rlbLegenda"), 16);
    // resumido_ is read when the band is about to print, not here. The item bands below test it
    // too, so the heading and the items disappear together.
    legenda.visibleWhen = [this](const ReportContext&) { return !resumido_; };
    auto& lLegenda = TextoRL(legenda, QStringLiteral("lLegenda"), {0, 0, largura, 14}, FonteSans(9), ACentro, []() -> QString {
        return QStringLiteral("#|COD|DESC|QTD|UN| VL UN R$|(VLTR R$)*| VL ITEM R$");
    });
    // Wider than the roll at 9 points: made smaller until it fits.
    legenda.beforePrint = [&lLegenda](ReportBand&, const ReportContext& ctx) {
        danfe::DefinirPontosRL(lLegenda.font, 9);
        TDFeReportFortes::DiminuirFonteSeNecessario(lLegenda, 6, ctx);
        return true;
    };
    // Drawn at 15 in a band 16 high, just under the 14-high text.
    legenda.add(ReportElement::Kind::Line, QStringLiteral("lLegendaRegua"), {0, 15, largura, 0}).penWidth = 0.5;

    // The item sub-report: number, memo and value; adjustments; gap.
    const QFont fonteItem = FonteSans(9);
    // The item number is 22 wide: "000" at 9 points does not fit in 18.
    const qreal larguraNumero = 22;
    // What the number column and the 44-wide value column leave. At a width of 200 the memo runs
    // from 22 to 156, where the value begins.
    const qreal larguraMemo = largura - larguraNumero - 44;
    // The memo's width in characters: the "*" that fit in it.
    int colunas = 0;
    const QFontMetricsF medidas(fonteItem);
    // Stops at the largest count whose width is still below the memo's. With a star 4.5 wide and a
    // memo of 134, 29 stars take 130.5 and 30 would take 135, so `colunas` is 29. A memo with no
    // width left gives 0.
    while (medidas.horizontalAdvance(QString(colunas + 1, QLatin1Char('*'))) < larguraMemo)
        ++colunas;
    ReportBand& det = rlVenda.band(BandKind::Detail, QStringLiteral("rlbDetItem"), 14);
    // The band repeats for each record of this data set, and the current record number picks the
    // item for all the functions below.
    det.dataSetName = QStringLiteral("Itens");
    det.visibleWhen = [this](const ReportContext&) { return !resumido_; };
    TextoRL(det, QStringLiteral("lNumItem"), {0, 0, larguraNumero, 14}, fonteItem, AEsquerda,
            [item]() -> QString { return ZerosSAT(item().nItem, 3); });
    // `colunas` is captured by value, since the local is gone when the text is asked for.
    auto& memo = MemoRL(det, QStringLiteral("mLinhaItem"), {larguraNumero, 0, larguraMemo, 14}, fonteItem, AEsquerda,
                        [this, colunas]() -> QString { return LinhaItem(itens_.recNo() - 1, colunas); });
    auto& vProd = TextoRL(det, QStringLiteral("lTotalItem"), {largura - 44, 0, 44, 14}, fonteItem, ADireita,
                          [item]() -> QString { return DinheiroSAT(item().Prod.vProd); });
    // Grows the band to the memo's height, at least 14, and puts the value level with the memo's
    // last line. With a memo 28 high the value moves to 14–28; for a following one-line item it
    // returns to 0–14, because moving the bottom edge keeps the rectangle's height.
    det.beforePrint = [this, &memo, &vProd](ReportBand& b, const ReportContext& ctx) {
        indexItem_ = itens_.recNo() - 1;
        b.height = std::max<qreal>(14, memo.neededHeight(ctx));
        vProd.rect.moveBottom(b.height);
        alturaItem_ = b.height;
        return true;
    };
    // One row per adjustment band. The pointer to member lets a single loop read a different
    // amount of the product for each.
    struct Ajuste {
        const char* banda;
        const char* rotulo;
        const char* mascara;
        Currency cfe::TProd::*campo;
    };
    // The table's order is the printing order. The amounts are shown only when positive, so the
    // sign on paper comes from the mask: a vDesc of 2.00 prints as -2,00 and a vOutro of 2.00 as
    // +2,00.
    const Ajuste ajustes[] = {
        {"rlbDescItem", "desconto sobre item", "-,0.00", &cfe::TProd::vDesc},
        {"rlbAcresItem", "acréscimo sobre item", "+,0.00", &cfe::TProd::vOutro},
        {"rlbRatDescSubTot", "rateio de desconto sobre subtotal", "-,0.00", &cfe::TProd::vRatDesc},
        {"rlbRatAcresSubTot", "rateio de acréscimo sobre subtotal", "+,0.00", &cfe::TProd::vRatAcr},
    };
    ReportBand* anterior = &det;
    for (const Ajuste& a : ajustes) {
        // Copied out of the table because the functions below outlive this array; capturing `a`
        // would leave them with a dangling reference.
        const auto campo = a.campo;
        const QString mascara = QString::fromLatin1(a.mascara);
        ReportBand& b = LinhaValor(rlVenda, *anterior, QString::fromLatin1(a.banda), largura, 44, fonteItem,
                                   QString::fromUtf8(a.rotulo),
                                   [item, campo, mascara]() -> QString { return DinheiroSAT(item().Prod.*campo, mascara); });
        // Evaluated for each item, so one item may print several of these rows and the next none.
        b.visibleWhen = [this, &c, item, campo](const ReportContext&) {
            return c.ImprimeDescAcrescItem && !resumido_ && positivo(item().Prod.*campo);
        };
        // Moves the end of the chain along, so the next band follows this one and not the item
        // line.
        anterior = &b;
    }
    ReportBand& deducao = LinhaValor(rlVenda, *anterior, QStringLiteral("rlbDeducISSQN"), largura, 44, fonteItem,
                                     QStringLiteral("Dedução para ISSQN"), [item]() -> QString {
                                         return DinheiroSAT(item().Imposto.ISSQN.vDeducISSQN, QStringLiteral("-,0.00"));
                                     });
    // Doubles the one-row band to hold a second row, and must come before the two texts below,
    // which take their position from the new height. A row of 14 becomes a band of 28 with the
    // second row at 14.
    deducao.height *= 2;
    TextoRL(deducao, QStringLiteral("lBaseCalcISSQNTitulo"), {0, deducao.height / 2, largura - 44, deducao.height / 2},
            fonteItem, AEsquerda, []() -> QString { return QStringLiteral("Base de cálculo ISSQN"); });
    TextoRL(deducao, QStringLiteral("lBaseCalcISSQN"), {largura - 44, deducao.height / 2, 44, deducao.height / 2},
            fonteItem, ADireita, [item]() -> QString { return DinheiroSAT(item().Imposto.ISSQN.vBC); });
    // Unlike the adjustments above, the deduction does not depend on ImprimeDescAcrescItem.
    deducao.visibleWhen = [this, item](const ReportContext&) {
        return !resumido_ && positivo(item().Imposto.ISSQN.vDeducISSQN);
    };
    ReportBand& gap = EncadearRL(rlVenda, deducao, QStringLiteral("rlbGapDescAcres"), 6);
    // Space is needed only after an item that printed extra rows, and not after the last one,
    // where rlbGapTotItens follows. Its test therefore has to match the conditions of the bands
    // above: with three items, only records 1 and 2 can have this gap.
    gap.visibleWhen = [this, &c, item, cupom](const ReportContext&) {
        const cfe::TDetCollectionItem& i = item();
        const cfe::TProd& p = i.Prod;
        const bool ajuste = c.ImprimeDescAcrescItem &&
                            (positivo(p.vDesc) || positivo(p.vOutro) || positivo(p.vRatDesc) || positivo(p.vRatAcr));
        return !resumido_ && itens_.recNo() < cupom().Det.Count() &&
               (ajuste || positivo(i.Imposto.ISSQN.vDeducISSQN));
    };

    // The totals, payments, notes and footer, under the items.
    ReportBand& gapTotal = rlVenda.band(BandKind::Summary, QStringLiteral("rlbGapTotItens"), 7);
    gapTotal.visibleWhen = [this](const ReportContext&) { return !resumido_; };
    auto total = [cupom]() -> const cfe::TTotal& { return cupom().Total; };
    // Net adjustment over the items: surcharges minus discounts. A vOutro of 1.00 and a vDesc of
    // 3.00 give -2.00.
    auto d = [total]() { return total().ICMSTot.vOutro - total().ICMSTot.vDesc; };
    ReportBand& bruto = LinhaValor(rlVenda, gapTotal, QStringLiteral("rlbTotalBruto"), largura, largura / 3, FonteSans(11),
                                   QStringLiteral("Total Bruto de Itens"),
                                   [total]() -> QString { return DinheiroSAT(total().ICMSTot.vProd); });
    // The gross total appears only when an adjustment row may follow it; otherwise TOTAL R$ stands
    // alone. raw() compares the stored amount with zero, without going through a double.
    bruto.visibleWhen = [total, d](const ReportContext&) {
        return d().raw() != 0 || total().DescAcrEntr.vDescSubtot.raw() != 0 || total().DescAcrEntr.vAcresSubtot.raw() != 0;
    };
    ReportBand& subItem = LinhaValor(rlVenda, bruto, QStringLiteral("rlbSubDescAcresItem"), largura, largura / 3,
                                     FonteSans(11), QStringLiteral("Total de descontos / acréscimos sobre item"),
                                     [d]() -> QString {
                                         // The mask supplies the sign, so the amount goes in
                                         // without its own: -2.00 is formatted as 2.00 with the
                                         // minus mask.
                                         const double v = d().toDouble();
                                         return FormatarMascaraSAT(std::fabs(v), v > 0 ? QStringLiteral("+,0.00")
                                                                                       : QStringLiteral("-,0.00"));
                                     });
    // Testing for nonzero rather than positive keeps a net discount visible. Equal discounts and
    // surcharges cancel out and hide the row.
    subItem.visibleWhen = [d](const ReportContext&) { return d().raw() != 0; };
    ReportBand& descontos = LinhaValor(rlVenda, subItem, QStringLiteral("rlbDescontos"), largura, largura / 3,
                                       FonteSans(11), QStringLiteral("Desconto sobre subtotal"), [total]() -> QString {
                                           return DinheiroSAT(total().DescAcrEntr.vDescSubtot, QStringLiteral("-,0.00"));
                                       });
    descontos.visibleWhen = [total](const ReportContext&) { return positivo(total().DescAcrEntr.vDescSubtot); };
    ReportBand& acrescimos = LinhaValor(rlVenda, descontos, QStringLiteral("rlbAcrescimos"), largura, largura / 3,
                                        FonteSans(11), QStringLiteral("Acréscimo sobre subtotal"), [total]() -> QString {
                                            return DinheiroSAT(total().DescAcrEntr.vAcresSubtot, QStringLiteral("+,0.00"));
                                        });
    acrescimos.visibleWhen = [total](const ReportContext&) { return positivo(total().DescAcrEntr.vAcresSubtot); };
    // The one total without a condition, so it prints in the summarized layout as well.
    ReportBand& totalBanda = LinhaValor(rlVenda, acrescimos, QStringLiteral("rlbTotal"), largura, largura / 2,
                                        FonteSans(13, true), QStringLiteral("TOTAL R$"),
                                        [total]() -> QString { return DinheiroSAT(total().vCFe); });
    ReportBand& gap1 = EncadearRL(rlVenda, totalBanda, QStringLiteral("rlbGap1"), 6);
    // The caption is left empty because LinhaValor takes a fixed text, while here it changes with
    // each payment; it is set below.
    ReportBand& pagamento = LinhaValor(rlVenda, gap1, QStringLiteral("rlbPagamento"), largura, largura / 3, FonteSans(9),
                                       QString(), [this, cupom]() -> QString {
                                           return DinheiroSAT(cupom().Pagto[pagamentos_.recNo() - 1].vMP);
                                       });
    pagamento.dataSetName = QStringLiteral("Pagamentos");
    // Replaces the fixed caption with one read from the current payment. The lookup result is used
    // unchecked, so the name must match what LinhaValor builds.
    pagamento.find(QStringLiteral("rlbPagamentoTitulo"))->value = [this, cupom](const ReportContext&) {
        return QVariant(nfe::CodigoMPParaDescricao(cupom().Pagto[pagamentos_.recNo() - 1].cMP));
    };
    // Keeps the zero-based index of the payment being printed; record 1 is index 0.
    pagamento.beforePrint = [this](ReportBand&, const ReportContext&) {
        indexPagto_ = pagamentos_.recNo() - 1;
        return true;
    };
    ReportBand& troco = LinhaValor(rlVenda, pagamento, QStringLiteral("rlbTroco"), largura, largura / 2, FonteSans(13),
                                   QStringLiteral("Troco R$"),
                                   [cupom]() -> QString { return DinheiroSAT(cupom().Pagto.vTroco); });
    troco.visibleWhen = [cupom](const ReportContext&) { return positivo(cupom().Pagto.vTroco); };
    ReportBand& obs = EncadearRL(rlVenda, troco, QStringLiteral("rlbObsFisco"), 0);
    obs.dataSetName = QStringLiteral("ObsFisco");
    // value() returns an empty string for an index outside the list, so a record without a note
    // prints as blank text.
    MemoRL(obs, QStringLiteral("lObsFisco"), {0, 0, largura, 12}, FonteSans(9), AEsquerda,
           [this]() -> QString { return obsFisco_.value(notas_.recNo() - 1); });
    // The index is recorded before stacking, whose result is handed back as the handler's own.
    obs.beforePrint = [this](ReportBand& b, const ReportContext& ctx) {
        indexObs_ = notas_.recNo() - 1;
        return Empilhar(b, ctx);
    };

    ReportBand& entrega = EncadearRL(rlVenda, obs, QStringLiteral("rlDadosEntrega"), 0);
    // The five fields are joined so that one non-blank field is enough. UF is left out of the
    // test: a state alone does not count as an address.
    entrega.visibleWhen = [cupom](const ReportContext&) {
        const cfe::TEntrega& e = cupom().Entrega;
        return !QString(e.xLgr + e.nro + e.xCpl + e.xBairro + e.xMun).trimmed().isEmpty();
    };
    // Each part brings its own separator, so a missing one leaves no stray comma or space. A full
    // address reads like "Rua A, 10 Fundos Centro Campinas-SP"; the state is added only together
    // with the city.
    MemoRL(entrega, QStringLiteral("lEndEntrega"), {0, 0, largura, 12}, FonteSans(9), AEsquerda, [cupom]() -> QString {
        const cfe::TEntrega& e = cupom().Entrega;
        QString s = QStringLiteral("ENDEREÇO DE ENTREGA: ") + e.xLgr.trimmed();
        if (!e.nro.trimmed().isEmpty())
            s += QStringLiteral(", ") + e.nro.trimmed();
        if (!e.xCpl.trimmed().isEmpty())
            s += QLatin1Char(' ') + e.xCpl.trimmed();
        if (!e.xBairro.trimmed().isEmpty())
            s += QLatin1Char(' ') + e.xBairro.trimmed();
        if (!e.xMun.trimmed().isEmpty())
            s += QLatin1Char(' ') + e.xMun.trimmed() + QLatin1Char('-') + e.UF.trimmed();
        return s;
    });
    // Makes a 6-unit space above the text. Stacking comes first because it sets the positions;
    // then every element moves down and the band grows by the same amount, so the last line is not
    // cut off.
    entrega.beforePrint = [](ReportBand& b, const ReportContext& ctx) {
        danfe::EmpilharRL(b, ctx);
        for (const auto& e : b.elements())
            e->rect.translate(0, 6);
        b.height += 6;
        return true;
    };

    // Shared condition for the taxpayer's block: there is note text, or the tax message is on and
    // has a positive amount. The three bands below use it, so the tax line and the asterisk cannot
    // print without their heading.
    auto contribuinte = [&c, cupom]() {
        return !cupom().InfAdic.infCpl.trimmed().isEmpty() ||
               (c.ImprimeMsgOlhoNoImposto && positivo(cupom().Total.vCFeLei12741));
    };
    ReportBand& obsContrib = EncadearRL(rlVenda, entrega, QStringLiteral("rlObsContrib"), 0);
    obsContrib.visibleWhen = [contribuinte](const ReportContext&) { return contribuinte(); };
    MemoRL(obsContrib, QStringLiteral("lTitObsContrib"), {0, 0, largura, 12}, FonteSans(9), AEsquerda,
           []() -> QString { return QStringLiteral("OBSERVAÇÕES DO CONTRIBUINTE"); });
    MemoRL(obsContrib, QStringLiteral("mObsContrib"), {0, 0, largura, 12}, FonteMono(9, true), AEsquerda,
           [cupom]() -> QString { return danfe::QuebrasRL(cupom().InfAdic.infCpl.trimmed(), true); });
    // Can be shared because the handler captures nothing and works on the band it is given.
    obsContrib.beforePrint = entrega.beforePrint;
    ReportBand& lei = EncadearRL(rlVenda, obsContrib, QStringLiteral("pLei12741"), 28);
    // The amount must be positive even when note text alone opens the block. With a note and the
    // option off, an amount of 3.20 still prints this line.
    lei.visibleWhen = [contribuinte, cupom](const ReportContext&) {
        return contribuinte() && positivo(cupom().Total.vCFeLei12741);
    };
    TextoRL(lei, QStringLiteral("lTitLei12741"), {0, 0, largura - 50, 14}, FonteSans(7), AEsquerda,
            []() -> QString { return QStringLiteral("Valor aproximado dos Tributos deste Cupom"); });
    TextoRL(lei, QStringLiteral("lTitLei12742"), {0, 13, largura - 50, 14}, FonteSans(7), AEsquerda,
            []() -> QString { return QStringLiteral("(Conforme Lei Fed. 12.741/2012)"); });
    // Spans both caption lines, which run from 0 to 27 in total.
    TextoRL(lei, QStringLiteral("lValLei12741"), {largura - 50, 0, 50, 27}, FonteSans(9, true), ADireita,
            [cupom]() -> QString { return DinheiroSAT(cupom().Total.vCFeLei12741); });
    ReportBand& asterisco = EncadearRL(rlVenda, lei, QStringLiteral("pAsterisco"), 14);
    // Explains the asterisk in the item heading, so it goes when the summarized layout drops that
    // heading.
    asterisco.visibleWhen = [this, &c, contribuinte](const ReportContext&) {
        return contribuinte() && !c.ImprimeQRCodeLateral && !resumido_;
    };
    TextoRL(asterisco, QStringLiteral("lAsterisco"), {0, 0, largura, 14}, FonteSans(9), AEsquerda,
            []() -> QString { return QStringLiteral("* Valor Aproximado dos Tributos dos Itens"); });

    // The footer.
    ReportBand& sat = PainelSAT(rlVenda, asterisco, QStringLiteral("rlbRodape"), venda_, largura);
    // Uses the same venda_ block as the panels around it, which rlVendaBeforePrint fills, so the
    // key, the SAT data and the QR code belong to one document.
    ReportBand& chave = ChaveEBarras(rlVenda, sat, QStringLiteral("rlbRodapeChave"), venda_, largura);
    // Here both flags are on: the sale's panel may carry the consumer and the taxes. The name
    // matters too, as rlVendaBeforePrint looks up the image element as rlbRodapeQRImagem.
    ReportBand& qr = PainelQRCode(rlVenda, chave, QStringLiteral("rlbRodapeQR"), venda_, true, true, largura);
    Fim(rlVenda, qr, QStringLiteral("rlbRodapeFim"), largura);
}

// Loads the current document into the state that the bands read: indexes, notes, record counts,
// the footer block and the images. It needs a non-null CFe and must run before the first band is
// evaluated.
void TNvSATExtratoFortesFr::rlVendaBeforePrint()
{
    TNvSATExtratoFortes& c = componente_;
    const cfe::TCFe& v = *c.CFe;
    indexItem_ = indexPagto_ = indexObs_ = 0;
    // The list belongs to the object and outlives a print, so without this the notes of an earlier
    // document would appear again.
    obsFisco_.clear();
    // This note comes first, ahead of the document's own, and takes a record like them.
    if (v.Emit.cRegTrib == nfe::RTSimplesNacional)
        obsFisco_ << QStringLiteral("ICMS a ser recolhido conforme LC 123/2006 - Simples Nacional");
    for (int i = 0; i < v.obsFisco.Count(); ++i)
        obsFisco_ << v.obsFisco[i].xCampo + QLatin1Char('-') + v.obsFisco[i].xTexto;
    // The data sets carry only the number of rows; the bands use the record number to index the
    // document. A count above the real one would make them read past the end of Det or Pagto.
    danfe::LinhasRL(itens_, v.Det.Count());
    danfe::LinhasRL(pagamentos_, v.Pagto.Count());
    // Sized only once the list is complete: the tax-regime note plus two from the document make
    // three records.
    danfe::LinhasRL(notas_, int(obsFisco_.size()));
    // The empty last member clears the previous QR image, so with ImprimeQRCode off no earlier
    // document's code is left to print.
    venda_ = {v.infCFe.ID, v.ide.nserieSAT, v.ide.dhEmi, {}};
    // The QR code from the content's UTF-8 bytes, no byte-order mark before
    // the key: the consumer's app reads exactly CalcularConteudoQRCode.
    if (c.ImprimeQRCode)
        danfe::DesenharQRCodeEmBitmap(TNvSATExtratoClass::ConteudoQRCode(v), venda_.qrCode);
    // Also runs when no code was drawn, which replaces the element's old image with the empty one.
    if (ReportElement* e = rlVenda.findElement(QStringLiteral("rlbRodapeQRImagem")))
        e->setImage(venda_.qrCode);
    if (ReportElement* logo = rlVenda.findElement(QStringLiteral("rlbDadosClicheLogo"))) {
        // Stretching takes precedence: with both options on, the logo is not centered.
        logo->center = c.LogoCenter && !c.LogoStreatch;
        logo->setImage(c.PictureLogo);
    }
}

} // namespace nvx::sat
