// Tests of the access key: known keys built and checked, the malformed ones,
// the parts, the display forms, the agreement with a document, and the draw
// of the numeric code.
#include "fiscal/nfe_model/chaveacesso.h"
#include "fiscal/nfe_model/tnfe.h"
#include "platform/testing/printto.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>

#include <set>

using namespace nvx::nfe;

namespace {

// PR, June 2018, CNPJ 78393592000146, model 55, series 890, number 604, type 1, code 02819069.
const QString ChavePR = QStringLiteral("41180678393592000146558900000006041028190697");
// An NFC-e of SE (model 65).
const QString ChaveNFCe = QStringLiteral("28170800156225000131650110000151341562040828");
// Series 920: an individual issuer, 000 and a CPF in positions 7-20.
const QString ChaveCPF920 = QStringLiteral("35240100012345678909559200000000011123456787");

// A fixed draw for one test.
struct SorteioFixo {
    // Replaces the random source with a function that repeats the given values in order and
    // ignores its argument. The list must not be empty, as the index is taken modulo its size. The
    // replacement is global, so two of these must not overlap.
    explicit SorteioFixo(std::vector<quint32> valores)
    {
        SubstituirSorteio([v = std::move(valores), i = size_t(0)](quint32) mutable { return v[i++ % v.size()]; });
    }
    // Takes the fixed draw away even when an assertion leaves the test early, so later tests do
    // not inherit it.
    ~SorteioFixo() { SubstituirSorteio({}); }
};

// The parts are passed in another order than they have in the key, with series before model and
// the number after the code. ChavePR reads 41, 1806, 78393592000146, 55, 890, 000000604, 1,
// 02819069 and the digit 7. That digit comes from weights 2 to 9 repeated from the right: the sum
// is 829, 829 mod 11 is 4, and 11 - 4 = 7. Number 603 lowers the sum to 826, remainder 1, and 615
// raises it to 836, remainder 0.
TEST(ChaveAcesso, BuiltFromItsParts)
{
    EXPECT_EQ(MontarChaveAcesso(41, "78.393.592/0001-46", 890, 55, 2819069, 1, 604,
                                TDateTime::fromParts(2018, 6, 20, 10, 0)),
              ChavePR);
    EXPECT_EQ(MontarChaveAcesso(35, "12345678909", 920, 55, 12345678, 1, 1, TDateTime::fromParts(2024, 1, 2)),
              ChaveCPF920);
    // Remainder 0 or 1 gives the digit 0.
    for (int numero : {603, 615}) // remainders 1 and 0
        EXPECT_EQ(MontarChaveAcesso(41, "78393592000146", 890, 55, 2819069, 1, numero, TDateTime::fromParts(2018, 6, 1))
                      .right(1),
                  "0")
            << numero;
    // A code below -1 is written as zeros; 0 and -1 are drawn.
    EXPECT_EQ(MontarChaveAcesso(41, "78393592000146", 890, 55, -5, 1, 604, TDateTime::fromParts(2018, 6, 1))
                  .mid(35, 8),
              "00000000");
    // Both calls must end at 42, so 11111111 and 604 are passed over, the latter being the
    // document's own number. The first call uses up the three values and the second starts the
    // cycle again.
    SorteioFixo s({11111111, 604, 42});
    EXPECT_EQ(MontarChaveAcesso(41, "78393592000146", 890, 55, 0, 1, 604, TDateTime::fromParts(2018, 6, 1))
                  .mid(35, 8),
              "00000042");
    EXPECT_EQ(MontarChaveAcesso(41, "78393592000146", 890, 55, -1, 1, 604, TDateTime::fromParts(2018, 6, 1))
                  .mid(35, 8),
              "00000042");
}

// The accepted keys cover both models, an individual issuer and a key written in groups with
// spaces. The refused ones include 43 and 45 digits, one short of and one beyond the full length.
TEST(ChaveAcesso, Validity)
{
    struct Caso {
        QString chave;
        bool valida;
    } casos[] = {
        {ChavePR, true},
        {ChaveNFCe, true},
        {ChaveCPF920, true},
        {QStringLiteral("4118 0678 3935 9200 0146 5589 0000 0006 0410 2819 0697"), true},
        {QStringLiteral("41180678393592000146558900000006041028190698"), false}, // last digit
        {QStringLiteral("28170800156225000131650110000151341562040824"), false}, // last digit
        {ChavePR.left(43), false},
        {ChavePR + u'7', false},
        {QStringLiteral("00180678393592000146558900000006041028190690"), false}, // state 00
        {QStringLiteral("41181378393592000146558900000006041028190690"), false}, // month 13
        {QStringLiteral("41180678393592000147558900000006041028190694"), false}, // CNPJ
        {QStringLiteral("35240100012345678909558900000000011123456780"), false}, // CPF outside 910-969
        {QString(), false},
        {QStringLiteral("abc"), false},
    };
    for (const auto& c : casos)
        EXPECT_EQ(ChaveAcessoValida(c.chave), c.valida) << c.chave.toStdString();
    int digito = -1;
    EXPECT_TRUE(DigitoVerificadorChave(ChavePR.left(43), digito));
    EXPECT_EQ(digito, 7);
    // The function takes the 43 digits before the check digit, so a complete key of 44 is refused.
    EXPECT_FALSE(DigitoVerificadorChave(ChavePR, digito));
    // For an individual issuer the three filling zeros are dropped and the 11 digits of the CPF
    // returned.
    EXPECT_EQ(DocumentoEmissorDaChave(ChaveCPF920), "12345678909");
    EXPECT_EQ(DocumentoEmissorDaChave(ChavePR), "78393592000146");
}

TEST(ChaveAcesso, Parts)
{
    EXPECT_EQ(ModeloDaChave(ChavePR), "55");
    EXPECT_EQ(ModeloDaChave(ChaveNFCe), "65");
    EXPECT_EQ(CodigoUFDaChave(ChavePR), 41);
    EXPECT_EQ(CNPJDaChave(ChavePR), "78393592000146");
    EXPECT_EQ(SerieDaChave(ChavePR), 890);
    EXPECT_EQ(CodigoNumericoDaChave(ChavePR), 2819069);
    EXPECT_EQ(TipoEmissaoDaChave(ChavePR), 1);
    EXPECT_EQ(DigitoDaChave(ChavePR), 7);
    const QString errada = QStringLiteral("41180678393592000146558900000006041028190698");
    // The model is given only for a key that passes the check, and is empty otherwise, whereas the
    // state is read from this key despite its wrong last digit.
    EXPECT_EQ(ModeloDaChave(errada), "");
    EXPECT_EQ(CodigoUFDaChave(errada), 41);
    EXPECT_EQ(CodigoUFDaChave("x"), 0);
    // A SAT coupon key: nine-digit equipment number, six-digit code, no emission type.
    const QString sat = QStringLiteral("35150878393592000146590000123450001234567890");
    // The last digit is computed here instead of being relied on in the literal. The rest reads
    // 35, 1508, the CNPJ, 59, equipment 000012345, coupon 000123 and code 456789.
    QString sat43 = sat.left(43);
    int dv = 0;
    DigitoVerificadorChave(sat43, dv);
    const QString satValida = sat43 + QString::number(dv);
    // Stops the test here if the key is not recognised, since the following expectations depend on
    // its layout.
    ASSERT_EQ(ModeloDaChave(satValida), "59");
    EXPECT_EQ(SerieDaChave(satValida), 12345);
    EXPECT_EQ(CodigoNumericoDaChave(satValida), 456789);
    EXPECT_EQ(TipoEmissaoDaChave(satValida), 0);
}

TEST(ChaveAcesso, DisplayForms)
{
    const QString grupos = QStringLiteral("4118 0678 3935 9200 0146 5589 0000 0006 0410 2819 0697");
    EXPECT_EQ(FormatarChaveAcesso(ChavePR), grupos);
    // Dots, hyphens and outer spaces are dropped before the digits are grouped again in fours.
    EXPECT_EQ(FormatarChaveAcesso(" 4118.0678 3935-9200.0146 5589 0000 0006 0410 2819 0697 "), grupos);
    EXPECT_EQ(FormatarNumeroDocumento("1234"), "000.001.234");
    EXPECT_EQ(FormatarNumeroDocumento(" 604 "), "000.000.604");
    // Shorter numbers are filled with zeros to nine digits; of a longer one the first nine are
    // kept, so the final 0 is lost.
    EXPECT_EQ(FormatarNumeroDocumento("1234567890"), "123.456.789");
}

TEST(ChaveAcesso, DocumentAgreesWithItsKey)
{
    TNFe nfe;
    nfe.infNFe.ID = u"NFe" + ChavePR;
    nfe.Ide.cUF = 41;
    // Only year and month enter the key, as 1806; the day and hour are free.
    nfe.Ide.dEmi = TDateTime::fromParts(2018, 6, 20, 10, 0);
    nfe.Emit.CNPJCPF = QStringLiteral("78.393.592/0001-46");
    nfe.Ide.modelo = 55;
    nfe.Ide.serie = 890;
    nfe.Ide.nNF = 604;
    nfe.Ide.tpEmis = teNormal;
    nfe.Ide.cNF = 2819069;
    EXPECT_TRUE(ChaveConfereComCampos(nfe));
    nfe.Ide.nNF = 605;
    EXPECT_FALSE(ChaveConfereComCampos(nfe));
    // The number is put back before the emission type changes, so each refusal has a single cause.
    nfe.Ide.nNF = 604;
    nfe.Ide.tpEmis = teContingencia;
    EXPECT_FALSE(ChaveConfereComCampos(nfe));
}

TEST(ChaveAcesso, CodeAcceptance)
{
    EXPECT_FALSE(CodigoNumericoAceito(0, 5));
    // Written with eight digits these two are 01234567 and 90123456, runs of consecutive digits in
    // which 0 follows 9.
    EXPECT_FALSE(CodigoNumericoAceito(1234567, 5));
    EXPECT_FALSE(CodigoNumericoAceito(90123456, 5));
    // A code equal to the document's number is refused; the same code is accepted for number 605.
    EXPECT_FALSE(CodigoNumericoAceito(604, 604));
    EXPECT_TRUE(CodigoNumericoAceito(604, 605));
}

TEST(ChaveAcesso, DrawIsUnpredictableAndAccepted)
{
    // The test starts its own program twice, and this branch is what those children run: they
    // print eight codes and leave. Without the return each child would start two more.
    if (qEnvironmentVariableIsSet("NVX_SORTEIO_FILHO")) {
        for (int i = 0; i < 8; ++i)
            std::printf("%d\n", SortearCodigoNumerico(1));
        return;
    }
    std::set<int> vistos;
    for (int i = 0; i < 100000; ++i) {
        const int c = SortearCodigoNumerico(12345);
        ASSERT_TRUE(CodigoNumericoAceito(c, 12345)) << c;
        ASSERT_GE(c, 0);
        ASSERT_LE(c, 99999998);
        vistos.insert(c);
    }
    // Among 100000 even draws from about 100 million codes, some 50 repeats are expected, so 99000
    // distinct values leaves a wide margin yet catches a source with a small range.
    EXPECT_GT(vistos.size(), 99000u);

    QProcess a, b;
    for (QProcess* p : {&a, &b}) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("NVX_SORTEIO_FILHO", "1");
        p->setProcessEnvironment(env);
        // The filter repeats this test's name and must be changed with it. Otherwise the children
        // run no test, print no codes, and the size checks below fail.
        p->start(QFile::symLinkTarget("/proc/self/exe"), {"--gtest_filter=ChaveAcesso.DrawIsUnpredictableAndAccepted"});
    }
    ASSERT_TRUE(a.waitForFinished(30000));
    ASSERT_TRUE(b.waitForFinished(30000));
    auto sorteados = [](QProcess& p) {
        QStringList r;
        // The children's output also has the test framework's own lines. Only lines that are
        // exactly a positive number are kept; no code is lost, because 0 is never an accepted one.
        for (const QString& linha : QString::fromLatin1(p.readAllStandardOutput()).split(u'\n'))
            if (!linha.isEmpty() && linha.toInt() > 0 && QString::number(linha.toInt()) == linha)
                r << linha;
        return r;
    };
    const QStringList sa = sorteados(a), sb = sorteados(b);
    EXPECT_EQ(sa.size(), 8);
    EXPECT_EQ(sb.size(), 8);
    // Equal lists would mean that each process starts from the same seed, making the codes
    // predictable.
    EXPECT_NE(sa, sb);
}

} // namespace
