/*
 * Draws a simplified DANFE as a label in two phases. The constructor lays out the bands once,
 * giving note-dependent texts an empty value; at print time RLNFeBeforePrint sets the job title,
 * margins and item count, and a beforePrint hook on the key, sender, recipient, totals and tax
 * bands calls the method that fills that band. Layout and filling meet only through element names,
 * so a renamed element must be renamed in both places. The note is read through fpNFe and the
 * print options through fpDANFe, and both must be set before the job starts.
 */
#include "fiscal/printing/danfe/tfrldanferlsimplificado.h"

#include "fiscal/nfe_model/chaveacesso.h"
#include "fiscal/nfe_model/tnfe.h"
#include "fiscal/printing/danfe/bandasrl.h"
#include "fiscal/printing/danfe/formatosdanfe.h"
#include "fiscal/printing/danfe/situacoesdocumento.h"
#include "fiscal/printing/danfe/tdfereportfortes.h"
#include "fiscal/printing/danfe/tnvnfedanferl.h"
#include "platform/base/digitos.h"
#include "platform/report/report.h"

namespace nvx::danfe {

using report::BandKind;
using report::ReportBand;
using report::ReportElement;
using namespace Qt::StringLiterals;

namespace {

// At 96 units to the inch of 25.4 mm, 100 mm becomes about 378 units and 150 mm about 567.
constexpr qreal PixelsMmEtiqueta = 96.0 / 25.4;

// The label's typeface (Times New Roman's metric twin) at a size in report
// units: block titles 13, values 13, sender and recipient 11, the key 9.
QFont FonteEtiqueta(int unidades, bool negrito = false)
{
    QFont fonte(u"Liberation Serif"_s);
    // A pixel size, not a point size, keeps the text in the same units as the element rectangles,
    // so a 13-unit font fits a 16-unit line.
    fonte.setPixelSize(unidades);
    fonte.setBold(negrito);
    return fonte;
}

// Street, number (left out when "0" or none) and complement.
QString LinhaRua(const nfe::TEndereco& e)
{
    QString linha = e.xLgr;
    // Blanks around the number are ignored in the test. "Rua A", "12" and "Sala 3" give "Rua A,
    // 12, Sala 3"; with "0" the result is "Rua A, Sala 3".
    if (!e.nro.trimmed().isEmpty() && e.nro.trimmed() != u"0"_s)
        linha += u", "_s + e.nro;
    if (!e.xCpl.trimmed().isEmpty())
        linha += u", "_s + e.xCpl;
    return linha;
}

// Postal code, district, city and state.
QString LinhaCEP(const nfe::TEndereco& e)
{
    // The separators are fixed text, so they stay in the line even when the district or the city
    // is empty.
    return MascaraCEP(e.CEP) + u" - "_s + e.xBairro + u", "_s + e.xMun + u"/ "_s + e.UF;
}

// Decides both the emission caption and the message line, so the two agree. SCAN is not counted
// here and is captioned as a normal emission.
bool EmContingencia(const nfe::TNFe& n)
{
    return n.Ide.tpEmis == nfe::teContingencia || n.Ide.tpEmis == nfe::teFSDA;
}

// The caption of the protocol: by the status only for a normal (or SCAN)
// emission; every other case keeps the authorisation's caption with its colon.
QString LegendaProtocolo(const nfe::TNFe& n)
{
    const int cStat = n.procNFe.cStat;
    if (n.Ide.tpEmis == nfe::teNormal || n.Ide.tpEmis == nfe::teSCAN) {
        if (cStat == 100)
            return u"Protocolo de Autorização"_s;
        if (StatusCancelado(cStat))
            return u"Protocolo de Homologação de Cancelamento"_s;
        if (StatusDenegado(cStat))
            return u"Protocolo de Denegação de Uso"_s;
    }
    // Reached by the other emission types whatever their status, and by a normal or SCAN note
    // whose status passes none of the three tests above.
    return u"Protocolo de Autorização:"_s;
}

// The message line: the last of homologation, the status and contingency
// that applies; empty when none does.
QString MensagemEtiqueta(const nfe::TNFe& n, bool cancelada)
{
    // Each later step overwrites the earlier text, so the order of the steps is the order of
    // priority, lowest first.
    QString mensagem;
    if (n.Ide.tpAmb == nfe::taHomologacao)
        mensagem = u"HOMOLOGAÇÃO - SEM VALOR FISCAL"_s;
    const int cStat = n.procNFe.cStat;
    // A status of 0 skips the whole step, the cancelada flag included. Status 100 assigns nothing,
    // so an authorised homologation note keeps its homologation text; a status that is neither
    // cancelled, denied nor 100 shows the reason stored in xMotivo.
    if (cStat > 0) {
        if (cancelada || StatusCancelado(cStat))
            mensagem = u"NF-e CANCELADA"_s;
        else if (StatusDenegado(cStat))
            mensagem = u"NF-e DENEGADA"_s;
        else if (cStat != 100)
            mensagem = n.procNFe.xMotivo;
    }
    // Being last, contingency replaces even a cancellation or homologation text.
    if (EmContingencia(n))
        mensagem = u"DANFE em Contingencia - impresso em decorrencia de problemas tecnicos"_s;
    return mensagem;
}

// A horizontal rule across the label at `topo` of the band.
void LinhaEtiqueta(ReportBand& banda, const QString& nome, qreal topo)
{
    // A rectangle of zero height and full width draws as a horizontal line.
    banda.add(ReportElement::Kind::Line, nome, QRectF(0, topo, TfrlDANFeRLSimplificado::Largura, 0));
}

} // namespace

TfrlDANFeRLSimplificado::TfrlDANFeRLSimplificado(const TNvNFeDANFeRL& danfe, const nfe::TNFe& NFe)
    : TfrlDANFeRL(danfe, NFe)
{
    // 100 × 150 mm, growing with its content.
    RLNFe.pageSize = QSizeF(100 * PixelsMmEtiqueta, 150 * PixelsMmEtiqueta);
    RLNFe.rollPaper = true;
    // Copies the page height, so it must come after pageSize is set. A short note still fills a
    // label of 150 mm, and a longer one extends it.
    RLNFe.rollMinimumHeight = RLNFe.pageSize.height();
    MontarBandas();
}

// Runs once, from the constructor. Fixed captions get their text here; elements given `vazio` stay
// blank until DefinirEtiqueta replaces their value at print time. The key band has two columns at
// its top: the title in 0 to 136 and the emission data from 140 to 340.
void TfrlDANFeRLSimplificado::MontarBandas()
{
    const auto vazio = [] { return QString(); };
    ReportBand& chave = RLNFe.band(BandKind::Title, u"rlb01_Chave"_s, 196);
    chave.firstPageOnly = true;
    MemoRL(chave, u"rllTitulo"_s, {0, 0, 136, 17}, FonteEtiqueta(13, true), Qt::AlignLeft,
           [] { return u"DANFE Simplificado - Etiqueta"_s; });
    TextoRL(chave, u"rllTipoEmissao"_s, {140, 0, 200, 16}, FonteEtiqueta(13, true), AEsquerda, vazio);
    // The frame and the text after it share one 16 by 16 box, so the digit 0 or 1 appears inside
    // the square.
    chave.add(ReportElement::Kind::Rectangle, u"rlsTipoNF"_s, {140, 20, 16, 16});
    TextoRL(chave, u"rllTipoNF"_s, {140, 20, 16, 16}, FonteEtiqueta(13, true), ACentro, vazio);
    TextoRL(chave, u"rllEntradaSaida"_s, {160, 20, 180, 16}, FonteEtiqueta(11), AEsquerda,
            [] { return u"0 - ENTRADA / 1 - SAÍDA"_s; });
    TextoRL(chave, u"rllNumero"_s, {140, 40, 200, 16}, FonteEtiqueta(13), AEsquerda, vazio);
    TextoRL(chave, u"rllEmissao"_s, {140, 58, 200, 16}, FonteEtiqueta(13), AEsquerda, vazio);
    // Centred on the label: 21 units on the left, 298 of bars and 21 on the right make the 340 of
    // Largura.
    auto& barras = chave.add(ReportElement::Kind::Barcode, u"rliBarCode"_s, {21, 82, 298, 40});
    barras.symbology = 20;   // Code 128; digits only make it set C
    TextoRL(chave, u"rllChaveAcessoTitulo"_s, {0, 126, Largura, 16}, FonteEtiqueta(13, true), ACentro,
            [] { return u"CHAVE DE ACESSO"_s; });
    TextoRL(chave, u"rllChave"_s, {0, 142, Largura, 14}, FonteEtiqueta(9), ACentro, vazio);
    TextoRL(chave, u"rllTituloProtocolo"_s, {0, 158, Largura, 16}, FonteEtiqueta(13, true), ACentro, vazio);
    TextoRL(chave, u"rllProtocolo"_s, {0, 176, Largura, 16}, FonteEtiqueta(13), ACentro, vazio);

    // A child of the key band, so the sender follows directly below it. The height of 150 is only
    // a start: rlb02_EmitenteBeforePrint sets it again according to the logo.
    ReportBand& emitente = RLNFe.addChild(chave, u"rlb02_Emitente"_s, 150);
    emitente.firstPageOnly = true;
    LinhaEtiqueta(emitente, u"rlsLinhaEmitente"_s, 0);
    TextoRL(emitente, u"rllRemetente"_s, {0, 2, Largura, 16}, FonteEtiqueta(13, true), AEsquerda,
            [] { return u"REMETENTE"_s; });
    auto& logo = emitente.add(ReportElement::Kind::Image, u"rliLogo"_s, {2, 20, 88, 65});
    logo.center = true;
    MemoRL(emitente, u"rlmEmitente"_s, {0, 88, Largura, 14}, FonteEtiqueta(11), Qt::AlignLeft, vazio);

    ReportBand& destinatario = RLNFe.band(BandKind::ColumnHeader, u"rlb04_Destinatario"_s, 60);
    LinhaEtiqueta(destinatario, u"rlsLinhaDestinatario"_s, 0);
    TextoRL(destinatario, u"rllDestinatario"_s, {0, 2, Largura, 18}, FonteEtiqueta(13, true), AEsquerda,
            [] { return u"DESTINATÁRIO"_s; });
    MemoRL(destinatario, u"rlmDestinatario"_s, {0, 20, Largura, 14}, FonteEtiqueta(11), Qt::AlignLeft, vazio);
    // The tops 20 and 40 are starting positions. A long address pushes this line down when the
    // band is stacked.
    MemoRL(destinatario, u"rllMsgTipoEmissao"_s, {0, 40, Largura, 16}, FonteEtiqueta(13, true), Qt::AlignLeft,
           vazio);

    // Two rows of 16 units at tops 4 and 22, captions in 0 to 200 and values right-aligned up to
    // 340. The rule at 41 closes the band of 42.
    ReportBand& totais = RLNFe.band(BandKind::Summary, u"rlb06a_Totais"_s, 42);
    TextoRL(totais, u"rllQtdeItensTitulo"_s, {0, 4, 200, 16}, FonteEtiqueta(13), AEsquerda,
            [] { return u"Qtde Total de Itens"_s; });
    TextoRL(totais, u"rllQtdeItens"_s, {200, 4, 140, 16}, FonteEtiqueta(13), ADireita, vazio);
    TextoRL(totais, u"rllValorTotalTitulo"_s, {0, 22, 200, 16}, FonteEtiqueta(13), AEsquerda,
            [] { return u"Valor Total"_s; });
    TextoRL(totais, u"rllValorTotal"_s, {200, 22, 140, 16}, FonteEtiqueta(13), ADireita, vazio);
    LinhaEtiqueta(totais, u"rlsLinhaTotais"_s, 41);

    ReportBand& tributos = RLNFe.addChild(totais, u"rlb06b_Tributos"_s, 22);
    LinhaEtiqueta(tributos, u"rlsLinhaTributos"_s, 0);
    MemoRL(tributos, u"rllTributos"_s, {0, 3, Largura, 16}, FonteEtiqueta(13), Qt::AlignLeft, vazio);

    RLNFe.band(BandKind::PageFooter, u"rlb05c_Lin_Itens"_s, 1);

    // Each block fills itself just before it prints; the recipient's lines
    // then stack under one another, the message line shown only with a text.
    const auto antes = [this](ReportBand& banda, void (TfrlDANFeRLSimplificado::*encher)(), bool empilhar = false) {
        // The hook captures `this` and the method pointer by value, so it outlives MontarBandas
        // but must not outlive the object.
        banda.beforePrint = [this, encher, empilhar](ReportBand& b, const report::ReportContext& ctx) {
            (this->*encher)();
            // Stacking must follow the filling, because it places the lines by the texts just set.
            if (empilhar)
                EmpilharRL(b, ctx);
            return true;
        };
    };
    antes(chave, &TfrlDANFeRLSimplificado::rlb01_ChaveBeforePrint);
    antes(emitente, &TfrlDANFeRLSimplificado::rlb02_EmitenteBeforePrint);
    antes(destinatario, &TfrlDANFeRLSimplificado::rlb04_DestinatarioBeforePrint, true);
    antes(totais, &TfrlDANFeRLSimplificado::rlb06a_TotaisBeforePrint);
    antes(tributos, &TfrlDANFeRLSimplificado::rlb06b_TributosBeforePrint);
}

namespace {

// Gives a text element of the layout a fixed value.
void DefinirEtiqueta(report::Report& relatorio, const QString& nome, const QString& texto)
{
    // An unknown name is skipped without an error, and the misnamed element simply stays blank.
    // The text is captured by value because the element reads it after the caller has returned.
    if (ReportElement* e = relatorio.findElement(nome))
        e->value = [texto](const report::ReportContext&) { return QVariant(texto); };
}

} // namespace

void TfrlDANFeRLSimplificado::RLNFeBeforePrint()
{
    const nfe::TNFe& n = *fpNFe;
    // The job's name: the note number always grouped with ".".
    RLNFe.title = u"NF-e: "_s + nfe::FormatarNumeroDocumento(QString::number(n.Ide.nNF));
    TDFeReportFortes::AjustarMargem(RLNFe, *fpDANFe);
    fpQuantItens = n.Det.Count();
}

void TfrlDANFeRLSimplificado::rlb01_ChaveBeforePrint()
{
    const nfe::TNFe& n = *fpNFe;
    // The document's ID carries the prefix "NFe" before the key; keeping only the digits leaves
    // the 44 of the key itself.
    const QString digitos = SoDigitos(n.infNFe.ID);
    // A key of any other length would make a barcode of another document.
    ReportElement& barras = *RLNFe.findElement(u"rliBarCode"_s);
    // Only the bars depend on the length. The readable key below them is filled from whatever
    // digits there are.
    barras.visible = digitos.size() == 44;
    barras.value = [digitos](const report::ReportContext&) { return QVariant(digitos); };
    DefinirEtiqueta(RLNFe, u"rllChave"_s, nfe::FormatarChaveAcesso(digitos));
    DefinirEtiqueta(RLNFe, u"rllTituloProtocolo"_s, LegendaProtocolo(n));
    // A protocol given on the component takes precedence over the note's own. Otherwise the number
    // and the receipt time are joined, the time only when it is set.
    QString protocolo = fpDANFe->ProtocoloNFe.trimmed();
    if (protocolo.isEmpty()) {
        protocolo = n.procNFe.nProt;
        if (!n.procNFe.dhRecbto.isZero())
            protocolo += u" "_s + FormatoDataHora(n.procNFe.dhRecbto);
    }
    // The trim also removes the joining blank left in front when there is a receipt time but no
    // protocol number.
    DefinirEtiqueta(RLNFe, u"rllProtocolo"_s, protocolo.trimmed());
    DefinirEtiqueta(RLNFe, u"rllTipoEmissao"_s, EmContingencia(n) ? u"CONTINGENCIA FS-DA"_s : u"EMISSÃO NORMAL"_s);
    // Only tnEntrada gives 0; any other value is shown as an exit.
    DefinirEtiqueta(RLNFe, u"rllTipoNF"_s, n.Ide.tpNF == nfe::tnEntrada ? u"0"_s : u"1"_s);
    // The series is padded to at least three digits: 1 becomes 001, while a longer one is not cut.
    DefinirEtiqueta(RLNFe, u"rllNumero"_s,
            u"Número: "_s + nfe::FormatarNumeroDocumento(QString::number(n.Ide.nNF)) + u" - Série: "_s +
                QString::number(n.Ide.serie).rightJustified(3, u'0'));
    DefinirEtiqueta(RLNFe, u"rllEmissao"_s, u"Emissão: "_s + (n.Ide.dEmi.isZero() ? QString() : FormatoDataHora(n.Ide.dEmi)));
}

void TfrlDANFeRLSimplificado::rlb02_EmitenteBeforePrint()
{
    const nfe::TNFe& n = *fpNFe;
    ReportBand& banda = *RLNFe.findBand(u"rlb02_Emitente"_s);
    ReportElement& logo = *RLNFe.findElement(u"rliLogo"_s);
    ReportElement& texto = *RLNFe.findElement(u"rlmEmitente"_s);
    // Starts again from the small logo box, since the expanded case below changes the rectangle
    // and the element is kept between prints.
    logo.rect = QRectF(2, 20, 88, 65);
    logo.center = true;
    if (fpDANFe->ExpandeLogoMarca) {
        logo.rect = QRectF(2, 13, 284, 108);
        TDFeReportFortes::AjustarLogo(logo, fpDANFe->ExpandeLogoMarcaConfig());
    }
    QImage imagem;
    const bool temLogo = TDFeReportFortes::CarregarLogo(imagem, fpDANFe->Logo);
    logo.image = imagem;
    logo.visible = temLogo;
    // Chooses one of three heights, each leaving 62 to 65 units for the four text lines. Without a
    // logo the text starts at 20 in a band of 85; with the small logo it starts at 20 + 65 + 3 =
    // 88 in a band of 150; the expanded logo has a band of 188.
    if (!temLogo) {
        banda.height = 85;
        texto.rect.moveTop(20);
    } else if (fpDANFe->ExpandeLogoMarca) {
        banda.height = 188;
        // Measured from the rectangle as it stands after AjustarLogo, so a change of size made
        // there also moves the text. moveTop keeps the height of the text box.
        texto.rect.moveTop(logo.rect.bottom() + 3);
    } else {
        banda.height = 150;
        texto.rect.moveTop(logo.rect.bottom() + 3);
    }
    const nfe::TEmit& e = n.Emit;
    DefinirEtiqueta(RLNFe, u"rlmEmitente"_s,
            fpDANFe->ManterNomeImpresso(e.xNome, e.xFant) + u"\n"_s + LinhaRua(e.EnderEmit) + u"\n"_s +
                LinhaCEP(e.EnderEmit) + u"\nCNPJ: "_s + MascaraCNPJCPF(e.CNPJCPF) + u" IE: "_s + e.IE);
}

void TfrlDANFeRLSimplificado::rlb04_DestinatarioBeforePrint()
{
    const nfe::TNFe& n = *fpNFe;
    QString texto;
    // The name of the delivery place decides for the whole block: when it is filled, address and
    // document come from there too, never mixed with the recipient's. The state registration is
    // printed only in the recipient's case.
    if (!n.Entrega.xNome.trimmed().isEmpty()) {
        const nfe::TEntrega& l = n.Entrega;
        texto = l.xNome + u"\n"_s + LinhaRua(l) + u"\n"_s + LinhaCEP(l) + u"\nCPF/CNPJ: "_s + MascaraCNPJCPF(l.CNPJCPF);
    } else {
        const nfe::TDest& d = n.Dest;
        texto = d.xNome + u"\n"_s + LinhaRua(d.EnderDest) + u"\n"_s + LinhaCEP(d.EnderDest) + u"\nCPF/CNPJ: "_s +
                MascaraCNPJCPF(d.CNPJCPF);
        if (!d.IE.trimmed().isEmpty())
            texto += u" IE: "_s + d.IE;
    }
    DefinirEtiqueta(RLNFe, u"rlmDestinatario"_s, texto);
    DefinirEtiqueta(RLNFe, u"rllMsgTipoEmissao"_s, MensagemEtiqueta(n, fpDANFe->NFeCancelada));
}

void TfrlDANFeRLSimplificado::rlb06a_TotaisBeforePrint()
{
    // Counts the item lines, not the quantities sold: three lines of ten units each print 3.
    DefinirEtiqueta(RLNFe, u"rllQtdeItens"_s, QString::number(fpNFe->Det.Count()));
    DefinirEtiqueta(RLNFe, u"rllValorTotal"_s, FormatoF2(fpNFe->Total.ICMSTot.vNF.toDouble()));
}

void TfrlDANFeRLSimplificado::rlb06b_TributosBeforePrint()
{
    const double vNF = fpNFe->Total.ICMSTot.vNF.toDouble();
    const double vTotTrib = fpNFe->Total.ICMSTot.vTotTrib.toDouble();
    // A total of zero gives 0 percent instead of a division by zero. With vNF 200 and vTotTrib 31
    // the result is 31 / 200 * 100 = 15.5.
    const double percentual = vNF > 0 ? vTotTrib / vNF * 100 : 0;
    DefinirEtiqueta(RLNFe, u"rllTributos"_s,
            u"Valor aprox. dos tributos: "_s + FormatoF2(vTotTrib) + u"("_s + FormatoF2(percentual) +
                u"%)(Fonte: IBPT)"_s);
}

} // namespace nvx::danfe
