#pragma once
// The database side of the loose remittance: the instalments a search offers for
// the picked list, the orders of instalments paid or cancelled while in collection,
// and the two confirmations, in which the file appears and the instalments are
// stamped as one step.
#include "platform/base/currency.h"

#include <QByteArrayList>
#include <QDate>
#include <QString>
#include <vector>

namespace nvx::db {
class Connection;
class Query;
}

namespace nvx::receivables {

class ArquivoRemessa;

// One row of the picked list as the files take it.
struct ParcelaAvulsa {
    qint64 nreg = 0;
    QString nped, compl_, cliforn;
    QDate dtpgto;
    Currency valor;
    QString baixa;  // "Baixa/Pagos": the instalment's BAIXA as it was picked
    QString ndocto; // "Avulsos": the document number written for it
};

// Opens `q` on the customers' instalments of order `nped` (when above 0) or of the
// customers whose name begins with `nome`: with `cobranca` those in collection,
// otherwise those open, without document number and not in collection (COBRANCA
// null or false). Ordered by order and instalment.
void AbreCandidatosAvulsos(db::Query& q, bool cobranca, int nped, const QString& nome);

// Opens `q` on every instalment in collection of the orders that have one paid or
// cancelled ("S" or "E") in collection and not paid through the agency.
void AbreBaixadosCobranca(db::Query& q);

// Stamps each instalment with its document number, the bank and the account while it
// is still open, without document number and not in collection, then renames the
// file over its name and commits, as one step. "Uma das parcelas foi alterada em
// outra estação. Filtre novamente." when one is no longer so; nothing stays then.
void GravaRemessaAvulsa(db::Connection& conexao, ArquivoRemessa& arquivo, const QByteArray& conteudo,
                        const std::vector<ParcelaAvulsa>& parcelas, const QString& banco, const QString& conta);

// The write-off file of the agency: the header "0", a record "3" per paid ("04") or
// cancelled ("03") instalment, the trailer "9". The open ones stay out.
struct BaixaCobranca {
    QByteArrayList linhas;
    std::vector<ParcelaAvulsa> escritas;
    int emAberto = 0;
};
BaixaCobranca MontaBaixaCobranca(const std::vector<ParcelaAvulsa>& parcelas, const QString& cgcEmpresa,
                                 const QString& razaoEmpresa, const QDate& hoje);

// Writes the write-off file; with `baixar` each instalment written is taken out of
// collection while it is still in collection with the BAIXA it was picked with.
// Then the file is renamed over its name and the step commits; nothing stays when
// any part fails.
void GravaBaixaCobranca(db::Connection& conexao, ArquivoRemessa& arquivo, const QByteArray& conteudo,
                        const std::vector<ParcelaAvulsa>& escritas, bool baixar);

} // namespace nvx::receivables
