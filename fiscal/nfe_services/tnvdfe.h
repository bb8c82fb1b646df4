#pragma once
// The base of the fiscal-document components: settings, endpoint lookup, schema files, saving XML and raising errors.
#include "fiscal/nfe_model/dfconversao.h"
#include "fiscal/nfe_services/tconfiguracoes.h"
#include "fiscal/nfe_services/tdfessl.h"
#include "fiscal/nfe_services/tnviniemmemoria.h"

#include <QString>
#include <QStringList>

#include <exception>
#include <functional>
#include <memory>

namespace nvx::nfe {

class TNvDFe {
public:
    TNvDFe();
    virtual ~TNvDFe();
    TNvDFe(const TNvDFe&) = delete;
    TNvDFe& operator=(const TNvDFe&) = delete;

    TConfiguracoes& Configuracoes() { return *configuracoes_; }
    // The security facade, driven by the settings.
    TDFeSSL& SSL() { return *ssl_; }

    // Log hook: receives the message and may mark it handled.
    std::function<void(const QString& mensagem, bool& tratado)> OnGerarLog;

    // Loads the endpoint table (the services file beside the program or the built-in one).
    void CarregarTabelaServicos(bool ApenasSeNecessario);

    // The endpoint of a service for model, state or authority and environment,
    // following "Usar"; raises ENvDFeException naming the section when none is found.
    void LerServicoDeParams(const QString& ModeloDFe, const QString& UF, TdfTipoAmbiente TipoAmbiente,
                            const QString& NomeServico, double& Versao, QString& URL, QString& Servico,
                            QString& SoapAction);
    void LerServicoDeParams(const QString& ModeloDFe, const QString& UF, TdfTipoAmbiente TipoAmbiente,
                            const QString& NomeServico, double& Versao, QString& URL);
    virtual double LerVersaoDeParams(const QString& ModeloDFe, const QString& UF, TdfTipoAmbiente TipoAmbiente,
                                     const QString& NomeServico, double VersaoBase);
    virtual QString LerURLDeParams(const QString& ModeloDFe, const QString& UF, TdfTipoAmbiente TipoAmbiente,
                                   const QString& NomeServico, double VersaoBase);
    // One key of one section: the highest version not above the one asked, else the key without version.
    void LerServicoChaveDeParams(const QString& NomeSessao, const QString& NomeServico, double& Versao, QString& URL);
    void LerDeParams(const QString& NomeSessao, const QString& NomeServico, double& Versao, QString& Servico)
    {
        LerServicoChaveDeParams(NomeSessao, NomeServico, Versao, Servico);
    }

    virtual QString SchemaDoServico(const QString& NomeServico) const;
    virtual QString GetNomeModeloDFe() const;
    virtual QString GetNameSpaceURI() const;

    static QString VersaoDoNomeSchema(const QString& ArqSchema);
    static QString VersaoParaTexto(double Versao);
    static double TextoParaVersao(const QString& Texto);
    // The schema file of the schema folder for NomeSchema at Versao or the highest
    // version below it, the name matched without regard to case and returned as
    // it is on disk; Versao becomes the version found.
    QString LocalizarArquivoSchema(const QString& NomeSchema, double& Versao);

    // Writes the XML text as one whole file (a temporary file renamed in place).
    bool Gravar(const QString& NomeArquivo, const QString& ConteudoXML, const QString& aPath = QString(),
                bool ConteudoEhUTF8 = true);

    void FazerLog(const QString& Msg, bool& Tratado);
    void GerarException(const QString& Msg, const std::exception* E = nullptr);
    void GerarException(const QString& Msg, const QString& causa);

protected:
    explicit TNvDFe(std::function<std::unique_ptr<TConfiguracoes>(TNvDFe*)> criarConfiguracoes);

private:
    std::unique_ptr<TConfiguracoes> configuracoes_;
    std::unique_ptr<TDFeSSL> ssl_;
    TNvIniEmMemoria servicos_;
    bool servicosCarregados_ = false;
    QStringList schemas_;
    QString pastaSchemas_;
};

} // namespace nvx::nfe
