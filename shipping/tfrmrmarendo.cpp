/*
 * Prints two-column labels from rows regrouped into pares_, which QR reads. The item list
 * describes one label, and DuasColunas applies it per column with that column's field suffix.
 */
#include "shipping/tfrmrmarendo.h"
#include "shipping/relatorioetiqueta.h"

namespace nvx::shipping {

TFrmRMarendo::TFrmRMarendo(nvx::db::DataSet& malaDir, QWidget* parent) : TFrmModRel(parent)
{
    setObjectName(QStringLiteral("FrmRMarendo"));
    setWindowTitle(QStringLiteral("Etiquetas"));
    ParesEtiquetas(malaDir, pares_);
    QR.setData(&pares_);
    // 210 less the two 4.0 margins is 202, which is 2 x 99.5 plus the 3.0 gap, so changing one
    // figure means adjusting the others.
    auto& b = PaginaEtiqueta(*this, 210, 297, QMarginsF(4.0, 12.7, 4.0, 5.0), 33.9);
    DuasColunas(b, 99.5 + 3.0, [](const QString& s) {
        return std::vector<ItemEtiqueta>{
            {"QRDBText1", 2.6, 1.6, 95, 9, true, CampoDaLinha("ENDERECO", s)},
            {"QRDBText2", 7.4, 1.6, 95, 9, true, CampoDaLinha("NOME", s)},
            {"QRDBText3", 12.2, 1.6, 20.9, 8, true, CampoDaLinha("CODIGO", s)},
            {"QRDBText4", 12.2, 24.6, 72, 8, true, CampoDaLinha("PAIS", s)},
            {"QRDBText5", 18.0, 1.6, 95, 8, false, CampoDaLinha("BAIRRO", s)},
            {"QRDBText6", 23.5, 1.6, 95, 8, false, CampoDaLinha("ASSIN", s)},
            {"QRDBText7", 28.8, 1.6, 95, 8, false, CampoDaLinha("CIDADE", s)},
        };
    });
}

} // namespace nvx::shipping
