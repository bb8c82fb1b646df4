#include "sales/registrovendas.h"
#include "core/forms/telas.h"
#include "sales/tfrmped.h"
#include "sales/tfrmpedorc.h"

namespace nvx::sales {

void registraTelas()
{
    using nvx::core::PresetTela;
    nvx::core::registraTela(QStringLiteral("TFrmPedOrc"), [](const PresetTela&) {
        TFrmPedOrc f;
        f.showModal();
    });
    registraFabricaTelaPedido([](QWidget* parent) { return std::make_unique<TFrmPed>(parent); });
    nvx::core::registraTela(QStringLiteral("TFrmPed"), [](const PresetTela& preset) {
        std::unique_ptr<TelaPedido> tela = CriaTelaPedido();
        if (!tela)
            return;
        static_cast<TFrmPed&>(tela->janela()).AplicaPreset(preset);
        tela->executa();
    });
}

} // namespace nvx::sales
