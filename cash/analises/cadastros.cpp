/*
 * Reads two kinds of registry listing: a plain list of code, name and sometimes a third column,
 * and the commission rates per salesperson. SqlCadastro and consultaCadastro branch on the same
 * Cadastro value, and the reader takes its columns by position, so a change to a SELECT list has
 * to be matched in the loop that reads it. Each reader copies its rows out of the query that the
 * connection returns by reference, then finishes that query before returning.
 */
#include "cash/analises/cadastros.h"

#include "core/bib/bib_formato.h"
#include "platform/db/connection.h"

#include <QSqlQuery>

namespace nvx::cash {

QString TituloColuna3(Cadastro c)
{
    switch (c) {
    case Cadastro::Clientes: return QStringLiteral("Telefone");
    case Cadastro::Editoras: return QStringLiteral("Desc%");
    case Cadastro::Vendedores: return QStringLiteral("Com%");
    case Cadastro::Especialidades:
    case Cadastro::Status: break;
    }
    return QString();
}

QString SqlCadastro(Cadastro c, bool porNome)
{
    QString sql;
    switch (c) {
    // Customers and publishers share the CLIFORN table; only TIPO ('C' or 'F') keeps one out of
    // the other's list.
    case Cadastro::Clientes: sql = QStringLiteral("SELECT CODIGO, NOME, TELRES FROM CLIFORN WHERE TIPO = 'C'"); break;
    case Cadastro::Editoras: sql = QStringLiteral("SELECT CODIGO, NOME, DESCN FROM CLIFORN WHERE TIPO = 'F'"); break;
    case Cadastro::Especialidades: sql = QStringLiteral("SELECT CODIGO, NOME FROM ESPEC"); break;
    case Cadastro::Status: sql = QStringLiteral("SELECT CODIGO, NOME FROM STATUS"); break;
    case Cadastro::Vendedores: sql = QStringLiteral("SELECT CODIGO, NOME, COMISSAO FROM VENDEDOR"); break;
    }
    // The code breaks ties between equal names, so their order does not vary from run to run.
    return sql + (porNome ? QStringLiteral(" ORDER BY NOME, CODIGO") : QStringLiteral(" ORDER BY CODIGO"));
}

std::vector<LinhaCadastro> consultaCadastro(db::Connection& conn, Cadastro c, bool porNome)
{
    std::vector<LinhaCadastro> r;
    QSqlQuery& q = conn.select(SqlCadastro(c, porNome));
    while (q.next()) {
        LinhaCadastro l{q.value(0).toString().trimmed(), q.value(1).toString().trimmed(), QString()};
        // Specialities and statuses select two columns only, so value(2) is read just for the
        // three kinds that have it; the others keep the blank set above.
        if (c == Cadastro::Clientes)
            l.coluna3 = q.value(2).toString().trimmed();
        else if (c == Cadastro::Editoras)
            l.coluna3 = Bib::FormataNumero("##.##", q.value(2).toDouble());
        else if (c == Cadastro::Vendedores)
            l.coluna3 = Bib::FormataNumero("#0.00", q.value(2).toDouble());
        r.push_back(l);
    }
    q.finish();
    return r;
}

std::vector<LinhaComissaoCadastro> consultaComissoesCadastro(db::Connection& conn, bool porNome)
{
    // Both halves of the union must keep the same nine columns in the same order, as the rows are
    // read by index. The inner join drops rates whose salesperson is not registered, while the
    // left joins keep a rate whose publisher or section is missing. The sort goes by column
    // position: 1 code, 2 name, 3 kind, 5 group, 8 upper discount limit.
    const QString sql =
        QStringLiteral("SELECT VD.CODIGO AS CODIGO, VD.NOME AS NOME, 'E' AS TIPO, VD.COMISSAO AS GERAL,"
                       " CS.EDITORA AS GRUPO, FF.NOME AS NOMEGRUPO, CS.DESCMIN, CS.DESCMAX, CS.COMISSAO"
                       " FROM COMEDITORA CS INNER JOIN VENDEDOR VD ON CS.VENDEDOR = VD.CODIGO"
                       " LEFT JOIN CLIFORN FF ON FF.CODIGO = CS.EDITORA AND FF.TIPO = 'F'"
                       " UNION ALL"
                       " SELECT VD.CODIGO, VD.NOME, 'S', VD.COMISSAO, CS.SECAO, SC.NOME, CS.DESCMIN, CS.DESCMAX,"
                       " CS.COMISSAO FROM COMSECAO CS INNER JOIN VENDEDOR VD ON CS.VENDEDOR = VD.CODIGO"
                       " LEFT JOIN SECAO SC ON SC.CODIGO = CS.SECAO") +
        (porNome ? QStringLiteral(" ORDER BY 2, 1, 3, 5, 8") : QStringLiteral(" ORDER BY 1, 3, 5, 8"));
    std::vector<LinhaComissaoCadastro> r;
    QSqlQuery& q = conn.select(sql);
    while (q.next()) {
        LinhaComissaoCadastro l;
        l.codigo = q.value(0).toString().trimmed();
        l.nome = q.value(1).toString().trimmed();
        l.tipo = q.value(2).toString().trimmed();
        l.geral = q.value(3).toDouble();
        l.grupo = q.value(4).toString().trimmed();
        l.nomeGrupo = q.value(5).toString().trimmed();
        l.descMin = q.value(6).toDouble();
        l.descMax = q.value(7).toDouble();
        l.comissao = q.value(8).toDouble();
        r.push_back(l);
    }
    q.finish();
    return r;
}

} // namespace nvx::cash
