// The A4 portrait DANFE read back from its PDF: the identification band with
// its status and emission-type marks, the first-page blocks, the items over
// continuation pages, the additional data and its continuation, the stub at
// the top or the foot, the shading, the watermark, the fonts, the bad input
// it prints anyway, and several notes in one job.
#include "fiscal/nfe_model/chaveacesso.h"
#include "fiscal/nfe_model/envdfeexception.h"
#include "fiscal/nfe_model/tnfe.h"
#include "fiscal/nfe_model/tests/documentonfe.h"
#include "fiscal/nfe_services/tnvnfe.h"
#include "fiscal/printing/danfe/tests/apoiofr.h"
#include "fiscal/printing/danfe/tests/documentosdanfe.h"
#include "fiscal/printing/danfe/tests/pdfdanfce.h"
#include "fiscal/nfe_services/tnotasfiscais.h"
#include "fiscal/printing/danfe/bandasrl.h"
#include "fiscal/printing/danfe/tfrldanferlretrato.h"
#include "fiscal/printing/danfe/tnvnfedanferl.h"
#include "platform/base/utf8.h"
#include "platform/device/cupsfilas.h"
#include "platform/testing/saidaprograma.h"
#include "platform/testing/screendriver.h"

#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace nvx;
using namespace nvx::danfe;
using namespace nvx::nfe;
using namespace Qt::StringLiterals;
namespace dt = nvx::danfe::teste;

namespace {

// Each test gets a fresh note, component and temporary directory. Pdf() prints the shared note
// with the shared component, so settings changed within a test carry over to its next print.
// PdfDe() builds its own pair for table cases that must not affect one another.
class DanfeRetrato : public ::testing::Test {
protected:
    // Runs before the first fixture object is built, so the application exists by the time the
    // members below are constructed.
    static void SetUpTestSuite() { nvx::testing::ensureApplication(); }
    void SetUp() override
    {
        // The issuer's settings go in first, so the values assigned after them stand whatever the
        // helper sets.
        dt::ConfigurarComoEmissor(danfe);
        danfe.Sistema = dt::SistemaTeste;
        danfe.MostraStatus = false;
        danfe.MostraPreview = false;
        danfe.SetPathPDF(dir.path());
        danfe.SetTipoDANFE(tiRetrato);
        dt::PreencherAutorizada(nfe);
    }
    // The note with `n` items copied from its first.
    void Itens(int n)
    {
        // Tops the note up to `n` and does nothing when it already holds that many, so a repeated
        // call is harmless. Count() is read again after the insertion: the second item becomes P2
        // and PRODUTO 2, while the first keeps its own code and description. Tests that look for
        // these names therefore start at 2.
        while (nfe.Det.Count() < n) {
            auto& d = nfe::teste::AdicionarItem(nfe, nfe.Det.Count() + 1);
            d.Prod.cProd = u"P"_s + QString::number(nfe.Det.Count());
            d.Prod.xProd = u"PRODUTO "_s + QString::number(nfe.Det.Count());
        }
    }
    QString Pdf()
    {
        // Callers read one PDF before asking for the next, so nothing here depends on successive
        // prints getting different file names. The check is an EXPECT because gtest's ASSERT
        // macros return void and cannot be used in a function that returns a value.
        danfe.ImprimirDANFEPDF(&nfe);
        EXPECT_TRUE(QFile::exists(danfe.ArquivoPDF())) << danfe.ArquivoPDF().toStdString();
        return danfe.ArquivoPDF();
    }
    // The PDF of an authorised note and a component of its own, both as `preparar` leaves them.
    QString PdfDe(const std::function<void(TNFe&, TNvNFeDANFeRL&)>& preparar)
    {
        // `preparar` runs last before the print, so it can override the defaults above it. A case
        // that changes a field carried in the access key has to rebuild the key itself.
        TNFe n;
        dt::PreencherAutorizada(n);
        TNvNFeDANFeRL d;
        dt::ConfigurarComoEmissor(d);
        d.MostraStatus = false;
        d.SetPathPDF(dir.path());
        preparar(n, d);
        d.ImprimirDANFEPDF(&n);
        return d.ArquivoPDF();
    }
    // Declared first and so destroyed last: the directory outlives the component that writes its
    // PDFs there.
    QTemporaryDir dir;
    TNFe nfe;
    TNvNFeDANFeRL danfe;
};

// The text of a page folded to single blanks.
QString Junto(const QString& pagina)
{
    // The blank class \s also matches the form feed between pages, so text folded here has lost
    // its page breaks. Split into pages first when they matter. The copy is needed because
    // replace() changes the string in place.
    return QString(pagina).replace(QRegularExpression(u"\\s+"_s), u" "_s);
}

TEST_F(DanfeRetrato, SituacaoEEmissaoLidasDoPdf)
{
    // `presentes` must occur in the folded text and `ausentes` must not. `vezes` asks for an exact
    // count; a case that leaves it out gets an empty list and no count check.
    struct Caso {
        const char* nome;
        std::function<void(TNFe&, TNvNFeDANFeRL&)> preparar;
        QStringList presentes, ausentes;
        // How often a mark prints: the status text, and again in the grey band.
        std::vector<std::pair<QString, int>> vezes;
    };
    const QString consulta = u"Consulta de autenticidade no portal nacional da NF-e"_s;
    const QString sefaz = u"ou no site da Sefaz Autorizadora"_s;
    const QString autorizacao = u8("PROTOCOLO DE AUTORIZAÇÃO DE USO");
    const QString contingencia = u8("DANFE em Contingência - Impresso em decorrência de problemas técnicos");
    // Changes the authority's answer alone; the protocol number and date of the authorised note
    // stay. The lambda keeps the bare pointer `motivo`, which is sound for the string literals
    // passed below.
    const auto situacao = [](int cStat, const char* motivo) {
        return [cStat, motivo](TNFe& n, TNvNFeDANFeRL&) {
            n.procNFe.cStat = cStat;
            n.procNFe.xMotivo = QString::fromUtf8(motivo);
        };
    };
    // Fills the contingency date and reason for normal emission too, so the "nao enviada" case
    // shows that it is the emission type, not the filled fields, that brings out the contingency
    // text. Without `protocolo` the status, number and time are emptied together, as in a note
    // that got no answer.
    const auto emissao = [](TdfTipoEmissao tipo, bool protocolo) {
        return [tipo, protocolo](TNFe& n, TNvNFeDANFeRL&) {
            n.Ide.tpEmis = tipo;
            n.Ide.dhCont = TDateTime::fromParts(2026, 3, 5, 13, 0, 0);
            n.Ide.xJust = u"Sefaz fora do ar ha duas horas"_s;
            // The emission type is one of the digits of the access key, so the key must be rebuilt
            // after tpEmis changes.
            dt::AtualizarChave(n);
            if (!protocolo) {
                n.procNFe.cStat = 0;
                n.procNFe.nProt.clear();
                n.procNFe.dhRecbto = TDateTime();
            }
        };
    };
    // The counts tell the two marks apart: the NFeCancelada flag prints the text twice, while
    // status 101 or 135 alone prints it once. Denial by 110 or 302 prints twice. Case 205 has
    // "denegada" in its reason yet must not be marked as denied, so the code decides and not the
    // wording. The off-line case keeps its protocol in the note, but the number must not appear.
    const std::vector<Caso> casos = {
        {"autorizada", situacao(100, "Autorizado o uso da NF-e"),
         {autorizacao, u"135260000012345 05/03/2026 14:10:00"_s, consulta, u"www.nfe.fazenda.gov.br/portal"_s, sefaz},
         {u"CANCELADA"_s, u"DENEGADA"_s, contingencia}},
        {"marcada cancelada", [](TNFe&, TNvNFeDANFeRL& d) { d.NFeCancelada = true; },
         {autorizacao}, {u"DENEGADA"_s}, {{u"NF-e CANCELADA"_s, 2}}},
        {"101", situacao(101, "Cancelamento homologado"), {autorizacao}, {}, {{u"NF-e CANCELADA"_s, 1}}},
        {"135", situacao(135, "Evento registrado"), {}, {}, {{u"NF-e CANCELADA"_s, 1}}},
        {"110", situacao(110, "Uso denegado"), {autorizacao}, {}, {{u"NF-e DENEGADA"_s, 2}}},
        {"302", situacao(302, "Uso denegado"), {}, {}, {{u"NF-e DENEGADA"_s, 2}}},
        {"205 rejeitada", situacao(205, "Rejeicao: NF-e esta denegada na base da SEFAZ"),
         {u"Rejeicao: NF-e esta denegada na base da"_s}, {u"NF-e DENEGADA"_s, autorizacao}},
        {"nao enviada", emissao(teNormal, false), {u8("NF-E NÃO ENVIADA PARA SEFAZ")},
         {autorizacao, consulta, contingencia}},
        {"FS-DA", emissao(teFSDA, false),
         {u"DADOS DA NF-E"_s, contingencia,
          u8("Data / Hora da entrada em contingência: 05/03/2026 13:00:00 Motivo contingência: Sefaz fora do ar ha duas horas")},
         {consulta}},
        {"EPEC sem protocolo", emissao(teDPEC, false),
         {u8("NÚMERO DE REGISTRO DO EPEC"),
          u8("DANFE impresso em contingência - DPEC regularmente recebida pela Receita Federal do Brasil"), consulta},
         {sefaz}},
        {"EPEC com protocolo", emissao(teDPEC, true), {autorizacao, u"135260000012345"_s},
         {u"DPEC regularmente"_s, sefaz}},
        {"off-line", emissao(teOffLine, true), {autorizacao, contingencia}, {consulta, u"135260000012345"_s}},
        {"contingencia sem justificativa",
         [](TNFe& n, TNvNFeDANFeRL&) {
             // Sets the emission type and nothing else, so the contingency text has to print
             // without a zero date or a "Motivo" label with nothing behind it.
             n.Ide.tpEmis = teFSDA;
             dt::AtualizarChave(n);
         },
         {contingencia}, {u"00/00/0000"_s, u"Motivo"_s}},
    };
    for (const Caso& c : casos) {
        // The checks below are EXPECTs and the loop goes on after a failure, so the case name is
        // needed to tell which print went wrong.
        SCOPED_TRACE(c.nome);
        // Folding joins sentences that wrap over several lines in a narrow box, so the expected
        // texts can be written in one piece.
        const QString texto = Junto(dt::TextoPaginasPdf(PdfDe(c.preparar)));
        for (const QString& p : c.presentes)
            EXPECT_TRUE(texto.contains(p)) << p.toStdString() << "\n" << texto.toStdString();
        for (const QString& a : c.ausentes)
            EXPECT_FALSE(texto.contains(a)) << a.toStdString();
        for (const auto& [marca, vezes] : c.vezes)
            EXPECT_EQ(dt::Ocorrencias(texto, marca), vezes) << marca.toStdString();
    }
}

// The pages of the PDF in the order they print, folded to single blanks.
QStringList PaginasJuntas(const QString& pdf)
{
    // Text that ends in a form feed leaves an empty element after the split. For two pages,
    // "a\fb\f" gives "a", "b" and "", and the last would be counted as a third page. Just one
    // element is dropped, so a page that really prints blank still counts.
    QStringList paginas = dt::TextoPaginasPdf(pdf).split(u'\f');
    if (!paginas.isEmpty() && paginas.last().trimmed().isEmpty())
        paginas.removeLast();
    // Folded after the split, since folding first would swallow the form feeds.
    for (QString& p : paginas)
        p = Junto(p);
    return paginas;
}

// The codes zbarimg reads in a strip of page 1, `altura` millimetres from `topo`.
QString CodigosNaFaixa(const QString& pdf, double topo, double altura)
{
    // pdftoppm adds ".png" to this name itself because of -singlefile, which is why the suffix
    // appears again when zbarimg reads the file.
    const QString png = pdf + u"-faixa"_s;
    // Millimetres to pixels at the 300 dpi used below: 30 mm gives 354 and the A4 width of 210 mm
    // gives 2480.
    const auto px = [](double mm) { return QString::number(qRound(mm * 300 / 25.4)); };
    // Cropping to the strip makes the result mean something: other barcodes on the page may carry
    // the same key, and a reading of the whole page could not say which one was found.
    nvx::testing::saidaPrograma(u"pdftoppm"_s, {u"-r"_s, u"300"_s, u"-f"_s, u"1"_s, u"-l"_s, u"1"_s, u"-x"_s, u"0"_s,
                                                u"-y"_s, px(topo), u"-W"_s, px(210), u"-H"_s, px(altura), u"-png"_s,
                                                u"-singlefile"_s, pdf, png});
    return nvx::testing::saidaPrograma(u"zbarimg"_s, {u"-q"_s, png + u".png"_s});
}

// A PNG that says it is 20,000 × 20,000 pixels: its header alone, with the
// checksums a reader verifies.
QByteArray PngEnorme()
{
    // The CRC-32 that PNG prescribes, worked out bit by bit without a table. It starts with all
    // bits set and is inverted at the end; leaving out either step gives checksums that a reader
    // rejects.
    const auto crc = [](const QByteArray& dados) {
        quint32 c = 0xFFFFFFFFu;
        for (const char ch : dados) {
            // The cast stops a byte of 0x80 or more from being sign-extended, which would disturb
            // the upper 24 bits of `c`.
            c ^= quint8(ch);
            // 0u - (c & 1u) is a mask: all ones when the lowest bit is set, zero otherwise. The
            // polynomial is thus applied just when the bit shifted out was 1.
            for (int k = 0; k < 8; ++k)
                c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
        }
        return ~c;
    };
    // One PNG chunk: length, four-letter type, body, checksum. The length counts the body alone,
    // while the checksum covers type and body, hence `conteudo`.
    const auto bloco = [&crc](const char* tipo, const QByteArray& corpo) {
        QByteArray b;
        const auto u32 = [&b](quint32 v) {
            // PNG numbers are big-endian, so the highest byte goes first: 20000 is 0x4E20 and is
            // written as 00 00 4E 20.
            for (int s = 24; s >= 0; s -= 8)
                b.append(char((v >> s) & 0xFF));
        };
        u32(quint32(corpo.size()));
        const QByteArray conteudo = QByteArray(tipo) + corpo;
        b.append(conteudo);
        u32(crc(conteudo));
        return b;
    };
    QByteArray ihdr;
    // Width, then height. With the five bytes that follow, the IHDR body reaches the 13 bytes the
    // format requires.
    for (const quint32 v : {20000u, 20000u})
        for (int s = 24; s >= 0; s -= 8)
            ihdr.append(char((v >> s) & 0xFF));
    // The explicit length is needed because the literal holds zero bytes, at which a length taken
    // from the C string would stop.
    ihdr.append("\x08\x06\x00\x00\x00", 5);
    // There is no image data between header and end, so the file is 45 bytes: 8 of signature, 25
    // of IHDR and 12 of IEND. Its danger lies in the declared size.
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + bloco("IHDR", ihdr) + bloco("IEND", {});
}

// `n` words "w001", "w002"...
QString Palavras(int n)
{
    // The number is padded to three digits, so up to w999 no word is contained in another and a
    // plain text search finds the right one. Joined by blanks, n words take 5n - 1 characters.
    QStringList p;
    for (int i = 1; i <= n; ++i)
        p << QStringLiteral("w%1").arg(i, 3, 10, QLatin1Char('0'));
    return p.join(u' ');
}

// Relies on Itens() naming the items in sequence, so that a lost or repeated row shows up as a
// wrong count of its name.
TEST_F(DanfeRetrato, DuzentosItensEmPaginasDeContinuacao)
{
    Itens(200);
    const QString pdf = Pdf();
    const QStringList paginas = PaginasJuntas(pdf);
    const int n = int(paginas.size());
    // An ASSERT, since the indexing further down needs continuation pages to exist.
    ASSERT_GE(n, 4);
    for (int i = 0; i < n; ++i) {
        SCOPED_TRACE(i + 1);
        const QString& p = paginas[i];
        EXPECT_TRUE(p.contains(QStringLiteral("fl. %1/%2").arg(i + 1).arg(n)));
        // Compared with i == 0 instead of being tested on page 1 alone, so a block that reappears
        // on a later page fails as well.
        EXPECT_EQ(p.contains(u"DADOS ADICIONAIS"_s), i == 0);
        EXPECT_EQ(p.contains(u8("DESTINATÁRIO / REMETENTE")), i == 0);
        EXPECT_EQ(p.contains(u"RECEBEMOS DE"_s), i == 0);
        EXPECT_EQ(p.contains(u8("CONTINUAÇÃO DOS DADOS DO PRODUTO / SERVIÇOS")), i > 0);
        // This text is also the tail of the continuation title, so it is found whichever of the
        // two titles heads the page.
        EXPECT_TRUE(p.contains(u8("DADOS DO PRODUTO / SERVIÇOS")));
    }
    // Every item once, in order, the last on the last page.
    const QString tudo = paginas.join(u' ');
    // Starts at 2 because the first item keeps its own description. The blank after the number
    // keeps "PRODUTO 2" from matching inside "PRODUTO 20", and joining the pages with a blank
    // supplies it for an item that ends a page.
    for (int i = 2; i <= 200; ++i)
        ASSERT_EQ(dt::Ocorrencias(tudo, QStringLiteral(" PRODUTO %1 ").arg(i)), 1) << i;
    EXPECT_TRUE(paginas.last().contains(u"PRODUTO 200 "_s));
    // The continuation title heads the items of each later page, above them.
    const auto titulos = dt::Posicoes(pdf, u8("CONTINUAÇÃO"));
    // P60 must fall on page 2 or later, because its page number picks the title to compare with:
    // titles begin on page 2, so an item on page 3 uses titulos[1].
    const auto itens = dt::Posicoes(pdf, u"P60"_s);
    ASSERT_EQ(int(titulos.size()), n - 1);
    EXPECT_EQ(titulos[0].pagina, 2);
    ASSERT_FALSE(itens.empty());
    EXPECT_LT(titulos[size_t(itens[0].pagina - 2)].topo, itens[0].topo);
    // The key's barcode reads on a continuation page as on the first.
    EXPECT_TRUE(dt::CodigosPdf(pdf, dir.path()).contains(nfe.infNFe.ID.mid(3)));
    const QString png = dir.filePath(u"pagina2"_s);
    // Page 2 alone is rendered, so the barcode on page 1 cannot satisfy the check.
    nvx::testing::saidaPrograma(u"pdftoppm"_s, {u"-r"_s, u"300"_s, u"-f"_s, u"2"_s, u"-l"_s, u"2"_s, u"-png"_s,
                                                u"-singlefile"_s, pdf, png});
    // mid(3) drops the "NFe" prefix of the ID, which is not part of the key in the barcode.
    EXPECT_TRUE(nvx::testing::saidaPrograma(u"zbarimg"_s, {u"-q"_s, png + u".png"_s}).contains(nfe.infNFe.ID.mid(3)));
}

// Cancellation and contingency are set together, so the two marks have to share the pages without
// one displacing the other.
TEST_F(DanfeRetrato, FaixasCinzentasEmTodasAsPaginas)
{
    danfe.NFeCancelada = true;
    nfe.Ide.tpEmis = teSVCAN;
    dt::AtualizarChave(nfe);
    Itens(120);
    const QStringList paginas = PaginasJuntas(Pdf());
    ASSERT_GE(paginas.size(), 3);
    for (const QString& p : paginas) {
        // The status in the key box and the grey band above the items.
        EXPECT_EQ(dt::Ocorrencias(p, u"NF-e CANCELADA"_s), 2);
        EXPECT_TRUE(p.contains(u8("DANFE em Contingência - Impresso em decorrência de problemas técnicos")));
        // indexOf() gives -1 for a missing text, which would pass this comparison. The contains()
        // check just above is what rules that out.
        EXPECT_LT(p.indexOf(u8("DANFE em Contingência")), p.indexOf(u8("DADOS DO PRODUTO / SERVIÇOS")));
    }
}

// The capacity of the box is measured from the first print instead of being written down as a
// number. The later prints then test both sides of that limit, so the test survives a change of
// font or box size.
TEST_F(DanfeRetrato, InformacoesComplementaresEContinuacao)
{
    // Far more than the box holds: the box shows the first words, the rest goes
    // on in the continuation block on page 2, nothing lost or repeated.
    nfe.InfAdic.infCpl = Palavras(600);
    QStringList paginas = PaginasJuntas(Pdf());
    ASSERT_EQ(paginas.size(), 2);
    EXPECT_FALSE(paginas[0].contains(u8("CONTINUAÇÃO DAS INFORMAÇÕES COMPLEMENTARES")));
    EXPECT_TRUE(paginas[1].contains(u8("CONTINUAÇÃO DAS INFORMAÇÕES COMPLEMENTARES")));
    // Takes whole words of exactly three digits, so other text on the page that starts with w is
    // not counted.
    static const QRegularExpression palavra(u"\\bw(\\d{3})\\b"_s);
    int ultima = 0;
    for (auto it = palavra.globalMatch(paginas[0]); it.hasNext();)
        ultima = std::max(ultima, it.next().captured(1).toInt());
    // Guards the measurement. With no word found, or with all 600 on page 1, the limit used below
    // would mean nothing.
    ASSERT_GT(ultima, 20);
    ASSERT_LT(ultima, 600);
    // The continuation must contain the next word: if page 1 ends at w180, w181 has to be on page
    // 2.
    EXPECT_TRUE(paginas[1].contains(QStringLiteral("w%1").arg(ultima + 1, 3, 10, QLatin1Char('0'))));
    EXPECT_EQ(dt::Ocorrencias(paginas.join(u' '), u"w600"_s), 1);

    // Exactly what the box holds: one page, no continuation.
    nfe.InfAdic.infCpl = Palavras(ultima);
    paginas = PaginasJuntas(Pdf());
    EXPECT_EQ(paginas.size(), 1);
    EXPECT_FALSE(paginas.join(u' ').contains(u8("CONTINUAÇÃO DAS INFORMAÇÕES")));
    // One word more: that word alone goes on, on page 2.
    nfe.InfAdic.infCpl = Palavras(ultima + 1);
    paginas = PaginasJuntas(Pdf());
    ASSERT_EQ(paginas.size(), 2);
    const QString mais = QStringLiteral("w%1").arg(ultima + 1, 3, 10, QLatin1Char('0'));
    EXPECT_FALSE(paginas[0].contains(mais));
    EXPECT_TRUE(paginas[1].contains(u8("CONTINUAÇÃO DAS INFORMAÇÕES COMPLEMENTARES ") + mais));

    // With the option and few items the continuation follows the items on page 1.
    danfe.ImprimeContinuacaoDadosAdicionaisPrimeiraPagina = true;
    // Same text as the print before, which took two pages, so the single page here is the option's
    // doing.
    paginas = PaginasJuntas(Pdf());
    ASSERT_EQ(paginas.size(), 1);
    EXPECT_TRUE(paginas[0].contains(u8("CONTINUAÇÃO DAS INFORMAÇÕES COMPLEMENTARES ") + mais));

    // Grown to the whole text: no continuation, the box holds every word.
    danfe.ImprimeContinuacaoDadosAdicionaisPrimeiraPagina = false;
    // The previous option is switched off first, so growing the box is the one thing that can make
    // the continuation disappear.
    danfe.ExpandirDadosAdicionaisAuto = true;
    nfe.InfAdic.infCpl = Palavras(ultima + 40);
    paginas = PaginasJuntas(Pdf());
    EXPECT_FALSE(paginas.join(u' ').contains(u8("CONTINUAÇÃO DAS INFORMAÇÕES")));
    EXPECT_TRUE(paginas[0].contains(QStringLiteral("w%1").arg(ultima + 40, 3, 10, QLatin1Char('0'))));
}

// Both codes are looked for in one reading of the PDF: the access key and a second key that TNvNFe
// derives from the same note.
TEST_F(DanfeRetrato, ContingenciaFSDATrazASegundaChaveEmBarras)
{
    nfe.Ide.tpEmis = teFSDA;
    dt::AtualizarChave(nfe);
    const QString codigos = dt::CodigosPdf(Pdf(), dir.path());
    EXPECT_TRUE(codigos.contains(nfe.infNFe.ID.mid(3))) << codigos.toStdString();
    EXPECT_TRUE(codigos.contains(TNvNFe::GerarChaveContingencia(nfe))) << codigos.toStdString();
}

TEST_F(DanfeRetrato, CanhotoNoTopoOuNoRodape)
{
    for (const TPosRecibo pos : {prCabecalho, prRodape}) {
        for (const TPosReciboLayout layout : {prlPadrao, prlBarra}) {
            // Folds the two enum values into one number for the failure message: tens for the
            // position, units for the layout.
            SCOPED_TRACE(int(pos) * 10 + int(layout));
            danfe.PosCanhoto = pos;
            danfe.PosCanhotoLayout = layout;
            // Adds items on the first pass only; later passes find the 70 already there and leave
            // the note unchanged.
            Itens(70);
            const QString pdf = Pdf();
            const auto recebemos = dt::Posicoes(pdf, u"RECEBEMOS"_s);
            const auto emitente = dt::Posicoes(pdf, u"EMITENTE"_s);
            const auto dados = dt::Posicoes(pdf, u"ADICIONAIS"_s);
            // The stub belongs to the first page even when the items run on, so one occurrence in
            // the whole PDF is required.
            ASSERT_EQ(recebemos.size(), 1u);
            EXPECT_EQ(recebemos[0].pagina, 1);
            ASSERT_FALSE(dados.empty());
            if (pos == prRodape) {
                // Positions are millimetres from the top of the page. Being below the additional
                // data is not enough, so the stub must also start beyond 250 of the 297 mm of an
                // A4 sheet.
                EXPECT_GT(recebemos[0].topo, dados[0].topo);
                EXPECT_GT(recebemos[0].topo, 250.0);
            } else {
                EXPECT_LT(recebemos[0].topo, emitente[0].topo);
            }
            // The strip starts 2 mm above the word RECEBEMOS and is 30 mm high. The key box prints
            // the same digits as a barcode, so reading the whole page would prove nothing about
            // the stub.
            if (layout == prlBarra) {
                // The stub's own barcode, read in the stub's strip of the page.
                EXPECT_TRUE(CodigosNaFaixa(pdf, recebemos[0].topo - 2, 30).contains(nfe.infNFe.ID.mid(3)));
            }
        }
    }
}

TEST_F(DanfeRetrato, ColunasDescontoEPercentual)
{
    // 10,00 of discount on 2 × 50,00, as a percentage: 10,00 (per cent) and the total 100,00.
    auto& p = nfe.Det[0].Prod;
    p.qCom = Currency::fromUnits(2);
    p.vUnCom = 50;
    p.vProd = Currency::fromUnits(100);
    p.vDesc = Currency::fromUnits(10);
    p.xProd = u"Item com desconto"_s;
    QString texto = Junto(dt::TextoPaginasPdf(Pdf()));
    // The columns read quantity, unit value, total, discount. Here 10 per cent and a discount of
    // 10,00 print alike, so the PERC.(%) heading below is what shows that the percentage was used.
    EXPECT_TRUE(texto.contains(u"2,00 50,00 100,00 10,00"_s)) << texto.toStdString();
    EXPECT_TRUE(texto.contains(u"PERC.(%)"_s));
    // The percentage switched the net total off for this print only.
    EXPECT_TRUE(danfe.ImprimeTotalLiquido);

    // Without percentages but with the net total: the total shows the discount
    // and the discount column the net value.
    danfe.ImprimeDescPorPercentual = false;
    texto = Junto(dt::TextoPaginasPdf(Pdf()));
    // The net value is 100,00 - 10,00 = 90,00, with the discount standing where the total was.
    EXPECT_TRUE(texto.contains(u"2,00 50,00 10,00 90,00"_s)) << texto.toStdString();
    EXPECT_TRUE(texto.contains(u8("LÍQUIDO")));

    // idaiNunca: no discount column; quantity, unit value and total share its width.
    danfe.ImprimeDescPorPercentual = true;
    danfe.ImprimeDescAcrescItem = idaiNunca;
    texto = Junto(dt::TextoPaginasPdf(Pdf()));
    EXPECT_FALSE(texto.contains(u"PERC.(%)"_s));
    // With the discount column gone, the total is followed directly by the 0,00 of the next column
    // instead of by 10,00.
    EXPECT_TRUE(texto.contains(u"2,00 50,00 100,00 0,00"_s)) << texto.toStdString();
    EXPECT_TRUE(texto.contains(u"QUANTIDADE"_s));
}

TEST_F(DanfeRetrato, UnidadesPorImprimeValor)
{
    // One box at 30,00 and twelve units at 2,50 give the same 30,00, so the total cannot tell the
    // units apart and the row text must.
    auto& p = nfe.Det[0].Prod;
    p.uCom = u"CX"_s;
    p.qCom = Currency::fromUnits(1);
    p.vUnCom = 30;
    p.uTrib = u"UN"_s;
    p.qTrib = Currency::fromUnits(12);
    p.vUnTrib = 2.5;
    p.vProd = Currency::fromUnits(30);
    p.vDesc = Currency();
    danfe.ImprimeValor = iuComercial;
    EXPECT_TRUE(Junto(dt::TextoPaginasPdf(Pdf())).contains(u"CX 1,00 30,00 30,00"_s));
    danfe.ImprimeValor = iuTributavel;
    EXPECT_TRUE(Junto(dt::TextoPaginasPdf(Pdf())).contains(u"UN 12,00 2,50 30,00"_s));
    danfe.ImprimeValor = iuComercialETributavel;
    const QString ambas = Junto(dt::TextoPaginasPdf(Pdf()));
    // The expected strings come from the component's own formatting. They are searched piece by
    // piece because text read from the PDF may interleave the lines of neighbouring cells.
    for (const QString& t : {danfe.ManterUnidades(u"CX"_s, u"UN"_s), danfe.ManterQuantidades(1, 12),
                             danfe.ManterValoresUnitarios(30, 2.5)})
        for (const QString& parte : Junto(t).split(u' ', Qt::SkipEmptyParts))
            EXPECT_TRUE(ambas.contains(parte)) << parte.toStdString();
}

TEST_F(DanfeRetrato, FormularioContinuoELarguraDoPdf)
{
    // On continuous stationery the frames and labels are already on the paper, so the fixed
    // headings must vanish while the values, such as the nature of the operation and the key,
    // still print.
    danfe.FormularioContinuo = true;
    const QString texto = Junto(dt::TextoPaginasPdf(Pdf()));
    for (const char* formulario : {"RECEBEMOS", "IDENTIFICAÇÃO DO EMITENTE", "DOCUMENTO AUXILIAR", "CHAVE DE ACESSO"})
        EXPECT_FALSE(texto.contains(u8(formulario))) << formulario;
    EXPECT_TRUE(texto.contains(u"VENDA DE MERCADORIA"_s));
    EXPECT_TRUE(texto.contains(u"3526 0311"_s));
    // Put back because the full-page prints below need the ordinary layout.
    danfe.FormularioContinuo = false;

    // A key in letters far too big shrinks until it fits its box, on one line.
    danfe.Fonte.TamanhoFonteDemaisCampos = 60;
    {
        // Builds the layout without printing it, so the fitted font can be read from the element.
        // The block ends its life before the next print.
        TfrlDANFeRLRetrato layout(danfe, nfe);
        layout.Preparar();
        EXPECT_LE(PontosRL(layout.RLNFe.findElement(u"rllChave"_s)->font), 12);
    }
    // Finding the formatted key as one string shows that it was shrunk and not cut.
    EXPECT_TRUE(Junto(dt::TextoPaginasPdf(Pdf())).contains(FormatarChaveAcesso(nfe.infNFe.ID.mid(3))));
    danfe.Fonte.TamanhoFonteDemaisCampos = 8;

    // A PDF narrows the left-aligned values by 10 units against the print.
    const auto largura = [this](int diferenca, const char* nome) {
        TfrlDANFeRLRetrato layout(danfe, nfe);
        // Set before Preparar(), so the layout is prepared with the difference under test. The
        // width is returned by value, as the element dies with the layout.
        layout.fpAuxDiferencaPDF = diferenca;
        layout.Preparar();
        return layout.RLNFe.findElement(QString::fromLatin1(nome))->rect.width();
    };
    EXPECT_DOUBLE_EQ(largura(0, "rllDestNome") - largura(10, "rllDestNome"), 10);
    EXPECT_DOUBLE_EQ(largura(0, "rllTotalNF"), largura(10, "rllTotalNF"));   // right-aligned
}

TEST_F(DanfeRetrato, ItensAlternadosSombreados)
{
    danfe.AlternaCoresProdutos = true;
    Itens(4);
    const QString pdf = Pdf();
    const QString png = dir.filePath(u"sombras"_s);
    // Rendered at 96 dpi, so the pixel coordinates below convert from millimetres with the factor
    // 96 / 25.4.
    nvx::testing::saidaPrograma(u"pdftoppm"_s, {u"-r"_s, u"96"_s, u"-f"_s, u"1"_s, u"-l"_s, u"1"_s, u"-png"_s,
                                                u"-singlefile"_s, pdf, png});
    const QImage pagina(png + u".png"_s);
    ASSERT_FALSE(pagina.isNull());
    const QColor sombra(0xE5, 0xE5, 0xE5);
    // Between the description and the NCM column, at the middle of each row.
    const int x = qRound(danfe.MargemEsquerda() * 96 / 25.4) + 226;
    // Even items must have the shade and odd ones must not, so P2 and P4 are grey and P3 is not.
    for (int i = 2; i <= 4; ++i) {
        const auto onde = dt::Posicoes(pdf, QStringLiteral("P%1").arg(i));
        ASSERT_EQ(onde.size(), 1u) << i;
        // Posicoes gives the top of the text; 6 pixels further down lies inside the row.
        const int y = qRound(onde[0].topo * 96 / 25.4) + 6;
        EXPECT_EQ(pagina.pixelColor(x, y) == sombra, i % 2 == 0) << i << " " << pagina.pixelColor(x, y).name().toStdString();
    }
    // The first item, above the second.
    const auto segundo = dt::Posicoes(pdf, u"P2"_s);
    // The first item has no P code to search for, so its row is reached by going 6 pixels up from
    // the top of P2.
    const int y1 = qRound(segundo[0].topo * 96 / 25.4) - 6;
    EXPECT_EQ(pagina.pixelColor(x, y1), QColor(Qt::white));
}

TEST_F(DanfeRetrato, DuplicatasVolumesEBlocosDaPrimeiraPagina)
{
    // 61 instalments print all, four to a line.
    for (int i = 1; i <= 61; ++i) {
        // The amounts rise with the number, from 11,00 for D001 to 71,00 for D061, so an
        // instalment printed beside another's amount is caught.
        auto& d = nfe.Cobr.Dup.Add();
        d.nDup = QStringLiteral("D%1").arg(i, 3, 10, QLatin1Char('0'));
        d.dVenc = TDateTime::fromParts(2026, 4, 1);
        d.vDup = Currency::fromDouble(10 + i);
    }
    nfe.Cobr.Fat.nFat = u"FAT-77"_s;
    nfe.Cobr.Fat.vOrig = Currency::fromUnits(1500);
    nfe.Cobr.Fat.vLiq = Currency::fromUnits(1500);
    for (const char* esp : {"CAIXA", "PACOTE", "ENVELOPE"}) {
        auto& v = nfe.Transp.Vol.Add();
        v.qVol = 2;
        v.esp = QString::fromLatin1(esp);
        v.pesoB = Currency::fromDouble(1234.5);
    }
    nfe.Entrega.xLgr = u"Rua da Entrega"_s;
    // A street number of "0" stands for no number, here and in the issuer's address below; the
    // last checks expect it to be dropped together with its comma.
    nfe.Entrega.nro = u"0"_s;
    nfe.Entrega.xNome = u"Depósito Central"_s;
    nfe.Emit.EnderEmit.nro = u"0"_s;
    const QString pdf = Pdf();
    const QString texto = Junto(dt::TextoPaginasPdf(pdf));
    for (int i = 1; i <= 61; ++i)
        ASSERT_TRUE(texto.contains(QStringLiteral("D%1 01/04/2026 %2,00").arg(i, 3, 10, QLatin1Char('0')).arg(10 + i)))
            << i;
    const auto d61 = dt::Posicoes(pdf, u"D061"_s), d57 = dt::Posicoes(pdf, u"D057"_s), d1 = dt::Posicoes(pdf, u"D001"_s);
    ASSERT_EQ(d61.size(), 1u);
    EXPECT_GT(d61[0].topo, d57[0].topo);   // the 16th line, alone
    // Fifteen lines of 13 units at 96 units to the inch: 195 × 25.4 / 96 is about 51.6 mm between
    // the first line and the last.
    EXPECT_NEAR(d61[0].topo - d1[0].topo, 15 * 13 * 25.4 / 96, 0.5);
    EXPECT_TRUE(texto.contains(u"DADOS DA FATURA FAT-77 1.500,00"_s));
    // Three volume lines, weights with three decimals.
    EXPECT_EQ(dt::Ocorrencias(texto, u"1.234,500"_s), 3);
    for (const char* esp : {"2 CAIXA", "2 PACOTE", "2 ENVELOPE"})
        EXPECT_TRUE(texto.contains(QString::fromLatin1(esp))) << esp;
    // The delivery place, and a street number "0" left out of every address.
    EXPECT_TRUE(texto.contains(u8("INFORMAÇÕES DO LOCAL DE ENTREGA")));
    // No collection place was filled in, so its block must stay away although the delivery block
    // prints.
    EXPECT_FALSE(texto.contains(u8("INFORMAÇÕES DO LOCAL DE RETIRADA")));
    EXPECT_TRUE(texto.contains(u"Rua da Entrega "_s));
    EXPECT_FALSE(texto.contains(u"Rua da Entrega, 0"_s));
    EXPECT_TRUE(texto.contains(u"Rua Augusta - "_s));
}

TEST_F(DanfeRetrato, ISSQNImpostosEHomologacao)
{
    // Service totals alone do not bring out the ISSQN block. It appears with the ExibeDadosISSQN
    // option or with a municipal registration in Emit.IM, and the test tries each by itself.
    nfe.Total.ISSQNtot.vServ = Currency::fromUnits(200);
    nfe.Total.ISSQNtot.vISS = Currency::fromUnits(10);
    nfe.Emit.IM.clear();
    EXPECT_FALSE(Junto(dt::TextoPaginasPdf(Pdf())).contains(u8("CÁLCULO DO ISSQN")));
    danfe.ExibeDadosISSQN = true;
    EXPECT_TRUE(Junto(dt::TextoPaginasPdf(Pdf())).contains(u8("CÁLCULO DO ISSQN")));
    // Switched off again, so the block in the next print can be due to the registration alone.
    danfe.ExibeDadosISSQN = false;
    nfe.Emit.IM = u"1234567"_s;
    nfe.Total.ICMSTot.vTotTrib = Currency::fromDouble(31.5);
    nfe.Ide.tpAmb = taHomologacao;
    danfe.Usuario = u"MARIA"_s;
    const QString pdf = Pdf();
    const QString texto = Junto(dt::TextoPaginasPdf(pdf));
    EXPECT_TRUE(texto.contains(u8("CÁLCULO DO ISSQN")));
    EXPECT_TRUE(texto.contains(u"1234567 200,00"_s));
    EXPECT_TRUE(texto.contains(u"VALOR APROX. DOS TRIBUTOS"_s));
    EXPECT_TRUE(texto.contains(u"31,50"_s));
    EXPECT_TRUE(texto.contains(u8("AMBIENTE DE HOMOLOGAÇÃO - NF-E SEM VALOR FISCAL")));
    EXPECT_TRUE(texto.contains(u8("DATA / HORA DA IMPRESSÃO: ")));
    EXPECT_TRUE(texto.contains(u" - MARIA"_s));
    // The ISSQN block above the additional data, both on page 1.
    const auto issqn = dt::Posicoes(pdf, u"ISSQN"_s), dados = dt::Posicoes(pdf, u"ADICIONAIS"_s);
    ASSERT_FALSE(issqn.empty());
    EXPECT_LT(issqn[0].topo, dados[0].topo);
}

TEST_F(DanfeRetrato, MarcaDaguaLogoEFontesEmbutidas)
{
    QImage marca(654, 468, QImage::Format_RGB32);
    marca.fill(QColor(200, 220, 255));
    const QString arquivo = dir.filePath(u"marca.png"_s);
    ASSERT_TRUE(marca.save(arquivo));
    danfe.MarcadAgua = arquivo;
    danfe.Logo = arquivo;
    Itens(80);
    nfe.InfAdic.infCpl = u"Pedido 4711"_s;
    // The font list of the default face is taken before the switch to Courier New, and the second
    // list is appended to it. The families are then looked for in the two prints together.
    QString fontes = nvx::testing::saidaPrograma(u"pdffonts"_s, {Pdf()});
    danfe.Fonte.Nome = nfCourierNew;
    const QString pdf = Pdf();
    // The blanks around "image" pick the type column of the pdfimages list. Logo and watermark on
    // each page make at least two such rows per page.
    const QString imagens = nvx::testing::saidaPrograma(u"pdfimages"_s, {u"-list"_s, pdf});
    // The logo on every page, the watermark on every page.
    EXPECT_GE(dt::Ocorrencias(imagens, u" image "_s), 2 * dt::PaginasPdf(pdf)) << imagens.toStdString();
    fontes += nvx::testing::saidaPrograma(u"pdffonts"_s, {pdf});
    for (const char* familia : {"LiberationMono", "LiberationSans", "LiberationSerif"})
        EXPECT_TRUE(fontes.contains(QString::fromLatin1(familia))) << familia << "\n" << fontes.toStdString();
    for (const QString& linha : fontes.split(u'\n'))
        if (linha.startsWith(u"Liberation"_s))
            EXPECT_TRUE(linha.contains(u" yes "_s)) << linha.toStdString();
}

TEST_F(DanfeRetrato, DadosRuinsImprimemSemCortarNemParar)
{
    // `procurados` are markers that must survive the print, mostly placed at the end of the spoilt
    // data so that a cut shows. `paginasMinimas` is a floor, not an exact count.
    struct Caso {
        const char* nome;
        std::function<void(TNFe&, TNvNFeDANFeRL&)> estragar;
        QStringList procurados;
        int paginasMinimas;
    };
    const QString semPicture = dir.filePath(u"nao-e-imagem.png"_s);
    QFile lixo(semPicture);
    ASSERT_TRUE(lixo.open(QIODevice::WriteOnly));
    lixo.write("isto nao e uma imagem");
    // Closed before printing, so the buffered bytes are on disk when the component opens the file.
    lixo.close();
    const QString vazio = dir.filePath(u"vazio.png"_s);
    // The temporary QFile creates the file and closes it at the end of the statement, leaving zero
    // bytes.
    QFile(vazio).open(QIODevice::WriteOnly);
    const QString enorme = dir.filePath(u"enorme.png"_s);
    QFile grande(enorme);
    ASSERT_TRUE(grande.open(QIODevice::WriteOnly));
    grande.write(PngEnorme());
    grande.close();
    // Each entry spoils one aspect of an otherwise authorised note. Palavras(999) gives 999 × 5 -
    // 1 = 4994 characters, so left(5000) cuts nothing and "fimdotexto" follows w999.
    const std::vector<Caso> casos = {
        {"500 volumes",
         [](TNFe& n, TNvNFeDANFeRL&) {
             for (int i = 1; i <= 500; ++i)
                 n.Transp.Vol.Add().nVol = QStringLiteral("V%1").arg(i, 3, 10, QLatin1Char('0'));
         },
         {u"V001"_s, u"V250"_s, u"V500"_s}, 3},
        {"120 duplicatas",
         [](TNFe& n, TNvNFeDANFeRL&) {
             for (int i = 1; i <= 120; ++i)
                 n.Cobr.Dup.Add().nDup = QStringLiteral("N%1").arg(i, 3, 10, QLatin1Char('0'));
         },
         {u"N001"_s, u"N120"_s}, 1},
        {"5.000 caracteres de continuacao",
         [](TNFe& n, TNvNFeDANFeRL&) { n.InfAdic.infCpl = Palavras(999).repeated(1).left(5000) + u" fimdotexto"_s; },
         {u"fimdotexto"_s}, 2},
        {"descricao e informacao longas",
         [](TNFe& n, TNvNFeDANFeRL& d) {
             // The description comes to 120 characters and the item's information to 483: 17
             // repeats of 28 characters plus the marker "fiminfo".
             n.Det[0].Prod.xProd = u"DESCRICAO "_s.repeated(12);
             n.Det[0].infAdProd = u"Lote 1234; validade 12/2027 "_s.repeated(17) + u"fiminfo"_s;
             d.ExibeInforAdicProduto = infSeparadamente;
         },
         {u"fiminfo"_s}, 1},
        {"marcacao e controle",
         [](TNFe& n, TNvNFeDANFeRL&) {
             // The tags and the ampersand must print as they are typed, not be taken for markup,
             // and the control characters must not stop the print.
             n.Det[0].Prod.xProd = u"<b>Livro & Cia</b>\u0001\u0007 fim"_s;
             n.Dest.xNome = u"A & B <Ltda>"_s;
         },
         {u"<b>Livro & Cia</b>"_s, u"A & B <Ltda>"_s}, 1},
        {"palavra sem espacos",
         [](TNFe& n, TNvNFeDANFeRL&) { n.Det[0].Prod.xProd = u"X"_s.repeated(150) + u"Y"_s; },
         {u"XXXXXXXXXX"_s, u"Y"_s}, 1},
        {"sem itens, destinatario, transporte nem protocolo",
         [](TNFe& n, TNvNFeDANFeRL&) {
             n.Det.Clear();
             n.Dest = TDest();
             n.Transp = TTransp();
             n.Ide.dSaiEnt = TDateTime();
             // Clearing the protocol makes the note count as not sent, which is the text this case
             // looks for.
             n.procNFe = TProcNFe();
         },
         {u8("DESTINATÁRIO / REMETENTE"), u8("NF-E NÃO ENVIADA PARA SEFAZ")}, 1},
        {"chave curta",
         [](TNFe& n, TNvNFeDANFeRL&) { n.infNFe.ID = u"NFe3526031122233300018155"_s; }, {u"3526 0311 2223"_s}, 1},
        {"logo e marca ausentes", [](TNFe&, TNvNFeDANFeRL& d) { d.Logo = u"/nao/existe.png"_s; d.MarcadAgua = u"/nao/existe.png"_s; },
         {u"DANFE"_s}, 1},
        {"logo e marca que nao sao imagens",
         [semPicture, vazio](TNFe&, TNvNFeDANFeRL& d) {
             d.Logo = semPicture;
             d.MarcadAgua = vazio;
         },
         {u"DANFE"_s}, 1},
        {"logo e marca de 20.000 x 20.000",
         [enorme](TNFe&, TNvNFeDANFeRL& d) {
             d.Logo = enorme;
             d.MarcadAgua = enorme;
         },
         {u"DANFE"_s}, 1},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        const QString pdf = PdfDe(c.estragar);
        ASSERT_TRUE(QFile::exists(pdf));
        const QStringList paginas = PaginasJuntas(pdf);
        EXPECT_GE(paginas.size(), c.paginasMinimas);
        const QString tudo = paginas.join(u' ');
        for (const QString& p : c.procurados)
            EXPECT_TRUE(tudo.contains(p)) << p.toStdString();
        // Nothing of the body under the additional data of page 1.
        const auto dados = dt::Posicoes(pdf, u"ADICIONAIS"_s);
        ASSERT_FALSE(dados.empty());
        // Applies to page 1 alone, where the body must end above the additional data. "DANFE" is
        // exempt because it belongs to the document's own wording and is not a marker put into the
        // body.
        for (const QString& p : c.procurados)
            for (const auto& onde : dt::Posicoes(pdf, p))
                if (onde.pagina == 1 && p != u"DANFE"_s)
                    EXPECT_LT(onde.topo, dados[0].topo) << p.toStdString();
    }
    // The short key prints and no barcode stands for it.
    TNFe curta;
    dt::PreencherAutorizada(curta);
    curta.infNFe.ID = u"NFe3526031122233300018155"_s;
    danfe.ImprimirDANFEPDF(&curta);
    // An empty result means that no barcode was read anywhere in the PDF, neither a partial key
    // nor a padded one.
    EXPECT_EQ(dt::CodigosPdf(danfe.ArquivoPDF(), dir.path()), QString());
}

TEST_F(DanfeRetrato, TresNotasNumUmTrabalhoNaFila)
{
    TNvNFe nvnfe;
    // Links the component to the collection, so that ImprimirDANFE() without a note prints the
    // three notes added below.
    nvnfe.SetDANFE(&danfe);
    for (int i : {1, 2, 3}) {
        TNFe& n = nvnfe.NotasFiscais().Add().NFe();
        dt::PreencherAutorizada(n);
        // The notes get the numbers 1234, 1235 and 1236, and each key is rebuilt because it
        // contains the number.
        n.Ide.nNF = 1233 + i;
        dt::AtualizarChave(n);
        if (i == 2)
            for (int k = 2; k <= 60; ++k)
                nfe::teste::AdicionarItem(n, k);
    }
    danfe.Impressora = u"Notas_Fiscais"_s;
    QStringList trabalhos;
    QByteArray documento;
    device::CupsServico servico;
    // The default queue has another name than the chosen printer, so a job sent to the default
    // would fail the check on its prefix.
    servico.filaPadrao = [] { return u"Padrao"_s; };
    // Stands in for the print system and records what it is sent. It captures the local variables
    // by reference, so it must not stay installed after they are gone.
    servico.enviaDocumento = [&](const QString& fila, const QString& titulo, const QByteArray& dados, const QString&,
                                 int) {
        trabalhos << fila + u" "_s + titulo;
        documento = dados;
    };
    device::setCupsServico(servico);
    danfe.ImprimirDANFE();
    // Taken out straight after the print and before any ASSERT can leave the test, so no later
    // test calls into variables that no longer exist.
    device::setCupsServico({});
    ASSERT_EQ(trabalhos.size(), 1);
    EXPECT_TRUE(trabalhos[0].startsWith(u"Notas_Fiscais "_s));
    // The readers of the PDF take a path, so the captured bytes go to a file, closed before it is
    // read.
    QFile job(dir.filePath(u"job.pdf"_s));
    ASSERT_TRUE(job.open(QIODevice::WriteOnly));
    job.write(documento);
    job.close();
    const QStringList paginas = PaginasJuntas(job.fileName());
    // Note 2 has k pages of its own; each note counts its own from 1.
    const int k = int(paginas.size()) - 2;
    ASSERT_GE(k, 2);
    EXPECT_TRUE(paginas[0].contains(u"fl. 1/1"_s));
    for (int i = 1; i <= k; ++i)
        EXPECT_TRUE(paginas[i].contains(QStringLiteral("fl. %1/%2").arg(i).arg(k))) << i;
    EXPECT_TRUE(paginas.last().contains(u"fl. 1/1"_s));
    // Number 1236 padded to nine digits shows that the last page is the third note and the order
    // was kept.
    EXPECT_TRUE(paginas.last().contains(u"000001236"_s));

    // A queue that refuses: the print system's reason reaches the caller.
    servico.enviaDocumento = [](const QString&, const QString&, const QByteArray&, const QString&, int) {
        // Throws a plain std::runtime_error, while the caller must receive ENvDFeException: the
        // component has to catch and convert it.
        throw std::runtime_error("fila Notas_Fiscais recusou o trabalho");
    };
    // Installed again because the service was reset after the first print; `servico` still holds
    // the default queue set above.
    device::setCupsServico(servico);
    EXPECT_THROW(danfe.ImprimirDANFE(), ENvDFeException);
    // The service is global, so it is cleared for the tests that follow.
    device::setCupsServico({});
}

} // namespace
