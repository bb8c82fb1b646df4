#pragma once
#include <QDateTime>
#include <QString>

namespace nvx::db {
class Connection;
class MemDataSet;
} // namespace nvx::db

namespace nvx::consignment {

// The workbook allocation report of a branch (table APOSTILAS): the workbooks the
// branch holds shared out among the open items of its schools' quotes, the quote
// authorised first served first. No message boxes here; the screen tells the user.

// The newest report time of the branch's rows; invalid when the branch has none.
QDateTime HoraRelatorioApostilas(db::Connection& c, const QString& filial);

struct GeracaoApostilas {
    bool ok = false;        // a new report was written
    QString erro;           // why not, in the user's words
    int linhas = 0;         // allocated items written
    QDateTime hora;         // the new report's time
};

// "&Novo Rel": one transaction under the branch's report lock (its EMPRESA row; on
// PostgreSQL a second workstation is refused at once with "Tem outro usuário
// utilizando esta rotina neste momento. Verifique"). The branch's rows are deleted
// first, so that a sale of a quote in progress is waited for, then the open workbook
// items and the stock are read and allocated per product, in authorisation order, at
// most one item of a product served partly. Nothing to allocate ("Não existem
// apostilas a atender") or any failure keeps the previous report.
GeracaoApostilas GeraRelatorioApostilas(db::Connection& c, const QString& filial);

// The order list of the screen (AbreAtPed): the branch's waiting quotes and the branch
// orders addressed to it, by number, with their sums and completion class `perc`.
// `lista` is made again with the columns nped, dtped, cliforn, nome, fj, vendedor,
// nsite, stsite, instituicao, vlped, fpg, entrega, autoriza, conf, transp, aluno,
// TQTDE, TQTBAIXA, TQTNAT, TQTSEP and perc.
void AbreAtPed(db::Connection& c, const QString& filial, db::MemDataSet& lista);

// The completion class of an order: 0 nothing allocated, 1 below 50 %, 2 from 50 %,
// 3 all of it; 0 also when the served share is 0 or less or nothing was ordered.
int ClasseAtendimento(int tqtde, int tqtbaixa, int tqtnat, int tqtsep);

// What a recorded sale of the quote `nped` changes in the report, run inside the
// sale's posting: the quote's rows removed and, for a web-shop order, its status 99
// (finished) or 97 with the status log row naming the sale's document. Rows already
// gone (a report rebuilt meanwhile) are nothing to remove.
void BaixaApostilasVendidas(db::Connection& c, int nped, const QString& nf, const QString& serie, const QString& tpnf);

} // namespace nvx::consignment
