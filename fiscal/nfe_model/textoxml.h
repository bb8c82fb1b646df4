#pragma once
#include "fiscal/nfe_model/tdatetime.h"

#include <QString>

// Field texts on their way into and out of the fiscal XML, and the small text
// routines the writers, readers and services share.
namespace nvx::nfe {

// The text ready to be put between tags: put in the schemas' character set,
// accents removed (when asked), escaped, runs of blanks collapsed (when asked), line
// breaks replaced by `QuebraLinha` (when asked), trimmed.
QString PrepararTextoXML(bool RetirarEspacos, const QString& texto, bool RetirarAcentos,
                         bool substituirQuebras, const QString& QuebraLinha);
// PrepararTextoXML's text appended to `saida`, in one pass when the text allows it.
void AcrescentarTextoXML(QString& saida, bool RetirarEspacos, const QString& texto, bool RetirarAcentos,
                         bool substituirQuebras, const QString& QuebraLinha);
// The text in the character set of the fiscal schemas' texts (blank to
// U+00FF): dashes as "-", curly quotes as "'" and '"', the ellipsis as "...",
// the euro sign as "EUR", anything else outside the set a blank. Line breaks
// are kept for the line-break rule of the writer.
QString PassarPorConjuntoXML(const QString& texto);
// The text with "&", "<", ">" and '"' as entities and nothing else changed:
// a value put verbatim into an element or a double-quoted attribute.
QString EscaparTextoXML(const QString& texto);
// The plain text of a field read from XML: entities (and "&#x" byte pairs read
// as Windows-1252) decoded, or a CDATA section unwrapped; trimmed.
QString DecodificarTextoXML(const QString& texto);

// 2021-03-05T14:07:09 (no zone).
QString DataHoraParaXML(TDateTime dataHora);
// The number's decimal text left-filled with zeros, cut to its rightmost `largura` characters.
QString PreencherZerosEsquerda(qint64 numero, int largura);
template <class T>
T EscolherValor(bool flag, const T& a, const T& b)
{
    return flag ? a : b;
}
// At least one character, all decimal digits.
bool TextoNumerico(const QString& texto);
// 1-based position of the first `sub` at or after `inicio`; 0 when none.
int PosicaoAPartirDe(const QString& sub, const QString& texto, int inicio);
// Base64 of the SHA-1 of the technical responsible's code followed by the access key.
QString HashCSRT(const QString& codigo, const QString& chave);

// Leading and trailing blanks and control characters removed.
QString Aparar(const QString& texto);
// The decimal digits of the text, in order.
QString ApenasDigitos(const QString& texto);

} // namespace nvx::nfe
