#pragma once
#include "core/forms/tfrmmodrel.h"
#include "platform/db/query.h"

#include <QDate>

namespace nvx::receivables {

// What a receipt print needs: the receipt, the report's title (the calling screen's
// caption), the receipt's date and the write-off description; copies and printer
// when the caller chose them.
struct DadosRecibo {
    int recibo = 0;
    QString cliente;
    QString titulo;
    QDate data;
    QString descricao;
    bool cancelado = false; // printed as "RECIBO CANCELADO!"
    int copias = 1;
    QString impressora;
};

// "Recibo": what the customer paid ("C" lines) and the titles settled or credit
// given (the others), with the customer's lines, the totals, place and date and the
// fixed note.
class TFrmRRec : public nvx::core::TFrmModRel {
public:
    explicit TFrmRRec(QWidget* parent = nullptr);

    // The receipt's lines ordered by DC, and the customer.
    nvx::db::Query Recibos;
    nvx::db::Query CF;

    QString NRec, DataRec, NomeEmpr, CNPJ, Descricao;

    // Opens the receipt's lines and customer and fills the labels from the company
    // row: the preparation every print of a stored receipt goes through.
    void Prepara(const DadosRecibo& dados);
};

// "São Paulo, 5 de março de 2025".
QString DataPorExtenso(const QString& cidade, const QDate& data);

// Prepares the receipt and shows it in the modal preview.
void VisualizaRecibo(const DadosRecibo& dados);

} // namespace nvx::receivables
