#pragma once
#include "core/forms/tfrmbase.h"
#include "exchange/marketplace/exportacaoev.h"

#include <memory>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QToolButton;

namespace nvx::core {
class GrupoRadio;
}

namespace nvx::exchange::marketplace {

// "Exportação de Produtos para Estante Virtual": the product sheet of the copies in
// stock. The screen gathers the criteria and the file; ExportacaoEV selects and writes.
class TFrmExpEV : public core::TFrmBase {
public:
    explicit TFrmExpEV(QWidget* parent = nullptr);
    ~TFrmExpEV() override;

    void BtnFiltrarClick();
    void BtnGravarClick();
    void BtnLimparClick();
    void BDirClick();

    core::GrupoRadio* Exportar;
    core::GrupoRadio* TipoArq;
    QLineEdit* EstMin;
    QLineEdit* EstMax;
    QPlainTextEdit* DescricaoNovo;
    QCheckBox* AdicionaSinopse;
    QLineEdit* EdArq;
    QToolButton* BDir;
    QLabel* LblQtde;
    QLabel* LblGauge;
    QProgressBar* Barra;
    QPushButton* BtnFiltrar;
    QPushButton* BtnGravar;
    QPushButton* BtnLimpar;
    QPushButton* BtnCancelar;

protected:
    void formClose() override;

private:
    // The whole number of the edit; false after "Digite um número inteiro." with focus on it.
    bool inteiro(QLineEdit* e, int& valor);

    ExportacaoEV exp_;
};

} // namespace nvx::exchange::marketplace
