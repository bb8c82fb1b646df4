// A salesperson's workstation, in a process of its own, for the test of two recording
// one quote at once:
//   posto_resultado BASE NPED INSTANTE
// opens the result of quote NPED on the PostgreSQL database BASE, waits until the
// moment INSTANTE (milliseconds since the epoch) so that both press together, records
// the result with "&Gravar" answered Yes and prints "gravado 1" when the screen went to
// order mode, "gravado 0" otherwise, then the messages it was shown.
#include "core/forms/telas.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdatahoraservidor.h"
#include "core/sistema/tdm.h"
#include "core/testing/esquemas.h"
#include "orders/registroorders.h"
#include "orders/tfrmatorc.h"
#include "platform/db/connection.h"
#include "platform/testing/dbfixture.h"
#include "platform/testing/screendriver.h"
#include "platform/testing/scriptedui.h"

#include <QDateTime>
#include <QDialog>
#include <QThread>
#include <cstdio>

using namespace nvx;

int main(int argc, char** argv)
{
    QStringList a;
    for (int i = 0; i < argc; ++i)
        a << QString::fromLocal8Bit(argv[i]);
    nvx::testing::ensureApplication();
    if (a.size() < 4) {
        std::fprintf(stderr, "uso: base nped instante\n");
        return 2;
    }
    int falhas = 0;
    {
        db::Connection c;
        c.open(nvx::testing::postgresParams(a[1]));
        c.setSchema(&nvx::testing::esquemaCompleto());
        core::TDM dm(c);
        core::DM = &dm;
        core::Principal& p = core::principal();
        p.vUsuario = QStringLiteral("POSTO");
        p.vFilial = QStringLiteral("001");
        p.vTrue = QStringLiteral("true");
        p.fDataHoraServidor = std::make_unique<core::TDataHoraServidor>(c);
        dm.AbreTabelasAuxiliares();
        core::limpaTelas();
        orders::registraTelas();
        nvx::testing::ScriptedUi ui;
        nvx::ui::setUi(&ui);
        try {
            ui.onModal([&](QDialog& d) {
                auto& f = dynamic_cast<orders::TFrmAtOrc&>(d);
                const qint64 espera = a[3].toLongLong() - QDateTime::currentMSecsSinceEpoch();
                if (espera > 0)
                    QThread::msleep(static_cast<unsigned long>(espera));
                if (!f.EmModoPedido())
                    ui.answer(nvx::ui::Yes);
                f.BtnGravarClick();
                std::printf("gravado %d\n", f.EmModoPedido() && !f.BtnGravar->isEnabled() ? 1 : 0);
                return int(nvx::ui::mrCancel);
            });
            orders::AbreResultadoOrcamento(a[2].toInt());
        } catch (const std::exception& e) {
            std::fprintf(stderr, "%s\n", e.what());
            ++falhas;
        }
        for (const QString& t : ui.texts())
            std::printf("%s\n", qPrintable(t));
        std::fflush(stdout);
        nvx::ui::setUi(nullptr);
        core::limpaTelas();
        p.fDataHoraServidor.reset();
        core::DM = nullptr;
    }
    return falhas;
}
