/*
 * Weighs the characters of a document into a sum, a remainder and a check digit, using the weights
 * and formula that the caller sets, or CalculoPadrao resets, before Calcular.
 */
#include "boleto/component/tnvcalcdigito.h"

namespace nvx::boleto {

void TNvCalcDigito::CalculoPadrao()
{
    MultiplicadorInicial = 2;
    MultiplicadorFinal = 9;
    MultiplicadorAtual = 0;
    FormulaDigito = TNvFormulaDigito::frModulo11;
}

void TNvCalcDigito::Calcular()
{
    const bool subindo = MultiplicadorFinal >= MultiplicadorInicial;
    int peso = MultiplicadorInicial;
    // A current weight outside the range is ignored; a descending range can never pass this test.
    if (MultiplicadorInicial <= MultiplicadorAtual && MultiplicadorAtual <= MultiplicadorFinal)
        peso = MultiplicadorAtual;
    const bool modulo10 = FormulaDigito == TNvFormulaDigito::frModulo10;
    int soma = 0;
    for (qsizetype i = Documento.size() - 1; i >= 0; --i) {
        const QChar c = Documento.at(i);
        const int valor = (c >= QLatin1Char('0') && c <= QLatin1Char('9')) ? c.unicode() - u'0' : 0;
        int produto = valor * peso;
        if (modulo10 && produto > 9)
            produto = produto / 10 + produto % 10;
        soma += produto;
        peso += subindo ? 1 : -1;
        if (subindo ? peso > MultiplicadorFinal : peso < MultiplicadorFinal)
            peso = MultiplicadorInicial;
    }
    SomaDigitos = soma;
    if (modulo10) {
        ModuloFinal = soma % 10;
        DigitoFinal = ModuloFinal == 0 ? 0 : 10 - ModuloFinal;
    } else {
        ModuloFinal = soma % 11;
        // Remainders 0 and 1 would give 11 and 10, so both yield 0. "123" with weights 2 to 9 sums
        // 6 + 6 + 4 = 16, remainder 5, digit 6.
        DigitoFinal = ModuloFinal <= 1 ? 0 : 11 - ModuloFinal;
    }
}

} // namespace nvx::boleto
