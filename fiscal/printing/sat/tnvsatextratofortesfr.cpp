/*
 * Lays out the SAT receipt as bands on a roll report and prints it, previews it or writes it as
 * PDF. Executar picks the sale or the cancellation report, sets up paper and margins, draws the
 * bands for the usable width, fills in the data and then calls EmitirRL. Cliche makes the title
 * band; the other band methods hang theirs under the band they are given and return the last one,
 * so a receipt is a chain. Element texts are functions read during layout, which refer to the
 * component and to Bloco records, so these must be filled before EmitirRL.
 */
#include "fiscal/printing/sat/tnvsatextratofortesfr.h"

#include "fiscal/nfe_model/chaveacesso.h"
#include "fiscal/printing/danfe/base/rotinasdfereport.h"
#include "fiscal/printing/danfe/bandasrl.h"
#include "fiscal/printing/danfe/tdfereportfortes.h"
#include "fiscal/printing/sat/formatossat.h"
#include "fiscal/printing/sat/tcfe.h"
#include "fiscal/printing/sat/tcfecanc.h"
#include "fiscal/printing/sat/tnvsatextratofortes.h"
#include "platform/report/reportband.h"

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

constexpr qreal PixelsPorMm = 3.7795275590551181103;
constexpr qreal AlturaQR = 135;

// A rule across the band, solid or thin (the layout's dotted rules).
ReportElement& Regua(ReportBand& banda, const QString& nome, qreal y, qreal largura, bool solida)
{
    auto& linha = banda.add(ReportElement::Kind::Line, nome, {0, y, largura, 0});
    linha.penWidth = solida ? 1 : 0.5;
    return linha;
}

// The parts of a text joined, each with its separator only when present.
QString Juntar(const QString& inicio, std::initializer_list<std::pair<QString, QString>> partes)
{
    // A blank part takes its separator with it: street "Rua A", number "10" and no complement give
    // "Rua A, 10".
    QString s = inicio.trimmed();
    for (const auto& [separador, parte] : partes)
        if (!parte.trimmed().isEmpty())
            s += separador + parte.trimmed();
    return s;
}

} // namespace

TNvSATExtratoFortesFr::TNvSATExtratoFortesFr(TNvSATExtratoFortes& componente) : componente_(componente)
{
    // The cursors are registered by address, so they have to live as long as the report uses them.
    rlVenda.registerDataSet(QStringLiteral("Itens"), &itens_);
    rlVenda.registerDataSet(QStringLiteral("Pagamentos"), &pagamentos_);
    rlVenda.registerDataSet(QStringLiteral("ObsFisco"), &notas_);
    FormCreate();
}

TNvSATExtratoFortesFr::~TNvSATExtratoFortesFr() = default;

void TNvSATExtratoFortesFr::FormCreate()
{
    TNvSATExtratoFortes& c = componente_;
    indexItem_ = indexPagto_ = indexObs_ = 0;
    obsFisco_.clear();
    // The logo: the file Logo names, else the picture already held.
    if (c.LogoVisible && !c.Logo.trimmed().isEmpty()) {
        QImage imagem;
        // A file that cannot be loaded leaves the picture already held in place, so the receipt
        // still gets that logo if there is one.
        if (TDFeReportFortes::CarregarLogo(imagem, c.Logo))
            c.PictureLogo = imagem;
    }
    temLogo_ = c.LogoVisible && !c.PictureLogo.isNull();
}

void TNvSATExtratoFortesFr::Executar()
{
    TNvSATExtratoFortes& c = componente_;
    const bool cancelamento = c.LayOut == lCancelamento;
    resumido_ = c.LayOut == lResumido;
    // LayOut decides what follows: a cancellation needs CFeCanc beside CFe, as its key gives the
    // title and the default file name.
    TRLReport& r = cancelamento ? rlCancelamento : rlVenda;
    // 2. The report and its title.
    const QString chave = cancelamento ? c.CFeCanc->infCFe.ID : c.CFe->infCFe.ID;
    r.title = (cancelamento ? QStringLiteral("CFeCan: ") : QStringLiteral("CFe: ")) + nfe::FormatarChaveAcesso(chave);
    // 3 to 5. Copies, printer dialog, printer; no progress window.
    TDFeReportFortes::AjustarReport(r, c);
    r.ShowProgress = false;
    r.PrintDialog = c.MostraSetup;
    // Writing a file needs no printer dialog, so a filter overrides MostraSetup.
    if (c.Filtro != fiNenhum)
        r.PrintDialog = false;
    // 6. The roll: as wide as the paper, as long as the receipt.
    const qreal mm = std::round(c.LarguraBobina / PixelsPorMm);
    TDFeReportFortes::AjustarMargem(r, c);
    r.rollPaper = true;
    // The paper width was snapped to whole millimetres: 302 pixels are 79.9 mm, rounded to 80,
    // which gives a page 302.36 pixels wide. The height of 100 is a starting value, as the roll
    // grows with the receipt.
    r.pageSize = QSizeF(mm * PixelsPorMm, 100);
    // Taken after AjustarMargem, as the margins reduce the width the bands are drawn to.
    const qreal largura = r.pageSize.width() - r.margins.left() - r.margins.right();
    // Without this a second run on the same report would add its bands to the earlier ones.
    r.clearLayout();
    if (cancelamento) {
        // The bands are drawn first, because rlCancelamentoBeforePrint looks up their elements by
        // name to give them images.
        DesenharCancelamento(largura);
        rlCancelamentoBeforePrint();
    } else {
        DesenharVenda(largura);
        rlVendaBeforePrint();
    }
    // 7. Printed, previewed or written as PDF, once the pages are laid out.
    const QString arquivo =
        c.NomeDocumento().isEmpty() ? c.NomeArquivoPDF(chave, QStringLiteral("-sat.pdf")) : c.PathPDF() + c.NomeDocumento();
    // With no document name set, the file is named after the key with the ending -sat.pdf. If no
    // PDF name comes back, the component keeps the one it had.
    const QString pdf = danfe::EmitirRL(r, c, c.Filtro != fiNenhum, arquivo);
    if (!pdf.isEmpty())
        c.SetArquivoPDFGerado(pdf);
}

QString TNvSATExtratoFortesFr::NumeroExtrato() const
{
    const TNvSATExtratoFortes& c = componente_;
    QString numero;
    if (c.CFe->ide.tpAmb == nfe::taHomologacao)
        numero = QStringLiteral("000000");
    else if (c.LayOut == lCancelamento)
        numero = QString::number(c.CFeCanc->ide.nCFe);
    else
        numero = ZerosSAT(c.CFe->ide.nCFe, 6);
    return QStringLiteral("EXTRATO N° %1 do CUPOM FISCAL ELETRÔNICO - SAT").arg(numero);
}

QString TNvSATExtratoFortesFr::DocumentoConsumidor() const
{
    return MascaraDocumentoSAT(componente_.CFe->Dest.CNPJCPF);
}

QString TNvSATExtratoFortesFr::ConsumidorLateral() const
{
    const QString documento = DocumentoConsumidor();
    const QString nome = componente_.CFe->Dest.xNome.trimmed();
    if (!documento.isEmpty() && !nome.isEmpty())
        return documento + QStringLiteral(" - ") + nome;
    if (!documento.isEmpty() || !nome.isEmpty())
        return documento + nome;
    // An empty result hides both the consumer heading and its text in PainelQRCode.
    return componente_.ImprimeCPFNaoInformado ? QStringLiteral("CONSUMIDOR NÃO IDENTIFICADO") : QString();
}

// Builds the title band with height 0; its beforePrint places the elements, because which texts
// are blank is known only when printing.
ReportBand& TNvSATExtratoFortesFr::Cliche(TRLReport& r, const QString& nome, qreal largura)
{
    TNvSATExtratoFortes& c = componente_;
    ReportBand& cliche = r.band(BandKind::Title, nome, 0);
    auto& logo = cliche.add(ReportElement::Kind::Image, nome + QStringLiteral("Logo"), {0, 0, qreal(c.LogoWidth), qreal(c.LogoHeigth)});
    logo.visibleWhen = [this](const ReportContext&) { return temLogo_; };
    // Points to the component's CFe pointer, not to the document, so the texts read whichever
    // document is set when the layout runs.
    const cfe::TCFe* const* cfe = &c.CFe;
    MemoRL(cliche, nome + QStringLiteral("NomeFantasia"), {0, 0, largura, 20}, FonteSans(16, true), ACentro,
           [cfe]() -> QString { return (*cfe)->Emit.xFant.trimmed(); });
    MemoRL(cliche, nome + QStringLiteral("RazaoSocial"), {0, 0, largura, 14}, FonteSans(9), ACentro,
           [cfe]() -> QString { return (*cfe)->Emit.xNome.trimmed(); });
    MemoRL(cliche, nome + QStringLiteral("Endereco1"), {0, 0, largura, 14}, FonteSans(9), ACentro, [cfe]() -> QString {
        const cfe::TenderEmit& e = (*cfe)->Emit.EnderEmit;
        return Juntar(e.xLgr, {{QStringLiteral(", "), e.nro}, {QStringLiteral(" - "), e.xCpl}});
    });
    MemoRL(cliche, nome + QStringLiteral("Endereco2"), {0, 0, largura, 14}, FonteSans(9), ACentro, [cfe]() -> QString {
        const cfe::TenderEmit& e = (*cfe)->Emit.EnderEmit;
        // A CEP of 0 counts as absent and becomes an empty part, which Juntar drops with its dash.
        return Juntar(e.xBairro, {{QStringLiteral(" - "), e.xMun},
                                  {QStringLiteral(" - "), e.CEP != 0 ? MascaraCEPSAT(e.CEP) : QString()}});
    });
    // One line, made smaller down to 6 points until it fits.
    auto& cnpj = TextoRL(cliche, nome + QStringLiteral("CNPJ"), {0, 0, largura, 16}, FonteSans(11), ACentro, [cfe]() -> QString {
        const cfe::TEmit& e = (*cfe)->Emit;
        return Juntar(QStringLiteral("CNPJ:") + e.CNPJ, {{QStringLiteral(" IE:"), e.IE}, {QStringLiteral(" IM:"), e.IM}});
    });
    cliche.beforePrint = [this, &c, &logo, &cnpj, largura](ReportBand& b, const ReportContext& ctx) {
        // Back to 11 points first, or a reduction from an earlier pass would remain and the text
        // could only get smaller.
        danfe::DefinirPontosRL(cnpj.font, 11);
        // Beside the logo (ImprimeLogoLateral) or under it, the company texts.
        const bool lado = temLogo_ && c.ImprimeLogoLateral;
        // With a usable width of 280 and a logo of 80, side mode puts the texts at 80 with 200
        // left for them; otherwise the logo is centred at 100 and the texts start below it.
        const qreal esquerda = lado ? c.LogoWidth : 0;
        const qreal topo = temLogo_ && !lado ? c.LogoHeigth : 0;
        logo.rect = QRectF(lado ? 0 : (largura - c.LogoWidth) / 2, 0, c.LogoWidth, c.LogoHeigth);
        for (const auto& e : b.elements())
            if (e.get() != &logo)
                e->rect = QRectF(esquerda, 0, largura - esquerda, e->rect.height());
        // The fit depends on the element's width, so this has to follow the new rectangles above.
        TDFeReportFortes::DiminuirFonteSeNecessario(cnpj, 6, ctx);
        qreal y = topo;
        for (const auto& e : b.elements()) {
            if (e.get() == &logo)
                continue;
            // Blank texts are hidden and take no height, which closes the gap they would leave.
            e->visible = !e->text(ctx).trimmed().isEmpty();
            if (!e->visible)
                continue;
            e->rect.moveTop(y);
            y += e->neededHeight(ctx);
        }
        // Short texts beside a tall logo would otherwise end the band before the logo does.
        b.height = std::max(y, temLogo_ ? qreal(c.LogoHeigth) : 0);
        return true;
    };
    return cliche;
}

ReportBand& TNvSATExtratoFortesFr::Teste(TRLReport& r, ReportBand& anterior, const QString& nome, qreal largura)
{
    ReportBand& teste = EncadearRL(r, anterior, nome, 0);
    teste.visibleWhen = [this](const ReportContext&) { return componente_.CFe->ide.tpAmb == nfe::taHomologacao; };
    MemoRL(teste, nome + QStringLiteral("Texto"), {0, 0, largura, 14}, FonteSans(9, true), ACentro, []() -> QString {
        const QString maiores(45, QLatin1Char('>'));
        return QStringLiteral("= T E S T E =\n") + maiores + QLatin1Char('\n') + maiores + QLatin1Char('\n') + maiores;
    });
    teste.beforePrint = [](ReportBand& b, const ReportContext& ctx) {
        danfe::EmpilharRL(b, ctx);
        return true;
    };
    return teste;
}

ReportBand& TNvSATExtratoFortesFr::PainelSAT(TRLReport& r, ReportBand& anterior, const QString& nome,
                                             const Bloco& bloco, qreal largura)
{
    ReportBand& painel = EncadearRL(r, anterior, nome, 32);
    // In side mode the same serial number and time stand beside the QR code in PainelQRCode, so
    // this band disappears.
    painel.visibleWhen = [this](const ReportContext&) { return !componente_.ImprimeQRCodeLateral; };
    const qreal rotulo = largura / 2 - 16;
    TextoRL(painel, nome + QStringLiteral("Rotulo"), {0, 2, rotulo, 14}, FonteSans(9), ADireita,
            []() -> QString { return QStringLiteral("SAT N°: "); });
    // bloco is captured by reference and read during layout, so the caller has to pass a record
    // that still exists then; it may be filled after the drawing.
    TextoRL(painel, nome + QStringLiteral("Numero"), {rotulo, 2, largura - rotulo, 14}, FonteSans(9, true), AEsquerda,
            [&bloco]() -> QString { return FormatarMascaraSAT(bloco.nserieSAT, QStringLiteral("000,000,000")); });
    TextoRL(painel, nome + QStringLiteral("DataHora"), {0, 16, largura, 14}, FonteSans(9), ACentro,
            [&bloco]() -> QString { return DataHoraSAT(bloco.dhEmi); });
    return painel;
}

ReportBand& TNvSATExtratoFortesFr::ChaveEBarras(TRLReport& r, ReportBand& anterior, const QString& nome,
                                                const Bloco& bloco, qreal largura)
{
    // One text row of 16, then barcodes of 26 starting at 16 and 44; the second ends at 70, within
    // the height of 72.
    ReportBand& chave = EncadearRL(r, anterior, nome, 16 + 2 * 26 + 4);
    // The grouped key is wider than the roll at 9 points: it shrinks to fit
    // rather than lose its first and last digits.
    auto& texto = TextoRL(chave, nome + QStringLiteral("Chave"), {0, 0, largura, 14}, FonteSans(9), ACentro,
                          [&bloco]() -> QString { return nfe::FormatarChaveAcesso(bloco.chave); });
    chave.beforePrint = [&texto](ReportBand&, const ReportContext& ctx) {
        // Restores the size before shrinking, as for the CNPJ line, so that repeated passes do not
        // add up.
        danfe::DefinirPontosRL(texto.font, 9);
        TDFeReportFortes::DiminuirFonteSeNecessario(texto, 6, ctx);
        return true;
    };
    // Two Code 128 C barcodes of 22 digits each, 1 mm from the sides.
    for (int metade = 0; metade < 2; ++metade) {
        auto& barras = chave.add(ReportElement::Kind::Barcode, nome + QStringLiteral("Barras%1").arg(metade + 1),
                                 {PixelsPorMm, 16.0 + metade * 28, largura - 2 * PixelsPorMm, 26});
        barras.symbology = 20;
        // Digits 0 to 21 and 22 to 43 of the key; the even count suits Code 128 C, which encodes
        // pairs. metade is copied, as the loop variable is gone when the value is read.
        barras.value = [&bloco, metade](const ReportContext&) { return QVariant(bloco.chave.mid(22 * metade, 22)); };
    }
    return chave;
}

// Creates the elements for both modes and lets beforePrint arrange them. consumidor adds the
// consumer rows and the app message; tributos has an effect only together with it.
ReportBand& TNvSATExtratoFortesFr::PainelQRCode(TRLReport& r, ReportBand& anterior, const QString& nome,
                                                const Bloco& bloco, bool consumidor, bool tributos, qreal largura)
{
    TNvSATExtratoFortes& c = componente_;
    ReportBand& painel = EncadearRL(r, anterior, nome, 9 + AlturaQR);
    auto& qr = painel.add(ReportElement::Kind::Image, nome + QStringLiteral("Imagem"), {0, 9, AlturaQR, AlturaQR});
    qr.visibleWhen = [&c](const ReportContext&) { return c.ImprimeQRCode; };
    const qreal meia = largura / 2;
    // The side panel: consumer, SAT number, moment and the app's message.
    struct Lateral {
        const char* nome;
        QFont fonte;
        Qt::Alignment alinhamento;
        qreal esquerda, largura;
        std::function<QString()> texto;
    };
    std::vector<Lateral> lateral;
    if (consumidor) {
        lateral.push_back({"Consumidor", FonteSans(11, true), ACentro, 0, meia, [this]() -> QString {
                               return ConsumidorLateral().isEmpty() ? QString() : QStringLiteral("Consumidor");
                           }});
        lateral.push_back({"TextoConsumidor", FonteSans(9), ACentro, 0, meia,
                           [this]() -> QString { return ConsumidorLateral(); }});
    }
    // Caption and number split the half at 52 percent: a half of 140 gives them 72.8 and 67.2.
    // Being narrower than the half is what marks both as single-row texts further down.
    lateral.push_back({"RotuloSerie", FonteSans(9, true), ADireita, 0, meia * 0.52,
                       []() -> QString { return QStringLiteral("N° Série SAT "); }});
    lateral.push_back({"Serie", FonteSans(9), AEsquerda, meia * 0.52, meia * 0.48, [&bloco]() -> QString {
                           return FormatarMascaraSAT(bloco.nserieSAT, QStringLiteral("000,000,000"));
                       }});
    lateral.push_back({"DataHora", FonteSans(9), ACentro, 0, meia, [&bloco]() -> QString { return DataHoraSAT(bloco.dhEmi); }});
    if (consumidor) {
        lateral.push_back({"MsgApp", FonteSans(7), ACentro, 0, meia, [&c]() -> QString { return c.MsgAppQRCode; }});
        if (tributos)
            lateral.push_back({"Asterisco", FonteSans(7), ACentro, 0, meia,
                               []() -> QString { return QStringLiteral("* Valor Aproximado dos Tributos dos Itens"); }});
    }
    // Collected in the order of the rows, since beforePrint stacks them in this order and expects
    // the caption just before its number.
    std::vector<ReportElement*> elementos;
    for (const Lateral& l : lateral) {
        // The SAT number and its caption share one row; the rest wrap.
        const bool linha = l.largura < meia;
        const QRectF area(meia + l.esquerda, 0, l.largura, 14);
        const QString nomeElemento = nome + QString::fromLatin1(l.nome);
        auto& e = linha ? TextoRL(painel, nomeElemento, area, l.fonte, l.alinhamento, l.texto)
                        : MemoRL(painel, nomeElemento, area, l.fonte, l.alinhamento, l.texto);
        e.visibleWhen = [&c](const ReportContext&) { return c.ImprimeQRCodeLateral; };
        elementos.push_back(&e);
    }
    painel.beforePrint = [&c, &qr, elementos, largura, meia](ReportBand& b, const ReportContext& ctx) {
        // The QR code scaled to the panel: centred alone, or on the left half.
        const qreal area = c.ImprimeQRCodeLateral ? meia : largura;
        // For a width of 280 the side mode gives an area of 140 and puts the code of 135 at 2.5;
        // alone it is centred at 72.5. An area narrower than 135 shrinks the code instead of
        // cutting it.
        const qreal lado = std::min(AlturaQR, area);
        qr.rect = QRectF((area - lado) / 2, 9, lado, lado);
        qreal y = 9;
        ReportElement* linha = nullptr;
        for (ReportElement* e : elementos) {
            if (!e->visible || e->text(ctx).trimmed().isEmpty()) {
                e->visible = false;
                continue;
            }
            // The SAT number stands beside its caption, on the caption's row.
            if (linha && e->rect.left() > linha->rect.left() && e->rect.left() >= linha->rect.right() - 0.5) {
                // The number begins where the caption ends, and the half pixel in the test absorbs
                // rounding. y and linha stay as they are, so the next text goes below the caption.
                e->rect.moveTop(linha->rect.top());
                continue;
            }
            e->rect.moveTop(y);
            y += e->neededHeight(ctx);
            linha = e;
        }
        // The lower end of code or texts wins, so a long consumer name stretches the band.
        b.height = std::max(9 + AlturaQR, y);
        return true;
    };
    return painel;
}

ReportBand& TNvSATExtratoFortesFr::Fim(TRLReport& r, ReportBand& anterior, const QString& nome, qreal largura)
{
    TNvSATExtratoFortes& c = componente_;
    ReportBand& regua = EncadearRL(r, anterior, nome + QStringLiteral("Regua"), 4);
    Regua(regua, nome + QStringLiteral("LinhaSolida"), 2, largura, true);
    ReportBand& app = EncadearRL(r, regua, nome + QStringLiteral("MsgApp"), 0);
    app.visibleWhen = [&c](const ReportContext&) { return !c.ImprimeQRCodeLateral && !c.MsgAppQRCode.isEmpty(); };
    MemoRL(app, nome + QStringLiteral("MsgAppTexto"), {0, 0, largura, 12}, FonteSans(9), ACentro,
           [&c]() -> QString { return c.MsgAppQRCode; });
    app.beforePrint = [](ReportBand& b, const ReportContext& ctx) {
        danfe::EmpilharRL(b, ctx);
        return true;
    };
    ReportBand& sistema = EncadearRL(r, app, nome + QStringLiteral("Sistema"), 0);
    MemoRL(sistema, nome + QStringLiteral("SistemaTexto"), {0, 0, largura, 12}, FonteMono(8), ACentro, [&c]() -> QString {
        QStringList linhas;
        // Joining only the filled texts avoids a blank row when Sistema or Site is missing.
        for (const QString& t : {c.Sistema, c.Site})
            if (!t.isEmpty())
                linhas << t;
        return linhas.join(QLatin1Char('\n'));
    });
    sistema.beforePrint = app.beforePrint;
    // The final space, ending in a dotted rule.
    ReportBand& fim = EncadearRL(r, sistema, nome + QStringLiteral("EspacoFinal"), 1);
    auto& pontilhada = Regua(fim, nome + QStringLiteral("LinhaFinal"), 0, largura, false);
    fim.beforePrint = [&c, &pontilhada](ReportBand& b, const ReportContext&) {
        // One more than the space, so that the rule at its end still lies inside the band: a space
        // of 38 gives a height of 39 with the rule at 38.
        b.height = c.EspacoFinal + 1;
        pontilhada.rect.moveTop(c.EspacoFinal);
        return true;
    };
    return fim;
}

void TNvSATExtratoFortesFr::rlCancelamentoBeforePrint()
{
    TNvSATExtratoFortes& c = componente_;
    const cfe::TCFe& v = *c.CFe;
    const cfecanc::TCFeCanc& k = *c.CFeCanc;
    // The values follow the field order of Bloco; the empty braces clear the image, so it stays
    // null when ImprimeQRCode is off.
    venda_ = {v.infCFe.ID, v.ide.nserieSAT, v.ide.dhEmi, {}};
    cancelamento_ = {k.infCFe.ID, k.ide.nserieSAT, k.ide.dhEmi, {}};
    if (c.ImprimeQRCode) {
        danfe::DesenharQRCodeEmBitmap(TNvSATExtratoClass::ConteudoQRCode(v), venda_.qrCode);
        danfe::DesenharQRCodeEmBitmap(TNvSATExtratoClass::ConteudoQRCode(k), cancelamento_.qrCode);
    }
    // These names are what PainelQRCode makes from the band name plus Imagem, as Cliche adds Logo
    // below. A renamed band is simply not found, and its image is then not set.
    for (const char* nome : {"rlbCanRodapeVendaQRImagem", "rlbCanRodapeCancQRImagem"})
        if (ReportElement* e = rlCancelamento.findElement(QString::fromLatin1(nome)))
            e->setImage(QString::fromLatin1(nome).contains(QStringLiteral("Venda")) ? venda_.qrCode : cancelamento_.qrCode);
    if (ReportElement* logo = rlCancelamento.findElement(QStringLiteral("rlbCabecalhoCanLogo")))
        logo->setImage(c.PictureLogo);
}

} // namespace nvx::sat
