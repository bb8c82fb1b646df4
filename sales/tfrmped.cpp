/*
 * Serves sales, quotes, returns, consignments and supplier or branch orders in one screen; the
 * operation in operacao_ decides which panels, buttons and fields appear. The constructor builds
 * the widgets, then FormCreate sets the defaults and starts a new header in DM->AuxCtr.
 * ConfiguraTela later redraws party, notes, buttons and totals from that header and from the items
 * in DM->AuxPed. Items reach the header totals through SomaItemAuxCtr and the labels through
 * MostraTotais, in that order. An enabled BtnGravar stands for unsaved work and drives the
 * question asked on closing. formClose empties the shared buffers, so it has to run before another
 * operation fills them.
 */
#include "sales/tfrmped.h"
#include "core/bib/bib_lookups.h"
#include "core/bib/bib_numeros.h"
#include "core/bib/bib_sql.h"
#include "core/forms/componentes.h"
#include "core/forms/glifos.h"
#include "core/forms/telas.h"
#include "core/principal/comandosoperacao.h"
#include "core/principal/contextooperacao.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdatahoraservidor.h"
#include "core/sistema/tdm.h"
#include "platform/base/formats.h"
#include "platform/base/utf8.h"
#include "platform/db/datasetmodel.h"
#include "platform/ui/ui.h"
#include "sales/complementonf.h"
#include "sales/pedido/bufferspedido.h"
#include "sales/pedido/utilpedidos.h"
#include "sales/gradeitens.h"
#include "sales/tfrmped_comum.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QFont>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTableView>
#include <QVBoxLayout>
#include <cmath>
#include <initializer_list>

namespace nvx::sales {

namespace {

using core::DM;
using nvx::u8;
using namespace tela;

// Street, number, complement, postal code, city and state separated by blanks.
QString endereco(db::DataSet& ds)
{
    QStringList partes;
    for (const char* c : {"ENDERECO", "NUMERO", "COMPLEMENTO", "CEP", "CIDADE", "ESTADO"})
        partes << texto(ds, c);
    // simplified() also closes the gaps left by empty columns: "A", "10", "", "B" joins to "A 10
    // B" and ends as "A 10 B".
    return partes.join(QLatin1Char(' ')).simplified();
}

// Contact and phone; only the phone when there is no contact.
QString contato(db::DataSet& ds)
{
    const QString nome = texto(ds, "CONTATO");
    const QString tel = texto(ds, "TELCOM");
    return nome.isEmpty() ? tel : nome + QLatin1Char(' ') + tel;
}

void mostra(std::initializer_list<QWidget*> ws, bool visivel)
{
    for (QWidget* w : ws)
        w->setVisible(visivel);
}

void habilita(std::initializer_list<QWidget*> ws, bool habilitado)
{
    for (QWidget* w : ws)
        w->setEnabled(habilitado);
}


// The parent is passed explicitly because some row layouts given here are not yet attached to a
// panel, so addWidget alone could not give the label a parent.
QLabel* rotuloEm(QWidget* pai, QLayout* lay, const char* nome, const char* texto = "")
{
    QLabel* l = core::CriaRotulo(pai, nome, texto);
    lay->addWidget(l);
    return l;
}

QPushButton* botaoEm(QWidget* pai, QLayout* lay, const char* nome, const char* texto, int tag, const char* dica)
{
    QPushButton* b = core::CriaBotao(pai, nome, texto, tag, dica);
    lay->addWidget(b);
    return b;
}

// Positions in the field list given to CriaGradeItens, counted from 0: NBOOK 0, SHORTN 1, TITULO
// 2, FILIAL 3. Whoever reorders that list must change these too, or ajustaColunas hides and sizes
// the wrong columns.
constexpr int kColunaEditora = 1;
constexpr int kColunaTitulo = 2;
constexpr int kColunaFilial = 3;

} // namespace

TFrmPed::TFrmPed(QWidget* parent) : TFrmBase(parent), operacao_(ctx())
{
    setObjectName(QStringLiteral("FrmPed"));
    setWindowTitle(QStringLiteral("Atendimento ao Cliente"));
    setToolTip(u8("Pedido/Orçamento"));
    // The widgets must exist before FormCreate, which hides, enables and fills them.
    criaComponentes();
    FormCreate();
}

TFrmPed::~TFrmPed()
{
    // A screen freed without being closed (its opener gave up half-way) still leaves
    // the buffers empty for the next operation.
    if (!fechada_)
        formClose();
}

// Builds the panels from top to bottom and connects the handlers last, so nothing set on a widget
// here runs a handler. The members are plain pointers; the Qt parent of each widget owns and
// deletes it. Object names are part of the behaviour: the auxiliary buttons pass theirs to
// BtnAuxClick.
void TFrmPed::criaComponentes()
{
    auto* lay = new QVBoxLayout(this);

    // Top panel: party, operation, product entry.
    PnOrc = new QFrame(this);
    PnOrc->setObjectName(QStringLiteral("PnOrc"));
    auto* orc = new QVBoxLayout(PnOrc);
    auto* linhaParte = new QHBoxLayout;
    BtnCF = botaoEm(PnOrc, linhaParte, "BtnCF", "&Cliente", 0, "Seleciona/Inclui Cliente");
    BtnFF = botaoEm(PnOrc, linhaParte, "BtnFF", "&Fornec", 0, "Seleciona fornecedor");
    BtnFilial = botaoEm(PnOrc, linhaParte, "BtnFilial", "&Filial", 0, "Seleciona a filial");
    auto* linhas = new QVBoxLayout;
    // Adds a row with a fixed title and returns only the value label, the part that changes later.
    auto linha = [&](const char* titulo, const char* nome) {
        auto* h = new QHBoxLayout;
        h->addWidget(new QLabel(u8(titulo), PnOrc));
        QLabel* l = rotuloEm(PnOrc, h, nome);
        linhas->addLayout(h);
        return l;
    };
    LblCliente = linha("Nome:", "LblCliente");
    // Derived from the label's own font, so family and size stay the same; the balance, credit and
    // operation labels reuse it.
    QFont negrito = LblCliente->font();
    negrito.setBold(true);
    LblCliente->setFont(negrito);
    LblEndereco = linha("Endereço:", "LblEndereco");
    LblContato = linha("Contato:", "LblContato");
    LblCGC = linha("CNPJ/CPF:", "LblCGC");
    {
        auto* h = new QHBoxLayout;
        TitEntrega = rotuloEm(PnOrc, h, "TitEntrega", "Entrega:");
        LblEntrega = rotuloEm(PnOrc, h, "LblEntrega");
        BtnAluno = botaoEm(PnOrc, h, "BtnAluno", "", 0, "Selecione o aluno");
        BtnAluno->hide();
        BtnAluno->setEnabled(false);
        linhas->addLayout(h);
    }
    // Balance, minimum billing or down payment; store credit: red and bold.
    LblSaldo = rotuloEm(PnOrc, linhas, "LblSaldo");
    LblCredCliente = rotuloEm(PnOrc, linhas, "LblCredCliente");
    for (QLabel* l : {LblSaldo, LblCredCliente}) {
        l->setFont(negrito);
        l->setStyleSheet(QStringLiteral("color: red"));
    }
    linhaParte->addLayout(linhas, 1);
    auto* direita = new QVBoxLayout;
    direita->addWidget(new QLabel(u8("Operação"), PnOrc));
    lblOP = rotuloEm(PnOrc, direita, "lblOP");
    lblOP->setFont(negrito);
    {
        auto* h = new QHBoxLayout;
        h->addWidget(new QLabel(u8("Nº:"), PnOrc));
        LblNPed = rotuloEm(PnOrc, h, "LblNPed", "Gerar");
        direita->addLayout(h);
    }
    lblData = rotuloEm(PnOrc, direita, "lblData");
    {
        auto* h = new QHBoxLayout;
        LblVendedor = rotuloEm(PnOrc, h, "LblVendedor", "Vendedor");
        BtnVendedor = botaoEm(PnOrc, h, "BtnVendedor", "", 0, "Selecione o Vendedor");
        direita->addLayout(h);
    }
    linhaParte->addLayout(direita);
    orc->addLayout(linhaParte);

    auto* entrada = new QHBoxLayout;
    entrada->addWidget(new QLabel(u8("Código/ISBN"), PnOrc));
    EdtCod = new QLineEdit(PnOrc);
    EdtCod->setObjectName(QStringLiteral("EdtCod"));
    EdtCod->setToolTip(u8("Digite o código/ISBN e tecle ENTER ou utilize o scanner/leitora de código de barras"));
    core::Maiusculas(EdtCod);
    entrada->addWidget(EdtCod);
    entrada->addWidget(new QLabel(QStringLiteral("Autor"), PnOrc));
    EdtAutor = new QLineEdit(PnOrc);
    EdtAutor->setObjectName(QStringLiteral("EdtAutor"));
    EdtAutor->setToolTip(QStringLiteral("Digite o autor"));
    entrada->addWidget(EdtAutor);
    entrada->addWidget(new QLabel(u8("Título"), PnOrc));
    EdtTit = new QLineEdit(PnOrc);
    EdtTit->setObjectName(QStringLiteral("EdtTit"));
    EdtTit->setToolTip(u8("Digite o título ou palavra(s) chave(s) e tecle <ENTER>"));
    entrada->addWidget(EdtTit, 1);
    // The two radio buttons exclude each other because they share the parent PnOrc; no button
    // group is needed.
    RBInicio = new QRadioButton(u8("Início"), PnOrc);
    RBInicio->setObjectName(QStringLiteral("RBInicio"));
    RBInicio->setToolTip(u8("Pesquisa pelo início do título"));
    RBInicio->setChecked(true);
    RBChave = new QRadioButton(u8("Palavra(s) chave(s)"), PnOrc);
    RBChave->setObjectName(QStringLiteral("RBChave"));
    RBChave->setToolTip(u8("Pesquisa o texto do títulos como palavras chaves"));
    entrada->addWidget(RBInicio);
    entrada->addWidget(RBChave);
    BtnPesqtit = botaoEm(PnOrc, entrada, "BtnPesqtit", "", 0, "Pesquisar");
    orc->addLayout(entrada);
    lay->addWidget(PnOrc);

    // Item grid on the item buffer.
    Grid = CriaGradeItens(this,
                          {QStringLiteral("NBOOK"), QStringLiteral("SHORTN"), QStringLiteral("TITULO"),
                           QStringLiteral("FILIAL"), QStringLiteral("QTDE"), QStringLiteral("PRLISTA"),
                           QStringLiteral("DESCONTO"), QStringLiteral("VALOR")},
                          {u8("Código"), QStringLiteral("Editora"), u8("Título"), QStringLiteral("Fil"),
                           QStringLiteral("Qtde"), u8("Preço"), QStringLiteral("Desc%"), QStringLiteral("Valor")},
                          [this] { BtnAltClick(); });
    Grid->setToolTip(u8("Clique 2 vezes na linha para alterar a quantidade ou o preço.\r\n"
                        "Clique no título da coluna para mudar a ordem dos ítens."));
    // The cast gives null when the grid's model is not a DataSetModel, so modelo_ has to be tested
    // before use.
    modelo_ = dynamic_cast<db::DataSetModel*>(Grid->model());
    lay->addWidget(Grid, 1);

    // Invoice panel.
    PnNF = new QFrame(this);
    PnNF->setObjectName(QStringLiteral("PnNF"));
    auto* nf = new QVBoxLayout(PnNF);
    auto* pagto = new QHBoxLayout;
    LblFpg = rotuloEm(PnNF, pagto, "LblFpg", "Pagto:");
    DBFpg = new QComboBox(PnNF);
    DBFpg->setObjectName(QStringLiteral("DBFpg"));
    DBFpg->setEditable(true);
    DBFpg->setToolTip(QStringLiteral("Forma de Pagto"));
    DBFpg->setMaxVisibleItems(8);
    DBFpg->setFixedWidth(200);
    pagto->addWidget(DBFpg);
    LblParc = rotuloEm(PnNF, pagto, "LblParc", "Parc:");
    DBParc = new QLineEdit(QStringLiteral("1"), PnNF);
    DBParc->setObjectName(QStringLiteral("DBParc"));
    DBParc->setToolTip(QStringLiteral("Qtde de parcelas"));
    pagto->addWidget(DBParc);
    UpDnParc = new QSpinBox(PnNF);
    UpDnParc->setObjectName(QStringLiteral("UpDnParc"));
    UpDnParc->setMinimum(1);
    UpDnParc->setEnabled(false);
    pagto->addWidget(UpDnParc);
    UltVd = rotuloEm(PnNF, pagto, "UltVd", "Ult Venda:");
    DtUltVd = rotuloEm(PnNF, pagto, "DtUltVd");
    VlUltvd = rotuloEm(PnNF, pagto, "VlUltvd");
    mostra({UltVd, DtUltVd, VlUltvd}, false);
    pagto->addStretch();
    nf->addLayout(pagto);
    auto* totais = new QHBoxLayout;
    // Carries the address of the member pointer to fill, so that one loop creates the labels in
    // display order and stores each in its own member.
    struct Total {
        const char* titulo;
        const char* nome;
        QLabel** rotulo;
    };
    for (const Total& t : {Total{"Qtde:", "TQtde", &TQtde}, Total{"T.Bruto:", "TBruto", &TBruto},
                           Total{"IPI+ST:", "TIPI", &TIPI}, Total{"Frete/Outros:", "TOutros", &TOutros},
                           Total{"Total Liq:", "TLiq", &TLiq}, Total{"Total Nota:", "TNF", &TNF}}) {
        totais->addWidget(new QLabel(u8(t.titulo), PnNF));
        *t.rotulo = rotuloEm(PnNF, totais, t.nome);
    }
    nf->addLayout(totais);
    // The auxiliary buttons share the lower left corner; "Reser&va" sits beside them.
    auto* auxiliares = new QWidget(PnNF);
    auxiliares->setObjectName(QStringLiteral("PnAux"));
    auxiliares->setFixedHeight(30);
    BtnCsg = core::CriaBotao(auxiliares, "BtnCsg", "Exame", 0, "Inclui livros em Exame/Consignação na nota");
    BtnPed = core::CriaBotao(auxiliares, "BtnPed", "Pedidos", 0, "Inclui livros pedidos na nota");
    BtnDev = core::CriaBotao(auxiliares, "BtnDev", "&Devolver", 0, "Inclui Devolução na Nota");
    BtnRes = core::CriaBotao(auxiliares, "BtnRes", "Reser&va", 0, "Inclui livros reservados na nota");
    // BtnCsg, BtnPed and BtnDev lie on top of each other at x = 0, so an operation should show
    // only one of them. BtnRes at x = 84 leaves 4 pixels after their 80.
    BtnCsg->setGeometry(0, 0, 80, 26);
    BtnPed->setGeometry(0, 0, 80, 26);
    BtnDev->setGeometry(0, 0, 80, 26);
    BtnRes->setGeometry(84, 0, 80, 26);
    BtnPed->hide();
    habilita({BtnCsg, BtnPed, BtnDev, BtnRes}, false);
    nf->addWidget(auxiliares);
    PnFF = new QFrame(PnNF);
    PnFF->setObjectName(QStringLiteral("PnFF"));
    auto* ff = new QHBoxLayout(PnFF);
    LblNotaFF = rotuloEm(PnFF, ff, "LblNotaFF", "Nota Fiscal");
    LblNotaFF->hide();
    PnFF->hide();
    nf->addWidget(PnFF);
    auto* anterior = new QHBoxLayout;
    LblPedidoAnterior = rotuloEm(PnNF, anterior, "LblPedidoAnterior", "Pedido:");
    PedidoAnterior = new QLineEdit(PnNF);
    PedidoAnterior->setObjectName(QStringLiteral("PedidoAnterior"));
    PedidoAnterior->setToolTip(
        u8("Digite o número do Pedido de Devolução anterior (mesmo cancelado) cujos itens deseja devolver."));
    anterior->addWidget(PedidoAnterior);
    BtnPedidoAnterior = botaoEm(PnNF, anterior, "BtnPedidoAnterior", "", 0,
                                "Copia itens de Pedido  de Devolução anterior, mesmo cancelado.");
    lblDtLimite = rotuloEm(PnNF, anterior, "lblDtLimite", "Dt Inicío:");
    DtLimite = new QDateEdit(PnNF);
    DtLimite->setObjectName(QStringLiteral("DtLimite"));
    DtLimite->setToolTip(QStringLiteral("Digite a Data inicial do filtro"));
    anterior->addWidget(DtLimite);
    anterior->addStretch();
    mostra({LblPedidoAnterior, PedidoAnterior, BtnPedidoAnterior, lblDtLimite, DtLimite}, false);
    nf->addLayout(anterior);
    lay->addWidget(PnNF);

    // Order panel, shown instead of the invoice panel for non-invoiced orders.
    PnPed = new QGroupBox(u8("Pedido/Orçamento"), this);
    PnPed->setObjectName(QStringLiteral("PnPed"));
    auto* ped = new QHBoxLayout(PnPed);
    ped->addWidget(new QLabel(QStringLiteral("Obs:"), PnPed));
    Memo1 = new QPlainTextEdit(PnPed);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setToolTip(u8("Digite as Observações: Prazo de Entrega, Validade, Forma de Pagto etc."));
    ped->addWidget(Memo1, 1);
    ped->addWidget(new QLabel(QStringLiteral("Qtde:"), PnPed));
    LblQtde = rotuloEm(PnPed, ped, "LblQtde");
    ped->addWidget(new QLabel(QStringLiteral("Total:"), PnPed));
    LblTotal = rotuloEm(PnPed, ped, "LblTotal");
    PnPed->hide();
    lay->addWidget(PnPed);

    // Button bar.
    Panel2 = new QFrame(this);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    auto* barra = new QHBoxLayout(Panel2);
    BtnPesq = botaoEm(Panel2, barra, "BtnPesq", "&Pesquisar", 0, "Pesquisa de produtos");
    BtnAlt = botaoEm(Panel2, barra, "BtnAlt", "&Alterar", 0, "Alteração de dados");
    BtnExcluir = botaoEm(Panel2, barra, "BtnExcluir", "E&xcluir", 0, "Exclusão de dados");
    BtnDesc = botaoEm(Panel2, barra, "BtnDesc", "&Desconto", 0, "Desconto sobre todos os ítens");
    BtnCompl = botaoEm(Panel2, barra, "BtnCompl", "C&ompl", 0, "Informações complementares da Nota Fiscal");
    BtnImp = botaoEm(Panel2, barra, "BtnImp", "Imprimi&r", 0, "Impressão do pedido");
    BtnEmail = botaoEm(Panel2, barra, "BtnEmail", "&Email", 0, "Envia e-mail");
    BtnNF = botaoEm(Panel2, barra, "BtnNF", "&NFe", 0, "Nota Fiscal Eletrônica");
    btnNFCe = botaoEm(Panel2, barra, "btnNFCe", "N&FCe", 0, "Nota Fiscal ao Consumidor Eletrônica");
    BtnCupom = botaoEm(Panel2, barra, "BtnCupom", "&CF-e", 0, "Emite SAT CF-e");
    BtnX = botaoEm(Panel2, barra, "BtnX", "Pedido (&Z)", 0, "Grava Pedido");
    BtnGravar = botaoEm(Panel2, barra, "BtnGravar", "&Gravar", 0, "Grava os dados");
    BtnSair = botaoEm(Panel2, barra, "BtnSair", "&Sair", 0, "Sair da Rotina");
    // Hidden at first: ConfiguraTela shows either the save, print and e-mail buttons or BtnCompl,
    // once it is known whether the document is typed, an order or an invoice.
    mostra({BtnCompl, BtnImp, BtnEmail, BtnGravar}, false);
    habilita({BtnImp, BtnEmail, BtnGravar}, false);
    lay->addWidget(Panel2);

    // The buttons and their handlers.
    QObject::connect(BtnGravar, &QPushButton::clicked, this, [this] { BtnGravarClick(); });
    QObject::connect(BtnNF, &QPushButton::clicked, this, [this] { BtnNFClick(); });
    QObject::connect(btnNFCe, &QPushButton::clicked, this, [this] { btnNFCeClick(); });
    QObject::connect(BtnCupom, &QPushButton::clicked, this, [this] { BtnCupomClick(); });
    QObject::connect(BtnX, &QPushButton::clicked, this, [this] { BtnXClick(); });
    QObject::connect(BtnImp, &QPushButton::clicked, this, [this] { BtnImpClick(); });
    QObject::connect(BtnCompl, &QPushButton::clicked, this, [this] { BtnComplClick(); });
    QObject::connect(BtnEmail, &QPushButton::clicked, this, [this] { BtnEmailClick(); });
    QObject::connect(BtnPedidoAnterior, &QPushButton::clicked, this, [this] { BtnPedidoAnteriorClick(); });
    // One handler serves the four buttons and tells them apart by object name. The pointer b is
    // captured by value, since the loop variable is gone when a click arrives.
    for (QPushButton* b : {BtnCsg, BtnPed, BtnDev, BtnRes})
        QObject::connect(b, &QPushButton::clicked, this, [this, b] { BtnAuxClick(b->objectName()); });
    QObject::connect(BtnSair, &QPushButton::clicked, this, [this] { BtnSairClick(); });
    QObject::connect(BtnCF, &QPushButton::clicked, this, [this] { BtnCFClick(); });
    QObject::connect(BtnAluno, &QPushButton::clicked, this, [this] { BtnAlunoClick(); });
    QObject::connect(BtnVendedor, &QPushButton::clicked, this, [this] { BtnVendedorClick(); });
    // textActivated fires on the user's choice and not on setCurrentText. Code that sets the
    // payment form therefore does not run DBFpgChange, and FormCreate calls it by hand.
    QObject::connect(DBFpg, &QComboBox::textActivated, this, [this] { DBFpgChange(); });
    ligaItens();
    ligaFornecedor();
}

// Puts the screen in its starting state; the order of the numbered steps matters. Step 7 reduces
// the title width chosen in step 2 and sets vOp, which steps 9 and 10 read. Step 8 looks at the
// buttons step 7 left visible, and DBFpgChange in step 12 writes to the header created in step 11.
void TFrmPed::FormCreate()
{
    const core::ContextoOperacao& c = operacao_;
    // 1.
    vTipoUtilizacao = QStringLiteral("Comercial");
    SimplesNacional = false;
    // 2. The publisher column only when the company shows it on orders.
    if (!Bib::FlagEmpresa("SHORTNPED"))
        colunaTitulo_ = 494;
    // 3.
    vOrigemNF = c.Op == QLatin1String("Dev.Compra") || c.Op == QLatin1String("Dev.Consig") ? QStringLiteral("Dev/Acerto")
                                                                                           : QStringLiteral("Direta");
    // 4. Active payment forms of the credit side.
    if (DM) {
        FiltraFormasPagamentoVenda();
        // With the table closed the list stays empty, but the combo is editable, so a payment form
        // can still be typed or set.
        if (DM->FPG.active()) {
            DM->FPG.first();
            for (; !DM->FPG.eof(); DM->FPG.next())
                DBFpg->addItem(DM->FPG[QStringLiteral("CODIGO")].asString());
        }
        if (!DM->Tipo_Produto.active())
            DM->Tipo_Produto.open();
    }
    // 5.
    lblOP->setText(c.Op);
    {
        // Keeps the memo silent while the program clears it; the braces end the blocking right
        // after, so the user's own typing is signalled again.
        const QSignalBlocker programa(Memo1);
        Memo1->clear();
    }
    vDtEmissao = dataServidor();
    Autorizado = false;
    vSaldo_Aberto = vSaldo_Exame = vCredCliente = Currency();
    vCambio = Currency::fromUnits(1);
    vMoeda = QStringLiteral("R$");
    QtCopias = 1;
    vSerie = core::principal().vSNFisc;
    // 6. One party button, by party kind.
    BtnCF->setVisible(c.vTipoCF == QLatin1String("CL"));
    BtnFF->setVisible(c.vTipoCF == QLatin1String("FF"));
    BtnFilial->setVisible(c.vTipoCF == QLatin1String("FI"));
    // isHidden() reports an explicit hide. isVisible() would be of no use here, as it is false for
    // all widgets until the screen itself is shown.
    LblVendedor->setVisible(!BtnVendedor->isHidden());
    // A default by party kind; configuraOperacao replaces it for the order operations of group C.
    vNomeArq = c.vTipoCF == QLatin1String("CL")   ? QStringLiteral("movcli")
               : c.vTipoCF == QLatin1String("FF") ? QStringLiteral("movfor")
               : c.vTipoCF == QLatin1String("FI") ? QStringLiteral("movfil")
                                                  : QString();
    // 7. The operation.
    mostra({BtnDev, BtnCsg}, false);
    // Step 8 below depends on the result: when neither BtnDev nor BtnPed is left in the corner,
    // BtnRes moves from x = 84 to x = 0 to fill the gap.
    configuraOperacao();
    // 8.
    if (BtnDev->isHidden() && BtnPed->isHidden())
        BtnRes->move(BtnDev->x(), BtnRes->y());
    // 9.
    ConfiguraBotoesConsumidor();
    lblData->setText(formatShortDate(dataServidor()));
    // 10. A sale starts with the consumer; every other operation with no party.
    vCF = vOp == QLatin1String("2") ? QStringLiteral("000001") : QString();
    vFPG = QStringLiteral("R$");
    DBFpg->setCurrentText(vFPG);
    vParc = 1;
    vFJ = QStringLiteral("F");
    vUF = empr("ESTADO");
    Contribuinte = false;
    // 11. A new header.
    if (DM) {
        // The header has to be started before the fields below are written to it.
        IniciaAuxCtr();
        GravaCampoAuxCtr(QStringLiteral("CLIFORN"), vCF, QStringLiteral("T"));
        // "C" stands for a customer and "X" for a branch, the same letters mostraParte passes to
        // AbreCliforn. For a supplier the field is left empty.
        GravaCampoAuxCtr(QStringLiteral("TIPO"),
                         c.vTipoCF == QLatin1String("CL")   ? QStringLiteral("C")
                         : c.vTipoCF == QLatin1String("FI") ? QStringLiteral("X")
                                                            : QString(),
                         QStringLiteral("T"));
        GravaCampoAuxCtr(QStringLiteral("PARC"), QStringLiteral("1"), QStringLiteral("I"));
        // 12.
        DBFpgChange();
        // An item buffer that is already open is not opened again.
        if (!DM->AuxPed.active())
            DM->AuxPed.open();
    }
    vNSite = 0;
    ajustaColunas();
    core::LISTA_IMAGENS(this);
}

// Finds the operation by its name and applies the layout of each group it belongs to. The groups
// are tested one after another and not as alternatives, so an operation in two groups gets both
// layouts and the later one wins where they differ. vOp becomes the one-character code that the
// rest of the screen tests; with an unknown name it is not touched.
void TFrmPed::configuraOperacao()
{
    const QString& nome = operacao_.Op;
    const core::Operacao* o = core::operacao(nome);
    if (!o)
        return; // the screen as designed; validation refuses what cannot be recorded
    vOp = QString(QLatin1Char(o->codigo));
    if (o->legenda)
        setWindowTitle(u8(o->legenda));
    const QChar op = vOp.at(0);
    // Shows or hides the payment form and the instalments as a unit, labels included.
    const auto pagamento = [this](bool visivel) { mostra({LblFpg, DBFpg, LblParc, DBParc, UpDnParc}, visivel); };

    if (o->grupo('B')) {
        pagamento(false);
        const QSignalBlocker programa(Memo1); // not a note typed by the user
        Memo1->setPlainText(QStringLiteral("Envio de produtos em Consignacao/Demonstracao, sem compromisso."));
    }
    if (o->grupo('C')) {
        // The two panels replace each other, so MostraTotais writes the quantity and the total to
        // both without asking which one is on screen.
        PnNF->hide();
        PnPed->show();
        vNomeArq = op == QLatin1Char('R')   ? QStringLiteral("Reserva")
                   : op == QLatin1Char('O') ? QStringLiteral("Orc")
                   : op == QLatin1Char('P') ? QStringLiteral("pedfor")
                                            : QStringLiteral("pedfil");
    }
    if (o->grupo('D')) {
        pagamento(false);
        BtnPed->setVisible(nome == u8("Transf.Saída"));
        BtnRes->setVisible(nome == QLatin1String("Envio Congr") || nome == u8("Doação"));
    }
    if (o->grupo('E')) {
        // Codes M and L put BtnCsg in the lower left corner and the other codes of this group put
        // BtnDev there; as the two share one place, exactly one is shown.
        const bool exame = op == QLatin1Char('M') || op == QLatin1Char('L');
        BtnCsg->setVisible(exame);
        BtnDev->setVisible(!exame);
        // Enabled only when AxExame already has rows to pick from. This runs from the constructor,
        // so the buffer has to be filled before the screen is created.
        BtnDev->setEnabled(DM && temLinhas(DM->AxExame));
        BtnRes->hide();
        // Product entry is closed in this group; items come in through the auxiliary buttons or
        // from a previous order.
        habilita({EdtCod, EdtAutor, EdtTit, BtnPesqtit, BtnPesq}, false);
        pagamento(op == QLatin1Char('2') || op == QLatin1Char('L'));
        const bool anterior = op == QLatin1Char('7') || op == QLatin1Char('8');
        mostra({LblPedidoAnterior, PedidoAnterior, BtnPedidoAnterior, lblDtLimite, DtLimite}, anterior);
        // The filter starts 90 days before the server's date, so the clock of the workstation has
        // no influence. From 31 March of a common year it starts on 31 December.
        if (anterior)
            DtLimite->setDate(dataServidor().addDays(-90));
        // Only the caption changes. The object name stays BtnDev, and that is what BtnAuxClick
        // receives.
        if (op == QLatin1Char('2') || op == QLatin1Char('J'))
            BtnDev->setText(QStringLiteral("&Venda"));
        if (op == QLatin1Char('M')) {
            BtnCsg->setText(QStringLiteral("&Consign"));
            BtnCsg->setEnabled(DM && temLinhas(DM->AxDevFF));
        }
    }
    if (o->grupo('F')) {
        // BtnPed takes the corner place here, so BtnCsg is hidden first. Like the other auxiliary
        // buttons, it is enabled only when its buffer, AxReserva, has rows.
        if (op == QLatin1Char('5') || op == QLatin1Char('6')) {
            BtnCsg->hide();
            BtnPed->show();
            BtnPed->setEnabled(DM && temLinhas(DM->AxReserva));
            // In this one operation BtnRes is lent to "Vales" and enabled without looking at a
            // buffer; for the other operations with codes 5 and 6 it is hidden and disabled.
            const bool vales = nome == QLatin1String("NFP Compra");
            BtnRes->setVisible(vales);
            BtnRes->setEnabled(vales);
            if (vales)
                BtnRes->setText(QStringLiteral("Vales"));
            pagamento(false);
        }
        // Purchases and supplier orders show the branch of each item.
        colunaTitulo_ -= 20;
        // Stored as a dynamic property on the grid and read back by ajustaColunas. Where it was
        // not set, toBool() gives false and the branch column stays hidden.
        Grid->setProperty("MostraFilial", true);
    }
}

// Applies the column choices to the grid. It must run after configuraOperacao, which settles both
// the branch flag and the final title width.
void TFrmPed::ajustaColunas()
{
    Grid->setColumnHidden(kColunaEditora, !Bib::FlagEmpresa("SHORTNPED"));
    Grid->setColumnHidden(kColunaFilial, !Grid->property("MostraFilial").toBool());
    Grid->setColumnWidth(kColunaTitulo, colunaTitulo_);
}

// Hides both consumer document buttons, then brings one back for a sale (vOp "2") according to
// TPNFCONSUMIDOR: "CE" gives BtnCupom, "NC" gives btnNFCe, another value or a closed CFG table
// gives neither. BtnX is shown for all operations. Because it begins by hiding both, FormCreate
// and ConfiguraTela can each call it without leaving a stale button.
void TFrmPed::ConfiguraBotoesConsumidor()
{
    mostra({BtnCupom, btnNFCe}, false);
    habilita({BtnCupom, btnNFCe}, false);
    BtnX->show();
    BtnX->setEnabled(true);
    if (vOp != QLatin1String("2"))
        return;
    const QString tipo = DM && DM->CFG.active() ? DM->CFG[QStringLiteral("TPNFCONSUMIDOR")].asString() : QString();
    QPushButton* b = tipo == QLatin1String("CE") ? BtnCupom : tipo == QLatin1String("NC") ? btnNFCe : nullptr;
    if (b) {
        b->show();
        b->setEnabled(true);
    }
}

void TFrmPed::formShow()
{
    if (DM)
        Bib::EditaAxLkp();
    // Runs here again so that whatever the opener changed in the buffers after construction
    // reaches the screen.
    ConfiguraTela();
    setToolTip(windowTitle());
}

// Shows the party whose code is in vCF and derives from it the person type vFJ, the state vUF and
// Contribuinte, which depend on the party kind. A code that is not found is shown itself in place
// of the name. The delivery address is handled last, so it replaces the student line a customer
// may have put in LblEntrega. DM must exist and AuxCtr be open; ConfiguraTela checks both first.
void TFrmPed::mostraParte()
{
    const QString& tipoCF = operacao_.vTipoCF;
    db::DataSet& ctr = DM->AuxCtr;
    // Person type of the party row in CF (`padrao` when empty) and whether it is an
    // ICMS taxpayer: a legal person with a state registration.
    const auto lePessoa = [this](const QString& padrao) {
        db::DataSet& cf = DM->CF;
        vFJ = texto(cf, "FJ").isEmpty() ? padrao : texto(cf, "FJ");
        const QString ie = texto(cf, "INSCR");
        // "J" with registration "123" gives true. "J" with "ISENTO" or no registration gives
        // false, and so does "F" even with a registration.
        Contribuinte = vFJ == QLatin1String("J") && !ie.isEmpty() && ie != QLatin1String("ISENTO");
    };
    if (tipoCF == QLatin1String("CL")) {
        const int aluno = ctr[QStringLiteral("ALUNO")].asInteger();
        if (aluno > 0 && Bib::AchaAluno(vCF, aluno)) {
            const QString escola = DM->Alunos[QStringLiteral("ESCOLA")].asString();
            LblEntrega->setText(DM->Alunos[QStringLiteral("NOME")].asString() + QStringLiteral(" / ")
                                + Bib::BuscaNomeCliente(escola) + QStringLiteral(" / ")
                                + DM->Alunos[QStringLiteral("SERIE")].asString());
            // Showing the customer also changes the header: the student's school is recorded as
            // the institution.
            GravaCampoAuxCtr(QStringLiteral("INSTITUICAO"), escola, QStringLiteral("T"));
        }
        if (Bib::AbreCliforn(QStringLiteral("C"), vCF)) {
            db::DataSet& cf = DM->CF;
            // A customer without a state is taken to be in the company's own state. Branches and
            // suppliers get no such default, so vUF can be empty for them.
            vUF = texto(cf, "ESTADO").isEmpty() ? empr("ESTADO") : texto(cf, "ESTADO");
            lePessoa(QStringLiteral("F"));
            LblCliente->setText(texto(cf, "NOME"));
        } else {
            LblCliente->setText(vCF);
        }
    } else if (tipoCF == QLatin1String("FI")) {
        if (DM->Filial.active() && DM->Filial.locate(QStringLiteral("CODIGO"), vCF)) {
            db::DataSet& fi = DM->Filial;
            LblCliente->setText(texto(fi, "NOME"));
            LblEndereco->setText(endereco(fi));
            LblContato->setText(contato(fi));
            LblCGC->setText(texto(fi, "CGC"));
            vUF = texto(fi, "ESTADO");
        } else {
            LblCliente->setText(vCF);
        }
        // A branch counts as a legal person and an ICMS taxpayer whatever its record says, so
        // lePessoa is not used here.
        vFJ = QStringLiteral("J");
        Contribuinte = true;
        Bib::AbreCliforn(QStringLiteral("X"), vCF);
    } else if (tipoCF == QLatin1String("FF")) {
        if (Bib::AchaFornecedor(vCF)) {
            db::DataSet& ff = DM->Fornec;
            LblCliente->setText(texto(ff, "NOME"));
            // Shares the label with the down payment: ConfiguraTela runs step 12 after this and
            // overwrites the text when there is one to show.
            LblSaldo->setText(QStringLiteral("Fat Min:") + dinheiro(ff[QStringLiteral("FATMIN")].asFloat()));
            LblEndereco->setText(endereco(ff));
            LblContato->setText(contato(ff));
            LblCGC->setText(texto(ff, "CGC"));
            // A foreign supplier, with state "EX" or the ESTRANGEIRO flag, counts as identified
            // without a CNPJ.
            const bool identificado = !texto(ff, "CGC").isEmpty() || texto(ff, "ESTADO") == QLatin1String("EX")
                                      || ff[QStringLiteral("ESTRANGEIRO")].asBoolean();
            // The electronic invoice is offered when the company issues it, the operation is not
            // "P", the supplier is identified and no supplier invoice was typed. That last test
            // needs an empty vNF and a zero vValorNF, except that operation "Q" may have an
            // amount. Step 14 of ConfiguraTela still disables the button for "Vale/Compra" and
            // "Compra Simb", so it has to come later.
            BtnNF->setEnabled(Bib::FlagEmpresa("NFE") && vOp != QLatin1String("P") && identificado
                              && (vValorNF == Currency() || vOp == QLatin1String("Q")) && vNF.isEmpty());
        } else {
            LblCliente->setText(vCF);
        }
        if (Bib::AbreCliforn(QStringLiteral("F"), vCF)) {
            db::DataSet& cf = DM->CF;
            vUF = texto(cf, "ESTADO");
            lePessoa(QStringLiteral("J"));
        }
    }
    const int entrega = ctr[QStringLiteral("ENTREGA")].asInteger();
    if (entrega > 0 && Bib::AchaEntrega(entrega)) {
        db::DataSet& e = DM->Entrega;
        QStringList partes;
        for (const char* col : {"ENDE", "NUME", "COMPLE", "CEPE", "CIDE", "UFE"})
            partes << texto(e, col);
        LblEntrega->setText(partes.join(QLatin1Char(' ')).simplified());
    }
}

// Redraws the screen from the header and item buffers and does nothing while the header is closed.
// It can run more than once for the same document, so notes are not appended twice and items are
// summed only while the header has no quantity. The party comes from CLIFORN and replaces the
// default of FormCreate. Step 10 can turn BtnGravar on but not off: a document with vNPED 0
// becomes ready to save when its total rounds above zero, so 0.50 rounds to 0 and does not count,
// while 0.51 rounds to 1 and does.
void TFrmPed::ConfiguraTela()
{
    if (!DM || !DM->AuxCtr.active())
        return;
    const core::ContextoOperacao& c = operacao_;
    db::DataSet& ctr = DM->AuxCtr;
    // 1.-2.
    vCF = ctr[QStringLiteral("CLIFORN")].asString();
    // Changes are locked once the down payment covers the total (Autorizado), for codes J and M,
    // and for returns unless the company flag ALTPRDEVFF allows them. Step 8 acts on this by
    // closing product entry and the general discount.
    TravaAlteracao = Autorizado || vOp == QLatin1String("J") || vOp == QLatin1String("M")
                     || (c.Op.startsWith(QLatin1String("Dev")) && !Bib::FlagEmpresa("ALTPRDEVFF"));
    // 3. The party.
    if (!vCF.isEmpty())
        mostraParte();
    // 4. The salesperson.
    const bool doacao = windowTitle() == u8("Doação");
    const bool cliente = c.vTipoCF == QLatin1String("CL");
    // A customer return still shows the salesperson but offers no button to change it. The doacao
    // test compares the window title, so a caption set through AplicaPreset changes the outcome
    // here.
    BtnVendedor->setVisible(cliente && !c.Op.startsWith(QLatin1String("Dev")) && !doacao
                            && Bib::CodigoBase() != QLatin1String("4058"));
    LblVendedor->setVisible(cliente && !doacao);
    // A null column leaves the label with the text it already has.
    if (!ctr[QStringLiteral("VENDEDOR")].isNull())
        LblVendedor->setText(ctr[QStringLiteral("VENDEDOR")].asString());
    // 5. The supplier's invoice typed by the opener.
    const bool notaDigitada = vValorNF > Currency::fromUnits(1) || !vNF.isEmpty();
    // An amount counts as a typed invoice only above 1.00: with an empty number, 1.00 gives false
    // and 1.01 gives true. An invoice number is enough by itself.
    if (notaDigitada) {
        PnFF->show();
        LblNotaFF->show();
        LblNotaFF->setText(vTpNF + QLatin1Char(' ') + vNF + QStringLiteral(" Prod: ") + dinheiro(vValorProdNF.toDouble())
                           + QStringLiteral(" Nota: ") + dinheiro(vValorNF.toDouble()));
    }
    // 6. Document buttons.
    if (notaDigitada || pedidoNaoFaturado(vOp) || vTipoUtilizacao == QLatin1String("AltPedDev")) {
        // These documents are saved here and not issued as an electronic invoice, so the save,
        // print and e-mail buttons take over.
        mostra({BtnImp, BtnEmail, BtnGravar}, true);
        mostra({btnNFCe, BtnNF}, false);
    } else {
        BtnCompl->show();
        ConfiguraBotoesConsumidor();
    }
    if (pedidoNaoFaturado(vOp))
        habilita({BtnImp, BtnEmail}, true);
    // 7. Order notes.
    if (!ctr[QStringLiteral("OBS")].isNull()) {
        const QString obs = ctr[QStringLiteral("OBS")].asString();
        const QSignalBlocker programa(Memo1);
        Memo1->setPlainText(obs);
        // The screen is arranged by its opener and again when shown, and openers may
        // hand the order's notes themselves: they enter the invoice's notes once.
        if (!vOBSNF.contains(obs))
            vOBSNF = vOBSNF.isEmpty() ? obs : vOBSNF + QLatin1Char('\n') + obs;
    }
    // 8.
    if (TravaAlteracao)
        habilita({EdtCod, EdtAutor, EdtTit, BtnPesqtit, BtnPesq, BtnDesc}, false);
    // 9. Items and totals.
    db::DataSet& itens = DM->AuxPed;
    if (itens.active()) {
        itens.setFiltered(true);
        itens.enableControls();
        // A zero quantity in the header tells that the opener copied items in without adding them
        // up. With a quantity already there, running the loop again would double the totals.
        if (!itens.isEmpty() && ctr[QStringLiteral("QTDE")].asInteger() == 0) {
            for (itens.first(); !itens.eof(); itens.next())
                SomaItemAuxCtr();
        }
    }
    // Comes after the summing loop, since it reads the header and not the items.
    MostraTotais();
    // The loop above ends past the last row, so the cursor is put back on the first item.
    if (itens.active())
        itens.first();
    // 10. Something to save.
    if (!BtnGravar->isEnabled())
        BtnGravar->setEnabled(ctx().vNPED == 0 && std::nearbyint(ctr[QStringLiteral("TOTALNF")].asFloat()) > 0);
    // 11.
    if (vOp == QLatin1String("O") && EdtTit->isEnabled())
        EdtTit->setFocus();
    // 12. The down payment.
    if (vSinal > Currency() && vNSite == 0)
        LblSaldo->setText(QStringLiteral("Sinal: ") + dinheiro(vSinal.toDouble()));
    // 13.
    DBFpg->setCurrentText(vFPG);
    // Text set by code, like the payment form before it; vParc stays the source for the number of
    // instalments.
    DBParc->setText(QString::number(vParc));
    if (itens.active())
        itens.setIndexFieldNames(QStringLiteral("NINT"));
    // 14.
    if (c.Op == QLatin1String("Vale/Compra") || c.Op == QLatin1String("Compra Simb"))
        BtnNF->setEnabled(false);
    // 15.
    setToolTip(windowTitle());
    // Removes a cursor set on this widget, such as a wait cursor; an override cursor of the
    // application is not affected.
    unsetCursor();
}

// Takes over the payment form on screen and writes it to the header if that is open. A form with
// PARC = "N" sets the instalments back to 1 and closes both fields. Any other form, including one
// not found in FPG, opens them only if DBFpg itself is enabled, so the lock set by ChecaAutorizado
// survives. While a down payment exists the instalment fields are left as they are. The search
// moves the cursor of DM->FPG.
void TFrmPed::DBFpgChange()
{
    vFPG = DBFpg->currentText();
    if (vSinal == Currency()) {
        const bool semParcelas = DM && DM->FPG.active() && DM->FPG.locate(QStringLiteral("CODIGO"), vFPG)
                                 && DM->FPG[QStringLiteral("PARC")].asString() == QLatin1String("N");
        if (semParcelas) {
            DBParc->setText(QStringLiteral("1"));
            habilita({DBParc, UpDnParc}, false);
        } else {
            habilita({DBParc, UpDnParc}, DBFpg->isEnabled());
        }
    }
    if (DM && DM->AuxCtr.active())
        GravaCampoAuxCtr(QStringLiteral("FPG"), vFPG, QStringLiteral("T"));
}

// Marks the document as authorised when the down payment covers the total, with one cent of
// tolerance: for a total of 100.00, 99.99 is enough and 99.98 is not. A zero down payment does not
// authorise, even with a zero total. Autorizado is set here but not cleared, and the lock on the
// items follows with the next ConfiguraTela, which turns it into TravaAlteracao.
void TFrmPed::ChecaAutorizado(double sinal, double totalNF)
{
    if (sinal > 0 && Bib::Arredonda(-2, sinal) + 0.01 >= totalNF) {
        Autorizado = true;
        habilita({DBFpg, DBParc, UpDnParc}, false);
    }
}

// Copies the header totals to the labels of both panels. Two labels combine columns: TIPI adds
// VLIPI and VLICMSST, so 5.00 and 2.50 show as 7.50, and TOutros adds freight, other charges and
// insurance. Nothing is computed from the items, so they must have been added to the header
// before.
void TFrmPed::MostraTotais()
{
    if (!DM || !DM->AuxCtr.active())
        return;
    db::DataSet& c = DM->AuxCtr;
    const auto v = [&c](const char* campo) { return c[QString::fromLatin1(campo)].asFloat(); };
    const QString qtde = formatMoney(c[QStringLiteral("QTDE")].asInteger(), 0);
    TQtde->setText(qtde);
    TBruto->setText(dinheiro(v("TOTALLISTA")));
    TIPI->setText(dinheiro(v("VLIPI") + v("VLICMSST")));
    TOutros->setText(dinheiro(v("VLFRETE") + v("VLACESS") + v("VLSEG")));
    TLiq->setText(dinheiro(v("TOTALLIQ")));
    TNF->setText(dinheiro(v("TOTALNF")));
    LblQtde->setText(qtde);
    LblTotal->setText(dinheiro(v("TOTALNF")));
}

// To be called while AuxPed still stands on the new item, because SomaItemAuxCtr takes no argument
// and works on the current row. The labels are refreshed after the sum. Enabling BtnGravar also
// marks the screen as changed, which makes formCloseQuery ask before closing.
void TFrmPed::ItemIncluido()
{
    SomaItemAuxCtr();
    MostraTotais();
    BtnGravar->setEnabled(true);
}

void TFrmPed::keyPressEvent(QKeyEvent* event)
{
    // Enter that a field leaves to the screen presses no button. The screen names no
    // default button, and the one that last had the focus (at first "&Cliente") would
    // take it: after each book a scanner's Enter searched, the item dialog closed and
    // then the customer registry opened. A focused button still takes its own Enter.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // Accepted, so that the key does not travel on to a parent widget either.
        event->accept();
        return;
    }
    TFrmBase::keyPressEvent(event);
}

void TFrmPed::BtnSairClick()
{
    setModalResult(nvx::ui::mrCancel);
}

// Decides whether the screen may close. A disabled BtnGravar means there is nothing to save and no
// question is asked. An order that is not invoiced can be saved, dropped or kept open; for the
// other operations the choice is only between abandoning the work and staying.
bool TFrmPed::formCloseQuery()
{
    if (!BtnGravar->isEnabled())
        return true;
    if (pedidoNaoFaturado(vOp)) {
        const nvx::ui::Button r =
            nvx::ui::ui().message(QStringLiteral("Atenção !!!"), u8("Gravar alterações?\rSIM: Grava, NÃO: Sai sem gravar"),
                                  nvx::ui::Icon::Question, nvx::ui::Yes | nvx::ui::No | nvx::ui::Cancel);
        if (r == nvx::ui::Cancel)
            return false;
        if (r == nvx::ui::Yes) {
            // The error is shown and stops here, so a failed save ends as a refused close:
            // BtnGravar is then still enabled and the return below gives false.
            try {
                BtnGravarClick();
            } catch (const std::exception& e) {
                nvx::ui::error(QString::fromUtf8(e.what()));
            }
            return !BtnGravar->isEnabled(); // a failed save keeps the screen open
        }
        return true;
    }
    // Only an explicit Yes abandons the work; any other answer keeps the screen open with its
    // items.
    return nvx::ui::ui().message(QStringLiteral("Atenção"), QStringLiteral("Abandonar esta operação sem gravar?"),
                                 nvx::ui::Icon::Question, nvx::ui::Yes | nvx::ui::No)
           == nvx::ui::Yes;
}

// Releases what the operation left behind. The flag is set before anything else so that the
// destructor does not repeat the work; by then the next operation may have filled the same
// buffers.
void TFrmPed::formClose()
{
    fechada_ = true;
    esvaziaBuffers();
    // Returns the order number to 0, which ConfiguraTela treats as a document not yet recorded. It
    // is kept for orders that are not invoiced and while RotImpNFe is set.
    if (!pedidoNaoFaturado(vOp) && !ctx().RotImpNFe)
        ctx().vNPED = 0;
}

void TFrmPed::esvaziaBuffers()
{
    if (DM)
        EsvaziaBuffersPedido();
}

// Applies the adjustments in list order, so a later one overrides an earlier one on the same
// target. The component "AuxCtr" writes a header column, an empty name sets the screen's own
// caption or fields, and any other name is looked up as a widget. Unknown names and properties are
// passed over without a message, so a misspelt one simply has no effect. Component "BtnCF" with
// property "Enabled" and value false, for example, disables that button.
void TFrmPed::AplicaPreset(const core::PresetTela& preset)
{
    for (const core::Ajuste& a : preset.ajustes) {
        if (a.componente == QLatin1String("AuxCtr")) {
            // The value is handed over as text whatever its type, and the property name serves as
            // the column name.
            GravaCampoAuxCtr(a.propriedade, a.valor.toString(), QStringLiteral("T"));
        } else if (a.componente.isEmpty()) {
            if (a.propriedade == QLatin1String("Caption"))
                setWindowTitle(a.valor.toString());
            else if (a.propriedade == QLatin1String("vCFOP"))
                vCFOP = a.valor.toString();
            else if (a.propriedade == QLatin1String("vNatOP"))
                vNatOP = a.valor.toString();
            else if (a.propriedade == QLatin1String("vDtEmissao"))
                vDtEmissao = a.valor.toDate();
        } else if (QWidget* w = componente(a.componente)) {
            // Caption and Text both end in Qt's "text" property, which labels, buttons and line
            // edits have. A widget without it, such as a combo box or a group box, only gains a
            // dynamic property of that name and looks the same.
            if (a.propriedade == QLatin1String("Visible"))
                w->setVisible(a.valor.toBool());
            else if (a.propriedade == QLatin1String("Enabled"))
                w->setEnabled(a.valor.toBool());
            else if (a.propriedade == QLatin1String("Hint"))
                w->setToolTip(a.valor.toString());
            else if (a.propriedade == QLatin1String("Caption") || a.propriedade == QLatin1String("Text"))
                w->setProperty("text", a.valor);
        }
    }
}

} // namespace nvx::sales
