// The banded event layout: its PDF read back for a correction letter and a
// cancellation, the bands and titles of every type of event, the font choice,
// the header beside the logo, the watermark, the foot, and the PDF folder
// that cannot be made.
#include "fiscal/nfe_model/envdfeexception.h"
#include "fiscal/nfe_model/tnfe.h"
#include "fiscal/nfe_services/teventonfe.h"
#include "fiscal/printing/danfe/bandasrl.h"
#include "fiscal/printing/danfe/tests/apoiofr.h"
#include "fiscal/printing/danfe/tests/documentosdanfe.h"
#include "fiscal/printing/danfe/tfrldanfeeventorlretrato.h"
#include "platform/base/utf8.h"
#include "platform/device/cupsfilas.h"
#include "platform/report/report.h"
#include "platform/testing/arquivoteste.h"
#include "platform/testing/saidaprograma.h"

#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace nvx;
using namespace nvx::danfe;
using namespace nvx::nfe;
using namespace Qt::StringLiterals;
namespace dt = nvx::danfe::teste;

namespace {

// The portrait layout made ready to print, looked at before it prints.
class LayoutEvento : public TfrlDANFeEventoRLRetrato {
public:
    // nfe_ is set before RLEventoBeforePrint, which fills the texts and decides which bands show.
    // A null NFe stands for an event printed without its note.
    LayoutEvento(const TOpcoesEventoRL& opcoes, const TInfEventoCollectionItem& evento, const TNFe* NFe)
        : TfrlDANFeEventoRLRetrato(opcoes, evento)
    {
        nfe_ = NFe;
        RLEventoBeforePrint();
    }
    // The pointer found is used without a check, so the name must be one that the layout has; the
    // same holds for Elemento.
    const report::ReportBand& Banda(const char* nome) { return *RLEvento.findBand(QString::fromLatin1(nome)); }
    report::ReportElement& Elemento(const char* nome) { return *RLEvento.findElement(QString::fromLatin1(nome)); }
    // Evaluates the element with an empty context, outside any page being printed.
    QString Texto(const char* nome) { return Elemento(nome).text({}); }
};

class EventosRL : public dt::ImpressaoFR {
protected:
    void SetUp() override
    {
        dt::ConfigurarComoEmissor(danfe);
        ImpressaoFR::SetUp();
    }
    // The list may already hold events from earlier in the test, so the item returned is the last
    // one, the one just read. The check is an EXPECT because an ASSERT cannot be used in a
    // function that returns a value.
    const TInfEventoCollectionItem& Ler(const char* fixture)
    {
        EXPECT_TRUE(dt::LerEventoValidado(nvnfe.EventoNFe(), fixture));
        return nvnfe.EventoNFe().Evento.Items(nvnfe.EventoNFe().Evento.Count() - 1);
    }
    // Fills in the justification, the referenced key, the recipient and the amounts whatever the
    // type is. A text missing from the layout is then the layout's choice and not a lack of data.
    TInfEventoCollectionItem& Novo(TdfTpEvento tipo)
    {
        TInfEventoCollectionItem& item = nvnfe.EventoNFe().Evento.New();
        item.InfEvento.tpEvento = tipo;
        item.InfEvento.chNFe = dt::ChaveEventos;
        item.InfEvento.detEvento.xJust = u8("Justificativa do evento");
        item.InfEvento.detEvento.chNFeRef = u"35240311222333000181550010000012351000012359"_s;
        item.InfEvento.detEvento.dest.CNPJCPF = u"11444777000161"_s;
        item.InfEvento.detEvento.vNF = Currency::fromUnits(1234);
        item.InfEvento.detEvento.vICMS = Currency::fromUnits(222);
        return item;
    }
    // Kept outside the list of nvnfe: this layout receives its note as a pointer.
    TNFe nota;
};

TEST_F(EventosRL, PdfsDaCartaEDoCancelamentoLidosDeVolta)
{
    dt::PreencherAutorizada(nota);
    struct Caso {
        const char* fixture;
        const TNFe* nfe;
        std::vector<const char*> textos;
        const char* titulo;
    };
    // The banded layout prints the "|" of the correction text as it stands, so the expected text
    // runs across it. The second case passes no note, and its title stays null because no title is
    // checked for it.
    const Caso casos[] = {
        {"cce-procEventoNFe.xml", &nota,
         {"CARTA DE CORREÇÃO ELETRÔNICA", "CONDIÇÕES DE USO", "CORREÇÃO", "Onde se le Rua A, leia-se Rua B|Volumes",
          "<frageis> & lacradas", "EMITENTE", "Livraria Norvane Ltda", "DESTINATÁRIO / REMETENTE",
          "Colégio Modelo S.A.", "11.444.777/0001-61", "12/03/2024 10:15:30", "000.001.234", "03/24",
          "3524 0311 2223 3300 0181 5500 1000 0012 3410 0001 2346", "135 - Evento registrado e vinculado a NF-e"},
         "Evento - Nota fiscal nº 000.001.234"},
        {"canc-procEventoNFe.xml", nullptr,
         {"CANCELAMENTO DE NF-E", "JUSTIFICATIVA", "Pedido cancelado pelo cliente <b>antes</b> da entrega",
          "13/03/2024 09:00:01", "HOMOLOGAÇÃO - SEM VALOR FISCAL"},
         nullptr},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.fixture);
        // The test does not create the "eventos" folder; SalvarPDF has to do it before writing.
        const QString pdf = dir.filePath(u"eventos/"_s + QString::fromLatin1(c.fixture) + u".pdf"_s);
        TfrlDANFeEventoRL::SalvarPDF({danfe}, Ler(c.fixture), c.nfe, pdf);
        ASSERT_TRUE(QFileInfo::exists(pdf));
        const QString texto = dt::TextoDoPdf(pdf);
        for (const char* t : c.textos)
            EXPECT_TRUE(texto.contains(u8(t))) << t << "\n" << texto.toStdString();
        // The correction letter is also the case with a note, so one condition serves for the
        // conditions of use here and for the issuer on the next line.
        EXPECT_EQ(dt::CondicoesDeUsoEmLinhas(texto), c.nfe != nullptr) << texto.toStdString();
        EXPECT_EQ(texto.contains(u"EMITENTE"_s), c.nfe != nullptr);
        EXPECT_EQ(dt::CodigosDoPdf(pdf, dir.path()), u"CODE-128:"_s + dt::ChaveEventos);
        const QString info = nvx::testing::saidaPrograma(u"pdfinfo"_s, {pdf});
        // The line end in the pattern keeps a count such as 10 or 12 from passing as one page.
        EXPECT_TRUE(info.contains(QRegularExpression(u"Pages:\\s+1\\n"_s))) << info.toStdString();
        if (c.titulo) {
            EXPECT_TRUE(info.contains(u8("Title:           ") + u8(c.titulo))) << info.toStdString();
            // The document data come from the note and not from the event: the issue date is in
            // 2026 while the event's own date is in 2024.
            EXPECT_TRUE(info.contains(u8("Número:000.001.234; Data de emissão: 05/03/2026; Destinatário: Colégio "
                                         "Modelo S.A.; CNPJ: 11444777000161; Valor total: ")))
                << info.toStdString();
        }
    }
}

// Which bands, titles and captions each type of event prints.
TEST_F(EventosRL, BandasETitulosDeCadaTipo)
{
    struct Caso {
        TdfTpEvento tipo;
        const char* titulo;
        bool justificativa, condicoes, legendaCorrecao, correcao;
        // Novo gives each event a justification, yet only the two cancellations and the operation
        // not carried out print it. The other recipient events keep the band with an empty text.
        // The cancellation by substitution adds the referenced key on a second line.
        const char* textoJustificativa;
        // The caption depends on the type: EPEC uses the conditions band for its own description.
        // An empty text marks the types that hide the band, and the caption is not compared for
        // those.
        const char* legendaCondicoes;
    };
    const Caso casos[] = {
        {teCCe, "CARTA DE CORREÇÃO ELETRÔNICA", false, true, true, true, "", "CONDIÇÕES DE USO"},
        {teCancelamento, "CANCELAMENTO DE NF-E", true, false, true, false, "Justificativa do evento", ""},
        {teManifDestConfirmacao, "CONFIRMAÇÃO DA OPERAÇÃO", true, false, true, false, "", ""},
        {teManifDestCiencia, "CIÊNCIA DA EMISSÃO/OPERAÇÃO", true, false, true, false, "", ""},
        {teManifDestDesconhecimento, "DESCONHECIMENTO DA OPERAÇÃO", true, false, true, false, "", ""},
        {teManifDestOperNaoRealizada, "OPERAÇÃO NÃO REALIZADA", true, false, true, false, "Justificativa do evento", ""},
        {teEPECNFe, "EVENTO PRÉVIO DE EMISSÃO EM CONTINGÊNCIA - EPEC", false, true, false, false, "", "DESCRIÇÃO"},
        {teCancSubst, "CANCELAMENTO DE NF-E POR SUBSTITUIÇÃO", true, true, true, true,
         "Justificativa do evento\r\n35240311222333000181550010000012351000012359", "CONDIÇÕES DE USO"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.titulo);
        LayoutEvento l({danfe}, Novo(c.tipo), nullptr);
        EXPECT_EQ(l.Texto("rllTituloEvento"), u8(c.titulo));
        EXPECT_EQ(l.Texto("rllDescricaoEvento"), u8(c.titulo));
        EXPECT_EQ(l.Banda("rlbJustificativa").visible, c.justificativa);
        EXPECT_EQ(l.Banda("rlbCondUso").visible, c.condicoes);
        EXPECT_EQ(l.Elemento("rllTituloCorrecao").visible, c.legendaCorrecao);
        EXPECT_EQ(l.Banda("rlbCorrecao").visible, c.correcao);
        EXPECT_EQ(l.Texto("rlmJustificativa"), u8(c.textoJustificativa));
        if (c.condicoes)
            EXPECT_EQ(l.Texto("rllTituloCondUso"), u8(c.legendaCondicoes));
        // Without a note the issuer and recipient bands are hidden for each type in the table.
        EXPECT_FALSE(l.Banda("rlbEmitente").visible);
        EXPECT_FALSE(l.Banda("rlbDestinatario").visible);
    }
    // EPEC builds its description from the event's own fields: 1234 and 222 units become 1.234,00
    // and 222,00, and the ICMS ST amount, which Novo does not set, prints as 0,00. The lines are
    // joined by CR LF.
    LayoutEvento epec({danfe}, Novo(teEPECNFe), nullptr);
    EXPECT_EQ(epec.Texto("rlmCondUso"), u8("Destinatário    : 11444777000161\r\nValor da Nota   : 1.234,00\r\n"
                                           "Valor do ICMS   : 222,00\r\nValor do ICMS ST: 0,00"));
}

TEST_F(EventosRL, FontesLogoMarcaDaguaERodape)
{
    // A reference into the event list, used by each layout below; no event is added while it is in
    // use.
    const TInfEventoCollectionItem& cce = Ler("cce-procEventoNFe.xml");
    QImage figura(40, 30, QImage::Format_RGB32);
    figura.fill(Qt::gray);
    const QString arquivo = dir.filePath(u"marca.png"_s);
    ASSERT_TRUE(figura.save(arquivo));
    struct Caso {
        TFonte fonte;
        bool comFiguras;   // logo, watermark and user
        // Liberation Serif and Liberation Sans have the same character widths as Times New Roman
        // and Arial and take their places here.
        const char* familia;
        int pontos;
        // The logo takes 80 pixels from the left of the header: x goes from 8 to 88 and the width
        // from 730 to 650, so the right edge stays at 738.
        QRectF titulo;
    };
    // The default choice is Times New Roman one point smaller with regular
    // values; without a logo the header takes the whole width.
    const Caso casos[] = {{{}, false, "Liberation Serif", 8, {8, 8, 730, 24}},
                          {{nfArial, true}, true, "Liberation Sans", 9, {88, 8, 650, 24}}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.familia);
        // Logo and user are set before the layout is built, because its constructor already fills
        // in the header and the foot. Both are emptied again when the case has no figures.
        danfe.Logo = c.comFiguras ? arquivo : QString();
        danfe.Usuario = c.comFiguras ? u"MARIA"_s : QString();
        LayoutEvento l({danfe, c.fonte, c.comFiguras ? arquivo : QString()}, cce, nullptr);
        const QFont& valor = l.Elemento("rllProtocolo").font;
        EXPECT_EQ(valor.family(), QString::fromLatin1(c.familia));
        EXPECT_EQ(PontosRL(valor), c.pontos);
        EXPECT_EQ(valor.bold(), c.fonte.Negrito);
        // The bold option reaches the values only: captions stay regular in both cases, and the
        // section titles are bold in both.
        EXPECT_FALSE(l.Elemento("CaprllProtocolo").font.bold());
        EXPECT_TRUE(l.Elemento("rllTituloNFe").font.bold());
        EXPECT_EQ(l.Elemento("rllTituloEvento").rect, c.titulo);
        EXPECT_EQ(l.Elemento("rliLogo").visible, c.comFiguras);
        EXPECT_EQ(l.Texto("rllSistema"), dt::SistemaTeste);
        const QString carimbo = l.Texto("rllDataHoraImpressao");
        // The stamp must have both its opening text and the user's name when a user is set, and
        // must not have the two together when there is none.
        EXPECT_EQ(carimbo.startsWith(u8("DATA / HORA DA IMPRESSÃO: ")) && carimbo.endsWith(u" - MARIA"_s), c.comFiguras)
            << carimbo.toStdString();
        // The watermark comes from the third option and not from danfe.Logo, although the test
        // uses the same picture for both.
        EXPECT_EQ(l.Elemento("rliMarcaDagua1").image.isNull(), !c.comFiguras);
    }
    LayoutEvento l({danfe, {}, arquivo}, cce, nullptr);
    // Centred on the page, its middle halfway down the designed correction band
    // (top 857, height 71); the header it lies in starts at the top margin.
    const report::ReportElement& marca = l.Elemento("rliMarcaDagua1");
    // 794 pixels is the width of an A4 page at 96 dpi. The element's position is counted from the
    // margins, so the margin is added back to get its place on the paper.
    EXPECT_NEAR(marca.rect.center().x() + l.RLEvento.margins.left(), 794 / 2.0, 1);
    // 464 is (857 + 71) / 2; the tolerance of one pixel leaves room for rounding.
    EXPECT_NEAR(marca.rect.center().y() + l.RLEvento.margins.top(), 464, 1);
}

TEST_F(EventosRL, ChaveCurtaSemRetornoEPastaQueNaoPodeSerCriada)
{
    TInfEventoCollectionItem& curto = Novo(teManifDestCiencia);
    curto.InfEvento.chNFe = u"3524031122"_s;
    // Clears the text that Novo put in, so the event prints with neither a justification nor a
    // full key.
    curto.InfEvento.detEvento.xJust.clear();
    const QString pdf = dir.filePath(u"curto.pdf"_s);
    TfrlDANFeEventoRL::SalvarPDF({danfe}, curto, nullptr, pdf);
    const QString texto = dt::TextoDoPdf(pdf);
    // The key is printed in groups of four from the left, and the last group takes what remains:
    // ten digits give 3524 0311 22.
    EXPECT_TRUE(texto.contains(u"3524 0311 22"_s)) << texto.toStdString();
    EXPECT_TRUE(texto.contains(u8("CIÊNCIA DA EMISSÃO/OPERAÇÃO")));

    nvx::testing::gravaArquivo(dir.filePath(u"arquivo"_s), "não é pasta");
    const QString pasta = dir.filePath(u"arquivo/eventos"_s);
    try {
        TfrlDANFeEventoRL::SalvarPDF({danfe}, curto, nullptr, pasta + u"/evento.pdf"_s);
        // Reached only when SalvarPDF returns normally, which would mean that the error was not
        // raised.
        ADD_FAILURE() << "gravou o PDF";
    } catch (const ENvDFeException& e) {
        EXPECT_EQ(e.mensagem(), u8("Erro ao gerar PDF. Diretório: %1 não pode ser criado").arg(pasta));
    }
    EXPECT_TRUE(ui.messages().empty());
}

// Both event printouts previewed, then sent to the print queue without
// preview, with the rendering's printer and copies.
TEST_F(EventosRL, PreviewEFilaDeImpressaoDosDoisCaminhos)
{
    const TInfEventoCollectionItem& canc = Ler("canc-procEventoNFe.xml");
    int previews = 0;
    // One handler for each of the two printouts below. Each counts the dialog if it holds a
    // QRPreview child and then closes it, since an open modal dialog would stop the test.
    for (int i = 0; i < 2; ++i)
        ui.onModal([&](QDialog& d) {
            previews += d.findChild<QObject*>(u"QRPreview"_s) ? 1 : 0;
            d.close();
            return 0;
        });
    danfe.ImprimirEVENTO();
    TfrlDANFeEventoRL::Imprimir({danfe}, canc);
    EXPECT_EQ(previews, 2);

    // These settings are made on the shared danfe and have to reach both ways of printing: the
    // report definition and the banded layout.
    danfe.MostraPreview = false;
    danfe.SetNumCopias(2);
    danfe.Impressora = u"Eventos_Laser"_s;
    QStringList filas;
    device::CupsServico servico;
    // Takes the place of the real print service, so no job leaves the test. The default queue has
    // a different name, so a printout that ignored Impressora would show up in the list.
    servico.filaPadrao = [] { return u"Padrao"_s; };
    servico.enviaDocumento = [&](const QString& fila, const QString&, const QByteArray& dados, const QString&, int n) {
        EXPECT_TRUE(dados.startsWith("%PDF"));
        // Records queue and copies in one entry: two copies must arrive as one submission with a
        // count of 2, not as two submissions.
        filas << fila + u" x"_s + QString::number(n);
    };
    device::setCupsServico(servico);
    danfe.ImprimirEVENTO();
    TfrlDANFeEventoRL::Imprimir({danfe}, canc);
    // The service holds a reference to the local filas, so it must be taken out before the test
    // ends.
    device::setCupsServico({});
    EXPECT_EQ(filas, QStringList({u"Eventos_Laser x2"_s, u"Eventos_Laser x2"_s}));
}

} // namespace
