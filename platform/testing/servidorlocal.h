#pragma once
// Starts a local stand-in server (FTP, SMTP, HTTPS) of the tests and stops it when it goes out of scope.
#include <QProcess>
#include <QString>
#include <QStringList>

namespace nvx::testing {

class ServidorLocal {
public:
    ServidorLocal() = default;
    ~ServidorLocal() { para(); }
    ServidorLocal(const ServidorLocal&) = delete;
    ServidorLocal& operator=(const ServidorLocal&) = delete;

    // Runs the stand-in script with `args` (its first being "ftp", "smtp" or "http")
    // and waits at most 15 s for it to listen; the port is then in porta().
    bool inicia(const QStringList& args);
    void para();
    int porta() const { return porta_; }
    // What the server wrote to its error output (for a failing test).
    QString erros();

    // The folder with the test CA (ca.pem) and the server certificates, made once
    // per test run.
    static QString certificados();
    // Installation settings of a test that talks to the stand-ins: cleared, the
    // test CA trusted, a 3 s connection time-out, and a fresh secret key in `pasta`.
    static void preparaRede(const QString& pasta);

    // The stand-in script itself (its "parse" command reads back a sent message).
    static QString script();

private:
    QProcess p_;
    int porta_ = 0;
};

} // namespace nvx::testing
