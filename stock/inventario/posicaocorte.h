#pragma once
#include <QString>

namespace nvx::db {
class Connection;
}

// The hand corrections of the cut-off position (EST_CORTE and its holders'
// breakdown EST_CORTE_CSG), each one transaction. A product row always ends with
// EXAME and CONSIG the sums of its breakdown and SDANT = DISP + OUTS + EXAME - CONSIG.
namespace nvx::stock {

// The available quantity and the unit value of the product typed, then the row
// recomputed from its breakdown.
void GravaPosicaoCorte(db::Connection& conexao, const QString& filial, const QString& nbook, int disp, double preco);
// The product row and its breakdown rows together.
void ExcluiPosicaoCorte(db::Connection& conexao, const QString& filial, const QString& nbook);
// One holder's quantity; the product row changes when it is saved itself.
void GravaQtdeDetalheCorte(db::Connection& conexao, const QString& filial, const QString& nbook, const QString& op,
                           const QString& cliforn, int qtde);
void ExcluiDetalheCorte(db::Connection& conexao, const QString& filial, const QString& nbook, const QString& op,
                        const QString& cliforn);

} // namespace nvx::stock
