/*
 * Writes a data set to an xlsx sheet with optional title lines, a header row, one line per record
 * and widths fitted to the longest text. The work goes to a temporary file beside the target,
 * which takes the target's name only after the writer has closed it successfully. The data set's
 * cursor is moved and ends past the last row.
 */
#include "receivables/planilhacobranca.h"
#include "platform/db/dataset.h"
#include "platform/db/field.h"
#include "platform/sheet/escritorxlsx.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <filesystem>

namespace nvx::receivables {

using sheet::EscritorXlsx;

bool GravaPlanilhaCobranca(const QString& arquivo, db::DataSet& linhas, const PlanilhaCobranca& p,
                           const std::function<void(int, int)>& progresso)
{
    const QString temporario = arquivo + QStringLiteral(".tmp");
    QFile::remove(temporario);
    bool ok = false;
    {
        // The inner scope destroys the writer before the rename, so it no longer holds the file by
        // then.
        EscritorXlsx w(temporario, true);
        if (!w.aberto() || !w.novaPlanilha())
            return false;
        // The title column counts from 1 and the writer's from 0; 0 or less falls back to the
        // first column.
        const int ct = std::max(0, p.colunaTitulo - 1);
        if (!p.titulo.isEmpty()) {
            w.escreve(0, ct, p.titulo, EscritorXlsx::Estilo::Negrito);
            w.escreve(1, ct, p.periodo);
        }
        const int cabecalho = p.linhaCabecalho;
        const int n = int(p.colunas.size());
        // The additional slot belongs to the extra column; without one it stays 0 and the width
        // loop skips it.
        std::vector<int> largura(size_t(n + 1), 0);
        const auto cabe = [&largura](int c, const QString& t) { largura[size_t(c)] = std::max(largura[size_t(c)], int(t.size())); };
        for (int c = 0; c < n; ++c) {
            w.escreve(cabecalho, c, p.colunas[size_t(c)].titulo, EscritorXlsx::Estilo::Negrito);
            cabe(c, p.colunas[size_t(c)].titulo);
        }
        if (p.extra) {
            w.escreve(cabecalho, n, p.tituloExtra, EscritorXlsx::Estilo::Negrito);
            cabe(n, p.tituloExtra);
        }
        const int total = linhas.recordCount();
        int linha = cabecalho + 1;
        // The fields looked up once: each follows the current row.
        std::vector<const db::Field*> campos;
        // Calculated columns get a null placeholder so that the indexes stay aligned with
        // p.colunas.
        for (const ColunaPlanilha& col : p.colunas)
            campos.push_back(col.calculo ? nullptr : &linhas.fieldByName(col.campo));
        for (linhas.first(); !linhas.eof(); linhas.next(), ++linha) {
            for (int c = 0; c < n; ++c) {
                const ColunaPlanilha& col = p.colunas[size_t(c)];
                // The first match decides the cell type: calculation, decimal, integer, date, then
                // trimmed text.
                if (col.calculo) {
                    const QString t = col.calculo(linhas);
                    w.escreve(linha, c, t, EscritorXlsx::Estilo::Texto);
                    cabe(c, t);
                    continue;
                }
                const db::Field& f = *campos[size_t(c)];
                if (col.numero) {
                    // A null decimal is written as 0, whereas null integers and dates leave their
                    // cell unwritten.
                    w.escreve(linha, c, f.isNull() ? 0.0 : f.asFloat(), EscritorXlsx::Estilo::Decimal2);
                    cabe(c, QString::number(f.asFloat(), 'f', 2));
                } else if (col.inteiro) {
                    if (!f.isNull())
                        w.escreve(linha, c, f.asLargeInt());
                    cabe(c, QString::number(f.asLargeInt()));
                } else if (col.data) {
                    if (!f.isNull())
                        w.escreve(linha, c, f.asDate());
                    cabe(c, QStringLiteral("00/00/0000"));
                } else {
                    const QString t = f.asString().trimmed();
                    w.escreve(linha, c, t, EscritorXlsx::Estilo::Texto);
                    cabe(c, t);
                }
            }
            if (p.extra) {
                const QString t = p.extra(linhas);
                w.escreve(linha, n, t, EscritorXlsx::Estilo::Texto);
                cabe(n, t);
            }
            // Counts from 1: the first record sits one line below the header.
            if (progresso)
                progresso(linha - cabecalho, total);
        }
        for (int c = 0; c <= n; ++c)
            if (largura[size_t(c)] > 0)
                w.larguraColuna(c, largura[size_t(c)] + 2);
        ok = w.fecha();
    }
    // Put in the place of the old file in one step: an old file is never lost half way.
    if (ok) {
        std::error_code erro;
        // Replaces an existing target; the error_code form reports a failure as a value instead of
        // throwing, so the temporary file can still be removed below.
        std::filesystem::rename(temporario.toStdString(), arquivo.toStdString(), erro);
        ok = !erro;
    }
    if (!ok)
        QFile::remove(temporario);
    return ok;
}

} // namespace nvx::receivables
