// A workstation, in a process of its own, for the tests of two workstations moving
// one web-shop order at once:
//   posto_statussite sqlite|pg BASE ARQUIVO
// ARQUIVO holds "confirma NPED CODIGO" (the site-order screen's confirmation; prints
// "feito" or "recusado N" with the routine's answer) or "banco NUMERO VALOR" (the bank
// return's confirmation of a boleto; prints "banco N" with its answer).
#include "core/testing/postoteste.h"
#include "exchange/webshop/statussite.h"
#include "platform/testing/scriptedui.h"
#include "sales/pedido/pagamentosite.h"

#include <QDate>
#include <cstdio>

using namespace nvx;
using namespace nvx::exchange::webshop;

int main(int argc, char** argv)
{
    return nvx::testing::PostoTeste::executa(argc, argv, [](auto& posto, const QString&, const QStringList& linhas) {
        const QStringList p = linhas.value(0).split(QLatin1Char(' '));
        nvx::testing::ScopedUi ui;
        const QDate hoje(2026, 3, 4);
        if (p.value(0) == QLatin1String("banco")) {
            const Currency valor = Currency::fromDouble(p.value(2).toDouble());
            std::printf("banco %d\n", sales::ConfirmaPagamentoSite(p.value(1), hoje, hoje, valor, valor));
            return 0;
        }
        const ResultadoSite r = ConfirmaRecebimentoSite(posto.conexao(), p.value(1).toInt(), p.value(2), hoje);
        if (r == ResultadoSite::Feito)
            std::printf("feito\n");
        else
            std::printf("recusado %d\n", int(r));
        return 0;
    });
}
