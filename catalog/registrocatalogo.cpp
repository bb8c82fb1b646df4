#include "catalog/registrocatalogo.h"
#include "catalog/tfrmcons.h"
#include "catalog/tfrmimpaut.h"
#include "catalog/tfrmpesq.h"
#include "core/forms/telas.h"
#include "sales/pedido/telapedido.h"

namespace nvx::catalog {

namespace {

// In order mode each product added lands in the open order: its header totals, the
// totals shown and the save button follow.
void avisaPedido()
{
    if (nvx::sales::TelaPedido* pedido = nvx::sales::TelaPedidoAberta())
        pedido->ItemIncluido();
}

} // namespace

void registraTelas()
{
    using nvx::core::PresetTela;
    nvx::core::registraTela(QStringLiteral("TFrmPesq"), [](const PresetTela& preset) {
        TFrmPesq f;
        f.PesqDir = preset.valor(QString(), QStringLiteral("PesqDir")).toBool();
        f.aposIncluir = avisaPedido;
        f.showModal();
    });
    nvx::core::registraTela(QStringLiteral("TFrmCons"), [](const PresetTela& preset) {
        TFrmCons f;
        f.PesqDir = preset.valor(QString(), QStringLiteral("PesqDir")).toBool();
        f.vCF = preset.valor(QString(), QStringLiteral("vCF")).toString();
        f.MostraLista = preset.valor(QString(), QStringLiteral("MostraLista")).toBool();
        f.aposIncluir = avisaPedido;
        const QVariant caption = preset.valor(QString(), QStringLiteral("Caption"));
        if (caption.isValid())
            f.setWindowTitle(caption.toString());
        f.showModal();
    });
    nvx::core::registraTela(QStringLiteral("TFrmImpAut"), [](const PresetTela&) { AbreImpAut(); });
}

} // namespace nvx::catalog
