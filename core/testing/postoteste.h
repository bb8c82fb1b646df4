#pragma once
// A workstation of a test in a process of its own: the connection to the test
// server's database, its data module and the program's context of user "POSTO" at
// branch 001, freed in order when it goes.
#include "core/sistema/tdm.h"
#include "platform/db/connection.h"

#include <QString>

#include <memory>

namespace nvx::testing {

class PostoTeste {
public:
    explicit PostoTeste(const QString& base);
    ~PostoTeste();
    PostoTeste(const PostoTeste&) = delete;
    PostoTeste& operator=(const PostoTeste&) = delete;

    db::Connection& conexao() { return conexao_; }

private:
    db::Connection conexao_;
    std::unique_ptr<core::TDM> dm_;
};

} // namespace nvx::testing
