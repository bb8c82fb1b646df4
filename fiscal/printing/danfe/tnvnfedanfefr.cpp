/*
 * Prints the DANFE and its events from a report definition and datasets filled by the builder
 * frClass_. A print or PDF call first prepares relatorio_: datasets are registered, the definition
 * is loaded, the builder fills the tables from the document or events, and the layout is applied
 * and prepared. The prepared report then goes to Mostrar, for preview or printer, or to GravarPDF.
 * The one report is reused by each call, so a new preparation replaces the last result, and atual_
 * remembers the document filled last. The fill must come before the layout, because the layout's
 * fields are checked against the filled datasets.
 */
#include "fiscal/printing/danfe/tnvnfedanfefr.h"

#include "core/forms/tfrmpreview.h"
#include "fiscal/nfe_model/tnfe.h"
#include "fiscal/nfe_services/tnotasfiscais.h"
#include "fiscal/nfe_services/tnvnfe.h"
#include "fiscal/printing/danfe/envnfedanfefr.h"
#include "fiscal/printing/danfe/janelaprogresso.h"
#include "fiscal/printing/danfe/tnvnfefrclass.h"
#include "platform/base/utf8.h"
#include "platform/db/memdataset.h"
#include "platform/report/report.h"
#include "platform/report/reportdefinition.h"
#include "platform/ui/ui.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QMarginsF>
#include <QToolButton>

namespace nvx::danfe {

using namespace nfe;

namespace {

// Converts millimetres to report units at 96 units an inch: a margin of 10 mm becomes 10 × 96 /
// 25.4, about 37.8 units.
constexpr qreal UnidadesPorMm = 96.0 / 25.4;
const QString TituloPdf = QStringLiteral("Nota Fiscal Eletrônica");
const QString TituloPdfEvento = QStringLiteral("Eventos Nota Fiscal Eletrônica");
const QString RelatorioDanfe = QStringLiteral("DANFE");
const QString RelatorioEvento = QStringLiteral("EVENTO");

// The path of a definition file as written, with "\" read as "/"; a file of the
// program's folders is found whatever the case of its name and folder, as the
// original file system found it. Empty when there is no such file.
QString ArquivoExistente(const QString& caminho)
{
    // Cleaning also folds "." and ".." and doubled separators, so the folder and file name split
    // off below are the real last two parts.
    const QString limpo = QDir::cleanPath(QString(caminho).replace(QLatin1Char('\\'), QLatin1Char('/')));
    if (QFileInfo(limpo).isFile())
        return limpo;
    const QFileInfo info(limpo);
    QDir pasta = info.dir();
    // Only the last folder gets a search that ignores case; the folders above it must match as
    // written. For "app/REPORT/x.fr3" the entries of "app" are compared with "REPORT", and a
    // folder "Report" is accepted.
    if (!pasta.exists()) {
        const QString pai = QFileInfo(pasta.path()).path();
        const QString nome = QFileInfo(pasta.path()).fileName();
        const QStringList achadas = QDir(pai).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        const auto it = std::find_if(achadas.begin(), achadas.end(),
                                     [&](const QString& d) { return d.compare(nome, Qt::CaseInsensitive) == 0; });
        if (it == achadas.end())
            return {};
        pasta = QDir(QDir(pai).filePath(*it));
    }
    // The first entry that matches wins, and the name returned is spelled as on disk.
    for (const QString& f : pasta.entryList(QDir::Files))
        if (f.compare(info.fileName(), Qt::CaseInsensitive) == 0)
            return pasta.filePath(f);
    return {};
}

// The message of a definition that cannot be used: the report and the file
// named as set.
[[noreturn]] void DefinicaoRecusada(const report::ReportDefinitionError& e, const QString& arquivo,
                                    const QString& relatorio)
{
    // An inline definition would put its whole text into the message, so a short label stands in
    // for it.
    const QString nome = report::ReportDefinition::isInline(arquivo) ? u8("definição em texto") : arquivo;
    using Kind = report::ReportDefinitionError::Kind;
    if (e.kind() == Kind::NotADefinition)
        throw ENvNFeDANFEFR(u8("O arquivo de impressão do %1 \"%2\" não é uma definição de relatório deste programa.")
                                .arg(relatorio, nome));
    // The line prefix appears only when the error carries a line number above zero.
    const QString onde = e.line() > 0 ? QStringLiteral("linha %1: ").arg(e.line()) : QString();
    // All four texts go into one arg call, which replaces the markers in a single pass, so a "%1"
    // inside a file name or reason is left alone.
    throw ENvNFeDANFEFR(
        u8("O arquivo de impressão do %1 \"%2\" não é válido: %3%4").arg(relatorio, nome, onde, e.reason()));
}

} // namespace

// The builder receives this object as its owner and checks its type at once, which works here
// because the base classes are already constructed.
TNvNFeDANFEFR::TNvNFeDANFEFR()
    : relatorio_(std::make_unique<report::Report>()), frClass_(std::make_unique<TNvNFeFRClass>(this))
{
    // Before each band and object prints, the builder's adjustments by name.
    relatorio_->onBeforePrint = [this](report::ReportBand& banda, report::ReportElement* objeto,
                                       const report::ReportContext& ctx) {
        frClass_->AjustarObjeto(banda, objeto, ctx);
    };
}

// The report was given pointers to datasets that the builder owns, so it must not print once the
// builder is gone.
TNvNFeDANFEFR::~TNvNFeDANFEFR()
{
    frClass_.reset();
}

std::shared_ptr<const report::ReportDefinition> TNvNFeDANFEFR::CarregarDefinicao(const QString& arquivo,
                                                                                 const QString& relatorio) const
{
    // A blank setting gets its own message, apart from the one for a path that leads to no file.
    if (arquivo.trimmed().isEmpty())
        throw ENvNFeDANFEFR(u8("Caminho do arquivo de impressão do %1 não assinalado.").arg(relatorio));
    const bool emTexto = report::ReportDefinition::isInline(arquivo);
    const QString caminho = emTexto ? QString() : ArquivoExistente(arquivo.trimmed());
    const QString invalido = u8("Caminho do arquivo de impressão do %1 \"%2\" inválido.").arg(relatorio, arquivo);
    if (!emTexto && caminho.isEmpty())
        throw ENvNFeDANFEFR(invalido);
    try {
        if (emTexto)
            return report::ReportDefinition::parse(arquivo.trimmed().toUtf8(), QString(), QString());
        return report::ReportDefinition::load(caminho);
    } catch (const report::ReportDefinitionError& e) {
        // The file can still disappear between the search above and the load; that case gives the
        // same message as a path not found.
        if (e.kind() == report::ReportDefinitionError::Kind::Missing)
            throw ENvNFeDANFEFR(invalido);
        DefinicaoRecusada(e, arquivo, relatorio);
    }
}

// Registers the builder's tables by name before they are filled; the report holds the same
// objects, so rows loaded later are seen without registering again.
void TNvNFeDANFEFR::RegistrarDataSets()
{
    report::Report& r = *relatorio_;
    r.clearDataSets();
    for (const QString& nome : TNvNFeFRClass::NomesRegistro())
        r.registerDataSet(nome, frClass_->DataSet(nome));
}

void TNvNFeDANFEFR::AplicarDefinicao(const report::ReportDefinition& definicao, const QString& arquivo,
                                     const QString& relatorio)
{
    report::Report& r = *relatorio_;
    // The fields the definition names are checked against the filled datasets.
    try {
        definicao.applyTo(r);
        definicao.checkDataSets(r);
    } catch (const report::ReportDefinitionError& e) {
        // A refused definition may already be partly applied, so the layout is cleared before the
        // error goes out.
        r.clearLayout();
        DefinicaoRecusada(e, arquivo, relatorio);
    }
}

void TNvNFeDANFEFR::AplicarOpcoes()
{
    report::Report& r = *relatorio_;
    r.copies = NumCopias();
    // A blank NomeDocumento leaves the title the report already has.
    if (!NomeDocumento().trimmed().isEmpty())
        r.title = NomeDocumento();
    r.printerName = Impressora.trimmed();
}

bool TNvNFeDANFEFR::PrepararRelatorio(const QString& arquivo, const TNFe* NFe)
{
    report::Report& r = *relatorio_;
    RegistrarDataSets();
    // Loaded before the layout is cleared, so a missing or unreadable file raises while the
    // earlier layout is still in place.
    const auto definicao = CarregarDefinicao(arquivo, RelatorioDanfe);
    r.clearLayout();
    std::vector<const TNFe*> documentos;
    // A document passed in needs no linked component; without one, the component's list supplies
    // the documents in its order.
    if (NFe) {
        documentos.push_back(NFe);
    } else {
        if (!NvNFe())
            throw ENvNFeDANFEFR(u8("Propriedade NvNFe não assinalada."));
        TNotasFiscais& notas = NvNFe()->NotasFiscais();
        for (int i = 0; i < notas.Count(); ++i)
            documentos.push_back(&notas.Items(i).NFe());
    }

    auto janela = JanelaProgresso(MostraStatus);
    bool preparado = false;
    // Cleared first so that an empty list leaves no document from an earlier call behind.
    atual_ = nullptr;
    for (size_t i = 0; i < documentos.size(); ++i) {
        atual_ = documentos[i];
        frClass_->SetNFe(atual_);
        frClass_->MarcaDaguaMSG = MarcaDaguaMSG;
        frClass_->CarregarDados();
        // The definition is applied once, after the first document has filled the tables it is
        // checked against; further documents reuse the layout.
        if (i == 0) {
            AplicarDefinicao(*definicao, arquivo, RelatorioDanfe);
            AplicarOpcoes();
        }
        // The argument is false for the first document, which starts the report anew, and true for
        // the others, which are added to it.
        preparado = r.prepare(i > 0);
        // Lets the progress window repaint between documents, as this loop holds the thread.
        if (janela)
            QCoreApplication::processEvents();
    }
    if (atual_)
        r.setPreparedMargins(QMarginsF(MargemEsquerda() * UnidadesPorMm, MargemSuperior() * UnidadesPorMm,
                                       MargemDireita() * UnidadesPorMm, MargemInferior() * UnidadesPorMm));
    return preparado;
}

bool TNvNFeDANFEFR::PrepararRelatorioEvento(const TNFe* NFe)
{
    report::Report& r = *relatorio_;
    RegistrarDataSets();
    const auto definicao = CarregarDefinicao(FastFileEvento, RelatorioEvento);
    r.clearLayout();
    if (!NvNFe())
        throw ENvNFeDANFEFR(u8("Propriedade NvNFe não assinalada."));
    // The component always holds a list: one without events is none to print.
    if (NvNFe()->EventoNFe().Evento.Count() == 0)
        throw ENvNFeDANFEFR(u8("Evento não foi assinalado."));
    // The events must be set before CarregaEventos reads them.
    frClass_->SetEventoNFe(&NvNFe()->EventoNFe());
    frClass_->CarregaEventos();

    TNotasFiscais& notas = NvNFe()->NotasFiscais();
    // The document given wins, then the first one loaded, then none.
    atual_ = NFe ? NFe : notas.Count() > 0 ? &notas.Items(0).NFe() : nullptr;
    // Without a document the document datasets are emptied, so that nothing
    // of the document printed last shows on this event.
    frClass_->SetNFe(atual_);
    frClass_->MarcaDaguaMSG = MarcaDaguaMSG;
    frClass_->CarregarDados();
    // Set before preparing, so that the layout can tell an event with a document from one without.
    r.setVariable(QStringLiteral("PossuiNFe"), atual_ ? QStringLiteral("S") : QStringLiteral("N"));

    AplicarDefinicao(*definicao, FastFileEvento, RelatorioEvento);
    AplicarOpcoes();
    auto janela = JanelaProgresso(MostraStatus);
    const bool preparado = r.prepare();
    r.setPreparedMargins(QMarginsF(MargemEsquerda() * UnidadesPorMm, MargemSuperior() * UnidadesPorMm,
                                   MargemDireita() * UnidadesPorMm, MargemInferior() * UnidadesPorMm));
    return preparado;
}

void TNvNFeDANFEFR::Mostrar()
{
    // Shows or prints what is already prepared, so it must follow a preparation that returned
    // true.
    report::Report& r = *relatorio_;
    if (MostraPreview) {
        core::TFrmPreview preview;
        preview.TituloRelatorio = r.title;
        preview.setWindowTitle(r.title);
        // CustomizeWindowHint drops the default title bar buttons, so each one in BorderIcon has
        // to be added back by its own flag.
        Qt::WindowFlags flags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
        if (BorderIcon.Contem(biSystemMenu))
            flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
        if (BorderIcon.Contem(biMinimize))
            flags |= Qt::WindowMinimizeButtonHint;
        if (BorderIcon.Contem(biMaximize))
            flags |= Qt::WindowMaximizeButtonHint;
        if (BorderIcon.Contem(biHelp))
            flags |= Qt::WindowContextHelpButtonHint;
        preview.setWindowFlags(flags);
        if (ExibeCaptionButton)
            for (QToolButton* b : preview.findChildren<QToolButton*>())
                b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        preview.setReport(&r, r.printerName);
        // The other zoom modes leave the preview at its own starting zoom.
        if (ZoomModePadrao == zmWholePage)
            preview.ZoomFitClick();
        else if (ZoomModePadrao == zmPageWidth)
            preview.ZoomToWidthClick();
        ui::ui().runModal(preview);
        return;
    }
    // Working on copies keeps the printer and number chosen in the dialog from changing the
    // report's own settings.
    QString impressora = r.printerName;
    int copias = r.copies;
    if (MostraSetup) {
        impressora = ui::ui().choosePrinter(u8("Imprimir DANFE"), impressora, &copias);
        if (impressora.isEmpty())
            return;   // the person gave up printing
    }
    if (!r.print(impressora, copias))
        throw ENvNFeDANFEFR(r.printError());
}

void TNvNFeDANFEFR::ImprimirDANFE(const TNFe* NFe)
{
    // With no document to print, nothing is prepared and the call ends without an error.
    if (PrepararRelatorio(FastFile, NFe))
        Mostrar();
}

// Takes the same path as ImprimirDANFE, so the layout is whatever FastFile holds.
void TNvNFeDANFEFR::ImprimirDANFEResumido(const TNFe* NFe)
{
    ImprimirDANFE(NFe);
}

void TNvNFeDANFEFR::ImprimirDANFEPDF(const TNFe* NFe)
{
    // ArquivoPDF is emptied when nothing was prepared, so it does not name a file from an earlier
    // call. Otherwise atual_ is set, since a true result needs at least one document.
    if (!PrepararRelatorio(FastFile, NFe)) {
        SetArquivoPDF(QString());
        return;
    }
    GravarPDF(NomeArquivoPDF(atual_->infNFe.ID, QStringLiteral("-nfe.pdf")), TituloPdf);
}

void TNvNFeDANFEFR::ImprimirEVENTO(const TNFe*)
{
    if (PrepararRelatorioEvento(nullptr))
        Mostrar();
}

void TNvNFeDANFEFR::ImprimirEVENTOPDF(const TNFe* NFe)
{
    // Event 0, used for the name below, exists by then, because the preparation raises on an empty
    // event list.
    if (!PrepararRelatorioEvento(NFe)) {
        SetArquivoPDF(QString());
        return;
    }
    GravarPDF(NomeArquivoPDF(NvNFe()->EventoNFe().Evento.Items(0).InfEvento.id, QStringLiteral("-procEventoNFe.pdf")),
              TituloPdfEvento);
}

void TNvNFeDANFEFR::GravarPDF(const QString& arquivo, const QString& titulo)
{
    report::Report& r = *relatorio_;
    r.pdfInfo.author = Sistema;
    r.pdfInfo.creator = Sistema;
    r.pdfInfo.producer = Sistema;
    r.pdfInfo.title = titulo;
    r.pdfInfo.subject = titulo;
    r.pdfInfo.keywords = titulo;
    const QString pasta = QFileInfo(arquivo).path();
    // mkpath creates the missing parent folders too and succeeds when the folder is already there.
    if (!QDir().mkpath(pasta))
        throw ENvNFeDANFEFR(u8("Erro ao gerar PDF. Diretório: %1 não pode ser criado").arg(pasta));
    // Written whole to a temporary file and put in place only when complete: a
    // failure leaves an older file of that name as it was.
    if (!r.exportPdf(arquivo))
        throw ENvNFeDANFEFR(u8("Não foi possível gravar o arquivo \"%1\".").arg(arquivo));
    // Set last, so a failure above does not announce the new file.
    SetArquivoPDF(arquivo);
}

// The pointer returned still belongs to this object, and the next preparation changes its content.
// A blank FastFile gives null here, where ImprimirDANFE would raise.
report::Report* TNvNFeDANFEFR::PreparedReport()
{
    return FastFile.trimmed().isEmpty() || !PrepararRelatorio(FastFile, nullptr) ? nullptr : relatorio_.get();
}

report::Report* TNvNFeDANFEFR::PreparedReportEvento()
{
    return FastFileEvento.trimmed().isEmpty() || !PrepararRelatorioEvento(nullptr) ? nullptr : relatorio_.get();
}

// Runs the same steps over the loaded documents as PreparedReport, with its own definition file.
report::Report* TNvNFeDANFEFR::PreparedReportInutilizacao()
{
    return FastFileInutilizacao.trimmed().isEmpty() || !PrepararRelatorio(FastFileInutilizacao, nullptr)
               ? nullptr
               : relatorio_.get();
}

} // namespace nvx::danfe
