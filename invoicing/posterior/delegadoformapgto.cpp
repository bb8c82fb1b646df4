/*
 * Edits a grid cell through a combo box of "code name" items, showing the item whose first word is
 * the cell's code and storing that word alone.
 */
#include "invoicing/posterior/delegadoformapgto.h"

#include <QComboBox>

namespace nvx::invoicing {

QWidget* DelegadoFormaPgto::createEditor(QWidget* pai, const QStyleOptionViewItem&, const QModelIndex&) const
{
    auto* cb = new QComboBox(pai);
    // The list is read through the pointer for each new editor, so it must outlive the delegate.
    cb->addItems(*itens_);
    return cb;
}

void DelegadoFormaPgto::setEditorData(QWidget* editor, const QModelIndex& i) const
{
    auto* cb = static_cast<QComboBox*>(editor);
    const QString codigo = i.data(Qt::EditRole).toString().trimmed();
    for (int k = 0; k < cb->count(); ++k)
        if (cb->itemText(k).section(QLatin1Char(' '), 0, 0) == codigo)
            cb->setCurrentIndex(k);
}

void DelegadoFormaPgto::setModelData(QWidget* editor, QAbstractItemModel* m, const QModelIndex& i) const
{
    m->setData(i, static_cast<QComboBox*>(editor)->currentText().section(QLatin1Char(' '), 0, 0));
}

} // namespace nvx::invoicing
