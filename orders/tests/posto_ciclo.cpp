// A salesperson's workstation, in a process of its own, for the tests of two acting on
// the same quotes at once:
//   posto_ciclo BASE cancela|paga NPED INSTANTE
// reads quote NPED (and its group) on the PostgreSQL database BASE, waits until the
// moment INSTANTE (milliseconds since the epoch) so that both act together, then
// cancels the group or pays the customer's open quotes at their value, and prints
// "feito 1" when it did, "feito 0" and the reason otherwise.
#include "orders/cancelamento.h"
#include "orders/registroorders.h"
#include "orders/sinalorcamentos.h"
#include "orders/tests/postoteste.h"
#include "platform/testing/screendriver.h"

#include <QDateTime>
#include <QThread>
#include <cstdio>
#include <functional>

using namespace nvx;

int main(int argc, char** argv)
{
    const QStringList a = nvx::testing::ArgumentosPosto(argc, argv, 5, "base cancela|paga nped instante");
    if (a.isEmpty())
        return 2;
    nvx::testing::PostoComTelas posto(a[1], [] { orders::registraTelas(); }, stdout);
    const int nped = a[3].toInt();
    std::function<void()> acao;
    std::optional<orders::Cancelamento> k;
    orders::GrupoSinal g;
    orders::PlanoSinal plano;
    if (a[2] == QLatin1String("cancela")) {
        k = orders::LeCancelamento(QStringLiteral("O"), nped);
        if (!k)
            return 3;
        k->motivo = QStringLiteral("Cancelado pelas duas estações");
        k->orcamentos = orders::OrcamentosRelacionados(nped, k->pedido.ndocto, k->pedido.cliforn, QStringLiteral("001"));
        acao = [&] { orders::CancelaPedido(*k); };
    } else {
        g = orders::LeGrupoSinal(QStringLiteral("CL0001"), QStringLiteral("001"));
        plano = orders::PlanejaSinal(g, Currency());
        acao = [&] { orders::GravaSinalOrcamentos(g, plano, {QStringLiteral("R$"), 1, Currency()}, false); };
    }
    const qint64 espera = a[4].toLongLong() - QDateTime::currentMSecsSinceEpoch();
    if (espera > 0)
        QThread::msleep(static_cast<unsigned long>(espera));
    try {
        acao();
        std::printf("feito 1\n");
    } catch (const std::exception& e) {
        std::printf("feito 0 %s\n", e.what());
    }
    return 0;
}
