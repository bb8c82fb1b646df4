/*
 * Builds and opens the boleto listing from the chosen criteria, and supplies the texts that go
 * with it. The criteria are checked for a combination that cannot be listed, then turned into one
 * statement whose clauses and bound values are chosen by the same conditions. Once the list is
 * open, a pass over its rows collects the group numbers and a second query fetches the invoices
 * saved for them in AGRFIN.
 */
#include "receivables/listagemboletos.h"
#include "platform/base/formats.h"
#include "platform/db/query.h"

#include <QStringList>
#include <set>

namespace nvx::receivables {

namespace {

} // namespace

// An empty text means the criteria are accepted. Status 2 keeps titles without an invoice, which
// have no issue date to filter by. AbreListagemBoletos does not repeat this check, so call this
// first.
QString RecusaListaBoletos(const CriteriosListaBol& c)
{
    if (c.status == 2 && c.tpData == 2)
        return QStringLiteral("Não é possível gerar Listagem com Status=2 por Data de Emissão NF");
    return QString();
}

bool AbreListagemBoletos(db::Query& lista, const CriteriosListaBol& c)
{
    QString sql = QStringLiteral("select fin.*, nf.dtemissao, cl.nome from movfin fin ");
    // The inner join of status 1 drops titles without a matching invoice; the left join keeps them
    // with a null DTEMISSAO, and a period on that date then excludes them too.
    if (c.status == 1)
        sql += QStringLiteral("join nfiscal nf on nf.nf=fin.nf and nf.nped=fin.nped ");
    else
        sql += QStringLiteral("left join nfiscal nf on nf.nf=fin.nf and nf.nped=fin.nped ");
    sql += QStringLiteral("left join cliforn cl on cl.codigo=fin.cliforn and cl.tipo='C' "
                          "where fin.baixa<>'E' and fin.filial=:filial and fin.fpg='BR'");
    if (c.status == 2)
        sql += QStringLiteral(" and (fin.nf is null or fin.nf=0)");
    if (!c.cliforn.trimmed().isEmpty())
        sql += QStringLiteral(" and fin.cliforn=:cliforn");
    if (c.semBoleto) {
        // Titles without a bank number are filtered by DTLCTO whatever `tpData` says.
        sql += QStringLiteral(" and fin.dtlcto>=:inicio and fin.dtlcto<=:fim and (fin.nrobanco is null or trim(fin.nrobanco)='')");
    } else {
        static const char* const colunas[] = {"fin.dt_docto", "fin.dtlcto", "nf.dtemissao"};
        // The column name goes into the statement as text, so it is taken from this fixed table,
        // with the index held between 0 and 2.
        const QString col = QLatin1String(colunas[qBound(0, c.tpData, 2)]);
        sql += QStringLiteral(" and fin.nrobanco is not null and trim(fin.nrobanco)<>''");
        // DT_DOCTO holds a time: the whole last day counts.
        if (c.tpData == 0)
            sql += QStringLiteral(" and %1>=:inicio and %1<:depois").arg(col);
        else
            sql += QStringLiteral(" and %1>=:inicio and %1<=:fim").arg(col);
    }
    sql += c.status == 2 ? QStringLiteral(" order by fin.dtlcto, cl.nome, fin.nrobanco")
                         : QStringLiteral(" order by cl.nome, fin.cliforn, fin.nrobanco");
    lista.close();
    lista.setSql(sql);
    lista.setParam(QStringLiteral("filial"), c.filial);
    if (!c.cliforn.trimmed().isEmpty())
        lista.setParam(QStringLiteral("cliforn"), c.cliforn.trimmed());
    // The conditions here must mirror those that built the clauses, so that each placeholder gets
    // its value. For DT_DOCTO, a period of 1 to 31 May is bound as from 1 May 00:00 up to, but not
    // including, 1 June 00:00.
    lista.setParam(QStringLiteral("inicio"), c.tpData == 0 && !c.semBoleto ? QVariant(c.inicio.startOfDay()) : QVariant(c.inicio));
    if (c.tpData == 0 && !c.semBoleto)
        lista.setParam(QStringLiteral("depois"), c.fim.addDays(1).startOfDay());
    else
        lista.setParam(QStringLiteral("fim"), c.fim);
    lista.open();
    return !lista.isEmpty();
}

// Walks the whole list and leaves it on its first row. A group without AGRFIN rows gets no entry
// in the result.
QHash<int, QString> NotasAgrupadas(db::Query& lista)
{
    // The set drops repeated groups, so each number is bound once however many rows share it.
    std::set<int> grupos;
    for (lista.first(); !lista.eof(); lista.next())
        if (const int g = lista[QStringLiteral("GRUPO")].asInteger(); g > 0)
            grupos.insert(g);
    lista.first();
    QHash<int, QString> textos;
    // Without this return the statement would end up with an empty "in ()", which is not valid
    // SQL.
    if (grupos.empty())
        return textos;
    QStringList marcas;
    // One named placeholder per group: three groups give ":g0,:g1,:g2", filled below in the set's
    // ascending order.
    for (size_t i = 0; i < grupos.size(); ++i)
        marcas << QStringLiteral(":g%1").arg(i);
    // A separate query on the same connection, so that `lista` stays open on its rows.
    db::Query a(lista.connection());
    a.setSql(QStringLiteral("select grupo, nf from agrfin where grupo in (%1) order by grupo, nf").arg(marcas.join(QLatin1Char(','))));
    int i = 0;
    for (int g : grupos)
        a.setParam(QStringLiteral("g%1").arg(i++), g);
    a.open();
    QHash<int, QStringList> notas;
    for (; !a.eof(); a.next())
        notas[a[QStringLiteral("grupo")].asInteger()] << a[QStringLiteral("nf")].asString().trimmed();
    // A group with invoices 101 and 102 reads "NFs Agrupadas: 101, 102", in the order the query
    // sorted them.
    for (auto it = notas.begin(); it != notas.end(); ++it)
        textos[it.key()] = QStringLiteral("NFs Agrupadas: ") + it.value().join(QStringLiteral(", "));
    return textos;
}

QString TituloListaBoletos(const CriteriosListaBol& c)
{
    return (c.semBoleto ? QStringLiteral("Listagem de Boletos não emitidos - ") : QStringLiteral("Listagem de Boletos - "))
           + c.inicio.toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(" a ") + c.fim.toString(QStringLiteral("dd/MM/yyyy"));
}

} // namespace nvx::receivables
