#include "fiscal_export/sped/blococ.h"
#include "fiscal_export/screen/estadoexportacao.h"
#include "fiscal_export/sped/spedfiscal.h"
#include "platform/db/connection.h"

namespace nvx::fiscal_export::sped {

namespace {

// Whether the period has an invoice or a voided number for the block to report.
bool temDocumentos(ExecucaoSPED& x)
{
    QVariantList v{x.e.inicio, x.e.fim};
    const QString nf = QStringLiteral("SELECT COUNT(*) FROM NFISCAL WHERE DTCAD BETWEEN ? AND ? AND TPNF IN ('NE', 'NC', "
                                      "'NF') AND SERIE <> 'D'")
                       + x.filtroFilial(QStringLiteral("FILIAL"), v);
    if (x.c.scalar(nf, v).toInt() > 0)
        return true;
    QVariantList u{x.e.inicio, x.e.fim};
    const QString inut = QStringLiteral("SELECT COUNT(*) FROM NFINUTIL WHERE DTEMISSAO BETWEEN ? AND ?")
                         + x.filtroFilial(QStringLiteral("FILIAL"), u);
    return x.c.scalar(inut, u).toInt() > 0;
}

} // namespace

void Bloco_C(ExecucaoSPED& x)
{
    x.rotulo(QStringLiteral("Criando registro C100"));
    x.e.TblST.clear();
    x.s.abreBloco(QLatin1Char('C'), temDocumentos(x));
    x.s.fechaBloco(QLatin1Char('C'));
}

} // namespace nvx::fiscal_export::sped
