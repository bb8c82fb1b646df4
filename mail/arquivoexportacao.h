#pragma once
// An export file written as it is generated: its lines streamed to a temporary file
// beside it, and the whole file put under its own name in one step at the end
// (ArquivoInteiro), so a file under the final name is always complete and a run that
// stops midway leaves the previous one.
#include <QString>
#include <QTemporaryFile>

namespace nvx::mail {

// Windows-1252 text, lines ended by CR LF, no signature.
class ArquivoExportacao {
public:
    explicit ArquivoExportacao(const QString& caminho);
    ~ArquivoExportacao();
    ArquivoExportacao(const ArquivoExportacao&) = delete;
    ArquivoExportacao& operator=(const ArquivoExportacao&) = delete;

    // False, with the reason, when the temporary file cannot be created in the folder.
    bool abre(QString* erro);
    // The same, answering the user's message ("Não foi possível gravar o arquivo em
    // ...") or empty when it opened.
    QString abre();
    void linha(const QString& texto);
    // The body lines written so far.
    int linhas() const { return linhas_; }
    // Writes `cabecalho` (none when empty), the body and `rodape` (none when empty) to
    // a temporary name and renames it over the file. False, with the reason, when the
    // folder cannot take it; the previous file is then as it was.
    bool conclui(const QString& cabecalho, const QString& rodape, QString* erro);
    QString conclui(const QString& cabecalho = QString(), const QString& rodape = QString());

    // Copies `origem` over `destino` whole (ArquivoInteiro); false, with
    // the reason, when it cannot be read or the destination cannot take it.
    static bool copia(const QString& origem, const QString& destino, QString* erro);

    // The bytes of one line as the file holds it (BytesLinhaTexto).
    static QByteArray bytesDaLinha(const QString& texto);

private:
    QString caminho_;
    QTemporaryFile corpo_;
    int linhas_ = 0;
    bool falhou_ = false;
};

// "Não foi possível gravar o arquivo em <destino>: <motivo>"
QString FalhaGravacao(const QString& destino, const QString& motivo);

} // namespace nvx::mail
