#include "fiscal_export/screen/auditorias.h"
#include "fiscal_export/screen/estadoexportacao.h"
#include "platform/db/connection.h"

#include <QSqlQuery>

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
    return {false, {QStringLiteral("Existem Notas em Contingência ou Não Autorizadas neste período.\n"
                                  "Corrigir antes de gerar o relatório.")}};
}

ResultadoAuditoria ChecaNVCASH(db::Connection& conexao, EstadoExportacao& estado)
{
    estado.vTemNVCASH = false;
    QStringList impressoras;
    {
        QString sql = QStringLiteral("SELECT NUMERODEFABRICACAO FROM R01");
        QVariantList valores;
        if (!estado.filial.isEmpty()) {
            sql += QStringLiteral(" WHERE FILIAL = ?");
            valores << estado.filial;
        }
        QSqlQuery& q = conexao.select(sql + QStringLiteral(" ORDER BY NUMERODEFABRICACAO"), valores);
        while (q.next())
            impressoras << q.value(0).toString();
    }
    ResultadoAuditoria resultado;
    for (const QString& serie : impressoras) {
        // The printer's coupons of the period on a day without its Z reduction.
        const int semReducao = conexao
                                   .scalar(QStringLiteral("SELECT COUNT(*) FROM R04 C WHERE C.NUMERODEFABRICACAO = ? "
                                                          "AND C.DATA BETWEEN ? AND ? AND NOT EXISTS (SELECT 1 FROM R02 Z "
                                                          "WHERE Z.NFABRICACAO = C.NUMERODEFABRICACAO AND Z.DATA = C.DATA)"),
                                           {serie, estado.inicio, estado.fim})
                                   .toInt();
        estado.vTemNVCASH = true;
        if (semReducao > 0) {
            resultado.podeSeguir = false;
            resultado.mensagens << QStringLiteral("Estão faltando Reduções Z do ECF %1 para gerar o SPED.\n"
                                                  "Entre em contato com o suporte.")
                                       .arg(serie.trimmed());
        }
    }
    return resultado;
}

void ChecaSAT(db::Connection& conexao, EstadoExportacao& estado)
{
    estado.vTemSAT = contaNotas(conexao, estado, QStringLiteral("TPNF = 'CE'")) > 0;
}

} // namespace nvx::fiscal_export
