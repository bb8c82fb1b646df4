#include "sales/pedido/copiaimpostos.h"
#include "core/sistema/tdm.h"

namespace nvx::sales {

void CopiaImpostosItem(db::DataSet& movimento)
{
    for (const char* c : {"UN", "NCM", "ORIG", "CFOP", "CST", "BASEICMS", "ALIQICMS", "VICMS", "BASEICMSST", "MVA",
                          "ALIQICMSST", "VST", "CSTIPI", "BASEIPI", "ALIQIPI", "VIPI", "CSTPIS", "PIS", "VPIS",
                          "CSTCOFINS", "COFINS", "VCOFINS"}) {
        const QString coluna = QString::fromLatin1(c);
        movimento[coluna] = core::DM->AuxPed[coluna].value();
    }
}

} // namespace nvx::sales
