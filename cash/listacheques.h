#pragma once
#include <QDate>
#include <QString>
#include <QStringList>

namespace nvx::db {
class DataSet;
class Query;
}

namespace nvx::cash {

// The customers' cheques (financial rows of form "CH") of the working branch: the
// selection of the cheque list and its text for the receipt printer.

enum class BaixaCheque { Todos, Previstos, Realizados };

struct CriteriosCheques {
    QString filial;
    // Opened from the cash screen: the closing's (or the register's and day's) cheques
    // not cancelled; customer, salesperson, cheque and write-off play no part then.
    bool doFechamento = false;
    QDate emissao;           // posting date; when valid the period plays no part
    QDate inicio, fim;       // due period; either end may be open
    QString cliente;         // empty: every customer
    QString vendedor;        // empty: every salesperson
    QString cheque;          // empty: every cheque number
    BaixaCheque baixa = BaixaCheque::Todos;
    QString caixa;           // register; empty: any
    int fechamento = 0;      // closing number; 0: any
};

// Opens `crec` (on the data module's connection) on the cheques of the criteria,
// by due date: dtpgto, cliforn, nome, telres, descricao, fpg, vlpgto, ndocto,
// compl, vendedor, nped, norc, NF. Every value is bound.
void AbreCheques(db::Query& crec, const CriteriosCheques& c);

// The list on a receipt printer of `largura` columns, from `crec`'s first row on.
QStringList TextoCheques(db::DataSet& crec, int largura, const QString& empresa, const QString& titulo,
                         const QString& subtitulo);

} // namespace nvx::cash
