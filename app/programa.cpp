#include "app/programa.h"
#include "app/encerramentosinal.h"
#include "app/registro.h"
#include "core/principal/nvaplicacao.h"
#include "core/principal/servicos.h"
#include "core/principal/tfrmlogo.h"
#include "core/principal/tfrmprincipal.h"
#include "core/sistema/principal.h"
#include "core/sistema/tratadorexcecoes.h"
#include "platform/db/schema.h"
#include "platform/report/printers.h"
#include "platform/ui/janela.h"

#include <exception>

namespace nvx {

namespace {

// One step of the start-up that may fail with an error nobody handled: the error is
// shown and the step answers false, ending the program.
template<class Passo>
bool protegido(Passo&& passo)
{
    try {
        return passo();
    } catch (...) {
        core::TrataExcecao(std::current_exception());
        return false;
    }
}

} // namespace

int Programa(core::NvAplicacao& app)
{
    QApplication::setApplicationName(QStringLiteral("nvx"));
    // Declared once for the process: a second run in the same process (the tests)
    // finds the schema already declared.
    if (core::principal().schema.tables().empty())
        registraEsquemas(core::principal().schema);
    registraServicos();
    report::registerPrinterLister();
    EncerramentoSinal encerramento(app);

    auto* logo = new core::TFrmLogo;
    logo->show();
    QApplication::processEvents();

    int rc = 1;
    {
        core::TFrmPrincipal principal(logo);
        if (protegido([&] { return principal.FormCreate(); })) {
            core::servicosInicio().CriaFormsServico();
            ui::mostraMaximizada(principal);
            if (protegido([&] { return principal.FormShow(); }))
                rc = app.exec();
        }
    }
    delete logo;
    core::principal().desconecta();
    return rc;
}

} // namespace nvx
