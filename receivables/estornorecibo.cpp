/*
 * Takes back a customer's receipt by going through its lines and reversing each in the cash,
 * financial and credit tables. CancelaRecibo marks the header, loads the lines and passes each to
 * Estorno, which chooses the reversals from the line's dc and tipo. The updates of financial and
 * credit rows repeat in their where clause the state they expect, and one that does not touch
 * exactly one row throws before the commit. ChecaCancelamentoRecibo and FechamentoDoRecibo only
 * read.
 */
#include "receivables/estornorecibo.h"
#include "core/bib/bib_codigos_novos.h"
#include "core/bib/bib_logs.h"
#include "platform/base/currency.h"
#include "platform/base/utf8.h"
#include "platform/db/connection.h"
#include "platform/db/transaction.h"
#include "receivables/lancamentobaixa.h"

#include <QSqlQuery>
#include <QVariant>

#include <vector>

namespace nvx::receivables {

namespace {

// One line of the receipt as the write-off wrote it.
struct LinhaRecibo {
    QString dc, tipo, ndocto, cliente, filial;
    Currency valor, valorpg, juros, desconto;
    // The row the line points to: in movfin for payments and titles, in credcl for an excess
    // credit. A null link reads as 0.
    qint64 nregFin = 0;
};

std::vector<LinhaRecibo> linhasDoRecibo(db::Connection& c, int recibo)
{
    std::vector<LinhaRecibo> linhas;
    QSqlQuery& q = c.select(QStringLiteral("select dc, tipo, ndocto, cliente, filial, valor, valorpg, juros, desconto, nreg_fin "
                                           "from recibos where recibo=? order by dc, nreg"),
                            {recibo});
    while (q.next()) {
        LinhaRecibo l;
        l.dc = q.value(0).toString().trimmed();
        l.tipo = q.value(1).toString().trimmed();
        l.ndocto = q.value(2).toString().trimmed();
        l.cliente = q.value(3).toString().trimmed();
        l.filial = q.value(4).toString().trimmed();
        l.valor = Currency::fromDouble(q.value(5).toDouble());
        l.valorpg = Currency::fromDouble(q.value(6).toDouble());
        l.juros = Currency::fromDouble(q.value(7).toDouble());
        l.desconto = Currency::fromDouble(q.value(8).toDouble());
        l.nregFin = q.value(9).toLongLong();
        linhas.push_back(l);
    }
    q.finish();
    return linhas;
}

// The first payment line decides: without a link to movfin the receipt is old. A receipt with no
// 'C' line, or with no lines at all, counts as old too.
bool recibosAntigo(const std::vector<LinhaRecibo>& linhas)
{
    for (const LinhaRecibo& l : linhas)
        if (l.dc == QLatin1String("C"))
            return l.nregFin <= 0;
    return true;
}

QString jaCancelado()
{
    return u8("Recibo já cancelado!");
}

QString antigo()
{
    return u8("Recibo antigo, sem vínculo com os lançamentos financeiros, não pode ser cancelado!");
}

// Keeps the request by reference, so it must not outlive it. It works inside the transaction
// CancelaRecibo opened and does not commit by itself.
class Estorno {
public:
    Estorno(db::Connection& c, const CancelamentoRecibo& e, const QString& descricao)
        : c_(c), e_(e), descricao_(descricao)
    {
    }

    // A 'C' line is a payment: it gets an opposite cash row for its full value, its movfin row is
    // voided, and tipo CL also returns the store credit. Among the other lines, CL is the excess
    // credit and the rest are settled titles, whose cash rows cover only interest and discount.
    void estorna(const LinhaRecibo& l)
    {
        if (l.dc == QLatin1String("C")) {
            Estorna_Caixa(l, "D", QStringLiteral("Cancelamento ") + descricao_, l.valor);
            Estorna_Financeiro(l);
            if (l.tipo == QLatin1String("CL"))
                Inclui_Credito(l);
        } else if (l.tipo == QLatin1String("CL")) {
            Estorna_Credito(l);
        } else {
            if (positivo(l.juros))
                Estorna_Caixa(l, "C", QStringLiteral("Cancelamento de Juros"), l.juros);
            if (positivo(l.desconto))
                Estorna_Caixa(l, "D", QStringLiteral("Cancelamento de Desconto"), l.desconto);
            Estorna_Financeiro(l);
        }
    }

private:
    [[noreturn]] void alterado(const LinhaRecibo& l) const
    {
        // The title is named by its document number, or by its nreg when it has none.
        throw ErroRecibo(u8("O título %1 foi alterado depois deste recibo. O recibo não foi cancelado.")
                             .arg(l.ndocto.isEmpty() ? QString::number(l.nregFin) : l.ndocto));
    }

    void Estorna_Caixa(const LinhaRecibo& l, const char* dc, const QString& descricao, Currency valor)
    {
        LinhaCaixa cx;
        cx.dc = QLatin1String(dc);
        // The reversal is dated today and booked on the register given in the request, while the
        // branch comes from the receipt line.
        cx.data = cx.dtvencto = e_.hoje;
        cx.fpg = l.tipo;
        cx.descricao = descricao.left(70);
        cx.ndocto = l.ndocto;
        cx.valor = valor;
        cx.cliforn = l.cliente;
        cx.caixa = e_.caixa;
        cx.filial = l.filial;
        GravaCaixa(c_, cx);
    }

    // Sets the state the reversal needs, only from the state the receipt left: the
    // payment voided; a title settled in full reopened; a title settled in part
    // given back the settled part (the inverse of the write-off's reduction).
    void Estorna_Financeiro(const LinhaRecibo& l)
    {
        int n = 0;
        if (l.dc == QLatin1String("C")) {
            n = c_.exec(QStringLiteral("update movfin set baixa='E' where nreg=? and baixa in ('N','S')"), {l.nregFin});
        } else if (l.valorpg < l.valor) {
            // What the write-off left to pay, used to check that the title was not touched since.
            // With valor 100, valorpg 60, juros 5 and desconto 0 it is 45: the row must still show
            // vlpgto 45, then gets vlpgto 100 and has 60 added to vlvencto.
            const Currency deixado = l.valor - l.valorpg + l.juros - l.desconto;
            n = c_.exec(QStringLiteral("update movfin set vlvencto=vlvencto+?, vlpgto=? where nreg=? and baixa='N' and vlpgto=?"),
                        {l.valorpg.toDouble(), l.valor.toDouble(), l.nregFin, deixado.toDouble()});
        } else {
            n = c_.exec(QStringLiteral("update movfin set baixa='N' where nreg=? and baixa='E'"), {l.nregFin});
        }
        if (n != 1)
            alterado(l);
    }

    // The excess credit the receipt gave, used up while still untouched.
    void Estorna_Credito(const LinhaRecibo& l)
    {
        if (c_.exec(QStringLiteral("update credcl set baixa='S', vlbaixa=credito where nreg=? and baixa='N' "
                                   "and coalesce(vlbaixa,0)=0 and credito=?"),
                    {l.nregFin, l.valor.toDouble()})
            != 1)
            alterado(l);
    }

    // The store credit the payment spent, given back as a new open credit.
    void Inclui_Credito(const LinhaRecibo& l)
    {
        const qint64 nreg = Bib::ProximoRegistro(c_, QStringLiteral("CREDCL"), QStringLiteral("NREG"));
        c_.exec(QStringLiteral("insert into credcl (nreg, cliforn, dtped, credito, vlbaixa, descricao, baixa, usuario, filial) "
                               "values (?,?,?,?,0,?,'N',?,?)"),
                {QVariant(nreg), l.cliente, e_.hoje, l.valor.toDouble(),
                 QString(QStringLiteral("Ref. Cancelamento do Recibo ") + QString::number(e_.recibo)), e_.usuario.left(10),
                 e_.filial});
    }

    db::Connection& c_;
    const CancelamentoRecibo& e_;
    QString descricao_;
};

} // namespace

// An early answer only: nothing is locked here, so CancelaRecibo repeats both tests inside its
// transaction. A number without any receipt is reported as an old one, because it has no lines.
QString ChecaCancelamentoRecibo(db::Connection& c, int recibo)
{
    const QString uscanc = c.scalar(QStringLiteral("select uscanc from ctrrec where recibo=?"), {recibo}).toString();
    if (!uscanc.trimmed().isEmpty())
        return jaCancelado();
    if (recibosAntigo(linhasDoRecibo(c, recibo)))
        return antigo();
    return {};
}

int FechamentoDoRecibo(db::Connection& c, int recibo)
{
    // With no matching payment min() still returns one row, holding null, which reads as 0. Only
    // this lowest number is then looked up in ctrcx; when it is not marked closed the result is 0.
    QSqlQuery& q = c.select(QStringLiteral("select min(m.nfecha) from recibos r join movfin m on m.nreg=r.nreg_fin "
                                           "where r.recibo=? and r.dc='C' and m.nfecha>0"),
                            {recibo});
    const int nfecha = q.next() ? q.value(0).toInt() : 0;
    q.finish();
    if (nfecha <= 0)
        return 0;
    return c.scalar(QStringLiteral("select count(*) from ctrcx where nfecha=? and fechado=?"), {nfecha, true}).toInt() > 0
               ? nfecha
               : 0;
}

void CancelaRecibo(db::Connection& c, const CancelamentoRecibo& e)
{
    if (!c.scalar(QStringLiteral("select admin from us where nome=?"), {e.usuario}).toBool())
        throw ErroRecibo(u8("Somente um administrador pode cancelar recibos."));
    db::Transaction t(c);
    // The header first: its lock makes a second workstation wait, and then find it
    // cancelled.
    if (c.exec(QStringLiteral("update ctrrec set dtcanc=?, uscanc=? where recibo=? and (uscanc is null or trim(uscanc)='')"),
               {e.hoje, e.usuario.left(10), e.recibo})
        != 1)
        throw ErroRecibo(jaCancelado());
    // Read after the header update, so that a second workstation held at that lock does not work
    // from the same lines.
    const std::vector<LinhaRecibo> linhas = linhasDoRecibo(c, e.recibo);
    if (recibosAntigo(linhas))
        throw ErroRecibo(antigo());
    QString descricao, cliente;
    {
        QSqlQuery& q = c.select(QStringLiteral("select descricao, cliente from ctrrec where recibo=?"), {e.recibo});
        if (q.next()) {
            descricao = q.value(0).toString().trimmed();
            cliente = q.value(1).toString().trimmed();
        }
        q.finish();
    }
    Estorno estorno(c, e, descricao);
    for (const LinhaRecibo& l : linhas)
        estorno.estorna(l);
    // Logged before the commit and on the same connection, so that the event and the reversal are
    // kept together.
    Bib::GravaEvento(c, QStringLiteral("CANCREC"), QStringLiteral("C"), cliente, QString(), 0, e.recibo, e.motivo, e.motivo);
    t.commit();
}

} // namespace nvx::receivables
