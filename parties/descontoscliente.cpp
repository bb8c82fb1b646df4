/*
 * Maintains a customer's discounts per supplier and per product, as two parallel pairs of list and
 * entry pages. Including or changing puts the shared dataset, DM->CFDesc or DM->CFLV, into insert
 * or edit mode and loads plain edits that are not bound to it. OK copies the edits into that
 * pending row and posts it, and Sair cancels it; both then return to the list. When OK is refused,
 * the entry page stays open with what was typed.
 */
#include "parties/descontoscliente.h"
#include "core/bib/bib_lookups.h"
#include "core/forms/componentes.h"
#include "core/forms/telas.h"
#include "core/sistema/tdm.h"
#include "core/sistema/tratadorexcecoes.h"
#include "parties/codigoparte.h"
#include "parties/componentesficha.h"
#include "parties/fichaparte.h"
#include "platform/db/query.h"
#include "platform/ui/ui.h"

#include <QDoubleSpinBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableView>

namespace nvx::parties {

using nvx::core::DM;

namespace {

const QString kGrave = QStringLiteral("Grave o cliente antes de incluir o desconto");

// The label takes the 16 pixels from y and the edit sits right below it, so y is the top of the
// pair.
QDoubleSpinBox* campoDesconto(QWidget* pai, const char* nome, int x, int y)
{
    nvx::core::CriaRotulo(pai, "", "Desc")->setGeometry(x, y, 60, 16);
    auto* d = new QDoubleSpinBox(pai);
    d->setObjectName(QString::fromLatin1(nome));
    // The range also clamps values loaded with setValue, so a stored discount outside 0 to 100
    // would show as the nearer limit.
    d->setRange(0, 100);
    d->setDecimals(2);
    d->setToolTip(QStringLiteral("Valor do Desconto"));
    d->setGeometry(x, y + 16, 80, 22);
    return d;
}

QLineEdit* campo(QWidget* pai, const char* nome, const char* rotulo, const char* dica, int x, int y, int largura)
{
    nvx::core::CriaRotulo(pai, "", rotulo)->setGeometry(x, y, largura, 16);
    auto* e = new QLineEdit(pai);
    e->setObjectName(QString::fromLatin1(nome));
    e->setToolTip(QString::fromUtf8(dica));
    e->setGeometry(x, y + 16, largura, 22);
    return e;
}

// Enter in a search field searches; it never reaches the registry's OK, which Enter
// presses anywhere else on the record page.
class EnterPesquisa : public QObject {
public:
    EnterPesquisa(QObject* pai, std::function<void()> pesquisa) : QObject(pai), pesquisa_(std::move(pesquisa)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const int tecla = static_cast<QKeyEvent*>(event)->key();
            // Qt reports the main Enter key as Key_Return and the one on the numeric keypad as
            // Key_Enter.
            if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter) {
                // Runs under Protegido because an exception must not escape from a Qt event
                // handler.
                nvx::core::Protegido(pesquisa_);
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> pesquisa_;
};

// The dataset opened (for the customer shown) when closed, then a row inserted.
void insere(nvx::db::Query& ds, const QString& codigo)
{
    // A row left pending by an earlier inclusion or change is dropped before the new one is
    // started.
    if (ds.editing())
        ds.cancel();
    // An open dataset is used as it is, with the customer it was opened for, so a change of
    // customer requires it to be closed or reopened beforehand.
    if (!ds.active()) {
        ds.setParam(QStringLiteral("cliforn"), codigo);
        ds.open();
    }
    ds.append();
}

void exclui(nvx::db::Query& ds, const char* caption)
{
    // The tests run from left to right, so the user is asked only when there is a row to delete.
    if (ds.active() && !ds.isEmpty() && nvx::ui::confirm(QStringLiteral("Excluir este registro?"), QString::fromUtf8(caption)))
        ds.remove();
}

// Posts the pending row of the customer's discount on a supplier or a product; with
// no key or a zero discount nothing is written.
bool grava(nvx::db::Query& ds, const QString& cliente, const QString& campo, const QString& chave, double desconto)
{
    // False tells the caller to stay on the entry page. As a zero discount is not written, a
    // discount is removed by deleting its row, not by changing it to 0.
    if (!ds.editing() || chave.trimmed().isEmpty() || desconto == 0)
        return false;
    // The customer is set here and not at insertion, so the row takes the code the registry shows
    // at the moment of OK.
    ds[QStringLiteral("CLIFORN")] = cliente.trimmed();
    ds[campo] = chave.trimmed();
    ds[QStringLiteral("DESCCF")] = desconto;
    ds.post();
    return true;
}

// Does nothing without a pending row, so it can be called from either page at any time.
void cancela(nvx::db::Query& ds)
{
    if (ds.editing())
        ds.cancel();
}

} // namespace

DescontosCliente::DescontosCliente(QWidget* dono, QLineEdit* codigo) : dono_(dono), codigo_(codigo)
{
    // Both pages are created without a parent, for the registry to place through PaginaEditora and
    // PaginaLivro. Their handlers capture this object, so it must live as long as the pages can
    // raise events.
    montaEditora();
    montaLivro();
}

void DescontosCliente::montaEditora()
{
    editora_ = new QWidget;
    editora_->setObjectName(QStringLiteral("DescFF"));
    // This call sets PCDescFF, ListaDescFF and FichaDescFF, so the entry fields can be built only
    // after it. Button names and handlers are matched by position, as are columns and titles.
    GridDesc = PaginasDaAba(editora_, "DescFF", "GridDesc", "Desconto p/ Fornecedor", PCDescFF, ListaDescFF, FichaDescFF,
                       DM->CFDesc, {QStringLiteral("FORNEC"), QStringLiteral("NOME"), QStringLiteral("DESCCF")},
                       {QStringLiteral("Fornec"), QStringLiteral("Nome"), QStringLiteral("Desconto")},
                       {"BtIncFF", "BtAltFF", "BtExcFF"},
                       {[this] { BtIncFFClick(); }, [this] { BtAltFFClick(); }, [this] { BtExcFFClick(); }});
    auto* f = FichaDescFF;
    LblDesc = nvx::core::CriaRotulo(f, "LblDesc");
    LblDesc->setGeometry(8, 4, 400, 16);
    DBEdit = campo(f, "DBEdit", "Fornec:", "Digite o Código do fornecedor", 8, 24, 80);
    // Six is also the length at which DBEditChange looks the supplier up.
    DBEdit->setMaxLength(6);
    // The handler writes to Lbledit, which is created further down, so the text of DBEdit must not
    // change before then.
    QObject::connect(DBEdit, &QLineEdit::textChanged, DBEdit, [this] { nvx::core::Protegido([this] { DBEditChange(); }); });
    BtnEdit = nvx::core::CriaBotao(f, "BtnEdit", "&E");
    BtnEdit->setGeometry(92, 40, 24, 22);
    LigaBotao(BtnEdit, [this] { BtnEditClick(); });
    Lbledit = nvx::core::CriaRotulo(f, "Lbledit");
    Lbledit->setGeometry(122, 42, 400, 16);
    DBDescFF = campoDesconto(f, "DBDescFF", 8, 66);
    auto* ok = nvx::core::CriaBotao(f, "BtnOK2", "&OK");
    ok->setGeometry(8, 120, 75, 24);
    LigaBotao(ok, [this] { BtnOK2Click(); });
    auto* sair = nvx::core::CriaBotao(f, "BtnCanc2", "Sai&r");
    sair->setGeometry(90, 120, 75, 24);
    LigaBotao(sair, [this] { BtnCanc2Click(); });
}

void DescontosCliente::montaLivro()
{
    livro_ = new QWidget;
    livro_->setObjectName(QStringLiteral("DescLV"));
    GridDescLv = PaginasDaAba(livro_, "DescLv", "GridDescLv", "Desconto por Livro", PCDescLv, ListaDescLv, FichaDescLv,
                         DM->CFLV, {QStringLiteral("NBOOK"), QStringLiteral("NOME"), QStringLiteral("DESCCF")},
                         {QStringLiteral("Código"), QStringLiteral("Descrição"), QStringLiteral("Desconto")},
                         {"BtnIncLv", "BtnAltLv", "BtnExcLv"},
                         {[this] { BtnIncLvClick(); }, [this] { BtnAltLvClick(); }, [this] { BtnExcLvClick(); }});
    auto* f = FichaDescLv;
    LblDescLV = nvx::core::CriaRotulo(f, "LblDescLV");
    LblDescLV->setGeometry(8, 4, 400, 16);
    EdtCod = campo(f, "EdtCod", "Cod/ISBN", "DIgite o código e tecle ENTER ou utilize o scanner", 8, 24, 120);
    EdtAutor = campo(f, "EdtAutor", "Autor", "Digite o sobrenome do Autor", 136, 24, 200);
    EdtTit = campo(f, "EdtTit", "Título", "Digite o título e tecle ENTER", 344, 24, 300);
    BtnPesq = nvx::core::CriaBotao(f, "BtnPesq", "&Pesquisar", 0, "Pesquisar por código, autor ou título");
    BtnPesq->setGeometry(652, 40, 80, 22);
    LigaBotao(BtnPesq, [this] { BtnPesqClick(); });
    // One filter serves the three edits; as a child of the entry page it is deleted along with it.
    auto* enter = new EnterPesquisa(f, [this] { BtnPesqClick(); });
    for (QLineEdit* e : {EdtCod, EdtAutor, EdtTit})
        e->installEventFilter(enter);
    DBDescLv = campoDesconto(f, "DBDescLv", 8, 66);
    auto* ok = nvx::core::CriaBotao(f, "BtnOK3", "&OK");
    ok->setGeometry(8, 120, 75, 24);
    LigaBotao(ok, [this] { BtnOK3Click(); });
    auto* sair = nvx::core::CriaBotao(f, "BtnCanc3", "Sai&r");
    sair->setGeometry(90, 120, 75, 24);
    LigaBotao(sair, [this] { BtnCanc3Click(); });
}

bool DescontosCliente::clienteGravado() const
{
    // The placeholder stays in the field until the customer is saved, and a discount posted before
    // that would carry it as CLIFORN.
    if (codigo_->text().trimmed() != kCodigoAGerar)
        return true;
    nvx::ui::showMessage(kGrave);
    return false;
}

// ---------------------------------------------------------------- per supplier

void DescontosCliente::BtIncFFClick()
{
    PCDescFF->setCurrentWidget(FichaDescFF);
    LblDesc->setText(QStringLiteral("Desconto p/Fornecedor - Inclusão"));
    // For a customer still to be saved the row is started all the same; the refusal comes at OK.
    insere(DM->CFDesc, codigo_->text().trimmed());
    DBEdit->clear();
    DBDescFF->setValue(0);
    // Called directly because clear emits no signal when the edit is already empty.
    DBEditChange();
    DBEdit->setFocus();
}

void DescontosCliente::BtAltFFClick()
{
    PCDescFF->setCurrentWidget(FichaDescFF);
    nvx::db::Query& ds = DM->CFDesc;
    if (!ds.active() || ds.isEmpty())
        return;
    ds.edit();
    LblDesc->setText(QStringLiteral("Desconto p/Fornecedor - Alteração"));
    DBEdit->setText(ds[QStringLiteral("FORNEC")].asString().trimmed());
    DBDescFF->setValue(ds[QStringLiteral("DESCCF")].asFloat());
    // Setting the same code again emits no textChanged, so the name is refreshed explicitly.
    DBEditChange();
}

void DescontosCliente::BtExcFFClick()
{
    exclui(DM->CFDesc, "Desconto p/ fornecedor");
}

void DescontosCliente::DBEditChange()
{
    const QString codigo = DBEdit->text().trimmed();
    // Testing the length first avoids a lookup on each keystroke. A successful lookup leaves the
    // supplier in DM->Fornec, where the name is read.
    if (codigo.size() == 6 && Bib::AchaFornecedor(codigo))
        Lbledit->setText(DM->Fornec[QStringLiteral("NOME")].asString());
    else
        Lbledit->clear();
}

void DescontosCliente::BtnEditClick()
{
    const QVariantMap escolha = nvx::core::escolheEmTela(
        {QStringLiteral("TFrmForn"), {{QString(), QStringLiteral("DefinirBotoes()"), true}}}, dono_, QStringLiteral("BtnEditClick"));
    if (escolha.isEmpty())
        return;
    DBEdit->setText(escolha.value(QStringLiteral("CODIGO")).toString().trimmed());
    // Set after the code, because changing the code runs DBEditChange, which may clear the label.
    Lbledit->setText(escolha.value(QStringLiteral("NOME")).toString());
    DBEdit->setFocus();
}

void DescontosCliente::BtnOK2Click()
{
    // Checked before anything is posted, so the row stays pending and OK can be pressed again once
    // the customer is saved.
    if (!clienteGravado())
        return;
    if (grava(DM->CFDesc, codigo_->text(), QStringLiteral("FORNEC"), DBEdit->text(), DBDescFF->value()))
        PCDescFF->setCurrentWidget(ListaDescFF);
}

void DescontosCliente::BtnCanc2Click()
{
    cancela(DM->CFDesc);
    PCDescFF->setCurrentWidget(ListaDescFF);
}

// ---------------------------------------------------------------- per product

void DescontosCliente::BtnIncLvClick()
{
    PCDescLv->setCurrentWidget(FichaDescLv);
    LblDescLV->setText(QStringLiteral("Desconto por Produto - Inclusão"));
    insere(DM->CFLV, codigo_->text().trimmed());
    for (QLineEdit* e : {EdtCod, EdtAutor, EdtTit})
        e->clear();
    DBDescLv->setValue(0);
    EdtCod->setFocus();
}

void DescontosCliente::BtnAltLvClick()
{
    PCDescLv->setCurrentWidget(FichaDescLv);
    nvx::db::Query& ds = DM->CFLV;
    if (!ds.active() || ds.isEmpty())
        return;
    ds.edit();
    LblDescLV->setText(QStringLiteral("Desconto por Produto - Alteração"));
    EdtCod->setText(ds[QStringLiteral("NBOOK")].asString().trimmed());
    // Author and title are emptied so that leftovers from an earlier search do not take part in
    // the one below, which goes by the code and fills both in.
    EdtAutor->clear();
    EdtTit->clear();
    DBDescLv->setValue(ds[QStringLiteral("DESCCF")].asFloat());
    BtnPesqClick();
    // The search puts the focus on the code when it finds nothing; a change is mainly about the
    // discount, so the focus is moved there in either case.
    DBDescLv->setFocus();
}

void DescontosCliente::BtnExcLvClick()
{
    exclui(DM->CFLV, "Desconto por Produto");
}

void DescontosCliente::BtnPesqClick()
{
    // Closing the found-products list without a choice also counts as success and moves on to the
    // discount.
    if (PesquisaProdutoFicha(EdtCod, EdtAutor, EdtTit, dono_, QString()))
        DBDescLv->setFocus();
    else
        EdtCod->setFocus();
}

void DescontosCliente::BtnOK3Click()
{
    if (!clienteGravado())
        return;
    // The list returns only after a post; with no code or a discount of 0 the entry page stays.
    if (grava(DM->CFLV, codigo_->text(), QStringLiteral("NBOOK"), EdtCod->text(), DBDescLv->value()))
        PCDescLv->setCurrentWidget(ListaDescLv);
}

void DescontosCliente::BtnCanc3Click()
{
    cancela(DM->CFLV);
    PCDescLv->setCurrentWidget(ListaDescLv);
}

void DescontosCliente::Cancela()
{
    // Each handler touches only its own dataset and pages, so the two calls do not depend on their
    // order.
    BtnCanc2Click();
    BtnCanc3Click();
}

} // namespace nvx::parties
