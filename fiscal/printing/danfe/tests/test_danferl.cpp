// The banded DANFE component and its label: the options and their defaults,
// the PDF files of one call and their names, the events paired with their
// notes, the label read back (texts, barcode, page, fonts, document
// information) for every status, and the print job on a queue stand-in.
#include "fiscal/nfe_model/chaveacesso.h"
#include "fiscal/nfe_model/envdfeexception.h"
#include "fiscal/nfe_model/tnfe.h"
#include "fiscal/nfe_services/notafiscal.h"
#include "fiscal/nfe_services/teventonfe.h"
#include "fiscal/nfe_services/tnotasfiscais.h"
#include "fiscal/nfe_services/tnvnfe.h"
#include "fiscal/nfe_model/tests/documentonfe.h"
#include "fiscal/printing/danfe/tests/apoiofr.h"
#include "fiscal/printing/danfe/tests/documentosdanfe.h"
#include "fiscal/printing/danfe/tests/pdfdanfce.h"
#include "fiscal/printing/danfe/tfrldanfeeventorl.h"
#include "fiscal/printing/danfe/tfrldanferlsimplificado.h"
#include "fiscal/printing/danfe/tnvnfedanferl.h"
#include "platform/base/utf8.h"
#include "platform/device/cupsfilas.h"
#include "platform/report/report.h"
#include "platform/testing/saidaprograma.h"
#include "platform/testing/scriptedui.h"
#include "platform/testing/screendriver.h"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace nvx;
using namespace nvx::danfe;
using namespace nvx::nfe;
using namespace Qt::StringLiterals;
namespace dt = nvx::danfe::teste;

namespace {

class DanfeRL : public ::testing::Test {
protected:
    static void SetUpTestSuite() { nvx::testing::ensureApplication(); }
    void SetUp() override
    {
        danfe.Sistema = dt::SistemaTeste;
        danfe.MostraStatus = false;
        danfe.SetPathPDF(dir.path());
        danfe.SetTipoDANFE(tiSimplificado);
        nvnfe.SetDANFE(&danfe);
    }
    // A note of the list, authorised, numbered `numero`.
    TNFe& Nota(int numero)
    {
        TNFe& n = nvnfe.NotasFiscais().Add().NFe();
        dt::PreencherAutorizada(n);
        n.Ide.nNF = numero;
        dt::AtualizarChave(n);
        n.procNFe.chNFe = n.infNFe.ID.mid(3);
        return n;
    }
    QString Pdf(const TNFe& n)
    {
        danfe.ImprimirDANFEPDF(&n);
        EXPECT_TRUE(QFile::exists(danfe.ArquivoPDF())) << danfe.ArquivoPDF().toStdString();
        return danfe.ArquivoPDF();
    }
    QTemporaryDir dir;
    TNvNFe nvnfe;
    TNvNFeDANFeRL danfe;
    nvx::testing::ScopedUi ui;
};

// A layout that prints its note's number and its page over a number of
// pages, and tells what the base gave it; the note numbered 666 fails.
class LayoutSonda : public TfrlDANFeRL {
public:
    LayoutSonda(const TNvNFeDANFeRL& danfe, const TNFe& NFe) : TfrlDANFeRL(danfe, NFe) { ++vivos; }
    ~LayoutSonda() override { --vivos; }
    static inline int vivos = 0;
    static inline std::vector<int> diferencas;

protected:
    void RLNFeBeforePrint() override
    {
        diferencas.push_back(fpAuxDiferencaPDF);
        if (fpNFe->Ide.nNF == 666)
            throw ENvDFeException(u"falhou"_s);
        const QString numero = QString::number(fpNFe->Ide.nNF);
        auto& cabecalho = RLNFe.band(report::BandKind::PageHeader, u"Cabecalho"_s, 20);
        cabecalho.addText(u"Folha"_s, {0, 0, 400, 20}, [numero](const report::ReportContext& ctx) {
            return QVariant(u"nota "_s + numero + u" fl. "_s + QString::number(ctx.page) + u"/"_s +
                            QString::number(ctx.pageCount));
        });
        auto& resumo = RLNFe.band(report::BandKind::Summary, u"Resumo"_s, 700);
        RLNFe.addChild(resumo, u"Continuacao"_s, 700);   // on a second page
    }
};

// The base: A4, the preview's caption, the shading colour; one job whose
// pages restart their numbers with each document; 0 printing and 10 writing
// a PDF for the labels' narrowing; every layout freed when one fails.
TEST_F(DanfeRL, BaseDosLayouts)
{
    TNFe& a = Nota(1);
    TNFe& b = Nota(2);
    TNFe& c = Nota(3);
    {
        LayoutSonda sonda(danfe, a);
        EXPECT_EQ(sonda.RLNFe.pageSize, QSizeF(794, 1123));
        EXPECT_EQ(sonda.RLNFe.PreviewCaption, u"DANFe"_s);
        EXPECT_EQ(sonda.fpCorDestaqueProdutos, QColor(0xE5, 0xE5, 0xE5));
        EXPECT_EQ(sonda.fpNFe, &a);
        EXPECT_EQ(sonda.fpDANFe, &danfe);
    }
    danfe.MostraPreview = false;
    QByteArray documento;
    int trabalhos = 0;
    device::CupsServico servico;
    servico.filaPadrao = [] { return u"Padrao"_s; };
    servico.enviaDocumento = [&](const QString&, const QString&, const QByteArray& dados, const QString&, int) {
        ++trabalhos;
        documento = dados;
    };
    device::setCupsServico(servico);
    LayoutSonda::diferencas.clear();
    TfrlDANFeRL::Imprimir(&ClasseDANFeRL<LayoutSonda>, danfe, {&a, &b, &c});
    EXPECT_EQ(trabalhos, 1);
    QFile job(dir.filePath(u"job.pdf"_s));
    ASSERT_TRUE(job.open(QIODevice::WriteOnly));
    job.write(documento);
    job.close();
    const QString texto = dt::TextoPdf(job.fileName());
    for (const char* folha : {"nota 1 fl. 1/2", "nota 1 fl. 2/2", "nota 2 fl. 1/2", "nota 3 fl. 2/2"})
        EXPECT_TRUE(texto.contains(QString::fromLatin1(folha))) << folha << "\n" << texto.toStdString();
    EXPECT_EQ(LayoutSonda::diferencas, std::vector<int>({0, 0, 0}));

    LayoutSonda::diferencas.clear();
    TfrlDANFeRL::SalvarPDF(&ClasseDANFeRL<LayoutSonda>, danfe, a, dir.filePath(u"sonda.pdf"_s));
    EXPECT_EQ(LayoutSonda::diferencas, std::vector<int>({10}));

    TNFe& falha = Nota(666);
    EXPECT_THROW(TfrlDANFeRL::Imprimir(&ClasseDANFeRL<LayoutSonda>, danfe, {&a, &falha, &c}), ENvDFeException);
    EXPECT_THROW(TfrlDANFeRL::SalvarPDF(&ClasseDANFeRL<LayoutSonda>, danfe, falha, dir.filePath(u"f.pdf"_s)),
                 ENvDFeException);
    EXPECT_EQ(LayoutSonda::vivos, 0);
    EXPECT_EQ(trabalhos, 1);
    device::setCupsServico({});
}

TEST_F(DanfeRL, OpcoesEPadroesDoComponente)
{
    TNvNFeDANFeRL d;
    EXPECT_EQ(d.LarguraCodProd, 54);
    EXPECT_EQ(d.AltLinhaComun, 30);
    EXPECT_EQ(d.EspacoEntreProdutos, 7);
    EXPECT_FALSE(d.AlternaCoresProdutos);
    EXPECT_FALSE(d.LogoemCima);
    EXPECT_FALSE(d.ImprimeContinuacaoDadosAdicionaisPrimeiraPagina);
    EXPECT_TRUE(d.MarcadAgua.isEmpty());
    EXPECT_EQ(d.Fonte.Nome, nfTimesNewRoman);
    EXPECT_FALSE(d.Fonte.Negrito);
    EXPECT_EQ(d.Fonte.TamanhoFonteRazaoSocial, 8);
    EXPECT_EQ(d.Fonte.TamanhoFonteDemaisCampos, 8);
    EXPECT_EQ(d.Fonte.TamanhoFonteInformacoesComplementares, 8);
    EXPECT_EQ(d.Fonte.TamanhoFonteEndereco, 0);
    for (auto [valor, impresso] : {std::pair{0, 7}, {-3, 7}, {9, 9}}) {
        d.Fonte.TamanhoFonteEndereco = valor;
        EXPECT_EQ(d.Fonte.TamanhoEndereco(), impresso) << valor;
    }
    EXPECT_DOUBLE_EQ(d.MargemSuperior(), 8);
    EXPECT_DOUBLE_EQ(d.MargemDireita(), 5.1);
    EXPECT_TRUE(d.MostraPreview);

    // The event layout reads the component's own font scheme and watermark.
    d.Fonte.Nome = nfCourierNew;
    d.MarcadAgua = u"/tmp/marca.png"_s;
    const TOpcoesEventoRL opcoes = d.OpcoesEvento();
    EXPECT_EQ(&opcoes.DANFE, &d);
    EXPECT_EQ(opcoes.Fonte.Nome, nfCourierNew);
    EXPECT_EQ(opcoes.MarcadAgua, u"/tmp/marca.png"_s);
}

// Without a document every note of the list gets its file; NomeDocumento
// names the first and tells the others apart; a failure keeps the files
// written before it, and ArquivoPDF names only them.
TEST_F(DanfeRL, UmPdfPorDocumentoEArquivoPDFComOsNomesReais)
{
    danfe.ImprimirDANFEPDF();
    EXPECT_TRUE(danfe.ArquivoPDF().isEmpty());   // an empty list writes nothing

    const TNFe& a = Nota(1234);
    const TNFe& b = Nota(1235);
    const QString pasta = QDir(dir.path()).absolutePath() + u"/"_s;
    const QString chaveA = a.infNFe.ID.mid(3), chaveB = b.infNFe.ID.mid(3);
    danfe.ImprimirDANFEPDF();
    EXPECT_EQ(danfe.ArquivoPDF(), pasta + chaveA + u"-nfe.pdf\r\n"_s + pasta + chaveB + u"-nfe.pdf"_s);
    for (const QString& f : danfe.ArquivoPDF().split(u"\r\n"_s))
        EXPECT_TRUE(QFile::exists(f)) << f.toStdString();

    danfe.SetNomeDocumento(u"etiqueta.pdf"_s);
    danfe.ImprimirDANFEPDF();
    const QStringList nomes = danfe.ArquivoPDF().split(u"\r\n"_s);
    ASSERT_EQ(nomes, QStringList({pasta + u"etiqueta.pdf"_s, pasta + u"etiqueta-"_s + chaveB + u".pdf"_s}));
    EXPECT_TRUE(dt::TextoPdf(nomes[0]).contains(u"000.001.234"_s));
    EXPECT_TRUE(dt::TextoPdf(nomes[1]).contains(u"000.001.235"_s));

    // The second file cannot be written (a folder holds its name).
    ASSERT_TRUE(QFile::remove(nomes[1]));
    ASSERT_TRUE(QDir().mkpath(nomes[1]));
    EXPECT_THROW(danfe.ImprimirDANFEPDF(), ENvDFeException);
    EXPECT_EQ(danfe.ArquivoPDF(), nomes[0]);
    EXPECT_TRUE(QFileInfo(nomes[0]).isFile());

    // A folder that cannot be made, and a blank name, are the filter's errors.
    for (const auto& [arquivo, mensagem] :
         {std::pair{u"/proc/nao/pode/nota.pdf"_s, u8("Erro ao gerar PDF. Diretório: /proc/nao/pode não pode ser criado")},
          std::pair{u"  "_s, u8("Erro ao gerar PDF. Arquivo não informado")}}) {
        try {
            TfrlDANFeRL::SalvarPDF(danfe.ClasseLayout(), danfe, a, arquivo);
            ADD_FAILURE() << arquivo.toStdString();
        } catch (const ENvDFeException& e) {
            EXPECT_EQ(e.mensagem(), mensagem);
        }
    }
}

// Every event prints with the loaded note of its key, or without a note.
TEST_F(DanfeRL, EventosComANotaDaSuaChave)
{
    ASSERT_TRUE(dt::LerEventoValidado(nvnfe.EventoNFe(), "cce-procEventoNFe.xml"));
    ASSERT_TRUE(dt::LerEventoValidado(nvnfe.EventoNFe(), "canc-procEventoNFe.xml"));
    auto palavras = [](const QString& pdf) {
        return nvx::testing::saidaPrograma(u"pdfinfo"_s, {pdf});
    };
    // A loaded note of another key: both events print without document data.
    Nota(999);
    danfe.ImprimirEVENTOPDF();
    QStringList nomes = danfe.ArquivoPDF().split(u"\r\n"_s);
    ASSERT_EQ(nomes.size(), 2);
    EXPECT_TRUE(nomes[0].endsWith(u"-procEventoNFe.pdf"_s));
    EXPECT_NE(nomes[0], nomes[1]);
    for (const QString& f : nomes)
        EXPECT_FALSE(palavras(f).contains(u"Destinatário"_s)) << f.toStdString();

    // The note of the events' key is found whatever its place in the list.
    TNFe& certa = Nota(1234);
    certa.infNFe.ID = u"NFe"_s + dt::ChaveEventos;
    danfe.SetNomeDocumento(u"evento.pdf"_s);
    danfe.ImprimirEVENTOPDF();
    nomes = danfe.ArquivoPDF().split(u"\r\n"_s);
    ASSERT_EQ(nomes.size(), 2);
    EXPECT_TRUE(nomes[0].endsWith(u"/evento.pdf"_s));
    EXPECT_TRUE(nomes[1].contains(u"/evento-"_s));
    for (const QString& f : nomes)
        EXPECT_TRUE(palavras(f).contains(u"Destinatário: Colégio Modelo S.A."_s)) << f.toStdString();
}

struct CasoSituacao {
    const char* nome;
    std::function<void(TNFe&, TNvNFeDANFeRL&)> preparar;
    QString mensagem;   // the message line; empty: none
    QString legenda;    // the protocol's caption
};

// The status of the note on the label: the message line and the caption of
// the protocol, by the one list of cancelled and denied statuses.
TEST_F(DanfeRL, EtiquetaPorSituacao)
{
    const auto situacao = [](int cStat, const char* motivo = "") {
        return [cStat, motivo](TNFe& n, TNvNFeDANFeRL&) {
            n.procNFe.cStat = cStat;
            n.procNFe.xMotivo = QString::fromUtf8(motivo);
        };
    };
    const QString autorizacao = u8("Protocolo de Autorização");
    const QString cancelamento = u8("Protocolo de Homologação de Cancelamento");
    const QString denegacao = u8("Protocolo de Denegação de Uso");
    const QString contingencia = u"DANFE em Contingencia - impresso em decorrencia de problemas tecnicos"_s;
    const std::vector<CasoSituacao> casos = {
        {"autorizada", situacao(100), {}, autorizacao},
        {"homologacao",
         [](TNFe& n, TNvNFeDANFeRL&) { n.Ide.tpAmb = taHomologacao; },
         u8("HOMOLOGAÇÃO - SEM VALOR FISCAL"), autorizacao},
        {"cancelada 101 em homologacao",
         [](TNFe& n, TNvNFeDANFeRL&) {
             n.Ide.tpAmb = taHomologacao;
             n.procNFe.cStat = 101;
         },
         u"NF-e CANCELADA"_s, cancelamento},
        {"cancelada 135", situacao(135, "Evento registrado e vinculado a NF-e"), u"NF-e CANCELADA"_s, cancelamento},
        {"cancelada 155", situacao(155), u"NF-e CANCELADA"_s, cancelamento},
        {"marcada cancelada", [](TNFe&, TNvNFeDANFeRL& d) { d.NFeCancelada = true; }, u"NF-e CANCELADA"_s,
         autorizacao},
        {"denegada 110", situacao(110), u"NF-e DENEGADA"_s, denegacao},
        {"denegada 302", situacao(302), u"NF-e DENEGADA"_s, denegacao},
        {"rejeitada 205", situacao(205, "Rejeição: NF-e está denegada na base de dados da SEFAZ"),
         u8("Rejeição: NF-e está denegada na base de dados da SEFAZ"), autorizacao + u":"_s},
        {"fs-da",
         [](TNFe& n, TNvNFeDANFeRL&) {
             n.Ide.tpEmis = teFSDA;
             dt::AtualizarChave(n);
         },
         contingencia, autorizacao + u":"_s},
    };
    for (const CasoSituacao& c : casos) {
        SCOPED_TRACE(c.nome);
        TNvNFeDANFeRL d;
        d.MostraStatus = false;
        d.Sistema = dt::SistemaTeste;
        TNFe n;
        dt::PreencherAutorizada(n);
        c.preparar(n, d);
        const QString pdf = dir.filePath(QString::fromLatin1(c.nome) + u".pdf"_s);
        TfrlDANFeRL::SalvarPDF(&ClasseDANFeRL<TfrlDANFeRLSimplificado>, d, n, pdf);
        const QString texto = dt::TextoPdf(pdf);
        for (const QString& m : {u8("HOMOLOGAÇÃO - SEM VALOR FISCAL"), u"NF-e CANCELADA"_s, u"NF-e DENEGADA"_s,
                                 contingencia})
            EXPECT_EQ(texto.contains(m), m == c.mensagem) << m.toStdString() << "\n" << texto.toStdString();
        if (!c.mensagem.isEmpty())
            EXPECT_TRUE(texto.contains(c.mensagem)) << texto.toStdString();
        EXPECT_TRUE(texto.contains(c.legenda + u" "_s)) << texto.toStdString();
        EXPECT_EQ(texto.contains(u"CONTINGENCIA FS-DA"_s), n.Ide.tpEmis == teFSDA);
        EXPECT_EQ(texto.contains(u8("EMISSÃO NORMAL")), n.Ide.tpEmis != teFSDA);
    }
}

// The label read back: its page, fonts and document information, the key's
// barcode and texts, sender, recipient or delivery place, totals and taxes.
TEST_F(DanfeRL, EtiquetaLidaDeVolta)
{
    TNFe& n = Nota(1234);
    n.Emit.EnderEmit.nro = u"0"_s;
    n.Total.ICMSTot.vNF = Currency::fromUnits(200);
    n.Total.ICMSTot.vTotTrib = Currency::fromDouble(31.5);
    for (int i = 2; i <= 300; ++i)
        nfe::teste::AdicionarItem(n, i);
    const QString pdf = Pdf(n);

    const QString info = nvx::testing::saidaPrograma(u"pdfinfo"_s, {pdf});
    EXPECT_TRUE(info.contains(u8("Title:           DANFE - Nota fiscal nº 000.001.234"))) << info.toStdString();
    EXPECT_TRUE(info.contains(u8("Keywords:        Número:000.001.234; Data de emissão: ")));
    EXPECT_TRUE(info.contains(u"Valor total: 200,00"_s));
    EXPECT_TRUE(info.contains(u"Author:          "_s + dt::SistemaTeste));
    const QSizeF mm = dt::TamanhoPaginaMm(pdf);
    EXPECT_NEAR(mm.width(), 100, 0.5);
    EXPECT_GE(mm.height(), 149.5);
    EXPECT_EQ(dt::PaginasPdf(pdf), 1);
    EXPECT_TRUE(info.contains(u"Page size:       283"_s)) << info.toStdString();
    const QString fontes = nvx::testing::saidaPrograma(u"pdffonts"_s, {pdf});
    EXPECT_TRUE(fontes.contains(u"LiberationSerif"_s)) << fontes.toStdString();
    for (const QString& linha : fontes.split(u'\n').mid(2))
        if (!linha.trimmed().isEmpty())
            EXPECT_TRUE(linha.contains(u" yes "_s)) << linha.toStdString();   // embedded

    const QString chave = n.infNFe.ID.mid(3);
    EXPECT_EQ(dt::CodigosPdf(pdf, dir.path()), u"CODE-128:"_s + chave);
    const QString texto = dt::TextoPdf(pdf);
    for (const QString& trecho : {
             u"DANFE Simplificado -"_s, u"Etiqueta"_s, u"0 - ENTRADA / 1 - SAÍDA"_s,
             u8("Número: 000.001.234 - Série: 001"), u"CHAVE DE ACESSO"_s, FormatarChaveAcesso(chave),
             u"135260000012345 05/03/2026 14:10:00"_s, u"REMETENTE"_s, u"Livraria Norvane Ltda"_s,
             u"CNPJ: 11.222.333/0001-81 IE: 110.042.490.114"_s, u8("DESTINATÁRIO"), u8("Colégio Modelo S.A."),
             u"CPF/CNPJ: 11.444.777/0001-61"_s, u"Qtde Total de Itens 300"_s, u"Valor Total 200,00"_s,
             u"Valor aprox. dos tributos: 31,50(15,75%)(Fonte: IBPT)"_s})
        EXPECT_TRUE(texto.contains(trecho)) << trecho.toStdString() << "\n" << texto.toStdString();
    EXPECT_FALSE(texto.contains(u", 0"_s)) << texto.toStdString();   // the number "0" left out

    // A delivery place takes the recipient's place, without a registration.
    n.Entrega.xNome = u"Depósito Central"_s;
    n.Entrega.xLgr = u"Rua das Entregas"_s;
    n.Entrega.nro = u"42"_s;
    n.Entrega.CNPJCPF = u"12345678909"_s;
    const QString entrega = dt::TextoPdf(Pdf(n));
    EXPECT_TRUE(entrega.contains(u8("Depósito Central Rua das Entregas, 42"))) << entrega.toStdString();
    EXPECT_TRUE(entrega.contains(u"CPF/CNPJ: 123.456.789-09"_s));
    EXPECT_FALSE(entrega.contains(u8("Colégio Modelo")));

    // A short key prints, without a barcode.
    n.infNFe.ID = u"NFe3526031122"_s;
    const QString curta = Pdf(n);
    EXPECT_TRUE(dt::TextoPdf(curta).contains(u"3526 0311 22"_s));
    EXPECT_TRUE(dt::CodigosPdf(curta, dir.path()).isEmpty());
}

// The logo: the sender block's height and where its text starts follow it;
// one that cannot be read (missing, empty, no picture, too large to decode)
// is left out and the label prints.
TEST_F(DanfeRL, LogoDaEtiquetaEArquivosQueNaoSaoImagem)
{
    const QString png = dir.filePath(u"logo.png"_s);
    QImage(120, 80, QImage::Format_RGB32).save(png);
    const QString vazio = dir.filePath(u"vazio.png"_s);
    QFile(vazio).open(QIODevice::WriteOnly);
    const QString texto = dir.filePath(u"texto.png"_s);
    {
        QFile f(texto);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("isto nao e uma imagem");
    }
    const QString enorme = dir.filePath(u"enorme.png"_s);
    {
        QImage grande(20000, 20000, QImage::Format_Mono);
        grande.fill(0);
        ASSERT_TRUE(grande.save(enorme));
    }
    struct Caso {
        QString logo;
        bool expande;
        bool impresso;
        qreal altura, topoTexto;
    };
    const Caso casos[] = {
        {u""_s, false, false, 85, 20},
        {dir.filePath(u"nao-existe.png"_s), false, false, 85, 20},
        {vazio, false, false, 85, 20},
        {texto, false, false, 85, 20},
        {enorme, false, false, 85, 20},
        {png, false, true, 150, 88},
        {png, true, true, 188, 124},
    };
    TNFe& n = Nota(1234);
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.logo.toStdString() + (c.expande ? " expandido" : ""));
        danfe.Logo = c.logo;
        danfe.ExpandeLogoMarca = c.expande;
        TfrlDANFeRLSimplificado layout(danfe, n);
        ASSERT_TRUE(layout.Preparar());
        EXPECT_EQ(layout.RLNFe.findElement(u"rliLogo"_s)->visible, c.impresso);
        EXPECT_EQ(layout.RLNFe.findBand(u"rlb02_Emitente"_s)->height, c.altura);
        EXPECT_EQ(layout.RLNFe.findElement(u"rlmEmitente"_s)->rect.top(), c.topoTexto);
        EXPECT_TRUE(dt::TextoPdf(Pdf(n)).contains(u"Livraria Norvane Ltda"_s));
    }
}

// Texts with markup characters, line breaks and control bytes print as text;
// a note without recipient, protocol or emission date prints what it has.
TEST_F(DanfeRL, EtiquetaComTextosEstranhosEDadosFaltando)
{
    TNFe& n = Nota(1234);
    n.Dest.xNome = u"<b>Tom & Jerry</b>"_s + QChar(u'\x01') + u"\r\nLtda"_s;
    const QString texto = dt::TextoPdf(Pdf(n));
    EXPECT_TRUE(texto.contains(u"<b>Tom & Jerry</b>"_s)) << texto.toStdString();
    EXPECT_TRUE(texto.contains(u"Ltda"_s));

    TNFe vazia;
    vazia.Ide.nNF = 7;
    const QString pdf = Pdf(vazia);
    const QString resto = dt::TextoPdf(pdf);
    for (const QString& trecho : {u"REMETENTE"_s, u8("DESTINATÁRIO"), u"Qtde Total de Itens 0"_s,
                                  u8("Número: 000.000.007 - Série: 000"), u"Valor aprox. dos tributos: 0,00(0,00%)"_s})
        EXPECT_TRUE(resto.contains(trecho)) << trecho.toStdString() << "\n" << resto.toStdString();
    EXPECT_TRUE(dt::CodigosPdf(pdf, dir.path()).isEmpty());
}

// Three notes in one job, each its own label, on the queue the component
// names; a queue that refuses the job raises the print system's reason. The
// preview shows them once; an empty list shows nothing.
TEST_F(DanfeRL, UmTrabalhoDeImpressaoParaVariasNotas)
{
    int previews = 0;
    ui.onModal([&](QDialog& d) {
        ++previews;
        EXPECT_EQ(d.windowTitle(), u"DANFe"_s);
        d.close();
        return 0;
    });
    danfe.ImprimirDANFE();
    EXPECT_EQ(previews, 0);

    for (int i : {1, 2, 3})
        Nota(1233 + i);
    danfe.ImprimirDANFE();
    EXPECT_EQ(previews, 1);

    danfe.MostraPreview = false;
    danfe.Impressora = u"Etiquetas_Zebra"_s;
    QStringList trabalhos;
    QByteArray documento;
    device::CupsServico servico;
    servico.filaPadrao = [] { return u"Padrao"_s; };
    servico.enviaDocumento = [&](const QString& fila, const QString& titulo, const QByteArray& dados, const QString&,
                                 int) {
        trabalhos << fila + u" "_s + titulo;
        documento = dados;
    };
    device::setCupsServico(servico);
    danfe.ImprimirDANFE();
    EXPECT_EQ(trabalhos, QStringList({u"Etiquetas_Zebra NF-e: 000.001.234"_s}));
    QFile job(dir.filePath(u"job.pdf"_s));
    ASSERT_TRUE(job.open(QIODevice::WriteOnly));
    job.write(documento);
    job.close();
    const QString paginas = dt::TextoPaginasPdf(job.fileName());
    const QStringList folhas = paginas.split(u'\f', Qt::SkipEmptyParts);
    ASSERT_GE(folhas.size(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(folhas[i].contains(u"000.001.23"_s + QString::number(4 + i))) << i;

    servico.enviaDocumento = [](const QString&, const QString&, const QByteArray&, const QString&, int) {
        throw std::runtime_error("fila Etiquetas_Zebra recusou o trabalho");
    };
    device::setCupsServico(servico);
    try {
        danfe.ImprimirDANFE();
        ADD_FAILURE() << "a fila recusou";
    } catch (const ENvDFeException& e) {
        EXPECT_TRUE(e.mensagem().contains(u"recusou"_s)) << e.mensagem().toStdString();
    }
    device::setCupsServico({});
}

} // namespace
