/*
 * Supplies the lines of the endpoint table, either from a resource inside the program or from a
 * services file that replaces it. Carregar decodes the file, splits it into lines and has
 * ConferirSubstituta compare the host of each address with those found in the built-in table and
 * in the installation setting. Hosts of services and hosts of pages are kept in separate sets,
 * because the two are held to different rules. The first address that fails raises an exception,
 * so the file is taken whole or not at all.
 */
#include "fiscal/nfe_services/tabelaservicos.h"

#include "fiscal/nfe_model/envdfeexception.h"
#include "fiscal/nfe_services/tnviniemmemoria.h"
#include "platform/base/installsettings.h"
#include "platform/base/windows1252.h"

#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QUrl>

namespace nvx::nfe {

namespace {

QStringList LinhasDoTexto(const QString& texto)
{
    // "\r\n" comes first in the pattern so that a Windows line end counts as one break: "a\r\nb"
    // gives two lines, not three.
    QStringList linhas = texto.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
    // Splitting an empty text gives one empty line. Removing it leaves an empty list, which
    // Carregar takes as a file without text.
    while (!linhas.isEmpty() && linhas.last().isEmpty())
        linhas.removeLast();
    return linhas;
}

// A byte-order mark selects UTF-8 or UTF-16; any other file is in the ANSI code page.
QString TextoDoArquivo(const QByteArray& bytes)
{
    // The three bytes of the mark are dropped, or they would become part of the first line.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(bytes.mid(3));
    // The size is halved because fromUtf16 counts 16-bit units; an odd last byte is left out.
    if (bytes.startsWith("\xFF\xFE"))
        return QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData() + 2), (bytes.size() - 2) / 2);
    // Big-endian text has the bytes of each pair swapped, so that it can be read as the
    // little-endian units of the case above. The loop stops short of an odd last byte.
    if (bytes.startsWith("\xFE\xFF")) {
        QByteArray invertido = bytes.mid(2);
        for (qsizetype i = 0; i + 1 < invertido.size(); i += 2)
            std::swap(invertido[i], invertido[i + 1]);
        return QString::fromUtf16(reinterpret_cast<const char16_t*>(invertido.constData()), invertido.size() / 2);
    }
    return fromWindows1252(bytes);
}

// Matches by prefix, so any ending after these names still counts as a page, in either letter
// case.
bool ChaveDePagina(const QString& chave)
{
    return chave.startsWith(QLatin1String("URL-QRCode"), Qt::CaseInsensitive)
        || chave.startsWith(QLatin1String("URL-ConsultaNFCe"), Qt::CaseInsensitive);
}

// Keys that name another section rather than hold an address.
bool ChaveDeSecao(const QString& chave)
{
    return chave.compare(QLatin1String("Usar"), Qt::CaseInsensitive) == 0
        || chave.compare(QLatin1String("SoapAction"), Qt::CaseInsensitive) == 0
        || chave.compare(QLatin1String("WSDL"), Qt::CaseInsensitive) == 0;
}

// The host of an address; consultation pages are published without a scheme.
QString Servidor(const QString& endereco)
{
    // Without a scheme QUrl would take the whole text as a path and report no host, so one is
    // added just for the parsing.
    const QString completo = endereco.contains(QLatin1String("://")) ? endereco : QStringLiteral("http://") + endereco;
    // Strict parsing gives an empty host for a malformed address. Lower case lets the sets be
    // compared without regard to case.
    return QUrl(completo, QUrl::StrictMode).host().toLower();
}

// The sections named by "SoapAction" or "WSDL": they hold SOAP names, not addresses.
QSet<QString> SecoesDeNomes(const TNvIniEmMemoria& ini)
{
    QSet<QString> nomes;
    for (const QString& secao : ini.Secoes()) {
        // "Usar" is left out on purpose of this list: a section it names is still treated as one
        // of addresses.
        for (const char* chave : {"SoapAction", "WSDL"}) {
            const QString alvo = ini.LerTexto(secao, QLatin1String(chave));
            // Kept in upper case, so callers must look a section up by its toUpper().
            if (!alvo.isEmpty())
                nomes.insert(alvo.toUpper());
        }
    }
    return nomes;
}

// Host names in lower case, gathered from one table. They stay apart because a host known for
// pages doesn't thereby become valid for services.
struct ServidoresConhecidos {
    QSet<QString> servicos;
    QSet<QString> paginas;
};

// Walks each section that isn't one of SOAP names and files the host of each filled address under
// pages or services, according to its key.
ServidoresConhecidos ServidoresDaTabela(const TNvIniEmMemoria& ini)
{
    ServidoresConhecidos conhecidos;
    const QSet<QString> nomes = SecoesDeNomes(ini);
    for (const QString& secao : ini.Secoes()) {
        if (nomes.contains(secao.toUpper()))
            continue;
        for (const QString& chave : ini.Chaves(secao)) {
            if (ChaveDeSecao(chave))
                continue;
            const QString valor = ini.LerTexto(secao, chave);
            if (valor.isEmpty())
                continue;
            (ChaveDePagina(chave) ? conhecidos.paginas : conhecidos.servicos).insert(Servidor(valor));
        }
    }
    return conhecidos;
}

QSet<QString> ServidoresPermitidos()
{
    QSet<QString> servidores;
    const QString lista = installSettings().value(QLatin1String(TabelaServicos::ChaveServidoresPermitidos));
    // Any run of blanks separates two hosts, so "HostA  hostb" gives hosta and hostb, and an empty
    // setting gives an empty set.
    for (const QString& s : lista.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts)) {
        if (!s.trimmed().isEmpty())
            servidores.insert(s.trimmed().toLower());
    }
    return servidores;
}

// Marked noreturn because it always throws; ConferirSubstituta relies on that to stop at the first
// refused address.
[[noreturn]] void Recusar(const QString& arquivo, const QString& secao, const QString& chave, const QString& motivo)
{
    throw ENvDFeException(QString::fromUtf8("Endereço recusado no arquivo \"%1\", sessão \"%2\", chave \"%3\": %4")
                              .arg(arquivo, secao, chave, motivo));
}

// Every address of a services file must point where the built-in table or the
// installation allows: service addresses over https to a known host, QR-code and
// consultation pages to a host of the built-in table.
void ConferirSubstituta(const QStringList& linhas, const QString& arquivo, const QString& nomeRecurso)
{
    TNvIniEmMemoria embutida;
    embutida.DefinirLinhas(TabelaServicos::Embutida(nomeRecurso));
    const ServidoresConhecidos conhecidos = ServidoresDaTabela(embutida);
    // The hosts of the installation setting widen only the service addresses; pages are compared
    // with the built-in table alone.
    const QSet<QString> permitidos = conhecidos.servicos + ServidoresPermitidos();

    TNvIniEmMemoria ini;
    ini.DefinirLinhas(linhas);
    const QSet<QString> nomes = SecoesDeNomes(ini);
    for (const QString& secao : ini.Secoes()) {
        if (nomes.contains(secao.toUpper()))
            continue;
        for (const QString& chave : ini.Chaves(secao)) {
            const QString valor = ini.LerTexto(secao, chave);
            // Keys that name a section hold no host to compare, and an empty value holds no
            // address.
            if (ChaveDeSecao(chave) || valor.isEmpty())
                continue;
            const QString servidor = Servidor(valor);
            if (ChaveDePagina(chave)) {
                if (!conhecidos.paginas.contains(servidor))
                    Recusar(arquivo, secao, chave,
                            QString::fromUtf8("o servidor \"%1\" não consta da tabela embutida").arg(servidor));
                // Pages leave here, before the https rule, since they are published without a
                // scheme.
                continue;
            }
            if (!valor.startsWith(QLatin1String("https://"), Qt::CaseInsensitive))
                Recusar(arquivo, secao, chave, QString::fromUtf8("o endereço deve usar https"));
            // The whole host name must match: allowing one host doesn't allow another beneath the
            // same domain.
            if (!permitidos.contains(servidor))
                Recusar(arquivo, secao, chave,
                        QString::fromUtf8("o servidor \"%1\" não consta da tabela embutida nem de %2 em nvx.ini")
                            .arg(servidor, QLatin1String(TabelaServicos::ChaveServidoresPermitidos)));
        }
    }
}

} // namespace

// Reads the resource under ":/nfe/" as Latin-1, with no test for a byte-order mark, unlike a
// services file.
QStringList TabelaServicos::Embutida(const QString& nomeRecurso)
{
    QFile recurso(QStringLiteral(":/nfe/") + nomeRecurso);
    if (!recurso.open(QIODevice::ReadOnly))
        throw ENvDFeException(QString::fromUtf8("Tabela de serviços \"%1\" não encontrada no programa").arg(nomeRecurso));
    return LinhasDoTexto(QString::fromLatin1(recurso.readAll()));
}

// A missing file or one without text falls back to the built-in table, but a file that exists and
// can't be opened is an error, so that a replacement isn't ignored unnoticed.
QStringList TabelaServicos::Carregar(const QString& arquivo, const QString& nomeRecurso, QString* aviso)
{
    if (!arquivo.isEmpty()) {
        QFile f(arquivo);
        if (f.exists()) {
            if (!f.open(QIODevice::ReadOnly))
                throw ENvDFeException(QString::fromUtf8("Não foi possível ler o arquivo de serviços \"%1\": %2")
                                          .arg(arquivo, f.errorString()));
            const QStringList linhas = LinhasDoTexto(TextoDoArquivo(f.readAll()));
            if (!linhas.isEmpty()) {
                // Must come before the note and the return: when it throws, the caller gets
                // neither lines nor a note.
                ConferirSubstituta(linhas, arquivo, nomeRecurso);
                // The note is written only on replacement; otherwise `aviso` keeps what the caller
                // had in it.
                if (aviso)
                    *aviso = QString::fromUtf8("Tabela de serviços \"%1\" substituída pelo arquivo \"%2\"")
                                 .arg(nomeRecurso, arquivo);
                return linhas;
            }
        }
    }
    return Embutida(nomeRecurso);
}

} // namespace nvx::nfe
