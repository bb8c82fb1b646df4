/*
 * Drives the generic code registry TFrmCad through its buttons and checks both the messages shown
 * and the rows left in the database. The form works on the shared dataset dm_->Cad, and its window
 * title tells it which table's rules apply, so a test usually opens Cad on a statement and sets
 * the title before it clicks. Answers and modal handlers are queued on ScopedUi beforehand,
 * because a click or a modal call returns when the screen is done. The last test reaches the same
 * form through the main window's commands.
 */
#include "core/principal/comandos.h"
#include "core/forms/telas.h"
#include "core/principal/comandoscadastros.h"
#include "core/sistema/tdm.h"
#include "core/testing/sistematest.h"
#include "parties/registropartes.h"
#include "parties/tfrmcad.h"
#include "platform/base/utf8.h"
#include "platform/testing/screendriver.h"
#include "platform/testing/scriptedui.h"

#include <QDialog>
#include <QLineEdit>
#include <QTableView>
#include <QToolButton>
#include <functional>
#include <gtest/gtest.h>

using nvx::parties::TFrmCad;
using nvx::testing::ScopedUi;
namespace drv = nvx::testing;

using nvx::u8;

namespace {

// Every test starts with three specialities, one of them used by a book; counts such as 2 after a
// deletion or 4 after an insertion start from these three.
class CadTest : public nvx::testing::SistemaTest {
protected:
    void SetUp() override
    {
        SistemaTest::SetUp();
        exec(QStringLiteral("INSERT INTO ESPEC (CODIGO, NOME) VALUES ('ROM', 'ROMANCE'), ('POE', 'POESIA'), "
                             "('HIS', 'HISTORIA')"));
        // SUBJ3 refers to POE, which puts that speciality in use; no seeded row refers to ROM or
        // HIS.
        exec(QStringLiteral("INSERT INTO LIVROS (NBOOK, TITLE, SUBJ3) VALUES ('000001', 'ODES', 'POE')"));
    }

    // Cad on a statement, as the openers set it.
    void abreCad(const QString& sql)
    {
        // Closed first because a test may put Cad on another statement while it is still open, as
        // the deletion cases do.
        dm_->Cad.close();
        dm_->Cad.setSql(sql);
        dm_->Cad.open();
    }

    // Reads the rows by number instead of moving the cursor, so the current record stays where the
    // test left it. The names come in the dataset's order, which the expected lists rely on.
    QStringList nomes()
    {
        QStringList out;
        auto& cad = dm_->Cad;
        const int campo = cad.fieldByName(QStringLiteral("NOME")).index();
        for (int r = 0; r < cad.rowCount(); ++r)
            out << cad.valueAt(r, campo).toString();
        return out;
    }
};

TEST_P(CadTest, ExclusaoRecusadaEnquantoOCodigoEstaEmUso)
{
    struct Caso {
        const char* caption;
        const char* sql;
        const char* codigo;
        const char* recusa; // empty: deleted
    };
    // Type R sits on a row of TIPO 'F' and type E on one of TIPO 'C', so the pair shows that the
    // in-use check looks at customers alone.
    exec(QStringLiteral("INSERT INTO TIPO_CLIENTE (CODIGO, NOME) VALUES ('R', 'REVENDA'), ('E', 'ESCOLA')"));
    exec(QStringLiteral("INSERT INTO CLIFORN (CODIGO, TIPO, NOME, TIPO_CLI) VALUES ('000100', 'F', 'EDITORA', 'R'), "
                         "('000200', 'C', 'COLEGIO', 'E')"));
    const Caso casos[] = {
        {"Cadastro de Especialidades", "select * from espec order by nome", "POE",
         "Esta especialidade está em uso. Não é possível excluí-la"},
        {"Cadastro de Especialidades", "select * from espec order by nome", "HIS", ""},
        // A type that only a supplier row carries is not in use by customers.
        {"Cadastro de Tipos de Clientes", "select * from tipo_cliente order by codigo", "R", ""},
        {"Cadastro de Tipos de Clientes", "select * from tipo_cliente order by codigo", "E",
         "Este tipo de cliente está em uso. Não é possível excluí-lo"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.caption) + " " + c.codigo);
        ScopedUi ui;
        abreCad(QString::fromLatin1(c.sql));
        TFrmCad f;
        f.setWindowTitle(u8(c.caption));
        f.show();
        // The button deletes the current record, so the cursor is put on the case's code once the
        // form is up. A failed search stops the test, as it would otherwise go on with another
        // row.
        ASSERT_TRUE(dm_->Cad.locate(QStringLiteral("CODIGO"), QString::fromLatin1(c.codigo)));
        const int antes = dm_->Cad.recordCount();
        // Yes is queued just for the codes that may go. A code in use is expected to be refused
        // with a message in place of the question.
        if (!*c.recusa)
            ui.answer(nvx::ui::Yes);
        drv::click(f, QStringLiteral("BtnExcluir"));
        if (*c.recusa) {
            EXPECT_EQ(ui.lastText(), u8(c.recusa));
            EXPECT_EQ(ui.messages().back().caption, u8("Atenção:"));
            EXPECT_EQ(dm_->Cad.recordCount(), antes);
        } else {
            EXPECT_EQ(ui.lastText(), u8("Confirma a exclusão do registro?"));
            EXPECT_EQ(dm_->Cad.recordCount(), antes - 1);
        }
    }
    // Of the three specialities HIS went, leaving 2; of the two customer types R went, leaving 1.
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM ESPEC")), 2);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM TIPO_CLIENTE")), 1);

    // Under a caption of no such table nothing is deleted.
    ScopedUi ui;
    abreCad(QStringLiteral("select * from espec order by nome"));
    TFrmCad f;
    f.setWindowTitle(QStringLiteral("Cadastro de Escolas de Teste"));
    // The title decides what may be deleted: Cad is open on the two specialities left, yet under
    // this title the click neither asks nor removes anything.
    drv::click(f, QStringLiteral("BtnExcluir"));
    EXPECT_TRUE(ui.messages().empty());
    EXPECT_EQ(dm_->Cad.recordCount(), 2);
}

// The ui of a test in which a product starts using the section while the user is
// asked to confirm its deletion.
class UsoDuranteAPergunta : public ScopedUi {
public:
    // Runs while the question is open, before the answer reaches the screen; when empty, the
    // question behaves as in ScopedUi.
    std::function<void()> aoPerguntar;
    nvx::ui::Button message(const QString& caption, const QString& text, nvx::ui::Icon icon, int buttons,
                            nvx::ui::Button padrao) override
    {
        // Matching the text keeps the hook to the question. The refusal that follows also passes
        // through here and would otherwise insert the same book a second time.
        if (text == u8("Confirma a exclusão do registro?") && aoPerguntar)
            aoPerguntar();
        // Handing over to the base keeps the queued answers and the record of shown texts working.
        return ScopedUi::message(caption, text, icon, buttons, padrao);
    }
};

// Section 001 is free when the button is clicked, so the question appears. The book inserted
// during it carries 001 in CST, and the Yes must then end in a refusal, which requires a check
// after the answer and not just before it.
TEST_P(CadTest, CodigoQuePassaAEstarEmUsoNaPerguntaNaoEExcluido)
{
    exec(QStringLiteral("INSERT INTO SECAO (CODIGO, NOME) VALUES ('001', 'LITERATURA')"));
    UsoDuranteAPergunta ui;
    ui.aoPerguntar = [this] { exec(QStringLiteral("INSERT INTO LIVROS (NBOOK, TITLE, CST) VALUES ('000002', 'X', '001')")); };
    abreCad(QStringLiteral("select * from secao order by codigo"));
    TFrmCad f;
    f.setWindowTitle(u8("Cadastro de Seção"));
    f.show();
    ui.answer(nvx::ui::Yes);
    drv::click(f, QStringLiteral("BtnExcluir"));
    EXPECT_EQ(ui.lastText(), u8("Esta seção tem produtos cadastrados. Não é possível excluí-la"));
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM SECAO")), 1);
    EXPECT_EQ(dm_->Cad.recordCount(), 1);
}

TEST_P(CadTest, FiltrarPeloNomeEVoltarATodos)
{
    ScopedUi ui;
    abreCad(QStringLiteral("select * from espec order by codigo"));
    TFrmCad f;
    f.setWindowTitle(QStringLiteral("Cadastro de Especialidades"));
    f.show();
    // The lower-case "ia" must be found inside HISTORIA and POESIA, whatever the case, and leaves
    // ROMANCE out.
    drv::setText(f, QStringLiteral("EdtPesquisa"), QStringLiteral("ia"));
    drv::click(f, QStringLiteral("BtnFiltrar"));
    EXPECT_EQ(nomes(), (QStringList{QStringLiteral("HISTORIA"), QStringLiteral("POESIA")}));
    drv::setText(f, QStringLiteral("EdtPesquisa"), QString());
    drv::pressKey(*f.EdtPesquisa, Qt::Key_Return); // Enter filters as the button does
    EXPECT_EQ(nomes().size(), 3);
    EXPECT_TRUE(ui.messages().empty());
}

TEST_P(CadTest, IncluirGravaEAsEspecialidadesSeguem)
{
    ScopedUi ui;
    abreCad(QStringLiteral("select * from espec order by codigo"));
    // Opened before the insertion, so that finding INF in it later shows the screen brought this
    // second dataset up to date, not just Cad.
    dm_->ESPEC.open();
    TFrmCad f;
    f.setWindowTitle(QStringLiteral("Cadastro de Especialidades"));
    f.show();
    drv::click(f, QStringLiteral("BtnIncluir"));
    drv::setText(f, QStringLiteral("DBCodigo"), QStringLiteral("INF"));
    drv::setText(f, QStringLiteral("DBNome"), QStringLiteral("INFANTIL"));
    drv::click(f, QStringLiteral("BtnConfirmar"));
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM ESPEC WHERE CODIGO='INF' AND NOME='INFANTIL'")), 1);
    EXPECT_TRUE(dm_->ESPEC.locate(QStringLiteral("CODIGO"), QStringLiteral("INF")));
    EXPECT_EQ(dm_->Cad.recordCount(), 4);
}

TEST_P(CadTest, EscolheDevolveOCodigoEONome)
{
    ScopedUi ui;
    // Queued before Escolhe is called, since that call builds the form itself and does not return
    // until the dialog closes.
    ui.onModal([](QDialog& d) {
        auto& f = static_cast<TFrmCad&>(d);
        EXPECT_EQ(f.windowTitle(), QStringLiteral("Cadastro de Especialidades"));
        // Escolhe opens the registry for choosing: adding is disabled, deleting is hidden and the
        // select button is shown.
        EXPECT_FALSE(f.BtnIncluir->isEnabled());
        EXPECT_FALSE(f.BtnSelecionar->isHidden());
        EXPECT_TRUE(f.BtnExcluir->isHidden());
        f.GrdManutencao->setCurrentIndex(f.GrdManutencao->model()->index(1, 0)); // by name: POESIA
        drv::click(d, QStringLiteral("BtnSelecionar"));
        return -1;
    });
    QString codigo, nome;
    ASSERT_TRUE(TFrmCad::Escolhe(QStringLiteral("Cadastro de Especialidades"),
                                 QStringLiteral("select * from espec order by nome"), codigo, nome));
    EXPECT_EQ(codigo, QStringLiteral("POE"));
    EXPECT_EQ(nome, QStringLiteral("POESIA"));

    ui.onModal([](QDialog& d) {
        drv::click(d, QStringLiteral("BtnCancelar2"));
        return -1;
    });
    // Cancelling is told by the false result. The two strings still hold POE and POESIA from the
    // first choice, so they are not checked here.
    EXPECT_FALSE(TFrmCad::Escolhe(QStringLiteral("Cadastro de Status"), QStringLiteral("select * from status"), codigo,
                                  nome));
}

TEST_P(CadTest, EscolasSoSelecaoEFornecedoresPelaPesquisa)
{
    exec(QStringLiteral("INSERT INTO CLIFORN (CODIGO, TIPO, NOME, TIPO_CLI) VALUES ('000300', 'C', 'COLEGIO A', 'I'), "
                         "('000301', 'C', 'LIVRARIA B', 'R'), ('000302', 'F', 'DISTRIBUIDORA C', '')"));
    ScopedUi ui;
    {
        // Cad is not opened here, because under this title the screen loads its own rows. The
        // block destroys this form before Cad is opened again for the suppliers.
        TFrmCad f;
        f.setWindowTitle(QStringLiteral("Cadastro de Escolas"));
        f.AtivaSelecao();
        ui.onModal([](QDialog& d) {
            auto& cad = static_cast<TFrmCad&>(d);
            for (QToolButton* b : {cad.BtnIncluir, cad.BtnAlterar, cad.BtnVisualizar, cad.BtnExcluir, cad.BtnCancelar2})
                EXPECT_TRUE(b->isHidden()) << b->objectName().toStdString();
            // With the other buttons hidden, the two that remain are expected side by side at the
            // left, 81 pixels apart.
            EXPECT_EQ(cad.BtnSelecionar->x(), 5);
            EXPECT_EQ(cad.BtnSair->x(), 86);
            drv::click(d, QStringLiteral("BtnSair"));
            return -1;
        });
        f.showModal();
        EXPECT_EQ(nomes(), QStringList{QStringLiteral("COLEGIO A")}); // the schools, loaded by the screen
        EXPECT_FALSE(f.Selecionado);
    }

    // Suppliers: an empty search leaves the list as it was; a text searches the names.
    abreCad(QStringLiteral("select codigo, nome from fornec where 1=0"));
    TFrmCad f;
    f.setWindowTitle(QStringLiteral("Cadastro de Fornecedores"));
    f.show();
    drv::click(f, QStringLiteral("BtnFiltrar"));
    // The condition 1=0 gives the columns without rows, so the list starts empty and an empty
    // search must not fill it.
    EXPECT_TRUE(nomes().isEmpty());
    drv::setText(f, QStringLiteral("EdtPesquisa"), QStringLiteral("distri"));
    drv::click(f, QStringLiteral("BtnFiltrar"));
    // Filtering the opened statement could give no row, so this name shows that the search ran a
    // query of its own on the suppliers.
    EXPECT_EQ(nomes(), QStringList{QStringLiteral("DISTRIBUIDORA C")});
}

TEST_P(CadTest, FornecedorIncluidoNoPickerVaiParaCliforn)
{
    ScopedUi ui;
    abreCad(QStringLiteral("select codigo, nome from fornec where 1=0"));
    TFrmCad f;
    f.setWindowTitle(QStringLiteral("Cadastro de Fornecedores"));
    f.DefinirBotoes(true);
    f.show();
    // Both rounds type the same code: the first is saved, the second meets the primary key of
    // CLIFORN, made of CODIGO and TIPO.
    for (int vez = 0; vez < 2; ++vez) {
        drv::click(f, QStringLiteral("BtnIncluir"));
        drv::setText(f, QStringLiteral("DBCodigo"), QStringLiteral("800005"));
        drv::setText(f, QStringLiteral("DBNome"), QStringLiteral("EDITORA NOVA"));
        drv::click(f, QStringLiteral("BtnConfirmar"));
    }
    // The second time the code is taken: the key refuses it and the record page stays.
    EXPECT_EQ(ui.texts(), QStringList{QStringLiteral("Duplicidade de Chaves")});
    EXPECT_TRUE(f.NaFicha());
    drv::click(f, QStringLiteral("BtnCancelar"));
    // The form was given just a code and a name, so TIPO, ATIVO, FJ and CONTRIBUINTE must have
    // been filled in on saving. A count of 1 also shows that the refused second round left no row.
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM CLIFORN WHERE CODIGO='800005' AND TIPO='F' AND NOME='EDITORA NOVA' "
                                   "AND ATIVO='S' AND FJ='J' AND CONTRIBUINTE=?"),
                    {true}),
              1);
}

TEST_P(CadTest, CadastrosDaJanelaPrincipalAbremATabelaDoComando)
{
    // Both registrations are needed: one supplies the commands run below, the other the screens
    // that are opened by name.
    nvx::core::registraComandosCadastros();
    nvx::parties::registraTelas();
    // A destructor does the clearing so that it happens however the test ends, and no command or
    // screen stays registered for the next one.
    struct Limpa {
        ~Limpa()
        {
            nvx::core::limpaComandos();
            nvx::core::limpaTelas();
        }
    } limpa;
    exec(QStringLiteral("INSERT INTO BANCOS (CODIGO, NOME) VALUES ('001', 'BANCO DO BRASIL')"));
    struct Caso {
        const char* entrada;
        const char* caption;
        const char* primeiro;
    };
    for (const Caso& c : {Caso{"aCad_Bancos", "Cadastro de Bancos", "BANCO DO BRASIL"},
                          Caso{"MnuEspec", "Cadastro de Especialidades", "HISTORIA"}}) {
        SCOPED_TRACE(c.entrada);
        ScopedUi ui;
        // Filled in by the handler and compared after the command returns; had no dialog opened,
        // they would stay empty and the comparisons would fail.
        QString caption, primeiro;
        ui.onModal([&](QDialog& d) {
            caption = d.windowTitle();
            // Column 1 of the grid is the name, and row 0 shows which table and order the command
            // opened: HISTORIA comes first among the specialities.
            primeiro = drv::child<QTableView>(d, QStringLiteral("GrdManutencao")).model()->index(0, 1).data().toString();
            return -1;
        });
        nvx::core::executaComando(QString::fromLatin1(c.entrada));
        EXPECT_EQ(caption, u8(c.caption));
        EXPECT_EQ(primeiro, u8(c.primeiro));
    }
}

} // namespace

// Tests written with TEST_P run only once their suite is instantiated with parameters, which this
// macro does for CadTest.
NVX_INSTANTIATE_DB_TEST(CadTest);
