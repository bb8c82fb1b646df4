/*
 * Settles a customer's titles with one or more payments and records the whole as a numbered
 * receipt. ChecaBaixaCarteira judges the input beforehand and is not called by the posting, so the
 * caller must run it. PostaBaixaCarteira opens the transaction and hands the work to Postagem,
 * which first gathers the chosen titles, then inserts the payments, then closes or reduces the
 * titles, and last records any credit left to the customer. Each payment, title and credit adds a
 * line to the receipt.
 */
#include "receivables/baixacarteira.h"
#include "core/bib/bib_codigos_novos.h"
#include "core/bib/bib_credito.h"
#include "platform/base/utf8.h"
#include "platform/db/connection.h"
#include "platform/db/transaction.h"
#include "receivables/lancamentobaixa.h"

#include <QSqlQuery>

namespace nvx::receivables {

// The first failure found is answered, with the field it concerns; an empty result means that the
// input may be posted.
ChecagemBaixa ChecaBaixaCarteira(const BaixaCarteira& b, Currency saldoAberto, Currency creditoDisponivel)
{
    if (b.cliforn.trimmed().isEmpty())
        return {u8("Selecione o cliente antes de continuar"), CampoBaixa::Cliente};
    if (b.descricao.trimmed().isEmpty())
        return {u8("Preencha a descrição antes de continuar"), CampoBaixa::Descricao};
    if (b.conta.trimmed().isEmpty())
        return {u8("Selecione a conta antes de continuar"), CampoBaixa::Conta};
    // Only a balance of exactly zero is refused.
    if (saldoAberto.raw() == 0)
        return {u8("Não existe saldo em aberto para este cliente"), CampoBaixa::Cliente};
    Currency credito;
    for (const PagamentoCarteira& p : b.pagamentos)
        if (p.fpg == QLatin1String("CL"))
            credito += p.valor;
    // The payments in form "CL" are summed before the comparison, so several small ones cannot
    // pass the limit together. An excess under 100 raw units is tolerated.
    if ((credito - creditoDisponivel) >= Currency::fromRaw(100))
        return {u8("Crédito do Cliente utilizado maior que o disponível"), CampoBaixa::Recebimentos};
    return {};
}

namespace {

// One line of the receipt, numbered from its counter.
struct LinhaRecibo {
    // Fields left untouched go to the receipt as zero, or as null for the date; a payment line,
    // for instance, sets no principal, interest or discount.
    QString dc, tipo, ndocto;
    int nf = 0;
    QDate dtvencto;
    Currency valor, valorpg, juros, desconto;
    int nregFin = 0;
};

// Holds the state of a single posting: the receipt number, the titles taking part and the interest
// and discount not yet given to a payment. These are used up along the way, so each posting needs
// a new object.
class Postagem {
public:
    Postagem(db::Connection& c, const BaixaCarteira& b) : c_(c), b_(b) {}

    int posta()
    {
        // Taken first because the receipt header and every line written by linha() carry this
        // number.
        recibo_ = int(Bib::ProximoRegistro(c_, QStringLiteral("CTRREC"), QStringLiteral("RECIBO")));
        Currency recebido;
        for (const PagamentoCarteira& p : b_.pagamentos)
            recebido += p.valor;
        c_.exec(QStringLiteral("insert into ctrrec (recibo, cliente, dtcad, filial, valor, descricao, usuario) "
                               "values (?,?,?,?,?,?,?)"),
                {recibo_, b_.cliforn, b_.hoje, b_.filial, recebido.toDouble(), b_.descricao.left(70), b_.usuario.left(10)});
        // Must precede the payments: it fills titulos_, juros_ and desconto_, which pagamento()
        // reads, and titulos_ also drives the loop over the titles.
        jurosEDescontos();
        for (const PagamentoCarteira& p : b_.pagamentos)
            pagamento(p);
        for (const TituloCarteira& t : titulos_)
            titulo(t);
        credito();
        return recibo_;
    }

private:
    // Fills what the cash rows of this posting share; the order number and the complement are left
    // to the caller.
    LinhaCaixa caixa(const char* dc, const QString& fpg, const QString& descricao, const QString& ndocto, Currency valor,
                     const QDate& vencto) const
    {
        LinhaCaixa l;
        l.dc = QLatin1String(dc);
        l.data = b_.hoje;
        l.dtvencto = vencto;
        l.fpg = fpg;
        l.descricao = descricao;
        l.ndocto = ndocto;
        l.valor = valor;
        l.cliforn = b_.cliforn;
        l.filial = b_.filial;
        l.caixa = b_.caixa;
        return l;
    }

    void jurosEDescontos()
    {
        for (const TituloCarteira& t : b_.titulos) {
            // A title without principal is left out here, and so is neither closed nor listed on
            // the receipt.
            if (!positivo(t.valorpg))
                continue;
            titulos_ << t;
            const QString nf = QString::number(t.nf);
            // Interest and discount get separate cash rows, not one net row, because both totals
            // are also carried on to the payments.
            if (positivo(t.juros))
                GravaCaixa(c_, caixa("D", t.tipo, QStringLiteral("Juros/Multa Ped/NF ") + nf, t.ndocto, t.juros, b_.dataPainel));
            if (positivo(t.multa))
                GravaCaixa(c_, caixa("C", t.tipo, QStringLiteral("Desconto Ped/NF ") + nf, t.ndocto, t.multa, b_.dataPainel));
            juros_ += t.juros;
            desconto_ += t.multa;
        }
    }

    void pagamento(const PagamentoCarteira& p)
    {
        // Null when no title takes part; the payment is then stored with order and invoice 0 and
        // no original due date.
        const TituloCarteira* primeiro = titulos_.isEmpty() ? nullptr : &titulos_.first();
        LinhaCaixa cx = caixa("C", p.fpg, b_.descricao + QLatin1Char(' ') + b_.nomeCliente, p.ndocto, p.valor, p.dtvencto);
        cx.compl_ = p.compl_;
        cx.nped = primeiro ? primeiro->nped : 0;
        // The cash row goes in before the movfin row because the use of customer credit below
        // needs the numbers of both.
        const int nregCx = GravaCaixa(c_, cx);

        // The interest and discount of the titles go to the first payments.
        Currency vlvencto, vlacresc, vldesc;
        // On both paths vlvencto + vlacresc - vldesc equals the payment. With interest 10 and
        // discount 2, a payment of 100 stores 92, 10 and 2. A first payment of 5 is within the net
        // 8, so it is stored wholly as vlacresc and leaves 10 - 2 - 5 = 3; a next one of 50 then
        // stores 47 and 3.
        if (p.valor <= juros_ - desconto_) {
            vlacresc = p.valor;
            juros_ = juros_ - desconto_ - p.valor;
        } else {
            vlvencto = p.valor - juros_ + desconto_;
            vlacresc = juros_;
            vldesc = desconto_;
            juros_ = {};
        }
        // The discount is used up by the first payment on either path, so a later one must not
        // count it again.
        desconto_ = {};
        // Option 0 leaves the new title open with BAIXA "N"; any other stores "S", and option 2
        // also fills dtbanco with the payment's due date.
        const bool aberto = p.opcao == 0;
        // The payment refers to a title's document in nrobanco only when there is exactly one;
        // with several, no single document would be right. It also guarantees that `primeiro` is
        // not null there.
        const bool umTitulo = titulos_.size() == 1;
        c_.exec(QStringLiteral("insert into movfin (filial, tipo, cliforn, dtvencto, vlvencto, vlacresc, vldesc, vlpgto, "
                               "dtpgto, dtbaixa, ndocto, conta, ccusto, fpg, dc, descricao, dtlcto, baixa, dtbanco, rem, ret, "
                               "vendedor, comissao, nped, nrobanco, nf, serie, tpnf, caixa, at_cobranca, bonus_cobranca) "
                               "values (?,'C',?,?,?,?,?,?,?,?,?,?,'00.01',?,'C',?,?,?,?,0,?,?,?,?,?,?,?,'NE',?,?,?)"),
                {b_.filial, b_.cliforn, primeiro ? QVariant(primeiro->dtvencto) : QVariant(), vlvencto.toDouble(),
                 vlacresc.toDouble(), vldesc.toDouble(), p.valor.toDouble(), p.dtvencto, b_.dtBaixa,
                 p.ndocto.isEmpty() ? QVariant() : QVariant(p.ndocto), b_.conta, p.fpg, b_.descricao.left(70), b_.hoje,
                 aberto ? QStringLiteral("N") : QStringLiteral("S"), p.opcao == 2 ? QVariant(p.dtvencto) : QVariant(),
                 p.fpg == QLatin1String("BR") ? QVariant(0) : QVariant(), b_.vendedor, b_.comissao,
                 primeiro ? primeiro->nped : 0, umTitulo ? QVariant(primeiro->ndocto.left(12)) : QVariant(),
                 primeiro ? primeiro->nf : 0, primeiro ? primeiro->serie : QString(), b_.caixa,
                 b_.atCobranca.isEmpty() ? QVariant() : QVariant(b_.atCobranca),
                 b_.atCobranca.isEmpty() ? QVariant() : QVariant(b_.bonusCobranca)});
        // Read straight after the insert, before another insert on this connection can change the
        // last number.
        const int nregFin = c_.lastInsertId(QStringLiteral("MOVFIN"), QStringLiteral("NREG")).toInt();
        if (p.fpg == QLatin1String("CL"))
            Bib::UtilizaCreditoCliente(c_, b_.cliforn, QString(), QString(), nregFin, nregCx, p.valor.toDouble());
        LinhaRecibo r;
        r.dc = QStringLiteral("C");
        r.tipo = p.fpg;
        r.ndocto = p.ndocto;
        r.nf = p.compl_.trimmed().toInt();
        r.dtvencto = p.dtvencto;
        r.valor = p.valor;
        r.nregFin = nregFin;
        linha(r);
    }

    void titulo(const TituloCarteira& t)
    {
        // A title of 100 with 60 paid stays open with a vlvencto of 40; one paid in full gets
        // BAIXA "E", since the payment rows already inserted take its place.
        const bool parte = t.valorpg < t.valor;
        const bool boleto = t.tipo == QLatin1String("BR");
        QString nominal;
        Currency vldescTitulo;
        {
            // The nominal and the stored discount are not among the values handed in, so they are
            // read from the title. If the row is gone they stay blank, and the update then matches
            // nothing and raises.
            QSqlQuery& q = c_.select(QStringLiteral("select nominal, vldesc from movfin where nreg=?"), {t.nreg});
            if (q.next()) {
                nominal = q.value(0).toString().trimmed();
                vldescTitulo = Currency::fromDouble(q.value(1).toDouble());
            }
            q.finish();
        }
        // Closed or reduced only while still open with the value listed.
        const QString ret = boleto ? QStringLiteral(", ret=0") : QString();
        const int mudou = parte
            ? c_.exec(QStringLiteral("update movfin set vlvencto=?, vlpgto=?, baixa='N', rem=0") + ret
                          + QStringLiteral(" where nreg=? and baixa='N' and vlpgto=?"),
                      {(t.valor - t.valorpg).toDouble(), (t.valor - t.valorpg + t.juros - t.multa).toDouble(), t.nreg,
                       t.valor.toDouble()})
            : c_.exec(QStringLiteral("update movfin set baixa='E', rem=0") + ret
                          + QStringLiteral(" where nreg=? and baixa='N' and vlpgto=?"),
                      {t.nreg, t.valor.toDouble()});
        // Raising here also undoes the receipt, the cash rows and the payments already inserted,
        // since the commit is not reached.
        if (mudou != 1)
            throw ErroBaixa(TituloAlterado(t.ndocto));
        // A partly paid boleto is still open, so the alternatives of its order are left alone
        // until it is paid in full.
        if (!parte && boleto && b_.parcelaUnica) {
            const bool unica = nominal == QLatin1String("UNICA");
            if (t.nped > 0)
                Bib::CancelaBoletosPedido(c_, t.nped, unica);
            if (unica)
                GravaCaixa(c_, caixa("C", QStringLiteral("CL"), u8("Desconto Parcela Única ") + QString::number(t.nf),
                                     t.ndocto, vldescTitulo, b_.dataPainel));
        }
        LinhaRecibo r;
        // On the receipt titles and new credit are "D" lines and payments are "C" lines.
        r.dc = QStringLiteral("D");
        r.tipo = t.tipo;
        r.ndocto = t.ndocto;
        r.nf = t.nf;
        r.dtvencto = t.dtvencto;
        r.valor = t.valor;
        r.valorpg = t.valorpg;
        r.juros = t.juros;
        r.desconto = t.multa;
        r.nregFin = t.nreg;
        linha(r);
        BaixaCreditoDoTitulo(c_, t.nreg, vldescTitulo);
    }

    void credito()
    {
        // Zero or a negative amount creates neither a credcl row nor a receipt line.
        if (!positivo(b_.credCliente))
            return;
        const int nreg = int(Bib::ProximoRegistro(c_, QStringLiteral("CREDCL"), QStringLiteral("NREG")));
        c_.exec(QStringLiteral("insert into credcl (nreg, cliforn, dtped, credito, vlbaixa, descricao, baixa, usuario, filial) "
                               "values (?,?,?,?,0,?,'N',?,?)"),
                {nreg, b_.cliforn, b_.dtBaixa, b_.credCliente.toDouble(),
                 u8("Ref. diferença na baixa de títulos em carteira"), b_.usuario.left(10), b_.filial});
        LinhaRecibo r;
        r.dc = QStringLiteral("D");
        r.tipo = QStringLiteral("CL");
        r.ndocto = QStringLiteral("Cred Cliente");
        // The credit counts as both value and principal, and nregFin holds the credcl number here,
        // not a movfin one.
        r.valor = r.valorpg = b_.credCliente;
        r.nregFin = nreg;
        linha(r);
    }

    void linha(const LinhaRecibo& r)
    {
        // Lines have their own counter, apart from the receipt number that groups them.
        const qint64 nreg = Bib::ProximoRegistro(c_, QStringLiteral("RECIBOS"), QStringLiteral("NREG"));
        c_.exec(QStringLiteral("insert into recibos (nreg, recibo, cliente, filial, dtcad, dc, tipo, ndocto, nf, dtvencto, "
                               "valor, valorpg, juros, desconto, nreg_fin) values (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)"),
                {nreg, recibo_, b_.cliforn, b_.filial, b_.hoje, r.dc, r.tipo, r.ndocto.left(16), r.nf,
                 r.dtvencto.isValid() ? QVariant(r.dtvencto) : QVariant(), r.valor.toDouble(), r.valorpg.toDouble(),
                 r.juros.toDouble(), r.desconto.toDouble(), r.nregFin});
    }

    db::Connection& c_;
    // Kept by reference, so the input must outlive the object; PostaBaixaCarteira uses a temporary
    // that ends within its own call.
    const BaixaCarteira& b_;
    QList<TituloCarteira> titulos_;
    Currency juros_, desconto_;
    int recibo_ = 0;
};

} // namespace

int PostaBaixaCarteira(db::Connection& conexao, const BaixaCarteira& b)
{
    db::Transaction t(conexao);
    const int recibo = Postagem(conexao, b).posta();
    // Reached only when posta() returns; an exception passes it by and goes on to the caller.
    t.commit();
    return recibo;
}

} // namespace nvx::receivables
