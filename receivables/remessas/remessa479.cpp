/*
 * Builds the bank 479 records as chains of RegistroFixo writes that run left to right and end in
 * bytes(). Helpers shared with the other CNAB 400 banks fill the stretches a chain skips, such as
 * 219 to 274 for the payer. Registros400 takes the finished header and calls back for each detail
 * with its sequence number. Nothing is kept between calls, so the output rests on the arguments
 * alone.
 */
#include "receivables/remessas/remessa479.h"

#include "boleto/legacy/banks/registrofixo.h"
#include "core/bib/bib_textos.h"
#include "platform/base/utf8.h"
#include "receivables/remessas/camposremessa.h"

namespace nvx::receivables {

using cobranca::RegistroFixo;

namespace {

// The detail and AvisosEndereco479 share this width, so the warning matches the cut made in the
// record. The street takes 275 to 311 (275 + 37 - 1) and the blanks after it start at a fixed 312,
// so another width means moving that start too.
constexpr int kEndereco479 = 37;


QByteArray detalhe479(const DadosRemessa& d, const EntradaRemessa& e, int sequencia)
{
    const ConfigBoleto& c = d.config;
    const PagadorBoleto& p = e.pagador;
    const EnderecoRemessa end = EnderecoDoPagador(p, true);
    RegistroFixo r = Detalhe400(d, e);
    r.brancos(18, 37)
        .R(38, 47, QStringLiteral("Documento"), e.NDOCTO)
        .brancos(48, 62)
        .zeros(63, 82)
        .brancos(83, 83)
        .fixo(84, 87, "R$  ")
        .brancos(88, 107)
        .exato(108, 108, QStringLiteral("Carteira"), c.CARTEIRA.trimmed())
        .fixo(109, 110, "01")
        .R(111, 120, QStringLiteral("Documento"), e.NDOCTO)
        .data(121, 126, e.DTVENCTO)
        .R(127, 139, QStringLiteral("Valor"), CentavosLeiaute(e.VALOR))
        .fixo(140, 149, "479     DM")
        .fixo(150, 150, "N")
        .data(151, 156, d.hoje)
        .fixo(157, 158, "01")
        .R(159, 160, QStringLiteral("Dias de protesto"), c.DIASPROT)
        .R(161, 173, QStringLiteral("Juros por dia"), JurosDiariosLeiaute(e.VALOR, c.JUROS))
        .zeros(174, 218);
    Sacado400(r, p, NomeDoPagador(p))
        .primeiros(275, 275 + kEndereco479 - 1, end.rua)
        .brancos(312, 326);
    return CepCidadeUf400(r, end)
        .brancos(352, 394)
        .R(395, 400, QStringLiteral("Sequencial"), sequencia)
        .bytes();
}

} // namespace

QByteArray CabecalhoRemessa479(const DadosRemessa& d)
{
    RegistroFixo r(u8("cabeçalho"));
    r.fixo(1, 29, "01REMESSA01COBRANCA       001")
        .R(30, 37, u8("Convênio"), d.config.CONVENIO.trimmed())
        .brancos(38, 46);
    // The bank text must keep its 18 characters, three for the code and fifteen for the padded
    // name.
    return EmpresaEBanco400(r, d, "479BANKBOSTON     ")
        .fixo(101, 108, "01600BPI")
        .brancos(109, 394)
        .fixo(395, 400, "000001")
        .bytes();
}

QList<QByteArray> RegistrosRemessa479(const DadosRemessa& dados, const std::vector<EntradaRemessa>& entradas)
{
    return Registros400(CabecalhoRemessa479(dados), entradas,
                        [&](const EntradaRemessa& e, int sequencia) { return detalhe479(dados, e, sequencia); });
}

QStringList AvisosEndereco479(const std::vector<EntradaRemessa>& entradas)
{
    return AvisosEndereco(entradas, kEndereco479, u8("tem endereço maior que 37. Corrija antes de gravar o arquivo"));
}

} // namespace nvx::receivables
