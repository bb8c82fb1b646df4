#pragma once
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace nvx {

// The installation settings: the few values that belong to one installation rather
// than to the database (database login name, the line code of norvane.cfg, the
// support user, hosts and accounts of outside services). They are read once from
// `nvx.ini` in the program folder. A setting whose key names a secret ("Senha",
// "Password", "Token", "Chave") is never logged or shown: describe() masks it.
class InstallSettings {
public:
    // Reads `nvx.ini` in `folder`; a missing file leaves every setting at its default.
    void load(const QString& folder);
    // Settings given in code (tests, the installation tool) without a file.
    void set(const QString& key, const QVariant& value);
    // Sets the value and writes it into the loaded `nvx.ini` (when one was loaded);
    // false when the file could not be written.
    bool store(const QString& key, const QString& value);
    void clear();

    QString value(const QString& key, const QString& defaultValue = QString()) const;
    int intValue(const QString& key, int defaultValue) const;
    bool contains(const QString& key) const;

    static bool isSecret(const QString& key);
    // "key=value" lines with every secret masked, for diagnostics.
    QStringList describe() const;

    QString fileName() const { return file_; }

private:
    QHash<QString, QString> values_;
    QString file_;
};

// The one store of the running program.
InstallSettings& installSettings();

} // namespace nvx
