/*
 * Collects a list of books and posts it twice through an order screen that is never shown: first
 * as a return of the salesperson's exam copies, then as a donation to the customer. The list is
 * the shared DM->AuxLista, edited here together with three running totals; each posting copies it
 * into DM->AuxPed. The number of the recorded return is kept in devolucao_. While it is set, the
 * list is locked and another attempt goes straight to the donation. Closing the window asks for
 * confirmation according to how far this has gone.
 */
#include "cash/comissoes/tfrmdoacaocred.h"
#include "cash/campocliente.h"
#include "cash/comissoes/telacomissao.h"
#include "core/admin/direitos.h"
#include "core/bib/bib_cadastro_checks.h"
#include "core/bib/bib_formato.h"
#include "core/bib/bib_lookups.h"
#include "core/forms/componentes.h"
#include "core/principal/contextooperacao.h"
#include "core/sistema/ampulheta.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdm.h"
#include "core/sistema/tratadorexcecoes.h"
#include "platform/db/memdataset.h"
#include "platform/ui/ui.h"
#include "sales/pedido/examevendedor.h"
#include "sales/pedido/telapedido.h"
#include "sales/pedido/utilpedidos.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QVBoxLayout>
#include <cmath>
#include <functional>

namespace nvx::cash::comissoes {

using core::DM;

namespace {

// Serves both as the window title and as the title handed to the exam quantity check.
const QString kCaption = QStringLiteral("Doação por Vendedor");

// One of the two postings: the operation, its party and the order screen's fields.
struct Etapa {
    const char* operacao; // name in the operation table
    // Goes to DefineAuxCtr, while operacao goes to the shared context; the two must describe the
    // same operation.
    const char* codigo;
    const char* es;
    QString cliforn; // the party, whose registered salesperson the header takes
    // Left empty by the return, except for origemNF; the donation fills all three.
    QString cfop, natOp, origemNF;
    QString obs;
    // Set for the return only, so the exam is written down once although the same books are posted
    // twice.
    bool baixaExame = false;
    // Selects the donation's route in postaEtapa: it passes obs on and saves through the screen's
    // button handlers instead of its Emite methods.
    bool doacao = false;
};

} // namespace

TFrmDoacaoCred::TFrmDoacaoCred(QWidget* parent) : TFrmBase(parent)
{
    setObjectName(QStringLiteral("FrmDoacaoCred"));
    setWindowTitle(kCaption);
    auto* v = new QVBoxLayout(this);
    auto* g = new QGridLayout;
    v->addLayout(g);

    g->addWidget(new QLabel(QStringLiteral("Cliente:"), this), 0, 0);
    const CampoCliente cliente = CriaCampoCliente(this, "");
    EdtCF = cliente.DBCF;
    EdtCF->setObjectName(QStringLiteral("EdtCF"));
    BtnCF = cliente.BtnCL;
    BtnCF->setObjectName(QStringLiteral("BtnCF"));
    LblCF = cliente.LblCF;
    g->addWidget(EdtCF, 0, 1);
    g->addWidget(BtnCF, 0, 2);
    g->addWidget(LblCF, 0, 3, 1, 3);
    g->addWidget(new QLabel(QStringLiteral("Vendedor:"), this), 1, 0);
    EdtVend = new QComboBox(this);
    EdtVend->setObjectName(QStringLiteral("EdtVend"));
    EdtVend->setToolTip(QStringLiteral("Selecione o Vendedor"));
    g->addWidget(EdtVend, 1, 1, 1, 2);
    LblVend = core::CriaRotulo(this, "LblVend");
    g->addWidget(LblVend, 1, 3);
    g->addWidget(new QLabel(QStringLiteral("#Pedido:"), this), 2, 0);
    DBNped = core::CriaRotulo(this, "DBNped", "GERAR");
    g->addWidget(DBNped, 2, 1);
    g->addWidget(new QLabel(QStringLiteral("Data:"), this), 2, 2);
    DBDtPed = core::CriaRotulo(this, "DBDtPed");
    g->addWidget(DBDtPed, 2, 3);

    // The search and include buttons arrive already tied to these callbacks, which is why they
    // have no Liga call below.
    linha_ = consignment::CriaLinhaEntrada(this, [this] { BtnPesqtitClick(); }, [this] { BtnIncClick(); });
    // These members are further pointers to widgets that linha_ also holds; entrada() hands out
    // the same ones.
    EdtCod = linha_.campos.cod;
    EdtAutor = linha_.campos.autor;
    EdtTit = linha_.campos.tit;
    RBInicio = linha_.inicio;
    RBChave = linha_.campos.chave;
    BtnPesqtit = linha_.pesquisa;
    EdtQtde = linha_.campos.qtde;
    EdtDesc = linha_.campos.desc;
    EdtPrUnit = linha_.campos.prUnit;
    BtnInc = linha_.incluir;
    v->addLayout(linha_.layout);
    consignment::LimpaEntrada(linha_);

    // The grid shows the shared list itself, so moving its cursor in code also moves the current
    // row that the edit and delete buttons work on.
    Grid = core::CriaGradeLista(
        this, &DM->AuxLista,
        {QStringLiteral("NBOOK"), QStringLiteral("SHORTN"), QStringLiteral("TITULO"), QStringLiteral("QTDE"),
         QStringLiteral("PRLISTA"), QStringLiteral("DESCTO"), QStringLiteral("VALOR")},
        {QStringLiteral("Código"), QStringLiteral("Ed"), QStringLiteral("Título"), QStringLiteral("Qtde"),
         QStringLiteral("Pr Lista"), QStringLiteral("Desc%"), QStringLiteral("Valor")});
    v->addWidget(Grid, 1);

    auto* rodape = new QGridLayout;
    rodape->addWidget(new QLabel(QStringLiteral("Obs:"), this), 0, 0);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setToolTip(QStringLiteral("Digite as Observações: Prazo de Entrega, Validade, Forma de Pagto etc."));
    Memo1->setMaximumHeight(60);
    rodape->addWidget(Memo1, 0, 1, 2, 1);
    rodape->addWidget(new QLabel(QStringLiteral("Total:"), this), 0, 2);
    TLiq = core::CriaRotulo(this, "TLiq", "0,00");
    rodape->addWidget(TLiq, 0, 3);
    rodape->addWidget(new QLabel(QStringLiteral("Qtde:"), this), 1, 2);
    TQtde = core::CriaRotulo(this, "TQtde", "0");
    rodape->addWidget(TQtde, 1, 3);
    v->addLayout(rodape);

    auto* botoes = new QHBoxLayout;
    BtnConfirmar = core::CriaBotao(this, "BtnConfirmar", "&Notas", 0, "Emite Notas Fiscais Eletrônicas");
    BtnImp = core::CriaBotao(this, "BtnImp", "&Pedidos", 0, "Grava e Imprime como Pedidos");
    BtnAlt = core::CriaBotao(this, "BtnAlt", "&Alterar");
    BtnExc = core::CriaBotao(this, "BtnExc", "E&xcluir");
    BtnDesc = core::CriaBotao(this, "BtnDesc", "&Desconto", 0, "Desconto geral");
    BtnCancelar = core::CriaBotao(this, "BtnCancelar", "&Sair");
    for (QPushButton* b : {BtnConfirmar, BtnImp, BtnAlt, BtnExc, BtnDesc, BtnCancelar}) {
        // In a Qt dialog, Enter in an edit field can press an auto-default button; here that could
        // post or close the window.
        b->setAutoDefault(false);
        botoes->addWidget(b);
    }
    v->addLayout(botoes);
    // Enabled by the first change to the list. BtnImp is not disabled, so the empty-list test in
    // posta is what stops it.
    BtnConfirmar->setEnabled(false);

    // The list and the order buffer start empty.
    DM->AuxLista.createDataSet();
    DM->AuxPed.createDataSet();
    // Runs before the combo's signal is connected below, so filling it does not trigger
    // EdtVendClick.
    CarregaVendedores(EdtVend);

    Liga(BtnAlt, [this] { BtnAltClick(); });
    Liga(BtnExc, [this] { BtnExcClick(); });
    Liga(BtnDesc, [this] { BtnDescClick(); });
    Liga(BtnConfirmar, [this] { BtnConfirmarClick(); });
    Liga(BtnImp, [this] { BtnImpClick(); });
    connect(BtnCancelar, &QPushButton::clicked, this, [this] { setModalResult(ui::mrCancel); });
    connect(EdtVend, &QComboBox::currentIndexChanged, this, [this] { core::Protegido([this] { EdtVendClick(); }); });
    connect(Grid, &QTableView::doubleClicked, this, [this] { core::Protegido([this] { BtnAltClick(); }); });
}

void TFrmDoacaoCred::FormShow()
{
    DBDtPed->setText(core::agoraServidor().date().toString(QStringLiteral("dd/MM/yy")));
    EdtCF->setFocus();
}

QString TFrmDoacaoCred::vendedor() const
{
    return EdtVend->currentText().trimmed();
}

// A successful locate leaves DM->Vendedor on the chosen row, from which the name is read. An empty
// or unknown code only clears the label. The code is copied to AxLkp only while that dataset is
// being edited, since a field cannot be written otherwise.
void TFrmDoacaoCred::EdtVendClick()
{
    const QString codigo = vendedor();
    if (codigo.isEmpty() || !DM->Vendedor.locate(QStringLiteral("CODIGO"), codigo)) {
        LblVend->clear();
        return;
    }
    if (DM->AxLkp.active() && DM->AxLkp.editing())
        DM->AxLkp[QStringLiteral("VENDEDOR")] = codigo;
    LblVend->setText(DM->Vendedor[QStringLiteral("NOME")].asString().trimmed());
}

consignment::CamposEntrada TFrmDoacaoCred::entrada() const
{
    return linha_.campos;
}

// Hands the search the same produto_ that BtnIncClick later passes on with the typed fields.
void TFrmDoacaoCred::BtnPesqtitClick()
{
    consignment::PesquisaProdutoEntrada(this, entrada(), produto_);
}

// Changing the list after the return is recorded would make the donation differ from the books
// returned. It shows the reason itself, so callers simply stop on false.
bool TFrmDoacaoCred::listaLivre()
{
    if (devolucao_ == 0)
        return true;
    ui::showMessage(QStringLiteral("A devolução do exame já foi gravada (pedido %1): a lista não pode mais ser alterada.")
                        .arg(devolucao_));
    return false;
}

// An empty optional means no item was added, and the typed fields and totals stay as they were.
void TFrmDoacaoCred::BtnIncClick()
{
    if (!listaLivre())
        return;
    const std::optional<consignment::ItemIncluido> item = consignment::IncluiItemEntrada(entrada(), produto_);
    if (!item)
        return;
    // Totals count the quantity without its sign: -3 at a unit price of 20 and a list price of 25
    // adds 60 to TotalLiq, 75 to TotalLista and 3 to TotalQtde.
    const int q = std::abs(item->qtde);
    TotalLiq += item->prUnit * q;
    TotalLista += item->prLista * q;
    TotalQtde += q;
    mostraTotais();
    limpaEntrada();
    BtnConfirmar->setEnabled(true);
}

// Also resets produto_, so the next inclusion cannot reuse the product of the previous one.
void TFrmDoacaoCred::limpaEntrada()
{
    consignment::LimpaEntrada(linha_);
    produto_ = {};
}

void TFrmDoacaoCred::mostraTotais()
{
    TLiq->setText(Bib::FormataNumero("###,##0.00", TotalLiq));
    TQtde->setText(Bib::FormataNumero("#,##0", TotalQtde));
}

// The lock is tested first, so the edit is not even offered once the return is recorded.
// AlteraItemLista receives the three totals, which are redisplayed when it reports a change.
void TFrmDoacaoCred::BtnAltClick()
{
    if (!listaLivre() || !consignment::AlteraItemLista(this, TotalLiq, TotalLista, TotalQtde))
        return;
    mostraTotais();
    BtnConfirmar->setEnabled(true);
}

void TFrmDoacaoCred::BtnExcClick()
{
    db::MemDataSet& a = DM->AuxLista;
    if (!a.active() || a.isEmpty() || !listaLivre())
        return;
    if (ui::ui().message(QStringLiteral("Atenção!"), QStringLiteral("Excluir este registro?"), ui::Icon::Question,
                         ui::Yes | ui::No) != ui::Yes)
        return;
    // Undoes what BtnIncClick added for this row. The values have to be read before remove, which
    // takes the row away.
    const int q = std::abs(a[QStringLiteral("QTDE")].asInteger());
    TotalLiq -= q * std::fabs(a[QStringLiteral("PRUNIT")].asFloat());
    TotalLista -= a[QStringLiteral("PRLISTA")].asFloat() * q;
    TotalQtde -= q;
    a.remove();
    mostraTotais();
    BtnConfirmar->setEnabled(true);
}

void TFrmDoacaoCred::BtnDescClick()
{
    // The list total is the result of additions and subtractions, so it is compared with a small
    // tolerance rather than with exact zero. Without a total there is nothing to discount.
    if (std::fabs(TotalLista) < 1e-9 || !listaLivre() || !consignment::DescontoGeralLista(this, TotalLiq, TotalLista))
        return;
    mostraTotais();
    BtnConfirmar->setEnabled(true);
}

void TFrmDoacaoCred::BtnConfirmarClick()
{
    posta(QStringLiteral("NFe"));
}

void TFrmDoacaoCred::BtnImpClick()
{
    posta(QStringLiteral("Pedido"));
}

// Both posting buttons end here, with "NFe" or "Pedido" as the routine. On failure the window
// stays open with its list, ready for another attempt.
void TFrmDoacaoCred::posta(const QString& rotina)
{
    if (!DM->AuxLista.active() || DM->AuxLista.isEmpty())
        return;
    bool feita = false;
    {
        core::Ampulheta ampulheta;
        feita = DoacaoVendedor(rotina);
    }
    if (feita) {
        // Set before the window closes: TotalQtde is still above zero, and without this flag
        // formCloseQuery would ask whether to abandon a finished operation.
        concluida_ = true;
        setModalResult(ui::mrOk);
    }
}

// Runs before anything is posted, so one refused book stops the whole operation with nothing
// recorded. Rows of 2 and 3 of the same NBOOK are checked as a single request for 5.
bool TFrmDoacaoCred::HaLivrosExame()
{
    // Rows of one book are summed: together they draw on the same exam.
    QMap<QString, int> porLivro;
    db::MemDataSet& a = DM->AuxLista;
    for (a.first(); !a.eof(); a.next())
        porLivro[a[QStringLiteral("NBOOK")].asString()] += a[QStringLiteral("QTDE")].asInteger();
    a.first();
    for (auto it = porLivro.cbegin(); it != porLivro.cend(); ++it)
        if (!sales::QtdeExameVendedor(kCaption, it.key(), it.value()))
            return false;
    return true;
}

// Called once for each posting, after the totals buffer has been started. It only reads the list,
// so the second posting finds the same rows.
void TFrmDoacaoCred::IncluiAuxPed()
{
    db::MemDataSet& a = DM->AuxLista;
    db::MemDataSet& p = DM->AuxPed;
    if (!p.active())
        p.createDataSet();
    const QString filial = core::principal().vFilial;
    for (a.first(); !a.eof(); a.next()) {
        p.append();
        // These columns have the same name in both datasets; the discount below does not, being
        // DESCTO in the list and DESCONTO in the order.
        for (const char* c : {"NBOOK", "TITULO", "PRLISTA", "PRCUSTO", "PRUNIT", "DI", "TPPROD", "QTDE", "VALOR",
                              "SHORTN", "ISBN"})
            p[QLatin1String(c)] = a[QLatin1String(c)].value();
        p[QStringLiteral("DESCONTO")] = a[QStringLiteral("DESCTO")].asFloat();
        p[QStringLiteral("ST")] = "I";
        p[QStringLiteral("FILIAL")] = filial;
        p.post();
        // Called after each post, so the order totals grow row by row.
        sales::SomaItemAuxCtr();
    }
    a.first();
}

namespace {

// Posts one step through the order screen, not shown; the number posted, 0 when the
// screen refused or nothing was recorded (the screen told the user why).
int postaEtapa(QWidget* pai, const Etapa& e, const QString& rotina, const std::function<void()>& incluiItens)
{
    // CriaTelaPedido takes only the parent, so the operation is described in the shared context
    // before the screen is created.
    core::ContextoOperacao& ctx = core::contexto();
    ctx.Op = QString::fromUtf8(e.operacao);
    ctx.vTipoCF = QStringLiteral("CL");
    ctx.vES = QLatin1String(e.es);
    // Cleared so that the fallback further down cannot return the number of an earlier order.
    ctx.vNPED = 0;
    std::unique_ptr<sales::TelaPedido> tela = sales::CriaTelaPedido(pai);
    if (!tela)
        return 0;
    tela->vCFOP = e.cfop;
    tela->vNatOP = e.natOp;
    tela->vOrigemNF = e.origemNF;
    tela->SimplesNacional = false;
    tela->vTipoUtilizacao = QStringLiteral("Comercial");
    // Moves DM->CF to this step's party, whose type, salesperson and state are read below. Each
    // step has to do this because the return and the donation have different parties.
    Bib::AbreCliforn(QStringLiteral("C"), e.cliforn);
    db::DataSet& cf = DM->CF;
    tela->vCF = e.cliforn;
    // The order matters: start the totals buffer, give it its header, empty the order buffer, and
    // only then add the items, which sum into those totals.
    sales::IniciaAuxCtr();
    sales::DefineAuxCtr(QLatin1String(e.codigo), e.cliforn, cf[QStringLiteral("TIPO")].asString().trimmed(),
                        cf[QStringLiteral("VENDEDOR")].asString().trimmed());
    sales::GravaCampoAuxCtr(QStringLiteral("UF"), cf[QStringLiteral("ESTADO")].asString().trimmed(), QStringLiteral("T"));
    DM->AuxPed.createDataSet();
    incluiItens();
    // Placed after the items are in the order buffer and before the screen saves.
    if (e.baixaExame)
        sales::BaixaExameVendedor(QStringLiteral("Doação"));
    tela->vTpNF = QStringLiteral("NE");
    tela->ConfiguraTela();
    if (e.doacao) {
        if (auto* memo = qobject_cast<QPlainTextEdit*>(tela->componente(QStringLiteral("Memo1"))))
            memo->setPlainText(e.obs);
        tela->vOBSNF = e.obs;
    }
    tela->SelecionaCli(QStringLiteral("VISUALIZAR"));
    tela->MostraTotais();
    // Any routine other than "NFe" is posted as an order.
    const bool nfe = rotina == QLatin1String("NFe");
    bool gravou = false;
    if (e.doacao)
        gravou = nfe ? tela->BtnNFClick() : tela->BtnXClick();
    else
        gravou = nfe ? tela->EmiteNota(QStringLiteral("NE")) : tela->EmitePedido();
    // A call that returned false but left saving disabled still counts as recorded; treating it as
    // a failure would let a retry post the same step twice.
    const bool gravado = gravou || !tela->gravarHabilitado();
    // toInt gives 0 when the text is not a number; the number in the context is then used instead.
    int nped = tela->numeroPedido().toInt();
    if (nped <= 0)
        nped = ctx.vNPED;
    // The list stays for a retry; the order buffer starts again from it.
    DM->AuxPed.createDataSet();
    return gravado ? nped : 0;
}

} // namespace

// Needs DM->Vendedor on the chosen salesperson's row, where DoacaoVendedor's locate leaves it. The
// order screen gets no fiscal code or operation text from here.
int TFrmDoacaoCred::devolveExame(const QString& rotina)
{
    const QString codCliente = DM->Vendedor[QStringLiteral("COD_CLIENTE")].asString().trimmed();
    Bib::AbreCliforn(QStringLiteral("C"), codCliente);
    // The salesperson's own customer row is the party and names the return's salesperson.
    Etapa e{"Dev.Exame", "3", "E", codCliente, QString(), QString(), QStringLiteral("Dev/Acerto"), QString(), true, false};
    return postaEtapa(this, e, rotina, [this] { IncluiAuxPed(); });
}

// The party is the typed customer and the user's remarks go along. Customer and remarks are read
// at each attempt, so a retry uses what the screen shows at that moment.
int TFrmDoacaoCred::doa(const QString& rotina)
{
    Etapa e{"Doação", "K", "S", EdtCF->text().trimmed(), QStringLiteral("5910"), QStringLiteral("DOAÇÃO"),
            QStringLiteral("Direta"), Memo1->toPlainText(), false, true};
    return postaEtapa(this, e, rotina, [this] { IncluiAuxPed(); });
}

// Everything that can be refused cheaply comes before the first posting: fields, right, customer
// record, then exam quantities. The locate in the first test also sets the row that devolveExame
// reads.
bool TFrmDoacaoCred::DoacaoVendedor(const QString& rotina)
{
    // 1.
    if (vendedor().isEmpty() || EdtCF->text().trimmed().isEmpty()
        || !DM->Vendedor.locate(QStringLiteral("CODIGO"), vendedor())) {
        ui::showMessage(QStringLiteral("O Vendedor e o Cliente são obrigatórios"));
        EdtVend->setFocus();
        return false;
    }
    if (!core::ExigeDireito(QStringLiteral("DOACAOCRED")))
        return false;
    // 2.
    if (!Bib::AbreCliforn(QStringLiteral("C"), EdtCF->text().trimmed()) || Bib::ChecaCadastroNF(0, true))
        return false;
    // 3.-4. Once: a retry after a failed donation finds the books already returned.
    if (devolucao_ == 0) {
        if (!HaLivrosExame())
            return false;
        // If the return is recorded as order 1200 and the donation then fails, devolucao_ stays
        // 1200 and the next click skips this block.
        devolucao_ = devolveExame(rotina);
        if (devolucao_ == 0)
            return false;
        // The recorded return belongs to this salesperson, so the choice may no longer change.
        EdtVend->setEnabled(false);
    }
    // 5.
    if (doa(rotina) == 0)
        return false;
    // Both steps are recorded, so no return is left waiting for its donation.
    devolucao_ = 0;
    return true;
}

// The tests go from the most specific state to the least: finished closes at once, a recorded
// return without its donation warns with the order number, and a list with books asks the plain
// question. With no books the window closes without asking.
bool TFrmDoacaoCred::formCloseQuery()
{
    if (concluida_)
        return true;
    if (devolucao_ > 0)
        return ui::ui().message(QStringLiteral("Atenção !!!"),
                                QStringLiteral("A devolução do exame já foi gravada (pedido %1), mas a doação não. "
                                               "Deseja abandonar a operação e sair?")
                                    .arg(devolucao_),
                                ui::Icon::Question, ui::Yes | ui::No) == ui::Yes;
    if (TotalQtde > 0)
        return ui::ui().message(QStringLiteral("Atenção !!!"), QStringLiteral("Deseja abandonar a operação e sair?"),
                                ui::Icon::Question, ui::Yes | ui::No) == ui::Yes;
    return true;
}

} // namespace nvx::cash::comissoes
