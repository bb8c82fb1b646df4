// A workstation of its own process for the test of two building the branch's workbook
// report at once, on the PostgreSQL test base BASE:
//   posto_apostilas BASE INSTANTE
//     waits until the moment INSTANTE (milliseconds since the epoch) so that both press
//     together, builds the report of branch "001" and prints "gerado N" with the rows
//     written, or "recusado" and the message it was given.
#include "consignment/schools/apostilas.h"
#include "core/testing/postoteste.h"
#include "orders/tests/postoteste.h"

#include <QDateTime>
#include <QThread>
#include <cstdio>

int main(int argc, char** argv)
{
    const QStringList a = nvx::testing::ArgumentosPosto(argc, argv, 3, "base instante");
    if (a.isEmpty())
        return 2;
    nvx::testing::PostoTeste posto(QStringLiteral("pg"), a[1]);
    const qint64 espera = a[2].toLongLong() - QDateTime::currentMSecsSinceEpoch();
    if (espera > 0)
        QThread::msleep(static_cast<unsigned long>(espera));
    const nvx::consignment::GeracaoApostilas g =
        nvx::consignment::GeraRelatorioApostilas(posto.conexao(), QStringLiteral("001"));
    if (g.ok)
        std::printf("gerado %d\n", g.linhas);
    else
        std::printf("recusado %s\n", qPrintable(g.erro));
    return 0;
}
