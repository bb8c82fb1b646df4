#include "core/principal/comandos.h"
#include "core/forms/telapendente.h"
#include <QHash>

namespace nvx::core {

namespace {
QHash<QString, Comando>& tabela()
{
    static QHash<QString, Comando> t;
    return t;
}
} // namespace

void registraComando(const QString& nome, Comando handler)
{
    tabela().insert(nome, std::move(handler));
}

Comando comando(const QString& nome)
{
    return tabela().value(nome);
}

void executaComando(const QString& nome, const QString& tela)
{
    if (Comando c = comando(nome)) {
        c();
        return;
    }
    AbreTelaPendente(tela, nome);
}

void limpaComandos()
{
    tabela().clear();
}

} // namespace nvx::core
