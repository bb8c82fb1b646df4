#pragma once
// The client of the Correios SIGEP contract service: SOAP 1.1 requests over verified HTTPS and their readers.
#include <QString>
#include <QStringList>
#include <exception>
#include <memory>
#include <vector>

namespace nvx::correios {

// The one error of the client; its text is for the person (the password already masked).
class ENvCEPException : public std::exception {
public:
    explicit ENvCEPException(QString mensagem);
    const QString& mensagem() const { return mensagem_; }
    const char* what() const noexcept override { return utf8_.constData(); }

private:
    QString mensagem_;
    QByteArray utf8_;
};

// One result of an operation; for the card status, the PLP and the label range only Codigo.
struct TNvCEPServico {
    QString Codigo, Descricao, ID;
};

// The owning list of results: clearing it frees the entries.
class TNvCEPServicos {
public:
    TNvCEPServico& New();
    void Add(std::unique_ptr<TNvCEPServico> servico);
    int Count() const { return static_cast<int>(itens_.size()); }
    TNvCEPServico& GetObject(int i) { return *itens_.at(static_cast<size_t>(i)); }
    const TNvCEPServico& GetObject(int i) const { return *itens_.at(static_cast<size_t>(i)); }
    void SetObject(int i, std::unique_ptr<TNvCEPServico> servico);
    TNvCEPServico& operator[](int i) { return GetObject(i); }
    const TNvCEPServico& operator[](int i) const { return GetObject(i); }
    void Clear() { itens_.clear(); }

private:
    std::vector<std::unique_ptr<TNvCEPServico>> itens_;
};

class TNvCEP;

// The base of the web-service kinds: every operation a kind does not offer raises
// "WebService <class> não implementa o método: <operation>".
class TNvCEPWSClass {
public:
    explicit TNvCEPWSClass(TNvCEP& owner);
    virtual ~TNvCEPWSClass() = default;
    TNvCEPWSClass(const TNvCEPWSClass&) = delete;
    TNvCEPWSClass& operator=(const TNvCEPWSClass&) = delete;

    virtual void Create() {}
    virtual void BuscarPorCEP(const QString& cep);
    virtual void ChecarCartao(const QString& cartao, const QString& usuario, const QString& senha);
    virtual void BuscarCliente(const QString& contrato, const QString& cartao, const QString& senha,
                               const QString& usuario);
    virtual void SolicitarEtiquetas(const QString& identificador, const QString& servico, const QString& senha,
                                    const QString& usuario, const QString& qtde);
    virtual void SolicitarPLP(const QString& xml, const QString& idPlp, const QStringList& listaEtiquetas,
                              const QString& senha, const QString& usuario, const QString& cartao);
    virtual void DVEtiquetas(const QStringList& etiquetas);
    virtual void BuscarPorLogradouro(const QString& uf, const QString& cidade, const QString& logradouro);

    virtual QString nomeClasse() const { return QStringLiteral("TNvCEPWSClass"); }
    QString url;

protected:
    [[noreturn]] void naoImplementa(const char* operacao) const;
    TNvCEP& owner_;
};

// The SIGEP "AtendeCliente" service: its address and client namespace are the
// installation settings "Correios/EnderecoSIGEP" and "Correios/NamespaceSIGEP".
class TNvWSCorreiosSIGEP : public TNvCEPWSClass {
public:
    using TNvCEPWSClass::TNvCEPWSClass;
    void Create() override;
    void ChecarCartao(const QString& cartao, const QString& usuario, const QString& senha) override;
    void BuscarCliente(const QString& contrato, const QString& cartao, const QString& senha,
                       const QString& usuario) override;
    void SolicitarEtiquetas(const QString& identificador, const QString& servico, const QString& senha,
                            const QString& usuario, const QString& qtde) override;
    void SolicitarPLP(const QString& xml, const QString& idPlp, const QStringList& listaEtiquetas,
                      const QString& senha, const QString& usuario, const QString& cartao) override;
    QString nomeClasse() const override { return QStringLiteral("TNvWSCorreiosSIGEP"); }
    QString espacoNomes;
};

enum class TNvCEPWebService { wsNenhum, wsCorreiosSIGEP };

// The component: every operation clears Servicos, calls the web-service kind's
// operation and answers the number of entries. Errors raise ENvCEPException.
class TNvCEP {
public:
    TNvCEP();
    ~TNvCEP();
    TNvCEP(const TNvCEP&) = delete;
    TNvCEP& operator=(const TNvCEP&) = delete;

    void setWebService(TNvCEPWebService ws);
    TNvCEPWebService WebService() const { return tipo_; }
    TNvCEPWSClass& ws() { return *ws_; }
    TNvCEPServicos& Servicos() { return servicos_; }

    int BuscarCliente(const QString& contrato, const QString& cartao, const QString& senha, const QString& usuario);
    int ChecarCartao(const QString& cartao, const QString& usuario, const QString& senha);
    int SolicitarEtiquetas(const QString& identificador, const QString& servico, const QString& senha,
                           const QString& usuario, const QString& qtde);
    int SolicitarPLP(const QString& xml, const QString& idPlp, const QStringList& listaEtiquetas,
                     const QString& senha, const QString& usuario, const QString& cartao);

    // Where "EnvelopePLP.txt" is written: by default the user's own folder of the
    // program's data, created readable by its owner only.
    void setPastaTrabalho(const QString& pasta) { pasta_ = pasta; }
    QString pastaTrabalho() const;
    // The CA file that verifies the service (empty: the installation's roots).
    void setArquivoCA(const QString& arquivo) { arquivoCA_ = arquivo; }
    // Milliseconds a call may take, 90 s unless changed.
    void setPrazoMs(long ms) { prazoMs_ = ms; }

    // Posts `envelope` to the service and answers the reply text; every text in
    // `segredos` is masked as "****" in any error.
    QString posta(const QString& envelope, const QStringList& segredos);

private:
    TNvCEPWebService tipo_ = TNvCEPWebService::wsNenhum;
    std::unique_ptr<TNvCEPWSClass> ws_;
    TNvCEPServicos servicos_;
    QString pasta_, arquivoCA_;
    long prazoMs_ = 90000;
};

// Text escaped for an XML element or attribute value (&, <, >, " and ').
QString escapaXml(const QString& texto);
// The text reduced to Latin-1: accented letters outside it lose their accent,
// anything else becomes "?" (the posting list is declared ISO-8859-1).
QString paraLatin1(const QString& texto);
// The value of the first element `nome` in `texto`, without regard to case or
// namespace prefix, up to its closing tag (or the end); empty when absent.
QString valorTag(const QString& texto, const QString& nome);

} // namespace nvx::correios
