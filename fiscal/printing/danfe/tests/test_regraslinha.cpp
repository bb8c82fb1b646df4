// The line rules of receipt text, case by case.
#include "fiscal/printing/danfe/regraslinha.h"
#include "platform/testing/printto.h"

#include <gtest/gtest.h>

using namespace nvx::danfe;

namespace {

QString TextoRegra(const char* s) { return QString::fromUtf8(s); }

TEST(RegrasLinha, QuebraLinhas)
{
    struct Caso {
        const char* texto;
        int colunas;
        const char* esperado;
    } casos[] = {
        {"", 10, ""},
        {"curto", 10, "curto"},
        {"exatamente", 10, "exatamente"},
        {"uma frase que passa da largura", 10, "uma frase\nque passa\nda largura"},
        {"muitos    brancos aqui", 8, "muitos\nbrancos\naqui"},
        {"palavragrandedemais x", 8, "palavrag\nrandedem\nais x"},
        {"linha um\nlinha dois longa", 10, "linha um\nlinha dois\nlonga"},
        {"a\r\nb\rc", 10, "a\nb\nc"},
        {"a\n\nb", 10, "a\n\nb"},
        {"Rua José, 12 Centro São Paulo-SP", 16, "Rua José, 12\nCentro São\nPaulo-SP"},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(QuebraLinhas(TextoRegra(c.texto), c.colunas), TextoRegra(c.esperado)) << c.texto;
    for (const Caso& c : casos)
        for (const TrechoLinha& l : LinhasQuebradas(TextoRegra(c.texto), c.colunas))
            EXPECT_LE(l.tamanho, c.colunas) << c.texto;
}

TEST(RegrasLinha, Preenchimentos)
{
    EXPECT_EQ(PreencheDireita(TextoRegra("ab"), 5), TextoRegra("ab   "));
    EXPECT_EQ(PreencheDireita(TextoRegra("abcdef"), 4), TextoRegra("abcd"));
    EXPECT_EQ(PreencheEsquerda(TextoRegra("-1,00"), 8), TextoRegra("   -1,00"));
    EXPECT_EQ(PreencheEsquerda(TextoRegra("123456"), 4), TextoRegra("1234"));
    EXPECT_EQ(PreencheCentro(TextoRegra("ab"), 7, QLatin1Char('=')), TextoRegra("==ab==="));
    EXPECT_EQ(PreencheCentro(TextoRegra("abc"), 7, QLatin1Char('=')), TextoRegra("==abc=="));
    EXPECT_EQ(PreencheCentro(TextoRegra(" Pendente de autorização "), 48, QLatin1Char('=')),
              TextoRegra("=========== Pendente de autorização ============"));
    EXPECT_EQ(PreencheCentro(TextoRegra("abcdef"), 4, QLatin1Char('=')), TextoRegra("abcdef"));
}

TEST(RegrasLinha, Justifica)
{
    struct Caso {
        const char* texto;
        int colunas;
        const char* esperado;
    } casos[] = {
        // No separator: padded, or cut.
        {"sem separador", 16, "sem separador   "},
        {"sem separador algum", 8, "sem sepa"},
        // One gap takes the whole room.
        {"Troco R$|5,00", 20, "Troco R$        5,00"},
        // Room 10 over 3 gaps: 3, 3 and the last one 4... (10 = 3*3 + 1).
        {"a|b|c|d", 14, "a   b   c    d"},
        // Room 11 over 3 gaps: 3, 4, 4 (remainder 2 to the last two gaps).
        {"a|b|c|d", 15, "a   b    c    d"},
        // Trimmed before spreading; blanks inside the pieces stay.
        {"  FORMA DE PAGAMENTO | VALOR PAGO R$  ", 40, "FORMA DE PAGAMENTO         VALOR PAGO R$"},
        // Cut first: the separator past the width is gone.
        {"abcdefgh|ij", 6, "abcdef"},
        // A separator at the very end leaves the gap at the end.
        {"abc|", 6, "abc   "},
        // The item heading at 64 columns: 20 blanks over 6 gaps, the last two get 4.
        {"#|Código|Descrição|Qtde|Un|Valor unit.|Valor total", 64,
         "#   Código   Descrição   Qtde   Un    Valor unit.    Valor total"},
        // At 48 the heading is cut first, then spread one blank a gap.
        {"#|Código|Descrição|Qtde|Un|Valor unit.|Valor total", 48,
         "# Código Descrição Qtde Un Valor unit. Valor tot"},
    };
    for (const Caso& c : casos) {
        const QString r = Justifica(TextoRegra(c.texto), c.colunas);
        EXPECT_EQ(r, TextoRegra(c.esperado)) << c.texto;
        EXPECT_EQ(r.size(), c.colunas) << c.texto;
    }
    EXPECT_EQ(Justifica(TextoRegra("x;y"), 5, QLatin1Char(';')), TextoRegra("x   y"));
}

} // namespace
