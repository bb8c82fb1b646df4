/*
 * Builds the cash statement in two steps: the constructor sets up the letterhead, the title and a
 * band of totals, and Monta then adds the body for the chosen layout code. For the cash layouts,
 * rows from five queries are copied into one data set, tagged with a section number, and grouped
 * by section and payment form. For the sales map the report reads the map's query directly and
 * groups by order. Heading texts are members read at print time, while small helper functions give
 * the text elements a common look.
 */
#include "cash/tfrmrmovcx.h"
#include "cash/fechamentocaixa.h"
#include "cash/relatorioscaixa.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdm.h"
#include "platform/base/utf8.h"

#include <QImageReader>

namespace nvx::cash {

using report::BandKind;
using report::Report;
using report::ReportBand;
using report::ReportContext;
using report::ReportElement;

namespace {

// Usable width of the bands; the value columns start at 640 and are 78 wide, so they end exactly
// here.
constexpr qreal Largura = 718;

// Numbering starts at 1, which leaves 0 for the case without data. The numbers are stored in the
// SECAO field and come back as the key of the section group.
enum SecaoExtrato { Recebimentos = 1, VendasPrazo, Suprimentos, Sangrias, CredCliente };

// One printed column: its heading, the field of `Linhas` it reads, its left edge and its width.
// The field name also becomes part of the element's name.
struct Coluna {
    const char* titulo;
    const char* campo;
    qreal x, w;
};

// The columns of each kind of section: the financial rows, the customer credits
// (without the due date) and the withdrawals and supplies.
const Coluna ColunasFinanceiro[] = {
    {"Data", "DATA", 0, 62},         {"Fpg", "FPG", 64, 26},          {"Cx", "CAIXA", 92, 20},
    {"Fech", "NFECHA", 114, 32},     {"Ped", "NPED", 148, 50},        {"NFiscal", "NF", 200, 50},
    {"Descrição", "DESCRICAO", 252, 226}, {"Nr Docto", "NDOCTO", 480, 90}, {"Dt. Vencto.", "DTVENCTO", 572, 66},
    {"Valor", "VALOR", 640, 78}};
// Leaving out the due date frees 66 plus a gap of 2, so the description grows from 226 to 294 and
// the document number moves from 480 to 548. The value stays at 640 as in the other kinds.
const Coluna ColunasCredito[] = {
    {"Data", "DATA", 0, 62},         {"Fpg", "FPG", 64, 26},          {"Cx", "CAIXA", 92, 20},
    {"Fech", "NFECHA", 114, 32},     {"Ped", "NPED", 148, 50},        {"NFiscal", "NF", 200, 50},
    {"Descrição", "DESCRICAO", 252, 294}, {"Nr Docto", "NDOCTO", 548, 90}, {"Valor", "VALOR", 640, 78}};
// FPG is wider here because montaSecoes fills it with the payment form's name field instead of its
// code field.
const Coluna ColunasSuprimento[] = {
    {"Dt. Lancto.", "DATA", 0, 70}, {"FPG", "FPG", 72, 120},         {"Cx", "CAIXA", 194, 20},
    {"Fech", "NFECHA", 216, 32},    {"Descrição", "DESCRICAO", 250, 388}, {"Valor", "VALOR", 640, 78}};

const char* tituloSecao(int s)
{
    switch (s) {
    case Recebimentos: return "Venda a Vista/Recebimentos";
    case VendasPrazo: return "Vendas a Prazo";
    case Suprimentos: return "Suprimentos";
    case Sangrias: return "Sangrias";
    default: return "Creditos a Clientes";
    }
}

// The kind of columns of a section: 0 financial, 1 customer credits, 2 supplies.
int tipoSecao(int s)
{
    // Withdrawals (4) and supplies (3) give 2, customer credits (5) give 1, and receipts and
    // credit sales give 0. The result is also the index into the column tables in montaSecoes.
    return s == CredCliente ? 1 : (s == Suprimentos || s == Sangrias) ? 2 : 0;
}

int secaoAtual(const ReportContext& ctx)
{
    return ctx.data ? ctx.data->fieldByName(QStringLiteral("SECAO")).asInteger() : 0;
}

// Dates become text, an invalid one an empty string. Other values keep their type, so that a
// number still reaches the element as a number and can be printed with its decimals. Needs a data
// set in the context.
QVariant textoDe(const ReportContext& ctx, const QString& campo)
{
    const QVariant v = ctx.data->fieldByName(campo).value();
    if (v.typeId() == QMetaType::QDate || v.typeId() == QMetaType::QDateTime)
        return v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    return v;
}

// Returns the new element so that callers can go on to change its font, alignment or visibility.
ReportElement& texto(ReportBand& b, const QString& nome, const QRectF& r, ReportElement::ValueFn v, bool negrito = false)
{
    ReportElement& e = b.addText(nome, r, std::move(v));
    e.font.setPixelSize(11);
    e.font.setBold(negrito);
    return e;
}

ReportElement& rotulo(ReportBand& b, const QString& nome, const QRectF& r, const QString& t, bool negrito = false)
{
    return texto(b, nome, r, [t](const ReportContext&) { return QVariant(t); }, negrito);
}

// The field is looked up when the element prints, so the text follows the current row.
ReportElement::ValueFn campo(const char* nome)
{
    const QString c = QString::fromLatin1(nome);
    return [c](const ReportContext& ctx) { return textoDe(ctx, c); };
}

ReportElement& valor(ReportElement& e)
{
    e.alignment = Qt::AlignRight | Qt::AlignVCenter;
    e.decimals = 2;
    return e;
}

} // namespace

TFrmRMovCx::TFrmRMovCx(QWidget* parent) : TFrmModRel(parent)
{
    setObjectName(QStringLiteral("FrmRMovCx"));
    QR.title = QStringLiteral("Fechamento de Caixa");
    // The company's letterhead picture when the workstation names none; a file that
    // cannot be read prints no picture and the statement goes on.
    if (core::principal().vTimbre.isEmpty() && core::DM && core::DM->Empr.active() && !core::DM->Empr.isEmpty()) {
        // The field's text is used as a file path, so blanks around it are removed first.
        const QImage figura = QImageReader(core::DM->Empr[QStringLiteral("TIMBRE")].asString().trimmed()).read();
        if (!figura.isNull()) {
            Logo->setImage(figura);
            // The company's texts move to the right of the picture, with a gap of 15, so they do
            // not overlap it.
            for (ReportElement* t : {QRDBText1, QRDBText2, QRDBText3})
                t->rect.moveLeft(Logo->rect.width() + 15);
        }
    }
    // The column header and summary bands of the base form are not used: headings differ by
    // section and are placed in the group headers.
    ColumnHeaderBand1->visible = false;
    QRBand1->visible = false;

    ReportBand& cab = QR.band(BandKind::Title, QStringLiteral("QRCabecalho"), 46);
    // The elements of this heading capture the form and read its members when printing, so they
    // show the texts as they stand at that moment.
    QRLbTitulo = &texto(cab, QStringLiteral("QRLbTitulo"), {0, 2, Largura, 22}, [this](const ReportContext&) { return QVariant(Titulo); }, true);
    QRLbTitulo->font.setPixelSize(15);
    QRLbTitulo->alignment = Qt::AlignCenter;
    QRLbDetalhes = &texto(cab, QStringLiteral("QRLbDetalhes"), {0, 24, Largura, 18}, [this](const ReportContext&) { return QVariant(Detalhes); });
    QRLbDetalhes->alignment = Qt::AlignCenter;
    // Child band under the title for the totals. It is 29 high for one line; Monta raises it to 56
    // for the sales map, which has a second line at 32.
    QRColHCabecalho = &QR.addChild(cab, QStringLiteral("QRColHCabecalho"), 29);
    ReportBand& col = *QRColHCabecalho;
    QRLbTotal = &texto(col, QStringLiteral("QRLbTotal"), {0, 5, 100, 18}, [this](const ReportContext&) { return QVariant(Total); }, true);
    QRLbVLTotal = &texto(col, QStringLiteral("QRLbVLTotal"), {102, 5, 140, 18}, [this](const ReportContext&) { return QVariant(VlTotal); });
    TitEntradas = &texto(col, QStringLiteral("TitEntradas"), {Largura - 250, 5, 100, 18}, [this](const ReportContext&) { return QVariant(Entradas); }, true);
    LblEntradas = &texto(col, QStringLiteral("LblEntradas"), {Largura - 145, 5, 145, 18}, [this](const ReportContext&) { return QVariant(VlEntradas); });
    LblEntradas->alignment = Qt::AlignRight | Qt::AlignVCenter;
    // The second line shows only when the band is made 56 high (the sales map).
    const auto segundaLinha = [this](const ReportContext&) { return QRColHCabecalho->height >= 56; };
    rotulo(col, QStringLiteral("QRLabelQtde"), {0, 32, 110, 18}, u8("Qtde Operações:"), true).visibleWhen = segundaLinha;
    // Starts empty; montaMapa replaces its value with the number of operations.
    QRLbNQtdVendas = &rotulo(col, QStringLiteral("QRLbNQtdVendas"), {112, 32, 100, 18}, QString());
    QRLbNQtdVendas->visibleWhen = segundaLinha;
}

// Only "MV" leads to the sales map, and then `m` is not used; without a map just the heading is
// laid out. "DF" and "DM" print the detail rows, and other codes give the summary. Groups, totals
// and elements are added to the report and none are removed, so a form is laid out once.
void TFrmRMovCx::Monta(const QString& tipoRel, MovimentoCaixa& m, MapaVendas* mapa)
{
    if (tipoRel == QLatin1String("MV")) {
        QRColHCabecalho->height = 56;
        if (mapa)
            montaMapa(*mapa);
        return;
    }
    QRColHCabecalho->height = 29;
    montaSecoes(m, tipoRel == QLatin1String("DF") || tipoRel == QLatin1String("DM"));
}

// Copies the five query results into `Linhas` under common field names, then builds the section
// group, the payment form group inside it, and the three sets of columns.
void TFrmRMovCx::montaSecoes(MovimentoCaixa& m, bool detalhado)
{
    using db::FieldType;
    // Clears the earlier field list before the fields are declared. The order declared here is the
    // order in which appendRecord below takes its values.
    Linhas.clearFields();
    for (const auto& [nome, tipo] : {std::pair{"SECAO", FieldType::Integer}, {"NOME", FieldType::String},
                                     {"DATA", FieldType::Date}, {"FPG", FieldType::String}, {"CAIXA", FieldType::String},
                                     {"NFECHA", FieldType::Integer}, {"NPED", FieldType::Integer}, {"NF", FieldType::String},
                                     {"DESCRICAO", FieldType::String}, {"NDOCTO", FieldType::String},
                                     {"DTVENCTO", FieldType::Date}, {"VALOR", FieldType::Float}})
        Linhas.addField(QLatin1String(nome), tipo, tipo == FieldType::String ? 200 : 0);
    Linhas.createDataSet();
    // Rows are appended in this order and not sorted afterwards, so it is also the order of the
    // sections on paper.
    const std::pair<db::Query*, int> secoes[] = {{&m.QryRecebimentos, Recebimentos}, {&m.QryVendasPrazo, VendasPrazo},
                                                 {&m.QrySuprimentos, Suprimentos},  {&m.QrySangrias, Sangrias},
                                                 {&m.QryCredCliente, CredCliente}};
    for (const auto& [q, s] : secoes) {
        // A query that was not opened is skipped, and its section does not appear.
        if (!q->active())
            continue;
        const bool sgr = tipoSecao(s) == 2;
        for (q->first(); !q->eof(); q->next()) {
            const auto f = [&](const char* c) { return (*q)[QLatin1String(c)].value(); };
            // Supplies and withdrawals use other field names than the financial rows: DATA for
            // DTLCTO, OBS for DESCRICAO, VALOR for VLPGTO. The conditionals read only the chosen
            // field, so a query need not have the others. Columns without a counterpart get an
            // empty value.
            Linhas.appendRecord({s, f("NOME"), sgr ? f("DATA").toDate() : f("DTLCTO").toDate(), sgr ? f("NOME") : f("FPG"),
                                 f("CAIXA"), f("NFECHA"), sgr ? QVariant() : f("NPED"), sgr ? QVariant() : f("NF"),
                                 sgr ? f("OBS") : f("DESCRICAO"), sgr ? QVariant() : f("NDOCTO"),
                                 sgr ? QVariant() : f("DTVENCTO"), sgr ? f("VALOR") : f("VLPGTO")});
        }
    }
    QR.setData(&Linhas);

    // In detail the header holds the title down to 22 and the column headings from 24 to 42; the
    // summary needs the title line only.
    Report::Group& gs = QR.addGroup(QStringLiteral("SECAO"), detalhado ? 44 : 24, 22);
    // The fixed empty text is replaced by a function, as the title depends on the section of the
    // current row.
    rotulo(*gs.header, QStringLiteral("TituloSecao"), {0, 2, Largura, 20}, QString(), true).value =
        [](const ReportContext& ctx) { return QVariant(QString::fromUtf8(tituloSecao(secaoAtual(ctx)))); };
    // The key joins section and name, so the same form in sections 1 and 2 gives two keys, such as
    // "1|Dinheiro" and "2|Dinheiro". Its header has no height; only the footer prints.
    Report::Group& gf = QR.addGroup(
        [](const ReportContext& ctx) {
            return QVariant(QString::number(secaoAtual(ctx)) + QLatin1Char('|') +
                            ctx.data->fieldByName(QStringLiteral("NOME")).asString());
        },
        0, 20);
    // The second argument is the group's index in the order they were added: 1 for the payment
    // form, 0 for the section.
    const int somaForma = QR.addTotal(QStringLiteral("VALOR"), 1);
    const int somaSecao = QR.addTotal(QStringLiteral("VALOR"), 0);
    DetailBand1->height = 18;
    DetailBand1->visible = detalhado;
    const std::pair<const Coluna*, int> tipos[] = {{ColunasFinanceiro, int(std::size(ColunasFinanceiro))},
                                                   {ColunasCredito, int(std::size(ColunasCredito))},
                                                   {ColunasSuprimento, int(std::size(ColunasSuprimento))}};
    // The three column sets lie on top of each other in the same bands, and `visibleWhen` shows
    // the one that fits the row's section.
    for (int t = 0; t < 3; ++t) {
        const auto doTipo = [t](const ReportContext& ctx) { return tipoSecao(secaoAtual(ctx)) == t; };
        for (int i = 0; i < tipos[t].second; ++i) {
            const Coluna& c = tipos[t].first[i];
            const bool numero = QLatin1String(c.campo) == QLatin1String("VALOR");
            // The kind's number in front keeps the names apart: DATA occurs in all three sets and
            // becomes "0DATA", "1DATA" and "2DATA".
            const QString nome = QString::number(t) + QLatin1String(c.campo);
            if (detalhado) {
                ReportElement& h = rotulo(*gs.header, QStringLiteral("Tit") + nome, {c.x, 24, c.w, 18}, u8(c.titulo), true);
                h.visibleWhen = doTipo;
                if (numero)
                    h.alignment = Qt::AlignRight | Qt::AlignVCenter;
            }
            ReportElement& d = texto(*DetailBand1, nome, {c.x, 0, c.w, 18}, campo(c.campo));
            d.visibleWhen = doTipo;
            if (numero)
                valor(d);
        }
    }
    // Takes the name back out of the group's key: "1|Dinheiro" gives "Dinheiro". Everything after
    // the first bar is kept, so a name that contains a bar stays whole.
    const auto nomeForma = [](const ReportContext& ctx) {
        return QVariant(ctx.groupKeys.value(1).toString().section(QLatin1Char('|'), 1));
    };
    rotulo(*gf.footer, QStringLiteral("TotalEm"), {420, 1, 60, 18}, QStringLiteral("Total em"), true);
    texto(*gf.footer, QStringLiteral("NomeForma"), {482, 1, 156, 18}, nomeForma, true);
    valor(texto(*gf.footer, QStringLiteral("SomaForma"), {640, 1, 78, 18}, QR.totalValue(somaForma), true));
    // Only the receipts have a summary of their own.
    gs.footer->visibleWhen = [](const ReportContext& ctx) { return ctx.groupKeys.value(0).toInt() == Recebimentos; };
    rotulo(*gs.footer, QStringLiteral("TotalRecebimentos"), {340, 2, 298, 18}, QStringLiteral("Total Vendas a Vista/Recebimentos:"), true)
        .alignment = Qt::AlignRight | Qt::AlignVCenter;
    valor(texto(*gs.footer, QStringLiteral("SomaRecebimentos"), {640, 2, 78, 18}, QR.totalValue(somaSecao), true));
}

// The report keeps a pointer to the map's query, so `mapa` must outlive the printing. The number
// of operations is copied instead.
void TFrmRMovCx::montaMapa(MapaVendas& mapa)
{
    QRLbNQtdVendas->value = [n = mapa.QtdeOperacoes](const ReportContext&) { return QVariant(n); };
    db::Query& q = mapa.QryMapaVendas;
    QR.setData(&q);
    // A day without operations still prints its heading and totals; the detail band is then hidden
    // and no group is added.
    QR.printIfEmpty = true;
    if (q.isEmpty()) {
        DetailBand1->visible = false;
        return;
    }
    // One group per order number. The header holds two lines, the second from 20 to 38, with the
    // order's own data; the detail rows below are its payments.
    Report::Group& g = QR.addGroup(QStringLiteral("NPED"), 40, 22);
    ReportBand& h = *g.header;
    rotulo(h, QStringLiteral("LblPed"), {0, 2, 30, 18}, QStringLiteral("Ped."), true);
    texto(h, QStringLiteral("NPED"), {32, 2, 70, 18}, campo("NPED"));
    // QRGroup5BeforePrint: the operation's name.
    texto(h, QStringLiteral("QROperacao"), {104, 2, 80, 18}, [](const ReportContext& ctx) {
        // The code is trimmed before the comparison. "4" prints as a return, and any other code,
        // even an empty one, as a sale.
        return QVariant(ctx.data->fieldByName(QStringLiteral("OP")).asString().trimmed() == QLatin1String("4")
                            ? u8("Devolução")
                            : QStringLiteral("Venda"));
    }, true);
    rotulo(h, QStringLiteral("LblCliente"), {186, 2, 50, 18}, QStringLiteral("Cliente"), true);
    texto(h, QStringLiteral("CODIGO"), {238, 2, 70, 18}, campo("CODIGO"));
    texto(h, QStringLiteral("NOME"), {310, 2, 260, 18}, campo("NOME"));
    texto(h, QStringLiteral("TPNF"), {572, 2, 40, 18}, campo("TPNF"), true);
    texto(h, QStringLiteral("NF"), {614, 2, 104, 18}, campo("NF"));
    rotulo(h, QStringLiteral("LblDtPed"), {0, 20, 60, 18}, QStringLiteral("Dt. Ped."), true);
    texto(h, QStringLiteral("DTPED"), {62, 20, 90, 18}, campo("DTPED"));
    rotulo(h, QStringLiteral("LblVlPed"), {500, 20, 60, 18}, QStringLiteral("Valor:"), true);
    valor(texto(h, QStringLiteral("VLPED"), {562, 20, 156, 18}, campo("VLPED")));
    ReportBand& d = *DetailBand1;
    d.height = 18;
    const struct {
        const char* titulo;
        const char* campo;
        qreal x, w;
    } detalhe[] = {{"FPG", "NOMEFPG", 20, 160}, {"Docto.", "NDOCTO", 190, 130}, {"Boleto", "NROBANCO", 330, 130},
                   {"Dt. Vencto.", "DTVENCTO", 470, 130}};
    for (const auto& c : detalhe) {
        // Caption and value share the column's width: for FPG at 20 with width 160 the caption
        // ends at 66 and the value runs from 68 to 180.
        rotulo(d, QStringLiteral("Lbl") + QLatin1String(c.campo), {c.x, 0, 46, 18}, QLatin1String(c.titulo), true);
        texto(d, QLatin1String(c.campo), {c.x + 48, 0, c.w - 48, 18}, campo(c.campo));
    }
    rotulo(d, QStringLiteral("LblValor"), {604, 0, 34, 18}, QStringLiteral("Valor"), true);
    valor(texto(d, QStringLiteral("VLPGTO"), {640, 0, 78, 18}, campo("VLPGTO")));
    // Adds up the payment rows of the order. This is separate from VLPED in the header, which is
    // the order's stored value.
    const int soma = QR.addTotal(QStringLiteral("VLPGTO"), 0);
    rotulo(*g.footer, QStringLiteral("LblTotal"), {560, 2, 78, 18}, QStringLiteral("Total"), true).alignment =
        Qt::AlignRight | Qt::AlignVCenter;
    valor(texto(*g.footer, QStringLiteral("SomaPed"), {640, 2, 78, 18}, QR.totalValue(soma), true));
}

} // namespace nvx::cash
