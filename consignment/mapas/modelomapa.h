#pragma once
// The grid's view of the split's rows: ten columns, "Qtd. Novo Ped." the only one
// typed in (kept within the open quantity), the status as its picture.
#include "consignment/mapas/desdobramapa.h"

#include <QAbstractTableModel>

#include <vector>

namespace nvx::consignment {

class ModeloMapa : public QAbstractTableModel {
public:
    explicit ModeloMapa(QObject* parent = nullptr) : QAbstractTableModel(parent) {}

    static constexpr int kColunaQtdNota = 7;

    std::vector<ItemMapa>& itens() { return itens_; }
    const std::vector<ItemMapa>& itens() const { return itens_; }
    void troca(std::vector<ItemMapa> itens);
    // After the rows were changed in place.
    void mudou();

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

private:
    std::vector<ItemMapa> itens_;
};

} // namespace nvx::consignment
