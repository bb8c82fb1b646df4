#pragma once
#include "core/forms/tfrmmodfiltro.h"
#include "platform/db/query.h"

#include <functional>

class QDateEdit;
class QLineEdit;

namespace nvx::core {
class GrupoRadio;
}

namespace nvx::shipping::atendimento {

class TFrmRDifPed;

// "Diferença Pedido x Recebido": the differences between supplier orders and what was
// received, per received operation of a period, optionally of one supplier and one
// kind of operation, previewed or printed.
class TFrmDifPed : public core::TFrmModFiltro {
public:
    explicit TFrmDifPed(QWidget* parent = nullptr);
    ~TFrmDifPed() override;

    QLineEdit* DBCF;
    QToolButton* BtnCF;
    QLabel* LblCF;
    QDateEdit* dtInicio;
    QDateEdit* dtFim;
    core::GrupoRadio* RGOp;
    db::Query DifPed;

    void BtnCFClick();
    void DBCFChange();

    // The report made, previewed (false) or printed; tests read it here.
    std::function<void(TFrmRDifPed&, bool imprimir)> SaidaRelatorio;

protected:
    void BtnVisClick(QObject* Sender) override;
    void formShow() override;
};

} // namespace nvx::shipping::atendimento
