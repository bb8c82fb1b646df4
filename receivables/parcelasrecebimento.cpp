/*
 * Splits a received payment into instalments and sets their due dates. Card dates count from a
 * base day after the write-off, other forms from the payment's own due date; the first instalment
 * keeps the date and document number it came with.
 */
#include "receivables/parcelasrecebimento.h"
#include "core/bib/bib_datas.h"

namespace nvx::receivables {

namespace {

// The day a card's instalments count from.
QDate baseCartao(const FormaRecebimento& f, const QDate& dtBaixa)
{
    return dtBaixa.addDays(f.prazo1 > 0 ? f.prazo1 : (f.parc == QLatin1String("S") ? 31 : 1));
}

} // namespace

QDate VencimentoCartao(const FormaRecebimento& f, const QDate& dtBaixa)
{
    return Bib::ProximoDiaUtil(baseCartao(f, dtBaixa));
}

QList<PagamentoCarteira> Parcelas(const PagamentoCarteira& p, int n, const FormaRecebimento& f, const QDate& dtBaixa)
{
    n = qMax(1, n);
    QList<PagamentoCarteira> l;
    // Each instalment cut down to whole cents (a hundred ten-thousandths).
    const Currency parte = Currency::fromRaw(p.valor.raw() / n / 100 * 100);
    const bool cartao = f.tipopg == QLatin1String("CC");
    const bool cheque = f.codigo == QLatin1String("CH") || f.tipopg == QLatin1String("CH");
    const QDate base = baseCartao(f, dtBaixa);
    qlonglong documento = p.ndocto.toLongLong();
    for (int k = 0; k < n; ++k) {
        PagamentoCarteira q = p;
        q.valor = parte;
        if (k > 0) {
            if (cheque)
                q.ndocto = QString::number(++documento);
            // Whole years are split off the month count: k = 14 adds 2 months and 1 year. The
            // month passed may still exceed 12, as November + 2 gives 13.
            if (cartao)
                q.dtvencto = Bib::ProximoDiaUtil(base.addDays(qint64(k) * (f.prazo2 > 0 ? f.prazo2 : 30)));
            else
                q.dtvencto = Bib::MontaData(p.dtvencto.day(), p.dtvencto.month() + k % 12, p.dtvencto.year() + k / 12);
        }
        l << q;
    }
    // Keeps the sum equal to the total: 100.00 in 3 gives 33.33 each, and the first becomes 33.34.
    l.first().valor += p.valor - parte * qint64(n);
    return l;
}

} // namespace nvx::receivables
