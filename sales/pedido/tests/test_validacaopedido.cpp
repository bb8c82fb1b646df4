/*
 * Checks the order-validation functions on plain values, without a database: which operation codes
 * count as the company dealing with itself, how two document numbers are matched, which years of
 * referenced invoices may not be mixed, and how typed invoice totals are compared with calculated
 * ones. The comparison tests build two TotaisNF values, through totais or field by field, and
 * check the exact text returned, where an empty string means that no difference is reported. The
 * totals test changes the process-wide default locale and sets it to C when it ends.
 */
#include "sales/pedido/validacaopedido.h"

#include <QLocale>
#include <gtest/gtest.h>

using namespace nvx;
using namespace nvx::sales;

namespace {

TEST(ValidacaoPedido, OperacoesQueAEmpresaFazConsigoMesma)
{
    for (const char* op : {"9", "A", "B", "C", "D", "E", "F", "G", "H", "O", "P", "R", "X"})
        EXPECT_TRUE(OperacaoConsigoMesma(QString::fromLatin1(op))) << op;
    // "9A" starts with an accepted code and is still refused, so the whole code has to match; an
    // empty code is refused too.
    for (const char* op : {"1", "2", "4", "6", "8", "I", "L", "M", "Q", "U", "", "9A"})
        EXPECT_FALSE(OperacaoConsigoMesma(QString::fromLatin1(op))) << op;
}

TEST(ValidacaoPedido, DocumentosComparadosPelosDigitos)
{
    // The punctuation is ignored: both sides come down to the digits 12345678000195.
    EXPECT_TRUE(MesmoDocumento(QStringLiteral("12.345.678/0001-95"), QStringLiteral("12345678000195")));
    // Branch 0002 of the same company is a different document, although the root test below
    // accepts the pair.
    EXPECT_FALSE(MesmoDocumento(QStringLiteral("12.345.678/0002-76"), QStringLiteral("12345678000195")));
    // A party without a document is not the company, even when the company has none.
    EXPECT_FALSE(MesmoDocumento(QString(), QString()));
    // The root is the first eight digits, 12345678 on both sides, whatever the branch and check
    // digits that follow.
    EXPECT_TRUE(MesmaRaizCNPJ(QStringLiteral("12.345.678/0002-76"), QStringLiteral("12345678000195")));
    EXPECT_FALSE(MesmaRaizCNPJ(QStringLiteral("98.765.432/0001-98"), QStringLiteral("12345678000195")));
    EXPECT_FALSE(MesmaRaizCNPJ(QString(), QStringLiteral("12345678000195")));
}

TEST(ValidacaoPedido, AnosDasNotasReferenciadas)
{
    struct Caso {
        QStringList anos;
        bool misturados;
    };
    // The cases place the boundary between 17 and 18: a list is mixed when it has a year up to 17
    // together with one from 18 on. So 16, 17, 19 is mixed and 19, 20 is not, while empty years
    // have no effect on the result.
    const Caso casos[] = {
        {{"18", "19"}, false}, {{"17", "18"}, true},       {{"", "17", "18"}, true}, {{"19", "20"}, false},
        {{"17", "17"}, false}, {{"16", "17", "19"}, true}, {{"", ""}, false},        {{"18"}, false},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(AnosReferenciaMisturados(c.anos), c.misturados) << c.anos.join(QLatin1Char(',')).toStdString();
}

// Builds one side of a comparison; the taxes other than ICMS keep the defaults of TotaisNF.
TotaisNF totais(double total, double desconto, double produtos, double icms = 0)
{
    TotaisNF t;
    t.total = Currency::fromDouble(total);
    t.desconto = Currency::fromDouble(desconto);
    t.produtos = Currency::fromDouble(produtos);
    t.icms = Currency::fromDouble(icms);
    return t;
}

TEST(ValidacaoPedido, TotaisLancadosComparadosEmUnidadesInteiras)
{
    const QString totaisDiferem = QStringLiteral("Os totais lançados diferem do valor da Nota.");
    struct Caso {
        const char* nome;
        TotaisNF lancados, calculados;
        bool valeCompra;
        QString mensagem;
    };
    // Each side is rounded to whole units before comparing: 100.49, 4.51 and 105.4999 become 100,
    // 5 and 105 and match, while 100.50 becomes 101 and differs from 100. Taxes round likewise, so
    // 9.6 and 10.4 are both 10, but 1234.4 and 1334.5 give 1234 and 1335. The message shows the
    // amounts as they were before rounding, with two decimals.
    const Caso casos[] = {
        {"iguais", totais(100, 5, 105), totais(100, 5, 105), false, {}},
        {"menos de meia unidade", totais(100, 5, 105), totais(100.49, 4.51, 105.4999), false, {}},
        {"meia unidade arredonda para cima", totais(100, 5, 105), totais(100.50, 5, 105), false, totaisDiferem},
        {"desconto difere", totais(100, 5, 105), totais(100, 7, 105), false, totaisDiferem},
        {"produtos diferem", totais(100, 5, 105), totais(100, 5, 107), false, totaisDiferem},
        // A typed total of 1.00 compares the taxes only: the totals may differ.
        {"1,00 compara os impostos", totais(1, 0, 0, 9.6), totais(100, 5, 105, 10.4), false, {}},
        {"1,00 com ICMS diferente", totais(1, 0, 0, 9), totais(100, 5, 105, 10), false,
         QStringLiteral("O ICMS lançado difere do valor calculado.\rLançado: 9,00  Calculado: 10,00")},
        {"1,01 compara os totais", totais(1.01, 0, 0, 9), totais(1.01, 0, 0, 10), false, {}},
        {"vale compara os impostos", totais(500, 0, 0, 1234.4), totais(100, 0, 0, 1334.5), true,
         QStringLiteral("O ICMS lançado difere do valor calculado.\rLançado: 1.234,40  Calculado: 1.334,50")},
        {"imposto não lançado não é comparado", totais(0, 0, 0, 0), totais(100, 5, 105, 10), false, {}},
    };
    // The comparison does not depend on the machine's language.
    for (const QLocale& idioma : {QLocale(QLocale::English, QLocale::UnitedStates), QLocale(QLocale::Portuguese, QLocale::Brazil)}) {
        QLocale::setDefault(idioma);
        for (const Caso& c : casos)
            EXPECT_EQ(DiferencaTotaisNF(c.lancados, c.calculados, c.valeCompra), c.mensagem) << c.nome;
    }
    // The default locale belongs to the process, so without this line later tests would inherit
    // the Brazilian one.
    QLocale::setDefault(QLocale::c());
}

TEST(ValidacaoPedido, ImpostosNaOrdemDaNota)
{
    TotaisNF lancados;
    // A total of one unit selects the comparison of taxes. The calculated side starts as a copy,
    // so just the fields changed below can differ.
    lancados.total = Currency::fromUnits(1);
    lancados.baseICMS = Currency::fromUnits(50);
    lancados.baseICMSST = Currency::fromUnits(70);
    lancados.ipi = Currency::fromUnits(3);
    TotaisNF calculados = lancados;
    calculados.ipi = Currency::fromUnits(4);
    EXPECT_EQ(DiferencaTotaisNF(lancados, calculados, false),
              QStringLiteral("O IPI lançado difere do valor calculado.\rLançado: 3,00  Calculado: 4,00"));
    // The IPI difference is still there, so getting the ICMS ST message shows that this base is
    // checked earlier and that one difference is reported per call. 69.4 rounds to 69, against 70.
    calculados.baseICMSST = Currency::fromDouble(69.4);
    EXPECT_EQ(DiferencaTotaisNF(lancados, calculados, false),
              QStringLiteral("A base ICMS ST lançada difere do valor calculado.\rLançado: 70,00  Calculado: 69,40"));
    // Now three taxes differ and the ICMS base, 50 against 49, comes first.
    calculados.baseICMS = Currency::fromDouble(49.4);
    EXPECT_EQ(DiferencaTotaisNF(lancados, calculados, false),
              QStringLiteral("A base ICMS lançada difere do valor calculado.\rLançado: 50,00  Calculado: 49,40"));
}

} // namespace
