// nvinstala: prepares a program folder of nvx. It writes norvane.cfg (the server
// connection, with the password read from the standard input, never from the
// command line) and creates a new database, embedded or on the server.
#include "tools/nvinstala/instalacao.h"
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTextStream>
#include <cstdio>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("nvinstala"));
    QTextStream err(stderr);

    QCommandLineParser cli;
    cli.setApplicationDescription(QStringLiteral(
        "Prepara a pasta do nvx.\n"
        "  nvinstala cfg --pasta P --servidor HOST[:PORTA] --pasta-servidor S [--banco NOME]  (senha pela entrada padrão)\n"
        "  nvinstala banco --pasta P [--postgresql]\n"
        "  nvinstala chave --pasta P  (a chave que protege as senhas gravadas)\n"
        "  nvinstala senha-console --pasta P  (senha de suporte do console SQL pela entrada padrão)"));
    cli.addHelpOption();
    cli.addPositionalArgument(QStringLiteral("comando"), QStringLiteral("cfg, banco, chave ou senha-console"));
    const QCommandLineOption pasta(QStringLiteral("pasta"), QStringLiteral("Pasta do programa."), QStringLiteral("pasta"));
    const QCommandLineOption servidor(QStringLiteral("servidor"),
                                      QStringLiteral("Servidor do banco (host ou host:porta)."),
                                      QStringLiteral("servidor"));
    const QCommandLineOption pastaServidor(QStringLiteral("pasta-servidor"), QStringLiteral("Pasta do servidor."),
                                           QStringLiteral("pasta"));
    const QCommandLineOption banco(QStringLiteral("banco"), QStringLiteral("Nome do banco de dados (nvdados)."),
                                   QStringLiteral("nome"));
    const QCommandLineOption postgres(QStringLiteral("postgresql"), QStringLiteral("banco: cria o banco no servidor PostgreSQL de norvane.cfg."));
    cli.addOptions({pasta, servidor, pastaServidor, banco, postgres});
    cli.process(app);

    const QStringList args = cli.positionalArguments();
    const QString comando = args.value(0);
    if (!cli.isSet(pasta) || (comando != QLatin1String("cfg") && comando != QLatin1String("banco") && comando != QLatin1String("chave")
                            && comando != QLatin1String("senha-console"))) {
        err << cli.helpText() << Qt::endl;
        return 2;
    }
    QString erro;
    bool ok = false;
    if (comando == QLatin1String("cfg")) {
        if (!cli.isSet(servidor) || !cli.isSet(pastaServidor)) {
            err << "Informe --servidor e --pasta-servidor." << Qt::endl;
            return 2;
        }
        QTextStream in(stdin);
        nvx::core::NorvaneCfg cfg;
        cfg.servidor = cli.value(servidor);
        cfg.pastaServidor = cli.value(pastaServidor);
        cfg.banco = cli.value(banco);
        cfg.senha = in.readLine();
        ok = nvx::instalacao::gravaCfg(cli.value(pasta), cfg, &erro);
    } else if (comando == QLatin1String("senha-console")) {
        QTextStream in(stdin);
        ok = nvx::instalacao::gravaSenhaConsole(cli.value(pasta), in.readLine(), &erro);
    } else if (comando == QLatin1String("chave")) {
        ok = nvx::instalacao::criaChave(cli.value(pasta), &erro);
    } else if (cli.isSet(postgres)) {
        ok = nvx::instalacao::criaBancoServidor(cli.value(pasta), &erro);
    } else {
        ok = nvx::instalacao::criaBancoLocal(cli.value(pasta), &erro);
    }
    if (!ok) {
        err << erro << Qt::endl;
        return 1;
    }
    return 0;
}
