#pragma once
// The texts of an order's shipping label (recipient, sender, carrier, student, boxes),
// shared by every label output of the order screen, and the text label's lines.
#include <QList>
#include <QString>

namespace nvx::db {
class Connection;
class DataSet;
class Query;
}

namespace nvx::sales {

// What the label takes from the order header.
struct PedidoEtiqueta {
    QString cliforn;
    int entrega = 0;   // delivery address row, 0 for none
    QString transp;    // carrier code
    int caixas = 0;    // boxes (QTCOMPL)
    QString especie, peso;
    int aluno = 0;     // the party's student row, 0 for none
    int nped = 0;
    int nsite = 0;     // web-shop order number, 0 for none
    QString nf;        // invoice number, empty for none
};

// The header buffer's row with the screen's invoice number.
PedidoEtiqueta PedidoDoCabecalho(db::DataSet& cabecalho, const QString& nf);

// The label texts, named after the parameters of the label routines they feed.
struct EtiquetaPedido {
    QString vNome;      // the delivery contact, else the customer's company name or name
    QString vEnd;       // street line
    QString vBairro;    // district line
    QString vCEPCIDUF;  // postal code, city, state and country, two blanks apart
    QString vCEP;       // the postal code's digits
    QString cidade, estado, cep;  // as registered, for the recipient label reports
    QString vNomeEmpr, vEndEmpr, vCepEmpr;  // sender lines
    QString vTransp;    // carrier's name, empty without a carrier
    QString nomeAluno, serieAluno;  // empty without a student
    QString vCodigo;    // web-shop number, else the order number
    QString vNF, vPeso, especie;
    int caixas = 1;     // at least 1
    int nped = 0;
};

// Reads the customer ("C"), the delivery address, the carrier, the student, the
// country names and the company row of the data module.
EtiquetaPedido MontaEtiquetaPedido(db::Connection& conn, const PedidoEtiqueta& pedido);

// The address-label buffer reopened empty with the label's one row (never written
// to the database).
void PreencheMalaDir(db::Query& malaDir, const EtiquetaPedido& e);

// One line of the dot-matrix text label: its row from the top of the form.
struct LinhaEtiqueta {
    int linha;
    QString texto;
};
// One 12-row block per box, texts without accents after two blanks; the row after
// the last block gets a blank so that the form stops at the next label.
QList<LinhaEtiqueta> LinhasEtiquetaTexto(const EtiquetaPedido& e);

} // namespace nvx::sales
