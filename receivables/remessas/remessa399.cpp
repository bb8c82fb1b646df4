/*
 * Builds the CNAB 400 file of bank 399 by handing a header and a detail builder to Registros400,
 * which numbers the records. The block that identifies the assignor is the same in both kinds of
 * record and comes from one helper, told at which column to start. Neither the file number nor the
 * stored NROBANCO is written.
 */
#include "receivables/remessas/remessa399.h"

#include "boleto/legacy/banks/registrofixo.h"
#include "core/bib/bib_textos.h"
#include "platform/base/utf8.h"
#include "receivables/remessas/camposremessa.h"

namespace nvx::receivables {

using cobranca::RegistroFixo;

namespace {

// The agency as stored, "55", the agency again and the account: the bank's
// identification of the assignor in header and details.
RegistroFixo& agenciaEConta399(RegistroFixo& r, int de, const ConfigBoleto& c)
{
    // The block is 19 positions wide whatever `de` is: from 28 it ends at 46, just before the
    // company name of the header, and from 19 it ends at 37, just before the document of the
    // detail. The agency goes in untrimmed and the account trimmed.
    return r.exato(de, de + 3, u8("Agência"), c.AGENCIA)
        .fixo(de + 4, de + 5, "55")
        .exato(de + 6, de + 9, u8("Agência"), c.AGENCIA)
        .R(de + 10, de + 16, QStringLiteral("Conta"), c.CONTA.trimmed())
        .brancos(de + 17, de + 18);
}

QByteArray header399(const DadosRemessa& d)
{
    RegistroFixo r(u8("cabeçalho"));
    r.fixo(1, 27, "01REMESSA01COBRANCA       0");
    agenciaEConta399(r, 28, d.config);
    return EmpresaEBanco400(r, d, "399HSBC           ")
        .fixo(101, 117, "01600BPI  LANCV08")
        .brancos(118, 394)
        .fixo(395, 400, "000001")
        .bytes();
}

QByteArray detalhe399(const DadosRemessa& d, const EntradaRemessa& e, int sequencia)
{
    const ConfigBoleto& c = d.config;
    const PagadorBoleto& p = e.pagador;
    // The address is used as stored, so an ENDC holding only blanks still selects the collection
    // address.
    const EnderecoRemessa end = EnderecoDoPagador(p, false);
    // With false the company's CGC is zero-filled on the left, unlike in the details of banks 104
    // and 422.
    RegistroFixo r = Detalhe400(d, e, false);
    r.fixo(18, 18, "0");
    agenciaEConta399(r, 19, c)
        .L(38, 62, QStringLiteral("Documento"), e.NDOCTO)
        .zeros(63, 107)
        .fixo(108, 110, "101")
        .L(111, 120, QStringLiteral("Documento"), e.NDOCTO)
        .data(121, 126, e.DTVENCTO)
        .centavos(127, 139, QStringLiteral("Valor"), e.VALOR)
        .fixo(140, 150, "3990000009N")
        .data(151, 156, d.hoje)
        .fixo(157, 160, "7700")
        .centavos(161, 173, QStringLiteral("Juros por dia"), JurosDiarios(e, c.JUROS))
        .zeros(174, 218);
    // The CEP is left-aligned in this layout, so the last address columns are written here and not
    // through CepCidadeUf400, which right-aligns it.
    return Sacado400(r, p, p.RAZSOCIAL)
        .primeiros(275, 312, end.rua)
        .brancos(313, 314)
        .primeiros(315, 326, end.bairro)
        .L(327, 334, QStringLiteral("CEP"), Bib::SoNumeros(end.cep))
        .primeiros(335, 349, end.cidade)
        .exato(350, 351, QStringLiteral("UF"), end.uf)
        .brancos(352, 390)
        .fixo(391, 394, " 109")
        .R(395, 400, QStringLiteral("Sequencial"), sequencia)
        .bytes();
}

} // namespace

QList<QByteArray> RegistrosRemessa399(const DadosRemessa& dados, const std::vector<EntradaRemessa>& entradas)
{
    return Registros400(header399(dados), entradas,
                        [&](const EntradaRemessa& e, int sequencia) { return detalhe399(dados, e, sequencia); });
}

} // namespace nvx::receivables
