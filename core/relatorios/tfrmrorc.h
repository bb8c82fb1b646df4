#pragma once
#include "core/bib/bib_dadositens.h"
#include "core/relatorios/tfrmrelpedido.h"

namespace nvx::core {

// "Orçamento": the quote's items of AuxPed, landscape, with title (edition and
// year), author and publisher of each product.
class TFrmROrc : public TFrmRelPedido {
public:
    explicit TFrmROrc(QWidget* parent = nullptr);

    // Exports the quote to a PDF file (its folder made when missing); false when the
    // file cannot be written.
    bool CriaPDF(const QString& NomeArq);
    // The quote of the order-header buffer (AuxCtr, its items in AuxPed, the customer
    // on CF) as a PDF file: what the quote e-mail attaches.
    static bool PdfDoOrcamento(const QString& NomeArq);
    // The file the quote e-mail attaches: "ORC/ORC" + number + ".PDF" in the data folder.
    static QString ArquivoPDF(int numero);

private:
    QHash<QString, Bib::ProdutoItem> produtos_;
    Bib::ProdutoItem atual_;
    double qtde_ = 0, valor_ = 0;
};

} // namespace nvx::core
