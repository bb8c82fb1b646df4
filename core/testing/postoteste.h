#pragma once
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

namespace nvx::db {
class Connection;
}
namespace nvx::core {
class TDM;
}

namespace nvx::testing {

// A workstation of a test run in processes of its own: the connection to the database
// named on its command line (engine "sqlite" with the file, or "pg" with a database of
// the test server), the whole schema, the data module and the run's user, branch and
// server clock; all put back when it goes.
class PostoTeste {
public:
    PostoTeste(const QString& motor, const QString& base, const QString& usuario = QStringLiteral("POSTO"),
               const QString& filial = QStringLiteral("001"));
    ~PostoTeste();
    // The main routine of a workstation program called "ENGINE BASE FILE": the
    // application made, the workstation opened and `corpo` given it with the file's
    // path and lines (Windows-1252); 2, after printing the usage, without the three
    // arguments, 3 when the file cannot be read, otherwise what `corpo` answers.
    static int executa(int argc, char** argv,
                       const std::function<int(PostoTeste& posto, const QString& arquivo, const QStringList& linhas)>& corpo);
    PostoTeste(const PostoTeste&) = delete;
    PostoTeste& operator=(const PostoTeste&) = delete;

    db::Connection& conexao() { return *conexao_; }
    core::TDM& dm() { return *dm_; }

private:
    std::unique_ptr<db::Connection> conexao_;
    std::unique_ptr<core::TDM> dm_;
};

} // namespace nvx::testing
