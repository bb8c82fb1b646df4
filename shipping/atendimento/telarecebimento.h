#pragma once
#include "shipping/atendimento/recebimentos.h"

#include <functional>

class QLabel;
class QWidget;

namespace nvx::core {
class TFrmModRel;
}
namespace nvx::db {
class Query;
}

namespace nvx::shipping::atendimento {

// What both receipt screens share: the run after its question, the labels of the
// current report's first and last receipt, and the branch's rows.

// Asks, runs and tells: true when new rows were written.
bool NovoRelatorioRecebimentos(DestinoRecebimento destino);

// `Inicio` and `Fim` from the branch's current range; both empty without rows.
void MostraFaixaRecebimento(QLabel* inicio, QLabel* fim);

// Opens `q` on the branch's rows with the party's name (NOMECLI) of the kind the
// code's length gives, ordered as `ordem` (columns of AXRECLV).
void AbreRecebimentos(db::Query& q, const QString& ordem);

// A receipt list's report under the screen's title: handed to `saida` when the screen
// has one, else shown in the viewer.
void MostraRelatorioRecebimento(core::TFrmModRel& r, const QString& titulo,
                                const std::function<void(core::TFrmModRel&)>& saida);

} // namespace nvx::shipping::atendimento
