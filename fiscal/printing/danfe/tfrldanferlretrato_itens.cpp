// The item table, the continuation pages, the ISSQN block, the additional
// data and the watermark of the portrait DANFE.
#include "fiscal/nfe_model/tnfe.h"
#include "fiscal/printing/danfe/bandasrl.h"
#include "fiscal/printing/danfe/formatosdanfe.h"
#include "fiscal/printing/danfe/regrasretrato.h"
#include "fiscal/printing/danfe/retratogeometria.h"
#include "fiscal/printing/danfe/tfrldanferlretrato.h"
#include "fiscal/printing/danfe/tnvnfedanferl.h"
#include "platform/base/utf8.h"
#include "platform/report/report.h"

#include <QDateTime>
#include <QFontMetricsF>
#include <QTextLayout>

namespace nvx::danfe {

using namespace nfe;
using namespace Qt::StringLiterals;
using namespace retrato;

namespace retrato {

// Lays out the 15 columns as left edge and width. Columns 2 to 5 and 10 to 14 are fixed; the code
// width set by the user moves the border between code and description, and the discount column
// decides how the stretch from 360 to 549 is shared.
std::array<ColunaItem, ColunasDeItens> ColunasItens(int larguraCodigo, bool comDesconto)
{
    std::array<ColunaItem, ColunasDeItens> c{};
    // The clamp keeps the description usable: at the limit of 200 it starts at 204 and still has
    // 216 - 204 = 12 units. A code width of 54 gives it 158, starting at 58.
    const qreal codigo = std::clamp(larguraCodigo, 10, 200);
    c[0] = {0, codigo};
    c[1] = {codigo + 4, std::max<qreal>(10, 238 - 22 - (codigo + 4))};
    c[2] = {238, 44};
    c[3] = {282, 26};
    c[4] = {308, 26};
    c[5] = {334, 26};
    c[10] = {549, 52};
    c[11] = {601, 46};
    c[12] = {647, 42};
    c[13] = {689, 26};
    c[14] = {715, 27};
    if (comDesconto) {
        c[6] = {360, 45};
        c[7] = {405, 50};
        c[8] = {455, 52};
        c[9] = {507, 42};
    } else {
        const qreal fim = 549;
        // Without a discount the room is split in three with gaps of 4: (549 - 360 - 12) / 3 = 59.
        // Quantity starts at 360, unit value at 423 and total at 486, and the total takes the
        // remainder, 63, so the columns still end at 549.
        const qreal w = std::trunc((fim - 360 - 12) / 3);
        c[6] = {360, w};
        c[7] = {360 + w + 4, w};
        c[8] = {360 + 2 * w + 8, fim - (360 + 2 * w + 8)};
        // Width 0 marks the column as absent. DesenharItens skips it, so it gets no caption, no
        // text and no rule.
        c[9] = {fim, 0};
    }
    return c;
}

qreal AlturaDaLinha(const QFont& fonte)
{
    return QFontMetricsF(fonte).lineSpacing();
}

// Turns a line count into a box height with about 3 percent to spare, rounded up, plus one unit.
// Two lines of 12 give 24 / 0.97 = 24.7, so 25 + 1 = 26.
qreal AlturaDasLinhas(qsizetype linhas, const QFont& fonte)
{
    return std::ceil(linhas * AlturaDaLinha(fonte) / 0.97) + 1;
}

// Breaks text into the lines that will be printed, so that callers can count them and print the
// same breaks. Explicit line breaks are kept, and a word wider than the column is split inside.
QStringList LinhasDoTexto(const QString& texto, const QFont& fonte, qreal largura)
{
    QStringList linhas;
    for (const QString& paragrafo : QuebrasRL(texto).split(u'\n')) {
        QString p = paragrafo;
        // Tabs and other control characters become spaces one for one, which leaves the length of
        // the paragraph as it was.
        for (QChar& ch : p)
            if (ch.category() == QChar::Other_Control)
                ch = u' ';
        // A little room kept, as the boxes keep it: the page is laid out at the
        // printer's resolution.
        QTextLayout layout(p, fonte);
        QTextOption opcao;
        opcao.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(opcao);
        layout.beginLayout();
        bool alguma = false;
        for (QTextLine l = layout.createLine(); l.isValid(); l = layout.createLine()) {
            l.setLineWidth(largura * 0.97);
            linhas << p.mid(l.textStart(), l.textLength()).trimmed();
            alguma = true;
        }
        layout.endLayout();
        // An empty paragraph has to yield a line too, or blank lines would vanish and the counted
        // height would come out too small.
        if (!alguma)
            linhas << QString();
    }
    return linhas;
}

} // namespace retrato

namespace {

// The captions of the item table: the short one below its width, else the long one.
QString RetLegenda(qreal largura, qreal limite, const QString& curta, const QString& longa)
{
    return largura < limite ? curta : longa;
}

} // namespace

// Builds the item table and the continuation of the additional data before any row is known. The
// lambdas run later, during printing, and read valoresItem_, infoItem_ and linhasContinuacao_, so
// those members have to stay alive and be filled by then. The note, the settings and
// alturaLinhaItem_ must be set before the call.
void TfrlDANFeRLRetrato::DesenharItens(ReportBand*& anterior)
{
    const TNFe& NFe = *fpNFe;
    // The grey bands and the item header print on page 1 after the blocks and
    // on every later page under the identification band: one chain, reached
    // from both places.
    // White bold letters on grey across the page.
    const auto cinza = [this](ReportBand& banda, const QString& nome, qreal altura, int pontos) {
        auto& fundo = banda.add(ReportElement::Kind::Rectangle, u"rls"_s + nome, {0, 2, LarguraUtil, altura});
        fundo.filled = true;
        fundo.color = Qt::gray;
        auto& texto = Texto(banda, u"rll"_s + nome, {0, 2, LarguraUtil, altura}, clOutro, ACentro);
        texto.font = FonteSans(pontos, true);
        texto.color = Qt::white;
    };
    ReportBand& faixa = Faixa(anterior, u"rlbCanceladaDenegada"_s, 24);
    cinza(faixa, u"CanceladaDenegada"_s, 20, 16);
    // The condition has a side effect: being asked at all means that the chain has reached the
    // item table, even if this band stays hidden. The continuation header waits for that flag, so
    // dropping the assignment would leave later pages without an item header.
    faixa.visibleWhen = [this, &faixa](const ReportContext&) {
        itensIniciados_ = true;
        return faixa.visible;
    };

    ReportBand& aviso = Faixa(anterior, u"rlbAvisoContingencia"_s, 34);
    cinza(aviso, u"Contingencia"_s, 18, 10);
    Texto(aviso, u"rllDadosContingencia"_s, {0, 21, LarguraUtil, 12}, clOutro, ACentro);

    ReportBand& cabecalho = Faixa(anterior, u"rlbCabecalhoItens"_s, AlturaTitulo + 24 + 1);
    cabecalho.visible = NFe.Det.Count() > 0;
    auto& titulo = Texto(cabecalho, u"rllTituloItens"_s, {0, 0, LarguraUtil, AlturaTitulo}, clTitulo, AEsquerda);
    // The same band prints on the first and on later pages, so the title is chosen from the page
    // number at print time.
    titulo.value = [](const ReportContext& ctx) {
        return QVariant(ctx.page > 1 ? u8("CONTINUAÇÃO DOS DADOS DO PRODUTO / SERVIÇOS")
                                     : u8("DADOS DO PRODUTO / SERVIÇOS"));
    };
    auto& fundo = cabecalho.add(ReportElement::Kind::Rectangle, u"rlsFundoItens"_s, {0, AlturaTitulo, LarguraUtil, 24});
    fundo.filled = true;
    fundo.color = CinzaTitulos;
    auto& moldura = cabecalho.add(ReportElement::Kind::Rectangle, u"BoxItens"_s, {0, AlturaTitulo, LarguraUtil, 24});
    moldura.penWidth = 1;

    // Later pages: the same chain under the identification band, once the
    // first page has reached it.
    ReportBand& continuacao = RLNFe.band(BandKind::ColumnHeader, u"rlbCabecalhoContinuacao"_s, 0);
    // The page number alone is not enough: if the blocks before the table ran over to page 2, the
    // item header would appear there ahead of its turn.
    continuacao.visibleWhen = [this](const ReportContext& ctx) { return ctx.page > 1 && itensIniciados_; };
    continuacao.child = &faixa;

    // Columns and captions.
    const bool desconto = fpDANFe->ManterColunaDesconto(NFe.Total.ICMSTot.vDesc.toDouble());
    const auto colunas = ColunasItens(fpDANFe->LarguraCodProd, desconto);
    const QString codigo = RetLegenda(colunas[0].largura, 114, u"CÓDIGO DO PROD. / SERV."_s,
                                      u8("CÓDIGO DO PRODUTO / SERVIÇO"));
    const QString descricao = RetLegenda(colunas[1].largura, 73, u"DESCR. PROD. / SERV."_s,
                                         u8("DESCRIÇÃO DO PRODUTO / SERVIÇO"));
    const QStringList legendas{codigo, descricao, u"NCM / SH"_s, u"CST"_s, u"CFOP"_s,
                               u"UNID."_s,
                               RetLegenda(colunas[6].largura, 48, u"QUANT."_s, u"QUANTIDADE"_s),
                               RetLegenda(colunas[7].largura, 62, u8("VALOR\nUNITÁRIO"), u8("VALOR UNITÁRIO")),
                               RetLegenda(colunas[8].largura, 53, u"VALOR\nTOTAL"_s, u"VALOR TOTAL"_s),
                               u"VALOR\nDESCONTO"_s, u8("BASE\nCÁLC. ICMS"), u"VALOR\nI.C.M.S."_s,
                               u"VALOR\nI.P.I."_s, u8("ALÍQ.\nICMS"), u8("ALÍQ.\nIPI")};
    // The height given here is the minimum for a row; PrepararItem raises it for items whose code
    // or description wraps.
    ReportBand& itens = RLNFe.band(BandKind::SubDetail, u"subItens"_s, alturaLinhaItem_);
    itens.dataSetName = u"Itens"_s;
    auto& sombra = itens.add(ReportElement::Kind::Rectangle, u"rlsFundoItem"_s, {0, 0, LarguraUtil, alturaLinhaItem_});
    sombra.filled = true;
    sombra.color = fpCorDestaqueProdutos;
    // One list of strings serves all the rows. It needs its full length here, because PrepararItem
    // assigns by index and does not append.
    valoresItem_ = QStringList(ColunasDeItens, QString());
    for (int c = 0; c < ColunasDeItens; ++c) {
        const ColunaItem& col = colunas[size_t(c)];
        if (col.largura <= 0)
            continue;
        const QString n = QString::number(c);
        if (c > 0)
            Linha(cabecalho, u"rlsColuna"_s + n, {col.esquerda - 2, AlturaTitulo, 0, 24});
        // Code and description: the header's and the rows' sizes follow the column.
        const bool duasLinhas = (c == 0 && col.largura <= 90) || (c == 1 && col.largura <= 128);
        QString legenda = legendas[c];
        if (duasLinhas)
            legenda.replace(u" PROD"_s, u"\nPROD"_s);
        auto& cap = Texto(cabecalho, u"rllColuna"_s + n, {col.esquerda, AlturaTitulo + 1, col.largura, 22}, clOutro,
                          ACentro, legenda);
        cap.font = FonteSans(6);
        cap.wordWrap = true;
        // Code, description, CFOP and unit are set to the left, NCM and CST are centred, and the
        // quantities, amounts and rates from column 6 on are set to the right. All start at the
        // top, so a wrapped description leaves the other values on its first line.
        const Qt::Alignment alinhamento = c <= 1 || c == 4 || c == 5 ? Qt::AlignLeft | Qt::AlignTop
                                          : c == 2 || c == 3         ? Qt::AlignHCenter | Qt::AlignTop
                                                                     : Qt::AlignRight | Qt::AlignTop;
        const qreal largura = c == 1 ? col.largura - 2 : col.largura;
        auto& v = itens.add(ReportElement::Kind::Text, u"txtItem"_s + n, {col.esquerda + 1, 0, largura - 2, alturaLinhaItem_});
        v.font = FonteSans(8);
        v.alignment = alinhamento;
        // Reads the shared list when the row prints, so the element shows whatever PrepararItem
        // stored for the current item. The column number is captured by value because the loop
        // variable is gone by then.
        v.value = [this, c](const ReportContext&) { return QVariant(valoresItem_[c]); };
        // A width of 0 makes a vertical rule. The first one stands on the left edge of the table,
        // the others 2 units before their column, in line with the rules of the header.
        Linha(itens, u"rlsItemColuna"_s + n, {c == 0 ? 0 : col.esquerda - 2, 0, 0, alturaLinhaItem_});
    }
    Linha(itens, u"rlsItemDireita"_s, {LarguraUtil, 0, 0, alturaLinhaItem_});
    itens.beforePrint = [this](ReportBand& banda, const ReportContext&) {
        PrepararItem(banda);
        return true;
    };
    ReportBand& info = RLNFe.addChild(itens, u"rlbInfAdProd"_s, alturaLinhaItem_);
    auto& memo = TextoRL(info, u"rlmInfAdProd"_s, {4, 0, LarguraUtil - 8, alturaLinhaItem_}, FonteSans(8),
                         Qt::AlignLeft | Qt::AlignTop, [this] { return infoItem_; });
    auto& contorno = info.add(ReportElement::Kind::Rectangle, u"BoxInfAdProd"_s, {0, 0, LarguraUtil, alturaLinhaItem_});
    contorno.penWidth = 1;
    info.visibleWhen = [this](const ReportContext&) {
        return !infoItem_.isEmpty() && fpDANFe->ExibeInforAdicProduto == infSeparadamente;
    };
    // Breaks the extra text first and stores the broken text back, so the memo prints exactly the
    // lines that were counted. Text, frame and band then get the same height, never less than an
    // ordinary row.
    info.beforePrint = [this, &memo, &contorno](ReportBand& banda, const ReportContext&) {
        const QStringList linhas = LinhasDoTexto(infoItem_, memo.font, memo.rect.width());
        infoItem_ = linhas.join(u'\n');
        const qreal altura = std::max(alturaLinhaItem_, AlturaDasLinhas(linhas.size(), memo.font));
        memo.rect.setHeight(altura);
        contorno.rect.setHeight(altura);
        banda.height = altura;
        return true;
    };

    // The continuation of the additional information: a caption and a line at a time.
    ReportBand& resumo = RLNFe.band(BandKind::Summary, u"rlbContinuacaoInformacoesComplementares"_s, 16);
    resumo.laterPagesOnly = !fpDANFe->ImprimeContinuacaoDadosAdicionaisPrimeiraPagina;
    resumo.visible = false;
    Texto(resumo, u"rllContinuacao"_s, {2, 2, LarguraUtil, AlturaTitulo}, clTitulo, AEsquerda,
          u8("CONTINUAÇÃO DAS INFORMAÇÕES COMPLEMENTARES"));
    Linha(resumo, u"rlsContinuacaoTopo"_s, {0, 15, LarguraContinuacao + 8, 0});
    ReportBand* cont = &resumo;
    ReportBand& linhas = Faixa(cont, u"rlbContinuacaoLinhas"_s, 12);
    linhas.dataSetName = u"Continuacao"_s;
    auto& linha = Texto(linhas, u"rlmContinuacao"_s, {4, 0, LarguraContinuacao, 12}, clInformacoes, AEsquerda);
    // The data set carries just an index, and the text comes from linhasContinuacao_. An index
    // past the end gives an empty string, as QList::value returns a default there.
    linha.value = [this](const ReportContext&) {
        return QVariant(linhasContinuacao_.value(continuacao_.fieldByName(u"INDICE"_s).value().toInt()));
    };
    Linha(linhas, u"rlsContinuacaoEsquerda"_s, {0, 0, 0, 12});
    Linha(linhas, u"rlsContinuacaoDireita"_s, {LarguraContinuacao + 8, 0, 0, 12});
    ReportBand& fim = Faixa(cont, u"rlbContinuacaoFim"_s, 2);
    Linha(fim, u"rlsContinuacaoBase"_s, {0, 0, LarguraContinuacao + 8, 0});
}

// Runs before each row prints. It reads the item's index from the data set, fills the shared
// strings for the 15 columns and the extra text, and then sizes the band from the wrapped text.
// The texts come first because the height is measured from them.
void TfrlDANFeRLRetrato::PrepararItem(ReportBand& banda)
{
    const TNFe& NFe = *fpNFe;
    item_ = itens_.fieldByName(u"INDICE"_s).value().toInt();
    const auto& det = NFe.Det[item_];
    const TProd& p = det.Prod;
    const auto& icms = det.Imposto.ICMS;
    const TNvNFeDANFeRL& d = *fpDANFe;
    QStringList& v = valoresItem_;
    v[0] = d.ManterCodigo(p.cEAN, p.cProd);
    v[1] = d.ManterXProd(NFe, item_);
    v[2] = p.NCM;
    // Origin and tax situation share a cell, joined without a separator: "0" and "102" print as
    // "0102". The tax regime is passed along with both codes, CSOSN and CST.
    v[3] = OrigemMercadoriaParaTexto(icms.orig) + d.ManterCst(NFe.Emit.CRT, icms.CSOSN, icms.CST);
    v[4] = p.CFOP;
    // Both units are printed only when the setting asks for it and they differ. With equal units
    // the last branch prints the commercial values alone, which avoids the same figure twice in a
    // cell.
    const bool ambas = d.ImprimeValor == iuComercialETributavel && p.uCom != p.uTrib;
    if (d.ImprimeValor == iuTributavel) {
        v[5] = p.uTrib;
        v[6] = d.FormatarQuantidade(p.qTrib.toDouble());
        v[7] = d.FormatarValorUnitario(p.vUnTrib);
    } else if (ambas) {
        v[5] = d.ManterUnidades(p.uCom, p.uTrib);
        v[6] = d.ManterQuantidades(p.qCom.toDouble(), p.qTrib.toDouble());
        v[7] = d.ManterValoresUnitarios(p.vUnCom, p.vUnTrib);
    } else {
        v[5] = p.uCom;
        v[6] = d.FormatarQuantidade(p.qCom.toDouble());
        v[7] = d.FormatarValorUnitario(p.vUnCom);
    }
    const double desconto = d.ManterVDesc(p.qCom.toDouble(), p.vUnCom, p.vDesc.toDouble());
    // Columns 8 and 9 change meaning with the net total. For a product value of 100 and a discount
    // of 10 they show 100 and 10 normally, but 10 and 90 with the net total. LegendasItens changes
    // the captions by the same flag, so the two have to be kept in step.
    v[8] = DinheiroRetrato(totalLiquido_ ? desconto : p.vProd.toDouble());
    v[9] = DinheiroRetrato(totalLiquido_ ? p.vProd.toDouble() - desconto : desconto);
    v[10] = DinheiroRetrato(icms.vBC);
    v[11] = DinheiroRetrato(icms.vICMS);
    v[12] = DinheiroRetrato(det.Imposto.IPI.vIPI);
    v[13] = DinheiroRetrato(icms.pICMS);
    v[14] = DinheiroRetrato(det.Imposto.IPI.pIPI);
    infoItem_ = det.infAdProd.trimmed();
    // Semicolons in the extra text stand for line breaks; LinhasDoTexto later starts a new
    // paragraph at each one.
    infoItem_.replace(u';', u'\n');

    // The row as high as its wrapped code or description, shaded on the
    // second, fourth ... item.
    // Code and description broken into their lines here, inside a word too.
    qsizetype linhas = 1;
    for (int c : {0, 1}) {
        const ReportElement* e = banda.find(u"txtItem"_s + QString::number(c));
        // Wrapped with the font and width of the element that will print it, so a change to the
        // column layout carries over here by itself.
        const QStringList partes = LinhasDoTexto(v[c], e->font, e->rect.width());
        linhas = std::max(linhas, partes.size());
        v[c] = partes.join(u'\n');
    }
    // Starts from the minimum height again for every item, so a tall row does not pass its height
    // on to the next. Columns 0 and 1 have the same font, which is why the font of txtItem0 can
    // stand for both.
    const qreal altura = std::max(alturaLinhaItem_, AlturaDasLinhas(linhas, banda.find(u"txtItem0"_s)->font));
    // The vertical rules and the shading are elements of the band too; they have to grow with the
    // texts, or the column lines would break off in a tall row.
    for (const auto& e : banda.elements())
        e->rect.setHeight(altura);
    // item_ counts from 0, so an odd index is an even position in the table.
    banda.find(u"rlsFundoItem"_s)->visible = d.AlternaCoresProdutos && item_ % 2 == 1;
    banda.height = altura;
}

// Adjusts captions already drawn by DesenharItens and settles totalLiquido_. It therefore has to
// run after the drawing and before the first row, since PrepararItem reads the flag.
void TfrlDANFeRLRetrato::LegendasItens()
{
    const TNvNFeDANFeRL& d = *fpDANFe;
    Definir(u"rllColuna3"_s, fpNFe->Emit.CRT == crtSimplesNacional ? u"CSOSN"_s : u"CST"_s);
    // The net total is this print's choice only: the percentage discount
    // switches it off here, never on the component.
    totalLiquido_ = d.ImprimeTotalLiquido && !d.ImprimeDescPorPercentual;
    const QString superior = d.ImprimeDescPorPercentual ? u"PERC.(%)"_s : u"VALOR"_s;
    // The column is missing when the layout was made without a discount, hence the test. The
    // caption joins two halves: "VALOR" or "PERC.(%)" above, "LÍQUIDO" or "DESCONTO" below.
    if (ReportElement* e = RLNFe.findElement(u"rllColuna9"_s))
        Definir(e->name(), superior + (totalLiquido_ ? u8("\nLÍQUIDO") : u"\nDESCONTO"_s));
    if (totalLiquido_)
        Definir(u"rllColuna8"_s, u"VALOR\nDESCONTO"_s);
}

// Hangs the service tax block, the additional data and, if it belongs at the foot, the receipt
// under a page footer of height 0 that is limited to the first page. Later pages get that room
// back for items.
void TfrlDANFeRLRetrato::DesenharRodape()
{
    const qreal h = fpDANFe->AltLinhaComun;
    ReportBand& rodape = RLNFe.band(BandKind::PageFooter, u"rlbRodape"_s, 0);
    rodape.firstPageOnly = true;
    ReportBand* anterior = &rodape;

    ReportBand& issqn = Faixa(anterior, u"rlbISSQN"_s, AlturaTitulo + h + 2);
    Texto(issqn, u"rllTituloISSQN"_s, {0, 0, LarguraUtil, AlturaTitulo}, clTitulo, AEsquerda, u8("CÁLCULO DO ISSQN"));
    Celula(issqn, u"rllISSQNInscricao"_s, u8("INSCRIÇÃO MUNICIPAL"), {0, AlturaTitulo, 185, h});
    Celula(issqn, u"rllISSQNValorServicos"_s, u8("VALOR TOTAL DOS SERVIÇOS"), {185, AlturaTitulo, 185, h},
           Qt::AlignRight | Qt::AlignBottom);
    Celula(issqn, u"rllISSQNBaseCalculo"_s, u8("BASE DE CÁLCULO DO ISSQN"), {370, AlturaTitulo, 186, h},
           Qt::AlignRight | Qt::AlignBottom);
    Celula(issqn, u"rllISSQNValorISSQN"_s, u8("VALOR DO ISSQN"), {556, AlturaTitulo, 186, h},
           Qt::AlignRight | Qt::AlignBottom);

    const qreal caixa = AlturaInformacoes + 14;
    // Below the frame 14 units remain for the print line: it starts 1 unit under the frame and is
    // 12 high. ExpandirInformacoes keeps the same distances when it moves that line.
    ReportBand& dados = Faixa(anterior, u"rlbDadosAdicionais"_s, AlturaTitulo + caixa + 14);
    Texto(dados, u"rllTituloDadosAdicionais"_s, {0, 0, LarguraUtil, AlturaTitulo}, clTitulo, AEsquerda,
          u8("DADOS ADICIONAIS"));
    auto moldura = [&dados](const QString& nome, const QRectF& area) {
        auto& r = dados.add(ReportElement::Kind::Rectangle, nome, area);
        r.penWidth = 1;
    };
    moldura(u"BoxDadosAdicionais"_s, {0, AlturaTitulo, LarguraInformacoes + 12, caixa});
    moldura(u"BoxReservadoFisco"_s, {LarguraInformacoes + 12, AlturaTitulo, LarguraUtil - LarguraInformacoes - 12, caixa});
    Texto(dados, u"CapDadosAdicionais"_s, {2, AlturaTitulo + 1, 300, 10}, clLegenda, AEsquerda,
          u8("INFORMAÇÕES COMPLEMENTARES"));
    Texto(dados, u"CapReservadoFisco"_s, {LarguraInformacoes + 14, AlturaTitulo + 1, 200, 10}, clLegenda, AEsquerda,
          u"RESERVADO AO FISCO"_s);
    auto& info = Texto(dados, u"rlmDadosAdicionais"_s, {4, AlturaTitulo + 12, LarguraInformacoes, AlturaInformacoes},
                       clInformacoes, Qt::AlignLeft | Qt::AlignTop);
    info.wordWrap = true;
    // Lets the box take more text than it can show. DividirInformacoes depends on this kind of
    // element when it asks a copy for the text left over.
    info.overflows = true;
    auto& fisco = Texto(dados, u"rlmReservadoFisco"_s, {LarguraInformacoes + 16, AlturaTitulo + 12, 261, AlturaInformacoes},
                        clInformacoes, Qt::AlignLeft | Qt::AlignTop);
    fisco.wordWrap = true;
    fisco.overflows = true;
    auto& homologacao = Texto(dados, u"rllHomologacao"_s, {0, AlturaTitulo + 20, LarguraUtil, 100}, clOutro, ACentro,
                              u8("AMBIENTE DE HOMOLOGAÇÃO - NF-E SEM VALOR FISCAL"));
    homologacao.font = FonteSans(20, true);
    homologacao.color = QColor(0xA0, 0xA0, 0xA0);
    homologacao.wordWrap = true;
    // Hidden until the preparation shows it. It lies across both boxes, over the texts added
    // before it.
    homologacao.visible = false;
    const qreal base = AlturaTitulo + caixa + 1;
    Texto(dados, u"rllDataHoraImpressao"_s, {0, base, 400, 12}, clOutro, AEsquerda).font = FonteSans(7);
    Texto(dados, u"rllSistema"_s, {400, base, LarguraUtil - 400, 12}, clOutro, ADireita).font = FonteSans(7);

    if (fpDANFe->PosCanhoto == prRodape)
        DesenharCanhoto(anterior);
}

// The block appears when the setting demands it, or when the service totals add up to more than
// zero and the issuer has a municipal registration. Services of 500 without a registration stay
// hidden unless the setting is on. The cells are filled in either case.
void TfrlDANFeRLRetrato::PreencherISSQN()
{
    const TNFe& NFe = *fpNFe;
    const auto& t = NFe.Total.ISSQNtot;
    const bool mostra = fpDANFe->ExibeDadosISSQN
                        || (t.vServ.toDouble() + t.vBC.toDouble() + t.vISS.toDouble() > 0 && !NFe.Emit.IM.isEmpty());
    RLNFe.findBand(u"rlbISSQN"_s)->visible = mostra;
    Definir(u"rllISSQNInscricao"_s, NFe.Emit.IM);
    Definir(u"rllISSQNValorServicos"_s, DinheiroRetrato(t.vServ));
    Definir(u"rllISSQNBaseCalculo"_s, DinheiroRetrato(t.vBC));
    Definir(u"rllISSQNValorISSQN"_s, DinheiroRetrato(t.vISS));
}

// Puts the additional information into its box and moves what does not fit to the continuation
// lines. With automatic expansion the whole text stays in the box, the continuation is empty, and
// ExpandirInformacoes has to make room afterwards.
void TfrlDANFeRLRetrato::DividirInformacoes()
{
    const TNFe& NFe = *fpNFe;
    const QString texto = fpDANFe->ManterInformacoesDadosAdicionais(NFe);
    ReportElement& info = Elemento(u"rlmDadosAdicionais"_s);
    Definir(u"rlmReservadoFisco"_s, NFe.procNFe.xMsg);
    QString visivel = texto, resto;
    if (!fpDANFe->ExpandirDadosAdicionaisAuto) {
        // Measured as the box itself lays its whole lines out.
        ReportElement medida = info;
        // The test answers whether a candidate text fits: it does when the box reports nothing
        // left over. Cutting by this test ties the cut to the layout used for printing.
        const auto corte = CortarInformacoes(texto, [&medida](const QString& s) {
            medida.value = [s](const ReportContext&) { return QVariant(s); };
            return medida.overflowText({}).isEmpty();
        });
        visivel = corte.visivel;
        resto = corte.continuacao;
    }
    Definir(info.name(), visivel);
    linhasContinuacao_ = resto.isEmpty() ? QStringList()
                                         : LinhasDoTexto(resto, Elemento(u"rlmContinuacao"_s).font, LarguraContinuacao);
    // Done even when nothing is left over, so the data set matches the new list and keeps no rows
    // from an earlier invoice.
    LinhasRL(continuacao_, int(linhasContinuacao_.size()));
    RLNFe.findBand(u"rlbContinuacaoInformacoesComplementares"_s)->visible = !linhasContinuacao_.isEmpty();
    // Replaces the height of 12 from the drawing by the one the font needs. Band, text and both
    // side rules get the same value, so the rules of consecutive lines join into one frame.
    const qreal alturaContinuacao = AlturaDasLinhas(1, Elemento(u"rlmContinuacao"_s).font);
    RLNFe.findBand(u"rlbContinuacaoLinhas"_s)->height = alturaContinuacao;
    Elemento(u"rlmContinuacao"_s).rect.setHeight(alturaContinuacao);
    Elemento(u"rlsContinuacaoEsquerda"_s).rect.setHeight(alturaContinuacao);
    Elemento(u"rlsContinuacaoDireita"_s).rect.setHeight(alturaContinuacao);
}

// Enlarges the box for the additional information to its text. It has to follow
// DividirInformacoes, because the height is measured from the text already in the element.
void TfrlDANFeRLRetrato::ExpandirInformacoes()
{
    if (!fpDANFe->ExpandirDadosAdicionaisAuto)
        return;
    // The cell grows to the whole text; the lines under it move below the frame.
    ReportElement& info = Elemento(u"rlmDadosAdicionais"_s);
    info.overflows = false;
    // Stretching is switched on just for the measurement. Afterwards the height is fixed, and the
    // frames and the print line are placed by it.
    info.stretch = true;
    const qreal altura = info.neededHeight({});
    info.stretch = false;
    info.rect.setHeight(altura);
    // The text starts 12 below the top of the frame, and 10 more are left under it. A text 200
    // high gives a frame of 222.
    const qreal caixa = altura + 10 + 12;
    Elemento(u"BoxDadosAdicionais"_s).rect.setHeight(caixa);
    Elemento(u"BoxReservadoFisco"_s).rect.setHeight(caixa);
    const qreal base = AlturaTitulo + caixa + 1;
    Elemento(u"rllDataHoraImpressao"_s).rect.moveTop(base);
    Elemento(u"rllSistema"_s).rect.moveTop(base);
    // The print line is 12 high and one unit stays free below it, which gives the same 14 units
    // under the frame as in DesenharRodape.
    RLNFe.findBand(u"rlbDadosAdicionais"_s)->height = base + 13;
}

} // namespace nvx::danfe
