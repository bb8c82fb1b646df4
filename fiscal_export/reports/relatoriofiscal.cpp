/*
 * Turns a report's criteria into one SQL statement and its rows into lines ready to print.
 * SelecionaNotasFiscais picks a builder by tipoRel; the builder appends SQL text and bound values
 * in step to a Selecao, taking the shared conditions from filtrosComuns, and ordemDe supplies the
 * sort. The rows are read by column position, so every builder must select the same 22 columns in
 * the same order. Adding or moving a column means changing colunasNota, selecaoPorCfop and the
 * reading loop together.
 */
#include "fiscal_export/reports/relatoriofiscal.h"
#include "platform/base/digitos.h"
#include "platform/db/connection.h"

#include <QSqlQuery>
#include <QVariant>
#include <functional>

namespace nvx::fiscal_export::reports {

namespace {

// A registry: the letter of its CLIFORN rows and the TIPOCF its invoices carry.
struct Registro {
    const char* letra;
    const char* tipocf;
};
// These texts are placed directly in the SQL rather than bound, so they must stay constants
// without quotes.
constexpr Registro clientes{"C", "CL"}, fornecedores{"F", "FF"}, filiais{"X", "FI"};

// Never returns an empty list; selecaoOperacao depends on that when it takes front().
std::vector<Registro> registrosDaParte(ParteRelFisc p)
{
    switch (p) {
    case ParteRelFisc::Cliente:
        return {clientes};
    case ParteRelFisc::Fornecedor:
        return {fornecedores};
    case ParteRelFisc::Filial:
        return {filiais};
    case ParteRelFisc::Todos:
        break;
    }
    return {clientes, fornecedores, filiais};
}

// The columns of a listed invoice, its party's registry row joined as `cf`.
const char* const colunasNota =
    "nf.dtcad, nf.dtemissao, nf.natop, nf.codfiscal, nf.es, nf.nf, nf.serie, nf.tpnf, nf.vlfrete, nf.uf,"
    " nf.vlcontabil, nf.baseicms, nf.impicms, nf.impipi, nf.baseicmsst, nf.impicmsst,"
    " nf.cliforn, cf.nome, cf.razsocial, cf.fj, cf.cgc, cf.inscr";

// A selection with its bound values in the order of their placeholders.
struct Selecao {
    QString sql;
    QVariantList valores;

    Selecao& operator<<(const QString& texto)
    {
        sql += texto;
        return *this;
    }
    // Must be called in the order in which the "?" marks enter the text, since the values are
    // matched to them by position alone.
    Selecao& valor(const QVariant& v)
    {
        valores << v;
        return *this;
    }
};

// The filters every selection takes: the period, the branch, the document type and
// the party code.
void filtrosComuns(Selecao& s, const CriteriosRelFisc& c)
{
    // The text starts with " and", so the caller must already have opened a where clause. Both
    // ends of the period are included.
    s << QStringLiteral(" and nf.dtcad >= ? and nf.dtcad <= ? and nf.filial = ?");
    s.valor(c.inicio).valor(c.fim).valor(c.filial);
    if (!c.tpnf.isEmpty()) {
        s << QStringLiteral(" and nf.tpnf = ?");
        s.valor(c.tpnf);
    }
    if (!c.cliforn.isEmpty()) {
        s << QStringLiteral(" and nf.cliforn = ?");
        s.valor(c.cliforn);
    }
}

QString juntaRegistro(const Registro& r)
{
    // This is an inner join: an invoice whose party has no CLIFORN row with this letter drops out
    // of the list.
    return QStringLiteral(" join cliforn cf on cf.codigo = nf.cliforn and cf.tipo = '") + QLatin1String(r.letra)
        + QStringLiteral("'");
}

// One selection per registry, joined by " union ".
void uniaoPorRegistro(Selecao& s, const std::vector<Registro>& registros, const std::function<void(const Registro&)>& parte)
{
    // A plain "union" also removes identical rows, so an invoice that its joins yield twice with
    // the same columns is listed once.
    bool primeira = true;
    for (const Registro& r : registros) {
        if (!primeira)
            s << QStringLiteral(" union ");
        primeira = false;
        parte(r);
    }
}

// "E", "S" and "NE": the invoices of operations and the loose invoices of each party.
void selecaoEntradaSaida(Selecao& s, const CriteriosRelFisc& c)
{
    uniaoPorRegistro(s, registrosDaParte(c.parte), [&](const Registro& r) {
        // Each registry gives two selects, one through ctr and one through outnf. With every party
        // that makes 3 x 2 = 6 selects; without type or party filters each binds 4 values, 24 in
        // all.
        for (bool avulsa : {false, true}) {
            if (avulsa)
                s << QStringLiteral(" union ");
            s << QStringLiteral("select ") + QLatin1String(colunasNota) + QStringLiteral(" from nfiscal nf")
                     + (avulsa ? QStringLiteral(" join outnf o on o.nf = nf.nf and o.tpnf = nf.tpnf")
                               : QStringLiteral(" join ctr on ctr.nped = nf.nped"))
                     + juntaRegistro(r) + QStringLiteral(" where nf.tipocf = '") + QLatin1String(r.tipocf)
                     + QStringLiteral("'");
            // "NE" selects by nossanf and ignores the direction. For "E" and "S" the kind itself
            // is the value compared, with ctr.es for operations and nf.es for loose invoices.
            if (c.tipoRel == QLatin1String("NE")) {
                s << QStringLiteral(" and nf.nossanf = ?");
                s.valor(true);
            } else {
                s << (avulsa ? QStringLiteral(" and nf.es = ?") : QStringLiteral(" and ctr.es = ?"));
                s.valor(c.tipoRel);
            }
            filtrosComuns(s, c);
        }
    });
}

// "N": the invoices of cancelled operations.
void selecaoCanceladas(Selecao& s, const CriteriosRelFisc& c)
{
    uniaoPorRegistro(s, registrosDaParte(c.parte), [&](const Registro& r) {
        // Cancellation is read from the joined ctr row, so an invoice without an operation of the
        // same nped cannot appear here.
        s << QStringLiteral("select ") + QLatin1String(colunasNota)
                 + QStringLiteral(" from nfiscal nf join ctr on ctr.nped = nf.nped") + juntaRegistro(r)
                 + QStringLiteral(" where ctr.bx = '0' and nf.tipocf = '") + QLatin1String(r.tipocf)
                 + QStringLiteral("'");
        filtrosComuns(s, c);
    });
}

// "T": every invoice of customers, suppliers and branches.
void selecaoTodas(Selecao& s, const CriteriosRelFisc& c)
{
    // The chosen party group is ignored here, though a party code still narrows the result through
    // filtrosComuns. Without a join to ctr, invoices that have no operation are included.
    uniaoPorRegistro(s, registrosDaParte(ParteRelFisc::Todos), [&](const Registro& r) {
        s << QStringLiteral("select ") + QLatin1String(colunasNota) + QStringLiteral(" from nfiscal nf") + juntaRegistro(r)
                 + QStringLiteral(" where nf.tipocf = '") + QLatin1String(r.tipocf) + QStringLiteral("'");
        filtrosComuns(s, c);
    });
}

// "O": the invoices of the operation's CFOPs (and 6110 for a sale).
void selecaoOperacao(Selecao& s, db::Connection& conexao, const CriteriosRelFisc& c)
{
    QStringList cfops;
    QSqlQuery& q = conexao.select(QStringLiteral("select estado, fora, isentopf, exterior from tpop where codigo = ?"), {c.op});
    // The four columns may each name a CFOP; blank ones are skipped, and an unknown operation code
    // adds none.
    if (q.next())
        for (int i = 0; i < 4; ++i)
            if (const QString v = q.value(i).toString().trimmed(); !v.isEmpty())
                cfops << v;
    q.finish();
    if (c.op == QLatin1String("2"))
        cfops << QStringLiteral("6110");
    // The chosen party's registry; with every party, the one the operation's code names.
    const QString letra = c.parte == ParteRelFisc::Todos ? ParteDaOperacao(c.op)
                                                         : QString::fromLatin1(registrosDaParte(c.parte).front().letra);
    s << QStringLiteral("select ") + QLatin1String(colunasNota) + QStringLiteral(" from nfiscal nf join cliforn cf on cf.codigo = nf.cliforn and cf.tipo = ");
    // An empty letter means the operation does not settle the registry, so each invoice's own
    // tipocf chooses it in the join. Otherwise the letter is bound now, ahead of the CFOPs,
    // because its placeholder comes first in the text.
    if (letra.isEmpty()) {
        s << QStringLiteral("case nf.tipocf when 'CL' then 'C' when 'FF' then 'F' else 'X' end");
    } else {
        s << QStringLiteral("?");
        s.valor(letra);
    }
    s << QStringLiteral(" where nf.codfiscal in (");
    if (cfops.isEmpty()) {
        // "in (null)" matches no row and keeps the statement valid, where an empty "in ()" would
        // be a syntax error. The report then comes out empty.
        s << QStringLiteral("null");
    } else {
        for (int i = 0; i < cfops.size(); ++i) {
            s << (i ? QStringLiteral(", ?") : QStringLiteral("?"));
            s.valor(cfops[i]);
        }
    }
    s << QStringLiteral(")");
    filtrosComuns(s, c);
}

// "C" and "Cp": the items summed per invoice and item CFOP.
void selecaoPorCfop(Selecao& s, const CriteriosRelFisc& c)
{
    const bool compras = c.tipoRel == QLatin1String("Cp");
    // Repeats the columns selected below that are not summed, as grouping requires; a column added
    // to one list belongs in the other. The item CFOP is appended separately under its real name,
    // mov.cfop.
    const QString invoice = QStringLiteral("nf.dtcad, nf.dtemissao, nf.natop, nf.es, nf.nf, nf.serie, nf.tpnf, nf.uf,"
                                           " nf.cliforn, cf.nome, cf.razsocial, cf.fj, cf.cgc, cf.inscr");
    // The amounts come from the items, not from the invoice header. Items of 2 x 10.00 and 1 x
    // 5.00 under one CFOP give a vlcontabil of 25.00, and an invoice whose items have two CFOPs
    // gives two rows.
    s << QStringLiteral("select nf.dtcad, nf.dtemissao, nf.natop, mov.cfop as codfiscal, nf.es, nf.nf, nf.serie, nf.tpnf,"
                        " sum(mov.vfrete) as vlfrete, nf.uf, sum(mov.prunit * mov.qtde) as vlcontabil,"
                        " sum(mov.baseicms) as baseicms, sum(mov.vicms) as impicms, sum(mov.vipi) as impipi,"
                        " sum(mov.baseicmsst) as baseicmsst, sum(mov.vst) as impicmsst,"
                        " nf.cliforn, cf.nome, cf.razsocial, cf.fj, cf.cgc, cf.inscr from nfiscal nf");
    // Purchases reach their operation by nped. Sales match on number, branch, party, series and
    // type together; dropping one of these would let operations of other invoices join in.
    if (compras)
        s << QStringLiteral(" join ctr on ctr.nped = nf.nped join movfor mov on mov.nped = ctr.nped")
                 + juntaRegistro(fornecedores) + QStringLiteral(" where ctr.op in ('6', 'M')");
    else
        s << QStringLiteral(" join ctr on ctr.nf = nf.nf and ctr.filial = nf.filial and ctr.cliforn = nf.cliforn"
                            " and ctr.serie = nf.serie and ctr.tpnf = nf.tpnf join movcli mov on mov.nped = ctr.nped")
                 + juntaRegistro(clientes) + QStringLiteral(" where nf.tipocf = 'CL' and ctr.op in ('2', 'I', 'N', 'L')");
    // The filters extend the where clause, so they have to be added before "group by".
    filtrosComuns(s, c);
    s << QStringLiteral(" group by ") + invoice + QStringLiteral(", mov.cfop");
}

// "V": the sales' invoices.
void selecaoVendasEstado(Selecao& s, const CriteriosRelFisc& c)
{
    // The registry is fixed to customers, so the chosen party group has no effect on this kind.
    s << QStringLiteral("select ") + QLatin1String(colunasNota)
             + QStringLiteral(" from nfiscal nf join ctr on ctr.nped = nf.nped") + juntaRegistro(clientes)
             + QStringLiteral(" where ctr.op in ('2', 'I', 'N', 'L')");
    filtrosComuns(s, c);
}

QString ordemDe(const CriteriosRelFisc& c)
{
    QString prefixo;
    const QString& k = c.tipoRel;
    // Later tests override earlier ones: "C" first gets "codfiscal, " and then "codfiscal, uf, ",
    // so ordering by date ends as "codfiscal, uf, dtcad, nf". The summary flag matters only for
    // "E", "S" and "NE".
    if (k == QLatin1String("O") || k == QLatin1String("C") || k == QLatin1String("Cp")
        || (c.resumo && (k == QLatin1String("E") || k == QLatin1String("S") || k == QLatin1String("NE"))))
        prefixo = QStringLiteral("codfiscal, ");
    if (k == QLatin1String("T"))
        prefixo = QStringLiteral("codfiscal, natop, uf, ");
    if (k == QLatin1String("C") || k == QLatin1String("Cp"))
        prefixo = QStringLiteral("codfiscal, uf, ");
    if (k == QLatin1String("V"))
        prefixo = QStringLiteral("uf, ");
    switch (c.ordem) {
    case OrdemRelFisc::Alfabetica:
        return prefixo + QStringLiteral("razsocial, nf");
    case OrdemRelFisc::Data:
        return prefixo + QStringLiteral("dtcad, nf");
    case OrdemRelFisc::NotaFiscal:
        break;
    }
    return prefixo + QStringLiteral("nf");
}

Currency valorNota(const QSqlQuery& q, int i)
{
    // A database null reads as 0, so missing amounts become zero instead of failing.
    return Currency::fromDouble(q.value(i).toDouble());
}

} // namespace

QString ParteDaOperacao(const QString& op)
{
    const QString o = op.trimmed().toUpper();
    if (o.size() != 1)
        return QStringLiteral("X");
    const QChar ch = o.at(0);
    // This test must precede the ranges below, because "G" and "H" also lie between "D" and "L"
    // and would otherwise return "C". Examples: "2" gives "C", "6" and "M" give "F", "N" gives
    // "X".
    if (ch == QLatin1Char('B') || ch == QLatin1Char('C') || ch == QLatin1Char('G') || ch == QLatin1Char('H'))
        return QString();
    if ((ch >= QLatin1Char('1') && ch <= QLatin1Char('4')) || (ch >= QLatin1Char('D') && ch <= QLatin1Char('L')))
        return QStringLiteral("C");
    if ((ch >= QLatin1Char('5') && ch <= QLatin1Char('8')) || ch == QLatin1Char('M'))
        return QStringLiteral("F");
    return QStringLiteral("X");
}

std::vector<LinhaRelFisc> SelecionaNotasFiscais(db::Connection& conexao, const CriteriosRelFisc& c)
{
    Selecao s;
    const QString& k = c.tipoRel;
    // The final else serves "V" and also any kind not named here, so a new kind needs its own
    // branch.
    if (k == QLatin1String("E") || k == QLatin1String("S") || k == QLatin1String("NE"))
        selecaoEntradaSaida(s, c);
    else if (k == QLatin1String("N"))
        selecaoCanceladas(s, c);
    else if (k == QLatin1String("O"))
        selecaoOperacao(s, conexao, c);
    else if (k == QLatin1String("T"))
        selecaoTodas(s, c);
    else if (k == QLatin1String("C") || k == QLatin1String("Cp"))
        selecaoPorCfop(s, c);
    else
        selecaoVendasEstado(s, c);
    // The wrapping select lets one "order by" cover all the unions and use plain output names,
    // including the codfiscal alias of the sums by CFOP.
    const QString sql = QStringLiteral("select * from (") + s.sql + QStringLiteral(") relnf order by ") + ordemDe(c);

    std::vector<LinhaRelFisc> linhas;
    QSqlQuery& q = conexao.select(sql, s.valores);
    while (q.next()) {
        LinhaRelFisc l;
        l.dtcad = q.value(0).toDate();
        l.dtemissao = q.value(1).toDate();
        l.natop = q.value(2).toString().trimmed().left(30);
        l.codfiscal = q.value(3).toString().trimmed();
        l.es = q.value(4).toString().trimmed();
        l.nf = q.value(5).toInt();
        l.serie = q.value(6).toString().trimmed();
        l.tpnf = q.value(7).toString().trimmed();
        l.vlfrete = valorNota(q, 8);
        l.uf = q.value(9).toString().trimmed();
        l.vlcontabil = valorNota(q, 10);
        l.baseicms = valorNota(q, 11);
        l.impicms = valorNota(q, 12);
        l.impipi = valorNota(q, 13);
        l.baseicmsst = valorNota(q, 14);
        l.impicmsst = valorNota(q, 15);
        l.cliforn = q.value(16).toString().trimmed();
        l.nome = q.value(17).toString().trimmed().left(70);
        l.razsocial = q.value(18).toString().trimmed().left(70);
        l.fj = q.value(19).toString().trimmed();
        l.cgc = q.value(20).toString().trimmed();
        // The full text is kept for the test below, since the word "ISENTO" can no longer be
        // recognised once SoDigitos has reduced it to digits.
        const QString inscr = q.value(21).toString().trimmed();
        l.inscr = SoDigitos(inscr);
        // A substitution sale to an in-state buyer, a person or an unregistered buyer
        // shows neither its own ICMS nor the substitution.
        if (l.impicmsst > Currency()
            && (l.uf == c.ufEmpresa || l.fj == QLatin1String("F") || inscr.isEmpty()
                || inscr.compare(QLatin1String("ISENTO"), Qt::CaseInsensitive) == 0))
            l.impicms = l.baseicms = l.impicmsst = l.baseicmsst = Currency();
        // With impicmsst 12.00 and the buyer in ufEmpresa, the four ICMS figures are 0 by now,
        // while vlcontabil, vlfrete and impipi keep their values. With impicmsst 0 nothing is
        // cleared, whoever the buyer is.
        linhas.push_back(l);
    }
    q.finish();
    return linhas;
}

} // namespace nvx::fiscal_export::reports
