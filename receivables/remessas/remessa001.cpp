/*
 * Lays out the lines of a bank 001 file from values already gathered. RegistrosRemessa001 branches
 * on the model: CNAB400 goes through the shared Registros400, which numbers the records, while the
 * other two models share one set of builders whose details carry no sequence number and whose
 * trailer carries a line count. Within CNAB 400, a trimmed CONVENIO of exactly seven characters
 * selects a different column layout. The public functions for width, refusal, numbering and
 * warnings mirror conditions of the builders, so both sides must change together. RecusaModelo001
 * has to be asked beforehand, as the builders do not call it.
 */
#include "receivables/remessas/remessa001.h"

#include "receivables/remessas/camposremessa.h"

#include "boleto/legacy/banks/registrofixo.h"
#include "boleto/legacy/cbutil.h"
#include "core/bib/bib_textos.h"
#include "platform/base/utf8.h"

namespace nvx::receivables {

using cobranca::RegistroFixo;

namespace {

QString digitos(const QString& texto)
{
    return Bib::SoNumeros(texto);
}

bool convenio7(const ConfigBoleto& c)
{
    // Exactly seven: an agreement of any other length, a longer one included, takes the type 1
    // layout with its six positions.
    return c.CONVENIO.trimmed().size() == 7;
}

QByteArray header500(const DadosRemessa001& d)
{
    return RegistroFixo(u8("cabeçalho"))
        .fixo(1, 4, "0002")
        .L(5, 18, QStringLiteral("CGC da empresa"), digitos(d.cgcEmpresa))
        .primeiros(19, 48, d.razaoEmpresa)
        .zeros(49, 500)
        .bytes();
}

QByteArray detalhe500(const DadosRemessa001& d, const EntradaRemessa& e)
{
    const ConfigBoleto& c = d.config;
    const PagadorBoleto& p = e.pagador;
    // Taken as stored, unlike in CNAB 400. The street is cut at the 37 characters of 358-394, and
    // AvisosEndereco001 gives no warning of it for these models.
    const EnderecoRemessa end = EnderecoDoPagador(p, false);
    // Texto and CNAB500 differ in two fields only: the filler behind the payer's CPF/CNPJ at
    // 307-320, and 481-482, which is a fixed "01" in CNAB500 and the chosen wallet kind in Texto.
    const bool cnab500 = d.modelo == ModeloBB::CNAB500;
    return RegistroFixo(e.NDOCTO)
        .fixo(1, 2, "01")
        .R(3, 8, u8("Convênio"), c.CONVENIO.trimmed())
        .R(9, 10, QStringLiteral("Carteira"), c.CARTEIRA.trimmed())
        .R(11, 13, u8("Variação"), c.VARIACAO.trimmed())
        .L(14, 23, QStringLiteral("Documento"), e.NDOCTO)
        // The agreement and the stored nosso número with its digit (a seven-digit
        // agreement never reaches these models).
        .L(24, 43, u8("Nosso número"), c.CONVENIO.trimmed() + e.NROBANCO.trimmed())
        .brancos(44, 68)
        .fixo(69, 73, "DM   ")
        .data(74, 81, d.hoje)
        .data(82, 89, e.DTVENCTO)
        .centavos(90, 102, QStringLiteral("Valor"), e.VALOR)
        .fixo(103, 107, "09   ")
        .zeros(108, 120)
        .fixo(121, 121, "N")
        .centavos(122, 134, QStringLiteral("Juros por dia"), JurosDiarios(e, c.JUROS))
        .brancos(135, 170)
        .L(171, 210, QStringLiteral("Instrução"), QStringLiteral("INCLUIR INSTRUCAO"))
        .brancos(211, 219)
        .brancos(220, 303)
        .fixo(304, 304, "S")
        .fixo(305, 306, TipoInscricao(p))
        .L(307, 320, QStringLiteral("CPF/CNPJ do sacado"), digitos(p.CGC), cnab500 ? '0' : ' ')
        .primeiros(321, 357, p.RAZSOCIAL)
        .primeiros(358, 394, end.rua)
        .R(395, 402, QStringLiteral("CEP"), digitos(end.cep))
        .primeiros(403, 417, end.cidade)
        .L(418, 419, QStringLiteral("UF"), end.uf)
        .zeros(420, 480)
        .fixo(481, 482, cnab500 ? QByteArray("01") : d.tipoCarteira.toLatin1())
        .fixo(483, 484, "09")
        .zeros(485, 500)
        .bytes();
}

QByteArray trailer500(int linhas)
{
    return RegistroFixo(QStringLiteral("trailer"))
        .fixo(1, 2, "99")
        .R(3, 8, QStringLiteral("Quantidade de linhas"), linhas)
        .brancos(9, 500)
        .bytes();
}

QByteArray header400(const DadosRemessa001& d)
{
    const ConfigBoleto& c = d.config;
    RegistroFixo r(u8("cabeçalho"));
    r.fixo(1, 26, "01REMESSA01COBRANCA       ")
        .R(27, 31, u8("Agência"), c.AGENCIA.trimmed())
        .R(32, 40, QStringLiteral("Conta"), c.CONTA.trimmed());
    // Seven digits cannot go into the six positions of 41-46, so these are zeroed and the
    // agreement moves to 130-136 further down.
    if (convenio7(c))
        r.zeros(41, 46);
    else
        r.R(41, 46, u8("Convênio"), c.CONVENIO.trimmed());
    EmpresaEBanco400(r, d, "001BANCO DO BRASIL");
    // Only the seven-digit layout carries a sequential in the header. SEQ is widened before 1 is
    // added, so the sum is taken in 64 bits, and it is only read here: storing the new count is
    // left to the caller.
    if (convenio7(c))
        r.R(101, 107, QStringLiteral("Sequencial"), qint64(c.SEQ) + 1)
            .brancos(108, 129)
            .L(130, 136, u8("Convênio"), c.CONVENIO.trimmed())
            .brancos(137, 394);
    else
        r.brancos(101, 394);
    return r.fixo(395, 400, "000001").bytes();
}

QByteArray detalhe400(const DadosRemessa001& d, const EntradaRemessa& e, int sequencia)
{
    const ConfigBoleto& c = d.config;
    const PagadorBoleto& p = e.pagador;
    const bool sete = convenio7(c);
    // The same test, reversed, stands in LevaNossoNumero001. If the two part, a detail could be
    // built around a number that was not drawn, or a drawn number could be replaced by zeros.
    const bool bancoNumera = c.TIPOIMP.trimmed() == QLatin1String("B");
    const EnderecoRemessa end = EnderecoDoPagador(p, true);
    RegistroFixo r(e.NDOCTO);
    r.fixo(1, 1, sete ? "7" : "1")
        .fixo(2, 3, "02")
        .L(4, 17, QStringLiteral("CGC da empresa"), digitos(d.cgcEmpresa), '0')
        .R(18, 22, u8("Agência"), c.AGENCIA.trimmed())
        .R(23, 31, QStringLiteral("Conta"), c.CONTA.trimmed());
    // Type 7 gives the agreement 7 positions and the nosso número 10; type 1
    // gives 6 and 6 (the stored number with its digit, as printed).
    const int larguraConvenio = sete ? 7 : 6;
    const int larguraNumero = sete ? 10 : 6;
    // From here the columns depend on the layout, so `pos` follows them. Type 7 puts the document
    // at 39-63, the nosso número block at 64-80 and the variation at 92-94; type 1 puts them at
    // 38-62, 63-74 and 86-88.
    int pos = 32;
    r.R(pos, pos + larguraConvenio - 1, u8("Convênio"), c.CONVENIO.trimmed());
    pos += larguraConvenio;
    r.L(pos, pos + 24, QStringLiteral("Documento"), e.NDOCTO);
    pos += 25;
    // The zeros cover the agreement and the number together, 17 positions in type 7 and 12 in type
    // 1, so the columns that follow do not move.
    if (bancoNumera)
        r.zeros(pos, pos + larguraConvenio + larguraNumero - 1);
    else
        r.R(pos, pos + larguraConvenio - 1, u8("Convênio"), c.CONVENIO.trimmed())
            .R(pos + larguraConvenio, pos + larguraConvenio + larguraNumero - 1, u8("Nosso número"), e.NROBANCO.trimmed());
    pos += larguraConvenio + larguraNumero;
    r.fixo(pos, pos + 3, "0000").brancos(pos + 4, pos + 10).R(pos + 11, pos + 13, u8("Variação"), c.VARIACAO.trimmed());
    // Closes the difference between the layouts: 7 zeros from 95 in type 7, 13 from 89 in type 1.
    // From 102 on the positions are fixed again.
    r.zeros(pos + 14, 101);
    r.fixo(102, 106, CodigoTipoCarteira(d.tipoCarteira))
        .R(107, 108, QStringLiteral("Carteira"), c.CARTEIRA.trimmed())
        .fixo(109, 110, "01");
    // Cut to ten before it is right-aligned, so a longer document does not overrun 111-120. A
    // document "123" ends at 120 in type 7 and starts at 111 in type 1.
    const QString documento10 = QString::fromLatin1(cobranca::DobrarTexto(e.NDOCTO).left(10));
    if (sete)
        r.R(111, 120, QStringLiteral("Documento"), documento10, ' ');
    else
        r.primeiros(111, 120, e.NDOCTO);
    r.data(121, 126, e.DTVENCTO)
        .centavos(127, 139, QStringLiteral("Valor"), e.VALOR)
        .fixo(140, 150, "0010000 01N")
        .data(151, 156, d.hoje);
    // Both conditions are needed for the days to be written: PROTESTAR set with DIASPROT at 0
    // still gives "07".
    if (c.PROTESTAR && c.DIASPROT >= 1)
        r.R(157, 158, QStringLiteral("Dias de protesto"), c.DIASPROT);
    else
        r.fixo(157, 158, "07");
    r.fixo(159, 160, "01")
        .centavos(161, 173, QStringLiteral("Juros"), Currency::fromDouble(c.JUROS))
        .zeros(174, 218)
        .fixo(219, 220, TipoInscricao(p))
        .R(221, 234, QStringLiteral("CPF/CNPJ do sacado"), digitos(p.CGC))
        .primeiros(235, 274, NomeDoPagador(p), 37);
    // Type 7 leaves 312-326 blank, which is why its street has 37 characters against the 52 of
    // type 1. AvisosEndereco001 repeats these two widths.
    if (sete)
        r.primeiros(275, 311, end.rua).brancos(312, 326);
    else
        r.primeiros(275, 326, end.rua);
    return r.R(327, 334, QStringLiteral("CEP"), digitos(end.cep))
        .primeiros(335, 349, end.cidade)
        .L(350, 351, QStringLiteral("UF"), end.uf)
        .L(352, 394, u8("Instrução"), QStringLiteral("APOS VENCIMENTO SUJEITO A PROTESTO"))
        .R(395, 400, QStringLiteral("Sequencial"), sequencia)
        .bytes();
}

} // namespace

int LarguraRemessa001(ModeloBB modelo)
{
    return modelo == ModeloBB::CNAB400 ? 400 : 500;
}

QString RecusaModelo001(const ConfigBoleto& config, ModeloBB modelo)
{
    // Tests for seven or more, not exactly seven as convenio7 does, because the 500-column detail
    // has only positions 3-8 for the agreement.
    if (modelo != ModeloBB::CNAB400 && config.CONVENIO.trimmed().size() >= 7)
        return u8("O modelo de 500 colunas não comporta convênio de 7 dígitos; use CNAB 400.");
    return QString();
}

bool LevaNossoNumero001(const ConfigBoleto& config, ModeloBB modelo)
{
    return modelo != ModeloBB::CNAB400 || config.TIPOIMP.trimmed() != QLatin1String("B");
}

QStringList AvisosEndereco001(const ConfigBoleto& config, ModeloBB modelo, const std::vector<EntradaRemessa>& entradas)
{
    if (modelo != ModeloBB::CNAB400)
        return QStringList();
    // The widths of the street in detalhe400: 275-311 is 37 and 275-326 is 52. An address of
    // exactly the limit raises no warning.
    const int limite = convenio7(config) ? 37 : 52;
    return AvisosEndereco(entradas, limite,
                          u8("tem endereço maior que %1 caracteres. Corrija antes de gravar o arquivo").arg(limite));
}

QByteArray CodigoTipoCarteira(const QString& tipoCarteira)
{
    if (tipoCarteira == QLatin1String("02"))
        return "02VIN";
    if (tipoCarteira == QLatin1String("04"))
        return "04DSC";
    if (tipoCarteira == QLatin1String("08"))
        return "08VDR";
    // Every other kind, "01" among them, gets five blanks, so the result has the five characters
    // of 102-106 in each case. The comparison is exact: a kind with a stray space also ends here.
    return "     ";
}

QList<QByteArray> RegistrosRemessa001(const DadosRemessa001& dados, const std::vector<EntradaRemessa>& entradas)
{
    if (dados.modelo == ModeloBB::CNAB400)
        return Registros400(header400(dados), entradas,
                            [&](const EntradaRemessa& e, int sequencia) { return detalhe400(dados, e, sequencia); });
    QList<QByteArray> linhas;
    linhas.reserve(qsizetype(entradas.size()) + 2);
    linhas << header500(dados);
    for (const EntradaRemessa& e : entradas)
        linhas << detalhe500(dados, e);
    // The size is taken before the trailer is appended, so the count covers the header and the
    // details: three entries give 4.
    linhas << trailer500(int(linhas.size()));
    return linhas;
}

} // namespace nvx::receivables
