#pragma once
#include "core/forms/tfrmmanpagecontrol.h"

class QCheckBox;
class QLabel;
class QLineEdit;

namespace nvx::exchange {

// "Estoque de Fornecedores": the on-line suppliers of FFEXT over the data module's
// FFExt (the main window reopens it with every row around the screen), listed by
// code, name and priority. The password is never shown: its field starts empty over
// "(gravada)", what is typed replaces it and an empty field keeps it; the token is
// shown masked. A new supplier gets its tables (TabelaDoFornecedor) in the same
// transaction as its row.
class TFrmEstForn : public nvx::core::TFrmManPageControl {
public:
    explicit TFrmEstForn(QWidget* parent = nullptr);

    // Picks the supplier in the supplier registry: its code goes into CODIGO.
    void BtnFornClick();
    // LblForn shows the registry's name of a 6-character code, else nothing.
    void DBCodigoChange();
    // A new token (Catavento) or key of the run (Inovação) for the stored row; an
    // edit not saved yet is saved first.
    void BtnTokenClick();
    // Checks the name of a new supplier, seals a typed password and saves the row,
    // with the new supplier's tables, in one transaction.
    void Confirmar() override;

    QLineEdit* DBCodigo = nullptr;
    QToolButton* BtnForn = nullptr;
    QLabel* LblForn = nullptr;
    QLineEdit* DBNome = nullptr;
    QCheckBox* DBAtivo = nullptr;
    QLineEdit* DBServidor = nullptr;
    QLineEdit* DBNomeBD = nullptr;
    QLineEdit* DBUsuario = nullptr;
    QLineEdit* EdSenha = nullptr;
    QLineEdit* DBEstMin = nullptr;
    QLineEdit* DBCodCliente = nullptr;
    QLineEdit* DBPrioridade = nullptr;
    QCheckBox* DBPedAut = nullptr;
    QLineEdit* DBCodTransp = nullptr;
    QCheckBox* DBDropShipping = nullptr;
    QCheckBox* DBSincPlace = nullptr;
    QLineEdit* DBToken = nullptr;
    QLabel* LblToken = nullptr;
    QPushButton* BtnToken = nullptr;

protected:
    bool HaDadosDigitados() const override;
    void TabelaMudou(nvx::db::DataSetChange mudanca) override;

private:
    void mostraSegredos();
};

} // namespace nvx::exchange
