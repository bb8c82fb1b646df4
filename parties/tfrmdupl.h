#pragma once
#include "core/forms/tfrmbase.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace nvx::parties {

// The layout and the OK of the merge dialogs: a group for the code that will be
// deleted and one for the code that will be kept, each with its edit, its
// picker button and the party's name; OK checks, asks and merges, and the kept
// code stays on the dialog, ready for another merge into it.
class TFrmDupl : public nvx::core::TFrmBase {
public:
    QLineEdit *Edit1, *Edit2;
    QPushButton *BtnEditora, *BtnEditora2, *BtnOK, *BtnCancelar;
    QLabel *LblEditora, *LblEditora2;

    void BtnOKClick();

protected:
    struct Textos {
        const char* rotulo; // "Cliente:", "Editora:"
        const char* dicaEdit; // hint of the edits, may be empty
        const char* botao2; // the second picker button's text
        const char* dicaBotao1;
        const char* dicaBotao2;
        const char* tela; // the registry picked from
        const char* mesmoCodigo; // the refusal of two equal codes
        const char* aviso; // a warning above the groups, may be empty
    };
    TFrmDupl(QWidget* parent, const Textos& textos);

    // The name shown for a typed code (empty clears it; a null string leaves the
    // label).
    virtual QString nomeDigitado(const QString& codigo) = 0;
    // The merge and its log, in one transaction; raises RecusaJuncao or a
    // database error.
    virtual void junta(const QString& antigo, const QString& novo) = 0;

private:
    void escolhe(QLineEdit* edit, QLabel* nome, QWidget* proximo);
    Textos textos_;
};

} // namespace nvx::parties
