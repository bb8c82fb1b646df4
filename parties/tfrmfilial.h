#pragma once
#include "core/forms/tfrmmanpagecontrol.h"

#include <memory>

class QComboBox;
class QLineEdit;

namespace nvx::parties {

// "Cadastro de Filiais": the company's branches, the CLIFORN rows of kind "X" over
// the data module's Filial, and the branch picker of the other screens. Adding and
// changing go to the company-parameters screen, which writes the branch's EMPRESA
// row and its party row; while that screen is not available the record page edits
// the branch row itself.
class TFrmFilial : public nvx::core::TFrmManPageControl {
public:
    explicit TFrmFilial(QWidget* parent = nullptr);
    ~TFrmFilial() override;

    void Incluir() override;
    void Alterar() override;
    void Visualizar() override;
    // Saving a branch row edited on the record page: the state, the city and the
    // documents checked first.
    void Confirmar() override;
    void Cancelar() override;
    // Refused for the branch in use and for a branch with movements; otherwise the
    // branch's company rows and its party row go together.
    void Excluir() override;
    void GrdManutencaoDblClick() override;
    void DBEstadoChange();
    // On leaving the state: one missing from TABICMS is refused.
    bool DBEstadoExit();

    bool SoAlterar = false;

    QLineEdit* DBCodigo;
    QComboBox* DBEstado;
    QComboBox* DBCidade;
    QLineEdit* DBNomeCidade;
    QLineEdit* DBFiliacao;

protected:
    void formShow() override;
    void formClose() override;
    void TabelaMudou(nvx::db::DataSetChange mudanca) override;

private:
    // The company-parameters screen on the branch's EMPRESA row (`codigo` empty for a
    // new branch); false when that screen is not available here.
    bool parametrosEmpresa(const QString& codigo);
    void mostraFicha();

    std::unique_ptr<QObject> saidaEstado_;
    bool edita_ = false;
    bool montado_ = false;
};

} // namespace nvx::parties
