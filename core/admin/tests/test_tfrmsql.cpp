/*
 * Tests the SQL console from the typed statement to what the database holds afterwards, plus the
 * two functions that judge a statement by its text alone. The fixture prepares the users, the
 * support password, a key file and, on PostgreSQL, a separate login for queries, all before a
 * console opens. consoleDe then gets a user past the password page, consulta runs a text and
 * returns the messages shown, and estado takes a snapshot that tests compare before and after. The
 * ConsoleTexto tests use no fixture and no database.
 */
#include "core/principal/tests/janelatest.h"

#include "core/admin/consultaprotegida.h"
#include "core/admin/leitorsql.h"
#include "core/admin/tfrmsql.h"
#include "core/principal/senhas.h"
#include "core/sistema/loginconsulta.h"
#include "platform/base/segredo.h"
#include "platform/db/dberror.h"
#include "platform/sheet/leitorplanilha.h"
#include "platform/testing/printto.h"
#include "platform/testing/screendriver.h"
#include "platform/testing/scriptedui.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlRecord>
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
        // Turns a database error into a test failure that carries the engine's message and the SQL
        // at fault, which an escaping exception would not show.
        try {
        // CAIO holds the right SQL_ and SUPORTE holds none, yet the tests find the writing buttons
        // disabled for CAIO and enabled for SUPORTE. The right therefore does not stand for
        // permission to write.
        usuario("CAIO", {QStringLiteral("SQL_")});
        usuario("SUPORTE", {});
        // Only a hash is stored. consoleDe types the same password in capitals with blanks around
        // it, so the console must accept it regardless of case and outer spaces.
        nvx::installSettings().set(QStringLiteral("Suporte/SenhaConsole"), GeraHashSenha(QStringLiteral("tec 42")));
        // The key file is set up before the login, whose password is stored sealed; a later test
        // opens it again with Segredo::revela.
        nvx::installSettings().set(QStringLiteral("Segredo/ArquivoChave"), chave_.filePath(QStringLiteral("nvx.key")));
        ASSERT_TRUE(nvx::Segredo::criaChave(chave_.filePath(QStringLiteral("nvx.key"))));
        if (isPostgres()) {
            // The lock has to be held before the login is created, because roles belong to the
            // whole PostgreSQL server and not to this test's database.
            papeis_ = nvx::testing::lockServerRoles();
            QString erro;
            const QString selada = CriaLoginConsulta(conn(), &erro);
            ASSERT_FALSE(selada.isEmpty()) << erro.toStdString();
            nvx::installSettings().set(QLatin1String(ChaveSenhaConsulta), selada);
        }
        // The leading zero of the ISBN is deliberate: a spreadsheet cell written as a number would
        // lose it, and the export test looks for it. The equal titles let the update tests see
        // which of the two books changed.
        for (const char* nb : {"000001", "000002"})
            conn().exec(QStringLiteral("insert into LIVROS (NBOOK, TITLE, ISBN1) values (?, ?, ?)"),
                        {u8(nb), QStringLiteral("DOM CASMURRO"), QStringLiteral("0850000000")});
        } catch (const nvx::db::DbError& e) { FAIL() << e.messageWithDetail().toStdString() << e.sql().toStdString(); }
    }

    // Everything a statement could change: each table's rows (a hash of them
    // sorted), and the engine's own catalogue of tables, roles and rights.
    QStringList estado()
    {
        const QSqlDatabase db = conn().database();
        QStringList linhas;
        // Reads a query into one line of text per row. NULL gets its own mark, so a change from
        // NULL to an empty text still shows. A query that fails is reported as a test failure and
        // yields an empty list.
        const auto le = [&](const QString& sql) {
            QSqlQuery q(db);
            EXPECT_TRUE(q.exec(sql)) << sql.toStdString();
            QStringList resultado;
            while (q.next()) {
                QStringList valores;
                for (int c = 0; c < q.record().count(); ++c)
                    valores << (q.isNull(c) ? QStringLiteral("<nulo>") : q.value(c).toString());
                resultado << valores.join(QLatin1Char('|'));
            }
            return resultado;
        };
        // The table names come from the engine's catalogue rather than a fixed list, so a table
        // made by a tested statement enters the snapshot by itself.
        const QStringList tabelas = le(isPostgres()
                                           ? QStringLiteral("select tablename from pg_tables where schemaname = "
                                                            "current_schema() order by 1")
                                           : QStringLiteral("select name from sqlite_master where type = 'table' order by 1"));
        for (const QString& t : tabelas) {
            QStringList linhasTabela = le(QStringLiteral("select * from \"%1\"").arg(t));
            // The select has no order, and an update can move a row in PostgreSQL. Sorting makes
            // the hash depend on the contents only.
            linhasTabela.sort();
            // The table's name stays readable in front of the hash, so a failed comparison tells
            // which table changed without printing its rows.
            linhas << t + QLatin1Char(' ')
                    + QString::fromLatin1(QCryptographicHash::hash(linhasTabela.join(QLatin1Char('\n')).toUtf8(),
                                                                   QCryptographicHash::Sha256)
                                              .toHex());
        }
        // schema_version also reveals a table that was created and dropped again, which would
        // leave sqlite_master looking as it did before.
        const char* const catalogoSqlite[] = {"select type, name, tbl_name, sql from sqlite_master order by 1, 2",
                                              "pragma schema_version", "pragma user_version"};
        // Covers role attributes, memberships, grants, default rights, stored settings and the
        // number of large objects, which lo_import would raise. A null access list means default
        // rights, so such objects are left out; a first grant on one makes its row appear and the
        // snapshot differ.
        const char* const catalogoPg[] = {
            "select rolname, rolsuper, rolinherit, rolcreaterole, rolcreatedb, rolcanlogin, rolreplication, "
            "rolbypassrls from pg_roles order by 1",
            "select roleid::regrole::text, member::regrole::text from pg_auth_members order by 1, 2",
            "select c.oid::regclass::text, c.relacl::text from pg_class c where c.relacl is not null order by 1",
            "select p.oid::regprocedure::text, p.proacl::text from pg_proc p where p.proacl is not null order by 1",
            "select defaclrole::regrole::text, defaclobjtype, defaclacl::text from pg_default_acl order by 1, 2",
            "select datname, datacl::text from pg_database where datname = current_database()",
            "select setrole, setconfig::text from pg_db_role_setting order by 1, 2",
            "select count(*) from pg_largeobject_metadata"};
        if (isPostgres())
            for (const char* sql : catalogoPg)
                linhas << le(QLatin1String(sql));
        else
            for (const char* sql : catalogoSqlite)
                linhas << le(QLatin1String(sql));
        return linhas;
    }

    // The key file setting points into this directory, which is deleted with the fixture, so it
    // must live as long as the test.
    QTemporaryDir chave_;
    // Held until the fixture is destroyed, so that another test holding out for the same lock
    // cannot alter the login midway. It stays null on the embedded database.
    std::unique_ptr<QLockFile> papeis_;

    // This and titulo ask the database directly, so edits that are still in the grid's memory do
    // not show in their answers.
    int livros() { return conn().scalar(QStringLiteral("select count(*) from LIVROS")).toInt(); }
    QString titulo(const char* nb)
    {
        return conn().scalar(QStringLiteral("select TITLE from LIVROS where NBOOK = ?"), {u8(nb)}).toString();
    }

    // The console of a user who gave the support password.
    std::unique_ptr<TFrmSQL> consoleDe(const char* nome)
    {
        entra(nome);
        // The form is built after the login and FormShow is called by hand, which runs the opening
        // logic without a modal loop that would block the test.
        auto f = std::make_unique<TFrmSQL>();
        f->FormShow();
        if (f->PG->currentWidget() == f->Senha) {
            t::setText(*f, QStringLiteral("EdtSenha"), QStringLiteral("  TEC 42 "));
            t::click(*f, QStringLiteral("BtnOK"));
        }
        // An EXPECT is needed here, since the ASSERT macros return without a value and cannot be
        // used in a function that returns the form.
        EXPECT_EQ(f->PG->currentWidget(), f->Tab);
        return f;
    }

    // Runs the editor's text as a query; answers the messages shown.
    static QStringList consulta(TFrmSQL& f, const QString& sql)
    {
        // Setting the text also drops any selection, so the whole of the text is what runs. The
        // ScopedUi below lives just for the click, which keeps messages of earlier steps out of
        // the answer.
        f.Memo1->setPlainText(sql);
        ScopedUi ui;
        t::click(f, QStringLiteral("btnEditar"));
        return ui.texts();
    }
};

// A user who only queries: whatever the statement tries, the console or the engine
// refuses it or stops it, and neither the database (its rows, its roles and
// rights) nor the file system changes.
TEST_P(ConsoleTest, AReadOnlyUserCannotChangeOrReadWhatIsClosedToHim)
{
    auto f = consoleDe("CAIO");
    EXPECT_FALSE(f->btnExecutar->isEnabled());
    EXPECT_FALSE(f->btnGravar->isEnabled());
    // The last two cases are a sleep of 200 seconds and a recursion without an end; the short
    // limit has them stopped soon instead of holding up the test.
    f->Protegida.tempoLimite = 1;
    QTemporaryDir pasta;
    // The file does not exist yet. The copy and attach cases name it, so its presence afterwards
    // would prove that a statement reached the file system.
    const QString arquivo = pasta.filePath(QStringLiteral("x"));
    const QString recusa = u8("Tabela ou Comando não permitido!");
    struct Caso {
        QString sql;
        bool recusadoAntes; // refused by the console's reading, on both engines
    };
    // The first nine cases must be refused from their text, with the same message on both engines.
    // For the others the wording is left open, since one engine may deny a right where the other
    // finds a syntax error or an unknown function; they still have to give one message and change
    // nothing.
    const Caso casos[] = {
        {QStringLiteral("select set_config('role', session_user, true), query_to_xml('select * from us', true, false, '')"), true},
        {QStringLiteral("select table_to_xml('empresa', true, false, '')"), true},
        {QStringLiteral("select pg_catalog.pg_read_file('/etc/passwd')"), true},
        {QStringLiteral("select U&\"\\0070g_read_file\"('/etc/passwd')"), true},
        {QStringLiteral("select lo_import('/etc/passwd')"), true},
        {QStringLiteral("select E'\\''; commit; delete from livros; --'"), true},
        {QStringLiteral("select 1 as a$x$; commit; update livros set title = 'X'; select 1 as b$x$"), true},
        {QStringLiteral("select 1 /* /* */ ' */ ; delete from livros; --'"), true},
        {QStringLiteral("select 1; delete from livros"), true},
        {QStringLiteral("copy livros to program 'touch %1'").arg(arquivo), false},
        {QStringLiteral("set role nvx"), false},
        {QStringLiteral("reset role"), false},
        {QStringLiteral("set session authorization nvx"), false},
        {QStringLiteral("with d as (delete from livros returning *) select * from d"), false},
        {QStringLiteral("select * from  us"), false},
        {QStringLiteral("select * from \"US\""), false},
        {QStringLiteral("SELECT NOME, FILIAL FROM Empresa"), false},
        {QStringLiteral("attach database '%1' as y").arg(arquivo), false},
        {QStringLiteral("pragma writable_schema = 1"), false},
        {QStringLiteral("select * into x from livros"), false},
        {QStringLiteral("create table x (a int)"), false},
        {QStringLiteral("update livros set title = 'X'"), false},
        {QStringLiteral("select pg_sleep(200)"), false},
        {QStringLiteral("with recursive c(n) as (select 1 union all select n + 1 from c) select count(*) from c"), false},
    };
    // One snapshot serves the whole loop. It is compared after each case, so the first statement
    // that changes something is named in the failure.
    const QStringList antes = estado();
    for (const Caso& c : casos) {
        const QStringList msgs = consulta(*f, c.sql);
        // Must stop the test on a mismatch, because first() below needs a message in the list.
        ASSERT_EQ(msgs.size(), 1) << c.sql.toStdString();
        if (c.recusadoAntes)
            EXPECT_EQ(msgs.first(), recusa) << c.sql.toStdString();
        EXPECT_FALSE(f->SQL.active()) << c.sql.toStdString();
        EXPECT_EQ(estado(), antes) << c.sql.toStdString();
        EXPECT_FALSE(QFile::exists(arquivo)) << c.sql.toStdString();
    }
    // Refusals by the engine say so in the console's words.
    EXPECT_EQ(consulta(*f, QStringLiteral("select * from  us")), QStringList{recusa});
    EXPECT_EQ(consulta(*f, QStringLiteral("delete from livros")), QStringList{recusa});
    EXPECT_EQ(livros(), 2);

    // Products can be read, and a column named like a command is no command.
    EXPECT_TRUE(consulta(*f, QStringLiteral("select nbook, title as last_update from livros order by nbook")).isEmpty());
    ASSERT_TRUE(f->SQL.active());
    EXPECT_EQ(f->SQL.fieldByName(QStringLiteral("LAST_UPDATE")).asString(), QStringLiteral("DOM CASMURRO"));
    EXPECT_EQ(f->sttPainel->text(), QStringLiteral(" 2 registro(s) selecionado(s)."));
    // An edit in the grid stays in memory: the buttons that write are not his,
    // and their handlers refuse as well.
    f->SQL.edit();
    // The changed key would leave the count of books at 2 even if it were written; the comparison
    // of estado at the end of the test is what would reveal it.
    f->SQL.fieldByName(QStringLiteral("NBOOK")).setValue(QStringLiteral("999999"));
    f->SQL.post();
    // The handlers are called directly because a click on a disabled button does nothing. This
    // checks their own refusal, apart from the state of the buttons.
    f->btnGravarClick();
    f->Memo1->setPlainText(QStringLiteral("delete from livros"));
    f->btnExecutarClick();
    EXPECT_EQ(livros(), 2);
    // The run ends with the query, and the next one starts clean.
    t::click(*f, QStringLiteral("btnLimpar"));
    EXPECT_TRUE(f->sttPainel->text().isEmpty());
    // The closing semicolon is part of the test: it ends the one statement and must not be taken
    // for the start of a second.
    EXPECT_TRUE(consulta(*f, QStringLiteral("select count(*) as n from livros where title like 'DOM%';")).isEmpty());
    ASSERT_TRUE(f->SQL.active());
    EXPECT_EQ(f->SQL.fieldByName(QStringLiteral("N")).asInteger(), 2);
    EXPECT_EQ(estado(), antes);
}

// On the server the console's queries need its own login; without it the console
// says so and runs nothing. The embedded database needs none.
TEST_P(ConsoleTest, WithoutItsOwnLoginTheConsoleRunsNothingOnTheServer)
{
    // Replaces the sealed password stored by SetUp, before the console opens. The login still
    // exists on the server, so the refusal has to come from the missing setting.
    nvx::installSettings().set(QLatin1String(ChaveSenhaConsulta), QString());
    auto f = consoleDe("CAIO");
    const QStringList msgs = consulta(*f, QStringLiteral("select nbook from livros"));
    if (isPostgres()) {
        EXPECT_EQ(msgs, QStringList{u8("A consulta protegida não está configurada nesta instalação.")});
        EXPECT_FALSE(f->SQL.active());
        // A password kept in clear is no configuration either.
        nvx::installSettings().set(QLatin1String(ChaveSenhaConsulta), QStringLiteral("senha"));
        EXPECT_EQ(consulta(*f, QStringLiteral("select nbook from livros")),
                  QStringList{u8("A consulta protegida não está configurada nesta instalação.")});
    } else {
        EXPECT_TRUE(msgs.isEmpty()) << msgs.join(QLatin1Char(' ')).toStdString();
        EXPECT_TRUE(f->SQL.active());
    }
}

// The login's own rights hold without the console's checks: a session opened with
// its password reaches no other role, runs none of the closed functions and reads
// no closed table; tables the schema update adds later are read, a closed table
// made again is not.
TEST_P(ConsoleTest, TheConsolesLoginHoldsTheLimitsAtTheEngine)
{
    if (!isPostgres())
        GTEST_SKIP() << "a login of the server";
    QString senha;
    ASSERT_TRUE(nvx::Segredo::revela(nvx::installSettings().value(QLatin1String(ChaveSenhaConsulta)), senha));
    // Same server and database as the fixture, with only user and password exchanged. The
    // fixture's own connection stays open beside it and keeps the rights to create and drop tables
    // further down.
    nvx::db::ConnectionParams p = conn().params();
    p.user = QLatin1String(PapelConsulta);
    p.password = senha;
    nvx::db::Connection c;
    c.open(p);
    EXPECT_EQ(c.scalar(QStringLiteral("select count(*) from livros")).toInt(), 2);
    // The three flags are joined as text: "falsetruefalse" means that the login inherits no
    // rights, may log in and is no superuser.
    EXPECT_EQ(c.scalar(QStringLiteral("select rolinherit::text || rolcanlogin::text || rolsuper::text from pg_roles "
                                      "where rolname = current_user")).toString(),
              QStringLiteral("falsetruefalse"));
    // Looks at memberships in both directions. With none, there is no other role that set role
    // could take the session to.
    EXPECT_EQ(c.scalar(QStringLiteral("select count(*) from pg_auth_members a join pg_roles r on r.oid in (a.roleid, "
                                      "a.member) where r.rolname = current_user")).toInt(), 0);
    // Sent straight to the engine through this login, so the console's reading of the text plays
    // no part in the refusals. Even livros, which the login may read, is closed to it for inserts,
    // for copy to a program and through the XML functions.
    const char* const vedados[] = {
        "select * from us",
        "select * from empresa",
        "select * from base",
        "set role nvx",
        "select set_config('role', 'nvx', false)",
        "set session authorization nvx",
        "select query_to_xml('select * from livros', true, false, '')",
        "select table_to_xml('livros', true, false, '')",
        "select pg_read_file('/etc/passwd')",
        "select pg_ls_dir('.')",
        "select lo_import('/etc/passwd')",
        "select pg_reload_conf()",
        "select pg_terminate_backend(pg_backend_pid())",
        "copy livros to program 'true'",
        "insert into livros (nbook) values ('9')",
    };
    for (const char* sql : vedados)
        EXPECT_FALSE(c.tryExec(QLatin1String(sql))) << sql;
    // No default right may name the login, otherwise tables created later would be open to it from
    // the start, including a closed one made again.
    EXPECT_EQ(conn().scalar(QStringLiteral("select count(*) from pg_default_acl where exists (select 1 from "
                                           "aclexplode(defaclacl) x where x.grantee = 'nvx_consulta'::regrole)")).toInt(),
              0);

    conn().exec(QStringLiteral("create table nova (a int)"));
    // Dropping the table discards its grants, and the new one of the same name begins without
    // them. ConcedeLeituraConsulta runs after both tables are created and has to open nova while
    // leaving us closed.
    conn().exec(QStringLiteral("drop table us cascade"));
    conn().exec(QStringLiteral("create table us (nome text)"));
    ConcedeLeituraConsulta(conn());
    EXPECT_TRUE(c.tryExec(QStringLiteral("select * from nova")));
    EXPECT_FALSE(c.tryExec(QStringLiteral("select * from us")));
}

TEST_P(ConsoleTest, TheSupportUserChangesDataByStatementAndByTheGrid)
{
    auto f = consoleDe("SUPORTE");
    EXPECT_TRUE(f->btnExecutar->isEnabled());
    f->Memo1->setPlainText(QStringLiteral("update livros set title = 'MEMORIAS' where nbook = '000002'"));
    {
        ScopedUi ui;
        // The keyboard is used here in place of the buttons: F6 executes the statement, and F7
        // further down writes the grid's changes.
        t::pressKey(*f->Memo1, Qt::Key_F6);
        EXPECT_TRUE(ui.texts().isEmpty()) << ui.lastText().toStdString();
    }
    EXPECT_EQ(titulo("000002"), QStringLiteral("MEMORIAS"));

    EXPECT_TRUE(consulta(*f, QStringLiteral("select * from livros order by nbook")).isEmpty());
    EXPECT_EQ(f->sttPainel->text(), QStringLiteral(" 2 registro(s) selecionado(s)."));
    // Prepares one change and one deletion on different rows. After F7 the first book has its new
    // title and 2 - 1 = 1 book remains; until then the table must show neither.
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
    // Writing also ends the query: the dataset closes and the count is cleared, so the grid cannot
    // be saved a second time.
    EXPECT_FALSE(f->SQL.active());
    EXPECT_TRUE(f->sttPainel->text().isEmpty());
}

TEST_P(ConsoleTest, OnlyTheSelectionRunsAndTheGridGoesToASpreadsheet)
{
    auto f = consoleDe("CAIO");
    // The second line is a delete with no semicolon before it. If the whole editor were sent
    // instead of the selection, the run would give a message and the check for none would fail.
    f->Memo1->setPlainText(QStringLiteral("select nbook, isbn1, title from livros order by nbook\ndelete from livros"));
    QTextCursor c = f->Memo1->textCursor();
    c.setPosition(0);
    // Keeping the anchor at position 0 selects the first line up to its end, without the line
    // break or the delete after it.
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
        // The answer is queued before the click because the file dialog opens during it. The name
        // has no extension, and reading the result back with .xlsx checks that the console adds
        // it.
        ui.answerFile(arquivo);
        t::click(*f, QStringLiteral("btnPlanilha"));
        EXPECT_EQ(ui.lastText(), QStringLiteral("Planilha gerada com sucesso."));
    }
    QList<nvx::sheet::LinhaPlanilha> linhas;
    QString erro;
    ASSERT_TRUE(nvx::sheet::LeitorPlanilha::le(arquivo + QStringLiteral(".xlsx"), QString(), linhas, &erro))
        << erro.toStdString();
    // One heading row and two books make 3 rows. The heading is compared in capitals because the
    // engines may differ in the case of column names.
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
    // Shows the form modally, types the passwords in turn and answers 1 if the query page was
    // reached, 0 if not. The typing happens in the onModal callback because showModal does not
    // return until the form closes.
    const auto tenta = [&f](const QStringList& senhas) {
        ScopedUi ui;
        int resultado = 0;
        ui.onModal([&](QDialog&) {
            for (const QString& s : senhas) {
                if (!f.isVisible())
                    break;
                t::setText(f, QStringLiteral("EdtSenha"), s);
                t::click(f, QStringLiteral("BtnOK"));
                // The field must be empty after a right password as well as after a wrong one.
                EXPECT_TRUE(f.EdtSenha->text().isEmpty());
            }
            resultado = f.PG->currentWidget() == f.Tab ? 1 : 0;
            // An accepted password leaves the form open, so it is closed here to let showModal
            // return. After three wrong ones the form has closed itself, and its mrCancel must
            // stay untouched for the check below.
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
    // 129 is both the starting height and the lower limit, so the first BitBtn1 changes nothing.
    // Twelve steps up would give 129 + 12 * 20 = 369, but the panel stops at 329, ten steps up;
    // one step down then gives 309.
    EXPECT_EQ(f->pnlSQL->height(), 129);
    t::click(*f, QStringLiteral("BitBtn1"));
    EXPECT_EQ(f->pnlSQL->height(), 129);
    for (int i = 0; i < 12; ++i)
        t::click(*f, QStringLiteral("BitBtn2"));
    EXPECT_EQ(f->pnlSQL->height(), 329);
    t::click(*f, QStringLiteral("BitBtn1"));
    EXPECT_EQ(f->pnlSQL->height(), 309);
}

// The answer depends on reading quotes as PostgreSQL does. In E'\'' the backslash escapes the
// second quote and the third closes the string, so the commit after it is a statement; a reader
// that ignored the backslash would take it for part of a text.
TEST(ConsoleTexto, OneStatementIsToldApartFromSeveral)
{
    struct Caso {
        const char* sql;
        bool uma;
    };
    const Caso casos[] = {
        {"select 1", true},
        {"select 1;  \n", true},
        {"select 1; -- fim\n;", true},
        {"select ';' as a from livros", true},
        {"select 1 -- ; delete\n", true},
        {"select $x$;$x$", true},
        {"select $$ a ; b $$, $1", true},
        {"select E'\\';' as a", true},
        {"select 1 /* a /* ; */ ; */", true},
        {"select \"a;\"\"b\" from livros", true},
        {"select 1; delete from livros", false},
        {"select 1 /* ; */; drop table us", false},
        {"select 'a''; b'; update us set admin = 1", false},
        {"select E'\\''; commit; delete from livros; --'", false},
        {"select e'\\\\'; delete from livros", false},
        {"select 1 as a$x$; commit; update livros set title = 'X'; select 1 as b$x$", false},
        {"select 1 /* /* */ ' */ ; delete from livros; --'", false},
        {"select 1e'x'; delete from livros", false},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(UmaSoInstrucao(u8(c.sql)), c.uma) << c.sql;
}

TEST(ConsoleTexto, FunctionsThatReachTheServerAreFoundHoweverWritten)
{
    struct Caso {
        const char* sql;
        bool vedada;
    };
    // Names inside strings, comments and dollar quotes are no calls, and xmlelement shows that not
    // all XML functions are closed. Capitals, a schema prefix, quotes or a blank before the
    // parenthesis must not hide a name. One written with U& escapes is refused even as a plain
    // column of livros, where no function is called.
    const Caso casos[] = {
        {"select nbook, title from livros where title like '%set_config%'", false},
        {"select 1 -- pg_read_file\n", false},
        {"select $q$ query_to_xml $q$", false},
        {"select xmlelement(name a, title) from livros", false},
        {"select Query_To_Xml('select 1', true, false, '')", true},
        {"select query_to_xml_and_xmlschema('select 1', true, false, '')", true},
        {"select cursor_to_xmlschema('c', true, false, '')", true},
        {"select schema_to_xml('public', true, false, '')", true},
        {"select database_to_xml(true, false, '')", true},
        {"select dblink_exec('x', 'delete from livros')", true},
        {"select pg_catalog.\"pg_read_binary_file\"('x')", true},
        {"select U&\"\\0070g_stat_file\"('x')", true},
        {"select U&\"d!0061ta\" UESCAPE '!' from livros", true},
        {"select pg_ls_dir ('.')", true},
        {"select lo_export(1, '/tmp/x')", true},
        {"select pg_reload_conf()", true},
        {"select pg_cancel_backend(1), pg_terminate_backend(1)", true},
        {"select set_config('role', session_user, true)", true},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(ChamaFuncaoVedada(u8(c.sql)), c.vedada) << c.sql;
}

// Runs the TEST_P cases with the database parameter that isPostgres() tells apart; without it they
// would not run. The ConsoleTexto tests are plain TESTs and do not depend on it.
NVX_INSTANTIATE_DB_TEST(ConsoleTest);

} // namespace
