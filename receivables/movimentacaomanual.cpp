/*
 * Checks a hand-entered charge, totals a customer's cash book and writes the charge as a "D" row
 * in the cash book plus an open "C" row in movfin. Writing does not repeat the form checks, so
 * ChecaMovimentacaoManual has to pass first.
 */
#include "receivables/movimentacaomanual.h"
#include "platform/base/utf8.h"
#include "platform/db/connection.h"
#include "platform/db/transaction.h"
#include "receivables/lancamentobaixa.h"

#include <QVariant>

namespace nvx::receivables {

QString ChecaMovimentacaoManual(const MovimentacaoManual& m)
{
    if (m.cliforn.trimmed().isEmpty())
        return u8("Selecione o cliente antes de continuar");
    if (m.fpg.isEmpty())
        return u8("Selecione o tipo de docto antes de continuar");
    if (m.ndocto.trimmed().isEmpty())
        return u8("Digite o número de documento antes de continuar");
    if (m.descricao.trimmed().isEmpty())
        return u8("Digite a descrição antes de continuar");
    if (m.valor.raw() == 0)
        return u8("Digite o valor antes de continuar");
    return {};
}

Currency SaldoCaixaCliente(db::Connection& c, const QString& cliforn)
{
    // Rows with any other dc count as 0, and a customer without rows gets 0 instead of null.
    // Debits of 100 and credits of 30 give 70.
    return Currency::fromDouble(
        c.scalar(QStringLiteral("select coalesce(sum(case when dc='D' then valor when dc='C' then -valor else 0 end),0) "
                                "from caixa where cliforn=?"),
                 {cliforn})
            .toDouble());
}

void GravaMovimentacaoManual(db::Connection& c, const MovimentacaoManual& m)
{
    const QString cliforn = m.cliforn.trimmed();
    db::Transaction t(c);
    const QVariant nome = c.scalar(QStringLiteral("select nome from cliforn where tipo='C' and codigo=?"), {cliforn});
    if (!nome.isValid())
        throw ErroMovimentacao(u8("Cliente não cadastrado"));
    // The customer's name goes last, so it is what the cut to 70 characters shortens first: a
    // 60-character description leaves room for 9 of the name.
    const QString descricao = QString(m.descricao + QLatin1Char(' ') + nome.toString().trimmed()).left(70);
    const QString conta = c.scalar(QStringLiteral("select conta from fpg where codigo=?"), {m.fpg}).toString().trimmed();
    LinhaCaixa cx;
    cx.dc = QStringLiteral("D");
    cx.data = m.hoje;
    cx.dtvencto = m.vencto;
    cx.fpg = m.fpg;
    cx.descricao = descricao;
    cx.ndocto = m.ndocto;
    cx.valor = m.valor;
    cx.cliforn = cliforn;
    cx.caixa = m.caixa;
    cx.filial = m.filial;
    GravaCaixa(c, cx);
    // Only a "BR" title starts with ret at 0; other types leave it null, while rem is 0 for both.
    const bool boleto = m.fpg == QLatin1String("BR");
    // The payment date and value start out equal to the due date and value, and baixa 'N' is what
    // marks the row as open. The document number is cut to 16 characters here, though the
    // cash-book row receives it whole.
    c.exec(QStringLiteral("insert into movfin (dtlcto, dt_docto, dtpgto, dtvencto, fpg, dc, vlpgto, vlvencto, baixa, ndocto, "
                          "tipo, cliforn, descricao, filial, conta, ccusto, rem, ret, caixa) "
                          "values (?,?,?,?,?,'C',?,?,'N',?,'C',?,?,?,?,'00.01',0,?,?)"),
           {m.hoje, QDateTime(m.hoje, QTime(0, 0)), m.vencto, m.vencto, m.fpg, m.valor.toDouble(), m.valor.toDouble(),
            m.ndocto.left(16), cliforn, descricao, m.filial, conta.isEmpty() ? QVariant() : QVariant(conta),
            boleto ? QVariant(0) : QVariant(), m.caixa});
    t.commit();
}

} // namespace nvx::receivables
