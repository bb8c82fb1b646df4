#pragma once
#include <QString>

namespace nvx::core {
class TfrmStatus;
}

// The product merge: everything recorded under one product code (movements, stock,
// counts, marketplace and used-book rows) moved onto another code, and the first
// product's row settled and removed. A merge is whole or nothing: it runs in one
// transaction (a savepoint inside the caller's), and any failure but those of the
// marketplace and used-book steps undoes it and raises "Erro ao juntar os produtos
// (tabela X)." The gauge of the progress window, when one is given, moves per step.
namespace nvx::catalog {

// Moves every row of `antigo` onto `novo` and marks `novo` changed (CADLOCAL "S");
// the LIVROS rows stay. Equal codes raise "Os produtos selecionados possuem o mesmo
// código" and write nothing.
void JuntarLv(const QString& antigo, const QString& novo, core::TfrmStatus* janela = nullptr);

// Rewrites NBOOK from `antigo` to `novo` in one table, with one statement.
void JuntarProdutos(const QString& tabela, const QString& antigo, const QString& novo,
                    core::TfrmStatus* janela = nullptr);

// Settles the two LIVROS rows: with `flagDados` the kept code takes the excluded
// product's data, with `flagPr` its list and sale prices; the excluded row goes.
void ExcluirProdDupl(const QString& excluido, const QString& mantido, bool flagDados, bool flagPr, double prLista,
                     double prVenda);

// A complete merge in one transaction: JuntarLv, the "JuntarLv" row of the user log
// and ExcluirProdDupl with the excluded product's FLAGDADOS, FLAGPR, LIST and SELLPR.
void JuntarEExcluir(const QString& excluido, const QString& mantido, core::TfrmStatus* janela = nullptr);

// The same with the excluded product's flags and prices as the caller read them.
struct DadosExcluido {
    bool flagDados = false, flagPr = false;
    double prLista = 0, prVenda = 0;
};
void JuntarEExcluir(const QString& excluido, const QString& mantido, const DadosExcluido& dados,
                    core::TfrmStatus* janela = nullptr);

} // namespace nvx::catalog
