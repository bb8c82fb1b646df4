/*
 * Lays out an inventory of books with exam, congress and total quantities, followed by three
 * summary lines. The detail columns read the dataset as the report prints, but the summary is
 * computed in the constructor, so the dataset must be open and filled before the form is created.
 */
#include "consignment/tfrmrinvcli.h"
#include "core/bib/bib_formato.h"
#include "core/forms/colunasrelatorio.h"
#include "platform/db/dataset.h"

namespace nvx::consignment {

TFrmRInvCli::TFrmRInvCli(db::DataSet& linhas, QWidget* parent) : TFrmModRel(parent)
{
    setObjectName(QStringLiteral("FrmRInvCli"));
    db::DataSet* d = &linhas;
    QR.setData(d);
    core::TituloRelatorio(*this, &titulo);
    core::ColunasRelatorio(*this, {{"Código", 0, 60, core::TextoCampo(d, "NBOOK")},
                                   {"Descrição", 64, 380, core::TextoCampo(d, "TITULO")},
                                   {"Preço R$", 448, 70, core::NumeroCampo(d, "PRECO", "###,##0.00"), true},
                                   {"Exame", 522, 56, core::NumeroCampo(d, "EXAME", "###,##0"), true},
                                   {"Congr", 582, 56, core::NumeroCampo(d, "CONSIG", "###,##0"), true},
                                   {"Total", 642, 56, core::NumeroCampo(d, "DISP", "###,##0"), true}});
    // Each summary line: the quantity and its value at the cost price, summed over
    // the rows in memory as they are when the report is made.
    const auto linha = [&](const char* rotulo, const char* campo, qreal y) {
        const QString c = QString::fromLatin1(campo);
        double qtde = 0, valor = 0;
        // Each call walks the whole dataset. With 3 copies at 10.00 and 2 at 25.50, `qtde` ends at
        // 5 and `valor` at 30 + 51 = 81. An empty dataset gives zero for both.
        for (d->first(); !d->eof(); d->next()) {
            qtde += (*d)[c].asFloat();
            valor += (*d)[c].asFloat() * (*d)[QStringLiteral("PRECO")].asFloat();
        }
        // Leaves the dataset on its first row again, since the walk ended past the last one.
        d->first();
        QRBand1->addLabel(QStringLiteral("Lbl") + c, {300, y, 116, 18}, QString::fromUtf8(rotulo)).font.setBold(true);
        // The value ends at 518, the right edge of the price column, and the quantity at 698, that
        // of "Total".
        auto& ev = QRBand1->addLabel(QStringLiteral("Vl") + c, {420, y, 98, 18}, Bib::FormataNumero("###,##0.00", valor));
        ev.font.setBold(true);
        ev.alignment = Qt::AlignRight | Qt::AlignVCenter;
        auto& eq = QRBand1->addLabel(QStringLiteral("Qt") + c, {582, y, 116, 18}, Bib::FormataNumero("###,##0", qtde));
        eq.font.setBold(true);
        eq.alignment = Qt::AlignRight | Qt::AlignVCenter;
    };
    linha("Exame:", "EXAME", 3);
    linha("Congressos:", "CONSIG", 22);
    linha("Total:", "DISP", 41);
    // The last line occupies 41 to 59, so the band must grow to hold all three.
    QRBand1->height = 64;
}

} // namespace nvx::consignment
