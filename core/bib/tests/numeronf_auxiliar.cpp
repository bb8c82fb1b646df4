// A second workstation for the document-number tests, in a process of its own:
// "segura" reserves one number, prints it and holds the row until it is killed;
// "lote N SEMENTE" makes N reservations, each released or given back at random,
// and prints the numbers it kept.
#include "core/bib/bib_numeronf.h"
#include "platform/db/connection.h"
#include "platform/testing/dbfixture.h"
#include <QCoreApplication>
#include <QRandomGenerator>
#include <QThread>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList a = app.arguments();
    if (a.size() < 9) {
        std::fprintf(stderr, "uso: modo sqlite|pg base pasta filial estacao tpnf serie [n semente]\n");
        return 2;
    }
    const QString modo = a[1];
    nvx::db::ConnectionParams params;
    if (a[2] == QLatin1String("pg")) {
        params = nvx::testing::postgresParams(a[3]);
    } else {
        params.backend = nvx::db::Backend::SQLite;
        params.file = a[3];
    }
    nvx::db::Connection c;
    c.open(params);
    const Bib::PostoNF posto{&c, a[5], a[6], a[4]};
    const QString tpnf = a[7], serie = a[8];

    if (modo == QLatin1String("segura")) {
        const Bib::ReservaNF r = Bib::ReservaNumero(posto, tpnf, serie);
        std::printf("%d\n", r.situacao == Bib::SituacaoReserva::Reservado ? r.numero : -1);
        std::fflush(stdout);
        for (;;)
            QThread::sleep(1);
    }
    const int n = a.value(9).toInt();
    QRandomGenerator aleatorio(a.value(10).toUInt());
    for (int i = 0; i < n;) {
        const Bib::ReservaNF r = Bib::ReservaNumero(posto, tpnf, serie);
        if (r.situacao != Bib::SituacaoReserva::Reservado) {
            QThread::usleep(500);
            continue;
        }
        ++i;
        if (aleatorio.bounded(3) == 0) {
            Bib::DevolveNumero(posto, tpnf, serie);
        } else {
            Bib::LiberaImpressao(posto, tpnf, serie);
            std::printf("%d\n", r.numero);
        }
    }
    std::fflush(stdout);
    return 0;
}
