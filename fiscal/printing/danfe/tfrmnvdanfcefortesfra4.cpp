/*
 * Composes the A4 DANFE of a consumer note as a chain of report bands and prints, previews or
 * saves it. Executar is the way in: it keeps the note, sets up the report and the row counts,
 * rebuilds the layout through Desenhar, loads the images and only then emits the pages. Most texts
 * are lambdas that read the note and the component while the pages are laid out, so both must stay
 * alive and unchanged until EmitirRL returns. The layout methods run in a fixed order, because
 * Areas continues from the last band made by Totais.
 */
#include "fiscal/printing/danfe/tfrmnvdanfcefortesfra4.h"

#include "fiscal/nfe_model/chaveacesso.h"
#include "fiscal/nfe_model/dfconversaopagamento.h"
#include "fiscal/nfe_model/tnfe.h"
#include "fiscal/printing/danfe/bandasrl.h"
#include "fiscal/printing/danfe/base/formatomascara.h"
#include "fiscal/printing/danfe/base/rotinasdfereport.h"
#include "fiscal/printing/danfe/formatosdanfe.h"
#include "fiscal/printing/danfe/formatosrecibo.h"
#include "fiscal/printing/danfe/tdfereportfortes.h"
#include "fiscal/printing/danfe/textosdanfce.h"
#include "fiscal/printing/danfe/tnvnfedanfcefortesa4.h"
#include "platform/base/utf8.h"

#include <QStringList>

namespace nvx::danfe {

using namespace nfe;
using report::BandKind;
using report::ReportBand;
using report::ReportContext;
using report::ReportElement;

namespace {

constexpr qreal LinhaA4 = 14;   // one line of the 8-point texts

double Val(const Currency& c)
{
    return c.toDouble();
}

// Amounts: "R$ ,0.00" (negatives with their sign after the currency).
QString Reais(double v)
{
    return QStringLiteral("R$ ") + FormatoF2(v);
}

// Thousands grouped and no decimals, used for the note number and the item count.
QString Milhar(int v)
{
    return FormatarComMascara(v, QStringLiteral(",0"));
}

QString Serie(int serie)
{
    // Three digits at least, filled with zeros: series 1 prints as 001, while 1234 stays whole.
    return QStringLiteral("%1").arg(serie, 3, 10, QLatin1Char('0'));
}

// The issuer's address, each part only when present; the postal code in
// eight digits, its leading zero kept.
QString EnderecoEmitenteA4(const TNFe& n)
{
    const TenderEmit& e = n.Emit.EnderEmit;
    // The postal code is held as a number and so has lost its leading zero. 1310100 is widened to
    // "01310100" and then split into "01310-100"; a code of 0 means none and yields an empty part.
    const QString cep = QStringLiteral("%1").arg(e.CEP, 8, 10, QLatin1Char('0'));
    return JuntarPartesDANFCe(e.xLgr, {{QStringLiteral(", "), e.nro},
                                       {QStringLiteral(" - "), e.xCpl},
                                       {QStringLiteral(" - "), e.xBairro},
                                       {QStringLiteral(" - "), e.xMun},
                                       {QStringLiteral(" - "), e.UF},
                                       {QStringLiteral(" - "), e.CEP != 0 ? cep.left(5) + QLatin1Char('-') + cep.mid(5) : QString()},
                                       {QStringLiteral(" - TEL: "), MascaraFone(e.fone)}});
}

// The tax-burden sentence of the A4 layout.
QString SentencaTributosA4(TdfTributos modo, double federal, double estadual, double municipal)
{
    // In the separate mode this is just the introduction, since the amounts follow in RLBand15.
    // The normal mode puts them in one sentence and needs at least one positive share; the
    // remaining modes give an empty text.
    if (modo == trbSeparadamente)
        return u8("Você pagou aproximadamente : ");
    if (modo != trbNormal || (federal <= 0 && estadual <= 0 && municipal <= 0))
        return QString();
    // Only the joint after the federal share depends on this. Shares of 10, 5 and 2 read "Federal,
    // ... Estadual e ... municipal"; with 10, 5 and 0 the sentence reads "Federal e ... Estadual".
    const bool tres = estadual > 0 && municipal > 0;
    QString s = u8("Tributos aproximadamente R$:");
    if (federal > 0)
        s += QLatin1Char(' ') + FormatoF2(federal) + (tres ? QStringLiteral(" Federal, ") : QStringLiteral(" Federal e "));
    if (estadual > 0)
        s += QLatin1Char(' ') + FormatoF2(estadual) + (tres ? QStringLiteral(" Estadual e ") : QStringLiteral(" Estadual"));
    if (municipal > 0)
        s += QLatin1Char(' ') + FormatoF2(municipal) + QStringLiteral(" municipal");
    return s;
}

} // namespace

TfrmNvDANFCeFortesFrA4::TfrmNvDANFCeFortesFrA4(TNvNFeDANFCeFortesA4& componente) : componente_(componente)
{
    TDFeReportFortes::AjustarMargem(rlReportA4, componente_);
    // The %s stays in the stored sentence; the stub puts the issuer's name in its place while
    // printing.
    sentencaCanhoto_ =
        u8("RECEBEMOS DE %s OS PRODUTOS / SERVIÇOS CONSTANTES DA NOTA FISCAL INDICADO AO LADO");
    // The report receives the addresses of the two members, so they must live as long as it is
    // used. RLBand4 and RLBand7 refer to them by exactly these names.
    rlReportA4.registerDataSet(QStringLiteral("Itens"), &itens_);
    rlReportA4.registerDataSet(QStringLiteral("Pagamentos"), &pagamentos_);
}

TfrmNvDANFCeFortesFrA4::~TfrmNvDANFCeFortesFrA4() = default;

void TfrmNvDANFCeFortesFrA4::Executar(const TNFe& NFe, TNvNFeDANFCeFortesA4Filtro filtro, bool resumido)
{
    using enum TNvNFeDANFCeFortesA4Filtro;
    TNvNFeDANFCeFortesA4& c = componente_;
    // Keeps the address, not a copy, so the caller's note must outlast the whole run.
    nfe_ = &NFe;
    // 3. The filter and the summarised flag.
    filtro_ = filtro;
    resumido_ = resumido;
    // 4. Copies and printer.
    TDFeReportFortes::AjustarReport(rlReportA4, c);
    // 5. The printer dialog exactly when the preview is offered; no progress window.
    rlReportA4.PrintDialog = c.MostraPreview;
    rlReportA4.ShowProgress = false;
    // The title also goes into the name of the PDF file, so it has to be set before the call to
    // EmitirRL.
    rlReportA4.title = TituloDANFCe(c, NFe, c.NFeCancelada);
    // Only the number of rows is handed over. The cells fetch their own record with the index that
    // Item() or Pagamento() gives for the current row.
    LinhasRL(itens_, NFe.Det.Count());
    LinhasRL(pagamentos_, NFe.pag.Count());
    // The layout comes before the images, because PrepararImagens looks up elements that Desenhar
    // has just created.
    Desenhar();
    PrepararImagens();
    // 6. Printed, previewed or written as PDF, once the pages are laid out.
    const QString pdf = EmitirRL(rlReportA4, c, filtro_ != fiNenhum, ArquivoPDFDANFCe(c, rlReportA4.title));
    // An empty result means there is no file to report, and the path already held by the component
    // is left alone.
    if (!pdf.isEmpty())
        c.SetArquivoPDFGerado(pdf);
}

void TfrmNvDANFCeFortesFrA4::Desenhar()
{
    // The form can run more than once, so the bands of the previous run are dropped before new
    // ones of the same names are made.
    rlReportA4.clearLayout();
    // The width between the margins, from which the sections below derive their columns. It is
    // taken after Executar has adjusted the report, so it follows the page in use.
    const qreal largura = rlReportA4.pageSize.width() - rlReportA4.margins.left() - rlReportA4.margins.right();
    Cabecalho(largura);
    Itens(largura);
    Totais(largura);
    Areas(largura);
}

void TfrmNvDANFCeFortesFrA4::Cabecalho(qreal largura)
{
    // `c` is a reference to the component itself, not a local copy, so lambdas that capture it by
    // reference stay valid after this method has returned. The same holds in the other layout
    // methods.
    TNvNFeDANFCeFortesA4& c = componente_;
    // The stub: on the first page (a title), only when the consumer has a name.
    ReportBand& recibo = rlReportA4.band(BandKind::Title, QStringLiteral("rlbReciboHeader"), 78);
    recibo.visibleWhen = [this](const ReportContext&) { return !Nota().Dest.xNome.trimmed().isEmpty(); };
    // The number box takes a fixed 130 units at the right, and the signature box takes the rest of
    // the width.
    const qreal caixa = largura - 130;
    recibo.add(ReportElement::Kind::Rectangle, QStringLiteral("rlsRecibo"), {0, 0, caixa, 62});
    recibo.add(ReportElement::Kind::Rectangle, QStringLiteral("rlsNumero"), {caixa, 0, 130, 62});
    recibo.add(ReportElement::Kind::Line, QStringLiteral("rlsLinhaRecibo"), {0, 24, caixa, 0});
    recibo.add(ReportElement::Kind::Line, QStringLiteral("rlsDivisaoData"), {150, 24, 0, 38});
    // The replacement works on a temporary copy, which leaves the %s in sentencaCanhoto_ for the
    // next run.
    MemoRL(recibo, QStringLiteral("rllRecebemosDe"), {4, 2, caixa - 8, 22}, FonteSans(7), AEsquerda, [this]() -> QString {
        return QString(sentencaCanhoto_).replace(QStringLiteral("%s"), Nota().Emit.xNome.trimmed());
    });
    TextoRL(recibo, QStringLiteral("rllDataRecebimento"), {4, 26, 144, 10}, FonteSans(6), AEsquerda,
            []() -> QString { return u8("DATA DE RECEBIMENTO"); });
    TextoRL(recibo, QStringLiteral("rllIdentificacao"), {154, 26, caixa - 158, 10}, FonteSans(6), AEsquerda,
            []() -> QString { return u8("IDENTIFICAÇÃO E ASSINATURA DO RECEBEDOR"); });
    TextoRL(recibo, QStringLiteral("rllNFCe"), {caixa, 4, 130, 16}, FonteSans(11, true), ACentro,
            []() -> QString { return QStringLiteral("NFC-e"); });
    TextoRL(recibo, QStringLiteral("rllNumero"), {caixa, 22, 130, 16}, FonteSans(9, true), ACentro,
            [this]() -> QString { return u8("Nº ") + Milhar(Nota().Ide.nNF); });
    TextoRL(recibo, QStringLiteral("rllSerie"), {caixa, 40, 130, 16}, FonteSans(9, true), ACentro,
            [this]() -> QString { return u8(" Série ") + Serie(Nota().Ide.serie); });
    // One line below the two boxes: they end at 62, the line runs from 63 to 77 and the band is 78
    // high.
    TextoRL(recibo, QStringLiteral("rllResumo"), {0, 63, largura, 14}, FonteSans(7), AEsquerda, [this]() -> QString {
        const TNFe& n = Nota();
        return u8("EMISSÃO: ") + FormatoData(n.Ide.dEmi) + QStringLiteral("  -  ") + u8("DEST. / REM.: ")
               + n.Dest.xNome.trimmed() + QStringLiteral("  -  ") + u8("VALOR TOTAL: R$ ")
               + FormatoF2(Val(n.Total.ICMSTot.vNF));
    });
    // The dividing line follows the stub only: a child of a band left out does not print.
    ReportBand& divisao = rlReportA4.addChild(recibo, QStringLiteral("rlbDivisaoRecibo"), 10);
    auto& linha = divisao.add(ReportElement::Kind::Line, QStringLiteral("rldDivisao"), {0, 5, largura, 0});
    linha.penWidth = 0.5;

    // The issuer, whether the stub printed or not.
    ReportBand& emitente = rlReportA4.addChild(divisao, QStringLiteral("RLBand1"), 0);
    recibo.childWhenHidden = true;
    emitente.childWhenHidden = true;
    auto& logo = emitente.add(ReportElement::Kind::Image, QStringLiteral("imgLogo"), {0, 0, 120, 60});
    logo.center = true;
    // Evaluated at print time, because logo_ is loaded only after the layout is complete.
    logo.visibleWhen = [this](const ReportContext&) { return !logo_.isNull(); };
    // Ten units clear of the 120-unit logo. The indent is the same when there is no logo.
    const qreal texto = 130;
    QStringList nomes;
    // Adds one text line of the issuer at top 0; EmpilharRL gives the real positions later, so the
    // order of the calls below is the order on paper.
    auto memo = [&](const char* nome, const QFont& fonte, std::function<QString()> valor) {
        MemoRL(emitente, QString::fromLatin1(nome), {texto, 0, largura - texto, LinhaA4}, fonte, AEsquerda,
               std::move(valor));
    };
    memo("rllNomeFantasia", FonteSans(10, true),
         [this, &c]() -> QString { return c.ImprimeNomeFantasia ? Nota().Emit.xFant.trimmed() : QString(); });
    memo("rllRazaoSocial", FonteSans(9, true), [this]() -> QString { return Nota().Emit.xNome.trimmed(); });
    memo("rllCNPJ", FonteSans(8), [this]() -> QString { return QStringLiteral("CNPJ: ") + FormatarCNPJCPF(Nota().Emit.CNPJCPF); });
    // An issuer without this registration gets an empty text rather than a caption with nothing
    // after it.
    memo("rllInscMunicipal", FonteSans(8), [this]() -> QString {
        return Nota().Emit.IM.trimmed().isEmpty() ? QString() : u8("Inscrição Municipal: ") + Nota().Emit.IM.trimmed();
    });
    memo("rllInscEstadual", FonteSans(8), [this]() -> QString {
        return Nota().Emit.IE.trimmed().isEmpty() ? QString() : u8("Inscrição Estadual: ") + Nota().Emit.IE.trimmed();
    });
    memo("rllEndereco", FonteSans(8), [this]() -> QString { return EnderecoEmitenteA4(Nota()); });
    // The texts stack beside the logo; the band is as tall as the taller of the two.
    emitente.beforePrint = [this](ReportBand& b, const ReportContext& ctx) {
        ReportElement* imagem = b.find(QStringLiteral("imgLogo"));
        EmpilharRL(b, ctx);
        // Stacking can move the picture along with the texts, so it is put back at the top before
        // the heights are compared.
        imagem->rect.moveTop(0);
        qreal textos = 0;
        // Finds the lowest edge among the visible texts. The logo is left out here because it
        // stands beside them and is compared separately.
        for (const auto& e : b.elements())
            if (e.get() != imagem && e->visible)
                textos = std::max(textos, e->rect.top() + e->neededHeight(ctx));
        // Four units of space are added below. Texts ending at 72 beside a logo of 60 give 76;
        // texts ending at 40 give 64 with that logo and 44 without it.
        b.height = std::max(textos, imagem->visible ? imagem->rect.height() : 0.0) + 4;
        return true;
    };

    // Linked below the issuer. Each later call to EncadearRL names the band it follows, so
    // changing one link changes the order of the printed sections.
    ReportBand& titulo = EncadearRL(rlReportA4, emitente, QStringLiteral("RLBand2"), 34);
    titulo.add(ReportElement::Kind::Line, QStringLiteral("rldTitulo"), {0, 0, largura, 0});
    TextoRL(titulo, QStringLiteral("rllTitulo"), {0, 2, largura, 16}, FonteSans(9, true), ACentro,
            []() -> QString { return u8("DANFE NFC-e - Documento Auxiliar da Nota Fiscal de Consumidor Eletrônica"); });
    TextoRL(titulo, QStringLiteral("rllCredito"), {0, 18, largura, 14}, FonteSans(8), ACentro,
            []() -> QString { return u8("Não permite aproveitamento de crédito de ICMS"); });
}

void TfrmNvDANFCeFortesFrA4::Itens(qreal largura)
{
    TNvNFeDANFCeFortesA4& c = componente_;
    const bool ajustes = c.ImprimeDescAcrescItem;
    // Columns: code, description, quantity, unit price, value, discount, other costs.
    const qreal colunas = ajustes ? 5 * 78.0 : 3 * 78.0;
    const qreal codigo = 96;
    const qreal descricao = largura - codigo - colunas;
    const qreal x0 = codigo + descricao;
    // The rectangle of column i, counted from the end of the description: column 2 starts 156
    // units after x0.
    auto coluna = [x0](int i) { return QRectF(x0 + i * 78.0, 0, 78, LinhaA4); };

    ReportBand& cabecalho = rlReportA4.band(BandKind::ColumnHeader, QStringLiteral("RLBand3"), LinhaA4 + 4);
    const QFont negrito = FonteSans(8, true);
    TextoRL(cabecalho, QStringLiteral("rllProduto"), {0, 0, codigo, LinhaA4}, negrito, AEsquerda,
            []() -> QString { return QStringLiteral("Produto"); });
    TextoRL(cabecalho, QStringLiteral("rllDescricao"), {codigo, 0, descricao, LinhaA4}, negrito, AEsquerda,
            []() -> QString { return u8("Descrição do Produto"); });
    const char* titulos[] = {"Quantidade", "Vlr.Unitário", "Valor Total", "Desconto", "Acréscimo"};
    // The same flag that sized the columns limits this loop, so the last two captions appear only
    // when there is room for them.
    for (int i = 0; i < (ajustes ? 5 : 3); ++i) {
        const QString t = u8(titulos[i]);
        // The caption is captured by value, since the cell asks for it long after the loop has
        // ended.
        TextoRL(cabecalho, QStringLiteral("rllColuna%1").arg(i), coluna(i), negrito, ADireita, [t]() -> QString { return t; });
    }
    cabecalho.add(ReportElement::Kind::Line, QStringLiteral("rldColunas"), {0, LinhaA4 + 2, largura, 0});

    ReportBand& item = rlReportA4.band(BandKind::Detail, QStringLiteral("RLBand4"), LinhaA4);
    // Repeats the band for each row of the data set, which has one row per item of the note.
    item.dataSetName = QStringLiteral("Itens");
    const QFont fonte = FonteSans(8);
    // Looks the product up anew at each call. Fetching it once here would tie all the rows to a
    // single item.
    auto prod = [this]() -> const TProd& { return Nota().Det[Item()].Prod; };
    // Aligned to the top, as are the amounts, so they stay level with the first line of a
    // description that takes several.
    TextoRL(item, QStringLiteral("rlmCodigo"), {0, 0, codigo, LinhaA4}, fonte, Qt::AlignLeft | Qt::AlignTop,
            [prod]() -> QString { return prod().cProd.trimmed(); });
    MemoRL(item, QStringLiteral("rlmDescricao"), {codigo, 0, descricao, LinhaA4}, fonte, AEsquerda, [this, prod]() -> QString {
        QString s = prod().xProd.trimmed();
        // The item's additional information is joined to its name with " - ", and the dash is left
        // out when there is none.
        const QString adicional = Nota().Det[Item()].infAdProd.trimmed();
        if (!adicional.isEmpty())
            s += QStringLiteral(" - ") + adicional;
        return QuebrasRL(s, true);
    });
    // The mask shows at least two decimals and at most four, so 2.5 prints with two and 0.1234
    // keeps its four digits.
    auto reais4 = [](double v) -> QString { return QStringLiteral("R$ ") + FormatarComMascara(v, QStringLiteral(",0.00##")); };
    TextoRL(item, QStringLiteral("rlmQuantidade"), coluna(0), fonte, Qt::AlignRight | Qt::AlignTop, [prod]() -> QString {
        return FormatarComMascara(Val(prod().qCom), QStringLiteral(",0.00##")) + QLatin1Char(' ') + prod().uCom.trimmed();
    });
    TextoRL(item, QStringLiteral("rlmValorUnitario"), coluna(1), fonte, Qt::AlignRight | Qt::AlignTop,
            [prod, reais4]() -> QString { return reais4(prod().vUnCom); });
    TextoRL(item, QStringLiteral("rlmValorTotal"), coluna(2), fonte, Qt::AlignRight | Qt::AlignTop,
            [prod, reais4]() -> QString { return reais4(Val(prod().vProd)); });
    // Columns 3 and 4 exist only under the flag that reserved their width above; without it they
    // would lie beyond the right margin.
    if (ajustes) {
        TextoRL(item, QStringLiteral("rlmDesconto"), coluna(3), fonte, Qt::AlignRight | Qt::AlignTop,
                [prod, reais4]() -> QString { return reais4(Val(prod().vDesc)); });
        TextoRL(item, QStringLiteral("rlmAcrescimo"), coluna(4), fonte, Qt::AlignRight | Qt::AlignTop,
                [prod, reais4]() -> QString { return reais4(Val(prod().vOutro)); });
    }
}

void TfrmNvDANFCeFortesFrA4::Totais(qreal largura)
{
    TNvNFeDANFCeFortesA4& c = componente_;
    auto total = [this]() -> const TICMSTot& { return Nota().Total.ICMSTot; };
    // Adds one row of the totals: the caption starts 360 units from the right edge and is 220
    // wide, so it ends where the value's 140 begin. The caption's element takes the given name
    // plus "Titulo".
    auto linha = [largura](ReportBand& b, const QString& nome, const QFont& fonte, const QString& titulo,
                           std::function<QString()> valor) {
        TextoRL(b, nome + QStringLiteral("Titulo"), {largura - 360, 0, 220, LinhaA4}, fonte, ADireita,
                [titulo]() -> QString { return titulo; });
        TextoRL(b, nome, {largura - 140, 0, 140, LinhaA4}, fonte, ADireita, std::move(valor));
    };
    const QFont fonte = FonteSans(8);

    // Holds two rows under a rule: they start at 3 and 17, the second ends at 31, and the band is
    // 32 high.
    ReportBand& resumo = rlReportA4.band(BandKind::Summary, QStringLiteral("RLBand5"), 2 * LinhaA4 + 4);
    resumo.add(ReportElement::Kind::Line, QStringLiteral("rldResumo"), {0, 1, largura, 0});
    TextoRL(resumo, QStringLiteral("rllQtdItensTitulo"), {largura - 360, 3, 220, LinhaA4}, fonte, ADireita,
            []() -> QString { return QStringLiteral("Quantidade Total de Itens:"); });
    TextoRL(resumo, QStringLiteral("rllQtdItens"), {largura - 140, 3, 140, LinhaA4}, fonte, ADireita,
            [this]() -> QString { return Milhar(Nota().Det.Count()); });
    TextoRL(resumo, QStringLiteral("rllSubtotalTitulo"), {largura - 360, 3 + LinhaA4, 220, LinhaA4}, fonte, ADireita,
            []() -> QString { return QStringLiteral("Subtotal :"); });
    TextoRL(resumo, QStringLiteral("rllSubtotal"), {largura - 140, 3 + LinhaA4, 140, LinhaA4}, fonte, ADireita,
            [total]() -> QString { return Reais(Val(total().vProd)); });

    ReportBand& desconto = EncadearRL(rlReportA4, resumo, QStringLiteral("RLBand12"), LinhaA4);
    // Discount, other costs and freight each have a band of their own, so an amount of zero takes
    // no space.
    desconto.visibleWhen = [total](const ReportContext&) { return Val(total().vDesc) > 0; };
    linha(desconto, QStringLiteral("rllDesconto"), fonte, QStringLiteral("Valor Desconto :"),
          [total]() -> QString { return Reais(Val(total().vDesc)); });
    ReportBand& acrescimo = EncadearRL(rlReportA4, desconto, QStringLiteral("RLBand13"), LinhaA4);
    acrescimo.visibleWhen = [total](const ReportContext&) { return Val(total().vOutro) > 0; };
    linha(acrescimo, QStringLiteral("rllAcrescimo"), fonte, u8("Valor Acréscimo :"),
          [total]() -> QString { return Reais(Val(total().vOutro)); });
    ReportBand& frete = EncadearRL(rlReportA4, acrescimo, QStringLiteral("RLBand17"), LinhaA4);
    frete.visibleWhen = [total](const ReportContext&) { return Val(total().vFrete) > 0; };
    linha(frete, QStringLiteral("rllFrete"), fonte, QStringLiteral("Valor Frete :"),
          [total]() -> QString { return Reais(Val(total().vFrete)); });
    ReportBand& valor = EncadearRL(rlReportA4, frete, QStringLiteral("RLBand14"), LinhaA4 + 2);
    // The total is the one recorded in the note, not a sum of the rows above.
    linha(valor, QStringLiteral("rllTotal"), FonteSans(9, true), QStringLiteral("VALOR TOTAL :"),
          [total]() -> QString { return Reais(Val(total().vNF)); });

    ReportBand& formas = EncadearRL(rlReportA4, valor, QStringLiteral("RLBand6"), LinhaA4 + 4);
    linha(formas, QStringLiteral("rllValorPago"), FonteSans(8, true), QStringLiteral("Forma de Pagamento"),
          []() -> QString { return QStringLiteral("Valor Pago"); });
    ReportBand& pagamento = EncadearRL(rlReportA4, formas, QStringLiteral("RLBand7"), LinhaA4);
    // Repeats this one band for each payment, in the middle of the chain that closes the report.
    pagamento.dataSetName = QStringLiteral("Pagamentos");
    // The helper takes only a fixed caption, so it is left empty here and replaced just below.
    linha(pagamento, QStringLiteral("rllPagamento"), fonte, QString(),
          [this]() -> QString { return Reais(Val(Nota().pag[Pagamento()].vPag)); });
    // The caption has to change with each payment, so it gets a value that looks up the current
    // row. The name must match the one the helper builds from "rllPagamento", because the result
    // of find is used directly.
    pagamento.find(QStringLiteral("rllPagamentoTitulo"))->value = [this](const ReportContext&) {
        return QVariant(FormaPagamentoParaDescricao(Nota().pag[Pagamento()].tPag));
    };
    ReportBand& troco = EncadearRL(rlReportA4, pagamento, QStringLiteral("RLBand8"), LinhaA4);
    // The same calculation decides whether the row prints and what it shows, so a change of zero
    // leaves no line.
    troco.visibleWhen = [this, &c](const ReportContext&) { return TrocoDANFCe(c, Nota()) > 0; };
    linha(troco, QStringLiteral("rllTroco"), fonte, QStringLiteral("Troco :"),
          [this, &c]() -> QString { return Reais(TrocoDANFCe(c, Nota())); });
}

void TfrmNvDANFCeFortesFrA4::Areas(qreal largura)
{
    TNvNFeDANFCeFortesA4& c = componente_;
    const QFont fonte = FonteSans(8);
    const QFont negrito = FonteSans(8, true);
    // For bands whose height follows from their texts; they are created with height 0 and get
    // their size here, just before printing.
    auto empilhar = [](ReportBand& b, const ReportContext& ctx) {
        EmpilharRL(b, ctx);
        return true;
    };
    // The last band of Totais, to which this method ties its own chain. It must already exist
    // under this name when the method starts.
    ReportBand* troco = rlReportA4.findBand(QStringLiteral("RLBand8"));

    // The tax area.
    ReportBand& tributos = EncadearRL(rlReportA4, *troco, QStringLiteral("RLBand9"), LinhaA4);
    tributos.visibleWhen = [&c](const ReportContext&) { return c.ImprimeTributos != trbNenhum; };
    TextoRL(tributos, QStringLiteral("rllTributos"), {0, 0, largura, LinhaA4}, fonte, AEsquerda, [&c]() -> QString {
        return SentencaTributosA4(c.ImprimeTributos, c.vTribFed, c.vTribEst, c.vTribMun);
    });

    // Four fixed rows: one for each of the three spheres and one for the net value.
    ReportBand& separados = EncadearRL(rlReportA4, tributos, QStringLiteral("RLBand15"), 4 * LinhaA4);
    separados.visibleWhen = [&c](const ReportContext&) { return c.ImprimeTributos == trbSeparadamente; };
    // Pairs each caption with a pointer to the component's field, so a single loop can build the
    // rows and still read the amounts at print time. Row 1, for example, sits at top 14 and reads
    // vTribEst.
    const struct {
        const char* nome;
        const char* titulo;
        double TNvNFeDANFCeFortesA4::*valor;
    } esferas[] = {{"rllTribFederal", "Tributos Federais :", &TNvNFeDANFCeFortesA4::vTribFed},
                   {"rllTribEstadual", "Tributos Estaduais :", &TNvNFeDANFCeFortesA4::vTribEst},
                   {"rllTribMunicipal", "Tributos Municipais :", &TNvNFeDANFCeFortesA4::vTribMun}};
    for (int i = 0; i < 3; ++i) {
        // Caption and field pointer are copied out of the table for the lambdas, since the table
        // is gone when the method returns.
        const QString titulo = u8(esferas[i].titulo);
        const auto campo = esferas[i].valor;
        TextoRL(separados, QString::fromLatin1(esferas[i].nome) + QStringLiteral("Titulo"),
                {largura - 360, i * LinhaA4, 220, LinhaA4}, fonte, ADireita, [titulo]() -> QString { return titulo; });
        TextoRL(separados, QString::fromLatin1(esferas[i].nome), {largura - 140, i * LinhaA4, 140, LinhaA4}, fonte,
                ADireita, [&c, campo]() -> QString { return Reais(c.*campo); });
    }
    TextoRL(separados, QStringLiteral("rllPelosProdutos"), {largura - 360, 3 * LinhaA4, 220, LinhaA4}, fonte,
            ADireita, [&c]() -> QString {
                // The caption depends on which shares are present, and without a federal share it
                // stays empty. Shares of 10, 5 and 0 give "pelos produtos", and 10, 0 and 2 give
                // "pelos serviços".
                const double f = c.vTribFed, e = c.vTribEst, m = c.vTribMun;
                if (f > 0 && e > 0 && m > 0)
                    return u8("pelos produtos/serviços :");
                if (f > 0 && m > 0 && e == 0)
                    return u8("pelos serviços :");
                if (f > 0 && e > 0 && m == 0)
                    return u8("pelos produtos :");
                return QString();
            });
    TextoRL(separados, QStringLiteral("rllValorLiquido"), {largura - 140, 3 * LinhaA4, 140, LinhaA4}, fonte,
            ADireita, [this, &c]() -> QString {
                // Products less discount, plus other costs and freight, less the three taxes. With
                // 100, 10, 5 and 15 and taxes of 30 in all, the row shows 80. It prints even when
                // the caption beside it is empty.
                const TICMSTot& t = Nota().Total.ICMSTot;
                return Reais(Val(t.vProd) - Val(t.vDesc) + Val(t.vOutro) + Val(t.vFrete)
                             - (c.vTribFed + c.vTribEst + c.vTribMun));
            });

    ReportBand& lei = EncadearRL(rlReportA4, separados, QStringLiteral("RLBand16"), 0);
    MemoRL(lei, QStringLiteral("rllLei12741"), {0, 0, largura, LinhaA4}, fonte, AEsquerda, [this, &c]() -> QString {
        QString s;
        // The total tax and its source are independent: either can appear without the other.
        // ChaveTributos is printed only together with a source.
        const double total = Val(Nota().Total.ICMSTot.vTotTrib);
        if (total > 0)
            s = u8("Informação dos Tributos Totais (Lei Federal 12.741/2012 ) ") + Reais(total);
        if (!c.FonteTributos.trimmed().isEmpty())
            s += QStringLiteral("Fonte : ") + c.FonteTributos + QStringLiteral("  ") + c.ChaveTributos
                 + QLatin1Char(' ');
        return s;
    });
    lei.beforePrint = [](ReportBand& b, const ReportContext& ctx) {
        // Stacking sets the height from the text, so the minimum of one line has to be applied
        // after it.
        EmpilharRL(b, ctx);
        b.height = std::max<qreal>(b.height, LinhaA4);   // always printed, blank when there is nothing to say
        return true;
    };

    // The taxpayer's message area, when there is complementary information.
    ReportBand& mensagem = EncadearRL(rlReportA4, lei, QStringLiteral("RLBand10"), 0);
    // The complementary information alone decides on the band; the taxpayer's observations inside
    // it do not make it appear by themselves.
    mensagem.visibleWhen = [this](const ReportContext&) { return !Nota().InfAdic.infCpl.trimmed().isEmpty(); };
    MemoRL(mensagem, QStringLiteral("rllMsgContribuinte"), {0, 0, largura, LinhaA4}, negrito, ACentro,
           []() -> QString { return u8("ÁREA DE MENSAGEM DE INTERESSE DO CONTRIBUINTE"); });
    MemoRL(mensagem, QStringLiteral("rlmMsgContribuinte"), {0, 0, largura, LinhaA4}, fonte, AEsquerda, [this, &c]() -> QString {
        QString s;
        // With the option on, each observation becomes a line of the form "field: text" ahead of
        // the complementary information.
        if (c.ImprimeInfContr)
            for (int i = 0; i < Nota().InfAdic.obsCont.Count(); ++i)
                s += Nota().InfAdic.obsCont[i].xCampo + QStringLiteral(": ") + Nota().InfAdic.obsCont[i].xTexto
                     + QLatin1Char('\n');
        s += Nota().InfAdic.infCpl + QLatin1Char('\n');
        return QuebrasRL(s, true);
    });
    mensagem.beforePrint = empilhar;

    // The fiscal area.
    ReportBand& fiscal = EncadearRL(rlReportA4, mensagem, QStringLiteral("RLBand11"), 0);
    MemoRL(fiscal, QStringLiteral("rllMsgFiscal"), {0, 0, largura, LinhaA4}, negrito, ACentro, [this]() -> QString {
        const TNFe& n = Nota();
        const bool homologacao = n.Ide.tpAmb == taHomologacao;
        const bool contingencia = n.Ide.tpEmis != teNormal;
        // The combined case is tested first, because either of the single tests below would also
        // match it and lose half of the message. Any emission type other than teNormal counts as
        // contingency.
        if (homologacao && contingencia)
            return u8("EMITIDA EM CONTINGÊNCIA - AMBIENTE DE HOMOLOGAÇÃO -  SEM VALOR FISCAL");
        if (homologacao)
            return u8("EMITIDA EM AMBIENTE DE HOMOLOGAÇÃO - SEM VALOR FISCAL");
        if (contingencia)
            return u8("EMITIDA EM CONTINGÊNCIA");
        return u8("ÁREA DE MENSAGEM FISCAL");
    });
    MemoRL(fiscal, QStringLiteral("rllNumeroSerie"), {0, 0, largura, LinhaA4}, fonte, ACentro, [this]() -> QString {
        const TNFe& n = Nota();
        return u8("Número ") + Milhar(n.Ide.nNF) + u8(" Série ") + Serie(n.Ide.serie) + u8(" Emissão ")
               + FormatoDataHora(n.Ide.dEmi);
    });
    MemoRL(fiscal, QStringLiteral("rllUrlConsulta"), {0, 0, largura, LinhaA4}, fonte, ACentro,
           [this, &c]() -> QString { return u8("Consulte pela Chave de Acesso em ") + UrlConsultaDANFCe(c, Nota()); });
    MemoRL(fiscal, QStringLiteral("rllTitChave"), {0, 0, largura, LinhaA4}, negrito, ACentro,
           []() -> QString { return QStringLiteral("CHAVE DE ACESSO"); });
    auto& chave = MemoRL(fiscal, QStringLiteral("rllChave"), {0, 0, largura, LinhaA4}, fonte, ACentro, [this]() -> QString {
        const TNFe& n = Nota();
        // A normal note with status 0 has no answer yet, so a notice replaces the key. A
        // contingency note prints its key even with that status.
        if (n.Ide.tpEmis == teNormal && n.procNFe.cStat == 0)
            return u8("NFC-E NÃO ENVIADA PARA SEFAZ");
        return FormatarChaveAcesso(ChaveRecibo(n));
    });
    auto& cancelada = MemoRL(fiscal, QStringLiteral("rllCancelada"), {0, 0, largura, 2 * LinhaA4},
                             FonteSans(14, true), ACentro, []() -> QString { return u8("NF-e CANCELADA"); });
    cancelada.visibleWhen = [&c](const ReportContext&) { return c.NFeCancelada; };
    MemoRL(fiscal, QStringLiteral("rllMsgProtocolo"), {0, 0, largura, LinhaA4}, fonte, ACentro,
           [this]() -> QString { return QuebrasRL(Nota().procNFe.xMsg); });
    // Captures a reference to the key's element, which belongs to the band and is valid until the
    // layout is cleared.
    fiscal.beforePrint = [this, &chave](ReportBand& b, const ReportContext& ctx) {
        // Must stay the same test as in the key's text, so that the red colour goes with the
        // notice. The colour is set in both cases, so red is not carried over from one print to
        // the next.
        const bool naoEnviada = Nota().Ide.tpEmis == teNormal && Nota().procNFe.cStat == 0;
        chave.color = naoEnviada ? QColor(Qt::red) : QColor(Qt::black);
        EmpilharRL(b, ctx);
        // Added after stacking, which sets the height and would discard a margin given earlier.
        b.height += 4;
        return true;
    };

    // The consumer.
    ReportBand& consumidor = EncadearRL(rlReportA4, fiscal, QStringLiteral("rlbConsumidor"), 0);
    MemoRL(consumidor, QStringLiteral("rllConsumidorTitulo"), {0, 0, largura, LinhaA4}, negrito, ACentro,
           []() -> QString { return QStringLiteral("CONSUMIDOR"); });
    MemoRL(consumidor, QStringLiteral("rllConsumidor"), {0, 0, largura, LinhaA4}, fonte, ACentro, [this]() -> QString {
        const TDest& d = Nota().Dest;
        const QString id = d.idEstrangeiro.trimmed();
        const QString documento = d.CNPJCPF.trimmed();
        // Without a foreign identifier or a CNPJ/CPF the consumer counts as not identified, and
        // the name is not shown even if there is one.
        if (id.isEmpty() && documento.isEmpty())
            return u8("CONSUMIDOR NÃO IDENTIFICADO");
        // The foreign identifier wins when both are filled and is printed as it stands; only a
        // CNPJ or CPF is formatted.
        const QString numero = !id.isEmpty() ? id : FormatarCNPJCPF(documento);
        return QStringLiteral("CNPJ/CPF/ID Estrangeiro -") + numero + QLatin1Char(' ') + d.xNome.trimmed();
    });
    MemoRL(consumidor, QStringLiteral("rllEnderecoConsumidor"), {0, 0, largura, LinhaA4}, fonte, ACentro,
           [this]() -> QString { return EnderecoConsumidorDANFCe(Nota()); });
    consumidor.beforePrint = [](ReportBand& b, const ReportContext& ctx) {
        EmpilharRL(b, ctx);
        b.height += 4;
        return true;
    };

    // The closing: QR code, protocol and credit.
    constexpr qreal Lado = 140;
    ReportBand& rodape = EncadearRL(rlReportA4, consumidor, QStringLiteral("rlbRodape"), 0);
    MemoRL(rodape, QStringLiteral("rllConsultaQR"), {0, 0, largura, LinhaA4}, negrito, ACentro,
           []() -> QString { return QStringLiteral("Consulta via leitor de QR Code"); });
    // Centred across the page: at a width of 700 the code starts at 280. The top of 0 is
    // provisional, as stacking places it below its caption.
    auto& qr = rodape.add(ReportElement::Kind::Image, QStringLiteral("imgQRCode"),
                          {(largura - Lado) / 2, 0, Lado, Lado});
    // Tested while printing, since the code is drawn after the layout; with a null image the
    // element is left out.
    qr.visibleWhen = [this](const ReportContext&) { return !qrCode_.isNull(); };
    MemoRL(rodape, QStringLiteral("rllProtocolo"), {0, 0, largura, LinhaA4}, fonte, ACentro, [this]() -> QString {
        const TProcNFe& p = Nota().procNFe;
        // The number decides: without it the line is empty, even when a receipt time is recorded.
        if (p.nProt.trimmed().isEmpty())
            return QString();
        QString s = u8("Protocolo de Autorização: ") + p.nProt.trimmed();
        if (!p.dhRecbto.isZero())
            s += QLatin1Char(' ') + FormatoDataHora(p.dhRecbto);
        return s;
    });
    MemoRL(rodape, QStringLiteral("rllSistema"), {0, 0, largura, LinhaA4}, FonteSans(7), ADireita,
           [&c]() -> QString { return c.Sistema.trimmed(); });
    rodape.beforePrint = empilhar;
}

// Runs after Desenhar on each execution, as the elements it fills are made anew there. The two
// members also control visibility, so they must be up to date before EmitirRL.
void TfrmNvDANFCeFortesFrA4::PrepararImagens()
{
    TNvNFeDANFCeFortesA4& c = componente_;
    // A logo that is neither a file nor a picture is left out; the rest prints.
    TDFeReportFortes::CarregarLogo(logo_, c.Logo);
    if (ReportElement* imagem = rlReportA4.findElement(QStringLiteral("imgLogo")))
        imagem->setImage(logo_);
    // The QR code authorised: the document's own when it has one.
    if (!DesenharQRCodeEmBitmap(TextoQRCodeDANFCe(c, Nota()), qrCode_))
        qrCode_ = QImage();
    // If drawing failed, qrCode_ has just been reset to a null image, so the code of an earlier
    // note cannot appear on this one.
    if (ReportElement* imagem = rlReportA4.findElement(QStringLiteral("imgQRCode")))
        imagem->setImage(qrCode_);
}

} // namespace nvx::danfe
