/*
 * Pays an open customer credit back in a chosen payment form. AchaDocumentoCredito reads the
 * document into a DocumentoCredito, and that snapshot goes to EstornaCredito, which checks the
 * caps and the user's right, opens a transaction, confirms in credcl that the snapshot still holds
 * and only then writes. DescricoesDoEstorno supplies the texts of the rows. The refusals leave as
 * RecusaCaixa, and the commit is the last step, so one raised midway keeps nothing.
 */
#include "cash/devolucaodinheiro.h"
#include "cash/fechamentocaixa.h"
#include "core/admin/direitos.h"
#include "core/bib/bib_credito.h"
#include "core/bib/bib_logs.h"
#include "core/sistema/tdatahoraservidor.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"

namespace nvx::cash {

namespace {

// The amounts are compared as money: 0,01 is the tolerance of the refund's caps.
const Currency kTolerancia = Currency::fromDouble(0.01);

const QString kOutraEstacao = QStringLiteral("O crédito do cliente foi utilizado em outra estação. Refaça a operação.");

// The fragment opens with " and" so it can be appended to a where clause that already has a
// condition. A sale return's credit is the one whose tipo is null.
QString condicaoTipo(bool orcamento)
{
    return orcamento ? QStringLiteral(" and tipo='O'") : QStringLiteral(" and tipo is null");
}

} // namespace

std::optional<DocumentoCredito> AchaDocumentoCredito(db::Connection& c, int ndoc, bool orcamento)
{
    db::Query q(&c);
    // Both joined tables have a tipo column, so the shared condition is qualified here: " and
    // tipo='O'" becomes " and k.tipo='O'". The left join keeps a credit whose customer is not
    // found, with no name.
    q.setSql(QStringLiteral("select k.vlnf, k.credito, k.cliforn, k.nf, k.nped, f.nome from credcl k"
                            " left join cliforn f on f.codigo=k.cliforn and f.tipo='C'"
                            " where k.nped=:nped and k.baixa='N' and coalesce(k.vlbaixa,0)=0")
             + condicaoTipo(orcamento).replace(QLatin1String(" tipo"), QLatin1String(" k.tipo")));
    q.setParam(QStringLiteral("nped"), ndoc);
    q.open();
    if (q.isEmpty())
        return std::nullopt;
    DocumentoCredito d;
    d.ndoc = ndoc;
    d.orcamento = orcamento;
    d.valor = q[QStringLiteral("VLNF")].asCurrency();
    d.saldo = q[QStringLiteral("CREDITO")].asCurrency();
    d.cliforn = q[QStringLiteral("CLIFORN")].asString().trimmed();
    d.nome = q[QStringLiteral("NOME")].asString().trimmed();
    d.nf = q[QStringLiteral("NF")].asInteger();
    d.nped = q[QStringLiteral("NPED")].asInteger();
    return d;
}

// The wording depends on the origin and on the form. For a sale return with nf 123, "R$" gives
// caixaDebito "Devolução R$ Ref NF Dev Venda 123" and "BR" gives "Estorno BR Ref NF Dev Venda
// 123"; without an invoice the "NF " goes and the document number takes the place of 123.
DescricoesEstorno DescricoesDoEstorno(const DocumentoCredito& d, const QString& fpg)
{
    DescricoesEstorno e;
    const QString doc = QString::number(d.ndoc);
    const bool dinheiro = fpg == QLatin1String("R$");
    if (d.orcamento) {
        e.caixaCredito = QStringLiteral("ESTORNO/DEV REF CANCELAMENTO ORÇAMENTO ") + doc;
        e.caixaDebito = QStringLiteral("Estorno Ref Cancelamento Orçamento ") + doc;
        e.financeiro = QStringLiteral("ESTORNO REF CANC ORÇAMENTO ") + doc;
    } else {
        const bool comNF = d.nf >= 1;
        const QString ref = comNF ? QString::number(d.nf) : doc;
        // ndocto is filled only here; left empty, it is written as null by EstornaCredito.
        if (comNF)
            e.ndocto = ref;
        e.caixaCredito = (comNF ? QStringLiteral("ESTORNO/DEVOLUÇÃO REF NF DEV VENDA ")
                                : QStringLiteral("ESTORNO/DEVOLUÇÃO REF DEV VENDA "))
            + ref;
        const QString nfTexto = comNF ? QStringLiteral("NF ") : QString();
        e.caixaDebito = (dinheiro ? QStringLiteral("Devolução R$ Ref ") : QStringLiteral("Estorno ") + fpg + QStringLiteral(" Ref "))
            + nfTexto + QStringLiteral("Dev Venda ") + ref;
        e.financeiro = (dinheiro ? QStringLiteral("DEVOLUÇÃO R$ REF ") : QStringLiteral("ESTORNO ") + fpg + QStringLiteral(" REF "))
            + nfTexto.toUpper() + QStringLiteral("DEV VENDA ") + ref;
    }
    e.financeiro = QString(e.financeiro + QLatin1Char(' ') + d.nome).left(70);
    return e;
}

void EstornaCredito(db::Connection& c, const DocumentoCredito& d, const QString& fpg, Currency valor,
                    const QString& caixa, const QString& filial)
{
    // With a value of 100,00 a refund of 100,01 still passes and 100,02 is refused.
    if (valor > d.valor + kTolerancia)
        throw RecusaCaixa(QStringLiteral("O valor a ser devolvido não pode ser maior que o valor original"));
    if (valor > d.saldo + kTolerancia)
        throw RecusaCaixa(QStringLiteral("O valor a ser devolvido não pode ser maior que o saldo disponível"));
    if (!core::UsuarioTemDireito(QStringLiteral("ROTCX")))
        throw RecusaCaixa(QStringLiteral("Usuário sem permissão para esta rotina."));
    const DescricoesEstorno e = DescricoesDoEstorno(d, fpg);
    db::Transaction t(c);
    // The document as it was read: spent or refunded meanwhile elsewhere, nothing is written.
    db::Query q(&c);
    // The balance is compared within half of 0,0001 rather than for equality, so a tiny rounding
    // difference in the bound value does not look like a change. A balance altered since the
    // reading makes the count 0.
    q.setSql(QStringLiteral("select count(*) as n from credcl where nped=:nped and cliforn=:cliforn and baixa='N'"
                            " and coalesce(vlbaixa,0)=0 and abs(credito-:credito)<0.00005")
             + condicaoTipo(d.orcamento));
    q.setParam(QStringLiteral("nped"), d.ndoc);
    q.setParam(QStringLiteral("cliforn"), d.cliforn);
    q.setParam(QStringLiteral("credito"), QVariant::fromValue(d.saldo));
    q.open();
    if (q[QStringLiteral("N")].asInteger() == 0)
        throw RecusaCaixa(kOutraEstacao);
    const QDate hoje = core::TDataHoraServidor(c).pegaData();
    // The document number goes in one column and null in the other: quote 55 gives norc 55 and
    // nped null.
    const QVariant nped = d.orcamento ? QVariant() : QVariant(d.ndoc);
    const QVariant norc = d.orcamento ? QVariant(d.ndoc) : QVariant();
    const QVariant ndocto = e.ndocto.isEmpty() ? QVariant() : QVariant(e.ndocto);
    const QString insertCaixa = QStringLiteral(
        "insert into caixa (nped, norc, data, dtvencto, dc, fpg, ndocto, valor, cliforn, descricao, caixa, filial)"
        " values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    c.exec(insertCaixa, {nped, norc, hoje, hoje, QStringLiteral("C"), QStringLiteral("CL"), ndocto,
                         QVariant::fromValue(valor), d.cliforn, e.caixaCredito.left(70), caixa, filial});
    // Read before the next insert into caixa, so it is the number of the "C" row.
    const int nregCaixa = c.lastInsertId(QStringLiteral("caixa"), QStringLiteral("nreg")).toInt();
    c.exec(insertCaixa, {nped, norc, hoje, hoje, QStringLiteral("D"), fpg, ndocto, QVariant::fromValue(valor),
                         d.cliforn, e.caixaDebito.left(70), caixa, filial});
    db::Query conta(&c);
    conta.setSql(QStringLiteral("select conta from fpg where codigo=:codigo"));
    conta.setParam(QStringLiteral("codigo"), fpg);
    conta.open();
    const QVariant ret = fpg == QLatin1String("BR") ? QVariant(0) : QVariant();
    // The refund is a "C" row with a negative amount: 50,00 is written as -50,00 in vlpgto and
    // vlvencto. MovimentoCaixa sums such rows as they are, so in a form listed among the receipts
    // it lowers the register's balance.
    c.exec(QStringLiteral("insert into movfin (nped, norc, dtlcto, dtpgto, dtvencto, fpg, dc, vlpgto, vlvencto, baixa,"
                          " tipo, cliforn, ndocto, descricao, filial, conta, ccusto, rem, ret, caixa)"
                          " values (?, ?, ?, ?, ?, ?, 'C', ?, ?, 'N', 'C', ?, ?, ?, ?, ?, '00.01', 0, ?, ?)"),
           {d.orcamento ? QVariant() : QVariant(d.nped), norc, hoje, hoje, hoje, fpg,
            QVariant::fromValue(Currency() - valor), QVariant::fromValue(Currency() - valor), d.cliforn, ndocto,
            e.financeiro, filial, conta.isEmpty() ? QVariant() : conta[QStringLiteral("CONTA")].value(), ret, caixa});
    const int nregFin = c.lastInsertId(QStringLiteral("movfin"), QStringLiteral("nreg")).toInt();
    // The credit spent by its conditional write-off: a row spent meanwhile, or an
    // amount beyond what the document's rows hold, raises and undoes the refund.
    try {
        // Comes after the inserts because it needs the numbers of both rows. Its runtime_error is
        // turned into a RecusaCaixa with the same text.
        Bib::UtilizaCreditoCliente(c, d.cliforn, QString::number(d.ndoc), d.orcamento ? QStringLiteral("O") : QString(),
                                   nregFin, nregCaixa, valor.toDouble());
    } catch (const std::runtime_error& erro) {
        throw RecusaCaixa(QString::fromUtf8(erro.what()));
    }
    // "DevDinheiro" in the ten characters the log's operation column holds.
    Bib::GravaLogUS(c, QStringLiteral("DevDinheiro").left(10), d.cliforn, QString(), d.ndoc);
    t.commit();
}

} // namespace nvx::cash
