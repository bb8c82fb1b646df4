#pragma once
#include "catalog/camposficha.h"
#include "core/forms/tfrmmanpagecontrol.h"

#include <QString>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace nvx::catalog {

// "Cadastro de Produtos" of goods that are not books, over LIVROS: the publisher is
// the manufacturer, the short author the product group, the ISBN a barcode. The list
// is DM->PesqLv, the open product DM->LV. Saving checks the barcode, takes a code
// from the group's letters when asked and stores the row with the workstation's
// date; nothing else is written.
class TFrmCadProd : public nvx::core::TFrmManPageControl {
public:
    explicit TFrmCadProd(QWidget* parent = nullptr);
    ~TFrmCadProd() override;

    void Incluir() override;
    void Alterar() override;
    void Excluir() override;
    void Visualizar() override;
    void Confirmar() override;
    void Cancelar() override;
    void EdtPesquisaKeyPress(QChar& Key) override;

    void BtnFiltrarClick();
    void BtnLimparClick();
    void EdtEditChange();
    void DBCodExit();
    void BtnTipoProdClick();

    void AbreLv();
    bool ExisteLv(const QString& coluna, const QString& valor);

    QString vNbook;

    QLineEdit* EdtGrupo;
    QLineEdit* EdtTitulo;
    QLineEdit* EdtEdit;
    QLabel* LblEdit;
    QPushButton* BtnFiltrar;
    QPushButton* BtnLimpar;

    QLineEdit* DBCod;
    QLineEdit* DBISBN;
    QLineEdit* DBEdit;
    QLineEdit* DbForn;
    QLineEdit* DBAuthor;
    QLineEdit* DBTitle;
    QLineEdit* DBEspec;
    QLineEdit* DBStatus;
    QLineEdit* DBList;
    QLineEdit* DBTipoProd;
    QComboBox* DBOrigem;
    QLabel* LblEditora;
    QLabel* LblForn;
    QLabel* LblEspec;
    QLabel* LblStatus;
    QLabel* LblTipoProd;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool HaDadosDigitados() const override;
    void formClose() override;

private:
    void monta();
    QLineEdit* campo(QWidget* pai, const char* nome, const char* coluna, const char* titulo, int x, int y, int w);
    void carregaFicha();
    void atualizaRotulos();
    void focaErro(QWidget* controle, const QString& mensagem);
    void encerraFicha();

    CamposFicha campos_;
    bool digitado_ = false;
};

} // namespace nvx::catalog
