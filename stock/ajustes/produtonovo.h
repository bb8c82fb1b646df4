#pragma once

class QLineEdit;
class QWidget;

namespace nvx::stock {

// "GERAR" typed in a product code edit of the stock screens: opens the product
// registry to include one product only and puts the new product's code in the edit.
// Any other text is left as it is.
void GeraProdutoNovo(QLineEdit* codigo, QWidget* dono);

} // namespace nvx::stock
