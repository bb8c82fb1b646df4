// The items of the document and their taxes: codes, prices at list, the stopping
// codes, exports by weight, the benefit codes of Paraná, the Simples Nacional codes,
// returns that refer to their documents and the interstate share; every document
// signed and checked against the schema.
#include "criacaonfetest.h"

#include "core/sistema/principal.h"
#include "core/sistema/tdm.h"
#include "fiscal/nfe_model/tnfe.h"
#include "invoicing/nfe_service/criacaonfe.h"
#include "platform/base/installsettings.h"
#include "platform/testing/printto.h"

#include <gtest/gtest.h>

using namespace nvx;
using namespace nvx::nfe;
using namespace nvx::invoicing;
using namespace nvx::invoicing::teste;

namespace {

// Each test arranges rows through SQL, then calls vende or devolve, which fill the item rows and
// run criar. The answer is a path, or a text beginning with "Erro", so tests check that prefix
// before they read the document through nota() and det(). After that, confere() must give an empty
// text. Tests that need unusual rows edit dm_->AuxPed directly and call criar again on the rows
// already there.
class ItensNFe_ : public CriacaoNFeTest {
protected:
    // Builds the sale with the items given and answers its text (path or error).
    QString vende(std::initializer_list<Item> itens, ArgumentosNFe a = {})
    {
        // An empty Op means the caller gave no arguments. A caller passing its own must start from
        // venda() or set Op, otherwise everything else it filled in is replaced here.
        if (a.Op.isEmpty())
            a = venda();
        double total = 0;
        for (const Item& i : itens) {
            // Rows are added to those AuxPed already holds, so a second sale in the same test
            // needs createDataSet() first.
            item(i);
            total += i.valor;
        }
        // The total is the plain sum of valor, without taxes. IPI or other expenses appear only in
        // the vNF of the document.
        totalNF(total);
        return criar(a);
    }
    // The index starts at 0 and follows the order in which the items were added.
    const TDetCollectionItem& det(int i) { return nota().Det[i]; }

    // The return "8" to the supplier of compraAnterior of its two received items.
    QString devolve(ArgumentosNFe& a)
    {
        // The argument is overwritten completely and left filled, so that the caller can change
        // one field, such as CFOP, and call criar again for the same return.
        a = venda();
        a.Op = QStringLiteral("8");
        a.CFOP = QStringLiteral("6202");
        a.ClienteFornecedor = QStringLiteral("F00001");
        parte(QStringLiteral("F00001"), QStringLiteral("F"));
        // The nregant values 11 and 12 are the MOVFOR rows that compraAnterior inserts, so it must
        // run before this.
        return vende({{.cfop = QStringLiteral("6202"), .nregant = 11},
                      {.nbook = QStringLiteral("000102"), .cfop = QStringLiteral("6202"), .nregant = 12}},
                     a);
    }

    // A supplier, its earlier NF-e of `chave` for order 900 and two received items
    // (rows 11 and 12) of that order.
    void compraAnterior(const QString& chave)
    {
        exec("INSERT INTO CLIFORN (CODIGO, TIPO, NOME, RAZSOCIAL, ESTADO, CGC, INSCR, FJ, CODMUN, CIDADE, CEP,"
             " ENDERECO, NUM, BAIRRO) VALUES ('F00001', 'F', 'EDITORA RJ', 'EDITORA RJ LTDA', 'RJ',"
             " '33.000.167/0001-01', '', 'J', 3304557, 'RIO DE JANEIRO', '20040-002', 'AV RIO BRANCO', '1', 'CENTRO')");
        // An item finds its earlier document through NREGANT, MOVFOR.NREG and then order 900. CTR
        // and NFISCAL repeat the same number, series, type and party, and tests that change one of
        // the two tables change the other alike.
        exec("INSERT INTO CTR (NPED, NF, SERIE, ES, CLIFORN, TPNF, FILIAL) VALUES (900, 321, '1', 'E', 'F00001', 'NE', '001')");
        exec("INSERT INTO MOVFOR (NREG, NPED) VALUES (11, 900)");
        exec("INSERT INTO MOVFOR (NREG, NPED) VALUES (12, 900)");
        // The key is stored as a file name, the key followed by "-nfe.xml". With an empty chave
        // only the suffix remains, so the paper invoice test sets XML to NULL afterwards.
        exec("INSERT INTO NFISCAL (NPED, NF, SERIE, ES, CLIFORN, TPNF, FILIAL, XML, DTEMISSAO) VALUES"
             " (900, 321, '1', 'E', 'F00001', 'NE', '001', ?, '2017-03-10')",
             {QVariant(QString(chave + QStringLiteral("-nfe.xml")))});
    }
};

TEST_P(ItensNFe_, BookCodesBecomeEAN13AndTheProductCode)
{
    // The ten-digit ISBN loses its check digit and gains the prefix 978: 978853590277 has the
    // weighted sum 142, so the new check digit is 8. The second item has no ISBN and falls back to
    // its nbook.
    ASSERT_FALSE(vende({{.isbn = QStringLiteral("8535902775")}, {.nbook = QStringLiteral("000102"), .isbn = QString()}})
                     .startsWith(QLatin1String("Erro")));
    EXPECT_EQ(det(0).Prod.cProd, QStringLiteral("9788535902778"));
    EXPECT_EQ(det(0).Prod.cEAN, QStringLiteral("9788535902778"));
    EXPECT_EQ(det(1).Prod.cProd, QStringLiteral("000102"));
    EXPECT_EQ(confere().toStdString(), "");
}

TEST_P(ItensNFe_, ListPricingShowsTheDiscount)
{
    exec("UPDATE EMPRESA SET VLNF = 'L', PRVDICMS = false");
    // At list price the goods are 3 x 50 = 150. The 135 charged leaves a discount of 15, and vNF
    // returns to 135.
    ASSERT_FALSE(vende({{.qtde = 3, .prlista = 50, .prunit = 45, .valor = 135}}).startsWith(QLatin1String("Erro")));
    EXPECT_EQ(det(0).Prod.vUnCom, 50.0);
    EXPECT_EQ(det(0).Prod.vProd, Currency::fromUnits(150));
    EXPECT_EQ(det(0).Prod.vDesc, Currency::fromUnits(15));
    EXPECT_EQ(nota().Total.ICMSTot.vNF, Currency::fromUnits(135));
    EXPECT_EQ(confere().toStdString(), "");
}

TEST_P(ItensNFe_, InvalidItemsStopWithTheirOwnText)
{
    const struct {
        Item item;
        const char* texto;
    } casos[] = {
        {{.cst = QStringLiteral("45")}, "Erro no item 9788535902778 - DOM CASMURRO\rCST ICMS vazio ou inválido"},
        {{.prunit = 0, .valor = 0},
         "Erro no item 9788535902778 - DOM CASMURRO\rNão são permitidos valores negativos:\r"
         "Pr Unit: 0,00   Qtde: 1   Desc: 0,00   Valor: 0,00"},
    };
    for (const auto& c : casos) {
        // Without a fresh data set the invalid item of the previous case would still be there and
        // could stop the document with its own text.
        dm_->AuxPed.createDataSet();
        EXPECT_EQ(vende({c.item}), QString::fromUtf8(c.texto));
    }
    // With CRT 1 the code is checked as a CSOSN, so "41", accepted as a CST in the Paraná test, is
    // refused here.
    exec("UPDATE EMPRESA SET CRT = 1");
    dm_->AuxPed.createDataSet();
    EXPECT_EQ(vende({{.cst = QStringLiteral("41")}}),
              QStringLiteral("Erro no item 9788535902778 - DOM CASMURRO\rCSOSN vazio ou inválido"));
}

TEST_P(ItensNFe_, AnUnknownIPICodeIsWrittenAs00)
{
    ASSERT_FALSE(vende({{.cst = QStringLiteral("00"), .baseicms = 50, .aliqicms = 18, .vicms = 9, .baseipi = 50,
                         .aliqipi = 10, .vipi = 5, .cstipi = QStringLiteral("77")}})
                     .startsWith(QLatin1String("Erro")));
    // Only the code is replaced; the tax is kept. IPI of 10% on 50 is 5 and raises vNF to 55,
    // while the ICMS of 9 is not added.
    EXPECT_EQ(det(0).Imposto.IPI.CST, ipi00);
    EXPECT_EQ(det(0).Imposto.IPI.vIPI, Currency::fromUnits(5));
    EXPECT_EQ(nota().Total.ICMSTot.vICMS, Currency::fromUnits(9));
    EXPECT_EQ(nota().Total.ICMSTot.vNF, Currency::fromUnits(55));
    EXPECT_EQ(confere().toStdString(), "");
}

TEST_P(ItensNFe_, ApproximateTaxIsTruncated)
{
    ASSERT_FALSE(vende({{.prlista = 10.01, .prunit = 10.01, .valor = 10.01}}).startsWith(QLatin1String("Erro")));
    EXPECT_EQ(det(0).Imposto.vTotTrib, Currency::fromDouble(1.34));
    // With a single item the total must repeat the item's truncated figure.
    EXPECT_EQ(nota().Total.ICMSTot.vTotTrib, Currency::fromDouble(1.34));
    EXPECT_EQ(confere().toStdString(), "");
}

TEST_P(ItensNFe_, BooksExportedGoByWeightWith500GramsWhenNoneIsKnown)
{
    // The customer's PAIS 1 leads to this row, and its BACEN code 2496 is what ends up in cPais.
    exec("INSERT INTO PAISES (CODIGO, BACEN, NOME) VALUES (1, 2496, 'ESTADOS UNIDOS')");
    // The weight 0 counts as unknown and brings in the 500 grams.
    exec("INSERT INTO LIVROS (NBOOK, TITLE, PESO) VALUES ('000101', 'DOM CASMURRO', 0)");
    exec("INSERT INTO CLIFORN (CODIGO, TIPO, NOME, RAZSOCIAL, ESTADO, INSCR, FJ, CIDADE, CEP, ENDERECO, NUM, BAIRRO, PAIS)"
         " VALUES ('000200', 'C', 'BOOKS INC', 'BOOKS INC', 'EX', 'US-778899', 'J', 'NEW YORK', '10001', '5TH AVENUE',"
         " '10', 'MIDTOWN', 1)");
    parte(QStringLiteral("000200"));
    ArgumentosNFe a = venda();
    a.ClienteFornecedor = QStringLiteral("000200");
    a.CFOP = QStringLiteral("7102");
    a.UFEmb = QStringLiteral("SP");
    a.LocEmb = QStringLiteral("PORTO DE SANTOS");
    ASSERT_FALSE(vende({{.qtde = 4, .prlista = 25, .prunit = 25, .valor = 100, .cfop = QStringLiteral("7102")}}, a)
                     .startsWith(QLatin1String("Erro")));
    EXPECT_EQ(nota().Ide.idDest, doExterior);
    EXPECT_EQ(det(0).Prod.uTrib, QStringLiteral("KG"));
    // Four books of 0.5 kg make 2 kg, and 100 divided by 2 kg gives the taxable unit price of 50.
    EXPECT_EQ(det(0).Prod.qTrib, Currency::fromUnits(2));
    EXPECT_DOUBLE_EQ(det(0).Prod.vUnTrib, 50.0);
    EXPECT_EQ(det(0).Imposto.IPI.cEnq, QStringLiteral("001"));
    EXPECT_EQ(nota().Dest.EnderDest.cPais, 2496);
    EXPECT_EQ(nota().exporta.xLocExporta, QStringLiteral("PORTO DE SANTOS"));
    EXPECT_EQ(confere().toStdString(), "");
}

TEST_P(ItensNFe_, ParanaIssuersCarryBenefitCodesAndTheTechnicalResponsible)
{
    // Issuer and customer both move to Curitiba, which keeps the sale inside the state.
    exec("UPDATE EMPRESA SET ESTADO = 'PR', CODUF = 41, CODMUN = 4106902, CIDADE = 'CURITIBA'");
    exec("UPDATE CLIFORN SET ESTADO = 'PR', CODMUN = 4106902, CIDADE = 'CURITIBA' WHERE CODIGO = '000123'");
    parte(QStringLiteral("000123"));
    InstallSettings& conf = installSettings();
    conf.set(QStringLiteral("NFe/RespTecCNPJ"), QStringLiteral("11.222.333/0001-81"));
    conf.set(QStringLiteral("NFe/RespTecContato"), QStringLiteral("SUPORTE NVX"));
    conf.set(QStringLiteral("NFe/RespTecEmail"), QStringLiteral("suporte@nvx.com.br"));
    conf.set(QStringLiteral("NFe/RespTecFone"), QStringLiteral("(41) 3333-4444"));
    // One item for each outcome: CST 90 gives "SEM CBENEF", 41 gives PR800000, 40 gives PR810000
    // and 00 leaves the field empty.
    const QString r = vende({{.cst = QStringLiteral("90")}, {.nbook = QStringLiteral("000102"), .cst = QStringLiteral("41")},
                             {.nbook = QStringLiteral("000103"), .cst = QStringLiteral("40")},
                             {.nbook = QStringLiteral("000104"), .cst = QStringLiteral("00")}});
    // The settings object is shared beyond this test, so it is emptied before the first ASSERT,
    // which would leave the test on failure and skip the cleanup.
    for (const char* k : {"NFe/RespTecCNPJ", "NFe/RespTecContato", "NFe/RespTecEmail", "NFe/RespTecFone"})
        conf.set(QString::fromLatin1(k), QString());
    ASSERT_FALSE(r.startsWith(QLatin1String("Erro"))) << r.toStdString();
    EXPECT_EQ(det(0).Prod.cBenef, QStringLiteral("SEM CBENEF"));
    EXPECT_EQ(det(1).Prod.cBenef, QStringLiteral("PR800000"));
    EXPECT_EQ(det(2).Prod.cBenef, QStringLiteral("PR810000"));
    EXPECT_TRUE(det(3).Prod.cBenef.isEmpty());
    // The punctuation typed in the setting is removed.
    EXPECT_EQ(nota().infRespTec.CNPJ, QStringLiteral("11222333000181"));
    EXPECT_EQ(confere().toStdString(), "");
}

TEST_P(ItensNFe_, SimplesNacionalSubstitutionAndReturnCodes)
{
    exec("UPDATE EMPRESA SET CRT = 1");
    Item st{.cst = QStringLiteral("500"), .vst = 0};
    Item devolucao{.nbook = QStringLiteral("000102"), .cst = QStringLiteral("900"), .baseicms = 50, .aliqicms = 12,
                   .vicms = 6, .vipi = 2, .vst = 3};
    db::MemDataSet& it = dm_->AuxPed;
    // The steps of vende are written out because the first row must be edited before the second
    // item is added.
    const QString r = [&] {
        item(st);
        // This must come right after item(st), while its row is still the current one.
        it.edit();
        it["BASEICMSST"] = 60.0;
        it["VST"] = 4.5;
        it.post();
        item(devolucao);
        totalNF(100);
        return criar(venda());
    }();
    ASSERT_FALSE(r.startsWith(QLatin1String("Erro"))) << r.toStdString();
    EXPECT_EQ(det(0).Imposto.ICMS.CSOSN, csosn500);
    EXPECT_EQ(det(0).Imposto.ICMS.vBCSTRet, Currency::fromUnits(60));
    EXPECT_EQ(det(0).Imposto.ICMS.vICMSSTRet, Currency::fromDouble(4.5));
    EXPECT_EQ(det(1).Imposto.ICMS.CSOSN, csosn900);
    EXPECT_EQ(det(1).Imposto.ICMS.vICMS, Currency::fromUnits(6));
    // For CSOSN 900 the substitution tax of 3 and the IPI of 2 go together into other expenses,
    // and infCpl explains the sum.
    EXPECT_EQ(det(1).Prod.vOutro, Currency::fromUnits(5));
    const QString& obs = nota().InfAdic.infCpl;
    EXPECT_TRUE(obs.contains(QLatin1String("BASE ICMS PROPRIO: 50,00 ICMS PROPRIO: 9,00"))) << obs.toStdString();
    EXPECT_TRUE(obs.contains(QStringLiteral("Incluido em Despesas Acessórias: Subst Tributária 3,00  IPI: 2,00")));
    // Goods of 100 plus the 5 of other expenses. Neither the 4.50 already withheld on the first
    // item nor the ICMS of 6 is added.
    EXPECT_EQ(nota().Total.ICMSTot.vNF, Currency::fromUnits(105));
    EXPECT_EQ(confere().toStdString(), "");
}

TEST_P(ItensNFe_, AReturnRefersOnceToTheDocumentOfItsItemsAndSharesByTheKeysYear)
{
    // The key carries year and month 1703 after the state code, then the supplier's CNPJ, model
    // 55, series 001 and number 000000321.
    const QString chave = QStringLiteral("35170333000167000101550010000003211000003212");
    compraAnterior(chave);
    // A natural person in another state: the interstate share applies.
    exec("UPDATE CLIFORN SET FJ = 'F', CGC = '123.456.789-09' WHERE CODIGO = 'F00001'");
    ArgumentosNFe a;
    const QString r = devolve(a);
    ASSERT_FALSE(r.startsWith(QLatin1String("Erro"))) << r.toStdString();
    EXPECT_EQ(nota().Ide.finNFe, fnDevolucao);
    // Both items lead to order 900 and therefore to the same key, which must not be repeated.
    ASSERT_EQ(nota().Ide.NFref.Count(), 1);
    EXPECT_EQ(nota().Ide.NFref[0].refNFe, chave);
    // The 60% share belongs to 2017, the year read from the key, and not to the year in which the
    // test runs.
    EXPECT_EQ(det(0).Imposto.ICMSUFDest.pICMSInterPart, Currency::fromUnits(60));
    EXPECT_EQ(nota().pag[0].tPag, fpSemPagamento);
    CriacaoNFe c(*nfe_, *dm_);
    // The number comes out with nine digits, as it stands in the key; the paper invoice in the
    // next test gives "(321)".
    EXPECT_EQ(c.pegaNotasReferenciadasXML(), QStringLiteral("(000000321)"));
    EXPECT_EQ(confere().toStdString(), "");

    // The same return under CFOP 2904 is an ordinary document.
    a.CFOP = QStringLiteral("2904");
    // Op is still "8" and the item rows are unchanged, so CFOP alone makes the difference. The
    // count of 0 also shows that references from the previous run do not remain.
    ASSERT_FALSE(criar(a).startsWith(QLatin1String("Erro")));
    EXPECT_EQ(nota().Ide.finNFe, fnNormal);
    EXPECT_EQ(nota().Ide.NFref.Count(), 0);

    // An item whose earlier document is not found stops the return.
    a.CFOP = QStringLiteral("6202");
    dm_->AuxPed.last();
    dm_->AuxPed.edit();
    // No MOVFOR row has NREG 99. The first item still finds its document, so the error must name
    // the second product, 000102.
    dm_->AuxPed["NREGANT"] = 99;
    dm_->AuxPed.post();
    EXPECT_EQ(criar(a), QStringLiteral("Erro ao referenciar nota inexistente\rProduto: 000102"));
}

TEST_P(ItensNFe_, APaperInvoiceIsReferredAsModel1AndTheUserIsWarned)
{
    compraAnterior(QString());
    exec("UPDATE CTR SET TPNF = 'NF' WHERE NPED = 900");
    // Without a key the reference is built from this row: UF RJ becomes 33, the issue date
    // 2017-03-10 becomes 1703 and the blank series becomes 1.
    exec("UPDATE NFISCAL SET TPNF = 'NF', SERIE = '', XML = NULL, UF = 'RJ' WHERE NPED = 900");
    exec("UPDATE CTR SET SERIE = '' WHERE NPED = 900");
    ArgumentosNFe a;
    const QString r = devolve(a);
    ASSERT_FALSE(r.startsWith(QLatin1String("Erro"))) << r.toStdString();
    ASSERT_EQ(nota().Ide.NFref.Count(), 1);
    const TRefNF& ref = nota().Ide.NFref[0].RefNF;
    EXPECT_EQ(ref.cUF, 33);
    EXPECT_EQ(ref.AAMM, QStringLiteral("1703"));
    EXPECT_EQ(ref.CNPJ, QStringLiteral("33000167000101"));
    EXPECT_EQ(ref.modelo, 1);
    EXPECT_EQ(ref.serie, 1);
    EXPECT_EQ(ref.nNF, 321);
    EXPECT_EQ(confere().toStdString(), "");
    CriacaoNFe c(*nfe_, *dm_);
    EXPECT_EQ(c.pegaNotasReferenciadasXML(), QStringLiteral("(321)"));
    // Two items refer to the invoice, yet the user is warned only once.
    ASSERT_EQ(ui_.messages().size(), 1u);
    EXPECT_EQ(ui_.messages()[0].text, QStringLiteral("Atenção, a nota 321 foi referenciada como nota modelo 1.\r"
                                                     "Só prossiga se a informação estiver correta!"));

    // An earlier NF-e row without its key stops the return.
    exec("UPDATE CTR SET TPNF = 'NE', SERIE = '1' WHERE NPED = 900");
    // Type and series are those of an NF-e again, but XML is still NULL from above, so there is no
    // key to refer to.
    exec("UPDATE NFISCAL SET TPNF = 'NE', SERIE = '1' WHERE NPED = 900");
    EXPECT_EQ(criar(a), QStringLiteral("Erro ao referenciar nota sem chave preenchida.\rNota a ser referenciada: 321\r"
                                       "Cliente/Fornecedor: F00001 - EDITORA RJ\rData da emissão: 10/03/2017"));
}

// TEST_P only defines the tests; they receive their parameters through this instantiation.
NVX_INSTANTIATE_DB_TEST(ItensNFe_);

} // namespace
