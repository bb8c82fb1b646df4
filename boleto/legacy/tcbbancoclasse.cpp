/*
 * Holds the "none" answers a bank writer inherits, and the table of factories, keyed by class
 * name, that a bank code is looked up in. The factory found is called on each lookup.
 */
#include "boleto/legacy/tcbbancoclasse.h"

#include "boleto/legacy/cbutil.h"

#include <QHash>

namespace nvx::cobranca {

namespace {

QHash<QString, FabricaBancoClasse>& registro()
{
    // Built on first use, so a registration made during static initialisation finds the table
    // ready.
    static QHash<QString, FabricaBancoClasse> fabricas;
    return fabricas;
}

} // namespace

std::optional<bool> TcbBancoClasse::GerarRemessa(const TcbCobranca&, QList<QByteArray>&)
{
    return std::nullopt;
}

std::optional<QString> TcbBancoClasse::GetNomeBanco() const
{
    return std::nullopt;
}

std::optional<QString> TcbBancoClasse::CalcularDigitoNossoNumero(const TcbTitulo&) const
{
    return std::nullopt;
}

void RegistrarBancoClasse(const QString& nomeClasse, FabricaBancoClasse fabrica)
{
    registro().insert(nomeClasse, std::move(fabrica));
}

std::unique_ptr<TcbBancoClasse> CriarBancoClasse(const QString& codigoBanco)
{
    // An empty code looks for "TcbBanco000".
    const QString nome = QLatin1String("TcbBanco") + FormatarCampo(codigoBanco, 3, false, QLatin1Char('0'));
    const auto it = registro().constFind(nome);
    return it == registro().constEnd() ? nullptr : (*it)();
}

} // namespace nvx::cobranca
