#pragma once
#include <QString>

namespace nvx::exchange {

// The supplier-API service, created once at start-up and living for the run.
// With no online supplier configured it has nothing to report.
class TFrmSincAPI {
public:
    QString MostrarEstFFExt(const QString& isbn);
    void Limpa_SincEstoque(const QString& nbook, const QString& filial);
};

extern TFrmSincAPI* FrmSincAPI;

} // namespace nvx::exchange
