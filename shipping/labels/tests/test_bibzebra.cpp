// The EPL2 label files, byte for byte, and their print run.
#include "core/sistema/principal.h"
#include "platform/base/utf8.h"
#include "platform/testing/printto.h"
#include "shipping/labels/bibzebra.h"
#include "shipping/labels/envetq.h"
#include "shipping/labels/tests/fakedevice.h"
#include "shipping/labels/tests/golden.h"
#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <cerrno>
#include <sys/stat.h>
#include <sys/wait.h>

using namespace nvx::labels;
using namespace nvx::labels::testing;
using nvx::u8;

namespace {

QByteArray le(const QString& arquivo)
{
    QFile f(arquivo);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << arquivo.toStdString();
    return f.readAll();
}

// One layout case: `aluno` chooses between the school-order fields and empty ones, and
// `referencia` names the expected file.
struct Envio {
    int modelo;
    bool aluno;
    const char* referencia;
};

class ZebraEnvio : public ::testing::TestWithParam<Envio> {};

} // namespace

TEST_P(ZebraEnvio, WritesTheReviewedFile)
{
    const Envio e = GetParam();
    QTemporaryDir pasta;
    // School orders come with invoice, weight and carrier; the others without them.
    const QString nf = e.aluno ? QStringLiteral("4321") : QString();
    BibZebra::GeraEtiquetaZebra(pasta.path(), QStringLiteral("MARIA APARECIDA DOS SANTOS OLIVEIRA DE ALBUQUERQUE"),
                                QStringLiteral("RUA DOS ANDRADAS, 45"), QStringLiteral("CENTRO"),
                                QStringLiteral("90020-007 PORTO ALEGRE RS"), QStringLiteral("90020007"),
                                QStringLiteral("LIVRARIA NORVANE"), QStringLiteral("AV PAULISTA, 1000"),
                                u8("01310-100 SÃO PAULO SP - BRASIL - CAIXA POSTAL 1234"), nf,
                                e.aluno ? QStringLiteral("TRANSPORTADORA EXPRESSO RAPIDO DO SUL SA") : QString(),
                                e.aluno ? QStringLiteral("1,2") : QString(), QStringLiteral("7"),
                                e.aluno ? QStringLiteral("Caixa: 1/2") : QStringLiteral("Caixa: 2/2"),
                                e.aluno ? QStringLiteral("Aluno: PEDRO") : QString(),
                                e.aluno ? u8("Série: 5A") : QString(), e.modelo);
    // The file name comes from the Netiq argument, "7" above.
    comparaLinhas(le(pasta.filePath(QStringLiteral("ETIQ7.TXT"))), referencia(e.referencia));
}

// Both layouts, each with and without the school fields. Modelo 3 is compared with a file of the
// second layout because any value other than 1 selects the sender-first label.
INSTANTIATE_TEST_SUITE_P(Layouts, ZebraEnvio,
                         ::testing::Values(Envio{1, true, "zebra_1_aluno.txt"}, Envio{1, false, "zebra_1.txt"},
                                           Envio{2, true, "zebra_2_aluno.txt"}, Envio{3, false, "zebra_2.txt"}));

TEST(BibZebra, TitlesSplitAtTheirWidth)
{
    // At width 20 the second title has its blank at index 20, the 21st character looked at, so all
    // 20 letters stay on line one. The third has its only blank at index 3 and is cut there,
    // however short that leaves the line. The fourth has no blank: it is cut at 20, its second
    // line is cut at 20 too, and the final EFG is lost. At width 16 the last blank among 17
    // characters is the one before PRINCIPE.
    struct Caso {
        const char* titulo;
        int largura;
        const char* linha1;
        const char* linha2;
    } casos[] = {
        {"ABCDEFGHIJKLMNOPQRST", 20, "ABCDEFGHIJKLMNOPQRST", ""},
        {"ABCDEFGHIJKLMNOPQRST UVW", 20, "ABCDEFGHIJKLMNOPQRST", "UVW"},
        {"ABC DEFGHIJKLMNOPQRSTU", 20, "ABC", "DEFGHIJKLMNOPQRSTU"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789ABCDEFG", 20, "ABCDEFGHIJKLMNOPQRST", "UVWXYZ0123456789ABCD"},
        {"O PEQUENO PRINCIPE", 16, "O PEQUENO", "PRINCIPE"},
        {"", 16, "", ""},
    };
    for (const Caso& c : casos) {
        const auto [l1, l2] = BibZebra::DivideTitulo(QString::fromLatin1(c.titulo), c.largura);
        EXPECT_EQ(l1, QString::fromLatin1(c.linha1)) << c.titulo;
        EXPECT_EQ(l2, QString::fromLatin1(c.linha2)) << c.titulo;
    }
}

TEST(BibZebra, PriceRowWithAnEmptyCell)
{
    QTemporaryDir pasta;
    // One row with three kinds of cell: a title with blanks, one of 20 letters without any, and
    // null strings for the third.
    BibZebra::GeraEtiquetaPrecoZebra(pasta.path(), QStringLiteral("O PEQUENO PRINCIPE"),
                                     QStringLiteral("00012345    49,90"), QStringLiteral("ABCDEFGHIJKLMNOPQRST"),
                                     QStringLiteral("00054321    1.234,00"), QString(), QString(), QStringLiteral("1"));
    comparaLinhas(le(pasta.filePath(QStringLiteral("ETIQ1.TXT"))), referencia("preco_1.txt"));
}

TEST(BibZebra, DataNeverEndsItsFieldOrStartsACommand)
{
    QTemporaryDir pasta;
    // The name carries a line break followed by what would be a print command, and the carrier a
    // quote that would close its field.
    BibZebra::GeraEtiquetaZebra(pasta.path(), QStringLiteral("ANA\r\nP9999"), {}, {}, {}, QStringLiteral("9002A007"),
                                {}, {}, {}, {}, QStringLiteral("\"X\",P9"), {}, QStringLiteral("1"), {}, {}, {}, 1);
    const QByteArray arquivo = le(pasta.filePath(QStringLiteral("ETIQ1.TXT")));
    // CR and LF each become a blank, so the text keeps its length and the record stays on one
    // line.
    EXPECT_TRUE(arquivo.contains("\r\nA710,370,2,4,1,1,N,\"ANA  P9999\"\r\n"));
    EXPECT_TRUE(arquivo.contains("\r\nB450,50,0,2,2,10,72,N,\"9002A007\"\r\n"));
    // The quotes inside the data are escaped with a backslash, which leaves the last one as the
    // end of the field.
    EXPECT_TRUE(arquivo.contains("\r\nA710,230,2,4,1,1,N,\"Transp: \\\"X\\\",P9\"\r\n"));
    // Found once, inside the name's quotes, and so never as a record of its own.
    EXPECT_EQ(arquivo.count("P9999"), 1);
    // Equal counts mean that no LF stands without its CR.
    EXPECT_EQ(arquivo.count("\r\n"), arquivo.count('\n'));

    try {
        // In a text a control byte can become a blank, but in a barcode that would encode
        // different data, so the label is refused.
        BibZebra::GeraEtiquetaZebra(pasta.path(), {}, {}, {}, {}, QStringLiteral("9002\r\nP9"), {}, {}, {}, {}, {},
                                    {}, QStringLiteral("2"), {}, {}, {}, 1);
        FAIL() << "barcode data with a line break must be refused";
    } catch (const ENvETQ& e) {
        EXPECT_TRUE(e.message().contains(u8("código de barras")));
    }
    // The check comes before the file is created, so not even an empty ETIQ2.TXT appears.
    EXPECT_FALSE(QFile::exists(pasta.filePath(QStringLiteral("ETIQ2.TXT")))) << "nothing written";
}

namespace {

// `device` keeps a reference to `g`, so `g` has to stay declared first.
class Lote : public ::testing::Test {
protected:
    Gravacao g;
    FakeDevice device{g};
    void SetUp() override { nvx::core::principal().vImpEtiq = QStringLiteral("Zebra TLP"); }
};

// Five cells, in the order of the items.
const QList<BibZebra::Celula> kCinco = {
    {QStringLiteral("DOM CASMURRO"), QStringLiteral("9788535910663")},
    {u8("MEMÓRIAS PÓSTUMAS DE BRAS CUBAS"), QStringLiteral("9788520925638")},
    {QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ"), QStringLiteral("9788572326971")},
    {QStringLiteral("O ALIENISTA - VOL 1"), QStringLiteral("9788525406958")},
    {u8("OS \\ IRMÃOS \"K\""), QStringLiteral("9788508040476")},
};

} // namespace

TEST_F(Lote, FiveProductLabelsAreTwoFilesSentInOrderAndNothingIsLeft)
{
    QString pastaDoLote;
    BibZebra::ImprimeEtiquetas(
        2,
        [&](const QString& pasta, int n) {
            // The run makes the folder itself and tells only the callback its name; it is kept
            // here to check later that the folder is gone.
            pastaDoLote = pasta;
            struct stat st {};
            ASSERT_EQ(::stat(QFile::encodeName(pasta).constData(), &st), 0);
            // The mask leaves just the permission bits: everything for the owner, nothing for
            // group or others.
            EXPECT_EQ(st.st_mode & 0777, 0700u) << "a folder its owner alone can read";
            // Labels count from 1 and cells from 0: label 2 starts at index 3. Its third cell
            // would be index 5, past the end of the list, where value() returns an empty Celula
            // instead of failing.
            const auto c = [&](int i) { return kCinco.value(3 * (n - 1) + i); };
            BibZebra::GeraEtiquetaCodBarrasZebra(pasta, c(0).titulo, c(0).dado, c(1).titulo, c(1).dado, c(2).titulo,
                                                 c(2).dado, QString::number(n));
        },
        &device);
    ASSERT_EQ(g.jobs.size(), 2);
    comparaLinhas(g.jobs[0], referencia("cb_1.txt"));
    comparaLinhas(g.jobs[1], referencia("cb_2.txt"));
    // Two jobs, one activation: the port is opened for the run and not for each label.
    EXPECT_EQ(g.portas, QStringList{QStringLiteral("RAW:Zebra TLP")});
    EXPECT_EQ(g.desativacoes, 1);
    EXPECT_FALSE(QDir(pastaDoLote).exists());
    // Cleared so that an ECHILD left by an earlier call cannot satisfy the check below.
    errno = 0;
    // With WNOHANG, 0 would mean a child still running and a positive number one that ended
    // without being waited for. Only -1 with ECHILD says that the process has no children.
    EXPECT_EQ(::waitpid(-1, nullptr, WNOHANG), -1) << "no batch or shell left running";
    EXPECT_EQ(errno, ECHILD);

    g.jobs.clear();
    // The same five cells, this time divided into rows by ImprimeProdutos; the second job must
    // equal the one built by hand above.
    BibZebra::ImprimeProdutos(kCinco, BibZebra::TipoProduto::CodBarras, &device);
    ASSERT_EQ(g.jobs.size(), 2);
    EXPECT_EQ(g.jobs[1], referencia("cb_2.txt")) << "the last row completed with empty cells";
}

namespace {

// Refuses the second job it is given.
class RecusaSegunda : public FakeDevice {
public:
    using FakeDevice::FakeDevice;
    void Enviar(const QByteArray& dados) override
    {
        // Counted before the refusal, so the second job is never recorded while a third would go
        // through, which lets the test see whether the run really stops.
        if (++n_ == 2)
            throw ENvETQ(u8("Tempo esgotado aguardando resposta da porta TCP:10.0.0.9"));
        FakeDevice::Enviar(dados);
    }

private:
    int n_ = 0;
};

} // namespace

TEST_F(Lote, AFailedSendStopsTheRunNamingTheLabel)
{
    RecusaSegunda recusa(g);
    QString pastaDoLote;
    try {
        BibZebra::ImprimeEtiquetas(
            3,
            [&](const QString& pasta, int n) {
                // Kept for the check that the folder is removed after a failure too.
                pastaDoLote = pasta;
                BibZebra::GeraEtiquetaPrecoZebra(pasta, {}, QString::number(n), {}, {}, {}, {}, QString::number(n));
            },
            &recusa);
        FAIL() << "the run must stop";
    } catch (const ENvETQ& e) {
        // The run puts the label's number and the total before the transport's own message.
        EXPECT_EQ(e.message(),
                  u8("A etiqueta 2 de 3 não foi impressa: Tempo esgotado aguardando resposta da porta TCP:10.0.0.9"));
    }
    // Only label 1 was recorded: label 2 was refused and label 3 not tried.
    EXPECT_EQ(g.jobs.size(), 1);
    // The error leaves the run only after the device has been closed.
    EXPECT_EQ(g.desativacoes, 1);
    EXPECT_FALSE(QDir(pastaDoLote).exists());
}

TEST_F(Lote, ALabelThatCannotBeWrittenSendsNothing)
{
    // The tab makes the barcode data unacceptable, so the failure comes while the label file is
    // being generated.
    EXPECT_THROW(BibZebra::ImprimeProdutos({{QStringLiteral("X"), QStringLiteral("12\t3")}},
                                           BibZebra::TipoProduto::CodBarras, &device),
                 ENvETQ);
    // Generation comes before the port is activated, so the printer is not touched.
    EXPECT_TRUE(g.portas.isEmpty());
    EXPECT_TRUE(g.jobs.isEmpty());
}

// A label file the disk takes short (a full device) or a folder that is not there: the
// label refused with the file named, and nothing of it left behind.
TEST(BibZebra, ALabelFileWrittenShortIsRefusedAndRemoved)
{
    QTemporaryDir pasta;
    const QString arquivo = BibZebra::ArquivoEtiqueta(pasta.path(), QStringLiteral("1"));
    // On Linux /dev/full can be opened but refuses every write for lack of space. Linking the
    // label's file name to it lets the open succeed and the writing fail.
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/full"), arquivo));
    const auto gera = [](const QString& onde) {
        BibZebra::GeraEtiquetaCodBarrasZebra(onde, QStringLiteral("LIVRO"), QStringLiteral("9780306406157"), {}, {}, {}, {},
                                             QStringLiteral("1"));
    };
    // The first folder fails on writing; the second does not exist, so its file cannot be opened.
    for (const QString& onde : {pasta.path(), pasta.filePath(QStringLiteral("nao-existe"))}) {
        try {
            gera(onde);
            ADD_FAILURE() << "no refusal in " << onde.toStdString();
        } catch (const ENvETQ& e) {
            // Only the start is compared, which must name the file in the folder just tried.
            EXPECT_TRUE(e.message().startsWith(u8("Não foi possível gravar o arquivo de etiqueta ")
                                               + BibZebra::ArquivoEtiqueta(onde, QStringLiteral("1"))))
                << e.message().toStdString();
        }
    }
    // exists() follows a link to its target, so isSymLink is asked as well: it also finds a link
    // whose target is missing.
    EXPECT_FALSE(QFileInfo::exists(arquivo) || QFileInfo(arquivo).isSymLink());
}
