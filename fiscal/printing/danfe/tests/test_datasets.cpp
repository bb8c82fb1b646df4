// The DANFE datasets: value forms, the rows of each table, the status and
// protocol captions, the additional text, bad input, the report-time
// adjustments and the whole of every table against reviewed JSON files.
#include "documentosdanfe.h"
#include "referencias.h"

#include "fiscal/nfe_model/chaveacesso.h"
#include "fiscal/nfe_model/tests/documentonfe.h"
#include "fiscal/printing/danfe/base/rotinasdfereport.h"

#include "fiscal/nfe_model/envdfeexception.h"
#include "fiscal/nfe_services/tnvnfe.h"
#include "fiscal/printing/danfe/datasetsjson.h"
#include "fiscal/printing/danfe/formatosdanfe.h"
#include "fiscal/printing/danfe/tnvnfedanfeclass.h"
#include "fiscal/printing/danfe/tnvnfefrclass.h"
#include "platform/db/memdataset.h"
#include "platform/report/report.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace nvx;
using namespace nvx::danfe;
using namespace nvx::nfe;

namespace {

namespace dt = nvx::danfe::teste;
namespace nt = nvx::nfe::teste;

// Prepares one of the test documents by its name.
void Preparar(const char* nome, TNFe& nfe, TNvNFeDANFEClass& danfe)
{
    // The return leaves the helper at the first match, so FAIL is reached only when no document
    // has that name. FAIL ends this helper alone: the calling test goes on, with a document this
    // function has not filled.
    for (const dt::Documento& d : dt::Documentos())
        if (qstrcmp(d.nome, nome) == 0)
            return d.preparar(nfe, danfe);
    FAIL() << nome;
}

// Adds no member, so what the tests set through it are the settings of TNvNFeDANFEClass itself.
class DanfeDosDados : public TNvNFeDANFEClass {};

using F = TNvNFeFRClass;

// A document, its DANFE and the datasets filled from them.
struct Impressao {
    // The members are already built when this body runs, so each test starts with a DANFE
    // configured as an issuer would, and can then override single settings before it calls
    // Carregar.
    Impressao() { dt::ConfigurarComoEmissor(danfe); }
    // Fills the tables from the document as it stands.
    TNvNFeFRClass& Carregar()
    {
        // The tables show the document as it was at the last call. A test that changes nfe or
        // danfe must call Carregar again before it reads a value, which is why the tests below
        // alternate changes and loads on one Impressao.
        fr.SetNFe(&nfe);
        fr.CarregarDados();
        return fr;
    }
    QVariant Valor(F::TTabela tabela, const char* campo, int linha = 0)
    {
        // The column is looked up by name and then read by its index. The row counts from zero and
        // defaults to the first, which suits the tables that hold one row for the document.
        db::MemDataSet& ds = fr.Tabela(tabela);
        return ds.valueAt(linha, ds.fieldByName(QString::fromLatin1(campo)).index());
    }
    // A null value turns into an empty string here, and QString() compares equal to an empty
    // string, so this cannot tell null from empty. Tests that need the difference call Valor and
    // isNull.
    QString Texto(F::TTabela tabela, const char* campo, int linha = 0) { return Valor(tabela, campo, linha).toString(); }
    int Linhas(F::TTabela tabela) { return fr.Tabela(tabela).rowCount(); }

    // The order of these members matters. They are built from top to bottom and destroyed in
    // reverse: fr takes the address of danfe and so must come after it, and danfe may be given the
    // address of componente, which outlives it by being declared first.
    TNvNFe componente;
    DanfeDosDados danfe;
    TNFe nfe;
    TNvNFeFRClass fr{&danfe};
};

TEST(DanfeFormatos, RegistrosCepFonesEMunicipios)
{
    // Registers are padded or cut to fit. 123456789 is filled with zeros to the eleven digits of a
    // CPF, 00123456789, while the thirteen digits of 1234567890123 keep only the first eleven.
    // MascaraCNPJ pads to fourteen, so 191 becomes 00000000000191. Phones lose the zeros before
    // the area code, a number of zeros alone prints empty, and a country code is shown with a plus
    // sign. In city names a full stop disappears, while º turns into a blank, hence the two blanks
    // at the end of the last case.
    struct Caso {
        QString (*formato)(const QString&);
        const char* entrada;
        const char* esperado;
    } casos[] = {
        {MascaraCNPJCPF, "12345678909", "123.456.789-09"},
        {MascaraCNPJCPF, "11222333000181", "11.222.333/0001-81"},
        {MascaraCNPJCPF, "11.222.333/0001-81", "11.222.333/0001-81"},
        {MascaraCNPJCPF, "", ""},
        {MascaraCNPJCPF, "123456789", "001.234.567-89"},
        {MascaraCNPJCPF, "1234567890123", "123.456.789-01"},
        {MascaraCNPJ, "191", "00.000.000/0001-91"},
        {MascaraFone, "(11) 3333-4444", "(11)3333-4444"},
        {MascaraFone, "11 98765-4321", "(11)98765-4321"},
        {MascaraFone, "3333-4444", "3333-4444"},
        {MascaraFone, "98765-4321", "98765-4321"},
        {MascaraFone, "0800 1234567", "0800-123-4567"},
        {MascaraFone, "0000-0000", ""},
        {MascaraFone, "", ""},
        {MascaraFone, "011 3333-4444", "(11)3333-4444"},
        {MascaraFone, "55 11 3333-4444", "+55(11)3333-4444"},
        {MascaraFone, "+54 11 94321-5678", "+54(11)94321-5678"},
        {MascaraFone, "55 00011 3333-4444", "+55(11)3333-4444"},
        {NomeMunicipio, "São João d'Aliança", "SAO JOAO D'ALIANCA"},
        {NomeMunicipio, "Sta. Maria", "STA MARIA"},
        {NomeMunicipio, "Mogi-Guaçu", "MOGI-GUACU"},
        {NomeMunicipio, "Ñandú ÿ º", "NANDU Y  "},
    };
    // Both sides are read as UTF-8 because the city names hold accented letters, which fromLatin1
    // would split into two characters each. The input is streamed so that a failure names its row.
    for (const Caso& c : casos)
        EXPECT_EQ(c.formato(QString::fromUtf8(c.entrada)), QString::fromUtf8(c.esperado)) << c.entrada;

    // A number of up to five digits is taken as the first part of the code: 130 is padded to 00130
    // and gets 000 as its suffix. A longer one is padded to eight digits, so 1305100 gives
    // 01305-100, and of nine digits the last is dropped.
    struct CasoCep {
        int cep;
        const char* esperado;
    } ceps[] = {{1305100, "01305-100"}, {13051, "13051-000"}, {130, "00130-000"}, {88015600, "88015-600"},
                {123456789, "12345-678"}};
    for (const CasoCep& c : ceps)
        EXPECT_EQ(MascaraCEP(c.cep), QString::fromLatin1(c.esperado)) << c.cep;

    // The separators are the Brazilian ones, a full stop for thousands and a comma for decimals.
    EXPECT_EQ(FormatoF2(1234.5), u"1.234,50"_s);
    // A half cent is rounded away from zero and the sign is kept, so -0.005 gives -0,01 and not
    // 0,00.
    EXPECT_EQ(FormatoF2(-0.005), u"-0,01"_s);
    EXPECT_EQ(FormatoDataHora(TDateTime::fromParts(2024, 3, 10, 14, 5, 0)), u"10/03/2024 14:05:00"_s);
}

TEST(DanfeDatasets, DonoQueNaoEDanfe)
{
    TNvDFeReport outro;
    // FAIL returns from the test when the constructor accepts the wrong owner. Only
    // ENvNFeException is caught: an exception of another type leaves the test body and is reported
    // by the framework as a failure.
    try {
        TNvNFeFRClass fr(&outro);
        FAIL() << "aceitou um dono que não é DANFE";
    } catch (const ENvNFeException& e) {
        EXPECT_EQ(e.mensagem(), u"AOwner deve ser do tipo TNvDFeDANFeReport"_s);
    }
    DanfeDosDados d;
    TNvNFeFRClass fr(&d);
    // The addresses are compared, so the lookup by name must return the very table that Tabela
    // gives and not a copy. It accepts the name in lower case, and an unknown name gives a null
    // pointer instead of an exception.
    EXPECT_EQ(fr.DataSet(u"dadosprodutos"_s), &fr.Tabela(F::DadosProdutos));
    EXPECT_EQ(fr.DataSet(u"Outra"_s), nullptr);
    // Ties the list of names to the table enumeration: a table added to one and not to the other
    // changes only one of the two numbers.
    EXPECT_EQ(TNvNFeFRClass::NomesRegistro().size(), F::QuantidadeTabelas);
}

TEST(DanfeDatasets, IdentificacaoEmitenteEDestinatario)
{
    Impressao p;
    dt::PreencherAutorizada(p.nfe);
    // Eleven digits, so that the recipient's register takes the CPF mask and not the CNPJ one.
    p.nfe.Dest.CNPJCPF = u"12345678909"_s;
    p.Carregar();
    // Id leaves out the three letters that start the ID attribute and keeps the key alone.
    // ChaveNFe in the product rows, checked in ItensUnidadesELocais, keeps the whole attribute.
    EXPECT_EQ(p.Texto(F::Identificacao, "Id"), p.nfe.infNFe.ID.mid(3));
    // The number is padded to nine digits and grouped by threes, so 1234 becomes 000.001.234.
    EXPECT_EQ(p.Texto(F::Identificacao, "NNF"), u"000.001.234"_s);
    EXPECT_EQ(p.Texto(F::Identificacao, "DEmi"), u"05/03/2026"_s);
    EXPECT_EQ(p.Texto(F::Identificacao, "HoraSaida"), u"14:07:09"_s);
    EXPECT_EQ(p.Texto(F::Identificacao, "VerProc"), u"nvx 4."_s); // cut to its width
    // These two fields, like Consumidor below, are filled for the NFC-e and stay empty for this
    // document.
    for (const char* campo : {"MensagemFiscal", "URL"})
        EXPECT_EQ(p.Texto(F::Identificacao, campo), QString()) << campo;
    EXPECT_EQ(p.Texto(F::Destinatario, "Consumidor"), QString());
    EXPECT_EQ(p.Texto(F::Destinatario, "CNPJCPF"), u"123.456.789-09"_s);
    // One field holds the whole address block. Its lines are parted by a lone carriage return,
    // without a line feed, and the phone line starts with a blank.
    EXPECT_EQ(p.Texto(F::Emitente, "DADOS_ENDERECO"),
              u"Rua Augusta, 1500 - Consolação - SAO PAULO - SP - CEP: 01305-100\r Fone: (11)3333-4444\r"
              u"Site: www.norvane.com.br\rEmail: vendas@norvane.com.br"_s);
    // An empty site and an e-mail of blanks alone must drop their whole lines, captions included.
    // The split then finds two parts, the address and the phone.
    p.danfe.Site.clear();
    p.danfe.Email = u"  "_s;
    p.Carregar();
    EXPECT_EQ(p.Texto(F::Emitente, "DADOS_ENDERECO").split(u'\r').size(), 2);

    // Only crtSimplesNacional prints the CSOSN caption. A company of the same regime above the
    // revenue limit uses CST, as the normal regime does.
    struct Regime {
        TdfCRT crt;
        const char* descricao;
    } regimes[] = {{crtSimplesNacional, "CSOSN"}, {crtSimplesExcessoReceita, "CST"}, {crtRegimeNormal, "CST"}};
    for (const Regime& r : regimes) {
        p.nfe.Emit.CRT = r.crt;
        p.Carregar();
        EXPECT_EQ(p.Texto(F::Emitente, "DESCR_CST"), QString::fromLatin1(r.descricao));
    }
    // A date of exit without time prints no time, and none no date.
    p.nfe.Ide.dSaiEnt = TDateTime::fromParts(2026, 3, 6);
    p.Carregar();
    EXPECT_EQ(p.Texto(F::Identificacao, "HoraSaida"), QString());
    p.nfe.Ide.dSaiEnt = TDateTime();
    p.Carregar();
    EXPECT_EQ(p.Texto(F::Identificacao, "DSaiEnt"), QString());
}

TEST(DanfeDatasets, ConsumidorDaNFCe)
{
    // The document chosen decides the caption: eleven digits give CPF, fourteen give CNPJ, and a
    // foreign identification gives ESTRANGEIRO without a mask. With neither, the field holds the
    // fixed text for an unidentified consumer.
    struct Caso {
        const char* documento;
        const char* estrangeiro;
        const char* esperado;
    } casos[] = {
        {"", "", "CONSUMIDOR NÃO IDENTIFICADO"},
        {"12345678909", "", "CONSUMIDOR CPF: 123.456.789-09 Maria\rRua A, 10\rApto 3\rCentro - SANTOS/SP"},
        {"11222333000181", "", "CONSUMIDOR CNPJ: 11.222.333/0001-81 Maria\rRua A, 10\rApto 3\rCentro - SANTOS/SP"},
        {"", "PA-99", "ESTRANGEIRO: PA-99 Maria\rRua A, 10\rApto 3\rCentro - SANTOS/SP"},
    };
    for (const Caso& c : casos) {
        Impressao p;
        p.danfe.SetNvNFe(&p.componente);
        nt::PreencherNFCe(p.nfe);
        dt::AtualizarChave(p.nfe);
        // The case with no document leaves the recipient as PreencherNFCe made it. The others get
        // a name and an address, because these are printed after the document in the same field.
        if (*c.documento || *c.estrangeiro) {
            TDest& d = p.nfe.Dest;
            d.CNPJCPF = QString::fromLatin1(c.documento);
            d.idEstrangeiro = QString::fromLatin1(c.estrangeiro);
            d.xNome = u"Maria"_s;
            d.EnderDest.xLgr = u"Rua A"_s;
            d.EnderDest.nro = u"10"_s;
            d.EnderDest.xCpl = u"Apto 3"_s;
            d.EnderDest.xBairro = u"Centro"_s;
            d.EnderDest.xMun = u"Santos"_s;
            d.EnderDest.UF = u"SP"_s;
        }
        p.Carregar();
        EXPECT_EQ(p.Texto(F::Destinatario, "Consumidor"), QString::fromUtf8(c.esperado)) << c.esperado;
        // The NFC-e prints the time along with the date of issue.
        // IdentificacaoEmitenteEDestinatario expects the same field to hold the date alone.
        EXPECT_EQ(p.Texto(F::Identificacao, "DEmi"), u"05/03/2026 14:07:09"_s);
    }
}

TEST(DanfeDatasets, MensagemFiscalEUrlDaNFCe)
{
    // The contingency notice needs both conditions, an off-line emission and no protocol: the
    // third case has a protocol and falls back to the plain caption. The homologation notice is
    // independent of it. When both apply, the contingency text comes first and a blank line parts
    // them. The plain caption appears only when neither applies.
    struct Caso {
        TdfTipoEmissao tipo;
        TdfTipoAmbiente ambiente;
        bool protocolo;
        const char* esperado;
    } casos[] = {
        {teNormal, taProducao, true, "ÁREA DE MENSAGEM FISCAL"},
        {teOffLine, taProducao, false, "EMITIDA EM CONTINGÊNCIA\r\nPendente de autorização"},
        {teOffLine, taProducao, true, "ÁREA DE MENSAGEM FISCAL"},
        {teNormal, taHomologacao, true, "EMITIDA EM AMBIENTE DE HOMOLOGAÇÃO - SEM VALOR FISCAL"},
        {teOffLine, taHomologacao, false,
         "EMITIDA EM CONTINGÊNCIA\r\nPendente de autorização\r\n\r\nEMITIDA EM AMBIENTE DE HOMOLOGAÇÃO - SEM VALOR FISCAL"},
    };
    for (const Caso& c : casos) {
        Impressao p;
        p.danfe.SetNvNFe(&p.componente);
        nt::PreencherNFCe(p.nfe);
        // The emission type is part of the access key, so it must be set before AtualizarChave.
        // Otherwise the key would still carry the former type.
        p.nfe.Ide.tpEmis = c.tipo;
        p.nfe.Ide.tpAmb = c.ambiente;
        dt::AtualizarChave(p.nfe);
        // Only the cases that ask for a protocol set one. The off-line cases without it depend on
        // PreencherNFCe leaving nProt empty.
        if (c.protocolo)
            p.nfe.procNFe.nProt = u"135260000012345"_s;
        p.Carregar();
        EXPECT_EQ(p.Texto(F::Identificacao, "MensagemFiscal"), QString::fromUtf8(c.esperado)) << c.esperado;
        EXPECT_EQ(p.Texto(F::Identificacao, "URL"),
                  c.ambiente == taHomologacao ? u"https://www.homologacao.nfce.fazenda.sp.gov.br/NFCeConsultaPublica"_s
                                              : u"https://www.nfce.fazenda.sp.gov.br/NFCeConsultaPublica"_s);
    }
    // The document's own consult address comes first.
    Impressao p;
    // No component is attached to the DANFE here: the address held in the document is enough by
    // itself.
    nt::PreencherNFCe(p.nfe);
    p.nfe.infNFeSupl.urlChave = u"https://consulta.exemplo/nfce"_s;
    p.Carregar();
    EXPECT_EQ(p.Texto(F::Identificacao, "URL"), u"https://consulta.exemplo/nfce"_s);
}

TEST(DanfeDatasets, ItensUnidadesELocais)
{
    Impressao p;
    Preparar("tres_itens", p.nfe, p.danfe);
    p.Carregar();
    // An assertion, not an expectation, since the lines below read rows by index and make no sense
    // with fewer than three.
    ASSERT_EQ(p.Linhas(F::DadosProdutos), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(p.Texto(F::DadosProdutos, "ChaveNFe", i), p.nfe.infNFe.ID);
        // QCom keeps the quantity as a number, whereas Quantidade, checked below, holds it already
        // formatted as text.
        EXPECT_EQ(p.Valor(F::DadosProdutos, "QCom", i).toDouble(), p.nfe.Det[i].Prod.qCom.toDouble());
    }
    EXPECT_EQ(p.Texto(F::DadosProdutos, "XProd", 1), u"Caixa de lápis\r 12 cores"_s);
    EXPECT_EQ(p.Texto(F::DadosProdutos, "vDesc", 1), u"10,00"_s); // as a percentage
    EXPECT_EQ(p.Texto(F::DadosProdutos, "ValorLiquido", 1), u"28,50"_s);
    EXPECT_EQ(p.Texto(F::DadosProdutos, "Quantidade", 2), u"1.234,50"_s);
    EXPECT_EQ(p.Texto(F::DadosProdutos, "CProd", 2), u"LIV-0003"_s);
    EXPECT_EQ(p.Linhas(F::LocalEntrega), 0);
    EXPECT_EQ(p.Linhas(F::LocalRetirada), 0);

    // The second item is sold by the box and taxed by the unit: one CX at 30,00 is twelve UN at
    // 30,00 / 12 = 2,50. With both units asked for, each of the three fields holds two lines,
    // commercial first, so that unit, quantity and price stay side by side.
    struct Modo {
        TImprimirUnidQtdeValor modo;
        const char *unidade, *quantidade, *valor;
    } modos[] = {
        {iuComercial, "CX", "1,00", "30,00"},
        {iuTributavel, "UN", "12,00", "2,50"},
        {iuComercialETributavel, "CX\r\nUN", "1,00\r\n12,00", "30,00\r\n2,50"},
    };
    // The setting is read while the tables are filled, so each mode needs its own Carregar.
    for (const Modo& m : modos) {
        p.danfe.ImprimeValor = m.modo;
        p.Carregar();
        EXPECT_EQ(p.Texto(F::DadosProdutos, "Unidade", 1), QString::fromLatin1(m.unidade));
        EXPECT_EQ(p.Texto(F::DadosProdutos, "Quantidade", 1), QString::fromLatin1(m.quantidade));
        EXPECT_EQ(p.Texto(F::DadosProdutos, "ValorUnitario", 1), QString::fromLatin1(m.valor));
        // Equal units show the commercial values only.
        EXPECT_EQ(p.Texto(F::DadosProdutos, "Unidade", 0), u"UN"_s);
    }
}

TEST(DanfeDatasets, FaturaEDuplicatas)
{
    Impressao p;
    Preparar("tres_itens", p.nfe, p.danfe);
    p.Carregar();
    ASSERT_EQ(p.Linhas(F::Fatura), 1);
    EXPECT_EQ(p.Texto(F::Fatura, "Pagamento"), u"DADOS DA FATURA"_s);
    EXPECT_EQ(p.Linhas(F::Duplicatas), 2);
    // Layout 4.00 without an invoice number: no invoice, every instalment.
    p.nfe.Cobr.Fat.nFat.clear();
    p.Carregar();
    EXPECT_EQ(p.Linhas(F::Fatura), 0);
    EXPECT_EQ(p.Linhas(F::Duplicatas), 2);
    // Layout 3.10 paid in cash shows the invoice box and no instalments.
    p.nfe.infNFe.SetVersao(3.10);
    p.Carregar();
    ASSERT_EQ(p.Linhas(F::Fatura), 1);
    EXPECT_EQ(p.Texto(F::Fatura, "Pagamento"), u"PAGAMENTO À VISTA"_s);
    // In this case the row exists only to carry the caption. Its invoice fields stay null instead
    // of holding an empty number.
    EXPECT_TRUE(p.Valor(F::Fatura, "nFat").isNull());
    EXPECT_EQ(p.Linhas(F::Duplicatas), 0);
    // With a payment form other than cash, layout 3.10 behaves like 4.00 again: the empty invoice
    // number hides the invoice and the two instalments return.
    p.nfe.Ide.indPag = ipOutras;
    p.Carregar();
    EXPECT_EQ(p.Linhas(F::Fatura), 0);
    EXPECT_EQ(p.Linhas(F::Duplicatas), 2);
    // The invoice number is given back below, so that the empty table can come only from the
    // switched off setting and not from a missing number.
    p.danfe.ExibeCampoFatura = false;
    p.nfe.Cobr.Fat.nFat = u"9"_s;
    p.Carregar();
    EXPECT_EQ(p.Linhas(F::Fatura), 0);
}

TEST(DanfeDatasets, TributosEPagamentos)
{
    Impressao p;
    dt::PreencherAutorizada(p.nfe);
    // A reference into the document, so the changes made through it further down reach the next
    // Carregar without being assigned back.
    TICMSTot& t = p.nfe.Total.ICMSTot;
    t.vProd = Currency::fromUnits(200);
    t.vTotTrib = Currency::fromUnits(30);
    p.danfe.FonteTributos = u"IBPT"_s;
    p.Carregar();
    // The share of the taxes in the products: 30 / 200 * 100 = 15.
    EXPECT_EQ(p.Valor(F::CalculoImposto, "VTribPerc").toDouble(), 15);
    EXPECT_EQ(p.Texto(F::CalculoImposto, "VTribFonte"), u"(Fonte: IBPT)"_s);
    // With products worth zero there is nothing to divide by, and the percentage must be 0.
    // Without a source name, VTribFonte is null, not an empty pair of parentheses.
    t.vProd = Currency();
    p.danfe.FonteTributos.clear();
    p.Carregar();
    EXPECT_EQ(p.Valor(F::CalculoImposto, "VTribPerc").toDouble(), 0);
    EXPECT_TRUE(p.Valor(F::CalculoImposto, "VTribFonte").isNull());
    // Payments fill their table only for the payment box, the change last.
    EXPECT_EQ(p.Linhas(F::Pagamento), 0);
    // The table was empty under the former setting. Now the single payment and the change of 9
    // make two rows, the change being a row with a caption of its own in tPag.
    p.danfe.ExibeCampoDePagamento = eipQuadro;
    p.nfe.pag.vTroco = Currency::fromUnits(9);
    p.nfe.pag[0].CNPJ = u"191"_s;
    p.Carregar();
    ASSERT_EQ(p.Linhas(F::Pagamento), 2);
    EXPECT_EQ(p.Texto(F::Pagamento, "tPag"), u"Dinheiro"_s);
    EXPECT_EQ(p.Texto(F::Pagamento, "CNPJ"), u"00.000.000/0001-91"_s);
    EXPECT_EQ(p.Texto(F::Pagamento, "tPag", 1), u"Troco R$"_s);
    EXPECT_EQ(p.Valor(F::Pagamento, "vPag", 1).toDouble(), 9);
    EXPECT_EQ(p.Valor(F::CalculoImposto, "vTotPago").toDouble(), 100);
}

TEST(DanfeDatasets, StatusEProtocolo)
{
    const QString semValor = u"NFe sem Valor Fiscal - HOMOLOGAÇÃO"_s;
    // The line feed comes before the carriage return here, the reverse of the usual order. The
    // expected messages below are built with it, so swapping the two characters would break the
    // comparisons.
    const QString lfcr = u"\n\r"_s;
    // Message, caption and value are decided apart from one another. The codes 101, 135 and 155,
    // or the NFeCancelada mark with code 100, make the document cancelled. In "155 sem protocolo"
    // the caption follows the code and speaks of cancellation, while message and value follow the
    // empty protocol and report no authorization. FS-DA is not reported as unauthorized for
    // lacking a protocol. In homologation the notice comes first and a contingency line may
    // follow.
    struct Caso {
        const char* nome;
        TdfTipoAmbiente ambiente;
        TdfTipoEmissao tipo;
        int cStat;
        bool protocolo;
        bool cancelada;
        QString mensagem, descricao, valor;
    } casos[] = {
        {"autorizada", taProducao, teNormal, 100, true, false, QString(), u"PROTOCOLO DE AUTORIZAÇÃO DE USO"_s,
         u"135260000012345 05/03/2026 14:10:00"_s},
        {"marcada", taProducao, teNormal, 100, true, true, u"NFe Cancelada"_s + lfcr,
         u"PROTOCOLO DE HOMOLOGAÇÃO DO CANCELAMENTO"_s, u"135260000012345 05/03/2026 14:10:00"_s},
        {"101", taProducao, teNormal, 101, true, false, u"NFe Cancelada"_s + lfcr,
         u"PROTOCOLO DE HOMOLOGAÇÃO DO CANCELAMENTO"_s, u"135260000012345 05/03/2026 14:10:00"_s},
        {"135", taProducao, teNormal, 135, true, false, u"NFe Cancelada"_s + lfcr,
         u"PROTOCOLO DE HOMOLOGAÇÃO DO CANCELAMENTO"_s, u"135260000012345 05/03/2026 14:10:00"_s},
        {"155 sem protocolo", taProducao, teNormal, 155, false, false, u"NFe sem Autorização de Uso da SEFAZ"_s + lfcr,
         u"PROTOCOLO DE HOMOLOGAÇÃO DO CANCELAMENTO"_s, u"NFe sem Autorização de Uso da SEFAZ"_s},
        {"301", taProducao, teNormal, 301, true, false, u"NFe denegada pelo Fisco"_s + lfcr,
         u"PROTOCOLO DE DENEGAÇÃO DE USO"_s, u"135260000012345 05/03/2026 14:10:00"_s},
        {"sem autorização", taProducao, teNormal, 0, false, false, u"NFe sem Autorização de Uso da SEFAZ"_s + lfcr,
         u"PROTOCOLO DE AUTORIZAÇÃO DE USO"_s, u"NFe sem Autorização de Uso da SEFAZ"_s},
        {"FS-DA", taProducao, teFSDA, 0, false, false, QString(), u"DADOS DA NF-E"_s, QString()},
        {"homologação", taHomologacao, teNormal, 100, true, false, semValor + lfcr,
         u"PROTOCOLO DE AUTORIZAÇÃO DE USO"_s, u"135260000012345 05/03/2026 14:10:00"_s},
        {"homologação FS-DA", taHomologacao, teFSDA, 0, false, false,
         semValor + lfcr + u"NFe em Contingência"_s + lfcr, u"DADOS DA NF-E"_s, QString()},
        {"homologação SVC cancelada", taHomologacao, teSVCAN, 101, true, false,
         semValor + u" "_s + lfcr + u"NFe em Contingência - CANCELADA"_s + lfcr,
         u"PROTOCOLO DE HOMOLOGAÇÃO DO CANCELAMENTO"_s, u"135260000012345 05/03/2026 14:10:00"_s},
        {"DPEC registrado", taProducao, teDPEC, 0, false, false, u"NFe sem Autorização de Uso da SEFAZ"_s + lfcr,
         u"NÚMERO DE REGISTRO DPEC"_s, QString()},
        {"DPEC autorizada", taProducao, teDPEC, 100, true, false, QString(), u"PROTOCOLO DE AUTORIZAÇÃO DE USO"_s,
         u"135260000012345 05/03/2026 14:10:00"_s},
        {"off-line", taProducao, teOffLine, 100, true, false, QString(), QString(),
         u"135260000012345 05/03/2026 14:10:00"_s},
    };
    for (const Caso& c : casos) {
        Impressao p;
        dt::PreencherAutorizada(p.nfe);
        p.nfe.Ide.tpAmb = c.ambiente;
        p.nfe.Ide.tpEmis = c.tipo;
        dt::AtualizarChave(p.nfe);
        p.nfe.procNFe.cStat = c.cStat;
        // PreencherAutorizada brings a protocol, so the cases without one have to remove it.
        if (!c.protocolo)
            p.nfe.procNFe.nProt.clear();
        p.danfe.NFeCancelada = c.cancelada;
        // The watermark belongs to the datasets and not to the DANFE, and must be set before
        // Carregar, which appends it to Mensagem0. Each expected message therefore ends with it,
        // even where there is no status to report.
        p.fr.MarcaDaguaMSG = u"CÓPIA"_s;
        p.Carregar();
        EXPECT_EQ(p.Texto(F::Parametros, "Mensagem0"), c.mensagem + u"CÓPIA"_s) << c.nome;
        EXPECT_EQ(p.Texto(F::Parametros, "Contingencia_Descricao"), c.descricao) << c.nome;
        // Among the types tried here only FS-DA prints a second key. Contingencia_Valor shows it
        // formatted and Contingencia_ID holds it bare. ConsultaAutenticidade is then empty, while
        // the remaining cases fill it.
        const bool contingencia = c.tipo == teFSDA;
        const QString chave = TNvNFe::GerarChaveContingencia(p.nfe);
        EXPECT_EQ(p.Texto(F::Parametros, "Contingencia_Valor"), contingencia ? FormatarChaveAcesso(chave) : c.valor)
            << c.nome;
        EXPECT_EQ(p.Texto(F::Parametros, "Contingencia_ID"), contingencia ? chave : QString()) << c.nome;
        EXPECT_EQ(p.Texto(F::Parametros, "ConsultaAutenticidade").isEmpty(), contingencia) << c.nome;
        // DPEC and off-line leave the caption of the key empty, and this depends on the type
        // alone: the authorised DPEC case has no caption either.
        const bool comChave = c.tipo != teDPEC && c.tipo != teOffLine;
        EXPECT_EQ(p.Texto(F::Parametros, "ChaveAcesso_Descricao"), comChave ? u"CHAVE DE ACESSO"_s : QString())
            << c.nome;
    }
}

TEST(DanfeDatasets, ProtocoloInformadoPeloEmissor)
{
    // The typed text is split at the dash into number and date. Blanks around the number are
    // dropped, and a date that cannot be read, such as "ontem", gives the same value as a missing
    // one while the number is kept.
    struct Caso {
        const char* protocolo;
        const char* nProt;
        QDateTime recebimento;
    } casos[] = {
        {"135260000012345 - 10/03/2024 14:05:00", "135260000012345", QDateTime(QDate(2024, 3, 10), QTime(14, 5))},
        {" 135260000012345 ", "135260000012345", TDateTime().toDateTime()},
        {"135260000012345 - ontem", "135260000012345", TDateTime().toDateTime()},
    };
    for (const Caso& c : casos) {
        Impressao p;
        dt::PreencherNFe(p.nfe);
        p.danfe.ProtocoloNFe = QString::fromLatin1(c.protocolo);
        p.Carregar();
        // The printed value is the text as typed, outer blanks included, cut at sixty characters.
        // Only nProt gets the trimmed number.
        EXPECT_EQ(p.Texto(F::Parametros, "Contingencia_Valor"), QString::fromLatin1(c.protocolo).left(60));
        EXPECT_EQ(p.Texto(F::Parametros, "nProt"), QString::fromLatin1(c.nProt));
        EXPECT_EQ(p.Valor(F::Parametros, "dhRecbto").toDateTime(), c.recebimento) << c.protocolo;
        // The typed protocol counts as an authorization: without it this document would get the
        // message that the NFe has no authorization.
        EXPECT_EQ(p.Texto(F::Parametros, "Mensagem0"), QString()) << c.protocolo;
    }
}

TEST(DanfeDatasets, ParametrosDoEmissor)
{
    Impressao p;
    dt::PreencherAutorizada(p.nfe);
    p.Carregar();
    EXPECT_EQ(p.Texto(F::Parametros, "ResumoCanhoto"),
              u"Emissão: 05/03/2026  Dest/Reme: Colégio Modelo S.A.  Valor Total: 91,00"_s);
    // The caption agrees with vDesc, which the product rows give as a percentage.
    EXPECT_EQ(p.Texto(F::Parametros, "Desconto"), u"%"_s);
    EXPECT_EQ(p.Texto(F::Parametros, "TotalLiquido"), u"LÍQUIDO"_s);
    EXPECT_EQ(p.Valor(F::Parametros, "QtdeItens").toInt(), 1);
    EXPECT_TRUE(p.Valor(F::Parametros, "LogoCarregado").isNull());

    // A logo that names no file is taken as the picture data itself.
    QTemporaryDir pasta;
    // The folder and the picture in it are removed when the test ends, so the file must be read
    // before then.
    const QString arquivo = pasta.filePath(u"logo.png"_s);
    QImage(4, 4, QImage::Format_RGB32).save(arquivo);
    p.danfe.Logo = arquivo;
    // An empty system name falls back to SistemaPadrao. The user is printed after it, which is why
    // Usuario starts with a dash.
    p.danfe.Sistema.clear();
    p.danfe.Usuario = u"ana"_s;
    p.danfe.TextoResumoCanhoto = u"Recebemos"_s;
    p.Carregar();
    QFile png(arquivo);
    ASSERT_TRUE(png.open(QIODevice::ReadOnly));
    // The field must hold the bytes of the file as they are, not a picture decoded and encoded
    // again. Imagem keeps the path next to it.
    EXPECT_EQ(p.Valor(F::Parametros, "LogoCarregado").toByteArray(), png.readAll());
    EXPECT_EQ(p.Texto(F::Parametros, "Imagem"), arquivo);
    EXPECT_EQ(p.Texto(F::Parametros, "Sistema"), TNvDFeReport::SistemaPadrao());
    EXPECT_EQ(p.Texto(F::Parametros, "Usuario"), u" - ana"_s);
    EXPECT_EQ(p.Texto(F::Parametros, "ResumoCanhoto"), u"Recebemos"_s);
    // This file is never created, so the path itself ends up in LogoCarregado, as Latin-1 bytes.
    p.danfe.Logo = pasta.filePath(u"falta.png"_s);
    p.Carregar();
    EXPECT_EQ(p.Valor(F::Parametros, "LogoCarregado").toByteArray(), p.danfe.Logo.toLatin1());
}

TEST(DanfeDatasets, InformacoesAdicionais)
{
    // A semicolon ends a line unless it stands between quotes, and the quotes are dropped. An open
    // quote reaches to the end of the text. A break is added after the last part even when that
    // part is empty, so "A;" gives two breaks. Text of blanks alone gives nothing, and breaks or
    // signs such as < and & already in the text pass unchanged.
    struct Caso {
        const char* infCpl;
        const char* obs;
    } casos[] = {
        {"A;B;C", "A\r\nB\r\nC\r\n"},
        {"", ""},
        {"   ", ""},
        {"\"Entrega; portaria\";B", "Entrega; portaria\r\nB\r\n"},
        {"A;\"sem fim; aqui", "A\r\nsem fim; aqui\r\n"},
        {"A;", "A\r\n\r\n"},
        {"x < y & z\r\nfim", "x < y & z\r\nfim\r\n"},
    };
    for (const Caso& c : casos) {
        Impressao p;
        dt::PreencherAutorizada(p.nfe);
        p.nfe.InfAdic.infCpl = QString::fromLatin1(c.infCpl);
        p.Carregar();
        EXPECT_EQ(p.Texto(F::InformacoesAdicionais, "OBS"), QString::fromLatin1(c.obs)) << c.infCpl;
        // LinhasOBS tells whether there is text and does not count its lines: "A;B;C" fills three
        // lines and still gives 1.
        EXPECT_EQ(p.Valor(F::InformacoesAdicionais, "LinhasOBS").toInt(), *c.obs ? 1 : 0) << c.infCpl;
    }
    // The fiscal texts come before the complementary text, contingency last.
    Impressao p;
    dt::PreencherNFe(p.nfe);
    p.nfe.InfAdic.infAdFisco = u"Fisco"_s;
    p.nfe.InfAdic.infCpl = u"Cliente"_s;
    p.nfe.procNFe.xMsg = u"Mensagem da SEFAZ"_s;
    p.nfe.Ide.tpEmis = teContingencia;
    p.Carregar();
    // The complementary text gets a blank before it and no break after it, so the contingency
    // notice follows "Cliente" directly. The message from SEFAZ goes to a field of its own and
    // must not appear here.
    EXPECT_EQ(p.Texto(F::InformacoesAdicionais, "OBS"),
              u"Fisco\r\n Cliente"
              u"DANFE EM CONTINGÊNCIA, IMPRESSO EM DECORRÊNCIA DE PROBLEMAS TÉCNICOS\r\n\r\n"_s);
    EXPECT_EQ(p.Texto(F::InformacoesAdicionais, "MensagemSEFAZ"), u"Mensagem da SEFAZ"_s);
}

TEST(DanfeDatasets, EntradaRuim)
{
    Impressao p;
    dt::PreencherNFe(p.nfe);
    p.nfe.Det.Clear();
    // A newly built address, with empty texts and no postal code. The code still prints through
    // its mask, as zeros.
    p.nfe.Dest.EnderDest = TenderDest();
    p.nfe.Ide.natOp = QString(70, u'N');
    p.nfe.InfAdic.infCpl = QString(2000, u'x');
    p.Carregar();
    EXPECT_EQ(p.Linhas(F::DadosProdutos), 0);
    EXPECT_EQ(p.Valor(F::Parametros, "QtdeItens").toInt(), 0);
    EXPECT_EQ(p.Texto(F::Identificacao, "NatOp"), QString(60, u'N'));
    EXPECT_EQ(p.Texto(F::Destinatario, "XLgr"), QString());
    EXPECT_EQ(p.Texto(F::Destinatario, "CEP"), u"00000-000"_s);
    EXPECT_EQ(p.Texto(F::InformacoesAdicionais, "OBS"), QString(2000, u'x') + u"\r\n"_s);
    // Sixty lines and more text than the field holds: cut at its width.
    QStringList linhas;
    // Each line is followed by a semicolon, the last one by that added after the join, which gives
    // sixty breaks.
    for (int i = 0; i < 60; ++i)
        linhas << u"Linha %1 <b> & x"_s.arg(i);
    p.nfe.InfAdic.infCpl = linhas.join(u';') + u";"_s + QString(7000, u'x');
    p.Carregar();
    const QString obs = p.Texto(F::InformacoesAdicionais, "OBS");
    // The sixty lines take 10 * 17 + 50 * 18 = 1070 characters with their breaks, and the 7000
    // letters that follow are cut after 5830. The break that would close them falls beyond the
    // cut, so the count below stays at sixty.
    EXPECT_EQ(obs.size(), 6900);
    EXPECT_TRUE(obs.startsWith(u"Linha 0 <b> & x\r\nLinha 1 <b> & x\r\n"_s));
    EXPECT_EQ(obs.count(u"\r\n"_s), 60);
    // Every table was emptied: a second document keeps nothing of the first.
    Preparar("tres_itens", p.nfe, p.danfe);
    p.Carregar();
    dt::PreencherNFe(p.nfe);
    // Items, volumes and billing are removed so that a row found afterwards could only be left
    // over from the three-item document loaded just before.
    p.nfe.Det.Clear();
    p.nfe.Transp.Vol.Clear();
    p.nfe.Cobr = TCobr();
    p.Carregar();
    for (F::TTabela t : {F::DadosProdutos, F::Volumes, F::Duplicatas, F::Fatura})
        EXPECT_EQ(p.Linhas(t), 0) << TNvNFeFRClass::Nomes().at(t).toStdString();
}

// A report with the named objects the adjustments look for.
struct RelatorioAjustes {
    RelatorioAjustes()
    {
        // The names must be the ones the adjustments search for. Pointers to the new elements are
        // kept, so they have to stay valid while more elements are added to the band.
        auto& titulo = relatorio.band(report::BandKind::Title, u"ReportTitle1"_s, 10);
        logo = &titulo.add(report::ReportElement::Kind::Image, u"ImgLogo"_s, {0, 0, 10, 10});
        qr = &titulo.add(report::ReportElement::Kind::Image, u"ImgQrCode1"_s, {0, 0, 10, 10});
        memo25 = &titulo.addLabel(u"Memo25"_s, {0, 0, 10, 10}, u"x"_s);
        tributos = &titulo.addLabel(u"ValorTributos"_s, {0, 0, 10, 10}, u"x"_s);
        cabecalho = &relatorio.addChild(titulo, u"ChildContingenciaCabecalho"_s, 5);
        // The identification box hangs from the header box and not from the title, so the two form
        // a chain. Each has its own visibility, which the tests check separately.
        identificacao = &relatorio.addChild(*cabecalho, u"ChildContingenciaIdentificacao"_s, 5);
        ctx.report = &relatorio;
    }
    // Stands for the moment the report is about to print objeto in the title band. A null objeto
    // adjusts the band with no element in turn.
    void Ajustar(TNvNFeFRClass& fr, report::ReportElement* objeto)
    {
        fr.AjustarObjeto(*relatorio.findBand(u"ReportTitle1"_s), objeto, ctx);
    }
    report::Report relatorio;
    report::ReportContext ctx;
    report::ReportElement *logo, *qr, *memo25, *tributos;
    report::ReportBand *cabecalho, *identificacao;
};

TEST(DanfeAjustes, NFCe)
{
    Impressao p;
    // The QR code of an NFC-e depends on the taxpayer's code and its identifier, so both are set
    // before the document is loaded.
    p.componente.Configuracoes().Geral().SetIdCSC(u"1"_s);
    p.componente.Configuracoes().Geral().SetCSC(u"SEU-CODIGO-CSC-CONTRIBUINTE-36-CARACTERES"_s);
    p.danfe.SetNvNFe(&p.componente);
    nt::PreencherNFCe(p.nfe);
    p.nfe.Ide.tpEmis = teOffLine;
    dt::AtualizarChave(p.nfe);
    p.nfe.Total.ICMSTot.vTotTrib = Currency::fromUnits(5);
    p.Carregar();
    RelatorioAjustes r;
    // A value that is no picture. It shows that drawing the QR code also removes the callback, so
    // that the element is left with its image as the only content.
    r.qr->value = [](const report::ReportContext&) { return QVariant(QByteArray("nada")); };
    r.Ajustar(p.fr, nullptr);
    // Hiding the title band leaves its contingency children visible, as the checks below require.
    EXPECT_FALSE(r.relatorio.findBand(u"ReportTitle1"_s)->visible); // no logo
    EXPECT_FALSE(r.logo->visible);
    EXPECT_TRUE(r.memo25->visible); // the off-line protocol value: its number and a blank
    EXPECT_TRUE(r.tributos->visible);
    EXPECT_TRUE(r.cabecalho->visible);
    EXPECT_TRUE(r.identificacao->visible);
    EXPECT_TRUE(r.qr->image.isNull()); // only the QR picture about to print changes
    r.Ajustar(p.fr, r.qr);
    ASSERT_FALSE(r.qr->image.isNull());
    EXPECT_FALSE(r.qr->value);
    // A QR code is square, so equal sides are checked instead of a fixed size.
    EXPECT_EQ(r.qr->image.width(), r.qr->image.height());

    // The document's own QR text is drawn as it is; a normal emission with a
    // logo and no taxes shows the logo and hides the contingency boxes.
    p.nfe.infNFeSupl.qrCode = u"  https://qr.exemplo/?p=1  "_s;
    p.nfe.Ide.tpEmis = teNormal;
    p.nfe.procNFe.nProt.clear();
    p.nfe.Total.ICMSTot.vTotTrib = Currency();
    // It names no file, yet an element is shown because the setting is not empty: the adjustment
    // does not need a readable picture.
    p.danfe.Logo = u"logo"_s;
    p.Carregar();
    QImage esperado;
    ASSERT_TRUE(DesenharQRCodeEmBitmap(u"https://qr.exemplo/?p=1"_s, esperado));
    // The same report is adjusted a second time. What the first pass hid must be shown again and
    // the reverse, so the adjustments have to set the visibility both ways, and the former QR
    // picture has to be replaced.
    r.Ajustar(p.fr, r.qr);
    EXPECT_EQ(r.qr->image, esperado);
    EXPECT_TRUE(r.relatorio.findBand(u"ReportTitle1"_s)->visible);
    EXPECT_TRUE(r.logo->visible);
    EXPECT_FALSE(r.tributos->visible);
    EXPECT_FALSE(r.cabecalho->visible);
    EXPECT_FALSE(r.identificacao->visible);
}

TEST(DanfeAjustes, NFeSimplificadaESemDocumento)
{
    Impressao p;
    dt::PreencherAutorizada(p.nfe);
    report::Report relatorio;
    auto& cabecalho = relatorio.band(report::BandKind::PageHeader, u"PageHeader1"_s, 10);
    auto& logo = cabecalho.add(report::ReportElement::Kind::Image, u"ImgLogo"_s, {0, 0, 10, 10});
    auto& memo = cabecalho.addLabel(u"Memo25"_s, {0, 0, 10, 10}, u"x"_s);
    report::ReportContext ctx;
    ctx.report = &relatorio;
    // Without a current document nothing changes.
    p.fr.AjustarObjeto(cabecalho, nullptr, ctx);
    EXPECT_TRUE(cabecalho.visible);
    p.Carregar();
    p.fr.AjustarObjeto(cabecalho, nullptr, ctx);
    EXPECT_TRUE(cabecalho.visible); // a portrait DANFE keeps its header
    // Only the simplified layout hides its page header when there is no logo. The same report and
    // settings left it visible in portrait just above.
    p.nfe.Ide.tpImp = tiSimplificado;
    p.Carregar();
    p.fr.AjustarObjeto(cabecalho, &memo, ctx);
    EXPECT_FALSE(cabecalho.visible);
    EXPECT_FALSE(logo.visible);
    EXPECT_TRUE(memo.visible); // the NFC-e's boxes are not the simplified DANFE's
}

// Each document's tables against the reviewed file of the same name.
TEST(DanfeDatasets, DocumentosInteiros)
{
    // Each document gets a new Impressao, so no setting or row passes from one to the next and the
    // order of the list does not matter.
    for (const dt::Documento& d : dt::Documentos()) {
        Impressao p;
        p.componente.Configuracoes().Geral().SetIdCSC(u"1"_s);
        p.componente.Configuracoes().Geral().SetCSC(u"SEU-CODIGO-CSC-CONTRIBUINTE-36-CARACTERES"_s);
        p.danfe.SetNvNFe(&p.componente);
        // Runs after the common settings, so a document can replace them with its own.
        d.preparar(p.nfe, p.danfe);
        // The name of the document selects its reference file, so a document added to the list
        // needs a file of that name, and a change in a field of its tables shows up as a
        // difference here.
        dt::CompararComReferencia(DataSetsJSON(p.Carregar()), d.nome);
    }
}

} // namespace
