#include "fiscal_export/audit/auditoriatpprod.h"
#include "core/bib/bib_logs.h"
#include "platform/db/connection.h"
#include "platform/db/transaction.h"

#include <QSqlQuery>
#include <QVariant>
#include <set>

namespace nvx::fiscal_export::audit {

namespace {

// The first moment after the lock: operations from this one on may be corrected. An
// operation on the lock's own day is closed.
QVariant inicioAberto(const QDate& trava)
{
    return trava.isValid() ? QVariant(QDateTime(trava.addDays(1), QTime(0, 0))) : QVariant(QDateTime(QDate(1900, 1, 1), QTime(0, 0)));
}

// The item belongs to an authorised document the company issued itself (the rule of
// Bib::NotaAutorizada: own note, status 0).
const char* const notaPropriaAutorizada =
    "exists (select 1 from nfiscal n where n.nf = c.nf and n.serie = c.serie and n.tpnf = c.tpnf"
    " and n.nossanf = ? and n.statusnf = 0)";

// The distinct pairs of the supplier's items that differ from the registration, on one
// side of the lock.
QString sqlDiferencas(bool depoisDaTrava)
{
    return QStringLiteral(
               "select lv.nbook, lv.title, lv.tpprod, lv.unid, tp.nome, tp.classfisc, mov.tpprod, mov.ncm"
               " from (select distinct m.nbook, m.tpprod, m.ncm from movfor m join ctr c on c.nped = m.nped"
               " where c.cliforn = ? and c.dtped ")
        + (depoisDaTrava ? QStringLiteral(">=") : QStringLiteral("<"))
        + QStringLiteral(" ?) mov join livros lv on lv.nbook = mov.nbook join tipo_produto tp on tp.codigo = lv.tpprod"
                         " where coalesce(mov.tpprod, '') <> coalesce(lv.tpprod, '')"
                         " or coalesce(mov.ncm, '') <> coalesce(tp.classfisc, '')"
                         " order by lv.nbook, mov.tpprod, mov.ncm");
}

QString texto(const QSqlQuery& q, int i)
{
    return q.value(i).toString().trimmed();
}

} // namespace

DiferencasTpProd DiferencasFornecedor(db::Connection& conexao, const QString& cliforn, const QDate& trava)
{
    DiferencasTpProd d;
    const QVariant inicio = inicioAberto(trava);
    QSqlQuery& q = conexao.select(sqlDiferencas(true), {cliforn, inicio});
    while (q.next())
        d.linhas.push_back({texto(q, 0), texto(q, 1), texto(q, 2), texto(q, 3), texto(q, 4), texto(q, 5), texto(q, 6),
                            texto(q, 7)});
    q.finish();
    if (trava.isValid()) {
        QSqlQuery& a = conexao.select(sqlDiferencas(false), {cliforn, inicio});
        while (a.next())
            ++d.anterioresTrava;
        a.finish();
    }
    return d;
}

CorrecaoTpProd CorrigeTpProd(db::Connection& conexao, const QString& cliforn, const std::vector<DiferencaTpProd>& linhas,
                             const QDate& trava)
{
    CorrecaoTpProd r;
    const QVariant inicio = inicioAberto(trava);
    const QString difere = QStringLiteral("m.nbook = ? and (coalesce(m.tpprod, '') <> ? or coalesce(m.ncm, '') <> ?)");
    const QString abertos = QStringLiteral(" and m.nped in (select c.nped from ctr c where c.nped = m.nped and c.dtped >= ?");
    db::Transaction t(conexao);
    std::set<QString> feitos, tiposSemNcm;
    for (const DiferencaTpProd& l : linhas) {
        // A product listed for two pairs is corrected once.
        if (!feitos.insert(l.nbook).second)
            continue;
        if (l.ncm.isEmpty()) {
            if (tiposSemNcm.insert(l.tpprod).second)
                r.semNCM << QStringLiteral("Tipo de produto ") + l.tpprod + QStringLiteral(" sem NCM cadastrado");
            continue;
        }
        // The product's registration as it stands now (another workstation may have
        // changed it since the list was read).
        const QVariantList chave{l.nbook, l.tpprod, l.ncm};
        r.itensAutorizados += conexao.scalar(QStringLiteral("select count(*) from movfor m where ") + difere + abertos
                                                 + QStringLiteral(" and ") + QLatin1String(notaPropriaAutorizada)
                                                 + QStringLiteral(")"),
                                             chave + QVariantList{inicio, true})
                                  .toInt();
        const int n = conexao.exec(QStringLiteral("update movfor set tpprod = ?, ncm = ? where nreg in (select m.nreg from movfor m where ")
                                       + difere + abertos + QStringLiteral(" and not ")
                                       + QLatin1String(notaPropriaAutorizada) + QStringLiteral("))"),
                                   QVariantList{l.tpprod, l.ncm} + chave + QVariantList{inicio, true});
        if (n > 0) {
            ++r.produtos;
            Bib::GravaLogUS(conexao, QStringLiteral("AudTpProd"), cliforn, l.nbook, 0);
        }
    }
    t.commit();
    return r;
}

} // namespace nvx::fiscal_export::audit
