#pragma once
#include <QFile>
#include <QString>

namespace nvx::consignment {

// The problems an import finds, written to "MSG_" + the imported file's name in upper
// case, beside the imported file (Windows-1252, lines ending in CR LF). It is made
// before anything is written, so an import that cannot report writes nothing.
class ArquivoMensagens {
public:
    // Creates (or empties) the file and writes its title and an empty line; false
    // when it cannot be created.
    bool cria(const QString& arquivoImportado, const QString& titulo);
    void linha(const QString& texto);
    void fecha();
    // Closes and deletes the file (a clean check).
    void remove();
    bool temLinhas() const { return linhas_ > 0; }
    // "MSG_" + the imported file's name in upper case.
    QString nome() const;
    QString caminho() const { return f_.fileName(); }

private:
    QFile f_;
    int linhas_ = 0;
};

} // namespace nvx::consignment
