// nvinstala: prepares a program folder of nvx. It writes norvane.cfg (the server
// connection, with the password read from the standard input, never from the
// command line), creates a new database, embedded or on the server, and can fill it
// with a generated demo catalog for trying the screens on a shop-sized database.
// A program folder it writes into is made when missing; "banco" lays the folder out
// as the program expects it (the executable and its support folders).
#include "core/sistema/assinatura.h"
#include "platform/base/umalinha.h"
#include "tools/nvinstala/instalacao.h"
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTextStream>
#include <cstdio>

// Exit codes: 0 when the command did its work, 1 when it failed, 2 when the command line is
// incomplete or names no known command. The publisher's commands return from their own block,
// before --pasta is asked for. The others set ok, erro and aviso in one if/else chain and meet
// again at the shared report at the end.
int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("nvinstala"));
    // The tool's messages go to the standard error, which leaves the standard output to the public
    // key of "gera-chaves".
    QTextStream err(stderr);

    QCommandLineParser cli;
    cli.setApplicationDescription(QStringLiteral(
        "Prepara a pasta do nvx.\n"
        "  nvinstala cfg --pasta P --servidor HOST[:PORTA] --pasta-servidor S [--banco NOME]  (senha pela entrada padrão)\n"
        "  nvinstala banco --pasta P [--postgresql]  (e a pasta do programa; um banco existente é mantido)\n"
        "  nvinstala chave --pasta P  (a chave que protege as senhas gravadas)\n"
        "  nvinstala gera-chaves --chave ARQUIVO  (par de chaves de publicação; mostra a chave pública)\n"
        "  nvinstala assina --chave ARQUIVO [--nome NOME] ARQUIVO...  (grava ARQUIVO.sig)\n"
        "  nvinstala demo --pasta P [--produtos N]  (catálogo de demonstração, padrão 1000000 produtos)\n"
        "  nvinstala senha-console --pasta P  (senha de suporte do console SQL pela entrada padrão)\n"
        "  nvinstala senha-zera-evento --pasta P  (senha de suporte de Zera Evento pela entrada padrão)\n"
        "  nvinstala senha-zera-tudo --pasta P  (senha de suporte de Zera Tudo pela entrada padrão)\n"
        "  nvinstala base-evento --pasta P [--desmarcar]  (marca o banco como de computador de congresso/evento)\n"
        "  nvinstala consulta --pasta P  (login próprio das consultas do console SQL num banco do servidor)"));
    cli.addHelpOption();
    cli.addPositionalArgument(QStringLiteral("comando"),
                              QStringLiteral("cfg, banco, chave, demo, senha-console, senha-zera-evento, senha-zera-tudo, base-evento,"
                                             " consulta, gera-chaves ou assina"));
    const QCommandLineOption pasta(QStringLiteral("pasta"), QStringLiteral("Pasta do programa."), QStringLiteral("pasta"));
    const QCommandLineOption servidor(QStringLiteral("servidor"),
                                      QStringLiteral("Servidor do banco (host ou host:porta)."),
                                      QStringLiteral("servidor"));
    const QCommandLineOption pastaServidor(QStringLiteral("pasta-servidor"), QStringLiteral("Pasta do servidor."),
                                           QStringLiteral("pasta"));
    const QCommandLineOption banco(QStringLiteral("banco"), QStringLiteral("Nome do banco de dados (nvdados)."),
                                   QStringLiteral("nome"));
    const QCommandLineOption postgres(QStringLiteral("postgresql"), QStringLiteral("banco: cria o banco no servidor PostgreSQL de norvane.cfg."));
    const QCommandLineOption chaveSecreta(QStringLiteral("chave"), QStringLiteral("Arquivo da chave secreta de publicação."),
                                          QStringLiteral("arquivo"));
    const QCommandLineOption nomePublicado(QStringLiteral("nome"),
                                           QStringLiteral("assina: o nome com que o arquivo é publicado (o próprio nome do arquivo)."),
                                           QStringLiteral("nome"));
    // The default makes value() return 1000000 when the option is absent, so "demo" needs no isSet
    // test.
    const QCommandLineOption produtos(QStringLiteral("produtos"),
                                      QStringLiteral("demo: quantos produtos gerar (1000000)."), QStringLiteral("N"),
                                      QStringLiteral("1000000"));
    const QCommandLineOption desmarcar(QStringLiteral("desmarcar"), QStringLiteral("base-evento: tira a marca."));
    cli.addOptions({pasta, servidor, pastaServidor, banco, postgres, chaveSecreta, nomePublicado, produtos, desmarcar});
    // process() ends the program itself on --help or an unknown option, so the code below sees
    // only options declared above.
    cli.process(app);

    const QStringList args = cli.positionalArguments();
    // value(0) gives an empty string when no command was typed. That matches no name below and
    // ends in the help text with exit code 2.
    const QString comando = args.value(0);
    // The publisher's side of the update server: a key pair, and the signatures of
    // the files published.
    if (comando == QLatin1String("gera-chaves") || comando == QLatin1String("assina")) {
        // args still holds the command itself, so "assina" needs at least two entries: the command
        // and one file.
        if (!cli.isSet(chaveSecreta) || (comando == QLatin1String("assina") && args.size() < 2)) {
            err << cli.helpText() << Qt::endl;
            return 2;
        }
        QString erro;
        if (comando == QLatin1String("gera-chaves")) {
            // An empty key is the sign of failure here; erro then holds the reason.
            const QString publica = nvx::core::GeraChaves(cli.value(chaveSecreta), &erro);
            if (publica.isEmpty()) {
                err << nvx::umaLinha(erro) << Qt::endl;
                return 1;
            }
            // The key is printed alone on its line, so a caller can capture the output and use it
            // as it is.
            QTextStream(stdout) << publica << Qt::endl;
            return 0;
        }
        // mid(1) skips the command name. The first file that fails ends the loop, and nothing here
        // takes back the signatures of the files before it.
        for (const QString& arquivo : args.mid(1)) {
            if (!nvx::core::AssinaArquivo(cli.value(chaveSecreta), arquivo, cli.value(nomePublicado), &erro)) {
                err << nvx::umaLinha(erro) << Qt::endl;
                return 1;
            }
        }
        return 0;
    }
    // This list and the chain below must name the same commands. The chain's last else has no test
    // of its own: it means "banco" only because everything else was refused here. A command added
    // to this list but not to the chain would therefore create a database.
    if (!cli.isSet(pasta) || (comando != QLatin1String("cfg") && comando != QLatin1String("banco") && comando != QLatin1String("chave")
                            && comando != QLatin1String("demo") && comando != QLatin1String("senha-console")
                            && comando != QLatin1String("consulta") && comando != QLatin1String("senha-zera-evento")
                            && comando != QLatin1String("senha-zera-tudo") && comando != QLatin1String("base-evento"))) {
        err << cli.helpText() << Qt::endl;
        return 2;
    }
    QString erro;
    // Only "consulta" and "banco" on a server can fill this. It is a warning, apart from success
    // or failure.
    QString aviso;
    bool ok = false;
    if (comando == QLatin1String("cfg")) {
        // Checked before the password is read, so an incomplete command ends at once instead of
        // waiting for input.
        if (!cli.isSet(servidor) || !cli.isSet(pastaServidor)) {
            err << "Informe --servidor e --pasta-servidor." << Qt::endl;
            return 2;
        }
        QTextStream in(stdin);
        nvx::core::NorvaneCfg cfg;
        cfg.servidor = cli.value(servidor);
        cfg.pastaServidor = cli.value(pastaServidor);
        cfg.banco = cli.value(banco);
        // readLine takes one line without its line ending; blanks inside the password are kept, as
        // in "s3nh@ secreta".
        cfg.senha = in.readLine();
        ok = nvx::instalacao::gravaCfg(cli.value(pasta), cfg, &erro);
    } else if (comando == QLatin1String("demo")) {
        bool numero = false;
        const int n = cli.value(produtos).toInt(&numero);
        // Text that is no int, such as "10k" or 3000000000, leaves numero false, and 0 is passed
        // on as the count. The lambda prints each stage as it is reported, flushed by endl, so a
        // long run shows its progress.
        ok = nvx::instalacao::geraCatalogoDemo(cli.value(pasta), numero ? n : 0,
                                               [&err](const QString& etapa) { err << etapa << Qt::endl; }, &erro);
    } else if (comando == QLatin1String("senha-console")) {
        QTextStream in(stdin);
        ok = nvx::instalacao::gravaSenhaConsole(cli.value(pasta), in.readLine(), &erro);
    } else if (comando == QLatin1String("senha-zera-evento") || comando == QLatin1String("senha-zera-tudo")) {
        QTextStream in(stdin);
        // Both reset passwords take the same path and differ only in the settings key they are
        // stored under.
        ok = nvx::instalacao::gravaSenhaSuporte(cli.value(pasta),
                                                comando == QLatin1String("senha-zera-evento")
                                                    ? QStringLiteral("Suporte/SenhaZeraEvento")
                                                    : QStringLiteral("Suporte/SenhaZeraTudo"),
                                                in.readLine(), &erro);
    } else if (comando == QLatin1String("base-evento")) {
        // The second argument is the state wanted: true marks the database, and --desmarcar turns
        // it to false.
        ok = nvx::instalacao::marcaBaseEvento(cli.value(pasta), !cli.isSet(desmarcar), &erro);
    } else if (comando == QLatin1String("chave")) {
        ok = nvx::instalacao::criaChave(cli.value(pasta), &erro);
    } else if (comando == QLatin1String("consulta")) {
        ok = nvx::instalacao::configuraConsulta(cli.value(pasta), &erro, &aviso);
    } else {
        // Tells "the database is already there" from a real failure, since ok is false in both
        // cases.
        bool existente = false;
        ok = cli.isSet(postgres) ? nvx::instalacao::criaBancoServidor(cli.value(pasta), &erro, &existente, &aviso)
                                 : nvx::instalacao::criaBancoLocal(cli.value(pasta), &erro, &existente);
        // The database already there is kept; the folder around it was completed.
        if (existente) {
            err << nvx::umaLinha(erro) << QStringLiteral(" O banco de dados foi mantido e a pasta do programa foi completada.")
                << Qt::endl;
            // Success, although ok is false: "banco" can be run again on a prepared folder, and a
            // script that calls it can go on.
            return 0;
        }
    }
    // Printed whether or not the command succeeded, and without effect on the exit code.
    if (!aviso.isEmpty())
        err << nvx::umaLinha(aviso) << Qt::endl;
    if (!ok) {
        // One line on the terminal: the message's line breaks become blanks.
        err << nvx::umaLinha(erro) << Qt::endl;
        return 1;
    }
    return 0;
}
