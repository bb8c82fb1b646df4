/*
 * Builds the CNAB 400 file of bank 104 and, separately, the number shown for a title in the work
 * list. For the file, a header and a detail builder are handed to Registros400, which numbers the
 * records, and the shared helpers fill the company and payer columns. The list number involves no
 * record: it is worked out from the document's digits and the wallet. Both sides derive the nosso
 * número from NDOCTO and leave NROBANCO unread.
 */
#include "receivables/remessas/remessa104.h"

#include "boleto/legacy/banks/registrofixo.h"
#include "boleto/legacy/ecbcobranca.h"
#include "core/bib/bib_textos.h"
#include "core/bib/dvs.h"
#include "platform/base/utf8.h"
#include "receivables/remessas/camposremessa.h"

namespace nvx::receivables {

using cobranca::RegistroFixo;

namespace {

// The agency (4) and the agreement (6).
QString cedente104(const ConfigBoleto& c)
{
    // Each part is padded on its own so that the agreement starts at the fifth position: agency 12
    // and agreement 345 give 0012000345. The padding does not shorten, so a longer part makes the
    // result exceed the ten positions of its field.
    return c.AGENCIA.trimmed().rightJustified(4, QLatin1Char('0'))
           + c.CONVENIO.trimmed().rightJustified(6, QLatin1Char('0'));
}

QByteArray header104(const DadosRemessa& d)
{
    RegistroFixo r(u8("cabeçalho"));
    r.fixo(1, 26, "01REMESSA01COBRANCA       ")
        .R(27, 36, u8("Código do cedente"), cedente104(d.config))
        .brancos(37, 46);
    return EmpresaEBanco400(r, d, "104C ECON FEDERAL ")
        .brancos(101, 389)
        .R(390, 394, u8("Número do arquivo"), d.numeroArquivo)
        .fixo(395, 400, "000001")
        .bytes();
}

QByteArray detalhe104(const DadosRemessa& d, const EntradaRemessa& e, int sequencia)
{
    const ConfigBoleto& c = d.config;
    const PagadorBoleto& p = e.pagador;
    const EnderecoRemessa end = EnderecoDoPagador(p, true);
    RegistroFixo r = Detalhe400(d, e);
    r.R(18, 27, u8("Código do cedente"), cedente104(c))
        .fixo(28, 31, "2000")
        .R(32, 41, QStringLiteral("Documento"), e.NDOCTO)
        .brancos(42, 56)
        .exato(57, 58, QStringLiteral("Carteira"), c.CARTEIRA)
        .R(59, 73, u8("Nosso número"), Bib::SoNumeros(e.NDOCTO))
        .brancos(74, 106)
        .fixo(107, 108, c.COB_REG ? "01" : "02")
        .fixo(109, 110, "01")
        .R(111, 120, QStringLiteral("Documento"), e.NDOCTO)
        .data(121, 126, e.DTVENCTO)
        .centavos(127, 139, QStringLiteral("Valor"), e.VALOR)
        .fixo(140, 149, "1040000001")
        .fixo(150, 150, "N")
        .data(151, 156, d.hoje)
        .fixo(157, 160, c.PROTESTAR ? "0100" : "0200")
        .centavos(161, 173, QStringLiteral("Juros por dia"), JurosDiarios(e, c.JUROS))
        .zeros(174, 218);
    Sacado400(r, p, NomeDoPagador(p))
        .primeiros(275, 314, end.rua)
        .primeiros(315, 326, end.bairro);
    CepCidadeUf400(r, end);
    // The date and the amount of the fine go together: with MULTA at zero or below both are zeros.
    // Otherwise MULTA is a percentage of the title, so 250.00 at 2 gives 5.00, dated at the due
    // date.
    if (c.MULTA <= 0)
        r.zeros(352, 367);
    else
        r.data(352, 357, e.DTVENCTO)
            .centavos(358, 367, QStringLiteral("Multa"), Currency::fromDouble(e.VALOR.toDouble() * c.MULTA / 100));
    return r.brancos(368, 389)
        .fixo(390, 391, "00")
        .R(392, 393, QStringLiteral("Dias de protesto"), c.DIASPROT)
        .fixo(394, 394, "1")
        .R(395, 400, QStringLiteral("Sequencial"), sequencia)
        .bytes();
}

} // namespace

QList<QByteArray> RegistrosRemessa104(const DadosRemessa& dados, const std::vector<EntradaRemessa>& entradas)
{
    return Registros400(header104(dados), entradas,
                        [&](const EntradaRemessa& e, int sequencia) { return detalhe104(dados, e, sequencia); });
}

QString NumeroLista104(const ConfigBoleto& config, const EntradaRemessa& entrada)
{
    const QString digitos = Bib::SoNumeros(entrada.NDOCTO);
    // Padded to 15 so that the digit is calculated over the same nosso número that detalhe104
    // writes at 59-73.
    const QChar dv = DVs::DigitoModulo11(config.CARTEIRA.trimmed() + digitos.rightJustified(15, QLatin1Char('0')));
    // The digits, then the check digit, as a number: at most 10 positions.
    qsizetype zeros = 0;
    // Leading zeros take no room in the final number: 0000123456789 has nine digits that count,
    // and with the check digit it just fills the 10 positions.
    while (zeros < digitos.size() && digitos.at(zeros) == QLatin1Char('0'))
        ++zeros;
    // This has to come before the conversion. It leaves at most nine significant digits, far
    // inside 64 bits, whereas toLongLong would return 0 for a number too large and the title would
    // get a wrong number without notice.
    if (digitos.size() - zeros + 1 > 10)
        throw cobranca::EcbCobranca(
            u8("O documento %1 não cabe no número do banco de 10 posições.").arg(entrada.NDOCTO.trimmed()));
    // Multiplying by ten makes room for the check digit: document 00123 with digit 7 gives 1237,
    // shown as 0000001237. A document without digits leaves the check digit alone behind nine
    // zeros.
    const qint64 numero = (digitos.isEmpty() ? 0 : digitos.toLongLong()) * 10 + dv.digitValue();
    return QString::number(numero).rightJustified(10, QLatin1Char('0'));
}

} // namespace nvx::receivables
