/*
 * Assembles a CNAB 400 remittance from bank-specific callbacks and shared field rules.
 * MontarRemessa calls the header, then one detail per title, then the trailer, adding up the title
 * values on the way. The callbacks can chain RegistroCnab400 methods, which append at the end of
 * the record, so the order of calls fixes the positions and the widths must add up to 400. Values
 * that do not fit, unknown codes and titles of another bank raise EcbCobranca.
 */
#include "boleto/legacy/banks/registrocnab400.h"

#include "boleto/legacy/banks/registrofixo.h"
#include "boleto/legacy/cbutil.h"
#include "boleto/legacy/ecbcobranca.h"
#include "boleto/legacy/tcbcobranca.h"
#include "boleto/legacy/tcbtitulo.h"
#include "platform/base/utf8.h"

namespace nvx::cobranca {

namespace {

// A number zero-filled to `largura` digits, or nothing when it needs more.
std::optional<QByteArray> preenchido(qint64 numero, int largura)
{
    const QByteArray texto = QByteArray::number(numero);
    // This check has to come first: rightJustified leaves a longer text uncut, which would shift
    // the fields after it.
    if (texto.size() > largura)
        return std::nullopt;
    return texto.rightJustified(largura, '0');
}

// A sum of the trailer, refused when it needs more digits than its field.
QByteArray SomaDinheiro(qint64 centavos, int largura)
{
    const std::optional<QByteArray> texto = preenchido(centavos, largura);
    if (!texto)
        throw EcbCobranca(u8("Soma dos valores dos títulos maior que o campo de %1 dígitos do arquivo remessa")
                              .arg(largura));
    return *texto;
}

// Adds a title's cents to the running total, refusing an overflow.
void Acumular(qint64& total, qint64 centavos)
{
    // The builtin stores the wrapped sum even when it reports an overflow, so the total is
    // unusable after the exception.
    if (__builtin_add_overflow(total, centavos, &total))
        throw EcbCobranca(u8("Soma dos valores dos títulos grande demais para o arquivo remessa"));
}

// The cents zero-filled to `largura` digits; a negative value or one that needs
// more digits is refused naming the title (`campo` says which value).
QByteArray Dinheiro(Currency valor, int largura, const QString& campo, const TcbTitulo& titulo)
{
    // The sign is checked on the rounded cents. For example, 1234.56 in 13 digits becomes
    // 0000000123456.
    const qint64 centavos = Centavos(valor);
    if (centavos < 0)
        RecusarTitulo(campo + u8(" negativo"), titulo);
    const std::optional<QByteArray> texto = preenchido(centavos, largura);
    if (!texto)
        RecusarTitulo(campo + u8(" maior que o campo de %1 dígitos").arg(largura), titulo);
    return *texto;
}

QByteArray CodigoAceite(TAceiteDocumento aceite)
{
    return aceite == adSim ? "A" : "N";
}

// Rua, Numero and Complemento joined with single blanks.
QString RuaNumeroComplemento(const TcbEndereco& endereco)
{
    return endereco.Rua + QLatin1Char(' ') + endereco.Numero + QLatin1Char(' ') + endereco.Complemento;
}

} // namespace

RegistroCnab400& RegistroCnab400::L(const QString& texto, int largura, char preenchimento)
{
    return fixo(FormatarCampo(texto, largura, true, QLatin1Char(preenchimento)).toLatin1());
}

RegistroCnab400& RegistroCnab400::R(const QString& texto, int largura, char preenchimento)
{
    return fixo(FormatarCampo(texto, largura, false, QLatin1Char(preenchimento)).toLatin1());
}

RegistroCnab400& RegistroCnab400::fixo(const QByteArray& valor)
{
    bytes_ += valor;
    return *this;
}

RegistroCnab400& RegistroCnab400::valor(Currency v, int largura, const QString& campo, const TcbTitulo& titulo)
{
    return fixo(Dinheiro(v, largura, campo, titulo));
}

// The widths 2 + 10 + 6 + 13 + 3 + 5 + 2 + 1 + 6 make the 48 bytes of positions 109 to 156. The
// occurrence and kind codes are written unchanged, so each must be exactly two bytes long.
RegistroCnab400& RegistroCnab400::documento(const TcbTitulo& t, const QByteArray& ocorrencia,
                                            const QByteArray& especie)
{
    return fixo(ocorrencia)
        .L(t.NumeroDocumento, 10)
        .data(t.DataVencimento)
        .valor(t.ValorDocumento, 13, u8("Valor do documento"), t)
        .R(t.Cedente.ContaBancaria.Banco.Codigo(), 3)
        .fixo("00000")
        .fixo(especie)
        .fixo(CodigoAceite(t.AceiteDocumento))
        .data(t.DataDocumento);
}

// Writes 13 + 6 + 13 + 13 + 13 = 58 bytes. Positions 157 to 160, between documento and this block,
// are left for the caller to write first.
RegistroCnab400& RegistroCnab400::jurosDescontos(const TcbTitulo& t)
{
    return valor(t.ValorMoraJuros, 13, u8("Valor de juros de mora"), t)
        .data(t.DataDesconto)
        .valor(t.ValorDesconto, 13, u8("Valor do desconto"), t)
        .valor(t.ValorIOF, 13, u8("Valor do IOF"), t)
        .valor(t.ValorAbatimento, 13, u8("Valor do abatimento"), t);
}

// Writes 133 bytes as long as larguraNome is at most 40. A width of 30 gives 30 characters of the
// name and 10 of the completing character, so the address starts at the same position either way.
RegistroCnab400& RegistroCnab400::sacado(const TcbPessoa& sacado, int larguraNome, char completa)
{
    const TcbEndereco& e = sacado.Endereco;
    return fixo(CodigoInscricao(sacado.TipoInscricao))
        .R(sacado.NumeroCPFCGC, 14)
        .L(sacado.Nome, larguraNome)
        .fixo(QByteArray(40 - larguraNome, completa))
        .L(RuaNumeroComplemento(e), 40)
        .L(e.Bairro, 12)
        .L(e.CEP(), 8, '0')
        .L(e.Cidade, 15)
        .R(e.Estado(), 2, ' ');
}

RegistroCnab400& RegistroCnab400::data(const QDate& data)
{
    return fixo(data.isValid() ? data.toString(QStringLiteral("ddMMyy")).toLatin1() : QByteArray(6, '0'));
}

int DiaSerial(const QDate& data)
{
    // 1 January 1900 gives 2. The origin day itself gives 0, the same as no date, and earlier
    // dates are negative.
    static const QDate origem(1899, 12, 30);
    return data.isValid() ? int(origem.daysTo(data)) : 0;
}

QByteArray DiasProtesto(int dias, const TcbTitulo& titulo)
{
    if (dias >= 100)
        RecusarTitulo(u8("Prazo de protesto de %1 dias (máximo 99)").arg(dias), titulo);
    return *preenchido(dias, 2);
}

void RecusarTitulo(const QString& motivo, const TcbTitulo& titulo)
{
    // The three texts go into a single arg call, so a percent sign inside one of them is not taken
    // for a placeholder.
    throw EcbCobranca(
        u8("%1 em remessa - Nosso número: %2 / Seu número: %3").arg(motivo, titulo.NossoNumero, titulo.SeuNumero));
}

std::optional<QByteArray> ProcurarCodigo(int valor, std::span<const CodigoBanco> tabela)
{
    // The first matching row wins, so a repeated value further down the table has no effect.
    for (const CodigoBanco& c : tabela)
        if (c.valor == valor)
            return QByteArray(c.codigo);
    return std::nullopt;
}

QByteArray CodigoOcorrencia(const TcbTitulo& titulo, std::span<const CodigoBanco> tabela)
{
    const std::optional<QByteArray> codigo = ProcurarCodigo(titulo.TipoOcorrencia, tabela);
    // RecusarTitulo never returns, so the code is dereferenced only when the table has one.
    if (!codigo)
        RecusarTitulo(u8("Ocorrência inválida"), titulo);
    return *codigo;
}

QByteArray CodigoEspecie(const TcbTitulo& titulo, std::span<const CodigoBanco> tabela)
{
    const std::optional<QByteArray> codigo = ProcurarCodigo(titulo.EspecieDocumento, tabela);
    if (!codigo)
        RecusarTitulo(u8("Espécie de documento inválida"), titulo);
    return *codigo;
}

void MontarRemessa(const TcbCobranca& cobranca, QList<QByteArray>& linhas, const LayoutRemessa& layout)
{
    // Checked before the list is emptied, so a wrong layout leaves the caller's lines untouched. A
    // refusal further down leaves them partly filled.
    if (cobranca.LayoutArquivo != laCNAB400)
        throw EcbCobranca(u8("Layout de arquivo inválido. Diferente de laCNAB400"));
    linhas.clear();
    // The first title is requested unconditionally, so the batch is expected to hold at least one.
    linhas.append(layout.header(cobranca, cobranca.Titulos.GetItem(0)));
    qint64 total = 0;
    for (int i = 0; i < cobranca.Titulos.Count(); ++i) {
        const TcbTitulo& t = cobranca.Titulos.GetItem(i);
        // The code is zero-filled to three digits before the comparison, so a bank stored as "33"
        // matches "033".
        if (FormatarCampo(t.Cedente.ContaBancaria.Banco.Codigo(), 3, false, QLatin1Char('0')) !=
            QLatin1String(layout.codigoBanco))
            throw EcbCobranca(u8("Titulo não pertence ao banco %1 - %2")
                                  .arg(QLatin1String(layout.codigoBanco), layout.nomeBanco));
        // The header is record 1, so the title at index 0 is record 2. With three titles the
        // details are 2 to 4 and the trailer, numbered titulos + 2, is 5.
        linhas.append(layout.detalhe(t, i + 2));
        Acumular(total, Centavos(t.ValorDocumento));
    }
    linhas.append(layout.trailer(cobranca.Titulos.Count(), total));
}

QByteArray TrailerBrancos(int titulos)
{
    // 1 + 393 + 6 bytes make the 400 of the record.
    return RegistroCnab400().fixo("9").brancos(393).sequencia(titulos + 2).bytes();
}

// 1 + 6 + 13 + 374 + 6 make 400 bytes. The count written in the record is separate from titulos,
// which only numbers the trailer.
QByteArray TrailerSoma(int contagem, qint64 totalCentavos, char preenche, int titulos)
{
    return RegistroCnab400()
        .fixo("9")
        .R(contagem, 6)
        .fixo(SomaDinheiro(totalCentavos, 13))
        .fixo(QByteArray(374, preenche))
        .sequencia(titulos + 2)
        .bytes();
}

QByteArray CodigoInscricao(TTipoInscricao tipo)
{
    switch (tipo) {
    case tiPessoaFisica:
        return "01";
    case tiPessoaJuridica:
        return "02";
    // Leaves the switch for the "03" below, which also serves a value outside the listed ones.
    case tiOutro:
        break;
    }
    return "03";
}

QString TextoInstrucoes(const TcbTitulo& titulo)
{
    QString texto;
    for (const QString& linha : titulo.Instrucoes)
        texto += linha + QLatin1String("\r\n");
    return texto;
}

} // namespace nvx::cobranca
