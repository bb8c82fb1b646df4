// Raw output: dot-matrix text through TRawPrint and labels through the label
// transport, received by a print-queue stand-in, a device file and a TCP listener.
#include "core/sistema/principal.h"
#include "platform/base/utf8.h"
#include "platform/device/cupsfilas.h"
#include "platform/testing/printto.h"
#include "shipping/labels/envetq.h"
#include "shipping/labels/tests/golden.h"
#include "shipping/labels/tfrmnvetq.h"
#include "shipping/labels/trawprint.h"
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace nvx::labels;
using namespace nvx::labels::testing;
using nvx::u8;

namespace {

// One raw job as the print service receives it: the resolved queue, the document title and the
// exact bytes.
struct Trabalho {
    QString fila;
    QString titulo;
    QByteArray dados;
};

// The print queues of the tests: two printers, every raw job recorded.
class Filas : public ::testing::Test {
protected:
    QList<Trabalho> trabalhos;
    // The three callbacks stand for the queue list, the default queue and the sending of a job.
    // The last one captures this fixture, so the service must not outlive it.
    void SetUp() override
    {
        nvx::device::setCupsServico(
            {[] { return QStringList{QStringLiteral("Argox_OS214"), QStringLiteral("Matricial")}; },
             [] { return QStringLiteral("Matricial"); },
             [this](const QString& fila, const QString& titulo, const QByteArray& dados) {
                 trabalhos.append({fila, titulo, dados});
             }});
    }
    // Replaces the callbacks with an empty service before the fixture, and the list they append
    // to, is destroyed.
    void TearDown() override { nvx::device::setCupsServico({}); }
};

} // namespace

TEST_F(Filas, RawPrintSendsItsDocumentAsOneJobNamedByDocument)
{
    TRawPrint raw;
    EXPECT_FALSE(raw.Write(QStringLiteral("X"))) << "no document open";
    EXPECT_FALSE(raw.Open()) << "no printer named";
    // The server part and the letter case must both be ignored: this name has to reach the queue
    // "Matricial".
    raw.PrinterName = QStringLiteral("\\\\SERVIDOR\\matricial");
    raw.Document = QStringLiteral("Etiquetas NVBOOKS");
    ASSERT_TRUE(raw.Open());
    // The job keeps the title that was set when Open ran; a later change of Document must not
    // reach it.
    raw.Document = QStringLiteral("outro nome");
    raw.setMatrixPrinter(true);
    raw.InitPrinter();
    // Going from row 0 to row 1 costs one line feed and column 3 costs three blanks; the three
    // letters then leave Column at 3 + 3 = 6. The next call goes back to column 0 on the same row,
    // which a lone carriage return does.
    raw.Print(1, 3, QStringLiteral("ABC"));
    EXPECT_EQ(raw.Column, 6);
    raw.Print(1, 0, QStringLiteral("X"));
    EXPECT_TRUE(trabalhos.isEmpty()) << "the queue receives the document when it is closed";
    EXPECT_TRUE(raw.Close());
    ASSERT_EQ(trabalhos.size(), 1);
    EXPECT_EQ(trabalhos[0].fila, QStringLiteral("Matricial"));
    EXPECT_EQ(trabalhos[0].titulo, QStringLiteral("Etiquetas NVBOOKS"));
    EXPECT_EQ(trabalhos[0].dados, QByteArray("\x1b@\n   ABC\rX"));
    EXPECT_FALSE(raw.Open()) << "one run per object";
    EXPECT_FALSE(raw.Write(QStringLiteral("Y")));

    TRawPrint ausente;
    // A named printer that is not among the queues fails to open, although a default queue exists.
    ausente.PrinterName = QStringLiteral("Epson LX-300");
    EXPECT_FALSE(ausente.Open());
}

TEST(RawPrint, ADeviceFileReceivesTheEdgeCaseSequence)
{
    QTemporaryDir pasta;
    TRawPrint raw;
    raw.PrinterName = QStringLiteral("FILE:") + pasta.filePath(QStringLiteral("lp0"));
    ASSERT_TRUE(raw.Open());
    EXPECT_TRUE(raw.InitPrinter());
    EXPECT_TRUE(raw.Write(QStringLiteral("\x1bM")));
    raw.Print(1, 3, QStringLiteral("ABC"));
    raw.Print(1, 0, QStringLiteral("X"));
    // The count covers the last text alone, without the bytes that move the head from row 1 to row
    // 5. The accented letter counts as one, where UTF-8 would need two.
    raw.Print(5, 2, u8("JOSÉ"));
    EXPECT_EQ(raw.xBytesWritten, 4u) << "one byte per character";
    // Row 0 lies above the current row 5, so the position has to start afresh: row 0, and column 0
    // plus one character.
    raw.Print(0, 0, QStringLiteral("Z"));
    EXPECT_EQ(raw.Row, 0);
    EXPECT_EQ(raw.Column, 1);
    EXPECT_TRUE(raw.Close());
    QFile f(pasta.filePath(QStringLiteral("lp0")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), referencia("rawprint.bin"));
}

namespace {

class LabelPrinter : public Filas {
protected:
    QTemporaryDir pasta;
    void SetUp() override
    {
        // The override hides the base version, so without this call no queues would be installed.
        Filas::SetUp();
        nvx::core::principal().Dirdados = pasta.path() + QLatin1Char('/');
    }
    // Only the name and the postal code are filled, so the label carries one barcode and the blank
    // invoice number gives none.
    void etiqueta(TFrmNvEtq& frm)
    {
        frm.ImpEtiqArgox2(QStringLiteral("ANA"), {}, {}, {}, QStringLiteral("01310100"), {}, {}, {}, {}, {}, {});
    }
};

} // namespace

TEST_F(LabelPrinter, FindsTheQueueIgnoringCaseAndServerAndSendsOneJobPerLabel)
{
    nvx::core::principal().vImpEtiq = QStringLiteral("\\\\BALCAO\\argox_os214");
    TFrmNvEtq frm;
    etiqueta(frm);
    // The form is reused on purpose: each label activates and deactivates the device, so two calls
    // must give two complete jobs.
    etiqueta(frm);
    ASSERT_EQ(trabalhos.size(), 2);
    EXPECT_EQ(trabalhos[0].fila, QStringLiteral("Argox_OS214"));
    EXPECT_TRUE(trabalhos[1].dados.startsWith("\x02L\r")) << "each job a whole label";
    EXPECT_TRUE(trabalhos[1].dados.endsWith("\x02Q\r"));

    nvx::core::principal().vImpEtiq = QStringLiteral("Zebra");
    try {
        etiqueta(frm);
        FAIL() << "an unknown printer must be reported";
    } catch (const ENvETQ& e) {
        EXPECT_EQ(e.message(), u8("Impressora não encontrada [Zebra]"));
    }
    // After the failure the device must be inactive and the job count still 2.
    EXPECT_FALSE(frm.NvETQ.Ativo());
    EXPECT_EQ(trabalhos.size(), 2);
}

TEST_F(LabelPrinter, ATcpPrinterReceivesTheLabel)
{
    QTcpServer servidor;
    ASSERT_TRUE(servidor.listen(QHostAddress::LocalHost));
    // No port is given to listen, so the system picks a free one and the printer name is built
    // from it.
    nvx::core::principal().vImpEtiq = QStringLiteral("TCP:127.0.0.1:%1").arg(servidor.serverPort());
    {
        TFrmNvEtq frm;
        etiqueta(frm);
    }
    // The label was sent before this accept: the system completes the connection in the listen
    // backlog and holds the bytes until they are read.
    ASSERT_TRUE(servidor.waitForNewConnection(5000));
    QTcpSocket* s = servidor.nextPendingConnection();
    QByteArray recebido;
    // Ends when the sender disconnects or nothing arrives for two seconds; the read after the loop
    // takes what was still buffered at that moment.
    while (s->state() == QAbstractSocket::ConnectedState && s->waitForReadyRead(2000))
        recebido += s->readAll();
    recebido += s->readAll();
    EXPECT_TRUE(recebido.startsWith("\x02L\r\x02m\r\x02Q\rH10\rD11\r122100004750030DESTINATARIO:\r")) << recebido.toStdString();
    // Type E with 2 and 2, height 090, row 0050 and column 0100, then the data: the call
    // barras(50, 100, vCEP) with its fixed height of 90.
    EXPECT_TRUE(recebido.contains("\r1E220900050010001310100\r"));
    EXPECT_TRUE(trabalhos.isEmpty());
}

TEST_F(LabelPrinter, APrinterThatDoesNotAnswerIsReportedNotWaitedFor)
{
    // Listening and then closing yields a port number on which nobody answers, so the connection
    // fails.
    QTcpServer livre;
    ASSERT_TRUE(livre.listen(QHostAddress::LocalHost));
    const quint16 porta = livre.serverPort();
    livre.close();
    nvx::core::principal().vImpEtiq = QStringLiteral("TCP:127.0.0.1:%1").arg(porta);
    TFrmNvEtq frm;
    EXPECT_THROW(etiqueta(frm), ENvETQ);
    EXPECT_FALSE(frm.NvETQ.Ativo());
}
