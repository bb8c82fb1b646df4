/*
 * Converts the connection file between clear text and its stored digit groups. Writing goes from
 * the four fields through linhas, which codes each with its line's offset, to grava, which
 * replaces the file only if every line could be coded. Reading takes at most four lines, decodes
 * each by its position and fills the connection parameters. Both directions look the offsets up
 * again for each line, so a file reads back correctly only under the offsets it was written with.
 */
#include "core/sistema/norvanecfg.h"
#include "platform/base/installsettings.h"
#include "platform/db/connection.h"
#include <QFile>
#include <QTextStream>
#include <QSaveFile>

namespace nvx::core {

QList<int> offsetsCfg()
{
    static const QList<int> defaults{37, 53, 71, 89};
    const QStringList parts = installSettings().value(QStringLiteral("Banco/DeslocamentosCfg")).split(QLatin1Char(','));
    QList<int> out = defaults;
    // A setting without exactly four parts is ignored as a whole, while among four parts a bad one
    // just keeps its own default: "40,x,70,1000" gives 40, 53, 70, 89.
    if (parts.size() == 4) {
        for (int i = 0; i < 4; ++i) {
            bool ok = false;
            const int v = parts.at(i).trimmed().toInt(&ok);
            if (ok && v >= 0 && v < 999)
                out[i] = v;
        }
    }
    return out;
}

QString DecodificaLinhaCfg(const QString& stored, int index, bool* ok)
{
    if (ok)
        *ok = true;
    const int offset = offsetsCfg().value(index, 0);
    const int chars = int(stored.size() / 3);
    QString out;
    out.reserve(chars);
    for (int i = 0; i < chars; ++i) {
        const QString group = stored.mid(i * 3, 3);
        bool isNumber = true;
        for (QChar c : group)
            isNumber = isNumber && c >= QLatin1Char('0') && c <= QLatin1Char('9');
        // With the default offset 37 of the first line, "102" gives 65, the letter A. A result of
        // zero or less, as from "037", rejects the whole line rather than one character.
        const int code = isNumber ? group.toInt() - offset : -1;
        if (code <= 0) {
            if (ok)
                *ok = false;
            return QString();
        }
        out += QChar(code);
    }
    return out;
}

QString CodificaLinhaCfg(const QString& clear, int index, bool* ok)
{
    if (ok)
        *ok = true;
    const int offset = offsetsCfg().value(index, 0);
    QString out;
    for (QChar c : clear) {
        const int code = c.unicode() + offset;
        // The sum must fit three digits, so with offset 37 the highest character code accepted is
        // 962. Code 0 is refused because decoding takes a result of 0 as an error.
        if (c.unicode() == 0 || code > 999) {
            if (ok)
                *ok = false;
            return QString();
        }
        // Decoding cuts the line by position, so each group must be three digits wide: a tab (9)
        // with offset 37 makes 46 and is stored as "046".
        out += QString::number(code).rightJustified(3, QLatin1Char('0'));
    }
    return out;
}

QStringList NorvaneCfg::linhas(bool* ok) const
{
    bool all = true;
    QStringList out;
    const QString clear[4] = {servidor, pastaServidor, senha, banco};
    for (int i = 0; i < 4; ++i) {
        bool lineOk = true;
        // A line that fails is added as an empty string and the loop goes on, so the list has four
        // entries even when ok ends up false.
        out << CodificaLinhaCfg(clear[i], i, &lineOk);
        all = all && lineOk;
    }
    if (ok)
        *ok = all;
    return out;
}

bool NorvaneCfg::grava(const QString& path, QString* error) const
{
    bool ok = true;
    const QStringList lines = linhas(&ok);
    if (!ok) {
        if (error)
            *error = QStringLiteral("Há caracteres que não podem ser gravados no arquivo norvane.cfg");
        return false;
    }
    // QSaveFile writes to a temporary file, so an existing configuration stays as it was until
    // commit succeeds.
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Text)) {
        if (error)
            *error = QStringLiteral("Não foi possível gravar %1: %2").arg(path, f.errorString());
        return false;
    }
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup);
    f.write(lines.join(QLatin1Char('\n')).toLatin1());
    f.write("\n");
    if (!f.commit()) {
        if (error)
            *error = QStringLiteral("Não foi possível gravar %1: %2").arg(path, f.errorString());
        return false;
    }
    return true;
}

bool LeNorvaneCfg(const QString& path, db::ConnectionParams& p, QString& dirBase)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    QStringList lines;
    QTextStream in(&f);
    while (!in.atEnd() && lines.size() < 4)
        lines << in.readLine().trimmed();
    if (lines.size() < 3)
        return false;
    QString clear[4];
    for (int i = 0; i < lines.size(); ++i) {
        bool ok = true;
        clear[i] = DecodificaLinhaCfg(lines.at(i), i, &ok);
        if (!ok)
            return false;
    }
    // An empty line decodes without error, so this test is what rejects a blank server, folder or
    // password.
    if (clear[0].isEmpty() || clear[1].isEmpty() || clear[2].isEmpty())
        return false;
    QString host = clear[0];
    int port = 5432;
    const int colon = int(host.lastIndexOf(QLatin1Char(':')));
    // "srv:5433" gives host "srv" and port 5433; with no colon the port stays 5432.
    if (colon > 0) {
        bool ok = false;
        port = host.mid(colon + 1).toInt(&ok);
        if (!ok || port <= 0 || port > 65535)
            return false;
        host.truncate(colon);
    }
    // The caller's parameters are touched only from here on, so a false result leaves them and
    // dirBase unchanged.
    p.backend = db::Backend::PostgreSQL;
    p.host = host;
    p.port = port;
    p.password = clear[2];
    p.database = clear[3].isEmpty() ? QStringLiteral("nvdados") : clear[3];
    p.user = installSettings().value(QStringLiteral("Banco/LoginServidor"), QStringLiteral("nvx"));
    // The server folder always gets its separator, even when the line has one.
    dirBase = clear[1] + QLatin1Char('/');
    return true;
}

} // namespace nvx::core
