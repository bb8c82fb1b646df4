/*
 * Fires the operation commands by name with scripted modal screens and checks what follows: the
 * operation context each screen finds, the order in which screens open, the presets, the operation
 * vocabulary and the order buffers of the data module. A test queues handlers with proximaTela
 * before it calls core::executaComando; each handler records the screen and the context, acts as
 * the user and clicks OK, so the command can go on to its next screen. The context, the command
 * table, the main window and core::DM are global state, so the fixtures set them up and put them
 * back around every test.
 */
#include "core/testing/esquemas.h"
#include "core/principal/contextooperacao.h"
#include "core/principal/comandos.h"
#include "core/principal/comandosoperacao.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdm.h"
#include "platform/base/installsettings.h"
#include "platform/base/utf8.h"
#include "platform/db/connection.h"
#include "platform/db/schema.h"
#include "platform/db/schemaupdater.h"
#include "platform/testing/dbfixture.h"
#include "platform/testing/screendriver.h"
#include "platform/testing/scriptedui.h"
#include <QColor>
#include <QDialog>
#include <QSet>
#include <functional>
#include <gtest/gtest.h>

using namespace nvx;
namespace nt = nvx::testing;
using core::contexto;
using core::principal;

namespace {

// The operation context of the main window.
struct Contexto {
    // A copy by value, so it keeps what the global context held at one moment even after later
    // commands or the user change that context.
    QString Op, vES, vTipoCF, vOP;
    int vNPED = 0;

    static Contexto atual()
    {
        // Aggregate initialization follows the declaration order of the fields. Four of them are
        // QString, so two swapped entries would still compile and the tests would compare the
        // wrong fields.
        return {contexto().Op, contexto().vES, contexto().vTipoCF, contexto().vOP, contexto().vNPED};
    }
    void define() const
    {
        // Writes all five fields, so one call is enough both to spread the marks before a command
        // and to restore the saved context after a test.
        contexto().Op = Op;
        contexto().vES = vES;
        contexto().vTipoCF = vTipoCF;
        contexto().vOP = vOP;
        contexto().vNPED = vNPED;
    }
};

// Values no command writes: a field that still holds its mark was left alone.
const QString kIntocado = QStringLiteral("~");
// Zero cannot be the mark here, because many commands write 0 into vNPED; with -1 a written 0 and
// an untouched field stay apart.
const int kNpedIntocado = -1;
// Built from the two marks above, which must stay defined before it: objects of one source file
// are initialized in the order of their definitions, and an earlier kMarcas would copy a string
// that does not exist yet.
const Contexto kMarcas{kIntocado, kIntocado, kIntocado, kIntocado, kNpedIntocado};

// A screen as the command opened it, with the context it found at its creation.
struct Aberta {
    // Both names are read from dynamic properties of the dialog. A dialog without the property
    // yields an empty string, so it shows up as a mismatch in the comparison and not as a crash.
    QString tela, comando;
    Contexto contexto;
};

// Queues the next screen: records it, lets `usuario` act as the person on it would,
// and closes it with OK.
void proximaTela(nt::ScriptedUi& ui, std::vector<Aberta>& abertas, std::function<void()> usuario = {})
{
    // The handler runs later, when the command opens its dialog, long after this function has
    // returned. It therefore keeps its own copy of `usuario` but only a reference to `abertas`,
    // which the caller must keep alive until the command has finished.
    ui.onModal([&abertas, usuario](QDialog& d) {
        // Recorded before the user acts. In the other order a choice made on the screen, such as a
        // new Op, would be taken for something the command wrote.
        abertas.push_back({d.property("Tela").toString(), d.property("Comando").toString(), Contexto::atual()});
        if (usuario)
            usuario();
        nt::click(d, QStringLiteral("BtnOK"));
        return -1;
    });
}

QStringList telas(const std::vector<Aberta>& abertas)
{
    // Keeps the order of opening, which lets the tests compare whole sequences of screens and not
    // only which ones appeared.
    QStringList t;
    for (const Aberta& a : abertas)
        t << a.tela;
    return t;
}

// The main window's operation context and series, put back after each test; the
// operation commands registered in the command table.
class Operacoes : public ::testing::Test {
protected:
    void SetUp() override
    {
        // These tests run the commands without a data module. A pointer left by another fixture
        // would bring its buffers into play, so the test body is not run in that case.
        ASSERT_EQ(core::DM, nullptr);
        // The table is emptied first so that it holds the operation commands alone, whatever an
        // earlier test registered.
        core::limpaComandos();
        core::registraComandosOperacao();
    }
    void TearDown() override
    {
        // The context and the series are process-wide, and the tests here overwrite both; without
        // this step the marks or the series "2" would leak into the next test.
        antes.define();
        principal().vSNFisc = serie;
        core::limpaComandos();
    }

    // Fires the command from a context of marks and answers `telas` screens.
    std::vector<Aberta> executa(const QString& comando, int telas = 1)
    {
        // Declared before the ScopedUi and so destroyed after it: the queued handlers refer to
        // this vector and must not outlive it.
        std::vector<Aberta> abertas;
        nt::ScopedUi ui;
        for (int i = 0; i < telas; ++i)
            proximaTela(ui, abertas);
        // The marks go in just before the command fires, so each difference seen by the first
        // screen comes from the command itself. They are not removed afterwards: the context stays
        // as the command left it, and some tests go on from there.
        kMarcas.define();
        core::executaComando(comando);
        return abertas;
    }

    // Member initializers run when the fixture object is built, before SetUp, and the framework
    // builds a new object for every test. The saved values are thus the ones from before the test
    // touched anything.
    Contexto antes = Contexto::atual();
    QString serie = principal().vSNFisc;
};

// ---------------------------------------------------------------------------------
// The context each command writes, seen by its screen at creation.

TEST_F(Operacoes, EachOperationCommandWritesItsContextAndOpensItsScreen)
{
    // One row stands for several commands: `comandos` holds names separated by spaces, and each of
    // them is fired on its own against the same expectations.
    struct Caso {
        const char* comandos; // the front-end names that share these expectations
        const char* tela;
        const char* op;       // null: left alone
        const char* es;
        const char* tipoCF;
        int nped;             // kNpedIntocado: left alone
        const char* vop;
    };
    const int I = kNpedIntocado;
    // For "MnuDCompra aDevCp_DevCompra" two runs must each open TFrmPed with Op "Dev.Compra", vES
    // "S", vTipoCF "FF", vNPED 0 and vOP "8". For "MnuBxRes aReserva_Bx" only vTipoCF becomes
    // "CL"; Op, vES and vOP must still read "~" and vNPED -1.
    const Caso casos[] = {
        // Outgoing operations on the order screen.
        {"BtnVcli MnuVCli aVenda", "TFrmPed", "Venda", "S", "CL", 0, nullptr},
        {"BtnExame MnuExame aExame", "TFrmPed", "Exame", "S", "CL", 0, nullptr},
        {"aReserva", "TFrmPed", "Reserva", "S", "CL", 0, nullptr},
        {"MnuVdExa aVdExame", "TFrmPed", "Venda Exame", "S", "CL", 0, nullptr},
        {"MnuVdEF aEF_Venda", "TFrmPed", "Venda EF", "S", "CL", 0, nullptr},
        {"MnuRemEF aEF_Remessa", "TFrmPed", "Remessa EF", "S", "CL", 0, nullptr},
        {"MnuDCompra aDevCp_DevCompra", "TFrmPed", "Dev.Compra", "S", "FF", 0, "8"},
        {"MnuDCsg aDevCp_DevConsig", "TFrmPed", "Dev.Consig", "S", "FF", 0, "7"},
        {"MnuTransfS aFil_Saida", "TFrmPed", "Transf.Saída", "S", "FI", 0, nullptr},
        {"MnuEnvCgr aEnvioProd", "TFrmPed", "Envio Congr", "S", "CL", 0, nullptr},
        {"MnuRetCgr aRetProdutos", "TFrmPed", "Retorno Cgr", "E", "CL", 0, nullptr},
        {"MnuDoacaoClick MnuDoacao aAdm_Fin_Doacao aAssin_Doacao", "TFrmPed", "Doação", "S", "CL", 0, nullptr},
        {"MnuRemDepClick MnuRemDep aDepF_Remessa", "TFrmPed", "Rem Depósito", "S", "FI", 0, nullptr},
        // Lists: reservations and quotes keep the direction they found.
        {"BtnReserva MnuCadRes aReserva_Cad", "TFrmEdPed", "Reserva", nullptr, "CL", I, nullptr},
        {"BtnOrc MnuOrc aOrcamento MnuOrcSite aSite_Orc", "TFrmEdPed", "Orçamento", nullptr, "CL", I, nullptr},
        {"MnuCadPed aPedFF_Pedidos", "TFrmEdPed", "Pedido", "E", "FF", I, nullptr},
        {"MnuCadPedFil aPedFil_Pedidos", "TFrmEdPed", "Ped Filial", "E", "FI", I, nullptr},
        // Incoming operations on the invoice header.
        {"MnuCompra aCompra", "TFrmCabNF", "Compra", "E", "FF", 0, nullptr},
        {"MnuCsg aConsignacao", "TFrmCabNF", "Consignação", "E", "FF", 0, nullptr},
        {"MnuCCsg aAcertoConsig", "TFrmCabNF", "Compra Csg", "E", "FF", 0, nullptr},
        {"MnuDVenda aDev_Venda", "TFrmCabNF", "Dev.Venda", "E", "CL", 0, nullptr},
        {"MnuDExame aDev_Exame", "TFrmCabNF", "Dev.Exame", "E", "CL", 0, nullptr},
        {"MnuRetSimbCsg aDev_SimbExame", "TFrmCabNF", "DevSimbCsg", "E", "CL", 0, nullptr},
        {"MnuRetSimbDep aDepF_RetSimb", "TFrmCabNF", "Ret Simb Dep", "E", "FI", 0, nullptr},
        {"MnuRetDep aDepF_Retorno", "TFrmCabNF", "Ret Depósito", "E", "FI", 0, nullptr},
        {"MnuTransfE aFil_Entrada aImpCgr_XML", "TFrmCabNF", "Trf Entrada", "E", "FI", 0, nullptr},
        {"MnuEntradaXML aAdm_Ou_EntradaXML", "TFrmCabNF", "Entrada", "E", "FF", 0, nullptr},
        {"MnuNFeComplementar aAdm_OU_Complementar", "TFrmCabNF", "Complementar", "E", "FF", 0, nullptr},
        // Manual entry and exit: the header screen asks for the party kind.
        {"MnuEntrLv aAdm_Ou_EntrManual", "TFrmCabONF", "Entrada", "E", nullptr, 0, nullptr},
        {"MnuSaiLv aAdm_Ou_Saida", "TFrmCabONF", "Saída", "S", nullptr, 0, nullptr},
        {"MnuImpdCgr aImpCgr_Estoque MnuImpFil aFil_ImpPed", "TFrmImpTrf", "Trf Entrada", "E", "FI", I, nullptr},
        {"MnuVendaCredClick MnuVendaCred aVendaCred", "TFrmPedCred", "Venda", "S", "CL", I, nullptr},
        {"MnuInvoiceClick MnuInvoice aAdm_Invoices", "TFrmEdInv", "Invoice", nullptr, "CL", I, nullptr},
        {"MnuBxRecSiteClick MnuBxRecSite aSite_Rec", "TFrmAutSite", "Orçamento", nullptr, "CL", I, nullptr},
        {"MnuBxRes aReserva_Bx", "TFrmBxPed", nullptr, nullptr, "CL", I, nullptr},
        {"MnuBxPed aPedFF_BxCanc", "TFrmBxPed", nullptr, nullptr, "FF", I, nullptr},
        // Searches that may turn into an operation; here the user closes them.
        {"BtnPesqClick BtnPesq MnuPesq aPesquisa", "TFrmPesq", "Pesq", nullptr, "CL", 0, nullptr},
        {"BtnNovosClick BtnNovos MnuNovos aNovidades", "TFrmCNovos", "Pesq", nullptr, nullptr, 0, nullptr},
    };
    // Turns a null expectation into the mark, so one comparison covers both cases: a field that
    // must hold a value, and a field that the command must not touch.
    auto ou = [](const char* v) { return v ? u8(v) : kIntocado; };

    QSet<QString> cobertos;
    for (const Caso& c : casos) {
        for (const QString& comando : u8(c.comandos).split(QLatin1Char(' '))) {
            SCOPED_TRACE(comando.toStdString());
            cobertos.insert(comando);
            const std::vector<Aberta> abertas = executa(comando);
            // Fatal because the next lines index the first entry. It ends the whole test, so the
            // remaining commands are not tried after such a failure.
            ASSERT_EQ(abertas.size(), 1u);
            EXPECT_EQ(abertas[0].tela, u8(c.tela));
            // The screen carries the name that was fired, not one common name for the row; the
            // aliases share their context but remain distinguishable.
            EXPECT_EQ(abertas[0].comando, comando);
            const Contexto& ctx = abertas[0].contexto;
            EXPECT_EQ(ctx.Op, ou(c.op));
            EXPECT_EQ(ctx.vES, ou(c.es));
            EXPECT_EQ(ctx.vTipoCF, ou(c.tipoCF));
            EXPECT_EQ(ctx.vNPED, c.nped);
            EXPECT_EQ(ctx.vOP, ou(c.vop));
        }
    }
    // Every name the command table knows is one of the cases, and no case names a
    // command that is not registered.
    const QStringList registrados = core::nomesComandosOperacao();
    // The comparison works on sets, so it does not notice a name listed twice. A newly registered
    // command needs a row in the table above or this line fails.
    EXPECT_EQ(QSet<QString>(registrados.begin(), registrados.end()), cobertos);
}

TEST_F(Operacoes, ContextFieldsACommandDoesNotNameKeepTheirValues)
{
    // A purchase-side return leaves its code behind for the next operations...
    executa(QStringLiteral("MnuDCompra"));
    // Read from the global context after the screen has closed: the value outlives its own
    // operation, which is what the next steps build on.
    EXPECT_EQ(contexto().vOP, QStringLiteral("8"));
    nt::ScopedUi ui;
    std::vector<Aberta> abertas;
    proximaTela(ui, abertas);
    proximaTela(ui, abertas);
    proximaTela(ui, abertas);
    // From here the commands are fired directly and not through executa, which would overwrite the
    // context with marks and hide what one command leaves to the next. The three queued screens
    // are used up one per command, so abertas[1] belongs to BtnOrc and abertas[2] to MnuEntrLv.
    core::executaComando(QStringLiteral("MnuRetCgr")); // direction "E"
    core::executaComando(QStringLiteral("BtnOrc"));    // a quote list keeps it
    core::executaComando(QStringLiteral("MnuEntrLv")); // manual entry keeps the party kind
    ASSERT_EQ(abertas.size(), 3u);
    // BtnOrc writes neither vES nor vNPED, so its screen sees the "E" and the 0 that MnuRetCgr
    // wrote just before.
    EXPECT_EQ(abertas[1].contexto.vES, QStringLiteral("E"));
    EXPECT_EQ(abertas[1].contexto.vNPED, 0);
    EXPECT_EQ(abertas[2].contexto.vTipoCF, QStringLiteral("CL"));
    for (const Aberta& a : abertas)
        EXPECT_EQ(a.contexto.vOP, QStringLiteral("8")) << a.comando.toStdString();
    // ...until the other return writes its own.
    executa(QStringLiteral("aDevCp_DevConsig"));
    EXPECT_EQ(contexto().vOP, QStringLiteral("7"));
}

// ---------------------------------------------------------------------------------
// Searches that end in an operation.

TEST_F(Operacoes, SearchOpensTheScreenOfTheOperationTheUserChose)
{
    // The choice is made by writing Op while the search screen is open. The command looks at Op
    // again once that screen has closed, and opens a second screen if an operation was chosen.
    struct Caso {
        const char* comando;
        const char* escolha; // the operation chosen on the search screens; null: none
        QStringList telas;
    };
    // The same choice can lead to different screens: "Orçamento" opens TFrmEdPed after MnuPesq but
    // TFrmPed after MnuNovos. A change to one search path should not be copied to the other
    // without looking at these rows.
    const Caso casos[] = {
        {"BtnPesq", nullptr, {"TFrmPesq"}},
        {"aPesquisa", "Venda", {"TFrmPesq", "TFrmPed"}},
        {"MnuPesq", "Orçamento", {"TFrmPesq", "TFrmEdPed"}},
        {"BtnPesq", "Reserva", {"TFrmPesq", "TFrmEdPed"}},
        {"BtnNovos", nullptr, {"TFrmCNovos"}},
        {"aNovidades", "Venda", {"TFrmCNovos", "TFrmPed"}},
        // The new-products path enters every operation on the order screen.
        {"MnuNovos", "Orçamento", {"TFrmCNovos", "TFrmPed"}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.comando) + " " + (c.escolha ? c.escolha : "-"));
        std::vector<Aberta> abertas;
        {
            nt::ScopedUi ui;
            proximaTela(ui, abertas, [&] {
                if (c.escolha)
                    contexto().Op = u8(c.escolha);
            });
            // A second handler is queued only when a second screen is expected, so the script
            // matches the expected sequence in length.
            if (c.telas.size() > 1)
                proximaTela(ui, abertas);
            kMarcas.define();
            core::executaComando(u8(c.comando));
        }
        EXPECT_EQ(telas(abertas), c.telas);
        if (!c.escolha) {
            // "Pesq" is what the command itself wrote before the search opened; when the user
            // chooses nothing it stays in the context afterwards.
            EXPECT_EQ(contexto().Op, QStringLiteral("Pesq"));
        } else {
            ASSERT_EQ(abertas.size(), 2u);
            EXPECT_EQ(abertas[1].contexto.Op, u8(c.escolha));
            // The new-products commands leave the party kind alone when their first screen opens,
            // as the first table shows with a null. By the time the chosen operation's screen
            // opens it must be "CL", so the value is written between the two screens.
            EXPECT_EQ(abertas[1].contexto.vTipoCF, QStringLiteral("CL"));
            EXPECT_EQ(abertas[1].contexto.vNPED, 0);
            EXPECT_EQ(abertas[1].comando, u8(c.comando));
        }
    }
}

// ---------------------------------------------------------------------------------
// The operation vocabulary.

TEST(VocabularioOperacoes, EachNameCarriesTheCaptionRecordAndSetUpOfTheOrderScreen)
{
    struct Caso {
        const char* nome;
        const char* legenda; // null: the caption is left as it is
        core::RegistroOperacao registro;
        const char* grupos;
    };
    using R = core::RegistroOperacao;
    // The last column holds one letter per group: "CF" puts "Pedido" in groups C and F at once,
    // and an empty string puts "Complementar" in none.
    const Caso casos[] = {
        {"Venda", "Venda ao Cliente", R::CTR, "A"},
        {"Exame", "Exame/Consignação ao Cliente", R::CTR, "B"},
        {"Orçamento", "Orçamento ao Cliente", R::CTRPED, "C"},
        {"Pedido", "Pedido ao Fornecedor", R::CTRPED, "CF"},
        {"Ped Ac Csg", nullptr, R::CTRPED, "CF"},
        {"Rem Depósito", "Remessa para Depósito", R::CTR, "D"},
        {"Doação", nullptr, R::CTR, "D"},
        {"Venda Cgr", nullptr, R::CTR, "E"},
        {"Dev.Compra", "Devolução de Compra", R::CTR, "E"},
        {"Vale/Compra", "Vale - Compra de Mercadorias", R::CTR, "F"},
        {"Complementar", nullptr, R::CTR, ""},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        const core::Operacao* o = core::operacao(u8(c.nome));
        ASSERT_NE(o, nullptr);
        // A null caption is folded into an empty QString on both sides, because a null pointer
        // must not be read as text. Null and empty captions therefore count as equal here.
        EXPECT_EQ(o->legenda ? u8(o->legenda) : QString(), c.legenda ? u8(c.legenda) : QString());
        EXPECT_EQ(o->registro, c.registro);
        EXPECT_STREQ(o->grupos, c.grupos);
    }
    // Only the four order kinds are recorded in CTRPED, and only they take group C.
    for (const core::Operacao& o : core::operacoes()) {
        // Four codes but five names, since "Pedido" and "Ped Ac Csg" share P. The two checks below
        // run over the whole vocabulary, so they fail both for an order kind outside CTRPED and
        // for another operation that slips into it.
        const bool pedido = QByteArray("OPRX").contains(o.codigo);
        EXPECT_EQ(o.registro == R::CTRPED, pedido) << o.nome;
        EXPECT_EQ(o.grupo('C'), pedido) << o.nome;
    }
}

TEST(VocabularioOperacoes, NamesTranslateIntoTheCodesOfTheOperationTable)
{
    // Names with the same code are joined by a bar, because the names themselves contain spaces.
    // "Venda|Venda Cgr|Pesq" gives three checks for code 2, so a code cannot be turned back into a
    // single name.
    const std::pair<char, const char*> tabela[] = {
        {'1', "Exame"},
        {'2', "Venda|Venda Cgr|Pesq"},
        {'3', "Dev.Exame"},
        {'4', "Dev.Venda"},
        {'5', "Consignação"},
        {'6', "Compra|Compra Simb|NFP Compra|Vale/Compra|Compra Autor"},
        {'7', "Dev.Consig"},
        {'8', "Dev.Compra"},
        {'9', "Transf.Saída|Rem Depósito"},
        {'A', "Trf Entrada|Ret Simb Dep|Ret Depósito"},
        {'B', "Entrada"},
        {'C', "Saída"},
        {'E', "Envio Congr"},
        {'F', "Retorno Cgr"},
        {'I', "Venda EF"},
        {'J', "Remessa EF"},
        {'K', "Doação"},
        {'L', "Venda Exame"},
        {'M', "Compra Csg"},
        {'Q', "Dev S Csg"},
        {'T', "DevSimbCsg"},
        {'U', "Complementar"},
        {'O', "Orçamento"},
        {'P', "Pedido|Ped Ac Csg"},
        {'R', "Reserva"},
        {'X', "Ped Filial"},
    };
    // Gathers the names of the table for the comparison after the loop. The loop alone would not
    // notice an operation added to the vocabulary without a row here.
    QSet<QString> esperados;
    for (const auto& [codigo, nomes] : tabela) {
        for (const QString& nome : u8(nomes).split(QLatin1Char('|'))) {
            esperados.insert(nome);
            EXPECT_EQ(core::codigoOperacao(nome), QString(QLatin1Char(codigo))) << nome.toStdString();
        }
    }
    QSet<QString> nomes;
    for (const core::Operacao& o : core::operacoes())
        nomes.insert(u8(o.nome));
    EXPECT_EQ(nomes, esperados);

    // Names of the context that are no operation, and near misses.
    for (const char* outro : {"", "Invoice", "venda", "Venda ", "Dev.compra", "Transf.Saida"}) {
        // The lookup is exact: case, a trailing space and an accent all count. An unknown name
        // yields an empty code and a null operation, so callers that look up the context's Op have
        // to expect both.
        EXPECT_EQ(core::codigoOperacao(u8(outro)), QString()) << outro;
        EXPECT_EQ(core::operacao(u8(outro)), nullptr) << outro;
    }
}

TEST_F(Operacoes, EveryCommandWritesTheDirectionAndPartyOfItsOperation)
{
    for (const QString& comando : core::nomesComandosOperacao()) {
        SCOPED_TRACE(comando.toStdString());
        // The context is copied because the vector returned by executa is gone at the end of this
        // statement, and a reference into it would dangle. With no screen recorded, at() throws
        // instead of reading past the end.
        const Contexto ctx = executa(comando).at(0).contexto;
        const core::Operacao* o = core::operacao(ctx.Op);
        if (!o)
            continue; // no operation ("Invoice") or none written
        // Two reasons to skip the comparison: the operation prescribes no direction, or the
        // command left the field alone. BtnReserva, for example, keeps the mark in vES, so only
        // its party kind can be compared. The party check below follows the same rule.
        if (*o->es && ctx.vES != kIntocado) {
            EXPECT_EQ(ctx.vES, u8(o->es));
        }
        if (*o->tipoCF && ctx.vTipoCF != kIntocado) {
            EXPECT_EQ(ctx.vTipoCF, u8(o->tipoCF));
        }
    }
}

// ---------------------------------------------------------------------------------
// Presets the commands give their screens.

const QDate kServidor(2031, 3, 1);

QString texto(const core::PresetTela& p, const char* componente, const char* propriedade)
{
    // An invalid QVariant becomes an empty string, so this helper cannot tell a missing text from
    // an empty one. Where absence matters, the tests ask tem() instead.
    return p.valor(u8(componente), u8(propriedade)).toString();
}

TEST_F(Operacoes, InvoiceHeaderPresetsFollowTheOperation)
{
    // The presets are asked for directly by command name, without opening a screen or writing the
    // context.
    struct Caso {
        const char* comando;
        const char* processo;
        bool vermelho;
        const char* parte; // caption of the party label; null: as designed
    };
    // The command decides, not just its operation: MnuTransfE and aImpCgr_XML both write "Trf
    // Entrada" to the context, yet their headings differ. Deriving the heading from Op alone would
    // lose that difference.
    const Caso casos[] = {
        {"MnuCompra", "Compra de Mercadorias", false, nullptr},
        {"aAcertoConsig", "Acerto/Compra de Consignação", true, nullptr},
        {"MnuCsg", "Consignação", false, nullptr},
        {"MnuDVenda", "Devolução de Venda", false, "Cliente"},
        {"aDev_Exame", "Devolução de Exame", false, "Cliente"},
        {"MnuRetSimbCsg", "Devolução Simbólica de Exame/Consignação", true, "Cliente"},
        {"aAdm_OU_Complementar", "NFe Complementar de Valor", true, nullptr},
        {"MnuRetDep", "Retorno de Depósito", false, "Filial"},
        {"aDepF_RetSimb", "Ret Simbólico Depósito", false, "Filial"},
        {"MnuEntradaXML", "Entrada de Produtos via XML", false, nullptr},
        {"MnuTransfE", "Transferência entre Filiais - Entrada", false, "Filial"},
        {"aFil_Entrada", "Transferência entre Filiais - Entrada", false, "Filial"},
        {"aImpCgr_XML", "Importação de Remessa Congresso", false, "Filial"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.comando);
        const core::PresetTela p = core::presetTela(u8(c.comando), kServidor);
        EXPECT_EQ(p.tela, QStringLiteral("TFrmCabNF"));
        EXPECT_EQ(texto(p, "LblProcesso", "Caption"), u8(c.processo));
        // A value that holds no colour converts to an invalid QColor, which does not equal red. A
        // false in the table thus accepts both a missing colour and one other than red.
        EXPECT_EQ(p.valor(QStringLiteral("LblProcesso"), QStringLiteral("Font.Color")).value<QColor>() == QColor(Qt::red),
                  c.vermelho);
        EXPECT_EQ(texto(p, "Lbltit", "Caption"), u8(c.parte));
    }

    // The reference documents: the purchase order for purchases, the sale or exam
    // invoice for customer returns, nothing for a symbolic return.
    const core::PresetTela compra = core::presetTela(QStringLiteral("aCompra"), kServidor);
    EXPECT_EQ(compra.valor(QStringLiteral("PedDevSimb"), QStringLiteral("Visible")), QVariant(true));
    EXPECT_EQ(texto(compra, "LblPedDev", "Caption"), QStringLiteral("Baixar utilizando nosso pedido de compra:"));
    const core::PresetTela devVenda = core::presetTela(QStringLiteral("aDev_Venda"), kServidor);
    EXPECT_EQ(texto(devVenda, "LbLNFDevSimb", "Caption"), QStringLiteral("Número da Nota Fiscal de Venda:"));
    EXPECT_EQ(devVenda.valor(QStringLiteral("NFDevSimb"), QStringLiteral("Visible")), QVariant(true));
    // The label gets a text of its own although the invoice field is hidden, so the caption and
    // the visibility have to be kept as separate presets.
    const core::PresetTela simb = core::presetTela(QStringLiteral("aDev_SimbExame"), kServidor);
    EXPECT_EQ(texto(simb, "LbLNFDevSimb", "Caption"), QStringLiteral("Exame a ser baixado:"));
    EXPECT_EQ(simb.valor(QStringLiteral("NFDevSimb"), QStringLiteral("Visible")), QVariant(false));
    // The XML entry takes the document's data from the file.
    const core::PresetTela xml = core::presetTela(QStringLiteral("aAdm_Ou_EntradaXML"), kServidor);
    EXPECT_EQ(xml.valor(QStringLiteral("ChaveNFe"), QStringLiteral("Enabled")), QVariant(false));
    EXPECT_EQ(xml.valor(QStringLiteral("TpUtilizacao"), QStringLiteral("Visible")), QVariant(true));
}

TEST_F(Operacoes, CustomerReturnsLimitTheSalesToNinetyDaysBeforeTheServerDate)
{
    for (const char* comando : {"MnuDVenda", "MnuDExame", "aDev_SimbExame"}) {
        SCOPED_TRACE(comando);
        const core::PresetTela p = core::presetTela(u8(comando), kServidor);
        // With the server date 2031-03-01, 28 days of February, 31 of January and 31 of December
        // make 90 and lead to 2030-12-01. The date is passed in as an argument, so the result does
        // not depend on the clock of the machine.
        EXPECT_EQ(p.valor(QStringLiteral("DtLimite"), QStringLiteral("Date")).toDate(), QDate(2030, 12, 1));
        EXPECT_EQ(p.valor(QStringLiteral("DtLimite"), QStringLiteral("Visible")), QVariant(true));
        EXPECT_EQ(texto(p, "BtnForn", "Caption"), QStringLiteral("&C"));
        EXPECT_EQ(texto(p, "DBForn", "Hint"), QStringLiteral("Digite o código do Cliente"));
    }
    // Other incoming operations have no limit date.
    for (const char* comando : {"MnuCompra", "MnuRetDep", "MnuNFeComplementar"})
        EXPECT_FALSE(core::presetTela(u8(comando), kServidor).tem(QStringLiteral("DtLimite"), QStringLiteral("Date")))
            << comando;
}

TEST_F(Operacoes, DepositReturnsComeFromTheDepositBranchOnly)
{
    for (const char* comando : {"MnuRetDep", "MnuRetSimbDep"}) {
        SCOPED_TRACE(comando);
        const core::PresetTela p = core::presetTela(u8(comando), kServidor);
        // The code is filled in and both the field and its button are disabled, so the user cannot
        // pick another branch. The party kind alone does not call for this: MnuTransfE has the
        // kind "FI" too, and gets no preset text.
        EXPECT_EQ(texto(p, "DBForn", "Text"), QStringLiteral("DP"));
        EXPECT_EQ(p.valor(QStringLiteral("DBForn"), QStringLiteral("Enabled")), QVariant(false));
        EXPECT_EQ(p.valor(QStringLiteral("BtnForn"), QStringLiteral("Enabled")), QVariant(false));
        EXPECT_EQ(texto(p, "BtnForn", "Hint"), QStringLiteral("Selecione a Filial"));
    }
    // A transfer from any other branch lets the user choose it.
    EXPECT_FALSE(core::presetTela(QStringLiteral("MnuTransfE"), kServidor)
                     .tem(QStringLiteral("DBForn"), QStringLiteral("Text")));
}

TEST_F(Operacoes, OtherScreensGetTheCaptionsAndFieldsOfTheirCommand)
{
    // Transfer import: the event computer's file whatever the installation; from the
    // branch menu a file with the choice of operation, or, on one shared database, a
    // branch's order and invoice.
    for (const char* compartilhado : {"0", "1"}) {
        SCOPED_TRACE(compartilhado);
        // Both settings are tried with identical expectations, which shows that the event import
        // does not depend on this one, unlike the branch import further down.
        installSettings().set(QStringLiteral("Filiais/BancoCompartilhado"), QString::fromLatin1(compartilhado));
        const core::PresetTela evento = core::presetTela(QStringLiteral("aImpCgr_Estoque"), kServidor);
        EXPECT_EQ(texto(evento, "", "Caption"), QStringLiteral("Congressos/Eventos"));
        EXPECT_EQ(evento.valor(QStringLiteral("RBTipo"), QStringLiteral("Visible")), QVariant(false));
        EXPECT_FALSE(evento.tem(QStringLiteral("BtnSelArq"), QStringLiteral("Visible")));
        EXPECT_FALSE(evento.tem(QString(), QStringLiteral("BancoCompartilhado")));
    }
    // The settings are global, so the value from the loop has to go before the next line checks
    // the branch import with no setting at all, where it must have no presets.
    installSettings().clear();
    EXPECT_TRUE(core::presetTela(QStringLiteral("MnuImpFil"), kServidor).ajustes.empty());
    installSettings().set(QStringLiteral("Filiais/BancoCompartilhado"), QStringLiteral("1"));
    const core::PresetTela filial = core::presetTela(QStringLiteral("MnuImpFil"), kServidor);
    // The presets are already held in `filial`, so the settings can be cleared before the checks,
    // and nothing stays behind for later tests.
    installSettings().clear();
    EXPECT_EQ(texto(filial, "", "Caption"), QStringLiteral("Transferência entre filiais"));
    EXPECT_EQ(filial.valor(QString(), QStringLiteral("BancoCompartilhado")), QVariant(true));
    EXPECT_EQ(filial.valor(QStringLiteral("RBTipo"), QStringLiteral("Visible")), QVariant(false));
    EXPECT_EQ(texto(filial, "LblNomeArq", "Caption"), QStringLiteral("Pedido"));
    EXPECT_EQ(filial.valor(QStringLiteral("NomeArq"), QStringLiteral("Width")), QVariant(80));
    EXPECT_EQ(filial.valor(QStringLiteral("EdtNF"), QStringLiteral("Visible")), QVariant(true));
    EXPECT_EQ(filial.valor(QStringLiteral("BtnSelArq"), QStringLiteral("Visible")), QVariant(false));

    // Manual entry and exit: the workstation's series; an exit has no document type.
    principal().vSNFisc = QStringLiteral("2");
    // The series comes from the main window's global state at the time of the call, hence the
    // assignment before it. TearDown puts the previous series back.
    const core::PresetTela saida = core::presetTela(QStringLiteral("aAdm_Ou_Saida"), kServidor);
    EXPECT_EQ(texto(saida, "Serie", "Text"), QStringLiteral("2"));
    EXPECT_EQ(texto(saida, "LblProcesso", "Caption"), QStringLiteral("Saída de Produtos"));
    EXPECT_EQ(saida.valor(QStringLiteral("TpNF"), QStringLiteral("Enabled")), QVariant(false));
    const core::PresetTela entrada = core::presetTela(QStringLiteral("MnuEntrLv"), kServidor);
    EXPECT_EQ(texto(entrada, "LblProcesso", "Caption"), QStringLiteral("Entrada Manual"));
    // Absence is checked here, not a value of true: the entry leaves the field as the screen was
    // designed, while the exit disables it.
    EXPECT_FALSE(entrada.tem(QStringLiteral("TpNF"), QStringLiteral("Enabled")));

    // The fiscal data of a donation and of a remittance to the deposit.
    const core::PresetTela doacao = core::presetTela(QStringLiteral("aAssin_Doacao"), kServidor);
    EXPECT_EQ(texto(doacao, "", "vCFOP"), QStringLiteral("5910"));
    EXPECT_EQ(texto(doacao, "", "vNatOP"), QStringLiteral("DOAÇÃO"));
    EXPECT_EQ(texto(doacao, "", "Caption"), QStringLiteral("Doação"));
    const core::PresetTela remessa = core::presetTela(QStringLiteral("aDepF_Remessa"), kServidor);
    EXPECT_EQ(remessa.valor(QString(), QStringLiteral("vDtEmissao")).toDate(), kServidor);
    EXPECT_EQ(texto(remessa, "", "vCFOP"), QStringLiteral("5905"));
    EXPECT_EQ(texto(remessa, "", "vNatOP"), QStringLiteral("REMESSA PARA ARMAZENAGEM"));

    // The list caption marks the web-shop quotes only.
    EXPECT_EQ(texto(core::presetTela(QStringLiteral("aSite_Orc"), kServidor), "", "Caption"),
              QStringLiteral("Site - Orçamentos/Pedidos"));
    // MnuOrc and aSite_Orc write the same context, so the caption has to come from the command
    // name and cannot be worked out from the operation.
    EXPECT_FALSE(core::presetTela(QStringLiteral("MnuOrc"), kServidor).tem(QString(), QStringLiteral("Caption")));

    // The main window's search is a direct search; a plain sale has no presets.
    EXPECT_EQ(core::presetTela(QStringLiteral("aPesquisa"), kServidor).valor(QString(), QStringLiteral("PesqDir")),
              QVariant(1));
    EXPECT_TRUE(core::presetTela(QStringLiteral("MnuVCli"), kServidor).ajustes.empty());
}

// ---------------------------------------------------------------------------------
// The order buffers of the data module.

class OperacoesBuffers : public nt::DbTest {
protected:
    // The order matters. The base class comes first because it provides the connection, the
    // schemas are registered before the updater applies them, and the data module is built on the
    // updated database. It is published in core::DM only once both buffers exist, so a command
    // never meets it half prepared.
    void SetUp() override
    {
        DbTest::SetUp();
        nvx::testing::registraEsquemas(schema);
        conn().setSchema(&schema);
        db::SchemaUpdater(conn(), schema).apply();
        dm = std::make_unique<core::TDM>(conn());
        dm->AuxPed.createDataSet();
        dm->AuxCtr.createDataSet();
        core::DM = dm.get();
        core::limpaComandos();
        core::registraComandosOperacao();
    }
    void TearDown() override
    {
        // The global pointer is cleared before the module is destroyed, so it never points to a
        // dead object; the other fixture also insists on finding it null. The module goes before
        // the base class shuts down because it was built on that connection.
        core::DM = nullptr;
        core::limpaComandos();
        antes.define();
        dm.reset();
        DbTest::TearDown();
    }

    // One product added to the order being entered, as the searches add them.
    void item()
    {
        // Needs an active AuxPed. The row is filled between append and post, and the post
        // completes it, so each call adds one record to the count.
        dm->AuxPed.append();
        dm->AuxPed[QStringLiteral("NBOOK")] = QStringLiteral("000123");
        dm->AuxPed[QStringLiteral("ST")] = QStringLiteral("I");
        dm->AuxPed[QStringLiteral("QTDE")] = 1;
        dm->AuxPed.post();
    }

    // The connection is given the address of this member, so the schema has to live as long as the
    // connection may use it; a local variable in SetUp would not do.
    db::Schema schema;
    std::unique_ptr<core::TDM> dm;
    Contexto antes = Contexto::atual();
};

TEST_P(OperacoesBuffers, TheItemsOfAFinishedOrderScreenDoNotSurviveIntoTheNext)
{
    // The flag says whether the buffer must be empty once the command returns. It is true for
    // order screens, manual exit and searches, and false for the reservation list and the purchase
    // header, which must leave the item alone.
    const std::pair<const char*, bool> casos[] = {
        {"MnuVCli", true},     {"aDevCp_DevCompra", true}, {"MnuSaiLv", true}, {"BtnPesq", true},
        {"aNovidades", true},  {"MnuCadRes", false},       {"MnuCompra", false},
    };
    for (const auto& [comando, esvazia] : casos) {
        SCOPED_TRACE(comando);
        // Starts every case with no records. MnuCadRes leaves its item in the buffer, so without
        // this line the following MnuCompra would end with two records where one is expected.
        dm->AuxPed.createDataSet();
        std::vector<Aberta> abertas;
        {
            nt::ScopedUi ui;
            // The item is added while the screen is open. Emptying the buffer before the screen
            // opens would not satisfy the test: the command has to do it after the screen closes.
            proximaTela(ui, abertas, [this] { item(); });
            core::executaComando(u8(comando));
        }
        ASSERT_EQ(abertas.size(), 1u);
        // An emptied buffer must still be open, since the next operation appends to it directly.
        EXPECT_TRUE(dm->AuxPed.active());
        EXPECT_EQ(dm->AuxPed.recordCount(), esvazia ? 0 : 1);
    }
}

TEST_P(OperacoesBuffers, SearchStartsFromEmptyBuffersAndListsTheProductsFound)
{
    // The cast gives both list elements the type const char*; with a bare nullptr the element type
    // of the list could not be deduced.
    for (const char* escolha : {"Reserva", static_cast<const char*>(nullptr)}) {
        SCOPED_TRACE(escolha ? escolha : "-");
        // What the previous operation left behind.
        item();
        // The header buffer gets a leftover as well, so the test covers both buffers. On the
        // second pass these rows are added to buffers the first search has already used, which
        // works only if the command left them open.
        dm->AuxCtr.append();
        dm->AuxCtr[QStringLiteral("CLIFORN")] = QStringLiteral("000777");
        dm->AuxCtr.post();

        std::vector<Aberta> abertas;
        // A count can never be -1, so this start value shows up in the checks below if the search
        // handler did not run.
        int itensNaPesquisa = -1, cabecalhosNaPesquisa = -1;
        {
            nt::ScopedUi ui;
            // The search finds several products...
            proximaTela(ui, abertas, [&] {
                // Counted while the search is still open, which proves that the command emptied
                // the buffers before showing it and not only at the end.
                itensNaPesquisa = dm->AuxPed.recordCount();
                cabecalhosNaPesquisa = dm->AuxCtr.recordCount();
                // Leaving LvEst open is how the search hands its result over: the command then
                // shows TFrmCons. In the previous test BtnPesq ends after one screen because its
                // user opens no such query.
                dm->LvEst.setSql(QStringLiteral("select * from LIVROS"));
                dm->LvEst.open();
            });
            // ...the results list shows them, and the user may choose an operation.
            proximaTela(ui, abertas, [&] {
                if (escolha)
                    contexto().Op = u8(escolha);
            });
            // Only a chosen operation leads to a third screen. "Reserva" gives TFrmPesq, TFrmCons,
            // TFrmEdPed; with no choice the sequence stops after TFrmCons.
            if (escolha)
                proximaTela(ui, abertas);
            core::executaComando(QStringLiteral("BtnPesq"));
        }
        EXPECT_EQ(itensNaPesquisa, 0);
        EXPECT_EQ(cabecalhosNaPesquisa, 0);
        EXPECT_EQ(telas(abertas), escolha ? QStringList({"TFrmPesq", "TFrmCons", "TFrmEdPed"})
                                          : QStringList({"TFrmPesq", "TFrmCons"}));
        // The command has to close the query itself, otherwise the next search would start with
        // the old results still open.
        EXPECT_FALSE(dm->LvEst.active());
        EXPECT_TRUE(dm->AuxPed.active());
    }
}

TEST_P(OperacoesBuffers, RemittanceToTheDepositNamesTheDepositAsCounterpartOnceTheScreenExists)
{
    // Nothing is written into the header buffer before the screen creates it: the
    // deposit branch travels as a preset of the header's party.
    dm->AuxCtr.createDataSet();
    // An empty header row is put in place so that a premature write by the command would have
    // somewhere to land and would be seen below.
    dm->AuxCtr.append();
    dm->AuxCtr.post();
    core::PresetTela preset;
    {
        nt::ScopedUi ui;
        std::vector<Aberta> abertas;
        proximaTela(ui, abertas);
        core::executaComando(QStringLiteral("MnuRemDep"));
        ASSERT_EQ(abertas.size(), 1u);
    }
    // Still null after the whole command has run, so the deposit was not written straight into the
    // buffer.
    EXPECT_TRUE(dm->AuxCtr[QStringLiteral("CLIFORN")].isNull());
    // The other half of the rule: the value is there among the presets, addressed by the buffer
    // name and the field name in place of a component and its property.
    preset = core::presetTela(QStringLiteral("MnuRemDep"), QDate(2026, 3, 2));
    EXPECT_EQ(preset.valor(QStringLiteral("AuxCtr"), QStringLiteral("CLIFORN")).toString(), QStringLiteral("DP"));
}

// The TEST_P bodies above are only patterns; this line supplies their parameters, and without it
// they would not run against a database.
NVX_INSTANTIATE_DB_TEST(OperacoesBuffers);

} // namespace
