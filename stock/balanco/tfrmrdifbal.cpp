/*
 * Lays out the comparison report over an already open data set, with pos1 and pos2 as the two
 * figures of each row. The column functions read the current row when they are called, while the
 * grand totals are summed in the constructor and placed as fixed labels. That summing moves the
 * shared cursor, so it is put back on the first row before the report runs.
 */
#include "stock/balanco/tfrmrdifbal.h"
#include "stock/balanco/bandasbalanco.h"
#include "core/bib/bib_formato.h"
#include "platform/db/dataset.h"
#include "platform/report/reportcontext.h"

namespace nvx::stock {

using report::ReportContext;
using report::ReportElement;


TFrmRDifBal::TFrmRDifBal(db::DataSet& ds, bool folhas, QWidget* parent) : TFrmModRel(parent)
{
    setObjectName(QStringLiteral("FrmRDifBal"));
    db::DataSet* d = &ds;
    // Builds a column function that leaves a null figure blank instead of printing 0. The inner
    // lambda copies the pointer and the field name, so it stays usable after the constructor
    // returns, as long as the data set lives.
    const auto numero = [d](const char* campo) {
        return [d, campo](const ReportContext&) {
            const db::Field& f = (*d)[QString::fromLatin1(campo)];
            return QVariant(f.isNull() ? QString() : QString::number(f.asInteger()));
        };
    };
    MontaRelatorioBalanco(*this, d, &titulo,
          {{"#Livro", 0, 56, TextoBalanco(d, "nbook"), false},
           {"Título / Autor", 60, 390,
            [d](const ReportContext&) {
                return QVariant((*d)[QStringLiteral("title")].asString().trimmed() + QStringLiteral(" / ")
                                + (*d)[QStringLiteral("author")].asString().trimmed());
            },
            false},
           {"Ano", 454, 40, TextoBalanco(d, "ano"), false},
           {"Ed", 498, 30, TextoBalanco(d, "edition"), false},
           {folhas ? "Ctg1" : "Est", 532, 54, numero("pos1"), true},
           {folhas ? "Ctg2" : "Ctg", 590, 54, numero("pos2"), true},
           {"Dif", 648, 60,
            [d](const ReportContext&) {
                // Second figure taken from the first: 5 in stock against 7 counted gives -2, so a
                // negative value means the second figure is larger.
                return QVariant(Bib::FormataNumero("###0", (*d)[QStringLiteral("pos1")].asInteger()
                                                                - (*d)[QStringLiteral("pos2")].asInteger()));
            },
            true}});
    // The group follows the publisher's name, so the rows must arrive with each publisher's
    // products together, or the same name heads several groups.
    auto& g = QR.addGroup([d](const ReportContext&) { return QVariant(NomeEditoraBalanco(d)); }, 22, 0);
    g.header->addLabel(QStringLiteral("LblEditora"), {0, 3, 60, 18}, QStringLiteral("Editora:")).font.setBold(true);
    g.header->addText(QStringLiteral("NOME"), {62, 3, 500, 18}, [d](const ReportContext&) { return QVariant(NomeEditoraBalanco(d)); })
        .font.setBold(true);

    // The sums, read once over the listed rows (an empty figure adds nothing).
    qint64 t1 = 0, t2 = 0;
    for (ds.first(); !ds.eof(); ds.next()) {
        t1 += ds[QStringLiteral("pos1")].asInteger();
        t2 += ds[QStringLiteral("pos2")].asInteger();
    }
    // The loop left the cursor past the last row.
    ds.first();
    // Places one bold label on the totals band. Its text is fixed at this point, so the sums have
    // to be ready before it is called.
    const auto linha = [this](const char* nome, const QString& texto, qreal x, qreal largura, bool direita) {
        auto& e = QRBand1->addLabel(QString::fromLatin1(nome), {x, 3, largura, 18}, texto);
        e.font.setBold(true);
        if (direita)
            e.alignment = Qt::AlignRight | Qt::AlignVCenter;
    };
    linha("LblTotais", QStringLiteral("Totais:"), 0, 60, false);
    linha("TPos1", folhas ? QStringLiteral("Contagem 1:") : QStringLiteral("Estoque:"), 70, 90, false);
    linha("Total1", Bib::FormataNumero("###,##0", double(t1)), 160, 70, true);
    linha("TPos2", folhas ? QStringLiteral("Contagem 2:") : QStringLiteral("Contagem:"), 250, 90, false);
    linha("Total2", Bib::FormataNumero("###,##0", double(t2)), 340, 70, true);
    linha("LblDif", QStringLiteral("Diferença:"), 430, 80, false);
    // Surpluses and shortages cancel out here: rows of 5 against 7 and 3 against 1 total 8 and 8,
    // a difference of 0, although both rows differ.
    linha("TotalDif", Bib::FormataNumero("###,##0", double(t1 - t2)), 510, 70, true);
}

} // namespace nvx::stock
