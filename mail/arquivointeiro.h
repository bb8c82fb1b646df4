#pragma once
// The text files the program hands to other systems (supplier orders, exports):
// Windows-1252 (a character the code page lacks as "?"), every line ended by CR LF,
// no signature, written under a temporary name beside the file and put in place
// whole, so that the file under its name is always complete: a write that fails or
// stops midway leaves the previous one as it was.
#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>

namespace nvx::mail {

// The bytes of one line, its CR LF included.
QByteArray BytesLinhaTexto(const QString& linha);

// A file written whole: its bytes go to a temporary name in the folder of
// `caminho`, which takes the final name only in conclui(). Dropped before that (or
// after a failure) the temporary file goes and the file under its name stays.
class ArquivoInteiro {
public:
    explicit ArquivoInteiro(const QString& caminho);
    ~ArquivoInteiro();
    ArquivoInteiro(const ArquivoInteiro&) = delete;
    ArquivoInteiro& operator=(const ArquivoInteiro&) = delete;

    // False, with the reason, when the folder takes no new file.
    bool abre(QString* erro);
    // False once a write failed (conclui then fails with the reason).
    bool escreve(const QByteArray& bytes);
    // Puts the file in place under its name; false, with the reason, when it could not.
    bool conclui(QString* erro);

    // The whole file in one call.
    static bool grava(const QString& caminho, const QByteArray& bytes, QString* erro);

private:
    void descarta();
    QString caminho_;
    QFile temporario_;
    QString erro_;
};

} // namespace nvx::mail
