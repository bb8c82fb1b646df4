/*
 * Prints address labels two across: the constructor regroups the mailing rows into pares_, gives
 * that set to QR, and describes one label whose items DuasColunas binds to a column through the
 * suffix s.
 */
#include "shipping/tfrmrexped2.h"
#include "shipping/relatorioetiqueta.h"

namespace nvx::shipping {

TFrmRExped2::TFrmRExped2(nvx::db::DataSet& malaDir, QWidget* parent) : TFrmModRel(parent)
{
    setObjectName(QStringLiteral("FrmRExped2"));
    setWindowTitle(QStringLiteral("Etiquetas"));
    ParesEtiquetas(malaDir, pares_);
    QR.setData(&pares_);
    // 215.9 less both 10.16 margins leaves 195.58, exactly 2 x 95.25 plus the 5.08 gap.
    auto& b = PaginaEtiqueta(*this, 215.9, 279.4, QMarginsF(10.16, 12.7, 10.16, 12.7), 25.4);
    DuasColunas(b, 95.25 + 5.08, [](const QString& s) {
        return std::vector<ItemEtiqueta>{
            {"QRDBText1", 6.1, 1.6, 90, 8, false, CampoDaLinha("NOME", s)},
            {"QRDBText2", 11.6, 1.6, 90, 8, false,
             TextoDaLinha([](const LeCampo& c) -> QString { return c("ENDERECO") + QStringLiteral("  ") + c("BAIRRO"); }, s)},
            {"QRDBText3", 17.2, 1.6, 20.9, 8, false, CampoDaLinha("CEP", s)},
            {"QRDBText4", 17.2, 25.7, 90 - 24.1, 8, false, CidadeUF(s)},
        };
    });
}

} // namespace nvx::shipping
