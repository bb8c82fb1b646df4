#pragma once
#include "core/forms/tfrmmanpagecontrol.h"
#include "core/forms/vinculocoluna.h"

#include <vector>

class QComboBox;
class QGroupBox;
class QLineEdit;

namespace nvx::core {
class GrupoRadio;
}

namespace nvx::cash {

// "Cadastro de Formas de Pagto": the payment forms over the data module's FPG (its
// filter of credit forms off while the registry is open). Adding and deleting forms,
// and their structural fields, need the support right.
class TFrmFPG : public core::TFrmManPageControl {
public:
    explicit TFrmFPG(QWidget* parent = nullptr);
    ~TFrmFPG() override;

    void Incluir() override;
    void Confirmar() override;
    void Cancelar() override;
    void Excluir() override;

    QLineEdit *DBCodigo, *DBNome, *DBPrazo1, *DBPrazo2, *DBTaxa1, *DBTaxa2, *DBTextoECF, *DBCnpjCred, *DBCnpjInt,
        *DBLojaMkt;
    QComboBox *DBAtivo, *DBParc, *DBTipoPg, *DBConta, *DBTPag, *DBTBand;
    core::GrupoRadio* RgCtaRec;
    QGroupBox *GrpPrazo, *GrpTaxa, *GrpNFe;

protected:
    void TabelaMudou(db::DataSetChange mudanca) override;
    void formClose() override;

private:
    bool editando() const;
    std::vector<core::VinculoColuna> listas_;
    bool suporte_ = false;
    bool montado_ = false; // the table tells of changes before the controls exist
};

} // namespace nvx::cash
