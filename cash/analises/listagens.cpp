/*
 * Builds and reads three listings: schools, the parties of a salesperson, and publishers. Each has
 * a function that writes the statement and another that runs it and copies the rows by column
 * position, so the SELECT list and the reading code must change together. Texts are trimmed on the
 * way in, and optional conditions are appended before the ORDER BY that closes each statement.
 */
#include "cash/analises/listagens.h"

#include "platform/db/connection.h"
#include "platform/db/field.h"

#include <QSqlQuery>

namespace nvx::cash {

namespace {

QString textoLista(const QSqlQuery& q, int i)
{
    return q.value(i).toString().trimmed();
}

// The day of a stored date and time, read from its stored text on SQLite rather than
// through a date and time of the local zone (thousands of rows a listing).
QDate dataLista(const QSqlQuery& q, int i)
{
    return db::Field::toDate(q.value(i));
}

// The text starts with " AND ", so it can only follow an existing WHERE. A row whose ATIVO is
// neither 'S' nor 'N' appears only under Ambos.
QString condicaoAtivo(Situacao s, const QString& tabela)
{
    switch (s) {
    case Situacao::Ativos: return QStringLiteral(" AND %1.ATIVO = 'S'").arg(tabela);
    case Situacao::Inativos: return QStringLiteral(" AND %1.ATIVO = 'N'").arg(tabela);
    case Situacao::Ambos: break;
    }
    return QString();
}

} // namespace

// The separators are added whether or not a field is filled, so an empty `bairro` leaves two
// spaces before "CEP:".
QString ClienteVendedor::linhaEndereco() const
{
    return endereco + QLatin1Char(' ') + bairro + QStringLiteral(" CEP: ") + cep + QLatin1Char(' ') + cidade +
           QLatin1Char(' ') + estado;
}

QString SqlEscolas(const QString& vendedor, const QString& cidade, const QString& uf, QVariantList& valores)
{
    // ESPEC is joined twice, under two aliases, because each row carries two subject codes that
    // are looked up independently.
    QString sql = QStringLiteral(
        "SELECT CF.NOME, CF.CODIGO, CF.ENDERECO, CF.NUM, CF.COMPLEMENTO, CF.TELRES, CF.BAIRRO, CF.ESTADO, CF.CONTATO,"
        " CF.CIDADE, CF.VENDEDOR, E1.NOME, E2.NOME FROM CLIFORN CF"
        " LEFT JOIN ESPEC E1 ON E1.CODIGO = CF.SUBJ1 LEFT JOIN ESPEC E2 ON E2.CODIGO = CF.SUBJ2"
        " WHERE CF.TIPO = 'C' AND CF.TIPO_CLI = 'I'");
    // Column names come from this fixed list and the values are bound, each added together with
    // its "?" so that the two orders agree. With no salesperson, "Santos" and "SP" give " AND
    // CF.CIDADE = ? AND CF.ESTADO = ?" and those two values. A value of blanks only counts as
    // empty.
    for (auto [coluna, valor] : {std::pair{"CF.VENDEDOR", vendedor}, std::pair{"CF.CIDADE", cidade},
                                 std::pair{"CF.ESTADO", uf}})
        if (!valor.trimmed().isEmpty()) {
            sql += QStringLiteral(" AND %1 = ?").arg(QLatin1String(coluna));
            valores << valor.trimmed();
        }
    return sql + QStringLiteral(" ORDER BY CF.CIDADE, CF.NOME, CF.CODIGO");
}

std::vector<Escola> consultaEscolas(db::Connection& conn, const QString& vendedor, const QString& cidade,
                                    const QString& uf)
{
    QVariantList valores;
    const QString sql = SqlEscolas(vendedor, cidade, uf, valores);
    std::vector<Escola> r;
    QSqlQuery& q = conn.select(sql, valores);
    while (q.next()) {
        Escola e;
        // The pointers follow the order of the thirteen selected columns; a new column needs its
        // place here and a new loop bound.
        QString* campos[] = {&e.nome,   &e.codigo,  &e.endereco, &e.num,      &e.complemento,   &e.telres,        &e.bairro,
                             &e.estado, &e.contato, &e.cidade,   &e.vendedor, &e.especialidade1, &e.especialidade2};
        for (int i = 0; i < 13; ++i)
            *campos[i] = textoLista(q, i);
        r.push_back(e);
    }
    q.finish();
    return r;
}

// Each subquery yields at most one row per party, so the joins cannot multiply the customers, and
// being left joins they keep those with no quote or no sale. The inner SELECT on VENDEDOR limits
// the grouping to this salesperson's parties.
QString SqlClientesVendedor(Situacao s)
{
    // The last quote and the last sale of the salesperson's parties, each grouped once.
    return
        QStringLiteral("SELECT CF.CODIGO, CF.NOME, CF.CONTATO, CF.TELRES, CF.ENDERECO, CF.BAIRRO, CF.CIDADE, CF.ESTADO,"
                       " CF.CEP, O.DT, V.DT FROM CLIFORN CF"
                       " LEFT JOIN (SELECT P.CLIFORN, MAX(P.DTPED) AS DT FROM CTRPED P WHERE P.OP = 'O'"
                       " AND P.CLIFORN IN (SELECT CODIGO FROM CLIFORN WHERE VENDEDOR = :VENDEDOR)"
                       " GROUP BY P.CLIFORN) O ON O.CLIFORN = CF.CODIGO"
                       " LEFT JOIN (SELECT C.CLIFORN, MAX(C.DTPED) AS DT FROM CTR C WHERE C.OP IN ('2','I','L')"
                       " AND C.CLIFORN IN (SELECT CODIGO FROM CLIFORN WHERE VENDEDOR = :VENDEDOR)"
                       " GROUP BY C.CLIFORN) V ON V.CLIFORN = CF.CODIGO"
                       " WHERE CF.VENDEDOR = :VENDEDOR") +
        condicaoAtivo(s, QStringLiteral("CF")) + QStringLiteral(" ORDER BY CF.NOME, CF.CODIGO");
}

std::vector<ClienteVendedor> consultaClientesVendedor(db::Connection& conn, const QString& vendedor, Situacao s)
{
    std::vector<ClienteVendedor> r;
    QSqlQuery& q = conn.select(SqlClientesVendedor(s), {vendedor.trimmed()});
    while (q.next()) {
        ClienteVendedor c;
        QString* campos[] = {&c.codigo, &c.nome, &c.contato, &c.telres, &c.endereco,
                             &c.bairro, &c.cidade, &c.estado, &c.cep};
        // The first nine columns are texts in the order of the array; the two dates follow at 9
        // and 10.
        for (int i = 0; i < 9; ++i)
            *campos[i] = textoLista(q, i);
        c.ultOrc = dataLista(q, 9);
        c.ultVenda = dataLista(q, 10);
        r.push_back(std::move(c));
    }
    q.finish();
    return r;
}

QString SqlEditoras(const QString& distrib, Situacao s, QVariantList& valores)
{
    // The purchases are grouped per party before the join, so a publisher comes out once however
    // many it has, and one without purchases stays with a null date.
    QString sql = QStringLiteral("SELECT FF.CODIGO, FF.NOME, FF.DISTRIB, FF.DESCN, FF.FPG, FF.CONDPG, FF.FATMIN, U.DT"
                                 " FROM CLIFORN FF LEFT JOIN (SELECT C.CLIFORN, MAX(C.DTPED) AS DT FROM CTR C"
                                 " WHERE C.OP IN ('6','M') GROUP BY C.CLIFORN) U ON U.CLIFORN = FF.CODIGO"
                                 " WHERE FF.TIPO = 'F'");
    // The length is taken after trimming: "12345" with blanks around it does not filter, while
    // "123456" does.
    if (distrib.trimmed().size() > 5) {
        sql += QStringLiteral(" AND FF.DISTRIB = ?");
        valores << distrib.trimmed();
    }
    return sql + condicaoAtivo(s, QStringLiteral("FF")) + QStringLiteral(" ORDER BY FF.NOME, FF.CODIGO");
}

std::vector<EditoraLista> consultaEditoras(db::Connection& conn, const QString& distrib, Situacao s)
{
    QVariantList valores;
    const QString sql = SqlEditoras(distrib, s, valores);
    std::vector<EditoraLista> r;
    QSqlQuery& q = conn.select(sql, valores);
    while (q.next()) {
        EditoraLista e;
        e.codigo = textoLista(q, 0);
        e.nome = textoLista(q, 1);
        e.distrib = textoLista(q, 2);
        e.descn = q.value(3).toDouble();
        e.fpg = textoLista(q, 4);
        e.condpg = textoLista(q, 5);
        e.fatmin = q.value(6).toDouble();
        e.ultCompra = dataLista(q, 7);
        r.push_back(e);
    }
    q.finish();
    return r;
}

} // namespace nvx::cash
