/*
 * Maps screen names to the functions that open them and opens a screen through that map, falling
 * back to the pending-screen routine when the name has no function.
 */
#include "core/telas.h"
#include "core/telapendente.h"
#include <QHash>

namespace nvx::core {

namespace {
QHash<QString, AbreTela>& tabela()
{
    // Built on first use, so a registration made during static initialization already finds it.
    static QHash<QString, AbreTela> t;
    return t;
}
} // namespace

QVariant PresetTela::valor(const QString& componente, const QString& propriedade) const
{
    // Searched from the end, so of two adjustments to the same property the later one wins.
    for (auto it = ajustes.rbegin(); it != ajustes.rend(); ++it) {
        if (it->componente == componente && it->propriedade == propriedade)
            return it->valor;
    }
    return {};
}

void registraTela(const QString& tela, AbreTela abre)
{
    tabela().insert(tela, std::move(abre));
}

bool telaRegistrada(const QString& tela)
{
    return tabela().contains(tela);
}

void abreTela(const PresetTela& preset, const QString& comando)
{
    // A copy: the screen may register or replace screens while it is open.
    if (const AbreTela abre = tabela().value(preset.tela)) {
        abre(preset);
        return;
    }
    AbreTelaPendente(preset.tela, comando);
}

void limpaTelas()
{
    tabela().clear();
}

} // namespace nvx::core
