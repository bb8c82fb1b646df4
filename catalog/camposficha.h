#pragma once
// The line edits of a product record bound to the columns of the open product.
#include <QString>
#include <utility>
#include <vector>

class QLineEdit;

namespace nvx::db {
class DataSet;
}

namespace nvx::catalog {

// The record pages of the product registries show one product of a dataset other
// than their list: each edit shows its column and, while the product is inserted or
// edited, writes what is typed into it (numbers of float and money columns read in
// the workstation's format, an empty edit as no value).
class CamposFicha {
public:
    explicit CamposFicha(nvx::db::DataSet& ds) : ds_(ds) {}

    void adiciona(QLineEdit* edit, const QString& coluna);
    // The text of `edit` into its column; false when the product is not being
    // edited, the values are being shown, or the edit is not bound.
    bool grava(QLineEdit* edit);
    // Every column into its edit; the edits accept typing only while editing.
    void carrega();
    bool carregando() const { return carregando_; }

private:
    nvx::db::DataSet& ds_;
    std::vector<std::pair<QLineEdit*, QString>> campos_;
    bool carregando_ = false;
};

} // namespace nvx::catalog
