// The earlier-file picker: the folder's ".txt" files in any case, its refusals and
// the file chosen after a press without a choice.
#include "exchange/tfrmarqant.h"
#include "platform/base/utf8.h"
#include "platform/testing/arquivoteste.h"
#include "platform/testing/screendriver.h"
#include "platform/testing/scriptedui.h"

#include <QListWidget>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace nvx;
using nvx::exchange::EscolheArquivoAnterior;
using nvx::testing::ScopedUi;

namespace {

// Each of the three calls ends in an empty result and one error message, and the messages are
// compared in call order.
TEST(EscolheArquivoAnteriorTest, PastaInvalidaOuSemArquivosNaoAbreOSeletor)
{
    ScopedUi ui;
    // The blank path is echoed untrimmed: the message has one space after the colon plus the two
    // passed in.
    EXPECT_TRUE(EscolheArquivoAnterior(QStringLiteral("  ")).isEmpty());
    EXPECT_TRUE(EscolheArquivoAnterior(QStringLiteral("/nao/existe")).isEmpty());
    QTemporaryDir d;
    // The folder exists but holds just a .DOC file, so this reaches the "no earlier files" message
    // rather than the invalid folder one.
    ASSERT_TRUE(nvx::testing::gravaArquivo(d.path() + QStringLiteral("/VD010124.DOC"), "x"));
    EXPECT_TRUE(EscolheArquivoAnterior(d.path()).isEmpty());
    EXPECT_EQ(ui.texts(), (QStringList{u8("Diretório inválido:   "), u8("Diretório inválido: /nao/existe"),
                                       u8("Não há arquivos anteriores para este processo.")}));
    for (const auto& m : ui.messages()) {
        EXPECT_EQ(m.caption, u8("Exportação de dados"));
        EXPECT_EQ(m.icon, ui::Icon::Error);
    }
}

TEST(EscolheArquivoAnteriorTest, OkSemEscolhaPedeUmArquivoEDepoisDevolveOEscolhido)
{
    QTemporaryDir d;
    for (const char* nome : {"VD010124.TXT", "vd020124.txt", "OUTRO.DOC"})
        ASSERT_TRUE(nvx::testing::gravaArquivo(d.path() + QLatin1Char('/') + QLatin1String(nome), "x"));
    ScopedUi ui;
    QStringList listados;
    // The handler runs while EscolheArquivoAnterior is showing its dialog, so it must be
    // registered before the call. It presses BtOk twice: without a selection, which must leave the
    // dialog open, and then with one.
    ui.onModal([&](QDialog& f) {
        auto& lista = nvx::testing::child<QListWidget>(f, QStringLiteral("FLBox"));
        for (int i = 0; i < lista.count(); ++i)
            listados << lista.item(i)->text();
        nvx::testing::click(f, QStringLiteral("BtOk"));
        EXPECT_TRUE(f.isVisible()) << "stays open without a choice";
        // Row 1 is vd020124.txt, since the list is expected to hold VD010124.TXT first and to omit
        // OUTRO.DOC. The result must keep the file name's lower case.
        lista.setCurrentRow(1);
        nvx::testing::click(f, QStringLiteral("BtOk"));
        return -1;
    });
    EXPECT_EQ(EscolheArquivoAnterior(d.path()), d.path() + QStringLiteral("/vd020124.txt"));
    EXPECT_EQ(listados, (QStringList{"VD010124.TXT", "vd020124.txt"}));
    EXPECT_EQ(ui.texts(), QStringList{QStringLiteral("Selecione um arquivo.")});

    // A row is selected before cancelling, to prove that BtCancela discards the selection and the
    // result is empty.
    ui.onModal([](QDialog& f) {
        nvx::testing::child<QListWidget>(f, QStringLiteral("FLBox")).setCurrentRow(0);
        nvx::testing::click(f, QStringLiteral("BtCancela"));
        return -1;
    });
    EXPECT_TRUE(EscolheArquivoAnterior(d.path()).isEmpty());
}

} // namespace
