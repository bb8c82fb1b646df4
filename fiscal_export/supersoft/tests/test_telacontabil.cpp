/*
 * Drives the accounting export screen through its own controls, from the menu command to the files
 * on disk. The fixture prepares the data, registers the writers and screens, and hands a script to
 * the modal dialog. The test runs three scripts in order: ALTERDATA with two refusals and then a
 * good run, SUPERSOFT into a chosen folder, and a fresh screen that must recall that folder. The
 * order matters, since the last script relies on what the second left behind.
 */
#include "../../alterdata/tests/fixturecontabil.h"
#include "../../alterdata/tests/leiautealterdata.h"
#include "core/forms/gruporadio.h"
#include "core/forms/telas.h"
#include "core/sistema/tdm.h"
#include "fiscal_export/screen/registroexportacao.h"
#include "fiscal_export/screen/tfrmexpctbl.h"
#include "fiscal_export/supersoft/spedsupersoft.h"
#include "platform/testing/printto.h"
#include "platform/testing/screendriver.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <gtest/gtest.h>

using namespace nvx::fiscal_export;
using namespace nvx::fiscal_export::contabil::teste;
namespace drv = nvx::testing;
namespace ui = nvx::ui;

namespace {

// The export screen as the main window's command opens it, with the accountants'
// writers the program registers.
class TelaContabilTest : public FixtureContabil {
protected:
    void SetUp() override
    {
        FixtureContabil::SetUp();
        supersoft::registraEscritores();
        exec("INSERT INTO US (NOME, FILIAL, ADMIN) VALUES ('MARIA', '001', ?)", {false});
        // Closed and reopened so that the screen works on rows fetched after the insert, not on
        // those loaded by the base set-up.
        for (nvx::db::DataSet* d : std::initializer_list<nvx::db::DataSet*>{&dm_->Empr, &dm_->US}) {
            d->close();
            d->open();
        }
        registraTelas();
    }
    void abre(const std::function<void(TFrmExpCtbl&)>& roteiro)
    {
        // The handler has to be in place before abreTela, because the dialog runs modally inside
        // that call. The cast to a reference throws if another dialog comes up, and returning
        // mrCancel ends the dialog once the script is done.
        ui_.onModal([&](QDialog& d) {
            auto& f = dynamic_cast<TFrmExpCtbl&>(d);
            f.edtInicio->setText("01/12/26");
            f.edtFim->setText("31/12/26");
            roteiro(f);
            return int(ui::mrCancel);
        });
        nvx::core::abreTela({QStringLiteral("TFrmExpCtbl"), {}}, QStringLiteral("MnuExpCtblClick"));
    }
    void le()
    {
        QFile f(arquivo());
        conteudo_ = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        // The text after the last line break is an empty piece, so empty strings are dropped; a
        // file that cannot be opened gives no lines at all.
        linhas_ = QString::fromLatin1(conteudo_).split("\r\n");
        linhas_.removeAll(QString());
    }
};

TEST_P(TelaContabilTest, TheScreenRunsBothLayoutsAndRefusesBeforeWriting)
{
    // Removes the reduction that the second click below must report as missing.
    exec("DELETE FROM R02 WHERE CRZ = 20");
    abre([&](TFrmExpCtbl& f) {
        drv::setText(f, "cmbPadrao", "ALTERDATA");
        f.edtNomeArq->setText(arquivo());
        f.EdtCodEmpr->setText("123456");
        drv::click(f, "BtnDisk");
        EXPECT_EQ(ui_.texts(), QStringList("O código da empresa deve ter até 5 dígitos numéricos"));
        // The coupons' missing reduction, found before the file is opened.
        ui_.clearMessages();
        // Two digits pass the length check that refused the six of "123456", so this click gets as
        // far as the coupons.
        f.EdtCodEmpr->setText("42");
        drv::click(f, "BtnDisk");
        EXPECT_EQ(ui_.texts(), QStringList("Erro de sincronização do caixa: falta a redução Z do ECF BE050000000000000002 no "
                                           "dia 06/12/2026. Entre em contato com o suporte."));
        EXPECT_FALSE(QFile::exists(arquivo()));
        // Only the invoices: the run goes on and the file is in place.
        ui_.clearMessages();
        f.RGTipoNF->setCurrentIndex(1);
        drv::click(f, "BtnDisk");
        EXPECT_EQ(ui_.texts(), QStringList("Arquivo ALTERDATA gerado"));
    });
    le();
    EXPECT_EQ(ConfereAlterdata(linhas_), QStringList());
    EXPECT_EQ(registros("001").size(), 6);

    ui_.clearMessages();
    QTemporaryDir pasta;
    abre([&](TFrmExpCtbl& f) {
        drv::setText(f, "cmbPadrao", "SUPERSOFT");
        f.EdtCodEmpr->setText("42");
        // The answer is set before the click, since the folder is asked for while BDir is being
        // handled.
        ui_.answerFile(pasta.path());
        drv::click(f, "BDir");
        EXPECT_TRUE(f.edtNomeArq->isReadOnly());
        drv::click(f, "BtnDisk");
    });
    ASSERT_FALSE(ui_.texts().isEmpty());
    EXPECT_TRUE(ui_.lastText().startsWith("Arquivos SUPERSOFT gerados em " + QDir::toNativeSeparators(pasta.path())))
        << ui_.lastText().toStdString();
    // QDir lists by name, hence the alphabetical order here instead of the order of writing; a
    // leftover temporary file would also break the equality.
    EXPECT_EQ(QDir(pasta.path()).entryList(QDir::Files), QStringList({"CLIENTES1226.TXT", "CLIENTESPF1226.TXT",
                                                                       "CLIENTESPJ1226.TXT", "ENTRADAS1226.TXT",
                                                                       "FORNEC1226.TXT", "ITENS_ENTRADA1226.TXT",
                                                                       "PRODUTOS1226.TXT", "SAIDAS1226.TXT"}));
    // The folder is remembered for the next time the layout is chosen.
    abre([&](TFrmExpCtbl& f) {
        drv::setText(f, "cmbPadrao", "SUPERSOFT");
        EXPECT_EQ(f.edtNomeArq->text(), pasta.path());
    });
}

NVX_INSTANTIATE_DB_TEST(TelaContabilTest);

} // namespace
