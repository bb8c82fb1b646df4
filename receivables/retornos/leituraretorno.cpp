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

using LeitorRetorno = ArquivoRetorno (*)(const QStringList&, LayoutRetorno);

LeitorRetorno leitorDoBanco(const QString& banco)
{
    if (banco == QLatin1String("001"))
        return RetBancoBrasil;
    if (banco == QLatin1String("479"))
        return RetBBoston;
    if (banco == QLatin1String("409"))
        return RetUnibanco;
    if (banco == QLatin1String("422"))
        return RetSafra;
    if (banco == QLatin1String("356"))
        return RetReal;
    return nullptr;
}

} // namespace

bool TemLeitorRetorno(const QString& banco)
{
    return leitorDoBanco(banco) != nullptr;
}

ArquivoRetorno LeRetorno(const QStringList& linhas, const QString& banco, LayoutRetorno layout)
{
    const LeitorRetorno leitor = leitorDoBanco(banco);
    if (!leitor || linhas.isEmpty())
        return {};
    const bool cnab240 = layout == LayoutRetorno::Cnab240;
    const int largura = cnab240 ? 240 : 400;
    const CamposRetorno cabecalho(linhas.first(), 1);
    const QString nomeLayout = QLatin1String(cnab240 ? "CNAB 240" : layout == LayoutRetorno::Cbr643 ? "BB CBR643" : "CNAB 400");
    const int tamanho = int(linhas.first().size());
    if (cnab240 ? tamanho != largura : tamanho < largura)
        throw ErroRetorno(u8("O arquivo não está no leiaute %1 escolhido.").arg(nomeLayout));
    const QString doArquivo = CamposRetorno(linhas.first(), 1).texto(cnab240 ? 1 : 77, cnab240 ? 3 : 79);
    if (doArquivo != banco)
        throw ErroRetorno(u8("O arquivo é do banco %1 e a configuração escolhida é do banco %2.").arg(doArquivo, banco));
    ArquivoRetorno arq = leitor(linhas, layout);
    arq.banco = doArquivo;
    return arq;
}

} // namespace nvx::receivables
