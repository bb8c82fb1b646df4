// The bands of the portrait DANFE as the form draws them; the preparation
// fills, sizes and shows them.
#include "fiscal/printing/danfe/bandasrl.h"
#include "fiscal/printing/danfe/regrasretrato.h"
#include "fiscal/printing/danfe/retratogeometria.h"
#include "fiscal/printing/danfe/tfrldanferlretrato.h"
#include "fiscal/printing/danfe/tnvnfedanferl.h"
#include "platform/base/utf8.h"
#include "platform/report/report.h"

namespace nvx::danfe {

using namespace Qt::StringLiterals;
using namespace retrato;

namespace retrato {

// Gives the starting font for a class of text. Legends and receipt text share 7 points, and
// clOutro leaves the switch for plain 9 points. Several texts drawn with clOutro replace that font
// right after being created, so a change to the fallback reaches just those that keep it.
QFont FonteDaClasse(TfrlDANFeRLRetrato::Classe classe)
{
    switch (classe) {
    case TfrlDANFeRLRetrato::clLegenda:
    case TfrlDANFeRLRetrato::clCanhoto:
        return FonteSans(7);
    case TfrlDANFeRLRetrato::clTitulo:
        return FonteSans(8, true);
    case TfrlDANFeRLRetrato::clValor:
    case TfrlDANFeRLRetrato::clRazaoSocial:
        return FonteSans(11, true);
    case TfrlDANFeRLRetrato::clConsulta:
        return FonteSans(9);
    case TfrlDANFeRLRetrato::clInformacoes:
        return FonteRL(u"Liberation Serif"_s, 9);
    case TfrlDANFeRLRetrato::clOutro:
        break;
    }
    return FonteSans(9);
}

// Maps the font choice to a Liberation family, whose glyph widths match those of Courier New,
// Arial and Times New Roman, so text measured for one breaks alike in the other. Times New Roman
// leaves the switch and shares the serif fallback with values not listed.
QString FamiliaDaFonte(TNomeFonte nome)
{
    switch (nome) {
    case nfCourierNew:
        return u"Liberation Mono"_s;
    case nfArial:
        return u"Liberation Sans"_s;
    case nfTimesNewRoman:
        break;
    }
    return u"Liberation Serif"_s;
}

// The list is built once, on first use, and handed out by reference. Names such as rllResumo and
// BoxChave repeat those given in DesenharCanhoto and DesenharEmitente, so an element renamed there
// has to be renamed here too.
const QStringList& ElementosDoFormulario()
{
    static const QStringList nomes{
        u"rllRecebemos"_s, u"rllResumo"_s, u"CapRecebimento"_s, u"CapAssinatura"_s, u"BoxRecebimento"_s,
        u"BoxAssinatura"_s, u"rllNFeRecibo"_s, u"BoxCanhotoNumero"_s, u"BoxCanhoto"_s, u"rllDANFE"_s,
        u"rllDocumento1"_s, u"rllDocumento2"_s, u"rllEntrada"_s, u"rllSaida"_s, u"BoxEntradaSaida"_s,
        u"rllTituloEmitente"_s, u"rliLogo"_s, u"rlmRazaoSocial"_s, u"rlmEndereco"_s, u"BoxEmitente"_s,
        u"rllChaveAcessoLegenda"_s, u"BoxChave"_s, u"BoxIdentificacao"_s};
    return nomes;
}

} // namespace retrato

namespace {

qreal RetAltura(const TNvNFeDANFeRL& danfe)
{
    return danfe.AltLinhaComun;
}

// A dotted line across the form: short dashes, one every 6 units.
void RetPontilhado(ReportBand& banda, qreal y)
{
    // Dashes start at 0, 6, 12 and so on, 3 units long with 3 units of gap. The position goes into
    // the element name, which keeps the names apart within the band.
    for (qreal x = 0; x < LarguraUtil; x += 6) {
        auto& traco = banda.add(ReportElement::Kind::Line, u"rlsPonto"_s + QString::number(int(x)), {x, y, 3, 0});
        traco.penWidth = 1;
    }
}

} // namespace

// Builds the bands from top to bottom. The pointer to the previous band is handed from step to
// step, so the order of the calls is the order on paper; a receipt meant for the foot is left to
// DesenharRodape.
void TfrlDANFeRLRetrato::Desenhar()
{
    // The page header starts with the watermark, so that every band prints over it.
    ReportBand& marca = RLNFe.band(BandKind::PageHeader, u"rlbMarcaDagua"_s, 0);
    // The image sits in a band of height 0 and hangs out below it, so it takes no room from the
    // bands that follow. Half of the width left over goes on either side.
    auto& imagem = marca.add(ReportElement::Kind::Image, u"rliMarcaDagua1"_s,
                             {(LarguraUtil - LarguraMarcaDagua) / 2, 0, LarguraMarcaDagua, AlturaMarcaDagua});
    imagem.center = true;
    ReportBand* cabecalho = &marca;
    if (fpDANFe->PosCanhoto != prRodape) {
        DesenharCanhoto(cabecalho);
    }
    // The 130 high boxes and a gap of 2 come first, then two rows of cells, then 2 units of space.
    // With a common row of 30 the band is 132 + 60 + 2 = 194 high.
    ReportBand& emitente = Faixa(cabecalho, u"rlbEmitente"_s, 132 + 2 * RetAltura(*fpDANFe) + 2);
    DesenharEmitente(emitente);
    DesenharBlocos();
    DesenharRodape();
}

// Draws the receipt stub either as a bar with a barcode or as a framed strip with a number box. It
// serves both ends of the page: the caller passes the band to hang it under, and the element names
// are the same in both layouts, so filling them needs no knowledge of the layout.
void TfrlDANFeRLRetrato::DesenharCanhoto(ReportBand*& anterior)
{
    const qreal h = RetAltura(*fpDANFe);
    const bool resumo = fpDANFe->ExibeResumoCanhoto;
    const auto primeira = [](const ReportContext& ctx) { return ctx.page == 1; };
    // At the foot the cutting line has to lie above the stub, so its band is created first. At the
    // head it is created last, below the stub.
    if (fpDANFe->PosCanhoto == prRodape)
        Faixa(anterior, u"rlbDivisaoRecibo"_s, 16).visibleWhen = primeira;
    if (fpDANFe->PosCanhotoLayout == prlBarra) {
        ReportBand& b = Faixa(anterior, u"rlbReciboHeaderBarra"_s, resumo ? 85 : 65);
        b.visibleWhen = primeira;
        auto& frase = Texto(b, u"rllRecebemos"_s, {2, 1, 440, 22}, clCanhoto, Qt::AlignLeft | Qt::AlignTop);
        frase.wordWrap = true;
        auto& r = Texto(b, u"rllResumo"_s, {2, 24, 440, 20}, clCanhoto, Qt::AlignLeft | Qt::AlignTop);
        r.wordWrap = true;
        r.visible = resumo;
        // Leaving out the summary moves the cells up by 20, the height of the summary text, and
        // the band shrinks by the same 20, from 85 to 65.
        const qreal topo = resumo ? 45 : 25;
        Celula(b, u"Recebimento"_s, u8("DATA DE RECEBIMENTO"), {0, topo, 150, 20});
        Celula(b, u"Assinatura"_s, u8("IDENTIFICAÇÃO E ASSINATURA DO RECEBEDOR"), {150, topo, 290, 20});
        Texto(b, u"rllNFeRecibo"_s, {450, 2, 40, 16}, clOutro, Qt::AlignLeft | Qt::AlignVCenter, u"NF-e"_s);
        Texto(b, u"rllNumNF0"_s, {490, 2, 110, 16}, clOutro, Qt::AlignLeft | Qt::AlignVCenter).font =
            FonteSans(11, true);
        Texto(b, u"rllSerie0"_s, {600, 2, 142, 16}, clOutro, Qt::AlignLeft | Qt::AlignVCenter);
        // Starting 18 above the cells and 38 high, the barcode ends at topo + 20, level with the
        // bottom of the two cells. With the summary it runs from 27 to 65.
        auto& barras = b.add(ReportElement::Kind::Barcode, u"rliBarCodeRecibo"_s, {450, topo - 18, 290, 38});
        barras.symbology = 20;
    } else {
        ReportBand& b = Faixa(anterior, u"rlbReciboHeader"_s, (resumo ? 25 : 15) + h + 2);
        b.visibleWhen = primeira;
        // The summary line ends at 23, so the cells start at 25 with it and at 15 without it. For
        // a row height of 30 and a summary the frame is 55 high and the band 57.
        const qreal topo = resumo ? 25 : 15;
        auto& moldura = b.add(ReportElement::Kind::Rectangle, u"BoxCanhoto"_s, {0, 0, 600, topo + h});
        moldura.penWidth = 1;
        Texto(b, u"rllRecebemos"_s, {2, 1, 596, 11}, clCanhoto, Qt::AlignLeft | Qt::AlignVCenter);
        Texto(b, u"rllResumo"_s, {2, 12, 596, 11}, clCanhoto, Qt::AlignLeft | Qt::AlignVCenter).visible = resumo;
        Celula(b, u"Recebimento"_s, u8("DATA DE RECEBIMENTO"), {0, topo, 150, h});
        Celula(b, u"Assinatura"_s, u8("IDENTIFICAÇÃO E ASSINATURA DO RECEBEDOR"), {150, topo, 450, h});
        auto& numero = b.add(ReportElement::Kind::Rectangle, u"BoxCanhotoNumero"_s, {602, 0, 140, topo + h});
        numero.penWidth = 1;
        Texto(b, u"rllNFeRecibo"_s, {602, 2, 140, 18}, clOutro, ACentro, u"NF-e"_s).font = FonteSans(13, true);
        Texto(b, u"rllNumNF0"_s, {602, 20, 140, 16}, clOutro, ACentro).font = FonteSans(11, true);
        Texto(b, u"rllSerie0"_s, {602, 36, 140, 16}, clOutro, ACentro);
    }
    if (fpDANFe->PosCanhoto != prRodape) {
        ReportBand& d = Faixa(anterior, u"rlbDivisaoRecibo"_s, 16);
        d.visibleWhen = primeira;
        RetPontilhado(d, 8);
    } else {
        // The band was created before the stub and its reference was not kept, so it is looked up
        // by the name given above. The name has to match, since the result is dereferenced without
        // a test.
        RetPontilhado(*RLNFe.findBand(u"rlbDivisaoRecibo"_s), 8);
    }
}

void TfrlDANFeRLRetrato::DesenharEmitente(ReportBand& b)
{
    const qreal h = RetAltura(*fpDANFe);
    auto caixa = [&b](const QString& nome, const QRectF& area) {
        auto& r = b.add(ReportElement::Kind::Rectangle, nome, area);
        r.penWidth = 1;
        return &r;
    };
    caixa(u"BoxEmitente"_s, {0, 0, 268, 130});
    Texto(b, u"rllTituloEmitente"_s, {2, 2, 264, 10}, clLegenda, Qt::AlignHCenter | Qt::AlignTop,
          u8("IDENTIFICAÇÃO DO EMITENTE"));
    auto& logo = b.add(ReportElement::Kind::Image, u"rliLogo"_s, {4, 14, 80, 96});
    logo.center = true;
    auto& nome = Texto(b, u"rlmRazaoSocial"_s, {88, 14, 176, 28}, clRazaoSocial, Qt::AlignHCenter | Qt::AlignTop);
    nome.wordWrap = true;
    // The height 130 - 15 - 42 = 73 lets the address end at 115, which leaves 15 units free above
    // the bottom of the issuer box.
    auto& endereco = Texto(b, u"rlmEndereco"_s, {88, 42, 176, 130 - 15 - 42}, clOutro,
                           Qt::AlignHCenter | Qt::AlignTop);
    endereco.wordWrap = true;

    caixa(u"BoxEntradaSaida"_s, {270, 0, 120, 130});
    Texto(b, u"rllDANFE"_s, {270, 2, 120, 24}, clOutro, ACentro, u"DANFE"_s).font = FonteSans(19, true);
    Texto(b, u"rllDocumento1"_s, {270, 26, 120, 12}, clOutro, ACentro, u"DOCUMENTO AUXILIAR DA"_s).font =
        FonteSans(7, true);
    Texto(b, u"rllDocumento2"_s, {270, 38, 120, 12}, clOutro, ACentro, u8("NOTA FISCAL ELETRÔNICA")).font =
        FonteSans(7, true);
    Texto(b, u"rllEntrada"_s, {276, 54, 80, 12}, clOutro, AEsquerda, u"0 - ENTRADA"_s).font = FonteSans(7);
    Texto(b, u"rllSaida"_s, {276, 66, 80, 12}, clOutro, AEsquerda, u8("1 - SAÍDA")).font = FonteSans(7);
    caixa(u"BoxTipoNF"_s, {360, 56, 22, 22});
    Texto(b, u"rllTipoEntradaSaida"_s, {360, 56, 22, 22}, clOutro, ACentro).font = FonteSans(16, true);
    Texto(b, u"rllNumNF1"_s, {270, 82, 120, 16}, clOutro, ACentro).font = FonteSans(13, true);
    Texto(b, u"rllSERIE1"_s, {270, 97, 120, 16}, clOutro, ACentro).font = FonteSans(13);
    auto& folha = Texto(b, u"rllPageNumber"_s, {270, 112, 120, 17}, clOutro, ACentro);
    folha.font = FonteSans(15);
    // Worked out while printing, because the page and the page count come from the report context.
    // Page 2 of 5 reads "fl. 2/5".
    folha.value = [](const ReportContext& ctx) {
        return QVariant(u"fl. "_s + QString::number(ctx.page) + u'/' + QString::number(ctx.pageCount));
    };

    caixa(u"BoxChave"_s, {392, 0, 350, 130});
    // The status text behind the barcode, the barcode in front of every text of the box.
    auto& situacao = Texto(b, u"rllSituacao"_s, {392, 2, 350, 44}, clOutro, ACentro);
    situacao.font = FonteSans(19, true);
    situacao.color = Qt::red;
    situacao.wordWrap = true;
    Texto(b, u"rllChaveAcessoLegenda"_s, {394, 46, 346, 10}, clLegenda, AEsquerda, u"CHAVE DE ACESSO"_s);
    Texto(b, u"rllChave"_s, {397, 56, 340, 16}, clValor, ACentro);
    // The names end in 1 to 3 while the array counts from 0. The lines start at 74, 87 and 100, so
    // the last one ends at 113.
    for (int i = 0; i < 3; ++i)
        Texto(b, u"rllConsulta"_s + QString::number(i + 1), {394, 74 + 13.0 * i, 346, 13}, clConsulta, ACentro,
              QString::fromUtf8(ConsultasRetrato[i]));
    auto& segundo = b.add(ReportElement::Kind::Barcode, u"rliBarCodeContingencia"_s, {412, 80, 310, 40});
    segundo.symbology = 20;
    // This barcode covers 80 to 120, across the consultation lines at 74 to 113. It starts hidden,
    // and whoever shows it has to clear those lines or both print on the same spot.
    segundo.visible = false;
    auto& barras = b.add(ReportElement::Kind::Barcode, u"rliBarCode"_s, {412, 4, 310, 40});
    barras.symbology = 20;

    // The two rows follow the boxes directly, the second one row height below the first. The cell
    // widths add up to 742 in both, 460 + 282 and 247 + 247 + 248, which keeps their right edge in
    // line with the access key box.
    const qreal r1 = 132, r2 = 132 + h;
    Celula(b, u"rllNatOperacao"_s, u8("NATUREZA DE OPERAÇÃO"), {0, r1, 460, h});
    Celula(b, u"rllProtocolo"_s, u8("PROTOCOLO DE AUTORIZAÇÃO DE USO"), {460, r1, 282, h}, ACentro);
    Celula(b, u"rllInscricaoEstadual"_s, u8("INSCRIÇÃO ESTADUAL"), {0, r2, 247, h});
    Celula(b, u"rllInscrEstSubst"_s, u8("INSCRIÇÃO ESTADUAL DO SUBST. TRIB."), {247, r2, 247, h});
    Celula(b, u"rllEmitCNPJ"_s, u"CNPJ / CPF"_s, {494, r2, 248, h});
}

} // namespace nvx::danfe
