/*
 * Turns payers and titles into the values the bank layouts print, and adds the column groups that
 * CNAB 400 records have in common to a record the caller is building. The group helpers take the
 * record by reference and return the same one, so a bank's writer can chain its own columns after
 * them. Registros400 then assembles a file: it takes a finished header, calls back once per entry
 * for the detail and closes with the trailer. No state is kept between calls.
 */
#include "receivables/remessas/camposremessa.h"

#include "boleto/legacy/banks/registrofixo.h"
#include "core/bib/bib_textos.h"
#include "receivables/remessas/dadosremessa.h"

#include <cmath>

namespace nvx::receivables {

QByteArray TipoInscricao(const PagadorBoleto& p)
{
    // The count is made on the digits alone, so 123.456.789-09 gives "01" in spite of its
    // punctuation, and an empty CGC gives "02".
    return Bib::SoNumeros(p.CGC).size() == 11 ? "01" : "02";
}

QString NomeDoPagador(const PagadorBoleto& p)
{
    return p.RAZSOCIAL.trimmed().isEmpty() ? p.NOME : p.RAZSOCIAL;
}

QString RuaDoPagador(const PagadorBoleto& p)
{
    return p.ENDERECO + QLatin1Char(' ') + p.NUM + QLatin1Char(' ') + p.COMPLEMENTO;
}

EnderecoRemessa EnderecoDoPagador(const PagadorBoleto& p, bool aparado)
{
    // This one test picks the whole set, so street, CEP, city and state never mix the two
    // addresses. An ENDC of blanks only counts as filled when `aparado` is false.
    const bool cobranca = aparado ? !p.ENDC.trimmed().isEmpty() : !p.ENDC.isEmpty();
    if (cobranca)
        return {aparado ? p.ENDC.trimmed() : p.ENDC, QString(), p.CEPC, p.CIDC, p.UFC.trimmed(), true};
    return {aparado ? RuaDoPagador(p).trimmed() : RuaDoPagador(p), aparado ? p.BAIRRO.trimmed() : p.BAIRRO, p.CEP,
            p.CIDADE, p.ESTADO.trimmed(), false};
}

Currency JurosDiarios(const EntradaRemessa& e, double juros)
{
    return Currency::fromDouble(e.VALOR.toDouble() * juros / 100);
}

qint64 InteiroLeiaute(double valor)
{
    return std::llround(valor);
}

qint64 CentavosLeiaute(Currency valor)
{
    // Rounding matters here: as doubles, 1.15 × 100 falls just below 115, and cutting the fraction
    // would lose a cent.
    return InteiroLeiaute(valor.toDouble() * 100);
}

qint64 JurosDiariosLeiaute(Currency valor, double juros)
{
    // The division by 100 for the percentage and the multiplication by 100 for cents cancel out:
    // 200.00 at 0.05 percent gives 10, that is 0.10 a day.
    return InteiroLeiaute(valor.toDouble() * juros);
}

QStringList AvisosEndereco(const std::vector<EntradaRemessa>& entradas, int limite, const QString& texto)
{
    QStringList avisos;
    for (const EntradaRemessa& e : entradas)
        if (EnderecoDoPagador(e.pagador, true).rua.size() > limite)
            avisos << QStringLiteral("O cliente %1 %2\r").arg(e.pagador.CODIGO.trimmed(), e.pagador.NOME.trimmed())
                          + texto;
    return avisos;
}

cobranca::RegistroFixo Detalhe400(const DadosRemessa& d, const EntradaRemessa& e, bool cgcAEsquerda)
{
    cobranca::RegistroFixo r(e.NDOCTO);
    const QString cgc = Bib::SoNumeros(d.cgcEmpresa);
    r.fixo(1, 3, "102");
    if (cgcAEsquerda)
        r.L(4, 17, QStringLiteral("CGC da empresa"), cgc, '0');
    else
        r.R(4, 17, QStringLiteral("CGC da empresa"), cgc);
    return r;
}

cobranca::RegistroFixo& EmpresaEBanco400(cobranca::RegistroFixo& r, const DadosRemessa& d, const QByteArray& banco)
{
    return r.primeiros(47, 76, d.razaoEmpresa).fixo(77, 94, banco).data(95, 100, d.hoje);
}

cobranca::RegistroFixo& Sacado400(cobranca::RegistroFixo& r, const PagadorBoleto& p, const QString& nome)
{
    return r.fixo(219, 220, TipoInscricao(p))
        .R(221, 234, QStringLiteral("CPF/CNPJ do sacado"), Bib::SoNumeros(p.CGC))
        .primeiros(235, 274, nome);
}

cobranca::RegistroFixo& CepCidadeUf400(cobranca::RegistroFixo& r, const EnderecoRemessa& end)
{
    return r.R(327, 334, QStringLiteral("CEP"), Bib::SoNumeros(end.cep))
        .primeiros(335, 349, end.cidade)
        .exato(350, 351, QStringLiteral("UF"), end.uf);
}

QByteArray Trailer400(int sequencia)
{
    return cobranca::RegistroFixo(QStringLiteral("trailer"))
        .fixo(1, 1, "9")
        .brancos(2, 394)
        .R(395, 400, QStringLiteral("Sequencial"), sequencia)
        .bytes();
}

QList<QByteArray> Registros400(const QByteArray& header, const std::vector<EntradaRemessa>& entradas,
                               const std::function<QByteArray(const EntradaRemessa&, int)>& detalhe)
{
    QList<QByteArray> linhas;
    linhas.reserve(qsizetype(entradas.size()) + 2);
    linhas << header;
    // The size before each append is the number of the last record, so three entries get 2, 3 and
    // 4 and the trailer 5; without entries the trailer is number 2.
    for (const EntradaRemessa& e : entradas)
        linhas << detalhe(e, int(linhas.size()) + 1);
    linhas << Trailer400(int(linhas.size()) + 1);
    return linhas;
}

} // namespace nvx::receivables
