/*
 * Reads a small secret file into memory through one descriptor. The reader opens the file, checks
 * type, permissions and owner with fstat, reads up to one byte past the limit, then looks the name
 * up again before handing the bytes over. The caller's buffer is written only on success. The hook
 * that runs between the checks and the read is one process-wide function, kept without a lock.
 */
#include "platform/base/arquivochave.h"
#include "platform/base/falha.h"
#include "platform/base/utf8.h"

#include <QFile>
#include <cerrno>
#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

namespace nvx {

namespace {

std::function<void(const QString&)>& intervalo()
{
    static std::function<void(const QString&)> f;
    return f;
}

// Closes the descriptor on every return path; a failed open leaves -1, which must not be closed.
struct Aberto {
    int fd;
    ~Aberto()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

} // namespace

void IntervaloLeituraChave(std::function<void(const QString&)> antesDaLeitura)
{
    intervalo() = std::move(antesDaLeitura);
}

bool LeArquivoChave(const QString& arquivo, qsizetype maximo, QByteArray& conteudo, QString* erro)
{
    const QByteArray nome = QFile::encodeName(arquivo);
    // Non-blocking, so that a pipe put in the file's place cannot hang the program.
    const Aberto f{::open(nome.constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK)};
    if (f.fd < 0)
        return falha(erro, errno == ENOENT ? QString(u8("Arquivo de chave não encontrado: ") + arquivo)
                                           : QString(u8("Não foi possível ler o arquivo de chave ") + arquivo));
    struct stat st;
    if (::fstat(f.fd, &st) != 0 || !S_ISREG(st.st_mode) || (st.st_mode & (S_IRWXG | S_IRWXO)) != 0)
        return falha(erro, u8("O arquivo de chave ") + arquivo + u8(" não pode estar acessível a outros usuários."));
    if (st.st_uid != ::geteuid() && st.st_uid != 0)
        return falha(erro, u8("O arquivo de chave ") + arquivo + u8(" pertence a outro usuário."));
    if (intervalo())
        intervalo()(arquivo);
    // One byte more than allowed, so that a longer file shows itself: with maximo 32, a 33-byte
    // file gives n = 33 and is refused below.
    QByteArray lido(maximo + 1, Qt::Uninitialized);
    qsizetype n = 0;
    while (n < lido.size()) {
        const ssize_t k = ::read(f.fd, lido.data() + n, size_t(lido.size() - n));
        if (k < 0 && errno == EINTR)
            continue;
        if (k < 0) {
            // Part of the file may already be in the buffer, so it is wiped before it is freed.
            sodium_memzero(lido.data(), size_t(lido.size()));
            return falha(erro, u8("Não foi possível ler o arquivo de chave ") + arquivo);
        }
        if (k == 0)
            break;
        n += k;
    }
    struct stat agora;
    // stat follows the name afresh, while st describes the open descriptor; the same device and
    // inode mean the same file.
    const bool mesmo = ::stat(nome.constData(), &agora) == 0 && agora.st_dev == st.st_dev && agora.st_ino == st.st_ino;
    if (!mesmo || n > maximo) {
        sodium_memzero(lido.data(), size_t(lido.size()));
        return falha(erro, mesmo ? QString(u8("Arquivo de chave inválido: ") + arquivo)
                                 : QString(u8("O arquivo de chave ") + arquivo + u8(" foi substituído durante a leitura.")));
    }
    // n is at most maximo, one less than the buffer, so left makes a copy of its own and the wipe
    // below does not reach conteudo.
    conteudo = lido.left(n);
    sodium_memzero(lido.data(), size_t(lido.size()));
    return true;
}

} // namespace nvx
