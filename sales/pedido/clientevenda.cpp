/*
 * Checks the customer of a sale and gathers what an order shows and takes of him, mostly from the
 * current row of DM->CF. The caller must have placed that row on the same customer as the
 * `cliforn` it passes: names and flags come from the row, overdue sums and future deliveries from
 * queries on the code, and a mismatch would put one customer's debts under another's name. The two
 * refusing checks answer true to stop, after their message. The balances are read in one step and
 * turned into text in another, so the caller holds the figures in between; nothing here writes to
 * the database.
 */
#include "sales/pedido/clientevenda.h"
#include "core/bib/bib_cadastro_checks.h"
#include "core/bib/bib_credito.h"
#include "core/principal/contextooperacao.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdatahoraservidor.h"
#include "core/sistema/tdm.h"
#include "platform/base/formats.h"
#include "platform/db/connection.h"
#include "platform/ui/ui.h"

#include <QDate>

namespace nvx::sales {

using core::DM;

namespace {

// A column the dataset lacks reads as an empty string, the same as a blank one, so callers need a
// single test for "nothing there". Trimming makes a field of spaces count as blank in those tests
// too.
QString campoCliente(const char* coluna)
{
    const db::Field* f = DM->CF.findField(QString::fromLatin1(coluna));
    return f ? f->asString().trimmed() : QString();
}

// Takes the date from the server clock object when the main object holds one, and from the
// workstation otherwise, so a due date can still be judged without it.
QDate hojeNoServidor()
{
    auto& relogio = core::principal().fDataHoraServidor;
    return relogio ? relogio->pegaData() : QDate::currentDate();
}

} // namespace

bool RecusaRestricoesCliente(const QString& cliforn, const QString& op, const QString& modo)
{
    if (modo != QLatin1String("CHECAR"))
        return false;
    const QString atencao = QStringLiteral("Atenção!!!");
    const QString nome = campoCliente("NOME");
    if (DM->CF[QStringLiteral("SPC")].asBoolean()) {
        ui::ui().message(atencao,
                         nome + QStringLiteral("\rEste cliente tem registro no SPC/SERASA.\rPor favor, procurar Depto Financeiro."),
                         ui::Icon::Error);
        return true;
    }
    // Without an open company row there is no tolerance. TOLATRASO 5 on 20 March puts the cut at
    // 15 March, and as the query asks for dates strictly before it, an instalment due on the 14th
    // counts and one due on the 15th does not. Zero or a negative tolerance leaves the cut at
    // today, so what falls due today is not overdue.
    const int tolerancia = DM->Empr.active() ? DM->Empr[QStringLiteral("TOLATRASO")].asInteger() : 0;
    const QDate corte = hojeNoServidor().addDays(tolerancia < 1 ? 0 : -tolerancia);
    // The sum over no rows is null, which converts to 0, so a customer without overdue instalments
    // needs no separate test.
    const double atraso =
        DM->connection()
            .scalar(QStringLiteral("select sum(vlpgto) from movfin where cliforn=? and tipo='C' and baixa='N'"
                                   " and dtpgto<? and fpg in ('BR','RR','DC','BS')"),
                    {cliforn, corte})
            .toDouble();
    if (atraso <= 0)
        return false;
    // The operation decides only between the flat refusal and the question: operations outside
    // these three are asked about, even when the company blocks overdue customers.
    const bool venda = op == QLatin1String("2") || op == QLatin1String("I") || op == QLatin1String("L");
    if (venda && DM->Empr.active() && DM->Empr[QStringLiteral("BLOQATRASO")].asBoolean()) {
        ui::ui().message(atencao,
                         nome + QStringLiteral("\rEste cliente tem valores em atraso.\rPor favor, procurar Depto Financeiro."),
                         ui::Icon::Error);
        return true;
    }
    // Any answer other than Yes counts as a refusal.
    return ui::ui().message(atencao, nome + QStringLiteral("\rEste cliente tem valores em atraso.\rContinuar a operação?."),
                            ui::Icon::Warning, ui::Yes | ui::No)
           != ui::Yes;
}

SaldosCliente LeSaldosCliente(const QString& cliforn)
{
    // The braces fill `aberto`, `exame` and `credito` by position. All three are Currency, so a
    // changed order here or in the struct would still compile and show one balance as another.
    return {Currency::fromDouble(Bib::SaldoDevedorCliente(cliforn)), Currency::fromDouble(Bib::TotalPedidoExame()),
            Currency::fromDouble(Bib::SaldoCreditoCliente(cliforn))};
}

ExibicaoCliente ExibeCliente(const SaldosCliente& saldos)
{
    ExibicaoCliente e;
    // Only positive balances get a line; zero or a negative one leaves the text empty.
    if (saldos.credito > Currency())
        e.credito = QStringLiteral("Cred Cliente: ") + formatMoney(saldos.credito.toDouble(), 2);
    if (saldos.aberto > Currency())
        e.saldo = QStringLiteral("A Receber: ") + formatMoney(saldos.aberto.toDouble(), 2);
    e.nome = campoCliente("NOME");
    e.endereco = campoCliente("ENDERECO") + QStringLiteral("  ") + campoCliente("NUM") + QStringLiteral("  ")
                 + campoCliente("COMPLEMENTO") + QStringLiteral("  ") + campoCliente("CEP") + QLatin1Char(' ')
                 + campoCliente("CIDADE") + QLatin1Char(' ') + campoCliente("ESTADO");
    e.contato = campoCliente("CONTATO") + QStringLiteral("  ") + campoCliente("TELRES") + QStringLiteral("  ")
                + campoCliente("TELCOM");
    if (!campoCliente("CGC").isEmpty())
        e.cgc = Bib::MascaraCNPJCPF(campoCliente("CGC"));
    const QString vendedor = campoCliente("VENDEDOR");
    // The code is shown only when the open salesperson table has it: a lookup that finds no row
    // gives an invalid value, and `e.vendedor` then stays empty.
    if (!vendedor.isEmpty() && DM->Vendedor.active()
        && DM->Vendedor.lookup(QStringLiteral("CODIGO"), {vendedor}, QStringLiteral("CODIGO")).isValid())
        e.vendedor = vendedor;
    // Any one of the three is enough: a row with a blank CGC but ESTADO "EX" gives true, as does
    // one with just the ESTRANGEIRO flag.
    e.documentoNFe = !campoCliente("CGC").isEmpty() || campoCliente("ESTADO") == QLatin1String("EX")
                     || DM->CF[QStringLiteral("ESTRANGEIRO")].asBoolean();
    return e;
}

bool RecusaEntregaFutura(const QString& cliforn, const QString& op)
{
    if ((op != QLatin1String("2") && op != QLatin1String("I")) || core::contexto().Op == QLatin1String("Venda Cgr"))
        return false;
    db::Connection& c = DM->connection();
    // The customer's items are counted only when it has such a sale at all: a plan
    // the server made on tables it still took for empty walks every open item
    // against every header, for each new order.
    const bool temFutura =
        c.scalar(QStringLiteral("select nped from ctr where cliforn=? and op='I' limit 1"), {cliforn}).isValid();
    // An item counts while its `baixa` is null, so a customer whose future sales are all shipped
    // gets 0 and no question.
    const int futuras = !temFutura ? 0
                                   : c.scalar(QStringLiteral("select count(*) from movcli m inner join ctr on"
                                                             " ctr.nped=m.nped where ctr.cliforn=? and ctr.op='I'"
                                                             " and m.baixa is null"),
                                              {cliforn})
                                         .toInt();
    // The order of the two conditions matters: the box opens only when there are pending items,
    // and the function is true only when it was shown and not answered with Yes.
    return futuras > 0
           && ui::ui().message(QStringLiteral("Atenção!!!"),
                               campoCliente("NOME")
                                   + QStringLiteral("\rEste cliente tem Vendas com Entrega Futura.\rContinuar a operação?."),
                               ui::Icon::Warning, ui::Yes | ui::No)
                  != ui::Yes;
}

PadroesClienteVenda PadroesDoCliente(const QString& op, const QString& ufEmpresa)
{
    PadroesClienteVenda p;
    const QString condpg = campoCliente("CONDPG");
    // A condition of "0" means the same as a blank one. In both cases `fpg` stays without a value,
    // which tells the caller that the customer brings no payment default.
    if ((op == QLatin1String("2") || op == QLatin1String("I") || op == QLatin1String("L")) && !condpg.isEmpty()
        && condpg != QLatin1String("0")) {
        // The fallback to "BR" means that `fpg` is never blank when the customer has a payment
        // condition.
        p.fpg = campoCliente("FPG").isEmpty() ? QStringLiteral("BR") : campoCliente("FPG");
        p.parcelas = condpg.left(1);
    }
    if (op != QLatin1String("T")) {
        p.transp = campoCliente("TRANSP");
        p.freteCta = campoCliente("FRETECTA");
    }
    p.uf = campoCliente("ESTADO").isEmpty() ? ufEmpresa : campoCliente("ESTADO");
    p.fj = campoCliente("FJ").isEmpty() ? QStringLiteral("F") : campoCliente("FJ");
    const QString ie = campoCliente("INSCR");
    // `fj` is tested after its default, so a row with a blank FJ counts as "F" and is no
    // contributor even with an INSCR. "ISENTO" is compared exactly, in capitals.
    p.contribuinte = p.fj == QLatin1String("J") && !ie.isEmpty() && ie != QLatin1String("ISENTO");
    return p;
}

} // namespace nvx::sales
