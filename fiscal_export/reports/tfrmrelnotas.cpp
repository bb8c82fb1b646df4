/*
 * Turns invoice rows into an in-memory dataset and builds the landscape list over it, with
 * optional group footers and a closing band of totals. Each amount is stored twice, once to print
 * and once to add up, so that cancelled invoices show their values without entering the sums.
 * Elements are found again by name ("TitCol1", "SomaGr1", "Total1"), both here and in `Resumo`,
 * which reshapes the finished layout into a summary and so has to run after construction and
 * before the preview.
 */
#include "fiscal_export/reports/tfrmrelnotas.h"
#include "core/bib/bib_formato.h"
#include "core/forms/listarelatorio.h"
#include "fiscal_export/reports/colunasfiscais.h"
#include "fiscal_export/reports/relatoriofiscal.h"

namespace nvx::fiscal_export::reports {

using report::ReportContext;
using report::ReportElement;

namespace {

// The eight amount columns, in print order, with their totals' fields.
const char* const valoresNota[] = {"VLPROD", "VLFRETE", "BASEICMS", "IMPICMS", "BASEICMSST", "IMPICMSST", "IMPIPI", "VLNF"};
// The first title is null because the constructor's `tituloProdutos` takes its place.
const char* const titulosValores[] = {nullptr, "Frete", "Base ICMS", "Valor ICMS", "Base ST", "Valor ST", "Valor IPI", "Valor NF"};
// The eighth column starts at 307 + 7 * 90 = 937 and ends at 1027.
constexpr qreal xValores = 307, larguraValor = 90;

qreal xValor(int i)
{
    return xValores + i * larguraValor;
}

// Name of the summing twin of an amount, such as "T_VLNF" for "VLNF"; it holds zero on cancelled
// rows.
QString campoTotal(int i)
{
    return QStringLiteral("T_") + QLatin1String(valoresNota[i]);
}

} // namespace

QString SufixoRegiao(const QString& cfop)
{
    // Only the first digit counts: "5102" gives " NO ESTADO". An empty code is turned into
    // character zero, which falls to the default, as at(0) may not be called on an empty string.
    switch (cfop.isEmpty() ? QChar().unicode() : cfop.at(0).unicode()) {
    case '1':
    case '5':
        return QStringLiteral(" NO ESTADO");
    case '2':
    case '6':
        return QStringLiteral(" FORA DO ESTADO");
    case '3':
    case '7':
        return QStringLiteral(" NO EXTERIOR");
    default:
        return QString();
    }
}

TFrmRelNotas::TFrmRelNotas(const std::vector<LinhaRelFisc>& linhas, bool somaItens, const char* tituloProdutos,
                           const std::optional<Grupo>& grupo, QWidget* parent)
    : TFrmModRel(parent)
{
    Paisagem(*this);
    RelNF.addField(QStringLiteral("DTCAD"), db::FieldType::Date);
    RelNF.addField(QStringLiteral("DTEMISSAO"), db::FieldType::Date);
    for (const char* c : {"NF", "SERIE", "TPNF", "ES", "NATOP", "CLIFORN", "RAZAO", "CGC", "UF", "CODFISCAL", "GRUPO"})
        RelNF.addField(QString::fromLatin1(c), db::FieldType::String, 120);
    // Each amount is followed at once by its twin; the rows below are filled by position and
    // depend on this interleaving.
    for (int i = 0; i < 8; ++i) {
        RelNF.addField(QString::fromLatin1(valoresNota[i]), db::FieldType::Float);
        RelNF.addField(campoTotal(i), db::FieldType::Float);
    }
    for (const char* c : {"CANC", "NCANC", "VLCANC"})
        RelNF.addField(QString::fromLatin1(c), db::FieldType::Float);
    RelNF.createDataSet();
    for (const LinhaRelFisc& l : linhas) {
        // With an accounting value of 1000, freight 50, IPI 30 and substitution 20, the extras are
        // 100. An invoice row then shows products 900 and invoice 1000; an item-sum row shows
        // products 1000 and invoice 1100.
        const Currency extras = l.vlfrete + l.impipi + l.impicmsst;
        const Currency produtos = somaItens ? l.vlcontabil : l.vlcontabil - extras;
        const Currency nota = somaItens ? l.vlcontabil + extras : l.vlcontabil;
        const Currency valores[] = {produtos, l.vlfrete, l.baseicms, l.impicms, l.baseicmsst, l.impicmsst, l.impipi, nota};
        const bool canc = l.cancelada();
        QString chave;
        if (grupo) {
            chave = grupo->chave(l);
            // The first row of a group supplies its label; later rows with the same key do not
            // change it. Ungrouped lists leave the key empty.
            if (!rotulos_.contains(chave))
                rotulos_.insert(chave, grupo->rotulo(l));
        }
        QVariantList r{l.dtcad, l.dtemissao, QString::number(l.nf), l.serie, l.tpnf, l.es, l.natop, l.cliforn,
                       l.razsocial.isEmpty() ? l.nome : l.razsocial, l.cgc, l.uf, l.codfiscal, chave};
        // A cancelled amount of 900 is stored as 900 and 0, a valid one as 900 and 900.
        for (const Currency& v : valores)
            r << v.toDouble() << (canc ? 0.0 : v.toDouble());
        // CANC and NCANC are 1 or 0, so adding them up counts the cancelled and the valid
        // invoices; VLCANC carries the accounting value of the cancelled ones only.
        r << (canc ? 1.0 : 0.0) << (canc ? 0.0 : 1.0) << (canc ? l.vlcontabil.toDouble() : 0.0);
        RelNF.appendRecord(r);
    }
    RelNF.first();
    QR.setData(&RelNF);
    core::TitulosLista(*this, &Tit, &Tit2);

    db::DataSet* ds = &RelNF;
    // `Resumo` rewrites the headings "TitCol1" to "TitCol5" by number, so the order of these first
    // columns matters to it. The sixth has no heading and prints only for rows marked "C".
    std::vector<core::ColunaLista> colunas{{"Data", 0, 60, core::DataDoCampo(ds, "DTCAD")},
                                           {"Emissão", 62, 60, core::DataDoCampo(ds, "DTEMISSAO")},
                                           {"Número", 124, 50, core::TextoDoCampo(ds, "NF"), true},
                                           {"Série", 180, 30, core::TextoDoCampo(ds, "SERIE")},
                                           {"Tipo", 215, 28, core::TextoDoCampo(ds, "TPNF")},
                                           {"", 245, 60, [ds](const ReportContext&) {
                                                return QVariant((*ds)[QStringLiteral("ES")].asString() == QLatin1String("C")
                                                                    ? QStringLiteral("CANCELADA")
                                                                    : QString());
                                            }}};
    for (int i = 0; i < 8; ++i)
        colunas.push_back({titulosValores[i] ? titulosValores[i] : tituloProdutos, xValor(i), larguraValor,
                           core::ValorDoCampo(ds, valoresNota[i]), true});
    core::ColunasLista(*this, *DetailBand1, colunas);
    // Room for the second line, which starts at 20 and is 16 high.
    DetailBand1->height = 40;
    // Adds a caption and its value to the second line; the value starts 72 to the right of the
    // caption.
    const auto segunda = [this](const char* nome, const char* rotulo, qreal x, qreal largura,
                                ReportElement::ValueFn valor) {
        DetailBand1->addLabel(QString::fromLatin1(nome) + QStringLiteral("Lbl"), {x, 20, 70, 16}, QString::fromUtf8(rotulo))
            .font.setPixelSize(11);
        DetailBand1->addText(QString::fromLatin1(nome), {x + 72, 20, largura, 16}, std::move(valor)).font.setPixelSize(11);
    };
    segunda("NATOP", "Nat Op:", 0, 240, core::TextoDoCampo(ds, "NATOP"));
    segunda("RAZAO", "Raz Social:", 320, 380, [ds](const ReportContext&) {
        return QVariant((*ds)[QStringLiteral("CLIFORN")].asString() + QStringLiteral(" ")
                        + (*ds)[QStringLiteral("RAZAO")].asString());
    });
    segunda("CGC", "CNPJ/CPF:", 780, 120, core::TextoDoCampo(ds, "CGC"));
    segunda("UF", "UF:", 970, 30, core::TextoDoCampo(ds, "UF"));

    // The returned function reads the total when the band prints, not while the layout is being
    // built. It keeps a reference to the report, so the report has to outlive it.
    const auto contagem = [](const report::Report& r, int total) {
        return [&r, total](const ReportContext&) { return QVariant(Bib::FormataNumero("###,##0", r.total(total))); };
    };
    const auto texto = [](report::ReportBand& b, const QString& nome, const char* t, qreal x, qreal largura) -> ReportElement& {
        auto& e = b.addLabel(nome, {x, 3, largura, 18}, QString::fromUtf8(t));
        e.font.setBold(true);
        return e;
    };
    if (grupo) {
        // Groups follow the rows in the order received, so the caller should pass rows with equal
        // keys together.
        auto& g = QR.addGroup(QStringLiteral("GRUPO"), 0, 42);
        g.header->visible = false;
        // The label comes from the key of the group being closed, not from the current row.
        auto& rotulo = g.footer->addText(QStringLiteral("Totalgr"), {0, 3, 300, 18}, [this](const ReportContext& ctx) {
            return QVariant(rotulos_.value(ctx.groupKeys.value(0).toString()));
        });
        rotulo.font.setBold(true);
        rotulo.font.setPixelSize(11);
        // The cancelled count goes on a second line, at 22 of the footer's 42, under the label and
        // sums.
        texto(*g.footer, QStringLiteral("LblCancGr"), "Canceladas:", 0, 70).rect.moveTop(22);
        auto& canc = g.footer->addText(QStringLiteral("CancGr"), {78, 22, 40, 18},
                                       contagem(QR, QR.addTotal(QStringLiteral("CANC"), 0)));
        canc.font.setBold(true);
        for (int i = 0; i < 8; ++i)
            SomaValor(QR, *g.footer, QStringLiteral("SomaGr%1").arg(i + 1), QR.addTotal(campoTotal(i), 0), xValor(i),
                      larguraValor);
    }
    QRBand1->height = 46;
    // These totals are added without a group index, so they cover the whole report: cancelled
    // count and value on the first line, valid count and sums on the second.
    texto(*QRBand1, QStringLiteral("LblCanc"), "Canceladas:", 0, 80);
    QRBand1->addText(QStringLiteral("QtdeCanc"), {82, 3, 50, 18}, contagem(QR, QR.addTotal(QStringLiteral("CANC"))))
        .font.setBold(true);
    SomaValor(QR, *QRBand1, QStringLiteral("ValorCanc"), QR.addTotal(QStringLiteral("VLCANC")), 134, 90);
    texto(*QRBand1, QStringLiteral("LblQtde"), "Qtde:", 0, 80).rect.moveTop(24);
    QRBand1->addText(QStringLiteral("Qtde"), {82, 24, 50, 18}, contagem(QR, QR.addTotal(QStringLiteral("NCANC"))))
        .font.setBold(true);
    texto(*QRBand1, QStringLiteral("LblTotais"), "Totais:", 230, 70).rect.moveTop(24);
    for (int i = 0; i < 8; ++i) {
        SomaValor(QR, *QRBand1, QStringLiteral("Total%1").arg(i + 1), QR.addTotal(campoTotal(i)), xValor(i), larguraValor);
        // The sum is fetched by the name just given to it and moved down to the line of "Totais:".
        QRBand1->find(QStringLiteral("Total%1").arg(i + 1))->rect.moveTop(24);
    }
}

void TFrmRelNotas::Resumo(const QString& titOp)
{
    // Lookups by name are checked for null, so a heading that is not there is skipped.
    if (auto* e = QR.findElement(QStringLiteral("TitCol1")))
        e->value = [titOp](const ReportContext&) { return QVariant(titOp); };
    for (int i = 2; i <= 5; ++i)
        if (auto* e = QR.findElement(QStringLiteral("TitCol%1").arg(i)))
            e->value = [](const ReportContext&) { return QVariant(QString()); };
    DetailBand1->height = 0;
    DetailBand1->visible = false;
    // A list built without `grupo` has no group footer, and the type change is skipped.
    if (!QR.groups().empty()) {
        report::ReportBand* rodape = QR.groups().front().footer;
        for (const char* nome : {"Totalgr", "LblCancGr", "CancGr"})
            if (ReportElement* e = rodape->find(QString::fromLatin1(nome)))
                e->font.setBold(false);
        for (int i = 1; i <= 8; ++i)
            if (ReportElement* e = rodape->find(QStringLiteral("SomaGr%1").arg(i)))
                e->font.setBold(false);
    }
}

} // namespace nvx::fiscal_export::reports
