#pragma once
// Block 0 of the SPED Fiscal file: the company and the period, its accountant, and
// every party, unit and product the later blocks name.
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <vector>

namespace nvx::fiscal_export::sped {

struct ExecucaoSPED;

// Checks, before anything is written, that the company and its accountant are there.
void VerificaBloco0(ExecucaoSPED& x);
void Bloco_0(ExecucaoSPED& x);
// The accountant's 0100 of the logged-in branch (the same in both SPED files).
void Registro0100(ExecucaoSPED& x);

// The 0150 of a party ("C", "F" or "X" and its code), once per participant code.
void Cad_Participante(ExecucaoSPED& x, const QString& vTipoCF, const QString& vCliforn);
// The 0150 of each pair (columns TIPOCF and CLIFORN), in their order, the parties read
// with grouped statements.
void Cad_Participantes(ExecucaoSPED& x, const std::vector<QVariantMap>& pares);
// The participant code of a document's party: its kind and code, or with the
// installation "3088" the CNPJ/CPF digits ("0" abroad).
QString CodigoParticipante(ExecucaoSPED& x, const QString& vTipoCF, const QString& vCliforn);
// The CNPJ/CPF digits of a party, "0" for one abroad.
QString AchaCNPJ(ExecucaoSPED& x, const QString& vtipoCF, const QString& vCodigo);
// The registry letter of a party kind: "CL" "C", "FF" "F", any other "X".
QString LetraCadastro(const QString& vTipoCF);
// The LIVROS row of each code (`temLivro` false when the code has no single row) and
// its type's TIPO_PRODUTO row (empty when the type has no single row), in the codes'
// order, read with grouped statements.
struct ProdutoLido {
    bool temLivro = false;
    QVariantMap livro;
    QVariantMap tipo;
};
std::vector<ProdutoLido> LeProdutos(ExecucaoSPED& x, const QStringList& codigos);
// Whether the product has examination ("1") or consignment ("2") stock rows.
bool Tem_K(ExecucaoSPED& x, const QString& Op, const QString& vNbook);

} // namespace nvx::fiscal_export::sped
