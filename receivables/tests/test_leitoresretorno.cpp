// The return readers as pure parsers: files built from the banks' position tables,
// read line by line into title lines, without a database.
#include "platform/base/utf8.h"
#include "receivables/retornos/camposretorno.h"
#include "receivables/retornos/leitoresretorno.h"
#include "receivables/tests/geradorretorno.h"

#include <gtest/gtest.h>
#include <functional>

using nvx::u8;
using namespace nvx::receivables;
namespace ger = nvx::testing::retorno;

namespace {

using Detalhe = QString (*)(const ger::Titulo&);

// Only the header carries `banco`; the detail lines come from `detalhe` alone, so a caller can
// pair one bank's header with another's detail layout, as the refusal tests do. The header is
// index 0, so title i of the list stands at index i + 1 and is line i + 2 of the file. With no
// titles the result is a header and a trailer.
QStringList arquivo400(const char* banco, Detalhe detalhe, const QList<ger::Titulo>& titulos)
{
    QStringList l{ger::cabecalho400(banco)};
    for (const ger::Titulo& t : titulos)
        l << detalhe(t);
    l << ger::trailer400();
    return l;
}

QStringList arquivo240(const char* banco, bool documento, const QList<ger::Titulo>& titulos)
{
    QStringList l{ger::cabecalho240(banco), ger::lote240(banco)};
    for (const ger::Titulo& t : titulos)
        l << ger::segmentosTU(banco, t, documento);
    // The first trailer closes lot 0001, the second is the file trailer, which CNAB 240 numbers
    // 9999.
    l << ger::trailer240(banco, "0001") << ger::trailer240(banco, "9999");
    return l;
}

// What the bank's reader gives for one line of `ocorrencia`.
TituloRetorno umaLinha(const char* banco, LayoutRetorno layout, const char* ocorrencia)
{
    // The dates are left as the generator's defaults: occurrence 12 July 2024, due 10 July and
    // credit 15 July, as the expectations below show. Changing those defaults breaks the date
    // checks of most tests here.
    ger::Titulo t;
    t.ocorrencia = QString::fromLatin1(ocorrencia);
    t.documento = QStringLiteral("0000501001");
    t.nroBanco = QStringLiteral("1234567");
    // The reason differs from most occurrence codes in the table, so an expected text ending in 17
    // shows that the reader took the reason, while one ending in the occurrence code shows that it
    // took the code.
    t.motivo = QStringLiteral("17");
    t.valor = 100;
    const QString b = QString::fromLatin1(banco);
    QStringList linhas;
    // The layout is decided before the bank, because 001 and 356 are tested in more than one
    // layout. Segment T gets a document for 001 but not for 356. In CNAB 400 a bank without a
    // branch of its own falls through to the detail line of 001, so a new bank needs its generator
    // added here.
    if (layout == LayoutRetorno::Cnab240)
        linhas = arquivo240(banco, b == QLatin1String("001"), {t});
    else if (layout == LayoutRetorno::Cbr643)
        linhas = arquivo400(banco, ger::detalheCbr643, {t});
    else
        linhas = arquivo400(banco, b == QLatin1String("479") ? ger::detalhe479 : b == QLatin1String("409") ? ger::detalhe409
                                   : b == QLatin1String("422") ? ger::detalhe422 : b == QLatin1String("356") ? ger::detalhe356
                                                                                                        : ger::detalhe001,
                            {t});
    const ArquivoRetorno a = LeRetorno(linhas, b, layout);
    // This check does not stop the test, and `value(0)` gives a default title when the list is
    // empty. A reader that returns nothing therefore shows up as failed comparisons in the caller
    // instead of an index out of range.
    EXPECT_EQ(a.titulos.size(), 1);
    return a.titulos.value(0);
}

// The message of the refusal of a file; empty when it is read.
QString erro(const QStringList& linhas, const char* banco, LayoutRetorno layout)
{
    // Only `ErroRetorno` counts as a refusal. An exception of another type leaves this helper and
    // fails the test, so it can't be mistaken for an expected message.
    try {
        LeRetorno(linhas, QString::fromLatin1(banco), layout);
    } catch (const ErroRetorno& e) {
        return e.mensagem();
    }
    // An accepted file gives an empty string, which differs from the messages in the tables, so a
    // file wrongly read fails the comparison.
    return QString();
}

} // namespace

// Every occurrence code of each bank and layout, with its action and history text.
TEST(LeitoresRetorno, OcorrenciasDeCadaBancoComAcaoETexto)
{
    using A = AcaoRetorno;
    const auto C4 = LayoutRetorno::Cnab400;
    const auto C2 = LayoutRetorno::Cnab240;
    const auto BB = LayoutRetorno::Cbr643;
    // `texto` is UTF-8 and goes through `u8` before it is compared, because the history texts have
    // accents. `ocorrencia` is plain ASCII and needs only Latin-1.
    struct Caso {
        const char* banco;
        LayoutRetorno layout;
        const char* ocorrencia;
        A acao;
        const char* texto;
    };
    // The same code can mean different things by bank and layout, so a row can't be copied from
    // one bank to another. Code 33 is the notary's office for 479 but unforeseen for 409, where 20
    // has that meaning. For 001, code 02 registers the title in CNAB 400 but is mere history in
    // CNAB 240. The 356 texts in CNAB 240 end after the colon, although the title was built with
    // reason 17, and the 001 texts end in the occurrence code.
    const Caso casos[] = {
        {"479", C4, "02", A::Registrar, ""},
        {"479", C4, "03", A::Recusar, " - Recusado: 17"},
        {"479", C4, "06", A::Pagar, ""},
        {"479", C4, "09", A::Historico, " - Baixado: 17"},
        {"479", C4, "10", A::Historico, " - Baixa Rejeitada (Verificar): 17"},
        {"479", C4, "33", A::Historico, " - Título enviado a cartório: 17"},
        {"479", C4, "20", A::Historico, " - Operação não prevista (Verificar): 17"},
        {"409", C4, "02", A::Registrar, ""},
        {"409", C4, "03", A::Recusar, " - Recusado: 17"},
        {"409", C4, "06", A::Pagar, ""},
        {"409", C4, "09", A::Historico, " - Baixado automaticamente: 17"},
        {"409", C4, "10", A::Historico, " - Baixa solicitada: 17"},
        {"409", C4, "20", A::Historico, " - Título enviado a cartório: 17"},
        {"409", C4, "33", A::Historico, " - Operação não prevista (Verificar): 17"},
        {"422", C4, "02", A::Registrar, ""},
        {"422", C4, "03", A::Recusar, " - Recusado: 17"},
        {"422", C4, "06", A::Pagar, ""},
        {"422", C4, "09", A::Historico, " - Baixado automaticamente: 17"},
        {"422", C4, "10", A::Historico, " - Baixa solicitada: 17"},
        {"422", C4, "23", A::Historico, " - Título enviado a cartório: 17"},
        {"422", C4, "99", A::Historico, " - Operação não prevista (Verificar): 17"},
        {"356", C4, "02", A::Registrar, ""},
        {"356", C4, "03", A::Recusar, " - Recusado: 17"},
        {"356", C4, "06", A::Pagar, ""},
        {"356", C4, "17", A::Pagar, ""},
        {"356", C4, "98", A::Pagar, ""},
        {"356", C4, "09", A::Historico, " - Baixado: 17"},
        {"356", C4, "10", A::Historico, " - Baixado: 17"},
        {"356", C4, "25", A::Historico, " - Título enviado a cartório: 17"},
        {"356", C4, "33", A::Historico, " - Operação não prevista (Verificar): 17"},
        {"356", C2, "03", A::Recusar, " - Recusado: "},
        {"356", C2, "17", A::Pagar, ""},
        {"356", C2, "09", A::Historico, " - Baixado: "},
        {"001", C4, "05", A::Pagar, ""},
        {"001", C4, "06", A::Pagar, ""},
        {"001", C4, "07", A::Pagar, ""},
        {"001", C4, "08", A::Pagar, ""},
        {"001", C4, "15", A::Pagar, ""},
        {"001", C4, "46", A::Pagar, ""},
        {"001", C4, "02", A::Registrar, ""},
        {"001", C4, "09", A::Historico, " - Baixado: 09"},
        {"001", C4, "10", A::Historico, " - Baixado: 10"},
        {"001", C4, "20", A::Historico, " - Baixado: 20"},
        {"001", C4, "03", A::Recusar, " - Recusado: 03"},
        {"001", C4, "72", A::Historico, " - Alterado Tipo de Cobrança: 72"},
        {"001", C4, "28", A::Historico, " - Outras operações (Verificar): 28"},
        {"001", BB, "06", A::Pagar, ""},
        {"001", BB, "03", A::Recusar, " - Recusado: 03"},
        {"001", BB, "72", A::Historico, " - Alterado Tipo de Cobrança: 72"},
        {"001", C2, "06", A::Pagar, ""},
        {"001", C2, "02", A::Historico, " - Entrada confirmada"},
        {"001", C2, "03", A::Recusar, " - Recusado: 03"},
        {"001", C2, "28", A::Historico, " - Outras operações (Verificar): 28"},
    };
    for (const Caso& c : casos) {
        // The trace names the row, since every failure in the loop reports the same source line.
        // The layout is part of it because 001 and 356 repeat codes under several layouts.
        SCOPED_TRACE(std::string(c.banco) + " " + std::to_string(int(c.layout)) + " " + c.ocorrencia);
        const TituloRetorno t = umaLinha(c.banco, c.layout, c.ocorrencia);
        EXPECT_EQ(t.ocorrencia, QString::fromLatin1(c.ocorrencia));
        EXPECT_EQ(int(t.acao), int(c.acao));
        EXPECT_EQ(t.texto, u8(c.texto));
        // Amount and date are checked in every row, so an action that is right but was read from a
        // shifted line still fails.
        EXPECT_EQ(t.valor, nvx::Currency::fromUnits(100));
        EXPECT_EQ(t.data, QDate(2024, 7, 12));
    }
}

// The fields each bank reads, and where its credit date comes from.
TEST(LeitoresRetorno, PosicoesEDataDeCredito)
{
    // This title serves the whole test and is not altered; variants are made as copies, so that
    // later blocks still find a "06" with the default dates.
    ger::Titulo t;
    t.documento = QStringLiteral("0000501002");
    t.nroBanco = QStringLiteral("7654321");
    t.valor = 1234.56;
    t.ocorrencia = QStringLiteral("06");

    // 479: due date and credit date of the line; 409: no due date, credit the day after.
    TituloRetorno r = LeRetorno(arquivo400("479", ger::detalhe479, {t}), QStringLiteral("479"), LayoutRetorno::Cnab400).titulos.at(0);
    EXPECT_EQ(r.documento, t.documento);
    EXPECT_EQ(r.vencto, QDate(2024, 7, 10));
    EXPECT_EQ(r.dtCred, QDate(2024, 7, 15));
    // The raw value counts ten-thousandths: 1234.56 times 10000 is 12345600. Comparing raw
    // integers keeps binary rounding of the double out of the expectation.
    EXPECT_EQ(r.valor, nvx::Currency::fromRaw(12345600));
    EXPECT_EQ(r.linha, 2);
    r = LeRetorno(arquivo400("409", ger::detalhe409, {t}), QStringLiteral("409"), LayoutRetorno::Cnab400).titulos.at(0);
    EXPECT_FALSE(r.vencto.isValid());
    // 12 July 2024 is a Friday, so the day after is Saturday the 13th. The expected date stays on
    // the Saturday: for this bank the reader adds one calendar day and does not look for a
    // business day, unlike 033 further down.
    EXPECT_EQ(r.dtCred, QDate(2024, 7, 13));
    // 422: an unreadable due date stands as the occurrence date.
    QStringList l = arquivo400("422", ger::detalhe422, {t});
    // Index 1 is the first detail line, after the header. `replace` counts from 0, so 146 is
    // column 147, where the six digits of the due date begin. Six characters replace six, which
    // keeps the line at 400 and lets the date be tested instead of the length.
    l[1].replace(146, 6, QStringLiteral("000000"));
    r = LeRetorno(l, QStringLiteral("422"), LayoutRetorno::Cnab400).titulos.at(0);
    EXPECT_EQ(r.vencto, QDate(2024, 7, 12));
    EXPECT_EQ(r.dtCred, QDate(2024, 7, 15));
    // 001 CNAB 400: the bank number 71-80, credit the day after; "02" stores 69-80.
    r = LeRetorno(arquivo400("001", ger::detalhe001, {t}), QStringLiteral("001"), LayoutRetorno::Cnab400).titulos.at(0);
    EXPECT_EQ(r.nroBanco, QStringLiteral("7654321"));
    EXPECT_EQ(r.dtCred, QDate(2024, 7, 13));
    ger::Titulo reg = t;
    reg.ocorrencia = QStringLiteral("02");
    // Twelve different positions make the two overlapping fields visible. The registration is all
    // of columns 69-80, and the bank number is the last ten of them: 123456789012 gives
    // 3456789012.
    reg.registro = QStringLiteral("123456789012");
    r = LeRetorno(arquivo400("001", ger::detalhe001, {reg}), QStringLiteral("001"), LayoutRetorno::Cnab400).titulos.at(0);
    EXPECT_EQ(r.registro, QStringLiteral("123456789012"));
    EXPECT_EQ(r.nroBanco, QStringLiteral("3456789012"));
    // CBR643: the titles are the type 7 lines; a registration 45-54.
    reg.documento = QStringLiteral("0000501234");
    // Ten characters fill columns 45-54 exactly. The title keeps occurrence "02" from above, the
    // one that stores a registration.
    reg.registro = QStringLiteral("1234999999");
    QStringList cbr = arquivo400("001", ger::detalheCbr643, {reg, t});
    cbr.insert(2, ger::linha(400, {ger::txt(1, 1, QStringLiteral("5"))}));
    const ArquivoRetorno a = LeRetorno(cbr, QStringLiteral("001"), LayoutRetorno::Cbr643);
    // The size is asserted, not just expected, because `at` on a shorter list would abort the run.
    ASSERT_EQ(a.titulos.size(), 2);
    EXPECT_EQ(a.titulos.at(0).documento, QStringLiteral("0000501234"));
    EXPECT_EQ(a.titulos.at(0).registro, QStringLiteral("1234999999"));
    EXPECT_EQ(a.titulos.at(1).linha, 4);
    EXPECT_TRUE(a.titulos.at(1).nroBanco.isEmpty());
    // 356 CNAB 240: the bank number of segment T stored on "02"; a "17" credited on its
    // own date even after a "06" of another credit date.
    ger::Titulo p17 = t;
    p17.ocorrencia = QStringLiteral("17");
    p17.data = QDate(2024, 7, 20);
    p17.credito = QDate(2024, 7, 25);
    ger::Titulo e02 = t;
    e02.ocorrencia = QStringLiteral("02");
    const ArquivoRetorno r356 = LeRetorno(arquivo240("356", false, {t, p17, e02}), QStringLiteral("356"), LayoutRetorno::Cnab240);
    ASSERT_EQ(r356.titulos.size(), 3);
    EXPECT_EQ(r356.titulos.at(0).dtCred, QDate(2024, 7, 15));
    EXPECT_EQ(r356.titulos.at(1).dtCred, QDate(2024, 7, 20));
    EXPECT_EQ(r356.titulos.at(2).registro, QStringLiteral("7654321"));
    EXPECT_EQ(r356.titulos.at(0).nroBanco, QStringLiteral("7654321"));
    // The file was built without a document in segment T, so the title can be found only by its
    // bank number.
    EXPECT_TRUE(r356.titulos.at(0).documento.isEmpty());
    EXPECT_EQ(r356.titulos.at(0).valor, nvx::Currency::fromRaw(12345600));
    // 356 CNAB 400: "17" and "98" carry their own credit date; the bank number 38-44.
    r = LeRetorno(arquivo400("356", ger::detalhe356, {p17}), QStringLiteral("356"), LayoutRetorno::Cnab400).titulos.at(0);
    EXPECT_EQ(r.dtCred, QDate(2024, 7, 25));
    EXPECT_EQ(r.nroBanco, QStringLiteral("7654321"));
    // 001 CNAB 240: the document of segment T.
    r = LeRetorno(arquivo240("001", true, {t}), QStringLiteral("001"), LayoutRetorno::Cnab240).titulos.at(0);
    EXPECT_EQ(r.documento, t.documento);
    EXPECT_EQ(r.dtCred, QDate(2024, 7, 15));
}

// A header and a trailer only: no title. Recognition by "RETORNO" or a 240-character line.
TEST(LeitoresRetorno, ReconhecimentoESemTitulos)
{
    EXPECT_TRUE(LeRetorno(arquivo400("479", ger::detalhe479, {}), QStringLiteral("479"), LayoutRetorno::Cnab400).titulos.isEmpty());
    EXPECT_EQ(ReconheceRetorno({}, LayoutRetorno::Cnab400), ReconhecimentoRetorno::Vazio);
    EXPECT_EQ(ReconheceRetorno({ger::cabecalho400("001")}, LayoutRetorno::Cnab400), ReconhecimentoRetorno::Aceito);
    // The header is well formed, so the two checks that follow differ in the requested layout
    // alone: a 240-character line is accepted as CNAB 240 and refused as CNAB 400.
    const QStringList c240{ger::cabecalho240("001")};
    EXPECT_EQ(ReconheceRetorno(c240, LayoutRetorno::Cnab240), ReconhecimentoRetorno::Aceito);
    EXPECT_EQ(ReconheceRetorno(c240, LayoutRetorno::Cnab400), ReconhecimentoRetorno::Invalido);
    EXPECT_EQ(ReconheceRetorno({QStringLiteral("02REMESSA")}, LayoutRetorno::Cnab400), ReconhecimentoRetorno::Invalido);
    // The lines: CR LF dropped, trailing blank lines left out, Windows-1252 read.
    EXPECT_EQ(LinhasDoRetorno(QByteArray("A\r\nB\xc7\r\n\r\n")), (QStringList{QStringLiteral("A"), u8("BÇ")}));
}

// Every malformed file is refused whole, naming the line.
TEST(LeitoresRetorno, RecusasNomeandoALinha)
{
    ger::Titulo t;
    t.ocorrencia = QStringLiteral("06");
    t.documento = QStringLiteral("0000501001");
    t.valor = 10;
    QStringList valor = arquivo400("479", ger::detalhe479, {t, t});
    valor[2].replace(260, 1, QLatin1Char('X'));
    QStringList data = arquivo400("479", ger::detalhe479, {t});
    // 31 February has six valid digits but is no date, so it tests the calendar check and not just
    // the digits.
    data[1].replace(110, 6, QStringLiteral("310224"));
    QStringList curta = arquivo400("001", ger::detalhe001, {t});
    // Ten characters fewer leave 390, the number the message must quote.
    curta[1].chop(10);
    QStringList credito = arquivo400("479", ger::detalhe479, {t});
    credito[1].replace(285, 6, QStringLiteral("      "));
    QStringList semU = arquivo240("001", true, {t});
    semU.removeAt(3);
    struct Caso {
        QStringList linhas;
        const char* banco;
        LayoutRetorno layout;
        const char* mensagem;
    };
    // Each file has one thing wrong, so that the message can come from one check. In the rows for
    // 479 and 409 in CNAB 240 the header's bank agrees with the chosen one, which leaves the
    // layout as the reason for the refusal. The rows for 237 and 356 keep a valid layout and
    // differ in the header's bank.
    const Caso casos[] = {
        {valor, "479", LayoutRetorno::Cnab400, "Linha 3: valor pago inválido"},
        {data, "479", LayoutRetorno::Cnab400, "Linha 2: data da ocorrência inválida"},
        {credito, "479", LayoutRetorno::Cnab400, "Linha 2: data do crédito inválida"},
        {curta, "001", LayoutRetorno::Cnab400, "Linha 2: a linha tem 390 caracteres e o leiaute CNAB 400 pede 400"},
        {semU, "001", LayoutRetorno::Cnab240, "Linha 4: o segmento T da linha 3 não tem o seu segmento U"},
        {arquivo400("237", ger::detalhe479, {t}), "479", LayoutRetorno::Cnab400,
         "O arquivo é do banco 237 e a configuração escolhida é do banco 479."},
        {arquivo400("356", ger::detalheCbr643, {t}), "001", LayoutRetorno::Cbr643,
         "O arquivo é do banco 356 e a configuração escolhida é do banco 001."},
        {arquivo240("479", true, {t}), "479", LayoutRetorno::Cnab240, "Este banco envia retorno somente em CNAB 400."},
        {arquivo240("409", true, {t}), "409", LayoutRetorno::Cnab240, "Este banco envia retorno somente em CNAB 400."},
        {arquivo400("001", ger::detalhe001, {t}), "001", LayoutRetorno::Cnab240, "O arquivo não está no leiaute CNAB 240 escolhido."},
        {arquivo240("001", true, {t}), "001", LayoutRetorno::Cnab400, "O arquivo não está no leiaute CNAB 400 escolhido."},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.mensagem);
        EXPECT_EQ(erro(c.linhas, c.banco, c.layout), u8(c.mensagem));
    }
}

namespace {

// The one title line a reader of the banks matched by bank number gives for `t`.
TituloRetorno linhaNumero(const char* banco, LayoutRetorno layout, const ger::Titulo& t, const OpcoesRetorno& opcoes = {})
{
    const QString b = QString::fromLatin1(banco);
    QStringList l;
    // This branch builds the segments of 104 whatever `banco` says, so CNAB 240 is of use here for
    // that bank alone.
    if (layout == LayoutRetorno::Cnab240) {
        l << ger::cabecalho240(banco) << ger::lote240(banco) << ger::segmentosTU104(t) << ger::trailer240(banco, "9999");
    } else if (b == QLatin1String("104")) {
        l << ger::cabecalho400(banco) << ger::detalhe104(t) << ger::trailer400();
    } else if (b == QLatin1String("237") || b == QLatin1String("399")) {
        // The date given to the header, 16 July, is the credit date of the paid lines. It differs
        // from the 15 July of the titles, which shows where the reader takes it from.
        l << ger::cabecalhoBradesco(banco, QDate(2024, 7, 16)) << (b == QLatin1String("399") ? ger::detalhe399(t) : ger::detalhe237(t))
          << ger::trailer400();
    } else if (b == QLatin1String("341")) {
        l << ger::cabecalho400(banco) << ger::detalhe341(t) << ger::trailer400();
    } else {
        // The remaining banks, 033 and 353, share a header and a detail line. Their header date is
        // Friday, 12 July, from which the credit date is worked out.
        l << ger::cabecalhoSantander(banco, QDate(2024, 7, 12)) << ger::detalhe033(t) << ger::trailer400();
    }
    // A file of 399 is read under the settings of 237 and must still report 399 as its bank.
    // Passing 399 itself would not exercise that rule.
    const ArquivoRetorno a = LeRetorno(l, b == QLatin1String("399") ? QStringLiteral("237") : b, layout, opcoes);
    EXPECT_EQ(a.banco, b);
    EXPECT_EQ(a.titulos.size(), 1);
    return a.titulos.value(0);
}

// The nine-digit bank number suits the key of 104. Tests of other banks replace it where they
// check the field, as its width differs: ten digits for 237, eleven for 399.
ger::Titulo tituloNumero(const char* ocorrencia)
{
    ger::Titulo t;
    t.ocorrencia = QString::fromLatin1(ocorrencia);
    t.documento = QStringLiteral("0000501001");
    t.nroBanco = QStringLiteral("123456789");
    t.motivo = QStringLiteral("17");
    t.valor = 100;
    t.valorTitulo = 100;
    return t;
}

} // namespace

// Every occurrence of the banks matched by bank number: its action, status word and
// the text after the line's name.
TEST(LeitoresRetorno, OcorrenciasDosBancosPorNumero)
{
    using A = AcaoRetorno;
    const auto C4 = LayoutRetorno::Cnab400;
    const auto C2 = LayoutRetorno::Cnab240;
    struct Caso {
        const char* banco;
        LayoutRetorno layout;
        const char* ocorrencia;
        AcaoRetorno acao;
        const char* status;
        const char* texto;
    };
    // Banks read by a shared route still have their own codes. For 237, 23 is the notary's office
    // and 15 is unforeseen; for 399, 15 pays, 17 is the notary's office and 23 is unforeseen. For
    // 104, payment is 21 or 22 in CNAB 400 but 06 in CNAB 240. The rows of 104 and 341 expect an
    // empty status, and a 341 code without a description of its own, such as 22, is written as the
    // code.
    const Caso casos[] = {
        {"104", C4, "01", A::Registrar, "", ""},
        {"104", C4, "21", A::Pagar, "", ""},
        {"104", C4, "22", A::Pagar, "", ""},
        {"104", C4, "99", A::Recusar, "", ""},
        {"104", C4, "45", A::Historico, "", " - Verificar operação"},
        {"104", C2, "02", A::Registrar, "", ""},
        {"104", C2, "06", A::Pagar, "", ""},
        {"104", C2, "03", A::Recusar, "", ""},
        {"104", C2, "28", A::Historico, "", " - Verificar operação"},
        {"237", C4, "02", A::Registrar, "Aceito", ""},
        {"237", C4, "03", A::Recusar, "Recusado", " - Recusado: 17"},
        {"237", C4, "06", A::Pagar, "Liquidado", ""},
        {"237", C4, "07", A::Pagar, "Liquidado", ""},
        {"237", C4, "16", A::Pagar, "Liquidado", ""},
        {"237", C4, "15", A::Historico, "Operação não prevista - Verificar tabela do banco",
         " - Operação não prevista (Verificar Tabela do Banco) 17"},
        {"237", C4, "23", A::Historico, "Cartório", " - Título enviado a cartório 17"},
        {"237", C4, "27", A::Historico, "Baixa Rejeitada", " - Baixa Rejeitada (Verificar) 17"},
        {"237", C4, "09", A::Historico, "Baixa Solicitada", " - Baixa Banco/Solicitada 17"},
        {"237", C4, "10", A::Historico, "Baixa Solicitada", " - Baixa Banco/Solicitada 17"},
        {"399", C4, "15", A::Pagar, "Liquidado", ""},
        {"399", C4, "36", A::Pagar, "Liquidado", ""},
        {"399", C4, "17", A::Historico, "Cartório", " - Título enviado a cartório 17"},
        {"399", C4, "23", A::Historico, "Operação não prevista - Verificar tabela do banco",
         " - Operação não prevista (Verificar Tabela do Banco) 17"},
        {"399", C4, "27", A::Historico, "Operação não prevista - Verificar tabela do banco",
         " - Operação não prevista (Verificar Tabela do Banco) 17"},
        {"033", C4, "02", A::Registrar, "Aceito", ""},
        {"033", C4, "03", A::Recusar, "Recusado", " - Recusado: 17"},
        {"033", C4, "08", A::Pagar, "Liquidado", ""},
        {"353", C4, "21", A::Historico, "Cartório", " - Título enviado a cartório 17"},
        {"353", C4, "10", A::Historico, "Baixa automática", " - Baixa automática após 29 dias ou Solicitada 17"},
        {"033", C4, "99", A::Historico, "Operação não prevista - Verificar tabela do banco",
         " - Operação não prevista (Verificar Tabela do Banco) 17"},
        {"341", C4, "02", A::Registrar, "", ""},
        {"341", C4, "03", A::Recusar, "", " - Recusado - Motivo 17"},
        {"341", C4, "06", A::Pagar, "", ""},
        {"341", C4, "07", A::Pagar, "", ""},
        {"341", C4, "08", A::Pagar, "", ""},
        {"341", C4, "09", A::Historico, "", " - BAIXA SIMPLES"},
        {"341", C4, "22", A::Historico, "", " - 22"},
        {"341", C4, "76", A::Historico, "", " - CHEQUE COMPENSADO"},
        {"341", C4, "18", A::Historico, "", " - COBR CONTRATUAL - INSTR/ALT REJEITADAS/PENDENTES"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.banco) + " " + c.ocorrencia);
        const TituloRetorno t = linhaNumero(c.banco, c.layout, tituloNumero(c.ocorrencia));
        EXPECT_EQ(t.acao, c.acao);
        EXPECT_EQ(t.status, u8(c.status));
        EXPECT_EQ(t.texto, u8(c.texto));
    }
    // 104's other codes search no title and name their code.
    const TituloRetorno outro = linhaNumero("104", C4, tituloNumero("45"));
    EXPECT_EQ(outro.casamento, CasamentoRetorno::Nenhum);
    EXPECT_EQ(outro.referencia, QStringLiteral("45"));
}

// The positions and dates of the banks matched by bank number.
TEST(LeitoresRetorno, PosicoesDosBancosPorNumero)
{
    // 104: the key and the document; an empty or zero document takes 66-73 and the
    // line is named by the key; the installation "3104" reads 119-126 and tries the
    // document shifted.
    ger::Titulo t = tituloNumero("21");
    // A due date other than the default of 10 July proves that it is read from the line. The
    // expected credit date, the 13th, is the day after the default occurrence date, not the
    // default credit date of the 15th.
    t.vencto = QDate(2024, 7, 9);
    TituloRetorno l = linhaNumero("104", LayoutRetorno::Cnab400, t);
    EXPECT_EQ(l.nroBanco, QStringLiteral("123456789"));
    EXPECT_EQ(l.documento, QStringLiteral("0000501001"));
    EXPECT_EQ(l.referencia, QStringLiteral("0000501001"));
    EXPECT_EQ(l.vencto, QDate(2024, 7, 9));
    EXPECT_EQ(l.dtCred, QDate(2024, 7, 13));
    EXPECT_TRUE(l.deslocado.isEmpty());
    // Ten zeros count as no document. Columns 66-73 hold the last eight digits of the key, so
    // 123456789 gives 23456789, while the reference keeps all nine.
    t.documento = QStringLiteral("0000000000");
    l = linhaNumero("104", LayoutRetorno::Cnab400, t);
    EXPECT_EQ(l.documento, QStringLiteral("23456789"));
    EXPECT_EQ(l.referencia, QStringLiteral("123456789"));
    // The two letters fall in the columns before 119 and are dropped, leaving 12345670. The
    // shifted form expected is one place to the left with a 0 at the end, 23456700. The next
    // document, 0012345678, expects the opposite shift: 12345678 becomes 01234567, with a 0 in
    // front.
    t.documento = QStringLiteral("XX12345670");
    OpcoesRetorno o3104;
    o3104.instalacao = QStringLiteral("3104");
    l = linhaNumero("104", LayoutRetorno::Cnab400, t, o3104);
    EXPECT_EQ(l.documento, QStringLiteral("12345670"));
    EXPECT_EQ(l.deslocado, QStringLiteral("23456700"));
    t.documento = QStringLiteral("0012345678");
    EXPECT_EQ(linhaNumero("104", LayoutRetorno::Cnab400, t, o3104).deslocado, QStringLiteral("01234567"));
    // An unreadable due date is today's.
    QStringList sem{ger::cabecalho400("104"), ger::detalhe104(tituloNumero("21")), ger::trailer400()};
    sem[1].replace(146, 6, QStringLiteral("      "));
    EXPECT_EQ(LeRetorno(sem, QStringLiteral("104"), LayoutRetorno::Cnab400).titulos.value(0).vencto, QDate::currentDate());

    // 104 CNAB 240: the key 48-56 inside the document 47-56; 3104 the eight characters
    // from the first one other than "0" from 48 on; dates and value of segment U.
    t = tituloNumero("06");
    // The leading 9 tells the two overlapping fields apart: the document has all ten characters
    // and the key the last nine, 000123456. For installation 3104 the three zeros that open the
    // key are passed over, which leaves 123456.
    t.documento = QStringLiteral("9000123456");
    t.valor = 55.5;
    l = linhaNumero("104", LayoutRetorno::Cnab240, t);
    EXPECT_EQ(l.nroBanco, QStringLiteral("000123456"));
    EXPECT_EQ(l.documento, QStringLiteral("9000123456"));
    EXPECT_EQ(l.vencto, QDate(2024, 7, 10));
    EXPECT_EQ(l.data, QDate(2024, 7, 12));
    EXPECT_EQ(l.dtCred, QDate(2024, 7, 15));
    EXPECT_EQ(l.valor, nvx::Currency::fromDouble(55.5));
    EXPECT_EQ(linhaNumero("104", LayoutRetorno::Cnab240, t, o3104).documento, QStringLiteral("123456"));
    t.ocorrencia = QStringLiteral("02");
    EXPECT_EQ(linhaNumero("104", LayoutRetorno::Cnab240, t).registro, QStringLiteral("000123456"));

    // 237 and 399: the header's credit date, the bank number and the registration.
    t = tituloNumero("06");
    t.nroBanco = QStringLiteral("0912345678");
    l = linhaNumero("237", LayoutRetorno::Cnab400, t);
    EXPECT_EQ(l.casamento, CasamentoRetorno::Bradesco237);
    EXPECT_EQ(l.nroBanco, QStringLiteral("0912345678"));
    EXPECT_EQ(l.data, QDate(2024, 7, 12));
    EXPECT_EQ(l.dtCred, QDate(2024, 7, 16));
    t.nroBanco = QStringLiteral("12345678901");
    l = linhaNumero("399", LayoutRetorno::Cnab400, t);
    EXPECT_EQ(l.casamento, CasamentoRetorno::Bradesco399);
    EXPECT_EQ(l.nroBanco, QStringLiteral("12345678901"));
    EXPECT_EQ(l.dtCred, QDate(2024, 7, 16));
    t = tituloNumero("02");
    t.registro = QStringLiteral("090912345678");
    EXPECT_EQ(linhaNumero("237", LayoutRetorno::Cnab400, t).registro, QStringLiteral("090912345678"));
    // Reason "00" stands for no reason: the text ends after the fixed words, and its closing space
    // stays in the expected value.
    t.motivo = QStringLiteral("00");
    t.ocorrencia = QStringLiteral("09");
    EXPECT_EQ(linhaNumero("237", LayoutRetorno::Cnab400, t).texto, QStringLiteral(" - Baixa Banco/Solicitada "));

    // 033: the day after the header's date moved to the next business day, for every
    // paid line; the company's number.
    t = tituloNumero("06");
    OpcoesRetorno feriado;
    // This calendar treats Monday, 15 July 2024, as a holiday besides the weekend; `dayOfWeek`
    // runs from 1 for Monday to 7 for Sunday. A date that is already a business day comes back
    // unchanged. From the 13th, the day after the header's date, it passes the 13th, 14th and 15th
    // and stops at the 16th. With the default options the weekend alone is skipped, giving the
    // 15th.
    feriado.proximoDiaUtil = [](const QDate& d) {
        QDate r = d;
        while (r.dayOfWeek() > 5 || r == QDate(2024, 7, 15))
            r = r.addDays(1);
        return r;
    };
    EXPECT_EQ(linhaNumero("033", LayoutRetorno::Cnab400, t).dtCred, QDate(2024, 7, 15)); // Friday's file: Monday
    EXPECT_EQ(linhaNumero("033", LayoutRetorno::Cnab400, t, feriado).dtCred, QDate(2024, 7, 16));
    t = tituloNumero("02");
    t.empresa = QStringLiteral("E501001");
    t.nroBanco = QStringLiteral("7654321");
    l = linhaNumero("033", LayoutRetorno::Cnab400, t);
    EXPECT_EQ(l.empresa, QStringLiteral("E501001"));
    EXPECT_EQ(l.registro, QStringLiteral("7654321"));

    // 341: the value paid is the amount credited plus the expense; the credit date of
    // "06" carried to later paid lines, a paid line before any "06" its own date.
    ger::Titulo a = tituloNumero("07");
    a.data = QDate(2024, 7, 11);
    ger::Titulo b = tituloNumero("06");
    b.valor = 98.5;
    b.despesa = 1.5;
    b.credito = QDate(2024, 7, 16);
    ger::Titulo c = tituloNumero("08");
    const ArquivoRetorno itau = LeRetorno({ger::cabecalho400("341"), ger::detalhe341(a), ger::detalhe341(b),
                                           ger::detalhe341(c), ger::trailer400()},
                                          QStringLiteral("341"), LayoutRetorno::Cnab400);
    ASSERT_EQ(itau.titulos.size(), 3);
    EXPECT_EQ(itau.titulos[0].dtCred, QDate(2024, 7, 11));
    EXPECT_EQ(itau.titulos[1].dtCred, QDate(2024, 7, 16));
    EXPECT_EQ(itau.titulos[2].dtCred, QDate(2024, 7, 16));
    EXPECT_EQ(itau.titulos[1].valor, nvx::Currency::fromUnits(100));
    EXPECT_EQ(itau.titulos[1].valorTitulo, nvx::Currency::fromUnits(100));
}

// The refusals of these readers: a layout they do not read, a header date a paid line
// needs, a file of bank 399 under other settings than 237's.
TEST(LeitoresRetorno, RecusasDosBancosPorNumero)
{
    const ger::Titulo t = tituloNumero("06");
    QStringList semCredito{ger::cabecalho400("237"), ger::detalhe237(t), ger::trailer400()};
    QStringList semData{ger::cabecalho400("033"), ger::detalhe033(t), ger::trailer400()};
    QStringList valor{ger::cabecalho400("341"), ger::detalhe341(t), ger::trailer400()};
    // The damage is at column 181, in the expense. The reader adds the expense to the amount
    // credited, so an unreadable one must refuse the file instead of counting as zero.
    valor[1].replace(180, 1, QLatin1Char('X'));
    QStringList cef240 = QStringList{ger::cabecalho240("104"), ger::lote240("104")} + ger::segmentosTU104(t);
    cef240 << ger::trailer240("104", "9999");
    cef240[3].replace(139, 2, QStringLiteral("99"));
    struct Caso {
        QStringList linhas;
        const char* banco;
        LayoutRetorno layout;
        const char* mensagem;
    };
    // The CNAB 240 rows for 237 and 341 have no title at all, which shows that the layout is
    // refused before any detail is needed. The 399 row is the counterpart of the helper above: the
    // same kind of file that 237's settings accept is refused under 033.
    const Caso casos[] = {
        {semCredito, "237", LayoutRetorno::Cnab400, "Linha 1: data do crédito inválida"},
        {semData, "033", LayoutRetorno::Cnab400, "Linha 1: data do arquivo inválida"},
        {valor, "341", LayoutRetorno::Cnab400, "Linha 2: despesa de cobrança inválida"},
        {cef240, "104", LayoutRetorno::Cnab240, "Linha 4: data da ocorrência inválida"},
        {{ger::cabecalho240("237"), ger::trailer240("237", "9999")}, "237", LayoutRetorno::Cnab240,
         "Este banco envia retorno somente em CNAB 400."},
        {{ger::cabecalho240("341"), ger::trailer240("341", "9999")}, "341", LayoutRetorno::Cnab240,
         "Este banco envia retorno somente em CNAB 400."},
        {{ger::cabecalhoBradesco("399", QDate(2024, 7, 16)), ger::trailer400()}, "033", LayoutRetorno::Cnab400,
         "O arquivo é do banco 399 e a configuração escolhida é do banco 033."},
        {{ger::cabecalho400("237"), ger::trailer400()}, "341", LayoutRetorno::Cnab400,
         "O arquivo é do banco 237 e a configuração escolhida é do banco 341."},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.mensagem);
        EXPECT_EQ(erro(c.linhas, c.banco, c.layout), u8(c.mensagem));
    }
}
