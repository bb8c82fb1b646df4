/*
 * Checks how port names are read and then drives the device through its transports, comparing the
 * bytes delivered and the exact error texts. A local TCP listener, linked pseudo-terminals,
 * temporary files, a fake print service and a fake /sys tree take the place of hardware. The print
 * service and the system roots are global state, so they are put back after the tests that replace
 * them. The last test needs a real CUPS server and is skipped unless the environment names a queue
 * and an output file.
 */
#include "platform/device/cupsfilas.h"
#include "platform/device/enverror.h"
#include "platform/device/tnvdevice.h"
#include "platform/device/tests/ouvinte.h"
#include "platform/device/tests/socatpair.h"
#include "platform/device/tests/sysfsfalso.h"

#include "platform/testing/printto.h"

#include <QFile>
#include <QTemporaryDir>
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>

using namespace nvx::device;

namespace {

// Runs `f` and returns the message of the ENvDevice it throws, so a test can compare the full
// text. Other exception types pass through and fail the test; a run without an error gives
// "(nenhum erro)".
QString erro(const std::function<void()>& f)
{
    try {
        f();
    } catch (const ENvDevice& e) {
        return e.message();
    }
    return QStringLiteral("(nenhum erro)");
}

} // namespace

// Each row pairs a name with the type and target it must give. The rows also fix that prefixes
// ignore case and that Windows numbers start at one while Linux devices start at zero: "com3"
// becomes /dev/ttyS2 and "LPT2" becomes /dev/lp1.
TEST(Porta, NamesChooseTheTransport)
{
    struct Caso {
        const char* nome;
        TNvDeviceType tipo;
        const char* alvo;
    } casos[] = {
        {"COM1", TNvDeviceType::dtSerial, "/dev/ttyS0"},
        {"com3:115200,7,E,2,NONE", TNvDeviceType::dtSerial, "/dev/ttyS2"},
        {"/dev/ttyUSB0", TNvDeviceType::dtSerial, "/dev/ttyUSB0"},
        {"LPT2", TNvDeviceType::dtParalela, "/dev/lp1"},
        {"/dev/usb/lp0", TNvDeviceType::dtUSB, "/dev/usb/lp0"},
        {"TCP:192.168.0.9", TNvDeviceType::dtTCP, "192.168.0.9"},
        {"tcp:impressora:9200", TNvDeviceType::dtTCP, "impressora"},
        {"RAW:Balcao", TNvDeviceType::dtSpool, "Balcao"},
        {"*", TNvDeviceType::dtSpool, ""},
        {"USB", TNvDeviceType::dtUSB, ""},
        {"\\\\?\\usb#vid_04b8&pid_0202#1", TNvDeviceType::dtUSB, "\\\\?\\usb#vid_04b8&pid_0202#1"},
        {"FILE:/tmp/x.prn", TNvDeviceType::dtArquivo, "/tmp/x.prn"},
        {"/tmp/cupom.txt", TNvDeviceType::dtArquivo, "/tmp/cupom.txt"},
        {"NULL", TNvDeviceType::dtNenhum, ""},
        {"", TNvDeviceType::dtNenhum, ""},
        {"DLL:epson ", TNvDeviceType::dtHook, ""},
        {"EPSON TM-T20", TNvDeviceType::dtDesconhecido, "EPSON TM-T20"},
    };
    for (const Caso& c : casos) {
        const Porta p = analisaPorta(QString::fromUtf8(c.nome));
        EXPECT_EQ(p.tipo, c.tipo) << c.nome;
        EXPECT_EQ(p.alvo, QString::fromUtf8(c.alvo)) << c.nome;
    }
    EXPECT_EQ(analisaPorta("tcp:impressora:9200").portaTcp, 9200);
    EXPECT_EQ(analisaPorta("TCP:x").portaTcp, 9100);
    // The brand is trimmed and put in upper case.
    EXPECT_EQ(analisaPorta("DLL:epson ").marca, "EPSON");

    // A name without settings keeps the defaults of ConfigSerial, while the longer name below
    // replaces all five.
    const ConfigSerial padrao = analisaPorta("COM1").serial;
    EXPECT_EQ(padrao.velocidade, 9600);
    EXPECT_EQ(padrao.bitsDados, 8);
    EXPECT_EQ(padrao.paridade, Paridade::Nenhuma);
    EXPECT_EQ(padrao.fluxo, ControleFluxo::Hardware);
    const ConfigSerial c = analisaPorta("com3:115200,7,E,2,NONE").serial;
    EXPECT_EQ(c.velocidade, 115200);
    EXPECT_EQ(c.bitsDados, 7);
    EXPECT_EQ(c.paridade, Paridade::Par);
    EXPECT_EQ(c.bitsParada, 2);
    EXPECT_EQ(c.fluxo, ControleFluxo::Nenhum);

    // Unreadable settings are refused while the name is parsed, before a device is opened: 9 data
    // bits here, a port that is not a number next.
    EXPECT_EQ(erro([] { analisaPorta("COM1:9600,9"); }), QString::fromUtf8("Configuração serial inválida na porta COM1:9600,9"));
    EXPECT_EQ(erro([] { analisaPorta("TCP:host:abc"); }), QString::fromUtf8("Porta TCP inválida em TCP:host:abc"));
}

// Sends and receives over one connection, then compares everything the listener got.
TEST(Device, TcpSendsAllAndReadsTheAnswer)
{
    // The listener answers after its first read, so the reply can arrive while most of the data is
    // still being sent.
    Ouvinte ouvinte("OK\r");
    TNvDevice d;
    d.setPorta(QStringLiteral("TCP:127.0.0.1:%1").arg(ouvinte.porta()));
    d.ativar();
    // At 200000 bytes the message is far larger than the listener's 4096-byte buffer, so it has to
    // be put together from many reads.
    const QByteArray grande(200000, 'x');
    d.enviaString("\x1b@" + grande);
    // The terminator is consumed but not returned.
    EXPECT_EQ(d.leAte('\r', 2000), "OK");
    EXPECT_EQ(erro([&] { d.leString(1, 100); }),
              QStringLiteral("Tempo esgotado aguardando resposta da porta TCP:127.0.0.1:%1").arg(ouvinte.porta()));
    // The port cannot change while open.
    EXPECT_FALSE(erro([&] { d.setPorta("COM1"); }).isEmpty());
    // The connection must be closed first: recebido() joins the listener's thread, which reads
    // until its peer closes.
    d.desativar();
    EXPECT_EQ(ouvinte.recebido(), "\x1b@" + grande);
}

TEST(Device, TcpRefusedNamesThePort)
{
    int porta;
    {
        Ouvinte livre; // take a free port, then let it go
        porta = livre.porta();
        // The listener's thread waits in accept, so one connection is made to release it. `fecha`
        // is declared last and therefore destroyed first; its closing ends the thread that the
        // destructor of `livre` then joins.
        TNvDevice fecha;
        fecha.setPorta(QStringLiteral("TCP:127.0.0.1:%1").arg(porta));
        fecha.ativar();
    }
    TNvDevice d;
    d.setPorta(QStringLiteral("TCP:127.0.0.1:%1").arg(porta));
    EXPECT_EQ(erro([&] { d.ativar(); }),
              QString::fromUtf8("Erro ao conectar na porta TCP:127.0.0.1:%1: conexão recusada").arg(porta));
    EXPECT_FALSE(d.ativo());
}

// Both sending and connecting must give up after the 300 ms set here instead of hanging on a peer
// that does nothing.
TEST(Device, TcpWaitsAreBounded)
{
    // A listener with a full backlog never completes the next connection.
    int numero = 0;
    const int fd = Ouvinte::escuta(0, numero);
    const QString porta = QStringLiteral("TCP:127.0.0.1:%1").arg(numero);

    TNvDevice primeiro; // taken by the backlog, never accepted: it never reads either
    primeiro.setPorta(porta);
    primeiro.setTimeOut(300);
    primeiro.ativar();
    // 64 MiB is more than the socket buffers take while nobody reads, so the send stalls until its
    // timeout.
    EXPECT_EQ(erro([&] { primeiro.enviaString(QByteArray(64 * 1024 * 1024, 'x')); }),
              QString::fromUtf8("Tempo esgotado ao enviar dados para a porta %1").arg(porta));

    TNvDevice segundo;
    segundo.setPorta(porta);
    segundo.setTimeOut(300);
    // The first connection still fills the queue, so this one stays in progress until the
    // deadline.
    EXPECT_EQ(erro([&] { segundo.ativar(); }), QString::fromUtf8("Tempo esgotado ao conectar na porta %1").arg(porta));
    EXPECT_FALSE(segundo.ativo());
    ::close(fd);
}

// Covers ports that only take output: a file chosen by its ending, the same file by prefix, and
// the null port.
TEST(Device, FileAndNullPorts)
{
    QTemporaryDir dir;
    const QString arq = dir.filePath("saida.txt");
    TNvDevice d;
    d.setPorta(arq);
    d.ativar();
    d.enviaString("abc");
    d.enviaString("\x0a");
    EXPECT_FALSE(erro([&] { d.leString(1, 10); }).isEmpty());
    d.desativar();
    // Opening the same file again must add to it: "abc", a line feed and "de" are all expected at
    // the end.
    d.setPorta("FILE:" + arq);
    // A positive interval takes the path that writes one byte at a time; the content must come out
    // the same.
    d.setIntervaloEntreBytes(1);
    d.ativar();
    d.enviaString("de");
    d.desativar();
    QFile f(arq);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "abc\nde");

    // The null port becomes active without a transport, and what is sent to it is dropped.
    TNvDevice nada;
    nada.setPorta("NULL");
    nada.ativar();
    nada.enviaString("x");
    EXPECT_TRUE(nada.ativo());

    // The file's folder does not exist, so the opening fails, and the message carries the port
    // name as written, prefix included.
    TNvDevice semPasta;
    semPasta.setPorta("FILE:" + dir.filePath("nao/existe.prn"));
    EXPECT_EQ(erro([&] { semPasta.ativar(); }),
              QString::fromUtf8("Erro ao abrir a porta FILE:%1: dispositivo não encontrado").arg(dir.filePath("nao/existe.prn")));
}

// Uses the two ends of a linked pseudo-terminal pair, the device on one and the test on the other.
TEST(Device, SerialPairBothWays)
{
    SocatPair par;
    ASSERT_TRUE(par.ok()) << "socat";
    TNvDevice d;
    d.setPorta(par.lado() + ":19200,8,N,1,NONE");
    d.ativar();
    par.aparelho();
    // An escape byte and one above 127 must arrive unchanged, which a line in text mode would not
    // guarantee.
    d.enviaString("\x1b\xc7");
    EXPECT_EQ(par.recebe(200), "\x1b\xc7");
    // Stale bytes, known to have arrived (the first one is read) before the buffer
    // is cleared, however slow the relay is on a loaded machine.
    par.responde("lixo");
    EXPECT_EQ(d.leString(1, 2000), "l");
    // Gives the other three bytes, "ixo", time to arrive. Any that escaped the clearing would lead
    // the next answer, as in "ixoA1234".
    QThread::msleep(50);
    d.limpaBuffer();
    par.responde("A1234\r");
    EXPECT_EQ(d.leAte('\r', 1000), "A1234");
    par.responde("xyz");
    EXPECT_EQ(d.leString(3, 1000), "xyz");
    // "xyz" has been read in full and no carriage return follows, so the read can only time out.
    EXPECT_EQ(erro([&] { d.leAte('\r', 100); }),
              QStringLiteral("Tempo esgotado aguardando resposta da porta %1:19200,8,N,1,NONE").arg(par.lado()));

    TNvDevice ausente;
    ausente.setPorta("/dev/ttyNAOEXISTE");
    EXPECT_EQ(erro([&] { ausente.ativar(); }),
              QString::fromUtf8("Erro ao abrir a porta /dev/ttyNAOEXISTE: dispositivo não encontrado"));
}

// Replaces the print service with functions that list two queues, name "Zebra" as the default and
// record each job as queue, title and bytes.
TEST(Device, CupsQueuesFromAFakeList)
{
    QList<std::tuple<QString, QString, QByteArray>> trabalhos;
    setCupsServico({[] { return QStringList{"Balcao_Epson", "Zebra"}; }, [] { return QStringLiteral("Zebra"); },
                    [&](const QString& f, const QString& t, const QByteArray& b) { trabalhos.append({f, t, b}); }});

    EXPECT_EQ(procuraFilaCups("Balcao_Epson", 100), "Balcao_Epson");
    // The server part of a Windows share name is ignored, and the queue's own spelling is returned
    // whatever the case asked for.
    EXPECT_EQ(procuraFilaCups("\\\\SERVIDOR\\balcao_epson", 100), "Balcao_Epson");
    EXPECT_EQ(procuraFilaCups("Laser", 100), "");

    TNvDevice d;
    d.setNomeDocumento("Etiqueta 1");
    d.setPorta("RAW:balcao_epson");
    d.ativar();
    // Each send becomes a job of its own, so the four sends below give four jobs over three
    // activations.
    d.enviaString("um");
    d.enviaString("dois");
    d.desativar();
    d.setPorta("*");
    d.ativar();
    d.enviaString("tres");
    d.desativar();
    // A bare name is not a known port form, so it is looked up among the queues.
    d.setPorta("Zebra");
    d.ativar();
    d.enviaString("quatro");
    d.desativar();
    ASSERT_EQ(trabalhos.size(), 4);
    EXPECT_EQ(trabalhos[0], std::make_tuple(QString("Balcao_Epson"), QString("Etiqueta 1"), QByteArray("um")));
    EXPECT_EQ(std::get<2>(trabalhos[1]), "dois");
    EXPECT_EQ(std::get<0>(trabalhos[2]), "Zebra");
    EXPECT_EQ(std::get<0>(trabalhos[3]), "Zebra");

    // The message differs by form: an explicit queue reports a missing printer, while a bare name
    // might also have been a mistyped port.
    d.setPorta("RAW:Laser");
    EXPECT_EQ(erro([&] { d.ativar(); }), QString::fromUtf8("Impressora não encontrada [Laser]"));
    d.setPorta("Laser");
    EXPECT_EQ(erro([&] { d.ativar(); }), QString::fromUtf8("Porta desconhecida ou impressora não encontrada [Laser]"));
    // The fake holds a reference to the local list of jobs, so it must not outlive this test.
    setCupsServico({});
}

// Finds the printer by the vendor and product numbers in the fake tree, then confirms it by
// writing to the device chosen.
TEST(Device, UsbIdentificationThroughSysfs)
{
    SysfsFalso sys;
    // The numbers end in a line feed, as sysfs attributes do, so the reader has to cope with it.
    sys.dispositivo("lp0", "0a5f\n", "0164\n"); // a label printer
    sys.dispositivo("lp1", "04b8\n", "0202\n"); // an Epson receipt printer

    TNvDevice d;
    d.setPorta("USB");
    // With no kind requested, the search passes over the label printer at lp0 and settles on lp1.
    IdentificacaoUSB id = d.detectarUSB();
    EXPECT_EQ(id.tipo, TNvHardwareType::htPOSPrinter);
    EXPECT_EQ(id.protocolo, 1);
    d.ativar();
    d.enviaString("x");
    d.desativar();
    QFile lp1(sys.dev("usb/lp1"));
    lp1.open(QIODevice::ReadOnly);
    EXPECT_EQ(lp1.readAll(), "x");

    d.setTipoHardwareProcurado(TNvHardwareType::htLabelPrinter);
    EXPECT_EQ(d.detectarUSB().tipo, TNvHardwareType::htLabelPrinter);
    // The numbers in the path decide here, although a label printer is still the kind being
    // sought.
    d.setPorta("\\\\?\\usb#vid_04b8&pid_0202#5&1");
    EXPECT_EQ(d.detectarUSB().protocolo, 1);
    // A device missing from the table: a receipt printer of dialect 0.
    EXPECT_EQ(identificaUSB(UsbId{0x1234, 0x5678}).tipo, TNvHardwareType::htPOSPrinter);
    EXPECT_EQ(identificaUSB(std::nullopt).protocolo, 0);
    // A TCP port has no USB device to look up, so the default result comes back.
    d.setPorta("TCP:x");
    EXPECT_EQ(d.detectarUSB().protocolo, 0);
}

// Handlers supplied by the caller replace the transport, and the test records their calls and the
// bytes written.
TEST(Device, HookHandlersTakeOverTheTransport)
{
    QStringList chamadas;
    QByteArray escrito;
    // The empty reply means nothing has arrived yet. The read must go on past it and join "AB" and
    // "C" into one answer.
    QList<QByteArray> respostas{"AB", "", "C\r"};
    TNvDevice d;
    d.setPorta("DLL:TESTE");
    d.setHookHandlers({[&](const QString& p) { chamadas << "abrir " + p; }, [&] { chamadas << "fechar"; },
                       [&](const QByteArray& b) { escrito += b; },
                       [&](int) { return respostas.isEmpty() ? QByteArray() : respostas.takeFirst(); }});
    d.ativar();
    d.enviaString("123");
    EXPECT_EQ(d.leAte('\r', 1000), "ABC");
    EXPECT_FALSE(erro([&] { d.leString(1, 50); }).isEmpty());
    d.desativar();
    EXPECT_EQ(chamadas, QStringList({"abrir DLL:TESTE", "fechar"}));
    EXPECT_EQ(escrito, "123");
}

// Against a private CUPS server with a raw queue whose device writes a file, when
// one is given: CUPS_SERVER (host:port), NVX_TEST_CUPS_FILA (the queue) and
// NVX_TEST_CUPS_SAIDA (the file its device writes).
TEST(Device, CupsRawJobOnAPrivateServer)
{
    const QString fila = qEnvironmentVariable("NVX_TEST_CUPS_FILA");
    const QString saida = qEnvironmentVariable("NVX_TEST_CUPS_SAIDA");
    if (fila.isEmpty() || saida.isEmpty())
        GTEST_SKIP() << "no private CUPS server";
    // A file left by an earlier run could satisfy the comparison below.
    QFile::remove(saida);
    EXPECT_EQ(procuraFilaCups(fila.toUpper(), 2000), fila);
    TNvDevice d;
    d.setNomeDocumento("Cupom");
    d.setPorta("RAW:" + fila);
    d.ativar();
    // The length is explicit because the data holds a zero byte, where a plain C string would end.
    const QByteArray bytes("\x1b@\x1d\x56\x00 bruto\n", 11);
    d.enviaString(bytes);
    d.desativar();
    QByteArray recebido;
    // CUPS prints after the job has been accepted, so the file is checked every 50 ms, up to 100
    // times or about 5 seconds.
    for (int i = 0; i < 100 && recebido.size() < bytes.size(); ++i) {
        QThread::msleep(50);
        QFile f(saida);
        if (f.open(QIODevice::ReadOnly))
            recebido = f.readAll();
    }
    EXPECT_EQ(recebido, bytes);

    d.setPorta("RAW:naoexiste");
    EXPECT_EQ(erro([&] { d.ativar(); }), QString::fromUtf8("Impressora não encontrada [naoexiste]"));
}
