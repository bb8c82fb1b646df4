// A workstation, in a process of its own, for the test of two workstations taking in
// the same branch order file at once:
//   posto_pedidofilial sqlite|pg BASE ARQUIVO
// reads the branch order file ARQUIVO of branch 002 into branch 001 and records it,
// printing "gravado NPED", "ja importado" or "recusado S".
#include "core/testing/postoteste.h"
#include "stock/transferencias/importacaotransferencia.h"
#include "stock/transferencias/pedidofilial.h"

#include <cstdio>

using namespace nvx;

int main(int argc, char** argv)
{
    return nvx::testing::PostoTeste::executa(argc, argv, [](auto& posto, const QString&, const QStringList& linhas) {
        const QString filial = QStringLiteral("001");
        const stock::TransferenciaRecebida t =
            stock::RecebeArquivo(posto.conexao(), filial, QStringLiteral("002"), true, linhas);
        if (t.situacao != stock::SituacaoRecebimento::Lido) {
            std::printf("recusado %d\n", int(t.situacao));
            return 0;
        }
        const stock::GravacaoPedidoFilial g =
            stock::GravaPedidoFilial(posto.conexao(), filial, QStringLiteral("POSTO"), stock::PedidoFilialDe(t, filial));
        if (g.jaImportado)
            std::printf("ja importado\n");
        else
            std::printf("gravado %d\n", g.nped);
        return 0;
    });
}
