/*
 * Lays out the consumer receipt as bands on roll paper and prints it, previews it or writes it as
 * PDF. Executar sets paper and margins, has Desenhar build the bands, then fills the row counts,
 * logo and QR code in rlVendaBeforePrint before EmitirRL produces the pages. The bands hold
 * closures, not finished text: they read the document through nfe_ when they print, so the
 * document, the component and this object must live until EmitirRL returns. Bands and elements are
 * found again by name, and Fechamento continues from the last band Totais makes, so names and call
 * order matter.
 */
#include "fiscal/printing/danfe/tnvnfedanfcefortesfr.h"

#include "fiscal/nfe_model/chaveacesso.h"
#include "fiscal/nfe_model/tnfe.h"
#include "fiscal/printing/danfe/bandasrl.h"
#include "fiscal/printing/danfe/base/formatomascara.h"
#include "fiscal/printing/danfe/base/rotinasdfereport.h"
#include "fiscal/printing/danfe/formatosdanfe.h"
#include "fiscal/printing/danfe/formatosrecibo.h"
#include "fiscal/printing/danfe/tdfereportfortes.h"
#include "fiscal/printing/danfe/textosdanfce.h"
#include "fiscal/printing/danfe/tnvnfedanfcefortes.h"
#include "platform/base/utf8.h"

#include <QStringList>

#include <cmath>

namespace nvx::danfe {

using namespace nfe;
using report::BandKind;
using report::ReportBand;
using report::ReportContext;
using report::ReportElement;

namespace {

// 96 pixels per inch divided by 25.4 mm per inch.
constexpr qreal PixelsPorMm = 3.7795275590551181103;
constexpr qreal Linha = 12;   // one line of the 7-point texts

QString Valor(double v)
{
    return FormatoF2(v);
}

double D(const Currency& c)
{
    return c.toDouble();
}

// The issuer's address line, each part only when present.
QString EnderecoEmitente(const TNFe& n)
{
    const TenderEmit& e = n.Emit.EnderEmit;
    // Each separator belongs to the part after it, so a missing part takes its separator along. A
    // CEP of 0 is turned into an empty string for that reason; otherwise a masked zero would
    // print.
    return JuntarPartesDANFCe(e.xLgr, {{QStringLiteral(", "), e.nro},
                                       {QStringLiteral(" "), e.xCpl},
                                       {QStringLiteral(" "), e.xBairro},
                                       {QStringLiteral(" - "), e.xMun},
                                       {QStringLiteral(" - "), e.UF},
                                       {QStringLiteral(" "), e.CEP > 0 ? MascaraCEP(e.CEP) : QString()},
                                       {QStringLiteral(" Fone: "), MascaraFone(e.fone)},
                                       {QStringLiteral(" I.E.: "), n.Emit.IE}});
}

bool Homologacao(const TNFe& n)
{
    return n.Ide.tpAmb == taHomologacao;
}

// The emission type alone is not enough: once a contingency document has its protocol, the pending
// notices no longer apply and this turns false.
bool Contingencia(const TNFe& n)
{
    return n.Ide.tpEmis != teNormal && SemProtocolo(n);
}

} // namespace

TNvNFeDANFCeFortesFr::TNvNFeDANFCeFortesFr(TNvNFeDANFCeFortes& componente) : componente_(componente)
{
    // The bands in Itens and Totais refer to these data sets by name, so the strings here and the
    // dataSetName values there must stay equal. The report is given the addresses of members,
    // which ties it to this object.
    rlVenda.registerDataSet(QStringLiteral("Itens"), &itens_);
    rlVenda.registerDataSet(QStringLiteral("Pagamentos"), &pagamentos_);
}

TNvNFeDANFCeFortesFr::~TNvNFeDANFCeFortesFr() = default;

void TNvNFeDANFCeFortesFr::Executar(const TNFe& NFe, TNvNFeDANFCeFiltro filtro, bool resumido)
{
    TNvNFeDANFCeFortes& c = componente_;
    nfe_ = &NFe;
    // 2. The filter and the summarised flag.
    filtro_ = filtro;
    // Either source can ask for the summary: the caller's argument or the component's ImprimeItens
    // set to false. The item bands and their legend test this flag when they print.
    resumido_ = resumido || !c.ImprimeItens;
    // 3 and 5. Copies, printer, progress window and printer dialog.
    TDFeReportFortes::AjustarReport(rlVenda, c);
    // The dialog flag is raised only when there is no preview and no printer was named; a name
    // made of blanks counts as none.
    rlVenda.PrintDialog = !c.MostraPreview && c.Impressora.trimmed().isEmpty();
    // 4. The job title.
    rlVenda.title = TituloDANFCe(c, NFe, false);
    // 6. The roll: as wide as the paper, as long as the receipt.
    const qreal mm = std::round(c.LarguraBobina / PixelsPorMm);
    TDFeReportFortes::AjustarMargem(rlVenda, c);
    rlVenda.rollPaper = true;
    // The paper width goes through whole millimetres: the default 302 pixels is 79.9 mm, rounds to
    // 80 mm and comes back as 302.36 pixels. The height of 100 is only nominal, since a roll page
    // grows with the receipt.
    rlVenda.pageSize = QSizeF(mm * PixelsPorMm, 100);
    // Margins and page size must be set by now, because Desenhar computes the width of each
    // element from them.
    Desenhar();
    // Comes after Desenhar because it looks up the logo, address and QR elements by name, and
    // before EmitirRL because the bands need their row counts and images.
    rlVendaBeforePrint();
    // 7. Printed, previewed or written as PDF, once the pages are laid out.
    const QString pdf = EmitirRL(rlVenda, c, filtro_ != fiNenhum, ArquivoPDFDANFCe(c, rlVenda.title));
    // An empty name means no PDF was produced, so the component keeps the ArquivoPDF it had.
    if (!pdf.isEmpty())
        c.SetArquivoPDFGerado(pdf);
}

void TNvNFeDANFCeFortesFr::Desenhar()
{
    // Starting from an empty layout keeps a repeated run from adding the same bands twice and
    // drops changes made to elements by the previous run.
    rlVenda.clearLayout();
    const qreal largura = rlVenda.pageSize.width() - rlVenda.margins.left() - rlVenda.margins.right();
    // The item memos are as wide as their band.
    larguraItem_ = largura;
    Cabecalho(largura);
    Itens(largura);
    Totais(largura);
    Fechamento(largura);
    // No hook stays on the report, since Executar calls rlVendaBeforePrint itself.
    rlVenda.onBeforePrint = nullptr;
}

void TNvNFeDANFCeFortesFr::Cabecalho(qreal largura)
{
    TNvNFeDANFCeFortes& c = componente_;
    ReportBand& cliche = rlVenda.band(BandKind::Title, QStringLiteral("rlbDadosCliche"), 0);
    auto& logo = cliche.add(ReportElement::Kind::Image, QStringLiteral("imgLogo"),
                            QRectF((largura - c.TamanhoLogoWidth) / 2, 0, c.TamanhoLogoWidth, c.TamanhoLogoHeight));
    // Decided at print time: the logo is loaded only after the layout is built, so a test made
    // here while drawing would find it null.
    logo.visibleWhen = [this](const ReportContext&) { return !logo_.isNull(); };
    // The memos of this band are all declared at top 0 in a band of height 0; their final places
    // come from EmpilharRL in beforePrint. The closures may hold c by reference because it names
    // the component, which outlives this layout.
    MemoRL(cliche, QStringLiteral("lNomeFantasia"), {0, 0, largura, Linha}, FonteSans(10, true), ACentro, [this, &c]() -> QString {
        return c.ImprimeNomeFantasia ? Nota().Emit.xFant.trimmed() : QString();
    });
    MemoRL(cliche, QStringLiteral("lRazaoSocial"), {0, 0, largura, Linha}, FonteSans(7), ACentro, [this]() -> QString {
        return QStringLiteral("CNPJ: ") + FormatarCNPJCPF(Nota().Emit.CNPJCPF) + QLatin1Char(' ') + Nota().Emit.xNome;
    });
    MemoRL(cliche, QStringLiteral("lEndereco"), {0, 0, largura, Linha}, FonteSans(7), ACentro,
           [this]() -> QString { return EnderecoEmitente(Nota()); });
    cliche.beforePrint = [](ReportBand& b, const ReportContext& ctx) {
        EmpilharRL(b, ctx);
        return true;
    };

    ReportBand& titulo = EncadearRL(rlVenda, cliche, QStringLiteral("rlbMsgDANFe"), 0);
    MemoRL(titulo, QStringLiteral("lMsgDANFCe"), {0, 0, largura, Linha}, FonteSans(7, true), ACentro,
           []() -> QString { return u8("DOCUMENTO AUXILIAR DA NOTA FISCAL DE CONSUMIDOR ELETRÔNICA"); });
    // The same stacking function is shared by the bands of the heading, as they too are declared
    // with height 0.
    titulo.beforePrint = cliche.beforePrint;

    ReportBand& avisos = EncadearRL(rlVenda, titulo, QStringLiteral("rlbMsgContingencia"), 0);
    avisos.visibleWhen = [this](const ReportContext&) { return Nota().Ide.tpEmis != teNormal || Homologacao(Nota()); };
    // The first two lines show one notice, homologation taking precedence over contingency. Lines
    // three and four add the contingency notice only when both apply, so a contingency document in
    // homologation without protocol shows four lines, and in production two.
    MemoRL(avisos, QStringLiteral("lMsgContingencia1"), {0, 0, largura, Linha}, FonteSans(7, true), ACentro, [this]() -> QString {
        return Homologacao(Nota()) ? u8("EMITIDA EM AMBIENTE DE HOMOLOGAÇÃO")
               : Contingencia(Nota()) ? u8("EMITIDA EM CONTINGÊNCIA")
                                      : QString();
    });
    MemoRL(avisos, QStringLiteral("lMsgContingencia2"), {0, 0, largura, Linha}, FonteSans(7, true), ACentro, [this]() -> QString {
        return Homologacao(Nota()) ? u8("SEM VALOR FISCAL")
               : Contingencia(Nota()) ? u8("Pendente de Autorização")
                                      : QString();
    });
    MemoRL(avisos, QStringLiteral("lMsgContingencia3"), {0, 0, largura, Linha}, FonteSans(7, true), ACentro, [this]() -> QString {
        return Homologacao(Nota()) && Contingencia(Nota()) ? u8("EMITIDA EM CONTINGÊNCIA") : QString();
    });
    MemoRL(avisos, QStringLiteral("lMsgContingencia4"), {0, 0, largura, Linha}, FonteSans(7, true), ACentro, [this]() -> QString {
        return Homologacao(Nota()) && Contingencia(Nota()) ? u8("Pendente de Autorização") : QString();
    });
    avisos.beforePrint = cliche.beforePrint;

    ReportBand& legenda = EncadearRL(rlVenda, avisos, QStringLiteral("rlbLegenda"), Linha);
    legenda.visibleWhen = [this](const ReportContext&) { return !resumido_; };
    TextoRL(legenda, QStringLiteral("lTitItens"), {0, 0, largura, Linha}, c.FonteLinhaItem, AEsquerda,
            [largura, &c]() -> QString {
                // The bars mark the columns to be spread over the width. The item font is passed
                // along because the spacing depends on the width of the text in that font.
                return TDFeReportFortes::EspacejarTextoGrafico(
                    u8("#|Cód|Descrição|Qtd|Un|Vl Unit.|Vl Total"), int(largura), c.FonteLinhaItem);
            })
        .font.setBold(true);
}

void TNvNFeDANFCeFortesFr::Itens(qreal largura)
{
    TNvNFeDANFCeFortes& c = componente_;
    // Prints once per row of itens_, whose count rlVendaBeforePrint sets from Det. Item() turns
    // the current row into the zero-based index used to read the document.
    ReportBand& item = rlVenda.band(BandKind::Detail, QStringLiteral("rlbDetItem"), 0);
    item.dataSetName = QStringLiteral("Itens");
    item.visibleWhen = [this](const ReportContext&) { return !resumido_; };
    MemoRL(item, QStringLiteral("mLinhaItem"), {0, 0, largura, Linha}, c.FonteLinhaItem, AEsquerda, [this, &c]() -> QString {
        const TProd& p = Nota().Det[Item()].Prod;
        // A document whose items carry no number falls back on the row position: the first row
        // then prints as "001".
        const int numero = p.nItem > 0 ? p.nItem : Item() + 1;
        QString s = QStringLiteral("%1").arg(numero, 3, 10, QLatin1Char('0')) + QLatin1Char(' ')
                    + c.ManterCodigo(p.cEAN, p.cProd) + QLatin1Char(' ') + p.xProd.trimmed();
        const QString adicional = c.ManterinfAdProd(Nota(), Item());
        // Only the test is trimmed; the text itself is appended as returned, keeping any spacing
        // or break it starts with.
        if (!adicional.trimmed().isEmpty())
            s += adicional;
        return QuebrasRL(s);
    });
    TextoRL(item, QStringLiteral("mLinhaTotal"), {0, 0, largura, Linha}, c.FonteLinhaItem, ADireita, [this, &c]() -> QString {
        const TProd& p = Nota().Det[Item()].Prod;
        // The leading bar makes an empty first column, which moves the quantity away from the left
        // edge. The last column is the gross vProd; discounts and additions follow in their own
        // bands.
        const QString linha = QLatin1Char('|') + c.FormatarQuantidade(D(p.qCom), false) + QLatin1Char('|')
                              + p.uCom.trimmed() + QStringLiteral(" X ") + c.FormatarValorUnitario(p.vUnCom)
                              + QLatin1Char('|') + Valor(D(p.vProd));
        // The width is read from larguraItem_ at print time, less 10 pixels that keep the columns
        // short of the full band.
        return TDFeReportFortes::EspacejarTextoGrafico(linha, int(larguraItem_) - 10, c.FonteLinhaItem);
    });
    item.beforePrint = [](ReportBand& b, const ReportContext& ctx) {
        EmpilharRL(b, ctx);
        return true;
    };

    // The adjustments of the item; the net value stands on the last of them.
    struct Ajuste {
        const char* banda;
        const char* titulo;
        const char* sinal;
        std::function<double(const TProd&)> valor;
        // Whether a later adjustment follows (then no net value here).
        std::function<bool(const TProd&)> seguido;
    };
    // Table order is print order, and each seguido must cover all the rows after its own, so a new
    // adjustment means extending the earlier ones. Example: vProd 100, vDesc 5, vSeg 2 and no
    // freight. The discount prints "-" and 5 on one line because an addition follows, the freight
    // band is hidden, and the last band prints "+" and 2 with the net value 100 + 2 - 5 = 97.
    const Ajuste ajustes[] = {
        {"rlbDescItem", "Desconto", "-", [](const TProd& p) { return D(p.vDesc); },
         [](const TProd& p) { return D(p.vFrete) > 0 || D(p.vSeg) + D(p.vOutro) > 0; }},
        {"rlbFreteItem", "Frete", "+", [](const TProd& p) { return D(p.vFrete); },
         [](const TProd& p) { return D(p.vSeg) + D(p.vOutro) > 0; }},
        {"rlbOutroItem", "Acréscimo", "+", [](const TProd& p) { return D(p.vSeg) + D(p.vOutro); },
         [](const TProd&) { return false; }},
    };
    ReportBand* anterior = &item;
    for (const Ajuste& a : ajustes) {
        ReportBand& b = EncadearRL(rlVenda, *anterior, QString::fromUtf8(a.banda), 24);
        anterior = &b;
        // Copies, not references into the table: the closures below run when the report prints,
        // long after this local array and the loop variable are gone.
        const auto valor = a.valor;
        const auto seguido = a.seguido;
        const QString titulo = u8(a.titulo);
        const QString sinal = QString::fromUtf8(a.sinal);
        // An adjustment of zero or less hides its band, and ImprimeDescAcrescItem turns off all
        // three at once, the net value with them.
        b.visibleWhen = [this, &c, valor](const ReportContext&) {
            return !resumido_ && c.ImprimeDescAcrescItem && valor(Nota().Det[Item()].Prod) > 0;
        };
        TextoRL(b, titulo + QStringLiteral("Titulo"), {0, 0, largura / 2, Linha}, c.FonteLinhaItem, AEsquerda,
                [titulo]() -> QString { return titulo; });
        TextoRL(b, titulo + QStringLiteral("Valor"), {largura / 2, 0, largura / 2, Linha}, c.FonteLinhaItem, ADireita,
                [this, valor, sinal]() -> QString { return sinal + Valor(valor(Nota().Det[Item()].Prod)); });
        auto& tLiquido = TextoRL(b, titulo + QStringLiteral("TitLiquido"), {0, Linha, largura / 2, Linha},
                                 c.FonteLinhaItem, AEsquerda, []() -> QString { return u8("Valor Líquido"); });
        auto& liquido = TextoRL(b, titulo + QStringLiteral("Liquido"), {largura / 2, Linha, largura / 2, Linha},
                                c.FonteLinhaItem, ADireita, [this]() -> QString {
                                    const TProd& p = Nota().Det[Item()].Prod;
                                    return Valor(D(p.vProd) + D(p.vFrete) + D(p.vSeg) + D(p.vOutro) - D(p.vDesc));
                                });
        // The net value pair shows only where no later adjustment is present, so an item has it at
        // most once.
        const auto ultimo = [this, seguido](const ReportContext&) { return !seguido(Nota().Det[Item()].Prod); };
        tLiquido.visibleWhen = ultimo;
        liquido.visibleWhen = ultimo;
        // The band was created with the height of two lines. It shrinks to 12 pixels when the net
        // value is hidden, so no blank line is left between adjustments, and goes back to 24 for
        // an item that shows it.
        b.beforePrint = [this, seguido](ReportBand& banda, const ReportContext&) {
            banda.height = seguido(Nota().Det[Item()].Prod) ? Linha : 2 * Linha;
            return true;
        };
    }
}

void TNvNFeDANFCeFortesFr::Totais(qreal largura)
{
    TNvNFeDANFCeFortes& c = componente_;
    // Holds the address of the member pointer rather than the document, so the closures follow
    // nfe_ at the moment they run. They copy this pointer through total, which is why it may be a
    // local variable.
    const TNFe* const* nota = &nfe_;
    auto total = [nota]() -> const TICMSTot& { return (*nota)->Total.ICMSTot; };
    // A line of a title on the left and its value on the right.
    auto linha = [largura](ReportBand& b, const QString& nome, qreal topo, const QFont& fonte, const QString& titulo,
                           std::function<QString()> valor) {
        // Titles get 60% of the width and values 40%: on a 280-pixel band that is 168 and 112. The
        // value keeps the plain name, while the title element gets the suffix "Titulo".
        TextoRL(b, nome + QStringLiteral("Titulo"), {0, topo, largura * 0.6, Linha}, fonte, AEsquerda,
                [titulo]() -> QString { return titulo; });
        TextoRL(b, nome, {largura * 0.6, topo, largura * 0.4, Linha}, fonte, ADireita, std::move(valor));
    };

    // Opens the summary part; the bands of Totais and Fechamento are chained one after another
    // from this one, so the order of the calls is the order on paper.
    ReportBand& gap = rlVenda.band(BandKind::Summary, QStringLiteral("rlbGap"), 6);
    gap.visibleWhen = [this](const ReportContext&) { return !resumido_; };

    ReportBand& tot = EncadearRL(rlVenda, gap, QStringLiteral("rlbTotal"), 2 * Linha);
    // Counts the entries of Det, not the quantities sold: seven items print as "007".
    linha(tot, QStringLiteral("lQtdItens"), 0, FonteSans(7), u8("QTD. TOTAL DE ITENS"),
          [this]() -> QString { return QStringLiteral("%1").arg(Nota().Det.Count(), 3, 10, QLatin1Char('0')); });
    // Goods plus services before any discount or addition, which is why vServ is added and the
    // adjustments stay in the bands below.
    linha(tot, QStringLiteral("lTotal"), Linha, FonteSans(7, true), u8("VALOR TOTAL R$"),
          [this, total]() -> QString { return Valor(D(total().vProd) + D(Nota().Total.ISSQNtot.vServ)); });

    ReportBand& desc = EncadearRL(rlVenda, tot, QStringLiteral("rlbTotalDesconto"), Linha);
    desc.visibleWhen = [total](const ReportContext&) { return D(total().vDesc) > 0; };
    linha(desc, QStringLiteral("lDescontos"), 0, FonteSans(7), u8("Descontos R$"),
          [total]() -> QString { return QLatin1Char('-') + Valor(D(total().vDesc)); });

    ReportBand& frete = EncadearRL(rlVenda, desc, QStringLiteral("rlbTotalFrete"), Linha);
    frete.visibleWhen = [total](const ReportContext&) { return D(total().vFrete) > 0; };
    linha(frete, QStringLiteral("lFrete"), 0, FonteSans(7), u8("Frete R$"),
          [total]() -> QString { return QLatin1Char('+') + Valor(D(total().vFrete)); });

    ReportBand& acrescimo = EncadearRL(rlVenda, frete, QStringLiteral("rlbTotalAcrescimo"), Linha);
    acrescimo.visibleWhen = [total](const ReportContext&) { return D(total().vSeg) + D(total().vOutro) > 0; };
    linha(acrescimo, QStringLiteral("lAcrescimo"), 0, FonteSans(7), u8("Acréscimos R$"),
          [total]() -> QString { return QLatin1Char('+') + Valor(D(total().vSeg) + D(total().vOutro)); });

    ReportBand& pagar = EncadearRL(rlVenda, acrescimo, QStringLiteral("rlbTotalAPagar"), Linha);
    // Without adjustments the total above already says what is due, so this line is left out. With
    // a discount, freight, insurance or other charge it prints vNF as the document states it, not
    // a sum made here.
    pagar.visibleWhen = [total](const ReportContext&) {
        return D(total().vFrete) + D(total().vSeg) + D(total().vOutro) > 0 || D(total().vDesc) > 0;
    };
    linha(pagar, QStringLiteral("lTotalAPagar"), 0, FonteSans(7, true), u8("VALOR A PAGAR R$"),
          [total]() -> QString { return Valor(D(total().vNF)); });

    ReportBand& titulo = EncadearRL(rlVenda, pagar, QStringLiteral("rlbPagamentoTitulo"), Linha);
    linha(titulo, QStringLiteral("lTitValorPago"), 0, FonteSans(7, true), u8("FORMA DE PAGAMENTO"),
          []() -> QString { return u8("Valor Pago"); });

    ReportBand& pagamento = EncadearRL(rlVenda, titulo, QStringLiteral("rlbPagamento"), Linha);
    // Repeats once per payment through its own data set, independently of the items.
    pagamento.dataSetName = QStringLiteral("Pagamentos");
    // Trimmed because the description ends in a space whenever its last part is the payment form
    // or the card brand.
    TextoRL(pagamento, QStringLiteral("lPagamento"), {0, 0, largura * 0.6, Linha}, FonteSans(7), AEsquerda,
            [this, &c]() -> QString { return c.ManterDescricaoPagamentos(Nota().pag[Pagamento()]).trimmed(); });
    TextoRL(pagamento, QStringLiteral("lValorPago"), {largura * 0.6, 0, largura * 0.4, Linha}, FonteSans(7), ADireita,
            [this]() -> QString { return Valor(D(Nota().pag[Pagamento()].vPag)); });
    // Keeps the current payment index and a running sum: payments of 30 and 20 leave 50 in
    // totalPago_. The sum depends on the reset in rlVendaBeforePrint; without it a second run
    // would add to the first.
    pagamento.beforePrint = [this](ReportBand&, const ReportContext&) {
        indexPagto_ = Pagamento();
        totalPago_ += D(Nota().pag[indexPagto_].vPag);
        return true;
    };

    ReportBand& troco = EncadearRL(rlVenda, pagamento, QStringLiteral("rlbTroco"), Linha);
    troco.visibleWhen = [this, &c](const ReportContext&) { return TrocoDANFCe(c, Nota()) > 0; };
    linha(troco, QStringLiteral("lTroco"), 0, FonteSans(7), u8("Troco R$"),
          [this, &c]() -> QString { return Valor(TrocoDANFCe(c, Nota())); });
}

void TNvNFeDANFCeFortesFr::Fechamento(qreal largura)
{
    TNvNFeDANFCeFortes& c = componente_;
    // Totais must already have created this band, since the closing is chained to it. Renaming
    // "rlbTroco" there breaks the lookup here.
    ReportBand* troco = rlVenda.findBand(QStringLiteral("rlbTroco"));
    auto empilhar = [](ReportBand& b, const ReportContext& ctx) {
        EmpilharRL(b, ctx);
        return true;
    };

    ReportBand& chave = EncadearRL(rlVenda, *troco, QStringLiteral("rlbChaveDeAcesso"), 0);
    MemoRL(chave, QStringLiteral("lTitConsulteChave"), {0, 0, largura, Linha}, FonteSans(7, true), ACentro,
           []() -> QString { return u8("Consulte pela Chave de Acesso em"); });
    // One line: its font is made smaller until the address fits.
    TextoRL(chave, QStringLiteral("lURLConsulta"), {0, 0, largura, Linha}, FonteSans(7), ACentro,
            [this, &c]() -> QString { return UrlConsultaDANFCe(c, Nota()); });
    auto& lChave = MemoRL(chave, QStringLiteral("lChaveDeAcesso"), {0, 0, largura, Linha}, FonteSans(7), ACentro,
                          [this]() -> QString {
                              const TNFe& n = Nota();
                              // A normal emission with status 0 has had no answer yet, so a notice
                              // stands in place of the key. A contingency document shows its key
                              // even with status 0.
                              if (n.Ide.tpEmis == teNormal && n.procNFe.cStat == 0)
                                  return u8("NFC-E NÃO ENVIADA PARA SEFAZ");
                              return FormatarChaveAcesso(ChaveRecibo(n));
                          });
    // Repeats the test of the memo's text so that colour and weight match it: red and bold for the
    // notice, black and regular for a key. Both branches are set so that nothing lingers from an
    // earlier pass, and the font is settled before EmpilharRL places the elements.
    chave.beforePrint = [this, &lChave](ReportBand& b, const ReportContext& ctx) {
        const bool naoEnviada = Nota().Ide.tpEmis == teNormal && Nota().procNFe.cStat == 0;
        lChave.color = naoEnviada ? QColor(Qt::red) : QColor(Qt::black);
        lChave.font.setBold(naoEnviada);
        EmpilharRL(b, ctx);
        return true;
    };

    ReportBand& consumidor = EncadearRL(rlVenda, chave, QStringLiteral("rlbConsumidor"), 0);
    MemoRL(consumidor, QStringLiteral("lConsumidor"), {0, 0, largura, Linha}, FonteSans(7, true), ACentro, [this]() -> QString {
        const TDest& d = Nota().Dest;
        // A foreign identification wins over a CPF or CNPJ when both are filled. Length tells the
        // other two apart: a CPF has 11 digits and a CNPJ 14, so fewer than 12 characters means
        // CPF.
        if (!d.idEstrangeiro.trimmed().isEmpty())
            return u8("CONSUMIDOR Id. Estrangeiro: ") + d.idEstrangeiro.trimmed();
        if (!d.CNPJCPF.trimmed().isEmpty())
            return (d.CNPJCPF.trimmed().size() < 12 ? u8("CONSUMIDOR CPF: ") : u8("CONSUMIDOR CNPJ: "))
                   + FormatarCNPJCPF(d.CNPJCPF.trimmed());
        return u8("CONSUMIDOR NÃO IDENTIFICADO");
    });
    MemoRL(consumidor, QStringLiteral("lNomeConsumidor"), {0, 0, largura, Linha}, FonteSans(7), ACentro, [this]() -> QString {
        const TDest& d = Nota().Dest;
        // A name without any identification is not printed, because the line above then says the
        // consumer is not identified.
        const bool identificado = !d.idEstrangeiro.trimmed().isEmpty() || !d.CNPJCPF.trimmed().isEmpty();
        return identificado ? d.xNome.trimmed() : QString();
    });
    MemoRL(consumidor, QStringLiteral("lEnderecoConsumidor"), {0, 0, largura, Linha}, FonteSans(7), ACentro,
           [this]() -> QString { return EnderecoConsumidorDANFCe(Nota()); });
    MemoRL(consumidor, QStringLiteral("lNumeroSerie"), {0, 0, largura, Linha}, FonteSans(7, true), ACentro,
           [this, &c]() -> QString {
               const TNFe& n = Nota();
               // Number and series are padded with zeros: number 123 of series 1 prints as
               // "000000123" and "001".
               QString s = u8("NFC-e nº ") + QStringLiteral("%1").arg(n.Ide.nNF, 9, 10, QLatin1Char('0'))
                           + QLatin1Char(' ') + u8("Série ") + QStringLiteral("%1").arg(n.Ide.serie, 3, 10, QLatin1Char('0'))
                           + QLatin1Char(' ') + FormatoDataHora(n.Ide.dEmi);
               // The copy is named only while there is no protocol, when consumer and
               // establishment each hold one.
               if (SemProtocolo(n))
                   s += QStringLiteral(" Via ") + (c.ViaConsumidor ? u8("Consumidor") : u8("Empresa"));
               return s;
           });
    MemoRL(consumidor, QStringLiteral("lContingencia1"), {0, 0, largura, Linha}, FonteSans(7, true), ACentro,
           [this]() -> QString { return Contingencia(Nota()) ? u8("EMITIDA EM CONTINGÊNCIA") : QString(); });
    MemoRL(consumidor, QStringLiteral("lContingencia2"), {0, 0, largura, Linha}, FonteSans(7, true), ACentro,
           [this]() -> QString { return Contingencia(Nota()) ? u8("Pendente de Autorização") : QString(); });
    MemoRL(consumidor, QStringLiteral("lProtocolo"), {0, 0, largura, Linha}, FonteSans(7), ACentro, [this]() -> QString {
        return !SemProtocolo(Nota()) ? u8("Protocolo de Autorização: ") + Nota().procNFe.nProt.trimmed() : QString();
    });
    MemoRL(consumidor, QStringLiteral("lDataAutorizacao"), {0, 0, largura, Linha}, FonteSans(7), ACentro, [this]() -> QString {
        const TProcNFe& p = Nota().procNFe;
        // Needs both the protocol and a receipt date; a zero date would otherwise print as a
        // meaningless one.
        return !SemProtocolo(Nota()) && !p.dhRecbto.isZero()
                   ? u8("Data de Autorização ") + FormatoDataHora(p.dhRecbto)
                   : QString();
    });
    consumidor.beforePrint = empilhar;

    ReportBand& fiscal = EncadearRL(rlVenda, consumidor, QStringLiteral("rlbMensagemFiscal"), 0);
    auto& cancelada = MemoRL(fiscal, QStringLiteral("lCancelada"), {0, 0, largura, 2 * Linha}, FonteSans(12, true),
                             ACentro, []() -> QString { return u8("NFC-e CANCELADA"); });
    // Read from the component at print time. The text is constant, so this condition alone decides
    // whether it shows.
    cancelada.visibleWhen = [&c](const ReportContext&) { return c.NFeCancelada; };
    MemoRL(fiscal, QStringLiteral("lMsgFiscal1"), {0, 0, largura, Linha}, FonteSans(7, true), ACentro,
           [this]() -> QString { return Homologacao(Nota()) ? u8("EMITIDA EM AMBIENTE DE HOMOLOGAÇÃO") : QString(); });
    MemoRL(fiscal, QStringLiteral("lMsgFiscal2"), {0, 0, largura, Linha}, FonteSans(7, true), ACentro,
           [this]() -> QString { return Homologacao(Nota()) ? u8("SEM VALOR FISCAL") : QString(); });
    MemoRL(fiscal, QStringLiteral("lMsgProtocolo"), {0, 0, largura, Linha}, FonteSans(7), ACentro,
           [this]() -> QString { return QuebrasRL(Nota().procNFe.xMsg); });
    fiscal.beforePrint = empilhar;

    // The QR code centred, scaled to the band.
    const qreal lado = std::min<qreal>(largura, 132);
    ReportBand& qr = EncadearRL(rlVenda, fiscal, QStringLiteral("rlbQRCode"), lado + 4);
    auto& imagem = qr.add(ReportElement::Kind::Image, QStringLiteral("imgQRCode"),
                          QRectF((largura - lado) / 2, 2, lado, lado));
    imagem.visibleWhen = [this](const ReportContext&) { return !qrCode_.isNull(); };

    ReportBand& rodape = EncadearRL(rlVenda, qr, QStringLiteral("rlbRodape"), 0);
    MemoRL(rodape, QStringLiteral("lTributos"), {0, 0, largura, Linha}, FonteSans(7), ACentro,
           [this, &c]() -> QString { return TributosDANFCe(c, Nota()); });
    MemoRL(rodape, QStringLiteral("lObservacoes"), {0, 0, largura, Linha}, FonteSans(7), AEsquerda, [this, &c]() -> QString {
        QStringList partes;
        // ImprimeInfContr governs only the contributor's own notes, each printed as field and
        // text. The complementary information follows them whenever it is filled, each part on a
        // new line.
        if (c.ImprimeInfContr)
            for (int i = 0; i < Nota().InfAdic.obsCont.Count(); ++i) {
                const auto& o = Nota().InfAdic.obsCont[i];
                partes << o.xCampo + QStringLiteral(": ") + o.xTexto;
            }
        if (!Nota().InfAdic.infCpl.trimmed().isEmpty())
            partes << Nota().InfAdic.infCpl;
        return QuebrasRL(partes.join(QLatin1Char('\n')), true);
    });
    MemoRL(rodape, QStringLiteral("lSistema"), {0, 0, largura, Linha}, FonteSans(6), ADireita, [&c]() -> QString {
        return c.Sistema.isEmpty() ? QString() : c.Sistema + QString(8, QLatin1Char(' '));
    });
    rodape.beforePrint = [&c](ReportBand& b, const ReportContext& ctx) {
        EmpilharRL(b, ctx);
        // Must follow the stacking, which settles the height of the content; EspacoFinal, 38
        // pixels by default, is then added as blank paper at the end.
        b.height += c.EspacoFinal;
        return true;
    };
}

void TNvNFeDANFCeFortesFr::rlVendaBeforePrint()
{
    TNvNFeDANFCeFortes& c = componente_;
    const TNFe& n = Nota();
    // Counters from an earlier run are cleared before the bands start to update them.
    indexItem_ = 0;
    indexPagto_ = 0;
    totalPago_ = 0;
    // Only row counts go into the data sets; the values are read from the document by index. An
    // empty list gives zero rows.
    LinhasRL(itens_, n.Det.Count());
    LinhasRL(pagamentos_, n.pag.Count());

    // The issuer block: the logo above the texts, which are then left-aligned.
    ReportElement* imgLogo = rlVenda.findElement(QStringLiteral("imgLogo"));
    TDFeReportFortes::CarregarLogo(logo_, c.Logo);
    if (!logo_.isNull()) {
        if (c.ExpandeLogoMarca) {
            // Width and height are capped separately, at the band width and four times that. On a
            // 280-pixel band a 400 x 100 logo gets a frame of 280 x 100 at x 0, and a 100 x 60 one
            // keeps its size and starts at x 90.
            const QSizeF tamanho = QSizeF(logo_.size()).boundedTo(QSizeF(larguraItem_, 4 * larguraItem_));
            imgLogo->rect = QRectF((larguraItem_ - tamanho.width()) / 2, 0, tamanho.width(), tamanho.height());
        }
        TDFeReportFortes::AjustarLogo(*imgLogo, c.ExpandeLogoMarcaConfig());
        imgLogo->setImage(logo_);
        // Overrides the centring given in Cabecalho. Without a logo the texts stay centred, and
        // the next Desenhar starts again from there.
        for (const char* nome : {"lNomeFantasia", "lRazaoSocial", "lEndereco"})
            rlVenda.findElement(QString::fromLatin1(nome))->alignment = Qt::AlignLeft | Qt::AlignTop;
    }

    // The QR code of the document, as authorised.
    qrTexto_ = TextoQRCodeDANFCe(c, n);
    // A failed drawing leaves a null image, which hides imgQRCode through its visibility test
    // while the rest of the receipt still prints.
    if (!DesenharQRCodeEmBitmap(qrTexto_, qrCode_))
        qrCode_ = QImage();
    if (ReportElement* qr = rlVenda.findElement(QStringLiteral("imgQRCode")))
        qr->setImage(qrCode_);

    // The query address, made smaller down to size 5 until it fits.
    if (ReportElement* url = rlVenda.findElement(QStringLiteral("lURLConsulta"))) {
        // Starts from 8 points, above the 7 of the layout, so a short address prints larger and a
        // long one shrinks no further than 5.
        DefinirPontosRL(url->font, 8);
        // An empty context is enough here, because the address text comes from the document and
        // the component and not from a data set row.
        TDFeReportFortes::DiminuirFonteSeNecessario(*url, 5, ReportContext{});
    }
}

} // namespace nvx::danfe
