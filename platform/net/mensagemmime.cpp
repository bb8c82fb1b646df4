/*
 * Turns a message's fields into the bytes handed to the mail server. texto() checks the addresses,
 * the subject and the attachment names before it writes anything, because the headers are then
 * joined by plain concatenation, where a stray line break would start a new header. The other
 * functions encode header text, wrap base64 and describe attachments for it. Hidden recipients are
 * checked like the others but get no header line.
 */
#include "platform/net/mensagemmime.h"
#include "platform/base/utf8.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QUrl>

namespace nvx::net {

namespace {

bool temQuebra(const QString& s)
{
    return s.contains(QLatin1Char('\r')) || s.contains(QLatin1Char('\n'));
}

// Printable ASCII, 32 to 126: a tab, a line break or DEL fails, and an empty string passes.
bool soAscii(const QString& s)
{
    for (QChar c : s)
        if (c.unicode() > 126 || c.unicode() < 32)
            return false;
    return true;
}

// Base64 in lines of 76 characters.
QByteArray base64Linhas(const QByteArray& dados)
{
    const QByteArray b = dados.toBase64();
    QByteArray out;
    // A line holds 57 bytes: 100 bytes give 136 characters, so lines of 76 and 60. The last line
    // ends in CR LF too, which lets a boundary follow directly; empty data gives no line.
    for (qsizetype i = 0; i < b.size(); i += 76)
        out += b.mid(i, 76) + "\r\n";
    return out;
}

QByteArray tipoDoArquivo(const QString& nome)
{
    const QString ext = QFileInfo(nome).suffix().toLower();
    if (ext == QLatin1String("pdf"))
        return "application/pdf";
    if (ext == QLatin1String("xml"))
        return "application/xml";
    if (ext == QLatin1String("txt") || ext == QLatin1String("csv"))
        return "text/plain";
    if (ext == QLatin1String("html") || ext == QLatin1String("htm"))
        return "text/html";
    if (ext == QLatin1String("zip"))
        return "application/zip";
    return "application/octet-stream";
}

// Content-Type and Content-Disposition of an attachment; a non-ASCII name goes in
// RFC 2231 form (with the RFC 2047 form in "name" for older readers).
QByteArray cabecalhoAnexo(const QString& nome)
{
    QByteArray h = "Content-Type: " + tipoDoArquivo(nome);
    if (soAscii(nome) && !nome.contains(QLatin1Char('"')) && !nome.contains(QLatin1Char('\\'))) {
        h += "; name=\"" + nome.toLatin1() + "\"\r\nContent-Disposition: attachment; filename=\"" + nome.toLatin1() + "\"\r\n";
    } else {
        // toPercentEncoding works on the UTF-8 bytes, so "ação.pdf" becomes "a%C3%A7%C3%A3o.pdf".
        h += "; name=\"" + MensagemMime::codificaCabecalho(nome) + "\"\r\nContent-Disposition: attachment; filename*=UTF-8''"
             + QUrl::toPercentEncoding(nome) + "\r\n";
    }
    return h + "Content-Transfer-Encoding: base64\r\n";
}

} // namespace

bool MensagemMime::anexaArquivo(const QString& caminho)
{
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    anexos.append({QFileInfo(caminho).fileName(), f.readAll()});
    return true;
}

QStringList MensagemMime::divideEnderecos(const QString& texto)
{
    QStringList out;
    for (const QString& p : texto.split(QRegularExpression(QStringLiteral("[,;]")), Qt::SkipEmptyParts))
        if (!p.trimmed().isEmpty())
            out << p.trimmed();
    return out;
}

bool MensagemMime::enderecoValido(const QString& e)
{
    // No dot is required after the "@", so "ana@localhost" passes. "$" also matches before a final
    // line feed; soAscii is what refuses that one.
    static const QRegularExpression forma(QStringLiteral("^[^@\\s<>(),;:\"\\[\\]\\\\]+@[A-Za-z0-9.-]+$"));
    return soAscii(e) && forma.match(e).hasMatch();
}

QByteArray MensagemMime::codificaCabecalho(const QString& texto)
{
    if (soAscii(texto))
        return texto.toLatin1();
    // Encoded words of at most 75 characters, never splitting a UTF-8 sequence.
    QByteArray out;
    QByteArray pedaco;
    auto fecha = [&] {
        if (pedaco.isEmpty())
            return;
        // Decoders drop the white space between neighbouring encoded words, so this fold adds no
        // blank to the text.
        if (!out.isEmpty())
            out += "\r\n ";
        out += "=?UTF-8?B?" + pedaco.toBase64() + "?=";
        pedaco.clear();
    };
    for (qsizetype i = 0; i < texto.size(); ++i) {
        QString c = texto.at(i);
        // Half a surrogate pair has no UTF-8 form, so both halves are converted together.
        if (texto.at(i).isHighSurrogate() && i + 1 < texto.size())
            c += texto.at(++i);
        const QByteArray b = c.toUtf8();
        // The base64 length once this character is added. With 44 bytes held, a 2-byte character
        // gives 48 / 3 * 4 = 64, over 60, so the word is closed first; 60 plus the 12 characters
        // around it stays within 75.
        if ((pedaco.size() + b.size() + 2) / 3 * 4 > 60)
            fecha();
        pedaco += b;
    }
    fecha();
    return out;
}

QByteArray MensagemMime::texto(QString* erro) const
{
    // An accepted message is never empty, so an empty result alone marks a refusal.
    auto recusa = [&](const QString& motivo) {
        if (erro)
            *erro = motivo;
        return QByteArray();
    };
    if (!enderecoValido(remetente))
        return recusa(u8("Endereço do remetente inválido: ") + remetente);
    if (destinatarios().isEmpty())
        return recusa(u8("Preencha o destinatário."));
    for (const QString& e : destinatarios())
        if (!enderecoValido(e))
            return recusa(u8("Endereço de e-mail inválido: ") + e);
    if (!confirmacaoLeitura.isEmpty() && !enderecoValido(confirmacaoLeitura))
        return recusa(u8("Endereço de e-mail inválido: ") + confirmacaoLeitura);
    if (temQuebra(assunto))
        return recusa(u8("O assunto não pode ter quebras de linha."));
    for (const AnexoMime& a : anexos)
        if (temQuebra(a.nome) || a.nome.isEmpty())
            return recusa(u8("Nome de anexo inválido: ") + a.nome);

    QByteArray m;
    const QDateTime agora = QDateTime::currentDateTime();
    // Minutes east of UTC, written below as hhmm: -180 gives "-0300", and 330 gives 100 * 5 + 30,
    // "+0530".
    const int desvio = agora.offsetFromUtc() / 60;
    m += "Date: " + QLocale::c().toString(agora, QStringLiteral("ddd, dd MMM yyyy hh:mm:ss ")).toLatin1()
         + (desvio < 0 ? "-" : "+") + QByteArray::number(100 * (qAbs(desvio) / 60) + qAbs(desvio) % 60).rightJustified(4, '0')
         + "\r\n";
    const QByteArray dominio = remetente.section(QLatin1Char('@'), 1).toLatin1();
    m += "Message-ID: <" + QByteArray::number(QDateTime::currentMSecsSinceEpoch()) + "."
         + QByteArray::number(QRandomGenerator::global()->generate64(), 16) + "@" + dominio + ">\r\n";
    m += "From: " + remetente.toLatin1() + "\r\n";
    if (!para.isEmpty())
        m += "To: " + para.join(QStringLiteral(", ")).toLatin1() + "\r\n";
    if (!copia.isEmpty())
        m += "Cc: " + copia.join(QStringLiteral(", ")).toLatin1() + "\r\n";
    m += "Subject: " + codificaCabecalho(assunto) + "\r\n";
    // Indexed by the value of Prioridade, which has no 0 or 4; a new value needs its entry in both
    // tables.
    static const char* const prioridades[] = {"", "1 (Highest)", "2 (High)", "3 (Normal)", "", "5 (Lowest)"};
    static const char* const importancias[] = {"", "high", "high", "normal", "", "low"};
    const int p = int(prioridade);
    m += QByteArray("X-Priority: ") + prioridades[p] + "\r\nImportance: " + importancias[p] + "\r\n";
    if (!confirmacaoLeitura.isEmpty())
        m += "Disposition-Notification-To: " + confirmacaoLeitura.toLatin1() + "\r\n";
    m += "MIME-Version: 1.0\r\n";

    const QByteArray tipoCorpo = QByteArray(html ? "text/html" : "text/plain") + "; charset=UTF-8";
    QByteArray textoCorpo = corpo.toUtf8();
    // Down to LF first, then up to CR LF; in a single step an existing CR LF would become CR CR
    // LF.
    textoCorpo.replace("\r\n", "\n").replace("\n", "\r\n");
    if (anexos.isEmpty()) {
        m += "Content-Type: " + tipoCorpo + "\r\nContent-Transfer-Encoding: base64\r\n\r\n" + base64Linhas(textoCorpo);
        return m;
    }
    // The "_" is outside the base64 alphabet, so no line of content can match the boundary.
    const QByteArray fronteira = "=_nvx_" + QByteArray::number(QRandomGenerator::global()->generate64(), 16);
    m += "Content-Type: multipart/mixed; boundary=\"" + fronteira + "\"\r\n\r\n";
    m += "--" + fronteira + "\r\nContent-Type: " + tipoCorpo + "\r\nContent-Transfer-Encoding: base64\r\n\r\n"
         + base64Linhas(textoCorpo);
    for (const AnexoMime& a : anexos)
        m += "--" + fronteira + "\r\n" + cabecalhoAnexo(a.nome) + "\r\n" + base64Linhas(a.conteudo);
    m += "--" + fronteira + "--\r\n";
    return m;
}

} // namespace nvx::net
