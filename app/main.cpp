#include "app/registro.h"
#include "core/principal.h"
#include "platform/base/installsettings.h"
#include "platform/base/programfolder.h"
#include <QApplication>
#include <QLabel>
#include <QMainWindow>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("nvx"));

    nvx::core::Principal& p = nvx::core::principal();
    nvx::registraEsquemas(p.schema);
    p.Dirdados = nvx::programFolder();
    p.DirBase = p.Dirdados;
    nvx::installSettings().load(p.Dirdados);
    if (!p.ConectaBancoDados())
        return 1;

    QMainWindow window;
    window.setWindowTitle(p.vSfw);
    window.setCentralWidget(new QLabel(QStringLiteral("Banco de dados conectado: %1").arg(p.ADODB->providerName())));
    window.resize(800, 600);
    window.show();
    const int rc = app.exec();
    p.desconecta();
    return rc;
}
