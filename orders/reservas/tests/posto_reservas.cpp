// A workstation of its own process for the tests of several workstations at once, on
// the PostgreSQL test base BASE:
//   posto_reservas BASE venda NREG VALOR INSTANTE
//     opens "Atendimento de Reservas", waits until the moment INSTANTE (milliseconds
//     since the epoch) so that both press together, serves the reservation item NREG
//     with "&Venda" and saves the sale on the order screen paid with VALOR in cash;
//     prints "gravado 1" when the sale was recorded, "gravado 0" otherwise, then the
//     messages it was shown.
//   posto_reservas BASE compra NREG
//     receives the open supplier-order item NREG through the posting, as the order
//     screen saves a purchase; prints the operation's number, or the cause of a
//     refused posting on the error output with exit code 1.
#include "core/principal/contextooperacao.h"
#include "orders/registroorders.h"
#include "orders/reservas/registroreservas.h"
#include "orders/reservas/tfrmatres.h"
#include "orders/reservas/tests/itemanterior.h"
#include "orders/tests/postoteste.h"
#include "sales/pedido/lancamento.h"
#include "sales/pedido/telapedido.h"
#include "sales/pedido/utilpedidos.h"
#include "sales/registrovendas.h"
#include "sales/tests/lojateste.h"

#include <QDateTime>
#include <QDialog>
#include <QSqlQuery>
#include <QThread>
#include <cstdio>

using namespace nvx;

namespace {

void registra()
{
    sales::registraTelas();
    orders::registraTelas();
    orders::registraTelasReservas();
}

int vende(const QStringList& a)
{
    const qint64 nreg = a[3].toLongLong();
    nvx::testing::PostoComTelas posto(a[1], registra, stdout);
    nvx::testing::ScriptedUi& ui = posto.ui;
    sales::teste::FaturaSozinho({{QStringLiteral("R$"), a[4].toDouble(), 0}});
    bool gravado = false;
    try {
        ui.onModal([&](QDialog& d) {
            auto& f = dynamic_cast<orders::TFrmAtRes&>(d);
            for (f.Ped.first(); !f.Ped.eof(); f.Ped.next())
                if (f.Ped[QStringLiteral("nreg")].value().toLongLong() == nreg)
                    break;
            ui.onModal([&](QDialog&) {
                ui.onModal([](QDialog& pergunta) { // the print question: save only
                    nvx::testing::click(pergunta, QStringLiteral("BtnOK"));
                    return -1;
                });
                gravado = sales::TelaPedidoAberta()->BtnGravarClick();
                return int(nvx::ui::mrOk);
            });
            const qint64 espera = a[5].toLongLong() - QDateTime::currentMSecsSinceEpoch();
            if (espera > 0)
                QThread::msleep(static_cast<unsigned long>(espera));
            f.BtnVendaClick(false);
            return int(nvx::ui::mrCancel);
        });
        core::abreTela({QStringLiteral("TFrmAtRes"), {}}, QStringLiteral("posto"));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    std::printf("gravado %d\n", gravado ? 1 : 0);
    return 0;
}

int recebe(const QStringList& a)
{
    const qint64 nreg = a[3].toLongLong();
    nvx::testing::PostoTeste posto(QStringLiteral("pg"), a[1]);
    db::Connection& c = posto.conexao();
    core::TDM& dm = posto.dm();
    core::ContextoOperacao& ctx = core::contexto();
    ctx.Op = QStringLiteral("Compra");
    ctx.vES = QStringLiteral("E");
    ctx.vTipoCF = QStringLiteral("FF");
    dm.AxPgto.open();
    // The item as the order screen got it, read without a lock.
    QSqlQuery& q = c.select(QStringLiteral("select i.nbook, i.qtde - i.qtbaixa, i.prunit, h.cliforn from pedfor i "
                                           "join ctrped h on h.nped = i.nped where i.nreg = ?"),
                            {nreg});
    if (!q.next()) {
        std::fprintf(stderr, "sem o item %lld\n", nreg);
        return 2;
    }
    const QString nbook = q.value(0).toString(), cliforn = q.value(3).toString();
    const int qtde = q.value(1).toInt();
    const double preco = q.value(2).toDouble();
    q.finish();
    dm.AuxPed.createDataSet();
    sales::IniciaAuxCtr();
    sales::DefineAuxCtr(QStringLiteral("5"), cliforn, QStringLiteral("FF"));
    sales::GravaCampoAuxCtr(QStringLiteral("FPG"), QStringLiteral("R$"), QStringLiteral("T"));
    nvx::testing::ItemAnterior(nbook, qtde, preco, QStringLiteral("P"), nreg);
    if (sales::CriaCtr(QStringLiteral("5")) == 0) {
        std::fprintf(stderr, "sem número\n");
        return 1;
    }
    if (const auto falha = sales::LancaOperacao({.op = QStringLiteral("5"), .cfop = QStringLiteral("1102"),
                                                 .natOp = QStringLiteral("COMPRA"), .tabelaMov = QStringLiteral("movfor")})) {
        std::fprintf(stderr, "%s\n", qPrintable(falha->causa));
        return 1;
    }
    std::printf("%d\n", ctx.vNPED);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    const QStringList a = nvx::testing::ArgumentosPosto(argc, argv, 4, "base venda nreg valor instante | base compra nreg");
    if (a.isEmpty())
        return 2;
    if (a[2] == QLatin1String("venda") && a.size() >= 6)
        return vende(a);
    if (a[2] == QLatin1String("compra"))
        return recebe(a);
    std::fprintf(stderr, "uso: base venda nreg valor instante | base compra nreg\n");
    return 2;
}
