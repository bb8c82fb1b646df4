// Other branches' transfers and branch orders taken in, offscreen: the golden files
// read field by field against their annotated twins, the screen opened by name as the
// main window's commands open it, the transfer handed to the real order screen, the
// branch order recorded whole or not at all, and the shared-database route. Both
// engines.
#include "consignment/tests/escritorvd.h"
#include "core/bib/bib_arquivotexto.h"
#include "core/forms/gruporadio.h"
#include "core/forms/telas.h"
#include "core/principal/comandosoperacao.h"
#include "core/principal/contextooperacao.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdm.h"
#include "core/testing/gemeoanotado.h"
#include "platform/base/installsettings.h"
#include "platform/base/windows1252.h"
#include "platform/db/field.h"
#include "platform/testing/printto.h"
#include "platform/testing/screendriver.h"
#include "platform/testing/scriptedui.h"
#include "sales/pedido/telapedido.h"
#include "sales/tests/telapedidotest.h"
#include "stock/transferencias/arquivotransferencia.h"
#include "stock/transferencias/registrotransferencias.h"
#include "stock/transferencias/tfrmimptrf.h"

#include <QDialog>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>
#include <optional>
#include <utility>

using namespace nvx;
using nvx::consignment::teste::LinhaFixa;
using nvx::core::DM;
using nvx::stock::TFrmImpTrf;
using nvx::testing::ScopedUi;
namespace drv = nvx::testing;

namespace {

const QString kDados = QStringLiteral(NVX_DADOS_TRANSFERENCIA "/");

// Splits the bytes with Bib::LinhasArquivoTexto, so the tests compare and rewrite lines without
// their line ends.
QStringList linhasDe(const QString& caminho)
{
    QFile f(caminho);
    f.open(QIODevice::ReadOnly);
    return Bib::LinhasArquivoTexto(f.readAll());
}

// The header and item lines of the layout, for the variants of the tests.
QString cabecalho(const char* tipo, const char* filial, int nped, const char* nf = "", qint64 valor = 0)
{
    // Columns count from 1 and include both ends. The value is in cents, so 17500 stands for
    // 175.00, and the series is filled in only when an invoice number is given.
    return LinhaFixa(35).t(1, 1, tipo).t(2, 4, filial).n(5, 11, nped).n(12, 19, valor).t(20, 25, nf)
        .t(26, 27, nf[0] ? "1" : "").t(28, 35, "15/03/24");
}

QString item(const char* nbook, int qtde, qint64 prlista, qint64 prunit)
{
    // Prices are in cents too: 5000 is a list price of 50.00 and 4250 a unit price of 42.50.
    return LinhaFixa(26).t(1, 6, nbook).n(7, 10, qtde).n(11, 18, prlista).n(19, 26, prunit);
}

// Each golden file is its twin's fields placed at their positions, and the reader
// takes every field from where the layout puts it.
TEST(ArquivoTransferencia, GoldenFilesAreTheirTwinsAndReadFieldByField)
{
    for (const char* nome : {"TRF0020123", "PED0020456"}) {
        SCOPED_TRACE(nome);
        QStringList linhas;
        std::map<int, nvx::testing::LinhaAnotada> gemeo;
        // An empty result means that file and twin agree. It is asserted rather than expected
        // because the lines and the twin it fills are used by all that follows.
        ASSERT_EQ(nvx::testing::ConfereGemeo(kDados + QLatin1String(nome), linhas, gemeo), QString());

        const stock::ArquivoTransferencia a = stock::LeArquivoTransferencia(linhas);
        ASSERT_EQ(a.leitura, stock::LeituraTransferencia::Lida);
        const nvx::testing::LinhaAnotada& h = gemeo.at(1);
        EXPECT_EQ(QString(a.cabecalho.tipo), h.em(1, 1));
        EXPECT_EQ(a.cabecalho.filial, h.em(2, 4));
        EXPECT_EQ(a.cabecalho.npedOrigem, h.em(5, 11).toInt());
        EXPECT_EQ(a.cabecalho.valor, h.em(12, 19).toLongLong());
        EXPECT_EQ(a.cabecalho.nf, h.em(20, 25));
        EXPECT_EQ(a.cabecalho.serie, h.em(26, 27));
        // Compared as text in the file's own form, which has a two-digit year, so the century is
        // not checked here. The order screen test checks it with a full date.
        EXPECT_EQ(a.cabecalho.data.toString(QStringLiteral("dd/MM/yy")), h.em(28, 35));
        ASSERT_EQ(a.itens.size(), gemeo.size() - 1);
        for (const stock::ItemTransferencia& i : a.itens) {
            // The item carries the number of the line it came from. Looking the twin up by it also
            // tests that number: a wrong one gives other fields or makes at() throw.
            const nvx::testing::LinhaAnotada& l = gemeo.at(i.linha);
            EXPECT_TRUE(i.valido);
            EXPECT_EQ(i.nbook, l.em(1, 6));
            EXPECT_EQ(i.qtde, l.em(7, 10).toInt());
            EXPECT_EQ(i.prlista, l.em(11, 18).toLongLong());
            EXPECT_EQ(i.prunit, l.em(19, 26).toLongLong());
        }
    }
    // The writer of the variants lays the lines out as the golden file does.
    const QStringList golden = linhasDe(kDados + QStringLiteral("TRF0020123.TXT"));
    EXPECT_EQ(item("000010", 2, 5000, 4250), golden[1]);
    EXPECT_EQ(cabecalho("T", "002", 123, "777", 17500), golden[0]);
}

// Fixture of the file route and base of the shared-database one. A test may first call
// naTelaDoPedido, then abre, which queues handlers for the modal windows and opens the import
// screen. The order screen's handler copies what it was handed into tela_, itens_ and
// totalCabecalho_, which the test checks after abre returns.
class TransferenciasTest : public nvx::sales::teste::TelaPedidoTest {
protected:
    void SetUp() override
    {
        // The base set-up comes first: the statements below need its database, and the reopening
        // at the end needs dm_.
        TelaPedidoTest::SetUp();
        stock::registraTransferencias();
        // Cleared here and again in TearDown, so the shared-database setting of the derived
        // fixture cannot leak into a test that expects the file route.
        installSettings().clear();
        core::principal().vFilial = QStringLiteral("001");
        core::principal().vUsuario = QStringLiteral("OPERADOR");
        // Type X rows are branches and type F is a supplier. Both books below name ED0001 as
        // publisher, which is where the short name EDUM expected on the items comes from.
        exec("insert into cliforn (codigo, tipo, nome, shortn) values ('001', 'X', 'MATRIZ', 'MAT'),"
             " ('002', 'X', 'FILIAL CENTRO', 'CEN'), ('003', 'X', 'FILIAL NORTE', 'NOR'),"
             " ('ED0001', 'F', 'EDITORA UM', 'EDUM')");
        // The ISBN is a fixed prefix plus the last four digits of the code, so 000010 gets
        // 9788535900010. The cost of 12.5 differs from the 11 of the shared route's items, which
        // shows which source a cost was taken from.
        for (const char* nbook : {"000010", "000020"})
            exec("insert into livros (nbook, isbn1, author, title, edition, ano, di, tpprod, prcusto, publisher, list,"
                 " sellpr, moeda) values (?, ?, 'MACHADO', ?, '2', '1999', 'D', 'L', 12.5, 'ED0001', 50, 50, 'R$')",
                 {QString::fromLatin1(nbook), QString(QStringLiteral("978853590") + QString::fromLatin1(nbook).right(4)),
                  QString(QStringLiteral("LIVRO ") + QString::fromLatin1(nbook))});
        // Reservations of the branch that an imported branch order must keep.
        exec("insert into estoque (nbook, filial, disp, reserva) values ('000020', '001', 10, 4)");
        // The branches were inserted by plain SQL, behind the data set's back, so it is reopened
        // before a screen looks a branch up in it.
        reabre({&dm_->Filial});
    }
    void TearDown() override
    {
        installSettings().clear();
        TelaPedidoTest::TearDown();
    }
    // Writes the lines in Windows-1252 joined by CRLF, with no line end after the last. An empty
    // list gives an empty file, which is one of the refused cases. Calling it again with the same
    // name replaces the earlier file.
    QString arquivo(const QStringList& linhas, const QString& nome = QStringLiteral("TRF.TXT"))
    {
        const QString caminho = tempDb().folder() + nome;
        QFile f(caminho);
        f.open(QIODevice::WriteOnly);
        f.write(toWindows1252(linhas.join(QStringLiteral("\r\n"))));
        return caminho;
    }
    // The tests work on a copy because a completed import deletes its file, which would otherwise
    // be the golden one.
    QString copia(const char* golden)
    {
        const QString destino = tempDb().folder() + QLatin1String(golden) + QStringLiteral(".TXT");
        // QFile::copy does not overwrite, so a copy left by an earlier call has to go first.
        QFile::remove(destino);
        QFile::copy(kDados + QLatin1String(golden) + QStringLiteral(".TXT"), destino);
        // QFile::copy carries the permissions over. From a read-only source tree the copy would be
        // read-only too, and on some platforms could not be deleted by the import.
        QFile::setPermissions(destino, QFile::ReadOwner | QFile::WriteOwner);
        return destino;
    }
    // Opens the screen as the command `comando` does and runs `passos` on it.
    void abre(const char* comando, const std::function<void(TFrmImpTrf&)>& passos)
    {
        // Queued before the screen opens, because abreTela returns only after the modal run ends.
        // The cast to a reference throws if another dialog turns up first.
        ui_.onModal([&](QDialog& d) {
            passos(dynamic_cast<TFrmImpTrf&>(d));
            return -1;
        });
        // The order screen opens from inside the import screen, so its handler is queued second.
        // The exchange empties pedido_, so a later opening without naTelaDoPedido queues no order
        // screen.
        if (pedido_)
            ordemDoPedido(*std::exchange(pedido_, std::nullopt));
        core::abreTela(core::presetTela(QString::fromLatin1(comando), QDate(2024, 3, 20)), QString::fromLatin1(comando));
    }
    // Chooses the branch and the file (or the order and invoice) and starts.
    static void inicia(TFrmImpTrf& f, int tipo, const char* filial, const QString& nome, const QString& nf = {})
    {
        // Type 0 is products sent and 1 a branch order. NomeArq takes a file path on the file
        // route and an order number on the shared one.
        f.RBTipo->setCurrentIndex(tipo);
        drv::setText(f, QStringLiteral("DBFilial"), QString::fromLatin1(filial));
        drv::setText(f, QStringLiteral("NomeArq"), nome);
        // With no invoice given the field is left as it stands, not emptied; a test that needs it
        // empty clears it itself.
        if (!nf.isEmpty())
            drv::setText(f, QStringLiteral("EdtNF"), nf);
        drv::click(f, QStringLiteral("BtnOK"));
    }
    struct Item {
        QString nbook, titulo, shortn, isbn, filial, st;
        int qtde;
        double prlista, prcusto, prunit, desconto, valor;
    };
    // The order screen's run in the next opening of the screen: what it was given;
    // saved when `grava` (the screen reports a saved entry by its disabled "&Gravar").
    void naTelaDoPedido(bool grava) { pedido_ = grava; }
    // Stands in for the user at the order screen. The values are copied while the screen is still
    // open, since the checks run after it has closed.
    void ordemDoPedido(bool grava)
    {
        ui_.onModal([this, grava](QDialog&) {
            sales::TelaPedido* t = sales::TelaPedidoAberta();
            tela_ = {t->vCF, t->vNF, t->vSerie, t->vTpNF, t->vChaveNFe, t->vDtEmissao, t->vCambio.toDouble(),
                     core::contexto().Op};
            itens_.clear();
            // Walks the order buffer from its first row to the end, moving the data set's own
            // cursor, so it is left at the end afterwards.
            for (DM->AuxPed.first(); !DM->AuxPed.eof(); DM->AuxPed.next()) {
                db::DataSet& p = DM->AuxPed;
                const auto s = [&p](const char* c) { return p[QString::fromLatin1(c)].asString(); };
                const auto d = [&p](const char* c) { return p[QString::fromLatin1(c)].asFloat(); };
                itens_.push_back({s("NBOOK"), s("TITULO"), s("SHORTN"), s("ISBN"), s("FILIAL"), s("ST"),
                                  p[QStringLiteral("QTDE")].asInteger(), d("PRLISTA"), d("PRCUSTO"), d("PRUNIT"),
                                  d("DESCONTO"), d("VALOR")});
            }
            totalCabecalho_ = DM->AuxCtr[QStringLiteral("TOTALLIQ")].asFloat();
            if (grava)
                t->componente(QStringLiteral("BtnGravar"))->setEnabled(false);
            // The result is the same whether or not the entry counts as saved; the button's state
            // alone tells the two apart.
            return int(ui::mrCancel);
        });
    }
    QStringList textos() const { return ui_.texts(); }
    // The message boxes shown, without the modal runs.
    std::vector<ScopedUi::Message> caixas() const
    {
        std::vector<ScopedUi::Message> m;
        for (const auto& x : ui_.messages())
            if (x.kind == QLatin1String("message"))
                m.push_back(x);
        return m;
    }
    int pedidos() { return conta("select count(*) from ctrped where op = 'X'"); }

    struct Tela {
        QString vCF, vNF, vSerie, vTpNF, vChaveNFe;
        QDate vDtEmissao;
        double vCambio = 0;
        QString Op;
    } tela_;
    // Refilled on each run of the order screen. If that screen does not open, the rows of the
    // previous run remain.
    std::vector<Item> itens_;
    double totalCabecalho_ = 0;
    // No value means no order screen is expected, false that the user leaves it without saving,
    // true that the entry is saved.
    std::optional<bool> pedido_;
    ScopedUi ui_;
};

// Products sent by file: the order screen gets the items and the document; the file
// goes once the entry is saved, and stays when the user leaves without saving.
TEST_P(TransferenciasTest, ATransferFileGoesToTheOrderScreen)
{
    const QString caminho = copia("TRF0020123");
    naTelaDoPedido(false);
    abre("MnuImpFil", [&](TFrmImpTrf& f) {
        EXPECT_EQ(f.windowTitle(), QStringLiteral("Filiais"));
        EXPECT_FALSE(f.RBTipo->isHidden());
        EXPECT_FALSE(f.BancoCompartilhado);
        inicia(f, 0, "002", caminho);
        EXPECT_EQ(f.LblFilial->text(), QStringLiteral("FILIAL CENTRO"));
    });
    EXPECT_EQ(tela_.Op, QStringLiteral("Trf Entrada"));
    EXPECT_EQ(tela_.vCF, QStringLiteral("002"));
    EXPECT_EQ(tela_.vNF, QStringLiteral("777"));
    EXPECT_EQ(tela_.vSerie, QStringLiteral("1"));
    // The file layout has no column for the document type, so it arrives empty; the shared route
    // does bring one.
    EXPECT_EQ(tela_.vTpNF, QString());
    EXPECT_EQ(tela_.vDtEmissao, QDate(2024, 3, 15));
    EXPECT_DOUBLE_EQ(tela_.vCambio, 1.0);
    ASSERT_EQ(itens_.size(), 2u);
    const Item& a = itens_[0];
    EXPECT_EQ(a.nbook, QStringLiteral("000010"));
    EXPECT_EQ(a.qtde, 2);
    EXPECT_DOUBLE_EQ(a.prlista, 50.0);
    EXPECT_DOUBLE_EQ(a.prunit, 42.5);
    // Worked out from the two prices, as the file carries no discount: (50 - 42.5) / 50 is 15
    // percent.
    EXPECT_DOUBLE_EQ(a.desconto, 15.0);
    EXPECT_DOUBLE_EQ(a.valor, 85.0);
    // Cost, ISBN and title come from the book's own row, since a file line holds just code,
    // quantity and two prices.
    EXPECT_DOUBLE_EQ(a.prcusto, 12.5);
    EXPECT_EQ(a.shortn, QStringLiteral("EDUM"));
    EXPECT_EQ(a.isbn, QStringLiteral("9788535900010"));
    // The items belong to the receiving branch, not to 002, which sent them.
    EXPECT_EQ(a.filial, QStringLiteral("001"));
    EXPECT_EQ(a.st, QStringLiteral("I"));
    EXPECT_TRUE(a.titulo.contains(QStringLiteral("LIVRO 000010"))) << a.titulo.toStdString();
    // The first item's 85 plus 90 for the second, the same 175.00 the golden header states.
    EXPECT_DOUBLE_EQ(totalCabecalho_, 175.0);
    EXPECT_TRUE(QFile::exists(caminho));
    EXPECT_FALSE(textos().contains(QStringLiteral("Operação efetuada com sucesso!")));

    naTelaDoPedido(true);
    // Runs on the same path, which works only because leaving without saving kept the file.
    abre("MnuImpFil", [&](TFrmImpTrf& f) { inicia(f, 0, "002", caminho); });
    EXPECT_FALSE(QFile::exists(caminho));
    EXPECT_EQ(caixas().back().text, QStringLiteral("Operação efetuada com sucesso!"));
    // The order number in the shared context must be 0 again after a saved entry, so that what is
    // opened next does not start from it.
    EXPECT_EQ(core::contexto().vNPED, 0);
}

// Files refused before anything is loaded: no order screen, the file kept.
TEST_P(TransferenciasTest, ARefusedFileLoadsNothing)
{
    // An entry of branch 002's invoice 555 in this branch, for the last case. The other headers
    // carry no invoice, so it does not affect them.
    exec("insert into nfiscal (nped, nf, serie, tpnf, cliforn, filial, es) values (900, 555, '1', 'NF', '002', '001', 'E')");
    struct Caso {
        const char* nome;
        int tipo;
        QStringList linhas;
        const char* mensagem;
    };
    const QString t = cabecalho("T", "002", 1);
    // The impossible date overwrites columns 28 to 35 of a good header, so nothing else is wrong
    // with that line. In the product case 000099 is not in livros and 000020 has list price 0;
    // 000010 is good and must not be listed. An empty first line gives the transfer message even
    // when a branch order was asked for.
    const Caso casos[] = {
        {"pedido como transferência", 0, {cabecalho("P", "002", 1), item("000010", 1, 5000, 5000)},
         "Este não é um arquivo de transferência válido"},
        {"transferência como pedido", 1, {t, item("000010", 1, 5000, 5000)}, "Este não é um arquivo de Pedido de Filial"},
        {"vazio", 0, {}, "Este não é um arquivo de transferência válido"},
        {"primeira linha vazia", 1, {QString(), item("000010", 1, 5000, 5000)}, "Este não é um arquivo de transferência válido"},
        {"data impossível", 0, {LinhaFixa(t).t(28, 35, "31/02/24")}, "Este não é um arquivo de transferência válido"},
        {"produto ausente e preço de lista 0", 0,
         {t, item("000010", 1, 5000, 5000), item("000099", 1, 5000, 5000), item("000020", 1, 0, 0)},
         "Ítens não Cadastrados/Incluidos:\r000099\r000020\rCorrija antes de continuar"},
        {"quantidade que não é número", 1, {cabecalho("P", "002", 1), LinhaFixa(item("000010", 1, 5000, 5000)).t(7, 10, "1,5 ")},
         "Ítens não Cadastrados/Incluidos:\r000010\rCorrija antes de continuar"},
        {"de outra filial", 0, {cabecalho("T", "003", 1)}, "O arquivo é da filial 003, não da filial escolhida"},
        {"nota já incluída", 0, {cabecalho("T", "002", 1, "555"), item("000010", 1, 5000, 5000)}, "Nota fiscal já incluída!"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // Emptied for each case, so that the count of exactly one box below refers to this case
        // alone.
        ui_.clearMessages();
        const QString caminho = arquivo(c.linhas);
        abre("MnuImpFil", [&](TFrmImpTrf& f) {
            inicia(f, c.tipo, "002", caminho);
            // Checked while the screen is still open: after a refusal the user must be able to
            // correct the choice and try again, or cancel.
            EXPECT_TRUE(f.BtnOK->isEnabled());
            EXPECT_TRUE(f.BtnCancelar->isEnabled());
        });
        ASSERT_EQ(caixas().size(), 1u) << textos().join('|').toStdString();
        EXPECT_EQ(caixas()[0].text, QString::fromUtf8(c.mensagem));
        EXPECT_TRUE(QFile::exists(caminho));
        EXPECT_EQ(pedidos(), 0);
    }
    // Nothing typed, or no branch chosen.
    ui_.clearMessages();
    // With nothing typed, OK does nothing and shows no box. With a name but no branch, the branch
    // is asked for before the file is looked at, so x.txt need not exist.
    abre("MnuImpFil", [&](TFrmImpTrf& f) {
        drv::click(f, QStringLiteral("BtnOK"));
        EXPECT_TRUE(caixas().empty());
        drv::setText(f, QStringLiteral("NomeArq"), QStringLiteral("x.txt"));
        drv::click(f, QStringLiteral("BtnOK"));
    });
    EXPECT_EQ(textos(), QStringList{QStringLiteral("Selecione a filial de origem")});
}

// A file with its header only imports no item and counts as complete.
TEST_P(TransferenciasTest, AHeaderOnlyFileIsComplete)
{
    const QString caminho = arquivo({cabecalho("T", "002", 1)});
    // Marked as saved, so that the file's removal shows that an entry without items still counts
    // as complete.
    naTelaDoPedido(true);
    abre("MnuImpFil", [&](TFrmImpTrf& f) { inicia(f, 0, "002", caminho); });
    EXPECT_TRUE(itens_.empty());
    EXPECT_FALSE(QFile::exists(caminho));
}

// A branch order by file: header, items, the reservation moved by the quantity and the
// shortfall on the to-order list, all at once; the same order a second time refused.
TEST_P(TransferenciasTest, ABranchOrderFileIsRecordedOnce)
{
    const QString caminho = copia("PED0020456");
    // Made before the first import, which deletes the file it reads from.
    const QString segunda = arquivo(linhasDe(caminho), QStringLiteral("PED_COPIA.TXT"));
    // No order screen is queued: a branch order is recorded directly from the import screen.
    abre("MnuImpFil", [&](TFrmImpTrf& f) { inicia(f, 1, "002", caminho); });
    EXPECT_EQ(textos().last(), QStringLiteral("Operação efetuada com sucesso!"));
    EXPECT_FALSE(QFile::exists(caminho));
    ASSERT_EQ(pedidos(), 1);
    const int nped = conta("select nped from ctrped where op = 'X'");
    EXPECT_GT(nped, 0);
    EXPECT_EQ(scalar("select cliforn from ctrped where nped = ?", {nped}).toString(), QStringLiteral("001"));
    EXPECT_EQ(scalar("select filial from ctrped where nped = ?", {nped}).toString(), QStringLiteral("002"));
    EXPECT_EQ(scalar("select env from ctrped where nped = ?", {nped}).toString(), QStringLiteral("E"));
    EXPECT_EQ(scalar("select usuario from ctrped where nped = ?", {nped}).toString(), QStringLiteral("OPERADOR"));
    // The number the order had in branch 002, kept beside the new one because it is what
    // identifies a repeated import.
    EXPECT_EQ(conta("select narq from ctrped where nped = ?", {nped}), 456);
    EXPECT_DOUBLE_EQ(scalar("select vlped from ctrped where nped = ?", {nped}).toDouble(), 145.0);
    // On the items filial is the receiving branch, while on the header above it is the ordering
    // one.
    EXPECT_EQ(conta("select count(*) from pedfil where nped = ? and qtbaixa = 0 and qtsep = 0 and filial = '001'", {nped}), 2);
    EXPECT_DOUBLE_EQ(scalar("select vlvenda from pedfil where nped = ? and nbook = '000020'", {nped}).toDouble(), 90.0);
    EXPECT_EQ(scalar("select shortn from pedfil where nped = ? and nbook = '000010'", {nped}).toString(), QStringLiteral("EDUM"));
    // The branch's other reservations stay; a product without a stock row gets one.
    EXPECT_EQ(conta("select reserva from estoque where nbook = '000020' and filial = '001'"), 4 + 3);
    // The set-up gives 000010 no stock row, so the reservation of 1 also shows that the row was
    // created.
    EXPECT_EQ(conta("select reserva from estoque where nbook = '000010' and filial = '001'"), 1);
    // 000010 has no stock here: its unit goes on the to-order list for the ordering branch.
    EXPECT_EQ(conta("select sum(qtde) from pedfor where nped = 0 and nbook = '000010'"), 1);

    ui_.clearMessages();
    abre("MnuImpFil", [&](TFrmImpTrf& f) { inicia(f, 1, "002", segunda); });
    EXPECT_EQ(textos(), QStringList{QStringLiteral("Este pedido de filial já foi importado")});
    EXPECT_TRUE(QFile::exists(segunda));
    EXPECT_EQ(pedidos(), 1);
    EXPECT_EQ(conta("select count(*) from pedfil"), 2);
    // Still 4 + 3. Had the refused import reserved again, it would be 10.
    EXPECT_EQ(conta("select reserva from estoque where nbook = '000020' and filial = '001'"), 7);
}

// Two workstations taking in the same branch order at once record it once.
TEST_P(TransferenciasTest, TwoWorkstationsRecordABranchOrderOnce)
{
    if (!isPostgres())
        GTEST_SKIP() << "workstations share the PostgreSQL server";
    QProcess p[2];
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The child processes have no display to rely on, so Qt draws offscreen in them as well.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    for (int e = 0; e < 2; ++e) {
        p[e].setProcessEnvironment(env);
        // Each process gets its own copy of the file, so they meet only in the database. Both are
        // started before either is waited for, which lets the two imports overlap.
        p[e].start(QStringLiteral(NVX_POSTO_PEDIDO),
                   {QStringLiteral("pg"), tempDb().databaseName(), arquivo(linhasDe(kDados + QStringLiteral("PED0020456.TXT")),
                                                                            QStringLiteral("PED_%1.TXT").arg(e))});
    }
    QStringList saidas;
    for (QProcess& x : p) {
        EXPECT_TRUE(x.waitForFinished(120000));
        // A refused file also ends with code 0, so the exit code shows only that the program ran
        // through; the printed word tells what happened.
        EXPECT_EQ(x.exitCode(), 0) << x.readAllStandardError().toStdString();
        saidas << QString::fromUtf8(x.readAllStandardOutput()).trimmed();
    }
    // Either process may win, so the outputs are counted by kind instead of being compared in
    // order.
    EXPECT_EQ(saidas.filter(QStringLiteral("gravado ")).size(), 1) << saidas.join('|').toStdString();
    EXPECT_EQ(saidas.filter(QStringLiteral("ja importado")).size(), 1) << saidas.join('|').toStdString();
    EXPECT_EQ(pedidos(), 1);
    EXPECT_EQ(conta("select count(*) from pedfil"), 2);
    // One import's 3 units on top of the 4 already reserved; two imports would give 10.
    EXPECT_EQ(conta("select reserva from estoque where nbook = '000020' and filial = '001'"), 4 + 3);
}

// A failure on an item keeps nothing of the order: no header, no item, no reservation.
TEST_P(TransferenciasTest, ABranchOrderFailingOnAnItemLeavesNothing)
{
    // The trigger refuses only 000010, after the header has been inserted. PostgreSQL needs a
    // separate function for it. In SQLite raise(abort) undoes just the failing statement, so the
    // header disappears only if the whole transaction is rolled back.
    if (isPostgres()) {
        exec("create function recusa_item() returns trigger language plpgsql as $$ begin"
             " raise exception 'recusado'; end $$");
        exec("create trigger recusa before insert on pedfil for each row when (new.nbook = '000010')"
             " execute function recusa_item()");
    } else {
        exec("create trigger recusa before insert on pedfil when new.nbook = '000010' begin"
             " select raise(abort, 'recusado'); end");
    }
    const QString caminho = copia("PED0020456");
    abre("MnuImpFil", [&](TFrmImpTrf& f) { inicia(f, 1, "002", caminho); });
    ASSERT_EQ(caixas().size(), 1u);
    // The text is the database's own error and differs by engine, so the test only rules out the
    // success message.
    EXPECT_NE(caixas()[0].text, QStringLiteral("Operação efetuada com sucesso!"));
    EXPECT_TRUE(QFile::exists(caminho));
    // The header is written before the items, so a count of 0 shows that the rollback reached back
    // past the failing statement.
    EXPECT_EQ(conta("select count(*) from ctrped"), 0);
    EXPECT_EQ(conta("select count(*) from pedfil"), 0);
    EXPECT_EQ(conta("select reserva from estoque where nbook = '000020' and filial = '001'"), 4);
}

// Branches on one database: the transfer out read from the shared tables.
class TransferenciasCompartilhadasTest : public TransferenciasTest {
protected:
    void SetUp() override
    {
        // Must run before the setting below, because the base set-up clears the installation
        // settings.
        TransferenciasTest::SetUp();
        installSettings().set(QStringLiteral("Filiais/BancoCompartilhado"), QStringLiteral("1"));
        // Two transfer orders of branch 002 to this one under invoice 777, and one to 003.
        transferencia(500, "001", 777, {{"000010", 2}});
        transferencia(501, "001", 777, {{"000020", 3}});
        // Addressed to another branch and without an invoice: it serves the refusal case and must
        // stay out of the items brought by invoice 777.
        transferencia(502, "003", 0, {{"000020", 1}});
        // The invoice is recorded under order 500 only; order 501 is tied to it by the invoice
        // number in ctr. The xml column holds a file name, and the key expected later is that name
        // without its -nfe.xml ending.
        exec("insert into nfiscal (nped, nf, serie, tpnf, cliforn, filial, es, xml) values"
             " (500, 777, '1', 'NF', '001', '002', 'S', ?)",
             {QStringLiteral("35240311222333000144550010000007771000007770-nfe.xml")});
    }
    void transferencia(int nped, const char* para, int nf, std::initializer_list<std::pair<const char*, int>> itens)
    {
        // Order header of a transfer out: filial is the sender, always 002 here, and cliforn the
        // addressee. An invoice of 0 is stored as null.
        exec("insert into ctr (nped, op, cliforn, tipo, filial, nf, serie, tpnf, dtped) values"
             " (?, '9', ?, 'X', '002', ?, '1', 'NF', ?)",
             {nped, QString::fromLatin1(para), nf > 0 ? QVariant(nf) : QVariant(), QDateTime(QDate(2024, 3, 14), QTime(0, 0))});
        // The discount is left null so that the import has to work it out from list price 50 and
        // unit price 40. The line value is 40 times the quantity.
        for (const auto& [nbook, qtde] : itens)
            exec("insert into movfil (nped, nbook, qtde, prlista, prcusto, prunit, desconto, vlvenda, di, tpprod, shortn,"
                 " op, es, vfrete) values (?, ?, ?, 50, 11, 40, null, ?, 'D', 'L', 'EDUM', '9', 'S', 1.5)",
                 {nped, QString::fromLatin1(nbook), qtde, 40.0 * qtde});
    }
};

TEST_P(TransferenciasCompartilhadasTest, AnOrderNumberBringsEveryOrderOfItsInvoice)
{
    naTelaDoPedido(false);
    abre("MnuImpFil", [&](TFrmImpTrf& f) {
        EXPECT_EQ(f.windowTitle(), QStringLiteral("Transferência entre filiais"));
        EXPECT_TRUE(f.BancoCompartilhado);
        EXPECT_TRUE(f.BtnSelArq->isHidden());
        inicia(f, 0, "002", QStringLiteral("500"));
        // The screen fills in the invoice it found from the order number alone.
        EXPECT_EQ(f.EdtNF->text(), QStringLiteral("777"));
    });
    EXPECT_EQ(tela_.vCF, QStringLiteral("002"));
    EXPECT_EQ(tela_.vNF, QStringLiteral("777"));
    EXPECT_EQ(tela_.vTpNF, QStringLiteral("NF"));
    EXPECT_EQ(tela_.vChaveNFe, QStringLiteral("35240311222333000144550010000007771000007770"));
    // The order's date in ctr; the invoice row above is inserted without one.
    EXPECT_EQ(tela_.vDtEmissao, QDate(2024, 3, 14));
    // One item from order 500 and one from 501, though only 500 was typed.
    ASSERT_EQ(itens_.size(), 2u);
    EXPECT_EQ(itens_[1].nbook, QStringLiteral("000020"));
    EXPECT_DOUBLE_EQ(itens_[1].desconto, 20.0); // worked out when the item has none
    EXPECT_DOUBLE_EQ(itens_[1].valor, 120.0);
    // The cost comes from the transfer's own item, not the 12.5 of the book's row.
    EXPECT_DOUBLE_EQ(itens_[1].prcusto, 11.0);
}

TEST_P(TransferenciasCompartilhadasTest, RefusalsOfTheSharedRoute)
{
    struct Caso {
        const char* nome;
        const char* pedido;
        const char* nf;
        const char* mensagem;
        bool atencao;
    };
    // The cases share one database and their order matters. The third deletes book 000020 and
    // nothing puts it back, so the fourth, which adds the entry of invoice 777, also shows that a
    // repeated invoice is reported ahead of missing products.
    const Caso casos[] = {
        {"não existe", "999", "", "Não existe Transferência de saida com este número de pedido ou Nota Fiscal", true},
        {"para outra filial", "502", "", "Esta transferência é para a filial 003", true},
        {"produto ausente", "", "777", "Ítens não Incluidos:\r000020\rCorrija antes de continuar", false},
        {"nota já incluída", "", "777", "Nota fiscal já incluída!", false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        if (std::string(c.nome) == "produto ausente")
            exec("delete from livros where nbook = '000020'");
        if (std::string(c.nome) == "nota já incluída")
            exec("insert into nfiscal (nped, nf, serie, tpnf, cliforn, filial, es) values (901, 777, '1', 'NF', '002', '001', 'E')");
        ui_.clearMessages();
        abre("MnuImpFil", [&](TFrmImpTrf& f) {
            // inicia skips an empty invoice, so the field is cleared here for the cases that
            // search by order number.
            f.EdtNF->clear();
            inicia(f, 0, "002", QString::fromLatin1(c.pedido), QString::fromLatin1(c.nf));
        });
        ASSERT_EQ(caixas().size(), 1u) << textos().join('|').toStdString();
        EXPECT_EQ(caixas()[0].text, QString::fromUtf8(c.mensagem));
        // Title and icon are checked only for the two refusals about the transfer itself, not for
        // the product list or the repeated invoice.
        if (c.atencao) {
            EXPECT_EQ(caixas()[0].caption, QStringLiteral("Atenção!"));
            EXPECT_EQ(caixas()[0].icon, ui::Icon::Error);
        }
    }
}

// From the events menu the event computer's file is read even on a shared database.
TEST_P(TransferenciasCompartilhadasTest, TheEventsMenuReadsTheFile)
{
    const QString caminho = copia("TRF0020123");
    naTelaDoPedido(false);
    // The fixture's setting says the database is shared, yet this command must turn that off, show
    // the file button and hide the choice of type.
    abre("aImpCgr_Estoque", [&](TFrmImpTrf& f) {
        EXPECT_EQ(f.windowTitle(), QStringLiteral("Congressos/Eventos"));
        EXPECT_TRUE(f.RBTipo->isHidden());
        EXPECT_FALSE(f.BancoCompartilhado);
        EXPECT_FALSE(f.BtnSelArq->isHidden());
        // The answer is queued before the click, because the file dialog is answered during it.
        ui_.answerFile(caminho);
        drv::click(f, QStringLiteral("BtnSelArq"));
        EXPECT_EQ(f.NomeArq->text(), caminho);
        // The detail recorded for the file dialog is its filter, whose bracketed letters accept
        // the extension in upper or lower case.
        EXPECT_EQ(ui_.messages().back().detail, QStringLiteral("Arquivo texto|*.[tT][xX][tT]"));
        inicia(f, 0, "002", caminho);
    });
    EXPECT_EQ(itens_.size(), 2u);
}

// The parameter is the database engine, so the TEST_P cases of both fixtures run on each one. The
// derived fixture runs only its own cases, not those of its base.
NVX_INSTANTIATE_DB_TEST(TransferenciasTest);
NVX_INSTANTIATE_DB_TEST(TransferenciasCompartilhadasTest);

} // namespace
