/*
 * Runs the order screen on behalf of another screen, passing data both ways through the shared
 * operation context. EntregaPedido is EntregaPedidoSe with a `prepara` that never refuses.
 */
#include "sales/pedido/abrepedido.h"
#include "core/principal/contextooperacao.h"
#include "sales/pedido/telapedido.h"

#include <QWidget>

namespace nvx::sales {

PedidoEntregue EntregaPedido(QWidget* parent, const AberturaPedido& abertura,
                             const std::function<void(TelaPedido&)>& prepara)
{
    return EntregaPedidoSe(parent, abertura, [&prepara](TelaPedido& tela) {
        prepara(tela);
        return true;
    });
}

PedidoEntregue EntregaPedidoSe(QWidget* parent, const AberturaPedido& abertura,
                               const std::function<bool(TelaPedido&)>& prepara)
{
    core::ContextoOperacao& ctx = core::contexto();
    // Written before the screen is created, so the context is complete from its construction on.
    ctx.Op = abertura.Op;
    ctx.vTipoCF = abertura.vTipoCF;
    ctx.vES = abertura.vES;
    ctx.vNPED = abertura.vNPED;
    PedidoEntregue r;
    {
        std::unique_ptr<TelaPedido> tela = CriaTelaPedido(parent);
        if (tela && prepara(*tela)) {
            if (QWidget* gravar = tela->componente(QStringLiteral("BtnGravar")))
                gravar->setEnabled(true);
            tela->executa();
            // "Gravar" was enabled just before the screen ran, so finding it disabled afterwards
            // means the order was recorded. The number must be taken from the context before the
            // reset below.
            r.gravado = !tela->gravarHabilitado();
            if (r.gravado)
                r.nped = ctx.vNPED;
        }
    }
    // Comes after the block that destroys the screen, so the number lasts as long as the screen
    // does.
    ctx.vNPED = 0;
    return r;
}

} // namespace nvx::sales
