#pragma once
#include "core/forms/telas.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdatahoraservidor.h"
#include "core/sistema/tdm.h"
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
