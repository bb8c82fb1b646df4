#pragma once
// The fixed-column files of the update server: the version file "CTRVERSAO" and the version-notes index "HISTVERSAO".
#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>

namespace nvx::core {

// "CTRVERSAO": per line the key (columns 1-10: "ARQSQL" or a system code), then on
// the "ARQSQL" line the newest instruction file number (11-18), on a system line the
// version (11-18), the release date "dd/mm/yy" (19-26) and "BKP" (27-29) when the
// database must be backed up first.
struct ArquivoVersao {
    int arqSql = 0;
    QString versao;
    QDate data;
    bool backup = false;
};

// Reads the file's bytes (as verified) for the system code `sistema` (upper case,
// cut to 10). False when the file lacks the "ARQSQL" line or the system line, or
// one of them is malformed.
bool LeArquivoVersao(const QByteArray& conteudo, const QString& sistema, ArquivoVersao& v);

// A date "dd/mm/yy" of the update server's files, its year read as 20yy; invalid
// when malformed.
QDate DataArquivoVersao(const QString& texto);

// "HISTVERSAO": columns 1-11 the system word, 12-18 the version, 19-26 the release
// date. The lines of one word are consecutive and ascending; the file's last line is
// never an entry.
struct NotaVersao {
    QString versao;
    QDate data;
};

// The entries of `palavra` newer than `ultima` (compared as text), in file order,
// from the file's bytes (as verified).
QList<NotaVersao> NotasNovas(const QByteArray& conteudo, const QString& palavra, const QString& ultima);

// The notes file of a version: the word, the version's digits and ".TXT".
QString ArquivoNotas(const QString& palavra, const QString& versao);

} // namespace nvx::core
