/*
 * Turns a bank code into a complete CNAB 400 file. One table pairs each code with the function
 * that builds its records; the file is made by looking up that function, running it, checking the
 * records and only then joining them into text. Screen warnings are a separate call, and an
 * address that is too long does not stop the file.
 */
#include "receivables/remessas/remessas400.h"

#include "boleto/legacy/banks/registrofixo.h"
#include "receivables/remessas/remessa104.h"
#include "receivables/remessas/remessa399.h"
#include "receivables/remessas/remessa422.h"
#include "receivables/remessas/remessa479.h"
#include "receivables/remessas/remessa756.h"

#include <stdexcept>

namespace nvx::receivables {

namespace {

using Escritor400 = QList<QByteArray> (*)(const DadosRemessa&, const std::vector<EntradaRemessa>&);

Escritor400 escritor400(const QString& banco)
{
    // TemRemessa400 and ArquivoRemessa400 both read this table, so a row added here makes a bank
    // both offered and written. The functions must share the Escritor400 signature.
    static const struct {
        const char* banco;
        Escritor400 escritor;
    } escritores[] = {{"104", RegistrosRemessa104},
                      {"756", RegistrosRemessa756},
                      {"399", RegistrosRemessa399},
                      {"422", RegistrosRemessa422},
                      {"479", RegistrosRemessa479}};
    for (const auto& e : escritores)
        if (banco == QLatin1String(e.banco))
            return e.escritor;
    return nullptr;
}

} // namespace

bool TemRemessa400(const QString& banco)
{
    return escritor400(banco) != nullptr;
}

QByteArray ArquivoRemessa400(const QString& banco, const DadosRemessa& dados,
                             const std::vector<EntradaRemessa>& entradas)
{
    const Escritor400 escritor = escritor400(banco);
    // An unlisted bank is a caller's mistake, not bad data, hence logic_error instead of
    // EcbCobranca. Asking TemRemessa400 first avoids it.
    if (!escritor)
        throw std::logic_error("banco sem arquivo de remessa CNAB 400 próprio: " + banco.toStdString());
    const QList<QByteArray> linhas = escritor(dados, entradas);
    cobranca::ByteDoLeiaute cedilha;
    // The exception covers one byte value at one position of record 1, the header; the same byte
    // elsewhere is still refused.
    if (banco == QLatin1String("756"))
        cedilha = {1, PosicaoCedilha756, '\xC7'};
    // Runs before TextoArquivo because the 400 bytes are counted without line ends.
    cobranca::ConferirRegistros(linhas, 400, banco, cedilha);
    return cobranca::TextoArquivo(linhas);
}

QStringList AvisosRemessa400(const QString& banco, const std::vector<EntradaRemessa>& entradas)
{
    return banco == QLatin1String("479") ? AvisosEndereco479(entradas) : QStringList();
}

} // namespace nvx::receivables
