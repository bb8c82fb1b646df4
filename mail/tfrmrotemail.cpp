/*
 * Creates the text file of one export routine, chosen by Tipo, and either saves it where the user
 * asks or mails it. The constructor picks the folder and the file name; the buttons then go
 * through entrega, which generates the file if GeraPrimeiro is set and runs the delivery step only
 * if that worked. The folder in sPath and the name shown in NomeArq together are the path of the
 * file, read afresh through arquivo() by the generating, copying, mailing and uploading steps.
 * Choosing an earlier file replaces both and clears GeraPrimeiro, so that file is delivered as it
 * is.
 */
#include "mail/tfrmrotemail.h"
#include "core/bib/bib_arquivotexto.h"
#include "core/bib/bib_datas.h"
#include "core/bib/bib_pastas.h"
#include "core/forms/glifos.h"
#include "core/principal/contextooperacao.h"
#include "core/sistema/ampulheta.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdm.h"
#include "exchange/catalog_data/dadoscatalogo.h"
#include "exchange/exportacaodados.h"
#include "exchange/ftp/tfrmftp.h"
#include "exchange/tfrmarqant.h"
#include "mail/arquivoexportacao.h"
#include "mail/geradoresexportacao.h"
#include "mail/perfilemail.h"
#include "mail/tfrmemail.h"
#include "platform/base/utf8.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "platform/net/mensagemmime.h"
#include "platform/ui/ui.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

namespace nvx::mail {

using core::DM;

namespace {

const QString kCaptionEnvio = QStringLiteral("Envio de email");

QString empresaRot(const char* campo)
{
    return DM && DM->Empr.active() && !DM->Empr.eof() ? DM->Empr[QString::fromLatin1(campo)].asString().trimmed()
                                                       : QString();
}

QString filialRot()
{
    return core::principal().vFilial.trimmed();
}

// The e-mail addresses of branch rows (CLIFORN of type "X").
QStringList enderecosFiliais(const QString& condicao, const QString& codigo)
{
    // The condition is joined into the SQL as text, so it must be a fixed string containing
    // :codigo; the branch code itself is bound as a parameter. Branches with a blank e-mail are
    // left out.
    QStringList r;
    db::Query q(&DM->connection());
    q.setSql(QStringLiteral("select email from cliforn where tipo = 'X' and ") + condicao + QStringLiteral(" order by codigo"));
    q.setParam(QStringLiteral("codigo"), codigo);
    q.open();
    for (; !q.eof(); q.next()) {
        const QString e = q.field(0).asString().trimmed();
        if (!e.isEmpty())
            r << e;
    }
    return r;
}

TFrmRotEmail::MensagemRotina mensagemRotina(const QStringList& para, const QString& assunto, const QString& corpo)
{
    TFrmRotEmail::MensagemRotina m;
    // Blank addresses are dropped here, so a company or event without an e-mail ends as an empty
    // list, which EnviarArquivo reports instead of sending.
    for (const QString& p : para)
        if (!p.trimmed().isEmpty())
            m.para << p.trimmed();
    m.assunto = assunto;
    m.corpo << corpo;
    return m;
}

} // namespace

TFrmRotEmail::TFrmRotEmail(int tipo, const QString& processo, const ParametrosRotEmail& parametros, QWidget* parent)
    : TFrmBase(parent), Tipo(tipo), Parametros(parametros)
{
    setObjectName(QStringLiteral("FrmRotEmail"));
    setWindowTitle(u8("Criação/Envio de arquivos"));
    auto* grade = new QGridLayout(this);
    LblProcesso = new QLabel(this);
    LblProcesso->setObjectName(QStringLiteral("LblProcesso"));
    NomeArq = new QLabel(this);
    NomeArq->setObjectName(QStringLiteral("NomeArq"));
    Barra1 = new QProgressBar(this);
    Barra1->setObjectName(QStringLiteral("Barra1"));
    Barra1->setValue(0);
    Label3 = new QLabel(u8("Período"), this);
    Label3->setObjectName(QStringLiteral("Label3"));
    EdtInicio = new QLineEdit(this);
    EdtInicio->setObjectName(QStringLiteral("EdtInicio"));
    EdtInicio->setInputMask(QStringLiteral("99/99/99;_"));
    Label4 = new QLabel(u8("até"), this);
    Label4->setObjectName(QStringLiteral("Label4"));
    EdtFim = new QLineEdit(this);
    EdtFim->setObjectName(QStringLiteral("EdtFim"));
    EdtFim->setInputMask(QStringLiteral("99/99/99;_"));
    auto botao = [this](const char* nome, const QString& texto, int tag) {
        auto* b = new QPushButton(texto, this);
        b->setObjectName(QString::fromLatin1(nome));
        b->setProperty("Tag", tag);
        return b;
    };
    BtnDisk = botao("BtnDisk", QStringLiteral("&Gravar"), 9);
    BtnEmail = botao("BtnEmail", QStringLiteral("&Email"), 9);
    BtnArq = botao("BtnArq", QStringLiteral("&Anteriores"), 4);
    BtnArq->setToolTip(QStringLiteral("Busca arquivos anteriores para reenvio"));
    BtnCancelar = botao("BtnCancelar", QStringLiteral("&Sair"), 2);

    grade->addWidget(LblProcesso, 0, 0, 1, 4);
    grade->addWidget(NomeArq, 1, 0, 1, 4);
    grade->addWidget(Label3, 2, 0);
    grade->addWidget(EdtInicio, 2, 1);
    grade->addWidget(Label4, 2, 2);
    grade->addWidget(EdtFim, 2, 3);
    grade->addWidget(Barra1, 3, 0, 1, 4);
    auto* botoes = new QHBoxLayout;
    for (QPushButton* b : {BtnDisk, BtnEmail, BtnArq, BtnCancelar})
        botoes->addWidget(b);
    grade->addLayout(botoes, 4, 0, 1, 4);
    Liga(BtnDisk, [this] { BtnDiskClick(); });
    Liga(BtnEmail, [this] { BtnEmailClick(); });
    Liga(BtnArq, [this] { BtnArqClick(); });
    connect(BtnCancelar, &QPushButton::clicked, this, [this] { setModalResult(ui::mrCancel); });

    // From here on the order counts. MontaDiretorios replaces the sPath set below,
    // ConfiguraExpDados replaces the LblProcesso text, and FormShow copies the name that the
    // Configura methods have put in NomeArq.
    FormCreate();
    sPath = QDir(core::principal().Dirdados).absolutePath();
    LblProcesso->setText(processo);
    MontaDiretorios();
    configuraTela();
    switch (Tipo) {
    case 0: ConfiguraExpVendaCongresso(); break;
    case 2: ConfiguraTransfSaida(); break;
    case 3: ConfiguraExportEstoque(); break;
    case 4: ConfiguraExpEstCrg(); break;
    case 5: ConfiguraExpDados(); break;
    case 6: ConfiguraPedfil(); break;
    case 7: ConfiguraExpNVCASH(); break;
    // A type without a case leaves the name blank, and GerarArquivo then refuses to generate it.
    default: break;
    }
    GeraPrimeiro = true;
    FormShow();
}

TFrmRotEmail::~TFrmRotEmail() = default;

void TFrmRotEmail::FormCreate()
{
    core::LISTA_IMAGENS(this);
}

void TFrmRotEmail::FormShow()
{
    SaveDialog1.FileName = NomeArq->text();
}

void TFrmRotEmail::configuraTela()
{
    // Only these two types ask for a period; they are also the ones whose file name depends on its
    // end date.
    const bool comPeriodo = Tipo == 0 || Tipo == 7;
    for (QWidget* w : {static_cast<QWidget*>(Label3), static_cast<QWidget*>(EdtInicio), static_cast<QWidget*>(Label4),
                       static_cast<QWidget*>(EdtFim)})
        w->setVisible(comPeriodo);
    if (comPeriodo) {
        const QDate hoje = Bib::DataHoraServidor().date();
        // The period starts 30 days before the server's date: on 15/03/24 it is offered as
        // 14/02/24 to 15/03/24.
        EdtInicio->setText(hoje.addDays(-30).toString(QStringLiteral("dd/MM/yy")));
        EdtFim->setText(hoje.toString(QStringLiteral("dd/MM/yy")));
    }
    adjustSize();
}

void TFrmRotEmail::ConfiguraExpVendaCongresso()
{
    // A pattern shown to the user, not yet a real name: nomePeloFim replaces it once the period
    // has been accepted.
    NomeArq->setText(QStringLiteral("VDddmmaa.TXT"));
}

void TFrmRotEmail::ConfiguraTransfSaida()
{
    // Branch "02" and number 1234 give T021234.TXT.
    NomeArq->setText(QStringLiteral("T") + filialRot() + QString::number(core::contexto().vNPED) + QStringLiteral(".TXT"));
}

void TFrmRotEmail::ConfiguraExportEstoque()
{
    NomeArq->setText(QStringLiteral("EST") + filialRot() + QStringLiteral(".TXT"));
}

void TFrmRotEmail::ConfiguraExpEstCrg()
{
    NomeArq->setText(QStringLiteral("E") + filialRot() + QString::number(core::contexto().vNPED) + QStringLiteral(".TXT"));
}

void TFrmRotEmail::ConfiguraExpDados()
{
    setWindowTitle(u8("Exportação de Dados"));
    LblProcesso->setText(Parametros.eventoNome);
    // The name is one past the number in NVBATUAL: 41 gives NVB42.TXT, and without a company row
    // it is NVB1.TXT. The exporter must arrive at the same name, since GeraExpDados looks for the
    // file under it.
    const int atual = DM && DM->Empr.active() && !DM->Empr.eof() ? DM->Empr[QStringLiteral("NVBATUAL")].asInteger() : 0;
    NomeArq->setText(QStringLiteral("NVB") + QString::number(atual + 1) + QStringLiteral(".TXT"));
}

void TFrmRotEmail::ConfiguraPedfil()
{
    NomeArq->setText(QStringLiteral("P") + filialRot() + QString::number(core::contexto().vNPED) + QStringLiteral(".TXT"));
}

void TFrmRotEmail::ConfiguraExpNVCASH()
{
    NomeArq->setText(QStringLiteral("VCXddmmaa.TXT"));
}

// Types 3 and 5 share a folder, and type 7 falls to the default, EXP.
QString TFrmRotEmail::pastaRotina() const
{
    switch (Tipo) {
    case 0: return QStringLiteral("EXPVNDCG");
    case 2: return QStringLiteral("TRANSF_SAIDA");
    case 3:
    case 5: return QStringLiteral("INTSITE");
    case 4: return QStringLiteral("EXPESTCRG");
    case 6: return QStringLiteral("PEDFIL");
    default: return QStringLiteral("EXP");
    }
}

void TFrmRotEmail::MontaDiretorios()
{
    // The folder names are joined on with no separator, so Dirdados must end in one: "C:/NV/"
    // gives "C:/NV/EXP".
    const QString programa = core::principal().Dirdados;
    Bib::CriaDiretorio(programa + QStringLiteral("EXP"));
    const QString pasta = programa + pastaRotina();
    Bib::CriaDiretorio(pasta);
    // Every routine keeps its files in its own folder, where "&Anteriores" finds them.
    sPath = QDir(pasta).absolutePath();
    if (Tipo == 5) {
        // The data-change file is found where its writer saves it: the exchange
        // folder under the program folder, on either engine.
        IntSite_Dir = exchange::catalog_data::PastaIntercambio();
        // An empty exchange folder leaves sPath on the INTSITE folder created above.
        if (!IntSite_Dir.isEmpty())
            sPath = QDir(IntSite_Dir).absolutePath();
    }
}

// The label is the only place the file name is kept, so changing its text changes which file is
// written, copied or sent.
QString TFrmRotEmail::arquivo() const
{
    return sPath + QLatin1Char('/') + NomeArq->text().trimmed();
}

void TFrmRotEmail::habilita(bool on)
{
    BtnDisk->setEnabled(on);
    BtnEmail->setEnabled(on);
}

// Checks the two dates and tells the user what is wrong with them. A period of a single day is
// accepted. Both outputs are assigned even when the result is false, so callers must not use them
// then.
bool TFrmRotEmail::periodo(QDate& inicio, QDate& fim)
{
    inicio = Bib::DataCampo(EdtInicio->text());
    fim = Bib::DataCampo(EdtFim->text());
    if (!inicio.isValid() || !fim.isValid()) {
        ui::error(QStringLiteral("Data inválida !!!"));
        return false;
    }
    if (inicio > fim) {
        ui::warning(u8("A data inicial é posterior à final."));
        return false;
    }
    return true;
}

// An end date of 05/03/24 gives VD050324.TXT for type 0 and VCX050324.TXT for type 7. It has to
// run before arquivo() is read, or the file would be written under the pattern name.
void TFrmRotEmail::nomePeloFim(const QDate& fim)
{
    NomeArq->setText((Tipo == 0 ? QStringLiteral("VD") : QStringLiteral("VCX")) + fim.toString(QStringLiteral("ddMMyy"))
                     + QStringLiteral(".TXT"));
}

void TFrmRotEmail::progresso(int feitos, int total)
{
    if (total > 0 && Barra1->maximum() != total)
        Barra1->setMaximum(total);
    // With no known total the bar goes round instead of filling: with a maximum of 100, record 100
    // shows 100 and record 101 starts again at 0.
    Barra1->setValue(total > 0 ? feitos : feitos % (Barra1->maximum() + 1));
    // The window is painted and the queue processed between records, a few times a
    // second at most so that the painting never costs more than the file.
    if (!pintura_.isValid() || pintura_.elapsed() > 100 || feitos == total) {
        // User input is held back, so a click cannot start a second run while this one is still
        // writing its file. The first call and the last record are painted whatever the timer
        // says.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        pintura_.restart();
    }
}

// Generates the file of the current type at arquivo() and tells whether there is something to
// deliver. The exporters report through the result's message and flag, and call passo to move the
// bar.
bool TFrmRotEmail::GerarArquivo()
{
    core::Ampulheta ampulheta;
    Barra1->setValue(0);
    const auto passo = [this](int feitos, int total) { progresso(feitos, total); };
    db::Connection& c = DM->connection();
    const QDate hoje = Bib::DataHoraServidor().date();
    ResultadoExportacao r;
    QDate inicio, fim;
    switch (Tipo) {
    case 0:
    case 7:
        if (!periodo(inicio, fim))
            return false;
        nomePeloFim(fim);
        r = Tipo == 0 ? GeraExpVendaCongresso(c, arquivo(), inicio, fim, hoje, passo)
                      : GeraExpVCX(c, arquivo(), Parametros.vFilialDest, hoje, passo);
        break;
    case 2:
    case 4:
    case 6: {
        CabecalhoItens cab;
        // Types 2 and 6 share the writer GeraTransfSaida, so this letter in the header is what
        // tells a transfer (T) from a branch order (P). All three types take their items from
        // DM->AuxPed.
        cab.tipo = Tipo == 2 ? QLatin1Char('T') : Tipo == 6 ? QLatin1Char('P') : QLatin1Char('E');
        cab.filial = filialRot();
        cab.nped = core::contexto().vNPED;
        cab.total = Parametros.vTotalExp;
        cab.nf = Parametros.vNFExp;
        cab.serie = Parametros.vSerieExp;
        cab.data = hoje;
        r = Tipo == 4 ? GeraExportEstCrg(arquivo(), cab, DM->AuxPed, passo) : GeraTransfSaida(arquivo(), cab, DM->AuxPed, passo);
        break;
    }
    case 3:
        r = GeraExportEstoque(c, arquivo(), filialRot(), passo);
        break;
    case 5:
        // GeraExpDados runs its own hourglass and shows its own messages, so this one ends first.
        ampulheta.desliga();
        return GeraExpDados();
    default:
        return false;
    }
    ampulheta.desliga();
    // The message is shown whether or not a file came out; the flag alone decides if the delivery
    // goes on.
    if (!r.mensagem.isEmpty())
        ui::warning(r.mensagem);
    return r.gerado;
}

bool TFrmRotEmail::GravarArquivo(const QString& destino)
{
    QString erro;
    // The save dialog offers the working file itself as the destination. Accepting that path
    // leaves nothing to copy, and the file is already in place.
    if (QFileInfo(destino).absoluteFilePath() == QFileInfo(arquivo()).absoluteFilePath())
        return true;
    if (ArquivoExportacao::copia(arquivo(), destino, &erro))
        return true;
    ui::error(FalhaGravacao(destino, erro));
    return false;
}

void TFrmRotEmail::BtnDiskClick()
{
    // The period is checked before the dialog opens so that the dialog can offer the final name;
    // GerarArquivo checks it again, as the e-mail button comes to it without passing here.
    if (GeraPrimeiro && (Tipo == 0 || Tipo == 7)) {
        QDate inicio, fim;
        if (!periodo(inicio, fim))
            return;
        nomePeloFim(fim);
    }
    SaveDialog1.FileName = NomeArq->text();
    // Types 3 and 5 ask for no destination: their file stays in the routine's folder.
    const bool comDialogo = Tipo != 3 && Tipo != 5;
    QString destino;
    if (comDialogo) {
        destino = ui::ui().saveFileName(QStringLiteral("Gravar arquivo"), sPath + QLatin1Char('/') + SaveDialog1.FileName,
                                        QStringLiteral("Arquivo texto (*.txt)"));
        // The destination is asked for before anything is generated, so cancelling the dialog
        // writes no file.
        if (destino.isEmpty())
            return;
    }
    entrega([&] {
        if (comDialogo)
            GravarArquivo(destino);
    });
}

// The common path of both delivery buttons: block them, generate if needed, then run the step. A
// failed generation skips the step.
void TFrmRotEmail::entrega(const std::function<void()>& passo)
{
    habilita(false);
    struct Volta {
        TFrmRotEmail* f;
        // Done in a destructor so that the buttons come back on every way out: the early return,
        // the normal end and an exception.
        ~Volta() { f->habilita(true); }
    } volta{this};
    if (GeraPrimeiro && !GerarArquivo())
        return;
    passo();
}

void TFrmRotEmail::BtnEmailClick()
{
    if (Tipo == 7) {
        ui::showMessage(u8("Envio de email não disponível para NVCASH"));
        return;
    }
    // The event's address is checked before entrega because these types send to it, and for type 5
    // generating already uploads or records the export, which should not happen for a message with
    // no recipient.
    if ((Tipo == 4 || Tipo == 5) && Parametros.eventoEmail.trimmed().isEmpty()) {
        ui::showMessage(u8("Cadastre um email válido no congresso antes de continuar"));
        return;
    }
    entrega([this] { EnviarArquivo(); });
}

void TFrmRotEmail::BtnArqClick()
{
    const QString escolhido = exchange::EscolheArquivoAnterior(sPath);
    if (escolhido.isEmpty())
        return;
    const QFileInfo info(escolhido);
    sPath = info.absolutePath();
    NomeArq->setText(info.fileName());
    SaveDialog1.FileName = info.fileName();
    // Nothing in this class sets this back to true, so from here until the window closes both
    // buttons deliver the chosen file, with no new generation and no period check.
    GeraPrimeiro = false;
}

TFrmRotEmail::MensagemRotina TFrmRotEmail::EmailExpVendaCongresso()
{
    // Type 0 goes to the company's own address, not to a branch or an event.
    return mensagemRotina({empresaRot("EMAIL")}, QStringLiteral("Exp para Congr/Evento: - ") + NomeArq->text(),
                          QStringLiteral("Salvar anexo na pasta do programa e entrar em Congr/Eventos / Importacao de Vendas"));
}

TFrmRotEmail::MensagemRotina TFrmRotEmail::EmailTransfSaida()
{
    // Serves types 2 and 6, which differ only in the subject; both go to the destination branch
    // alone.
    return mensagemRotina(enderecosFiliais(QStringLiteral("codigo = :codigo"), Parametros.vFilialDest.trimmed()),
                          (Tipo == 6 ? QStringLiteral("Pedido de Filial: - ") : QStringLiteral("Transferencia: - "))
                              + NomeArq->text(),
                          QStringLiteral("Salvar anexo na pasta do programa e entrar em Adm/Financeiro/Transf. Filiais/Importacao"));
}

TFrmRotEmail::MensagemRotina TFrmRotEmail::EmailExportEstoque()
{
    // The server's date and time: every workstation stamps the same clock.
    const QDateTime agora = Bib::DataHoraServidor();
    // All the branches except this one, joined with ";" into a single entry that EnviarArquivo
    // splits again. With no other branch the entry is empty and mensagemRotina drops it.
    return mensagemRotina({enderecosFiliais(QStringLiteral("codigo <> :codigo"), filialRot()).join(QLatin1Char(';'))},
                          u8("Posição de Estoque - Loja ") + filialRot(),
                          u8("Posição Estoque: ") + agora.date().toString(QStringLiteral("dd/MM/yy")) + QStringLiteral("  ")
                              + agora.time().toString(QStringLiteral("HH:mm:ss")));
}

TFrmRotEmail::MensagemRotina TFrmRotEmail::EmailExportEstCrg()
{
    return mensagemRotina({Parametros.eventoEmail}, QStringLiteral("Exp para Congr/Evento: - ") + NomeArq->text(),
                          QStringLiteral("Salvar anexo na pasta do programa e entrar em Congr/Eventos / Importacao de Estoque"));
}

TFrmRotEmail::MensagemRotina TFrmRotEmail::EmailExpDados()
{
    return mensagemRotina({Parametros.eventoEmail}, u8("Atualização de dados - ") + NomeArq->text(),
                          QStringLiteral("Salvar anexo na pasta do programa e entrar em Importacao de Dados"));
}

// Builds the message of the current type, attaches arquivo() and sends it through the account that
// TFrmEmail supplies. Success closes the window with mrOk; a failure leaves it open, so the user
// can try again.
bool TFrmRotEmail::EnviarArquivo()
{
    MensagemRotina r;
    switch (Tipo) {
    case 0: r = EmailExpVendaCongresso(); break;
    case 2:
    case 6: r = EmailTransfSaida(); break;
    case 3: r = EmailExportEstoque(); break;
    case 4: r = EmailExportEstCrg(); break;
    case 5: r = EmailExpDados(); break;
    default: break;
    }
    QStringList para;
    // One entry may hold several addresses, as the stock message does, so each is split before the
    // list is tested for being empty.
    for (const QString& p : r.para)
        para << net::MensagemMime::divideEnderecos(p);
    if (para.isEmpty()) {
        ui::ui().message(kCaptionEnvio, u8("Não há endereço de destinátário para esta operação. Verifique os cadastros."),
                         ui::Icon::Error);
        return false;
    }
    net::MensagemMime m;
    m.para = para;
    m.assunto = r.assunto;
    m.corpo = r.corpo.join(QStringLiteral("\r\n"));
    QString motivo;
    // Starting as refused means that a missing attachment, which skips the send, ends in the
    // default message below with its reason. The inner block ends the hourglass before a message
    // is shown.
    TFrmEmail::Envio envio = TFrmEmail::Envio::Recusado;
    {
        core::Ampulheta ampulheta;
        if (!m.anexaArquivo(arquivo()))
            motivo = u8("Anexo não encontrado: ") + NomeArq->text().trimmed();
        else
            envio = TFrmEmail::EnviaPelaConta(TFrmEmail::ContaEnvio(), m, &motivo, rastreio_);
    }
    switch (envio) {
    case TFrmEmail::Envio::Enviado:
        ui::ui().message(kCaptionEnvio, QStringLiteral("E-mail enviado com sucesso"), ui::Icon::Information);
        setModalResult(ui::mrOk);
        return true;
    case TFrmEmail::Envio::SenhaIlegivel:
        ui::ui().message(kCaptionEnvio, SenhaIlegivel(), ui::Icon::Error);
        break;
    case TFrmEmail::Envio::FalhaConexao:
        ui::ui().message(kCaptionEnvio,
                         u8("Erro na conexão.\rVerifique sua conexão com a Internet ou as configurações de email\rnos "
                            "parâmetros do sistema."),
                         ui::Icon::Error);
        break;
    default:
        ui::ui().message(kCaptionEnvio,
                         QStringLiteral("Ocorreram problemas no envio do E-mail")
                             + (motivo.isEmpty() ? QString() : QLatin1Char('\r') + motivo),
                         ui::Icon::Error);
    }
    return false;
}

// Type 5 alone: creates the data file through the registered exporter, then either uploads it or,
// without synchronisation, records the export at once. GravaExpDados is called only after the file
// has been found on disk and, where it applies, uploaded.
bool TFrmRotEmail::GeraExpDados()
{
    const exchange::FabricaExportacaoDados& fabrica = exchange::fabricaExportacaoDados();
    // The exporter comes from a factory that may not be set; the user is then told so and nothing
    // is created.
    if (!fabrica) {
        ui::warning(u8("A exportação de dados não está disponível nesta instalação."));
        return false;
    }
    core::Ampulheta ampulheta;
    std::unique_ptr<exchange::ExportacaoDados> exp = fabrica();
    if (!exp->CriaArqExpDados(1))
        return false;
    if (!QFileInfo::exists(arquivo()))
        return false;
    ampulheta.desliga();
    if (exp->TemSinc()) {
        if (!upLoadArq(*exp))
            return false;
    } else {
        exp->GravaExpDados();
        ui::showMessage(QStringLiteral("O arquivo de dados ") + NomeArq->text().trimmed() + QStringLiteral(" gravado!"));
    }
    // The export is now recorded, so a second press of either button delivers this file instead of
    // exporting again. The other types generate anew on each press.
    GeraPrimeiro = false;
    return true;
}

// Sends the file by FTP and records the export only if the upload is confirmed.
bool TFrmRotEmail::upLoadArq(exchange::ExportacaoDados& exportacao)
{
    const QString nome = NomeArq->text().trimmed();
    bool subiu = false;
    try {
        exchange::TFrmFtp ftp;
        // A connection that fails has shown its own message.
        if (!ftp.Conectar(QStringLiteral("FtpSinc")))
            return false;
        // A missing file counts as a failed upload. An exception from Desconectar also resets the
        // flag, so an upload that ended that way is treated as not confirmed.
        subiu = QFileInfo::exists(arquivo()) && ftp.Subir(sPath, nome);
        ftp.Desconectar();
    } catch (const std::exception&) {
        subiu = false;
    }
    if (!subiu) {
        // Not confirmed: the rows stay to be exported again.
        ui::error(QStringLiteral("O arquivo de dados ") + nome + u8(" não subiu. Entrar em contato com o suporte"));
        return false;
    }
    // Must stay after the check above: recorded earlier, the rows of a failed upload would not be
    // exported again.
    exportacao.GravaExpDados();
    ui::showMessage(QStringLiteral("O arquivo de dados ") + nome + QStringLiteral(" gravado!"));
    return true;
}

// Runs the window modally and returns once it is closed; the modal result is not passed on, so the
// caller cannot tell a sent file from a cancelled window.
void AbreRotEmail(int tipo, const QString& processo, const ParametrosRotEmail& parametros)
{
    TFrmRotEmail f(tipo, processo, parametros);
    f.showModal();
}

} // namespace nvx::mail
