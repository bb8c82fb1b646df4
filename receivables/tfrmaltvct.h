#pragma once
#include "core/forms/tfrmperg.h"
#include "receivables/alteravencimento.h"

#include <vector>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace nvx::receivables {

// "Altera Data de Vencimento de Títulos": a customer's open titles of the branch with
// their due dates retyped in the grid; "&OK" writes the changed ones.
class TFrmAltVct : public core::TFrmPerg {
public:
    explicit TFrmAltVct(QWidget* parent = nullptr);

    QLineEdit* EdtCF;
    QPushButton* BtnCF;
    QLabel* LblCF;
    QPushButton* BtnFiltrar;
    QTableWidget* DBGrid1;

    void BtnFiltrarClick();
    void BtnOKClick() override;

    static constexpr int ColunaVencto = 7;

private:
    void MovFinBeforePost(int linha);
    std::vector<NovoVencimento> titulos_; // one per grid row, as read
    std::vector<bool> alterados_;
    bool carregando_ = false;
};

} // namespace nvx::receivables
