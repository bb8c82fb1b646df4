// The store-credit sale: its components, creation, showing and closing, the totals,
// the payment form and instalments, the salesperson and the institution.
#include "sales/tfrmpedcred.h"
#include "core/bib/bib_lookups.h"
#include "core/bib/bib_numeros.h"
#include "core/bib/bib_sql.h"
#include "core/forms/componentes.h"
#include "core/forms/glifos.h"
#include "core/forms/telas.h"
#include "core/principal/contextooperacao.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdm.h"
#include "core/sistema/tratadorexcecoes.h"
#include "platform/base/formats.h"
#include "platform/base/utf8.h"
#include "platform/db/query.h"
#include "platform/ui/ui.h"
#include "sales/camposnumericos.h"
#include "sales/escolasvendedor.h"
#include "sales/pedido/bufferspedido.h"
#include "sales/pedido/utilpedidos.h"
#include "sales/gradeitens.h"
#include "sales/tfrmped_comum.h"

#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QFont>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTableView>
#include <QVBoxLayout>

namespace nvx::sales {

namespace {

using core::DM;
using nvx::u8;
using namespace tela;

// Creates a label and places it in the layout in one go. The pointer is returned for the member
// that keeps it; the Qt parent pai owns the widget.
QLabel* rotulo(QWidget* pai, QLayout* lay, const char* nome, const char* texto = "")
{
    QLabel* l = core::CriaRotulo(pai, nome, texto);
    lay->addWidget(l);
    return l;
}

QPushButton* botao(QWidget* pai, QLayout* lay, const char* nome, const char* texto, const char* dica)
{
    QPushButton* b = core::CriaBotao(pai, nome, texto, 0, dica);
    lay->addWidget(b);
    return b;
}

// The caption goes through u8() because the literals carry accents, while the object name is plain
// Latin-1.
QLineEdit* campo(QWidget* pai, QLayout* lay, const char* titulo, const char* nome)
{
    lay->addWidget(new QLabel(u8(titulo), pai));
    auto* e = new QLineEdit(pai);
    e->setObjectName(QString::fromLatin1(nome));
    lay->addWidget(e);
    return e;
}

// Editable, so a code can be typed as well as picked; NoInsert keeps typed text from becoming a
// new entry. Unlike the helpers above, it leaves adding the box to a layout to the caller.
QComboBox* lista(QWidget* pai, const char* nome)
{
    auto* c = new QComboBox(pai);
    c->setObjectName(QString::fromLatin1(nome));
    c->setEditable(true);
    c->setInsertPolicy(QComboBox::NoInsert);
    return c;
}

// Positions in the field list given to CriaGradeItens: NBOOK is 0, SHORTN 1 and TITULO 2.
// Reordering that list means changing these too.
constexpr int kColunaEditoraCred = 1;
constexpr int kColunaTituloCred = 2;

} // namespace

// The widgets must exist before they are connected and before FormCreate fills them. Since the
// signals are already connected when FormCreate runs, it blocks them around the lists it loads.
TFrmPedCred::TFrmPedCred(QWidget* parent) : TFrmBase(parent)
{
    setObjectName(QStringLiteral("FrmPedCred"));
    criaComponentes();
    ligaComponentes();
    FormCreate();
}

// fechada_ is set by formClose, so a form that was closed normally does not go through the cleanup
// twice.
TFrmPedCred::~TFrmPedCred()
{
    // Freed without being closed: the buffers are still left empty for the next sale.
    if (!fechada_)
        formClose();
}

void TFrmPedCred::criaComponentes()
{
    // Constructing the layout with this installs it on the form. The three builders fetch it back
    // through layout() and cast it to QVBoxLayout, so it has to come first and keep that type.
    // Their order is the order on screen from top to bottom.
    new QVBoxLayout(this);
    criaCliente(this);
    criaItens(this);
    criaBotoes(this);
}

void TFrmPedCred::criaCliente(QWidget* pai)
{
    auto* lay = static_cast<QVBoxLayout*>(layout());
    auto* topo = new QHBoxLayout;
    topo->addWidget(new QLabel(QStringLiteral("CPF/CNPJ:"), pai));
    MECPFCNPJ = new QLineEdit(pai);
    MECPFCNPJ->setObjectName(QStringLiteral("MECPFCNPJ"));
    MECPFCNPJ->setToolTip(u8("Digite o CPF ou CNPJ do cliente e tecle ENTER"));
    // Gaining focus has no signal in QLineEdit, so the form watches the box through eventFilter.
    MECPFCNPJ->installEventFilter(this);
    topo->addWidget(MECPFCNPJ);
    BtnCF = botao(pai, topo, "BtnCF", "&C", "Cadastro do cliente");
    BtnCF->setEnabled(false);
    topo->addWidget(new QLabel(QStringLiteral("Vendedor:"), pai));
    DBVendedor = lista(pai, "DBVendedor");
    topo->addWidget(DBVendedor);
    LBVendedor = rotulo(pai, topo, "LBVendedor");
    BtnVendedor = botao(pai, topo, "BtnVendedor", "&V", "Seleciona o vendedor");
    topo->addWidget(new QLabel(u8("Instituição:"), pai));
    DBInstituicao = lista(pai, "DBInstituicao");
    topo->addWidget(DBInstituicao);
    LbInstituicao = rotulo(pai, topo, "LbInstituicao");
    BtnInstituicao = botao(pai, topo, "BtnInstituicao", "&I", "Seleciona a instituição");
    topo->addWidget(new QLabel(QStringLiteral("Data Docto:"), pai));
    DtDocto = new QDateEdit(pai);
    DtDocto->setObjectName(QStringLiteral("DtDocto"));
    DtDocto->setCalendarPopup(true);
    DtDocto->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    topo->addWidget(DtDocto);
    topo->addStretch();
    lay->addLayout(topo);

    // The customer panel: captions beside their values.
    auto* painel = new QGridLayout;
    // Holds the address of the member pointer, so that one loop can create each label and store it
    // in the right member.
    struct Linha {
        const char* titulo;
        const char* nome;
        QLabel** rotulo;
    };
    const Linha linhas[] = {
        {"", "LblNome", &LblNome},          {"RG:", "LblRG", &LblRG},
        {"Dt Nasc:", "LblDtNasc", &LblDtNasc}, {"E-mail:", "LblEmail", &LblEmail},
        {"Celular:", "LblCelular", &LblCelular}, {"Endereço:", "LblEndereco", &LblEndereco},
        {"Bairro:", "LblBairro", &LblBairro}, {"Cep:", "LblCep", &LblCep},
        {"Cidade:", "LblCidade", &LblCidade}, {"UF:", "LblUF", &LblUF},
        {"Fone:", "LblFone", &LblFone},       {"Fone Com:", "LblFoneCom", &LblFoneCom},
        {"Fone Rec:", "LblFoneRec", &LblFoneRec}, {"Contato:", "LblContato", &LblContato},
        {"Filiação:", "LblFiliacao", &LblFiliacao},
    };
    int n = 0;
    for (const Linha& l : linhas) {
        // Three caption and value pairs per row. For n = 4 (Celular) the row is 4 / 3 = 1, the
        // caption column (4 % 3) * 2 = 2 and the value column 3. Inserting an entry moves those
        // after it.
        const int linha = n / 3, coluna = (n % 3) * 2;
        painel->addWidget(new QLabel(u8(l.titulo), pai), linha, coluna);
        *l.rotulo = core::CriaRotulo(pai, l.nome);
        painel->addWidget(*l.rotulo, linha, coluna + 1);
        ++n;
    }
    // Taken from the label's own font, so family and size stay the same. The notices below reuse
    // it, which is why the panel has to be built before them.
    QFont negrito = LblNome->font();
    negrito.setBold(true);
    LblNome->setFont(negrito);
    lay->addLayout(painel);
    auto* avisos = new QHBoxLayout;
    LblSPC = rotulo(pai, avisos, "LblSPC", "SPC/SERASA");
    LblCobranca = rotulo(pai, avisos, "LblCobranca", "Cobrança");
    LblSaldo = rotulo(pai, avisos, "LblSaldo");
    for (QLabel* l : {LblSPC, LblCobranca, LblSaldo}) {
        l->setFont(negrito);
        l->setStyleSheet(QStringLiteral("color: red"));
    }
    UltVd = rotulo(pai, avisos, "UltVd", "Ult Venda:");
    DtUltVd = rotulo(pai, avisos, "DtUltVd");
    VlUltVd = rotulo(pai, avisos, "VlUltVd");
    avisos->addStretch();
    lay->addLayout(avisos);
}

void TFrmPedCred::criaItens(QWidget* pai)
{
    auto* lay = static_cast<QVBoxLayout*>(layout());
    auto* pagto = new QHBoxLayout;
    pagto->addWidget(new QLabel(QStringLiteral("Pagto:"), pai));
    DBFpg = lista(pai, "DBFpg");
    DBFpg->setToolTip(QStringLiteral("Forma de Pagto"));
    pagto->addWidget(DBFpg);
    pagto->addWidget(new QLabel(QStringLiteral("Parc:"), pai));
    // The number of instalments has two widgets: this box takes typing and the spin box steps it.
    // They keep each other in line through DBParcChange and the valueChanged handler, and both
    // begin at 1.
    DBParc = new QLineEdit(QStringLiteral("1"), pai);
    DBParc->setObjectName(QStringLiteral("DBParc"));
    pagto->addWidget(DBParc);
    UpDnParc = new QSpinBox(pai);
    UpDnParc->setObjectName(QStringLiteral("UpDnParc"));
    UpDnParc->setRange(1, 99);
    pagto->addWidget(UpDnParc);
    pagto->addStretch();
    lay->addLayout(pagto);

    auto* entrada = new QHBoxLayout;
    EdtCod = campo(pai, entrada, "Código/ISBN", "EdtCod");
    EdtTit = campo(pai, entrada, "Título", "EdtTit");
    EdtAutor = campo(pai, entrada, "Autor", "EdtAutor");
    RBInicio = new QRadioButton(u8("Início"), pai);
    RBInicio->setObjectName(QStringLiteral("RBInicio"));
    RBInicio->setChecked(true);
    RBChave = new QRadioButton(u8("Palavra(s) chave(s)"), pai);
    RBChave->setObjectName(QStringLiteral("RBChave"));
    entrada->addWidget(RBInicio);
    entrada->addWidget(RBChave);
    lay->addLayout(entrada);
    auto* valores = new QHBoxLayout;
    struct Numero {
        const char* titulo;
        const char* nome;
        QLineEdit** campo;
    };
    // As with the customer panel, each entry carries the address of a member. The three boxes are
    // created before the button, so they also precede it in tab order.
    for (const Numero& c : {Numero{"Pr Unitário", "EdtPrUnit", &EdtPrUnit}, Numero{"Desc%", "EdtDesc", &EdtDesc},
                            Numero{"Qtde", "EdtQtde", &EdtQtde}}) {
        valores->addWidget(new QLabel(u8(c.titulo), pai));
        *c.campo = CriaCampoNumero(pai, c.nome);
        valores->addWidget(*c.campo);
    }
    BtnIncluir = botao(pai, valores, "BtnIncluir", "&Incluir", "Inclui o produto na venda");
    valores->addStretch();
    lay->addLayout(valores);

    // Field names and headings pair up by position, seven of each. The last argument makes the
    // grid itself lead to the same BtnAltClick as the button below it.
    Grid = CriaGradeItens(pai,
                          {QStringLiteral("NBOOK"), QStringLiteral("SHORTN"), QStringLiteral("TITULO"),
                           QStringLiteral("QTDE"), QStringLiteral("PRLISTA"), QStringLiteral("DESCONTO"),
                           QStringLiteral("VALOR")},
                          {u8("Código"), QStringLiteral("Ed"), u8("Título"), QStringLiteral("Qtde"), u8("Preço"),
                           QStringLiteral("Desc%"), QStringLiteral("Valor")},
                          [this] { core::Protegido([this] { BtnAltClick(); }); });
    // The stretch factor gives the grid the spare height when the window grows.
    lay->addWidget(Grid, 1);

    auto* totais = new QHBoxLayout;
    struct Total {
        const char* titulo;
        const char* nome;
        QLabel** rotulo;
    };
    for (const Total& t : {Total{"Qtde:", "TQtde", &TQtde}, Total{"T.Bruto:", "TBruto", &TBruto},
                           Total{"Total Liq:", "TLiq", &TLiq}, Total{"Outros:", "TOutros", &TOutros},
                           Total{"Total Nota:", "TNF", &TNF}}) {
        totais->addWidget(new QLabel(u8(t.titulo), pai));
        *t.rotulo = rotulo(pai, totais, t.nome);
    }
    totais->addStretch();
    lay->addLayout(totais);
}

// The same creation helpers are used for the buttons; which of the document buttons is visible is
// decided later, in formShow.
void TFrmPedCred::criaBotoes(QWidget* pai)
{
    auto* barra = new QHBoxLayout;
    BtnAlt = botao(pai, barra, "BtnAlt", "&Alterar", "Altera o item");
    BtnExcluir = botao(pai, barra, "BtnExcluir", "E&xcluir", "Exclui o item");
    BtnDesc = botao(pai, barra, "BtnDesc", "&Desconto", "Desconto sobre todos os ítens");
    BtnCompl = botao(pai, barra, "BtnCompl", "C&ompl", "Informações complementares da Nota Fiscal");
    BtnNF = botao(pai, barra, "BtnNF", "N&Fe", "Nota Fiscal Eletrônica");
    BtnNFCe = botao(pai, barra, "BtnNFCe", "&NFCe", "Nota Fiscal ao Consumidor Eletrônica");
    BtnCupom = botao(pai, barra, "BtnCupom", "&CF-e", "Emite SAT CF-e");
    BtnX = botao(pai, barra, "BtnX", "Pedido (&Z)", "Grava o pedido sem documento fiscal");
    // Never shown: enabled while the sale has changes not recorded.
    BtnGravar = botao(pai, barra, "BtnGravar", "&Gravar", "Grava os dados");
    BtnGravar->hide();
    // Starts disabled, because formCloseQuery reads the enabled state as "there are changes to
    // lose".
    BtnGravar->setEnabled(false);
    BtnSair = botao(pai, barra, "BtnSair", "&Sair", "Sair da Rotina");
    static_cast<QVBoxLayout*>(layout())->addLayout(barra);
}

void TFrmPedCred::ligaComponentes()
{
    connect(MECPFCNPJ, &QLineEdit::editingFinished, this, [this] { core::Protegido([this] { MECPFCNPJExit(); }); });
    Liga(BtnCF, [this] { BtnCFClick(); });
    Liga(BtnVendedor, [this] { BtnVendedorClick(); });
    Liga(BtnInstituicao, [this] { BtnInstituicaoClick(); });
    // currentTextChanged fires for typing and picking, and also when the program changes the text.
    // Code that fills these boxes therefore has to block their signals, or the handlers write
    // half-loaded values into the order header.
    connect(DBVendedor, &QComboBox::currentTextChanged, this, [this] { core::Protegido([this] { DBVendedorChange(); }); });
    connect(DBInstituicao, &QComboBox::currentTextChanged, this,
            [this] { core::Protegido([this] { DBInstituicaoChange(); }); });
    connect(DBFpg, &QComboBox::currentTextChanged, this, [this] { core::Protegido([this] { DBFpgChange(); }); });
    connect(DBParc, &QLineEdit::textChanged, this, [this] { core::Protegido([this] { DBParcChange(); }); });
    connect(DBParc, &QLineEdit::editingFinished, this, [this] { DBParcExit(); });
    // Stepping the spin box writes the text, which runs DBParcChange; that one sets the spin box
    // with its signals blocked, so the exchange ends there.
    connect(UpDnParc, &QSpinBox::valueChanged, this, [this](int v) { DBParc->setText(QString::number(v)); });
    // Enter in any of the three search boxes starts the same search.
    for (QLineEdit* e : {EdtCod, EdtTit, EdtAutor})
        connect(e, &QLineEdit::returnPressed, this, [this] { core::Protegido([this] { PesquisaItem(); }); });
    // Enter in price, discount or quantity does the same as the Incluir button.
    for (QLineEdit* e : {EdtPrUnit, EdtDesc, EdtQtde})
        connect(e, &QLineEdit::returnPressed, this, [this] { core::Protegido([this] { BtnIncluirClick(); }); });
    // Leaving the quantity blank puts 1 back.
    connect(EdtQtde, &QLineEdit::editingFinished, this, [this] {
        if (EdtQtde->text().trimmed().isEmpty())
            EdtQtde->setText(QStringLiteral("1"));
    });
    Liga(BtnIncluir, [this] { BtnIncluirClick(); });
    Liga(BtnAlt, [this] { BtnAltClick(); });
    Liga(BtnExcluir, [this] { BtnExcluirClick(); });
    Liga(BtnDesc, [this] { BtnDescClick(); });
    Liga(BtnCompl, [this] { BtnComplClick(); });
    // Both document buttons share one handler and differ by the type code they pass, "NE" or "NC".
    Liga(BtnNF, [this] { BtnNFClick(QStringLiteral("NE")); });
    Liga(BtnNFCe, [this] { BtnNFClick(QStringLiteral("NC")); });
    Liga(BtnCupom, [this] { BtnCupomClick(); });
    Liga(BtnX, [this] { BtnXClick(); });
    Liga(BtnSair, [this] { BtnSairClick(); });
}

// Prepares the sale in dependent steps: defaults first, since novaVenda uses vOp for the header;
// then the lists; then the new header and item buffer; and the totals last, because they are read
// from that header.
void TFrmPedCred::FormCreate()
{
    // 1.
    core::LISTA_IMAGENS(this);
    ultimoCPF_.clear();
    // 2. The publisher column only when the company shows it on orders.
    if (!Bib::FlagEmpresa("SHORTNPED")) {
        Grid->setColumnHidden(kColunaEditoraCred, true);
        // The title column is set to this width when the publisher column is hidden.
        Grid->setColumnWidth(kColunaTituloCred, 368);
    }
    // 3.
    vDtEmissao = dataServidor();
    vCredCliente = vSaldo_Aberto = Currency();
    // Starting values for a sale that has no customer yet, with the company's own state assumed.
    vNatOP = QStringLiteral("VENDA DE MERCADORIA");
    vCF.clear();
    vUF = empr("ESTADO");
    vFJ = QStringLiteral("F");
    Contribuinte = false;
    vOp = QStringLiteral("N");
    // Without the data module the form stays with its defaults: nothing below this point runs,
    // including the creation of escolas_.
    if (!DM)
        return;
    // 4. Active payment forms of the credit side.
    FiltraFormasPagamentoVenda();
    {
        // The first item added to an empty combo box becomes current and would fire DBFpgChange,
        // which writes to the header before novaVenda has prepared it.
        const QSignalBlocker programa(DBFpg);
        if (!DM->FPG.active())
            DM->FPG.open();
        for (DM->FPG.first(); !DM->FPG.eof(); DM->FPG.next())
            DBFpg->addItem(DM->FPG[QStringLiteral("CODIGO")].asString().trimmed());
        // Undoes the automatic choice of the first entry; formShow selects the initial form.
        DBFpg->setCurrentIndex(-1);
    }
    carregaVendedores();
    escolas_ = std::make_unique<EscolasVendedor>();
    // 5.
    novaVenda();
    // The panel is emptied because novaVenda starts without a party.
    limpaPainel();
    MostraTotais();
    // 6.
    setWindowTitle(u8("Venda Crediário"));
    vSerie = core::principal().vSNFisc;
    DtDocto->setDate(dataServidor());
    if (!DM->Tipo_Produto.active())
        DM->Tipo_Produto.open();
}

// A new header for operation "N" without party and an empty item buffer.
void TFrmPedCred::novaVenda()
{
    IniciaAuxCtr();
    DefineAuxCtr(vOp, QString(), QStringLiteral("C"));
    // AuxPed belongs to the data module and not to this form, so items of an earlier sale could
    // still be in it. It is rebuilt here and once more in formClose.
    DM->AuxPed.close();
    DM->AuxPed.setFiltered(true);
    DM->AuxPed.createDataSet();
}

// Used when the form is created and also handed to EscolheVendedor, which can have the list loaded
// again. The list is cleared first, so a second load does not duplicate codes.
void TFrmPedCred::carregaVendedores()
{
    db::Query& v = DM->Vendedor;
    if (!v.active())
        v.open();
    // Clearing and refilling change the current text several times; without the block
    // DBVendedorChange would record the first salesperson of the list.
    const QSignalBlocker programa(DBVendedor);
    DBVendedor->clear();
    // Reads by row number instead of stepping through the records with first() and next().
    for (int r = 0; r < v.recordCount(); ++r)
        DBVendedor->addItem(v.valueAt(r, v.fieldByName(QStringLiteral("CODIGO")).index()).toString().trimmed());
    DBVendedor->setCurrentIndex(-1);
}

// Sets what depends on the form being shown. EditaAxLkp comes before the payment form is set,
// because DBFpgChange copies the form to AxLkp just when that set is being edited.
void TFrmPedCred::formShow()
{
    if (!DM)
        return;
    // 1.
    Bib::EditaAxLkp();
    DBFpg->setCurrentText(QStringLiteral("BR"));
    // Called directly because setting a text equal to the current one emits no signal, and the
    // header still has to receive the form.
    DBFpgChange();
    // 2.
    mascara(QString());
    MECPFCNPJ->clear();
    BtnCompl->show();
    DBVendedor->setFocus();
    // 3. The document buttons this workstation issues.
    BtnNF->setVisible(Bib::FlagEmpresa("NFE"));
    // At most one consumer document applies: "CE" shows the CF-e button, "NC" the NFC-e one. With
    // the configuration set closed the string stays empty and both are hidden.
    const QString consumidor = DM->CFG.active() ? DM->CFG[QStringLiteral("TPNFCONSUMIDOR")].asString().trimmed() : QString();
    BtnCupom->setVisible(consumidor == QLatin1String("CE"));
    BtnCupom->setEnabled(consumidor == QLatin1String("CE"));
    BtnNFCe->setVisible(consumidor == QLatin1String("NC"));
    BtnNFCe->setEnabled(consumidor == QLatin1String("NC"));
}

bool TFrmPedCred::eventFilter(QObject* objeto, QEvent* evento)
{
    // Entering the CPF/CNPJ box shows its bare digits.
    if (objeto == MECPFCNPJ && evento->type() == QEvent::FocusIn)
        MECPFCNPJEnter();
    // The event is passed on and not swallowed, so the box still receives its focus.
    return TFrmBase::eventFilter(objeto, evento);
}

bool TFrmPedCred::formCloseQuery()
{
    // Nothing to ask when there are no unrecorded changes or the sale has no item lines. Otherwise
    // any answer except Yes keeps the form open.
    if (!BtnGravar->isEnabled() || !temLinhas(DM->AuxPed))
        return true;
    return ui::ui().message(QStringLiteral("Atenção !!!"), QStringLiteral("Abandonar esta operação sem gravar?"),
                            ui::Icon::Question, ui::Yes | ui::No)
        == ui::Yes;
}

void TFrmPedCred::formClose()
{
    // Set before the cleanup and before the test of DM, so the destructor does not start it again
    // even if a step below fails.
    fechada_ = true;
    if (!DM)
        return;
    // The item buffer is left unfiltered and recreated, so the next screen to use it finds no rows
    // of this sale.
    PassoDeLimpeza([] {
        DM->AuxPed.setFiltered(false);
        DM->AuxPed.createDataSet();
    });
    // The list names its element type so that each pointer converts to DataSet*. Every set is
    // closed in a step of its own, and a pending edit is cancelled first so that it is dropped and
    // not carried into the close.
    for (db::DataSet* ds : std::initializer_list<db::DataSet*>{&DM->LvEst, &DM->Entrega, &escolas_->consulta(), &DM->Clientes})
        if (ds)
            PassoDeLimpeza([ds] {
                if (ds->editing())
                    ds->cancel();
                ds->close();
            });
    // The order number lives in the shared operation context and would otherwise outlast this
    // form.
    core::contexto().vNPED = 0;
}

void TFrmPedCred::BtnSairClick()
{
    close();
}

// Displays what the header AuxCtr already holds and calculates no totals except "Outros". Whoever
// changes the items has to update the header before calling it.
void TFrmPedCred::MostraTotais()
{
    db::DataSet& c = DM->AuxCtr;
    const auto valor = [&c](const char* coluna) { return c[QString::fromLatin1(coluna)].asFloat(); };
    TQtde->setText(formatNumber(c[QStringLiteral("QTDE")].asInteger(), 0));
    TBruto->setText(dinheiro(valor("TOTALLISTA")));
    TLiq->setText(dinheiro(valor("TOTALLIQ")));
    // Freight, accessory expenses and insurance together: 10.00 + 5.00 + 2.50 is shown as 17.50.
    TOutros->setText(dinheiro(valor("VLFRETE") + valor("VLACESS") + valor("VLSEG")));
    TNF->setText(dinheiro(valor("TOTALNF")));
}

// ---------------------------------------------------------------- payment

void TFrmPedCred::DBFpgChange()
{
    const QString fpg = DBFpg->currentText().trimmed();
    // Instalments are allowed if the code is found and its PARC is not "N". The cursor left by
    // locate supplies that field. A code still being typed is not found and counts as a single
    // payment.
    const bool parcelado = DM->FPG.active() && DM->FPG.locate(QStringLiteral("CODIGO"), fpg)
        && DM->FPG[QStringLiteral("PARC")].asString().trimmed() != QLatin1String("N");
    // Setting the text also runs DBParcChange, which brings the header and the spin box back to 1.
    // When the text is already 1 nothing fires.
    if (!parcelado)
        DBParc->setText(QStringLiteral("1"));
    DBParc->setEnabled(parcelado);
    UpDnParc->setEnabled(parcelado);
    // The form goes to two places: the lookup row, if it is open for editing, and always the order
    // header.
    if (DM->AxLkp.active() && DM->AxLkp.editing())
        DM->AxLkp[QStringLiteral("FPG")] = fpg;
    GravaCampoAuxCtr(QStringLiteral("FPG"), fpg, QStringLiteral("T"));
}

void TFrmPedCred::DBParcChange()
{
    const QString t = DBParc->text().trimmed();
    // A blank or half-typed text is ignored, and the header keeps the last valid number.
    if (!Bib::EhInteiro(t))
        return;
    GravaCampoAuxCtr(QStringLiteral("PARC"), t, QStringLiteral("I"));
    // Without the block the spin box would write its own text back while the user types: "03"
    // would turn into "3" under the cursor.
    const QSignalBlocker programa(UpDnParc);
    UpDnParc->setValue(t.toInt());
}

// Brings the user back to the box while it holds no whole number, so it is not left blank.
void TFrmPedCred::DBParcExit()
{
    if (!Bib::EhInteiro(DBParc->text().trimmed()))
        DBParc->setFocus();
}

// ---------------------------------------------------------------- salesperson and institution

QString TFrmPedCred::vendedor() const
{
    return DBVendedor->currentText().trimmed();
}

QString TFrmPedCred::instituicao() const
{
    return DBInstituicao->currentText().trimmed();
}

void TFrmPedCred::BtnVendedorClick()
{
    // Runs the change handler itself when a salesperson was chosen, without depending on the combo
    // box having emitted a signal.
    if (EscolheVendedor(this, DBVendedor, [this] { carregaVendedores(); }))
        DBVendedorChange();
}

void TFrmPedCred::DBVendedorChange()
{
    const QString codigo = vendedor();
    db::Query& v = DM->Vendedor;
    // Runs on each keystroke, so an incomplete code is normal: the name is cleared while the
    // header keeps the salesperson recorded last. A successful locate also positions the cursor
    // from which NOME is read below.
    if (codigo.isEmpty() || !v.active() || !v.locate(QStringLiteral("CODIGO"), codigo)) {
        LBVendedor->clear();
        return;
    }
    GravaCampoAuxCtr(QStringLiteral("Vendedor"), codigo, QStringLiteral("T"));
    if (DM->AxLkp.active() && DM->AxLkp.editing())
        DM->AxLkp[QStringLiteral("VENDEDOR")] = codigo;
    LBVendedor->setText(v[QStringLiteral("NOME")].asString().trimmed());
    // Comes last, since the institutions offered depend on the salesperson just accepted.
    abreInstituicoes();
}

// The institutions the chosen salesperson serves.
void TFrmPedCred::abreInstituicoes()
{
    escolas_->abre(vendedor(), DBInstituicao, LbInstituicao);
}

void TFrmPedCred::BtnInstituicaoClick()
{
    // Choosing works on the two widgets alone and needs no EscolasVendedor object, unlike opening
    // and showing.
    EscolasVendedor::escolhe(this, DBInstituicao, LbInstituicao);
}

void TFrmPedCred::DBInstituicaoChange()
{
    // Uses the object FormCreate builds once the data module is present, so that has to happen
    // before this box changes.
    escolas_->mostra(DBInstituicao, LbInstituicao);
}

} // namespace nvx::sales
