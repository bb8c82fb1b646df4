#pragma once
// ZIP archives: careful unpacking into one folder, and packing files with deflate.
#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

namespace nvx::archive {

class ArquivoZip {
public:
    static constexpr quint64 limitePadrao = 1024ULL * 1024 * 1024;

    // Unpacks every entry of `zip` into `pasta` with its stored relative path,
    // replacing existing files. Every entry is checked before anything is written:
    // a name that is absolute, has a drive letter or a ".." segment ("\" counts as a
    // separator), a link or device entry, an encrypted entry, a name used both as a
    // file and as a folder, a declared size above `limite` or declared sizes (folders
    // included) that add up past it, refuse the whole archive; so does a target in
    // `pasta` that is a link or of the other kind (a folder where the archive has a
    // file, or the reverse). The entries are unpacked into a private scratch folder
    // first (an entry that yields more or fewer bytes than it declares, or a damaged
    // one, stops there), and only a complete unpacking moves them into place, every
    // folder of the way opened without following links. A refusal leaves `pasta` as
    // it was. False with one message naming the archive and the entry in `erro` (and
// in the log).
    static bool descompacta(const QString& zip, const QString& pasta, QString* erro = nullptr,
                            quint64 limite = limitePadrao);
    // The same for an archive already read into memory (a package whose signature was
    // verified on these very bytes); `nome` names it in the message.
    static bool descompactaDados(const QByteArray& dados, const QString& nome, const QString& pasta,
                                 QString* erro = nullptr, quint64 limite = limitePadrao);

    // Writes `zip` anew with the files given as (name in the archive, path), deflated.
    static bool compacta(const QString& zip, const QList<QPair<QString, QString>>& arquivos, QString* erro = nullptr);

    // The entry name as a relative path with "/" separators; empty when unsafe.
    static QString caminhoSeguro(const QString& nome);
};

} // namespace nvx::archive
