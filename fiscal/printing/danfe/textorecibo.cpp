/*
 * Builds receipt text as a list of typed parts and renders it plain, tagged or wrapped. Wrapping
 * is computed on the plain text, then carried back to the parts by character position, so tags
 * take no width. Data is made literal only on output, after measuring, so that whatever this adds
 * does not count as columns.
 */
#include "fiscal/printing/danfe/textorecibo.h"

#include "fiscal/printing/danfe/regraslinha.h"
#include "fiscal/printing/posprinter/textoliteral.h"

#include <vector>

namespace nvx::danfe {

TextoRecibo& TextoRecibo::junta(Tipo tipo, const QString& texto)
{
    if (!texto.isEmpty())
        partes_.append({tipo, texto});
    return *this;
}

TextoRecibo& TextoRecibo::tag(const QString& tag)
{
    return junta(Tag, tag);
}

TextoRecibo& TextoRecibo::fixo(const QString& texto)
{
    return junta(Fixo, texto);
}

TextoRecibo& TextoRecibo::dado(const QString& texto)
{
    return junta(Dado, texto);
}

QString TextoRecibo::emite(const Parte& parte, const QString& texto) const
{
    return parte.tipo == Dado ? posprinter::textoLiteral(texto) : texto;
}

QString TextoRecibo::Impresso() const
{
    QString out;
    for (const Parte& p : partes_)
        if (p.tipo != Tag)
            out += p.texto;
    return out;
}

QString TextoRecibo::Marcado() const
{
    QString out;
    for (const Parte& p : partes_)
        out += emite(p, p.texto);
    return out;
}

QString TextoRecibo::Quebrado(int colunas) const
{
    // Where each printed character goes: kept or dropped (the blanks and the
    // breaks where a line ends), and how many line breaks come before it.
    const QString impresso = Impresso();
    const int n = int(impresso.size());
    std::vector<bool> fica(std::size_t(n) + 1, false);
    // One entry more than the characters, because a line may start at the very end of the text.
    std::vector<int> quebras(std::size_t(n) + 1, 0);
    bool primeira = true;
    for (const TrechoLinha& l : LinhasQuebradas(impresso, colunas)) {
        if (!primeira)
            ++quebras[std::size_t(l.inicio)];
        primeira = false;
        for (int i = l.inicio; i < l.inicio + l.tamanho; ++i)
            fica[std::size_t(i)] = true;
    }
    QString out;
    int pos = 0;
    for (const Parte& p : partes_) {
        // Tags are absent from `impresso`, so `pos` must not move here.
        if (p.tipo == Tag) {
            out += p.texto;
            continue;
        }
        QString trecho;
        for (QChar c : p.texto) {
            // Breaks go in before the character that starts a line, while the blank before it is
            // dropped: "uma frase que passa" at 10 columns loses index 9 and breaks before index
            // 10.
            trecho += QString(quebras[std::size_t(pos)], QLatin1Char('\n'));
            if (fica[std::size_t(pos)])
                trecho += c;
            ++pos;
        }
        out += emite(p, trecho);
    }
    return out + QString(quebras[std::size_t(n)], QLatin1Char('\n'));
}

} // namespace nvx::danfe
