#include "platform/base/arquivochave.h"
#include "platform/base/installsettings.h"
#include "platform/base/segredo.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace nvx;

namespace {

class SegredoTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        chave_ = pasta_.path() + QStringLiteral("/nvx.key");
        installSettings().set(QStringLiteral("Segredo/ArquivoChave"), chave_);
        ASSERT_TRUE(Segredo::criaChave(chave_));
    }
    void TearDown() override { installSettings().clear(); }

    QTemporaryDir pasta_;
    QString chave_;
};

} // namespace

TEST_F(SegredoTest, ProtegeERevelaSemDeixarOClaroNoGuardado)
{
    const QString senha = QStringLiteral("ftp-Senha#1 çã");
    QString erro;
    const QString guardado = Segredo::protege(senha, &erro);
    ASSERT_FALSE(guardado.isEmpty()) << erro.toStdString();
    EXPECT_TRUE(guardado.startsWith(QLatin1String("nvs1:")));
    EXPECT_FALSE(guardado.contains(senha));
    EXPECT_LE(guardado.size(), 255); // fits the password columns
    EXPECT_NE(Segredo::protege(senha), guardado); // a new nonce every time
    QString claro;
    ASSERT_TRUE(Segredo::revela(guardado, claro, &erro)) << erro.toStdString();
    EXPECT_EQ(claro, senha);

    // A legacy value stored in clear is recognised and answered as it is.
    EXPECT_TRUE(Segredo::revela(QStringLiteral("antiga"), claro));
    EXPECT_EQ(claro, QStringLiteral("antiga"));
    EXPECT_TRUE(Segredo::protege(QString()).isEmpty());
}

TEST_F(SegredoTest, ChaveErradaAusenteOuAbertaAOutros)
{
    const QString guardado = Segredo::protege(QStringLiteral("segredo"));
    QString claro, erro;

    // Tampered box.
    QString alterado = guardado;
    alterado[alterado.size() - 3] = alterado[alterado.size() - 3] == QLatin1Char('A') ? QLatin1Char('B') : QLatin1Char('A');
    EXPECT_FALSE(Segredo::revela(alterado, claro, &erro));

    // Another installation's key.
    const QString outra = pasta_.path() + QStringLiteral("/outra.key");
    ASSERT_TRUE(Segredo::criaChave(outra));
    EXPECT_FALSE(Segredo::criaChave(outra)); // never replaces a key
    installSettings().set(QStringLiteral("Segredo/ArquivoChave"), outra);
    EXPECT_FALSE(Segredo::revela(guardado, claro, &erro));
    EXPECT_FALSE(erro.isEmpty());

    // A key others may read is refused.
    installSettings().set(QStringLiteral("Segredo/ArquivoChave"), chave_);
    ::chmod(QFile::encodeName(chave_).constData(), 0644);
    EXPECT_FALSE(Segredo::revela(guardado, claro, &erro));
    EXPECT_TRUE(Segredo::protege(QStringLiteral("x"), &erro).isEmpty());
    ::chmod(QFile::encodeName(chave_).constData(), 0600);
    EXPECT_TRUE(Segredo::revela(guardado, claro));

    installSettings().set(QStringLiteral("Segredo/ArquivoChave"), QString(pasta_.path() + QStringLiteral("/nao-ha.key")));
    EXPECT_FALSE(Segredo::revela(guardado, claro, &erro));
    EXPECT_TRUE(erro.contains(QStringLiteral("nao-ha.key")));
}

// The key file owned by another user is refused even when its mode is right.
TEST_F(SegredoTest, ChaveDeOutroUsuario)
{
    const QString guardado = Segredo::protege(QStringLiteral("segredo"));
    ASSERT_FALSE(guardado.isEmpty());
    if (::chown(QFile::encodeName(chave_).constData(), 65534, 65534) != 0)
        GTEST_SKIP() << "chown para nobody impossível aqui (o teste não roda como root): dono não verificável";
    QString claro, erro;
    EXPECT_FALSE(Segredo::revela(guardado, claro, &erro));
    EXPECT_TRUE(erro.contains(QStringLiteral("pertence a outro usuário"))) << erro.toStdString();
    EXPECT_TRUE(claro.isEmpty());
    EXPECT_TRUE(Segredo::protege(QStringLiteral("x"), &erro).isEmpty());
}

// A key file swapped for another (with another key) between the check and the
// read: the swap is noticed and nothing is sealed or opened with either key.
TEST_F(SegredoTest, ChaveTrocadaEntreAVerificacaoEALeitura)
{
    const QString guardado = Segredo::protege(QStringLiteral("segredo"));
    ASSERT_FALSE(guardado.isEmpty());
    const QString outra = pasta_.path() + QStringLiteral("/outra.key");
    int trocas = 0;
    IntervaloLeituraChave([&](const QString& arquivo) {
        ++trocas;
        ASSERT_TRUE(Segredo::criaChave(outra));
        ASSERT_EQ(::rename(QFile::encodeName(outra).constData(), QFile::encodeName(arquivo).constData()), 0);
    });
    QString claro, erro;
    EXPECT_FALSE(Segredo::revela(guardado, claro, &erro));
    IntervaloLeituraChave({});
    EXPECT_EQ(trocas, 1);
    EXPECT_TRUE(erro.contains(QStringLiteral("foi substituído durante a leitura"))) << erro.toStdString();
    EXPECT_TRUE(claro.isEmpty());
}
