/*
 * Tests the ALTERDATA export from its small pieces up to whole files. The first three tests call
 * the sharing, line-building and formatting functions directly. The AlterdataTest cases change the
 * fixture's tables where they need to, run the export through geraAlterdata and read the lines it
 * leaves in linhas_, picking fields by 1-based position with campo. A change to the tables has to
 * come before the run it is meant for. Where a run is refused, the tests look at the message shown
 * and at the file on disk.
 */
#include "fixturecontabil.h"
#include "leiautealterdata.h"
#include "fiscal_export/alterdata/alterdata.h"
#include "fiscal_export/alterdata/cuponsalterdata.h"
#include "fiscal_export/alterdata/linhaalterdata.h"
#include "fiscal_export/alterdata/notascontabeis.h"
#include "fiscal_export/alterdata/registrosalterdata.h"
#include "fiscal_export/screen/estadoexportacao.h"
#include "platform/testing/printto.h"

#include <QFile>
#include <QLocale>
#include <QMap>
#include <gtest/gtest.h>

using nvx::Currency;
using namespace nvx::fiscal_export;
using namespace nvx::fiscal_export::alterdata;
using namespace nvx::fiscal_export::contabil::teste;

namespace {

Currency reais(double v)
{
    return Currency::fromDouble(v);
}

// The arguments are the values, the base they are shared over, the amount to share, the total the
// parts must reach and the list that receives them. In the first case 33,33 x 10 / 100 is 3,333
// and becomes 3,33, and 33,34 gives 3,33 as well; together they make 9,99, and the missing cent
// brings the last part to 3,34.
TEST(Rateio, SharesToTheCentWithTheDifferenceOnTheLastPartOfValue)
{
    const struct {
        QList<Currency> valores;
        double base, montante, alvo;
        QList<Currency> partes;
        bool ok;
    } casos[] = {
        {{reais(33.33), reais(33.33), reais(33.34)}, 100, 10, 10, {reais(3.33), reais(3.33), reais(3.34)}, true},
        // Halves go to the even cent: 0,125 is 0,12 and 0,375 is 0,38.
        {{reais(1.25), reais(3.75)}, 100, 10, 0.5, {reais(0.12), reais(0.38)}, true},
        // A part of value 0 takes nothing and the difference goes to the last of value.
        {{reais(50), reais(0)}, 50, 5, 5, {reais(5), reais(0)}, true},
        {{reais(0), reais(0)}, 0, 5, 5, {reais(0), reais(0)}, false},
    };
    for (const auto& c : casos) {
        QList<Currency> partes;
        EXPECT_EQ(Rateio(c.valores, reais(c.base), reais(c.montante), reais(c.alvo), partes), c.ok);
        // The parts are compared on failure too: with a base of 0 the answer is false, but the
        // list still gets a zero for each value.
        EXPECT_EQ(partes, c.partes);
    }
}

// A long text may lose its end, but an amount or number cut short would be another value, so it is
// refused with an exception. The message names the document, the field, the record and the
// position where the field starts.
TEST(LinhaAlterdata, TextsAreCutAndValuesThatWouldChangeAreRefused)
{
    EXPECT_EQ(LinhaAlterdata("003", "NF").texto(QString(50, 'A'), 40).fecha(43), "003" + QString(40, 'A'));
    // Answers an empty text when nothing is thrown, so a value that is wrongly accepted fails the
    // comparison.
    auto recusa = [](const std::function<void()>& f) {
        try {
            f();
        } catch (const RecusaAlterdata& r) {
            return r.mensagem();
        }
        return QString();
    };
    LinhaAlterdata l("002", "NF 001234 série 1");
    // The record type and these 90 zeros fill positions 1 to 93, which makes 94 the position the
    // message must name.
    l.fixo(QString(90, '0'));
    EXPECT_EQ(recusa([&] { l.valor(reais(-1), "desconto"); }),
              "ALTERDATA: NF 001234 série 1 — valor negativo no campo desconto (002, posição 94).");
    EXPECT_EQ(recusa([] { LinhaAlterdata("001", "NF 1").fixo("X").esquerda(QString(20, '9'), 19, "número"); }),
              "ALTERDATA: NF 1 — valor longo demais no campo número (001, posição 5).");
    // 1e13 reais are 1e15 centavos, 16 digits for a field of 14.
    EXPECT_EQ(recusa([] { LinhaAlterdata("002", "NF 1").valor(reais(1e13), "valor"); }),
              "ALTERDATA: NF 1 — valor longo demais no campo valor (002, posição 4).");
    EXPECT_EQ(ChecaCodigoEmpresa("12345"), "");
    // Six digits, a letter among digits, and no text at all: the code needs from one to five
    // digits and nothing else.
    for (const char* c : {"123456", "12A", ""})
        EXPECT_EQ(ChecaCodigoEmpresa(c), "O código da empresa deve ter até 5 dígitos numéricos") << c;
}

// With 0,05 and -0,05 the whole part is 0, so the sign cannot come from it and the cents need
// their leading zero. 999,99 and 1234,50 lie on either side of the first thousands point.
TEST(FormasContabeis, MoneyDatesAndNumbersAreWrittenDigitByDigit)
{
    const struct {
        double valor;
        const char *simples, *milhares;
    } dinheiro[] = {
        {0, "0,00", "0,00"},           {0.05, "0,05", "0,05"},           {-0.05, "-0,05", "-0,05"},
        {999.99, "999,99", "999,99"}, {1234.5, "1234,50", "1.234,50"}, {-1234567.89, "-1234567,89", "-1.234.567,89"},
        {100000, "100000,00", "100.000,00"},
    };
    for (const auto& d : dinheiro) {
        EXPECT_EQ(contabil::DinheiroBR(reais(d.valor)), d.simples) << d.valor;
        EXPECT_EQ(contabil::DinheiroBR(reais(d.valor), true), d.milhares) << d.valor;
        // The text starts with a mark to show that the function adds to what is there and does not
        // replace it.
        QString texto = QStringLiteral("|");
        contabil::AcrescentaDinheiroBR(texto, reais(d.valor), true);
        EXPECT_EQ(texto, QStringLiteral("|") + d.milhares);
    }
    // 0 fills its width with zeros, 123456 fits six places exactly and 42 in three places becomes
    // 042. The length given to fecha is 3 + 6 + 6 + 3 = 18.
    EXPECT_EQ(LinhaAlterdata("010", "NF").numero(0, 6, "n").numero(123456, 6, "n").numero(42, 3, "n").fecha(18),
              "010000000123456042");
    // An invalid QDate is written as six blanks, which keeps the date after it in its place; the
    // length is 3 + 3 x 6 = 21.
    EXPECT_EQ(LinhaAlterdata("001", "NF").data(QDate(2026, 1, 9)).data(QDate()).data(QDate(1999, 12, 31)).fecha(21),
              "001090126      311299");
}

class AlterdataTest : public FixtureContabil {
protected:
    // The records of the document whose 001 carries `numero` at position 19.
    QStringList documento(const QString& numero) const
    {
        QStringList l;
        bool dentro = false;
        for (const QString& r : linhas_) {
            // A 001 opens or closes the selection and the records after it follow its answer, so a
            // document written in several groups comes back as one list. The ECF test is needed
            // because 001234 is the number of both an invoice and a coupon.
            if (r.startsWith("001"))
                dentro = campo(r, 19, 19).trimmed() == numero && campo(r, 9, 3) != "ECF";
            if (dentro)
                l << r;
        }
        return l;
    }
    // Puts a known file at the export's path, so that a refused run can be shown to leave it
    // alone.
    void arquivoAnterior()
    {
        QFile f(arquivo());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("ANTERIOR\r\n");
    }
    // Compares the whole content, so a file emptied or partly rewritten fails as well as one that
    // is gone.
    void anteriorIntacto()
    {
        QFile f(arquivo());
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), "ANTERIOR\r\n");
    }
};

// The default arguments take entries and exits, invoices and coupons, in one file.
TEST_P(AlterdataTest, TheWholeMonthFollowsTheLayoutWithInvoicesFirstThenCoupons)
{
    ASSERT_TRUE(geraAlterdata());
    EXPECT_EQ(ConfereAlterdata(linhas_), QStringList());
    EXPECT_EQ(ui_.texts(), QStringList());
    QStringList rotulos;
    // The label is the document kind in five characters and the first six characters of the
    // number.
    for (const QString& r : registros("001"))
        rotulos << campo(r, 9, 5) + campo(r, 19, 6);
    // By emission date, the company's own issue after the others, then the coupons by
    // printer, day and number (three groups in coupon 100); the voided number writes nothing.
    EXPECT_EQ(rotulos, QStringList({"NFF  000555", "NFF  000555", "NFE  001234", "NFE  001235", "NFCE 000077", "NFE  000556",
                                    "NFE  000557", "NFE  000900", "ECF  000100", "ECF  000100", "ECF  000100",
                                    "ECF  000101", "ECF  001234"}));
    EXPECT_TRUE(conteudo_.endsWith("\r\n"));

    // Two product types in one group: one 001/002 with both amounts and two items; the
    // book of 3 x 10,00 at 8,00 gives 30,00 and 6,00 of discount.
    const QStringList venda = documento("001234");
    // The records are 001, 002, 003 and two 010s. The 29,00 below is 3 x 8,00 for the book plus
    // 5,00 for the other item, and the discount is 3 x 2,00.
    ASSERT_EQ(venda.size(), 5);
    EXPECT_EQ(campo(venda[1], 4, 14), "00000000002900");
    EXPECT_EQ(campo(venda[1], 94, 14), "00000000000600");
    // The rate is in hundredths of a percent: 18 % is 001800.
    EXPECT_EQ(campo(venda[1], 32, 6), "001800");
    EXPECT_EQ(campo(venda[0], 145, 44), "26261212345678000190550010000012341000012345");
    EXPECT_EQ(campo(venda[0], 358, 2) + campo(venda[0], 452, 9) + campo(venda[0], 481, 2), "00" + QString(9, ' ') + "88");
    EXPECT_EQ(campo(venda[0], 65, 16), "12345678909     ");
    EXPECT_EQ(campo(venda[2], 166, 16), "ISENTO          ");
    EXPECT_EQ(campo(venda[2], 60, 40).trimmed(), "RUA C 1 AP 3");
    // The quantity has three decimals, so 3 is written 3000. The item's amount is the full 30,00,
    // with the discount of 6,00 apart at 444.
    EXPECT_EQ(campo(venda[3], 322, 13) + campo(venda[3], 335, 14) + campo(venda[3], 444, 14),
              "0000000003000" "00000000003000" "00000000000600");
    EXPECT_EQ(campo(venda[3], 222, 100).trimmed(), "LIVRO");
    EXPECT_EQ(campo(venda[4], 335, 14) + campo(venda[4], 444, 14), "00000000000500" "00000000000000");

    // An entry in two CFOPs: IPI in the first (rate the last positive one), ST in the second.
    const QStringList compra = documento("000555");
    // Two groups of five records: 001, 002, 003, 009 and 010 for CFOP 1102 at indexes 0 to 4, and
    // the same for 1403 at 5 to 9.
    ASSERT_EQ(compra.size(), 10);
    EXPECT_EQ(campo(compra[0], 50, 1) + campo(compra[0], 58, 4) + campo(compra[0], 51, 6), "E1102000001");
    EXPECT_EQ(campo(compra[0], 358, 2) + campo(compra[0], 452, 9) + campo(compra[0], 481, 2), "01000555   00");
    EXPECT_EQ(campo(compra[1], 4, 14), "00000000131450");
    EXPECT_EQ(campo(compra[1], 142, 6) + campo(compra[1], 148, 14), "001000" "00000000123450");
    EXPECT_EQ(compra[3], "009" + QString("   IPI: 1.234,50").leftJustified(250));
    // The six digits at 51 number the groups within the document: 000001 for the first CFOP,
    // 000002 here.
    EXPECT_EQ(campo(compra[5], 58, 4) + campo(compra[5], 51, 6), "1403000002");
    EXPECT_EQ(compra[8].trimmed(), "009Base ICMS ST: 25,00  ICMS Subst Trib: 3,00");
    EXPECT_EQ(campo(compra[9], 366, 6), "530101");

    // The cancelled export: only its operation with BX "0", its 7.5 % group with its
    // item, the foreign party with 14 zeros and its country's code.
    const QStringList cancelada = documento("001235");
    // One group with a single item and no 009.
    ASSERT_EQ(cancelada.size(), 4);
    EXPECT_EQ(campo(cancelada[0], 57, 1) + campo(cancelada[0], 306, 11), "C02CANCELADO");
    EXPECT_EQ(campo(cancelada[0], 65, 16), "00000000000000  ");
    // 7,5 % is 000750 in the six digits of the 002 and 00750 in the five digits of the item.
    EXPECT_EQ(campo(cancelada[1], 4, 14) + campo(cancelada[1], 32, 6), "00000000004000" "000750");
    EXPECT_EQ(campo(cancelada[2], 192, 5), "02496");
    EXPECT_EQ(campo(cancelada[3], 472, 5), "00750");

    // 5405 without ST or IPI: the whole value is the substitution amount.
    const QStringList nfce = documento("000077");
    EXPECT_EQ(campo(nfce[0], 405, 2), "65");
    // The 100,00 must stand at 66 while the field just before it, at 52, stays at zero; reading
    // the two together shows that the amount is in one column alone.
    EXPECT_EQ(campo(nfce[1], 52, 14) + campo(nfce[1], 66, 14), "00000000000000" "00000000010000");
    EXPECT_EQ(campo(nfce[0], 358, 2), "02");
}

// Fills as the layout's tables name them, for records written by hand.
QString B(int n) { return QString(n, ' '); }
// Zeros alone, unlike form Z of the layout tables, which accepts other digits.
QString Z(int n) { return QString(n, '0'); }
// Pads but does not cut: a text longer than n would lengthen the expected record and fail the
// comparison.
QString E(const QString& s, int n) { return s.leftJustified(n, ' '); }
// Takes centavos, so 29,00 is A(2900) and gives 00000000002900.
QString A(qint64 centavos) { return QString::number(centavos).rightJustified(14, '0'); }

// Whole records are compared, so a field that moves by one character fails here even where no
// other test reads it. The second argument, 1, limits the run to invoices.
TEST_P(AlterdataTest, AnInvoiceWrittenRecordByRecordAsTheTablesGiveIt)
{
    ASSERT_TRUE(geraAlterdata(2, 1));
    const QStringList venda = documento("001234");
    ASSERT_EQ(venda.size(), 5);
    // The CFOP goes in twice: as 5102 at 58, and filled with zeros to 15 digits at 189.
    EXPECT_EQ(venda[0], "001" "00042" "NFE  " "1    " + E("001234", 19) + "051226" "051226" "S" "000001" " " "5102" "000"
                            + E("12345678909", 16) + B(64) + "26261212345678000190550010000012341000012345"
                            + "000000000005102" + E("VENDA DE MERCADORIA", 100) + "S" " " + E("00REGULAR", 52) + "00" + Z(20)
                            + B(20) + Z(5) + "55" "N" + B(11) + Z(33) + B(9) + B(20) + "88" + Z(14) + "  000S0000" + B(8)
                            + Z(14));
    // 18 % of 29,00 is 5,22, hence the A(522) after the rate. The stretch of 6 zeros, 33 blanks,
    // 58 zeros and 196 zeros is the invoice's form of the point-of-sale block, the one kPDVNota
    // describes.
    EXPECT_EQ(venda[1], "002" + A(2900) + A(2900) + "001800" + A(522) + A(0) + A(0) + Z(14) + A(600) + A(0) + Z(6) + A(0)
                            + "000000" + A(0) + Z(56) + A(0) + A(0) + B(1) + Z(78) + Z(14) + Z(14) + Z(28) + A(0) + A(0)
                            + Z(56) + "00" + Z(6) + B(33) + Z(58) + Z(196) + B(40) + B(3) + Z(47) + B(91) + Z(42) + Z(70)
                            + B(32));
    // The CPF has two forms: left-aligned with blanks after it at 4, and at 152 with zeros before
    // it up to 14 digits.
    EXPECT_EQ(venda[2], "003" + E("12345678909", 16) + E("JOSE DA SILVA", 40) + E("RUA C 1 AP 3", 40) + E("BOA VIAGEM", 15)
                            + E("RECIFE", 15) + "51020000" "PE" + E("8199998888", 12) + "00012345678909" + E("ISENTO", 16)
                            + B(10) + "01058" + Z(14) + "2611606");
    // The 29,00 at 391 is the group's amount, as in the 002, and not this book's own 24,00; the
    // book's 30,00 before discount stands at 335, 552 and 566.
    EXPECT_EQ(venda[3], "010" + E("49019900", 20) + Z(9) + E("O PEQUENO PRINCIPE", 53) + B(20) + E("000010", 14)
                            + E("9788522005239", 14) + "00" "UN " + E("UNIDADE", 30) + "UN " + E("UNIDADE", 30)
                            + "000000000001000000" "49" + E("LIVRO", 100) + "0000000003000" + A(3000) + A(0) + "000" "53" "01"
                            "01" + B(7) + Z(12) + A(2900) + A(0) + "00000" "00000" + A(0) + "N" + A(600) + A(0) + "01800"
                            + Z(39) + "SN2" + B(33) + A(3000) + A(3000) + Z(120) + B(65) + Z(19) + B(38) + Z(14) + B(12));
}

// The second argument, 2, limits the run to coupons. They come as three groups of coupon 000100,
// then 000101, then 001234, and the indexes below rely on that order.
TEST_P(AlterdataTest, CouponsSplitByTotaliserWithTheDiscountSharedAndTheReductionOnce)
{
    // A code found twice is no product of its own.
    exec("INSERT INTO LIVROS (NBOOK, TITLE, TPPROD, ISBN1) VALUES ('000099', 'CADERNO AZUL', 'P', '7891234567895')");
    ASSERT_TRUE(geraAlterdata(2, 2));
    EXPECT_EQ(ConfereAlterdata(linhas_), QStringList());
    // The 001, 002 and 003 lists run in step, one record of each per group. The 010 list has an
    // index of its own, because a group can hold several items.
    const QStringList c001 = registros("001"), c002 = registros("002"), c003 = registros("003"), c010 = registros("010");
    ASSERT_EQ(c001.size(), 5);
    // 100,00 with 10,00 off over 33,33 / 33,33 / 33,34: 3,33, 3,33 and 3,34.
    QStringList cst, partes, liquidos;
    for (int i = 0; i < 3; ++i) {
        // Reads the CFOP and the CST together, then the CFOP again in its 15 digits. Groups 0 and
        // 2 share CFOP 5102 and differ by CST, 000 against 041.
        cst << campo(c001[i], 58, 7) + campo(c001[i], 189, 15);
        partes << campo(c002[i], 94, 14);
        liquidos << campo(c002[i], 4, 14);
    }
    EXPECT_EQ(cst, QStringList({"5102000000000000005102", "5405060000000000005405", "5102041000000000005102"}));
    EXPECT_EQ(partes, QStringList({"00000000000333", "00000000000333", "00000000000334"}));
    // 33,33 less 3,33 and 33,34 less 3,34 both leave 30,00, so the net amounts agree although the
    // shares do not.
    EXPECT_EQ(liquidos, QStringList({"00000000003000", "00000000003000", "00000000003000"}));
    // The group's share of the discount is repeated inside the point-of-sale block.
    EXPECT_EQ(campo(c002[0], 606, 14), "00000000000333");
    // The taxed group: base, 18 % as 001800 and as 000018, its ICMS and position.
    EXPECT_EQ(campo(c002[0], 18, 14) + campo(c002[0], 32, 6) + campo(c002[0], 38, 14), "00000000003000" "001800" "00000000000540");
    EXPECT_EQ(campo(c002[0], 506, 6) + campo(c002[0], 562, 2), "00001801");
    // An amount that is not taxed has its own column: the group with CST 060 writes it at 66, the
    // one with 041 at 52.
    EXPECT_EQ(campo(c002[1], 66, 14) + campo(c002[2], 52, 14), "00000000003000" "00000000003000");
    // The reduction: its counters in every group, its totals only in the first after it.
    EXPECT_EQ(campo(c002[0], 467, 39).trimmed(), "00001001 MP-4200 TH FI II");
    // Three amounts in a row: 12.195,67, 12.345,67 and 150,00, the first being the second less the
    // third.
    EXPECT_EQ(campo(c002[0], 512, 42), "00000001219567" "00000001234567" "00000000015000");
    EXPECT_EQ(campo(c002[0], 554, 6) + campo(c002[0], 648, 28), "000002" "00000000000500" "00000000001000");
    // The other two groups of coupon 000100 and the one of 000101 fall under the reduction already
    // written. Their five amounts are zeros, 42 + 28 = 70 characters; repeated, they would count
    // the same day again for whoever adds up the records.
    for (int i : {1, 2, 3})
        EXPECT_EQ(campo(c002[i], 512, 42) + campo(c002[i], 648, 28), QString(70, '0')) << i;
    // Coupon 001234 comes under the other printer, whose own reduction is written here with its
    // 5.000,00.
    EXPECT_EQ(campo(c002[4], 526, 14), "00000000500000");
    // The consumer: "000001" without a document; the company's town, not São Paulo.
    EXPECT_EQ(campo(c003[0], 4, 16) + campo(c003[0], 152, 14), "000001          00000000000000");
    EXPECT_EQ(campo(c003[0], 115, 15) + campo(c003[0], 138, 2), "RECIFE         PE");
    EXPECT_EQ(campo(c003[0], 192, 5) + campo(c003[0], 211, 7), "010582611606");
    // Coupon 000101 does have a CPF, which is written in the same two forms as on an invoice.
    EXPECT_EQ(campo(c003[3], 4, 16) + campo(c003[3], 152, 14), QString("12345678909     00012345678909"));
    EXPECT_EQ(campo(c001[0], 14, 5) + campo(c001[0], 38, 12) + campo(c001[0], 204, 19), "01   051226051226VENDA DE MERCADORIA");
    // The taxed group's items: the cancelled one written with share 0, the valid one
    // taking the group's whole share; the number of the coupon at 477.
    ASSERT_EQ(c010.size(), 6);
    // The 30,00 is already net: 33,33 less the 3,33 read just before it.
    EXPECT_EQ(campo(c010[0], 444, 14) + campo(c010[0], 335, 14) + campo(c010[0], 784, 1), "00000000000333" "00000000003000" "N");
    // The cancelled item keeps its 5,00 in the file, marked S, but that amount is not part of the
    // group's 30,00.
    EXPECT_EQ(campo(c010[1], 444, 14) + campo(c010[1], 335, 14) + campo(c010[1], 784, 1), "00000000000000" "00000000000500" "S");
    EXPECT_EQ(campo(c010[0], 477, 39), "000100" + QString(33, '0'));
    EXPECT_EQ(campo(c010[0], 4, 20).trimmed() + campo(c010[0], 220, 2) + campo(c010[0], 120, 14), QString("49019900499788522005239 "));
    // A product not found: NCM 39264000 and two blanks at 220, the record whole.
    EXPECT_EQ(campo(c010[3], 4, 8) + "|" + campo(c010[3], 220, 2) + "|", "39264000|  |");
    EXPECT_EQ(campo(c010[3], 822, 14), "00000000001667");
    EXPECT_EQ(campo(c010[2], 4, 8) + "|" + campo(c010[2], 120, 14).trimmed() + "|", "39264000||");
    EXPECT_EQ(campo(c010[5], 477, 6), "001234");
}

// A coupon's items are those of its day; a coupon without items on its day takes
// those of its number on another day.
TEST_P(AlterdataTest, ACouponsItemsDatedOnAnotherDayAreStillItsOwn)
{
    // Leaves coupon 1234 without an item on its own day, the case in which the other date is
    // accepted.
    exec("UPDATE R05 SET DATA = '2026-12-04' WHERE NF = 1234");
    // Coupon 101 has an item on its own day, so this one, of the same printer and number but dated
    // in November, must stay out.
    exec("INSERT INTO R05 (FILIAL, NPED, NITEM, NUMERODEFABRICACAO, NF, DATA, CODIGO, DESCRICAO, UNIDADE, QTDE, VLUNIT, "
         "VLVENDA, DESCITEM, TOTALIZADORPARCIAL, CANC) VALUES ('001', 99, 1, 'BE050000000000000001', 101, '2026-11-20', "
         "'000013', 'MEMORIAS POSTUMAS', 'UN', 1, 20, 20, 0, '01T1800', 'N')");
    ASSERT_TRUE(geraAlterdata(2, 2));
    EXPECT_EQ(ConfereAlterdata(linhas_), QStringList());
    // Product codes by coupon number, to show which coupon each item was written under.
    QMap<QString, QStringList> porCupom;
    for (const QString& r : registros("010"))
        porCupom[campo(r, 477, 6)] << campo(r, 106, 6);
    EXPECT_EQ(porCupom.value("001234"), QStringList({"000011"}));
    EXPECT_EQ(porCupom.value("000101"), QStringList({"000012"}));
}

// Invoices of one number and day (two series) each come with their own items in the
// file's order, and a document's items by CFOP whatever order they were entered in.
TEST_P(AlterdataTest, InvoicesOfOneNumberAndDayEachComeWithTheirOwnItems)
{
    // Shares number and day with the fixture's invoice 900 and differs by series and NPED, so
    // number and date cannot tell whose items are whose.
    exec("INSERT INTO NFISCAL (NPED, NF, SERIE, ES, CLIFORN, TIPOCF, TPNF, DTEMISSAO, DTCAD, NOSSANF, FILIAL, NATOP, "
         "CODFISCAL, XML, STATUSNF) VALUES (8, 900, '2', 'E', 'F00001', 'FF', 'NE', '2026-12-12', '2026-12-12', ?, '001', "
         "'COMPRA', '1102', '', 0)",
         {false});
    exec("INSERT INTO CTR (NPED, NF, SERIE, ES, CLIFORN, TPNF, FILIAL, FPG, BX) VALUES (8, 900, '2', 'E', 'F00001', 'NE', "
         "'001', 'DN', '1')");
    const char* item = "INSERT INTO MOVFOR (NPED, NBOOK, UN, QTDE, PRLISTA, PRUNIT, CFOP, CST, ALIQICMS, BASEICMS, VICMS, "
                       "BASEIPI, VIPI, ALIQIPI, BASEICMSST, VST, VFRETE, VSEG, VOUTRO, TPPROD, NCM) VALUES (8, ?, 'UN', 1, "
                       "?, ?, ?, '000', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 'L', '49019900')";
    // The 1403 item goes in before the 1102 one, the reverse of the order expected in the file.
    exec(item, {"000012", 30.0, 30.0, "1403"});
    exec(item, {"000013", 20.0, 20.0, "1102"});
    ASSERT_TRUE(geraAlterdata());
    EXPECT_EQ(ConfereAlterdata(linhas_), QStringList());
    QStringList vistos;
    // documento matches the number alone, so both series come back. A 001 adds its series and CFOP
    // and a 010 its product code, which puts the order of groups and items into one list.
    for (const QString& r : documento("000900"))
        if (r.startsWith("001"))
            vistos << campo(r, 14, 5).trimmed() + ":" + campo(r, 58, 4);
        else if (r.startsWith("010"))
            vistos << campo(r, 106, 6);
    EXPECT_EQ(vistos, QStringList({"1:1403", "000011", "2:1102", "000013", "2:1403", "000012"}));
}

// Issue dates far from today, none at all, and numbers at the ends of their range
// keep the file's order (issue date, then number; no date where the engine puts
// nulls) and their items.
TEST_P(AlterdataTest, InvoicesOfAnyIssueDateAndNumberComeInOrderWithTheirItems)
{
    // 2147483647 is the largest signed 32-bit integer and -3 lies below zero. Two invoices share
    // 5000-01-01, so their number must decide, and the undated ones go in as 7 before 6, so that
    // the order of entry would give a wrong result.
    const struct {
        int nped;
        qint64 nf;
        const char* emissao;
        const char* produto;
    } notas[] = {
        {11, 2147483647, "9999-12-31", "000011"}, {12, 7, nullptr, "000012"},       {13, 901, "5000-01-01", "000013"},
        {14, 902, "5000-01-01", "000014"},        {15, -3, "1500-06-01", "000015"}, {16, 6, nullptr, "000016"},
    };
    for (const auto& n : notas) {
        // A null that still carries the QDate type, so the parameter is bound as a date without a
        // value.
        const QVariant emissao = n.emissao ? QVariant(QDate::fromString(n.emissao, Qt::ISODate)) : QVariant(QMetaType(QMetaType::QDate));
        // DTCAD is a December day in each of these rows, and they belong to the December run
        // although their issue dates lie far outside it or are missing.
        exec("INSERT INTO NFISCAL (NPED, NF, SERIE, ES, CLIFORN, TIPOCF, TPNF, DTEMISSAO, DTCAD, NOSSANF, FILIAL, NATOP, "
             "CODFISCAL, XML, STATUSNF) VALUES (?, ?, '3', 'E', 'F00001', 'FF', 'NE', ?, '2026-12-12', ?, '001', 'COMPRA', "
             "'1102', '', 0)",
             {n.nped, n.nf, emissao, false});
        exec("INSERT INTO CTR (NPED, NF, SERIE, ES, CLIFORN, TPNF, FILIAL, FPG, BX) VALUES (?, ?, '3', 'E', 'F00001', 'NE', "
             "'001', 'DN', '1')",
             {n.nped, n.nf});
        exec("INSERT INTO MOVFOR (NPED, NBOOK, UN, QTDE, PRLISTA, PRUNIT, CFOP, CST, ALIQICMS, BASEICMS, VICMS, BASEIPI, VIPI, "
             "ALIQIPI, BASEICMSST, VST, VFRETE, VSEG, VOUTRO, TPPROD, NCM) VALUES (?, ?, 'UN', 1, 10, 10, '1102', '000', 0, 0, "
             "0, 0, 0, 0, 0, 0, 0, 0, 0, 'L', '49019900')",
             {n.nped, n.produto});
    }
    ASSERT_TRUE(geraAlterdata());
    EXPECT_EQ(ConfereAlterdata(linhas_), QStringList());
    QStringList vistos;
    bool serie3 = false;
    // Takes the items under a 001 of series 3, which leaves out the fixture's own documents and
    // keeps the order of the whole file.
    for (const QString& r : linhas_)
        if (r.startsWith("001"))
            serie3 = campo(r, 14, 5).trimmed() == "3";
        else if (serie3 && r.startsWith("010"))
            vistos << campo(r, 106, 6);
    // By date: the year 1500, then 901 and 902 of the same day, then 9999. Without a date: 6
    // before 7. PostgreSQL sorts nulls after the other values in ascending order, and the other
    // engine tested here puts them first.
    const QStringList datadas{"000015", "000013", "000014", "000011"}, semData{"000016", "000012"};
    EXPECT_EQ(vistos, isPostgres() ? datadas + semData : semData + datadas);
}

TEST_P(AlterdataTest, WhatTheLayoutCannotHoldIsFoundBeforeAnyFileIsKept)
{
    // A negative amount and a missing party refuse the run; the earlier file stays.
    exec("UPDATE MOVFOR SET VOUTRO = -1 WHERE NPED = 7");
    arquivoAnterior();
    EXPECT_FALSE(geraAlterdata());
    EXPECT_EQ(ui_.lastText(), "ALTERDATA: NF 000900 série 1 — valor negativo no campo outras despesas (002, posição 108).");
    anteriorIntacto();

    // The negative amount is still in the table, yet the message shown last is the one about the
    // parties. It names both documents, so one run tells the user about the two missing
    // registrations.
    exec("DELETE FROM CLIFORN WHERE CODIGO = 'F00002'");
    exec("UPDATE NFISCAL SET CLIFORN = 'C00009' WHERE NPED = 4");
    EXPECT_FALSE(geraAlterdata());
    EXPECT_EQ(ui_.lastText(), "NF 000077 série 1: cliente/fornecedor C00009 não cadastrado.\n"
                              "NF 000900 série 1: cliente/fornecedor F00002 não cadastrado.");
    anteriorIntacto();

    // Every printer and day without a reduction, in one message.
    exec("DELETE FROM R02");
    // The check is called directly to read its list, one text for each printer and day; the run
    // after it shows that the same gap refuses the export.
    EstadoExportacao e(conn());
    preparaEstado(e);
    EXPECT_EQ(ChecaReducoesCupons(conn(), e),
              QStringList({"Erro de sincronização do caixa: falta a redução Z do ECF BE050000000000000001 no dia 05/12/2026. "
                           "Entre em contato com o suporte.",
                           "Erro de sincronização do caixa: falta a redução Z do ECF BE050000000000000002 no dia 06/12/2026. "
                           "Entre em contato com o suporte."}));
    EXPECT_FALSE(geraAlterdata(2, 2));
    anteriorIntacto();
}

TEST_P(AlterdataTest, NothingToExportAndTheEdgesOfTheSelection)
{
    // Option 3 finds nothing in December, and option 1 finds nothing on the single day before it.
    // In both cases the user gets the message and no file is created, not even an empty one.
    for (int rg : {3, 1}) {
        EstadoExportacao e(conn());
        preparaEstado(e);
        e.RGTipoNF = rg;
        if (rg == 1)
            e.inicio = e.fim = QDate(2026, 11, 30);
        EXPECT_FALSE(geraAlterdata(e));
        EXPECT_EQ(ui_.lastText(), "Não existem notas com estes critérios");
        EXPECT_FALSE(QFile::exists(arquivo()));
    }
    // Only the exits by their operation's direction; a cash register bound as a value.
    ASSERT_TRUE(geraAlterdata(1, 1));
    // With 1 as the first argument two invoices of the month remain, and the cancelled 001235 is
    // not among them.
    QStringList numeros;
    for (const QString& r : registros("001"))
        numeros << campo(r, 19, 6);
    EXPECT_EQ(numeros, QStringList({"001234", "000077"}));
    EstadoExportacao e(conn());
    preparaEstado(e);
    e.RGTipoNF = 2;
    // Bound as one value, this text equals no cash register and nothing is found. Were it pasted
    // into the SQL, its quote would end the literal and the OR would let coupons through.
    e.EdtCaixa = "02' OR '1'='1";
    EXPECT_FALSE(geraAlterdata(e));
    // A 101-character nature of operation is cut to its 100.
    Cabecalho001 h;
    h.codEmpresa = "1";
    // The X is the 101st character. Uncut, it would land on 304, the place of the S, and push the
    // rest of the record one position on.
    h.natop = QString(100, 'V') + "X";
    h.propria = "S";
    const QString r = Registro001(h);
    EXPECT_EQ(r.size(), 528);
    EXPECT_EQ(campo(r, 204, 101), QString(100, 'V') + "S");
}

TEST_P(AlterdataTest, ADiscountWithNothingToShareIsNamedAndTheLocaleChangesNoByte)
{
    // A coupon whose only group is worth 0 carries its discount nowhere.
    exec("UPDATE R05 SET VLVENDA = 0 WHERE NF = 1234");
    exec("UPDATE R04 SET DESCONTO = 1 WHERE NF = 1234");
    ASSERT_TRUE(geraAlterdata());
    // A copy, because the second run puts its own bytes in conteudo_.
    const QByteArray brasil = conteudo_;
    EXPECT_EQ(ui_.texts(), QStringList());
    EstadoExportacao e(conn());
    preparaEstado(e);
    // A QLocale built without arguments takes the current default, so this keeps the one to put
    // back after the run.
    const QLocale antes;
    // English for the United States swaps the decimal comma and the thousands point, so an amount
    // formatted by the default locale would change the bytes.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    ASSERT_TRUE(geraAlterdata(e));
    QLocale::setDefault(antes);
    EXPECT_EQ(conteudo_, brasil);
    // The notice goes into the state's closing text and not into a message of its own, which is
    // why no text was shown in the first run.
    EXPECT_EQ(e.avisoFinal, "Arquivo ALTERDATA gerado\nDesconto do cupom 001234 sem itens para rateio");
}

// Supplies the database parameter that the TEST_P cases run with; the null order above depends on
// which engine it is.
NVX_INSTANTIATE_DB_TEST(AlterdataTest);

} // namespace
