/*
 * Gathers what the payment-form dialog shows about an operation: its movfin titles copied into a
 * work dataset with their totals, the line of values, and the refusal text for grouped boletos.
 * CarregaTitulos returns the sums in TitulosOperacao, and sums of that kind feed LinhaValor. The
 * dialog itself is reached through a function slot that starts empty and is filled from elsewhere.
 * The SQL issued here reads and changes nothing in the database.
 */
#include "receivables/alteracaorecebimento.h"
#include "core/bib/bib_formato.h"
#include "platform/base/utf8.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"

#include <QSqlQuery>

#include <map>
#include <vector>

namespace nvx::receivables {

namespace {

QString dinheiro(Currency v)
{
    return Bib::FormataNumero("###,##0.00", v.toDouble());
}

} // namespace

std::function<void(const EntregaAltFpg&)>& DialogoAlteracaoPagamento()
{
    // A local static is built on the first call, so an installer may run at any moment of
    // start-up. The reference lets the installer assign to it; a caller must test it first, since
    // calling an empty std::function throws std::bad_function_call.
    static std::function<void(const EntregaAltFpg&)> dialogo;
    return dialogo;
}

TitulosOperacao CarregaTitulos(db::Connection& c, const OperacaoPagamento& op, const QString& fpgOperacao,
                               db::Query& axrec)
{
    TitulosOperacao r;
    // The receivable flags of the payment forms.
    std::map<QString, bool> receber;
    {
        QSqlQuery& q = c.select(QStringLiteral("select codigo, ctarec from fpg"));
        while (q.next())
            receber[q.value(0).toString().trimmed()] = q.value(1).toBool();
        q.finish();
    }
    // The map's operator[] answers false for a code that fpg does not have, so an unknown form
    // counts as not receivable here and in the loop below.
    r.ctaRec = receber[fpgOperacao.trimmed()];
    axrec.close();
    axrec.setFiltered(false);
    // The impossible condition brings the columns of axrec without any row; the loop then fills
    // them by hand.
    axrec.setSql(QStringLiteral("select * from axrec where 1=0"));
    axrec.setCachedUpdates(true);
    axrec.open();
    db::Query t(&c);
    // The column name comes from two fixed literals and the number is bound. The coalesce keeps
    // titles whose BAIXA is null, which a bare comparison with 'E' would drop.
    t.setSql(QStringLiteral("select nreg, fpg, ndocto, nrobanco, dtpgto, vlpgto, vlvencto, conta, baixa, tipo, nfecha, caixa, "
                            "comissao from movfin where %1=:numero and coalesce(baixa,'')<>'E' order by nreg")
                 .arg(op.orcamento() ? QStringLiteral("norc") : QStringLiteral("nped")));
    t.setParam(QStringLiteral("numero"), op.primeiro());
    for (t.open(); !t.eof(); t.next()) {
        const QString fpg = t[QStringLiteral("FPG")].asString().trimmed();
        const QString baixa = t[QStringLiteral("BAIXA")].asString().trimmed();
        // With a receivable operation form, a title in a non-receivable form is realised even
        // while BAIXA is "N"; under a non-receivable operation form only BAIXA "S" makes it so.
        const bool realizado = baixa == QLatin1String("S") || (r.ctaRec && !receber[fpg]);
        if (r.quantos++ == 0) {
            r.caixa = t[QStringLiteral("CAIXA")].asString().trimmed();
            r.conta = t[QStringLiteral("CONTA")].asString().trimmed();
            r.tipoPrimeiro = t[QStringLiteral("TIPO")].asString().trimmed();
            r.nfechaPrimeiro = t[QStringLiteral("NFECHA")].asInteger();
        }
        axrec.append();
        axrec[QStringLiteral("NREG")] = t[QStringLiteral("NREG")].value();
        axrec[QStringLiteral("NPED")] = op.primeiro();
        // TIPO of the work list holds the payment form, not MOVFIN.TIPO, and for "BR" the document
        // shown is the bank number.
        axrec[QStringLiteral("TIPO")] = fpg;
        axrec[QStringLiteral("NDOCTO")] =
            (fpg == QLatin1String("BR") ? t[QStringLiteral("NROBANCO")] : t[QStringLiteral("NDOCTO")]).asString().trimmed();
        axrec[QStringLiteral("DTVENCTO")] = t[QStringLiteral("DTPGTO")].value();
        axrec[QStringLiteral("VALOR")] = t[QStringLiteral("VLPGTO")].value();
        axrec[QStringLiteral("CONTA")] = t[QStringLiteral("CONTA")].value();
        axrec[QStringLiteral("GRUPO")] = realizado ? 4 : 0;
        axrec[QStringLiteral("BAIXA")] = baixa;
        axrec[QStringLiteral("VLPGTO")] = t[QStringLiteral("VLPGTO")].value();
        axrec.post();
        // The realised sum takes VLVENCTO while vlfin takes VLPGTO, so the two can differ even
        // when every title is realised.
        if (realizado)
            r.realizado += t[QStringLiteral("VLVENCTO")].asCurrency();
        r.vlfin += t[QStringLiteral("VLPGTO")].asCurrency();
        r.comissao = t[QStringLiteral("COMISSAO")].asFloat();
    }
    axrec.first();
    return r;
}

QString LinhaValor(const QString& pedidos, Currency total, Currency vlfin, Currency realizado, Currency* valor)
{
    QString linha;
    // With total 100 and titles of 80 the line shows both sums and `valor` becomes 100; with
    // titles of 120 it shows the total alone and `valor` becomes 120. `valor` is written on both
    // paths, so it must not be null.
    if (vlfin >= total) {
        linha = QStringLiteral("Ped: ") + pedidos + QStringLiteral("    Valor: ") + dinheiro(total);
        *valor = vlfin;
    } else {
        linha = QStringLiteral("Ped: ") + pedidos + QStringLiteral("  Valor: ") + dinheiro(total)
                + QStringLiteral("  Financeiro: ") + dinheiro(vlfin);
        *valor = total;
    }
    if (positivo(realizado))
        linha += QStringLiteral("  Realizado: ") + dinheiro(realizado);
    return linha;
}

QString TextoBoletosAgrupados(db::Connection& c, db::DataSet& agr)
{
    QString texto = u8("\rATENÇÃO! Esta nota Fiscal/Pedido faz parte de boleto(s) agrupado(s)!\r\r");
    // The members by group, in the order the groups were read.
    std::vector<std::pair<qint64, Currency>> grupos;
    // Rows of one group must be adjacent, or the group is printed more than once. This loop has no
    // step of its own: the inner one consumes at least the row that gave `grupo`, which guarantees
    // progress.
    for (agr.first(); !agr.eof();) {
        const qint64 grupo = agr[QStringLiteral("GRUPO")].asLargeInt();
        Currency soma;
        for (; !agr.eof() && agr[QStringLiteral("GRUPO")].asLargeInt() == grupo; agr.next()) {
            const Currency v = agr[QStringLiteral("VLPGTO")].asCurrency();
            soma += v;
            texto += QStringLiteral("Pedido: ") + agr[QStringLiteral("NPED")].asString().trimmed()
                     + QStringLiteral("  Nota Fiscal: ") + agr[QStringLiteral("NF")].asString().trimmed()
                     + QStringLiteral(" Valor: ") + dinheiro(v);
            const QString compl_ = agr[QStringLiteral("COMPL")].asString().trimmed();
            // toInt() gives 0 for an empty or non-numeric text, so the instalment is named only
            // for a positive number.
            texto += compl_.toInt() > 0 ? QStringLiteral("  Parc ") + compl_ + QLatin1Char('\r') : QStringLiteral("\r");
        }
        QSqlQuery& b = c.select(QStringLiteral("select nrobanco, dtpgto, vldesc, vlpgto from movfin where grupo=? "
                                               "and coalesce(baixa,'')<>'E'"),
                                {grupo});
        // One title speaks for the whole group; when none is left the boleto line is omitted and
        // the members still appear.
        if (b.next()) {
            const QString nrobanco = b.value(0).toString().trimmed();
            if (!nrobanco.isEmpty())
                texto += QStringLiteral("Boleto: ") + nrobanco + QLatin1Char(' ');
            texto += QStringLiteral("Vencto: ") + b.value(1).toDate().toString(QStringLiteral("dd/MM/yyyy"))
                     + QStringLiteral(" Valor: ") + dinheiro(soma);
            // The amount after the equals sign is the title's own VLPGTO, not `soma` less the
            // discount.
            const Currency desconto = Currency::fromDouble(b.value(2).toDouble());
            if (positivo(desconto))
                texto += QStringLiteral(" - Desc: ") + dinheiro(desconto) + QStringLiteral(" = ")
                         + dinheiro(Currency::fromDouble(b.value(3).toDouble()));
        }
        b.finish();
        texto += QStringLiteral("\r\r");
    }
    return texto + QStringLiteral("Cancele/Desagrupe o(s) boleto(s) antes de continuar.\r\r");
}

} // namespace nvx::receivables
