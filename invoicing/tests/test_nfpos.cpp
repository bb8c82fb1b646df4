// The posterior-invoice picker and the event twin driven offscreen on both engines:
// the orders listed, one order found by number opening the details at once, the
// grouping rules, same-day receivables of a group merged into one instalment, a batch
// holding a non-sale refused before anything runs, and the event screen's listing,
// NFC-e button and log file.
#include "core/forms/listamarcacao.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdm.h"
#include "core/testing/sistematest.h"
#include "invoicing/posterior/tfrmnfcgr.h"
#include "invoicing/posterior/tfrmnfpos2.h"
#include "platform/testing/screendriver.h"
#include "platform/testing/scriptedui.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using nvx::invoicing::TFrmNFCgr;
using nvx::invoicing::TFrmNFPos;
using nvx::invoicing::TFrmNFPos2;
using nvx::testing::ScopedUi;
namespace drv = nvx::testing;

namespace {

// Holds the rows both screens are tested against: orders 900 to 904, which the filter must list,
// and 910 to 915, each with one reason to stay out. The listed ones differ from 900 by as little
// as possible (902 in payment form, 903 in client, 904 in operation), so a test picks the pair
// that breaks the rule it checks.
class NFPosTest : public nvx::testing::SistemaTest {
protected:
    void SetUp() override
    {
        SistemaTest::SetUp();
        exec(QStringLiteral("insert into empresa (filial, estado, cgc, nfe) values ('001', 'SP', '11.222.333/0001-81', ?)"),
             {true});
        exec(QStringLiteral("insert into cliforn (codigo, tipo, nome, estado, fj) values ('000123', 'C', 'COLEGIO MODELO', 'SP',"
                            " 'J'), ('000124', 'C', 'OUTRO CLIENTE', 'SP', 'F'), ('F00001', 'F', 'EDITORA', 'SP', 'J')"));
        exec(QStringLiteral("insert into tpop (codigo, es, nome, estado) values ('2', 'S', 'VENDA', '5102'),"
                            " ('6', 'S', 'VALE', '5949'), ('5', 'S', 'REMESSA', '5949')"));
        // The flag differs on purpose: BR has ctarec true and R$ false, which makes 902 the one
        // listed order that is not on a term form.
        exec(QStringLiteral("insert into fpg (codigo, nome, dc, ctarec) values ('BR', 'Boleto', 'C', ?), ('R$', 'Dinheiro', 'C', ?)"),
             {true, false});
        // No test sets the period, so the screen's initial dates must take in an order two days
        // old and leave out 914, which is thirty days old.
        const QDate d = hoje().addDays(-2);
        // Listed: 900 to 904. Left out: invoiced, cancelled, cancellation record, other
        // branch, before the period, without items.
        pedido(900, "2", "000123", "BR", d);
        pedido(901, "2", "000123", "BR", d);
        pedido(902, "2", "000123", "R$", d);
        pedido(903, "2", "000124", "BR", d);
        pedido(904, "5", "000123", "BR", d);
        pedido(910, "2", "000123", "BR", d, "nf=55");
        pedido(911, "2", "000123", "BR", d, "bx='0'");
        pedido(912, "0", "000123", "BR", d);
        pedido(913, "2", "000123", "BR", d, "filial='002'");
        pedido(914, "2", "000123", "BR", hoje().addDays(-30));
        // Written directly because pedido adds a movcli row to each order, and 915 has to be an
        // order without items.
        exec(QStringLiteral("insert into ctr (nped, op, cliforn, fpg, vlped, dtped, filial) values (915, '2', '000123', 'BR',"
                            " 10, ?, '001')"),
             {d});
        // Orders 900 and 901 share the date thirty days ahead with 60 and 40, and 901 has 40 more
        // at sixty days. The sums differ from the order values of 100 on purpose, so a test can
        // tell which of the two a total was built from.
        parcela(900, 60, hoje().addDays(30));
        parcela(901, 40, hoje().addDays(30));
        parcela(901, 40, hoje().addDays(60));
    }
    void TearDown() override
    {
        // AxRec belongs to the shared data module and not to the form, so it can still be open
        // after the screen is gone. It is closed before the base fixture takes its own things
        // down.
        dm_->AxRec.close();
        SistemaTest::TearDown();
    }
    QDate hoje() { return nvx::core::agoraServidor().date(); }
    // Writes an order of branch 001 worth 100 with one item. A column assignment cannot be a bound
    // value, so extra is spliced into the update as SQL text; pass literals such as "nf=55", and
    // an empty string rather than null for no change.
    void pedido(int nped, const char* op, const char* cliforn, const char* fpg, const QDate& dt, const char* extra = "")
    {
        exec(QStringLiteral("insert into ctr (nped, op, es, cliforn, fpg, vlped, vlfrete, qtcompl, peso, dtped, filial)"
                            " values (?, ?, 'S', ?, ?, 100, 5, 1, '1,5', ?, '001')"),
             {nped, QString::fromLatin1(op), QString::fromLatin1(cliforn), QString::fromLatin1(fpg), dt});
        if (*extra)
            exec(QStringLiteral("update ctr set %1 where nped=?").arg(QString::fromLatin1(extra)), {nped});
        exec(QStringLiteral("insert into movcli (nped, nbook, qtde, filial) values (?, '000101', 1, '001')"), {nped});
    }
    // Party 000123 and form BR are fixed whatever the order itself says, and the payment and due
    // dates are both vencto. Only the order, value, date and baixa vary.
    void parcela(int nped, double valor, const QDate& vencto, const char* baixa = "N")
    {
        exec(QStringLiteral("insert into movfin (tipo, dc, nped, cliforn, fpg, baixa, vlpgto, vlvencto, dtpgto, dtvencto, dtlcto,"
                            " filial) values ('C', 'C', ?, '000123', 'BR', ?, ?, ?, ?, ?, ?, '001')"),
             {nped, QString::fromLatin1(baixa), valor, valor, vencto, vencto, hoje()});
    }
    // Returns the order numbers in the dataset's own sequence, so expectations on it also check
    // the sorting. It moves the cursor and leaves it on the first row.
    static QList<int> listados(TFrmNFPos& f)
    {
        QList<int> l;
        nvx::db::DataSet& d = f.Lista->Lista;
        for (d.first(); !d.eof(); d.next())
            l << d[QStringLiteral("NPED")].value().toInt();
        d.first();
        return l;
    }
    static void marca(TFrmNFPos& f, const QList<int>& pedidos)
    {
        nvx::db::DataSet& d = f.Lista->Lista;
        for (int p : pedidos) {
            // alterna takes no order number, so the cursor has to be on the right row first. A
            // failed assertion here leaves this helper but not the calling test.
            ASSERT_TRUE(d.locate(QStringLiteral("NPED"), p));
            f.Lista->alterna();
        }
    }
};

TEST_P(NFPosTest, ListaPedidosSemNotaDaFilialNoPeriodoEUmPedidoAbreODetalhe)
{
    ScopedUi ui;
    TFrmNFPos f;
    f.FormShow();
    drv::click(f, QStringLiteral("BtnFiltrar"));
    EXPECT_EQ(listados(f), (QList<int>{900, 901, 902, 903, 904}));
    // One row: marked and handed to the details screen at once, by party or by number.
    QStringList abertos;
    // Notes which dialog opened and its first order, then answers cancel so that the details
    // screen issues nothing. The object name is noted as well because the cast relies on the
    // dialog being a TFrmNFPos2.
    const auto detalhe = [&](QDialog& d) {
        abertos << d.objectName() + QLatin1Char('/')
                       + QString::number(static_cast<TFrmNFPos2&>(d).Entrada.pedidos.front());
        return int(nvx::ui::mrCancel);
    };
    // The dialog runs inside the click, so its handler must be in place beforehand. It is
    // registered again for the second opening.
    ui.onModal(detalhe);
    // Client 000124 has a single listable order, 903, which is what triggers the direct opening.
    // The field is cleared before the search for 904, which belongs to 000123.
    f.DBCF->setText(QStringLiteral("000124"));
    drv::click(f, QStringLiteral("BtnFiltrar"));
    ui.onModal(detalhe);
    f.DBCF->clear();
    f.Ped->setText(QStringLiteral("904"));
    drv::click(f, QStringLiteral("BtnFiltrar"));
    EXPECT_EQ(abertos, (QStringList{QStringLiteral("FrmNFPos2/903"), QStringLiteral("FrmNFPos2/904")}));
    // Order 910 exists but already has invoice 55, so asking for it by number must not get round
    // the filter.
    f.Ped->setText(QStringLiteral("910"));
    drv::click(f, QStringLiteral("BtnFiltrar"));
    EXPECT_EQ(ui.lastText(), QStringLiteral("Não existem notas/pedidos com estes critérios"));
}

TEST_P(NFPosTest, RegrasDoAgrupamento)
{
    parcela(902, 10, hoje().addDays(5), "S");
    // Pair 902 and 903 also differs in client and payment form, yet the message expected is the
    // one about term sales. Pair 900 and 902 contains the same cash order and gets the general
    // message, so the sequence of the screen's checks, and of the marks, matters here.
    const struct {
        const char* caso;
        QList<int> marcados;
        int parte; // OD index
        const char* mensagem;
    } casos[] = {
        {"nenhum marcado", {}, 0, "Marque o(s) pedido(s) desejado(s) antes de continuar"},
        {"formas diferentes", {900, 902}, 0, "Só é possível agrupar pedidos de um mesmo cliente/fornecedor, mesma operação, mesma forma de Pagto"},
        {"clientes diferentes", {900, 903}, 0, "Só é possível agrupar pedidos de um mesmo cliente/fornecedor, mesma operação, mesma forma de Pagto"},
        {"venda à vista", {902, 903}, 0, "Só é possível agrupar Vendas a prazo"},
        {"operações diferentes", {900, 904}, 0, "Só é possível agrupar pedidos de um mesmo cliente/fornecedor, mesma operação, mesma forma de Pagto"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        // A new form and a new scripted UI for each case keep marks and the last message from
        // reaching the next one.
        ScopedUi ui;
        TFrmNFPos f;
        f.FormShow();
        drv::click(f, QStringLiteral("BtnFiltrar"));
        marca(f, c.marcados);
        drv::click(f, QStringLiteral("BtnVis"));
        EXPECT_EQ(ui.lastText(), QString::fromUtf8(c.mensagem));
        // After a refusal the list must not stay narrowed to the marked rows: this fails if a
        // filter is on and fewer than the five orders are left.
        EXPECT_FALSE(f.Lista->Lista.filtered() && f.Lista->Lista.recordCount() < 5);
    }
    // Supplier orders are never grouped.
    exec(QStringLiteral("insert into movfor (nped, nbook, qtde, filial) select nped, nbook, qtde, filial from movcli"));
    // With one party for all orders, 900 and 901 agree in client, operation and payment form, so
    // the supplier rule is what is left to refuse them.
    exec(QStringLiteral("update ctr set cliforn='F00001'"));
    ScopedUi ui;
    TFrmNFPos f;
    f.FormShow();
    f.OD->setCurrentIndex(1);
    // Qt does not emit activated for an index set in code, so the handler is called directly.
    f.ODClick();
    EXPECT_FALSE(f.BtnLista->isEnabled());
    drv::click(f, QStringLiteral("BtnFiltrar"));
    marca(f, {900, 901});
    drv::click(f, QStringLiteral("BtnVis"));
    EXPECT_EQ(ui.lastText(), QStringLiteral("Não é possível agrupar pedidos de Fornecedor"));
}

TEST_P(NFPosTest, ParcelasDoMesmoDiaDoGrupoSomadasEDetalheComAltFat)
{
    ScopedUi ui;
    TFrmNFPos f;
    f.FormShow();
    drv::click(f, QStringLiteral("BtnFiltrar"));
    marca(f, {900, 901});
    bool altFat = false;
    QStringList parcelas;
    double valor = 0;
    // The dialog's fields and AxRec are copied out while it is open, and the expectations run
    // after the click has returned.
    ui.onModal([&](QDialog& d) {
        auto& det = static_cast<TFrmNFPos2&>(d);
        altFat = det.AltFat;
        valor = det.vValor;
        nvx::db::DataSet& r = dm_->AxRec;
        for (r.first(); !r.eof(); r.next())
            parcelas << QString::number(r[QStringLiteral("VALOR")].value().toDouble());
        return int(nvx::ui::mrCancel);
    });
    drv::click(f, QStringLiteral("BtnVis"));
    EXPECT_TRUE(altFat);
    // 200 is the two order values of 100 added up; the instalments come to 140 and the freight of
    // 5 on each order is not in it.
    EXPECT_DOUBLE_EQ(valor, 200);
    // Day thirty gives 60 + 40 = 100 in one instalment, and day sixty keeps its 40.
    EXPECT_EQ(parcelas, (QStringList{QStringLiteral("100"), QStringLiteral("40")}));
    // The list is read again, marks cleared.
    EXPECT_EQ(f.Lista->qtde(), 0);
}

TEST_P(NFPosTest, LoteComPedidoQueNaoEVendaRecusadoAntesDeComecar)
{
    ScopedUi ui;
    TFrmNFPos f;
    f.FormShow();
    drv::click(f, QStringLiteral("BtnFiltrar"));
    // The two sales are marked along with 904, whose operation is 5. The empty Memo, the empty
    // nfiscal and the unchanged button caption show that neither sale was issued before the
    // refusal.
    marca(f, {900, 901, 904});
    ui.answer(nvx::ui::Yes);
    drv::click(f, QStringLiteral("BtnLista"));
    EXPECT_EQ(ui.lastText(), QStringLiteral("Emissão em Lote permitida somente para Vendas"));
    EXPECT_TRUE(f.Memo->toPlainText().isEmpty());
    EXPECT_EQ(conta(QStringLiteral("select count(*) from nfiscal")), 0);
    EXPECT_EQ(f.BtnSair->text(), QStringLiteral("&Sair"));
}

TEST_P(NFPosTest, EventoListaPorCodigoNFCeSoComTipoDaEstacaoEGravaHistorico)
{
    // Orders 901 and 904 keep no event code and 902 gets bx='1', which leaves 900 and 903 for the
    // event listing.
    exec(QStringLiteral("update ctr set cgr='CONG1' where nped in (900, 902)"));
    exec(QStringLiteral("update ctr set cgr='CONG2' where nped=903"));
    exec(QStringLiteral("update ctr set bx='1' where nped=902"));
    for (const char* tipo : {"NE", "NC"}) {
        exec(QStringLiteral("delete from cfg"));
        exec(QStringLiteral("insert into cfg (nrohd, filial, tpnfconsumidor) values ('HD1', '001', ?)"), {QString::fromLatin1(tipo)});
        // The configuration row was replaced by SQL, so the dataset is reopened before the form is
        // built: the state of BtnNFCe is checked right after construction.
        dm_->CFG.close();
        dm_->CFG.setSql(QStringLiteral("select * from cfg"));
        dm_->CFG.open();
        ScopedUi ui;
        TFrmNFCgr f;
        EXPECT_EQ(f.BtnNFCe->isEnabled(), QLatin1String(tipo) == QLatin1String("NC"));
        EXPECT_FALSE(f.BtnVis->isVisible() && f.BtnVis->isVisibleTo(&f));
        f.FormShow();
        drv::click(f, QStringLiteral("BtnFiltrar"));
        EXPECT_EQ(listados(f), (QList<int>{900, 903}));
        f.DBCF->setText(QStringLiteral("CONG2"));
        drv::click(f, QStringLiteral("BtnFiltrar"));
        EXPECT_EQ(listados(f), (QList<int>{903}));
        EXPECT_EQ(f.Lista->qtde(), 0); // no automatic issue of a single row
    }
    QTemporaryDir pasta;
    ScopedUi ui;
    TFrmNFCgr f;
    f.Memo->setPlainText(QStringLiteral("Início do processamento"));
    const QString arquivo = pasta.path() + QStringLiteral("/lote.txt");
    ui.answerFile(arquivo);
    drv::click(f, QStringLiteral("BtnHistorico"));
    EXPECT_EQ(ui.lastText(), QStringLiteral("Arquivo gravado com sucesso"));
    QFile lido(arquivo);
    ASSERT_TRUE(lido.open(QIODevice::ReadOnly));
    // The comparison is byte for byte, so the log must be written as UTF-8 with nothing added
    // before or after the text.
    EXPECT_EQ(lido.readAll(), QByteArray("Início do processamento"));
    // The folders in this path do not exist and opening a file does not create them, so the write
    // fails and the error message is due.
    ui.answerFile(pasta.path() + QStringLiteral("/nao/existe/lote.txt"));
    drv::click(f, QStringLiteral("BtnHistorico"));
    EXPECT_EQ(ui.lastText(), QStringLiteral("Erro ao gravar arquivo com histórico"));
}

} // namespace

// A TEST_P suite runs nothing until it is instantiated; this line gives each test its database
// engines.
NVX_INSTANTIATE_DB_TEST(NFPosTest);
