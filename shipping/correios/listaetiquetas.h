#pragma once
// The web-shop desk's list of Correios parcels without screen: gathering the
// invoiced orders, the marks, the recipient of a parcel, the weight and size of an
// order, and the objects of a posting list.
#include <QDate>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

namespace nvx::db {
class Connection;
}

namespace nvx::correios {

// The branch's contract number; empty when the branch has none.
QString contratoDaFilial(db::Connection& c, const QString& filial);
// The carrier codes of the contract's services, in code order.
QStringList servicosDoContrato(db::Connection& c, const QString& contrato);

// Adds an ETIQUETAS row for every invoiced order of the branch from `inicio` on
// (before `anterior` when it is later: only the days a scan has not covered) that
// travels by a service of the contract; an order listed already keeps its row, even
// on two workstations gathering at once. Answers the refusal, empty when gathered.
QString IncluiEtiquetas(db::Connection& c, const QString& filial, const QDate& inicio, const QDate& anterior);

// NSITE of an order: the marketplace code of its web-shop order, else the site number.
QString AchaCodMkt(db::Connection& c, int nsite);

// The rows of the branch with status `st` from `inicio` on.
int QtdeMarcada(db::Connection& c, const QString& filial, int st, const QDate& inicio);

// Who a parcel goes to: the delivery address `entrega`, or the customer's own when it
// is below 1.
struct Destinatario {
    QString nome, endereco, num, complemento, bairro, cidade, estado, cep, telefone;
};
Destinatario leDestinatario(db::Connection& c, const QString& cliforn, int entrega);
// The recipients of several parcels (customer code and delivery address of each),
// read a few hundred at a time, in the order given.
QList<Destinatario> leDestinatarios(db::Connection& c, const QList<QPair<QString, int>>& parcelas);

// The recipient elements of a posting-list object.
QString DestinatarioNacional(const Destinatario& d, int nf);

// Weight (g) and size (cm) of an order's parcel as the posting list writes them
// (decimal comma); `problemas` holds one line per item without weight or size.
struct Dimensoes {
    bool ok = false;
    QString peso, altura, largura, comprimento;
    QStringList problemas;
};
Dimensoes ChecaDimensoes(db::Connection& c, int nped);
// The same for several orders in one statement, in the order of `npeds`.
QList<Dimensoes> ChecaDimensoes(db::Connection& c, const QList<int>& npeds);

// A labelled row going into a posting list.
struct LinhaPlp {
    int nped = 0, nf = 0, entrega = 0;
    QString nome, cliforn, etiqueta, servico;
};
// The objects of a posting list from its rows in order: the rows whose order lacks
// weight or size are left out (`recusados`) and described in `problemas`.
struct ObjetosPlp {
    QString objetos;
    QStringList etiquetas; // without check digit, 12 characters
    QList<int> npeds, recusados;
    QStringList numeros;   // the labels of `npeds` as stored, with their check digit
    QString problemas;
};
ObjetosPlp ObterPLPCorreios(db::Connection& c, const QString& contrato, const QList<LinhaPlp>& linhas);

// Status `st` on the rows `npeds` (one transaction); with `somenteDe`, only on the
// rows that still have that status.
void marcaSituacao(db::Connection& c, const QList<int>& npeds, int st, int somenteDe = -1);

} // namespace nvx::correios
