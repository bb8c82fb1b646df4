// A workstation, in a process of its own, for the test of two workstations taking in
// one marketplace sales sheet at once:
//   posto_vendasev sqlite|pg BASE PLANILHA
// opens the database BASE, imports the sheet PLANILHA in branch 001 and prints
// "linhas L incluidos N".
#include "core/testing/postoteste.h"
#include "exchange/marketplace/importacaovendasev.h"

#include <cstdio>

int main(int argc, char** argv)
{
    return nvx::testing::PostoTeste::executa(argc, argv, [](auto& posto, const QString& arquivo, const QStringList&) {
        using namespace nvx::exchange::marketplace;
        PlanilhaEV p;
        QString erro;
        if (!LePlanilhaEV(arquivo, LayoutVendasEV(), p, &erro)) {
            std::fprintf(stderr, "%s\n", qPrintable(erro));
            return 4;
        }
        const auto r = ImportacaoVendasEV(posto.conexao()).importa(p, {}, [](const QString& l) {
            std::fprintf(stderr, "%s\n", qPrintable(l));
        });
        std::printf("linhas %d incluidos %d\n", r.linhas, r.incluidos);
        return 0;
    });
}
