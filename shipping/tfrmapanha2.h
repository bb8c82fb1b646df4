#pragma once
#include "shipping/tfrmapanhabase.h"

namespace nvx::shipping {

// "Itens a Separar (Apanha)": numbered picking waves of the branch, the newest shown
// and printed per publisher with the shelf location.
class TFrmApanha2 : public TFrmApanhaBase {
public:
    explicit TFrmApanha2(QWidget* parent = nullptr);

    QPushButton* BtnExcluiApanha;

    void FormCreate();
    void BtnExcluiApanhaClick();

protected:
    QString perguntaNovoRel() const override;
    void carrega() override;
    void EdtCFChange() override;
    QList<separacao::PaginaTexto> paginas(const separacao::CabecalhoTexto& cab) override;
    void previsualiza() override;
    QString colunaFiltro() const override { return QStringLiteral("PUBLISHER"); }
    QString textoTodos() const override { return QStringLiteral("Todas as Editoras"); }
};

} // namespace nvx::shipping
