/*
 * Builds the picking list grouped by NOMEFF, with the column titles repeated in each group's
 * header. All texts are read from the caller's dataset at print time through a captured pointer,
 * so it must outlive the form. The rows print in the order the caller gives them.
 */
#include "shipping/tfrmrapanha2.h"
#include "platform/db/dataset.h"
#include "platform/db/field.h"
#include "platform/report/reportcontext.h"
#include "shipping/relatorioseparacao.h"

namespace nvx::shipping {

using report::ReportContext;

TFrmRApanha2::TFrmRApanha2(db::DataSet& itens, QWidget* parent) : TFrmModRel(parent)
{
    setObjectName(QStringLiteral("FrmRApanha2"));
    QR.title = QStringLiteral("Itens a Separar (Apanha)");
    QR.margins = {10.16 * mmRelatorio, 12.7 * mmRelatorio, 7.62 * mmRelatorio, 12.7 * mmRelatorio};
    TituloSeparacao(*this, QR.title);
    QR.setData(&itens);
    db::DataSet* ds = &itens;
    // Only NOMEFF starts a new group; the PUBLISHER shown beside it comes from the row that is
    // current when the header prints.
    auto& g = QR.addGroup(QStringLiteral("NOMEFF"), 40, 20);
    auto& ed = g.header->addText(QStringLiteral("Editora"), {0, 2, 700, 16}, [ds](const ReportContext&) {
        return QVariant((*ds)[QStringLiteral("PUBLISHER")].asString().trimmed() + QLatin1Char(' ') +
                        (*ds)[QStringLiteral("NOMEFF")].asString().trimmed());
    });
    ed.prefix = QStringLiteral("Editora: ");
    ed.font.setPixelSize(13);
    ed.font.setBold(true);
    g.header->add(report::ReportElement::Kind::Line, QStringLiteral("Linha"), {0, 21, 700, 1});
    // The titles start at 24, below the rule at 21, inside the header's height of 40. The last
    // column ends at 650 + 50 = 700, the width of the rule, so a wider column has to take its
    // space from a neighbour.
    ColunasSeparacao(*this, *g.header, 24,
                     {{"Pedido", 0, 50, TextoCampo(ds, "NPED"), true},
                      {"Data", 56, 70, DataCampo(ds, "DTPED")},
                      {"Código", 128, 55, TextoCampo(ds, "NBOOK")},
                      {"ISBN/C.Barra", 185, 100, TextoCampo(ds, "ISBN")},
                      {"Local", 287, 60, TextoCampo(ds, "LOCEST")},
                      {"Descrição", 349, 300, TextoCampo(ds, "TITLE")},
                      {"Qtde", 650, 50, InteiroCampo(ds, "QTDE"), true}});
    TotalGrupoSeparacao(*this, g);
}


} // namespace nvx::shipping
