#pragma once
#include "fiscal/printing/danfe/conjunto.h"
#include "fiscal/printing/danfe/tnvnfedanfeclass.h"

#include <QString>
#include <memory>

namespace nvx::report {
class Report;
class ReportDefinition;
}

namespace nvx::danfe {

class TNvNFeFRClass;

// How report pages map to paper, and the preview's first zoom and border buttons.
enum TfrxPrintMode { pmDefault, pmSplit, pmJoin, pmScale };
enum TfrxZoomMode { zmDefault, zmWholePage, zmPageWidth, zmManyPages };
enum TBorderIcon { biSystemMenu, biMinimize, biMaximize, biHelp };
using TBorderIcons = TConjunto<TBorderIcon>;

// The DANFE of an NF-e laid out by a report definition file of the program's own
// format ("report/DANFeRetrato.fr3"), filled with the named datasets of the
// builder: previewed, printed or written as PDF. Without a document every
// document loaded in the fiscal component goes into one report, in order.
//
//   TNvNFeDANFEFR danfe;
//   danfe.FastFile = programFolder() + "Report/DANFeRetrato.fr3";
//   nvnfe.SetDANFE(&danfe);
//   nvnfe.NotasFiscais().ImprimirPDF();   // danfe.ArquivoPDF() names the file
//
// Failures raise ENvNFeDANFEFR with the message for the user; nothing is
// printed and no PDF is written then.
class TNvNFeDANFEFR : public TNvNFeDANFEClass {
public:
    TNvNFeDANFEFR();
    ~TNvNFeDANFEFR() override;

    // The definition file's path, or the definition itself: a text that, trimmed,
    // begins with "<".
    QString FastFile;
    QString FastFileEvento;
    QString FastFileInutilizacao;
    bool IncorporarBackgroundPdf = true;
    bool IncorporarFontesPdf = true;
    bool OtimizaImpressaoPdf = true;
    TfrxPrintMode PrintMode = pmDefault;
    int PrintOnSheet = 0;
    TBorderIcons BorderIcon{biSystemMenu, biMinimize, biMaximize};
    bool ExibeCaptionButton = false;
    TfrxZoomMode ZoomModePadrao = zmDefault;
    bool ThreadSafe = false;
    int EspessuraBorda = 1;
    // Appended to the status message the DANFE prints.
    QString MarcaDaguaMSG;

    // Previews (MostraPreview) or prints the DANFE of the document, or of every
    // document of the linked component.
    void ImprimirDANFE(const nfe::TNFe* NFe = nullptr) override;
    void ImprimirDANFEResumido(const nfe::TNFe* NFe = nullptr) override;
    // Writes the PDF under PathPDF, named NomeDocumento or after the (last)
    // document's key + "-nfe.pdf"; ArquivoPDF names it, empty when nothing was
    // prepared.
    void ImprimirDANFEPDF(const nfe::TNFe* NFe = nullptr) override;

    // Previews or prints the events of the linked component's event list, with
    // its first document, if any, for the issuer and recipient (the argument is
    // not used).
    void ImprimirEVENTO(const nfe::TNFe* NFe = nullptr) override;
    // Writes the events' PDF, with the given document or the first of the
    // list, under PathPDF, named NomeDocumento or after the first event's
    // identifier + "-procEventoNFe.pdf".
    void ImprimirEVENTOPDF(const nfe::TNFe* NFe = nullptr) override;

    // The report prepared from each file for every document of the linked
    // component; nothing when the file name is blank or nothing was prepared.
    report::Report* PreparedReport();
    report::Report* PreparedReportEvento();
    report::Report* PreparedReportInutilizacao();

    TNvNFeFRClass& FRClass() const { return *frClass_; }
    report::Report& Relatorio() const { return *relatorio_; }

protected:
    QString NomeClasse() const override { return QStringLiteral("TNvNFeDANFEFR"); }

private:
    // Preparing steps: datasets registered, the definition laid out, the print
    // options applied, the document (or every document) filled and prepared, the
    // margins set. False when nothing was prepared.
    bool PrepararRelatorio(const QString& arquivo, const nfe::TNFe* NFe);
    // The event report: the definition laid out, the print options applied,
    // Eventos filled, the document datasets filled for the document (or
    // emptied without one: no other document's data prints) with PossuiNFe
    // 'S' or 'N', prepared with the margins. False when nothing was prepared.
    bool PrepararRelatorioEvento(const nfe::TNFe* NFe);
    void RegistrarDataSets();
    // The print options of the DANFE shared by the event report.
    void AplicarOpcoes();
    // The definition of the file (or the inline text); raises when there is none
    // or it cannot be used, naming the report ("DANFE", "EVENTO").
    std::shared_ptr<const report::ReportDefinition> CarregarDefinicao(const QString& arquivo,
                                                                      const QString& relatorio) const;
    // Lays the definition into the report and checks the datasets it names.
    void AplicarDefinicao(const report::ReportDefinition& definicao, const QString& arquivo,
                          const QString& relatorio);
    void Mostrar();
    // Writes the prepared report as the PDF `arquivo` with the title; raises
    // when its folder cannot be created or the file cannot be written.
    void GravarPDF(const QString& arquivo, const QString& titulo);

    std::unique_ptr<report::Report> relatorio_;
    std::unique_ptr<TNvNFeFRClass> frClass_;
    const nfe::TNFe* atual_ = nullptr;   // the document filled last
};

} // namespace nvx::danfe
