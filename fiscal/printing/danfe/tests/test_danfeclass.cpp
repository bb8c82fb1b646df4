// The DANFE and DANFC-e families: text operations, the cancelled print, the
// status sets and the locale rule.
#include "fiscal/nfe_model/chaveacesso.h"
#include "fiscal/nfe_model/envdfeexception.h"
#include "fiscal/nfe_model/tnfe.h"
#include "fiscal/printing/danfe/situacoesdocumento.h"
#include "fiscal/printing/danfe/tnvnfedanfceclass.h"
#include "fiscal/printing/danfe/tnvnfedanfeclass.h"

#include <QLocale>

#include <gtest/gtest.h>

#include <clocale>
#include <stdexcept>

using namespace nvx;
using namespace nvx::danfe;
using namespace nvx::nfe;

namespace {

// Neither subclass overrides anything; the tests see the behaviour and defaults of the two family
// classes as they are.
class Danfe : public TNvNFeDANFEClass {};
class Danfce : public TNvNFeDANFCEClass {};

// Runs the function and returns the text of what it threw, or an empty text if it returned
// normally. An ENvDFeException gives its mensagem, any other std::exception its what() read as
// UTF-8.
QString Msg(const std::function<void()>& f)
{
    try {
        f();
    } catch (const ENvDFeException& e) {
        return e.mensagem();
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    }
    return QString();
}

TEST(DanfeTexto, FormatarQuantidadeEValorUnitario)
{
    Danfe d;
    // With false as the second argument a whole quantity prints without decimals or grouping, so
    // 1000 stays "1000". A fractional one still gets the configured places: 2.5 gives "2,50" with
    // the default of two.
    EXPECT_EQ(d.FormatarQuantidade(3, false), QStringLiteral("3"));
    EXPECT_EQ(d.FormatarQuantidade(1000, false), QStringLiteral("1000"));
    EXPECT_EQ(d.FormatarQuantidade(3), QStringLiteral("3,00"));
    EXPECT_EQ(d.FormatarQuantidade(2.5, false), QStringLiteral("2,50"));
    // CasasDecimais() hands out the report's own settings, so a change made through it applies to
    // the next formatting call.
    d.CasasDecimais().SetqCom(3);
    EXPECT_EQ(d.FormatarQuantidade(1234.5), QStringLiteral("1.234,500"));
    d.CasasDecimais().SetqCom(4);
    EXPECT_EQ(d.FormatarQuantidade(2.5), QStringLiteral("2,5000"));
    d.CasasDecimais().SetqCom(0);
    // Zero places round to a whole number instead of printing a decimal comma.
    EXPECT_EQ(d.FormatarQuantidade(2.4), QStringLiteral("2"));
    d.CasasDecimais().SetvUnCom(4);
    EXPECT_EQ(d.FormatarValorUnitario(12.34567), QStringLiteral("12,3457"));
    // From here the masks decide and the counts set above are ignored: with four places the unit
    // price 3 would print as "3,0000", but its mask gives "3,000".
    d.CasasDecimais().Formato = tdetMascara;
    d.CasasDecimais().MaskqCom = QStringLiteral(",0.0#");
    d.CasasDecimais().MaskvUnCom = QStringLiteral(",0.000");
    EXPECT_EQ(d.FormatarQuantidade(1234.5), QStringLiteral("1.234,5"));
    EXPECT_EQ(d.FormatarValorUnitario(3), QStringLiteral("3,000"));
    // A second quantity of zero is left out together with its line break; otherwise both are
    // printed with the qCom mask, one per line.
    EXPECT_EQ(d.ManterQuantidades(2, 0), QStringLiteral("2,0"));
    EXPECT_EQ(d.ManterQuantidades(2, 24), QStringLiteral("2,0\r\n24,0"));
    // Units are trimmed before they are joined, so a blank second unit counts as absent and adds
    // no empty line.
    EXPECT_EQ(d.ManterUnidades(QStringLiteral(" CX "), QStringLiteral(" UN ")), QStringLiteral("CX\r\nUN"));
    EXPECT_EQ(d.ManterUnidades(QStringLiteral("CX"), QStringLiteral(" ")), QStringLiteral("CX"));
}

TEST(DanfeTexto, CodigoNomeValorECst)
{
    Danfe d;
    // The GTIN is printed only with the switch on and a real number present. "SEM GTIN", an empty
    // GTIN or the switch off falls back to the product code, and whichever is chosen loses its
    // outer blanks.
    struct Caso {
        bool ean;
        const char* gtin;
        const char* esperado;
    } casos[] = {{true, "SEM GTIN", "A-1"}, {true, "", "A-1"}, {true, " 7891234567895 ", "7891234567895"},
                 {false, "7891234567895", "A-1"}};
    for (const Caso& c : casos) {
        d.ImprimeCodigoEan = c.ean;
        EXPECT_EQ(d.ManterCodigo(QString::fromLatin1(c.gtin), QStringLiteral(" A-1 ")), QString::fromLatin1(c.esperado))
            << c.gtin;
    }
    EXPECT_EQ(d.ManterNomeImpresso(QStringLiteral("Razão"), QStringLiteral("Fantasia")), QStringLiteral("Razão"));
    d.ImprimeNomeFantasia = true;
    EXPECT_EQ(d.ManterNomeImpresso(QStringLiteral("Razão"), QStringLiteral("Fantasia")), QStringLiteral("Fantasia"));
    // Without a trade name the company name is used even though the switch asks for the trade
    // name.
    EXPECT_EQ(d.ManterNomeImpresso(QStringLiteral("Razão"), QString()), QStringLiteral("Razão"));

    // The net total is on by default: 1234.50 less the discount of 10 gives 1224.50. With it off,
    // the gross value is printed and the discount ignored.
    EXPECT_EQ(d.ManterVprod(10, 1234.5), QStringLiteral("1.224,50"));
    d.ImprimeTotalLiquido = false;
    EXPECT_EQ(d.ManterVprod(10, 1234.5), QStringLiteral("1.234,50"));
    // With the switch off the result is a printed zero, not an empty text.
    EXPECT_EQ(d.ManterdvTotTrib(12.3), QStringLiteral("0,00"));
    d.ExibeTotalTributosItem = true;
    EXPECT_EQ(d.ManterdvTotTrib(12.3), QStringLiteral("12,30"));
    // The tax regime decides which of the two codes is printed: the CSOSN for Simples Nacional,
    // the CST for the normal regime. The other argument is ignored.
    EXPECT_EQ(d.ManterCst(crtSimplesNacional, csosn102, cst00), QStringLiteral("102"));
    EXPECT_EQ(d.ManterCst(crtRegimeNormal, csosn102, cst60), QStringLiteral("60"));
    // The label follows the number of digits, as the mask does.
    EXPECT_EQ(d.TrataDocumento(QStringLiteral("12345678000195")), QStringLiteral("CNPJ: 12.345.678/0001-95"));
    EXPECT_EQ(d.TrataDocumento(QStringLiteral("12345678909")), QStringLiteral("CPF: 123.456.789-09"));
    // This separator stands between the detail texts below. Tests that turn the line break off
    // expect " - " in its place.
    EXPECT_EQ(d.SeparadorDetalhamentos(), QStringLiteral("\r\n"));
    d.QuebraLinhaEmDetalhamentos = false;
    EXPECT_EQ(d.SeparadorDetalhamentos(), QStringLiteral(" - "));
}

// A document of one item of 100,00 with its additional information.
struct Documento {
    TNFe nfe;
    Documento()
    {
        // The layout version matters to the medicine details, which print other fields when a test
        // lowers it to 3.1.
        nfe.infNFe.SetVersao(4.0);
        TDetCollectionItem& det = nfe.Det.New();
        det.Prod.xProd = QStringLiteral("LIVRO");
        // Two units at 50 agree with the product value of 100, so a tax amount reads directly as
        // its percentage.
        det.Prod.qCom = Currency::fromUnits(2);
        det.Prod.vUnCom = 50;
        det.Prod.vProd = Currency::fromUnits(100);
        // The outer blanks and the semicolon are there on purpose: the first must be trimmed and
        // the second turned into a separator.
        det.infAdProd = QStringLiteral(" edição 2;capa dura ");
    }
    // Returns the stored item itself, so a change made through it shows in the next call that
    // receives nfe. Index 0 exists because the constructor adds the item.
    TDetCollectionItem& Item() { return nfe.Det[0]; }
};

TEST(DanfeTexto, DescricaoDoItemComInformacaoAdicional)
{
    Documento doc;
    Danfe d;
    d.QuebraLinhaEmDetalhamentos = false;
    // The additional text is joined to the name by the detail separator, and its own ";" becomes
    // the same separator.
    EXPECT_EQ(d.ManterXProd(doc.nfe, 0), QString::fromUtf8("LIVRO - edição 2 - capa dura"));
    // The document has one item, so only index 0 is valid. Indexes past the end or below zero must
    // give an empty text instead of reaching into the collection.
    EXPECT_TRUE(d.ManterXProd(doc.nfe, 1).isEmpty());
    EXPECT_TRUE(d.ManterXProd(doc.nfe, -1).isEmpty());
    EXPECT_TRUE(d.ManterVeiculos(doc.nfe, 5).isEmpty());
    // With the information printed separately, the description is reduced to the product name.
    d.ExibeInforAdicProduto = infSeparadamente;
    EXPECT_EQ(d.ManterXProd(doc.nfe, 0), QStringLiteral("LIVRO"));
}

TEST(DanfeTexto, TributosAproximadosDoItem)
{
    Documento doc;
    Danfe d;
    // Keeps the additional information out of the description, so that only the tax text can
    // follow the name.
    d.ExibeInforAdicProduto = infNenhum;
    d.QuebraLinhaEmDetalhamentos = false;
    doc.Item().Imposto.vTotTrib = Currency::fromDouble(12.5);
    EXPECT_TRUE(d.ManterValAprox(doc.nfe, 0).isEmpty()); // the switch is off
    d.ExibeTotalTributosItem = true;
    // The default base is the product value: 12.50 x 100 / 100 = 12.50%.
    EXPECT_EQ(d.ManterValAprox(doc.nfe, 0), QStringLiteral(" - Val Aprox Tributos: 12,50 (12,50%)"));
    EXPECT_EQ(d.ManterXProd(doc.nfe, 0), QStringLiteral("LIVRO - Val Aprox Tributos: 12,50 (12,50%)"));
    // With the document base the divisor adds freight, other costs, insurance, IPI and ICMS-ST.
    d.SetTributosPercentual(ptValorNF);
    doc.Item().Prod.vFrete = Currency::fromUnits(25);
    // The freight raises the base to 100 + 25 = 125, so the same tax falls to 12.50 x 100 / 125 =
    // 10.00%.
    EXPECT_EQ(d.ManterValAprox(doc.nfe, 0), QStringLiteral(" - Val Aprox Tributos: 12,50 (10,00%)"));
    // A zero value with tax: the tax without a percentage.
    d.SetTributosPercentual(ptValorProdutos);
    doc.Item().Prod.vProd = Currency();
    // The freight of 25 is still set, but this base looks only at the product value. That is now
    // zero, so the division is skipped.
    EXPECT_EQ(d.ManterValAprox(doc.nfe, 0), QStringLiteral(" - Val Aprox Tributos: 12,50"));
    doc.Item().Imposto.vTotTrib = Currency();
    // Without tax nothing is printed, not even the label, although the switch is on.
    EXPECT_TRUE(d.ManterValAprox(doc.nfe, 0).isEmpty());
}

TEST(DanfeTexto, DivisoresZeroDaoZero)
{
    Danfe d;
    // By default the discount comes back as the amount it was given.
    EXPECT_DOUBLE_EQ(d.ManterVDesc(2, 50, 10), 10);
    d.ImprimeDescPorPercentual = true;
    EXPECT_DOUBLE_EQ(d.ManterVDesc(2, 50, 10), 10); // 10 x 100 / 100
    // As a percentage the amount is divided by quantity x price: 10 x 100 / (4 x 50) = 5. A zero
    // in any of the three arguments gives 0, so no division by zero can happen.
    EXPECT_DOUBLE_EQ(d.ManterVDesc(4, 50, 10), 5);
    EXPECT_DOUBLE_EQ(d.ManterVDesc(0, 50, 10), 0);
    EXPECT_DOUBLE_EQ(d.ManterVDesc(2, 0, 10), 0);
    EXPECT_DOUBLE_EQ(d.ManterVDesc(2, 50, 0), 0);

    TNFe nfe;
    nfe.Total.ICMSTot.vTotTrib = Currency::fromUnits(30);
    // There is tax but the product total is still zero, so the result is 0 and not an infinite
    // value.
    EXPECT_DOUBLE_EQ(d.ManterVTribPerc(nfe), 0);
    nfe.Total.ICMSTot.vProd = Currency::fromUnits(200);
    nfe.Total.ICMSTot.vNF = Currency::fromUnits(300);
    // 30 x 100 / 200 = 15 over the products; over the document total it is 30 x 100 / 300 = 10.
    EXPECT_DOUBLE_EQ(d.ManterVTribPerc(nfe), 15);
    d.SetTributosPercentual(ptValorNF);
    EXPECT_DOUBLE_EQ(d.ManterVTribPerc(nfe), 10);
    d.SetTributosPercentual(ptPersonalizado);
    d.SetTributosPercentualPersonalizado(7.5);
    // The custom percentage is returned as set, and the totals of the document play no part.
    EXPECT_DOUBLE_EQ(d.ManterVTribPerc(nfe), 7.5);
    d.SetTributosPercentual(ptValorProdutos);
    // Choosing another base clears the custom percentage, so 7.5 does not come back unless it is
    // set again.
    EXPECT_DOUBLE_EQ(d.TributosPercentualPersonalizado(), 0);
}

TEST(DanfeTexto, ColunaDeDesconto)
{
    Danfe d;
    // The first option shows the column even for zero, the second hides it even for 5, and the
    // third depends on the value, where one cent is enough.
    struct Caso {
        TImprimirDescAcrescItem opcao;
        double valor;
        bool mostra;
    } casos[] = {{idaiSempre, 0, true}, {idaiNunca, 5, false}, {idaiComValor, 0, false}, {idaiComValor, 0.01, true}};
    for (const Caso& c : casos) {
        d.ImprimeDescAcrescItem = c.opcao;
        EXPECT_EQ(d.ManterColunaDesconto(c.valor), c.mostra) << c.opcao << " " << c.valor;
    }
}

TEST(DanfeTexto, DocumentosReferenciados)
{
    struct Caso {
        const char* modelo;
        const char* rotulo;
    } casos[] = {{"59", "CFe-SAT Ref.:"}, {"65", "NFCe Ref.:"}, {"55", "NFe Ref.:"}};
    Danfe d;
    d.QuebraLinhaEmDetalhamentos = false;
    for (const Caso& c : casos) {
        // A new document for each model, because references added to the same one would pile up.
        TNFe nfe;
        // The two model digits come after the first 20 of the 44 digits of the key. They are the
        // only part that changes, so they alone choose the label.
        const QString chave = QStringLiteral("35201212345678000195") + QString::fromLatin1(c.modelo) +
                              QStringLiteral("0010000001231000001234");
        nfe.Ide.NFref.New().refNFe = chave;
        EXPECT_EQ(d.ManterDocreferenciados(nfe),
                  QString::fromLatin1(c.rotulo) + QLatin1Char('(') + FormatarChaveAcesso(chave) + QStringLiteral(") - "))
            << c.modelo;
    }

    // Two keys of one kind share the label; the other kinds follow in their order.
    TNFe nfe;
    const QString k1 = QStringLiteral("35201212345678000195550010000001231000001234");
    const QString k2 = QStringLiteral("35201212345678000195550010000001241000001235");
    nfe.Ide.NFref.New().refNFe = k1;
    // One entry can hold references of two kinds: this one has a key and a fiscal printer receipt,
    // and it appears in both groups of the result.
    TNFrefCollectionItem& r2 = nfe.Ide.NFref.New();
    r2.refNFe = k2;
    r2.RefECF.modelo = ECFModRef2D;
    r2.RefECF.nECF = QStringLiteral("001");
    r2.RefECF.nCOO = QStringLiteral("000123");
    TNFrefCollectionItem& r3 = nfe.Ide.NFref.New();
    r3.RefNF.serie = 1;
    r3.RefNF.nNF = 55;
    r3.RefNF.CNPJ = QStringLiteral("12345678000195");
    r3.RefNF.modelo = 1;
    // The text is ordered by kind and not by entry. Items and groups are joined by ", ", and the
    // detail separator comes once, at the very end.
    EXPECT_EQ(d.ManterDocreferenciados(nfe),
              QStringLiteral("NFe Ref.:(") + FormatarChaveAcesso(k1) + QStringLiteral("), (") + FormatarChaveAcesso(k2) +
                  QStringLiteral("), ECF Ref.:(modelo: 2D ECF: 001 COO: 000123), ") +
                  QString::fromUtf8("NF Ref.:(série: 1 número: 55 emit: 12.345.678/0001-95 modelo: 1) - "));
    d.ExibeDadosDocReferenciados = false;
    EXPECT_TRUE(d.ManterDocreferenciados(nfe).isEmpty());
    // The switch is on by default here, so the empty text comes from the document having no
    // references.
    EXPECT_TRUE(Danfe().ManterDocreferenciados(TNFe()).isEmpty());
}

TEST(DanfeTexto, ProcessosObservacoesEDadosAdicionais)
{
    Danfe d;
    TNFe nfe;
    EXPECT_TRUE(d.ManterProcreferenciado(nfe).isEmpty());
    TprocRefCollectionItem& p1 = nfe.InfAdic.procRef.New();
    p1.nProc = QStringLiteral("123");
    p1.indProc = ipSEFAZ;
    TprocRefCollectionItem& p2 = nfe.InfAdic.procRef.New();
    p2.nProc = QStringLiteral("456");
    p2.indProc = ipJusticaFederal;
    // Processes are separated by ";" and the last one is followed by "; ", so that the text placed
    // after it does not run into it.
    EXPECT_EQ(d.ManterProcreferenciado(nfe),
              QString::fromUtf8("PROCESSO OU ATO CONCESSÓRIO Nº: 123 - ORIGEM: SEFAZ;"
                                "PROCESSO OU ATO CONCESSÓRIO Nº: 456 - ORIGEM: JUSTIÇA FEDERAL; "));

    TobsContCollectionItem& o = nfe.InfAdic.obsCont.New();
    o.xCampo = QStringLiteral("Pedido");
    o.xTexto = QStringLiteral("42");
    EXPECT_EQ(d.ManterInfContr(nfe), QStringLiteral("Pedido: 42; "));
    d.ImprimeInfContr = false;
    EXPECT_TRUE(d.ManterInfContr(nfe).isEmpty());
    // The document has only the taxpayer's observations, and those must not show up among the
    // fiscal ones.
    EXPECT_TRUE(d.ManterObsFisco(nfe).isEmpty());

    nfe.InfAdic.infAdFisco = QStringLiteral("Fisco");
    // No separator is added while the complementary information is empty. Once infCpl has text, ";
    // " is appended, unless the fiscal text already ends in ";".
    EXPECT_EQ(d.ManterInfAdFisco(nfe), QStringLiteral("Fisco"));
    nfe.InfAdic.infCpl = QStringLiteral("Obrigado;Volte sempre");
    EXPECT_EQ(d.ManterInfAdFisco(nfe), QStringLiteral("Fisco; "));
    nfe.InfAdic.infAdFisco = QStringLiteral("Fisco;");
    EXPECT_EQ(d.ManterInfAdFisco(nfe), QStringLiteral("Fisco;"));
    // The semicolons are still in place here; they turn into line breaks only in the combined text
    // below.
    EXPECT_EQ(d.ManterInfCompl(nfe), QStringLiteral("Obrigado;Volte sempre"));

    nfe.Dest.ISUF = QStringLiteral("999");
    nfe.Ide.tpEmis = teSVCAN;
    // The parts come in a fixed order: SUFRAMA, fiscal text, processes, complementary information,
    // contingency notice. Each ";" becomes a line break, and the blank after the last process
    // stays in front of "Obrigado". The observation "Pedido" is absent because ImprimeInfContr is
    // still off.
    EXPECT_EQ(d.ManterInformacoesDadosAdicionais(nfe),
              QString::fromUtf8("INSCRIÇÃO SUFRAMA: 999\r\nFisco\r\nPROCESSO OU ATO CONCESSÓRIO Nº: 123 - ORIGEM: "
                                "SEFAZ\r\nPROCESSO OU ATO CONCESSÓRIO Nº: 456 - ORIGEM: JUSTIÇA FEDERAL\r\n "
                                "Obrigado\r\nVolte sempreDANFE EM CONTINGÊNCIA, IMPRESSO EM DECORRÊNCIA DE "
                                "PROBLEMAS TÉCNICOS\r\n"));
}

TEST(DanfeTexto, ContingenciaProtocoloEPagamentos)
{
    Danfe d;
    TNFe nfe;
    // A document issued normally has no contingency text.
    EXPECT_TRUE(d.ManterContingencia(nfe).isEmpty());
    nfe.Ide.tpEmis = teDPEC;
    // Missing start time and reason do not remove their labels; each is followed by an extra blank
    // instead.
    EXPECT_EQ(d.ManterContingencia(nfe),
              QString::fromUtf8("DANFE IMPRESSO EM CONTINGÊNCIA - DPEC REGULARMENTE RECEBIDA PELA RECEITA FEDERAL DO "
                                "BRASIL;DATA/HORA INÍCIO:  ;MOTIVO CONTINGÊNCIA:  ;"));
    // The parts are given from year to second and printed with the day first, so 2026, 3, 4 must
    // read 04/03/2026.
    nfe.Ide.dhCont = TDateTime::fromParts(2026, 3, 4, 5, 6, 7);
    nfe.Ide.xJust = QStringLiteral("Sem internet");
    EXPECT_TRUE(d.ManterContingencia(nfe).endsWith(
        QString::fromUtf8("DATA/HORA INÍCIO: 04/03/2026 05:06:07;MOTIVO CONTINGÊNCIA: Sem internet;")));

    nfe.procNFe.cStat = 100;
    nfe.procNFe.nProt = QStringLiteral("135260000000001");
    nfe.procNFe.dhRecbto = TDateTime::fromParts(2026, 12, 1, 14, 5, 9);
    EXPECT_TRUE(d.ManterProtocolo(nfe).isEmpty()); // DPEC prints no protocol line
    // The protocol data stays the same. The change of emission type alone makes the line appear.
    nfe.Ide.tpEmis = teFSDA;
    // Times and dates the same whatever the process locale.
    for (const char* localidade : {"C", "pt_BR.UTF-8"}) {
        std::setlocale(LC_ALL, localidade);
        QLocale::setDefault(QLocale(QString::fromLatin1(localidade).section(QLatin1Char('.'), 0, 0)));
        EXPECT_EQ(d.ManterProtocolo(nfe),
                  QString::fromUtf8("PROTOCOLO DE AUTORIZAÇÃO DE USO: 135260000000001 01/12/2026 14:05:09;"))
            << localidade;
    }
    std::setlocale(LC_ALL, "C");
    QLocale::setDefault(QLocale::c());
    // Number and time are still filled in, so it is the status that suppresses the line.
    nfe.procNFe.cStat = 150;
    EXPECT_TRUE(d.ManterProtocolo(nfe).isEmpty());

    TpagCollectionItem& pg = nfe.pag.New();
    pg.tPag = fpDinheiro;
    pg.vPag = Currency::fromDouble(1234.5);
    // The second payment has no value and is still listed, with R$0,00.
    nfe.pag.New().tPag = fpPagamentoInstantaneo;
    EXPECT_TRUE(d.ManterPagamentos(nfe).isEmpty()); // eipNunca
    d.ExibeCampoDePagamento = eipAdicionais;
    // All payments share one pair of parentheses, separated by ", ", and their values are grouped
    // in the Brazilian way.
    EXPECT_EQ(d.ManterPagamentos(nfe),
              QString::fromUtf8("Pagamento(s): (Dinheiro R$1.234,50, Pagamento Instantâneo (PIX) R$0,00)"));
}

TEST(DanfeDetalhes, VeiculoPadraoEMedicamentos)
{
    Danfe d;
    // Each set keeps its chosen details as bits: 0x1F has the five lowest set and 0xFF the eight
    // lowest, while the vehicle default is a scattered selection.
    EXPECT_EQ(d.DetVeiculos.Bits(), 26378u);
    EXPECT_EQ(d.DetMedicamentos.Bits(), 0x1Fu);
    EXPECT_EQ(d.DetCombustiveis.Bits(), 0xFFu);
    d.QuebraLinhaEmDetalhamentos = false;
    Documento doc;
    TveicProd& v = doc.Item().Prod.veicProd;
    // The chassis decides whether there is a vehicle at all; without it none of the selected
    // details is printed.
    EXPECT_TRUE(d.ManterVeiculos(doc.nfe, 0).isEmpty()); // no chassis
    v.chassi = QStringLiteral("9BWZZZ377VT004251");
    v.xCor = QStringLiteral("PRATA");
    v.nSerie = QStringLiteral("S1");
    v.tpComb = QStringLiteral("02");
    v.nMotor = QStringLiteral("M1");
    v.anoMod = 2026;
    v.anoFab = 2025;
    const QString veiculo = d.ManterVeiculos(doc.nfe, 0);
    // Only the start and the end of the text are compared, which leaves the description printed
    // for the fuel code open.
    EXPECT_TRUE(veiculo.startsWith(QStringLiteral(" - CHASSI: 9BWZZZ377VT004251 - NOME DA COR: PRATA - ")
                                   + QString::fromUtf8("NÚMERO DE SÉRIE: S1 - COMBUSTÍVEL: ")))
        << veiculo.toStdString();
    EXPECT_TRUE(veiculo.endsWith(QString::fromUtf8(" - NÚMERO DO MOTOR: M1 - ANO DO MODELO: 2026 - ANO DE "
                                                   "FABRICAÇÃO: 2025 - ")))
        << veiculo.toStdString();
    // Assigning replaces the default selection, so the chassis, colour and years vanish from the
    // text though their values are still set.
    d.DetVeiculos = TDetVeiculos{dv_lota};
    v.lota = 5;
    EXPECT_EQ(d.ManterVeiculos(doc.nfe, 0), QString::fromUtf8(" - CAPACIDADE MÁXIMA DE LOTAÇÃO: 5 - "));

    TmedCollectionItem& m = doc.Item().Prod.med.New();
    m.cProdANVISA = QStringLiteral("1234567890123");
    m.nLote = QStringLiteral("L1");
    m.vPMC = Currency::fromDouble(9.9);
    // With version 4.0 the ANVISA code and the price are printed. The lot is filled in but does
    // not appear.
    EXPECT_EQ(d.ManterMedicamentos(doc.nfe, 0), QStringLiteral(" - C.P. ANVISA 1234567890123 - PMC: R$9,90 - "));
    // Under 3.1 the choice is reversed: lot, quantity and dates are printed and the ANVISA code is
    // not. The price, now zero, is dropped.
    doc.nfe.infNFe.SetVersao(3.1);
    m.qLote = Currency::fromUnits(2);
    m.dFab = TDateTime::fromParts(2026, 1, 2);
    m.dVal = TDateTime::fromParts(2027, 1, 2);
    m.vPMC = Currency();
    EXPECT_EQ(d.ManterMedicamentos(doc.nfe, 0),
              QStringLiteral(" - LOTE: L1 - QTD: 2,000 - FAB: 02/01/2026 - VAL: 02/01/2027 - "));

    // Detail texts reach the description only with ImprimeDetalhamentoEspecifico.
    d.ExibeInforAdicProduto = infNenhum;
    // The item carries vehicle data as well, so the check looks for the lot inside the description
    // instead of comparing all of it.
    EXPECT_TRUE(d.ManterXProd(doc.nfe, 0).contains(QStringLiteral("LOTE: L1")));
    d.ImprimeDetalhamentoEspecifico = false;
    // The switch removes every detail text at once; the data of the item is untouched.
    EXPECT_EQ(d.ManterXProd(doc.nfe, 0), QStringLiteral("LIVRO"));
}

TEST(DanfeDetalhes, RastroArmaECombustivel)
{
    Danfe d;
    d.QuebraLinhaEmDetalhamentos = false;
    Documento doc;
    TRastroCollectionItem& r = doc.Item().Prod.rastro.New();
    r.nLote = QStringLiteral("R9");
    r.qLote = Currency::fromDouble(1.5);
    r.dFab = TDateTime::fromParts(2026, 5, 6);
    r.dVal = TDateTime::fromParts(2026, 11, 30);
    // The aggregation code is still empty and its label is left out. The quantity shows two places
    // here, against three in the medicine text.
    EXPECT_EQ(d.ManterRastro(doc.nfe, 0), QStringLiteral(" - LOTE: R9 - QTD: 1,50 - FAB: 06/05/2026 - VAL: 30/11/2026 - "));
    r.cAgreg = QStringLiteral("AG");
    EXPECT_TRUE(d.ManterRastro(doc.nfe, 0).endsWith(QString::fromUtf8("C.AGREGAÇÃO: AG - ")));

    TarmaCollectionItem& a = doc.Item().Prod.arma.New();
    a.tpArma = taUsoRestrito;
    a.nSerie = QStringLiteral("A1");
    a.nCano = QStringLiteral("C1");
    a.descr = QStringLiteral("PISTOLA");
    // The type is printed as its code and its description together, followed by both serial
    // numbers and the description.
    EXPECT_EQ(d.ManterArma(doc.nfe, 0),
              QString::fromUtf8(" - TIPO DE ARMA: 1-USO RESTRITO - No. SÉRIE ARMA: A1 - No. SÉRIE CANO: C1 - "
                                "DESCRIÇÃO ARMA: PISTOLA - "));

    TComb& c = doc.Item().Prod.comb;
    // Without an ANP product code the item is not treated as fuel and gives no text.
    EXPECT_TRUE(d.ManterCombustivel(doc.nfe, 0).isEmpty());
    c.cProdANP = 320102001;
    c.UFcons = QStringLiteral("SP");
    // The CIDE and meter groups are empty and leave no labels behind, although all fuel details
    // are selected by default.
    EXPECT_EQ(d.ManterCombustivel(doc.nfe, 0), QString::fromUtf8(" - CÓD. PRODUTO ANP: 320102001 - UF DE CONSUMO: SP - "));
    c.CIDE.qBCProd = Currency::fromDouble(10.5);
    c.CIDE.vAliqProd = Currency::fromDouble(0.1);
    c.CIDE.vCIDE = Currency::fromDouble(1.05);
    c.encerrante.nBico = 2;
    c.encerrante.nTanque = 1;
    c.encerrante.vEncIni = Currency::fromDouble(100);
    c.encerrante.vEncFin = Currency::fromDouble(150.5);
    // The number of decimals depends on the field: four for the CIDE base and rate, two for its
    // value, three for the meter readings.
    EXPECT_EQ(d.ManterCombustivel(doc.nfe, 0),
              QString::fromUtf8(" - CÓD. PRODUTO ANP: 320102001 - UF DE CONSUMO: SP - BASE DE CÁLCULO CIDE: 10,5000 - "
                                "ALÍQUOTA CIDE: 0,1000 - VALOR CIDE: 1,05 - ENCERRANTE - BICO: 2 - TANQUE: 1 - "
                                "NO INÍCIO: 100,000 - NO FINAL: 150,500 - "));
}

// A rendering whose printing fails, as a missing printer makes it.
class DanfeQueFalha : public TNvNFeDANFEClass {
public:
    bool marcadaAoImprimir = false;
    void ImprimirDANFE(const TNFe*) override
    {
        // The mark has to be copied during the call, because it is already cleared when the test
        // gets control back.
        marcadaAoImprimir = NFeCancelada;
        throw ENvNFeException(QStringLiteral("Impressora recusou"));
    }
};

class DanfeQueImprime : public TNvNFeDANFCEClass {
public:
    int impressas = 0;
    bool marcadaAoImprimir = false;
    void ImprimirDANFE(const TNFe*) override
    {
        // Same copy as in the failing class, here for the path on which printing returns normally.
        marcadaAoImprimir = NFeCancelada;
        ++impressas;
    }
};

TEST(DanfeImpressao, CanceladoLimpaAMarcaEmTodaSaida)
{
    DanfeQueFalha falha;
    // The failure must reach the caller with its own text; ImprimirDANFECancelado clears the mark
    // on the way out but does not swallow the exception.
    EXPECT_EQ(Msg([&] { falha.ImprimirDANFECancelado(); }), QStringLiteral("Impressora recusou"));
    EXPECT_TRUE(falha.marcadaAoImprimir);
    // A mark left behind would make the next, valid document print as cancelled.
    EXPECT_FALSE(falha.NFeCancelada);

    DanfeQueImprime ok;
    ok.ImprimirDANFECancelado();
    // The cancelled print goes through the overridden ImprimirDANFE, and exactly once.
    EXPECT_EQ(ok.impressas, 1);
    EXPECT_TRUE(ok.marcadaAoImprimir);
    EXPECT_FALSE(ok.NFeCancelada);

    // What a rendering does not implement names the operation and the class.
    EXPECT_EQ(Msg([&] { ok.ImprimirDANFEPDF(); }),
              QString::fromUtf8("ImprimirDANFEPDF não implementado em: TNvNFeDANFCEClass"));
    Danfe d;
    EXPECT_EQ(Msg([&] { d.ImprimirINUTILIZACAOPDF(); }),
              QString::fromUtf8("ImprimirINUTILIZACAOPDF não implementado em: TNvNFeDANFEClass"));
    EXPECT_EQ(Msg([&] { d.ImprimirDANFEResumido(); }),
              QString::fromUtf8("ImprimirDANFEResumido não implementado em: TNvNFeDANFEClass"));
    EXPECT_EQ(d.TipoDANFE(), tiRetrato);
    d.SetTipoDANFE(tiSimplificado);
    EXPECT_EQ(d.TipoDANFE(), tiSimplificado);
}

TEST(Danfce, OpcoesLinhasEPagamentos)
{
    Danfce d;
    EXPECT_EQ(d.LarguraBobina, 302);
    EXPECT_EQ(d.EspacoFinal, 38);
    EXPECT_TRUE(d.ImprimeItens);
    EXPECT_FALSE(d.ViaConsumidor);
    EXPECT_DOUBLE_EQ(d.vTroco, 0);
    // The two line options exclude each other: turning one on turns the other off, so the last
    // call wins.
    d.SetImprimeEmUmaLinha(true);
    d.SetImprimeEmDuasLinhas(true);
    EXPECT_FALSE(d.ImprimeEmUmaLinha());
    EXPECT_TRUE(d.ImprimeEmDuasLinhas());
    d.SetImprimeEmUmaLinha(true);
    EXPECT_TRUE(d.ImprimeEmUmaLinha());
    EXPECT_FALSE(d.ImprimeEmDuasLinhas());
    // Turning an option off does not turn the other on; both may be off at the same time.
    d.SetImprimeEmUmaLinha(false);
    EXPECT_FALSE(d.ImprimeEmDuasLinhas());

    TpagCollectionItem cartao;
    cartao.tPag = fpCartaoCredito;
    cartao.tBand = bcVisa;
    cartao.cAut = QStringLiteral("A77");
    // The brand is part of the default selection, and the text ends in a blank when no
    // authorisation code follows it.
    EXPECT_EQ(d.ManterDescricaoPagamentos(cartao), QString::fromUtf8("Cartão de Crédito Visa "));
    // Adds to the default selection, so payment name and brand stay and the code comes after them.
    d.DescricaoPagamentos.Incluir(icaAutorizacao);
    EXPECT_EQ(d.ManterDescricaoPagamentos(cartao), QString::fromUtf8("Cartão de Crédito Visa - Aut: A77"));
    cartao.cAut.clear(); // neither integrated nor authorised: no brand, no code
    EXPECT_EQ(d.ManterDescricaoPagamentos(cartao), QString::fromUtf8("Cartão de Crédito "));
    TpagCollectionItem dinheiro;
    dinheiro.tPag = fpDinheiro;
    // This assignment leaves the brand as the only choice. Cash has no brand and its name is no
    // longer selected, so nothing remains to print.
    d.DescricaoPagamentos = TDescricaoPagamentos{icaBandeira};
    EXPECT_TRUE(d.ManterDescricaoPagamentos(dinheiro).isEmpty());
}

TEST(Situacoes, CanceladasEDenegadas)
{
    const QString cancelamento = QString::fromUtf8("PROTOCOLO DE HOMOLOGAÇÃO DO CANCELAMENTO");
    const QString denegacao = QString::fromUtf8("PROTOCOLO DE DENEGAÇÃO DE USO");
    const QString autorizacao = QString::fromUtf8("PROTOCOLO DE AUTORIZAÇÃO DE USO");
    // The captions are held by reference, so the three strings above must be declared first and
    // outlive the table. The rows cover both status sets and neighbours that must stay out of
    // them, such as 150 beside 151 and 304 after 303.
    struct Caso {
        int cStat;
        bool cancelada, denegada;
        const QString& legenda;
    } casos[] = {{100, false, false, autorizacao}, {101, true, false, cancelamento}, {135, true, false, cancelamento},
                 {151, true, false, cancelamento}, {155, true, false, cancelamento}, {150, false, false, autorizacao},
                 {110, false, true, denegacao},    {301, false, true, denegacao},    {302, false, true, denegacao},
                 {303, false, true, denegacao},    {304, false, false, autorizacao}, {0, false, false, autorizacao}};
    for (const Caso& c : casos) {
        EXPECT_EQ(StatusCancelado(c.cStat), c.cancelada) << c.cStat;
        EXPECT_EQ(StatusDenegado(c.cStat), c.denegada) << c.cStat;
        // With the mark off, the status alone picks the caption; a status in neither set, 0
        // included, gets the authorisation text.
        EXPECT_EQ(DescricaoProtocolo(false, c.cStat), c.legenda) << c.cStat;
    }
    // A document the caller marks as cancelled takes the cancellation's caption whatever its status.
    EXPECT_EQ(DescricaoProtocolo(true, 100), cancelamento);
    // The mark is stronger than the denial too: 301 alone would give the denial caption.
    EXPECT_EQ(DescricaoProtocolo(true, 301), cancelamento);
}

} // namespace
