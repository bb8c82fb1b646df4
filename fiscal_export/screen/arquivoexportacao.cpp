/*
 * Keeps two registries of writers keyed by the layout's text and runs the one that the export
 * state names. A single-file writer gets a stream over a temporary file, which is committed only
 * after the writer and the stream both end well; a multi-file writer gets just the state and
 * answers for its own files. The digit helpers below shape the values that go into the records.
 */
#include "fiscal_export/screen/arquivoexportacao.h"
#include "fiscal_export/screen/estadoexportacao.h"
#include "platform/base/digitos.h"
#include "platform/base/formats.h"

#include <QHash>
#include <QSaveFile>
#include <QTextStream>

namespace nvx::fiscal_export {

namespace {

QHash<QString, EscritorLayout>& escritores()
{
    // Built at the first call, so a unit registering its writer during static initialisation finds
    // the map ready whatever order the units start in.
    static QHash<QString, EscritorLayout> mapa;
    return mapa;
}

QHash<QString, EscritorArquivos>& escritoresArquivos()
{
    static QHash<QString, EscritorArquivos> mapa;
    return mapa;
}

const QString kIndisponivel = QStringLiteral("A geração deste arquivo ainda não está disponível nesta versão.");

} // namespace

void registraEscritorArquivos(const QString& layout, EscritorArquivos escritor)
{
    escritoresArquivos().insert(layout, std::move(escritor));
}

ResultadoArquivo CriaArquivosProprios(EstadoExportacao& estado)
{
    const EscritorArquivos escritor = escritoresArquivos().value(estado.layout.trimmed());
    if (!escritor)
        return {false, kIndisponivel};
    ResultadoArquivo r = escritor(estado);
    estado.informa(QString(), 0, 0, 0);
    return r;
}

void registraEscritor(const QString& layout, EscritorLayout escritor)
{
    // A second registration under the same text replaces the first. Lookups trim the layout, so
    // keys must be registered without outer blanks.
    escritores().insert(layout, std::move(escritor));
}

EscritorLayout escritorDe(const QString& layout)
{
    return escritores().value(layout.trimmed());
}

ResultadoArquivo CriaArqCtbl(EstadoExportacao& estado, const QString& nomeArquivo)
{
    const EscritorLayout escritor = escritorDe(estado.layout);
    if (!escritor)
        return {false, kIndisponivel};

    QSaveFile arquivo(nomeArquivo.trimmed());
    if (nomeArquivo.trimmed().isEmpty() || !arquivo.open(QIODevice::WriteOnly))
        return {false, QString::fromUtf8("Ocorreu um erro na criação do arquivo. Verifique.")};

    QTextStream saida(&arquivo);
    bool terminou = false;
    try {
        terminou = escritor(estado, saida);
    } catch (...) {
        arquivo.cancelWriting();
        estado.informa(QString(), 0, 0, 0);
        throw;
    }
    // The stream holds text back in its buffer: it has to be flushed before its status is tested
    // and before the file is committed.
    saida.flush();
    estado.informa(QString(), 0, 0, 0);
    if (!terminou || saida.status() != QTextStream::Ok) {
        arquivo.cancelWriting();
        return {false, QString()};
    }
    if (!arquivo.commit())
        return {false, QString::fromUtf8("Ocorreu um erro na criação do arquivo. Verifique.")};
    // Runs only once the final name holds the new file, so a cancelled or failed run never
    // triggers it.
    if (estado.aoGravar)
        estado.aoGravar();
    return {true, estado.avisoFinal};
}

QString LimpaNFiscal(const QString& sTxt1)
{
    return SoDigitos(sTxt1);
}

QString VALIDAR_DADOS(const QString& sTxt, const QString& /*sTipo*/)
{
    QString limpo;
    for (const QChar c : sTxt)
        if (!QStringLiteral(".-/() ,").contains(c))
            limpo.append(c);
    return limpo;
}

QString NumeroDigitos(double valor, int largura, int decimais)
{
    // For 12.5 with width 8 and 2 decimals: "12,50" becomes "1250", then "00001250".
    return VALIDAR_DADOS(formatNumber(valor, decimais)).rightJustified(largura, QLatin1Char('0'));
}

} // namespace nvx::fiscal_export
