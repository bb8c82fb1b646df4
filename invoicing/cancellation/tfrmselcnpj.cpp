/*
 * Lets the user pick one row from a list of code, kind and name. Rows are appended one at a time
 * and the first becomes current; Codigo and Tipo read the current row, so they are meant to be
 * called after the dialog closes with mrOk.
 */
#include "invoicing/cancellation/tfrmselcnpj.h"
#include "core/forms/componentes.h"

#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QVBoxLayout>

namespace nvx::invoicing {

TFrmSelCNPJ::TFrmSelCNPJ(QWidget* parent) : TFrmPerg(parent)
{
    setObjectName(QStringLiteral("FrmSelCNPJ"));
    setWindowTitle(QStringLiteral("Inclusão de Chave de NFe"));
    setFixedSize(420, 260);
    // The cast is unchecked and relies on the base form having a vertical layout. Label and grid
    // go in at 0 and 1, above what the base already placed.
    auto* corpo = static_cast<QVBoxLayout*>(layout());
    corpo->insertWidget(0, core::CriaRotulo(this, "Label1", "Selecione o cadastro desejado:"));
    Grid = new QTableWidget(0, 3, this);
    Grid->setObjectName(QStringLiteral("Grid"));
    Grid->setHorizontalHeaderLabels({QStringLiteral("Código"), QStringLiteral("Tp"), QStringLiteral("Nome")});
    Grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    Grid->setSelectionMode(QAbstractItemView::SingleSelection);
    Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grid->horizontalHeader()->setStretchLastSection(true);
    Grid->verticalHeader()->setVisible(false);
    corpo->insertWidget(1, Grid, 1);
    connect(Grid, &QTableWidget::cellDoubleClicked, this, [this] { BtnOKClick(); });
}

void TFrmSelCNPJ::AdicionaCadastro(const QString& codigo, const QString& tipo, const QString& nome)
{
    const int r = Grid->rowCount();
    Grid->insertRow(r);
    Grid->setItem(r, 0, new QTableWidgetItem(codigo));
    Grid->setItem(r, 1, new QTableWidgetItem(tipo));
    Grid->setItem(r, 2, new QTableWidgetItem(nome));
    // The first row is preselected so OK works at once; later rows leave the choice alone.
    if (r == 0)
        Grid->setCurrentCell(0, 0);
}

QString TFrmSelCNPJ::Codigo() const
{
    const int r = Grid->currentRow();
    return r < 0 ? QString() : Grid->item(r, 0)->text();
}

QString TFrmSelCNPJ::Tipo() const
{
    const int r = Grid->currentRow();
    return r < 0 ? QString() : Grid->item(r, 1)->text();
}

void TFrmSelCNPJ::BtnOKClick()
{
    // Without a current row OK does nothing and the dialog stays open.
    if (Grid->currentRow() >= 0)
        setModalResult(ui::mrOk);
}

} // namespace nvx::invoicing
