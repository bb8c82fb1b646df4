/*
 * Holds the steps shared by printouts: a question to the user, the test for text mode, the company
 * heading and the page loop. ImprimePaginasTexto owns the printer form for one job and leaves the
 * content to the caller's two functions.
 */
#include "shipping/atendimento/saidaimpressao.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdatahoraservidor.h"
#include "core/sistema/tdm.h"
#include "fiscal/printing/viscupom/tfrmviscupom.h"
#include "platform/db/field.h"
#include "platform/ui/ui.h"

namespace nvx::shipping::atendimento {

using core::DM;

bool ConfirmaImpressora(const QString& caption)
{
    // Only an explicit Yes counts as consent; Yes is also the default button.
    return ui::ui().message(caption, QStringLiteral("Verifique se a impressora está OK para continuar"),
                            ui::Icon::Warning, ui::Yes | ui::No, ui::Yes) == ui::Yes;
}

bool ImpressoraDeTexto()
{
    return core::principal().vModImp == QLatin1String("Matricial (Texto)");
}

CabecalhoTexto CabecalhoDaEmpresa(int largura)
{
    CabecalhoTexto cab;
    cab.data = core::TDataHoraServidor(DM->connection()).pegaData();
    // The name stays blank when the company data is closed or has no row.
    cab.empresa = DM->Empr.active() && !DM->Empr.isEmpty() ? DM->Empr[QStringLiteral("NOME")].asString() : QString();
    cab.largura = largura;
    return cab;
}

bool ImprimePaginasTexto(QWidget* pai, const std::function<void(posprinter::TFrmVisCupom&)>& pagina,
                         const std::function<QList<PaginaTexto>(int largura, int limite)>& monta)
{
    posprinter::TFrmVisCupom cupom(pai);
    // When the printer cannot be activated neither caller function runs, and false tells the
    // caller that nothing was printed.
    if (!cupom.AtivaMiniImpressora())
        return false;
    // This runs before Largura and LimLinhas are read, so the pages are built with whatever it
    // sets on the form.
    pagina(cupom);
    for (const PaginaTexto& p : monta(cupom.Largura, cupom.LimLinhas)) {
        cupom.Lista = p.linhas;
        cupom.ImprimePagMatricial(p.continua);
    }
    return true;
}

} // namespace nvx::shipping::atendimento
