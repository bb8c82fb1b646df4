// A workstation posting sales, in a process of its own, for the tests and the
// benchmark of several workstations at once:
//   posto_lancamento pg|sqlite BASE VENDAS ITENS PRODUTOS SEMENTE [pedido]
// posts VENDAS sales of ITENS units each, of products drawn from the first PRODUTOS
// codes, and prints the number of each sale posted; a failed posting goes to the
// error output and counts in the exit code. With "pedido" it saves quotes of ITENS
// items each instead (GravaPedido).
#include "core/principal/contextooperacao.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdatahoraservidor.h"
#include "core/sistema/tdm.h"
#include "core/testing/esquemas.h"
#include "platform/db/connection.h"
#include "platform/testing/dbfixture.h"
#include "sales/pedido/gravapedido.h"
#include "sales/pedido/lancamento.h"
#include "sales/pedido/utilpedidos.h"

#include <QCoreApplication>
#include <QRandomGenerator>
#include <cstdio>
#include <stdexcept>

using namespace nvx;

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList a = app.arguments();
    // Seven counts the program name and the six required arguments; the optional "pedido" would be
    // the eighth.
    if (a.size() < 7) {
        std::fprintf(stderr, "uso: pg|sqlite base vendas itens produtos semente\n");
        return 2;
    }
    db::ConnectionParams params;
    if (a[1] == QLatin1String("pg")) {
        params = nvx::testing::postgresParams(a[2]);
    } else {
        params.backend = db::Backend::SQLite;
        params.file = a[2];
    }
    const int vendas = a[3].toInt(), itens = a[4].toInt(), produtos = a[5].toInt();
    const bool pedidos = a.size() > 7 && a[7] == QLatin1String("pedido");
    // The seed fixes the sequence of products, so a run can be repeated, and two workstations
    // given different seeds draw different ones.
    QRandomGenerator sorteio(a[6].toUInt());
    int falhas = 0;
    {
        // This block ends before the return so that the data module and the connection are
        // destroyed while the application object still exists.
        db::Connection c;
        c.open(params);
        c.setSchema(&nvx::testing::esquemaCompleto());
        core::TDM dm(c);
        core::DM = &dm;
        core::Principal& p = core::principal();
        p.vUsuario = QStringLiteral("POSTO");
        p.vFilial = QStringLiteral("001");
        // The server clock works through this connection but is owned by the process-wide
        // principal, which outlives the block; it is therefore released by hand further down.
        p.fDataHoraServidor = std::make_unique<core::TDataHoraServidor>(c);
        core::ContextoOperacao& ctx = core::contexto();
        ctx.Op = QStringLiteral("Venda");
        ctx.vES = QStringLiteral("S");
        ctx.vTipoCF = QStringLiteral("CL");
        dm.AxPgto.open();
        for (int v = 0; v < vendas; ++v) {
            // Each sale starts from an empty item buffer and a new header, otherwise the items and
            // totals of the previous one would be carried along.
            dm.AuxPed.createDataSet();
            sales::IniciaAuxCtr();
            sales::DefineAuxCtr(QStringLiteral("2"), QStringLiteral("C00001"), QStringLiteral("CL"));
            sales::GravaCampoAuxCtr(QStringLiteral("FPG"), QStringLiteral("R$"), QStringLiteral("T"));
            for (int i = 0; i < itens; ++i) {
                dm.AuxPed.append();
                // bounded(n) gives 0 to n - 1, so 1 is added; a draw of 41 becomes code "000042",
                // padded to six digits.
                dm.AuxPed[QStringLiteral("NBOOK")] =
                    QStringLiteral("%1").arg(int(sorteio.bounded(produtos)) + 1, 6, 10, QLatin1Char('0'));
                dm.AuxPed[QStringLiteral("QTDE")] = 1;
                dm.AuxPed[QStringLiteral("PRLISTA")] = 10.0;
                dm.AuxPed[QStringLiteral("PRUNIT")] = 10.0;
                dm.AuxPed[QStringLiteral("VALOR")] = 10.0;
                dm.AuxPed[QStringLiteral("ST")] = QStringLiteral("I");
                dm.AuxPed.post();
                // Each item is one unit at 10, so three items bring the header to a quantity of 3
                // and a total of 30.
                sales::SomaItemAuxCtr();
            }
            if (pedidos) {
                // Zero asks for a new order; without it the second quote would start with the
                // number the first one left in the context.
                ctx.vNPED = 0;
                try {
                    if (!sales::GravaPedido(QStringLiteral("O"), QStringLiteral("R$"), QStringLiteral("orc"), QString(), 1,
                                            0, false, false))
                        throw std::runtime_error("sem número");
                } catch (const std::exception& e) {
                    std::fprintf(stderr, "%s\n", e.what());
                    ++falhas;
                    continue;
                }
                std::printf("%d\n", ctx.vNPED);
                continue;
            }
            // The header must have its number before the operation is posted; 0 means none was
            // given, and the sale is counted as failed without being posted.
            if (sales::CriaCtr(QStringLiteral("2")) == 0) {
                std::fprintf(stderr, "sem número\n");
                ++falhas;
                continue;
            }
            const auto falha = sales::LancaOperacao({.op = QStringLiteral("2"), .cfop = QStringLiteral("5102"),
                                                     .natOp = QStringLiteral("VENDA"), .tabelaMov = QStringLiteral("movcli")});
            // A value here is a failure, with the step it happened in and its cause; an empty
            // result means the sale was posted.
            if (falha) {
                std::fprintf(stderr, "%s: %s\n", qPrintable(falha->etapa), qPrintable(falha->causa));
                ++falhas;
                continue;
            }
            // Only the number goes to the standard output, one a line, because the caller reads
            // every line there as a number.
            std::printf("%d\n", ctx.vNPED);
        }
        std::fflush(stdout);
        // Released before the block ends, while the connection it was built on is still open; the
        // global pointer is cleared for the same reason, before the data module goes.
        p.fDataHoraServidor.reset();
        core::DM = nullptr;
    }
    // Zero only when no sale or quote failed.
    return falhas;
}
