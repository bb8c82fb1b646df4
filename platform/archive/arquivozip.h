#pragma once
// ZIP archives: careful unpacking into one folder, and packing files with deflate.
#include <QList>
#include <QPair>
#include <QString>

namespace nvx::archive {

class ArquivoZip {
public:
    static constexpr qint64 limitePadrao = 1024LL * 1024 * 1024;

    // Unpacks every entry of `zip` into `pasta` with its stored relative path,
    // replacing existing files. Every entry is checked before anything is written:
    // a name that is absolute, has a drive letter or a ".." segment ("\" counts as a
    // separator), a link or device entry, an encrypted entry, or more than `limite`
    // bytes unpacked in all refuse the whole archive. The entries are unpacked into
    // a scratch folder first (an entry longer than its declared size, or a damaged
    // one, stops there), and only a complete unpacking replaces the files of
    // `pasta`. False with the reason in `erro`.
    static bool descompacta(const QString& zip, const QString& pasta, QString* erro = nullptr,
                            qint64 limite = limitePadrao);

    // Writes `zip` anew with the files given as (name in the archive, path), deflated.
    static bool compacta(const QString& zip, const QList<QPair<QString, QString>>& arquivos, QString* erro = nullptr);

    // The entry name as a relative path with "/" separators; empty when unsafe.
    static QString caminhoSeguro(const QString& nome);
};

} // namespace nvx::archive
