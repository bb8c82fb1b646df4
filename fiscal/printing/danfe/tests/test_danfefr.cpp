// The DANFE printed from report definition files: the PDF read back, the jobs of
// several documents, margins, the definition files refused, printing through the
// print queue and the preview.
#include "fiscal/nfe_model/chaveacesso.h"
#include "fiscal/nfe_model/tests/documentonfe.h"
#include "fiscal/nfe_model/tnfe.h"
#include "fiscal/nfe_services/tnotasfiscais.h"
#include "fiscal/nfe_services/tnvnfe.h"
#include "fiscal/printing/danfe/envnfedanfefr.h"
#include "fiscal/printing/danfe/tests/apoiofr.h"
#include "fiscal/printing/danfe/tests/pdfdanfce.h"
#include "fiscal/printing/danfe/tnvnfedanfefr.h"
#include "platform/base/utf8.h"
#include "platform/device/cupsfilas.h"
#include "platform/device/enverror.h"
#include "platform/report/report.h"
#include "platform/testing/arquivoteste.h"
#include "platform/testing/saidaprograma.h"
#include "platform/testing/screendriver.h"
#include "platform/testing/scriptedui.h"

#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace nvx;
using namespace nvx::danfe;
using namespace nvx::nfe;
using nvx::testing::gravaArquivo;
using nvx::testing::saidaPrograma;

namespace {

// Prints DANFEs from report definitions and reads the result back with separate programs instead
// of trusting the component's own account. A test adds a document to the fixture's component
// through Nova, fills it with Preencher, prints with ImprimirDANFEPDF and examines the file that
// ArquivoPDF names, by its text, its page count or the position of a word. ImprimirDANFE is
// followed to the preview window or to a replaced print queue service. ArquivoPDF describes the
// latest print only, so it is read before the next one, and loops that need a single document
// clear the component's list first.
const QString& Definicao = danfe::teste::DefinicaoDanfe;
const QString& Sistema = danfe::teste::SistemaTeste;

// A document of the test issuer numbered `numero`, with `itens` items, its key
// and, unless `autorizada` is false, its authorisation protocol.
QString Preencher(TNFe& nfe, int numero, int itens, TdfTipoAmbiente ambiente = taProducao, bool autorizada = true)
{
    // The base document has one item, so the loop below starts at 2 and `itens` is the final
    // count. Added items are named with four digits, such as "LIVRO 0003", which can be searched
    // for without matching another one.
    nfe::teste::PreencherNFe(nfe);
    nfe.Ide.nNF = numero;
    nfe.Ide.tpAmb = ambiente;
    for (int i = 2; i <= itens; ++i)
        nfe::teste::AdicionarItem(nfe, i).Prod.xProd = QStringLiteral("LIVRO %1").arg(i, 4, 10, QLatin1Char('0'));
    // The key is computed after number and issuer are in place, since both are part of it. The
    // emission type goes in as the enumeration's value plus one.
    const QString chave = MontarChaveAcesso(nfe.Ide.cUF, nfe.Emit.CNPJCPF, nfe.Ide.serie, nfe.Ide.modelo,
                                            nfe.Ide.cNF, int(nfe.Ide.tpEmis) + 1, numero, nfe.Ide.dEmi);
    nfe.infNFe.ID = QStringLiteral("NFe") + chave;
    nfe.Cobr.Fat.nFat = QString::number(numero);
    // Three instalments of 30, due on the 5th of the months 3 + p: April, May and June. The last
    // one, 05/06/2026, is looked for in the printed text.
    for (int p = 1; p <= 3; ++p) {
        TDupCollectionItem& d = nfe.Cobr.Dup.New();
        d.nDup = QStringLiteral("00%1").arg(p);
        d.dVenc = TDateTime::fromParts(2026, 3 + p, 5, 0, 0, 0);
        d.vDup = Currency::fromUnits(30);
    }
    // The characters < and & must survive a report built from markup, and the semicolon must
    // become a line break.
    nfe.InfAdic.infCpl = u8("Pedido 77 < urgente & frágil;Entregar na portaria");
    // Without this block the protocol stays empty, which is what makes the DANFE carry the notice
    // of missing authorisation.
    if (autorizada) {
        nfe.procNFe.nProt = QStringLiteral("135260000012345");
        nfe.procNFe.dhRecbto = TDateTime::fromParts(2026, 3, 5, 14, 10, 0);
        nfe.procNFe.cStat = 100;
    }
    // The key is returned without its "NFe" prefix, the form in which it appears in the PDF's file
    // name and in the bar code.
    return chave;
}

QString EmGrupos(const QString& chave)
{
    // Splits the key as the DANFE prints it: 44 digits become 11 groups of four with single spaces
    // between them.
    QStringList g;
    for (int i = 0; i < chave.size(); i += 4)
        g << chave.mid(i, 4);
    return g.join(QLatin1Char(' '));
}

QString Texto(const QString& pdf)
{
    return danfe::teste::TextoDoPdf(pdf);
}

int Paginas(const QString& pdf)
{
    // Reads the "Pages:" line of pdfinfo's output. Without a match the captured text is empty and
    // the result is 0, which no page check here accepts.
    static const QRegularExpression re(QStringLiteral("Pages:\\s+(\\d+)"));
    return re.match(saidaPrograma(QStringLiteral("pdfinfo"), {pdf})).captured(1).toInt();
}

using danfe::teste::Posicoes;

QString Mensagem(const std::function<void()>& passo)
{
    return danfe::teste::MensagemDoPasso(passo);
}

class DanfeFR : public danfe::teste::ImpressaoFR {
protected:
    // The print queue service is shared by the whole process, and the test that replaces it
    // captures its own local variables. Putting back an empty service, even after a failed
    // assertion, keeps later tests from calling into them.
    void TearDown() override { device::setCupsServico({}); }
    // The reference points into the component's list, so it must not be used after
    // NotasFiscais().Clear().
    TNFe& Nova() { return nvnfe.NotasFiscais().Add().NFe(); }
    QString Arquivo(const char* nome) const { return dir.filePath(QLatin1String(nome)); }
};

TEST_F(DanfeFR, OPdfDeUmaNotaAutorizadaLidoDeVolta)
{
    TNFe& nfe = Nova();
    const QString chave = Preencher(nfe, 1234, 3);
    danfe.Logo = QStringLiteral("/nao/existe/logo.png");   // a name, no picture: no logo, no failure
    // The folder is given with a backslash and does not exist yet. The expected path below shows
    // that the separator is converted and that the folders are created.
    danfe.SetPathPDF(dir.filePath(QStringLiteral("mes\\novo")));
    danfe.ImprimirDANFEPDF(&nfe);

    const QString pdf = dir.filePath(QStringLiteral("mes/novo/") + chave + QStringLiteral("-nfe.pdf"));
    EXPECT_EQ(danfe.ArquivoPDF(), pdf);
    ASSERT_TRUE(QFileInfo::exists(pdf));
    const QString texto = Texto(pdf);
    // The values are expected as printed, not as stored: number 1234 becomes 000.001.234, the key
    // is in groups of four, and the additional text is split at its semicolon.
    for (const QString& t : {EmGrupos(chave), u8("PROTOCOLO DE AUTORIZAÇÃO DE USO"),
                             QStringLiteral("135260000012345 05/03/2026 14:10:00"), u8("Livraria Norvane Ltda"),
                             u8("Colégio Modelo S.A."), QStringLiteral("000.001.234"), QStringLiteral("LIVRO 0003"),
                             u8("Pedido 77 < urgente & frágil"), QStringLiteral("Entregar na portaria"),
                             QStringLiteral("05/06/2026"), QStringLiteral("FOLHA 1/1"), Sistema})
        EXPECT_TRUE(texto.contains(t)) << t.toStdString() << "\n" << texto.toStdString();
    EXPECT_FALSE(texto.contains(QStringLiteral("HOMOLOGA")));

    const QString info = saidaPrograma(QStringLiteral("pdfinfo"), {pdf});
    EXPECT_TRUE(info.contains(u8("Title:           Nota Fiscal Eletrônica"))) << info.toStdString();
    EXPECT_TRUE(info.contains(QStringLiteral("Author:          ") + Sistema)) << info.toStdString();
    // Every font embedded: the "emb" column of each font says yes.
    const QStringList fontes = saidaPrograma(QStringLiteral("pdffonts"), {pdf}).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // The first two lines of pdffonts are its heading and a ruler, so more than two lines means at
    // least one font is listed; the loop skips those two.
    ASSERT_GT(fontes.size(), 2);
    for (const QString& f : fontes.mid(2))
        EXPECT_TRUE(f.contains(QRegularExpression(QStringLiteral("\\s+yes\\s+(yes|no)\\s+(yes|no)\\s+\\d+\\s+\\d+\\s*$"))))
            << f.toStdString();
    // pdfimages prints two heading lines even when there is nothing to list, so no more than two
    // lines means no picture in the file, as the logo path above leads nowhere.
    EXPECT_TRUE(saidaPrograma(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf}).count(QLatin1Char('\n')) <= 2);

    // The bars read back as the 44 digits of the key.
    EXPECT_EQ(danfe::teste::CodigosDoPdf(pdf, dir.path()), QStringLiteral("CODE-128:") + chave);
}

TEST_F(DanfeFR, HomologacaoEDocumentoSemAutorizacao)
{
    struct Caso {
        TdfTipoAmbiente ambiente;
        bool autorizada;
        const char* mensagem;
    };
    for (const Caso& c : {Caso{taHomologacao, true, "NFe sem Valor Fiscal - HOMOLOGAÇÃO"},
                          Caso{taProducao, false, "NFe sem Autorização de Uso da SEFAZ"}}) {
        SCOPED_TRACE(c.mensagem);
        // Each case starts from an empty list, and the reference from the previous round is not
        // used again.
        nvnfe.NotasFiscais().Clear();
        TNFe& nfe = Nova();
        Preencher(nfe, 10, 1, c.ambiente, c.autorizada);
        danfe.ImprimirDANFEPDF(&nfe);
        EXPECT_TRUE(Texto(danfe.ArquivoPDF()).contains(u8(c.mensagem)));
    }
}

TEST_F(DanfeFR, TresDocumentosNumSoRelatorioNomeadoPeloUltimo)
{
    // Alone, each document gives its own pages; together, the sum, in list order.
    const int itens[] = {1, 120, 2};
    int soma = 0;
    QString ultima;
    // The documents stay in the component while each is also printed alone by pointer. This yields
    // both the sum of the separate page counts and the batch printed next.
    for (int i = 0; i < 3; ++i) {
        TNFe& nfe = Nova();
        ultima = Preencher(nfe, 100 + i, itens[i]);
        danfe.ImprimirDANFEPDF(&nfe);
        soma += Paginas(danfe.ArquivoPDF());
    }
    // More than three pages in total proves that at least one document runs over several, so the
    // checks on sheet numbers have something to test.
    ASSERT_GT(soma, 3);
    // The prepared report is built from the whole list and must have as many pages as the three
    // documents printed separately.
    report::Report* preparado = danfe.PreparedReport();
    ASSERT_TRUE(preparado);
    EXPECT_EQ(preparado->preparedPageCount(), soma);

    // Printed without an argument, the batch goes into one file named after the key of the last
    // document, which is what `ultima` holds after the loop.
    danfe.ImprimirDANFEPDF();
    EXPECT_EQ(danfe.ArquivoPDF(), dir.filePath(ultima + QStringLiteral("-nfe.pdf")));
    EXPECT_EQ(Paginas(danfe.ArquivoPDF()), soma);
    const QString texto = Texto(danfe.ArquivoPDF());
    const qsizetype a = texto.indexOf(QStringLiteral("000.000.100")), b = texto.indexOf(QStringLiteral("000.000.101")),
                    c = texto.indexOf(QStringLiteral("000.000.102"));
    EXPECT_TRUE(a >= 0 && a < b && b < c);
    // Each document counts its own sheets.
    EXPECT_TRUE(texto.contains(QStringLiteral("FOLHA 1/1")));
    // The first and last documents take one sheet each, so soma - 2 is the sheet count of the one
    // with 120 items. Its numbering must start over and not run on through the batch.
    EXPECT_TRUE(texto.contains(QStringLiteral("FOLHA 2/%1").arg(soma - 2)));

    // With a document name set, the batch goes into that one file.
    danfe.SetNomeDocumento(QStringLiteral("lote"));
    danfe.ImprimirDANFEPDF();
    EXPECT_EQ(danfe.ArquivoPDF(), dir.filePath(QStringLiteral("lote.pdf")));
    EXPECT_EQ(Paginas(danfe.ArquivoPDF()), soma);

    // With nothing to print, the file name and the prepared report of the earlier batch must not
    // linger; both come back empty.
    nvnfe.NotasFiscais().Clear();
    danfe.ImprimirDANFEPDF();
    EXPECT_EQ(danfe.ArquivoPDF(), QString());
    EXPECT_EQ(danfe.PreparedReport(), nullptr);
}

TEST_F(DanfeFR, MargemEsquerdaZeroMantemADaDefinicao)
{
    // An inline definition whose page has a left margin of 20 mm.
    danfe.FastFile = QStringLiteral(R"(
      <nvxreport version="1"><page left="20" top="10">
        <band type="title" name="T" height="10"><memo name="Nota" width="80" height="6">NOTA [Identificacao."NNF"]</memo></band>
      </page></nvxreport>)");
    TNFe& nfe = Nova();
    Preencher(nfe, 5, 1);
    struct Caso {
        double margem, esperadaMm;
    };
    // Zero means that no margin was chosen, so the definition's 20 mm remain; any other value in
    // this table, here 6, replaces it.
    for (const Caso& c : {Caso{0, 20}, Caso{6.0, 6}}) {
        SCOPED_TRACE(c.margem);
        danfe.SetMargemEsquerda(c.margem);
        danfe.ImprimirDANFEPDF(&nfe);
        const QString html = saidaPrograma(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), danfe.ArquivoPDF(),
                                                                         QStringLiteral("-")});
        // Takes the left edge of the word NOTA from the word boxes that pdftotext writes with
        // -bbox.
        const auto m = QRegularExpression(QStringLiteral("xMin=\"([0-9.]+)\"[^>]*>NOTA<")).match(html);
        ASSERT_TRUE(m.hasMatch()) << html.toStdString();
        // The boxes are in points, 72 to the inch, so points x 25.4 / 72 gives millimetres; 56.7
        // points are 20 mm. The tolerance is 0.6 mm.
        EXPECT_NEAR(m.captured(1).toDouble() * 25.4 / 72, c.esperadaMm, 0.6);
    }
}

TEST_F(DanfeFR, DefinicoesRecusadasNaoImprimemNada)
{
    // The cases with content all write to this one path, each replacing what the previous one
    // left.
    const QString fr3 = Arquivo("DANFE.fr3");
    struct Caso {
        QByteArray conteudo;   // empty: the file is not written
        QString fastFile;
        QString mensagem;
    };
    // The rows follow the stages of loading: no path, no file, a foreign format, a blank file, a
    // truncated one, an unknown element, an unknown field, and a faulty definition given as text.
    // Where a line number is reported, the breaks in the content decide it, so reformatting a
    // sample changes its message.
    const Caso casos[] = {
        {{}, QStringLiteral("   "), u8("Caminho do arquivo de impressão do DANFE não assinalado.")},
        {{}, Arquivo("falta.FR3"), u8("Caminho do arquivo de impressão do DANFE \"%1\" inválido.").arg(Arquivo("falta.FR3"))},
        {"<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<TfrxReport Version=\"6.9\" ScriptText.Text=\"procedure "
         "frxReportOnReportPrint(Sender: TfrxComponent);begin end;\"><TfrxReportPage/></TfrxReport>",
         fr3, u8("O arquivo de impressão do DANFE \"%1\" não é uma definição de relatório deste programa.").arg(fr3)},
        {"  \n", fr3, u8("O arquivo de impressão do DANFE \"%1\" não é válido: arquivo vazio").arg(fr3)},
        {"<nvxreport version=\"1\">\n<page>\n<band type=\"title\" name=\"T\" height=\"5\">\n<memo name=\"M\">", fr3,
         u8("O arquivo de impressão do DANFE \"%1\" não é válido: linha 4: o arquivo termina antes do fim da definição")
             .arg(fr3)},
        {"<nvxreport version=\"1\">\n<page>\n<band type=\"title\" name=\"T\" height=\"5\">\n<script>x</script>"
         "</band></page></nvxreport>",
         fr3, u8("O arquivo de impressão do DANFE \"%1\" não é válido: linha 4: elemento <script> desconhecido na banda \"T\"")
                  .arg(fr3)},
        {"<nvxreport version=\"1\">\n<page>\n<band type=\"title\" name=\"T\" height=\"5\">\n"
         "<memo name=\"M\">[Identificacao.\"Inexistente\"]</memo></band></page></nvxreport>",
         fr3, u8("O arquivo de impressão do DANFE \"%1\" não é válido: linha 4: o conjunto de dados \"Identificacao\" "
                 "não tem o campo \"Inexistente\"").arg(fr3)},
        {{}, QStringLiteral("<nvxreport version=\"1\"><page><band type=\"x\" name=\"T\"/></page></nvxreport>"),
         u8("O arquivo de impressão do DANFE \"definição em texto\" não é válido: linha 1: tipo de banda \"x\" desconhecido")},
    };
    TNFe& nfe = Nova();
    const QString chave = Preencher(nfe, 7, 1);
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.mensagem.toStdString());
        // Only rows with content write the file. The row for a blank file therefore holds spaces
        // and a line break, since a really empty value would mean that nothing is written.
        if (!c.conteudo.isEmpty())
            ASSERT_TRUE(gravaArquivo(fr3, c.conteudo));
        danfe.FastFile = c.fastFile;
        // Both ways of printing must refuse with the same text, and the PDF route must not leave a
        // file under the document's key.
        EXPECT_EQ(Mensagem([&] { danfe.ImprimirDANFEPDF(&nfe); }), c.mensagem);
        EXPECT_FALSE(QFileInfo::exists(dir.filePath(chave + QStringLiteral("-nfe.pdf"))));
        EXPECT_EQ(Mensagem([&] { danfe.ImprimirDANFE(&nfe); }), c.mensagem);
    }
    // The errors go to the caller as exceptions; no window may have been shown for them.
    EXPECT_TRUE(ui.messages().empty());

    // A separate component with a valid definition but no fiscal component, so the missing link is
    // the only thing left to complain about.
    TNvNFeDANFEFR sozinho;
    sozinho.FastFile = Definicao;
    EXPECT_EQ(Mensagem([&] { sozinho.ImprimirDANFEPDF(); }), u8("Propriedade NvNFe não assinalada."));
}

TEST_F(DanfeFR, ImpressaoPelaFilaSemPreview)
{
    TNFe& nfe = Nova();
    Preencher(nfe, 3, 1);
    // Without the preview, ImprimirDANFE sends the job straight to the print queue, which is
    // replaced here before the first print.
    danfe.MostraPreview = false;
    danfe.SetNumCopias(2);
    danfe.Impressora = QStringLiteral("DANFE_Laser");
    QString fila, formato;
    int copias = 0;
    device::CupsServico s;
    s.filaPadrao = [] { return QStringLiteral("Padrao"); };
    // Stands in for the real queue and records what it was asked to do. The document arrives as a
    // finished PDF, and the number of copies is handed to the queue as a parameter of one job.
    s.enviaDocumento = [&](const QString& f, const QString&, const QByteArray& dados, const QString& fmt, int n) {
        fila = f;
        formato = fmt;
        copias = n;
        EXPECT_TRUE(dados.startsWith("%PDF"));
    };
    device::setCupsServico(s);
    danfe.ImprimirDANFE(&nfe);
    EXPECT_EQ(fila, QStringLiteral("DANFE_Laser"));
    EXPECT_EQ(formato, QStringLiteral("application/pdf"));
    EXPECT_EQ(copias, 2);
    // An empty printer name falls back to the queue reported by filaPadrao.
    danfe.Impressora.clear();
    danfe.ImprimirDANFE(&nfe);
    EXPECT_EQ(fila, QStringLiteral("Padrao"));

    // A failure while sending must reach the caller with its wording unchanged and without a
    // message window.
    s.enviaDocumento = [](const QString&, const QString&, const QByteArray&, const QString&, int) {
        throw device::ENvDevice(u8("Erro ao enviar para a impressora Padrao: fila parada"));
    };
    // The service is installed again after the change, so that the next print uses the function
    // that throws.
    device::setCupsServico(s);
    EXPECT_EQ(Mensagem([&] { danfe.ImprimirDANFE(&nfe); }), u8("Erro ao enviar para a impressora Padrao: fila parada"));
    EXPECT_TRUE(ui.messages().empty());
}

TEST_F(DanfeFR, OPreviewFechadoLogoQueAbre)
{
    TNFe& nfe = Nova();
    Preencher(nfe, 4, 60);
    // -1 marks both "no window was opened" and "another window was opened"; either one fails the
    // check for at least two pages.
    int paginas = -1;
    // Answers the modal window in place of a user. The pages are counted while the preview is
    // open, and closing it lets ImprimirDANFE return.
    ui.onModal([&](QDialog& d) {
        paginas = d.findChild<QObject*>(QStringLiteral("QRPreview")) ? danfe.Relatorio().preparedPageCount() : -1;
        d.close();
        return 0;
    });
    danfe.ImprimirDANFE(&nfe);
    EXPECT_GE(paginas, 2);
    ASSERT_EQ(ui.messages().size(), 1u);
    EXPECT_EQ(ui.messages()[0].kind, QStringLiteral("modal"));
    // The component prints again after the window went away.
    danfe.ImprimirDANFEPDF(&nfe);
    // Printing again must give the same number of pages, which shows that closing the window did
    // not take the report's contents with it.
    EXPECT_EQ(Paginas(danfe.ArquivoPDF()), paginas);
}

} // namespace

namespace {

TEST_F(DanfeFR, DadosAdicionaisLongosContinuamSemPerderTexto)
{
    // 2,000 characters of words, and 60 lines separated by ";", with the fiscal
    // text: every word prints once, in order; what the box of page 1 cannot hold
    // continues on page 2.
    QStringList palavras, linhas;
    // Adds words of six characters until the joined text reaches 2000. With the spaces n words
    // take 7n - 1 characters, so it stops at 286 words and 2001 characters. The fixed width keeps
    // one word from being part of another.
    while (palavras.join(QLatin1Char(' ')).size() < 2000)
        palavras << QStringLiteral("obs%1").arg(palavras.size() + 1, 3, 10, QLatin1Char('0'));
    for (int i = 1; i <= 60; ++i)
        linhas << QStringLiteral("linha%1").arg(i, 2, 10, QLatin1Char('0'));
    struct Caso {
        QString infCpl, infAdFisco;
    };
    for (const Caso& c : {Caso{palavras.join(QLatin1Char(' ')), QStringLiteral("fisco01 fisco02")},
                          Caso{linhas.join(QLatin1Char(';')), QString()}}) {
        SCOPED_TRACE(c.infCpl.left(30).toStdString());
        nvnfe.NotasFiscais().Clear();
        TNFe& nfe = Nova();
        Preencher(nfe, 20, 3);
        nfe.InfAdic.infCpl = c.infCpl;
        nfe.InfAdic.infAdFisco = c.infAdFisco;
        danfe.ImprimirDANFEPDF(&nfe);
        ASSERT_EQ(Paginas(danfe.ArquivoPDF()), 2);
        const QString texto = Texto(danfe.ArquivoPDF());
        // The fiscal text is printed ahead of the complementary one, so the expected order starts
        // with it. Splitting at spaces and semicolons yields single words, and skipping empty
        // parts covers the case without fiscal text.
        QStringList esperadas = QString(c.infAdFisco + QLatin1Char(' ') + c.infCpl)
                                    .split(QRegularExpression(QStringLiteral("[ ;]")), Qt::SkipEmptyParts);
        // Marks the end of the last word found. Searching on from there turns a word that is
        // printed too early into a failure.
        qsizetype depois = 0;
        for (const QString& p : esperadas) {
            const auto onde = Posicoes(danfe.ArquivoPDF(), p);
            ASSERT_EQ(onde.size(), 1u) << p.toStdString();
            const qsizetype em = texto.indexOf(p, depois);
            ASSERT_GE(em, 0) << p.toStdString() << " fora de ordem";
            depois = em + p.size();
        }
        // The first word on page 1 and the last on page 2 prove that the text really crosses the
        // page break, and the heading of the continuation must stand on page 2.
        EXPECT_EQ(Posicoes(danfe.ArquivoPDF(), esperadas.first())[0].pagina, 1);
        EXPECT_EQ(Posicoes(danfe.ArquivoPDF(), esperadas.last())[0].pagina, 2);
        EXPECT_EQ(Posicoes(danfe.ArquivoPDF(), u8("CONTINUAÇÃO"))[0].pagina, 2);
    }
    // A text that fits prints on one page, without the continuation block.
    nvnfe.NotasFiscais().Clear();
    TNFe& nfe = Nova();
    // The short text that Preencher supplies serves as the counter-check, with the same number of
    // items as above.
    Preencher(nfe, 21, 3);
    danfe.ImprimirDANFEPDF(&nfe);
    EXPECT_EQ(Paginas(danfe.ArquivoPDF()), 1);
    EXPECT_FALSE(Texto(danfe.ArquivoPDF()).contains(u8("CONTINUAÇÃO")));
}

TEST_F(DanfeFR, CanhotoNaPosicaoDaOpcao)
{
    struct Caso {
        TPosRecibo posicao;
        double de, ate;   // where its first line lies on page 1, mm from the top
    };
    TNFe& nfe = Nova();
    Preencher(nfe, 30, 2);
    // prEsquerda is held to the same limits as prCabecalho, so its stub is expected at the top of
    // the page; only prRodape moves it to the bottom of the 297 mm sheet.
    for (const Caso& c : {Caso{prCabecalho, 0, 20}, Caso{prRodape, 230, 297}, Caso{prEsquerda, 0, 20}}) {
        SCOPED_TRACE(int(c.posicao));
        danfe.PosCanhoto = c.posicao;
        danfe.ImprimirDANFEPDF(&nfe);
        const auto recebemos = Posicoes(danfe.ArquivoPDF(), QStringLiteral("RECEBEMOS"));
        ASSERT_EQ(recebemos.size(), 1u);
        EXPECT_EQ(recebemos[0].pagina, 1);
        EXPECT_GT(recebemos[0].topo, c.de);
        EXPECT_LT(recebemos[0].topo, c.ate);
        // At the foot the stub comes after the additional data; at the top, before
        // the issuer.
        const double dados = Posicoes(danfe.ArquivoPDF(), QStringLiteral("ADICIONAIS"))[0].topo;
        const double emitente = Posicoes(danfe.ArquivoPDF(), QStringLiteral("EMITENTE"))[0].topo;
        // Comparing the two truth values checks both directions at once: the stub lies below the
        // additional data at the foot and nowhere else.
        EXPECT_EQ(recebemos[0].topo > dados, c.posicao == prRodape);
        EXPECT_EQ(recebemos[0].topo < emitente, c.posicao != prRodape);
    }
}

TEST_F(DanfeFR, DuplicatasEmColunasQuatroPorLinha)
{
    // The counts cover a single instalment, a second row that is only partly filled (4 + 2), and
    // several full rows with one left over (6 x 4 + 1).
    for (int n : {1, 6, 25}) {
        SCOPED_TRACE(n);
        nvnfe.NotasFiscais().Clear();
        TNFe& nfe = Nova();
        Preencher(nfe, 40, 2);
        // Preencher has already added three instalments, which have to go before the numbered ones
        // are created.
        nfe.Cobr.Dup.Clear();
        for (int p = 1; p <= n; ++p) {
            TDupCollectionItem& d = nfe.Cobr.Dup.New();
            d.nDup = QStringLiteral("D%1").arg(p, 2, 10, QLatin1Char('0'));
            // The month runs from 1 to 12 and starts over while the day keeps rising, so all 25
            // dates differ and are valid: p = 13 gives 14/01/2026.
            d.dVenc = TDateTime::fromParts(2026, 1 + (p - 1) % 12, 1 + p, 0, 0, 0);
            d.vDup = Currency::fromUnits(1000 + p);
        }
        danfe.ImprimirDANFEPDF(&nfe);
        const QStringList linhas = Texto(danfe.ArquivoPDF()).split(QLatin1Char('\n'));
        // Each line holds the number, due date and value of four instalments, in order.
        for (int p = 1; p <= n; ++p) {
            const QString numero = QStringLiteral("D%1").arg(p, 2, 10, QLatin1Char('0'));
            const auto linha = std::find_if(linhas.begin(), linhas.end(),
                                            [&](const QString& l) { return l.contains(numero); });
            ASSERT_NE(linha, linhas.end()) << numero.toStdString();
            // The columns are padded with a varying number of spaces; simplified() reduces them to
            // one, so a row splits into three cells per instalment.
            const QStringList celulas = linha->simplified().split(QLatin1Char(' '));
            const int coluna = (p - 1) % 4;
            // Full rows have 4 x 3 = 12 cells and the last one only what remains. For p = 6 of 6,
            // the row starts after 4, which leaves 2 instalments and 6 cells.
            ASSERT_EQ(celulas.size(), std::min(4, n - (p - 1) / 4 * 4) * 3) << linha->toStdString();
            EXPECT_EQ(celulas[coluna * 3], numero);
            EXPECT_EQ(celulas[coluna * 3 + 1],
                      QStringLiteral("%1/%2/2026").arg(1 + p, 2, 10, QLatin1Char('0')).arg(1 + (p - 1) % 12, 2, 10,
                                                                                          QLatin1Char('0')));
            // The values are 1000 + p, so the first instalment reads 1.001,00, with a thousands
            // separator and two decimals.
            EXPECT_EQ(celulas[coluna * 3 + 2], QStringLiteral("1.%1,00").arg(p, 3, 10, QLatin1Char('0')));
        }
    }
}

TEST_F(DanfeFR, FaixaDeSituacaoSoOcupaEspacoComMensagem)
{
    // The recipient's block follows the issuer's rows right away when there is no
    // status message, and leaves the message's lines between them when there is.
    struct Caso {
        TdfTipoAmbiente ambiente;
        const char* mensagem;   // its first word, or empty
    };
    // Holds the distance measured in the first case for comparison in the second, so the case
    // without a message has to stay first.
    double semMensagem = 0;
    for (const Caso& c : {Caso{taProducao, ""}, Caso{taHomologacao, "HOMOLOGAÇÃO"}}) {
        SCOPED_TRACE(c.mensagem);
        nvnfe.NotasFiscais().Clear();
        TNFe& nfe = Nova();
        Preencher(nfe, 50, 1, c.ambiente);
        danfe.ImprimirDANFEPDF(&nfe);
        // The distance runs from a label in the issuer's last rows to the heading of the
        // recipient's block, both as millimetres from the top of the page.
        const double cnpj = Posicoes(danfe.ArquivoPDF(), QStringLiteral("SUBST."))[0].topo;
        const double destinatario = Posicoes(danfe.ArquivoPDF(), u8("DESTINATÁRIO"))[0].topo;
        if (!*c.mensagem) {
            semMensagem = destinatario - cnpj;
            // Below 8.5 mm there is no room left for an empty message band between the two blocks.
            EXPECT_LT(semMensagem, 8.5);
            continue;
        }
        const auto mensagem = Posicoes(danfe.ArquivoPDF(), u8(c.mensagem));
        ASSERT_EQ(mensagem.size(), 1u);
        EXPECT_GT(mensagem[0].topo, cnpj);
        EXPECT_LT(mensagem[0].topo, destinatario);
        // With the message, the gap must grow by more than 3 mm over the one measured before, so
        // the recipient's block moves down to make room for it.
        EXPECT_GT(destinatario - cnpj, semMensagem + 3);
    }
}

} // namespace
