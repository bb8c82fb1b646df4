/*
 * Edits the prices and quantity of one list item in a dialog. The constructor reads the current
 * row of DM->AuxLista, so the caller must have placed the cursor on it first. Leaving a field
 * recomputes the price or discount that depends on it and then the total, working on the texts of
 * the fields. The row itself changes in BtnOKClick alone, after the values pass its checks.
 */
#include "consignment/schools/tfrmaltlista.h"
#include "core/bib/bib_formato.h"
#include "core/bib/bib_numeros.h"
#include "core/forms/componentes.h"
#include "core/sistema/tdm.h"
#include "platform/ui/ui.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>

namespace nvx::consignment {

using nvx::core::DM;

namespace {

QLineEdit* campo(QWidget* pai, const char* nome)
{
    auto* e = new QLineEdit(pai);
    e->setObjectName(QString::fromLatin1(nome));
    return e;
}

// Writes a decimal comma and no thousands separator: 1234.5 with 2 places gives 1234,50.
QString mostra(double v, int casas) { return QString::number(v, 'f', casas).replace(QLatin1Char('.'), QLatin1Char(',')); }

} // namespace

TFrmAltLista::TFrmAltLista(QWidget* parent) : TFrmBase(parent)
{
    setObjectName(QStringLiteral("FrmAltLista"));
    setWindowTitle(QStringLiteral("Alteração de Item de Lista"));
    auto* lay = new QVBoxLayout(this);
    LblProduto = nvx::core::CriaRotulo(this, "LblProduto");
    lay->addWidget(LblProduto);
    auto* form = new QFormLayout;
    DBPrLista = campo(this, "DBPrLista");
    DBPrUnit = campo(this, "DBPrUnit");
    DBQtde = campo(this, "DBQtde");
    DBDesc = campo(this, "DBDesc");
    LblTotal = nvx::core::CriaRotulo(this, "LblTotal");
    form->addRow(QStringLiteral("Preço de Lista:"), DBPrLista);
    form->addRow(QStringLiteral("Pr Unit"), DBPrUnit);
    form->addRow(QStringLiteral("Qtde:"), DBQtde);
    form->addRow(QStringLiteral("Desc %"), DBDesc);
    form->addRow(QStringLiteral("Total:"), LblTotal);
    lay->addLayout(form);
    auto* botoes = new QHBoxLayout;
    BtnOK = nvx::core::CriaBotao(this, "BtnOK", "&OK");
    BtnCancelar = nvx::core::CriaBotao(this, "BtnCancelar", "&Cancelar");
    botoes->addWidget(BtnOK);
    botoes->addWidget(BtnCancelar);
    lay->addLayout(botoes);

    db::DataSet& a = DM->AuxLista;
    vPrlista = a[QStringLiteral("PRLISTA")].asFloat();
    vPrunit = a[QStringLiteral("PRUNIT")].asFloat();
    vQtde = a[QStringLiteral("QTDE")].asInteger();
    // A stored list price of 0 gives no discount to compute from.
    vDesc = vPrlista != 0 ? (vPrlista - vPrunit) / vPrlista * 100 : 0;
    // These three hold the value last acted on, not just the one at opening: the handlers compare
    // with them to tell a real change from merely passing through a field.
    prListaAberto_ = vPrlista;
    prUnitAberto_ = vPrunit;
    descAberto_ = vDesc;
    DBPrLista->setText(mostra(vPrlista, 2));
    DBPrUnit->setText(mostra(vPrunit, 2));
    DBQtde->setText(QString::number(vQtde));
    DBDesc->setText(mostra(vDesc, 2));
    LblProduto->setText(a[QStringLiteral("NBOOK")].asString() + QStringLiteral("  ") + a[QStringLiteral("ISBN")].asString() +
                        QStringLiteral("\n") + a[QStringLiteral("TITULO")].asString());
    MostraTotal();

    // In Qt setText does not emit editingFinished, so a handler that fills another field does not
    // set off that field's handler.
    connect(DBPrLista, &QLineEdit::editingFinished, this, [this] { SaiPrLista(); });
    connect(DBDesc, &QLineEdit::editingFinished, this, [this] { SaiDesc(); });
    connect(DBPrUnit, &QLineEdit::editingFinished, this, [this] { SaiPrUnit(); });
    connect(DBQtde, &QLineEdit::editingFinished, this, [this] { MostraTotal(); });
    for (QLineEdit* e : {DBPrLista, DBDesc, DBPrUnit, DBQtde})
        nvx::core::AoEnter(e, [this] { BtnOKClick(); });
    connect(BtnOK, &QPushButton::clicked, this, [this] { BtnOKClick(); });
    connect(BtnCancelar, &QPushButton::clicked, this, [this] { setModalResult(nvx::ui::mrCancel); });
}

// An empty field counts as 0 and passes here; BtnOKClick refuses the zero later.
bool TFrmAltLista::valor(QLineEdit* c, double& v)
{
    const QString t = c->text().trimmed();
    if (t.isEmpty()) {
        v = 0;
        return true;
    }
    if (!Bib::TentaConverteFloat(t, &v)) {
        nvx::ui::warning(QStringLiteral("Digite um número válido."));
        c->setFocus();
        return false;
    }
    return true;
}

void TFrmAltLista::SaiPrLista()
{
    double lista = 0, desc = 0;
    if (!valor(DBPrLista, lista) || !valor(DBDesc, desc))
        return;
    // The unit price is recomputed only after a change, because the discount on screen is rounded.
    // List 1000 and unit 666,67 show 33,33 %, which would give back 666,70. After a real change,
    // list 200 with 20 % gives 160,00.
    if (std::fabs(lista - prListaAberto_) > 1e-9) {
        prListaAberto_ = lista;
        DBPrUnit->setText(mostra(lista - lista * desc / 100, 2));
    }
    MostraTotal();
}

void TFrmAltLista::SaiDesc()
{
    double lista = 0, desc = 0;
    if (!valor(DBPrLista, lista) || !valor(DBDesc, desc))
        return;
    if (std::fabs(desc - descAberto_) > 1e-9) {
        descAberto_ = desc;
        DBPrUnit->setText(mostra(lista - lista * desc / 100, 2));
    }
    MostraTotal();
}

void TFrmAltLista::SaiPrUnit()
{
    double lista = 0, unit = 0;
    if (!valor(DBPrLista, lista) || !valor(DBPrUnit, unit))
        return;
    if (std::fabs(unit - prUnitAberto_) > 1e-9) {
        prUnitAberto_ = unit;
        // With list 100, a unit price of 80 gives 20,00 %; a list price of 0 gives 0 instead of a
        // division by zero.
        DBDesc->setText(mostra(lista != 0 ? (lista - unit) / lista * 100 : 0, 2));
    }
    MostraTotal();
}

void TFrmAltLista::MostraTotal()
{
    double unit = 0;
    int qtde = 0;
    // While a text is not a number the former total stays, without a message.
    if (!Bib::TentaConverteFloat(DBPrUnit->text().trimmed(), &unit) ||
        !Bib::TentaConverteInteiro(DBQtde->text().trimmed(), &qtde))
        return;
    LblTotal->setText(Bib::FormataNumero("###,##0.00", unit * qtde));
}

void TFrmAltLista::BtnOKClick()
{
    // Applies changes not yet acted on before the fields are read. The list price goes first,
    // since it may rewrite the unit price from which the discount is then worked out.
    SaiPrLista();
    SaiPrUnit();
    double lista = 0, unit = 0;
    int qtde = 0;
    if (!valor(DBPrLista, lista) || !valor(DBPrUnit, unit))
        return;
    // An empty quantity stays 0 and is refused by the next check.
    if (!DBQtde->text().trimmed().isEmpty() && !Bib::TentaConverteInteiro(DBQtde->text().trimmed(), &qtde)) {
        nvx::ui::warning(QStringLiteral("Digite uma quantidade válida."));
        DBQtde->setFocus();
        return;
    }
    if (qtde == 0 || lista == 0 || unit == 0) {
        nvx::ui::warning(QStringLiteral("Os preços ou a quantidade não podem ser zerados"));
        return;
    }
    // Equal prices pass; the margin absorbs floating-point noise.
    if (unit > lista + 1e-9) {
        nvx::ui::warning(QStringLiteral("O Preço unitário não pode ser maior que o preço de lista."));
        DBPrUnit->setFocus();
        return;
    }
    // Writes to the row that is current now, so the cursor must not have moved since the dialog
    // opened. The discount is not stored, and vQtde, vPrunit and vPrlista keep the opening values
    // for the caller.
    db::DataSet& a = DM->AuxLista;
    a.edit();
    a[QStringLiteral("ST")] = "A";
    a[QStringLiteral("PRLISTA")] = lista;
    a[QStringLiteral("QTDE")] = qtde;
    a[QStringLiteral("PRUNIT")] = unit;
    a.post();
    setModalResult(nvx::ui::mrOk);
}

} // namespace nvx::consignment
