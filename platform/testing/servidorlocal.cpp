/*
 * Runs a Python script as a child process and learns from its output which port it listens on.
 * inicia has to succeed before porta() is of use, and the destructor ends the process through
 * para. preparaRede needs no running process: it points the settings at the certificates that
 * certificados makes on its first call.
 */
#include "platform/testing/servidorlocal.h"
#include "platform/base/installsettings.h"
#include "platform/base/segredo.h"

#include <QDeadlineTimer>
#include <QTemporaryDir>

namespace nvx::testing {

QString ServidorLocal::script()
{
    return QStringLiteral(NVX_STANDINS_PY);
}

bool ServidorLocal::inicia(const QStringList& args)
{
    p_.setProgram(QStringLiteral("/usr/bin/python3"));
    // With -u Python does not buffer its output, so the port line reaches the pipe at once.
    p_.setArguments(QStringList{QStringLiteral("-u"), script()} + args);
    p_.start();
    if (!p_.waitForStarted(5000))
        return false;
    QDeadlineTimer prazo(15000);
    QByteArray saida;
    while (!prazo.hasExpired()) {
        if (!p_.waitForReadyRead(int(prazo.remainingTime())))
            break;
        saida += p_.readAllStandardOutput();
        const qsizetype i = saida.indexOf("PORT ");
        const qsizetype fim = saida.indexOf('\n', i);
        if (i >= 0 && fim > i) {
            // "PORT 2121\n" gives i = 0 and fim = 9, so mid(5, 4) reads 2121. Text that is no
            // number gives 0, and the start fails.
            porta_ = saida.mid(i + 5, fim - i - 5).trimmed().toInt();
            return porta_ > 0;
        }
    }
    return false;
}

void ServidorLocal::para()
{
    if (p_.state() != QProcess::NotRunning) {
        p_.kill();
        p_.waitForFinished(5000);
    }
}

QString ServidorLocal::erros()
{
    return QString::fromUtf8(p_.readAllStandardError());
}

void ServidorLocal::preparaRede(const QString& pasta)
{
    InstallSettings& s = installSettings();
    s.clear();
    s.set(QStringLiteral("Rede/ArquivoCA"), QString(certificados() + QStringLiteral("/ca.pem")));
    s.set(QStringLiteral("Rede/TempoConexao"), 3);
    s.set(QStringLiteral("Segredo/ArquivoChave"), QString(pasta + QStringLiteral("/nvx.key")));
    Segredo::criaChave(Segredo::arquivoChave());
}

QString ServidorLocal::certificados()
{
    static QTemporaryDir pasta;
    static bool feito = false;
    if (!feito) {
        QProcess::execute(QStringLiteral("/usr/bin/python3"), {script(), QStringLiteral("certs"), pasta.path()});
        feito = true;
    }
    return pasta.path();
}

} // namespace nvx::testing
