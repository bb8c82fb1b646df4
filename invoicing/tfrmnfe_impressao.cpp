// The issuing service's prints, PDFs, e-mails and the carrier's upload.
#include "core/bib/bib_textos.h"
#include "core/principal/contextooperacao.h"
#include "core/sistema/ampulheta.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdm.h"
#include "exchange/ftp/tfrmftp.h"
#include "fiscal/nfe_services/notafiscal.h"
#include "fiscal/nfe_services/teventonfe.h"
#include "fiscal/nfe_services/tnotasfiscais.h"
#include "fiscal/nfe_services/tnvnfe.h"
#include "fiscal/printing/posprinter/textoliteral.h"
#include "fiscal/printing/sat/sequenciassat.h"
#include "fiscal/printing/viscupom/tfrmviscupom.h"
#include "invoicing/arquivosfiscais.h"
#include "invoicing/impressaonfe.h"
#include "invoicing/tfrmnfe.h"
#include "mail/tfrmemail.h"
#include "platform/base/installsettings.h"
#include "platform/base/utf8.h"
#include "platform/db/query.h"
#include "platform/ui/ui.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace nvx::invoicing {

namespace {

const QString kTituloNFe = QStringLiteral("Nota Fiscal Eletrônica");
const QString kNaoCarregou = QStringLiteral("Não foi possível carregar a nota fiscal eletrônica");
const QString kNaoImprimiu = QStringLiteral("Não foi possível imprimir a nota fiscal eletrônica");
const QString kMiniImpressora = QStringLiteral("Ocorreu um problema ao ativar a mini-impressora. Verifique");

// The workstation's settings row (CFG), read as it is now.
const db::Field* CampoCFGImpressao(const char* coluna)
{
    // Returns null while there is no data module, or while CFG is closed or holds no row, so the
    // three readers below fall back to a neutral value. The pointer refers to the current CFG row,
    // so it is used at once and not kept.
    if (!core::DM || !core::DM->CFG.active() || core::DM->CFG.isEmpty())
        return nullptr;
    return core::DM->CFG.findField(QString::fromLatin1(coluna));
}

// A setting that cannot be read and one that holds only blanks both come back as an empty string.
// Callers such as AtivarImpressora rely on that and test only isEmpty().
QString TextoCFG(const char* coluna)
{
    const db::Field* f = CampoCFGImpressao(coluna);
    return f ? f->asString().trimmed() : QString();
}

// Zero stands for an unreadable or null setting as well as for a stored 0, so callers cannot tell
// them apart.
int InteiroCFG(const char* coluna)
{
    const db::Field* f = CampoCFGImpressao(coluna);
    return f && !f->isNull() ? f->asInteger() : 0;
}

// An unreadable setting counts as false, which leaves the optional layout or behaviour off.
bool LogicoCFG(const char* coluna)
{
    const db::Field* f = CampoCFGImpressao(coluna);
    return f && f->asBoolean();
}

// What the printing reads of the issuing branch's company row.
struct EmpresaImpressao {
    // These initial values hold when no row exists for the branch or there is no data module. With
    // them AtivarImpressora takes the DanfeFast layout for an NE, because modDanfe is 0 and
    // simplificado is false.
    bool simplificado = false;
    int modDanfe = 0;
    int decimaisPrUnit = 2;
    QString timbre, site, email, ftpSite, nome, cgc, dirnfe;

    // Reads the row of the current branch in one query and returns a detached copy, so the result
    // stays valid after the query is gone. An absent row gives the defaults without an error. A
    // database exception is passed on, and the caller decides whether to go on with the defaults
    // or stop.
    static EmpresaImpressao Le()
    {
        EmpresaImpressao e;
        if (!core::DM)
            return e;
        db::Query q(&core::DM->connection());
        q.setSql(QStringLiteral("select danfe_simplificado, mod_danfe, decimaisprunitdanfe, timbrenfe, site, email,"
                                " ftp_site, nome, cgc, dirnfe from empresa where filial=:filial"));
        q.setParam(QStringLiteral("filial"), core::principal().vFilial);
        q.open();
        if (q.isEmpty())
            return e;
        e.simplificado = q[QStringLiteral("DANFE_SIMPLIFICADO")].asBoolean();
        e.modDanfe = q[QStringLiteral("MOD_DANFE")].asInteger();
        // Null keeps the two decimals set above, while a stored 0 is taken as given and prints
        // unit prices with no decimals.
        if (!q[QStringLiteral("DECIMAISPRUNITDANFE")].isNull())
            e.decimaisPrUnit = q[QStringLiteral("DECIMAISPRUNITDANFE")].asInteger();
        e.timbre = q[QStringLiteral("TIMBRENFE")].asString().trimmed();
        e.site = q[QStringLiteral("SITE")].asString().trimmed();
        e.email = q[QStringLiteral("EMAIL")].asString().trimmed();
        e.ftpSite = q[QStringLiteral("FTP_SITE")].asString().trimmed();
        e.nome = q[QStringLiteral("NOME")].asString().trimmed();
        e.cgc = q[QStringLiteral("CGC")].asString().trimmed();
        e.dirnfe = q[QStringLiteral("DIRNFE")].asString().trimmed();
        return e;
    }
};

// The margins of the 80 mm layouts, from the workstation's settings.
void MargensCFG(danfe::TNvDFeReport& r)
{
    // InteiroCFG gives 0 for an unset margin, so the four margins are overwritten on each call and
    // nothing of an earlier configuration remains.
    r.SetMargemSuperior(InteiroCFG("MARGEMTOPOIMP"));
    r.SetMargemInferior(InteiroCFG("MARGEMFUNDOIMP"));
    r.SetMargemEsquerda(InteiroCFG("MARGEMESQUERDAIMP"));
    r.SetMargemDireita(InteiroCFG("MARGEMDIREITAIMP"));
}

// The first file a rendering reports (the banded one lists one a line).
QString PrimeiroArquivo(const QString& arquivos)
{
    // "a.pdf\nb.pdf" gives "a.pdf". An empty list gives an empty string, which the callers then
    // treat as a file that was not written.
    return arquivos.section(QLatin1Char('\n'), 0, 0).trimmed();
}

QString Motivo(const std::exception& e)
{
    return QString::fromUtf8(e.what());
}

// The settlement flag of the e-mail: "S" when the first item's CFOP is a
// consignment settlement ("x11x" or "x919").
QString FlagAcerto(const nfe::TNFe& nfe)
{
    // An NF-e without items has no CFOP to look at, and reading Det[0] would go past the end, so
    // it counts as no settlement.
    if (nfe.Det.Count() == 0)
        return QStringLiteral("N");
    // Only the first item decides. "5113" has "11" in its second and third positions and gives
    // "S", "5919" ends in "919" and gives "S", and "5102" matches neither test and gives "N".
    const QString cfop = nfe.Det[0].Prod.CFOP.trimmed();
    return cfop.mid(1, 2) == QLatin1String("11") || cfop.right(3) == QLatin1String("919") ? QStringLiteral("S")
                                                                                             : QStringLiteral("N");
}

// Puts the SAT receipt back on the printer however the export ends.
class SaidaImpressora {
public:
    // Keeps the filter found at construction and writes it back on destruction, so an exception or
    // an early return in the export cannot leave the receipt set to PDF. It holds a reference, so
    // the receipt object must outlive the guard.
    explicit SaidaImpressora(sat::TNvSATExtratoClass& extrato) : extrato_(extrato), antes_(extrato.Filtro) {}
    ~SaidaImpressora() { extrato_.Filtro = antes_; }
    // Copying is barred because a second guard would write the saved filter back a second time, at
    // a moment nobody planned.
    SaidaImpressora(const SaidaImpressora&) = delete;
    SaidaImpressora& operator=(const SaidaImpressora&) = delete;

private:
    sat::TNvSATExtratoClass& extrato_;
    sat::TNvSATExtratoFiltro antes_;
};

} // namespace

// The window's memo is optional here, but the log line written by Registra is not. Failures
// therefore reach the log even when there is no memo to show them.
void TFrmNFE::RegistraFalha(const QString& texto)
{
    if (Memo)
        Memo->appendPlainText(texto);
    Registra(texto);
}

// Configures the receipt printer from the workstation's settings and activates it. Exceptions from
// the device end here as a log line, and the return value is the state that the printer itself
// reports. AtivarImpressora turns a false result into the message to the user.
bool TFrmNFE::PreparaImpressoraPos()
{
    posprinter::TNvPosPrinter& pos = impressao_->ImpressoraPos;
    const QString marca = TextoCFG("MCUPOM");
    const QString porta = posprinter::TFrmVisCupom::PortaDispositivo(TextoCFG("PORTAC"));
    try {
        // The printer is deactivated before its model, port and spacing change and is activated
        // again only after all of them are set, so a printer left active by an earlier call is not
        // reconfigured while in use.
        pos.Desativar();
        // Brands are compared without regard to case, and Epson and Elgin share one command set.
        // An unknown brand is not an error: it is logged, the previous model stays, and the port
        // is still set and activated.
        if (marca.compare(QLatin1String("Epson"), Qt::CaseInsensitive) == 0
            || marca.compare(QLatin1String("Elgin"), Qt::CaseInsensitive) == 0)
            pos.setModelo(posprinter::ppEscPosEpson);
        else if (marca.compare(QLatin1String("Bematech"), Qt::CaseInsensitive) == 0)
            pos.setModelo(posprinter::ppEscBematech);
        else if (marca.compare(QLatin1String("Daruma"), Qt::CaseInsensitive) == 0)
            pos.setModelo(posprinter::ppEscDaruma);
        else if (marca.compare(QLatin1String("Diebold"), Qt::CaseInsensitive) == 0)
            pos.setModelo(posprinter::ppEscDiebold);
        else
            Registra(QStringLiteral("Impressora de cupom \"") + marca
                     + QStringLiteral("\" desconhecida (CFG.MCUPOM): mantido o modelo anterior"));
        pos.setPorta(porta);
        pos.LinhasEntreCupons = InteiroCFG("SALTO_CUPOM");
        pos.Ativar();
    } catch (const std::exception& e) {
        Registra(QStringLiteral("Mini-impressora na porta ") + porta + QStringLiteral(": ") + Motivo(e));
    }
    // The state is asked of the printer even after an exception, so PosPreparada follows the
    // device and not the path taken through the code above.
    impressao_->PosPreparada = pos.Ativo();
    return impressao_->PosPreparada;
}

// Chooses the print component from TpNF: "NE" takes a DANFE, "NC" a consumer receipt, and anything
// else the SAT receipt. The choice is stored in NvNFe or NvSAT, where the printing methods find it
// later. False means that the mini-printer did not activate or that the SAT receipt has no printer
// name. The "NE" branch leaves the result true.
bool TFrmNFE::AtivarImpressora(const QString& TpNF, const QString& Operacao)
{
    ImpressaoNFe& im = *impressao_;
    EmpresaImpressao empresa;
    try {
        // A failed read is logged and the choice goes on with the defaults of EmpresaImpressao, so
        // a problem with the company row does not by itself stop the printing.
        empresa = EmpresaImpressao::Le();
    } catch (const std::exception& e) {
        Registra(Motivo(e));
    }
    const bool umaLinha = LogicoCFG("IMPRIME1LINHA");
    const bool temCupom = !TextoCFG("MCUPOM").isEmpty();
    bool pronta = true;
    if (TpNF == QLatin1String("NE")) {
        danfe::TNvNFeDANFEClass* danfe = nullptr;
        // The simplified layout is tested first and wins over MOD_DANFE, but only while the
        // online-sale context is on. It prints on the printer of the IMPETIQ setting instead of
        // the one in IMPRNF.
        if (core::contexto().VendaOnLine && empresa.simplificado) {
            im.DanfeFortes.SetTipoDANFE(nfe::tiSimplificado);
            im.DanfeFortes.Impressora = TextoCFG("IMPETIQ");
            danfe = &im.DanfeFortes;
        } else if (empresa.modDanfe == 0 || Operacao != QLatin1String("Nota")) {
            // This branch takes MOD_DANFE 0 and also each operation other than "Nota", because the
            // event and voiding templates are set only here. With MOD_DANFE 1, "Nota" goes to
            // DanfeFortes below, while "Carta" still comes here.
            const QString pasta = core::principal().Dirdados;
            im.DanfeFast.FastFile = pasta + QStringLiteral("report/DANFeRetrato.fr3");
            im.DanfeFast.FastFileEvento = pasta + QStringLiteral("report/EVENTOS.fr3");
            im.DanfeFast.FastFileInutilizacao = pasta + QStringLiteral("report/INUTILIZACAO.fr3");
            im.DanfeFast.Impressora = TextoCFG("IMPRNF");
            danfe = &im.DanfeFast;
        } else {
            // DanfeFortes is the same object that the simplified branch uses, so both branches
            // must set the type. Without this line a full page could keep the simplified type of
            // an earlier call.
            im.DanfeFortes.SetTipoDANFE(nfe::tiRetrato);
            im.DanfeFortes.Impressora = TextoCFG("IMPRNF");
            danfe = &im.DanfeFortes;
        }
        danfe->CasasDecimais().SetvUnCom(empresa.decimaisPrUnit);
        danfe->ImprimeTotalLiquido = true;
        danfe->Logo = empresa.timbre;
        // The label is added only to a filled value, so a branch without a site or e-mail prints
        // no bare "Site: " or "Email: ".
        danfe->Site = empresa.site.isEmpty() ? QString() : QStringLiteral("Site: ") + empresa.site;
        danfe->Email = empresa.email.isEmpty() ? QString() : QStringLiteral("Email: ") + empresa.email;
        // From here on the report is reached through NvNFe->DANFE(), which is how
        // AjustaRenderizacao, GravaPDFAoLado and ImprimirNFe get it. The report object itself
        // belongs to impressao_.
        NvNFe->SetDANFE(danfe);
    } else if (TpNF == QLatin1String("NC")) {
        danfe::TNvNFeDANFCEClass* danfce = nullptr;
        if (temCupom) {
            // A failed activation does not end the branch: the receipt component is still attached
            // to the printer and to NvNFe, and the failure is carried in pronta to the message at
            // the end.
            pronta = PreparaImpressoraPos();
            im.DanfeNFCePos.SetPosPrinter(&im.ImpressoraPos);
            im.DanfeNFCePos.SetImprimeEmUmaLinha(umaLinha);
            danfce = &im.DanfeNFCePos;
        } else if (LogicoCFG("MINIIMPCONSUMIDOR")) {
            // With no receipt printer set in MCUPOM, MINIIMPCONSUMIDOR chooses between the narrow
            // layout with its margins and, below, the A4 layout on the invoice printer.
            im.DanfeFortesNFCe.Impressora = TextoCFG("IMPRCONSUMIDOR");
            im.DanfeFortesNFCe.MostraPreview = false;
            MargensCFG(im.DanfeFortesNFCe);
            danfce = &im.DanfeFortesNFCe;
        } else {
            im.DanfeFortesNFCeA4.Impressora = TextoCFG("IMPRNF");
            danfce = &im.DanfeFortesNFCeA4;
        }
        danfce->ImprimeTotalLiquido = true;
        danfce->Site = QStringLiteral("Site: ") + empresa.site;
        NvNFe->SetDANFE(danfce);
    } else {
        if (temCupom) {
            pronta = PreparaImpressoraPos();
            im.ExtratoSATPos.SetPosPrinter(&im.ImpressoraPos);
            im.ExtratoSATPos.ImprimeEmUmaLinha = umaLinha;
            // Extrato records which of the two SAT receipts is in use, so that AjustaRenderizacao
            // can put the system text on the right one.
            im.Extrato = &im.ExtratoSATPos;
        } else {
            sat::TNvSATExtratoFortes& fortes = im.ExtratoSATFortes;
            fortes.Impressora = TextoCFG("IMPRCONSUMIDOR");
            // The paper width is replaced only by a positive setting. Zero, which also stands for
            // an unset value, leaves the width the component already has.
            if (InteiroCFG("LARGURABOBINAIMP") > 0)
                fortes.LarguraBobina = InteiroCFG("LARGURABOBINAIMP");
            MargensCFG(fortes);
            // EnviarEmail switches this same object to the PDF filter for an export, so a receipt
            // meant for paper starts by clearing the filter.
            fortes.Filtro = sat::fiNenhum;
            // Ready means here only that a printer name is configured; the printer itself is not
            // contacted.
            pronta = !fortes.Impressora.isEmpty();
            im.Extrato = &fortes;
        }
        im.NvSAT.SetExtrato(im.Extrato);
    }
    if (!pronta)
        ui::ui().message(kTituloNFe, kMiniImpressora, ui::Icon::Warning);
    return pronta;
}

// Applies the PDF folder and the system text to whichever components are currently chosen, so it
// has an effect only after a report or receipt has been set. Either one may be absent and is then
// passed over. The folder goes only to the DANFE, since the SAT receipt gets its path at the time
// of the export.
void TFrmNFE::AjustaRenderizacao(const QString& pasta)
{
    // The installation settings may replace the system text, and without that entry the
    // component's default is printed.
    const QString sistema =
        installSettings().value(QStringLiteral("NFe/TextoSistema"), danfe::TNvDFeReport::SistemaPadrao());
    if (nfe::TNvDFeDANFeReport* r = NvNFe->DANFE()) {
        r->SetPathPDF(pasta);
        r->Sistema = sistema;
    }
    if (impressao_->Extrato)
        impressao_->Extrato->Sistema = sistema;
}

// Renders the loaded document to a PDF beside its XML and returns the path, or an empty string
// when the file could not be given its final name. The document must already be loaded in NvNFe:
// XML serves here only to derive the folder and the name. Having no report attached is an
// exception, not an empty result.
QString TFrmNFE::GravaPDFAoLado(const QString& XML)
{
    const QString alvo = PdfDoXml(XML);
    nfe::TNvDFeDANFeReport* r = NvNFe->DANFE();
    if (!r)
        throw std::runtime_error("nenhuma impressão associada à nota fiscal");
    // Always in the folder of the XML it renders, whatever month was configured.
    r->SetPathPDF(QFileInfo(XML).absolutePath());
    // The component chooses the file name itself and reports it through ArquivoPDF, so the name
    // can be read only after the rendering.
    NvNFe->NotasFiscais().ImprimirPDF();
    const QString escrito = PrimeiroArquivo(r->ArquivoPDF());
    // A file found at the target counts as this rendering only if the component reported that same
    // file name, compared without case. Otherwise it may be a PDF from an earlier run, and the
    // file just written is handed to RenomeiaArquivo to take the target name.
    const QString achado = AchaArquivo(alvo);
    if (!achado.isEmpty() && QFileInfo(escrito).fileName().compare(QFileInfo(alvo).fileName(), Qt::CaseInsensitive) == 0)
        return achado;
    return RenomeiaArquivo(escrito, alvo) ? alvo : QString();
}

namespace {

// The document of `XML` loaded as the component's only document; false when the
// file is missing, empty or holds no NF-e.
bool CarregaDocumento(nfe::TNvNFe& nvnfe, const QString& XML)
{
    // Clearing comes first so that a failed load cannot leave the previous document in place, to
    // be printed under the new file's name.
    nvnfe.NotasFiscais().Clear();
    try {
        // The tests run from left to right: the path must be a file before it is loaded, and a
        // load that reports success must also have produced at least one document.
        return QFileInfo(XML).isFile() && nvnfe.NotasFiscais().LoadFromFile(XML) && nvnfe.NotasFiscais().Count() > 0;
    } catch (const std::exception&) {
        // A load that breaks off may have added part of a document, so the list is emptied again.
        // The exception ends here, and callers see an unreadable file as a plain false.
        nvnfe.NotasFiscais().Clear();
        return false;
    }
}

} // namespace

// Prints the document on paper, configuring the component first, then loading the XML, then using
// the attached report. The return value is true when no step failed or threw. The user sees a
// general message, while the path or the cause goes to the log through RegistraFalha.
bool TFrmNFE::ImprimirNFe(const QString& TpNF, const QString& XML, bool Cancelada)
{
    try {
        ConfiguraNFe(TpNF, QStringLiteral("Nota"), core::agoraServidor().date());
        if (!CarregaDocumento(*NvNFe, XML)) {
            RegistraFalha(kNaoCarregou + QStringLiteral(": ") + XML);
            ui::ui().message(kTituloNFe, kNaoCarregou, ui::Icon::Error);
            return false;
        }
        nfe::TNvDFeDANFeReport* r = NvNFe->DANFE();
        if (!r)
            throw std::runtime_error("nenhuma impressão associada à nota fiscal");
        // The report's folder is set again from the XML's own path, because ConfiguraNFe was given
        // the server's current date and the document may belong to another period.
        r->SetPathPDF(QFileInfo(XML).absolutePath());
        // A cancelled document prints with its own cancellation only, never the
        // events another operation left in the list.
        NvNFe->EventoNFe().Evento.Clear();
        if (Cancelada) {
            // The cancellation is looked for beside the document, under the name that
            // BaseCancelamento builds from the key in the document's file name.
            const QString canc = AchaArquivo(QFileInfo(XML).absolutePath() + QLatin1Char('/')
                                             + BaseCancelamento(ChaveDoNome(XML)) + QStringLiteral(".XML"));
            // Without a cancellation file the event list stays empty, and the cancelled layout is
            // printed all the same.
            if (!canc.isEmpty())
                NvNFe->EventoNFe().LerXML(canc);
            r->ImprimirDANFECancelado();
        } else {
            NvNFe->NotasFiscais().Imprimir();
        }
        return true;
    } catch (const std::exception& e) {
        RegistraFalha(kNaoImprimiu + QStringLiteral(": ") + Motivo(e));
        ui::ui().message(kTituloNFe, kNaoImprimiu, ui::Icon::Error);
        return false;
    }
}

// Follows the same path as ImprimirNFe up to the loaded document, but writes the PDF beside the
// XML and sends nothing to paper.
bool TFrmNFE::CriarPDF(const QString& TpNF, const QString& XML)
{
    try {
        ConfiguraNFe(TpNF, QStringLiteral("Nota"), core::agoraServidor().date());
        if (!CarregaDocumento(*NvNFe, XML)) {
            RegistraFalha(kNaoCarregou + QStringLiteral(": ") + XML);
            ui::ui().message(kTituloNFe, kNaoCarregou, ui::Icon::Error);
            return false;
        }
        // An empty path becomes an exception so that the handler below logs and shows it like the
        // other failures.
        if (GravaPDFAoLado(XML).isEmpty())
            throw std::runtime_error("o PDF não foi gravado");
        return true;
    } catch (const std::exception& e) {
        RegistraFalha(kNaoImprimiu + QStringLiteral(": ") + Motivo(e));
        ui::ui().message(kTituloNFe, kNaoImprimiu, ui::Icon::Error);
        return false;
    }
}

// Renders the PDF of a correction letter or a cancellation and, if asked, prints it too. XML is
// the base name without folder or extension, and the folder is caminhoXML. True means that the PDF
// stands under that base name with ".PDF".
bool TFrmNFE::ImprimeEvento(const QString& Acao, const QString& TpEvento, const QString& XML, const QDate& DtEmissao)
{
    try {
        ConfiguraNFe(QStringLiteral("NE"), TpEvento, DtEmissao);
        // caminhoXML is read only after ConfiguraNFe, which receives the issue date of the event,
        // so the two statements must keep this order.
        const QString base = caminhoXML + QLatin1Char('/') + XML;
        const QString arquivo = AchaArquivo(base + QStringLiteral(".XML"));
        if (arquivo.isEmpty()) {
            ui::ui().message(kTituloNFe, u8("Arquivo XML do Evento não encontrado"), ui::Icon::Error);
            return false;
        }
        nfe::TNvNFe& c = *NvNFe;
        // LerXML would otherwise add this event to those of an earlier operation, and they would
        // be printed together.
        c.EventoNFe().Evento.Clear();
        c.EventoNFe().LerXML(arquivo);
        // The document of the event, when its file is there, for the issuer and recipient.
        const QString chave = ChaveDoNome(XML);
        // The document is an extra: neither an absent file nor a failed load stops the event from
        // being rendered.
        const QString documento = AchaArquivo(caminhoXML + QLatin1Char('/') + chave + QStringLiteral("-nfe.xml"));
        if (!documento.isEmpty())
            CarregaDocumento(c, documento);
        nfe::TNvDFeDANFeReport* r = c.DANFE();
        if (!r)
            throw std::runtime_error("nenhuma impressão associada ao evento");
        r->SetPathPDF(caminhoXML);
        c.ImprimirEventoPDF();
        QString escrito = PrimeiroArquivo(r->ArquivoPDF());
        // When the reported name is not an existing file, the name is worked out from the event
        // type, the key and the sequence. A letter uses 110110 and the two digits after the
        // 44-character key, so a name with "02" there gives sequence 2. A cancellation uses 110111
        // and sequence 1.
        if (!QFileInfo(escrito).isFile()) {
            const bool carta = TpEvento == QLatin1String("Carta");
            const QString componente = carta ? ArquivoEventoComponente(QStringLiteral("110110"), chave, XML.mid(44, 2).toInt())
                                             : ArquivoEventoComponente(QStringLiteral("110111"), chave, 1);
            // The last three characters of the component's name are exchanged for "pdf", which
            // keeps the dot, and AchaArquivo then looks for the result in the event's folder.
            escrito = AchaArquivo(caminhoXML + QLatin1Char('/') + componente.left(componente.size() - 3)
                                  + QStringLiteral("pdf"));
        }
        // Only "Imprimir" goes to paper. EmailCarta and EmailCanc pass "GravarPDF" and get the
        // file alone.
        if (Acao == QLatin1String("Imprimir"))
            c.ImprimirEvento();
        // The final name is the event's base name with ".PDF", the one EmailCanc searches for
        // after this call.
        if (!RenomeiaArquivo(escrito, base + QStringLiteral(".PDF")))
            throw std::runtime_error("o PDF do evento não foi gravado");
        return true;
    } catch (const std::exception& e) {
        // Errors caught here are only logged. The e-mail methods that call this show their own
        // message when they get false.
        RegistraFalha(QStringLiteral("Impressão do evento ") + XML + QStringLiteral(": ") + Motivo(e));
        return false;
    }
}

// Builds the receipt as a list of text lines and sends it through the receipt form without showing
// that form. The printer is activated before any line is built, and if that fails the method ends
// without printing.
void TFrmNFE::ImprimeCupomCancNFCe(int Serie, int Numero, const QDateTime& DhRegEvento, const QString& NPed,
                                   const QString& Chave, const QString& nProt)
{
    using posprinter::textoLiteral;
    // The receipt is 48 columns wide. The last line depends on it: its three fields of 11, 17 and
    // 20 columns add up to 48.
    constexpr int L = 48;
    const EmpresaImpressao empresa = EmpresaImpressao::Le();
    posprinter::TFrmVisCupom v(this);
    v.Largura = L;
    if (!v.AtivaMiniImpressora())
        return;
    // Aligned by the datum's own width; the datum goes in literally.
    const auto alinhado = [](const QString& rotulo, const QString& dado, int largura, int alinhamento) -> QString {
        // The padding is counted from the raw datum, not from what textoLiteral returns. "CNPJ: "
        // with a datum of 14 characters takes 20 of 48 columns and leaves 28 for padding. A text
        // wider than its field gets no padding and is not cut, so the line then grows beyond the
        // field.
        const int sobra = std::max(0, largura - int(rotulo.size() + dado.size()));
        // A negative value aligns left, a positive one right, and 0 centres. When centring, an odd
        // remainder puts the extra blank on the right: 5 spare columns become 2 before and 3
        // after.
        const int antes = alinhamento < 0 ? 0 : alinhamento > 0 ? sobra : sobra / 2;
        return QString(antes, QLatin1Char(' ')) + rotulo + textoLiteral(dado) + QString(sobra - antes, QLatin1Char(' '));
    };
    const QString igual(L, QLatin1Char('=')), traco(L, QLatin1Char('-'));
    const QString numero = QString::number(Numero);
    QStringList l;
    // The company name is cut to the line width before centring, because alinhado itself never
    // shortens a text.
    l << QString() << igual << alinhado(QString(), Bib::RetiraAcentos(empresa.nome).toUpper().left(L), L, 0)
      << alinhado(QStringLiteral("CNPJ: "), empresa.cgc, L, 0) << traco;
    l << alinhado(QStringLiteral("CANCELAMENTO DE NFCE # ") + numero, QString(), L, 0) << traco;
    // The key gets a line of its own: its 44 digits and the 13-character label would need 57
    // columns.
    l << QStringLiteral("Chave NFCe  :") << textoLiteral(Chave)
      << QStringLiteral("Número NFCe : ") + numero + QStringLiteral(" Série: ") + QString::number(Serie)
      << QStringLiteral("Dt Registro : ") + DhRegEvento.toString(QStringLiteral("dd/MM/yy HH:mm:ss"))
      << QStringLiteral("Nr Protocolo: ") + textoLiteral(nProt) << igual;
    // The labels take 8, 8 and 9 columns, which leaves 3 for the branch, 9 for the order and 11
    // for the user.
    l << alinhado(QStringLiteral("Filial: "), core::principal().vFilial, 11, -1)
             + alinhado(QStringLiteral("Pedido: "), NPed, 17, 0)
             + alinhado(u8("Usuário: "), core::principal().vUsuario, 20, 1);
    // The lines must be in the form before BtnOKClick, which is called directly to print them.
    v.SetLinhasCupom(l);
    try {
        v.BtnOKClick();
    } catch (const std::exception& e) {
        RegistraFalha(u8("Cupom de cancelamento da NFC-e ") + numero + QStringLiteral(": ") + Motivo(e));
        ui::ui().message(kTituloNFe, kMiniImpressora, ui::Icon::Error);
    }
}

// Makes sure that the XML and its PDF exist, then fills the mail form and either shows it or sends
// at once, depending on MostraMsg. An existing PDF of an NF-e or NFC-e is reused, while the SAT
// receipt is exported again each time. False covers a failure as well as a form closed without
// sending.
bool TFrmNFE::EnviarEmail(const QString& TpNF, const QString& XML, const QString& email, const QString& NF,
                          const QString& Serie, const QString& EmailTransp, const QString& Nome, const QString& FJ)
{
    const QString legenda = TpNF == QLatin1String("NE")   ? QStringLiteral("NF-e")
                            : TpNF == QLatin1String("NC") ? QStringLiteral("NFC-e")
                                                          : QStringLiteral("CF-e");
    // Logs the reason in all cases but shows a dialog only when MostraMsg is on and there is a
    // message to show. It returns false so that the exits below can report and leave in one
    // statement.
    const auto falha = [&](const QString& motivo, const QString& mensagem, const QString& titulo) {
        RegistraFalha(QStringLiteral("E-mail da ") + legenda + QLatin1Char(' ') + NF + QStringLiteral(" não enviado: ")
                      + motivo);
        if (MostraMsg && !mensagem.isEmpty())
            ui::ui().message(titulo, mensagem, ui::Icon::Error);
        return false;
    };
    const QString xml = AchaArquivo(XML);
    if (xml.isEmpty())
        return falha(u8("arquivo XML não encontrado: ") + XML,
                     u8("Arquivo XML não encontrado:\r") + XML + QStringLiteral("\r") + QStringLiteral("Verifique!"),
                     u8("Docto Fiscal Eletrônico"));
    QString pdf = PdfDoXml(XML);
    QString acerto = QStringLiteral("N");
    try {
        ConfiguraNFe(TpNF, QStringLiteral("Nota"), core::agoraServidor().date());
        if (TpNF == QLatin1String("NE") || TpNF == QLatin1String("NC")) {
            // The document is loaded even when its PDF already exists, because the settlement flag
            // is read from its first item.
            if (!CarregaDocumento(*NvNFe, xml))
                return falha(u8("arquivo XML não foi carregado"), QStringLiteral("Arquivo XML não foi carregado."), legenda);
            const nfe::TNFe& nota = NvNFe->NotasFiscais().Items(0).NFe();
            acerto = FlagAcerto(nota);
            if (AchaArquivo(pdf).isEmpty()) {
                // The path is set for the month in which the document was issued before the
                // rendering starts, since the configuration above used the server's current date.
                DefineCaminho(nota.Ide.dEmi.date());
                GravaPDFAoLado(xml);
            }
            // The file is looked up again after the rendering, so the attachment gets the path as
            // found on disk, and an empty result shows that no PDF came out.
            pdf = AchaArquivo(pdf);
            if (pdf.isEmpty())
                return falha(u8("arquivo PDF não gerado"), u8("Arquivo PDF não gerado."), legenda);
        } else {
            // The PDF is exported through the Fortes receipt even if the workstation prints its
            // receipts on a mini-printer. The settlement flag keeps its "N" here.
            ImpressaoNFe& im = *impressao_;
            sat::TNvSATExtratoFortes& fortes = im.ExtratoSATFortes;
            im.Extrato = &fortes;
            // The PDF for this export only: later receipts print on paper again.
            SaidaImpressora volta(fortes);
            // The filter and the path are set inside the function handed to the export, after the
            // guard above has stored the earlier filter. Both variables are captured by reference
            // and belong to this block.
            sat::ExportarExtratoVendaSATPDF(im.NvSAT, fortes, core::principal().Dirdados + QStringLiteral("SAT.dll"), xml,
                                            [&fortes, &pdf] {
                                                fortes.Filtro = sat::fiPDF;
                                                fortes.SetPathPDF(pdf);
                                            });
            pdf = AchaArquivo(pdf);
            if (pdf.isEmpty())
                return falha(u8("arquivo PDF não gerado"), u8("Arquivo PDF não gerado."), legenda);
        }
    } catch (const std::exception& e) {
        return falha(Motivo(e), u8("Arquivo PDF não gerado."), legenda);
    }

    core::Ampulheta ampulheta;
    core::contexto().Op = QStringLiteral("Outras");
    try {
        mail::TFrmEmail form(this);
        form.LblOp->setText(legenda + QLatin1Char(':'));
        form.LblDescricao->setText(NF + QStringLiteral(" - ") + Nome);
        form.Emailto->setText(email);
        // The copy field is touched only when the carrier has an address, so a blank one does not
        // overwrite what the form holds.
        if (!EmailTransp.trimmed().isEmpty())
            form.CopiaTo->setText(EmailTransp.trimmed());
        form.EdAssunto->setText(legenda + QLatin1Char(' ') + NF + QStringLiteral(" - ") + EmpresaImpressao::Le().nome);
        form.AnexoNFE(legenda, NF, Serie, xml, pdf, acerto, FJ);
        form.MostraMsg = MostraMsg;
        // With messages on, the user sees the form and decides; with messages off, it is sent
        // without being shown. The hourglass is switched off first so that the dialog does not
        // wait under a busy cursor.
        if (MostraMsg) {
            ampulheta.desliga();
            form.showModal();
        } else {
            form.EnviaEmail();
        }
        // Enviou decides the result in both modes, so closing the dialog without sending is logged
        // as not sent. The empty message keeps a further dialog from appearing.
        if (!form.Enviou)
            return falha(u8("a mensagem não foi enviada"), QString(), legenda);
        return true;
    } catch (const std::exception& e) {
        return falha(Motivo(e), QString(), legenda);
    }
}

// Takes the same letter in two forms: Arq is the path without extension, used to find the files,
// and XML is the base name that ImprimeEvento and the mail form expect. True means that the dialog
// was shown and closed, and it does not tell whether the message went out.
bool TFrmNFE::EmailCarta(const QString& XML, const QString& Arq, const QString& email, const QString& NF,
                         const QString& Serie, const QString& Correcao, const QString& Nome, const QDate& DtEmissao)
{
    const QString titulo = u8("Carta de Correção Eletrônica");
    const QString xml = AchaArquivo(Arq + QStringLiteral(".XML"));
    if (xml.isEmpty()) {
        ui::ui().message(titulo, u8("Arquivo XML não encontrado."), ui::Icon::Error);
        return false;
    }
    QString pdf = AchaArquivo(Arq + QStringLiteral(".PDF"));
    if (pdf.isEmpty()) {
        // The second half runs only after a successful rendering: it looks for the PDF again,
        // stores the path in pdf, and treats a file that is still not found like a failed
        // rendering.
        if (!ImprimeEvento(QStringLiteral("GravarPDF"), QStringLiteral("Carta"), XML, DtEmissao)
            || (pdf = AchaArquivo(Arq + QStringLiteral(".PDF"))).isEmpty()) {
            ui::ui().message(titulo, u8("Arquivo PDF não foi gerado."), ui::Icon::Error);
            return false;
        }
    }
    core::contexto().Op = QStringLiteral("Outras");
    try {
        mail::TFrmEmail form(this);
        form.LblOp->setText(QStringLiteral("Carta: "));
        form.LblDescricao->setText(NF + QStringLiteral(" - ") + Nome);
        form.Emailto->setText(email);
        form.EdAssunto->setText(u8("Carta de Correção Eletrônica: ") + NF + QStringLiteral(" - ")
                                + EmpresaImpressao::Le().nome);
        form.AnexoCarta(NF, Serie, Correcao, XML, xml, pdf);
        form.showModal();
        return true;
    } catch (const std::exception& e) {
        RegistraFalha(u8("E-mail da carta de correção ") + XML + QStringLiteral(": ") + Motivo(e));
        return false;
    }
}

// Works out the folder from the issue date and the file names from the key, renders the
// cancellation's PDF if there is none, and opens the mail form. True again means only that the
// dialog was shown and closed.
bool TFrmNFE::EmailCanc(const QString& XML, const QString& email, const QString& NF, const QString& Serie,
                        const QString& Nome, const QDate& DtEmissao)
{
    const QString titulo = u8("Cancelamento NF Eletrônica");
    QString pasta;
    try {
        // DefineCaminho must come first, because caminhoXML is read right after it and all the
        // file names below are built on that folder.
        DefineCaminho(DtEmissao);
        pasta = caminhoXML + QLatin1Char('/');
    } catch (const std::exception& e) {
        RegistraFalha(Motivo(e));
        ui::ui().message(titulo, Motivo(e), ui::Icon::Error);
        return false;
    }
    // Only the first 44 characters, the access key, are used, so the argument may carry a suffix
    // or an extension.
    const QString base = BaseCancelamento(XML.left(44));
    const QString xml = AchaArquivo(pasta + base + QStringLiteral(".XML"));
    QString pdf = AchaArquivo(pasta + base + QStringLiteral(".PDF"));
    if (pdf.isEmpty()) {
        if (!ImprimeEvento(QStringLiteral("GravarPDF"), QStringLiteral("Cancelamento"), base, DtEmissao)
            || (pdf = AchaArquivo(pasta + base + QStringLiteral(".PDF"))).isEmpty()) {
            ui::ui().message(titulo, u8("Arquivo PDF não gerado."), ui::Icon::Error);
            return false;
        }
    }
    core::contexto().Op = QStringLiteral("Outras");
    try {
        mail::TFrmEmail form(this);
        form.LblOp->setText(QStringLiteral("Canc NFe: "));
        form.LblDescricao->setText(NF + QStringLiteral(" - ") + Nome);
        form.Emailto->setText(email);
        form.EdAssunto->setText(u8("Cancelamento de NF Eletrônica: ") + NF + QStringLiteral(" - ")
                                + EmpresaImpressao::Le().nome);
        // If the XML was not found, the form gets the path where it is expected instead of an
        // empty string, so an absent XML alone does not stop this e-mail.
        form.AnexoCanc(NF, Serie, base, xml.isEmpty() ? pasta + base + QStringLiteral(".XML") : xml, pdf);
        form.showModal();
        return true;
    } catch (const std::exception& e) {
        RegistraFalha(u8("E-mail do cancelamento ") + XML + QStringLiteral(": ") + Motivo(e));
        return false;
    }
}

// Sends the XML to the carrier's FTP area, but only for online sales of a branch that uses the
// simplified DANFE and has an FTP site. In other cases it returns without a message, so callers
// need not test those conditions. It returns nothing, and failures show up only in the log and in
// dialogs.
void TFrmNFE::UploadXMLNFe(const QString& XML)
{
    const QString titulo = QStringLiteral("Upload para Transportadora");
    EmpresaImpressao empresa;
    try {
        empresa = EmpresaImpressao::Le();
    } catch (const std::exception& e) {
        RegistraFalha(Motivo(e));
        return;
    }
    if (!core::contexto().VendaOnLine || !empresa.simplificado || empresa.ftpSite.isEmpty())
        return;
    const QString arquivo = AchaArquivo(XML);
    if (arquivo.isEmpty()) {
        ui::ui().message(titulo, u8("Erro: Arquivo XML não encontrado"), ui::Icon::Error);
        return;
    }
    core::Ampulheta ampulheta;
    const QFileInfo info(arquivo);
    exchange::TFrmFtp ftp(this);
    if (!ftp.Conectar(QStringLiteral("SiteExt")))
        return; // the client has said why
    // A plain name only, replacing a file of the same name (never appended to it).
    const bool subiu = exchange::TFrmFtp::NomeSimples(info.fileName())
                       && ftp.IdFTP().envia(info.absoluteFilePath(), info.fileName(), false);
    // The connection is closed before the result is examined, so it does not stay open while an
    // error dialog waits for the user. The same holds for the hourglass, which is switched off
    // before the dialog.
    ftp.Desconectar();
    if (!subiu) {
        ampulheta.desliga();
        RegistraFalha(QStringLiteral("Upload do XML ") + info.fileName() + QStringLiteral(" recusado"));
        ui::ui().message(titulo, QStringLiteral("Erro no upload do arquivo XML"), ui::Icon::Error);
    }
}

} // namespace nvx::invoicing
