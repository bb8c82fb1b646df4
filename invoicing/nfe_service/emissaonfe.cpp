/*
 * Takes a fiscal document from its XML file through signing, validation and transmission, and
 * leaves the outcome as two texts, MsgMotivo and MsgRetorno. Envia prepares the document and hands
 * it to EnviaCarregado, which sends it, gets the status through Respondido and can fall back on
 * consulting the key in RecuperaNFe. EmiteFSDA signs, saves and validates without sending. The
 * steps share item 0 of the component's document list, and the XML file is rewritten as the
 * document gains its signature and protocol.
 */
#include "invoicing/nfe_service/emissaonfe.h"
#include "fiscal/nfe_model/envdfeexception.h"
#include "fiscal/nfe_services/notafiscal.h"
#include "fiscal/nfe_services/tdfewebservice.h"
#include "fiscal/nfe_services/tnferecepcao.h"
#include "fiscal/nfe_services/tnferetrecepcao.h"
#include "fiscal/nfe_services/tnotasfiscais.h"
#include "fiscal/nfe_services/tnvnfe.h"
#include "fiscal/nfe_services/twebservices.h"
#include "platform/base/utf8.h"

#include <exception>

namespace nvx::invoicing {

namespace {

QString Mensagem(const std::exception& e)
{
    return QString::fromUtf8(e.what());
}

// The sale operations whose documents are checked against the business rules first.
bool OperacaoDeVenda(const QString& vOP)
{
    return vOP == QLatin1String("2") || vOP == QLatin1String("I") || vOP == QLatin1String("L")
        || vOP == QLatin1String("N");
}

} // namespace

EmissaoNFe::EmissaoNFe(nfe::TNvNFe& nfe, QString pastaPrograma) : nfe_(nfe), pastaPrograma_(std::move(pastaPrograma))
{
}

bool EmissaoNFe::Processada(int cStat)
{
    return nfe::TNvNFe::CstatProcessado(cStat);
}

void EmissaoNFe::Passo(const QString& texto)
{
    // The progress callback is optional; without one the step text is dropped.
    if (Anuncia)
        Anuncia(texto);
}

nfe::TNotasFiscais& EmissaoNFe::Documentos()
{
    return nfe_.NotasFiscais();
}

nfe::NotaFiscal& EmissaoNFe::Nota()
{
    return nfe_.NotasFiscais()[0];
}

// Empties the list first so that nothing from an earlier document remains. A false answer and an
// exception from the loader end the same way: the list is cleared again, both messages are set and
// false is returned.
bool EmissaoNFe::Carrega(const QString& XML)
{
    nfe_.NotasFiscais().Clear();
    try {
        if (nfe_.NotasFiscais().LoadFromFile(XML))
            return true;
    } catch (const std::exception&) {
    }
    nfe_.NotasFiscais().Clear();
    MsgMotivo = QStringLiteral("Arquivo: ") + XML;
    MsgRetorno = QStringLiteral("Erro ao carregar o arquivo");
    return false;
}

void EmissaoNFe::CertificadoNoPrazo()
{
    // The service refuses an expired certificate only when the request goes out;
    // it is told at signing, with the same words, before anything is sent.
    if (!nfe_.Configuracoes().Certificados().VerificarValidade)
        return;
    const QDateTime vencimento = nfe_.SSL().CertDataVenc();
    // An invalid date, meaning no known expiry, lets the document pass. Callers catch the
    // exception and show its text in their messages.
    if (vencimento.isValid() && nfe::AgoraServicos() > vencimento)
        throw nfe::ENvNFeException(u8("Data de Validade do Certificado já expirou: ")
                                   + vencimento.toString(QStringLiteral("dd/MM/yyyy")));
}

bool EmissaoNFe::EmiteFSDA(const QString& XML)
{
    MsgMotivo.clear();
    MsgRetorno.clear();
    try {
        nfe_.NotasFiscais().Clear();
        if (!nfe_.NotasFiscais().LoadFromFile(XML))
            throw std::runtime_error(QString(QStringLiteral("Arquivo: ") + XML).toStdString());
        // One try covers the whole sequence, so the first failure ends it. The signed file is
        // written before validation and therefore stays on disk when validation refuses it.
        nfe_.NotasFiscais().Assinar();
        CertificadoNoPrazo();
        Nota().GravarXML(XML);
        nfe_.NotasFiscais().Validar();
    } catch (const std::exception& e) {
        MsgMotivo = Mensagem(e);
        MsgRetorno = u8("Emissão em contingência FS-DA não concluída");
        return false;
    }
    MsgMotivo = QStringLiteral("Autorizada");
    MsgRetorno = u8("Nota emitida em contingência");
    return true;
}

// A step that fails fills the two messages and returns false at once, so nothing is sent until the
// load, the signature, the certificate date, the save and the validations that apply have passed.
bool EmissaoNFe::Envia(const QString& TpNF, const QString& XML, const QString& vOP, const QString& lote)
{
    MsgMotivo.clear();
    MsgRetorno.clear();
    Passo(QStringLiteral("Vai fazer o carregamento do arquivo XML"));
    if (!Carrega(XML))
        return false;

    Passo(QStringLiteral("Vai assinar o XML"));
    try {
        nfe_.NotasFiscais().Assinar();
        CertificadoNoPrazo();
    } catch (const std::exception& e) {
        MsgMotivo = QStringLiteral("Erro ao assinar o XML.");
        MsgRetorno = Mensagem(e);
        return false;
    } catch (...) {
        // Reached by exceptions not derived from std::exception, which offer no text to show.
        MsgMotivo = QStringLiteral("Erro ao assinar o XML.");
        MsgRetorno = u8("Verifique se o certificado digital está instalado corretamente.");
        return false;
    }
    try {
        Nota().GravarXML(XML);
    } catch (const std::exception& e) {
        MsgMotivo = Mensagem(e);
        MsgRetorno = QStringLiteral("Arquivo: ") + XML;
        return false;
    }

    Passo(QStringLiteral("Vai validar o XML"));
    try {
        nfe_.NotasFiscais().Validar();
    } catch (const std::exception& e) {
        MsgMotivo = Mensagem(e);
        if (MsgMotivo.trimmed().isEmpty())
            MsgMotivo = u8("Erro na validação do xml");
        MsgRetorno = QStringLiteral("Verifique a pasta ") + pastaPrograma_ + QStringLiteral("Schemas");
        return false;
    }

    if (OperacaoDeVenda(vOP)) {
        Passo(u8("Vai validar as regras de negócio"));
        QString erros;
        if (!nfe_.NotasFiscais().ValidarRegrasdeNegocios(erros)) {
            MsgMotivo = erros;
            MsgRetorno = u8("Erro ao validar as Regras de Negócio da NFe");
            return false;
        }
    }

    // An offline document ends here: true then means signed, saved and validated but not sent, and
    // both messages stay empty.
    if (Nota().NFe().Ide.tpEmis == nfe::teOffLine)
        return true;

    Passo(QStringLiteral("Vai enviar para o webservices"));
    return Autorizada(EnviaCarregado(XML, lote, TpNF == QLatin1String("NC")));
}

// Looks for a decision in the document's own status, then in the send answer, then in the batch
// result; 0 means none was found. With the document at 0 and the send at 103, a batch result of
// 225 is returned, whereas a synchronous send ignores that result and returns 0.
int EmissaoNFe::Respondido(bool sincrono, QString& motivo)
{
    nfe::NotaFiscal& nota = Nota();
    if (nota.cStat() > 0) {
        motivo = nota.Msg();
        return nota.cStat();
    }
    // A batch answer without the document's protocol: a refusal of the batch itself.
    const auto semDecisao = [](int cStat) { return cStat <= 0 || cStat == 103 || cStat == 104 || cStat == 105; };
    nfe::TNFeRecepcao& envio = nfe_.WebServices().Enviar();
    if (!semDecisao(envio.cStat)) {
        motivo = envio.xMotivo;
        return envio.cStat;
    }
    nfe::TNFeRetRecepcao& retorno = nfe_.WebServices().Retorno();
    if (!sincrono && !semDecisao(retorno.cStat)) {
        motivo = retorno.xMotivo;
        return retorno.cStat;
    }
    return 0;
}

// Expects the signed document as item 0 and returns its status code, or 0 when neither the send
// nor the key consultation produced one.
int EmissaoNFe::EnviaCarregado(const QString& XML, const QString& lote, bool sincrono)
{
    MsgMotivo.clear();
    MsgRetorno.clear();
    if (Processada(Nota().cStat()) && !Nota().NFe().procNFe.nProt.trimmed().isEmpty()) {
        // The file already holds the service's decision (the row was not brought
        // up to date after it): the document is not sent a second time.
        Desfecho(Nota().cStat(), Nota().Msg());
        return Nota().cStat();
    }
    QString erro;
    bool excecao = false;
    try {
        nfe_.Enviar(lote, sincrono);
    } catch (const std::exception& e) {
        // The failure is only noted, because an answer may have been stored before the exception.
        // Respondido decides, and this text is shown only if the consultation fails too.
        excecao = true;
        erro = Mensagem(e);
    }
    QString motivo;
    int cStat = Respondido(sincrono, motivo);
    if (cStat == 0) {
        // No word from the service: the document may have been authorised before
        // the answer was lost, so its key is consulted once before giving up (a
        // second send would be a second document for the same sale).
        if (RecuperaNFe(XML)) {
            cStat = Nota().cStat();
            motivo = Nota().Msg();
        } else {
            if (excecao) {
                MsgMotivo = erro;
                MsgRetorno.clear();
            } else {
                MsgMotivo = u8("Erro na comunicação com o web services");
                MsgRetorno = u8("Verifique a conexão de rede e/ou a internet.");
            }
            return 0;
        }
    } else if ((cStat == 204 || cStat == 539) && motivo.contains(Nota().NumID())) {
        // The service already holds this very document: its protocol is taken.
        if (RecuperaNFe(XML)) {
            // Without a recovered protocol the status and motive of the refusal stand and are
            // reported as received.
            cStat = Nota().cStat();
            motivo = Nota().Msg();
        }
    }
    Passo(QStringLiteral("Vai salvar o XML com o retorno."));
    try {
        Nota().GravarXML(XML);
    } catch (const std::exception&) {
        // The service's decision stands; the file keeps the signed document and
        // its protocol is found again by consulting the key.
    }
    Desfecho(cStat, motivo);
    return cStat;
}

// For an authorised status the protocol must already be in the document, since MsgRetorno takes
// its number from there. A refusal such as 225 gives "Status: 225" in MsgMotivo and the service's
// text in MsgRetorno.
void EmissaoNFe::Desfecho(int cStat, const QString& motivo)
{
    if (Autorizada(cStat)) {
        MsgMotivo = QStringLiteral("Autorizada");
        MsgRetorno = Nota().NFe().procNFe.nProt;
    } else {
        MsgMotivo = QStringLiteral("Status: ") + QString::number(cStat);
        MsgRetorno = motivo;
    }
}

// Succeeds when the consultation leaves a protocol number in the document and the file is saved
// with it; an exception at either step gives false. On success the callers read the new status
// from Nota().
bool EmissaoNFe::RecuperaNFe(const QString& XML)
{
    if (nfe_.NotasFiscais().Count() == 0)
        return false;
    try {
        nfe_.Consultar();
    } catch (const std::exception&) {
        return false;
    }
    if (Nota().NFe().procNFe.nProt.trimmed().isEmpty())
        return false;
    try {
        return Nota().GravarXML(XML);
    } catch (const std::exception&) {
        return false;
    }
}

} // namespace nvx::invoicing
