// An office workstation, in a process of its own, for the tests of two workstations
// importing one day file at once and of a workstation killed during an import:
//   posto_importacaovendas sqlite|pg BASE ARQUIVO
// opens the database BASE (a SQLite file or a PostgreSQL database of the test server),
// imports the event CGR001's day file ARQUIVO in branch 001 and prints
// "situacao S importadas N linha L".
#include "consignment/events/importacaovendas.h"
#include "core/bib/bib_arquivotexto.h"
#include "core/sistema/principal.h"
#include "core/testing/postoteste.h"
#include "platform/testing/screendriver.h"

#include <QFile>
#include <cstdio>

using namespace nvx;

int main(int argc, char** argv)
{
    nvx::testing::ensureApplication();
    if (argc < 4) {
        std::fprintf(stderr, "uso: sqlite|pg base arquivo\n");
        return 2;
    }
    nvx::testing::PostoTeste posto(QString::fromLocal8Bit(argv[1]), QString::fromLocal8Bit(argv[2]));
    const QString caminho = QString::fromLocal8Bit(argv[3]);
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "sem o arquivo\n");
        return 3;
    }
    const QStringList linhas = Bib::LinhasArquivoTexto(f.readAll());
    f.close();
    const core::Principal& p = core::principal();
    consignment::ImportacaoVendas imp(posto.conexao(), p.vFilial, QStringLiteral("CGR001"), p.vUsuario);
    const consignment::RetornoVendas r = imp.ImpArqVendas(caminho, linhas);
    std::printf("situacao %d importadas %d linha %d\n", int(r.situacao), r.importadas, r.linha);
    if (!r.erro.isEmpty())
        std::fprintf(stderr, "%s\n", qPrintable(r.erro));
    std::fflush(stdout);
    return 0;
}
