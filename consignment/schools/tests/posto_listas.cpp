// A workstation of its own process on the school-list screen ("Listas"), for the tests
// of two saving lists at once on the PostgreSQL test base BASE. Each waits until the
// moment INSTANTE (milliseconds since the epoch) so that both work together.
//   posto_listas novas BASE INSTANTE POSTO N
//     enters N new lists of school ES0001, grade "P<POSTO>-<i>", each with one copy of
//     L00001 and two of L00002, and saves each; prints "gravadas K" with the lists the
//     screen saved, then "mensagem <text>" for each message it was shown.
//   posto_listas altera BASE INSTANTE POSTO NPED
//     opens list NPED on the record page before INSTANTE; then gives it the grade
//     "POSTO <POSTO>", adds one copy of L00002 (workstation 1) or L00004 (the other)
//     and saves; prints "gravada POSTO", or "recusada <message>" followed by " gravar"
//     while the list is still on the record page with "&Gravar" enabled.
#include "consignment/schools/tfrmlista.h"
#include "orders/tests/postoteste.h"

#include <QDateTime>
#include <QPushButton>
#include <QThread>
#include <cstdio>

using namespace nvx;
namespace drv = nvx::testing;

namespace {

void espera(const QString& instante)
{
    const qint64 ms = instante.toLongLong() - QDateTime::currentMSecsSinceEpoch();
    if (ms > 0)
        QThread::msleep(static_cast<unsigned long>(ms));
}

// One item typed on the record page: the product found by its code, the quantity.
void item(consignment::TFrmLista& f, const char* nbook, int qtde)
{
    drv::setText(f, QStringLiteral("EdtCod"), QString::fromLatin1(nbook));
    drv::click(f, QStringLiteral("BtnPesqtit"));
    drv::setText(f, QStringLiteral("EdtQtde"), QString::number(qtde));
    drv::click(f, QStringLiteral("BtnInc"));
}

int novas(const QStringList& a)
{
    int gravadas = 0;
    QStringList mensagens;
    {
        drv::PostoComTelas posto(a[2], consignment::registraTelas);
        consignment::TFrmLista f;
        f.show();
        espera(a[3]);
        for (int i = 1, n = a.value(5).toInt(); i <= n; ++i) {
            drv::click(f, QStringLiteral("BtnIncluir"));
            drv::setText(f, QStringLiteral("DBCliforn"), QStringLiteral("ES0001"));
            drv::setText(f, QStringLiteral("DBSerie"), QStringLiteral("P%1-%2").arg(a[4]).arg(i));
            item(f, "L00001", 1);
            item(f, "L00002", 2);
            drv::click(f, QStringLiteral("BtnConfirmar"));
            if (!f.NaFicha())
                ++gravadas;
            else
                drv::click(f, QStringLiteral("BtnCancelar"));
        }
        mensagens = posto.ui.texts();
    }
    std::printf("gravadas %d\n", gravadas);
    for (const QString& m : mensagens)
        std::printf("mensagem %s\n", qPrintable(m));
    return 0;
}

int altera(const QStringList& a)
{
    QString saida;
    {
        drv::PostoComTelas posto(a[2], consignment::registraTelas);
        consignment::TFrmLista f;
        f.show();
        drv::setText(f, QStringLiteral("DBNLista"), a.value(5));
        drv::click(f, QStringLiteral("BtnFiltrar"));
        drv::click(f, QStringLiteral("BtnAlterar"));
        if (!f.NaFicha()) {
            std::printf("sem lista\n");
            return 1;
        }
        espera(a[3]);
        drv::setText(f, QStringLiteral("DBSerie"), QStringLiteral("POSTO ") + a[4]);
        item(f, a[4] == QLatin1String("1") ? "L00002" : "L00004", 1);
        drv::click(f, QStringLiteral("BtnConfirmar"));
        if (!f.NaFicha() && posto.ui.texts().isEmpty())
            saida = QStringLiteral("gravada ") + a[4];
        else
            saida = QStringLiteral("recusada ") + posto.ui.texts().value(0)
                    + (f.NaFicha() && f.BtnConfirmar->isEnabled() ? QStringLiteral(" gravar") : QString());
    }
    std::printf("%s\n", qPrintable(saida));
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    const QStringList a = drv::ArgumentosPosto(argc, argv, 6, "novas|altera base instante posto n|nped");
    if (a.isEmpty())
        return 2;
    if (a[1] == QLatin1String("novas"))
        return novas(a);
    if (a[1] == QLatin1String("altera"))
        return altera(a);
    std::fprintf(stderr, "modo desconhecido: %s\n", qPrintable(a[1]));
    return 2;
}
