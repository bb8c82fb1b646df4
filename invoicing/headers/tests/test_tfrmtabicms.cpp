/*
 * Exercises the ICMS rate table screen against a local FTP server and a real test database. The
 * fixture seeds known rates and a version date, publishes a version file and a rate file in one
 * temporary folder, and points the program's base folder at another. Pressing the update button
 * then compares the published date with the stored one, fetches the file of the company's state
 * and applies it whole or not at all. Tests judge the result by the messages, the stored rates and
 * the stored date. The server must be started and configured before an update is run.
 */
#include "core/forms/telas.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdm.h"
#include "core/testing/sistematest.h"
#include "invoicing/headers/tabelaicms.h"
#include "invoicing/headers/tfrmtabicms.h"
#include "platform/base/installsettings.h"
#include "platform/base/utf8.h"
#include "platform/base/windows1252.h"
#include "platform/testing/arquivoteste.h"
#include "platform/testing/screendriver.h"
#include "platform/testing/scriptedui.h"
#include "platform/testing/servidorlocal.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace nvx;
using nvx::core::DM;
using nvx::invoicing::TFrmTabICMS;
using nvx::testing::ScopedUi;
using nvx::testing::ServidorLocal;
namespace drv = nvx::testing;

namespace {

// The local server is always started with this password; a test that wants a refusal changes only
// the one the program has stored.
const QString kSenha = QStringLiteral("Icms#Senha-4");

class TabICMSTest : public nvx::testing::SistemaTest {
protected:
    void SetUp() override
    {
        SistemaTest::SetUp();
        empresa(QStringLiteral("SP"));
        // Every state starts at 17 internal and 7 otherwise, so "17/7" in a test means the row was
        // not touched.
        for (const char* uf : {"SP", "RJ", "MG", "EX"})
            exec(QStringLiteral("INSERT INTO TABICMS (CODIGO, NOME, ALIQ, ALIQINT) VALUES (?, ?, 7, 17)"),
                 {QString::fromLatin1(uf), QString::fromLatin1(uf)});
        // The baseline version: a published ICMS date of 10/01/24 counts as the same, and 15/03/24
        // as newer.
        exec(QStringLiteral("INSERT INTO VER_IMPOSTOS (DTICMS, DTFCP) VALUES (?, ?)"),
             {QDate(2024, 1, 10), QDate(2024, 1, 10)});
        dirBase_ = core::principal().DirBase;
        // The base folder is joined to file names as text, hence the closing slash. The earlier
        // value is kept for TearDown.
        core::principal().DirBase = local_.path() + QLatin1Char('/');
    }
    void TearDown() override
    {
        // Locale, base folder and install settings belong to the whole process, so they are put
        // back even after a failed assertion, or later tests would inherit them.
        QLocale::setDefault(QLocale::c());
        core::principal().DirBase = dirBase_;
        installSettings().clear();
        SistemaTest::TearDown();
    }
    void empresa(const QString& uf)
    {
        exec(QStringLiteral("DELETE FROM EMPRESA"));
        exec(QStringLiteral("INSERT INTO EMPRESA (FILIAL, ESTADO) VALUES ('001', ?)"), {uf});
        // The dataset is reopened because it would otherwise go on showing the company row it had
        // already read.
        DM->Empr.close();
        DM->Empr.open();
    }
    bool servidor(ServidorLocal& s, const QString& senha = kSenha)
    {
        ServidorLocal::preparaRede(local_.path());
        if (!s.inicia({QStringLiteral("ftp"), raiz_.path(), QStringLiteral("loja"), kSenha, QStringLiteral("127.0.0.1"),
                       QStringLiteral("none"), ServidorLocal::certificados()}))
            return false;
        const QString base = QStringLiteral("ServidorAtualizacao/Tabelas/");
        // Written after the server has started, since the port is known only then.
        installSettings().set(base + QStringLiteral("Host1"), QString(QStringLiteral("127.0.0.1:") + QString::number(s.porta())));
        installSettings().set(base + QStringLiteral("Usuario1"), QStringLiteral("loja"));
        installSettings().set(base + QStringLiteral("Senha1"), senha);
        return true;
    }
    void remoto(const QString& nome, const QString& texto)
    {
        // A failed ASSERT in this helper leaves the helper, not the calling test; the test is
        // still marked as failed.
        ASSERT_TRUE(drv::gravaArquivo(raiz_.path() + QStringLiteral("/ctrversao/tabelas/") + nome, toWindows1252(texto)));
    }
    // The version file with the ICMS date given.
    void versao(const QString& icms) { remoto(QStringLiteral("VER_IMPOSTOS.TXT"), QStringLiteral("V0        10/01/2401/02/24") + icms + QStringLiteral("10/01/24\r\n")); }
    // "I&CMS" answered Yes; the messages shown.
    QStringList atualiza()
    {
        ScopedUi u;
        // The answer must be queued before the click that asks the question. That question is then
        // checked by its caption and dropped by mid(1), so callers compare just the outcome
        // messages.
        u.answer(ui::Yes);
        TFrmTabICMS f;
        f.show();
        drv::click(f, QStringLiteral("BtnCancelar2"));
        EXPECT_EQ(u.messages().front().caption, u8("Aliquotas ICMS"));
        return u.texts().mid(1);
    }
    QString aliquotas(const QString& uf)
    {
        // Internal rate first, the same order as in the file. A plain %1 formats numbers with a
        // point whatever the default locale, so the expected strings hold under the Brazilian one
        // too.
        return QStringLiteral("%1/%2")
            .arg(scalar(QStringLiteral("select ALIQINT from TABICMS where CODIGO=?"), {uf}).toDouble())
            .arg(scalar(QStringLiteral("select ALIQ from TABICMS where CODIGO=?"), {uf}).toDouble());
    }
    QDate dtIcms() { return scalar(QStringLiteral("select DTICMS from VER_IMPOSTOS")).toDate(); }
    // Nothing of the run stays in the update folder.
    bool pastaLimpa() { return QDir(local_.path()).entryList({QStringLiteral("*.TXT")}, QDir::Files).isEmpty(); }

    // raiz_ is the server's root and local_ the program's base folder; keeping them apart lets
    // pastaLimpa look at downloads alone.
    QTemporaryDir raiz_, local_;
    QString dirBase_;
};

TEST_P(TabICMSTest, AtualizaPeloArquivoDoEstadoDaEmpresa)
{
    ServidorLocal s;
    ASSERT_TRUE(servidor(s)) << s.erros().toStdString();

    // Same version: nothing downloaded, only the answer.
    versao(QStringLiteral("10/01/24"));
    // The rates differ from the table on purpose: if the file were applied despite the equal date,
    // RJ would no longer read 17/7.
    remoto(QStringLiteral("ICMS_SP.TXT"), QStringLiteral("RJ20.0012.00\r\n"));
    EXPECT_EQ(atualiza(), QStringList{u8("Tabela atualizada")});
    EXPECT_EQ(aliquotas(QStringLiteral("RJ")), QStringLiteral("17/7"));

    // A newer version under a comma locale: the rates read with the point, "EX" at 4,
    // an unknown state passed over, the version dated; the locale untouched.
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    versao(QStringLiteral("15/03/24"));
    // Each record has twelve characters: two of state, five of internal rate, five of the other,
    // so RJ20.0012.00 gives 20/12. A shorter rate is padded with a space, and the empty last line
    // is accepted.
    remoto(QStringLiteral("ICMS_SP.TXT"), QStringLiteral("RJ20.0012.00\r\nEX10.0010.00\r\nZZ 1.00 1.00\r\n\r\n"));
    EXPECT_EQ(atualiza(), QStringList{u8("Tabela atualizada")});
    EXPECT_EQ(aliquotas(QStringLiteral("RJ")), QStringLiteral("20/12"));
    EXPECT_EQ(aliquotas(QStringLiteral("EX")), QStringLiteral("4/4"));
    // SP is not in the file, so its row keeps the seeded rates: an update changes listed states
    // and does not rebuild the table.
    EXPECT_EQ(aliquotas(QStringLiteral("SP")), QStringLiteral("17/7"));
    EXPECT_EQ(dtIcms(), QDate(2024, 3, 15));
    EXPECT_EQ(QLocale().decimalPoint(), QStringLiteral(","));
    EXPECT_TRUE(pastaLimpa());

    // A company in MG reads its own file.
    empresa(QStringLiteral("MG"));
    // One day later than the date just stored, or the update would stop at "same version". The SP
    // file still offers 20 for RJ, so 18 proves which file was read.
    versao(QStringLiteral("16/03/24"));
    remoto(QStringLiteral("ICMS_MG.TXT"), QStringLiteral("RJ18.0012.00\r\n"));
    EXPECT_EQ(atualiza(), QStringList{u8("Tabela atualizada")});
    EXPECT_EQ(aliquotas(QStringLiteral("RJ")), QStringLiteral("18/12"));
}

// Each damaged file is refused whole: the table and the version as they were.
TEST_P(TabICMSTest, ArquivoInvalidoNaoMudaNada)
{
    ServidorLocal s;
    ASSERT_TRUE(servidor(s)) << s.erros().toStdString();
    versao(QStringLiteral("15/03/24"));
    const struct {
        const char* texto;
        const char* mensagem;
    } casos[] = {
        {"RJ20.0012.00\r\nSP18,0012.00\r\n", "Tabela de ICMS inválida na linha 2"},  // comma
        {"RJ20.0012.00\r\nSP118.012.00\r\n", "Tabela de ICMS inválida na linha 2"},  // above 100
        {"R120.0012.00\r\n", "Tabela de ICMS inválida na linha 1"},                  // not a state
        {"RJ20.0012.00\r\n\r\nSP18.00", "Tabela de ICMS inválida na linha 3"},       // cut halfway
        {"", "Tabela de ICMS inválida na linha 1"},                                  // empty
    };
    // A refusal leaves the stored date at 10/01/24, so the published version stays newer and each
    // round downloads again without a new version file.
    for (const auto& c : casos) {
        remoto(QStringLiteral("ICMS_SP.TXT"), QString::fromLatin1(c.texto));
        EXPECT_EQ(atualiza(), QStringList{u8(c.mensagem)}) << c.texto;
        EXPECT_EQ(aliquotas(QStringLiteral("RJ")), QStringLiteral("17/7"));
        EXPECT_EQ(aliquotas(QStringLiteral("EX")), QStringLiteral("17/7"));
        EXPECT_EQ(dtIcms(), QDate(2024, 1, 10));
        EXPECT_TRUE(pastaLimpa());
    }

    // The rate file missing on the server.
    QFile::remove(raiz_.path() + QStringLiteral("/ctrversao/tabelas/ICMS_SP.TXT"));
    EXPECT_EQ(atualiza(), QStringList{u8("Erro ao baixar tabela ICMS.")});
    EXPECT_EQ(dtIcms(), QDate(2024, 1, 10));
}

TEST_P(TabICMSTest, ServidorRecusandoOAcesso)
{
    ServidorLocal s;
    ASSERT_TRUE(servidor(s, QStringLiteral("outra"))) << s.erros().toStdString();
    versao(QStringLiteral("15/03/24"));
    remoto(QStringLiteral("ICMS_SP.TXT"), QStringLiteral("RJ20.0012.00\r\n"));
    const QStringList m = atualiza();
    ASSERT_FALSE(m.isEmpty());
    // The wording of the access error is left open; what matters is that the user is told
    // something and not that the table was updated.
    EXPECT_FALSE(m.contains(u8("Tabela atualizada")));
    EXPECT_EQ(aliquotas(QStringLiteral("RJ")), QStringLiteral("17/7"));
    EXPECT_EQ(dtIcms(), QDate(2024, 1, 10));
}

// The record page: a rate outside 0-100 keeps the page and writes nothing; a comma
// is accepted as the decimal point.
TEST_P(TabICMSTest, FichaRecusaAliquotaForaDaFaixa)
{
    ScopedUi u;
    TFrmTabICMS f;
    f.show();
    EXPECT_EQ(f.windowTitle(), u8("Cadastro de ICMS - Estado: SP"));
    EXPECT_FALSE(f.BtnVisualizar->isVisibleTo(&f));
    // The edit button works on the current record of the shared dataset, so RJ has to be located
    // first.
    ASSERT_TRUE(DM->TabICMS.locate(QStringLiteral("CODIGO"), QStringLiteral("RJ")));
    drv::click(f, QStringLiteral("BtnAlterar"));
    EXPECT_EQ(drv::text(f, QStringLiteral("DBAliqInt")), QStringLiteral("17,00"));
    drv::setText(f, QStringLiteral("DBAliqInt"), QStringLiteral("120"));
    drv::click(f, QStringLiteral("BtnConfirmar"));
    EXPECT_EQ(u.lastText(), u8("A alíquota deve estar entre 0 e 100"));
    EXPECT_TRUE(f.NaFicha());
    EXPECT_EQ(aliquotas(QStringLiteral("RJ")), QStringLiteral("17/7"));
    // The page is still open after the refusal, so the same edit goes on with a valid value.
    drv::setText(f, QStringLiteral("DBAliqInt"), QStringLiteral("19,5"));
    drv::click(f, QStringLiteral("BtnConfirmar"));
    EXPECT_FALSE(f.NaFicha());
    // Typed as 19,5 and stored as the number 19.5, with the other rate left alone.
    EXPECT_EQ(aliquotas(QStringLiteral("RJ")), QStringLiteral("19.5/7"));
}

} // namespace

NVX_INSTANTIATE_DB_TEST(TabICMSTest);
