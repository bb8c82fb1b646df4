/*
 * Both entry points run the same two checks in the same order, the CPF/CNPJ on its digits and then
 * the state registration, and stop at the first failure, which one returns as text and the other
 * reports on screen.
 */
#include "parties/documentosparte.h"
#include "core/bib/bib_cadastro_checks.h"
#include "core/bib/bib_textos.h"
#include "core/bib/validaie.h"
#include "platform/ui/ui.h"

namespace nvx::parties {

namespace {

// The state registration of a legal person in a Brazilian state: its message, empty
// when it passes.
QString ErroInscricaoParte(const QString& fj, const QString& uf, const QString& ie)
{
    QString mensagem;
    // ValidaIE is reached only for "J" outside "EX", so any other party passes whatever `ie`
    // holds.
    if (fj == QStringLiteral("J") && uf != QStringLiteral("EX") && !DVs::ValidaIE(ie, uf, &mensagem))
        return mensagem;
    return {};
}

} // namespace

QString ErroDocumentosParte(const QString& fj, const QString& cgc, const QString& uf, const QString& ie)
{
    const QString erro = Bib::ErroCNPJCPF(fj, Bib::SoNumeros(cgc), uf);
    return erro.isEmpty() ? ErroInscricaoParte(fj, uf, ie) : erro;
}

bool ValidaDocumentosParte(const QString& fj, QString& cgc, const QString& uf, const QString& ie)
{
    const QString digitos = Bib::SoNumeros(cgc);
    if (!Bib::ValidaCNPJCPF(fj, digitos, uf))
        return false;
    const QString erro = ErroInscricaoParte(fj, uf, ie);
    if (!erro.isEmpty()) {
        nvx::ui::ui().message(QStringLiteral("Atenção:"), erro, nvx::ui::Icon::Warning);
        return false;
    }
    cgc = digitos;
    return true;
}

} // namespace nvx::parties
