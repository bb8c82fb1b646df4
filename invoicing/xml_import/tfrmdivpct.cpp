/*
 * Asks for the whole number by which a line of boxes or packs is divided, and hands it back
 * through DBQtde and the modal result. The constructor lays out labels with no values of their
 * own, to be filled before showing, and puts them above what the base dialog already holds. Enter
 * in the spin box and the OK button both end in BtnOKClick, which sets mrOk; other keys go on to
 * the base class. No division is done here.
 */
#include "invoicing/xml_import/tfrmdivpct.h"
#include "core/forms/componentes.h"

#include <QGridLayout>
#include <QLabel>
#include <QSpinBox>
#include <QVBoxLayout>

namespace nvx::invoicing {

TFrmDivPct::TFrmDivPct(QWidget* parent) : TFrmPerg(parent)
{
    setObjectName(QStringLiteral("FrmDivPct"));
    setWindowTitle(QStringLiteral("Importação XML - Divisão de Caixas/Pacotes"));
    setFixedSize(460, 300);
    auto* topo = new QWidget(this);
    auto* g = new QGridLayout(topo);
    Titulo = core::CriaRotulo(topo, "Titulo");
    LblPrunit = core::CriaRotulo(topo, "LblPrunit");
    LblQtde = core::CriaRotulo(topo, "LblQtde");
    LblDesc = core::CriaRotulo(topo, "LblDesc");
    LblValor = core::CriaRotulo(topo, "LblValor");
    InfAdicional = core::CriaRotulo(topo, "InfAdicional");
    InfAdicional->setWordWrap(true);
    const std::pair<const char*, QLabel*> linhas[] = {
        {"Produto:", Titulo}, {"Pr Original:", LblPrunit}, {"Qtde:", LblQtde}, {"Desconto:", LblDesc}, {"Valor:", LblValor}};
    // The row counter runs on past the loop: the five pairs take rows 0 to 4, InfAdicional row 5
    // across both columns, and the spin box row 6.
    int r = 0;
    for (const auto& [texto, rotulo] : linhas) {
        g->addWidget(core::CriaRotulo(topo, "", texto), r, 0);
        g->addWidget(rotulo, r++, 1);
    }
    g->addWidget(InfAdicional, r++, 0, 1, 2);
    DBQtde = new QSpinBox(topo);
    DBQtde->setObjectName(QStringLiteral("DBQtde"));
    DBQtde->setRange(1, 99999);
    DBQtde->setValue(1);
    DBQtde->setToolTip(QStringLiteral("Digite a quantidade desejada"));
    g->addWidget(core::CriaRotulo(topo, "Label6", "Dividir por:"), r, 0);
    g->addWidget(DBQtde, r, 1);
    // The cast is unchecked, so it relies on the base dialog's layout being a QVBoxLayout; index 0
    // puts the panel above the base's own widgets.
    static_cast<QVBoxLayout*>(layout())->insertWidget(0, topo);
}

void TFrmDivPct::BtnOKClick()
{
    // The spin box holds whole numbers of 1 or more only; a text typed below that is
    // taken back to its range before it is read.
    DBQtde->interpretText();
    if (DBQtde->value() >= 1)
        setModalResult(ui::mrOk);
}

void TFrmDivPct::FormKeyPress(QChar& Key)
{
    if (Key == QChar(13) && DBQtde->hasFocus()) {
        // The key is zeroed and the base handler skipped, so that Enter is used up here and acts
        // once.
        Key = QChar(0);
        BtnOKClick();
        return;
    }
    TFrmPerg::FormKeyPress(Key);
}

} // namespace nvx::invoicing
