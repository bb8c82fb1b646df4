#include "core/testing/sistematest.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdatahoraservidor.h"
#include "core/sistema/tdm.h"
#include "core/testing/esquemas.h"
#include <exception>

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

QString SistemaTest::erroDe(const std::function<void()>& f)
{
    try {
        f();
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    }
    return QString();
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
