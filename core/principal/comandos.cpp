/*
 * Runs commands by name from a process-wide table of handlers. A guard, when one is set, can
 * refuse the command before the lookup; a name without a handler opens the pending screen instead.
 */
#include "core/principal/comandos.h"
#include "core/forms/telapendente.h"
#include "platform/ui/ui.h"
#include <QHash>

namespace nvx::core {

namespace {
QHash<QString, Comando>& tabelaComandos()
{
    static QHash<QString, Comando> t;
    return t;
}

GuardaComandos& guarda()
{
    static GuardaComandos g;
    return g;
}
} // namespace

void registraComando(const QString& nome, Comando handler)
{
    // Registering a name again replaces its earlier handler.
    tabelaComandos().insert(nome, std::move(handler));
}

Comando comando(const QString& nome)
{
    return tabelaComandos().value(nome);
}

void defineGuardaComandos(GuardaComandos g)
{
    guarda() = std::move(g);
}

void executaComando(const QString& nome, const QString& tela)
{
    if (guarda() && !guarda()(nome)) {
        ui::showMessage(QStringLiteral("Usuário sem permissão para esta rotina."), QStringLiteral("Atenção!"));
        return;
    }
    // The handler is a copy, so a command may change the table while it runs.
    if (Comando c = comando(nome)) {
        c();
        return;
    }
    AbreTelaPendente(tela, nome);
}

void limpaComandos()
{
    tabelaComandos().clear();
}

} // namespace nvx::core
