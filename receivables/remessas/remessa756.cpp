/*
 * Writes the header and details of bank 756, which Registros400 puts together while numbering the
 * details. The nosso número is read from the entry's NROBANCO, so it has to be there before the
 * file is built. Interest and fine go as percentage rates, not as an amount per day, and the
 * instalment is worked out from the document number.
 */
#include "receivables/remessas/remessa756.h"

#include "boleto/legacy/banks/registrofixo.h"
#include "core/bib/bib_textos.h"
#include "platform/base/utf8.h"
#include "receivables/remessas/camposremessa.h"

#include <cmath>

namespace nvx::receivables {

using cobranca::RegistroFixo;

namespace {

// A percentage with four decimals as a whole number (0.0333 → 333).
qint64 decimosMilesimos(double taxa)
{
    // A decimal rate is seldom exact in binary, so a product a hair under 333 would be cut to 332
    // without the rounding. The six positions that receive the result hold rates up to 99.9999.
    return std::llround(taxa * 10000);
}

QByteArray header756(const DadosRemessa& d)
{
    const ConfigBoleto& c = d.config;
    RegistroFixo r(u8("cabeçalho"));
    // The literal is split after \xC7 because a hex escape takes in every hex digit that follows,
    // and "A" is one. The letters "COBRAN" fill 12 to 17, which puts the byte at 18, the place
    // PosicaoCedilha756 names.
    r.fixo(1, 11, "01REMESSA01")
        .fixo(12, 26, "COBRAN\xC7" "A       ")
        .R(27, 30, u8("Agência"), c.AGENCIA.trimmed())
        .fixo(31, 31, "0")
        .R(32, 40, u8("Convênio"), c.CONVENIO.trimmed())
        .zeros(41, 46);
    return EmpresaEBanco400(r, d, "756BANCOOBCED     ")
        .R(101, 107, u8("Número do arquivo"), d.numeroArquivo)
        .brancos(108, 394)
        .fixo(395, 400, "000001")
        .bytes();
}

QByteArray detalhe756(const DadosRemessa& d, const EntradaRemessa& e, int sequencia)
{
    const ConfigBoleto& c = d.config;
    const PagadorBoleto& p = e.pagador;
    const EnderecoRemessa end = EnderecoDoPagador(p, true);
    const QString documento = e.NDOCTO.trimmed();
    // The instalment is the tail of the document number: "12345603" gives "03" and "7" gives "07".
    // An empty number or one ending in "00" comes out as "00" and is then sent as "01".
    QString parcela = documento.right(2).rightJustified(2, QLatin1Char('0'));
    if (parcela == QLatin1String("00"))
        parcela = QStringLiteral("01");
    RegistroFixo r = Detalhe400(d, e);
    r.R(18, 21, u8("Agência"), c.AGENCIA.trimmed())
        .fixo(22, 22, "0")
        .R(23, 31, QStringLiteral("Conta"), c.CONTA.trimmed())
        .zeros(32, 37)
        .R(38, 47, QStringLiteral("Documento"), documento)
        .brancos(48, 62)
        .R(63, 74, u8("Nosso número"), e.NROBANCO.trimmed())
        .L(75, 76, QStringLiteral("Parcela"), parcela)
        .fixo(77, 78, "00")
        .brancos(79, 82)
        .fixo(83, 85, "01 ")
        .zeros(86, 101)
        .brancos(102, 105)
        .fixo(106, 106, "2")
        .exato(107, 108, QStringLiteral("Carteira"), c.CARTEIRA.trimmed())
        .fixo(109, 110, "01")
        .R(111, 120, QStringLiteral("Documento"), documento)
        .data(121, 126, e.DTVENCTO)
        .centavos(127, 139, QStringLiteral("Valor"), e.VALOR)
        .fixo(140, 142, "756")
        .R(143, 146, u8("Agência"), c.AGENCIA.trimmed())
        .fixo(147, 147, "0")
        .fixo(148, 150, "010")
        .data(151, 156, d.hoje)
        .fixo(157, 160, "0100")
        .R(161, 166, QStringLiteral("Juros"), decimosMilesimos(c.JUROS))
        .R(167, 172, QStringLiteral("Multa"), decimosMilesimos(c.MULTA))
        .brancos(173, 173)
        .zeros(174, 192)
        .fixo(193, 193, "9")
        .zeros(194, 218);
    // The district goes in 312 to 326, which bank 479 leaves blank.
    Sacado400(r, p, NomeDoPagador(p))
        .primeiros(275, 311, end.rua)
        .primeiros(312, 326, end.bairro);
    return CepCidadeUf400(r, end)
        .brancos(352, 391)
        .R(392, 393, QStringLiteral("Dias de protesto"), c.DIASPROT)
        .brancos(394, 394)
        .R(395, 400, QStringLiteral("Sequencial"), sequencia)
        .bytes();
}

} // namespace

QList<QByteArray> RegistrosRemessa756(const DadosRemessa& dados, const std::vector<EntradaRemessa>& entradas)
{
    return Registros400(header756(dados), entradas,
                        [&](const EntradaRemessa& e, int sequencia) { return detalhe756(dados, e, sequencia); });
}

} // namespace nvx::receivables
