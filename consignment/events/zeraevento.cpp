/*
 * Resets the database of an event computer in two ways: ZeraCongresso takes the branch's available
 * stock out through one exit operation and clears up what is left open, and ZeraTudo empties a
 * fixed list of tables. Each works in a single transaction and begins with exigeBaseEvento, which
 * throws unless the base is marked for events; an exception leaves before the commit. Neither asks
 * for a password, so the caller must use ConfereSenhaZera first. A run that did its work leaves
 * one row in LOGUS, written just before the commit.
 */
#include "consignment/events/zeraevento.h"
#include "core/bib/bib_codigos_novos.h"
#include "core/principal/senhas.h"
#include "core/sistema/tdatahoraservidor.h"
#include "platform/base/currency.h"
#include "platform/base/installsettings.h"
#include "platform/db/connection.h"
#include "platform/db/dberror.h"
#include "platform/db/field.h"
#include "platform/db/transaction.h"
#include "stock/estoque/linhaestoque.h"

#include <QSqlQuery>
#include <QStringList>
#include <stdexcept>
#include <vector>

namespace nvx::consignment {

namespace {

// Turns the refusal text into an exception, so a reset leaves its transaction before any row is
// changed.
void exigeBaseEvento(db::Connection& c)
{
    if (const QString recusa = RecusaBaseEvento(c); !recusa.isEmpty())
        throw std::runtime_error(recusa.toStdString());
}

// The time comes from the server, not from this computer. An nped of 0 is stored as null, which is
// how ZeraTudo logs a run that has no operation of its own.
void registraZera(db::Connection& c, const QString& op, const QString& usuario, int nped)
{
    c.exec(QStringLiteral("insert into logus (dtop, usuario, op, nped) values (?, ?, ?, ?)"),
           {core::TDataHoraServidor(c).pegaDataHora(), usuario, op, nped > 0 ? QVariant(nped) : QVariant()});
}

// One stock row, copied before any writing starts. disp is never 0 but may be negative. preco is
// the list price times the currency's rate: a list of 10 with a rate of 5 gives 50, while a
// missing currency, one beginning with R, or one without a rate counts as 1. custo is prcusto,
// taken without conversion.
struct LinhaZera {
    QString nbook, di, tpprod, shortn;
    int disp = 0;
    Currency preco, custo;
};

// Each step of the full reset: the table it empties and the condition (empty: all).
struct EtapaZeraTudo {
    const char* tabela;
    const char* condicao;
};
// The steps run in this order and their position is the number shown in an error. The bound comes
// from the header and also sizes the form's bar: an extra row does not compile, but a missing one
// leaves a last entry with null names, so change both together.
const EtapaZeraTudo kEtapasZeraTudo[EtapasZeraTudo] = {
    {"CTRPED", ""}, {"ORC", ""}, {"CTR", ""}, {"MOVCLI", ""}, {"MOVFIN", ""}, {"CAIXA", ""}, {"MOVFOR", ""},
    {"MOVFIL", ""}, {"ESTOQUE", ""}, {"NFISCAL", ""}, {"RESERVA", ""}, {"CREDCL", ""}, {"CTRREC", ""},
    {"RECIBOS", ""}, {"CTRCX", ""}, {"LOGUS", ""}, {"AUDITORIA", ""}, {"SGRSUP", ""}, {"AGRFIN", ""},
    {"PEDFOR", ""}, {"PEDFIL", ""}, {"CTG", ""}, {"MOVEST", ""}, {"EST_ANUAL", ""}, {"EST_CORTE", ""},
    {"MOVEST_CSG", ""}, {"EST_CORTE_CSG", ""},
    // The school-list rows of the products removed next, then the products below "Z".
    {"LISTA", "nbook < 'Z'"}, {"LIVROS", "nbook < 'Z'"},
};

} // namespace

// Returns the text of the refusal, or an empty string when the base is accepted. A blank mark is
// refused just like a false one.
QString RecusaBaseEvento(db::Connection& c)
{
    const QVariant v = c.scalar(QStringLiteral("select evento from base"));
    if (!db::Field::isBlank(v) && db::Field::toBool(v))
        return {};
    return QStringLiteral("Esta base não está marcada como computador de congresso/evento.");
}

// Each reset has its own key in the installation settings, so the two passwords can differ.
bool ConfereSenhaZera(ZeraCgr qual, const QString& senha)
{
    const QString chave = qual == ZeraCgr::Evento ? QStringLiteral("Suporte/SenhaZeraEvento")
                                                  : QStringLiteral("Suporte/SenhaZeraTudo");
    return core::ConfereSenha(senha, installSettings().value(chave));
}

ResultadoZeraEvento ZeraCongresso(db::Connection& c, const QString& filial, const QString& usuario,
                                  const std::function<void(int, int)>& progresso)
{
    ResultadoZeraEvento r;
    db::Transaction t(c);
    exigeBaseEvento(c);
    // The rows held from here on, in code order, so a sale posted meanwhile waits and
    // what is read is what is moved.
    QString sql = QStringLiteral(
        "select e.nbook, e.disp, l.di, l.tpprod, f.shortn, l.prcusto,"
        " coalesce(l.list, 0) * case when upper(substr(coalesce(l.moeda, 'R'), 1, 1)) = 'R' then 1"
        " else coalesce(md.valor, 1) end"
        " from estoque e join livros l on l.nbook = e.nbook"
        " left join cliforn f on f.codigo = l.publisher and f.tipo = 'F'"
        " left join moedas md on md.codigo = l.moeda"
        " where e.filial = ? and e.disp <> 0 order by e.nbook");
    // The lock names only the stock table, since PostgreSQL refuses to lock the optional side of
    // an outer join, which cliforn and moedas are here.
    if (c.dialect().isPostgres())
        sql += QStringLiteral(" for update of e");
    std::vector<LinhaZera> linhas;
    {
        QSqlQuery& q = c.select(sql, {filial});
        // The values follow the order of LinhaZera's fields, not that of the select: column 1 is
        // disp, 6 the converted price and 5 the cost. A change to either list must be matched
        // here.
        while (q.next())
            linhas.push_back({q.value(0).toString(), q.value(2).toString(), q.value(3).toString(), q.value(4).toString(),
                              q.value(1).toInt(), Currency::fromDouble(q.value(6).toDouble()),
                              Currency::fromDouble(q.value(5).toDouble())});
        q.finish();
    }
    // Without stock the run ends here with r.nped untouched, which the form reads as nothing done.
    // The open quotes and orders further down are then left alone as well.
    if (linhas.empty()) {
        t.commit();
        return r;
    }
    const QDateTime agora = core::TDataHoraServidor(c).pegaDataHora();
    // The operation's dates are stored at midnight; the time of day goes apart, as hh:mm, in hora.
    const QDateTime hoje(agora.date(), QTime(0, 0));
    r.nped = int(Bib::ProximoRegistro(c, QStringLiteral("CTR"), QStringLiteral("NPED")));
    c.exec(QStringLiteral("insert into ctr (nped, op, cliforn, tipo, filial, es, usuario, hora, dtped, dt_docto, obs, vlped)"
                          " values (?, 'C', ?, 'X', ?, 'S', ?, ?, ?, ?, 'Zera Congresso', 0)"),
           {r.nped, filial, filial, usuario, agora.time().toString(QStringLiteral("hh:mm")), hoje, hoje});
    stock::LinhasEstoque estoque(c, filial);
    Currency total;
    // The items go in batches of rows per statement; each stock row is moved on its own.
    constexpr int Lote = 50;
    // Eleven placeholders per row, filled in the same order by the loop below; qtbaixa, op and es
    // are constants. A full batch therefore binds 550 values.
    const QString tupla = QStringLiteral("(?, ?, ?, ?, ?, ?, ?, 0, ?, ?, ?, ?, 'C', 'S')");
    QVariantList valores;
    int noLote = 0;
    // Writes the collected rows and starts a new batch. The early return matters because an insert
    // without rows is not valid SQL: with 100 items the call after the loop finds nothing left,
    // with 120 it writes the last 20.
    const auto gravaLote = [&] {
        if (noLote == 0)
            return;
        c.exec(QStringLiteral("insert into movfil (nped, filial, nbook, di, tpprod, prcusto, qtde, qtbaixa, prlista, prunit,"
                              " vlvenda, shortn, op, es) values ")
                   + QStringList(noLote, tupla).join(QLatin1Char(',')),
               valores);
        valores.clear();
        noLote = 0;
    };
    for (const LinhaZera& l : linhas) {
        // Cutting differs from rounding: 3 pieces at 4.125 make 12.375, stored as 12.37. The
        // operation's total adds these cut values, so it agrees with the sum of its items.
        const Currency valor = l.preco * qint64(l.disp);
        // Cut to cents (towards zero for a negative quantity).
        const Currency vlvenda = Currency::fromRaw(valor.raw() / (Currency::Scale / 100) * (Currency::Scale / 100));
        valores << r.nped << filial << l.nbook << l.di << l.tpprod << l.custo.toDouble() << l.disp << l.preco.toDouble()
                << l.preco.toDouble() << vlvenda.toDouble() << l.shortn;
        if (++noLote == Lote)
            gravaLote();
        stock::DeltasEstoque d;
        // The opposite of the quantity read brings the row to zero from either side: 5 is moved by
        // -5, and -2 by +2.
        d.disp = -l.disp;
        estoque.movimenta(l.nbook, l.di, d);
        total += vlvenda;
        ++r.itens;
        if (progresso)
            progresso(r.itens, int(linhas.size()));
    }
    gravaLote();
    // The header was inserted with a value of 0 because the total is known only now. Items without
    // a price can still leave it at 0, which is why the deletions below exclude this operation by
    // number.
    c.exec(QStringLiteral("update ctr set vlped = ? where nped = ?"), {total.toDouble(), r.nped});
    // The branch's quotes and orders still open are closed.
    c.exec(QStringLiteral("update orc set baixa = 'C' where filial = ? and (baixa = 'R' or env = ?)"), {filial, false});
    // A null or blank env counts as open, the same as 'P'.
    c.exec(QStringLiteral("update ctrped set env = 'F', atualizar = 'N' where filial = ?"
                          " and (env is null or trim(env) = '' or env = 'P')"),
           {filial});
    // The branch's operations without value go with their items (the exit just made stays).
    const QString semValor = QStringLiteral("select nped from ctr where filial = ? and coalesce(vlped, 0) = 0 and nped <> ?");
    // The items must go before the headers: the subquery finds them through the ctr rows that the
    // last delete removes, and in the other order they would be left behind.
    for (const char* tabela : {"movcli", "movfor", "movfil"})
        c.exec(QStringLiteral("delete from %1 where nped in (%2)").arg(QLatin1String(tabela), semValor), {filial, r.nped});
    c.exec(QStringLiteral("delete from ctr where filial = ? and coalesce(vlped, 0) = 0 and nped <> ?"), {filial, r.nped});
    registraZera(c, QStringLiteral("ZeraEvento"), usuario, r.nped);
    t.commit();
    return r;
}

// Empties the tables in the order of kEtapasZeraTudo within one transaction, so a failure at a
// late step does not leave the earlier tables empty. etapa may be an empty function; otherwise it
// is called with 1 to EtapasZeraTudo.
void ZeraTudo(db::Connection& c, const QString& usuario, const std::function<void(int)>& etapa)
{
    db::Transaction t(c);
    exigeBaseEvento(c);
    // One number taken from the operation and order counters before their tables are
    // emptied: the next one is then above the last one used, whatever the counters held.
    Bib::ProximoRegistro(c, QStringLiteral("CTR"), QStringLiteral("NPED"));
    Bib::ProximoRegistro(c, QStringLiteral("CTRPED"), QStringLiteral("NPED"));
    for (int i = 0; i < EtapasZeraTudo; ++i) {
        const EtapaZeraTudo& e = kEtapasZeraTudo[i];
        const QString tabela = QString::fromLatin1(e.tabela);
        // The callback is inside the try as well, so an error from it also carries the step. The
        // text then reads, for example, "Etapa 3 (CTR): ..." for the third row of the list.
        // Rethrowing takes control out of the loop and past the commit.
        try {
            if (etapa)
                etapa(i + 1);
            const QString condicao = QString::fromLatin1(e.condicao);
            c.exec(QStringLiteral("delete from %1").arg(tabela)
                   + (condicao.isEmpty() ? QString() : QStringLiteral(" where ") + condicao));
        } catch (const db::DbError& x) {
            throw std::runtime_error(QStringLiteral("Etapa %1 (%2): %3").arg(i + 1).arg(tabela, x.message()).toStdString());
        } catch (const std::exception& x) {
            throw std::runtime_error(
                QStringLiteral("Etapa %1 (%2): %3").arg(i + 1).arg(tabela, QString::fromUtf8(x.what())).toStdString());
        }
    }
    // Written after the emptying of LOGUS, so the run's own row stays.
    registraZera(c, QStringLiteral("ZeraTudo"), usuario, 0);
    t.commit();
}

} // namespace nvx::consignment
