#pragma once
#include "core/forms/tfrmmanpagecontrol.h"

class QPushButton;

namespace nvx::catalog {

// A registry over a shared dataset of the data module with "&Filtrar": the button,
// or Enter in the search field, keeps the rows whose `campo` contains the text
// typed (case ignored), an empty text shows them all again. The filter is removed
// when the screen closes, so the other screens see every row; a save reads the
// dataset again.
class TFrmCadFiltrado : public nvx::core::TFrmManPageControl {
public:
    TFrmCadFiltrado(nvx::db::DataSet* tabela, const QString& campo, QWidget* parent = nullptr);

    void BtnFiltrarClick();
    void EdtPesquisaKeyPress(QChar& Key) override;
    void Confirmar() override;

    QPushButton* BtnFiltrar;

protected:
    void formShow() override;
    void formClose() override;

private:
    QString campo_;
};

} // namespace nvx::catalog
