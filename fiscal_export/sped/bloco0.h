#pragma once
// Block 0 of the SPED Fiscal file: the company and the period, its accountant, and
// every party, unit and product the later blocks name.
#include <QString>

namespace nvx::fiscal_export::sped {

struct ExecucaoSPED;

// Checks, before anything is written, that the company and its accountant are there.
void VerificaBloco0(ExecucaoSPED& x);
void Bloco_0(ExecucaoSPED& x);
// The accountant's 0100 of the logged-in branch (the same in both SPED files).
void Registro0100(ExecucaoSPED& x);

// The 0150 of a party ("C", "F" or "X" and its code), once per participant code.
void Cad_Participante(ExecucaoSPED& x, const QString& vTipoCF, const QString& vCliforn);
// The participant code of a document's party: its kind and code, or with the
// installation "3088" the CNPJ/CPF digits ("0" abroad).
QString CodigoParticipante(ExecucaoSPED& x, const QString& vTipoCF, const QString& vCliforn);
// The CNPJ/CPF digits of a party, "0" for one abroad.
QString AchaCNPJ(ExecucaoSPED& x, const QString& vtipoCF, const QString& vCodigo);
// The registry letter of a party kind: "CL" "C", "FF" "F", any other "X".
QString LetraCadastro(const QString& vTipoCF);
// Whether the product has examination ("1") or consignment ("2") stock rows.
bool Tem_K(ExecucaoSPED& x, const QString& Op, const QString& vNbook);

} // namespace nvx::fiscal_export::sped
