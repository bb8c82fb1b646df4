/*
 * Selects a period's instalments for the bank, classes each by how far its order is in arrears,
 * and stores the class along with the remittance file. FiltraParcelasCred fills the rows but does
 * not set `escrita` or `ndocto`; GravaRemessaParcelasCred reads both, so they must be set in
 * between. Its update tests the instalments again, since they may have changed after the
 * selection.
 */
#include "receivables/remessaparcelascred.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "receivables/arquivoremessa.h"
#include "receivables/atualizacaoblocos.h"
#include "receivables/parcelaalterada.h"

#include <QHash>
#include <map>

namespace nvx::receivables {

namespace {

// The selection, shared by the rows and the arrears count.
QString selecao(int pessoa)
{
    // Customers are joined only for `pessoa` 1 or 2; with other values the instalment's CLIFORN is
    // not checked against cliforn at all.
    QString sql = QStringLiteral(" from movfin m");
    if (pessoa == 1 || pessoa == 2)
        sql += QStringLiteral(" join cliforn c on c.codigo=m.cliforn and c.tipo='C' and c.fj=:fj");
    return sql + QStringLiteral(" where m.dtpgto between :inicio and :fim and m.nped>0"
                                " and (m.ndocto is null or trim(m.ndocto)='') and (m.cobranca is null or m.cobranca=:nao)"
                                " and m.baixa='N' and m.fpg='BR'");
}

// Binds what selecao() left open. The test on `pessoa` must stay the same in both, because :fj
// exists in the text only when the join does.
void parametros(db::Query& q, const QDate& inicio, const QDate& fim, int pessoa)
{
    q.setParam(QStringLiteral("inicio"), inicio);
    q.setParam(QStringLiteral("fim"), fim);
    q.setParam(QStringLiteral("nao"), false);
    if (pessoa == 1 || pessoa == 2)
        q.setParam(QStringLiteral("fj"), pessoa == 1 ? QStringLiteral("F") : QStringLiteral("J"));
}

} // namespace

std::vector<ParcelaCred> FiltraParcelasCred(db::Connection& c, const QDate& inicio, const QDate& fim, int pessoa,
                                            const QDate& hoje)
{
    QHash<qint64, int> atrasadas;
    db::Query a(&c);
    // The inner select only picks the orders. The count then takes in their open instalments due
    // before `hoje`, including those outside the period or with another payment form.
    a.setSql(QStringLiteral("select nped, count(*) as qt from movfin where dtpgto<:hoje and dtbaixa is null and nped in"
                            " (select m.nped")
             + selecao(pessoa) + QStringLiteral(") group by nped"));
    parametros(a, inicio, fim, pessoa);
    a.setParam(QStringLiteral("hoje"), hoje);
    a.open();
    // The fields looked up once: the lists run to hundreds of thousands of rows.
    const db::Field& npedAtrasado = a[QStringLiteral("NPED")];
    // The references are taken once after open() and read again after each next(), giving the
    // value of the current row.
    const db::Field& qtAtrasadas = a[QStringLiteral("QT")];
    for (; !a.eof(); a.next())
        atrasadas.insert(npedAtrasado.asLargeInt(), qtAtrasadas.asInteger());

    db::Query q(&c);
    q.setSql(QStringLiteral("select m.nreg, m.nped, m.compl, m.cliforn, m.dtpgto, m.vlpgto") + selecao(pessoa)
             + QStringLiteral(" order by m.nreg"));
    parametros(q, inicio, fim, pessoa);
    q.open();
    const db::Field& nreg = q[QStringLiteral("NREG")];
    const db::Field& nped = q[QStringLiteral("NPED")];
    const db::Field& compl_ = q[QStringLiteral("COMPL")];
    const db::Field& cliforn = q[QStringLiteral("CLIFORN")];
    const db::Field& dtpgto = q[QStringLiteral("DTPGTO")];
    const db::Field& vlpgto = q[QStringLiteral("VLPGTO")];
    std::vector<ParcelaCred> parcelas;
    parcelas.reserve(size_t(q.recordCount()));
    for (; !q.eof(); q.next()) {
        ParcelaCred p;
        p.nreg = nreg.asLargeInt();
        // The order is kept as a number for the lookup in `atrasadas`, whose keys are numbers, and
        // as text for the row.
        const qint64 pedido = nped.asLargeInt();
        p.nped = QString::number(pedido);
        p.compl_ = compl_.asString().trimmed();
        p.cliforn = cliforn.asString().trimmed();
        p.dtpgto = dtpgto.asDate();
        p.valor = vlpgto.asCurrency();
        // Empty, non-numeric, "0" and "1" all give instalment 1, since toInt() returns 0 for text
        // it cannot read; "03" gives 3.
        p.parc = p.compl_.isEmpty() || p.compl_.toInt() < 2 ? 1 : p.compl_.toInt();
        // A first instalment is classed "0" whatever the order owes, and an order absent from the
        // hash counts 0. With two instalments overdue, instalment 4 gets "2" and instalment 1 gets
        // "0"; five overdue still give "2".
        const int atraso = p.parc == 1 ? 0 : atrasadas.value(pedido);
        p.imp = atraso == 0 ? QStringLiteral("0") : atraso == 1 ? QStringLiteral("1") : QStringLiteral("2");
        parcelas.push_back(std::move(p));
    }
    return parcelas;
}

void GravaRemessaParcelasCred(db::Connection& c, ArquivoRemessa& arquivo, const QByteArray& conteudo,
                              const std::vector<ParcelaCred>& parcelas, const QString& codigo, const QString& conta)
{
    // The instalments by arrears class: those only classed, and those written with
    // their document numbers.
    std::map<QString, std::vector<qint64>> classificadas;
    // Each class holds its keys and document numbers in two lists that match by position, so both
    // must grow together.
    std::map<QString, std::pair<std::vector<qint64>, std::vector<QString>>> escritas;
    for (const ParcelaCred& p : parcelas) {
        // An instalment left out of the file still gets its class stored, but no bank, account or
        // document number.
        if (!p.escrita) {
            classificadas[p.imp].push_back(p.nreg);
            continue;
        }
        auto& e = escritas[p.imp];
        e.first.push_back(p.nreg);
        e.second.push_back(p.ndocto);
    }
    // Covers both groups and the file. The count of the first loop is ignored, because an
    // instalment already holding its class rightly matches nothing; in the second loop a lower
    // count means an instalment has changed, and the exception leaves before the commit.
    db::Transaction t(c);
    // A class already stored is not written again.
    for (const auto& [imp, nregs] : classificadas)
        AtualizaMovfin(c, QStringLiteral("imp=?"), {imp}, nregs, QStringLiteral("imp is null or imp<>?"), {imp});
    // Still as it was selected: open, without document number, not in collection.
    for (const auto& [imp, e] : escritas)
        if (AtualizaMovfin(c, QStringLiteral("imp=?, banco=?, conta=?"), {imp, codigo, conta}, e.first,
                           QStringLiteral("baixa='N' and (ndocto is null or trim(ndocto)='') and (cobranca is null or cobranca=?)"),
                           {false}, QStringLiteral("ndocto"), e.second)
            != qint64(e.first.size()))
            throw ParcelaAlterada();
    // The file comes after the updates, so a changed instalment is found before anything is
    // written to it.
    arquivo.grava(conteudo);
    arquivo.publicaECommita(t);
}

} // namespace nvx::receivables
