// A workstation of its own for the return tests: reads a return file and applies it
// on its own connection, then prints "aplicado N" (N titles written off) or
// "recusado " + the message.
#include "platform/db/connection.h"
#include "platform/testing/dbfixture.h"
#include "receivables/retornos/aplicacaoretorno.h"
#include "receivables/retornos/camposretorno.h"
#include "receivables/retornos/leitoresretorno.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <cstdio>

// Refusals also end with exit code 0, and 2 is kept for missing arguments, so the caller has to
// read standard output to learn the outcome.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList a = app.arguments();
    // Seven counts the program's own name, a[0], plus the six arguments of the usage line.
    if (a.size() < 7) {
        std::fprintf(stderr, "uso: sqlite|pg base arquivo codigo conta usuario\n");
        return 2;
    }
    nvx::db::ConnectionParams params;
    if (a[1] == QLatin1String("pg")) {
        params = nvx::testing::postgresParams(a[2]);
    } else {
        params.backend = nvx::db::Backend::SQLite;
        params.file = a[2];
    }
    namespace rcv = nvx::receivables;
    try {
        nvx::db::Connection c;
        c.open(params);
        QFile f(a[3]);
        // Thrown inside the try, so an unreadable file is reported as "recusado arquivo" like any
        // other refusal.
        if (!f.open(QIODevice::ReadOnly))
            throw std::runtime_error("arquivo");
        rcv::ContextoRetorno ctx;
        ctx.conteudo = f.readAll();
        ctx.codigoSetBol = a[4];
        ctx.conta = a[5];
        ctx.usuario = a[6];
        ctx.arquivo = QFileInfo(a[3]).fileName();
        ctx.caixa = QStringLiteral("09");
        // A fixed moment instead of the clock keeps whatever is derived from it the same on every
        // run.
        ctx.quando = QDateTime(QDate(2024, 7, 16), QTime(9, 30));
        const QStringList linhas = rcv::LinhasDoRetorno(ctx.conteudo);
        ctx.linhas = int(linhas.size());
        // The first three characters of the code select the bank; the layout is always CNAB 400,
        // so 240-column files can't be tried through this program.
        const rcv::ArquivoRetorno lido = rcv::LeRetorno(linhas, ctx.codigoSetBol.left(3), rcv::LayoutRetorno::Cnab400);
        const rcv::ResultadoRetorno r = rcv::AplicaRetorno(c, lido, ctx);
        std::printf("aplicado %d\n", r.baixados);
    } catch (const std::exception& e) {
        std::printf("recusado %s\n", e.what());
    }
    std::fflush(stdout);
    return 0;
}
