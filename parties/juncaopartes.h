#pragma once
// What the merges of duplicate customers and of duplicate suppliers share: the
// columns that hold a party code and how one is repointed, the columns of the
// party record that fill the kept record's gaps, and the refusal of a merge.
#include <QString>
#include <QVariantMap>
#include <stdexcept>
#include <vector>

namespace nvx::db {
class Connection;
}

namespace nvx::parties {

// A column that holds a party code, repointed by a merge under its condition.
// `chave` names the other columns of a key that includes the code: where the
// kept party already has that key, its row stays and the duplicate's is
// dropped.
struct ReferenciaParte {
    const char* tabela;
    const char* coluna;
    const char* condicao; // extra SQL condition (constant), empty: every row
    const char* chave; // comma-separated, "-" when the code alone is the key
    const char* marca = ""; // constant assignments made with the new code, empty: none
};

// A column with a party-like name that a merge leaves alone, and why.
struct ColunaIgnorada {
    const char* tabela;
    const char* coluna;
    const char* motivo;
};

// A merge the checks refuse; what() is the message for the user (UTF-8).
class RecusaJuncao : public std::runtime_error {
public:
    explicit RecusaJuncao(const QString& m) : std::runtime_error(m.toStdString()) { }
    QString mensagem() const { return QString::fromUtf8(what()); }
};

// One bound update of the reference from `antigo` to `novo`; a failure raises.
void RepointaReferencia(db::Connection& conn, const ReferenciaParte& r, const QString& antigo, const QString& novo);

// The columns of the party record a merge may copy to the kept record (CODIGO
// and TIPO are never among them), with whether each holds text.
struct ColunaRegistro {
    const char* nome;
    bool texto;
};
const std::vector<ColunaRegistro>& ColunasRegistroParte();

// Those columns of the record (`codigo`, `tipo`), keyed by name; empty when
// missing.
QVariantMap RegistroParte(db::Connection& conn, const QString& codigo, const QString& tipo);

// Sets the given columns of the record (`codigo`, `tipo`) in one bound update.
void GravaColunasParte(db::Connection& conn, const QString& codigo, const QString& tipo, const QVariantMap& valores);

} // namespace nvx::parties
