#include "fiscal_export/screen/detalhenf.h"
#include "fiscal_export/screen/estadoexportacao.h"
#include "platform/base/utf8.h"

#include <gtest/gtest.h>

using nvx::u8;
using namespace nvx::fiscal_export;

namespace {

struct Caso {
    LinhaNotaFiscal nf;
    LinhaParticipante parte;
    const char *tabMov, *tipoCli, *cnpj, *ie, *uf, *modelo, *serie, *numero;
};

TEST(PreparaDocumento, PartyDocumentAndTableByTheInvoiceRow)
{
    const Caso casos[] = {
        // A company in Brazil with its registration; the invoice's state wins.
        {{"CL", "123", "1", "S", "C00001", "NE", "RJ"}, {"12.345.678/0001-90", "110.042.490.114", "SP"},
         "movcli", "C", "12345678000190", "110042490114  ", "RJ", "55", "1  ", "000123"},
        // A company that is exempt; the party's state when the invoice has none.
        {{"FF", "000123456", "U", "E", "F00002", "NF", ""}, {"12345678000190", " ISENTO ", "MG"},
         "movfor", "F", "12345678000190", "ISENTO        ", "MG", "01", "   ", "123456"},
        // A person (CPF) is always exempt; series "0" is blank; empty type is model 01.
        {{"XX", "45", "0", "S", "L01", "", ""}, {"123.456.789-01", "9999", "BA"},
         "movfil", "X", "00012345678901", "ISENTO        ", "BA", "01", "   ", "000045"},
        // A party abroad: fourteen zeros and the registration's digits.
        {{"CL", "1234567", "A1", "S", "C00003", "NC", ""}, {"AR-778899", "AB-12", "EX"},
         "movcli", "C", "00000000000000", "12            ", "EX", "65", "A1 ", "234567"},
    };
    for (const Caso& c : casos) {
        DocumentoAtual doc;
        QString erro;
        ASSERT_TRUE(preparaDocumento(c.nf, c.parte, doc, &erro)) << c.nf.NF.toStdString();
        const QStringList obtido{doc.vTabMov, doc.vTipoCli, doc.vCNPJ, doc.vIE, doc.vUF, doc.vModelo, doc.vSerie, doc.vNumNF};
        const QStringList esperado{c.tabMov, c.tipoCli, c.cnpj, c.ie, c.uf, c.modelo, c.serie, c.numero};
        EXPECT_EQ(obtido, esperado) << c.nf.NF.toStdString();
        EXPECT_EQ(doc.chave, QVariantList({c.nf.NF, c.nf.SERIE, c.nf.ES, c.nf.CLIFORN, c.nf.TPNF}));
    }
}

TEST(PreparaDocumento, AnInvoiceOfAnUnknownTypeIsRefused)
{
    DocumentoAtual doc;
    QString erro;
    EXPECT_FALSE(preparaDocumento({"CL", "1", "1", "S", "C1", "CE", ""}, {"12345678000190", "1", "SP"}, doc, &erro));
    EXPECT_EQ(erro, u8("Nota Fiscal sem o tipo definido!!!"));
}

} // namespace
