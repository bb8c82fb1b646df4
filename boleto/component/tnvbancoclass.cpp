/*
 * Turns a title and its beneficiary into the texts a boleto carries, with steps that a bank can
 * replace one at a time. MontarCodigoBarras asks for the free field first and then has
 * ComporCodigoBarras put bank, due date and amount before it; MontarLinhaDigitavel only rearranges
 * that finished barcode. The digit calculations share the one calculator Modulo, whose weights and
 * formula stay set after a call, so a method has to configure it before calling Calcular.
 */
#include "boleto/component/tnvbancoclass.h"

#include "boleto/component/envboletoexception.h"
#include "boleto/component/nvboletoutil.h"
#include "boleto/component/tnvbanco.h"
#include "boleto/component/tnvboleto.h"
#include "boleto/component/tnvtitulo.h"
#include "platform/base/formats.h"
#include "platform/base/utf8.h"

namespace nvx::boleto {

namespace {

// 99.999.999,99 in cents, the most that ten digits hold; one cent more would make the barcode 45
// characters long and shift the free field.
constexpr qint64 MaximoCentavos = 9999999999LL;

} // namespace

TNvBancoClass::TNvBancoClass(TNvBanco& banco) : NvBanco(banco), Nome(u8("Não definido")) {}

TNvBancoClass::~TNvBancoClass() = default;

const TNvCedente& TNvBancoClass::Cedente() const
{
    return NvBanco.NvBoleto().Cedente();
}

QString TNvBancoClass::GetLocalPagamento()
{
    return u8("Pagar preferencialmente nas agencias do %1").arg(Nome);
}

QString TNvBancoClass::MontarFatorVencimento(const QDate& vencimento)
{
    if (!vencimento.isValid())
        return QStringLiteral("0000");
    const qint64 n = vencimento.toJulianDay() - QDate(2000, 7, 3).toJulianDay();
    // 3 July 2000 gives 1000, 8999 days later gives 9999, and the next day starts again at 1000.
    // The remainder keeps the sign of n, so 2 July 2000 gives 0999.
    qint64 f = n % 9000 + 1000;
    if (f < 0)
        f = 0;
    return QStringLiteral("%1").arg(f, 4, 10, QLatin1Char('0'));
}

QString TNvBancoClass::CalcularDigitoGeral(const QString& codigo43)
{
    // CalculoPadrao drops the weights and formula that the free field's digits left in Modulo.
    Modulo.CalculoPadrao();
    Modulo.Documento = codigo43;
    Modulo.Calcular();
    const int d = Modulo.DigitoFinal;
    return d == 0 || d > 9 ? QStringLiteral("1") : QString::number(d);
}

QString TNvBancoClass::MontarDocumentoDigito(const TNvTitulo& titulo)
{
    return titulo.Carteira() + titulo.NossoNumero();
}

QString TNvBancoClass::ObterDigitoCalculado()
{
    return QString::number(Modulo.DigitoFinal);
}

QString TNvBancoClass::MontarCampoLivre(const TNvTitulo&)
{
    return {};
}

QString TNvBancoClass::CalcularDigitoVerificador(const TNvTitulo& titulo)
{
    Modulo.CalculoPadrao();
    if (ModuloMultiplicadorInicial > 0)
        Modulo.MultiplicadorInicial = ModuloMultiplicadorInicial;
    if (ModuloMultiplicadorFinal > 0)
        Modulo.MultiplicadorFinal = ModuloMultiplicadorFinal;
    if (ModuloMultiplicadorAtual > 0)
        Modulo.MultiplicadorAtual = ModuloMultiplicadorAtual;
    // Built after CalculoPadrao and before Calcular because an override may configure Modulo too:
    // TNvBancoItau switches the formula to modulo 10 here.
    Modulo.Documento = MontarDocumentoDigito(titulo);
    Modulo.Calcular();
    return ObterDigitoCalculado();
}

int TNvBancoClass::CalcularTamMaximoNossoNumero(const QString&, const QString&, const QString&)
{
    return NvBanco.TamanhoMaximoNossoNum();
}

QString TNvBancoClass::ComporCodigoBarras(const TNvTitulo& titulo, const QString& campoLivre)
{
    const Currency valor = titulo.ValorDocumento();
    if (valor < Currency() || EmCentavos(valor) > MaximoCentavos)
        throw ENvBoletoException(
            u8("Documento %1: valor %2 fora do limite do boleto (de 0,00 a 99.999.999,99)")
                .arg(titulo.NumeroDocumento, formatMoney(valor.toDouble())));
    // 3 + 1 + 4 + 10 + 25 characters make 43. Bank 341, due on 3 July 2000, for 123,45 starts
    // "341910000000012345", and the general digit then goes in after "3419".
    const QString codigo = QStringLiteral("%1").arg(Numero, 3, 10, QLatin1Char('0')) + QLatin1Char('9')
        + MontarFatorVencimento(titulo.Vencimento())
        + QStringLiteral("%1").arg(EmCentavos(valor), 10, 10, QLatin1Char('0')) + campoLivre;
    return codigo.left(4) + CalcularDigitoGeral(codigo) + codigo.mid(4);
}

QString TNvBancoClass::MontarCodigoBarras(const TNvTitulo& titulo)
{
    return ComporCodigoBarras(titulo, MontarCampoLivre(titulo));
}

QString TNvBancoClass::MontarCampoNossoNumero(TNvTitulo& titulo)
{
    return titulo.NossoNumero();
}

QString TNvBancoClass::MontarLinhaDigitavel(const QString& codigoBarras, const TNvTitulo&)
{
    Modulo.FormulaDigito = TNvCalcDigito::TNvFormulaDigito::frModulo10;
    Modulo.MultiplicadorInicial = 1;
    Modulo.MultiplicadorFinal = 2;
    Modulo.MultiplicadorAtual = 2;
    auto campo = [this](const QString& documento) -> QString {
        Modulo.Documento = documento;
        Modulo.Calcular();
        return documento.left(5) + QLatin1Char('.') + documento.mid(5) + QString::number(Modulo.DigitoFinal);
    };
    // Counting from 0, the free field starts at 19 and is cut into 5, 10 and 10 characters. The
    // general digit at 4, and the factor and value from 5 on, follow without a digit of their own.
    const QString campo1 = campo(codigoBarras.mid(0, 3) + QLatin1Char('9') + codigoBarras.mid(19, 5));
    const QString campo2 = campo(codigoBarras.mid(24, 10));
    const QString campo3 = campo(codigoBarras.mid(34, 10));
    return campo1 + QLatin1Char(' ') + campo2 + QLatin1Char(' ') + campo3 + QLatin1Char(' ')
        + codigoBarras.mid(4, 1) + QLatin1Char(' ') + codigoBarras.mid(5, 14);
}

QString TNvBancoClass::MontarCampoCodigoCedente(const TNvTitulo&)
{
    const TNvCedente& c = Cedente();
    return c.Agencia() + QLatin1Char('-') + c.AgenciaDigito + QLatin1Char('/') + c.Conta() + QLatin1Char('-')
        + c.ContaDigito;
}

QString TNvBancoClass::MontarCampoCarteira(const TNvTitulo& titulo)
{
    return titulo.Carteira();
}

} // namespace nvx::boleto
