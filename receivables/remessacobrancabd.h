#pragma once
// The database side of the collection agency's remittance: the overdue orders of a
// period with the counts of the screen, the file's records, and the confirmation in
// which the file appears and its instalments are put in collection as one step.
#include "platform/base/currency.h"

#include <QByteArrayList>
#include <QDate>
#include <QString>
#include <QStringList>
#include <vector>

namespace nvx::db {
class Connection;
}

namespace nvx::receivables {

class ArquivoRemessa;

struct PedidoCobranca {
    QString nped, cliforn;
    int qtde = 0;
    Currency valor;
};

struct FiltroCobranca {
    QDate inicio, fim, t2; // the period and the server date minus two days
    std::vector<PedidoCobranca> pedidos;
    int qtAtr = 0, qtAtr2 = 0, qtNvc = 0;
    Currency vlAtr, vlAtr2, vlNvc;
};

// The orders of customers with a document whose instalments are due in the period,
// open and not in collection (COBRANCA null or false); `pessoa` 1 persons, 2
// companies. The later counts come from one grouped statement.
FiltroCobranca FiltraCobranca(db::Connection& conexao, const QDate& inicio, const QDate& fim, int pessoa, const QDate& t2);

// The patterns that produce a file: "SENARC" and "GNN".
bool PadraoCobranca(const QString& padrao);

struct ArquivoCobranca {
    QByteArrayList linhas;
    std::vector<qint64> parcelas; // the instalments sent
    QStringList avisos;           // the debtors whose phone went as zeros
};

// The records of the file: header, then per order its debtor, its debt and its
// instalments ("SENARC" every open one from the start of the period, "GNN" those of
// the period), then the trailer.
ArquivoCobranca MontaArquivoCobranca(db::Connection& conexao, const FiltroCobranca& filtro, const QString& padrao,
                                     const QString& cgcEmpresa, const QString& razaoEmpresa, const QDate& hoje);

// Writes the file, puts each instalment sent in collection while it is still open
// and out of collection, renames the file over its name and commits, as one step;
// "Uma das parcelas foi alterada em outra estação. Filtre novamente." when one is
// no longer so, nothing written then.
void GravaCobranca(db::Connection& conexao, ArquivoRemessa& arquivo, const QByteArray& conteudo,
                   const std::vector<qint64>& parcelas);

} // namespace nvx::receivables
