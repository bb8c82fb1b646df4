#pragma once
#include <QString>

namespace nvx::core {

// The housekeeping commands of the main window: users and passwords, company and
// workstation parameters (a restart when the menu layout changed), the version
// history and update, the about box, the SQL console, the customer registry with
// its right-dependent tabs, and the two notices of routines not offered yet.
void MnuUsuariosClick();
void mntParametrosEmpresaClick();
void mntParametrosMaquinaClick();
void MnuSenhasClick();
// From a command "Todos"; from start-up, without a sender, only the new version.
void MnuHistVerClick();
void MnuAtVersaoClick();
// The schema and report packages on demand (server workstation only), and the SAT
// program's package.
void mntAtualizarSchemaseReportClick();
void mntDownloadSATClick();
void MnuSobreClick();
void SQLClick();
void CadCF();
void MnuDirDemoClick();
void BtnAjudaClick();

// Registers the commands above and the screens of this core opened by name
// (TFrmAltSen, TFrmSobre).
void registraComandosGerais();

} // namespace nvx::core
