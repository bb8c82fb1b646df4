#pragma once
// A CSV file of the catalog services, streamed row by row and put in place whole.
#include <QSaveFile>
#include <QString>
#include <QStringList>

namespace nvx::exchange {

// Values quoted as RFC 4180 asks (every value between double quotes, a quote inside
// doubled), separated by commas, lines ended by CR LF, the text in UTF-8, with or
// without the byte-order mark. The rows go to a temporary file beside the final one,
// which takes its name only when `fecha` succeeds: a file that cannot be written never
// leaves a half file under the final name.
class ArquivoCsv {
public:
    // Opens `caminho` for writing and writes the header line of bare column names.
    ArquivoCsv(const QString& caminho, const QString& cabecalho, bool marcaUtf8);

    void linha(const QStringList& valores);
    // Puts the file in place; false with the platform's reason in `erro`.
    bool fecha(QString* erro);

    static QString campo(const QString& valor);

private:
    void escreve(const QByteArray& bytes);

    QSaveFile arquivo_;
    bool falhou_ = false;
};

} // namespace nvx::exchange
