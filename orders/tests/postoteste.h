#pragma once
#include "core/forms/telas.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdm.h"
#include "core/testing/postoteste.h"
#include "core/testing/esquemas.h"
#include "platform/db/connection.h"
#include "platform/testing/dbfixture.h"
#include "platform/testing/screendriver.h"
#include "platform/testing/scriptedui.h"

#include <QProcess>
#include <QStringList>
#include <array>
#include <gtest/gtest.h>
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

// The two workstations of a test, each a process of `programa` with its own arguments,
// started together in the offscreen platform; what each printed on its standard
// output, once both ended (each must end well).
inline QStringList RodaDuasEstacoes(const QString& programa, const std::array<QStringList, 2>& argumentos)
{
    QProcess p[2];
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    for (int e = 0; e < 2; ++e) {
        p[e].setProcessEnvironment(env);
        p[e].start(programa, argumentos[size_t(e)]);
    }
    QStringList saidas;
    for (QProcess& x : p) {
        EXPECT_TRUE(x.waitForFinished(120000));
        EXPECT_EQ(x.exitCode(), 0) << x.readAllStandardError().toStdString();
        saidas << QString::fromUtf8(x.readAllStandardOutput());
    }
    return saidas;
}

// The arguments of a workstation's program, with the application it needs; empty,
// after the usage line, when fewer than `minimo` were given.
inline QStringList ArgumentosPosto(int argc, char** argv, int minimo, const char* uso)
{
    QStringList a;
    for (int i = 0; i < argc; ++i)
        a << QString::fromLocal8Bit(argv[i]);
    ensureApplication();
    if (a.size() < minimo) {
        std::fprintf(stderr, "uso: %s\n", uso);
        return {};
    }
    return a;
}

} // namespace nvx::testing
