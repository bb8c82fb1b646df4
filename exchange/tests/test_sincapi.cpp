/*
 * Exercises the postal-code lookup against a local HTTPS server and the supplier lookup against
 * the test database. The lookup tests start the server and point the installation settings at it
 * through inicia, then call BuscaCEP with codes for which the server has prepared answers. A
 * lookup succeeds only if the answer also matches a MUNICIPIOS row, so SetUp inserts one before
 * each test. The settings are reached through a global accessor, so TearDown clears them to keep
 * one test's address out of the next.
 */
#include "exchange/buscacep.h"
#include "exchange/tfrmsincapi.h"
#include "core/sistema/tdm.h"
#include "core/testing/sistematest.h"
#include "platform/base/installsettings.h"
#include "platform/base/utf8.h"
#include "platform/testing/servidorlocal.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using nvx::installSettings;
using nvx::u8;
using nvx::exchange::BuscaCEP;
using nvx::exchange::EnderecoCEP;
using nvx::testing::ServidorLocal;

namespace {

class SincApiTest : public nvx::testing::SistemaTest {
protected:
    void SetUp() override
    {
        SistemaTest::SetUp();
        exec(QStringLiteral("INSERT INTO MUNICIPIOS (CODMUN, CODUF, MUNICIPIO, UF) VALUES (3550308, 35, 'SAO PAULO', 'SP')"));
        ServidorLocal::preparaRede(pasta_.path());
    }
    void TearDown() override
    {
        installSettings().clear();
        SistemaTest::TearDown();
    }
    // The service answered by the stand-in started with the certificate.
    bool inicia(ServidorLocal& s, const char* certificado = "server")
    {
        if (!s.inicia({QStringLiteral("http"), ServidorLocal::certificados(), QString::fromLatin1(certificado)}))
            return false;
        // The port is known only once the server has started, so the address is built after inicia
        // has succeeded; {cep} stays literal in the setting.
        installSettings().set(QStringLiteral("CEP/Servico"),
                              QString(QStringLiteral("https://127.0.0.1:") + QString::number(s.porta())
                                      + QStringLiteral("/cep/{cep}/json")));
        installSettings().set(QStringLiteral("CEP/TempoLimite"), 1);
        return true;
    }
    QTemporaryDir pasta_;
};

TEST_P(SincApiTest, RespostaCompletaEChavesAusentes)
{
    ServidorLocal s;
    ASSERT_TRUE(inicia(s)) << s.erros().toStdString();
    EnderecoCEP e;
    // The code is given with its hyphen here and without it below: both forms must be accepted.
    ASSERT_TRUE(BuscaCEP(conn(), QStringLiteral("01001-000"), e));
    EXPECT_EQ(e.Endereco, u8("Praça da Sé"));
    EXPECT_EQ(e.Complemento, u8("lado ímpar"));
    EXPECT_EQ(e.Bairro, u8("Sé"));
    EXPECT_EQ(e.Cidade, u8("São Paulo"));
    EXPECT_EQ(e.UF, QStringLiteral("SP"));
    EXPECT_EQ(e.CodMUN, 3550308);
    EXPECT_EQ(e.DDD, QStringLiteral("11"));

    EnderecoCEP parcial;
    ASSERT_TRUE(BuscaCEP(conn(), QStringLiteral("02002000"), parcial));
    // Keys missing from the answer leave their fields empty without failing the lookup, as long as
    // the municipality is found.
    EXPECT_TRUE(parcial.Endereco.isEmpty());
    EXPECT_TRUE(parcial.Bairro.isEmpty());
    EXPECT_TRUE(parcial.DDD.isEmpty());
    EXPECT_EQ(parcial.CodMUN, 3550308);
}

TEST_P(SincApiTest, FalhasRespondemFalsoSemLevantarNada)
{
    ServidorLocal s;
    ASSERT_TRUE(inicia(s)) << s.erros().toStdString();
    // 404, malformed JSON, a state that is not one of the 27, too few digits.
    for (const char* cep : {"09999999", "03003000", "04004000", "123"}) {
        EnderecoCEP e;
        EXPECT_FALSE(BuscaCEP(conn(), QString::fromLatin1(cep), e)) << cep;
        EXPECT_TRUE(e.UF.isEmpty()) << cep;
    }
    // An IBGE code that is no municipality of the state.
    exec(QStringLiteral("DELETE FROM MUNICIPIOS"));
    // The same code succeeds in the first test, so this failure shows that the result depends on
    // the MUNICIPIOS table and not on the answer alone.
    EnderecoCEP e;
    EXPECT_FALSE(BuscaCEP(conn(), QStringLiteral("01001000"), e));

    // An answer slower than the time-out holds the caller no longer than it.
    exec(QStringLiteral("INSERT INTO MUNICIPIOS (CODMUN, CODUF, MUNICIPIO, UF) VALUES (3550308, 35, 'SAO PAULO', 'SP')"));
    // The municipality is back in the table by now, so its absence cannot be what makes the next
    // lookup fail.
    QElapsedTimer relogio;
    relogio.start();
    EXPECT_FALSE(BuscaCEP(conn(), QStringLiteral("05005000"), e));
    EXPECT_LT(relogio.elapsed(), 4000);
}

TEST_P(SincApiTest, CertificadoNaoConfiavelRecusado)
{
    ServidorLocal s;
    // Only the certificate differs from the successful lookup of the same code, so the refusal can
    // come from nothing else.
    ASSERT_TRUE(inicia(s, "untrusted")) << s.erros().toStdString();
    EnderecoCEP e;
    EXPECT_FALSE(BuscaCEP(conn(), QStringLiteral("01001000"), e));
}

TEST_P(SincApiTest, FornecedorOnLineSoOsAtivos)
{
    exec(QStringLiteral("INSERT INTO FFEXT (CODIGO, NOME, ATIVO, PRIORIDADE) VALUES ('800001', 'Catavento', ?, 1), "
                         "('800002', 'Antigo', ?, 2)"),
         {true, false});
    nvx::exchange::TFrmSincAPI api;
    EXPECT_TRUE(api.FornecedorOnLine(QStringLiteral("800001")));
    // A successful search leaves the shared dataset on the supplier's row, which callers rely on
    // to read its other columns.
    EXPECT_EQ(dm_->FFExt[QStringLiteral("NOME")].asString(), QStringLiteral("Catavento"));
    EXPECT_FALSE(api.FornecedorOnLine(QStringLiteral("800002")));
    EXPECT_FALSE(api.FornecedorOnLine(QStringLiteral("800003")));
}

} // namespace

NVX_INSTANTIATE_DB_TEST(SincApiTest);
