#pragma once
#include "core/forms/tfrmmodfiltro.h"
#include "platform/db/query.h"
#include "shipping/atendimento/textosatendimento.h"

#include <functional>

class QTableView;

namespace nvx::core {
class TFrmModRel;
}

namespace nvx::shipping::atendimento {

// "Recebimento por Localização": what the branch received since the last run, product
// by product, by stock location, to be put away.
class TFrmRecLocal : public core::TFrmModFiltro {
public:
    explicit TFrmRecLocal(QWidget* parent = nullptr);
    ~TFrmRecLocal() override;

    QLabel* Inicio;
    QLabel* Fim;
    QTableView* DBGrid1;
    db::Query AxRecLv;

    void BtnImpClick();
    bool ImpMatricial();
    // The text pages of the listed rows for lines of `largura`, `limite` lines a page.
    QList<PaginaTexto> PaginasTexto(int largura, int limite);

    std::function<void(core::TFrmModRel&)> SaidaRelatorio;

protected:
    void BtnVisClick(QObject* Sender) override;
};

} // namespace nvx::shipping::atendimento
