#include "core/testing/postoteste.h"
#include "core/bib/bib_arquivotexto.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdatahoraservidor.h"
#include "core/sistema/tdm.h"
#include "core/testing/esquemas.h"
#include "platform/db/connection.h"
#include "platform/testing/dbfixture.h"
#include "platform/testing/screendriver.h"

#include <QFile>
#include <cstdio>

namespace nvx::testing {

PostoTeste::PostoTeste(const QString& motor, const QString& base, const QString& usuario, const QString& filial)
    : conexao_(std::make_unique<db::Connection>())
{
    db::ConnectionParams params;
    if (motor == QLatin1String("pg")) {
        params = postgresParams(base);
    } else {
        params.backend = db::Backend::SQLite;
        params.file = base;
    }
    // Workstations of these tests wait for each other's rows rather than give up.
    params.lockTimeoutSeconds = 60;
    conexao_->open(params);
    conexao_->setSchema(&esquemaCompleto());
    dm_ = std::make_unique<core::TDM>(*conexao_);
    core::DM = dm_.get();
    core::Principal& p = core::principal();
    p.vUsuario = usuario;
    p.vFilial = filial;
    p.fDataHoraServidor = std::make_unique<core::TDataHoraServidor>(*conexao_);
}

int PostoTeste::executa(int argc, char** argv,
                        const std::function<int(PostoTeste&, const QString&, const QStringList&)>& corpo)
{
    ensureApplication();
    if (argc < 4) {
        std::fprintf(stderr, "uso: sqlite|pg base arquivo\n");
        return 2;
    }
    PostoTeste posto(QString::fromLocal8Bit(argv[1]), QString::fromLocal8Bit(argv[2]));
    const QString arquivo = QString::fromLocal8Bit(argv[3]);
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "sem o arquivo %s\n", argv[3]);
        return 3;
    }
    const QStringList linhas = Bib::LinhasArquivoTexto(f.readAll());
    f.close();
    const int r = corpo(posto, arquivo, linhas);
    std::fflush(stdout);
    return r;
}

PostoTeste::~PostoTeste()
{
    core::principal().fDataHoraServidor.reset();
    core::DM = nullptr;
}

} // namespace nvx::testing
