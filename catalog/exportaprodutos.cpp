/*
 * Counts the matching products first and opens the output file only when the count lies between
 * one and the limit, so an empty or oversized result ends before the disk is touched. The count
 * and the row query share one where clause and one parameter binder, so both select by the same
 * conditions. The number of rows written is stored only after the file has closed well.
 */
#include "catalog/exportaprodutos.h"

#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "platform/sheet/escritorxlsx.h"

#include <QFile>
#include <QList>

namespace nvx::catalog {

using Estilo = sheet::EscritorXlsx::Estilo;

ExportacaoProdutos::Resultado ExportacaoProdutos::exporta(db::Connection& conn)
{
    linhas = 0;
    const QString ed = editora.trimmed();
    const QString es = especialidade.trimmed();
    QStringList condicoes;
    QVariantList valores;
    if (!ed.isEmpty()) {
        condicoes << QStringLiteral("publisher = :ed");
        valores << ed;
    }
    if (!es.isEmpty()) {
        condicoes << QStringLiteral("(subj1 = :es or subj2 = :es or subj3 = :es)");
        valores << es;
    }
    const QString onde = QStringLiteral(" from livros where ") + condicoes.join(QStringLiteral(" and "));
    // A parameter is set only when its condition went into the SQL text. The speciality appears
    // there three times under one name and is set once.
    const auto parametros = [&](db::Query& q) {
        if (!ed.isEmpty())
            q.setParam(QStringLiteral("ed"), ed);
        if (!es.isEmpty())
            q.setParam(QStringLiteral("es"), es);
    };

    db::Query conta(&conn);
    conta.setSql(QStringLiteral("select count(*) as n") + onde);
    parametros(conta);
    conta.open();
    const int total = conta.field(0).asInteger();
    conta.close();
    if (total == 0)
        return Resultado::SemProdutos;
    if (total > limite)
        return Resultado::Demais;

    db::Query lv(&conn);
    lv.setSql(QStringLiteral("select nbook, isbn1, author, title, edition, ano, list, statcd") + onde
              + QStringLiteral(" order by nbook"));
    parametros(lv);
    lv.open();

    sheet::EscritorXlsx planilha(arquivo, true);
    if (!planilha.aberto())
        return Resultado::FalhaArquivo;
    static const char* const titulos[] = {"NBOOK", "ISBN", "AUTHOR", "TITLE", "EDITION", "ANO", "LIST", "STATCD"};
    QList<int> larguras;
    for (int c = 0; c < 8; ++c) {
        planilha.escreve(0, c, QString::fromLatin1(titulos[c]), Estilo::Negrito);
        larguras << int(qstrlen(titulos[c]));
    }
    // Row 0 holds the headers, so this counter is both the sheet row and the number of products
    // written.
    int linha = 0;
    for (lv.first(); !lv.eof(); lv.next()) {
        ++linha;
        for (int c = 0; c < 8; ++c) {
            const db::Field& f = lv.field(c);
            if (c == 6) {
                // A null price leaves the cell empty instead of showing 0.00.
                if (!f.isNull())
                    planilha.escreve(linha, c, f.asFloat(), Estilo::Decimal2);
                larguras[c] = qMax(larguras[c], 10);
                continue;
            }
            const QString texto = f.asString().trimmed();
            planilha.escreve(linha, c, texto, c == 1 ? Estilo::Texto : Estilo::Normal);
            larguras[c] = qMax(larguras[c], int(texto.size()));
        }
        if (progresso)
            progresso(linha, total);
    }
    lv.close();
    // A longest text of 40 characters gives width 42; a column with only "ANO" gets the minimum of
    // 12.
    for (int c = 0; c < 8; ++c)
        planilha.larguraColuna(c, qMax(12, larguras[c] + 2));
    if (!planilha.fecha()) {
        QFile::remove(arquivo);
        return Resultado::FalhaArquivo;
    }
    linhas = linha;
    return Resultado::Gravado;
}

} // namespace nvx::catalog
