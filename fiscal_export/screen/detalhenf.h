#pragma once
#include <QString>

namespace nvx::fiscal_export {

struct DocumentoAtual;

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
};

// The item table and party type of a document by its `TIPOCF`.
void tabelaDoDocumento(const QString& tipocf, DocumentoAtual& doc);

// Fills the current document from its invoice row and party: item table, party
// type, CNPJ and state registration as the files carry them, state, model, series,
// number and the key selecting its rows (bound by the writers). Answers false,
// with `erro` set, for an invoice of an unknown type.
bool preparaDocumento(const LinhaNotaFiscal& nf, const LinhaParticipante& parte, DocumentoAtual& doc, QString* erro);

} // namespace nvx::fiscal_export
