/*
 * Runs the separation of single products for the branch's current wave, whose number is read once
 * in the constructor. BtnPesqClick looks up the product and asks for the next waiting order,
 * keeping its row in idsep_; BtnOKClick separates the typed quantity for that row and clears the
 * offer. An idsep_ of 0 means that nothing is on offer. A second path, BtnFechaApClick followed by
 * FechamentoApanha, closes a wave by number and ends the screen.
 */
#include "shipping/tfrmsepprod.h"
#include "core/bib/bib_lookups.h"
#include "core/forms/componentes.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdm.h"
#include "core/sistema/tratadorexcecoes.h"
#include "platform/db/connection.h"
#include "platform/ui/ui.h"
#include "shipping/produtoseparacao.h"
#include "shipping/separacao/separacao.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace nvx::shipping {

using core::DM;

namespace {

// Captions in the order of the label arrays in the constructor and in LimpaCampos. BtnPesqClick
// uses them by index as prefixes, so inserting or moving an entry means changing all three places.
const char* const kRotulos[] = {"Filial: ", "Pedido: ", "Data: ", "Qtde Ped: ", "Separada: ", "Entregue: "};

} // namespace

TFrmSepProd::TFrmSepProd(QWidget* parent) : TFrmBase(parent)
{
    setObjectName(QStringLiteral("FrmSepProd"));
    setWindowTitle(QStringLiteral("Expedição"));
    setWindowFlags(Qt::Dialog | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    resize(620, 360);
    // Read before the title label is built, because the title shows the number. A result of 0 is
    // dealt with in showEvent.
    vApanha = separacao::ApanhaAtual(DM->connection(), core::principal().vFilial);
    auto* v = new QVBoxLayout(this);
    LblProcesso = core::CriaRotulo(this, "LblProcesso");
    LblProcesso->setText(QStringLiteral("Separação de Produtos - Apanha: ") + QString::number(vApanha));
    QFont negrito = LblProcesso->font();
    negrito.setBold(true);
    LblProcesso->setFont(negrito);
    v->addWidget(LblProcesso);

    auto* g = new QGridLayout;
    EdtCod = CaixaSeparacao(this, g, "EdtCod", "#Livro/ISBN", 0, 0,
                   "Digite o código/ISBN e tecle ENTER ou utilize o scanner/leitora de código de barras");
    EdtTit = CaixaSeparacao(this, g, "EdtTit", "Título", 0, 1, "Digite o título e tecle <ENTER>");
    EdtAutor = CaixaSeparacao(this, g, "EdtAutor", "Autor", 0, 2, "Digite o autor");
    for (QLineEdit* e : {EdtCod, EdtTit, EdtAutor})
        core::Maiusculas(e);
    BtnPesq = core::CriaBotao(this, "BtnPesq", "&Pesquisar", 5);
    g->addWidget(BtnPesq, 1, 3);
    // Addresses of the members, so the loop can create each label and store it in its own field.
    QLabel** rotulos[] = {&Cliente, &Pedido, &DtPed, &QtPed, &Separada, &Entregue};
    const char* nomes[] = {"Cliente", "Pedido", "DtPed", "QtPed", "Separada", "Entregue"};
    for (int i = 0; i < 6; ++i) {
        *rotulos[i] = core::CriaRotulo(this, nomes[i], kRotulos[i]);
        // Three labels to a row: index 4 lands in row 3, column 1.
        g->addWidget(*rotulos[i], 2 + i / 3, i % 3);
    }
    g->addWidget(core::CriaRotulo(this, "", "Quantidade:"), 4, 0);
    QtSep = new QSpinBox(this);
    QtSep->setObjectName(QStringLiteral("QtSep"));
    QtSep->setToolTip(QStringLiteral("Digite a quantidade"));
    // The minimum of 1 means this screen cannot take a quantity back.
    QtSep->setRange(1, 9999);
    QtSep->setValue(1);
    g->addWidget(QtSep, 4, 1);
    LblFechaApanha = core::CriaRotulo(this, "LblFechaApanha", "Apanha a ser fechada:");
    NFechaApanha = new QSpinBox(this);
    NFechaApanha->setObjectName(QStringLiteral("NFechaApanha"));
    NFechaApanha->setToolTip(QStringLiteral("Digite o número da apanha que será fechada"));
    NFechaApanha->setRange(1, 999999);
    g->addWidget(LblFechaApanha, 5, 0);
    g->addWidget(NFechaApanha, 5, 1);
    // The closing box stays hidden until BtnFechaApClick shows it, and its visibility also tells
    // the handler below whether a closing is under way.
    LblFechaApanha->setVisible(false);
    NFechaApanha->setVisible(false);
    v->addLayout(g);

    auto* botoes = new QHBoxLayout;
    BtnOK = core::CriaBotao(this, "BtnOK", "&Separar", 1, "Faz a separação do ítem");
    BtnFechaAp = core::CriaBotao(this, "BtnFechaAp", "&Fecha Apanha", 0, "Força fechamento de Apanha aberta");
    BtnCancelar = core::CriaBotao(this, "BtnCancelar", "Sai&r", 2, "Sai da rotina");
    botoes->addStretch(1);
    for (QPushButton* b : {BtnOK, BtnFechaAp, BtnCancelar}) {
        b->setAutoDefault(false);
        botoes->addWidget(b);
    }
    BtnPesq->setAutoDefault(false);
    v->addLayout(botoes);

    Liga(BtnPesq, [this] { BtnPesqClick(); });
    Liga(BtnOK, [this] { BtnOKClick(); });
    Liga(BtnFechaAp, [this] { BtnFechaApClick(); });
    Liga(BtnCancelar, [this] { setModalResult(ui::mrCancel); });
    for (QLineEdit* e : {EdtCod, EdtTit, EdtAutor})
        core::AoEnter(e, [this] { BtnPesqClick(); });
    // editingFinished also fires when focus leaves the box; the focus test keeps a mere click
    // elsewhere from separating the item.
    connect(QtSep, &QSpinBox::editingFinished, this, [this] {
        if (QtSep->hasFocus())
            core::Protegido([this] { BtnOKClick(); });
    });
    connect(NFechaApanha, &QSpinBox::editingFinished, this, [this] {
        // Unlike the quantity box, this one tests visibility and not focus, so both Enter and
        // leaving the visible box run the closing.
        if (NFechaApanha->isVisible())
            core::Protegido([this] { FechamentoApanha(); });
    });
}

TFrmSepProd::~TFrmSepProd() = default;

// With no open wave the screen reports it and cancels itself as soon as it is shown. Otherwise the
// closing button is enabled only for users with the ADMIN right.
void TFrmSepProd::showEvent(QShowEvent* event)
{
    TFrmBase::showEvent(event);
    if (vApanha == 0) {
        ui::error(QStringLiteral("Não existe apanha aberta aguardando separação"));
        setModalResult(ui::mrCancel);
        return;
    }
    BtnFechaAp->setEnabled(core::DireitoUsuario("ADMIN"));
}

// Finds the product, then the next order of the wave waiting for it. When no order waits, the
// fields are cleared, which also drops an earlier offer; when the search itself yields nothing,
// the screen is left as it was.
void TFrmSepProd::BtnPesqClick()
{
    ProdutoSeparacao produto;
    if (!PesquisaProdutoSeparacao(this, EdtCod, EdtAutor, EdtTit, produto) || EdtTit->text().trimmed().isEmpty())
        return;
    const separacao::Espera e =
        separacao::ProximoPedido(DM->connection(), vApanha, core::principal().vFilial, produto.nbook);
    if (!e.achou) {
        ui::error(e.erro);
        LimpaCampos();
        return;
    }
    // From here on BtnOKClick acts on this row, whatever is later typed in the product boxes.
    idsep_ = e.idsep;
    Cliente->setText(QString::fromUtf8(kRotulos[0]) + e.cliforn + QLatin1Char(' ') + e.nomecli);
    Pedido->setText(QString::fromUtf8(kRotulos[1]) + QString::number(e.item.nped));
    DtPed->setText(QString::fromUtf8(kRotulos[2]) + e.dtped);
    QtPed->setText(QString::fromUtf8(kRotulos[3]) + QString::number(e.item.qtde));
    Separada->setText(QString::fromUtf8(kRotulos[4]) + QString::number(e.item.qtsep));
    Entregue->setText(QString::fromUtf8(kRotulos[5]) + QString::number(e.item.qtbaixa));
    QtSep->setFocus();
    QtSep->selectAll();
}

// Separates the typed quantity for the offered row and does nothing without an offer, so Enter in
// the quantity box is harmless before a search. A refusal keeps the offer and the quantity on
// screen for correction.
void TFrmSepProd::BtnOKClick()
{
    if (idsep_ == 0)
        return;
    // Disabled during the step so that a second click cannot start it again.
    BtnOK->setEnabled(false);
    QtSep->interpretText();
    // The button comes back whatever the outcome, also when the step fails.
    struct Reativa {
        QPushButton* b;
        ~Reativa() { b->setEnabled(true); }
    } reativa{BtnOK};
    const separacao::Resultado r = separacao::SeparaItemApanha(DM->connection(), idsep_, QtSep->value(),
                                                               core::principal().vFilial, Bib::FlagEmpresa("FATCONF"));
    if (!r.ok) {
        ui::error(r.erro);
        return;
    }
    // Success resets idsep_, so another Enter does not separate the same row twice.
    LimpaCampos();
}

// Returns to the state before a search: no offer, bare captions, quantity 1 and focus on the code
// for the next scan.
void TFrmSepProd::LimpaCampos()
{
    idsep_ = 0;
    EdtCod->clear();
    EdtAutor->clear();
    EdtTit->clear();
    QLabel* rotulos[] = {Cliente, Pedido, DtPed, QtPed, Separada, Entregue};
    for (int i = 0; i < 6; ++i)
        rotulos[i]->setText(QString::fromUtf8(kRotulos[i]));
    QtSep->setValue(1);
    EdtCod->setFocus();
}

// Asks the database again instead of using vApanha, since the wave may have been closed after this
// screen was created. It only reveals the number box; the closing itself runs when that box is
// finished.
void TFrmSepProd::BtnFechaApClick()
{
    if (separacao::ApanhaAtual(DM->connection(), core::principal().vFilial) == 0) {
        ui::error(QStringLiteral("Não existe apanha aberta, que possa ser encerrada"));
        return;
    }
    LblFechaApanha->setVisible(true);
    NFechaApanha->setVisible(true);
    NFechaApanha->setFocus();
}

// Closes the wave whose number was typed, which need not be vApanha. Failure shows the returned
// text and leaves the screen open with the box hidden again; success shows the text and ends the
// screen with mrOk.
void TFrmSepProd::FechamentoApanha()
{
    NFechaApanha->interpretText();
    bool fechou = false;
    const int n = NFechaApanha->value();
    // Hidden before the call and its messages: when a message box takes the focus, the visibility
    // test in the handler stops a second closing.
    LblFechaApanha->setVisible(false);
    NFechaApanha->setVisible(false);
    const QString texto = separacao::FechaApanha(DM->connection(), core::principal().vFilial, n, &fechou);
    if (!fechou) {
        ui::error(texto);
        return;
    }
    ui::showMessage(texto);
    setModalResult(ui::mrOk);
}

} // namespace nvx::shipping
