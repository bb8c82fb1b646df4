// The salesperson registry offscreen: the record, the rule tabs with their checks and
// the names of the keys typed, deletion while the salesperson is referred to, and the
// picker. Both engines.
#include "core/forms/telas.h"
#include "core/sistema/tdm.h"
#include "core/testing/sistematest.h"
#include "platform/testing/screendriver.h"
#include "platform/testing/scriptedui.h"
#include "sales/registrovendas.h"
#include "sales/tfrmvend.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace nvx;
using nvx::core::DM;
using nvx::sales::TFrmVend;
using nvx::testing::ScopedUi;
namespace drv = nvx::testing;

namespace {

// Three salespeople cover the filters: ANA is active at branch 001, BIA is inactive there and CAIO
// is active at branch 002. Only ANA passes both conditions, which is why the picker is expected to
// show one row and the registry three.
class VendTest : public nvx::testing::SistemaTest {
protected:
    void SetUp() override
    {
        SistemaTest::SetUp();
        exec(QStringLiteral("insert into vendedor (codigo, nome, ativo, filial, tpcomissao, comissao) values"
                            " ('ANA','ANA',?,'001',1,2), ('BIA','BIA',?,'001',0,2), ('CAIO','CAIO',?,'002',0,2)"),
             {true, false, true});
    }
    // A rule typed on a tab and confirmed.
    static void regra(TFrmVend::AbaRegra& a, const QString& chave, const QString& min, const QString& max,
                      const QString& comissao)
    {
        // Goes through the tab's own buttons, so the checks behind the confirm button run as they
        // do for a user. After a refusal the entry stays open, and the tests leave it with the
        // exit button.
        a.incluir->click();
        a.chave->setText(chave);
        a.descMin->setText(min);
        a.descMax->setText(max);
        a.comissao->setText(comissao);
        a.ok->click();
    }
    // Returns the stored rules as text, such as "DAVI|000010|0|10". The second column is read by
    // position because it is the key of the rule and its name depends on the table. Ordering by
    // the upper limit keeps the result the same on both engines.
    QStringList regras(const char* tabela)
    {
        db::Query q(&conn());
        q.setSql(QStringLiteral("select * from %1 order by descmax").arg(QString::fromLatin1(tabela)));
        q.open();
        QStringList r;
        for (; !q.eof(); q.next())
            r << QStringLiteral("%1|%2|%3|%4").arg(q["VENDEDOR"].asString(), q.field(1).asString(),
                                                   q["DESCMIN"].asString(), q["DESCMAX"].asString());
        return r;
    }
};

TEST_P(VendTest, UmVendedorNovoComSuasRegras)
{
    TFrmVend f;
    f.show();
    ScopedUi ui;
    drv::click(f, QStringLiteral("BtnIncluir"));
    // A new record starts active and at branch 001 before anything is typed.
    EXPECT_TRUE(f.DBAtivo->isChecked());
    EXPECT_EQ(f.DBFilial->text(), QStringLiteral("001"));
    f.RbPerfil->setChecked(true);
    // The array counts tabs from 0 and MostraAba from 1, so index 2 and tab 3 are the same one.
    TFrmVend::AbaRegra& produto = f.Abas[2];
    f.MostraAba(3);
    // Before the code is typed no rule goes in.
    regra(produto, QStringLiteral("000010"), QString(), QStringLiteral("10"), QStringLiteral("5"));
    EXPECT_EQ(ui.lastText(), QStringLiteral("Crie um código para o Vendedor antes de continuar"));
    produto.sair->click();
    // Typed in lower case; the query after confirming expects code and name in capitals.
    drv::setText(f, QStringLiteral("DBCodigo"), QStringLiteral("davi"));
    drv::setText(f, QStringLiteral("DBNome"), QStringLiteral("davi souza"));
    drv::click(f, QStringLiteral("BtnConfirmar"));
    EXPECT_EQ(conta(QStringLiteral("select count(*) from vendedor where codigo='DAVI' and nome='DAVI SOUZA'"
                                   " and tpcomissao=1 and filial='001'")),
              1);

    ui.clearMessages();
    f.MostraAba(3);
    // An upper limit of 0 counts as not filled in, and so does the commission of 0 in the next
    // call. Both are refused with the same text, hence the list of two equal messages.
    regra(produto, QStringLiteral("000010"), QStringLiteral("5"), QStringLiteral("0"), QStringLiteral("5"));
    regra(produto, QStringLiteral("000010"), QStringLiteral("5"), QStringLiteral("10"), QStringLiteral("0"));
    EXPECT_EQ(ui.texts(), QStringList(2, QStringLiteral("O preenchimento de todos campos é obrigatório")));
    produto.sair->click();
    ui.clearMessages();
    // An empty lower limit is accepted, unlike an empty upper one, and is stored as 0, as the rows
    // read back further down show.
    regra(produto, QStringLiteral("000010"), QString(), QStringLiteral("10"), QStringLiteral("5"));
    EXPECT_TRUE(ui.texts().isEmpty());
    // A band crossing the first is stored, with a warning.
    regra(produto, QStringLiteral("000010"), QStringLiteral("8"), QStringLiteral("20"), QStringLiteral("4"));
    // Stops here if the count is wrong, since the next line needs a message to look at.
    ASSERT_EQ(ui.texts().size(), 1);
    EXPECT_TRUE(ui.lastText().startsWith(QStringLiteral("Esta faixa de desconto cruza outra")));
    // The bands 0 to 10 and 8 to 20 overlap between 8 and 10, yet both rows are kept: the warning
    // does not undo the second.
    EXPECT_EQ(regras("comprod"), (QStringList{"DAVI|000010|0|10", "DAVI|000010|8|20"}));
    // The shared dataset behind the tab must hold both rules too, not just the table.
    EXPECT_EQ(DM->ComProd.recordCount(), 2);
}

TEST_P(VendTest, AChaveDigitadaMostraONomeDaSecaoEditoraProdutoOuCliente)
{
    exec(QStringLiteral("insert into secao (codigo, nome) values ('1', 'LIVROS')"));
    // Customer and supplier share this table, told apart by the kind. 300002 exists but is a
    // supplier, so the customer tab must leave its name blank.
    exec(QStringLiteral("insert into cliforn (codigo, tipo, nome) values ('ED0001','F','EDITORA UM'),"
                        " ('300001','C','ANA CLIENTE'), ('300002','F','FORNECEDOR')"));
    exec(QStringLiteral("insert into livros (nbook, title) values ('000010', 'DOM CASMURRO')"));
    TFrmVend f;
    f.show();
    // The rules belong to a salesperson, so the shared cursor is put on an existing one before a
    // rule is entered.
    ASSERT_TRUE(DM->Vendedor.locate(QStringLiteral("CODIGO"), QStringLiteral("ANA")));
    struct Caso {
        int aba;
        const char* chave;
        const char* nome;
    };
    // A publisher's name only for its whole code, a customer's only of kind "C".
    for (const Caso& c : {Caso{0, "1", "LIVROS"}, Caso{0, "9", ""}, Caso{1, "ED0001", "EDITORA UM"},
                          Caso{1, "ED000", ""}, Caso{2, "000010", "DOM CASMURRO"}, Caso{3, "300001", "ANA CLIENTE"},
                          Caso{3, "300002", ""}}) {
        SCOPED_TRACE(c.chave);
        TFrmVend::AbaRegra& a = f.Abas[size_t(c.aba)];
        f.MostraAba(c.aba + 1);
        a.incluir->click();
        // The same object name is looked up for all four tabs, so the search starts from the tab's
        // own page; started from the form it could reach the field of another tab.
        drv::setText(*a.aba, QStringLiteral("EdtChave"), QString::fromLatin1(c.chave));
        EXPECT_EQ(a.nome->text(), QString::fromLatin1(c.nome));
        // Abandons the entry, so that the next case starts from a tab that is not being edited.
        a.sair->click();
    }
}

TEST_P(VendTest, NaoExcluiOVendedorComMovimento)
{
    struct Caso {
        const char* nome;
        const char* sql;
    };
    // One referring row per case, in a different table each time, so a failure names the table
    // that was not checked.
    const std::vector<Caso> casos{
        {"cabeçalho", "insert into ctr (nped, vendedor) values (1, 'ANA')"},
        {"conta a receber", "insert into movfin (vendedor) values ('ANA')"},
        {"cliente", "insert into cliforn (codigo, tipo, nome, vendedor) values ('300001','C','X','ANA')"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        exec(QString::fromUtf8(c.sql));
        TFrmVend f;
        f.show();
        ScopedUi ui;
        ASSERT_TRUE(DM->Vendedor.locate(QStringLiteral("CODIGO"), QStringLiteral("ANA")));
        drv::click(f, QStringLiteral("BtnExcluir"));
        // The whole list is compared, so the refusal must be the only message: no question about
        // deleting may come before it.
        EXPECT_EQ(ui.texts(), QStringList{QStringLiteral("Há movimentação com este vendedor. Não é possível excluí-lo")});
        EXPECT_EQ(ui.messages().back().caption, QStringLiteral("Atenção:"));
        EXPECT_EQ(conta(QStringLiteral("select count(*) from vendedor where codigo='ANA'")), 1);
        // Empties the three tables, or the next case would still be held by the row of this one
        // and prove nothing about its own table.
        for (const char* t : {"ctr", "movfin", "cliforn"})
            exec(QStringLiteral("delete from %1").arg(QString::fromLatin1(t)));
    }
    // Rules alone do not hold it.
    exec(QStringLiteral("insert into comcli (vendedor, cliente, descmin, descmax, comissao) values ('ANA','300001',0,10,1)"));
    TFrmVend f;
    f.show();
    ScopedUi ui;
    // Here deletion does ask for confirmation, and the answer must be waiting before the button is
    // pressed.
    ui.answer(ui::Yes);
    ASSERT_TRUE(DM->Vendedor.locate(QStringLiteral("CODIGO"), QStringLiteral("ANA")));
    drv::click(f, QStringLiteral("BtnExcluir"));
    EXPECT_EQ(conta(QStringLiteral("select count(*) from vendedor where codigo='ANA'")), 0);
}

TEST_P(VendTest, OSeletorSoMostraOsAtivosDaFilial)
{
    // The picker is opened by its name further down, which works only after the sales screens are
    // registered.
    sales::registraTelas();
    ScopedUi ui;
    // Runs while the picker is open, inside the call to escolheEmTela. It ends the dialog through
    // the select button and therefore returns -1 instead of a modal result.
    ui.onModal([](QDialog& d) {
        // Valid because the only dialog opened under this handler is the one named TFrmVend.
        auto& f = static_cast<TFrmVend&>(d);
        EXPECT_EQ(DM->Vendedor.recordCount(), 1);
        EXPECT_FALSE(f.BtnIncluir->isEnabled());
        drv::click(f, QStringLiteral("BtnSelecionar"));
        return -1;
    });
    // The chosen row comes back as a map of its fields, from which the caller takes the code.
    const QVariantMap r = core::escolheEmTela({QStringLiteral("TFrmVend"), {}}, nullptr, QStringLiteral("teste"));
    EXPECT_EQ(r.value(QStringLiteral("CODIGO")).toString(), QStringLiteral("ANA"));
    // Closing the registry leaves the shared list on the branch's active salespeople.
    {
        TFrmVend f;
        f.show();
        // Opened as a registry, the same screen lists inactive salespeople and those of other
        // branches as well.
        EXPECT_EQ(DM->Vendedor.recordCount(), 3);
        f.close();
    }
    // Checked after the screen is gone: the dataset is shared, so a list left unfiltered would
    // show up in the other screens that use it.
    EXPECT_EQ(DM->Vendedor.recordCount(), 1);
    // Drops the registration made at the start, which would otherwise outlive this test.
    core::limpaTelas();
}

NVX_INSTANTIATE_DB_TEST(VendTest);

} // namespace
