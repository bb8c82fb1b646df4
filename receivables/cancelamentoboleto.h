#pragma once
// Boletos undone, without UI: a bank 001 remittance file the bank refused, whose open
// titles lose their document number and bank data so that they can be sent again;
// and one open boleto, single (its boleto data cleared) or grouped (the grouped titles
// restored as open receivables, the boleto cancelled). Each is one transaction.
#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>
#include <stdexcept>

namespace nvx::db {
class Connection;
}

namespace nvx::receivables {

// A refusal of either undo: nothing was written; the screen shows the message.
class ErroCancelamento : public std::runtime_error {
public:
    explicit ErroCancelamento(const QString& mensagem) : std::runtime_error(mensagem.toStdString()) {}
    QString mensagem() const { return QString::fromStdString(what()); }
};

// The file to undo, as read whole, and who undoes it.
struct ArquivoCancelar {
    QByteArray conteudo;
    QString nome;         // the file name recorded
    QString codigoSetBol; // the boleto settings code chosen
    QString usuario;
    QDateTime agora;      // the server's date and time
};

struct ResultadoCancelamento {
    int limpos = 0;          // titles cleared
    QStringList semTitulo;   // "Linha N: documento D" of lines matching no single open title
};

// Undoes a bank 001 remittance: the header must be bank 001's and every detail line
// must carry a numeric document number (else refused whole, naming the line); the
// file must not have been undone before ("Este arquivo já foi cancelado em … por …").
// A title is cleared only when exactly one open title of the settings code has the
// line's order, instalment and document number. `progresso` gets each line number.
ResultadoCancelamento CancelaArquivoBancoBrasil(db::Connection& conexao, const ArquivoCancelar& arquivo,
                                               const std::function<void(int)>& progresso = {});

// The text of the question before cancelling the boleto `nreg` (ending with "Deseja
// realmente cancelar este boleto?"): for a grouped boleto its grouped titles, its
// value and discount, and the warning to issue a new one; for a boleto already sent
// to the bank the warning to cancel it there.
QString PerguntaCancelaBoleto(db::Connection& conexao, qint64 nreg);

// Cancels the open boleto `nreg` listed with bank number `nrobanco`. A boleto of
// one instalment loses NROBANCO, BANCO, REM_BANCO and NDOCTO and stays open; a
// grouped one gets its titles back from AGRFIN, loses its own discount cash rows
// (which must add up to its VLDESC) and is marked "E". Raises ErroCancelamento when
// the boleto is no longer open with that number or the discount rows do not tally.
void CancelaBoleto(db::Connection& conexao, qint64 nreg, const QString& nrobanco);

} // namespace nvx::receivables
