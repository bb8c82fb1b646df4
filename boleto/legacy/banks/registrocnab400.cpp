#include "boleto/legacy/banks/registrocnab400.h"

#include "boleto/legacy/cbutil.h"
#include "boleto/legacy/ecbcobranca.h"
#include "boleto/legacy/tcbcobranca.h"
#include "boleto/legacy/tcbtitulo.h"
#include "platform/base/utf8.h"

namespace nvx::cobranca {

namespace {

QByteArray preenchido(qint64 numero, int largura)
{
    return QByteArray::number(numero).rightJustified(largura, '0');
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

RegistroCnab400& RegistroCnab400::data(const QDate& data)
{
    return fixo(data.isValid() ? data.toString(QStringLiteral("ddMMyy")).toLatin1() : QByteArray(6, '0'));
}

qint64 Centavos(Currency valor)
{
    const qint64 raw = valor.raw();
    qint64 centavos = raw / 100;
    const qint64 resto = raw % 100;
    const qint64 sinal = raw < 0 ? -1 : 1;
    const qint64 meio = resto * sinal; // 0..99
    if (meio > 50 || (meio == 50 && centavos % 2 != 0))
        centavos += sinal;
    return centavos;
}

QByteArray Dinheiro(Currency valor, int largura, const QString& campo, const TcbTitulo& titulo)
{
    const qint64 centavos = Centavos(valor);
    if (centavos < 0)
        RecusarTitulo(campo + u8(" negativo"), titulo);
    const QByteArray texto = QByteArray::number(centavos);
    if (texto.size() > largura)
        RecusarTitulo(campo + u8(" maior que o campo de %1 dígitos").arg(largura), titulo);
    return texto.rightJustified(largura, '0');
}

QByteArray SomaDinheiro(qint64 centavos, int largura)
{
    const QByteArray texto = QByteArray::number(centavos);
    if (texto.size() > largura)
        throw EcbCobranca(u8("Soma dos valores dos títulos maior que o campo de %1 dígitos do arquivo remessa")
                              .arg(largura));
    return texto.rightJustified(largura, '0');
}

void Acumular(qint64& total, qint64 centavos)
{
    if (__builtin_add_overflow(total, centavos, &total))
        throw EcbCobranca(u8("Soma dos valores dos títulos grande demais para o arquivo remessa"));
}

int DiaSerial(const QDate& data)
{
    static const QDate origem(1899, 12, 30);
    return data.isValid() ? int(origem.daysTo(data)) : 0;
}

QByteArray DiasProtesto(int dias, const TcbTitulo& titulo)
{
    if (dias >= 100)
        RecusarTitulo(u8("Prazo de protesto de %1 dias (máximo 99)").arg(dias), titulo);
    return preenchido(dias, 2);
}

void RecusarTitulo(const QString& motivo, const TcbTitulo& titulo)
{
    throw EcbCobranca(
        u8("%1 em remessa - Nosso número: %2 / Seu número: %3").arg(motivo, titulo.NossoNumero, titulo.SeuNumero));
}

void RecusarOcorrencia(const TcbTitulo& titulo)
{
    RecusarTitulo(u8("Ocorrência inválida"), titulo);
}

void RecusarEspecie(const TcbTitulo& titulo)
{
    RecusarTitulo(u8("Espécie de documento inválida"), titulo);
}

void ConferirBanco(const TcbTitulo& titulo, const char* codigo, const QString& nomeBanco)
{
    if (FormatarCampo(titulo.Cedente.ContaBancaria.Banco.Codigo(), 3, false, QLatin1Char('0')) !=
        QLatin1String(codigo))
        throw EcbCobranca(u8("Titulo não pertence ao banco %1 - %2").arg(QLatin1String(codigo), nomeBanco));
}

void ConferirLayoutCnab400(const TcbCobranca& cobranca)
{
    if (cobranca.LayoutArquivo != laCNAB400)
        throw EcbCobranca(u8("Layout de arquivo inválido. Diferente de laCNAB400"));
}

QByteArray CodigoInscricao(TTipoInscricao tipo)
{
    switch (tipo) {
    case tiPessoaFisica:
        return "01";
    case tiPessoaJuridica:
        return "02";
    case tiOutro:
        break;
    }
    return "03";
}

QByteArray CodigoAceite(TAceiteDocumento aceite)
{
    return aceite == adSim ? "A" : "N";
}

QString RuaNumeroComplemento(const TcbEndereco& endereco)
{
    return endereco.Rua + QLatin1Char(' ') + endereco.Numero + QLatin1Char(' ') + endereco.Complemento;
}

QString TextoInstrucoes(const TcbTitulo& titulo)
{
    QString texto;
    for (const QString& linha : titulo.Instrucoes)
        texto += linha + QLatin1String("\r\n");
    return texto;
}

} // namespace nvx::cobranca
