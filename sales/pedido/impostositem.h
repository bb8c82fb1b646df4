#pragma once
#include <QString>

// The fiscal data and tax values of one invoice item: the current row of the item
// buffer AuxPed or of the data module's movement query Mov.
namespace nvx::db {
class DataSet;
}

namespace nvx::sales {

// What the calculation needs to know of the operation and the party.
struct ParametrosImpostoItem {
    QString es;           // "S" exit, "E" entry
    QString op;           // operation code
    QString uf;           // party's state, "EX" abroad; empty counts as the branch's
    QString tpnf;         // document type: "NE", "NF", "NC" ...
    QString serie;
    QString fj;           // "F" individual, "J" legal person
    QString origemNF;     // "Manual", "Dev/Acerto" or other, may be empty
    QString uso;          // "Comercial", "Consumo", "Imobilizado", "Mudança", "DevolucaoSAT"
    QString cfopDigitado; // CFOP the user typed, may be empty
    bool contribuinte = false;
    bool simples = false; // the party is in the simple regime
};

// Computes the item's fiscal data on the row of `origem` ("AUX" AuxPed with its
// value in VALOR, "MOV" Mov with its value in VLVENDA) and posts it. Answers "OK";
// "TPPROD" when the product type lacks data (the row is left as it was); "CEST"
// when computed but the type of a tax-substitution item has no CEST; "ERRO" when
// the calculation failed (the row is left as it was).
QString CalculaImpostosItem(const QString& origem, const ParametrosImpostoItem& p);

// The same on any item row whose value column is `colunaValor`.
QString CalculaImpostosItem(db::DataSet& linha, const QString& colunaValor, const ParametrosImpostoItem& p);

} // namespace nvx::sales
