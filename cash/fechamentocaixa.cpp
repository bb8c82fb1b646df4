/*
 * Groups a register's open movements into numbered closings and reads them back. A null nfecha in
 * movfin or sgrsup marks a row as open, and a ctrcx row whose fechado is false or null is a
 * preview. GeraFechamento creates the preview and stamps the open rows with its number;
 * ConfirmaFechamento then makes it final, or CancelaFechamento deletes it and opens the rows
 * again. MovimentoCaixa runs the five sets for a selection of rows and works out the balance that
 * GeraFechamento stores.
 */
#include "cash/fechamentocaixa.h"
#include "cash/travacaixa.h"
#include "core/bib/bib_codigos_novos.h"
#include "core/sistema/tdatahoraservidor.h"
#include "platform/base/utf8.h"
#include "platform/db/connection.h"
#include "platform/db/transaction.h"

namespace nvx::cash {

const char* const MsgPrevia = "Já existe uma prévia de fechamento pendente para este caixa.";
const char* const MsgPreviaCancelada = "Prévia cancelada";
const char* const MsgSemMovimentoCaixa = "Não existe movimento de caixa com estes critérios";
const char* const MsgFechamentoInexistente = "Não existe fechamento com este número";

QString MensagemJaFechado(const QString& conferente)
{
    return u8("Este fechamento já foi gravado como FECHADO por ") + conferente + QLatin1Char('.');
}

namespace {

// The columns and joins of the sets over the financial rows and over the
// withdrawals and supplies; each set adds its fixed selection.
const char* const SelectMovFin =
    "select p.nome, f.dtlcto, f.fpg, f.caixa, f.nfecha, f.nped, f.ndocto, f.nf, f.descricao, f.dtvencto, f.vlpgto "
    "from movfin f join fpg p on p.codigo = f.fpg "
    "where f.dc = 'C' and f.baixa <> 'E' and f.tipo = 'C' and f.filial = :filial";
// Ends inside the where clause, like SelectMovFin, so each added condition must begin with " and".
// The inner join leaves out rows whose form is not in fpg.
const char* const SelectSgrSup =
    "select p.nome, s.data, s.caixa, s.nfecha, s.fpg, s.valor, s.obs "
    "from sgrsup s join fpg p on p.codigo = s.fpg "
    "where s.filial = :filial";

// The restriction of a run by closing, date, event and register, for the financial
// rows (alias f) or the withdrawals and supplies (alias s).
QString restricao(const CriteriosMovimento& c, bool movfin)
{
    const QString a = movfin ? QStringLiteral("f.") : QStringLiteral("s.");
    QString w;
    // A closing is picked by its number: data and cgr are ignored in this case, while caixa still
    // applies below.
    if (c.selecao == Selecao::DoFechamento) {
        w += QStringLiteral(" and ") + a + QStringLiteral("nfecha = :nfecha");
    } else {
        // A null date sets no limit. For day 10, DoDia covers s.data from 10 at 00:00 to before 11
        // at 00:00, so a withdrawal at 23:59 counts; without DoDia there is only the upper limit.
        if (!c.data.isNull()) {
            // DTLCTO is a date; SGRSUP.DATA a date and time, so the day runs to before
            // the next one.
            if (movfin)
                w += c.selecao == Selecao::DoDia ? QStringLiteral(" and f.dtlcto = :data")
                                                 : QStringLiteral(" and f.dtlcto <= :data");
            else
                w += c.selecao == Selecao::DoDia ? QStringLiteral(" and s.data >= :data and s.data < :diaseguinte")
                                                 : QStringLiteral(" and s.data < :diaseguinte");
        }
        // Only the financial rows are restricted by cgr; withdrawals and supplies come in whatever
        // its value.
        if (movfin && !c.cgr.isEmpty())
            w += QStringLiteral(" and f.cgr = :cgr");
        if (c.selecao == Selecao::Abertos)
            w += QStringLiteral(" and ") + a + QStringLiteral("nfecha is null");
    }
    // An empty register means the whole branch.
    if (!c.caixa.isEmpty())
        w += QStringLiteral(" and ") + a + QStringLiteral("caixa = :caixa");
    return w;
}

// Binds just the parameters that the SQL holds, since the sets and selections use different groups
// of them; the names are therefore read after setSql. A null data does no harm, because restricao
// then leaves :data and :diaseguinte out.
void abreConjunto(db::Query& q, const QString& sql, const CriteriosMovimento& c)
{
    q.close();
    q.setSql(sql);
    const QStringList nomes = q.paramNames();
    const auto define = [&](const char* nome, const QVariant& v) {
        if (nomes.contains(QLatin1String(nome), Qt::CaseInsensitive))
            q.setParam(QLatin1String(nome), v);
    };
    define("filial", c.filial);
    define("caixa", c.caixa);
    define("nfecha", c.nfecha);
    define("data", c.data);
    define("diaseguinte", c.data.addDays(1));
    define("cgr", c.cgr);
    define("falso", false);
    define("verdadeiro", true);
    q.open();
}

// condicao is appended to the where clause as it stands. Of extra only the first value is used,
// bound to :nfecha, so a condition with that parameter must come with a value.
std::optional<Fechamento> leFechamento(db::Connection& c, const QString& filial, const QString& caixa,
                                       const QString& condicao, const QVariantList& extra)
{
    db::Query q(&c);
    q.setSql(QStringLiteral("select filial, caixa, nfecha, data, operador, horafim, fechado, valor, conferente "
                            "from ctrcx where filial = :filial and caixa = :caixa") +
             condicao);
    q.setParam(QStringLiteral("filial"), filial);
    q.setParam(QStringLiteral("caixa"), caixa);
    if (!extra.isEmpty())
        q.setParam(QStringLiteral("nfecha"), extra.first());
    q.open();
    if (q.isEmpty())
        return std::nullopt;
    Fechamento f;
    f.filial = q[QStringLiteral("FILIAL")].asString().trimmed();
    f.caixa = q[QStringLiteral("CAIXA")].asString().trimmed();
    f.nfecha = q[QStringLiteral("NFECHA")].asInteger();
    f.data = q[QStringLiteral("DATA")].asDateTime();
    f.operador = q[QStringLiteral("OPERADOR")].asString().trimmed();
    f.horaFim = q[QStringLiteral("HORAFIM")].asDateTime();
    f.fechado = q[QStringLiteral("FECHADO")].asBoolean();
    f.valor = q[QStringLiteral("VALOR")].asCurrency();
    f.conferente = q[QStringLiteral("CONFERENTE")].asString().trimmed();
    return f;
}

// The time a closing of `data` ends: for an earlier day the time of the register's
// last operation up to that day (the latest day first, not the latest time of day of
// any day), for today (or a later day) the server's time.
QTime horaDoFechamento(db::Connection& c, const QString& filial, const QString& caixa, const QDate& data,
                       const QDateTime& agora)
{
    // For day 10 the search takes operations dated before 11. When none is found, or its hora fits
    // none of the three formats, the server's time is used as for today.
    if (agora.date() > data) {
        const QString hora =
            c.scalar(QStringLiteral("select hora from ctr where dtped < ? and caixa = ? and tipo = 'C' and filial = ? "
                                    "order by dtped desc, hora desc limit 1"),
                     {data.addDays(1), caixa, filial})
                .toString()
                .trimmed();
        for (const char* formato : {"hh:mm:ss", "hh:mm", "h:mm"}) {
            const QTime t = QTime::fromString(hora, QLatin1String(formato));
            if (t.isValid())
                return t;
        }
    }
    return agora.time();
}

} // namespace

MovimentoCaixa::MovimentoCaixa(db::Connection& conexao) : conexao_(conexao)
{
    for (db::Query* q : {&QryRecebimentos, &QryVendasPrazo, &QryCredCliente, &QrySuprimentos, &QrySangrias})
        q->setConnection(&conexao);
}

// Opens the five sets for the selection and keeps the balance in Saldo. The fixed conditions keep
// the three financial sets apart: a "CL" row of -30 is only in QryCredCliente, an "R$" row of -30
// stays with its form, and ctarec decides between QryRecebimentos and QryVendasPrazo, null
// counting as false.
Currency MovimentoCaixa::Abre(const CriteriosMovimento& c)
{
    const QString movfin = QString::fromLatin1(SelectMovFin) + restricao(c, true);
    const QString sgrsup = QString::fromLatin1(SelectSgrSup) + restricao(c, false);
    const QString ordemMovFin = QStringLiteral(" order by p.nome, f.descricao");
    const QString ordemSgrSup = QStringLiteral(" order by p.nome");
    // A customer credit used as payment is a negative "CL" row: listed only among the
    // customer credits.
    const QString naoCredito = QStringLiteral(" and (f.vlpgto > 0 or f.fpg <> 'CL')");
    abreConjunto(QryRecebimentos,
                 movfin + QStringLiteral(" and coalesce(p.ctarec, :falso) = :falso") + naoCredito + ordemMovFin, c);
    abreConjunto(QryVendasPrazo,
                 movfin + QStringLiteral(" and coalesce(p.ctarec, :falso) = :verdadeiro") + naoCredito + ordemMovFin,
                 c);
    abreConjunto(QryCredCliente, movfin + QStringLiteral(" and f.vlpgto < 0 and f.fpg = 'CL'") + ordemMovFin, c);
    abreConjunto(QrySuprimentos, sgrsup + QStringLiteral(" and s.tipo = 'P'") + ordemSgrSup, c);
    abreConjunto(QrySangrias, sgrsup + QStringLiteral(" and s.tipo = 'G'") + ordemSgrSup, c);
    // Receipts of 500 with supplies of 100 and withdrawals of 200 give 400. QryVendasPrazo and
    // QryCredCliente do not enter the balance.
    Saldo = SomaValores(QryRecebimentos, QStringLiteral("VLPGTO")) + SomaValores(QrySuprimentos, QStringLiteral("VALOR")) -
            SomaValores(QrySangrias, QStringLiteral("VALOR"));
    return Saldo;
}

// QryCredCliente is not looked at, so a selection with credits alone is without movement here but
// not empty for Vazio.
bool MovimentoCaixa::SemMovimento()
{
    return QryRecebimentos.isEmpty() && QryVendasPrazo.isEmpty() && QrySuprimentos.isEmpty() &&
           QrySangrias.isEmpty();
}

bool MovimentoCaixa::Vazio()
{
    return SemMovimento() && QryCredCliente.isEmpty();
}

// Reads the rows by index, so the current row of the set does not matter. A closed set gives zero,
// and a null value adds zero.
Currency SomaValores(db::DataSet& ds, const QString& coluna)
{
    Currency soma;
    if (!ds.active())
        return soma;
    ds.recordCount();
    const int i = ds.fieldByName(coluna).index();
    for (int r = 0; r < ds.rowCount(); ++r)
        soma += Currency::fromDouble(ds.valueAt(r, i).toDouble());
    return soma;
}

std::optional<Fechamento> LeFechamento(db::Connection& c, const QString& filial, const QString& caixa, int nfecha)
{
    return leFechamento(c, filial, caixa, QStringLiteral(" and nfecha = :nfecha"), {nfecha});
}

// Takes the highest number, whether preview or confirmed. With no closing yet max is null, nothing
// matches and the result is nullopt.
std::optional<Fechamento> UltimoFechamento(db::Connection& c, const QString& filial, const QString& caixa)
{
    return leFechamento(c, filial, caixa,
                        QStringLiteral(" and nfecha = (select max(nfecha) from ctrcx where filial = :filial "
                                       "and caixa = :caixa)"),
                        {});
}

// Looks at movfin alone. With no open row min gives null and the returned QDate is invalid.
QDate PrimeiroLancamentoAberto(db::Connection& c, const QString& filial, const QString& caixa)
{
    return c.scalar(QStringLiteral("select min(dtlcto) from movfin where filial = ? and caixa = ? and nfecha is null"),
                    {filial, caixa})
        .toDate();
}

int GeraFechamento(db::Connection& c, const QString& filial, const QString& caixa, const QDate& data,
                   const QString& operador)
{
    if (!data.isValid())
        throw RecusaCaixa(u8("Data inválida"));
    db::Transaction t(c);
    TravaCaixa(c, filial, caixa);
    // Checked inside the transaction and after TravaCaixa; done earlier, the count could be stale
    // by the time the number is taken. A null fechado counts as pending too.
    if (c.scalar(QStringLiteral("select count(*) from ctrcx where filial = ? and caixa = ? "
                                "and (fechado is null or fechado = ?)"),
                 {filial, caixa, false})
            .toInt() > 0)
        throw RecusaCaixa(u8(MsgPrevia));
    const int numero = int(Bib::ProximoNumeroSerie(c, SerieCaixa(filial, caixa), [&](db::Connection& k) {
        return k.scalar(QStringLiteral("select max(nfecha) from ctrcx where filial = ? and caixa = ?"), {filial, caixa})
            .toLongLong();
    }));
    const QDateTime agora = core::TDataHoraServidor(c).pegaDataHora();
    const QTime hora = horaDoFechamento(c, filial, caixa, data, agora);
    // valor starts at 0 because the balance is only known once the rows carry the number; it is
    // filled in at the end.
    c.exec(QStringLiteral("insert into ctrcx (filial, caixa, nfecha, data, operador, horafim, fechado, valor) "
                          "values (?, ?, ?, ?, ?, ?, ?, ?)"),
           {filial, caixa, numero, QDateTime(data, QTime(0, 0)), operador, QDateTime(data, hora), false, 0.0});
    // Takes in open rows up to data, not only that day's: a closing of day 10 also stamps a row
    // left open on day 8, while one of day 11 stays open.
    c.exec(QStringLiteral("update movfin set nfecha = ? where nfecha is null and caixa = ? and dtlcto <= ? "
                          "and tipo = 'C' and filial = ?"),
           {numero, caixa, data, filial});
    // Reaches the register's rows in the branch whatever their closing, not only those just
    // stamped.
    c.exec(QStringLiteral("update movfin set vldesc = 0 where vldesc is null and caixa = ? and filial = ?"),
           {caixa, filial});
    c.exec(QStringLiteral("update sgrsup set nfecha = ? where nfecha is null and caixa = ? and data < ? "
                          "and filial = ?"),
           {numero, caixa, data.addDays(1), filial});
    MovimentoCaixa m(c);
    // Read back by the new number on the same connection, so the stored value comes from the rows
    // just stamped. A closing with nothing in the five sets is refused before the commit, which
    // drops its ctrcx row and the stamps.
    const Currency valor = m.Abre({filial, caixa, {}, Selecao::DoFechamento, numero, {}});
    if (m.Vazio())
        throw RecusaCaixa(u8(MsgSemMovimentoCaixa));
    c.exec(QStringLiteral("update ctrcx set valor = ? where filial = ? and caixa = ? and nfecha = ?"),
           {QVariant::fromValue(valor), filial, caixa, numero});
    t.commit();
    return numero;
}

// The conditional update is itself the test: of two people confirming the same preview, only one
// changes the row. The other gets false and, if it passed conferenteAnterior, the name already
// stored.
bool ConfirmaFechamento(db::Connection& c, const QString& filial, const QString& caixa, int nfecha,
                        const QString& conferente, QString* conferenteAnterior)
{
    const int n = c.exec(QStringLiteral("update ctrcx set fechado = ?, conferente = ? where filial = ? and caixa = ? "
                                        "and nfecha = ? and (fechado is null or fechado = ?)"),
                         {true, conferente, filial, caixa, nfecha, false});
    if (n > 0)
        return true;
    const std::optional<Fechamento> f = LeFechamento(c, filial, caixa, nfecha);
    if (!f)
        throw RecusaCaixa(u8(MsgFechamentoInexistente));
    if (conferenteAnterior)
        *conferenteAnterior = f->conferente;
    return false;
}

// Undoes a preview: its row goes, its movements open again and the number is handed back. proxcod
// steps back only if it still holds this number: cancelling 12 leaves 11, but nothing changes
// there if ultimo is already 13.
Cancelamento CancelaFechamento(db::Connection& c, const QString& filial, const QString& caixa, int nfecha,
                               const QString& usuario)
{
    db::Transaction t(c);
    // The right is read again here: the hidden button is no guard.
    if (!c.scalar(QStringLiteral("select admin from us where nome = ?"), {usuario}).toBool())
        throw RecusaCaixa(u8("Usuário sem permissão para esta rotina."));
    TravaCaixa(c, filial, caixa);
    const int apagados = c.exec(QStringLiteral("delete from ctrcx where filial = ? and caixa = ? and nfecha = ? "
                                               "and (fechado is null or fechado = ?)"),
                                {filial, caixa, nfecha, false});
    // Leaves without a commit; nothing was deleted and the movements have not been touched yet.
    if (apagados == 0)
        return LeFechamento(c, filial, caixa, nfecha) ? Cancelamento::JaFechado : Cancelamento::Inexistente;
    c.exec(QStringLiteral("update movfin set nfecha = null where nfecha = ? and caixa = ? and filial = ?"),
           {nfecha, caixa, filial});
    c.exec(QStringLiteral("update sgrsup set nfecha = null where nfecha = ? and caixa = ? and filial = ?"),
           {nfecha, caixa, filial});
    // The cancelled number was the last one handed out: the next closing takes it again.
    c.exec(QStringLiteral("update proxcod set ultimo = ? where serie = ? and ultimo = ?"),
           {nfecha - 1, SerieCaixa(filial, caixa), nfecha});
    t.commit();
    return Cancelamento::Cancelado;
}

} // namespace nvx::cash
