/*
 * Builds the recipient label with its address, carrier, order, invoice and box texts and two
 * barcodes, one label for each row of the buffer. Both constructors end in monta, which adds the
 * items to one band, most of them at the positions in a Medidas table, so another label size can
 * reuse the layout with its own table. The value functions read the current row through campo when
 * the label prints, so the data set must live until then.
 */
#include "shipping/tfrmetiqdest.h"
#include "core/bib/bib_textos.h"
#include "platform/db/dataset.h"
#include "platform/db/field.h"
#include "platform/report/reportcontext.h"
#include "shipping/relatorioetiqueta.h"

namespace nvx::shipping {

using nvx::report::ReportContext;
using nvx::report::ReportElement;

namespace {

// libzint's Code 128 kept out of the digit-pair subset C (its symbology 60).
constexpr int kCode128SemSubconjuntoC = 60;

// A missing data set or column gives an empty text, so the item prints blank instead of failing.
QString campo(const ReportContext& ctx, const char* nome)
{
    if (!ctx.data)
        return {};
    const db::Field* f = ctx.data->findField(QString::fromLatin1(nome));
    return f ? f->asString().trimmed() : QString();
}

ReportElement::ValueFn doCampo(const char* nome)
{
    // Captures the pointer, not the characters, so nome must be a string literal or live as long
    // as the report.
    return [nome](const ReportContext& ctx) -> QVariant { return campo(ctx, nome); };
}

// The 100 x 150 mm label.
const TFrmEtiqDest::Medidas& medidasGrandes()
{
    // Width and length, then one row per item, matched to the struct's fields by position: top,
    // left, width, height, points, bold. The barcodes have 0 points because barras ignores the
    // type size.
    static const TFrmEtiqDest::Medidas m{
        100, 150,
        {15.6, 4.8, 87.3, 18.5, 22, false},   // NOME
        {39.4, 4.8, 87.3, 13.2, 14, false},   // ENDERECO
        {52.4, 4.8, 87.3, 7.9, 14, false},    // BAIRRO
        {60.3, 4.8, 30.2, 7.9, 14, false},    // CEP
        {68.3, 4.8, 87.3, 7.9, 14, false},    // CIDADE - ESTADO
        {89.4, 4.8, 87.3, 15.9, 18, false},   // carrier
        {108.5, 4.8, 16.0, 8.7, 20, false},   // "NF:"
        {108.5, 21.7, 30.0, 8.7, 20, false},  // NF
        {108.5, 52.1, 43.4, 8.7, 20, false},  // CAIXA
        {120.7, 4.8, 20.0, 5.5, 12, true},    // "CEP:"
        {120.7, 51.9, 35.0, 5.5, 12, true},   // "Nota Fiscal:"
        {127.3, 4.2, 37.8, 15.9, 0, false},   // postal-code barcode
        {127.3, 51.9, 40.2, 15.9, 0, false},  // invoice barcode
    };
    return m;
}

} // namespace

TFrmEtiqDest::TFrmEtiqDest(nvx::db::DataSet& malaDir, QWidget* parent)
    : TFrmEtiqDest(malaDir, medidasGrandes(), parent)
{
}

TFrmEtiqDest::TFrmEtiqDest(nvx::db::DataSet& malaDir, const Medidas& medidas, QWidget* parent)
    : TFrmModRel(parent)
{
    setObjectName(QStringLiteral("FrmEtiqDest"));
    setWindowTitle(QString::fromUtf8("Visualização do Relatório"));
    monta(malaDir, medidas);
}

// The digits 12345678 become 12345-678. Digits after the eighth are dropped, and with five or
// fewer the hyphen ends the text.
QString TFrmEtiqDest::FormataCep(const QString& cep)
{
    const QString d = Bib::SoNumeros(cep);
    return d.left(5) + QLatin1Char('-') + d.mid(5, 3);
}

void TFrmEtiqDest::monta(nvx::db::DataSet& malaDir, const Medidas& m)
{
    QR.title = QString::fromUtf8("Visualização do Relatório");
    QR.setData(&malaDir);
    // The band is the length less the 1 mm margins above and below, so a 150 mm label has a band
    // of 148 and each row fills one page.
    Etiqueta = &PaginaEtiqueta(*this, m.largura, m.comprimento, QMarginsF(2, 1, 2, 1), m.comprimento - 2);
    auto& b = *Etiqueta;
    const auto texto = [&](const char* nome, const Posicao& p, ReportElement::ValueFn valor) {
        return &TextoEtiqueta(b, QString::fromLatin1(nome), mm(p.topo, p.esquerda, p.largura, p.altura), p.pontos,
                              p.negrito, std::move(valor));
    };
    const auto fixo = [](const QString& t) { return [t](const ReportContext&) -> QVariant { return t; }; };

    // The heading on the background colour.
    auto& fundo = b.add(ReportElement::Kind::Rectangle, QStringLiteral("FundoDestinatario"), mm(0.0, 0.3, 40.7, 6.1));
    fundo.filled = true;
    fundo.color = QColor(0xC0, 0xC0, 0xC0);
    // Same box as FundoDestinatario, so both have to move together. This heading and the order
    // line don't take their positions from m, and they reach 95.6 mm across whatever the label
    // size.
    QRLabel1 = texto("QRLabel1", {0.0, 0.3, 40.7, 6.1, 14, true}, fixo(QString::fromUtf8(" DESTINATÁRIO ")));
    QRLabel5 = texto("QRLabel5", {0.5, 59.3, 20.0, 6.0, 12, true}, fixo(QStringLiteral("Pedido:")));
    QRDBText4 = texto("QRDBText4", {0.5, 79.6, 16.0, 6.0, 12, true}, doCampo("NPED"));
    QRDBText4->alignment = Qt::AlignRight | Qt::AlignVCenter;

    QRDBText1 = texto("QRDBText1", m.nome, doCampo("NOME"));
    QRDBText1->wordWrap = true;
    QRDBText1->alignment = Qt::AlignLeft | Qt::AlignTop;
    END_CLIENTE = texto("END_CLIENTE", m.endereco, doCampo("ENDERECO"));
    END_CLIENTE->wordWrap = true;
    END_CLIENTE->alignment = Qt::AlignLeft | Qt::AlignTop;
    QRDBText13 = texto("QRDBText13", m.bairro, doCampo("BAIRRO"));
    CEP_CLI = texto("CEP_CLI", m.cep, [](const ReportContext& ctx) -> QVariant {
        return FormataCep(campo(ctx, "CEP"));
    });
    CIDUF_CLIENTE = texto("CIDUF_CLIENTE", m.cidade, [](const ReportContext& ctx) -> QVariant {
        // The separator stays even when one of the two is empty.
        return QString(campo(ctx, "CIDADE") + QStringLiteral(" - ") + campo(ctx, "ESTADO"));
    });
    TRANSP = texto("TRANSP", m.transp, doCampo("ASSIN"));
    TRANSP->wordWrap = true;
    QRLabel4 = texto("QRLabel4", m.lblNF, fixo(QStringLiteral("NF:")));
    QRDBText3 = texto("QRDBText3", m.nf, doCampo("NF"));
    Caixa = texto("Caixa", m.caixa, doCampo("CAIXA"));
    QRLabel2 = texto("QRLabel2", m.lblCep, fixo(QStringLiteral("CEP:")));
    QRLabel6 = texto("QRLabel6", m.lblNota, fixo(QStringLiteral("Nota Fiscal:")));

    const auto barras = [&](const char* nome, const Posicao& p, ReportElement::ValueFn valor) {
        auto& e = b.add(ReportElement::Kind::Barcode, QString::fromLatin1(nome),
                        mm(p.topo, p.esquerda, p.largura, p.altura));
        e.symbology = kCode128SemSubconjuntoC;
        e.value = std::move(valor);
        return &e;
    };
    // Encodes the bare digits, 12345678, where CEP_CLI prints 12345-678.
    CEP_CodBarras = barras("CEP_CodBarras", m.barrasCep, [](const ReportContext& ctx) -> QVariant {
        return Bib::SoNumeros(campo(ctx, "CEP"));
    });
    // The invoice number is encoded as stored, apart from trimming, with no reduction to digits.
    NF_CodBarras = barras("NF_CodBarras", m.barrasNF, doCampo("NF"));
}

} // namespace nvx::shipping
