#include "sales/registrovendas.h"
#include "core/forms/telas.h"
#include "sales/tfrmped.h"
#include "sales/tfrmpedorc.h"
#include "sales/tfrmvend.h"
#include "core/sistema/tdm.h"

namespace nvx::sales {

void registraTelas()
{
    using nvx::core::PresetTela;
    nvx::core::registraTela(QStringLiteral("TFrmPedOrc"), [](const PresetTela&) {
        TFrmPedOrc f;
        f.showModal();
    });
    nvx::core::registraTela(QStringLiteral("TFrmVend"), [](const PresetTela&) {
        TFrmVend f;
        f.showModal();
    });
    // The salesperson picker: the active salespeople of the branch, the chosen one's
    // code and name.
    // The order screen's "Selecione o Vendedor" uses the same picker.
    const auto escolheVendedor = [](const PresetTela& preset, QWidget* parent) {
        TFrmVend f(parent);
        const QVariant caption = preset.valor(QString(), QStringLiteral("Caption"));
        if (caption.isValid())
            f.setWindowTitle(caption.toString());
        f.DefinirBotoes(false);
        const QString atual = preset.valor(QString(), QStringLiteral("Codigo")).toString();
        if (!atual.isEmpty())
            nvx::core::DM->Vendedor.locate(QStringLiteral("CODIGO"), atual);
        f.showModal();
        if (!f.Selecionado)
            return QVariantMap();
        return QVariantMap{{QStringLiteral("CODIGO"), nvx::core::DM->Vendedor[QStringLiteral("CODIGO")].asString()},
                           {QStringLiteral("NOME"), nvx::core::DM->Vendedor[QStringLiteral("NOME")].asString()}};
    };
    nvx::core::registraEscolha(QStringLiteral("TFrmVend"), escolheVendedor);
    nvx::core::registraEscolha(QStringLiteral("TFrmSelVend"), escolheVendedor);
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
