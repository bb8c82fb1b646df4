// Every salesperson's exam returned in one run, offscreen through the real order
// screen: the list by branch and limit date without the exam-account customer, the
// returns numbered from the chosen number inside their postings, a failure at the
// second salesperson, and the bad input. Both engines.
#include "consignment/devolucaoexame.h"
#include "consignment/registroexame.h"
#include "core/bib/bib_lookups.h"
#include "consignment/tfrmdevexkw.h"
#include "core/forms/telas.h"
#include "core/principal/contextooperacao.h"
#include "core/principal/pendencias.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdm.h"
#include "orders/tests/postoteste.h"
#include "platform/base/installsettings.h"
#include "platform/base/utf8.h"
#include "platform/testing/scriptedui.h"
#include "sales/pedido/lancamento.h"
#include "sales/tests/telapedidotest.h"

#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <gtest/gtest.h>

using namespace nvx;
using nvx::consignment::TFrmDevExKW;
using nvx::core::DM;
using nvx::u8;

namespace {

class DevExKWTest : public nvx::sales::teste::TelaPedidoTest {
protected:
    void SetUp() override
    {
        TelaPedidoTest::SetUp();
        consignment::registraExame();
        core::InstalaPendencias(*dm_);
        core::principal().vFilial = QStringLiteral("001");
        core::principal().vUsuario = QStringLiteral("MARIA");
        exec("insert into empresa (filial, nome, estado, vlnf, descnf, pedff, ordemped) "
             "values ('001', 'Livraria Norvane', 'SP', 'N', 'N', 'N', 'T')");
        exec("insert into base (codigo, imp_localizador) values ('NV', ?)", {false});
        exec("insert into cfg (nrohd, filial, largura, pagped) values ('1', '001', '95', '1')");
        exec("insert into vendedor (codigo, nome, comissao, cod_cliente) values ('V1', 'Vera', 5, 'E00001'), "
             "('V2', 'Ivo', 3, 'E00002')");
        for (const char* c : {"E00001", "E00002", "E00009"})
            exec("insert into cliforn (codigo, tipo, nome, endereco, num, bairro, cep, cidade, estado, cgc, vendedor, fj, "
                 "razsocial) values (?, 'C', ?, 'Rua Um', '1', 'Centro', '01001-000', 'Sao Paulo', 'SP', "
                 "'98.765.432/0001-10', 'V1', 'J', 'Vendedor ME')",
                 {QString::fromLatin1(c), QString(QStringLiteral("VENDEDOR ") + QString::fromLatin1(c))});
        for (const char* nb : {"100001", "100002"}) {
            exec("insert into livros (nbook, title, author, list, sellpr, prcusto, publisher, tpprod, moeda) values "
                 "(?, ?, 'AUTOR', 50, 50, 20, '000200', 'L', 'R$')",
                 {QString::fromLatin1(nb), QString(QStringLiteral("TITULO ") + QString::fromLatin1(nb))});
            exec("insert into estoque (nbook, filial, disp, exame, qtped, reserva, dp, ev, consig, qtsep) "
                 "values (?, '001', 10, 20, 0, 0, 0, 0, 0, 0)",
                 {QString::fromLatin1(nb)});
        }
        // E00001: two exam operations up to the limit, one after it; E00002: one; the
        // exam account E00009: one.
        exame(50, "E00001", 1, 777);
        itemExame(5000, 50, "100001", 5, 50, 45);
        itemExame(5001, 50, "100002", 2, 0, 40); // no list price
        exame(51, "E00001", 20, 0);
        itemExame(5010, 51, "100001", 3, 50, 50); // after the limit
        exame(52, "E00002", 5, 0);
        itemExame(5020, 52, "100002", 4, 50, 50);
        exame(53, "E00009", 5, 0);
        itemExame(5030, 53, "100001", 1, 50, 50);
        // 501 taken by another operation.
        exec("insert into ctr (nped, op, cliforn, tipo, dtped, filial) values (501, '2', 'E00009', 'C', ?, '001')",
             {QDateTime(QDate(2026, 3, 2), QTime(9, 0))});
        nvx::installSettings().set(QStringLiteral("Inventario/ContaExameCliente"), QStringLiteral("E00009"));
        DM->CFG.setSql(QStringLiteral("select * from cfg"));
        reabre({&DM->CFG, &DM->Empr, &DM->Base, &DM->Vendedor});
    }
    void TearDown() override
    {
        nvx::installSettings().set(QStringLiteral("Inventario/ContaExameCliente"), QString());
        TelaPedidoTest::TearDown();
    }
    void exame(int nped, const char* cliforn, int dia, int nf)
    {
        exec("insert into ctr (nped, op, cliforn, tipo, vendedor, dtped, nf, serie, es, tpnf, filial) "
             "values (?, '1', ?, 'C', 'V1', ?, ?, '1', 'S', 'NE', '001')",
             {nped, QString::fromLatin1(cliforn), QDateTime(QDate(2026, 3, dia), QTime(9, 0)), nf});
    }
    void itemExame(int nreg, int nped, const char* nbook, int qtde, double prlista, double prunit)
    {
        exec("insert into movcli (nreg, nped, nbook, qtde, qtbaixa, prlista, prunit, di, filial) "
             "values (?, ?, ?, ?, 0, ?, ?, 'D', '001')",
             {nreg, nped, QString::fromLatin1(nbook), qtde, prlista, prunit});
    }
    int aberto(int nreg) { return conta("select qtde - coalesce(qtbaixa, 0) from movcli where nreg = ?", {nreg}); }
    // Opens the screen by name as the main window does and runs `passos` in it.
    void abre(const std::function<void(TFrmDevExKW&)>& passos)
    {
        ui_.onModal([&](QDialog& d) {
            passos(dynamic_cast<TFrmDevExKW&>(d));
            return int(ui::mrCancel);
        });
        core::abreTela({QStringLiteral("TFrmDevExKW"), {}}, QStringLiteral("MnuDevExKWClick"));
    }
    void devolve(const char* inicial, QString* rotulo = nullptr)
    {
        abre([&](TFrmDevExKW& f) {
            f.dtFim->setText(QStringLiteral("10/03/2026"));
            f.PedInicial->setText(QString::fromLatin1(inicial));
            f.BtnVis->click();
            EXPECT_EQ(f.Vendedor->text(), QStringLiteral("Total: 2 vendedores"));
            f.BtnImp->click();
            if (rotulo)
                *rotulo = f.Vendedor->text();
        });
    }
    nvx::testing::ScopedUi ui_;
};

// 500 free and 501 taken: the returns get 500 and 502, posted under those numbers and
// dated the limit day; an item without list price goes at its unit price with no
// discount; the exam account's items and those after the limit stay open.
TEST_P(DevExKWTest, ReturnsEachSalespersonUnderTheChosenNumbers)
{
    QString rotulo;
    devolve("500", &rotulo);
    EXPECT_EQ(rotulo, u8("Rotina concluída!")) << ui_.texts().join('|').toStdString();
    EXPECT_FALSE(core::contexto().RotImpNFe);
    EXPECT_EQ(scalar("select cliforn from ctr where nped = 500 and op = '3'").toString(), QStringLiteral("E00001"));
    EXPECT_EQ(scalar("select cliforn from ctr where nped = 502 and op = '3'").toString(), QStringLiteral("E00002"));
    EXPECT_EQ(conta("select count(*) from ctr where op = '3'"), 2);
    EXPECT_EQ(scalar("select dtped from ctr where nped = 500").toDateTime().date(), QDate(2026, 3, 10));
    // Every row the postings wrote (the order document writes no invoice, cash or log
    // row) carries their numbers.
    EXPECT_EQ(conta("select count(*) from movcli where nped = 500"), 2);
    EXPECT_EQ(conta("select count(*) from movcli where nped = 502"), 1);
    EXPECT_EQ(conta("select count(*) from movcli m where not exists (select 1 from ctr c where c.nped = m.nped)"), 0);
    EXPECT_GE(conta("select ultimo from proxcod where serie = 'CTR'"), 502);
    EXPECT_DOUBLE_EQ(scalar("select prlista from movcli where nped = 500 and nregant = 5001").toDouble(), 40.0);
    EXPECT_DOUBLE_EQ(scalar("select coalesce(desconto, 0) from movcli where nped = 500 and nregant = 5001").toDouble(), 0.0);
    EXPECT_NEAR(scalar("select desconto from movcli where nped = 500 and nregant = 5000").toDouble(), 10.0, 0.001);
    for (int nreg : {5000, 5001, 5020})
        EXPECT_EQ(aberto(nreg), 0) << nreg;
    EXPECT_EQ(aberto(5010), 3);
    EXPECT_EQ(aberto(5030), 1);
}

// A posting failure at the second salesperson stops the run with its message: the
// first return stays whole, nothing of the second, the unattended flag off.
TEST_P(DevExKWTest, AFailureStopsTheRunAndKeepsWhatWasPosted)
{
    if (conn().dialect().isPostgres()) {
        exec("create function falha_ctr() returns trigger language plpgsql as "
             "$$ begin if new.nped = 502 then raise exception 'falha injetada'; end if; return new; end $$");
        exec("create trigger falha_ctr before insert on ctr for each row execute function falha_ctr()");
    } else {
        exec("create trigger falha_ctr before insert on ctr when new.nped = 502 begin select raise(abort, 'falha injetada'); end");
    }
    QString rotulo;
    devolve("500", &rotulo);
    EXPECT_EQ(rotulo, u8("Rotina interrompida em E00002 - VENDEDOR E00002"));
    EXPECT_FALSE(core::contexto().RotImpNFe);
    ASSERT_FALSE(ui_.texts().isEmpty());
    EXPECT_TRUE(ui_.texts().last().startsWith(u8("Não foi possível gravar o pedido na operação: "))) << ui_.texts().last().toStdString();
    EXPECT_EQ(conta("select count(*) from movcli where nped = 500"), 2);
    EXPECT_EQ(conta("select count(*) from ctr where op = '3'"), 1);
    EXPECT_EQ(conta("select count(*) from movcli where nped = 502"), 0);
    EXPECT_EQ(aberto(5000), 0);
    EXPECT_EQ(aberto(5020), 4);
}

// Returning before any list, a start number that is no number and a bad date post
// nothing; with no exam account every holder is listed; a second run finds nothing
// open and returns nothing twice.
TEST_P(DevExKWTest, BadInputPostsNothing)
{
    abre([&](TFrmDevExKW& f) {
        f.BtnImp->click();
        f.dtFim->setText(QStringLiteral("31/02/2026"));
        f.BtnVis->click();
        f.dtFim->setText(QStringLiteral("10/03/2026"));
        f.BtnVis->click();
        f.PedInicial->setText(QStringLiteral("5x"));
        f.BtnImp->click();
    });
    EXPECT_EQ(ui_.texts(), (QStringList{QStringLiteral("Filtre os vendedores antes de devolver"), u8("Data inválida"),
                                        u8("Número inicial inválido")}));
    EXPECT_EQ(conta("select count(*) from ctr where op = '3'"), 0);
    // Without an exam account nobody is left out.
    nvx::installSettings().set(QStringLiteral("Inventario/ContaExameCliente"), QString());
    abre([&](TFrmDevExKW& f) {
        f.dtFim->setText(QStringLiteral("10/03/2026"));
        f.BtnVis->click();
        EXPECT_EQ(f.Vendedor->text(), QStringLiteral("Total: 3 vendedores"));
    });
    nvx::installSettings().set(QStringLiteral("Inventario/ContaExameCliente"), QStringLiteral("E00009"));
    devolve("0");
    abre([&](TFrmDevExKW& f) {
        f.dtFim->setText(QStringLiteral("10/03/2026"));
        f.BtnVis->click();
        EXPECT_EQ(f.Vendedor->text(), QStringLiteral("Total: 0 vendedores"));
    });
    EXPECT_EQ(conta("select count(*) from ctr where op = '3'"), 2);
}

// The exam return of a salesperson whose items another workstation returned after
// they were read is refused whole: the books are never returned twice.
TEST_P(DevExKWTest, AnExamReturnTakesNoMoreThanIsOpen)
{
    const QDate limite(2026, 3, 10);
    consignment::LeExameVendedor(QStringLiteral("E00002"), limite);
    Bib::AbreCliforn(QStringLiteral("C"), QStringLiteral("E00002"));
    consignment::MontaCabecalhoDevolucao(QStringLiteral("E00002"), limite);
    ASSERT_EQ(consignment::MontaItensDevolucao(), 1);
    exec("update movcli set qtbaixa = 1 where nreg = 5020");
    operacao(QStringLiteral("Dev.Exame"), QStringLiteral("CL"));
    core::contexto().vES = QStringLiteral("E");
    sales::ArgumentosLancamento a;
    a.op = QStringLiteral("3");
    a.cfop = QStringLiteral("1904");
    a.tabelaMov = QStringLiteral("movcli");
    a.numeroInicial = 700;
    const std::optional<sales::FalhaLancamento> falha = sales::LancaOperacao(a);
    ASSERT_TRUE(falha);
    EXPECT_TRUE(falha->causa.contains(u8("maior que a quantidade em aberto do exame"))) << falha->causa.toStdString();
    EXPECT_EQ(conta("select count(*) from ctr where nped = 700"), 0);
    EXPECT_EQ(aberto(5020), 3);
}

// The first free number: the one asked when free, past a run of taken numbers longer
// than one read of the index otherwise.
TEST_P(DevExKWTest, TheFirstFreeNumberFollowsTheTakenOnes)
{
    QStringList linhas;
    for (int n = 1000; n <= 1600; ++n)
        linhas << QStringLiteral("(%1, '2', 'E00009', '001')").arg(n);
    exec(QStringLiteral("insert into ctr (nped, op, cliforn, filial) values ") + linhas.join(QLatin1Char(',')));
    EXPECT_EQ(sales::AchaPedVazio(999), 999);
    EXPECT_EQ(sales::AchaPedVazio(1000), 1601);
    EXPECT_EQ(sales::AchaPedVazio(1499), 1601);
    EXPECT_EQ(sales::AchaPedVazio(501), 502);
    EXPECT_EQ(sales::AchaPedVazio(500), 500);
}

// Two sales offices, each a process of its own, returning every salesperson's exam at
// once from overlapping numbers: each exam item returned once, each number taken once.
TEST_P(DevExKWTest, TwoWorkstationsReturnEachExamOnce)
{
#ifndef NVX_POSTO_DEVEXKW
    GTEST_SKIP() << "sem o posto de devolução de exame";
#else
    if (!isPostgres())
        GTEST_SKIP() << "several workstations share the server engine only";
    for (int v = 1; v <= 20; ++v) {
        const QString codigo = QStringLiteral("E1%1").arg(v, 4, 10, QLatin1Char('0'));
        exec("insert into cliforn (codigo, tipo, nome, estado, vendedor, fj) values (?, 'C', ?, 'SP', 'V1', 'J')",
             {codigo, QString(QStringLiteral("VENDEDOR ") + codigo)});
        exec("insert into ctr (nped, op, cliforn, tipo, vendedor, dtped, filial) values (?, '1', ?, 'C', 'V1', ?, '001')",
             {100 + v, codigo, QDateTime(QDate(2026, 3, 2), QTime(9, 0))});
        itemExame(6000 + v, 100 + v, v % 2 ? "100001" : "100002", 2, 50, 50);
    }
    const QStringList comum{tempDb().databaseName()};
    const QString instante = QString::number(QDateTime::currentMSecsSinceEpoch() + 5000);
    const QStringList saidas = nvx::testing::RodaDuasEstacoes(
        QStringLiteral(NVX_POSTO_DEVEXKW),
        {comum + QStringList{QStringLiteral("500"), instante}, comum + QStringList{QStringLiteral("505"), instante}});
    ASSERT_EQ(saidas.size(), 2);
    // The one that met a salesperson the other had just returned stopped there.
    EXPECT_EQ(saidas.filter(nvx::u8("Rotina concluída!")).size() + saidas.filter(QStringLiteral("Rotina interrompida")).size(), 2)
        << saidas.join('|').toStdString();
    // 23 holders (no exam account at the workstations): one return each.
    EXPECT_EQ(conta("select count(*) from ctr where op = '3'"), 23) << saidas.join('|').toStdString();
    EXPECT_EQ(conta("select count(distinct cliforn) from ctr where op = '3'"), 23);
    EXPECT_EQ(conta("select count(*) from (select nped from ctr group by nped having count(*) > 1) d"), 0);
    EXPECT_EQ(conta("select count(*) from movcli i join ctr h on h.nped = i.nped where h.op = '1' and h.dtped < ? "
                    "and i.qtbaixa <> i.qtde",
                    {QDateTime(QDate(2026, 3, 11), QTime(0, 0))}),
              0);
    EXPECT_EQ(conta("select count(*) from (select nregant from movcli where opant = '1' group by nregant "
                    "having sum(qtde) > 5) d"),
              0);
    EXPECT_EQ(conta("select sum(qtde) from movcli m join ctr h on h.nped = m.nped where h.op = '3'"), 5 + 2 + 4 + 1 + 40);
#endif
}

NVX_INSTANTIATE_DB_TEST(DevExKWTest);

} // namespace
