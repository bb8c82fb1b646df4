/*
 * Writes the instalment records of banks 001, 409 and 479, with the public functions choosing the
 * layout by bank code. Small helpers each write one block (document number, payer, address, city)
 * into the RegistroFixo they are given and return it, so a detail alternates between its own
 * fields and these blocks. Blocks must come in position order and leave no gap, and several widths
 * differ by bank, so the caller blanks what a narrower block leaves. The caller numbers the
 * records, asks for the trailer last, and should ask TemRemessaParcelas before anything else.
 */
#include "receivables/remessas/remessaparcelas.h"

#include "boleto/legacy/banks/registrofixo.h"
#include "core/bib/bib_textos.h"
#include "platform/base/utf8.h"
#include "receivables/remessas/camposremessa.h"
#include "receivables/remessas/remessa479.h"


namespace nvx::receivables {

using cobranca::RegistroFixo;

namespace {

const QString kAgencia = QStringLiteral("Agência");
const QString kConta = QStringLiteral("Conta");
const QString kCarteira = QStringLiteral("Carteira");
const QString kDocumento = QStringLiteral("Documento");
const QString kDiasProtesto = QStringLiteral("Dias de protesto");

// These limits must follow the widths the details pass to endereco409479, 30 for 409 and 37 for
// 479, or the notice and the cut would disagree.
int limiteEndereco(const QString& banco)
{
    return banco == QLatin1String("409") ? 30 : 37;
}

// The instalment of the document number.
QString parcela(const QString& compl_, bool comoEsta)
{
    const QString c = compl_.trimmed();
    // The value is returned unpadded, so "0" stays "0" here and becomes "00" when the caller fills
    // it to two digits.
    if (comoEsta)
        return c.isEmpty() ? QStringLiteral("00") : c;
    // toInt gives 0 for text that is not a number, so "A" becomes "01" just as "0" and "1" do,
    // while "3" and "03" are kept.
    return c.isEmpty() || c.toInt() < 2 ? QStringLiteral("01") : c;
}

// The document number at its ten positions: the order in eight, the instalment in two.
RegistroFixo& documento(RegistroFixo& r, int de, const ParcelaRemessa& p, bool comoEsta)
{
    // With `de` at 111, the order goes in 111 to 118 and the instalment in 119 and 120: order
    // 1234, instalment 2 gives "0000123402". DocumentoParcela must build the same ten digits.
    return r.R(de, de + 7, QStringLiteral("Pedido"), p.NPED.trimmed())
        .R(de + 8, de + 9, QStringLiteral("Parcela"), parcela(p.COMPL, comoEsta));
}

// The company's CGC digits zero-filled on the right, the first 14.
QString cgcEmpresa(const DadosRemessa& d)
{
    return Bib::SoNumeros(d.cgcEmpresa);
}

RegistroFixo& sacado(RegistroFixo& r, const PagadorBoleto& p, int largura)
{
    // The name ends at 271, 264 or 274 for widths 37, 30 and 40. The address starts at 275, so the
    // caller has to blank whatever is left up to 274.
    return r.fixo(219, 220, TipoInscricao(p))
        .R(221, 234, QStringLiteral("CPF/CNPJ do sacado"), Bib::SoNumeros(p.CGC))
        .primeiros(235, 235 + largura - 1, NomeDoPagador(p));
}

RegistroFixo& cepCidadeUf(RegistroFixo& r, const QString& cep, const QString& cidade, const QString& uf)
{
    // Starts at 327, so the address must already be filled up to 326, and ends at 351.
    return r.R(327, 334, QStringLiteral("CEP"), Bib::SoNumeros(cep))
        .primeiros(335, 349, cidade)
        .L(350, 351, QStringLiteral("UF"), uf.trimmed());
}

QByteArray cabecalhoParcelas001(const DadosRemessa& d, const CamposParcelas& c)
{
    RegistroFixo r(u8("cabeçalho"));
    // Agency and account take five and nine positions here, against four and seven in the 409
    // header. The convênio comes from the screen's fields and not from the settings row.
    r.fixo(1, 26, "01REMESSA01COBRANCA       ")
        .R(27, 31, kAgencia, d.config.AGENCIA)
        .R(32, 40, kConta, d.config.CONTA)
        .zeros(41, 46);
    return EmpresaEBanco400(r, d, "001BANCO DO BRASIL")
        .brancos(101, 129)
        .R(130, 136, u8("Convênio"), c.convenio.trimmed())
        .brancos(137, 394)
        .fixo(395, 400, "000001")
        .bytes();
}

QByteArray cabecalhoParcelas409(const DadosRemessa& d)
{
    RegistroFixo r(u8("cabeçalho"));
    r.fixo(1, 26, "01REMESSA01COBRANCA       ")
        .R(27, 30, kAgencia, d.config.AGENCIA.trimmed())
        .R(31, 37, kConta, d.config.CONTA.trimmed())
        .zeros(38, 46);
    return EmpresaEBanco400(r, d, "409UNIBANCO       ")
        .fixo(101, 108, "01600BPI")
        .brancos(109, 394)
        .fixo(395, 400, "000001")
        .bytes();
}

QByteArray detalheParcela001(const DadosRemessa& d, const CamposParcelas& c, const ParcelaRemessa& p, int sequencia,
                      bool avulso)
{
    const QString carteira = c.carteira.trimmed();
    const PagadorBoleto& s = p.pagador;
    // Naming the record by its document number lets a refused field point to the instalment.
    RegistroFixo r(DocumentoParcela(p.NPED, p.COMPL, avulso));
    r.fixo(1, 3, "702")
        .L(4, 17, QStringLiteral("CGC da empresa"), cgcEmpresa(d), '0')
        .R(18, 22, kAgencia, d.config.AGENCIA)
        .R(23, 31, kConta, d.config.CONTA)
        .R(32, 38, u8("Convênio"), c.convenio.trimmed());
    // The loose variant carries the document number only at 111; the other one writes it here as
    // well, in 39 to 48.
    if (avulso)
        r.brancos(39, 63);
    else
        documento(r, 39, p, false).brancos(49, 63);
    // Each code must be three characters long to fill 89 to 91, hence the space after "SD" and
    // "AI".
    r.zeros(64, 84)
        .brancos(85, 88)
        .fixo(89, 91, carteira == QLatin1String("31") || carteira == QLatin1String("51") ? "SD "
                      : carteira == QLatin1String("12")                                  ? "AIU"
                                                                                          : "AI ")
        .R(92, 94, u8("Variação"), c.variacao.trimmed())
        .zeros(95, 101);
    // The discount mark needs both the screen's choice and carteira 11 or 17; with carteira 12,
    // for example, the field stays blank even when `desconto` is set.
    if (c.desconto && (carteira == QLatin1String("11") || carteira == QLatin1String("17")))
        r.fixo(102, 106, "04DSC");
    else
        r.brancos(102, 106);
    r.exato(107, 108, kCarteira, c.carteira).fixo(109, 110, "01");
    // Passing `avulso` on keeps COMPL as stored in the loose variant: "0" is sent as "00" there
    // and as "01" otherwise.
    documento(r, 111, p, avulso)
        .data(121, 126, p.DTPGTO)
        .R(127, 139, QStringLiteral("Valor"), CentavosLeiaute(p.VALOR))
        .fixo(140, 150, "0010000001N")
        .data(151, 156, d.hoje);
    // DIASPROT reaches the 001 record only when `protesto` is set; otherwise these two positions
    // hold a constant.
    if (c.protesto)
        r.R(157, 158, kDiasProtesto, d.config.DIASPROT);
    else
        r.fixo(157, 158, "07");
    r.fixo(159, 160, "01").zeros(161, 218);
    sacado(r, s, 37).brancos(272, 274);
    // Every branch has to fill 275 to 351, because the message after them starts at 352. CEP, city
    // and UF follow the same choice as the street, so a billing address is never mixed with the
    // main city.
    if (avulso) {
        // The loose remittance takes the address as stored, cut to 37.
        const bool cobranca = !s.ENDC.isEmpty();
        r.primeiros(275, 311, cobranca ? s.ENDC : RuaDoPagador(s)).brancos(312, 326);
        cepCidadeUf(r, cobranca ? s.CEPC : s.CEP, cobranca ? s.CIDC : s.CIDADE, cobranca ? s.UFC : s.ESTADO);
    } else if (!s.ENDC.trimmed().isEmpty()) {
        // The street has 40 positions here, up to 314, against 37 in the loose variant, so the
        // blanks start at 315.
        r.primeiros(275, 314, s.ENDC.trimmed()).brancos(315, 326);
        cepCidadeUf(r, s.CEPC, s.CIDC, s.UFC);
    } else {
        // The city is written twice in this case: its first 12 characters beside the street, and
        // its first 15 in the usual field at 335.
        r.primeiros(275, 314, s.ENDERECO.trimmed() + QLatin1Char(' ') + s.NUM.trimmed() + QLatin1Char(' ')
                                  + s.COMPLEMENTO.trimmed())
            .primeiros(315, 326, s.CIDADE);
        cepCidadeUf(r, s.CEP, s.CIDADE, s.ESTADO);
    }
    // The label is empty because this constant cannot overflow: it has 30 characters for 43
    // positions, and the rest is blank.
    return r.L(352, 394, QString(), QStringLiteral("APOS VENCTO SUJEITO A PROTESTO"))
        .R(395, 400, QStringLiteral("Sequencial"), sequencia)
        .bytes();
}

// The 409 and 479 address block: billing or main, trimmed, cut to the bank's field.
RegistroFixo& endereco409479(RegistroFixo& r, const PagadorBoleto& s, int largura)
{
    // Trimming before the test makes a billing address of blanks count as missing, so the main one
    // is used.
    const bool cobranca = !s.ENDC.trimmed().isEmpty();
    // Width 30 ends the street at 304 and blanks 305 to 326; width 37 ends it at 311 and blanks
    // from 312.
    r.primeiros(275, 275 + largura - 1, cobranca ? s.ENDC.trimmed() : RuaDoPagador(s).trimmed()).brancos(275 + largura, 326);
    return cepCidadeUf(r, cobranca ? s.CEPC : s.CEP, cobranca ? s.CIDC : s.CIDADE, cobranca ? s.UFC : s.ESTADO);
}

QByteArray detalheParcela409(const DadosRemessa& d, const CamposParcelas& c, const ParcelaRemessa& p, int sequencia)
{
    const ConfigBoleto& cfg = d.config;
    RegistroFixo r(DocumentoParcela(p.NPED, p.COMPL));
    r.fixo(1, 3, "102")
        .L(4, 17, QStringLiteral("CGC da empresa"), cgcEmpresa(d), '0')
        .R(18, 21, kAgencia, cfg.AGENCIA.trimmed())
        .R(22, 28, kConta, cfg.CONTA.trimmed())
        .fixo(29, 29, "0")
        .brancos(30, 37);
    documento(r, 38, p, false)
        .brancos(48, 62)
        .zeros(63, 73)
        .brancos(74, 103)
        .fixo(104, 107, "R$14")
        .exato(108, 108, kCarteira, c.carteira.trimmed())
        .fixo(109, 110, "01");
    // The document number is repeated from 38. The due date is the instalment's DTPGTO, and the
    // agency appears again at 144.
    documento(r, 111, p, false)
        .data(121, 126, p.DTPGTO)
        .R(127, 139, QStringLiteral("Valor"), CentavosLeiaute(p.VALOR))
        .fixo(140, 143, "409 ")
        .R(144, 147, kAgencia, cfg.AGENCIA.trimmed())
        .fixo(148, 150, "01N")
        .data(151, 156, d.hoje)
        .fixo(157, 160, "0106")
        .R(161, 173, QStringLiteral("Juros por dia"), JurosDiariosLeiaute(p.VALOR, cfg.JUROS))
        .zeros(174, 218);
    sacado(r, p.pagador, 30).brancos(265, 274);
    // Bank 409 takes the protest days near the end of the record, at 392, while 479 has them at
    // 159 and 001 at 157.
    return endereco409479(r, p.pagador, 30)
        .brancos(352, 391)
        .R(392, 393, kDiasProtesto, cfg.DIASPROT)
        .brancos(394, 394)
        .R(395, 400, QStringLiteral("Sequencial"), sequencia)
        .bytes();
}

QByteArray detalheParcela479(const DadosRemessa& d, const CamposParcelas& c, const ParcelaRemessa& p, int sequencia)
{
    const ConfigBoleto& cfg = d.config;
    RegistroFixo r(DocumentoParcela(p.NPED, p.COMPL));
    // Positions 18 to 218 follow the same layout as detalhe479 in remessa479.cpp, with the order
    // and instalment in place of NDOCTO and DTPGTO in place of DTVENCTO. A layout change by the
    // bank has to be made in both.
    r.fixo(1, 3, "102").L(4, 17, QStringLiteral("CGC da empresa"), cgcEmpresa(d), '0').brancos(18, 37);
    documento(r, 38, p, false)
        .brancos(48, 62)
        .zeros(63, 82)
        .brancos(83, 83)
        .fixo(84, 87, "R$  ")
        .brancos(88, 107)
        .exato(108, 108, kCarteira, c.carteira.trimmed())
        .fixo(109, 110, "01");
    documento(r, 111, p, false)
        .data(121, 126, p.DTPGTO)
        .R(127, 139, QStringLiteral("Valor"), CentavosLeiaute(p.VALOR))
        .fixo(140, 149, "479     DM")
        .fixo(150, 150, "N")
        .data(151, 156, d.hoje)
        .fixo(157, 158, "01")
        .R(159, 160, kDiasProtesto, cfg.DIASPROT)
        .R(161, 173, QStringLiteral("Juros por dia"), JurosDiariosLeiaute(p.VALOR, cfg.JUROS))
        .zeros(174, 218);
    // A 40-character name ends exactly at 274, so no blanks are needed before the address.
    sacado(r, p.pagador, 40);
    return endereco409479(r, p.pagador, 37)
        .brancos(352, 394)
        .R(395, 400, QStringLiteral("Sequencial"), sequencia)
        .bytes();
}

} // namespace

bool TemRemessaParcelas(const QString& banco)
{
    // A bank added here also needs its own branch in HeaderParcelas and DetalheParcelas, which
    // treat any code other than 001 and 409 as 479.
    return banco == QLatin1String("001") || banco == QLatin1String("409") || banco == QLatin1String("479");
}

QString DocumentoParcela(const QString& nped, const QString& compl_, bool comoEsta)
{
    // Shares parcela() with the record's own field, so the number stored and the one sent agree:
    // order 1234 with COMPL "3" gives "0000123403".
    return Bib::AlinhaDireita(nped.trimmed(), 8, QLatin1Char('0'))
           + Bib::AlinhaDireita(parcela(compl_, comoEsta), 2, QLatin1Char('0'));
}

QByteArray HeaderParcelas(const QString& banco, const DadosRemessa& d, const CamposParcelas& campos)
{
    if (banco == QLatin1String("001"))
        return cabecalhoParcelas001(d, campos);
    // Only the 001 header uses `campos`; the other two are built from `d` alone.
    return banco == QLatin1String("409") ? cabecalhoParcelas409(d) : CabecalhoRemessa479(d);
}

QByteArray DetalheParcelas(const QString& banco, const DadosRemessa& d, const CamposParcelas& campos,
                           const ParcelaRemessa& p, int sequencia, bool avulso)
{
    // `avulso` changes the 001 detail only and is ignored for the other banks.
    if (banco == QLatin1String("001"))
        return detalheParcela001(d, campos, p, sequencia, avulso);
    return banco == QLatin1String("409") ? detalheParcela409(d, campos, p, sequencia) : detalheParcela479(d, campos, p, sequencia);
}

QByteArray TrailerParcelas(int sequencia)
{
    return Trailer400(sequencia);
}

QString AvisoEnderecoParcela(const QString& banco, const PagadorBoleto& p)
{
    const int limite = limiteEndereco(banco);
    const QString endc = p.ENDC.trimmed();
    // Both stored addresses are measured, whichever one the record will use, so a long main
    // address gives the notice even when a billing address exists. For 409, 30 characters pass and
    // 31 do not.
    if (endc.size() <= limite && p.ENDERECO.trimmed().size() <= limite)
        return QString();
    // The limit is applied to the second text alone, before the two are joined, so a "%1" inside a
    // customer's name is left as it is.
    return QStringLiteral("O cliente %1 %2\r").arg(p.CODIGO.trimmed(), p.NOME.trimmed())
           + u8("tem endereço maior que %1. Corrija antes de gravar o arquivo").arg(limite);
}

} // namespace nvx::receivables
