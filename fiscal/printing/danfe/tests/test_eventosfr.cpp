// The printouts of NF-e events from the report definition: the Eventos
// dataset against reviewed files, the PDF read back, the errors, and no data
// of another document on an event printed without one.
#include "fiscal/nfe_services/teventonfe.h"
#include "fiscal/nfe_services/tnotasfiscais.h"
#include "fiscal/nfe_services/tnvnfe.h"
#include "fiscal/printing/danfe/datasetsjson.h"
#include "fiscal/printing/danfe/envnfedanfefr.h"
#include "fiscal/printing/danfe/tests/documentosdanfe.h"
#include "fiscal/printing/danfe/tests/apoiofr.h"
#include "fiscal/printing/danfe/tests/referencias.h"
#include "fiscal/printing/danfe/tnvnfedanfefr.h"
#include "fiscal/printing/danfe/tnvnfefrclass.h"
#include "platform/base/utf8.h"
#include "platform/db/memdataset.h"
#include "platform/report/report.h"
#include "platform/testing/arquivoteste.h"
#include "platform/testing/saidaprograma.h"
#include "platform/testing/screendriver.h"
#include "platform/testing/scriptedui.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace nvx;
using namespace nvx::danfe;
using namespace nvx::nfe;
using namespace Qt::StringLiterals;
namespace dt = nvx::danfe::teste;

namespace {

using dt::DefinicaoEventos;
class EventosFR : public dt::ImpressaoFR {
protected:
    void SetUp() override
    {
        // The issuer's settings come before the base SetUp, so the base fixture has the last word
        // on anything that both of them set.
        dt::ConfigurarComoEmissor(danfe);
        ImpressaoFR::SetUp();
    }
    // An ASSERT leaves only this helper: when the fixture cannot be read the failure is recorded,
    // but the calling test goes on.
    void Ler(const char* fixture) { ASSERT_TRUE(dt::LerEventoValidado(nvnfe.EventoNFe(), fixture)); }
    // Adds an authorised note to the list of nvnfe, where the event printout finds it. The
    // reference points into that list and ends with it when the list is cleared.
    TNFe& Documento()
    {
        TNFe& nfe = nvnfe.NotasFiscais().Add().NFe();
        dt::PreencherAutorizada(nfe);
        return nfe;
    }
    // Read from the report itself, so it tells something about an event only after that event has
    // been prepared.
    QString PossuiNFe() const { return danfe.Relatorio().variable(u"PossuiNFe"_s).toString(); }
};

// A correction letter printed after another document's DANFE, with no
// document loaded: only Eventos and Parametros hold rows.
TEST_F(EventosFR, CartaDeCorrecaoSemNFeNaoGuardaODocumentoAnterior)
{
    // This note is passed by pointer and does not enter the list of nvnfe, so the event below has
    // no document to take data from.
    TNFe anterior;
    dt::PreencherAutorizada(anterior);
    danfe.ImprimirDANFEPDF(&anterior);
    // Proves that the issuer's table was filled by the first print; without a row here, finding it
    // empty later would prove nothing.
    ASSERT_EQ(danfe.FRClass().Tabela(TNvNFeFRClass::Emitente).rowCount(), 1);

    Ler("cce-procEventoNFe.xml");
    ASSERT_NE(danfe.PreparedReportEvento(), nullptr);
    EXPECT_EQ(PossuiNFe(), u"N"_s);
    dt::CompararComReferencia(DataSetsJSON(danfe.FRClass()), "evento_cce_sem_nfe");
}

TEST_F(EventosFR, CancelamentoComONFeDaLista)
{
    // The note in the list is what turns PossuiNFe into "S"; the same printout without one gives
    // "N".
    Documento();
    Ler("canc-procEventoNFe.xml");
    ASSERT_NE(danfe.PreparedReportEvento(), nullptr);
    EXPECT_EQ(PossuiNFe(), u"S"_s);
    dt::CompararComReferencia(DataSetsJSON(danfe.FRClass()), "evento_cancelamento");
}

// An event typed in: a key of fewer than 44 digits, no authority code, a
// recipient's awareness without justification, and a correction text whose
// line-break marker was set to "#".
TEST_F(EventosFR, ChaveCurtaSemOrgaoESemJustificativa)
{
    // The correction text below holds both "#" and "|", so the reference shows which of the two is
    // taken as the line break once the marker is changed.
    nvnfe.Configuracoes().WebServices().QuebradeLinha = u"#"_s;
    TInfEvento& ciencia = nvnfe.EventoNFe().Evento.New().InfEvento;
    // Ten digits instead of 44: the fields derived from the key have to cope with one that ends
    // early.
    ciencia.chNFe = u"4124031122"_s;
    ciencia.tpEvento = teManifDestCiencia;
    ciencia.tpAmb = taProducao;
    ciencia.nSeqEvento = 1;
    TInfEvento& cce = nvnfe.EventoNFe().Evento.New().InfEvento;
    cce.chNFe = dt::ChaveEventos;
    cce.tpEvento = teCCe;
    cce.detEvento.xCorrecao = u"primeira#segunda|mesma"_s;
    ASSERT_NE(danfe.PreparedReportEvento(), nullptr);
    dt::CompararComReferencia(DataSetsJSON(danfe.FRClass()), "evento_chave_curta");
}

TEST_F(EventosFR, PdfsDaCartaEDoCancelamentoLidosDeVolta)
{
    struct Caso {
        const char* fixture;
        bool comNFe;
        const char* arquivo;
        std::vector<const char*> textos;
    };
    // The file name is the event type, the 44-digit key and the sequence in two digits: 110110 or
    // 110111, then 3524...2346, then 01. The key also carries year and month after the state code,
    // 2403, which reads as the "03/24" expected of the cancellation that has no note.
    const Caso casos[] = {
        {"cce-procEventoNFe.xml", true, "1101103524031122233300018155001000001234100001234601-procEventoNFe.pdf",
         {"CARTA DE CORREÇÃO ELETRÔNICA", "CONDIÇÕES DE USO", "CORREÇÃO", "Onde se le Rua A, leia-se Rua B",
          "Volumes: 3 caixas <frageis> & lacradas", "Livraria Norvane Ltda", "Colégio Modelo S.A.",
          "12/03/2024 10:15:30", "135240000054321", "HOMOLOGAÇÃO - SEM VALOR FISCAL", "3524 0311 2223"}},
        {"canc-procEventoNFe.xml", false, "1101113524031122233300018155001000001234100001234601-procEventoNFe.pdf",
         {"CANCELAMENTO DE NF-e", "JUSTIFICATIVA", "Pedido cancelado pelo cliente <b>antes</b> da entrega",
          "135 - Evento registrado e vinculado a NF-e", "13/03/2024 09:00:01", "03/24"}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.fixture);
        // Both lists live as long as the fixture. A note left from the first case would make the
        // cancellation print an issuer, and a leftover event would be printed along with the new
        // one.
        nvnfe.EventoNFe().Evento.Clear();
        nvnfe.NotasFiscais().Clear();
        Ler(c.fixture);
        if (c.comNFe)
            Documento();
        danfe.ImprimirEVENTOPDF();
        EXPECT_EQ(danfe.ArquivoPDF(), dir.filePath(QString::fromLatin1(c.arquivo)));
        ASSERT_TRUE(QFileInfo::exists(danfe.ArquivoPDF()));
        const QString texto = dt::TextoDoPdf(danfe.ArquivoPDF());
        for (const char* t : c.textos)
            EXPECT_TRUE(texto.contains(u8(t))) << t << "\n" << texto.toStdString();
        // comNFe serves two checks: the correction letter is the one case with a note, and also
        // the one whose layout has the conditions of use.
        EXPECT_EQ(dt::CondicoesDeUsoEmLinhas(texto), c.comNFe);
        EXPECT_EQ(texto.contains(u8("EMITENTE")), c.comNFe);
        // Compared for equality, so a second barcode or another key would fail as well.
        EXPECT_EQ(dt::CodigosDoPdf(danfe.ArquivoPDF(), dir.path()), u"CODE-128:"_s + dt::ChaveEventos);
        // Needs the pdfinfo program. The blanks after "Title:" and "Keywords:" are the column
        // padding of its output and must match exactly.
        const QString info = nvx::testing::saidaPrograma(u"pdfinfo"_s, {danfe.ArquivoPDF()});
        EXPECT_TRUE(info.contains(u8("Title:           Eventos Nota Fiscal Eletrônica"))) << info.toStdString();
        EXPECT_TRUE(info.contains(u8("Keywords:        Eventos Nota Fiscal Eletrônica"))) << info.toStdString();
    }
}

TEST_F(EventosFR, ErrosDaImpressaoDoEvento)
{
    // The two cases with a bad path do have an event loaded, and the case without an event has a
    // good path, so just one thing is wrong at a time.
    struct Caso {
        QString arquivo;
        bool comEvento;
        const char* mensagem;
    };
    const QString faltando = dir.filePath(u"report/NAOEXISTE.fr3"_s);
    const Caso casos[] = {
        {u"   "_s, true, "Caminho do arquivo de impressão do EVENTO não assinalado."},
        {faltando, true, "Caminho do arquivo de impressão do EVENTO \"%1\" inválido."},
        {DefinicaoEventos, false, "Evento não foi assinalado."},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.mensagem);
        nvnfe.EventoNFe().Evento.Clear();
        if (c.comEvento)
            Ler("canc-procEventoNFe.xml");
        danfe.FastFileEvento = c.arquivo;
        // Only the message about the missing file has a place for the name; calling arg on the
        // others would make Qt warn about a missing argument.
        const QString esperada = c.arquivo == faltando ? u8(c.mensagem).arg(c.arquivo) : u8(c.mensagem);
        EXPECT_EQ(dt::MensagemDoPasso([&] { danfe.ImprimirEVENTOPDF(); }), esperada);
        EXPECT_EQ(dt::MensagemDoPasso([&] { danfe.ImprimirEVENTO(); }), esperada);
    }
    TNvNFeDANFEFR sozinho;
    sozinho.FastFileEvento = DefinicaoEventos;
    EXPECT_EQ(dt::MensagemDoPasso([&] { sozinho.ImprimirEVENTOPDF(); }), u8("Propriedade NvNFe não assinalada."));
    // Checked before the next block, which writes a file of its own into this folder.
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());

    // A folder that cannot be made: the message names it and nothing is written.
    danfe.FastFileEvento = DefinicaoEventos;
    Ler("canc-procEventoNFe.xml");
    // An ordinary file takes the name of the parent folder, so "arquivo/eventos" cannot be
    // created.
    nvx::testing::gravaArquivo(dir.filePath(u"arquivo"_s), "não é pasta");
    danfe.SetPathPDF(dir.filePath(u"arquivo/eventos"_s));
    EXPECT_EQ(dt::MensagemDoPasso([&] { danfe.ImprimirEVENTOPDF(); }),
              u8("Erro ao gerar PDF. Diretório: %1 não pode ser criado").arg(dir.filePath(u"arquivo/eventos"_s)));
    // The errors reach the caller as exceptions; no message window was opened for them.
    EXPECT_TRUE(ui.messages().empty());
}

} // namespace
