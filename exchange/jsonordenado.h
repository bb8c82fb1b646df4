#pragma once
// A small JSON writer that keeps members in the order written (the supplier
// services read their order documents by position as well as by name).
#include <QByteArray>
#include <QString>
#include <QVector>

namespace nvx::exchange {

// Writes one document: objects and arrays opened and closed in turn, members named
// before their value. Every text is escaped; numbers are written with a point.
class JsonOrdenado {
public:
    JsonOrdenado& abreObjeto();
    JsonOrdenado& fechaObjeto();
    JsonOrdenado& abreLista();
    JsonOrdenado& fechaLista();
    // The name of the next member; `espaco` writes a blank after its colon.
    JsonOrdenado& chave(const QString& nome, bool espaco = false);
    JsonOrdenado& texto(const QString& valor);
    JsonOrdenado& inteiro(qint64 valor);
    // A number of cents written as a decimal without trailing zeros (2250 as 22.5).
    JsonOrdenado& centavos(qint64 valor);

    JsonOrdenado& texto(const QString& nome, const QString& valor) { return chave(nome).texto(valor); }
    JsonOrdenado& inteiro(const QString& nome, qint64 valor) { return chave(nome).inteiro(valor); }
    JsonOrdenado& centavos(const QString& nome, qint64 valor) { return chave(nome).centavos(valor); }

    const QByteArray& documento() const { return saida_; }

    // A text as a JSON string, quotes included.
    static QByteArray textoJson(const QString& valor);

private:
    void antesDoValor();
    QByteArray saida_;
    QVector<bool> vazio_; // per open level: nothing written in it yet
    bool aposChave_ = false;
};

// Money in cents from a value in reais, rounded to the cent.
qint64 EmCentavos(double reais);

} // namespace nvx::exchange
