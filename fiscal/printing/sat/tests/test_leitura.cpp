/*
 * Checks how sale and cancellation coupons are read from XML into the model: values, layout
 * differences, encodings, bad files and size limits. Sample coupons come as text from DadoCFe, and
 * most cases alter one fragment with Substitui. The text then goes straight into SetXMLString or,
 * where bytes, paths or file errors matter, is written to a PastaCFe folder and read with
 * LoadFromFile. Failures are compared by their full message, which ErroDe catches. Several tests
 * reuse one object on purpose, because what a second read keeps or clears is part of what they
 * check.
 */
#include "fiscal/nfe_model/cp1252.h"
#include "fiscal/nfe_model/leitorerros.h"
#include "fiscal/printing/sat/tcfe.h"
#include "fiscal/printing/sat/tcfecanc.h"
#include "fiscal/printing/sat/tests/cupons.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

using namespace nvx;
using nvx::cfe::teste::DadoCFe;
using nvx::cfe::teste::PastaCFe;

namespace {

// Expected amounts as Currency, which holds four decimals, so they compare exactly instead of as
// floating-point numbers.
Currency C(double v)
{
    return Currency::fromDouble(v);
}

// The message of the reading error the call raises; empty when it reads.
template <class F>
std::string ErroDe(F&& ler)
{
    // Only EConvertError is turned into text; an exception of another type passes through and
    // fails the test. A call that reads well gives an empty string, which no expected message
    // equals.
    try {
        ler();
    } catch (const nfe::EConvertError& e) {
        return e.mensagem().toStdString();
    }
    return {};
}

// The 1-based line of the first occurrence of `trecho`.
int LinhaDe(const QByteArray& texto, const char* trecho)
{
    // Counts the line ends before the fragment: with two of them in front, the result is 3. The
    // fragment must occur in the text for the number to mean anything.
    return int(texto.left(texto.indexOf(trecho)).count('\n')) + 1;
}

// The text is taken by value, so the caller's sample stays intact for the next case. Every
// occurrence is replaced, and a fragment that is not found returns the text unchanged, so it must
// match the sample exactly.
QString Substitui(QString texto, const QString& de, const QString& para)
{
    return texto.replace(de, para);
}

} // namespace

TEST(LeituraCFe, VendaDoLeiaute007)
{
    cfe::TCFe c;
    c.SetXMLString(DadoCFe("venda007.xml"));

    // The "CFe" prefix of the Id attribute is dropped here, while the signature's URI checked at
    // the end keeps it.
    EXPECT_EQ(c.infCFe.ID, QStringLiteral("35150811111111111111591234567890001234567891"));
    EXPECT_EQ(c.infCFe.versao, C(0.07));
    EXPECT_EQ(c.infCFe.versaoDadosEnt, C(0.07));
    EXPECT_EQ(c.infCFe.versaoSB, 10000);
    EXPECT_EQ(c.ide.cUF, 35);
    EXPECT_EQ(c.ide.modelo, 59);
    // The key has 123456789 in the place of the serial number, so this value shows that the field
    // is read from its own element and not cut out of the key.
    EXPECT_EQ(c.ide.nserieSAT, 900004019);
    EXPECT_EQ(c.ide.nCFe, 123);
    EXPECT_EQ(c.ide.dhEmi.toDateTime(), QDateTime(QDate(2015, 8, 20), QTime(14, 30, 5)));
    EXPECT_EQ(c.ide.tpAmb, nfe::taProducao);
    EXPECT_EQ(c.ide.CNPJ, QStringLiteral("16716114000172"));
    EXPECT_EQ(c.ide.assinaturaQRCODE, QStringLiteral("QRSIG=="));
    EXPECT_EQ(c.ide.numeroCaixa, 2);

    EXPECT_EQ(c.Emit.CNPJ, QStringLiteral("11111111111111"));
    EXPECT_EQ(c.Emit.IM, QStringLiteral("12345"));
    EXPECT_EQ(c.Emit.EnderEmit.xCpl, QStringLiteral("LOJA 2"));
    // Held as a number, so the leading zero of the eight-digit postal code is lost; whoever prints
    // it has to pad it again.
    EXPECT_EQ(c.Emit.EnderEmit.CEP, 1310100);
    EXPECT_EQ(c.Emit.cRegTrib, nfe::RTRegimeNormal);
    EXPECT_EQ(c.Emit.cRegTribISSQN, nfe::RTISSMicroempresaMunicipal);
    EXPECT_EQ(c.Emit.indRatISSQN, nfe::irNao);
    EXPECT_EQ(c.Dest.CNPJCPF, QStringLiteral("12345678909")); // only a CPF element
    EXPECT_EQ(c.Entrega.UF, QStringLiteral("SP"));
    EXPECT_EQ(c.Entrega.xBairro, QStringLiteral("BELA VISTA"));

    // Items keep their numbers and the file order.
    ASSERT_EQ(c.Det.Count(), 3);
    EXPECT_EQ(c.Det[0].nItem, 1);
    EXPECT_EQ(c.Det[1].nItem, 2);
    // The third item is number 10: nItem comes from the attribute, not from the position in the
    // list.
    EXPECT_EQ(c.Det[2].nItem, 10);
    const auto& p = c.Det[0].Prod;
    EXPECT_EQ(p.xProd, QStringLiteral("LIVRO & CIA"));
    EXPECT_TRUE(p.CEST.isEmpty()) << "CEST is read from 0.08 on only";
    EXPECT_EQ(p.CFOP, QStringLiteral("5102"));
    EXPECT_EQ(p.qCom, C(2));
    // Compared as a floating-point number, unlike the amounts around it, which are compared as
    // Currency.
    EXPECT_DOUBLE_EQ(p.vUnCom, 10.555);
    EXPECT_EQ(p.vDesc, C(1.5)); // written with a comma
    EXPECT_EQ(p.vOutro, C(0.25));
    EXPECT_EQ(p.vRatAcr, C(0.2));
    // This item has a note named "Cod. Produto ANP" and is still not fuel, so the note alone does
    // not set the flag.
    EXPECT_FALSE(p.EhCombustivel);
    ASSERT_EQ(p.obsFiscoDet.Count(), 2);
    EXPECT_EQ(p.obsFiscoDet[0].xCampoDet, QStringLiteral("Cod. Produto ANP"));
    EXPECT_EQ(p.obsFiscoDet[1].xTextoDet, QStringLiteral("texto"));
    EXPECT_EQ(c.Det[0].infAdProd, QString::fromUtf8("Edição de bolso"));
    const auto& im = c.Det[0].Imposto;
    EXPECT_EQ(im.vItem12741, C(2.34));
    EXPECT_EQ(im.ICMS.orig, nfe::oeEstrangeiraAdquiridaBrasil);
    // The first item is taxed by CST and the second by CSOSN, so both ways of coding ICMS are read
    // from one coupon.
    EXPECT_EQ(im.ICMS.CST, nfe::cst00);
    EXPECT_EQ(im.ICMS.vICMS, C(3.57));
    EXPECT_EQ(im.PIS.CST, nfe::pis01);
    EXPECT_EQ(im.PIS.pPIS, C(0.0165));
    EXPECT_EQ(im.PISST.vPIS, C(0.01));
    EXPECT_EQ(im.COFINS.vCOFINS, C(1.51));
    EXPECT_EQ(im.COFINSST.qBCProd, C(3));

    EXPECT_TRUE(c.Det[1].Prod.EhCombustivel);
    EXPECT_EQ(c.Det[1].Prod.indRegra, nfe::irTruncamento);
    EXPECT_EQ(c.Det[1].Imposto.ICMS.CSOSN, nfe::csosn500);
    EXPECT_EQ(c.Det[1].Imposto.PIS.CST, nfe::pis49);
    EXPECT_FALSE(c.Det[2].Prod.EhCombustivel); // indRegra missing
    const auto& iss = c.Det[2].Imposto.ISSQN;
    EXPECT_EQ(iss.vDeducISSQN, C(0.5));
    EXPECT_EQ(iss.cMunFG, 3550308);
    EXPECT_EQ(iss.cListServ, QStringLiteral("01.01"));
    EXPECT_EQ(iss.cNatOp, 1);
    EXPECT_EQ(iss.indIncFisc, nfe::iiSim);
    EXPECT_EQ(c.Det[2].Imposto.COFINS.CST, nfe::cof04);

    EXPECT_EQ(c.Total.vCFe, C(68.95));
    EXPECT_EQ(c.Total.ICMSTot.vProd, C(70.2));
    EXPECT_EQ(c.Total.ICMSTot.vCOFINSST, C(1.5));
    // The service totals have PIS amounts of their own, which must not mix with those of ICMSTot.
    EXPECT_EQ(c.Total.ISSQNtot.vPIS, C(1));
    EXPECT_EQ(c.Total.ISSQNtot.vPISST, C(2));
    EXPECT_EQ(c.Total.DescAcrEntr.vDescSubtot, C(1));
    EXPECT_EQ(c.Total.DescAcrEntr.vAcresSubtot, C(0.5));
    EXPECT_EQ(c.Total.vCFeLei12741, C(7.89));

    ASSERT_EQ(c.Pagto.Count(), 3);
    EXPECT_EQ(c.Pagto.vTroco, C(0.5));
    EXPECT_EQ(c.Pagto[0].cMP, nfe::mpDinheiro);
    EXPECT_EQ(c.Pagto[1].cMP, nfe::mpCartaodeCredito);
    EXPECT_EQ(c.Pagto[1].cAdmC, 999);
    EXPECT_EQ(c.Pagto[2].cMP, nfe::mpOutros) << "an unknown payment code is no cash";

    // Layout 0.07: the tax office's notes of infAdic in both lists.
    EXPECT_EQ(c.InfAdic.infCpl, QStringLiteral("Trib aprox R$ 7,89; volte sempre"));
    // The counts are asserted before indexing, since the lines below take the second note.
    ASSERT_EQ(c.InfAdic.obsFisco.Count(), 2);
    ASSERT_EQ(c.obsFisco.Count(), 2);
    EXPECT_EQ(c.obsFisco[1].xCampo, QStringLiteral("xCampo2"));
    EXPECT_EQ(c.obsFisco[1].xTexto, QStringLiteral("xTexto2"));

    EXPECT_EQ(c.Signature.URI, QStringLiteral("#CFe35150811111111111111591234567890001234567891"));
    EXPECT_EQ(c.Signature.DigestValue, QStringLiteral("DIGEST="));
    EXPECT_EQ(c.Signature.SignatureValue, QStringLiteral("SIGNATURE="));
    EXPECT_EQ(c.Signature.X509Certificate, QStringLiteral("CERT="));
}

TEST(LeituraCFe, VendaDoLeiaute008ComAspasSimples)
{
    cfe::TCFe c;
    // The attributes of this sample are in single quotes, and the version, which decides how CEST
    // and the notes are read, must be found all the same.
    c.SetXMLString(DadoCFe("venda008.xml"));
    EXPECT_EQ(c.infCFe.versao, C(0.08));
    EXPECT_EQ(c.ide.tpAmb, nfe::taHomologacao);
    EXPECT_EQ(c.Emit.cRegTrib, nfe::RTSimplesNacional);
    EXPECT_TRUE(c.Dest.CNPJCPF.isEmpty());
    ASSERT_EQ(c.Det.Count(), 1);
    EXPECT_EQ(c.Det[0].Prod.CEST, QStringLiteral("2806300"));
    EXPECT_EQ(c.Det[0].Imposto.ICMS.CSOSN, nfe::csosn102);
    EXPECT_EQ(c.Pagto[0].cMP, nfe::mpOutros);
    // Layout 0.08: the notes under infCFe in the document's list only.
    EXPECT_EQ(c.InfAdic.obsFisco.Count(), 0);
    ASSERT_EQ(c.obsFisco.Count(), 2);
    EXPECT_EQ(c.obsFisco[0].xCampo, QStringLiteral("xCampoA"));
    EXPECT_EQ(c.obsFisco[1].xTexto, QStringLiteral("xTextoB"));
}

TEST(LeituraCFe, CasosDeCampos)
{
    // Each case below changes a fragment of this one sample, so a failure points to the changed
    // field.
    const QString base = DadoCFe("venda007.xml");
    struct Caso {
        const char* nome;
        QString texto;
        std::function<void(const cfe::TCFe&)> confere;
    };
    // The rounding case reads 0.123456 and expects raw 1235, which is 0.1235 counted in
    // ten-thousandths.
    const Caso casos[] = {
        {"tpAmb ausente lê produção", Substitui(base, QStringLiteral("<tpAmb>1</tpAmb>"), QString()),
         [](const cfe::TCFe& c) { EXPECT_EQ(c.ide.tpAmb, nfe::taProducao); }},
        {"tpAmb 2 é cupom de teste", Substitui(base, QStringLiteral("<tpAmb>1</tpAmb>"), QStringLiteral("<tpAmb>2</tpAmb>")),
         [](const cfe::TCFe& c) { EXPECT_EQ(c.ide.tpAmb, nfe::taHomologacao); }},
        {"versão em aspas duplas e nItem em simples lê os itens",
         Substitui(base, QStringLiteral("nItem=\"1\""), QStringLiteral("nItem='1'")),
         [](const cfe::TCFe& c) {
             // ASSERT leaves only this lambda, which is enough to keep the next line from indexing
             // a missing item.
             ASSERT_EQ(c.Det.Count(), 3);
             EXPECT_EQ(c.Det[0].nItem, 1);
         }},
        {"CEST de 0.08 é lido", Substitui(base, QStringLiteral("versao=\"0.07\""), QStringLiteral("versao=\"0.08\"")),
         [](const cfe::TCFe& c) {
             EXPECT_EQ(c.Det[0].Prod.CEST, QStringLiteral("2806300"));
             // From 0.08 on the notes of infAdic go to the document's list only.
             EXPECT_EQ(c.InfAdic.obsFisco.Count(), 0);
             EXPECT_EQ(c.obsFisco.Count(), 2);
         }},
        {"decimal com ponto", Substitui(base, QStringLiteral("<vDesc>1,50</vDesc>"), QStringLiteral("<vDesc>1.50</vDesc>")),
         [](const cfe::TCFe& c) { EXPECT_EQ(c.Det[0].Prod.vDesc, C(1.5)); }},
        {"dinheiro arredondado a quatro casas",
         Substitui(base, QStringLiteral("<vOutro>0.25</vOutro>"), QStringLiteral("<vOutro>0.123456</vOutro>")),
         [](const cfe::TCFe& c) { EXPECT_EQ(c.Det[0].Prod.vOutro, Currency::fromRaw(1235)); }},
        {"destinatário com CNPJ", Substitui(base, QStringLiteral("<CPF>12345678909</CPF>"), QStringLiteral("<CNPJ>22222222000191</CNPJ>")),
         [](const cfe::TCFe& c) { EXPECT_EQ(c.Dest.CNPJCPF, QStringLiteral("22222222000191")); }},
        {"sem itens nem pagamentos",
         QString(base).remove(QRegularExpression(QStringLiteral("<det nItem.*</det>|<pgto>.*</pgto>"),
                                                 QRegularExpression::DotMatchesEverythingOption)),
         [](const cfe::TCFe& c) {
             // The expression is greedy and its dot matches line ends, so it cuts from the first
             // item to the last closing tag, and the payments likewise. Both lists must then be
             // empty while the total is still read.
             EXPECT_EQ(c.Det.Count(), 0);
             EXPECT_EQ(c.Pagto.Count(), 0);
             EXPECT_EQ(c.Total.vCFe, C(68.95));
         }},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nome);
        // A new coupon for each case, because a text without "<nserieSAT>" would keep values from
        // an earlier read.
        cfe::TCFe c;
        c.SetXMLString(caso.texto);
        caso.confere(c);
    }
}

// A text without "<nserieSAT>" is not cleared: the issuer keeps the names and
// regimes the file lacks, the rest reads as written.
TEST(LeituraCFe, SemNserieSATGuardaOEmitente)
{
    cfe::TCFe c;
    c.SetXMLString(DadoCFe("venda007.xml"));
    // The second text lacks the serial number, and its xNome and cRegTrib are present but empty:
    // an empty element counts as lacking and leaves the former value.
    c.SetXMLString(QStringLiteral("<CFe><infCFe Id=\"CFe1\" versao=\"x\"><ide><nCFe>7</nCFe></ide>"
                                  "<emit><xNome></xNome><cRegTrib></cRegTrib></emit></infCFe></CFe>"));
    EXPECT_EQ(c.infCFe.ID, QStringLiteral("1"));
    EXPECT_EQ(c.infCFe.versao, C(0.07)) << "a version that does not convert keeps its value";
    EXPECT_EQ(c.ide.nCFe, 7);
    EXPECT_EQ(c.Emit.xNome, QString::fromUtf8("ÁGUA LIVROS LTDA"));
    EXPECT_EQ(c.Emit.IE, QStringLiteral("111111111111"));
    EXPECT_EQ(c.Emit.cRegTrib, nfe::RTRegimeNormal);
    EXPECT_EQ(c.Emit.indRatISSQN, nfe::irNao);
}

// The accented names read alike from every way the coupon program may write
// the file; XMLOriginal keeps the decoded text.
TEST(LeituraCFe, AcentosDeCadaCodificacao)
{
    const QString utf8 = DadoCFe("venda007.xml");
    // Also removes the blanks after the declaration, so the text begins with its root element.
    const QString semDeclaracao = QString(utf8).remove(QRegularExpression(QStringLiteral("^<\\?xml[^>]*>\\s*")));
    // Changes only the name of the encoding inside the text. The bytes are converted separately in
    // each case, and the two have to agree.
    const auto declara = [&](const char* codificacao) {
        return Substitui(utf8, QStringLiteral("encoding=\"UTF-8\""), QStringLiteral("encoding=\"%1\"").arg(QLatin1String(codificacao)));
    };
    struct Caso {
        const char* nome;
        QByteArray bytes;
    };
    // The UTF-16 case copies the string's units as they lie in memory, two bytes each, so the mark
    // FF FE fits a little-endian machine. The last case has neither mark nor declaration, and the
    // reader must find out by itself that the bytes are not UTF-8.
    const Caso casos[] = {
        {"UTF-8", utf8.toUtf8()},
        {"UTF-8 com marca de ordem", "\xEF\xBB\xBF" + utf8.toUtf8()},
        {"UTF-8 declarado em minúsculas", declara("utf-8").toUtf8()},
        {"UTF-16 com marca de ordem", QByteArray("\xFF\xFE", 2) + QByteArray(reinterpret_cast<const char*>(declara("UTF-16").utf16()), declara("UTF-16").size() * 2)},
        {"Windows-1252 declarado", nfe::ParaCP1252(declara("windows-1252"))},
        {"ISO-8859-1 declarado em maiúsculas", nfe::ParaCP1252(declara("ISO-8859-1"))},
        {"Windows-1252 sem declaração", nfe::ParaCP1252(semDeclaracao)},
    };
    PastaCFe pasta;
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nome);
        const QString caminho = pasta.Grava(QStringLiteral("cupom.xml"), caso.bytes);
        cfe::TCFe c;
        ASSERT_TRUE(c.LoadFromFile(caminho));
        // Á, Í and Ý are demanding letters: their second UTF-8 bytes, 81, 8D and 9D, have no
        // character in Windows-1252, so a wrong guess at the encoding shows up in these names.
        EXPECT_EQ(c.Emit.xNome, QString::fromUtf8("ÁGUA LIVROS LTDA"));
        EXPECT_EQ(c.Emit.xFant, QString::fromUtf8("ÍNDIO LIVRARIA"));
        EXPECT_EQ(c.Dest.xNome, QString::fromUtf8("ÝNDIA SOUZA"));
        EXPECT_EQ(c.Det[0].infAdProd, QString::fromUtf8("Edição de bolso"));
        EXPECT_TRUE(c.XMLOriginal.contains(QString::fromUtf8("ÝNDIA SOUZA")));
        // The byte order mark belongs to the file and must not stay in the kept text.
        EXPECT_FALSE(c.XMLOriginal.startsWith(QChar(0xFEFF)));
        EXPECT_EQ(c.NomeArquivo, caminho);
    }
}

TEST(LeituraCFe, CancelamentoDoLeiaute008)
{
    cfecanc::TCFeCanc k;
    // A value from before the load, which the file's own must replace.
    k.Emit.xFant = QStringLiteral("ANTES");
    PastaCFe pasta;
    const QString caminho = pasta.Grava(QStringLiteral("canc.xml"), DadoCFe("cancelamento008.xml").toUtf8());
    ASSERT_TRUE(k.LoadFromFile(caminho));
    EXPECT_EQ(k.infCFe.ID, QStringLiteral("35150811111111111111591234567890001250000029"));
    // The key of the cancelled sale keeps its "CFe" prefix, unlike the ID above.
    EXPECT_EQ(k.infCFe.chCanc, QStringLiteral("CFe35150811111111111111591234567890001234567891"));
    EXPECT_EQ(k.infCFe.versao, C(0.08));
    // Two different times: infCFe holds that of the cancelled sale, 14:30:05, and ide that of the
    // cancellation, 15:00:00.
    EXPECT_EQ(k.infCFe.dhEmi.toDateTime(), QDateTime(QDate(2015, 8, 20), QTime(14, 30, 5)));
    EXPECT_EQ(k.ide.dhEmi.toDateTime(), QDateTime(QDate(2015, 8, 20), QTime(15, 0, 0)));
    // Number and check digit agree with the ID: its second half is 123456789, 000125, 000002 and
    // 9.
    EXPECT_EQ(k.ide.nCFe, 125);
    EXPECT_EQ(k.ide.cDV, 9);
    EXPECT_EQ(k.ide.numeroCaixa, 2);
    EXPECT_EQ(k.Emit.xNome, QString::fromUtf8("ÁGUA LIVROS LTDA"));
    EXPECT_EQ(k.Emit.xFant, QString::fromUtf8("ÍNDIO"));
    EXPECT_EQ(k.Emit.EnderEmit.CEP, 1310100);
    EXPECT_EQ(k.Dest.CNPJCPF, QStringLiteral("22222222000191"));
    EXPECT_EQ(k.Total.vCFe, C(68.95));
    ASSERT_EQ(k.InfAdic.obsFisco.Count(), 1);
    EXPECT_EQ(k.InfAdic.obsFisco[0].xTexto, QStringLiteral("t1"));
    EXPECT_EQ(k.Signature.URI, QStringLiteral("#CFe1"));
    EXPECT_EQ(k.NomeArquivo, caminho);

    // Each load starts from a cleared cancellation.
    k.SetXMLString(QStringLiteral("<CFeCanc><infCFe Id=\"CFe9\" versao=\"?\"/></CFeCanc>"));
    EXPECT_EQ(k.infCFe.ID, QStringLiteral("9"));
    // The unreadable version gives zero here, whereas a sale read without a serial number keeps
    // its 0.07: the cancellation was cleared first.
    EXPECT_EQ(k.infCFe.versao, Currency());
    EXPECT_TRUE(k.Emit.xNome.isEmpty());
    EXPECT_EQ(k.InfAdic.obsFisco.Count(), 0);
}

// Files that are no coupon give their Portuguese message at once and leave the
// model empty, so that no receipt prints part of a coupon.
TEST(LeituraCFe, ArquivosRuins)
{
    const QString venda = DadoCFe("venda007.xml");
    const QByteArray vendaBytes = venda.toUtf8();
    // Drops the last item's closing tag but keeps the line end, so line numbers do not shift. The
    // parser notices only at </infCFe>, the first closing tag that does not fit, and that is the
    // line expected below.
    const QByteArray semFimDoItem =
        Substitui(venda, QStringLiteral("</det>\n    <total>"), QStringLiteral("\n    <total>")).toUtf8();
    PastaCFe pasta;
    struct Caso {
        const char* nome;
        QByteArray bytes;
        QString mensagem; // %1: the path
    };
    // The binary case gives its length, 11, because the bytes start with a zero and would
    // otherwise make an empty array, repeating the first case.
    const Caso casos[] = {
        {"vazio", QByteArray(), QString::fromUtf8("O arquivo do CF-e \"%1\" não é um XML válido: linha 1")},
        {"truncado no meio de um item", vendaBytes.left(vendaBytes.indexOf("<imposto>")),
         QString::fromUtf8("O arquivo do CF-e \"%1\" não é um XML válido: linha ") +
             QString::number(LinhaDe(vendaBytes, "<imposto>"))},
        {"sem o fim do item", semFimDoItem,
         QString::fromUtf8("O arquivo do CF-e \"%1\" não é um XML válido: linha ") +
             QString::number(LinhaDe(semFimDoItem, "</infCFe>"))},
        {"binário", QByteArray("\x00\x01\x02\xFF\xFE\x89PNG\r\n", 11),
         QString::fromUtf8("O arquivo do CF-e \"%1\" não é um XML válido: linha 1")},
        {"nItem que não é número", Substitui(venda, QStringLiteral("nItem=\"2\""), QStringLiteral("nItem=\"dois\"")).toUtf8(),
         QString::fromUtf8("O arquivo do CF-e \"%1\" tem um item de número inválido: dois")},
        {"cancelamento dado como venda", DadoCFe("cancelamento008.xml").toUtf8(),
         QString::fromUtf8("O arquivo \"%1\" é o cancelamento de um CF-e, não uma venda")},
        {"data malformada", Substitui(venda, QStringLiteral("20150820"), QStringLiteral("2015-08-20")).toUtf8(),
         QString::fromUtf8("Data inválida na tag <dEmi>: \"2015-08-20\"")},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nome);
        const QString caminho = pasta.Grava(QStringLiteral("ruim.xml"), caso.bytes);
        cfe::TCFe c;
        // Without this earlier coupon the checks for an empty model would pass even if a failed
        // load cleared nothing.
        c.SetXMLString(venda); // a coupon read before
        // The date message names no path, and arg() on a text without a placeholder would only log
        // a warning.
        const QString esperada = caso.mensagem.contains(QLatin1String("%1")) ? caso.mensagem.arg(caminho) : caso.mensagem;
        EXPECT_EQ(ErroDe([&] { c.LoadFromFile(caminho); }), esperada.toStdString());
        EXPECT_TRUE(c.infCFe.ID.isEmpty());
        EXPECT_EQ(c.Det.Count(), 0);
        EXPECT_TRUE(c.Emit.xNome.isEmpty());
        EXPECT_TRUE(c.NomeArquivo.isEmpty());
    }

    // The opposite mix-up, a sale given as a cancellation, has its own message.
    cfecanc::TCFeCanc k;
    const QString caminho = pasta.Grava(QStringLiteral("venda.xml"), vendaBytes);
    EXPECT_EQ(ErroDe([&] { k.LoadFromFile(caminho); }),
              QString::fromUtf8("O arquivo \"%1\" é um CF-e de venda, não um cancelamento").arg(caminho).toStdString());
}

TEST(LeituraCFe, ArquivoAusenteOuGrandeDemais)
{
    PastaCFe pasta;
    cfe::TCFe c;
    const QString ausente = pasta.Caminho(QStringLiteral("nao-existe.xml"));
    EXPECT_EQ(ErroDe([&] { c.LoadFromFile(ausente); }),
              QString::fromUtf8("O arquivo do CF-e \"%1\" não foi encontrado").arg(ausente).toStdString());

    // A file past 64 MB is not read (a sparse file: no disk is written).
    const QString grande = pasta.Grava(QStringLiteral("grande.xml"), QByteArray("<CFe>"));
    {
        // The inner block closes the file before it is loaded.
        QFile f(grande);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        // Ten bytes above the limit of 67108864. The content is not valid XML either, so getting
        // the size message shows that the size is checked before parsing.
        ASSERT_TRUE(f.resize(64LL * 1024 * 1024 + 10));
    }
    EXPECT_EQ(ErroDe([&] { c.LoadFromFile(grande); }),
              QString::fromUtf8("O arquivo do CF-e \"%1\" passa de 64 MB e não é um cupom").arg(grande).toStdString());
}

// A large file below the limit (50 MB, here of comments) reads whole.
TEST(LeituraCFe, ArquivoDe50MBLidoPorInteiro)
{
    QByteArray bytes = DadoCFe("venda007.xml").toUtf8();
    // Four characters open the comment and four close it, line end included, so each is exactly 1
    // MB and fifty make 50 MB.
    const QByteArray comentario = "<!--" + QByteArray(1024 * 1024 - 8, 'x') + "-->\n";
    QByteArray enchimento;
    for (int i = 0; i < 50; ++i)
        enchimento += comentario;
    // The filling stands between the items and the totals, so a right total proves that the reader
    // went through all of it.
    bytes.insert(bytes.indexOf("<total>"), enchimento);
    PastaCFe pasta;
    cfe::TCFe c;
    ASSERT_TRUE(c.LoadFromFile(pasta.Grava(QStringLiteral("grande.xml"), bytes)));
    EXPECT_EQ(c.Det.Count(), 3);
    EXPECT_EQ(c.Total.vCFe, C(68.95));
}

TEST(LeituraCFe, MilItensLidosPorInteiro)
{
    const QString venda = DadoCFe("venda007.xml");
    const qsizetype inicio = venda.indexOf(QLatin1String("<det nItem=\"1\">"));
    // The 6 is the length of "</det>", so the cut includes the closing tag.
    const qsizetype fim = venda.indexOf(QLatin1String("</det>"), inicio) + 6;
    const QString item = venda.mid(inicio, fim - inicio);
    QString itens;
    for (int i = 1; i <= 1000; ++i)
        itens += Substitui(item, QStringLiteral("nItem=\"1\""), QStringLiteral("nItem=\"%1\"").arg(i));
    const qsizetype fimItens = venda.indexOf(QLatin1String("<total>"));
    cfe::TCFe c;
    // The thousand copies take the place of all three original items, since the rest of the text
    // resumes at <total>.
    c.SetXMLString(venda.left(inicio) + itens + venda.mid(fimItens));
    ASSERT_EQ(c.Det.Count(), 1000);
    EXPECT_EQ(c.Det[999].nItem, 1000);
    // Each copy carries its own two notes, so the last item must hold 2 and not a sum over the
    // items.
    EXPECT_EQ(c.Det[999].Prod.obsFiscoDet.Count(), 2);
}
