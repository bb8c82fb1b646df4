#pragma once
#include "core/forms/telas.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdatahoraservidor.h"
#include "core/sistema/tdm.h"
#include "core/testing/esquemas.h"
#include "platform/db/connection.h"
#include "platform/testing/dbfixture.h"
#include "platform/testing/scriptedui.h"

#include <QStringList>
#include <cstdio>
#include <memory>

namespace nvx::testing {

// A workstation of the tests of several at once, in a process of its own: the data
// module on the PostgreSQL database `base`, the user POSTO in branch 001, the scripted
// Ui, the screens as `registra` sets them; everything put back when it goes, after the
// messages shown are written to `saida`.
class PostoTeste {
public:
    PostoTeste(const QString& base, void (*registra)(), std::FILE* saida = stderr) : saida_(saida)
    {
        c_.open(postgresParams(base));
        c_.setSchema(&esquemaCompleto());
        dm_ = std::make_unique<core::TDM>(c_);
        core::DM = dm_.get();
        core::Principal& p = core::principal();
        p.vUsuario = QStringLiteral("POSTO");
        p.vFilial = QStringLiteral("001");
        p.vTrue = QStringLiteral("true");
        p.fDataHoraServidor = std::make_unique<core::TDataHoraServidor>(c_);
        dm_->AbreTabelasAuxiliares();
        core::limpaTelas();
        registra();
        nvx::ui::setUi(&ui);
    }
    ~PostoTeste()
    {
        for (const QString& t : ui.texts())
            std::fprintf(saida_, "%s\n", qPrintable(t));
        std::fflush(stdout);
        nvx::ui::setUi(nullptr);
        core::limpaTelas();
        core::principal().fDataHoraServidor.reset();
        core::DM = nullptr;
    }
    PostoTeste(const PostoTeste&) = delete;
    PostoTeste& operator=(const PostoTeste&) = delete;

    core::TDM& dm() { return *dm_; }

    ScriptedUi ui;

private:
    std::FILE* saida_;
    db::Connection c_;
    std::unique_ptr<core::TDM> dm_;
};

} // namespace nvx::testing
