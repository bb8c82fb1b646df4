#pragma once
#include "core/forms/tfrmperg.h"
#include "receivables/retornos/tituloretorno.h"

#include <QStringList>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QToolButton;

namespace nvx::receivables {

// "Retorno do Banco - Boletos": reads a bank's return file for the chosen settings
// row and applies it whole, once: the file is read and checked first, then written
// off, released and registered in one step, and the history shown after it.
class TFrmRetBolCred : public nvx::core::TFrmPerg {
public:
    explicit TFrmRetBolCred(QWidget* parent = nullptr);

    QComboBox* DBSetBol;
    QLabel* LblSetBol;
    QGroupBox* Tipo;
    QLineEdit* NomeArq;
    QPushButton* BtnSelArq;
    QPlainTextEdit* Memo;
    QProgressBar* Barra1;
    QLabel* Qtde;
    QLabel* LblOK;
    QPushButton* BtnGravar;
    // The occurrence table of bank 341, one line per code "01" to "76".
    QStringList MsgOcorrencia;

    LayoutRetorno layout() const;
    // The file name of the last run, upper-cased, for the history file's name.
    QString nomeArquivo() const { return nomeArquivo_; }

protected:
    void BtnOKClick() override;
    void formShow() override;

private:
    void DBSetBolChange();
    void BtnSelArqClick();
    void BtnGravarClick();
    // Reads, checks and applies the file; false with the history closed when there is
    // nothing to apply. Raises what stops the run.
    void processa(const QString& caminho, const QString& codigo);
    void historico(const QString& linha);
    void fim();
    QString codigoSetBol() const;

    QToolButton* BtnProcesso = nullptr;
    QLabel* LblProcesso = nullptr;
    QString nomeArquivo_;
};

} // namespace nvx::receivables
