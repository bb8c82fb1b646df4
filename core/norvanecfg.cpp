/*
 * Translates four settings to and from the lines of norvane.cfg: each character becomes its code
 * plus an offset, written as three decimal digits. The offset depends on the line's position, so
 * writer and reader must agree on both the offsets and the line order. Saving encodes all the
 * lines first and goes to disk only when every one succeeded.
 */
#include "core/norvanecfg.h"
#include "platform/base/installsettings.h"
#include <QFile>
#include <QSaveFile>

namespace nvx::core {

QList<int> offsetsCfg()
{
    static const QList<int> defaults{37, 53, 71, 89};
    const QStringList parts = installSettings().value(QStringLiteral("Banco/DeslocamentosCfg")).split(QLatin1Char(','));
    // The setting replaces defaults only when it has exactly four parts, and then part by part:
    // "40,x,50,60" gives 40, 53, 50, 60.
    QList<int> out = defaults;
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
        // With offset 37, "102" gives 65, the letter A; "037" would give 0 and is refused like a
        // group with a non-digit.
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
        // A sum above 999 would need a fourth digit and shift every later group of the line.
        if (c.unicode() == 0 || code > 999) {
            if (ok)
                *ok = false;
            return QString();
        }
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
        out << CodificaLinhaCfg(clear[i], i, &lineOk);
        // A line that fails is kept as an empty string, so the list still has four entries in
        // their places.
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
    // QSaveFile writes to a temporary file and replaces the target at commit, so a failure before
    // that leaves the existing file as it was.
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

} // namespace nvx::core
