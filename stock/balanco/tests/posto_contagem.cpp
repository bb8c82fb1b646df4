// A counting workstation, in a process of its own, for the test of several counting
// the same products at once:
//   posto_contagem pg|sqlite BASE ARQUIVO
// where ARQUIVO holds "ENTRADAS PRODUTOS SEMENTE": ENTRADAS count entries into the
// shop's sheet 1 of branch 001, entry i of product (i * 7 + SEMENTE * 13) % PRODUTOS + 1
// with quantity 1 + (i + SEMENTE) % 3.
#include "core/testing/postoteste.h"
#include "stock/balanco/contagem.h"

using namespace nvx;

int main(int argc, char** argv)
{
    return nvx::testing::PostoTeste::executa(argc, argv, [](auto& posto, const QString&, const QStringList& linhas) {
        const QStringList a = linhas.value(0).split(QLatin1Char(' '));
        if (a.size() < 3)
            return 2;
        const int entradas = a[0].toInt(), produtos = a[1].toInt(), semente = a[2].toInt();
        for (int i = 0; i < entradas; ++i) {
            const int p = (i * 7 + semente * 13) % produtos + 1;
            stock::IncluiContagem(posto.conexao(), QStringLiteral("%1").arg(p, 6, 10, QLatin1Char('0')), QStringLiteral("D"),
                                  false, 1, 1 + (i + semente) % 3, QString());
        }
        return 0;
    });
}
