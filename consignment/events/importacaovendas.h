#pragma once
#include <QDate>
#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace nvx::db {
class Connection;
}

// The event computer's day file "VD" + ddmmaa + ".TXT" taken into the head office:
// checked whole against what was sent to the event, then each operation recorded as
// an operation of the current branch with its customer, items written off the event
// sends, stock, receivables, cash entries and fiscal document. No user interface: the
// screen shows what the run answers.
namespace nvx::consignment {

// One send row of the event (a MOVCLI item of an operation "E" to the event), as the
// write-offs see it.
struct EnvioEvento {
    qint64 nreg = 0;
    QString nbook;
    int qtde = 0;
    int qtbaixa = 0;
    int nf = 0;          // invoice of the send operation, 0 when none
};

// A part of a quantity laid on one send row.
struct ParcelaEnvio {
    int indice = 0;      // into the rows given
    int qtde = 0;
};

// A sale written off the rows of one product in the order given, each taking at most
// what it has open; `sobra` is what no row could take.
std::vector<ParcelaEnvio> BaixaEnvios(std::vector<EnvioEvento>& envios, int qtde, int& sobra);
// Units given back (a return or cancellation at the event) to the rows that had them
// written off, the latest first; `sobra` is what was never written off.
std::vector<ParcelaEnvio> DevolveEnvios(std::vector<EnvioEvento>& envios, int qtde, int& sobra);

// The expected length of a line by its first characters, 0 for a line of no known
// kind, -1 for the last line ("FIM", any length).
int TamanhoRegistroVD(const QString& linha);

enum class SituacaoVendas {
    Importado,            // every new operation recorded, the file deleted
    NaoVD,                // the first line does not begin with "VD"
    SemEnvios,            // the event has no open sends in the branch
    SemMensagens,         // the message file could not be created
    ComProblemas,         // the check found faults: see the message file
    FalhaNaLinha,         // writing the operation of `linha` failed; earlier ones stay
};

struct RetornoVendas {
    SituacaoVendas situacao = SituacaoVendas::Importado;
    int linha = 0;             // for FalhaNaLinha
    QString arquivoMensagens;  // its name, for ComProblemas
    QString erro;              // the database's message, for FalhaNaLinha
    int importadas = 0;        // operations recorded by this run
};

class ImportacaoVendas {
public:
    ImportacaoVendas(db::Connection& conexao, const QString& filial, const QString& cgr, const QString& usuario);

    // The phase text and the gauge's maximum; then each line reached.
    std::function<void(const QString& fase, int maximo)> fase;
    std::function<void(int linha)> progresso;

    // Reads the lines of the file `caminho` (the message file goes beside it).
    RetornoVendas ImpArqVendas(const QString& caminho, const QStringList& linhas);

    // True when the operation numbered `narq` of `data` of this event is not recorded yet.
    bool PedNImportado(const QDate& data, int narq);

private:
    struct Operacao;
    bool checa(const QStringList& linhas, std::vector<Operacao>& ops, class ArquivoMensagens& msg);
    void grava(const Operacao& o, int& linhaAtual);
    void gravaCliente(const Operacao& o);
    void gravaItens(const Operacao& o, int nped, int& linhaAtual);
    std::vector<EnvioEvento> enviosDoProduto(const QString& nbook, bool abertos);
    QString usuarioDe(const QString& doArquivo);

    db::Connection& c_;
    QString filial_, cgr_, usuario_;
    QHash<QString, bool> usuarios_; // the file's user names, whether US has them
};

} // namespace nvx::consignment
