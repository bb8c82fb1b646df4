#include "app/registro.h"
#include "core/nvaplicacao.h"
#include "core/principal.h"
#include "core/servicos.h"
#include "core/tfrmlogo.h"
#include "core/tfrmprincipal.h"
#include "core/tratadorexcecoes.h"
#include "platform/report/printers.h"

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
            principal.showMaximized();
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
