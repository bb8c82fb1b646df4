/*
 * Runs the housekeeping commands of the main window and registers the screens that several of them
 * open by name. The typical command checks a right, fills a PresetTela with component settings and
 * hands it to abreTela together with the sender. Two commands compare what a screen changed with
 * what the running program uses and restart it when they differ. Registration also installs two
 * hooks, one on principal() and one on the start-up services, so it has to run before those are
 * used.
 */
#include "core/principal/comandosgerais.h"

#include "core/admin/direitos.h"
#include "core/admin/tfrmaltsen.h"
#include "core/admin/tfrmdirus.h"
#include "core/admin/tfrmempr.h"
#include "core/admin/tfrmferiado.h"
#include "core/admin/tfrmsql.h"
#include "core/forms/telas.h"
#include "core/principal/comandos.h"
#include "core/principal/menuprincipal.h"
#include "core/principal/reinicio.h"
#include "core/principal/servicos.h"
#include "core/principal/tfrmbackup.h"
#include "core/principal/tfrmctrversao.h"
#include "core/principal/tfrmhistver.h"
#include "core/principal/tfrmsobre.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdm.h"
#include "platform/db/field.h"
#include "platform/ui/ui.h"

#include <QApplication>
#include <QLabel>
#include <QMainWindow>

#include <exception>

namespace nvx::core {

namespace {

QString quem()
{
    return remetente();
}

// Returns an invalid QVariant when CFG is closed or has no row, so callers can read a setting
// without testing the query first.
QVariant valorCfgGeral(const char* campo)
{
    db::Query& cfg = DM->CFG;
    if (!cfg.active() || cfg.isEmpty())
        return {};
    return cfg.fieldByName(QString::fromLatin1(campo)).value();
}

// The pages of the parameter screen that a command hides.
void escondePaginas(PresetTela& p, std::initializer_list<const char*> paginas)
{
    for (const char* pg : paginas)
        p.ajustes.push_back({QString::fromLatin1(pg), QStringLiteral("TabVisible"), false});
}

} // namespace

void MnuUsuariosClick()
{
    if (!TFrmDirUS::Permitido())
        return;
    // Copied out of the form, which is destroyed at the end of the block; a restart therefore
    // never begins with the dialog still alive.
    QString alterado;
    {
        TFrmDirUS f;
        f.showModal();
        alterado = f.vUSAlterado;
    }
    // Changes to other users need no restart; only the name of the user now logged in does.
    if (!alterado.isEmpty() && alterado == principal().vUsuario)
        ReiniciaPrograma(QStringLiteral("O Usuário atual foi alterado e o sistema será reiniciado."));
}

void mntParametrosEmpresaClick()
{
    if (!ExigeDireito(QStringLiteral("PARAM")))
        return;
    PresetTela p{QStringLiteral("TFrmEmpr"), {{QStringLiteral("LblProcesso"), QStringLiteral("Caption"),
                                               QStringLiteral("Parâmetros da Empresa")}}};
    // Both parameter commands open TFrmEmpr, and the pages hidden here are what makes it the
    // company's screen. The page made active next must not be one of them.
    escondePaginas(p, {"tbshConfiguracao", "tbshTelaPrincipal", "tbshSelos"});
    p.ajustes.push_back({QStringLiteral("tbshCadastro"), QStringLiteral("Active"), true});
    abreTela(p, quem());
}

void mntParametrosMaquinaClick()
{
    if (!ExigeDireito(QStringLiteral("PARAM_MAQUINA")))
        return;
    // Read before the screen opens, because afterwards CFG holds the new value and there would be
    // nothing to compare it with.
    const int estilo = db::Field::toInt(valorCfgGeral("ESTILO_MENU"));
    PresetTela p{QStringLiteral("TFrmEmpr"), {{QStringLiteral("LblProcesso"), QStringLiteral("Caption"),
                                               QStringLiteral("Parâmetros da Máquina")}}};
    escondePaginas(p, {"tbshCadastro", "tbshEmail", "tbshTimbre", "tbshGeral", "tbshDanfe", "tbshNFeNFCe",
                       "tbshSelos", "tbshContador"});
    p.ajustes.push_back({QStringLiteral("tbshConfiguracao"), QStringLiteral("Active"), true});
    abreTela(p, quem());
    // What the screen saved, as stored.
    if (DM->CFG.active())
        DM->CFG.refresh();
    // The menu type is compared with the one principal() holds, the style with the value read
    // before the screen. A style going from 1 to 2 restarts the program even if the type stays the
    // same. This relies on TFrmEmpr being modal, so that the comparison comes after the user has
    // closed it.
    if (db::Field::toInt(valorCfgGeral("TIPO_MENU")) == principal().vTipoMenu
        && db::Field::toInt(valorCfgGeral("ESTILO_MENU")) == estilo)
        return;
    ReiniciaPrograma(QStringLiteral("O Layout/Estilo do menu foi alterado e o sistema será reiniciado."));
}

void MnuSenhasClick()
{
    abreTela({QStringLiteral("TFrmAltSen"), {}}, quem());
}

void MnuHistVerClick()
{
    const QString tipo = quem().isEmpty() ? QStringLiteral("NovaVersao") : QStringLiteral("Todos");
    const QString caption = principal().vSfw + QStringLiteral(" - Histórico de Versões");
    PresetTela p{QStringLiteral("TFrmHistVer"),
                 {{QString(), QStringLiteral("Caption"), caption}, {QString(), QStringLiteral("TipoVisualizacao"), tipo}}};
    // Start-up has no sender, so the command's own name stands in for it.
    abreTela(p, quem().isEmpty() ? QStringLiteral("MnuHistVerClick") : quem());
}

void MnuAtVersaoClick()
{
    if (!ExigeDireito(QStringLiteral("IMPNVPLUS")))
        return;
    if (ui::ui().message(QStringLiteral("Atenção!"),
                         QStringLiteral("Para atualizar a versão do sistema é necessário acessar a internet.\n"
                                        "Deseja continuar?"),
                         ui::Icon::Question, ui::Yes | ui::No)
        != ui::Yes)
        return;
    // A true result leaves the program running; false goes on to close it.
    if (AtualizaVersao(QStringLiteral("Menu")))
        return;
    // quit() only asks the application to end and control comes back here, so the main windows are
    // still closed one by one. Other top-level widgets are passed over by the cast.
    QCoreApplication::quit();
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* janela = qobject_cast<QMainWindow*>(w))
            janela->close();
    }
}

void mntAtualizarSchemaseReportClick()
{
    if (!principal().HDServidor) {
        ui::showMessage(QStringLiteral("Essa rotina deve ser executada no servidor."), QStringLiteral("Atenção!"));
        return;
    }
    TFrmCtrVersao f;
    f.atualizaSchemasReport(false);
}

void mntDownloadSATClick()
{
    // Shown without blocking, so that DownloadSAT can run while the window is visible. The form is
    // local and disappears when the download call returns.
    TFrmCtrVersao f;
    f.Titulo->setText(QStringLiteral("Download arquivos para SAT"));
    f.show();
    f.DownloadSAT();
}

void MnuSobreClick()
{
    abreTela({QStringLiteral("TFrmSobre"), {}}, quem());
}

void SQLClick()
{
    if (!ExigeDireito(QStringLiteral("SQL_")))
        return;
    // The console lives for the whole run: its opener shows it and keeps it.
    abreTela({QStringLiteral("TFrmSQL"), {}}, quem());
}

void CadCF()
{
    // The right does not bar the registry: without EDITACLI the screen still opens, but with these
    // three tabs disabled.
    const bool edita = UsuarioTemDireito(QStringLiteral("EDITACLI"));
    PresetTela p{QStringLiteral("TFrmCliforn"), {}};
    for (const char* aba : {"Ad", "DescFF", "DescLV"})
        p.ajustes.push_back({QString::fromLatin1(aba), QStringLiteral("Enabled"), edita});
    try {
        abreTela(p, quem());
    } catch (const std::exception&) {
        // The registry reports its own errors; what escapes it is dropped here.
    }
}

void MnuDirDemoClick()
{
    ui::showMessage(QStringLiteral("Rotina em desenvolvimento"), QStringLiteral("Atenção!"));
}

void BtnAjudaClick()
{
    ui::showMessage(QStringLiteral("Help on-line em desenvolvimento. Entre em contato com a Norvane"),
                    QStringLiteral("Atenção!"));
}

void registraComandosGerais()
{
    const struct {
        const char* nome;
        void (*f)();
    } comandos[] = {
        {"MnuUsuariosClick", MnuUsuariosClick},
        {"mntParametrosEmpresaClick", mntParametrosEmpresaClick},
        {"mntParametrosMaquinaClick", mntParametrosMaquinaClick},
        {"MnuSenhasClick", MnuSenhasClick},
        {"MnuHistVerClick", MnuHistVerClick},
        {"MnuAtVersaoClick", MnuAtVersaoClick},
        {"MnuSobreClick", MnuSobreClick},
        {"SQLClick", SQLClick},
        {"CadCF", CadCF},
        {"MnuDirDemoClick", MnuDirDemoClick},
        {"BtnAjudaClick", BtnAjudaClick},
        {"mntAtualizarSchemaseReportClick", mntAtualizarSchemaseReportClick},
        {"mntDownloadSATClick", mntDownloadSATClick},
    };
    // Commands must be registered under exactly these names, since a name that finds no handler
    // ends in the placeholder.
    for (const auto& c : comandos)
        registraComando(QString::fromLatin1(c.nome), c.f);
    // From here on the screens: each function builds its form when the name is opened. Those with
    // an unnamed parameter ignore the preset, so settings passed to them have no effect.
    registraTela(QStringLiteral("TFrmAltSen"), [](const PresetTela&) { TFrmAltSen::Executa(); });
    registraTela(QStringLiteral("TFrmEmpr"), [](const PresetTela& preset) {
        TFrmEmpr f;
        // Applied before showModal, which blocks until the user closes the screen; later, the
        // hidden pages and the active one would come too late.
        f.AplicaPreset(preset);
        f.showModal();
    });
    principal().abreParametrosEstacao = [] { TFrmEmpr::AbreDadosEssenciais(); };
    registraTela(QStringLiteral("TFrmSQL"), [](const PresetTela&) { TFrmSQL::Instancia().showModal(); });
    registraTela(QStringLiteral("TFrmFeriado"), [](const PresetTela&) {
        TFrmFeriado f;
        f.showModal();
    });
    registraTela(QStringLiteral("TFrmSobre"), [](const PresetTela&) {
        TFrmSobre f;
        f.showModal();
    });
    registraTela(QStringLiteral("TFrmHistVer"), [](const PresetTela& p) {
        TFrmHistVer f;
        f.setWindowTitle(p.valor(QString(), QStringLiteral("Caption")).toString());
        const QString tipo = p.valor(QString(), QStringLiteral("TipoVisualizacao")).toString();
        // A preset without a type leaves the form's own default in place.
        if (!tipo.isEmpty())
            f.TipoVisualizacao = tipo;
        // Runs once the type is set and before the window blocks, so that the preparation can take
        // the type into account.
        f.Prepara();
        f.showModal();
    });
    registraTela(QStringLiteral("TFrmbackup"), [](const PresetTela&) {
        TFrmbackup f;
        f.showModal();
    });
    // The notes of a new version at start-up.
    servicosInicio().HistoricoVersao = [] { MnuHistVerClick(); };
}

} // namespace nvx::core
