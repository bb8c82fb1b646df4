/*
 * Drives the order screen through its interface alone: the shared operation context is filled
 * before the factory is called, the header buffer after it, then the screen runs modally and its
 * outcome is copied into a plain struct.
 */
#include "sales/tests/clientepedido.h"
#include "core/principal/contextooperacao.h"
#include "platform/ui/form.h"
#include "sales/pedido/telapedido.h"
#include "sales/pedido/utilpedidos.h"

#include <QWidget>

namespace nvx::sales::teste {

Atendido AbreDevolucao(const QString& cliente, double frete)
{
    core::ContextoOperacao& c = core::contexto();
    c.Op = QStringLiteral("Dev.Venda");
    c.vTipoCF = QStringLiteral("CL");
    c.vES = QStringLiteral("E");
    c.vNPED = 0;
    Atendido a;
    std::unique_ptr<TelaPedido> tela = CriaTelaPedido();
    if (!tela)
        return a;
    // Set only once a screen exists; without one the caller gets the defaults, with vNPED still
    // -1.
    a.aberto = true;
    tela->setCaption(QStringLiteral("Devolução de Venda - Nota 77"));
    tela->vCFOP = QStringLiteral("1202");
    tela->vNF = QStringLiteral("77");
    DefineAuxCtr(tela->vOp, cliente, c.vTipoCF);
    GravaCampoAuxCtr(QStringLiteral("OBS"), QStringLiteral("Devolução parcial"), QStringLiteral("T"));
    DefineFreteAuxCtr(frete, 0);
    tela->componente(QStringLiteral("EdtCod"))->setEnabled(false);
    tela->DBFpgChange();
    tela->MostraTotais();
    tela->ConfiguraTela();
    a.resultado = tela->executa();
    a.gravarHabilitado = tela->gravarHabilitado();
    a.numero = tela->numeroPedido();
    // The screen is destroyed before the context is read, so vNPED includes anything its
    // destruction changes.
    tela.reset();
    a.vNPED = c.vNPED;
    return a;
}

} // namespace nvx::sales::teste
