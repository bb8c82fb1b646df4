/*
 * Checks and posts the boletos that a user writes off by hand. ChecaBaixaBoletos judges the typed
 * values without touching the database, and BaixaBoletos does not call it, so the caller must.
 * BaixaBoletos then runs baixaUm on each row with a principal, and an exception from any of them
 * leaves before the single commit.
 */
#include "receivables/baixaboletos.h"
#include "core/bib/bib_credito.h"
#include "platform/base/utf8.h"
#include "platform/db/connection.h"
#include "platform/db/transaction.h"
#include "receivables/lancamentobaixa.h"

#include <QSqlQuery>

namespace nvx::receivables {

QString ChecaBaixaBoletos(const QList<BoletoBaixa>& linhas, const ContextoBaixaBoletos& ctx)
{
    if (ctx.dtBaixa > ctx.hoje)
        return u8("A data de baixa não pode ser maior que a data atual");
    for (const BoletoBaixa& l : linhas) {
        if (positivo(l.valorpg) && l.valorpg > l.valor)
            return u8("O valor baixado não pode ser maior que o devido");
        // A principal of 100 with a discount of 120 and no interest totals -20 and is refused.
        if (l.total().raw() < 0)
            return u8("O valor final não pode ser negativo");
    }
    return {};
}

namespace {

// The title's columns that the write-off carries on, read inside the step.
struct Titulo {
    QString filial, caixa, cliforn;
    int nfecha = 0;
};

void baixaUm(db::Connection& c, const BoletoBaixa& l, const ContextoBaixaBoletos& ctx)
{
    Titulo t;
    {
        // Read before the update, which sets nfecha to null while the remainder still needs the
        // old value. A missing row leaves the defaults, and the update below then raises.
        QSqlQuery& q = c.select(QStringLiteral("select filial, caixa, cliforn, nfecha from movfin where nreg=?"), {l.nreg});
        if (q.next()) {
            t.filial = q.value(0).toString();
            t.caixa = q.value(1).toString();
            t.cliforn = q.value(2).toString();
            t.nfecha = q.value(3).toInt();
        }
        q.finish();
    }
    // Written off only while it is still open with the value listed: a return or
    // another workstation that got there first fails the whole write-off.
    const int mudou = c.exec(
        QStringLiteral("update movfin set baixa='S', dtpgto=?, dtbanco=?, dtbaixa=?, ret=0, vlvencto=?, vldesc=?, "
                       "vlacresc=?, vlpgto=?, descricao=?, rem=0, nfecha=null where nreg=? and baixa='N' and vlpgto=?"),
        {ctx.dtBaixa, ctx.dtBaixa, ctx.dtBaixa, l.valorpg.toDouble(), l.multa.toDouble(), l.juros.toDouble(),
         l.total().toDouble(), l.descr.left(70), l.nreg, l.valor.toDouble()});
    if (mudou != 1)
        throw ErroBaixa(TituloAlterado(l.ndocto));

    BaixaCreditoDoTitulo(c, l.nreg, l.multa);

    // The rest of a partial payment stays open, due on the write-off date.
    if (l.valorpg < l.valor) {
        // Only principal counts: a title of 100 with 60 written off leaves 40, whatever the
        // interest or discount.
        const Currency resto = l.valor - l.valorpg;
        // An nf equal to nped is taken as no invoice, so the remainder gets null in nf and serie.
        const bool comNota = l.nf != l.nped;
        c.exec(QStringLiteral("insert into movfin (vlpgto, vlvencto, ndocto, nped, dtlcto, dtpgto, dtvencto, fpg, dc, baixa, "
                              "nf, serie, tipo, cliforn, filial, caixa, vendedor, comissao, rem, ret, nfecha) "
                              "values (?,?,?,?,?,?,?,?,'C','N',?,?,'C',?,?,?,?,?,0,?,?)"),
               {resto.toDouble(), resto.toDouble(), l.ndocto, l.nped, ctx.hoje, ctx.dtBaixa, ctx.dtBaixa, l.tipo,
                comNota ? QVariant(l.nf) : QVariant(), comNota ? QVariant(l.serie) : QVariant(), t.cliforn, t.filial,
                t.caixa, l.vendedor, l.comissao, l.tipo == QLatin1String("BR") ? QVariant(0) : QVariant(),
                t.nfecha > 0 ? QVariant(t.nfecha) : QVariant()});
    }

    // One cash row is reused for up to three postings; what they share is set once, and each block
    // replaces its direction, text and amount.
    LinhaCaixa cx;
    cx.data = ctx.hoje;
    cx.dtvencto = ctx.dtBaixa;
    cx.ndocto = l.ndocto;
    cx.cliforn = t.cliforn;
    cx.caixa = t.caixa;
    cx.filial = t.filial;
    cx.fpg = l.tipo;
    const QString nf = QString::number(l.nf);
    // Interest and discount are netted: 5 and 2 give one "D" row of 3, 0 and 2 give one "C" row of
    // 2, and equal amounts give none.
    const Currency ajuste = l.juros - l.multa;
    if (ajuste.raw() != 0) {
        const bool juros = ajuste.raw() > 0;
        cx.dc = juros ? QStringLiteral("D") : QStringLiteral("C");
        cx.descricao = (juros ? QStringLiteral("Juros/Multa Ped/NF ") : QStringLiteral("Desconto Ped/NF ")) + nf;
        cx.valor = juros ? ajuste : -ajuste;
        GravaCaixa(c, cx);
    }
    if (positivo(l.descPUnica)) {
        cx.dc = QStringLiteral("C");
        cx.descricao = u8("Desconto Parcela Única - Ped/NF ") + nf;
        cx.valor = l.descPUnica;
        GravaCaixa(c, cx);
    }
    if (positivo(l.total())) {
        cx.dc = QStringLiteral("C");
        // The form changes to "BR" only for this last posting; setting it earlier would alter the
        // adjustment rows, which carry the title's own form.
        cx.fpg = QStringLiteral("BR");
        cx.descricao = QStringLiteral("Ped/NF ") + nf + QLatin1Char(' ') + ctx.nomeCliente;
        cx.valor = l.total();
        GravaCaixa(c, cx);
    }
    // The single-payment boleto and the instalments are alternatives of one order.
    if (ctx.parcelaUnica && l.nped > 0)
        Bib::CancelaBoletosPedido(c, l.nped, positivo(l.descPUnica));
}

} // namespace

void BaixaBoletos(db::Connection& c, const QList<BoletoBaixa>& linhas, const ContextoBaixaBoletos& ctx)
{
    db::Transaction t(c);
    // Rows without principal are passed over, even when interest or discount was typed on them.
    for (const BoletoBaixa& l : linhas)
        if (positivo(l.valorpg))
            baixaUm(c, l, ctx);
    t.commit();
}

} // namespace nvx::receivables
