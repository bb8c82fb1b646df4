#pragma once
#include <QString>

class QSqlQuery;

namespace nvx::db {
class Connection;
}

namespace nvx::fiscal_export {

struct DocumentoAtual;
struct EstadoExportacao;

// The columns of an `NFISCAL` row and of its party's `CLIFORN` row that decide how
// the document is identified in the files.
struct LinhaNotaFiscal {
    QString TIPOCF;
    QString NF;
    QString SERIE;
    QString ES;
    QString CLIFORN;
    QString TPNF;
    QString UF;
};

struct LinhaParticipante {
    QString CGC;
    QString INSCR;
    QString ESTADO;
    QString codbacen;
};

// The item table and party type of a document by its `TIPOCF`.
void tabelaDoDocumento(const QString& tipocf, DocumentoAtual& doc);

// Fills the current document from its invoice row and party: item table, party
// type, CNPJ and state registration as the files carry them, state, model, series,
// number and the key selecting its rows (bound by the writers). Answers false,
// with `erro` set, for an invoice of an unknown type.
bool preparaDocumento(const LinhaNotaFiscal& nf, const LinhaParticipante& parte, DocumentoAtual& doc, QString* erro);

// Makes the invoice row the run's current document: its table and key, and unless
// `tipoArq` is "Unid" its party (read from `CLIFORN`, with its country's central-bank
// code from `PAISES`) and identification. Answers
// false, with `erro` set, for an invoice of an unknown type.
bool AbreDetNF(db::Connection& conexao, EstadoExportacao& estado, const LinhaNotaFiscal& nf, const QString& tipoArq,
               QString* erro);

// The item rows of the run's current document, joined to their operation headers:
// "NFCFOP" sums them per CFOP and ICMS rate, "Unid" gives their product and unit,
// anything else gives every column of the rows. Every value is bound.
QSqlQuery& abreItensNF(db::Connection& conexao, const EstadoExportacao& estado, const QString& tipoArq);

} // namespace nvx::fiscal_export
