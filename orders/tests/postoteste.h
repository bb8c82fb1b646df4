#pragma once
#include "core/forms/telas.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdm.h"
#include "core/testing/postoteste.h"
#include "platform/testing/scriptedui.h"

#include <QStringList>
#include <cstdio>

namespace nvx::testing {

// A workstation of the tests of several at once that drives screens, in a process of
// its own: the shared test workstation on the PostgreSQL database `base`, its
// auxiliary tables open, the scripted Ui and the screens as `registra` sets them;
// everything put back when it goes, after the messages shown are written to `saida`.
class PostoComTelas {
public:
    PostoComTelas(const QString& base, void (*registra)(), std::FILE* saida = stderr)
        : posto_(QStringLiteral("pg"), base), saida_(saida)
    {
        core::principal().vTrue = QStringLiteral("true");
        posto_.dm().AbreTabelasAuxiliares();
        core::limpaTelas();
        registra();
        nvx::ui::setUi(&ui);
    }
    ~PostoComTelas()
    {
        for (const QString& t : ui.texts())
            std::fprintf(saida_, "%s\n", qPrintable(t));
        std::fflush(stdout);
        nvx::ui::setUi(nullptr);
        core::limpaTelas();
    }
    PostoComTelas(const PostoComTelas&) = delete;
    PostoComTelas& operator=(const PostoComTelas&) = delete;

    core::TDM& dm() { return posto_.dm(); }

    ScriptedUi ui;

private:
    PostoTeste posto_;
    std::FILE* saida_;
};

} // namespace nvx::testing
