/*
 * Writes small workbooks with the program's own writer and reads workbooks back through a Python
 * process running openpyxl. The two directions share no state and meet only in the file on disk.
 * On the reading side the script and the C++ parsing must agree on the JSON: "c" holds the cells
 * and "w" the column widths.
 */
#include "platform/testing/planilhateste.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include <gtest/gtest.h>

namespace nvx::testing {

bool gravaPlanilhaDados(const QString& arquivo, const QStringList& colunas, const QList<QVariantList>& linhas,
                        bool comDados, sheet::EscritorXlsx::Estilo estilo)
{
    sheet::EscritorXlsx w(arquivo);
    w.novaPlanilha(QStringLiteral("Plan1"));
    for (int c = 0; c < colunas.size(); ++c)
        w.escreve(0, c, colunas[c]);
    // Row 0 holds the column names, so data row `l` lands on sheet row `l + 1`.
    for (int l = 0; l < linhas.size(); ++l)
        for (int c = 0; c < linhas[l].size(); ++c)
            w.escreve(l + 1, c, linhas[l][c], estilo);
    // With 3 columns and 2 data rows the name refers to =Plan1!$A$1:$C$3, header included. The
    // last column is a single letter, so the formula holds for 1 to 26 columns.
    if (comDados)
        w.defineNome(QStringLiteral("DADOS"), QStringLiteral("=Plan1!$A$1:$%1$%2")
                                                 .arg(QChar(char16_t(u'A' + colunas.size() - 1)))
                                                 .arg(linhas.size() + 1));
    return w.fecha();
}

PlanilhaLida lePlanilhaIndependente(const QString& arquivo)
{
    static const char* const programa =
        "import sys, json, openpyxl\n"
        "ws = openpyxl.load_workbook(sys.argv[1]).worksheets[0]\n"
        "c = {}\n"
        "for r in ws.iter_rows():\n"
        "    for x in r:\n"
        "        if x.value is not None:\n"
        "            c[x.coordinate] = [str(x.value), bool(x.font.b), x.data_type, x.number_format]\n"
        "w = {k: d.width for k, d in ws.column_dimensions.items() if d.width}\n"
        "print(json.dumps({'c': c, 'w': w}))\n";
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QString::fromLatin1(programa), arquivo});
    p.waitForFinished(60000);
    // A failed expectation doesn't stop the function: with nothing printed, the parse gives an
    // empty object and the result has no cells.
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    const QJsonObject o = QJsonDocument::fromJson(p.readAllStandardOutput()).object();
    PlanilhaLida r;
    const QJsonObject c = o.value(QStringLiteral("c")).toObject();
    for (auto i = c.begin(); i != c.end(); ++i) {
        const QJsonArray a = i.value().toArray();
        // Read by position, in the order the script lists them: value, bold, type, number format.
        r.celulas.insert(i.key(), {a[0].toString(), a[1].toBool(), a[2].toString(), a[3].toString()});
    }
    const QJsonObject w = o.value(QStringLiteral("w")).toObject();
    for (auto i = w.begin(); i != w.end(); ++i)
        r.larguras.insert(i.key(), i.value().toDouble());
    return r;
}

} // namespace nvx::testing
