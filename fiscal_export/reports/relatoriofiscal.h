#pragma once
#include "platform/base/currency.h"

#include <QDate>
#include <QString>
#include <vector>

namespace nvx::db {
class Connection;
}

namespace nvx::fiscal_export::reports {

// The invoices of a period as the fiscal reports list them: entries, exits, the
// company's own, cancelled, by operation, all operations, item sums by CFOP of sales
// and purchases, and sales by state. Always the one branch's; every value bound.

enum class ParteRelFisc { Cliente, Fornecedor, Filial, Todos };
enum class OrdemRelFisc { NotaFiscal, Alfabetica, Data };

struct CriteriosRelFisc {
    // "E", "S", "NE", "N", "O", "T", "C", "Cp" or "V".
    QString tipoRel;
    QDate inicio, fim;
    QString filial;
    ParteRelFisc parte = ParteRelFisc::Todos;
    QString cliforn;   // empty: every party
    QString tpnf;      // the document type's two letters; empty: every type
    OrdemRelFisc ordem = OrdemRelFisc::NotaFiscal;
    bool resumo = false;
    QString op;        // the operation of kind "O"
    // The company's state: an in-state sale with substitution prints no ICMS figures.
    QString ufEmpresa;
};

struct LinhaRelFisc {
    QDate dtcad, dtemissao;
    QString natop, codfiscal, es;
    int nf = 0;
    QString serie, tpnf, uf, cliforn, nome, razsocial, fj, cgc, inscr;
    Currency vlfrete, vlcontabil, baseicms, impicms, impipi, baseicmsst, impicmsst;

    bool cancelada() const { return es == QLatin1String("C"); }
};

// The rows of the criteria, in the report's order, cut and cleaned for printing:
// NATOP to 30 characters, NOME and RAZSOCIAL to 70, INSCR to its digits, and the ICMS
// figures of a substitution sale to an in-state buyer, a person or an unregistered
// buyer set to 0.
std::vector<LinhaRelFisc> SelecionaNotasFiscais(db::Connection& conexao, const CriteriosRelFisc& c);

// The registry letter of the parties of an operation when the report lists every
// party: "C" customers, "F" suppliers, "X" branches; empty for "B", "C", "G" and "H",
// whose party each invoice's own TIPOCF gives.
QString ParteDaOperacao(const QString& op);

} // namespace nvx::fiscal_export::reports
