// An office workstation, in a process of its own, for the tests of two workstations
// auditing one event at once and of a workstation killed during an audit:
//   posto_auditoriacgr sqlite|pg BASE ARQUIVO
// opens the database BASE, closes the open difference of the event CGR001 in branch
// 001 as a sale (the file's first line "V") or an adjustment (anything else), and
// prints "nped N itens I".
#include "consignment/events/auditoriaevento.h"
#include "core/sistema/principal.h"
#include "core/testing/postoteste.h"

#include <cstdio>

int main(int argc, char** argv)
{
    return nvx::testing::PostoTeste::executa(argc, argv, [](auto& posto, const QString&, const QStringList& linhas) {
        const nvx::core::Principal& p = nvx::core::principal();
        const bool venda = !linhas.isEmpty() && linhas.first().trimmed() == QLatin1String("V");
        const auto r = nvx::consignment::FechaDiferencaCgr(
            posto.conexao(), {QStringLiteral("CGR001"), QStringLiteral("CONGRESSO"), p.vFilial, p.vUsuario,
                              venda ? nvx::consignment::FechamentoCgr::Venda : nvx::consignment::FechamentoCgr::Ajuste});
        std::printf("nped %d itens %d\n", r.nped, r.itens);
        return 0;
    });
}
