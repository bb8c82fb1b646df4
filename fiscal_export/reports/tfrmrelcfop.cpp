/*
 * Gives the shared invoice report its CFOP grouping: one function returns the code rows are
 * grouped by, the other the group's label.
 */
#include "fiscal_export/reports/tfrmrelcfop.h"
#include "fiscal_export/reports/relatoriofiscal.h"

namespace nvx::fiscal_export::reports {

namespace {

TFrmRelNotas::Grupo grupoCFOP()
{
    return {[](const LinhaRelFisc& l) -> QString { return l.codfiscal; },
            [](const LinhaRelFisc& l) -> QString {
                // Without a CFOP the nature stands alone. The usual form joins code, nature and
                // region, as in "5102 NATUREZA 5102 NO ESTADO".
                if (l.codfiscal.isEmpty() && !l.natop.isEmpty())
                    return l.natop;
                if (l.codfiscal == QLatin1String("6110"))
                    return QStringLiteral("6110 VENDA ZONA FRANCA DE MANAUS");
                return l.codfiscal + QLatin1Char(' ') + l.natop + SufixoRegiao(l.codfiscal);
            }};
}

} // namespace

TFrmRelCFOP::TFrmRelCFOP(const std::vector<LinhaRelFisc>& linhas, QWidget* parent)
    : TFrmRelNotas(linhas, true, "Valor Produtos", grupoCFOP(), parent)
{
    setObjectName(QStringLiteral("FrmRelCFOP"));
}

} // namespace nvx::fiscal_export::reports
