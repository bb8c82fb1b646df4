/*
 * Ties each layout name to a small function that adds the database connection and passes the
 * export state and stream to that layout's writer.
 */
#include "fiscal_export/sintegra/registrosintegra.h"
#include "core/sistema/tdm.h"
#include "fiscal_export/screen/arquivoexportacao.h"
#include "fiscal_export/sintegra/arqsintegra.h"
#include "fiscal_export/sintegra/nfpmodelo1.h"

namespace nvx::fiscal_export::sintegra {

void registraEscritores()
{
    // core::DM is read when the export runs, not at registration.
    registraEscritor(QStringLiteral("SINTEGRA"), [](EstadoExportacao& estado, QTextStream& arquivo) {
        return ARQ_SINTEGRA(core::DM->connection(), estado, arquivo);
    });
    registraEscritor(QStringLiteral("NFP MODELO 1 OU 1-A"), [](EstadoExportacao& estado, QTextStream& arquivo) {
        return NFP_MODELO_1_OU_1A(core::DM->connection(), estado, arquivo);
    });
}

} // namespace nvx::fiscal_export::sintegra
