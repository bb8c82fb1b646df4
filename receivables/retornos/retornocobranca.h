#pragma once
// The collection agency's return file ("COBRANÇA SENARC"): a pure reader, bytes to
// typed lines, each line checked before anything is applied, and the application of
// the whole file in one step: the write-offs of instalments in collection, the
// collection marks and the cash rows, the file recorded once in RETBANCO.
#include "platform/base/currency.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <vector>

namespace nvx::db {
class Connection;
}

namespace nvx::receivables {

struct LinhaCobranca {
    int linha = 0;   // 1-based, in the file
    char tipo = 0;   // '2' payment, '3' collection status
    QString documento; // order in 8 and instalment in 2, as read
    int nped = 0, parcela = 0;
    QDate credito;          // '2'
    Currency valor, juros;  // '2'
    QByteArray ocorrencia;  // '2': positions 87-88, named in a message
    char situacao = 0;      // '3': position 66
};

// Every line but the first and the last; lines of other types are passed over. A
// "2" line shorter than 115, a "3" line shorter than 66, or an order, instalment,
// date or amount that is not digits refuses the whole file with
// "Linha N: layout diferente do esperado." (std::runtime_error).
std::vector<LinhaCobranca> LeRetornoCobranca(const QByteArray& conteudo);

struct ContextoCobranca {
    QByteArray conteudo;   // the file's bytes, known by their digest
    QString arquivo;       // its name
    QString conta, banco;  // the account chosen and its bank number
    QString caixa, filial, usuario;
    QDateTime quando;
};

// Applies the lines in one transaction, the file recorded in RETBANCO with the
// agency pattern as its settings code; answers the message file's lines (document
// text + " - Título não encontrado", " - Título não está em cobrança" or
// " - Operação não prevista (Verificar): " + positions 87-88). A file applied before
// is refused with "Este arquivo de retorno já foi processado em … por …." and
// nothing is written.
QStringList AplicaRetornoCobranca(db::Connection& conexao, const std::vector<LinhaCobranca>& linhas,
                                  const ContextoCobranca& ctx);

// The message file's name in the program folder: "MSG_" + the path's file name, upper-cased.
QString ArquivoMensagensCobranca(const QString& dirdados, const QString& caminho);

} // namespace nvx::receivables
