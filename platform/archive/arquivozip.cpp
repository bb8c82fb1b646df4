#include "platform/archive/arquivozip.h"
#include "platform/base/utf8.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <cstdio>
#include <sys/stat.h>
#include <vector>
#include <zip.h>

namespace nvx::archive {

namespace {

struct Entrada {
    zip_uint64_t indice;
    QString caminho; // relative, "/" separators
    bool pasta;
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

bool recusa(QString* erro, const QString& motivo)
{
    if (erro)
        *erro = motivo;
    return false;
}

} // namespace

QString ArquivoZip::caminhoSeguro(const QString& nome)
{
    QString c = nome;
    c.replace(QLatin1Char('\\'), QLatin1Char('/'));
    static const QRegularExpression drive(QStringLiteral("^[A-Za-z]:"));
    if (c.isEmpty() || c.startsWith(QLatin1Char('/')) || drive.match(c).hasMatch())
        return QString();
    for (QChar ch : c)
        if (ch.unicode() < 32 || ch.unicode() == 127)
            return QString();
    QStringList partes;
    for (const QString& p : c.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (p == QLatin1String(".."))
            return QString();
        if (p != QLatin1String("."))
            partes << p;
    }
    return partes.join(QLatin1Char('/'));
}

bool ArquivoZip::descompacta(const QString& zip, const QString& pasta, QString* erro, qint64 limite)
{
    int codigo = 0;
    Fecha f{zip_open(QFile::encodeName(zip).constData(), ZIP_RDONLY, &codigo)};
    if (!f.z)
        return recusa(erro, u8("Não foi possível abrir o arquivo compactado ") + QFileInfo(zip).fileName());

    std::vector<Entrada> entradas;
    qint64 total = 0;
    const zip_int64_t n = zip_get_num_entries(f.z, 0);
    for (zip_int64_t i = 0; i < n; ++i) {
        zip_stat_t st;
        if (zip_stat_index(f.z, zip_uint64_t(i), 0, &st) != 0)
            return recusa(erro, u8("Arquivo compactado danificado."));
        const QString nome = QString::fromUtf8(st.name);
        const QString caminho = caminhoSeguro(nome);
        if (caminho.isEmpty())
            return recusa(erro, u8("Nome de arquivo não permitido no arquivo compactado: ") + nome);
        zip_uint8_t sistema = 0;
        zip_uint32_t atributos = 0;
        zip_file_get_external_attributes(f.z, zip_uint64_t(i), 0, &sistema, &atributos);
        bool ehPasta = nome.endsWith(QLatin1Char('/')) || nome.endsWith(QLatin1Char('\\'));
        if (sistema == ZIP_OPSYS_UNIX) {
            const unsigned tipo = (atributos >> 16) & S_IFMT;
            if (tipo != 0 && tipo != S_IFREG && tipo != S_IFDIR)
                return recusa(erro, u8("Entrada não permitida (link ou dispositivo) no arquivo compactado: ") + nome);
            ehPasta = ehPasta || tipo == S_IFDIR;
        }
        if ((st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE)
            return recusa(erro, u8("Arquivo compactado com senha não é aceito: ") + nome);
        total += qint64(st.size);
        if (total > limite)
            return recusa(erro, u8("O conteúdo do arquivo compactado excede o tamanho permitido."));
        entradas.push_back({zip_uint64_t(i), caminho, ehPasta, st.size});
    }

    QDir destino(pasta);
    if (!destino.exists() && !destino.mkpath(QStringLiteral(".")))
        return recusa(erro, u8("Não foi possível criar a pasta ") + pasta);
    QTemporaryDir rascunho(destino.filePath(QStringLiteral(".nvx-zip-XXXXXX")));
    if (!rascunho.isValid())
        return recusa(erro, u8("Não foi possível gravar na pasta ") + pasta);

    std::vector<char> buf(64 * 1024);
    for (const Entrada& e : entradas) {
        const QString alvo = rascunho.filePath(e.caminho);
        if (e.pasta) {
            QDir().mkpath(alvo);
            continue;
        }
        QDir().mkpath(QFileInfo(alvo).path());
        QFile saida(alvo);
        zip_file_t* zf = zip_fopen_index(f.z, e.indice, 0);
        if (!zf || !saida.open(QIODevice::WriteOnly)) {
            if (zf)
                zip_fclose(zf);
            return recusa(erro, u8("Não foi possível descompactar ") + e.caminho);
        }
        zip_uint64_t lido = 0;
        bool ok = true;
        for (;;) {
            const zip_int64_t k = zip_fread(zf, buf.data(), buf.size());
            if (k < 0) {
                ok = false;
                break;
            }
            if (k == 0)
                break;
            lido += zip_uint64_t(k);
            if (lido > e.tamanho || saida.write(buf.data(), k) != k) {
                ok = false;
                break;
            }
        }
        zip_fclose(zf);
        if (!ok || lido != e.tamanho)
            return recusa(erro, u8("Arquivo compactado danificado: ") + e.caminho);
    }

    // Everything unpacked: the files take their places.
    for (const Entrada& e : entradas) {
        const QString alvo = destino.filePath(e.caminho);
        if (e.pasta) {
            destino.mkpath(e.caminho);
            continue;
        }
        destino.mkpath(QFileInfo(e.caminho).path());
        if (std::rename(QFile::encodeName(rascunho.filePath(e.caminho)).constData(), QFile::encodeName(alvo).constData()) != 0)
            return recusa(erro, u8("Não foi possível gravar ") + alvo);
    }
    return true;
}

bool ArquivoZip::compacta(const QString& zip, const QList<QPair<QString, QString>>& arquivos, QString* erro)
{
    int codigo = 0;
    zip_t* z = zip_open(QFile::encodeName(zip).constData(), ZIP_CREATE | ZIP_TRUNCATE, &codigo);
    if (!z)
        return recusa(erro, u8("Não foi possível criar o arquivo compactado ") + zip);
    for (const auto& [nome, caminho] : arquivos) {
        zip_source_t* src = zip_source_file(z, QFile::encodeName(caminho).constData(), 0, -1);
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
        zip_discard(z);
        return recusa(erro, u8("Não foi possível gravar o arquivo compactado ") + zip);
    }
    return true;
}

} // namespace nvx::archive
