#pragma once
// The base of every call to a tax-authority web service: one run of Executar
// prepares the endpoint, builds the request, wraps it in a SOAP 1.2 envelope,
// saves the request, sends it through the security facade, interprets the
// reply, logs the summary, saves the reply and always cleans up.
#include "fiscal/nfe_model/tgeradoropcoes.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>

namespace nvx::nfe {

class TConfiguracoes;
class TNvDFe;

// The local clock of the services (file prefixes, certificate expiry, reception
// time); tests replace it, an empty function gives the system clock back.
QDateTime AgoraServicos();
void SubstituirRelogioServicos(std::function<QDateTime()> relogio);

class TDFeWebService {
public:
    TDFeWebService(TNvDFe& owner, const QString& nomeClasse);
    virtual ~TDFeWebService() = default;
    TDFeWebService(const TDFeWebService&) = delete;
    TDFeWebService& operator=(const TDFeWebService&) = delete;

    // Empties the per-call fields; services also reset their results.
    virtual void Clear();
    // One complete call: what TratarResposta decided; failures raise.
    virtual bool Executar();
    // Copies the XML writing settings into a message writer's options.
    void AplicarOpcoesGerador(TGeradorOpcoes& opcoes);

    const QString& NomeClasse() const { return nomeClasse_; }

    QString SoapVersion;
    QString SoapEnvelopeAtributtes;
    QString HeaderElement;
    QString BodyElement;
    QString CabMsg;
    QString DadosMsg;
    QString EnvelopeSoap;
    QString RetornoWS;
    QString RetWS;
    QString Msg;
    QString URL;
    QString VersaoServico;
    QString Servico;
    QString SoapAction;
    QString MimeType;
    QString AuthorizationHeader;
    QString ArqEnv;
    QString ArqResp;

protected:
    virtual void RegistrarMensagem(const QString& texto, bool mostrar);
    // Raises through the owner (unless its log hook handles the text).
    virtual void LevantarErro(const QString& texto, const QString& causa = QString());
    virtual void PrepararServico();
    virtual void DefinirServicoEAction();
    virtual void DefinirURL();
    virtual void DefinirDadosMsg();
    virtual void MontarEnvelopeSoap();
    virtual void GravarArquivosEnvio();
    virtual void TransmitirEnvelope();
    virtual bool TratarResposta();
    virtual void GravarArquivosRetorno();
    virtual void EncerrarServico() { }
    virtual void ExigirRetorno();
    virtual QString NamespaceWsdl();
    virtual void AssinarMensagem(const QString& xml, const QString& docElement, const QString& infElement,
                                 const QString& textoFalha);
    virtual QString ResumoRetorno() { return QString(); }
    virtual QString TextoFalha(const QString& causa)
    {
        Q_UNUSED(causa);
        return QString();
    }
    virtual QString MontarCabecalhoSoap();
    virtual QString GerarVersaoDadosSoap();
    virtual QString MontarUFSoap();
    virtual QString PrefixoArquivo();

    [[noreturn]] void NaoImplementado(const char* operacao);

    TNvDFe& dono_;
    TConfiguracoes& conf_;

private:
    void Gravar(const QString& nome, const QString& texto, bool utf8);

    QString nomeClasse_;
};

} // namespace nvx::nfe
