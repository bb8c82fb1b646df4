/*
 * Streams quoted CSV rows into a QSaveFile and reports trouble only at the end. The constructor
 * opens the file and writes the header, linha adds rows, and fecha must be called last to commit
 * them. A failed open or write is kept in falhou_, so callers need not check each row.
 */
#include "exchange/daily_files/arquivocsv.h"
#include "platform/base/falha.h"

namespace nvx::exchange {

ArquivoCsv::ArquivoCsv(const QString& caminho, const QString& cabecalho, bool marcaUtf8) : arquivo_(caminho)
{
    falhou_ = !arquivo_.open(QIODevice::WriteOnly);
    if (marcaUtf8)
        escreve(QByteArrayLiteral("\xEF\xBB\xBF"));
    escreve(cabecalho.toUtf8() + "\r\n");
}

// Example: the value 5" disk becomes "5"" disk".
QString ArquivoCsv::campo(const QString& valor)
{
    QString texto = valor;
    texto.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + texto + QLatin1Char('"');
}

void ArquivoCsv::linha(const QStringList& valores)
{
    QStringList campos;
    campos.reserve(valores.size());
    for (const QString& v : valores)
        campos << campo(v);
    escreve(campos.join(QLatin1Char(',')).toUtf8() + "\r\n");
}

void ArquivoCsv::escreve(const QByteArray& bytes)
{
    // After the first failure nothing more is written.
    if (!falhou_ && arquivo_.write(bytes) != bytes.size())
        falhou_ = true;
}

bool ArquivoCsv::fecha(QString* erro)
{
    if (falhou_ || !arquivo_.commit()) {
        const QString motivo = arquivo_.errorString();
        arquivo_.cancelWriting();
        return falha(erro, QStringLiteral("Não foi possível gravar o arquivo ") + arquivo_.fileName() + QStringLiteral(": ") + motivo);
    }
    return true;
}

} // namespace nvx::exchange
