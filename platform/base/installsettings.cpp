/*
 * Keeps the installation's settings as text in a table in memory, under the "Section/Key" names of
 * QSettings, with an ini file behind it. Loading replaces the whole table and remembers the path;
 * storing changes the table and writes that one key to the file. Reading looks at the table alone,
 * so a change made to the file by another program shows only after another load.
 */
#include "platform/base/installsettings.h"
#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <algorithm>

namespace nvx {

InstallSettings& installSettings()
{
    static InstallSettings settings;
    return settings;
}

void InstallSettings::load(const QString& folder)
{
    values_.clear();
    // Kept even when the file is missing, so that a later store has a path to write to.
    file_ = QDir(folder).filePath(QStringLiteral("nvx.ini"));
    if (!QFileInfo(file_).isFile())
        return;
    QSettings ini(file_, QSettings::IniFormat);
    const QStringList keys = ini.allKeys();
    for (const QString& k : keys)
        values_.insert(k, ini.value(k).toString());
}

void InstallSettings::set(const QString& key, const QVariant& value)
{
    values_.insert(key, value.toString());
}

bool InstallSettings::store(const QString& key, const QString& value)
{
    set(key, value);
    // Before a load, or after clear, the value lives in memory only, and that counts as success.
    if (file_.isEmpty())
        return true;
    QSettings ini(file_, QSettings::IniFormat);
    ini.setValue(key, value);
    // Writes now, so that the status below tells of this write.
    ini.sync();
    return ini.status() == QSettings::NoError;
}

void InstallSettings::clear()
{
    values_.clear();
    file_.clear();
}

QString InstallSettings::value(const QString& key, const QString& defaultValue) const
{
    // A key present with an empty value answers the empty text, not the default.
    auto it = values_.constFind(key);
    return it == values_.constEnd() ? defaultValue : it.value();
}

int InstallSettings::intValue(const QString& key, int defaultValue) const
{
    bool ok = false;
    const int v = value(key).toInt(&ok);
    return ok ? v : defaultValue;
}

bool InstallSettings::contains(const QString& key) const
{
    return values_.contains(key);
}

bool InstallSettings::isSecret(const QString& key)
{
    // Kept in lower case, since the key is lowered before the search. A match anywhere counts, the
    // section's name included.
    static const char* const words[] = {"senha", "password", "token", "chave", "secret"};
    const QString k = key.toLower();
    return std::any_of(std::begin(words), std::end(words),
                       [&](const char* w) { return k.contains(QLatin1String(w)); });
}

QStringList InstallSettings::describe() const
{
    QStringList keys = values_.keys();
    keys.sort();
    QStringList out;
    for (const QString& k : keys)
        out << k + QLatin1Char('=') + (isSecret(k) ? QStringLiteral("********") : values_.value(k));
    return out;
}

} // namespace nvx
