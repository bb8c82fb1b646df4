// A workstation, in a process of its own, for the test of two workstations building
// and delivering catalog data files while products change:
//   posto_catalogo sqlite|pg BASE ARQUIVO
// ARQUIVO holds "ESTACAO RODADAS". Each round changes the ten products of the station
// and round (codes ESTACAO*100 + round*10 + 0..9), builds the file and delivers it,
// printing "entregue NUMERO CODIGO,CODIGO,..." with the products the file carried,
// "recusado" when another workstation delivered that number first, or "vazio".
#include "core/testing/postoteste.h"
#include "exchange/catalog_data/exportacaocatalogo.h"
#include "platform/base/windows1252.h"
#include "platform/db/connection.h"
#include "platform/testing/scriptedui.h"

#include <QFile>
#include <cstdio>

using namespace nvx;
using namespace nvx::exchange::catalog_data;

int main(int argc, char** argv)
{
    return nvx::testing::PostoTeste::executa(argc, argv, [](auto& posto, const QString&, const QStringList& linhas) {
        const QStringList p = linhas.value(0).split(QLatin1Char(' '));
        const int estacao = p.value(0).toInt(), rodadas = p.value(1).toInt();
        nvx::testing::ScopedUi ui;
        for (int r = 0; r < rodadas; ++r) {
            QStringList codigos;
            for (int k = 0; k < 10; ++k)
                codigos << QStringLiteral("%1").arg(estacao * 100 + r * 10 + k, 6, 10, QLatin1Char('0'));
            for (const QString& c : codigos)
                posto.conexao().exec(QStringLiteral("update livros set cadlocal='S', title=? where nbook=?"),
                                     {QStringLiteral("RODADA %1").arg(r), c});
            ExportacaoCatalogo exp(posto.conexao());
            if (!exp.CriaArqExpDados(true)) {
                std::printf("falhou\n");
                return 1;
            }
            if (exp.NomeArquivo.isEmpty()) {
                std::printf("vazio\n");
                continue;
            }
            try {
                exp.GravaExpDados();
            } catch (const std::exception&) {
                std::printf("recusado\n");
                continue;
            }
            QFile f(exp.Caminho);
            if (!f.open(QIODevice::ReadOnly))
                return 3;
            QStringList carregados;
            const QStringList arquivo = fromWindows1252(f.readAll()).split(QStringLiteral("\r\n"));
            for (const QString& l : arquivo)
                if (l.startsWith(QLatin1Char('I')))
                    carregados << l.mid(1, 6);
            std::printf("entregue %d %s\n", arquivo.value(0).mid(1, 6).toInt(), qPrintable(carregados.join(QLatin1Char(','))));
            std::fflush(stdout);
        }
        return 0;
    });
}
