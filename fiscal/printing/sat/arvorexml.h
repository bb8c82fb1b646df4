#pragma once
#include "fiscal/nfe_model/tdatetime.h"
#include "platform/base/currency.h"

#include <QString>
#include <QXmlStreamAttributes>

#include <vector>

// A coupon file parsed once by an XML stream reader into its elements in
// document order, and the reads the coupon readers make of it: a group by its
// name (with case) inside another, the n-th of a name, and the fields of a
// group by their tag in any letter case, as text, integer, decimal, date or
// time. A missing group or field reads empty or zero.
namespace nvx::cfe {

class TArvoreXML {
public:
    // The whole document, as the group to search in.
    static constexpr int Documento = -1;
    // A group that is not there: every read from it is empty.
    static constexpr int Ausente = -2;

    // Parses the text; false when it is not well formed, with the line of
    // the fault in *linha.
    bool Carregar(const QString& texto, qint64* linha);

    // The name of the root element; empty before a successful load.
    QString Raiz() const;

    // The n-th (1-based) element named `nome` inside `dentro`; Ausente when none.
    int Grupo(int dentro, QStringView nome, int n = 1) const;
    // Every element named `nome` inside `dentro`, in document order.
    std::vector<int> Grupos(int dentro, QStringView nome) const;

    // The trimmed text of the first element inside `grupo` whose tag is
    // `nome` in any letter case; empty when none.
    QString Texto(int grupo, QStringView nome) const;
    // The trimmed value of the group's own attribute; empty when absent.
    QString Atributo(int grupo, QStringView nome) const;

    // Digits only; 0 when empty or not a number.
    int Inteiro(int grupo, QStringView nome) const;
    // "." or "," as separator, rounded to four places; 0 when unreadable.
    Currency Decimal(int grupo, QStringView nome) const;
    double Real(int grupo, QStringView nome) const;
    // "yyyymmdd" and "hhmmss"; zero when empty; a malformed value raises
    // nfe::EConvertError naming the tag.
    nfe::TDateTime Data(int grupo, QStringView nome) const;
    nfe::TDateTime Hora(int grupo, QStringView nome) const;

private:
    struct No {
        QString nome;
        QString texto;
        int fim = 0;        // one past the last element inside it
        int atributos = -1; // its attributes in atributos_, when it has any
    };
    // The elements inside `dentro`: [inicio, fim).
    void Faixa(int dentro, int& inicio, int& fim) const;

    std::vector<No> nos_;
    std::vector<QXmlStreamAttributes> atributos_;
};

} // namespace nvx::cfe
