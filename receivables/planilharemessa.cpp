/*
 * Picks the instalments for the collection agency, writes them to a sheet and flags them as sent.
 * AbrePlanilhaRemessa fills the query that GravaPlanilhaRemessa and ParcelasDaPlanilha both walk,
 * each leaving it on its first row. MarcaCobranca reads no query: it works from the list
 * ParcelasDaPlanilha took, so that list must come from the same rows as the sheet, before the
 * query is opened again. The due date and amount kept in it let the update notice a title changed
 * in between.
 */
#include "receivables/planilharemessa.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "receivables/planilhacobranca.h"

namespace nvx::receivables {

bool AbrePlanilhaRemessa(db::Query& atr, const CriteriosPlanCobr& c)
{
    // COBRANCA null and false both count as not in collection. The tests on baixa, fpg and
    // cobranca come back in MarcaCobranca and have to stay alike.
    QString sql = QStringLiteral(
        "select fin.nreg, fin.nped, fin.compl, fin.ndocto, fin.dt_docto, fin.dtvencto, fin.dtpgto, fin.vlpgto, cl.codigo, cl.fj, "
        "cl.cgc, cl.inscr, cl.nome, cl.endereco, cl.num, cl.complemento, cl.bairro, cl.cidade, cl.estado, cl.cep, cl.telres, "
        "cl.telcom, cl.celular, cl.tel2, cl.email, cl.dtnasc, cl.filiacao, cl.spc from movfin fin "
        "join cliforn cl on cl.codigo=fin.cliforn and cl.tipo='C' "
        "where fin.baixa='N' and fin.fpg='BR' and (fin.cobranca is null or fin.cobranca=:nao) "
        "and cl.cgc is not null and trim(cl.cgc)<>''");
    if (c.tpData == 0)
        // DT_DOCTO holds a time: the whole last day counts.
        sql += QStringLiteral(" and fin.dt_docto>=:inicio and fin.dt_docto<:depois and fin.dtpgto<:limite");
    else
        sql += QStringLiteral(" and fin.dtpgto>=:inicio and fin.dtpgto<=:fim");
    if (c.pessoa == 1 || c.pessoa == 2)
        sql += QStringLiteral(" and cl.fj=:fj");
    // NREG, the key, comes last so that rows of equal nped and dtpgto keep a fixed order.
    sql += QStringLiteral(" order by fin.nped, fin.dtpgto, fin.nreg");
    atr.close();
    atr.setSql(sql);
    atr.setParam(QStringLiteral("nao"), false);
    if (c.tpData == 0) {
        atr.setParam(QStringLiteral("inicio"), c.inicio.startOfDay());
        atr.setParam(QStringLiteral("depois"), c.fim.addDays(1).startOfDay());
        // Compared with "<": with today the 10th the limit is the 8th, and the latest due date
        // taken is the 7th.
        atr.setParam(QStringLiteral("limite"), c.hoje.addDays(-2));
    } else {
        atr.setParam(QStringLiteral("inicio"), c.inicio);
        atr.setParam(QStringLiteral("fim"), c.fim);
    }
    // Same test as where the condition was added, since :fj is in the text only then.
    if (c.pessoa == 1 || c.pessoa == 2)
        atr.setParam(QStringLiteral("fj"), c.pessoa == 1 ? QStringLiteral("F") : QStringLiteral("J"));
    atr.open();
    return !atr.isEmpty();
}

bool GravaPlanilhaRemessa(const QString& arquivo, db::DataSet& atr, const std::function<void(int, int)>& progresso)
{
    PlanilhaCobranca p;
    p.linhaCabecalho = 0;
    const auto texto = [](const char* campo, const char* titulo) {
        return ColunaPlanilha{QString::fromLatin1(campo), QString::fromLatin1(titulo)};
    };
    const auto data = [](const char* campo, const char* titulo) {
        return ColunaPlanilha{QString::fromLatin1(campo), QString::fromLatin1(titulo), false, false, true};
    };
    p.colunas = {texto("nped", "NPED"), texto("compl", "PARC"), texto("ndocto", "NDOCTO"), data("dt_docto", "DT_DOCTO"),
                 data("dtvencto", "VENCTO"),
                 {QString(), QStringLiteral("VLPGTO"), false, false, false,
                  [](db::DataSet& d) {
                      // Written as text with a decimal comma and no thousands separator, whatever
                      // the system locale: 1234.5 gives "1234,50".
                      return QString::number(d.fieldByName(QStringLiteral("vlpgto")).asCurrency().toDouble(), 'f', 2)
                          .replace(QLatin1Char('.'), QLatin1Char(','));
                  }},
                 texto("codigo", "COD_CLIENTE"), texto("fj", "FJ"), texto("cgc", "CPF/CNPJ"), texto("inscr", "RG/IE"),
                 texto("nome", "NOME"), texto("endereco", "ENDERECO"), texto("num", "NUM"), texto("complemento", "COMPLEMENTO"),
                 texto("bairro", "BAIRRO"), texto("cidade", "CIDADE"), texto("estado", "UF"), texto("cep", "CEP"),
                 texto("telres", "TELRES"), texto("telcom", "TELCOM"), texto("celular", "CELULAR"), texto("tel2", "RECADOS"),
                 texto("email", "EMAIL"), data("dtnasc", "DTNASC"), texto("filiacao", "FILIACAO"),
                 {QString(), QStringLiteral("SPC"), false, false, false,
                  [](db::DataSet& d) {
                      return d.fieldByName(QStringLiteral("spc")).asBoolean() ? QStringLiteral("True") : QStringLiteral("False");
                  }}};
    const bool ok = GravaPlanilhaCobranca(arquivo, atr, p, progresso);
    // Done after a failed write too, so the caller finds the rows at the start either way.
    atr.first();
    return ok;
}

std::vector<ParcelaPlanilha> ParcelasDaPlanilha(db::DataSet& atr)
{
    std::vector<ParcelaPlanilha> v;
    for (atr.first(); !atr.eof(); atr.next())
        v.push_back({atr[QStringLiteral("nreg")].asLargeInt(), atr[QStringLiteral("dtpgto")].asDate(),
                     atr[QStringLiteral("vlpgto")].asCurrency().toDouble()});
    atr.first();
    return v;
}

QString MarcaCobranca(db::Connection& conn, const std::vector<ParcelaPlanilha>& parcelas)
{
    db::Transaction tr(conn);
    for (const ParcelaPlanilha& p : parcelas) {
        // The row is found by its key, so the count is 1 or 0. It is 0 when the title was paid,
        // flagged or given another date or amount since the sheet; an nreg listed twice also gives
        // 0 the second time, its flag being already set.
        const int n = conn.exec(QStringLiteral("update movfin set cobranca=? where nreg=? and baixa='N' and fpg='BR' "
                                               "and (cobranca is null or cobranca=?) and dtpgto=? and vlpgto=?"),
                                {true, p.nreg, false, p.dtpgto, p.vlpgto});
        // One mismatch undoes the marks made so far, as the sheet no longer matches the table as a
        // whole.
        if (n != 1) {
            tr.rollback();
            return QStringLiteral("Parcelas mudaram desde a planilha. Gere a planilha novamente.");
        }
    }
    tr.commit();
    return QString();
}

} // namespace nvx::receivables
