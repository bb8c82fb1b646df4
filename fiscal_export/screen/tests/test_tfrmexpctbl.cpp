#include "fiscal_export/screen/arquivoexportacao.h"
#include "fiscal_export/screen/estadoexportacao.h"
#include "fiscal_export/screen/registroexportacao.h"
#include "fiscal_export/screen/tfrmexpctbl.h"
#include "core/forms/gruporadio.h"
#include "core/forms/telas.h"
#include "core/sistema/tdm.h"
#include "core/testing/sistematest.h"
#include "platform/base/utf8.h"
#include "platform/testing/printto.h"
#include "platform/testing/screendriver.h"
#include "platform/testing/scriptedui.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTextStream>

#include <gtest/gtest.h>

using nvx::u8;
using namespace nvx::fiscal_export;
namespace drv = nvx::testing;
namespace ui = nvx::ui;

namespace {

class TelaExportacaoTest : public nvx::testing::SistemaTest {
protected:
    void SetUp() override
    {
        SistemaTest::SetUp();
        exec("INSERT INTO EMPRESA (FILIAL, NOME, CRT) VALUES ('001', 'LIVRARIA CENTRAL', 3)");
        exec("INSERT INTO US (NOME, FILIAL, ADMIN) VALUES ('MARIA', '001', ?)", {false});
        reabre();
        registraTelas();
    }
    void reabre()
    {
        for (nvx::db::DataSet* d : std::initializer_list<nvx::db::DataSet*>{&dm_->Empr, &dm_->US}) {
            d->close();
            d->open();
        }
    }
    // Opens the screen as the main window's command does and drives it.
    void abre(const std::function<void(TFrmExpCtbl&)>& roteiro)
    {
        ui_.onModal([&](QDialog& d) {
            roteiro(dynamic_cast<TFrmExpCtbl&>(d));
            return int(ui::mrCancel);
        });
        nvx::core::abreTela({QStringLiteral("TFrmExpCtbl"), {}}, QStringLiteral("MnuExpCtblClick"));
    }
    void periodo(TFrmExpCtbl& f, const char* inicio, const char* fim)
    {
        f.edtInicio->setText(QString::fromLatin1(inicio));
        f.edtFim->setText(QString::fromLatin1(fim));
    }
    void padrao(TFrmExpCtbl& f, const QString& p) { drv::setText(f, "cmbPadrao", p); }

    drv::ScopedUi ui_;
    QTemporaryDir pasta_;
};

TEST_P(TelaExportacaoTest, OpensFromItsCommandOnThePreviousMonth)
{
    ASSERT_TRUE(nvx::core::telaRegistrada("TFrmExpCtbl"));
    const QDate hoje = QDate::currentDate();
    const QDate primeiro(hoje.year(), hoje.month(), 1);
    abre([&](TFrmExpCtbl& f) {
        EXPECT_EQ(f.windowTitle(), u8("Exportação"));
        EXPECT_EQ(f.LblProcesso->text(), u8("Exportação de dados Fiscais"));
        EXPECT_EQ(f.cmbPadrao->currentIndex(), -1);
        QStringList itens;
        for (int i = 0; i < f.cmbPadrao->count(); ++i)
            itens << f.cmbPadrao->itemText(i);
        EXPECT_EQ(itens, QStringList({"SINTEGRA", "NFP MODELO 1 OU 1-A", "SPED FISCAL - SEFAZ", "SPED - CONTMATIC G5",
                                      "SPED - FORTES/PROSOFT", "ALTERDATA", "SUPERSOFT", u8("SPED CONTRIBUIÇÕES - LUCRO REAL"),
                                      "BLOCO K - Arquivo texto"}));
        EXPECT_EQ(f.lblPortaria->text(), u8("Selecione um padrão acima."));
        EXPECT_EQ(f.edtInicio->text(), primeiro.addMonths(-1).toString("dd/MM/yy"));
        EXPECT_EQ(f.edtFim->text(), primeiro.addDays(-1).toString("dd/MM/yy"));
        EXPECT_EQ(f.vMes, primeiro.addMonths(-1).month());
        EXPECT_EQ(f.vAno, primeiro.addMonths(-1).year());
        EXPECT_FALSE(f.BtnEmail->isEnabled());
        EXPECT_EQ(f.RGTipoNF->currentText(), "Todos");
        EXPECT_TRUE(f.ChkBlocoK->isChecked());
        EXPECT_FALSE(f.ChkInventario->isChecked());
        EXPECT_EQ(f.Perfil->text(), "A");
        EXPECT_EQ(f.TpConta->text(), "A");
        // One export screen at a time: the command while it is open opens nothing more.
        nvx::core::abreTela({QStringLiteral("TFrmExpCtbl"), {}}, QStringLiteral("MnuExpCtblClick"));
    });
}

TEST_P(TelaExportacaoTest, EachLayoutShowsItsDescriptionAndItsFields)
{
    struct Caso {
        const char* padrao;
        const char* primeiraLinha;
        bool sped, empresa, alterdata;
    } casos[] = {
        {"SINTEGRA", "Sistema Integrado de Informações sobre Operações Interestaduais com Mercadorias e ", false, false, false},
        {"NFP MODELO 1 OU 1-A", "Portaria CAT - 102/2007", false, false, false},
        {"SPED FISCAL - SEFAZ", "Sistema Público de Escrituração Digital (SPED)", true, false, false},
        {"SPED - CONTMATIC G5", "Sistema Público de Escrituração Digital (SPED)", true, false, false},
        {"SPED - FORTES/PROSOFT", "Sistema Público de Escrituração Digital (SPED)", true, false, false},
        {"ALTERDATA", "Sistema Público de Escrituração Digital (SPED)", false, true, true},
        {"SUPERSOFT", "Sistema Público de Escrituração Digital (SPED)", false, true, false},
        {"SPED CONTRIBUIÇÕES - LUCRO REAL", "Gera arquivo EFD PIS/COFINS padrão SEFAZ, usando:", false, false, false},
        {"BLOCO K - Arquivo texto", "Arquivo com os dados do Bloco K, seguindo layout específico", false, false, false},
    };
    abre([&](TFrmExpCtbl& f) {
        for (const Caso& c : casos) {
            f.edtNomeArq->setText("C:\\FISCAL\\ARQ.TXT");
            padrao(f, u8(c.padrao));
            const std::string nome = c.padrao;
            EXPECT_EQ(f.lblPortaria->text().section('\n', 0, 0), u8(c.primeiraLinha)) << nome;
            for (QWidget* w : std::initializer_list<QWidget*>{f.ChkInventario, f.Perfil, f.LblPerfil, f.TpConta, f.LblTpConta,
                                                              f.ChkBlocoK})
                EXPECT_EQ(w->isVisible(), c.sped) << nome << " " << w->objectName().toStdString();
            EXPECT_EQ(f.EdtCodEmpr->isVisible(), c.empresa) << nome;
            EXPECT_EQ(f.LblCodEmpr->isVisible(), c.empresa) << nome;
            EXPECT_EQ(f.EdtCaixa->isVisible(), c.alterdata) << nome;
            EXPECT_EQ(f.RGTipoNF->isVisible(), c.alterdata) << nome;
            EXPECT_EQ(f.TipoNF->isEnabled(), c.alterdata) << nome;
            if (c.empresa) {
                EXPECT_EQ(f.focusWidget(), f.EdtCodEmpr) << nome;
            }
            const bool supersoft = nome == "SUPERSOFT";
            EXPECT_EQ(f.edtNomeArq->text(), supersoft ? u8("Arquivos TXT padrão SUPERSOFT") : QString()) << nome;
            EXPECT_EQ(f.edtNomeArq->isEnabled(), !supersoft) << nome;
            EXPECT_EQ(f.BDir->isEnabled(), !supersoft) << nome;
        }
        EXPECT_TRUE(f.lblPortaria->text().endsWith("entrar em contato com o suporte"));
        // ALTERDATA sets "Ambos"; the choice of documents stays as the user left it.
        f.TipoNF->setCurrentIndex(0);
        padrao(f, "ALTERDATA");
        EXPECT_EQ(f.TipoNF->currentText(), "Ambos");
        EXPECT_EQ(f.lblPortaria->text(), u8("Sistema Público de Escrituração Digital (SPED)\nGera arquivo no formato ALTERDATA"));

        // "..." puts the chosen file into the name.
        ui_.answerFile("/tmp/SINTEGRA1126.TXT");
        drv::click(f, "BDir");
        EXPECT_EQ(f.edtNomeArq->text(), "/tmp/SINTEGRA1126.TXT");
        ui_.answerFile("");
        drv::click(f, "BDir");
        EXPECT_EQ(f.edtNomeArq->text(), "/tmp/SINTEGRA1126.TXT");
        EXPECT_EQ(ui_.messages().back().caption, u8("Diretório de backup"));
    });
}

TEST_P(TelaExportacaoTest, EachMissingFieldIsToldWithItsFocusAndNothingRuns)
{
    abre([&](TFrmExpCtbl& f) {
        struct Passo {
            std::function<void()> prepara;
            const char* mensagem;
            QWidget* foco;
        } passos[] = {
            {[] {}, "Selecione o padrão do arquivo a ser gerado para continuar...", f.cmbPadrao},
            {[&] { padrao(f, "ALTERDATA"); f.edtInicio->clear(); }, "Selecione a data inicial para continuar", f.edtInicio},
            {[&] { f.edtInicio->setText("01/11/26"); f.edtFim->setText("30/11"); }, "Selecione a data final para continuar",
             f.edtFim},
            {[&] { f.edtFim->setText("30/11/26"); }, "Digite um nome de arquivo para continuar", f.edtNomeArq},
            {[&] { f.edtNomeArq->setText("/tmp/x.txt"); }, "Digite o código da empresa", f.EdtCodEmpr},
            {[&] { f.EdtCodEmpr->setText("1"); periodo(f, "01/12/26", "30/11/26"); }, "A data inicial é posterior à final.",
             f.edtInicio},
        };
        for (const Passo& p : passos) {
            p.prepara();
            f.BtnCancelar->setFocus();
            ui_.clearMessages();
            drv::click(f, "BtnDisk");
            EXPECT_EQ(ui_.texts(), QStringList(u8(p.mensagem)));
            EXPECT_EQ(f.focusWidget(), p.foco) << p.mensagem;
            EXPECT_TRUE(f.BtnDisk->isEnabled());
            EXPECT_FALSE(f.BtnEmail->isEnabled());
        }
    });
}

TEST_P(TelaExportacaoTest, TheInventoryQuestionsOfSpedAndSintegra)
{
    const QString indisponivel = u8("A geração deste arquivo ainda não está disponível nesta versão.");
    abre([&](TFrmExpCtbl& f) {
        padrao(f, "SPED FISCAL - SEFAZ");
        f.edtNomeArq->setText(pasta_.filePath("sped.txt"));
        f.ChkBlocoK->setChecked(false);
        // February asks for the annual inventory, checked or not.
        periodo(f, "01/02/26", "28/02/26");
        ui_.answer(ui::No);
        drv::click(f, "BtnDisk");
        ASSERT_EQ(ui_.texts().size(), 1);
        EXPECT_TRUE(ui_.lastText().startsWith(u8("Em Fevereiro é obrigatório enviar o inventário de 31/12.\n")));
        EXPECT_EQ(ui_.messages().back().caption, u8("Atenção!"));
        EXPECT_FALSE(f.BtnEmail->isEnabled());
        // Another month asks only when the inventory is checked, for the month before.
        ui_.clearMessages();
        periodo(f, "01/03/26", "31/03/26");
        f.ChkInventario->setChecked(true);
        ui_.answer(ui::No);
        drv::click(f, "BtnDisk");
        EXPECT_EQ(ui_.texts(), QStringList(u8("Gere o Inventário CONTÁBIL de 28/02/26 antes de continuar.\n"
                                             "Caso já tenha feito, tecle SIM, caso contrário tecle NÃO para sair.")));
        ui_.clearMessages();
        f.ChkInventario->setChecked(false);
        drv::click(f, "BtnDisk");
        EXPECT_EQ(ui_.texts(), QStringList(indisponivel));
        EXPECT_TRUE(f.BtnEmail->isEnabled());

        // Sintegra in December or January asks for the inventory of 31/12.
        padrao(f, "SINTEGRA");
        f.edtNomeArq->setText(pasta_.filePath("sintegra.txt"));
        for (const char* fim : {"31/12/26", "31/01/27"}) {
            ui_.clearMessages();
            periodo(f, "01/12/26", fim);
            ui_.answer(ui::No);
            drv::click(f, "BtnDisk");
            EXPECT_EQ(ui_.texts(), QStringList(u8("Neste mês é obrigatório enviar o inventário de 31/12.\n"
                                                 "Gere o Inventário INTERNO deste período antes de continuar.\n"
                                                 "Caso já tenha feito, tecle SIM, caso contrário tecle NÃO para sair.")));
        }
        ui_.clearMessages();
        periodo(f, "01/11/26", "30/11/26");
        drv::click(f, "BtnDisk");
        EXPECT_EQ(ui_.texts(), QStringList(indisponivel));
    });
    EXPECT_FALSE(QFile::exists(pasta_.filePath("sped.txt")));
}

TEST_P(TelaExportacaoTest, BlockKNeedsTheInventoryOfThePeriodsLastDay)
{
    const QString erro = u8("Gere o Inventário CONTÁBIL deste período antes de continuar.");
    exec("INSERT INTO MOVEST_CSG (FILIAL, NBOOK, OP, CLIFORN, QTDE) VALUES ('001', '000001', 'E', 'F00001', 3)");
    exec("UPDATE EMPRESA SET DTINVENTARIO = ?", {QDate(2026, 11, 29)});
    abre([&](TFrmExpCtbl& f) {
        padrao(f, "BLOCO K - Arquivo texto");
        f.edtNomeArq->setText(pasta_.filePath("blocok.txt"));
        periodo(f, "01/11/26", "30/11/26");
        drv::click(f, "BtnDisk");
        EXPECT_EQ(ui_.texts(), QStringList(erro));
        EXPECT_EQ(ui_.messages().back().icon, ui::Icon::Error);
        exec("UPDATE EMPRESA SET DTINVENTARIO = ?", {QDate(2026, 11, 30)});
        ui_.clearMessages();
        drv::click(f, "BtnDisk");
        EXPECT_EQ(ui_.texts(), QStringList(u8("A geração deste arquivo ainda não está disponível nesta versão.")));
        // Without the consigned-stock summary of the inventory the run stops as well.
        exec("DELETE FROM MOVEST_CSG");
        ui_.clearMessages();
        drv::click(f, "BtnDisk");
        EXPECT_EQ(ui_.texts(), QStringList(erro));
    });
}

} // namespace

NVX_INSTANTIATE_DB_TEST(TelaExportacaoTest);
