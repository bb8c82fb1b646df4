#pragma once
#include "core/forms/tfrmmodfiltro.h"

class QLabel;
class QLineEdit;
class QToolButton;

namespace nvx::cash {

// "Análise de Vendas" of a congress or event: per product sent to it, what was sent,
// returned, sold there and adjusted, and what is still unaccounted for; for one
// publisher or all, over a period whose empty ends stay open.
class TFrmAnalCGR : public core::TFrmModFiltro {
public:
    explicit TFrmAnalCGR(QWidget* parent = nullptr);

    QLineEdit* DBCF;
    QToolButton* BtnForn;
    QLabel* LblCF;
    QLineEdit* EdtEdit;
    QToolButton* BtnEditora;
    QLabel* LblEditora;
    QLineEdit* dtInicio;
    QLineEdit* dtFim;

    void DBCFChange();
    void BtnFornClick();

protected:
    void BtnVisClick(QObject* Sender) override;
};

} // namespace nvx::cash
