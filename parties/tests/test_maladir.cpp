/*
 * Tests how TFrmMaladir turns its criteria into a list of customers for the label screen. The
 * fixture registers a handler under TFrmEtiqCli; when BtnVis opens that screen, the handler walks
 * DM->MalaDir and stores what it finds in the fixture's fields, which the tests then compare. Two
 * modes are covered: the sales mode, where the period is optional, and "Clientes em Dia", where it
 * is required and open receivables exclude a customer. The last test opens the form through a
 * command's preset to check how the second mode is set up.
 */
#include "core/forms/telas.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdm.h"
#include "core/testing/sistematest.h"
#include "parties/registropartes.h"
#include "parties/tfrmmaladir.h"
#include "platform/base/utf8.h"
#include "platform/testing/screendriver.h"
#include "platform/testing/scriptedui.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <gtest/gtest.h>

using namespace nvx;
using nvx::core::DM;
using nvx::parties::TFrmMaladir;
using nvx::testing::ScopedUi;
namespace drv = nvx::testing;

namespace {

// Holds the customers, sales and titles behind the expected lists, and records what the label
// screen was given.
class MaladirTest : public nvx::testing::SistemaTest {
protected:
    // Seeds data in which each customer differs in the points that the criteria look at, then
    // registers the recording handler.
    void SetUp() override
    {
        SistemaTest::SetUp();
        // CARLA is inactive and 000006 is a supplier, so neither belongs in a list. EDU's city
        // contains a real underscore, which tells a literal match from an SQL wildcard, and ANA's
        // e-mail has outer spaces to be trimmed.
        exec(QStringLiteral(
                 "INSERT INTO CLIFORN (CODIGO, TIPO, NOME, RAZSOCIAL, ATIVO, CIDADE, ESTADO, EMAIL, DTNASC, FJ, SUBJ1, "
                 "SUBJ2, VENDEDOR, CEP, TIPO_CLI, ENDERECO, NUM, COMPLEMENTO) VALUES "
                 "('000001', 'C', 'ANA', '', 'S', 'Niteroi', 'RJ', ' ana@x.com ', ?, 'F', 'MAT', '', 'V1', '24000', '', 'Rua A', '1', 'ap 2'), "
                 "('000002', 'C', 'BRUNO', 'BRUNO LTDA', 'S', 'Rio de Janeiro', 'RJ', '', NULL, 'J', '', 'MAT', 'V2', '20000', '', '', '', ''), "
                 "('000003', 'C', 'CARLA', '', 'N', 'Niteroi', 'RJ', 'c@x.com', NULL, 'F', '', '', '', '', '', '', '', ''), "
                 "('000004', 'C', 'DANI', '', 'S', 'Sao Paulo', 'SP', '', NULL, 'F', '', '', '', '01000', '01', '', '', ''), "
                 "('000005', 'C', 'EDU', '', 'S', 'Nit_roi', 'RJ', '', NULL, 'F', '', '', '', '30000', '', '', '', ''), "
                 "('000006', 'F', 'EDITORA', '', 'S', 'Niteroi', 'RJ', '', NULL, 'J', '', '', '', '', '', '', '', '')"),
             {QDate(1980, 5, 10)});
        // Sales of March 2024: ANA's by V2, BRUNO's by V1; DANI's cancelled one and an exam.
        exec(QStringLiteral("INSERT INTO CTR (NPED, CLIFORN, TIPO, OP, DTPED, BX, VENDEDOR, DT_DOCTO) VALUES "
                            "(1, '000001', 'C', '2', ?, NULL, 'V2', ?), (2, '000002', 'C', 'L', ?, NULL, 'V1', ?), "
                            "(3, '000004', 'C', '2', ?, 'S', 'V1', ?), (4, '000004', 'C', '1', ?, NULL, 'V1', ?)"),
             {QDate(2024, 3, 10), QDate(2024, 2, 1), QDate(2024, 3, 15), QDate(2024, 2, 1), QDate(2024, 3, 15),
              QDate(2024, 2, 1), QDate(2024, 3, 15), QDate(2024, 2, 1)});
        // CTAREC separates the two payment forms: a boleto counts as a receivable and cash does
        // not, which decides whether an open title matters.
        exec(QStringLiteral("INSERT INTO FPG (CODIGO, NOME, CTAREC) VALUES ('BR', 'BOLETO', ?), ('R$', 'DINHEIRO', ?)"),
             {true, false});
        // ANA paid; BRUNO owes a boleto; DANI's open title is cash, no receivable.
        exec(QStringLiteral("INSERT INTO MOVFIN (NPED, CLIFORN, TIPO, DC, BAIXA, FPG, DTPGTO) VALUES "
                            "(1, '000001', 'C', 'C', 'S', 'BR', ?), (2, '000002', 'C', 'C', 'N', 'BR', ?), "
                            "(4, '000004', 'C', 'C', 'N', 'R$', ?), (2, '000002', 'C', 'C', 'E', 'BR', ?)"),
             {QDate(2024, 3, 1), QDate(2024, 3, 1), QDate(2024, 3, 1), QDate(2024, 3, 1)});
        // Runs when the form opens the label screen, while the dataset is still open. It has to
        // copy the values, because the dataset is closed again by the time the click returns.
        core::registraTela(QStringLiteral("TFrmEtiqCli"), [this](const core::PresetTela& p) {
            codigos_.clear();
            for (DM->MalaDir.first(); !DM->MalaDir.eof(); DM->MalaDir.next())
                codigos_ << DM->MalaDir[QStringLiteral("CODIGO")].asString();
            // The loop leaves the cursor past the end, so it goes back before the first row's
            // fields are read.
            DM->MalaDir.first();
            if (!codigos_.isEmpty())
                primeiro_ = {DM->MalaDir[QStringLiteral("NOME")].asString(), DM->MalaDir[QStringLiteral("ENDERECO")].asString(),
                             DM->MalaDir[QStringLiteral("ASSIN")].asString()};
            total_ = p.valor(QStringLiteral("Total"), QStringLiteral("Caption")).toString();
            qtde_ = p.valor(QString(), QStringLiteral("Qtde"));
        });
    }
    // The registered handler captures this fixture, so the screens are cleared before the fixture
    // goes away.
    void TearDown() override
    {
        core::limpaTelas();
        SistemaTest::TearDown();
    }
    // These keep the values of the last opening. If the label screen isn't opened they stay as
    // they were, so tests clear codigos_ before a click that may open nothing; primeiro_ is
    // replaced only when there are rows.
    QStringList codigos_, primeiro_;
    QString total_;
    QVariant qtde_;
};

} // namespace

// Runs a table of criteria in the sales mode, each on a new form, and compares the customers that
// reach the label screen.
TEST_P(MaladirTest, CriteriosDoModoComVendas)
{
    // One row of the table: a label for failure messages, the fields to fill with their texts, and
    // the expected codes in list order.
    struct Caso {
        const char* nome;
        std::vector<std::pair<const char*, const char*>> campos;
        QStringList esperado;
    };
    // EdtVend depends on the period. With dates, V1 is matched against the sale and finds BRUNO,
    // whose own record says V2; without them it is matched against the customer record and finds
    // ANA. The March period leaves DANI out, since one of her sales is cancelled and the other is
    // an exam. The code range 000002 to 000004 skips 000003 because CARLA is inactive.
    const std::vector<Caso> casos = {
        {"nada: todo cliente ativo", {}, {"000001", "000002", "000004", "000005"}},
        {"período", {{"dtInicio", "01/03/2024"}, {"dtFim", "31/03/2024"}}, {"000001", "000002"}},
        {"vendedor da venda no período", {{"dtInicio", "01/03/2024"}, {"dtFim", "31/03/2024"}, {"EdtVend", "V1"}}, {"000002"}},
        {"vendedor do cadastro sem período", {{"EdtVend", "V1"}}, {"000001"}},
        {"cidade com _ literal", {{"Cidade", "Nit_"}}, {"000005"}},
        {"cidade pelo começo", {{"Cidade", "Nit"}}, {"000001", "000005"}},
        {"estado", {{"UF", "SP"}}, {"000004"}},
        {"pessoa jurídica", {{"Pessoa", "Pessoa Jurídica"}}, {"000002"}},
        {"aniversário", {{"Dia", "10"}, {"Mes", "05"}}, {"000001"}},
        {"especialidade em SUBJ1 ou SUBJ2", {{"Espec", "MAT"}}, {"000001", "000002"}},
        {"tipo", {{"DBTipoCLi", "01"}}, {"000004"}},
        {"faixa de códigos", {{"CodInicio", "000002"}, {"CodFim", "000004"}}, {"000002", "000004"}},
        {"faixa de nomes", {{"NomeInicio", "b"}, {"NomeFim", "DANI"}}, {"000002", "000004"}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        ScopedUi ui;
        // A new form for each case keeps criteria from one case out of the next.
        TFrmMaladir f;
        f.show();
        for (const auto& [campo, valor] : c.campos)
            drv::setText(f, QString::fromLatin1(campo), u8(valor));
        // Without this, a click that never opened the label screen would be judged by the previous
        // case's codes.
        codigos_.clear();
        drv::click(f, QStringLiteral("BtnVis"));
        EXPECT_TRUE(ui.texts().isEmpty()) << ui.lastText().toStdString();
        EXPECT_EQ(codigos_, c.esperado);
        // The total shown on the label screen must agree with the number of rows in the list.
        EXPECT_EQ(total_, QString::number(c.esperado.size()));
        EXPECT_EQ(qtde_, QVariant(0));
        // The form must close the dataset after the label screen returns.
        EXPECT_FALSE(DM->MalaDir.active());
    }
}

// Uses one form for several searches, so criteria stay in force until they are changed or cleared.
TEST_P(MaladirTest, ListaMensagensEOrdem)
{
    ScopedUi ui;
    TFrmMaladir f;
    f.show();
    // Only ANA qualifies: the other active customers have a blank EMAIL, and CARLA has one but is
    // inactive.
    f.ComEmail->setChecked(true);
    drv::click(f, QStringLiteral("BtnVis"));
    EXPECT_EQ(codigos_, QStringList{"000001"});
    // Street, number and complement are joined into one address line, and ASSIN carries the
    // trimmed e-mail.
    EXPECT_EQ(primeiro_, (QStringList{"ANA", "Rua A 1 ap 2", "ana@x.com"}));
    f.ComEmail->setChecked(false);

    drv::setText(f, QStringLiteral("Ordem"), QStringLiteral("CEP"));
    drv::setText(f, QStringLiteral("CodFim"), QStringLiteral("000002"));
    drv::click(f, QStringLiteral("BtnVis"));
    // CEP 20000 sorts before 24000, so BRUNO comes ahead of ANA. CodFim works here without a lower
    // limit.
    EXPECT_EQ(codigos_, (QStringList{"000002", "000001"}));
    // BRUNO has a RAZSOCIAL, which takes the place of NOME on the label; ANA's is blank, so hers
    // showed NOME.
    EXPECT_EQ(primeiro_.value(0), QStringLiteral("BRUNO LTDA"));

    drv::setText(f, QStringLiteral("dtInicio"), QStringLiteral("01/03/2024"));
    codigos_.clear();
    // Only one of the two dates is filled, and a half-open period is refused before the label
    // screen opens.
    drv::click(f, QStringLiteral("BtnVis"));
    drv::setText(f, QStringLiteral("dtInicio"), QString());
    drv::setText(f, QStringLiteral("UF"), QStringLiteral("AM"));
    drv::click(f, QStringLiteral("BtnVis"));
    EXPECT_EQ(ui.texts(), (QStringList{u8("As datas de início e fim do período devem ser preenchidas"),
                                       u8("Não foram encontrados clientes com estes critérios")}));
    // Neither search may reach the label screen: the first lacks a date and the second finds
    // nobody in AM. The codes cleared before them are therefore still absent.
    EXPECT_TRUE(codigos_.isEmpty());

    // "&Limpar" in the sales mode clears the dates too.
    drv::setText(f, QStringLiteral("dtInicio"), QStringLiteral("01/03/2024"));
    drv::click(f, QStringLiteral("BtnImp"));
    EXPECT_TRUE(f.UF->text().isEmpty());
    EXPECT_TRUE(f.dtInicio->text().isEmpty());
    EXPECT_EQ(f.LblEspec->text(), QStringLiteral("Todas as especialidades"));
}

// Covers the mode that lists customers with a sale in the period and no open receivable. Title and
// period label are set before show(), with the same values that the command's preset uses.
TEST_P(MaladirTest, ClientesEmDia)
{
    ScopedUi ui;
    TFrmMaladir f;
    f.setWindowTitle(QStringLiteral("Mala Direta - Clientes em Dia"));
    f.LbPeriodo->setText(QStringLiteral("Data Docto:"));
    f.show();
    // Empty dates are refused here, while in the sales mode leaving both empty simply means no
    // period.
    drv::click(f, QStringLiteral("BtnVis"));
    EXPECT_EQ(ui.lastText(), u8("As datas de início e fim do período devem ser preenchidas"));
    drv::setText(f, QStringLiteral("dtInicio"), QStringLiteral("01/01/2024"));
    drv::setText(f, QStringLiteral("dtFim"), QStringLiteral("31/12/2024"));
    drv::click(f, QStringLiteral("BtnVis"));
    // ANA paid; DANI's open title is cash; BRUNO's open boleto leaves him out.
    EXPECT_EQ(codigos_, (QStringList{"000001", "000004"}));
    // The seller is that of the sale: DANI's was made by V1, while ANA's was by V2 even though her
    // record names V1.
    drv::setText(f, QStringLiteral("EdtVend"), QStringLiteral("V1"));
    drv::click(f, QStringLiteral("BtnVis"));
    EXPECT_EQ(codigos_, QStringList{"000004"});
    drv::click(f, QStringLiteral("BtnImp"));
    // In this mode the same button keeps the dates, unlike in the sales mode, where it empties
    // them.
    EXPECT_EQ(f.dtInicio->text(), QStringLiteral("01/01/2024"));
}

// The main window's commands open it in their mode.
TEST_P(MaladirTest, ModoPeloComando)
{
    // Registers the module's screens, so that abreTela can find TFrmMaladir by its name.
    nvx::parties::registraTelas();
    ScopedUi ui;
    // Runs while the form is open as a modal dialog, the moment at which the preset has to be
    // visible in its title, label and date field.
    ui.onModal([](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Mala Direta - Clientes em Dia"));
        EXPECT_EQ(drv::text(d, QStringLiteral("LbPeriodo")), QStringLiteral("Data Docto:"));
        EXPECT_EQ(drv::text(d, QStringLiteral("dtFim")), QDate(2025, 1, 2).toString(QStringLiteral("dd/MM/yyyy")));
        return 0;
    });
    // Each preset entry names a component, a property and a value; the one without a component
    // applies to the form itself. The date is passed as a QDate and appears in the field as
    // dd/MM/yyyy text.
    core::abreTela({QStringLiteral("TFrmMaladir"),
                    {{QString(), QStringLiteral("Caption"), QStringLiteral("Mala Direta - Clientes em Dia")},
                     {QStringLiteral("LbPeriodo"), QStringLiteral("Caption"), QStringLiteral("Data Docto:")},
                     {QStringLiteral("dtFim"), QStringLiteral("Date"), QDate(2025, 1, 2)}}},
                   QStringLiteral("MnuMalaDirClick"));
}

// Instantiates the suite so that the parameterized tests above are run.
NVX_INSTANTIATE_DB_TEST(MaladirTest);
