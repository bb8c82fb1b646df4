#pragma once
#include <QHash>
#include <QVariant>
#include <QString>
#include <functional>

namespace nvx::db {
class Connection;
}

// The customer of an order that a shop sends (the web shop's order file, the
// marketplace's sales sheet) written into CLIFORN under one rule: a customer the shop
// created (TIPO_CLI "S") takes the shop's data; any other customer found by the same
// document only gets its empty columns filled, and an address that differs from the
// stored one goes in as a delivery row, with a LOGUS "DifCliSite" row that records
// the difference. The shop's document is never allowed to rewrite someone else's
// billing data. Runs in the caller's transaction on the data module's connection (the
// new customer's code is taken there); shows no message.
namespace nvx::exchange::webshop {

// An address as the shop gives it: texts already in the stored case.
struct EnderecoSite {
    QString contato; // the delivery contact; for a delivery address empty means none
    QString endereco, numero, complemento, bairro, cidade, cep, uf, telefone;
    QString regiaoExterior; // appended to the city of a foreign address
    int pais = 0;           // above 0: a foreign address, UF "EX"
    friend bool operator==(const EnderecoSite&, const EnderecoSite&) = default;
};

struct ClienteSite {
    QString codigoSite; // the shop's own code, noted in OBS of a new customer
    QString obs;        // OBS of a new customer in place of the shop's code
    QString nome;
    QString contato;    // the customer's CONTATO; empty: the shop gives none, the column is left alone
    EnderecoSite endereco;
    QString celular, cgc, email, inscr, vendedor;
    bool estrangeiro = false;
    bool semTelefones = false; // the shop gives no phones nor e-mail: TELRES, CELULAR, EMAIL left alone
    bool buscaPorNomes = false; // without a document, found by NOME and CONTATO
    EnderecoSite entrega; // contato empty: no delivery address
    friend bool operator==(const ClienteSite&, const ClienteSite&) = default;
};

struct GravacaoClienteSite {
    QString codigo;       // CLIFORN.CODIGO of the customer
    double descn = 0;     // its DESCN
    bool novo = false;    // created now
    int entregaDiferente = 0; // ENTREGA.NREG of the differing address, 0 when none
    int entrega = 0;          // the order's delivery row: the shop's delivery address, else the differing one
    QString nome;             // the NOME its row holds now
};

// A customer row as GravaClienteSite reads it: its values by upper-case column name;
// empty when none was found.
using LinhaClienteSite = QHash<QString, QVariant>;

// The customer found by its CPF/CNPJ (by INSCR for a foreigner without one, or by the
// names when `buscaPorNomes`), created, updated or filled by the rule; then the order's
// delivery row. A CPF/CNPJ given that fails its check digits (or has none) raises
// std::invalid_argument with the check's message; database errors reach the caller.
GravacaoClienteSite GravaClienteSite(db::Connection& c, const ClienteSite& cliente);
// The same for a run that writes many customers: a new customer's code taken by
// `novoCodigo` (more cheaply than one by one), and the town codes found kept in
// `municipios` (by state and city) for the run's next addresses.
GravacaoClienteSite GravaClienteSite(db::Connection& c, const ClienteSite& cliente,
                                     const std::function<QString()>& novoCodigo, QHash<QString, int>& municipios);
// The same with the row the lookup by CPF/CNPJ finds read beforehand in the caller's
// transaction (`achado`, empty for none; LeClientesSite), used when the customer has one.
GravacaoClienteSite GravaClienteSite(db::Connection& c, const ClienteSite& cliente,
                                     const std::function<QString()>& novoCodigo, QHash<QString, int>& municipios,
                                     const LinhaClienteSite* achado);
// The rows GravaClienteSite finds by CPF/CNPJ for each of `cgcs` (as the lines give
// them), read in a few statements: by each given value, the first customer in code
// order whose CGC is its digits or the value itself, an empty row when there is none.
QHash<QString, LinhaClienteSite> LeClientesSite(db::Connection& c, const QStringList& cgcs);

// The check message GravaClienteSite raises for the customer's CPF/CNPJ, empty when it
// takes it: for a caller that settles before writing anything whether a line can go in.
QString ErroDocumentoSite(const ClienteSite& cliente);

// The ENTREGA row of the customer with this street (compared as stored), inserted
// when there is none; answers its NREG.
int GravaEntregaSite(db::Connection& c, const QString& codigo, const EnderecoSite& entrega);

} // namespace nvx::exchange::webshop
