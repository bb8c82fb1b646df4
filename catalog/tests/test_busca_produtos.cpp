// The one product search condition as its three users apply it: the shared search
// PesquisaLivros, the search screen's criteria and the registry's list give the same
// rows over texts with quotes, LIKE wildcards, backslashes and accents, on both engines.
#include "catalog/tfrmcadlv.h"
#include "catalog/tfrmpesq.h"
#include "core/forms/gruporadio.h"
#include "core/bib/bib_busca.h"
#include "core/forms/telas.h"
#include "core/sistema/tdm.h"
#include "core/testing/sistematest.h"
#include "parties/registropartes.h"
#include "platform/base/utf8.h"
#include "platform/db/query.h"
#include "platform/testing/printto.h"
#include "platform/testing/screendriver.h"
#include "platform/testing/scriptedui.h"

#include <QComboBox>
#include <gtest/gtest.h>

using namespace nvx;
using nvx::core::DM;
namespace drv = nvx::testing;

namespace {

// author holds the short form of the name and autor the full one; a search by author looks in
// both, which is why D'ÁVILA finds 000003 though its author column says only ÁVILA.
struct Produto {
    const char* nbook;
    const char* author;
    const char* autor;
    const char* title;
};

// The first ten rows go in near pairs: one holds the difficult character and its neighbour differs
// just there, so a wildcard left active would bring the neighbour too. As a pattern, A_B would
// match the AXB of 000010 as well as 000009.
const Produto Catalogo[] = {
    {"000001", "O'NEILL", "EUGENE O'NEILL", "LONGA JORNADA 100% _NOITE_ ADENTRO"},
    {"000002", "ONEILL", "PAUL ONEILL", "LONGA JORNADA 1000 NOITES"},
    {"000003", "ÁVILA", "TERESA D'ÁVILA", "ÁGUA VIVA"},
    {"000004", "AVILA", "JOSÉ AVILA", "AGUA VIVA"},
    {"000005", "BARRA\\", "A\\B", "C:\\PASTA\\ARQUIVO"},
    {"000006", "BARRAB", "AXB", "C:XPASTA"},
    {"000007", "100%", "CEM %", "50% DE DESCONTO"},
    {"000008", "1000", "CEM X", "500 DE DESCONTO"},
    {"000009", "A_B", "X_Y", "A_B_C"},
    {"000010", "AXB", "XZY", "AXBXC"},
    {"000011", "\"ASPAS\"", "\"DUPLAS\"", "\"CITAÇÃO\" E AÇÃO"},
};

class BuscaProdutosTest : public nvx::testing::SistemaTest {
protected:
    void SetUp() override
    {
        SistemaTest::SetUp();
        // The screen registry isn't part of the fixture, so it is emptied before the supplier
        // screens are registered again.
        nvx::core::limpaTelas();
        nvx::parties::registraTelas();
        exec(QStringLiteral("INSERT INTO EMPRESA (FILIAL) VALUES ('001')"));
        for (const Produto& p : Catalogo)
            exec(QStringLiteral("INSERT INTO LIVROS (NBOOK, AUTHOR, AUTOR, TITLE, PUBLISHER, SUPPLIER, TPPROD, ATIVO, "
                                "SELLPR, LIST, DI, MOEDA) VALUES (?,?,?,?,'ED0001','ED0001','L',?,10,10,'D','R$')"),
                 {p.nbook, u8(p.author), u8(p.autor), u8(p.title), true});
        // Opened only after the EMPRESA row exists, so that the dataset has the branch to show.
        DM->Empr.open();
    }
    void TearDown() override
    {
        nvx::core::limpaTelas();
        SistemaTest::TearDown();
    }

    static QStringList codigos(db::DataSet& ds)
    {
        QStringList out;
        // A dataset the search left closed counts as no rows, so refused and empty searches
        // compare alike; sorting takes the order of the individual search out of the comparison.
        if (ds.active())
            for (ds.first(); !ds.eof(); ds.next())
                out << ds[QStringLiteral("nbook")].asString();
        out.sort();
        return out;
    }

    QStringList pesquisaLivros(const QString& autor, const QString& titulo, bool porPalavras)
    {
        nvx::testing::ScopedUi ui;
        // Closed first so that rows of an earlier search can't pass for this one's.
        DM->PesqLv.close();
        Bib::PesquisaLivros({}, autor, titulo, QStringLiteral("H"), porPalavras);
        return codigos(DM->PesqLv);
    }

    // The search screen's criteria search, every status ("To&dos (+inativos)").
    QStringList telaPesquisa(const QString& autor, const QString& titulo, int modoTitulo)
    {
        nvx::testing::ScopedUi ui;
        DM->LvEst.close();
        catalog::TFrmPesq f;
        f.show();
        drv::setText(f, QStringLiteral("EdtAutor"), autor);
        drv::setText(f, QStringLiteral("EdtChaves"), titulo);
        // Modes used by the tests: 0 matches from the start of the title, 1 by key words and 2 by
        // the exact phrase.
        f.EdtPesqTit->setCurrentIndex(modoTitulo);
        f.RGStatus->setCurrentIndex(3);
        drv::click(f, QStringLiteral("BtnPesq"));
        return codigos(DM->LvEst);
    }

    QStringList cadastro(const QString& autor, const QString& titulo)
    {
        nvx::testing::ScopedUi ui;
        catalog::TFrmCadLv f;
        f.show();
        drv::setText(f, QStringLiteral("EdtAutor"), autor);
        drv::setText(f, QStringLiteral("EdtTitulo"), titulo);
        drv::click(f, QStringLiteral("BtnFiltrar"));
        // The registry's list is read from DM->PesqLv, the dataset pesquisaLivros also uses, while
        // the search screen fills DM->LvEst.
        return codigos(DM->PesqLv);
    }
};

TEST_P(BuscaProdutosTest, AsTresBuscasDaoAsMesmasLinhasComTextosDificeis)
{
    struct Caso {
        const char* autor;
        const char* titulo;
        QStringList esperados;
    };
    // Author text may match anywhere, the title only from its start: "%" as author finds the 100%
    // of 000007, but as title it finds nothing, although 000001 and 000007 contain it. Accents
    // count, so AVILA doesn't bring ÁVILA.
    const Caso casos[] = {
        {"O'NEILL", "", {"000001"}},
        {"D'ÁVILA", "", {"000003"}},
        {"ÁVILA", "", {"000003"}},
        {"AVILA", "", {"000004"}},
        {"", "ÁGUA", {"000003"}},
        {"", "LONGA JORNADA 100%", {"000001"}},
        {"", "LONGA JORNADA 100% _", {"000001"}},
        {"", "LONGA JORNADA 1_0", {}},
        {"100%", "", {"000007"}},
        {"CEM %", "", {"000007"}},
        {"", "50%", {"000007"}},
        {"%", "", {"000007"}},
        {"", "%", {}},
        {"A_B", "", {"000009"}},
        {"_", "", {"000009"}},
        {"", "A_B", {"000009"}},
        {"BARRA\\", "", {"000005"}},
        {"A\\B", "", {"000005"}},
        {"", "C:\\PASTA", {"000005"}},
        {"\"ASPAS", "", {"000011"}},
        {"", "\"CITAÇÃO\"", {"000011"}},
        {"'", "", {"000001", "000003"}},
    };
    for (const Caso& c : casos) {
        const QString autor = u8(c.autor), titulo = u8(c.titulo);
        SCOPED_TRACE(QString(autor + QStringLiteral(" | ") + titulo).toStdString());
        QStringList esperados = c.esperados;
        EXPECT_EQ(pesquisaLivros(autor, titulo, false), esperados);
        EXPECT_EQ(telaPesquisa(autor, titulo, 0), esperados);
        EXPECT_EQ(cadastro(autor, titulo), esperados);
    }
}

// Key words and "Frase exata" of the search screen: the words as the shared search
// takes them, the phrase anywhere in the title, typed wildcards taken literally.
TEST_P(BuscaProdutosTest, PalavrasEFraseDaTelaDePesquisa)
{
    struct Caso {
        const char* titulo;
        QStringList palavras;
        QStringList frase;
    };
    // By words, punctuation drops out: _NOITE_ searches NOITE and finds both NOITE and NOITES. B_C
    // leaves only single letters, which give no condition, so the whole catalog comes back; as a
    // phrase it is literal and finds A_B_C but not AXBXC.
    const Caso casos[] = {
        {"JORNADA NOITE", {"000001", "000002"}, {}},
        {"JORNADA 100%", {"000001", "000002"}, {"000001"}},
        {"% DE DESCONTO", {"000007", "000008"}, {"000007"}},
        {"_NOITE_", {"000001", "000002"}, {"000001"}},
        {"B_C", {"000001", "000002", "000003", "000004", "000005", "000006", "000007", "000008", "000009", "000010",
                 "000011"},
         {"000009"}},
        {"\\PASTA", {"000005", "000006"}, {"000005"}},
        {"AÇÃO", {"000011"}, {"000011"}},
        {"ÇÃO\" E", {"000011"}, {"000011"}},
        {"VIVA", {"000003", "000004"}, {"000003", "000004"}},
    };
    for (const Caso& c : casos) {
        const QString titulo = u8(c.titulo);
        SCOPED_TRACE(titulo.toStdString());
        // The shared search and the screen's word mode must agree; the phrase has no counterpart
        // in pesquisaLivros above and is checked on the screen alone.
        EXPECT_EQ(pesquisaLivros({}, titulo, true), c.palavras);
        EXPECT_EQ(telaPesquisa({}, titulo, 1), c.palavras);
        EXPECT_EQ(telaPesquisa({}, titulo, 2), c.frase);
    }
}

NVX_INSTANTIATE_DB_TEST(BuscaProdutosTest);

} // namespace
