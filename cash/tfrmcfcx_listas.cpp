#include "cash/tfrmauditoria.h"
#include "cash/tfrmcfcx.h"
#include "cash/tfrmcheques.h"

#include <QLineEdit>

namespace nvx::cash {

// The cheques and the audit events of the day, register and closing on the screen.
void TFrmCFCx::VisCheques(const QString& tipo)
{
    TFrmCheques::ListaDoCaixa(EdData->text(), EdCaixa->text(), EdNFecha->text(), tipo);
}

void TFrmCFCx::VisAuditoria(const QString& tipo)
{
    TFrmAuditoria::ListaDoCaixa(this, EdData->text(), EdCaixa->text(), EdNFecha->text(), tipo);
}

} // namespace nvx::cash
