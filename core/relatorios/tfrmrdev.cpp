/*
 * Lays out a landscape list of items that can go back to a supplier, on top of the base report.
 * The base constructor leaves the title band empty and this one fills it with its own heading. Two
 * hooks keep local_ and qtde_ in step with the row being printed, and the column and summary
 * lambdas read those fields only as the report runs.
 */
#include "core/relatorios/tfrmrdev.h"
#include "core/bib/bib_dadositens.h"
#include "core/sistema/tdm.h"
#include "platform/db/dataset.h"
#include "platform/report/reportcontext.h"

namespace nvx::core {

TFrmRDev::TFrmRDev(QWidget* parent)
    : TFrmRelPedido(DM->AxDevFF, QString::fromUtf8("Produtos Disponíveis para Devolução"), true, Bloco::Nenhum, 50, parent)
{
    setObjectName(QStringLiteral("FrmRDev"));
    const qreal largura = QR.pageSize.width() - QR.margins.left() - QR.margins.right();
    // Bloco::Nenhum still creates the title band, so there is one to find here; the base has also
    // set the landscape size already, which largura depends on.
    nvx::report::ReportBand& t = *QR.findBand(nvx::report::BandKind::Title);
    auto& cab = t.addLabel(QStringLiteral("LblTitulo"), {0, 2, largura, 22},
                           QString::fromUtf8("Produtos Disponíveis para Devolução"));
    cab.font.setBold(true);
    cab.font.setPixelSize(15);
    cab.alignment = Qt::AlignCenter;
    auto& forn = t.addText(QStringLiteral("TitForn"), {0, 26, largura, 20},
                           [this](const nvx::report::ReportContext&) { return QVariant(TitForn); });
    forn.font.setBold(true);
    forn.alignment = Qt::AlignCenter;

    // Zeroing here lets one form be previewed and then printed without doubling the total. The
    // locations are fetched once per run, not once per row.
    aoComecar = [this] {
        locais_ = Bib::LocaisDosItens(itens_, QStringLiteral("nbook"));
        qtde_ = 0;
    };
    antesDoItem = [this] {
        // A code missing from the map gives an empty location, not the previous row's.
        local_ = locais_.value(itens_[QStringLiteral("nbook")].asString());
        qtde_ += itens_[QStringLiteral("qtde")].asFloat();
    };
    const auto data = [this] {
        return QVariant(itens_[QStringLiteral("DTPED")].asDate().toString(QStringLiteral("dd/MM/yyyy")));
    };
    colunas({{"Código", 50, campo("nbook")},
             {"Cód Barras", 95, campo("isbn1")},
             {"Pedido", 50, campo("NPED")},
             {"Data", 70, data},
             {"Nota", 50, campo("NF")},
             {"Local", 60, [this] { return QVariant(local_); }},
             {"Descrição", 290, campo("title")},
             {"Qtde", 45, campo("qtde", "###,##0"), true},
             {"Disp", 45, campo("disp", "###,##0"), true},
             {"Pr Lista", 65, campo("prlista", "###,##0.00"), true},
             {"Desc%", 45, campo("Desconto", "##0%"), true},
             {"Pr Unit", 65, campo("prunit", "###,##0.00"), true}});
    resumo(1, 700, 80, QStringLiteral("Total:"));
    resumo(1, 782, 45, [this] { return QVariant(mascara("###,##0", qtde_)); }, true);
}

} // namespace nvx::core
