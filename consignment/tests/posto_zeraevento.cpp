// An event computer, in a process of its own, for the tests of a workstation killed
// during a reset:
//   posto_zeraevento sqlite|pg BASE ARQUIVO
// opens the database BASE and runs "Zera Evento" of branch 001 (the file's first line
// "E") or "Zera Tudo" (anything else), then prints "nped N itens I" or "tudo".
#include "consignment/events/zeraevento.h"
#include "core/sistema/principal.h"
#include "core/testing/postoteste.h"

#include <cstdio>

int main(int argc, char** argv)
{
    return nvx::testing::PostoTeste::executa(argc, argv, [](auto& posto, const QString&, const QStringList& linhas) {
        const nvx::core::Principal& p = nvx::core::principal();
        if (!linhas.isEmpty() && linhas.first().trimmed() == QLatin1String("E")) {
            const auto r = nvx::consignment::ZeraCongresso(posto.conexao(), p.vFilial, p.vUsuario);
            std::printf("nped %d itens %d\n", r.nped, r.itens);
        } else {
            nvx::consignment::ZeraTudo(posto.conexao(), p.vUsuario);
            std::printf("tudo\n");
        }
        return 0;
    });
}
