#pragma once
#include <QStringList>
#include <QStyledItemDelegate>

namespace nvx::invoicing {

// The payment-form column of an instalment grid, edited from a pick list of
// "code name" items; the code alone is stored.
class DelegadoFormaPgto : public QStyledItemDelegate {
public:
    DelegadoFormaPgto(const QStringList* itens, QObject* pai) : QStyledItemDelegate(pai), itens_(itens) {}
    QWidget* createEditor(QWidget* pai, const QStyleOptionViewItem&, const QModelIndex&) const override;
    void setEditorData(QWidget* editor, const QModelIndex& i) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* m, const QModelIndex& i) const override;

private:
    const QStringList* itens_;
};

} // namespace nvx::invoicing
