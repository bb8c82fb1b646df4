// Tests of the business rules: a valid NF-e and a valid NFC-e pass every
// rule; each row of the case table breaks one rule of a valid document and
// names the whole list of messages that must come out; then the clock edges,
// the exact sums and the texts of one document and of several.
#include "fiscal/nfe_model/chaveacesso.h"
#include "fiscal/nfe_model/tnfe.h"
#include "fiscal/nfe_services/regrasnegocios.h"
#include "platform/testing/printto.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

using namespace nvx;
using namespace nvx::nfe;

namespace {

// The moment of every check here; the documents are dated a minute before it.
const QDateTime Agora(QDate(2026, 3, 10), QTime(10, 0, 0));
// The valid and invalid numbers come in pairs that differ only in the final check digit, so a case
// that swaps one for the other breaks the check-digit rule and nothing about length or characters.
// For the CNPJ root 783935920001 the two digits work out as 4 and 6, so the version ending in 47
// must fail.
const QString CNPJEmitente = QStringLiteral("78393592000146");
const QString CNPJInvalido = QStringLiteral("78393592000147");
const QString CPFValido = QStringLiteral("12345678909");
const QString CPFInvalido = QStringLiteral("12345678900");
// The check digit weighs the first twelve digits 1, 3, 1, 3 and so on: here 36 + 3 * 33 = 135, and
// 5 more reaches 140. That makes the final 5 right and the 6 of GTINDigitoErrado wrong.
const QString GTIN = QStringLiteral("7891234567895");
const QString GTINDigitoErrado = QStringLiteral("7891234567896");
// The check digit of this one is correct (2 + 3 * 1 = 5, and 5 more makes 10), so it gets past the
// digit rules 611 and 612 and can fail only on its prefix, which is what cases v882 and v884 need.
const QString GTINRestrito = QStringLiteral("2000000000015"); // in-store prefix 200
// The first two digits are the state code, 35 here and 33 for the other city, and the last is a
// check digit. For 355030 the weights 1, 2, 1, 2, 1, 2 give 3 + 1 + 5 + 0 + 3 + 0 = 12 (the
// product 10 counts as 1 + 0), so the digit is 8. The cases use 3550307 and 3550300 as wrong
// digits of the same city.
constexpr int SaoPaulo = 3550308;
constexpr int RioDeJaneiro = 3304557;
constexpr int GLP = 210203001;

Currency reais(double v)
{
    return Currency::fromDouble(v);
}

// Dates in the tables are offsets in seconds from Agora, negative for the past. Nothing here reads
// the real clock, so the cases give the same result on whatever day they run.
TDateTime momento(qint64 segundos)
{
    return TDateTime::fromDateTime(Agora.addSecs(segundos));
}

// Seconds, meant as multipliers for momento(): momento(-30 * Dia + 2 * Minuto) is thirty days back
// and two minutes forward again. Dia is a fixed 86400 seconds, not a calendar day.
constexpr qint64 Minuto = 60, Dia = 86400;

// These settings agree with what notaValida() writes into a document: state 35, homologation,
// normal emission. A case for rules 226, 252, 571 or 713 moves the configuration away from the
// document instead of the other way round. It is returned by value, so a case may change its copy
// without touching the next one.
TConfRegrasNegocios configuracao()
{
    TConfRegrasNegocios c;
    c.UFCodigo = 35;
    c.Ambiente = taHomologacao;
    c.FormaEmissao = teNormal;
    // The fixed clock is what makes the time limits testable to the second; leaving it unset falls
    // back to the workstation clock, as ClockSeamReadOncePerCheck shows.
    c.Relogio = [] { return Agora; };
    return c;
}

// Builds the Id again from the fields as they stand now. Call it after changing the state, the
// issuer's CNPJ, series, model, cNF, emission type, number or emission date; otherwise the old key
// no longer matches the fields and 502 joins the messages a test expects. The three letters "NFe"
// in front are what the cases strip with mid(3) when they need the bare key.
void rechavear(TNFe& n)
{
    n.infNFe.ID = QStringLiteral("NFe")
                  + MontarChaveAcesso(n.Ide.cUF, n.Emit.CNPJCPF, n.Ide.serie, n.Ide.modelo, n.Ide.cNF,
                                      TipoEmissaoParaTexto(n.Ide.tpEmis).toInt(), n.Ide.nNF, n.Ide.dEmi);
}

// One book of 100.00 with ICMS of 18 % and its PIS and COFINS.
TDetCollectionItem& addLivro(TNFe& n, int nItem)
{
    TDetCollectionItem& det = n.Det.New();
    TProd& p = det.Prod;
    p.nItem = nItem;
    p.cProd = QStringLiteral("1001");
    // Both GTIN fields hold the same valid code, because a code in just one of them is itself an
    // error: 885 when only cEAN has it, 886 when only cEANTrib does.
    p.cEAN = GTIN;
    p.cEANTrib = GTIN;
    p.xProd = QStringLiteral("Livro");
    p.NCM = QStringLiteral("49019900");
    p.CFOP = QStringLiteral("5102");
    p.uCom = p.uTrib = QStringLiteral("UN");
    p.qCom = p.qTrib = Currency::fromUnits(1);
    p.vProd = reais(100);
    // An item counts in the document totals only with this value. Cases that switch it off expect
    // the item's amounts to vanish from every sum that the rules rebuild.
    p.IndTot = itSomaTotalNFe;
    det.Imposto.vTotTrib = reais(30);
    det.Imposto.ICMS.CST = cst00;
    det.Imposto.ICMS.vBC = reais(100);
    // Rule 528 compares vICMS with base times rate, here 100.00 * 18 % = 18.00, and leaves one
    // cent of slack each way: the cases accept 18.01 and 17.99 and refuse 18.02 and 17.98. Change
    // base, rate and tax together if this item ever changes.
    det.Imposto.ICMS.pICMS = reais(18);
    det.Imposto.ICMS.vICMS = reais(18);
    det.Imposto.PIS.vPIS = reais(1.65);
    det.Imposto.COFINS.vCOFINS = reais(7.60);
    return det;
}

// A sale of one book of 100.00 in São Paulo, paid in cash: layout 4.00,
// homologation, normal emission; model 55 or 65.
std::unique_ptr<TNFe> notaValida(int modelo)
{
    // The result must satisfy every rule, since each case measures one deviation from it. A value
    // changed here can add a message to many expected lists at once, or hide the one a case is
    // about.
    auto n = std::make_unique<TNFe>();
    n->infNFe.SetVersao(4.0);
    TIde& ide = n->Ide;
    ide.cUF = 35;
    // It must differ from nNF and must not be a run of one digit: the v897 cases show 11111111 and
    // a copy of the document number both being refused.
    ide.cNF = 12345670;
    ide.natOp = QStringLiteral("VENDA");
    ide.modelo = modelo;
    ide.serie = 1;
    ide.nNF = 123;
    // One minute back is neither in the future (703) nor late for an NFC-e, whose limit of five
    // minutes behind the clock is much tighter than the thirty days of an NF-e.
    ide.dEmi = momento(-Minuto);
    ide.tpNF = tnSaida;
    ide.idDest = doInterna;
    ide.cMunFG = SaoPaulo;
    // The print format has to follow the model: tiRetrato on an NFC-e gives 709, and tiNFCe on an
    // NF-e gives 710.
    ide.tpImp = modelo == 65 ? tiNFCe : tiRetrato;
    ide.tpEmis = teNormal;
    ide.tpAmb = taHomologacao;
    ide.finNFe = fnNormal;
    ide.indFinal = cfConsumidorFinal;
    ide.indPres = pcPresencial;
    ide.procEmi = peAplicativoContribuinte;

    n->Emit.CNPJCPF = CNPJEmitente;
    n->Emit.xNome = QStringLiteral("Livraria Norvane Ltda");
    n->Emit.IE = QStringLiteral("110042490114");
    n->Emit.EnderEmit.xLgr = QStringLiteral("Rua das Flores");
    n->Emit.EnderEmit.cMun = SaoPaulo;
    n->Emit.EnderEmit.xMun = QStringLiteral("São Paulo");
    n->Emit.EnderEmit.UF = QStringLiteral("SP");

    // Set for both models, because an NFC-e whose recipient is an ICMS contributor is refused with
    // 789.
    n->Dest.indIEDest = inNaoContribuinte;
    // Only the NF-e gets a recipient, as a missing name or street there gives 724 or 726. The
    // NFC-e stays anonymous, and the home delivery cases depend on that: each adds just the
    // recipient data it wants to be seen.
    if (modelo == 55) {
        n->Dest.CNPJCPF = CPFValido;
        n->Dest.xNome = QStringLiteral("Maria da Silva");
        n->Dest.EnderDest.xLgr = QStringLiteral("Avenida Paulista");
        n->Dest.EnderDest.cMun = SaoPaulo;
        n->Dest.EnderDest.UF = QStringLiteral("SP");
    }

    addLivro(*n, 1);

    // These repeat the sums of the single book and have to move with addLivro(). The total vNF is
    // 100.00 because ICMS, PIS, COFINS and the approximate taxes of 30.00 are reported but not
    // added to the price.
    TICMSTot& tot = n->Total.ICMSTot;
    tot.vBC = reais(100);
    tot.vICMS = reais(18);
    tot.vProd = reais(100);
    tot.vPIS = reais(1.65);
    tot.vCOFINS = reais(7.60);
    tot.vNF = reais(100);
    tot.vTotTrib = reais(30);

    n->Transp.modFrete = mfSemFrete;
    TpagCollectionItem& pag = n->pag.New();
    pag.tPag = fpDinheiro;
    // Exactly the document total, so neither 865 (paid too little, NFC-e) nor 866 (paid too much
    // without change) can fire. Cases that change vNF often have to change this amount as well.
    pag.vPag = reais(100);
    // Has to come last, after the fields that enter the key have their final values.
    rechavear(*n);
    return n;
}

// Gives the bare messages, one after another and each ended by CRLF, without the heading line that
// ValidarRegrasdeNegocios puts in front. The default argument is built anew on each call.
QString checar(const TNFe& n, const TConfRegrasNegocios& conf = configuracao())
{
    return MensagensRegrasdeNegocios(n, conf);
}

// Writes the expected messages in the same shape as the checker's output, so whole texts can be
// compared. An empty list becomes an empty string, which is how a case says that the document is
// accepted.
QString lista(const std::vector<const char*>& mensagens)
{
    QString t;
    for (const char* m : mensagens)
        t += QString::fromUtf8(m) + QStringLiteral("\r\n");
    return t;
}

TEST(RegrasNegocios, ValidDocumentsPassEveryRule)
{
    for (int modelo : {55, 65}) {
        auto n = notaValida(modelo);
        // Filled beforehand so that the test also proves that a passing check clears the text
        // rather than leaving the caller's old content in place.
        QString erro = QStringLiteral("não vazio");
        EXPECT_TRUE(ValidarRegrasdeNegocios(*n, configuracao(), erro)) << modelo;
        EXPECT_EQ(erro, QString()) << modelo;
    }
}

// Picks the starting document: NFe means model 55, and the fixture turns the other value into 65.
enum Base { NFe, NFCe };
using Mutacao = std::function<void(TNFe&, TConfRegrasNegocios&)>;

// One row of a table. It is a plain aggregate, so rows are written as brace lists, and a row that
// leaves out the last field gets its default of true.
struct Caso {
    const char* nome;
    Base base;
    // Receives both the document and the configuration and may change either one, or both where a
    // rule compares them.
    Mutacao mutacao;
    // The complete output in the order in which the rules run, repeats included. A side effect of
    // the change on another rule therefore has to be listed too, as in v207 or v273.
    std::vector<const char*> esperado;
    // False in v502 and v253 alone. Both damage the key itself, and building it again would undo
    // the very change under test.
    bool rechavear = true; // the key follows the changed fields
};

// GoogleTest finds this overload through the argument's namespace and prints the case name on
// failure, instead of a dump of the bytes of the structure.
void PrintTo(const Caso& c, std::ostream* os)
{
    *os << c.nome;
}

// A single fixture shared by the four tables below. Each table is a separate instantiation, so its
// cases carry its own prefix in the test names.
class RegraCaso : public testing::TestWithParam<Caso> {};

// The order matters: start from a valid document, apply the change, rebuild the key from the
// changed fields, then check. Comparing the whole text means that a missing message, an extra one,
// a repeated one or a different order all fail the case.
TEST_P(RegraCaso, GivesExactlyItsMessages)
{
    const Caso& caso = GetParam();
    auto n = notaValida(caso.base == NFe ? 55 : 65);
    TConfRegrasNegocios conf = configuracao();
    caso.mutacao(*n, conf);
    if (caso.rechavear)
        rechavear(*n);
    EXPECT_EQ(checar(*n, conf), lista(caso.esperado));
}

// The document from notaValida() has just one item, so this is the whole item list unless a case
// adds more.
TDetCollectionItem& item(TNFe& n)
{
    return n.Det[0];
}

void addDup(TNFe& n, const char* nDup, TDateTime venc, double valor)
{
    TDupCollectionItem& d = n.Cobr.Dup.New();
    d.nDup = QString::fromUtf8(nDup);
    d.dVenc = venc;
    d.vDup = reais(valor);
}

// An invoice without discount, where original and net value are both 100.00. The instalments added
// after it must sum to 100.00 or rule 872 fires; the cases split it as 50 + 50 or 40 + 30 + 30.
void fatura100(TNFe& n)
{
    n.Cobr.Fat.nFat = QStringLiteral("123");
    n.Cobr.Fat.vOrig = n.Cobr.Fat.vLiq = reais(100);
}

// Adds one empty reference together with the purpose, since a complementary document with no
// reference gives 254 and one with two gives 255. Callers then fill NFref[0] with whatever they
// want compared.
void complementar(TNFe& n)
{
    n.Ide.finNFe = fnComplementar;
    n.Ide.NFref.New();
}

// State and city change together so that they stay consistent. Whether the sale is interstate is
// left to the caller, which lets v773 combine this address with an internal operation.
void destinoRJ(TNFe& n)
{
    n.Dest.EnderDest.UF = QStringLiteral("RJ");
    n.Dest.EnderDest.cMun = RioDeJaneiro;
}

// Sets what the gas rules ask for besides the percentages: unit KG against 854 and a starting
// value against 856. The three shares must add up to exactly 100: 60 + 30 + 10 passes, while 60 +
// 30 + 9.99 gives 855. Callers undo one of these settings to reach the rule they want.
void glp(TNFe& n, double pGLP, double pGNn, double pGNi)
{
    TProd& p = item(n).Prod;
    p.comb.cProdANP = GLP;
    p.uTrib = QStringLiteral("KG");
    p.comb.vPart = reais(10);
    p.comb.pGLP = reais(pGLP);
    p.comb.pGNn = reais(pGNn);
    p.comb.pGNi = reais(pGNi);
}

// Identification and parties.
const Caso CasosIdentificacao[] = {
    {"v701", NFe, [](TNFe& n, auto&) { n.infNFe.SetVersao(3.0); n.pag.Clear(); }, {"701-Rejeição: Versão inválida"}},
    {"v502", NFe,
     [](TNFe& n, auto&) {
         // The key is made for number 124 and the document then goes back to 123. The key is well
         // formed, with a correct check digit of its own, so the mismatch with the fields is the
         // only thing left to report.
         ++n.Ide.nNF;
         rechavear(n);
         --n.Ide.nNF;
     },
     {"502-Rejeição: Erro na Chave de Acesso - Campo Id não corresponde à concatenação dos campos correspondentes"},
     false},
    {"v897", NFe, [](TNFe& n, auto&) { n.Ide.cNF = 11111111; }, {"897-Rejeição: Código numérico em formato inválido "}},
    {"v897_numero", NFe, [](TNFe& n, auto&) { n.Ide.cNF = n.Ide.nNF; },
     {"897-Rejeição: Código numérico em formato inválido "}},
    {"v226", NFe, [](TNFe&, TConfRegrasNegocios& c) { c.UFCodigo = 33; },
     {"226-Rejeição: Código da UF do Emitente diverge da UF autorizadora"}},
    {"v703", NFe, [](TNFe& n, auto&) { n.Ide.dEmi = momento(6 * Minuto); },
     {"703-Rejeição: Data-Hora de Emissão posterior ao horário de recebimento"}},
    {"v228", NFe, [](TNFe& n, auto&) { n.Ide.dEmi = momento(-30 * Dia + 2 * Minuto); },
     {"228-Rejeição: Data de Emissão muito atrasada"}},
    {"v253", NFe,
     [](TNFe& n, auto&) {
         // Replaces the key's last character, its check digit, by the next one, with 9 wrapping to
         // 0, so it is sure to differ and stays a digit. The expected list has 253 without 502, so
         // the comparison with the fields must not be upset by a wrong check digit.
         const QChar ultimo = n.infNFe.ID.back();
         n.infNFe.ID.back() = ultimo == u'9' ? u'0' : QChar(ultimo.unicode() + 1);
     },
     {"253-Rejeição: Digito Verificador da chave de acesso composta inválida"}, false},
    {"v270", NFe, [](TNFe& n, auto&) { n.Ide.cMunFG = 3550307; },
     {"270-Rejeição: Código Município do Fato Gerador: dígito inválido"}},
    {"v271", NFe, [](TNFe& n, auto&) { n.Ide.cMunFG = RioDeJaneiro; },
     {"271-Rejeição: Código Município do Fato Gerador: difere da UF do emitente"}},
    {"v570", NFe, [](TNFe& n, auto&) { n.Ide.tpEmis = teSVCAN; },
     {"570-Rejeição: Tipo de Emissão 3, 6 ou 7 só é válido nas contingências SCAN/SVC"}},
    {"v571", NFe, [](TNFe&, TConfRegrasNegocios& c) { c.FormaEmissao = teSCAN; },
     {"571-Rejeição: Tipo de Emissão informado diferente de 3 para contingência SCAN"}},
    {"v713", NFe, [](TNFe&, TConfRegrasNegocios& c) { c.FormaEmissao = teSVCRS; },
     {"713-Rejeição: Tipo de Emissão diferente de 6 ou 7 para contingência da SVC acessada"}},
    {"v252", NFe, [](TNFe&, TConfRegrasNegocios& c) { c.Ambiente = taProducao; },
     {"252-Rejeição: Ambiente informado diverge do Ambiente de recebimento (Tipo do ambiente da NF-e difere do "
      "ambiente do Web Service)"}},
    {"v370", NFe,
     [](TNFe& n, auto&) {
         // Contingency emission needs a justification, as v557 shows for a document without one.
         // The text is supplied here so that 370 stands alone; the other contingency cases do the
         // same.
         n.Ide.procEmi = peAvulsaFisco;
         n.Ide.tpEmis = teContingencia;
         n.Ide.xJust = QStringLiteral("Falha de comunicação com a SEFAZ");
     },
     {"370-Rejeição: Nota Fiscal Avulsa com tipo de emissão inválido"}},
    {"v556", NFe, [](TNFe& n, auto&) { n.Ide.dhCont = momento(-Minuto); },
     {"556-Justificativa de entrada em contingência não deve ser informada para tipo de emissão normal"}},
    {"v557", NFe, [](TNFe& n, auto&) { n.Ide.tpEmis = teFSDA; },
     {"557-A Justificativa de entrada em contingência deve ser informada"}},
    {"v558", NFe,
     [](TNFe& n, auto&) {
         n.Ide.tpEmis = teContingencia;
         n.Ide.xJust = QStringLiteral("Falha de comunicação com a SEFAZ");
         // Six minutes ahead of the clock, the same distance that makes an emission date fail in
         // v703. The next case goes 31 days back, one day past the thirty-day limit, to reach the
         // opposite message.
         n.Ide.dhCont = momento(6 * Minuto);
     },
     {"558-Rejeição: Data de entrada em contingência posterior a data de recebimento"}},
    {"v569", NFe,
     [](TNFe& n, auto&) {
         n.Ide.tpEmis = teContingencia;
         n.Ide.xJust = QStringLiteral("Falha de comunicação com a SEFAZ");
         n.Ide.dhCont = momento(-31 * Dia);
     },
     {"569-Rejeição: Data de entrada em contingência muito atrasada"}},
    // Parties.
    {"v207", NFe, [](TNFe& n, auto&) { n.Emit.CNPJCPF = CNPJInvalido; },
     {"253-Rejeição: Digito Verificador da chave de acesso composta inválida",
      "207-Rejeição: CNPJ do emitente inválido"}},
    {"v272", NFe, [](TNFe& n, auto&) { n.Emit.EnderEmit.cMun = 3550307; },
     {"272-Rejeição: Código Município do Emitente: dígito inválido"}},
    {"v273", NFe, [](TNFe& n, auto&) { n.Emit.EnderEmit.cMun = RioDeJaneiro; },
     {"226-Rejeição: Código da UF do Emitente diverge da UF autorizadora",
      "273-Rejeição: Código Município do Emitente: difere da UF do emitente"}},
    {"v229", NFe, [](TNFe& n, auto&) { n.Emit.IE.clear(); },
     {"229-Rejeição: IE do emitente não informada", "209-Rejeição: IE do emitente inválida "}},
    {"v209", NFe, [](TNFe& n, auto&) { n.Emit.IE = QStringLiteral("110042490115"); },
     {"209-Rejeição: IE do emitente inválida "}},
    {"isento_aceito", NFe, [](TNFe& n, auto&) { n.Emit.IE = QStringLiteral("ISENTO"); }, {}},
    {"v208", NFe, [](TNFe& n, auto&) { n.Dest.CNPJCPF = CNPJInvalido; },
     {"208-Rejeição: CNPJ do destinatário inválido"}},
    {"v513", NFe,
     [](TNFe& n, auto&) {
         // For a place abroad the city code must be exactly 9999999. Any other number gives 513
         // and not the check-digit rule, and retirada_exterior_aceita below shows the accepted
         // form.
         n.Retirada.UF = QStringLiteral("EX");
         n.Retirada.cMun = 1234567;
         n.Retirada.xMun = QStringLiteral("EXTERIOR");
     },
     {"513-Rejeição: Código Município do Local de Retirada deve ser 9999999 para UF retirada = \"EX\""}},
    {"retirada_exterior_aceita", NFe,
     [](TNFe& n, auto&) {
         n.Retirada.UF = QStringLiteral("EX");
         n.Retirada.cMun = 9999999;
         n.Retirada.xMun = QStringLiteral("EXTERIOR");
     },
     {}},
    {"v276", NFe,
     [](TNFe& n, auto&) {
         n.Retirada.UF = QStringLiteral("SP");
         n.Retirada.cMun = 3550307;
         n.Retirada.xMun = QStringLiteral("São Paulo");
     },
     {"276-Rejeição: Código Município do Local de Retirada: dígito inválido"}},
    {"v277", NFe,
     [](TNFe& n, auto&) {
         // The city code has a valid check digit, so 276 stays silent and only its first two
         // digits, 35 against the 33 of RJ, are wrong.
         n.Retirada.UF = QStringLiteral("RJ");
         n.Retirada.cMun = SaoPaulo;
     },
     {"277-Rejeição: Código Município do Local de Retirada: difere da UF do Local de Retirada"}},
    {"v515", NFe,
     [](TNFe& n, auto&) {
         // An ordinary and perfectly valid city code is still refused once the state is EX, since
         // only 9999999 is accepted there.
         n.Entrega.UF = QStringLiteral("EX");
         n.Entrega.cMun = SaoPaulo;
     },
     {"515-Rejeição: Código Município do Local de Entrega deve ser 9999999 para UF entrega = \"EX\""}},
    {"entrega_exterior_aceita", NFe,
     [](TNFe& n, auto&) {
         n.Entrega.UF = QStringLiteral("EX");
         n.Entrega.cMun = 9999999;
         n.Entrega.xMun = QStringLiteral("EXTERIOR");
     },
     {}},
    {"v278", NFe,
     [](TNFe& n, auto&) {
         n.Entrega.UF = QStringLiteral("SP");
         n.Entrega.cMun = 3550300;
         n.Entrega.xMun = QStringLiteral("São Paulo");
     },
     {"278-Rejeição: Código Município do Local de Entrega: dígito inválido"}},
    {"v279", NFe,
     [](TNFe& n, auto&) {
         n.Entrega.UF = QStringLiteral("SP");
         n.Entrega.cMun = RioDeJaneiro;
     },
     {"279-Rejeição: Código Município do Local de Entrega: difere da UF do Local de Entrega"}},
    {"v542", NFe, [](TNFe& n, auto&) { n.Transp.Transporta.CNPJCPF = CNPJInvalido; },
     {"542-Rejeição: CNPJ do Transportador inválido"}},
    {"v543", NFe, [](TNFe& n, auto&) { n.Transp.Transporta.CNPJCPF = CPFInvalido; },
     {"543-Rejeição: CPF do Transportador inválido"}},
    {"v559", NFe, [](TNFe& n, auto&) { n.Transp.Transporta.IE = QStringLiteral("110042490114"); },
     {"559-Rejeição: UF do Transportador não informada", "544-Rejeição: IE do Transportador inválida"}},
    {"v544", NFe,
     [](TNFe& n, auto&) {
         // The state is given so that 559 does not fire too. In the case above, the same field
         // without a state brings both 559 and 544, because a number cannot be verified without
         // knowing whose rules apply.
         n.Transp.Transporta.IE = QStringLiteral("110042490115");
         n.Transp.Transporta.UF = QStringLiteral("SP");
     },
     {"544-Rejeição: IE do Transportador inválida"}},
    {"v544_uf_desconhecida", NFe,
     [](TNFe& n, auto&) {
         // This number is accepted for the issuer in SP. With a state that does not exist it is
         // reported as invalid rather than passed over.
         n.Transp.Transporta.IE = QStringLiteral("110042490114");
         n.Transp.Transporta.UF = QStringLiteral("ZZ");
     },
     {"544-Rejeição: IE do Transportador inválida"}},
    {"transportador_valido", NFe,
     [](TNFe& n, auto&) {
         n.Transp.Transporta.CNPJCPF = CNPJEmitente;
         n.Transp.Transporta.IE = QStringLiteral("ISENTO");
         n.Transp.Transporta.UF = QStringLiteral("SP");
     },
     {}},
};
// The last argument names each test after its row. GoogleTest accepts only letters, digits and
// underscores there and wants the names unique within one instantiation, so keep that in mind when
// adding rows.
INSTANTIATE_TEST_SUITE_P(Identificacao, RegraCaso, testing::ValuesIn(CasosIdentificacao),
                         [](const auto& info) { return std::string(info.param.nome); });

// Texts that appear in several expected lists, or more than once in the same one, are kept as
// constants so that the copies cannot drift apart.
const char* const M871 = "871-Rejeição: O campo Meio de Pagamento deve ser preenchido com a opção Sem Pagamento";
const char* const M867 =
    "867-Rejeição: Data de vencimento da parcela não informada ou menor que a Data de vencimento da parcela anterior";

// The NFC-e alone, then the NF-e alone.
const Caso CasosModelo[] = {
    {"v704", NFCe, [](TNFe& n, auto&) { n.Ide.dEmi = momento(-7 * Minuto); },
     {"704-Rejeição: NFC-e com Data-Hora de emissão atrasada"}},
    {"v704_offline_v712", NFCe,
     [](TNFe& n, auto&) {
         // Seven minutes late would give 704, as in the case before, but off-line emission is
         // exempt from that limit and brings 712 in its place. The justification keeps 557 out.
         n.Ide.dEmi = momento(-7 * Minuto);
         n.Ide.tpEmis = teOffLine;
         n.Ide.xJust = QStringLiteral("Sem comunicação com a SEFAZ");
     },
     {"712-Rejeição: NF-e com contingência off-line"}},
    {"v705", NFCe, [](TNFe& n, auto&) { n.Ide.dSaiEnt = n.Ide.dEmi; },
     {"705-Rejeição: NFC-e com data de entrada/saída"}},
    {"v706", NFCe, [](TNFe& n, auto&) { n.Ide.tpNF = tnEntrada; }, {"706-Rejeição: NFC-e para operação de entrada"}},
    {"v707", NFCe, [](TNFe& n, auto&) { n.Ide.idDest = doExterior; },
     {"707-NFC-e para operação interestadual ou com o exterior"}},
    {"v709", NFCe, [](TNFe& n, auto&) { n.Ide.tpImp = tiRetrato; },
     {"709-Rejeição: NFC-e com formato de DANFE inválido"}},
    {"mensagem_eletronica", NFCe, [](TNFe& n, auto&) { n.Ide.tpImp = tiMsgEletronica; }, {}},
    {"v782", NFCe,
     [](TNFe& n, TConfRegrasNegocios& c) {
         // Document and service must both say SCAN. If only one did, 570 or 571 would report the
         // disagreement and the case would no longer isolate the rule about the model; v783 pairs
         // the two sides for the SVC in the same way.
         n.Ide.tpEmis = teSCAN;
         c.FormaEmissao = teSCAN;
     },
     {"782-Rejeição: NFC-e não é autorizada pelo SCAN"}},
    {"v783", NFCe,
     [](TNFe& n, TConfRegrasNegocios& c) {
         n.Ide.tpEmis = teSVCAN;
         c.FormaEmissao = teSVCAN;
     },
     {"783-Rejeição: NFC-e não é autorizada pela SVC"}},
    {"v715", NFCe, [](TNFe& n, auto&) { n.Ide.finNFe = fnAjuste; },
     {"715-Rejeição: Rejeição: NFC-e com finalidade inválida"}},
    {"v716", NFCe, [](TNFe& n, auto&) { n.Ide.indFinal = cfNao; },
     {"716-Rejeição: NFC-e em operação não destinada a consumidor final"}},
    {"v717", NFCe, [](TNFe& n, auto&) { n.Ide.indPres = pcInternet; },
     {"717-Rejeição: NFC-e em operação não presencial"}},
    {"v708", NFCe, [](TNFe& n, auto&) { n.Ide.NFref.New().refNFe = n.infNFe.ID.mid(3); },
     {"708-Rejeição: NFC-e não pode referenciar documento fiscal"}},
    {"v718", NFCe, [](TNFe& n, auto&) { n.Emit.IEST = QStringLiteral("123456"); },
     {"718-Rejeição: NFC-e não deve informar IE de Substituto Tributário"}},
    {"v787", NFCe,
     [](TNFe& n, auto&) {
         // The carrier is complete, and the anonymous NFC-e has neither a recipient nor an
         // address, so the missing recipient is the one thing reported.
         n.Ide.indPres = pcEntregaDomicilio;
         n.Transp.Transporta.CNPJCPF = CNPJEmitente;
         n.Transp.Transporta.xNome = QStringLiteral("Entregas Rápidas");
     },
     {"787-Rejeição: NFC-e de entrega a domicílio sem a identificação do destinatário"}},
    {"v786", NFCe,
     [](TNFe& n, auto&) {
         // A street in the delivery address is enough to identify where the goods go, so 787 keeps
         // quiet. The carrier has a name but no CNPJ or CPF, which leaves 786.
         n.Ide.indPres = pcEntregaDomicilio;
         n.Entrega.xLgr = QStringLiteral("Rua B");
         n.Transp.Transporta.xNome = QStringLiteral("Entregas Rápidas");
     },
     {"786-Rejeição: NFC-e de entrega a domicílio sem dados do Transportador"}},
    {"entrega_domicilio_aceita", NFCe,
     [](TNFe& n, auto&) {
         // Home delivery lifts two bans that hold for other NFC-e: freight, refused in v753, and
         // carrier data, refused in v754. The street in the recipient's address serves as
         // identification even without a CPF or CNPJ.
         n.Ide.indPres = pcEntregaDomicilio;
         n.Transp.modFrete = mfContaEmitente;
         n.Dest.EnderDest.xLgr = QStringLiteral("Rua B");
         n.Transp.Transporta.CNPJCPF = CNPJEmitente;
         n.Transp.Transporta.xNome = QStringLiteral("Entregas Rápidas");
     },
     {}},
    {"v785_uf_sem_entrega", NFCe,
     [](TNFe& n, auto&) {
         // An unknown state cannot be changed without side effects: both city codes now disagree
         // with it (271, 273) and the issuer's IE cannot be verified (209). Rule 226 does not
         // appear because the issuer's city code still begins with 35; in v273, where the city
         // changes and the state does not, it does.
         n.Emit.EnderEmit.UF = QStringLiteral("XX");
         n.Ide.indPres = pcEntregaDomicilio;
         n.Dest.EnderDest.xLgr = QStringLiteral("Rua B");
         n.Transp.Transporta.CNPJCPF = CNPJEmitente;
         n.Transp.Transporta.xNome = QStringLiteral("Entregas Rápidas");
     },
     {"271-Rejeição: Código Município do Fato Gerador: difere da UF do emitente",
      "273-Rejeição: Código Município do Emitente: difere da UF do emitente", "209-Rejeição: IE do emitente inválida ",
      "785-Rejeição: NFC-e com entrega a domicílio não permitida pela UF"}},
    {"v789", NFCe, [](TNFe& n, auto&) { n.Dest.indIEDest = inContribuinte; },
     {"789-Rejeição: NFC-e para destinatário contribuinte de ICMS"}},
    {"v729", NFCe, [](TNFe& n, auto&) { n.Dest.IE = QStringLiteral("110042490114"); },
     {"729-Rejeição: NFC-e com informação da IE do destinatário"}},
    {"v730", NFCe, [](TNFe& n, auto&) { n.Dest.ISUF = QStringLiteral("123456789"); },
     {"730-Rejeição: NFC-e com Inscrição Suframa"}},
    {"v753", NFCe, [](TNFe& n, auto&) { n.Transp.modFrete = mfContaEmitente; }, {"753-Rejeição: NFC-e com Frete"}},
    {"v754_duas_vezes", NFCe,
     [](TNFe& n, auto&) {
         // Two forbidden fields are filled, yet the message is expected once: the rule reports the
         // group, not each field. The same holds for 755, 756 and 763 below, unlike the instalment
         // rules, which repeat their message.
         n.Transp.Transporta.xNome = QStringLiteral("Transportes Ltda");
         n.Transp.Transporta.xMun = QStringLiteral("São Paulo");
     },
     {"754-Rejeição: NFC-e com dados do Transportador"}},
    {"v755_duas_vezes", NFCe,
     [](TNFe& n, auto&) {
         n.Transp.retTransp.vServ = reais(10);
         n.Transp.retTransp.CFOP = QStringLiteral("5353");
     },
     {"755-Rejeição: NFC-e com dados de Retenção do ICMS no Transporte"}},
    {"v756_duas_vezes", NFCe,
     [](TNFe& n, auto&) {
         n.Transp.veicTransp.placa = QStringLiteral("ABC1D23");
         n.Transp.veicTransp.UF = QStringLiteral("SP");
     },
     {"756-Rejeição: NFC-e com dados do veículo de Transporte"}},
    {"v757", NFCe, [](TNFe& n, auto&) { n.Transp.Reboque.New().placa = QStringLiteral("XYZ9A87"); },
     {"757-Rejeição: NFC-e com dados de Reboque do veículo de Transporte"}},
    {"v758", NFCe, [](TNFe& n, auto&) { n.Transp.vagao = QStringLiteral("V1"); },
     {"758-Rejeição: NFC-e com dados do Vagão de Transporte"}},
    {"v759", NFCe, [](TNFe& n, auto&) { n.Transp.balsa = QStringLiteral("B1"); },
     {"759-Rejeição: NFC-e com dados da Balsa de Transporte"}},
    {"v760", NFCe, [](TNFe& n, auto&) { n.Cobr.Dup.New(); },
     {"760-Rejeição: NFC-e com dados de cobrança (Fatura, Duplicata)"}},
    {"v769_nfce", NFCe, [](TNFe& n, auto&) { n.pag.Clear(); },
     {"769-Rejeição: NFC-e deve possuir o grupo de Formas de Pagamento",
      "865-Rejeição: Total dos pagamentos menor que o total da nota"}},
    {"v762", NFCe, [](TNFe& n, auto&) { n.compra.xPed = QStringLiteral("P-77"); },
     {"762-Rejeição: NFC-e com dados de compras (Empenho, Pedido, Contrato)"}},
    {"v763_duas_vezes", NFCe,
     [](TNFe& n, auto&) {
         n.cana.safra = QStringLiteral("2025/2026");
         n.cana.fordia.New();
     },
     {"763-Rejeição: NFC-e com dados de aquisição de Cana"}},
    // NF-e.
    {"v504", NFe, [](TNFe& n, auto&) { n.Ide.dSaiEnt = momento(31 * Dia); },
     {"504-Rejeição: Data de Entrada/Saída posterior ao permitido"}},
    {"v505", NFe, [](TNFe& n, auto&) { n.Ide.dSaiEnt = momento(-31 * Dia); },
     {"505-Rejeição: Data de Entrada/Saída anterior ao permitido",
      "506-Rejeição: Data de Saída menor que a Data de Emissão"}},
    {"v506", NFe, [](TNFe& n, auto&) { n.Ide.dSaiEnt = momento(-2 * Minuto); },
     {"506-Rejeição: Data de Saída menor que a Data de Emissão"}},
    {"v710", NFe, [](TNFe& n, auto&) { n.Ide.tpImp = tiNFCe; }, {"710-Rejeição: NF-e com formato de DANFE inválido"}},
    {"v711", NFe,
     [](TNFe& n, auto&) {
         n.Ide.tpEmis = teOffLine;
         n.Ide.xJust = QStringLiteral("Sem comunicação com a SEFAZ");
     },
     {"711-Rejeição: NF-e com contingência off-line"}},
    {"v254", NFe, [](TNFe& n, auto&) { n.Ide.finNFe = fnComplementar; },
     {"254-Rejeição: NF-e complementar não possui NF referenciada"}},
    {"v255", NFe,
     [](TNFe& n, auto&) {
         // The helper already added one reference, so this second one makes the two that trigger
         // 255.
         complementar(n);
         n.Ide.NFref.New();
     },
     {"255-Rejeição: NF-e complementar possui mais de uma NF referenciada"}},
    {"complementar_aceita", NFe,
     [](TNFe& n, auto&) {
         complementar(n);
         // The reference names the same CNPJ and the same state as the issuer, the two comparisons
         // that v269 and v678 break one at a time.
         n.Ide.NFref[0].RefNF.CNPJ = CNPJEmitente;
         n.Ide.NFref[0].RefNF.cUF = 35;
         n.Ide.NFref[0].RefNF.nNF = 100;
     },
     {}},
    {"v269", NFe,
     [](TNFe& n, auto&) {
         complementar(n);
         n.Ide.NFref[0].RefNFP.CNPJCPF = CPFValido;
     },
     {"269-Rejeição: CNPJ Emitente da NF Complementar difere do CNPJ da NF Referenciada"}},
    {"v678", NFe,
     [](TNFe& n, auto&) {
         // Only the state differs. The CNPJ of the reference is left blank, and the list without
         // 269 shows that a blank one is not treated as belonging to someone else.
         complementar(n);
         n.Ide.NFref[0].RefNF.cUF = 33;
         n.Ide.NFref[0].RefNF.nNF = 100;
     },
     {"678-Rejeição: NF referenciada com UF diferente da NF-e complementar"}},
    {"v321", NFe,
     [](TNFe& n, auto&) {
         n.Ide.finNFe = fnDevolucao;
         // A return must be marked as having no payment, or 871 would be reported next to the
         // missing reference.
         n.pag[0].tPag = fpSemPagamento;
     },
     {"321-Rejeição: NF-e devolução não possui NF referenciada"}},
    {"v794", NFe, [](TNFe& n, auto&) { n.Ide.indPres = pcEntregaDomicilio; },
     {"794-Rejeição: NF-e com indicativo de NFC-e com entrega a domicílio"}},
    {"v237", NFe, [](TNFe& n, auto&) { n.Dest.CNPJCPF = CPFInvalido; }, {"237-Rejeição: CPF do destinatário inválido"}},
    {"v721", NFe,
     [](TNFe& n, auto&) {
         // An interstate sale needs a destination outside SP, otherwise 772 would be added. With
         // the address moved to RJ, the cleared document number is all that is left to report.
         n.Ide.idDest = doInterestadual;
         destinoRJ(n);
         n.Dest.CNPJCPF.clear();
     },
     {"721-Rejeição: Operação interestadual deve informar CNPJ ou CPF"}},
    {"v723", NFe,
     [](TNFe& n, auto&) {
         n.Dest.idEstrangeiro = QStringLiteral("P1234567");
         n.Ide.indFinal = cfNao;
     },
     {"723-Rejeição: Operação interna com idEstrangeiro informado deve ser para consumidor final"}},
    {"v724", NFe, [](TNFe& n, auto&) { n.Dest.xNome = QStringLiteral("  "); },
     {"724-Rejeição: NF-e sem o nome do destinatário"}},
    {"v726", NFe, [](TNFe& n, auto&) { n.Dest.EnderDest.xLgr.clear(); },
     {"726-Rejeição: NF-e sem a informação de endereço do destinatário"}},
    {"v509", NFe, [](TNFe& n, auto&) { n.Dest.EnderDest.UF = QStringLiteral("EX"); },
     {"509-Rejeição: Informado código de município diferente de \"9999999\" para operação com o exterior"}},
    {"v727", NFe, [](TNFe& n, auto&) { n.Ide.idDest = doExterior; },
     {"727-Rejeição: Operação com Exterior e UF diferente de EX"}},
    {"v771", NFe,
     [](TNFe& n, auto&) {
         // The code 9999999 goes with EX so that 509 stays silent and only the contradiction
         // between an interstate operation and a foreign address remains.
         n.Ide.idDest = doInterestadual;
         n.Dest.EnderDest.UF = QStringLiteral("EX");
         n.Dest.EnderDest.cMun = 9999999;
     },
     {"771-Rejeição: Operação Interestadual e UF de destino com EX"}},
    {"v773", NFe,
     [](TNFe& n, auto&) {
         destinoRJ(n);
         // The valid document is a face-to-face sale; it is the remote one that may not have an
         // internal operation with a destination in another state.
         n.Ide.indPres = pcInternet;
     },
     {"773-Rejeição: Operação Interna e UF de destino difere da UF do emitente - não presencial"}},
    {"v790", NFe,
     [](TNFe& n, auto&) {
         // Operation, state and city agree on a foreign destination, so 727 and 509 are satisfied
         // and the contributor flag is the only error.
         n.Ide.idDest = doExterior;
         n.Dest.EnderDest.UF = QStringLiteral("EX");
         n.Dest.EnderDest.cMun = 9999999;
         n.Dest.indIEDest = inContribuinte;
     },
     {"790-Rejeição: Operação com Exterior para destinatário Contribuinte de ICMS"}},
    {"v769_nfe", NFe, [](TNFe& n, auto&) { n.pag.Clear(); },
     {"769-Rejeição: NF-e deve possuir o grupo de Formas de Pagamento"}},
    {"v768", NFe, [](TNFe& n, auto&) { n.infNFe.SetVersao(3.10); },
     {"768-Rejeição: NF-e não deve possuir o grupo de Formas de Pagamento"}},
    {"v864", NFe, [](TNFe& n, auto&) { n.Ide.indPres = pcPresencialForaEstabelecimento; },
     {"864-Rejeição: NF-e com indicativo de Operação presencial, fora do estabelecimento e não informada NF "
      "referenciada"}},
    {"v868_duas_vezes", NFe,
     [](TNFe& n, auto&) {
         n.Ide.idDest = doInterestadual;
         destinoRJ(n);
         // Both the vehicle and a trailer are present in an interstate operation, and the rule
         // still gives a single message for the pair.
         n.Transp.veicTransp.placa = QStringLiteral("ABC1D23");
         n.Transp.Reboque.New();
     },
     {"868-Rejeição: Grupos Veiculo Transporte e Reboque não devem ser informados"}},
    {"v895", NFe,
     [](TNFe& n, auto&) {
         // The net value is the true difference, 100 - 150 = -50, which keeps 896 satisfied so
         // that only the oversized discount is reported. The next case does the reverse: no
         // discount, but a net value of 90 where 100 - 0 is expected.
         n.Cobr.Fat.vOrig = reais(100);
         n.Cobr.Fat.vDesc = reais(150);
         n.Cobr.Fat.vLiq = reais(-50);
     },
     {"895-Rejeição: Valor do Desconto da Fatura maior que Valor Original da Fatura"}},
    {"v896", NFe,
     [](TNFe& n, auto&) {
         n.Cobr.Fat.vOrig = reais(100);
         n.Cobr.Fat.vLiq = reais(90);
     },
     {"896-Rejeição: Valor Liquido da Fatura difere do Valor Original menos o Valor do Desconto"}},
    {"fatura_aceita", NFe,
     [](TNFe& n, auto&) {
         // Shows the smallest correct set: numbered instalments, the first due no earlier than
         // emission, dates going forward, and 50 + 50 equal to the net value.
         fatura100(n);
         addDup(n, "001", momento(0), 50);
         addDup(n, "002", momento(30 * Dia), 50);
     },
     {}},
    {"v857_duas_vezes", NFe,
     [](TNFe& n, auto&) {
         fatura100(n);
         // The dates and amounts are sound, so only the missing numbers count, and the message
         // comes once for each instalment.
         addDup(n, "", momento(Dia), 50);
         addDup(n, "", momento(30 * Dia), 50);
     },
     {"857-Rejeição: Número da parcela inválido ou não informado",
      "857-Rejeição: Número da parcela inválido ou não informado"}},
    {"v894_primeira_antes_da_emissao", NFe,
     [](TNFe& n, auto&) {
         // Only the first instalment is early, and it earns both 894 and 867 even though none
         // stands before it. The second is due later than both the emission and the first
         // instalment, so it adds nothing.
         fatura100(n);
         addDup(n, "001", momento(-Dia), 50);
         addDup(n, "002", momento(30 * Dia), 50);
     },
     {"894-Rejeição: Data de vencimento da parcela não informada ou menor que Data de Emissão", M867}},
    {"v894_duas_vezes", NFe,
     [](TNFe& n, auto&) {
         // Two instalments without a date give three messages, not four: 894 comes for each, but
         // 867 comes once, between them. The exact order is part of what is checked.
         fatura100(n);
         addDup(n, "001", TDateTime(), 50);
         addDup(n, "002", TDateTime(), 50);
     },
     {"894-Rejeição: Data de vencimento da parcela não informada ou menor que Data de Emissão", M867,
      "894-Rejeição: Data de vencimento da parcela não informada ou menor que Data de Emissão"}},
    {"v867_segunda_antes_da_primeira", NFe,
     [](TNFe& n, auto&) {
         fatura100(n);
         addDup(n, "001", momento(30 * Dia), 50);
         addDup(n, "002", momento(20 * Dia), 50);
     },
     {M867}},
    {"v867_duas_vezes", NFe,
     [](TNFe& n, auto&) {
         // Each date is compared with the one directly before it: 20 days is before 30, and 10 is
         // before 20, so two messages. The amounts 40 + 30 + 30 keep the sum right and 872 silent.
         fatura100(n);
         addDup(n, "001", momento(30 * Dia), 40);
         addDup(n, "002", momento(20 * Dia), 30);
         addDup(n, "003", momento(10 * Dia), 30);
     },
     {M867, M867}},
    {"v872", NFe,
     [](TNFe& n, auto&) {
         fatura100(n);
         addDup(n, "001", momento(30 * Dia), 90);
     },
     {"872-Rejeição: Soma do valor das parcelas difere do Valor Líquido da Fatura"}},
    {"v871_duas_vezes", NFe,
     [](TNFe& n, auto&) {
         // The reference satisfies 321, and 50 + 50 still pays the whole total. Neither payment is
         // marked as no payment, so 871 comes once for each of them.
         n.Ide.finNFe = fnDevolucao;
         n.Ide.NFref.New().refNFe = n.infNFe.ID.mid(3);
         n.pag[0].vPag = reais(50);
         TpagCollectionItem& p = n.pag.New();
         p.tPag = fpCartaoCredito;
         p.vPag = reais(50);
     },
     {M871, M871}},
    {"ajuste_sem_regras_de_pagamento", NFe,
     [](TNFe& n, auto&) {
         // An adjustment skips the payment rules altogether: 500.00 is paid for a document of
         // 100.00 without change, where 100.01 is already enough for 866 in an ordinary NF-e.
         n.Ide.finNFe = fnAjuste;
         n.pag[0].vPag = reais(500);
     },
     {}},
    // Authorised downloaders.
    {"v325_duas_vezes", NFe,
     [](TNFe& n, auto&) {
         // The valid entry sits between two bad ones to show that the check goes on after a
         // success as well as after a failure, with one message per bad entry.
         n.autXML.New().CNPJCPF = CPFInvalido;
         n.autXML.New().CNPJCPF = CNPJEmitente;
         n.autXML.New().CNPJCPF = CPFInvalido;
     },
     {"325-Rejeição: CPF autorizado para download inválido", "325-Rejeição: CPF autorizado para download inválido"}},
    {"v323_duas_vezes", NFe,
     [](TNFe& n, auto&) {
         n.autXML.New().CNPJCPF = CNPJInvalido;
         n.autXML.New().CNPJCPF = CPFValido;
         // The same digits as CNPJInvalido with punctuation. It is still recognised as a CNPJ and
         // reported with 323, so the kind of document does not depend on how the number is
         // formatted.
         n.autXML.New().CNPJCPF = QStringLiteral("78.393.592/0001-47");
     },
     {"323-Rejeição: CNPJ autorizado para download inválido", "323-Rejeição: CNPJ autorizado para download inválido"}},
};
INSTANTIATE_TEST_SUITE_P(Modelo, RegraCaso, testing::ValuesIn(CasosModelo),
                         [](const auto& info) { return std::string(info.param.nome); });

// Items, the NFC-e's first.
const Caso CasosItens[] = {
    {"v777", NFe, [](TNFe& n, auto&) { item(n).Prod.NCM = QStringLiteral(" 4901 "); },
     {"777-Rejeição: Obrigatória a informação do NCM completo [nItem: 1]"}},
    {"servico_sem_ncm", NFe,
     [](TNFe& n, auto&) {
         // The code "00" is the short form accepted for a service, where 777 refuses other
         // incomplete codes. A service adds nothing to the product total, and its PIS and COFINS
         // move from the ICMS totals to the ISSQN totals; the item keeps its 1.65 and 7.60. With
         // vNF at zero the payment must drop to zero too, or 866 would fire.
         item(n).Prod.NCM = QStringLiteral("00");
         item(n).Prod.vProd = Currency();
         n.Total.ICMSTot.vProd = Currency();
         n.Total.ICMSTot.vPIS = n.Total.ICMSTot.vCOFINS = Currency();
         n.Total.ISSQNtot.vPIS = reais(1.65);
         n.Total.ISSQNtot.vCOFINS = reais(7.60);
         item(n).Imposto.ICMS = TICMS();
         n.Total.ICMSTot.vBC = n.Total.ICMSTot.vICMS = Currency();
         n.Total.ICMSTot.vNF = Currency();
         n.pag[0].vPag = Currency();
     },
     {}},
    {"v774_fora_do_total", NFCe, [](TNFe& n, auto&) { item(n).Prod.IndTot = itNaoSomaTotalNFe; },
     {"774-Rejeição: NFC-e com indicador de item não participante do total [nItem: 1]",
      "531-Rejeição: Total da BC ICMS difere do somatório dos itens",
      "532-Rejeição: Total do ICMS difere do somatório dos itens",
      "564-Rejeição: Total do Produto / Serviço difere do somatório dos itens",
      "602-Rejeição: Total do PIS difere do somatório dos itens sujeitos ao ICMS",
      "603-Rejeição: Total da COFINS difere do somatório dos itens sujeitos ao ICMS",
      "610-Rejeição: Total da NF difere do somatório dos Valores compõe o valor Total da NF.",
      "685-Rejeição: Total do Valor Aproximado dos Tributos difere do somatório dos itens"}},
    {"v736", NFCe, [](TNFe& n, auto&) { item(n).Prod.veicProd.chassi = QStringLiteral("9BWZZZ377VT004251"); },
     {"736-Rejeição: NFC-e com grupo de Veículos novos [nItem: 1]"}},
    {"v737", NFCe, [](TNFe& n, auto&) { item(n).Prod.med.New(); },
     {"737-Rejeição: NFC-e com grupo de Medicamentos [nItem: 1]"}},
    {"v738", NFCe, [](TNFe& n, auto&) { item(n).Prod.arma.New(); },
     {"738-Rejeição: NFC-e com grupo de Armamentos [nItem: 1]"}},
    {"v348", NFCe, [](TNFe& n, auto&) { item(n).Prod.nRECOPI = QStringLiteral("20130000000000000001"); },
     {"348-Rejeição: NFC-e com grupo RECOPI [nItem: 1]"}},
    {"v766", NFCe, [](TNFe& n, auto&) { item(n).Imposto.ICMS.CST = cst50; },
     {"766-Rejeição: NFC-e com CST 50-Suspensão [nItem: 1]"}},
    {"v740", NFCe, [](TNFe& n, auto&) { item(n).Imposto.ICMS.CST = cst51; },
     {"740-Rejeição: NFC-e com CST 51-Diferimento [nItem: 1]"}},
    {"v741", NFCe, [](TNFe& n, auto&) { item(n).Imposto.ICMS.CST = cstPart90; },
     {"741-Rejeição: NFC-e com Partilha de ICMS entre UF [nItem: 1]"}},
    {"v742", NFCe, [](TNFe& n, auto&) { item(n).Imposto.IPI.cEnq = QStringLiteral("999"); },
     {"742-Rejeição: NFC-e com grupo do IPI [nItem: 1]"}},
    {"v742_negativo", NFCe, [](TNFe& n, auto&) { item(n).Imposto.IPI.pIPI = reais(-1); },
     {"742-Rejeição: NFC-e com grupo do IPI [nItem: 1]"}},
    {"v743", NFCe, [](TNFe& n, auto&) { item(n).Imposto.II.vIOF = reais(1); },
     {"743-Rejeição: NFC-e com grupo do II [nItem: 1]"}},
    {"v746", NFCe, [](TNFe& n, auto&) { item(n).Imposto.PISST.qBCProd = reais(1); },
     {"746-Rejeição: NFC-e com grupo do PIS-ST [nItem: 1]"}},
    {"v749", NFCe, [](TNFe& n, auto&) { item(n).Imposto.COFINSST.vCOFINS = reais(1); },
     {"749-Rejeição: NFC-e com grupo da COFINS-ST [nItem: 1]"}},
    {"nfce_sem_regra_856", NFCe,
     [](TNFe& n, auto&) {
         // The same item as in the next case, on the other model: a gas product without its
         // starting value is refused only on an NF-e.
         glp(n, 100, 0, 0);
         item(n).Prod.comb.vPart = Currency();
     },
     {}},
    {"v856", NFe,
     [](TNFe& n, auto&) {
         glp(n, 100, 0, 0);
         item(n).Prod.comb.vPart = Currency();
     },
     {"856-Rejeição: Campo valor de partida não preenchido para produto GLP [nItem: 1]"}},
    {"v528_icms_18_02", NFe,
     [](TNFe& n, auto&) { item(n).Imposto.ICMS.vICMS = n.Total.ICMSTot.vICMS = reais(18.02); },
     {"528-Rejeição: Valor do ICMS difere do produto BC e Alíquota [nItem: 1]"}},
    {"v528_icms_17_98", NFe,
     [](TNFe& n, auto&) { item(n).Imposto.ICMS.vICMS = n.Total.ICMSTot.vICMS = reais(17.98); },
     {"528-Rejeição: Valor do ICMS difere do produto BC e Alíquota [nItem: 1]"}},
    {"icms_18_01_aceito", NFe,
     [](TNFe& n, auto&) { item(n).Imposto.ICMS.vICMS = n.Total.ICMSTot.vICMS = reais(18.01); }, {}},
    {"icms_17_99_aceito", NFe,
     [](TNFe& n, auto&) { item(n).Imposto.ICMS.vICMS = n.Total.ICMSTot.vICMS = reais(17.99); }, {}},
    {"icms_complementar_sem_528", NFe,
     [](TNFe& n, auto&) {
         // 18 % of 100.00 is 18.00, far from the 50.00 given here, but a complementary document is
         // exempt from that product rule. The item and the total change together so that 532 does
         // not fire.
         complementar(n);
         item(n).Imposto.ICMS.vICMS = n.Total.ICMSTot.vICMS = reais(50);
     },
     {}},
    {"v625", NFe, [](TNFe& n, auto&) { item(n).Imposto.ICMS.motDesICMS = mdiSuframa; },
     {"625-Rejeição: Inscrição SUFRAMA deve ser informada na venda com isenção para ZFM [nItem: 1]"}},
    {"v530", NFe, [](TNFe& n, auto&) { item(n).Imposto.ISSQN.vAliq = reais(5); },
     {"530-Rejeição: Operação com tributação de ISSQN sem informar a Inscrição Municipal [nItem: 1]"}},
    {"v287", NFe,
     [](TNFe& n, auto&) {
         // Any ISSQN data calls for the issuer's municipal registration (530), so it is given here
         // to leave the city's wrong check digit alone in the output.
         n.Emit.IM = QStringLiteral("1234567");
         item(n).Imposto.ISSQN.cMunFG = 3550307;
     },
     {"287-Rejeição: Código Município do FG - ISSQN: dígito inválido [nItem: 1]"}},
    {"v611", NFe, [](TNFe& n, auto&) { item(n).Prod.cEAN = GTINDigitoErrado; },
     {"611-Rejeição: GTIN (cEAN) inválido [nItem: 1]"}},
    {"v882", NFe, [](TNFe& n, auto&) { item(n).Prod.cEAN = GTINRestrito; },
     {"882-Rejeição: GTIN (cEAN) com prefixo inválido [nItem: 1]"}},
    {"v885", NFe, [](TNFe& n, auto&) { item(n).Prod.cEANTrib = QStringLiteral("SEM GTIN"); },
     {"885-Rejeição: GTIN informado, mas não informado o GTIN da unidade tributável [nItem: 1]"}},
    {"v612", NFe, [](TNFe& n, auto&) { item(n).Prod.cEANTrib = GTINDigitoErrado; },
     {"612-Rejeição: GTIN da unidade tributável (cEANTrib) inválido [nItem: 1]"}},
    {"v884", NFe, [](TNFe& n, auto&) { item(n).Prod.cEANTrib = GTINRestrito; },
     {"884-Rejeição: GTIN da unidade tributável (cEANTrib) com prefixo inválido [nItem: 1]"}},
    {"v886", NFe, [](TNFe& n, auto&) { item(n).Prod.cEAN = QStringLiteral("SEM GTIN"); },
     {"886-Rejeição: GTIN da unidade tributável informado, mas não informado o GTIN [nItem: 1]"}},
    {"sem_gtin_aceito", NFe,
     [](TNFe& n, auto&) { item(n).Prod.cEAN = item(n).Prod.cEANTrib = QStringLiteral("SEM GTIN"); }, {}},
    {"v889", NFe, [](TNFe& n, auto&) { item(n).Prod.cEAN = item(n).Prod.cEANTrib = QStringLiteral(" "); },
     {"889-Rejeição: Obrigatória a informação do GTIN para o produto [nItem: 1]"}},
    {"v879", NFe, [](TNFe& n, auto&) { item(n).Prod.indEscala = ieNaoRelevante; },
     {"879-Rejeição: Informado item Produzido em Escala NÃO Relevante e não informado CNPJ do Fabricante [nItem: 1]"}},
    {"v489", NFe,
     [](TNFe& n, auto&) {
         item(n).Prod.indEscala = ieNaoRelevante;
         // Naming a manufacturer satisfies 879, and the bad check digit then leads to 489 instead.
         item(n).Prod.CNPJFab = CNPJInvalido;
     },
     {"489-Rejeição: CNPJFab informado inválido (DV ou zeros) [nItem: 1]"}},
    {"v854", NFe,
     [](TNFe& n, auto&) {
         glp(n, 100, 0, 0);
         item(n).Prod.uTrib = QStringLiteral("LT");
     },
     {"854-Rejeição: Unidade Tributável (tag:uTrib) incompatível com produto informado [nItem: 1]"}},
    {"glp_kg_minusculo", NFe,
     [](TNFe& n, auto&) {
         glp(n, 100, 0, 0);
         // The unit is compared without regard to case, while LT in the case above is refused with
         // 854.
         item(n).Prod.uTrib = QStringLiteral("kg");
     },
     {}},
    {"v877_duas_vezes", NFe,
     [](TNFe& n, auto&) {
         for (int i = 0; i < 2; ++i) {
             // Two lots with the same fault must give two messages. They expire long after they
             // were made, so 870 has nothing to say; the next case swaps that around with past
             // dates, expiry thirty days before manufacture.
             TRastroCollectionItem& r = item(n).Prod.rastro.New();
             r.dFab = momento(Dia);
             r.dVal = momento(365 * Dia);
         }
     },
     {"877-Rejeição: Data de fabricação maior que a data de processamento [nItem: 1]",
      "877-Rejeição: Data de fabricação maior que a data de processamento [nItem: 1]"}},
    {"v870_duas_vezes", NFe,
     [](TNFe& n, auto&) {
         for (int i = 0; i < 2; ++i) {
             TRastroCollectionItem& r = item(n).Prod.rastro.New();
             r.dFab = momento(-30 * Dia);
             r.dVal = momento(-60 * Dia);
         }
     },
     {"870-Rejeição: Data de validade incompatível com data de fabricação [nItem: 1]",
      "870-Rejeição: Data de validade incompatível com data de fabricação [nItem: 1]"}},
    {"v873_duas_vezes", NFe,
     [](TNFe& n, auto&) {
         // The item has no batch records at all, and the message comes once for each medicine, not
         // once for the item.
         item(n).Prod.med.New().cProdANVISA = QStringLiteral("1234567890123");
         item(n).Prod.med.New().cProdANVISA = QStringLiteral("1234567890124");
     },
     {"873-Rejeição: Operação com medicamentos e não informado os campos de rastreabilidade [nItem: 1]",
      "873-Rejeição: Operação com medicamentos e não informado os campos de rastreabilidade [nItem: 1]"}},
    {"v461", NFe, [](TNFe& n, auto&) { item(n).Prod.comb.pGNi = reais(10); },
     {"461-Rejeição: Informado campos de percentual de GLP e/ou GLGNn e/ou GLGNi para produto diferente de GLP "
      "[nItem: 1]"}},
    {"glp_60_30_10_aceito", NFe, [](TNFe& n, auto&) { glp(n, 60, 30, 10); }, {}},
    {"v855_60_30_9_99", NFe, [](TNFe& n, auto&) { glp(n, 60, 30, 9.99); },
     {"855-Rejeição: Somatório percentuais de GLP derivado do petróleo, GLGNn e GLGNi diferente de 100 [nItem: 1]"}},
    {"layout_3_sem_regras_do_4", NFCe,
     [](TNFe& n, auto&) {
         // An empty cEAN would give 889 and the scale flag without a manufacturer 879, but both
         // belong to layout 4.00. The NFC-e is used because an NF-e in layout 3.10 may not carry
         // payments, and 768 would get in the way.
         n.infNFe.SetVersao(3.10);
         item(n).Prod.cEAN.clear();
         item(n).Prod.indEscala = ieNaoRelevante;
     },
     {}},
    {"numero_do_item_na_mensagem", NFe,
     [](TNFe& n, auto&) {
         // The number in the message is the item's own nItem field, not its position: this is the
         // first item and it is reported as 7.
         item(n).Prod.nItem = 7;
         item(n).Prod.NCM.clear();
     },
     {"777-Rejeição: Obrigatória a informação do NCM completo [nItem: 7]"}},
};
INSTANTIATE_TEST_SUITE_P(Itens, RegraCaso, testing::ValuesIn(CasosItens),
                         [](const auto& info) { return std::string(info.param.nome); });

// Only the nine CFOPs of a consumer sale, compared as whole codes.
TEST(RegrasNegocios, NFCeCFOPByExactMembership)
{
    const QString m725 = QString::fromUtf8("725-Rejeição: NFC-e com CFOP inválido [nItem: 1]\r\n");
    struct {
        const char* cfop;
        bool aceito;
    } casos[] = {
        {"5101", true}, {"5102", true}, {"5.102", true}, {"5103", true}, {"5104", true}, {"5115", true},
        {"5405", true}, {"5656", true}, {"5667", true}, {"5933", true}, {"510", false}, {"01", false},
        {"5", false},   {"XXXX", false}, {"", false},   {"5101,5102", false}, {"6102", false}, {"51020", false},
    };
    // Fragments such as "510", "01" or "5", and the joined "5101,5102", would slip through a
    // search inside one long text of codes, so they must all be refused, and so must an empty
    // code. "5.102" passes because the point is ignored. The CFOP is not part of the key, so no
    // new key is needed.
    for (const auto& caso : casos) {
        auto n = notaValida(65);
        item(*n).Prod.CFOP = QString::fromUtf8(caso.cfop);
        EXPECT_EQ(checar(*n), caso.aceito ? QString() : m725) << caso.cfop;
    }
}

// A total of the document one cent away from the sum of its items.
Mutacao umCentavo(Currency TICMSTot::*campo)
{
    // A pointer to member lets one helper serve every total of this type; it is captured by value,
    // so it outlives the call that fills the table. These sums have no slack, unlike 528: 100.00
    // against 100.01 fails. Only the rule of the changed field answers, which shows that 610 adds
    // up the items and does not rely on the other totals.
    return [campo](TNFe& n, TConfRegrasNegocios&) { n.Total.ICMSTot.*campo += reais(0.01); };
}

// The NFC-e of 90.00 (a discount of 10.00 on the book) paid with 100.00.
Mutacao trocoDe(double troco)
{
    // With 90.00 due and 100.00 paid, the change must be 10.00. Zero gives 866, since change is
    // missing altogether; 5.00 gives 869, since 100 - 5 is not 90; 10.00 is accepted. The discount
    // goes into the item and the total so that 537 and 610 stay satisfied.
    return [troco](TNFe& n, TConfRegrasNegocios&) {
        item(n).Prod.vDesc = n.Total.ICMSTot.vDesc = reais(10);
        n.Total.ICMSTot.vNF = reais(90);
        n.pag.vTroco = reais(troco);
    };
}

const char* const M610 = "610-Rejeição: Total da NF difere do somatório dos Valores compõe o valor Total da NF.";

// After the items: destination and totals; then payments.
const Caso CasosTotais[] = {
    {"v772", NFe, [](TNFe& n, auto&) { n.Ide.idDest = doInterestadual; },
     {"772-Rejeição: Operação Interestadual e UF de destino igual à UF do emitente"}},
    {"v772_combustivel_de_outra_uf", NFe,
     [](TNFe& n, auto&) {
         // Origin and destination are both SP, which 772 normally refuses, but fuel consumed in
         // another state is an accepted reason for an interstate operation.
         n.Ide.idDest = doInterestadual;
         item(n).Prod.comb.UFcons = QStringLiteral("RJ");
     },
     {}},
    {"v772_para_si_mesmo", NFe,
     [](TNFe& n, auto&) {
         // A document the issuer addresses to itself is the other exception to 772, recognised by
         // the equal CNPJ.
         n.Ide.idDest = doInterestadual;
         n.Dest.CNPJCPF = CNPJEmitente;
     },
     {}},
    {"v531", NFe, umCentavo(&TICMSTot::vBC), {"531-Rejeição: Total da BC ICMS difere do somatório dos itens"}},
    {"v532", NFe, umCentavo(&TICMSTot::vICMS), {"532-Rejeição: Total do ICMS difere do somatório dos itens"}},
    {"v795", NFe, umCentavo(&TICMSTot::vICMSDeson),
     {"795-Rejeição: Total do ICMS desonerado difere do somatório dos itens"}},
    {"v533", NFe, umCentavo(&TICMSTot::vBCST), {"533-Rejeição: Total da BC ICMS-ST difere do somatório dos itens"}},
    {"v534", NFe, umCentavo(&TICMSTot::vST), {"534-Rejeição: Total do ICMS-ST difere do somatório dos itens"}},
    {"v564", NFe, umCentavo(&TICMSTot::vProd),
     {"564-Rejeição: Total do Produto / Serviço difere do somatório dos itens"}},
    {"v535", NFe, umCentavo(&TICMSTot::vFrete), {"535-Rejeição: Total do Frete difere do somatório dos itens"}},
    {"v536", NFe, umCentavo(&TICMSTot::vSeg), {"536-Rejeição: Total do Seguro difere do somatório dos itens"}},
    {"v537", NFe, umCentavo(&TICMSTot::vDesc), {"537-Rejeição: Total do Desconto difere do somatório dos itens"}},
    {"v601", NFe, umCentavo(&TICMSTot::vII), {"601-Rejeição: Total do II difere do somatório dos itens"}},
    {"v538", NFe, umCentavo(&TICMSTot::vIPI), {"538-Rejeição: Total do IPI difere do somatório dos itens"}},
    {"v602", NFe, umCentavo(&TICMSTot::vPIS),
     {"602-Rejeição: Total do PIS difere do somatório dos itens sujeitos ao ICMS"}},
    {"v603", NFe, umCentavo(&TICMSTot::vCOFINS),
     {"603-Rejeição: Total da COFINS difere do somatório dos itens sujeitos ao ICMS"}},
    {"v604", NFe, umCentavo(&TICMSTot::vOutro), {"604-Rejeição: Total do vOutro difere do somatório dos itens"}},
    {"v608", NFe, [](TNFe& n, auto&) { n.Total.ISSQNtot.vPIS = reais(0.01); },
     {"608-Rejeição: Total do PIS difere do somatório dos itens sujeitos ao ISSQN"}},
    {"v609", NFe, [](TNFe& n, auto&) { n.Total.ISSQNtot.vCOFINS = reais(0.01); },
     {"609-Rejeição: Total da COFINS difere do somatório dos itens sujeitos ao ISSQN"}},
    {"v861", NFe, umCentavo(&TICMSTot::vFCP), {"861-Rejeição: Total do FCP difere do somatório dos itens"}},
    {"v862", NFe, umCentavo(&TICMSTot::vFCPST), {"862-Rejeição: Total do FCP ST difere do somatório dos itens"}},
    {"v859", NFe, umCentavo(&TICMSTot::vFCPSTRet),
     {"859-Rejeição: Total do FCP retido anteriormente por Substituição Tributária difere do somatório dos itens"}},
    {"v863", NFe, umCentavo(&TICMSTot::vIPIDevol),
     {"863-Rejeição: Total do IPI devolvido difere do somatório dos itens"}},
    {"nfce_sem_862_859_863", NFCe,
     [](TNFe& n, auto&) {
         // No item carries these amounts, so an NF-e would fail all three sums; on an NFC-e they
         // are not compared.
         n.Total.ICMSTot.vFCPST = n.Total.ICMSTot.vFCPSTRet = n.Total.ICMSTot.vIPIDevol = reais(1);
     },
     {}},
    {"v610", NFe, umCentavo(&TICMSTot::vNF), {M610}},
    {"v685", NFe, umCentavo(&TICMSTot::vTotTrib),
     {"685-Rejeição: Total do Valor Aproximado dos Tributos difere do somatório dos itens"}},
    {"v610_importacao_sem_610", NFe,
     [](TNFe& n, auto&) {
         // For an import code the total may differ freely from the sum of the items, 500.00
         // against 100.00 here. The payment can stay at 100.00 because 865 applies to the NFC-e,
         // not to this model.
         item(n).Prod.CFOP = QStringLiteral("3102");
         n.Total.ICMSTot.vNF = reais(500);
     },
     {}},
    {"v610_total_mais_icms_desonerado", NFe,
     [](TNFe& n, auto&) { item(n).Imposto.ICMS.vICMSDeson = n.Total.ICMSTot.vICMSDeson = reais(10); }, {}},
    {"v610_total_menos_icms_desonerado", NFe,
     [](TNFe& n, auto&) {
         // Together with the row above, this fixes that 610 accepts the total both ways when ICMS
         // is waived: 100.00 without the deduction, and 100.00 - 10.00 = 90.00 with it. The
         // payment goes down as well, to avoid 866.
         item(n).Imposto.ICMS.vICMSDeson = n.Total.ICMSTot.vICMSDeson = reais(10);
         n.Total.ICMSTot.vNF = n.pag[0].vPag = reais(90);
     },
     {}},
    {"v610_todos_os_componentes", NFe,
     [](TNFe& n, auto&) {
         TDetCollectionItem& d = item(n);
         TICMSTot& t = n.Total.ICMSTot;
         // Needed because the ISSQN base set below would otherwise bring 530.
         n.Emit.IM = QStringLiteral("1234567");
         // Each component has its own amount and is written to the item and its total alike, so
         // the individual sums hold and leaving any single one out of vNF would show. Without the
         // ISSQN base of 6.00, for example, the sum would be 129.00.
         d.Prod.vFrete = t.vFrete = reais(1);
         d.Prod.vSeg = t.vSeg = reais(2);
         d.Prod.vOutro = t.vOutro = reais(3);
         d.Imposto.II.vII = t.vII = reais(4);
         d.Imposto.IPI.vIPI = t.vIPI = reais(5);
         d.Imposto.ISSQN.vBC = reais(6);
         d.Imposto.ICMS.vICMSST = t.vST = reais(7);
         d.Imposto.ICMS.vFCPST = t.vFCPST = reais(8);
         d.vIPIDevol = t.vIPIDevol = reais(9);
         d.Prod.vDesc = t.vDesc = reais(10);
         // 100 + 1 + 2 + 3 + 4 + 5 + 6 + 7 + 8 + 9 - 10
         t.vNF = n.pag[0].vPag = reais(135);
     },
     {}},
    {"v610_faturamento_direto", NFe,
     [](TNFe& n, auto&) {
         TDetCollectionItem& d = item(n);
         d.Prod.veicProd.tpOP = toFaturamentoDireto;
         d.Imposto.ICMS.vICMSST = n.Total.ICMSTot.vST = reais(7);
         // The substitution stays outside the total of a direct billing.
         n.Total.ICMSTot.vNF = reais(107);
         // Raised together with the total so that only 610 is left: expected is 100.00, and the
         // 7.00 of substitution is what makes 107.00 wrong.
         n.pag[0].vPag = reais(107);
     },
     {M610}},
    {"item_fora_do_total_nfe", NFe,
     [](TNFe& n, auto&) {
         // None of this second book reaches the totals, which still describe the first one alone,
         // and the document passes. On an NFC-e the same flag is refused with 774.
         TDetCollectionItem& fora = addLivro(n, 2);
         fora.Prod.IndTot = itNaoSomaTotalNFe;
         fora.Imposto.ICMS.CST = cst40;
         // 18 % of 50.00 is not 50.00, so the passing result also shows that the product rule 528
         // is not applied to an item with this CST.
         fora.Imposto.ICMS.vBC = fora.Imposto.ICMS.vICMS = reais(50);
         fora.Imposto.vTotTrib = fora.Imposto.PIS.vPIS = reais(50);
     },
     {}},
    // Payments.
    {"v899_duas_vezes", NFCe,
     [](TNFe& n, auto&) {
         // Two payments are wrongly marked as no payment while carrying money. The amounts add up
         // to 100.00, which keeps 865 and 866 quiet, and 899 is given once for the document rather
         // than per payment.
         n.pag[0].tPag = fpSemPagamento;
         n.pag[0].vPag = reais(50);
         TpagCollectionItem& p = n.pag.New();
         p.tPag = fpSemPagamento;
         p.vPag = reais(50);
     },
     {"899-Rejeição: Informado incorretamente o campo meio de pagamento"}},
    {"v865", NFCe, [](TNFe& n, auto&) { n.pag[0].vPag = reais(99.99); },
     {"865-Rejeição: Total dos pagamentos menor que o total da nota"}},
    {"nfe_sem_865", NFe, [](TNFe& n, auto&) { n.pag[0].vPag = reais(99.99); }, {}},
    {"v866_troco_0", NFCe, trocoDe(0),
     {"866-Rejeição: Ausência de troco quando o valor dos pagamentos informados for maior que o total da nota"}},
    {"troco_10_aceito", NFCe, trocoDe(10), {}},
    {"v869_troco_5", NFCe, trocoDe(5), {"869-Rejeição: Valor do troco incorreto"}},
    {"v866_nfe", NFe, [](TNFe& n, auto&) { n.pag[0].vPag = reais(100.01); },
     {"866-Rejeição: Ausência de troco quando o valor dos pagamentos informados for maior que o total da nota"}},
    {"v767", NFCe,
     [](TNFe& n, auto&) {
         // In layout 3.10 the payments are compared with the total as they stand, and the change
         // is not subtracted: 110.00 is not 100.00, although 110.00 - 10.00 would be.
         n.infNFe.SetVersao(3.10);
         n.pag[0].vPag = reais(110);
         n.pag.vTroco = reais(10);
     },
     {"767-Rejeição: NFC-e com somatório dos pagamentos diferente do total da Nota Fiscal"}},
};
INSTANTIATE_TEST_SUITE_P(Totais, RegraCaso, testing::ValuesIn(CasosTotais),
                         [](const auto& info) { return std::string(info.param.nome); });

// R is the clock plus five minutes: 703 up to five minutes ahead, 704 from
// ten minutes behind R (five behind the clock), 228 beyond 30 days before R.
TEST(RegrasNegocios, ReceptionMomentFromTheClockSeam)
{
    const QString m703 = lista({"703-Rejeição: Data-Hora de Emissão posterior ao horário de recebimento"});
    const QString m704 = lista({"704-Rejeição: NFC-e com Data-Hora de emissão atrasada"});
    const QString m228 = lista({"228-Rejeição: Data de Emissão muito atrasada"});
    // The rows sit on both sides of each limit. For the thirty days, the oldest moment allowed is
    // the clock minus thirty days plus five minutes, so an offset of plus two minutes is too old
    // and plus six passes. For the NFC-e, exactly five minutes late passes and one second more
    // does not.
    struct {
        int modelo;
        qint64 emissao; // seconds from the clock
        QString esperado;
    } casos[] = {
        {55, 4 * Minuto, QString()},        {55, 5 * Minuto, QString()},
        {55, 6 * Minuto, m703},             {55, 5 * Minuto + 1, m703},
        {55, -29 * Dia, QString()},         {55, -30 * Dia + 2 * Minuto, m228},
        {55, -30 * Dia + 6 * Minuto, QString()},
        {65, -4 * Minuto, QString()},       {65, -5 * Minuto, QString()},
        {65, -5 * Minuto - 1, m704},        {65, -7 * Minuto, m704},
        {65, 6 * Minuto, m703},
    };
    for (const auto& caso : casos) {
        auto n = notaValida(caso.modelo);
        n->Ide.dEmi = momento(caso.emissao);
        // The key contains the year and month of emission, and the rows that go back about thirty
        // days land in February. With the March key they would fail with 502 as well.
        rechavear(*n);
        EXPECT_EQ(checar(*n), caso.esperado) << caso.modelo << " " << caso.emissao;
    }
}

// The seam is read once per check, and only the seam: the workstation clock
// plays no part while a seam is set.
TEST(RegrasNegocios, ClockSeamReadOncePerCheck)
{
    // Two readings within one check could fall on different sides of a limit, so the count must be
    // exactly one however many rules need the time.
    int leituras = 0;
    TConfRegrasNegocios conf = configuracao();
    conf.Relogio = [&leituras] {
        ++leituras;
        return Agora;
    };
    auto n = notaValida(55);
    // An instalment without a due date makes the date rules do some work. The text only has to be
    // non-empty, because this test is about the number of readings and not about the messages.
    TDupCollectionItem& d = n->Cobr.Dup.New();
    d.nDup = QStringLiteral("001");
    EXPECT_FALSE(checar(*n, conf).isEmpty());
    EXPECT_EQ(leituras, 1);

    // Without a seam the workstation clock answers: a document of 2026-03-10
    // is then judged against today.
    TConfRegrasNegocios local = configuracao();
    local.Relogio = nullptr;
    auto hoje = notaValida(55);
    // The one document here dated by the real clock, since the check will use it too. Its month
    // may differ from the one in the key, so the key is rebuilt.
    hoje->Ide.dEmi = TDateTime::fromDateTime(QDateTime::currentDateTime().addSecs(-Minuto));
    rechavear(*hoje);
    EXPECT_EQ(checar(*hoje, local), QString());
}

TEST(RegrasNegocios, ErrorTextOfOneDocument)
{
    auto n = notaValida(55);
    n->Emit.IE = QStringLiteral("110042490115");
    item(*n).Prod.NCM.clear();
    QString erro;
    EXPECT_FALSE(ValidarRegrasdeNegocios(*n, configuracao(), erro));
    // The heading carries the document number, and the messages follow in rule order, parties
    // before items. The blank before CRLF in 209 belongs to the message and is compared too.
    EXPECT_EQ(erro, QString::fromUtf8("Erro(s) nas Regras de negócios da nota: 123\r\n"
                                      "209-Rejeição: IE do emitente inválida \r\n"
                                      "777-Rejeição: Obrigatória a informação do NCM completo [nItem: 1]\r\n"));
    // With no messages there is no heading either, so an empty result can be taken to mean that
    // the document passed.
    EXPECT_EQ(ErroRegrasdeNegocios(*n, QString()), QString());
}

TEST(RegrasNegocios, CollectionGivesEachFailingTextFollowedByCRLF)
{
    auto primeira = notaValida(55), valida = notaValida(65), segunda = notaValida(65);
    primeira->Dest.xNome.clear();
    // The number enters the key, so this document needs a new one; the recipient's name cleared
    // above does not, and the first document keeps its key.
    segunda->Ide.nNF = 124;
    segunda->Emit.IEST = QStringLiteral("123");
    rechavear(*segunda);
    const QString erro1 = QString::fromUtf8("Erro(s) nas Regras de negócios da nota: 123\r\n"
                                            "724-Rejeição: NF-e sem o nome do destinatário\r\n");
    const QString erro2 = QString::fromUtf8("Erro(s) nas Regras de negócios da nota: 124\r\n"
                                            "718-Rejeição: NFC-e não deve informar IE de Substituto Tributário\r\n");

    // Old content that must be replaced, not added to.
    QString Erros = QStringLiteral("anterior");
    QStringList porNota;
    // The list holds plain pointers, and the documents stay owned by the unique_ptrs above for the
    // whole call.
    EXPECT_FALSE(ValidarRegrasdeNegocios({primeira.get(), valida.get(), segunda.get()}, configuracao(), Erros,
                                         &porNota));
    // Each failing text already ends with CRLF and gets one more, which leaves an empty line after
    // it. The valid document in the middle adds nothing, not even a separator.
    EXPECT_EQ(Erros, erro1 + QStringLiteral("\r\n") + erro2 + QStringLiteral("\r\n"));
    // One entry per document in the order given, with an empty string for the valid one, so a
    // caller can match results by index. These texts lack the extra CRLF of the joined one.
    EXPECT_EQ(porNota, QStringList({erro1, QString(), erro2}));

    // The per-document list may be left out, and success clears the errors of the previous call.
    EXPECT_TRUE(ValidarRegrasdeNegocios({valida.get()}, configuracao(), Erros));
    EXPECT_EQ(Erros, QString());
}

// Hundreds of items: every one checked and summed, the document untouched.
TEST(RegrasNegocios, ManyItemsCheckedAndSummedExactly)
{
    auto n = notaValida(55);
    const int itens = 600;
    // Starts at 2 because notaValida() already put in item 1; the totals below then count 600
    // books.
    for (int i = 2; i <= itens; ++i)
        addLivro(*n, i);
    TICMSTot& t = n->Total.ICMSTot;
    // Multiplying by an integer gives the exact expected sums: 60000.00 for the goods, 10800.00 of
    // ICMS, 990.00 of PIS and 4560.00 of COFINS. As the totals allow no difference, even a cent
    // lost while adding 600 items would show up here.
    t.vBC = t.vProd = t.vNF = n->pag[0].vPag = reais(100) * qint64(itens);
    t.vICMS = reais(18) * qint64(itens);
    t.vPIS = reais(1.65) * qint64(itens);
    t.vCOFINS = reais(7.60) * qint64(itens);
    t.vTotTrib = reais(30) * qint64(itens);
    EXPECT_EQ(checar(*n), QString());

    // Breaks only the last item, at index 599 and numbered 600, so a loop that stopped early would
    // miss it. The NCM plays no part in the sums, which stay valid.
    n->Det[itens - 1].Prod.NCM.clear();
    const TDateTime emissao = n->Ide.dEmi;
    EXPECT_EQ(checar(*n), lista({"777-Rejeição: Obrigatória a informação do NCM completo [nItem: 600]"}));
    // The check must leave its input as it was: the emission date is not adjusted, and the cleared
    // NCM is not filled in.
    EXPECT_EQ(n->Ide.dEmi, emissao);
    EXPECT_EQ(n->Det[itens - 1].Prod.NCM, QString());
}

} // namespace
