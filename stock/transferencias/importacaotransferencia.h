#pragma once
#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace nvx::db {
class Connection;
}

// A transfer or branch order of another branch read for the current branch, from the
// file its export wrote or, when the branches share one database, from its
// transfer-out operation, and checked before anything is loaded or recorded. No user
// interface: the screen shows the refusal and loads the items.
namespace nvx::stock {

struct ArquivoTransferencia;

// Items loaded so far of how many.
using Progresso = std::function<void(int feitos, int total)>;

// One item ready for the order buffers.
struct ItemRecebido {
    QString nbook, titulo, shortn, isbn, di, tpprod, opant;
    int qtde = 0;
    int nregant = 0;
    double prlista = 0, prcusto = 0, prunit = 0, desconto = 0, valor = 0, vfrete = 0, vseg = 0, voutro = 0;
};

enum class SituacaoRecebimento {
    Lido,
    NaoTransferencia,   // "Este não é um arquivo de transferência válido"
    NaoPedido,          // "Este não é um arquivo de Pedido de Filial"
    OutraFilial,        // the file's origin is not the branch chosen
    NaoEncontrada,      // no transfer out with that order or invoice
    ParaOutraFilial,    // the transfer is addressed to `destino`
    NotaIncluida,       // "Nota fiscal já incluída!"
    Rejeitados,         // items that cannot be loaded: `rejeitados`
};

struct TransferenciaRecebida {
    SituacaoRecebimento situacao = SituacaoRecebimento::Lido;
    QString origem, destino;
    int npedOrigem = 0;
    QString nf, serie, tpnf, chave;
    QDate data;
    std::vector<ItemRecebido> itens;
    QStringList rejeitados; // product codes
    bool pedido = false;    // a branch order rather than products sent

    double total() const;
};

// Reads the file's lines as products sent (`pedido` false) or a branch order, from
// the branch `origem` chosen, into the branch `filial`.
TransferenciaRecebida RecebeArquivo(db::Connection& conexao, const QString& filial, const QString& origem,
                                    bool pedido, const QStringList& linhas,
                                    const Progresso& progresso = {});

// Reads the transfer out of `origem` from the shared tables: by its order number when
// `nped` is above 0, else by its invoice `nf` addressed to `filial`. An order whose
// invoice covers other transfer orders brings the items of all of them.
TransferenciaRecebida RecebeTransferencia(db::Connection& conexao, const QString& filial, const QString& origem,
                                          int nped, int nf, const Progresso& progresso = {});

} // namespace nvx::stock
