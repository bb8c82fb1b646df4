#pragma once
#include "core/forms/tfrmperg.h"

#include <QString>

class QTableWidget;

namespace nvx::invoicing {

// "Inclusão de Chave de NFe": the choice among the registry rows that share one CNPJ.
// The caller fills the grid with AdicionaCadastro; OK (or a double click) closes with
// mrOk and the chosen row current.
class TFrmSelCNPJ : public core::TFrmPerg {
public:
    explicit TFrmSelCNPJ(QWidget* parent = nullptr);

    void AdicionaCadastro(const QString& codigo, const QString& tipo, const QString& nome);
    // The code and kind of the current row; empty when none.
    QString Codigo() const;
    QString Tipo() const;

    QTableWidget* Grid;

protected:
    void BtnOKClick() override;
};

} // namespace nvx::invoicing
