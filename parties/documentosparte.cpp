#include "parties/documentosparte.h"
#include "core/bib/bib_cadastro_checks.h"
#include "core/bib/bib_textos.h"
#include "core/bib/validaie.h"
#include "platform/ui/ui.h"

namespace nvx::parties {

bool ValidaDocumentosParte(const QString& fj, QString& cgc, const QString& uf, const QString& ie)
{
    const QString digitos = Bib::SoNumeros(cgc);
    if (!Bib::ValidaCNPJCPF(fj, digitos, uf))
        return false;
    if (fj == QStringLiteral("J") && uf != QStringLiteral("EX")) {
        QString mensagem;
        if (!DVs::ValidaIE(ie, uf, &mensagem)) {
            nvx::ui::ui().message(QStringLiteral("Atenção:"), mensagem, nvx::ui::Icon::Warning);
            return false;
        }
    }
    cgc = digitos;
    return true;
}

} // namespace nvx::parties
