/*
 * Finds a consumer coupon's stored sale and posts the NF-e that replaces it. The note text ties
 * the two together: it is written with the new invoice row and searched for later to detect an
 * earlier replacement. The posting repeats that search under a lock, because a check made
 * beforehand by a screen can be outdated by the time of saving.
 */
#include "invoicing/headers/substituicaocupom.h"
#include "core/principal/contextooperacao.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdm.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "sales/pedido/lancamento.h"
#include "sales/pedido/notafiscal.h"

#include <stdexcept>

namespace nvx::invoicing {

using core::DM;

namespace {

// Raised inside the posting when another workstation replaced the coupon first.
struct CupomJaSubstituido : std::runtime_error {
    explicit CupomJaSubstituido(const QString& nf)
        : std::runtime_error(QString(QStringLiteral("Este cupom já foi substituído pela NF-e ") + nf).toStdString())
    {
    }
};

} // namespace

std::optional<VendaCupom> AchaVendaCupom(const QString& tpnf, const QString& nped, const QString& nf,
                                         const QString& serie)
{
    db::Query q(&DM->connection());
    const QString colunas = QStringLiteral(
        "select nped, nf, serie, caixa, cliforn, fpg, es, parc, entrega, dtped, vlped from ctr"
        " where tpnf=:tpnf and filial=:filial and op<>'0' and ");
    // The order number takes precedence; coupon number and series are used only when it is blank.
    // Several sales may share a coupon number, so the descending order makes the first row the one
    // with the highest NPED.
    if (!nped.trimmed().isEmpty()) {
        q.setSql(colunas + QStringLiteral("nped=:nped"));
        q.setParam(QStringLiteral("nped"), nped.trimmed().toInt());
    } else {
        q.setSql(colunas + QStringLiteral("nf=:nf and serie=:serie order by nped desc"));
        q.setParam(QStringLiteral("nf"), nf.trimmed().toInt());
        q.setParam(QStringLiteral("serie"), serie.trimmed());
    }
    q.setParam(QStringLiteral("tpnf"), tpnf);
    q.setParam(QStringLiteral("filial"), core::principal().vFilial);
    q.open();
    if (q.eof())
        return std::nullopt;
    VendaCupom v;
    v.nped = q[QStringLiteral("NPED")].asInteger();
    v.nf = q[QStringLiteral("NF")].asInteger();
    v.serie = q[QStringLiteral("SERIE")].asString().trimmed();
    v.caixa = q[QStringLiteral("CAIXA")].asString().trimmed();
    v.cliforn = q[QStringLiteral("CLIFORN")].asString().trimmed();
    v.fpg = q[QStringLiteral("FPG")].asString().trimmed();
    v.es = q[QStringLiteral("ES")].asString().trimmed();
    v.parc = q[QStringLiteral("PARC")].asInteger();
    v.entrega = q[QStringLiteral("ENTREGA")].asInteger();
    v.dtped = q[QStringLiteral("DTPED")].value().toDate();
    v.vlped = q[QStringLiteral("VLPED")].asFloat();
    return v;
}

QString TextoSubstituicaoCupom(const QString& nomeTipo, int numero)
{
    return QStringLiteral("ESTA NFe SUBSTITUI O CUPOM FISCAL ") + nomeTipo + QLatin1Char(' ') + QString::number(numero);
}

QString NFeSubstitutaDoCupom(db::Connection& c, const QString& textoNota, const QString& caixa)
{
    // The text is cut to 60 characters to compare with OBS1. The fixed part has 34, so "Cupom", a
    // space and a ten-digit number reach 50 and the coupon number is not cut off. A null OBS2 or
    // BX counts as empty.
    const QVariant nf = c.scalar(
        QStringLiteral("select n.nf from nfiscal n join ctr c on c.nped=n.nped where c.op='S' and n.tpnf='NE'"
                       " and c.filial=? and n.obs1=? and coalesce(n.obs2, '')=? and coalesce(c.bx, '')<>'0'"
                       " order by n.nped"),
        {core::principal().vFilial, textoNota.left(60), caixa});
    return nf.isValid() && !nf.isNull() ? nf.toString() : QString();
}

std::optional<FalhaSubstituicao> GravaSubstituicaoCupom(const SubstituicaoCupom& s)
{
    sales::ArgumentosLancamento a{QStringLiteral("S"), s.cfop, s.natOp, QStringLiteral("movcli")};
    a.numeroNFDepois = true;
    QString substituta;
    // The references captured here stay valid because LancaOperacao is called below, while this
    // function's variables still exist.
    a.seguimento = [&s, &substituta] {
        db::Connection& c = DM->connection();
        // The sale's header stays locked until the commit: a second workstation
        // replacing the same coupon waits here and then finds this document.
        c.exec(QStringLiteral("update ctr set nped=nped where nped=?"), {s.npedVenda});
        // The search must follow the update above. Done before it, two workstations could both
        // find no replacement and both post one.
        substituta = NFeSubstitutaDoCupom(c, s.textoNota, s.caixa);
        // Throwing is what makes the posting fail and roll back; substituta is already filled and
        // outlives the exception, so the result below can carry the number.
        if (!substituta.isEmpty())
            throw CupomJaSubstituido(substituta);
        QString etapa;
        sales::GravaNumeroNFNaOperacao(QStringLiteral("S"), QStringLiteral("NE"), s.nf, s.serie, s.cfop, s.natOp,
                                       s.arquivoXML, QString(), s.uf, s.fj, QStringLiteral("NFe"), s.textoNota,
                                       s.caixa, s.emissao, 9, etapa);
    };
    a.etapaSeguimento = QStringLiteral("Tabela de Nota Fiscal");
    const auto falha = sales::LancaOperacao(a);
    if (!falha)
        return std::nullopt;
    // An empty substituta tells the caller that the posting failed for a reason other than an
    // earlier replacement.
    return FalhaSubstituicao{sales::MensagemFalhaLancamento(*falha), substituta};
}

} // namespace nvx::invoicing
