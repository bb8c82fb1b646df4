#pragma once
// A read return file applied to the receivables as one step: the file recorded once by
// the digest of its bytes, then every write-off, release, registration and cash row.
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
};

struct ResultadoRetorno {
    QStringList historico; // the history lines of the titles, in file order
    Currency totalPago;    // the sum of the titles written off
    int baixados = 0;
};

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

// The matched receivable of a title line, as the write-offs need it.
struct TituloFin {
    int nreg = 0;
    QString baixa, ndocto, nominal, compl_, cliforn, filial;
    int nped = 0;
    QDate dtpgto;
    Currency vlvencto, vldesc;
};

// The title lines' matching and actions on one connection, inside the caller's step.
class AplicacaoRetorno {
public:
    AplicacaoRetorno(db::Connection& conexao, const ContextoRetorno& ctx);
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
