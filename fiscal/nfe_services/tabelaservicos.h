#pragma once
// The text of the endpoint table: the built-in NvNFeServicos, or a services file beside the program checked against it.
#include <QString>
#include <QStringList>

namespace nvx::nfe {

class TabelaServicos {
public:
    // The installation setting (nvx.ini, section [NFe]) listing further hosts,
    // separated by blanks, that a services file may name for service addresses.
    static constexpr const char* ChaveServidoresPermitidos = "NFe/ServidoresPermitidos";

    // The lines of the built-in table `nomeRecurso` ("NvNFeServicos"); raises
    // ENvDFeException when the program carries no such table.
    static QStringList Embutida(const QString& nomeRecurso);

    // The lines of the services file `arquivo` when it exists and has text, every
    // address checked against the built-in table; otherwise the built-in table.
    // `aviso` receives the note to log when the file replaced the built-in table.
    // A file naming an address that is not allowed is refused whole: ENvDFeException
    // naming the file, the section and the key.
    static QStringList Carregar(const QString& arquivo, const QString& nomeRecurso, QString* aviso = nullptr);
};

} // namespace nvx::nfe
