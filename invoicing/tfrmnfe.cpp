/*
 * Issues NF-e and NFC-e documents through one fiscal component that the form owns and reuses.
 * ConfiguraNFe first calls Conecta, which binds the form's queries to the current connection, then
 * sets up the component, the month folder and the rendering. Building, sending and resending are
 * done by short-lived helper objects over that same component, and their outcomes are copied back
 * into public members such as MsgMotivo and TotalProd. ConfiguraNFe and DefineCaminho let
 * exceptions through; the operations that call ConfiguraNFe turn its exceptions into a text or a
 * message box.
 */
#include "invoicing/tfrmnfe.h"
#include "core/forms/componentes.h"
#include "core/forms/tfrmstatus.h"
#include "core/sistema/ampulheta.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdm.h"
#include "fiscal/nfe_services/tnfestatusservico.h"
#include "fiscal/nfe_services/tnotasfiscais.h"
#include "fiscal/nfe_services/tnvnfe.h"
#include "fiscal/nfe_services/twebservices.h"
#include "invoicing/impressaonfe.h"
#include "invoicing/nfe_service/argumentosnfe.h"
#include "invoicing/nfe_service/configuracaonfe.h"
#include "invoicing/nfe_service/criacaonfe.h"
#include "invoicing/nfe_service/emissaonfe.h"
#include "invoicing/nfe_service/reenvionfce.h"
#include "platform/base/umalinha.h"
#include "platform/base/utf8.h"
#include "platform/ui/ui.h"

#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace nvx::invoicing {

TFrmNFE* FrmNFE = nullptr;

namespace {

const QString kNFe = QStringLiteral("Nota Fiscal Eletrônica");
const QString kAtencao = QStringLiteral("Atenção!");

QString PastaPrograma()
{
    // File names are appended straight to this value, so it has to end with a path separator.
    return core::principal().Dirdados;
}

db::Connection& Conexao()
{
    // Needs core::DM to exist already; Conecta tests it before coming here.
    return core::DM->connection();
}

// The batch number: the server's date and time.
QString LoteServidor()
{
    // 5 March 2026 at 14:07:09 gives 20260305140709. The resolution is one second, so two calls
    // within the same second answer the same number.
    return core::agoraServidor().toString(QStringLiteral("yyyyMMddHHmmss"));
}

// The marker of the step announcements, looked for in the program folder only.
bool Depuracao()
{
    // Looked up each time an emission object is made, so the file can be added or removed while
    // the program runs.
    return QFile::exists(PastaPrograma() + QStringLiteral("DEBUGNFE.TXT"));
}

} // namespace

TFrmNFE::TFrmNFE(QWidget* parent)
    : TFrmBase(parent), NvNFe(std::make_unique<nfe::TNvNFe>()), impressao_(std::make_unique<ImpressaoNFe>())
{
    setObjectName(QStringLiteral("FrmNFE"));
    setWindowTitle(kNFe);
    auto* layout = new QVBoxLayout(this);
    lblStatus = core::CriaRotulo(this, "lblStatus");
    layout->addWidget(lblStatus);
    Memo = new QPlainTextEdit(this);
    Memo->setObjectName(QStringLiteral("Memo"));
    Memo->setReadOnly(true);
    layout->addWidget(Memo, 1);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch(1);
    BtnOK = core::CriaBotao(this, "BtnOK", "&Histórico", 9);
    BtnCancelar = core::CriaBotao(this, "BtnCancelar", "Sair", 2);
    botoes->addWidget(BtnOK);
    botoes->addWidget(BtnCancelar);
    layout->addLayout(botoes);
    Liga(BtnOK, [this] { BtnOKClick(); });
    Liga(BtnCancelar, [this] { BtnCancelarClick(); });
    resize(520, 360);

    // The component's settings that stay as they are for the whole run.
    nfe::TConfiguracoesNFe& conf = NvNFe->Configuracoes();
    conf.Geral().Salvar = false;
    conf.Geral().AtualizarXMLCancelado = true;
    conf.Geral().ForcarGerarTagRejeicao938 = nfe::fgtSomenteProducao;
    conf.Arquivos().SalvarEvento = true;
    conf.Arquivos().SalvarApenasNFeProcessadas = true;
    conf.WebServices().QuebradeLinha = QStringLiteral("|");
    conf.WebServices().Salvar = true;
    conf.RespTec().IdCSRT = 0;
    NvNFe->OnGerarLog = [this](const QString& mensagem, bool&) { Registra(mensagem); };
    // Made after NvNFe, which it receives by reference, and before FormCreate, whose call to
    // Conecta uses it at once.
    configuracao_ = std::make_unique<ConfiguracaoNFe>(*NvNFe, PastaPrograma());
    FormCreate();
}

TFrmNFE::~TFrmNFE()
{
    // Another instance may be the registered one; destroying this one must not clear that pointer.
    if (FrmNFE == this)
        FrmNFE = nullptr;
}

TemposServicoNFe& TFrmNFE::Tempos()
{
    return configuracao_->Tempos;
}

// Sets only the SQL texts here; the connection comes from Conecta, which may find no data module
// yet and is therefore called again by the later operations.
void TFrmNFE::FormCreate()
{
    MostraMsg = true;
    NFiscal.clear();
    QryNFiscal.setSql(QStringLiteral("select * from nfiscal where statusnf = 2"));
    QryDP.setSql(QStringLiteral("select * from cliforn where codigo='DP'"));
    // The accountant of the working branch, as the parameter screen writes it.
    Contador.setSql(QStringLiteral("select cgc, autxml from contador where codigo=:codigo"));
    Conecta();
}

// Cheap to repeat: once the queries are on the current connection it only refreshes the program
// folder. A replaced connection rebinds them and reads the accountant again.
void TFrmNFE::Conecta()
{
    configuracao_->DefinePastaPrograma(PastaPrograma());
    if (!core::DM)
        return;
    db::Connection* c = &Conexao();
    // Contador stands for all four queries, since the loop below moves them together.
    if (Contador.connection() == c)
        return;
    for (db::Query* q : {&QryNFiscal, &QryDP, &LvTp, &Contador}) {
        // Closed first, because an open result belongs to the connection being left.
        q->close();
        q->setConnection(c);
    }
    // Branch "001" looks for the row "CTD001".
    Contador.setParam(QStringLiteral("codigo"), QString(QStringLiteral("CTD") + core::principal().vFilial));
    try {
        Contador.open();
    } catch (const std::exception&) {
        // Without the accountant's row no one else is allowed to download the XML.
    }
}

void TFrmNFE::Registra(const QString& texto)
{
    // A log that cannot be opened is passed over silently, so tracing cannot stop an issue.
    QFile log(PastaPrograma() + QStringLiteral("nvnfe.log"));
    if (!log.open(QIODevice::Append | QIODevice::Text))
        return;
    log.write(QString(core::agoraServidor().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss ")) + umaLinha(texto)
                      + QLatin1Char('\n'))
                  .toUtf8());
}

// A fresh object for each operation, so messages of an earlier document are not carried over. Its
// announcements call back into this form, which must outlive it.
EmissaoNFe TFrmNFE::NovaEmissao()
{
    EmissaoNFe e(*NvNFe, PastaPrograma());
    if (Depuracao())
        e.Anuncia = [this](const QString& passo) {
            bool tratado = false;
            NvNFe->FazerLog(passo, tratado);
        };
    return e;
}

// The order matters: the folder is known only after Configura, and AjustaRenderizacao works on the
// rendering that AtivarImpressora has just linked. If Configura raises, caminhoXML keeps its
// previous value. The answer of AtivarImpressora is ignored, so a printer that is not ready does
// not stop the operation.
void TFrmNFE::ConfiguraNFe(const QString& TpNF, const QString& Operacao, const QDate& vData)
{
    Conecta();
    configuracao_->Configura(Conexao(), TpNF, Operacao, vData, FormaEmissao);
    caminhoXML = configuracao_->caminhoXML();
    // The rendering of the kind and operation, its PDFs in the month folder and the
    // installation's credit line in place of whatever the routing put there.
    AtivarImpressora(TpNF, Operacao);
    AjustaRenderizacao(caminhoXML);
}

// Changes the folder and the PDF destination only; the rendering already linked stays.
void TFrmNFE::DefineCaminho(const QDate& vData)
{
    Conecta();
    caminhoXML = configuracao_->DefineCaminho(Conexao(), vData);
    AjustaRenderizacao(caminhoXML);
}

QString TFrmNFE::CriarXML(const ArgumentosNFe& a)
{
    // Zeroed before configuring, so a failure there does not leave the totals of the previous
    // document.
    TotalProd = vImpostos = vlDesc = Currency();
    try {
        ConfiguraNFe(a.TPNF, QStringLiteral("Nota"), a.DtEmissao);
    } catch (const std::exception& e) {
        // The step label, and why: a folder this workstation cannot use, a password
        // it cannot open.
        return u8("Erro ao criar o XML da Nota Fiscal:\rConfiguração NFe\r") + QString::fromUtf8(e.what());
    }
    CriacaoNFe criacao(*NvNFe, *core::DM);
    const QString resultado = criacao.CriarXML(a);
    TotalProd = criacao.TotalProd;
    vImpostos = criacao.vImpostos;
    vlDesc = criacao.vlDesc;
    return resultado;
}

// Chooses the route in a fixed order: simulation answers without sending, then security forms for
// an NF-e, and what remains goes to EnviarNFe.
bool TFrmNFE::EmitirNFe(const QString& TpNF, const QString& XML, const QString& vOP)
{
    MsgMotivo.clear();
    MsgRetorno.clear();
    Conecta();
    EmpresaNFe empresa;
    try {
        empresa = EmpresaNFe::Le(Conexao(), core::principal().vFilial);
        if (SimulacaoNFe(Conexao())) {
            // A simulated document is never stored as authorised, and never in production.
            if (!empresa.homologacao) {
                MsgMotivo = u8("A simulação de NF-e (BASE.SIMULANFE) só é permitida em ambiente de homologação.");
                return false;
            }
            MsgMotivo = QStringLiteral("Simulada");
            return true;
        }
    } catch (const std::exception& e) {
        MsgMotivo = QString::fromUtf8(e.what());
        return false;
    }
    // Security forms are an NF-e contingency: an NFC-e is always sent (or issued off line).
    if (empresa.contingencia == 2 && TpNF == QLatin1String("NE")) {
        EmissaoNFe emissao = NovaEmissao();
        try {
            // A configuration already made for an NF-e is kept, with the month folder of the
            // document's own date when CriarXML made it. Otherwise the server's current date is
            // used.
            if (!configuracao_->Configurada() || configuracao_->ModeloNFCe())
                ConfiguraNFe(TpNF, QStringLiteral("Nota"), core::agoraServidor().date());
        } catch (const std::exception& e) {
            MsgMotivo = QString::fromUtf8(e.what());
            MsgRetorno = u8("Emissão em contingência FS-DA não concluída");
            return false;
        }
        const bool ok = emissao.EmiteFSDA(XML);
        MsgMotivo = emissao.MsgMotivo;
        MsgRetorno = emissao.MsgRetorno;
        return ok;
    }
    return EnviarNFe(TpNF, XML, vOP);
}

// Called directly, it skips the simulation and security form checks of EmitirNFe. It configures
// afresh on every call, with the server's current date.
bool TFrmNFE::EnviarNFe(const QString& TpNF, const QString& XML, const QString& vOP)
{
    MsgMotivo.clear();
    MsgRetorno.clear();
    try {
        ConfiguraNFe(TpNF, QStringLiteral("Nota"), core::agoraServidor().date());
    } catch (const std::exception& e) {
        MsgMotivo = QString::fromUtf8(e.what());
        return false;
    }
    EmissaoNFe emissao = NovaEmissao();
    core::Ampulheta ampulheta;
    const bool ok = emissao.Envia(TpNF, XML, vOP, LoteServidor());
    MsgMotivo = emissao.MsgMotivo;
    MsgRetorno = emissao.MsgRetorno;
    return ok;
}

bool TFrmNFE::StatusServicoNFe(const QString& TpNF)
{
    Conecta();
    try {
        // The company is read only when simulation is on. Simulation in production does not answer
        // here and goes on to the real service.
        if (SimulacaoNFe(Conexao()) && EmpresaNFe::Le(Conexao(), core::principal().vFilial).homologacao)
            return true;
        // The service of the kind asked, whatever the last operation configured.
        const bool nfce = TpNF != QLatin1String("NE");
        if (!configuracao_->Configurada() || configuracao_->ModeloNFCe() != nfce)
            ConfiguraNFe(TpNF, QStringLiteral("Nota"), core::agoraServidor().date());
        // A reference into the component, so the choice is written there. It is set even when
        // ConfiguraNFe was skipped, because FormaEmissao may have changed since; any text other
        // than the two SVC names gives teNormal.
        nfe::TdfTipoEmissao& forma = NvNFe->Configuracoes().Geral().FormaEmissao;
        forma = FormaEmissao == QLatin1String("SVC-AN")   ? nfe::teSVCAN
            : FormaEmissao == QLatin1String("SVC-RS") ? nfe::teSVCRS
                                                      : nfe::teNormal;
        core::Ampulheta ampulheta;
        // Only an exception makes the answer false.
        NvNFe->WebServices().StatusServico().Executar();
    } catch (const std::exception& e) {
        ui::ui().message(kNFe, QString::fromUtf8(e.what()), ui::Icon::Error);
        return false;
    }
    return true;
}

bool TFrmNFE::RecuperaNFe(const QString& XML)
{
    // The messages of this temporary object are not copied, so MsgMotivo and MsgRetorno keep their
    // earlier values.
    return NovaEmissao().RecuperaNFe(XML);
}

// True means that no exception occurred, not that everything was authorised: a rejected document
// leaves its row at 2 and the answer is still true.
bool TFrmNFE::EnviarNFCeOffLine()
{
    core::Ampulheta ampulheta;
    MsgMotivo.clear();
    MsgRetorno.clear();
    Conecta();
    EmissaoNFe emissao = NovaEmissao();
    ReenvioNFCe reenvio(Conexao(), emissao, PastaPrograma());
    // Passed as a function, not a value, so the time is read when the number is asked for.
    reenvio.Lote = LoteServidor;
    std::vector<ReenvioNFCe::Linha> nfce, nfe;
    try {
        // Both lists are read before anything is sent, which fixes the total of the progress bar.
        nfce = reenvio.Pendentes(QStringLiteral("NC"));
        nfe = reenvio.Pendentes(QStringLiteral("NE"));
    } catch (const std::exception& e) {
        ampulheta.desliga();
        ui::ui().message(kAtencao, QString::fromUtf8(e.what()), ui::Icon::Error);
        return false;
    }
    if (nfce.empty() && nfe.empty()) {
        ampulheta.desliga();
        ui::ui().message(kAtencao, u8("Não há NFCe emitidas Off-Line para para enviar."), ui::Icon::Error);
        return false;
    }
    core::JanelaStatus janela(this);
    janela->setWindowTitle(u8("Envio de NFCe em Contingência"));
    janela->lbl1->setText(QStringLiteral("Aguarde..."));
    janela->Barra1->setRange(0, int(nfce.size() + nfe.size()));
    janela->Barra1->setValue(0);
    janela->Mostra();
    // The message gives the range of one list only: with NFC-e 11 to 13 and NF-e 14 pending it
    // says 11 to 13. The test above guarantees that the chosen list has a first and a last row.
    const std::vector<ReenvioNFCe::Linha>& primeiras = nfce.empty() ? nfe : nfce;
    ampulheta.desliga();
    ui::ui().message(kAtencao,
                     QStringLiteral("As NFCe de ") + QString::number(primeiras.front().nf) + QStringLiteral(" até ")
                         + QString::number(primeiras.back().nf) + QStringLiteral(" serão enviadas.")
                         + QStringLiteral("\r") + QStringLiteral("Esse processo pode durar alguns minutos."),
                     ui::Icon::Information);
    ampulheta.liga();
    QString falha;
    for (const auto* linhas : {&nfce, &nfe}) {
        if (linhas->empty())
            continue;
        const QString tpnf = linhas->front().tpnf;
        try {
            // One configuration serves the whole list, taken from the kind and date of its first
            // row.
            ConfiguraNFe(tpnf, QStringLiteral("Nota"), linhas->front().dtemissao);
        } catch (const std::exception& e) {
            // The rest of this list is skipped, but the other list is still tried. A later failure
            // replaces this text, so the user sees the last one.
            falha = QString::fromUtf8(e.what());
            continue;
        }
        for (const ReenvioNFCe::Linha& linha : *linhas) {
            NFiscal = QStringLiteral(" de numero ") + QString::number(linha.nf);
            janela->Status((tpnf == QLatin1String("NC") ? QStringLiteral("Enviando NFCe") : QStringLiteral("Enviando NFe"))
                           + NFiscal);
            try {
                reenvio.Envia(linha);
            } catch (const std::exception& e) {
                // The row stays at 2 for the next resend; the others go on.
                falha = QString::fromUtf8(e.what());
            }
            // Copied after each row, failed ones included, so at the end they describe the last
            // document tried.
            MsgMotivo = emissao.MsgMotivo;
            MsgRetorno = emissao.MsgRetorno;
            janela->Avanca();
        }
    }
    janela->hide();
    ampulheta.desliga();
    if (!falha.isEmpty()) {
        ui::ui().message(kAtencao, falha, ui::Icon::Error);
        return false;
    }
    return true;
}

void TFrmNFE::BtnOKClick()
{
    const QString arquivo =
        ui::ui().saveFileName(u8("Histórico do Processamento"), PastaPrograma(), QStringLiteral("Texto (*.txt);;Todos (*)"));
    // An empty name means the dialog was cancelled; the form is hidden in either case, and also
    // when writing failed.
    if (!arquivo.isEmpty()) {
        QFile f(arquivo);
        if (f.open(QIODevice::WriteOnly | QIODevice::Text | QIODevice::Truncate))
            f.write(Memo->toPlainText().toUtf8());
        else
            ui::ui().message(kNFe, u8("Não foi possível gravar o arquivo ") + arquivo, ui::Icon::Error);
    }
    hide();
}

void TFrmNFE::BtnCancelarClick()
{
    hide();
}

} // namespace nvx::invoicing
