#pragma once
#include <QString>

class QWidget;

namespace nvx::catalog {

// The supplier registry opened as a picker for a product's publisher, manufacturer
// or supplier (suppliers may be added from it): the chosen code, or empty when the
// user left without choosing.
QString EscolheFornecedor(QWidget* dono);

} // namespace nvx::catalog
