#pragma once
// The collection letters and the balance per customer: the customers with open
// titles due in a period, their titles in one read for every customer written to,
// and the open balance of the logged-in branch per customer.
#include <QDate>
#include <QString>
#include <QStringList>

namespace nvx::db {
class Connection;
class MemDataSet;
class Query;
} // namespace nvx::db

namespace nvx::receivables {

struct CriteriosCarta {
    QDate inicio, fim;
    int pessoa = 0; // 0 both, 1 "F", 2 "J"
};

// The customers (of every branch) with open titles due in the period, with their
// address, contact, e-mail, ATIVO and the sum of the titles as VALOR, by name.
bool AbreClientesCarta(db::Query& lista, const CriteriosCarta& c);

// `carta` made anew with the letter lines' fields (cliforn, nome, endereco, num,
// complemento, bairro, contato, Email, NPED, fpg, ndocto, compl, dtpgto, vlpgto,
// Imprime, VisImp, NF, then the customer's cidade, estado and cep) and filled with
// the open titles of the customers `codigos` in the period, read in one statement:
// by customer name and code, each customer's titles by due date.
void CriaTabelaCarta(db::Connection& conn, db::MemDataSet& carta, const CriteriosCarta& c, const QStringList& codigos);

// The document of a letter line: the document number, else the invoice, else the
// order, then "/" and the instalment.
QString DocumentoCarta(const QString& ndocto, int nf, int nped, const QString& compl_);

// The open titles of the branch due in the period, summed per customer (cliforn,
// nome, valor) by name; true when any.
bool AbreSaldoPorCliente(db::Query& sdcli, const QDate& inicio, const QDate& fim, const QString& filial);

} // namespace nvx::receivables
