/*
 * Finds the open customer titles due in a period, for collection letters and balances.
 * AbreClientesCarta lists the customers with their totals, CriaTabelaCarta loads the titles of the
 * codes it is given into a memory table, and AbreSaldoPorCliente totals them per customer for one
 * branch. The three queries share kTituloAberto, so a change to that condition alters the list,
 * the letters and the balance together. Each sets its SQL and then has `periodo` fill the two
 * dates.
 */
#include "receivables/cartacobranca.h"
#include "platform/db/memdataset.h"
#include "platform/db/query.h"

namespace nvx::receivables {

namespace {

// An open title due in the period: not written off, no nominal holder, a boleto,
// a store-credit or a cheque title.
const char* const kTituloAberto =
    " fin.tipo='C' and fin.dtpgto>=:inicio and fin.dtpgto<=:fim and fin.baixa='N'"
    " and (fin.nominal is null or trim(fin.nominal)='') and fin.fpg in ('BR','RR','DC')";

// Fills the :inicio and :fim named in kTituloAberto, so the query's SQL must already contain that
// condition. Both days are included.
void periodo(db::Query& q, const QDate& inicio, const QDate& fim)
{
    q.setParam(QStringLiteral("inicio"), inicio);
    q.setParam(QStringLiteral("fim"), fim);
}

} // namespace

// `pessoa` 1 keeps the customers with fj "F", 2 those with "J", and any other value keeps both.
// The query is left open for the caller, and false means that no customer has a title in the
// period.
bool AbreClientesCarta(db::Query& lista, const CriteriosCarta& c)
{
    QString sql = QStringLiteral(
                      "select cl.codigo, cl.nome, sum(fin.vlpgto) as valor, count(*) as qtde, cl.ativo, cl.endereco, cl.num, cl.complemento, "
                      "cl.bairro, cl.cep, cl.cidade, cl.estado, cl.contato, cl.email from movfin fin "
                      "join cliforn cl on cl.codigo=fin.cliforn and cl.tipo='C' where")
                  + QLatin1String(kTituloAberto);
    if (c.pessoa == 1 || c.pessoa == 2)
        sql += QStringLiteral(" and cl.fj=:fj");
    sql += QStringLiteral(" group by cl.codigo, cl.nome, cl.ativo, cl.endereco, cl.num, cl.complemento, cl.bairro, cl.cep, "
                          "cl.cidade, cl.estado, cl.contato, cl.email order by cl.nome, cl.codigo");
    lista.close();
    lista.setSql(sql);
    periodo(lista, c.inicio, c.fim);
    // The same test as above, because :fj exists in the SQL only in those two cases.
    if (c.pessoa == 1 || c.pessoa == 2)
        lista.setParam(QStringLiteral("fj"), c.pessoa == 1 ? QStringLiteral("F") : QStringLiteral("J"));
    lista.open();
    return !lista.isEmpty();
}

void CriaTabelaCarta(db::Connection& conn, db::MemDataSet& carta, const CriteriosCarta& c, const QStringList& codigos)
{
    using db::FieldType;
    // The columns are defined only on the first call; later calls with the same table reuse them.
    if (carta.fieldCount() == 0) {
        for (const char* campo : {"cliforn", "nome", "endereco", "num", "complemento", "bairro", "contato", "Email"})
            carta.addField(QLatin1String(campo), FieldType::String, 100);
        carta.addField(QStringLiteral("NPED"), FieldType::Integer);
        for (const char* campo : {"fpg", "ndocto", "compl"})
            carta.addField(QLatin1String(campo), FieldType::String, 16);
        carta.addField(QStringLiteral("dtpgto"), FieldType::Date);
        carta.addField(QStringLiteral("vlpgto"), FieldType::Currency);
        carta.addField(QStringLiteral("Imprime"), FieldType::String, 1);
        carta.addField(QStringLiteral("VisImp"), FieldType::String, 1);
        carta.addField(QStringLiteral("NF"), FieldType::Integer);
        for (const char* campo : {"cidade", "estado", "cep"})
            carta.addField(QLatin1String(campo), FieldType::String, 50);
    }
    // Done before the test for codes, so that with none marked the caller still gets a table with
    // its columns.
    carta.createDataSet();
    if (codigos.isEmpty())
        return;
    // Every marked customer in one statement, its codes bound one by one.
    QStringList marcas;
    // Three codes give the markers :c0, :c1 and :c2, and the loop below binds them by the same
    // index. An empty list would make an invalid "in ()", hence the return above.
    for (int i = 0; i < codigos.size(); ++i)
        marcas << QStringLiteral(":c%1").arg(i);
    db::Query q(&conn);
    // Imprime and VisImp are not selected, so the query brings no value for them. `pessoa` is not
    // applied here either: the codes alone decide which customers appear.
    q.setSql(QStringLiteral("select fin.cliforn, cl.nome, cl.endereco, cl.num, cl.complemento, cl.bairro, cl.contato, "
                            "cl.email as Email, fin.nped as NPED, fin.fpg, fin.ndocto, fin.compl, fin.dtpgto, fin.vlpgto, "
                            "fin.nf as NF, cl.cidade, cl.estado, cl.cep from movfin fin "
                            "join cliforn cl on cl.codigo=fin.cliforn and cl.tipo='C' where")
             + QLatin1String(kTituloAberto) + QStringLiteral(" and fin.cliforn in (%1)").arg(marcas.join(QLatin1Char(',')))
             + QStringLiteral(" order by cl.nome, fin.cliforn, fin.dtpgto, fin.ndocto, fin.nped, fin.compl"));
    periodo(q, c.inicio, c.fim);
    for (int i = 0; i < codigos.size(); ++i)
        q.setParam(QStringLiteral("c%1").arg(i), codigos[i]);
    q.open();
    carta.appendFrom(q);
    carta.first();
}

// The first number available wins: with compl "2", document "123" gives "123/2"; a blank document
// with nf 45 gives "45/2"; and with nf 0 too, order 789 gives "789/2". The slash stays even when
// compl is blank.
QString DocumentoCarta(const QString& ndocto, int nf, int nped, const QString& compl_)
{
    const QString d = ndocto.trimmed();
    return (!d.isEmpty() ? d : nf != 0 ? QString::number(nf) : QString::number(nped)) + QLatin1Char('/') + compl_.trimmed();
}

// Unlike the two queries above, this one counts only the titles of `filial`, so its total for a
// customer can be lower than the one in the list. The query is left open for the caller.
bool AbreSaldoPorCliente(db::Query& sdcli, const QDate& inicio, const QDate& fim, const QString& filial)
{
    sdcli.close();
    sdcli.setSql(QStringLiteral("select fin.cliforn, cl.nome, sum(fin.vlpgto) as valor from movfin fin "
                                "join cliforn cl on cl.codigo=fin.cliforn and cl.tipo='C' where")
                 + QLatin1String(kTituloAberto)
                 + QStringLiteral(" and fin.filial=:filial group by fin.cliforn, cl.nome order by cl.nome, fin.cliforn"));
    periodo(sdcli, inicio, fim);
    sdcli.setParam(QStringLiteral("filial"), filial);
    sdcli.open();
    return !sdcli.isEmpty();
}

} // namespace nvx::receivables
