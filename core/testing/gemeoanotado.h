#pragma once
// The annotated twin of a fixed-width test file: the file typed field by field from
// its layout, one "de-ate [valor]" (or "p [valor]") a field under a "linha N tamanho T"
// heading, optionally followed by where the field goes ("R04.VLPED centavos");
// lines starting with "#" are comments. Tests rebuild each line from its
// twin, compare it with the file byte for byte and check what a reader made of every
// field against the values the twin gives.
#include "core/bib/bib_arquivotexto.h"

#include <QFile>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <map>
#include <vector>

namespace nvx::testing {

struct CampoAnotado {
    int de = 0, ate = 0;
    QString valor;
    QString destino; // the words after the value, empty when none
};

struct LinhaAnotada {
    int numero = 0;
    int tamanho = 0;
    std::vector<CampoAnotado> campos;

    // The line as the layout places the fields, blanks elsewhere.
    QString texto() const
    {
        QString l(tamanho, QLatin1Char(' '));
        for (const CampoAnotado& c : campos)
            l.replace(c.de - 1, c.ate - c.de + 1, c.valor);
        return l;
    }
    // The value annotated at the positions, trimmed; empty when none.
    QString em(int de, int ate) const
    {
        for (const CampoAnotado& c : campos)
            if (c.de == de && c.ate == ate)
                return c.valor.trimmed();
        return {};
    }
};

// The twin's lines by their number in the file; a malformed twin gives an empty map
// and `erro` says where.
inline std::map<int, LinhaAnotada> LeGemeoAnotado(const QString& caminho, QString* erro = nullptr)
{
    std::map<int, LinhaAnotada> linhas;
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly)) {
        if (erro)
            *erro = QStringLiteral("sem o arquivo ") + caminho;
        return {};
    }
    static const QRegularExpression cabeca(QStringLiteral("^linha (\\d+) tamanho (\\d+)$"));
    static const QRegularExpression campo(QStringLiteral("^(\\d+)(?:-(\\d+))? \\[(.*)\\](?: (.+))?$"));
    LinhaAnotada* atual = nullptr;
    int n = 0;
    for (const QString& bruta : QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'))) {
        ++n;
        const QString l = bruta.endsWith(QLatin1Char('\r')) ? bruta.chopped(1) : bruta;
        if (l.trimmed().isEmpty() || l.startsWith(QLatin1Char('#')))
            continue;
        if (const auto m = cabeca.match(l); m.hasMatch()) {
            atual = &linhas[m.captured(1).toInt()];
            atual->numero = m.captured(1).toInt();
            atual->tamanho = m.captured(2).toInt();
            continue;
        }
        const auto m = campo.match(l);
        const int de = m.captured(1).toInt();
        const int ate = m.captured(2).isEmpty() ? de : m.captured(2).toInt();
        if (!atual || !m.hasMatch() || m.captured(3).size() != ate - de + 1 || ate > atual->tamanho) {
            if (erro)
                *erro = QStringLiteral("%1:%2: %3").arg(caminho).arg(n).arg(l);
            return {};
        }
        atual->campos.push_back({de, ate, m.captured(3), m.captured(4)});
    }
    return linhas;
}

// Reads the golden file `base` + ".TXT" (Windows-1252) into `linhas` and its twin
// `base` + ".anotado.txt" into `gemeo`; answers what differs between them (the twin's
// errors, a line count, the first line that is not its twin), empty when the file is
// its twin.
inline QString ConfereGemeo(const QString& base, QStringList& linhas, std::map<int, LinhaAnotada>& gemeo)
{
    QString erro;
    const QString arquivo = base + QStringLiteral(".TXT");
    gemeo = LeGemeoAnotado(base + QStringLiteral(".anotado.txt"), &erro);
    if (gemeo.empty())
        return erro.isEmpty() ? QStringLiteral("gêmeo vazio") : erro;
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly))
        return QStringLiteral("sem o arquivo ") + arquivo;
    linhas = Bib::LinhasArquivoTexto(f.readAll());
    if (size_t(linhas.size()) != gemeo.size())
        return QStringLiteral("%1 linhas, o gêmeo tem %2").arg(linhas.size()).arg(gemeo.size());
    for (const auto& [n, l] : gemeo)
        if (n < 1 || n > linhas.size() || linhas[n - 1] != l.texto())
            return QStringLiteral("linha %1 difere do gêmeo").arg(n);
    return {};
}

} // namespace nvx::testing
