/*
 * Turns a delimited text file into rows of cells. The bytes are decoded first, the separator is
 * then guessed from the first line of that text, and the same text is split with it. Rows come out
 * as wide as their own line, so evening them out is left to the caller.
 */
#include "platform/sheet/leitorcsv.h"
#include "platform/base/utf8.h"
#include "platform/base/windows1252.h"

#include <QFile>
#include <QStringDecoder>

namespace nvx::sheet {

QString LeitorCsv::decodifica(const QByteArray& bytes)
{
    QByteArray b = bytes;
    if (b.startsWith("\xEF\xBB\xBF"))
        b.remove(0, 3);
    // Stateless makes a sequence cut off at the end count as an error, instead of being kept for a
    // next call.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString texto = utf8.decode(b);
    if (!utf8.hasError())
        return texto;
    return fromWindows1252(bytes);
}

// A doubled quote flips the state twice and so changes nothing. "a;b;c,d" counts 2, 1 and 0 and
// gives ";".
QChar LeitorCsv::separador(const QString& texto)
{
    int contagem[3] = {0, 0, 0};
    const QChar candidatos[3] = {QLatin1Char(';'), QLatin1Char(','), QLatin1Char('\t')};
    bool aspas = false;
    for (QChar c : texto) {
        if (c == QLatin1Char('"'))
            aspas = !aspas;
        else if (!aspas && (c == QLatin1Char('\n') || c == QLatin1Char('\r')))
            break;
        else if (!aspas)
            for (int k = 0; k < 3; ++k)
                if (c == candidatos[k])
                    ++contagem[k];
    }
    int melhor = 0;
    // The strict comparison lets the earlier candidate win a tie, so a line with no separator
    // gives ";".
    for (int k = 1; k < 3; ++k)
        if (contagem[k] > contagem[melhor])
            melhor = k;
    return candidatos[melhor];
}

QList<LinhaPlanilha> LeitorCsv::divide(const QString& texto, QChar sep)
{
    QList<LinhaPlanilha> linhas;
    LinhaPlanilha linha;
    QString campo;
    // `citado` tells a quoted empty field (empty text) from a missing one (null); `temAlgo` tells
    // a row from a blank line. With ";", the line a;"";;b gives "a", empty text, null and "b".
    bool aspas = false, citado = false, temAlgo = false;
    auto fechaCampo = [&] {
        linha.append(campo.isEmpty() && !citado ? QVariant() : QVariant(campo));
        campo.clear();
        citado = false;
    };
    auto fechaLinha = [&] {
        fechaCampo();
        linhas.append(linha);
        linha.clear();
        temAlgo = false;
    };
    for (qsizetype i = 0; i < texto.size(); ++i) {
        const QChar c = texto.at(i);
        if (aspas) {
            if (c == QLatin1Char('"')) {
                if (i + 1 < texto.size() && texto.at(i + 1) == QLatin1Char('"'))
                    campo += texto.at(++i);
                else
                    aspas = false;
            } else {
                campo += c;
            }
            continue;
        }
        // A quote opens a quoted field only at its start; later on, as in 5", it is plain text.
        if (c == QLatin1Char('"') && campo.isEmpty()) {
            aspas = citado = temAlgo = true;
        } else if (c == sep) {
            fechaCampo();
            temAlgo = true;
        } else if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            if (c == QLatin1Char('\r') && i + 1 < texto.size() && texto.at(i + 1) == QLatin1Char('\n'))
                ++i;
            if (temAlgo || !campo.isEmpty())
                fechaLinha();
            else
                campo.clear(); // blank line
        } else {
            campo += c;
            temAlgo = true;
        }
    }
    // The last line may have no line break.
    if (temAlgo || !campo.isEmpty())
        fechaLinha();
    return linhas;
}

bool LeitorCsv::le(const QString& arquivo, QList<LinhaPlanilha>& linhas, QString& erro)
{
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly)) {
        erro = u8("Não foi possível ler o arquivo ") + arquivo;
        return false;
    }
    const QString texto = decodifica(f.readAll());
    linhas = divide(texto, separador(texto));
    return true;
}

} // namespace nvx::sheet
