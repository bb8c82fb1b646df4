/*
 * Lays out and fills two printed forms of a boleto: an A4 page with the payer's receipt above the
 * compensation form, and a narrower booklet slip. The constructor builds the bands once, and their
 * elements look their text up by name in one shared table, valores_, at the moment they are drawn.
 * Preparar must run before rendering: it computes and checks the bank codes of each title and
 * loads one record per title. While a report runs, the beforePrint handlers pick the current title
 * and overwrite the table just before the band is drawn. Both layouts share some keys, so their
 * renderings must not be interleaved.
 */
#include "boleto/print/tnvboletofcfortesfr.h"

#include "boleto/component/envboletoexception.h"
#include "boleto/component/tnvbanco.h"
#include "boleto/component/tnvboleto.h"
#include "boleto/component/tnvcaixaeconomica.h"
#include "boleto/component/tnvtitulo.h"
#include "boleto/print/tnvboletofcclass.h"
#include "platform/base/utf8.h"
#include "platform/report/reportelement.h"

#include <zint.h>

namespace nvx::boleto {

using nvx::report::BandKind;
using nvx::report::Report;
using nvx::report::ReportBand;
using nvx::report::ReportContext;
using nvx::report::ReportElement;

namespace {

// Layout units per millimetre, at 96 units to an inch of 25.4 mm: about 3.78, so the 210 mm page
// width becomes about 793.7 units.
constexpr qreal MM = 96.0 / 25.4;

QRectF emMm(qreal x, qreal y, qreal w, qreal h)
{
    return QRectF(x * MM, y * MM, w * MM, h * MM);
}

// An invalid date gives an empty string, so its box prints blank.
QString data(const QDate& d)
{
    return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

QString valor(Currency v)
{
    return nvx::report::formatNumber(v.toDouble(), 2);
}

// Takes its argument by value because remove() edits the string in place. Only spaces and dots are
// dropped; any other separator stays and makes soDigitos reject the line.
QString digitosSemSeparadores(QString linha)
{
    return linha.remove(QLatin1Char(' ')).remove(QLatin1Char('.'));
}

// Compares against the characters 0 to 9 instead of using QChar::isDigit, which would also accept
// digits of other scripts. The length test also rejects an empty string for the sizes used here.
bool soDigitos(const QString& s, int tamanho)
{
    if (s.size() != tamanho)
        return false;
    for (QChar c : s)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

// Draws the boxes, captions and named value elements of a layout; every value
// element reads its text from the layout's current values.
class Desenho {
public:
    // Keeps references only. The table must outlive the band's elements, while the Desenho itself
    // can go as soon as the band is built.
    Desenho(ReportBand& band, const QHash<QString, QString>& valores) : band_(band), valores_(valores) {}

    ReportElement& texto(const QString& nome, const QRectF& r, int px, bool negrito = false,
                         Qt::Alignment alinhamento = Qt::AlignLeft | Qt::AlignVCenter)
    {
        // The lambda captures the table's address, not this: the Desenho is a local of the layout
        // builders and is gone when the report renders. The lookup happens on each drawing, and a
        // name with no entry gives an empty text.
        const QHash<QString, QString>* valores = &valores_;
        ReportElement& e = band_.addText(nome, r, [valores, nome](const ReportContext&) {
            return QVariant(valores->value(nome));
        });
        e.font.setPixelSize(px);
        e.font.setBold(negrito);
        e.alignment = alinhamento;
        return e;
    }
    ReportElement& memo(const QString& nome, const QRectF& r, int px)
    {
        // Starts from a plain text element and overrides what multi-line text needs: it begins at
        // the top of its rectangle and wraps at the width.
        ReportElement& e = texto(nome, r, px, false, Qt::AlignLeft | Qt::AlignTop);
        e.wordWrap = true;
        return e;
    }
    ReportElement& rotulo(const QString& texto, const QRectF& r, int px = 7, bool negrito = false,
                          Qt::Alignment alinhamento = Qt::AlignLeft | Qt::AlignTop)
    {
        // One counter numbers labels, lines and boxes alike, so generated names do not repeat
        // within a Desenho. It restarts at 1 for each Desenho, so lbl1 can occur in more than one
        // band.
        ReportElement& e = band_.addLabel(QStringLiteral("lbl%1").arg(++conta_), r, texto);
        e.font.setPixelSize(px);
        e.font.setBold(negrito);
        e.alignment = alinhamento;
        return e;
    }
    ReportElement& linha(const QRectF& r, const QString& nome = QString())
    {
        // Lines are given as rectangles without height (horizontal) or without width (vertical). A
        // line needs an explicit name only when a handler must find it again, as with
        // rlBarraOrientbanco.
        return band_.add(ReportElement::Kind::Line, nome.isEmpty() ? QStringLiteral("rl%1").arg(++conta_) : nome, r);
    }
    // A box with its caption at the top.
    void caixa(const QString& legenda, qreal x, qreal y, qreal w, qreal h)
    {
        // The caption is inset 0.7 mm on each side, hence the width less 1.4 mm.
        const QString nome = QStringLiteral("rc%1").arg(++conta_);
        band_.add(ReportElement::Kind::Rectangle, nome, emMm(x, y, w, h)).penWidth = 0.5;
        rotulo(legenda, emMm(x + 0.7, y + 0.3, w - 1.4, 2.6));
    }
    // A box with its caption and the named value under it.
    ReportElement& campo(const QString& legenda, const QString& nome, qreal x, qreal y, qreal w, qreal h,
                         Qt::Alignment alinhamento = Qt::AlignLeft, int px = 10)
    {
        // The value starts 2.8 mm down, under the caption, and is 3 mm shorter than the box: in an
        // 8 mm box it runs from 2.8 to 7.8 mm. Callers pass only the horizontal alignment, since
        // vertical centring is added here, and may adjust the returned value element further.
        caixa(legenda, x, y, w, h);
        return texto(nome, emMm(x + 0.7, y + 2.8, w - 1.4, h - 3), px, false, alinhamento | Qt::AlignVCenter);
    }
    ReportElement& imagem(const QString& nome, const QRectF& r)
    {
        // Only reserves the place for the picture; Preparar assigns the image, finding these
        // elements by their kind and not by name.
        ReportElement& e = band_.add(ReportElement::Kind::Image, nome, r);
        e.center = true;
        return e;
    }
    ReportElement& barras(const QString& nome, const QRectF& r)
    {
        // Whatever the element is called, its digits come from the key "barras", which
        // preencherFicha and preencherCarne set for the current title. Interleaved 2 of 5 encodes
        // digits in pairs and so needs an even count, which the 44 digits required by Preparar
        // satisfy.
        const QHash<QString, QString>* valores = &valores_;
        ReportElement& e = band_.add(ReportElement::Kind::Barcode, nome, r);
        e.symbology = BARCODE_C25INTER;
        e.value = [valores](const ReportContext&) { return QVariant(valores->value(QStringLiteral("barras"))); };
        return e;
    }

private:
    ReportBand& band_;
    const QHash<QString, QString>& valores_;
    int conta_ = 0;
};

// Captions that the receipt and the compensation form write differently.
struct Legendas {
    const char *numeroDocumento, *especieDoc, *especie, *pagador;
};

// The fields the compensation form copies from the payer's receipt.
const char* const CamposCopiados[] = {
    "txtNumeroBanco", "txtLocalPagamento", "txtDataVencimento", "txtNomeCedente", "txtEndCedente",
    "txtCodigoCedente", "txtDataDocumento", "txtNumeroDocumento", "txtEspecieDoc", "txtAceite",
    "txtDataProcessamento", "txtNossoNumero", "txtCarteira", "txtEspecie", "txtValorDocumento",
    "txtNomePagador", "txtEndPagador", "txtCpfCnpjPagador", "txtInstrucoes"};

// The name of a field of the standard page: the receipt's end in "2", with two
// names of their own; the compensation form's are the plain ones.
QString nomeCampo(const char* base, bool recibo)
{
    // For example, txtDataVencimento becomes txtDataVencimento2 on the receipt and stays as it is
    // on the form. The beneficiary's address is the reverse case: the receipt keeps txtEndCedente
    // and the form uses txtEndCedenteFicha. The layout and the fill methods must agree on these
    // names, because a mismatch shows up only as a blank box.
    const QString b = QString::fromLatin1(base);
    if (b == QLatin1String("txtLocalPagamento") && recibo)
        return QStringLiteral("lblLocalPagto");
    if (b == QLatin1String("txtEndCedente"))
        return recibo ? b : QStringLiteral("txtEndCedenteFicha");
    return recibo ? b + QLatin1Char('2') : b;
}

// The rows the payer's receipt and the compensation form share, from `y` down.
void montarFormulario(Desenho& d, qreal ox, qreal y, bool recibo, const Legendas& l)
{
    // y is a local copy moved down after each row. The rows take 8 + 10 + 8 + 8 + 30 mm and the
    // payer's block 13 mm, 77 mm in all: started at 10 the closing line falls at 87, started at 13
    // it falls at 90. What the callers place below depends on this total.
    const auto n = [recibo](const char* nome) { return nomeCampo(nome, recibo); };
    const Qt::Alignment direita = Qt::AlignRight;
    d.campo(u8("Local de Pagamento"), n("txtLocalPagamento"), ox, y, 140, 8);
    d.campo(u8("Vencimento"), n("txtDataVencimento"), ox + 140, y, 50, 8, direita, 11).font.setBold(true);
    y += 8;
    // The box is 10 mm high, which would give the name 7 mm. Its height is cut to 3.8 mm so that
    // it ends 6.6 mm down and leaves room for the address line drawn in the same box.
    d.campo(u8("Beneficiário"), n("txtNomeCedente"), ox, y, 140, 10).rect.setHeight(3.8 * MM);
    d.texto(n("txtEndCedente"), emMm(ox + 0.7, y + 6.4, 138.6, 3.4), 8);
    d.campo(u8("Agência / Código Beneficiário"), n("txtCodigoCedente"), ox + 140, y, 50, 10, direita);
    y += 10;
    d.campo(u8("Data do Documento"), n("txtDataDocumento"), ox, y, 28, 8);
    d.campo(u8(l.numeroDocumento), n("txtNumeroDocumento"), ox + 28, y, 37, 8);
    d.campo(u8(l.especieDoc), n("txtEspecieDoc"), ox + 65, y, 20, 8);
    d.campo(u8("Aceite"), n("txtAceite"), ox + 85, y, 15, 8);
    d.campo(u8("Data do Processamento"), n("txtDataProcessamento"), ox + 100, y, 40, 8);
    d.campo(u8("Nosso Número"), n("txtNossoNumero"), ox + 140, y, 50, 8, direita);
    y += 8;
    d.campo(u8("Carteira"), n("txtCarteira"), ox, y, 28, 8);
    d.campo(u8(l.especie), n("txtEspecie"), ox + 28, y, 20, 8);
    // preencherRecibo and preencherFicha set no text for the quantity and unit value, nor for the
    // deduction and charge boxes further down, so those lookups give empty text.
    d.campo(u8("Quantidade"), n("txtQuantidade"), ox + 48, y, 37, 8);
    d.campo(u8("Valor"), n("txtValor"), ox + 85, y, 55, 8);
    d.campo(u8("( = ) Valor do Documento"), n("txtValorDocumento"), ox + 140, y, 50, 8, direita, 11).font.setBold(true);
    y += 8;
    d.caixa(u8("Instruções (Texto de responsabilidade do beneficiário)"), ox, y, 140, 30);
    d.memo(n("txtInstrucoes"), emMm(ox + 0.7, y + 3, 138.6, 26.5), 9);
    const char* direitos[] = {"( - ) Desconto / Abatimento", "( - ) Outras Deduções", "( + ) Mora / Multa",
                              "( + ) Outros Acréscimos", "( = ) Valor Cobrado"};
    const char* nomes[] = {"txtDesconto", "txtDeducoes", "txtMoraMulta", "txtAcrescimos", "txtValorCobrado"};
    // Five boxes of 6 mm fill exactly the 30 mm height of the instructions box on their left;
    // change one and the other must follow.
    for (int i = 0; i < 5; ++i)
        d.campo(u8(direitos[i]), n(nomes[i]), ox + 140, y + i * 6, 50, 6, direita);
    y += 30;
    d.rotulo(u8(l.pagador), emMm(ox + 0.7, y + 0.5, 14, 3));
    d.texto(n("txtNomePagador"), emMm(ox + 15, y + 0.3, 120, 4), 10);
    d.rotulo(u8("CPF / CNPJ"), emMm(ox + 140, y + 0.5, 14, 3));
    d.texto(n("txtCpfCnpjPagador"), emMm(ox + 154, y + 0.3, 36, 4), 10);
    d.texto(n("txtEndPagador"), emMm(ox + 15, y + 4.5, 175, 4), 9);
    d.rotulo(u8("Sacador/Avalista"), emMm(ox + 0.7, y + 9, 20, 3));
    d.texto(n("txtSacadorAvalista"), emMm(ox + 21, y + 8.8, 120, 4), 9);
    d.linha(emMm(ox, y + 13, 190, 0));
}

// Pads the number to three digits and prints X for a check digit of 10 or more: number 1 with
// digit 9 gives "001-9", and number 1 with digit 10 gives "001-X".
QString numeroBanco(const TNvBanco& banco)
{
    const int digito = banco.Digito();
    return QStringLiteral("%1").arg(banco.Numero(), 3, 10, QLatin1Char('0')) + QLatin1Char('-')
        + (digito >= 10 ? QStringLiteral("X") : QString::number(digito));
}

QString linhaCedente(const TNvCedente& c)
{
    return c.Nome + QStringLiteral(" - ") + (c.TipoInscricao == TNvPessoaCedente::pFisica ? u8("CPF: ") : u8("CNPJ: "))
        + c.CNPJCPF();
}

QString enderecoCedente(const TNvCedente& c)
{
    return QStringList{c.Logradouro, c.NumeroRes, c.Complemento, c.Bairro, c.Cidade, c.UF, c.CEP}.join(
        QLatin1Char(' '));
}

// Falls back to R$ when the title names no currency or only blanks. The booklet slip does not use
// this and prints R$ for every title.
QString especie(const TNvTitulo& t)
{
    return t.EspecieMod.trimmed().isEmpty() ? QStringLiteral("R$") : t.EspecieMod;
}

// Only atNao prints N; any other value of the enumeration prints S.
QString aceite(const TNvTitulo& t)
{
    return t.Aceite == TNvAceiteTitulo::atNao ? QStringLiteral("N") : QStringLiteral("S");
}

} // namespace

// The layouts keep the addresses of registros_ and valores_, and their handlers capture this, so
// the object must stay where it was built; the header deletes copying. The INDICE field is defined
// before the data set is created from it.
TNvBoletoFCFortesFr::TNvBoletoFCFortesFr(TNvBoletoFCClass& boletoFC) : BoletoFC(boletoFC)
{
    registros_.addField(QStringLiteral("INDICE"), nvx::db::FieldType::Integer);
    registros_.createDataSet();
    montarLayoutBoleto();
    montarBoletoCarne();
}

TNvBoletoFCFortesFr::~TNvBoletoFCFortesFr() = default;

void TNvBoletoFCFortesFr::Preparar()
{
    // Works in two passes: first the codes of every title, then the records. If a title is
    // rejected, the exception leaves before the data set is touched, although campos_ already
    // holds the titles before it.
    TNvBoleto& boleto = *BoletoFC.NvBoleto();
    TNvBanco& banco = boleto.Banco();
    const TListadeBoletos& lista = boleto.ListadeBoletos();
    campos_.clear();
    campos_.reserve(size_t(lista.Count()));
    for (int i = 0; i < lista.Count(); ++i) {
        TNvTitulo& t = lista[i];
        CamposBanco c;
        c.codigoCedente = banco.MontarCampoCodigoCedente(t);
        c.nossoNumero = banco.MontarCampoNossoNumero(t);
        c.carteira = banco.MontarCampoCarteira(t);
        c.barras = banco.MontarCodigoBarras(t);
        // The typeable line is derived from the barcode, so the barcode has to be built first.
        c.linha = banco.MontarLinhaDigitavel(c.barras, t);
        if (!soDigitos(c.barras, 44) || !soDigitos(digitosSemSeparadores(c.linha), 47))
            throw ENvBoletoException(
                u8("O boleto do documento %1 tem código de barras ou linha digitável incompletos e não foi impresso")
                    .arg(t.NumeroDocumento));
        // Position i here is the title's position in the list. Since a bad title throws instead of
        // being skipped, the two never drift apart.
        campos_.push_back(c);
    }
    // Each record carries nothing but the title's position; the handlers fetch everything else
    // through it. With no titles the data set gets no records.
    registros_.createDataSet();
    for (int i = 0; i < lista.Count(); ++i)
        registros_.appendRecord({i});
    // Titulo stays null until a band handler calls selecionar, so nothing that goes through
    // atual() may run before that.
    Indice = 0;
    Titulo = nullptr;
    // Emptied first so that the picture of an earlier call cannot remain if CarregaLogo leaves the
    // image untouched.
    logo_ = QImage();
    BoletoFC.CarregaLogo(logo_, banco.Numero());
    // Visits the receipt header, the form and the booklet band, the three bands that hold images,
    // and gives each image element the same logo. front() relies on montarLayoutBoleto having
    // added the INDICE group, so a new band with a picture must be added to this list.
    for (ReportBand* b : {LayoutBoleto.groups().front().header, LayoutBoleto.findBand(BandKind::Detail),
                          BoletoCarne.findBand(BandKind::Detail)})
        for (const auto& e : b->elements())
            if (e->kind() == ReportElement::Kind::Image)
                e->image = logo_;
    // The same for all titles, so it is set once per preparation and not by the fill methods.
    valores_.insert(QStringLiteral("txtSoftwareHouse"), BoletoFC.SoftwareHouse);
}

void TNvBoletoFCFortesFr::selecionar(const ReportContext& ctx)
{
    // Must come before any fill method for a title, because those read Indice, Titulo and
    // MensagemPadrao. Titulo points into the component's list, so that list must not change while
    // a report is rendering.
    Indice = ctx.data->fieldByName(QStringLiteral("INDICE")).value().toInt();
    Titulo = &BoletoFC.NvBoleto()->ListadeBoletos()[Indice];
    // The list is reused from title to title, so it is cleared first. The title's own messages go
    // in before the list is handed on for the standard ones.
    MensagemPadrao.clear();
    MensagemPadrao << Titulo->Mensagem;
    BoletoFC.NvBoleto()->AdicionarMensagensPadroes(*Titulo, MensagemPadrao);
}

void TNvBoletoFCFortesFr::montarLayoutBoleto()
{
    // The margins leave 287 mm of height. Receipt and form take 105 + 121 = 226 mm, and the
    // remaining 61 mm cannot hold another title, which gives one title per page. In width, the
    // content ends at 8 + 190 = 198 mm of the 203 available.
    Report& r = LayoutBoleto;
    r.pageSize = QSizeF(210 * MM, 297 * MM);
    r.margins = QMarginsF(4 * MM, 5 * MM, 3 * MM, 5 * MM);
    r.printIfEmpty = false;
    r.setData(&registros_);
    const qreal ox = 8;
    const Legendas recibo{"Numero do Documento", "Especie Doc.", "Especie", "Pagador:"};
    const Legendas ficha{"Número do Documento", "Espécie Doc.", "Espécie Moeda", "Pagador"};

    // INDICE differs in every record, so grouping by it gives each title its own header, the
    // receipt, followed by its detail band, the form.
    ReportBand& rec = *r.addGroup(Report::field(QStringLiteral("INDICE")), 105 * MM, 0).header;
    {
        Desenho d(rec, valores_);
        d.texto(QStringLiteral("txtSoftwareHouse"), emMm(0, 0, 5, 100), 8).rotation = 90;
        d.imagem(QStringLiteral("imgBanco2"), emMm(ox, 0, 40, 9));
        d.texto(QStringLiteral("txtNumeroBanco2"), emMm(ox + 42, 0, 20, 9), 16, true, Qt::AlignCenter);
        d.rotulo(u8("Recibo do Pagador"), emMm(ox + 100, 0, 90, 9), 13, true, Qt::AlignRight | Qt::AlignVCenter);
        d.linha(emMm(ox, 9.5, 190, 0));
        montarFormulario(d, ox, 10, true, recibo);
        // Named because the handler below hides it. It lies 5 mm under the end of the shared rows,
        // which close at 87 mm.
        d.linha(emMm(ox, 92, 140, 0), QStringLiteral("rlBarraOrientbanco"));
        d.memo(QStringLiteral("txtOrientacoesBanco"), emMm(ox, 92.5, 140, 11), 7);
        d.rotulo(u8("Autenticação Mecânica"), emMm(ox + 140, 92.5, 50, 4), 7, false, Qt::AlignRight | Qt::AlignTop);
        d.linha(emMm(0, 104, 198, 0));
    }
    // Runs ahead of the form's band for the same title and does the selection for both. The
    // visibility is decided afresh each time, so the separator appears only when the bank supplies
    // guidance text.
    rec.beforePrint = [this](ReportBand& b, const ReportContext& ctx) {
        selecionar(ctx);
        preencherRecibo();
        const bool orientacoes = !valores_.value(QStringLiteral("txtOrientacoesBanco")).isEmpty();
        b.find(QStringLiteral("rlBarraOrientbanco"))->visible = orientacoes;
        return true;
    };

    ReportBand& fic = r.band(BandKind::Detail, QStringLiteral("BandaFicha"), 121 * MM);
    {
        Desenho d(fic, valores_);
        d.imagem(QStringLiteral("imgBanco"), emMm(ox, 3, 40, 9));
        d.texto(QStringLiteral("txtNumeroBanco"), emMm(ox + 42, 3, 20, 9), 16, true, Qt::AlignCenter);
        d.texto(QStringLiteral("txtLinhaDigitavel"), emMm(ox + 64, 3, 126, 9), 13, true,
                Qt::AlignRight | Qt::AlignVCenter);
        d.linha(emMm(ox, 12.5, 190, 0));
        montarFormulario(d, ox, 13, false, ficha);
        d.rotulo(u8("Autenticação - Ficha de Compensação"), emMm(ox + 110, 96.5, 80, 4), 8, true,
                 Qt::AlignRight | Qt::AlignTop);
        d.barras(QStringLiteral("imgCodigoBarra"), emMm(ox, 97, 103, 13));
    }
    // Does not select the title itself: it relies on the receipt's handler having just set Indice
    // and filled the receipt's values, which preencherFicha copies.
    fic.beforePrint = [this](ReportBand&, const ReportContext&) {
        preencherFicha();
        return true;
    };
}

void TNvBoletoFCFortesFr::montarBoletoCarne()
{
    // Three bands of 97 mm make 291 mm of the 295 left by the margins, so three slips fit on a
    // page. Making the band higher by more than 1.3 mm would drop the third.
    Report& r = BoletoCarne;
    r.pageSize = QSizeF(210 * MM, 297 * MM);
    r.margins = QMarginsF(5 * MM, 2 * MM, 5 * MM, 0);
    r.printIfEmpty = false;
    r.setData(&registros_);
    ReportBand& b = r.band(BandKind::Detail, QStringLiteral("BandaCarne"), 97 * MM);
    Desenho d(b, valores_);
    const Qt::Alignment direita = Qt::AlignRight;

    // The payer's stub.
    d.imagem(QStringLiteral("ImgLoja"), emMm(0, 0, 30, 8));
    d.rotulo(u8("Recibo do Pagador"), emMm(0, 8, 48, 4), 9, true);
    d.campo(u8("Parc:"), QStringLiteral("txtParcela"), 0, 12, 20, 7);
    d.campo(u8("Vencto"), QStringLiteral("txtVencCanhoto"), 20, 12, 28, 7, direita).font.setBold(true);
    d.campo(u8("Ag/Cod Beneficiário"), QStringLiteral("txtCodCedenteCarne"), 0, 19, 48, 7, direita);
    d.campo(u8("Nosso Nr."), QStringLiteral("txtNossoNumCan"), 0, 26, 48, 7, direita);
    d.campo(u8("Número Docto"), QStringLiteral("TxtNumeroDoctoCarne"), 0, 33, 48, 7);
    d.campo(u8("Espécie"), QStringLiteral("lblEspecieCanhoto"), 0, 40, 16, 7);
    d.campo(u8("( = ) Valor Docto"), QStringLiteral("txtValorCarne"), 16, 40, 32, 7, direita).font.setBold(true);
    d.memo(QStringLiteral("txtNomeSacadoCarne"), emMm(0, 47.5, 48, 8.5), 8);
    d.memo(QStringLiteral("TxtCedenteCarne"), emMm(0, 56.5, 48, 11), 8);
    d.memo(QStringLiteral("TxtCEF"), emMm(0, 68, 48, 22), 7);
    d.linha(emMm(50, 0, 0, 95));

    // The compensation form.
    const qreal cx = 52;
    d.imagem(QStringLiteral("imgBancoCarne"), emMm(cx, 0, 35, 8));
    d.texto(QStringLiteral("txtNumeroBanco"), emMm(cx + 36, 0, 18, 8), 14, true, Qt::AlignCenter);
    d.texto(QStringLiteral("txtLinhaDigitavelCarne"), emMm(cx + 50, 0, 98, 8), 10, true,
            Qt::AlignRight | Qt::AlignVCenter);
    d.campo(u8("Local de Pagamento"), QStringLiteral("txtLocal"), cx, 9, 110, 7, Qt::AlignLeft, 9);
    d.campo(u8("Vencimento"), QStringLiteral("txtVencCarne2"), cx + 110, 9, 38, 7, direita).font.setBold(true);
    // Same arrangement as on the A4 form: the name's height is cut to 3.6 mm so that it ends at
    // 22.4 mm, where the address line of the same box begins.
    d.campo(u8("Beneficiário"), QStringLiteral("txtNomeCedente"), cx, 16, 110, 10, Qt::AlignLeft, 9)
        .rect.setHeight(3.6 * MM);
    d.texto(QStringLiteral("TxtEndCedente2"), emMm(cx + 0.7, 22.3, 108.6, 3.4), 8);
    d.campo(u8("Ag/Cod Beneficiário"), QStringLiteral("txtCodCedenteCarne2"), cx + 110, 16, 38, 10, direita);
    d.campo(u8("Data do Documento"), QStringLiteral("txtDataDocto"), cx, 26, 22, 7, Qt::AlignLeft, 9);
    d.campo(u8("Número Docto"), QStringLiteral("txtNumeroDocto"), cx + 22, 26, 26, 7, Qt::AlignLeft, 9);
    d.campo(u8("Espécie Doc."), QStringLiteral("txtEspecieDoc"), cx + 48, 26, 18, 7, Qt::AlignLeft, 9);
    d.campo(u8("Aceite"), QStringLiteral("txtAceite"), cx + 66, 26, 12, 7, Qt::AlignLeft, 9);
    d.campo(u8("Data Process."), QStringLiteral("txtDataProces"), cx + 78, 26, 32, 7, Qt::AlignLeft, 9);
    d.campo(u8("Nosso Nr."), QStringLiteral("txtNossoNumeroCarne"), cx + 110, 26, 38, 7, direita, 9);
    d.campo(u8("Carteira"), QStringLiteral("txtCarteira"), cx, 33, 22, 7, Qt::AlignLeft, 9);
    d.campo(u8("Espécie"), QStringLiteral("lblEspecieFicha"), cx + 22, 33, 18, 7, Qt::AlignLeft, 9);
    d.campo(u8("Quantidade"), QStringLiteral("txtQuantidade"), cx + 40, 33, 35, 7);
    d.campo(u8("Valor"), QStringLiteral("txtValor"), cx + 75, 33, 35, 7);
    d.campo(u8("( = ) Valor Docto"), QStringLiteral("txtValorCar"), cx + 110, 33, 38, 7, direita).font.setBold(true);
    d.caixa(u8("Instruções (Texto de responsabilidade do beneficiário)"), cx, 40, 110, 20);
    d.memo(QStringLiteral("mIntrucoes"), emMm(cx + 0.7, 43, 108.6, 16.5), 8);
    const char* direitos[] = {"( - ) Desconto / Abatimento", "( + ) Mora / Multa", "( = ) Valor Cobrado"};
    const char* nomes[] = {"txtDesconto", "txtMoraMulta", "txtValorCobrado"};
    // Three boxes share the 20 mm of the instructions box, starting at 40, 46.67 and 53.33 mm. The
    // literal 20.0 keeps the division in floating point; with integers each box would be 6 mm and
    // the column would stop at 58 instead of 60.
    for (int i = 0; i < 3; ++i)
        d.campo(u8(direitos[i]), QString::fromLatin1(nomes[i]), cx + 110, 40 + i * 20.0 / 3, 38, 20.0 / 3, direita);
    d.rotulo(u8("Pagador"), emMm(cx + 0.7, 60.5, 14, 3));
    d.texto(QStringLiteral("txtNomeSacado"), emMm(cx + 14, 60.3, 96, 4), 9);
    d.texto(QStringLiteral("txtEndSacado"), emMm(cx + 14, 64.3, 96, 4), 8);
    d.texto(QStringLiteral("txtCidadeSacado"), emMm(cx + 14, 68.3, 96, 4), 8);
    d.rotulo(u8("CPF / CNPJ do Sacado"), emMm(cx + 110, 60.5, 38, 3));
    d.texto(QStringLiteral("txtCPFCarne2"), emMm(cx + 110, 64, 38, 4), 9);
    d.linha(emMm(cx, 73, 148, 0));
    d.rotulo(u8("Ficha de Compensação"), emMm(cx + 90, 73.5, 58, 3.5), 8, true, Qt::AlignRight | Qt::AlignTop);
    // Quiet zones of over ten modules clear of the stub's line and the cut line.
    d.barras(QStringLiteral("imgBarrasCarne"), QRectF((cx + 4) * MM, 76.5 * MM, 465, 66));
    // Drawn 1 mm above the end of the 97 mm band. The barcode above is sized in layout units, not
    // millimetres: 66 units are about 17.5 mm, so from 76.5 mm it ends near 94 and stays clear of
    // this line.
    d.linha(emMm(0, 96, 200, 0));

    // The slip is a single band, so its handler both selects the title and fills the values for
    // stub and form together.
    b.beforePrint = [this](ReportBand& band, const ReportContext& ctx) {
        selecionar(ctx);
        preencherCarne();
        // preencherCarne writes this text for every title; whether it is seen is decided here, by
        // bank number 104.
        band.find(QStringLiteral("TxtCEF"))->visible = BoletoFC.NvBoleto()->Banco().Numero() == 104;
        return true;
    };
}

TNvBoletoFCFortesFr::Atual TNvBoletoFCFortesFr::atual() const
{
    // The result is made of references into the component, the title and campos_, so it is meant
    // for use within one fill method and not for keeping. Titulo must already be set. The braces
    // follow the order of the fields in Atual.
    const TNvBoleto& boleto = *BoletoFC.NvBoleto();
    return {boleto, boleto.Cedente(), *Titulo, Titulo->Sacado, campos_[size_t(Indice)]};
}

void TNvBoletoFCFortesFr::preencherRecibo()
{
    const Atual a = atual();
    auto& v = valores_;
    v[QStringLiteral("txtNumeroBanco2")] = numeroBanco(a.boleto.Banco());
    v[QStringLiteral("lblLocalPagto")] = a.titulo.LocalPagamento;
    v[QStringLiteral("txtDataVencimento2")] = data(a.titulo.Vencimento());
    v[QStringLiteral("txtNomeCedente2")] = linhaCedente(a.cedente);
    v[QStringLiteral("txtEndCedente")] = enderecoCedente(a.cedente);
    v[QStringLiteral("txtCodigoCedente2")] = a.campos.codigoCedente;
    v[QStringLiteral("txtDataDocumento2")] = data(a.titulo.DataDocumento);
    v[QStringLiteral("txtNumeroDocumento2")] = a.titulo.NumeroDocumento;
    v[QStringLiteral("txtEspecieDoc2")] = a.titulo.EspecieDoc;
    v[QStringLiteral("txtAceite2")] = aceite(a.titulo);
    // A title without a processing date gets today's date; the booklet slip always prints today's.
    v[QStringLiteral("txtDataProcessamento2")] =
        data(a.titulo.DataProcessamento.isValid() ? a.titulo.DataProcessamento.date() : QDate::currentDate());
    v[QStringLiteral("txtNossoNumero2")] = a.campos.nossoNumero;
    v[QStringLiteral("txtCarteira2")] = a.campos.carteira;
    v[QStringLiteral("txtEspecie2")] = especie(a.titulo);
    const Currency valorDocumento = a.titulo.ValorDocumento();
    // A zero or negative amount leaves the box blank. preencherCarne has no such test and prints
    // the formatted amount.
    v[QStringLiteral("txtValorDocumento2")] = valorDocumento > Currency() ? valor(valorDocumento) : QString();
    v[QStringLiteral("txtNomePagador2")] = a.sacado.NomeSacado;
    const TNvSacado& s = a.sacado;
    v[QStringLiteral("txtEndPagador2")] = s.Logradouro + QLatin1Char(' ') + s.Numero + QLatin1Char(' ') + s.Complemento
        + QStringLiteral(" - ") + s.Bairro + QStringLiteral(", ") + s.Cidade + QStringLiteral(" / ") + s.UF
        + QStringLiteral(" - ") + s.CEP;
    v[QStringLiteral("txtCpfCnpjPagador2")] = a.sacado.CNPJCPF;
    // One message per line; the memo element wraps those that are too long.
    v[QStringLiteral("txtInstrucoes2")] = MensagemPadrao.join(QLatin1Char('\n'));
    // Entries may carry Windows line ends of their own, so after joining these are reduced to the
    // single line feed used between entries.
    QString orientacoes = a.boleto.Banco().OrientacoesBanco().join(QLatin1Char('\n'));
    v[QStringLiteral("txtOrientacoesBanco")] = orientacoes.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

void TNvBoletoFCFortesFr::preencherFicha()
{
    auto& v = valores_;
    // Copies each value from its receipt name to its form name, for example lblLocalPagto to
    // txtLocalPagamento and txtNossoNumero2 to txtNossoNumero. A field added to both forms must
    // also be listed in CamposCopiados, or it stays blank on the form.
    for (const char* nome : CamposCopiados)
        v[nomeCampo(nome, false)] = v.value(nomeCampo(nome, true));
    // The barcode and typeable line do not appear on the receipt, so they come straight from the
    // codes built in Preparar.
    const CamposBanco& cb = campos_[size_t(Indice)];
    v[QStringLiteral("barras")] = cb.barras;
    v[QStringLiteral("txtLinhaDigitavel")] = cb.linha;
}

void TNvBoletoFCFortesFr::preencherCarne()
{
    const Atual a = atual();
    // Values shown on both the stub and the form have two keys, one per element, and each pair is
    // given the same text. Every key is written for every title, so nothing of the previous slip
    // carries over.
    auto& v = valores_;
    v[QStringLiteral("txtNumeroBanco")] = numeroBanco(a.boleto.Banco());
    v[QStringLiteral("txtVencCanhoto")] = v[QStringLiteral("txtVencCarne2")] = data(a.titulo.Vencimento());
    v[QStringLiteral("txtCodCedenteCarne")] = v[QStringLiteral("txtCodCedenteCarne2")] = a.campos.codigoCedente;
    v[QStringLiteral("txtValorCarne")] = v[QStringLiteral("txtValorCar")] = valor(a.titulo.ValorDocumento());
    v[QStringLiteral("txtNossoNumeroCarne")] = v[QStringLiteral("txtNossoNumCan")] = a.campos.nossoNumero;
    v[QStringLiteral("txtNomeSacado")] = a.sacado.NomeSacado;
    v[QStringLiteral("txtLocal")] = a.titulo.LocalPagamento;
    v[QStringLiteral("txtNomeCedente")] = linhaCedente(a.cedente);
    v[QStringLiteral("TxtCedenteCarne")] = u8("Beneficiário: ") + linhaCedente(a.cedente);
    v[QStringLiteral("TxtEndCedente2")] = enderecoCedente(a.cedente);
    v[QStringLiteral("txtDataDocto")] = data(a.titulo.DataDocumento);
    v[QStringLiteral("txtNumeroDocto")] = v[QStringLiteral("TxtNumeroDoctoCarne")] = a.titulo.NumeroDocumento;
    v[QStringLiteral("txtEspecieDoc")] = a.titulo.EspecieDoc;
    v[QStringLiteral("txtAceite")] = aceite(a.titulo);
    v[QStringLiteral("txtDataProces")] = data(QDate::currentDate());
    v[QStringLiteral("txtCarteira")] = a.campos.carteira;
    v[QStringLiteral("lblEspecieCanhoto")] = v[QStringLiteral("lblEspecieFicha")] = QStringLiteral("R$");
    const TNvTitulo& t = a.titulo;
    // Instalment 3 of 12 prints as "03 /12"; instalment number 0 means a single payment and prints
    // ÚNICA.
    v[QStringLiteral("txtParcela")] =
        t.Parcela() != 0
            ? QStringLiteral("%1 /%2").arg(t.Parcela(), 2, 10, QLatin1Char('0')).arg(t.TotalParcelas(), 2, 10, QLatin1Char('0'))
            : u8("ÚNICA");
    const TNvSacado& s = a.sacado;
    // The form's narrow payer area takes the address in two lines, street to district here and
    // postal code, city and state in txtCidadeSacado, where the receipt uses one long line.
    v[QStringLiteral("txtEndSacado")] =
        s.Logradouro + QLatin1Char(' ') + s.Numero + QLatin1Char(' ') + s.Complemento + QLatin1Char(' ') + s.Bairro;
    v[QStringLiteral("txtCidadeSacado")] = s.CEP + QLatin1Char(' ') + s.Cidade + QLatin1Char(' ') + s.UF;
    v[QStringLiteral("txtNomeSacadoCarne")] = u8("Sacado: ") + s.NomeSacado + u8("\nCPF/CNPJ: ") + s.CNPJCPF;
    v[QStringLiteral("txtCPFCarne2")] = s.CNPJCPF;
    v[QStringLiteral("mIntrucoes")] = MensagemPadrao.join(QLatin1Char('\n'));
    v[QStringLiteral("txtLinhaDigitavelCarne")] = a.campos.linha;
    v[QStringLiteral("barras")] = a.campos.barras;
    v[QStringLiteral("TxtCEF")] = u8("SAC CAIXA: 0800 726 0101 \n(informações, reclamações, sugestões e elogios). "
                                     "Para pessoas com deficiência \nauditiva ou de fala: 0800 726 2492. \n"
                                     "Ouvidoria: 0800 725 7474  ")
        + TNvCaixaEconomica::EnderecoWeb();
}

} // namespace nvx::boleto
