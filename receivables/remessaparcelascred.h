#pragma once
// The database side of the store-credit instalment remittance: the open boleto
// instalments of a period with their arrears class, and the file's confirmation, in
// which the file appears and the instalments sent are stamped as one step.
#include "platform/base/currency.h"

#include <QByteArray>
#include <QDate>
#include <QString>
#include <vector>

namespace nvx::db {
class Connection;
}

namespace nvx::receivables {

class ArquivoRemessa;

struct ParcelaCred {
    qint64 nreg = 0;
    QString nped, compl_, cliforn;
    QDate dtpgto;
    Currency valor;
    int parc = 1;  // the grouping's instalment number: 1 for COMPL empty or below 2
    QString imp;   // the arrears class: "0" in day, "1" one overdue, "2" more
    // Set once its detail is in the file.
    bool escrita = false;
    QString ndocto;
};

// The instalments due between the dates, of an order, with no document number, not
// in collection (COBRANCA null or false), open and by boleto; `pessoa` 1 keeps
// persons, 2 companies. The overdue instalments of each order (due before `hoje`,
// not written off) come from one grouped statement.
std::vector<ParcelaCred> FiltraParcelasCred(db::Connection& conexao, const QDate& inicio, const QDate& fim, int pessoa,
                                            const QDate& hoje);

// Writes `conteudo` into the file's private temporary file, stamps every instalment
// (IMP of each; NDOCTO, BANCO and CONTA of those written, each still as it was
// selected), renames the file over its name and commits, as one step. An
// instalment changed by another workstation fails the step with "Uma das parcelas
// foi alterada em outra estação. Filtre novamente."; any failure leaves no file and
// no stamp.
void GravaRemessaParcelasCred(db::Connection& conexao, ArquivoRemessa& arquivo, const QByteArray& conteudo,
                              const std::vector<ParcelaCred>& parcelas, const QString& codigo, const QString& conta);

} // namespace nvx::receivables
