// The built program on a display, looked at from outside as a person sees it: started
// under a virtual X server on a fresh folder, as the run script starts it; its login
// window shows up, is answered, and the program stays up with its main window until
// the system asks it to end, when it ends normally. What it showed instead is read
// from the window titles and from its log, where every message also goes.
#include "platform/testing/saidaprograma.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <csignal>
#include <map>

namespace nt = nvx::testing;

namespace {

const QString Senha = QStringLiteral("PRIMEIRA1");
const QString TituloLogin = QStringLiteral("Controle de Usuário");

void espera(int ms)
{
    QThread::msleep(ms);
}

// A virtual X server of the test's own on a free display; stopped with the object.
class ServidorX {
public:
    // Empty when it could not be started, with the reason in `motivo`.
    QString inicia(QString& motivo)
    {
        const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
        if (xvfb.isEmpty()) {
            motivo = QStringLiteral("Xvfb não está instalado (scripts/install-deps.sh o instala)");
            return {};
        }
        for (int n = 90 + int(QCoreApplication::applicationPid() % 100); n < 400; ++n) {
            if (QFile::exists(QStringLiteral("/tmp/.X%1-lock").arg(n))
                || QFile::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(n)))
                continue;
            const QString tela = QStringLiteral(":%1").arg(n);
            processo_.setProcessChannelMode(QProcess::MergedChannels);
            processo_.start(xvfb, {tela, QStringLiteral("-screen"), QStringLiteral("0"), QStringLiteral("1366x768x24"),
                                   QStringLiteral("-nolisten"), QStringLiteral("tcp")});
            if (!processo_.waitForStarted(5000)) {
                motivo = QStringLiteral("Xvfb não iniciou: ") + processo_.errorString();
                return {};
            }
            for (int i = 0; i < 100 && processo_.state() == QProcess::Running; ++i) {
                if (QFile::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(n)))
                    return tela;
                espera(50);
            }
            motivo = QStringLiteral("Xvfb não abriu a tela %1: %2").arg(tela, QString::fromLocal8Bit(processo_.readAll()));
            processo_.kill();
            processo_.waitForFinished();
            return {};
        }
        motivo = QStringLiteral("nenhuma tela livre para o Xvfb");
        return {};
    }
    ~ServidorX()
    {
        if (processo_.state() != QProcess::NotRunning) {
            processo_.terminate();
            if (!processo_.waitForFinished(5000))
                processo_.kill();
            processo_.waitForFinished();
        }
    }

private:
    QProcess processo_;
};

// The visible windows of the display with a title, by id.
std::map<QString, QString> janelas()
{
    std::map<QString, QString> out;
    const QStringList ids = nt::saidaPrograma(QStringLiteral("xdotool"),
                                              {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                               QStringLiteral("--name"), QStringLiteral(".")})
                                .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (const QString& id : ids) {
        const QString nome =
            nt::saidaPrograma(QStringLiteral("xdotool"), {QStringLiteral("getwindowname"), id}).trimmed();
        if (!nome.isEmpty())
            out[id] = nome;
    }
    return out;
}

void xdotool(const QStringList& args)
{
    nt::saidaPrograma(QStringLiteral("xdotool"), args);
}

// Keys typed into the window `id`, given the focus first.
void digita(const QString& id, const QString& texto)
{
    xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), id});
    xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("30"), texto});
}

void tecla(const QString& id, const QString& nome)
{
    xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), id});
    xdotool({QStringLiteral("key"), nome});
}

QString titulos(const std::map<QString, QString>& ws)
{
    QStringList out;
    for (const auto& [id, nome] : ws)
        out << QLatin1Char('"') + nome + QLatin1Char('"');
    return out.isEmpty() ? QStringLiteral("nenhuma janela") : out.join(QStringLiteral(", "));
}

class Executavel : public ::testing::Test {
protected:
    void SetUp() override
    {
        QString motivo;
        tela_ = x_.inicia(motivo);
        if (tela_.isEmpty())
            GTEST_SKIP() << motivo.toStdString();
        if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
            GTEST_SKIP() << "xdotool não está instalado (scripts/install-deps.sh o instala)";
        qputenv("DISPLAY", tela_.toUtf8());
        // As the run script: the data folder made, the installation tool prepares it.
        pasta_ = dir_.path() + QStringLiteral("/nvx-dados");
        QDir().mkpath(pasta_);
        QProcess tool;
        tool.start(QStringLiteral(NVINSTALA_PATH), {QStringLiteral("banco"), QStringLiteral("--pasta"), pasta_});
        ASSERT_TRUE(tool.waitForFinished(120000));
        ASSERT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
    }
    void TearDown() override
    {
        if (nvx_.state() != QProcess::NotRunning) {
            nvx_.kill();
            nvx_.waitForFinished();
        }
    }

    // Fails with how the program ended, when it has.
    bool terminou()
    {
        if (nvx_.state() == QProcess::Running && ::kill(pid_t(nvx_.processId()), 0) == 0)
            return false;
        nvx_.waitForFinished(1000);
        ADD_FAILURE() << "o programa terminou (estado " << nvx_.exitCode() << "): " << log().toStdString();
        return true;
    }
    // What the program has written to its log (standard error) so far: the messages it
    // showed among it.
    QString log()
    {
        nvx_.waitForReadyRead(200);
        log_ += QString::fromUtf8(nvx_.readAllStandardError());
        return log_;
    }
    // The windows on the display and the program's log, for a failure.
    QString naTela(const std::map<QString, QString>& ws) { return titulos(ws) + QStringLiteral("; log: ") + log(); }

    ServidorX x_;
    QString tela_;
    QTemporaryDir dir_;
    QString pasta_;
    QProcess nvx_;
    QString log_;
};

TEST_F(Executavel, MostraOLoginFicaNoArEEncerraNormalmente)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    env.insert(QStringLiteral("DISPLAY"), tela_);
    env.insert(QStringLiteral("NVX_HOME"), pasta_);
    nvx_.setProcessEnvironment(env);
    nvx_.start(QStringLiteral(NVX_PATH), {});
    ASSERT_TRUE(nvx_.waitForStarted(5000)) << nvx_.errorString().toStdString();

    // The login window within 10 s; anything else in front is what the start-up said.
    QString login;
    std::map<QString, QString> antes;
    QElapsedTimer t;
    t.start();
    while (login.isEmpty() && t.elapsed() < 10000) {
        if (terminou())
            return;
        antes = janelas();
        for (const auto& [id, nome] : antes)
            if (nome.contains(TituloLogin))
                login = id;
        if (login.isEmpty())
            espera(200);
    }
    ASSERT_FALSE(login.isEmpty()) << "sem a janela de login em 10 s; na tela: " << naTela(antes).toStdString();

    // The support user's first login: the name, Enter in the empty password field,
    // the new password and its confirmation, then the branch offered.
    digita(login, QStringLiteral("SUPORTE"));
    tecla(login, QStringLiteral("Tab"));
    tecla(login, QStringLiteral("Return"));
    int senhas = 0;
    int parado = 0;
    t.restart();
    while (t.elapsed() < 30000) {
        espera(500);
        if (terminou())
            return;
        std::map<QString, QString> novas = janelas();
        const bool temLogin = novas.count(login) > 0;
        for (const auto& a : antes)
            novas.erase(a.first);
        if (novas.empty() && !temLogin) {
            if (++parado >= 4)
                break; // only the main window, for two seconds
            continue;
        }
        parado = 0;
        if (novas.empty()) {
            tecla(login, QStringLiteral("Return")); // the branch, confirmed
            continue;
        }
        const auto& [id, nome] = *novas.begin();
        if (!nome.contains(QStringLiteral("Senha")) || ++senhas > 3)
            FAIL() << "depois do login: " << naTela(novas).toStdString();
        digita(id, Senha);
        tecla(id, QStringLiteral("Return"));
        // On a busy machine the prompt can still be up at the next look: give it time
        // to take what was typed, so that nothing is typed into it twice.
        for (int i = 0; i < 20 && janelas().count(id) > 0; ++i)
            espera(250);
    }
    ASSERT_EQ(janelas().count(login), 0u) << "o login não terminou: " << naTela(janelas()).toStdString();
    ASSERT_FALSE(terminou());
    EXPECT_FALSE(janelas().empty()) << "sem a janela principal";

    // Asked to end as at a logout: the program closes and ends with status 0.
    ::kill(pid_t(nvx_.processId()), SIGTERM);
    ASSERT_TRUE(nvx_.waitForFinished(10000)) << "o programa não terminou depois de SIGTERM";
    EXPECT_EQ(nvx_.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(nvx_.exitCode(), 0) << log().toStdString();
}

} // namespace
