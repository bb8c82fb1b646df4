#include "boleto/legacy/tcbcobranca.h"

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
    bool ok = arquivo.open(QIODevice::WriteOnly);
    for (qsizetype i = 0; ok && i < linhas.size(); ++i)
        ok = arquivo.write(linhas.at(i) + "\r\n") == linhas.at(i).size() + 2;
    if (!ok || !arquivo.commit()) {
        const QString motivo = arquivo.errorString();
        arquivo.cancelWriting();
        throw EcbCobranca(u8("Não foi possível gravar o arquivo remessa %1: %2").arg(nomeArquivo, motivo));
    }
}

// The last guard before the file: a record that is not exactly 400 bytes or
// holds a byte outside 32-126 would shift the bank's columns.
void ConferirRegistros(const QList<QByteArray>& linhas, const QString& codigoBanco)
{
    for (qsizetype i = 0; i < linhas.size(); ++i) {
        const QByteArray& linha = linhas.at(i);
        if (linha.size() != 400)
            throw EcbCobranca(u8("Registro %1 do arquivo remessa do banco %2 com %3 caracteres em vez de 400")
                                  .arg(i + 1)
                                  .arg(codigoBanco)
                                  .arg(linha.size()));
        for (qsizetype p = 0; p < linha.size(); ++p) {
            const auto b = static_cast<unsigned char>(linha.at(p));
            if (b < 32 || b > 126)
                throw EcbCobranca(
                    u8("Registro %1 do arquivo remessa do banco %2 com caractere inválido na posição %3")
                        .arg(i + 1)
                        .arg(codigoBanco)
                        .arg(p + 1));
        }
    }
}

} // namespace

bool TcbCobranca::GerarRemessa()
{
    if (Titulos.Count() == 0)
        throw EcbCobranca(u8("Não há títulos para gerar arquivo remessa. A coleção de títulos está vazia"));
    QList<QByteArray> linhas;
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
    if (*gerado) {
        ConferirRegistros(linhas, codigo3);
        gravaArquivo(NomeArquivo, linhas);
    }
    return *gerado;
}

} // namespace nvx::cobranca
