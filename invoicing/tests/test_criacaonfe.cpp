// The document built from an order's buffers as a whole: identification, parties,
// payment, billing, transport and notes, every document signed and checked against
// the schema; the failures that name their step and write nothing.
#include "criacaonfetest.h"

#include "core/principal/contextooperacao.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdm.h"
#include "fiscal/nfe_model/tnfe.h"
#include "fiscal/nfe_services/tnotasfiscais.h"
#include "invoicing/nfe_service/ajustavencimentos.h"
#include "invoicing/nfe_service/criacaonfe.h"
#include "platform/base/installsettings.h"
#include "platform/testing/printto.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace nvx;
using namespace nvx::nfe;
using namespace nvx::invoicing;
using namespace nvx::invoicing::teste;

namespace {

// Start shared by the failures that name a step; the tests append the step's name. The unknown
// payment code has a different text, without the colon, and is written out in full in its own
// test.
const QString Falha = QStringLiteral("Erro ao criar o XML da Nota Fiscal:\r");

// The closing underscore keeps the fixture apart from CriacaoNFe, the class under test, which the
// using directives make visible here and which the last test of this suite builds directly.
class CriacaoNFe_ : public CriacaoNFeTest {
protected:
    // Counts the document files left in the test folder. Zero after a refused build shows that the
    // failure came before anything was written under the final name.
    int arquivosXML() const
    {
        return int(QDir(pasta_.path()).entryList({QStringLiteral("*-nfe.xml")}, QDir::Files).size());
    }
};

// Builds the same sale twice. The numeric code must differ from the note number 1234 and the order
// number 5678, and also between the two runs.
TEST_P(CriacaoNFe_, ASaleIsWrittenSignedAndValidWithADrawnNumericCode)
{
    item({});
    pagamento(QStringLiteral("R$"), 100, QDate::currentDate().addDays(5));
    totalNF(50);
    const QString caminho = criar(venda());
    // criar() answers with one string for both outcomes: the path of the file, or a text that
    // begins with "Erro". The tests tell success from failure by that prefix.
    ASSERT_FALSE(caminho.startsWith(QLatin1String("Erro"))) << caminho.toStdString();
    EXPECT_TRUE(QFile::exists(caminho));
    EXPECT_TRUE(caminho.endsWith(QLatin1String("-nfe.xml")));
    const TNFe& n = nota();
    EXPECT_EQ(n.Ide.modelo, 55);
    EXPECT_EQ(n.Ide.nNF, 1234);
    EXPECT_NE(n.Ide.cNF, 1234);
    EXPECT_NE(n.Ide.cNF, 5678);
    EXPECT_EQ(n.Ide.finNFe, fnNormal);
    EXPECT_EQ(n.Ide.tpNF, tnSaida);
    EXPECT_EQ(n.Dest.indIEDest, inNaoContribuinte);
    EXPECT_EQ(n.Dest.CNPJCPF, QStringLiteral("11444777000161"));
    // The postal code is held as an integer, so 01305-100 loses its hyphen and its leading zero.
    EXPECT_EQ(n.Emit.EnderEmit.CEP, 1305100);
    EXPECT_EQ(n.Total.ICMSTot.vNF, Currency::fromUnits(50));
    // The order number stays in the notes; the accountant of this branch may download.
    EXPECT_TRUE(n.InfAdic.infCpl.contains(QLatin1String("  Pedido: 5678  Pagto: A VISTA;"))) << n.InfAdic.infCpl.toStdString();
    ASSERT_EQ(n.autXML.Count(), 1);
    EXPECT_EQ(n.autXML[0].CNPJCPF, QStringLiteral("22333444000181"));
    // Copied as a plain number before the second build, because nota() is read again afterwards
    // and then shows the new document.
    const int primeiro = n.Ide.cNF;
    // confere() returns an empty text when it has no complaint. Comparing strings instead of a
    // flag puts the complaint itself in the test output.
    EXPECT_EQ(confere().toStdString(), "");

    criar(venda());
    EXPECT_NE(nota().Ide.cNF, primeiro) << "two runs, one code";
}

// The payment line keeps the whole amount handed over and the difference goes to the change: 100
// paid for 87.50 gives vPag 100 and vTroco 12.50.
TEST_P(CriacaoNFe_, CashHandedOverAboveTheTotalGivesChange)
{
    item({.prlista = 87.5, .prunit = 87.5, .valor = 87.5});
    pagamento(QStringLiteral("R$"), 100, QDate::currentDate().addDays(1));
    totalNF(87.5);
    ASSERT_FALSE(criar(venda()).startsWith(QLatin1String("Erro")));
    const TNFe& n = nota();
    ASSERT_EQ(n.pag.Count(), 1);
    EXPECT_EQ(n.pag[0].tPag, fpDinheiro);
    EXPECT_EQ(n.pag[0].vPag, Currency::fromUnits(100));
    EXPECT_EQ(n.pag.vTroco, Currency::fromDouble(12.5));
    EXPECT_EQ(confere().toStdString(), "");
}

// First the rows give 20 + 20 = 40 against a total of 50, so they are replaced by one cash line of
// 50. Raising the cash row to 30 makes 30 + 20 = 50, and the rows are then kept one by one.
TEST_P(CriacaoNFe_, MixedPaymentRowsThatDoNotAddUpBecomeOneCashLine)
{
    item({});
    pagamento(QStringLiteral("R$"), 20, QDate::currentDate().addDays(1));
    pagamento(QStringLiteral("CC"), 20, QDate::currentDate().addDays(2));
    totalNF(50);
    ArgumentosNFe a = venda();
    a.FPG = QStringLiteral("OU");
    ASSERT_FALSE(criar(a).startsWith(QLatin1String("Erro")));
    ASSERT_EQ(nota().pag.Count(), 1);
    EXPECT_EQ(nota().pag[0].tPag, fpDinheiro);
    EXPECT_EQ(nota().pag[0].vPag, Currency::fromUnits(50));
    EXPECT_EQ(confere().toStdString(), "");

    // Rows that add up: one line each, the card with its brand and processor.
    dm_->AxPgto.first();
    // The buffer row is changed in place, so the second build sees the same two payments in the
    // same order and only the sum differs.
    dm_->AxPgto.edit();
    dm_->AxPgto["VALOR"] = 30.0;
    dm_->AxPgto.post();
    ASSERT_FALSE(criar(a).startsWith(QLatin1String("Erro")));
    ASSERT_EQ(nota().pag.Count(), 2);
    EXPECT_EQ(nota().pag[1].tPag, fpCartaoCredito);
    EXPECT_EQ(nota().pag[1].tBand, bcMasterCard);
    EXPECT_EQ(nota().pag[1].CNPJ, QStringLiteral("60701190000104"));
    EXPECT_EQ(confere().toStdString(), "");
}

TEST_P(CriacaoNFe_, AnUnknownPaymentCodeStopsWithTheFormsName)
{
    item({});
    totalNF(50);
    ArgumentosNFe a = venda();
    a.FPG = QStringLiteral("XX");
    pagamento(QStringLiteral("XX"), 50, QDate::currentDate().addDays(1));
    // Compared in full, since this message has no colon after "Fiscal" and so does not start with
    // Falha. It ends with the payment code that could not be resolved.
    EXPECT_EQ(criar(a), QStringLiteral("Erro ao criar o XML da Nota Fiscal\rErro no cadastro da forma de pagamento: XX"));
    EXPECT_EQ(arquivosXML(), 0);
}

TEST_P(CriacaoNFe_, OnlyParcelaUnicaGivesTheBillingTotalsWithoutInstalments)
{
    exec("UPDATE EMPRESA SET NFE_BR_DP = true");
    item({});
    totalNF(50);
    // The last argument is the instalment label. With "PARCELA ÚNICA" the billing total of 50 is
    // written with no instalment entries, while the labels "1" and "2" further down produce one
    // entry each.
    pagamento(QStringLiteral("BR"), 50, QDate::currentDate().addDays(30), QStringLiteral("PARCELA ÚNICA"));
    ArgumentosNFe a = venda();
    a.FPG = QStringLiteral("BR");
    ASSERT_FALSE(criar(a).startsWith(QLatin1String("Erro")));
    EXPECT_EQ(nota().pag[0].tPag, fpDuplicataMercantil);
    EXPECT_EQ(nota().Cobr.Fat.vLiq, Currency::fromUnits(50));
    EXPECT_EQ(nota().Cobr.Dup.Count(), 0);
    EXPECT_EQ(confere().toStdString(), "");

    // Two instalments are numbered 001 and 002.
    semPagamentos();
    pagamento(QStringLiteral("BR"), 25, QDate::currentDate().addDays(30), QStringLiteral("1"));
    pagamento(QStringLiteral("BR"), 25, QDate::currentDate().addDays(60), QStringLiteral("2"));
    ASSERT_FALSE(criar(a).startsWith(QLatin1String("Erro")));
    // Fatal, because the next line indexes the second entry and must not run on a shorter list.
    ASSERT_EQ(nota().Cobr.Dup.Count(), 2);
    EXPECT_EQ(nota().Cobr.Dup[1].nDup, QStringLiteral("002"));
    EXPECT_EQ(confere().toStdString(), "");
}

// Both builds use the same arguments except the seller, so the seller alone turns the intermediary
// on or off.
TEST_P(CriacaoNFe_, MarketplaceSalesNameTheIntermediaryAndTheShopsOwnDoNot)
{
    item({});
    totalNF(50);
    ArgumentosNFe a = venda();
    a.NSite = 77;
    a.FPG = QStringLiteral("ML");
    a.Vendedor = QStringLiteral("MERCADOLIVRE");
    ASSERT_FALSE(criar(a).startsWith(QLatin1String("Erro")));
    EXPECT_EQ(nota().Ide.indPres, pcInternet);
    EXPECT_EQ(nota().Ide.indIntermed, iiOperacaoComIntermediador);
    EXPECT_EQ(nota().infIntermed.CNPJ, QStringLiteral("03007331000141"));
    EXPECT_EQ(nota().infIntermed.idCadIntTran, QStringLiteral("LOJA-987"));
    EXPECT_EQ(confere().toStdString(), "");

    // The build before this one filled in an intermediary. The empty CNPJ expected below also
    // shows that nothing of it is carried into the next document.
    a.Vendedor = QStringLiteral("SITELOJA");
    ASSERT_FALSE(criar(a).startsWith(QLatin1String("Erro")));
    EXPECT_EQ(nota().Ide.indIntermed, iiOperacaoSemIntermediador);
    EXPECT_TRUE(nota().infIntermed.CNPJ.isEmpty());
    EXPECT_EQ(confere().toStdString(), "");
}

// Runs both models under the same company row. The NF-e swaps the customer for the fixed test
// recipient, while the NFC-e takes only the CPF given for the receipt and has no name.
TEST_P(CriacaoNFe_, HomologationReplacesTheRecipientOfAnNFeAndTheNFCeCarriesOnlyTheCPF)
{
    exec("UPDATE EMPRESA SET HOMOLOGACAO = true");
    item({});
    totalNF(50);
    ASSERT_FALSE(criar(venda()).startsWith(QLatin1String("Erro")));
    EXPECT_EQ(nota().Dest.CNPJCPF, QStringLiteral("99999999000191"));
    EXPECT_EQ(nota().Dest.xNome, QStringLiteral("NF-E EMITIDA EM AMBIENTE DE HOMOLOGACAO - SEM VALOR FISCAL"));
    EXPECT_EQ(confere().toStdString(), "");

    // Kept in the shared operation context, not in the arguments. Its punctuation is dropped on
    // the way, so the document carries 12345678909.
    core::contexto().CPFCupom = QStringLiteral("123.456.789-09");
    ArgumentosNFe a = venda();
    a.TPNF = QStringLiteral("NC");
    configuraNFCe();
    ASSERT_FALSE(criar(a).startsWith(QLatin1String("Erro")));
    EXPECT_EQ(nota().Ide.modelo, 65);
    EXPECT_EQ(nota().Dest.CNPJCPF, QStringLiteral("12345678909"));
    EXPECT_TRUE(nota().Dest.xNome.isEmpty());
    EXPECT_EQ(nota().Det[0].Prod.xProd, QStringLiteral("NOTA FISCAL EMITIDA EM AMBIENTE DE HOMOLOGACAO - SEM VALOR FISCAL"));
    // The share is the tax over the total of the products: 6.72 / 50 = 13.44%. The text uses
    // decimal commas.
    EXPECT_TRUE(nota().InfAdic.infCpl.startsWith(QLatin1String("Lei 12.741/2012 Valor aproximado dos tributos: 6,72 (13,44%);")))
        << nota().InfAdic.infCpl.toStdString();
    EXPECT_EQ(confere().toStdString(), "");
}

// Each fault is repaired before the next is made, so every message has a single cause and names
// the step where the build stopped.
TEST_P(CriacaoNFe_, MissingOrBadRowsNameTheirStepAndWriteNothing)
{
    item({});
    totalNF(50);
    // Changes to CLIFORN are followed by parte(), which brings the customer in again. The changes
    // to EMPRESA further down need no such call.
    exec("UPDATE CLIFORN SET CEP = '' WHERE CODIGO = '000123'");
    parte(QStringLiteral("000123"));
    EXPECT_EQ(criar(venda()), Falha + QStringLiteral("Destinatário"));
    // A text with no digits must end at the same step as an empty one, and not pass as a postal
    // code of zero.
    exec("UPDATE CLIFORN SET CEP = 'sem cep' WHERE CODIGO = '000123'");
    parte(QStringLiteral("000123"));
    EXPECT_EQ(criar(venda()), Falha + QStringLiteral("Destinatário"));
    exec("UPDATE CLIFORN SET CEP = '01310-100' WHERE CODIGO = '000123'");
    parte(QStringLiteral("000123"));
    exec("UPDATE EMPRESA SET CEP = NULL");
    EXPECT_EQ(criar(venda()), Falha + QStringLiteral("Emitente"));
    exec("UPDATE EMPRESA SET CEP = '01305-100'");
    ArgumentosNFe a = venda();
    a.Transportadora = QStringLiteral("NAOHA");
    EXPECT_EQ(criar(a), Falha + QStringLiteral("Transportadora"));
    // These calls take fresh arguments from venda(), so the unknown carrier above is gone and only
    // the changed state can stop the build.
    exec("UPDATE EMPRESA SET ESTADO = 'PR'");
    EXPECT_EQ(criar(venda()), Falha + QStringLiteral("Responsável Técnico"));
    // One count at the end covers all five refused builds above, since a file written by any of
    // them would still be in the folder.
    EXPECT_EQ(arquivosXML(), 0);
}

TEST_P(CriacaoNFe_, TextsWithMarkupAndControlCharactersAreEscaped)
{
    // The name mixes the characters that XML escapes with control characters. XML 1.0 does not
    // allow \x01 or \x02 even as references, so escaping alone would not give a valid document; a
    // tab is allowed.
    exec("UPDATE CLIFORN SET RAZSOCIAL = ? WHERE CODIGO = '000123'",
         {QStringLiteral("A & B <LIVROS> \"ASPAS\" 'SIMPLES'\x01\tLTDA")});
    parte(QStringLiteral("000123"));
    item({.titulo = QStringLiteral("O <PEQUENO> & \"GRANDE\"")});
    totalNF(50);
    ArgumentosNFe a = venda();
    a.ObsNF = QStringLiteral("ENTREGAR <URGENTE> & RAPIDO\x02");
    a.Transportadora = QStringLiteral("T1");
    a.Especie = QStringLiteral("CAIXA");
    // Weights arrive as typed text. "1,5" is read with a decimal comma as 1.5, while "um quilo" in
    // the next line is no number and gives a zero net weight without stopping the build.
    a.Peso = QStringLiteral("1,5");
    a.PLiq = QStringLiteral("um quilo");
    a.QtCompl = 2;
    const QString caminho = criar(a);
    ASSERT_FALSE(caminho.startsWith(QLatin1String("Erro"))) << caminho.toStdString();
    // Read back from disk, because the escapes exist only in the written text and not in the
    // document object.
    const QString xml = arquivo(caminho);
    EXPECT_TRUE(xml.contains(QLatin1String("A &amp; B &lt;LIVROS&gt;"))) << xml.toStdString();
    EXPECT_EQ(nota().Transp.Transporta.xNome, QStringLiteral("TRANSPORTES RAPIDOS"));
    ASSERT_EQ(nota().Transp.Vol.Count(), 1);
    EXPECT_EQ(nota().Transp.Vol[0].pesoB, Currency::fromDouble(1.5));
    EXPECT_EQ(nota().Transp.Vol[0].pesoL, Currency());
    EXPECT_EQ(confere().toStdString(), "");
}

TEST_P(CriacaoNFe_, OnlyTheIssuingBranchsAccountantMayDownload)
{
    item({});
    totalNF(50);
    core::principal().vFilial = QStringLiteral("002");
    // Copies the first branch's company row, so that branch 002 can issue a full document and
    // differs only in its number and in the accountant found for it.
    exec("INSERT INTO EMPRESA (FILIAL, ESTADO, CODUF, CODMUN, CGC, INSCR, RAZSOCIAL, NOME, CRT, CEP, ENDERECO, NUM,"
         " BAIRRO, CIDADE) SELECT '002', ESTADO, CODUF, CODMUN, CGC, INSCR, RAZSOCIAL, NOME, CRT, CEP, ENDERECO, NUM,"
         " BAIRRO, CIDADE FROM EMPRESA WHERE FILIAL = '001'");
    ASSERT_FALSE(criar(venda()).startsWith(QLatin1String("Erro")));
    ASSERT_EQ(nota().autXML.Count(), 1);
    EXPECT_EQ(nota().autXML[0].CNPJCPF, QStringLiteral("33444555000181"));
    // The accountant still exists but has lost the permission, so the list must come out empty.
    exec("UPDATE CONTADOR SET AUTXML = false WHERE CODIGO = 'CTD002'");
    ASSERT_FALSE(criar(venda()).startsWith(QLatin1String("Erro")));
    EXPECT_EQ(nota().autXML.Count(), 0);
    // The same company row is renumbered 003, a branch for which no accountant is expected. The
    // first branch's accountant must not take its place, and the document stays valid with an
    // empty list.
    core::principal().vFilial = QStringLiteral("003");
    exec("UPDATE EMPRESA SET FILIAL = '003' WHERE FILIAL = '002'");
    ASSERT_FALSE(criar(venda()).startsWith(QLatin1String("Erro")));
    EXPECT_EQ(nota().autXML.Count(), 0);
    EXPECT_EQ(confere().toStdString(), "");
}

TEST_P(CriacaoNFe_, PastDueRowsMoveByTheServerDateAndGoBackWhenTheDocumentFails)
{
    // Dates are counted from the server's clock, which is the one the adjustment follows. The
    // workstation's date could differ by a day and make the checks fail.
    const QDate hoje = core::agoraServidor().date();
    item({});
    totalNF(50);
    pagamento(QStringLiteral("R$"), 30, hoje.addDays(-3));
    pagamento(QStringLiteral("R$"), 20, hoje.addDays(10));
    // Only the row three days overdue moves, to the day after the server's date; the one due in
    // ten days stays. The returned object records what was moved and is needed to undo it.
    const VencimentosAjustados ajuste = AjustaVencimentosNFe(dm_->AxPgto);
    ASSERT_EQ(ajuste.movidos().size(), 1u);
    dm_->AxPgto.first();
    EXPECT_EQ(dm_->AxPgto["DATA"].asDate(), hoje.addDays(1));

    // Removes the postal code to force a failed build, which is the condition for putting the
    // dates back.
    exec("UPDATE CLIFORN SET CEP = '' WHERE CODIGO = '000123'");
    parte(QStringLiteral("000123"));
    const QString r = criar(venda());
    EXPECT_TRUE(RespostaDeErro(r));
    DesfazVencimentosSeErro(dm_->AxPgto, ajuste, r);
    // Clears any index order left on the buffer, so that first() reaches the row that was inserted
    // first and not the first one of some sort order.
    dm_->AxPgto.setIndexFieldNames({});
    dm_->AxPgto.first();
    EXPECT_EQ(dm_->AxPgto["DATA"].asDate(), hoje.addDays(-3));

    // CriarXML moves what is still due and puts it back itself when it fails.
    EXPECT_TRUE(RespostaDeErro(criar(venda())));
    dm_->AxPgto.setIndexFieldNames({});
    dm_->AxPgto.first();
    EXPECT_EQ(dm_->AxPgto["DATA"].asDate(), hoje.addDays(-3));
}

TEST_P(CriacaoNFe_, NotesShowAZeroShareWhenThereIsNoProductValue)
{
    // Built directly on the form and the data module, because the notes are plain text that can be
    // checked without creating a document.
    CriacaoNFe c(*nfe_, *dm_);
    // Both amounts are zero. The percentage must come out as 0,00 instead of dividing by zero, and
    // the lists left empty at the end add nothing to the text.
    const QString t = c.OBSNFe(QStringLiteral("000123"), QStringLiteral("2"), QStringLiteral("JOAO"), QString(),
                               QStringLiteral("R$"), QStringLiteral("PC-9"), QString(), QStringLiteral("BR123"), 0, 0,
                               5678, {}, {}, {}, {});
    EXPECT_EQ(t, QStringLiteral("Lei 12.741/2012 Valor aprox. tributos: 0,00 (0,00%) Fonte IBPT;"
                                "Cod Cliente: 000123  Vendedor: JOAO  Pedido: 5678  Pagto: ;"
                                "Nr Pedido Cliente: PC-9;Rastreamento: BR123;"));
    EXPECT_TRUE(c.OBSNFCe(QStringLiteral("JOAO"), 7).startsWith(QLatin1String(
        "Lei 12.741/2012 Valor aproximado dos tributos: 0,00 (0,00%);Fonte IBPT  Vendedor: JOAO   Pedido: 7;")));
    // With no referenced notes the list is still "(0)" and not an empty pair of parentheses.
    EXPECT_EQ(c.pegaNotasReferenciadasXML(), QStringLiteral("(0)"));
}

NVX_INSTANTIATE_DB_TEST(CriacaoNFe_);

} // namespace

namespace {

// A second suite on the same base fixture, with no helpers of its own. It needs its own
// instantiation at the end.
class CriacaoNFeMais : public CriacaoNFeTest {};

TEST_P(CriacaoNFeMais, TheAlternativeDescriptionIsAskedForAnNFeOnly)
{
    exec("UPDATE EMPRESA SET PADRAO_DESCRICAO_NFE = 1");
    // LIVROS stores the publisher as a code, so this row is needed for ED0001 to appear as EDITORA
    // ALFA in the description.
    exec("INSERT INTO CLIFORN (CODIGO, TIPO, NOME) VALUES ('ED0001', 'F', 'EDITORA ALFA')");
    exec("INSERT INTO LIVROS (NBOOK, TITLE, AUTHOR, EDITION, PUBLISHER) VALUES ('000101', 'DOM CASMURRO',"
         " 'MACHADO DE ASSIS', '3', 'ED0001')");
    item({});
    totalNF(50);
    // Queued before the build, because criar() asks the question while it runs and waits for the
    // answer there.
    ui_.answer(ui::Yes);
    ASSERT_FALSE(criar(venda()).startsWith(QLatin1String("Erro")));
    ASSERT_EQ(ui_.messages().size(), 1u);
    EXPECT_EQ(ui_.messages()[0].text, QStringLiteral("Utilizar Layout alternativo na Descrição dos itens?"));
    EXPECT_EQ(ui_.messages()[0].caption, QStringLiteral("Nota Fiscal Eletrônica"));
    EXPECT_EQ(nota().Det[0].Prod.xProd, QStringLiteral("DOM CASMURRO | MACHADO DE ASSIS | EDITORA ALFA | Edição: 3"));
    EXPECT_EQ(confere().toStdString(), "");

    ui_.answer(ui::No);
    // The same item after a "No" keeps the bare title, so the layout follows the answer of each
    // build and is not remembered from the previous one.
    ASSERT_FALSE(criar(venda()).startsWith(QLatin1String("Erro")));
    EXPECT_EQ(nota().Det[0].Prod.xProd, QStringLiteral("DOM CASMURRO"));
}

TEST_P(CriacaoNFeMais, ContingencyFormsByTheCompanyRow)
{
    item({});
    totalNF(50);
    const struct {
        const char* uf;
        int contingencia;
        TdfTipoEmissao forma;
    } casos[] = {{"SP", 0, teNormal}, {"SP", 1, teSVCAN}, {"BA", 1, teSVCRS}, {"SP", 2, teFSDA}};
    for (const auto& c : casos) {
        exec(QStringLiteral("UPDATE EMPRESA SET ESTADO = '%1', CONTINGENCIA = %2")
                 .arg(QString::fromLatin1(c.uf)).arg(c.contingencia));
        ASSERT_FALSE(criar(venda()).startsWith(QLatin1String("Erro")));
        EXPECT_EQ(nota().Ide.tpEmis, c.forma) << c.uf << c.contingencia;
        // The justification must be empty in mode 0 and filled in each contingency mode, so one
        // comparison checks both directions.
        EXPECT_EQ(nota().Ide.xJust.isEmpty(), c.contingencia == 0);
        EXPECT_EQ(confere().toStdString(), "") << c.uf << c.contingencia;
    }
    // CONTINGENCIA goes back to 0, which leaves CONT_NFCE as the only reason for the NFC-e to come
    // out off line.
    exec("UPDATE EMPRESA SET ESTADO = 'SP', CONTINGENCIA = 0, CONT_NFCE = 1");
    ArgumentosNFe a = venda();
    a.TPNF = QStringLiteral("NC");
    configuraNFCe();
    ASSERT_FALSE(criar(a).startsWith(QLatin1String("Erro")));
    EXPECT_EQ(nota().Ide.tpEmis, teOffLine);
    EXPECT_EQ(nota().Ide.xJust, QStringLiteral("ERRO ACESSO WEBSERVICE"));
    EXPECT_EQ(confere().toStdString(), "");
}

TEST_P(CriacaoNFeMais, AdjustmentKeyCouponDeliveryPlaceAndImportDeclaration)
{
    // A 44-digit access key. Passed as the key to reverse, it makes the document an adjustment and
    // becomes its first reference; the fiscal coupon adds the second.
    const QString chave = QStringLiteral("35240311222333000181550010000001001000001007");
    exec("INSERT INTO ENTREGA (NREG, CODIGO, TIPO, CONTATOE, ENDE, NUME, BAIRROE, CODMUNE, CIDE, UFE, CEPE)"
         " VALUES (7, '000123', 'C', 'ALMOXARIFADO', 'RUA B', '20', 'LAPA', 3550308, 'SAO PAULO', 'SP', '05050-000')");
    exec("INSERT INTO DI (NREG, DI, DTDI, LOCDESEMB, UF, DTDESEMB, CODEXP, TPVIATRANSP, VAFRMM, TPINTERMEDIO,"
         " ADICAO, SEQADICAO, CODFAB) VALUES (?, '2401234567', '2026-01-10', 'SANTOS', 'SP', '2026-01-12', 'EXP01',"
         " 1, 12.5, 1, 1, 1, 'FAB01')",
         {QVariant(1)});
    item({});
    dm_->AuxPed.first();
    const int nint = dm_->AuxPed["NINT"].asInteger();
    // The declaration was inserted under a provisional number, since the item's NINT is not known
    // until item() has created its row. This ties the two together.
    exec("UPDATE DI SET NREG = ?", {QVariant(nint)});
    // Opened only after the update, so the dataset loads the declaration under its final number.
    dm_->DI.open();
    totalNF(50);
    ArgumentosNFe a = venda();
    a.cChaveEstorno = chave;
    a.CupomRef = QStringLiteral("123");
    a.nECFRef = QStringLiteral("2");
    a.vEntrega = 7;
    const QString r = criar(a);
    // Closed before the fatal check below, which leaves the test at once on failure and would
    // otherwise leave the dataset open.
    dm_->DI.close();
    ASSERT_FALSE(r.startsWith(QLatin1String("Erro"))) << r.toStdString();
    const TNFe& n = nota();
    EXPECT_EQ(n.Ide.finNFe, fnAjuste);
    ASSERT_EQ(n.Ide.NFref.Count(), 2);
    EXPECT_EQ(n.Ide.NFref[0].refNFe, chave);
    EXPECT_EQ(n.Ide.NFref[1].RefECF.nCOO, QStringLiteral("123"));
    EXPECT_EQ(n.Entrega.xNome, QStringLiteral("ALMOXARIFADO"));
    EXPECT_EQ(n.Entrega.CEP, 5050000);
    ASSERT_EQ(n.Det[0].Prod.DI.Count(), 1);
    EXPECT_EQ(n.Det[0].Prod.DI[0].nDi, QStringLiteral("2401234567"));
    EXPECT_EQ(n.Det[0].Prod.DI[0].tpViaTransp, tvMaritima);
    EXPECT_EQ(n.Det[0].Prod.DI[0].adi[0].cFabricante, QStringLiteral("FAB01"));
    EXPECT_EQ(confere().toStdString(), "");
}

NVX_INSTANTIATE_DB_TEST(CriacaoNFeMais);

} // namespace
