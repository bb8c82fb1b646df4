#include "core/testing/sistematest.h"
#include "app/registro.h"
#include "core/principal.h"
#include "core/tdatahoraservidor.h"
#include "core/tdm.h"

namespace nvx::testing {

const db::Schema* SistemaTest::schema()
{
    return &esquemaCompleto();
}

void SistemaTest::SetUp()
{
    DbTest::SetUp();
    core::Principal& p = core::principal();
    antes_ = {p.vUsuario, p.vFilial, p.vNCaixa};
    p.vUsuario = QStringLiteral("MARIA");
    p.vFilial = QStringLiteral("001");
    dm_ = std::make_unique<core::TDM>(conn());
    core::DM = dm_.get();
    p.fDataHoraServidor = std::make_unique<core::TDataHoraServidor>(conn());
}

void SistemaTest::TearDown()
{
    core::Principal& p = core::principal();
    p.fDataHoraServidor.reset();
    core::DM = nullptr;
    dm_.reset();
    p.vUsuario = antes_.value(0);
    p.vFilial = antes_.value(1);
    p.vNCaixa = antes_.value(2);
    DbTest::TearDown();
}

} // namespace nvx::testing
