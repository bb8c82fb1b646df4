#pragma once
// A read return file applied to the receivables as one step: the file recorded once by
// the digest of its bytes, then every write-off, release, registration and cash row.
#include "receivables/retornos/titulosdobanco.h"
#include "receivables/retornos/tituloretorno.h"

#include <QByteArray>
#include <QDateTime>
#include <QStringList>
#include <functional>
#include <QVariantList>

namespace nvx::db {
class Connection;
}

namespace nvx::receivables {

// Confirms the web-shop order that a return line of bank 341 pays: bank number,
// occurrence date, credit date, title value and value paid. 0: no such order; 1: the
// order was already authorised or invoiced; 2: what was paid differs from the order;
// otherwise the web-shop order's number.
using ConfirmaSiteRetorno = std::function<int(const QString&, const QDate&, const QDate&, Currency, Currency)>;
// The program's confirmation, put in by the sales subsystem at start-up; until then
// every such line is an order not found.
ConfirmaSiteRetorno& ServicoPagamentoSite();

// Who applies which file, with which settings row.
struct ContextoRetorno {
    QString codigoSetBol; // the settings code chosen ("001/17"); its first three characters the bank
    QString conta;        // that settings row's account
    QString arquivo;      // the file's name, without its folder
    QByteArray conteudo;  // the file's bytes, whose digest records it
    int linhas = 0;       // the file's lines
    QString usuario;      // the logged-in user
    QString caixa;        // the workstation's cash register
    QDateTime quando;     // the date and time recorded
    bool parcelaUnica = false; // BASE.PARC_UNICA
    ConfirmaSiteRetorno confirmaSite; // web-shop orders paid by boleto (341); none: not found
};

struct ResultadoRetorno {
    QStringList historico; // the history lines of the titles, in file order
    Currency totalPago;    // the sum of the titles written off
    int baixados = 0;
    // The end-of-run warnings of the readers matched by bank number.
    bool jaBaixados = false; // titles already written off, or found twice
    bool clientesSpc = false; // customers registered with the SPC
};

// The end-of-run warnings of a result, in the order they are shown.
QStringList AvisosRetorno(const ResultadoRetorno& r);

// The SHA-256 of the bytes, in lower-case hexadecimal.
QString DigestoRetorno(const QByteArray& conteudo);

// "Este arquivo de retorno já foi processado em " + date + " por " + user + "." when
// the file of these bytes is recorded; empty when it is not.
QString RetornoJaProcessado(db::Connection& conexao, const QByteArray& conteudo);

// Applies the title lines in one transaction of `conexao`. The file is recorded
// first, so that a second workstation starting the same file waits on its row and is
// then refused; any failure rolls everything back and raises (ErroRetorno for a file
// already recorded). `progresso`, when given, is told each line applied.
ResultadoRetorno AplicaRetorno(db::Connection& conexao, const ArquivoRetorno& arquivo, const ContextoRetorno& ctx,
                               const std::function<void(int)>& progresso = {});

// The title lines' matching and actions on one connection, inside the caller's step.
class AplicacaoRetorno {
public:
    // `banco` is the bank whose titles lines may match: the settings' bank unless the
    // file is of another bank its reader reads (399 under 237).
    AplicacaoRetorno(db::Connection& conexao, const ContextoRetorno& ctx, const QString& banco = {});
    ~AplicacaoRetorno();

    // The title of the line, found as its bank finds it; false when none or several.
    bool Casa(const TituloRetorno& t, TituloFin* fin);
    // Writes the open title off as paid with its cash rows; false, writing nothing,
    // when it is no longer open (another workstation wrote it off first).
    bool BxRecebimento(const TituloFin& fin, const QString& vNDocto, const QDate& vData, const QDate& vDtCred,
                       Currency vValor);
    // Releases the title for the next remittance while it is open and marked sent.
    void BxRecusado(const TituloFin& fin);
    // Stores the bank's registration on the open title.
    void Registra(const TituloFin& fin, const QString& nroBanco);

private:
    enum class Passo { NaoTomado, Tomado };
    Passo tenta(const QString& sql, const QVariantList& valores, const QDate& vencto, int* achados, TituloFin* fin);

    db::Connection& c_;
    const ContextoRetorno& ctx_;
    QString bancoLike_;
    QString porDocumento_, porDocumentoOuBanco_, porBanco_, porNumero_;
};

} // namespace nvx::receivables
