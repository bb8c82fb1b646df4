// The resend of what was issued in contingency: NFC-e off line and NF-e on security
// forms, each row to 0 when the authority decided on it and left at 2 with the
// reason otherwise, a document the authority already holds taking its protocol, two
// workstations over the same rows each sending every document once, and a
// workstation killed while it waits for an answer whose document is found later.
#include "emissaotest.h"
#include "platform/testing/printto.h"
#include "core/forms/tfrmstatus.h"
#include "core/sistema/tdm.h"
#include "fiscal/nfe_services/tnotasfiscais.h"
#include "fiscal/nfe_services/tnvnfe.h"
#include "invoicing/tfrmnfe.h"
#include "platform/testing/scriptedui.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSet>
#include <QThread>

#include <csignal>

using namespace nvx;
using namespace nvx::nfe;
using nvx::testing::Ler;
using nvx::testing::ScopedUi;

namespace {

class ReenvioTest : public nvx::testing::EmissaoTest {
protected:
    // An invoice row at status 2 for the document numbered `nf`.
    QString Pendente(int nped, int nf, TdfModeloDF modelo = moNFCe, bool contingencia = true)
    {
        const QString xml =
            Documento(nf, modelo, !contingencia ? teNormal : modelo == moNFCe ? teOffLine : teFSDA);
        exec(QStringLiteral("insert into nfiscal (nped, nf, tpnf, statusnf, dtemissao, xml, filial) "
                            "values (?, ?, ?, 2, ?, ?, '001')"),
             {nped, nf, modelo == moNFCe ? QStringLiteral("NC") : QStringLiteral("NE"), QDate(2026, 3, 5),
              QFileInfo(xml).fileName()});
        return xml;
    }
    int Status(int nped) { return conta(QStringLiteral("select statusnf from nfiscal where nped=?"), {nped}); }
    QString Retorno(int nped)
    {
        return scalar(QStringLiteral("select retorno_sefaz from nfiscal where nped=?"), {nped}).toString();
    }
};

TEST_P(ReenvioTest, NFCeOffLineEDepoisNFeDeFormularioDeSeguranca)
{
    const QString a = Pendente(1, 11);
    Pendente(2, 12);
    Pendente(3, 13);
    const QString fsda = Pendente(4, 14, moNFe);
    Regra(12, QStringLiteral("539"));
    Regra(13, QStringLiteral("301"));
    ScopedUi ui;
    ASSERT_TRUE(form_->EnviarNFCeOffLine()) << ui.texts().join(u'|').toStdString();
    EXPECT_EQ(ui.texts(), QStringList{QStringLiteral("As NFCe de 11 até 13 serão enviadas.\rEsse processo pode durar "
                                                     "alguns minutos.")});
    EXPECT_EQ(ui.messages()[0].caption, QStringLiteral("Atenção!"));
    EXPECT_EQ(Status(1), 0);
    EXPECT_EQ(Status(2), 2);
    EXPECT_TRUE(Retorno(2).startsWith(QStringLiteral("Status: 539\r\nRejeicao: Duplicidade"))) << Retorno(2).toStdString();
    EXPECT_EQ(Status(3), 0); // a denial is final too
    EXPECT_EQ(Status(4), 0);
    EXPECT_TRUE(scalar(QStringLiteral("select dhemissao from nfiscal where nped=1")).toDateTime().isValid());
    EXPECT_TRUE(Ler(a).contains("<protNFe"));
    EXPECT_TRUE(Ler(fsda).contains("<protNFe"));
    EXPECT_EQ(Pedidos("enviNFe"), 4);
    EXPECT_TRUE(Pedido(Pedidos()).contains("consReciNFe")); // the NF-e went as an asynchronous batch
    EXPECT_EQ(form_->NFiscal, QStringLiteral(" de numero 14"));
    EXPECT_EQ(core::frmStatus, nullptr);

    // Nothing left but the refused one; once nothing waits, the user is told.
    exec(QStringLiteral("update nfiscal set statusnf=0"));
    ui.clearMessages();
    EXPECT_FALSE(form_->EnviarNFCeOffLine());
    EXPECT_EQ(ui.texts(), QStringList{QStringLiteral("Não há NFCe emitidas Off-Line para para enviar.")});
}

TEST_P(ReenvioTest, DocumentoQueOFiscoJaTemLevaOProtocoloDele)
{
    // Authorised once, its answer lost with the file as it was before the send:
    // the resend is answered as a duplicate and the consult gives the protocol.
    const QString xml = Pendente(1, 21, moNFCe, false);
    const QByteArray antes = Ler(xml);
    ASSERT_TRUE(form_->EmitirNFe(QStringLiteral("NC"), xml, QStringLiteral("8")));
    const QString protocolo = form_->MsgRetorno;
    QFile f(xml);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(antes);
    f.close();
    ScopedUi ui;
    ASSERT_TRUE(form_->EnviarNFCeOffLine());
    EXPECT_EQ(Status(1), 0);
    EXPECT_EQ(form_->MsgMotivo, QStringLiteral("Autorizada"));
    EXPECT_EQ(form_->MsgRetorno, protocolo);
    EXPECT_EQ(Pedidos("enviNFe"), 2);
    EXPECT_EQ(Pedidos("consSitNFe"), 1);
    EXPECT_TRUE(Ler(xml).contains(protocolo.toUtf8()));

    // A file that already holds its decision is not sent again.
    exec(QStringLiteral("update nfiscal set statusnf=2 where nped=1"));
    const int pedidos = Pedidos();
    ASSERT_TRUE(form_->EnviarNFCeOffLine());
    EXPECT_EQ(Status(1), 0);
    EXPECT_EQ(Pedidos(), pedidos);
}

TEST_P(ReenvioTest, DuasEstacoesReenviamCadaDocumentoUmaVez)
{
    if (!isPostgres())
        GTEST_SKIP() << "several workstations share only the PostgreSQL server";
    for (int i = 1; i <= 20; ++i)
        Pendente(i, 100 + i);
    QProcess* a = Estacao(QStringLiteral("reenvio"));
    QProcess* b = Estacao(QStringLiteral("reenvio"));
    ASSERT_TRUE(a->waitForFinished(120000));
    ASSERT_TRUE(b->waitForFinished(120000));
    EXPECT_EQ(a->exitCode(), 0);
    EXPECT_EQ(b->exitCode(), 0);
    EXPECT_EQ(conta(QStringLiteral("select count(*) from nfiscal where statusnf=0")), 20);
    EXPECT_EQ(Pedidos("enviNFe"), 20);
    QSet<QByteArray> chaves;
    for (int n = 1; n <= Pedidos(); ++n) {
        const QByteArray p = Pedido(n);
        const qsizetype i = p.indexOf("Id=\"NFe");
        if (i >= 0)
            chaves.insert(p.mid(i + 7, 44));
    }
    EXPECT_EQ(chaves.size(), 20);
}

TEST_P(ReenvioTest, EstacaoMortaDuranteOEnvioDeixaODocumentoParaAConsulta)
{
    Regra(31, QStringLiteral("100"), 30);
    const QString xml = Documento(31);
    QProcess* estacao = Estacao(QStringLiteral("emissao"), xml);
    // Killed once the authority has decided and while its answer is still on the way.
    for (int i = 0; i < 300 && !Ler(Servidor() + QStringLiteral("decisoes.txt")).contains(" 100"); ++i)
        QThread::msleep(100);
    ASSERT_EQ(Pedidos("enviNFe"), 1);
    ASSERT_EQ(estacao->state(), QProcess::Running);
    ::kill(pid_t(estacao->processId()), SIGKILL);
    estacao->waitForFinished();

    // The signed file is in its month folder; the consult finds its authorisation.
    EXPECT_EQ(certs->xmlsec1Verificar(Ler(xml)), QString());
    EXPECT_FALSE(Ler(xml).contains("<protNFe"));
    form_->ConfiguraNFe(QStringLiteral("NE"), QStringLiteral("Nota"), QDate(2026, 3, 5));
    ASSERT_TRUE(form_->NvNFe->NotasFiscais().LoadFromFile(xml));
    EXPECT_TRUE(form_->RecuperaNFe(xml));
    EXPECT_TRUE(Ler(xml).contains("<protNFe"));
}

NVX_INSTANTIATE_DB_TEST(ReenvioTest);

} // namespace
