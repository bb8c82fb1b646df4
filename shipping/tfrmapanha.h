#pragma once
#include "shipping/tfrmapanhabase.h"

namespace nvx::shipping {

// "Itens a Separar por Cliente": one picking list per branch, replaced by each
// build, shown and printed per customer.
class TFrmApanha : public TFrmApanhaBase {
public:
    explicit TFrmApanha(QWidget* parent = nullptr);

    void FormCreate();

protected:
    QString perguntaNovoRel() const override;
    void carrega() override;
    void EdtCFChange() override;
    QList<separacao::PaginaTexto> paginas(const separacao::CabecalhoTexto& cab) override;
    void previsualiza() override;
    QString colunaFiltro() const override { return QStringLiteral("CLIFORN"); }
    QString textoTodos() const override { return QStringLiteral("Todos os clientes"); }
};

} // namespace nvx::shipping
