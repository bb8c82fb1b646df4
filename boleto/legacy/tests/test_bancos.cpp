// Each bank's own fields and refusals, as case tables over the reference titles.
#include "boleto/legacy/ecbcobranca.h"
#include "boleto/legacy/tcbcobranca.h"
#include "boleto/legacy/tests/fixturas.h"
#include "boleto/legacy/tests/verificadorlayout.h"
#include "platform/base/utf8.h"
#include "platform/testing/printto.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <functional>
#include <stdexcept>

using namespace nvx::cobranca;
using nvx::Currency;
using nvx::u8;

namespace {

using Ajuste = std::function<void(TcbCobranca&, TcbTitulo&)>;

// Exact decimal text, so that 0.025 stays midway between 2 and 3 cents.
Currency reais(const char* texto)
{
    Currency c;
    Currency::parse(QString::fromLatin1(texto), &c);
    return c;
}

// The reference remittance of `banco` with its first title adjusted, written to
// a fresh folder. Answers the failure's message (empty on success) and the records.
struct Resultado {
    QString mensagem;
    QList<QByteArray> registros;
    bool arquivoCriado = false;
};

// Titles are copied when added, so the adjustment receives the stored first title and not the one
// the fixture built; it can also change the settings of the remittance. Only EcbCobranca is caught
// here. Any other exception passes through and fails the calling test.
Resultado gerar(const char* banco, const Ajuste& ajuste)
{
    fixturas::pastaDados();
    QTemporaryDir pasta;
    const QString caminho = pasta.filePath(QStringLiteral("CB.REM"));
    TcbCobranca c = fixturas::cobrancaReferencia(QLatin1String(banco), caminho);
    ajuste(c, c.Titulos.GetItem(0));
    Resultado r;
    try {
        c.GerarRemessa();
        const QByteArray bytes = fixturas::lerArquivo(caminho);
        // Each file that gets written also goes through the general layout check with its number
        // of titles, so a case about one field notices damage elsewhere too.
        const QStringList p = verificador::problemas(bytes, banco, c.Titulos.Count());
        EXPECT_TRUE(p.isEmpty()) << banco << ": " << p.join(QLatin1Char('\n')).toStdString();
        r.registros = verificador::registros(bytes);
    } catch (const EcbCobranca& e) {
        r.mensagem = e.mensagem();
    }
    // Asked before returning, since the temporary folder is deleted with its content when `pasta`
    // goes out of scope.
    r.arquivoCriado = QFile::exists(caminho);
    return r;
}

// How a refusal names the title: these are the numbers of the first reference title, the one that
// gerar() adjusts.
const QString titulo1 = u8(" em remessa - Nosso número: 0000123 / Seu número: 000101-1");

// A change that a bank must refuse, with the whole message expected; `caso` only labels a failed
// check.
struct Recusa {
    const char* banco;
    const char* caso;
    Ajuste ajuste;
    QString mensagem;
};

// 14 digits in cents, one more than the field holds.
const Ajuste valorGrande = [](TcbCobranca&, TcbTitulo& t) { t.ValorDocumento = reais("100000000000.00"); };
const Ajuste valorNegativo = [](TcbCobranca&, TcbTitulo& t) { t.ValorDocumento = reais("-1.00"); };
// Counted from the title's own due date: 5 April 2024 plus 100 days is 14 July, one day over the
// limit of 99.
const Ajuste protesto100 = [](TcbCobranca&, TcbTitulo& t) { t.DataProtesto = t.DataVencimento.addDays(100); };
const Ajuste desconto = [](TcbCobranca&, TcbTitulo& t) { t.TipoOcorrencia = toRemessaConcederDesconto; };
const Ajuste fatura = [](TcbCobranca&, TcbTitulo& t) { t.EspecieDocumento = edFatura; };
const Ajuste layoutOutro = [](TcbCobranca& c, TcbTitulo&) { c.LayoutArquivo = laOutro; };
const Ajuste layout240 = [](TcbCobranca& c, TcbTitulo&) { c.LayoutArquivo = laCNAB240; };

} // namespace

// Each case must give exactly its message and leave no file. gerar() uses a new folder for each
// one, so a file found there can only come from that case.
TEST(Bancos, RecusasNomeiamOTituloENaoGravam)
{
    const QString layout = u8("Layout de arquivo inválido. Diferente de laCNAB400");
    const QString grande = u8("Valor do documento maior que o campo de 13 dígitos") + titulo1;
    const QString negativo = u8("Valor do documento negativo") + titulo1;
    const QString prazo = u8("Prazo de protesto de 100 dias (máximo 99)") + titulo1;
    const QString ocorrencia = u8("Ocorrência inválida") + titulo1;
    const QString especie = u8("Espécie de documento inválida") + titulo1;
    std::vector<Recusa> casos;
    // Refusals that all six banks share, with the same text for each.
    for (const char* b : {"033", "237", "341", "353", "409", "356"}) {
        casos.push_back({b, "layout laOutro", layoutOutro, layout});
        casos.push_back({b, "valor de 14 dígitos", valorGrande, grande});
        casos.push_back({b, "valor negativo", valorNegativo, negativo});
    }
    // Bank 237 is left out because it refuses laCNAB240 with a message of its own, added further
    // down.
    for (const char* b : {"033", "341", "353", "409", "356"})
        casos.push_back({b, "layout laCNAB240", layout240, layout});
    for (const char* b : {"033", "341", "353", "409"})
        casos.push_back({b, "ocorrência sem código", desconto, ocorrencia});
    // Bank 341 is not in this list: it accepts edFatura and writes "99", as CamposDeCadaBanco
    // checks.
    for (const char* b : {"033", "353", "409"})
        casos.push_back({b, "espécie sem código", fatura, especie});
    for (const char* b : {"033", "237", "356"})
        casos.push_back({b, "protesto de 100 dias", protesto100, prazo});
    casos.push_back({"237", "layout laCNAB240", layout240,
                     u8("A geração de arquivo de remessa para o BRADESCO não está está disponível para o layout "
                        "laCNAB240")});
    casos.push_back({"237", "protesto antes do vencimento",
                     [](TcbCobranca&, TcbTitulo& t) { t.DataProtesto = t.DataVencimento.addDays(-1); },
                     u8("Data de protesto anterior ao vencimento") + titulo1});
    // With two decimals, 100.00 becomes 10000: five digits for a field of four.
    casos.push_back({"237", "multa de 100%",
                     [](TcbCobranca&, TcbTitulo& t) { t.ValorOutrasDespesas = reais("100.00"); },
                     u8("Percentual de multa maior que o campo de 4 dígitos") + titulo1});
    // 10000000000.00 is 13 digits in cents, and the interest field of this bank has 12.
    casos.push_back({"356", "juros de 13 dígitos",
                     [](TcbCobranca&, TcbTitulo& t) { t.ValorMoraJuros = reais("10000000000.00"); },
                     u8("Valor de juros de mora maior que o campo de 12 dígitos") + titulo1});
    // Leading zeros count: the value is only 1234, but its text has 8 characters. The message is
    // spelled out because it quotes this number, which titulo1 does not.
    casos.push_back({"033", "nosso número de 8 dígitos",
                     [](TcbCobranca&, TcbTitulo& t) { t.NossoNumero = QStringLiteral("00001234"); },
                     u8("Nosso número com mais de 7 dígitos em remessa - Nosso número: 00001234 / Seu número: "
                        "000101-1")});
    for (const Recusa& c : casos) {
        const Resultado r = gerar(c.banco, c.ajuste);
        EXPECT_EQ(r.mensagem, c.mensagem) << c.banco << ": " << c.caso;
        EXPECT_FALSE(r.arquivoCriado) << c.banco << ": " << c.caso;
    }
}

// A letter in the number raises std::invalid_argument, which gerar() does not catch, so the
// remittance is generated directly here. The wrong number sits in the second title: a valid title
// ahead of it must not lead to a partial file.
TEST(Bancos, DigitoInvalidoDoNossoNumeroFalhaSemArquivo)
{
    for (const char* b : {"033", "237"}) {
        fixturas::pastaDados();
        QTemporaryDir pasta;
        TcbCobranca c = fixturas::cobrancaReferencia(QLatin1String(b), pasta.filePath(QStringLiteral("CB.REM")));
        c.Titulos.GetItem(1).NossoNumero = QStringLiteral("12A");
        EXPECT_THROW(c.GerarRemessa(), std::invalid_argument) << b;
        EXPECT_FALSE(QFile::exists(c.NomeArquivo)) << b;
    }
}

// Check digits asked from a lone title, with no remittance or file; bank, wallet and number are
// all that the test sets. The writers still have to be registered first.
TEST(Bancos, DigitosDoNossoNumero)
{
    fixturas::pastaDados();
    struct Caso {
        const char* banco;
        const char* carteira;
        const char* nossoNumero;
        const char* digito;
    };
    // For 033 neither the wallet nor missing leading zeros change the digit. The 237 digits agree
    // with modulus 11 over wallet and number, weights 2 to 7 from the right: 19 with 00000000002
    // sums to 69, remainder 3, digit 11 - 3 = 8; 09 sums to 67, remainder 1, written P. A number
    // of zeros gives 0, although its sum of 65 would lead to 1.
    const Caso casos[] = {
        {"033", "101", "0000123", "6"},    {"033", "102", "0000123", "6"},    {"033", "101", "123", "6"},
        {"237", "19", "00000000002", "8"}, {"237", "09", "00000000002", "P"}, {"237", "9", "2", "P"},
        {"237", "19", "00000000000", "0"}, {"237", "09", "00000000123", "9"},
    };
    for (const Caso& c : casos) {
        TcbTitulo t;
        t.Cedente.ContaBancaria.Banco.setCodigo(QLatin1String(c.banco));
        t.Carteira = QLatin1String(c.carteira);
        t.NossoNumero = QLatin1String(c.nossoNumero);
        EXPECT_EQ(t.DigitoNossoNumero(), QLatin1String(c.digito)) << c.banco << " " << c.nossoNumero;
    }
}

namespace {

// One field expected in one record of the file. `de` and `ate` are both included, so 2 to 3 is a
// field of two characters.
struct Campo {
    const char* banco;
    const char* caso;
    Ajuste ajuste;
    int registro; // 0 header, 1 first detail, 4 trailer
    int de;
    int ate;
    const char* valor;
};

// For rows that check the reference title as it stands.
const Ajuste nenhum = [](TcbCobranca&, TcbTitulo&) {};

} // namespace

// Writes one file for each row and compares a single field byte for byte, padding included. The
// rows concentrate on values that are too long, too short or on a limit, where the banks differ
// from one another.
TEST(Bancos, CamposDeCadaBanco)
{
    // Replaces the reference account 12345-6. In the header of 033 it gives the agency 1234 and
    // then 01234567 twice, the account padded to eight digits; in the detail, 78 is its last digit
    // followed by its check digit.
    const Ajuste conta7 = [](TcbCobranca& c, TcbTitulo& t) {
        t.Cedente.ContaBancaria.NumeroConta = QStringLiteral("1234567");
        t.Cedente.ContaBancaria.DigitoConta = QStringLiteral("8");
    };
    const Ajuste pessoaFisica = [](TcbCobranca&, TcbTitulo& t) { t.Cedente.TipoInscricao = tiPessoaFisica; };
    const Ajuste descontoAte = [](TcbCobranca&, TcbTitulo& t) { t.DataDesconto = QDate(2024, 3, 20); };
    // Makes an adjustment that sets the number. The lambda copies only the pointer, which stays
    // valid because the callers pass string literals.
    const auto nn = [](const char* n) {
        return Ajuste([n](TcbCobranca&, TcbTitulo& t) { t.NossoNumero = QLatin1String(n); });
    };
    // Zero days of delay, which each bank writes in its own way: "00" for 033, "0600" for 237 and
    // "99" for 356.
    const Ajuste protestoNoVencimento = [](TcbCobranca&, TcbTitulo& t) { t.DataProtesto = t.DataVencimento; };
    // One digit too many for the three positions of 353 and 409, which keep the last three, 234;
    // bank 237 has seven positions and pads to 0001234.
    const Ajuste arquivo1234 = [](TcbCobranca& c, TcbTitulo&) { c.NumeroArquivo = 1234; };
    // Longer than the eight positions of bank 353, which keeps the first eight in the header and
    // in the detail alike.
    const Ajuste cedente10 = [](TcbCobranca&, TcbTitulo& t) { t.Cedente.CodigoCedente = QStringLiteral("1234567890"); };
    // Several rows fix which end of a long value is lost: from a long number 341 keeps the last
    // eight digits, 123456789 giving 23456789, while 353 keeps the first eight and fills a short
    // one with a zero on the right. The two rows for 0.025 belong together: the detail rounds to 2
    // cents, and the trailer must add that rounded value, 2 + 123456 + 8990 = 132448.
    const Campo casos[] = {
        // The beneficiary's kind is written as given: "02" for a CNPJ, "01" for a CPF.
        {"033", "CNPJ", nenhum, 1, 2, 3, "02"},
        {"341", "CNPJ", nenhum, 1, 2, 3, "02"},
        {"353", "CNPJ", nenhum, 1, 2, 3, "02"},
        {"409", "CNPJ", nenhum, 1, 2, 3, "02"},
        {"356", "CNPJ", nenhum, 1, 2, 3, "02"},
        {"341", "CPF", pessoaFisica, 1, 2, 3, "01"},
        {"033", "conta de 7 dígitos", conta7, 0, 27, 46, "12340123456701234567"},
        {"033", "conta de 7 dígitos", conta7, 1, 382, 385, " I78"},
        {"033", "data de desconto", descontoAte, 1, 174, 179, "200324"},
        {"033", "protesto no vencimento", protestoNoVencimento, 1, 157, 158, "00"},
        {"237", "nosso número zerado", nn("00000000000"), 1, 82, 82, "0"},
        {"237", "nosso número zerado", nn("00000000000"), 1, 93, 94, "1N"},
        {"237", "sem multa", [](TcbCobranca&, TcbTitulo& t) { t.ValorOutrasDespesas = Currency(); }, 1, 66, 70,
         "00000"},
        {"237", "protesto no vencimento", protestoNoVencimento, 1, 157, 160, "0600"},
        {"237", "arquivo 1234", arquivo1234, 0, 111, 117, "0001234"},
        {"341", "espécie fatura", fatura, 1, 148, 149, "99"},
        {"341", "espécie recibo", [](TcbCobranca&, TcbTitulo& t) { t.EspecieDocumento = edRecibo; }, 1, 148, 149,
         "05"},
        {"341", "ocorrência 47", [](TcbCobranca&, TcbTitulo& t) { t.TipoOcorrencia = toRemessaDispensarJuros; }, 1,
         109, 110, "47"},
        {"341", "nosso número de 9 dígitos", nn("123456789"), 1, 63, 70, "23456789"},
        {"341", "nome de 35 letras",
         [](TcbCobranca&, TcbTitulo& t) { t.Sacado.Nome = QStringLiteral("ABCDEFGHIJ").repeated(3) + "KLMNO"; }, 1,
         235, 274, "ABCDEFGHIJABCDEFGHIJABCDEFGHIJ          "},
        {"341", "só a rua",
         [](TcbCobranca&, TcbTitulo& t) {
             // Without number and complement the field holds the street alone: upper case, accents
             // removed, the º turned into a space, and blanks up to 40 characters.
             t.Sacado.Endereco.Numero.clear();
             t.Sacado.Endereco.Complemento.clear();
         },
         1, 275, 314, "AV. SAO JOAO, N  5                      "},
        {"341", "data de desconto", descontoAte, 1, 174, 179, "200324"},
        {"353", "nosso número de 7 dígitos", nn("1234567"), 1, 63, 70, "12345670"},
        {"353", "nosso número de 10 dígitos", nn("1234567890"), 1, 63, 70, "12345678"},
        {"353", "arquivo 1234", arquivo1234, 0, 392, 394, "234"},
        {"353", "código de 10 caracteres", cedente10, 0, 39, 46, "12345678"},
        {"353", "código de 10 caracteres", cedente10, 1, 30, 37, "12345678"},
        {"353", "carteira de 3", [](TcbCobranca&, TcbTitulo& t) { t.Carteira = QStringLiteral("101"); }, 1, 108,
         108, "1"},
        {"353", "ocorrência 07",
         [](TcbCobranca&, TcbTitulo& t) { t.TipoOcorrencia = toRemessaAlterarNumeroControle; }, 1, 109, 110, "07"},
        {"409", "nosso número de 8 dígitos", nn("12345678"), 1, 63, 73, "12345678000"},
        {"409", "duas instruções",
         [](TcbCobranca&, TcbTitulo& t) {
             // The two texts, 11 and 12 characters, are joined by two spaces and pushed to the
             // right of the 30 positions, which leaves five blanks in front.
             t.Instrucoes = QStringList{QStringLiteral("Multa de 2%"), QStringLiteral("Juros ao dia")};
         },
         1, 74, 103, "     MULTA DE 2%  JUROS AO DIA"},
        {"409", "instruções longas",
         [](TcbCobranca&, TcbTitulo& t) { t.Instrucoes = QStringList{QStringLiteral("abcdefghij").repeated(4)}; },
         1, 74, 103, "ABCDEFGHIJABCDEFGHIJABCDEFGHIJ"},
        {"409", "arquivo 1234", arquivo1234, 4, 392, 394, "234"},
        {"356", "baixa vai como registro",
         [](TcbCobranca&, TcbTitulo& t) { t.TipoOcorrencia = toRemessaBaixar; }, 1, 109, 110, "01"},
        {"356", "protesto no vencimento", protestoNoVencimento, 1, 157, 158, "99"},
        {"356", "protesto em 10 dias",
         [](TcbCobranca&, TcbTitulo& t) { t.DataProtesto = t.DataVencimento.addDays(10); }, 1, 157, 158, "10"},
        {"356", "seu número de 12", [](TcbCobranca&, TcbTitulo& t) { t.SeuNumero = QStringLiteral("ABCDEFGHIJKL"); },
         1, 111, 120, "ABCDEFGHIJ"},
        {"356", "seu número de 12", [](TcbCobranca&, TcbTitulo& t) { t.SeuNumero = QStringLiteral("ABCDEFGHIJKL"); },
         1, 38, 62, "ABCDEFGHIJKL             "},
        {"356", "carteira de 1", [](TcbCobranca&, TcbTitulo& t) { t.Carteira = QStringLiteral("5"); }, 1, 106, 107,
         "05"},
        {"356", "juros de 0,35", [](TcbCobranca&, TcbTitulo& t) { t.ValorMoraJuros = reais("0.35"); }, 1, 159, 173,
         "  0000000000035"},
        {"356", "meio centavo par", [](TcbCobranca&, TcbTitulo& t) { t.ValorDocumento = reais("0.025"); }, 1, 127,
         139, "0000000000002"},
        {"356", "meio centavo par", [](TcbCobranca&, TcbTitulo& t) { t.ValorDocumento = reais("0.025"); }, 4, 8, 20,
         "0000000132448"},
    };
    for (const Campo& c : casos) {
        const Resultado r = gerar(c.banco, c.ajuste);
        // Stops the test here, because after a refusal the list of records is empty and the at()
        // below would read past its end.
        ASSERT_EQ(r.mensagem, QString()) << c.banco << ": " << c.caso;
        // Header, three titles and trailer, which is why the trailer has index 4 in the table.
        ASSERT_EQ(r.registros.size(), 5) << c.banco << ": " << c.caso;
        EXPECT_EQ(verificador::campo(r.registros.at(c.registro), c.de, c.ate), QByteArray(c.valor))
            << c.banco << ": " << c.caso << " at " << c.de << "-" << c.ate;
    }
}
