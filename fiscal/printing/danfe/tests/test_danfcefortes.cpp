// The 80 mm DANFC-e: PDFs written by the banded layout and read back.
#include "fiscal/nfe_model/chaveacesso.h"
#include "fiscal/nfe_model/envdfeexception.h"
#include "fiscal/nfe_model/tests/documentonfe.h"
#include "fiscal/nfe_model/tnfe.h"
#include "fiscal/printing/danfe/tests/pdfdanfce.h"
#include "fiscal/printing/danfe/tnvnfedanfcefortes.h"
#include "platform/base/utf8.h"
#include "platform/device/cupsfilas.h"
#include "platform/device/enverror.h"
#include "platform/testing/scriptedui.h"

#include <QBuffer>
#include <QDialog>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace nvx;
using namespace nvx::danfe;
using namespace nvx::danfe::teste;
using namespace nvx::nfe;

namespace {

using DanfceFortes = TesteDANFCe<TNvNFeDANFCeFortes>;

// Checks the paper size through pdfinfo: the width must follow LarguraBobina, and the length must
// follow the content, with one page however many items there are.
TEST_F(DanfceFortes, PapelDaLarguraDaBobinaEUmaSoPagina)
{
    struct Caso {
        int largura;
        double mm;
    } casos[] = {{302, 80}, {219, 58}};
    // The same component prints both widths in turn, so the second pass also shows that a changed
    // LarguraBobina takes effect on the next rendering. It stays at 219 for the rest of the test.
    for (const Caso& c : casos) {
        danfce.LarguraBobina = c.largura;
        danfce.ImprimirDANFEPDF(&nfe);
        const QSizeF pagina = TamanhoPaginaMm(danfce.ArquivoPDF());
        EXPECT_NEAR(pagina.width(), c.mm, 0.2) << c.largura;
        EXPECT_EQ(PaginasPdf(danfce.ArquivoPDF()), 1);
    }
    // The roll grows with the items instead of breaking into pages.
    const double curta = TamanhoPaginaMm(danfce.ArquivoPDF()).height();
    // Items 3 to 40 add 38 to the two already there. Both heights are measured on the 58 mm roll,
    // since that was the last width set, so the difference comes from the items alone.
    for (int i = 3; i <= 40; ++i)
        nfe::teste::AdicionarItem(nfe, i);
    danfce.ImprimirDANFEPDF(&nfe);
    EXPECT_EQ(PaginasPdf(danfce.ArquivoPDF()), 1);
    // Each added item must lengthen the roll by more than 6 mm on average: 38 * 6 = 228 mm over
    // the short receipt.
    EXPECT_GT(TamanhoPaginaMm(danfce.ArquivoPDF()).height(), curta + 38 * 6);
}

// Prints the authorised NFC-e with default options and looks for each block of the receipt in the
// extracted text, then for the notices that must stay away, then decodes the QR code.
TEST_F(DanfceFortes, ReciboAutorizadoLidoDeVolta)
{
    const QString texto = Texto();
    // Without a document name set, the file is called after the 44-digit key.
    EXPECT_EQ(danfce.ArquivoPDF(), dir.filePath(Chave() + QStringLiteral("-nfe.pdf")));
    // Texto() folds blanks and line breaks, so an expected text may span columns or wrapped lines.
    // The amounts agree with each other: 200,00 paid less the total of 182,00 leaves the 18,00 of
    // change.
    for (const QString& trecho : {
             u8("DOCUMENTO AUXILIAR DA NOTA FISCAL DE CONSUMIDOR ELETRÔNICA"),
             u8("CNPJ: 11.222.333/0001-81 Livraria Norvane Ltda"),
             u8("Rua Augusta, 1500 Consolação - São Paulo - SP 01305-100"),
             u8("Dom Casmurro - Edição de bolso"),
             u8("Memórias Póstumas"),
             u8("QTD. TOTAL DE ITENS 002"),
             u8("VALOR TOTAL R$ 182,00"),
             u8("Cartão de Débito 200,00"),
             u8("Troco R$ 18,00"),
             u8("Consulte pela Chave de Acesso em"),
             u8("https://www.nfce.fazenda.sp.gov.br/consulta"),
             FormatarChaveAcesso(Chave()),
             u8("CONSUMIDOR NÃO IDENTIFICADO"),
             u8("NFC-e nº 000001234 Série 001 05/03/2026 14:07:09"),
             u8("Protocolo de Autorização: 135260000012345"),
             u8("Data de Autorização 05/03/2026 14:10:00"),
             u8("nvx - gestão comercial"),
         })
        EXPECT_TRUE(texto.contains(trecho)) << trecho.toStdString() << "\n" << texto.toStdString();
    // The item's quantity, unit and price group and its total spread across the line.
    EXPECT_TRUE(texto.contains(QStringLiteral("2 UN X 45,50 91,00"))) << texto.toStdString();
    // These belong to other situations: adjusted amounts, homologation, cancellation, and a copy
    // label or notice for a document without protocol. The search is case-sensitive, and "Via "
    // keeps its blank so that it matches only the label.
    for (const char* ausente : {"VALOR A PAGAR R$", "Valor Líquido", "HOMOLOGAÇÃO", "CANCELADA", "Via ",
                                "NÃO ENVIADA"})
        EXPECT_FALSE(texto.contains(u8(ausente))) << ausente;
    // Equality rather than a search: the page must hold exactly one readable code, carrying the
    // document's own qrCode text unchanged.
    EXPECT_EQ(CodigosPdf(danfce.ArquivoPDF(), dir.path()), QStringLiteral("QR-Code:") + QLatin1String(QRCodeNFCe));
}

// Changes one circumstance of the authorised NFC-e at a time and counts the notices. A count of 0
// demands absence, and a count of 2 that the notice prints in both of its places.
TEST_F(DanfceFortes, SituacoesDoDocumento)
{
    struct Caso {
        const char* nome;
        std::function<void(TNFe&, TNvNFeDANFCeFortes&)> preparar;
        std::vector<std::pair<const char*, int>> vezes;   // a text and how often it prints
    } casos[] = {
        {"homologação",
         [](TNFe& n, TNvNFeDANFCeFortes&) { n.Ide.tpAmb = taHomologacao; },
         {{"EMITIDA EM AMBIENTE DE HOMOLOGAÇÃO", 2}, {"SEM VALOR FISCAL", 2}}},
        {"cancelada", [](TNFe&, TNvNFeDANFCeFortes& d) { d.NFeCancelada = true; }, {{"NFC-e CANCELADA", 1}}},
        {"não enviada",
         [](TNFe& n, TNvNFeDANFCeFortes&) {
             // An empty procNFe takes away protocol and status together, which is what makes the
             // receipt count as not sent. The copy label then defaults to "Via Empresa".
             n.procNFe = TProcNFe();
         },
         {{"NFC-E NÃO ENVIADA PARA SEFAZ", 1}, {"Via Empresa", 1}, {"Protocolo de Autorização", 0}}},
        {"contingência sem protocolo, via do consumidor",
         [](TNFe& n, TNvNFeDANFCeFortes& d) {
             // Offline emission without a protocol replaces the "not sent" notice with the
             // contingency one. The case after the next keeps the protocol with the same tpEmis
             // and expects no contingency text at all, so both conditions are needed.
             n.Ide.tpEmis = teOffLine;
             n.procNFe = TProcNFe();
             d.ViaConsumidor = true;
         },
         {{"EMITIDA EM CONTINGÊNCIA", 2}, {"Pendente de Autorização", 2}, {"Via Consumidor", 1},
          {"NÃO ENVIADA", 0}}},
        {"contingência já autorizada",
         [](TNFe& n, TNvNFeDANFCeFortes&) { n.Ide.tpEmis = teOffLine; },
         {{"CONTINGÊNCIA", 0}, {"Via ", 0}}},
        {"consumidor com CPF",
         [](TNFe& n, TNvNFeDANFCeFortes&) {
             // The length of CNPJCPF decides label and mask: 11 digits print as CPF
             // 123.456.789-09, and the 14 digits of the next case as CNPJ 11.444.777/0001-61. A
             // name alone, as in the last case, does not identify the consumer.
             n.Dest.CNPJCPF = QStringLiteral("12345678909");
             n.Dest.xNome = u8("Maria da Silva");
             n.Dest.EnderDest.xLgr = QStringLiteral("Rua Um");
             n.Dest.EnderDest.nro = QStringLiteral("10");
             n.Dest.EnderDest.xMun = QStringLiteral("Campinas");
         },
         {{"CONSUMIDOR CPF: 123.456.789-09", 1}, {"Maria da Silva", 1}, {"Rua Um 10 Campinas", 1},
          {"NÃO IDENTIFICADO", 0}}},
        {"consumidor com CNPJ",
         [](TNFe& n, TNvNFeDANFCeFortes&) { n.Dest.CNPJCPF = QStringLiteral("11444777000161"); },
         {{"CONSUMIDOR CNPJ: 11.444.777/0001-61", 1}}},
        {"consumidor estrangeiro",
         [](TNFe& n, TNvNFeDANFCeFortes&) { n.Dest.idEstrangeiro = QStringLiteral("AB123"); },
         {{"CONSUMIDOR Id. Estrangeiro: AB123", 1}}},
        {"sem nome do consumidor identificado, nome não identificado não aparece",
         [](TNFe& n, TNvNFeDANFCeFortes&) { n.Dest.xNome = u8("Fulano Oculto"); },
         {{"Fulano Oculto", 0}, {"CONSUMIDOR NÃO IDENTIFICADO", 1}}},
    };
    // Document and component are built anew for each case, so an option such as NFeCancelada or
    // ViaConsumidor cannot leak into the next one. The fixture's own pair stays unused here.
    for (const Caso& c : casos) {
        TNFe n;
        PreencherNFCe(n);
        TNvNFeDANFCeFortes d;
        ConfigurarDANFCe(d, dir.path());
        // The case's changes come after the defaults and before printing, so they override what
        // both helpers set.
        c.preparar(n, d);
        d.ImprimirDANFEPDF(&n);
        const QString texto = TextoPdf(d.ArquivoPDF());
        for (const auto& [trecho, vezes] : c.vezes)
            EXPECT_EQ(Ocorrencias(texto, u8(trecho)), vezes) << c.nome << ": " << trecho << "\n" << texto.toStdString();
    }
}

// Follows discount, freight and other charges from the first item to the totals. That item is 2 x
// 45,50 = 91,00, so the net values are 91 - 1 = 90,00, then 91 - 1 + 2 = 92,00, and 91 + 3 =
// 94,00.
TEST_F(DanfceFortes, AjustesDoItemETotais)
{
    struct Caso {
        const char* nome;
        double desconto, frete, outros;
        std::vector<const char*> presentes, ausentes;
    } casos[] = {
        {"só desconto", 1, 0, 0,
         {"Desconto -1,00", "Valor Líquido 90,00", "Descontos R$ -1,00", "VALOR A PAGAR R$"},
         {"Frete"}},
        {"desconto e frete", 1, 2, 0,
         {"Desconto -1,00", "Frete +2,00", "Valor Líquido 92,00", "Frete R$ +2,00", "VALOR A PAGAR R$"},
         {"Valor Líquido 90,00", "Acréscimo"}},
        {"acréscimo", 0, 0, 3,
         {"Acréscimo +3,00", "Valor Líquido 94,00", "Acréscimos R$ +3,00", "VALOR A PAGAR R$"},
         {"Desconto"}},
    };
    // The fixture's document is reused, so all three amounts are assigned in every case, zeros
    // included; otherwise the discount of one case would show in the next.
    for (const Caso& c : casos) {
        TProd& p = nfe.Det[0].Prod;
        p.vDesc = Currency::fromDouble(c.desconto);
        p.vFrete = Currency::fromDouble(c.frete);
        p.vOutro = Currency::fromDouble(c.outros);
        // The totals are fields of their own in the document and are set to match the item, the
        // only one with adjustments.
        nfe.Total.ICMSTot.vDesc = p.vDesc;
        nfe.Total.ICMSTot.vFrete = p.vFrete;
        nfe.Total.ICMSTot.vOutro = p.vOutro;
        const QString texto = Texto();
        for (const char* t : c.presentes)
            EXPECT_TRUE(texto.contains(u8(t))) << c.nome << ": " << t << "\n" << texto.toStdString();
        for (const char* t : c.ausentes)
            EXPECT_FALSE(texto.contains(u8(t))) << c.nome << ": " << t;
    }
    // Without the option no adjustment line prints, the totals still do.
    danfce.ImprimeDescAcrescItem = false;
    // The document still holds the last case's charge of 3,00, which is why the totals must show
    // "+3,00" while the item's net line is gone.
    const QString texto = Texto();
    EXPECT_FALSE(texto.contains(QStringLiteral("Valor Líquido")));
    EXPECT_TRUE(texto.contains(QStringLiteral("Acréscimos R$ +3,00")));
}

TEST_F(DanfceFortes, NomeDoArquivoEDocumentoDoComponente)
{
    // A document name replaces both the key and the "-nfe" suffix in the file name.
    danfce.SetNomeDocumento(QStringLiteral("recibo"));
    danfce.ImprimirDANFEPDF(&nfe);
    EXPECT_EQ(danfce.ArquivoPDF(), dir.filePath(QStringLiteral("recibo.pdf")));
    EXPECT_EQ(danfce.NFe(), &nfe);

    // A component never given a document must refuse to print and leave no file path behind. If
    // nothing were thrown, `mensagem` would stay empty and the comparison below would fail.
    TNvNFeDANFCeFortes semNota;
    QString mensagem;
    try {
        semNota.ImprimirDANFEPDF();
    } catch (const ENvDFeException& e) {
        mensagem = e.mensagem();
    }
    EXPECT_EQ(mensagem, u8("Componente NvNFe não atribuído"));
    EXPECT_TRUE(semNota.ArquivoPDF().isEmpty());
}

TEST_F(DanfceFortes, LogoETextoDoEmitente)
{
    QImage imagem(120, 60, QImage::Format_RGB32);
    imagem.fill(Qt::blue);
    QByteArray png;
    QBuffer b(&png);
    b.open(QIODevice::WriteOnly);
    imagem.save(&b, "PNG");
    danfce.ImprimeNomeFantasia = true;
    // Logo takes either image bytes, one Latin-1 character per byte, or a file path. The three
    // values are a valid PNG, a path that cannot be loaded and none; the issuer's text must print
    // with each of them.
    for (const QString& logo : {QString::fromLatin1(png), QStringLiteral("C:\\logos\\quebrado.bmp"), QString()}) {
        danfce.Logo = logo;
        const QString texto = Texto();
        EXPECT_TRUE(texto.contains(QStringLiteral("Norvane"))) << texto.toStdString();
        EXPECT_TRUE(texto.contains(QStringLiteral("CNPJ: 11.222.333/0001-81")));
    }
}

// On the print system: the printer named, or the one chosen in the printer
// dialog (none chosen: nothing printed), the copies, a refused job's reason,
// and the preview.
TEST_F(DanfceFortes, ImpressaoNaFilaDialogoEPreview)
{
    nvx::testing::ScopedUi ui;
    QString fila;
    int copias = 0;
    QByteArray documento;
    // Replaces the print service with functions that record the queue, the copies and the bytes in
    // the locals above, so nothing reaches a real printer.
    device::CupsServico s;
    s.filaPadrao = [] { return QStringLiteral("Padrao"); };
    s.enviaDocumento = [&](const QString& f, const QString&, const QByteArray& dados, const QString&, int n) {
        fila = f;
        copias = n;
        documento = dados;
    };
    device::setCupsServico(s);

    // With a printer named, the job goes straight to it with the copies set on the component.
    danfce.Impressora = QStringLiteral("Balcao");
    danfce.SetNumCopias(2);
    danfce.ImprimirDANFE(&nfe);
    EXPECT_EQ(fila, QStringLiteral("Balcao"));
    EXPECT_EQ(copias, 2);
    // The job is the roll itself.
    const QString job = dir.filePath(QStringLiteral("job.pdf"));
    // The bytes handed to the queue are saved as a file so that the same PDF readers can check
    // them. The width is 80 mm because LarguraBobina was left at its default.
    QFile f(job);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(documento);
    f.close();
    EXPECT_NEAR(TamanhoPaginaMm(job).width(), 80, 0.2);
    EXPECT_TRUE(TextoPdf(job).contains(FormatarChaveAcesso(Chave())));

    // An empty Impressora makes the component ask in the printer dialog, whose 3 copies then win
    // over the 2 set before.
    danfce.Impressora.clear();
    ui.answerPrinter(QStringLiteral("Escolhida"), 3);
    danfce.ImprimirDANFE(&nfe);
    EXPECT_EQ(fila, QStringLiteral("Escolhida"));
    EXPECT_EQ(copias, 3);
    // Cleared first, so that an empty name after the call proves no job was sent; otherwise
    // "Escolhida" would remain from the previous one.
    fila.clear();
    ui.answerPrinter(QString());
    danfce.ImprimirDANFE(&nfe);
    EXPECT_TRUE(fila.isEmpty());

    // A refusal by the device must reach the caller as ENvDFeException with its text unchanged.
    s.enviaDocumento = [](const QString&, const QString&, const QByteArray&, const QString&, int) {
        throw device::ENvDevice(u8("Erro ao enviar para a impressora Balcao: fila parada"));
    };
    device::setCupsServico(s);
    danfce.Impressora = QStringLiteral("Balcao");
    QString mensagem;
    try {
        danfce.ImprimirDANFE(&nfe);
    } catch (const ENvDFeException& e) {
        mensagem = e.mensagem();
    }
    EXPECT_EQ(mensagem, u8("Erro ao enviar para a impressora Balcao: fila parada"));

    danfce.MostraPreview = true;
    bool previa = false;
    // The handler runs while the preview is open, notes whether the preview widget is inside, and
    // closes the dialog so that ImprimirDANFE can return. The refusing service is still set, so a
    // job sent from here would throw.
    ui.onModal([&](QDialog& d) {
        previa = d.findChild<QObject*>(QStringLiteral("QRPreview")) != nullptr;
        d.close();
        return 0;
    });
    danfce.ImprimirDANFE(&nfe);
    EXPECT_TRUE(previa);
    // The service is shared by the whole process; an empty one is put back so that later tests do
    // not use this one's.
    device::setCupsServico({});
}

// Each prints what it has and never stops; data prints as text, never as markup.
TEST_F(DanfceFortes, DadosRuinsImprimemOQueHa)
{
    // One component prints all the documents in turn, so each case also shows that the previous
    // bad document left nothing behind that stops it.
    for (const DadoRuim& c : DadosRuins()) {
        TNFe n;
        PreencherNFCe(n);
        c.estragar(n);
        danfce.ImprimirDANFEPDF(&n);
        // The roll must stay on one page even with 500 items. The failure message is cut to 3000
        // characters because that receipt's text is very long.
        const QString texto = TextoPdf(danfce.ArquivoPDF());
        EXPECT_TRUE(texto.contains(QString::fromUtf8(c.procurado))) << c.nome << "\n" << texto.left(3000).toStdString();
        EXPECT_EQ(PaginasPdf(danfce.ArquivoPDF()), 1) << c.nome;
    }
}

} // namespace
