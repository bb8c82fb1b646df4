#pragma once
#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

// The hand-made coupon files of the tests and the files a test writes from them.
namespace nvx::cfe::teste {

inline QString DadoCFe(const char* nome)
{
    QFile f(QStringLiteral(NVX_SAT_DADOS "/") + QString::fromLatin1(nome));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll());
}

// A folder of files the test writes and removes afterwards.
class PastaCFe {
public:
    QString Grava(const QString& nome, const QByteArray& bytes)
    {
        const QString caminho = pasta_.filePath(nome);
        QFile f(caminho);
        if (f.open(QIODevice::WriteOnly))
            f.write(bytes);
        return caminho;
    }
    QString Caminho(const QString& nome) const { return pasta_.filePath(nome); }

private:
    QTemporaryDir pasta_;
};

} // namespace nvx::cfe::teste
