// The CNAB 400 files of banks 104, 756, 399, 422 and 479 from values alone:
// hand-written references of three titles checked also by the independent
// layout checker, the rules of each layout at their positions, bank 104's
// work-list number, and the settings and values that do not fit refused.
#include "boleto/legacy/banks/registrofixo.h"
#include "boleto/legacy/ecbcobranca.h"
#include "boleto/legacy/tests/verificadorlayout.h"
#include "core/bib/dvs.h"
#include "platform/base/utf8.h"
#include "receivables/remessas/remessa104.h"
#include "receivables/remessas/remessa479.h"
#include "receivables/remessas/remessas400.h"
#include "receivables/tests/titulosremessa.h"

#include <functional>

#include <gtest/gtest.h>

using namespace nvx::receivables;
using namespace nvx::receivables::testes;
using nvx::u8;

namespace {

// The settings of each bank's reference file (see the comments of the files).
DadosRemessa dadosDoBanco(const QString& banco)
{
    DadosRemessa d;
    d.cgcEmpresa = QStringLiteral("11.222.333/0001-81");
    d.razaoEmpresa = QStringLiteral("LIVRARIA NORTE LTDA");
    d.hoje = QDate(2024, 3, 5);
    // Matters to the references that carry a file number; bank 422 writes it in three positions of
    // both header and detail.
    d.numeroArquivo = 8;
    ConfigBoleto& c = d.config;
    c.JUROS = 0.033;
    if (banco == QLatin1String("104")) {
        c.AGENCIA = QStringLiteral("1234");
        c.CONVENIO = QStringLiteral("123456");
        c.CARTEIRA = QStringLiteral("14");
        c.COB_REG = true;
        c.PROTESTAR = true;
        c.DIASPROT = 5;
        // A percentage of the title's value: 2 on 150,00 is a fine of 300 cents.
        c.MULTA = 2;
    } else if (banco == QLatin1String("756")) {
        c.AGENCIA = QStringLiteral("3069");
        // Agreement and account differ on purpose. The header must show the first and the detail
        // the second, and equal numbers would hide a swap.
        c.CONVENIO = QStringLiteral("123456");
        c.CONTA = QStringLiteral("98765");
        c.CARTEIRA = QStringLiteral("01");
        // Replaces the common rate with one of four decimals, which the layout keeps: 0.0333 is
        // written 000333.
        c.JUROS = 0.0333;
        c.MULTA = 2;
    } else if (banco == QLatin1String("399")) {
        // The leading zero counts, since this bank's agency must have exactly four characters.
        c.AGENCIA = QStringLiteral("0123");
        c.CONTA = QStringLiteral("45678");
    } else if (banco == QLatin1String("422")) {
        c.AGENCIA = QStringLiteral("1234");
        c.CONTA = QStringLiteral("123456");
        c.CARTEIRA = QStringLiteral("1");
        c.DIASPROT = 5;
    } else {
        c.CONVENIO = QStringLiteral("1234567");
        c.CARTEIRA = QStringLiteral("1");
        c.DIASPROT = 10;
    }
    return d;
}

// Returns the text of the refusal, or an empty string when the file was accepted. Any other kind
// of exception is not caught and fails the test that called it.
QString recusa(const QString& banco, const DadosRemessa& d, const std::vector<EntradaRemessa>& e)
{
    try {
        ArquivoRemessa400(banco, d, e);
    } catch (const nvx::cobranca::EcbCobranca& x) {
        return x.mensagem();
    }
    return QString();
}

TEST(Remessas400, ArquivosIguaisAsReferenciasEAoVerificador)
{
    for (const char* banco : {"104", "756", "399", "422", "479"}) {
        SCOPED_TRACE(banco);
        const QString b = QLatin1String(banco);
        // The code goes through the same entry point for all five banks, so the choice of layout
        // by bank code is tested as well.
        const QByteArray feito = ArquivoRemessa400(b, dadosDoBanco(b), tresTitulos());
        const QByteArray esperado = verificador::referencia(
            QStringLiteral(NVX_REMESSA001_DADOS "/remessa%1.txt").arg(b), 400);
        // Compared by record first and then as a whole; the second comparison also covers what
        // lies between the records, such as the line ends.
        EXPECT_EQ(verificador::registros(feito), verificador::registros(esperado));
        EXPECT_EQ(feito, esperado);
        EXPECT_EQ(verificador::problemas(feito, banco, 3), QStringList());
    }
}

// Each layout's rules at their positions, one title changed at a time.
TEST(Remessas400, RegrasDeCadaLeiaute)
{
    // The record index starts at 0, so 0 is the header and 1 the only detail, while de and ate are
    // layout positions that start at 1 and are both included: 75 to 76 is two characters.
    struct Caso {
        const char* nome;
        const char* banco;
        std::function<void(DadosRemessa&, EntradaRemessa&)> muda;
        int registro, de, ate;
        QByteArray esperado;
    };
    // Some expected values need reading in parts: 1004240000000300 is the date 10/04/24 followed
    // by the fine in ten digits. CEP 20500-1 loses its hyphen, then 399 fills with blanks on the
    // right and 104 with zeros on the left. The literal with 0xC7 is split before the A because a
    // hexadecimal escape would otherwise swallow that letter as another digit.
    const Caso casos[] = {
        {"104 fine of 300 cents after the due date", "104",
         [](DadosRemessa&, EntradaRemessa& e) { e.VALOR = nvx::Currency::fromDouble(150); }, 1, 352, 367,
         "1004240000000300"},
        {"104 no fine", "104", [](DadosRemessa& d, EntradaRemessa&) { d.config.MULTA = 0; }, 1, 352, 367,
         QByteArray(16, '0')},
        {"104 unregistered", "104", [](DadosRemessa& d, EntradaRemessa&) { d.config.COB_REG = false; }, 1, 107, 108,
         "02"},
        {"104 no protest", "104", [](DadosRemessa& d, EntradaRemessa&) { d.config.PROTESTAR = false; }, 1, 157, 160,
         "0200"},
        {"756 instalment 00 as 01", "756", [](DadosRemessa&, EntradaRemessa& e) { e.NDOCTO = QStringLiteral("00012300"); },
         1, 75, 76, "01"},
        {"756 instalment 03", "756", [](DadosRemessa&, EntradaRemessa& e) { e.NDOCTO = QStringLiteral("00012303"); }, 1,
         75, 76, "03"},
        {"756 interest 0.0333", "756", {}, 1, 161, 166, "000333"},
        {"756 header agreement from CONVENIO", "756", {}, 0, 27, 40, "30690000123456"},
        {"756 detail account from CONTA", "756", {}, 1, 18, 31, "30690000098765"},
        {"756 the one 0xC7", "756", {}, 0, 12, 19, "COBRAN\xC7" "A"},
        {"399 no nosso numero", "399", {}, 1, 63, 107, QByteArray(45, '0')},
        {"399 CEP left aligned", "399", [](DadosRemessa&, EntradaRemessa& e) { e.pagador.CEP = QStringLiteral("20500-1"); },
         1, 327, 334, "205001  "},
        {"104 CEP right aligned", "104", [](DadosRemessa&, EntradaRemessa& e) { e.pagador.CEP = QStringLiteral("20500-1"); },
         1, 327, 334, "00205001"},
        {"422 file number in the header", "422", [](DadosRemessa& d, EntradaRemessa&) { d.numeroArquivo = 12; }, 0, 392,
         394, "012"},
        {"422 file number in the detail", "422", [](DadosRemessa& d, EntradaRemessa&) { d.numeroArquivo = 12; }, 1, 392,
         394, "012"},
        {"422 name when there is no legal name", "422",
         [](DadosRemessa&, EntradaRemessa& e) { e.pagador.RAZSOCIAL = QStringLiteral("  "); }, 1, 235, 254,
         "JOSE DA CONCEICAO   "},
        {"479 address cut to 37", "479",
         [](DadosRemessa&, EntradaRemessa& e) {
             // Forty characters, of which two are leading blanks. The blanks must go before the
             // cut: cutting first would leave only 35 letters instead of the 37 expected.
             e.pagador.ENDC = QStringLiteral("  ") + QString(38, QLatin1Char('E'));
             e.pagador.UFC = QStringLiteral("SP");
         },
         1, 275, 326, QByteArray(37, 'E') + QByteArray(15, ' ')},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        const QString banco = QLatin1String(c.banco);
        DadosRemessa d = dadosDoBanco(banco);
        // A single title, which is why the checker is told to expect 1.
        std::vector<EntradaRemessa> e{tresTitulos().front()};
        // Cases that test the standard settings have an empty function, and calling that would
        // throw std::bad_function_call.
        if (c.muda)
            c.muda(d, e.front());
        const QByteArray feito = ArquivoRemessa400(banco, d, e);
        // The whole file has to stay valid after the change, so a rule cannot be met at its own
        // positions by disturbing the others.
        EXPECT_EQ(verificador::problemas(feito, c.banco, 1), QStringList());
        EXPECT_EQ(verificador::campo(verificador::registros(feito).at(c.registro), c.de, c.ate), c.esperado);
    }
}

TEST(Remessas400, AvisoDeEnderecoDo479A38Caracteres)
{
    EntradaRemessa e = tresTitulos().front();
    // 39 characters as stored but 37 without the trailing blanks, so no notice is due: the limit
    // applies to the text, not to the stored length.
    e.pagador.ENDC = QString(37, QLatin1Char('E')) + QStringLiteral("  ");
    // The bank's own function and the general one that chooses by bank code must agree.
    EXPECT_EQ(AvisosEndereco479({e}), QStringList());
    EXPECT_EQ(AvisosRemessa400(QStringLiteral("479"), {e}), QStringList());
    // The first length that gives a notice.
    e.pagador.ENDC = QString(38, QLatin1Char('E'));
    const QStringList aviso{
        u8("O cliente 000100 José da Conceição\rtem endereço maior que 37. Corrija antes de gravar o arquivo")};
    EXPECT_EQ(AvisosRemessa400(QStringLiteral("479"), {e}), aviso);
    // A long street with a short collection address warns of nothing; the other banks never warn.
    e.pagador.ENDC = QStringLiteral("Caixa Postal 1");
    e.pagador.ENDERECO = QString(40, QLatin1Char('R'));
    EXPECT_EQ(AvisosRemessa400(QStringLiteral("479"), {e}), QStringList());
    // Without a collection address the street takes its place, and its 40 characters are now too
    // many.
    e.pagador.ENDC.clear();
    EXPECT_EQ(AvisosRemessa400(QStringLiteral("479"), {e}).size(), 1);
    // The same title that has just given a notice for 479 gives none here.
    EXPECT_EQ(AvisosRemessa400(QStringLiteral("422"), {e}), QStringList());
}

// The document's digits and the modulo-11 digit of wallet + 15-digit number, in
// 64 bits; a number of more than 10 positions is refused naming the title.
TEST(Remessas400, NumeroDaListaDo104)
{
    ConfigBoleto c;
    c.CARTEIRA = QStringLiteral("14");
    // Only the document is filled in, so the number may depend on nothing else of the title, and
    // on nothing of the settings but the wallet.
    const auto numero = [&](const QString& documento) {
        EntradaRemessa e;
        e.NDOCTO = documento;
        return NumeroLista104(c, e);
    };
    // Wallet 14 followed by 12301 in fifteen digits. The digit is calculated over all seventeen,
    // but the result shows only nine digits of the document and then the check digit.
    const QString dv1 = DVs::DigitoModulo11(QStringLiteral("14000000000012301"));
    EXPECT_EQ(numero(QStringLiteral("00012301")), QStringLiteral("000012301") + dv1);
    // Nine digits overflow 32 bits once the digit is added.
    const QString dv9 = DVs::DigitoModulo11(QStringLiteral("14000000987654321"));
    // The joined number is at least 9,876,543,210, above the 4,294,967,295 that 32 unsigned bits
    // can hold.
    EXPECT_EQ(numero(QStringLiteral("987654321")), QStringLiteral("987654321") + dv9);
    // Leading zeros do not count against the limit: thirteen characters are accepted because the
    // value has nine digits.
    EXPECT_EQ(numero(QStringLiteral("0000987654321")), QStringLiteral("987654321") + dv9);
    try {
        // Ten digits and the check digit would make eleven positions.
        numero(QStringLiteral("1234567890"));
        // Reached only if the call did not throw; without it, an accepted document would let the
        // test pass in silence.
        ADD_FAILURE() << "a ten-digit document was taken";
    } catch (const nvx::cobranca::EcbCobranca& x) {
        EXPECT_EQ(x.mensagem(), u8("O documento 1234567890 não cabe no número do banco de 10 posições."));
    }
}

// A setting or value that does not fit its field stops the file, naming the
// field and the title; nothing is shifted.
TEST(Remessas400, ValoresQueNaoCabemRecusados)
{
    struct Caso {
        const char* nome;
        const char* banco;
        std::function<void(DadosRemessa&, EntradaRemessa&)> muda;
        QString mensagem;
    };
    // Two kinds of refusal appear. Fields with a fixed number of characters reject shorter and
    // longer values alike, so 399 refuses agencies of three and of five; numeric fields filled
    // with zeros reject only what is too long. A header field names cabeçalho as its title, a
    // detail field the document, even when the document is itself the value that does not fit.
    const Caso casos[] = {
        {"399 agency of three", "399", [](DadosRemessa& d, EntradaRemessa&) { d.config.AGENCIA = QStringLiteral("123"); },
         u8("O valor \"123\" do campo Agência (posições 28 a 31) do título cabeçalho deve ter 4 caracteres.")},
        {"399 agency of five", "399", [](DadosRemessa& d, EntradaRemessa&) { d.config.AGENCIA = QStringLiteral("12345"); },
         u8("O valor \"12345\" do campo Agência (posições 28 a 31) do título cabeçalho deve ter 4 caracteres.")},
        {"756 agency of five", "756", [](DadosRemessa& d, EntradaRemessa&) { d.config.AGENCIA = QStringLiteral("30691"); },
         u8("O valor \"30691\" não cabe no campo Agência (posições 27 a 30) do título cabeçalho.")},
        {"104 one-character wallet", "104", [](DadosRemessa& d, EntradaRemessa&) { d.config.CARTEIRA = QStringLiteral("1"); },
         u8("O valor \"1\" do campo Carteira (posições 57 a 58) do título 00012301 deve ter 2 caracteres.")},
        {"422 two-character wallet", "422",
         [](DadosRemessa& d, EntradaRemessa&) { d.config.CARTEIRA = QStringLiteral("12"); },
         u8("O valor \"12\" do campo Carteira (posições 108 a 108) do título 00012301 deve ter 1 caracteres.")},
        {"479 no wallet", "479", [](DadosRemessa& d, EntradaRemessa&) { d.config.CARTEIRA.clear(); },
         u8("O valor \"\" do campo Carteira (posições 108 a 108) do título 00012301 deve ter 1 caracteres.")},
        {"422 file 1000", "422", [](DadosRemessa& d, EntradaRemessa&) { d.numeroArquivo = 1000; },
         u8("O valor \"1000\" não cabe no campo Número do arquivo (posições 392 a 394) do título cabeçalho.")},
        {"756 state of three", "756", [](DadosRemessa&, EntradaRemessa& e) { e.pagador.ESTADO = QStringLiteral("RJX"); },
         u8("O valor \"RJX\" do campo UF (posições 350 a 351) do título 00012301 deve ter 2 caracteres.")},
        {"479 state of one", "479", [](DadosRemessa&, EntradaRemessa& e) { e.pagador.ESTADO = QStringLiteral("R"); },
         u8("O valor \"R\" do campo UF (posições 350 a 351) do título 00012301 deve ter 2 caracteres.")},
        {"104 document of eleven", "104",
         [](DadosRemessa&, EntradaRemessa& e) { e.NDOCTO = QStringLiteral("12345678901"); },
         u8("O valor \"12345678901\" não cabe no campo Documento (posições 32 a 41) do título 12345678901.")},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        const QString banco = QLatin1String(c.banco);
        DadosRemessa d = dadosDoBanco(banco);
        std::vector<EntradaRemessa> e{tresTitulos().front()};
        // Called without a check for an empty function, so every case added here must bring one.
        c.muda(d, e.front());
        // The full text is compared, positions included, so moving a field in a layout or
        // rewording the message means changing these cases. An accepted file gives an empty string
        // and fails.
        EXPECT_EQ(recusa(banco, d, e), c.mensagem);
    }
}

// The last guard lets the layout's one byte through at its place, nothing else.
TEST(Remessas400, GuardaSoDeixaOCedilhaDoCabecalhoDo756)
{
    // 19 characters and 381 blanks make exactly 400, so the length cannot be the reason for a
    // refusal below.
    const QByteArray linha = QByteArray("01REMESSA01COBRAN\xC7" "A") + QByteArray(381, ' ');
    // Record 1, position 18, both counted from 1: seventeen characters come before the byte.
    const nvx::cobranca::ByteDoLeiaute cedilha{1, 18, '\xC7'};
    EXPECT_NO_THROW(nvx::cobranca::ConferirRegistros({linha}, 400, QStringLiteral("756"), cedilha));
    // The same line without the exception is refused, which shows that the exception alone let it
    // through.
    EXPECT_THROW(nvx::cobranca::ConferirRegistros({linha}, 400, QStringLiteral("756")), nvx::cobranca::EcbCobranca);
    // Now the line is the second record, and an exception for record 1 does not cover it.
    EXPECT_THROW(nvx::cobranca::ConferirRegistros({QByteArray(400, ' '), linha}, 400, QStringLiteral("756"), cedilha),
                 nvx::cobranca::EcbCobranca);
    QByteArray outra = linha;
    // Index 30 is position 31. The permitted byte is still at 18, so the refusal is due to the
    // extra one.
    outra[30] = '\xC7';
    EXPECT_THROW(nvx::cobranca::ConferirRegistros({outra}, 400, QStringLiteral("756"), cedilha),
                 nvx::cobranca::EcbCobranca);
}

} // namespace
