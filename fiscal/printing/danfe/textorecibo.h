#pragma once
// A piece of receipt text made of the receipt's own tags and of printed text,
// kept apart so that the line rules measure only what prints and data from
// outside never acts as a tag or a command byte.
#include <QList>
#include <QString>

namespace nvx::danfe {

class TextoRecibo {
public:
    // A tag of the receipt's own, printed as it is.
    TextoRecibo& tag(const QString& tag);
    // The receipt's own words (they hold no tag).
    TextoRecibo& fixo(const QString& texto);
    // A value from the document, the settings or the database: printed as
    // written, whatever tags or control bytes it holds.
    TextoRecibo& dado(const QString& texto);

    // What prints, without the tags.
    QString Impresso() const;
    // The tagged text on one line (breaks of the text itself kept).
    QString Marcado() const;
    // The tagged text with what prints wrapped to `colunas`; each tag stays
    // where it was among the printed characters.
    QString Quebrado(int colunas) const;

private:
    enum Tipo { Tag, Fixo, Dado };
    struct Parte {
        Tipo tipo;
        QString texto;
    };
    TextoRecibo& junta(Tipo tipo, const QString& texto);
    QString emite(const Parte& parte, const QString& texto) const;

    QList<Parte> partes_;
};

} // namespace nvx::danfe
