#pragma once
#include <QDate>
#include <QString>
#include <QVariantList>
#include <vector>

namespace nvx::db {
class Connection;
}

namespace nvx::cash {

// The registry listings of the sales team. Each reads its rows with the names and
// dates they show joined in the one statement.

// A school (an institutional customer) with the names of its two subjects (blank
// when the code is empty or not registered).
struct Escola {
    QString nome, codigo, endereco, num, complemento, telres, bairro, estado, contato, cidade, vendedor;
    QString especialidade1, especialidade2;
};
// The statement of the schools of a salesperson, a city and a state (empty values
// do not filter), by city and name; the values of its "?" added to `valores`.
QString SqlEscolas(const QString& vendedor, const QString& cidade, const QString& uf, QVariantList& valores);
// The schools of a salesperson, a city and a state (empty values do not filter),
// by city and name.
std::vector<Escola> consultaEscolas(db::Connection& conn, const QString& vendedor, const QString& cidade,
                                    const QString& uf);

// Whether a listing takes the active, the inactive or every row of the registry.
enum class Situacao { Ambos, Ativos, Inativos };

// A party of a salesperson with the dates of its last quote and last sale (null
// when none).
struct ClienteVendedor {
    QString codigo, nome, contato, telres, endereco, bairro, cidade, estado, cep;
    QDate ultOrc, ultVenda;
    // "endereco bairro CEP: cep cidade estado".
    QString linhaEndereco() const;
};
// The statement of the customers of a salesperson (:VENDEDOR).
QString SqlClientesVendedor(Situacao s);
// Every registry row of the salesperson, whatever its kind, by name.
std::vector<ClienteVendedor> consultaClientesVendedor(db::Connection& conn, const QString& vendedor, Situacao s);

// A publisher with its terms and the date of its last purchase (null when none).
struct EditoraLista {
    QString codigo, nome, distrib, fpg, condpg;
    double descn = 0, fatmin = 0;
    QDate ultCompra;
};
// The statement of the publishers, of one distributor when `distrib` has more than 5
// characters, by name; the values of its "?" added to `valores`.
QString SqlEditoras(const QString& distrib, Situacao s, QVariantList& valores);
// The publishers, of one distributor when `distrib` has more than 5 characters, by name.
std::vector<EditoraLista> consultaEditoras(db::Connection& conn, const QString& distrib, Situacao s);

} // namespace nvx::cash
