#include "fiscal_export/screen/auditorias.h"
#include "fiscal_export/screen/estadoexportacao.h"
#include "platform/db/connection.h"

namespace nvx::fiscal_export {

namespace {

// The invoices of the run's period, of its branch unless branches are grouped, with
// `condicao` (a fixed text of this unit) added.
int contaNotas(db::Connection& conexao, const EstadoExportacao& estado, const QString& condicao)
{
    QString sql = QStringLiteral("SELECT COUNT(*) FROM NFISCAL WHERE DTCAD BETWEEN ? AND ? AND ") + condicao;
    QVariantList valores{estado.inicio, estado.fim};
    if (!estado.filial.isEmpty()) {
        sql += QStringLiteral(" AND FILIAL = ?");
        valores << estado.filial;
    }
    return conexao.scalar(sql, valores).toInt();
}

} // namespace

ResultadoAuditoria AuditaNFNaoAutorizada(db::Connection& conexao, const EstadoExportacao& estado)
{
    if (contaNotas(conexao, estado, QStringLiteral("STATUSNF IN (1, 2, 9)")) == 0)
        return {};
    return {false, QStringLiteral("Existem Notas em Contingência ou Não Autorizadas neste período.\n"
                                  "Corrigir antes de gerar o relatório.")};
}

void ChecaSAT(db::Connection& conexao, EstadoExportacao& estado)
{
    estado.vTemSAT = contaNotas(conexao, estado, QStringLiteral("TPNF = 'CE'")) > 0;
}

} // namespace nvx::fiscal_export
