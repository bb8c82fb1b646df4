// Tests of the NF-e XML writer: the schema set and its manifest, the
// validator, reviewed golden texts of whole documents and of every tax
// situation, validated against the official schema, the alert texts, and the
// escaping of outside texts.
#include "documentonfe.h"
#include "referencianfe.h"

#include "fiscal/nfe_model/cp1252.h"
#include "fiscal/nfe_model/tnfew.h"
#include "fiscal/nfe_model/ttimezoneconf.h"
#include "fiscal/nfe_model/validadorxsd.h"
#include "platform/testing/printto.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>

#include <libxml/parser.h>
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

// Each manifest line is hashed against its file first; the folder listing is then compared with
// the manifest, so the test fails on a changed, missing or unlisted schema alike.
TEST(SchemasNFe, ConferemComOManifesto)
{
    QFile m(Schemas + u"/MD5SUMS");
    ASSERT_TRUE(m.open(QIODevice::ReadOnly));
    QStringList listados;
    for (const QByteArray& linha : m.readAll().split('\n')) {
        // Splitting on the line feed leaves an empty piece after the last line, which would
        // otherwise be read as a file with no name.
        if (linha.trimmed().isEmpty())
            continue;
        // The manifest has the md5sum form: 32 hex digits, two separator characters, then the name
        // from position 34. Trimming the name also drops a carriage return, should the manifest
        // have been saved with CRLF.
        const QString md5 = QString::fromLatin1(linha.left(32));
        const QString nome = QString::fromLatin1(linha.mid(34).trimmed());
        listados << nome;
        QFile x(Schemas + u'/' + nome);
        // A file that cannot be opened ends the test here, while a wrong hash below is only
        // recorded, so one run lists all the mismatches up to that point.
        ASSERT_TRUE(x.open(QIODevice::ReadOnly)) << txt(nome);
        EXPECT_EQ(txt(md5), txt(QString::fromLatin1(QCryptographicHash::hash(x.readAll(), QCryptographicHash::Md5).toHex())))
            << txt(nome);
    }
    // The loop above cannot notice a schema that is in the folder but not in the manifest; this
    // listing can. Both lists are sorted because the manifest's order need not be that of the
    // directory.
    QStringList presentes = QDir(Schemas).entryList({u"*.xsd"_s}, QDir::Files);
    listados.sort();
    presentes.sort();
    EXPECT_EQ(listados, presentes);
    // Adding or removing a schema means changing the manifest and this number together.
    EXPECT_EQ(192, listados.size());
    EXPECT_TRUE(listados.contains(u"leiauteNFe_v4.00.xsd"_s));
}

// The same list goes into every call, so the checks on its size and first entry also require the
// validator to replace the old errors and not append to them.
TEST(ValidadorXSD, ErrosComLinhaENadaDeRede)
{
    QStringList erros;
    // The text is well formed and in the right namespace but has no content, so what is reported
    // is a single schema error and not a parsing error.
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
    // A schema path that does not exist gives a refusal with one message of its own, without a
    // line number, as the document was never the problem.
    EXPECT_FALSE(ValidarXSD("<a/>", Schemas + u"/inexistente.xsd", &erros));
    ASSERT_EQ(1, erros.size());
    EXPECT_TRUE(erros[0].startsWith(u"Arquivo de schema não encontrado"_s));
}

// The base case that the other tests start from: a document as PreencherNFe leaves it must give no
// alert, so that an alert seen elsewhere comes from what that test changed.
TEST(TNFeW, NFeMinimaSemAlertasAceitaPeloSchema)
{
    TNFe nfe;
    teste::PreencherNFe(nfe);
    QStringList alertas;
    const QString xml = gerar(nfe, &alertas);
    EXPECT_TRUE(alertas.isEmpty()) << txt(alertas.join(u'\n'));
    EXPECT_TRUE(aceitoPeloSchema(xml));
    compararComReferencia(u"nfe_minima.xml"_s, xml);
    // Running the writer also fills the model. The ID is "NFe" and 44 digits: 35 (state), 2603
    // (year and month), the 14 of the CNPJ, 55 (model), 001 (series), 000001234 (number), 1
    // (emission type), 12345678 (cNF) and the check digit 5.
    EXPECT_EQ(u"NFe35260311222333000181550010000012341123456785"_s, nfe.infNFe.ID);
    EXPECT_EQ(12345678, nfe.Ide.cNF);
    // The signature refers to the signed element by its ID, so the URI has to be that ID after a
    // "#", and must follow it whenever the key changes.
    EXPECT_EQ(u"#NFe35260311222333000181550010000012341123456785"_s, nfe.signature.URI);

    // Indented as the settings may ask, signature block included.
    const QString identado = gerar(nfe, nullptr, [](TNFeW& w) { w.Gerador().Opcoes.IdentarXML = true; });
    EXPECT_TRUE(identado.contains(u"\r\n   <infNFe versao=\"4.00\""_s));
    // The signature block starts at the margin, right after the line break, and not at the
    // indentation of infNFe.
    EXPECT_TRUE(identado.contains(u"</infNFe>\r\n<Signature xmlns="_s));
    EXPECT_TRUE(aceitoPeloSchema(identado));
}

namespace {

// One one-item document per row: the item's taxes as a scenario fills them.
struct CenarioImposto {
    // Used both as the test's name and in the name of the reference file: "cst00" is compared with
    // imposto_cst00.xml. It must be unique and hold only letters, digits and underscores, as
    // GoogleTest demands of parameter names.
    const char* nome;
    // Runs on a document already filled by PreencherNFe and changes only what the scenario needs.
    // It gets the whole document besides the item because some taxes depend on the issuer's regime
    // or on the operation's destination.
    std::function<void(TNFe&, TDetCollectionItem&)> preencher;
};

// The regime sits on the issuer and the CSOSN on the item, and both are needed: the writer picks
// the CSOSN groups by the regime, and the CST is then not used.
void simples(TNFe& n, TDetCollectionItem& d, TdfCSOSNIcms csosn)
{
    n.Emit.CRT = crtSimplesNacional;
    d.Imposto.ICMS.CSOSN = csosn;
}

// Substitution figures built on the item's 91.00: a margin of 40% gives 91 × 1.40 = 127.40, 18% of
// that is 22.93, and less the 16.38 of the item's own tax 6.55 remains.
void st(TICMS& i)
{
    i.modBCST = dbisMargemValorAgregado;
    i.pMVAST = R(40);
    i.vBCST = R(127.4);
    i.pICMSST = R(18);
    i.vICMSST = R(6.55);
}

// The item's own ICMS: 18% of 91.00 is 16.38. Scenarios with a reduced base or a deferral call
// this first and then overwrite some of its values.
void proprio(TICMS& i)
{
    i.modBC = dbiValorOperacao;
    i.vBC = R(91);
    i.pICMS = R(18);
    i.vICMS = R(16.38);
}

// The poverty fund on the item's own base: 2% of 91.00 is 1.82.
void fcp(TICMS& i)
{
    i.vBCFCP = R(91);
    i.pFCP = R(2);
    i.vFCP = R(1.82);
}

// The fund on the substitution base: 2% of 127.40 is 2.55, less the 1.82 of fcp, which leaves
// 0.73.
void fcpST(TICMS& i)
{
    i.vBCFCPST = R(127.4);
    i.pFCPST = R(2);
    i.vFCPST = R(0.73);
}

// Tax withheld earlier in the chain: 18% of 80 is 14.40, of which 9.10 was the substitute's own
// tax and 5.30 was withheld.
void retido(TICMS& i)
{
    i.vBCSTRet = R(80);
    i.pST = R(18);
    i.vICMSSubstituto = R(9.1);
    i.vICMSSTRet = R(5.3);
}

// The effective tax of a sale whose ICMS was already withheld: 91.00 less 10% is 81.90, and 18% of
// that is 14.74.
void efetivo(TICMS& i)
{
    i.pRedBCEfet = R(10);
    i.vBCEfet = R(81.9);
    i.pICMSEfet = R(18);
    i.vICMSEfet = R(14.74);
}

// Only the item changes here; the issuer's regime stays as PreencherNFe set it, unlike in simples.
void cst(TDetCollectionItem& d, TdfCSTIcms c)
{
    d.Imposto.ICMS.CST = c;
}

// Each row becomes a test of its own. The amounts are consistent where it is easy to make them so,
// but what is tested is which elements are written, in what order and with how many decimals.
const CenarioImposto Cenarios[] = {
    {"cst00", [](TNFe&, TDetCollectionItem& d) { cst(d, cst00); proprio(d.Imposto.ICMS); fcp(d.Imposto.ICMS); }},
    {"cst10", [](TNFe&, TDetCollectionItem& d) {
         // All four blocks of figures go together here: the own tax, its fund, the substitution
         // and the substitution's fund.
         cst(d, cst10); proprio(d.Imposto.ICMS); fcp(d.Imposto.ICMS); st(d.Imposto.ICMS); fcpST(d.Imposto.ICMS); }},
    {"cst20", [](TNFe&, TDetCollectionItem& d) {
         TICMS& i = d.Imposto.ICMS;
         // The base and the tax are set after proprio, which would otherwise put 91 and 16.38
         // back. A reduction of 33.33% gives 60.67, and 18% of it is 10.92.
         cst(d, cst20); proprio(i); i.pRedBC = R(33.33); i.vBC = R(60.67); i.vICMS = R(10.92);
         // The relief is the tax not charged: 16.38 - 10.92 = 5.46.
         i.vICMSDeson = R(5.46); i.motDesICMS = mdiOutros; }},
    {"cst30", [](TNFe&, TDetCollectionItem& d) {
         TICMS& i = d.Imposto.ICMS;
         // There is no own tax in this situation, so proprio is not called and the whole 16.38
         // appears as relief.
         cst(d, cst30); st(i); fcpST(i); i.vICMSDeson = R(16.38); i.motDesICMS = mdiAmazoniaLivreComercio; }},
    {"cst40", [](TNFe&, TDetCollectionItem& d) {
         cst(d, cst40); d.Imposto.ICMS.vICMSDeson = R(16.38); d.Imposto.ICMS.motDesICMS = mdiOutros; }},
    {"cst41", [](TNFe&, TDetCollectionItem& d) { cst(d, cst41); }},
    {"cst50", [](TNFe&, TDetCollectionItem& d) { cst(d, cst50); }},
    {"cst51", [](TNFe&, TDetCollectionItem& d) {
         TICMS& i = d.Imposto.ICMS;
         // Half of the operation's 16.38 is deferred, 8.19, and the other half stays due. That is
         // why vICMS is written over the full value that proprio left.
         cst(d, cst51); proprio(i); i.pRedBC = R(0); i.vICMSOp = R(16.38); i.pDif = R(50); i.vICMSDif = R(8.19);
         i.vICMS = R(8.19); }},
    {"cst60", [](TNFe&, TDetCollectionItem& d) {
         TICMS& i = d.Imposto.ICMS;
         // The fund withheld earlier is 2% of the same base of 80, which gives 1.60.
         cst(d, cst60); retido(i); i.vBCFCPSTRet = R(80); i.pFCPSTRet = R(2); i.vFCPSTRet = R(1.6); efetivo(i); }},
    {"cst70", [](TNFe&, TDetCollectionItem& d) {
         TICMS& i = d.Imposto.ICMS;
         // The relief of 1.64 is what a 10% reduction saves: 16.38 less the 14.74 due on 81.90.
         cst(d, cst70); proprio(i); i.pRedBC = R(10); fcp(i); st(i); fcpST(i); i.vICMSDeson = R(1.64);
         i.motDesICMS = mdiOutros; }},
    {"cst90", [](TNFe&, TDetCollectionItem& d) {
         TICMS& i = d.Imposto.ICMS;
         cst(d, cst90); proprio(i); fcp(i); st(i); fcpST(i); i.vICMSDeson = R(1.64); i.motDesICMS = mdiOutros; }},
    {"cstPart10", [](TNFe&, TDetCollectionItem& d) {
         TICMS& i = d.Imposto.ICMS;
         // The shared operation has its own enumerator although its code is also 10, because it
         // goes in a different group. The share of the base and the state owed the substitution
         // tax are filled only in the two cstPart rows.
         cst(d, cstPart10); proprio(i); st(i); i.pBCOp = R(100); i.UFST = u"RJ"_s; }},
    {"cstPart90", [](TNFe&, TDetCollectionItem& d) {
         TICMS& i = d.Imposto.ICMS;
         cst(d, cstPart90); proprio(i); st(i); i.pBCOp = R(60); i.UFST = u"MG"_s; }},
    {"cstRep41", [](TNFe&, TDetCollectionItem& d) {
         TICMS& i = d.Imposto.ICMS;
         // The destination state's part uses the same base of 80; 9.60 is 12% of it.
         cst(d, cstRep41); retido(i); i.vBCSTDest = R(80); i.vICMSSTDest = R(9.6); }},
    {"cstRep60", [](TNFe&, TDetCollectionItem& d) {
         TICMS& i = d.Imposto.ICMS;
         // The same withheld fund as in cst60, here together with the destination state's part and
         // the effective tax, so this row fills the most of the repasse group.
         cst(d, cstRep60); retido(i); i.vBCFCPSTRet = R(80); i.pFCPSTRet = R(2); i.vFCPSTRet = R(1.6);
         i.vBCSTDest = R(80); i.vICMSSTDest = R(9.6); efetivo(i); }},
    {"csosn101", [](TNFe& n, TDetCollectionItem& d) {
         // The credit passed on by a Simples issuer: 2.56% of 91.00 is 2.3296, rounded to 2.33.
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
         // The own tax, the substitution and the credit all meet in this one group, the widest of
         // the CSOSN rows.
         simples(n, d, csosn900); proprio(d.Imposto.ICMS); st(d.Imposto.ICMS); fcpST(d.Imposto.ICMS);
         d.Imposto.ICMS.pCredSN = R(2.56); d.Imposto.ICMS.vCredICMSSN = R(2.33); }},
    {"ipi_aliquota", [](TNFe&, TDetCollectionItem& d) {
         TIPI& i = d.Imposto.IPI; i.CST = ipi50; i.vBC = R(91); i.pIPI = R(10); i.vIPI = R(9.1); }},
    {"ipi_unidade", [](TNFe&, TDetCollectionItem& d) {
         // IPI by unit: 2 units at 1.50 give 3.00. The base and the rate stay unset, because
         // mixing the two ways of charging raises an alert.
         TIPI& i = d.Imposto.IPI; i.CST = ipi99; i.cEnq = u"301"_s; i.qUnid = R(2); i.vUnid = R(1.5); i.vIPI = R(3); }},
    {"ipi_nao_tributado", [](TNFe&, TDetCollectionItem& d) { d.Imposto.IPI.CST = ipi52; }},
    {"ii", [](TNFe& n, TDetCollectionItem& d) {
         // Import duty belongs to an entry from abroad, so the document becomes an entry and the
         // CFOP one of the 3000 range.
         n.Ide.tpNF = tnEntrada; d.Prod.CFOP = u"3102"_s; TII& i = d.Imposto.II;
         i.vBc = R(91); i.vDespAdu = R(5); i.vII = R(10); }},
    {"pis_cofins_aliquota", [](TNFe&, TDetCollectionItem& d) {
         TImposto& i = d.Imposto;
         // By rate: 1.65% of 91.00 is 1.50 and 7.6% is 6.92. The two taxes take different CSTs, 01
         // and 02, so both codes of the rate group get written.
         i.PIS.CST = pis01; i.PIS.vBC = R(91); i.PIS.pPIS = R(1.65); i.PIS.vPIS = R(1.5);
         i.COFINS.CST = cof02; i.COFINS.vBC = R(91); i.COFINS.pCOFINS = R(7.6); i.COFINS.vCOFINS = R(6.92); }},
    {"pis_cofins_quantidade", [](TNFe&, TDetCollectionItem& d) {
         TImposto& i = d.Imposto;
         // By quantity: 2 units at 0.50 and at 1.25 give 1.00 and 2.50, with no base or percentage
         // at all.
         i.PIS.CST = pis03; i.PIS.qBCProd = R(2); i.PIS.vAliqProd = R(0.5); i.PIS.vPIS = R(1);
         i.COFINS.CST = cof03; i.COFINS.qBCProd = R(2); i.COFINS.vAliqProd = R(1.25); i.COFINS.vCOFINS = R(2.5); }},
    {"pis_cofins_outras", [](TNFe&, TDetCollectionItem& d) {
         TImposto& i = d.Imposto;
         // The "other" group takes either way of charging, so this row uses a rate for PIS (0.65%
         // of 91.00 is 0.59) and a quantity for COFINS (2 × 1.00).
         i.PIS.CST = pis99; i.PIS.vBC = R(91); i.PIS.pPIS = R(0.65); i.PIS.vPIS = R(0.59);
         i.COFINS.CST = cof49; i.COFINS.qBCProd = R(2); i.COFINS.vAliqProd = R(1); i.COFINS.vCOFINS = R(2); }},
    {"pis_cofins_st_aliquota", [](TNFe&, TDetCollectionItem& d) {
         TImposto& i = d.Imposto;
         // The substitution groups carry no CST, so the rate is told from the quantity form by the
         // fields that are filled; the next row fills the other ones.
         i.PISST.vBc = R(91); i.PISST.pPis = R(1.65); i.PISST.vPIS = R(1.5);
         i.COFINSST.vBC = R(91); i.COFINSST.pCOFINS = R(7.6); i.COFINSST.vCOFINS = R(6.92); }},
    {"pis_cofins_st_quantidade", [](TNFe&, TDetCollectionItem& d) {
         TImposto& i = d.Imposto;
         i.PISST.qBCProd = R(2); i.PISST.vAliqProd = R(0.5); i.PISST.vPIS = R(1);
         i.COFINSST.qBCProd = R(2); i.COFINSST.vAliqProd = R(1.25); i.COFINSST.vCOFINS = R(2.5); }},
    {"issqn_servico", [](TNFe&, TDetCollectionItem& d) {
         // A service has no goods classification and is written with NCM 00, under a CFOP for
         // services. The ISSQN is 5% of 91.00, which is 4.55.
         d.Prod.CFOP = u"5933"_s; d.Prod.NCM = u"00"_s;
         TISSQN& s = d.Imposto.ISSQN;
         s.cListServ = u"14.01"_s; s.vBC = R(91); s.vAliq = R(5); s.vISSQN = R(4.55); s.cMunFG = 3550308;
         s.indISS = iiExigivel; s.indIncentivo = iiNao; }},
    {"icms_uf_destino", [](TNFe& n, TDetCollectionItem& d) {
         // The split with the destination state applies to interstate sales, so the destination
         // indicator and a 6000 CFOP go with it. The difference of rates is 18 - 12 = 6%, and 6%
         // of 91.00 is 5.46.
         n.Ide.idDest = doInterestadual; d.Prod.CFOP = u"6108"_s;
         TICMSUFDest& u = d.Imposto.ICMSUFDest;
         u.vBCUFDest = R(91); u.vBCFCPUFDest = R(91); u.pFCPUFDest = R(2); u.pICMSUFDest = R(18);
         u.pICMSInter = R(12); u.pICMSInterPart = R(100); u.vFCPUFDest = R(1.82); u.vICMSUFDest = R(5.46); }},
};

// GoogleTest finds this by the type's namespace and shows the scenario's name in its messages;
// without it, it would print the raw bytes of the structure.
void PrintTo(const CenarioImposto& c, std::ostream* os)
{
    *os << c.nome;
}

class ImpostosDoItem : public ::testing::TestWithParam<CenarioImposto> {};

// Makes the test's name end in the scenario's name and not in an index, so a row inserted in the
// middle of the table does not rename the others.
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
    // Only the imposto element is compared, so a change elsewhere in the document leaves these
    // references alone, while the schema check above still covers the whole document.
    compararComReferencia(u"imposto_"_s + QString::fromLatin1(GetParam().nome) + u".xml", trecho(xml, u"imposto"_s));
}

// Cenarios is the only list to extend: a new row becomes a test by itself, and needs a reviewed
// reference named after it.
INSTANTIATE_TEST_SUITE_P(Cenarios, ImpostosDoItem, ::testing::ValuesIn(Cenarios), nomeCenario);

// The situations without a group of layout 4.00 still give a well-formed
// group (the head only), which the schema refuses.
TEST(TNFeW, SituacoesSemGrupoProprioSaoRecusadasPeloSchema)
{
    // For the normal regime the inner element follows the CST: cst80 gives ICMS80, cst45 only a
    // bare ICMS. In the last row the Simples regime ignores cst41 and writes ICMSSN with CSOSN 0
    // for the empty value.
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
        // The expected text includes the closing tags, so it also proves that nothing follows the
        // origin and the code inside the group.
        EXPECT_TRUE(xml.contains(QString::fromUtf8(c.grupo))) << c.grupo << "\n" << txt(trecho(xml, u"ICMS"_s));
        QStringList erros;
        EXPECT_FALSE(ValidarXSD(xml.toUtf8(), SchemaNFe, &erros)) << c.grupo;
    }
}

namespace {

struct CasoAlerta {
    const char* nome;
    // Gets the writer as well as the model, because one row changes an option of the writer and
    // not the document.
    std::function<void(TNFe&, TNFeW&)> alterar;
    // Compared as a whole list: the order counts, an extra alert fails the row, and an empty list
    // means that no alert may appear.
    QStringList esperados;
};

// The same key is repeated on purpose of the count alone: the expected alert concerns how many
// references there are, not that they are equal.
void referenciasNFe(TNFe& n, int quantas)
{
    for (int i = 0; i < quantas; ++i)
        n.Ide.NFref.New().refNFe = u"35260311222333000181550010000012341123456785"_s;
}

} // namespace

// The checks of the writer Parts, each with the alert lines it gives, in the
// invoicing service's format; the text is still written in full.
TEST(TNFeW, AlertasDosCampos)
{
    // The common end of the alerts about too many occurrences; each row appends the limit of its
    // own collection, and goes one entry past it.
    const QString ocorrencias = u"Número de ocorrências maior que o máximo permitido - Máximo "_s;
    const CasoAlerta casos[] = {
        {"uf_do_documento", [](TNFe& n, TNFeW&) { n.Ide.cUF = 99; },
         {u"[ <ide>cUF ] Código do UF (Unidade da Federação) - Conteúdo inválido"_s}},
        {"uf_do_destinatario", [](TNFe& n, TNFeW&) { n.Dest.EnderDest.UF = u"XX"_s; },
         {u"[ <dest><enderDest>UF ] Sigla da UF - Conteúdo inválido"_s}},
        {"ncm_de_sete_digitos", [](TNFe& n, TNFeW&) { n.Det[0].Prod.NCM = u"4901990"_s; },
         {u"[ <det nItem=\"1\"><prod>NCM ] Código NCM - Conteúdo inválido"_s}},
        {"gtin_com_digito_errado", [](TNFe& n, TNFeW&) { n.Det[0].Prod.cEAN = u"9788535902779"_s; },
         {u"[ <det nItem=\"1\"><prod>cEAN ] Código de Barra do Item - Dígito verificador do GTIN inválido"_s}},
        {"onze_autorizados", [](TNFe& n, TNFeW&) {
             // The collection has no description, which leaves two blanks between the bracket and
             // the dash in the expected line.
             for (int i = 0; i < 11; ++i)
                 n.autXML.New().CNPJCPF = u"11144477735"_s;
         },
         {u"[ autXML ]  - "_s + ocorrencias + u"10"}},
        {"referencia_nf_modelo_1", [](TNFe& n, TNFeW&) {
             // The members are state, year and month, CNPJ, model, series and number. "2613" has a
             // thirteenth month, and 55 is not a model for a paper invoice, so two alerts come, in
             // the order of the fields.
             n.Ide.NFref.New().RefNF = {35, u"2613"_s, u"11222333000181"_s, 55, 1, 10};
         },
         {u"[ <ide><NFref><refNF>AAMM ] Ano e Mês - Periodo inválido"_s,
          u"[ <ide><NFref><refNF>mod ] Modelo - Modelo de documento inválido"_s}},
        {"quinhentas_e_uma_referencias", [](TNFe& n, TNFeW&) { referenciasNFe(n, 501); },
         {u"[ <ide>NFref ] Quantidade de Documento Fiscal - "_s + ocorrencias + u"500"}},
        {"dois_medicamentos_na_4_00", [](TNFe& n, TNFeW&) {
             n.Det[0].Prod.med.New().cProdANVISA = u"ISENTO"_s;
             n.Det[0].Prod.med.New().cProdANVISA = u"1234567890123"_s;
         },
         {u"[ <det nItem=\"1\"><prod>med ] Numero do item - "_s + ocorrencias + u"1"}},
        {"ipi_por_aliquota_e_unidade", [](TNFe& n, TNFeW&) {
             // A base and rate together with a quantity give one alert, placed on the IPITrib
             // group and not on a single field.
             TIPI& i = n.Det[0].Imposto.IPI;
             i.CST = ipi50;
             i.vBC = R(100);
             i.pIPI = R(10);
             i.qUnid = R(5);
         },
         {u"[ <det nItem=\"1\"><imposto><IPI>IPITrib ] IPI Tributável - As TAG <vBC> e <pIPI> não podem ser "
          "informadas em conjunto com as TAG <qUnid> e <vUnid>"_s}},
        {"issqn_so_com_lista", [](TNFe& n, TNFeW&) { n.Det[0].Imposto.ISSQN.cListServ = u"14.01"_s; },
         {u"[ <det nItem=\"1\"><imposto><ISSQN>cMunFG ] Código do Município FG - Conteúdo inválido"_s}},
        {"seis_reboques", [](TNFe& n, TNFeW&) {
             // The cast assigns only the vehicle part of the collection item, which lets a braced
             // list of plate, state and registration fill it.
             for (int i = 0; i < 6; ++i)
                 static_cast<TVeiculo&>(n.Transp.Reboque.New()) = {u"ABC1234"_s, u"SP"_s, QString()};
         },
         {u"[ <transp>reboque ] Reboque - "_s + ocorrencias + u"5"}},
        // A bill without a number goes without nFat, never with an empty one.
        {"fatura_so_com_liquido", [](TNFe& n, TNFeW&) { n.Cobr.Fat.vLiq = R(91); }, {}},
        {"fatura_opcional", [](TNFe& n, TNFeW& w) {
             // The same bill as in the row above, with the option turned off: neither setting may
             // raise an alert for the absent number.
             n.Cobr.Fat.vLiq = R(91);
             w.Opcoes().CamposFatObrigatorios = false;
         },
         {}},
        {"intermediador_sem_perfil", [](TNFe& n, TNFeW&) { n.infIntermed.CNPJ = u"11444777000161"_s; },
         {u"[ <infIntermed>idCadIntTran ] Nome do usuário ou identificação do perfil do vendedor no site do "
          "intermediador - Nenhum valor informado"_s}},
        {"observacoes_sem_nome_e_longo", [](TNFe& n, TNFeW&) {
             TobsContCollectionItem& c = n.InfAdic.obsCont.New();
             // This name has 21 characters, one over the limit of 20; the second observation has
             // none. Both alerts carry the same path, so only the message and the order tell the
             // contributor's from the authority's.
             c.xCampo = u"Nome de campo com 21!"_s;
             c.xTexto = u"x"_s;
             n.InfAdic.obsFisco.New().xTexto = u"y"_s;
         },
         {u"[ <infAdic>xCampo ] Identificação do Campo - Tamanho maior que o máximo permitido"_s,
          u"[ <infAdic>xCampo ] Identificação do Campo - Nenhum valor informado"_s}},
    };
    for (const CasoAlerta& c : casos) {
        TNFe nfe;
        teste::PreencherNFe(nfe);
        QStringList alertas;
        // The change is made through the writer's configuration callback, just before the text is
        // generated; the writer works on the caller's model, so it sees the change.
        const QString xml = gerar(nfe, &alertas, [&](TNFeW& w) { c.alterar(nfe, w); });
        EXPECT_EQ(c.esperados, alertas) << c.nome;
        // Reaching the end of the signature shows that an alert does not cut the document short.
        EXPECT_TRUE(xml.endsWith(u"</Signature></NFe>"_s)) << c.nome;
    }
}

TEST(TNFeW, ModeloMudadoPelaExecucao)
{
    TNFe nfe;
    teste::PreencherNFe(nfe);
    // A zero cNF asks the writer to draw a code; the check digit given here has to be replaced by
    // the one that fits the resulting key.
    nfe.Ide.cNF = 0;
    nfe.Ide.cDV = 7;
    // One code holds only blanks and the other is empty: both must count as a product without
    // GTIN.
    nfe.Det[0].Prod.cEAN = u"  "_s;
    nfe.Det[0].Prod.cEANTrib.clear();
    nfe.Det[0].Imposto.IPI.CST = ipi52;
    QStringList alertas;
    const QString xml = gerar(nfe, &alertas);
    EXPECT_TRUE(alertas.isEmpty()) << txt(alertas.join(u'\n'));
    // A drawn code, written and kept, and the key's own check digit.
    EXPECT_NE(0, nfe.Ide.cNF);
    // In the ID, cNF starts at position 38: the three letters of "NFe" and 35 digits of state,
    // date, CNPJ, model, series, number and emission type come before it.
    EXPECT_EQ(nfe.infNFe.ID.mid(38, 8).toInt(), nfe.Ide.cNF);
    EXPECT_EQ(nfe.infNFe.ID.right(1).toInt(), nfe.Ide.cDV);
    // Compared as text, so a drawn code with leading zeros has to keep all its eight digits in the
    // XML.
    EXPECT_TRUE(xml.contains(u"<cNF>"_s + nfe.infNFe.ID.mid(38, 8) + u"</cNF>"));
    EXPECT_EQ(u"SEM GTIN"_s, nfe.Det[0].Prod.cEAN);
    EXPECT_EQ(u"SEM GTIN"_s, nfe.Det[0].Prod.cEANTrib);
    EXPECT_EQ(u"999"_s, nfe.Det[0].Imposto.IPI.cEnq);
    EXPECT_TRUE(aceitoPeloSchema(xml));

    // Without the three signature values there is no Signature element.
    nfe.signature.SignatureValue.clear();
    // Emptying just one of the values is enough for the whole element to be left out.
    EXPECT_FALSE(gerar(nfe).contains(u"<Signature"_s));
}

// Outside texts can add no markup: the field name of an observation and the
// authority's reason go in escaped; a contributor's trailing blanks stay.
TEST(TNFeW, TextosDeForaNaoInjetamMarcacao)
{
    TNFe nfe;
    teste::PreencherNFe(nfe);
    TobsContCollectionItem& c = nfe.InfAdic.obsCont.New();
    // The same text goes into both observations, with its two trailing blanks, so that the
    // expected lines below show where the two kinds differ.
    c.xCampo = u"A\"&<B  "_s;
    c.xTexto = u"texto"_s;
    TobsFiscoCollectionItem& f = nfe.InfAdic.obsFisco.New();
    f.xCampo = u"A\"&<B  "_s;
    f.xTexto = u"texto"_s;
    nfe.procNFe.nProt = u"135260000012345"_s;
    nfe.procNFe.xMotivo = u"A\"&<B"_s;
    const QString xml = gerar(nfe);
    EXPECT_TRUE(xml.contains(u"<obsCont xCampo=\"A&quot;&amp;&lt;B  \"><xTexto>texto</xTexto></obsCont>"_s));
    EXPECT_TRUE(xml.contains(u"<obsFisco xCampo=\"A&quot;&amp;&lt;B\"><xTexto>texto</xTexto></obsFisco>"_s));
    EXPECT_TRUE(xml.contains(u"<xMotivo>A&quot;&amp;&lt;B</xMotivo>"_s));
    const QByteArray bytes = xml.toUtf8();
    // The buffer is a named variable because the parser reads through its raw pointer. The parser
    // returns null for text that is not well formed, which makes this a check independent of the
    // strings above.
    xmlDocPtr doc = xmlReadMemory(bytes.constData(), int(bytes.size()), "nfe.xml", nullptr, XML_PARSE_NONET);
    ASSERT_NE(nullptr, doc);
    xmlFreeDoc(doc);
}

// Numbers never follow the process locale; the offset is the system zone's.
TEST(TNFeW, LocaleEFusoDoProcesso)
{
    TNFe nfe;
    teste::PreencherNFe(nfe);
    const QString xml = gerar(nfe);
    // Under a Brazilian locale a number formatted by the process would come out as 91,00, which
    // the layout does not accept.
    EXPECT_TRUE(xml.contains(u"<vProd>91.00</vProd>"_s));
    EXPECT_TRUE(xml.contains(u"<dhEmi>2026-03-05T14:07:09"_s + FusoHorarioSistema() + u"</dhEmi>"));
    // This block runs only when the process is started with that zone; under any other, the
    // comparison above is the one that checks the offset.
    if (qgetenv("TZ") == "America/Manaus") {
        EXPECT_EQ(u"-04:00"_s, FusoHorarioSistema());
        EXPECT_TRUE(xml.contains(u"<dhEmi>2026-03-05T14:07:09-04:00</dhEmi>"_s));
    }
}

// The technical responsible's code: its hash changes with the key; without
// the code only the contact fields are written.
TEST(TNFeW, HashDoResponsavelTecnico)
{
    TNFe nfe;
    teste::PreencherNFe(nfe);
    // The last two members, the identifier and the hash, stay empty in the model: the writer is
    // given the identifier and the code, and works out the hash.
    nfe.infRespTec = {u"11222333000181"_s, u"Suporte"_s, u"suporte@norvane.com.br"_s, u"1133334444"_s, 0, QString()};
    auto comCodigo = [](TNFeW& w) {
        w.SetIdCSRT(2);
        w.SetCSRT(u"SEGREDO-DO-RESPONSAVEL"_s);
    };
    QStringList alertas;
    const QString a = gerar(nfe, &alertas, comCodigo);
    EXPECT_TRUE(alertas.isEmpty());
    // Another number gives another key, which is the only thing that changes between the two
    // hashes compared below.
    nfe.Ide.nNF = 1235;
    const QString b = gerar(nfe, nullptr, comCodigo);
    // The fragment includes its tags, 10 characters to open and 11 to close, hence the 21. The
    // remaining 28 are the Base64 form of a 20-byte digest.
    EXPECT_EQ(28, trecho(a, u"hashCSRT"_s).size() - 21);
    EXPECT_NE(trecho(a, u"hashCSRT"_s), trecho(b, u"hashCSRT"_s));
    EXPECT_FALSE(a.contains(u"SEGREDO"_s));
    EXPECT_EQ(u"<infRespTec><CNPJ>11222333000181</CNPJ><xContato>Suporte</xContato><email>suporte@norvane.com.br"
              "</email><fone>1133334444</fone></infRespTec>"_s,
              trecho(gerar(nfe), u"infRespTec"_s));
    // Layout 3.10 leaves the group out, even with the code supplied.
    nfe.infNFe.SetVersao(3.10);
    EXPECT_FALSE(gerar(nfe, nullptr, comCodigo).contains(u"infRespTec"_s));
}

// Collections over the layout's limits are written whole, with one alert each.
TEST(TNFeW, ColecoesAcimaDoLimite)
{
    TNFe nfe;
    teste::PreencherNFe(nfe);
    // PreencherNFe already gives item 1, so adding 2 to 991 makes 991 items, one over the limit of
    // 990.
    for (int i = 2; i <= 991; ++i)
        teste::AdicionarItem(nfe, i);
    for (int i = 0; i < 121; ++i) {
        TDupCollectionItem& d = nfe.Cobr.Dup.New();
        d.nDup = QString::number(i + 1);
        d.dVenc = TDateTime::fromParts(2026, 4, 1);
        d.vDup = R(1);
    }
    // The base document already holds one payment, so these hundred make 101.
    for (int i = 0; i < 100; ++i)
        nfe.pag.New().vPag = R(1);
    QStringList alertas;
    const QString xml = gerar(nfe, &alertas);
    const QString ocorrencias = u"Número de ocorrências maior que o máximo permitido - Máximo "_s;
    // The alerts come in the order in which the groups are written: items, billing, payment.
    EXPECT_EQ(QStringList({u"[ nItem ] Numero do item - "_s + ocorrencias + u"990",
                           u"[ <cobr>dup ] Numero do item - "_s + ocorrencias + u"120",
                           u"[ <pag>pag ]  - "_s + ocorrencias + u"100"}),
              alertas);
    EXPECT_EQ(991, xml.count(u"<det nItem="_s));
    EXPECT_EQ(121, xml.count(u"<dup>"_s));
    EXPECT_EQ(101, xml.count(u"<detPag>"_s));
    EXPECT_TRUE(xml.contains(u"<det nItem=\"991\">"_s));
}

// Every class of character a user may type, written with accents kept and
// removed into the texts of the document: the schema accepts both.
TEST(TNFeWCaracteres, TextosNoConjuntoDoSchema)
{
    // The typographic characters of Windows-1252 (0x80 to 0x9F), and others.
    const QByteArray cp1252 = [] {
        QByteArray b;
        // The counter is an int because 0x9F does not fit a signed char, in which the comparison
        // would go wrong.
        for (int c = 0x80; c <= 0x9F; ++c)
            b += char(c);
        return b;
    }();
    const QString curto = u"Livro – “Dom” ‘Casmurro’… € • ™ — Ação ñ ü ÿ ¼"_s;
    // Adds control characters, one beyond the basic plane, the minus sign and the markup
    // characters. It goes only into the two long texts, the item's and the document's additional
    // information.
    const QString todos = curto + u" \t\u0001\u0085 \U0001F600 "_s + DeCP1252(cp1252) + QString(QChar(0x2212))
                          + u" & < > \" '"_s;
    for (bool retirar : {false, true}) {
        SCOPED_TRACE(retirar ? "acentos retirados" : "acentos mantidos");
        TNFe nfe;
        teste::PreencherNFe(nfe);
        nfe.Emit.xNome = curto;
        nfe.Dest.xNome = curto;
        nfe.Det[0].Prod.xProd = curto;
        nfe.Det[0].infAdProd = todos;
        nfe.InfAdic.infCpl = todos + u"\r\nsegunda linha"_s;
        nfe.InfAdic.obsCont.New().xCampo = u"Obs"_s;
        nfe.InfAdic.obsCont[0].xTexto = curto;
        const QString xml = gerar(nfe, nullptr, [&](TNFeW& w) { w.Gerador().Opcoes.RetirarAcentos = retirar; });
        EXPECT_TRUE(teste::aceitoPeloXmllint(xml));
        EXPECT_TRUE(aceitoPeloSchema(xml));
        const QString xProd = trecho(xml, u"xProd"_s);
        // The dashes, quotes, ellipsis and euro sign are rewritten in both passes, and the bullet
        // and the trademark sign vanish with their blanks. Only the accents differ. The first
        // expected text stops at "y", so what becomes of the fraction is left open there.
        EXPECT_TRUE(xProd.startsWith(retirar ? u"<xProd>Livro - &quot;Dom&quot; &#39;Casmurro&#39;... EUR - Acao n u y"_s
                                             : u"<xProd>Livro - &quot;Dom&quot; &#39;Casmurro&#39;... EUR - Ação ñ ü ÿ ¼<"_s))
            << txt(xProd);
    }
}

// A bill without its number is written without nFat, a duplicate without
// number or due date without them; a bill with nothing at all is not written.
TEST(TNFeWCamposVazios, FaturaEDuplicataSemElementoVazio)
{
    TNFe nfe;
    teste::PreencherNFe(nfe);
    nfe.Cobr.Fat.vOrig = R(20);
    nfe.Cobr.Fat.vLiq = R(20);
    nfe.Cobr.Dup.New().vDup = R(20);
    // The writer is built here and not through gerar because the test runs it three times over the
    // same model and asks it for the empty required fields.
    TNFeW w(nfe);
    w.Opcoes().CamposFatObrigatorios = true;
    w.GerarXml();
    const QString xml = w.Gerador().ArquivoFormatoXML;
    // The discount was never set and is still written as 0.00 with the option on, whereas the
    // missing number leaves no element.
    EXPECT_TRUE(xml.contains(u"<fat><vOrig>20.00</vOrig><vDesc>0.00</vDesc><vLiq>20.00</vLiq></fat>"_s)) << txt(xml);
    EXPECT_TRUE(xml.contains(u"<dup><vDup>20.00</vDup></dup>"_s)) << txt(xml);
    EXPECT_TRUE(teste::aceitoPeloXmllint(xml));
    EXPECT_TRUE(w.CamposObrigatoriosVazios().isEmpty());

    // Each run starts its text again, so changing the model and calling GerarXml on the same
    // writer is enough for the old billing group to disappear.
    nfe.Cobr.Fat = TFat();
    nfe.Cobr.Dup.Clear();
    w.GerarXml();
    EXPECT_FALSE(w.Gerador().ArquivoFormatoXML.contains(u"<cobr>"_s));

    // A required text left empty is named, with its description, for the refusal to sign.
    nfe.Det[0].Prod.xProd.clear();
    w.GerarXml();
    EXPECT_EQ(w.CamposObrigatoriosVazios(), QStringList{u"Descrição do Produto ou Serviço (xProd)"_s});
}
