/*
 * Tests how a printer on a "DLL" port picks, binds, keeps and drops a vendor hook. The two fake
 * hooks derive from the real Epson and Elgin classes and override only VincularFuncoes, so the
 * real port logic runs over lambdas instead of a library. The printer creates the hook itself
 * through the registered factory, so EpsonDeTeste records into static members that a test can read
 * without holding the object.
 */
#include "fiscal/printing/posprinter/tests/impressorateste.h"

#include "fiscal/printing/posprinter/telginusbprinter.h"
#include "fiscal/printing/posprinter/tepsonusbprinter.h"

#include <gtest/gtest.h>

using namespace nvx::posprinter;

namespace {

// The Epson hook with the library's functions bound to a recording stand-in.
class EpsonDeTeste : public TEpsonUSBPrinter {
public:
    static inline int vinculacoes = 0;
    static inline QStringList chamadas;
    static inline QByteArray enviado;
    // While true, ComandoTX returns 0 and records nothing, which the hook reports as a send error.
    // It is shared by all instances, so a test that sets it must put it back.
    static inline bool falhaEnvio = false;

protected:
    void VincularFuncoes() override
    {
        ++vinculacoes;
        IniciaPorta = [](const QByteArray& p) {
            chamadas << "IniciaPorta " + QString::fromLatin1(p);
            return 1;
        };
        FechaPorta = [] {
            chamadas << "FechaPorta";
            return 1;
        };
        ComandoTX = [](const QByteArray& b) {
            if (falhaEnvio)
                return 0;
            enviado += b;
            return 1;
        };
        Le_Status = [] { return 0x12; };
    }
};

// The Elgin hook whose library refuses to open the port.
class ElginSemPorta : public TElginUSBPrinter {
protected:
    void VincularFuncoes() override
    {
        PrtPrinterCreatorW = [](const QString&) { return 0; };
        // The test expects the message about opening the port, so the 0 from PrtPrinterCreatorW
        // passes as success and this nonzero 7 is the refusal.
        PrtPortOpenW = [](const QString&) { return 7; };
        PrtPortClose = [] { return 0; };
        PrtDirectIO = [](const QByteArray&, QByteArray*, int) { return 0; };
    }
};

// The hook list is shared by the whole test program. Removal sits in the destructor so that an
// ASSERT leaving the test early still takes the brand out.
struct RegistroDeTeste {
    explicit RegistroDeTeste(const TNvPosPrinterHookClass& c) : brand(c.brand) { RegistraHookPosPrinter(c); }
    ~RegistroDeTeste() { RemoveHookPosPrinter(brand); }
    QString brand;
};

} // namespace

TEST(Hooks, VendorLibrariesAreNeverLoadedHere)
{
    const auto& hooks = HooksPosPrinter();
    ASSERT_GE(hooks.size(), 2);
    EXPECT_EQ(hooks[0].brand, "ELGIN");
    EXPECT_EQ(hooks[1].brand, "EPSON");

    struct Caso {
        const char* porta;
        const char* mensagem;
    } casos[] = {
        {"DLL", "Nenhuma biblioteca de modo USB encontrada"},
        {"DLL:epson", "Erro ao carregar a função: IniciaPorta na Biblioteca: InterfaceEpsonNF.dll"},
        {"DLL:ELGIN", "Erro ao carregar a função: PrtPrinterCreatorW na Biblioteca: HprtPrinter.dll"},
        {"DLL: zebra", "Marca ZEBRA, não tem suporte em modo USB"},
    };
    // The brand is matched without regard to case and is trimmed, as " zebra" comes back as
    // "ZEBRA". A hook whose functions cannot be bound is dropped again, hence the null Hook().
    for (const Caso& c : casos) {
        ImpressoraTeste i(ppEscBematech, QString::fromUtf8(c.porta));
        EXPECT_EQ(mensagemDe([&] { i.p.Ativar(); }), QString::fromUtf8(c.mensagem)) << c.porta;
        EXPECT_FALSE(i.p.Ativo());
        EXPECT_EQ(i.p.Hook(), nullptr);
    }
    ImpressoraTeste e(ppEscBematech, "DLL:EPSON");
    mensagemDe([&] { e.p.Ativar(); });
    EXPECT_EQ(e.p.Modelo(), ppEscPosEpson); // the hook's dialect, set before its Init failed

    TEpsonUSBPrinter solto;
    EXPECT_EQ(mensagemDe([&] { solto.Open("USB"); }), QString::fromUtf8("TEpsonUSBPrinter não foi inicializada"));
    EXPECT_EQ(mensagemDe([&] { solto.WriteData("x"); }), "Não conectado a impressora EPSON");
}

TEST(Hooks, RoutingThroughARegisteredHook)
{
    RegistroDeTeste r({"EPSONTESTE", [] { return true; }, [] { return std::make_unique<EpsonDeTeste>(); }});
    // The statics survive from test to test. Clearing them here is early enough, as no hook exists
    // until Ativar.
    EpsonDeTeste::vinculacoes = 0;
    EpsonDeTeste::chamadas.clear();
    EpsonDeTeste::enviado.clear();

    ImpressoraTeste i(ppEscBematech, "DLL:EpsonTeste");
    i.p.Ativar();
    ASSERT_NE(i.p.Hook(), nullptr);
    EXPECT_EQ(i.p.Modelo(), ppEscPosEpson);
    i.p.Imprimir("<n>x");
    // A status request stays with the hook, which answers it from the library.
    i.p.Device().enviaString(QByteArray("\x10\x04\x01", 3));
    EXPECT_EQ(i.p.Device().leString(1, 200), "\x12");
    i.p.Desativar();
    // The 9 bytes are five of set-up (1b 32, 1b 74 02), three for the n tag and the x. The status
    // request sent in between is not among them.
    EXPECT_EQ(EpsonDeTeste::enviado, QByteArray("\x1b\x32\x1b\x74\x02\x1b\x21\x08x", 9));
    EXPECT_EQ(EpsonDeTeste::chamadas, QStringList({"IniciaPorta USB", "FechaPorta"}));

    // The same brand again keeps the hook and binds nothing twice.
    TNvPosPrinterHook* antes = i.p.Hook();
    i.p.Ativar();
    EXPECT_EQ(i.p.Hook(), antes);
    EXPECT_EQ(EpsonDeTeste::vinculacoes, 1);

    // A failed send leaves the printer active, the buffer emptied.
    EpsonDeTeste::falhaEnvio = true;
    i.p.Buffer() << "linha";
    EXPECT_EQ(mensagemDe([&] { i.p.Imprimir("y"); }), "Erro ao Enviar Dados para porta USB da impressora EPSON");
    EpsonDeTeste::falhaEnvio = false;
    EXPECT_TRUE(i.p.Ativo());
    EXPECT_EQ(i.p.Buffer().Count(), 0);
    i.p.Desativar();

    // Another transport discards it.
    i.p.setPorta("NULL");
    i.p.Ativar();
    EXPECT_EQ(i.p.Hook(), nullptr);
}

TEST(Hooks, NoBrandTakesTheFirstThatCanWork)
{
    RegistroDeTeste r({"EPSONTESTE", [] { return true; }, [] { return std::make_unique<EpsonDeTeste>(); }});
    ImpressoraTeste i(ppEscBematech, "DLL");
    i.p.Ativar();
    EXPECT_NE(dynamic_cast<EpsonDeTeste*>(i.p.Hook()), nullptr);
}

TEST(Hooks, FailedOpenLeavesTheHookDisconnected)
{
    // The second member says the hook is not usable, yet a port that names the brand still creates
    // it; that answer matters when no brand is given.
    RegistroDeTeste r({"ELGINTESTE", [] { return false; }, [] { return std::make_unique<ElginSemPorta>(); }});
    ImpressoraTeste i(ppTexto, "DLL:ELGINTESTE");
    EXPECT_EQ(mensagemDe([&] { i.p.Ativar(); }), "Erro ao Abrir porta USB da impressora ELGIN");
    EXPECT_FALSE(i.p.Ativo());
    // Unlike a failed binding, a failed open keeps the hook, only disconnected and with its port
    // name empty.
    ASSERT_NE(i.p.Hook(), nullptr);
    EXPECT_FALSE(i.p.Hook()->Connected());
    EXPECT_TRUE(i.p.Hook()->Port().isEmpty());
}
