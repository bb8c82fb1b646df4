// The catalog data file's records: every layout contiguous and of its length, a line
// written by hand read field by field, the writer's line equal to it, and the values
// that do not fit their form or are not numbers caught.
#include "exchange/catalog_data/dadoscatalogo.h"
#include "platform/base/windows1252.h"
#include <QDate>
#include <gtest/gtest.h>

using namespace nvx::exchange::catalog_data;

namespace {

// Each layout's fields follow each other from position 2 and end where the record does.
TEST(DadosCatalogo, EveryLayoutIsContiguousAndOfItsLength)
{
    struct Caso {
        RegistroCatalogo r;
        int fim;
    };
    for (const Caso& c : {Caso{RegistroCatalogo::Cabecalho, 21}, Caso{RegistroCatalogo::Fornecedor, 647},
                          Caso{RegistroCatalogo::FornecedorAnterior, 399}, Caso{RegistroCatalogo::TipoProduto, 133},
                          Caso{RegistroCatalogo::Produto, 462}}) {
        // Position 1 holds the record letter, such as T for a product type, so the first field has
        // to start at 2.
        int proxima = 2;
        for (const CampoCatalogo& f : CamposRegistro(c.r)) {
            SCOPED_TRACE(f.coluna);
            EXPECT_EQ(f.posicao, proxima);
            // Taken from the field's own position, not the expected one, so a misplaced field does
            // not make all the later ones fail with it.
            proxima = f.posicao + f.largura;
        }
        // The last field leaves proxima one past its end: two characters at 132 give 134, and 134
        // - 1 is the 133 of the product type.
        EXPECT_EQ(proxima - 1, c.fim);
    }
}

// The product type line of the tables, written by hand: "position [value]".
//   1 [T] 2 [LIV] 5 [LIVROS (50)] 55 [49019900  ] 65 [UN ] 68 [0] 69 [00] 71 [102] 74 [49] 76 [50]
//   78 [07] 80 [07] 82 [040,00] 88 [018,00] 94 [000,00] 100 [000,00] 106 [000,00] 112 [000,00]
//   118 [000,00] 124 [015,28] 130 [70] 132 [70]
const QString kLinhaTipo = QStringLiteral("T" "LIV") + QStringLiteral("LIVROS").leftJustified(50)
                           + QStringLiteral("49019900  " "UN " "0" "00" "102" "49" "50" "07" "07")
                           + QStringLiteral("040,00" "018,00" "000,00" "000,00" "000,00" "000,00" "000,00" "015,28")
                           + QStringLiteral("70" "70");

TEST(DadosCatalogo, TheTypeLineIsReadFieldByFieldAndWrittenByteForByte)
{
    // 81 positions up to the second 07, eight rates of 6 and two codes of 2: 81 + 48 + 4 = 133.
    // LeCampo picks by position, so on a line of another length the checks below would mean
    // nothing.
    ASSERT_EQ(kLinhaTipo.size(), 133);
    const auto& campos = CamposRegistro(RegistroCatalogo::TipoProduto);
    QVariantMap lidos;
    for (const CampoCatalogo& c : campos) {
        QString erro;
        // Keyed by column name, because MontaLinha below takes its values from this same map.
        lidos[QString::fromLatin1(c.coluna)] = LeCampo(c, kLinhaTipo, &erro);
        EXPECT_TRUE(erro.isEmpty()) << c.coluna << erro.toStdString();
    }
    // The blanks that fill the 50 positions are not part of the value read.
    EXPECT_EQ(lidos[QStringLiteral("NOME")].toString(), QStringLiteral("LIVROS"));
    EXPECT_EQ(lidos[QStringLiteral("CLASSFISC")].toString(), QStringLiteral("49019900"));
    EXPECT_EQ(lidos[QStringLiteral("CSOSN")].toString(), QStringLiteral("102"));
    EXPECT_DOUBLE_EQ(lidos[QStringLiteral("MARGEM")].toDouble(), 40);
    EXPECT_DOUBLE_EQ(lidos[QStringLiteral("IBPT")].toDouble(), 15.28);
    EXPECT_EQ(lidos[QStringLiteral("CSTCOFINSE")].toString(), QStringLiteral("70"));
    // Starts false, so the true checked below has to come from MontaLinha.
    bool cabe = false;
    EXPECT_EQ(MontaLinha(QLatin1Char('T'), campos, lidos, &cabe), kLinhaTipo);
    EXPECT_TRUE(cabe);
}

TEST(DadosCatalogo, FieldsAreWrittenInTheirFormsAndCut)
{
    const CampoCatalogo texto{"AUTHOR", 27, 20, FormaCampo::Texto};
    EXPECT_EQ(FormataCampo(texto, QStringLiteral("MACHADO DE ASSIS E OUTROS AUTORES")), QStringLiteral("MACHADO DE ASSIS E O"));
    // A null gives a field full of blanks in text and zeros in the numeric forms below, so the
    // fields after it keep their positions.
    EXPECT_EQ(FormataCampo(texto, QVariant()), QString(20, QLatin1Char(' ')));
    struct Caso {
        FormaCampo forma;
        QVariant valor;
        const char* texto;
        bool cabe;
    };
    // A number is rounded to its form (349.6 gives 00350) but not cut when too wide: 100000 in
    // Dec5_2 comes back with all nine characters and cabe false. A negative loses its sign in the
    // text, so cabe false is the one signal that the value did not fit.
    const Caso casos[] = {
        {FormaCampo::Dec3_2, 7.5, "007,50", true},        {FormaCampo::Dec3_2, QVariant(), "000,00", true},
        {FormaCampo::Dec4_2, 150.0, "0150,00", true},     {FormaCampo::Dec5_2, 99999.99, "99999,99", true},
        {FormaCampo::Dec5_2, 100000.0, "100000,00", false}, {FormaCampo::Int4, QVariant(), "0000", true},
        {FormaCampo::Int5, 349.6, "00350", true},         {FormaCampo::Int6, 1234567, "1234567", false},
        {FormaCampo::Data, QDate(2026, 3, 9), "09/03/26", true},
        // Numbers as the engines hand them back: whole, negative, or as text.
        {FormaCampo::Dec4_2, QVariant(qint64(15)), "0015,00", true}, {FormaCampo::Dec3_2, -7.5, "007,50", false},
        {FormaCampo::Int4, QStringLiteral("12"), "0012", true},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.texto);
        // The width is 0 on purpose: for these forms the length of the text comes from the form,
        // not from largura.
        const CampoCatalogo campo{"X", 1, 0, c.forma};
        // Set to the opposite of what is expected, so a call that leaves cabe alone fails.
        bool cabe = !c.cabe;
        EXPECT_EQ(FormataCampo(campo, c.valor, &cabe), QString::fromLatin1(c.texto));
        EXPECT_EQ(cabe, c.cabe);
    }
}

TEST(DadosCatalogo, NumbersAndDatesAreCheckedWhenRead)
{
    struct Caso {
        FormaCampo forma;
        const char* texto;
        bool valido;
    };
    // The digits must fill the field and the comma must stand in its place: leading blanks, a
    // blank between digits and a decimal point are all refused. 31/02/24 has the right shape but
    // names no day.
    const Caso casos[] = {
        {FormaCampo::Dec5_2, "00040,00", true}, {FormaCampo::Dec5_2, "0004a,00", false},
        {FormaCampo::Dec5_2, "000040.0", false}, {FormaCampo::Dec5_2, "  040,00", false},
        {FormaCampo::Int4, "0120", true},       {FormaCampo::Int4, "12 0", false},
        {FormaCampo::Data, "28/02/24", true},   {FormaCampo::Data, "31/02/24", false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.texto);
        const QString texto = QString::fromLatin1(c.texto);
        QString erro;
        // The field spans the whole text, so what is refused here is the content and not the
        // length.
        LeCampo(CampoCatalogo{"X", 1, int(texto.size()), c.forma}, texto, &erro);
        EXPECT_EQ(erro.isEmpty(), c.valido) << erro.toStdString();
    }
    EXPECT_EQ(LeCampo(CampoCatalogo{"D", 1, 8, FormaCampo::Data}, QStringLiteral("28/02/24")).toDate(), QDate(2024, 2, 28));
}

TEST(DadosCatalogo, FileNameLengthsAndEncoding)
{
    // The argument is the number of the last file; the name carries the next one, 41 + 1.
    EXPECT_EQ(NomeArquivoDados(41), QStringLiteral("NVB42.TXT"));
    EXPECT_EQ(TamanhosAceitos(QLatin1Char('I')), (std::vector<int>{221, 322, 462}));
    // 399 and 647 are where the previous and the present supplier layouts end; the exporter's own
    // supplier line is 646 long.
    EXPECT_EQ(TamanhosAceitos(QLatin1Char('F')), (std::vector<int>{399, 400, 646, 647}));
    EXPECT_TRUE(TamanhosAceitos(QLatin1Char('Z')).empty());
    EXPECT_TRUE(LetraDelecao(QLatin1Char('J')));
    // One byte for each accented letter keeps byte positions equal to character positions, and the
    // last line is ended by CR LF too.
    EXPECT_EQ(nvx::toWindows1252Lines({QStringLiteral("Nação"), QStringLiteral("X")}), QByteArray("Na\xe7\xe3o\r\nX\r\n"));
}

} // namespace
