// The collection agency's records from values alone, against the position tables:
// the lengths of each record type, the debtor's document kind, phone and birth
// date, the debt and instalment records, and the trailer counts of a file of three
// orders with five instalments.
#include "boleto/legacy/ecbcobranca.h"
#include "boleto/legacy/tests/verificadorlayout.h"
#include "platform/base/utf8.h"
#include "receivables/remessas/remessacobranca.h"

#include <gtest/gtest.h>

using namespace nvx::receivables;
using nvx::u8;
using verificador::campo;

namespace {

// Builds single records from fixed values and compares slices of them by position, counted from 1
// with both ends included. One sample debtor, written with accents, mixed case and punctuated
// numbers, feeds the record tests, so each slice also shows how that input is normalised. A whole
// file is then assembled in memory, every record taking its number from the list's current size,
// and handed to the checker once intact and once damaged. The last test expects exceptions for
// values wider than their fields.
DevedorCobranca devedor()
{
    DevedorCobranca d;
    d.CODIGO = QStringLiteral("000100");
    d.NOME = u8("José da Conceição");
    d.CGC = QStringLiteral("529.982.247-25");
    d.INSCR = QStringLiteral("12.345-6");
    d.ENDERECO = u8("Rua São João");
    d.NUM = QStringLiteral("45");
    d.COMPLEMENTO = QStringLiteral("apto 2");
    d.BAIRRO = QStringLiteral("Centro");
    d.CIDADE = QStringLiteral("Rio de Janeiro");
    d.ESTADO = QStringLiteral("RJ");
    d.CEP = QStringLiteral("20500-100");
    d.TELRES = QStringLiteral("(21) 2345-6789");
    d.FILIACAO = QStringLiteral("Maria da Conceição");
    d.DTNASC = QDate(1980, 5, 17);
    return d;
}

TEST(RemessaCobranca, RegistrosNasPosicoesDasTabelas)
{
    const QByteArray h = CabecalhoCobranca(QStringLiteral("11.222.333/0001-81"), QStringLiteral("LIVRARIA NORTE LTDA"),
                                           QDate(2025, 3, 5));
    EXPECT_EQ(h.size(), 796);
    // The type digit 0 and the nine-digit record number 000000001 come first, then the CNPJ
    // stripped of punctuation: 10 + 14 = 24 positions.
    EXPECT_EQ(campo(h, 1, 24), QByteArray("000000000111222333000181"));
    EXPECT_EQ(campo(h, 25, 98), QByteArray("LIVRARIA NORTE LTDA").leftJustified(60, ' ') + "000000" + "20250305");

    const QByteArray um = DevedorCobrancaRegistro(2, devedor());
    EXPECT_EQ(um.size(), 807);
    // The 11 digits of the CPF are zero-filled on the left to 14, while INSCR keeps only its
    // digits and is padded with spaces to 24. Position 49 is then 1 for a CPF; the company below
    // gets 2.
    EXPECT_EQ(campo(um, 1, 49), QByteArray("1000000002" "00052998224725" "123456") + QByteArray(18, ' ') + "1");
    EXPECT_EQ(campo(um, 50, 109).trimmed(), QByteArray("JOSE DA CONCEICAO"));
    EXPECT_EQ(campo(um, 110, 189), QByteArray("RUA SAO JOAO 45 APTO 2").leftJustified(80, ' '));
    // State in 2 positions, CEP in 8, area code 21 as 0021, phone in 8 and birth date as yyyymmdd:
    // 2 + 8 + 4 + 8 + 8 = 30.
    EXPECT_EQ(campo(um, 250, 279), QByteArray("RJ2050010000212345678919800517"));
    EXPECT_EQ(campo(um, 322, 361).trimmed(), QByteArray("MARIA DA CONCEICAO"));
    // A company's CNPJ, a phone of another form and no birth date.
    DevedorCobranca j = devedor();
    j.CGC = QStringLiteral("11.444.777/0001-61");
    j.TELRES = QStringLiteral("2345-6789");
    j.DTNASC = QDate();
    const QByteArray outro = DevedorCobrancaRegistro(2, j);
    EXPECT_EQ(campo(outro, 49, 49), QByteArray("2"));
    // The 12 phone positions and the 8 of the birth date are zero-filled, so a missing value does
    // not shift the fields after it.
    EXPECT_EQ(campo(outro, 260, 279), QByteArray("00000000000000000000"));
    EXPECT_EQ(AvisoTelefoneCobranca(j),
              u8("O cliente 000100 José da Conceição\rtem telefone fora do padrão (DDD e 8 dígitos): enviado com zeros"));
    EXPECT_TRUE(AvisoTelefoneCobranca(devedor()).isEmpty());

    const QByteArray dois = DividaCobranca(3, QStringLiteral("1234"), devedor().CGC, QDate(2025, 1, 10), QDate(2025, 3, 5), 4,
                                           nvx::Currency::fromDouble(12345.67));
    EXPECT_EQ(dois.size(), 805);
    EXPECT_EQ(campo(dois, 1, 76), QByteArray("2000000003") + QByteArray("1234").leftJustified(30, ' ') + "00052998224725"
                                      + QByteArray(6, ' ') + "20250110" + "20250305");
    EXPECT_EQ(campo(dois, 112, 117), QByteArray("000999"));
    // The instalment count 4 becomes 04, and 12345.67 is written in cents, without a separator,
    // zero-filled to 14 digits.
    EXPECT_EQ(campo(dois, 190, 216), QByteArray("04        00000001234567") + "0 0");
    EXPECT_EQ(campo(dois, 323, 323), QByteArray("1"));

    const QByteArray tres = ParcelaCobranca(4, QStringLiteral("1234"), QStringLiteral("3"), QDate(2025, 2, 10),
                                            nvx::Currency::fromDouble(99.99));
    EXPECT_EQ(tres.size(), 805);
    // The instalment "3" is zero-filled to 03 and 99.99 becomes 9999 cents in 14 digits. The
    // closing 01 is what the record carries when the last argument is omitted; the next check
    // passes 04 instead.
    EXPECT_EQ(campo(tres, 1, 66), QByteArray("3000000004") + QByteArray("1234").leftJustified(30, ' ') + "03" + "20250210"
                                      + "00000000009999" + "01");
    EXPECT_EQ(campo(ParcelaCobranca(4, "1234", "3", QDate(2025, 2, 10), nvx::Currency::fromDouble(1), "04"), 65, 66),
              QByteArray("04"));
}

// Three orders with five instalments: 13 records, the trailer 13, 3, 3, 5, zeros, 11.
TEST(RemessaCobranca, ArquivoDeTresPedidosECincoParcelas)
{
    QByteArrayList r{CabecalhoCobranca(QStringLiteral("11222333000181"), QStringLiteral("LIVRARIA"), QDate(2025, 3, 5))};
    const int parcelas[] = {1, 2, 2};
    for (int p = 0; p < 3; ++p) {
        const QString nped = QString::number(100 + p);
        // The size before appending, plus one, is the new record's position, so numbering stays
        // continuous across record types. Order 100 takes records 2 to 4, order 101 takes 5 to 8
        // and order 102 takes 9 to 12.
        r << DevedorCobrancaRegistro(int(r.size()) + 1, devedor());
        r << DividaCobranca(int(r.size()) + 1, nped, devedor().CGC, QDate(2025, 1, 10), QDate(2025, 3, 5), parcelas[p],
                            nvx::Currency::fromDouble(50));
        for (int i = 1; i <= parcelas[p]; ++i)
            r << ParcelaCobranca(int(r.size()) + 1, nped, QString::number(i), QDate(2025, 2, 10), nvx::Currency::fromDouble(25));
    }
    r << TrailerCobranca(int(r.size()) + 1, 3, 5);
    ASSERT_EQ(r.size(), 13);
    // After the 9 come six counts of nine digits. The last, 11, is 3 debtors + 3 debts + 5
    // instalments, leaving out the header and the trailer that the 13 includes.
    EXPECT_EQ(campo(r.last(), 1, 55), QByteArray("9000000013000000003000000003000000005000000000000000011"));
    EXPECT_EQ(r.last().size(), 805);
    for (qsizetype i = 0; i < r.size(); ++i)
        EXPECT_EQ(campo(r[i], 2, 10).toInt(), i + 1);
    EXPECT_NO_THROW(ConfereRegistrosCobranca(r));
    // Index 3 is the first order's instalment; one extra space makes it 806 long instead of 805,
    // enough for the whole file to be refused.
    r[3].append(' ');
    EXPECT_THROW(ConfereRegistrosCobranca(r), nvx::cobranca::EcbCobranca);
}

// A value longer than its field is refused naming it, not cut.
TEST(RemessaCobranca, ValoresQueNaoCabemRecusados)
{
    // Stays empty if nothing is thrown, so the check on the field name also fails when the
    // three-character instalment is accepted in its two positions.
    QString mensagem;
    try {
        ParcelaCobranca(2, QStringLiteral("1234"), QStringLiteral("123"), QDate(2025, 2, 10), nvx::Currency::fromDouble(1));
    } catch (const nvx::cobranca::EcbCobranca& e) {
        mensagem = e.mensagem();
    }
    EXPECT_TRUE(mensagem.contains(QStringLiteral("Parcela"))) << mensagem.toStdString();
    DevedorCobranca d = devedor();
    d.ESTADO = QStringLiteral("RJX");
    EXPECT_THROW(DevedorCobrancaRegistro(2, d), nvx::cobranca::EcbCobranca);
}

} // namespace
