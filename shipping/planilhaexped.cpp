/*
 * Turns the filled label buffer into the carrier's workbook. GravaPlanilhaExped looks up the
 * invoice keys of the whole batch, walks the buffer once to build the cells and measure the
 * widths, and then streams the sheet into a temporary file that is renamed over the target. Buffer
 * rows and order numbers are matched by position alone, so both must come from the same run, in
 * the same order.
 */
#include "shipping/planilhaexped.h"
#include "core/bib/bib_dadositens.h"
#include "core/bib/bib_formato.h"
#include "platform/db/dataset.h"
#include "platform/db/field.h"
#include "platform/sheet/escritorxlsx.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryFile>
#include <filesystem>

namespace nvx::shipping {

using Estilo = nvx::sheet::EscritorXlsx::Estilo;

namespace {

// Read by name into cells 0 to 9, so the order must follow the first ten titles; place 9, VALOR,
// is the one formatted as money.
const char* const kCampos[] = {"NOME", "ENDERECO", "BAIRRO", "CIDADE", "ESTADO", "CEP", "CONTATO", "TEL", "NF", "VALOR"};
// A title's place is its cell index: 10 to 14 have no entry in kCampos and are filled one by one
// in GravaPlanilhaExped.
const char* const kTitulos[] = {"NOME", "ENDERECO", "BAIRRO", "CIDADE",       "ESTADO",   "CEP",
                                "CONTATO", "TEL",   "NF",     "VALOR",        "PESO",     "NPED",
                                "CNPJ/CPF", "RASTREAMENTO", "CHAVE NFE"};
constexpr int kColunas = 15;

// A shorter text passes through left() whole and then fails the 44-digit pattern, so it gives an
// empty key too.
QString chaveDe(const QString& inicio)
{
    static const QRegularExpression digitos(QStringLiteral("^[0-9]{44}$"));
    const QString k = inicio.left(44);
    return digitos.match(k).hasMatch() ? k : QString();
}

// The access keys of the orders, read once for the batch.
QHash<qint64, QString> chaves(const QList<qint64>& pedidos)
{
    // Repeated orders are asked for once: 7, 7, 9 becomes 7, 9, the set doing the test and the
    // list keeping the order.
    QHash<qint64, QString> r;
    QList<qint64> unicos;
    QSet<qint64> vistos;
    for (qint64 p : pedidos)
        if (!vistos.contains(p)) {
            vistos.insert(p);
            unicos << p;
        }
    QList<QVariant> chavesLidas;
    for (qint64 p : unicos)
        chavesLidas << p;
    Bib::LeEmLotes(QStringLiteral("select NPED, substr(XML, 1, 44) from NFISCAL where NPED in (%1) order by NPED"), chavesLidas,
              [&](db::DataSet& q) {
                  const qint64 nped = q.field(0).value().toLongLong();
                  // The first row read for an order decides, even when its key came out empty; a
                  // later row does not replace it.
                  if (!r.contains(nped))
                      r.insert(nped, chaveDe(q.field(1).asString()));
              });
    return r;
}

// The weight as a number when it reads as one ("1,5", "2.25"), else as it is.
QVariant peso(const QString& texto)
{
    const QString t = texto.trimmed();
    if (t.isEmpty())
        return {};
    // Works on a copy because the untouched text is the fallback: "1,5" gives 1.5, while "1.234,5"
    // becomes "1.234.5", fails to convert and stays text.
    bool ok = false;
    const double v = QString(t).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
    return ok ? QVariant(v) : QVariant(t);
}

struct Linha {
    QVariant celulas[kColunas];
};

} // namespace

QString AchaXML(qint64 nped)
{
    return chaves({nped}).value(nped);
}

bool GravaPlanilhaExped(db::DataSet& malaDir, const QList<qint64>& pedidos, const QString& caminho)
{
    const QHash<qint64, QString> chave = chaves(pedidos);
    // Column widths from the longest text, known before the rows are streamed out.
    double largura[kColunas];
    // Starting from the title lengths keeps each heading readable over a column of short or empty
    // cells.
    for (int c = 0; c < kColunas; ++c)
        largura[c] = QString::fromLatin1(kTitulos[c]).size();
    // Reads the buffer's current row; `i` serves only to find that row's order in `pedidos`, so
    // the two must advance together.
    const auto linha = [&](int i) {
        Linha l;
        for (int c = 0; c < 10; ++c) {
            const db::Field& f = malaDir[QString::fromLatin1(kCampos[c])];
            // A null value leaves the cell blank instead of showing a zero amount.
            l.celulas[c] = c == 9 ? (f.isNull() ? QString() : Bib::FormataNumero("###,##0.00", f.asFloat()))
                                  : f.asString();
        }
        l.celulas[10] = peso(malaDir[QStringLiteral("PESO")].asString());
        const db::Field& nped = malaDir[QStringLiteral("NPED")];
        l.celulas[11] = nped.isNull() ? QVariant() : QVariant(nped.value().toLongLong());
        l.celulas[12] = malaDir[QStringLiteral("CNPJ")].asString();
        l.celulas[13] = malaDir[QStringLiteral("RASTREAMENTO")].asString();
        // The key goes by `pedidos`, not by the NPED cell above; a row past the end of the list
        // gets no key.
        l.celulas[14] = i < pedidos.size() ? chave.value(pedidos[i]) : QString();
        return l;
    };
    // The rows of the buffer as cells, once: their widths first, then the sheet.
    std::vector<Linha> linhas;
    linhas.reserve(size_t(malaDir.recordCount()));
    int i = 0;
    for (malaDir.first(); !malaDir.eof(); malaDir.next(), ++i) {
        linhas.push_back(linha(i));
        for (int c = 0; c < kColunas; ++c)
            largura[c] = std::max<double>(largura[c], linhas.back().celulas[c].toString().size());
    }

    const QFileInfo destino(caminho);
    // Created in the destination's own folder, since a rename cannot move a file across file
    // systems.
    QTemporaryFile temporario(destino.absoluteDir().filePath(QStringLiteral(".planilha-XXXXXX.xlsx")));
    if (!temporario.open())
        return false;
    // From here the file is removed by the code at the end, not by the object; it is closed so
    // that the writer can open it by name.
    temporario.setAutoRemove(false);
    const QString nomeTemp = temporario.fileName();
    temporario.close();
    bool ok;
    {
        // The block ends the writer's life before the rename below touches the file.
        sheet::EscritorXlsx p(nomeTemp, true);
        ok = p.aberto() && p.novaPlanilha();
        if (ok) {
            for (int c = 0; c < kColunas; ++c)
                p.larguraColuna(c, largura[c] + 2);
            for (int c = 0; c < kColunas; ++c)
                p.escreve(0, c, QString::fromLatin1(kTitulos[c]));
            for (size_t r = 0; r < linhas.size(); ++r) {
                const Linha& l = linhas[r];
                for (int c = 0; c < kColunas; ++c) {
                    const QVariant& v = l.celulas[c];
                    // Empty cells are skipped, not written as empty text.
                    if (v.isNull() || (v.typeId() == QMetaType::QString && v.toString().isEmpty()))
                        continue;
                    // Only the weight and the order number can be numbers, and a weight that did
                    // not convert still goes as text. The 44 digits of the key would not survive
                    // as a floating-point number.
                    const bool numero = c == 10 || c == 11;
                    p.escreve(int(r) + 1, c, v, numero && v.typeId() != QMetaType::QString ? Estilo::Normal : Estilo::Texto);
                }
            }
            ok = p.fecha();
        }
    }
    malaDir.first();
    // Put in the place of the old file in one step: an old file is never lost half way.
    if (ok) {
        // The error_code form reports a failure instead of throwing, so the temporary file is
        // still removed below.
        std::error_code erro;
        std::filesystem::rename(nomeTemp.toStdString(), caminho.toStdString(), erro);
        ok = !erro;
    }
    if (!ok)
        QFile::remove(nomeTemp);
    return ok;
}

} // namespace nvx::shipping
