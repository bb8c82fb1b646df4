#pragma once
// The base of the boleto print engines: output settings, logo and file naming,
// and the PDF routine that runs the engine's printing into a file.
#include "boleto/component/tnvboletomotor.h"

#include <QImage>
#include <QString>

namespace nvx::boleto {

enum class TNvBoletoFCFiltro { fiNenhum = 0, fiPDF = 1 };

class TNvBoletoFCClass : public TNvBoletoMotor {
public:
    TNvBoletoFCClass();

    bool MostrarPreview = true;
    bool MostrarSetup = true;
    bool MostrarProgresso = true;
    int NumCopias = 1;
    // The output kind; fiPDF only while GerarPDF runs.
    TNvBoletoFCFiltro Filtro = TNvBoletoFCFiltro::fiNenhum;
    // Printed vertically on the left margin of the standard page (an installation setting).
    QString SoftwareHouse;
    // Empty keeps the current printer.
    QString PrinterName;

    const QString& DirLogo() const { return dirLogo_; }
    // Trimmed, without trailing "\" or "/".
    void setDirLogo(const QString& pasta);
    // DirLogo + "/" + the component's bank number in three digits + ".bmp".
    QString ArquivoLogo() const;
    // The logo of the bank into `imagem` when its file exists; otherwise `imagem`
    // is left as it is (a missing logo is not an error).
    void CarregaLogo(QImage& imagem, int banco) const;

    // The full path: the folder of the stored name (the program folder when it has
    // none) and its file name ("boleto" when it has none).
    QString NomeArquivo() const;
    void setNomeArquivo(const QString& nome);

    // Checks the link and the list.
    void Imprimir() override;
    // Every title into one PDF named NomeArquivo with the extension ".pdf"; the
    // output settings are restored on every way out.
    void GerarPDF() override;

private:
    QString dirLogo_;
    QString nomeArquivo_;
    mutable QString caminho_;
};

} // namespace nvx::boleto
