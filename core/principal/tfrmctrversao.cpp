/*
 * Brings the installed program, its database structure and its support files up to date from
 * packages fetched by FTP. AtualizaVersao asks the user and runs SincronizaVersao, which reads the
 * published version data, applies pending SQL files, makes a backup if requested and hands over to
 * BaixaVersao to replace the executable and load the version history. Downloads pass through
 * BaixaVerificado, which yields content only after LeArquivoAssinado accepts it. The methods share
 * one FTP object and the profile last asked for in perfil_, so a change of profile is preceded by
 * desconecta. DirExe and DirDownload name the same folder, which is why an unpacked package lands
 * over the executable.
 */
#include "core/principal/tfrmctrversao.h"
#include "core/principal/arquivosversao.h"
#include "core/principal/conexaoftp.h"
#include "core/principal/servicos.h"
#include "core/principal/tfrmbackup.h"
#include "core/sistema/ampulheta.h"
#include "core/sistema/assinatura.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdatahoraservidor.h"
#include "core/sistema/tdm.h"
#include "platform/archive/arquivozip.h"
#include "platform/base/utf8.h"
#include "platform/db/connection.h"
#include "platform/db/transaction.h"
#include "platform/ui/ui.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QVBoxLayout>

namespace nvx::core {

namespace {

const QString kCaptionVersao = QStringLiteral("Controle de Versão de Software");
const QString kErroConexaoFtp = QStringLiteral("Erro ao conectar o ftp\rVerifique suas permissões de rede para uso de ftp.");

QString caminho(const QString& pasta, const QString& arquivo)
{
    return QDir(pasta).filePath(arquivo);
}

// The text of a downloaded notes file: UTF-8 when it is, else the publisher's Latin-1.
QString textoArquivo(const QByteArray& b)
{
    const QString t = QString::fromUtf8(b);
    // Decoding invalid UTF-8 yields the replacement character, which is the sign to start again. A
    // Latin-1 "ç" (byte E7) followed by "a" is not valid UTF-8, so the whole text is then read as
    // Latin-1.
    return t.contains(QChar::ReplacementCharacter) ? QString::fromLatin1(b) : t;
}

// The statements of an instruction file: one per line, blank lines skipped.
QStringList instrucoes(const QByteArray& conteudo)
{
    QStringList r;
    // Each line is later executed on its own, so a statement must fit on one line; split over two,
    // it would reach the database as two statements.
    for (const QString& l : textoArquivo(conteudo).split(QLatin1Char('\n'))) {
        const QString t = QString(l).remove(QLatin1Char('\r')).trimmed();
        if (!t.isEmpty())
            r << t;
    }
    return r;
}

QDate hoje()
{
    return QDate::currentDate();
}

// Records today as the date of the last check, from which AtualizaVersao counts the days it shows.
// The key is the upper-case program name, as in reabreCtrVer.
void gravaVerificacao()
{
    DM->connection().exec(QStringLiteral("update ctrver set dtatual=? where codigo=?"),
                          {hoje(), principal().vSfw.toUpper()});
}

// Runs the query again so that CTRVER shows what direct updates, such as the one in
// gravaVerificacao, have changed in the table. The dataset may come back empty, which
// AtualizaVersao allows for.
void reabreCtrVer()
{
    DM->CTRVER.close();
    DM->CTRVER.setSql(QStringLiteral("SELECT * FROM CTRVER WHERE CODIGO=:codigo"));
    DM->CTRVER.setParam(QStringLiteral("codigo"), principal().vSfw.toUpper());
    DM->CTRVER.open();
}

} // namespace

TFrmCtrVersao::TFrmCtrVersao(QWidget* parent) : TFrmBase(parent), ftp_(servicosInicio().CriaFtp())
{
    setObjectName(QStringLiteral("FrmCtrVersao"));
    setWindowTitle(QStringLiteral("Controle de Versão"));
    auto* lay = new QVBoxLayout(this);
    Titulo = new QLabel(QStringLiteral("Atualização de Versão"), this);
    Titulo->setObjectName(QStringLiteral("Titulo"));
    LblStatus = new QLabel(QStringLiteral("Aguarde..."), this);
    LblStatus->setObjectName(QStringLiteral("LblStatus"));
    lay->addWidget(Titulo);
    lay->addWidget(LblStatus);
    // DirExe keeps a trailing slash because file names are appended to it directly; DirDownload is
    // the same path without it. "/srv/nv" gives "/srv/nv/" and "/srv/nv" respectively.
    DirExe = principal().DirBase;
    if (!DirExe.endsWith(QLatin1Char('/')))
        DirExe += QLatin1Char('/');
    DirDownload = DirExe.chopped(1);
}

TFrmCtrVersao::~TFrmCtrVersao()
{
    desconecta();
}

void TFrmCtrVersao::status(const QString& texto)
{
    LblStatus->setText(texto);
    // Lets the label repaint while the long work blocks the event loop. User input is held back,
    // so a click cannot start another action in the middle of an update.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

// Reuses an open connection when the profile is the same, so consecutive downloads need no new
// login. It does not close a connection made under another profile; the caller does that first
// with desconecta.
bool TFrmCtrVersao::conecta(const QString& perfil)
{
    if (!ftp_)
        return false;
    if (ftp_->Conectado() && perfil_ == perfil)
        return true;
    // Stored before the attempt, so perfil_ alone does not prove a connection; the reuse test
    // above asks Conectado() as well.
    perfil_ = perfil;
    return ftp_->Conectar(perfil);
}

void TFrmCtrVersao::desconecta()
{
    if (ftp_)
        ftp_->Desconectar();
    perfil_.clear();
}

// Fetches a file and its ".sig" and gives back the bytes that LeArquivoAssinado read. `conteudo`
// is changed only on success. The downloaded file then stays in `pasta` and is the caller's to
// delete, while the signature is removed; on failure both are removed.
bool TFrmCtrVersao::BaixaVerificado(const QString& pasta, const QString& arquivo, QByteArray& conteudo)
{
    const QString local = caminho(pasta, arquivo);
    const QString sig = local + QStringLiteral(".sig");
    // Copies from an earlier run go first, so that an old file with its old signature cannot pass
    // for the new download.
    QFile::remove(local);
    QFile::remove(sig);
    QByteArray bytes;
    if (ftp_ && ftp_->Baixar(pasta, arquivo) && ftp_->Baixar(pasta, arquivo + QStringLiteral(".sig"))
        && LeArquivoAssinado(local, bytes, arquivo)) {
        QFile::remove(sig);
        conteudo = bytes;
        return true;
    }
    QFile::remove(local);
    QFile::remove(sig);
    return false;
}

// Returns true only when the installed version is already current. False covers each failure and
// also the case where BaixaVersao has run, so the caller cannot tell these apart by the result.
bool TFrmCtrVersao::SincronizaVersao(const QString&)
{
    Ampulheta ampulheta;
    Principal& p = principal();
    setWindowTitle(p.vSfw);
    reabreCtrVer();
    const QString arquivo = caminho(DirDownload, QStringLiteral("CTRVERSAO"));
    // Its destructor runs at every return below, deleting the downloaded index and closing the
    // form, so the exits need no cleanup of their own.
    struct Fim {
        QString arquivo;
        TFrmCtrVersao* f;
        ~Fim()
        {
            QFile::remove(arquivo);
            f->close();
        }
    } fim{arquivo, this};

    status(QStringLiteral("Checando versão..."));
    if (!conecta(QStringLiteral("Sistema")))
        return false;
    ArquivoVersao v;
    QByteArray conteudo;
    if (!BaixaVerificado(DirDownload, QStringLiteral("CTRVERSAO"), conteudo) || !LeArquivoVersao(conteudo, p.vSfw, v)) {
        // Switched off before the dialog, since the object itself lives until the method returns.
        // The other exits with a message do the same.
        ampulheta.desliga();
        ui::ui().message(kCaptionVersao, u8("Não foi possivel fazer atualização da versão.\rEntre em contato com a Norvane."),
                         ui::Icon::Error);
        return false;
    }
    const int arqSql = DM->connection().scalar(QStringLiteral("select arqsql from base")).toInt();
    // The SQL files are brought level before the versions are compared, so a database that is
    // behind gets them even when the program itself is current.
    if (arqSql != v.arqSql && !SincronizaSQL(v.arqSql)) {
        ampulheta.desliga();
        ui::ui().message(kCaptionVersao,
                         u8("Não foi possivel fazer atualização das instruções.\rEntre em contato com a Norvane."),
                         ui::Icon::Error);
        return false;
    }
    const QString versao = DM->CTRVER[QStringLiteral("VERSAO")].asString();
    const QDate data = DM->CTRVER[QStringLiteral("DTVERSAO")].asDate();
    // An update is due when the published version is greater or its date is later; a missing local
    // date leaves the decision to the version alone. Versions compare as text, so their parts need
    // equal widths: "4.01.10" is above "4.01.09", but "4.9" is also above "4.10".
    if (!(v.versao > versao) && !(data.isValid() && v.data > data)) {
        gravaVerificacao();
        reabreCtrVer();
        ampulheta.desliga();
        ui::ui().message(QStringLiteral("Atenção!"), u8("Você já está utilizando a versão atual!"), ui::Icon::Warning);
        return true;
    }
    // The backup comes before the executable is touched, and a failed one stops the update.
    if (v.backup && !GravaBackup()) {
        ampulheta.desliga();
        ui::ui().message(kCaptionVersao, u8("Não foi possivel fazer o backup dos dados\rEntre em contato com a Norvane."),
                         ui::Icon::Error);
        return false;
    }
    // Must be set before BaixaVersao, which passes it on as the version that the history has to
    // reach.
    versaoNova_ = v.versao;
    ampulheta.desliga();
    BaixaVersao(p.vSfw);
    return false;
}

// Applies the numbered files one at a time until the database reaches `ultimo`. With arqsql at 41
// and `ultimo` at 43 it fetches SQL42, then SQL43. The result is true only when the number ends
// exactly at `ultimo`; a failed download or statement ends the loop early and so gives false.
bool TFrmCtrVersao::SincronizaSQL(int ultimo)
{
    status(QStringLiteral("Verificando instruções..."));
    db::Connection& c = DM->connection();
    int arqSql = c.scalar(QStringLiteral("select arqsql from base")).toInt();
    // A failed run leaves its file in the folder, and that file has the number due next.
    QFile::remove(caminho(DirDownload, QStringLiteral("SQL") + QString::number(arqSql + 1)));
    while (arqSql < ultimo) {
        const QString nome = QStringLiteral("SQL") + QString::number(arqSql + 1);
        QByteArray conteudo;
        if (!conecta(QStringLiteral("Sistema")) || !BaixaVerificado(DirDownload, nome, conteudo))
            break;
        const QString arquivo = caminho(DirDownload, nome);
        const QStringList linhas = instrucoes(conteudo);
        bool aplicado = false;
        try {
            // The system row locked first, so that two server workstations never
            // apply one file twice; the file and its number commit together.
            db::Transaction t(c);
            c.exec(QStringLiteral("update base set arqsql=arqsql"));
            const int agora = c.scalar(QStringLiteral("select coalesce(arqsql,0) from base")).toInt();
            // A different number means another workstation got there first, so the statements are
            // skipped. If arqSql is 41 and `agora` is 42, nothing is applied, arqSql becomes 42
            // and the loop goes on with SQL43.
            if (agora == arqSql) {
                for (const QString& l : linhas)
                    c.exec(l);
                c.exec(QStringLiteral("update base set arqsql=coalesce(arqsql,0)+1"));
                aplicado = true;
            }
            t.commit();
            // Advanced only after the commit, so an exception leaves the old number and the final
            // comparison fails.
            arqSql = agora + (aplicado ? 1 : 0);
        } catch (const std::exception&) {
            c.flushPrepared();
            break; // the file stays where it was downloaded
        }
        c.flushPrepared();
        QFile::remove(arquivo);
    }
    // The number was changed by direct SQL, so the open dataset has to read it again.
    DM->Base.refresh();
    return arqSql == ultimo;
}

// Uses the standard name in the program folder, so each successful backup replaces the previous
// one of that name.
bool TFrmCtrVersao::GravaBackup()
{
    status(QStringLiteral("Gravando Backup..."));
    return CopiaBanco(DM->connection(), ArquivoBackupPadrao(DM->connection(), DirExe));
}

// Adds the release notes newer than the last stored version and returns true only when the last
// one stored is `versaoAtual`. Notes inserted before a failure remain, and a later call continues
// from the highest version in histver.
bool TFrmCtrVersao::SincronizaHistoricoVersao(const QString& versaoAtual, const QString&)
{
    Ampulheta ampulheta;
    status(QStringLiteral("Verificando Histórico de versões..."));
    Principal& p = principal();
    db::Connection& c = DM->connection();
    QString ultima = c.scalar(QStringLiteral("select versao from histver where sfw=? order by sfw,versao desc limit 1"),
                              {p.vSfw})
                         .toString();
    // With no history yet, this lowest version serves as the starting point for NotasNovas.
    if (ultima.isEmpty())
        ultima = QStringLiteral("0.00.00");
    const QString indice = caminho(DirDownload, QStringLiteral("HISTVERSAO"));
    // The notes are read under the "Historico" profile, so any connection under "Sistema" is
    // closed first.
    desconecta();
    QByteArray conteudo;
    if (conecta(QStringLiteral("Historico")) && BaixaVerificado(DirDownload, QStringLiteral("HISTVERSAO"), conteudo)) {
        for (const NotaVersao& n : NotasNovas(conteudo, QStringLiteral("GESTAO"), ultima)) {
            // The connection may drop between files, so it is renewed before the next note.
            if (!ftp_->Conectado() && !conecta(QStringLiteral("Historico")))
                break;
            const QString nome = ArquivoNotas(QStringLiteral("GESTAO"), n.versao);
            QByteArray notas;
            // Stops instead of skipping: a later note stored past the missing one would raise the
            // starting point of the next run and could leave a gap.
            if (!BaixaVerificado(DirDownload, nome, notas))
                break;
            const QString local = caminho(DirDownload, nome);
            c.exec(QStringLiteral("insert into histver (sfw, versao, dtversao, historico) values (?, ?, ?, ?)"),
                   {p.vSfw, n.versao, n.data, textoArquivo(notas)});
            ultima = n.versao;
            QFile::remove(local);
        }
    }
    QFile::remove(indice);
    desconecta();
    if (DM->HistVer.active())
        DM->HistVer.refresh();
    return ultima == versaoAtual;
}

// Replaces the executable with the one in the package, keeping the previous one as ".old" until
// the new one has been checked. It returns true on every path, failures included; the outcome
// reaches the user through the messages.
bool TFrmCtrVersao::BaixaVersao(const QString& pacote)
{
    Principal& p = principal();
    status(QStringLiteral("Atualizando versão..."));
    // For a `pacote` of "App" the names are "App401.zip", "App" and "App.old".
    const QString zip = pacote + QStringLiteral("401.zip");
    const QString exe = DirExe + pacote;
    const QString velho = exe + QStringLiteral(".old");
    bool baixado = false;
    QByteArray conteudo;
    {
        Ampulheta ampulheta;
        if (!conecta(QStringLiteral("Sistema")))
            return true;
        baixado = BaixaVerificado(DirDownload, zip, conteudo);
        // The connection is closed before unpacking; the history step later opens its own under
        // another profile. The end of this block also ends the Ampulheta before a message can
        // appear.
        desconecta();
    }
    // A package that cannot be trusted or unpacked leaves the server folder as it
    // was; the user is told before the program ends.
    auto falhou = [] {
        ui::ui().message(kCaptionVersao, u8("Não foi possivel fazer atualização da versão.\rEntre em contato com a Norvane."),
                         ui::Icon::Error);
        return true;
    };
    if (!baixado)
        return falhou();
    // The rename below fails if the target exists, so the ".old" file of the previous update is
    // deleted first. `tinha` records whether an executable was really set aside.
    QFile::remove(velho);
    const bool tinha = QFile::rename(exe, velho);
    // The package carries the executable's own signature: the master that the
    // workstations copy must hold it, or the previous one comes back.
    if (!archive::ArquivoZip::descompactaDados(conteudo, zip, DirDownload) || !VerificaAssinatura(exe, pacote)) {
        // The new file, if one was unpacked, must be removed before the old one can take its name
        // again. With nothing set aside there is nothing to bring back.
        if (tinha) {
            QFile::remove(exe);
            QFile::rename(velho, exe);
        }
        return falhou();
    }
    // Missing notes do not undo the update. They only change the closing message and leave the
    // VER_HIST flag and the check date unwritten.
    if (SincronizaHistoricoVersao(versaoNova_)) {
        // vTrue is joined to the statement as text, not bound as a parameter, so it has to be a
        // valid SQL literal for the backend in use.
        DM->connection().exec(QStringLiteral("update cfg set VER_HIST=") + p.vTrue);
        gravaVerificacao();
        reabreCtrVer();
        ui::ui().message(QStringLiteral("Atenção!"), u8("O sistema foi atualizado e será fechado\rEntre novamente para utilizar."),
                         ui::Icon::Warning);
    } else {
        ui::ui().message(QStringLiteral("Atenção!"),
                         u8("O sistema foi atualizado e será fechado\rNão incluiu o Histórico da versão. Acesse Home > "
                            "Histórico de Versões e atualize.\rEntre novamente para utilizar."),
                         ui::Icon::Warning);
    }
    hide();
    return true;
}

// Creates the folder, downloads one package into it and unpacks it there, showing a message for
// the first step that fails. The connection stays open so that a caller can fetch several packages
// in a row, and the archive is not deleted here.
bool TFrmCtrVersao::pacote(const QString& caption, const QString& pasta, const QString& zip, const QString& erroPasta,
                           const QString& erroBaixa)
{
    // Returns false so that a failing step can show its message and leave in one statement.
    auto erro = [&](const QString& texto) {
        ui::ui().message(caption, texto, ui::Icon::Error);
        return false;
    };
    // mkpath also succeeds when the folder already exists, so callers that created it beforehand
    // pass an empty `erroPasta`.
    if (!QDir().mkpath(pasta))
        return erro(erroPasta);
    if (!conecta(QStringLiteral("Sistema")))
        return erro(kErroConexaoFtp);
    QByteArray conteudo;
    if (!BaixaVerificado(pasta, zip, conteudo))
        return erro(erroBaixa);
    if (!archive::ArquivoZip::descompactaDados(conteudo, zip, pasta))
        return erro(u8("Erro ao descompactar o arquivo ") + zip + QLatin1Char('.'));
    return true;
}

namespace {

QString erroBaixar(const QString& zip)
{
    return u8("Erro ao baixar o arquivo ") + zip + u8(".\rVerifique suas permissões de rede para uso de ftp.");
}

} // namespace

bool TFrmCtrVersao::atualizaDlls()
{
    // The support-library package holds Windows libraries only; here the program's
    // libraries come with the system's packages, so there is nothing to look for.
    return true;
}

// Downloads the Report and Schemas packages whose marker file is absent. Nothing here writes the
// markers, so they have to arrive in the packages; otherwise the download repeats on the next
// call. A new package number therefore needs both its marker and its zip name changed.
bool TFrmCtrVersao::atualizaSchemasReport(bool automatico)
{
    const QString caption = QStringLiteral("Atualização Schemas/Report");
    const bool report = QFile::exists(DirExe + QStringLiteral("Report/atualizado4.txt"));
    const bool schemas = QFile::exists(DirExe + QStringLiteral("Schemas/atualizado40149.txt"));
    if (!(report && schemas)) {
        Ampulheta ampulheta;
        if (!report
            && !pacote(caption, DirExe + QStringLiteral("Report"), QStringLiteral("Report4.zip"),
                       u8("Diretório Report não foi criado.\rCrie manualmente e execute o programa novamente."),
                       erroBaixar(QStringLiteral("Report4.zip"))))
            return false;
        if (!schemas
            && !pacote(caption, DirExe + QStringLiteral("Schemas"), QStringLiteral("Schemas40149.zip"),
                       u8("Diretório Schemas não foi criado.\rCrie manualmente e execute o programa novamente."),
                       erroBaixar(QStringLiteral("Schemas40149.zip"))))
            return false;
    }
    // `automatico` silences only this success message; errors from `pacote` are still shown.
    if (!automatico)
        ui::ui().message(caption, QStringLiteral("Arquivos atualizados"), ui::Icon::Warning);
    return true;
}

bool TFrmCtrVersao::atualizaBoletos()
{
    // This one file stands for both packages: once it exists, neither the folders nor the logos
    // are looked at.
    if (QFile::exists(DirExe + QStringLiteral("Boletos/Report/Boleto.fr3")))
        return true;
    Ampulheta ampulheta;
    const QString caption = QStringLiteral("Atualização Boletos");
    // Created here in advance, with one message for all three, which is why `pacote` gets no
    // folder error text below.
    for (const char* pasta : {"Boletos", "Boletos/Report", "Boletos/Logos"}) {
        if (!QDir().mkpath(DirExe + QString::fromLatin1(pasta))) {
            ui::ui().message(caption, QStringLiteral("Erro ao criar pastas de boletos"), ui::Icon::Error);
            return false;
        }
    }
    // The logos are fetched only if the reports succeeded. Both use the same connection, closed
    // afterwards whatever the result.
    const bool ok =
        pacote(caption, DirExe + QStringLiteral("Boletos/Report"), QStringLiteral("Bol_Report.zip"), QString(),
               u8("Erro ao baixar o arquivo de boletos/Report.\rVerifique suas permissões de rede para uso de ftp."))
        && pacote(caption, DirExe + QStringLiteral("Boletos/Logos"), QStringLiteral("Bol_Logos.zip"), QString(),
                  u8("Erro ao baixar o arquivo de boletos/Logos.\rVerifique suas permissões de rede para uso de ftp."));
    desconecta();
    return ok;
}

bool TFrmCtrVersao::DownloadSAT()
{
    Ampulheta ampulheta;
    const QString zip = QStringLiteral("nvsat.zip");
    // A failed connection ends here without a message. When it succeeds, the same call inside
    // `pacote` finds the connection open and reuses it.
    if (!conecta(QStringLiteral("Sistema")))
        return false;
    QFile::remove(DirExe + zip);
    const bool ok = pacote(QStringLiteral("Download SAT"), DirDownload, zip, QString(), erroBaixar(zip));
    desconecta();
    if (ok) {
        ampulheta.desliga();
        ui::ui().message(QStringLiteral("Download SAT"), QStringLiteral("Arquivos baixados"), ui::Icon::Information);
    }
    return ok;
}

// Returns true when no update is attempted, because this is not the server or the user declines;
// otherwise it returns the result of SincronizaVersao.
bool AtualizaVersao(const QString& tipo)
{
    Principal& p = principal();
    reabreCtrVer();
    // With no record or no valid date, the count of days shown is 0. The current date comes from
    // the server clock when that object exists, otherwise from this machine.
    const QDate verificado = DM->CTRVER.isEmpty() ? QDate() : DM->CTRVER[QStringLiteral("DTATUAL")].asDate();
    const QDate agora = p.fDataHoraServidor ? p.fDataHoraServidor->pegaData() : QDate::currentDate();
    const qint64 dias = verificado.isValid() ? verificado.daysTo(agora) : 0;
    const QString aviso = u8("A versão deste programa não é verificada há ") + QString::number(dias) + u8(" dias.") + u8("\r");
    if (!p.HDServidor) {
        ui::ui().message(QStringLiteral("Atenção!"), aviso + QStringLiteral("Acesse o servidor para atualizar."),
                         ui::Icon::Warning);
        return true;
    }
    if (ui::ui().message(QStringLiteral("Atenção!"), aviso + QStringLiteral("Atualizar agora?"), ui::Icon::Question,
                         ui::Yes | ui::No)
        != ui::Yes)
        return true;
    bool ok = false;
    {
        // The form lives only in this block, so its destructor has closed the FTP connection
        // before CTRVER is read again.
        TFrmCtrVersao f;
        f.show();
        f.raise();
        ok = f.SincronizaVersao(tipo);
    }
    reabreCtrVer();
    return ok;
}

} // namespace nvx::core
