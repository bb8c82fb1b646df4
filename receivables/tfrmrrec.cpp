/*
 * Lays out and fills the printed receipt of a customer's write-off. The constructor builds the
 * bands and gives the variable texts functions that are called while the report prints, so it
 * needs no open data. Prepara then opens the receipt's rows and the customer and fills the strings
 * those functions read, so it has to run before QRPreview. The rows are grouped by DC: the "C"
 * group lists what was received and any other group what was settled, and one set of columns
 * serves both by hiding the paid ones.
 */
#include "receivables/tfrmrrec.h"
#include "core/bib/bib_formato.h"
#include "core/sistema/tdm.h"
#include "platform/base/utf8.h"
#include "platform/report/reportcontext.h"

#include <QLocale>

namespace nvx::receivables {

using nvx::report::ReportBand;
using nvx::report::ReportContext;
using nvx::report::ReportElement;

namespace {

// Tells which of the two layouts the current group gets. Key 0 is DC, the report's one group
// field; a value other than exactly "C" gets the layout with the paid columns.
bool pagamentos(const ReportContext& ctx)
{
    return ctx.groupKeys.value(0).toString() == QLatin1String("C");
}

// Reads a company column as trimmed text. With no data module, a closed dataset, no current row or
// an unknown column it returns an empty string, so the receipt still prints with that part blank.
QString empresa(const char* coluna)
{
    const QString nome = QString::fromLatin1(coluna);
    if (!core::DM || !core::DM->Empr.active() || core::DM->Empr.eof() || !core::DM->Empr.findField(nome))
        return {};
    return core::DM->Empr.fieldByName(nome).asString().trimmed();
}

} // namespace

QString DataPorExtenso(const QString& cidade, const QDate& data)
{
    // The quotes in the pattern keep "de" as literal text, and the fixed locale gives the
    // Portuguese month name whatever the machine's language. An empty city leaves the text
    // starting with the comma.
    return cidade + QStringLiteral(", ")
        + QLocale(QLocale::Portuguese, QLocale::Brazil).toString(data, QStringLiteral("d 'de' MMMM 'de' yyyy"));
}

TFrmRRec::TFrmRRec(QWidget* parent) : TFrmModRel(parent)
{
    setObjectName(QStringLiteral("FrmRRec"));
    setWindowTitle(QStringLiteral("Recibo"));
    // The member query has no SQL yet; Prepara gives it its connection, statement and rows before
    // printing.
    QR.setData(&Recibos);
    // These pointers are copied into the lambdas below, which run at print time, when the
    // constructor's locals are gone.
    db::Query* cf = &CF;
    db::Query* rec = &Recibos;
    // Wraps a customer line so that it prints blank when CF is closed or found nobody, instead of
    // reading fields without a current row.
    const auto doCliente = [cf](std::function<QString(db::Query&)> f) {
        return [cf, f](const ReportContext&) { return QVariant(cf->active() && !cf->eof() ? f(*cf) : QString()); };
    };
    const auto c = [](db::Query& q, const char* n) { return q[QString::fromLatin1(n)].asString().trimmed(); };

    // The receipt's own lines follow the company heading.
    auto& titulo = QR.addChild(*TitleBand1, QStringLiteral("TitleBand2"), 118);
    titulo.addLabel(QStringLiteral("QRLabel1"), {200, 2, 320, 22}, u8("Recibo de Baixa de Títulos")).font.setBold(true);
    // Right-aligned, wide enough for the cancelled receipt's "RECIBO CANCELADO!" before the number.
    titulo.addText(QStringLiteral("NRec"), {440, 2, 280, 20}, [this](const ReportContext&) { return QVariant(NRec); })
        .alignment = Qt::AlignRight | Qt::AlignVCenter;
    titulo.addText(QStringLiteral("LblCliente"), {0, 28, 700, 18}, doCliente([c](db::Query& q) -> QString {
        return QStringLiteral("Cliente: ") + c(q, "CODIGO") + QStringLiteral(" - ") + c(q, "NOME");
    }));
    titulo.addText(QStringLiteral("LblEnd"), {0, 46, 700, 18}, doCliente([c](db::Query& q) -> QString {
        return c(q, "ENDERECO") + QLatin1Char(' ') + c(q, "NUM") + QStringLiteral("   ") + c(q, "COMPLEMENTO");
    }));
    titulo.addText(QStringLiteral("LblCidUF"), {0, 64, 460, 18}, doCliente([c](db::Query& q) -> QString {
        return c(q, "CIDADE") + QStringLiteral(" - ") + c(q, "ESTADO");
    }));
    titulo.addText(QStringLiteral("LblCEP"), {470, 64, 230, 18},
                   doCliente([c](db::Query& q) -> QString { return QStringLiteral("CEP: ") + c(q, "CEP"); }));
    titulo.addText(QStringLiteral("LblContato"), {0, 82, 460, 18}, doCliente([c](db::Query& q) -> QString {
        return QStringLiteral("Contato: ") + c(q, "CONTATO") + QStringLiteral("  ") + c(q, "TELCOM") + QStringLiteral("  ")
            + c(q, "TELRES");
    }));
    titulo.addText(QStringLiteral("LblCGC"), {470, 82, 230, 18},
                   doCliente([c](db::Query& q) -> QString { return QStringLiteral("CNPJ/CPF: ") + c(q, "CGC"); }));

    // Columns: kind, document, complement (or invoice), due date, value; then the
    // paid columns, shown for the titles settled only.
    struct Coluna {
        const char* titulo;
        qreal x, largura;
        ReportElement::ValueFn valor;
        // dinheiro right-aligns heading and value; pago hides both in the "C" group.
        bool dinheiro, pago;
    };
    const auto texto = [rec](const char* n) {
        const QString nome = QString::fromLatin1(n);
        return [rec, nome](const ReportContext&) { return QVariant((*rec)[nome].asString().trimmed()); };
    };
    const auto valor = [rec](std::function<Currency(db::Query&)> f) {
        return [rec, f](const ReportContext&) { return QVariant(Bib::FormataNumero("###,##0.00", f(*rec).toDouble())); };
    };
    const auto moeda = [](db::Query& q, const char* n) { return q[QString::fromLatin1(n)].asCurrency(); };
    // Each column starts 2 after the previous one ends: "Valor" ends at 308 + 100 = 408 and the
    // next starts at 410. With VALORPG 100, JUROS 5 and DESCONTO 2, "Multa/Desc" shows 3 and "Vl
    // Pago" 103; a discount above the interest makes "Multa/Desc" negative.
    const Coluna colunas[] = {
        {"Tp", 0, 30, texto("TIPO"), false, false},
        {"Nr.Docto", 32, 120, texto("NDOCTO"), false, false},
        {"Compl/Bco", 154, 78,
         [rec](const ReportContext&) {
             // A zero invoice number prints as an empty cell.
             const int nf = (*rec)[QStringLiteral("NF")].asInteger();
             return QVariant(nf != 0 ? QString::number(nf) : QString());
         },
         false, false},
        {"Dt Vencto", 234, 72,
         [rec](const ReportContext&) {
             return QVariant((*rec)[QStringLiteral("DTVENCTO")].asDate().toString(QStringLiteral("dd/MM/yyyy")));
         },
         false, false},
        {"Valor", 308, 100, valor([moeda](db::Query& q) { return moeda(q, "VALOR"); }), true, false},
        {"Vl Baixado", 410, 90, valor([moeda](db::Query& q) { return moeda(q, "VALORPG"); }), true, true},
        {"Multa/Desc", 502, 90, valor([moeda](db::Query& q) { return moeda(q, "JUROS") - moeda(q, "DESCONTO"); }), true,
         true},
        {"Vl Pago", 594, 97,
         valor([moeda](db::Query& q) { return moeda(q, "VALORPG") + moeda(q, "JUROS") - moeda(q, "DESCONTO"); }), true,
         true},
    };
    // A group ends where DC changes, which is why Prepara's select orders by dc first; mixed rows
    // would break the two blocks and their totals into pieces.
    auto& grupo = QR.addGroup(QStringLiteral("DC"), 44, 26);
    grupo.header->addText(QStringLiteral("Recebemos"), {0, 2, 691, 18}, [](const ReportContext& ctx) {
        return QVariant(pagamentos(ctx) ? QStringLiteral("Recebemos deste cliente os seguintes valores:")
                                        : u8("para a quitação das notas fiscais/pedidos abaixo relacionados:"));
    });
    for (const Coluna& col : colunas) {
        const QString nome = QString::fromUtf8(col.titulo);
        const bool terceira = nome == QLatin1String("Compl/Bco");
        auto& cab = grupo.header->addText(QStringLiteral("Tit") + nome, {col.x, 22, col.largura, 18},
                                          [nome, terceira](const ReportContext& ctx) {
                                              // Only the heading depends on the group; the cell
                                              // below it shows NF in both.
                                              return QVariant(terceira && !pagamentos(ctx) ? QStringLiteral("NFiscal") : nome);
                                          });
        cab.font.setBold(true);
        auto& det = DetailBand1->addText(QStringLiteral("Det") + nome, {col.x, 2, col.largura, 18}, col.valor);
        det.font.setPixelSize(11);
        if (col.dinheiro)
            cab.alignment = det.alignment = Qt::AlignRight | Qt::AlignVCenter;
        if (col.pago)
            cab.visibleWhen = det.visibleWhen = [](const ReportContext& ctx) { return !pagamentos(ctx); };
    }
    // The lines under the headings and over the totals: as wide as the columns shown.
    for (ReportBand* b : {grupo.header, grupo.footer}) {
        // In the header, 41 falls just under the headings, which end at 22 + 18 = 40; in the
        // footer, 1 falls above the totals at 5. The short line covers the columns up to "Valor",
        // the long one ends with "Vl Pago" at 594 + 97 = 691.
        const qreal y = b == grupo.header ? 41 : 1;
        auto& curta = b->add(ReportElement::Kind::Line, QStringLiteral("Linha410"), {0, y, 410, 1});
        curta.visibleWhen = pagamentos;
        auto& longa = b->add(ReportElement::Kind::Line, QStringLiteral("Linha691"), {0, y, 691, 1});
        longa.visibleWhen = [](const ReportContext& ctx) { return !pagamentos(ctx); };
    }
    // Totals add up a field given by name, so the amount that the "Vl Pago" column computes is
    // also offered as a calculated field. The two formulas must stay equal, or the column would
    // not add up to its total.
    Recibos.addCalcField(QStringLiteral("VLPAGO"), db::FieldType::Currency);
    Recibos.onCalcFields = [](db::DataSet& ds) {
        ds[QStringLiteral("VLPAGO")].setValue(
            (ds[QStringLiteral("VALORPG")].asCurrency() + ds[QStringLiteral("JUROS")].asCurrency()
             - ds[QStringLiteral("DESCONTO")].asCurrency())
                .toDouble());
    };
    // Level 0 ties both sums to the DC group, so amounts received and titles settled are summed
    // apart.
    const int totalVl = QR.addTotal(QStringLiteral("VALOR"), 0);
    const int totalPg = QR.addTotal(QStringLiteral("VLPAGO"), 0);
    grupo.footer->addLabel(QStringLiteral("LblTotal"), {226, 5, 80, 18}, QStringLiteral("Total:")).font.setBold(true);
    // Both totals share the footer and one of them shows: the comparison of pagamentos with pago
    // holds for Totalvl (pago false) in the "C" group and for Totalpg (pago true) in the others.
    const auto soma = [this, &grupo](const char* nome, int total, qreal x, qreal largura, bool pago) {
        auto& e = grupo.footer->addText(QString::fromLatin1(nome), {x, 5, largura, 18}, [this, total](const ReportContext&) {
            return QVariant(Bib::FormataNumero("###,##0.00", QR.total(total)));
        });
        e.font.setBold(true);
        e.alignment = Qt::AlignRight | Qt::AlignVCenter;
        e.visibleWhen = [pago](const ReportContext& ctx) { return pagamentos(ctx) != pago; };
    };
    soma("Totalvl", totalVl, 308, 100, false);
    soma("Totalpg", totalPg, 594, 97, true);

    QRBand1->height = 150;
    // Takes a pointer to the member, not its text, because Prepara assigns these strings after the
    // constructor; a copy made here would print empty.
    const auto resumo = [this](const char* nome, qreal y, QString TFrmRRec::*campo) {
        QRBand1->addText(QString::fromLatin1(nome), {0, y, 700, 18}, [this, campo](const ReportContext&) {
            return QVariant(this->*campo);
        });
    };
    resumo("DataRec", 20, &TFrmRRec::DataRec);
    resumo("NomeEmpr", 60, &TFrmRRec::NomeEmpr);
    resumo("CNPJ", 78, &TFrmRRec::CNPJ);
    resumo("Descricao", 96, &TFrmRRec::Descricao);
    auto& obs = QRBand1->addLabel(QStringLiteral("QRLabelObs"), {0, 122, 700, 18},
                                  u8("Obs: Os títulos serão considerados quitados somente após a compensação bancária "
                                     "dos valores recebidos."));
    obs.font.setPixelSize(10);
}

// Loads one stored receipt into the layout. core::DM must exist, as its connection is used at
// once. Each query is closed before its SQL changes, in case an earlier call left it open.
void TFrmRRec::Prepara(const DadosRecibo& d)
{
    Recibos.close();
    Recibos.setConnection(&core::DM->connection());
    CF.setConnection(&core::DM->connection());
    Recibos.setSql(QStringLiteral("select * from recibos where recibo=:r order by dc, nreg"));
    Recibos.setParam(QStringLiteral("r"), d.recibo);
    Recibos.open();
    CF.close();
    // The filter on tipo keeps the search to customers. When no row matches, the customer lines
    // print blank and the rest of the receipt is unaffected.
    CF.setSql(QStringLiteral("select * from cliforn where tipo='C' and codigo=:c"));
    CF.setParam(QStringLiteral("c"), d.cliente);
    CF.open();
    QR.title = d.titulo;
    NRec = (d.cancelado ? QStringLiteral("RECIBO CANCELADO!          Número: ") : QStringLiteral("Número: "))
           + Bib::FormataNumero("0000", d.recibo);
    DataRec = DataPorExtenso(empresa("CIDADE"), d.data);
    NomeEmpr = empresa("RAZSOCIAL");
    CNPJ = QStringLiteral("CNPJ: ") + empresa("CGC");
    Descricao = u8("Descrição: ") + d.descricao;
    // A count of 0 or less becomes one copy.
    QR.copies = qMax(1, d.copias);
    // An empty name leaves the report's current printer in place.
    if (!d.impressora.isEmpty())
        QR.printerName = d.impressora;
}

void VisualizaRecibo(const DadosRecibo& dados)
{
    // The form and its queries live on the stack and end with this function, so the preview must
    // be finished when QRPreview returns.
    TFrmRRec f;
    f.Prepara(dados);
    f.QRPreview();
}

} // namespace nvx::receivables
