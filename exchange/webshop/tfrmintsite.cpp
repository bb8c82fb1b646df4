/*
 * Runs the web-shop exchange as a fixed table of steps: number and fetch the order files, import
 * them, then make and send the catalog, stock and status files. Each making step leaves its result
 * in catalogo_, estoque_ or log_, and the sending step after it reads that object, so a pair must
 * stay together and in order. With a file chosen from disk only the import does work; the other
 * steps just move the progress bar. Pendentes and primeiro_ carry the file range from the download
 * to the import, and the one FTP object from ftp() serves the whole run.
 */
#include "exchange/webshop/tfrmintsite.h"
#include "core/bib/bib_lookups.h"
#include "core/forms/componentes.h"
#include "core/forms/telas.h"
#include "core/sistema/ampulheta.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdm.h"
#include "exchange/catalog_data/dadoscatalogo.h"
#include "exchange/catalog_data/exportacaocatalogo.h"
#include "exchange/ftp/tfrmftp.h"
#include "exchange/webshop/arquivossite.h"
#include "exchange/webshop/importacaopedidos.h"
#include "platform/db/connection.h"
#include "platform/ui/ui.h"
#include <QApplication>
#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

using nvx::core::DM;
using nvx::core::principal;

namespace nvx::exchange::webshop {

namespace {

// The profile name given to Conectar and Publicar alike, so that the download and the uploads use
// the same one.
const QString kPerfilSinc = QStringLiteral("FtpSinc");

// Joins prefix, number and extension with no padding: "SNV" and 42 give "SNV42.TXT".
QString nomeArquivoSite(const char* prefixo, int n)
{
    return QString::fromLatin1(prefixo) + QString::number(n) + QStringLiteral(".TXT");
}

} // namespace

// RBFtp starts checked, so the file name and its selector start disabled, as RBFtpClick would
// leave them. FormCreate comes last because it writes to UltSincr, which must exist by then.
TFrmIntSite::TFrmIntSite(QWidget* parent) : TFrmBase(parent)
{
    setObjectName(QStringLiteral("FrmIntSite"));
    setWindowTitle(QStringLiteral("Integração com site"));
    auto* lay = new QVBoxLayout(this);
    auto* g = new QGridLayout;
    RBFtp = new QRadioButton(QStringLiteral("Integrar via FTP"), this);
    RBFtp->setObjectName(QStringLiteral("RBFtp"));
    RBFtp->setChecked(true);
    RBArq = new QRadioButton(QStringLiteral("Digite/Selecione o endereço do arquivo:"), this);
    RBArq->setObjectName(QStringLiteral("RBArq"));
    NomeArq = new QLineEdit(this);
    NomeArq->setObjectName(QStringLiteral("NomeArq"));
    NomeArq->setMinimumWidth(340);
    NomeArq->setEnabled(false);
    BtnSelArq = core::CriaBotaoSeletor(this, "BtnSelArq", "...", "Selecione o arquivo");
    BtnSelArq->setEnabled(false);
    QLabel* atuais = core::CriaRotulo(this, "", "Arq Atuais:");
    UltSincr = core::CriaRotulo(this, "UltSincr");
    LbProc = core::CriaRotulo(this, "LbProc", "Rotinas Processadas");
    Barra1 = new QProgressBar(this);
    Barra1->setObjectName(QStringLiteral("Barra1"));
    QLabel* rotina = core::CriaRotulo(this, "", "Processamento da rotina");
    Barra2 = new QProgressBar(this);
    Barra2->setObjectName(QStringLiteral("Barra2"));
    qtde = core::CriaRotulo(this, "qtde", "0");
    LbNped = core::CriaRotulo(this, "LbNped");
    LblOK = core::CriaRotulo(this, "LblOK", "Integração efetuada com sucesso!");
    LblOK->setStyleSheet(QStringLiteral("font-weight: bold; color: blue;"));
    LblOK->setVisible(false);
    g->addWidget(RBFtp, 0, 0, 1, 3);
    g->addWidget(RBArq, 1, 0, 1, 3);
    g->addWidget(NomeArq, 2, 0, 1, 2);
    g->addWidget(BtnSelArq, 2, 2);
    g->addWidget(atuais, 3, 0);
    g->addWidget(UltSincr, 3, 1, 1, 2);
    g->addWidget(LbProc, 4, 0, 1, 3);
    g->addWidget(Barra1, 5, 0, 1, 3);
    g->addWidget(rotina, 6, 0, 1, 3);
    g->addWidget(Barra2, 7, 0, 1, 2);
    g->addWidget(qtde, 7, 2);
    g->addWidget(LbNped, 8, 0, 1, 3);
    g->addWidget(LblOK, 9, 0, 1, 3);
    lay->addLayout(g);
    auto* botoes = new QHBoxLayout;
    BtnOK = core::CriaBotao(this, "BtnOK", "&Integrar", 1);
    BtnListaPed = core::CriaBotao(this, "BtnListaPed", "&Lista Ped", 5);
    BtnCancelar = core::CriaBotao(this, "BtnCancelar", "&Sair", 2);
    botoes->addStretch();
    botoes->addWidget(BtnOK);
    botoes->addWidget(BtnListaPed);
    botoes->addWidget(BtnCancelar);
    lay->addLayout(botoes);
    Liga(RBFtp, [this] { RBFtpClick(); });
    Liga(RBArq, [this] { RBArqClick(); });
    Liga(BtnSelArq, [this] { BtnSelArqClick(); });
    Liga(BtnOK, [this] { BtnOKClick(); });
    Liga(BtnListaPed, [this] { BtnListaPedClick(); });
    Liga(BtnCancelar, [this] { setModalResult(ui::mrCancel); });
    FormCreate();
}

// Defined here, where the classes held by the unique_ptr members are complete; the header only
// declares them forward, and deleting them needs the full types.
TFrmIntSite::~TFrmIntSite() = default;

void TFrmIntSite::FormCreate()
{
    core::LISTA_IMAGENS(this);
    Pasta = catalog_data::PastaIntercambio();
    mostraArquivosAtuais();
}

// Shows the current number of each of the three file series. SNV and NVB come from the branch's
// row in empresa, with null read as 0; the LOG number comes from a temporary LogSiteArquivo,
// separate from the log_ of a run. It is called again after a run because the numbers may have
// moved.
void TFrmIntSite::mostraArquivosAtuais()
{
    const int nvb = DM->connection()
                        .scalar(QStringLiteral("select coalesce(nvbatual, 0) from empresa where filial=?"),
                                {principal().vFilial})
                        .toInt();
    const int log = LogSiteArquivo(DM->connection(), Pasta, false).AchaUltLog();
    UltSincr->setText(nomeArquivoSite("SNV", snv()) + QStringLiteral("  ") + nomeArquivoSite("NVB", nvb)
                      + QStringLiteral("  ") + nomeArquivoSite("LOG", log));
}

// Creates the FTP object as the screen opens; no connection is made until a step asks for one.
void TFrmIntSite::formShow()
{
    ftp();
}

void TFrmIntSite::formClose()
{
    ftp_.reset();
}

// Creates the object on first use, so a step may call it even after formClose has dropped the
// earlier one. The reference is valid only until ftp_ is reset.
TFrmFtp& TFrmIntSite::ftp()
{
    if (!ftp_)
        ftp_ = std::make_unique<TFrmFtp>();
    return *ftp_;
}

// Reads the number from the database at each call instead of keeping it, so a run starts from the
// value stored at that moment.
int TFrmIntSite::snv()
{
    return DM->connection()
        .scalar(QStringLiteral("select coalesce(snv, 0) from empresa where filial=?"), {principal().vFilial})
        .toInt();
}

bool TFrmIntSite::modoArquivo() const
{
    return RBArq->isChecked();
}

void TFrmIntSite::RBFtpClick()
{
    NomeArq->clear();
    NomeArq->setEnabled(false);
    BtnSelArq->setEnabled(false);
}

// Proposes the next file in sequence: with snv at 41 the field gets Pasta followed by "SNV42.TXT".
// The user may overwrite it, and the import takes whatever the field holds then.
void TFrmIntSite::RBArqClick()
{
    NomeArq->setText(Pasta + nomeArquivoSite("SNV", snv() + 1));
    NomeArq->setEnabled(true);
    BtnSelArq->setEnabled(true);
    Pendentes = 1;
}

void TFrmIntSite::BtnSelArqClick()
{
    const QString arquivo = ui::ui().openFileName(QStringLiteral("Selecione o arquivo"), Pasta,
                                                  QStringLiteral("Arquivo texto|*.txt"));
    // An empty name means the dialog was cancelled; the path already in the field is kept.
    if (!arquivo.isEmpty())
        NomeArq->setText(arquivo);
}

void TFrmIntSite::BtnListaPedClick()
{
    core::PresetTela p;
    p.tela = QStringLiteral("TFrmListaPedSite");
    core::abreTela(p, QStringLiteral("BtnListaPedClick"));
}

// Lets the label repaint while the run holds the main thread. User input is left out of the event
// handling, so no click can enter the screen in the middle of a step.
void TFrmIntSite::etapa(const QString& rotulo)
{
    LbProc->setText(rotulo);
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TFrmIntSite::avanca(int passos)
{
    Barra1->setValue(std::min(Barra1->maximum(), Barra1->value() + passos));
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

// The callback handed to the import and to the three file makers. A label starting with "Ped "
// goes to LbNped, any other text to LbProc, and an empty one leaves both labels as they were, so a
// maker can report position alone.
void TFrmIntSite::progresso(const QString& rotulo, int posicao, int maximo)
{
    if (rotulo.startsWith(QLatin1String("Ped ")))
        LbNped->setText(rotulo);
    else if (!rotulo.isEmpty())
        LbProc->setText(rotulo);
    // A maximum of 0 would turn QProgressBar into an endless busy bar, so it is at least 1. The
    // position is capped because the bar ignores values above its maximum; qtde still shows the
    // real count.
    Barra2->setMaximum(std::max(maximo, 1));
    Barra2->setValue(std::min(posicao, Barra2->maximum()));
    qtde->setText(QString::number(posicao));
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

// Runs the steps in order until one returns false, then tidies up the same way for success and
// failure: status file, connection, numbers shown, summary and buttons.
void TFrmIntSite::BtnOKClick()
{
    Resumo.clear();
    abortado_ = false;
    LblOK->setVisible(false);
    BtnOK->setEnabled(false);
    BtnCancelar->setEnabled(false);
    // The total the steps add through avanca: 1 + 1 for download and import, 2 + 1 for the
    // catalog, 2 + 1 for the stock and 2 + 1 for the status log. A step added or reweighted must
    // change this number too, or the bar ends short or fills early.
    Barra1->setMaximum(11);
    Barra1->setValue(0);
    struct Passo {
        bool (TFrmIntSite::*executa)();
        const char* falha;
    };
    // Every step that makes a file stands just before the one that sends it. The text beside a
    // step is shown when it returns false, after any more specific message the step gave itself.
    static const Passo passos[] = {
        {&TFrmIntSite::DownLoadArq, "Não fez o download dos arquivos de pedidos"},
        {&TFrmIntSite::ImportaDados, "Não importou os arquivos de pedidos"},
        {&TFrmIntSite::GeraExpDados, "Não criou o arquivo de Inclusões/alterações de produtos"},
        {&TFrmIntSite::UpLoadExpDados, "Não exportou o arquivo de Inclusões/alterações de produtos"},
        {&TFrmIntSite::GeraExportEstoque, "Não criou o arquivo de estoque para o site"},
        {&TFrmIntSite::UpLoadEstoque, "Não exportou o arquivo de estoque para o site"},
        {&TFrmIntSite::GeraLogSite, "Não criou o arquivo de alterações de Status"},
        {&TFrmIntSite::UpLoadLogSite, "Não exportou o arquivo de alterações de Status"},
    };
    bool ok = true;
    {
        core::Ampulheta ampulheta;
        try {
            for (const Passo& p : passos) {
                if (!(this->*p.executa)()) {
                    ok = false;
                    // The hourglass goes off before the box opens, since the box waits for the
                    // user.
                    ampulheta.desliga();
                    // A run aborted by the import ends on the import's own box.
                    if (!abortado_)
                        ui::showMessage(QString::fromUtf8(p.falha));
                    break;
                }
            }
        } catch (...) {
            // An exception skips the closing code below, so the status file is given up and the
            // buttons are enabled here before the exception goes on to the caller.
            if (log_)
                log_->Desiste();
            BtnOK->setEnabled(true);
            BtnCancelar->setEnabled(true);
            throw;
        }
    }
    // Reached after success as well as failure, so Desiste must be harmless for a status file that
    // was already sent.
    if (log_)
        log_->Desiste();
    if (ftp_)
        ftp_->Desconectar();
    mostraArquivosAtuais();
    LblOK->setVisible(ok);
    // Shown even when the run succeeded: the warnings of the import, catalog and log steps do not
    // by themselves stop it.
    if (!Resumo.isEmpty())
        ui::showMessage(Resumo.join(QLatin1Char('\r')));
    BtnOK->setEnabled(true);
    BtnCancelar->setEnabled(true);
}

// Sets primeiro_ and Pendentes for the import. With snv at 41, files 42 and 43 present and 44
// absent, primeiro_ is 42 and Pendentes ends at 2. Finding no file is still a success, because the
// exports must go out on days without orders.
bool TFrmIntSite::DownLoadArq()
{
    primeiro_ = snv() + 1;
    if (modoArquivo()) {
        Pendentes = 1;
        avanca(1);
        return true;
    }
    etapa(QStringLiteral("Conectando ao servidor"));
    if (!ftp().Conectado() && !ftp().Conectar(kPerfilSinc))
        return false;
    // The shop numbers its files one after the other: the first gap ends the fetch.
    Pendentes = 0;
    for (;;) {
        etapa(QStringLiteral("Efetuando download do arquivo de vendas"));
        const QString nome = nomeArquivoSite("SNV", primeiro_ + Pendentes);
        if (!ftp().Baixar(Pasta, nome)) {
            // Removes whatever the failed download may have left under that name, so that no
            // partial order file stays in the exchange folder.
            QFile::remove(Pasta + nome);
            break;
        }
        ++Pendentes;
    }
    ftp().Desconectar();
    avanca(1);
    return true;
}

bool TFrmIntSite::ImportaDados()
{
    if (Pendentes == 0) {
        avanca(1);
        return true;
    }
    // In file mode the path typed by the user is passed; by FTP the empty string leaves the import
    // to work from the folder, first number and count.
    const ResultadoImportacaoSite r =
        webshop::ImportaDados(DM->connection(), Pasta, primeiro_, Pendentes,
                              modoArquivo() ? NomeArq->text().trimmed() : QString(),
                              [this](const QString& rotulo, int pos, int max) { progresso(rotulo, pos, max); });
    Resumo << r.avisos;
    if (modoArquivo())
        Pendentes = 0;
    if (!r.mensagem.isEmpty()) {
        if (r.titulo.isEmpty())
            ui::showMessage(r.mensagem);
        else
            ui::error(r.mensagem, r.titulo);
    }
    // An abort has already been explained by the import's own message, so abortado_ keeps
    // BtnOKClick from adding the general one. A plain failure, with r.ok false, still gets it.
    if (r.aborta) {
        abortado_ = true;
        return false;
    }
    avanca(1);
    return r.ok;
}

bool TFrmIntSite::GeraExpDados()
{
    // Drops the object of an earlier run, so that the upload step cannot send an old file when
    // this step is skipped.
    catalogo_.reset();
    if (modoArquivo()) {
        avanca(2);
        return true;
    }
    catalogo_ = std::make_unique<catalog_data::ExportacaoCatalogo>(
        DM->connection(), [this](const QString& status, int pos, int max) { progresso(status, pos, max); });
    const bool ok = catalogo_->CriaArqExpDados(false);
    Resumo << catalogo_->Avisos;
    avanca(2);
    return ok;
}

bool TFrmIntSite::UpLoadExpDados()
{
    Barra2->setValue(0);
    // An empty NomeArquivo after a good generation means there is nothing to send, which counts as
    // success.
    if (modoArquivo() || !catalogo_ || catalogo_->NomeArquivo.isEmpty()) {
        avanca(1);
        return true;
    }
    etapa(QStringLiteral("Transferindo arquivo de Alteração de dados ..."));
    // Three outcomes: above 0 the file was published, 0 brings the message naming the file, and
    // below 0 ends the step with only the general message of the run.
    const int enviado = ftp().Publicar(kPerfilSinc, catalogo_->Caminho, catalogo_->NomeArquivo);
    if (enviado == 0)
        ui::showMessage(QStringLiteral("O arquivo de dados ") + catalogo_->NomeArquivo
                        + QStringLiteral(" não subiu. Entrar em contato com o suporte"));
    if (enviado <= 0)
        return false;
    // Recorded only once the file is on the server; a failed upload returns before this.
    catalogo_->GravaExpDados();
    avanca(1);
    return true;
}

// True when the stock file is not made: in file mode, for one particular base code, or when
// TemSincRawe holds. The database is asked last, only if the cheaper tests fail.
bool TFrmIntSite::estoqueDispensado()
{
    return modoArquivo() || Bib::CodigoBase() == QLatin1String("3088") || TemSincRawe();
}

bool TFrmIntSite::GeraExportEstoque()
{
    estoque_.reset();
    if (estoqueDispensado()) {
        avanca(2);
        return true;
    }
    estoque_ = std::make_unique<EstoqueSite>(DM->connection(), Pasta,
                                             [this](const QString& r, int pos, int max) { progresso(r, pos, max); });
    LbProc->setText(QStringLiteral("Verificando posição de Estoque"));
    const bool ok = estoque_->GeraExportEstoque();
    avanca(2);
    return ok;
}

bool TFrmIntSite::UpLoadEstoque()
{
    // A null estoque_ is how GeraExportEstoque signals that the stock was dispensed with; an empty
    // Nome means it made no file.
    if (!estoque_ || estoque_->Nome.isEmpty()) {
        avanca(1);
        return true;
    }
    const bool ok = estoque_->UpLoadEstoque(
        [this](const QString& caminho, const QString& nome) { return ftp().Publicar(kPerfilSinc, caminho, nome); });
    if (!ok) {
        if (!estoque_->Erro.isEmpty())
            ui::showMessage(estoque_->Erro);
        return false;
    }
    avanca(1);
    return true;
}

bool TFrmIntSite::GeraLogSite()
{
    log_.reset();
    semConexaoLog_ = false;
    if (modoArquivo()) {
        avanca(2);
        return true;
    }
    // The server is reached before the status file takes its number's lock: no
    // message waits for the user while another workstation waits for the lock.
    etapa(QStringLiteral("Verificando log de status para o site"));
    if (!ftp().Conectado() && !ftp().Conectar(kPerfilSinc)) {
        // Returns true here on purpose: the flag makes UpLoadLogSite fail instead, so the user is
        // told that the file was not exported, not that it was not created.
        semConexaoLog_ = true;
        avanca(2);
        return true;
    }
    log_ = std::make_unique<LogSiteArquivo>(DM->connection(), Pasta, TemNVPLACE(),
                                            [this](const QString& r, int pos, int max) { progresso(r, pos, max); });
    const bool ok = log_->GeraLogSite();
    Resumo << log_->Avisos;
    avanca(2);
    return ok;
}

// Each way out disconnects, since this is the last step that uses the server.
bool TFrmIntSite::UpLoadLogSite()
{
    if (semConexaoLog_) {
        ftp().Desconectar();
        return false;
    }
    if (!log_ || log_->Nome.isEmpty()) {
        ftp().Desconectar();
        avanca(1);
        return true;
    }
    // The callback answers 1 for sent, 0 for a failed transfer and -1 for a lost connection. It
    // does not reconnect, because a connection message would wait for the user while the number's
    // lock is held.
    const bool ok = log_->UpLoadLogSite([this](const QString& caminho, const QString& nome) {
        // On the connection opened before the file was made; the remote file of the
        // same name is replaced, never appended to.
        if (!ftp().Conectado())
            return -1;
        ftp().Excluir(nome);
        return ftp().IdFTP().envia(caminho, nome, false) ? 1 : 0;
    });
    ftp().Desconectar();
    if (!ok) {
        if (!log_->Erro.isEmpty())
            ui::showMessage(log_->Erro);
        return false;
    }
    avanca(1);
    return true;
}

bool TFrmIntSite::TemSincRawe()
{
    return webshop::TemSincRawe(DM->connection());
}

bool TFrmIntSite::TemNVPLACE()
{
    return webshop::TemNVPLACE(DM->connection());
}

void registraTelaIntSite()
{
    core::registraTelaSimples<TFrmIntSite>(QStringLiteral("TFrmIntSite"));
}

} // namespace nvx::exchange::webshop
