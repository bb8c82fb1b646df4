#pragma once
// The recipient label of an order, 100 x 150 mm, over the address-label buffer
// MalaDir: name, address, carrier, invoice and volume, postal-code and invoice barcodes.
#include "core/forms/tfrmmodrel.h"

namespace nvx::db {
class DataSet;
}

namespace nvx::shipping {

class TFrmEtiqDest : public nvx::core::TFrmModRel {
public:
    // One label per row of `malaDir`; the caller sets QR.title and prints.
    explicit TFrmEtiqDest(nvx::db::DataSet& malaDir, QWidget* parent = nullptr);

    nvx::report::ReportBand* Etiqueta;
    nvx::report::ReportElement *QRLabel1, *QRLabel5, *QRDBText4, *QRDBText1, *END_CLIENTE, *QRDBText13, *CEP_CLI,
        *CIDUF_CLIENTE, *TRANSP, *QRLabel4, *QRDBText3, *Caixa, *QRLabel2, *QRLabel6, *CEP_CodBarras,
        *NF_CodBarras;

    // The postal code as five digits, "-" and the next three, from its digits alone.
    static QString FormataCep(const QString& cep);

    // Top, left, width and height in millimetres, and the font in points.
    struct Posicao {
        qreal topo, esquerda, largura, altura, pontos;
        bool negrito;
    };
    // What the two label sizes place apart.
    struct Medidas {
        qreal largura, comprimento;
        Posicao nome, endereco, bairro, cep, cidade, transp, lblNF, nf, caixa, lblCep, lblNota, barrasCep, barrasNF;
    };

protected:
    TFrmEtiqDest(nvx::db::DataSet& malaDir, const Medidas& medidas, QWidget* parent);

private:
    void monta(nvx::db::DataSet& malaDir, const Medidas& m);
};

} // namespace nvx::shipping
