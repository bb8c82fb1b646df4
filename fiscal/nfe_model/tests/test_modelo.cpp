// Tests of the document model: the initial values, the owned groups and the
// owning collections with stable items, and the value types of its fields.
#include "fiscal/nfe_model/tnfe.h"
#include "platform/testing/printto.h"

#include <gtest/gtest.h>

using namespace nvx::nfe;
using nvx::Currency;

namespace {

TEST(TNFe, InitialValues)
{
    TNFe nfe;
    EXPECT_DOUBLE_EQ(nfe.infNFe.Versao(), 2.0);
    EXPECT_EQ(nfe.infNFe.VersaoStr(), "versao=\"2.00\"");
    // The addresses of Emit and Dest start with a country filled in, while Retirada and Entrega,
    // checked next, start with none.
    EXPECT_EQ(nfe.Emit.EnderEmit.cPais, 1058);
    EXPECT_EQ(nfe.Emit.EnderEmit.xPais, "BRASIL");
    EXPECT_EQ(nfe.Dest.EnderDest.cPais, 1058);
    EXPECT_EQ(nfe.Dest.EnderDest.xPais, "BRASIL");
    EXPECT_EQ(nfe.Retirada.cPais, 0);
    EXPECT_EQ(nfe.Entrega.cPais, 0);
    EXPECT_EQ(nfe.Retirada.xPais, "");
    EXPECT_EQ(nfe.Emit.CRT, crtRegimeNormal);
    EXPECT_EQ(nfe.Ide.tpEmis, teNormal);
    EXPECT_EQ(nfe.Ide.tpAmb, taProducao);
    EXPECT_EQ(nfe.Ide.indPag, ipVista);
    EXPECT_EQ(nfe.Ide.finNFe, fnNormal);
    EXPECT_EQ(nfe.Ide.indIntermed, iiSemOperacao);
    EXPECT_TRUE(nfe.Ide.dEmi.isZero());
    EXPECT_EQ(nfe.Ide.NFref.Count(), 0);
    EXPECT_EQ(nfe.Det.Count(), 0);
    EXPECT_EQ(nfe.pag.Count(), 0);
    EXPECT_EQ(nfe.pag.vTroco, Currency());
    EXPECT_EQ(nfe.Transp.modFrete, mfContaEmitente);
    EXPECT_EQ(nfe.Total.ICMSTot.vNF, Currency());
    EXPECT_EQ(nfe.Total.ISSQNtot.cRegTrib, RTISSMicroempresaMunicipal);
    EXPECT_TRUE(nfe.signature.URI.isEmpty());
    EXPECT_TRUE(nfe.procNFe.nProt.isEmpty());
    EXPECT_EQ(nfe.infRespTec.idCSRT, 0);
    nfe.infNFe.SetVersao(4);
    EXPECT_DOUBLE_EQ(nfe.infNFe.Versao(), 4.0);
    EXPECT_EQ(nfe.infNFe.VersaoStr(), "versao=\"4.00\"");
    // VersaoStr pads to two decimals, so 3.1 is written as 3.10.
    nfe.infNFe.SetVersao(3.1);
    EXPECT_EQ(nfe.infNFe.VersaoStr(), "versao=\"3.10\"");
    // A negative version is not stored and does not keep the 3.1 set before; it brings back the
    // initial 2.0.
    nfe.infNFe.SetVersao(-1);
    EXPECT_DOUBLE_EQ(nfe.infNFe.Versao(), 2.0);
    // Setting one total must leave its neighbour at zero.
    nfe.Total.ICMSTot.vNF = Currency::fromUnits(10);
    EXPECT_EQ(nfe.Total.ICMSTot.vProd, Currency());
}

TEST(TNFe, ItemsAreIndependentAndKeepTheirAddress)
{
    TNFe nfe;
    // Add and New both return a reference to the item held by the collection; the test keeps these
    // two across all later insertions.
    TDetCollectionItem& primeiro = nfe.Det.Add();
    TDetCollectionItem& segundo = nfe.Det.New();
    EXPECT_NE(&primeiro, &segundo);
    EXPECT_EQ(primeiro.Prod.indEscala, ieNenhum);
    EXPECT_EQ(primeiro.Prod.IndTot, itSomaTotalNFe);
    EXPECT_EQ(primeiro.Imposto.ICMS.CST, cstVazio);
    EXPECT_EQ(primeiro.Imposto.ICMS.CSOSN, csosnVazio);
    // A count cannot be negative, so a sum of zero proves that each of the six lists starts empty.
    EXPECT_EQ(primeiro.Prod.DI.Count() + primeiro.Prod.med.Count() + primeiro.Prod.arma.Count()
                  + primeiro.Prod.rastro.Count() + primeiro.Prod.NVE.Count() + primeiro.Prod.detExport.Count(),
              0);
    primeiro.Prod.cProd = QStringLiteral("A");
    primeiro.Prod.DI.Add().adi.Add().nAdicao = 1;
    segundo.Prod.cProd = QStringLiteral("B");
    // A thousand more items would make a contiguous array move its elements. The first item must
    // still be at the address taken before, so references from Add stay usable while the list
    // grows; the total becomes 2 + 1000 = 1002.
    for (int i = 0; i < 1000; ++i)
        nfe.Det.Add();
    EXPECT_EQ(&nfe.Det.Items(0), &primeiro);
    EXPECT_EQ(nfe.Det[0].Prod.cProd, "A");
    EXPECT_EQ(nfe.Det[1].Prod.cProd, "B");
    EXPECT_EQ(nfe.Det[0].Prod.DI[0].adi[0].nAdicao, 1);
    EXPECT_EQ(nfe.Det[1].Prod.DI.Count(), 0);
    EXPECT_EQ(nfe.Det.Count(), 1002);
    // The items belong to the collection, so primeiro and segundo must not be used after this
    // call.
    nfe.Det.Clear();
    EXPECT_EQ(nfe.Det.Count(), 0);
}

TEST(TNFe, ReferencesPaymentsAndVolumesOwnTheirGroups)
{
    TNFe nfe;
    auto& r1 = nfe.Ide.NFref.Add();
    auto& r2 = nfe.Ide.NFref.Add();
    EXPECT_NE(&r1.RefNF, &r2.RefNF);
    EXPECT_NE(&r1.RefNFP, &r2.RefNFP);
    EXPECT_NE(&r1.RefECF, &r2.RefECF);
    // Writes through one reference and reads through the other, to catch groups shared between
    // items even where their addresses differ.
    r1.RefNF.nNF = 10;
    EXPECT_EQ(r2.RefNF.nNF, 0);
    EXPECT_EQ(r2.RefECF.modelo, ECFModRefVazio);

    auto& p = nfe.pag.Add();
    EXPECT_EQ(p.indPag, ipNenhum);
    EXPECT_EQ(p.tPag, fpDinheiro);
    EXPECT_EQ(p.vPag, Currency());
    EXPECT_EQ(p.tpIntegra, tiNaoInformado);

    auto& v1 = nfe.Transp.Vol.Add();
    auto& v2 = nfe.Transp.Vol.Add();
    EXPECT_EQ(v1.Lacres.Count(), 0);
    v1.Lacres.Add().nLacre = QStringLiteral("L1");
    EXPECT_EQ(v1.Lacres.Count(), 1);
    EXPECT_EQ(v2.Lacres.Count(), 0);

    // These lists hang from different groups of the document; obsCont gets an item and obsFisco,
    // its sibling, must stay empty.
    nfe.autXML.New().CNPJCPF = QStringLiteral("78393592000146");
    nfe.InfAdic.obsCont.Add().xCampo = QStringLiteral("campo");
    nfe.cana.fordia.Add().dia = 3;
    EXPECT_EQ(nfe.autXML.Count(), 1);
    EXPECT_EQ(nfe.InfAdic.obsFisco.Count(), 0);
}

TEST(TNFe, FieldValueTypes)
{
    TNFe nfe;
    auto& item = nfe.Det.Add();
    // Currency keeps four decimals and rounds the rest: 1.23456 becomes 12345.6 ten-thousandths,
    // stored as 12346.
    item.Prod.qCom = Currency::fromDouble(1.23456);
    EXPECT_EQ(item.Prod.qCom, Currency::fromRaw(12346));
    // Unit values are plain doubles because they carry ten decimals; as Currency, 1.2345678901
    // would shrink to 1.2346.
    item.Prod.vUnCom = 1.2345678901;
    item.Prod.vUnTrib = 0.1234567891;
    EXPECT_DOUBLE_EQ(item.Prod.vUnCom, 1.2345678901);
    EXPECT_DOUBLE_EQ(item.Prod.vUnTrib, 0.1234567891);
    nfe.cana.qTotMes = 123.456789;
    EXPECT_DOUBLE_EQ(nfe.cana.qTotMes, 123.456789);
    // The time must survive the trip through TDateTime to the exact second.
    nfe.Ide.dEmi = TDateTime::fromParts(2021, 3, 5, 14, 7, 9);
    EXPECT_EQ(nfe.Ide.dEmi.toDateTime(), QDateTime(QDate(2021, 3, 5), QTime(14, 7, 9)));
}

} // namespace
