#pragma once
#include "core/forms/tfrmmanpagecontrol.h"

namespace nvx::shipping {

// "Transportadoras": the carriers of TRANSP over the data module's table, listed by
// code, name, phone and contact, and the carrier picker of the other screens. The
// list can be narrowed to the names containing a text; when the screen closes the
// table is back to every carrier, unfiltered, for the screens that follow.
class TFrmTransp : public nvx::core::TFrmManPageControl {
public:
    explicit TFrmTransp(QWidget* parent = nullptr);

    // Lists the carriers whose name contains the search text (every carrier when
    // it is blank).
    void BtnFiltrarClick();
    // Deletes the current carrier unless an operation, a customer or an invoice
    // refers to it, checked in the same statement as the delete.
    void Excluir() override;

    // Whether an operation, a customer or an invoice refers to the carrier.
    static bool TransportadoraEmUso(const QString& codigo);
    // Deletes the carrier when nothing refers to it; the rows deleted (0 or 1).
    static int ExcluiSeLivre(const QString& codigo);

    QPushButton* BtnFiltrar;

protected:
    void formClose() override;

private:
    bool filtrada_ = false;
};

} // namespace nvx::shipping
