/*
 * Plans, lays out and checks the payment rows of a sale, which live in the shared buffer
 * DM->AxPgto. PlanejaPagamento empties that buffer and chooses the page; ConfirmaPagamento then
 * takes the plan, adds rows where the page needs them and tests them against the total, and
 * ConfirmaPagamentoSemDialogo runs both in turn. Business refusals come back as values, an empty
 * optional meaning accepted, while the accepted rows stay in the buffer. Amounts are split into
 * cut instalments, and the first row takes the difference so that the rows add up to the total.
 */
#include "sales/pedido/pagamentovenda.h"
#include "core/bib/bib_datas.h"
#include "core/bib/bib_numeros.h"
#include "core/sistema/principal.h"
#include "core/sistema/semente.h"
#include "core/sistema/tdm.h"
#include "platform/base/formats.h"
#include "platform/base/utf8.h"
#include "platform/db/connection.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "sales/pedido/parcelas.h"

#include <algorithm>
#include <stdexcept>
#include <vector>

namespace nvx::sales {

namespace {

using core::DM;

// Brings an amount to whole cents, so that RecusaTroco does not treat a fraction of a cent as
// money missing or left over.
Currency centavosDaVenda(double v)
{
    return Currency::fromDouble(Bib::Arredonda(-2, v));
}

QString valorDaVenda(Currency v)
{
    return formatMoney(v.toDouble());
}

// A `linha` of -1 means that the refusal concerns no particular row; row refusals count from 0.
RecusaPagamento recusaDaVenda(const QString& texto, bool atencao, int linha = -1,
                              RecusaPagamento::Campo campo = RecusaPagamento::Nenhum)
{
    return RecusaPagamento{texto, atencao, linha, campo};
}

// The rows laid out from the customer's payment condition; false when the condition
// is for another count or unreadable.
bool geraPelaCondicaoDaVenda(const QString& condicao, const QString& fpg, int parcelas, Currency total, Currency st,
                             const QDate& emissao)
{
    // The first character of the condition is its instalment count and must equal the one asked
    // for. One character is compared, so 10 or more instalments do not match and are left to the
    // page.
    if (condicao.size() <= 1 || condicao.left(1) != QString::number(parcelas))
        return false;
    // All the dates are worked out before the first row is added, so a condition that raises
    // halfway leaves no partial rows in the buffer.
    std::vector<QDate> datas;
    try {
        for (int i = 1; i <= parcelas; ++i)
            datas.push_back(Bib::CalculaVencimento(condicao, fpg, i, emissao));
    } catch (const std::invalid_argument&) {
        // A condition with fewer day groups than its count: typed on the page instead.
        return false;
    }
    const Currency semST = Currency::fromRaw((total - st).raw() / parcelas);
    db::DataSet& pg = DM->AxPgto;
    Currency soma;
    for (int i = 1; i <= parcelas; ++i) {
        Currency valor = ParcelaTruncada(total, parcelas);
        // The tax amount `st` is charged whole in the first instalment and the rest is shared
        // equally: 100.00 with 10.00 of `st` in 3 gives 40.00, 30.00 and 30.00.
        if (st > Currency())
            valor = TruncaCentavos(i == 1 ? st + semST : semST);
        pg.append();
        pg[QStringLiteral("TIPO")] = fpg;
        pg[QStringLiteral("DATA")] = QDateTime(datas[size_t(i - 1)], QTime(0, 0));
        pg[QStringLiteral("DIAS")] = double(emissao.daysTo(datas[size_t(i - 1)]));
        pg[QStringLiteral("VALOR")] = valor;
        pg.post();
        soma += valor;
    }
    pg.first();
    // Cutting to cents can lose some: three rows of 33.33 make 99.99, so against 100.00 the first
    // becomes 33.34. The cursor was put on the first row just before, and the edit relies on that.
    if (soma != total) {
        pg.edit();
        pg[QStringLiteral("VALOR")] = pg[QStringLiteral("VALOR")].asCurrency() + (total - soma);
        pg.post();
    }
    return true;
}

// The first due date of the card form `forma` from the issue date.
QDate dataCartaoDaVenda(const FormaPagamentoVenda& forma, const QDate& emissao)
{
    // A PRAZO1 of 0 is a real term and gives the issue date itself; the fallback below is for a
    // form where the column is null.
    if (forma.prazo1)
        return emissao.addDays(*forma.prazo1);
    return emissao.addDays(forma.parc == QLatin1String("S") ? 1 : 31);
}

} // namespace

// An unknown code is not an error: the caller gets the structure as it is constructed, without
// type or terms. Callers that must tell the two apart cannot do so from the result.
FormaPagamentoVenda LeFormaPagamentoVenda(const QString& codigo)
{
    db::Query q(&DM->connection());
    q.setSql(QStringLiteral("select tipopg, parc, ctarec, prazo1, prazo2 from fpg where codigo=:c"));
    q.setParam(QStringLiteral("c"), codigo);
    q.open();
    FormaPagamentoVenda f;
    if (q.eof())
        return f;
    f.tipoPg = q[QStringLiteral("TIPOPG")].asString().trimmed();
    f.parc = q[QStringLiteral("PARC")].asString().trimmed();
    f.ctarec = q[QStringLiteral("CTAREC")].asBoolean();
    // Null and 0 are kept apart, because the date rules use a default when the term is missing and
    // the stored number when it is there.
    if (!q[QStringLiteral("PRAZO1")].isNull())
        f.prazo1 = q[QStringLiteral("PRAZO1")].asInteger();
    if (!q[QStringLiteral("PRAZO2")].isNull())
        f.prazo2 = q[QStringLiteral("PRAZO2")].asInteger();
    return f;
}

// Also serves as the test that a seller exists: a blank or unknown code gives no value, while a
// registered seller with an empty name still gives one.
std::optional<QString> NomeDoVendedor(const QString& codigo)
{
    if (codigo.trimmed().isEmpty())
        return std::nullopt;
    db::Query q(&DM->connection());
    q.setSql(QStringLiteral("select nome from vendedor where codigo=:c"));
    q.setParam(QStringLiteral("c"), codigo);
    q.open();
    if (q.eof())
        return std::nullopt;
    return q[QStringLiteral("NOME")].asString();
}

// The literal text "Vendedor" stands for an order without a chosen seller. Any other text is
// returned trimmed and is not looked up. Otherwise the customer's seller is tried, then the
// logged-in user, each accepted when registered as a seller; an empty result is later refused by
// RecusaDadosPagamento.
QString VendedorDaVenda(const QString& doPedido, const QString& cliforn)
{
    if (doPedido != QLatin1String("Vendedor"))
        return doPedido.trimmed();
    db::Query cliente(&DM->connection());
    cliente.setSql(QStringLiteral("select vendedor from cliforn where codigo=:c and tipo='C'"));
    cliente.setParam(QStringLiteral("c"), cliforn);
    cliente.open();
    const QString doCliente = cliente.eof() ? QString() : cliente[QStringLiteral("VENDEDOR")].asString().trimmed();
    if (NomeDoVendedor(doCliente))
        return doCliente;
    if (NomeDoVendedor(core::principal().vUsuario))
        return core::principal().vUsuario;
    return QString();
}

// Gives the plain calendar date; moving it to a business day is left to the caller, as
// PlanejaPagamento does.
QDate DataCartaoDaForma(const QString& fpg, const QDate& emissao)
{
    return dataCartaoDaVenda(LeFormaPagamentoVenda(fpg), emissao);
}

PlanoPagamento PlanejaPagamento(const QString& fpg, const QString& cliforn, int parcelas, Currency total, Currency st,
                                const QDate& emissao)
{
    // Rows of an earlier plan must go first, because the rows laid out from the customer's
    // condition are appended to whatever the buffer holds.
    EsvaziaPagamentos();
    parcelas = std::max(parcelas, 1);
    PlanoPagamento p;
    const FormaPagamentoVenda forma = LeFormaPagamentoVenda(fpg);
    p.tipoPg = forma.tipoPg;
    p.vencimento = emissao;
    if (forma.tipoPg == QLatin1String("CC")) {
        p.dataCartao = dataCartaoDaVenda(forma, emissao);
        // The due date moves to a business day but `dataCartao` keeps the unmoved one.
        // IncluiParcelasVenda counts later card instalments from it, so a shift of the first does
        // not push the others.
        p.vencimento = Bib::ProximoDiaUtil(p.dataCartao);
    } else if (fpg == QLatin1String("BR")) {
        p.vencimento = emissao.addMonths(1);
    }
    const Currency semST = st > Currency() ? total - st : total;
    // A single instalment carries the whole total, `st` included. With several, the value leaves
    // `st` out, since IncluiParcelasVenda adds it to the first: 110.00 with 10.00 of `st` in 2
    // plans 50.00 each, laid out as 60.00 and 50.00.
    p.valorParcela = parcelas == 1 ? total : ParcelaTruncada(semST, parcelas);
    if (fpg == QLatin1String("R$")) {
        p.pagina = PlanoPagamento::Reais;
    } else if (fpg == QLatin1String("OU")) {
        p.pagina = PlanoPagamento::Varias;
    } else if (forma.ctarec) {
        // The customer's condition is tried just for forms with CTAREC set. If it does not fit,
        // the buffer stays empty and the plan keeps its initial page.
        db::Query cliente(&DM->connection());
        cliente.setSql(QStringLiteral("select condpg from cliforn where codigo=:c and tipo='C'"));
        cliente.setParam(QStringLiteral("c"), cliforn);
        cliente.open();
        const QString condicao = cliente.eof() ? QString() : cliente[QStringLiteral("CONDPG")].asString().trimmed();
        if (geraPelaCondicaoDaVenda(condicao, fpg, parcelas, total, st, emissao))
            p.pagina = PlanoPagamento::Condicao;
    }
    return p;
}

// Appends the instalments of one form after the rows already there, so several forms can be
// combined. The sum returned is that of the amounts as laid out, before the first row is
// corrected, which lets the caller notice that the value given did not match `valor`.
Currency IncluiParcelasVenda(const QString& fpg, const QString& ndocto, const QString& complemento,
                             const QDate& vencimento, Currency valorParcela, Currency valor, int parcelas,
                             Currency st, const QDate& dataCartao, const QDate& emissao)
{
    const FormaPagamentoVenda forma = LeFormaPagamentoVenda(fpg);
    const bool cheque = forma.tipoPg == QLatin1String("CH");
    const bool cartao = forma.tipoPg == QLatin1String("CC");
    const int n = std::max(parcelas, 1);
    db::DataSet& pg = DM->AxPgto;
    if (!pg.active())
        EsvaziaPagamentos();
    pg.last();
    // Remembers where the new rows begin: with two rows already present it is 3. The correction at
    // the end needs it so as not to change another form's row.
    const int primeira = pg.isEmpty() ? 1 : pg.recNo() + 1;
    int cheque1 = 0;
    const bool numerado = cheque && Bib::TentaConverteInteiro(ndocto.trimmed(), &cheque1);
    Currency soma;
    for (int i = 1; i <= n; ++i) {
        QDate vencto = vencimento;
        QString docto = ndocto;
        Currency v = valorParcela;
        if (i == 1) {
            // With one instalment the value already includes `st`, so adding it here would charge
            // it twice.
            if (n > 1 && st > Currency())
                v += st;
        } else {
            // Cheques are numbered in sequence and keep the typed width: "000123" is followed by
            // "000124". A document that is not a number, or belongs to another form, is repeated
            // on each row.
            if (numerado)
                docto = QStringLiteral("%1").arg(cheque1 + i - 1, ndocto.trimmed().size(), 10, QLatin1Char('0'));
            // Card instalments are PRAZO2 days apart, or 30 when it is missing, and each is moved
            // to a business day on its own; the third falls 60 days after `dataCartao`. Other
            // forms count whole months from the first due date, not from the previous one, so 31
            // January gives the end of February and then 31 March.
            if (cartao)
                vencto = Bib::ProximoDiaUtil(dataCartao.addDays(qint64(i - 1) * forma.prazo2.value_or(30)));
            else
                vencto = vencimento.addMonths(i - 1);
        }
        pg.append();
        pg[QStringLiteral("TIPO")] = fpg;
        pg[QStringLiteral("NDOCTO")] = docto;
        pg[QStringLiteral("COMPL")] = complemento;
        pg[QStringLiteral("DATA")] = QDateTime(vencto, QTime(0, 0));
        pg[QStringLiteral("DIAS")] = double(emissao.daysTo(vencto));
        pg[QStringLiteral("VALOR")] = v;
        pg.post();
        soma += v;
    }
    // The first of the rows just added takes the difference.
    if (soma != valor) {
        // With `valor` 110.00, `st` 10.00 and 33.33 in 3, the rows are 43.33, 33.33 and 33.33, or
        // 109.99, and the first becomes 43.34. The difference may also be negative and lower it.
        pg.setRecNo(primeira);
        pg.edit();
        pg[QStringLiteral("VALOR")] = pg[QStringLiteral("VALOR")].asCurrency() + (valor - soma);
        pg.post();
    }
    pg.first();
    return soma;
}

std::optional<RecusaPagamento> RecusaDadosPagamento(const QString& vendedor, const QDate& vencimento,
                                                    const QDate& emissao, const QString& tipoPg, const QString& ndocto)
{
    if (vendedor.trimmed().isEmpty())
        return recusaDaVenda(QStringLiteral("Selecione o Vendedor antes de continuar"), true, -1,
                             RecusaPagamento::Vendedor);
    // A due date equal to the issue date is accepted.
    if (vencimento < emissao)
        return recusaDaVenda(u8("Data de vencimento inferior a data de emissão."), true, -1,
                             RecusaPagamento::Vencimento);
    if (tipoPg == QLatin1String("CH") && !Bib::EhInteiro(ndocto.trimmed()))
        return recusaDaVenda(QStringLiteral("Digite o número do cheque (somente números)"), false, -1,
                             RecusaPagamento::Documento);
    return std::nullopt;
}

std::optional<RecusaPagamento> RecusaParcelaUmaForma(Currency valorParcela, Currency st, int parcelas, Currency total)
{
    if (valorParcela <= Currency())
        return recusaDaVenda(QStringLiteral("O Valor não pode ser negativo ou zerado!"), false);
    // With several instalments the value excludes `st`, so it is added back to get what the first
    // one really charges: 50.00 plus 10.00 is refused against a total of 55.00. Both sides are cut
    // to cents before comparing.
    const Currency comST = parcelas > 1 ? valorParcela + st : valorParcela;
    if (TruncaCentavos(comST) > TruncaCentavos(total))
        return recusaDaVenda(QStringLiteral("Valor do pagamento maior do que o valor do pedido/nota. Corrija"), false);
    return std::nullopt;
}

// Checks each row and then the sum. A row refusal returns at once, with the cursor on that row for
// the page to show and `soma` holding just the rows before it.
std::optional<RecusaPagamento> RecusaLinhasPagamento(Currency total, Currency troco, bool consumidor,
                                                     const QDate& emissao, Currency& soma)
{
    db::DataSet& pg = DM->AxPgto;
    Currency caixa;
    soma = Currency();
    int linha = 0;
    for (pg.first(); !pg.eof(); pg.next(), ++linha) {
        if (pg[QStringLiteral("DATA")].asDate() < emissao)
            return recusaDaVenda(u8("Data de vencimento inferior a data do docto/emissão."), true, linha);
        const QString tipo = pg[QStringLiteral("TIPO")].asString();
        if (consumidor && PagamentoAPrazo(tipo))
            return recusaDaVenda(u8("Não é possível vender a prazo para consumidor"), true, linha);
        const Currency valor = pg[QStringLiteral("VALOR")].asCurrency();
        if (tipo == QLatin1String("R$"))
            caixa += valor;
        // Rows whose document is ParcelaUnicaVenda stay out of the sum, but they still go through
        // the date and credit checks above.
        if (pg[QStringLiteral("NDOCTO")].asString() != ParcelaUnicaVenda)
            soma += valor;
    }
    pg.first();
    // Change comes out of cash, so the "R$" rows must exceed it; an equal amount is refused as
    // well, since that cash would pay nothing. With 100.00 in cash, a total of 90.00 and 10.00 of
    // change, the sum less the change matches the total.
    if (troco > Currency() && caixa <= troco)
        return recusaDaVenda(QStringLiteral("Valor do pagamento maior do que o valor do pedido/nota. Corrija"), false);
    // What is paid beyond the value to pay is the change given back.
    if (!MesmoValor(soma - troco, total))
        return recusaDaVenda(QStringLiteral("Valor do pagamento diferente do valor do pedido/nota. Corrija"), false);
    return std::nullopt;
}

Currency SomaReaisPagamento()
{
    db::DataSet& pg = DM->AxPgto;
    Currency soma;
    if (!pg.active())
        return soma;
    // The row number is kept and restored because the walk moves the shared cursor, which a page
    // may be using. An empty buffer has no row to return to, hence the test for above 0.
    const int atual = pg.recNo();
    for (pg.first(); !pg.eof(); pg.next())
        if (pg[QStringLiteral("TIPO")].asString() == QLatin1String("R$"))
            soma += pg[QStringLiteral("VALOR")].asCurrency();
    if (atual > 0)
        pg.setRecNo(atual);
    return soma;
}

std::optional<RecusaPagamento> RecusaTroco(Currency pago, Currency total, Currency troco)
{
    const Currency a = centavosDaVenda(pago.toDouble());
    const Currency b = centavosDaVenda(total.toDouble());
    // An exact payment is accepted without looking at the change.
    if (a == b)
        return std::nullopt;
    if (a < b)
        return recusaDaVenda(QStringLiteral("Valor inferior ao total do pedido em R$") + valorDaVenda(total - pago), false);
    // Reached when more than the total was paid: the "R$" rows must cover the change, so 20.00 of
    // change needs at least 20.00 in cash, whatever was paid by other forms.
    if (troco > SomaReaisPagamento())
        return recusaDaVenda(QStringLiteral("O troco não pode ser maior que o valor em reais"), false);
    return std::nullopt;
}

std::optional<RecusaPagamento> LancaPagamentoReais(Currency pago, Currency total, const QDate& emissao, Currency& troco)
{
    // Tested before the buffer is emptied, so a refusal keeps the rows and `troco` as they were.
    if (total - pago > ToleranciaVenda)
        return recusaDaVenda(QStringLiteral("Valor inferior ao total do pedido em R$") + valorDaVenda(total - pago), false);
    EsvaziaPagamentos();
    db::DataSet& pg = DM->AxPgto;
    pg.append();
    pg[QStringLiteral("TIPO")] = QStringLiteral("R$");
    pg[QStringLiteral("DATA")] = QDateTime(emissao, QTime(0, 0));
    pg[QStringLiteral("DIAS")] = 0.0;
    // The row holds what was handed over, not the total: 100.00 for a sale of 87.50 is stored as
    // 100.00 with 12.50 of change. An excess within ToleranciaVenda gives no change.
    pg[QStringLiteral("VALOR")] = pago;
    pg.post();
    troco = pago - total > ToleranciaVenda ? pago - total : Currency();
    return std::nullopt;
}

// A fixed list of codes, separate from the CTAREC column of FPG that RecusaFormaDaVenda reads; a
// new credit form may need both.
bool PagamentoAPrazo(const QString& tipo)
{
    return tipo == QLatin1String("BR") || tipo == QLatin1String("RR") || tipo == QLatin1String("DC");
}

PagamentoConfirmado ConfirmaPagamento(const PlanoPagamento& plano, const QString& fpg, const QString& cliforn,
                                      const QString& vendedor, int parcelas, Currency total, Currency st,
                                      const QDate& emissao, const QString& ndocto, const QString& complemento)
{
    PagamentoConfirmado r;
    const int n = std::max(parcelas, 1);
    const bool consumidor = cliforn == core::CodigoConsumidor;
    // The assignment inside the condition is meant: it stores the refusal and tests whether there
    // is one.
    if ((r.recusa = RecusaDadosPagamento(vendedor, plano.vencimento, emissao, plano.tipoPg, ndocto)))
        return r;
    Currency soma;
    switch (plano.pagina) {
    case PlanoPagamento::Reais:
        // Paid and total are the same here, so no change results.
        r.recusa = LancaPagamentoReais(total, total, emissao, r.troco);
        return r;
    case PlanoPagamento::UmaForma:
        if ((r.recusa = RecusaParcelaUmaForma(plano.valorParcela, st, n, total)))
            return r;
        EsvaziaPagamentos();
        soma = IncluiParcelasVenda(fpg, ndocto.trimmed(), complemento, plano.vencimento, plano.valorParcela, total, n,
                                   st, plano.dataCartao, emissao);
        // `soma` is the sum before the correction, so an instalment below the total is refused
        // here even though its row has already been raised to it.
        if (n == 1) {
            r.recusa = RecusaTroco(soma, total, r.troco);
            return r;
        }
        // Several instalments are reviewed on the rows just laid out.
        [[fallthrough]];
    case PlanoPagamento::Varias:
    case PlanoPagamento::Condicao:
        // For these two pages no rows are added here: they must already be in the buffer. The call
        // overwrites `soma` with the sum of the rows as they stand, corrections included.
        if ((r.recusa = RecusaLinhasPagamento(total, r.troco, consumidor, emissao, soma)))
            return r;
        r.recusa = RecusaTroco(soma, total, r.troco);
        return r;
    }
    return r;
}

std::optional<RecusaFormaVenda> RecusaFormaDaVenda(const QString& fpg, const QString& cliforn, int parcelas,
                                                   bool administrador)
{
    const bool consumidor = cliforn == core::CodigoConsumidor;
    // The form is looked up just for the consumer code; a form that is not registered counts as
    // not on credit.
    if (consumidor && DM->connection().scalar(QStringLiteral("select ctarec from fpg where codigo=?"), {fpg}).toBool())
        return RecusaFormaVenda{QStringLiteral("Não é possível vender a prazo para CONSUMIDOR"), false};
    // An inactive company buffer, or a PARCMAX that is empty or not a number, gives 0, which means
    // no limit.
    const int parcMax = DM->Empr.active() ? DM->Empr[QStringLiteral("PARCMAX")].asString().toInt() : 0;
    // A customer with a DESCN other than 0 is exempt from the limit. The consumer is not, whatever
    // DM->CF holds, because that test comes first.
    const bool semDesconto = consumidor || !DM->CF.active() || DM->CF.isEmpty()
                             || DM->CF[QStringLiteral("DESCN")].asFloat() == 0;
    // The limit itself is allowed: with PARCMAX at 6, six instalments pass and seven are refused.
    if (parcMax > 0 && !administrador && semDesconto && parcelas > parcMax)
        return RecusaFormaVenda{QStringLiteral("Parcelamento acima do permitido"), true};
    return std::nullopt;
}

QString RecusaFormasDoDocumento(const QString& tpnf)
{
    // Payment forms are validated for "NC" and "CE" alone; other types return before the check
    // runs. An empty text means accepted.
    if ((tpnf != QLatin1String("NC") && tpnf != QLatin1String("CE")) || ValidaFormasPagtoNFe())
        return QString();
    return tpnf == QLatin1String("CE") ? QStringLiteral("Forma de Pagamento não configurada para SAT")
                                       : QStringLiteral("Forma de Pagamento não configurada para NFCe");
}

PagamentoSemDialogo ConfirmaPagamentoSemDialogo(const QString& fpg, const QString& cliforn,
                                                const QString& vendedorPedido, int parcelas, Currency venda,
                                                Currency sinal, Currency st, const QDate& emissao)
{
    PagamentoSemDialogo r;
    r.vendedor = VendedorDaVenda(vendedorPedido, cliforn);
    const int n = std::max(parcelas, 1);
    // The down payment is taken off first, so the plan, the rows and the checks all work on what
    // is left to pay.
    const Currency total = venda - sinal;
    const PlanoPagamento plano = PlanejaPagamento(fpg, cliforn, n, total, st, emissao);
    // No document number is given, and the form "OU" meets an empty buffer because the plan has
    // just cleared it, so with an amount to pay it is refused. The seller found is returned even
    // then.
    const PagamentoConfirmado c =
        ConfirmaPagamento(plano, fpg, cliforn, r.vendedor, n, total, st, emissao, QString(), QString());
    r.recusa = c.recusa;
    r.troco = c.troco;
    return r;
}

} // namespace nvx::sales
