// The XML mode of the recalculation with supplier files signed by the test: only a
// file whose signature verifies and whose protocol names it finds its note; the
// screen then rewrites the note from it.
#include "emissaotest.h"
#include "notasfornecedor.h"

#include "core/sistema/tdm.h"
#include "invoicing/recalculation/tfrmrecalcnf.h"
#include "invoicing/tfrmnfe.h"
#include "platform/base/utf8.h"
#include "platform/testing/arquivoteste.h"
#include "platform/testing/screendriver.h"
#include "platform/testing/scriptedui.h"

#include <QLabel>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace nvx;
using nvx::invoicing::TFrmRecalcNF;
using nvx::testing::ScopedUi;
namespace drv = nvx::testing;

namespace {

class RecalculoXMLTest : public nvx::testing::EmissaoTest {
protected:
    void SetUp() override
    {
        EmissaoTest::SetUp();
        // The global can only be set after the base set-up, which leaves the form in form_; it
        // borrows the pointer and form_ stays the owner.
        invoicing::FrmNFE = form_.get();
    }
    void TearDown() override
    {
        // Cleared before the base tear-down, so that the global does not outlive the form it
        // points to.
        invoicing::FrmNFE = nullptr;
        EmissaoTest::TearDown();
    }
    // The file of `n` written to the test's folder; `chave` its key.
    QString arquivo(const NotaFornecedor& n, const char* nome, QString* chave = nullptr)
    {
        const QString caminho = pasta_.filePath(QString::fromLatin1(nome));
        // A failed write marks the test as failed but does not stop it, and the path is returned
        // all the same.
        EXPECT_TRUE(drv::gravaArquivo(caminho, gerador_.xml(n, chave)));
        return caminho;
    }
    // The file chosen on the screen `f`; the messages shown.
    QStringList escolhe(TFrmRecalcNF& f, const QString& caminho)
    {
        ScopedUi u;
        // The answer is queued before the click, because the click itself asks for the file.
        u.answerFile(caminho);
        drv::click(f, QStringLiteral("BtnArqXML"));
        return u.texts();
    }

    GeradorNotasFornecedor gerador_;
    QTemporaryDir pasta_;
};

TEST_P(RecalculoXMLTest, SoONFeAssinadoComProtocoloAchaANota)
{
    QString chave;
    const QString bom = arquivo(NotaFornecedor{}, "bom.xml", &chave);
    // The note is stored under the good file's key before any file is tried, so no refusal below
    // can come from an empty table. Its value of 99 differs from the document's total, which makes
    // the rewrite visible.
    exec(QStringLiteral("INSERT INTO CLIFORN (CODIGO, TIPO, NOME) VALUES ('F00001', 'F', 'DISTRIBUIDORA')"));
    exec(QStringLiteral("INSERT INTO NFISCAL (NPED, NF, TPNF, TIPOCF, ES, CLIFORN, FILIAL, DTEMISSAO, NOSSANF, XML,"
                        " VLCONTABIL) VALUES (40, 1234, 'NE', 'FF', 'E', 'F00001', '001', ?, ?, ?, 99)"),
         {QDate(2026, 3, 5), false, chave});
    exec(QStringLiteral("INSERT INTO CTR (NPED, NF, TPNF, CLIFORN, FILIAL, ES) VALUES (40, 1234, 'NE', 'F00001', '001', 'E')"));
    exec(QStringLiteral("INSERT INTO MOVFOR (NPED, NBOOK, QTDE) VALUES (40, '000010', 1)"));

    NotaFornecedor semProtocolo;
    semProtocolo.cStat = 0;
    NotaFornecedor adulterada;
    adulterada.adulterada = true;
    NotaFornecedor outraChave;
    outraChave.outraChave = true;
    TFrmRecalcNF f;
    f.show();
    // A file with cStat 0 gets the "not found" refusal although the note is there, not the
    // "invalid" one of the next two files.
    EXPECT_EQ(escolhe(f, arquivo(semProtocolo, "sem.xml")), QStringList{u8("Nota fiscal não encontrada")});
    for (const auto& [n, nome] : {std::pair{adulterada, "adulterada.xml"}, std::pair{outraChave, "outra.xml"}}) {
        const QStringList m = escolhe(f, arquivo(n, nome));
        // Stops here on an empty list, since front() needs at least one message.
        ASSERT_EQ(m.size(), 1) << nome;
        EXPECT_TRUE(m.front().startsWith(u8("Arquivo XML Inválido"))) << nome << " " << m.front().toStdString();
    }
    // Three refusals in a row on the same screen leave the mode unset.
    EXPECT_TRUE(f.Modo.isEmpty());

    // An accepted file shows no message; only the mode and the label change.
    EXPECT_TRUE(escolhe(f, bom).isEmpty());
    EXPECT_EQ(f.Modo, QStringLiteral("XML"));
    EXPECT_EQ(f.LblNF->text(), u8("NF: 1234 05/03/26 99,00 - F00001 DISTRIBUIDORA"));
    ScopedUi u;
    drv::click(f, QStringLiteral("BtnOK"));
    EXPECT_EQ(u.lastText(), u8("Nota fiscal recalculada"));
    // The first check shows that 99 was replaced, the second that NFISCAL and CTR received the
    // same total.
    EXPECT_NE(scalar(QStringLiteral("select VLCONTABIL from NFISCAL where NPED=40")).toDouble(), 99);
    EXPECT_DOUBLE_EQ(scalar(QStringLiteral("select VLCONTABIL from NFISCAL where NPED=40")).toDouble(),
                     scalar(QStringLiteral("select VLPED from CTR where NPED=40")).toDouble());
}

} // namespace

NVX_INSTANTIATE_DB_TEST(RecalculoXMLTest);
