/*
 * Builds the tests' remittances from fixed values, so each run starts from the same data. Each
 * public builder starts from a common title and reuses that one variable, changing it between
 * calls to Add, which stores a copy; a field that is not set again therefore carries over to the
 * next title. pastaDados() has to run before a remittance is generated, because it registers the
 * writers.
 */
#include "boleto/legacy/tests/fixturas.h"

#include "boleto/legacy/banks/registrobancos.h"
#include "platform/base/utf8.h"

#include <QFile>

using namespace nvx::cobranca;
using nvx::Currency;
using nvx::u8;

namespace fixturas {

namespace {

// Amounts come as text and not as doubles, so "0.005" stays exactly half a cent for the rounding
// cases.
Currency reais(const char* texto)
{
    Currency c;
    Currency::parse(QString::fromLatin1(texto), &c);
    return c;
}

struct Carteira {
    const char* banco;
    const char* carteira;
};

// Wallet codes run from one to three digits. A bank missing from this table gets a title with an
// empty Carteira.
const Carteira carteiras[] = {{"033", "101"}, {"237", "09"}, {"341", "109"},
                              {"353", "5"},   {"409", "1"},  {"356", "20"}};

TcbTitulo modelo(const QString& banco)
{
    TcbTitulo t;
    t.EspecieDocumento = edDuplicataMercantil;
    t.Cedente.TipoInscricao = tiPessoaJuridica;
    t.Cedente.NumeroCPFCGC = QStringLiteral("12345678000195");
    t.Cedente.Nome = QStringLiteral("Livraria Norvane Ltda");
    t.Cedente.CodigoCedente = QStringLiteral("1234567");
    t.Cedente.ContaBancaria.Banco.setCodigo(banco);
    t.Cedente.ContaBancaria.CodigoAgencia = QStringLiteral("1234");
    t.Cedente.ContaBancaria.DigitoAgencia = QStringLiteral("5");
    t.Cedente.ContaBancaria.NumeroConta = QStringLiteral("12345");
    t.Cedente.ContaBancaria.DigitoConta = QStringLiteral("6");
    for (const Carteira& c : carteiras)
        if (banco == QLatin1String(c.banco))
            t.Carteira = QLatin1String(c.carteira);
    t.DataProcessamento = QDate(2024, 3, 5);
    t.DataDocumento = QDate(2024, 3, 5);
    // The writer of bank 237 takes this amount as the percentage of the fine, here 2%.
    t.ValorOutrasDespesas = reais("2.00");
    return t;
}

// Assigns each of these fields even when the argument is empty, so a reused title keeps no name or
// address line of its previous payer.
void sacado(TcbTitulo& t, TTipoInscricao tipo, const QString& documento, const QString& nome, const QString& rua,
            const QString& numero, const QString& complemento, const QString& bairro, const QString& cep,
            const QString& cidade, const QString& estado)
{
    t.Sacado.TipoInscricao = tipo;
    t.Sacado.NumeroCPFCGC = documento;
    t.Sacado.Nome = nome;
    TcbEndereco& e = t.Sacado.Endereco;
    e.Rua = rua;
    e.Numero = numero;
    e.Complemento = complemento;
    e.Bairro = bairro;
    e.setCEP(cep);
    e.Cidade = cidade;
    e.setEstado(estado);
}

TcbCobranca cobranca(const QString& arquivo)
{
    TcbCobranca c;
    c.NomeArquivo = arquivo;
    c.NumeroArquivo = 12;
    c.DataArquivo = QDateTime(QDate(2024, 3, 5), QTime(10, 30));
    c.TipoMovimento = tmRemessa;
    return c;
}

} // namespace

QString pastaDados()
{
    // Registration comes first because CriarBancoClasse answers null for a bank that is not in the
    // table.
    RegistrarBancosRemessa();
    return QStringLiteral(NVX_REMESSA_DADOS);
}

TcbCobranca cobrancaReferencia(const QString& banco, const QString& arquivo)
{
    TcbCobranca c = cobranca(arquivo);
    TcbTitulo t = modelo(banco);

    t.SeuNumero = t.NumeroDocumento = QStringLiteral("000101-1");
    t.NossoNumero = QStringLiteral("0000123");
    t.ValorDocumento = reais("150.00");
    t.ValorMoraJuros = reais("0.05");
    t.DataVencimento = QDate(2024, 4, 5);
    sacado(t, tiPessoaFisica, u8("12345678909"), u8("José da Conceição"), u8("Av. São João, nº 5"), QString(),
           u8("Sala 3"), u8("Centro"), u8("01234000"), u8("São Paulo"), u8("SP"));
    c.Titulos.Add(t);

    t.SeuNumero = t.NumeroDocumento = QStringLiteral("000102-1");
    t.NossoNumero = QStringLiteral("0000124");
    t.ValorDocumento = reais("1234.56");
    t.ValorMoraJuros = reais("0.41");
    t.DataVencimento = QDate(2024, 4, 15);
    t.DataProtesto = QDate(2024, 4, 20);
    sacado(t, tiPessoaJuridica, u8("11222333000181"), u8("Editora Exemplo S.A."), u8("Rua das Flores"), u8("120"),
           QString(), u8("Jardim América"), u8("30140"), u8("Belo Horizonte"), u8("MG"));
    c.Titulos.Add(t);

    t.SeuNumero = t.NumeroDocumento = QStringLiteral("000103-2");
    t.NossoNumero = QStringLiteral("0000125");
    t.ValorDocumento = reais("89.90");
    t.ValorMoraJuros = reais("0.03");
    t.DataVencimento = QDate(2024, 5, 5);
    // Clears the date carried over from the second title. 20 April would fall before the new due
    // date of 5 May, which bank 237 refuses.
    t.DataProtesto = QDate();
    t.Instrucoes = QStringList{u8("Multa de 2% após o vencimento"), u8("Juros de 0,03 ao dia")};
    sacado(t, tiPessoaFisica, u8("98765432100"), u8("Maria Aparecida Silva"), u8("Rua Um"), u8("7"), u8("Casa 2"),
           u8("Vila Nova"), u8("80000000"), u8("Curitiba"), u8("PR"));
    c.Titulos.Add(t);
    return c;
}

TcbCobranca cobrancaExtremos(const QString& banco, const QString& arquivo)
{
    TcbCobranca c = cobranca(arquivo);
    TcbTitulo t = modelo(banco);
    // 21 characters with the final space, so the repetitions below give texts of 105, 63 and 84
    // characters.
    const QString longo = u8("Ação Çedilha Ñandú Ü ");

    t.Cedente.Nome = longo.repeated(5);
    t.SeuNumero = t.NumeroDocumento = longo.repeated(3);
    t.NossoNumero = QStringLiteral("12");
    // Twelve digits in cents. With the 0.02 of the third title the sum becomes 10000000000.01,
    // which takes 13.
    t.ValorDocumento = reais("9999999999.99");
    t.DataVencimento = QDate(2024, 12, 31);
    t.DataProtesto = QDate(2025, 4, 9); // 99 days
    t.Instrucoes = QStringList{longo.repeated(4), QStringLiteral("\t"), longo};
    sacado(t, tiOutro, u8("123456789012345678"), {}, {}, {}, {}, {}, {}, {}, {});
    c.Titulos.Add(t);

    // Starting again from the model drops the long name, the protest date and the instructions of
    // the first title.
    t = modelo(banco);
    t.SeuNumero = QString();
    t.NossoNumero = QStringLiteral("0000001");
    t.ValorDocumento = reais("0.005"); // half a cent: to even, 0
    t.DataVencimento = QDate(2024, 1, 1);
    t.DataDesconto = QDate(2023, 12, 25);
    // setCEP keeps 8 characters of this postal code, "12.345-6", so its punctuation stays in the
    // title. The name mixes a line break, an emoji and an accent stored as a separate character.
    sacado(t, tiPessoaFisica, {}, u8("Ø–€😀 José\r\nda\u0301 Silva ß ºª"), u8("Rua \u00C1gua"), u8("nº 10"),
           longo.repeated(3), longo, u8("12.345-678"), longo.repeated(2), u8("sã"));
    c.Titulos.Add(t);

    // The third title keeps the payer and the dates of the second; its number, amount and account
    // change, the account growing from five digits to seven.
    t.NossoNumero = QStringLiteral("9999999");
    // Together with 0.005 this tells the roundings apart: to even gives 0 and 2 cents, half up
    // would give 1 and 2, and truncation 0 and 1.
    t.ValorDocumento = reais("0.015"); // to even, 2 cents
    t.Cedente.ContaBancaria.NumeroConta = QStringLiteral("1234567");
    t.Cedente.ContaBancaria.DigitoConta = QStringLiteral("8");
    c.Titulos.Add(t);
    return c;
}

QByteArray lerArquivo(const QString& caminho)
{
    QFile f(caminho);
    // A file that cannot be opened and a file without bytes give the same answer.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace fixturas
