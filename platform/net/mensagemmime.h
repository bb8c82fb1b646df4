#pragma once
// An e-mail message and its MIME text: headers encoded, body and attachments in base64.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace nvx::net {

struct AnexoMime {
    QString nome; // the file name the recipient sees
    QByteArray conteudo;
};

class MensagemMime {
public:
    enum class Prioridade { Urgente = 1, Alta = 2, Normal = 3, Baixa = 5 };

    QString remetente;            // bare address
    QStringList para, copia, oculta;
    QString assunto;
    QString corpo;
    bool html = false;
    Prioridade prioridade = Prioridade::Normal;
    QString confirmacaoLeitura;   // Disposition-Notification-To, when not empty

    QList<AnexoMime> anexos;
    // Reads the file and attaches it under its own name; false when it cannot be read.
    bool anexaArquivo(const QString& caminho);

    // The addresses of a recipient field, separated by "," or ";", trimmed.
    static QStringList divideEnderecos(const QString& texto);
    // A bare address the message may carry: ASCII, one "@", no blanks, brackets or line breaks.
    static bool enderecoValido(const QString& endereco);
    // Every recipient of the envelope: To, Cc and Bcc.
    QStringList destinatarios() const { return para + copia + oculta; }

    // The message as sent (CR LF line ends). Empty, with the reason in `erro`, when
    // an address, the subject or an attachment name is unacceptable (a line break
    // in any of them is refused, never carried).
    QByteArray texto(QString* erro = nullptr) const;

    // RFC 2047 encoded-word form of a header text (unchanged when plain ASCII).
    static QByteArray codificaCabecalho(const QString& texto);
};

} // namespace nvx::net
