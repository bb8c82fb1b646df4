// Tests of the NF-e XML writer: the schema set and its manifest, the
// validator, reviewed golden texts of whole documents and of every tax
// situation, validated against the official schema, the alert texts, and the
// escaping of outside texts.
#include "documentonfe.h"
#include "referencianfe.h"

#include "fiscal/nfe_model/tnfew.h"
#include "fiscal/nfe_model/ttimezoneconf.h"
#include "fiscal/nfe_model/validadorxsd.h"
#include "platform/testing/printto.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>

#include <functional>

using namespace nvx::nfe;
using namespace Qt::Literals::StringLiterals;
using nvx::Currency;


namespace {

using teste::aceitoPeloSchema;
using teste::compararComReferencia;
using teste::gerar;
using teste::R;
using teste::Schemas;
using teste::SchemaNFe;
using teste::trecho;
using teste::txt;

} // namespace

TEST(SchemasNFe, ConferemComOManifesto)
{
    QFile m(Schemas + u"/MD5SUMS");
    ASSERT_TRUE(m.open(QIODevice::ReadOnly));
    QStringList listados;
    for (const QByteArray& linha : m.readAll().split('\n')) {
        if (linha.trimmed().isEmpty())
            continue;
        const QString md5 = QString::fromLatin1(linha.left(32));
        const QString nome = QString::fromLatin1(linha.mid(34).trimmed());
        listados << nome;
        QFile x(Schemas + u'/' + nome);
        ASSERT_TRUE(x.open(QIODevice::ReadOnly)) << txt(nome);
        EXPECT_EQ(txt(md5), txt(QString::fromLatin1(QCryptographicHash::hash(x.readAll(), QCryptographicHash::Md5).toHex())))
            << txt(nome);
    }
    QStringList presentes = QDir(Schemas).entryList({u"*.xsd"_s}, QDir::Files);
    listados.sort();
    presentes.sort();
    EXPECT_EQ(listados, presentes);
    EXPECT_EQ(192, listados.size());
    EXPECT_TRUE(listados.contains(u"leiauteNFe_v4.00.xsd"_s));
}

TEST(ValidadorXSD, ErrosComLinhaENadaDeRede)
{
    QStringList erros;
    EXPECT_FALSE(ValidarXSD("<NFe xmlns=\"http://www.portalfiscal.inf.br/nfe\"/>", SchemaNFe, &erros));
    ASSERT_EQ(1, erros.size());
    EXPECT_TRUE(erros[0].startsWith(u"Linha 1: "_s)) << txt(erros[0]);

    EXPECT_FALSE(ValidarXSD("<NFe>\n<a></b>", SchemaNFe, &erros));
    ASSERT_FALSE(erros.isEmpty());
    EXPECT_TRUE(erros[0].startsWith(u"Linha 2: "_s)) << txt(erros[0]);

    // A document that asks for an outside DTD or entity is read without fetching it.
    const QByteArray externo = "<?xml version=\"1.0\"?>\n<!DOCTYPE NFe SYSTEM \"http://127.0.0.1:9/x.dtd\">\n"
                               "<NFe xmlns=\"http://www.portalfiscal.inf.br/nfe\"/>";
    EXPECT_FALSE(ValidarXSD(externo, SchemaNFe, &erros));
    EXPECT_FALSE(ValidarXSD("<a/>", Schemas + u"/inexistente.xsd", &erros));
    ASSERT_EQ(1, erros.size());
    EXPECT_TRUE(erros[0].startsWith(u"Arquivo de schema não encontrado"_s));
}

TEST(TNFeW, NFeMinimaSemAlertasAceitaPeloSchema)
{
    TNFe nfe;
    teste::PreencherNFe(nfe);
    QStringList alertas;
    const QString xml = gerar(nfe, &alertas);
    EXPECT_TRUE(alertas.isEmpty()) << txt(alertas.join(u'\n'));
    EXPECT_TRUE(aceitoPeloSchema(xml));
    compararComReferencia(u"nfe_minima.xml"_s, xml);
    EXPECT_EQ(u"NFe35260311222333000181550010000012341123456785"_s, nfe.infNFe.ID);
    EXPECT_EQ(12345678, nfe.Ide.cNF);
    EXPECT_EQ(u"#NFe35260311222333000181550010000012341123456785"_s, nfe.signature.URI);
}

namespace {

// One one-item document per row: the item's taxes as a scenario fills them.
struct CenarioImposto {
    const char* nome;
    std::function<void(TNFe&, TDetCollectionItem&)> preencher;
};

void simples(TNFe& n, TDetCollectionItem& d, TdfCSOSNIcms csosn)
{
    n.Emit.CRT = crtSimplesNacional;
    d.Imposto.ICMS.CSOSN = csosn;
}

void st(TICMS& i)
{
    i.modBCST = dbisMargemValorAgregado;
    i.pMVAST = R(40);
    i.vBCST = R(127.4);
    i.pICMSST = R(18);
    i.vICMSST = R(6.55);
}

void proprio(TICMS& i)
{
    i.modBC = dbiValorOperacao;
    i.vBC = R(91);
    i.pICMS = R(18);
    i.vICMS = R(16.38);
}

void fcp(TICMS& i)
{
    i.vBCFCP = R(91);
    i.pFCP = R(2);
    i.vFCP = R(1.82);
}

void fcpST(TICMS& i)
{
    i.vBCFCPST = R(127.4);
    i.pFCPST = R(2);
    i.vFCPST = R(0.73);
}

void retido(TICMS& i)
{
    i.vBCSTRet = R(80);
    i.pST = R(18);
    i.vICMSSubstituto = R(9.1);
    i.vICMSSTRet = R(5.3);
}

void efetivo(TICMS& i)
{
    i.pRedBCEfet = R(10);
    i.vBCEfet = R(81.9);
    i.pICMSEfet = R(18);
    i.vICMSEfet = R(14.74);
}

void cst(TDetCollectionItem& d, TdfCSTIcms c)
{
    d.Imposto.ICMS.CST = c;
}

const CenarioImposto Cenarios[] = {
    {"cst00", [](TNFe&, TDetCollectionItem& d) { cst(d, cst00); proprio(d.Imposto.ICMS); fcp(d.Imposto.ICMS); }},
    {"cst10", [](TNFe&, TDetCollectionItem& d) {
         cst(d, cst10); proprio(d.Imposto.ICMS); fcp(d.Imposto.ICMS); st(d.Imposto.ICMS); fcpST(d.Imposto.ICMS); }},
    {"cst20", [](TNFe&, TDetCollectionItem& d) {
         TICMS& i = d.Imposto.ICMS;
         cst(d, cst20); proprio(i); i.pRedBC = R(33.33); i.vBC = R(60.67); i.vICMS = R(10.92);
         i.vICMSDeson = R(5.46); i.motDesICMS = mdiOutros; }},
    {"cst30", [](TNFe&, TDetCollectionItem& d) {
         TICMS& i = d.Imposto.ICMS;
         cst(d, cst30); st(i); fcpST(i); i.vICMSDeson = R(16.38); i.motDesICMS = mdiAmazoniaLivreComercio; }},
    {"cst40", [](TNFe&, TDetCollectionItem& d) {
         cst(d, cst40); d.Imposto.ICMS.vICMSDeson = R(16.38); d.Imposto.ICMS.motDesICMS = mdiOutros; }},
    {"cst41", [](TNFe&, TDetCollectionItem& d) { cst(d, cst41); }},
    {"cst50", [](TNFe&, TDetCollectionItem& d) { cst(d, cst50); }},
    {"cst51", [](TNFe&, TDetCollectionItem& d) {
         TICMS& i = d.Imposto.ICMS;
         cst(d, cst51); proprio(i); i.pRedBC = R(0); i.vICMSOp = R(16.38); i.pDif = R(50); i.vICMSDif = R(8.19);
         i.vICMS = R(8.19); }},
    {"cst60", [](TNFe&, TDetCollectionItem& d) {
         TICMS& i = d.Imposto.ICMS;
         cst(d, cst60); retido(i); i.vBCFCPSTRet = R(80); i.pFCPSTRet = R(2); i.vFCPSTRet = R(1.6); efetivo(i); }},
    {"cst70", [](TNFe&, TDetCollectionItem& d) {
         TICMS& i = d.Imposto.ICMS;
         cst(d, cst70); proprio(i); i.pRedBC = R(10); fcp(i); st(i); fcpST(i); i.vICMSDeson = R(1.64);
         i.motDesICMS = mdiOutros; }},
    {"cst90", [](TNFe&, TDetCollectionItem& d) {
         TICMS& i = d.Imposto.ICMS;
         cst(d, cst90); proprio(i); fcp(i); st(i); fcpST(i); i.vICMSDeson = R(1.64); i.motDesICMS = mdiOutros; }},
    {"cstPart10", [](TNFe&, TDetCollectionItem& d) {
         TICMS& i = d.Imposto.ICMS;
         cst(d, cstPart10); proprio(i); st(i); i.pBCOp = R(100); i.UFST = u"RJ"_s; }},
    {"cstPart90", [](TNFe&, TDetCollectionItem& d) {
         TICMS& i = d.Imposto.ICMS;
         cst(d, cstPart90); proprio(i); st(i); i.pBCOp = R(60); i.UFST = u"MG"_s; }},
    {"cstRep41", [](TNFe&, TDetCollectionItem& d) {
         TICMS& i = d.Imposto.ICMS;
         cst(d, cstRep41); retido(i); i.vBCSTDest = R(80); i.vICMSSTDest = R(9.6); }},
    {"cstRep60", [](TNFe&, TDetCollectionItem& d) {
         TICMS& i = d.Imposto.ICMS;
         cst(d, cstRep60); retido(i); i.vBCFCPSTRet = R(80); i.pFCPSTRet = R(2); i.vFCPSTRet = R(1.6);
         i.vBCSTDest = R(80); i.vICMSSTDest = R(9.6); efetivo(i); }},
    {"csosn101", [](TNFe& n, TDetCollectionItem& d) {
         simples(n, d, csosn101); d.Imposto.ICMS.pCredSN = R(2.56); d.Imposto.ICMS.vCredICMSSN = R(2.33); }},
    {"csosn102", [](TNFe& n, TDetCollectionItem& d) { simples(n, d, csosn102); }},
    {"csosn103", [](TNFe& n, TDetCollectionItem& d) { simples(n, d, csosn103); }},
    {"csosn201", [](TNFe& n, TDetCollectionItem& d) {
         simples(n, d, csosn201); st(d.Imposto.ICMS); fcpST(d.Imposto.ICMS);
         d.Imposto.ICMS.pCredSN = R(2.56); d.Imposto.ICMS.vCredICMSSN = R(2.33); }},
    {"csosn202", [](TNFe& n, TDetCollectionItem& d) { simples(n, d, csosn202); st(d.Imposto.ICMS); }},
    {"csosn203", [](TNFe& n, TDetCollectionItem& d) {
         simples(n, d, csosn203); st(d.Imposto.ICMS); fcpST(d.Imposto.ICMS); }},
    {"csosn300", [](TNFe& n, TDetCollectionItem& d) { simples(n, d, csosn300); }},
    {"csosn400", [](TNFe& n, TDetCollectionItem& d) { simples(n, d, csosn400); }},
    {"csosn500", [](TNFe& n, TDetCollectionItem& d) {
         simples(n, d, csosn500); retido(d.Imposto.ICMS); efetivo(d.Imposto.ICMS); }},
    {"csosn900", [](TNFe& n, TDetCollectionItem& d) {
         simples(n, d, csosn900); proprio(d.Imposto.ICMS); st(d.Imposto.ICMS); fcpST(d.Imposto.ICMS);
         d.Imposto.ICMS.pCredSN = R(2.56); d.Imposto.ICMS.vCredICMSSN = R(2.33); }},
    {"ipi_aliquota", [](TNFe&, TDetCollectionItem& d) {
         TIPI& i = d.Imposto.IPI; i.CST = ipi50; i.vBC = R(91); i.pIPI = R(10); i.vIPI = R(9.1); }},
    {"ipi_unidade", [](TNFe&, TDetCollectionItem& d) {
         TIPI& i = d.Imposto.IPI; i.CST = ipi99; i.cEnq = u"301"_s; i.qUnid = R(2); i.vUnid = R(1.5); i.vIPI = R(3); }},
    {"ipi_nao_tributado", [](TNFe&, TDetCollectionItem& d) { d.Imposto.IPI.CST = ipi52; }},
    {"ii", [](TNFe& n, TDetCollectionItem& d) {
         n.Ide.tpNF = tnEntrada; d.Prod.CFOP = u"3102"_s; TII& i = d.Imposto.II;
         i.vBc = R(91); i.vDespAdu = R(5); i.vII = R(10); }},
    {"pis_cofins_aliquota", [](TNFe&, TDetCollectionItem& d) {
         TImposto& i = d.Imposto;
         i.PIS.CST = pis01; i.PIS.vBC = R(91); i.PIS.pPIS = R(1.65); i.PIS.vPIS = R(1.5);
         i.COFINS.CST = cof02; i.COFINS.vBC = R(91); i.COFINS.pCOFINS = R(7.6); i.COFINS.vCOFINS = R(6.92); }},
    {"pis_cofins_quantidade", [](TNFe&, TDetCollectionItem& d) {
         TImposto& i = d.Imposto;
         i.PIS.CST = pis03; i.PIS.qBCProd = R(2); i.PIS.vAliqProd = R(0.5); i.PIS.vPIS = R(1);
         i.COFINS.CST = cof03; i.COFINS.qBCProd = R(2); i.COFINS.vAliqProd = R(1.25); i.COFINS.vCOFINS = R(2.5); }},
    {"pis_cofins_outras", [](TNFe&, TDetCollectionItem& d) {
         TImposto& i = d.Imposto;
         i.PIS.CST = pis99; i.PIS.vBC = R(91); i.PIS.pPIS = R(0.65); i.PIS.vPIS = R(0.59);
         i.COFINS.CST = cof49; i.COFINS.qBCProd = R(2); i.COFINS.vAliqProd = R(1); i.COFINS.vCOFINS = R(2); }},
    {"pis_cofins_st_aliquota", [](TNFe&, TDetCollectionItem& d) {
         TImposto& i = d.Imposto;
         i.PISST.vBc = R(91); i.PISST.pPis = R(1.65); i.PISST.vPIS = R(1.5);
         i.COFINSST.vBC = R(91); i.COFINSST.pCOFINS = R(7.6); i.COFINSST.vCOFINS = R(6.92); }},
    {"pis_cofins_st_quantidade", [](TNFe&, TDetCollectionItem& d) {
         TImposto& i = d.Imposto;
         i.PISST.qBCProd = R(2); i.PISST.vAliqProd = R(0.5); i.PISST.vPIS = R(1);
         i.COFINSST.qBCProd = R(2); i.COFINSST.vAliqProd = R(1.25); i.COFINSST.vCOFINS = R(2.5); }},
    {"issqn_servico", [](TNFe&, TDetCollectionItem& d) {
         d.Prod.CFOP = u"5933"_s; d.Prod.NCM = u"00"_s;
         TISSQN& s = d.Imposto.ISSQN;
         s.cListServ = u"14.01"_s; s.vBC = R(91); s.vAliq = R(5); s.vISSQN = R(4.55); s.cMunFG = 3550308;
         s.indISS = iiExigivel; s.indIncentivo = iiNao; }},
    {"icms_uf_destino", [](TNFe& n, TDetCollectionItem& d) {
         n.Ide.idDest = doInterestadual; d.Prod.CFOP = u"6108"_s;
         TICMSUFDest& u = d.Imposto.ICMSUFDest;
         u.vBCUFDest = R(91); u.vBCFCPUFDest = R(91); u.pFCPUFDest = R(2); u.pICMSUFDest = R(18);
         u.pICMSInter = R(12); u.pICMSInterPart = R(100); u.vFCPUFDest = R(1.82); u.vICMSUFDest = R(5.46); }},
};

void PrintTo(const CenarioImposto& c, std::ostream* os)
{
    *os << c.nome;
}

class ImpostosDoItem : public ::testing::TestWithParam<CenarioImposto> {};

std::string nomeCenario(const ::testing::TestParamInfo<CenarioImposto>& info)
{
    return info.param.nome;
}

} // namespace

TEST_P(ImpostosDoItem, ConfereComAReferenciaEOSchema)
{
    TNFe nfe;
    teste::PreencherNFe(nfe);
    GetParam().preencher(nfe, nfe.Det[0]);
    QStringList alertas;
    const QString xml = gerar(nfe, &alertas);
    EXPECT_TRUE(alertas.isEmpty()) << txt(alertas.join(u'\n'));
    EXPECT_TRUE(aceitoPeloSchema(xml));
    compararComReferencia(u"imposto_"_s + QString::fromLatin1(GetParam().nome) + u".xml", trecho(xml, u"imposto"_s));
}

INSTANTIATE_TEST_SUITE_P(Cenarios, ImpostosDoItem, ::testing::ValuesIn(Cenarios), nomeCenario);

// The situations without a group of layout 4.00 still give a well-formed
// group (the head only), which the schema refuses.
TEST(TNFeW, SituacoesSemGrupoProprioSaoRecusadasPeloSchema)
{
    const struct {
        TdfCRT crt;
        TdfCSTIcms cst;
        TdfCSOSNIcms csosn;
        const char* grupo;
    } casos[] = {
        {crtRegimeNormal, cst45, csosnVazio, "<ICMS><ICMS><orig>0</orig><CST>45</CST></ICMS></ICMS>"},
        {crtRegimeNormal, cst80, csosnVazio, "<ICMS><ICMS80><orig>0</orig><CST>80</CST></ICMS80></ICMS>"},
        {crtRegimeNormal, cst81, csosnVazio, "<ICMS><ICMS81><orig>0</orig><CST>81</CST></ICMS81></ICMS>"},
        {crtRegimeNormal, cstVazio, csosnVazio, "<ICMS><ICMS><orig>0</orig><CST/></ICMS></ICMS>"},
        {crtRegimeNormal, cstICMSOutraUF, csosnVazio, "<ICMS><ICMS><orig>0</orig><CST>90</CST></ICMS></ICMS>"},
        {crtRegimeNormal, cstICMSSN, csosnVazio, "<ICMS><ICMS><orig>0</orig><CST>SN</CST></ICMS></ICMS>"},
        {crtSimplesNacional, cst41, csosnVazio, "<ICMS><ICMSSN><orig>0</orig><CSOSN>0</CSOSN></ICMSSN></ICMS>"},
    };
    for (const auto& c : casos) {
        TNFe nfe;
        teste::PreencherNFe(nfe);
        nfe.Emit.CRT = c.crt;
        nfe.Det[0].Imposto.ICMS.CST = c.cst;
        nfe.Det[0].Imposto.ICMS.CSOSN = c.csosn;
        const QString xml = gerar(nfe);
        EXPECT_TRUE(xml.contains(QString::fromUtf8(c.grupo))) << c.grupo << "\n" << txt(trecho(xml, u"ICMS"_s));
        QStringList erros;
        EXPECT_FALSE(ValidarXSD(xml.toUtf8(), SchemaNFe, &erros)) << c.grupo;
    }
}
