// The SAT hand-off against the stand-in of the coupon program, a process of its own on
// the test's database: the answer within a second (settled at the first reading, the receipt on a
// network receipt printer, the row handled), no answer (the row at 9 with the
// communication text), an answer after the wait while the coupon program holds the row
// (the row not moved to 9, the receipt printed), a refusal with its reason, a coupon
// filed in the month of the sale's record, a row already handled, and a coupon file
// that is missing.
#include "emissaotest.h"

#include "core/sistema/principal.h"
#include "core/sistema/tdm.h"
#include "invoicing/impressaonfe.h"
#include "invoicing/nfe_service/configuracaonfe.h"
#include "invoicing/tfrmnfe.h"
#include "platform/base/utf8.h"
#include "platform/device/tests/ouvinte.h"
#include "platform/testing/scriptedui.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>

#include <gtest/gtest.h>

using namespace nvx;
using nvx::testing::ScopedUi;

namespace {

const QString kComunicacao = u8("Erro de comunicação. Verificar se NVSAT está aberto, se o equipamento SAT está ligado "
                                "e se os cabos estão conectados.");

class EmissaoSATTest : public nvx::testing::EmissaoTest {
protected:
    void SetUp() override
    {
        EmissaoTest::SetUp();
        core::principal().vSerieSAT = QStringLiteral("1");
        exec(QStringLiteral("update cfg set mcupom='Epson', portac=?"),
             {QStringLiteral("127.0.0.1:%1").arg(ouvinte_.porta())});
        dm_->CFG.close();
        dm_->CFG.open();
        form_->Tempos().EsperaSAT = 1500;
        exec(QStringLiteral("insert into livros (nbook, title) values ('000010', 'LIVRO DO CUPOM')"));
    }
    void TearDown() override
    {
        if (nvsat_.state() != QProcess::NotRunning) {
            nvsat_.kill();
            nvsat_.waitForFinished();
        }
        form_->Impressao().ImpressoraPos.Desativar();
        Solta();
        EmissaoTest::TearDown();
    }
    // The coupon program started on this database in `modo`.
    void Inicia(const char* modo, double segundos = -1)
    {
        QStringList args;
        if (isPostgres())
            args << QStringLiteral("pg") << tempDb().databaseName();
        else
            args << QStringLiteral("sqlite") << tempDb().params().file;
        args << PastaSAT() << QString::fromLatin1(modo);
        if (segundos >= 0)
            args << QString::number(segundos);
        nvsat_.start(QStringLiteral(NVX_NVSAT_SIMULADO), args);
        ASSERT_TRUE(nvsat_.waitForReadyRead(10000)) << nvsat_.readAllStandardError().toStdString();
        ASSERT_EQ(nvsat_.readLine().trimmed(), QByteArray("PRONTO"));
    }
    QString PastaSAT() const
    {
        return Notas() + QStringLiteral("/SAT1");
    }
    // Order `nped` of one book, its invoice row at `status` recorded on `registro`.
    void Venda(int nped, int status, const QDateTime& registro = QDateTime::currentDateTime())
    {
        exec(QStringLiteral("insert into ctr (nped, vlped, atualizar) values (?, 20, 'N')"), {nped});
        exec(QStringLiteral("insert into movcli (nped, nbook, qtde, prunit) values (?, '000010', 2, 10)"), {nped});
        exec(QStringLiteral("insert into nfiscal (nped, tpnf, statusnf, dtemissao) values (?, 'CE', ?, ?)"),
             {nped, status, registro});
    }
    int Status(int nped) { return conta(QStringLiteral("select statusnf from nfiscal where nped=?"), {nped}); }
    QString Texto(const char* sql, int nped) { return scalar(QString::fromLatin1(sql), {nped}).toString().trimmed(); }
    // What the receipt printer received; the connection closed first.
    QByteArray Recibo()
    {
        form_->Impressao().ImpressoraPos.Desativar();
        Solta();
        return ouvinte_.recebido();
    }
    // Lets the listener go when nothing connected to it.
    void Solta()
    {
        if (soltou_)
            return;
        soltou_ = true;
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(quint16(ouvinte_.porta()));
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        [[maybe_unused]] const int r = ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
        ::close(fd);
    }

    Ouvinte ouvinte_;
    bool soltou_ = false;
    QProcess nvsat_;
};

// Answered within the wait: one step, the receipt with the book, the row at 0 and the
// header marked for the exchange; without a word to the user.
TEST_P(EmissaoSATTest, CupomEmitidoImprimeOExtratoEEncerraALinha)
{
    Inicia("rapido");
    Venda(501, 5);
    ScopedUi ui;
    QElapsedTimer t;
    t.start();
    EXPECT_TRUE(form_->EmitirSAT(QStringLiteral("501")));
    // Settled at the first reading after one step.
    EXPECT_LT(t.elapsed(), 1900);
    EXPECT_TRUE(ui.texts().isEmpty()) << ui.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(Status(501), 0);
    EXPECT_EQ(Texto("select atualizar from ctr where nped=?", 501), QStringLiteral("S"));
    const QString chave = Texto("select xml from nfiscal where nped=?", 501);
    EXPECT_EQ(chave.size(), 44);
    EXPECT_TRUE(QFile::exists(form_->ArquivoCupomSAT(chave, QDate())));
    const QByteArray recibo = Recibo();
    EXPECT_TRUE(recibo.contains("LIVRO DO CUPOM")) << recibo.toStdString();
}

// The coupon program's outcomes other than a coupon: no answer moves the row to 9 with
// the communication text and says the coupon may still come; a refusal shows its
// reason. Nothing is printed and the sale is kept.
TEST_P(EmissaoSATTest, SemRespostaOuRecusaDeixaALinhaEm9ComOMotivo)
{
    const struct {
        const char* modo;
        int nped;
        QString retorno;
        QString inicioMensagem;
    } casos[] = {
        {"nunca", 601, kComunicacao, u8("Status 5 - Ocorreu um problema de comunicação com o SAT.\r")},
        {"recusa", 602, u8("Código 1999 - Rejeição: SAT bloqueado"),
         u8("Status 9 - O cupom foi recusado/invalidado pelo motivo:\rCódigo 1999 - Rejeição: SAT bloqueado\r"
            "O pedido foi gravado e poderá ser impresso em Notas não Autorizadas.")},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.modo);
        Inicia(c.modo);
        Venda(c.nped, 5);
        ScopedUi ui;
        EXPECT_FALSE(form_->EmitirSAT(QString::number(c.nped)));
        EXPECT_EQ(Status(c.nped), 9);
        EXPECT_EQ(Texto("select retorno_sefaz from nfiscal where nped=?", c.nped), c.retorno);
        ASSERT_EQ(ui.texts().size(), 1);
        EXPECT_TRUE(ui.lastText().startsWith(c.inicioMensagem)) << ui.lastText().toStdString();
        EXPECT_EQ(ui.messages().back().caption, u8("Atenção!"));
        EXPECT_EQ(conta(QStringLiteral("select count(*) from ctr where nped=?"), {c.nped}), 1);
        nvsat_.kill();
        nvsat_.waitForFinished();
    }
    Venda(603, 5);
    ScopedUi ui;
    EXPECT_FALSE(form_->EmitirSAT(QStringLiteral("603")));
    EXPECT_TRUE(ui.lastText().endsWith(u8("O cupom ainda pode ser emitido pelo NVSAT: consulte-o antes de emitir "
                                          "novamente.")))
        << ui.lastText().toStdString();
    EXPECT_EQ(Recibo(), QByteArray());
}

// The coupon program still issuing when the wait ends: it holds the row, the move to 9
// waits for it and finds the row at 8, so the coupon is not handed over again and its
// receipt prints.
TEST_P(EmissaoSATTest, RespostaDepoisDaEsperaNaoVoltaPara9)
{
    Inicia("tarde", 2.5);
    Venda(701, 5);
    ScopedUi ui;
    EXPECT_TRUE(form_->EmitirSAT(QStringLiteral("701")));
    EXPECT_TRUE(ui.texts().isEmpty()) << ui.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(Status(701), 0);
    EXPECT_EQ(Texto("select retorno_sefaz from nfiscal where nped=?", 701), QString());
    EXPECT_TRUE(Recibo().contains("LIVRO DO CUPOM"));
}

// A sale recorded on the last day of last month: the coupon filed in that month's
// folder is found after the current month's; a row already handled answers true
// without printing; a coupon file that is missing is a failed print, named, and the
// row is handled all the same.
TEST_P(EmissaoSATTest, CupomDoMesDoRegistroJaEncerradoOuSemArquivo)
{
    const QDate hoje = QDate::currentDate();
    const QDateTime ultimoDia(QDate(hoje.year(), hoje.month(), 1).addDays(-1), QTime(23, 59, 50));
    Inicia("virada");
    Venda(801, 5, ultimoDia);
    {
        ScopedUi ui;
        EXPECT_TRUE(form_->EmitirSAT(QStringLiteral("801")));
        EXPECT_TRUE(ui.texts().isEmpty()) << ui.texts().join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(Status(801), 0);
        const QString chave = Texto("select xml from nfiscal where nped=?", 801);
        EXPECT_EQ(form_->ArquivoCupomSAT(chave, ultimoDia.date()),
                  PastaSAT() + QStringLiteral("/VENDAS/") + ultimoDia.toString(QStringLiteral("yyyyMM"))
                      + QStringLiteral("/AD") + chave + QStringLiteral(".xml"));
    }
    nvsat_.kill();
    nvsat_.waitForFinished();

    Venda(802, 0);
    Venda(803, 8);
    exec(QStringLiteral("update nfiscal set xml='35261211111111111111590000000000000000000000' where nped=803"));
    ScopedUi ui;
    EXPECT_TRUE(form_->EmitirSAT(QStringLiteral("802")));
    EXPECT_TRUE(ui.texts().isEmpty());
    EXPECT_TRUE(form_->EmitirSAT(QStringLiteral("803")));
    ASSERT_EQ(ui.texts().size(), 1);
    EXPECT_EQ(ui.messages().back().caption, u8("Impressão de SAT"));
    EXPECT_TRUE(ui.lastText().startsWith(u8("Ocorreu um erro na Impressão do Cupom\rEntre em Consulta > NF/Pedido e "
                                            "imprima posteriormente\r")));
    EXPECT_TRUE(ui.lastText().endsWith(QStringLiteral("/AD35261211111111111111590000000000000000000000.xml")));
    EXPECT_EQ(Status(803), 0);
    EXPECT_TRUE(Recibo().contains("LIVRO DO CUPOM"));
}

NVX_INSTANTIATE_DB_TEST(EmissaoSATTest);

} // namespace
