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
const QString CNPJEmitente = QStringLiteral("78393592000146");
const QString CNPJInvalido = QStringLiteral("78393592000147");
const QString CPFValido = QStringLiteral("12345678909");
const QString CPFInvalido = QStringLiteral("12345678900");
const QString GTIN = QStringLiteral("7891234567895");
const QString GTINDigitoErrado = QStringLiteral("7891234567896");
const QString GTINRestrito = QStringLiteral("2000000000015"); // in-store prefix 200
constexpr int SaoPaulo = 3550308;
constexpr int RioDeJaneiro = 3304557;
constexpr int GLP = 210203001;

Currency reais(double v)
{
    return Currency::fromDouble(v);
}

TDateTime momento(qint64 segundos)
{
    return TDateTime::fromDateTime(Agora.addSecs(segundos));
}

constexpr qint64 Minuto = 60, Dia = 86400;

TConfRegrasNegocios configuracao()
{
    TConfRegrasNegocios c;
    c.UFCodigo = 35;
    c.Ambiente = taHomologacao;
    c.FormaEmissao = teNormal;
    c.Relogio = [] { return Agora; };
    return c;
}

void rechavear(TNFe& n)
{
    n.infNFe.ID = QStringLiteral("NFe")
                  + MontarChaveAcesso(n.Ide.cUF, n.Emit.CNPJCPF, n.Ide.serie, n.Ide.modelo, n.Ide.cNF,
                                      TipoEmissaoParaTexto(n.Ide.tpEmis).toInt(), n.Ide.nNF, n.Ide.dEmi);
}

// A sale of one book of 100.00 in São Paulo, paid in cash: layout 4.00,
// homologation, normal emission; model 55 or 65.
std::unique_ptr<TNFe> notaValida(int modelo)
{
    auto n = std::make_unique<TNFe>();
    n->infNFe.SetVersao(4.0);
    TIde& ide = n->Ide;
    ide.cUF = 35;
    ide.cNF = 12345670;
    ide.natOp = QStringLiteral("VENDA");
    ide.modelo = modelo;
    ide.serie = 1;
    ide.nNF = 123;
    ide.dEmi = momento(-Minuto);
    ide.tpNF = tnSaida;
    ide.idDest = doInterna;
    ide.cMunFG = SaoPaulo;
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

    n->Dest.indIEDest = inNaoContribuinte;
    if (modelo == 55) {
        n->Dest.CNPJCPF = CPFValido;
        n->Dest.xNome = QStringLiteral("Maria da Silva");
        n->Dest.EnderDest.xLgr = QStringLiteral("Avenida Paulista");
        n->Dest.EnderDest.cMun = SaoPaulo;
        n->Dest.EnderDest.UF = QStringLiteral("SP");
    }

    TDetCollectionItem& det = n->Det.New();
    TProd& p = det.Prod;
    p.nItem = 1;
    p.cProd = QStringLiteral("1001");
    p.cEAN = GTIN;
    p.cEANTrib = GTIN;
    p.xProd = QStringLiteral("Livro");
    p.NCM = QStringLiteral("49019900");
    p.CFOP = QStringLiteral("5102");
    p.uCom = p.uTrib = QStringLiteral("UN");
    p.qCom = p.qTrib = Currency::fromUnits(1);
    p.vProd = reais(100);
    p.IndTot = itSomaTotalNFe;
    det.Imposto.vTotTrib = reais(30);
    det.Imposto.ICMS.CST = cst00;
    det.Imposto.ICMS.vBC = reais(100);
    det.Imposto.ICMS.pICMS = reais(18);
    det.Imposto.ICMS.vICMS = reais(18);
    det.Imposto.PIS.vPIS = reais(1.65);
    det.Imposto.COFINS.vCOFINS = reais(7.60);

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
    pag.vPag = reais(100);
    rechavear(*n);
    return n;
}

QString checar(const TNFe& n, const TConfRegrasNegocios& conf = configuracao())
{
    return MensagensRegrasdeNegocios(n, conf);
}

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
        QString erro = QStringLiteral("não vazio");
        EXPECT_TRUE(ValidarRegrasdeNegocios(*n, configuracao(), erro)) << modelo;
        EXPECT_EQ(erro, QString()) << modelo;
    }
}

enum Base { NFe, NFCe };
using Mutacao = std::function<void(TNFe&, TConfRegrasNegocios&)>;

struct Caso {
    const char* nome;
    Base base;
    Mutacao mutacao;
    std::vector<const char*> esperado;
    bool rechavear = true; // the key follows the changed fields
};

void PrintTo(const Caso& c, std::ostream* os)
{
    *os << c.nome;
}

class RegraCaso : public testing::TestWithParam<Caso> {};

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

void fatura100(TNFe& n)
{
    n.Cobr.Fat.nFat = QStringLiteral("123");
    n.Cobr.Fat.vOrig = n.Cobr.Fat.vLiq = reais(100);
}

void complementar(TNFe& n)
{
    n.Ide.finNFe = fnComplementar;
    n.Ide.NFref.New();
}

void destinoRJ(TNFe& n)
{
    n.Dest.EnderDest.UF = QStringLiteral("RJ");
    n.Dest.EnderDest.cMun = RioDeJaneiro;
}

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
    {"v208", NFe, [](TNFe& n, auto&) { n.Dest.CNPJCPF = CNPJInvalido; }, {"208-Rejeição: CNPJ do destinatário inválido"}},
    {"v513", NFe,
     [](TNFe& n, auto&) {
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
         n.Retirada.UF = QStringLiteral("RJ");
         n.Retirada.cMun = SaoPaulo;
     },
     {"277-Rejeição: Código Município do Local de Retirada: difere da UF do Local de Retirada"}},
    {"v515", NFe,
     [](TNFe& n, auto&) {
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
         n.Transp.Transporta.IE = QStringLiteral("110042490115");
         n.Transp.Transporta.UF = QStringLiteral("SP");
     },
     {"544-Rejeição: IE do Transportador inválida"}},
    {"v544_uf_desconhecida", NFe,
     [](TNFe& n, auto&) {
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
INSTANTIATE_TEST_SUITE_P(Identificacao, RegraCaso, testing::ValuesIn(CasosIdentificacao),
                         [](const auto& info) { return std::string(info.param.nome); });

} // namespace
