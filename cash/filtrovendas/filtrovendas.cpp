/*
 * Turns a report kind and its screen criteria into pieces of a WHERE clause, each carrying the
 * values of its named parameters. regraVendas gives the codes and switches of a kind; FiltroVendas
 * builds the operation, branch and date conditions from them, adds the optional criteria and joins
 * the pieces with e(). Text and values travel together in FragmentoSql until a caller binds them,
 * by name with aplica or by position with valoresPara. The two Sql functions put a fragment on CTR
 * into a summing statement.
 */
#include "cash/filtrovendas/filtrovendas.h"

#include "platform/db/query.h"
#include "platform/db/sqlparams.h"

#include <QDateTime>

namespace nvx::cash {

RegraVendas regraVendas(TipoFiltroVendas tipo)
{
    using T = TipoFiltroVendas;
    switch (tipo) {
    case T::VdProduto: return {"2ILN", "2IL", true, true, false};
    case T::VdProdutoVendedor: return {"2ILN", "2IL", false, true, false};
    case T::VdPeriodo: return {"2ILN4", "2ILN4", false, true, false};
    case T::VdCliente: return {"2ILN", "2IL", true, false, false};
    case T::HistoricoProduto: return {"2ILN", "2ILN", false, true, false};
    case T::HistoricoCliente: return {"2ILN", "2ILN", false, false, false};
    case T::RankingCliente: return {"2ILN", "2ILN", true, false, false};
    case T::VdPagamentoLinhas: return {"2ILN", "2ILN", false, true, false};
    case T::VdPagamentoTotal: return {"2ILN", "2ILN", true, true, false};
    case T::PvdVendas: return {"2ILN", "2LN", true, true, false};
    case T::PvdCompras: return {"6M", "6M", true, true, false};
    case T::EnvelhecimentoEstoque: return {"2", "", true, true, true};
    case T::VdSecao: return {"2ILN", "2IL", true, true, false};
    case T::VdPais: return {"2ILN", "2IL", false, true, false};
    case T::RankingProduto: return {"2ILN", "2ILN", false, true, false};
    case T::RankingEditora: return {"2ILN", "2ILN", true, true, false};
    case T::RankingEditoraOutros: return {"2ILN", "2IL", true, true, false};
    case T::Margem: return {"2ILN", "2IL", true, true, false};
    case T::VdVendedor: return {"2ILN4", "2ILN4", false, true, false};
    }
    return {"", "", false, true, false};
}

namespace {

// "'2','I','L'" for "2IL": the codes are the program's own constants, never typed.
QString listaCodigos(const char* codigos)
{
    QStringList l;
    for (const char* c = codigos; *c; ++c)
        l << QStringLiteral("'%1'").arg(QLatin1Char(*c));
    return l.join(QLatin1Char(','));
}

// AND binds tighter than OR, so a condition holding an OR must arrive in its own parentheses.
void junta(FragmentoSql& f, const QString& condicao)
{
    if (!f.sql.isEmpty())
        f.sql += QStringLiteral(" AND ");
    f.sql += condicao;
}

// A blank value adds neither text nor parameter, which keeps the two in step. Column and parameter
// name go into the text as they are; the value is bound, trimmed.
void igual(FragmentoSql& f, const QString& coluna, const QString& nome, const QString& valor)
{
    if (valor.trimmed().isEmpty())
        return;
    junta(f, QStringLiteral("%1 = :%2").arg(coluna, nome));
    f.valores.append({nome, valor.trimmed()});
}

} // namespace

void FragmentoSql::aplica(db::Query& q) const
{
    for (const auto& [nome, valor] : valores)
        q.setParam(nome, valor);
}

// Names are matched without case. A name that has no value here still yields a null entry, so the
// values after it keep their positions.
QVariantList FragmentoSql::valoresPara(const QString& textoCompleto) const
{
    QVariantList r;
    for (const QString& nome : db::ParsedSql::parse(textoCompleto).names) {
        QVariant v;
        for (const auto& [n, valor] : valores)
            if (n.compare(nome, Qt::CaseInsensitive) == 0)
                v = valor;
        r << v;
    }
    return r;
}

// Either side may be empty without leaving a stray AND. The two sides need different parameter
// names, because valoresPara answers one value per name.
FragmentoSql FragmentoSql::e(const FragmentoSql& outro) const
{
    FragmentoSql r = *this;
    if (!outro.sql.isEmpty())
        junta(r, outro.sql);
    r.valores += outro.valores;
    return r;
}

// The text of `ctr` follows WHERE directly, so it must not be empty, and `itens` is pasted in as a
// table name.
QString SqlSomasPorProduto(const FragmentoSql& ctr, const char* itens)
{
    return QStringLiteral("SELECT MOV.NBOOK, SUM(MOV.PRLISTA*MOV.QTDE) AS VDLISTA, SUM(MOV.PRUNIT*MOV.QTDE) AS VENDAS,"
                          " SUM(MOV.QTDE) AS QTDE FROM CTR INNER JOIN ") +
           QLatin1String(itens) + QStringLiteral(" MOV ON CTR.NPED = MOV.NPED WHERE ") + ctr.sql +
           QStringLiteral(" GROUP BY MOV.NBOOK");
}

// Each sum has its own COALESCE: a single null sum, from no rows or a column of nulls, would
// otherwise make the whole addition null.
QString SqlOutrosValores(const FragmentoSql& ctr)
{
    return QStringLiteral("SELECT COALESCE(SUM(VLOUTROS), 0) + COALESCE(SUM(VLIPI), 0) + COALESCE(SUM(VLFRETE), 0)"
                          " FROM CTR WHERE ") +
           ctr.sql;
}

FiltroVendas::FiltroVendas(TipoFiltroVendas tipo, CriteriosVendas criterios)
    : tipo_(tipo), criterios_(std::move(criterios))
{
}

FragmentoSql FiltroVendas::operacoes() const
{
    const RegraVendas r = regraVendas(tipo_);
    FragmentoSql f;
    // A stored time of day must not drop a row of the last day: the window is
    // half-open, up to the start of the day after.
    if (!r.ateData) {
        junta(f, QStringLiteral("CTR.DTPED >= :FV_INICIO"));
        f.valores.append({QStringLiteral("FV_INICIO"), QDateTime(criterios_.inicio, QTime(0, 0))});
    }
    // A period of 1 to 31 March becomes >= 1 March 00:00 and < 1 April 00:00, so a header posted
    // on 31 March at 18:30 counts.
    junta(f, QStringLiteral("CTR.DTPED < :FV_FIM"));
    f.valores.append({QStringLiteral("FV_FIM"), QDateTime(criterios_.fim.addDays(1), QTime(0, 0))});
    return f.e(operacoesSemPeriodo());
}

FragmentoSql FiltroVendas::operacoesSemPeriodo() const
{
    const RegraVendas r = regraVendas(tipo_);
    FragmentoSql f;
    QString ops = QStringLiteral("CTR.OP IN (%1)").arg(listaCodigos(r.ops));
    // VdProduto gives (OP IN ('2','I','L','N') OR (OP = '0' AND BX IN ('2','I','L'))). The outer
    // parentheses keep the branch and date conditions applying to both sides of the OR. A kind
    // without BX codes keeps the OP list alone.
    if (*r.bxs) {
        const QString bx = QStringLiteral("CTR.BX IN (%1)").arg(listaCodigos(r.bxs));
        ops = r.bxSoCancelamento ? QStringLiteral("(%1 OR (CTR.OP = '0' AND %2))").arg(ops, bx)
                                 : QStringLiteral("(%1 OR %2)").arg(ops, bx);
    }
    junta(f, ops);
    // Unlike the optional criteria, the branch is added even when blank, so a blank branch does
    // not widen the report to all of them.
    if (r.filialAtual) {
        junta(f, QStringLiteral("CTR.FILIAL = :FV_FILIAL"));
        f.valores.append({QStringLiteral("FV_FILIAL"), criterios_.filial});
    }
    return f;
}

FragmentoSql FiltroVendas::cabecalho() const
{
    FragmentoSql f;
    igual(f, QStringLiteral("CTR.VENDEDOR"), QStringLiteral("FV_VENDEDOR"), criterios_.vendedor);
    igual(f, QStringLiteral("CTR.CLIFORN"), QStringLiteral("FV_CLIENTE"), criterios_.cliente);
    igual(f, QStringLiteral("CTR.CGR"), QStringLiteral("FV_EVENTO"), criterios_.evento);
    // A value other than F or J adds no condition. EXISTS, unlike a join, keeps a header single
    // however many CLIFORN rows match, so sums over the headers are not multiplied.
    if (criterios_.pessoa == QLatin1Char('F') || criterios_.pessoa == QLatin1Char('J')) {
        junta(f, QStringLiteral("EXISTS (SELECT 1 FROM CLIFORN FVP WHERE FVP.CODIGO = CTR.CLIFORN"
                                " AND FVP.TIPO = 'C' AND FVP.FJ = :FV_PESSOA)"));
        f.valores.append({QStringLiteral("FV_PESSOA"), QString(criterios_.pessoa)});
    }
    if (!criterios_.tipoCliente.trimmed().isEmpty()) {
        junta(f, QStringLiteral("EXISTS (SELECT 1 FROM CLIFORN FVT WHERE FVT.CODIGO = CTR.CLIFORN"
                                " AND FVT.TIPO = 'C' AND FVT.TIPO_CLI = :FV_TIPOCLI)"));
        f.valores.append({QStringLiteral("FV_TIPOCLI"), criterios_.tipoCliente.trimmed()});
    }
    return f;
}

// Kept apart from ctr() because these conditions name LV, which a statement reading CTR alone does
// not have.
FragmentoSql FiltroVendas::produto() const
{
    FragmentoSql f;
    igual(f, QStringLiteral("LV.PUBLISHER"), QStringLiteral("FV_EDITORA"), criterios_.editora);
    if (criterios_.promocao)
        junta(f, QStringLiteral("LV.STATCD = 'P'"));
    return f;
}

FragmentoSql FiltroVendas::ctr() const
{
    return operacoes().e(cabecalho());
}

FragmentoSql FiltroVendas::completo() const
{
    return ctr().e(produto());
}

} // namespace nvx::cash
