/*
 * Runs the clearing of negative stock from a screen that first warns against casual use. The
 * inherited executa is handed the work and supplies its progress callback; the header number that
 * comes back decides between a message and LblOK.
 */
#include "stock/ajustes/tfrmajneg.h"
#include "core/forms/componentes.h"
#include "core/sistema/tdm.h"
#include "platform/db/connection.h"
#include "platform/ui/ui.h"
#include "stock/ajustes/ajustenegativo.h"

#include <QLabel>
#include <QVBoxLayout>

namespace nvx::stock {

TFrmAjNeg::TFrmAjNeg(QWidget* parent) : TFrmRotinaEstoque(parent)
{
    setObjectName(QStringLiteral("FrmAjNeg"));
    setWindowTitle(QStringLiteral("Ajuste de Estoque Negativo"));
    for (const char* linha : {"IMPORTANTE: Só utilize esta rotina em casos", "extremos. Prefira sempre o ajuste manual, com",
                              "descrição dos motivos."})
        Corpo->addWidget(core::CriaRotulo(this, "LblAviso", linha));
}

void TFrmAjNeg::BtnOKClick()
{
    ResultadoAjusteNegativo r;
    // r is filled through a reference and read right after, so executa must have finished the work
    // when it returns.
    executa([&r](const std::function<void(int, int)>& progresso) {
        r = AjustaEstoqueNegativo(core::DM->connection(), progresso);
    });
    if (r.nped == 0) {
        ui::showMessage(QStringLiteral("Não existem ajustes de estoque a serem efetuados."));
        return;
    }
    LblOK->setVisible(true);
}

} // namespace nvx::stock
