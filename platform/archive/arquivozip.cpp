/*
 * Unpacks ZIP archives through libzip in stages, and packs files into a new one. Both unpacking
 * entry points open an archive and hand it to a Descompactacao, which first reads the whole
 * directory into entradas_, then checks the destination, extracts the files into a scratch folder
 * and finally renames them into place. The later stages rely on the paths and sizes that le() has
 * accepted, so the order matters. Failures of unpacking go through falha(), which logs one message
 * and returns false up the chain.
 */
#include "platform/archive/arquivozip.h"
#include "platform/base/utf8.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>
#include <zip.h>

namespace nvx::archive {

namespace {

// One entry as le() accepted it; the later stages work from this copy and go back to the archive
// only for the contents.
struct Entrada {
    zip_uint64_t indice;
    QString nome;    // as stored, for the messages
    // Result of caminhoSeguro, so it is not empty and has no "." or ".." segment and no slash at
    // either end.
    QString caminho; // relative, "/" separators
    bool pasta;
    // The declared uncompressed size, which extrai() compares with what really comes out.
    zip_uint64_t tamanho;
};

// Closes the archive however the unpacking ends.
struct Fecha {
    zip_t* z;
    ~Fecha()
    {
        if (z)
            zip_discard(z);
    }
};

// A file descriptor closed when it goes out of scope.
struct Descritor {
    // -1 means that nothing is held; a failed open leaves the same value.
    int fd = -1;
    explicit Descritor(int f = -1) : fd(f) {}
    Descritor(Descritor&& o) noexcept : fd(o.fd) { o.fd = -1; }
    Descritor(const Descritor&) = delete;
    Descritor& operator=(const Descritor&) = delete;
    // Swaps instead of closing: the old descriptor passes to `o` and is closed when that one is
    // destroyed. abrePastas relies on this to release the parent folder after each step down.
    Descritor& operator=(Descritor&& o) noexcept
    {
        std::swap(fd, o.fd);
        return *this;
    }
    ~Descritor()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

// The result is false in every case, so a caller can store the reason and fail in one return
// statement. `erro` may be null.
bool recusa(QString* erro, const QString& motivo)
{
    if (erro)
        *erro = motivo;
    return false;
}

QByteArray nomeLocal(const QString& parte)
{
    return QFile::encodeName(parte);
}

// One unpacking: the archive, its name in the messages and the destination.
class Descompactacao {
public:
    Descompactacao(zip_t* z, const QString& arquivo, QString* erro) : z_(z), arquivo_(arquivo), erro_(erro) {}

    // le() runs before the destination is touched, so a refused archive does not even create the
    // folder. The list of missing folders has to be taken before mkpath, since afterwards nothing
    // would be missing.
    bool executa(const QString& pasta, quint64 limite)
    {
        limite_ = limite;
        if (!le())
            return false;
        // A destination made here goes away again when the archive is refused.
        const QStringList criadas = pastasQueFaltam(pasta);
        if (!criadas.isEmpty() && !QDir().mkpath(pasta))
            return falha(QString(), u8("não foi possível criar a pasta ") + pasta);
        const bool ok = descompactaEm(pasta);
        if (!ok)
            for (const QString& p : criadas)
                QDir().rmdir(p);
        return ok;
    }

    // Public because the entry points also report an archive that did not open, before there is
    // anything to execute. An empty `entrada` leaves that part out of the message.
    bool falha(const QString& entrada, const QString& motivo)
    {
        QString texto = u8("Não foi possível descompactar ") + arquivo_;
        if (!entrada.isEmpty())
            texto += u8(", entrada \"") + entrada + QLatin1Char('"');
        texto += u8(": ") + motivo;
        // The callers show their own message; the reason stays in the log.
        qWarning().noquote() << texto;
        return recusa(erro_, texto);
    }

private:
    // Every entry read and checked; nothing is written yet.
    bool le()
    {
        quint64 total = 0;
        QSet<QString> pastas;
        const zip_int64_t n = zip_get_num_entries(z_, 0);
        for (zip_int64_t i = 0; i < n; ++i) {
            zip_stat_t st;
            zip_stat_init(&st);
            // The fields of st only mean something when their bit in `valid` is set, so an entry
            // without a known name or size is refused. With no name to show, the message gives its
            // position counted from 1.
            if (zip_stat_index(z_, zip_uint64_t(i), 0, &st) != 0 || !(st.valid & ZIP_STAT_NAME) || !(st.valid & ZIP_STAT_SIZE))
                return falha(QString::number(i + 1), u8("arquivo compactado danificado."));
            const QString nome = QString::fromUtf8(st.name);
            const QString caminho = ArquivoZip::caminhoSeguro(nome);
            // A name made only of "." segments, such as "./", also comes back empty and refuses
            // the archive.
            if (caminho.isEmpty())
                return falha(nome, u8("nome de arquivo não permitido."));
            zip_uint8_t sistema = 0;
            zip_uint32_t atributos = 0;
            zip_file_get_external_attributes(z_, zip_uint64_t(i), 0, &sistema, &atributos);
            // Has to look at the stored name, because caminhoSeguro drops the trailing separator.
            bool ehPasta = nome.endsWith(QLatin1Char('/')) || nome.endsWith(QLatin1Char('\\'));
            if (sistema == ZIP_OPSYS_UNIX) {
                // Unix archivers keep the file mode in the upper 16 bits of the attributes. A type
                // of 0 means that none was recorded, and the trailing separator alone then decides
                // whether it is a folder.
                const unsigned tipo = (atributos >> 16) & S_IFMT;
                if (tipo != 0 && tipo != S_IFREG && tipo != S_IFDIR)
                    return falha(nome, u8("entrada não permitida (link ou dispositivo)."));
                ehPasta = ehPasta || tipo == S_IFDIR;
            }
            if ((st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE)
                return falha(nome, u8("arquivo compactado com senha não é aceito."));
            // Every entry counts, folders too; total never passes the limit, so the
            // subtraction cannot wrap.
            if (st.size > limite_ - total)
                return falha(nome, u8("o conteúdo do arquivo compactado excede o tamanho permitido."));
            total += st.size;
            const QStringList partes = caminho.split(QLatin1Char('/'));
            // Collects the folders that the path implies: "a/b/c.txt" adds "a" and "a/b", even if
            // the archive has no entries for them.
            for (qsizetype k = 1; k < partes.size(); ++k)
                pastas.insert(partes.mid(0, k).join(QLatin1Char('/')));
            if (ehPasta)
                pastas.insert(caminho);
            entradas_.push_back({zip_uint64_t(i), nome, caminho, ehPasta, st.size});
        }
        // A name used as a file and as a folder cannot be unpacked whole.
        for (const Entrada& e : entradas_)
            if (!e.pasta && pastas.contains(e.caminho))
                return falha(e.nome, u8("o mesmo nome aparece como arquivo e como pasta."));
        return true;
    }

    // The folders of `pasta` that do not exist yet, the deepest first.
    static QStringList pastasQueFaltam(const QString& pasta)
    {
        // With only /a existing, /a/b/c gives [/a/b/c, /a/b]. That order lets executa() remove the
        // child before its parent; rmdir takes only empty folders, so one that has gained other
        // contents stays. An existing destination gives an empty list and nothing is removed.
        QStringList r;
        for (QString p = QDir::cleanPath(QFileInfo(pasta).absoluteFilePath()); !QFileInfo::exists(p);
             p = QFileInfo(p).path())
            r << p;
        return r;
    }

    bool descompactaEm(const QString& pasta)
    {
        // The destination itself may be reached through a link; the ban on links begins with the
        // folders below it.
        Descritor destino(::open(QFile::encodeName(pasta).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (destino.fd < 0)
            return falha(QString(), u8("não foi possível abrir a pasta ") + pasta);
        // The destination's targets are checked before anything is written, and again
        // just before the moves, so that a refusal leaves the folder as it was.
        if (!verificaDestino(destino.fd))
            return false;
        // The scratch folder lies inside the destination so that renameat stays on one file
        // system, where it can move a file without copying it. QTemporaryDir deletes it on return,
        // with whatever is still in it.
        QTemporaryDir rascunho(QDir(pasta).filePath(QStringLiteral(".nvx-zip-XXXXXX")));
        Descritor privado(rascunho.isValid() ? ::open(QFile::encodeName(rascunho.path()).constData(),
                                                     O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC)
                                             : -1);
        if (privado.fd < 0)
            return falha(QString(), u8("não foi possível gravar na pasta ") + pasta);
        // Folder entries have no contents to extract; poe() creates them later.
        for (const Entrada& e : entradas_)
            if (!e.pasta && !extrai(e, privado.fd))
                return false;
        // Everything unpacked: the entries take their places.
        if (!verificaDestino(destino.fd))
            return false;
        for (const Entrada& e : entradas_)
            if (!poe(e, destino.fd, privado.fd))
                return false;
        return true;
    }

    // The scratch file of an entry: its number in the archive.
    static QByteArray nomeRascunho(const Entrada& e) { return QByteArray::number(quint64(e.indice)); }

    // Writes the entry into the scratch folder, counting the bytes that come out:
    // a stream that yields more than the entry declares is cut there.
    bool extrai(const Entrada& e, int privado)
    {
        // O_EXCL insists on a new file. The mode is 0666 less the umask, and the rename keeps it:
        // permissions stored in the archive are not applied.
        Descritor saida(::openat(privado, nomeRascunho(e).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
        zip_file_t* zf = saida.fd >= 0 ? zip_fopen_index(z_, e.indice, 0) : nullptr;
        if (!zf)
            return falha(e.nome, u8("não foi possível ler a entrada."));
        std::vector<char> buf(64 * 1024);
        zip_uint64_t lido = 0;
        QString motivo;
        for (;;) {
            // Cannot wrap, because a read that would take lido past the declared size ends the
            // loop first.
            const zip_uint64_t falta = e.tamanho - lido;
            // One byte past the declared size is asked for, so that a longer stream shows.
            const zip_uint64_t pede = falta < buf.size() ? falta + 1 : buf.size();
            const zip_int64_t k = zip_fread(zf, buf.data(), pede);
            if (k < 0) {
                motivo = u8("arquivo compactado danificado.");
                break;
            }
            if (k == 0)
                break;
            if (zip_uint64_t(k) > falta) {
                motivo = u8("a entrada é maior do que o tamanho declarado.");
                break;
            }
            // The bytes written count against the limit as well as the declared ones.
            if (zip_uint64_t(k) > limite_ - escrito_) {
                motivo = u8("o conteúdo do arquivo compactado excede o tamanho permitido.");
                break;
            }
            lido += zip_uint64_t(k);
            escrito_ += zip_uint64_t(k);
            // A short write counts as a failure too; the rest is not retried.
            if (::write(saida.fd, buf.data(), size_t(k)) != k) {
                motivo = u8("não foi possível gravar a entrada (disco cheio?).");
                break;
            }
        }
        zip_fclose(zf);
        // The stream ended early without a read error.
        if (motivo.isEmpty() && lido != e.tamanho)
            motivo = u8("arquivo compactado danificado.");
        return motivo.isEmpty() ? true : falha(e.nome, motivo);
    }

    // Opens the folders `partes` below `raiz` one by one, never following a link, so
    // that the path stays inside the destination. A missing folder is created when
    // `cria`; otherwise the walk stops with `faltou`. -1 after a refusal (in `motivo`).
    static Descritor abrePastas(int raiz, const QStringList& partes, bool cria, bool& faltou, QString& motivo)
    {
        // Works on a duplicate, so the caller keeps ownership of `raiz`. With no `partes` the
        // duplicate is the result, as for a file at the top level.
        Descritor atual(::dup(raiz));
        faltou = false;
        for (const QString& parte : partes) {
            const QByteArray p = nomeLocal(parte);
            Descritor proxima(::openat(atual.fd, p.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
            if (proxima.fd < 0 && errno == ENOENT) {
                if (!cria) {
                    faltou = true;
                    return Descritor();
                }
                // EEXIST is accepted because something else may have created the folder since the
                // open failed. The open that follows still refuses it if it is a link or a file.
                if (::mkdirat(atual.fd, p.constData(), 0777) != 0 && errno != EEXIST) {
                    motivo = u8("não foi possível criar a pasta ") + parte + QLatin1Char('.');
                    return Descritor();
                }
                proxima = Descritor(::openat(atual.fd, p.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
            }
            if (proxima.fd < 0) {
                // Looks at the name again only to choose the message; the refusal is already
                // decided.
                struct stat st;
                const bool link = ::fstatat(atual.fd, p.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode);
                motivo = link ? QString(u8("a pasta ") + parte + u8(" do destino é um link."))
                              : QString(u8("já existe no destino um arquivo com o nome da pasta ") + parte + QLatin1Char('.'));
                return Descritor();
            }
            atual = std::move(proxima);
        }
        return atual;
    }

    // What stands in the destination where a file entry goes: nothing or a plain
    // file is fine, a folder or a link refuses.
    static QString alvoArquivo(int pasta, const QByteArray& nome)
    {
        // An empty result means that the file may go there. Without AT_SYMLINK_NOFOLLOW the link's
        // target would be examined and the link would go unnoticed.
        struct stat st;
        if (::fstatat(pasta, nome.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0)
            return errno == ENOENT ? QString() : u8("não foi possível verificar o destino.");
        if (S_ISLNK(st.st_mode))
            return u8("o destino é um link.");
        if (S_ISDIR(st.st_mode))
            return u8("já existe no destino uma pasta com esse nome.");
        if (!S_ISREG(st.st_mode))
            return u8("o destino não é um arquivo comum.");
        return QString();
    }

    // The folders to open for an entry: "a/b.txt" gives [a], while the folder entry "a/b/" gives
    // [a, b], so an existing file called b is found by the walk itself.
    static QStringList pastasDe(const Entrada& e)
    {
        QStringList partes = e.caminho.split(QLatin1Char('/'));
        if (!e.pasta)
            partes.removeLast();
        return partes;
    }

    // Creates nothing. Where a folder is still missing the walk ends without a descriptor or a
    // reason, and the entry passes, since nothing can stand in its way there.
    bool verificaDestino(int destino)
    {
        for (const Entrada& e : entradas_) {
            bool faltou = false;
            QString motivo;
            const Descritor pasta = abrePastas(destino, pastasDe(e), false, faltou, motivo);
            if (motivo.isEmpty() && pasta.fd >= 0 && !e.pasta)
                motivo = alvoArquivo(pasta.fd, nomeLocal(e.caminho.section(QLatin1Char('/'), -1)));
            if (!motivo.isEmpty())
                return falha(e.nome, motivo);
        }
        return true;
    }

    // Moves one extracted file to its final name, or just creates the folders of a folder entry.
    // The target is examined once more through the same descriptor that the rename uses.
    bool poe(const Entrada& e, int destino, int privado)
    {
        bool faltou = false;
        QString motivo;
        const Descritor pasta = abrePastas(destino, pastasDe(e), true, faltou, motivo);
        if (pasta.fd < 0)
            return falha(e.nome, motivo.isEmpty() ? u8("não foi possível criar a pasta.") : motivo);
        if (e.pasta)
            return true;
        const QByteArray nome = nomeLocal(e.caminho.section(QLatin1Char('/'), -1));
        motivo = alvoArquivo(pasta.fd, nome);
        if (!motivo.isEmpty())
            return falha(e.nome, motivo);
        // rename replaces the name itself and never follows what it names.
        if (::renameat(privado, nomeRascunho(e).constData(), pasta.fd, nome.constData()) != 0)
            return falha(e.nome, u8("não foi possível gravar o arquivo no destino."));
        return true;
    }

    // Borrowed: the Fecha in the entry point closes it after this object is gone.
    zip_t* z_;
    QString arquivo_;
    QString* erro_;
    // Set by executa() before le() runs; it bounds both the declared total and escrito_.
    quint64 limite_ = 0;
    quint64 escrito_ = 0;
    std::vector<Entrada> entradas_;
};

} // namespace

QString ArquivoZip::caminhoSeguro(const QString& nome)
{
    QString c = nome;
    // Comes first so that the checks below see one kind of separator: "\x" is then refused as
    // absolute.
    c.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // Also catches a drive without a slash, such as "c:x".
    static const QRegularExpression drive(QStringLiteral("^[A-Za-z]:"));
    if (c.isEmpty() || c.startsWith(QLatin1Char('/')) || drive.match(c).hasMatch())
        return QString();
    for (QChar ch : c)
        if (ch.unicode() < 32 || ch.unicode() == 127)
            return QString();
    QStringList partes;
    // Empty segments vanish, so "a//b/" becomes "a/b". A ".." refuses the name even where it would
    // stay inside, as in "a/../b".
    for (const QString& p : c.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (p == QLatin1String(".."))
            return QString();
        if (p != QLatin1String("."))
            partes << p;
    }
    return partes.join(QLatin1Char('/'));
}

bool ArquivoZip::descompacta(const QString& zip, const QString& pasta, QString* erro, quint64 limite)
{
    int codigo = 0;
    Fecha f{zip_open(QFile::encodeName(zip).constData(), ZIP_RDONLY, &codigo)};
    Descompactacao d(f.z, QFileInfo(zip).fileName(), erro);
    if (!f.z)
        return d.falha(QString(), u8("não foi possível abrir o arquivo compactado."));
    return d.executa(pasta, limite);
}

bool ArquivoZip::descompactaDados(const QByteArray& dados, const QString& nome, const QString& pasta, QString* erro,
                                  quint64 limite)
{
    zip_error_t ze;
    zip_error_init(&ze);
    // The 0 tells libzip not to free the buffer, which it reads in place: `dados` must stay
    // unchanged until Fecha closes the archive on return.
    zip_source_t* fonte = zip_source_buffer_create(dados.constData(), zip_uint64_t(dados.size()), 0, &ze);
    Fecha f{fonte ? zip_open_from_source(fonte, ZIP_RDONLY, &ze) : nullptr};
    zip_error_fini(&ze);
    Descompactacao d(f.z, nome, erro);
    if (!f.z) {
        // A successful open takes over the source and frees it with the archive; after a failed
        // one it still belongs to this function.
        if (fonte)
            zip_source_free(fonte);
        return d.falha(QString(), u8("não foi possível abrir o arquivo compactado."));
    }
    return d.executa(pasta, limite);
}

bool ArquivoZip::compacta(const QString& zip, const QList<QPair<QString, QString>>& arquivos, QString* erro)
{
    int codigo = 0;
    zip_t* z = zip_open(QFile::encodeName(zip).constData(), ZIP_CREATE | ZIP_TRUNCATE, &codigo);
    if (!z)
        return recusa(erro, u8("Não foi possível criar o arquivo compactado ") + zip);
    for (const auto& [nome, caminho] : arquivos) {
        // libzip reads the contents when zip_close writes the archive, so the files have to stay
        // in place until then.
        zip_source_t* src = zip_source_file(z, QFile::encodeName(caminho).constData(), 0, -1);
        // ZIP_FL_OVERWRITE makes a repeated name replace the earlier entry. A successful add hands
        // `src` to the archive; after a failure it has to be freed here.
        const zip_int64_t i = src ? zip_file_add(z, nome.toUtf8().constData(), src, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8) : -1;
        if (i < 0) {
            if (src)
                zip_source_free(src);
            zip_discard(z);
            return recusa(erro, u8("Não foi possível compactar ") + caminho);
        }
        zip_set_file_compression(z, zip_uint64_t(i), ZIP_CM_DEFLATE, 0);
    }
    if (zip_close(z) != 0) {
        // A failed zip_close leaves the archive open, so it still has to be discarded.
        zip_discard(z);
        return recusa(erro, u8("Não foi possível gravar o arquivo compactado ") + zip);
    }
    return true;
}

} // namespace nvx::archive
