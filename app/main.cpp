#include "app/registro.h"
#include "core/principal/nvaplicacao.h"
#include "core/principal/servicos.h"
#include "core/principal/tfrmlogo.h"
#include "core/principal/tfrmprincipal.h"
#include "core/sistema/principal.h"
#include "core/sistema/tratadorexcecoes.h"
#include "platform/report/printers.h"
#include "platform/ui/janela.h"

int main(int argc, char* argv[])
{
    nvx::core::NvAplicacao app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("nvx"));
    nvx::registraEsquemas(nvx::core::principal().schema);
    nvx::registraServicos();
    nvx::report::registerPrinterLister();

    auto* logo = new nvx::core::TFrmLogo;
    logo->show();
    QApplication::processEvents();

    int rc = 1;
    {
        nvx::core::TFrmPrincipal principal(logo);
        bool criado = false;
        try {
            criado = principal.FormCreate();
        } catch (...) {
            nvx::core::TrataExcecao(std::current_exception());
        }
        if (criado) {
            nvx::core::servicosInicio().CriaFormsServico();
            nvx::ui::mostraMaximizada(principal);
            bool mostrado = false;
            try {
                mostrado = principal.FormShow();
            } catch (...) {
                nvx::core::TrataExcecao(std::current_exception());
            }
            if (mostrado)
                rc = app.exec();
        }
    }
    delete logo;
    nvx::core::principal().desconecta();
    return rc;
}
