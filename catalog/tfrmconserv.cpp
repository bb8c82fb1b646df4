/*
 * Sets up a maintenance form over DM->Conserv, with a grid of order and description and a card
 * holding one edit for each, while TFrmCadFiltrado supplies the rest of the behaviour.
 */
#include "catalog/tfrmconserv.h"

#include "core/forms/componentes.h"
#include "core/sistema/tdm.h"
#include "platform/db/datasetmodel.h"
#include "platform/db/query.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

namespace nvx::catalog {

using nvx::core::DM;

// Works directly on the data module's dataset, not on a query of its own, so that dataset must
// outlive the form and its cursor is shared.
TFrmConserv::TFrmConserv(QWidget* parent) : TFrmCadFiltrado(&DM->Conserv, QStringLiteral("DESCRICAO"), parent)
{
    setObjectName(QStringLiteral("FrmConserv"));
    setWindowTitle(QStringLiteral("Cadastro de Especialidades/Estantes"));
    setToolTip(QStringLiteral("Cadastro de Conservação de Usados"));
    Modelo()->setColumns({QStringLiteral("ORDEM"), QStringLiteral("DESCRICAO")},
                         {QStringLiteral("Ordem"), QStringLiteral("Descrição")});
    BtnVisualizar->hide();

    core::CriaRotulo(TbsFicha, "LblDescricao", "Descrição")->setGeometry(16, 40, 80, 16);
    DBDescricao = new QLineEdit(TbsFicha);
    DBDescricao->setObjectName(QStringLiteral("DBDescricao"));
    DBDescricao->setMaxLength(50);
    DBDescricao->setGeometry(16, 58, 360, 22);
    core::CriaRotulo(TbsFicha, "LblOrdem", "Ordem")->setGeometry(16, 88, 60, 16);
    DBOrdem = new QLineEdit(TbsFicha);
    DBOrdem->setObjectName(QStringLiteral("DBOrdem"));
    DBOrdem->setGeometry(16, 106, 60, 22);
    // Binding ties each edit to its column, so no code here copies values between them.
    VinculaCampo(DBDescricao, QStringLiteral("DESCRICAO"));
    VinculaCampo(DBOrdem, QStringLiteral("ORDEM"));
}

} // namespace nvx::catalog
