// A sales-office workstation of its own process for the test of two at once, on the
// PostgreSQL test base BASE:
//   posto_devexkw BASE INICIAL INSTANTE
//     opens "Produtos em Exame/Consignação", lists the salespeople with exam up to
//     10/03/2026, waits until the moment INSTANTE (milliseconds since the epoch) so
//     that both start together, and returns them all from the number INICIAL; prints
//     the label the run ended with, then the messages it was shown.
#include "consignment/registroexame.h"
#include "consignment/tfrmdevexkw.h"
#include "core/principal/pendencias.h"
#include "orders/tests/postoteste.h"
#include "platform/base/installsettings.h"
#include "sales/registrovendas.h"

#include <QDateTime>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QThread>
#include <cstdio>

using namespace nvx;

namespace {

void registraPostoExame()
{
    sales::registraTelas();
    consignment::registraExame();
}

} // namespace

int main(int argc, char** argv)
{
    const QStringList a = nvx::testing::ArgumentosPosto(argc, argv, 4, "base inicial instante");
    if (a.isEmpty())
        return 2;
    nvx::testing::PostoComTelas posto(a[1], registraPostoExame, stdout);
    core::InstalaPendencias(posto.dm());
    nvx::installSettings().set(QStringLiteral("Inventario/ContaExameCliente"), QString());
    QString fim;
    try {
        posto.ui.onModal([&](QDialog& d) {
            auto& f = dynamic_cast<consignment::TFrmDevExKW&>(d);
            f.dtFim->setText(QStringLiteral("10/03/2026"));
            f.PedInicial->setText(a[2]);
            f.BtnVis->click();
            const qint64 espera = a[3].toLongLong() - QDateTime::currentMSecsSinceEpoch();
            if (espera > 0)
                QThread::msleep(static_cast<unsigned long>(espera));
            f.BtnImp->click();
            fim = f.Vendedor->text();
            return int(nvx::ui::mrCancel);
        });
        core::abreTela({QStringLiteral("TFrmDevExKW"), {}}, QStringLiteral("posto"));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    std::printf("%s\n", qPrintable(fim));
    return 0;
}
