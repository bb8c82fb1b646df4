#pragma once
#include <QString>

class QFont;
class QImage;

namespace nvx::report {
class Report;
class ReportElement;
struct ReportContext;
}

namespace nvx::danfe {

class TExpandeLogoMarcaConfig;
class TNvDFeReport;
class TRLReport;
struct TRLPDFFilter;

// The routines that apply the report options of a fiscal rendering to every
// banded layout: printer, copies, margins, the PDF file, the logo, fonts that
// must fit and texts spread across a line. They keep no state.
class TDFeReportFortes {
public:
    // Progress window = MostraStatus; printer dialog = MostraSetup without
    // MostraPreview; the printer Impressora names, when it names one; copies =
    // NumCopias when above 0. The pages always print one-sided.
    static void AjustarReport(TRLReport& relatorio, const TNvDFeReport& opcoes);
    // The four margins of the options (millimetres) on the report.
    static void AjustarMargem(report::Report& relatorio, const TNvDFeReport& opcoes);
    // Points the filter at the trimmed file name: a name without folder goes to
    // the program folder, and the folder is created when missing. Raises
    // ENvDFeException "Erro ao gerar PDF. Arquivo não informado" for a blank
    // name and "Erro ao gerar PDF. Diretório: <folder> não pode ser criado" when
    // the folder cannot be made; the filter's progress window = MostraStatus.
    static void AjustarFiltroPDF(TRLPDFFilter& filtro, const TNvDFeReport& opcoes, const QString& arquivo);
    // Clears the image, then loads the logo: the file the text names, or else
    // the text's own bytes (one byte a character) as picture data. False for a
    // blank text and for data that is no picture (the image stays clear).
    static bool CarregarLogo(QImage& imagem, const QString& logo);
    // Lowers the memo's font one point at a time, while it is above the minimum
    // (at least 1) and the memo's text (as printed for `ctx`) is wider than the
    // memo.
    static void DiminuirFonteSeNecessario(report::ReportElement& memo, int tamanhoMinimo,
                                          const report::ReportContext& ctx);
    // The text with "|" separators spread to the widest character count whose
    // drawing in the font stays narrower than `largura` pixels.
    static QString EspacejarTextoGrafico(const QString& texto, int largura, const QFont& fonte);
    // The logo's scaling and stretching, and its box when the configuration
    // gives one (any measure above 0).
    static void AjustarLogo(report::ReportElement& imagem, const TExpandeLogoMarcaConfig& config);
};

} // namespace nvx::danfe
