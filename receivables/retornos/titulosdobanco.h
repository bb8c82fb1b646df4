#pragma once
// The boleto titles of one bank, read once per return file and looked up in memory by
// the keys its reader compares: the document, the bank number, parts of it.
#include "platform/base/currency.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QMultiHash>
#include <QSet>
#include <QString>
#include <QVariantList>
#include <vector>

class QSqlQuery;

namespace nvx::db {
class Connection;
}

namespace nvx::receivables {

// The matched receivable of a title line, as the write-offs need it.
struct TituloFin {
    int nreg = 0;
    QString baixa, ndocto, nominal, compl_, cliforn, filial, nrobanco;
    int nped = 0;
    QDate dtpgto;
    Currency vlvencto, vldesc, vlpgto;
    // The customer (CLIFORN of TIPO "C"), read with the title where a reader checks it.
    QString clienteCodigo, clienteNome;
    bool clienteSpc = false;
};

// The columns a return reads of a title, and the filter of the titles it may match:
// boleto titles ("BR", "BS") of the bank bound first (its code and "%"), or sent
// unprinted with no bank yet, never a cancelled one.
QString ConsultaTitulosRetorno(const QString& condicao);
// The title of the current row of a statement built by ConsultaTitulosRetorno.
TituloFin TituloDaConsulta(const QSqlQuery& q);

// The keys of one bank's titles, read once per return file: a bank's whole history of
// boletos may be there, so only the keys are kept, and the title itself is read by its
// NREG when a line matches it.
class TitulosDoBanco {
public:
    // The keys a file's lines will look up: only the titles holding one are kept.
    struct Procurados {
        QSet<QString> documentos, numeros, meios, prefixos;
        QHash<int, QSet<QString>> trechos; // substrings of NROBANCO, by their length
        bool todos = false;                // a key that only a scan of every title finds
        bool quer(const QString& ndocto, const QString& nrobanco) const;
    };
    // Reads the keys of the titles of bank `banco` ("237") that a return of it may
    // match and that hold one of the keys `procurados`.
    void carrega(db::Connection& conexao, const QString& banco, const Procurados& procurados);

    // The titles (their positions, in the order of NREG) whose ...
    QList<int> porDocumento(const QString& ndocto);   // NDOCTO is this
    QList<int> porNumero(const QString& nrobanco);    // NROBANCO is this
    QList<int> porMeio(const QString& parte);         // NROBANCO's characters 3 to 12 are this
    QList<int> comecandoCom(const QString& prefixo);  // NROBANCO begins with this
    QList<int> contendo(const QString& chave);        // NROBANCO holds this

    int nreg(int i) const { return chaves_[size_t(i)].nreg; }
    // The title as it stands now in this connection's step, with its customer.
    TituloFin titulo(db::Connection& conexao, int i) const;
    QDate dtpgto(int i) const { return QDate::fromJulianDay(chaves_[size_t(i)].dtpgto); }
    // The title registered under a new bank number by this file.
    void registrado(int i, const QString& nrobanco);

private:
    struct Chave {
        int nreg = 0;
        qint64 dtpgto = 0; // Julian day
        QString ndocto, nrobanco;
    };
    enum Indice { PorDocumento, PorNumero, PorMeio, PorPrefixo };
    QMultiHash<QString, int>& indice(Indice qual);
    static QString chaveDe(Indice qual, const Chave& c);

    std::vector<Chave> chaves_;
    // Each index built when a reader first asks for it.
    QHash<int, QMultiHash<QString, int>> indices_;
    // The bank numbers' substrings by their length, built when a key of it is first asked.
    QHash<int, QMultiHash<QString, int>> trechos_;
};

} // namespace nvx::receivables
