#pragma once
#include <QString>
#include <QStringList>
#include <functional>

namespace nvx::db {
class Connection;
}

// The coupon registers R01 to R07 of the event's point of sale, from the file "VCX" +
// ddmmaa + ".TXT", written into the tables of the same names: every line checked
// first, then the file written in one transaction (a row per key, rewritten on a
// second run) or not at all. No user interface.
namespace nvx::consignment {

struct RetornoRegistros {
    bool mensagens = true;     // false: the message file could not be created, nothing written
    bool erros = false;        // a line was refused: see the message file, nothing written
    QString arquivoMensagens;  // its name
    int gravadas = 0;          // register lines written
};

// `filial` the current branch: a line of another branch is refused.
RetornoRegistros ImpArqVCX(db::Connection& conexao, const QString& filial, const QString& caminho,
                           const QStringList& linhas, const std::function<void(int)>& progresso = {});

} // namespace nvx::consignment
