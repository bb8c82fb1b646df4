// The A4 DANFC-e: PDFs written by the banded layout and read back.
#include "fiscal/nfe_model/chaveacesso.h"
#include "fiscal/nfe_model/tests/documentonfe.h"
#include "fiscal/nfe_model/tnfe.h"
#include "fiscal/printing/danfe/tests/pdfdanfce.h"
#include "fiscal/printing/danfe/tnvnfedanfcefortesa4.h"
#include "platform/base/utf8.h"
#include "platform/testing/screendriver.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace nvx;
using namespace nvx::danfe;
using namespace nvx::danfe::teste;
using namespace nvx::nfe;

namespace {

using DanfceA4 = TesteDANFCe<TNvNFeDANFCeFortesA4>;

// Prints the authorised NFC-e with default options and checks the sheet size, the texts of each
// area and the decoded QR code.
TEST_F(DanfceA4, DocumentoAutorizadoLidoDeVolta)
{
    // Set before rendering, since the municipal registration is among the texts expected below.
    nfe.Emit.IM = QStringLiteral("1234567");
    const QString texto = Texto();
    EXPECT_EQ(danfce.ArquivoPDF(), dir.filePath(Chave() + QStringLiteral("-nfe.pdf")));
    const QSizeF pagina = TamanhoPaginaMm(danfce.ArquivoPDF());
    EXPECT_NEAR(pagina.width(), 210, 1);
    EXPECT_NEAR(pagina.height(), 297, 1);
    // Each text is searched in the folded output, so a whole table row reads as one line: 2,00 UN
    // at R$ 45,50 gives R$ 91,00, followed by the zero discount and surcharge columns. The
    // document number prints as 1.234 here, without leading zeros.
    for (const char* trecho : {
             "Livraria Norvane Ltda", "CNPJ: 11.222.333/0001-81", "Inscrição Municipal: 1234567",
             "Inscrição Estadual: 110.042.490.114",
             "Rua Augusta, 1500 - Consolação - São Paulo - SP - 01305-100 - TEL: (11)3333-4444",
             "DANFE NFC-e - Documento Auxiliar da Nota Fiscal de Consumidor Eletrônica",
             "Não permite aproveitamento de crédito de ICMS",
             "Produto Descrição do Produto Quantidade Vlr.Unitário Valor Total Desconto Acréscimo",
             "9788535902778 Dom Casmurro - Edição de bolso 2,00 UN R$ 45,50 R$ 91,00 R$ 0,00 R$ 0,00",
             "Quantidade Total de Itens: 2", "Subtotal : R$ 182,00", "VALOR TOTAL : R$ 182,00",
             "Forma de Pagamento Valor Pago", "Cartão de Débito R$ 200,00", "Troco : R$ 18,00",
             "ÁREA DE MENSAGEM FISCAL", "Número 1.234 Série 001 Emissão 05/03/2026 14:07:09",
             "Consulte pela Chave de Acesso em https://www.nfce.fazenda.sp.gov.br/consulta", "CHAVE DE ACESSO",
             "CONSUMIDOR CONSUMIDOR NÃO IDENTIFICADO", "Consulta via leitor de QR Code",
             "Protocolo de Autorização: 135260000012345 05/03/2026 14:10:00", "nvx - gestão comercial"})
        EXPECT_TRUE(texto.contains(u8(trecho))) << trecho << "\n" << texto.toStdString();
    EXPECT_TRUE(texto.contains(FormatarChaveAcesso(Chave())));
    // The last text ends in "DE" on purpose: "ÁREA DE MENSAGEM FISCAL" does print, and only the
    // taxpayer's area must be absent. Likewise "Valor Desconto" is the totals line, not the
    // "Desconto" column.
    for (const char* ausente : {"RECEBEMOS DE", "CANCELADA", "Valor Frete", "Valor Desconto", "ÁREA DE MENSAGEM DE"})
        EXPECT_FALSE(texto.contains(u8(ausente))) << ausente;
    // The QR code authorised, not one built again.
    EXPECT_EQ(CodigosPdf(danfce.ArquivoPDF(), dir.path()), QStringLiteral("QR-Code:") + QLatin1String(QRCodeNFCe));
}

// Prints a document of several pages twice, with and without the consumer's name, and checks page
// by page where the receipt stub, the column header and the QR code area fall.
TEST_F(DanfceA4, CanhotoSoNaPrimeiraPaginaQuandoOConsumidorTemNome)
{
    // 88 items are added to the two already there, 90 in all, enough to need a second page.
    for (int i = 3; i <= 90; ++i)
        nfe::teste::AdicionarItem(nfe, i);
    nfe.Dest.CNPJCPF = QStringLiteral("12345678909");
    // The CPF stays the same in both passes, so the name alone decides whether the stub prints.
    for (const char* nome : {"Maria da Silva", ""}) {
        nfe.Dest.xNome = QString::fromUtf8(nome);
        danfce.ImprimirDANFEPDF(&nfe);
        const QString bruto = TextoPaginasPdf(danfce.ArquivoPDF());
        // pdftotext ends each page with a form feed, so the split would leave an empty piece after
        // the last page; SkipEmptyParts drops it and the piece count equals that of pages with
        // text.
        const QStringList paginas = bruto.split(QLatin1Char('\f'), Qt::SkipEmptyParts);
        // An assertion, because the checks below index the first page and would mean nothing on a
        // single sheet.
        ASSERT_GE(paginas.size(), 2) << nome;
        const bool comNome = *nome != 0;
        EXPECT_EQ(paginas[0].simplified().contains(
                      u8("RECEBEMOS DE Livraria Norvane Ltda OS PRODUTOS / SERVIÇOS CONSTANTES DA NOTA FISCAL")),
                  comNome)
            << nome;
        // The stub's amount is the document's stored total, which stays at 182,00 although items
        // were added.
        EXPECT_EQ(paginas[0].simplified().contains(u8("DEST. / REM.: Maria da Silva - VALOR TOTAL: R$ 182,00")),
                  comNome);
        for (const QString& p : paginas.mid(1))
            EXPECT_FALSE(p.contains(QStringLiteral("RECEBEMOS")));
        // The column header on every page, and every item printed once.
        for (const QString& p : paginas)
            if (p.contains(QStringLiteral("9788535902778")))
                EXPECT_TRUE(p.simplified().contains(u8("Descrição do Produto"))) << nome;
        // Counted over the raw text of all pages: each of the 90 items carries this code, so a row
        // lost or repeated at a page break changes the number.
        EXPECT_EQ(Ocorrencias(bruto, QStringLiteral("9788535902778")), 90);
        EXPECT_TRUE(paginas.last().contains(QStringLiteral("Consulta via leitor de QR Code")));
    }
}

// Checks the sentence on approximate taxes in its three modes. In trbNormal the shares that are
// zero drop out and "e" joins the last two that remain; with all of them zero nothing prints.
TEST_F(DanfceA4, SentencaDosTributos)
{
    struct Caso {
        TdfTributos modo;
        double federal, estadual, municipal;
        const char* sentenca;   // empty: no sentence
        // The separate form also prints what is left of the total: 182 - (1 + 2 + 3) = 176,00.
        // With no state share it names services only, and 182 - (1 + 3) = 178,00.
        const char* liquido;    // the label and value of the separate form
    } casos[] = {
        {trbNormal, 1, 0, 3, "Tributos aproximadamente R$: 1,00 Federal e 3,00 municipal", nullptr},
        {trbNormal, 1, 2, 3, "Tributos aproximadamente R$: 1,00 Federal, 2,00 Estadual e 3,00 municipal", nullptr},
        {trbNormal, 1, 2, 0, "Tributos aproximadamente R$: 1,00 Federal e 2,00 Estadual", nullptr},
        {trbNormal, 0, 0, 0, "", nullptr},
        {trbSeparadamente, 1, 2, 3, "Você pagou aproximadamente :", "pelos produtos/serviços : R$ 176,00"},
        {trbSeparadamente, 1, 0, 3, "Você pagou aproximadamente :", "pelos serviços : R$ 178,00"},
        {trbNenhum, 1, 2, 3, "", nullptr},
    };
    for (const Caso& c : casos) {
        // Component and document are shared by all the cases, so the mode and the three amounts
        // are set each time. The trbNenhum case keeps nonzero amounts to show that the mode alone
        // silences the sentence.
        danfce.ImprimeTributos = c.modo;
        danfce.vTribFed = c.federal;
        danfce.vTribEst = c.estadual;
        danfce.vTribMun = c.municipal;
        const QString texto = Texto();
        // Guards the spelling of the printed word: this misspelt form must not appear in any mode.
        EXPECT_FALSE(texto.contains(QStringLiteral("aproxidamente")));
        if (*c.sentenca)
            EXPECT_TRUE(texto.contains(u8(c.sentenca))) << c.sentenca << "\n" << texto.toStdString();
        else
            EXPECT_FALSE(texto.contains(QStringLiteral("aproximadamente"))) << texto.toStdString();
        // The federal line of its own belongs to the separate form, so it must be there in that
        // mode and absent in the other two.
        EXPECT_EQ(texto.contains(QStringLiteral("Tributos Federais :")), c.modo == trbSeparadamente);
        if (c.liquido)
            EXPECT_TRUE(texto.contains(u8(c.liquido))) << c.liquido << "\n" << texto.toStdString();
    }
    // The approximate total and its source.
    nfe.Total.ICMSTot.vTotTrib = Currency::fromDouble(12.34);
    danfce.FonteTributos = QStringLiteral("IBPT");
    danfce.ChaveTributos = QStringLiteral("A1B2");
    EXPECT_TRUE(Texto().contains(
        u8("Informação dos Tributos Totais (Lei Federal 12.741/2012 ) R$ 12,34Fonte : IBPT A1B2")));
}

// Changes one circumstance at a time and counts the resulting texts, as notices, as totals lines
// or as whole areas; 0 demands absence.
TEST_F(DanfceA4, SituacoesEAreas)
{
    struct Caso {
        const char* nome;
        std::function<void(TNFe&, TNvNFeDANFCeFortesA4&)> preparar;
        std::vector<std::pair<const char*, int>> vezes;
    } casos[] = {
        {"cancelada", [](TNFe&, TNvNFeDANFCeFortesA4& d) { d.NFeCancelada = true; }, {{"NF-e CANCELADA", 1}}},
        {"homologação", [](TNFe& n, TNvNFeDANFCeFortesA4&) { n.Ide.tpAmb = taHomologacao; },
         {{"EMITIDA EM AMBIENTE DE HOMOLOGAÇÃO - SEM VALOR FISCAL", 1}}},
        {"contingência em homologação",
         [](TNFe& n, TNvNFeDANFCeFortesA4&) {
             n.Ide.tpAmb = taHomologacao;
             // Both conditions together must give one combined notice instead of two separate
             // ones.
             n.Ide.tpEmis = teOffLine;
         },
         {{"EMITIDA EM CONTINGÊNCIA - AMBIENTE DE HOMOLOGAÇÃO - SEM VALOR FISCAL", 1}}},
        {"não enviada", [](TNFe& n, TNvNFeDANFCeFortesA4&) { n.procNFe = TProcNFe(); },
         {{"NFC-E NÃO ENVIADA PARA SEFAZ", 1}, {"Protocolo de Autorização", 0}}},
        {"frete e desconto",
         [](TNFe& n, TNvNFeDANFCeFortesA4&) {
             // Only the document's totals are changed, not its items: the three lines are printed
             // from ICMSTot.
             n.Total.ICMSTot.vFrete = Currency::fromDouble(2);
             n.Total.ICMSTot.vDesc = Currency::fromDouble(1.5);
             n.Total.ICMSTot.vOutro = Currency::fromDouble(0.25);
         },
         {{"Valor Frete : R$ 2,00", 1}, {"Valor Desconto : R$ 1,50", 1}, {"Valor Acréscimo : R$ 0,25", 1}}},
        {"observações sem informação complementar",
         [](TNFe& n, TNvNFeDANFCeFortesA4&) {
             // An observation by itself does not open the taxpayer's area; the next case adds
             // infCpl, and only then do both print.
             auto& o = n.InfAdic.obsCont.New();
             o.xCampo = QStringLiteral("Vendedor");
             o.xTexto = QStringLiteral("Ana");
         },
         {{"ÁREA DE MENSAGEM DE INTERESSE DO CONTRIBUINTE", 0}, {"Vendedor", 0}}},
        {"observações e informação complementar",
         [](TNFe& n, TNvNFeDANFCeFortesA4&) {
             auto& o = n.InfAdic.obsCont.New();
             o.xCampo = QStringLiteral("Vendedor");
             o.xTexto = QStringLiteral("Ana");
             // The semicolon is a line break in print, which the text reader folds into a blank:
             // "Obrigado Volte sempre".
             n.InfAdic.infCpl = QStringLiteral("Obrigado;Volte sempre");
         },
         {{"ÁREA DE MENSAGEM DE INTERESSE DO CONTRIBUINTE", 1}, {"Vendedor: Ana Obrigado Volte sempre", 1}}},
        {"consumidor com CPF e nome",
         [](TNFe& n, TNvNFeDANFCeFortesA4&) {
             n.Dest.CNPJCPF = QStringLiteral("12345678909");
             n.Dest.xNome = QStringLiteral("Maria");
         },
         {{"CNPJ/CPF/ID Estrangeiro -123.456.789-09 Maria", 1}, {"NÃO IDENTIFICADO", 0}}},
        {"sem ajustes por item",
         [](TNFe&, TNvNFeDANFCeFortesA4& d) { d.ImprimeDescAcrescItem = false; },
         {{"Acréscimo", 0}, {"Desconto", 0}, {"Valor Total", 1}}},
        {"nome fantasia", [](TNFe&, TNvNFeDANFCeFortesA4& d) { d.ImprimeNomeFantasia = true; }, {{"Norvane Livraria Norvane Ltda", 1}}},
        {"logo que não é imagem", [](TNFe&, TNvNFeDANFCeFortesA4& d) { d.Logo = QStringLiteral("nada.bmp"); },
         {{"Livraria Norvane Ltda", 1}}},
    };
    // A new document and component for each case keep one case's options and data out of the next.
    for (const Caso& c : casos) {
        TNFe n;
        PreencherNFCe(n);
        TNvNFeDANFCeFortesA4 d;
        ConfigurarDANFCe(d, dir.path());
        c.preparar(n, d);
        d.ImprimirDANFEPDF(&n);
        // The path is asked of the component because a cancelled document is written under another
        // name.
        const QString texto = TextoPdf(d.ArquivoPDF());
        for (const auto& [trecho, vezes] : c.vezes)
            EXPECT_EQ(Ocorrencias(texto, u8(trecho)), vezes) << c.nome << ": " << trecho << "\n" << texto.toStdString();
        // Cancellation puts "-cancelado" between the key and the usual suffix, so this PDF does
        // not overwrite the one of the authorised document.
        if (d.NFeCancelada)
            EXPECT_EQ(d.ArquivoPDF(), dir.filePath(n.infNFe.ID.mid(3) + QStringLiteral("-cancelado-nfe.pdf")));
    }
}

TEST_F(DanfceA4, DadosRuinsImprimemOQueHa)
{
    // The component is shared by all the bad documents, while each starts from a fresh NFC-e. No
    // page count is checked, because this layout breaks a long item list into sheets.
    for (const DadoRuim& c : DadosRuins()) {
        TNFe n;
        PreencherNFCe(n);
        c.estragar(n);
        danfce.ImprimirDANFEPDF(&n);
        const QString texto = TextoPdf(danfce.ArquivoPDF());
        EXPECT_TRUE(texto.contains(QString::fromUtf8(c.procurado))) << c.nome << "\n" << texto.left(3000).toStdString();
    }
}

} // namespace
