// The supplier and branch of an order on the order screen, offscreen: the "&Fornec"
// button with the purchase lists of the returns to a supplier, the date filter typed
// key by key, the symbolic consignment return, the copy of an earlier return order
// and the "&Filial" button with the branch orders a transfer serves. Both engines.
#include "core/forms/telas.h"
#include "core/principal/contextooperacao.h"
#include "core/principal/pendencias.h"
#include "core/sistema/tdatahoraservidor.h"
#include "core/sistema/tdm.h"
#include "platform/testing/screendriver.h"
#include "platform/testing/scriptedui.h"
#include "sales/tests/telapedidotest.h"
#include "sales/tfrmped.h"

#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

using namespace nvx;
using nvx::core::contexto;
using nvx::core::DM;
using nvx::sales::TFrmPed;
using nvx::testing::ScopedUi;

namespace {

// Fixture with one supplier per situation the screen tells apart, plus branches and books. The
// registries and the pending-items dialog are replaced by callbacks that answer at once and record
// what they were given, so a test clicks a button and then reads the screen, the datasets of DM
// and those records.
class FornecedorTelaTest : public nvx::sales::teste::TelaPedidoTest {
protected:
    void SetUp() override
    {
        TelaPedidoTest::SetUp();
        core::InstalaPendencias(*dm_);
        exec(QStringLiteral("insert into empresa (filial, nfe, estado) values ('001', ?, 'SP')"), {true});
        // ED0001 is complete, ED0002 has no document, and ED0003 has none either but is abroad
        // (state EX). The rows of type X are the branches and a warehouse. The six parameters fill
        // the simples column in row order, so just ED0001 has it true.
        exec(QStringLiteral(
            "insert into cliforn (codigo, tipo, nome, endereco, num, complemento, cep, cidade, estado, contato, telcom,"
            " cgc, inscr, fatmin, simples) values"
            " ('ED0001','F','EDITORA UM','RUA A','10','SALA 2','01000-000','SAO PAULO','SP','JOSE','1133334444',"
            "  '11222333000181','123456',1500,?),"
            " ('ED0002','F','EDITORA SEM DOC','RUA B','','','','RECIFE','PE','','','','ISENTO',0,?),"
            " ('ED0003','F','EDITORA EXTERIOR','','','','','','EX','','','','',0,?),"
            " ('001','X','MATRIZ','','','','','','SP','','','','',0,?),"
            " ('002','X','FILIAL CENTRO','AV C','5','','02000-000','CAMPINAS','SP','ANA','1933335555',"
            "  '11222333000262','ISENTO',0,?),"
            " ('DP','X','DEPOSITO','','','','','','SP','','','','',0,?)"),
             {true, false, false, false, false, false});
        // The titles matter: the messages about items that are not pending show code and title.
        for (const char* nbook : {"000010", "000020", "000030", "000040"})
            exec(QStringLiteral("insert into livros (nbook, title) values (?, ?)"),
                 {QString::fromLatin1(nbook), QString(QStringLiteral("LIVRO ") + QString::fromLatin1(nbook))});
        // The rows above went in by direct SQL, so these datasets are opened again to see them.
        reabre({&dm_->Empr, &dm_->Filial});
        // The pending-items dialog, until its screen registers: what it was told, and
        // its include lowering the list as the dialog does.
        core::registraTela(QStringLiteral("TFrmAuxER"), [this](const core::PresetTela& p) {
            dialogos_.push_back(p);
            QString codigo;
            int qtde = 0;
            // The adjustments are replayed in order: code and quantity are kept until BtnOKClick()
            // arrives and uses the latest of each. EdtCod=000020, EdtQtde=2, BtnOKClick() finds
            // the row of 000020 and takes 2 off it. A code that is not on the list changes
            // nothing.
            for (const core::Ajuste& a : p.ajustes) {
                if (a.componente == QLatin1String("EdtCod"))
                    codigo = a.valor.toString();
                else if (a.componente == QLatin1String("EdtQtde"))
                    qtde = a.valor.toInt();
                else if (a.propriedade == QLatin1String("BtnOKClick()") && DM->AxDevFF.locate(QStringLiteral("nbook"), codigo))
                    baixa(qtde);
            }
        });
    }
    // Works on the current row of the purchase list, so the caller must have located the item
    // first.
    static void baixa(int qtde)
    {
        db::MemDataSet& lista = DM->AxDevFF;
        // A quantity that covers the row removes it, so no row stays with zero: 1 off 1 deletes, 2
        // off 5 leaves 3.
        if (qtde >= lista[QStringLiteral("qtde")].asInteger()) {
            lista.remove();
            return;
        }
        lista.edit();
        lista[QStringLiteral("qtde")] = lista[QStringLiteral("qtde")].asInteger() - qtde;
        lista.post();
    }
    // The server's date, not the workstation's, so that "days ago" counts from the same day
    // wherever the rows are compared with it.
    static QDate hoje() { return core::principal().fDataHoraServidor->pegaData(); }
    // A header of the supplier `diasAtras` days ago with one item.
    void movimento(int nped, const char* op, const char* nbook, int qtde, int diasAtras = 10, const char* cliforn = "ED0001",
                   const char* filial = "001")
    {
        // Default arguments give a header of ED0001 in branch 001, ten days old. The tests vary
        // one of them at a time to put a row outside the filter.
        exec(QStringLiteral("insert into ctr (nped, cliforn, tipo, op, filial, dtped) values (?, ?, 'F', ?, ?, ?)"),
             {nped, QString::fromLatin1(cliforn), QString::fromLatin1(op), QString::fromLatin1(filial),
              QDateTime(hoje().addDays(-diasAtras), QTime(9, 0))});
        // qtbaixa starts at 0, so the whole quantity is still open.
        exec(QStringLiteral("insert into movfor (nped, nbook, qtde, qtbaixa, prunit) values (?, ?, ?, 0, 10)"),
             {nped, QString::fromLatin1(nbook), qtde});
    }
    // The stock is always that of branch 001, the one the tests work in.
    void estoque(const char* nbook, int disp)
    {
        exec(QStringLiteral("insert into estoque (nbook, filial, disp) values (?, '001', ?)"),
             {QString::fromLatin1(nbook), disp});
    }
    // The registry `tela` answers `codigo` when a button opens it, and records the
    // presets it got and the codes it listed.
    void escolhe(const char* tela, const QString& codigo)
    {
        // The answer is given later, when the button is clicked, so the code is captured by value;
        // the caller's string may be gone by then.
        core::registraEscolha(QString::fromLatin1(tela), [this, codigo](const core::PresetTela& p, QWidget*) {
            escolhas_.push_back(p);
            // Holds the codes of the latest opening alone, while escolhas_ keeps the presets of
            // every opening until a test clears it.
            listados_.clear();
            db::Query& filiais = DM->Filial;
            // Read while the registry is open, so a filter the screen put on the branches shows in
            // the list. The walk leaves the cursor past the last row.
            for (filiais.first(); !filiais.eof(); filiais.next())
                listados_ << filiais[QStringLiteral("CODIGO")].asString();
            // An empty code stands for closing the registry without choosing.
            return QVariantMap{{QStringLiteral("CODIGO"), codigo}};
        });
    }
    // Gives the list as "code=quantity" in row order, such as "000010=3". A closed dataset and an
    // open one without rows both give an empty list. The cursor ends past the last row.
    static QStringList produtos(db::DataSet& lista)
    {
        QStringList p;
        if (lista.active())
            for (lista.first(); !lista.eof(); lista.next())
                p << lista[QStringLiteral("nbook")].asString() + QLatin1Char('=')
                         + QString::number(lista[QStringLiteral("qtde")].asInteger());
        return p;
    }
    // Counts the loads of the purchase list from now on.
    void contaCargas()
    {
        // The hook already there is kept and called after counting, since the load still has to do
        // its work. It is called without a check, so it must be set before this runs.
        auto enche = dm_->AxDevFF1.afterOpen;
        dm_->AxDevFF1.afterOpen = [this, enche](db::DataSet& ds) {
            ++cargas_;
            enche(ds);
        };
    }

    // Each test gets a new fixture, so these start empty; within a test they grow until cleared.
    std::vector<core::PresetTela> dialogos_, escolhas_;
    QStringList listados_;
    int cargas_ = 0;
};

TEST_P(FornecedorTelaTest, ODaConsignacaoListaConsignacoesOdaCompraComprasEAcertos)
{
    // These three are within the filter and each has its own operation and book, so the book in
    // the list tells which operation was taken: 5 for the consignment return, 6 and M for the
    // purchase return.
    movimento(10, "5", "000010", 3);
    movimento(11, "6", "000020", 2);
    movimento(12, "M", "000030", 4);
    // This row and the next two share 000040, which is in no expected list: if any one of the
    // filters failed, that code would appear. The start date is the screen's default, which falls
    // between 120 and 10 days ago.
    movimento(13, "6", "000040", 1, 120);               // before the start date
    movimento(14, "6", "000040", 1, 10, "ED0001", "002"); // another branch
    movimento(15, "5", "000040", 1, 10, "ED0002");        // another supplier
    struct Caso {
        const char* op;
        const char* fornecedor;
        QStringList lista;
        QStringList mensagens;
    };
    const Caso casos[] = {
        {"Dev.Consig", "ED0001", {QStringLiteral("000010=3")}, {}},
        {"Dev.Compra", "ED0001", {QStringLiteral("000020=2"), QStringLiteral("000030=4")}, {}},
        {"Dev.Compra", "ED0003", {},
         {QStringLiteral("Não existe compra/consignação deste fornecedor após a data selecionada")}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.op) + " " + c.fornecedor);
        operacao(QString::fromUtf8(c.op), QStringLiteral("FF"));
        contexto().vES = QStringLiteral("S");
        TFrmPed f;
        escolhe("TFrmForn", QString::fromLatin1(c.fornecedor));
        ScopedUi ui;
        nvx::testing::click(f, QStringLiteral("BtnFF"));
        EXPECT_EQ(produtos(DM->AxDevFF), c.lista);
        // The return button follows the list: nothing pending, nothing to give back.
        EXPECT_EQ(f.BtnDev->isEnabled(), !c.lista.isEmpty());
        EXPECT_EQ(ui.texts(), c.mensagens);
        // The supplier stays on the order even when the list came out empty and the message was
        // shown.
        EXPECT_EQ(f.vCF, QString::fromLatin1(c.fornecedor));
    }
}

TEST_P(FornecedorTelaTest, OFornecedorEscolhidoVaiParaOCabecalhoEParaATela)
{
    struct Caso {
        const char* op;
        const char* fornecedor;
        bool nfe;
    };
    // The invoice button needs a supplier with a document or from abroad. ED0002 and ED0003 both
    // lack the document, and the state EX alone makes the difference. For Vale/Compra the button
    // stays off even with the complete supplier.
    const Caso casos[] = {
        {"Compra", "ED0001", true},
        {"Compra", "ED0002", false}, // no document, not abroad
        {"Compra", "ED0003", true},  // abroad
        {"Vale/Compra", "ED0001", false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.op) + " " + c.fornecedor);
        operacao(QString::fromUtf8(c.op), QStringLiteral("FF"));
        contexto().vES = QStringLiteral("E");
        TFrmPed f;
        escolhe("TFrmForn", QString::fromLatin1(c.fornecedor));
        ScopedUi ui;
        f.BtnFFClick();
        EXPECT_EQ(f.BtnNF->isEnabled(), c.nfe);
        EXPECT_EQ(DM->AuxCtr[QStringLiteral("CLIFORN")].asString(), QString::fromLatin1(c.fornecedor));
        EXPECT_EQ(DM->AuxCtr[QStringLiteral("TIPO")].asString(), QStringLiteral("F"));
        // Holds for ED0002 and ED0003 too: a supplier without a document still counts as "J".
        EXPECT_EQ(f.vFJ, QStringLiteral("J"));
        EXPECT_TRUE(ui.texts().isEmpty());
    }
    operacao(QStringLiteral("Compra"), QStringLiteral("FF"));
    TFrmPed f;
    escolhe("TFrmForn", QStringLiteral("ED0001"));
    // Drops the presets recorded by the loop, so that index 0 below is the first opening on this
    // screen and index 1 the second.
    escolhas_.clear();
    f.BtnFFClick();
    EXPECT_EQ(f.LblCliente->text(), QStringLiteral("EDITORA UM"));
    // fatmin 1500 shown with the Brazilian separators.
    EXPECT_EQ(f.LblSaldo->text(), QStringLiteral("Fat Min:1.500,00"));
    // Street, number and complement are followed by two, two and one spaces; the last test shows
    // the same layout with an empty complement.
    EXPECT_EQ(f.LblEndereco->text(), QStringLiteral("RUA A  10  SALA 2 01000-000 SAO PAULO SP"));
    // Contact and telephone are joined with nothing between them.
    EXPECT_EQ(f.LblContato->text(), QStringLiteral("JOSE1133334444"));
    EXPECT_EQ(f.LblCGC->text(), QStringLiteral("11222333000181"));
    EXPECT_EQ(f.vUF, QStringLiteral("SP"));
    // ED0001 has a state registration, 123456. The branch in the last test has "ISENTO" there and
    // gives false.
    EXPECT_TRUE(f.Contribuinte);
    EXPECT_TRUE(f.SimplesNacional);
    // Choosing again opens the registry on the order's supplier.
    escolhe("TFrmForn", QString());
    f.BtnFFClick();
    // Stops the test here if an opening is missing, since the next lines index both entries.
    ASSERT_EQ(escolhas_.size(), 2u);
    EXPECT_FALSE(escolhas_[0].tem(QString(), QStringLiteral("SoAlterar")));
    EXPECT_TRUE(escolhas_[1].valor(QString(), QStringLiteral("SoAlterar")).toBool());
    EXPECT_TRUE(escolhas_[1].valor(QString(), QStringLiteral("AbIncluir")).toBool());
    // Nothing chosen leaves the order as it was.
    EXPECT_EQ(f.vCF, QStringLiteral("ED0001"));
    EXPECT_EQ(f.LblCliente->text(), QStringLiteral("EDITORA UM"));
}

TEST_P(FornecedorTelaTest, ADataDigitadaTeclaATeclaRecarregaUmaVez)
{
    // One purchase on each side of the dates used below: 10 days ago is inside a limit of 100
    // days, 200 days ago is not, and a limit of 300 takes in both.
    movimento(11, "6", "000020", 2, 10);
    movimento(12, "6", "000030", 4, 200);
    operacao(QStringLiteral("Dev.Compra"), QStringLiteral("FF"));
    TFrmPed f;
    contaCargas();
    // No supplier yet: the date alone loads nothing.
    f.DtLimite->setDate(hoje().addDays(-100));
    EXPECT_EQ(cargas_, 0);
    escolhe("TFrmForn", QStringLiteral("ED0001"));
    ScopedUi ui;
    f.BtnFFClick();
    // Choosing the supplier loads the list once, with the date set before it: the purchase of 200
    // days ago is left out.
    EXPECT_EQ(cargas_, 1);
    EXPECT_EQ(produtos(DM->AxDevFF), QStringList{QStringLiteral("000020=2")});

    const QDate nova = hoje().addDays(-300);
    f.DtLimite->setFocus();
    // Typing must begin in the day section; the digits would otherwise land in whichever section
    // was current.
    f.DtLimite->setCurrentSection(QDateTimeEdit::DaySection);
    f.DtLimite->setSelectedSection(QDateTimeEdit::DaySection);
    // Six digits, day, month and two-digit year. The editor moves to the next section when one is
    // full, so no separator is typed.
    for (const QChar c : nova.toString(QStringLiteral("ddMMyy")))
        nvx::testing::pressKey(*f.DtLimite, Qt::Key_0 + c.digitValue());
    // Still the one load of the supplier. Reloading at each key would query with half-typed dates;
    // Return is what applies the new one.
    EXPECT_EQ(cargas_, 1);
    nvx::testing::pressKey(*f.DtLimite, Qt::Key_Return);
    EXPECT_EQ(f.DtLimite->date(), nova);
    EXPECT_EQ(cargas_, 2);
    // The older purchase comes first, although its order number, 12, is the higher.
    EXPECT_EQ(produtos(DM->AxDevFF), (QStringList{QStringLiteral("000030=4"), QStringLiteral("000020=2")}));
    EXPECT_TRUE(ui.texts().isEmpty());
}

TEST_P(FornecedorTelaTest, NaDevolucaoSimbolicaFicaOQueFaltaNoEstoque)
{
    struct Caso {
        const char* nome;
        std::vector<int> consignados;
        int disp;
        QStringList lista;
    };
    // An item stays on the list when what is still consigned exceeds the stock, and then with the
    // whole pending quantity, not the difference. 10 - 4 = 6 against 5 in stock lists 6; against 7
    // it lists nothing; 3 + 10 - 4 = 9 against 5 lists 9.
    const Caso casos[] = {
        {"10 consignados, 4 devolvidos, 5 em estoque", {10}, 5, {QStringLiteral("000010=6")}},
        {"10 consignados, 4 devolvidos, 7 em estoque", {10}, 7, {}},
        // The 4 returned settle the 3 of the first consignment and 1 of the second.
        {"3 e 10 consignados, 4 devolvidos, 5 em estoque", {3, 10}, 5, {QStringLiteral("000010=9")}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // The order numbers start again at 10 in each case, so the rows of the case before must go
        // first.
        for (const char* t : {"ctr", "movfor", "estoque"})
            exec(QStringLiteral("delete from %1").arg(QString::fromLatin1(t)));
        int nped = 10;
        // Counts down, so each further consignment is a day more recent than the one before: 30
        // days ago, then 29. All come before the return of 5 days ago.
        int dias = 30;
        for (int qtde : c.consignados)
            movimento(nped++, "5", "000010", qtde, dias--);
        movimento(50, "Q", "000010", 4, 5);
        // Were it counted, 13 would have been returned against 10 consigned and the first case
        // would list nothing.
        movimento(51, "Q", "000010", 9, 60); // before the start date
        estoque("000010", c.disp);
        operacao(QStringLiteral("Dev S Csg"), QStringLiteral("FF"));
        TFrmPed f;
        // Puts the limit between the consignments of 30 days ago and the return of 60 days ago.
        // The supplier is set by hand below because the filter is called directly, without the
        // button.
        f.DtLimite->setDate(hoje().addDays(-40));
        f.vCF = QStringLiteral("ED0001");
        ScopedUi ui;
        EXPECT_EQ(f.FiltraDevSimbFF(), !c.lista.isEmpty());
        EXPECT_EQ(produtos(DM->AxDevFF), c.lista);
        EXPECT_EQ(f.BtnDev->isEnabled(), !c.lista.isEmpty());
        EXPECT_TRUE(ui.texts().isEmpty());
    }
}

TEST_P(FornecedorTelaTest, OPedidoDeDevolucaoAnteriorCopiaOQueAindaEstaPendente)
{
    movimento(11, "6", "000020", 5);
    movimento(12, "6", "000030", 1);
    // The earlier return (cancelled since) gave back 000020, 000030 and 000040.
    movimento(90, "8", "000020", 2);
    // 000040 was never bought in this test, so it is the item the copy must report. It is inserted
    // before 000030, and the second copy below expects its messages in that order.
    exec(QStringLiteral("insert into movfor (nped, nbook, qtde, qtbaixa, prunit) values (90, '000040', 1, 0, 10),"
                        " (90, '000030', 1, 0, 10)"));
    // Being cancelled does not stop an earlier return from being copied.
    exec(QStringLiteral("update ctr set bx = '0' where nped = 90"));
    // A real return, but of another supplier: typing 91 must be refused.
    movimento(91, "8", "000020", 2, 10, "ED0002");
    operacao(QStringLiteral("Dev.Compra"), QStringLiteral("FF"));
    TFrmPed f;
    escolhe("TFrmForn", QStringLiteral("ED0001"));
    f.BtnFFClick();
    const QString pendente = QStringLiteral(" pendente para devolução.");
    struct Caso {
        const char* digitado;
        bool copia;
        QStringList mensagens;
    };
    // Order 11 exists but is a purchase. 90000000000000 does not fit in 32 bits and must end in
    // the same message as an order not found. "Nº 90" shows that the text around the digits is
    // ignored.
    const Caso casos[] = {
        {"", false, {QStringLiteral("Digite o número do Pedido de Devolução anterior para continuar")}},
        {"11", false, {QStringLiteral("Pedido não corresponde a um Pedido de Devolução anterior")}},
        {"91", false, {QStringLiteral("Pedido não corresponde a um Pedido de Devolução anterior")}},
        {"90000000000000", false, {QStringLiteral("Pedido não corresponde a um Pedido de Devolução anterior")}},
        {"Nº 90", true, {QStringLiteral("000040 - LIVRO 000040\rProduto não possui Compra") + pendente}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.digitado);
        dialogos_.clear();
        ScopedUi ui;
        nvx::testing::setText(f, QStringLiteral("PedidoAnterior"), QString::fromUtf8(c.digitado));
        nvx::testing::pressKey(*f.PedidoAnterior, Qt::Key_Return);
        EXPECT_EQ(ui.texts(), c.mensagens);
        // A refused number must not reach the dialog at all.
        EXPECT_EQ(dialogos_.size(), c.copia ? 1u : 0u);
    }
    // One dialog, not shown, on the purchase list, with each pending item typed and
    // included in the order of the earlier items.
    ASSERT_EQ(dialogos_.size(), 1u);
    const core::PresetTela& d = dialogos_.front();
    EXPECT_EQ(d.valor(QString(), QStringLiteral("Visible")), QVariant(false));
    EXPECT_EQ(d.valor(QString(), QStringLiteral("vER")).toString(), QStringLiteral("C"));
    EXPECT_EQ(d.valor(QString(), QStringLiteral("DtsAux")).toString(), QStringLiteral("AxDevFF"));
    // Keeps the steps on the dialog's controls and the include call, in order. The settings of the
    // form itself, such as Visible, were checked above and are left out.
    QStringList passos;
    for (const core::Ajuste& a : d.ajustes)
        if (!a.componente.isEmpty() || a.propriedade == QLatin1String("BtnOKClick()"))
            passos << (a.componente.isEmpty() ? a.propriedade : a.componente + QLatin1Char('=') + a.valor.toString());
    // 000040 is missing because it was reported instead of typed.
    EXPECT_EQ(passos, (QStringList{QStringLiteral("EdtCod=000020"), QStringLiteral("EdtQtde=2"), QStringLiteral("BtnOKClick()"),
                                   QStringLiteral("EdtCod=000030"), QStringLiteral("EdtQtde=1"), QStringLiteral("BtnOKClick()")}));
    // 5 bought less 2 copied leaves 3; 000030 had 1 and gave back 1, so its row is gone.
    EXPECT_EQ(produtos(DM->AxDevFF), QStringList{QStringLiteral("000020=3")});
    EXPECT_TRUE(f.BtnDev->isEnabled());

    // Copied again, what was all returned since is reported item by item and the
    // return has nothing left to give back.
    dialogos_.clear();
    ScopedUi ui;
    // Order 90 now returns 2 + 3 = 5 of 000020, enough for the 3 still listed, so that row goes as
    // well. 000030 left the list in the first copy and is now reported like 000040.
    exec(QStringLiteral("insert into movfor (nped, nbook, qtde, qtbaixa, prunit) values (90, '000020', 3, 0, 10)"));
    // The field still holds the "Nº 90" typed in the last case, which is the order copied again.
    f.BtnPedidoAnteriorClick();
    EXPECT_EQ(ui.texts(), (QStringList{QStringLiteral("000040 - LIVRO 000040\rProduto não possui Compra") + pendente,
                                       QStringLiteral("000030 - LIVRO 000030\rProduto não possui Compra") + pendente}));
    EXPECT_EQ(produtos(DM->AxDevFF), QStringList());
    EXPECT_FALSE(f.BtnDev->isEnabled());
}

TEST_P(FornecedorTelaTest, AFilialDoPedidoEOsPedidosQueATransferenciaAtende)
{
    // Sent orders of branch 002 placed with 001: one open, one whose item went, one
    // written off, one unsent, one placed with another branch.
    const auto pedido = [this](int nped, const char* env, const char* cliforn, bool itemEnviado, const char* baixa) {
        exec(QStringLiteral("insert into ctrped (nped, op, env, filial, cliforn, dtped) values (?, 'X', ?, '002', ?, ?)"),
             {nped, QString::fromLatin1(env), QString::fromLatin1(cliforn), QDateTime(hoje(), QTime(8, 0))});
        // The env here belongs to the item, apart from the header's. Without a write-off a typed
        // null is bound, so the column gets NULL and not an empty string.
        exec(QStringLiteral("insert into pedfil (nped, nbook, qtde, qtbaixa, env, baixa) values (?, '000010', 3, 0, ?, ?)"),
             {nped, itemEnviado, baixa ? QVariant(QString::fromLatin1(baixa)) : QVariant(QMetaType(QMetaType::QString))});
    };
    // The one order that passes. Each of the next four differs from it in a single condition, so a
    // failed filter would raise the count above 1.
    pedido(20, "E", "001", false, nullptr);
    pedido(21, "E", "001", true, nullptr);
    pedido(22, "E", "001", false, "S");
    pedido(23, "P", "001", false, nullptr);
    pedido(24, "E", "003", false, nullptr);
    estoque("000010", 5); // the list shows what this branch has to send
    struct Caso {
        const char* op;
        const char* filial;
        int pedidos; // -1: not loaded
        QStringList mensagens;
    };
    // The list is loaded for an outgoing transfer to a branch. The warehouse DP and the incoming
    // transfer do not load it, and neither shows a message.
    const Caso casos[] = {
        {"Transf.Saída", "002", 1, {}},
        {"Transf.Saída", "DP", -1, {}},
        {"Trf Entrada", "002", -1, {}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.op) + " " + c.filial);
        // The dataset is shared through DM and outlives the screen; left open by the first case,
        // it would look loaded in the next two.
        DM->AxReserva.close();
        operacao(QString::fromUtf8(c.op), QStringLiteral("FI"));
        TFrmPed f;
        escolhe("TFrmFilial", QString::fromLatin1(c.filial));
        ScopedUi ui;
        f.BtnFilialClick();
        // The logged-in branch is never offered for a commercial operation.
        EXPECT_FALSE(listados_.contains(QStringLiteral("001")));
        EXPECT_TRUE(listados_.contains(QStringLiteral("002")));
        // The filter that hid branch 001 from the registry must not stay on the shared dataset.
        EXPECT_FALSE(DM->Filial.filtered());
        // The registry's answer left the cursor past the last row, so the screen itself has to go
        // back to the chosen branch.
        EXPECT_EQ(DM->Filial[QStringLiteral("CODIGO")].asString(), QString::fromLatin1(c.filial));
        EXPECT_EQ(DM->AuxCtr[QStringLiteral("CLIFORN")].asString(), QString::fromLatin1(c.filial));
        EXPECT_EQ(DM->AuxCtr[QStringLiteral("TIPO")].asString(), QStringLiteral("X"));
        if (c.pedidos < 0) {
            EXPECT_FALSE(DM->AxReserva.active());
        } else {
            // Of the five orders just 20 was sent, placed with 001, and has its item neither sent
            // nor written off.
            EXPECT_EQ(DM->AxReserva.recordCount(), c.pedidos);
            EXPECT_EQ(DM->AxReserva[QStringLiteral("NPED")].asInteger(), 20);
        }
        EXPECT_EQ(f.BtnPed->isEnabled(), c.pedidos > 0);
        EXPECT_EQ(ui.texts(), c.mensagens);
    }
    operacao(QStringLiteral("Transf.Saída"), QStringLiteral("FI"));
    // With no order left the same choice gives a message, yet the branch still fills the screen,
    // as the checks below show.
    exec(QStringLiteral("delete from ctrped"));
    TFrmPed f;
    escolhe("TFrmFilial", QStringLiteral("002"));
    ScopedUi ui;
    f.BtnFilialClick();
    EXPECT_EQ(ui.texts(), QStringList{QStringLiteral("Não existem pedidos que podem ser atendidos para esta filial")});
    EXPECT_EQ(f.LblCliente->text(), QStringLiteral("FILIAL CENTRO"));
    // The three spaces after the 5 are the two that follow the number and the one that follows the
    // empty complement.
    EXPECT_EQ(f.LblEndereco->text(), QStringLiteral("AV C  5   02000-000 CAMPINAS SP"));
    EXPECT_EQ(f.LblContato->text(), QStringLiteral("ANA1933335555"));
    // Enabled as for a supplier with a document: FILIAL CENTRO has its own cgc.
    EXPECT_TRUE(f.BtnNF->isEnabled());
    EXPECT_FALSE(f.Contribuinte); // "ISENTO"
    EXPECT_EQ(f.vFJ, QStringLiteral("J"));
}

NVX_INSTANTIATE_DB_TEST(FornecedorTelaTest);

} // namespace
