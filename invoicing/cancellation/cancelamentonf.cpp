/*
 * Decides whether an order, or the invoice that covers several orders, may be cancelled, and
 * gathers the user's choices for doing it. AbreOperacao loads the order into Ctr, which the other
 * methods read, so it comes first. ChecaCancNF then collects the invoice's orders in AxNF, refuses
 * or asks step by step, and leaves its outcome in ExcluirOP, LimparNF, vDesc and
 * CaixaFechadoAceito. MotivoCancNF asks for the reason and keeps it in Memo. The database is only
 * read here; the cancellation itself is not carried out by these methods.
 */
#include "invoicing/cancellation/cancelamentonf.h"
#include "core/admin/direitos.h"
#include "core/bib/bib_credito.h"
#include "core/bib/bib_textos.h"
#include "core/forms/telas.h"
#include "core/sistema/ampulheta.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdm.h"
#include "invoicing/cancellation/itenscancelamento.h"
#include "platform/base/formats.h"
#include "platform/db/connection.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/ui/ui.h"

#include <QSqlQuery>

namespace nvx::invoicing {

namespace {

using core::DM;

const QString kAtencao = QStringLiteral("Atenção!");
const QString kNaoPermitido = QStringLiteral("Cancelamento não permitido!");

QString textoCancelamento(const QSqlQuery& q, int i)
{
    // A null column becomes an empty string and padding blanks go, so the comparisons with codes
    // such as "C" or "S" hold.
    return q.value(i).toString().trimmed();
}

} // namespace

// The name given is turned into that of the items table once, here; ChecaCancNF passes the result
// to its search for later operations.
CancelamentoNF::CancelamentoNF(const QString& nomeArq) : vNomeArq(TabelaItensCancelamento(nomeArq)) {}

// Loads one order into Ctr and returns false when the number does not exist. The party is looked
// up with the caller's `tipo`, not with the order's own; the left join keeps the order even when
// no party matches, with an empty name.
bool CancelamentoNF::AbreOperacao(int nped, const QString& tipo)
{
    db::Connection& c = DM->connection();
    QSqlQuery& q = c.select(
        QStringLiteral("select c.nped, c.op, c.bx, c.cliforn, c.tipo, c.es, c.fpg, c.caixa, c.vendedor, c.cgr, c.serie,"
                       " c.tpnf, f.nome, c.parc, c.nf, c.nsite, c.comissao, c.vlped, c.dtped from ctr c"
                       " left join cliforn f on f.codigo=c.cliforn and f.tipo=? where c.nped=?"),
        {tipo, nped});
    if (!q.next()) {
        q.finish();
        return false;
    }
    // Filled apart and assigned at the end, so an order that is not found leaves the earlier Ctr
    // as it was.
    Operacao o;
    o.nped = int(db::Field::toInt(q.value(0)));
    o.op = textoCancelamento(q, 1);
    o.bx = textoCancelamento(q, 2);
    o.cliforn = textoCancelamento(q, 3);
    o.tipo = textoCancelamento(q, 4);
    o.es = textoCancelamento(q, 5);
    o.fpg = textoCancelamento(q, 6);
    o.caixa = textoCancelamento(q, 7);
    // Kept separately because the text below reads the same for a null and for an empty seller.
    o.vendedorNulo = q.value(8).isNull();
    o.vendedor = textoCancelamento(q, 8);
    o.cgr = textoCancelamento(q, 9);
    o.serie = textoCancelamento(q, 10);
    o.tpnf = textoCancelamento(q, 11);
    o.nome = textoCancelamento(q, 12);
    o.parc = int(db::Field::toInt(q.value(13)));
    o.nf = int(db::Field::toInt(q.value(14)));
    o.nsite = int(db::Field::toInt(q.value(15)));
    o.comissao = q.value(16).toDouble();
    o.vlped = q.value(17).toDouble();
    o.dtped = q.value(18).toDateTime().date();
    q.finish();
    Ctr = o;
    return true;
}

// Lists the orders to be cancelled together. An order without an invoice number stands alone;
// otherwise the orders of the current branch that share party, number, series, type and direction
// with Ctr are taken. They come sorted by number, and ChecaCancNF relies on the first being the
// lowest.
std::vector<CancelamentoNF::Cabecalho> CancelamentoNF::CabecalhosDaNota() const
{
    db::Connection& c = DM->connection();
    QString sql = QStringLiteral("select c.nped, c.op, c.cliforn, c.tipo, c.nf, c.vlped, c.vloutros, c.vlfrete, c.vlipi,"
                                 " f.nome, c.nsite from ctr c left join cliforn f on f.codigo=c.cliforn and f.tipo=c.tipo where ");
    QVariantList p;
    if (Ctr.nf <= 0) {
        sql += QStringLiteral("c.nped=?");
        p << Ctr.nped;
    } else {
        sql += QStringLiteral("c.cliforn=? and c.nf=? and c.tpnf=? and c.es=? and c.filial=? and ");
        p << Ctr.cliforn << Ctr.nf << Ctr.tpnf << Ctr.es << core::principal().vFilial;
        // Neither the cancellation records that kept the number nor the orders they
        // cancelled belong to the invoice any more.
        sql += QStringLiteral("(c.op is null or c.op<>'0') and (c.bx is null or c.bx<>'0') and ");
        // An order without a series may hold null or an empty text, and `=` never matches a null
        // in SQL, so both forms are tested. The null tests on op and bx above are there for the
        // same reason.
        if (Ctr.serie.isEmpty()) {
            sql += QStringLiteral("(c.serie is null or c.serie='')");
        } else {
            sql += QStringLiteral("c.serie=?");
            p << Ctr.serie;
        }
    }
    sql += QStringLiteral(" order by c.nped");
    QSqlQuery& q = c.select(sql, p);
    std::vector<Cabecalho> r;
    while (q.next()) {
        Cabecalho h;
        h.nped = int(db::Field::toInt(q.value(0)));
        h.op = textoCancelamento(q, 1);
        h.cliforn = textoCancelamento(q, 2);
        h.tipo = textoCancelamento(q, 3);
        h.nf = int(db::Field::toInt(q.value(4)));
        h.vlped = q.value(5).toDouble();
        h.vloutros = q.value(6).toDouble();
        h.vlfrete = q.value(7).toDouble();
        h.vlipi = q.value(8).toDouble();
        h.nome = textoCancelamento(q, 9);
        h.nsite = int(db::Field::toInt(q.value(10)));
        r.push_back(h);
    }
    q.finish();
    return r;
}

// Builds the text shown ahead of the questions and refusals, one line per order in AxNF. Orders of
// 100 and 50 give the warning, two lines and a total of 150; a single order gives just its own
// line.
QString CancelamentoNF::Resumo() const
{
    QString s;
    if (AxNF.size() >= 2)
        s += QStringLiteral("ATENÇÃO! Nota Fiscal com vários pedidos!\r");
    double total = 0;
    for (const Cabecalho& h : AxNF) {
        s += QStringLiteral("Pedido: ") + QString::number(h.nped) + QStringLiteral("  ") + h.nome;
        if (Ctr.nf > 0)
            s += QStringLiteral("  NF: ") + QString::number(h.nf);
        s += QStringLiteral(" Valor: ") + formatMoney(h.vlped) + QStringLiteral("\r");
        total += h.vlped;
    }
    if (AxNF.size() >= 2)
        s += QStringLiteral("Valor Total: ") + formatMoney(total) + QStringLiteral("\r");
    return s;
}

namespace {

// The refusal text of an invoice whose instalments are in boleto groups (DM->AgrFin
// open on its grouping rows, ordered by group); adds the groups' discounts to `vDesc`.
QString TextoBoletosAgrupados(const QString& resumo, bool cliente, double& vDesc)
{
    db::Connection& c = DM->connection();
    db::Query& agr = DM->AgrFin;
    QString s = resumo + QStringLiteral("\rATENÇÃO! Esta Nota Fiscal/Pedido faz parte de boleto(s) agrupado(s)!\r\r");
    // The outer loop takes one group per turn and does not advance by itself: the inner loop moves
    // past the group's rows. Groups 7, 7, 9 therefore give two blocks, the first with two orders.
    // Rows not sorted by group would split a group into several blocks.
    agr.first();
    while (!agr.eof()) {
        const qint64 grupo = agr[QStringLiteral("GRUPO")].asInteger();
        for (; !agr.eof() && agr[QStringLiteral("GRUPO")].asInteger() == grupo; agr.next()) {
            s += QStringLiteral("Pedido: ") + agr[QStringLiteral("NPED")].asString() + QStringLiteral("  Nota Fiscal: ")
                + agr[QStringLiteral("NF")].asString() + QStringLiteral(" Valor: ")
                + formatMoney(agr[QStringLiteral("VLPGTO")].asFloat());
            // toInt gives 0 for a blank or non-numeric text, so the instalment is named only when
            // it has a positive number.
            if (agr[QStringLiteral("COMPL")].asString().trimmed().toInt() > 0)
                s += QStringLiteral("  Parc ") + agr[QStringLiteral("COMPL")].asString().trimmed();
            s += QStringLiteral("\r");
        }
        // Entries marked 'E' are left out; the explicit null test keeps those with no mark, which
        // `<>` alone would drop.
        QSqlQuery& b = c.select(QStringLiteral("select nrobanco, dtpgto, vlpgto, vldesc from movfin where grupo=?"
                                               " and (baixa is null or baixa<>'E') order by nreg"),
                                {grupo});
        QString nrobanco, vencto;
        double soma = 0, desconto = 0, vlpgto = 0;
        while (b.next()) {
            // The first row that has a bank number supplies it, and likewise the due date below: a
            // null date formats to an empty text, so a later row can still fill it.
            if (nrobanco.isEmpty())
                nrobanco = b.value(0).toString().trimmed();
            if (vencto.isEmpty())
                vencto = b.value(1).toDate().toString(QStringLiteral("dd/MM/yyyy"));
            vlpgto = b.value(2).toDouble();
            soma += vlpgto;
            desconto += b.value(3).toDouble();
        }
        b.finish();
        s += QStringLiteral("Boleto: ");
        if (!nrobanco.isEmpty())
            s += nrobanco + QStringLiteral(" ");
        s += QStringLiteral("Vencto: ") + vencto + QStringLiteral(" Valor: ") + formatMoney(soma);
        if (desconto > 0) {
            s += QStringLiteral(" - Desc: ") + formatMoney(desconto) + QStringLiteral(" = ") + formatMoney(vlpgto);
            // Adds up over all the groups and is not zeroed here; ChecaCancNF clears it before the
            // call.
            vDesc += desconto;
        }
        s += QStringLiteral("\r\r");
    }
    s += QStringLiteral(">> É necessário desagrupar os boletos antes de cancelar a nota! <<\r\r");
    if (cliente)
        s += QStringLiteral("IMPORTANTE: Os boletos anteriores deverão ser cancelados no banco, se já tiverem sido"
                            " registrados.\r\r");
    return s;
}

} // namespace

// Returns true when the cancellation may go ahead. Grouped boletos are checked first, then each
// order for later operations and financial entries, and the question about the invoice number
// comes last, so the user is not asked about an invoice that would be refused anyway. On false the
// caller must stop, even though some of the fields may already have been set.
bool CancelamentoNF::ChecaCancNF()
{
    // Every run starts afresh: a discount or a choice of an earlier cancellation on the
    // same screen must not carry over.
    ExcluirOP = false;
    LimparNF = false;
    vDesc = 0;
    CaixaFechadoAceito = false;
    db::Connection& c = DM->connection();
    const QString filial = core::principal().vFilial;
    // Must come before Resumo, which reads AxNF.
    AxNF = CabecalhosDaNota();
    const QString resumo = Resumo();

    // A hit leaves DM->AgrFin open on the grouping rows, which the text is built from; it is
    // closed only afterwards, and also on the path without a hit. An order without an invoice
    // passes an empty number and is sought by its order number.
    if (Bib::AchaAgrFin(Ctr.nf > 0 ? QString::number(Ctr.nf) : QString(), Ctr.serie, Ctr.tpnf, Ctr.cliforn,
                        QString::number(Ctr.nped))) {
        const QString texto = TextoBoletosAgrupados(resumo, Ctr.tipo == QLatin1String("C"), vDesc);
        DM->AgrFin.close();
        ui::ui().message(kNaoPermitido, texto, ui::Icon::Error);
        return false;
    }
    DM->AgrFin.close();

    // Held in an optional so that it can be ended before each dialog and started again when the
    // loop goes on.
    std::optional<core::Ampulheta> ampulheta(std::in_place);
    // The operation code of the lowest-numbered order is used in the check of every order of the
    // invoice.
    const QString opPrimeiro = AxNF.empty() ? Ctr.op : AxNF.front().op;
    bool remetido = false;
    int nfecha = 0;
    for (const Cabecalho& h : AxNF) {
        if (ItensComOperacaoPosterior(c, vNomeArq, h.nped, opPrimeiro)) {
            ampulheta.reset();
            ui::ui().message(kAtencao,
                             QStringLiteral("Não é possível cancelar este pedido/Nota Fiscal.\rExiste operação posterior"
                                            " dependente desta"),
                             ui::Icon::Warning);
            return false;
        }
        // Such an order skips the financial checks only; its items were already checked above.
        if (!TemFinanceiroVerificado(h.nsite, h.op, Ctr.fpg))
            continue;
        QSqlQuery& f = c.select(QStringLiteral("select baixa, rem, nfecha from movfin where nped=? and filial=?"
                                               " order by nreg"),
                                {h.nped, filial});
        bool baixado = false;
        // Reads all the entries instead of stopping at the first hit, since each row may raise a
        // different flag. A single entry marked 'S' is enough to refuse.
        while (f.next()) {
            if (f.value(0).toString().trimmed() == QLatin1String("S"))
                baixado = true;
            if (db::Field::toInt(f.value(1)) > 0)
                remetido = true;
            if (db::Field::toInt(f.value(2)) > 0)
                nfecha = int(db::Field::toInt(f.value(2)));
        }
        f.finish();
        // The outright refusal precedes the two questions, so nobody confirms something that
        // cannot be done.
        if (baixado) {
            ampulheta.reset();
            ui::ui().message(kAtencao,
                             QStringLiteral("Não é possível cancelar este pedido/Nota Fiscal.\rPossui movimentação"
                                            " financeira já realizada."),
                             ui::Icon::Warning);
            return false;
        }
        if (remetido) {
            ampulheta.reset();
            if (ui::ui().message(kAtencao,
                                 QStringLiteral("O movimento financeiro já foi enviado para a Matriz.\rCertifique-se que"
                                                " ainda não foi baixado. Continuar?"),
                                 ui::Icon::Question, ui::Yes | ui::No)
                != ui::Yes)
                return false;
            // Cleared so that the next order asks only if its own entries were sent; left set, the
            // question would return for each remaining order.
            remetido = false;
            ampulheta.emplace();
        }
        if (nfecha > 0 && CaixaFechadoDoFechamento(c, nfecha)) {
            ampulheta.reset();
            // A closed till stops a user without the ADMIN right; one who has it is asked to
            // confirm.
            if (!core::UsuarioTemDireito(QStringLiteral("ADMIN"))) {
                ui::ui().message(kAtencao,
                                 QStringLiteral("O Caixa que inclui este pedido já foi fechado e não pode mais ser"
                                                " alterado"),
                                 ui::Icon::Warning);
                return false;
            }
            // The acceptance is remembered for the rest of the run, so an invoice with several
            // orders in closed tills asks once.
            if (!CaixaFechadoAceito
                && ui::ui().message(kAtencao, QStringLiteral("O Caixa deste pedido já foi fechado. Continuar a operação?"),
                                    ui::Icon::Question, ui::Yes | ui::No)
                    != ui::Yes)
                return false;
            CaixaFechadoAceito = true;
            ampulheta.emplace();
        }
    }
    ampulheta.reset();

    if (Ctr.nf > 0) {
        QSqlQuery& n = c.select(QStringLiteral("select nossanf from nfiscal where cliforn=? and nf=? and serie=? and tpnf=?"
                                               " and es=? and filial=?"),
                                {Ctr.cliforn, Ctr.nf, Ctr.serie, Ctr.tpnf, Ctr.es, filial});
        const bool existe = n.next();
        // An invoice that is not found counts as not ours and takes the branch that excludes it.
        const bool nossa = existe && n.value(0).toBool();
        n.finish();
        if (nossa) {
            // Neither answer stops the cancellation: yes keeps the number as a cancelled invoice,
            // no sets LimparNF to free it. Types other than "NF" are not asked and leave LimparNF
            // false.
            if (Ctr.tpnf == QLatin1String("NF")
                && ui::ui().message(kAtencao,
                                    resumo
                                        + QStringLiteral("Deseja cancelar o número da Nota Fiscal?\rSIM - A movimentação"
                                                         " e a Nota Fiscal serão cancelados\rNÃO - A movimentação será"
                                                         " cancelada e o número de Nota será excluído para que seja"
                                                         " reaproveitado "),
                                    ui::Icon::Question, ui::Yes | ui::No)
                    != ui::Yes)
                LimparNF = true;
        } else {
            if (ui::ui().message(kAtencao, resumo + QStringLiteral("A movimentação e a Nota serão excluídas. Continuar?"),
                                 ui::Icon::Question, ui::Yes | ui::No)
                != ui::Yes)
                return false;
            // Set only after the user agreed; refusing returns false with nothing to exclude.
            ExcluirOP = true;
        }
    }
    return true;
}

// Shows the order and its party on the reason screen and stores the reason given. Ctr must already
// be loaded, as both captions come from it.
bool CancelamentoNF::MotivoCancNF()
{
    core::PresetTela preset{QStringLiteral("TFrmMotivoCanc"), {}};
    QString ped = QStringLiteral("Pedido: ") + QString::number(Ctr.nped) + QStringLiteral(" Data: ")
        + Ctr.dtped.toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(" Valor: ") + formatMoney(Ctr.vlped);
    // The type serves as the label, so type "NF" with number 123 adds " NF: 123"; an order without
    // an invoice shows none.
    if (Ctr.nf > 0)
        ped += QStringLiteral(" ") + Ctr.tpnf + QStringLiteral(": ") + QString::number(Ctr.nf);
    const QString cf = QStringLiteral("Cli/Fornec: ") + Ctr.cliforn + QStringLiteral(" ") + Ctr.nome;
    preset.ajustes.push_back(core::Ajuste{QStringLiteral("LblPed"), QStringLiteral("Caption"), ped});
    preset.ajustes.push_back(core::Ajuste{QStringLiteral("LblCF"), QStringLiteral("Caption"), cf});
    const QVariantMap r = core::escolheEmTela(preset, nullptr, QStringLiteral("MotivoCancNF"));
    // A missing key, not an empty text, means that no reason came back: Memo then keeps its
    // earlier value, while an empty reason under the key is accepted.
    if (!r.contains(QStringLiteral("Motivo")))
        return false;
    Memo = r.value(QStringLiteral("Motivo")).toString();
    return true;
}

} // namespace nvx::invoicing
