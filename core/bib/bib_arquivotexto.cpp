/*
 * Reads fixed-width text in two stages: bytes become decoded lines, then positions in a line
 * become text, numbers or dates. The conversions trim blanks first and report bad content through
 * their result instead of throwing. DataCampo relies on InteiroCampo for its parts.
 */
#include "core/bib/bib_arquivotexto.h"
#include "platform/base/digitos.h"
#include "platform/base/windows1252.h"

#include <algorithm>

namespace Bib {

QStringList LinhasArquivoTexto(const QByteArray& bytes)
{
    // Empty input splits into one empty text, removed below, so it gives no lines.
    QStringList linhas = nvx::fromWindows1252(bytes).split(QLatin1Char('\n'));
    if (!linhas.isEmpty() && linhas.constLast().isEmpty())
        linhas.removeLast();
    for (QString& l : linhas)
        if (l.endsWith(QLatin1Char('\r')))
            l.chop(1);
    return linhas;
}

QString CampoPosicao(const QString& linha, int de, int ate)
{
    return linha.mid(de - 1, ate - de + 1);
}

QStringView VistaPosicao(const QString& linha, int de, int ate)
{
    // Start and length are clamped to the line: positions 3 to 8 of a 4-character line give 2
    // characters. The view points into the line, which must outlive it.
    const qsizetype inicio = std::min<qsizetype>(de - 1, linha.size());
    return QStringView(linha).mid(inicio, std::min<qsizetype>(ate - de + 1, linha.size() - inicio));
}

bool InteiroCampo(QStringView campo, bool comSinal, qint64* valor)
{
    QStringView t = campo.trimmed();
    bool negativo = false;
    if (comSinal && t.startsWith(QLatin1Char('-'))) {
        negativo = true;
        t = t.mid(1);
    }
    // Eighteen digits always fit a qint64, so the sum below cannot overflow; leading zeros count.
    if (t.isEmpty() || t.size() > 18)
        return false;
    qint64 v = 0;
    for (const QChar c : t) {
        if (!nvx::EhDigito(c))
            return false;
        v = v * 10 + (c.unicode() - '0');
    }
    *valor = negativo ? -v : v;
    return true;
}

QDate DataCampo(QStringView campo)
{
    const QStringView t = campo.trimmed();
    const auto numero = [&t](int de, int n) {
        qint64 v = -1;
        return t.mid(de, n).size() == n && InteiroCampo(t.mid(de, n), false, &v) ? int(v) : -1;
    };
    if (t.size() == 8 && t[2] == QLatin1Char('/') && t[5] == QLatin1Char('/')) {
        const int d = numero(0, 2), m = numero(3, 2), a = numero(6, 2);
        // "05/03/24" gives 5 March 2024.
        return d < 0 || m < 0 || a < 0 ? QDate() : QDate(2000 + a, m, d);
    }
    if (t.size() == 8 && std::all_of(t.begin(), t.end(), [](QChar c) { return nvx::EhDigito(c); }))
        return QDate(numero(0, 4), numero(4, 2), numero(6, 2));
    return QDate();
}

} // namespace Bib
