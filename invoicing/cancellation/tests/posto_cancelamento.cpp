// A workstation cancelling an operation, in a process of its own, for the test of two
// workstations at once:
//   posto_cancelamento BASE PEDIDO
// reverses the order PEDIDO of the server's database BASE with its invoice's other
// orders and prints "ok", or the refusal or failure on one line.
#include "core/principal/contextooperacao.h"
#include "core/sistema/principal.h"
#include "core/testing/postoteste.h"
#include "invoicing/cancellation/cancelamentonf.h"
#include "platform/db/connection.h"

#include <QCoreApplication>
#include <cstdio>

using namespace nvx;

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList a = app.arguments();
    if (a.size() < 3) {
        std::fprintf(stderr, "uso: base pedido\n");
        return 2;
    }
    nvx::testing::PostoTeste posto(QStringLiteral("pg"), a[1]);
    invoicing::CancelamentoNF canc;
    if (!canc.AbreOperacao(a[2].toInt(), QStringLiteral("C"))) {
        std::printf("sem pedido\n");
        return 0;
    }
    canc.AxNF = canc.CabecalhosDaNota();
    canc.Memo = QStringLiteral("CANCELADO POR OUTRA ESTACAO");
    const auto falha = canc.AxNF.empty() ? std::optional<invoicing::CancelamentoNF::Falha>(
                                               invoicing::CancelamentoNF::Falha{QString(), QStringLiteral("cancelado")})
                                         : canc.Estorna();
    std::printf("%s\n", falha ? qPrintable(invoicing::CancelamentoNF::MensagemFalha(*falha).replace(QLatin1Char('\r'), QLatin1Char(' ')))
                              : "ok");
    return 0;
}
