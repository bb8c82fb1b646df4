/*
 * Checks how an invoice row and its party become the current document of a run, and how that
 * document then selects its items. `preparaDocumento` is tested alone with rows in memory, and
 * `AbreDetNF` with parties read from the database. `AbreDetNF` has to run before `abreItensNF`,
 * which takes the item table and the key from the state it filled. The stored rows share codes and
 * note numbers on purpose, so a selection that ignores part of the key gives visibly different
 * results.
 */
#include "fiscal_export/screen/detalhenf.h"
#include "fiscal_export/screen/estadoexportacao.h"
#include "core/testing/sistematest.h"
#include "platform/base/utf8.h"

#include <QSqlQuery>

#include <gtest/gtest.h>

using nvx::u8;
using namespace nvx::fiscal_export;

namespace {

// One row of the table: the invoice and party going in, then the identification expected, in the
// order in which the test lists the document's fields.
struct Caso {
    LinhaNotaFiscal nf;
    LinhaParticipante parte;
    const char *tabMov, *tipoCli, *cnpj, *ie, *uf, *modelo, *serie, *numero;
};

TEST(PreparaDocumento, PartyDocumentAndTableByTheInvoiceRow)
{
    // The expected texts have the fixed widths of the records: registration 14, series 3, number
    // 6. A longer number keeps its last six digits, so 1234567 becomes 234567, and a shorter one
    // is filled with zeros. Series "U" comes out blank just like "0". A CPF is filled to fourteen
    // digits on the left.
    const Caso casos[] = {
        // A company in Brazil with its registration; the invoice's state wins.
        {{"CL", "123", "1", "S", "C00001", "NE", "RJ"}, {"12.345.678/0001-90", "110.042.490.114", "SP", "1058"},
         "movcli", "C", "12345678000190", "110042490114  ", "RJ", "55", "1  ", "000123"},
        // A company that is exempt; the party's state when the invoice has none.
        {{"FF", "000123456", "U", "E", "F00002", "NF", ""}, {"12345678000190", " ISENTO ", "MG", "1058"},
         "movfor", "F", "12345678000190", "ISENTO        ", "MG", "01", "   ", "123456"},
        // A person (CPF) is always exempt; series "0" is blank; empty type is model 01.
        {{"XX", "45", "0", "S", "L01", "", ""}, {"123.456.789-01", "9999", "BA", ""},
         "movfil", "X", "00012345678901", "ISENTO        ", "BA", "01", "   ", "000045"},
        // A party abroad: fourteen zeros and the registration's digits.
        {{"CL", "1234567", "A1", "S", "C00003", "NC", ""}, {"AR-778899", "AB-12", "EX", "639"},
         "movcli", "C", "00000000000000", "12            ", "EX", "65", "A1 ", "234567"},
    };
    for (const Caso& c : casos) {
        DocumentoAtual doc;
        QString erro;
        ASSERT_TRUE(preparaDocumento(c.nf, c.parte, doc, &erro)) << c.nf.NF.toStdString();
        const QStringList obtido{doc.vTabMov, doc.vTipoCli, doc.vCNPJ, doc.vIE, doc.vUF, doc.vModelo, doc.vSerie, doc.vNumNF};
        const QStringList esperado{c.tabMov, c.tipoCli, c.cnpj, c.ie, c.uf, c.modelo, c.serie, c.numero};
        EXPECT_EQ(obtido, esperado) << c.nf.NF.toStdString();
        // The key keeps the row's own values, "123" and not "000123", because it is compared with
        // stored columns. The order matters too, as the values are bound by position.
        EXPECT_EQ(doc.chave, QVariantList({c.nf.NF, c.nf.SERIE, c.nf.ES, c.nf.CLIFORN, c.nf.TPNF}));
        EXPECT_EQ(doc.codbacen, c.parte.codbacen);
    }
}

TEST(PreparaDocumento, AnInvoiceOfAnUnknownTypeIsRefused)
{
    DocumentoAtual doc;
    QString erro;
    // The party is valid, so the refusal comes from the invoice type "CE" alone.
    EXPECT_FALSE(preparaDocumento({"CL", "1", "1", "S", "C1", "CE", ""}, {"12345678000190", "1", "SP", ""}, doc, &erro));
    EXPECT_EQ(erro, u8("Nota Fiscal sem o tipo definido!!!"));
}

class ItensNFTest : public nvx::testing::SistemaTest {
protected:
    void SetUp() override
    {
        SistemaTest::SetUp();
        // Two operations of the same note number: one of the document, one of another party.
        exec("INSERT INTO CLIFORN (CODIGO, TIPO, NOME, CGC, INSCR, ESTADO, PAIS) "
             "VALUES ('C00001', 'C', 'LIVRARIA', '12.345.678/0001-90', 'ISENTO', 'PR', 1)");
        exec("INSERT INTO PAISES (CODIGO, BACEN, NOME) VALUES (1, 1058, 'BRASIL')");
        // Client and supplier share the code C00001, so the code alone does not identify the
        // party. Only the client has a country.
        exec("INSERT INTO CLIFORN (CODIGO, TIPO, NOME, CGC, INSCR, ESTADO) "
             "VALUES ('C00001', 'F', 'EDITORA', '98.765.432/0001-10', '123', 'SP')");
        exec("INSERT INTO CTR (NPED, NF, SERIE, ES, CLIFORN, TPNF, FILIAL) VALUES (1, 123, '1', 'S', 'C00001', 'NE', '01')");
        // This operation differs from the first only in NPED and CLIFORN, so its item is kept out
        // by the party in the key.
        exec("INSERT INTO CTR (NPED, NF, SERIE, ES, CLIFORN, TPNF, FILIAL) VALUES (2, 123, '1', 'S', 'C00002', 'NE', '01')");
        const char* item = "INSERT INTO MOVCLI (NPED, NBOOK, UN, QTDE, PRLISTA, PRUNIT, CFOP, ALIQICMS, BASEICMS, VICMS) "
                           "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";
        exec(item, {1, "000010", "UN", 2, 10.0, 9.0, "5102", 18.0, 18.0, 3.24});
        exec(item, {1, "000011", "CX", 1, 5.0, 5.0, "5102", 18.0, 5.0, 0.9});
        exec(item, {1, "000012", "UN", 3, 4.0, 4.0, "5405", 0.0, 0.0, 0.0});
        // If this item slipped in, the 5102 line below would show 10 units instead of 3.
        exec(item, {2, "000099", "UN", 7, 1.0, 1.0, "5102", 18.0, 7.0, 1.26});
    }
};

TEST_P(ItensNFTest, TheDocumentsItemsSummedPerCfopAndRateOrListed)
{
    EstadoExportacao e(conn());
    QString erro;
    ASSERT_TRUE(AbreDetNF(conn(), e, {"CL", "123", "1", "S", "C00001", "NE", ""}, "NFCFOP", &erro));
    // The party is read as a client: the supplier of the same code is not it.
    EXPECT_EQ(e.documento.vCNPJ, "12345678000190");
    EXPECT_EQ(e.documento.vIE, "ISENTO        ");
    EXPECT_EQ(e.documento.vUF, "PR");
    EXPECT_EQ(e.documento.codbacen, "1058");
    QSqlQuery& q = abreItensNF(conn(), e, "NFCFOP");
    QStringList linhas;
    while (q.next())
        linhas << QStringLiteral("%1 %2 qt=%3 bruto=%4 liq=%5 base=%6 icms=%7")
                      .arg(q.value("CFOP").toString().trimmed())
                      .arg(q.value("ALIQICMS").toDouble())
                      .arg(q.value("QT").toDouble())
                      .arg(q.value("TBRUTO").toDouble())
                      .arg(q.value("TLIQ").toDouble())
                      .arg(q.value("BASEICMS").toDouble())
                      .arg(q.value("VICMS").toDouble());
    // For 5102 at 18% the quantity is 2 + 1 = 3, the gross 2 x 10 + 1 x 5 = 25 at PRLISTA, the net
    // 2 x 9 + 1 x 5 = 23 at PRUNIT, the base 18 + 5 = 23 and the ICMS 3.24 + 0.9 = 4.14. Base and
    // ICMS are summed as stored, not multiplied by the quantity.
    EXPECT_EQ(linhas, QStringList({"5102 18 qt=3 bruto=25 liq=23 base=23 icms=4.14", "5405 0 qt=3 bruto=12 liq=12 base=0 icms=0"}));

    QSqlQuery& u = abreItensNF(conn(), e, "Unid");
    QStringList unidades;
    while (u.next())
        unidades << u.value(0).toString() + "/" + u.value(1).toString();
    // Here the items stay one per row, with the product in the first column and the unit in the
    // second.
    EXPECT_EQ(unidades, QStringList({"000010/UN", "000011/CX", "000012/UN"}));

    // The supplier of the same code has no country registered.
    ASSERT_TRUE(AbreDetNF(conn(), e, {"FF", "123", "1", "S", "C00001", "NE", ""}, "RelCupom", &erro));
    // The same state held the client's "1058" just before, so the code must be cleared when the
    // new party has no country.
    EXPECT_EQ(e.documento.codbacen, "");
    EXPECT_EQ(e.documento.vCNPJ, "98765432000110");
    // Goes back to the client's document: the supplier's one points at `movfor`, where this test
    // has no items.
    ASSERT_TRUE(AbreDetNF(conn(), e, {"CL", "123", "1", "S", "C00001", "NE", ""}, "NFCFOP", &erro));

    // The branch filter keeps to the operations of that branch.
    e.filial = "01";
    // The branch is read when the items are opened, so changing `filial` needs no new call of
    // `AbreDetNF`. Both operations belong to branch 01, hence the empty result for 02.
    EXPECT_TRUE(abreItensNF(conn(), e, "RelCupom").next());
    e.filial = "02";
    QSqlQuery& outra = abreItensNF(conn(), e, "RelCupom");
    EXPECT_FALSE(outra.next());
}

// The document as the files identify it, read from the stored party by its kind.
TEST_P(ItensNFTest, TheDocumentFromItsStoredPartyAsATable)
{
    exec("INSERT INTO PAISES (CODIGO, BACEN, NOME) VALUES (2, 639, 'ARGENTINA')");
    // Each party is stored under the TIPO that its invoice's TIPOCF leads to: CL reads C, FF reads
    // F and FI reads X. P1 has a registration of 555 that must still give ISENTO, because its
    // document is a CPF.
    exec("INSERT INTO CLIFORN (CODIGO, TIPO, NOME, CGC, INSCR, ESTADO) VALUES "
         "('P1', 'C', 'CPF', '123.456.789-01', '555', 'BA'), ('P2', 'F', 'CNPJ', '11.222.333/0001-81', '110.042.490.114', 'SP'), "
         "('P3', 'X', 'ISENTA', '11222333000181', 'ISENTO', 'MG')");
    exec("INSERT INTO CLIFORN (CODIGO, TIPO, NOME, CGC, INSCR, ESTADO, PAIS) VALUES ('P4', 'C', 'EXTERIOR', 'AR-1', 'IE 77', "
         "'EX', 2)");
    struct Caso {
        LinhaNotaFiscal nf;
        const char *tabMov, *cnpj, *ie, *uf, *modelo, *serie, *numero, *bacen;
    } casos[] = {
        {{"CL", "123", "0", "S", "P1", "NF", ""}, "movcli", "00012345678901", "ISENTO        ", "BA", "01", "   ", "000123", ""},
        {{"FF", "123456789", "U", "E", "P2", "NE", "RJ"}, "movfor", "11222333000181", "110042490114  ", "RJ", "55", "   ",
         "456789", ""},
        {{"FI", "1", "2", "S", "P3", "NC", ""}, "movfil", "11222333000181", "ISENTO        ", "MG", "65", "2  ", "000001", ""},
        {{"CL", "999999", "1", "S", "P4", "", ""}, "movcli", "00000000000000", "77            ", "EX", "01", "1  ", "999999",
         "639"},
    };
    // One state serves all rows, so a field left over from the previous document would show up as
    // a mismatch.
    EstadoExportacao e(conn());
    for (const Caso& c : casos) {
        QString erro;
        ASSERT_TRUE(AbreDetNF(conn(), e, c.nf, "RelCupom", &erro)) << c.nf.CLIFORN.toStdString();
        const DocumentoAtual& d = e.documento;
        EXPECT_EQ(QStringList({d.vTabMov, d.vCNPJ, d.vIE, d.vUF, d.vModelo, d.vSerie, d.vNumNF, d.codbacen}),
                  QStringList({c.tabMov, c.cnpj, c.ie, c.uf, c.modelo, c.serie, c.numero, c.bacen}))
            << c.nf.CLIFORN.toStdString();
    }
    // A SAT coupon is not a document of these files.
    QString erro;
    // The party P1 exists and passed above; only the type "CE" makes this fail.
    EXPECT_FALSE(AbreDetNF(conn(), e, {"CL", "5", "1", "S", "P1", "CE", ""}, "RelCupom", &erro));
    EXPECT_EQ(erro, u8("Nota Fiscal sem o tipo definido!!!"));
    // "Unid" prepares only the table and the key.
    ASSERT_TRUE(AbreDetNF(conn(), e, {"FF", "77", "1", "E", "P2", "CE", ""}, "Unid", &erro));
    EXPECT_EQ(e.documento.vTabMov, "movfor");
}

} // namespace

NVX_INSTANTIATE_DB_TEST(ItensNFTest);
