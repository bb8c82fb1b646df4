/*
 * Picks the reader for a spreadsheet by its file extension and evens out the rows it returns. The
 * readers fill a local list, which reaches the caller only after success and after the trimming
 * and padding.
 */
#include "platform/sheet/leitorplanilha.h"
#include "platform/base/utf8.h"
#include "platform/sheet/leitorcsv.h"
#include "platform/sheet/leitorxls.h"
#include "platform/sheet/leitorxlsx.h"

#include <QFileInfo>

namespace nvx::sheet {

QString LeitorPlanilha::intervaloNaoEncontrado(const QString& intervalo, const QString& arquivo)
{
    return u8("Intervalo ") + intervalo + u8(" não encontrado em ") + QFileInfo(arquivo).fileName();
}

void LeitorPlanilha::acerta(QList<LinhaPlanilha>& linhas)
{
    auto vazia = [](const LinhaPlanilha& l) {
        return std::all_of(l.begin(), l.end(), [](const QVariant& v) { return v.isNull(); });
    };
    // Empty rows go before the width is measured, so they cannot widen the rest: rows of 3 and 1
    // cells followed by one of 5 nulls become two rows of 3. Empty rows higher up stay, which
    // keeps row positions.
    while (!linhas.isEmpty() && vazia(linhas.last()))
        linhas.removeLast();
    qsizetype largura = 0;
    for (const LinhaPlanilha& l : linhas)
        largura = std::max(largura, l.size());
    for (LinhaPlanilha& l : linhas)
        while (l.size() < largura)
            l.append(QVariant());
}

bool LeitorPlanilha::le(const QString& arquivo, const QString& intervalo, QList<LinhaPlanilha>& linhas, QString* erro)
{
    linhas.clear();
    if (!QFileInfo(arquivo).isFile()) {
        if (erro)
            *erro = u8("Arquivo não encontrado: ") + arquivo;
        return false;
    }
    const QString ext = QFileInfo(arquivo).suffix().toLower();
    QList<LinhaPlanilha> lidas;
    // The readers need a string to write to, while `erro` may be null.
    QString motivo;
    bool ok;
    if (ext == QLatin1String("xls"))
        ok = LeitorXls::le(arquivo, intervalo, lidas, motivo);
    else if (ext == QLatin1String("csv") || ext == QLatin1String("txt"))
        ok = LeitorCsv::le(arquivo, lidas, motivo);
    else
        ok = LeitorXlsx::le(arquivo, intervalo, lidas, motivo);
    if (!ok) {
        if (erro)
            *erro = motivo;
        return false;
    }
    acerta(lidas);
    linhas = std::move(lidas);
    return true;
}

} // namespace nvx::sheet
