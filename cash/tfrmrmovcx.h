#pragma once
#include "core/forms/tfrmmodrel.h"
#include "platform/db/memdataset.h"

#include <QString>

namespace nvx::cash {

class MovimentoCaixa;
class MapaVendas;

// The cash statement ("Fechamento de Caixa") as one document: the company's heading,
// the title and details with the total and entries captions, then the sections of
// the movement sets that have rows in the order receipts, credit sales, supplies,
// withdrawals and customer credits, each grouped by payment form with "Total em" and
// its sum ("Resumido" prints the group totals only); or, for the sales map, every
// operation of the day with its payment rows.
class TFrmRMovCx : public core::TFrmModRel {
public:
    explicit TFrmRMovCx(QWidget* parent = nullptr);

    nvx::report::ReportElement *QRLbTitulo, *QRLbDetalhes, *QRLbTotal, *QRLbVLTotal, *TitEntradas, *LblEntradas,
        *QRLbNQtdVendas;
    nvx::report::ReportBand* QRColHCabecalho;

    // Lays the statement out for the layout code ("RF", "DF", "RM", "DM", "MV") over
    // the sets of `m` (or the sales map and its number of operations).
    void Monta(const QString& tipoRel, MovimentoCaixa& m, MapaVendas* mapa);

    // The texts of the heading, set before Monta.
    QString Titulo, Detalhes, Total, VlTotal, Entradas, VlEntradas;

    // The rows of the sections, one after the other (SECAO 1 to 5).
    db::MemDataSet Linhas;

private:
    void montaSecoes(MovimentoCaixa& m, bool detalhado);
    void montaMapa(MapaVendas& mapa);
};

} // namespace nvx::cash
