#pragma once
// The modulo-10 and modulo-11 check-digit calculator of the bank rules.
#include <QString>

namespace nvx::boleto {

class TNvCalcDigito {
public:
    enum class TNvFormulaDigito { frModulo11, frModulo10 };

    QString Documento;
    int MultiplicadorInicial = 2;
    int MultiplicadorFinal = 9;
    int MultiplicadorAtual = 0;
    TNvFormulaDigito FormulaDigito = TNvFormulaDigito::frModulo11;

    // Results of the last Calcular.
    int SomaDigitos = 0;
    int ModuloFinal = 0;
    int DigitoFinal = 0;

    // Weights 2 to 9, no current weight, modulo 11.
    void CalculoPadrao();
    // Weighs the characters of Documento from the right (a non-digit counts 0),
    // stepping the weight towards MultiplicadorFinal and wrapping back to
    // MultiplicadorInicial; modulo 10 adds the digits of a product above 9.
    void Calcular();
};

} // namespace nvx::boleto
