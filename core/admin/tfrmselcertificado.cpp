/*
 * Builds a modal dialog around a one-row selection grid and turns the OK button, the Cancel button
 * or a double click into the modal result the caller reads.
 */
#include "core/admin/tfrmselcertificado.h"

#include "core/forms/componentes.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace nvx::core {

TFrmSelCertificado::TFrmSelCertificado(QWidget* parent) : TFrmBase(parent)
{
    setObjectName(QStringLiteral("FrmSelCertificado"));
    setWindowTitle(QStringLiteral("Seleção de Certificado Digital"));
    resize(800, 300);
    auto* l = new QVBoxLayout(this);
    // One row and one column are just a starting size; nothing here fills the grid.
    StringGrid1 = new QTableWidget(1, 1, this);
    StringGrid1->setObjectName(QStringLiteral("StringGrid1"));
    StringGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Single selection of whole rows keeps the highlight on one row, in line with the current row
    // the caller reads.
    StringGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    // Without this a double click would also open a cell editor.
    StringGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    StringGrid1->verticalHeader()->hide();
    StringGrid1->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    l->addWidget(StringGrid1, 1);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    BtnOk = CriaBotao(this, "BtnOk", "OK", 9);
    BtnCancelar = CriaBotao(this, "BtnCancelar", "Cancelar", 10);
    botoes->addWidget(BtnOk);
    botoes->addWidget(BtnCancelar);
    l->addLayout(botoes);
    connect(BtnOk, &QPushButton::clicked, this, [this] { setModalResult(ui::mrOk); });
    connect(BtnCancelar, &QPushButton::clicked, this, [this] { setModalResult(ui::mrCancel); });
    // A double click first makes its cell current, so it counts as choosing that row and pressing
    // OK.
    connect(StringGrid1, &QTableWidget::cellDoubleClicked, this, [this] { setModalResult(ui::mrOk); });
}

} // namespace nvx::core
