#pragma once
// Test helper: a pair of linked pseudo-terminals made by socat, standing for a
// serial cable between the program and a device.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <fcntl.h>
#include <unistd.h>

class SocatPair {
public:
    SocatPair()
    {
        lado_ = dir_.filePath("programa");
        outro_ = dir_.filePath("aparelho");
        socat_.start("socat", {"pty,raw,echo=0,link=" + lado_, "pty,raw,echo=0,link=" + outro_});
        for (int i = 0; i < 200 && !(QFile::exists(lado_) && QFile::exists(outro_)); ++i)
            QThread::msleep(10);
    }
    ~SocatPair()
    {
        if (fd_ >= 0)
            ::close(fd_);
        socat_.terminate();
        socat_.waitForFinished(2000);
    }
    bool ok() const { return QFile::exists(lado_) && QFile::exists(outro_); }
    // The program's end, opened as a serial port by its path.
    QString lado() const { return lado_; }
    // The device's end, opened raw by the test.
    int aparelho()
    {
        if (fd_ < 0)
            fd_ = ::open(QFile::encodeName(outro_).constData(), O_RDWR | O_NOCTTY);
        return fd_;
    }
    // Reads what the program sent within `ms`.
    QByteArray recebe(int ms)
    {
        QByteArray out;
        const int fd = aparelho();
        for (int t = 0; t < ms; t += 10) {
            char buf[512];
            const int fl = fcntl(fd, F_GETFL);
            fcntl(fd, F_SETFL, fl | O_NONBLOCK);
            const ssize_t n = ::read(fd, buf, sizeof buf);
            fcntl(fd, F_SETFL, fl);
            if (n > 0)
                out.append(buf, n);
            else
                QThread::msleep(10);
        }
        return out;
    }
    void responde(const QByteArray& b) { [[maybe_unused]] auto n = ::write(aparelho(), b.constData(), b.size()); }

private:
    QTemporaryDir dir_;
    QString lado_, outro_;
    QProcess socat_;
    int fd_ = -1;
};
