#pragma once
// One boleto of a remittance file as the writers take it: the work-list entry with
// its payer read, and the receivables it stands for.
#include "platform/base/currency.h"
#include "receivables/pagadorboleto.h"

#include <QDate>
#include <QString>
#include <vector>

namespace nvx::receivables {

struct EntradaRemessa {
    QString NDOCTO;
    QString NROBANCO; // the stored bank number (the nosso número with its digit)
    QString CLIFORN;
    QDate DTVENCTO;
    Currency VALOR;
    PagadorBoleto pagador;
    // The MOVFIN rows the boleto stands for: one instalment, or every row of a grouping.
    std::vector<int> nregs;
    int linhaLista = 0; // the entry's record number in the work list
};

} // namespace nvx::receivables
