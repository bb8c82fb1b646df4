/*
 * Checks how the sale and cancellation documents behave when emptied and when their issue moment
 * is read in parts. A helper fills a sale, one of the two resets runs on it, and the fields are
 * compared: Clear must bring back the initial values, while ClearSessao must drop the coupon's own
 * data and keep what describes the device, the register and the issuer. The other tests cover the
 * day and time views over the single field dhEmi, and the same two resets on a cancellation.
 */
#include "fiscal/printing/sat/tcfe.h"
#include "fiscal/printing/sat/tcfecanc.h"

#include <gtest/gtest.h>

using namespace nvx;
using nvx::nfe::TDateTime;

namespace {

// Uses values that differ from the ones Clear leaves, such as taProducao against taHomologacao and
// RTRegimeNormal against RTSimplesNacional, so a reset that skips one of the fields compared later
// fails the test. Det, Pagto and obsFisco get one entry each, so their counts must fall from 1 to
// 0.
void preencheVenda(cfe::TCFe& c)
{
    c.infCFe.versao = Currency::fromDouble(0.08);
    c.infCFe.ID = QStringLiteral("35150811111111111111591234567890001234567891");
    c.ide.cUF = 35;
    c.ide.cNF = 123;
    c.ide.modelo = 59;
    c.ide.nserieSAT = 900004019;
    c.ide.nCFe = 72;
    c.ide.dhEmi = TDateTime::fromParts(2015, 8, 20, 14, 30, 5);
    c.ide.tpAmb = nfe::taProducao;
    c.ide.CNPJ = QStringLiteral("16716114000172");
    c.ide.signAC = QStringLiteral("SGR-SAT");
    c.ide.assinaturaQRCODE = QStringLiteral("Q");
    c.ide.numeroCaixa = 7;
    c.Emit.xNome = QStringLiteral("LIVRARIA");
    c.Emit.cRegTrib = nfe::RTRegimeNormal;
    c.Dest.CNPJCPF = QStringLiteral("11111111111");
    c.Det.New().Prod.xProd = QStringLiteral("LIVRO");
    c.Pagto.New().vMP = Currency::fromUnits(10);
    c.Pagto.vTroco = Currency::fromUnits(1);
    c.InfAdic.infCpl = QStringLiteral("obs");
    c.obsFisco.New().xCampo = QStringLiteral("x");
    c.Signature.DigestValue = QStringLiteral("d");
    c.XMLOriginal = QStringLiteral("<CFe/>");
    c.NomeArquivo = QStringLiteral("/tmp/a.xml");
}

} // namespace

TEST(CFeModelo, ClearDeixaOsValoresIniciais)
{
    cfe::TCFe c;
    preencheVenda(c);
    c.Clear();
    EXPECT_EQ(c.infCFe.versao, Currency());
    EXPECT_TRUE(c.infCFe.ID.isEmpty());
    EXPECT_EQ(c.ide.tpAmb, nfe::taHomologacao);
    EXPECT_EQ(c.ide.nserieSAT, 0);
    EXPECT_EQ(c.Emit.cRegTrib, nfe::RTSimplesNacional);
    // preencheVenda sets neither this field nor indRatISSQN, so these two lines check that Clear
    // leaves the right defaults, not that it undoes a change.
    EXPECT_EQ(c.Emit.cRegTribISSQN, nfe::RTISSNenhum);
    EXPECT_EQ(c.Emit.indRatISSQN, nfe::irSim);
    EXPECT_TRUE(c.Emit.xNome.isEmpty());
    EXPECT_EQ(c.Det.Count(), 0);
    EXPECT_EQ(c.Pagto.Count(), 0);
    EXPECT_EQ(c.Pagto.vTroco, Currency());
    EXPECT_EQ(c.obsFisco.Count(), 0);
    EXPECT_TRUE(c.Signature.DigestValue.isEmpty());
    EXPECT_TRUE(c.XMLOriginal.isEmpty());
    EXPECT_TRUE(c.NomeArquivo.isEmpty());
    // Det was just found empty, so this item is created after the reset and must carry its own
    // defaults, with nothing left of the item Clear removed.
    const auto& item = c.Det.New();
    EXPECT_EQ(item.Prod.indRegra, nfe::irArredondamento);
    EXPECT_EQ(item.Imposto.ISSQN.indIncFisc, nfe::iiNao);
    EXPECT_EQ(item.Imposto.ICMS.orig, nfe::oeNacional);
}

TEST(CFeModelo, ClearSessaoGuardaOAparelhoEOEmitente)
{
    cfe::TCFe c;
    preencheVenda(c);
    c.ClearSessao();
    // The key outlives ClearSessao although nCFe and cNF go back to zero, so an empty ID is a sign
    // of Clear and not of ClearSessao.
    EXPECT_EQ(c.infCFe.ID, QStringLiteral("35150811111111111111591234567890001234567891"));
    EXPECT_EQ(c.ide.cUF, 35);
    EXPECT_EQ(c.ide.modelo, 59);
    EXPECT_EQ(c.ide.nserieSAT, 900004019);
    EXPECT_EQ(c.ide.tpAmb, nfe::taProducao);
    EXPECT_EQ(c.ide.CNPJ, QStringLiteral("16716114000172"));
    EXPECT_EQ(c.ide.signAC, QStringLiteral("SGR-SAT"));
    EXPECT_EQ(c.ide.numeroCaixa, 7);
    EXPECT_EQ(c.Emit.xNome, QStringLiteral("LIVRARIA"));
    EXPECT_EQ(c.Emit.cRegTrib, nfe::RTRegimeNormal);
    // What changes from coupon to coupon is emptied.
    EXPECT_EQ(c.ide.cNF, 0);
    EXPECT_EQ(c.ide.nCFe, 0);
    EXPECT_TRUE(c.ide.dhEmi.isZero());
    EXPECT_TRUE(c.ide.assinaturaQRCODE.isEmpty());
    EXPECT_TRUE(c.Dest.CNPJCPF.isEmpty());
    EXPECT_EQ(c.Det.Count(), 0);
    EXPECT_EQ(c.Pagto.Count(), 0);
    EXPECT_TRUE(c.InfAdic.infCpl.isEmpty());
    EXPECT_EQ(c.obsFisco.Count(), 0);
    EXPECT_TRUE(c.XMLOriginal.isEmpty());
}

TEST(CFeModelo, DiaEHoraSaoVistasDeDhEmi)
{
    cfe::TCFe c;
    c.ide.dhEmi = TDateTime::fromParts(2015, 8, 20, 14, 30, 5);
    EXPECT_EQ(c.ide.dEmi().date(), QDate(2015, 8, 20));
    EXPECT_EQ(c.ide.dEmi().time(), QTime(0, 0));
    EXPECT_EQ(c.ide.hEmi().time(), QTime(14, 30, 5));

    c.ide.setdEmi(TDateTime::fromParts(2016, 1, 2, 9, 9, 9)); // the time of the value is ignored
    EXPECT_EQ(c.ide.dhEmi.toDateTime(), QDateTime(QDate(2016, 1, 2), QTime(14, 30, 5)));
    c.ide.sethEmi(TDateTime::fromParts(2000, 5, 5, 8, 1, 2)); // the day of the value is ignored
    EXPECT_EQ(c.ide.dhEmi.toDateTime(), QDateTime(QDate(2016, 1, 2), QTime(8, 1, 2)));

    cfecanc::TCFeCanc k;
    // Day and time are copied separately into a document whose dhEmi was never set; together they
    // must rebuild the full moment, here 2016-01-02 08:01:02. TNvSAT::CFe2CFeCanc copies the
    // sale's moment in the same way.
    k.infCFe.setdEmi(c.ide.dEmi());
    k.infCFe.sethEmi(c.ide.hEmi());
    EXPECT_EQ(k.infCFe.dhEmi, c.ide.dhEmi);
}

TEST(CFeModelo, CancelamentoClearEClearSessao)
{
    cfecanc::TCFeCanc k;
    k.infCFe.ID = QStringLiteral("1");
    k.infCFe.chCanc = QStringLiteral("CFe1");
    k.ide.cUF = 35;
    k.ide.nCFe = 9;
    k.ide.numeroCaixa = 2;
    k.Emit.xNome = QStringLiteral("LIVRARIA");
    k.Dest.CNPJCPF = QStringLiteral("1");
    k.Total.vCFe = Currency::fromUnits(5);
    k.InfAdic.obsFisco.New();
    k.ClearSessao();
    EXPECT_EQ(k.infCFe.chCanc, QStringLiteral("CFe1"));
    EXPECT_EQ(k.ide.cUF, 35);
    EXPECT_EQ(k.ide.numeroCaixa, 2);
    EXPECT_EQ(k.Emit.xNome, QStringLiteral("LIVRARIA"));
    EXPECT_EQ(k.ide.nCFe, 0);
    EXPECT_TRUE(k.Dest.CNPJCPF.isEmpty());
    EXPECT_EQ(k.Total.vCFe, Currency());
    EXPECT_EQ(k.InfAdic.obsFisco.Count(), 0);
    // Clear has to come after the checks on ClearSessao, because it also empties the fields those
    // checks expect to be kept.
    k.Clear();
    EXPECT_TRUE(k.infCFe.ID.isEmpty());
    EXPECT_EQ(k.ide.cUF, 0);
    EXPECT_TRUE(k.Emit.xNome.isEmpty());
}
