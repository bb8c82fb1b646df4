#pragma once
#include "core/forms/tfrmperg.h"

class QLabel;
class QLineEdit;

namespace nvx::consignment {

// "Congressos/Eventos": the event is picked and the process of the process label
// runs for it: the event sale on the order screen, the audit, the price list, the
// daily cash reports, the sales analyses or the data export for the event computer.
class TFrmVdCgr : public core::TFrmPerg {
public:
    explicit TFrmVdCgr(QWidget* parent = nullptr);

    QLabel* LblProcesso;
    QLineEdit* DBCF;
    QPushButton* BtnCF;
    QLabel* LblCF;
    QLabel* LblData;
    QLineEdit* EdtData;

    void BtnOKClick() override;
    void BtnFornClick();
    void DbCFChange();

private:
    // code + " " + name, as the screens opened from here show the event.
    QString rotuloEvento() const;
    void abreAnalise(const char* tela, bool modoEvento);
    bool caixaDoDia(bool resumo);
    void exportaDados();
    void vendaCgr();
};

} // namespace nvx::consignment
