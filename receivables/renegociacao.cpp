/*
 * Reissues or renegotiates the boleto instalments stored in MOVFIN and keeps the customer's
 * collection note. The interest functions are plain arithmetic: BaseDeJuros picks the dates and
 * value to start from, and AplicaJuros turns the computed total into what the instalment holds.
 * GravaReemissao and GravaAcordo share a pair of steps: retiraParcela closes a stored row only if
 * it is still as listed, then copiaParcela copies that row by SQL with its state reset to open.
 * Each of the two holds one transaction from its first read to the commit, so a refusal midway
 * leaves without committing.
 */
#include "receivables/renegociacao.h"
#include "core/bib/bib_numeros.h"
#include "platform/db/connection.h"
#include "platform/db/schema.h"
#include "platform/db/transaction.h"
#include "receivables/atualizacaoblocos.h"
#include "receivables/gruposboleto.h"
#include "receivables/tfrmjuros.h"

#include <QDateTime>
#include <QHash>
#include <QSqlQuery>
#include <QStringList>

namespace nvx::receivables {

const char* const kCreditoEmpenhado =
    "Este lançamento tem crédito empenhado. Retire o crédito na rotina Crédito de Clientes para renegociá-lo";

namespace {

// A value that comes out of a division or an interest rate is brought to whole cents here before
// it is stored or subtracted from another.
Currency emCentavos(Currency v)
{
    return Currency::fromDouble(Bib::Arredonda(-2, v.toDouble()));
}

// Every column of MOVFIN but NREG, in the schema's order (AGRFIN has the same).
QStringList colunasDaParcela(db::Connection& c)
{
    const db::Schema* s = c.schema();
    const db::TableDef* t = s ? s->findTable(QStringLiteral("MOVFIN")) : nullptr;
    if (!t)
        throw std::logic_error("MOVFIN não declarada no esquema da conexão");
    QStringList l;
    // Upper case matters: copiaParcela looks these names up in hashes with upper-case keys, and a
    // name in another case would miss its replacement and silently copy the stored value.
    for (const db::ColumnDef& col : t->columns())
        if (col.name.compare(QLatin1String("NREG"), Qt::CaseInsensitive) != 0)
            l << col.name.toUpper();
    return l;
}

// "insert into <destino> (cols) select <exprs> from movfin where nreg=?": the stored
// row copied, each column of `trocas` given that SQL expression instead of its own
// (a "?" among them takes the value of `valores`, in the columns' order, before the
// row's NREG). With `comNreg` the copy keeps the row's NREG.
struct CopiaParcela {
    QString sql;
    QVariantList parametros;
};

// `valores` wins over `trocas`, and a column in neither is selected by its own name. For the
// columns BAIXA, CONTA and NDOCTO, with BAIXA in `trocas` and NDOCTO in `valores`, the select list
// becomes 'N',CONTA,? and the parameters are the NDOCTO value, then `nreg`. A key that is not
// among the schema's columns has no effect.
CopiaParcela copiaParcela(db::Connection& c, const QString& destino, bool comNreg, const QHash<QString, QString>& trocas,
                        const QHash<QString, QVariant>& valores, qint64 nreg)
{
    QStringList cols = colunasDaParcela(c);
    if (comNreg)
        cols.prepend(QStringLiteral("NREG"));
    CopiaParcela r;
    QStringList exprs;
    for (const QString& col : cols) {
        if (valores.contains(col)) {
            exprs << QStringLiteral("?");
            r.parametros << valores.value(col);
        } else {
            exprs << trocas.value(col, col);
        }
    }
    r.parametros << nreg;
    r.sql = QStringLiteral("insert into %1 (%2) select %3 from movfin where nreg=?")
                .arg(destino, cols.join(QLatin1Char(',')), exprs.join(QLatin1Char(',')));
    return r;
}

// The copy is taken after retiraParcela has set BAIXA to 'E' on the source row, so without the 'N'
// here the copy would start out withdrawn.
const QHash<QString, QString>& trocasAbertas()
{
    static const QHash<QString, QString> t{{QStringLiteral("BAIXA"), QStringLiteral("'N'")},
                                           {QStringLiteral("REM"), QStringLiteral("0")},
                                           {QStringLiteral("RET"), QStringLiteral("0")}};
    return t;
}

// The customer's collection agent and its bonus percent; an empty agent when none.
struct AgenteCobranca {
    QString codigo;
    double bonus = 0;
};

AgenteCobranca agenteDoCliente(db::Connection& c, const QString& cliforn)
{
    AgenteCobranca a;
    a.codigo = c.scalar(QStringLiteral("select at_cobranca from cliforn where codigo=?"), {cliforn}).toString().trimmed();
    if (!a.codigo.isEmpty())
        a.bonus = c.scalar(QStringLiteral("select bonus from atendente where codigo=?"), {a.codigo}).toDouble();
    return a;
}


// Withdraws a listed instalment still open with the value listed; the update takes
// the row's lock.
void retiraParcela(db::Connection& c, qint64 nreg, Currency vlLido)
{
    // The count of changed rows is the whole check: a row already closed or given another value
    // matches nothing. Call this inside a transaction, since rows handled before the failing one
    // have been changed by then.
    if (c.exec(QStringLiteral("update movfin set baixa='E', rem=0, ret=0 where nreg=? and baixa='N' and vlpgto=?"),
               {nreg, vlLido.toDouble()})
        != 1)
        throw ParcelaAlterada();
}

} // namespace

bool ParcelaDeAcordo(const QString& descricao)
{
    return descricao.trimmed().startsWith(QLatin1String("ACORDO"));
}

// For an ordinary instalment payable on the 15th, `pagamento` is the 20th when today is the 20th
// and stays the 15th when today is the 12th. Its base is that same 15th, so it never lies after
// the payment date.
BaseJuros BaseDeJuros(const QString& descricao, const QDate& dtVencto, Currency vlVencto, const QDate& dtPgto,
                      Currency vlPgto, const QDate& hoje)
{
    BaseJuros b;
    const bool acordo = ParcelaDeAcordo(descricao);
    b.base = acordo ? dtVencto : dtPgto;
    b.valor = acordo ? vlVencto : vlPgto;
    b.pagamento = hoje > dtPgto ? hoje : dtPgto;
    return b;
}

JurosParcela AplicaJuros(const BaseJuros& base, Currency vlPgto, Currency vlVencto)
{
    JurosParcela j;
    j.dtVencto = base.base;
    j.dtPgto = base.pagamento;
    j.vlPgto = emCentavos(vlPgto);
    // Rounding comes before the subtraction, so base value and addition sum to the stored value: a
    // base of 100,00 with 103,457 to pay gives 103,46 and 3,46. The addition is negative when less
    // than the base value is to be paid.
    j.vlAcresc = emCentavos(j.vlPgto - vlVencto);
    return j;
}

JurosParcela CalculaJurosParcela(const QString& descricao, const QDate& dtVencto, Currency vlVencto,
                                 const QDate& dtPgto, Currency vlPgto, const QDate& hoje, double juros, double multa)
{
    const BaseJuros b = BaseDeJuros(descricao, dtVencto, vlVencto, dtPgto, vlPgto, hoje);
    // Interest runs on `b.valor`, but the addition is measured from `vlVencto`. An ordinary
    // instalment with base value 100, 110 to pay and a computed total of 112 gets an addition of
    // 12, the earlier 10 included.
    return AplicaJuros(b, CalculaMultaJuros(b.valor, b.base, b.pagamento, juros, multa).total, vlVencto);
}

bool TemCreditoEmpenhado(db::Connection& c, qint64 nreg, Currency vlDesc)
{
    return positivo(vlDesc) && c.scalar(QStringLiteral("select count(*) from credcl where nregfin=?"), {nreg}).toInt() > 0;
}

QSet<qint64> ComCreditoEmpenhado(db::Connection& c, const std::vector<ParcelaListada>& parcelas)
{
    constexpr qsizetype bloco = 500;
    QVariantList chaves;
    // The discount test matches the one in TemCreditoEmpenhado, so both give the same answer. When
    // no instalment has a discount, `chaves` stays empty and no statement runs.
    for (const ParcelaListada& p : parcelas)
        if (positivo(p.vlDesc))
            chaves << p.nreg;
    QSet<qint64> r;
    // With 1200 keys the blocks hold 500, 500 and 200, because mid() stops at the end of the list.
    for (qsizetype de = 0; de < chaves.size(); de += bloco) {
        QVariantList valores;
        const QString marcas = ChavesDoBloco(chaves.mid(de, bloco), valores);
        QSqlQuery& q = c.select(QStringLiteral("select distinct nregfin from credcl where nregfin in (") + marcas
                                    + QLatin1Char(')'),
                                valores);
        while (q.next())
            r.insert(q.value(0).toLongLong());
        q.finish();
    }
    return r;
}

bool NovoBoleto(const QString& codigoBanco, const QString& nroNovo, const QString& nroGuardado)
{
    const QString novo = nroNovo.trimmed();
    const QString guardado = nroGuardado.trimmed();
    if (novo == guardado)
        return false;
    // For this bank 1234567891 against 1234567892 is still the same boleto, since the first nine
    // characters agree; at another bank that difference makes a new row.
    if (codigoBanco.left(3) == QLatin1String("104"))
        return novo.left(9) != guardado.left(9);
    return true;
}

void GravaReemissao(db::Connection& c, const EntradaReemissao& e, std::vector<Reemissao>& linhas)
{
    // The work is done on a copy, so numbers and keys set by a run that throws do not reach
    // `linhas`, which is replaced only after the commit.
    std::vector<Reemissao> feitas = linhas;
    db::Transaction t(c);
    const AgenteCobranca agente = agenteDoCliente(c, e.cliforn);
    for (Reemissao& r : feitas) {
        // Numbering precedes the choice below, because NovoBoleto compares the number the row is
        // about to carry.
        if (r.novoNumero && e.numera)
            e.numera(r);
        // A row listed without a bank number has no earlier boleto to replace, so it is updated in
        // place even when `forcaNovaLinha` is set.
        const bool novaLinha = !r.nroLido.trimmed().isEmpty()
                               && (r.forcaNovaLinha || NovoBoleto(e.codigoBanco, r.nrobanco, r.nroLido));
        if (novaLinha) {
            // The stored row is withdrawn first (its lock, and the check that it is
            // as listed); the new row is its copy with the list's values.
            retiraParcela(c, r.nreg, r.vlLido);
            QHash<QString, QVariant> valores{
                {QStringLiteral("NDOCTO"), r.ndocto},     {QStringLiteral("NROBANCO"), r.nrobanco},
                {QStringLiteral("COMPL"), r.compl_},      {QStringLiteral("BANCO"), r.banco},
                {QStringLiteral("CONTA"), r.conta},       {QStringLiteral("DTVENCTO"), r.dtVencto},
                {QStringLiteral("DTPGTO"), r.dtPgto},     {QStringLiteral("VLVENCTO"), r.vlVencto.toDouble()},
                {QStringLiteral("VLACRESC"), r.vlAcresc.toDouble()}, {QStringLiteral("VLPGTO"), r.vlTotal.toDouble()},
                {QStringLiteral("DT_DOCTO"), e.agora},    {QStringLiteral("REM_BANCO"), false}};
            // Without an agent both columns stay out of `valores`, and the copy keeps what the
            // withdrawn row held in them.
            if (!agente.codigo.isEmpty()) {
                valores.insert(QStringLiteral("AT_COBRANCA"), agente.codigo);
                valores.insert(QStringLiteral("BONUS_COBRANCA"), agente.bonus);
            }
            const CopiaParcela copia = copiaParcela(c, QStringLiteral("movfin"), false, trocasAbertas(), valores, r.nreg);
            c.exec(copia.sql, copia.parametros);
            r.nregNovo = c.lastInsertId(QStringLiteral("movfin"), QStringLiteral("nreg")).toLongLong();
        } else if (c.exec(QStringLiteral("update movfin set ndocto=?, nrobanco=?, compl=?, banco=?, conta=?, vlpgto=?,"
                                         " vlacresc=?, dtpgto=?, dtvencto=?, dt_docto=?, rem=0, ret=0"
                                         " where nreg=? and baixa='N' and vlpgto=?"),
                          {r.ndocto, r.nrobanco, r.compl_, r.banco, r.conta, r.vlTotal.toDouble(), r.vlAcresc.toDouble(),
                           r.dtPgto, r.dtVencto, e.agora, r.nreg, r.vlLido.toDouble()})
                   != 1) {
            throw ParcelaAlterada();
        }
        // This runs after the write, when `nregNovo` is already set, and before the commit, so an
        // exception from it ends the reissue with nothing committed.
        if (e.titulo)
            e.titulo(r);
    }
    t.commit();
    linhas = std::move(feitas);
}

int ProximaParcela(db::Connection& c, int nped, const QString& cliforn)
{
    int maior = 0;
    QSqlQuery& q = c.select(QStringLiteral("select compl from movfin where nped=? and cliforn=?"), {nped, cliforn});
    // Withdrawn rows count too, so their numbers are not given out again. COMPL is text: with 9
    // and 10 stored the answer is 11, where a text maximum would have picked 9. Text that is not a
    // number reads as 0.
    while (q.next())
        maior = std::max(maior, q.value(0).toString().trimmed().toInt());
    q.finish();
    return maior + 1;
}

qint64 GravaAcordo(db::Connection& c, const Acordo& a)
{
    // The split of the bases further down divides by the total, so it must be positive.
    if (a.marcadas.empty() || a.novas.empty() || !positivo(a.total))
        throw AcordoRecusado("Nenhuma parcela marcada para o acordo");
    db::Transaction t(c);
    Currency base;
    // This first pass only reads: every marked instalment is checked before the first one is
    // withdrawn, and the base values are summed on the way.
    for (const ParcelaAcordo& p : a.marcadas) {
        QSqlQuery& q = c.select(QStringLiteral("select nominal, vldesc from movfin where nreg=?"), {p.nreg});
        const bool achou = q.next();
        const QString nominal = achou ? q.value(0).toString().trimmed() : QString();
        const Currency vldesc = achou ? Currency::fromDouble(q.value(1).toDouble()) : Currency();
        q.finish();
        if (!achou)
            throw ParcelaAlterada();
        if (nominal == QLatin1String("UNICA"))
            throw AcordoRecusado("Parcela única não pode fazer parte de acordo");
        if (TemCreditoEmpenhado(c, p.nreg, vldesc))
            throw AcordoRecusado(kCreditoEmpenhado);
        base += p.vlVencto;
    }
    // The first marked instalment gives the order's data to the new ones.
    QSqlQuery& q = c.select(QStringLiteral("select nped, nf, tpnf, vendedor, comissao, serie, conta, dt_docto, dtvencto,"
                                           " dtlcto from movfin where nreg=?"),
                            {a.marcadas.front().nreg});
    q.next();
    const int nped = q.value(0).toInt();
    const QVariant nf = q.value(1), tpnf = q.value(2), vendedor = q.value(3), comissao = q.value(4);
    const QString serie = q.value(5).toString().trimmed();
    const QVariant conta = q.value(6), dtDocto = q.value(7), dtVencto = q.value(8), dtLcto = q.value(9);
    q.finish();

    // One group number ties the AGRFIN copies of the old instalments to the new rows in MOVFIN.
    const qint64 grupo = ProximoGrupoBoleto(c);
    int parcela = ProximaParcela(c, nped, a.cliforn);
    const AgenteCobranca agente = agenteDoCliente(c, a.cliforn);
    for (const ParcelaAcordo& p : a.marcadas) {
        // Withdrawing first proves that the row is as listed before it is copied. The AGRFIN copy
        // keeps the row's NREG, so it can be matched to the MOVFIN row it came from.
        retiraParcela(c, p.nreg, p.vlLido);
        const CopiaParcela copia = copiaParcela(c, QStringLiteral("agrfin"), true, trocasAbertas(),
                                              {{QStringLiteral("GRUPO"), grupo}}, p.nreg);
        c.exec(copia.sql, copia.parametros);
    }
    // NF decides for three columns: when it is null, SERIE and TPNF are written as null too.
    const bool comNota = !nf.isNull() && nf.isValid();
    Currency repartido;
    for (size_t i = 0; i < a.novas.size(); ++i) {
        // Bases of 100,00 and a total of 120,00 over three instalments of 40,00 give 33,33, 33,33
        // and 33,34, with additions of 6,67, 6,67 and 6,66.
        const NovaParcela& n = a.novas[i];
        // Each base in proportion to the instalment, in cents; the last one takes what
        // is left, so that the bases add up to the marked ones exactly.
        const Currency vlVencto = i + 1 == a.novas.size()
                                      ? base - repartido
                                      : emCentavos(Currency::fromDouble(n.valor.toDouble() / a.total.toDouble() * base.toDouble()));
        repartido += vlVencto;
        // The plan's date goes to DTPGTO, while DTVENCTO repeats the first marked instalment's in
        // every new row. As the description starts with "ACORDO", BaseDeJuros will later start
        // from this DTVENCTO and VLVENCTO. COMPL is padded to two digits: 7 becomes 07.
        c.exec(QStringLiteral("insert into movfin (tipo, fpg, cliforn, filial, nped, compl, dtlcto, dtvencto, vlvencto,"
                              " vlacresc, vlpgto, dtpgto, baixa, vendedor, comissao, dt_docto, nf, serie, tpnf, dc, conta,"
                              " ccusto, descricao, rem, ret, grupo, caixa, rem_banco, at_cobranca, bonus_cobranca)"
                              " values ('C', ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 'N', ?, ?, ?, ?, ?, ?, 'C', ?, '00.01', ?, 0, 0,"
                              " ?, ?, ?, ?, ?)"),
               {n.fpg, a.cliforn, a.filial, nped, QVariant(QStringLiteral("%1").arg(parcela, 2, 10, QLatin1Char('0'))), dtLcto,
                dtVencto, vlVencto.toDouble(), (n.valor - vlVencto).toDouble(), n.valor.toDouble(), n.vencimento, vendedor,
                comissao, dtDocto, comNota ? nf : QVariant(), comNota && !serie.isEmpty() ? QVariant(serie) : QVariant(),
                comNota ? tpnf : QVariant(), conta, QString(QStringLiteral("ACORDO - ") + a.nomeCliente.trimmed()).left(70), grupo,
                a.caixa, false, agente.codigo.isEmpty() ? QVariant() : QVariant(agente.codigo),
                agente.codigo.isEmpty() ? QVariant() : QVariant(agente.bonus)});
        ++parcela;
    }
    t.commit();
    return grupo;
}

QString GravaNotaCobranca(db::Connection& c, const QString& cliforn, const QDateTime& agora, const QString& operador,
                          const QString& nota)
{
    // The entry ends in a line break and the appended form starts with another, so a blank line
    // separates entries. The statement below binds both forms and the database chooses; null is
    // tested there because joining text to null yields null in standard SQL.
    const QString linha = agora.toString(QStringLiteral("dd/MM/yy hh:mm")) + QStringLiteral("  Operador: ") + operador
                          + QLatin1Char('\n') + nota + QLatin1Char('\n');
    // One statement on the history as stored: a note written meanwhile at another
    // workstation stays in it.
    c.exec(QStringLiteral("update cliforn set obs=case when obs is null or obs='' then ? else obs || ? end where codigo=?"),
           {linha, QString(QLatin1Char('\n') + linha), cliforn});
    return c.scalar(QStringLiteral("select obs from cliforn where codigo=?"), {cliforn}).toString();
}

} // namespace nvx::receivables
