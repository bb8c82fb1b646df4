/*
 * Requests that a range of document numbers be made unusable and builds the ProcInutNFe that joins
 * the signed request with the reply. DefinirURL turns the numeric model into the address, and
 * DefinirDadosMsg writes and signs the request and keeps its ID. TratarResposta depends on both
 * results of that step: the signed text in DadosMsg goes into the joined document, and the ID
 * gives the file its name through PrefixoArquivo.
 */
#include "fiscal/nfe_services/tnfeinutilizacao.h"
#include "fiscal/nfe_model/envdfeexception.h"
#include "fiscal/nfe_model/textoxml.h"
#include "fiscal/nfe_model/tprocnfe.h"
#include "fiscal/nfe_model/ufs.h"
#include "fiscal/nfe_services/pedidosnfe.h"
#include "fiscal/nfe_services/respostasnfe.h"
#include "fiscal/nfe_services/tnvnfe.h"
#include "fiscal/nfe_services/xmlutf8.h"
#include "platform/base/programfolder.h"

namespace nvx::nfe {

namespace {

const DefinicaoServicoNFe DefinicaoInutilizacao{"TNFeInutilizacao",
                                    "NFeInutilizacao4",
                                    "/nfeInutilizacaoNF",
                                    {QStringLiteral("nfeInutilizacaoNF2Result"),
                                     QStringLiteral("nfeInutilizacaoNFResult"), QStringLiteral("nfeResultMsg")}};

} // namespace

TNFeInutilizacao::TNFeInutilizacao(TNvNFe& nfe) : TNFeWebService(nfe, DefinicaoInutilizacao)
{
    TNFeInutilizacao::Clear();
}

void TNFeInutilizacao::SetJustificativa(const QString& valor)
{
    // The length is measured after trimming: 14 characters padded with spaces are refused, 15 are
    // accepted. A refused text never reaches justificativa_, so the former one stays.
    const QString texto = valor.trimmed();
    if (texto.isEmpty())
        LevantarErro(
            QStringLiteral("Informar uma Justificativa para Inutilização de numeração da Nota Fiscal Eletronica"));
    else if (texto.size() < 15)
        LevantarErro(QStringLiteral("A Justificativa para Inutilização de numeração da Nota Fiscal Eletronica deve ter "
                                    "no minimo 15 caracteres"));
    else
        justificativa_ = texto;
}

// Resets the reply fields and takes environment and state from the configuration again. The
// caller's input, such as the number range and the justification, is not reset here.
void TNFeInutilizacao::Clear()
{
    TNFeWebService::Clear();
    Status = stNFeInutilizacao;
    Layout = LayNfeInutilizacao;
    ArqEnv = QStringLiteral("ped-inu");
    ArqResp = QStringLiteral("inu");
    versao.clear();
    verAplic.clear();
    xMotivo.clear();
    Protocolo.clear();
    XML_ProcInutNFe.clear();
    NomeArquivo.clear();
    cStat = 0;
    dhRecbto = TDateTime();
    TpAmb = WS().Ambiente;
    cUF = WS().UFCodigo();
}

void TNFeInutilizacao::DefinirURL()
{
    bool ok = false;
    // The conversion works on text, so the number goes through a string; ok tells a model it does
    // not know, which is refused before an address is looked up.
    const TdfModeloDF modelo = TextoParaModeloDF(ok, QString::number(Modelo));
    if (!ok)
        throw ENvNFeException(QString::fromUtf8("Modelo Inválido: ") + QString::number(Modelo));
    Layout = LayNfeInutilizacao;
    LerEndpoint(modelo, WS().UF(), WS().Ambiente, VersaoDFParaNumero(ConfNFe().Geral().VersaoDF));
}

void TNFeInutilizacao::DefinirDadosMsg()
{
    TinutNFe msg;
    AplicarOpcoesGerador(msg.Gerador.Opcoes);
    msg.tpAmb = WS().Ambiente;
    msg.cUF = WS().UFCodigo();
    msg.ano = Ano;
    msg.CNPJ = CNPJ;
    msg.modelo = Modelo;
    msg.serie = Serie;
    msg.nNFIni = NumeroInicial;
    msg.nNFFin = NumeroFinal;
    msg.xJust = justificativa_;
    msg.Versao = VersaoServico;
    msg.GerarXML();
    // The signer gets the request as UTF-8 with one character for each byte, and the signed text
    // is later read from DadosMsg.
    AssinarMensagem(QString::fromLatin1(XMLEmUTF8(msg.Gerador.ArquivoFormatoXML)), QStringLiteral("inutNFe"),
                    QStringLiteral("infInut"),
                    QString::fromUtf8("Falha ao assinar Inutilização Nota Fiscal Eletrônica "));
    // Available only once the request has been written; the file name of the joined document is
    // taken from it.
    ID = msg.ID;
}

bool TNFeInutilizacao::TratarResposta()
{
    TRetInutNFe r;
    r.Leitor.SetArquivo(LerResposta());
    if (!r.LerXml())
        RespostaInvalida();
    versao = r.versao;
    TpAmb = r.tpAmb;
    verAplic = r.verAplic;
    cStat = r.cStat;
    xMotivo = r.xMotivo;
    cUF = r.cUF;
    dhRecbto = r.dhRecbto;
    Protocolo = r.nProt;
    Msg = xMotivo;
    // Both codes get the joined document built, but only 102 makes the method return true. With
    // 563 the caller gets false and can still read XML_ProcInutNFe.
    if (cStat == 102 || cStat == 563) {
        QString pedido = DadosMsg;
        // An XML declaration may stand only at the very start of a document, so the request's own
        // one is cut before the request goes inside ProcInutNFe. The + 2 steps over the two
        // characters "?>".
        if (pedido.trimmed().startsWith(QLatin1String("<?xml")))
            pedido = pedido.mid(pedido.indexOf(QLatin1String("?>")) + 2);
        XML_ProcInutNFe = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><ProcInutNFe versao=\"")
            + VersaoServico + u"\" xmlns=\"" + QString(NamespaceNFe) + u"\">" + pedido + RetWS + u"</ProcInutNFe>";
        TArquivosConfNFe& arquivos = ConfNFe().Arquivos();
        // The CNPJ is passed for the folder only when SepararPorCNPJ is on; otherwise an empty
        // text is passed.
        const QString pasta = withTrailingSlash(arquivos.GetPathInu(arquivos.SepararPorCNPJ ? CNPJ : QString()));
        // Set even when saving is off, so a filled NomeArquivo does not prove that the file
        // exists.
        NomeArquivo = pasta + PrefixoArquivo() + QStringLiteral("-procInutNFe.xml");
        if (arquivos.Salvar)
            nfe_.Gravar(NomeArquivo, XML_ProcInutNFe);
    }
    return cStat == 102;
}

QString TNFeInutilizacao::ResumoRetorno()
{
    return QString::fromUtf8("Versão Layout: %1 \r\nAmbiente: %2 \r\nVersão Aplicativo: %3 \r\nStatus Código: %4 \r\n"
                             "Status Descrição: %5 \r\nUF: %6 \r\nRecebimento: %7 \r\n")
        .arg(versao, TipoAmbienteParaTexto(TpAmb), verAplic, QString::number(cStat), xMotivo, ObterSiglaUF(cUF),
             DataHoraResumo(dhRecbto.value()));
}

QString TNFeInutilizacao::PrefixoArquivo()
{
    // Keeps just the digits of the ID, so any letters in it do not reach the file name.
    return ApenasDigitos(ID).trimmed();
}

} // namespace nvx::nfe
