#pragma once
// The export files of the event computers, branches and counter, written in their
// layouts. No user interface: the routine screen shows the message each answers.
#include <QDate>
#include <QDateTime>
#include <QString>
#include <functional>

namespace nvx::db {
class Connection;
class DataSet;
}

namespace nvx::mail {

// Records done of how many; the screen moves its gauge and repaints.
using ProgressoExportacao = std::function<void(int feitos, int total)>;

struct ResultadoExportacao {
    bool gerado = false;
    QString mensagem; // for the user, shown by the screen when not empty
};

// The congress sales of the period (order date from `inicio` to `fim`, both
// included), sales and returns, with each order's customer, items, receivables,
// cash entries and fiscal document. `hoje` is the server's date of the header.
ResultadoExportacao GeraExpVendaCongresso(db::Connection& conexao, const QString& caminho, const QDate& inicio,
                                          const QDate& fim, const QDate& hoje, const ProgressoExportacao& progresso = {});

// The header of a transfer ("T"), branch order ("P") or event stock ("E") file.
struct CabecalhoItens {
    QChar tipo;
    QString filial;
    int nped = 0;
    double total = 0;
    QString nf, serie;
    QDate data; // the server's
};

// The transfer ("T", code 2) or branch order ("P", code 6) file: the header and one
// line per item of `itens` (the order buffer: NBOOK, QTDE, PRLISTA, PRUNIT), walked
// without moving its cursor.
ResultadoExportacao GeraTransfSaida(const QString& caminho, const CabecalhoItens& cabecalho, db::DataSet& itens,
                                    const ProgressoExportacao& progresso = {});
// The event stock file ("E", code 4): the same lines, the header's branch and order
// right-aligned.
ResultadoExportacao GeraExportEstCrg(const QString& caminho, const CabecalhoItens& cabecalho, db::DataSet& itens,
                                     const ProgressoExportacao& progresso = {});

// The stock rows of `filial` whose quantities do not add up to zero.
ResultadoExportacao GeraExportEstoque(db::Connection& conexao, const QString& caminho, const QString& filial,
                                      const ProgressoExportacao& progresso = {});

// The coupon registers not yet exported, under the database's named lock of this
// export: rows at 0 (and at 1, left by a run that stopped) written and, once the file
// is in place, set to 3. `hoje` is the server's date of the header.
ResultadoExportacao GeraExpVCX(db::Connection& conexao, const QString& caminho, const QString& filialDest,
                               const QDate& hoje, const ProgressoExportacao& progresso = {});

} // namespace nvx::mail
