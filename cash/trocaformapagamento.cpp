/*
 * Finds a web-shop order and changes its payment form while it is unauthorised. AchaPedidoSite
 * supplies the order that TrocaFormaPagamento later receives; the latter checks the user's right
 * and the validity, passes the document and complement through their storage rules, and writes the
 * order and logs before a single commit.
 */
#include "cash/trocaformapagamento.h"
#include "cash/fechamentocaixa.h"
#include "core/admin/direitos.h"
#include "core/bib/bib_logs.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"

#include <QRegularExpression>

namespace nvx::cash {

// When several orders share the site number, the one with the lowest nped is returned.
std::optional<PedidoSite> AchaPedidoSite(db::Connection& c, int nsite)
{
    db::Query q(&c);
    q.setSql(QStringLiteral("select nped, nsite, cliforn, fpg, parc, vendedor, autoriza, vlped from ctrped"
                            " where nsite=:nsite order by nped"));
    q.setParam(QStringLiteral("nsite"), nsite);
    q.open();
    if (q.isEmpty())
        return std::nullopt;
    PedidoSite p;
    p.nped = q[QStringLiteral("NPED")].asInteger();
    p.nsite = nsite;
    p.cliforn = q[QStringLiteral("CLIFORN")].asString().trimmed();
    p.fpg = q[QStringLiteral("FPG")].asString().trimmed();
    p.parc = q[QStringLiteral("PARC")].asInteger();
    p.vendedor = q[QStringLiteral("VENDEDOR")].asString().trimmed();
    p.autoriza = q[QStringLiteral("AUTORIZA")].asString().trimmed();
    p.vlped = q[QStringLiteral("VLPED")].asFloat();
    return p;
}

QString MascaraDocumento(const QString& documento)
{
    const QString d = documento.trimmed();
    static const QRegularExpression cartao(QStringLiteral("^\\d{13,19}$"));
    if (!cartao.match(d).hasMatch())
        return d;
    // The length is kept: 16 digits get 6 asterisks and 13 get 3. The pattern's minimum of 13
    // keeps the count above zero.
    return d.left(6) + QString(d.size() - 10, QLatin1Char('*')) + d.right(4);
}

QString ComplementoGuardado(const QString& complemento)
{
    static const QRegularExpression codigo(QStringLiteral("^\\d{3,4}$"));
    // "123" and "1234" are stored as empty, while "12" or "12A4" is kept.
    return codigo.match(complemento.trimmed()).hasMatch() ? QString() : complemento.trimmed();
}

bool ValidadeValida(const QString& validade)
{
    const QString v = validade.trimmed();
    if (v.isEmpty())
        return true;
    // Only the form is tested, not whether the date has passed: "0120" is accepted and "1320" is
    // not.
    static const QRegularExpression mmaa(QStringLiteral("^(0[1-9]|1[0-2])\\d{2}$"));
    return mmaa.match(v).hasMatch();
}

void TrocaFormaPagamento(db::Connection& c, const PedidoSite& p, const TrocaFPG& t)
{
    if (!core::UsuarioTemDireito(QStringLiteral("TROCAFPG")))
        throw RecusaCaixa(QStringLiteral("Usuário sem permissão para esta rotina."));
    if (!ValidadeValida(t.validade))
        throw RecusaCaixa(QStringLiteral("Validade inválida. Use o formato MMAA."));
    db::Transaction tr(c);
    // Only while nobody authorised the order: the update is the check.
    const int trocados = c.exec(QStringLiteral("update ctrped set fpg=?, parc=?, ndocto=?, compl=?, validade=?, stsite=11"
                                               " where nsite=? and (autoriza is null or autoriza='')"),
                                {t.fpg, t.parc, MascaraDocumento(t.documento), ComplementoGuardado(t.complemento),
                                 t.validade.trimmed(), p.nsite});
    // Zero rows also covers a site number that no longer exists. Throwing here skips both logs and
    // the commit.
    if (trocados == 0)
        throw RecusaCaixa(QStringLiteral("Este pedido já foi autorizado/recebido e não pode ser alterado"));
    Bib::GravaLogUS(c, QStringLiteral("TrocaFPG"), p.cliforn, QString(), p.nped);
    // The 11 repeats the stsite value set by the update above, so the two must change together.
    Bib::GravaLogSite(11, p.nsite, p.nped, QString(), QString(), QString(), p.vendedor);
    tr.commit();
}

} // namespace nvx::cash
