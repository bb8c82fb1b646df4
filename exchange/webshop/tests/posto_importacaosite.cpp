// A workstation, in a process of its own, for the test of two workstations importing
// one web-shop order file at once:
//   posto_importacaosite sqlite|pg BASE ARQUIVO
// opens the database BASE, imports ARQUIVO as the file after EMPRESA.SNV of branch 001
// and prints "estado E pedidos N".
#include "core/sistema/principal.h"
#include "core/testing/postoteste.h"
#include "exchange/webshop/importacaopedidos.h"
#include "platform/db/connection.h"

#include <QFile>
#include <cstdio>

int main(int argc, char** argv)
{
    return nvx::testing::PostoTeste::executa(argc, argv, [](auto& posto, const QString& arquivo, const QStringList&) {
        QFile f(arquivo);
        if (!f.open(QIODevice::ReadOnly))
            return 3;
        const int numero = posto.conexao().scalar(QStringLiteral("select coalesce(snv, 0) + 1 from empresa where filial='001'")).toInt();
        const nvx::exchange::webshop::ResultadoArquivoSite r =
            nvx::exchange::webshop::ImportaArquivoPedidos(posto.conexao(), f.readAll(), numero);
        std::printf("estado %d pedidos %d\n", int(r.estado), r.pedidos);
        if (!r.mensagem.isEmpty())
            std::fprintf(stderr, "%s\n", qPrintable(r.mensagem));
        return 0;
    });
}
