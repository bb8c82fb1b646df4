#pragma once
#include "core/forms/tfrmperg.h"

#include <QStringList>

class QCheckBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;

namespace nvx::invoicing {

// "Recálculo de Notas Fiscais": the support tool that recomputes stored invoice
// totals, of every note of the branch in a period, of the notes of a TXT list of
// order numbers, or of one incoming note from its NF-e XML.
class TFrmRecalcNF : public core::TFrmPerg {
public:
    explicit TFrmRecalcNF(QWidget* parent = nullptr);

    // "", "TXT" or "XML": what OK runs.
    QString Modo;
    QStringList Lista;          // the lines of the chosen list
    QString ArquivoXML;         // the chosen XML note's file
    int NotaXML = 0;            // NFISCAL.NPED of the note found for it

    void BtnArqXMLClick();
    void BtnOKClick() override;
    void RecalcNFs();
    void RecalcTXT();
    void RecalcXML();
    // Where the period run writes "ERROS_RECALCNF.TXT": the user's data folder.
    static QString ArquivoErros();

    QLineEdit *EdtInicio, *EdtFim, *NumNF, *ArqXML;
    QRadioButton *TipoESTodas, *TipoESEntradas, *TipoESSaidas;
    QCheckBox* RecalcNulos;
    QPushButton* BtnArqXML;
    QProgressBar* Barra1;
    QLabel *LblGeral, *QtRecalc, *Qtde, *LblTotal, *LblNF;

private:
    // The gauge, the count (and `contador` when given) and the note's text, brought up
    // to date and repainted once enough time went by since the last time.
    void progresso(int feito, int total, const QString& nota, QLabel* contador = nullptr);
    qint64 ultimaPintura_ = 0;
};

} // namespace nvx::invoicing
