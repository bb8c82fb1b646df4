#include "core/principal/tests/janelatest.h"

#include "core/admin/consultaprotegida.h"
#include "core/admin/tfrmsql.h"
#include "platform/db/dberror.h"
#include "core/principal/senhas.h"
#include "platform/sheet/leitorplanilha.h"
#include "platform/testing/printto.h"
#include "platform/testing/screendriver.h"
#include "platform/testing/scriptedui.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTemporaryDir>

using namespace nvx::core;
using nvx::testing::ScopedUi;
using nvx::u8;
namespace t = nvx::testing;

namespace {

class ConsoleTest : public testes::JanelaTest {
protected:
    void SetUp() override
    {
        JanelaTest::SetUp();
        try {
        usuario("CAIO", {QStringLiteral("SQL_")});
        usuario("SUPORTE", {});
        nvx::installSettings().set(QStringLiteral("Suporte/SenhaConsole"), GeraHashSenha(QStringLiteral("tec 42")));
        PreparaPapelConsulta(conn());
        for (const char* nb : {"000001", "000002"})
            conn().exec(QStringLiteral("insert into LIVROS (NBOOK, TITLE, ISBN1) values (?, ?, ?)"),
                        {u8(nb), QStringLiteral("DOM CASMURRO"), QStringLiteral("0850000000")});
        } catch (const nvx::db::DbError& e) { FAIL() << e.messageWithDetail().toStdString() << e.sql().toStdString(); }
    }

    int livros() { return conn().scalar(QStringLiteral("select count(*) from LIVROS")).toInt(); }
    QString titulo(const char* nb)
    {
        return conn().scalar(QStringLiteral("select TITLE from LIVROS where NBOOK = ?"), {u8(nb)}).toString();
    }

    // The console of a user who gave the support password.
    std::unique_ptr<TFrmSQL> consoleDe(const char* nome)
    {
        entra(nome);
        auto f = std::make_unique<TFrmSQL>();
        f->FormShow();
        if (f->PG->currentWidget() == f->Senha) {
            t::setText(*f, QStringLiteral("EdtSenha"), QStringLiteral("  TEC 42 "));
            t::click(*f, QStringLiteral("BtnOK"));
        }
        EXPECT_EQ(f->PG->currentWidget(), f->Tab);
        return f;
    }

    // Runs the editor's text as a query; answers the messages shown.
    static QStringList consulta(TFrmSQL& f, const QString& sql)
    {
        f.Memo1->setPlainText(sql);
        ScopedUi ui;
        t::click(f, QStringLiteral("btnEditar"));
        return ui.texts();
    }
};

// A user who only queries: whatever the statement tries, the engine refuses it or
// stops it, and neither the database nor the file system changes.
TEST_P(ConsoleTest, AReadOnlyUserCannotChangeOrReadWhatIsClosedToHim)
{
    auto f = consoleDe("CAIO");
    EXPECT_FALSE(f->btnExecutar->isEnabled());
    EXPECT_FALSE(f->btnGravar->isEnabled());
    f->Protegida.tempoLimite = 1;
    QTemporaryDir pasta;
    const QString arquivo = pasta.filePath(QStringLiteral("x"));
    const char* const casos[] = {
        "select * from  us",
        "select * from \"US\"",
        "SELECT NOME, FILIAL FROM Empresa",
        "select * into x from livros",
        "create table x (a int)",
        "with d as (delete from livros returning *) select * from d",
        "update livros set title = 'X'",
        "select 1; delete from livros",
        "select pg_sleep(200)",
        "with recursive c(n) as (select 1 union all select n + 1 from c) select count(*) from c",
    };
    for (const char* sql : casos) {
        const QStringList msgs = consulta(*f, u8(sql));
        EXPECT_EQ(msgs.size(), 1) << sql;
        EXPECT_FALSE(f->SQL.active()) << sql;
    }
    const QString copia = QStringLiteral("copy livros to program 'touch %1'").arg(arquivo);
    const QString anexo = QStringLiteral("attach database '%1' as y").arg(arquivo);
    for (const QString& sql : {copia, anexo}) {
        EXPECT_EQ(consulta(*f, sql).size(), 1) << sql.toStdString();
        EXPECT_FALSE(QFile::exists(arquivo)) << sql.toStdString();
    }
    // Refusals by the engine say so in the console's words.
    EXPECT_EQ(consulta(*f, QStringLiteral("select * from  us")), QStringList{u8("Tabela ou Comando não permitido!")});
    EXPECT_EQ(consulta(*f, QStringLiteral("delete from livros")), QStringList{u8("Tabela ou Comando não permitido!")});
    EXPECT_EQ(livros(), 2);
    EXPECT_EQ(titulo("000001"), QStringLiteral("DOM CASMURRO"));
    EXPECT_FALSE(conn().tableExists(QStringLiteral("x")));

    // Products can be read, and a column named like a command is no command.
    EXPECT_TRUE(consulta(*f, QStringLiteral("select nbook, title as last_update from livros order by nbook")).isEmpty());
    ASSERT_TRUE(f->SQL.active());
    EXPECT_EQ(f->SQL.fieldByName(QStringLiteral("LAST_UPDATE")).asString(), QStringLiteral("DOM CASMURRO"));
    EXPECT_EQ(f->sttPainel->text(), QStringLiteral(" 2 registro(s) selecionado(s)."));
    // An edit in the grid stays in memory: the buttons that write are not his,
    // and their handlers refuse as well.
    f->SQL.edit();
    f->SQL.fieldByName(QStringLiteral("NBOOK")).setValue(QStringLiteral("999999"));
    f->SQL.post();
    f->btnGravarClick();
    f->Memo1->setPlainText(QStringLiteral("delete from livros"));
    f->btnExecutarClick();
    EXPECT_EQ(livros(), 2);
    // The run ends with the query.
    t::click(*f, QStringLiteral("btnLimpar"));
    EXPECT_TRUE(f->sttPainel->text().isEmpty());
}

TEST_P(ConsoleTest, TheSupportUserChangesDataByStatementAndByTheGrid)
{
    auto f = consoleDe("SUPORTE");
    EXPECT_TRUE(f->btnExecutar->isEnabled());
    f->Memo1->setPlainText(QStringLiteral("update livros set title = 'MEMORIAS' where nbook = '000002'"));
    {
        ScopedUi ui;
        t::pressKey(*f->Memo1, Qt::Key_F6);
        EXPECT_TRUE(ui.texts().isEmpty()) << ui.lastText().toStdString();
    }
    EXPECT_EQ(titulo("000002"), QStringLiteral("MEMORIAS"));

    EXPECT_TRUE(consulta(*f, QStringLiteral("select * from livros order by nbook")).isEmpty());
    EXPECT_EQ(f->sttPainel->text(), QStringLiteral(" 2 registro(s) selecionado(s)."));
    f->SQL.first();
    f->SQL.edit();
    f->SQL.fieldByName(QStringLiteral("TITLE")).setValue(QStringLiteral("QUINCAS BORBA"));
    f->SQL.post();
    f->SQL.last();
    f->SQL.remove();
    // Nothing is written before "Gravar".
    EXPECT_EQ(titulo("000001"), QStringLiteral("DOM CASMURRO"));
    EXPECT_EQ(livros(), 2);
    t::pressKey(*f->Memo1, Qt::Key_F7);
    EXPECT_EQ(titulo("000001"), QStringLiteral("QUINCAS BORBA"));
    EXPECT_EQ(livros(), 1);
    EXPECT_FALSE(f->SQL.active());
    EXPECT_TRUE(f->sttPainel->text().isEmpty());
}

TEST_P(ConsoleTest, OnlyTheSelectionRunsAndTheGridGoesToASpreadsheet)
{
    auto f = consoleDe("CAIO");
    f->Memo1->setPlainText(QStringLiteral("select nbook, isbn1, title from livros order by nbook\ndelete from livros"));
    QTextCursor c = f->Memo1->textCursor();
    c.setPosition(0);
    c.movePosition(QTextCursor::EndOfLine, QTextCursor::KeepAnchor);
    f->Memo1->setTextCursor(c);
    {
        ScopedUi ui;
        t::pressKey(*f->Memo1, Qt::Key_F5);
        EXPECT_TRUE(ui.texts().isEmpty()) << ui.lastText().toStdString();
    }
    ASSERT_TRUE(f->SQL.active());

    QTemporaryDir pasta;
    const QString arquivo = pasta.filePath(QStringLiteral("consulta"));
    {
        ScopedUi ui;
        ui.answerFile(arquivo);
        t::click(*f, QStringLiteral("btnPlanilha"));
        EXPECT_EQ(ui.lastText(), QStringLiteral("Planilha gerada com sucesso."));
    }
    QList<nvx::sheet::LinhaPlanilha> linhas;
    QString erro;
    ASSERT_TRUE(nvx::sheet::LeitorPlanilha::le(arquivo + QStringLiteral(".xlsx"), QString(), linhas, &erro))
        << erro.toStdString();
    ASSERT_EQ(linhas.size(), 3);
    EXPECT_EQ(linhas[0].value(0).toString().toUpper(), QStringLiteral("NBOOK"));
    EXPECT_EQ(linhas[1].value(0).toString(), QStringLiteral("000001"));
    EXPECT_EQ(linhas[2].value(1).toString(), QStringLiteral("0850000000"));

    // Blank editor: nothing runs; an empty grid: nothing to save.
    t::click(*f, QStringLiteral("btnLimpar"));
    f->Memo1->setPlainText(QStringLiteral("   \n "));
    EXPECT_TRUE(consulta(*f, QString()).isEmpty());
    ScopedUi ui;
    t::click(*f, QStringLiteral("btnPlanilha"));
    EXPECT_EQ(ui.texts(), QStringList{u8("Não existem dados para gerar a planilha")});
}

TEST_P(ConsoleTest, ThreeWrongPasswordsCloseTheConsoleAndTheCountStartsAgain)
{
    entra("CAIO");
    TFrmSQL f;
    const auto tenta = [&f](const QStringList& senhas) {
        ScopedUi ui;
        int resultado = 0;
        ui.onModal([&](QDialog&) {
            for (const QString& s : senhas) {
                if (!f.isVisible())
                    break;
                t::setText(f, QStringLiteral("EdtSenha"), s);
                t::click(f, QStringLiteral("BtnOK"));
                EXPECT_TRUE(f.EdtSenha->text().isEmpty());
            }
            resultado = f.PG->currentWidget() == f.Tab ? 1 : 0;
            if (f.isVisible())
                f.setModalResult(nvx::ui::mrOk);
            return -1;
        });
        f.showModal();
        return resultado;
    };
    EXPECT_EQ(tenta({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("tec 42")}), 1);
    EXPECT_EQ(tenta({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}), 0);
    EXPECT_EQ(f.modalResult(), int(nvx::ui::mrCancel));
    // A new showing starts on the password page with the count at zero.
    EXPECT_EQ(tenta({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("TEC 42")}), 1);
}

TEST_P(ConsoleTest, TheTopPanelMovesInStepsOfTwentyBetweenItsLimits)
{
    auto f = consoleDe("SUPORTE");
    EXPECT_EQ(f->pnlSQL->height(), 129);
    t::click(*f, QStringLiteral("BitBtn1"));
    EXPECT_EQ(f->pnlSQL->height(), 129);
    for (int i = 0; i < 12; ++i)
        t::click(*f, QStringLiteral("BitBtn2"));
    EXPECT_EQ(f->pnlSQL->height(), 329);
    t::click(*f, QStringLiteral("BitBtn1"));
    EXPECT_EQ(f->pnlSQL->height(), 309);
}

TEST(ConsoleTexto, OneStatementIsToldApartFromSeveral)
{
    struct Caso {
        const char* sql;
        bool uma;
    };
    const Caso casos[] = {
        {"select 1", true},
        {"select 1;  \n", true},
        {"select ';' as a from livros", true},
        {"select 1 -- ; delete\n", true},
        {"select $x$;$x$", true},
        {"select 1; delete from livros", false},
        {"select 1 /* ; */; drop table us", false},
        {"select 'a''; b'; update us set admin = 1", false},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(UmaSoInstrucao(u8(c.sql)), c.uma) << c.sql;
}

NVX_INSTANTIATE_DB_TEST(ConsoleTest);

} // namespace
