// A buyer's workstation, in a process of its own, for the test of two buyers at once:
//   posto_itenssempedido BASE ACAO
// opens the to-order list of branch 001 on the PostgreSQL database BASE and, for ACAO
// "pedido", marks every row and hands them to the order screen for the supplier ED0001,
// which it saves; when the save is refused it leaves and presses "&Pedido" again. It
// prints one line per order screen run: "itens N gravado 0|1". For ACAO "exclui" it
// deletes every row of the list one by one and prints "excluidos N" and "avisos N"
// (the rows another workstation had taken).
#include "core/forms/listamarcacao.h"
#include "core/principal/contextooperacao.h"
#include "fiscal/printing/viscupom/visualizadorcupom.h"
#include "orders/registroorders.h"
#include "orders/tests/postoteste.h"
#include "orders/tfrmaxped.h"
#include "platform/testing/screendriver.h"
#include "platform/testing/scriptedui.h"
#include "sales/pedido/telapedido.h"
#include "sales/registrovendas.h"

#include <QDialog>
#include <cstdio>

using namespace nvx;

int main(int argc, char** argv)
{
    const QStringList a = nvx::testing::ArgumentosPosto(argc, argv, 3, "base pedido|exclui");
    if (a.isEmpty())
        return 2;
    const bool exclui = a[2] == QLatin1String("exclui");
    int falhas = 0;
    {
        nvx::testing::PostoComTelas posto(a[1], [] {
            sales::registraTelas();
            posprinter::registraVisualizadorCupom();
            orders::registraTelas();
        });
        nvx::testing::ScriptedUi& ui = posto.ui;
        try {
            ui.onModal([&](QDialog& d) {
                auto& f = dynamic_cast<orders::TFrmAxPed&>(d);
                if (exclui) {
                    int excluidos = 0, avisos = 0;
                    while (!f.Lista->Lista.isEmpty()) {
                        f.Lista->Lista.first();
                        const int antes = int(ui.texts().size());
                        ui.answer(nvx::ui::Yes);
                        nvx::testing::click(f, QStringLiteral("BtnExcluir"));
                        if (ui.texts().size() > antes + 1)
                            ++avisos;
                        else
                            ++excluidos;
                    }
                    std::printf("excluidos %d\navisos %d\n", excluidos, avisos);
                    return int(nvx::ui::mrCancel);
                }
                nvx::testing::setText(f, QStringLiteral("EdtForn"), QStringLiteral("ED0001"));
                nvx::testing::click(f, QStringLiteral("BtnMTodos"));
                for (int vez = 0; vez < 2 && f.Lista->qtde() > 0; ++vez) {
                    bool rodou = false;
                    ui.answer(nvx::ui::No); // a new order when the other buyer's is open
                    ui.onModal([&](QDialog&) {
                        rodou = true;
                        const int itens = posto.dm().AuxPed.recordCount();
                        const bool gravou = sales::TelaPedidoAberta()->BtnGravarClick();
                        std::printf("itens %d gravado %d\n", itens, gravou ? 1 : 0);
                        return int(nvx::ui::mrCancel);
                    });
                    nvx::testing::click(f, QStringLiteral("BtnPed"));
                    if (!rodou)
                        std::printf("itens 0 gravado 0\n");
                }
                return int(nvx::ui::mrCancel);
            });
            core::abreTela({QStringLiteral("TFrmAxPed"), {{QString(), QStringLiteral("vOP"), QStringLiteral("P")}}},
                           QStringLiteral("MnuItPendClick"));
        } catch (const std::exception& e) {
            std::fprintf(stderr, "%s\n", e.what());
            ++falhas;
        }
    }
    return falhas;
}
