// The municipalities and countries the program ships: their load into an installation
// and into a database of an earlier build at the server workstation's start.
#include "core/sistema/municipiospaises.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdm.h"
#include "core/sistema/versao.h"
#include "core/testing/esquemas.h"
#include "core/testing/sistematest.h"
#include "fiscal/nfe_model/identificadores.h"
#include "platform/db/connection.h"
#include "platform/db/dberror.h"
#include "platform/db/query.h"
#include "platform/db/schema.h"
#include "platform/db/schemaupdater.h"
#include "platform/testing/scriptedui.h"
#include <gtest/gtest.h>

using namespace nvx;
using nvx::testing::ScopedUi;

namespace {

class MunicipiosPaisesTest : public nvx::testing::SistemaTest {
protected:
    void exigeVazias()
    {
        ASSERT_EQ(conta(QStringLiteral("SELECT count(*) FROM MUNICIPIOS")), 0);
        ASSERT_EQ(conta(QStringLiteral("SELECT count(*) FROM PAISES")), 0);
    }
    int municipios() { return conta(QStringLiteral("SELECT count(*) FROM MUNICIPIOS")); }
    int paises() { return conta(QStringLiteral("SELECT count(*) FROM PAISES")); }
};

TEST_P(MunicipiosPaisesTest, CarregaTodasAsLinhasComSeusNomesEUmaSegundaVezNadaAcrescenta)
{
    exigeVazias();
    // A row the installation already has stays as it is.
    exec(QStringLiteral("INSERT INTO MUNICIPIOS (CODMUN, CODUF, MUNICIPIO, UF) VALUES (3550308, 35, 'SAO PAULO', 'SP')"));
    const core::MunicipiosPaisesGravados g = core::CarregaMunicipiosPaises(conn());
    EXPECT_EQ(g.municipios, 5570);
    EXPECT_EQ(g.paises, 248);
    EXPECT_EQ(municipios(), 5571);
    EXPECT_EQ(paises(), 248);
    EXPECT_EQ(scalar(QStringLiteral("SELECT MUNICIPIO FROM MUNICIPIOS WHERE CODMUN = 3550308")).toString(),
              QStringLiteral("SAO PAULO"));

    struct Municipio {
        int codmun;
        const char* nome;
        const char* uf;
    };
    const Municipio amostra[] = {
        {1100015, "Alta Floresta D'Oeste", "RO"},
        {5300108, "Brasília", "DF"},
        {3305158, "São José do Vale do Rio Preto", "RJ"},
        {5105507, "Vila Bela da Santíssima Trindade", "MT"},
        {4317103, "Sant'Ana do Livramento", "RS"},
        {2910057, "Dias d'Ávila", "BA"},
        // The codes whose last digit is not the check digit of the rule.
        {2201919, "Bom Princípio do Piauí", "PI"},
        {2201988, "Brejo do Piauí", "PI"},
        {2202251, "Canavieira", "PI"},
        {2611533, "Quixaba", "PE"},
        {3117836, "Cônego Marinho", "MG"},
        {3152131, "Ponto Chique", "MG"},
        {4305871, "Coronel Barros", "RS"},
        {5203939, "Buriti de Goiás", "GO"},
        {5203962, "Buritinópolis", "GO"},
    };
    for (const Municipio& m : amostra) {
        SCOPED_TRACE(m.codmun);
        db::Query q(&conn());
        q.setSql(QStringLiteral("SELECT MUNICIPIO, UF, CODUF FROM MUNICIPIOS WHERE CODMUN = :c"));
        q.setParam(QStringLiteral("c"), m.codmun);
        q.open();
        ASSERT_FALSE(q.isEmpty());
        EXPECT_EQ(q[QStringLiteral("MUNICIPIO")].asString(), QString::fromUtf8(m.nome));
        EXPECT_EQ(q[QStringLiteral("UF")].asString(), QLatin1String(m.uf));
        EXPECT_EQ(q[QStringLiteral("CODUF")].asInteger(), m.codmun / 100000);
    }
    // Every state has its cities, and every code is one the NF-e writer accepts as cMun.
    EXPECT_EQ(conta(QStringLiteral("SELECT count(DISTINCT UF) FROM MUNICIPIOS")), 27);
    db::Query todos(&conn());
    todos.setSql(QStringLiteral("SELECT CODMUN FROM MUNICIPIOS"));
    todos.open();
    QStringList recusados;
    for (todos.first(); !todos.eof(); todos.next())
        if (const int c = todos[QStringLiteral("CODMUN")].asInteger(); !nfe::CodigoMunicipioValido(c))
            recusados << QString::number(c);
    EXPECT_TRUE(recusados.isEmpty()) << recusados.join(QLatin1Char(' ')).toStdString();

    // Countries by their central bank code, names whole.
    EXPECT_EQ(scalar(QStringLiteral("SELECT NOME FROM PAISES WHERE CODIGO = 1058 AND BACEN = 1058")).toString(),
              QStringLiteral("BRASIL"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT NOME FROM PAISES WHERE CODIGO = 1504")).toString(),
              QStringLiteral("GUERNSEY, ILHA DO CANAL (INCLUI ALDERNEY E SARK)"));
    EXPECT_EQ(conta(QStringLiteral("SELECT count(*) FROM PAISES WHERE BACEN <> CODIGO")), 0);

    const core::MunicipiosPaisesGravados segunda = core::CarregaMunicipiosPaises(conn());
    EXPECT_EQ(segunda.municipios, 0);
    EXPECT_EQ(segunda.paises, 0);
    EXPECT_EQ(municipios(), 5571);
    EXPECT_EQ(paises(), 248);
}

TEST_P(MunicipiosPaisesTest, UmaFalhaNoMeioNadaDeixa)
{
    exigeVazias();
    exec(QStringLiteral("DROP TABLE PAISES"));
    try {
        core::CarregaMunicipiosPaises(conn());
        ADD_FAILURE() << "the load did not fail";
    } catch (const db::DbError& e) {
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("Não foi possível gravar as tabelas de municípios e países")))
            << e.message().toStdString();
    }
    EXPECT_EQ(municipios(), 0);
}

// The server workstation's start on a database of an earlier build, whose tables are
// empty and whose country names took 30 characters: both fill, the names whole.
TEST_P(MunicipiosPaisesTest, AAtualizacaoDoServidorPreencheTabelasVazias)
{
    exigeVazias();
    exec(QStringLiteral("DROP TABLE PAISES"));
    db::Schema antiga;
    antiga.table(QStringLiteral("PAISES")).integer("CODIGO").integer("BACEN").text("NOME", 30).primaryKey({"CODIGO"});
    db::SchemaUpdater(conn(), antiga).apply();
    EXPECT_THROW(exec(QStringLiteral("INSERT INTO PAISES (CODIGO, NOME) VALUES (1, ?)"), {QString(31, u'X')}), db::DbError);
    exec(QStringLiteral("INSERT INTO CTRVER (CODIGO, VERSAO, DTVERSAO) VALUES ('NVX', ?, ?)"),
         {core::VersaoPrograma, core::DataBuild});

    core::Principal& p = core::principal();
    const db::Schema antes = p.schema;
    p.schema = nvx::testing::esquemaCompleto();
    ScopedUi ui;
    const bool ok = core::ChecaVersao();
    p.schema = antes;
    ASSERT_TRUE(ok) << ui.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(ui.texts().isEmpty()) << ui.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(municipios(), 5571);
    EXPECT_EQ(paises(), 248);
    EXPECT_EQ(scalar(QStringLiteral("SELECT NOME FROM PAISES WHERE CODIGO = 1504")).toString(),
              QStringLiteral("GUERNSEY, ILHA DO CANAL (INCLUI ALDERNEY E SARK)"));

    // A table that holds rows is not touched again, even when the other is filled: a
    // name the users changed stays, and a country table of the earlier width keeps
    // the municipalities from waiting on it.
    exec(QStringLiteral("DELETE FROM MUNICIPIOS"));
    exec(QStringLiteral("DROP TABLE PAISES"));
    db::SchemaUpdater(conn(), antiga).apply();
    exec(QStringLiteral("INSERT INTO PAISES (CODIGO, BACEN, NOME) VALUES (1058, 1058, 'BRAZIL')"));
    p.schema = nvx::testing::esquemaCompleto();
    EXPECT_TRUE(core::ChecaVersao());
    p.schema = antes;
    EXPECT_TRUE(ui.texts().isEmpty()) << ui.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(municipios(), 5571);
    EXPECT_EQ(paises(), 1);
    EXPECT_EQ(scalar(QStringLiteral("SELECT NOME FROM PAISES WHERE CODIGO = 1058")).toString(), QStringLiteral("BRAZIL"));
}

// The server workstation's start on a database whose workbook report kept barcodes of
// 10 characters: the column is widened to the 13 of a barcode, its rows kept.
TEST_P(MunicipiosPaisesTest, AAtualizacaoDoServidorAlargaOCodigoDeBarrasDasApostilas)
{
    exec(QStringLiteral("DROP TABLE APOSTILAS"));
    db::Schema antiga;
    antiga.table(QStringLiteral("APOSTILAS")).integer("NREG").text("ISBN", 10).text("FILIAL", 3);
    db::SchemaUpdater(conn(), antiga).apply();
    exec(QStringLiteral("INSERT INTO APOSTILAS (NREG, ISBN, FILIAL) VALUES (1, '8535902775', '001')"));
    exec(QStringLiteral("INSERT INTO CTRVER (CODIGO, VERSAO, DTVERSAO) VALUES ('NVX', ?, ?)"),
         {core::VersaoPrograma, core::DataBuild});

    core::Principal& p = core::principal();
    const db::Schema antes = p.schema;
    p.schema = nvx::testing::esquemaCompleto();
    ScopedUi ui;
    const bool ok = core::ChecaVersao();
    p.schema = antes;
    ASSERT_TRUE(ok) << ui.texts().join(QLatin1Char('|')).toStdString();
    exec(QStringLiteral("INSERT INTO APOSTILAS (NREG, ISBN, FILIAL, NPED) VALUES (2, '9788535902778', '001', 7)"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT ISBN FROM APOSTILAS WHERE NREG = 1")).toString(), QStringLiteral("8535902775"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT ISBN FROM APOSTILAS WHERE NREG = 2")).toString(), QStringLiteral("9788535902778"));
}

NVX_INSTANTIATE_DB_TEST(MunicipiosPaisesTest);

} // namespace
