/*
 * Sets up a test workstation: opens the connection, gives it the schema, then builds the data
 * module and the server clock on it.
 */
#include "core/testing/postoteste.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdatahoraservidor.h"
#include "core/testing/esquemas.h"
#include "platform/testing/dbfixture.h"

namespace nvx::testing {

PostoTeste::PostoTeste(const QString& base)
{
    conexao_.open(postgresParams(base));
    conexao_.setSchema(&esquemaCompleto());
    dm_ = std::make_unique<core::TDM>(conexao_);
    core::DM = dm_.get();
    core::Principal& p = core::principal();
    p.vUsuario = QStringLiteral("POSTO");
    p.vFilial = QStringLiteral("001");
    p.fDataHoraServidor = std::make_unique<core::TDataHoraServidor>(conexao_);
}

PostoTeste::~PostoTeste()
{
    // Cleared before the members go: dm_ is freed next, then the connection it refers to.
    core::DM = nullptr;
}

} // namespace nvx::testing
