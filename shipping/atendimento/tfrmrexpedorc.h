#pragma once
#include "core/forms/tfrmmodrel.h"

namespace nvx::db {
class DataSet;
}

namespace nvx::shipping::atendimento {

// "Atendimento de Orçamentos": the serving queue as picking lists, one customer a
// page with its delivery (or own) address.
class TFrmRExpedOrc : public core::TFrmModRel {
public:
    explicit TFrmRExpedOrc(db::DataSet& fila, QWidget* parent = nullptr);

    // The group header's texts of the queue's current row.
    void GrupoBeforePrint();
    QString TextoCliente, TextoEndereco;

private:
    db::DataSet& fila_;
};

// "Atendimento de Orçamentos" by publisher and title: one group a publisher.
class TFrmREdTit : public core::TFrmModRel {
public:
    explicit TFrmREdTit(db::DataSet& fila, QWidget* parent = nullptr);

    void GrupoBeforePrint();
    QString TextoEditora;

private:
    db::DataSet& fila_;
};

} // namespace nvx::shipping::atendimento
