/*
 * Runs the export against a test database holding one small January 2019 and compares the records
 * of the file text. The fixture inserts the company, parties, products and documents, each
 * document standing for one rule of selection or format. gera() produces a file and keeps its
 * content and final message for the assertions, and linhasDe() picks the lines of one register.
 * Successful runs also go through the layout checker, so exact values and overall structure are
 * tested separately. Printer data is added only by the test that needs it.
 */
#include "leiautecontribuicoes.h"
#include "core/testing/sistematest.h"
#include "fiscal_export/screen/arquivoexportacao.h"
#include "fiscal_export/screen/estadoexportacao.h"
#include "fiscal_export/sped/spedfiscal.h"
#include "fiscal_export/sped_contribuicoes/spedcontribuicoes.h"
#include "platform/base/installsettings.h"
#include "platform/testing/printto.h"
#include "platform/testing/scriptedui.h"

#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

using namespace nvx::fiscal_export;
using namespace nvx::fiscal_export::sped_contribuicoes;
using namespace nvx::fiscal_export::sped_contribuicoes::teste;

namespace {

// Shared data and helpers. The expected numbers in the tests come from the rows inserted in SetUp,
// so changing a value here means recalculating them.
class SpedContribuicoesTest : public nvx::testing::SistemaTest {
protected:
    void SetUp() override
    {
        SistemaTest::SetUp();
        // SPED Fiscal's writers are registered too, because the test of the reductions generates
        // both files and compares them.
        registraEscritores();
        sped::registraEscritores();
        // The documents carry punctuation on purpose: CGC and INSCR must come out as digits alone,
        // while 0140 is expected to keep IM as "123-4".
        exec("INSERT INTO EMPRESA (FILIAL, CGC, INSCR, IM, RAZSOCIAL, NOME, ESTADO, CODMUN, SUFRAMA) VALUES ('001', "
             "'12.345.678/0001-90', '110.042.490.114', '123-4', 'LIVRARIA CENTRAL LTDA', 'LIVRARIA CENTRAL', 'SP', 3549904, "
             "'')");
        // Block 0 cannot be written without the accountant; VersionsAndRefusals deletes this row
        // to provoke the refusal.
        exec("INSERT INTO CONTADOR (CODIGO, NOME, CPF, CRC, CGC, CEP, ENDERECO, NUM, COMPLEMENTO, BAIRRO, TELCOM, FAX, EMAIL, "
             "CODMUN) VALUES ('CTD001', 'ANA CONTADORA', '123.456.789-01', 'SP123456', '', '12245-001', 'RUA B', '10', '', "
             "'VILA', '(12) 4444-0000', '', 'ana@contas.com.br', 3549904)");
        // The 0150 code is the party type followed by this code, so C00001 is expected as CLC00001
        // and F00001 as FFF00001. C00002 appears only on documents that name no party in C100.
        exec("INSERT INTO CLIFORN (CODIGO, TIPO, NOME, RAZSOCIAL, CGC, INSCR, ESTADO, CODMUN, ENDERECO, NUM, BAIRRO) VALUES "
             "('C00001', 'C', 'BOA', 'LIVRARIA BOA LTDA', '11.222.333/0001-81', 'ISENTO', 'RJ', 3304557, 'AV. BRASIL', '5', "
             "'CENTRO'), ('C00002', 'C', 'JOSE', 'JOSE DA SILVA', '123.456.789-01', '', 'SP', 3549904, 'RUA C', '', 'VILA'), "
             "('F00001', 'F', 'ZERO', 'EDITORA ZERO SA', '00.012.345/0001-00', '110.042.490.114', 'MG', 3106200, 'RUA A', "
             "'1', '')");
        // One zero-rated type and one taxed at 1.65 and 7.6 per cent. The second has an accented
        // unit, expected in the file as "PC" in 0190, 0200 and C170 alike.
        exec("INSERT INTO TIPO_PRODUTO (CODIGO, NOME, CLASSFISC, UN, ICMS, CSTPIS, PIS, CSTCOFINS, COFINS) VALUES "
             "('L', 'LIVRO', '49019900', 'UN', 0, '06', 0, '06', 0), "
             "('P', 'PAPELARIA', '48201000', ?, 18, '01', 1.65, '01', 7.6)",
             {QString::fromUtf8("PÇ")});
        exec("INSERT INTO LIVROS (NBOOK, TITLE, TPPROD, ISBN1) VALUES ('000010', 'O PEQUENO PRINCIPE', 'L', '9788522005239'), "
             "('000011', 'CADERNO', 'P', '')");
        // The placeholders after the branch are XML, TOTPROD, VLFRETE, PIS, COFINS, FRETECTA and
        // VLCONTABIL; the remaining amounts are fixed at 0. In the first row goods of 60 and
        // freight of 5 make the 65 of the document.
        const char* nf = "INSERT INTO NFISCAL (NPED, NF, SERIE, ES, CLIFORN, TIPOCF, TPNF, DTEMISSAO, DTCAD, NOSSANF, FILIAL, "
                         "XML, TOTPROD, DESCONTO, VLFRETE, VLSEG, VLACESS, BASEICMS, IMPICMS, BASEICMSST, IMPICMSST, IMPIPI, "
                         "PIS, COFINS, FRETECTA, VLCONTABIL) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, '001', ?, ?, 0, ?, 0, 0, 0, "
                         "0, 0, 0, 0, ?, ?, ?, ?)";
        // A zero-rated book sale, an entry of a model-01 note from 2011 that gives
        // credit, one without PIS, an NFC-e, a denied and a cancelled NF-e.
        exec(nf, {1, 10, "1", "S", "C00001", "CL", "NE", "2019-01-05", "2019-01-05", true, chave_, 60.0, 5.0, 0.17, 0.76, "1",
                  65.0});
        // Issued in December 2011 but entered on 3 January 2019, so it shows that the period is
        // chosen by DTCAD. It shares FRETECTA "1" with the sale above, yet is expected with
        // freight indicator 1 where the 2019 sale has 0.
        exec(nf, {2, 555, "1", "E", "F00001", "FF", "NF", "2011-12-20", "2019-01-03", false, "", 25.0, 0.0, 0.41, 1.9, "1", 25.0});
        // Being an 'NE' in force within the period, it can be left out only for its PIS of 0.
        exec(nf, {3, 556, "1", "E", "F00001", "FF", "NE", "2019-01-03", "2019-01-03", false, "", 9.0, 0.0, 0.0, 0.0, "2", 9.0});
        exec(nf, {4, 50, "2", "S", "C00002", "CL", "NC", "2019-01-06", "2019-01-06", true, "", 8.0, 0.0, 0.0, 0.0, "2", 8.0});
        // ES 'D', denied: it keeps its number and key in C100, with the other details blank and no
        // items.
        exec(nf, {5, 12, "1", "D", "C00001", "CL", "NE", "2019-01-07", "2019-01-07", true, chave_, 9.0, 0.0, 0.0, 0.0, "1",
                  9.0});
        // ES 'C', cancelled: the selection does not take this status, so number 13 must not appear
        // in C100.
        exec(nf, {6, 13, "1", "C", "C00001", "CL", "NE", "2019-01-07", "2019-01-07", true, chave_, 9.0, 0.0, 0.0, 0.0, "1",
                  9.0});
        // Series-D notes: 100 live, 101 cancelled.
        exec(nf, {7, 100, "D", "S", "C00002", "CL", "NF", "2019-01-10", "2019-01-10", true, "", 20.0, 0.0, 0.0, 0.0, "2",
                  20.0});
        exec(nf, {8, 101, "D", "C", "C00002", "CL", "NF", "2019-01-12", "2019-01-12", true, "", 15.0, 0.0, 0.0, 0.0, "2",
                  15.0});
        // PARC separates the payment indicators expected in C100: the sale with 1 gives "0", the
        // entry with 3 gives "1".
        const char* ctr = "INSERT INTO CTR (NPED, NF, SERIE, ES, CLIFORN, TPNF, FILIAL, OP, PARC) VALUES (?, ?, ?, ?, ?, ?, "
                          "'001', '2', ?)";
        exec(ctr, {1, 10, "1", "S", "C00001", "NE", 1});
        exec(ctr, {2, 555, "1", "E", "F00001", "NF", 3});
        exec(ctr, {3, 556, "1", "E", "F00001", "NE", 0});
        exec(ctr, {4, 50, "2", "S", "C00002", "NC", 1});
        exec(ctr, {5, 12, "1", "D", "C00001", "NE", 1});
        exec(ctr, {6, 13, "1", "C", "C00001", "NE", 1});
        exec(ctr, {7, 100, "D", "S", "C00002", "NF", 0});
        exec(ctr, {8, 101, "D", "S", "C00002", "NF", 0});
        // The same columns serve both item tables; %1 takes the table name, MOVCLI for exits and
        // MOVFOR for entries.
        const char* item = "INSERT INTO %1 (NPED, NBOOK, UN, QTDE, VLVENDA, PRLISTA, PRUNIT, TPPROD, CST, CFOP, ALIQICMS, "
                           "BASEICMS, VICMS, CSTIPI, CSTPIS, CSTCOFINS, PIS, COFINS, VPIS, VCOFINS) VALUES (?, ?, ?, ?, ?, ?, ?, "
                           "?, ?, ?, 0, 0, 0, ?, ?, ?, ?, ?, ?, ?)";
        const QString cli = QString::fromLatin1(item).arg("MOVCLI"), forn = QString::fromLatin1(item).arg("MOVFOR");
        const QString pc = QString::fromUtf8("PÇ");
        // Two copies at a list price of 30 sold for 50 in all: 2 x 30 - 50 gives the discount of
        // 10,00 expected in C170.
        exec(cli, {1, "000010", "UN", 2, 50.0, 30.0, 25.0, "L", "000", "5102", "53", "06", "06", 0.0, 0.0, 0.0, 0.0});
        // A quantity of 0 writes no C170 but still consumes its number, so the items of invoice 10
        // are 001 and 003.
        exec(cli, {1, "000010", "UN", 0, 0.0, 30.0, 25.0, "L", "000", "5102", "53", "06", "06", 0.0, 0.0, 0.0, 0.0});
        // Sold at 10 against a list price of 12, yet expected without discount since it is not a
        // book. PIS is 10 x 1.65% = 0.165, stored as 0.17, and COFINS 0.76.
        exec(cli, {1, "000011", pc, 1, 10.0, 12.0, 10.0, "P", "000", "5102", "53", "01", "01", 1.65, 7.6, 0.17, 0.76});
        // The two-digit CST "90" is expected as "090". The credit is 25 x 1.65% = 0.4125, stored
        // as 0.41, and 25 x 7.6% = 1.90.
        exec(forn, {2, "000011", pc, 5, 25.0, 5.0, 5.0, "P", "90", "1102", "02", "50", "50", 1.65, 7.6, 0.41, 1.9});
        exec(forn, {3, "000011", pc, 1, 9.0, 9.0, 9.0, "P", "90", "1102", "02", "98", "98", 0.0, 0.0, 0.0, 0.0});
        exec(cli, {4, "000010", "UN", 1, 8.0, 8.0, 8.0, "L", "000", "5102", "53", "06", "06", 0.0, 0.0, 0.0, 0.0});
        exec(cli, {7, "000010", "UN", 1, 20.0, 20.0, 20.0, "L", "000", "5102", "53", "06", "06", 0.0, 0.0, 0.0, 0.0});
        // An item of the cancelled series-D note; C381 and C385 must show nothing of its 15,00.
        exec(cli, {8, "000011", pc, 1, 15.0, 15.0, 15.0, "P", "000", "5102", "53", "01", "01", 1.65, 7.6, 0.25, 1.14});
    }

    // Generates one file of the given layout and returns whether it was kept. The default period
    // is the month the fixture fills.
    bool gera(const QString& layout, const QDate& inicio = QDate(2019, 1, 1), const QDate& fim = QDate(2019, 1, 31))
    {
        EstadoExportacao e(conn());
        e.layout = layout;
        e.inicio = inicio;
        e.fim = fim;
        e.filial = "001";
        // Applied after the defaults, so a test can override them.
        if (opcoes_)
            opcoes_(e);
        const QString nome = pasta_.filePath("SPED.txt");
        // Removes what an earlier run in the same test left, so the content read afterwards can
        // only come from this one.
        QFile::remove(nome);
        const ResultadoArquivo r = CriaArqCtbl(e, nome);
        aviso_ = r.mensagem;
        QFile f(nome);
        // A refused run leaves nothing to read, and the tests then see an empty content.
        conteudo_ = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        return r.gravado;
    }

    // The lines come without CR LF. The bar on both sides of the name stops a field value or a
    // longer name from matching; a register not written gives an empty list.
    QStringList linhasDe(const QString& reg) const
    {
        QStringList l;
        for (const QString& linha : QString::fromLatin1(conteudo_).split("\r\n"))
            if (linha.startsWith("|" + reg + "|"))
                l << linha;
        return l;
    }

    // A printer day, as SPED Fiscal's tests have it.
    void impressora()
    {
        // ECF-B gets no reduction, so it must not have a C400.
        exec("INSERT INTO R01 (FILIAL, NUMERODEFABRICACAO, MODELODOECF) VALUES ('001', 'ECF-A', 'MODELO X'), "
             "('001', 'ECF-B', 'MODELO Y')");
        // GT and VDBRUTADIARIA are in cents: 123456789 is expected as 1234567,89 and 128000 as
        // 1280,00.
        exec("INSERT INTO R02 (NFABRICACAO, FILIAL, CRZ, DATA, CRO, COO, GT, VDBRUTADIARIA) VALUES ('ECF-A', '001', 7, "
             "'2019-01-15', 2, 345, 123456789, 128000)");
        // The first four totalisers add up to 1280, the gross sales of the day; OPNF lies outside
        // that sum.
        const char* total = "INSERT INTO R03 (NUMERODEFABRICACAO, FILIAL, CRZ, TOTALIZADORPARCIAL, DATA, VALORACUMULADO) "
                            "VALUES ('ECF-A', '001', 7, ?, '2019-01-15', ?)";
        for (const auto& [codigo, valor] : std::vector<std::pair<const char*, double>>{
                 {"01T1800", 1000}, {"F1", 200}, {"I1", 50}, {"Can-T", 30}, {"OPNF", 5}})
            exec(total, {codigo, valor});
        // Coupon 1001 is live, 1002 cancelled.
        exec("INSERT INTO R04 (FILIAL, NPED, NUMERODEFABRICACAO, CANC, DATA, NF, VLPED) VALUES ('001', 1, 'ECF-A', 'N', "
             "'2019-01-15', 1001, 30), ('001', 2, 'ECF-A', 'S', '2019-01-15', 1002, 10)");
        const char* itemCupom = "INSERT INTO R05 (FILIAL, NPED, NITEM, NUMERODEFABRICACAO, CANC, CODIGO, DATA, NF, QTDE, "
                                "TOTALIZADORPARCIAL, UNIDADE, VLVENDA) VALUES ('001', ?, ?, 'ECF-A', ?, ?, '2019-01-15', ?, ?, "
                                "?, 'UN', ?)";
        // Only the first two items count. The taxed product sells for 20,00; the second has a code
        // with no product behind it and must fall to "999999" with 10,00. The third is a cancelled
        // item of a live coupon and the last belongs to the cancelled coupon.
        exec(itemCupom, {1, 1, "N", "000011", 1001, 1, "01T1800", 20.0});
        exec(itemCupom, {1, 2, "N", "9999999999999", 1001, 2, "F1", 10.0});
        exec(itemCupom, {1, 3, "S", "000010", 1001, 1, "Can-T", 5.0});
        exec(itemCupom, {2, 1, "S", "000010", 1002, 1, "01T1800", 7.0});
        // Without this flag the export does not look for the coupons' products.
        opcoes_ = [](EstadoExportacao& e) { e.vTemNVCASH = true; };
    }

    const QString chave_ = "35190112345678000190550010000000101000000010";
    // Adjusts the export state before a run; left unset, the defaults stand.
    std::function<void(EstadoExportacao&)> opcoes_;
    nvx::testing::ScopedUi ui_;
    QTemporaryDir pasta_;
    QByteArray conteudo_;
    QString aviso_;
};

// Compares block 0 field by field, then the final message and the frames of the blocks without
// data.
TEST_P(SpedContribuicoesTest, Block0RecordByRecord)
{
    // When the run is refused, the failure shows the messages the user would have seen.
    ASSERT_TRUE(gera(kSpedContribuicoes)) << ui_.texts().join("|").toStdString();
    EXPECT_EQ(VerificaLeiauteContribuicoes(conteudo_), QStringList());
    // Version "005" is that of 2019, taken from the last day of the period.
    EXPECT_EQ(linhasDe("0000"), QStringList{"|0000|005|0|||01012019|31012019|LIVRARIA CENTRAL LTDA|12345678000190|SP|3549904||"
                                            "00|2|"});
    EXPECT_EQ(linhasDe("0110"), QStringList{"|0110|1|1|1||"});
    EXPECT_EQ(linhasDe("0140"), QStringList{"|0140|12345678000190|LIVRARIA CENTRAL LTDA|12345678000190|SP|110042490114|"
                                            "3549904|123-4||"});
    // The parties of the NF-e and the model-01 note in force; the NFC-e's and the
    // entry without PIS's are not named.
    EXPECT_EQ(linhasDe("0150").size(), 2);
    EXPECT_TRUE(linhasDe("0150").value(0).startsWith("|0150|CLC00001|LIVRARIA BOA LTDA|"));
    EXPECT_TRUE(linhasDe("0150").value(1).startsWith("|0150|FFF00001|EDITORA ZERO SA|"));
    // The book has code 49 and rate 0,00, the stationery 48 and 18,00; each takes unit and
    // classification from its type.
    EXPECT_EQ(linhasDe("0200"), (QStringList{"|0200|000010|O PEQUENO PRINCIPE|9788522005239||UN|00|49019900||49||0,00|",
                                             "|0200|000011|CADERNO|||PC|00|48201000||48||18,00|"}));
    // There is no 'CE' note in the basic data, so the message ends without the line about SAT
    // coupons.
    EXPECT_EQ(aviso_, QString::fromUtf8("Arquivo SPED gerado\nGere a apuração (bloco M) no programa validador antes de "
                                        "transmitir."));
    // The blocks of the layout, those without data as frames.
    for (const char* b : {"A", "D", "F", "I", "M", "P", "1"}) {
        EXPECT_EQ(linhasDe(QString(b) + "001"), QStringList{"|" + QString(b) + "001|1|"}) << b;
        EXPECT_EQ(linhasDe(QString(b) + "990"), QStringList{"|" + QString(b) + "990|2|"}) << b;
    }
}

// Follows each document of the fixture into C100 and C170, and the series-D notes into C380 and
// its children.
TEST_P(SpedContribuicoesTest, BlockCRecordByRecord)
{
    ASSERT_TRUE(gera(kSpedContribuicoes)) << ui_.texts().join("|").toStdString();
    EXPECT_EQ(VerificaLeiauteContribuicoes(conteudo_), QStringList());
    EXPECT_EQ(linhasDe("C010"), QStringList{"|C010|12345678000190|2|"});
    // A denied invoice fills the first 9 of the 29 fields of C100; these bars close the 20 empty
    // ones.
    const QString vazios(20, '|');
    // In number order: the NF-e 10 (the zero-rated sale), the denied 12, the NFC-e 50
    // without party, the model-01 entry of 2011 with its party and IND_FRT "1".
    EXPECT_EQ(linhasDe("C100"),
              (QStringList{"|C100|1|0|CLC00001|55|00|1|000010|" + chave_ + "|05012019|05012019|65,00|0|0,00|0,00|60,00|0|"
                           "5,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,17|0,76|0,00|0,00|",
                           "|C100|1|0||55|04|1|000012|" + chave_ + "|" + vazios,
                           "|C100|1|0||65|00|2|000050||06012019|06012019|8,00|0|0,00|0,00|8,00|1|0,00|0,00|0,00|0,00|0,00|"
                           "0,00|0,00|0,00|0,00|0,00|0,00|0,00|",
                           "|C100|0|1|FFF00001|01|00|1|000555||20122011|03012019|25,00|1|0,00|0,00|25,00|1|0,00|0,00|0,00|"
                           "0,00|0,00|0,00|0,00|0,00|0,41|1,90|0,00|0,00|"}));
    // The book's discount from its list price, the own non-book's none; the item of
    // quantity 0 uses up number 002; PIS and COFINS bases the item's value.
    EXPECT_EQ(linhasDe("C170"),
              (QStringList{"|C170|001|000010||2,00000|UN|50,00|10,00|0|000|5102||0,00|0,00|0,00|0,00|0,00|0,00|0|53||0,00|"
                           "0,00|0,00|06|0,00|0,0000|||0,00|06|0,00|0,0000|||0,00||",
                           "|C170|003|000011||1,00000|PC|10,00|0,00|0|000|5102||0,00|0,00|0,00|0,00|0,00|0,00|0|53||0,00|"
                           "0,00|0,00|01|10,00|1,6500|||0,17|01|10,00|7,6000|||0,76||",
                           "|C170|001|000010||1,00000|UN|8,00|0,00|0|000|5102||0,00|0,00|0,00|0,00|0,00|0,00|0|53||0,00|"
                           "0,00|0,00|06|0,00|0,0000|||0,00|06|0,00|0,0000|||0,00||",
                           "|C170|001|000011||5,00000|PC|25,00|0,00|0|090|1102||0,00|0,00|0,00|0,00|0,00|0,00|0|02||0,00|"
                           "0,00|0,00|50|25,00|1,6500|||0,41|50|25,00|7,6000|||1,90||"}));
    // The cancelled series-D note: out of the sums, its value in VL_DOC_CANC, its number in the range.
    EXPECT_EQ(linhasDe("C380"), QStringList{"|C380|02|10012019|12012019|000100|000101|20,00|15,00|"});
    // Only the live note's book remains. Its value of 20,00 appears as base too, with rate and
    // contribution 0 because the product is zero-rated.
    EXPECT_EQ(linhasDe("C381"), QStringList{"|C381|06|000010|20,00|20,00|0,00|||0,00||"});
    EXPECT_EQ(linhasDe("C385"), QStringList{"|C385|06|000010|20,00|20,00|0,00|||0,00||"});
    // The fixture leaves the coupon flag off, so there is no printer record.
    EXPECT_EQ(linhasDe("C400"), QStringList());
}

// Checks the printer days and the contributions on their coupons, then generates SPED Fiscal from
// the same data to see that both files agree.
TEST_P(SpedContribuicoesTest, TheReductionsAsSpedFiscalGivesThem)
{
    impressora();
    // A 'CE' note inside the period enters no block; its one effect is the extra line of the final
    // message.
    exec("INSERT INTO NFISCAL (NPED, NF, SERIE, ES, CLIFORN, TIPOCF, TPNF, DTEMISSAO, DTCAD, NOSSANF, FILIAL, XML, TOTPROD) "
         "VALUES (70, 5001, '1', 'S', 'C00002', 'CL', 'CE', '2019-01-20', '2019-01-20', ?, '001', ?, 10)",
         {true, chave_});
    // A day without a live coupon or a totaliser above 0.
    exec("INSERT INTO R02 (NFABRICACAO, FILIAL, CRZ, DATA, CRO, COO, GT, VDBRUTADIARIA) VALUES ('ECF-A', '001', 8, "
         "'2019-01-16', 2, 346, 123500000, 0)");
    ASSERT_TRUE(gera(kSpedContribuicoes)) << ui_.texts().join("|").toStdString();
    EXPECT_EQ(VerificaLeiauteContribuicoes(conteudo_), QStringList());
    // A printer without a reduction in the period: no C400.
    EXPECT_EQ(linhasDe("C400"), QStringList{"|C400|2D|MODELO X|ECF-A|1|"});
    // Kept in a variable because the second run below replaces the content.
    const QStringList c405 = linhasDe("C405");
    EXPECT_EQ(c405, (QStringList{"|C405|15012019|002|000007|000345|1234567,89|1280,00|",
                                 "|C405|16012019|002|000008|000346|1235000,00|0,00|"}));
    // PIS on the taxed product is 20,00 x 1.65% = 0,33, and COFINS in C485 20,00 x 7.6% = 1,52.
    // The undeclared product goes out as "999999" with code 06 and nothing to pay.
    EXPECT_EQ(linhasDe("C481"), (QStringList{"|C481|01|20,00|20,00|1,6500|||0,33|000011||",
                                             "|C481|06|10,00|10,00|0|||0|999999||"}));
    EXPECT_EQ(linhasDe("C485"), (QStringList{"|C485|01|20,00|20,00|7,6000|||1,52|000011||",
                                             "|C485|06|10,00|10,00|0|||0|999999||"}));
    EXPECT_TRUE(aviso_.endsWith(QString::fromUtf8("\nOs cupons SAT do período não constam deste arquivo.")));
    // SPED Fiscal writes the same reduction with the same grand total and gross sales.
    ASSERT_TRUE(gera(sped::kSpedSefaz)) << ui_.texts().join("|").toStdString();
    EXPECT_EQ(linhasDe("C405"), c405);
}

// Covers the version table at its edges, the setting that extends it and the two refusals that
// come before any line is written.
TEST_P(SpedContribuicoesTest, VersionsAndRefusals)
{
    // The two dates stand on either side of the change in July 2012, the one year that has two
    // versions in the table.
    EXPECT_EQ(CodigoVersaoContribuicoes(QDate(2012, 6, 30)), "002");
    EXPECT_EQ(CodigoVersaoContribuicoes(QDate(2012, 7, 31)), "003");
    EXPECT_EQ(CodigoVersaoContribuicoes(QDate(2019, 1, 31)), "005");
    EXPECT_EQ(CodigoVersaoContribuicoes(QDate(2024, 1, 31)), "006");
    EXPECT_EQ(CodigoVersaoContribuicoes(QDate(2031, 1, 31)), "");
    // The setting supplies a year the table lacks. It is undone afterwards because the run below
    // needs 2031 without a version.
    nvx::installSettings().set("SPEDContribuicoes/VersaoLeiaute2031", "009");
    EXPECT_EQ(CodigoVersaoContribuicoes(QDate(2031, 1, 31)), "009");
    nvx::installSettings().set("SPEDContribuicoes/VersaoLeiaute2031", "");

    EXPECT_FALSE(gera(kSpedContribuicoes, QDate(2031, 1, 1), QDate(2031, 1, 31)));
    EXPECT_EQ(ui_.lastText(), QString::fromUtf8("Versão do leiaute do SPED Contribuições para 2031 não configurada"));
    EXPECT_EQ(conteudo_, QByteArray());
    // Without the accountant nothing is written and nothing announced.
    exec("DELETE FROM CONTADOR");
    // The period has a version, so this refusal comes from the check made just after it.
    EXPECT_FALSE(gera(kSpedContribuicoes));
    EXPECT_EQ(ui_.lastText(), QString::fromUtf8("Contador não cadastrado ou não configurado na tabela de empresa"));
    EXPECT_EQ(conteudo_, QByteArray());
    EXPECT_EQ(aviso_, "");
}

// An empty period still has to give a complete file that passes the checker.
TEST_P(SpedContribuicoesTest, AMonthWithoutDocuments)
{
    ASSERT_TRUE(gera(kSpedContribuicoes, QDate(2019, 3, 1), QDate(2019, 3, 31)));
    EXPECT_EQ(VerificaLeiauteContribuicoes(conteudo_), QStringList());
    EXPECT_EQ(linhasDe("0150"), QStringList());
    // The three lines are C001, C010 and C990: the establishment is written even with no document
    // under it.
    EXPECT_EQ(linhasDe("C990"), QStringList{"|C990|3|"});
    // No 9900 for a register not written.
    EXPECT_EQ(linhasDe("9900").filter(QRegularExpression("\\|(0150|0200|C100|C170|C380)\\|")), QStringList());
}

// TEST_P only defines the cases; they run through this instantiation.
NVX_INSTANTIATE_DB_TEST(SpedContribuicoesTest);

} // namespace
