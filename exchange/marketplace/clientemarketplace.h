#pragma once
#include <QString>

namespace nvx::db {
class Connection;
}

namespace nvx::exchange::marketplace {

// The buyer and the recipient of a marketplace order as the sheet gives them.
struct ClienteMarketplace {
    QString cgc;       // CPF or CNPJ, as typed
    QString nome;      // the buyer
    QString contato;   // the recipient
    QString endereco, numero, complemento, bairro, cidade, cep, uf;
};

// The customer an order goes to and its delivery address (ENTREGA.NREG, 0 for none).
struct ClienteGravado {
    QString codigo;
    int entrega = 0;
};

// True for an empty document and for a CPF (11 digits) or CNPJ (14 digits) whose check
// digits hold; a document that fails is no key to a customer.
bool DocumentoValido(const QString& cgc);

// The customer of an imported site order, on the caller's transaction. Found by the
// document (its digits or as typed), or without one by the buyer's and recipient's
// names (upper-cased). A customer the sites created (TIPO_CLI "S") takes the sheet's
// name, address and document; any other customer only gets its empty columns filled,
// so what the shop registered is never overwritten. A new customer is made with
// `obs`. When the parcel goes to someone other than the buyer, or to an address other
// than the customer's own, the delivery row of that street is used (made when missing).
ClienteGravado GravaClienteMarketplace(db::Connection& c, const ClienteMarketplace& d, const QString& obs);

} // namespace nvx::exchange::marketplace
