/*
 * Works out what a register holds and records withdrawals and supplies against it. The balance is
 * the sum of three grouped queries: open receipts, less open withdrawals, plus open supplies.
 * Recording runs in a fixed order: check the amount, open the transaction, lock the register, read
 * the balance, insert, commit. A refusal is thrown before the commit, so no row is left behind.
 */
#include "cash/sangriasuprimento.h"
#include "cash/fechamentocaixa.h"
#include "cash/travacaixa.h"
#include "core/sistema/tdatahoraservidor.h"
#include "platform/base/utf8.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"

namespace nvx::cash {

const char* const MsgDigiteValor = "Digite um valor!";
const char* const MsgValorMaior = "Valor maior do que o disponível no caixa para a forma de pagamento.";

namespace {

// Adds (or takes) the sums per payment form of `sql` to the balances.
void somaPorForma(db::Connection& c, const QString& sql, const QVariantMap& params, int sinal, SaldosCaixa& s)
{
    db::Query q(&c);
    q.setSql(sql);
    for (auto it = params.begin(); it != params.end(); ++it)
        q.setParam(it.key(), it.value());
    q.open();
    for (q.first(); !q.eof(); q.next()) {
        const Currency v = Currency::fromDouble(q[QStringLiteral("TOTAL")].asFloat());
        // Whatever is not "CH" goes to money, the same split daForma makes when the balance is
        // read back.
        Currency& saldo = q[QStringLiteral("FPG")].asString().trimmed() == QLatin1String("CH") ? s.cheque : s.dinheiro;
        saldo += sinal > 0 ? v : -v;
    }
}

} // namespace

SaldosCaixa SaldosDoCaixa(db::Connection& c, const QString& filial, const QString& caixa)
{
    // With no movement row, max() gives null, which turns into an invalid date.
    const QDateTime inicio =
        c.scalar(QStringLiteral("select max(data) from movcx where caixa = ? and filial = ?"), {caixa, filial})
            .toDateTime();
    // Without a point-of-sale day every open row counts.
    const QDate desde = inicio.isValid() ? inicio.date() : QDate(1900, 1, 1);
    SaldosCaixa s;
    somaPorForma(c,
                 QStringLiteral("select fpg, sum(vlpgto) as total from movfin where caixa = :caixa and filial = :filial "
                                "and dtlcto >= :desde and fpg in ('R$', 'CH') and nfecha is null group by fpg"),
                 {{"caixa", caixa}, {"filial", filial}, {"desde", desde}}, 1, s);
    const QString sgrsup = QStringLiteral("select fpg, sum(valor) as total from sgrsup where caixa = :caixa "
                                          "and filial = :filial and data >= :desde and tipo = :tipo and nfecha is null "
                                          "group by fpg");
    // With 100 received, 50 supplied and 30 withdrawn in "R$", the passes give 100, then 70, then
    // 120.
    for (const auto& [tipo, sinal] : {std::pair{"G", -1}, std::pair{"P", 1}})
        somaPorForma(c, sgrsup, {{"caixa", caixa}, {"filial", filial}, {"desde", desde}, {"tipo", QLatin1String(tipo)}},
                     sinal, s);
    return s;
}

qint64 SangriaSuprimento(db::Connection& c, const LancamentoCaixa& l)
{
    if (l.valor <= Currency())
        throw RecusaCaixa(u8(MsgDigiteValor));
    db::Transaction t(c);
    TravaCaixa(c, l.filial, l.caixa);
    // The balance is read after the lock is taken; before it, another station could still change
    // the figure. Taking out exactly what is held is allowed, and a supply has no upper limit.
    if (l.tipo == QLatin1String("G") && l.valor > SaldosDoCaixa(c, l.filial, l.caixa).daForma(l.fpg))
        throw RecusaCaixa(u8(MsgValorMaior));
    const QDateTime agora = core::TDataHoraServidor(c).pegaDataHora();
    // data holds the day at midnight, which the balance compares with its starting day, and hora
    // the full moment. Operator and note are cut to 50 and 200 characters.
    c.exec(QStringLiteral("insert into sgrsup (data, hora, tipo, fpg, operador, caixa, obs, valor, filial) "
                          "values (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
           {QDateTime(agora.date(), QTime(0, 0)), agora, l.tipo, l.fpg, l.operador.left(50), l.caixa, l.obs.left(200),
            QVariant::fromValue(l.valor), l.filial});
    // Read on the same connection and before the commit, while this insert is still its latest.
    const qint64 nreg = c.lastInsertId(QStringLiteral("sgrsup"), QStringLiteral("nreg")).toLongLong();
    t.commit();
    return nreg;
}

} // namespace nvx::cash
