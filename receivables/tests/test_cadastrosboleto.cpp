// The boleto settings and bank account registries driven offscreen, opened by the
// main window's commands: the record page's labels and combos, the working branch
// stamped on saving, the printer list, the beneficiary and its name, and the account
// code typed only into a new account.
#include "core/forms/telas.h"
#include "core/principal/comandos.h"
#include "core/principal/comandostelas.h"
#include "core/sistema/tdm.h"
#include "core/testing/sistematest.h"
#include "parties/registropartes.h"
#include "platform/base/utf8.h"
#include "platform/db/datasetmodel.h"
#include "platform/db/query.h"
#include "platform/report/printers.h"
#include "platform/testing/screendriver.h"
#include "platform/testing/scriptedui.h"
#include "receivables/registroreceivables.h"
#include "receivables/tfrmconta.h"
#include "receivables/tfrmsetbol.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <gtest/gtest.h>

using nvx::u8;
using nvx::receivables::TFrmConta;
using nvx::receivables::TFrmSetBol;
using nvx::testing::ScopedUi;
namespace drv = nvx::testing;
namespace core = nvx::core;

namespace {

// Gathers the captions of all labels and buttons at any depth below the widget, without telling
// which control has which. QAbstractButton covers check boxes as well as push buttons, and text()
// keeps the mnemonic's ampersand, which is why the picker is looked up as "&B".
QStringList rotulos(QWidget& w)
{
    QStringList t;
    for (QLabel* l : w.findChildren<QLabel*>())
        t << l->text();
    for (QAbstractButton* b : w.findChildren<QAbstractButton*>())
        t << b->text();
    return t;
}

// Reads the headings from the model in column order, so comparing the result checks their number
// and sequence as well as their wording.
QStringList titulos(nvx::core::TFrmManPageControl& f)
{
    QStringList t;
    for (int c = 0; c < f.Modelo()->columnCount(); ++c)
        t << f.Modelo()->headerData(c, Qt::Horizontal).toString();
    return t;
}

// Each test starts from one boleto setting, two suppliers, two banks and a fixed printer list. The
// printer list and the screen and command registrations live outside the fixture, so TearDown has
// to undo them or they would carry over into the next test.
class CadastrosBoletoTest : public nvx::testing::SistemaTest {
protected:
    void SetUp() override
    {
        SistemaTest::SetUp();
        // Replaces the lookup of installed printers, so that the combo's content does not depend
        // on the machine running the tests.
        nvx::report::setInstalledPrinters([] { return QStringList{QStringLiteral("HP-LASER"), QStringLiteral("EPSON")}; });
        // The row is chosen to expose what a save does: its branch is not the working one ('001'),
        // its printer is missing from the list above, and SEQ holds a number that the form must
        // leave alone.
        exec(QStringLiteral("INSERT INTO CONFIGBOL (CODIGO, FILIAL, NOME, AGENCIA, CONTA, TDIAS, PROTESTAR, TIPOIMP, "
                            "IMPBOL, SEQ) VALUES ('237/09', '002', 'BRADESCO', '12345', '0012345', 'C', ?, 'L', "
                            "'PRINTER-GONE', 41)"),
             {false});
        exec(QStringLiteral("INSERT INTO CLIFORN (CODIGO, TIPO, NOME, ATIVO) VALUES ('800001', 'F', 'EDITORA A', 'S'), "
                            "('800002', 'F', 'DISTRIBUIDORA B', 'S')"));
        exec(QStringLiteral("INSERT INTO BANCOS (CODIGO, NOME) VALUES ('001', 'BANCO DO BRASIL'), ('341', 'ITAU')"));
    }
    void TearDown() override
    {
        nvx::report::setInstalledPrinters({});
        core::limpaTelas();
        core::limpaComandos();
        SistemaTest::TearDown();
    }
    // The column name is pasted into the SQL because a name cannot be a bound parameter; pass only
    // literals. The row is found by code alone, so it is still found after a save has moved it to
    // another branch.
    QVariant setbol(const char* coluna, const char* codigo = "237/09")
    {
        return scalar(QStringLiteral("SELECT %1 FROM CONFIGBOL WHERE CODIGO=?").arg(QString::fromLatin1(coluna)),
                      {QString::fromLatin1(codigo)});
    }
};

// The commands of the main window open the two registries through the program's
// own registration.
TEST_P(CadastrosBoletoTest, ComandosAbremOsDoisCadastros)
{
    // Both registrations must come before executaComando, which knows the screens only by command
    // name.
    core::registraComandosTelas();
    nvx::receivables::registraTelas();
    ScopedUi ui;
    QStringList abertas;
    for (int i = 0; i < 2; ++i) {
        // One handler for each expected window. It notes the title and answers with cancel, so the
        // modal call returns and the next command can run; the list therefore keeps the order of
        // the commands.
        ui.onModal([&](QDialog& d) {
            abertas << d.windowTitle();
            return nvx::ui::mrCancel;
        });
    }
    core::executaComando(QStringLiteral("MnuSetBolClick"));
    core::executaComando(QStringLiteral("MnuContaClick"));
    EXPECT_EQ(abertas, (QStringList{u8("Configuração Boletos"), QStringLiteral("Cadastro de Conta Corrente")}));
}

// Compares the list headings and record page captions with fixed texts, then edits the name alone
// to see which stored values survive a save.
TEST_P(CadastrosBoletoTest, FichaDaConfiguracaoTemOsRotulosEAsColunasDaLista)
{
    ScopedUi ui;
    TFrmSetBol f;
    f.show();
    EXPECT_EQ(titulos(f), (QStringList{u8("Código"), QStringLiteral("Nome"), u8("Agência"), QStringLiteral("Conta")}));
    // Only the record page is searched, so a caption elsewhere on the form cannot satisfy the
    // check. contains() compares whole texts: "Agência:" needs its colon and "Conta" must have
    // none.
    const QStringList t = rotulos(*f.TbsFicha);
    for (const char* r : {"Cód/Carteira", "Banco", "Local Pagto:", "Agência:", "Conta", "Multa %", "Juros/Mora %",
                          "Conv/Ced:", "Cart:", "Var/Compl", "Av/Protesto:", "Ult Boleto", "Ult Arquivo", "Impressão:",
                          "Impressora:", "Cobrança Registrada", "Beneficiário:", "&B"})
        EXPECT_TRUE(t.contains(u8(r))) << r;
    EXPECT_EQ(f.BtnBenef->toolTip(), u8("Selecione o beneficiário somente quando não for a próxima empresa."));
    // The printers are the workstation's; a stored printer no longer installed is
    // shown as none and kept.
    QStringList impressoras;
    for (int i = 0; i < f.DBImpBol->count(); ++i)
        impressoras << f.DBImpBol->itemText(i);
    EXPECT_EQ(impressoras, (QStringList{QStringLiteral("HP-LASER"), QStringLiteral("EPSON")}));
    drv::click(f, QStringLiteral("BtnAlterar"));
    EXPECT_EQ(f.DBImpBol->currentIndex(), -1);
    // Changing another field makes this a real save while the printer combo has no selection. The
    // empty combo must not overwrite the stored name.
    drv::setText(f, QStringLiteral("DBNome"), QStringLiteral("BRADESCO SA"));
    drv::click(f, QStringLiteral("BtnConfirmar"));
    EXPECT_EQ(setbol("IMPBOL").toString(), QStringLiteral("PRINTER-GONE"));
    EXPECT_EQ(setbol("SEQ").toDouble(), 41.0); // not written by a save that did not change it
}

// A new row and a row of another branch: the combos show and store the codes, and
// the row is saved under the working branch.
TEST_P(CadastrosBoletoTest, GravaCombosEAFilialDeTrabalho)
{
    ScopedUi ui;
    TFrmSetBol f;
    f.show();
    drv::click(f, QStringLiteral("BtnVisualizar"));
    // The stored codes appear as words: TDIAS 'C', PROTESTAR false and TIPOIMP 'L' give these
    // three texts.
    EXPECT_EQ(drv::text(f, QStringLiteral("CBDias")), QStringLiteral("Dias corridos"));
    EXPECT_EQ(drv::text(f, QStringLiteral("CBProtesto")), QStringLiteral("Avisar"));
    EXPECT_EQ(drv::text(f, QStringLiteral("DBTipoImp")), QStringLiteral("DeskJet/Laser"));
    drv::click(f, QStringLiteral("BtnConfirmar"));

    drv::click(f, QStringLiteral("BtnAlterar"));
    drv::setText(f, QStringLiteral("CBDias"), u8("Dias úteis"));
    drv::setText(f, QStringLiteral("CBProtesto"), QStringLiteral("Protestar"));
    drv::click(f, QStringLiteral("BtnConfirmar"));
    EXPECT_FALSE(f.NaFicha());
    // One query asks for everything in the same row: the branch went from '002' to '001' though
    // nobody typed it, TDIAS became 'U' and PROTESTAR true.
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM CONFIGBOL WHERE CODIGO='237/09' AND FILIAL='001' AND TDIAS='U' "
                                   "AND PROTESTAR=?"),
                    {true}),
              1);

    drv::click(f, QStringLiteral("BtnIncluir"));
    // The combo of days starts filled in on a new row. Neither it nor CBProtesto is touched below,
    // yet the row must end up with TDIAS 'C' and PROTESTAR false.
    EXPECT_EQ(drv::text(f, QStringLiteral("CBDias")), QStringLiteral("Dias corridos"));
    drv::setText(f, QStringLiteral("DBCodigo"), QStringLiteral("341/09"));
    drv::setText(f, QStringLiteral("DBNome"), QStringLiteral("ITAU"));
    drv::setText(f, QStringLiteral("DBConta"), QStringLiteral("123456"));
    drv::setText(f, QStringLiteral("DBTipoImp"), QStringLiteral("Banco"));
    drv::setText(f, QStringLiteral("DBImpBol"), QStringLiteral("EPSON"));
    // A row that could not make a boleto is refused, naming the code and the field.
    drv::setText(f, QStringLiteral("DBAgencia"), QStringLiteral("123"));
    drv::click(f, QStringLiteral("BtnConfirmar"));
    EXPECT_EQ(ui.lastText(), u8("Configuração de boleto 341/09: o campo Agência deve ter de 4 a 6 caracteres."));
    // A refusal leaves the record page open with its entries, so correcting the branch number
    // alone is enough for the second attempt.
    EXPECT_TRUE(f.NaFicha());
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM CONFIGBOL WHERE CODIGO='341/09'")), 0);
    // Dropped so that the emptiness check below speaks only of the second save.
    ui.clearMessages();
    // Five characters, within the limit of 4 to 6; the "123" above was one short.
    drv::setText(f, QStringLiteral("DBAgencia"), QStringLiteral("04567"));
    drv::click(f, QStringLiteral("BtnConfirmar"));
    EXPECT_TRUE(ui.messages().empty()) << ui.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM CONFIGBOL WHERE CODIGO='341/09' AND FILIAL='001' AND TDIAS='C' "
                                   "AND PROTESTAR=? AND TIPOIMP='B' AND IMPBOL='EPSON'"),
                    {false}),
              1);
}

// The beneficiary's name shows for a code of exactly six characters of one
// supplier; the "&B" picker is the supplier registry.
TEST_P(CadastrosBoletoTest, BeneficiarioENomeDoFornecedor)
{
    // The picker opens a screen of the parties module, so that module's screens must be registered
    // too.
    nvx::parties::registraTelas();
    ScopedUi ui;
    TFrmSetBol f;
    f.show();
    drv::click(f, QStringLiteral("BtnAlterar"));
    struct Caso {
        const char* codigo;
        const char* nome;
    };
    // The order matters. The five-character code and the empty one each follow a code that was
    // found, so a label that kept the old name would fail. 800009 has the right length but no
    // supplier.
    for (const Caso& c : {Caso{"800001", "EDITORA A"}, Caso{"80000", ""}, Caso{"800009", ""}, Caso{"800002", "DISTRIBUIDORA B"},
                          Caso{"", ""}}) {
        SCOPED_TRACE(c.codigo);
        drv::setText(f, QStringLiteral("DBBenef"), QString::fromLatin1(c.codigo));
        EXPECT_EQ(f.LblBenef->text(), QString::fromLatin1(c.nome));
    }
    // Set up before the click, because the click does not return until the dialog has closed.
    ui.onModal([](QDialog& d) {
        drv::setText(d, QStringLiteral("EdtPesquisa"), QStringLiteral("EDITORA"));
        drv::click(d, QStringLiteral("BtnFiltrar"));
        // isHidden() is true for a child only when it was hidden explicitly, so this shows that
        // the registry opened for picking does not offer editing.
        EXPECT_TRUE(drv::child<QWidget>(d, QStringLiteral("BtnAlterar")).isHidden());
        drv::click(d, QStringLiteral("BtnSelecionar"));
        return -1;
    });
    drv::click(f, QStringLiteral("BtnBenef"));
    // The last case above left the field empty, so this code can only have come from the picker.
    EXPECT_EQ(drv::text(f, QStringLiteral("DBBenef")), QStringLiteral("800001"));
    EXPECT_EQ(f.LblBenef->text(), QStringLiteral("EDITORA A"));
    drv::click(f, QStringLiteral("BtnConfirmar"));
    EXPECT_EQ(setbol("BENEF").toString(), QStringLiteral("800001"));
}

// Creates an account and then edits it through the same form, watching when the code box is open
// for typing and how the bank's combined text is split into code and name.
TEST_P(CadastrosBoletoTest, ContaCorrenteCodigoSoNaInclusaoEBancoDaLista)
{
    ScopedUi ui;
    TFrmConta f;
    f.show();
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Cadastro de Conta Corrente"));
    drv::click(f, QStringLiteral("BtnIncluir"));
    EXPECT_TRUE(f.DBCodigo->isEnabled());
    // focusWidget() on a window names the child that would get the focus on activation, so the
    // check does not need the window to be active.
    EXPECT_EQ(f.focusWidget(), f.DBCodigo);
    drv::setText(f, QStringLiteral("DBCodigo"), QStringLiteral("123456789"));
    // The combo shows code and name together; the label takes just the name, and NUMBCO is
    // expected to hold just '341'.
    drv::setText(f, QStringLiteral("DBBanco"), QStringLiteral("341 - ITAU"));
    EXPECT_EQ(f.LblNomeBco->text(), QStringLiteral("ITAU"));
    drv::setText(f, QStringLiteral("DBNumAge"), QStringLiteral("04567"));
    drv::setText(f, QStringLiteral("DBNomeAge"), QStringLiteral("CENTRO"));
    drv::setText(f, QStringLiteral("DBNome"), QStringLiteral("LIVRARIA MODELO LTDA"));
    drv::click(f, QStringLiteral("BtnConfirmar"));
    EXPECT_TRUE(ui.messages().empty()) << ui.texts().join(QLatin1Char('|')).toStdString();
    // Once saved, the account is no longer new, and its code is locked at once.
    EXPECT_FALSE(f.DBCodigo->isEnabled());
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM CONTA WHERE CODIGO='123456789' AND NUMBCO='341' AND "
                                   "NUMAGE='04567' AND NOMEAGE='CENTRO' AND NOME='LIVRARIA MODELO LTDA'")),
              1);

    // An existing account: the bank changes, the code cannot.
    drv::click(f, QStringLiteral("BtnAlterar"));
    EXPECT_FALSE(f.DBCodigo->isEnabled());
    EXPECT_EQ(drv::text(f, QStringLiteral("DBBanco")), QStringLiteral("341 - ITAU"));
    drv::setText(f, QStringLiteral("DBBanco"), QStringLiteral("001 - BANCO DO BRASIL"));
    EXPECT_EQ(f.LblNomeBco->text(), QStringLiteral("BANCO DO BRASIL"));
    drv::click(f, QStringLiteral("BtnConfirmar"));
    // The row is found under its unchanged code, and the bank code keeps its leading zeros.
    EXPECT_EQ(scalar(QStringLiteral("SELECT NUMBCO FROM CONTA WHERE CODIGO='123456789'")).toString(), QStringLiteral("001"));
}

} // namespace

// Outside the unnamed namespace, but in the same source file, where the fixture's name can still
// be used.
NVX_INSTANTIATE_DB_TEST(CadastrosBoletoTest);
