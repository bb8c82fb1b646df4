#pragma once
#include "invoicing/posterior/tfrmnfpos.h"

namespace nvx::invoicing {

// "Congressos/Evento" ("Nota Fiscal Posterior/Lote"): the sales made at congresses and
// events (orders carrying an event code) issued in batches, as NF-e or as NFC-e.
class TFrmNFCgr : public TFrmNFPos {
public:
    explicit TFrmNFCgr(QWidget* parent = nullptr);

    // Saves the log to a file chosen in a save dialog.
    void BtnHistoricoClick();

    QPushButton *BtnNFe, *BtnNFCe, *BtnHistorico;

protected:
    QString condicoes(QVariantMap& params) const override;
    QString resumo() const override;
    bool operacaoDoLote(const QString&) const override { return true; }
};

} // namespace nvx::invoicing
