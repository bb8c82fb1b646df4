/*
 * Lays out the parts that the school reports have in common on a report form: heading lines,
 * groups, captions, totals and the discount line. Most helpers add elements whose values are
 * functions or running totals, worked out when the report runs, so the form and its dataset must
 * still exist then. The grade helpers depend on order: GrupoSerie creates the group whose footer
 * TotaisSerie fills.
 */
#include "consignment/schools/relatorioescola.h"
#include "core/forms/tfrmmodrel.h"
#include "platform/base/formats.h"
#include "platform/db/dataset.h"
#include "platform/report/reportband.h"

namespace nvx::consignment {

using report::BandKind;

void MostraRelatorio(core::TFrmModRel* r, bool visualizar)
{
    // No report is a normal case: TelaPendencias::CriaRelatorio returns null when it has stopped
    // after a message.
    if (!r)
        return;
    if (visualizar)
        r->QRPreview();
    else
        r->Imprime();
}

void IniciaRelatorio(core::TFrmModRel& r, const char* nome, const QString& titulo, db::DataSet& dados,
                     const QStringList& linhas)
{
    r.setObjectName(QString::fromLatin1(nome));
    r.setWindowTitle(titulo);
    r.QR.title = titulo;
    r.QR.setData(&dados);
    LinhasTitulo(r, linhas);
}

// The header text keeps a pointer to dados and reads publisher and nome from its current row, so
// the dataset must outlive the report. Without comCabecalho the header has height 0 and no text,
// while the footer keeps its height of 22 for the caller to fill.
report::Report::Group& GrupoEditora(core::TFrmModRel& r, db::DataSet& dados, bool comCabecalho)
{
    db::DataSet* ds = &dados;
    auto& g = r.QR.addGroup(QStringLiteral("nome"), comCabecalho ? 22 : 0, 22);
    if (comCabecalho)
        g.header->addText(QStringLiteral("Editora"), {0, 2, 600, 18}, [ds](const report::ReportContext&) {
            return QVariant(QStringLiteral("Editora: ") + (*ds)[QStringLiteral("publisher")].asString() + QStringLiteral(" - ")
                            + (*ds)[QStringLiteral("nome")].asString());
        }).font.setBold(true);
    return g;
}

void LinhasTitulo(core::TFrmModRel& r, const QStringList& linhas)
{
    // Blank lines go before anything is measured, so they leave no gap, and if the first line is
    // blank the next one takes its place in bold.
    QStringList l;
    for (const QString& s : linhas)
        if (!s.trimmed().isEmpty())
            l << s;
    // Each line takes 20 and the band 4 more: three lines give a height of 64, with tops at 2, 22
    // and 42 and the last one ending at 60.
    auto& t = r.QR.band(BandKind::Title, QStringLiteral("TitleBand2"), 4 + 20 * l.size());
    for (int i = 0; i < l.size(); ++i) {
        auto& e = t.addLabel(QStringLiteral("Titulo%1").arg(i + 1), {0, 2.0 + 20 * i, 718, 18}, l[i]);
        e.alignment = Qt::AlignCenter;
        e.font.setBold(i == 0);
    }
}

report::ReportElement& Rotulo(report::ReportBand& banda, const QString& nome, const QString& texto, qreal x, qreal w)
{
    auto& e = banda.addLabel(nome, {x, 2, w, 18}, texto);
    e.font.setBold(true);
    return e;
}

// Each call registers a total of its own, so the same field can be summed per group and over the
// whole report side by side without one reset disturbing the other.
report::ReportElement& Soma(core::TFrmModRel& r, report::ReportBand& banda, const QString& nome, const QString& campo,
                            qreal x, qreal w, int grupo, int decimais)
{
    auto& e = banda.addText(nome, {x, 2, w, 18}, r.QR.totalValue(r.QR.addTotal(campo, grupo)));
    e.decimals = decimais;
    e.font.setBold(true);
    e.alignment = Qt::AlignRight | Qt::AlignVCenter;
    return e;
}

QString Percentual(double valor)
{
    return formatNumber(valor, 1) + QLatin1Char('%');
}

// For example, 30 of 120 gives 25. The test for 0 avoids a division that would yield infinity or
// NaN.
double Parte(double valor, double total)
{
    return total == 0 ? 0 : valor / total * 100;
}

void GrupoSerie(core::TFrmModRel& r, db::DataSet& dados, bool resumido)
{
    auto& g = r.QR.addGroup(QStringLiteral("serie"), resumido ? 0 : 22, 22);
    if (!resumido)
        g.header->addText(QStringLiteral("Serie"), {0, 2, 500, 18}, [](const report::ReportContext& c) {
            // Key 0 is the first group added to the report, so this group must be added before any
            // other for the header to show the grade.
            return QVariant(QStringLiteral("Série/Turma: ") + report::Report::groupKey(0)(c).toString());
        }).font.setBold(true);
    r.DetailBand1->visible = !resumido;
    db::DataSet* ds = &dados;
    auto& num = r.DetailBand1->addText(QStringLiteral("num"), {0, 2, 30, 18}, report::Report::field(QStringLiteral("num")));
    num.decimals = 0;
    num.alignment = Qt::AlignRight | Qt::AlignVCenter;
    r.DetailBand1->addText(QStringLiteral("nomealuno"), {36, 2, 290, 18}, [ds](const report::ReportContext&) {
        const QString nome = (*ds)[QStringLiteral("nomealuno")].asString().trimmed();
        return QVariant(nome.isEmpty() ? QStringLiteral("NÃO IDENTFICADO") : nome);
    });
    Rotulo(*r.ColumnHeaderBand1, QStringLiteral("TitNum"), QStringLiteral("#"), 0, 30).alignment =
        Qt::AlignRight | Qt::AlignVCenter;
    Rotulo(*r.ColumnHeaderBand1, QStringLiteral("TitNome"), QStringLiteral("Nome do Aluno"), 36, 290);
}

// Call it after GrupoSerie: the front group must exist and be the grade's, both for its footer and
// for the totals registered with group 0.
void TotaisSerie(core::TFrmModRel& r, const QList<SomaSerie>& somas, qreal espaco)
{
    report::ReportBand& rodape = *r.QR.groups().front().footer;
    Rotulo(rodape, QStringLiteral("LblTotalSerie"), QStringLiteral("Total da Série/Turma:"), 36, 290);
    Rotulo(*r.QRBand1, QStringLiteral("LblTotais"), QStringLiteral("Totais:"), 36, 290);
    int n = 0;
    for (const SomaSerie& s : somas) {
        const QString campo = QString::fromLatin1(s.campo);
        Soma(r, rodape, QStringLiteral("Serie%1").arg(n), campo, s.x, s.w, 0, s.decimais);
        // The index advances only here, so both elements of a column share a number, as Serie0 and
        // Total0 do.
        Soma(r, *r.QRBand1, QStringLiteral("Total%1").arg(n++), campo, s.x, s.w, -1, s.decimais);
    }
    // The count line is 18 high with its top at 24 + espaco, so 4 remain below it: with espaco 20
    // it runs from 44 to 62 in a band of 66.
    r.QRBand1->height = 46 + espaco;
    Rotulo(*r.QRBand1, QStringLiteral("LblAlunos"), QStringLiteral("Qtde Alunos:"), 36, 290).rect.moveTop(24 + espaco);
    // The number of students is the sum of the field "um", which the dataset must therefore
    // supply.
    Soma(r, *r.QRBand1, QStringLiteral("Alunos"), QStringLiteral("um"), 330, 50, -1, 0).rect.moveTop(24 + espaco);
}

void LinhaDesconto(core::TFrmModRel& r, const char* rotulo, const QString& lista, const QString& vendas, qreal xLista,
                   qreal xVendas, qreal y)
{
    const int l = r.QR.addTotal(lista), v = r.QR.addTotal(vendas);
    report::Report* qr = &r.QR;
    Rotulo(*r.QRBand1, QStringLiteral("LblDesconto"), QString::fromUtf8(rotulo), xLista - 200, 190).rect.moveTop(y);
    // The total numbers are captured by value because the function runs after this method has
    // returned. With a list total of 200 and sales of 180 it gives 20, and the percent beside it
    // is 10.
    auto& d = r.QRBand1->addText(QStringLiteral("Desconto"), {xVendas, y, 90, 18}, [qr, l, v](const report::ReportContext&) {
        return QVariant(qr->total(l) - qr->total(v));
    });
    d.decimals = 2;
    d.font.setBold(true);
    d.alignment = Qt::AlignRight | Qt::AlignVCenter;
    r.QRBand1->addText(QStringLiteral("PercDesconto"), {xVendas + 94, y, 60, 18}, [qr, l, v](const report::ReportContext&) {
        return QVariant(Percentual(Parte(qr->total(l) - qr->total(v), qr->total(l))));
    }).alignment = Qt::AlignRight | Qt::AlignVCenter;
}

report::ReportElement::ValueFn CampoData(const QString& campo)
{
    const auto valor = report::Report::field(campo);
    return [valor](const report::ReportContext& c) {
        // A null field stays an empty value; converting it would hand the report an invalid date
        // instead.
        const QVariant v = valor(c);
        return v.isNull() ? QVariant() : QVariant(v.toDate());
    };
}

} // namespace nvx::consignment
