/*
 * Builds and runs the dialog that replaces one product by another in an open future-delivery sale.
 * Three lookups lead up to it, for the order, the old code and the new code; each stores its key
 * in nped_, antigo_ or novo_ only on success and then moves the focus onwards. They are started by
 * Enter, by leaving the field or by the search buttons. OK acts once all three keys are set and
 * leaves the change itself to TrocaItemEntregaFutura, which checks the data again in its own
 * transaction.
 */
#include "orders/reservas/tfrmtrocaef.h"
#include "core/forms/componentes.h"
#include "core/sistema/tdm.h"
#include "core/sistema/tratadorexcecoes.h"
#include "orders/reservas/trocaentregafutura.h"
#include "platform/base/formats.h"
#include "platform/base/utf8.h"
#include "platform/db/connection.h"
#include "platform/db/field.h"
#include "platform/ui/ui.h"

#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QVBoxLayout>

namespace nvx::orders {

using core::DM;

namespace {

// A caption and its value label in row `linha` of a group's grid.
QLabel* campoTroca(QGroupBox* g, QGridLayout* grade, const char* nome, const char* rotulo, int linha, int coluna = 0)
{
    // The caption gets an empty object name; only the value label is named and returned, because
    // the form fills and clears it later.
    grade->addWidget(core::CriaRotulo(g, "", rotulo), linha, coluna);
    QLabel* valor = core::CriaRotulo(g, nome, "");
    grade->addWidget(valor, linha, coluna + 1);
    return valor;
}

// The parts of a product group the form still needs after building it: the grid for the value
// rows, the edit and button for the lookups. The widgets belong to their Qt parents, so this
// struct can be dropped freely.
struct GrupoTroca {
    QGroupBox* grupo;
    QGridLayout* grade;
    QLineEdit* codigo;
    QPushButton* busca;
};

// Row 0 of the grid takes the caption, the code and the search button in columns 0 to 2, so the
// rows added with campoTroca start at 1. Column 3 is stretched to take up the spare width.
GrupoTroca grupoTroca(QWidget* pai, const char* nome, const char* titulo, const char* edit, const char* botao)
{
    auto* g = new QGroupBox(nvx::u8(titulo), pai);
    g->setObjectName(QString::fromLatin1(nome));
    auto* grade = new QGridLayout(g);
    grade->addWidget(core::CriaRotulo(g, "", "Código:"), 0, 0);
    auto* e = new QLineEdit(g);
    e->setObjectName(QString::fromLatin1(edit));
    e->setMaxLength(13);
    grade->addWidget(e, 0, 1);
    QPushButton* b = core::CriaBotao(g, botao, "...", 5, "Pesquisa o código");
    // An auto-default button in a QDialog is pressed by Enter; here Enter in an edit belongs to
    // the lookups started by eventFilter.
    b->setAutoDefault(false);
    grade->addWidget(b, 0, 2);
    grade->setColumnStretch(3, 1);
    return {g, grade, e, b};
}

// While a lookup runs (and may show its message) the focus moves start no other.
struct EmBusca {
    // Refers to the form's own flag, so the destructor clears it on each way out of a lookup,
    // early returns and exceptions included.
    bool& ativo;
    explicit EmBusca(bool& f) : ativo(f) { ativo = true; }
    ~EmBusca() { ativo = false; }
};

bool teclaEnter(QEvent* evento)
{
    if (evento->type() != QEvent::KeyPress)
        return false;
    // The cast is valid only because the event type was tested first. Key_Return is the main key,
    // Key_Enter the one on the numeric keypad.
    const int k = static_cast<QKeyEvent*>(evento)->key();
    return k == Qt::Key_Return || k == Qt::Key_Enter;
}

} // namespace

// Builds the form from top to bottom, then connects it. The public pointers refer to widgets owned
// by the form or by one of its groups, so nothing has to be deleted by hand.
TFrmTrocaEF::TFrmTrocaEF(QWidget* parent) : TFrmBase(parent)
{
    setObjectName(QStringLiteral("FrmTrocaEF"));
    setWindowTitle(nvx::u8("Troca de ítem em NF Venda Futura"));
    auto* v = new QVBoxLayout(this);
    auto* topo = new QGridLayout;
    topo->addWidget(core::CriaRotulo(this, "", "Pedido"), 0, 0);
    EdtPed = new QLineEdit(this);
    EdtPed->setObjectName(QStringLiteral("EdtPed"));
    topo->addWidget(EdtPed, 0, 1);
    BtnPesqPed = core::CriaBotao(this, "BtnPesqPed", "...", 5, "Pesquisa o pedido");
    BtnPesqPed->setAutoDefault(false);
    topo->addWidget(BtnPesqPed, 0, 2);
    LblCliente = core::CriaRotulo(this, "LblCliente", "");
    topo->addWidget(LblCliente, 0, 3);
    LblNF = core::CriaRotulo(this, "LblNF", "");
    topo->addWidget(LblNF, 1, 3);
    topo->setColumnStretch(3, 1);
    v->addLayout(topo);
    for (const char* linha : {"Atenção: o ítem será substituido, mantendo-se qtde e preço original.",
                              "Se houve baixa parcial, o item será desdobrado, mantendo-se a qtde",
                              "entregue no item original e o restante no item novo."})
        v->addWidget(core::CriaRotulo(this, "", linha));

    GrupoTroca ex = grupoTroca(this, "GrpExcluido", "Código que será EXCLUIDO", "Edit1", "BtnPesq1");
    GrpExcluido = ex.grupo;
    Edit1 = ex.codigo;
    BtnPesq1 = ex.busca;
    LblIsbn1 = campoTroca(ex.grupo, ex.grade, "LblIsbn1", "ISBN:", 1);
    LblAutor1 = campoTroca(ex.grupo, ex.grade, "LblAutor1", "Autor:", 2);
    LblTitulo1 = campoTroca(ex.grupo, ex.grade, "LblTitulo1", "Título:", 3);
    LblEd1 = campoTroca(ex.grupo, ex.grade, "LblEd1", "Ed:", 4);
    LblAno1 = campoTroca(ex.grupo, ex.grade, "LblAno1", "Ano:", 5);
    LblValor1 = campoTroca(ex.grupo, ex.grade, "LblValor1", "Valor:", 6);
    // The quantities sold and delivered exist only in this group, as they come from the items of
    // the sale and not from the product record.
    LblQtde1 = campoTroca(ex.grupo, ex.grade, "LblQtde1", "Qtde Vendida:", 7);
    LblEntregue1 = campoTroca(ex.grupo, ex.grade, "LblEntregue1", "Qtde Entregue:", 8);
    v->addWidget(GrpExcluido);

    GrupoTroca in = grupoTroca(this, "GrpIncluido", "Código que será INCLUIDO", "Edit2", "BtnPesq2");
    GrpIncluido = in.grupo;
    Edit2 = in.codigo;
    BtnPesq2 = in.busca;
    LblIsbn2 = campoTroca(in.grupo, in.grade, "LblIsbn2", "ISBN:", 1);
    LblAutor2 = campoTroca(in.grupo, in.grade, "LblAutor2", "Autor:", 2);
    LblTitulo2 = campoTroca(in.grupo, in.grade, "LblTitulo2", "Título:", 3);
    LblEd2 = campoTroca(in.grupo, in.grade, "LblEd2", "Ed:", 4);
    LblAno2 = campoTroca(in.grupo, in.grade, "LblAno2", "Ano:", 5);
    LblValor2 = campoTroca(in.grupo, in.grade, "LblValor2", "Valor:", 6);
    v->addWidget(GrpIncluido);

    auto* botoes = new QHBoxLayout;
    botoes->addStretch(1);
    BtnOK = core::CriaBotao(this, "BtnOK", "OK", 1);
    BtnCancelar = core::CriaBotao(this, "BtnCancelar", "Cancelar", 2);
    for (QPushButton* b : {BtnOK, BtnCancelar}) {
        b->setAutoDefault(false);
        botoes->addWidget(b);
    }
    v->addLayout(botoes);

    Liga(BtnPesqPed, [this] { BuscaPedido(); });
    Liga(BtnPesq1, [this] { BuscaAntigo(); });
    Liga(BtnPesq2, [this] { BuscaNovo(); });
    Liga(BtnOK, [this] { BtnOKClick(); });
    Liga(BtnCancelar, [this] { setModalResult(ui::mrCancel); });
    // One filter serves the three edits; eventFilter tells them apart by comparing pointers.
    for (QLineEdit* e : {EdtPed, Edit1, Edit2})
        e->installEventFilter(this);
    resize(560, 560);
}

TFrmTrocaEF::~TFrmTrocaEF() = default;

bool TFrmTrocaEF::eventFilter(QObject* objeto, QEvent* evento)
{
    // Enter repeats the lookup even when the field already has a result. The event is consumed, so
    // neither the edit nor the dialog reacts to the key as well.
    if (teclaEnter(evento)) {
        if (objeto == EdtPed)
            core::Protegido([this] { BuscaPedido(); });
        else if (objeto == Edit1)
            core::Protegido([this] { BuscaAntigo(); });
        else if (objeto == Edit2)
            core::Protegido([this] { BuscaNovo(); });
        return true;
    }
    // Leaving a field looks it up, unless towards "Cancelar" or while a message shows.
    if (evento->type() == QEvent::FocusOut && !avisando_ && isVisible()) {
        // Qt has already moved the focus when FocusOut arrives, so this is the widget being
        // entered. Cancelar must stay reachable without a message about an unfinished field.
        QWidget* destino = QApplication::focusWidget();
        if (destino == BtnCancelar || (destino && destino->window() != this))
            return false;
        // Leaving the order field without a sale runs the lookup even on empty text, which prompts
        // for the number. The two product fields may be left empty without a message, and a field
        // that already has its result is not looked up again.
        if (objeto == EdtPed && nped_ == 0)
            core::Protegido([this] { BuscaPedido(); });
        else if (objeto == Edit1 && antigo_.isEmpty() && !Edit1->text().trimmed().isEmpty())
            core::Protegido([this] { BuscaAntigo(); });
        else if (objeto == Edit2 && novo_.isEmpty() && !Edit2->text().trimmed().isEmpty())
            core::Protegido([this] { BuscaNovo(); });
    }
    // The event still goes on after a lookup, so the edit handles its own loss of focus.
    return TFrmBase::eventFilter(objeto, evento);
}

bool TFrmTrocaEF::BuscaPedido()
{
    const EmBusca emBusca{avisando_};
    // The earlier result is dropped before any check, so a failed lookup leaves nped_ at 0 and
    // BtnOKClick does nothing. The old item goes with it because it was found in that sale; the
    // new product does not depend on the sale and stays.
    nped_ = 0;
    LblCliente->clear();
    LblNF->clear();
    limpaAntigo();
    const QString texto = EdtPed->text().trimmed();
    if (texto.isEmpty()) {
        ui::showMessage(nvx::u8("Digite o número do pedido para continuar"));
        EdtPed->setFocus();
        return false;
    }
    bool ok = false;
    // Text such as "12a" or a number too large for int clears ok. Zero and negative numbers are
    // refused too, as 0 in nped_ means that no sale is held.
    const int nped = texto.toInt(&ok);
    if (!ok || nped <= 0) {
        ui::showMessage(nvx::u8("Número de pedido inválido"));
        EdtPed->setFocus();
        return false;
    }
    // Only a sale with operation "I" and no BX counts as open. The left join keeps a sale whose
    // customer has no matching record; its name is then blank.
    QSqlQuery& q = DM->connection().select(
        QStringLiteral("select c.cliforn, c.nf, c.dtped, c.vlped, f.nome from ctr c left join cliforn f on f.codigo = c.cliforn "
                       "and f.tipo = ? where c.nped = ? and c.op = ? and c.bx is null"),
        {QStringLiteral("C"), nped, QStringLiteral("I")});
    if (!q.next()) {
        q.finish();
        ui::showMessage(nvx::u8("Não existe NF Venda Entrega Futura em aberto com este número de pedido"));
        EdtPed->setFocus();
        return false;
    }
    // The values are taken out of the row before finish ends the result.
    const QString cliforn = q.value(0).toString().trimmed();
    const qint64 nf = db::Field::toInt(q.value(1));
    const QDate data = q.value(2).toDateTime().date();
    const double valor = db::Field::toDouble(q.value(3));
    const QString nome = q.value(4).toString().trimmed();
    q.finish();
    nped_ = nped;
    LblCliente->setText(cliforn + QStringLiteral("  ") + nome);
    // The invoice number appears only when it is above 0; otherwise the line begins with the date.
    LblNF->setText((nf > 0 ? QStringLiteral("NF:") + QString::number(nf) + QStringLiteral("  ") : QString())
                   + QStringLiteral("Data: ") + formatShortDate(data) + QStringLiteral("  Valor: ") + formatMoney(valor, 2));
    // This sends a FocusOut to the field being left. avisando_ is still set at this point, so
    // eventFilter does not start another lookup from it.
    Edit1->setFocus();
    return true;
}

// Clears the key together with its labels. An empty antigo_ tells eventFilter that the field still
// needs a lookup and keeps BtnOKClick from going on.
void TFrmTrocaEF::limpaAntigo()
{
    antigo_.clear();
    for (QLabel* l : {LblIsbn1, LblAutor1, LblTitulo1, LblEd1, LblAno1, LblValor1, LblQtde1, LblEntregue1})
        l->clear();
}

// Does the same for the new product. Only BuscaNovo calls it, since choosing another sale leaves
// that product valid.
void TFrmTrocaEF::limpaNovo()
{
    novo_.clear();
    for (QLabel* l : {LblIsbn2, LblAutor2, LblTitulo2, LblEd2, LblAno2, LblValor2})
        l->clear();
}

bool TFrmTrocaEF::BuscaAntigo()
{
    const EmBusca emBusca{avisando_};
    limpaAntigo();
    // Without a sale the order lookup runs first. It has already shown its own message when it
    // fails, so this returns without another one.
    if (nped_ == 0 && !BuscaPedido())
        return false;
    const QString codigo = Edit1->text().trimmed();
    QSqlQuery& q = DM->connection().select(
        QStringLiteral("select l.isbn1, l.author, l.title, l.edition, l.ano, i.prunit, i.qtde, coalesce(i.qtbaixa, 0) "
                       "from movcli i left join livros l on l.nbook = i.nbook where i.nped = ? and i.nbook = ? "
                       "and (i.baixa is null or i.baixa = '') order by i.nreg"),
        {nped_, codigo});
    // The same product may stand in several open rows of the sale, so the quantities are added up:
    // rows of 3 and 2, with 1 delivered of the first, show 5 sold and 1 delivered.
    int vendida = 0, entregue = 0;
    bool achou = false;
    while (q.next()) {
        // Product data and price come from the first row, the one with the lowest nreg. If the
        // product record is missing, the left join leaves those labels blank but the item still
        // counts as found.
        if (!achou) {
            LblIsbn1->setText(q.value(0).toString().trimmed());
            LblAutor1->setText(q.value(1).toString().trimmed());
            LblTitulo1->setText(q.value(2).toString().trimmed());
            LblEd1->setText(q.value(3).toString().trimmed());
            LblAno1->setText(q.value(4).toString().trimmed());
            LblValor1->setText(formatMoney(db::Field::toDouble(q.value(5)), 2));
        }
        achou = true;
        vendida += int(db::Field::toInt(q.value(6)));
        entregue += int(db::Field::toInt(q.value(7)));
    }
    q.finish();
    // An empty code is refused whatever the query returned, and the labels the loop may have
    // filled are cleared again.
    if (!achou || codigo.isEmpty()) {
        limpaAntigo();
        ui::showMessage(nvx::u8("Código não encontrado neste pedido, ou já baixado!"));
        Edit1->setFocus();
        return false;
    }
    LblQtde1->setText(QString::number(vendida));
    LblEntregue1->setText(QString::number(entregue));
    // Stored only after all checks, as a filled antigo_ means that open items were found.
    antigo_ = codigo;
    Edit2->setFocus();
    return true;
}

bool TFrmTrocaEF::BuscaNovo()
{
    const EmBusca emBusca{avisando_};
    limpaNovo();
    const QString codigo = Edit2->text().trimmed();
    QSqlQuery& q = DM->connection().select(
        QStringLiteral("select isbn1, author, title, edition, ano, sellpr from livros where nbook = ?"), {codigo});
    // The empty code is tested first, so no row is fetched for it; it gets the same message as an
    // unknown code.
    if (codigo.isEmpty() || !q.next()) {
        q.finish();
        ui::showMessage(nvx::u8("Código não encontrado!"));
        Edit2->setFocus();
        return false;
    }
    LblIsbn2->setText(q.value(0).toString().trimmed());
    LblAutor2->setText(q.value(1).toString().trimmed());
    LblTitulo2->setText(q.value(2).toString().trimmed());
    LblEd2->setText(q.value(3).toString().trimmed());
    LblAno2->setText(q.value(4).toString().trimmed());
    // The current selling price is there for information: the exchanged item keeps the price it
    // was sold at.
    LblValor2->setText(formatMoney(db::Field::toDouble(q.value(5)), 2));
    q.finish();
    novo_ = codigo;
    BtnOK->setFocus();
    return true;
}

void TFrmTrocaEF::BtnOKClick()
{
    // Does nothing, without a message, until all three lookups have succeeded.
    if (nped_ == 0 || antigo_.isEmpty() || novo_.isEmpty())
        return;
    if (ui::ui().message(QStringLiteral("Atenção"), nvx::u8("Confirma a operação?"), ui::Icon::Question, ui::Yes | ui::No)
        != ui::Yes)
        return;
    // A refusal arrives as a runtime_error whose text is UTF-8. It is shown and the form stays
    // open, so that the user can correct the fields and try again.
    try {
        TrocaItemEntregaFutura(nped_, antigo_, novo_);
    } catch (const std::runtime_error& e) {
        ui::showMessage(QString::fromUtf8(e.what()));
        return;
    }
    ui::showMessage(nvx::u8("Operação efetuada com sucesso!"));
    // Reached only when the exchange has returned normally, so mrOk tells the caller that the sale
    // was changed.
    setModalResult(ui::mrOk);
}

} // namespace nvx::orders
