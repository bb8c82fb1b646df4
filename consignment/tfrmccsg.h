#pragma once
#include "consignment/produtosconsignados.h"
#include "core/forms/tfrmmodfiltro.h"
#include "platform/db/query.h"

class QCheckBox;
class QComboBox;
class QLineEdit;

namespace nvx::core {
class GrupoRadio;
}

namespace nvx::consignment {

// "Produtos Consignados": the books suppliers hold here in consignment and not yet
// settled, item by item per supplier or one line per supplier.
class TFrmCCsg : public core::TFrmModFiltro {
public:
    explicit TFrmCCsg(QWidget* parent = nullptr);

    QLineEdit* EdtForn;
    QToolButton* BtnEditora;
    QLabel* LblEditora;
    QLineEdit* dtInicio;
    QLineEdit* dtFim;
    QLineEdit* EdtCod;
    QLineEdit* EdtTit;
    QLineEdit* EdtAutor;
    QPushButton* BtnPesq;
    QComboBox* EdtSecao;
    core::GrupoRadio* Ordem;
    QCheckBox* Resumo;

    db::Query LvCsg, ResConsig;

    // The criteria of the fields; false after "Data inválida" (the focus on the end date).
    bool ChecaDt(CriteriosConsignados& k);
    void BtnVisClick(QObject* Sender) override;
    void BtnPesqClick();
    void BtnEditoraClick();
    void EdtFornChange();

protected:
    void showEvent(QShowEvent* e) override;

private:
    QString cabecalho(const CriteriosConsignados& k, bool detalhe) const;
};

} // namespace nvx::consignment
