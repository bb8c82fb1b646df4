/*
 * Fits text to lines of a fixed count of columns. LinhasQuebradas splits the text into paragraphs
 * and has QuebraParagrafo break each one, giving positions in the original text rather than
 * copies; QuebraLinhas turns these into text. The padding and justifying functions work on a
 * single line.
 */
#include "fiscal/printing/danfe/regraslinha.h"

#include <QStringList>

namespace nvx::danfe {

namespace {

bool EhBranco(QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); }

// One paragraph [inicio, fim) of the text, without line breaks, into lines.
void QuebraParagrafo(const QString& t, int inicio, int fim, int colunas, QList<TrechoLinha>& linhas)
{
    int pos = inicio;
    while (fim - pos > colunas) {
        int quebra = -1;
        // The search starts just past the last column, so a word that ends exactly at the width
        // stays whole. With 5 columns "abc def ghi" breaks at 3 and 7 into three lines.
        for (int k = pos + colunas; k > pos; --k)
            if (EhBranco(t[k])) {
                quebra = k;
                break;
            }
        // A word longer than the line is cut at the width and loses no character.
        int fimLinha = quebra < 0 ? pos + colunas : quebra;
        int proximo = quebra < 0 ? fimLinha : quebra + 1;
        while (fimLinha > pos && EhBranco(t[fimLinha - 1]))
            --fimLinha;
        linhas.append({pos, fimLinha - pos});
        while (proximo < fim && EhBranco(t[proximo]))
            ++proximo;
        pos = proximo;
    }
    // An empty paragraph keeps its line, while blanks skipped after a break add none.
    if (pos < fim || pos == inicio)
        linhas.append({pos, fim - pos});
}

} // namespace

QList<TrechoLinha> LinhasQuebradas(const QString& texto, int colunas)
{
    QList<TrechoLinha> linhas;
    // With zero columns the loop in QuebraParagrafo would never advance.
    colunas = qMax(1, colunas);
    int inicio = 0;
    const int n = int(texto.size());
    // The index runs up to n so that the end of the text closes the last paragraph; an empty text
    // gives one empty line.
    for (int i = 0; i <= n; ++i) {
        if (i < n && texto[i] != QLatin1Char('\n') && texto[i] != QLatin1Char('\r'))
            continue;
        QuebraParagrafo(texto, inicio, i, colunas, linhas);
        if (i + 1 < n && texto[i] == QLatin1Char('\r') && texto[i + 1] == QLatin1Char('\n'))
            ++i;
        inicio = i + 1;
    }
    return linhas;
}

QString QuebraLinhas(const QString& texto, int colunas)
{
    QStringList linhas;
    for (const TrechoLinha& l : LinhasQuebradas(texto, colunas))
        linhas << texto.mid(l.inicio, l.tamanho);
    return linhas.join(QLatin1Char('\n'));
}

QString PreencheDireita(const QString& texto, int colunas)
{
    return texto.leftJustified(colunas, QLatin1Char(' '), true);
}

QString PreencheEsquerda(const QString& texto, int colunas)
{
    return texto.rightJustified(colunas, QLatin1Char(' '), true);
}

QString PreencheCentro(const QString& texto, int colunas, QChar caractere)
{
    const int sobra = colunas - int(texto.size());
    if (sobra <= 0)
        return texto;
    // An odd remainder goes to the right: 5 letters in 10 columns get 2 before and 3 after.
    return QString(sobra / 2, caractere) + texto + QString(sobra - sobra / 2, caractere);
}

QString Justifica(const QString& texto, int colunas, QChar separador)
{
    const QString cortado = texto.left(colunas);
    if (!cortado.contains(separador))
        return PreencheDireita(cortado, colunas);
    const QString limpo = cortado.trimmed();
    const QStringList partes = limpo.split(separador);
    const int vaos = int(partes.size()) - 1;
    const int letras = int(limpo.size()) - vaos;
    const int sobra = qMax(0, colunas - letras);
    const int cada = sobra / vaos;
    // The last gaps take the extra blanks: "a b c" in 10 columns has 3 letters and 7 blanks to
    // share, so its gaps are 3 and 4.
    const int primeiroComMais = vaos - sobra % vaos;
    QString out = partes.first();
    for (int i = 1; i <= vaos; ++i)
        out += QString(cada + (i - 1 >= primeiroComMais ? 1 : 0), QLatin1Char(' ')) + partes[i];
    return out;
}

} // namespace nvx::danfe
