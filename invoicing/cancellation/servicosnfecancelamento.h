#pragma once
#include <QDate>
#include <QString>
#include <functional>

namespace nvx::invoicing {

struct ArgumentosNFe;

// What the consult screen asks of the issuing service: the status of a document at the
// state's authority, its cancellation and correction-letter events, the voiding of a
// range, the e-mails and prints of events and the SAT cancellation receipt. Each is
// one replaceable function, so that the screen reaches the service through this table
// alone (and the tests through stand-ins). The events raise with the authority's code
// and reason when refused.
struct ServicosNFeCancelamento {
    // Status text: "Autorizada", "Cancelada", "Inutilizada", "Denegada", "Inexistente",
    // or a text beginning "Erro".
    std::function<QString(const QDate& dtEmissao, const QString& xml, const QString& rotina, const QString& tpnf)>
        ConsultarNFe;
    std::function<bool(int nped, const QString& xml, const QString& nf, const QString& motivo)> EvCancelaNFe;
    std::function<bool(const QString& xml, const QString& nf, const QString& nSeq, const QString& correcao)>
        EvCartaCorrecao;
    std::function<bool(const QString& emitente, const QString& motivo, const QString& serie, int ano, int modelo,
                       int inicio, int fim)>
        InutilizarNFe;
    std::function<bool(const QString& xml, const QString& email, const QString& nf, const QString& serie,
                       const QString& nome, const QDate& dtEmissao)>
        EmailCanc;
    std::function<bool(const QString& xml, const QString& arq, const QString& email, const QString& nf,
                       const QString& serie, const QString& correcao, const QString& nome, const QDate& dtEmissao)>
        EmailCarta;
    std::function<bool(const QString& acao, const QString& tpEvento, const QString& xml, const QDate& dtEmissao)>
        ImprimeEvento;
    std::function<bool(const QString& xml, const QString& operacao, const QString& xmlCanc)> ImprimirSAT;

    // The recovery of a document of the company: the issuing service's XML folder for
    // the kind and the emission date (the component configured for it), the file
    // rewritten with the authorisation protocol the authority holds for its key (true
    // when one came back), the DANFE printed and the document mailed.
    std::function<QString(const QString& tpnf, const QDate& dtEmissao)> CaminhoXML;
    // Whether a document of the kind may go to the authority now (the main window's
    // check, which shows its own messages).
    std::function<bool(const QString& tpnf)> ServicoNFeAtivo;
    std::function<bool(const QString& tpnf, const QString& arquivo)> RecuperaNFe;
    std::function<bool(const QString& tpnf, const QString& arquivo, bool cancelada)> ImprimirNFe;
    std::function<bool(const QString& tpnf, const QString& arquivo, const QString& email, const QString& nf,
                       const QString& serie, const QString& emailTransp, const QString& nome, const QString& fj)>
        EnviarEmail;
    // The reversal NF-e: the document built from the order buffers (its full path, or
    // a text beginning "Erro") and issued (true when authorised, the service's answer
    // in `msgRetorno` and `msgMotivo`).
    std::function<QString(const ArgumentosNFe& a)> CriarXML;
    std::function<bool(const QString& tpnf, const QString& arquivo, const QString& op, QString& msgRetorno,
                       QString& msgMotivo)>
        EmitirNFe;
};

// What a routine of the issuing service that this build does not have yet answers:
// it raises with its name, and the action ends with that message before anything
// is written.
[[noreturn]] void RotinaNFeAusente(const char* nome);

// The table in use: the issuing service's routines where it has them.
ServicosNFeCancelamento& servicosNFeCancelamento();

} // namespace nvx::invoicing
