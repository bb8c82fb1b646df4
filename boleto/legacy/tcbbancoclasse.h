#pragma once
// A bank's remittance writer and the registry that finds it by "TcbBanco" + code.
#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace nvx::cobranca {

class TcbCobranca;
class TcbTitulo;

// A writer offers the operations its bank has; each default answers "none"
// (nullopt), which the dispatch reports as not available for that bank. A writer
// holds no state: one instance serves one call.
class TcbBancoClasse {
public:
    virtual ~TcbBancoClasse() = default;
    // Empties `linhas` and fills it with the file's records; answers whether to save.
    virtual std::optional<bool> GerarRemessa(const TcbCobranca& cobranca, QList<QByteArray>& linhas);
    virtual std::optional<QString> GetNomeBanco() const;
    virtual std::optional<QString> CalcularDigitoNossoNumero(const TcbTitulo& titulo) const;
};

using FabricaBancoClasse = std::function<std::unique_ptr<TcbBancoClasse>()>;

// Registers a writer under its class name ("TcbBanco033"); a second registration
// of the same name replaces the first.
void RegistrarBancoClasse(const QString& nomeClasse, FabricaBancoClasse fabrica);
// The writer of a bank code (formatted to three digits), or null when none is registered.
std::unique_ptr<TcbBancoClasse> CriarBancoClasse(const QString& codigoBanco);

} // namespace nvx::cobranca
