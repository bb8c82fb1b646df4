#include "boleto/legacy/banks/tcbbanco033.h"

#include "boleto/legacy/banks/registrocnab400.h"
#include "boleto/legacy/cbutil.h"
#include "boleto/legacy/tcbcobranca.h"
#include "platform/base/utf8.h"

namespace nvx::cobranca {

namespace {

// The nosso número fills 7 positions while its digit is computed over 12 (or 7
// for wallet "101"): a longer one would carry another number's digit.
const int LarguraNossoNumero = 7;

// Account followed by its digit, as the transmission code and positions 382-385 read it.
QString contaComDigito(const TcbCedente& cedente)
{
    return cedente.ContaBancaria.NumeroConta + cedente.ContaBancaria.DigitoConta;
}

QByteArray codigoTransmissao(const TcbCedente& cedente)
{
    const QString conta = contaComDigito(cedente);
    RegistroCnab400 codigo;
    codigo.R(cedente.ContaBancaria.CodigoAgencia, 4).R(cedente.CodigoCedente, 8);
    if (conta.size() > 7)
        codigo.fixo("0").L(conta, 7);
    else
        codigo.R(conta, 7).R(cedente.ContaBancaria.DigitoConta, 1);
    return codigo.bytes();
}

QByteArray codigoOcorrencia(const TcbTitulo& titulo)
{
    switch (titulo.TipoOcorrencia) {
    case toRemessaRegistrar:
        return "01";
    case toRemessaBaixar:
        return "02";
    case toRemessaConcederAbatimento:
        return "04";
    case toRemessaCancelarAbatimento:
        return "05";
    case toRemessaAlterarVencimento:
        return "06";
    case toRemessaProtestar:
        return "09";
    default:
        RecusarOcorrencia(titulo);
    }
}

QByteArray codigoEspecie(const TcbTitulo& titulo)
{
    switch (titulo.EspecieDocumento) {
    case edDuplicataMercantil:
        return "01";
    case edOutros:
        return "07";
    default:
        RecusarEspecie(titulo);
    }
}

QByteArray detalhe(const TcbTitulo& t, const QByteArray& transmissao, int sequencia)
{
    if (t.NossoNumero.size() > LarguraNossoNumero)
        RecusarTitulo(u8("Nosso número com mais de %1 dígitos").arg(LarguraNossoNumero), t);
    const int protesto = DiaSerial(t.DataProtesto) - DiaSerial(t.DataVencimento);
    const bool protestar = protesto > 0;
    const QString conta = contaComDigito(t.Cedente);
    const TcbEndereco& e = t.Sacado.Endereco;

    RegistroCnab400 r;
    r.fixo("1")
        .fixo(CodigoInscricao(t.Cedente.TipoInscricao))
        .R(t.Cedente.NumeroCPFCGC, 14, ' ')
        .fixo(transmissao)
        .L(t.SeuNumero, 25)
        .L(t.NossoNumero, LarguraNossoNumero)
        .fixo(t.DigitoNossoNumero().toLatin1())
        .fixo("000000")
        .brancos(1)
        .fixo("4")
        .fixo(Dinheiro(t.ValorOutrasDespesas, 4, u8("Percentual de multa"), t))
        .fixo("00")
        .zeros(13)
        .brancos(4)
        .fixo("000000")
        .fixo("5")
        .fixo(codigoOcorrencia(t))
        .L(t.NumeroDocumento, 10)
        .data(t.DataVencimento)
        .fixo(Dinheiro(t.ValorDocumento, 13, u8("Valor do documento"), t))
        .R(t.Cedente.ContaBancaria.Banco.Codigo(), 3)
        .fixo("00000")
        .fixo(codigoEspecie(t))
        .fixo(CodigoAceite(t.AceiteDocumento))
        .data(t.DataDocumento)
        .fixo(protestar ? "06" : "00")
        .fixo("00")
        .fixo(Dinheiro(t.ValorMoraJuros, 13, u8("Valor de juros de mora"), t))
        .data(t.DataDesconto)
        .fixo(Dinheiro(t.ValorDesconto, 13, u8("Valor do desconto"), t))
        .fixo(Dinheiro(t.ValorIOF, 13, u8("Valor do IOF"), t))
        .fixo(Dinheiro(t.ValorAbatimento, 13, u8("Valor do abatimento"), t))
        .fixo(CodigoInscricao(t.Sacado.TipoInscricao))
        .R(t.Sacado.NumeroCPFCGC, 14)
        .L(t.Sacado.Nome, 40)
        .L(RuaNumeroComplemento(e), 40)
        .L(e.Bairro, 12)
        .L(e.CEP(), 8, '0')
        .L(e.Cidade, 15)
        .R(e.Estado(), 2, ' ')
        .brancos(30);
    if (conta.size() <= 7)
        r.fixo(" I01");
    else
        r.fixo(" I").R(conta, 2, ' ');
    r.brancos(6).fixo(protestar ? DiasProtesto(protesto, t) : QByteArray("00")).brancos(1).sequencia(sequencia);
    return r.bytes();
}

} // namespace

std::optional<bool> TcbBanco033::GerarRemessa(const TcbCobranca& cobranca, QList<QByteArray>& linhas)
{
    ConferirLayoutCnab400(cobranca);
    linhas.clear();
    const TcbTitulo& primeiro = cobranca.Titulos.GetItem(0);
    const QByteArray transmissao = codigoTransmissao(primeiro.Cedente);

    RegistroCnab400 header;
    header.fixo("01REMESSA01")
        .L(QStringLiteral("COBRANCA"), 15)
        .fixo(transmissao)
        .L(primeiro.Cedente.Nome, 30)
        .R(primeiro.Cedente.ContaBancaria.Banco.Codigo(), 3)
        .L(QStringLiteral("SANTANDER"), 15)
        .data(primeiro.DataProcessamento)
        .zeros(16)
        .brancos(275)
        .fixo("000000001");
    linhas.append(header.bytes());

    qint64 total = 0;
    for (int i = 0; i < cobranca.Titulos.Count(); ++i) {
        const TcbTitulo& t = cobranca.Titulos.GetItem(i);
        ConferirBanco(t, "033", QStringLiteral("SANTANDER"));
        linhas.append(detalhe(t, transmissao, i + 2));
        Acumular(total, Centavos(t.ValorDocumento));
    }

    const int registros = cobranca.Titulos.Count() + 2;
    RegistroCnab400 trailer;
    trailer.fixo("9").R(registros, 6).fixo(SomaDinheiro(total, 13)).zeros(374).sequencia(registros);
    linhas.append(trailer.bytes());
    return true;
}

std::optional<QString> TcbBanco033::CalcularDigitoNossoNumero(const TcbTitulo& titulo) const
{
    const int largura = titulo.Carteira == QLatin1String("101") ? 7 : 12;
    return CalcularModulo11(FormatarCampo(titulo.NossoNumero, largura, false, QLatin1Char('0')), 9, false);
}

} // namespace nvx::cobranca
