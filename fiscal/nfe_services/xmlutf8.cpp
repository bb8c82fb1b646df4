/*
 * Converts fiscal XML between its two in-memory forms and cuts elements out of it. A text that
 * declares UTF-8 carries one byte per character, so toLatin1 gives back its bytes; any other text
 * carries real characters and has to be encoded. Mixing up the two forms would encode accents
 * twice or lose them.
 */
#include "fiscal/nfe_services/xmlutf8.h"

#include "fiscal/nfe_model/tleitor.h"
#include "fiscal/nfe_services/acertarxmlassinado.h"

namespace nvx::nfe {

namespace {

const QByteArray DeclaracaoUTF8 = QByteArrayLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>");

// The named references of accented letters that some issuers' programs write,
// which XML itself does not define.
const std::pair<const char*, const char*> ReferenciasAcentos[] = {
    {"&aacute;", "á"}, {"&Aacute;", "Á"}, {"&acirc;", "â"},  {"&Acirc;", "Â"},  {"&atilde;", "ã"},
    {"&Atilde;", "Ã"}, {"&agrave;", "à"}, {"&Agrave;", "À"}, {"&eacute;", "é"}, {"&Eacute;", "É"},
    {"&ecirc;", "ê"},  {"&Ecirc;", "Ê"},  {"&iacute;", "í"}, {"&Iacute;", "Í"}, {"&oacute;", "ó"},
    {"&Oacute;", "Ó"}, {"&otilde;", "õ"}, {"&Otilde;", "Õ"}, {"&ocirc;", "ô"},  {"&Ocirc;", "Ô"},
    {"&uacute;", "ú"}, {"&Uacute;", "Ú"}, {"&uuml;", "ü"},   {"&Uuml;", "Ü"},   {"&ccedil;", "ç"},
    {"&Ccedil;", "Ç"}, {"&apos;", "'"},
};

} // namespace

void SubstituirReferenciasAcentos(QString& texto)
{
    // The match is case-sensitive, which keeps capital and small letters apart. The letters are
    // UTF-8 literals of more than one byte, hence fromUtf8.
    for (const auto& [referencia, letra] : ReferenciasAcentos)
        texto.replace(QLatin1StringView(referencia), QString::fromUtf8(letra));
}

QString DecodificarResposta(const QString& resposta)
{
    const QByteArray bytes = resposta.toLatin1();
    QString texto = QString::fromUtf8(bytes);
    // Invalid UTF-8 shows up as the replacement character, and the reply is then kept as received.
    // The bytes C3 A7 become "ç", while a lone E7 fails to decode and stays the "ç" it already
    // was.
    if (texto.isEmpty() || texto.contains(QChar::ReplacementCharacter))
        texto = resposta;
    for (const auto& [referencia, letra] : {std::pair{"&lt;", "<"}, std::pair{"&gt;", ">"}, std::pair{"&quot;", "\""},
                                            std::pair{"&#39;", "'"}})
        texto.replace(QLatin1StringView(referencia), QLatin1StringView(letra));
    SubstituirReferenciasAcentos(texto);
    // Ampersands must come last: done earlier, &amp;lt; would turn into &lt; and then into a bare
    // sign, instead of staying the text &lt;.
    return texto.replace(QLatin1StringView("&amp;"), QLatin1StringView("&"));
}

QByteArray XMLEmUTF8(const QString& texto)
{
    if (DeclaraUTF8(texto))
        return texto.toLatin1();
    QStringView corpo(texto);
    const QString declaracao = DeclaracaoXML(texto);
    // Only a declaration at the very start, after any blanks, is cut; trimming then drops the
    // outer blanks as well. A text without one keeps its blanks.
    if (!declaracao.isEmpty() && corpo.trimmed().startsWith(declaracao))
        corpo = corpo.trimmed().sliced(declaracao.size());
    return DeclaracaoUTF8 + corpo.toUtf8();
}

QString DecodificarXMLUTF8(const QString& texto)
{
    return DeclaraUTF8(texto) ? DecodificarBytesXML(texto.toLatin1()) : texto;
}

QString RecortarElementoDFe(const QString& xml, const QString& elemento, const QString& ns)
{
    const QString declaracao = DeclaracaoXML(xml);
    const QString inicio = u'<' + elemento + QStringLiteral(" xmlns");
    const QString fim = QStringLiteral("</") + elemento + u'>';
    QString resultado;
    const qsizetype a = xml.indexOf(inicio);
    const qsizetype b = a < 0 ? -1 : xml.indexOf(fim, a + inicio.size());
    if (b >= 0) {
        resultado = xml.mid(a, b + fim.size() - a);
    } else {
        // Second attempt, for a start tag without attributes and in any letter case: the element
        // is rebuilt with the spelling asked for and the given namespace. If the end tag is
        // missing, everything up to the end of the text is taken and closed.
        const QString abertura = u'<' + elemento + u'>';
        const qsizetype c = xml.indexOf(abertura, 0, Qt::CaseInsensitive);
        if (c >= 0) {
            const qsizetype de = c + abertura.size();
            const qsizetype ate = xml.indexOf(fim, de, Qt::CaseInsensitive);
            const QString interior = ate < 0 ? xml.mid(de) : xml.mid(de, ate - de);
            if (!interior.isEmpty())
                resultado = u'<' + elemento + QStringLiteral(" xmlns=\"") + ns + QStringLiteral("\">") + interior + fim;
        }
    }
    return resultado.isEmpty() ? resultado : declaracao + resultado;
}

} // namespace nvx::nfe
