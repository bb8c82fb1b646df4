/*
 * Brings the product catalogue up to date from numbered packages on an FTP server. The field
 * `ultarq` of table `base` holds the last number applied, and BtnOKClick works upwards from the
 * next one: download, signature check, unpacking in memory, then importa, until a package is not
 * there or fails. PacoteCatalogo parses and applies the text, while importa runs the progress
 * display and reports errors. At program start only the signature of the next package is fetched,
 * and the screen opens if it exists.
 */
#include "catalog/tfrmimpaut.h"
#include "catalog/pacotecatalogo.h"
#include "core/forms/tfrmstatus.h"
#include "core/principal/conexaoftp.h"
#include "core/principal/servicos.h"
#include "core/sistema/ampulheta.h"
#include "core/sistema/assinatura.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdm.h"
#include "core/sistema/tratadorexcecoes.h"
#include "platform/archive/arquivozip.h"
#include "platform/base/utf8.h"
#include "platform/db/connection.h"
#include "platform/db/field.h"
#include "platform/ui/ui.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QVBoxLayout>

namespace nvx::catalog {

using core::DM;

namespace {

// The general failure message, shown only when importa has not already shown a more exact one.
const char* const kProblemas = "Ocorreram problemas na atualização do arquivo\rEntre em contato com o suporte técnico";

// The extension includes its dot: nome(12, ".zip") gives "VP12.zip".
QString nome(int n, const char* extensao)
{
    return QStringLiteral("VP") + QString::number(n) + QLatin1String(extensao);
}

// Lets the window repaint during a long run on the interface thread. User input is held back until
// later, so a click cannot start a second run inside the first.
void repinta()
{
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

// The package text `entrada` of the verified archive bytes, unpacked into a private
// folder that goes away with it; false when it cannot be.
bool desempacota(const QByteArray& zip, const QString& nomeZip, const QString& entrada, QByteArray& texto)
{
    // Declared before the file, so the file is closed before the folder is removed, on the failure
    // returns as well.
    QTemporaryDir privada;
    if (!privada.isValid() || !archive::ArquivoZip::descompactaDados(zip, nomeZip, privada.path()))
        return false;
    QFile f(privada.filePath(entrada));
    if (!f.open(QIODevice::ReadOnly))
        return false;
    texto = f.readAll();
    return true;
}

} // namespace

TFrmImpAut::TFrmImpAut(QWidget* parent) : TFrmBase(parent)
{
    setObjectName(QStringLiteral("FrmImpAut"));
    setWindowTitle(core::principal().vSfw + u8(" - Atualização Cadastro de Livros"));
    auto* lay = new QVBoxLayout(this);
    auto* grade = new QGridLayout;
    grade->addWidget(new QLabel(u8("Última atualização:"), this), 0, 0);
    Data = new QLabel(this);
    Data->setObjectName(QStringLiteral("Data"));
    grade->addWidget(Data, 0, 1);
    grade->addWidget(new QLabel(QStringLiteral("Arquivo esperado:"), this), 1, 0);
    Arquivo = new QLabel(this);
    Arquivo->setObjectName(QStringLiteral("Arquivo"));
    grade->addWidget(Arquivo, 1, 1);
    lay->addLayout(grade);
    lay->addWidget(new QLabel(u8("Importação da base de dados"), this));
    auto* linhaBarra = new QHBoxLayout;
    Barra1 = new QProgressBar(this);
    Barra1->setObjectName(QStringLiteral("Barra1"));
    Barra1->setVisible(false);
    Qtde = new QLabel(this);
    Qtde->setObjectName(QStringLiteral("Qtde"));
    Qtde->setVisible(false);
    linhaBarra->addWidget(Barra1, 1);
    linhaBarra->addWidget(Qtde);
    lay->addLayout(linhaBarra);
    LblOK = new QLabel(this);
    LblOK->setObjectName(QStringLiteral("LblOK"));
    lay->addWidget(LblOK);
    auto* botoes = new QHBoxLayout;
    BtnOK = new QPushButton(QStringLiteral("&Atualizar agora"), this);
    BtnOK->setObjectName(QStringLiteral("BtnOK"));
    BtnOK->setProperty("Tag", 9);
    BtnCancelar = new QPushButton(QStringLiteral("Lembre-me depoi&s"), this);
    BtnCancelar->setObjectName(QStringLiteral("BtnCancelar"));
    BtnCancelar->setProperty("Tag", 2);
    botoes->addWidget(BtnOK);
    botoes->addWidget(BtnCancelar);
    lay->addLayout(botoes);
    connect(BtnOK, &QPushButton::clicked, this, [this] { BtnOKClick(); });
    connect(BtnCancelar, &QPushButton::clicked, this, [this] { close(); });

    // The folder for the downloads. mostraBase comes last because it fills labels created above.
    Pasta = QDir::cleanPath(core::principal().DirBase);
    mostraBase();
}

TFrmImpAut::~TFrmImpAut()
{
    // The connection is created on the first click, so it may not exist.
    if (ftp_)
        ftp_->Desconectar();
}

// Shows the date of the last update, blank when there is none, and the file expected next: an
// `ultarq` of 41 gives "VP42.TXT".
void TFrmImpAut::mostraBase()
{
    db::Connection& c = DM->connection();
    const QDate data = db::Field::toDate(c.scalar(QStringLiteral("select bdatual from base")));
    Data->setText(data.isValid() ? data.toString(QStringLiteral("dd/MM/yyyy")) : QString());
    const int ultimo = c.scalar(QStringLiteral("select ultarq from base")).toInt();
    Arquivo->setText(nome(ultimo + 1, ".TXT"));
}

// Repaints at once because the callers go on to blocking work, during which the new text would not
// appear.
void TFrmImpAut::status(const QString& texto)
{
    LblOK->setText(texto);
    repinta();
}

// Runs the whole update. The loop ends when the connection cannot be made, the next package does
// not download or a package fails; whichever it is, the lines after it refresh the labels and give
// the buttons back.
void TFrmImpAut::BtnOKClick()
{
    core::Ampulheta ampulheta;
    const QString caption = windowTitle();
    bool aplicou = false;
    status(QStringLiteral("Conectando ao servidor..."));
    if (!ftp_)
        ftp_ = core::servicosInicio().CriaFtp();
    if (ftp_ && ftp_->Conectar(QStringLiteral("VP"))) {
        int n = DM->connection().scalar(QStringLiteral("select ultarq from base")).toInt() + 1;
        for (;;) {
            // A lost connection that cannot be made again ends the run; the packages
            // applied so far stay recorded.
            if (!ftp_->Conectado() && !ftp_->Conectar(QStringLiteral("VP")))
                break;
            const QString zip = nome(n, ".zip"), sig = zip + QStringLiteral(".sig");
            const QString local = QDir(Pasta).filePath(zip), localSig = QDir(Pasta).filePath(sig);
            const QString texto = QDir(Pasta).filePath(nome(n, ".txt"));
            status(QStringLiteral("Efetuando Download do arquivo : ") + nome(n, ".txt"));
            // Removes what an earlier run may have left, so that an old file is not taken for the
            // new download.
            for (const QString& f : {local, localSig, texto})
                QFile::remove(f);
            // The server is not asked how many packages there are: the first one that does not
            // download marks the end, and the run closes as complete.
            if (!ftp_->Baixar(Pasta, zip)) {
                for (const QString& f : {local, localSig, texto})
                    QFile::remove(f);
                // The hourglass is off while the message waits for an answer.
                ampulheta.desliga();
                ui::ui().message(caption, u8("Operação concluída!"), ui::Icon::Information);
                ampulheta.liga();
                break;
            }
            // The signature is fetched while the connection is still open. The connection is then
            // dropped for the import, and the test at the top of the loop makes it again for the
            // next package.
            const bool temAssinatura = ftp_->Baixar(Pasta, sig);
            ftp_->Desconectar();
            status(QStringLiteral("Descompactando arquivo : ") + QString::number(n));
            // Only a package signed by the publisher is unpacked; its lines may run
            // statements and merge or remove products. The bytes verified are the
            // ones unpacked, into a private folder: the downloaded file is not read
            // again.
            QByteArray bytes;
            const bool confiavel = temAssinatura && core::LeArquivoAssinado(local, bytes, zip);
            QFile::remove(localSig);
            QFile::remove(local);
            QByteArray pacote;
            // Each step runs only if the one before it succeeded, so nothing is unpacked without a
            // valid signature and nothing is imported without a text.
            bool ok = confiavel && desempacota(bytes, zip, nome(n, ".txt"), pacote);
            // Reset for each package; importa sets it when it has shown the error itself, which
            // keeps the user from getting two messages for one failure.
            erroMostrado_ = false;
            ok = ok && importa(n, &pacote);
            QFile::remove(texto);
            if (!ok) {
                if (!erroMostrado_) {
                    ampulheta.desliga();
                    ui::ui().message(caption, u8(kProblemas), ui::Icon::Error);
                }
                break;
            }
            aplicou = true;
            ++n;
        }
    }
    mostraBase();
    // Replaces the last status text with the number of skipped merges, added up over the packages
    // applied since the form was created.
    if (ignoradas_ > 0)
        LblOK->setText(QString::number(ignoradas_) + u8(" junção(ões) com o mesmo código ignorada(s)"));
    // importa disables both buttons and leaves them so. The update button comes back only if no
    // package was applied, which allows another try after a failure on the first.
    BtnOK->setEnabled(!aplicou);
    BtnCancelar->setText(QStringLiteral("&Sair"));
    BtnCancelar->setEnabled(true);
}

// Applies a package text already in the folder, without the download and signature steps of
// BtnOKClick.
bool TFrmImpAut::importa(int vNumarq)
{
    return importa(vNumarq, nullptr);
}

// Applies one package, from the bytes in `verificado` or, when that is null, from the text file in
// the folder. False means it was not completed, and erroMostrado_ then tells whether the user has
// already seen why.
bool TFrmImpAut::importa(int vNumarq, const QByteArray* verificado)
{
    Barra1->setVisible(true);
    Qtde->setVisible(true);
    Arquivo->setText(nome(vNumarq, ".txt"));
    core::JanelaStatus janela(this);
    janela->setWindowTitle(core::principal().vSfw + u8(" - Junção de Produtos"));
    janela->lbl1->setText(QStringLiteral("Aguarde..."));
    janela->Barra1->setVisible(true);
    janela->Image2->setVisible(true);
    BtnOK->setEnabled(false);
    BtnCancelar->setEnabled(false);

    const QString texto = QDir(Pasta).filePath(nome(vNumarq, ".txt"));
    QByteArray bytes;
    if (verificado) {
        bytes = *verificado;
    } else {
        QFile arquivo(texto);
        if (!arquivo.open(QIODevice::ReadOnly))
            return false;
        bytes = arquivo.readAll();
    }
    // The content is in memory by now, so the files go before parsing and do not stay behind if
    // the package turns out unreadable.
    QFile::remove(texto);
    QFile::remove(QDir(Pasta).filePath(nome(vNumarq, ".zip")));

    PacoteCatalogo pacote;
    // The text is parsed before anything is applied, so an unreadable package ends here without
    // running a line.
    if (!pacote.le(bytes))
        return false;
    Barra1->setMaximum(pacote.quantidade());
    Barra1->setValue(1);
    // The gauge moves with every line; the screen repaints at most every 50 ms.
    QElapsedTimer relogio;
    relogio.start();
    // Called by aplica with the current line. The last line repaints whatever the time elapsed, so
    // the count ends on the total; a run of 2 seconds repaints about 40 times at most.
    const auto progresso = [&](int posicao) {
        Barra1->setValue(posicao);
        if (relogio.elapsed() >= 50 || posicao == pacote.quantidade()) {
            Qtde->setText(QString::number(posicao));
            repinta();
            relogio.restart();
        }
    };
    try {
        pacote.aplica(vNumarq, progresso, &*janela);
    } catch (const PacoteCatalogo::ErroLinha& e) {
        // Two messages: the first gives the line number and its statement, the second the
        // underlying cause.
        erroMostrado_ = true;
        ui::ui().message(windowTitle(), QStringLiteral("Erro ao executar linha ") + QString::number(e.linha) +
                                            QStringLiteral(":\r") + e.sql,
                         ui::Icon::Error);
        core::MostraExcecao(e.causa);
        return false;
    } catch (...) {
        erroMostrado_ = true;
        core::TrataExcecao(std::current_exception());
        return false;
    }
    // Reached only after a complete import, so a failed package adds nothing to the count.
    ignoradas_ += pacote.juncoesIgnoradas();
    // Reopened so that forms using it read the values the package changed; if it was closed, it
    // stays closed.
    if (DM->Base.active()) {
        DM->Base.close();
        DM->Base.open();
    }
    return true;
}

void AbreImpAut()
{
    TFrmImpAut f;
    f.showModal();
}

// Tells whether the next package is on the server, over a connection of its own. A missing
// service, a failed connection or an unusable temporary folder counts as no package, so program
// start goes on without a message.
bool PacoteCatalogoAguardando()
{
    std::unique_ptr<core::ConexaoFtp> ftp = core::servicosInicio().CriaFtp();
    if (!ftp || !ftp->Conectar(QStringLiteral("VP")))
        return false;
    // The signature, a few bytes published beside each package, tells whether it is there.
    const int proximo = DM->connection().scalar(QStringLiteral("select ultarq from base")).toInt() + 1;
    // The signature is only a probe here: it goes away with this folder, and BtnOKClick downloads
    // it again.
    QTemporaryDir dir;
    const bool aguardando = dir.isValid() && ftp->Baixar(dir.path(), nome(proximo, ".zip") + QStringLiteral(".sig"));
    ftp->Desconectar();
    return aguardando;
}

void AtualizacaoCatalogoInicio()
{
    if (PacoteCatalogoAguardando())
        AbreImpAut();
    else
        qInfo().noquote() << u8("Atualização do catálogo: nenhum pacote novo no servidor.");
}

} // namespace nvx::catalog
