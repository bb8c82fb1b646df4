#pragma once
#include <QString>
#include <QStringList>

namespace nvx::db {
struct ConnectionParams;
}

namespace nvx::core {

// The connection file norvane.cfg: up to four lines (server as host or host:port,
// server folder, password, database name), each stored as three-digit decimal
// groups, one per character: the character's code plus an offset fixed for that
// line. The four offsets are the installation setting "Banco/DeslocamentosCfg"
// ("d1,d2,d3,d4"); the program and the installation tool read the same setting.
QList<int> offsetsCfg();

// The clear text of one stored line (index 0 to 3). A line whose length is not a
// multiple of three loses its last one or two digits. *ok is false when a group is
// not a number or gives no valid character.
QString DecodificaLinhaCfg(const QString& stored, int index, bool* ok = nullptr);
// The stored form of a clear line; *ok is false when a character cannot be coded.
QString CodificaLinhaCfg(const QString& clear, int index, bool* ok = nullptr);

struct NorvaneCfg {
    QString servidor;      // host or host:port
    QString pastaServidor; // server folder, without trailing "/"
    QString senha;
    QString banco;         // empty means "nvdados"

    QString nomeBanco() const { return banco.isEmpty() ? QStringLiteral("nvdados") : banco; }
    // The stored lines, and the file written with them.
    QStringList linhas(bool* ok = nullptr) const;
    bool grava(const QString& path, QString* error = nullptr) const;
};

// Reads norvane.cfg into the server's connection parameters (login name from the
// installation setting "Banco/LoginServidor") and the server folder, with "/"
// always appended. False on a missing first, second or third line, a malformed
// group or a bad port; a missing fourth line means the database "nvdados".
bool LeNorvaneCfg(const QString& path, db::ConnectionParams& params, QString& dirBase);

} // namespace nvx::core
