#pragma once
#include "exchange/buscacep.h"
#include "exchange/suppliers/documentojson.h"
#include <QDateTime>
#include <QString>
#include <functional>
#include <memory>

namespace nvx::db {
class Connection;
}

namespace nvx::net {
class HttpsClient;
struct RespostaHttp;
}

namespace nvx::exchange {

// The supplier-API service, created once at start-up and living for the run: the
// on-line suppliers of FFEXT (Catavento through its REST service, Inovação through
// its own), their tokens, stock and order intake. Every request goes over verified
// HTTPS; the supplier password and token are revealed only into the login body and
// the request headers, and the trace masks them.
class TFrmSincAPI {
public:
    TFrmSincAPI();
    virtual ~TFrmSincAPI();
    // Every active supplier's stock of the title, in priority order: " " + name + ": "
    // + stock, or ": Não consultado" for a supplier that could not be asked. Each is
    // asked once, within the installation setting "Fornecedores/TempoConsulta"
    // (seconds, 10 by default), the window kept painted.
    QString MostrarEstFFExt(const QString& isbn);
    void Limpa_SincEstoque(const QString& nbook, const QString& filial);
    // True when the supplier of the code is an active on-line supplier; FFExt is then
    // on its row.
    bool FornecedorOnLine(const QString& codigo);
    // The address of a postal code from the postal-code service (BuscaCEP on the
    // data module's connection), left in the fields below; false when there is none.
    bool BuscaCEP(const QString& cep);

    // Prepares the supplier of the name before a query or an order: its base
    // address, its mode and its key or token. False after the message of a refused
    // address or of a supplier database that cannot be reached.
    bool AtivarBDExt(const QString& nome, int tentativas = 1);
    // The Inovação key of the run, or a new Catavento token stored in FFEXT; false
    // when Catavento gave none (a LOG_FFEXT row "Erro Token").
    bool Gera_Token(const QString& NomeFFext, const QString& CodFFext, const QString& Cod_Cli, const QString& url,
                    const QString& vUsuario, const QString& vSenha, int Qtde = 1);
    // The stored Catavento token in clear; empty when there is none or it cannot be opened.
    QString TokenCatavento();
    // A GET with the supplier's headers, repeated while no answer came, up to
    // Qtde more times (each silence logged "Timed Out"); true on 200 or 404.
    bool Get_FFExt(const QString& NomeFFExt, const QString& url, int Qtde = 1);
    // A POST of the JSON body with the supplier's headers, sent once: a request
    // whose answer was lost may have been taken. True on 200 only.
    bool Post_FFExt(const QString& NomeFFExt, const QString& url, const QByteArray& Corpo);
    void Log_FFExt(const QString& Cod_FF, const QString& Nbook, const QString& ISBN, int Qtde, const QDateTime& Dt_FF);

    // Stock and prices.
    int PesqInovacao(const QString& isbn);
    int PesqCatavento(const QString& isbn);
    bool DescCatavento(const QString& isbn);
    int Pesq_Produto_BDExt(const QString& fornecedor, const QString& isbn);
    // Asks the supplier for the stock of the barcodes (each in double quotes, comma
    // separated) and stores it in ESTOQUE; false when the supplier was not asked.
    // Only Catavento has a bulk check: Inovação's order intake is the only path its
    // service takes a list on, and a list posted there is an order, so for Inovação
    // nothing is sent and the callers ask title by title (PesqInovacao).
    virtual bool Checar_Estoque_API(const QString& fornecedor, const QString& codigos);
    // The supplier stock stored for the product; -1 when there is none.
    virtual int Estoque_FFExt(const QString& fornecedor, const QString& nbook);
    // The product's stock at the supplier; -1 when the supplier cannot be asked.
    virtual int Pesq_Estoque_BDExt(const QString& fornecedor, const QString& isbn);

    // Orders: the supplier's order number, 0 when it did not take the order; -1
    // when no answer came, so that the order may have been taken.
    bool PedCompra_Catavento(int nped);
    qint64 PedidoCatavento(const QByteArray& documento);
    qint64 PedidoInovacao(const QByteArray& corpo);

    // Whether the supplier answers Checar_Estoque_API (Catavento only).
    static bool TemChecagemEmLote(const QString& fornecedor);

    // The 13-digit code sent to the suppliers for a barcode.
    static QString Codigo13(const QString& isbn);

    // The state of the last operations.
    // Progress and time-out texts ("Erro: Estouro de Tempo " + n), shown on a label of
    // the calling screen; none by default.
    std::function<void(const QString&)> Msg;
    QString TpSinc;        // "BD" or "API": mode of the last Catavento activated
    QString TokenInovacao;
    QString Cod_Inovacao;
    QString CodProd_Catavento;
    double Pr_Catavento = 0;
    double Desc_Catavento = 0;
    qint64 vNPedFF = 0;    // -1: the last order got no answer
    QDateTime vDtFF;
    int QtProc = 0, QtAlt = 0;
    QString URLBaseFFExt;
    QString UsuarioInovacao;
    // The supplier's database of Catavento's "BD" mode, open for the run once
    // reached; none while it cannot be reached from this workstation. AtivarBDExt
    // opens it through ODBC from the FFEXT row: the server, the database, the user
    // and the password (revealed only into the connection), the driver of the
    // installation setting "Fornecedores/DriverODBC" ("FreeTDS" by default) and the
    // further attributes of "Fornecedores/OpcoesODBC" ("Port=1433;TDS_Version=7.4").
    db::Connection* BDExt = nullptr;
    // The connection string of the supplier's database, without user and password.
    static QString TextoConexaoBDExt(const QString& servidor, const QString& nomeBD);

    QString Endereco, Complemento, Bairro, Cidade, UF, DDD;
    int CodMUN = 0;

    // The response of the last request: status (0 for none) and body.
    std::unique_ptr<net::RespostaHttp> Resposta;

    // The requests and answers' status lines, the secrets masked (support diagnostics).
    void setRastreio(std::function<void(const QString&)> r);
    // The message of an http:// supplier address the installation does not allow.
    static QString EnderecoRecusado();

    // The body of the last response as a JSON document; one that cannot be read is
    // empty (every value its default) and its reason goes to the trace.
    DocumentoJson leResposta() const;
    // The connections (and TLS handshakes) the suppliers' requests have opened: the
    // requests of one send share one while the supplier keeps it alive.
    int ConexoesFFExt() const;

private:
    bool requisita(const QByteArray& metodo, const QString& nome, const QString& url, const QByteArray& corpo);
    void mostra(const QString& texto);
    bool requisitaLogin(const QString& url, const QByteArray& corpo);
    bool abreBDExt(const QString& servidor, const QString& nomeBD, const QString& usuario, const QString& senha, QString* motivo);
    std::unique_ptr<db::Connection> bdExtProprio_;
    std::unique_ptr<net::HttpsClient> cliente_;
    // While the title search asks: the setting's time-out and no repetition.
    long prazoMs_ = 60000;
    bool semRepeticao_ = false;
    bool avisouBD_ = false;
    std::function<void(const QString&)> rastreio_;
};

extern TFrmSincAPI* FrmSincAPI;

} // namespace nvx::exchange
