// The files of one order's items (transfer "T", branch order "P", event stock "E")
// and the branch stock file "EST".
#include "mail/arquivoexportacao.h"
#include "mail/geradoresexportacao.h"
#include "mail/leitorexportacao.h"
#include "mail/linhaexportacao.h"
#include "platform/db/connection.h"
#include "platform/db/dataset.h"
#include "platform/db/field.h"

namespace nvx::mail {

namespace {

// A text of the stock file between single quotes: a quote or comma inside it, which
// the reading side would take for the end of the text or of the value, becomes a blank.
QString aspas(const QString& v)
{
    // Each replacement is one character for one, so a text padded beforehand keeps its width:
    // O'Neil, X becomes 'O Neil  X'.
    QString s = v;
    for (QChar& ch : s)
        if (ch == QLatin1Char('\'') || ch == QLatin1Char(','))
            ch = QLatin1Char(' ');
    return QLatin1Char('\'') + s + QLatin1Char('\'');
}

// The lines of both layouts; `estoque` the event stock's header.
ResultadoExportacao arquivoItens(const QString& caminho, const CabecalhoItens& c, bool estoque, db::DataSet& itens,
                                 const ProgressoExportacao& progresso)
{
    // Writes the header, then one line per item, and concludes the file last. A failure at any of
    // these steps comes back as the text in mensagem, with gerado still false.
    ResultadoExportacao r;
    ArquivoExportacao arquivo(caminho);
    r.mensagem = arquivo.abre();
    if (!r.mensagem.isEmpty())
        return r;
    try {
        LinhaExportacao h(QString(c.tipo), c.nped);
        h.tipo(QString(c.tipo));
        // The two headers differ only in the branch and order number: the event stock aligns the
        // branch right and lays the order out as a number, the other takes both as text.
        if (estoque) {
            h.textoDireita("Filial", c.filial.trimmed(), 3);
            h.numero("NPed", c.nped, 7);
        } else {
            h.texto("Filial", c.filial.trimmed(), 3);
            const QString nped = QString::number(c.nped);
            // The length is checked before the number is laid out as text: 12345678 has 8
            // characters for a field of 7 and goes to recusa.
            if (nped.size() > 7)
                h.recusa("NPed", int(nped.size()), 7);
            h.texto("NPed", nped, 7);
        }
        // Amounts go as whole cents with no decimal separator, so a total of 12.50 is laid out as
        // 1250.
        h.numero("Total", Centesimos(Currency::fromDouble(c.total)), 8, QLatin1Char(' '), 3)
            .texto("NF", c.nf.trimmed(), 6)
            .texto("Serie", c.serie.trimmed(), 2)
            .data(c.data);
        arquivo.linha(h.linha());

        // The buffer is walked by row, so the screen's cursor stays where it was.
        const int nbook = itens.fieldByName(QStringLiteral("NBOOK")).index();
        const int qtde = itens.fieldByName(QStringLiteral("QTDE")).index();
        const int prlista = itens.fieldByName(QStringLiteral("PRLISTA")).index();
        const int prunit = itens.fieldByName(QStringLiteral("PRUNIT")).index();
        // A dataset that is not active counts as no rows, and the file then holds the header
        // alone.
        const int n = itens.active() ? itens.rowCount() : 0;
        for (int i = 0; i < n; ++i) {
            LinhaExportacao l(QStringLiteral("item"), c.nped);
            l.texto("NBOOK", itens.valueAt(i, nbook).toString().trimmed(), 6)
                .numero("QTDE", db::Field::toInt(itens.valueAt(i, qtde)), 4)
                .numero("PrLista", Centesimos(Currency::fromDouble(db::Field::toDouble(itens.valueAt(i, prlista)))), 8,
                        QLatin1Char(' '), 3)
                .numero("PrUnit", Centesimos(Currency::fromDouble(db::Field::toDouble(itens.valueAt(i, prunit)))), 8,
                        QLatin1Char(' '), 3);
            arquivo.linha(l.linha());
            if (progresso)
                progresso(i + 1, n);
        }
    } catch (const ErroLeiaute& e) {
        // Returning here skips conclui(), so a value that does not fit its field never yields a
        // concluded file.
        r.mensagem = e.mensagem();
        return r;
    }
    r.mensagem = arquivo.conclui();
    if (!r.mensagem.isEmpty())
        return r;
    r.gerado = true;
    return r;
}

} // namespace

ResultadoExportacao GeraTransfSaida(const QString& caminho, const CabecalhoItens& cabecalho, db::DataSet& itens,
                                    const ProgressoExportacao& progresso)
{
    // The header's tipo is written as the caller set it.
    return arquivoItens(caminho, cabecalho, false, itens, progresso);
}

ResultadoExportacao GeraExportEstCrg(const QString& caminho, const CabecalhoItens& cabecalho, db::DataSet& itens,
                                     const ProgressoExportacao& progresso)
{
    // The type is set on a copy, so the caller's header keeps its own.
    CabecalhoItens c = cabecalho;
    c.tipo = QLatin1Char('E');
    return arquivoItens(caminho, c, true, itens, progresso);
}

ResultadoExportacao GeraExportEstoque(db::Connection& conexao, const QString& caminho, const QString& filial,
                                      const ProgressoExportacao& progresso)
{
    ResultadoExportacao r;
    // The sum covers the same seven quantities the lines carry. Without coalesce, one null among
    // them would make the whole sum null and drop the row.
    LeitorExportacao q(conexao,
                       QStringLiteral("select nbook, filial, disp, reserva, qtped, exame, consig, dp, ev, di, locest from "
                                      "estoque where filial = ? and coalesce(disp, 0) + coalesce(reserva, 0) + "
                                      "coalesce(qtped, 0) + coalesce(consig, 0) + coalesce(exame, 0) + coalesce(ev, 0) + "
                                      "coalesce(dp, 0) <> 0"),
                       {filial});
    // The first row is fetched before the file is opened, so a branch with nothing to export
    // leaves the path untouched. The result then has gerado false and an empty mensagem, which
    // sets it apart from a failure.
    if (!q.proxima())
        return r;
    ArquivoExportacao arquivo(caminho);
    r.mensagem = arquivo.abre();
    if (!r.mensagem.isEmpty())
        return r;
    // The order here is the order of the values in the line, which carries no column names.
    static const char* const kQuantidades[] = {"DISP", "RESERVA", "QTPED", "EXAME", "CONSIG", "DP", "EV"};
    int feitos = 0;
    QString l;
    do {
        // The padding comes before the quotes, so the blanks fall inside them: code 123 is written
        // as '123   '.
        l = aspas(q.texto("NBOOK").leftJustified(6, QLatin1Char(' '))) + QLatin1Char(',') + aspas(q.texto("FILIAL"));
        for (const char* coluna : kQuantidades)
            l += QLatin1Char(',') + QString::number(q.inteiro(coluna));
        l += QLatin1Char(',') + aspas(q.texto("DI")) + QLatin1Char(',') + aspas(q.texto("LOCEST"));
        arquivo.linha(l);
        // The total is passed as 0 because the rows are read one by one and never counted
        // beforehand.
        if (progresso)
            progresso(++feitos, 0);
    } while (q.proxima());
    r.mensagem = arquivo.conclui();
    if (!r.mensagem.isEmpty())
        return r;
    r.gerado = true;
    return r;
}

} // namespace nvx::mail
