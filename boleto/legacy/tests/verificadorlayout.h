#pragma once
// An independent reader of CNAB 400 remittance files that checks their structure.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace verificador {

// The records of a file: each line without its CR LF.
QList<QByteArray> registros(const QByteArray& arquivo);

// A hand-written reference file: blocks of "de-ate [valor]" lines ("[c]*" fills
// the range), "--" between records, "#" comments; each position and each record
// of `largura` bytes checked as it is read. Answers the file's bytes, CR LF after
// every record.
QByteArray referencia(const QString& caminho, int largura);

// Positions `de` to `ate` (1-based, inclusive) of a record.
QByteArray campo(const QByteArray& registro, int de, int ate);

// Where a bank's detail record keeps a title's fields, as the bank's layout gives them.
struct PosicoesTitulo {
    int nossoNumeroDe, nossoNumeroAte;
    int nomeSacadoAte; // the payer's name starts at 235
};
PosicoesTitulo posicoesTitulo(const QByteArray& banco);

// What is wrong with the file of `banco` ("033"...) holding `titulos` titles:
// every line 400 bytes of 32-126 followed by CR LF (the last too), sequence
// numbers 1..n in 395-400, header "01REMESSA01", trailer "9", and the trailer
// count and sum of the banks that carry them. Empty when all holds.
QStringList problemas(const QByteArray& arquivo, const QByteArray& banco, int titulos);

// The same for a 500-column file of bank 001: every line 500 bytes of 32-126
// and CR LF, header "0002", details "01", trailer "99" counting the lines before it.
QStringList problemas500(const QByteArray& arquivo, int titulos);

} // namespace verificador
