// The reversal of a cancelled operation: counter-entries that keep the history (a
// cancellation record with negative values, negative items and cash rows, reopened
// write-offs, receivables taken out, credits removed, stock moved back), or the
// deletion of an operation whose invoice the company did not issue. All of it in one
// transaction, after the checks that can change are repeated under its locks.
#include "core/bib/bib_codigos_novos.h"
#include "core/bib/bib_credito.h"
#include "core/bib/bib_logs.h"
#include "core/bib/bib_numeros.h"
#include "core/bib/bib_textos.h"
#include "core/sistema/ampulheta.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdatahoraservidor.h"
#include "core/sistema/tdm.h"
#include "invoicing/cancellation/cancelamentonf.h"
#include "invoicing/cancellation/estoquecancelamento.h"
#include "invoicing/cancellation/itenscancelamento.h"
#include "platform/db/connection.h"
#include "platform/db/dberror.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "platform/ui/ui.h"
#include "sales/pedido/estoquelancamento.h"

#include <QDateTime>
#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>
#include <stdexcept>

namespace nvx::invoicing {

namespace {

using core::DM;

// A check repeated under the locks refused the cancellation: its own message.
struct RecusaCancelamento : std::runtime_error {
    // The text is stored as UTF-8, which is what fromStdString expects when Estorna turns it back
    // into a message.
    explicit RecusaCancelamento(const QString& texto) : std::runtime_error(texto.toStdString()) {}
};

// Decides which operations have cash rows to undo; both the deletion and the counter-entries ask
// it with the header's own operation.
bool vendaCancelamento(const QString& op)
{
    return Bib::UmDe(op, {"2", "I", "L", "N"});
}

// An item of the operation being reversed.
struct ItemEstorno {
    // The row's own number. nregant below is the number of the earlier row this item wrote off,
    // followed only when it is above zero.
    qint64 nreg = 0;
    QString nbook, di, tpprod, shortn, opant;
    // Kept as variants so that a null price or discount is copied to the negative item as null and
    // not as zero.
    QVariant prcusto, prlista, prunit, desconto;
    int qtde = 0;
    qint64 nregant = 0;
};

// Reads the items completely into memory and finishes the query, so the callers can update, insert
// into or delete from the same table while they walk the list. It runs first for the locks and
// again for the reversal itself.
std::vector<ItemEstorno> leItens(db::Connection& c, const QString& mov, int nped)
{
    // The values below are read by position, so a column added here must go at the end or shift
    // the indexes. On PostgreSQL the rows stay locked until the transaction ends.
    QSqlQuery& q = c.select(QStringLiteral("select nreg, nbook, di, tpprod, shortn, opant, prcusto, prlista, prunit,"
                                           " desconto, qtde, nregant from %1 where nped=? order by nreg")
                                .arg(mov)
                                + (c.dialect().isPostgres() ? QStringLiteral(" for update") : QString()),
                            {nped});
    std::vector<ItemEstorno> r;
    while (q.next()) {
        ItemEstorno i;
        i.nreg = db::Field::toInt(q.value(0));
        i.nbook = q.value(1).toString().trimmed();
        i.di = q.value(2).toString().trimmed();
        i.tpprod = q.value(3).toString().trimmed();
        i.shortn = q.value(4).toString().trimmed();
        i.opant = q.value(5).toString().trimmed();
        i.prcusto = q.value(6);
        i.prlista = q.value(7);
        i.prunit = q.value(8);
        i.desconto = q.value(9);
        i.qtde = int(db::Field::toInt(q.value(10)));
        i.nregant = db::Field::toInt(q.value(11));
        r.push_back(i);
    }
    q.finish();
    return r;
}

// Every type other than "C" and "F" becomes "FI", which includes the "X" of the registry.
QString tipoCFDe(const QString& tipo)
{
    return tipo == QLatin1String("C") ? QStringLiteral("CL") : tipo == QLatin1String("F") ? QStringLiteral("FF")
                                                                                          : QStringLiteral("FI");
}

// The earlier row an item wrote off, reopened by the item's quantity: the table by
// the item's earlier operation, and, for the order tables, their header.
void CancelaBaixaAnterior(db::Connection& c, const QString& mov, const ItemEstorno& i)
{
    // Any earlier operation other than "R", "P" or "O" is looked up in the item table itself, and
    // t == mov then tells the header step below that there is no CTRPED row to touch.
    const QString t = i.opant == QLatin1String("R") ? QStringLiteral("reserva")
        : i.opant == QLatin1String("P")             ? QStringLiteral("pedfor")
        : i.opant == QLatin1String("O")             ? QStringLiteral("orc")
                                                    : mov;
    QSqlQuery& q = c.select(QStringLiteral("select nped from %1 where nreg=?").arg(t), {i.nregant});
    QVariant nped;
    int linhas = 0;
    while (q.next()) {
        nped = q.value(0);
        ++linhas;
    }
    q.finish();
    // When the earlier row no longer exists there is nothing to reopen; the cancellation goes on
    // without an error.
    if (linhas != 1)
        return;
    // An "orc" row reopens as "R", the others with an empty mark. With qtde 10, qtbaixa 10 and an
    // item of 4, qtbaixa falls to 6, and as 6 is below 10 the row is open again. If the remainder
    // still covers the quantity, baixa stays as it was.
    const QString reaberto = i.opant == QLatin1String("O") ? QStringLiteral("R") : QString();
    c.exec(QStringLiteral("update %1 set qtbaixa=coalesce(qtbaixa,0)-?, baixa=case when coalesce(qtbaixa,0)-?<qtde"
                          " then ? else baixa end where nreg=?")
               .arg(t),
           {i.qtde, i.qtde, reaberto, i.nregant});
    // Only the order tables have a header in CTRPED; an earlier movement row's order
    // number is a CTR number and names no CTRPED row.
    if (t == QLatin1String("orc"))
        c.exec(QStringLiteral("update ctrped set env='P', stsite=case when coalesce(nsite,0)>0 and"
                              " coalesce(stsite,0)<>95 then 95 else stsite end where nped=?"),
               {nped});
    else if (t != mov)
        c.exec(QStringLiteral("update ctrped set env='E' where nped=?"), {nped});
}

// One row of `tabela` with the columns `nomes` and their values.
void insereColunas(db::Connection& c, const QString& tabela, const QStringList& nomes, const QVariantList& valores)
{
    // Three names give "(?,?,?)", so names and values must have the same length and order. The
    // table and column names go into the statement's text; the values are bound.
    c.exec(QStringLiteral("insert into %1 (%2) values (%3)")
               .arg(tabela, nomes.join(QLatin1Char(',')), QStringList(nomes.size(), QStringLiteral("?")).join(QLatin1Char(','))),
           valores);
}

} // namespace

QString CancelamentoNF::MensagemFalha(const Falha& f)
{
    // An empty step marks a refusal by one of the repeated checks, whose text is already complete
    // and is shown without the prefix naming a step.
    if (f.etapa.isEmpty())
        return f.causa;
    return QStringLiteral("Não foi possível cancelar o pedido na etapa: ") + f.etapa
        + (f.emUso ? QStringLiteral(" (registro em uso por outra estação)") : QString()) + QStringLiteral("\r") + f.causa;
}

// The version for the screens: it runs Estorna and turns its result into a message and a yes or
// no.
bool CancelamentoNF::CancelaNF()
{
    // A deletion finds its rows by order number alone, so it is not started without one.
    if (ExcluirOP && (AxNF.empty() || AxNF.front().nped == 0)) {
        ui::ui().message(QStringLiteral("Atenção!"),
                         QStringLiteral("Operação sem Número de Pedido. Não disponível para Exclusão. Verifique"),
                         ui::Icon::Warning);
        return false;
    }
    std::optional<Falha> falha;
    {
        // The inner block ends the Ampulheta before a message can be shown.
        core::Ampulheta ampulheta;
        falha = Estorna();
    }
    if (!falha)
        return true;
    ui::ui().message(QStringLiteral("Atenção!"), MensagemFalha(*falha),
                     falha->etapa.isEmpty() ? ui::Icon::Warning : ui::Icon::Error);
    return false;
}

// Runs the whole reversal as one attempt and keeps etapa_ at the step in progress, so that an
// exception from any depth can be reported with its place. The private overload with the same name
// does the counter-entries.
std::optional<CancelamentoNF::Falha> CancelamentoNF::Estorna()
{
    db::Connection& c = DM->connection();
    const QString mov = TabelaItensCancelamento(vNomeArq);
    std::optional<Falha> falha;
    // A second attempt is made only after a deadlock; success and every other failure leave the
    // loop. Each attempt starts from empty results, because the records of the first one were
    // rolled back.
    for (int tentativa = 0; tentativa < 2; ++tentativa) {
        Registros.clear();
        falha.reset();
        etapa_.clear();
        try {
            // Declared inside the try block, so an exception leaves its scope before commit is
            // reached.
            db::Transaction t(c);
            RechecaNaTransacao(c);
            etapa_ = QStringLiteral("Grupos de boletos");
            // Must precede the orders: the receivables it restores to movfin carry their order
            // number, and the later updates by nped are what take them out again.
            DesfazGruposBoletos(c);
            if (ExcluirOP)
                Exclui(c, mov);
            else
                Estorna(c, mov);
            etapa_ = QStringLiteral("Auditoria");
            // The recheck has refused an empty list and sorted the rest, so front() exists and is
            // the lowest order number.
            const Cabecalho& primeiro = AxNF.front();
            const QString motivo = Modo.isEmpty() ? Memo : Modo + QStringLiteral(": ") + Memo;
            Bib::GravaEvento(QStringLiteral("CANCPED"), primeiro.tipo, primeiro.cliforn, QString(), primeiro.nf,
                             primeiro.nped, motivo, QString());
            // Runs before the commit, so an exception from the follow-up also undoes the reversal.
            // It receives 0 after a deletion, which writes no cancellation record.
            if (seguimento) {
                etapa_ = etapaSeguimento;
                seguimento(c, Registros.empty() ? 0 : Registros.back());
            }
            t.commit();
            break;
        } catch (const RecusaCancelamento& r) {
            // Caught ahead of the std::exception handler, which would otherwise take it too and
            // report a refusal as a failed step.
            falha = Falha{QString(), QString::fromStdString(r.what())};
            break;
        } catch (const db::DbError& e) {
            const bool emUso = e.kind() == db::DbError::Kind::Locked;
            falha = Falha{etapa_, e.message(), emUso};
            // 40P01 is PostgreSQL's code for a detected deadlock. The server has ended this
            // transaction to free the other, so running it again can succeed; a lock that is
            // merely held by another station is reported at once.
            const bool deadlock = emUso
                && (e.detail().contains(QLatin1String("40P01"))
                    || e.detail().contains(QLatin1String("deadlock"), Qt::CaseInsensitive));
            if (!deadlock)
                break;
        } catch (const std::exception& e) {
            falha = Falha{etapa_, QString::fromUtf8(e.what())};
            break;
        }
    }
    if (falha) {
        // The numbers collected so far belong to rows that were not committed, so callers must not
        // see them.
        Registros.clear();
        return falha;
    }
    if (!ExcluirOP && !Registros.empty()) {
        DM->Ctr.close();
        DM->Ctr.setSql(QStringLiteral("select * from ctr where nped=:nped"));
        DM->Ctr.setParam(QStringLiteral("nped"), Registros.back());
        DM->Ctr.open();
    }
    DM->Mov.close();
    return std::nullopt;
}

// Takes the locks and then judges the state found under them, since the answers given to the
// screen's earlier checks may have changed meanwhile. A refusal leaves as RecusaCancelamento, a
// database error as itself, with etapa_ telling where.
void CancelamentoNF::RechecaNaTransacao(db::Connection& c)
{
    const bool pg = c.dialect().isPostgres();
    const QString mov = TabelaItensCancelamento(vNomeArq);
    const QString filial = core::principal().vFilial;
    etapa_ = QStringLiteral("Registro de cancelamento");
    // One fixed order means two stations cancelling overlapping invoices take the headers in the
    // same sequence instead of each waiting for the other. The later loops, Registros and front()
    // follow this order too.
    std::sort(AxNF.begin(), AxNF.end(), [](const Cabecalho& a, const Cabecalho& b) { return a.nped < b.nped; });
    if (AxNF.empty())
        throw RecusaCancelamento(QStringLiteral("Este pedido/NF já está cancelado!"));
    // The headers first, in order-number order, then their items, then the stock and
    // product rows in product order: the order the posting takes them in.
    for (const Cabecalho& h : AxNF) {
        // An invalid value means the header row is gone, "0" that it was already cancelled; both
        // refuse. A null bx is read as empty and passes. On PostgreSQL a second cancellation of
        // the same order waits here and then meets the "0" written by the first.
        const QVariant bx = c.scalar(QStringLiteral("select coalesce(bx,'') from ctr where nped=?")
                                         + (pg ? QStringLiteral(" for update") : QString()),
                                     {h.nped});
        if (!bx.isValid() || bx.toString().trimmed() == QLatin1String("0"))
            throw RecusaCancelamento(QStringLiteral("Este pedido/NF já está cancelado!"));
    }
    etapa_ = QStringLiteral("Itens");
    QStringList produtos;
    for (const Cabecalho& h : AxNF)
        for (const ItemEstorno& i : leItens(c, mov, h.nped))
            produtos << i.nbook;
    etapa_ = QStringLiteral("Estoque");
    // Taken after the items of all headers are read, because they supply the product list.
    sales::TravaEstoqueProdutos(produtos, filial);
    etapa_ = QStringLiteral("Itens");
    const QString opPrimeiro = AxNF.front().op;
    for (const Cabecalho& h : AxNF) {
        if (ItensComOperacaoPosterior(c, mov, h.nped, opPrimeiro))
            throw RecusaCancelamento(QStringLiteral("Não é possível cancelar este pedido/Nota Fiscal.\rExiste operação"
                                                    " posterior dependente desta"));
        // Skips both the receivables check and the closed-cash check for this header.
        if (!TemFinanceiroVerificado(h.nsite, h.op, Ctr.fpg))
            continue;
        etapa_ = QStringLiteral("Financeiro");
        QSqlQuery& f = c.select(QStringLiteral("select baixa, nfecha from movfin where nped=? and filial=? order by nreg")
                                    + (pg ? QStringLiteral(" for update") : QString()),
                                {h.nped, filial});
        // One row with "S" is enough to refuse. For nfecha the last positive value in row order
        // wins: 0, 12, 15 gives 15.
        bool baixado = false;
        int nfecha = 0;
        while (f.next()) {
            baixado = baixado || f.value(0).toString().trimmed() == QLatin1String("S");
            if (db::Field::toInt(f.value(1)) > 0)
                nfecha = int(db::Field::toInt(f.value(1)));
        }
        f.finish();
        if (baixado)
            throw RecusaCancelamento(QStringLiteral("Não é possível cancelar este pedido/Nota Fiscal.\rPossui"
                                                    " movimentação financeira já realizada."));
        // An administrator's acceptance lifts this refusal alone; a receivable already settled
        // refuses above regardless of it.
        if (nfecha > 0 && !CaixaFechadoAceito && CaixaFechadoDoFechamento(c, nfecha))
            throw RecusaCancelamento(QStringLiteral("O Caixa que inclui este pedido já foi fechado e não pode mais ser"
                                                    " alterado"));
        // Put back because the next header starts with the item check, whose failure would
        // otherwise be reported as financial.
        etapa_ = QStringLiteral("Itens");
    }
}

// Dissolves the groups that contain receivables of this operation: the grouped rows return to
// movfin, the receivable that stood for the group is taken out, and the grouping rows are deleted.
// A group is dissolved whole, including rows of other orders.
void CancelamentoNF::DesfazGruposBoletos(db::Connection& c)
{
    if (!Bib::AchaAgrFin(Ctr.nf > 0 ? QString::number(Ctr.nf) : QString(), Ctr.serie, Ctr.tpnf, Ctr.cliforn,
                         QString::number(Ctr.nped))) {
        DM->AgrFin.close();
        return;
    }
    std::vector<qint64> grupos;
    for (db::Query& agr = DM->AgrFin; !agr.eof(); agr.next()) {
        const qint64 g = agr[QStringLiteral("GRUPO")].asInteger();
        // Drops consecutive repeats: rows of groups 7, 7, 9 leave 7 and 9.
        if (grupos.empty() || grupos.back() != g)
            grupos.push_back(g);
    }
    DM->AgrFin.close();
    const QStringList colunasMovfin = c.columnNames(QStringLiteral("movfin"));
    for (const qint64 grupo : grupos) {
        // Every grouping row becomes a receivable again, column by column, without its
        // row number, its group and its empty values.
        QSqlQuery& q = c.select(QStringLiteral("select * from agrfin where grupo=? order by nped, nreg"), {grupo});
        // The rows are collected before the first insert, so the query is finished when other
        // statements run.
        std::vector<std::pair<QStringList, QVariantList>> linhas;
        while (q.next()) {
            const QSqlRecord r = q.record();
            QStringList nomes;
            QVariantList valores;
            for (int i = 0; i < r.count(); ++i) {
                const QString nome = r.fieldName(i).toUpper();
                // A column that movfin lacks is left out, as is an empty value, so the new row
                // takes the table's default there. The group number is dropped so that the updates
                // by grupo below do not hit the restored rows.
                if (nome == QLatin1String("NREG") || nome == QLatin1String("GRUPO") || !colunasMovfin.contains(nome)
                    || q.value(i).isNull() || q.value(i).toString().isEmpty())
                    continue;
                nomes << nome;
                valores << q.value(i);
            }
            linhas.emplace_back(nomes, valores);
        }
        q.finish();
        for (const auto& [nomes, valores] : linhas)
            insereColunas(c, QStringLiteral("movfin"), nomes, valores);
        // With a discount, the negative cash rows sharing the group receivable's document number
        // are removed as well. A blank number is skipped, since it would not identify the group's
        // rows.
        if (vDesc > 0) {
            const QVariant ndocto = c.scalar(QStringLiteral("select ndocto from movfin where grupo=?"), {grupo});
            if (ndocto.isValid() && !ndocto.toString().trimmed().isEmpty())
                c.exec(QStringLiteral("delete from caixa where ndocto=? and valor<0"), {ndocto});
        }
        // The group's receivable is marked "E" and kept, while its grouping rows are deleted; this
        // comes last because they were the source of the restored rows.
        c.exec(QStringLiteral("update movfin set baixa='E', rem=0 where grupo=?"), {grupo});
        c.exec(QStringLiteral("delete from agrfin where grupo=?"), {grupo});
    }
}

// Removes the orders and leaves no cancellation record, so Registros stays empty. Stock and
// earlier write-offs are undone from the items held in memory before the rows are deleted.
void CancelamentoNF::Exclui(db::Connection& c, const QString& mov)
{
    const QString& op = Ctr.op;
    // For these three operations the items move no stock and reopen no earlier row.
    const bool moveItens = !Bib::UmDe(op, {"I", "Q", "T"});
    for (const Cabecalho& h : AxNF) {
        etapa_ = QStringLiteral("Itens");
        const std::vector<ItemEstorno> itens = leItens(c, mov, h.nped);
        // Gathered and applied per header, whereas the counter-entry path gathers across all
        // headers.
        sales::EstoqueLancamento estoque;
        for (const ItemEstorno& i : itens) {
            if (!moveItens)
                continue;
            etapa_ = QStringLiteral("Estoque");
            CancEstoque(estoque, op, i.opant, Ctr.es, tipoCFDe(Ctr.tipo), Ctr.cliforn, i.nbook, i.di, i.qtde);
            if (i.nregant > 0) {
                etapa_ = QStringLiteral("Baixas anteriores");
                CancelaBaixaAnterior(c, mov, i);
            }
        }
        etapa_ = QStringLiteral("Estoque");
        estoque.aplica(c, core::principal().vFilial);
        etapa_ = QStringLiteral("Itens");
        c.exec(QStringLiteral("delete from %1 where nped=?").arg(mov), {h.nped});
        if (vendaCancelamento(h.op)) {
            etapa_ = QStringLiteral("Caixa");
            c.exec(QStringLiteral("delete from caixa where nped=?"), {h.nped});
        }
        // Receivables are marked "E" even here, where the cash rows and the order itself are
        // deleted.
        if (vendaCancelamento(h.op) || Bib::UmDe(h.op, {"6", "M"})) {
            etapa_ = QStringLiteral("Financeiro");
            c.exec(QStringLiteral("update movfin set baixa='E', rem=0 where nped=?"), {h.nped});
        }
        etapa_ = QStringLiteral("Nota Fiscal");
        c.exec(QStringLiteral("delete from ctr where nped=?"), {h.nped});
        if (Ctr.nf > 0)
            c.exec(QStringLiteral("delete from nfiscal where nped=?"), {h.nped});
        c.exec(QStringLiteral("delete from difped where nped=?"), {h.nped});
    }
}

// Writes the negative counterpart of one header and returns its number. The operation becomes "0"
// and the original code moves to BX: an order of operation "2" worth 150.00 gives OP "0", BX "2"
// and VLPED -150.00. The amounts come from the header, the party and payment data from the opened
// operation.
int CancelamentoNF::RegistroCancelamento(db::Connection& c, const Cabecalho& h)
{
    const core::Principal& p = core::principal();
    const QDateTime agora = core::agoraServidor();
    const int nped = int(Bib::ProximoRegistro(c, QStringLiteral("CTR"), QStringLiteral("NPED")));
    // Note 120 is carried over to the record unless LimparNF is set; then the record has no note,
    // like the order it cancels.
    const bool comNota = Ctr.nf > 0 && !LimparNF;
    QStringList nomes{QStringLiteral("NPED"),    QStringLiteral("OP"),      QStringLiteral("CLIFORN"),
                      QStringLiteral("TIPO"),    QStringLiteral("ES"),      QStringLiteral("FPG"),
                      QStringLiteral("PARC"),    QStringLiteral("CAIXA"),   QStringLiteral("COMISSAO"),
                      QStringLiteral("CGR"),     QStringLiteral("USUARIO"), QStringLiteral("HORA"),
                      QStringLiteral("DTPED"),   QStringLiteral("DT_DOCTO"), QStringLiteral("VLPED"),
                      QStringLiteral("VLOUTROS"), QStringLiteral("VLFRETE"), QStringLiteral("VLIPI"),
                      QStringLiteral("BX"),      QStringLiteral("FILIAL"),  QStringLiteral("ATUALIZAR"),
                      QStringLiteral("OBSNF")};
    // The date columns get midnight; the time of day goes to HORA.
    const QDateTime dia(agora.date(), QTime(0, 0));
    const QString obs = QStringLiteral("Pedido Cancelado: ") + QString::number(Ctr.nped) + QStringLiteral("  ") + Ctr.tpnf
        + QStringLiteral(": ") + QString::number(Ctr.nf);
    // The values match the names above by position. Optional columns are appended to both lists
    // together, which keeps them in step.
    QVariantList v{nped, QStringLiteral("0"), Ctr.cliforn, Ctr.tipo, Ctr.es, Ctr.fpg, Ctr.parc, Ctr.caixa, Ctr.comissao,
                   Ctr.cgr, p.vUsuario, agora.time().toString(QStringLiteral("hh:mm")), dia, dia, -h.vlped, -h.vloutros,
                   -h.vlfrete, -h.vlipi, Ctr.op, p.vFilial, QStringLiteral("S"), obs};
    if (!Ctr.vendedorNulo && !Ctr.vendedor.isEmpty()) {
        nomes << QStringLiteral("VENDEDOR");
        v << Ctr.vendedor;
    }
    if (comNota) {
        nomes << QStringLiteral("NF") << QStringLiteral("SERIE") << QStringLiteral("TPNF");
        v << Ctr.nf << Ctr.serie << Ctr.tpnf;
    }
    insereColunas(c, QStringLiteral("ctr"), nomes, v);
    return nped;
}

// Answers each cash row of the order with a negative one under the cancellation record, frees
// credits used as payment and takes out the order's receivables. The original cash rows stay, so a
// row of 80.00 and its -80.00 add up to zero.
void CancelamentoNF::CaixaDoPedido(db::Connection& c, const Cabecalho& h, int registro)
{
    const QString filial = core::principal().vFilial;
    const QDateTime agora = core::agoraServidor();
    QSqlQuery& q = c.select(QStringLiteral("select nreg, dc, fpg, ndocto, cliforn, caixa, cgr, valor, nf, serie, nped"
                                           " from caixa where nped=? order by nreg"),
                            {h.nped});
    // The rows are built by position in this member order, where serie comes before valor, unlike
    // in the query. Moving a member means moving its value in the push_back below.
    struct LinhaCaixa {
        qint64 nreg;
        QVariant dc, fpg, ndocto, cliforn, caixa, cgr, serie;
        double valor;
        int nf, nped;
    };
    std::vector<LinhaCaixa> linhas;
    while (q.next())
        linhas.push_back({db::Field::toInt(q.value(0)), q.value(1), q.value(2), q.value(3), q.value(4), q.value(5),
                          q.value(6), q.value(9), q.value(7).toDouble(), int(db::Field::toInt(q.value(8))),
                          int(db::Field::toInt(q.value(10)))});
    q.finish();
    // Looked up once, from the first row's party, and used in every description.
    QString nome;
    if (!linhas.empty())
        nome = c.scalar(QStringLiteral("select nome from cliforn where codigo=? and tipo='C'"),
                        {linhas.front().cliforn.toString().trimmed()})
                   .toString()
                   .trimmed();
    for (const LinhaCaixa& l : linhas) {
        // Decided per cash row from its own note number, so rows with and without a note can be
        // mixed in one order.
        const bool comNota = l.nf > 0 && !LimparNF;
        const QString descricao = (comNota ? QStringLiteral("Cancelamento NF ") + QString::number(l.nf)
                                           : QStringLiteral("Cancelamento Ped ") + QString::number(l.nped))
            + QStringLiteral(" ") + nome;
        c.exec(QStringLiteral("insert into caixa (nped, dc, fpg, ndocto, cliforn, caixa, cgr, data, dtvencto, valor,"
                              " filial, descricao, nf, serie) values (?,?,?,?,?,?,?,?,?,?,?,?,?,?)"),
               {registro, l.dc, l.fpg, l.ndocto, l.cliforn, l.caixa, l.cgr, agora, agora.date(), -l.valor, filial,
                descricao.left(70), comNota ? QVariant(l.nf) : QVariant(QMetaType::fromType<int>()),
                comNota ? l.serie : QVariant(QMetaType::fromType<QString>())});
        // The original row loses its note number too, otherwise it would still refer to a note
        // that is being cleared.
        if (l.nf > 0 && LimparNF)
            c.exec(QStringLiteral("update caixa set nf=0, serie='' where nreg=?"), {l.nreg});
        // A credit is found through the original cash row's number and made available again with
        // nothing written off. Unless exactly one credit points to that row, none is changed.
        if (l.fpg.toString().trimmed() == QLatin1String("CL")) {
            etapa_ = QStringLiteral("Créditos");
            if (c.scalar(QStringLiteral("select count(*) from credcl where nregcx=?"), {l.nreg}).toInt() == 1)
                c.exec(QStringLiteral("update credcl set nregfin=0, nregcx=0, baixa='N', vlbaixa=0 where nregcx=?"),
                       {l.nreg});
            etapa_ = QStringLiteral("Caixa");
        }
    }
    etapa_ = QStringLiteral("Financeiro");
    // Marks the receivables as "E" in this branch. ret is reset only for "BR" rows, and with
    // LimparNF the note number and series are cleared where a number was present.
    c.exec(QStringLiteral("update movfin set baixa='E', rem=0, ret=case when fpg='BR' then 0 else ret end%1"
                          " where nped=? and filial=?")
               .arg(LimparNF ? QStringLiteral(", nf=case when coalesce(nf,0)>0 then 0 else nf end,"
                                              " serie=case when coalesce(nf,0)>0 then '' else serie end")
                             : QString()),
           {h.nped, filial});
}

// Writes the counter-entries for every header: the cancellation record, its negative items, then
// cash, receivables, credits and the note. The original rows stay and are marked as cancelled.
void CancelamentoNF::Estorna(db::Connection& c, const QString& mov)
{
    const core::Principal& p = core::principal();
    const QString& op = Ctr.op;
    // Shared by all headers, so a product sold in two orders of the invoice is gathered once and
    // updated once at the end.
    sales::EstoqueLancamento estoque;
    for (const Cabecalho& h : AxNF) {
        etapa_ = QStringLiteral("Itens");
        const std::vector<ItemEstorno> itens = leItens(c, mov, h.nped);
        etapa_ = QStringLiteral("Registro de cancelamento");
        // Comes before the items and cash rows because they are stored under its number.
        const int registro = RegistroCancelamento(c, h);
        Registros.push_back(registro);
        const QString sqlItem = QStringLiteral("insert into %1 (nped, nbook, di, tpprod, prcusto, prlista, prunit,"
                                               " desconto, shortn, nregant, opant, nf_ant, qtde, vlvenda, baixa, filial)"
                                               " values (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)")
                                    .arg(mov);
        // The original item is closed in full, so no quantity is left open on it.
        const QString sqlBaixa = QStringLiteral("update %1 set baixa='0', qtbaixa=qtde where nreg=?").arg(mov);
        for (const ItemEstorno& i : itens) {
            etapa_ = QStringLiteral("Itens");
            // The negative item points back to the original through nregant and opant, while baixa
            // keeps the original's own earlier operation, or "0" without one. Three units at 10.50
            // become qtde -3 and vlvenda -31.50.
            c.exec(sqlItem, {registro, i.nbook, i.di, i.tpprod, i.prcusto, i.prlista, i.prunit, i.desconto, i.shortn,
                             i.nreg, op, Ctr.nf > 0 ? QVariant(Ctr.nf) : QVariant(QMetaType::fromType<int>()), -i.qtde,
                             Bib::Arredonda(-2, i.prunit.toDouble() * -i.qtde),
                             i.opant.isEmpty() ? QStringLiteral("0") : i.opant, p.vFilial});
            if (!Bib::UmDe(op, {"I", "Q", "T"})) {
                etapa_ = QStringLiteral("Estoque");
                CancEstoque(estoque, op, i.opant, Ctr.es, tipoCFDe(Ctr.tipo), Ctr.cliforn, i.nbook, i.di, i.qtde);
            }
            etapa_ = QStringLiteral("Itens");
            c.exec(sqlBaixa, {i.nreg});
            // The posting writes off no earlier row for these three; nothing to reopen.
            if (i.nregant > 0 && !Bib::UmDe(op, {"I", "Q", "T"})) {
                etapa_ = QStringLiteral("Baixas anteriores");
                CancelaBaixaAnterior(c, mov, i);
            }
        }
        if (vendaCancelamento(h.op)) {
            etapa_ = QStringLiteral("Caixa");
            CaixaDoPedido(c, h, registro);
        }
        // For these operations the financial rows belong to a supplier, so the update is narrowed
        // by party and type "F" as well as by order.
        if (Bib::UmDe(h.op, {"6", "M"})) {
            etapa_ = QStringLiteral("Financeiro");
            c.exec(QStringLiteral("update movfin set baixa='E', rem=0 where nped=? and cliforn=? and tipo='F'"),
                   {h.nped, h.cliforn});
        }
        etapa_ = QStringLiteral("Créditos");
        // The credits this operation itself created are deleted, in credff or credcl according to
        // the operation; those it used as payment were released with the cash rows.
        if (h.op == QLatin1String("8"))
            c.exec(QStringLiteral("delete from credff where nped=?"), {h.nped});
        else if (h.op == QLatin1String("4"))
            c.exec(QStringLiteral("delete from credcl where nped=?"), {h.nped});
        etapa_ = QStringLiteral("Nota Fiscal");
        // The "0" in bx is what the recheck looks for, so a later attempt on the same order is
        // refused.
        c.exec(QStringLiteral("update ctr set bx='0', atualizar='S'%1 where nped=?")
                   .arg(LimparNF ? QStringLiteral(", nf=null, serie=null, tpnf=null") : QString()),
               {h.nped});
        // An invoice row is kept and marked "C", unless the note is being cleared; then it is
        // deleted together with the number on the order.
        if (Ctr.nf > 0) {
            if (LimparNF)
                c.exec(QStringLiteral("delete from nfiscal where nped=?"), {h.nped});
            else
                c.exec(QStringLiteral("update nfiscal set es='C' where nped=?"), {h.nped});
        }
    }
    // The stock last, one update per product in product order, as the posting does.
    etapa_ = QStringLiteral("Estoque");
    estoque.aplica(c, p.vFilial);
}

} // namespace nvx::invoicing
