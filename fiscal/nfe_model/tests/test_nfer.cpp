// Tests of the NF-e reader: the hand-made files of tests/data/nfer, the
// reader's own rules, and write-read-write over the writer's references.
#include "documentonfe.h"
#include "referencianfe.h"

#include "fiscal/nfe_model/chaveacesso.h"
#include "fiscal/nfe_model/envdfeexception.h"
#include "fiscal/nfe_model/leitorerros.h"
#include "fiscal/nfe_model/tnfer.h"
#include "fiscal/nfe_model/ttimezoneconf.h"
#include "platform/base/utf8.h"
#include "platform/testing/printto.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <functional>

using namespace nvx::nfe;
using namespace nvx::nfe::teste;
using nvx::u8;

namespace {

// The macro is joined to the slash by literal concatenation, so the build must define it as a
// quoted string, without a slash at the end.
QString dados(const QString& nome)
{
    return QStringLiteral(NVX_NFE_TEST_DATA "/") + nome;
}

// Reads the file into the model as the collection does: bytes decoded by the reader core.
void lerArquivo(TNFe& nfe, const char* nome)
{
    // The reader fills the model it is given, and the text has to be loaded before LerXml runs. An
    // exception passes through to the caller, who can then inspect what the model already holds.
    TNFeR r(nfe);
    r.Leitor.CarregarArquivo(dados(u8("nfer/") + u8(nome)));
    r.LerXml();
}

// Takes text already decoded, which lets a test alter a document before it is read. The reader
// dies here with its alerts, so tests of Alertas build their own TNFeR.
void lerTexto(TNFe& nfe, const QString& xml)
{
    TNFeR r(nfe);
    r.Leitor.SetArquivo(xml);
    r.LerXml();
}

TEST(TNFeRArquivos, DocumentoNuEEnvelope)
{
    TNFe nfe;
    lerArquivo(nfe, "nfe.xml");
    EXPECT_EQ(nfe.infNFe.ID, u8("NFe35260311222333000181550010000012341123456785"));
    EXPECT_EQ(nfe.infNFe.Versao(), 4.0);
    EXPECT_EQ(nfe.Ide.cNF, -2);
    EXPECT_EQ(nfe.Ide.dEmi.toDateTime(), QDateTime(QDate(2026, 3, 5), QTime(10, 20, 30)));
    EXPECT_EQ(nfe.Ide.indIntermed, iiOperacaoComIntermediador);
    EXPECT_EQ(nfe.Emit.xNome, u8("Livraria Ação"));
    EXPECT_EQ(nfe.Emit.EnderEmit.cPais, 1058);
    EXPECT_EQ(nfe.Emit.EnderEmit.xPais, u8("BRASIL"));
    EXPECT_EQ(nfe.Retirada.cPais, 0);
    EXPECT_EQ(nfe.Dest.indIEDest, inNaoContribuinte);
    ASSERT_EQ(nfe.Det.Count(), 2);
    EXPECT_EQ(nfe.Det[1].Prod.nItem, 2);
    EXPECT_EQ(nfe.Det[0].Prod.IndTot, itNaoSomaTotalNFe);
    EXPECT_EQ(nfe.Det[0].Imposto.ICMS.CST, cst60);
    EXPECT_EQ(nfe.Det[0].Imposto.ICMS.CSOSN, csosnVazio);
    EXPECT_EQ(nfe.Det[0].Imposto.IPI.CST, ipi03); // neither IPITrib nor IPINT on an exit
    EXPECT_EQ(nfe.Total.ICMSTot.vNF, R(20));
    ASSERT_EQ(nfe.pag.Count(), 2);
    EXPECT_EQ(nfe.pag.vTroco, R(5));
    // A bare document has no protocol group, so the status stays at zero; the enveloped one below
    // gives 100.
    EXPECT_EQ(nfe.procNFe.cStat, 0);

    TNFe proc;
    lerArquivo(proc, "nfeproc.xml");
    EXPECT_EQ(proc.infNFe.Versao(), 4.0);
    EXPECT_EQ(proc.Det.Count(), 2);
    // These values come from the protocol in the envelope, not from the document inside it, so
    // they show that both parts were read.
    EXPECT_EQ(proc.procNFe.cStat, 100);
    EXPECT_EQ(proc.procNFe.nProt, u8("135260000000001"));
    EXPECT_EQ(proc.procNFe.tpAmb, taHomologacao);

    // Two documents in one text: the reader takes the first; the collection splits them.
    TNFe duas;
    lerArquivo(duas, "duas-nfe.xml");
    EXPECT_EQ(duas.infNFe.ID, u8("NFe35260311222333000181550010000012341123456785"));
    EXPECT_EQ(duas.Det.Count(), 2);
}

TEST(TNFeRArquivos, VersoesEPagamentos)
{
    TNFe nfce;
    lerArquivo(nfce, "nfce-qrcode.xml");
    EXPECT_EQ(nfce.infNFeSupl.qrCode, u8("https://nfce.fazenda.sp.gov.br/qrcode?chNFe=1&nVersao=100"));
    EXPECT_EQ(nfce.infNFeSupl.urlChave, u8("https://nfce.fazenda.sp.gov.br/consulta"));

    TNFe v310;
    lerArquivo(v310, "v310-dois-pag.xml");
    ASSERT_EQ(v310.pag.Count(), 2);
    EXPECT_EQ(v310.pag[1].tBand, bcVisa);
    EXPECT_EQ(v310.pag.vTroco, nvx::Currency());
    EXPECT_EQ(v310.Ide.indIntermed, TindIntermed{});

    TNFe v200;
    // Puts one payment in the model before reading, so that the count below can tell payments left
    // alone from payments cleared.
    v200.pag.New().vPag = R(1);
    lerArquivo(v200, "v200.xml");
    EXPECT_EQ(v200.pag.Count(), 1); // before 3.00 the payments are left as they were
    EXPECT_EQ(v200.Ide.dEmi.date(), QDate(2010, 5, 4));
    EXPECT_EQ(v200.Ide.hSaiEnt.time(), QTime(15, 30));
    EXPECT_EQ(v200.Ide.idDest, TdfDestinoOperacao{});
    EXPECT_EQ(v200.Ide.cNF, 123);
    EXPECT_EQ(v200.Det[0].Imposto.IPI.CST, ipi53); // an entry document
}

TEST(TNFeRArquivos, CodificacoesETruncado)
{
    // The accented name is the real check: plain ASCII would read the same under a wrong 8-bit
    // decoding.
    for (const char* nome : {"utf8-bom.xml", "cp1252-sem-declaracao.xml", "utf16.xml"}) {
        SCOPED_TRACE(nome);
        TNFe nfe;
        lerArquivo(nfe, nome);
        EXPECT_EQ(nfe.Emit.xNome, u8("Livraria Ação"));
        EXPECT_EQ(nfe.Det.Count(), 2);
    }
    TNFe nfe;
    try {
        lerArquivo(nfe, "truncado.xml");
        ADD_FAILURE();
    } catch (const EXMLIncompleto& e) {
        EXPECT_TRUE(e.mensagem().startsWith(u8("XML da NF-e incompleto"))) << e.what();
    }
    // The cut is noticed before the model is filled, so a refused text leaves no items behind.
    EXPECT_EQ(nfe.Det.Count(), 0);
}

TEST(TNFeRRegras, ErrosDaRaizEDosItens)
{
    const QString base = u8("<NFe><infNFe versao=\"4.00\" Id=\"NFe1\"><ide><dhEmi>2026-03-05T10:20:30</dhEmi></ide>"
                            "<det nItem=\"1\"><prod><cProd>A</cProd></prod></det>"
                            "<det nItem=\"2\"><prod><cProd>B</cProd></prod></det><total/></infNFe></NFe>");
    struct Caso {
        QString de, para, mensagem;
        // Items expected in the model when the error is thrown. Reading goes group by group and
        // does not undo what it has done: a bad date in ide leaves 0, a bad number on the second
        // det leaves 1, and an error in transp or cana, after both items, leaves 2.
        int itens;
    };
    const Caso casos[] = {
        {u8("Id=\"NFe1\""), u8("Id=\"NFe\""), u8("Não encontrei o atributo: Id"), 0},
        {u8("versao=\"4.00\""), u8("versao=\"x\""), u8("Não encontrei o atributo: versao"), 0},
        {u8("2026-03-05T"), u8("2026-13-05T"), u8("<dhEmi>"), 0},
        {u8("nItem=\"2\""), u8("nItem=\"x\""), u8("<det>"), 1},
        {u8("<total/>"), u8("<total/><cana><forDia><qtde>1</qtde></forDia></cana>"), u8("<forDia>"), 2},
        {u8("<total/>"), u8("<total/><transp><retTransp><cMunFG></cMunFG></retTransp></transp>"), u8("<cMunFG>"), 2},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.para.toStdString());
        TNFe nfe;
        try {
            // QString::replace changes the string in place, so each case works on its own copy of
            // base.
            lerTexto(nfe, QString(base).replace(c.de, c.para));
            ADD_FAILURE();
        } catch (const ENvDFeException& e) {
            EXPECT_TRUE(e.mensagem().contains(c.mensagem)) << e.what();
        } catch (const EConvertError& e) {
            EXPECT_TRUE(e.mensagem().contains(c.mensagem)) << e.what();
        }
        EXPECT_EQ(nfe.Det.Count(), c.itens);
    }
    // Items keep their numbers; CR LF inside a field is dropped.
    TNFe nfe;
    // The second replacement closes prod, inserts infAdProd beside it and opens prod again,
    // because the closing tag of the original prod still follows in the text.
    lerTexto(nfe, QString(base).replace(u8("nItem=\"2\""), u8("nItem=\"9\""))
                      .replace(u8("<cProd>B</cProd>"), u8("<cProd>B</cProd></prod><infAdProd>um\r\ndois</infAdProd><prod>")));
    ASSERT_EQ(nfe.Det.Count(), 2);
    EXPECT_EQ(nfe.Det[1].Prod.nItem, 9);
    EXPECT_EQ(nfe.Det[1].infAdProd, u8("umdois"));
}

// A writer's reference as the text it stands for.
QString referencia(const QString& nome)
{
    QFile f(dados(u8("nfew/") + nome));
    // A function that returns a value cannot use ASSERT, which returns nothing. After a failed
    // open the reading goes on and yields an empty text, with the failure already recorded.
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << nome.toStdString();
    // The references are stored with line breaks that the writer's text does not have, so they are
    // removed. %FUSO% stands where the time zone offset goes and takes the one of the machine
    // running the test.
    return QString::fromUtf8(f.readAll()).remove(u'\n').replace(u8("%FUSO%"), FusoHorarioSistema());
}

// Read into a fresh model and written again (with the writer's settings of
// the reference): the same text.
void idaEVolta(const QString& xml, const QString& nome, const std::function<void(TNFeW&)>& ajustar = {})
{
    SCOPED_TRACE(nome.toStdString());
    TNFe nfe;
    lerTexto(nfe, xml);
    const QString escrito = gerar(nfe, nullptr, ajustar);
    // Finds the first position where the texts part, or the end of the shorter one if it is a
    // prefix of the other.
    qsizetype i = 0;
    while (i < xml.size() && i < escrito.size() && xml[i] == escrito[i])
        ++i;
    // The first difference, with a little of what comes before it.
    EXPECT_EQ(txt(escrito.mid(qMax<qsizetype>(0, i - 60), 160)), txt(xml.mid(qMax<qsizetype>(0, i - 60), 160)));
}

TEST(TNFeRIdaEVolta, ReferenciasDoEscritor)
{
    for (const char* nome : {"nfe_minima.xml", "nfce_homologacao.xml", "nfe_v200.xml", "nfe_v310.xml"})
        idaEVolta(referencia(u8(nome)), u8(nome));
    // idCSRT and hashCSRT come from the writer's settings, not from the model:
    // what is read back is written again only under the same settings.
    idaEVolta(referencia(u8("nfe_completa.xml")), u8("nfe_completa.xml"), [](TNFeW& w) {
        w.SetIdCSRT(1);
        w.SetCSRT(u8("G8063VRTNDMO886SFNK5LDUDEI24XJ22YIPO"));
    });
    // The tax scenarios, each in the place of the minimal document's taxes.
    const QString minima = referencia(u8("nfe_minima.xml"));
    const qsizetype i = minima.indexOf(u8("<imposto>"));
    // indexOf gives the start of the closing tag and 10 is its length, so f falls just past it and
    // f - i covers the whole group, both tags included.
    const qsizetype f = minima.indexOf(u8("</imposto>")) + 10;
    for (const QString& nome : QDir(dados(u8("nfew"))).entryList({u8("imposto_*.xml")})) {
        QString xml = QString(minima).replace(i, f - i, referencia(nome));
        if (nome.contains(u8("csosn"))) // the Simples Nacional issuer the writer takes CSOSN from
            xml.replace(u8("<CRT>3</CRT>"), u8("<CRT>1</CRT>"));
        idaEVolta(xml, nome);
    }
}

TEST(TNFeRIdaEVolta, AssinadoEEnvelope)
{
    TNFe nfe;
    PreencherNFe(nfe);
    // The reference is # plus the document's ID, so the model has to be filled first.
    nfe.signature.URI = u8("#") + nfe.infNFe.ID;
    nfe.signature.DigestValue = u8("ZGlnZXN0ZGlnZXN0ZGlnZXN0ZGk=");
    nfe.signature.SignatureValue = u8("c2lnbmF0dXJl");
    nfe.signature.X509Certificate = u8("Y2VydGlmaWNhZG8=");
    const QString assinado = gerar(nfe);
    idaEVolta(assinado, u8("assinado"));
    TProcNFe& p = nfe.procNFe;
    p.tpAmb = taHomologacao;
    p.verAplic = u8("SP_NFE_PL009_V4");
    // mid(3) drops the NFe prefix of the ID, since chNFe holds the key's digits alone.
    p.chNFe = nfe.infNFe.ID.mid(3);
    p.dhRecbto = TDateTime::fromParts(2026, 3, 5, 14, 8, 1);
    p.nProt = u8("135260000012345");
    p.digVal = u8("ZGlnZXN0ZGlnZXN0ZGlnZXN0ZGk=");
    p.cStat = 100;
    p.xMotivo = u8("Autorizado o uso da NF-e");
    // The same signed model is written a second time, now with its protocol filled in, so this
    // round trip covers signature and envelope together.
    idaEVolta(gerar(nfe), u8("nfeProc"));
}

} // namespace

namespace {

// Gives the decoded text without building a model, so the tests below can rewrite it or cut it
// first.
QString fixture(const char* nome)
{
    return LerArquivoXML(dados(u8("nfer/") + u8(nome)));
}

const char* const Fixtures[] = {"nfe.xml", "nfeproc.xml", "nfce-qrcode.xml", "v310-dois-pag.xml", "v200.xml"};

} // namespace

// The same documents in other legal forms of XML read as the originals: the
// model written again gives the same text, every item included.
TEST(TNFeRFormas, QualquerFormaDoXMLLeOMesmo)
{
    struct Forma {
        const char* nome;
        // Takes its text by value, so a form may edit it in place without touching the original
        // that the next form needs.
        std::function<QString(QString)> aplicar;
    };
    // Each form changes the spelling of the XML and not its content. The first, for example, puts
    // CR LF, a tab and a space between a tag's name and its first attribute; tags without
    // attributes do not match and stay as they are.
    const Forma formas[] = {
        {"quebra de linha dentro das tags",
         [](QString x) { return x.replace(QRegularExpression(u8("<([A-Za-z]+) ")), u8("<\\1\r\n\t ")); }},
        {"aspas simples",
         [](QString x) { return x.replace(QRegularExpression(u8("(\\w+)=\"([^\"]*)\"")), u8("\\1='\\2'")); }},
        {"outra ordem dos atributos e brancos",
         [](QString x) {
             // Captures versao and Id and puts them back in reverse order with uneven blanks. The
             // other replacements add foreign attributes around nItem and a blank inside closing
             // tags.
             return x.replace(QRegularExpression(u8("<infNFe (versao=\"[^\"]*\") (Id=\"[^\"]*\")>")),
                              u8("<infNFe  \\2\n \\1 >"))
                 .replace(QRegularExpression(u8("<det (nItem=\"[^\"]*\")>")), u8("<det xmlns:x=\"urn:x\" \\1 x:y=\"1\">"))
                 .replace(QRegularExpression(u8("</([A-Za-z]+)>")), u8("</\\1 >"));
         }},
        {"prefixo do namespace",
         [](QString x) {
             // Prefixes opening and closing tags alike. The XML declaration is left alone because
             // a question mark, not a letter, follows its bracket. The default namespace must then
             // become a prefixed one, or nfe: would be undeclared.
             x.replace(QRegularExpression(u8("<(/?)([A-Za-z])")), u8("<\\1nfe:\\2"));
             return x.replace(u8(" xmlns=\"http://www.portalfiscal.inf.br/nfe\""),
                              u8(" xmlns:nfe=\"http://www.portalfiscal.inf.br/nfe\""));
         }},
        {"comentários e CDATA",
         [](QString x) {
             return x.replace(u8("<cProd>"), u8("<!-- código --><cProd><![CDATA["))
                 .replace(u8("</cProd>"), u8("]]></cProd>"));
         }},
    };
    for (const char* nome : Fixtures) {
        const QString original = fixture(nome);
        TNFe esperado;
        lerTexto(esperado, original);
        // The yardstick is the original read and written once, not the input file, so layout that
        // the writer does not reproduce cannot cause a failure.
        const QString escrito = gerar(esperado);
        for (const Forma& f : formas) {
            SCOPED_TRACE(std::string(nome) + ": " + f.nome);
            const QString outra = f.aplicar(original);
            // Guards against a pattern that matches nothing: the text would be unchanged and the
            // comparison would pass without testing the form.
            ASSERT_NE(outra, original);
            TNFe nfe;
            lerTexto(nfe, outra);
            EXPECT_EQ(nfe.Det.Count(), esperado.Det.Count());
            EXPECT_EQ(nfe.procNFe.nProt, esperado.procNFe.nProt);
            EXPECT_EQ(nfe.infNFe.ID, esperado.infNFe.ID);
            EXPECT_EQ(txt(gerar(nfe)), txt(escrito));
        }
    }
}

// A text cut anywhere is refused as incomplete, whatever the cut falls in.
TEST(TNFeRFormas, TextoCortadoRecusado)
{
    for (const char* nome : Fixtures) {
        const QString x = fixture(nome);
        // The offsets place the cuts: +3 stops inside the name det, +2 just after the slash of its
        // closing tag, and +6 right after the closing NFe tag, which is 6 characters long.
        const qsizetype pontos[] = {x.size() / 4, x.size() / 2, x.indexOf(u8("<det")) + 3,
                                    x.indexOf(u8("</det>")) + 2, x.indexOf(u8("</NFe>")),
                                    x.indexOf(u8("</NFe>")) + 6, x.indexOf(u8("<protNFe")) + 20, x.size() - 1};
        for (qsizetype p : pontos) {
            // A tag that does not occur gives -1, and the small positions this leads to (2, 1, -1
            // or 5) are skipped here; for protNFe it gives 19, still a valid cut. Just after the
            // closing NFe tag a bare document is complete, so that cut counts only inside nfeProc.
            if (p <= 6 || p >= x.size() || (p == x.indexOf(u8("</NFe>")) + 6 && !x.contains(u8("nfeProc"))))
                continue;
            SCOPED_TRACE(std::string(nome) + " cortado em " + std::to_string(p));
            TNFe nfe;
            try {
                lerTexto(nfe, x.left(p));
                ADD_FAILURE();
            } catch (const EXMLIncompleto& e) {
                EXPECT_TRUE(e.mensagem().startsWith(u8("XML da NF-e incompleto"))) << e.what();
            }
            EXPECT_EQ(nfe.Det.Count(), 0);
        }
    }
    // A DTD is not read at all.
    TNFe nfe;
    // mid(38) drops the first 38 characters of the fixture, so that the DOCTYPE opens the text.
    EXPECT_THROW(lerTexto(nfe, u8("<!DOCTYPE NFe [<!ENTITY a \"b\">]>") + fixture("nfe.xml").mid(38)), ENvNFeException);
}

// Another issuer's key and check digit are kept as read, with an alert when
// they disagree with the document's fields; a changed field gives a new key.
TEST(TNFeRChave, ChaveDoFornecedorMantida)
{
    TNFe nfe;
    TNFeR r(nfe);
    // The key in the ID ends in 5, so a cDV of 4 makes the two disagree.
    r.Leitor.SetArquivo(fixture("nfe.xml").replace(u8("<cDV>5</cDV>"), u8("<cDV>4</cDV>")));
    r.LerXml();
    const QString lida = u8("NFe35260311222333000181550010000012341123456785");
    ASSERT_EQ(r.Alertas.size(), 1);
    EXPECT_TRUE(r.Alertas[0].contains(lida + u8(" e cDV 4"))) << txt(r.Alertas[0]);
    EXPECT_TRUE(r.Alertas[0].contains(u8("a chave NFe") + ChaveDosCampos(nfe))) << txt(r.Alertas[0]);
    // Written twice because the writer may update the model: the first pass must not replace the
    // key or correct cDV, or the second would give another text and no alert.
    for (int vez = 0; vez < 2; ++vez) {
        QStringList alertas;
        const QString xml = gerar(nfe, &alertas);
        EXPECT_TRUE(xml.contains(u8("Id=\"") + lida + u8("\""))) << vez;
        EXPECT_TRUE(xml.contains(u8("<cDV>4</cDV>")));
        EXPECT_EQ(nfe.infNFe.ID, lida);
        EXPECT_TRUE(alertas.join(u'\n').contains(lida + u8(" e cDV 4")));
    }
    // Once a field that belongs to the key changes, the key read no longer applies. Writing puts
    // the new ID and cDV in the model, so the checks below must come after gerar.
    nfe.Ide.nNF = 99;
    const QString novo = gerar(nfe);
    EXPECT_NE(nfe.infNFe.ID, lida);
    EXPECT_TRUE(ChaveConfereComCampos(nfe));
    EXPECT_TRUE(novo.contains(u8("<cDV>") + QString::number(nfe.Ide.cDV) + u8("</cDV>")));

    // A key that agrees raises nothing.
    TNFe propria;
    PreencherNFe(propria);
    TNFe lidaDeNovo;
    TNFeR r2(lidaDeNovo);
    r2.Leitor.SetArquivo(gerar(propria));
    r2.LerXml();
    EXPECT_TRUE(r2.Alertas.isEmpty()) << txt(r2.Alertas.join(u'\n'));
}

// A document of another issuer read and written again (for the history or a
// reprint) keeps its key and stays valid by the schema.
TEST(TNFeRChave, DocumentoDoFornecedorReescritoValido)
{
    TNFe fornecedor;
    PreencherNFe(fornecedor);
    const QString original = gerar(fornecedor);
    // If the original were refused, the same answer for the rewritten text would say nothing about
    // reading, so the test stops here.
    ASSERT_TRUE(teste::aceitoPeloXmllint(original));
    // A separate model makes sure that the key compared below came through the text and not from
    // fornecedor.
    TNFe lida;
    TNFeR r(lida);
    r.Leitor.SetArquivo(original);
    r.LerXml();
    const QString xml = gerar(lida);
    EXPECT_TRUE(xml.contains(u8("Id=\"") + fornecedor.infNFe.ID + u8("\""))) << txt(xml);
    EXPECT_TRUE(teste::aceitoPeloXmllint(xml));
}
