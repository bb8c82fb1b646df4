/*
 * Builds the credit listing and carries out the changes to credcl together with the movfin and
 * caixa rows tied to them. A credit is open while baixa is 'N'; nregfin and vlbaixa hold the
 * instalment it is committed to and the amount applied, and nregcx its cash-book row.
 * EmpenhaCredito sets that commitment, and BaixaCreditosZerados or FechaCreditosRecebidos later
 * closes it. The routines that change a row read earlier repeat the read values in the where
 * clause and pass the row count to umaLinha, whose exception leaves the transaction uncommitted.
 */
#include "cash/creditoscliente.h"
#include "cash/fechamentocaixa.h"
#include "core/admin/direitos.h"
#include "core/bib/bib_codigos_novos.h"
#include "core/bib/bib_credito.h"
#include "core/bib/bib_logs.h"
#include "core/bib/bib_numeros.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdatahoraservidor.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"

#include <QMap>

namespace nvx::cash {

namespace {

// Used both when a row is gone at reading time and when a guarded statement no longer matches it.
const QString kOutraEstacao =
    QStringLiteral("O crédito ou o lançamento foi alterado em outra estação. Refaça a operação.");

// Two amounts read back as equal: the columns hold 4 decimals.
const char* const kIgual = "<0.00005";

// Called before a transaction is opened, so a user without the right causes no database work here.
void exigeFin()
{
    if (!core::UsuarioTemDireito(QStringLiteral("FIN")))
        throw RecusaCaixa(QStringLiteral("Usuário sem permissão para esta rotina."));
}

QVariant dinheiro(Currency v)
{
    return QVariant::fromValue(v);
}

// Text that does not convert is bound as a null of integer type, which keeps "no document"
// distinct from number 0.
QVariant numeroNF(const QString& nf)
{
    int n = 0;
    return Bib::TentaConverteInteiro(nf, &n) ? QVariant(n) : QVariant(QMetaType(QMetaType::Int));
}

// A conditional statement that must touch exactly one row, else another workstation
// changed what was read.
void umaLinha(int linhas)
{
    // A count of 0 means a guard in the where clause failed. The throw must come before the
    // caller's commit, as other statements of the same operation may already have run.
    if (linhas != 1)
        throw RecusaCaixa(kOutraEstacao);
}

} // namespace

void AbreCreditos(db::Query& q, const CriteriosCreditos& c)
{
    QStringList onde;
    QVariantMap p;
    // Adds the condition and its parameter together, so a parameter is set only when its
    // placeholder is in the text.
    const auto condicao = [&](const char* sql, const char* nome, const QVariant& valor) {
        onde << QString::fromLatin1(sql);
        p.insert(QString::fromLatin1(nome), valor);
    };
    if (!c.cliforn.trimmed().isEmpty())
        condicao("cliforn=:cliforn", "cliforn", c.cliforn.trimmed());
    int nf = 0;
    if (Bib::TentaConverteInteiro(c.nf, &nf))
        condicao("nf=:nf", "nf", nf);
    if (!c.filial.trimmed().isEmpty())
        condicao("filial=:filial", "filial", c.filial.trimmed());
    // The two dates are independent and inclusive, so either one alone gives an open-ended period.
    if (c.inicio.isValid())
        condicao("dtped>=:inicio", "inicio", c.inicio);
    if (c.fim.isValid())
        condicao("dtped<=:fim", "fim", c.fim);
    // This condition has no parameter and goes straight into the list. With just a customer given,
    // the text ends in "where cliforn=:cliforn and baixa='N' order by dtped, nreg".
    if (!c.todos)
        onde << QStringLiteral("baixa='N'");
    // The query may still be open from an earlier search, so it is closed before its text is
    // replaced; the parameters follow the new text they belong to.
    q.close();
    q.setSql(QStringLiteral("select * from credcl")
             + (onde.isEmpty() ? QString() : QStringLiteral(" where ") + onde.join(QStringLiteral(" and ")))
             + QStringLiteral(" order by dtped, nreg"));
    for (auto i = p.cbegin(); i != p.cend(); ++i)
        q.setParam(i.key(), i.value());
    q.open();
}

// Running it again is harmless: a closed credit no longer matches baixa='N'. Credits without an
// instalment fail nregfin>0 and stay open.
int FechaCreditosRecebidos(db::Connection& c)
{
    return c.exec(QStringLiteral("update credcl set baixa='S' where baixa='N' and nregfin>0 and exists"
                                 " (select 1 from movfin m where m.nreg=credcl.nregfin and m.baixa='S')"));
}

// Text made of blanks counts as missing. The document number is not required, since numeroNF can
// store it as null.
QString FaltaCampoCredito(const DadosCredito& d)
{
    if (d.cliforn.trimmed().isEmpty() || d.filial.trimmed().isEmpty() || d.descricao.trimmed().isEmpty()
        || !d.data.isValid() || d.valor == Currency())
        return QStringLiteral("Os campos Cliente, Filial, Descrição, Data e Valor são obrigatórios");
    return {};
}

int IncluiCreditoManual(db::Connection& c, const DadosCredito& d)
{
    exigeFin();
    if (const QString falta = FaltaCampoCredito(d); !falta.isEmpty())
        throw RecusaCaixa(falta);
    db::Transaction t(c);
    const int nreg = int(Bib::ProximoRegistro(c, QStringLiteral("CREDCL"), QStringLiteral("NREG")));
    // vlnf and credito start equal and vlbaixa at 0, the state AlteraCreditoManual takes as whole
    // and free. No nped is given: an order number of 1 or more is what marks a credit as not
    // manual in the routines below.
    c.exec(QStringLiteral("insert into credcl (nreg, cliforn, nf, dtped, filial, vlnf, credito, vlbaixa, descricao,"
                          " usuario, baixa) values (?, ?, ?, ?, ?, ?, ?, 0, ?, ?, 'N')"),
           {nreg, d.cliforn.trimmed(), numeroNF(d.nf), d.data, d.filial.trimmed(), dinheiro(d.valor), dinheiro(d.valor),
            d.descricao.trimmed().toUpper().left(70), core::principal().vUsuario.left(10)});
    Bib::GravaLogUS(c, QStringLiteral("IncCredCL"), d.cliforn.trimmed(), QString(), nreg);
    t.commit();
    return nreg;
}

// The customer in `d` must be filled in to pass the check, but the update does not write it; the
// log takes the customer from the stored row.
void AlteraCreditoManual(db::Connection& c, int nreg, const DadosCredito& d)
{
    exigeFin();
    if (const QString falta = FaltaCampoCredito(d); !falta.isEmpty())
        throw RecusaCaixa(falta);
    db::Transaction t(c);
    db::Query q(&c);
    q.setSql(QStringLiteral("select * from credcl where nreg=:nreg"));
    q.setParam(QStringLiteral("nreg"), nreg);
    q.open();
    if (q.isEmpty())
        throw RecusaCaixa(kOutraEstacao);
    if (q[QStringLiteral("NPED")].asInteger() >= 1)
        throw RecusaCaixa(QStringLiteral("Só é possível alterar crédito manual"));
    // Kept as read for two uses: deciding whether the value may change, and guarding the update
    // against a change made in between.
    const Currency vlnf = q[QStringLiteral("VLNF")].asCurrency();
    const Currency credito = q[QStringLiteral("CREDITO")].asCurrency();
    // Nothing applied and no instalment attached, so the amount can still be changed without
    // disturbing a receivable.
    const bool livre = q[QStringLiteral("BAIXA")].asString() == QLatin1String("N")
                       && q[QStringLiteral("VLBAIXA")].asCurrency() == Currency()
                       && q[QStringLiteral("NREGFIN")].asInteger() == 0;
    // A rest of a split has credito below vlnf, for example 40 of 100. Saving it with the value
    // still 100 passes this test, while 120 is refused because the 40 could not be recalculated
    // from it.
    if (q[QStringLiteral("BAIXA")].asString() != QLatin1String("N") || (d.valor != vlnf && (!livre || credito != vlnf)))
        throw RecusaCaixa(QStringLiteral("Só é possível alterar crédito em aberto"));
    // The row as read: still open and, when the value changes, still uncommitted.
    const QString sql = QStringLiteral("update credcl set nf=?, dtped=?, filial=?, descricao=?, vlnf=?, credito=?"
                                       " where nreg=? and baixa='N' and coalesce(nped,0)<1 and abs(vlnf-?)")
                        + QLatin1String(kIgual) + QStringLiteral(" and abs(credito-?)") + QLatin1String(kIgual)
                        + QStringLiteral(" and coalesce(vlbaixa,0)=0 and coalesce(nregfin,0)=0");
    // With an unchanged value the credit stays as it was, so the rest of 40 above remains 40. A
    // whole credit of 100 changed to 120 gets 120 in both columns.
    const Currency novoCredito = d.valor != vlnf ? d.valor : credito;
    umaLinha(c.exec(sql, {numeroNF(d.nf), d.data, d.filial.trimmed(), d.descricao.trimmed().toUpper().left(70),
                          dinheiro(d.valor), dinheiro(novoCredito), nreg, dinheiro(vlnf), dinheiro(credito)}));
    Bib::GravaLogUS(c, QStringLiteral("AltCredCL"), q[QStringLiteral("CLIFORN")].asString().trimmed(), QString(), nreg);
    t.commit();
}

void ExcluiCreditoManual(db::Connection& c, int nreg)
{
    exigeFin();
    db::Transaction t(c);
    db::Query q(&c);
    q.setSql(QStringLiteral("select cliforn, nregcx from credcl where nreg=:nreg"));
    q.setParam(QStringLiteral("nreg"), nreg);
    q.open();
    if (q.isEmpty())
        throw RecusaCaixa(kOutraEstacao);
    // Both fields are read before the delete, since the log and the cash-book step need them once
    // the row is gone.
    const QString cliforn = q[QStringLiteral("CLIFORN")].asString().trimmed();
    // Credits from one split share this number. The o.nregcx>0 test in the delete keeps credits
    // with no cash-book row, stored as 0, from being taken as sharing one.
    const int nregcx = q[QStringLiteral("NREGCX")].asInteger();
    // Open, manual, nothing used on it nor on the credits sharing its cash-book row.
    umaLinha(c.exec(QStringLiteral("delete from credcl where nreg=? and baixa='N' and coalesce(nped,0)<1"
                                   " and coalesce(vlbaixa,0)=0 and coalesce(nregfin,0)=0 and not exists"
                                   " (select 1 from credcl o where o.nregcx=? and o.nregcx>0 and coalesce(o.vlbaixa,0)>0)"),
                    {nreg, nregcx}));
    // Reached only after the guarded delete succeeded, so a refused deletion leaves the cash-book
    // row in place.
    if (nregcx > 0)
        c.exec(QStringLiteral("delete from caixa where nreg=?"), {nregcx});
    Bib::GravaLogUS(c, QStringLiteral("ExcCredCL"), cliforn, QString(), nreg);
    t.commit();
}

// `vldesc` already contains `anterior`, so that part is taken out before the new amount is added.
// With an instalment of 100, a discount of 30 and 20 of it from this credit, 90 fits
// (90+30-20=100) and 91 does not. Zero is accepted and serves to release a commitment.
QString ConfereCreditoUtilizado(Currency utilizado, Currency credito, Currency vldesc, Currency anterior,
                                Currency vlvencto)
{
    if (utilizado > credito)
        return QStringLiteral("O Crédito utilizado não pode ser maior que o Crédito Disponível");
    if (utilizado + vldesc - anterior > vlvencto)
        return QStringLiteral("O Crédito utilizado não pode ser maior que o valor do Pagamento");
    if (utilizado < Currency())
        return QStringLiteral("Valor inválido");
    return {};
}

// Splitting a rest again keeps its text, because it already starts with "SALDO". The cut to 70
// comes after the prefix, so a long description loses its end.
QString DescricaoSaldo(const QString& descricao)
{
    return (descricao.startsWith(QLatin1String("SALDO")) ? descricao : QStringLiteral("SALDO - ") + descricao).left(70);
}

// The amount replaces the earlier one instead of adding to it: a discount of 30 that includes 20
// from this credit becomes 60 when 50 is applied. Instalment, credit and any new row are written
// in one transaction, so the discount cannot remain without its credit.
int EmpenhaCredito(db::Connection& c, const Empenho& e)
{
    exigeFin();
    if (const QString erro = ConfereCreditoUtilizado(e.utilizado, e.credito, e.vldesc, e.anterior, e.vlvencto);
        !erro.isEmpty())
        throw RecusaCaixa(erro);
    db::Transaction t(c);
    // 1. The instalment, still open with the discount read.
    const Currency desconto = e.vldesc - e.anterior + e.utilizado;
    // The net payment is worked out from the due value stored in the row, while the guard on
    // vldesc stops a discount changed elsewhere from being overwritten.
    umaLinha(c.exec(QStringLiteral("update movfin set vldesc=?, vlpgto=vlvencto-?, descricao=? where nreg=? and baixa='N'"
                                   " and abs(coalesce(vldesc,0)-?)")
                        + QLatin1String(kIgual),
                    {dinheiro(desconto), dinheiro(desconto), e.descricaoFin.left(70), e.nregFin, dinheiro(e.vldesc)}));
    // 2-3. The credit, still open with the commitment read; the rest of a larger credit
    // goes to a new open row.
    const bool empenhado = e.utilizado > Currency();
    // A credit of 100 with 60 applied is reduced to 60, fully committed, and 40 goes to a new row.
    // With 0 applied there is no split: the instalment number and vlbaixa go back to 0 and the
    // credit keeps its amount.
    const bool desdobra = empenhado && e.credito > e.utilizado;
    umaLinha(c.exec(QStringLiteral("update credcl set nregfin=?, vlbaixa=?, credito=? where nreg=? and baixa='N'"
                                   " and abs(coalesce(vlbaixa,0)-?)")
                        + QLatin1String(kIgual) + QStringLiteral(" and abs(credito-?)") + QLatin1String(kIgual),
                    {empenhado ? e.nregFin : 0, dinheiro(empenhado ? e.utilizado : Currency()),
                     dinheiro(desdobra ? e.utilizado : e.credito), e.nregCredito, dinheiro(e.vlbaixa), dinheiro(e.credito)}));
    int novo = 0;
    if (desdobra) {
        novo = int(Bib::ProximoRegistro(c, QStringLiteral("CREDCL"), QStringLiteral("NREG")));
        db::Query q(&c);
        q.setSql(QStringLiteral("select * from credcl where nreg=:nreg"));
        q.setParam(QStringLiteral("nreg"), e.nregCredito);
        q.open();
        // An order number of 0 or less is stored as null, so the rest of a manual credit still
        // counts as manual.
        const QVariant nped = q[QStringLiteral("NPED")].asInteger() > 0 ? q[QStringLiteral("NPED")].value() : QVariant();
        // The source row was already updated above, but none of the columns changed there is
        // copied. vlnf keeps the original value, which makes credito smaller than vlnf and marks
        // the row as a rest; nregcx is copied too, which ExcluiCreditoManual relies on to find
        // sharing credits.
        c.exec(QStringLiteral("insert into credcl (nreg, cliforn, nped, dtped, nf, vlnf, usuario, filial, nregcx, tipo,"
                              " credito, vlbaixa, baixa, descricao) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0, 'N', ?)"),
               {novo, q[QStringLiteral("CLIFORN")].value(), nped, q[QStringLiteral("DTPED")].value(),
                q[QStringLiteral("NF")].value(), q[QStringLiteral("VLNF")].value(), q[QStringLiteral("USUARIO")].value(),
                q[QStringLiteral("FILIAL")].value(), q[QStringLiteral("NREGCX")].value(), q[QStringLiteral("TIPO")].value(),
                dinheiro(e.credito - e.utilizado), DescricaoSaldo(q[QStringLiteral("DESCRICAO")].asString().trimmed())});
    }
    // `Empenho` does not carry the customer, so it is read here for the log.
    const QString cliforn = c.scalar(QStringLiteral("select cliforn from credcl where nreg=?"), {e.nregCredito}).toString();
    Bib::GravaLogUS(c, QStringLiteral("EmpCredCL"), cliforn.trimmed(), QString(), e.nregCredito);
    t.commit();
    return novo;
}

// Each instalment has its own transaction, so a failure in a later one leaves those before it
// committed and reaches the caller as an exception instead of a count.
int BaixaCreditosZerados(db::Connection& c, const QList<int>& nregs)
{
    exigeFin();
    if (nregs.isEmpty())
        return 0;
    // The committed credits among those given, by instalment.
    QStringList marcas;
    QVariantList ids;
    for (int n : nregs) {
        // The size before the append numbers the placeholders from 0 (:k0, :k1), matching the
        // index used when they are bound.
        marcas << QStringLiteral(":k%1").arg(ids.size());
        ids << n;
    }
    // Groups credits by instalment: if credits 5 and 8 both cover instalment 30, the entry is 30
    // with [5, 8], and the instalment is written off once for both.
    QMap<int, QList<int>> porParcela;
    {
        db::Query q(&c);
        // An instalment counts as covered when its net payment is under half a cent, which absorbs
        // the extra decimals of the column. These rows are only candidates, as they are read
        // before the transactions below.
        q.setSql(QStringLiteral("select k.nreg, k.nregfin from credcl k join movfin m on m.nreg=k.nregfin"
                                " where k.baixa='N' and k.nregfin>0 and m.baixa='N' and abs(coalesce(m.vlpgto,0))<0.005"
                                " and k.nreg in (")
                 + marcas.join(QLatin1Char(',')) + QStringLiteral(") order by k.nreg"));
        for (int i = 0; i < ids.size(); ++i)
            q.setParam(QStringLiteral("k%1").arg(i), ids[i]);
        q.open();
        for (; !q.eof(); q.next())
            porParcela[q[QStringLiteral("NREGFIN")].asInteger()] << q[QStringLiteral("NREG")].asInteger();
    }
    // The server's date is taken once, so the instalments of one run share it whatever the
    // workstation's clock says.
    const QDate hoje = core::TDataHoraServidor(c).pegaData();
    int fechados = 0;
    for (auto p = porParcela.cbegin(); p != porParcela.cend(); ++p) {
        db::Transaction t(c);
        // Still open and covered whole: another workstation may have received it.
        if (c.exec(QStringLiteral("update movfin set baixa='S', dtpgto=?, dtbanco=?, dtbaixa=?, ret=0, rem=0"
                                  " where nreg=? and baixa='N' and abs(coalesce(vlpgto,0))<0.005"),
                   {hoje, hoje, hoje, p.key()})
            != 1)
            continue;
        // The credits are read again inside the transaction, because the list above holds just
        // their numbers.
        for (int nreg : p.value()) {
            db::Query k(&c);
            k.setSql(QStringLiteral("select * from credcl where nreg=:nreg"));
            k.setParam(QStringLiteral("nreg"), nreg);
            k.open();
            // The cash-book row comes first because its number is stored in the credit by the next
            // update. Its amount is vlbaixa, what was applied to the instalment.
            const int nregcx = Bib::GravaCaixaCredito(c, k[QStringLiteral("NPED")].asInteger(),
                                                      k[QStringLiteral("CLIFORN")].asString().trimmed(),
                                                      k[QStringLiteral("NF")].asString(), k[QStringLiteral("DESCRICAO")].asString(),
                                                      k[QStringLiteral("FILIAL")].asString(),
                                                      k[QStringLiteral("VLBAIXA")].asFloat());
            // If the credit was closed or moved to another instalment meanwhile, the throw also
            // drops the instalment's write-off and the cash-book rows made for it.
            umaLinha(c.exec(QStringLiteral("update credcl set nregcx=?, baixa='S' where nreg=? and baixa='N' and nregfin=?"),
                            {nregcx, nreg, p.key()}));
            Bib::GravaLogUS(c, QStringLiteral("BxCredCL"), k[QStringLiteral("CLIFORN")].asString().trimmed(), QString(), nreg);
            ++fechados;
        }
        t.commit();
    }
    return fechados;
}

} // namespace nvx::cash
