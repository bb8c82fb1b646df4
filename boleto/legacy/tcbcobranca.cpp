/*
 * Turns the titles into a remittance file. The first title's bank chooses the writer, the writer
 * fills a list of records in memory, and the list is saved only after the record check, so a
 * refusal before that point leaves the disk as it was.
 */
#include "boleto/legacy/tcbcobranca.h"

#include "boleto/legacy/banks/registrofixo.h"
#include "boleto/legacy/cbutil.h"
#include "boleto/legacy/ecbcobranca.h"
#include "boleto/legacy/tcbbancoclasse.h"
#include "platform/base/utf8.h"

#include <QByteArray>
#include <QList>
#include <QSaveFile>

namespace nvx::cobranca {

namespace {

void gravaArquivo(const QString& nomeArquivo, const QList<QByteArray>& linhas)
{
    // A private temporary file beside the target, renamed over it once complete.
    QSaveFile arquivo(nomeArquivo);
    const QByteArray texto = TextoArquivo(linhas);
    // A short write counts as a failure, just like a failed open.
    bool ok = arquivo.open(QIODevice::WriteOnly) && arquivo.write(texto) == texto.size();
    if (!ok || !arquivo.commit()) {
        // Read before cancelWriting(), so the message carries the error of the step that failed.
        const QString motivo = arquivo.errorString();
        arquivo.cancelWriting();
        throw EcbCobranca(u8("Não foi possível gravar o arquivo remessa %1: %2").arg(nomeArquivo, motivo));
    }
}

} // namespace

bool TcbCobranca::GerarRemessa()
{
    if (Titulos.Count() == 0)
        throw EcbCobranca(u8("Não há títulos para gerar arquivo remessa. A coleção de títulos está vazia"));
    QList<QByteArray> linhas;
    // The member starts as tmRetorno, so a caller that never sets it gets tmRemessa; the new value
    // stays in the object after the call.
    if (TipoMovimento != tmRemessa && TipoMovimento != tmRemessaTeste)
        TipoMovimento = tmRemessa;

    const QString codigo = Titulos.GetItem(0).Cedente.ContaBancaria.Banco.Codigo();
    const QString codigo3 = FormatarCampo(codigo, 3, false, QLatin1Char('0'));
    const std::unique_ptr<TcbBancoClasse> banco = CriarBancoClasse(codigo);
    if (!banco)
        throw EcbCobranca(
            u8("Processamento de arquivos remessa / retorno para o banco %1 não está disponível").arg(codigo3));
    const std::optional<bool> gerado = banco->GerarRemessa(*this, linhas);
    if (!gerado)
        throw EcbCobranca(u8("A geração de arquivo remessa para o banco %1 não está disponível").arg(codigo3));
    // A false from the writer is no error: nothing is saved and the caller receives false.
    if (*gerado) {
        ConferirRegistros(linhas, 400, codigo3);
        gravaArquivo(NomeArquivo, linhas);
    }
    return *gerado;
}

} // namespace nvx::cobranca
