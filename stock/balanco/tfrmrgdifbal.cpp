/*
 * Lays out the listing of one count sheet, taking the quantity of each row from the field disp.
 * Publisher totals are accumulated by the report as it runs, while the overall quantity and the
 * number of titles are worked out beforehand by walking the data set once. The data set is kept by
 * pointer, so it must outlive the form.
 */
#include "stock/balanco/tfrmrgdifbal.h"
#include "stock/balanco/bandasbalanco.h"
#include "core/bib/bib_formato.h"
#include "platform/db/dataset.h"
#include "platform/report/reportcontext.h"

namespace nvx::stock {

using report::ReportContext;

TFrmRGDifBal::TFrmRGDifBal(db::DataSet& ds, QWidget* parent) : TFrmModRel(parent)
{
    setObjectName(QStringLiteral("FrmRGDifBal"));
    db::DataSet* d = &ds;
    MontaRelatorioBalanco(*this, d, &titulo,
          {{"#Livro", 0, 56, TextoBalanco(d, "nbook"), false},
           {"Cod Barras", 60, 100, TextoBalanco(d, "isbn1"), false},
           {"Descrição", 164, 380,
            [d](const ReportContext&) {
                // DetailBand1BeforePrint: title, " - " author, " " edition " Ed".
                QString s = (*d)[QStringLiteral("title")].asString().trimmed();
                const QString autor = (*d)[QStringLiteral("author")].asString().trimmed();
                const QString edicao = (*d)[QStringLiteral("edition")].asString().trimmed();
                // Each separator is added only with its part, so a missing one leaves no stray
                // dash or "Ed". Title "A", author "B" and edition "3" give "A - B 3 Ed"; without
                // the author it is "A 3 Ed".
                if (!autor.isEmpty())
                    s += QStringLiteral(" - ") + autor;
                if (!edicao.isEmpty())
                    s += QLatin1Char(' ') + edicao + QStringLiteral(" Ed");
                return QVariant(s);
            },
            false},
           {"Local", 548, 50, TextoBalanco(d, "locest"), false},
           {"Contado", 602, 50, TextoBalanco(d, "disp"), true},
           {"Checado", 656, 60, [](const ReportContext&) { return QVariant(QString()); }, true}});
    // Rows have to come in publisher order, since a name that returns later would start a second
    // group with its own total.
    auto& g = QR.addGroup([d](const ReportContext&) { return QVariant(NomeEditoraBalanco(d)); }, 22, 22);
    g.header->addText(QStringLiteral("Editora"), {0, 3, 500, 18}, [d](const ReportContext&) { return QVariant(NomeEditoraBalanco(d)); })
        .font.setBold(true);
    // The total is registered first because the footer text refers to it by the index returned
    // here.
    const int soma = QR.addTotal(QStringLiteral("disp"), 0);
    g.footer->addLabel(QStringLiteral("LblTotEditora"), {400, 3, 190, 18}, QStringLiteral("Total da Editora")).font.setBold(true);
    auto& te = g.footer->addText(QStringLiteral("TotEditora"), {602, 3, 50, 18}, QR.totalValue(soma));
    te.alignment = Qt::AlignRight | Qt::AlignVCenter;

    qint64 contado = 0;
    int titulos = 0;
    // Each row counts as one title whatever its quantity: rows of 4, 0 and 2 give 6 counted and 3
    // titles.
    for (ds.first(); !ds.eof(); ds.next()) {
        contado += ds[QStringLiteral("disp")].asInteger();
        ++titulos;
    }
    // Puts the cursor back at the start, so the report does not begin at the end of the data.
    ds.first();
    QRBand1->addLabel(QStringLiteral("LblTotal"), {300, 3, 120, 18}, QStringLiteral("Total contado:")).font.setBold(true);
    auto& tc = QRBand1->addLabel(QStringLiteral("TotalContado"), {420, 3, 80, 18}, Bib::FormataNumero("###,##0", double(contado)));
    tc.alignment = Qt::AlignRight | Qt::AlignVCenter;
    QRBand1->addLabel(QStringLiteral("Titulos"), {520, 3, 190, 18},
                      Bib::FormataNumero("###,##0", titulos) + QStringLiteral(" títulos"))
        .font.setBold(true);
}

} // namespace nvx::stock
