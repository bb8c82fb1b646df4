/*
 * Lays out a book list over the caller's product dataset, one heading and one detail cell per
 * entry of a column table. Most cells read a field directly through Report::field; the price is
 * worked out from two fields of the current row. The dataset is held by reference from the price
 * cell, so it must stay alive as long as the report can be printed.
 */
#include "catalog/tfrmrcons.h"
#include "core/bib/bib_lookups.h"
#include "platform/db/dataset.h"
#include "platform/report/reportcontext.h"

namespace nvx::catalog {

using nvx::report::ReportContext;

TFrmRCons::TFrmRCons(nvx::db::DataSet& produtos, QWidget* parent) : TFrmModRel(parent)
{
    setObjectName(QStringLiteral("FrmRCons"));
    setWindowTitle(QStringLiteral("Consulta de Livros"));
    QR.title = QStringLiteral("Consulta de Livros");
    QR.setData(&produtos);

    struct Coluna {
        const char* titulo;
        const char* campo;
        qreal esquerda, largura;
    };
    // A null campo marks the computed price column, which then takes the name PRECO for its cell
    // and LblPRECO for its heading. Columns are 4 apart, as in 64 + 150 = 214 and 218 next.
    static const Coluna colunas[] = {{"#Livro", "NBOOK", 0, 60},   {"Autor", "AUTHOR", 64, 150},
                                     {"Título", "TITLE", 218, 330}, {"Ed", "EDITION", 552, 30},
                                     {"Ano", "ANO", 586, 40},       {"Preço R$", nullptr, 630, 88}};
    for (const Coluna& c : colunas) {
        auto& cab = ColumnHeaderBand1->addLabel(QStringLiteral("Lbl") + QString::fromLatin1(c.campo ? c.campo : "PRECO"),
                                                {c.esquerda, 2, c.largura, 18}, QString::fromUtf8(c.titulo));
        cab.font.setBold(true);
        auto& det = c.campo
                        ? DetailBand1->addText(QString::fromLatin1(c.campo), {c.esquerda, 2, c.largura, 18},
                                               nvx::report::Report::field(QString::fromLatin1(c.campo)))
                        : DetailBand1->addText(QStringLiteral("PRECO"), {c.esquerda, 2, c.largura, 18},
                                               [&produtos](const ReportContext&) -> QVariant {
                                                   // The price depends on the row's MOEDA as well as
                                                   // SELLPR, so both fields must be in the dataset.
                                                   return Bib::ConverteMoeda(produtos[QStringLiteral("MOEDA")].asString(),
                                                                             produtos[QStringLiteral("SELLPR")].asFloat());
                                               });
        // Only the price gets fixed decimals and right alignment, applied to cell and heading
        // alike so that they line up.
        if (!c.campo) {
            det.decimals = 2;
            det.alignment = Qt::AlignRight | Qt::AlignVCenter;
            cab.alignment = Qt::AlignRight | Qt::AlignVCenter;
        }
    }
}

} // namespace nvx::catalog
