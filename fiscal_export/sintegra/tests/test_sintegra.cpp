/*
 * Checks the Sintegra writer at two levels. Plain tests call the small helpers that lay out
 * fixed-width records and turn amounts, rates and totalisers into digits; the SintegraTest cases
 * change rows of the test database, run the export and read the file back by position. A run that
 * succeeds goes through confereSintegra for its structure and through literal records, fields or
 * counts for its values. A run that must stop goes through paraCom, which also checks that the
 * earlier file survived.
 */
#include "fixturesintegra.h"
#include "leiautesintegra.h"
#include "platform/testing/printto.h"
#include "fiscal_export/screen/estadoexportacao.h"
#include "fiscal_export/sintegra/registro60.h"
#include "fiscal_export/sintegra/registrofixo.h"
#include "fiscal_export/sintegra/registrosfinais.h"
#include "platform/base/utf8.h"

#include <QFile>
#include <gtest/gtest.h>

using nvx::Currency;
using nvx::u8;
using namespace nvx::fiscal_export::sintegra;
using namespace nvx::fiscal_export::sintegra::teste;

namespace {

// Gives the text of a refusal, or an empty string when f ends normally, so a missing refusal fails
// the comparison. Another exception is not caught and fails the test.
QString recusa(const std::function<void()>& f)
{
    try {
        f();
    } catch (const RecusaSintegra& r) {
        return r.mensagem();
    }
    return QString();
}

TEST(RegistroFixo, TextsAreCutAndNumbersThatDoNotFitRefuseTheRecord)
{
    // The widths add up to the 126 of the layout: 2 for the type, then 30, 4, 5 and 85. fecha
    // refuses another length, so the filler has to change with the fields.
    RegistroFixo r("10", "");
    r.texto("SAO JOSE DOS CAMPOS DO ALTO VALE", 30).texto(" SP ", 4).digitos("123", 5, "fax").brancos(85);
    EXPECT_EQ(r.fecha(), "10SAO JOSE DOS CAMPOS DO ALTO VASP  00123" + QString(85, ' '));
}

TEST(RegistroFixo, Refusals)
{
    RegistroFixo r("54", "da NF 001234");
    // A number is refused, not cut like a text, because dropping digits would change the amount:
    // 14 digits do not go into 12.
    EXPECT_EQ(recusa([&] { r.numero(12345678901234, 12, "valor"); }),
              u8("Sintegra: registro 54 da NF 001234 — campo valor com 14 posições (máximo 12)."));
    EXPECT_EQ(recusa([&] { r.numero(-5, 12, "valor"); }), u8("Sintegra: registro 54 da NF 001234 — campo valor negativo."));
    RegistroFixo curto("50", "da NF 000001");
    curto.brancos(100);
    // The record has 102 characters here, 2 of the type and 100 blanks. The text handed to fecha
    // replaces its standard one, which the next case shows with 3 + 130 = 133.
    EXPECT_EQ(recusa([&] { curto.fecha("REGISTRO 50 - TAMANHO INFERIOR A 126 CARACTERES / CNPJ-CPF: 1"); }),
              "REGISTRO 50 - TAMANHO INFERIOR A 126 CARACTERES / CNPJ-CPF: 1");
    EXPECT_EQ(recusa([&] { RegistroFixo("60M", "do ECF X").brancos(130).fecha(); }),
              u8("Sintegra: registro 60M do ECF X — 133 caracteres (o leiaute tem 126)."));
}

TEST(RegistroFixo, TheTwoNumberFormsOfTheLayout)
{
    struct {
        double valor;
        qint64 truncado, arredondado;
    } casos[] = {{12.349, 1234, 1235}, {12.345, 1234, 1235}, {12.344, 1234, 1234}, {0.005, 0, 1}, {99999999999.99, 9999999999999, 9999999999999}};
    // A half goes up when rounding: 12.345 gives 1235 and 0.005 gives 1, while truncation gives
    // 1234 and 0. The last amount fills the 13 digits of the wider amount fields and must come
    // through exact.
    for (const auto& c : casos) {
        EXPECT_EQ(centavosTruncados(Currency::fromDouble(c.valor)), c.truncado) << c.valor;
        EXPECT_EQ(centavosArredondados(Currency::fromDouble(c.valor)), c.arredondado) << c.valor;
    }
    EXPECT_EQ(milesimosTruncados(Currency::fromDouble(1.2345)), 1234);
    EXPECT_EQ(milesimosArredondados(Currency::fromDouble(1.2345)), 1235);
    // The rate is a percentage with two implied decimals, so 0.07 means 0.07% and gives 7, not
    // 700.
    EXPECT_EQ(centesimosDaAliquota(0.07), 7);
    EXPECT_EQ(centesimosDaAliquota(18), 1800);
    EXPECT_EQ(produto(Currency::fromDouble(12.349), Currency::fromUnits(3)), Currency::fromDouble(37.047));
    EXPECT_EQ(centavosDoPercentual(Currency::fromUnits(10), 1800), 180);
}

TEST(Registro60, TaxStatusOfATotaliserAndTheReductionTotals)
{
    const struct {
        const char *totalizador, *situacao;
        qint64 aliquota;
    } casos[] = {{"01T1800", "1800", 1800}, {"F1", "F   ", 0}, {"Can-T", "C   ", 0}, {"", "    ", 0}, {" 02T0700 ", "0700", 700}};
    // A totaliser with a rate, such as 01T1800, gives the four digits after its T. Others give
    // their first letter padded to four and a rate of 0; the T of Can-T has no digits after it and
    // does not count. Outer spaces are dropped.
    for (const auto& c : casos) {
        EXPECT_EQ(SituacaoTotalizador(c.totalizador), c.situacao) << c.totalizador;
        EXPECT_EQ(AliquotaTotalizador(c.totalizador), c.aliquota) << c.totalizador;
    }
    // The grand total comes in centavos, so 1234567 is 12345.67. A half centavo clears inteiros,
    // the case for which the writer refuses record 60M.
    const ValoresReducaoZ z = ValoresReducao(1234567, QVariant());
    EXPECT_TRUE(z.inteiros);
    EXPECT_EQ(z.gtCentavos, 1234567);
    EXPECT_EQ(z.gt(), Currency::fromDouble(12345.67));
    EXPECT_FALSE(ValoresReducao(1234567.5, 100).inteiros);
}

TEST(RegistrosFinais, TheRateFieldOfTheConsumerNotes)
{
    const struct {
        double aliquota;
        const char* campo;
    } casos[] = {{7, "0700"}, {12, "1200"}, {18, "1800"}, {0, "0000"}, {-1, "0000"}, {7.5, "0750"}};
    // The field is the percentage times 100 in four digits: 7.5 gives 0750. A negative rate gives
    // 0000, the same as a rate of zero.
    for (const auto& c : casos)
        EXPECT_EQ(AliquotaSintegra(c.aliquota), c.campo) << c.aliquota;
}

class SintegraTest : public FixtureSintegra {
protected:
    QStringList esperado(const char* nome)
    {
        QFile f(QStringLiteral(NVX_SINTEGRA_DADOS "/") + nome);
        // EXPECT and not ASSERT, which cannot be used in a function that returns a value. An
        // unopened file gives an empty list, so the caller's comparison fails too.
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << nome;
        QStringList l = QString::fromLatin1(f.readAll()).split('\n');
        l.removeAll(QString());
        return l;
    }
    // The records have no separator, so the prefix can be longer than the type: "60I20261207"
    // picks one subtype on one day.
    QStringList tipo(const QString& prefixo)
    {
        QStringList l;
        for (const QString& r : linhas(conteudo_))
            if (r.startsWith(prefixo))
                l << r;
        return l;
    }
    // An earlier file of the name, which a stopped run must leave as it was.
    void arquivoAnterior()
    {
        QFile f(arquivo());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("ANTERIOR\r\n");
    }
    // Runs and expects the writer to stop with `mensagem`, keeping the earlier file.
    void paraCom(const QString& mensagem, const QDate& inicio = QDate(2026, 12, 1), const QDate& fim = QDate(2026, 12, 31))
    {
        // The earlier file is written first, so that its bytes at the end show the stopped run
        // left it alone. A test can call this several times, as the file is written anew on each
        // call.
        arquivoAnterior();
        nvx::fiscal_export::EstadoExportacao e(conn());
        e.layout = "SINTEGRA";
        e.inicio = inicio;
        e.fim = fim;
        e.filial = "001";
        e.vTemNVCASH = true;
        EXPECT_FALSE(CriaArqCtbl(e, arquivo()).gravado);
        EXPECT_EQ(ui_.lastText(), mensagem);
        QFile f(arquivo());
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), "ANTERIOR\r\n");
    }
};

// The whole December of the fixture, checked against the layout and byte for byte
// against the reference written for it.
TEST_P(SintegraTest, DecemberByteForByte)
{
    nvx::fiscal_export::EstadoExportacao e(conn());
    e.layout = "SINTEGRA";
    e.inicio = QDate(2026, 12, 1);
    e.fim = QDate(2026, 12, 31);
    e.filial = "001";
    e.vTemNVCASH = true;
    ASSERT_TRUE(gera(e)) << ui_.texts().join("|").toStdString();
    // The closing notice is left in avisoFinal and not shown as a message, so an ordinary run has
    // no texts.
    EXPECT_EQ(e.avisoFinal, "Arquivo SINTEGRA gerado!");
    EXPECT_EQ(ui_.texts(), QStringList());
    EXPECT_EQ(confereSintegra(conteudo_), QStringList());
    EXPECT_EQ(linhas(conteudo_), esperado("sintegra_dezembro.txt"));

    // The fields the mends decide, read back by position.
    const QStringList r10 = tipo("10");
    ASSERT_EQ(r10.size(), 1);
    EXPECT_EQ(campo(r10[0], 3, 14), "12345678000190"); // the logged-in branch, not the first company row
    EXPECT_EQ(campo(r10[0], 66, 30), "SAO JOSE DOS CAMPOS DO ALTO VA");
    const QStringList r50 = tipo("50");
    EXPECT_EQ(campo(r50[0], 52, 5), "1102T"); // an entry of a third party
    EXPECT_EQ(campo(r50[1], 52, 5), "5102P");
    // The sum is 32.079, so rounding would give 3208.
    EXPECT_EQ(campo(r50[1], 57, 13), "0000000003207"); // 30.349 + 0.50 ST + 1.23 IPI, truncated
    EXPECT_EQ(campo(r50[2], 57, 70), QString(69, '0') + "S"); // the cancelled note
    EXPECT_EQ(campo(tipo("51")[0], 67, 13), "0000000000123"); // the IPI, not its base
    EXPECT_EQ(campo(tipo("53")[0], 57, 13), "0000000001234"); // 12.349 truncated
    const QStringList r54 = tipo("54");
    // The same 12.349 is truncated in record 53 and rounded in record 54, so the two forms cannot
    // be merged.
    EXPECT_EQ(campo(r54[2], 63, 12), "000000001235"); // 12.349 rounded
    // 100.00 less 60.00 gives 40.00 for the line; divided by the quantity it would be 4.00.
    EXPECT_EQ(campo(r54[0], 75, 12), "000000004000"); // 60.00 against 10 x 10.00: the difference whole
    EXPECT_EQ(campo(r54[1], 32, 3), "040");
    EXPECT_EQ(campo(r54[2], 32, 3), "040");
}

// A customer abroad: records 50 and 54 carry fourteen zeros for its CNPJ, its state
// registration as its digits (none here: blanks) and "EX" as its state.
TEST_P(SintegraTest, APartyAbroadHasZerosForItsCNPJAndEXForItsState)
{
    exec("INSERT INTO CLIFORN (CODIGO, TIPO, NOME, RAZSOCIAL, FJ, CGC, INSCR, ESTADO, ENDERECO, BAIRRO, CIDADE) VALUES "
         "('C00009', 'C', 'BOOKS INC', 'BOOKS INC', 'J', '123456789', '', 'EX', '5TH AVENUE', 'MANHATTAN', 'NEW YORK')");
    // UF is left empty on the invoice, so the EX expected in record 50 has to come from CLIFORN.
    exec("INSERT INTO NFISCAL (NPED, NF, SERIE, ES, CLIFORN, TIPOCF, TPNF, UF, DTEMISSAO, DTCAD, NOSSANF, FILIAL, NATOP, "
         "CODFISCAL, VLCONTABIL, VLFRETE, VLSEG, VLACESS, FRETECTA, STATUSNF) VALUES (7, 1300, '1', 'S', 'C00009', 'CL', "
         "'NE', '', '2026-12-15', '2026-12-15', ?, '001', 'EXPORTACAO', '7102', 20, 0, 0, 0, '1', 0)",
         {true});
    exec("INSERT INTO CTR (NPED, NF, SERIE, ES, CLIFORN, TPNF, FILIAL, OP) VALUES (7, 1300, '1', 'S', 'C00009', 'NE', '001', '2')");
    exec("INSERT INTO MOVCLI (NPED, NBOOK, UN, QTDE, PRLISTA, PRUNIT, VLVENDA, CFOP, ALIQICMS, BASEICMS, VICMS, BASEIPI, VIPI, "
         "BASEICMSST, VST, ORIG, CST, VFRETE, VSEG, VOUTRO) VALUES (7, '000010', 'UN', 2, 10, 10, 20, '7102', 0, 0, 0, 0, 0, "
         "0, 0, '0', '41', 0, 0, 0)");
    ASSERT_TRUE(gera("SINTEGRA", QDate(2026, 12, 1), QDate(2026, 12, 31))) << ui_.texts().join("|").toStdString();
    EXPECT_EQ(ui_.texts(), QStringList());
    EXPECT_EQ(confereSintegra(conteudo_), QStringList());
    QStringList daNota;
    // The invoice number starts at position 46 in record 50 and 22 in record 54; mid counts from
    // 0, campo from 1.
    for (const QString& r : linhas(conteudo_))
        if ((r.startsWith("50") && r.mid(45, 6) == "001300") || (r.startsWith("54") && r.mid(21, 6) == "001300"))
            daNota << r;
    const QString zeros(14, '0');
    // The quantity 2 has three decimals and the amount 20.00 two, so both end in 2000 in record
    // 54. With no tax base the 20.00 goes to the fourth amount field of record 50 as well as to
    // the total.
    EXPECT_EQ(daNota, QStringList({"50" + zeros + QString(14, ' ') + "20261215EX551  0013007102P" + "0000000002000"
                                       + "0000000000000" + "0000000000000" + "0000000002000" + "0000000000000" + "0000N",
                                   "54" + zeros + "551  0013007102041001000010        " + "00000002000" + "000000002000"
                                       + "000000000000" + "000000000000" + "000000000000" + "000000000000" + "0000"}));
}

// A printer of the branch without a reduction in the period has its items in 60R only.
TEST_P(SintegraTest, APrinterWithoutReductionsHasOnlyItsSummary)
{
    exec("INSERT INTO R01 (FILIAL, NUMERODEFABRICACAO) VALUES ('001', 'BE050000000000000003')");
    exec("INSERT INTO R05 (FILIAL, NPED, NITEM, NUMERODEFABRICACAO, NF, DATA, CODIGO, UNIDADE, QTDE, VLVENDA, "
         "TOTALIZADORPARCIAL, CANC) VALUES ('001', 9, 1, 'BE050000000000000003', 9, '2026-12-09', '000011', 'PC', 2, 8, "
         "'F1', 'N')");
    ASSERT_TRUE(gera("SINTEGRA", QDate(2026, 12, 1), QDate(2026, 12, 31)));
    // The new printer has no row in R02, so the 60M stay the two of the fixture. Its 2 pieces at
    // 8.00 in total add a line to 60R with both amounts at 800.
    EXPECT_EQ(tipo("60M").size(), 2);
    EXPECT_EQ(tipo("60R").size(), 41);
    EXPECT_EQ(tipo("60R").last(), QString("60R122026000011        ") + "0000000002000" + "0000000000000800"
                                    + "0000000000000800" + "F   " + QString(54, ' '));
    EXPECT_EQ(confereSintegra(conteudo_), QStringList());

    // With a reduction on its second day the second printer's items of both days follow
    // their reductions.
    exec("INSERT INTO R02 (NFABRICACAO, FILIAL, CRZ, COO_INICIAL, COO, CRO, DATA, GT, VDBRUTADIARIA) VALUES "
         "('BE050000000000000002', '001', 21, 61, 61, 1, '2026-12-07', 5900, 900)");
    exec("INSERT INTO R03 (NUMERODEFABRICACAO, FILIAL, CRZ, TOTALIZADORPARCIAL, DATA, VALORACUMULADO) VALUES "
         "('BE050000000000000002', '001', 21, '01T1800', '2026-12-07', 9)");
    ASSERT_TRUE(gera("SINTEGRA", QDate(2026, 12, 1), QDate(2026, 12, 31)));
    // The record types of the second printer by day, each run of one type once.
    QStringList segunda;
    // The first 11 characters are type, subtype and date, and the printer's number follows. Only a
    // repeat next to its equal is dropped, so a subtype coming back later in the day would show in
    // the list. 60R has no printer's number there and falls out.
    for (const QString& r : linhas(conteudo_))
        if (r.startsWith("60") && r.mid(11, 20) == "BE050000000000000002" && (segunda.isEmpty() || segunda.last() != r.left(11)))
            segunda << r.left(11);
    EXPECT_EQ(segunda, QStringList({"60M20261206", "60A20261206", "60D20261206", "60I20261206", "60M20261207", "60A20261207",
                                    "60D20261207", "60I20261207"}));
    // The day of the new reduction carries the one item of that day.
    EXPECT_EQ(tipo("60I20261207").size(), 1);
    EXPECT_EQ(confereSintegra(conteudo_), QStringList());
}

TEST_P(SintegraTest, APeriodWithoutDocumentsHasItsThreeRecordsAndNoInventoryOutsideTheYearEnd)
{
    ASSERT_TRUE(gera("SINTEGRA", QDate(2027, 3, 1), QDate(2027, 3, 31), false));
    const QStringList l = linhas(conteudo_);
    ASSERT_EQ(l.size(), 3);
    // The total of type 99 counts the record 90 itself, hence 3 for three lines. March has no
    // record 74.
    EXPECT_EQ(campo(l[2], 31, 10), "9900000003");
    EXPECT_EQ(campo(l[2], 126, 1), "1");
    EXPECT_EQ(confereSintegra(conteudo_), QStringList());
}

TEST_P(SintegraTest, JanuaryCarriesThePreviousYearEndInventory)
{
    ASSERT_TRUE(gera("SINTEGRA", QDate(2027, 1, 1), QDate(2027, 1, 31), false));
    const QStringList r74 = tipo("74");
    ASSERT_EQ(r74.size(), 3);
    // The stock of 31 December goes into the January file with the date of the count, not of the
    // period.
    for (const QString& r : r74)
        EXPECT_EQ(campo(r, 3, 8), "20261231");
    EXPECT_EQ(confereSintegra(conteudo_), QStringList());
}

TEST_P(SintegraTest, AnInventoryOfAnotherDateOrWithoutItsHolderStopsTheWriter)
{
    exec("UPDATE EMPRESA SET DTINVENTARIO = '2026-11-30' WHERE FILIAL = '001'");
    paraCom(u8("Gere o Inventário INTERNO de 31/12 antes de continuar."));
    // Put back first, so that the next stop comes from the missing CTR row alone.
    exec("UPDATE EMPRESA SET DTINVENTARIO = '2026-12-31' WHERE FILIAL = '001'");
    exec("DELETE FROM CTR WHERE NPED = 60");
    paraCom(u8("Sintegra: registro 74 do produto 000010 — não foi encontrado quem detém o estoque em exame."));
}

TEST_P(SintegraTest, StopsWithTheirMessages)
{
    // An amount wider than its field.
    exec("UPDATE MOVCLI SET VLVENDA = 123456789012.34 WHERE NPED = 1 AND NBOOK = '000011'");
    // In centavos the value is 12345678901234, 14 digits for a field of 12.
    paraCom(u8("Sintegra: registro 54 da NF 001234 — campo valor com 14 posições (máximo 12)."));
    exec("UPDATE MOVCLI SET VLVENDA = 12.349 WHERE NPED = 1 AND NBOOK = '000011'");
    // A group without CFOP.
    exec("UPDATE MOVCLI SET CFOP = '' WHERE NPED = 3");
    paraCom(u8("NF: 001235 -  s/ CFOP informado.\nConfira o lançamento da operação!!!"));
    exec("UPDATE MOVCLI SET CFOP = '5102' WHERE NPED = 3");
    // A SAT coupon among the documents.
    exec("INSERT INTO NFISCAL (NPED, NF, SERIE, ES, CLIFORN, TIPOCF, TPNF, DTEMISSAO, DTCAD, NOSSANF, FILIAL) "
         "VALUES (9, 77, '1', 'S', 'C00001', 'CL', 'CE', '2026-12-20', '2026-12-20', ?, '001')",
         {true});
    paraCom(u8("Nota Fiscal sem o tipo definido!!!"));
}

TEST_P(SintegraTest, PartiesWithMissingDataAreListedInOneMessage)
{
    exec("UPDATE CLIFORN SET CGC = '', FJ = '' WHERE CODIGO = 'C00001' AND TIPO = 'C'");
    exec("UPDATE CLIFORN SET INSCR = '', ESTADO = '', RAZSOCIAL = '' WHERE CODIGO = 'F00001'");
    // The checks do not end at the first gap: the writer goes through both parties and then stops
    // with one text, customer before supplier.
    paraCom(u8("\nCliente: LIVRARIA BOA\n s/ CNPJ/CPF\n s/ Definição do tipo do cliente F/J\n"
               "\nFornecedor: EDITORA ZERO\n s/ Razão Social\n s/ Inscrição Estadual\n s/ UF\n"));
    EXPECT_EQ(ui_.texts().size(), 1);
}

TEST_P(SintegraTest, ACompanyOfParaibaWithItsAccountantFillsTwoRecords90)
{
    exec("UPDATE EMPRESA SET ESTADO = 'PB', NUM = '1234567' WHERE FILIAL = '001'");
    paraCom("Contador não cadastrado ou não configurado na tabela de empresa");
    ui_.clearMessages();
    exec("INSERT INTO CONTADOR (CODIGO, CGC, CPF, CRC, NOME, TELCOM, EMAIL) VALUES ('CTD001', '', '123.456.789-01', "
         "'PB-001234/O-5', 'JOAO CONTADOR DA SILVA FILHO DE JOSE E DE MARIA', '8332221111', 'joao@contab.com')");
    ASSERT_TRUE(gera("SINTEGRA", QDate(2026, 12, 1), QDate(2026, 12, 31)));
    // The number of the address cut to its five positions, with the message.
    EXPECT_EQ(ui_.texts(), QStringList(u8("O campo número não pode ser maior do que 05 posições para o Sintegra!!!\n"
                                          "será considerado apenas os 5 primeiros caracteres...")));
    EXPECT_EQ(campo(tipo("11")[0], 37, 5), "12345");
    const QStringList r88 = tipo("88");
    ASSERT_EQ(r88.size(), 2);
    EXPECT_EQ(r88[0], "8804110042490202612N" + QString(26, '0') + QString("fiscal@livraria.com.br").leftJustified(40)
                          + "2001031552101" + QString(27, ' '));
    // With CGC empty the CPF takes its place, digits only, padded to 14. The CRC is cut to 10
    // characters, the name to 40, and the telephone is padded to 12.
    EXPECT_EQ(r88[1], "880512345678901   PB-001234/JOAO CONTADOR DA SILVA FILHO DE JOSE E D8332221111  "
                      + QString("joao@contab.com").leftJustified(40) + "      ");
    // Nine types and the total: the pairs go on in a second record 90.
    const QStringList r90 = tipo("90");
    ASSERT_EQ(r90.size(), 2);
    // Positions 31 to 120 hold nine pairs of a type and an 8-digit count, so the total, as the
    // tenth, opens the second record. Position 126 carries the number of records 90.
    EXPECT_EQ(campo(r90[0], 31, 90).right(10), "8800000002");
    EXPECT_EQ(campo(r90[1], 31, 10), "9900000175");
    EXPECT_EQ(campo(r90[0], 126, 1), "2");
    EXPECT_EQ(confereSintegra(conteudo_), QStringList());
}

// The SPED writers' routines: the coupons' products and units, and the ST per state.
TEST_P(SintegraTest, TheCouponsProductsForTheOtherWriters)
{
    // The coupon below sells by a 13-digit code, which is found through this ISBN and counted as
    // 000011, not as a third product.
    exec("UPDATE LIVROS SET ISBN1 = '9788500000001' WHERE NBOOK = '000011'");
    exec("INSERT INTO R05 (FILIAL, NPED, NITEM, NUMERODEFABRICACAO, NF, DATA, CODIGO, UNIDADE, QTDE, VLVENDA, "
         "TOTALIZADORPARCIAL, CANC) VALUES ('001', 1, 4, 'BE050000000000000001', 100, '2026-12-05', '9788500000001', 'PC', 1, "
         "5, '01T1800', 'N')");
    nvx::fiscal_export::EstadoExportacao e(conn());
    e.inicio = QDate(2026, 12, 1);
    e.fim = QDate(2026, 12, 31);
    e.filial = "001";
    Cupons_NVCASH(conn(), e);
    QStringList produtos, unidades;
    for (const auto& p : e.consultas.tblTEMP())
        produtos << p.NBOOK;
    for (const auto& u : e.consultas.Unidades())
        unidades << u.CODIGO;
    // By product code, by ISBN for the longer code; the cancelled item is left out.
    EXPECT_EQ(produtos, QStringList({"000010", "000011"}));
    EXPECT_EQ(unidades, QStringList({"UN", "PC"}));
    // The agenda's ISBN and the pen are no product.
    EXPECT_TRUE(e.vProdGenerico);

    nvx::fiscal_export::EstadoExportacao so(conn());
    so.inicio = so.fim = QDate(2026, 12, 7);
    Cupons_NVCASH(conn(), so);
    EXPECT_EQ(so.consultas.tblTEMP().size(), 1);
    EXPECT_FALSE(so.vProdGenerico);

    // A state that is already in the table is added to: 1.10 + 0.01 gives 1.11. Another state
    // starts its own row from zero.
    IncluiTblST(so, "SP", Currency::fromDouble(1.10), Currency::fromDouble(2.20), Currency::fromDouble(3.30));
    IncluiTblST(so, "SP", Currency::fromDouble(0.01), Currency::fromDouble(0.02), Currency::fromDouble(0.03));
    IncluiTblST(so, "RJ", Currency::fromUnits(1), Currency(), Currency());
    ASSERT_EQ(so.TblST.size(), 2);
    EXPECT_EQ(so.TblST["SP"].VlOutCredST, Currency::fromDouble(1.11));
    EXPECT_EQ(so.TblST["SP"].ValorRet, Currency::fromDouble(2.22));
    EXPECT_EQ(so.TblST["SP"].ValorDev, Currency::fromDouble(3.33));
    EXPECT_EQ(so.TblST["RJ"].VlOutCredST, Currency::fromUnits(1));
}

// A reduction's grand total with a fraction of a cent cannot be written.
TEST_P(SintegraTest, AGrandTotalWithAFractionOfACentStopsTheWriter)
{
    // GT is in centavos, so the .5 is half a centavo; the writer stops instead of rounding it.
    exec("UPDATE R02 SET GT = 1234567.5 WHERE CRZ = 10");
    paraCom(u8("Sintegra: registro 60M do ECF BE050000000000000001 de 05/12/2026, redução 10 — o total geral (GT) tem "
               "fração de centavo."));
}

} // namespace

// The TEST_P cases above run only through this instantiation; the plain TEST cases need none.
NVX_INSTANTIATE_DB_TEST(SintegraTest);
