#pragma once
#include "core/forms/tfrmmodfiltro.h"

#include <functional>

class QLabel;
class QLineEdit;
class QToolButton;

namespace nvx::shipping {

class TFrmRAudSep;

// "Auditoria de Produtos separados": what lies separated in the branch and is not
// yet invoiced, optionally of one product and one customer, previewed or printed.
class TFrmAudSep : public core::TFrmModFiltro {
public:
    explicit TFrmAudSep(QWidget* parent = nullptr);

    QLineEdit* EdtCod;
    QLineEdit* EdtTit;
    QLineEdit* EdtAutor;
    QPushButton* BtnPesq;
    QLineEdit* EdtCF;
    QToolButton* BtnCF;
    QLabel* LblCF;

    void BtnPesqClick();
    void BtnCFClick();
    void EdtCfChange();

    // The report of the last run is shown (preview) or printed; tests read it here.
    std::function<void(TFrmRAudSep&, bool imprimir)> SaidaRelatorio;

protected:
    void BtnVisClick(QObject* Sender) override;
};

} // namespace nvx::shipping
