// The shipping label of a saved order from the order screen, offscreen: the text
// label, the Zebra files and the Argox label captured from a printer port pointed at
// a file and compared with reviewed references; print failures after the save; a
// model outside the table. Both engines.
#include "core/sistema/principal.h"
#include "core/sistema/tdm.h"
#include "platform/device/cupsfilas.h"
#include "platform/device/enverror.h"
#include "platform/report/printers.h"
#include "platform/testing/arquivoteste.h"
#include "platform/testing/printto.h"
#include "platform/testing/scriptedui.h"
#include "sales/pedido/tests/etiquetatest.h"
#include "sales/pedido/utilpedidos.h"
#include "sales/tests/telapedidotest.h"
#include "sales/tfrmped.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/wait.h>

using namespace nvx;
using nvx::core::principal;
using nvx::sales::TFrmPed;
using nvx::testing::leArquivo;
using nvx::testing::ScopedUi;

namespace {

// Reads a reviewed reference file whole. The name is joined straight onto NVX_SALES_DATA, so that
// path must end in a separator. A missing file fails the test without stopping it, and the empty
// result then differs from what was printed.
QByteArray referencia(const char* nome)
{
    QFile f(QStringLiteral(NVX_SALES_DATA) + QLatin1String(nome));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << "missing reference " << nome;
    return f.readAll();
}

class EtiquetaTelaTest : public nvx::sales::teste::TelaPedidoTest {
protected:
    void SetUp() override
    {
        TelaPedidoTest::SetUp();
        sales::teste::preencheEtiqueta(conn(), *dm_);
        // TearDown puts these back by position: 0 is the model, 1 the printer, 2 the data folder.
        // Keep both sides in step when adding a setting.
        antes_ = {principal().vModEtiq, principal().vImpEtiq, principal().Dirdados};
        // qgetenv gives a null array when the variable is unset, which is how TearDown tells
        // "unset it" from "restore an empty value".
        tmpAntes_ = qgetenv("TMPDIR");
        // The run's private folders go here, so that the test sees what is left.
        qputenv("TMPDIR", temporarios_.path().toLocal8Bit());
        principal().Dirdados = pasta_.path() + QLatin1Char('/');
        principal().vImpEtiq = QStringLiteral("FILE:") + saida();
        operacao(QStringLiteral("Venda"), QStringLiteral("CL"));
        tela_ = std::make_unique<TFrmPed>();
        tela_->vNF = QStringLiteral("4321");
        sales::IniciaAuxCtr();
        cabecalho("NPED", "900", "I");
        cabecalho("CLIFORN", "300001");
        cabecalho("TRANSP", "T01");
        cabecalho("PESO", "12,5");
        cabecalho("ESPECIE", "CAIXAS");
    }
    void TearDown() override
    {
        // The screen goes first, while the printer services, the settings and the base fixture's
        // data are still in place.
        tela_.reset();
        // Process-wide hooks: left in place, the refusing queue of one test would answer the next.
        nvx::device::setCupsServico({});
        nvx::report::setInstalledPrinters({});
        principal().vModEtiq = antes_[0];
        principal().vImpEtiq = antes_[1];
        principal().Dirdados = antes_[2];
        if (tmpAntes_.isNull())
            qunsetenv("TMPDIR");
        else
            qputenv("TMPDIR", tmpAntes_);
        TelaPedidoTest::TearDown();
    }
    static void cabecalho(const char* campo, const char* valor, const char* tipo = "T")
    {
        // Writes one field of the order's header. Numeric fields such as NPED and QTCOMPL pass
        // "I"; the weight goes as text, with its decimal comma.
        sales::GravaCampoAuxCtr(QString::fromLatin1(campo), nvx::u8(valor), QString::fromLatin1(tipo));
    }
    QString saida() const { return pasta_.filePath(QStringLiteral("impressora")); }
    // Prints with the model; the messages shown.
    QStringList imprime(const QString& modelo, bool esperado = true)
    {
        principal().vModEtiq = modelo;
        // Must exist before ImpEtiq runs, so that a message is recorded instead of waiting for
        // someone to close it.
        ScopedUi ui;
        EXPECT_EQ(tela_->ImpEtiq(), esperado);
        return ui.texts();
    }
    // What the run left in the temporary folder.
    QStringList restos() const
    {
        return QDir(temporarios_.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    }
    // A print queue that takes nothing.
    void filaRecusa()
    {
        // The name has no FILE: prefix and matches the one queue listed below, so the run gets as
        // far as sending the job and fails there, not on a missing printer.
        principal().vImpEtiq = QStringLiteral("Etiquetas");
        nvx::device::setCupsServico({[] { return QStringList{QStringLiteral("Etiquetas")}; },
                                     [] { return QStringLiteral("Etiquetas"); },
                                     [](const QString&, const QString&, const QByteArray&) {
                                         throw nvx::device::ENvDevice(nvx::u8("A fila recusou o trabalho"));
                                     }});
    }

    // Both folders are created with the fixture, before SetUp redirects TMPDIR. The output folder
    // therefore lies outside temporarios_, and restos() sees nothing but what the run itself
    // leaves.
    QTemporaryDir pasta_, temporarios_;
    QStringList antes_;
    QByteArray tmpAntes_;
    std::unique_ptr<TFrmPed> tela_;
};

// The number is the NPED written by SetUp. The reason for the failure follows the colon.
const QString kFalhaEtiqueta = nvx::u8("O pedido 900 foi gravado, mas não foi possível imprimir: ");

} // namespace

TEST_P(EtiquetaTelaTest, EtiquetaMatricialDeTresCaixas)
{
    // QTCOMPL is the number of boxes, so the reference holds three labels.
    cabecalho("QTCOMPL", "3", "I");
    EXPECT_EQ(imprime(QStringLiteral("Matricial 1 Coluna - PIMACO 58906")), QStringList());
    EXPECT_EQ(leArquivo(saida()), referencia("etiqueta_texto_3caixas.bin"));
}

TEST_P(EtiquetaTelaTest, ZebraUmArquivoPorCaixaNaPastaPrivadaSemProcesso)
{
    cabecalho("QTCOMPL", "2", "I");
    cabecalho("ENTREGA", "1", "I");
    cabecalho("ALUNO", "3", "I");
    EXPECT_EQ(imprime(QStringLiteral("Zebra TLP 2844")), QStringList());
    EXPECT_EQ(leArquivo(saida()), referencia("etiqueta_zebra_1.epl2") + referencia("etiqueta_zebra_2.epl2"))
        << "each box's file, in box order";
    EXPECT_EQ(restos(), QStringList()) << "the run's folder and files are gone";
    errno = 0;
    // With children still running waitpid would return 0, and with one finished but not collected
    // its pid. Only -1 with ECHILD shows that the process has no child at all.
    EXPECT_EQ(::waitpid(-1, nullptr, WNOHANG), -1) << "no batch or shell started";
    EXPECT_EQ(errno, ECHILD);

    // Any other Zebra model puts the recipient first; a name cannot end its field
    // early nor start a command of its own.
    QFile::remove(saida());
    // Back to one box, so that a single print command is expected below. ENTREGA keeps the 1 set
    // above, the same number as the delivery row updated next.
    cabecalho("QTCOMPL", "1", "I");
    cabecalho("ALUNO", "0", "I");
    exec(QStringLiteral("update entrega set contatoe = ? where nreg = 1"),
         {nvx::u8("Maria \"MA\" \\ Conceição\r\nP9")});
    EXPECT_EQ(imprime(QStringLiteral("Zebra ZT230")), QStringList());
    const QByteArray zt230 = leArquivo(saida());
    EXPECT_TRUE(zt230.contains("\r\nA710,280,2,4,1,1,N,\"80420.090  CURITIBA  PR\"\r\n"));
    // Each quote and each of CR and LF became a space, the backslash was doubled, and the text
    // went to capitals without accents. That is why two spaces stand around MA and before P9.
    EXPECT_TRUE(zt230.contains("\r\nA710,370,2,4,1,1,N,\"MARIA  MA  \\\\ CONCEICAO  P9\"\r\n"));
    // Had the line break in the name got through, its P9 would have started a line and counted as
    // a second command.
    EXPECT_EQ(zt230.count("\nP"), 1) << "one print command";
}

TEST_P(EtiquetaTelaTest, ArgoxComRemetentePeloEscritorPpla)
{
    EXPECT_EQ(imprime(QStringLiteral("Argox OS214 Plus")), QStringList());
    EXPECT_EQ(leArquivo(saida()), referencia("etiqueta_argoxp.ppla"));

    // The OS214T through the driver's calls: texts drawn, the barcodes as records.
    QFile::remove(saida());
    EXPECT_EQ(imprime(QStringLiteral("Argox OS214T")), QStringList());
    const QByteArray os214t = leArquivo(saida());
    // Checked by content, not against a reference; 4321 is the invoice number SetUp gave the
    // screen.
    EXPECT_TRUE(os214t.contains("80010000"));
    EXPECT_TRUE(os214t.contains("4321"));
}

TEST_P(EtiquetaTelaTest, ModeloForaDaTabelaNaoImprimeNada)
{
    // An empty model, one that is not in the table, and a bare lower-case brand: a partial name
    // does not select a Zebra. ImpEtiq returns false without a message and creates no output file.
    for (const QString& modelo : {QString(), QStringLiteral("Deskjet/Laser 2 Colunas"), QStringLiteral("zebra")}) {
        SCOPED_TRACE(modelo.toStdString());
        EXPECT_EQ(imprime(modelo, false), QStringList());
        EXPECT_FALSE(QFile::exists(saida()));
        EXPECT_FALSE(dm_->MalaDir.active());
    }
}

TEST_P(EtiquetaTelaTest, FalhaDeImpressaoDizQueOPedidoFoiGravado)
{
    struct Caso {
        const char* nome;
        const char* modelo;
        std::function<void()> prepara;
        QString motivo;
    };
    // The cases run in this order and nothing is reset between them. The last one has an empty
    // prepara because it relies on the empty printer list installed by the case before it; moved
    // or run alone, it would need its own.
    const std::vector<Caso> casos{
        {"impressora matricial ausente", "Matricial 1 Coluna - PIMACO 58906",
         [] {
             // The configured printer is not among the queues listed on the next line, which gives
             // the general access message instead of a queue's own text.
             principal().vImpEtiq = QStringLiteral("Epson LX-300");
             nvx::device::setCupsServico({[] { return QStringList{QStringLiteral("Etiquetas")}; }, {}, {}});
         },
         QStringLiteral("Ocorreu um problema ao acessar a impressora. Verifique")},
        {"fila que recusa a etiqueta matricial", "Matricial 1 Coluna - PIMACO 58906", [&] { filaRecusa(); },
         nvx::u8("A fila recusou o trabalho")},
        {"fila que recusa a primeira caixa Zebra", "Zebra TLP 2844", [&] { filaRecusa(); },
         nvx::u8("A etiqueta 1 de 1 não foi impressa: A fila recusou o trabalho")},
        {"Argox sem impressora de etiquetas", "Argox OS214 Plus - Sem Remetente",
         [] { principal().vImpEtiq = QString(); }, nvx::u8("Impressora não encontrada []")},
        {"relatório sem impressora instalada", "Destinatário - 10x15cm",
         [] { nvx::report::setInstalledPrinters([] { return QStringList(); }); },
         nvx::u8("não há impressora instalada nesta estação")},
        {"etiqueta de caixa sem impressora instalada", "Etiquetas p/ Caixas (meia página)", [] {},
         nvx::u8("não há impressora instalada nesta estação")},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        c.prepara();
        EXPECT_EQ(imprime(nvx::u8(c.modelo), false), QStringList{kFalhaEtiqueta + c.motivo});
        // The temporary files must go on the failure path too, not just after a good print.
        EXPECT_EQ(restos(), QStringList());
        EXPECT_FALSE(dm_->MalaDir.active());
    }
}

NVX_INSTANTIATE_DB_TEST(EtiquetaTelaTest);
