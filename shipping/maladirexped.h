#pragma once
// The label buffer of the shipping desk: the marked orders of its list turned into
// one row per volume (or per order for the waybill and the carrier report), with the
// addressee, the carrier, the invoice and the company's sender lines.
#include <QList>
#include <QString>
#include <QStringList>

namespace nvx::db {
class DataSet;
class Query;
} // namespace nvx::db

namespace nvx::shipping {

// The models of the expedition screen, by their place in its list.
enum ModeloExped {
    kMatricial1Coluna = 0,
    kMatricial2Colunas = 1,
    kLaser2Colunas = 2,
    kMatricialGrande = 3,
    kCaixaComRemetente = 4,
    kLaser1Coluna = 5,
    kCaixaSemRemetente = 6,
    kArgoxOS214TT = 7,
    kZebraTLP2844 = 8,
    kPimacoA4262 = 9,
    kMinuta = 10,
    kRelTransportadora = 11,
    kArgoxPlus = 12,
    kArgoxPlusSemRemetente = 13,
    kArgoxPlusEscolar = 14,
    kZebraDestRemetente = 15,
    kPimaco6183 = 16,
    kDestinatario10x15 = 17,
    kDestinatario10x75 = 18,
};

// The company's sender lines: its name, street line and postal-code line, and phone.
struct Remetente {
    QString nome, endereco, cepCidUf, cep, cidade, estado, telefone;
};
// The working branch's company row.
Remetente RemetenteEmpresa();

// What a run of the buffer gives besides its rows, one entry per buffer row.
struct MalaDirGerada {
    int volumes = 0;          // the volumes of the batch's orders (models 10 and 11)
    QList<qint64> pedidos;    // the operation's own order number (web-shop orders too)
    QStringList alunos;       // the student text of the operation (models 12 and 14)
};

// Reopens the buffer empty: its rows stay in memory and are never written to the
// table of the same name.
void AbreMalaDir(nvx::db::Query& malaDir);

// Reopens `malaDir` empty and fills it from the rows of `ctr` whose IMP is "S", in
// list order, for the model; `clientes` is true when the list holds customers (their
// home phone goes to TEL). Deliveries, carriers, salespeople, countries, students,
// receivables and invoices are read once for the whole batch. Control characters in
// the party's data become blanks. The order list is left on its first row.
MalaDirGerada GeraMalaDir(nvx::db::DataSet& ctr, int modelo, bool clientes, nvx::db::Query& malaDir);

// Control characters (below 32) replaced by a blank: a text that goes to a printer
// line by line.
QString SemControle(const QString& texto);

} // namespace nvx::shipping
