#pragma once
#include "fiscal/printing/danfe/base/tcasasdecimais.h"
#include "fiscal/printing/danfe/base/texpandelogomarcaconfig.h"

#include <QByteArray>
#include <QString>

class QImage;

namespace nvx::danfe {

// The base of every printed rendering of a fiscal document: printer and copies,
// preview and set-up switches, the PDF folder and file name, margins, logo,
// the footer's credit and contact texts and the decimal rules.
class TNvDFeReport {
public:
    TNvDFeReport() = default;
    virtual ~TNvDFeReport() = default;
    TNvDFeReport(const TNvDFeReport&) = delete;
    TNvDFeReport& operator=(const TNvDFeReport&) = delete;

    // The credit line printed when the installation sets none.
    static QString SistemaPadrao();

    QString Impressora;
    bool MostraPreview = true;
    bool MostraSetup = false;
    bool MostraStatus = true;
    bool UsaSeparadorPathPDF = false;
    QString Logo; // a file name, or the picture data itself
    QString Sistema = SistemaPadrao();
    QString Usuario;
    QString Fax;
    QString Site;
    QString Email;
    bool ExpandeLogoMarca = false;
    bool AlterarEscalaPadrao = false;
    int NovaEscala = 96;
    bool FormularioContinuo = false;

    // The logo's bytes: those of the file Logo names, or else Logo's own text
    // (one byte a character), which may carry the picture data.
    QByteArray DadosLogo() const;
    // The logo's picture: the file Logo names, or else Logo's own text taken as
    // the picture's bytes (one byte a character). Only a PNG, JPEG or BMP
    // picture is taken; anything else gives a null image and the layout prints
    // no logo.
    QImage ImagemLogo() const;

    int NumCopias() const { return numCopias_; }
    // A negative count is ignored.
    void SetNumCopias(int valor);

    // Margins in millimetres; every value written is kept, zero included.
    double MargemInferior() const { return margemInferior_; }
    void SetMargemInferior(double valor) { margemInferior_ = valor; }
    double MargemSuperior() const { return margemSuperior_; }
    void SetMargemSuperior(double valor) { margemSuperior_ = valor; }
    double MargemEsquerda() const { return margemEsquerda_; }
    void SetMargemEsquerda(double valor) { margemEsquerda_ = valor; }
    double MargemDireita() const { return margemDireita_; }
    void SetMargemDireita(double valor) { margemDireita_ = valor; }

    TCasasDecimais& CasasDecimais() { return casasDecimais_; }
    const TCasasDecimais& CasasDecimais() const { return casasDecimais_; }
    TExpandeLogoMarcaConfig& ExpandeLogoMarcaConfig() { return expandeLogoMarcaConfig_; }
    const TExpandeLogoMarcaConfig& ExpandeLogoMarcaConfig() const { return expandeLogoMarcaConfig_; }

    // The PDF folder, always ending in "/" ("\" is read as "/"): the value
    // stored, or the program folder + "pdf/" when none is, passed through
    // PathPDFComSeparador. Writing a full file name (one with an extension)
    // keeps its folder here and its name in NomeDocumento; a blank value
    // leaves the folder unchanged.
    QString PathPDF() const;
    void SetPathPDF(const QString& valor);
    // The job name and PDF file name, always with an extension (".pdf" added
    // when it has none); a folder written with it goes to PathPDF; a blank
    // value leaves it unchanged.
    QString NomeDocumento() const { return nomeDocumento_; }
    void SetNomeDocumento(const QString& valor);
    // The full name a PDF is written under: PathPDF + NomeDocumento when one is
    // set, else + the digits of the document's identifier and the suffix
    // ("NFe3520..." and "-nfe.pdf" give "3520...-nfe.pdf"). A batch in one
    // file is named after its last document.
    QString NomeArquivoPDF(const QString& identificador, const QString& sufixo) const;
    // The full name of the last PDF file written.
    QString ArquivoPDF() const { return arquivoPDF_; }

protected:
    // The PDF folder with the document's own sub-folder; the base answers it unchanged.
    virtual QString PathPDFComSeparador(const QString& pasta) const { return pasta; }
    void SetArquivoPDF(const QString& arquivo) { arquivoPDF_ = arquivo; }

private:
    QString pathPDF_;
    QString nomeDocumento_;
    QString arquivoPDF_;
    int numCopias_ = 1;
    double margemInferior_ = 8.0;
    double margemSuperior_ = 8.0;
    double margemEsquerda_ = 6.0;
    double margemDireita_ = 5.1;
    TCasasDecimais casasDecimais_;
    TExpandeLogoMarcaConfig expandeLogoMarcaConfig_;
};

} // namespace nvx::danfe
