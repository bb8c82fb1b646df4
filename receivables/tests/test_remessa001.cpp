// Bank 001's remittance records from values alone: the three models against
// hand-written references and the independent layout checker, the agreement and
// number rules, the address warnings and the refusals.
#include "boleto/legacy/ecbcobranca.h"
#include "boleto/legacy/tests/verificadorlayout.h"
#include "boleto/legacy/banks/registrofixo.h"
#include "platform/base/utf8.h"
#include "receivables/remessas/remessa001.h"
#include "receivables/tests/titulosremessa.h"

#include <gtest/gtest.h>

using namespace nvx::receivables;
using namespace nvx::receivables::testes;
using nvx::Currency;
using nvx::u8;

namespace {

// The folder macro joins the "/" literal at compile time, so the build has to define
// NVX_REMESSA001_DADOS as a quoted string.
QString referencia001(const char* nome)
{
    return QStringLiteral(NVX_REMESSA001_DADOS "/") + QLatin1String(nome);
}

// Baseline that each test adjusts before building records. The agreement is a parameter because in
// CNAB 400 its length picks the variant: six digits give type 1, seven give type 7.
DadosRemessa001 dados(ModeloBB modelo, const QString& convenio)
{
    DadosRemessa001 d;
    d.config.CODIGO = QStringLiteral("001/17");
    d.config.AGENCIA = QStringLiteral("1234");
    d.config.CONTA = QStringLiteral("123456");
    d.config.CONVENIO = convenio;
    d.config.CARTEIRA = QStringLiteral("17");
    d.config.VARIACAO = QStringLiteral("19");
    d.config.JUROS = 0.033;
    d.config.SEQ = 41;
    d.config.PROTESTAR = true;
    d.config.DIASPROT = 5;
    d.cgcEmpresa = QStringLiteral("11.222.333/0001-81");
    d.razaoEmpresa = QStringLiteral("LIVRARIA NORTE LTDA");
    // A fixed day keeps the byte-for-byte comparison with the reference files independent of the
    // clock.
    d.hoje = QDate(2024, 3, 5);
    d.modelo = modelo;
    return d;
}

// Takes the same steps for each model: build the records, check them against the model's width,
// then join them into the file's text. An exception from either of the first two steps fails the
// calling test.
QByteArray arquivo(const DadosRemessa001& d, const std::vector<EntradaRemessa>& e)
{
    const QList<QByteArray> linhas = RegistrosRemessa001(d, e);
    nvx::cobranca::ConferirRegistros(linhas, LarguraRemessa001(d.modelo), QStringLiteral("001"));
    return nvx::cobranca::TextoArquivo(linhas);
}

// Answers the message of the EcbCobranca raised while the records are built, or an empty string
// when they are accepted, so a missing refusal shows up as a mismatch with the expected text.
// Exceptions of another type pass through to the test.
QString recusa(const DadosRemessa001& d, const std::vector<EntradaRemessa>& e)
{
    try {
        RegistrosRemessa001(d, e);
    } catch (const nvx::cobranca::EcbCobranca& x) {
        return x.mensagem();
    }
    return QString();
}

// Compares twice on purpose: the reference catches a change in any byte, while the checker judges
// the 500-column layout without relying on that reference.
TEST(Remessa001, ModeloTextoIgualAReferencia)
{
    DadosRemessa001 d = dados(ModeloBB::Texto, QStringLiteral("123456"));
    d.tipoCarteira = QStringLiteral("04");
    const QByteArray feito = arquivo(d, tresTitulos());
    EXPECT_EQ(feito, verificador::referencia(referencia001("remessa001_texto.txt"), 500));
    EXPECT_EQ(verificador::problemas500(feito, 3), QStringList());
}

// CNAB 500 is the text model but for the payer's document filled with zeros and
// "01" in 481-482, whatever the wallet kind.
TEST(Remessa001, ModeloCnab500DifereDoTextoSoNoDocumentoENoTipo)
{
    DadosRemessa001 d = dados(ModeloBB::CNAB500, QStringLiteral("123456"));
    d.tipoCarteira = QStringLiteral("04");
    const QList<QByteArray> feito = verificador::registros(arquivo(d, tresTitulos()));
    QList<QByteArray> esperado = verificador::registros(verificador::referencia(referencia001("remessa001_texto.txt"), 500));
    // Header, three details and trailer. The size must hold before the loop, which edits details 1
    // to 3 by index.
    ASSERT_EQ(feito.size(), 5);
    for (int i = 1; i <= 3; ++i) {
        QByteArray& l = esperado[i];
        // campo() counts positions from 1 with both ends included, while replace() counts from 0,
        // hence 307 becoming 306 here and 481 becoming 480 below.
        const QByteArray documento = verificador::campo(l, 307, 320).trimmed();
        // The zeros go on the right, after the document: the 11 digits 52998224725 become
        // 52998224725000. A 14-digit document would stay as it is.
        l.replace(306, 14, documento.leftJustified(14, '0'));
        l.replace(480, 2, "01");
    }
    EXPECT_EQ(feito, esperado);
    EXPECT_EQ(verificador::campo(feito[1], 307, 320), QByteArray("52998224725000"));
}

TEST(Remessa001, Cnab400TipoUmIgualAReferencia)
{
    DadosRemessa001 d = dados(ModeloBB::CNAB400, QStringLiteral("123456"));
    d.tipoCarteira = QStringLiteral("02");
    const QByteArray feito = arquivo(d, tresTitulos());
    EXPECT_EQ(feito, verificador::referencia(referencia001("remessa001_cnab400_tipo1.txt"), 400));
    EXPECT_EQ(verificador::problemas(feito, "001", 3), QStringList());
}

// Covers together what the type 1 reference does not: a seven-digit agreement, numbering left to
// the bank and protest turned off.
TEST(Remessa001, Cnab400TipoSeteComBancoNumerandoIgualAReferencia)
{
    DadosRemessa001 d = dados(ModeloBB::CNAB400, QStringLiteral("1234567"));
    d.config.TIPOIMP = QStringLiteral("B");
    d.config.PROTESTAR = false;
    const QByteArray feito = arquivo(d, tresTitulos());
    EXPECT_EQ(feito, verificador::referencia(referencia001("remessa001_cnab400_tipo7.txt"), 400));
    EXPECT_EQ(verificador::problemas(feito, "001", 3), QStringList());
}

// Where the nosso número and the protest days go in each variant.
TEST(Remessa001, NossoNumeroEProtestoPorVariante)
{
    struct Caso {
        const char* nome;
        QString convenio, tipoimp;
        bool protestar;
        int dias;
        // First and last position of the number in the detail, counted from 1: 64 to 80 holds 17
        // characters, 63 to 74 holds 12.
        int de, ate;
        QByteArray numero, protesto;
    };
    // With seven digits the number is the agreement plus ten digits, so 42 gives 1234567
    // 0000000042; with six it is the agreement plus the six stored digits, 123456 000427.
    // Positions 157-158 take the days only when PROTESTAR is on and the days are not zero: 5 gives
    // "05" and 1 gives "01", but zero days, or 5 days with protest off, give "07".
    const Caso casos[] = {
        {"type 7 printed by us", "1234567", "", true, 0, 64, 80, "12345670000000042", "07"},
        {"type 7 printed by the bank", "1234567", "B", true, 5, 64, 80, "00000000000000000", "05"},
        {"type 1 printed by us", "123456", "L", false, 5, 63, 74, "123456000427", "07"},
        {"type 1 printed by the bank", "123456", "B", true, 1, 63, 74, "000000000000", "01"},
    };
    for (const Caso& c : casos) {
        DadosRemessa001 d = dados(ModeloBB::CNAB400, c.convenio);
        d.config.TIPOIMP = c.tipoimp;
        d.config.PROTESTAR = c.protestar;
        d.config.DIASPROT = c.dias;
        std::vector<EntradaRemessa> e{tresTitulos().front()};
        // A number is supplied even in the cases the bank numbers, so the zeros expected there
        // prove that TIPOIMP "B" overrides a number already present.
        e.front().NROBANCO = c.convenio.size() == 7 ? QStringLiteral("42") : QStringLiteral("000427");
        const QList<QByteArray> r = RegistrosRemessa001(d, e);
        EXPECT_EQ(verificador::campo(r[1], c.de, c.ate), c.numero) << c.nome;
        EXPECT_EQ(verificador::campo(r[1], 157, 158), c.protesto) << c.nome;
    }
}

// RecusaModelo001 answers the reason, or an empty string when the model can be used. The refusal
// depends on agreement and model together: seven digits pass in CNAB 400, six pass in the text
// model.
TEST(Remessa001, ConvenioDeSeteDigitosRecusadoNosModelosDe500Colunas)
{
    ConfigBoleto c;
    c.CONVENIO = QStringLiteral("1234567");
    const QString msg = u8("O modelo de 500 colunas não comporta convênio de 7 dígitos; use CNAB 400.");
    EXPECT_EQ(RecusaModelo001(c, ModeloBB::Texto), msg);
    EXPECT_EQ(RecusaModelo001(c, ModeloBB::CNAB500), msg);
    EXPECT_EQ(RecusaModelo001(c, ModeloBB::CNAB400), QString());
    c.CONVENIO = QStringLiteral("123456");
    EXPECT_EQ(RecusaModelo001(c, ModeloBB::Texto), QString());
    // Only CNAB 400 with the bank numbering can do without the nosso número.
    c.TIPOIMP = QStringLiteral("B");
    EXPECT_FALSE(LevaNossoNumero001(c, ModeloBB::CNAB400));
    EXPECT_TRUE(LevaNossoNumero001(c, ModeloBB::Texto));
    EXPECT_TRUE(LevaNossoNumero001(c, ModeloBB::CNAB500));
}

// The limit is 37 characters for a seven-digit agreement and 52 for a six-digit one, in CNAB 400
// alone. At 45 characters one address falls between the two, so it warns with the first agreement
// and not with the second. A collection address in ENDC, when filled, is measured in place of the
// street, whichever is longer.
TEST(Remessa001, AvisosDeEnderecoA37EA52Caracteres)
{
    const QString rua45 = QStringLiteral("Rua das Laranjeiras do Alto da Boa Vista");  // + " 12 " + "b" = 45
    ASSERT_EQ(QString(rua45 + QStringLiteral(" 12 b")).size(), 45);
    struct Caso {
        const char* nome;
        QString convenio;
        ModeloBB modelo;
        QString rua, endc;
        // Also the number the message must quote, so a warning given for the wrong limit fails
        // too.
        int limite; // 0: no warning
    };
    const QString longa53 = QString(53, QLatin1Char('A'));
    const Caso casos[] = {
        {"45 with seven digits", "1234567", ModeloBB::CNAB400, rua45, "", 37},
        {"45 with six digits", "123456", ModeloBB::CNAB400, rua45, "", 0},
        {"53 with six digits", "123456", ModeloBB::CNAB400, longa53, "", 52},
        {"long street, short collection address", "1234567", ModeloBB::CNAB400, rua45, "Caixa Postal 1", 0},
        {"long collection address", "123456", ModeloBB::CNAB400, "Rua A", longa53, 52},
        {"text model never warns", "123456", ModeloBB::Texto, longa53, "", 0},
    };
    for (const Caso& c : casos) {
        ConfigBoleto config;
        config.CONVENIO = c.convenio;
        PagadorBoleto p = pagador("000777", "Ana Lima", "529.982.247-25", c.rua, "12", "b", "20000-000", "Rio", "RJ");
        p.ENDC = c.endc;
        const QStringList avisos = AvisosEndereco001(config, c.modelo, {entrada("1", "", 1, QDate(2024, 4, 1), p)});
        if (c.limite == 0) {
            EXPECT_EQ(avisos, QStringList()) << c.nome;
        } else {
            EXPECT_EQ(avisos, QStringList{u8("O cliente 000777 Ana Lima\rtem endereço maior que %1 caracteres. "
                                             "Corrija antes de gravar o arquivo")
                                              .arg(c.limite)})
                << c.nome;
        }
    }
    // The record is written anyway, with the address cut to its field.
    DadosRemessa001 d = dados(ModeloBB::CNAB400, QStringLiteral("1234567"));
    PagadorBoleto p = pagador("000777", "Ana Lima", "529.982.247-25", rua45, "12", "b", "20000-000", "Rio", "RJ");
    // The field is 37 characters wide (275 to 311). The street alone has 40, so it loses its last
    // three letters, and the number and complement drop out entirely.
    const QList<QByteArray> r = RegistrosRemessa001(d, {entrada("1", "42", 1, QDate(2024, 4, 1), p)});
    EXPECT_EQ(verificador::campo(r[1], 275, 311), QByteArray("RUA DAS LARANJEIRAS DO ALTO DA BOA VI"));
}

TEST(Remessa001, ValorQueNaoCabeRecusadoNomeandoTituloECampo)
{
    DadosRemessa001 d = dados(ModeloBB::CNAB400, QStringLiteral("123456"));
    std::vector<EntradaRemessa> e = tresTitulos();
    // Three letters for a field of two positions. The message names the title by its document,
    // which tells the user which of the three to correct.
    e[1].pagador.UFC = QStringLiteral("SPX");
    EXPECT_EQ(recusa(d, e), u8("O valor \"SPX\" não cabe no campo UF (posições 350 a 351) do título 00012302."));
    // Start again from good titles, or the UF of the second one would be refused before the value
    // of the third is reached.
    e = tresTitulos();
    // The 13 positions include the cents, so the largest value that fits is 99999999999.99; 1e11
    // needs 14 digits.
    e[2].VALOR = Currency::fromDouble(1e11);
    EXPECT_EQ(recusa(d, e), u8("O valor \"100000000000.00\" não cabe no campo Valor (posições 127 a 139) do título 00012303."));
    // The branch number is written in the header, before any title, so the message says
    // "cabeçalho" where a document would stand.
    d.config.AGENCIA = QStringLiteral("123456");
    EXPECT_EQ(recusa(d, tresTitulos()), u8("O valor \"123456\" não cabe no campo Agência (posições 27 a 31) do título cabeçalho."));
}

} // namespace
