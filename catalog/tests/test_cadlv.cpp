/*
 * Drives the product registry TFrmCadLv the way a user would and checks what it shows, what it
 * leaves in the shared dataset DM->LV and what reaches LIVROS, LOGUS, ESTOQUE and CAD_EV. The
 * fixture registers the screens and seeds the few rows a valid product refers to; its helpers fill
 * a new record, search by code or read the log. A ScopedUi collects the messages and gives the
 * queued answers, so answers and modal handlers are set before the click or showModal that needs
 * them. Several loops clear tables between cases, because the cases share one database.
 */
#include "app/registro.h"
#include "catalog/tfrmcadlv.h"
#include "core/bib/bib_lookups.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdatahoraservidor.h"
#include "core/sistema/tdm.h"
#include "core/forms/telas.h"
#include "core/testing/sistematest.h"
#include "platform/base/utf8.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "platform/testing/printto.h"
#include "platform/testing/screendriver.h"
#include "platform/testing/scriptedui.h"

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableView>
#include <QHeaderView>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <vector>

using namespace nvx;
using nvx::catalog::TFrmCadLv;
using nvx::testing::ScopedUi;
namespace drv = nvx::testing;

namespace {

class CadLvTest : public nvx::testing::SistemaTest {
protected:
    void TearDown() override
    {
        // The screens registered in SetUp sit in a registry outside the fixture, so they are
        // dropped here, before the base class tears down its part.
        nvx::core::limpaTelas();
        SistemaTest::TearDown();
    }

    void SetUp() override
    {
        SistemaTest::SetUp();
        // The screens as the program registers them at start-up.
        nvx::registraServicos();
        exec(QStringLiteral("INSERT INTO EMPRESA (FILIAL) VALUES ('001')"));
        // TIPO F makes the row a supplier; the refusal tests show that a code of TIPO C isn't
        // accepted in its place.
        exec(QStringLiteral("INSERT INTO CLIFORN (CODIGO, TIPO, NOME) VALUES ('ED0001','F','EDITORA UM')"));
        exec(QStringLiteral("INSERT INTO STATUS (CODIGO, NOME) VALUES ('N','NORMAL')"));
        exec(QStringLiteral("INSERT INTO STATUS (CODIGO, NOME) VALUES ('U','USADO')"));
        exec(QStringLiteral("INSERT INTO STATUS (CODIGO, NOME) VALUES ('X','ESGOTADO')"));
        // The margin of 30 is what PrecoDeVendaPelaMargemDoTipo relies on to turn 100,00 into
        // 130,00. The type carries no CLASSFISC, so the L found in TipoPeloNcm doesn't come from a
        // stored NCM.
        exec(QStringLiteral("INSERT INTO TIPO_PRODUTO (CODIGO, NOME, MARGEM) VALUES ('L','LIVRO',30)"));
    }

    // Writes the product straight into the table, without the log or the stock row that saving
    // through the screen adds, so the tests count only what the screen did. preco fills both
    // SELLPR and LIST, and the short author is ASSIS, from which a used copy gets the code prefix
    // ASS.
    void livro(const QString& nbook, const QString& isbn, const QString& titulo, double preco = 50,
               const QString& status = QStringLiteral("N"))
    {
        exec(QStringLiteral("INSERT INTO LIVROS (NBOOK, ISBN1, AUTHOR, TITLE, PUBLISHER, SUPPLIER, CST, TPPROD, "
                            "SELLPR, LIST, STATCD, DI, MOEDA) VALUES (?,?,'ASSIS',?,'ED0001','ED0001','1','L',?,?,?,'D','R$')"),
             {nbook, isbn, titulo, preco, preco, status});
    }

    // The LOGUS rows of a kind for a product, as "OP:CLIFORN".
    QStringList logs(const QString& nbook)
    {
        db::Query q(&conn());
        // nreg gives the order in which the entries were written, which matters where one save
        // logs twice, as with "AltStLv:N" and "AltStLv:X".
        q.setSql(QStringLiteral("select op, cliforn from logus where nbook=:n order by nreg"));
        q.setParam(QStringLiteral("n"), nbook);
        q.open();
        QStringList out;
        for (q.first(); !q.eof(); q.next())
            out << q[QStringLiteral("op")].asString() + QLatin1Char(':') + q[QStringLiteral("cliforn")].asString();
        return out;
    }

    // A new product with every required field filled, on the record page.
    void preencheNovo(TFrmCadLv& f)
    {
        // The section and the product type aren't typed: the inclusion brings them already filled,
        // which is why RecusasDaGravacao has to empty DBSecao and DBTipoProd to get their
        // refusals. The code also stays as the screen proposes it.
        drv::click(f, QStringLiteral("BtnIncluir"));
        drv::setText(f, QStringLiteral("DBISBN"), QStringLiteral("9788535902778"));
        drv::setText(f, QStringLiteral("DBEdit"), QStringLiteral("ED0001"));
        drv::setText(f, QStringLiteral("DbForn"), QStringLiteral("ED0001"));
        // The letters of DE ASSIS, without the space, give the prefix DEA, so the first code
        // generated in an empty catalog is DEA001.
        drv::setText(f, QStringLiteral("DBAuthor"), QStringLiteral("DE ASSIS"));
        drv::setText(f, QStringLiteral("DBTitle"), u8("DOM CASMURRO"));
    }

    void procura(TFrmCadLv& f, const QString& codigo)
    {
        drv::setText(f, QStringLiteral("EdtPesquisa"), codigo);
        drv::click(f, QStringLiteral("BtnFiltrar"));
    }

    // The product found by its code, opened for editing with a new sale price.
    void alteraPreco(TFrmCadLv& f, const QString& codigo, const QString& preco)
    {
        procura(f, codigo);
        drv::click(f, QStringLiteral("BtnAlterar"));
        drv::setText(f, QStringLiteral("DBSellPr"), preco);
    }

    // Answers TbsLista for the list and TbsFicha for the record, which tells whether a save or a
    // refusal left the record open.
    QString pagina(TFrmCadLv& f) { return f.PgcManutencao->currentWidget()->objectName(); }

};

// ---------------------------------------------------------------------------

TEST_P(CadLvTest, IncluiGerandoCodigoDoAutorComEstoqueELog)
{
    // With 001 and 041 taken the next code is 042: the series goes on from the highest number and
    // doesn't fill the gap.
    livro(QStringLiteral("DEA001"), QString(), QStringLiteral("A"));
    livro(QStringLiteral("DEA041"), QString(), QStringLiteral("B"));
    ScopedUi u;
    TFrmCadLv f;
    f.show();
    preencheNovo(f);
    // Leaving the code empty asks for a generated one.
    EXPECT_EQ(drv::text(f, QStringLiteral("DBCod")), QStringLiteral("GERAR"));
    EXPECT_EQ(drv::text(f, QStringLiteral("LblEditora")), QStringLiteral("EDITORA UM"));
    EXPECT_EQ(drv::text(f, QStringLiteral("LblProcesso")), u8("Inclusão de Dados"));

    drv::click(f, QStringLiteral("BtnConfirmar"));

    EXPECT_EQ(u.texts(), QStringList{u8("Código do produto: DEA042")});
    EXPECT_EQ(pagina(f), QStringLiteral("TbsLista"));
    EXPECT_EQ(f.vNbook, QStringLiteral("DEA042"));
    db::Query q(&conn());
    q.setSql(QStringLiteral("select * from livros where nbook='DEA042'"));
    q.open();
    ASSERT_FALSE(q.isEmpty());
    EXPECT_EQ(q[QStringLiteral("ISBN1")].asString(), QStringLiteral("9788535902778"));
    EXPECT_EQ(q[QStringLiteral("TITLE")].asString(), u8("DOM CASMURRO"));
    EXPECT_EQ(q[QStringLiteral("CADLOCAL")].asString(), QStringLiteral("S"));
    EXPECT_EQ(q[QStringLiteral("MOEDA")].asString(), QStringLiteral("R$"));
    EXPECT_EQ(q[QStringLiteral("TPPROD")].asString(), QStringLiteral("L"));
    EXPECT_EQ(q[QStringLiteral("CST")].asString(), QStringLiteral("1"));
    EXPECT_TRUE(q[QStringLiteral("ATIVO")].asBoolean());
    // The date comes from the server's clock, so the expected value is asked of the same source.
    EXPECT_EQ(q[QStringLiteral("DTCAD")].asDate(), core::principal().fDataHoraServidor->pegaData());
    // An inclusion logs no old value, hence nothing after the colon.
    EXPECT_EQ(logs(QStringLiteral("DEA042")), QStringList{QStringLiteral("IncLv:")});
    EXPECT_EQ(conta(QStringLiteral("select count(*) from estoque where nbook='DEA042' and filial='001'")), 1);
}

// The save is one step: when a statement after the post fails (here the stock rows'
// table is away), nothing of it stays, not the product row, its log, nor the code
// taken, and the record is still open with what the user typed, to be saved again.
TEST_P(CadLvTest, GravacaoQueFalhaNoMeioNaoDeixaNada)
{
    // This product already holds the ISBN and the code DEA001: the first forces the ISBN of the
    // new record to be emptied below, the second makes the next code DEA002.
    livro(QStringLiteral("DEA001"), QStringLiteral("9788535902778"), QStringLiteral("DOM CASMURRO"));
    // Renaming the table makes the statement on it fail in the database itself, with no hook in
    // the screen. The rename must be undone before an assertion can end the test, or the table
    // would stay away.
    auto tiraEstoque = [this](bool fora) {
        exec(fora ? QStringLiteral("ALTER TABLE ESTOQUE RENAME TO ESTOQUE_FORA")
                  : QStringLiteral("ALTER TABLE ESTOQUE_FORA RENAME TO ESTOQUE"));
    };
    {
        ScopedUi u;
        TFrmCadLv f;
        f.show();
        preencheNovo(f);
        // An ISBN already registered would be refused before the save reaches the stock, and the
        // failure under test wouldn't happen.
        drv::setText(f, QStringLiteral("DBISBN"), QString());
        tiraEstoque(true);
        drv::click(f, QStringLiteral("BtnConfirmar"));
        tiraEstoque(false);
        ASSERT_EQ(u.texts().size(), 1);
        EXPECT_FALSE(u.lastText().startsWith(u8("Código do produto")));
        EXPECT_EQ(conta(QStringLiteral("select count(*) from livros")), 1);
        EXPECT_EQ(conta(QStringLiteral("select count(*) from logus")), 0);
        // A counter above 1 would mean that the failed save had used up the code DEA002.
        EXPECT_EQ(conta(QStringLiteral("select count(*) from proxcod where ultimo > 1")), 0);
        EXPECT_EQ(pagina(f), QStringLiteral("TbsFicha"));
        EXPECT_EQ(core::DM->LV.state(), db::DataSetState::Insert);
        // The code is back at the marker GERAR, so the next try generates one again instead of
        // reusing the number of the undone save.
        EXPECT_EQ(drv::text(f, QStringLiteral("DBCod")), QStringLiteral("GERAR"));
        EXPECT_EQ(drv::text(f, QStringLiteral("DBTitle")), u8("DOM CASMURRO"));

        drv::click(f, QStringLiteral("BtnConfirmar"));
        EXPECT_EQ(u.lastText(), u8("Código do produto: DEA002"));
        EXPECT_EQ(logs(QStringLiteral("DEA002")), QStringList{QStringLiteral("IncLv:")});
        EXPECT_EQ(conta(QStringLiteral("select count(*) from estoque where nbook='DEA002'")), 1);
    }
    {
        ScopedUi u;
        TFrmCadLv f;
        f.show();
        alteraPreco(f, QStringLiteral("DEA001"), u8("60,00"));
        tiraEstoque(true);
        drv::click(f, QStringLiteral("BtnConfirmar"));
        tiraEstoque(false);
        EXPECT_EQ(u.texts().size(), 1);
        EXPECT_EQ(logs(QStringLiteral("DEA001")), QStringList{});
        // The undone update must not touch what was typed: the table is back at 50 while the
        // dataset still holds 60 and is still in edit.
        EXPECT_EQ(scalar(QStringLiteral("select sellpr from livros where nbook='DEA001'")).toDouble(), 50.0);
        EXPECT_EQ(core::DM->LV.state(), db::DataSetState::Edit);
        EXPECT_EQ(core::DM->LV[QStringLiteral("SELLPR")].asFloat(), 60.0);

        drv::click(f, QStringLiteral("BtnConfirmar"));
        // One entry only, with the price before the edit: the entry of the failed try was undone
        // with it.
        EXPECT_EQ(logs(QStringLiteral("DEA001")), QStringList{QStringLiteral("AltPrLv:50,00")});
        EXPECT_EQ(scalar(QStringLiteral("select sellpr from livros where nbook='DEA001'")).toDouble(), 60.0);
    }
    {
        // A failure in the used-book row, which the save tolerates, spoils nothing else.
        ScopedUi u;
        TFrmCadLv f;
        f.show();
        alteraPreco(f, QStringLiteral("DEA001"), u8("70,00"));
        exec(QStringLiteral("ALTER TABLE CAD_EV RENAME TO CAD_EV_FORA"));
        drv::click(f, QStringLiteral("BtnConfirmar"));
        exec(QStringLiteral("ALTER TABLE CAD_EV_FORA RENAME TO CAD_EV"));
        EXPECT_TRUE(u.texts().isEmpty());
        EXPECT_EQ(pagina(f), QStringLiteral("TbsLista"));
        EXPECT_EQ(scalar(QStringLiteral("select sellpr from livros where nbook='DEA001'")).toDouble(), 70.0);
    }
}

// Each refusal leaves the record open and writes nothing.
struct Recusa {
    const char* nome;
    // The one control overwritten after preencheNovo filled a valid record, so that a case has a
    // single thing wrong and its message can't come from another check.
    const char* controle;
    const char* valor;
    const char* mensagem;
    const char* foco; // the control the user is sent back to
};

TEST_P(CadLvTest, RecusasDaGravacao)
{
    // A code that exists but belongs to a customer: looking only for the code in CLIFORN wouldn't
    // be enough to refuse it.
    exec(QStringLiteral("INSERT INTO CLIFORN (CODIGO, TIPO, NOME) VALUES ('000001','C','CONSUMIDOR')"));
    // The digits are near misses: the right check digit of 853590277 is 5, not X, and that of
    // 978853590277 is 8, not 0. In the supplier cases an unknown code and a customer's code get
    // the same message as an empty field.
    const Recusa casos[] = {
        {"ISBN-10 do grupo 85 com dígito errado", "DBISBN", "853590277X", "ISBN inválido !!!", "DBISBN"},
        {"EAN 978 com dígito errado", "DBISBN", "9788535902770", "ISBN inválido !!!", "DBISBN"},
        {"código de barras curto", "DBISBN", "123456789", "Cod Barras inválido !!!", "DBISBN"},
        {"sem editora", "DBEdit", "", "Selecione a  EDITORA antes de continuar", "DBEdit"},
        {"sem fornecedor", "DbForn", "", "Selecione o FORNECEDOR antes de continuar", "DbForn"},
        {"editora que não é fornecedor", "DBEdit", "ED9999", "Selecione a  EDITORA antes de continuar", "DBEdit"},
        {"fornecedor que não existe", "DbForn", "XYZ", "Selecione o FORNECEDOR antes de continuar", "DbForn"},
        {"código de cliente como fornecedor", "DbForn", "000001", "Selecione o FORNECEDOR antes de continuar", "DbForn"},
        {"sem seção", "DBSecao", "", "Selecione a Seção antes de continuar", "DBSecao"},
        {"sem tipo", "DBTipoProd", "", "Selecione o Tipo de Produto antes de continuar", "DBTipoProd"},
        {"sem título", "DBTitle", "", "O preenchimento do campo TÍTULO é obrigatório", "DBTitle"},
    };
    for (const Recusa& c : casos) {
        SCOPED_TRACE(c.nome);
        ScopedUi u;
        TFrmCadLv f;
        f.show();
        preencheNovo(f);
        drv::setText(f, QString::fromLatin1(c.controle), u8(c.valor));
        drv::click(f, QStringLiteral("BtnConfirmar"));
        EXPECT_EQ(u.texts(), QStringList{u8(c.mensagem)});
        EXPECT_EQ(pagina(f), QStringLiteral("TbsFicha"));
        ASSERT_TRUE(f.focusWidget());
        EXPECT_EQ(f.focusWidget()->objectName(), QString::fromLatin1(c.foco));
        EXPECT_EQ(core::DM->LV.state(), db::DataSetState::Insert);
        EXPECT_EQ(conta(QStringLiteral("select count(*) from livros")), 0);
        EXPECT_EQ(conta(QStringLiteral("select count(*) from logus")), 0);
        // DM->LV is shared with the form of the next case, so the open insert is dropped before
        // this form goes.
        drv::click(f, QStringLiteral("BtnCancelar"));
    }
}

// The modulo 11 check digit of 651234567 would be 3, since the weighted sum 217 leaves 8 when
// divided by 11. The 8 typed is therefore wrong, yet the number is stored as it is, while a number
// of group 85 is refused for the same error.
TEST_P(CadLvTest, IsbnDezDeOutroGrupoEGravadoSemConferir)
{
    ScopedUi u;
    TFrmCadLv f;
    f.show();
    preencheNovo(f);
    drv::setText(f, QStringLiteral("DBISBN"), QStringLiteral("6512345678"));
    drv::click(f, QStringLiteral("BtnConfirmar"));
    EXPECT_EQ(u.texts(), QStringList{u8("Código do produto: DEA001")});
    EXPECT_EQ(scalar(QStringLiteral("select isbn1 from livros where nbook='DEA001'")).toString(),
              QStringLiteral("6512345678"));
}

// A repeated key is handled in three ways: the ISBN of a new book is refused at the field, the
// ISBN of a used copy brings the registered data, and a repeated product code is left for the
// database's key to refuse.
TEST_P(CadLvTest, IsbnOuCodigoJaCadastradosSaoRecusados)
{
    livro(QStringLiteral("DEA001"), QStringLiteral("9788535902778"), QStringLiteral("DOM CASMURRO"));
    {
        // The ISBN-10 form of a stored EAN-13 is the same book.
        ScopedUi u;
        TFrmCadLv f;
        f.show();
        drv::click(f, QStringLiteral("BtnIncluir"));
        // 8535902775 and 9788535902778 share the digits 853590277; only the prefix 978 and the
        // check digit differ, so a plain comparison of the texts wouldn't find the product.
        drv::setText(f, QStringLiteral("DBISBN"), QStringLiteral("8535902775"));
        drv::pressKey(*f.DBISBN, Qt::Key_Return);
        EXPECT_EQ(u.texts(), QStringList{u8("Produto já cadastrado:\rCódigo: DEA001   ISBN: 9788535902778   "
                                            "Autor: ASSIS\rDOM CASMURRO\rEdição:    Ano: ")});
        EXPECT_EQ(u.messages().back().caption, u8("Atenção:"));
        EXPECT_EQ(pagina(f), QStringLiteral("TbsFicha"));
        EXPECT_EQ(f.focusWidget(), f.DBISBN);
    }
    {
        // A used copy of a registered ISBN takes that product's data instead.
        ScopedUi u;
        TFrmCadLv f;
        f.show();
        drv::click(f, QStringLiteral("BtnUsado"));
        drv::setText(f, QStringLiteral("DBISBN"), QStringLiteral("9788535902778"));
        drv::pressKey(*f.DBISBN, Qt::Key_Return);
        EXPECT_TRUE(u.texts().isEmpty());
        EXPECT_EQ(drv::text(f, QStringLiteral("DBTitle")), QStringLiteral("DOM CASMURRO"));
        // The status is U from BtnUsado, not the N of the product copied.
        EXPECT_EQ(drv::text(f, QStringLiteral("DBStatus")), QStringLiteral("U"));
        drv::click(f, QStringLiteral("BtnCancelar"));
    }
    {
        // A code typed by the user that is taken: the key refuses the row.
        ScopedUi u;
        TFrmCadLv f;
        f.show();
        preencheNovo(f);
        // With the ISBN empty, the code is the only thing that clashes.
        drv::setText(f, QStringLiteral("DBISBN"), QString());
        drv::setText(f, QStringLiteral("DBCod"), QStringLiteral("DEA001"));
        // The focus is first moved away and the exit handler called directly; it answers the taken
        // code by putting the focus back on it, without a message.
        f.DBISBN->setFocus();
        f.DBCodExit();
        EXPECT_TRUE(u.texts().isEmpty());
        EXPECT_EQ(f.focusWidget(), f.DBCod);
        drv::click(f, QStringLiteral("BtnConfirmar"));
        // Only the refusal of the key: the code is shown once the row is committed.
        ASSERT_EQ(u.texts().size(), 1);
        EXPECT_FALSE(u.lastText().startsWith(u8("Código do produto")));
        // The insert refused by the key stays open with its text, so the user can change the code
        // and save again.
        EXPECT_TRUE(core::DM->LV.editing());
        EXPECT_EQ(drv::text(f, QStringLiteral("DBTitle")), u8("DOM CASMURRO"));
        EXPECT_EQ(pagina(f), QStringLiteral("TbsFicha"));
        EXPECT_EQ(conta(QStringLiteral("select count(*) from livros")), 1);
        EXPECT_EQ(scalar(QStringLiteral("select title from livros where nbook='DEA001'")).toString(),
                  QStringLiteral("DOM CASMURRO"));
        drv::click(f, QStringLiteral("BtnCancelar"));
    }
}

// The code is made of the first three capital letters of the author and a three-digit number.
// DEA005 beside DEAX12 gives DEA006, the second being skipped with a warning because X12 isn't a
// number. Lower-case text gives no letters and falls back on AAA. After DEA999 the prefix is full
// and a six-digit number is used instead.
TEST_P(CadLvTest, NovoCodigoPelasLetrasDoAutor)
{
    struct Caso {
        QStringList existentes;
        const char* autor;
        const char* esperado; // empty: a numeric code of the general series
        int avisos;
    };
    const std::vector<Caso> casos = {
        {{}, "DE ASSIS", "DEA001", 0},
        {{"DEA001", "DEA041"}, "DE ASSIS", "DEA042", 0},
        {{"DEA005", "DEAX12"}, "DE ASSIS", "DEA006", 1},
        {{}, "de assis", "AAA001", 0},
        {{"DEA999"}, "DE ASSIS", "", 0},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.autor + QString(QStringLiteral(" ") + c.existentes.join(QLatin1Char(','))).toStdString());
        // A fresh catalog: no product and no code handed out yet.
        exec(QStringLiteral("delete from livros"));
        // PROXCOD would otherwise remember the numbers given in the case before and could change
        // the expected code.
        exec(QStringLiteral("delete from proxcod"));
        for (const QString& codigo : c.existentes)
            livro(codigo, QString(), codigo);
        ScopedUi u;
        TFrmCadLv f;
        const QString codigo = f.NovoNbook(u8(c.autor));
        // A general number depends on its series, so only its form is checked: six characters that
        // read as a number above zero.
        if (*c.esperado)
            EXPECT_EQ(codigo, u8(c.esperado));
        else
            EXPECT_TRUE(codigo.size() == 6 && codigo.toInt() > 0) << codigo.toStdString();
        EXPECT_EQ(u.texts().size(), c.avisos);
        if (c.avisos)
            EXPECT_EQ(u.lastText(), u8("Encontrado produto com código inválido: DEAX12\rCadastre novamente e junte "
                                       "os códigos em Produtos Duplicados"));
    }
}

// The list shows readable captions, each whole, and the codes whole.
TEST_P(CadLvTest, ListaComTitulosLegiveisECodigosInteiros)
{
    livro(QStringLiteral("DEA001"), QStringLiteral("9788535902778"), QStringLiteral("DOM CASMURRO"));
    ScopedUi u;
    TFrmCadLv f;
    f.resize(1000, 600);
    f.show();
    drv::setText(f, QStringLiteral("EdtTitulo"), QStringLiteral("DOM"));
    drv::click(f, QStringLiteral("BtnFiltrar"));
    auto& grade = drv::child<QTableView>(f, QStringLiteral("GrdManutencao"));
    QStringList titulos;
    for (int c = 0; c < grade.model()->columnCount(); ++c) {
        const QString t = grade.model()->headerData(c, Qt::Horizontal).toString();
        titulos << t;
        // The width needed is measured with the header's own font; the ISBN below uses the grid's
        // font, which may differ.
        EXPECT_GE(grade.columnWidth(c), grade.horizontalHeader()->fontMetrics().horizontalAdvance(t)) << c;
    }
    EXPECT_EQ(titulos, (QStringList{u8("Código"), u8("ISBN"), u8("Autor"), u8("Título"), u8("Ed"), u8("Ano"),
                                    u8("St"), u8("$"), u8("Preço")}));
    const QModelIndex isbn = grade.model()->index(0, 1);
    EXPECT_EQ(isbn.data().toString(), QStringLiteral("9788535902778"));
    EXPECT_GE(grade.columnWidth(1), grade.fontMetrics().horizontalAdvance(isbn.data().toString()));
}

TEST_P(CadLvTest, PesquisaPorCodigoIsbnECriterios)
{
    livro(QStringLiteral("DEA001"), QStringLiteral("9788535902778"), QStringLiteral("DOM CASMURRO"));
    // The two products hold the same book in its two forms, EAN-13 and ISBN-10, so a search by
    // either form has to find both.
    livro(QStringLiteral("DEA002"), QStringLiteral("8535902775"), QStringLiteral("DOM CASMURRO 2"));
    struct Caso {
        const char* codigo;
        const char* titulo;
        const char* editora;
        QStringList achados;
        const char* mensagem;
    };
    // Three outcomes without rows have three messages: an unknown code, criteria that match
    // nothing and no criteria at all. The code is also found when typed in lower case.
    const std::vector<Caso> casos = {
        {"8535902775", "", "", {"DEA001", "DEA002"}, ""},
        {"9788535902778", "", "", {"DEA001", "DEA002"}, ""},
        {"dea002", "", "", {"DEA002"}, ""},
        {"ZZZ999", "", "", {}, "Código não cadastrado"},
        {"", "DOM", "", {"DEA001", "DEA002"}, ""},
        {"", "DOM", "ED0001", {"DEA001", "DEA002"}, ""},
        {"", "", "ED0009", {}, "Não existem produtos com estes critérios"},
        {"", "MEMORIAS", "", {}, "Não existem produtos com estes critérios"},
        {"", "", "", {}, "É necessário preencher pelo menos 1 campo de pesquisa."},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.codigo) + "/" + c.titulo + "/" + c.editora);
        ScopedUi u;
        TFrmCadLv f;
        f.show();
        drv::setText(f, QStringLiteral("EdtTitulo"), u8(c.titulo));
        drv::setText(f, QStringLiteral("EdtEdit"), u8(c.editora));
        // A six-character publisher code shows the supplier's name, or nothing when unknown.
        if (*c.editora)
            EXPECT_EQ(drv::text(f, QStringLiteral("LblEdit")),
                      c.achados.isEmpty() ? QString() : QStringLiteral("EDITORA UM"));
        procura(f, u8(c.codigo));
        QStringList achados;
        db::Query& q = core::DM->PesqLv;
        // When the search is refused for lack of criteria the dataset may not be open; that counts
        // as no rows.
        if (q.active())
            for (q.first(); !q.eof(); q.next())
                achados << q[QStringLiteral("nbook")].asString();
        achados.sort();
        EXPECT_EQ(achados, c.achados);
        EXPECT_EQ(u.texts(), *c.mensagem ? QStringList{u8(c.mensagem)} : QStringList{});
    }
}

// What changed decides the log entry: a price gives AltPrLv and a status AltStLv, with the old
// value after the colon, and a save with neither gives AltCadLv without a value. Changing to X
// asks about pending orders; a Yes adds a second entry, which carries the new status.
TEST_P(CadLvTest, AlteracaoRegistraPrecoStatusOuCadastro)
{
    struct Caso {
        const char* nome;
        const char* preco;  // typed into the sale price, or null
        const char* status; // typed into the status, or null
        std::vector<ui::Button> respostas;
        QStringList logs;
        const char* statusFinal;
    };
    const std::vector<Caso> casos = {
        {"só o preço", "60,00", nullptr, {}, {"AltPrLv:50,00"}, "N"},
        {"nada", nullptr, nullptr, {}, {"AltCadLv:"}, "N"},
        {"esgotado, sem baixar pendências", nullptr, "X", {ui::No}, {"AltStLv:N"}, "X"},
        {"esgotado, baixando pendências", nullptr, "X", {ui::Yes}, {"AltStLv:N", "AltStLv:X"}, "X"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        exec(QStringLiteral("delete from livros"));
        exec(QStringLiteral("delete from logus"));
        livro(QStringLiteral("DEA001"), QStringLiteral("9788535902778"), QStringLiteral("DOM CASMURRO"));
        ScopedUi u;
        // Queued before the save, which asks the question. The first two cases queue nothing,
        // since no question is expected.
        for (ui::Button b : c.respostas)
            u.answer(b);
        TFrmCadLv f;
        f.show();
        procura(f, QStringLiteral("DEA001"));
        drv::click(f, QStringLiteral("BtnAlterar"));
        EXPECT_EQ(drv::text(f, QStringLiteral("LblProcesso")), u8("Alteração de Dados"));
        EXPECT_FALSE(f.DBCod->isEnabled());
        if (c.preco)
            drv::setText(f, QStringLiteral("DBSellPr"), u8(c.preco));
        if (c.status)
            drv::setText(f, QStringLiteral("DBStatus"), u8(c.status));
        drv::click(f, QStringLiteral("BtnConfirmar"));
        EXPECT_EQ(pagina(f), QStringLiteral("TbsLista"));
        EXPECT_EQ(logs(QStringLiteral("DEA001")), c.logs);
        EXPECT_EQ(scalar(QStringLiteral("select statcd from livros where nbook='DEA001'")).toString(),
                  u8(c.statusFinal));
        // Only the status cases have answers, so a list with answers stands for a question
        // expected, and it has to be the first message.
        if (!c.respostas.empty())
            EXPECT_EQ(u.messages().front().text,
                      u8("Você alterou o status deste produto para esgotado.\rCancelar reservas, orçamentos e "
                         "pedidos pendentes?"));
        EXPECT_EQ(f.vStatus, u8(c.statusFinal));
    }
}

// The question comes before the check for movements: in the third case both messages appear, in
// this order, and the Yes doesn't delete the product.
TEST_P(CadLvTest, ExclusaoConfirmadaSoSemMovimentacao)
{
    struct Caso {
        const char* nome;
        ui::Button resposta;
        bool emUso;
        bool apagado;
        QStringList mensagens;
    };
    const QString pergunta = u8("produto: DEA001 - DOM CASMURRO\rConfirma a exclusão?");
    const std::vector<Caso> casos = {
        {"confirmada", ui::Yes, false, true, {pergunta}},
        {"recusada", ui::No, false, false, {pergunta}},
        {"produto com movimentação", ui::Yes, true, false,
         {pergunta, u8("Este produto possui movimentação. Não é possível excluí-lo")}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        exec(QStringLiteral("delete from livros"));
        exec(QStringLiteral("delete from logus"));
        // RESERVA is emptied too, or the row of a case in use would block a later deletion.
        exec(QStringLiteral("delete from reserva"));
        livro(QStringLiteral("DEA001"), QStringLiteral("9788535902778"), QStringLiteral("DOM CASMURRO"));
        if (c.emUso)
            exec(QStringLiteral("INSERT INTO RESERVA (NBOOK) VALUES ('DEA001')"));
        ScopedUi u;
        u.answer(c.resposta);
        TFrmCadLv f;
        f.show();
        procura(f, QStringLiteral("DEA001"));
        drv::click(f, QStringLiteral("BtnExcluir"));
        EXPECT_EQ(u.texts(), c.mensagens);
        EXPECT_EQ(conta(QStringLiteral("select count(*) from livros")), c.apagado ? 0 : 1);
        EXPECT_EQ(logs(QStringLiteral("DEA001")), c.apagado ? QStringList{QStringLiteral("LvExcl:")} : QStringList{});
    }
}

// The copy inherits the title and ISBN but not the price 50, which has to be typed. FLAGPR and
// FLAGDADOS are set on the open record before the save. The new code is ASS001, taken from the
// author ASSIS of the copied product, although that product itself is DEA001.
TEST_P(CadLvTest, UsadoCopiaOTituloSelecionadoSemOPreco)
{
    livro(QStringLiteral("DEA001"), QStringLiteral("9788535902778"), QStringLiteral("DOM CASMURRO"), 50);
    ScopedUi u;
    TFrmCadLv f;
    f.show();
    procura(f, QStringLiteral("DEA001"));
    drv::click(f, QStringLiteral("BtnUsado"));
    EXPECT_EQ(drv::text(f, QStringLiteral("LblProcesso")), u8("Inclusão - produto Usado"));
    EXPECT_EQ(drv::text(f, QStringLiteral("DBTitle")), QStringLiteral("DOM CASMURRO"));
    EXPECT_EQ(drv::text(f, QStringLiteral("DBISBN")), QStringLiteral("9788535902778"));
    EXPECT_EQ(drv::text(f, QStringLiteral("DBSellPr")), QString());
    EXPECT_EQ(drv::text(f, QStringLiteral("DBStatus")), QStringLiteral("U"));
    EXPECT_EQ(drv::text(f, QStringLiteral("RGTipo")), QStringLiteral("Usado"));
    EXPECT_TRUE(f.PgcFicha->isTabVisible(f.PgcFicha->indexOf(f.TbsConservacao)));
    EXPECT_TRUE(core::DM->LV[QStringLiteral("FLAGPR")].asBoolean());
    EXPECT_TRUE(core::DM->LV[QStringLiteral("FLAGDADOS")].asBoolean());

    drv::setText(f, QStringLiteral("DBSellPr"), QStringLiteral("20,00"));
    drv::click(f, QStringLiteral("BtnConfirmar"));
    EXPECT_EQ(u.texts(), QStringList{u8("Código do produto: ASS001")});
    EXPECT_EQ(scalar(QStringLiteral("select statcd from livros where nbook='ASS001'")).toString(), QStringLiteral("U"));

    // A new book afterwards is "Novo" again, its status untouched.
    drv::click(f, QStringLiteral("BtnIncluir"));
    EXPECT_EQ(drv::text(f, QStringLiteral("RGTipo")), QStringLiteral("Novo"));
    EXPECT_EQ(drv::text(f, QStringLiteral("DBStatus")), QString());
    EXPECT_FALSE(f.PgcFicha->isTabVisible(f.PgcFicha->indexOf(f.TbsConservacao)));
    drv::click(f, QStringLiteral("BtnCancelar"));
}

TEST_P(CadLvTest, DetalhesDeConservacaoMarcadosVaoParaAsNotas)
{
    // ORDEM, not the order of insertion, decides the rows of the grid: CAPA GASTA is row 0, GRIFOS
    // row 1 and PAGINAS AMARELADAS row 2. GRIFOS starts ticked, to stand for a tick left by an
    // earlier record.
    exec(QStringLiteral("INSERT INTO CONSERVACAO (DESCRICAO, MARCA, ORDEM) VALUES ('PAGINAS AMARELADAS', NULL, 3)"));
    exec(QStringLiteral("INSERT INTO CONSERVACAO (DESCRICAO, MARCA, ORDEM) VALUES ('CAPA GASTA', NULL, 1)"));
    exec(QStringLiteral("INSERT INTO CONSERVACAO (DESCRICAO, MARCA, ORDEM) VALUES ('GRIFOS', ?, 2)"), {true});
    // Once with empty notes and once with text, as the details are added after existing text and
    // not put in its place.
    for (const char* antes : {"", "Bom estado."}) {
        SCOPED_TRACE(antes);
        ScopedUi u;
        TFrmCadLv f;
        f.show();
        drv::click(f, QStringLiteral("BtnUsado"));
        // Opening a used copy clears every tick left behind.
        EXPECT_EQ(conta(QStringLiteral("select count(*) from conservacao where marca is not null")), 0);
        f.PgcFicha->setCurrentWidget(f.TbsConservacao);
        drv::setText(f, QStringLiteral("DBConservacao"), u8(antes));
        const auto duploClique = [&f](int linha) { Q_EMIT f.Grd->doubleClicked(f.Grd->model()->index(linha, 0)); };
        duploClique(2); // PAGINAS AMARELADAS
        duploClique(0); // CAPA GASTA
        duploClique(1); // GRIFOS, then unticked again
        duploClique(1);
        drv::click(f, QStringLiteral("BtnConservacao"));
        // The details come in the grid's order: row 2 was ticked before row 0, yet CAPA GASTA
        // stands first. A space separates them from earlier text, and no space leads when there is
        // none.
        const QString esperado = *antes ? u8(antes) + QStringLiteral(" CAPA GASTA PAGINAS AMARELADAS")
                                        : QStringLiteral("CAPA GASTA PAGINAS AMARELADAS");
        EXPECT_EQ(drv::text(f, QStringLiteral("DBConservacao")), esperado);
        // The button must write to the dataset as well as the box, or the new notes would be
        // missing from the open record.
        EXPECT_EQ(core::DM->LV[QStringLiteral("CONSERVACAO")].asString(), esperado);
        drv::click(f, QStringLiteral("BtnCancelar"));
    }
}

TEST_P(CadLvTest, TipoNovoOuUsadoNaEdicaoEVisualizacao)
{
    livro(QStringLiteral("DEA001"), QStringLiteral("9788535902778"), QStringLiteral("DOM CASMURRO"));
    ScopedUi u;
    TFrmCadLv f;
    f.show();
    procura(f, QStringLiteral("DEA001"));
    const auto conservacaoVisivel = [&f] { return f.PgcFicha->isTabVisible(f.PgcFicha->indexOf(f.TbsConservacao)); };

    drv::click(f, QStringLiteral("BtnVisualizar"));
    EXPECT_EQ(drv::text(f, QStringLiteral("LblProcesso")), u8("Visualização de Dados"));
    // While viewing, BtnConfirmar only closes the record; BtnCancelar is hidden and has to come
    // back with the list, and the log stays empty.
    EXPECT_TRUE(f.BtnCancelar->isHidden());
    EXPECT_EQ(drv::text(f, QStringLiteral("RGTipo")), QStringLiteral("Novo"));
    EXPECT_EQ(drv::text(f, QStringLiteral("LblStatus")), QStringLiteral("NORMAL"));
    drv::click(f, QStringLiteral("BtnConfirmar"));
    EXPECT_EQ(pagina(f), QStringLiteral("TbsLista"));
    EXPECT_FALSE(f.BtnCancelar->isHidden());
    EXPECT_TRUE(logs(QStringLiteral("DEA001")).isEmpty());

    drv::click(f, QStringLiteral("BtnAlterar"));
    EXPECT_FALSE(conservacaoVisivel());
    drv::setText(f, QStringLiteral("RGTipo"), QStringLiteral("Usado"));
    // Switching to Usado writes U into the status, and the label follows with the name from
    // STATUS.
    EXPECT_EQ(drv::text(f, QStringLiteral("DBStatus")), QStringLiteral("U"));
    EXPECT_EQ(drv::text(f, QStringLiteral("LblStatus")), QStringLiteral("USADO"));
    EXPECT_TRUE(conservacaoVisivel());
    // "Novo" puts back the status the record was opened with.
    drv::setText(f, QStringLiteral("RGTipo"), QStringLiteral("Novo"));
    EXPECT_EQ(drv::text(f, QStringLiteral("DBStatus")), QStringLiteral("N"));
    EXPECT_FALSE(conservacaoVisivel());
    drv::click(f, QStringLiteral("BtnCancelar"));
    EXPECT_EQ(pagina(f), QStringLiteral("TbsLista"));
    EXPECT_EQ(scalar(QStringLiteral("select statcd from livros where nbook='DEA001'")).toString(), QStringLiteral("N"));
}

// The typed bar code already belongs to DEA001. Being of the internal series, built from
// BASE.CODIGO 12, it isn't refused: the highest number stored is 00005, so 00006 is taken. The
// digits of 979001200006 give the weighted sum 62, and 8 completes it to 70.
TEST_P(CadLvTest, CodigoDeBarrasInternoRepetidoTomaOProximoDaSerie)
{
    exec(QStringLiteral("INSERT INTO BASE (CODIGO) VALUES ('12')"));
    livro(QStringLiteral("DEA001"), QStringLiteral("9790012000011"), QStringLiteral("A"));
    livro(QStringLiteral("DEA002"), QStringLiteral("9790012000059"), QStringLiteral("B"));
    ScopedUi u;
    TFrmCadLv f;
    f.show();
    preencheNovo(f);
    drv::setText(f, QStringLiteral("DBISBN"), QStringLiteral("9790012000011"));
    drv::click(f, QStringLiteral("BtnConfirmar"));
    // 979 0012 00006 and its EAN digit.
    EXPECT_EQ(f.vISBN1, QStringLiteral("9790012000068"));
    EXPECT_EQ(scalar(QStringLiteral("select isbn1 from livros where nbook=?"), {f.vNbook}).toString(),
              QStringLiteral("9790012000068"));
}

// The margin is that of the type L seeded in SetUp: 100 with 30 percent gives 130. Without a list
// price the button only asks for one and leaves the sale price empty.
TEST_P(CadLvTest, PrecoDeVendaPelaMargemDoTipo)
{
    ScopedUi u;
    TFrmCadLv f;
    f.show();
    preencheNovo(f);
    drv::click(f, QStringLiteral("BtnCalcPrVenda"));
    EXPECT_EQ(u.texts(), QStringList{u8("Digite o preço de lista")});
    EXPECT_EQ(drv::text(f, QStringLiteral("DBSellPr")), QString());

    drv::setText(f, QStringLiteral("DBList"), QStringLiteral("100,00"));
    drv::click(f, QStringLiteral("BtnCalcPrVenda"));
    EXPECT_DOUBLE_EQ(core::DM->LV[QStringLiteral("SELLPR")].asFloat(), 130.0);
    EXPECT_EQ(drv::text(f, QStringLiteral("DBSellPr")), QStringLiteral("130,00"));
    drv::click(f, QStringLiteral("BtnCancelar"));
}

// Publisher and supplier are picked in the supplier registry, as the program registers
// it; the code goes into the field of the button pressed and its name beside it.
TEST_P(CadLvTest, EditoraEFornecedorPeloCadastroDeFornecedores)
{
    // Two suppliers are needed to tell whether a code went into the field of the button pressed or
    // into the other one.
    exec(QStringLiteral("INSERT INTO CLIFORN (CODIGO, TIPO, NOME) VALUES ('DI0002','F','DISTRIBUIDORA DOIS')"));
    ScopedUi u;
    // Searches the registry shown for the name and picks the supplier found.
    auto escolhe = [&u](const char* nome) {
        // The handler is queued here and runs when the registry opens, so escolhe comes before the
        // click on the button, once per opening.
        u.onModal([nome](QDialog& d) {
            EXPECT_EQ(d.windowTitle(), u8("Cadastro de Fornecedores"));
            EXPECT_FALSE(drv::child<QWidget>(d, QStringLiteral("BtnIncluir")).isHidden());
            drv::setText(d, QStringLiteral("EdtPesquisa"), u8(nome));
            drv::click(d, QStringLiteral("BtnFiltrar"));
            drv::click(d, QStringLiteral("BtnSelecionar"));
            return -1;
        });
    };
    TFrmCadLv f;
    f.show();
    escolhe("DOIS");
    drv::click(f, QStringLiteral("BtnPesqEditora"));
    EXPECT_EQ(drv::text(f, QStringLiteral("EdtEdit")), QStringLiteral("DI0002"));
    EXPECT_EQ(drv::text(f, QStringLiteral("LblEdit")), QStringLiteral("DISTRIBUIDORA DOIS"));

    preencheNovo(f);
    // The codes filled by preencheNovo are removed, so that what is found afterwards can only come
    // from the pickers.
    drv::setText(f, QStringLiteral("DBEdit"), QString());
    drv::setText(f, QStringLiteral("DbForn"), QString());
    escolhe("EDITORA UM");
    drv::click(f, QStringLiteral("BtnEditora"));
    escolhe("DOIS");
    drv::click(f, QStringLiteral("BtnForn"));
    EXPECT_EQ(drv::text(f, QStringLiteral("DBEdit")), QStringLiteral("ED0001"));
    EXPECT_EQ(drv::text(f, QStringLiteral("LblEditora")), QStringLiteral("EDITORA UM"));
    EXPECT_EQ(drv::text(f, QStringLiteral("DbForn")), QStringLiteral("DI0002"));
    EXPECT_EQ(drv::text(f, QStringLiteral("LblForn")), QStringLiteral("DISTRIBUIDORA DOIS"));
    ASSERT_TRUE(f.focusWidget());
    EXPECT_EQ(f.focusWidget()->objectName(), QStringLiteral("DbForn"));
    drv::click(f, QStringLiteral("BtnConfirmar"));
    EXPECT_EQ(u.texts(), QStringList{u8("Código do produto: DEA001")});
    EXPECT_EQ(conta(QStringLiteral("select count(*) from livros where nbook='DEA001' and publisher='ED0001' "
                                   "and supplier='DI0002'")),
              1);
}

// The author typed only in the first field is stored as the short and the full
// author; a full author of its own is kept.
TEST_P(CadLvTest, AutorDoPrimeiroCampoVaiParaAsDuasColunas)
{
    struct Caso {
        const char* nome;
        const char* reduzido;
        const char* completo; // typed after the first field; null: left alone
        const char* author;
        const char* autor;
    };
    // The short author is cut to the 20 characters of its column: CARLOS DRUMMOND DE ANDRADE
    // becomes CARLOS DRUMMOND DE A. The full author copied from it has the same cut, though its
    // own column takes longer names, as the second case shows.
    const Caso casos[] = {
        {"só o primeiro campo", "MACHADO DE ASSIS", nullptr, "MACHADO DE ASSIS", "MACHADO DE ASSIS"},
        {"os dois campos", "ASSIS", "JOAQUIM MARIA MACHADO DE ASSIS", "ASSIS", "JOAQUIM MARIA MACHADO DE ASSIS"},
        {"reduzido mais longo que a coluna", "CARLOS DRUMMOND DE ANDRADE", nullptr, "CARLOS DRUMMOND DE A",
         "CARLOS DRUMMOND DE A"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // With the table empty the queries below need no where clause, as the new product is the
        // only row.
        exec(QStringLiteral("DELETE FROM LIVROS"));
        ScopedUi u;
        TFrmCadLv f;
        f.show();
        preencheNovo(f);
        // DE ASSIS from preencheNovo is replaced here, and the full author has to follow the new
        // text.
        drv::setText(f, QStringLiteral("DBAuthor"), u8(c.reduzido));
        if (c.completo)
            drv::setText(f, QStringLiteral("DBAutor"), u8(c.completo));
        EXPECT_EQ(drv::text(f, QStringLiteral("DBAutor")), u8(c.autor));
        drv::click(f, QStringLiteral("BtnConfirmar"));
        ASSERT_EQ(u.texts().size(), 1) << u.texts().join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(scalar(QStringLiteral("select author from livros")).toString(), u8(c.author));
        EXPECT_EQ(scalar(QStringLiteral("select autor from livros")).toString(), u8(c.autor));
    }
}

// The code registries as pickers: the code goes into the field of the button pressed.
TEST_P(CadLvTest, SeletoresDeCodigosPreenchemOCampoDoBotao)
{
    exec(QStringLiteral("INSERT INTO ESPEC (CODIGO, NOME) VALUES ('ROM', 'ROMANCE'), ('POE', 'POESIA')"));
    livro(QStringLiteral("DEA001"), QStringLiteral("9788535902778"), QStringLiteral("DOM CASMURRO"));
    ScopedUi u;
    // Picks the row of that name in the registry shown.
    auto escolhe = [&u](const char* caption, const char* nome) {
        // The title proves that the button opened the right registry. The row is found by its name
        // in column 1, and its selection is what BtnSelecionar hands back as a code.
        u.onModal([caption, nome](QDialog& d) {
            EXPECT_EQ(d.windowTitle(), u8(caption));
            auto& grade = drv::child<QTableView>(d, QStringLiteral("GrdManutencao"));
            for (int r = 0; r < grade.model()->rowCount(); ++r)
                if (grade.model()->index(r, 1).data().toString() == u8(nome))
                    grade.setCurrentIndex(grade.model()->index(r, 0));
            drv::click(d, QStringLiteral("BtnSelecionar"));
            return -1;
        });
    };
    TFrmCadLv f;
    f.show();
    escolhe("Cadastro de Status", "ESGOTADO");
    drv::click(f, QStringLiteral("BtnPesqStatus"));
    EXPECT_EQ(drv::text(f, QStringLiteral("EdtPesqST")), QStringLiteral("X"));
    EXPECT_EQ(drv::text(f, QStringLiteral("LblPesqSt")), QStringLiteral("ESGOTADO"));
    escolhe("Cadastro de Especialidades", "ROMANCE");
    drv::click(f, QStringLiteral("BtnPesqEspec"));
    EXPECT_EQ(drv::text(f, QStringLiteral("EdtEspec")), QStringLiteral("ROM"));
    EXPECT_EQ(drv::text(f, QStringLiteral("LblEspec")), QStringLiteral("ROMANCE"));
    // The criteria chosen above are cleared, or they would stay on the page for the search by
    // code.
    drv::click(f, QStringLiteral("BtnLimpar"));

    procura(f, QStringLiteral("DEA001"));
    drv::click(f, QStringLiteral("BtnAlterar"));
    escolhe("Cadastro de Especialidades", "POESIA");
    drv::click(f, QStringLiteral("BtnEspec2"));
    escolhe("Cadastro de Status", "USADO");
    drv::click(f, QStringLiteral("BtnStatus"));
    EXPECT_EQ(drv::text(f, QStringLiteral("DbEspec2")), QStringLiteral("POE"));
    EXPECT_EQ(drv::text(f, QStringLiteral("LblEspec2")), QStringLiteral("POESIA"));
    EXPECT_EQ(core::DM->LV[QStringLiteral("SUBJ2")].asString(), QStringLiteral("POE"));
    EXPECT_EQ(core::DM->LV[QStringLiteral("STATCD")].asString(), QStringLiteral("U"));
    drv::click(f, QStringLiteral("BtnCancelar"));
    EXPECT_EQ(scalar(QStringLiteral("select statcd from livros where nbook='DEA001'")).toString(), QStringLiteral("N"));
}

// The supplier NF-e import registers the item without product in a single-record run.
TEST_P(CadLvTest, InclusaoAvulsaDaImportacaoDeNota)
{
    // The auxiliary tables are opened before a row is appended to AuxPed, from which the form
    // takes the item's data.
    core::DM->AbreTabelasAuxiliares();
    db::MemDataSet& item = core::DM->AuxPed;
    item.append();
    item[QStringLiteral("TITULO")] = QStringLiteral("MEMORIAS POSTUMAS");
    item[QStringLiteral("ISBN")] = QStringLiteral("9788535902778");
    item[QStringLiteral("PRLISTA")] = 42.5;
    item[QStringLiteral("PRCUSTO")] = 30.0;
    item[QStringLiteral("USUARIO")] = QStringLiteral("F-123");
    item[QStringLiteral("NCM")] = QStringLiteral("49019900");
    item.post();
    // This finds the supplier of the note beforehand; the inclusion uses it for both PUBLISHER and
    // SUPPLIER, neither of which is typed.
    ASSERT_TRUE(Bib::AchaFornecedor(QStringLiteral("ED0001")));

    ScopedUi u;
    TFrmCadLv f;
    // SoIncluir makes the run a single inclusion that ends with the save, and Importacao makes it
    // read the item in AuxPed.
    f.SoIncluir = true;
    f.Importacao = true;
    u.onModal([&](QDialog& d) {
        EXPECT_EQ(drv::text(d, QStringLiteral("DBTitle")), QStringLiteral("MEMORIAS POSTUMAS"));
        drv::setText(d, QStringLiteral("DBAuthor"), QStringLiteral("ASSIS"));
        drv::click(d, QStringLiteral("BtnConfirmar"));
        return -1;
    });
    f.showModal();

    // Selecionado tells the caller that a product was saved; vNbook and vISBN1 then identify it.
    EXPECT_TRUE(f.Selecionado);
    EXPECT_EQ(f.vNbook, QStringLiteral("ASS001"));
    EXPECT_EQ(f.vISBN1, QStringLiteral("9788535902778"));
    db::Query q(&conn());
    q.setSql(QStringLiteral("select * from livros where nbook='ASS001'"));
    q.open();
    ASSERT_FALSE(q.isEmpty());
    // PRLISTA fills both the sale and the list price, PRCUSTO the cost and USUARIO the supplier's
    // code of the product.
    EXPECT_DOUBLE_EQ(q[QStringLiteral("SELLPR")].asFloat(), 42.5);
    EXPECT_DOUBLE_EQ(q[QStringLiteral("LIST")].asFloat(), 42.5);
    EXPECT_DOUBLE_EQ(q[QStringLiteral("PRCUSTO")].asFloat(), 30.0);
    EXPECT_EQ(q[QStringLiteral("NSUPPL")].asString(), QStringLiteral("F-123"));
    EXPECT_EQ(q[QStringLiteral("PUBLISHER")].asString(), QStringLiteral("ED0001"));
    EXPECT_EQ(q[QStringLiteral("SUPPLIER")].asString(), QStringLiteral("ED0001"));
    EXPECT_EQ(q[QStringLiteral("TPPROD")].asString(), QStringLiteral("L"));
    EXPECT_EQ(q[QStringLiteral("CST")].asString(), QStringLiteral("1"));
}

// A known item of the import is edited in a single-record run: confirmed, it takes
// the supplier's product code; cancelled, nothing changes.
TEST_P(CadLvTest, AlteracaoAvulsaDaImportacaoDeNota)
{
    livro(QStringLiteral("DEA001"), QStringLiteral("9788535902778"), QStringLiteral("DOM CASMURRO"));
    core::DM->AbreTabelasAuxiliares();
    db::MemDataSet& item = core::DM->AuxPed;
    item.append();
    item[QStringLiteral("NBOOK")] = QStringLiteral("DEA001");
    item[QStringLiteral("USUARIO")] = QStringLiteral("F-777");
    item.post();
    // Cancelled first, so that the product is still untouched when the confirmed run starts.
    for (const bool confirma : {false, true}) {
        SCOPED_TRACE(confirma);
        ScopedUi u;
        TFrmCadLv f;
        f.SoAlterar = true;
        f.Importacao = true;
        u.onModal([&](QDialog& d) {
            // The supplier's code from USUARIO is already in the field when the form opens,
            // without typing.
            EXPECT_EQ(drv::text(d, QStringLiteral("DBNsuppl")), QStringLiteral("F-777"));
            drv::click(d, confirma ? QStringLiteral("BtnConfirmar") : QStringLiteral("BtnCancelar"));
            return -1;
        });
        f.showModal();
        EXPECT_EQ(f.Selecionado, confirma);
        EXPECT_EQ(scalar(QStringLiteral("select nsuppl from livros where nbook='DEA001'")).toString(),
                  confirma ? QStringLiteral("F-777") : QString());
        EXPECT_EQ(logs(QStringLiteral("DEA001")), confirma ? QStringList{QStringLiteral("AltCadLv:")} : QStringList{});
    }
}

// The used-book imports register a used copy from their current row.
TEST_P(CadLvTest, InclusaoAvulsaDeUsadoDasImportacoes)
{
    // One speciality serves both sources: the sheet brings the subject LITERATURA, which begins
    // its name, and the collection brings the shelf E12, which is its ESTANTE. Both have to arrive
    // at LIT in SUBJ1.
    exec(QStringLiteral("INSERT INTO ESPEC (CODIGO, NOME, ESTANTE) VALUES ('LIT','LITERATURA BRASILEIRA','E12')"));
    exec(QStringLiteral("INSERT INTO AUXPLAN (NREG, AUTOR, TITULO, ISBN, PRECO, PR_MKT, EDICAO, ANO, SINOPSE, "
                        "EDITORA, ASSUNTO, BINDING) VALUES (1,'MACHADO DE ASSIS','QUINCAS BORBA','',40,25,'2','1891',"
                        "'CAPA GASTA','EDITORA UM','LITERATURA','P')"));
    // ISBN NULO stands here for no ISBN; the product must be stored with an empty ISBN1, as from
    // the sheet.
    exec(QStringLiteral("INSERT INTO CAD_EV (COD_EV, ATIVO, AUTOR, TITULO, ISBN, PRECO, EDICAO, ANO, CONSERVACAO, "
                        "EDITORA, ESTANTE, BINDING, STATCD) VALUES (7,?,'MACHADO DE ASSIS','QUINCAS BORBA',"
                        "'ISBN NULO',25,'2','1891','CAPA GASTA','EDITORA UM','E12','P','U')"),
         {true});
    for (const bool planilha : {true, false}) {
        SCOPED_TRACE(planilha ? "planilha" : "acervo");
        exec(QStringLiteral("delete from livros"));
        // The code ASS001 is expected in both rounds, so the counters are cleared along with the
        // products.
        exec(QStringLiteral("delete from proxcod"));
        (planilha ? static_cast<db::Query&>(core::DM->AuxPlan) : core::DM->CAD_EV).open();
        ScopedUi u;
        TFrmCadLv f;
        f.SoIncluir = true;
        // Just one of the two flags is set, and it names the dataset opened above whose current
        // row fills the record.
        f.ImpAuxPlan = planilha;
        f.ImportacaoEV = !planilha;
        u.onModal([&](QDialog& d) {
            EXPECT_EQ(drv::text(d, QStringLiteral("RGTipo")), QStringLiteral("Usado"));
            // The full name MACHADO DE ASSIS is reduced to the surname ASSIS for the short author,
            // and the code ASS001 follows from it.
            EXPECT_EQ(drv::text(d, QStringLiteral("DBAuthor")), QStringLiteral("ASSIS"));
            drv::click(d, QStringLiteral("BtnConfirmar"));
            return -1;
        });
        f.showModal();
        ASSERT_TRUE(f.Selecionado);
        EXPECT_EQ(f.vNbook, QStringLiteral("ASS001"));
        EXPECT_EQ(f.vStatus, QStringLiteral("U"));
        db::Query q(&conn());
        q.setSql(QStringLiteral("select * from livros where nbook='ASS001'"));
        q.open();
        ASSERT_FALSE(q.isEmpty());
        EXPECT_EQ(q[QStringLiteral("TITLE")].asString(), QStringLiteral("QUINCAS BORBA"));
        EXPECT_EQ(q[QStringLiteral("AUTOR")].asString(), QStringLiteral("MACHADO DE ASSIS"));
        EXPECT_EQ(q[QStringLiteral("ISBN1")].asString(), QString());
        EXPECT_DOUBLE_EQ(q[QStringLiteral("SELLPR")].asFloat(), 25.0);
        // The sheet has two prices, PRECO 40 for the list and PR_MKT 25 for the sale; the
        // collection has one, 25, used for both.
        EXPECT_DOUBLE_EQ(q[QStringLiteral("LIST")].asFloat(), planilha ? 40.0 : 25.0);
        EXPECT_EQ(q[QStringLiteral("CONSERVACAO")].asString(), QStringLiteral("CAPA GASTA"));
        // The sources bring the publisher's name; it is turned into the code ED0001, which also
        // becomes the supplier.
        EXPECT_EQ(q[QStringLiteral("PUBLISHER")].asString(), QStringLiteral("ED0001"));
        EXPECT_EQ(q[QStringLiteral("SUPPLIER")].asString(), QStringLiteral("ED0001"));
        EXPECT_EQ(q[QStringLiteral("SUBJ1")].asString(), QStringLiteral("LIT"));
        EXPECT_EQ(q[QStringLiteral("STATCD")].asString(), QStringLiteral("U"));
        EXPECT_EQ(q[QStringLiteral("EDITION")].asString(), QStringLiteral("2"));
    }
}

// Saving an edited product brings its single used-book marketplace row up to date.
TEST_P(CadLvTest, AlteracaoAtualizaORegistroDeUsados)
{
    exec(QStringLiteral("INSERT INTO ESPEC (CODIGO, NOME, ESTANTE) VALUES ('LIT','LITERATURA','E12')"));
    livro(QStringLiteral("DEA001"), QStringLiteral("9788535902778"), QStringLiteral("DOM CASMURRO"), 30,
          QStringLiteral("U"));
    // The row is tied to the product by NBOOK and holds old values, so the checks below can only
    // pass if the save rewrote it.
    exec(QStringLiteral("INSERT INTO CAD_EV (COD_EV, NBOOK, TITULO, PRECO) VALUES (7,'DEA001','ANTIGO',10)"));
    ScopedUi u;
    TFrmCadLv f;
    f.show();
    procura(f, QStringLiteral("DEA001"));
    drv::click(f, QStringLiteral("BtnAlterar"));
    drv::setText(f, QStringLiteral("DBTitle"), QStringLiteral("DOM CASMURRO (USADO)"));
    drv::setText(f, QStringLiteral("DBSellPr"), QStringLiteral("35,00"));
    drv::setText(f, QStringLiteral("DBEspec"), QStringLiteral("LIT"));
    // The weight goes to CAD_EV as a whole number, 412,6 rounded to 413 and not cut to 412.
    drv::setText(f, QStringLiteral("DBPeso"), QStringLiteral("412,6"));
    drv::click(f, QStringLiteral("BtnConfirmar"));
    db::Query q(&conn());
    q.setSql(QStringLiteral("select * from cad_ev where cod_ev=7"));
    q.open();
    EXPECT_EQ(q[QStringLiteral("TITULO")].asString(), QStringLiteral("DOM CASMURRO (USADO)"));
    EXPECT_EQ(q[QStringLiteral("ISBN")].asString(), QStringLiteral("9788535902778"));
    EXPECT_EQ(q[QStringLiteral("AUTOR")].asString(), QStringLiteral("ASSIS"));
    EXPECT_DOUBLE_EQ(q[QStringLiteral("PRECO")].asFloat(), 35.0);
    EXPECT_DOUBLE_EQ(q[QStringLiteral("PESO")].asFloat(), 413.0);
    // The shelf isn't typed anywhere: it is the ESTANTE of the speciality LIT.
    EXPECT_EQ(q[QStringLiteral("ESTANTE")].asString(), QStringLiteral("E12"));
    EXPECT_EQ(q[QStringLiteral("STATCD")].asString(), QStringLiteral("U"));
    // The title, speciality and weight changed as well, but the changed price is the only thing
    // logged.
    EXPECT_EQ(logs(QStringLiteral("DEA001")), QStringList{QStringLiteral("AltPrLv:30,00")});
}

TEST_P(CadLvTest, TipoPeloNcm)
{
    // Only 48201000 is stored with a type, P in section 4. The two book NCMs have no row and still
    // give L in section 1, while 95030000 has neither and is answered with false and two empty
    // texts.
    exec(QStringLiteral("INSERT INTO TIPO_PRODUTO (CODIGO, NOME, CLASSFISC, SECAO) VALUES ('P','PAPELARIA','48201000',4)"));
    struct Caso {
        const char* ncm;
        bool achou;
        const char* tipo;
        const char* secao;
    };
    const Caso casos[] = {
        {"49019900", true, "L", "1"},
        {"49011000", true, "L", "1"},
        {"48201000", true, "P", "4"},
        {"95030000", false, "", ""},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.ncm);
        // New strings in each round, so a value left by the case before can't hide a missing
        // answer.
        QString tipo, secao;
        EXPECT_EQ(TFrmCadLv::AchaTpProd(QString::fromLatin1(c.ncm), tipo, secao), c.achou);
        EXPECT_EQ(tipo, QString::fromLatin1(c.tipo));
        EXPECT_EQ(secao, QString::fromLatin1(c.secao));
    }
}

NVX_INSTANTIATE_DB_TEST(CadLvTest);

} // namespace
