/*
 * Turns the answers gathered for a quote into database changes, and later gives the header its
 * closing status. GravaResultado claims the open header first, then books the payment and writes
 * item rows, header values, reserves and to-order entries, all in one transaction on the shared DM
 * connection. Its steps run through etapa, so a standard exception in any of them reaches the
 * caller as ErroGravacaoResultado. On closing, GravaStatusFechamento takes the codes from
 * CalculaStatusFechamento, which touches no table, and writes them in a second transaction.
 */
#include "orders/gravaresultado.h"
#include "core/bib/bib_datas.h"
#include "core/bib/bib_logs.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdm.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "sales/pedido/financeiro.h"
#include "sales/pedido/itemapedir.h"
#include "sales/pedido/parcelas.h"
#include "sales/pedido/reserva.h"

#include <QMap>

namespace nvx::orders {

using nvx::core::DM;
using nvx::core::principal;

namespace {

const char* const kAlterado = "O orçamento foi alterado em outra estação. Abra-o novamente.";

// An empty text gives false, so a true result means at least one digit.
bool soDigitos(const QString& s)
{
    for (const QChar ch : s)
        if (!ch.isDigit())
            return false;
    return !s.isEmpty();
}

bool ehBoleto(const QString& fpg)
{
    return fpg == QLatin1String("BR") || fpg == QLatin1String("BS");
}

// Runs one step of recording; a failure names it.
template <class F>
void etapa(const char* nome, F&& f)
{
    try {
        f();
    } catch (const ErroGravacaoResultado&) {
        // This one already carries its final message, such as kAlterado, and passes on without a
        // step name wrapped around it.
        throw;
    } catch (const std::exception& e) {
        throw ErroGravacaoResultado(
            QStringLiteral("Não foi possível gravar o resultado do orçamento (%1). Nada foi gravado.\n%2")
                .arg(QString::fromUtf8(nome), QString::fromUtf8(e.what()))
                .toStdString());
    }
}

// The payment of a web-shop order confirmed here: receivables of the order value, or
// for a boleto the settled cash and receivable rows of the value plus the fee.
void pagamentoSite(const GravacaoResultado& g, const QDateTime& agora)
{
    sales::LancamentoFinanceiro l;
    l.nsite = g.nsite;
    l.cliforn = g.cliforn;
    l.data = agora;
    l.fpg = g.fpgSite;
    l.op = QStringLiteral("2");
    l.tipoCF = QStringLiteral("C");
    l.valor = g.vlpedSite;
    if (ehBoleto(g.fpgSite)) {
        // A null fee counts as 0. The fee is added before GeraParcelas runs, so the instalments
        // are made from the full amount: a value of 100.00 with a fee of 3.50 is booked as 103.50.
        const QVariant taxa = DM->connection().scalar(
            QStringLiteral("select vlbolsite from empresa where filial=?"), {principal().vFilial});
        l.valor = g.vlpedSite + Currency::fromDouble(taxa.isNull() ? 0.0 : taxa.toDouble());
        l.baixa = QStringLiteral("S");
    }
    sales::GeraParcelas(g.fpgSite, g.autoriza, agora.date(), l.valor, g.parcSite);
    if (ehBoleto(g.fpgSite))
        sales::GravaCaixa(l);
    sales::GravaFinanceiro(l);
}

// Web-shop orders and shop quotes part here. A web-shop order gets its status log even when no
// authorisation was typed, but is booked only with one, and never reaches the down payment. A shop
// quote with a down payment of zero or less books nothing.
void pagamento(const GravacaoResultado& g, const QDateTime& agora)
{
    if (g.nsite > 0) {
        Bib::GravaLogSite(g.stsite, g.nsite, g.nped, QString(), QString(), QString(), g.vendedor);
        if (g.autoriza.trimmed().isEmpty())
            return;
        pagamentoSite(g, agora);
        // A payment confirmed by hand leaves its trace: who typed which authorisation.
        Bib::GravaEvento(QStringLiteral("CONFPGSITE"), QStringLiteral("C"), g.cliforn, QString(), 0, g.nped,
                         g.autoriza.trimmed(), QString());
        return;
    }
    if (g.sinal.sinal <= Currency())
        return;
    GravaSinal(g.nped, QString::number(g.nped), g.cliforn, agora, g.sinal.fpg);
}

} // namespace

// Sets no amount in the entry: the money comes from the payment rows, which must be filled before
// the call.
void GravaSinal(int nped, const QString& norc, const QString& cliforn, const QDateTime& data, const QString& fpg)
{
    sales::LancamentoFinanceiro l;
    l.nped = nped;
    l.norc = norc;
    l.cliforn = cliforn;
    l.data = data;
    l.fpg = fpg;
    l.op = QStringLiteral("O");
    l.tipoCF = QStringLiteral("C");
    sales::GravaFinanceiro(l);
}

// The blanks around a number are ignored for the test, but a text that is no card number comes
// back untrimmed. Applying it twice is harmless, since four digits fall below the 13 needed:
// "4111111111111111" gives "1111", and "1111" stays "1111". Both routines that rewrite ndocto rely
// on this.
QString DocumentoGuardado(const QString& documento)
{
    const QString d = documento.trimmed();
    if (d.size() >= 13 && d.size() <= 19 && soDigitos(d))
        return d.right(4);
    return documento;
}

std::optional<PagamentoSinal> LeCodigoPagamento(const QString& codigo)
{
    if (codigo.size() != 12 || codigo.left(2).trimmed().isEmpty() || !soDigitos(codigo.mid(2)))
        return std::nullopt;
    PagamentoSinal p;
    p.fpg = codigo.left(2).trimmed();
    p.parc = codigo.mid(2, 2).toInt();
    // Cents times 100 give the raw value in ten-thousandths. "EX0300015000" reads as form "EX", 3
    // instalments and 15000 cents, raw 1500000, which is 150.00. Eight digits times 100 can exceed
    // 32 bits, hence the 64-bit conversion.
    p.sinal = Currency::fromRaw(codigo.mid(4).toLongLong() * 100);
    return p;
}

ResultadoGravacao GravaResultado(const GravacaoResultado& g, const std::vector<ItemResultado>& itens)
{
    db::Connection& c = DM->connection();
    ResultadoGravacao r;
    // One server time serves both the header and the payment rows, so the two agree.
    r.dtAutoriza = Bib::DataHoraServidor();
    db::Transaction t(c);

    // The header passes from open to ordered once: a second workstation, or a quote
    // deleted meanwhile, finds no open header and writes nothing.
    etapa("cabeçalho do orçamento", [&] {
        const QString ndocto = c.scalar(QStringLiteral("select ndocto from ctrped where nped=?"), {g.nped}).toString();
        // The condition on env is the lock against recording twice: only a header whose env is
        // null or blank is updated, and the row count tells whether this call was the one that
        // took it. Keep it ahead of the other steps, which assume the header is theirs.
        const int n = c.exec(QStringLiteral("update ctrped set env='P', autoriza=?, stsite=?, ndocto=?, dtautoriza=?,"
                                            " atualizar='S' where nped=? and (env is null or trim(env)='')"),
                             {g.autoriza, g.stsite, DocumentoGuardado(ndocto), r.dtAutoriza, g.nped});
        if (n != 1)
            throw ErroGravacaoResultado(kAlterado);
    });
    etapa("pagamento", [&] { pagamento(g, r.dtAutoriza); });
    etapa("itens do orçamento", [&] {
        // Unmarked rows are written too, so a mark removed on the screen is also removed in the
        // table.
        for (const ItemResultado& it : itens)
            c.exec(QStringLiteral("update orc set env=?, qtde=? where nreg=?"), {it.ENV, it.QTDE, it.NREG});
    });
    etapa("valor do orçamento", [&] {
        // The forms "EX", "EV" and "DO" are stored even without a down payment; any other form
        // needs an amount above zero. Otherwise the header keeps the fpg and parc it had.
        const bool formaGuardada = g.sinal.fpg == QLatin1String("EX") || g.sinal.fpg == QLatin1String("EV")
                                   || g.sinal.fpg == QLatin1String("DO") || g.sinal.sinal > Currency();
        QString sql = QStringLiteral("update ctrped set usautoriza=?");
        QVariantList v{principal().vUsuario};
        // A web-shop order keeps its stored vlped and vloutros.
        if (g.nsite < 1) {
            sql += QStringLiteral(", vlped=?, vloutros=?");
            v << g.total.toDouble() << g.frete.toDouble();
        }
        if (formaGuardada) {
            sql += QStringLiteral(", fpg=?, parc=?");
            v << g.sinal.fpg << g.sinal.parc;
        }
        // The placeholders are positional, so values must be added in the same order as the pieces
        // of SQL, with nped last for the where clause.
        v << g.nped;
        c.exec(sql + QStringLiteral(" where nped=?"), v);
    });
    etapa("reserva dos itens", [&] {
        for (const ItemResultado& it : itens)
            if (it.ENV) {
                c.exec(QStringLiteral("update orc set baixa='R' where nreg=?"), {it.NREG});
                sales::AtualizaReserva(c, it.NBOOK, it.DI, it.QTDE);
            }
    });
    if (!g.gravarSair)
        etapa("lista de pedidos ao fornecedor", [&] {
            // Quantities are summed per product first, so a product on several marked rows is
            // handed over once: rows of 2 and 3 become a single call with 5.
            QMap<QString, int> porProduto;
            for (const ItemResultado& it : itens)
                if (it.ENV)
                    porProduto[it.NBOOK] += it.QTDE;
            const QString filial = principal().vFilial;
            for (auto it = porProduto.cbegin(); it != porProduto.cend(); ++it) {
                const QString aviso = sales::IncluiItemAPedir(c, QStringLiteral("O"), filial, filial, it.key(),
                                                              QStringLiteral("R$"), it.value(), g.nped);
                if (!aviso.isEmpty())
                    r.avisos << aviso;
            }
        });
    // The commit runs as a step as well, so its failure is reported like the others.
    etapa("gravação", [&] { t.commit(); });
    return r;
}

StatusFechamento CalculaStatusFechamento(const FechamentoOrcamento& f)
{
    StatusFechamento s;
    if (f.qtde <= 0
        || (f.tipoEnv != QLatin1String("P") && f.tipoEnv != QLatin1String("F") && f.tipoEnv != QLatin1String("C")))
        return s;
    s.grava = true;
    // With qtde 5: nat 5 gives "C"; nat 2 and vendido 3 give "F"; nat 1 and vendido 3 give "P".
    // "C" is tested first because with vendido 0 the "F" test would hold as well.
    s.env = f.nat == f.qtde ? QStringLiteral("C") : f.qtde == f.nat + f.vendido ? QStringLiteral("F") : QStringLiteral("P");
    if (f.nsite < 1) {
        s.stsite = 0;
        return s;
    }
    // A sale outranks the not-served reasons, and these outrank the status shown. The branches
    // that set loga also set stsite, which the log call in GravaStatusFechamento dereferences.
    if (f.vendeu) {
        s.stsite = f.qtde != f.nat + f.vendido ? 97 : 99;
        s.loga = true;
    } else if (!f.motivos.isEmpty()) {
        const bool esgotado = f.motivos == QLatin1String("E");
        s.stsite = s.env == QLatin1String("C") ? (esgotado ? 6 : 10)
                   : s.env == QLatin1String("F") ? (esgotado ? 98 : 96)
                                                 : (esgotado ? 7 : 9);
        s.loga = true;
    } else if (!f.status.trimmed().isEmpty()) {
        bool ok = false;
        // "3 - PAGO" yields "3 " and so 3; a two-digit code such as "12" fits as well. Text that
        // does not start with a number leaves stsite unset.
        const int codigo = f.status.left(2).trimmed().toInt(&ok);
        if (ok)
            s.stsite = codigo;
    }
    return s;
}

bool GravaStatusFechamento(const FechamentoOrcamento& f)
{
    const StatusFechamento s = CalculaStatusFechamento(f);
    if (!s.grava)
        return false;
    db::Connection& c = DM->connection();
    db::Transaction t(c);
    db::Query q(&c);
    q.setSql(QStringLiteral("select ndocto, dtautoriza from ctrped where nped=:nped"));
    q.setParam(QStringLiteral("nped"), f.nped);
    q.open();
    if (q.isEmpty())
        return false;
    QString sql = QStringLiteral("update ctrped set env=?, ndocto=?, dtautoriza=?, atualizar='S'");
    // The stored document and date are read before the query closes. Without a valid new date the
    // stored one is written back unchanged.
    QVariantList v{s.env, DocumentoGuardado(q[QStringLiteral("NDOCTO")].asString()),
                   f.dtAutoriza.isValid() ? QVariant(f.dtAutoriza) : q[QStringLiteral("DTAUTORIZA")].value()};
    q.close();
    if (!f.autoriza.trimmed().isEmpty()) {
        sql += QStringLiteral(", autoriza=?");
        v << f.autoriza;
    }
    // Tests whether a code is present, not whether it is nonzero: the 0 of a shop quote is
    // written.
    if (s.stsite) {
        sql += QStringLiteral(", stsite=?");
        v << *s.stsite;
    }
    v << f.nped;
    c.exec(sql + QStringLiteral(" where nped=?"), v);
    // The invoice goes on the log only after a sale (the fields are empty otherwise).
    if (s.loga)
        Bib::GravaLogSite(*s.stsite, f.nsite, f.nped, f.nf, f.serie, f.tpnf, f.vendedor);
    t.commit();
    return true;
}

} // namespace nvx::orders
