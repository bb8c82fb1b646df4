/*
 * Chooses the reader for a bank's return file and checks the header before running it.
 * ReconheceRetorno judges the first line alone, while LeRetorno compares its width and bank code
 * with the chosen settings, calls the function that leitorDoBanco picks and stamps the result with
 * the file's bank. The table in leitorDoBanco also answers TemLeitorRetorno, so a bank added there
 * is known to both.
 */
#include "platform/base/utf8.h"
#include "receivables/retornos/camposretorno.h"
#include "receivables/retornos/leitoresretorno.h"

namespace nvx::receivables {

ReconhecimentoRetorno ReconheceRetorno(const QStringList& linhas, LayoutRetorno layout)
{
    if (linhas.isEmpty())
        return ReconhecimentoRetorno::Vazio;
    const QString& primeira = linhas.first();
    if (primeira.mid(2, 7) == QLatin1String("RETORNO") || (layout == LayoutRetorno::Cnab240 && primeira.size() == 240))
        return ReconhecimentoRetorno::Aceito;
    return ReconhecimentoRetorno::Invalido;
}

namespace {

using LeitorRetorno = std::function<ArquivoRetorno(const QStringList&, LayoutRetorno, const OpcoesRetorno&)>;

// A reader that needs no installation option.
LeitorRetorno semOpcoes(ArquivoRetorno (*leitor)(const QStringList&, LayoutRetorno))
{
    // Drops the options argument so that readers with two parameters fit the common signature.
    return [leitor](const QStringList& l, LayoutRetorno t, const OpcoesRetorno&) { return leitor(l, t); };
}

LeitorRetorno leitorDoBanco(const QString& banco)
{
    if (banco == QLatin1String("104"))
        return RetCEF;
    if (banco == QLatin1String("237"))
        return semOpcoes(RetBradesco);
    if (banco == QLatin1String("033") || banco == QLatin1String("353"))
        return RetSantander;
    if (banco == QLatin1String("341"))
        return semOpcoes(RetItau);
    if (banco == QLatin1String("001"))
        return semOpcoes(RetBancoBrasil);
    if (banco == QLatin1String("479"))
        return semOpcoes(RetBBoston);
    if (banco == QLatin1String("409"))
        return semOpcoes(RetUnibanco);
    if (banco == QLatin1String("422"))
        return semOpcoes(RetSafra);
    if (banco == QLatin1String("356"))
        return semOpcoes(RetReal);
    // An empty function marks a bank without a reader; callers must test for it before calling.
    return nullptr;
}

} // namespace

bool TemLeitorRetorno(const QString& banco)
{
    return leitorDoBanco(banco) != nullptr;
}

ArquivoRetorno LeRetorno(const QStringList& linhas, const QString& banco, LayoutRetorno layout,
                         const OpcoesRetorno& opcoes)
{
    const LeitorRetorno leitor = leitorDoBanco(banco);
    // An unknown bank or an empty list gives an empty result, not an error.
    if (!leitor || linhas.isEmpty())
        return {};
    const bool cnab240 = layout == LayoutRetorno::Cnab240;
    const int largura = cnab240 ? 240 : 400;
    const CamposRetorno cabecalho(linhas.first(), 1);
    const QString nomeLayout = QLatin1String(cnab240 ? "CNAB 240" : layout == LayoutRetorno::Cbr643 ? "BB CBR643" : "CNAB 400");
    const int tamanho = int(linhas.first().size());
    // CNAB 240 needs exactly 240 characters, while the other layouts accept 400 or more.
    if (cnab240 ? tamanho != largura : tamanho < largura)
        throw ErroRetorno(u8("O arquivo não está no leiaute %1 escolhido.").arg(nomeLayout));
    const QString doArquivo = cabecalho.texto(cnab240 ? 1 : 77, cnab240 ? 3 : 79);
    // Bank 237's reader also reads the files of bank 399, whose titles it then keeps to.
    const bool bradesco399 = banco == QLatin1String("237") && doArquivo == QLatin1String("399") && !cnab240;
    if (doArquivo != banco && !bradesco399)
        throw ErroRetorno(u8("O arquivo é do banco %1 e a configuração escolhida é do banco %2.").arg(doArquivo, banco));
    ArquivoRetorno arq = leitor(linhas, layout, opcoes);
    // The bank comes from the file, not from the settings: a 399 file read under 237 is marked
    // "399", and its titles are later searched with the pattern "399%".
    arq.banco = doArquivo;
    return arq;
}

} // namespace nvx::receivables
