#pragma once
// The words of an SQL text as the server engine reads them, for the console's
// checks before a statement is run.
#include <QString>
#include <QStringList>

namespace nvx::core {

// Reads an SQL text by the lexical rules of PostgreSQL, which take in SQLite's:
// strings '…' (a doubled quote inside), E'…' with backslash escapes, B'…', X'…',
// N'…' and U&'…', dollar quotes $tag$…$tag$ (a "$" inside a name is part of the
// name), quoted names "…" and U&"…", line comments and nested block comments.
class LeitorSql {
public:
    explicit LeitorSql(const QString& sql);

    // The names the text mentions outside strings and comments, lower-cased, a
    // quoted name with its escapes undone.
    const QStringList& nomes() const { return nomes_; }
    // True when a ";" outside strings and comments is followed by anything but
    // blanks, comments and further semicolons.
    bool variasInstrucoes() const { return varias_; }
    // True when the text uses a form read here only in part (UESCAPE, a malformed
    // escape in a U&"…" name), which the checks refuse rather than guess.
    bool duvidoso() const { return duvidoso_; }

private:
    void le();
    qsizetype fimCitacao(qsizetype i, QChar aspa, bool barraEscapa) const;
    qsizetype fimComentario(qsizetype i) const;
    qsizetype fimCifrao(qsizetype i) const;
    void anota();
    void anotaNome(const QString& nome);

    const QString sql_;
    QStringList nomes_;
    bool varias_ = false;
    bool duvidoso_ = false;
    bool aposPontoEVirgula_ = false;
};

// True when `sql` holds one statement: nothing but blanks, comments and semicolons
// after its first ";" outside strings and comments.
bool UmaSoInstrucao(const QString& sql);

// True when `sql` names a function that runs SQL text or reaches the server's files,
// settings or sessions (the XML forms of queries, tables, cursors, schemas and
// databases, dblink, the server file readers, large-object import and export,
// set_config, reloading the configuration, ending or cancelling a session), or uses
// a form the reading cannot follow.
bool ChamaFuncaoVedada(const QString& sql);

} // namespace nvx::core
