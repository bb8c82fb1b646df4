// The book search of Bib on both engines over a small catalog, with the lookups and
// the stock-row routines that work beside it.
#include "core/bib/bib_busca.h"
#include "core/bib/bib_estoque.h"
#include "core/bib/bib_lookups.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdm.h"
#include "core/testing/esquemas.h"
#include "platform/db/connection.h"
#include "platform/db/dberror.h"
#include "platform/db/transaction.h"
#include "platform/db/schemaupdater.h"
#include "platform/db/sqlparams.h"
#include "platform/report/printers.h"
#include "platform/testing/dbfixture.h"
#include "platform/testing/printto.h"
#include "platform/testing/scriptedui.h"
#include <QSqlDriver>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <gtest/gtest.h>

// Texts in failure messages as text.

using namespace nvx;
using nvx::core::DM;
using nvx::core::principal;

namespace {

// One catalog row as UTF-8 literals. The defaulted members come last, so a plain row names only
// the first five. To set a later one, the ones before it must be written out: 000005 repeats
// "000100" just to reach statcd "X".
struct Livro {
    const char* nbook;
    const char* isbn;
    // Matched from its start only, while autor below is matched anywhere. That is why "olst" finds
    // TOLSTOI's books: not through this column but through "LIEV TOLSTÓI".
    const char* author;
    const char* autor;
    const char* title;
    const char* publisher = "000100";
    // "X" hides the book from a default search unless the working branch has stock of it. "U" and
    // "S" both count as used copies: mode "U" returns 000008 and 000009.
    const char* statcd = "";
    bool ativo = true;
};

// The fixture catalog: codes tell what each row is there for.
const Livro Catalogo[] = {
    {"000001", "9780306406157", "ASSIS", "MACHADO DE ASSIS", "DOM CASMURRO"},
    {"000002", "0747532699", "ROWLING", "J. K. ROWLING", "HARRY POTTER E A PEDRA FILOSOFAL", "000200"},
    {"000003", "9788535902775", "TOLSTOI", "LIEV TOLSTÓI", "GUERRA E PAZ"},
    {"000004", "9788535902776", "WELLS", "H. G. WELLS", "A GUERRA DOS MUNDOS", "000200"},
    {"000005", "1234567", "ASSIS", "MACHADO DE ASSIS", "MEMÓRIAS PÓSTUMAS", "000100", "X"},  // out of print, no stock
    {"000006", "000001", "ASSIS", "MACHADO DE ASSIS", "QUINCAS BORBA", "000100", "X"},       // out of print, stock here
    {"000007", "", "ASSIS", "MACHADO DE ASSIS", "HELENA", "000100", "", false},             // inactive
    {"000008", "", "ASSIS", "MACHADO DE ASSIS", "DOM CASMURRO (USADO)", "000100", "U"},
    {"000009", "", "TOLSTOI", "LIEV TOLSTÓI", "GUERRA E PAZ (SEBO)", "000200", "S"},
    {"000010", "", "O'NEILL", "EUGENE O'NEILL", "LONGA JORNADA 100% _NOITE_ ADENTRO"},
    {"000011", "", "ÁVILA", "TERESA D'ÁVILA", "ÁGUA VIVA"},
    {"000012", "", "X", "FULANO 100 NOITES", "LONGA JORNADA 1000 NOITES"},
    {"000013", "", "QUINTANA", "MARIO QUINTANA", "ESCONDERIJOS DO TEMPO", "000100", "X"}, // out of print, stock elsewhere
};

// Base of the three database suites. It publishes a TDM over the test connection through the
// global DM, because most Bib routines are called without a connection and leave their rows in
// DM's datasets, where the tests read them. The working branch is 001 throughout, and the helpers
// below write rows with plain SQL, so the data does not depend on the routines under test.
class BibTest : public nvx::testing::DbTest {
protected:
    // The complete schema, since the suites touch tables from LIVROS to SERV_CORREIOS. The index
    // test also compares the database with this same schema through SchemaUpdater.
    const db::Schema* schema() override { return &nvx::testing::esquemaCompleto(); }
    void SetUp() override
    {
        // The base goes first because the TDM below is built on conn().
        DbTest::SetUp();
        // principal() outlives the test, so its branch is kept here and put back in TearDown;
        // otherwise "001" would leak into whatever runs next.
        filialAntes_ = principal().vFilial;
        principal().vFilial = QStringLiteral("001");
        dm_ = std::make_unique<core::TDM>(conn());
        // DM is a plain pointer that owns nothing; dm_ keeps the object alive for the length of
        // the test.
        DM = dm_.get();
    }
    void TearDown() override
    {
        // The reverse of SetUp: DM is cleared before its object dies, so it never points at a
        // destroyed TDM, and the TDM goes before the base ends its own part, since it was built on
        // conn().
        DM = nullptr;
        dm_.reset();
        principal().vFilial = filialAntes_;
        DbTest::TearDown();
    }
    void exec(const QString& sql, const QVariantList& params = {}) { conn().exec(sql, params); }
    QVariant scalar(const QString& sql, const QVariantList& params = {}) { return conn().scalar(sql, params); }
    // Texts that may carry accents are decoded from UTF-8 explicitly; the code, publisher and
    // status are plain ASCII and go in as const char*, which QVariant stores as a QString.
    void livro(const Livro& l)
    {
        exec(QStringLiteral("INSERT INTO LIVROS (NBOOK, ISBN1, AUTHOR, AUTOR, TITLE, PUBLISHER, STATCD, ATIVO) "
                            "VALUES (?,?,?,?,?,?,?,?)"),
             {l.nbook, QString::fromUtf8(l.isbn), QString::fromUtf8(l.author), QString::fromUtf8(l.autor),
              QString::fromUtf8(l.title), l.publisher, l.statcd, l.ativo});
    }
    // Writes one stock row with the quantities it does not take set to 0, not null. A book this is
    // not called for has no row at all, which the searches see as null stock columns through their
    // left join.
    void estoque(const QString& nbook, const QString& filial, int disp, int reserva = 0, const QString& locest = {})
    {
        exec(QStringLiteral("INSERT INTO ESTOQUE (NBOOK, FILIAL, DISP, RESERVA, EXAME, EV, QTPED, CONSIG, DP, LOCEST) "
                            "VALUES (?,?,?,?,0,0,0,0,0,?)"),
             {nbook, filial, disp, reserva, locest});
    }
    void catalogo()
    {
        for (const Livro& l : Catalogo)
            livro(l);
        // These three rows decide the out-of-print cases. 000006 has stock in branch 001 and so
        // passes the default filter; 000013 has it only in 002 and stays hidden; 000005 has none.
        // 000001 has one of its three copies reserved, for the net quantity check.
        estoque(QStringLiteral("000001"), QStringLiteral("001"), 3, 1, QStringLiteral("A12"));
        estoque(QStringLiteral("000006"), QStringLiteral("001"), 2);
        estoque(QStringLiteral("000013"), QStringLiteral("002"), 5);
    }
    // The company row of the working branch with its two stock-line settings.
    void empresa(bool soDisp, bool mostraCsg = false)
    {
        // The old row goes first, so a test can call this several times with other settings and
        // still have a single row.
        exec(QStringLiteral("DELETE FROM EMPRESA"));
        exec(QStringLiteral("INSERT INTO EMPRESA (FILIAL, SODISP, MOSTRARCSG) VALUES ('001', ?, ?)"), {soDisp, mostraCsg});
        // Reopened so that DM->Empr takes the row just written instead of what it read before.
        DM->Empr.close();
        DM->Empr.open();
    }
    // Reads one column of the whole dataset in its order. An inactive dataset gives an empty list,
    // so a search that opened nothing compares equal to {}. The walk moves the cursor of ds:
    // fields read afterwards come from where it ended.
    static QStringList codigos(db::DataSet& ds, const char* campo = "nbook")
    {
        QStringList out;
        if (!ds.active())
            return out;
        for (ds.first(); !ds.eof(); ds.next())
            out << ds[QString::fromLatin1(campo)].asString();
        return out;
    }

    // Owner of the object DM points at.
    std::unique_ptr<core::TDM> dm_;
    QString filialAntes_;
};

// Adds a second way into the search: selecionados runs only the condition, without the count, the
// messages or DM's datasets of PesquisaLivros, so the same search can be compared with and without
// the indexes.
class BibBuscaTest : public BibTest {
protected:
    // The books the search's condition selects, by code, with or without the indexes.
    QStringList selecionados(const QString& codigo, const QString& autor, const QString& titulo, const QString& modo,
                             bool porPalavras, bool comIndices)
    {
        const Bib::CondicaoLivros c = Bib::CondicaoPesquisaLivros(conn().dialect(), codigo, autor, titulo, modo,
                                                                  porPalavras, comIndices);
        db::Query q(&conn());
        // The condition is appended right after the join, so it has to bring its own "where". The
        // branch is tested in the "on" part, which keeps books without a stock row there; in the
        // "where" they would drop out. Ordering by code makes two results comparable even when
        // different plans deliver the rows in a different order.
        q.setSql(QStringLiteral("select lv.nbook from livros lv left join estoque on (lv.nbook=estoque.nbook and "
                                "estoque.filial=:filial)")
                 + c.sql + QStringLiteral(" order by lv.nbook"));
        // The branch belongs to this join and is set here; the condition hands over its own values
        // in c.params.
        q.setParam(QStringLiteral("filial"), principal().vFilial);
        for (auto it = c.params.constBegin(); it != c.params.constEnd(); ++it)
            q.setParam(it.key(), it.value());
        q.open();
        return codigos(q);
    }
};

// One search with its five inputs and the codes it must return. An empty esperados also means that
// the search must return false and show the "not found" message.
struct Caso {
    const char* codigo;
    const char* autor;
    const char* titulo;
    const char* modo;
    bool porPalavras;
    QStringList esperados; // in the order of the result (author, title)
};

// Runs a table of searches over one catalog and checks four things for each: the return value, the
// rows in order, the message and the count in qtlv. A new rule of the search is best added as one
// more row here.
TEST_P(BibBuscaTest, EachModeAndCodeFormSelectsItsBooks)
{
    catalogo();
    // Some rows worth tracing: " 6 " finds nothing because a short code is not filled up with
    // zeros to 000006. 0306406152 becomes 978 + 030640615 with the new check digit 7, the ISBN of
    // 000001. ASSIS in default mode drops 000005 (out of print, no stock) and 000007 (inactive)
    // but keeps 000006. "1_0" finds nothing, though as a wildcard it would match "100". Case is
    // ignored but accents count: "água" finds 000011, "AGUA" does not.
    const Caso casos[] = {
        // A code of up to 6 characters is a book code, even when an ISBN holds the same digits.
        {"000001", "", "", "", false, {"000001"}},
        {" 6 ", "", "", "", false, {}},
        // 7 characters and more: ISBN only.
        {"1234567", "", "", "", false, {"000005"}},
        // ISBN-10 finds the EAN-13 and back; the mode does not filter a code search.
        {"0306406152", "", "", "", false, {"000001"}},
        {"9780747532699", "", "", "", false, {"000002"}},
        {"9780306406157", "", "", "U", false, {"000001"}},
        // Default mode: active, not out of print unless in stock here.
        {"", "ASSIS", "", "", false, {"000001", "000008", "000006"}},
        {"", "", "DOM CASMURRO", "", false, {"000001", "000008"}},
        {"", "", "ESCONDERIJOS", "", false, {}},
        // "H": every book of the author, active or not, out of print or not.
        {"", "ASSIS", "", "H", false, {"000001", "000008", "000007", "000005", "000006"}},
        // "U": used copies only.
        {"", "", "HARRY", "U", false, {}},
        {"", "", "GUERRA", "U", false, {"000009"}},
        {"", "", "GUERRA E PAZ", "U", false, {"000009"}},
        {"", "", "DOM", "U", false, {"000008"}},
        // A publisher code alone is a search of its books (with the default filter).
        {"", "", "", "000200", false, {"000002", "000009", "000004"}},
        {"", "", "GUERRA", "000200", true, {"000009", "000004"}},
        // The short author begins with the text, or the full author contains it.
        {"", "TOL", "", "", false, {"000003", "000009"}},
        {"", "olst", "", "", false, {"000003", "000009"}},
        {"", "ssis", "", "", false, {"000001", "000008", "000006"}},
        // Title: prefix, or the significant words in their order anywhere.
        {"", "", "guerra", "", false, {"000003", "000009"}},
        {"", "", "GUERRA", "", true, {"000003", "000009", "000004"}},
        {"", "", "GUERRA PAZ", "", true, {"000003", "000009"}},
        {"", "", "PAZ GUERRA", "", true, {}},
        {"", "", "POTTER PEDRA", "", true, {"000002"}},
        // Typed quotes, percent signs and underscores are just characters.
        {"", "O'NEILL", "", "", false, {"000010"}},
        {"", "", "LONGA JORNADA 100%", "", false, {"000010"}},
        {"", "", "LONGA JORNADA 100% _", "", false, {"000010"}},
        {"", "", "LONGA JORNADA 1_0", "", false, {}},
        {"", "", "%", "", false, {}},
        {"", "D'ÁVILA", "", "", false, {"000011"}},
        {"", "", "água", "", false, {"000011"}},
        {"", "", "AGUA", "", false, {}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(QStringLiteral("codigo=%1 autor=%2 titulo=%3 modo=%4 palavras=%5")
                         .arg(c.codigo, QString::fromUtf8(c.autor), QString::fromUtf8(c.titulo), c.modo)
                         .arg(c.porPalavras)
                         .toStdString());
        // A new one for each case, so texts() holds only the messages of this search.
        nvx::testing::ScopedUi ui;
        // A search that finds nothing leaves PesqLv as it was. Without this close, the rows of the
        // case before would be read as the result of this one.
        DM->PesqLv.close();
        const bool achou = Bib::PesquisaLivros(QString::fromUtf8(c.codigo), QString::fromUtf8(c.autor),
                                               QString::fromUtf8(c.titulo), QString::fromUtf8(c.modo), c.porPalavras);
        EXPECT_EQ(achou, !c.esperados.isEmpty());
        EXPECT_EQ(codigos(DM->PesqLv), c.esperados);
        if (c.esperados.isEmpty())
            EXPECT_EQ(ui.texts(), QStringList{QStringLiteral("Não foram encontrados itens com estes critérios!")});
        else
            EXPECT_TRUE(ui.texts().isEmpty());
        // The count is checked for empty results too: qtlv must then say 0 and not keep the number
        // of an earlier search.
        EXPECT_EQ(DM->qtlv[QStringLiteral("qtde")].asInteger(), c.esperados.size());
    }
}

// Mode "P" delivers to LvEst, the list with all stock columns, while the other modes deliver to
// PesqLv. With SODISP on, the short list shows the available quantity less the reserved one.
TEST_P(BibBuscaTest, ModePFillsLvEstWithTheBranchStockAndSoDispNetsTheShortList)
{
    catalogo();
    nvx::testing::ScopedUi ui;
    ASSERT_TRUE(Bib::PesquisaLivros(QStringLiteral("000001"), {}, {}, QStringLiteral("P"), false));
    // Nothing has opened PesqLv yet in this test, so it would be active only if mode "P" had used
    // it.
    EXPECT_FALSE(DM->PesqLv.active());
    // A reference to the dataset itself, so after the second search below it shows the new rows.
    db::Query& lv = DM->LvEst;
    ASSERT_EQ(codigos(lv), QStringList{QStringLiteral("000001")});
    EXPECT_EQ(lv[QStringLiteral("locest")].asString(), QStringLiteral("A12"));
    EXPECT_EQ(lv[QStringLiteral("disp")].asInteger(), 3);
    EXPECT_EQ(lv[QStringLiteral("reserva")].asInteger(), 1);
    EXPECT_EQ(lv[QStringLiteral("autor")].asString(), QStringLiteral("MACHADO DE ASSIS"));

    // A book without a stock row in the branch is listed with empty stock columns.
    ASSERT_TRUE(Bib::PesquisaLivros(QStringLiteral("000002"), {}, {}, QStringLiteral("P"), false));
    // Null, not 0: the left join found no ESTOQUE row of 000002 in branch 001.
    EXPECT_TRUE(lv[QStringLiteral("disp")].isNull());

    ASSERT_TRUE(Bib::PesquisaLivros(QStringLiteral("000001"), {}, {}, {}, false));
    // Before empresa() sets SODISP the quantity is the stored one, 3; afterwards the same search
    // gives 3 - 1 reserved = 2.
    EXPECT_EQ(DM->PesqLv[QStringLiteral("disp")].asInteger(), 3);
    empresa(true);
    ASSERT_TRUE(Bib::PesquisaLivros(QStringLiteral("000001"), {}, {}, {}, false));
    EXPECT_EQ(DM->PesqLv[QStringLiteral("disp")].asInteger(), 2);
}

// Both ways to get false without a question, no criterion and no match, must keep the rows of the
// last good search, so a user's list is not lost to a failed search.
TEST_P(BibBuscaTest, RefusalsShowTheirMessageAndLeaveTheResultsAsTheyWere)
{
    catalogo();
    nvx::testing::ScopedUi ui;
    ASSERT_TRUE(Bib::PesquisaLivros(QStringLiteral("000003"), {}, {}, {}, false));

    // Fields holding only blanks count as empty, and the mode is no criterion: "H" alone does not
    // start a search.
    EXPECT_FALSE(Bib::PesquisaLivros(QStringLiteral("  "), QStringLiteral(" "), {}, QStringLiteral("H"), false));
    EXPECT_EQ(ui.lastText(), QStringLiteral("É necessário preencher pelo menos 1 campo de pesquisa."));
    EXPECT_FALSE(Bib::PesquisaLivros({}, {}, QStringLiteral("INEXISTENTE"), {}, false));
    EXPECT_EQ(ui.lastText(), QStringLiteral("Não foram encontrados itens com estes critérios!"));
    // Two messages for three searches: the one that found 000003 said nothing.
    EXPECT_EQ(ui.texts().size(), 2);
    // Still the row of the first search, after both failed ones.
    EXPECT_EQ(codigos(DM->PesqLv), QStringList{QStringLiteral("000003")});
}

// The question comes only above 200 matches. The test goes from 111 to 201 (answered No, then Yes)
// and ends at exactly 200.
TEST_P(BibBuscaTest, MoreThan200MatchesAskFirstAndExactly200DoNot)
{
    // One transaction around all 201 inserts instead of a commit for each.
    conn().beginTransaction();
    for (int i = 1; i <= 201; ++i)
        exec(QStringLiteral("INSERT INTO LIVROS (NBOOK, AUTHOR, TITLE, ATIVO) VALUES (?, 'AUTOR', ?, true)"),
             {QStringLiteral("%1").arg(i, 6, 10, QLatin1Char('0')), QStringLiteral("LOTE %1").arg(i)});
    conn().commit();

    nvx::testing::ScopedUi ui;
    // The number in the title is not padded, so the prefix "LOTE 1" takes 1 + 10 + 100 = 111
    // titles.
    ASSERT_TRUE(Bib::PesquisaLivros({}, QStringLiteral("AUTOR"), QStringLiteral("LOTE 1"), {}, false));
    EXPECT_EQ(DM->PesqLv.recordCount(), 111); // 1, 10-19, 100-199
    // The answer has to be set before the search, because the question is put and answered inside
    // the call.
    ui.answer(nvx::ui::No);
    EXPECT_FALSE(Bib::PesquisaLivros({}, QStringLiteral("AUTOR"), {}, {}, false));
    // One message in all, so the search with 111 matches did not ask.
    ASSERT_EQ(ui.messages().size(), 1u);
    const auto& pergunta = ui.messages().back();
    EXPECT_EQ(pergunta.caption, QStringLiteral("Atenção!"));
    EXPECT_EQ(pergunta.text, QStringLiteral("Foram encontrados 201 ítens com estes critérios. Continuar?"));
    EXPECT_EQ(pergunta.icon, nvx::ui::Icon::Question);
    EXPECT_EQ(pergunta.buttons, nvx::ui::Yes | nvx::ui::No);
    // Answering No returns false and leaves the earlier 111 rows in place, like the refusals
    // above.
    EXPECT_EQ(DM->PesqLv.recordCount(), 111);

    ui.answer(nvx::ui::Yes);
    ASSERT_TRUE(Bib::PesquisaLivros({}, QStringLiteral("AUTOR"), {}, {}, false));
    EXPECT_EQ(DM->PesqLv.recordCount(), 201);

    // The default mode skips inactive books, so this takes one match away: 201 becomes 200, the
    // largest number that opens without asking.
    exec(QStringLiteral("UPDATE LIVROS SET ATIVO = false WHERE NBOOK = '000201'"));
    // Drops the questions of the searches before, so the last check sees only what the 200-row
    // search showed.
    ui.clearMessages();
    ASSERT_TRUE(Bib::PesquisaLivros({}, QStringLiteral("AUTOR"), {}, {}, false));
    EXPECT_EQ(DM->PesqLv.recordCount(), 200);
    EXPECT_TRUE(ui.messages().empty());
}

// The indexes only narrow the candidates: over titles and authors with accents,
// ligatures, characters beyond the basic plane and the LIKE wildcards, every search
// selects exactly what the plain conditions select.
TEST_P(BibBuscaTest, IndexedSearchesSelectExactlyThePlainScanRows)
{
    const QStringList textos = {
        QStringLiteral("AÇÃO E REAÇÃO"), QStringLiteral("ação direta"), QStringLiteral("Ação"),
        QStringLiteral("ﬁLOSOFIA ﬁNAL"), QStringLiteral("FILOSOFIA FINAL"), QStringLiteral("STRAßE STRASSE"),
        QStringLiteral("ÉPICO Épico épico"), QStringLiteral("😀 SORRISO 😀"), QStringLiteral("100% _PURO_ \\ BARRA"),
        QStringLiteral("D'ÁGUA \"ASPAS\""), QStringLiteral("ABC"), QStringLiteral("ABCD\uFFFD"),
        QStringLiteral("ABC\uE000X"), QStringLiteral("İSTANBUL ıstanbul"), QStringLiteral("ΣΟΦΊΑ σοφία"),
        QStringLiteral("Ωmega ωMEGA"), QStringLiteral("ſANTO KELVIN \u212A ΛΌΓΟΣ λόγος"), QString(),
    };
    for (int i = 0; i < textos.size(); ++i) {
        // The short author comes from the other end of the list, so it differs from the title and
        // full author of the same row: row 000001 has the title "AÇÃO E REAÇÃO" and an empty
        // author. left(20) counts UTF-16 units; the emoji text has 13 and is not cut.
        const QString autor = textos.at(textos.size() - 1 - i).left(20);
        exec(QStringLiteral("INSERT INTO LIVROS (NBOOK, AUTHOR, AUTOR, TITLE, ATIVO) VALUES (?,?,?,?, true)"),
             {QStringLiteral("%1").arg(i + 1, 6, 10, QLatin1Char('0')), autor, textos.at(i), textos.at(i)});
    }
    // Searches in both cases, with text from the start or from the middle of the rows. "A", "AB"
    // and "ﬁ" are shorter than three characters and so cannot fill a trigram; they must still find
    // the same rows as the plain scan.
    const QStringList buscas = {
        QStringLiteral("AÇÃO"), QStringLiteral("açã"), QStringLiteral("ação e"), QStringLiteral("ﬁ"),
        QStringLiteral("ﬁLO"), QStringLiteral("FIL"), QStringLiteral("STRAß"), QStringLiteral("STRASSE"),
        QStringLiteral("épico"), QStringLiteral("ÉPI"), QStringLiteral("😀"), QStringLiteral("😀 S"),
        QStringLiteral("SORRISO 😀"), QStringLiteral("100%"), QStringLiteral("_PURO_"), QStringLiteral("\\ B"),
        QStringLiteral("D'Á"), QStringLiteral("\"ASPAS"), QStringLiteral("ABC"), QStringLiteral("ABCD"),
        QStringLiteral("AB"), QStringLiteral("İST"), QStringLiteral("ıst"), QStringLiteral("σοφ"),
        QStringLiteral("ΣΟΦ"), QStringLiteral("ωmega"), QStringLiteral("A"), QStringLiteral("SANTO"),
        QStringLiteral("kelvin k"), QStringLiteral("λόγοσ"), QStringLiteral("ΛΌΓΟΣ"),
    };
    for (const QString& b : buscas) {
        SCOPED_TRACE(b.toStdString());
        // "H" compares the text conditions alone; the empty mode adds the default filter on top of
        // them.
        for (const QString& modo : {QStringLiteral("H"), QString()}) {
            // The four pairs cover the author, the title as a prefix, the title by words, and
            // author and title together. The last argument is the only difference within a pair:
            // true uses the indexes, false does not.
            EXPECT_EQ(selecionados({}, b, {}, modo, false, true), selecionados({}, b, {}, modo, false, false));
            EXPECT_EQ(selecionados({}, {}, b, modo, false, true), selecionados({}, {}, b, modo, false, false));
            EXPECT_EQ(selecionados({}, {}, b, modo, true, true), selecionados({}, {}, b, modo, true, false));
            EXPECT_EQ(selecionados({}, b, b, modo, true, true), selecionados({}, b, b, modo, true, false));
        }
    }
    // And they are not empty by accident.
    EXPECT_EQ(selecionados({}, {}, QStringLiteral("ação"), {}, false, true).size(), 3);
    // Two rows for two reasons: 000007 has "ÉPICO" in its full author, and 000012 got the same
    // text as its short author from the reversed list.
    EXPECT_EQ(selecionados({}, QStringLiteral("épico"), {}, {}, false, true).size(), 2);
}

// First changes rows and checks that the word search follows; then removes the indexes, lets
// SchemaUpdater put them back and checks that they cover the rows already there.
TEST_P(BibBuscaTest, TheSearchIndexesFollowInsertsUpdatesDeletesAndAreRebuiltWhenMissing)
{
    catalogo();
    nvx::testing::ScopedUi ui;
    // Closes PesqLv first, since an empty search would leave the old rows in it. Mode "H" keeps
    // the active and out-of-print filters out, so only the text decides.
    auto porPalavras = [&](const char* titulo) {
        DM->PesqLv.close();
        Bib::PesquisaLivros({}, {}, QString::fromUtf8(titulo), QStringLiteral("H"), true);
        return codigos(DM->PesqLv);
    };
    // Changes the title and the full author at once, so both text indexes have an old entry to
    // drop and a new one to add.
    exec(QStringLiteral("UPDATE LIVROS SET TITLE = 'ANNA KARENINA', AUTOR = 'LEON TOLSTOI' WHERE NBOOK = '000003'"));
    // An update that touches no searched column: 000004 must still be found afterwards.
    exec(QStringLiteral("UPDATE LIVROS SET LIST = 10 WHERE NBOOK = '000004'"));
    exec(QStringLiteral("DELETE FROM LIVROS WHERE NBOOK = '000009'"));
    // Before the changes this found 000003 and 000009; the first has a new title and the second is
    // deleted. A leftover index entry would show up here.
    EXPECT_EQ(porPalavras("GUERRA PAZ"), QStringList{});
    EXPECT_EQ(porPalavras("GUERRA MUNDOS"), QStringList{QStringLiteral("000004")});
    EXPECT_EQ(porPalavras("KARENINA"), QStringList{QStringLiteral("000003")});
    // SQLite's full-text tables take commands as an INSERT into the column named like the table.
    // 'integrity-check' makes the index verify itself and fails if it is inconsistent, which shows
    // damage that no single search would.
    if (!isPostgres()) {
        for (const char* t : {"LIVROS_BUSCA_TITULO", "LIVROS_BUSCA_AUTOR"})
            EXPECT_TRUE(conn().tryExec(QStringLiteral("INSERT INTO %1 (%1) VALUES ('integrity-check')").arg(QLatin1String(t))));
    }

    // An installation whose catalog was there before the indexes gets them, over its rows.
    if (isPostgres()) {
        for (const char* i : {"LIVROS_TITLE_CI", "LIVROS_AUTHOR_CI", "LIVROS_TITLE_TRGM", "LIVROS_AUTOR_TRGM"})
            exec(QStringLiteral("DROP INDEX %1").arg(QLatin1String(i)));
    } else {
        for (const char* t : {"LIVROS_BUSCA_TITULO", "LIVROS_BUSCA_AUTOR"}) {
            exec(QStringLiteral("DROP TABLE %1").arg(QLatin1String(t)));
            // The triggers need their own DROP: removing the search table does not take them
            // along. Left in place they would still fire, or stand in the way of the ones created
            // anew.
            for (const char* evento : {"AI", "AD", "AU"})
                exec(QStringLiteral("DROP TRIGGER %1_%2").arg(QLatin1String(t), QLatin1String(evento)));
        }
    }
    // Four missing indexes on PostgreSQL, but two on SQLite, where a search table and its three
    // triggers count as one extra. Asking for pending() changes nothing, so apply() below still
    // has the work to do.
    EXPECT_EQ(db::SchemaUpdater(conn(), nvx::testing::esquemaCompleto()).pending().extrasCreated.size(), isPostgres() ? 4 : 2);
    const db::SchemaChanges feito = db::SchemaUpdater(conn(), nvx::testing::esquemaCompleto()).apply();
    // The rebuilt search tables are reported as extras, not as tables of the schema.
    EXPECT_TRUE(feito.tablesCreated.isEmpty());
    // A second look finds nothing left to do, so running the updater again is harmless to the
    // indexes.
    EXPECT_TRUE(db::SchemaUpdater(conn(), nvx::testing::esquemaCompleto()).pending().empty());
    // Neither row was written after the rebuild, so finding them proves that the new indexes were
    // filled from the existing rows and do not only follow later changes.
    EXPECT_EQ(porPalavras("KARENINA"), QStringList{QStringLiteral("000003")});
    EXPECT_EQ(porPalavras("POTTER"), QStringList{QStringLiteral("000002")});
}

// The searches reach the index that serves them, whatever the table's size (on the
// server engine, once the planner is told to avoid a plain scan of the tiny table).
TEST_P(BibBuscaTest, EachTextSearchIsServedByAnIndex)
{
    catalogo();
    // Holds for this connection's session. With a dozen rows PostgreSQL would find a full scan
    // cheaper than any index, and the plan would say nothing about a large table.
    if (isPostgres())
        exec(QStringLiteral("SET enable_seqscan = off"));
    // The plan of the count with the values written in (a server-side prepared
    // statement cannot be explained).
    auto plano = [&](const QString& autor, const QString& titulo, bool porPalavras) {
        // The last argument is left to its default, so this is the condition as a caller gets it
        // who does not mention the indexes.
        const Bib::CondicaoLivros c =
            Bib::CondicaoPesquisaLivros(conn().dialect(), {}, autor, titulo, QStringLiteral("H"), porPalavras);
        // Keyed by upper-case names, because the names in p.occurrences are looked up that way
        // below.
        QHash<QString, QVariant> valores{{QStringLiteral("FILIAL"), principal().vFilial}};
        for (auto it = c.params.constBegin(); it != c.params.constEnd(); ++it)
            valores.insert(it.key().toUpper(), it.value());
        // Parsing turns each :name into a "?" and lists the names in the order they occur, so a
        // name used twice takes two entries.
        const db::ParsedSql p = db::ParsedSql::parse(
            QStringLiteral("select count(*) from livros lv left join estoque on (lv.nbook=estoque.nbook and "
                           "estoque.filial=:filial)")
            + c.sql);
        QString sql = isPostgres() ? QStringLiteral("EXPLAIN ") : QStringLiteral("EXPLAIN QUERY PLAN ");
        int k = 0;
        // Puts the value of the k-th name in place of the k-th "?". This relies on every "?" in
        // the parsed text being a parameter; the statement must not carry one inside a literal.
        for (const QChar ch : p.text) {
            if (ch != QLatin1Char('?')) {
                sql += ch;
                continue;
            }
            // Formatted as text by the driver, which quotes the value and doubles quotes inside it
            // as its engine expects.
            QSqlField campo(QStringLiteral("v"), QMetaType(QMetaType::QString));
            campo.setValue(valores.value(p.occurrences.at(k++)));
            sql += conn().database().driver()->formatValue(campo);
        }
        QSqlQuery q(conn().database());
        EXPECT_TRUE(q.exec(sql)) << sql.toStdString();
        QString texto;
        // The readable plan is in the last column on both engines: the only one on PostgreSQL, the
        // detail after the ids on SQLite.
        while (q.next())
            texto += q.value(q.record().count() - 1).toString() + QLatin1Char('\n');
        // In upper case because PostgreSQL folds unquoted index names to lower case, while the
        // checks below spell them in capitals.
        return texto.toUpper();
    };
    const QString prefixo = plano({}, QStringLiteral("DOM"), false);
    const QString palavras = plano({}, QStringLiteral("GUERRA PAZ"), true);
    const QString autor = plano(QStringLiteral("ASSIS"), {}, false);
    if (isPostgres()) {
        // Prefix searches are served by the _CI indexes and searches inside the text by the _TRGM
        // ones. The author search needs both at once, since it accepts a match at the start of the
        // short author or anywhere in the full one.
        EXPECT_TRUE(prefixo.contains(QStringLiteral("LIVROS_TITLE_CI"))) << prefixo.toStdString();
        EXPECT_TRUE(palavras.contains(QStringLiteral("LIVROS_TITLE_TRGM"))) << palavras.toStdString();
        EXPECT_TRUE(autor.contains(QStringLiteral("LIVROS_AUTHOR_CI"))) << autor.toStdString();
        EXPECT_TRUE(autor.contains(QStringLiteral("LIVROS_AUTOR_TRGM"))) << autor.toStdString();
    } else {
        // The blank after the name keeps a longer name that starts the same, such as
        // LIVROS_TITLE_CI, from passing. "VIRTUAL TABLE INDEX" is how SQLite's plan names a lookup
        // in a full-text table.
        EXPECT_TRUE(prefixo.contains(QStringLiteral("INDEX LIVROS_TITLE "))) << prefixo.toStdString();
        EXPECT_TRUE(palavras.contains(QStringLiteral("VIRTUAL TABLE INDEX"))) << palavras.toStdString();
        EXPECT_TRUE(autor.contains(QStringLiteral("INDEX LIVROS_AUTHOR "))) << autor.toStdString();
        EXPECT_TRUE(autor.contains(QStringLiteral("VIRTUAL TABLE INDEX"))) << autor.toStdString();
        // Seeing the index name is not enough: the plan must not walk the book table as well.
        EXPECT_FALSE(prefixo.contains(QStringLiteral("SCAN LV"))) << prefixo.toStdString();
    }
}

TEST(BibPadraoLike, SignificantWordsInTheirOrderBetweenQuotes)
{
    // Each word that counts is kept between % signs, and the result carries its own quotes. E,
    // THE, DO and DE are dropped, as are single characters: "A-Z" splits into A and Z and leaves
    // nothing. Punctuation only separates, so a typed % or _ never gets into the pattern:
    // "100%_ANOS" gives 100 and ANOS. When no word is left the pattern is '%', which matches every
    // title that is not null.
    const std::pair<const char*, const char*> casos[] = {
        {"GUERRA E PAZ", "'%GUERRA%PAZ%'"},
        {"THE LORD OF THE RINGS", "'%LORD%OF%RINGS%'"},
        {"HISTÓRIA DO BRASIL DE A-Z", "'%HISTÓRIA%BRASIL%'"},
        {"O'NEILL: 100%_ANOS(2ª ED.)", "'%NEILL%100%ANOS%2ª%ED%'"},
        {"de the", "'%de%the%'"}, // stop words are upper case
        {"A E I", "'%'"},
        {"", "'%'"},
        {"C++ [BETA]", "'%BETA%'"},
    };
    for (const auto& [texto, padrao] : casos)
        EXPECT_EQ(Bib::MontaPadraoLike(QString::fromUtf8(texto)), QString::fromUtf8(padrao)) << texto;
    // Two letters are enough for a word; WITH fails as a stop word and A as a single letter.
    EXPECT_TRUE(Bib::PalavraSignificativa(QStringLiteral("ED")));
    EXPECT_FALSE(Bib::PalavraSignificativa(QStringLiteral("WITH")));
    EXPECT_FALSE(Bib::PalavraSignificativa(QStringLiteral("A")));
}

// Suite for the small lookups. Each routine is checked with a hit and, for nearly all, with a miss
// that some other row comes close to matching.
class BibLookupsTest : public BibTest {
protected:
    void cliforn(const QString& codigo, const QString& tipo, const QString& nome, const QString& nomeEv = {},
                 const QString& tipoCli = {})
    {
        // The two phones are fixed to 'RES' and 'COM', so a test can tell which of them was
        // picked. The short name is the first six characters: "EDITORA 100% LIVROS" gives
        // "EDITOR".
        exec(QStringLiteral("INSERT INTO CLIFORN (CODIGO, TIPO, NOME, NOME_EV, SHORTN, TIPO_CLI, TELRES, TELCOM) "
                            "VALUES (?,?,?,?,?,?,'RES','COM')"),
             {codigo, tipo, nome, nomeEv, nome.left(6), tipoCli});
    }
};

TEST_P(BibLookupsTest, PartiesAndPublishersAnswerOnlyForExactlyOneRow)
{
    // Code 000100 exists twice, as supplier (F) and as customer (C), because a party is identified
    // by type and code together. A lookup that ignored the type would find two rows or the wrong
    // one.
    cliforn(QStringLiteral("000100"), QStringLiteral("F"), QStringLiteral("EDITORA 100% LIVROS"), QStringLiteral("ED. USADOS"));
    cliforn(QStringLiteral("000200"), QStringLiteral("F"), QStringLiteral("COMPANHIA"));
    cliforn(QStringLiteral("000100"), QStringLiteral("C"), QStringLiteral("ESCOLA MODELO"), {}, QStringLiteral("I"));
    cliforn(QStringLiteral("000300"), QStringLiteral("C"), QStringLiteral("ESCOLA ANEXA"), {}, QStringLiteral("I"));
    cliforn(QStringLiteral("000400"), QStringLiteral("C"), QStringLiteral("O'HARA"));

    ASSERT_TRUE(Bib::AbreCliforn(QStringLiteral("C"), QStringLiteral("000100")));
    // The field tel is chosen by type: the home phone for a customer, the business phone for a
    // supplier.
    EXPECT_EQ(DM->CF[QStringLiteral("tel")].asString(), QStringLiteral("RES"));
    ASSERT_TRUE(Bib::AbreCliforn(QStringLiteral("F"), QStringLiteral("000100")));
    EXPECT_EQ(DM->CF[QStringLiteral("tel")].asString(), QStringLiteral("COM"));
    EXPECT_EQ(DM->CF[QStringLiteral("nome")].asString(), QStringLiteral("EDITORA 100% LIVROS"));
    // 000400 exists, but only as a customer, so the supplier lookup must miss it.
    EXPECT_FALSE(Bib::AbreCliforn(QStringLiteral("F"), QStringLiteral("000400")));

    EXPECT_TRUE(Bib::AchaCliente(QStringLiteral("C"), QStringLiteral("000400")));
    EXPECT_TRUE(Bib::AchaFornecedor(QStringLiteral("000200")));
    EXPECT_EQ(DM->Fornec[QStringLiteral("NOME")].asString(), QStringLiteral("COMPANHIA"));
    EXPECT_FALSE(Bib::AchaFornecedor(QStringLiteral("000400")));

    // An empty code lists all schools, sorted by name; a given code narrows the list to one.
    // Schools are the customers with TIPO_CLI "I", so 000400 is not one.
    EXPECT_TRUE(Bib::AchaEscola({}));
    EXPECT_EQ(codigos(DM->Escolas, "nome"), (QStringList{QStringLiteral("ESCOLA ANEXA"), QStringLiteral("ESCOLA MODELO")}));
    EXPECT_TRUE(Bib::AchaEscola(QStringLiteral("000300")));
    EXPECT_FALSE(Bib::AchaEscola(QStringLiteral("000400")));

    EXPECT_EQ(Bib::NomeFornecedor(QStringLiteral("000200")), QStringLiteral("COMPANHIA"));
    EXPECT_EQ(Bib::ShortEditora(QStringLiteral("000100")), QStringLiteral("EDITOR"));
    // NOME_EV is used where it is filled; 000200 has none and falls back to its ordinary name. An
    // unknown supplier gives an empty string.
    EXPECT_EQ(Bib::NomeEditoraEV(QStringLiteral("000100")), QStringLiteral("ED. USADOS"));
    EXPECT_EQ(Bib::NomeEditoraEV(QStringLiteral("000200")), QStringLiteral("COMPANHIA"));
    EXPECT_EQ(Bib::NomeEditoraEV(QStringLiteral("000400")), QString());
    EXPECT_EQ(Bib::NomeCliforn(QStringLiteral("000400"), QStringLiteral("C")), QStringLiteral("O'HARA"));
    EXPECT_EQ(Bib::BuscaNomeCliente(QStringLiteral("000200")), QString());
    // Searches inside the name without regard to case. The typed % and _ are literal: "10_%" finds
    // nothing, though as wildcards it would match "100% LIVROS".
    EXPECT_TRUE(Bib::ExisteFornecedor(QStringLiteral("100% liv")));
    EXPECT_FALSE(Bib::ExisteFornecedor(QStringLiteral("10_%")));
    EXPECT_FALSE(Bib::ExisteFornecedor(QStringLiteral("ESCOLA")));
    EXPECT_EQ(Bib::NomeFornecedor(QStringLiteral("000300")), QString());
    EXPECT_EQ(Bib::NomeCliforn(QStringLiteral("000300"), QStringLiteral("F")), QString());
}

TEST_P(BibLookupsTest, ShelvesPlacesCurrenciesAndCorreiosServices)
{
    exec(QStringLiteral("INSERT INTO ESPEC (CODIGO, NOME, ESTANTE) VALUES ('001', 'DIREITO PENAL', 'E1'), "
                        "('002', 'DIREITO CIVIL', 'E2'), ('003', 'ROMANCE', 'CIVIL')"));
    // A shelf code or part of a name leads to the code. "civil" is in the name of 002 and, apart
    // from case, equals the shelf of 003; the answer must be 002.
    EXPECT_EQ(Bib::CodigoEspec(QStringLiteral("E2")), QStringLiteral("002"));
    EXPECT_EQ(Bib::CodigoEspec(QStringLiteral("civil")), QStringLiteral("002"));
    EXPECT_EQ(Bib::CodigoEspec(QStringLiteral("PENAL")), QStringLiteral("001"));
    EXPECT_EQ(Bib::CodigoEspec(QStringLiteral("POESIA")), QString());
    EXPECT_EQ(Bib::EstanteEspec(QStringLiteral("003")), QStringLiteral("CIVIL"));
    EXPECT_EQ(Bib::EstanteEspec(QStringLiteral("009")), QString());

    exec(QStringLiteral("INSERT INTO MUNICIPIOS (CODMUN, UF, MUNICIPIO) VALUES (3550308, 'SP', 'SÃO PAULO'), "
                        "(3548708, 'SP', 'SÃO CARLOS'), (3304557, 'RJ', 'RIO DE JANEIRO'), (3509502, 'SP', 'CAMPINAS')"));
    // Both arguments are trimmed and the name ignores case, also for ã. The result is sorted by
    // name, so SÃO CARLOS comes before SÃO PAULO although it was inserted after it.
    EXPECT_TRUE(Bib::AchaMunicipio(QStringLiteral(" SP "), QStringLiteral(" são ")));
    EXPECT_EQ(codigos(DM->Municipios, "municipio"), (QStringList{QStringLiteral("SÃO CARLOS"), QStringLiteral("SÃO PAULO")}));
    // An empty name lists the whole state: three of the four rows belong to SP.
    EXPECT_TRUE(Bib::AchaMunicipio(QStringLiteral("SP"), {}));
    EXPECT_EQ(DM->Municipios.recordCount(), 3);
    EXPECT_FALSE(Bib::AchaMunicipio(QStringLiteral("RJ"), QStringLiteral("SÃO")));
    EXPECT_TRUE(Bib::AchaMunicipioCodigo(QStringLiteral("SP"), QStringLiteral("3509502")));
    EXPECT_EQ(codigos(DM->Municipios, "municipio"), QStringList{QStringLiteral("CAMPINAS")});
    // The right code under the wrong state finds nothing; both have to agree.
    EXPECT_FALSE(Bib::AchaMunicipioCodigo(QStringLiteral("RJ"), QStringLiteral("3509502")));

    // The real gets the absurd rate 99 on purpose: a conversion that read it would turn 10 into
    // 990.
    exec(QStringLiteral("INSERT INTO MOEDAS (CODIGO, NOME, VALOR) VALUES ('US$', 'DÓLAR', 5.0), ('EUR', 'EURO', 6.0), "
                        "('R$', 'REAL', 99)"));
    EXPECT_DOUBLE_EQ(Bib::CotacaoMoeda(QStringLiteral("EUR")), 6.0);
    // An unknown currency has the rate 1, so converting from it leaves the amount unchanged, as
    // XXX shows below.
    EXPECT_DOUBLE_EQ(Bib::CotacaoMoeda(QStringLiteral("XXX")), 1.0);
    EXPECT_DOUBLE_EQ(Bib::ConverteMoeda(QStringLiteral("US$"), 10.0), 50.0);
    // "R$" is passed through without its rate, while US$ above gives 10 × 5 = 50.
    EXPECT_DOUBLE_EQ(Bib::ConverteMoeda(QStringLiteral("R$"), 10.0), 10.0);
    EXPECT_DOUBLE_EQ(Bib::ConverteMoeda(QStringLiteral("RS"), 10.0), 10.0);
    EXPECT_DOUBLE_EQ(Bib::ConverteMoeda(QStringLiteral("XXX"), 10.0), 10.0);
    EXPECT_DOUBLE_EQ(Bib::ConverteMoeda({}, 10.0), 10.0);

    exec(QStringLiteral("INSERT INTO SERV_CORREIOS (CONTRATO, SERVICO, CODIGO, ID) VALUES ('C1', 'PAC', '03298', '124884'), "
                        "('C1', 'SEDEX', '03220', '162022'), ('C2', 'PAC', '04510', '999999')"));
    // The first argument names the column to return; contract and service pick the row. PAC exists
    // under both contracts, so the contract has to take part.
    EXPECT_EQ(Bib::ServicoCorreios(QStringLiteral("ID"), QStringLiteral("C1"), QStringLiteral("PAC")), QStringLiteral("124884"));
    EXPECT_EQ(Bib::ServicoCorreios(QStringLiteral("CODIGO"), QStringLiteral("C1"), QStringLiteral("SEDEX")),
              QStringLiteral("03220"));
    // C2 has only PAC. SEDEX under C1 must not stand in for it.
    EXPECT_EQ(Bib::ServicoCorreios(QStringLiteral("ID"), QStringLiteral("C2"), QStringLiteral("SEDEX")), QString());

    exec(QStringLiteral("INSERT INTO ENTREGA (NREG, CODIGO, TIPO, ENDE) VALUES (7, '000100', 'C', 'RUA A')"));
    exec(QStringLiteral("INSERT INTO ALUNOS (NREG, CODIGO, NOME) VALUES (3, '000100', 'ANA')"));
    EXPECT_TRUE(Bib::AchaEntrega(7));
    EXPECT_EQ(DM->Entrega[QStringLiteral("ENDE")].asString(), QStringLiteral("RUA A"));
    EXPECT_FALSE(Bib::AchaEntrega(8));
    // A student is found by customer code and number together: number 3 under another code is a
    // miss.
    EXPECT_TRUE(Bib::AchaAluno(QStringLiteral("000100"), 3));
    EXPECT_FALSE(Bib::AchaAluno(QStringLiteral("000200"), 3));
}

TEST(BibImpressoras, TheLastPrinterWhoseNameContainsTheTextWins)
{
    const QStringList lista = {QStringLiteral("PDF"), QStringLiteral("EPSON LX-300"), QStringLiteral("HP LaserJet"),
                               QStringLiteral("EPSON TM-T20")};
    // EPSON is in positions 1 and 3, and the later one wins. The match is case-sensitive, and a
    // text found nowhere gives 0, so a caller cannot tell a miss from a hit on the first printer.
    EXPECT_EQ(Bib::IndiceImpressora(QStringLiteral("EPSON"), lista), 3);
    EXPECT_EQ(Bib::IndiceImpressora(QStringLiteral("LX"), lista), 1);
    EXPECT_EQ(Bib::IndiceImpressora(QStringLiteral("ZEBRA"), lista), 0);
    EXPECT_EQ(Bib::IndiceImpressora(QStringLiteral("epson"), lista), 0);
    // The call without a list asks for the installed printers, which are replaced here by the
    // fixed list. The replacement outlives the test and is taken back below.
    nvx::report::setInstalledPrinters([lista] { return lista; });
    EXPECT_EQ(Bib::IndiceImpressora(QStringLiteral("HP")), 2);
    nvx::report::setInstalledPrinters(nullptr);
}

class BibEstoqueTest : public BibTest {
protected:
    // Reads one quantity of a stock row. A null column and a missing row both come back as 0, so
    // tests that care about null ask for it in SQL. The column name goes into the statement as
    // text and must be a fixed name, never input.
    int qt(const char* coluna, const QString& nbook, const QString& filial)
    {
        return scalar(QStringLiteral("SELECT %1 FROM ESTOQUE WHERE NBOOK = ? AND FILIAL = ?").arg(QLatin1String(coluna)),
                      {nbook, filial})
            .toInt();
    }
};

TEST_P(BibEstoqueTest, RecalculaFlagsEveryBranchOrCreatesTheWorkingBranchRow)
{
    // The same book in three branches, all marked 'N', with a second book as a control that must
    // not be touched.
    for (const char* f : {"001", "002", "003"})
        exec(QStringLiteral("INSERT INTO ESTOQUE (NBOOK, FILIAL, DISP, ATUALIZAR) VALUES ('000001', ?, 4, 'N')"), {f});
    exec(QStringLiteral("INSERT INTO ESTOQUE (NBOOK, FILIAL, DISP, ATUALIZAR) VALUES ('000002', '001', 1, 'N')"));
    Bib::RecalculaEstoque(QStringLiteral("000001"), QStringLiteral("D"));
    // All three rows are flagged and dated although the working branch is 001, and the quantity
    // stays 4: the routine marks the rows for recalculation and does not calculate here.
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM ESTOQUE WHERE NBOOK = '000001' AND ATUALIZAR = 'S' "
                                    "AND DTATU IS NOT NULL AND DISP = 4"))
                  .toInt(),
              3);
    EXPECT_EQ(scalar(QStringLiteral("SELECT ATUALIZAR FROM ESTOQUE WHERE NBOOK = '000002'")).toString(), QStringLiteral("N"));

    // Without any row for the book, one is created for the working branch, with zero quantities
    // and the second argument in DI.
    Bib::RecalculaEstoque(QStringLiteral("000009"), QStringLiteral("I"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM ESTOQUE WHERE NBOOK = '000009'")).toInt(), 1);
    // Joining with || gives null as soon as one part is null, so the single comparison with
    // "IS001" checks DI, the flag and the branch together.
    EXPECT_EQ(scalar(QStringLiteral("SELECT DI || ATUALIZAR || FILIAL FROM ESTOQUE WHERE NBOOK = '000009' "
                                    "AND DISP = 0 AND RESERVA = 0 AND QTSEP = 0 AND EV = 0 AND DTATU IS NOT NULL"))
                  .toString(),
              QStringLiteral("IS001"));
}

TEST_P(BibEstoqueTest, GravaEstoqueSetsOneColumnCreatingTheRowAndClearsTheMarketplaceMarks)
{
    // Marketplace columns are not part of the schema, so the test adds the one it needs.
    exec(QStringLiteral("ALTER TABLE ESTOQUE ADD COLUMN MLIVRE INTEGER"));
    // One code is listed for two branches, and another names no column of ESTOQUE; neither may
    // upset the update.
    exec(QStringLiteral("INSERT INTO TAB_MP (COD_MP, FILIAL, CODIGO) VALUES ('MLIVRE', '001', '1'), "
                        "('MLIVRE', '002', '1'), ('NAO EXISTE', '001', '2')"));
    exec(QStringLiteral("INSERT INTO ESTOQUE (NBOOK, FILIAL, DISP, RESERVA, ATUALIZAR, MLIVRE) "
                        "VALUES ('000001', '002', 4, 1, 'N', 7), ('000001', '003', 4, 1, 'N', 7)"));
    // Sets RESERVA to 3 as an absolute value, not added to the 1 already there. DISP stays at 4,
    // the row is flagged, and its marketplace mark becomes null.
    Bib::GravaEstoque(QStringLiteral("000001"), QStringLiteral("002"), QStringLiteral("D"), QStringLiteral("RESERVA"), 3);
    EXPECT_EQ(qt("DISP", QStringLiteral("000001"), QStringLiteral("002")), 4);
    EXPECT_EQ(qt("RESERVA", QStringLiteral("000001"), QStringLiteral("002")), 3);
    EXPECT_EQ(scalar(QStringLiteral("SELECT ATUALIZAR FROM ESTOQUE WHERE NBOOK = '000001' AND FILIAL = '002' "
                                    "AND MLIVRE IS NULL AND DTATU IS NOT NULL"))
                  .toString(),
              QStringLiteral("S"));
    // The same book in another branch keeps its mark.
    EXPECT_EQ(qt("MLIVRE", QStringLiteral("000001"), QStringLiteral("003")), 7);

    // No such row yet: it is created in the branch given, not in the working one, with the other
    // quantities at 0.
    Bib::GravaEstoque(QStringLiteral("000002"), QStringLiteral("005"), QStringLiteral("I"), QStringLiteral("DISP"), 9);
    EXPECT_EQ(qt("DISP", QStringLiteral("000002"), QStringLiteral("005")), 9);
    EXPECT_EQ(scalar(QStringLiteral("SELECT DI FROM ESTOQUE WHERE NBOOK = '000002' AND RESERVA = 0 AND QTPED = 0 "
                                    "AND EXAME = 0 AND CONSIG = 0 AND DP = 0 AND EV = 0 AND QTSEP = 0"))
                  .toString(),
              QStringLiteral("I"));
}

// Only codes naming a marketplace column of ESTOQUE reach the statement: a missing
// column, an injected text and a stock column are passed over; the one update runs
// in the caller's transaction and goes with it.
TEST_P(BibEstoqueTest, LimpaMarketplacesClearsOnlyRealMarketplaceColumnsInTheCallersTransaction)
{
    exec(QStringLiteral("ALTER TABLE ESTOQUE ADD COLUMN MLIVRE INTEGER"));
    exec(QStringLiteral("ALTER TABLE ESTOQUE ADD COLUMN AMZ INTEGER"));
    // Of the five codes only two pass: MLIVRE, and "amz", which matches the column AMZ despite its
    // case. DISP is a real column but holds stock, and clearing it would wipe the quantity.
    exec(QStringLiteral("INSERT INTO TAB_MP (COD_MP, FILIAL, CODIGO) VALUES ('MLIVRE', '001', '1'), ('NAOHA', '001', '2'), "
                        "('x;drop', '001', '3'), ('DISP', '001', '4'), ('amz', '001', '5')"));
    exec(QStringLiteral("INSERT INTO ESTOQUE (NBOOK, FILIAL, DISP, MLIVRE, AMZ) VALUES ('000001', '001', 4, 7, 8), "
                        "('000001', '002', 4, 7, 8)"));
    QStringList codigos = Bib::CodigosMarketplace(conn());
    // Sorted so that the test does not depend on the order in which the codes are returned.
    codigos.sort(Qt::CaseInsensitive);
    EXPECT_EQ(codigos, (QStringList{QStringLiteral("amz"), QStringLiteral("MLIVRE")}));
    {
        nvx::db::Transaction t(conn());
        Bib::LimpaMarketplacesEstoque(QStringLiteral("000001"), QStringLiteral("001"));
        // Read on the same connection, so the change shows before any commit.
        EXPECT_TRUE(scalar(QStringLiteral("SELECT MLIVRE FROM ESTOQUE WHERE NBOOK = '000001' AND FILIAL = '001'")).isNull());
        // Not committed: undone with the caller's step.
    }
    // The transaction ended without commit() and was rolled back, mark included. Had the routine
    // committed by itself, this would read 0.
    EXPECT_EQ(qt("MLIVRE", QStringLiteral("000001"), QStringLiteral("001")), 7);
    {
        nvx::db::Transaction t(conn());
        Bib::LimpaMarketplacesEstoque(QStringLiteral("000001"), QStringLiteral("001"));
        t.commit();
    }
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM ESTOQUE WHERE NBOOK = '000001' AND FILIAL = '001' AND MLIVRE IS NULL "
                                    "AND AMZ IS NULL AND DISP = 4"))
                  .toInt(),
              1);
    EXPECT_EQ(qt("MLIVRE", QStringLiteral("000001"), QStringLiteral("002")), 7);
    // A column that went away since the codes were read: the failure reaches the caller.
    EXPECT_THROW(Bib::LimpaMarketplacesEstoque(QStringLiteral("000001"), QStringLiteral("001"), {QStringLiteral("SUMIU")}),
                 nvx::db::DbError);
}

TEST_P(BibEstoqueTest, QtdeComprometidaCountsOlderOpenOrdersOfTheBranchButTheOneLeftOut)
{
    // The moment asked about; only orders authorised strictly before it count.
    const QDateTime t(QDate(2024, 5, 10), QTime(12, 0));
    struct Pedido {
        int nped;
        const char* filial;
        const char* cliforn;
        const char* env;
        QDateTime autorizado;
    };
    // Orders 1 and 2 are older and from this branch; 3 has exactly the moment t and falls out, 4
    // is another branch's. In 6 and 7 the branch 001 stands in CLIFORN: branch 003 holds the order
    // and this branch asked for it.
    const Pedido pedidos[] = {
        {1, "001", "000100", "P", t.addSecs(-3600)}, {2, "001", "000100", "P", t.addSecs(-60)},
        {3, "001", "000100", "P", t},                {4, "002", "000100", "P", t.addDays(-1)},
        {5, "001", "000100", "E", t.addDays(-1)},    {6, "003", "001", "E", t.addDays(-2)},
        {7, "003", "001", "P", t.addDays(-2)},
    };
    for (const Pedido& p : pedidos)
        exec(QStringLiteral("INSERT INTO CTRPED (NPED, FILIAL, CLIFORN, ENV, DTAUTORIZA) VALUES (?,?,?,?,?)"),
             {p.nped, p.filial, p.cliforn, p.env, p.autorizado});
    // The three item tables share these columns, so one statement with the table name put in
    // serves them all. The comment after each row tells what it adds or why it does not count.
    const QString item = QStringLiteral("INSERT INTO %1 (NPED, NBOOK, QTDE, QTBAIXA, BAIXA) VALUES (?, ?, ?, ?, ?)");
    exec(item.arg("ORC"), {1, "000001", 5, 1, "R"});  // 4
    exec(item.arg("ORC"), {2, "000001", 2, 0, "R"});  // 2, left out below
    exec(item.arg("ORC"), {1, "000001", 9, 0, "B"});  // written off
    exec(item.arg("ORC"), {3, "000001", 9, 0, "R"});  // authorised at the moment asked
    exec(item.arg("ORC"), {4, "000001", 9, 0, "R"});  // another branch
    exec(item.arg("ORC"), {1, "000002", 9, 0, "R"});  // another book
    exec(item.arg("RESERVA"), {5, "000001", 3, 0, ""});   // 3
    exec(item.arg("RESERVA"), {5, "000001", 4, 1, "B"});  // closed
    exec(item.arg("RESERVA"), {1, "000001", 8, 0, ""});   // order not "E"
    exec(item.arg("PEDFIL"), {6, "000001", 6, 2, QVariant()}); // 4: ordered by this branch
    exec(item.arg("PEDFIL"), {7, "000001", 6, 0, QVariant()}); // order not "E"
    // Each open row adds its quantity less what was written off: 5 - 1 = 4 from ORC, 3 from
    // RESERVA, 6 - 2 = 4 from PEDFIL, 11 in all. Order 2 is the one left out.
    EXPECT_EQ(Bib::QtdeComprometida(QStringLiteral("000001"), 2, t), 4 + 3 + 4);
    // No order has number 99, so nothing is left out and the 2 of order 2 come back: 13.
    EXPECT_EQ(Bib::QtdeComprometida(QStringLiteral("000001"), 99, t), 4 + 2 + 3 + 4);
    EXPECT_EQ(Bib::QtdeComprometida(QStringLiteral("000001"), 99, t.addDays(-10)), 0);
    // Quantities written off beyond what was asked add nothing.
    exec(QStringLiteral("UPDATE RESERVA SET QTBAIXA = 10 WHERE BAIXA = ''"));
    // The RESERVA row is now 3 - 10, which counts as 0 and not as -7; otherwise it would hide
    // quantities owed to other orders. What remains is 4 + 4.
    EXPECT_EQ(Bib::QtdeComprometida(QStringLiteral("000001"), 2, t), 4 + 4);
}

TEST_P(BibEstoqueTest, LocationAndStockLine)
{
    exec(QStringLiteral("INSERT INTO LIVROS (NBOOK, TITLE, ATIVO) VALUES ('000001', 'A', true), ('000002', 'B', true)"));
    // 000001 has a different location in branch 002, so "A12" shows that the working branch is the
    // one read. 000002 has a different number in each column, so a swapped label would be noticed.
    exec(QStringLiteral("INSERT INTO ESTOQUE (NBOOK, FILIAL, LOCEST, DISP, RESERVA, EXAME, EV, QTPED, CONSIG, DP) "
                        "VALUES ('000001', '001', 'A12', 5, 2, 0, 0, 0, 0, 0), ('000001', '002', 'Z9', 0, 0, 0, 0, 0, 0, 0),"
                        " ('000002', '001', '', 1, 3, 4, 5, 6, 7, 8)"));
    EXPECT_EQ(Bib::LocalEstoque(QStringLiteral("000001")), QStringLiteral("A12"));
    EXPECT_EQ(Bib::BuscaLocalEstoque(QStringLiteral("000001")), QStringLiteral("A12"));
    EXPECT_EQ(Bib::LocalEstoque(QStringLiteral("000003")), QString());
    EXPECT_EQ(Bib::BuscaLocalEstoque(QStringLiteral("000003")), QString());

    nvx::testing::ScopedUi ui;
    // TextoEstoque takes no argument and describes the row that a mode "P" search left in LvEst,
    // so the search has to come first each time.
    auto linha = [&](const char* nbook) {
        EXPECT_TRUE(Bib::PesquisaLivros(QString::fromLatin1(nbook), {}, {}, QStringLiteral("P"), false));
        return Bib::TextoEstoque();
    };
    empresa(false);
    // Quantities of 0 are left out, so only Disp and Res remain. For 000002 the empty location
    // leaves the leading blank before Disp.
    EXPECT_EQ(linha("000001"), QStringLiteral("Local: A12 Disp:5 Res:2"));
    EXPECT_EQ(linha("000002"), QStringLiteral(" Disp:1 Exa:4 Cgr:5 Res:3 Ped:6 Dp:8"));
    empresa(false, true);
    // Csg appears only with MOSTRARCSG on.
    EXPECT_EQ(linha("000002"), QStringLiteral(" Disp:1 Exa:4 Cgr:5 Res:3 Ped:6 Csg:7 Dp:8"));
    empresa(true, true);
    // With SODISP on, the line shrinks to the location and the net quantity, 5 - 2 = 3, and
    // MOSTRARCSG no longer matters. For 000002 the net is 1 - 3 = -2, and the line is empty.
    EXPECT_EQ(linha("000001"), QStringLiteral("Local: A12 Disp:3"));
    EXPECT_EQ(linha("000002"), QString());
}

// The TEST_P bodies run only for suites instantiated here, so a new suite built on BibTest needs
// its own line.
NVX_INSTANTIATE_DB_TEST(BibBuscaTest);
NVX_INSTANTIATE_DB_TEST(BibLookupsTest);
NVX_INSTANTIATE_DB_TEST(BibEstoqueTest);

} // namespace
