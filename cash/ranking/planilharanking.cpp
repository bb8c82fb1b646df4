/*
 * Writes a ranking to a spreadsheet through a callback given to GravaPlanilha, whose result is
 * returned. A first pass over the rows measures the columns, and a second writes them below two
 * heading rows and the column titles.
 */
#include "cash/ranking/planilharanking.h"

#include "cash/ranking/ranking.h"
#include "platform/sheet/escritorxlsx.h"
#include "platform/sheet/gravaplanilha.h"


#include <algorithm>

namespace nvx::cash {

namespace {

using Estilo = sheet::EscritorXlsx::Estilo;

const char* const kTitulos[] = {"#", "ISBN", "TITULO", "QTDE", "PREÇO MÉDIO"};

// The average price cut (not rounded) to cents.
double precoMedio(Currency vendas, int qtde)
{
    // Integer division drops the remainder: 20.00 over 3 gives 6.66, not 6.67. The quantity must
    // not be 0.
    const qint64 centavos = vendas.raw() / qtde / (Currency::Scale / 100);
    return double(centavos) / 100;
}

} // namespace

bool gravaPlanilhaRanking(const QString& caminho, const Ranking& ranking, const QString& periodo,
                          const QString& cnpj, const QString& razaoSocial)
{
    return sheet::GravaPlanilha(caminho, [&](sheet::EscritorXlsx& p) {
        if (!p.novaPlanilha())
            return false;
        // Starts from the lengths of the titles. Each column then gets 2 more, with a floor of 12:
        // a 13-character ISBN gives 15.
        double largura[5] = {1, 4, 6, 4, 11};
        for (const LinhaRanking& l : ranking.linhas) {
            largura[1] = std::max<double>(largura[1], l.isbn.size());
            largura[2] = std::max<double>(largura[2], l.titulo.size());
        }
        for (int c = 0; c < 5; ++c)
            p.larguraColuna(c, std::max(largura[c] + 2, 12.0));
        p.escreve(0, 2, QString(QStringLiteral("RANKING DE VENDAS: ") + periodo), Estilo::Negrito);
        p.escreve(1, 2, QString(QStringLiteral("LIVRARIA: ") + cnpj + QStringLiteral(" - ") + razaoSocial),
                  Estilo::Negrito);
        for (int c = 0; c < 5; ++c)
            p.escreve(2, c, QString::fromUtf8(kTitulos[c]), c < 4 ? Estilo::Negrito : Estilo::Normal);
        int linha = 3;
        for (const LinhaRanking& l : ranking.linhas) {
            // Skipped rows would divide by zero in precoMedio.
            if (l.qtde == 0)
                continue;
            // Row 3 gets position 1, and skipped rows leave no gap in the numbering.
            p.escreve(linha, 0, linha - 2);
            p.escreve(linha, 1, l.isbn, Estilo::Texto);
            p.escreve(linha, 2, l.titulo);
            p.escreve(linha, 3, l.qtde);
            p.escreve(linha, 4, precoMedio(l.vendas, l.qtde), Estilo::Decimal2);
            ++linha;
        }
        return true;
    });
}

} // namespace nvx::cash
