#pragma once
#include "core/forms/tfrmmanpagecontrol.h"

class QLabel;
class QLineEdit;

namespace nvx::invoicing {

// "Cadastro de ICMS": the ICMS rates by state of TABICMS, kept by hand on the record
// page and refreshed from the rate file of the company's state published on the
// update server ("I&CMS").
class TFrmTabICMS : public core::TFrmManPageControl {
public:
    explicit TFrmTabICMS(QWidget* parent = nullptr);

    void Incluir() override;
    void Alterar() override;
    // Refuses a rate outside 0-100 ("A alíquota deve estar entre 0 e 100") and keeps
    // the record page; otherwise posts.
    void Confirmar() override;
    // "I&CMS": asks and refreshes the table.
    void BtnCancelar2Click();
    // Downloads the version file and, when the server's table is newer, the rate file
    // into a private temporary folder, checks it whole and applies it in one
    // transaction. 0 or above on success, -1 on a failed connection or download (or a
    // refused file).
    int AtualizaICMS();

    QLineEdit* DBEdit1;  // CODIGO
    QLineEdit* DBEdit2;  // NOME
    QLineEdit* DBALIQ;   // ALIQ
    QLineEdit* DBAliqInt; // ALIQINT
    QLabel* LblDtICMS;

private:
    void mostraAliquotas();
    void mostraVersao();
};

} // namespace nvx::invoicing
