#pragma once
// An INI text held in memory: sections and keys matched without regard to case, keys listed in file order.
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVector>

namespace nvx::nfe {

class TNvIniEmMemoria {
public:
    // Replaces the whole content by these lines ("[section]", "key=value", ";" comments).
    void DefinirLinhas(const QStringList& linhas);
    void Limpar();

    bool SecaoExiste(const QString& secao) const;
    // The value of the key, or `padrao` when the section or the key is missing.
    QString LerTexto(const QString& secao, const QString& chave, const QString& padrao = QString()) const;
    // The keys of the section as written in the file, in file order.
    QStringList Chaves(const QString& secao) const;
    QStringList Secoes() const;

private:
    struct Secao {
        QString nome;
        QStringList chaves;                 // as written, in file order
        QHash<QString, QString> valores;    // upper-case key -> value (first occurrence)
    };
    const Secao* Achar(const QString& secao) const;

    QVector<Secao> secoes_;
    QHash<QString, int> indice_;            // upper-case section name -> position
};

} // namespace nvx::nfe
