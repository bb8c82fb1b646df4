// A salesperson's workstation, in a process of its own, for the test of two recording
// one quote at once:
//   posto_resultado BASE NPED INSTANTE
// opens the result of quote NPED on the PostgreSQL database BASE, waits until the
// moment INSTANTE (milliseconds since the epoch) so that both press together, records
// the result with "&Gravar" answered Yes and prints "gravado 1" when the screen went to
// order mode, "gravado 0" otherwise, then the messages it was shown.
#include "orders/registroorders.h"
#include "orders/tests/postoteste.h"
#include "orders/tfrmatorc.h"
#include "platform/testing/screendriver.h"
#include "platform/testing/scriptedui.h"

#include <QDateTime>
#include <QDialog>
#include <QThread>
#include <cstdio>

using namespace nvx;

int main(int argc, char** argv)
{
    const QStringList a = nvx::testing::ArgumentosPosto(argc, argv, 4, "base nped instante");
    if (a.isEmpty())
        return 2;
    int falhas = 0;
    {
        nvx::testing::PostoComTelas posto(a[1], [] { orders::registraTelas(); }, stdout);
        nvx::testing::ScriptedUi& ui = posto.ui;
        try {
            ui.onModal([&](QDialog& d) {
                auto& f = dynamic_cast<orders::TFrmAtOrc&>(d);
                const qint64 espera = a[3].toLongLong() - QDateTime::currentMSecsSinceEpoch();
                if (espera > 0)
                    QThread::msleep(static_cast<unsigned long>(espera));
                // Opened after the other recorded it, the screen is already in order mode.
                const bool orcamento = !f.EmModoPedido();
                if (orcamento)
                    ui.answer(nvx::ui::Yes);
                f.BtnGravarClick();
                std::printf("gravado %d\n", orcamento && f.EmModoPedido() ? 1 : 0);
                return int(nvx::ui::mrCancel);
            });
            orders::AbreResultadoOrcamento(a[2].toInt());
        } catch (const std::exception& e) {
            std::fprintf(stderr, "%s\n", e.what());
            ++falhas;
        }
    }
    return falhas;
}
