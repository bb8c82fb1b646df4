// The import dialog driven offscreen: another number refused, a lower-case name
// without folder found in the exchange folder and imported. Both engines.
#include "core/sistema/tdm.h"
#include "exchange/catalog_data/dadoscatalogo.h"
#include "exchange/catalog_data/tests/catalogotest.h"
#include "exchange/catalog_data/tfrmimpdd.h"
#include "platform/testing/scriptedui.h"
#include "platform/base/windows1252.h"
#include <QDate>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace nvx;
using namespace nvx::exchange::catalog_data;

namespace {

class TFrmImpDDTest : public nvx::testing::CatalogoTest {
public:
    TFrmImpDDTest() : CatalogoTest(6) {}
};

TEST_P(TFrmImpDDTest, OnlyTheExpectedFileIsImported)
{
    // The messages checked below are read back from this object, so it is set up before the dialog
    // is created.
    nvx::testing::ScopedUi ui;
    QVariantMap cab{{QStringLiteral("NUMERO"), 7}, {QStringLiteral("QTDE"), 1}, {QStringLiteral("DATA"), QDate(2026, 3, 2)}};
    QFile f(PastaIntercambio() + QStringLiteral("NVB7.TXT"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The file holds a header record and nothing else, which is enough for the import to succeed
    // and move the number on.
    f.write(nvx::toWindows1252Lines({MontaLinha(QLatin1Char('N'), CamposRegistro(RegistroCatalogo::Cabecalho), cab)}));
    f.close();

    TFrmImpDD d;
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Importação de dados"));
    EXPECT_EQ(d.Arquivo->text(), QStringLiteral("NVB7.TXT"));
    // The name check comes before any disk access, so this path need not exist for the refusal to
    // be tested.
    d.NomeArq->setText(QStringLiteral("/tmp/NVB8.TXT"));
    d.BtnOK->click();
    EXPECT_EQ(ui.messages().back().text, QStringLiteral("Arquivo selecionado diferente do esperado"));
    EXPECT_EQ(conta(QStringLiteral("select nvbatual from empresa")), 6);

    // In upper case the name matches the label. Having no slash, it gets the exchange folder in
    // front, and on a case-sensitive disk the upper-case file is then used.
    d.NomeArq->setText(QStringLiteral("nvb7.txt"));
    d.BtnOK->click();
    // Only the last message counts here; a failure prints all texts.
    EXPECT_EQ(ui.messages().back().text, QStringLiteral("Arquivo importado com sucesso!")) << ui.texts().join(QStringLiteral(" / ")).toUtf8().toStdString();
    EXPECT_EQ(conta(QStringLiteral("select nvbatual from empresa")), 7);
}

NVX_INSTANTIATE_DB_TEST(TFrmImpDDTest);

} // namespace
