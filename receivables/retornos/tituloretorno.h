#pragma once
// A bank return file read into title lines: what each line asks of which title,
// before anything touches the database.
#include "platform/base/currency.h"

#include <QDate>
#include <QList>
#include <QString>
#include <stdexcept>

namespace nvx::receivables {

// The layouts of the return screen's "Tipo", in the order of its items.
enum class LayoutRetorno { Cnab400 = 0, Cnab240 = 1, Cbr643 = 2 };

// What a title line does to its title.
enum class AcaoRetorno {
    Pagar,      // written off as paid, with its cash rows
    Registrar,  // the bank's registration stored (bank number, settings code, account)
    Recusar,    // released to go again in the next remittance, and a history line
    Historico   // only a history line
};

// How the title of a line is found.
enum class CasamentoRetorno {
    Documento,          // NDOCTO, then characters 3 to 10, then the number (479, 409, 422)
    DocumentoOuBanco,   // NDOCTO or NROBANCO, then the same two steps (001)
    DocumentoSenaoBanco, // NDOCTO, or NROBANCO when the document is blank (356)
    // The readers that find the title chiefly by its bank number and check its customer:
    Cef,         // 104: NROBANCO containing the key, then the document's steps
    Bradesco237, // NDOCTO, or characters 3 to 12 of NROBANCO when the document is blank
    Bradesco399, // NDOCTO, or NROBANCO when the document is blank
    Santander,   // NDOCTO as the document or the company's number, or NROBANCO when blank (033, 353)
    Itau,        // NROBANCO, then its first 11 characters, then NDOCTO (341)
    Nenhum       // no title is searched: only the history line
};

struct TituloRetorno {
    int linha = 0;           // 1-based line of the file
    QString ocorrencia;      // the bank's occurrence code
    QString documento;       // the company's reference as the bank echoes it
    QString nroBanco;        // the bank number of the title, when the layout carries one
    QDate data;              // occurrence (payment) date
    QDate dtCred;            // bank credit date
    QDate vencto;            // due date compared by the first two matching steps; null: no test
    Currency valor;          // value paid
    AcaoRetorno acao = AcaoRetorno::Historico;
    CasamentoRetorno casamento = CasamentoRetorno::Documento;
    QString texto;           // the history text after the line's name; empty: no line
    QString registro;        // the bank number stored on a registration
    bool nomeDoTitulo = false; // the matched title's NDOCTO names the line (356)
    bool nomePeloBanco = false; // the history line names the bank number (356's refusals)
    // The readers matched by bank number:
    QString referencia;      // the line's name in the history (104)
    QString status;          // the status word of the occurrence (237, 399, 033, 353)
    QString motivo;          // the reason shown after some texts
    QString empresa;         // the company's number of the title (033, 353)
    QString deslocado;       // 104's document shifted by one place (installation "3104"); empty: no such step
    Currency valorTitulo;    // the title's value as the bank has it (341)
};

struct ArquivoRetorno {
    QString banco;                // the bank code of the header
    QList<TituloRetorno> titulos; // in file order
};

// A file that cannot be applied: the message names the line where there is one.
class ErroRetorno : public std::runtime_error {
public:
    explicit ErroRetorno(const QString& mensagem) : std::runtime_error(mensagem.toStdString()) {}
    QString mensagem() const { return QString::fromStdString(what()); }
};

} // namespace nvx::receivables
