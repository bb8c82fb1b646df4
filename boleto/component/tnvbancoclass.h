#pragma once
// The base of the bank rules: bank identity and sizes, the due-date factor, the
// 44-digit barcode with its general digit, the typeable line and the generic
// nosso-número digit and printed fields. Each bank's class overrides what differs.
#include "boleto/component/tnvcalcdigito.h"

#include <QDate>
#include <QString>
#include <QStringList>

namespace nvx::boleto {

class TNvBanco;
class TNvCedente;
class TNvTitulo;

// The rules object of no bank (Numero 0, "Não definido") and the base of the six.
class TNvBancoClass {
public:
    explicit TNvBancoClass(TNvBanco& banco);
    virtual ~TNvBancoClass();
    TNvBancoClass(const TNvBancoClass&) = delete;
    TNvBancoClass& operator=(const TNvBancoClass&) = delete;

    TNvBanco& NvBanco;
    int Numero = 0;
    int Digito = 0;
    QString Nome;
    TNvCalcDigito Modulo;
    int TamanhoMaximoNossoNum = 10;
    int TamanhoNumeroDocumento = 15;
    int TamanhoAgencia = 4;
    int TamanhoConta = 10;
    int TamanhoCarteira = 0;
    QStringList OrientacoesBanco;
    // Replace the standard modulo-11 weights of the nosso-número digit when above 0.
    int ModuloMultiplicadorInicial = 0;
    int ModuloMultiplicadorFinal = 0;
    int ModuloMultiplicadorAtual = 0;
    int LayoutVersaoArquivo = 0;
    int LayoutVersaoLote = 0;

    virtual QString GetLocalPagamento();
    // Days from 3 July 2000, modulo 9000, plus 1000, in four digits; "0000" for no
    // date and for dates before 8 October 1997.
    virtual QString MontarFatorVencimento(const QDate& vencimento);
    // Modulo 11 of the 43 characters; never "0" (remainders 0, 1 and 10 give "1").
    virtual QString CalcularDigitoGeral(const QString& codigo43);
    virtual QString MontarDocumentoDigito(const TNvTitulo& titulo);
    virtual QString ObterDigitoCalculado();
    // Positions 20 to 44 of the barcode.
    virtual QString MontarCampoLivre(const TNvTitulo& titulo);
    virtual QString CalcularDigitoVerificador(const TNvTitulo& titulo);
    virtual int CalcularTamMaximoNossoNumero(const QString& carteira, const QString& nossoNumero,
                                             const QString& convenio);
    virtual QString MontarCodigoBarras(const TNvTitulo& titulo);
    virtual QString MontarCampoNossoNumero(TNvTitulo& titulo);
    // The five fields "AAABC.CCCCX DDDDD.DDDDDY EEEEE.EEEEEZ K UUUUVVVVVVVVVV".
    virtual QString MontarLinhaDigitavel(const QString& codigoBarras, const TNvTitulo& titulo);
    virtual QString MontarCampoCodigoCedente(const TNvTitulo& titulo);
    virtual QString MontarCampoCarteira(const TNvTitulo& titulo);

protected:
    const TNvCedente& Cedente() const;
    // Bank, currency "9", factor, value in cents and the free field, with the
    // general digit inserted at position 5. An amount that does not fit the value
    // field (negative, or 100.000.000,00 and more) is refused.
    QString ComporCodigoBarras(const TNvTitulo& titulo, const QString& campoLivre);
};

} // namespace nvx::boleto
