/*
 * Runs the program's start-up and the main window around it. FormCreate comes first, connecting to
 * the database, settling the version and opening the tables; FormShow then asks for the login,
 * checks the support folders and starts the daily jobs, and needs what FormCreate left in
 * principal() and DM. A false from either one means the start-up failed. The window also lends
 * itself to other code through callbacks in principal() and named commands, which its destructor
 * takes back where they hold the window.
 */
#include "core/principal/tfrmprincipal.h"
#include "core/principal/contextooperacao.h"
#include "core/principal/comandos.h"
#include "core/principal/menuprincipal.h"
#include "core/principal/reinicio.h"
#include "core/principal/servicos.h"
#include "core/principal/atualizaexecutavel.h"
#include "core/principal/pendencias.h"
#include "core/principal/perfisservidor.h"
#include "core/principal/tfrmctrversao.h"
#include "core/principal/tfrmlogo.h"
#include "core/principal/tfrmsenha.h"
#include "core/sistema/ampulheta.h"
#include "core/sistema/nrhd.h"
#include "core/sistema/pastaprograma.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdatahoraservidor.h"
#include "core/sistema/tdm.h"
#include "core/sistema/versao.h"
#include "platform/base/formats.h"
#include "platform/base/installsettings.h"
#include "platform/base/programfolder.h"
#include "platform/base/utf8.h"
#include "platform/db/dberror.h"
#include "platform/ui/ui.h"
#include <QCoreApplication>
#include <QShortcut>
#include <QCursor>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QPixmap>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QVBoxLayout>

namespace nvx::core {

namespace {

// The days strictly between `desde` and today that hold a sale, as the daily
// export files need them: the first and last such day, or nothing.
bool periodoVendas(const QDate& desde, const QDate& hoje, bool soNaoBaixadas, QDate& inicio, QDate& fim)
{
    db::Query aux(&DM->connection());
    aux.close();
    // Both limits are exclusive. With desde on the 10th, today the 14th and sales on the 10th,
    // 11th, 13th and 14th, inicio becomes the 11th and fim the 13th.
    QString sql = QStringLiteral("select distinct dtped from CTR where dtped > :desde and dtped < :hoje "
                                 "and op in ('2','I','L')");
    // The null test is needed because in SQL a null bx compared with '0' is not true, and those
    // sales would drop out.
    if (soNaoBaixadas)
        sql += QStringLiteral(" and (bx is null or bx <> '0')");
    sql += QStringLiteral(" order by dtped");
    aux.setSql(sql);
    aux.setParam(QStringLiteral("desde"), desde);
    aux.setParam(QStringLiteral("hoje"), hoje);
    aux.open();
    // inicio and fim stay untouched here, so callers may use them only after a true answer.
    if (aux.isEmpty()) {
        aux.close();
        return false;
    }
    aux.first();
    inicio = aux[QStringLiteral("dtped")].asDate();
    aux.last();
    fim = aux[QStringLiteral("dtped")].asDate();
    aux.close();
    return true;
}

// Writes the daily file of the period; a file that could not be written is said
// plainly, a period without sales of the branch says nothing, and either way the
// date of the last export stays, so the period is tried again at the next start.
bool criaExportacao(ExportacaoDiaria& f, const QDate& fim, const QDate& inicio)
{
    // The last day goes before the first, here and in this function's own parameters. Both are
    // QDate, so the compiler would not notice them swapped.
    if (f.Cria(fim, inicio))
        return true;
    const QString motivo = f.Motivo();
    if (!motivo.isEmpty())
        ui::warning(motivo, QStringLiteral("Atenção"));
    return false;
}

// A start-up step that works with the maker's update server runs only when a
// server of its profile is set in nvx.ini; a new installation has none, and each
// step left out says so in one line of the log instead of asking or failing.
bool temServidor(const QString& perfil, const QStringList& etapas)
{
    if (perfilServidor(perfil).configurado())
        return true;
    for (const QString& etapa : etapas)
        qInfo().noquote() << etapa + u8(": nenhum servidor de atualização em ServidorAtualizacao/") + perfil
                + u8(" do nvx.ini; etapa não executada.");
    return false;
}

// The marker files that the support packages would have brought into the server
// folder; without an update server each must already be there. A missing one is
// named, with the command that lays the folder out, and the start-up ends.
bool conferePastaServidor()
{
    Principal& p = principal();
    for (const QString& marcador : MarcadoresPastaPrograma()) {
        if (QFile::exists(p.DirBase + marcador))
            continue;
        // The path is quoted when it holds a space, so that the command shown can be typed as it
        // stands.
        QString pasta = QDir::cleanPath(p.Dirdados);
        if (pasta.contains(QLatin1Char(' ')))
            pasta = QLatin1Char('"') + pasta + QLatin1Char('"');
        // The PostgreSQL option is added to the command only when the open connection uses that
        // backend.
        const bool servidor = p.ADODB && p.ADODB->backend() == db::Backend::PostgreSQL;
        ui::error(u8("Está faltando o arquivo ") + marcador + u8(" na pasta ") + QDir::cleanPath(p.DirBase)
                      + u8(".\rPrepare a pasta do programa com o comando:\rnvinstala banco --pasta ") + pasta
                      + (servidor ? QStringLiteral(" --postgresql") : QString()),
                  QStringLiteral("Atenção!"));
        return false;
    }
    return true;
}

} // namespace

// Weekends are skipped but holidays are not known here: Saturday, Sunday and Monday all give
// Friday, and Tuesday gives Monday. FormShow compares the result with the date of the last
// catalogue update.
QDate DiaUtilAnterior(const QDate& hoje)
{
    switch (hoje.dayOfWeek()) {
    case Qt::Sunday:
        return hoje.addDays(-2);
    case Qt::Monday:
        return hoje.addDays(-3);
    default:
        return hoje.addDays(-1);
    }
}

TFrmPrincipal::TFrmPrincipal(TFrmLogo* splash) : splash_(splash)
{
    setObjectName(QStringLiteral("FrmPrincipal"));
    setWindowTitle(QStringLiteral("Norvane 4.02"));
    setToolTip(QString());
    setStatusTip(QStringLiteral("Sistema de Gerenciamento de Empresas"));
    PainelFundo = new QWidget(this);
    PainelFundo->setObjectName(QStringLiteral("PainelFundo"));
    PainelFundo->setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(PainelFundo);
    Image1 = new QLabel(PainelFundo);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setAlignment(Qt::AlignCenter);
    layout->addWidget(Image1);
    setCentralWidget(PainelFundo);

    QStatusBar* bar = statusBar();
    bar->setObjectName(QStringLiteral("BarStatus"));
    // These are minimum widths; only the third panel has a stretch factor, so it takes the spare
    // room for the hints.
    const int widths[3] = {150, 90, 540};
    for (int i = 0; i < 3; ++i) {
        painel_[i] = new QLabel(bar);
        painel_[i]->setObjectName(QStringLiteral("BarStatusPainel%1").arg(i));
        painel_[i]->setAlignment(Qt::AlignCenter);
        painel_[i]->setMinimumWidth(widths[i]);
        bar->addWidget(painel_[i], i == 2 ? 1 : 0);
    }
    QFont bold = painel_[0]->font();
    bold.setBold(true);
    painel_[0]->setFont(bold);

    Principal& p = principal();
    // These callbacks let code that knows only principal() change the user panel, the menu, the
    // title and the background. They capture this window, so they may not outlive it.
    p.mostraUsuario = [this](const QString& u) { painel_[1]->setText(u); };
    menu_ = std::make_unique<MenuPrincipal>(*this);
    p.constroiMenu = [this] { menu_->constroi(); };
    p.aplicaJanela = [this](const QString& caption) {
        setWindowTitle(caption);
        AplicaFundo();
    };
    RegistraComandosJanela();
}

// Clears each callback and the one command that captured this window, as calling them later would
// reach a destroyed object. The other two commands registered here capture nothing and can stay.
TFrmPrincipal::~TFrmPrincipal()
{
    principal().mostraUsuario = nullptr;
    principal().constroiMenu = nullptr;
    principal().aplicaJanela = nullptr;
    registraComando(QStringLiteral("BtnSairClick"), nullptr);
}

void TFrmPrincipal::RegistraComandosJanela()
{
    registraComando(QStringLiteral("BtnSairClick"), [this] { close(); });
    registraComando(QStringLiteral("RotinaNova"), [] { ui::showMessage(QStringLiteral("Rotina a ser implementada")); });
    registraComando(QStringLiteral("BtnSenhaClick"), [] { BtnSenhaClick(); });
    // F1: the help of the main window.
    auto* ajuda = new QShortcut(QKeySequence(Qt::Key_F1), this);
    // The command is run by its name when the key is pressed, so it need not be registered yet
    // when the shortcut is created.
    connect(ajuda, &QShortcut::activated, this, [] { executaComando(QStringLiteral("BtnAjudaClick")); });
}

// The menu type decides how the user changes: type 0 starts another instance, the others ask for
// the login again in this process.
void TFrmPrincipal::BtnSenhaClick()
{
    Principal& p = principal();
    if (p.vTipoMenu == 0) {
        // The ribbon has lost the previous user's commands for good: a new login is a
        // new instance of the program.
        NovaInstancia();
        return;
    }
    // A login that is not completed ends the program instead of returning to the previous user's
    // session.
    if (!ChecaSenha())
        QCoreApplication::quit();
}

// i must be 0, 1 or 2, as it indexes the array directly.
QLabel* TFrmPrincipal::painel(int i) const
{
    return painel_[i];
}

bool TFrmPrincipal::event(QEvent* e)
{
    // Every hint of the application ends up in status panel 2.
    if (e->type() == QEvent::StatusTip) {
        painel_[2]->setText(static_cast<QStatusTipEvent*>(e)->tip());
        // The event stops here. QMainWindow would show the tip as a temporary status bar message,
        // which covers the panels.
        return true;
    }
    return QMainWindow::event(e);
}

// This station is the server when its own disk number, as text, matches a cfg row marked HDSERV.
// Several rows may be marked; the loop ends at the first match, and no marked row means false.
bool TFrmPrincipal::ServidorDaEstacao()
{
    Principal& p = principal();
    db::Query aux(&DM->connection());
    aux.close();
    aux.setSql(QStringLiteral("select NROHD from cfg where HDSERV=") + p.vTrue);
    aux.open();
    const QString chave = textoNrHD(p.NrHDLocal);
    bool servidor = false;
    // The stored number is trimmed because a padded column would otherwise never equal the key.
    for (aux.first(); !aux.eof() && !servidor; aux.next())
        servidor = aux[QStringLiteral("NROHD")].asString().trimmed() == chave;
    aux.close();
    return servidor;
}

// The steps depend on their order, and the first that fails returns false, leaving the later ones
// undone. The connection comes before everything that uses DM, and the server clock before the
// weekly check that asks it for the date.
bool TFrmPrincipal::FormCreate()
{
    Ampulheta ampulheta;
    Principal& p = principal();
    formatSettings() = FormatSettings{};
    p.vSfw = QCoreApplication::applicationName().isEmpty() ? QStringLiteral("nvx") : QCoreApplication::applicationName();
    p.Dirdados = programFolder();
    // Both folders start out equal; while they name the same folder, AtualizaPasta has nothing to
    // copy.
    p.DirBase = p.Dirdados;
    installSettings().load(p.Dirdados);
    if (!p.ConectaBancoDados())
        return false;
    InstalaPendencias(*DM);
    {
        if (!AtualizaExecutavel())
            return false;
        p.fDataHoraServidor = std::make_unique<TDataHoraServidor>(*p.ADODB);
        p.HDServidor = ServidorDaEstacao();
        // Only the server station checks the version and then records it. GravaVersao must wait
        // for ChecaVersao to succeed, or a refused version would be recorded as current.
        if (p.HDServidor) {
            if (!ChecaVersao())
                return false;
            GravaVersao(VersaoPrograma);
        }
        DM->Base.open();
        DM->Empr.open();
        DM->CTRVER.close();
        DM->CTRVER.setSql(QStringLiteral("select * from ctrver where codigo=:codigo"));
        // The code is looked up in capitals, so the default title "nvx" finds the row "NVX".
        DM->CTRVER.setParam(QStringLiteral("codigo"), p.vSfw.toUpper());
        DM->CTRVER.open();
        const QDate verificado = DM->CTRVER[QStringLiteral("DTATUAL")].asDate();
        // The check is due when no date is recorded or seven days have passed: one made on the 1st
        // is due again on the 8th. The tests run left to right, so without a configured server
        // AtualizaVersao is not called and the start-up goes on; when it is called, its false ends
        // the program.
        if ((!verificado.isValid() || verificado.daysTo(p.fDataHoraServidor->pegaData()) >= 7)
            && temServidor(QStringLiteral("Sistema"), {u8("Verificação de versão"), u8("Arquivos de instruções")})
            && !AtualizaVersao(QStringLiteral("Normal")))
            return false;
        DM->AbreTabelasAuxiliares();
    }
    AtualizaBarraStatus();
    return true;
}

// Called at the end of both FormCreate and FormShow. It can run before the tables are open, and
// then only empties the panel.
void TFrmPrincipal::AtualizaBarraStatus()
{
    if (!DM || !DM->CTRVER.active()) {
        painel_[0]->clear();
        return;
    }
    const QString codigo = DM->Base.active() ? DM->Base[QStringLiteral("CODIGO")].asString() : QString();
    painel_[0]->setText(QStringLiteral("Versão 4.02.00  #") + codigo);
    // Red tells the user that the version recorded in CTRVER is not the one this program was built
    // as.
    const bool outra = DM->CTRVER[QStringLiteral("VERSAO")].asString() != VersaoPrograma;
    painel_[0]->setStyleSheet(outra ? QStringLiteral("color: red") : QStringLiteral("color: black"));
}

// The marker file stands for the whole set: if it is in Dirdados nothing is copied, and after
// copying its presence alone decides success. Individual copies are not checked, so the marker
// must be a file that the copied folders bring.
bool TFrmPrincipal::AtualizaPasta(const QString& marcador, const QStringList& pastas, const QString& mensagem)
{
    Principal& p = principal();
    if (QFile::exists(p.Dirdados + marcador))
        return true;
    for (const QString& pasta : pastas) {
        QDir().mkpath(p.Dirdados + pasta);
        // With one shared folder, source and destination are the same file, and the remove below
        // would delete the only copy.
        if (sameFolder(p.DirBase, p.Dirdados))
            continue;
        const QDir origem(p.DirBase + pasta);
        // Lists files only, without descending, which is why the caller names subfolders such as
        // Boletos/Report separately.
        for (const QString& f : origem.entryList(QDir::Files)) {
            const QString destino = p.Dirdados + pasta + QLatin1Char('/') + f;
            // QFile::copy does not overwrite, so an older file has to go first.
            QFile::remove(destino);
            QFile::copy(origem.filePath(f), destino);
        }
    }
    if (QFile::exists(p.Dirdados + marcador))
        return true;
    ui::error(mensagem, QStringLiteral("Atenção!"));
    return false;
}

// Picture and colour are independent settings; one that is empty or cannot be read leaves the
// present look as it is.
void TFrmPrincipal::AplicaFundo()
{
    Principal& p = principal();
    if (!p.vIFundo.isEmpty() && QFile::exists(p.vIFundo)) {
        QPixmap pic;
        if (pic.load(p.vIFundo))
            Image1->setPixmap(pic);
    }
    if (!p.vCFundo.isEmpty()) {
        // The colour may be a name or "#rrggbb" text, which QColor reads itself, or a decimal
        // number handled below.
        QColor cor(p.vCFundo);
        bool numero = false;
        // A number holds red in its lowest byte and blue in the third: 255 gives pure red and
        // 16711680 gives pure blue.
        const uint bgr = p.vCFundo.toUInt(&numero);
        if (numero)
            cor = QColor(int(bgr & 0xff), int((bgr >> 8) & 0xff), int((bgr >> 16) & 0xff));
        if (cor.isValid()) {
            QPalette pal = PainelFundo->palette();
            pal.setColor(QPalette::Window, cor);
            PainelFundo->setPalette(pal);
        }
    }
}

// Exports the days after vDtYandeh up to yesterday, counting only sales that pass the bx
// condition. The recorded date is what keeps a day from being exported twice, so it moves only at
// the very end.
void TFrmPrincipal::ArqYandeh()
{
    Principal& p = principal();
    const QDate hoje = p.fDataHoraServidor->pegaData();
    QDate inicio, fim;
    // The cheap tests come first, so the sales query does not run when the export is off or
    // already recorded for today.
    if (!p.vYandeh || !(hoje > p.vDtYandeh) || !periodoVendas(p.vDtYandeh, hoje, true, inicio, fim))
        return;
    std::unique_ptr<ExportacaoDiaria> f = servicosInicio().CriaYandeh();
    if (!f)
        return;
    f->Config(fim);
    if (!criaExportacao(*f, fim, inicio))
        return;
    // Each step runs only if the one before succeeded. A failed compression or sending leaves the
    // date alone, and the same period is taken again at the next start.
    if (f->TemVendas() && f->Compactar() && f->Envia())
        f->GravarDt(f->DtFim());
}

// Differs from ArqYandeh in taking sales whatever their bx and in having no compression or sending
// here: a written file with sales is enough to record the date.
void TFrmPrincipal::ArqEsphera()
{
    Principal& p = principal();
    const QDate hoje = p.fDataHoraServidor->pegaData();
    QDate inicio, fim;
    if (!p.vEsphera || !(hoje > p.vDtEsphera) || !periodoVendas(p.vDtEsphera, hoje, false, inicio, fim))
        return;
    std::unique_ptr<ExportacaoDiaria> f = servicosInicio().CriaEsphera();
    if (!f)
        return;
    f->Config(fim);
    if (criaExportacao(*f, fim, inicio) && f->TemVendas())
        f->GravarDt(f->DtFim());
}

void TFrmPrincipal::ChecaNFCeOffLine()
{
    // Applies only to branches whose consumer document type is "NC" and whose state is not SP.
    if (DM->CFG[QStringLiteral("TPNFCONSUMIDOR")].asString() != QLatin1String("NC")
        || DM->Empr[QStringLiteral("ESTADO")].asString() == QLatin1String("SP"))
        return;
    db::Query aux(&DM->connection());
    aux.close();
    // min() without grouping returns one row even when nothing matches, with a null date; the
    // validity test below is what detects that no document is pending.
    aux.setSql(QStringLiteral("select min(dhemissao) as MenorDtEmissao From nfiscal where TPNF='NC' and statusnf=2"));
    aux.open();
    const QDateTime menor = aux[QStringLiteral("MenorDtEmissao")].asDateTime();
    aux.close();
    if (!menor.isValid())
        return;
    const QString texto = QStringLiteral("Existem NFCe emitidas off-line desde ") + menor.toString(QStringLiteral("dd/MM/yy HH:mm"))
        + QStringLiteral("\r") + QStringLiteral(" que precisam ser enviadas pra SEFAZ.") + QStringLiteral("\r")
        + QStringLiteral("O envio após 24h da emissão gera multa para sua empresa") + QStringLiteral("\r")
        + QStringLiteral("O processo pode demorar alguns minutos. Enviar agora?");
    if (ui::ui().message(QStringLiteral("Atenção"), texto, ui::Icon::Question, ui::Yes | ui::No) == ui::Yes)
        servicosInicio().EnviarNFCeOffLine();
}

// The login decides whether the folders and jobs are handled at all, and the later ok decides
// whether the daily exports and notices run. The supplier stock query and the status bar at the
// end are done in either case.
bool TFrmPrincipal::FormShow()
{
    Principal& p = principal();
    // The pointer is dropped after closing, so a second call does not touch the splash window
    // again.
    if (splash_) {
        splash_->close();
        splash_ = nullptr;
    }
    bool ok = ChecaSenha();
    if (ok) {
        AplicaFundo();
        {
            Ampulheta ampulheta;
            TFrmCtrVersao versoes;
            // With a configured server the packages are downloaded, stopping at the first failure;
            // without one the marker files must already be in place. One of the two has to succeed
            // before the folders are copied.
            const bool pacotes = versoes.atualizaDlls()
                && (temServidor(QStringLiteral("Sistema"), {u8("Pacotes de Schemas, Report e Boletos")})
                        ? versoes.atualizaSchemasReport(true) && versoes.atualizaBoletos()
                        : conferePastaServidor());
            if (pacotes) {
                ok = AtualizaPasta(QStringLiteral("Schemas/atualizado40149.txt"), {QStringLiteral("Schemas")},
                                   QStringLiteral("O sistema não conseguiu atualizar Schemas e será fechado\rVerifique "
                                                  "suas permissões de rede e execute novamente"));
                // The call stands before "&& ok" on purpose of order: the Boletos folder is
                // handled and its message shown even when Schemas failed, while the earlier
                // failure still counts.
                ok = AtualizaPasta(QStringLiteral("Boletos/Report/Boleto.fr3"),
                                   {QStringLiteral("Boletos"), QStringLiteral("Boletos/Report"), QStringLiteral("Boletos/Logos")},
                                   QStringLiteral("O sistema não conseguiu atualizar a pasta Boletos\rVerifique suas "
                                                  "permissões de rede e execute novamente"))
                    && ok;
            } else {
                ok = false;
            }
        }
        // Depends on the login but not on the package result, so the catalogue is updated even
        // when the folders failed.
        if (p.HDServidor && DM->Base.active()) {
            const QDate ultima = DM->Base[QStringLiteral("BDATUAL")].asDate();
            // Due when the last update is older than the previous working day. On a Monday that
            // day is Friday: an update dated Thursday is due, one dated Friday is not.
            if ((!ultima.isValid() || DiaUtilAnterior(QDate::currentDate()) > ultima)
                && temServidor(QStringLiteral("VP"), {u8("Pacotes de atualização do catálogo")}))
                servicosInicio().AtualizacaoCatalogo();
        }
        if (ok) {
            ArqYandeh();
            ArqEsphera();
            contexto().TrocaNF = 0;
            contexto().vES = QStringLiteral("S");
            const QVariant verHist = DM->CFG.active() ? DM->CFG[QStringLiteral("VER_HIST")].value() : QVariant();
            // A blank VER_HIST counts as yes, so the notes appear until the user ticks the box in
            // TFrmHistVer, which stores false.
            if (db::Field::isBlank(verHist) || db::Field::toBool(verHist))
                servicosInicio().HistoricoVersao();
            ChecaNFCeOffLine();
        }
    }
    contexto().RotImpNFe = false;
    DM->FFExt.close();
    DM->FFExt.setSql(QStringLiteral("SELECT * FROM FFEXT WHERE ATIVO=") + p.vTrue + QStringLiteral(" ORDER BY PRIORIDADE"));
    DM->FFExt.open();
    // One active FFEXT row is enough to turn supplier stock on; the query stays open, ordered by
    // priority.
    p.UsaEstFornecedor = !DM->FFExt.isEmpty();
    AtualizaBarraStatus();
    return ok;
}

} // namespace nvx::core
