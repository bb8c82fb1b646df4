/*
 * Builds the CNAB 400 file of bank 422: RegistrosRemessa422 makes the header, and Registros400
 * calls detalhe422 for each entry with its sequence number and adds the trailer. The shared
 * helpers fill the company, payer and city columns, and the bank's own columns are set around
 * them. The file number is written in the header and again in each detail, both times from the
 * same `d`, so the records of a file agree on it.
 */
#include "receivables/remessas/remessa422.h"

#include "boleto/legacy/banks/registrofixo.h"
#include "core/bib/bib_textos.h"
#include "platform/base/utf8.h"
#include "receivables/remessas/camposremessa.h"

namespace nvx::receivables {

using cobranca::RegistroFixo;

namespace {

QByteArray header422(const DadosRemessa& d)
{
    const ConfigBoleto& c = d.config;
    RegistroFixo r(u8("cabeçalho"));
    r.fixo(1, 26, "01REMESSA01COBRANCA       ")
        .R(27, 31, u8("Agência"), c.AGENCIA.trimmed())
        .R(32, 40, QStringLiteral("Conta"), c.CONTA.trimmed())
        .brancos(41, 46);
    // The file number has three positions, 392-394, so 999 is the highest that fits.
    return EmpresaEBanco400(r, d, "422BANCO SAFRA    ")
        .brancos(101, 391)
        .R(392, 394, u8("Número do arquivo"), d.numeroArquivo)
        .fixo(395, 400, "000001")
        .bytes();
}

QByteArray detalhe422(const DadosRemessa& d, const EntradaRemessa& e, int sequencia)
{
    const ConfigBoleto& c = d.config;
    const PagadorBoleto& p = e.pagador;
    const EnderecoRemessa end = EnderecoDoPagador(p, true);
    RegistroFixo r = Detalhe400(d, e);
    // The document goes in twice, at 38-47 and 111-120, right-aligned in ten positions each time.
    // Its length is therefore bounded by ten, and it is not cut to fit.
    r.R(18, 22, u8("Agência"), c.AGENCIA.trimmed())
        .R(23, 31, QStringLiteral("Conta"), c.CONTA.trimmed())
        .brancos(32, 37)
        .R(38, 47, QStringLiteral("Documento"), e.NDOCTO)
        .brancos(48, 62)
        .zeros(63, 71)
        .brancos(72, 101)
        .fixo(102, 105, "000 ")
        .R(106, 107, QStringLiteral("Dias de protesto"), c.DIASPROT)
        .exato(108, 108, QStringLiteral("Carteira"), c.CARTEIRA.trimmed())
        .fixo(109, 110, "01")
        .R(111, 120, QStringLiteral("Documento"), e.NDOCTO)
        .data(121, 126, e.DTVENCTO)
        .centavos(127, 139, QStringLiteral("Valor"), e.VALOR)
        .fixo(140, 149, "4220000001")
        .fixo(150, 150, "N")
        .data(151, 156, d.hoje)
        .fixo(157, 160, "0110")
        .centavos(161, 173, QStringLiteral("Juros por dia"), JurosDiarios(e, c.JUROS))
        .zeros(174, 218);
    // The street may fill its 40 positions, but the district is limited to 10 characters although
    // its field, 315-326, has 12.
    Sacado400(r, p, NomeDoPagador(p))
        .primeiros(275, 314, end.rua)
        .primeiros(315, 326, end.bairro, 10);
    // The city group ends at 351, and the file number that follows stands in the same columns as
    // in the header, 392-394.
    return CepCidadeUf400(r, end)
        .brancos(352, 388)
        .fixo(389, 391, "422")
        .R(392, 394, u8("Número do arquivo"), d.numeroArquivo)
        .R(395, 400, QStringLiteral("Sequencial"), sequencia)
        .bytes();
}

} // namespace

QList<QByteArray> RegistrosRemessa422(const DadosRemessa& dados, const std::vector<EntradaRemessa>& entradas)
{
    // The lambda holds `dados` by reference, which is enough because Registros400 calls it only
    // while it runs and does not keep it.
    return Registros400(header422(dados), entradas,
                        [&](const EntradaRemessa& e, int sequencia) { return detalhe422(dados, e, sequencia); });
}

} // namespace nvx::receivables
