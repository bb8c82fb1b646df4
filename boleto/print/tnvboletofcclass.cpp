/*
 * Keeps the output settings and names that the print engines share, and turns a PDF request into
 * an ordinary print run. GerarPDF switches the settings to PDF, fixes the file name and calls the
 * virtual Imprimir, where a derived engine does the drawing. A scope guard puts the settings back
 * afterwards, also when an exception passes through. The full path is worked out on first use and
 * kept until a new name is set.
 */
#include "boleto/print/tnvboletofcclass.h"

#include "boleto/component/envboletoexception.h"
#include "boleto/component/tnvbanco.h"
#include "boleto/component/tnvboleto.h"
#include "platform/base/installsettings.h"
#include "platform/base/programfolder.h"
#include "platform/base/utf8.h"


namespace nvx::boleto {

namespace {

// Lets names written with backslashes be split at "/" like the others.
QString barrasNormais(const QString& caminho)
{
    QString s = caminho;
    s.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return s;
}

// The engine's output settings, put back when the scope ends.
class SaidaSalva {
public:
    explicit SaidaSalva(TNvBoletoFCClass& fc)
        : fc_(fc), filtro_(fc.Filtro), preview_(fc.MostrarPreview), setup_(fc.MostrarSetup),
          impressora_(fc.PrinterName)
    {
    }
    // Runs on exceptions too. The file name is not saved, so the one GerarPDF sets remains.
    ~SaidaSalva()
    {
        fc_.Filtro = filtro_;
        fc_.MostrarPreview = preview_;
        fc_.MostrarSetup = setup_;
        fc_.PrinterName = impressora_;
    }
    SaidaSalva(const SaidaSalva&) = delete;
    SaidaSalva& operator=(const SaidaSalva&) = delete;

private:
    TNvBoletoFCClass& fc_;
    TNvBoletoFCFiltro filtro_;
    bool preview_, setup_;
    QString impressora_;
};

} // namespace

TNvBoletoFCClass::TNvBoletoFCClass()
    : SoftwareHouse(installSettings().value(QStringLiteral("BoletoSoftwareHouse"), QStringLiteral("www.nvx.com.br")))
{
}

void TNvBoletoFCClass::setDirLogo(const QString& pasta)
{
    // Trimming comes first, otherwise a blank after the last separator would hide it from the
    // loop.
    QString s = pasta.trimmed();
    while (s.endsWith(QLatin1Char('\\')) || s.endsWith(QLatin1Char('/')))
        s.chop(1);
    dirLogo_ = s;
}

QString TNvBoletoFCClass::ArquivoLogo() const
{
    // Without a linked component the number is 0 and the file 000.bmp; bank 33 gives 033.bmp.
    const int banco = NvBoleto() ? NvBoleto()->Banco().Numero() : 0;
    return barrasNormais(dirLogo_) + QLatin1Char('/') + QStringLiteral("%1.bmp").arg(banco, 3, 10, QLatin1Char('0'));
}

void TNvBoletoFCClass::CarregaLogo(QImage& imagem, int banco) const
{
    // Found without regard to case: logo folders come over from the old system.
    const QString arquivo =
        findFileNoCase(barrasNormais(dirLogo_), QStringLiteral("%1.bmp").arg(banco, 3, 10, QLatin1Char('0')));
    // Loaded apart, so an unreadable file leaves `imagem` untouched.
    QImage logo;
    if (!arquivo.isEmpty() && logo.load(arquivo))
        imagem = logo;
}

QString TNvBoletoFCClass::NomeArquivo() const
{
    if (caminho_.isEmpty()) {
        const QString nome = barrasNormais(nomeArquivo_);
        const qsizetype barra = nome.lastIndexOf(QLatin1Char('/'));
        // Without a separator `barra` is -1, and mid(0) below takes the whole name.
        const QString pasta = barra >= 0 ? nome.left(barra + 1) : programFolder();
        QString arquivo = nome.mid(barra + 1).trimmed();
        if (arquivo.isEmpty())
            arquivo = QStringLiteral("boleto");
        caminho_ = QString(withTrailingSlash(pasta) + arquivo).trimmed();
    }
    return caminho_;
}

void TNvBoletoFCClass::setNomeArquivo(const QString& nome)
{
    nomeArquivo_ = nome.trimmed();
    // Drops the cached path; otherwise NomeArquivo would go on answering the old one.
    caminho_.clear();
}

void TNvBoletoFCClass::Imprimir()
{
    if (!NvBoleto())
        throw ENvBoletoException(u8("Componente não está associado a NvBoleto"));
    if (NvBoleto()->ListadeBoletos().Count() == 0)
        throw ENvBoletoException(u8("Lista de Boletos está vazia"));
}

void TNvBoletoFCClass::GerarPDF()
{
    if (!NvBoleto())
        throw ENvBoletoException(u8("Componente não está associado a NvBoleto"));
    // Stands before the changes and the empty-list check, so that refusal restores the settings
    // too.
    SaidaSalva salva(*this);
    Filtro = TNvBoletoFCFiltro::fiPDF;
    MostrarPreview = false;
    MostrarSetup = false;
    PrinterName.clear();
    if (NvBoleto()->ListadeBoletos().Count() == 0)
        throw ENvBoletoException(u8("Lista de Boletos está vazia"));
    QString nome = NomeArquivo();
    const qsizetype barra = nome.lastIndexOf(QLatin1Char('/'));
    const qsizetype ponto = nome.lastIndexOf(QLatin1Char('.'));
    // A dot counts only after the last slash: "/a.b/lote" becomes "/a.b/lote.pdf", and "LOTE.PDF"
    // becomes "LOTE.pdf".
    if (ponto > barra)
        nome.truncate(ponto);
    setNomeArquivo(nome + QStringLiteral(".pdf"));
    Imprimir();
}

} // namespace nvx::boleto
