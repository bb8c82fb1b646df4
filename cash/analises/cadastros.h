#pragma once
#include <QString>
#include <vector>

namespace nvx::db {
class Connection;
}

namespace nvx::cash {

// The registries the code-and-name list covers, in the order the screen offers them.
enum class Cadastro { Clientes, Editoras, Especialidades, Status, Vendedores };

// A row of a registry: its code, its name and the third column's text (the
// telephone, the discount "##.##", the commission "#0.00", or blank).
struct LinhaCadastro {
    QString codigo, nome, coluna3;
};
// The heading of the third column: "Telefone", "Desc%", "Com%" or blank.
QString TituloColuna3(Cadastro c);
// The statement of the registry's rows by code or (`porNome`) by name.
QString SqlCadastro(Cadastro c, bool porNome);
// The registry's rows by code or (`porNome`) by name.
std::vector<LinhaCadastro> consultaCadastro(db::Connection& conn, Cadastro c, bool porNome);

// A salesperson's commission on one publisher ('E') or one section ('S'), with the
// group's name (blank when not registered) and the salesperson's general rate.
struct LinhaComissaoCadastro {
    QString codigo, nome, tipo, grupo, nomeGrupo;
    double geral = 0, descMin = 0, descMax = 0, comissao = 0;
};
// Every commission row of every salesperson, by salesperson's code or name, then
// kind, group and the discount's upper limit; the names joined in the statement.
std::vector<LinhaComissaoCadastro> consultaComissoesCadastro(db::Connection& conn, bool porNome);

} // namespace nvx::cash
