/*
 * Lists the open reservation items that the branch can serve from stock and turns one customer's
 * items into a sale or an exam order. Ped holds the list for the grid; filters work on it in
 * memory, and the customer labels follow its current record. Serving takes the customer's rows
 * from that list, reads them again from the database with the same conditions, and fills the order
 * screen with those still valid. The list is reloaded when the order was saved or when nothing
 * could be served any more.
 */
#include "orders/reservas/tfrmatres.h"
#include "core/bib/bib_busca.h"
#include "core/bib/bib_lookups.h"
#include "core/bib/bib_numeros.h"
#include "core/bib/bib_produtos.h"
#include "core/forms/componentes.h"
#include "core/forms/telas.h"
#include "core/principal/contextooperacao.h"
#include "core/sistema/ampulheta.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdatahoraservidor.h"
#include "core/sistema/tdm.h"
#include "core/sistema/tratadorexcecoes.h"
#include "orders/reservas/componentesreservas.h"
#include "platform/base/utf8.h"
#include "platform/db/connection.h"
#include "platform/db/datasetmodel.h"
#include "platform/db/query.h"
#include "platform/ui/ui.h"
#include "sales/pedido/abrepedido.h"
#include "sales/pedido/comissao.h"
#include "sales/pedido/telapedido.h"
#include "sales/pedido/utilpedidos.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHash>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <QTableView>
#include <QVBoxLayout>

namespace nvx::orders {

using core::DM;
using core::principal;
using nvx::u8;

namespace {

// The open reservation items of the branch that its available stock covers, each
// judged alone.
const char* const kDeAtRes =
    " from ctrped h join reserva r on r.nped = h.nped join livros l on l.nbook = r.nbook "
    "join estoque e on e.nbook = r.nbook and e.filial = :filest "
    "where h.op = 'R' and h.filial = :filial and coalesce(r.baixa, '') = '' and e.disp >= r.qtde - r.qtbaixa";
// The list reads only what the grid shows, the filters and the hand-off pick the rows
// by; the customer's items are read again whole when they are served.
const char* const kListaAtRes =
    "select h.dtped, h.cliforn, h.vendedor, h.entrega, r.nreg, r.nped, r.nbook, r.prunit, r.qtde - r.qtbaixa as qtres, "
    "l.title, l.edition, e.disp";
// Used with the same kDeAtRes as the list, so an item read here has passed the same tests for open
// state and stock. Both texts depend on its aliases h, r, l and e.
const char* const kItensAtRes =
    "select h.dtped, h.cliforn, h.op, h.vendedor, h.entrega, r.nreg, r.nped, r.nbook, r.prlista, r.prunit, r.di, "
    "r.baixa, r.filial, r.env, r.qtde, r.qtbaixa, r.shortn, r.qtde - r.qtbaixa as qtres, "
    "l.author, l.title, l.edition, l.ano, l.sellpr, l.moeda, l.prcusto, l.tpprod, l.isbn1, e.disp";

} // namespace

// Builds the screen by code, then connects it and loads the list last, when the grid, the labels
// and the buttons that Abre and its callees touch already exist.
TFrmAtRes::TFrmAtRes(QWidget* parent) : TFrmBase(parent), Ped(&DM->connection())
{
    setObjectName(QStringLiteral("FrmAtRes"));
    setWindowTitle(QStringLiteral("Atendimento de Reservas"));
    resize(900, 580);
    auto* v = new QVBoxLayout(this);
    auto* g = new QGridLayout;
    const auto caixa = [&](const char* nome, const char* rotulo, int coluna) { return caixaRotulada(this, g, nome, rotulo, coluna); };
    EdtCF = caixa("EdtCF", "Cliente:", 0);
    BtnCF = core::CriaBotao(this, "BtnCF", "&C", 5, "Selecione o cliente");
    g->addWidget(BtnCF, 1, 1);
    LblCF = core::CriaRotulo(this, "LblCF", "Todos os clientes");
    g->addWidget(LblCF, 1, 2);
    EdtCod = caixa("EdtCod", "Código/ISBN", 3);
    EdtAutor = caixa("EdtAutor", "Autor", 4);
    EdtTit = caixa("EdtTit", "Título", 5);
    BtnPesq = core::CriaBotao(this, "BtnPesq", "&P", 5, "Pesquisa de produtos");
    g->addWidget(BtnPesq, 1, 6);
    BtnFiltrar = core::CriaBotao(this, "BtnFiltrar", "&Filtrar", 5);
    // Enter in the customer field triggers the filter. The other buttons lose autoDefault below so
    // that they do not take Enter over when focused; the three product fields use Enter for the
    // search instead.
    BtnFiltrar->setDefault(true);
    g->addWidget(BtnFiltrar, 1, 7);
    BtnLimpar = core::CriaBotao(this, "BtnLimpar", "&Limpar", 10);
    BtnLimpar->setVisible(false);
    g->addWidget(BtnLimpar, 1, 8);
    v->addLayout(g);

    DBGrid1 = new QTableView(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    modelo_ = new db::DataSetModel(&Ped, this);
    DBGrid1->setModel(modelo_);
    v->addWidget(DBGrid1, 1);

    auto* painel = new QHBoxLayout;
    painel->addWidget(core::CriaRotulo(this, "", "Cliente:"));
    LblCli = core::CriaRotulo(this, "LblCli");
    painel->addWidget(LblCli, 1);
    painel->addWidget(core::CriaRotulo(this, "", "Contato:"));
    LblContato = core::CriaRotulo(this, "LblContato");
    painel->addWidget(LblContato, 1);
    BtnVenda = core::CriaBotao(this, "BtnVenda", "&Venda", 9);
    BtnExame = core::CriaBotao(this, "BtnExame", "&Exame", 9);
    BtnSair = core::CriaBotao(this, "BtnSair", "&Sair", 2);
    for (QPushButton* b : {BtnVenda, BtnExame, BtnSair}) {
        b->setAutoDefault(false);
        painel->addWidget(b);
    }
    v->addLayout(painel);
    for (QPushButton* b : {BtnCF, BtnPesq, BtnLimpar})
        b->setAutoDefault(false);

    Liga(BtnCF, [this] { BtnCFClick(); });
    Liga(BtnPesq, [this] { BtnPesqClick(); });
    Liga(BtnFiltrar, [this] { BtnFiltrarClick(); });
    Liga(BtnLimpar, [this] { BtnLimparClick(); });
    Liga(BtnVenda, [this] { BtnVendaClick(false); });
    Liga(BtnExame, [this] { BtnVendaClick(true); });
    Liga(BtnSair, [this] { close(); });
    // Handlers that may reach the database run inside Protegido, since an exception must not
    // travel through Qt's signal dispatch.
    connect(EdtCF, &QLineEdit::textChanged, this, [this] { core::Protegido([this] { EdtCFChange(); }); });
    for (QLineEdit* e : {EdtCod, EdtAutor, EdtTit})
        core::AoEnter(e, [this] { BtnPesqClick(); });
    // Model rows count from 0 and records from 1, so row 0 is record 1. The record is set first
    // because BtnVendaClick serves the customer of the current one.
    connect(DBGrid1, &QTableView::doubleClicked, this, [this](const QModelIndex& i) {
        Ped.setRecNo(i.row() + 1);
        core::Protegido([this] { BtnVendaClick(false); });
    });
    // The selection model comes into being with setModel, so this connection has to follow it. A
    // row change can also arrive while the query is closed or holds fewer rows; the checks drop
    // those.
    connect(DBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex& i) {
        if (i.isValid() && Ped.active() && i.row() < Ped.recordCount()) {
            Ped.setRecNo(i.row() + 1);
            core::Protegido([this] { PedAfterScroll(); });
        }
    });

    // Disabling the buttons does not cover the double click on the grid, which is why
    // BtnVendaClick tests the right again.
    BtnVenda->setEnabled(core::DireitoUsuario("VCLI"));
    BtnExame->setEnabled(core::DireitoUsuario("EXAME"));
    core::Ampulheta ampulheta;
    Abre();
}

TFrmAtRes::~TFrmAtRes()
{
    // Ped is a member and is destroyed before the base class deletes the child widgets. Detaching
    // the model keeps the grid from reading a dataset that is already gone.
    DBGrid1->setModel(nullptr);
}

// Runs the list query again, puts back the filter the clerk had on, and moves to the first row.
// Both parameters get the same branch: one picks the stock row, the other the reservations.
void TFrmAtRes::Abre()
{
    const bool filtrado = Ped.filtered();
    Ped.close();
    Ped.setSql(QString::fromLatin1(kListaAtRes) + QLatin1String(kDeAtRes) + QStringLiteral(" order by h.nped, r.nreg"));
    Ped.setParam(QStringLiteral("filest"), principal().vFilial);
    Ped.setParam(QStringLiteral("filial"), principal().vFilial);
    Ped.open();
    Ped.setFiltered(filtrado);
    // Fields and headings are paired by position, and the width set below goes to index 3, the
    // title. Moving a column means changing all three places.
    modelo_->setColumns({QStringLiteral("dtped"), QStringLiteral("cliforn"), QStringLiteral("nbook"), QStringLiteral("title"),
                         QStringLiteral("edition"), QStringLiteral("prunit"), QStringLiteral("qtres"), QStringLiteral("disp")},
                        {QStringLiteral("DtReserva"), QStringLiteral("Cliente"), QStringLiteral("#Livro"), u8("Título"),
                         QStringLiteral("Ed"), QStringLiteral("Pr Unit"), QStringLiteral("Res"), QStringLiteral("Disp")});
    // The title is the column the clerk reads: wide enough for a whole title.
    DBGrid1->setColumnWidth(3, 300);
    Ped.first();
    // Called by hand after each first() in this class, because otherwise only a row change in the
    // grid refreshes the customer labels.
    PedAfterScroll();
}

// AuxPed and vNPED are shared with the order screens, so they are reset on leaving and do not
// carry over to whatever opens next.
void TFrmAtRes::formClose()
{
    DM->AuxPed.close();
    core::contexto().vNPED = 0;
}

void TFrmAtRes::EdtCFChange()
{
    const QString codigo = EdtCF->text().trimmed();
    // Look-ups start at six characters, the length of a code such as CL0001. A code without a name
    // leaves the label as it was.
    if (codigo.size() > 5) {
        const QString nome = Bib::BuscaNomeCliente(codigo);
        if (!nome.isEmpty())
            LblCF->setText(nome);
    }
}

void TFrmAtRes::BtnCFClick()
{
    const QVariantMap e = core::escolheEmTela(
        {QStringLiteral("TFrmCliforn"), {{QString(), QStringLiteral("DefinirBotoes()"), false}}}, this, QStringLiteral("BtnCFClick"));
    // An empty map means that nothing was chosen; the fields keep their contents.
    if (e.isEmpty())
        return;
    // setText fires EdtCFChange, which may look up the name itself. The label is set afterwards,
    // so the name from the chosen row is the one that stays.
    EdtCF->setText(e.value(QStringLiteral("CODIGO")).toString());
    LblCF->setText(e.value(QStringLiteral("NOME")).toString());
    EdtCF->setFocus();
}

// Searches by code, author and title and copies the product found into the three fields. It does
// not filter: focus goes to BtnFiltrar and the clerk confirms there.
void TFrmAtRes::BtnPesqClick()
{
    if (!Bib::PesquisaLivros(EdtCod->text().trimmed(), EdtAutor->text().trimmed(), EdtTit->text().trimmed(),
                             QStringLiteral("H"), false)) {
        EdtCod->setFocus();
        return;
    }
    // A single hit is taken without asking; with more, the selection screen leaves PesqLv on the
    // chosen title, which is read below.
    if (DM->qtlv[QStringLiteral("qtde")].asInteger() == 1)
        DM->PesqLv.first();
    else if (core::escolheEmTela({QStringLiteral("TfrmPesqTit"), {}}, this, QStringLiteral("BtnPesqClick")).isEmpty()) {
        BtnFiltrar->setFocus();
        return;
    }
    db::DataSet& lv = DM->PesqLv;
    EdtCod->setText(textoLinha(lv, "nbook"));
    EdtAutor->setText(textoLinha(lv, "author"));
    EdtTit->setText(textoLinha(lv, "title"));
    BtnFiltrar->setFocus();
}

// Filters by exact customer and product code; author and title only help to find the code. With
// both codes empty nothing happens, and a filter already on stays.
void TFrmAtRes::BtnFiltrarClick()
{
    const QString cf = EdtCF->text().trimmed();
    const QString cod = EdtCod->text().trimmed();
    if (cf.isEmpty() && cod.isEmpty())
        return;
    // The codes are captured by value because the filter outlives this method and is applied again
    // when Abre reloads the list.
    Ped.setFilterRecord([cf, cod](db::DataSet& ds) {
        return (cf.isEmpty() || textoLinha(ds, "cliforn") == cf) && (cod.isEmpty() || textoLinha(ds, "nbook") == cod);
    });
    Ped.setFiltered(true);
    Ped.first();
    PedAfterScroll();
    BtnLimpar->setVisible(true);
}

void TFrmAtRes::BtnLimparClick()
{
    for (QLineEdit* e : {EdtCF, EdtCod, EdtAutor, EdtTit})
        e->clear();
    // Clearing EdtCF does not restore this text, since EdtCFChange ignores short input.
    LblCF->setText(QStringLiteral("Todos os clientes"));
    Ped.setFiltered(false);
    Ped.first();
    PedAfterScroll();
    BtnLimpar->setVisible(false);
}

// Shows name, contact and phones for the current row. The labels are cleared first, so an empty
// list or an unknown customer does not leave the previous one on screen.
void TFrmAtRes::PedAfterScroll()
{
    LblCli->clear();
    LblContato->clear();
    if (!Ped.active() || Ped.isEmpty())
        return;
    if (!Bib::AchaCliente(QStringLiteral("C"), textoLinha(Ped, "cliforn")))
        return;
    db::DataSet& c = DM->Clientes;
    LblCli->setText(textoLinha(c, "NOME"));
    const QString fones = textoLinha(c, "TELRES") + QStringLiteral("  ") + textoLinha(c, "TELCOM");
    const QString contato = textoLinha(c, "CONTATO");
    LblContato->setText(contato.isEmpty() ? fones : contato + QStringLiteral("  ") + fones);
}

// Serves all listed rows of the current customer, not just the selected one. It collects their
// numbers, reads them again, reports those that dropped out and hands the rest to the order
// screen, as an exam when exame is true and otherwise as a sale.
void TFrmAtRes::BtnVendaClick(bool exame)
{
    if (!core::DireitoUsuario(exame ? "EXAME" : "VCLI") || !Ped.active() || Ped.isEmpty())
        return;
    // Read before the loops below move the cursor. entrega and vendedor come from the selected row
    // and go into the header even when the other items belong to different reservations.
    const QString cliente = textoLinha(Ped, "cliforn");
    const int entrega = Ped[QStringLiteral("entrega")].asInteger();
    const QString vendedor = textoLinha(Ped, "vendedor");
    // The customer's rows as the list shows them, then read again: only items still
    // open and still covered by the stock go to the order.
    QList<qint64> nregs;
    const int atual = Ped.recNo();
    // Controls are off while the cursor walks the list, and the record is restored before they
    // come back, so the grid does not follow the loop.
    Ped.disableControls();
    for (Ped.first(); !Ped.eof(); Ped.next())
        if (textoLinha(Ped, "cliforn") == cliente)
            nregs << Ped[QStringLiteral("nreg")].value().toLongLong();
    Ped.setRecNo(atual);
    Ped.enableControls();
    db::Query atuais(&DM->connection());
    {
        // Three rows give "(:r0, :r1, :r2)", with the numbers bound afterwards. The list cannot be
        // empty, because the current row itself belongs to the customer.
        QString sql = QString::fromLatin1(kItensAtRes) + QLatin1String(kDeAtRes) + QStringLiteral(" and r.nreg in (");
        for (int i = 0; i < nregs.size(); ++i)
            sql += (i ? QStringLiteral(", :r") : QStringLiteral(":r")) + QString::number(i);
        atuais.setSql(sql + QStringLiteral(") order by h.nped, r.nreg"));
        atuais.setParam(QStringLiteral("filest"), principal().vFilial);
        atuais.setParam(QStringLiteral("filial"), principal().vFilial);
        for (int i = 0; i < nregs.size(); ++i)
            atuais.setParam(QStringLiteral("r%1").arg(i), nregs[i]);
        atuais.open();
    }
    QSet<qint64> servidos;
    for (atuais.first(); !atuais.eof(); atuais.next())
        servidos.insert(atuais[QStringLiteral("nreg")].value().toLongLong());
    // If the list showed three items and two came back, the third is named in the message and the
    // order goes on with the two.
    QStringList fora;
    Ped.disableControls();
    for (Ped.first(); !Ped.eof(); Ped.next())
        if (textoLinha(Ped, "cliforn") == cliente && !servidos.contains(Ped[QStringLiteral("nreg")].value().toLongLong()))
            fora << textoLinha(Ped, "nbook");
    Ped.setRecNo(atual);
    Ped.enableControls();
    if (!fora.isEmpty())
        ui::showMessage(u8("Reservas já atendidas ou sem estoque: ") + fora.join(QStringLiteral(", ")));
    // Nothing left to serve means the list is out of date, so it is reloaded and no order is
    // opened.
    if (servidos.isEmpty()) {
        Abre();
        return;
    }
    core::Ampulheta ampulheta;
    const sales::AberturaPedido abertura{exame ? QStringLiteral("Exame") : QStringLiteral("Venda"), QStringLiteral("CL"),
                                         QStringLiteral("S"), 0};
    const sales::PedidoEntregue r = sales::EntregaPedidoSe(this, abertura, [&](sales::TelaPedido& tela) {
        tela.vDtEmissao = principal().fDataHoraServidor->pegaData();
        tela.vCF = cliente;
        sales::DefineAuxCtr(exame ? QStringLiteral("1") : QStringLiteral("2"), cliente, QStringLiteral("C"), vendedor, {}, {},
                            0, entrega);
        // The header is filled before this check and the items after it; a customer who fails it
        // gets no items.
        if (!tela.SelecionaCli(QStringLiteral("CHECAR")))
            return false;
        Cotacoes cotacoes;
        // first() is needed again, as the loop that filled servidos left the query at its end.
        for (atuais.first(); !atuais.eof(); atuais.next()) {
            const QString moeda = textoLinha(atuais, "moeda");
            const double prlistaRes = atuais[QStringLiteral("prlista")].asFloat();
            const double prunitRes = atuais[QStringLiteral("prunit")].asFloat();
            double prlista = prlistaRes, prunit = prunitRes, prcusto = atuais[QStringLiteral("prcusto")].asFloat();
            // Items in R$ keep the prices of the reservation. In another currency, a product at 20
            // with a rate of 5 has a list price of 100 today; reserved at 72 on a list of 80, its
            // factor is 0.9 and the unit price becomes 90.
            if (moeda != QLatin1String("R$")) {
                const double cotacao = cotacoes.de(moeda);
                prlista = atuais[QStringLiteral("sellpr")].asFloat() * cotacao;
                // The reservation's price factor on today's converted price; without a
                // list price on the reservation its unit price stays.
                prunit = prlistaRes > 0 ? prlista * (prunitRes / prlistaRes) : prunitRes;
                prcusto *= cotacao;
            }
            // The quantity is what remains open: a reservation of 10 with 4 already served enters
            // the order as 6. The values are positional and must follow the field order of
            // ItemNovo.
            ItemNovo i{atuais[QStringLiteral("nbook")].value(),
                       atuais[QStringLiteral("qtres")].asInteger(),
                       prlista,
                       prunit,
                       {},
                       atuais[QStringLiteral("di")].value(),
                       atuais[QStringLiteral("tpprod")].value(),
                       Bib::MontaDescricao(textoLinha(atuais, "author"), textoLinha(atuais, "title"),
                                           textoLinha(atuais, "edition"), textoLinha(atuais, "ano")),
                       atuais[QStringLiteral("shortn")].value(),
                       atuais[QStringLiteral("isbn1")].value()};
            i.prcusto = prcusto;
            // op and nreg of the reservation travel with the new item and tie it to the row it
            // came from.
            i.opant = atuais[QStringLiteral("op")].value();
            i.nregant = atuais[QStringLiteral("nreg")].value();
            IncluiItemNovo(i);
        }
        // Set up and totalled once, after the loop, when all items are in.
        tela.ConfiguraTela();
        tela.MostraTotais();
        return true;
    });
    // A saved order may have closed reservations and used stock, so the list is read again.
    // Otherwise the rows stay as loaded and only the cursor returns to the top.
    if (r.gravado)
        Abre();
    else {
        Ped.first();
        PedAfterScroll();
    }
}

} // namespace nvx::orders
