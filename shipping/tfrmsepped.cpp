/*
 * Runs the screen that separates products for an order or for a customer or branch. BtnPedCliClick
 * opens the target and keeps it in alvo_, BtnPesqClick finds a product, and BtnIncluirClick hands
 * target, product and quantity to separacao::Separa, then updates the totals and the list. A
 * target must be open before a product is accepted, which aberto_ records. BtnOKClick only clears
 * the screen for the next target, since each item has already gone through Separa.
 */
#include "shipping/tfrmsepped.h"
#include "shipping/produtoseparacao.h"
#include "core/bib/bib_lookups.h"
#include "core/forms/componentes.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdm.h"
#include "core/sistema/tratadorexcecoes.h"
#include "platform/db/connection.h"
#include "platform/db/field.h"
#include "platform/db/memdataset.h"
#include "platform/ui/ui.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableView>
#include <QVBoxLayout>

namespace nvx::shipping {

using core::DM;


TFrmSepPed::TFrmSepPed(QWidget* parent) : TFrmBase(parent)
{
    setObjectName(QStringLiteral("FrmSepPed"));
    setWindowTitle(QStringLiteral("Expedição"));
    setWindowFlags(Qt::Dialog | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    resize(760, 520);
    auto* v = new QVBoxLayout(this);
    auto* cab = core::CriaRotulo(this, "LblProcesso", "Separação por Pedido");
    QFont negrito = cab->font();
    negrito.setBold(true);
    cab->setFont(negrito);
    v->addWidget(cab);

    auto* g = new QGridLayout;
    Nped = CaixaSeparacao(this, g, "Nped", "Pedido:", 0, 0, "Digite o nr do pedido");
    Nped->setValidator(new QIntValidator(0, 99999, Nped));
    g->addWidget(core::CriaRotulo(this, "LblTipo", "Tipo:"), 0, 1);
    auto* tipo = new QGroupBox(this);
    tipo->setObjectName(QStringLiteral("Tipo"));
    tipo->setToolTip(QStringLiteral("Selecione o tipo desejado"));
    auto* th = new QHBoxLayout(tipo);
    TipoCliente = new QRadioButton(QStringLiteral("Cliente"), tipo);
    TipoCliente->setObjectName(QStringLiteral("TipoCliente"));
    TipoFilial = new QRadioButton(QStringLiteral("Filial"), tipo);
    TipoFilial->setObjectName(QStringLiteral("TipoFilial"));
    th->addWidget(TipoCliente);
    th->addWidget(TipoFilial);
    g->addWidget(tipo, 1, 1);
    LblCF = core::CriaRotulo(this, "LblCF", "Cliente:");
    g->addWidget(LblCF, 0, 2);
    EdtCF = new QLineEdit(this);
    EdtCF->setObjectName(QStringLiteral("EdtCF"));
    EdtCF->setToolTip(QStringLiteral("Digite o código do cliente"));
    g->addWidget(EdtCF, 1, 2);
    BtnPedCli = core::CriaBotao(this, "BtnPedCli", "...", 5, "Pesquisa");
    g->addWidget(BtnPedCli, 1, 3);
    Cliente = core::CriaRotulo(this, "Cliente");
    g->addWidget(Cliente, 2, 0, 1, 3);
    g->addWidget(core::CriaRotulo(this, "", "Vendedor:"), 3, 0);
    Vendedor = core::CriaRotulo(this, "Vendedor");
    g->addWidget(Vendedor, 3, 1, 1, 2);
    const EntradaProduto entrada = CriaEntradaProduto(
        this, g, 4,
        {"#Livro", "DIgite o código e tecle ENTER ou utilize o scanner", "Digite o título e tecle ENTER",
         "Digite o nome do autor", "Pesquisa", "Digite a qtde separada", "Inclusão do item separado", -999});
    EdtCod = entrada.EdtCod;
    EdtTit = entrada.EdtTit;
    EdtAutor = entrada.EdtAutor;
    BtnPesq = entrada.BtnPesq;
    EdtQtde = entrada.EdtQtde;
    BtnIncluir = entrada.BtnIncluir;
    v->addLayout(g);

    Grid = GradeSeparacao(this, "Ítens separados");
    v->addWidget(Grid, 1);

    const RodapeSeparacao rodape = CriaRodapeSeparacao(this, v, "Qt Atual:", "Sai da rotina");
    TQtPed = rodape.TQtPed;
    TQtVend = rodape.TQtVend;
    TQtSep = rodape.TQtSep;
    Qtde = rodape.Qtde;
    BtnOK = rodape.BtnOK;
    BtnSair = rodape.BtnSair;
    // An auto-default button in a dialog is pressed by Enter, which would compete with the Enter
    // handlers set on the edits below.
    for (QPushButton* b : {BtnPedCli, BtnPesq, BtnIncluir, BtnOK, BtnSair})
        b->setAutoDefault(false);

    // One connection covers both radio buttons: choosing Filial unchecks Cliente, and that also
    // emits toggled.
    connect(TipoCliente, &QRadioButton::toggled, this, [this] { TipoClick(); });
    Liga(BtnPedCli, [this] { BtnPedCliClick(); });
    Liga(BtnPesq, [this] { BtnPesqClick(); });
    Liga(BtnIncluir, [this] { BtnIncluirClick(); });
    Liga(BtnOK, [this] { BtnOKClick(); });
    Liga(BtnSair, [this] { setModalResult(ui::mrCancel); });
    // Enter on a blank number does nothing here, so the customer box is not used by accident.
    core::AoEnter(Nped, [this] {
        if (!Nped->text().trimmed().isEmpty())
            BtnPedCliClick();
    });
    core::AoEnter(EdtCF, [this] { BtnPedCliClick(); });
    for (QLineEdit* e : {EdtCod, EdtTit, EdtAutor})
        core::AoEnter(e, [this] { BtnPesqClick(); });
    // editingFinished comes on Enter and also when focus leaves. The focus test lets only Enter
    // include the item, so tabbing or clicking away records nothing.
    connect(EdtQtde, &QSpinBox::editingFinished, this, [this] {
        if (EdtQtde->hasFocus())
            core::Protegido([this] { BtnIncluirClick(); });
    });
    TipoCliente->setChecked(true);
    TipoClick();
}

TFrmSepPed::~TFrmSepPed() = default;

// Each showing starts in customer mode with AuxPed freshly reopened. TipoClick is called directly
// because setChecked emits nothing when the button is already checked.
void TFrmSepPed::showEvent(QShowEvent* event)
{
    TFrmBase::showEvent(event);
    TipoCliente->setChecked(true);
    TipoClick();
    DM->AuxPed.close();
    DM->AuxPed.open();
}

void TFrmSepPed::formClose()
{
    DM->AuxPed.close();
}

separacao::TipoPedido TFrmSepPed::tipo() const
{
    return TipoFilial->isChecked() ? separacao::TipoPedido::Filial : separacao::TipoPedido::Cliente;
}

// Copies the mode of the chosen type into the v fields and renames the caption of the code box. It
// can be repeated freely, as it depends only on the radio buttons.
void TFrmSepPed::TipoClick()
{
    const separacao::Modo m = separacao::modoDe(tipo());
    vTipo = m.vTipo;
    vOp = m.vOp;
    vArq = m.vArq;
    vEnv = m.vEnv;
    vCod = m.vCod;
    LblCF->setText(tipo() == separacao::TipoPedido::Filial ? QStringLiteral("Filial") : QStringLiteral("Cliente"));
}

// Shows an opened target and unlocks product entry; callers use it only after checking a.erro.
// qtSep_ starts from what was already separated, while qtAtual_ is left alone and keeps counting
// across targets until BtnOKClick.
void TFrmSepPed::mostra(const separacao::Abertura& a)
{
    EdtCF->setText(a.cab.parte);
    Cliente->setText(a.cab.nome);
    Vendedor->setText(a.cab.vendedor);
    qtSep_ = a.cab.qtsep;
    TQtSep->setText(QString::number(a.cab.qtsep));
    TQtPed->setText(QString::number(a.cab.qtde));
    TQtVend->setText(QString::number(a.cab.qtbaixa));
    aberto_ = true;
    EdtCod->setFocus();
}

// Opens by order number when one is typed, otherwise by the customer or branch code, so Nped must
// be blank for the code to count. On an error it returns before touching alvo_, and the target
// opened earlier stays in force.
void TFrmSepPed::BtnPedCliClick()
{
    db::Connection& c = DM->connection();
    const QString numero = Nped->text().trimmed();
    if (!numero.isEmpty()) {
        bool ok = false;
        const int nped = numero.toInt(&ok);
        // Text that is not a valid integer is passed as -1, leaving AbrePedido to answer with its
        // own error.
        const separacao::Abertura a = separacao::AbrePedido(c, tipo(), ok ? nped : -1, Bib::FlagEmpresa("FATCONF"));
        if (!a.erro.isEmpty()) {
            ui::error(a.erro);
            return;
        }
        alvo_ = {tipo(), nped, {}};
        mostra(a);
        return;
    }
    const QString parte = EdtCF->text().trimmed();
    if (parte.isEmpty())
        return;
    const separacao::Abertura a = separacao::AbreParte(c, tipo(), parte);
    if (!a.erro.isEmpty()) {
        ui::error(a.erro);
        return;
    }
    // Order number 0 together with a code marks a target that spans the party's orders, whereas an
    // order target has a number and an empty code.
    alvo_ = {tipo(), 0, parte};
    Nped->clear();
    mostra(a);
}

void TFrmSepPed::BtnPesqClick()
{
    if (!PesquisaProdutoSeparacao(this, EdtCod, EdtAutor, EdtTit, produto_))
        return;
    EdtQtde->setFocus();
    // Selecting the value lets the clerk type over the default of 1.
    EdtQtde->selectAll();
}

// Reports a refusal and drops the product, so the clerk has to search or scan again; the open
// target and its totals remain.
void TFrmSepPed::recusa(const QString& texto)
{
    ui::error(texto);
    LimpaIt();
}

// Checks for an open target and a found product, calls Separa, and changes the screen only if that
// succeeds. A blank title counts as no product, because a code typed without a search has not been
// resolved.
void TFrmSepPed::BtnIncluirClick()
{
    if (!aberto_) {
        ui::error(QStringLiteral("Selecione o pedido/cliente antes de incluir produto"));
        Nped->setFocus();
        return;
    }
    const QString nbook = EdtCod->text().trimmed();
    if (nbook.isEmpty() || EdtTit->text().trimmed().isEmpty()) {
        ui::error(QStringLiteral("Selecione o produto"));
        EdtCod->setFocus();
        return;
    }
    // Commits digits still being typed, so value() below does not return the previous quantity.
    EdtQtde->interpretText();
    const int q = EdtQtde->value();
    const separacao::Resultado r = separacao::Separa(DM->connection(), alvo_, nbook, q, core::principal().vFilial,
                                                     Bib::FlagEmpresa("FATCONF"));
    if (!r.ok) {
        recusa(r.erro);
        return;
    }
    // The quantity is signed: with 7 separated and 3 in this session, -2 leaves 5 and 1. Zero goes
    // through Separa but adds no list line.
    if (q != 0) {
        qtSep_ += q;
        qtAtual_ += q;
        TQtSep->setText(QString::number(qtSep_));
        Qtde->setText(QString::number(qtAtual_));
        SomaLinhaSeparacao(produto_, nbook, EdtTit->text().trimmed(), q);
    }
    LimpaIt();
}

// Readies the form for the next scan: quantity back to 1, focus on the code, and produto_ emptied
// so that the next list line cannot carry the last product's data.
void TFrmSepPed::LimpaIt()
{
    EdtCod->clear();
    EdtAutor->clear();
    EdtTit->clear();
    produto_ = {};
    EdtQtde->setValue(1);
    EdtCod->setFocus();
}

// Forgets the target without undoing anything separated. This is the one place where qtAtual_
// returns to zero, and with aberto_ false BtnIncluirClick refuses items until another target is
// opened.
void TFrmSepPed::BtnOKClick()
{
    Nped->clear();
    EdtCF->clear();
    Cliente->clear();
    Vendedor->clear();
    for (QLabel* l : {TQtPed, TQtVend, TQtSep, Qtde})
        l->setText(QStringLiteral("0"));
    qtSep_ = qtAtual_ = 0;
    aberto_ = false;
    alvo_ = {};
    DM->AuxPed.close();
    DM->AuxPed.open();
    Nped->setFocus();
}

} // namespace nvx::shipping
