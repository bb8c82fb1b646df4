// An office workstation, in a process of its own, for the tests of two workstations
// importing one day file at once and of a workstation killed during an import:
//   posto_importacaovendas sqlite|pg BASE ARQUIVO
// opens the database BASE (a SQLite file or a PostgreSQL database of the test server),
// imports the event CGR001's day file ARQUIVO in branch 001 and prints
// "situacao S importadas N linha L".
#include "consignment/events/importacaovendas.h"
#include "core/sistema/principal.h"
#include "core/testing/postoteste.h"

#include <cstdio>

int main(int argc, char** argv)
{
    return nvx::testing::PostoTeste::executa(argc, argv, [](auto& posto, const QString& arquivo, const QStringList& linhas) {
        const nvx::core::Principal& p = nvx::core::principal();
        nvx::consignment::ImportacaoVendas imp(posto.conexao(), p.vFilial, QStringLiteral("CGR001"), p.vUsuario);
        const nvx::consignment::RetornoVendas r = imp.ImpArqVendas(arquivo, linhas);
        std::printf("situacao %d importadas %d linha %d\n", int(r.situacao), r.importadas, r.linha);
        if (!r.erro.isEmpty())
            std::fprintf(stderr, "%s\n", qPrintable(r.erro));
        return 0;
    });
}
