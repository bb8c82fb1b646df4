/*
 * Lists the branch's quotes that have handouts allocated to them and turns a chosen one into a
 * sale. TemRel must run before the screen is shown: it picks up the stored report or offers a new
 * one and fills AtPed, the in-memory list behind the grid, the filters and the summary.
 * BtnFaturarClick prepares the order screen with the quote's header, allocated items and payment
 * through the shared buffers DM->AuxCtr and DM->AuxPed. The allocation is written off inside the
 * sale's own posting, and the quote then leaves the list.
 */
#include "consignment/schools/tfrmapostilas.h"
#include "consignment/schools/apostilas.h"
#include "consignment/schools/escolas.h"
#include "core/bib/bib_codigos.h"
#include "core/bib/bib_lookups.h"
#include "core/bib/bib_numeros.h"
#include "core/bib/bib_produtos.h"
#include "core/forms/componentes.h"
#include "core/forms/telas.h"
#include "core/sistema/ampulheta.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdatahoraservidor.h"
#include "core/sistema/tdm.h"
#include "core/sistema/tratadorexcecoes.h"
#include "platform/base/formats.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "platform/ui/ui.h"
#include "sales/pedido/abrepedido.h"
#include "sales/pedido/comissao.h"
#include "sales/pedido/telapedido.h"
#include "sales/pedido/utilpedidos.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace nvx::consignment {

using core::DM;

namespace {

// The quote's header columns the invoicing reads.
struct CabecalhoApostilas {
    QString fpg;
    int parc = 0;
    int nsite = 0;
    double vloutros = 0, vlacess = 0;
};

// A quote that is not found gives the defaults; the empty fpg then makes the invoicing skip
// freight, deposit and payment form.
CabecalhoApostilas leCabecalhoApostilas(int nped)
{
    db::Query q(&DM->connection());
    q.setSql(QStringLiteral("select fpg, parc, nsite, vloutros, vlacess from ctrped where nped = :nped"));
    q.setParam(QStringLiteral("nped"), nped);
    q.open();
    CabecalhoApostilas c;
    if (q.isEmpty())
        return c;
    c.fpg = q[QStringLiteral("fpg")].asString().trimmed();
    c.parc = q[QStringLiteral("parc")].asInteger();
    c.nsite = q[QStringLiteral("nsite")].asInteger();
    c.vloutros = q[QStringLiteral("vloutros")].asFloat();
    c.vlacess = q[QStringLiteral("vlacess")].asFloat();
    return c;
}

// The quote's allocated items into the order buffer, each linked to its quote item.
// Outside the web shop a current list price above the quoted one is asked about: No
// takes the current price with the quoted discount. A quoted list price of 0 keeps
// the quoted prices (there is no discount to carry over).
void incluiItensApostilas(int nped, bool site)
{
    // The quantity is the one allocated to the quote in this branch, while the prices come from
    // the quote item. The publisher is a left join, so a product without one still comes through.
    db::Query q(&DM->connection());
    q.setSql(QStringLiteral(
        "select a.nbook, a.nreg, a.qtde, o.prlista, o.prunit, lv.tpprod, lv.di, lv.isbn1, lv.author, lv.title, "
        "lv.edition, lv.ano, lv.prcusto, lv.sellpr, lv.moeda, f.shortn "
        "from apostilas a join orc o on o.nreg = a.nreg join livros lv on lv.nbook = a.nbook "
        "left join cliforn f on f.codigo = lv.publisher and f.tipo = 'F' "
        "where a.nped = :nped and a.filial = :filial order by a.nreg"));
    q.setParam(QStringLiteral("nped"), nped);
    q.setParam(QStringLiteral("filial"), core::principal().vFilial);
    q.open();
    db::MemDataSet& item = DM->AuxPed;
    for (; !q.eof(); q.next()) {
        const QString moeda = q[QStringLiteral("moeda")].asString().trimmed();
        const QString nbook = q[QStringLiteral("nbook")].asString();
        const QString titulo = q[QStringLiteral("title")].asString();
        double prlista = q[QStringLiteral("prlista")].asFloat();
        double prunit = q[QStringLiteral("prunit")].asFloat();
        const double atual = Bib::ConverteMoeda(moeda, q[QStringLiteral("sellpr")].asFloat());
        // The test for a quoted price above 0 also protects the division below. With 100 quoted, a
        // current price of 120 raises the question, while 100 or 95 keeps the quoted prices
        // unasked.
        if (!site && prlista > 0 && atual > prlista
            && ui::ui().message(QStringLiteral("Atenção"),
                                nbook + QStringLiteral(" - ") + titulo + QStringLiteral("\rO Preço de Lista atual: ")
                                    + formatMoney(atual) + QStringLiteral(" é maior que o preço orçado: ")
                                    + formatMoney(prlista) + QStringLiteral("\rManter o preço antigo?"),
                                ui::Icon::Question, ui::Yes | ui::No)
                   == ui::No) {
            // The unit price goes first because it needs the quoted list price: 90 / 100 * 120 =
            // 108, still 10 % off. With the two lines swapped, 90 / 120 * 120 would give back 90.
            prunit = prunit / prlista * atual;
            prlista = atual;
        }
        const int qtde = q[QStringLiteral("qtde")].asInteger();
        item.append();
        item[QStringLiteral("NPED")] = 0;
        item[QStringLiteral("NBOOK")] = nbook;
        item[QStringLiteral("NREGANT")] = q[QStringLiteral("nreg")].value();
        item[QStringLiteral("OPANT")] = QStringLiteral("O");
        item[QStringLiteral("TPPROD")] = q[QStringLiteral("tpprod")].value();
        item[QStringLiteral("DI")] = q[QStringLiteral("di")].value();
        item[QStringLiteral("ISBN")] = q[QStringLiteral("isbn1")].value();
        item[QStringLiteral("SHORTN")] = q[QStringLiteral("shortn")].value();
        item[QStringLiteral("TITULO")] =
            Bib::MontaDescricao(q[QStringLiteral("author")].asString(), titulo, q[QStringLiteral("edition")].asString(),
                                q[QStringLiteral("ano")].asString());
        item[QStringLiteral("PRCUSTO")] = Bib::ConverteMoeda(moeda, q[QStringLiteral("prcusto")].asFloat());
        item[QStringLiteral("QTDE")] = qtde;
        item[QStringLiteral("ST")] = QStringLiteral("I");
        item[QStringLiteral("PRLISTA")] = prlista;
        item[QStringLiteral("PRUNIT")] = prunit;
        item[QStringLiteral("DESCONTO")] = sales::DescontoItem(prlista, prunit);
        item[QStringLiteral("VALOR")] = Bib::Arredonda(-2, prunit * qtde);
        item.post();
        // Called once for each item, while the row just posted is still current; it takes no
        // argument to say which one.
        sales::SomaItemAuxCtr();
    }
}

// Adds up what was paid on the quote's titles; without titles the sum would be null, and coalesce
// makes it 0.
double sinalDoOrcamento(int nped)
{
    return DM->connection()
        .scalar(QStringLiteral("select coalesce(sum(vlpgto), 0) from movfin where norc = ?"), {nped})
        .toDouble();
}

} // namespace

TFrmApostilas::TFrmApostilas(QWidget* parent) : TFrmModFiltro(parent)
{
    setObjectName(QStringLiteral("FrmApostilas"));
    setWindowTitle(QStringLiteral("Entrega de Apostilas"));
    LblProcesso->setText(QStringLiteral("Entrega de Apostilas"));
    resize(760, 480);
    // The cast is unchecked, so the base must go on using a vertical box layout. The criteria are
    // inserted at position 0 and the grid at 1, ahead of what the base put there.
    auto* v = static_cast<QVBoxLayout*>(layout());
    v->setContentsMargins(8, 40, 8, 0);
    auto* g = new QGridLayout;
    v->insertLayout(0, g);
    TitInicio = core::CriaRotulo(this, "TitInicio", "Relatório Atual:");
    Inicio = core::CriaRotulo(this, "Inicio");
    g->addWidget(TitInicio, 0, 0);
    g->addWidget(Inicio, 0, 1, 1, 3);
    g->addWidget(core::CriaRotulo(this, "TitEscola", "Escola"), 1, 0);
    EdtEscola = new QLineEdit(this);
    EdtEscola->setObjectName(QStringLiteral("EdtEscola"));
    EdtEscola->setFixedWidth(80);
    EdtEscola->setMaxLength(8);
    core::Maiusculas(EdtEscola);
    g->addWidget(EdtEscola, 1, 1);
    BtnEscola = core::CriaBotaoSeletor(this, "BtnEscola", "&E", "Selecione a escola");
    g->addWidget(BtnEscola, 1, 2);
    LblEscola = core::CriaRotulo(this, "LblEscola");
    g->addWidget(LblEscola, 1, 3);
    g->addWidget(core::CriaRotulo(this, "TitSerie", "Série/Turma:"), 2, 0);
    DBSerie = new QComboBox(this);
    DBSerie->setObjectName(QStringLiteral("DBSerie"));
    DBSerie->setEnabled(false);
    g->addWidget(DBSerie, 2, 1, 1, 2);
    auto* filtro = new QHBoxLayout;
    BtnFiltrar = core::CriaBotao(this, "BtnFiltrar", "&Filtrar");
    BtnLimpar = core::CriaBotao(this, "BtnLimpar", "&Limpar");
    for (QPushButton* b : {BtnFiltrar, BtnLimpar}) {
        b->setAutoDefault(false);
        filtro->addWidget(b);
    }
    filtro->addStretch(1);
    g->addLayout(filtro, 2, 3);
    g->setColumnStretch(3, 1);

    // Field names and column titles pair up by position, so both lists must keep the same length
    // and order.
    Grid = core::CriaGradeLista(this, &AtPed,
                                {"nped", "dtped", "cliforn", "nome", "vlped", "fpg", "TQTDE", "TQTBAIXA", "TQTNAT", "TQTSEP"},
                                {"Pedido", "Data", "#Cliente", "Nome", "Valor", "Pg", "Qtde", "Vend", "NAtend", "Faturar"});
    v->insertWidget(1, Grid, 1);

    // The report's own buttons take the place of the base's print buttons.
    BtnVis->setVisible(false);
    BtnImp->setVisible(false);
    BtnNovoRel = core::CriaBotao(Panel1, "BtnNovoRel", "&Novo Rel", 0, "Gera novo relatório");
    BtnFaturar = core::CriaBotao(Panel1, "BtnFaturar", "&Faturar", 0, "Fatura os itens disponíveis do pedido");
    BtnResumo = core::CriaBotao(Panel1, "BtnResumo", "&Resumo", 0, "Resumo da posição atual");
    // The buttons are 88 wide and 92 apart, starting at 68, 160, 252 and 344. BtnSair comes from
    // the base and is moved to the end of the row.
    int esquerda = 68;
    for (QPushButton* b : {BtnNovoRel, BtnFaturar, BtnResumo, BtnSair}) {
        b->setAutoDefault(false);
        b->setGeometry(esquerda, 8, 88, 25);
        esquerda += 92;
    }
    // Disabling the button does not stop a double click on the grid, which calls the same handler;
    // BtnFaturarClick therefore tests the right again.
    BtnFaturar->setEnabled(core::DireitoUsuario("VCLI"));

    Liga(BtnNovoRel, [this] { BtnNovoRelClick(); });
    Liga(BtnFaturar, [this] { BtnFaturarClick(); });
    Liga(BtnResumo, [this] { BtnResumoClick(); });
    Liga(BtnFiltrar, [this] { BtnFiltrarClick(); });
    Liga(BtnLimpar, [this] { BtnLimparClick(); });
    Liga(BtnEscola, [this] { BtnEscolaClick(); });
    connect(EdtEscola, &QLineEdit::textChanged, this, [this] { EdtEscolaChange(); });
    connect(Grid, &QTableView::doubleClicked, this, [this] { core::Protegido([this] { BtnFaturarClick(); }); });
}

TFrmApostilas::~TFrmApostilas() = default;

void TFrmApostilas::mostraHora()
{
    Inicio->setText(Hora.isValid() ? Hora.toString(QStringLiteral("dd/MM/yy hh:mm:ss")) : QString());
}

// The default view: orders with at least one piece to invoice. It replaces a school filter, and
// the cursor goes to the first row that passes.
void TFrmApostilas::soAlocados()
{
    AtPed.setFilterRecord([](db::DataSet& d) { return d[QStringLiteral("TQTSEP")].asInteger() > 0; });
    AtPed.setFiltered(true);
    AtPed.first();
}

// The code is captured by value because the dataset keeps the filter after this call returns. It
// takes the place of soAlocados, so the school's orders with TQTSEP 0 show too.
void TFrmApostilas::filtraEscola(const QString& escola)
{
    AtPed.setFilterRecord(
        [escola](db::DataSet& d) { return d[QStringLiteral("instituicao")].asString().trimmed() == escola; });
    AtPed.setFiltered(true);
    AtPed.first();
}

void TFrmApostilas::abreLista()
{
    AbreAtPed(DM->connection(), core::principal().vFilial, AtPed);
    AtPed.setIndexFieldNames(QStringLiteral("nped"));
    soAlocados();
    core::LarguraColunas(Grid);
}

// True when the stored report has something to invoice. Without a valid time there is no report,
// and without a row that passes soAlocados there is nothing to serve; both cases offer a new
// report and return false, whatever is answered there.
bool TFrmApostilas::TemRel()
{
    Hora = HoraRelatorioApostilas(DM->connection(), core::principal().vFilial);
    if (!Hora.isValid()) {
        BtnNovoRelClick();
        return false;
    }
    mostraHora();
    abreLista();
    if (AtPed.isEmpty()) {
        ui::showMessage(QStringLiteral("Não existem pedidos que podem ser atendidos."));
        BtnNovoRelClick();
        return false;
    }
    return true;
}

void TFrmApostilas::BtnNovoRelClick()
{
    if (ui::ui().message(QStringLiteral("Atenção"),
                         QStringLiteral("Você irá zerar o relatório e criar um novo\rcom as apostilas disponíveis pra "
                                        "atender orçamentos.\rContinuar?"),
                         ui::Icon::Question, ui::Yes | ui::No)
        != ui::Yes)
        return;
    GeracaoApostilas g;
    {
        core::Ampulheta ampulheta;
        g = GeraRelatorioApostilas(DM->connection(), core::principal().vFilial);
    }
    // After a failure the screen keeps the former Hora and list, which still belong together.
    if (!g.ok) {
        ui::showMessage(g.erro);
        return;
    }
    Hora = g.hora;
    mostraHora();
    abreLista();
}

// Runs at each change of the code, typed or set by BtnEscolaClick. A code that gives no name, such
// as one half typed, leaves the grades empty and disabled.
void TFrmApostilas::EdtEscolaChange()
{
    const QString nome = nomeEscola(EdtEscola->text());
    LblEscola->setText(nome);
    DBSerie->clear();
    DBSerie->setEnabled(!nome.isEmpty());
    if (nome.isEmpty())
        return;
    db::Query series(&DM->connection());
    series.setSql(QStringLiteral("select nome from series where instituicao = :escola order by nome"));
    series.setParam(QStringLiteral("escola"), EdtEscola->text().trimmed());
    series.open();
    for (; !series.eof(); series.next())
        DBSerie->addItem(series[QStringLiteral("nome")].asString().trimmed());
}

void TFrmApostilas::BtnEscolaClick()
{
    const QVariantMap e = core::escolheEmTela({QStringLiteral("TFrmCliforn"), {{QString(), QStringLiteral("AbIncluir"), false}}},
                                              this, QStringLiteral("BtnEscola"));
    // An empty map means nothing was chosen, and the code in the field stays. Setting the text
    // fires EdtEscolaChange, so name and grades follow.
    if (!e.isEmpty())
        EdtEscola->setText(e.value(QStringLiteral("CODIGO")).toString().trimmed());
}

void TFrmApostilas::BtnFiltrarClick()
{
    const QString escola = EdtEscola->text().trimmed();
    // An empty code takes the filter off altogether, so orders with nothing to invoice show as
    // well; BtnLimparClick goes back to those that have something.
    if (escola.isEmpty()) {
        AtPed.setFiltered(false);
        AtPed.first();
        return;
    }
    filtraEscola(escola);
    // Emptiness is judged on the filtered rows. Without a match the default view returns, while
    // the code stays in the field.
    if (AtPed.isEmpty()) {
        ui::showMessage(QStringLiteral("Não existem pedidos com estes critérios"));
        soAlocados();
    }
}

void TFrmApostilas::BtnLimparClick()
{
    EdtEscola->clear();
    soAlocados();
}

void TFrmApostilas::BtnFaturarClick()
{
    if (!core::DireitoUsuario("VCLI") || !AtPed.active() || AtPed.isEmpty())
        return;
    // The quote's form of payment and client decide whether it belongs to another routine, and
    // such quotes are refused before the shared buffers are touched.
    const QString fpg = AtPed[QStringLiteral("fpg")].asString().trimmed();
    const QString cliforn = AtPed[QStringLiteral("cliforn")].asString().trimmed();
    if (fpg == QLatin1String("EX")) {
        ui::showMessage(QStringLiteral("Utilize a rotina de Exame para este orçamento"));
        return;
    }
    if (fpg == QLatin1String("EV") || fpg == QLatin1String("DO")) {
        ui::showMessage(QStringLiteral("Utilize a rotina de Envio para Congressos/Evento para este orçamento"));
        return;
    }
    // A branch order names the ordering branch, whose code has at most three characters.
    if (Bib::CodigoDeFilial(cliforn)) {
        ui::showMessage(QStringLiteral("Utilize a rotina de Transferência de saída para atender este pedido"));
        return;
    }
    const int nped = AtPed[QStringLiteral("nped")].asInteger();
    // Other expenses are charged while nothing of the quote has been sold. With 15 in vloutros the
    // first delivery carries the 15 and a later one carries none.
    const bool nadaVendido = AtPed[QStringLiteral("TQTBAIXA")].asInteger() <= 0;
    const CabecalhoApostilas cab = leCabecalhoApostilas(nped);
    sales::PedidoEntregue r;
    {
        core::Ampulheta ampulheta;
        // The lambda prepares the order screen and returns false when the quote does not load or
        // the client check fails. The items go in after that check, and the payment after the
        // items.
        r = sales::EntregaPedidoSe(this, {QStringLiteral("Venda"), QStringLiteral("CL"), QStringLiteral("S"), 0},
                                   [&](sales::TelaPedido& tela) {
            tela.vDtEmissao = core::TDataHoraServidor(DM->connection()).pegaData();
            tela.vCF = cliforn;
            tela.vNSite = cab.nsite;
            if (!sales::CarregaAuxCtr(sales::TabelaPedido::CTRPED, nped, sales::FinalidadeCarga::Apostilas))
                return false;
            // Set after the load, which fills the header from the quote and would otherwise put
            // the quote's values over these.
            sales::GravaCampoAuxCtr(QStringLiteral("OP"), QStringLiteral("2"), QStringLiteral("T"));
            tela.ConfiguraTela();
            if (!tela.SelecionaCli(QStringLiteral("CHECAR")))
                return false;
            if (!DM->AuxPed.active())
                DM->AuxPed.open();
            incluiItensApostilas(nped, cab.nsite > 0);
            if (!cab.fpg.isEmpty()) {
                if (nadaVendido && cab.vloutros > 0)
                    sales::DefineFreteAuxCtr(cab.vloutros, cab.vlacess);
                const double sinal = sinalDoOrcamento(nped);
                tela.vSinal = Currency::fromDouble(sinal);
                tela.vFPG = cab.fpg;
                // Without instalments in the quote, the screen's own vParc stays.
                if (cab.parc > 0)
                    tela.vParc = cab.parc;
                // TOTALNF is read here, so the items and the freight must be in the buffers by
                // now.
                tela.ChecaAutorizado(sinal, DM->AuxCtr[QStringLiteral("TOTALNF")].asFloat());
            }
            // The sale and the report's change are kept together: the quote's rows go
            // (and a web-shop order's status moves) inside the sale's posting.
            tela.etapaSeguimentoFaturado = QStringLiteral("Baixa das apostilas do orçamento");
            // Runs at the posting, after this preparation has returned, so it holds nped by value.
            // It reads AuxCtr at that moment because the invoice number, series and type may be
            // filled in between; an NF of 0 goes on as a null string.
            tela.seguimentoFaturado = [nped] {
                db::MemDataSet& ctr = DM->AuxCtr;
                BaixaApostilasVendidas(DM->connection(), nped,
                                       ctr[QStringLiteral("NF")].asInteger() > 0 ? ctr[QStringLiteral("NF")].asString() : QString(),
                                       ctr[QStringLiteral("SERIE")].asString(), ctr[QStringLiteral("TPNF")].asString());
            };
            tela.MostraTotais();
            DM->AuxPed.first();
            return true;
        });
    }
    // The buffer is shared, so it is closed whether or not the sale was recorded, and the next
    // order opens it again.
    if (DM->AuxPed.active())
        DM->AuxPed.close();
    // The quote leaves the list after a recorded sale, whatever quantity is still unserved, and
    // stays when the sale was given up. The locate is needed because remove acts on the current
    // row.
    if (r.gravado && AtPed.locate(QStringLiteral("nped"), nped))
        AtPed.remove();
}

// Hands the summary the whole report and not the filtered view: rows ordered by perc and then
// nped, copied into maps with upper-case field names plus FILIAL. Afterwards the list returns to
// the order by nped and the default view, even if a school filter was on before.
void TFrmApostilas::BtnResumoClick()
{
    AtPed.setIndexFieldNames(QStringLiteral("perc;nped"));
    AtPed.setFiltered(false);
    QVariantList linhas;
    const QString filial = core::principal().vFilial;
    for (AtPed.first(); !AtPed.eof(); AtPed.next()) {
        QVariantMap linha{{QStringLiteral("FILIAL"), filial}};
        for (int i = 0; i < AtPed.fieldCount(); ++i)
            linha.insert(AtPed.field(i).name().toUpper(), AtPed.field(i).value());
        linhas << linha;
    }
    core::abreTela({QStringLiteral("TFrmRelAtPed"),
                    {{QString(), QStringLiteral("Linhas"), linhas}, {QString(), QStringLiteral("Hora"), Hora}}},
                   QStringLiteral("BtnResumo"));
    AtPed.setIndexFieldNames(QStringLiteral("nped"));
    soAlocados();
}

void registraApostilas()
{
    core::registraTela(QStringLiteral("TFrmApostilas"), [](const core::PresetTela&) {
        TFrmApostilas f;
        // TemRel fills the list the screen shows, so it goes before showModal; when it returns
        // false the screen is not opened.
        if (f.TemRel())
            f.showModal();
    });
}

} // namespace nvx::consignment
