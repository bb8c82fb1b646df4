/*
 * Drives the export screen from its menu command to the file on disk. `executa` puts a handler in
 * place for the modal dialog, opens the screen, lets the handler fill in and start the export, and
 * then reads the result into `conteudo_`. The test runs it once per layout and checks both the
 * messages shown and the lines written.
 */
#include "fixturesintegra.h"
#include "leiautesintegra.h"
#include "core/forms/telas.h"
#include "core/sistema/tdm.h"
#include "fiscal_export/screen/registroexportacao.h"
#include "fiscal_export/screen/tfrmexpctbl.h"
#include "platform/base/utf8.h"
#include "platform/testing/printto.h"
#include "platform/testing/screendriver.h"

#include <QFile>
#include <QLineEdit>
#include <gtest/gtest.h>

using nvx::u8;
using namespace nvx::fiscal_export;
using namespace nvx::fiscal_export::sintegra::teste;
namespace drv = nvx::testing;
namespace ui = nvx::ui;

namespace {

// The export screen as the main window's command opens it, running the writers the
// program registers.
class TelaSintegraTest : public FixtureSintegra {
protected:
    void SetUp() override
    {
        FixtureSintegra::SetUp();
        exec("INSERT INTO US (NOME, FILIAL, ADMIN) VALUES ('MARIA', '001', ?)", {false});
        // Closed and reopened so that both datasets read the tables as they stand after the
        // INSERT.
        for (nvx::db::DataSet* d : std::initializer_list<nvx::db::DataSet*>{&dm_->Empr, &dm_->US}) {
            d->close();
            d->open();
        }
        registraTelas();
    }
    void executa(const char* layout)
    {
        // The handler has to be in place before abreTela, because the dialog runs inside that
        // call; returning mrCancel closes it once the export is done.
        ui_.onModal([&](QDialog& d) {
            auto& f = dynamic_cast<TFrmExpCtbl&>(d);
            drv::setText(f, "cmbPadrao", QString::fromUtf8(layout));
            f.edtInicio->setText("01/11/26");
            f.edtFim->setText("30/11/26");
            f.edtNomeArq->setText(arquivo());
            drv::click(f, "BtnDisk");
            return int(ui::mrCancel);
        });
        nvx::core::abreTela({QStringLiteral("TFrmExpCtbl"), {}}, QStringLiteral("MnuExpCtblClick"));
        // An unreadable file leaves `conteudo_` empty, so a run that wrote nothing cannot pass on
        // the previous run's bytes.
        QFile f(arquivo());
        conteudo_ = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

TEST_P(TelaSintegraTest, TheScreenWritesBothFilesThroughTheirWriters)
{
    executa("SINTEGRA");
    EXPECT_EQ(ui_.texts(), QStringList("Arquivo SINTEGRA gerado!"));
    EXPECT_EQ(confereSintegra(conteudo_), QStringList());
    EXPECT_EQ(linhas(conteudo_).size(), 3);

    // Without the clearing, texts() would still hold the first run's message next to the question.
    ui_.clearMessages();
    ui_.answer(ui::No);
    executa("NFP MODELO 1 OU 1-A");
    EXPECT_EQ(ui_.texts(), QStringList(u8("Incluir todas as operações anteriores para os cancelamentos?")));
    EXPECT_EQ(linhas(conteudo_), QStringList({"10|1,00|12345678000190|01/11/2026|30/11/2026", "90|00000|00000|00000|00000|00000"}));
}

} // namespace

NVX_INSTANTIATE_DB_TEST(TelaSintegraTest);
