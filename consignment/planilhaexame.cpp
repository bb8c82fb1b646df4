/*
 * Writes a dataset of exam items to a workbook in two passes over the same rows: the first
 * measures the text of the columns, the second writes the cells and adds up the totals. Both
 * passes get their values from celulaExame, so widths are measured on the same values that are
 * written. The caller's dataset is moved by both passes and its position is not restored.
 */
#include "consignment/planilhaexame.h"
#include "platform/db/dataset.h"
#include "platform/sheet/escritorxlsx.h"

#include <algorithm>
#include <array>

namespace nvx::consignment {

namespace {

using Estilo = sheet::EscritorXlsx::Estilo;

const char* const kTitulosExame[] = {"#LIVRO", "ISBN", "EDITORA", "DESCRICAO", "DATA", "PEDIDO", "NFISCAL", "QTDE", "VALOR"};
constexpr int kColunasExame = 9;

QVariant celulaExame(db::DataSet& d, int coluna)
{
    // Same order as kTitulosExame. The case numbers below and the columns 1, 3, 7 and 8 used by
    // the writer are positions in this list, so moving a column means changing them all.
    static const char* const campos[kColunasExame] = {"nbook", "isbn1", "shortn", "Titulo", "dtped",
                                                      "nped", "nf", "qtde", "Valor"};
    const db::Field& f = d[QString::fromLatin1(campos[coluna])];
    // A null gives an invalid QVariant, whose text is empty, so it adds nothing to the width.
    if (f.isNull())
        return {};
    switch (coluna) {
    case 4: return f.asDate();
    case 5:
    case 6:
    case 7: return f.asInteger();
    case 8: return f.asFloat();
    default: return f.asString().trimmed();
    }
}

} // namespace

bool GravaPlanilhaExame(db::DataSet& d, const QString& titulo, const QString& cliente, const QString& caminho)
{
    // Columns as wide as their longest text.
    std::array<int, kColunasExame> largura{};
    for (int c = 0; c < kColunasExame; ++c)
        largura[size_t(c)] = int(qstrlen(kTitulosExame[c]));
    // The title and the customer are written in column 3, so they count towards its width.
    largura[3] = std::max<int>({largura[3], int(titulo.size()), int(cliente.size())});
    for (d.first(); !d.eof(); d.next())
        for (int c = 0; c < kColunasExame; ++c)
            largura[size_t(c)] = std::max<int>(largura[size_t(c)], int(celulaExame(d, c).toString().size()));
    const auto g = sheet::EscritorXlsx::gravaCompleta(caminho, [&](sheet::EscritorXlsx& p) {
        // At most 80 characters plus 2: a 120-character title gives 82, a column no longer than
        // "DESCRICAO" gives 11.
        for (int c = 0; c < kColunasExame; ++c)
            p.larguraColuna(c, std::min(largura[size_t(c)], 80) + 2);
        p.escreve(0, 3, titulo, Estilo::Negrito);
        p.escreve(1, 3, cliente, Estilo::Negrito);
        for (int c = 0; c < kColunasExame; ++c)
            p.escreve(3, c, QString::fromLatin1(kTitulosExame[c]), Estilo::Negrito);
        int linha = 4;
        qint64 qtde = 0;
        double valor = 0;
        for (d.first(); !d.eof(); d.next(), ++linha) {
            for (int c = 0; c < kColunasExame; ++c)
                p.escreve(linha, c, celulaExame(d, c), c == 1 ? Estilo::Texto : c == 8 ? Estilo::Contabil : Estilo::Normal);
            // The total adds vltotal, not the unit price shown in column 8: two rows of 3 at 10.00
            // show 10.00 each and total 6 and 60.00.
            qtde += d[QStringLiteral("qtde")].asInteger();
            valor += d[QStringLiteral("vltotal")].asFloat();
        }
        // Without rows linha is still 4, so zero totals stand right below the headers.
        p.escreve(linha, 0, QStringLiteral("Total:"), Estilo::Negrito);
        p.escreve(linha, 7, qtde, Estilo::Negrito);
        p.escreve(linha, 8, valor, Estilo::NegritoContabil);
        return true;
    });
    return g == sheet::EscritorXlsx::Gravacao::Gravado;
}

} // namespace nvx::consignment
