#pragma once
#include "cash/tfrmcvdprod.h"
#include "platform/db/memdataset.h"
#include "stock/movimento/movimentoestoque.h"

class QProgressBar;
class QPushButton;

namespace nvx::stock {

// "Movimentação de Estoque": how each chosen product's stock moved over a period,
// for the whole stock or only the company's own, as a report or a workbook.
class TFrmCMovEst : public cash::TFrmCVdProd {
public:
    explicit TFrmCMovEst(QWidget* parent = nullptr);

    QLineEdit* EdtFilial;
    QToolButton* BtnFilial;
    QLabel* LblFilial;
    QLineEdit* EdtCod;
    QLineEdit* EdtAutor;
    QLineEdit* EdtTit;
    QPushButton* BtnPesq;
    core::GrupoRadio* Ordem;
    QCheckBox* EstProprio;
    QProgressBar* Barra1;
    QPushButton* BtnXLS;
    QPushButton* BtnLimpar;

    // The rows of the last run, with the inventory's product columns.
    db::MemDataSet Linhas;

    void BtnPesqClick();
    void BtnFilialClick();
    void BtnLimparClick();
    // Runs the query of the criteria into Linhas; false after a message.
    bool Calcula(CriteriosMovimento& k);
    void BtnVisClick(QObject* Sender) override;

private:
    QString tituloMovimento(const CriteriosMovimento& k) const;
};

} // namespace nvx::stock
