#pragma once
// The line rules of receipt text: word wrap, padding, centring and spreading a
// line over a fixed count of columns.
#include <QList>
#include <QString>

namespace nvx::danfe {

// A line of a wrapped text: where it starts in the text and how long it is.
struct TrechoLinha {
    int inicio = 0;
    int tamanho = 0;
};

// The lines of `texto` wrapped at blanks to at most `colunas` characters each; an
// explicit line break (CR LF, LF or CR) always ends a line, a word longer than
// the width is cut, and the blanks where a line breaks belong to no line.
QList<TrechoLinha> LinhasQuebradas(const QString& texto, int colunas);
// Those lines joined with LF.
QString QuebraLinhas(const QString& texto, int colunas);

// Blanks on the right / on the left up to `colunas`; a longer text is cut to
// its first `colunas` characters.
QString PreencheDireita(const QString& texto, int colunas);
QString PreencheEsquerda(const QString& texto, int colunas);

// `caractere` on the left, half the room rounded down, then on the right up to
// `colunas`; a text as long as the width or longer stays as it is.
QString PreencheCentro(const QString& texto, int colunas, QChar caractere = QLatin1Char(' '));

// The text cut to its first `colunas` characters; without a separator it is
// padded on the right, otherwise it is trimmed and each separator becomes blanks
// so that the line is exactly `colunas` long: every gap gets the room divided by
// the gaps and the last gaps one blank more each for the remainder.
QString Justifica(const QString& texto, int colunas, QChar separador = QLatin1Char('|'));

} // namespace nvx::danfe
