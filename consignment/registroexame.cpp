/*
 * Registers three consignment screens by name. TFrmCLvExa gets a handler that applies the presets
 * before showing it modally; the other two are registered by their class alone.
 */
#include "consignment/registroexame.h"
#include "consignment/tfrmccsg.h"
#include "consignment/tfrmclvexa.h"
#include "consignment/tfrmdevexkw.h"
#include "core/forms/gruporadio.h"
#include "core/forms/telas.h"

#include <QCheckBox>
#include <QLabel>
#include <QRadioButton>

namespace nvx::consignment {

void registraExame()
{
    core::registraTela(QStringLiteral("TFrmCLvExa"), [](const core::PresetTela& preset) {
        TFrmCLvExa f;
        // Presets take effect in list order. One that names no component and is not the Caption
        // matches no branch and is ignored.
        for (const core::Ajuste& a : preset.ajustes) {
            if (a.componente.isEmpty() && a.propriedade == QLatin1String("Caption"))
                f.setWindowTitle(a.valor.toString());
            else if (a.componente == QLatin1String("Resumo") && a.propriedade == QLatin1String("Caption"))
                f.Resumo->setText(a.valor.toString());
            else if (a.componente == QLatin1String("Ordem") && a.propriedade == QLatin1String("Items")) {
                // The texts are matched to the radio buttons by position.
                const QStringList itens = a.valor.toStringList();
                // Stops at the shorter side: three texts for two buttons set two, and two texts
                // for three buttons leave the third as it was.
                for (int i = 0; i < itens.size() && f.Ordem->botao(i); ++i)
                    f.Ordem->botao(i)->setText(itens[i]);
            } else if (a.componente == QLatin1String("Ordem") && a.propriedade == QLatin1String("ItemIndex"))
                f.Ordem->setCurrentIndex(a.valor.toInt());
            else if (!a.componente.isEmpty())
                core::AplicaAjusteComponente(f, a);
        }
        // Shown after all presets are applied; the form lives on the stack, so each opening starts
        // from a new one.
        f.showModal();
    });
    core::registraTelaSimples<TFrmCCsg>(QStringLiteral("TFrmCCsg"));
    core::registraTelaSimples<TFrmDevExKW>(QStringLiteral("TFrmDevExKW"));
}

} // namespace nvx::consignment
