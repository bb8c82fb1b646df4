#pragma once
#include "core/forms/tfrmmanpagecontrol.h"
#include "platform/db/query.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;
class QTableView;

namespace nvx::catalog {

// "Contratos de Direito Autoral": per title, the authors who receive a share of its
// rights and how often they are paid. The authors of the contract on screen wait in
// ItDirAut's memory and are stored with the contract, in one transaction; cancelling
// the contract leaves nothing of them.
class TFrmCtDirAut : public nvx::core::TFrmManPageControl {
public:
    explicit TFrmCtDirAut(QWidget* parent = nullptr);
    ~TFrmCtDirAut() override;

    void Incluir() override;
    void Alterar() override;
    void Visualizar() override;
    void Confirmar() override;
    void Cancelar() override;
    void GrdManutencaoDblClick() override;

    void BtnProdClick();
    void BtnIncAutorClick();
    void BtnAltAutorClick();
    void BtnExcAutorClick();
    void BtnOKAutorClick();
    void BtnCancAutorClick();
    void BtnAutorClick();
    // Locks (false) or frees the number, date and product, and reads the authors.
    void AbreAutor(bool acao);

    db::Query ItDirAut;

    QLineEdit* DBContrato;
    QDateEdit* DBData;
    QLineEdit* DBNbook;
    QPushButton* BtnProd;
    QLineEdit* DBNome;
    QCheckBox* DBAtivo;
    QStackedWidget* PgAutores;
    QTableView* GrdAutor;
    QPushButton* BtnIncAutor;
    QPushButton* BtnAltAutor;
    QPushButton* BtnExcAutor;
    QLineEdit* DBAutor;
    QPushButton* BtnAutor;
    QComboBox* DBAcerto;
    QLineEdit* DBPerc;
    QPlainTextEdit* DBObs;
    QPushButton* BtnOKAutor;
    QPushButton* BtnCancAutor;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void mostraAutor();
    db::DataSetModel* modeloAutores_ = nullptr;
};

} // namespace nvx::catalog
