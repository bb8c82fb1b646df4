/*
 * Writes SPED files from a small seeded company and compares their records, text for text, with
 * lines written by hand. Two tests check the line writer, the layout versions and the file names
 * without a database. The fixtures then seed a month of documents, and derived fixtures add stock
 * or coupons. The main path is gera(): it fills an EstadoExportacao, applies the test's options,
 * lets CriaArqCtbl write the file and keeps its bytes for linhasDe() and the layout checker. Block
 * E is also run alone over given totals. Installation settings live outside the seeded tables, so
 * they are set and cleared around the tests.
 */
#include "leiautesped.h"
#include "core/sistema/tdatahoraservidor.h"
#include "core/sistema/tdm.h"
#include "core/testing/sistematest.h"
#include "fiscal_export/screen/arquivoexportacao.h"
#include "fiscal_export/screen/estadoexportacao.h"
#include "fiscal_export/sped/arqblocok.h"
#include "fiscal_export/sped/blocoseh.h"
#include "fiscal_export/sped/checadesconto.h"
#include "fiscal_export/sped/inconsistenciassped.h"
#include "fiscal_export/sped/tauditoriasped.h"
#include "fiscal_export/sped/linhasped.h"
#include "fiscal_export/sped/spedfiscal.h"
#include "platform/base/installsettings.h"
#include "platform/testing/printto.h"
#include "platform/testing/scriptedui.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>
#include <functional>
#include <gtest/gtest.h>

using namespace nvx::fiscal_export;
using namespace nvx::fiscal_export::sped;
using namespace nvx::fiscal_export::sped::teste;

namespace {

// Follows one line from its fields to the bytes, then checks number patterns and dates on their
// own.
TEST(LinhaSPED, FieldsNumbersDatesAndCharacters)
{
    QBuffer b;
    b.open(QIODevice::WriteOnly);
    SaidaSPED s(&b);
    // The register name is trimmed. It also becomes the key under which the finished line is
    // counted.
    s.adi(QStringLiteral(" 0150 "));
    // A bar or a line break inside a field would split the record, so each such character becomes
    // a blank: " | " turns into three blanks and CRLF into two.
    s.adi(QString::fromUtf8("LIVROS | CIA\r\nÇ€"));
    s.adi(QString());
    // adi() returns the line built so far. 2.675 is stored in binary slightly below its decimal
    // value, yet it must round to 2,68. The euro sign is still whole at this stage.
    EXPECT_EQ(s.adi(2.675), QString::fromUtf8("|0150|LIVROS   CIA  Ç€||2,68|"));
    s.gravaLinha();
    // The characters are converted on writing: Ç becomes the single byte C7, and the euro sign,
    // which Latin-1 lacks, becomes a question mark.
    EXPECT_EQ(b.data(), QByteArray("|0150|LIVROS   CIA  \xC7?||2,68|\r\n"));
    // The counters move when a line is written: one by register, one by the block's first
    // character.
    EXPECT_EQ(s.qtd("0150"), 1);
    EXPECT_EQ(s.qtdBloco('0'), 1);

    struct Caso {
        double v;
        const char* padrao;
        const char* esperado;
    };
    // Halves round away from zero (-3.455 gives -3,46), a value that rounds to zero loses its
    // minus sign (-0.004 gives 0,00), and zeros in the pattern set a minimum width (2.5 with
    // "000.00" gives 002,50).
    const Caso casos[] = {{0, "#####0.00", "0,00"},        {1234.5, "#####0.00", "1234,50"}, {-0.004, "#####0.00", "0,00"},
                          {-3.455, "#####0.00", "-3,46"},  {1.0005, "#####0.000", "1,001"},  {7, "000000", "000007"},
                          {2.5, "000.00", "002,50"},       {0.123456, "#####0.00000", "0,12346"}, {9.999, "#####0.00", "10,00"}};
    for (const Caso& c : casos)
        EXPECT_EQ(NumeroSPED(c.v, c.padrao), c.esperado) << c.v << " " << c.padrao;
    EXPECT_EQ(DataSPED(QDate(2019, 1, 31)), "31012019");
}

TEST(LinhaSPED, VersionsAndFileNames)
{
    EXPECT_EQ(CodigoVersaoLeiaute(2010), "004");
    EXPECT_EQ(CodigoVersaoLeiaute(2022), "016");
    EXPECT_EQ(CodigoVersaoLeiaute(2023), "017");
    EXPECT_EQ(CodigoVersaoLeiaute(2025), "019");
    // A year without a known version gives an empty code and not the latest one. The installation
    // setting named after the year can supply it.
    EXPECT_EQ(CodigoVersaoLeiaute(2031), "");
    nvx::installSettings().set("SPED/VersaoLeiaute2031", "025");
    EXPECT_EQ(CodigoVersaoLeiaute(2031), "025");
    // The setting has to be cleared again: RefusalsWriteNothing relies on 2031 having no version.
    nvx::installSettings().set("SPED/VersaoLeiaute2031", "");

    // An empty name takes the default with the month unpadded, 1 and 2020 giving 12020. A given
    // name is trimmed and gets .txt only if it has no extension.
    EXPECT_EQ(NomeArquivoSPED("", QDate(2020, 1, 1)), "SPEDFISCAL12020.txt");
    EXPECT_EQ(NomeArquivoSPED(" /tmp/efd ", QDate(2020, 1, 1)), "/tmp/efd.txt");
    EXPECT_EQ(NomeArquivoSPED("/tmp/efd.sped", QDate(2020, 1, 1)), "/tmp/efd.sped");
}

// Seeds one company with its accountant, four parties, five invoices of January 2019 and one
// voided number. The expected records in the tests follow from these rows, so a change here shifts
// many of them.
class SpedFiscalTest : public nvx::testing::SistemaTest {
protected:
    void SetUp() override
    {
        // The base fixture goes first because the inserts below need its connection.
        SistemaTest::SetUp();
        // CriaArqCtbl finds the writer of a layout among those registered here.
        registraEscritores();
        // The revenue codes and due day of E116 and E250; the tests of their absence
        // clear them.
        nvx::installSettings().set("SPED/CodigoReceitaICMS", "063-2");
        nvx::installSettings().set("SPED/CodigoReceitaICMSST", "100-0");
        nvx::installSettings().set("SPED/DiaVencimentoICMS", "20");
        // The bar in the company's name and the punctuation in its numbers are there to be
        // cleaned: the file shows three blanks for " | " and bare digits for the documents and
        // telephones.
        exec("INSERT INTO EMPRESA (FILIAL, CGC, INSCR, IM, RAZSOCIAL, NOME, ESTADO, CODMUN, SUFRAMA, FAX, ENDERECO, NUM, "
             "COMPLEMENTO, BAIRRO, CEP, TELRES, EMAIL) VALUES ('001', '12.345.678/0001-90', '110.042.490.114', '123-4', "
             "'LIVRARIA CENTRAL | LTDA', 'LIVRARIA CENTRAL', 'SP', 3549904, '', '(12) 3333-4444', 'RUA DAS FLORES', '123', "
             "'SALA 2', 'CENTRO', '12245-000', '(12) 3333-5555', 'fiscal@livraria.com.br')");
        exec("INSERT INTO CONTADOR (CODIGO, NOME, CPF, CRC, CGC, CEP, ENDERECO, NUM, COMPLEMENTO, BAIRRO, TELCOM, FAX, EMAIL, "
             "CODMUN) VALUES ('CTD001', 'ANA CONTADORA', '123.456.789-01', 'SP123456', '', '12245-001', 'RUA B', '10', '', "
             "'VILA', '(12) 4444-0000', '', 'ana@contas.com.br', 3549904)");
        // The parties below give their country in two ways: 1058 is already the BACEN number,
        // while 2 is the CODIGO of the row whose BACEN is 1600. A NULL or 0 comes out as 01058.
        exec("INSERT INTO PAISES (CODIGO, BACEN, NOME) VALUES (1, 1058, 'BRASIL'), (2, 1600, 'CHINA')");
        // The parties cover the cases of 0150: an inscription "ISENTO" is left empty, an 11-digit
        // document goes to the CPF field, and the foreign party has no documents and gets
        // municipality 9999999.
        exec("INSERT INTO CLIFORN (CODIGO, TIPO, NOME, RAZSOCIAL, CGC, INSCR, ESTADO, PAIS, CODMUN, ENDERECO, NUM, BAIRRO) "
             "VALUES ('C00001', 'C', 'BOA', 'LIVRARIA BOA LTDA', '11.222.333/0001-81', 'ISENTO', 'RJ', 1058, 3304557, "
             "'AV. BRASIL', '5', 'CENTRO'), "
             "('C00002', 'C', 'JOSE', 'JOSE DA SILVA', '123.456.789-01', '', 'SP', NULL, 3549904, 'RUA C', '', 'VILA'), "
             "('F00001', 'F', 'ZERO', 'EDITORA ZERO SA', '00.012.345/0001-00', '110.042.490.114', 'MG', 0, 3106200, "
             "'RUA A', '1', ''), "
             "('F00002', 'F', 'BEIJING', 'BEIJING BOOKS', '', '', 'EX', 2, NULL, 'CHANG AN', '9', '')");
        const char* nf = "INSERT INTO NFISCAL (NPED, NF, SERIE, ES, CLIFORN, TIPOCF, TPNF, DTEMISSAO, DTCAD, NOSSANF, FILIAL, "
                         "XML, UF, NATOP, TOTPROD, DESCONTO, VLFRETE, VLSEG, VLACESS, BASEICMS, IMPICMS, BASEICMSST, IMPICMSST, "
                         "IMPIPI, PIS, COFINS, FRETECTA) "
                         "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, '001', ?, ?, ?, ?, ?, 0, 0, 0, ?, ?, ?, ?, 0, 0, 0, ?)";
        const QString chave = "35190112345678000190550010000000101000000010";
        exec(nf, {1, 10, "1", "S", "C00001", "CL", "NE", "2019-01-05", "2019-01-05", true, chave, "RJ", "VENDA", 30.0, 0.0,
                  30.0, 5.4, 0.0, 0.0, "1"});
        // The supplier's total of 85 is the sum of its items as sold, 60 + 25. At list price they
        // come to 125, a gap used by the test of entry totals.
        exec(nf, {2, 555, "0", "E", "F00001", "FF", "NF", "2019-01-03", "2019-01-03", false, "", "MG", "COMPRA", 85.0, 0.0,
                  0.0, 0.0, 0.0, 0.0, "2"});
        exec(nf, {3, 77, "1", "E", "F00002", "FF", "NE", "2019-01-04", "2019-01-04", false, "", "EX", "IMPORTACAO", 5.0,
                  0.0, 0.0, 0.0, 0.0, 0.0, "2"});
        // The own sale with substitution: its document total in the file is 8,00 + 1,20 = 9,20.
        exec(nf, {4, 11, "1", "S", "C00002", "CL", "NE", "2019-01-06", "2019-01-06", true, "", "SP", "VENDA", 8.0, 0.0,
                  8.0, 1.44, 8.0, 1.2, "2"});
        // A cancelled NF-e and a voided number.
        exec(nf, {5, 12, "1", "C", "C00001", "CL", "NE", "2019-01-07", "2019-01-07", true, chave, "RJ", "VENDA", 9.0, 0.0,
                  0.0, 0.0, 0.0, 0.0, "1"});
        // A voided number has no order or items. It still appears in C100, with situation 05 and
        // empty fields.
        exec("INSERT INTO NFINUTIL (CLIFORN, DTEMISSAO, ES, FILIAL, NF, SERIE, STATUS) VALUES ('', '2019-01-08', 'S', '001', "
             "13, '1', 'I')");
        // PARC decides the payment field of C100: one instalment gives 0, three give 1 and none
        // gives 2.
        const char* ctr = "INSERT INTO CTR (NPED, NF, SERIE, ES, CLIFORN, TPNF, FILIAL, OP, PARC) VALUES (?, ?, ?, ?, ?, ?, '001', ?, ?)";
        exec(ctr, {1, 10, "1", "S", "C00001", "NE", "2", 1});
        exec(ctr, {2, 555, "0", "E", "F00001", "NF", "4", 3});
        exec(ctr, {3, 77, "1", "E", "F00002", "NE", "4", 0});
        exec(ctr, {4, 11, "1", "S", "C00002", "NE", "2", 1});
        // The order of the cancelled invoice keeps ES "S". The cancellation stands in NFISCAL,
        // where ES is "C", and the file reports it as 02.
        exec(ctr, {5, 12, "1", "S", "C00001", "NE", "2", 1});
        const char* item = "INSERT INTO %1 (NPED, NBOOK, UN, QTDE, VLVENDA, PRLISTA, PRUNIT, TPPROD, CST, CFOP, ALIQICMS, "
                           "BASEICMS, VICMS, BASEICMSST, VST, CSTIPI, CSTPIS, CSTCOFINS, PIS, COFINS) "
                           "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, '49', '01', '01', ?, ?)";
        // Customers' and suppliers' items share one statement, with just the table name replaced.
        const QString cli = QString::fromLatin1(item).arg("MOVCLI"), forn = QString::fromLatin1(item).arg("MOVFOR");
        exec(cli, {1, "000010", "UN", 1, 30.0, 30.0, 30.0, "L", "000", "5102", 18.0, 30.0, 5.4, 0, 0, 0, 0});
        exec(forn, {2, "000010", "UN", 10, 60.0, 10.0, 6.0, "L", "41", "1102", 0.0, 0, 0, 0, 0, 0, 0});
        // The item of quantity 0 is not written but uses up its sequence number, so the next item
        // of this invoice appears as 003.
        exec(forn, {2, "000010", "UN", 0, 0.0, 10.0, 6.0, "L", "41", "1102", 0.0, 0, 0, 0, 0, 0, 0});
        exec(forn, {2, "000011", QString::fromUtf8("PÇ"), 5, 25.0, 5.0, 5.0, "P", "60", "1403", 0.0, 0, 0, 0, 0, 1.65,
                    7.6});
        // This code has no row in LIVROS, so the file replaces it with the generic product 999999.
        exec(forn, {3, "000099", "UN", 1, 5.0, 5.0, 5.0, "L", "41", "3102", 0.0, 0, 0, 0, 0, 0, 0});
        // Type Z is missing from TIPO_PRODUTO, which makes this product take the default
        // classification.
        exec(cli, {4, "000012", "UN", 1, 8.0, 8.0, 8.0, "Z", "10", "5405", 18.0, 8.0, 1.44, 8.0, 1.2, 0, 0});
        exec(cli, {5, "000010", "UN", 1, 9.0, 9.0, 9.0, "L", "000", "5102", 0.0, 0, 0, 0, 0, 0, 0});
        exec("INSERT INTO TIPO_PRODUTO (CODIGO, NOME, CLASSFISC, UN, ICMS, CEST, CSOSN, REDICMS, IPI) VALUES "
             "('L', 'LIVRO', '49019900', 'UN', 0, '', '', 0, 0), "
             "('P', 'PAPELARIA', '48201000', 'PÇ', 18, '19.001.00', '102', 33.333, 5)");
        exec("INSERT INTO LIVROS (NBOOK, TITLE, TPPROD, ISBN1) VALUES ('000010', 'O PEQUENO | PRINCIPE', 'L', "
             "'9788522005239'), ('000011', 'CADERNO', 'P', ''), ('000012', 'AGENDA', 'Z', '')");
    }

    // The settings are emptied by name because they are not rows of the seeded database. Left in
    // place, they would reach tests that expect them to be absent.
    void TearDown() override
    {
        for (const char* chave : {"SPED/CodigoReceitaICMS", "SPED/CodigoReceitaICMSST", "SPED/DiaVencimentoICMS"})
            nvx::installSettings().set(chave, "");
        SistemaTest::TearDown();
    }

    // Writes the file of the period in the layout through the registered writer;
    // `opcoes_` sets the screen's options first.
    bool gera(const QString& layout, const QDate& inicio, const QDate& fim)
    {
        EstadoExportacao e(conn());
        e.layout = layout;
        e.inicio = inicio;
        e.fim = fim;
        e.filial = "001";
        // The options run after the fixed fields, so a test can override those as well.
        if (opcoes_)
            opcoes_(e);
        // Deleting the old file first keeps a refused run from passing off the earlier file as its
        // own. When nothing is written, conteudo_ stays empty.
        const QString nome = pasta_.filePath("SPED.txt");
        QFile::remove(nome);
        const ResultadoArquivo r = CriaArqCtbl(e, nome);
        aviso_ = r.mensagem;
        QFile f(nome);
        conteudo_ = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        return r.gravado;
    }

    // Picks out the records of one register, in file order and without their line ends. The bars
    // on both sides make the match exact, and an absent register gives an empty list.
    QStringList linhasDe(const QString& reg) const
    {
        QStringList l;
        for (const QString& linha : QString::fromLatin1(conteudo_).split("\r\n"))
            if (linha.startsWith("|" + reg + "|"))
                l << linha;
        return l;
    }

    // Stays set for later gera() calls in the same test until it is replaced or set to nullptr.
    std::function<void(EstadoExportacao&)> opcoes_;
    // Takes the messages that would go to the user, so a test can read why a run was refused.
    nvx::testing::ScopedUi ui_;
    QTemporaryDir pasta_;
    QByteArray conteudo_;
    // The closing message returned by the last run; a refusal's reason is found in ui_ instead.
    QString aviso_;
};

TEST_P(SpedFiscalTest, TheFileFollowsTheLayoutInEveryVariant)
{
    for (const QString& layout : {kSpedSefaz, kSpedContmatic, kSpedFortes}) {
        ASSERT_TRUE(gera(layout, QDate(2019, 1, 1), QDate(2019, 1, 31))) << layout.toStdString() << ui_.texts().join("|").toStdString();
        // The checker needs to know about the extra fields of the Contmatic layout, or it would
        // count them as faults.
        EXPECT_EQ(VerificaLeiauteSPED(conteudo_, layout == kSpedContmatic), QStringList()) << layout.toStdString();
        EXPECT_EQ(aviso_, "Arquivo SPED gerado");
        EXPECT_EQ(linhasDe("B001"), QStringList{"|B001|1|"});
        EXPECT_EQ(linhasDe("1010"), QStringList{"|1010|N|N|N|N|N|N|N|N|N|N|N|N|N|"});
        // Block 9 lists only what is there.
        EXPECT_EQ(linhasDe("9900").filter("|0400|"), QStringList());
    }
    // December 2018 lies before block B begins in this file's periods and has no seeded documents,
    // so one run checks both absences.
    ASSERT_TRUE(gera(kSpedSefaz, QDate(2018, 12, 1), QDate(2018, 12, 31)));
    EXPECT_EQ(VerificaLeiauteSPED(conteudo_), QStringList());
    EXPECT_EQ(linhasDe("B001"), QStringList());
    EXPECT_EQ(linhasDe("9900").filter("|B"), QStringList());
    // A month without documents: C001 "1", and no 0150, 0200 nor C100 in block 9.
    EXPECT_EQ(linhasDe("C001"), QStringList{"|C001|1|"});
    EXPECT_EQ(linhasDe("9900").filter(QRegularExpression("\\|(0150|0200|C100|C170|C190)\\|")), QStringList());
}

TEST_P(SpedFiscalTest, Block0RecordByRecord)
{
    ASSERT_TRUE(gera(kSpedSefaz, QDate(2019, 1, 1), QDate(2019, 1, 31)));
    // The documents and the telephone lose their punctuation, and "013" is the layout version of
    // 2019.
    EXPECT_EQ(linhasDe("0000"), QStringList{"|0000|013|0|01012019|31012019|LIVRARIA CENTRAL   LTDA|12345678000190||SP|"
                                            "110042490114|3549904|1234||A|1|"});
    EXPECT_EQ(linhasDe("0005"), QStringList{"|0005|LIVRARIA CENTRAL|12245000|RUA DAS FLORES|123|SALA 2|CENTRO|1233335555|"
                                            "1233334444|fiscal@livraria.com.br|"});
    EXPECT_EQ(linhasDe("0100"), QStringList{"|0100|ANA CONTADORA|12345678901|SP123456||12245001|RUA B|10||VILA|1244440000||"
                                            "ana@contas.com.br|3549904|"});
    // The participant code is the party type followed by its own code: "CL" and "C00001" give
    // CLC00001, "FF" and "F00001" give FFF00001. The records follow in that order.
    EXPECT_EQ(linhasDe("0150"),
              (QStringList{"|0150|CLC00001|LIVRARIA BOA LTDA|01058|11222333000181|||3304557||AV. BRASIL|5||CENTRO|",
                           "|0150|CLC00002|JOSE DA SILVA|01058||12345678901||3549904||RUA C|||VILA|",
                           "|0150|FFF00001|EDITORA ZERO SA|01058|00012345000100||110042490114|3106200||RUA A|1|||",
                           "|0150|FFF00002|BEIJING BOOKS|01600||||9999999||CHANG AN|9|||"}));
    // SEFAZ lists the products of the documents issued by others only; "PÇ" is "PC".
    EXPECT_EQ(linhasDe("0190"), (QStringList{"|0190|UN|UNIDADE|", QString::fromUtf8("|0190|PC|PEÇA|")}));
    // The product 999999 stands for the supplier's item 000099. Product 000012 is absent because
    // its single document is the company's own sale.
    EXPECT_EQ(linhasDe("0200"), (QStringList{"|0200|000010|O PEQUENO   PRINCIPE|9788522005239||UN|00|49019900||49||0,00||",
                                             "|0200|000011|CADERNO|||PC|00|48201000||48||18,00|1900100|",
                                             "|0200|999999|LIVRO DE SALDAO|||UN|00|49011000||49||0,00||"}));
}

TEST_P(SpedFiscalTest, Block0VariantsAndPeriods)
{
    // Before 2017 the products have twelve fields, the generic and type-less thirteen.
    exec("UPDATE NFISCAL SET DTCAD = '2016-06-05', DTEMISSAO = '2016-06-05'");
    // The documents have just been moved to June 2016, so the same seed can be read under the
    // older product layout.
    ASSERT_TRUE(gera(kSpedContmatic, QDate(2016, 6, 1), QDate(2016, 6, 30)));
    EXPECT_EQ(VerificaLeiauteSPED(conteudo_, true), QStringList());
    const QStringList p = linhasDe("0200");
    // The four are 000010, 000011, 000012 and the generic 999999. This layout also lists the
    // product of the company's own invoice.
    ASSERT_EQ(p.size(), 4);
    // Rates are cut to two decimals by rounding, 33.333 to 33,33, and the CEST loses its dots and
    // moves to the end of the record.
    EXPECT_EQ(p[1], "|0200|000011|CADERNO|||PC|00|48201000||48||18,00||||102||33,33|0,00|||5,00||||0,00||||0,00|0,00|||"
                    "1900100|");
    // The product of the company's own invoice, with a type not registered: the defaults.
    EXPECT_EQ(p[2], "|0200|000012|AGENDA|||UN|00|49011000||49||0,00|||||||0,00||||||||||||0,00||||");
}

TEST_P(SpedFiscalTest, ParticipantsByDocumentKeyWith3088)
{
    // The table may be empty in the test database. The insert makes sure that the update after it
    // has a row to change.
    if (conta("SELECT COUNT(*) FROM BASE") == 0)
        exec("INSERT INTO BASE (CODIGO) VALUES ('3088')");
    exec("UPDATE BASE SET CODIGO = '3088'");
    // Closes the open dataset so that the new code is read from the database and not from the rows
    // already loaded.
    dm_->Base.close();
    // Two parties now share one document. Under this code the participant key is the document, so
    // their two records become one, and three are left out of four.
    exec("UPDATE CLIFORN SET CGC = '11.222.333/0001-81' WHERE CODIGO = 'C00002'");
    exec("INSERT INTO MALADIR (CNPJ) VALUES ('11222333000181')");
    ASSERT_TRUE(gera(kSpedSefaz, QDate(2019, 1, 1), QDate(2019, 1, 31)));
    EXPECT_EQ(VerificaLeiauteSPED(conteudo_), QStringList());
    const QStringList p = linhasDe("0150");
    ASSERT_EQ(p.size(), 3) << p.join("\n").toStdString();
    // One 0150 per key, in the order of the parties; a stored mailing-list row does not count.
    EXPECT_TRUE(p[0].startsWith("|0150|11222333000181|LIVRARIA BOA LTDA|"));
    EXPECT_TRUE(p[1].startsWith("|0150|00012345000100|"));
    // A party without a document gets the key "0".
    EXPECT_TRUE(p[2].startsWith("|0150|0|BEIJING BOOKS|"));
}

// Calls CriaArqCtbl directly, because gera() would delete the earlier file whose survival is being
// tested.
TEST_P(SpedFiscalTest, RefusalsWriteNothing)
{
    const QString nome = pasta_.filePath("SPED.txt");
    {
        QFile f(nome);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("ANTERIOR");
    }
    EstadoExportacao e(conn());
    e.layout = kSpedSefaz;
    // 2031 has no layout version, so the run stops before the accountant is even looked at; that
    // row is deleted further down.
    e.inicio = QDate(2031, 1, 1);
    e.fim = QDate(2031, 1, 31);
    e.filial = "001";
    ResultadoArquivo r = CriaArqCtbl(e, nome);
    EXPECT_FALSE(r.gravado);
    // The result's message stays empty on a refusal; the reason goes to the user interface.
    EXPECT_EQ(r.mensagem, "");
    EXPECT_EQ(ui_.lastText(), QString::fromUtf8("Versão do leiaute do SPED Fiscal para 2031 não configurada"));

    exec("DELETE FROM CONTADOR");
    e.inicio = QDate(2019, 1, 1);
    e.fim = QDate(2019, 1, 31);
    r = CriaArqCtbl(e, nome);
    EXPECT_FALSE(r.gravado);
    EXPECT_EQ(ui_.lastText(), QString::fromUtf8("Contador não cadastrado ou não configurado na tabela de empresa"));
    QFile f(nome);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The earlier contents must be intact after both refusals, so the target is not opened for
    // writing until the run can succeed.
    EXPECT_EQ(f.readAll(), "ANTERIOR");
}

TEST_P(SpedFiscalTest, BlockCRecordByRecord)
{
    ASSERT_TRUE(gera(kSpedSefaz, QDate(2019, 1, 1), QDate(2019, 1, 31))) << ui_.texts().join("|").toStdString();
    EXPECT_EQ(linhasDe("C001"), QStringList{"|C001|0|"});
    const QString chave = "35190112345678000190550010000000101000000010";
    // In number order; the cancelled and the voided with twenty empty fields.
    const QString vazios(20, '|');
    // The own documents come first, by number, then those of the suppliers. The merchandise plus
    // the substitution tax gives the total, 8,00 + 1,20 = 9,20. The cancelled NF-e keeps its key
    // but loses its party.
    EXPECT_EQ(linhasDe("C100"),
              (QStringList{"|C100|1|0|CLC00001|55|00|1|10|" + chave + "|05012019|05012019|30,00|0|0,00|0,00|30,00|0|0,00|"
                           "0,00|0,00|30,00|5,40|0,00|0,00|0,00|0,00|0,00|0,00|0,00|",
                           "|C100|1|0|CLC00002|55|00|1|11||06012019|06012019|9,20|0|0,00|0,00|8,00|1|0,00|0,00|0,00|8,00|"
                           "1,44|8,00|1,20|0,00|0,00|0,00|0,00|0,00|",
                           "|C100|1|0||55|02|1|12|" + chave + "|" + vazios, "|C100|1|0||55|05|1|13||" + vazios,
                           "|C100|0|1|FFF00002|55|00|1|77||04012019|04012019|5,00|2|0,00|0,00|5,00|1|0,00|0,00|0,00|0,00|"
                           "0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|",
                           "|C100|0|1|FFF00001|01|00|0|555||03012019|03012019|85,00|1|0,00|0,00|85,00|1|0,00|0,00|0,00|"
                           "0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|"}));
    // The supplier's items 1 and 3; the one of quantity 0 uses up its number. The
    // PIS and COFINS by percentage: the item's value as base, no quantity fields.
    EXPECT_EQ(linhasDe("C170"),
              (QStringList{"|C170|001|999999||1,00000|UN|5,00|0,00|0|041|3102||0,00|0,00|0,00|0,00|0,00|0,00|0|49||0,00|"
                           "0,00|0,00|01|0,00|0,0000|||0,00|01|0,00|0,0000|||0,00|||",
                           "|C170|001|000010||10,00000|UN|60,00|40,00|0|041|1102||0,00|0,00|0,00|0,00|0,00|0,00|0|49||"
                           "0,00|0,00|0,00|01|0,00|0,0000|||0,00|01|0,00|0,0000|||0,00|||",
                           "|C170|003|000011||5,00000|PC|25,00|0,00|0|060|1403||0,00|0,00|0,00|0,00|0,00|0,00|0|49||0,00|"
                           "0,00|0,00|01|25,00|1,6500|||0,00|01|25,00|7,6000|||0,00|||"}));
    // Grouped by CST, CFOP and rate within each document; the own sale's items give no C170.
    EXPECT_EQ(linhasDe("C190"), (QStringList{"|C190|000|5102|18,00|30,00|30,00|5,40|0,00|0,00|0,00|0,00||",
                                             "|C190|010|5405|18,00|9,20|8,00|1,44|8,00|1,20|0,00|0,00||",
                                             "|C190|041|3102|0,00|5,00|0,00|0,00|0,00|0,00|0,00|0,00||",
                                             "|C190|041|1102|0,00|60,00|0,00|0,00|0,00|0,00|0,00|0,00||",
                                             "|C190|060|1403|0,00|25,00|0,00|0,00|0,00|0,00|0,00|0,00||"}));
    // The literal comparisons above cover single records. The checker then looks at hierarchy,
    // references and counts across the whole file.
    EXPECT_EQ(VerificaLeiauteSPED(conteudo_), QStringList());
}

// A return entered with nature 999 leads back to the sale it reverses, and the record shows the
// data of that sale.
TEST_P(SpedFiscalTest, C116NamesTheSATCouponOfTheReversedSale)
{
    const QString natop = QString::fromUtf8("999 - Estorno de NF-e não cancelada no prazo legal");
    exec("INSERT INTO NFISCAL (NPED, NF, SERIE, ES, CLIFORN, TIPOCF, TPNF, DTEMISSAO, DTCAD, NOSSANF, FILIAL, UF, NATOP, "
         "TOTPROD) VALUES (30, 30, '1', 'E', 'C00001', 'CL', 'NE', '2019-01-25', '2019-01-25', ?, '001', 'RJ', ?, 30)",
         {true, natop});
    exec("INSERT INTO CTR (NPED, NF, SERIE, ES, CLIFORN, TPNF, FILIAL, OP) VALUES (30, 30, '1', 'E', 'C00001', 'NE', '001', "
         "'4')");
    // The item's own number is the link: the returned item stores it in NREGANT, and through it
    // the record gets the sale's key, its number 10 and its date of 5 January.
    const QVariant venda = scalar("SELECT MIN(NREG) FROM MOVCLI WHERE NPED = 1");
    exec("INSERT INTO MOVCLI (NPED, NBOOK, UN, QTDE, VLVENDA, PRLISTA, PRUNIT, CST, CFOP, NREGANT) VALUES "
         "(30, '000010', 'UN', 1, 30, 30, 30, '000', '1202', ?)",
         {venda});
    // The equipment number is padded to nine digits, 12345 becoming 000012345.
    exec("INSERT INTO NVSAT (EQUIPAMENTO, FILIAL, SERIE) VALUES ('12345', '001', '1')");
    ASSERT_TRUE(gera(kSpedSefaz, QDate(2019, 1, 1), QDate(2019, 1, 31))) << ui_.texts().join("|").toStdString();
    EXPECT_EQ(linhasDe("C116"),
              QStringList{"|C116|59|000012345|35190112345678000190550010000000101000000010|10|05012019|"});
    EXPECT_EQ(VerificaLeiauteSPED(conteudo_), QStringList());
}

TEST_P(SpedFiscalTest, EntryTotalsAreProposedNeverWritten)
{
    // The supplier invoice 555: items of 10 × 10 and 5 × 5 sold for 60 and 25.
    exec("UPDATE NFISCAL SET TOTPROD = 85, DESCONTO = 0 WHERE NPED = 2");
    // A later entry outside the period is not touched.
    exec("INSERT INTO NFISCAL (NPED, NF, SERIE, ES, CLIFORN, TIPOCF, TPNF, DTEMISSAO, DTCAD, NOSSANF, FILIAL, TOTPROD) "
         "VALUES (40, 40, '1', 'E', 'F00001', 'FF', 'NE', '2019-02-03', '2019-02-03', ?, '001', 1)",
         {false});
    // At list price this item comes to 10 against a stored total of 1, so it would be proposed if
    // the period did not exclude it.
    exec("INSERT INTO MOVFOR (NPED, NBOOK, QTDE, VLVENDA, PRLISTA) VALUES (40, '000010', 1, 5, 10)");
    EstadoExportacao e(conn());
    e.inicio = QDate(2019, 1, 1);
    e.fim = QDate(2019, 1, 31);
    e.filial = "001";
    const AjustesFiscais a = ChecaDesconto(conn(), e);
    // Invoice 77 gives no proposal because its list value and its stored total are both 5.
    ASSERT_EQ(a.size(), 1);
    EXPECT_EQ(a[0].nped, 2);
    // The proposal exists, yet the row still holds its old discount: calling ChecaDesconto writes
    // nothing.
    EXPECT_EQ(scalar("SELECT DESCONTO FROM NFISCAL WHERE NPED = 2").toDouble(), 0.0);
    // The new total is the list value, 10 × 10 + 5 × 5 = 125, and the discount is what separates
    // it from the amount sold, 125 - 85 = 40.
    a[0].aplica(conn(), QDate());
    EXPECT_EQ(scalar("SELECT TOTPROD FROM NFISCAL WHERE NPED = 2").toDouble(), 125.0);
    EXPECT_EQ(scalar("SELECT DESCONTO FROM NFISCAL WHERE NPED = 2").toDouble(), 40.0);
    // Applied a second time it finds the document changed.
    EXPECT_FALSE(erroDe([&] { a[0].aplica(conn(), QDate()); }).isEmpty());
    EXPECT_EQ(scalar("SELECT TOTPROD FROM NFISCAL WHERE NPED = 40").toDouble(), 1.0);
}

TEST_P(SpedFiscalTest, NfceHasNoParticipantAndNoSTOrTaxFields)
{
    // Issue and entry dates are eight years apart on purpose. The document falls into January 2019
    // by DTCAD, while the freight code follows the issue date.
    exec("INSERT INTO NFISCAL (NPED, NF, SERIE, ES, CLIFORN, TIPOCF, TPNF, DTEMISSAO, DTCAD, NOSSANF, FILIAL, TOTPROD, "
         "IMPICMS, FRETECTA) VALUES (50, 50, '2', 'S', 'C00002', 'CL', 'NC', '2011-12-20', '2019-01-20', ?, '001', 10, 1.8, "
         "'1')",
         {true});
    exec("INSERT INTO CTR (NPED, NF, SERIE, ES, CLIFORN, TPNF, FILIAL, OP) VALUES (50, 50, '2', 'S', 'C00002', 'NC', '001', "
         "'2')");
    exec("INSERT INTO MOVCLI (NPED, NBOOK, UN, QTDE, VLVENDA, PRLISTA, PRUNIT, CST, CFOP, ALIQICMS, BASEICMS, VICMS) VALUES "
         "(50, '000010', 'UN', 1, 10, 10, 10, '000', '5102', 18, 10, 1.8)");
    for (const QString& layout : {kSpedSefaz, kSpedContmatic}) {
        ASSERT_TRUE(gera(layout, QDate(2019, 1, 1), QDate(2019, 1, 31))) << ui_.texts().join("|").toStdString();
        EXPECT_EQ(VerificaLeiauteSPED(conteudo_, layout == kSpedContmatic), QStringList());
        // Issued before 2012 with freight by the issuer: IND_FRT "1".
        const QStringList c100 = linhasDe("C100").filter("|50|");
        // The filter looks for "|50|" in the whole record, so the count makes sure that it hit
        // this document and no other.
        ASSERT_EQ(c100.size(), 1);
        EXPECT_TRUE(c100[0].startsWith("|C100|1|0||65|00|2|50||20122011|20012019|10,00|2|0,00|0,00|10,00|1|0,00|0,00|0,00|"
                                       "0,00|1,80|||||||"))
            << c100[0].toStdString();
    }
}

// Seeds three documents with the same supplier, a return, an entry with CFOP 1605 and an issue
// with CFOP 5605, so that each reaches a different total.
TEST_P(SpedFiscalTest, CreditsDebitsAndSTByState)
{
    const char* nf = "INSERT INTO NFISCAL (NPED, NF, SERIE, ES, CLIFORN, TIPOCF, TPNF, DTEMISSAO, DTCAD, NOSSANF, FILIAL, UF, "
                     "NATOP, TOTPROD) VALUES (?, ?, '1', ?, 'F00001', 'FF', 'NE', '2019-01-20', '2019-01-20', ?, '001', 'MG', "
                     "'X', 10)";
    exec(nf, {20, 20, "S", true});
    exec(nf, {21, 21, "E", false});
    exec(nf, {22, 22, "S", true});
    const char* ctr = "INSERT INTO CTR (NPED, NF, SERIE, ES, CLIFORN, TPNF, FILIAL, OP) VALUES (?, ?, '1', ?, 'F00001', 'NE', "
                      "'001', ?)";
    exec(ctr, {20, 20, "S", "8"});
    exec(ctr, {21, 21, "E", "4"});
    exec(ctr, {22, 22, "S", "2"});
    const char* item = "INSERT INTO MOVFOR (NPED, NBOOK, UN, QTDE, VLVENDA, PRLISTA, PRUNIT, TPPROD, CST, CFOP, ALIQICMS, "
                       "BASEICMS, VICMS, BASEICMSST, VST) VALUES (?, '000010', 'UN', 1, 10, 10, 10, 'L', '10', ?, 18, 10, ?, "
                       "10, ?)";
    // The return carries substitution tax of 3, which has to land in the returned amount of MG and
    // not in its retained one.
    exec(item, {20, "5202", 0.1, 3.0});
    exec(item, {21, "1605", 2.0, 0.0});
    exec(item, {22, "5605", 0.7, 0.0});
    // Built here and not through gera(), because the totals to be checked are left in this object
    // by the run.
    EstadoExportacao e(conn());
    e.layout = kSpedFortes;
    e.inicio = QDate(2019, 1, 1);
    e.fim = QDate(2019, 1, 31);
    e.filial = "001";
    ASSERT_TRUE(CriaArqCtbl(e, pasta_.filePath("SPED.txt")).gravado) << ui_.texts().join("|").toStdString();
    // Debits: 5,40 + 1,44 (own sales), 0,10 (the return) and 2,00 (CFOP 1605); credit: 0,70 (CFOP 5605).
    EXPECT_EQ(e.debitoICMS, nvx::Currency::fromRaw(89400));
    EXPECT_EQ(e.creditoICMS, nvx::Currency::fromRaw(7000));
    EXPECT_EQ(e.TblST.value("MG").ValorDev, nvx::Currency::fromUnits(3));
    EXPECT_EQ(e.TblST.value("MG").ValorRet, nvx::Currency());
    // The 1,20 comes from the own sale 11 to a customer in SP.
    EXPECT_EQ(e.TblST.value("SP").ValorRet, nvx::Currency::fromRaw(12000));
}

using nvx::Currency;

// Block E alone over the run's totals, as block C leaves them.
struct BlocoE {
    QStringList linhas;
    // The credit left for the following month.
    Currency transportar;
    // True when a record E116 was written without the installation's revenue code and due day.
    bool confira = false;
};

// Fills the state by hand as block C would leave it and lets Bloco_E write into memory, so a case
// needs no documents. The amounts come out in the order lines, credit to carry, check flag.
BlocoE blocoE(nvx::db::Connection& c, Currency deb, Currency cred, Currency anterior, const QMap<QString, TotaisST>& st = {})
{
    EstadoExportacao e(c);
    e.inicio = QDate(2019, 1, 1);
    e.fim = QDate(2019, 1, 31);
    // The company's state decides the code of the substitution obligation: 002 for its own state
    // and 999 for another.
    e.vUFEmpr = "SP";
    e.debitoICMS = deb;
    e.creditoICMS = cred;
    e.saldoCredorAnterior = anterior;
    e.TblST = st;
    QBuffer b;
    b.open(QIODevice::WriteOnly);
    QTextStream t(&b);
    ExecucaoSPED x(c, e, t);
    Bloco_E(x);
    return {QString::fromLatin1(b.data()).split("\r\n", Qt::SkipEmptyParts), x.saldoCredorTransportar, x.confiraE116};
}

// Covers both sides of the assessment: with more debits than credits the rest is paid through
// E116; otherwise no E116 is written and the credit is carried on.
TEST_P(SpedFiscalTest, IcmsAssessmentByThePublishedFormulas)
{
    struct Caso {
        // Whole currency units, turned into Currency with fromUnits when the case runs.
        qint64 deb, cred, anterior;
        bool configurado;
        QStringList linhas;
        qint64 transportar;
    };
    const Caso casos[] = {
        // More credits than debits: nothing to pay, 200,00 carried.
        {1000, 1200, 0, true,
         {"|E001|0|", "|E100|01012019|31012019|",
          "|E110|1000,00|0,00|0,00|0,00|1200,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|200,00|0,00|", "|E990|4|"},
         200},
        // 200,00 to pay, without the installation's settings: the Part's code and the period end.
        {1200, 1000, 0, false,
         {"|E001|0|", "|E100|01012019|31012019|",
          "|E110|1200,00|0,00|0,00|0,00|1000,00|0,00|0,00|0,00|0,00|200,00|0,00|200,00|0,00|0,00|",
          "|E116|000|200,00|31012019|046-2|||||012019|", "|E990|5|"},
         0},
        // Last month's 150,00 of credit lowers what is paid; the settings' code and day.
        {1200, 1000, 150, true,
         {"|E001|0|", "|E100|01012019|31012019|",
          "|E110|1200,00|0,00|0,00|0,00|1000,00|0,00|0,00|0,00|150,00|50,00|0,00|50,00|0,00|0,00|",
          "|E116|000|50,00|20022019|063-2|||||012019|", "|E990|5|"},
         0},
        {1000, 1000, 150, true,
         {"|E001|0|", "|E100|01012019|31012019|",
          "|E110|1000,00|0,00|0,00|0,00|1000,00|0,00|0,00|0,00|150,00|0,00|0,00|0,00|150,00|0,00|", "|E990|4|"},
         150},
    };
    for (const Caso& k : casos) {
        // The unconfigured case empties both settings, and the end of the loop puts them back for
        // the cases that follow.
        if (!k.configurado)
            for (const char* chave : {"SPED/CodigoReceitaICMS", "SPED/DiaVencimentoICMS"})
                nvx::installSettings().set(chave, "");
        const BlocoE b = blocoE(conn(), Currency::fromUnits(k.deb), Currency::fromUnits(k.cred), Currency::fromUnits(k.anterior));
        // The closing E990 counts itself: E001, E100, E110 and E990 make 4, and an E116 makes 5.
        EXPECT_EQ(b.linhas, k.linhas) << k.deb << " " << k.cred << " " << k.anterior;
        EXPECT_EQ(b.transportar, Currency::fromUnits(k.transportar));
        // The flag follows the missing settings, so a fallback code and date never go out without
        // the request to check them.
        EXPECT_EQ(b.confira, !k.configurado);
        nvx::installSettings().set("SPED/CodigoReceitaICMS", "063-2");
        nvx::installSettings().set("SPED/DiaVencimentoICMS", "20");
    }
}

TEST_P(SpedFiscalTest, StByStateWithItsObligation)
{
    QMap<QString, TotaisST> st;
    // The expected records show what the three amounts do: RJ owes 30 less 10, which is 20, while
    // the 5 of SP is a credit that is carried on and gives no obligation.
    st["RJ"] = {Currency(), Currency::fromUnits(30), Currency::fromUnits(10)};
    st["SP"] = {Currency::fromUnits(5), Currency(), Currency()};
    st["MG"] = {Currency(), Currency::fromUnits(8), Currency()};
    const BlocoE b = blocoE(conn(), Currency(), Currency(), Currency(), st);
    // mid(3) skips E001, E100 and E110. The states come out in alphabetical order whatever the
    // order of insertion, because QMap sorts its keys. E990 counts 3 + 3 + 3 + 2 records and
    // itself, 12.
    EXPECT_EQ(b.linhas.mid(3), (QStringList{
                                   "|E200|MG|01012019|31012019|",
                                   "|E210|1|0,00|0,00|0,00|0,00|0,00|8,00|0,00|0,00|8,00|0,00|8,00|0,00|0,00|",
                                   "|E250|999|8,00|20022019|100-0|||||012019|",
                                   "|E200|RJ|01012019|31012019|",
                                   "|E210|1|0,00|0,00|0,00|10,00|0,00|30,00|0,00|0,00|20,00|0,00|20,00|0,00|0,00|",
                                   "|E250|999|20,00|20022019|100-0|||||012019|",
                                   "|E200|SP|01012019|31012019|",
                                   "|E210|1|0,00|5,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|5,00|0,00|",
                                   "|E990|12|",
                               }));
    // The company's own state owes under "002".
    st.remove("RJ");
    st.remove("SP");
    // MG is still in the map and sorts first, so the second E250 is the one of SP.
    st["SP"] = {Currency(), Currency::fromUnits(4), Currency()};
    EXPECT_EQ(blocoE(conn(), Currency(), Currency(), Currency(), st).linhas.filter("E250").value(1),
              "|E250|002|4,00|20022019|100-0|||||012019|");
}

TEST_P(SpedFiscalTest, TheCreditBalanceIsCarriedFromMonthToMonth)
{
    // The balance is stored under the month that produced it; the January run looks up December,
    // 201812.
    exec("INSERT INTO SPED_SALDOICMS (FILIAL, ANOMES, SLDCREDOR) VALUES ('001', '201812', 150)");
    ASSERT_TRUE(gera(kSpedSefaz, QDate(2019, 1, 1), QDate(2019, 1, 31))) << ui_.texts().join("|").toStdString();
    EXPECT_EQ(VerificaLeiauteSPED(conteudo_), QStringList());
    // Debits of 6,84 against last month's 150,00.
    EXPECT_EQ(linhasDe("E110"),
              QStringList{"|E110|6,84|0,00|0,00|0,00|0,00|0,00|0,00|0,00|150,00|0,00|0,00|0,00|143,16|0,00|"});
    EXPECT_EQ(linhasDe("E116"), QStringList());
    // 150,00 less debits of 6,84 leaves 143,16, stored under the month just written so that
    // February can find it.
    EXPECT_EQ(scalar("SELECT SLDCREDOR FROM SPED_SALDOICMS WHERE FILIAL = '001' AND ANOMES = '201901'").toDouble(), 143.16);
    // The day does not matter; the 15th finds the row of January.
    EXPECT_EQ(SaldoCredorDoMes(conn(), "001", QDate(2019, 1, 15)), Currency::fromRaw(1431600));

    // The balance edited on the screen; the month's row is replaced, not doubled.
    opcoes_ = [](EstadoExportacao& e) { e.saldoCredorAnterior = Currency(); };
    // A second run of the same month, this time with a balance of zero. The 6,84 is now due, and
    // an E116 appears.
    ASSERT_TRUE(gera(kSpedSefaz, QDate(2019, 1, 1), QDate(2019, 1, 31)));
    EXPECT_EQ(VerificaLeiauteSPED(conteudo_), QStringList());
    EXPECT_EQ(linhasDe("E116"), QStringList{"|E116|000|6,84|20022019|063-2|||||012019|"});
    EXPECT_EQ(aviso_, "Arquivo SPED gerado");
    // Writing a month twice must leave one row; a second one would make the next month's starting
    // balance ambiguous.
    EXPECT_EQ(conta("SELECT COUNT(*) FROM SPED_SALDOICMS WHERE ANOMES = '201901'"), 1);
    EXPECT_EQ(scalar("SELECT SLDCREDOR FROM SPED_SALDOICMS WHERE ANOMES = '201901'").toDouble(), 0.0);

    // A refused run keeps the stored balance.
    opcoes_ = [](EstadoExportacao& e) { e.saldoCredorAnterior = Currency::fromUnits(500); };
    exec("DELETE FROM CONTADOR");
    EXPECT_FALSE(gera(kSpedSefaz, QDate(2019, 1, 1), QDate(2019, 1, 31)));
    // With a previous balance of 500 a successful run would have stored a credit. The 0 shows that
    // the refused run did not reach the table.
    EXPECT_EQ(scalar("SELECT SLDCREDOR FROM SPED_SALDOICMS WHERE ANOMES = '201901'").toDouble(), 0.0);

    // Without the E116 settings the closing message asks to check them.
    exec("INSERT INTO CONTADOR (CODIGO, NOME) VALUES ('CTD001', 'ANA')");
    opcoes_ = nullptr;
    // Without an earlier credit the debits are due again, so an E116 is written and the missing
    // due day matters.
    exec("DELETE FROM SPED_SALDOICMS");
    nvx::installSettings().set("SPED/DiaVencimentoICMS", "");
    ASSERT_TRUE(gera(kSpedSefaz, QDate(2019, 1, 1), QDate(2019, 1, 31)));
    EXPECT_EQ(aviso_, QString::fromUtf8("Arquivo SPED gerado\nConfira o código de receita e o vencimento do E116 na "
                                        "configuração do SPED."));
}

// Adds a yearly inventory for block H and current stock with consignments for block K. The
// documents of the base fixture remain in place.
class SpedEstoqueTest : public SpedFiscalTest {
protected:
    void SetUp() override
    {
        SpedFiscalTest::SetUp();
        const char* anual = "INSERT INTO EST_ANUAL (FILIAL, NBOOK, SDANT, PRECO) VALUES ('001', ?, ?, ?)";
        // 3 × 3,335 = 10,005 and 2 × 0,3333 = 0,6666: 10,01 + 0,67 item by item.
        exec(anual, {"000010", 3, 3.335});
        exec(anual, {"000011", 2, 0.3333});
        // The inventory date has to be the last day of the year before the period, or February is
        // refused.
        exec("UPDATE EMPRESA SET DT_INV_ANUAL = '2018-12-31'");
        // 000012 has an unregistered type and 000077 is outside the catalog. Block K leaves both
        // out, while the Bloco K text file lists them.
        exec("INSERT INTO MOVEST (FILIAL, NBOOK, SDANT, EXAME, CONSIG) VALUES ('001', '000010', 5, 3, 3), "
             "('001', '000012', 12, 0, 0), ('001', '000077', 1, 0, 0)");
        // The consignments split the figures of 000010 by party: 2 + 1 with customers under
        // operation 1, and 3 from the supplier under operation 2. The row of quantity 0 must give
        // no record.
        exec("INSERT INTO MOVEST_CSG (FILIAL, NBOOK, OP, CLIFORN, QTDE) VALUES ('001', '000010', '1', 'C00001', 2), "
             "('001', '000010', '1', 'C00002', 1), ('001', '000010', '2', 'F00001', 3), ('001', '000010', '1', 'C00003', 0)");
    }
};

TEST_P(SpedEstoqueTest, FebruaryCarriesTheYearlyInventory)
{
    ASSERT_TRUE(gera(kSpedFortes, QDate(2019, 2, 1), QDate(2019, 2, 28))) << ui_.texts().join("|").toStdString();
    EXPECT_EQ(VerificaLeiauteSPED(conteudo_), QStringList());
    EXPECT_EQ(linhasDe("H001"), QStringList{"|H001|0|"});
    // The items are rounded before they are added: 10,01 + 0,67 = 10,68. Adding first would give
    // 10.6716 and thus 10,67, which would not match the H010 records.
    EXPECT_EQ(linhasDe("H005"), QStringList{"|H005|31122018|10,68|01|"});
    EXPECT_EQ(linhasDe("H010"), (QStringList{"|H010|000010|UN|3,000|3,335000|10,01|0|||A|0,00|",
                                             "|H010|000011|PC|2,000|0,333300|0,67|0|||A|0,00|"}));
    // H001, H005, two H010 and H990 itself.
    EXPECT_EQ(linhasDe("H990"), QStringList{"|H990|5|"});

    // March only when asked for, and then dated as the yearly inventory was built.
    ASSERT_TRUE(gera(kSpedFortes, QDate(2019, 3, 1), QDate(2019, 3, 31)));
    // Outside February the inventory is left out unless it is asked for, although the yearly rows
    // are there.
    EXPECT_EQ(linhasDe("H001"), QStringList{"|H001|1|"});
    EXPECT_EQ(linhasDe("H990"), QStringList{"|H990|2|"});
    opcoes_ = [](EstadoExportacao& e) { e.ChkInventario = true; e.TpConta = "1.01"; };
    ASSERT_TRUE(gera(kSpedFortes, QDate(2019, 3, 1), QDate(2019, 3, 31)));
    EXPECT_EQ(VerificaLeiauteSPED(conteudo_), QStringList());
    EXPECT_EQ(linhasDe("H005"), QStringList{"|H005|31122018|10,68|01|"});
    // The account typed on the screen fills the field before the last; without one the field is
    // empty.
    EXPECT_TRUE(linhasDe("H010").value(0).endsWith("|1.01|0,00|"));

    // An empty yearly inventory: the block without content.
    exec("DELETE FROM EST_ANUAL");
    // The inventory date is still right and only its rows are gone, so the run succeeds with an
    // empty block and is not refused.
    ASSERT_TRUE(gera(kSpedFortes, QDate(2019, 2, 1), QDate(2019, 2, 28)));
    EXPECT_EQ(linhasDe("H001"), QStringList{"|H001|1|"});
}

TEST_P(SpedEstoqueTest, AnInventoryOfAnotherDateStopsFebruary)
{
    exec("UPDATE EMPRESA SET DT_INV_ANUAL = '2018-11-30'");
    EXPECT_FALSE(gera(kSpedSefaz, QDate(2019, 2, 1), QDate(2019, 2, 28)));
    EXPECT_EQ(ui_.lastText(), QString::fromUtf8("Gere o Inventário ANUAL de 31/12/2018 antes de continuar."));
    // The file was removed before the run, so empty contents mean that the refusal wrote nothing.
    EXPECT_EQ(conteudo_, QByteArray());
}

TEST_P(SpedEstoqueTest, BlockKByStockKindAndParty)
{
    opcoes_ = [](EstadoExportacao& e) { e.ChkBlocoK = true; };
    ASSERT_TRUE(gera(kSpedContmatic, QDate(2019, 1, 1), QDate(2019, 1, 31))) << ui_.texts().join("|").toStdString();
    EXPECT_EQ(VerificaLeiauteSPED(conteudo_, true), QStringList());
    EXPECT_EQ(linhasDe("K100"), QStringList{"|K100|01012019|31012019|"});
    // The product outside the catalog, or of an unregistered type, is not declared and not listed.
    EXPECT_EQ(linhasDe("K200"), (QStringList{"|K200|31012019|000010|5,000|0||", "|K200|31012019|000010|2,000|1|CLC00001|",
                                             "|K200|31012019|000010|1,000|1|CLC00002|",
                                             "|K200|31012019|000010|3,000|2|FFF00001|"}));
    // K001, K100, four K200 and K990.
    EXPECT_EQ(linhasDe("K990"), QStringList{"|K990|7|"});

    exec("DELETE FROM MOVEST");
    ASSERT_TRUE(gera(kSpedContmatic, QDate(2019, 1, 1), QDate(2019, 1, 31)));
    // Asked for but without stock, the block still opens with "0" and keeps its period record,
    // three lines in all. Not asked for, it is just K001 with "1" and K990.
    EXPECT_EQ(linhasDe("K001"), QStringList{"|K001|0|"});
    EXPECT_EQ(linhasDe("K990"), QStringList{"|K990|3|"});
    opcoes_ = nullptr;
    ASSERT_TRUE(gera(kSpedContmatic, QDate(2019, 1, 1), QDate(2019, 1, 31)));
    EXPECT_EQ(linhasDe("K001"), QStringList{"|K001|1|"});
    EXPECT_EQ(linhasDe("K990"), QStringList{"|K990|2|"});
}

// The Bloco K text file's records by the positions of the published layout (1-based,
// both ends included).
struct PosicaoBlocoK {
    // Counted as in the published table, from 1 and with the last position included.
    int de, ate;
    const char* nome;
};
const PosicaoBlocoK kCabecalhoBlocoK[] = {{1, 3, "registro"},  {4, 11, "geração"}, {12, 17, "período"},
                                          {18, 31, "CNPJ"},    {32, 294, "brancos"}, {295, 300, "sequência"}};
const PosicaoBlocoK kRegistro200[] = {{1, 3, "registro"},   {4, 11, "data"},     {12, 21, "código"},
                                      {22, 51, "título"},   {52, 63, "quantidade"}, {64, 64, "tipo"},
                                      {65, 78, "documento"}, {79, 294, "brancos"},  {295, 300, "sequência"}};

// Cuts one record by the table that fits its first three bytes. Positions become offsets by taking
// 1 off the start: 12 to 17 is read as six bytes from offset 11.
QStringList camposBlocoK(const QByteArray& registro)
{
    QStringList campos;
    const bool cabecalho = registro.startsWith("000");
    // The two tables have different lengths and so different array types; copying them into
    // vectors gives the conditional a common type.
    for (const PosicaoBlocoK& p : cabecalho ? std::vector<PosicaoBlocoK>(std::begin(kCabecalhoBlocoK), std::end(kCabecalhoBlocoK))
                                            : std::vector<PosicaoBlocoK>(std::begin(kRegistro200), std::end(kRegistro200)))
        campos << QString::fromLatin1(registro.mid(p.de - 1, p.ate - p.de + 1));
    return campos;
}

// Compares fixed-width records without separators, so a field that is one byte too long would
// shift those after it. The width of 300 is checked before the fields are cut.
TEST_P(SpedEstoqueTest, BlocoKTextFilePositionByPosition)
{
    // The title tests both conversion and width: the check mark becomes a question mark, the euro
    // sign becomes byte 80, and the text is cut to 30 positions, ending in "COM C".
    exec("UPDATE LIVROS SET TITLE = ? WHERE NBOOK = '000012'",
         {QString::fromUtf8("AGENDA ESCOLAR ✓ 2019 €  COM CAPA DURA E ELASTICO")});
    ASSERT_TRUE(gera(kBlocoKTexto, QDate(2019, 1, 1), QDate(2019, 1, 31))) << ui_.texts().join("|").toStdString();
    EXPECT_EQ(aviso_, "Arquivo Bloco K criado");
    QList<QByteArray> registros = conteudo_.split('\n');
    // The file ends with a line break, so the split leaves an empty last piece; what remains is
    // the header and six product records.
    ASSERT_EQ(registros.takeLast(), QByteArray());
    ASSERT_EQ(registros.size(), 7);
    for (QByteArray& r : registros) {
        ASSERT_TRUE(r.endsWith('\r'));
        r.chop(1);
        EXPECT_EQ(r.size(), 300) << r.constData();
    }
    // The header carries the date of creation. It is taken from the database server, which may
    // differ from the clock of the machine running the test.
    const QString hoje = nvx::core::TDataHoraServidor(conn()).pegaData().toString("ddMMyyyy");
    const QString b216(216, ' ');
    EXPECT_EQ(camposBlocoK(registros[0]), (QStringList{"000", hoje, "012019", "12345678000190", QString(263, ' '), "000001"}));
    // Quantities have twelve digits with three implied decimals, so 5 becomes 000000005000. The
    // bar in the title stays, since this format has no separators to protect.
    const QStringList esperados[] = {
        {"200", "31012019", "000010    ", "O PEQUENO | PRINCIPE          ", "000000005000", "0", QString(14, ' '), b216, "000002"},
        {"200", "31012019", "000010    ", "O PEQUENO | PRINCIPE          ", "000000002000", "1", "11222333000181", b216, "000003"},
        {"200", "31012019", "000010    ", "O PEQUENO | PRINCIPE          ", "000000001000", "1", "12345678901   ", b216, "000004"},
        {"200", "31012019", "000010    ", "O PEQUENO | PRINCIPE          ", "000000003000", "2", "00012345000100", b216, "000005"},
        {"200", "31012019", "000012    ", QString::fromLatin1("AGENDA ESCOLAR ? 2019 \x80  COM C"), "000000012000", "0",
         QString(14, ' '), b216, "000006"},
        // A product without title: blanks of the same width.
        {"200", "31012019", "000077    ", QString(30, ' '), "000000001000", "0", QString(14, ' '), b216, "000007"},
    };
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(camposBlocoK(registros[i + 1]), esperados[i]) << i;

    // A quantity that does not fit its twelve digits stops the file, naming the product.
    exec("UPDATE MOVEST SET SDANT = 1000000000 WHERE NBOOK = '000012'");
    EXPECT_FALSE(gera(kBlocoKTexto, QDate(2019, 1, 1), QDate(2019, 1, 31)));
    EXPECT_EQ(ui_.lastText(), QString::fromUtf8("A quantidade 1000000000 do produto 000012 não cabe no arquivo do Bloco K."));
    EXPECT_EQ(conteudo_, QByteArray());
}

// A derived fixture is a test suite of its own to GoogleTest and needs its own instantiation; the
// tests of the base fixture are not repeated for it.
NVX_INSTANTIATE_DB_TEST(SpedEstoqueTest);

// Adds three kinds of retail documents to the base month: series-D notes, fiscal printer coupons
// in R01 to R05, and SAT coupons. The options turn the coupons on by default.
class SpedCuponsTest : public SpedFiscalTest {
protected:
    void SetUp() override
    {
        SpedFiscalTest::SetUp();
        // Series-D notes: 100 and 102 live, 101 cancelled.
        const char* nota = "INSERT INTO NFISCAL (NPED, NF, SERIE, ES, CLIFORN, TIPOCF, TPNF, DTEMISSAO, DTCAD, NOSSANF, FILIAL, "
                           "TOTPROD, VLCONTABIL, DESCONTO) VALUES (?, ?, 'D', ?, 'C00002', 'CL', 'NF', ?, ?, ?, '001', ?, ?, 0)";
        exec(nota, {60, 100, "S", "2019-01-10", "2019-01-10", true, 20.0, 20.0});
        exec(nota, {61, 101, "C", "2019-01-10", "2019-01-10", true, 15.0, 15.0});
        exec(nota, {62, 102, "S", "2019-01-11", "2019-01-11", true, 10.0, 10.0});
        // The note numbers are the orders plus 40, so 60 becomes 100. The order of the cancelled
        // note keeps ES "S", since NFISCAL holds the cancellation.
        for (int nped : {60, 61, 62})
            exec("INSERT INTO CTR (NPED, NF, SERIE, ES, CLIFORN, TPNF, FILIAL, OP) VALUES (?, ?, 'D', 'S', 'C00002', 'NF', "
                 "'001', '2')",
                 {nped, nped + 40});
        const char* item = "INSERT INTO MOVCLI (NPED, NBOOK, UN, QTDE, VLVENDA, PRLISTA, PRUNIT, CST, CFOP, ALIQICMS, BASEICMS, "
                           "VICMS, DESCONTO, ORIG) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0, ?)";
        exec(item, {60, "000010", "UN", 2, 20.0, 10.0, 10.0, "000", "5102", 18.0, 20.0, 3.6, "0"});
        exec(item, {61, "000010", "UN", 1, 15.0, 15.0, 15.0, "000", "5102", 18.0, 15.0, 2.7, "0"});
        exec(item, {62, "000011", QString::fromUtf8("PÇ"), 1, 10.0, 10.0, 10.0, "041", "5102", 0.0, 0.0, 0.0, "0"});

        // A printer day: taxed 1000,00 at 18 %, substitution 200,00, exempt 50,00,
        // cancellations 30,00, non-fiscal 5,00; a second printer without a reduction.
        exec("INSERT INTO R01 (FILIAL, NUMERODEFABRICACAO, MODELODOECF) VALUES ('001', 'ECF-A', 'MODELO X'), "
             "('001', 'ECF-B', 'MODELO Y')");
        // The grand total and the gross sales are stored in cents: 123456789 is 1234567,89, and
        // 128000 is 1280,00, which equals 1000 + 200 + 50 + 30 without the non-fiscal 5.
        exec("INSERT INTO R02 (NFABRICACAO, FILIAL, CRZ, DATA, CRO, COO, GT, VDBRUTADIARIA) VALUES ('ECF-A', '001', 7, "
             "'2019-01-15', 2, 345, 123456789, 128000)");
        const char* total = "INSERT INTO R03 (NUMERODEFABRICACAO, FILIAL, CRZ, TOTALIZADORPARCIAL, DATA, VALORACUMULADO) "
                            "VALUES ('ECF-A', '001', 7, ?, '2019-01-15', ?)";
        for (const auto& [codigo, valor] : std::vector<std::pair<const char*, double>>{
                 {"01T1800", 1000}, {"F1", 200}, {"I1", 50}, {"Can-T", 30}, {"OPNF", 5}})
            exec(total, {codigo, valor});
        const char* cupom = "INSERT INTO R04 (FILIAL, NPED, NUMERODEFABRICACAO, CANC, CPFCNPJCLI, DATA, NF, NOMECLI, VLPED) "
                            "VALUES ('001', ?, 'ECF-A', ?, ?, '2019-01-15', ?, ?, ?)";
        // The CPF starts with a zero, which would be lost if it were handled as a number.
        exec(cupom, {1, "N", "012.345.678-90", 1001, "JOSE", 30.0});
        exec(cupom, {2, "S", "", 1002, "", 10.0});
        // A coupon worth 0,00 and without items; no C460 is expected for it.
        exec(cupom, {3, "N", "", 1003, "", 0.0});
        const char* itemCupom = "INSERT INTO R05 (FILIAL, NPED, NITEM, NUMERODEFABRICACAO, CANC, CODIGO, DATA, NF, QTDE, "
                                "TOTALIZADORPARCIAL, UNIDADE, VLVENDA) VALUES ('001', ?, ?, 'ECF-A', ?, ?, '2019-01-15', ?, ?, "
                                "?, 'UN', ?)";
        exec(itemCupom, {1, 1, "N", "000010", 1001, 1, "01T1800", 20.0});
        // A code matching no product.
        exec(itemCupom, {1, 2, "N", "9999999999999", 1001, 2, "F1", 10.0});
        // A cancelled item inside a valid coupon, worth 5,00. It is left out of C470 but counts
        // among the day's cancellations.
        exec(itemCupom, {1, 3, "S", "000010", 1001, 1, "Can-T", 5.0});
        // This item belongs to a cancelled coupon and still names the taxed totaliser. Its 7,00
        // counts as a cancellation all the same.
        exec(itemCupom, {2, 1, "S", "000010", 1002, 1, "01T1800", 7.0});

        // SAT coupons: a sale and a cancelled one.
        const char* sat = "INSERT INTO NFISCAL (NPED, NF, SERIE, ES, CLIFORN, TIPOCF, TPNF, DTEMISSAO, DTCAD, NOSSANF, FILIAL, "
                          "XML, OBS1, TOTPROD, VLCONTABIL, DESCONTO, VLACESS, IMPICMS, PIS, COFINS) VALUES (?, ?, '1', ?, "
                          "'C00002', 'CL', 'CE', '2019-01-20', '2019-01-20', ?, '001', ?, 'A', 51, 50, 1, 0, 9, 0, 0)";
        // The products of 51 less the discount of 1 give the 50 that the C800 record shows as its
        // value.
        exec(sat, {70, 5001, "S", true, chaveSAT("0000500112345")});
        exec(sat, {71, 5002, "C", true, chaveSAT("0000500212345")});
        // 4931 turns orders 70 and 71 into coupons 5001 and 5002.
        for (int nped : {70, 71})
            exec("INSERT INTO CTR (NPED, NF, SERIE, ES, CLIFORN, TPNF, FILIAL, OP, CPFCNPJ) VALUES (?, ?, '1', 'S', 'C00002', "
                 "'CE', '001', '2', '123.456.789-01')",
                 {nped, nped + 4931});
        exec(item, {70, "000010", "UN", 5, 50.0, 10.0, 10.0, "00", "5102", 18.0, 50.0, 9.0, "0"});
        // A test that needs other options replaces the whole function, so it has to repeat the
        // switches it wants to keep.
        opcoes_ = [](EstadoExportacao& e) {
            e.vTemNVCASH = true;
            e.vTemSAT = true;
        };
    }
    // Builds a 44-digit key from a common beginning of 31 digits and an ending of 13 for each
    // coupon. The last nine digits of the beginning reappear in C800 as 000123456.
    static QString chaveSAT(const char* fim) { return QStringLiteral("3519011234567800019059000123456") + fim; }
};

TEST_P(SpedCuponsTest, NotesAndCouponsRecordByRecord)
{
    ASSERT_TRUE(gera(kSpedSefaz, QDate(2019, 1, 1), QDate(2019, 1, 31))) << ui_.texts().join("|").toStdString();
    EXPECT_EQ(VerificaLeiauteSPED(conteudo_), QStringList());
    // The cancelled note 101 is neither a document nor summed.
    EXPECT_EQ(linhasDe("C350"), (QStringList{"|C350|D||100|10012019||20,00|20,00|0,00|0|0||",
                                             "|C350|D||102|11012019||10,00|10,00|0,00|0|0||"}));
    EXPECT_EQ(linhasDe("C370"), (QStringList{"|C370|1|000010|2,000|UN|20,00|0,00|", "|C370|1|000011|1,000|PC|10,00|0,00|"}));
    EXPECT_EQ(linhasDe("C390"), (QStringList{"|C390|000|5102|18,00|20,00|20,00|3,60|0||",
                                             "|C390|041|5102|0,00|10,00|0,00|0,00|0||"}));
    // The second printer has no reduction in the period, so it gets no C400.
    EXPECT_EQ(linhasDe("C400"), QStringList{"|C400|2D|MODELO X|ECF-A|1|"});
    EXPECT_EQ(linhasDe("C405"), QStringList{"|C405|15012019|002|000007|000345|1234567,89|1280,00|"});
    // The totalisers are sorted by code. The cancellations and the non-fiscal total are listed
    // too, but unlike the taxed total they have no number in the field after the value.
    EXPECT_EQ(linhasDe("C420"), (QStringList{"|C420|01T1800|1000,00|01||", "|C420|Can-T|30,00|||", "|C420|F1|200,00|||",
                                             "|C420|I1|50,00|||", "|C420|OPNF|5,00|||"}));
    // A CPF with a leading zero keeps its eleven digits; the cancelled coupon has no items.
    EXPECT_EQ(linhasDe("C460"), (QStringList{"|C460|2D|00|1001|15012019|30,00|0|0|01234567890|JOSE|",
                                             "|C460|2D|02|1002|||||||"}));
    // The code that matches no product becomes 999999. Its totaliser F1 supplies CST 060 and CFOP
    // 5405, and the cancelled third item is missing.
    EXPECT_EQ(linhasDe("C470"), (QStringList{"|C470|000010|1,000|0|UN|20,00|000|5102|000018|0|0|",
                                             "|C470|999999|2,000|0|UN|10,00|060|5405|000000|0|0|"}));
    // These come from the day's totalisers and not from the coupon items: 1000,00 at 18 % gives
    // 180,00, although the items under that totaliser come to far less.
    EXPECT_EQ(linhasDe("C490"), (QStringList{"|C490|000|5102|000018|1000,00|1000,00|180,00||",
                                             "|C490|060|5405|000000|200,00|0,00|0,00||",
                                             "|C490|041|5102|000000|50,00|0,00|0,00||"}));
    // The cancelled SAT coupon keeps its number, equipment and key; its date, amounts and customer
    // stay empty.
    EXPECT_EQ(linhasDe("C800"),
              (QStringList{"|C800|59|00|005001|20012019|50,00|0,00|0,00|12345678901|000123456|" + chaveSAT("0000500112345")
                               + "|1,00|51,00|0,00|9,00|0,00|0,00|",
                           "|C800|59|02|005002||||||000123456|" + chaveSAT("0000500212345") + "|||||||"}));
    // The stored CST "00" is written with three digits. The cancelled coupon adds nothing to this
    // summary.
    EXPECT_EQ(linhasDe("C850"), QStringList{"|C850|000|5102|018,00|50,00|50,00|9,00||"});
    // The debits: the invoices' 6,84, the notes' 3,60, the printer's 180,00 and the SAT coupon's 9,00.
    EXPECT_TRUE(linhasDe("E110").value(0).startsWith("|E110|199,44|")) << linhasDe("E110").value(0).toStdString();
}

TEST_P(SpedCuponsTest, ProfileBByDayAndProduct)
{
    // Replaces the fixture's options, so vTemSAT is no longer set here; the empty C800 below
    // follows from that.
    opcoes_ = [](EstadoExportacao& e) {
        e.vTemNVCASH = true;
        e.Perfil = "B";
    };
    ASSERT_TRUE(gera(kSpedSefaz, QDate(2019, 1, 1), QDate(2019, 1, 31))) << ui_.texts().join("|").toStdString();
    EXPECT_EQ(VerificaLeiauteSPED(conteudo_), QStringList());
    EXPECT_EQ(linhasDe("C350"), QStringList());
    // The numbers span the cancelled note, its value is out and its number in a C310.
    EXPECT_EQ(linhasDe("C300"), (QStringList{"|C300|02|D||000100|000101|10012019|20,00|0|0||",
                                             "|C300|02|D||000102|000102|11012019|10,00|0|0||"}));
    EXPECT_EQ(linhasDe("C310"), QStringList{"|C310|101|"});
    EXPECT_EQ(linhasDe("C320"), (QStringList{"|C320|000|5102|18,00|20,00|20,00|3,60|0||",
                                             "|C320|041|5102|0,00|10,00|0,00|0,00|0||"}));
    // The products are summed under their CST group and, unlike C370, also carry the tax base and
    // the tax.
    EXPECT_EQ(linhasDe("C321"), (QStringList{"|C321|000010|2,000|UN|20,00|0,00|20,00|3,60|0|0|",
                                             "|C321|000011|1,000|PC|10,00|0,00|0,00|0,00|0|0|"}));
    EXPECT_EQ(linhasDe("C460"), QStringList());
    // The products follow the order of their totalisers, which is why 000010 appears twice: 20,00
    // under the taxed one and 5,00 under the cancellations.
    EXPECT_EQ(linhasDe("C425"), (QStringList{"|C425|000010|1,000|UN|20,00|0|0|", "|C425|000010|1,000|UN|5,00|0|0|",
                                             "|C425|999999|2,000|UN|10,00|0|0|"}));
    EXPECT_EQ(linhasDe("C800"), QStringList());
}

TEST_P(SpedCuponsTest, ADayWithoutItsCancellationTotaliser)
{
    // Without this row the cancellations have to be worked out from the items in R05.
    exec("DELETE FROM R03 WHERE TOTALIZADORPARCIAL = 'Can-T'");
    ASSERT_TRUE(gera(kSpedFortes, QDate(2019, 1, 1), QDate(2019, 1, 31))) << ui_.texts().join("|").toStdString();
    EXPECT_EQ(VerificaLeiauteSPED(conteudo_), QStringList());
    // The cancelled items, 5,00 and 7,00, in the gross sales and a C420 of their own, last.
    EXPECT_EQ(linhasDe("C405"), QStringList{"|C405|15012019|002|000007|000345|1234567,89|1262,00|"});
    // Index 4 is the fifth line, behind 01T1800, F1, I1 and OPNF. Sorted by code it would have
    // been second.
    EXPECT_EQ(linhasDe("C420").value(4), "|C420|Can-T|12,00|||");
}

// Two days of the same printer without the totaliser. If the cancelled items were gathered by
// printer and not by day, the 4,00 of the second day would also raise the first.
TEST_P(SpedCuponsTest, EachDayWithoutItsCancellationTotaliserTakesItsOwnCancelledItems)
{
    exec("DELETE FROM R03 WHERE TOTALIZADORPARCIAL = 'Can-T'");
    // A second day of the printer, with a cancelled item of 4,00 and no totaliser.
    exec("INSERT INTO R02 (NFABRICACAO, FILIAL, CRZ, DATA, CRO, COO, GT, VDBRUTADIARIA) VALUES ('ECF-A', '001', 8, "
         "'2019-01-16', 2, 346, 123456793, 4)");
    exec("INSERT INTO R04 (FILIAL, NPED, NUMERODEFABRICACAO, CANC, CPFCNPJCLI, DATA, NF, NOMECLI, VLPED) VALUES ('001', 4, "
         "'ECF-A', 'N', '', '2019-01-16', 1004, '', 4)");
    exec("INSERT INTO R05 (FILIAL, NPED, NITEM, NUMERODEFABRICACAO, CANC, CODIGO, DATA, NF, QTDE, TOTALIZADORPARCIAL, "
         "UNIDADE, VLVENDA) VALUES ('001', 4, 1, 'ECF-A', 'S', '000010', '2019-01-16', 1004, 1, '01T1800', 'UN', 4)");
    ASSERT_TRUE(gera(kSpedFortes, QDate(2019, 1, 1), QDate(2019, 1, 31))) << ui_.texts().join("|").toStdString();
    EXPECT_EQ(VerificaLeiauteSPED(conteudo_), QStringList());
    const QStringList c405 = linhasDe("C405");
    ASSERT_EQ(c405.size(), 2);
    // The record begins with a bar, so section 0 is empty, section 1 is the register name and
    // section 7 is the gross sales.
    EXPECT_EQ(c405.at(0).section(QLatin1Char('|'), 7, 7), "1262,00");
    EXPECT_EQ(c405.at(1).section(QLatin1Char('|'), 7, 7), "4,00");
}

TEST_P(SpedCuponsTest, AnItemUnderAnUntaxedTotaliserStopsTheFile)
{
    // N1 gives no CST or CFOP to write for this item, and a guess would put a wrong tax treatment
    // in the file.
    exec("UPDATE R05 SET TOTALIZADORPARCIAL = 'N1' WHERE NF = 1001 AND NITEM = 2");
    const QString achado = QString::fromUtf8("Cupom 001001 do ECF ECF-A: totalizador N1 sem tributação definida.");
    EstadoExportacao e(conn());
    e.inicio = QDate(2019, 1, 1);
    e.fim = QDate(2019, 1, 31);
    e.filial = "001";
    // One text serves three places: the direct query, the audit's critical list and the message of
    // the refused run.
    EXPECT_EQ(TotalizadoresSemTributacao(conn(), e), QStringList{achado});
    e.vTemNVCASH = true;
    // The audit runs as an administrator, who may go on despite critical findings. The writer
    // checks again by itself and still refuses.
    TAuditoriaSPED auditoria(conn(), true);
    auditoria.AuditaPeriodo(e);
    EXPECT_TRUE(auditoria.ErrosCriticos().contains(achado));
    EXPECT_FALSE(gera(kSpedSefaz, QDate(2019, 1, 1), QDate(2019, 1, 31)));
    EXPECT_EQ(ui_.lastText(), achado);
    EXPECT_EQ(conteudo_, QByteArray());
}

NVX_INSTANTIATE_DB_TEST(SpedCuponsTest);


// Stands at the end of the file although the fixture is declared near its beginning; the derived
// fixtures were instantiated on their own above.
NVX_INSTANTIATE_DB_TEST(SpedFiscalTest);

} // namespace
