#include "cash/tfrmcfcx.h"
#include "platform/base/utf8.h"
#include "platform/ui/ui.h"

namespace nvx::cash {

// The cheque and audit lists of a day or a closing are built with their own screens;
// until they are, the cash screen says so.
void TFrmCFCx::VisCheques(const QString&)
{
    ui::showMessage(u8("A relação de cheques ainda não está disponível nesta versão."));
}

void TFrmCFCx::VisAuditoria(const QString&)
{
    ui::showMessage(u8("A auditoria ainda não está disponível nesta versão."));
}

} // namespace nvx::cash
