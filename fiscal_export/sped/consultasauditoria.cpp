#include "fiscal_export/sped/consultasauditoria.h"

#include <QSqlQuery>

namespace nvx::fiscal_export {

QString ColunasSomaItens()
{
    return QStringLiteral("COUNT(*), SUM(MOV.VLVENDA), SUM(MOV.VFRETE), SUM(MOV.VST), SUM(MOV.VIPI), SUM(MOV.VSEG), "
                          "SUM(MOV.VOUTRO), SUM(CASE WHEN (MOV.VLVENDA < 0) OR ((MOV.VLVENDA - (MOV.QTDE * MOV.PRUNIT)) > 0.1) "
                          "THEN 1 ELSE 0 END)");
}

SomaItens LeSomaItens(const QSqlQuery& q, int primeira)
{
    SomaItens s;
    s.itens = q.value(primeira).toInt();
    for (int i = 1; i <= 6; ++i)
        s.total += Currency::fromDouble(q.value(primeira + i).toDouble());
    s.negativos = q.value(primeira + 7).toInt();
    return s;
}

QString CondicaoItemIncompleto()
{
    return QStringLiteral("((MOV.CST IS NULL) OR (MOV.CFOP IS NULL) OR (MOV.NCM IS NULL) "
                          "OR (MOV.CST = '') OR (MOV.CFOP = '') OR (MOV.NCM = ''))");
}

QString CondicaoPrecoEntrada()
{
    return QStringLiteral("MOV.PRLISTA = MOV.PRUNIT AND MOV.DESCONTO > 0 AND MOV.QTDE <> 0");
}

} // namespace nvx::fiscal_export
