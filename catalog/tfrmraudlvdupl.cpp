/*
 * Lays out a printed product list over a dataset handed in by the caller. The constructor does all
 * the work: it binds the dataset to QR, adds a centred title, then walks one column table to
 * create each heading together with its detail cell, and ends with a product count in QRBand1. The
 * detail cells hold functions, not values, and these read the dataset's current row when called.
 * The dataset is only pointed to, so it must outlive the form.
 */
#include "catalog/tfrmraudlvdupl.h"
#include "core/bib/bib_formato.h"
#include "platform/db/dataset.h"
#include "platform/report/reportcontext.h"

namespace nvx::catalog {

using nvx::report::BandKind;
using nvx::report::ReportContext;

TFrmRAudLvDupl::TFrmRAudLvDupl(db::DataSet& lista, QWidget* parent) : TFrmModRel(parent)
{
    setObjectName(QStringLiteral("FrmRAudLvDupl"));
    QR.setData(&lista);
    auto& t = QR.band(BandKind::Title, QStringLiteral("TitleBand2"), 28);
    auto& titulo = t.addLabel(QStringLiteral("LblTitulo"), {0, 4, 718, 20},
                              QString::fromUtf8("Auditoria - Produtos duplicados por Código de barras"));
    titulo.font.setBold(true);
    titulo.alignment = Qt::AlignCenter;

    struct Coluna {
        const char* titulo;
        const char* campo;
        qreal x, largura;
        const char* padrao;
    };
    // Positions leave a gap of 3 between columns: ISBN1 ends at 0 + 95 = 95 and NBOOK starts at
    // 98. The last column ends at 676 + 40 = 716, inside the title's width of 718, so widening one
    // column means shifting those after it.
    static const Coluna colunas[] = {{"ISBN", "ISBN1", 0, 95, nullptr},          {"#Livro", "NBOOK", 98, 50, nullptr},
                                     {"Descrição", "DESCRICAO", 151, 290, nullptr}, {"PrLista", "LIST", 444, 60, "###,##0.00"},
                                     {"Venda", "SELLPR", 507, 60, "###,##0.00"},    {"DtCad", "DTCAD", 570, 70, nullptr},
                                     {"Mn", "FLAGPR", 643, 30, nullptr},            {"Disp", "DISP", 676, 40, "###,##0"}};
    db::DataSet* ds = &lista;
    for (const Coluna& c : colunas) {
        auto& cab = ColumnHeaderBand1->addLabel(QStringLiteral("Tit") + QLatin1String(c.campo), {c.x, 2, c.largura, 18},
                                                QString::fromUtf8(c.titulo));
        cab.font.setBold(true);
        const QString campo = QString::fromLatin1(c.campo);
        const char* padrao = c.padrao;
        // campo and padrao are captured by value because the function runs after the loop has
        // moved on; padrao points to a string literal, which stays valid.
        auto& det = DetailBand1->addText(campo, {c.x, 2, c.largura, 18}, [ds, campo, padrao](const ReportContext&) {
            const db::Field& f = (*ds)[campo];
            // A mask decides first, so every column with one is read as a number; only unmasked
            // columns reach the tests by field name, and the rest print as text.
            if (padrao)
                return QVariant(Bib::FormataNumero(padrao, f.asFloat()));
            if (campo == QLatin1String("FLAGPR"))
                return QVariant(f.asBoolean() ? QStringLiteral("Sim") : QString());
            if (campo == QLatin1String("DTCAD"))
                return QVariant(f.asDate().toString(QStringLiteral("dd/MM/yyyy")));
            return QVariant(f.asString());
        });
        det.font.setPixelSize(11);
        if (padrao) {
            cab.alignment = Qt::AlignRight | Qt::AlignVCenter;
            det.alignment = Qt::AlignRight | Qt::AlignVCenter;
        }
    }
    QRBand1->addLabel(QStringLiteral("LblQtde"), {0, 3, 140, 18}, QStringLiteral("Qtde de Produtos")).font.setBold(true);
    // The count is taken when the cell is evaluated, not when the form is built.
    QRBand1->addText(QStringLiteral("Qtde"), {144, 3, 60, 18}, [ds](const ReportContext&) {
        return QVariant(ds->recordCount());
    }).font.setBold(true);
}

} // namespace nvx::catalog
