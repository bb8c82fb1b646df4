#pragma once
#include "core/forms/tfrmperg.h"
#include "invoicing/posterior/nfeexterna.h"

class QLineEdit;
class QPushButton;

namespace nvx::invoicing {

// What the posterior-invoice details tell the attachment: its total, operation,
// nature and party.
struct ContextoNFePos {
    double vValor = 0;
    QString vOP;
    QString natOp;
    QString cliforn;
    QString cgc;
};

// "Nota Fiscal Eletrônica Posterior" ("Gravação de NFe emitida"): reads the XML of an
// NF-e issued elsewhere, checks that it is the company's, signed, and belongs to the
// order of the details screen, and stores a copy in the NF-e month folder.
class TFrmGravaNFePos : public core::TFrmPerg {
public:
    explicit TFrmGravaNFePos(const ContextoNFePos& contexto, QWidget* parent = nullptr);

    void BtnArqXMLClick();
    void BtnOKClick() override;
    bool ValidaOperacao();

    ContextoNFePos Contexto;
    QString XML;        // path of the stored copy
    QString vChaveNFe;
    QString vES = QStringLiteral("S");
    NFeExterna Nota;

    QLineEdit *ArqXML, *NatOp, *Numero, *Serie, *Destinatario, *DtEmissao, *ValorNF;
    QPushButton* BtnArqXML;

private:
    bool recusa(const QString& texto);
};

} // namespace nvx::invoicing
