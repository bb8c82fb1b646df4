/*
 * Builds and fills the portrait page of one fiscal event. The constructor draws the whole layout
 * with empty values; RLEventoBeforePrint later sets margins, fonts, band visibility, pictures and
 * texts from the event, the options and, when there is one, the NF-e. The two halves meet through
 * element and band names, so a name changed in one must change in the other. While drawing,
 * bandas_ and valores_ collect the pointers that the font step walks. The body is a chain of child
 * bands, and the bands with a memo settle their height only as they print.
 */
#include "fiscal/printing/danfe/tfrldanfeeventorlretrato.h"

#include "fiscal/nfe_model/chaveacesso.h"
#include "fiscal/nfe_model/tnfe.h"
#include "fiscal/nfe_services/teventonfe.h"
#include "fiscal/printing/danfe/bandasrl.h"
#include "fiscal/printing/danfe/formatosdanfe.h"
#include "fiscal/printing/danfe/tdfereportfortes.h"
#include "fiscal/printing/danfe/textoevento.h"
#include "fiscal/printing/danfe/tnvnfedanfeclass.h"
#include "platform/base/utf8.h"

#include <QDateTime>
#include <QFileInfo>

namespace nvx::danfe {

using namespace nfe;
using namespace Qt::StringLiterals;
using report::BandKind;
using report::ReportBand;
using report::ReportContext;
using report::ReportElement;

namespace {

constexpr qreal Largura = 741;            // the A4 width inside the design margins of 7 mm
// In units of 1/96 inch: 7 / 25.4 * 96 = 26.46. Two such margins off a page 794 wide leave 741.08,
// hence Largura.
constexpr qreal MargemDesenho = 26.46;    // 7 mm
const QString FimDeLinha = QStringLiteral("\r\n");

// The bands in design order with their heights: the watermark is placed from
// where a band lies on the designed page.
struct Faixa {
    // Compared with ReportBand::name(), so it must be spelled as in Desenhar.
    const char* nome;
    // The height passed for the band in Desenhar; change both together. Growth during printing is
    // not reflected here.
    qreal altura;
};
// The order counts as much as the heights, because a band's top is the sum of the entries before
// it.
constexpr Faixa Faixas[] = {{"rlbCabecalho", 98},     {"rlbNFe", 98},          {"rlbEvento", 111},
                            {"rlbJustificativa", 47}, {"rlbEmitente", 127},    {"rlbDestinatario", 127},
                            {"rlbCondUso", 223},      {"rlbCorrecao", 71}};

// Adds the heights of the bands before `banda` to the top margin: rlbEvento gives 26.46 + 98 + 98
// = 222.46. Bands hidden for the current event count as well. A name missing from the table runs
// through the whole loop and yields the bottom of the last band.
qreal TopoDesenhado(const QString& banda)
{
    qreal topo = MargemDesenho;
    for (const Faixa& f : Faixas) {
        if (banda == QLatin1String(f.nome))
            break;
        topo += f.altura;
    }
    return topo;
}

qreal AlturaDesenhada(const QString& banda)
{
    for (const Faixa& f : Faixas)
        if (banda == QLatin1String(f.nome))
            return f.altura;
    // An unlisted band has no height, which fits TopoDesenhado returning the end of the table for
    // it.
    return 0;
}

// A moment as the layout prints it; nothing when it was never given.
QString DataHora(const TDateTime& momento)
{
    return momento.isZero() ? QString() : FormatoDataHora(momento);
}

// The four answers of a recipient share their bands and the watermark position;
// RLEventoBeforePrint tells them apart only for the title and for the justification text, which
// just teManifDestOperNaoRealizada fills.
bool Manifestacao(TdfTpEvento tipo)
{
    return tipo == teManifDestConfirmacao || tipo == teManifDestCiencia || tipo == teManifDestDesconhecimento
           || tipo == teManifDestOperNaoRealizada;
}

// Both values are treated alike throughout: same title, same bands, same watermark position.
bool EPEC(TdfTpEvento tipo)
{
    return tipo == teEPECNFe || tipo == teEPEC;
}

// A band that grows with its memo: the memo as tall as its text, the frame
// around it and what lies under the frame moved down with it.
bool Crescer(ReportBand& banda, ReportElement& memo, ReportElement& moldura, ReportElement* abaixo,
             qreal alturaDesenhada, const ReportContext& ctx)
{
    // The drawn height is the minimum, so a short or empty text never shrinks the frame.
    const qreal altura = std::max(memo.neededHeight(ctx), memo.rect.height());
    // For the justification (memo top 23, frame top 20) a text 54 high gives a frame of 54 + 23 -
    // 20 + 4 = 61, ending at 81, and a band of 84. The figures come from the memo and the two
    // tops, not from the frame's previous height, so a second call with the same text gives the
    // same result.
    moldura.rect.setHeight(altura + memo.rect.top() - moldura.rect.top() + 4);
    qreal fim = moldura.rect.bottom();
    if (abaixo) {
        // moveTop shifts the element and keeps its height, where setTop would stretch it. The band
        // must then end below this element instead of below the frame.
        abaixo->rect.moveTop(fim + 4);
        fim = abaixo->rect.bottom();
    }
    banda.height = std::max(alturaDesenhada, fim + 3);
    return true;
}

} // namespace

// Nothing of the event is printed from here yet: the values are drawn empty and
// RLEventoBeforePrint sets them. The page and margins are those on which the coordinates in
// Desenhar are based.
TfrlDANFeEventoRLRetrato::TfrlDANFeEventoRLRetrato(const TOpcoesEventoRL& opcoes,
                                                   const TInfEventoCollectionItem& evento)
    : TfrlDANFeEventoRL(opcoes, evento)
{
    // A4 portrait, the design margins of 7 mm until the rendering's replace them.
    RLEvento.pageSize = QSizeF(794, 1123);
    RLEvento.margins = QMarginsF(MargemDesenho, MargemDesenho, MargemDesenho, MargemDesenho);
    RLEvento.title = u8("Evento");
    Desenhar();
}

TfrlDANFeEventoRLRetrato::~TfrlDANFeEventoRLRetrato() = default;

// Finds an element by its name in the whole report, so names have to be unique across bands. The
// name must be one that Desenhar created: Q_ASSERT checks this in debug builds only, and the
// pointer is dereferenced right after. The method is const but hands out an element that can be
// changed.
ReportElement& TfrlDANFeEventoRLRetrato::Elemento(const QString& nome) const
{
    ReportElement* e = const_cast<TRLReport&>(RLEvento).findElement(nome);
    Q_ASSERT(e);
    return *e;
}

// Replaces the function that supplies the element's text. The text is captured by value, so
// callers may pass temporaries that are gone by the time the engine prints.
void TfrlDANFeEventoRLRetrato::Definir(const QString& nome, const QString& texto) const
{
    Elemento(nome).value = [texto](const ReportContext&) { return QVariant(texto); };
}

// The value takes `nome` itself, while frame and caption get the prefixes Box and Cap: rllModelo
// comes with BoxrllModelo and CaprllModelo. The value starts 12 below the top and is 16 high, so a
// box needs a height of at least 28, the size used in the event band. Only the value enters
// valores_, which keeps captions out of the bold option.
void TfrlDANFeEventoRLRetrato::Caixa(ReportBand& banda, const QString& nome, const QString& legenda,
                                     const QRectF& area, Qt::Alignment alinhamento)
{
    auto& moldura = banda.add(ReportElement::Kind::Rectangle, u"Box"_s + nome, area);
    moldura.penWidth = 1;
    TextoRL(banda, u"Cap"_s + nome, QRectF(area.left() + 3, area.top() + 1, area.width() - 6, 11), FonteSans(6),
            AEsquerda, [legenda] { return legenda; });
    valores_.push_back(&TextoRL(banda, nome, QRectF(area.left() + 3, area.top() + 12, area.width() - 6, 16),
                                FonteSans(9), alinhamento, [] { return QString(); }));
}

// Titles stay out of valores_, so they remain bold whatever the option says. All start at the top
// of their band; a caller that wants one elsewhere moves the returned element.
ReportElement& TfrlDANFeEventoRLRetrato::Titulo(ReportBand& banda, const QString& nome, const QString& texto)
{
    return TextoRL(banda, nome, QRectF(0, 2, Largura, 17), FonteSans(10, true), AEsquerda, [texto] { return texto; });
}

// Like the value of a box, the memo starts empty and enters valores_. The reference is returned
// because the band's beforePrint handler needs it to measure the text.
ReportElement& TfrlDANFeEventoRLRetrato::Memo(ReportBand& banda, const QString& nome, const QRectF& area)
{
    auto& memo = MemoRL(banda, nome, area, FonteSans(9), AEsquerda, [] { return QString(); });
    valores_.push_back(&memo);
    return memo;
}

// Both ends of the link get childWhenHidden, so that a hidden band does not take the rest of the
// chain with it. A correction letter, for example, hides rlbJustificativa, yet rlbCondUso further
// down must still print.
ReportBand& TfrlDANFeEventoRLRetrato::Seguinte(ReportBand& anterior, const QString& nome, qreal altura)
{
    anterior.childWhenHidden = true;
    ReportBand& b = RLEvento.addChild(anterior, nome, altura);
    b.childWhenHidden = true;
    bandas_.push_back(&b);
    return b;
}

// The two parties share this form; `prefixo` keeps their element names apart, as in EmitenteNome
// and DestinatarioNome. PreencherPartes builds the same names, so the suffixes must match there.
// Each row's widths add up to 741, for example 380 + 240 + 121, and the last row ends at 90 + 33 =
// 123, inside the band's 127.
void TfrlDANFeEventoRLRetrato::Partes(ReportBand& banda, const QString& prefixo, const QString& titulo)
{
    Titulo(banda, u"rllTitulo"_s + prefixo, titulo);
    Caixa(banda, prefixo + u"Nome"_s, u8("NOME / RAZÃO SOCIAL"), {0, 22, 540, 33});
    Caixa(banda, prefixo + u"CNPJ"_s, u8("CNPJ / CPF"), {540, 22, 201, 33});
    Caixa(banda, prefixo + u"Endereco"_s, u8("ENDEREÇO"), {0, 56, 380, 33});
    Caixa(banda, prefixo + u"Bairro"_s, u8("BAIRRO / DISTRITO"), {380, 56, 240, 33});
    Caixa(banda, prefixo + u"CEP"_s, u8("CEP"), {620, 56, 121, 33}, ACentro);
    Caixa(banda, prefixo + u"Municipio"_s, u8("MUNICÍPIO"), {0, 90, 380, 33});
    Caixa(banda, prefixo + u"Fone"_s, u8("FONE / FAX"), {380, 90, 200, 33});
    Caixa(banda, prefixo + u"UF"_s, u8("UF"), {580, 90, 50, 33}, ACentro);
    Caixa(banda, prefixo + u"IE"_s, u8("INSCRIÇÃO ESTADUAL"), {630, 90, 111, 33});
}

// Runs once, from the constructor. Elements print in the order they are added and the body bands
// in the order they are chained, so moving a statement can change the page. The band heights here
// are repeated in Faixas.
void TfrlDANFeEventoRLRetrato::Desenhar()
{
    TRLReport& r = RLEvento;
    ReportBand& cabecalho = r.band(BandKind::PageHeader, u"rlbCabecalho"_s, 98);
    // Bands made directly with band() must be listed by hand, as Seguinte does for the others; one
    // left out would miss the font step.
    bandas_.push_back(&cabecalho);
    // The watermark first, so that every band prints over it.
    auto& marca = cabecalho.add(ReportElement::Kind::Image, u"rliMarcaDagua1"_s, {0, 0, 353, 245});
    marca.center = true;
    auto& moldura = cabecalho.add(ReportElement::Kind::Rectangle, u"BoxCabecalho"_s, {0, 0, Largura, 94});
    moldura.penWidth = 1;
    auto& logo = cabecalho.add(ReportElement::Kind::Image, u"rliLogo"_s, {4, 4, 78, 86});
    logo.center = true;
    TextoRL(cabecalho, u"rllTituloEvento"_s, {8, 8, 730, 24}, FonteSans(12, true), ACentro, [] { return QString(); });
    TextoRL(cabecalho, u"rllMsg1"_s, {8, 40, 730, 18}, FonteSans(9), ACentro,
            [] { return u8("Não possui valor fiscal. Simples representação do evento indicado abaixo."); });
    TextoRL(cabecalho, u"rllMsg2"_s, {8, 62, 730, 18}, FonteSans(9), ACentro,
            [] { return u8("CONSULTE A AUTENTICIDADE NO SITE DA SEFAZ AUTORIZADORA."); });

    // The engine prints a title above the page header: the body starts under
    // it as the first page's column header, followed by its chain.
    ReportBand& nota = r.band(BandKind::ColumnHeader, u"rlbNFe"_s, 98);
    // A column header would otherwise come back on every page and bring its whole chain of child
    // bands along.
    nota.firstPageOnly = true;
    bandas_.push_back(&nota);
    Titulo(nota, u"rllTituloNFe"_s, u8("NOTA FISCAL ELETRÔNICA"));
    Caixa(nota, u"rllModelo"_s, u8("MODELO"), {0, 22, 70, 33}, ACentro);
    Caixa(nota, u"rllSerie"_s, u8("SÉRIE"), {70, 22, 70, 33}, ACentro);
    Caixa(nota, u"rllNumNF"_s, u8("NÚMERO"), {140, 22, 130, 33}, ACentro);
    Caixa(nota, u"rllEmissao"_s, u8("MÊS / ANO DA EMISSÃO"), {270, 22, 130, 33}, ACentro);
    Caixa(nota, u"rllChave"_s, u8("CHAVE DE ACESSO"), {0, 56, 400, 33}, ACentro);
    auto& caixaBarras = nota.add(ReportElement::Kind::Rectangle, u"BoxBarras"_s, {400, 22, 341, 67});
    caixaBarras.penWidth = 1;
    // Code 128 of the key, with room on both sides for the reader.
    auto& barras = nota.add(ReportElement::Kind::Barcode, u"rliBarCode"_s, {430, 28, 281, 55});
    barras.symbology = 20;
    // Reads the key when the engine asks for it, unlike the texts set by Definir, which are copied
    // beforehand. It holds `this`, so the layout must outlive the printing.
    barras.value = [this](const ReportContext&) { return QVariant(evento_.InfEvento.chNFe); };

    ReportBand& evento = Seguinte(nota, u"rlbEvento"_s, 111);
    Titulo(evento, u"rllDescricaoEvento"_s, QString());
    Caixa(evento, u"rllOrgao"_s, u8("ORGAO"), {0, 22, 80, 28}, ACentro);
    Caixa(evento, u"rllTipoAmbiente"_s, u8("AMBIENTE"), {80, 22, 300, 28});
    Caixa(evento, u"rllEmissaoEvento"_s, u8("DATA / HORA DO EVENTO"), {380, 22, 180, 28}, ACentro);
    Caixa(evento, u"rllTipoEvento"_s, u8("EVENTO"), {560, 22, 181, 28}, ACentro);
    Caixa(evento, u"rllDescricao"_s, u8("DESCRIÇÃO DO EVENTO"), {0, 51, 380, 28});
    Caixa(evento, u"rllSequencia"_s, u8("SEQUÊNCIA DO EVENTO"), {380, 51, 180, 28}, ACentro);
    Caixa(evento, u"rllVersaoEvento"_s, u8("VERSÃO DO EVENTO"), {560, 51, 181, 28}, ACentro);
    Caixa(evento, u"rllStatus"_s, u8("STATUS"), {0, 80, 380, 28});
    Caixa(evento, u"rllProtocolo"_s, u8("PROTOCOLO"), {380, 80, 180, 28}, ACentro);
    Caixa(evento, u"rllDataHoraRegistro"_s, u8("DATA / HORA DO REGISTRO"), {560, 80, 181, 28}, ACentro);

    ReportBand& justificativa = Seguinte(evento, u"rlbJustificativa"_s, 47);
    Titulo(justificativa, u"rllTituloJustificativa"_s, u8("JUSTIFICATIVA"));
    auto& quadroJust = justificativa.add(ReportElement::Kind::Rectangle, u"BoxJustificativa"_s, {0, 20, Largura, 24});
    auto& memoJust = Memo(justificativa, u"rlmJustificativa"_s, {4, 23, Largura - 8, 18});
    // The handler keeps references to elements that belong to the band, so these must stay in
    // place as long as the layout can print. The 47 is the band's drawn height, below which it
    // does not shrink.
    justificativa.beforePrint = [&memoJust, &quadroJust](ReportBand& b, const ReportContext& ctx) {
        return Crescer(b, memoJust, quadroJust, nullptr, 47, ctx);
    };

    ReportBand& emitente = Seguinte(justificativa, u"rlbEmitente"_s, 127);
    Partes(emitente, u"Emitente"_s, u8("EMITENTE"));
    ReportBand& destinatario = Seguinte(emitente, u"rlbDestinatario"_s, 127);
    Partes(destinatario, u"Destinatario"_s, u8("DESTINATÁRIO / REMETENTE"));

    ReportBand& condicoes = Seguinte(destinatario, u"rlbCondUso"_s, 223);
    Titulo(condicoes, u"rllTituloCondUso"_s, u8("CONDIÇÕES DE USO"));
    auto& quadroCond = condicoes.add(ReportElement::Kind::Rectangle, u"BoxCondUso"_s, {0, 20, Largura, 178});
    auto& memoCond = Memo(condicoes, u"rlmCondUso"_s, {4, 24, Largura - 8, 170});
    // The heading of the correction sits at the foot of this band, not in rlbCorrecao, so showing
    // a correction takes both bands and this element.
    auto& tituloCorrecao = Titulo(condicoes, u"rllTituloCorrecao"_s, u8("CORREÇÃO"));
    tituloCorrecao.rect.moveTop(202);
    condicoes.beforePrint = [&memoCond, &quadroCond, &tituloCorrecao](ReportBand& b, const ReportContext& ctx) {
        // A hidden heading is passed as null, which leaves no room for it under the frame. With a
        // text 300 high the frame ends at 20 + 308 = 328, a visible heading moves to 332 and ends
        // at 349, and the band becomes 352 high.
        return Crescer(b, memoCond, quadroCond, tituloCorrecao.visible ? &tituloCorrecao : nullptr, 223, ctx);
    };

    // A band of its own kind and not a link of the chain, so its visibility is set apart from that
    // of the bands above it.
    ReportBand& correcao = r.band(BandKind::Summary, u"rlbCorrecao"_s, 71);
    bandas_.push_back(&correcao);
    auto& quadroCorr = correcao.add(ReportElement::Kind::Rectangle, u"BoxCorrecao"_s, {0, 0, Largura, 71});
    auto& memoCorr = Memo(correcao, u"rlmCorrecao"_s, {4, 4, Largura - 8, 63});
    correcao.beforePrint = [&memoCorr, &quadroCorr](ReportBand& b, const ReportContext& ctx) {
        return Crescer(b, memoCorr, quadroCorr, nullptr, 71, ctx);
    };

    ReportBand& usuario = r.band(BandKind::PageFooter, u"rlbUsuario"_s, 12);
    bandas_.push_back(&usuario);
    TextoRL(usuario, u"rllDataHoraImpressao"_s, {0, 0, 370, 12}, FonteSans(5), AEsquerda, [] { return QString(); });
    TextoRL(usuario, u"rllSistema"_s, {370, 0, 371, 12}, FonteSans(6), ADireita, [] { return QString(); });
}

// Only the band's name matters: the place comes from the table, not from what is really printed.
// That is why EPEC can use rlbCorrecao here although it hides that band. The margins must already
// be final, because they are subtracted below.
void TfrlDANFeEventoRLRetrato::PosicionarMarcaDagua(const ReportBand& banda)
{
    // Its centre at half of the band's top plus its height, on the designed
    // page; the element lies in the header, which starts at the top margin.
    const QString nome = banda.name();
    // The sum is cut to a whole number before the halving, which is then an integer division. For
    // rlbCorrecao 857.46 + 71 = 928.46 becomes 928 and the centre 464; for rlbDestinatario 507.46
    // + 127 = 634.46 becomes 634 and 317.
    const int centro = int(TopoDesenhado(nome) + AlturaDesenhada(nome)) / 2;
    ReportElement& marca = Elemento(u"rliMarcaDagua1"_s);
    const qreal esquerda = (RLEvento.pageSize.width() - marca.rect.width()) / 2;
    // Page coordinates become header coordinates by taking off the margins. With the drawn size of
    // 353 by 245 and the centre at 464, the picture starts at 220.5 across and 464 - 122 = 342
    // down the page.
    marca.rect.moveTo(esquerda - RLEvento.margins.left(), centro - int(marca.rect.height()) / 2 - RLEvento.margins.top());
}

// Needs nfe_ to be set; the caller tests it. The flag picks the source and `prefixo` the target,
// so the two arguments must name the same party.
void TfrlDANFeEventoRLRetrato::PreencherPartes(const QString& prefixo, bool emitente) const
{
    const TNFe& n = *nfe_;
    const QString nome = emitente ? n.Emit.xNome : n.Dest.xNome;
    const QString documento = emitente ? n.Emit.CNPJCPF : n.Dest.CNPJCPF;
    // The casts give both branches the common type TEndereco, and binding to a reference avoids
    // copying the address.
    const TEndereco& e = emitente ? static_cast<const TEndereco&>(n.Emit.EnderEmit)
                                  : static_cast<const TEndereco&>(n.Dest.EnderDest);
    // "Rua A", "10" and "Sala 2" give "Rua A, 10 Sala 2". A complement made only of blanks adds
    // nothing.
    QString endereco = e.xLgr + QStringLiteral(", ") + e.nro;
    if (!e.xCpl.trimmed().isEmpty())
        endereco += QLatin1Char(' ') + e.xCpl;
    Definir(prefixo + u"Nome"_s, nome);
    Definir(prefixo + u"CNPJ"_s, MascaraCNPJCPF(documento));
    Definir(prefixo + u"Endereco"_s, endereco);
    Definir(prefixo + u"Bairro"_s, e.xBairro);
    // A CEP of zero leaves the box empty instead of printing a masked zero.
    Definir(prefixo + u"CEP"_s, e.CEP > 0 ? MascaraCEP(e.CEP) : QString());
    Definir(prefixo + u"Municipio"_s, e.xMun);
    Definir(prefixo + u"Fone"_s, MascaraFone(e.fone));
    Definir(prefixo + u"UF"_s, e.UF);
    Definir(prefixo + u"IE"_s, emitente ? n.Emit.IE : n.Dest.IE);
}

// Fills the drawn layout and must run before the engine prepares it. It is meant for one run per
// layout, since the font step lowers sizes relative to their current value.
void TfrlDANFeEventoRLRetrato::RLEventoBeforePrint()
{
    const TNvNFeDANFEClass& danfe = opcoes_.DANFE;
    const TInfEvento& ev = evento_.InfEvento;
    const TRetInfEvento& ret = evento_.RetInfEvento;
    const TdfTpEvento tipo = ev.tpEvento;
    TRLReport& r = RLEvento;
    // The result is dereferenced unchecked, so each name must be a band made in Desenhar.
    auto banda = [&r](const char* nome) -> ReportBand& { return *r.findBand(QString::fromLatin1(nome)); };

    // 1. The rendering's margins.
    TDFeReportFortes::AjustarMargem(r, danfe);

    // 2. The font choice over every text; the values bold or regular.
    for (ReportBand* b : bandas_)
        for (const auto& e : b->elements()) {
            if (e->kind() != ReportElement::Kind::Text)
                continue;
            // This choice changes only the family and keeps the drawn sizes.
            if (opcoes_.Fonte.Nome == nfArial) {
                e->font.setFamily(QStringLiteral("Liberation Sans"));
                continue;
            }
            e->font.setFamily(opcoes_.Fonte.Nome == nfCourierNew ? QStringLiteral("Liberation Mono")
                                                                : QStringLiteral("Liberation Serif"));
            // The other two families print one point smaller: values go from 9 to 8 and captions
            // from 6 to 5.
            DefinirPontosRL(e->font, PontosRL(e->font) - 1);
        }
    // Sets the weight in both directions, but only for boxes and memos; titles and captions keep
    // theirs.
    for (ReportElement* e : valores_)
        e->font.setBold(opcoes_.Fonte.Negrito);

    // 3. Issuer and recipient only with the NF-e.
    banda("rlbEmitente").visible = nfe_ != nullptr;
    banda("rlbDestinatario").visible = nfe_ != nullptr;

    // 4. The bands each type of event prints.
    ReportBand& justificativa = banda("rlbJustificativa");
    ReportBand& condicoes = banda("rlbCondUso");
    ReportBand& correcao = banda("rlbCorrecao");
    ReportElement& tituloCorrecao = Elemento(u"rllTituloCorrecao"_s);
    // A type outside these branches keeps the visibility the bands already have.
    if (tipo == teCCe) {
        justificativa.visible = false;
        condicoes.visible = tituloCorrecao.visible = correcao.visible = true;
    } else if (tipo == teCancelamento || Manifestacao(tipo)) {
        justificativa.visible = true;
        // The correction heading is left alone here because it lies inside rlbCondUso, which is
        // hidden.
        condicoes.visible = correcao.visible = false;
    } else if (EPEC(tipo)) {
        justificativa.visible = correcao.visible = tituloCorrecao.visible = false;
        condicoes.visible = true;
    }

    // 5. The watermark behind the correction or the recipient.
    if (tipo == teCCe || EPEC(tipo))
        PosicionarMarcaDagua(correcao);
    else if (tipo == teCancelamento || Manifestacao(tipo))
        PosicionarMarcaDagua(banda("rlbDestinatario"));

    // 6. The header beside the logo, when there is one; the watermark picture.
    const bool comLogo = TDFeReportFortes::CarregarLogo(logo_, danfe.Logo);
    Elemento(u"rliLogo"_s).setImage(logo_);
    Elemento(u"rliLogo"_s).visible = comLogo;
    for (const char* nome : {"rllTituloEvento", "rllMsg1", "rllMsg2"}) {
        ReportElement& e = Elemento(QString::fromLatin1(nome));
        // The logo ends at 4 + 78 = 82, so the texts start at 88 beside it. Both cases end at 738:
        // 88 + 650 or 8 + 730. setLeft keeps the right edge and so alters the width, which is why
        // the width is set after it.
        e.rect.setLeft(comLogo ? 88 : 8);
        e.rect.setWidth(comLogo ? 650 : 730);
    }
    // Starting from a null image means that an empty option, a missing file or a directory leaves
    // no picture from before.
    marcaDagua_ = QImage();
    if (!opcoes_.MarcadAgua.trimmed().isEmpty() && QFileInfo(opcoes_.MarcadAgua).isFile())
        marcaDagua_.load(opcoes_.MarcadAgua);
    Elemento(u"rliMarcaDagua1"_s).setImage(marcaDagua_);

    // 7. The NF-e from the key.
    const ChaveEvento chave(ev.chNFe);
    // These boxes depend on the key alone, so they are filled even when there is no NF-e.
    Definir(u"rllModelo"_s, chave.Modelo());
    Definir(u"rllSerie"_s, chave.Serie());
    Definir(u"rllNumNF"_s, chave.NumeroPontuado());
    Definir(u"rllEmissao"_s, chave.MesAno());
    Definir(u"rllChave"_s, FormatarChaveAcesso(ev.chNFe));

    // 8. The event.
    Definir(u"rllOrgao"_s, FormatoDec(ev.cOrgao()));
    Definir(u"rllTipoAmbiente"_s, TextoAmbiente(ev.tpAmb));
    Definir(u"rllEmissaoEvento"_s, DataHora(ev.dhEvento));
    Definir(u"rllTipoEvento"_s, CodigoEvento(ev));
    Definir(u"rllDescricao"_s, ev.DescEvento());
    Definir(u"rllSequencia"_s, FormatoDec(ev.nSeqEvento));
    Definir(u"rllVersaoEvento"_s, ev.versaoEvento);
    Definir(u"rllStatus"_s, FormatoDec(ret.cStat) + QStringLiteral(" - ") + ret.xMotivo);
    Definir(u"rllProtocolo"_s, ret.nProt);
    Definir(u"rllDataHoraRegistro"_s, DataHora(ret.dhRegEvento));

    // 9. Issuer and recipient.
    if (nfe_) {
        PreencherPartes(u"Emitente"_s, true);
        PreencherPartes(u"Destinatario"_s, false);
    }

    // 10. Title and texts of the type.
    const TDetEvento& det = ev.detEvento;
    QString titulo;
    if (tipo == teCCe) {
        titulo = u8("CARTA DE CORREÇÃO ELETRÔNICA");
        Definir(u"rllTituloCondUso"_s, u8("CONDIÇÕES DE USO"));
        // Works on a copy, as replace changes the string in place. Semicolons turn into line
        // breaks first, then each ": I" breaks after the colon: "uso: I - a; II - b" prints as
        // "uso:", "I - a" and " II - b" on three lines.
        Definir(u"rlmCondUso"_s,
                QString(det.xCondUso()).replace(QLatin1Char(';'), FimDeLinha).replace(QStringLiteral(": I"), u":\r\nI"_s));
        Definir(u"rlmCorrecao"_s, QString(det.xCorrecao).replace(QLatin1Char(';'), FimDeLinha));
    } else if (tipo == teCancelamento) {
        titulo = u8("CANCELAMENTO DE NF-E");
        Definir(u"rlmJustificativa"_s, det.xJust);
    } else if (tipo == teManifDestConfirmacao) {
        titulo = u8("CONFIRMAÇÃO DA OPERAÇÃO");
    } else if (tipo == teManifDestCiencia) {
        titulo = u8("CIÊNCIA DA EMISSÃO/OPERAÇÃO");
    } else if (tipo == teManifDestDesconhecimento) {
        titulo = u8("DESCONHECIMENTO DA OPERAÇÃO");
    } else if (tipo == teManifDestOperNaoRealizada) {
        titulo = u8("OPERAÇÃO NÃO REALIZADA");
        Definir(u"rlmJustificativa"_s, det.xJust);
    } else if (EPEC(tipo)) {
        titulo = u8("EVENTO PRÉVIO DE EMISSÃO EM CONTINGÊNCIA - EPEC");
        // The band for the conditions of use is reused here, with its own heading, for the figures
        // of the event. The labels are padded to 16 characters, so the colons line up only in a
        // fixed-pitch font.
        Definir(u"rllTituloCondUso"_s, u8("DESCRIÇÃO"));
        Definir(u"rlmCondUso"_s, u8("Destinatário    : ") + det.dest.CNPJCPF + FimDeLinha + u8("Valor da Nota   : ") +
                                      FormatoF2(det.vNF.toDouble()) + FimDeLinha + u8("Valor do ICMS   : ") +
                                      FormatoF2(det.vICMS.toDouble()) + FimDeLinha + u8("Valor do ICMS ST: ") +
                                      FormatoF2(det.vST.toDouble()));
    } else if (tipo == teCancSubst) {
        titulo = u8("CANCELAMENTO DE NF-E POR SUBSTITUIÇÃO");
        // The key of the replacing document goes on its own line below the reason.
        Definir(u"rlmJustificativa"_s, det.xJust + FimDeLinha + det.chNFeRef);
    }
    // A type without a title here leaves both headings empty, as they were drawn; the description
    // box from step 8 is filled regardless.
    if (!titulo.isEmpty()) {
        Definir(u"rllTituloEvento"_s, titulo);
        Definir(u"rllDescricaoEvento"_s, titulo);
    }

    // 11. The credit line, and the print stamp when there is a user.
    if (!danfe.Sistema.isEmpty())
        Definir(u"rllSistema"_s, danfe.Sistema);
    // The moment is taken once, while filling, so every page carries the same stamp.
    if (!danfe.Usuario.isEmpty())
        Definir(u"rllDataHoraImpressao"_s,
                u8("DATA / HORA DA IMPRESSÃO: ") + FormatoDataHora(TDateTime::fromDateTime(QDateTime::currentDateTime())) +
                    QStringLiteral(" - ") + danfe.Usuario);
}

} // namespace nvx::danfe
