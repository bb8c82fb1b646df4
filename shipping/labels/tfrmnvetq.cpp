/*
 * Lays out address labels and rows of three barcode labels, and sends them through NvETQ in the
 * language of the chosen printer model. An address label is complete in one call: activate, place
 * the fields, print, deactivate. A row is spread over three calls that share the active device:
 * column 1 activates it, column 3 prints and deactivates. The columns must therefore start at 1,
 * and a row that ends early has to be closed by the caller with Imprimir and Desativar. Positions
 * are tenths of a millimetre, vertical before horizontal.
 */
#include "shipping/labels/tfrmnvetq.h"
#include "core/bib/bib_textos.h"
#include "core/sistema/principal.h"
#include "shipping/labels/portaimpressora.h"
#include <QBuffer>
#include <QFile>
#include <QFileInfo>

namespace nvx::labels {

namespace {

const QString kEscola = QStringLiteral("ENTREGA NA ESCOLA");

} // namespace

TFrmNvEtq::TFrmNvEtq(std::unique_ptr<DispositivoEtiqueta> device)
    : NvETQ(std::move(device))
{
    NvETQ.setModelo(etqPpla);
    NvETQ.ETQ().Origem = ogTop;
    // Only a starting value, like the model above: Ativar replaces both before the device is
    // opened.
    NvETQ.Porta = QStringLiteral("LPT1");
}

// Any model other than "Argox" or "Zebra" selects EPL2. The port is looked up on each call, so a
// changed printer setting takes effect with the next label. All settings are made before
// NvETQ.Ativar opens the device.
void TFrmNvEtq::Ativar(const QString& modImpressora)
{
    NvETQ.ETQ().DPI = dpi203;
    if (modImpressora == QLatin1String("Argox"))
        NvETQ.setModelo(etqPpla);
    else if (modImpressora == QLatin1String("Zebra"))
        NvETQ.setModelo(etqPplb);
    else
        NvETQ.setModelo(etqEpl2);
    NvETQ.Porta = PortaEtiquetas();
    NvETQ.ETQ().LimparMemoria = true;
    NvETQ.Ativar();
}

void TFrmNvEtq::Desativar()
{
    NvETQ.Desativar();
}

void TFrmNvEtq::Imprimir()
{
    NvETQ.Imprimir(1, 600);
}

// Font 2 and the vertical multiplier 1 are fixed; only the width varies, as in the "DESTINATARIO:"
// caption, which passes 2.
void TFrmNvEtq::texto(int vertical, int horizontal, const QString& t, int multiplicadorH)
{
    NvETQ.ImprimirTexto(orNormal, 2, multiplicadorH, 1, vertical, horizontal, t);
}

void TFrmNvEtq::barras(int vertical, int horizontal, const QString& dados)
{
    NvETQ.ImprimirBarras(orNormal, QStringLiteral("E"), QStringLiteral("2"), QStringLiteral("2"), vertical,
                         horizontal, dados, 90, becSIM);
}

void TFrmNvEtq::carregaLogo()
{
    const QString arquivo = core::principal().Dirdados + QStringLiteral("logo_etiq.bmp");
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly))
        return; // no logo: the label prints without it
    QBuffer imagem;
    imagem.setData(f.readAll());
    imagem.open(QIODevice::ReadOnly);
    // The upload needs the active device, so this method runs after Ativar. The name "logo" ties
    // the stored image to the print command below; the two must stay equal.
    NvETQ.CarregarImagem(imagem, QStringLiteral("logo"), true, QLatin1Char('.') + QFileInfo(arquivo).suffix());
    NvETQ.ImprimirImagem(1, 550, 50, QStringLiteral("logo"));
}

void TFrmNvEtq::ImpEtiqArgoxP(const QString& vNome, const QString& vEnd, const QString& vBairro,
                              const QString& vCEPCIDUF, const QString& vCEP, const QString& vNomeEmpr,
                              const QString& vEndEmpr, const QString& vCepEmpr, const QString& vNF,
                              const QString& vTransp, const QString& vPeso, const QString& vCodigo,
                              const QString& vAluno)
{
    Ativar(QStringLiteral("Argox"));
    // Comes before the label fields: the image travels as a job of its own, and a file that is
    // refused raises an exception before any of the label is sent.
    carregaLogo();
    // An exact comparison: another letter case or an extra blank selects the postal layout.
    const bool escola = vTransp == kEscola;
    texto(650, 250, vNomeEmpr);
    texto(600, 250, vEndEmpr);
    texto(550, 250, vCepEmpr);
    texto(475, 30, QStringLiteral("DESTINATARIO:"), 2);
    texto(420, 30, vNome);
    if (!escola) {
        texto(380, 30, vEnd);
        texto(340, 30, vBairro);
        texto(300, 30, vCEPCIDUF);
        texto(260, 30, QStringLiteral("Aluno: ") + vAluno);
    } else {
        // The school layout drops the address lines, and the student moves up from 260 to 320 into
        // their space.
        texto(320, 30, QStringLiteral("Aluno: ") + vAluno);
    }
    texto(200, 30, QStringLiteral("Transp: ") + vTransp);
    texto(200, 600, QStringLiteral("Ped: ") + vCodigo + QStringLiteral("  NF: ") + vNF + QStringLiteral("  Peso: ") + vPeso);
    // The postal layout puts the postal code at 100 and the invoice number at 550; the school
    // layout puts the order code at 550 and the invoice number at 100. The first barcode of either
    // layout is printed even when its data is empty.
    if (!escola)
        barras(50, 100, vCEP);
    else
        barras(50, 550, vCodigo);
    // A school label leaves the postal-code place free for the invoice barcode.
    if (!vNF.trimmed().isEmpty())
        barras(50, escola ? 100 : 550, vNF);
    Imprimir();
    Desativar();
}

// The layout shared by ImpEtiqArgox2 and ImpEtiqZebra, without sender, logo or student. Unlike
// ImpEtiqArgoxP, it also leaves out a blank postal code barcode.
void TFrmNvEtq::destinatario(const QString& modelo, const QString& vNome, const QString& vEnd,
                             const QString& vBairro, const QString& vCEPCIDUF, const QString& vCEP,
                             const QString& vNF, const QString& vTransp, const QString& vPeso)
{
    Ativar(modelo);
    texto(475, 30, QStringLiteral("DESTINATARIO:"), 2);
    texto(425, 30, vNome);
    texto(375, 30, vEnd);
    texto(325, 30, vBairro);
    texto(275, 30, vCEPCIDUF);
    texto(200, 30, QStringLiteral("Transp: ") + vTransp);
    texto(200, 600, QStringLiteral("NF: ") + vNF + QStringLiteral("  Peso: ") + vPeso);
    if (!vCEP.trimmed().isEmpty())
        barras(50, 100, vCEP);
    if (!vNF.trimmed().isEmpty())
        barras(50, 550, vNF);
    Imprimir();
    Desativar();
}

void TFrmNvEtq::ImpEtiqArgox2(const QString& vNome, const QString& vEnd, const QString& vBairro,
                              const QString& vCEPCIDUF, const QString& vCEP, const QString&, const QString&,
                              const QString&, const QString& vNF, const QString& vTransp, const QString& vPeso)
{
    destinatario(QStringLiteral("Argox"), vNome, vEnd, vBairro, vCEPCIDUF, vCEP, vNF, vTransp, vPeso);
}

// The unnamed parameters are accepted and ignored, so one call prints one label whatever the final
// int holds.
void TFrmNvEtq::ImpEtiqZebra(const QString& vNome, const QString& vEnd, const QString& vBairro,
                             const QString& vCEPCIDUF, const QString& vCEP, const QString&, const QString&,
                             const QString&, const QString& vNF, const QString& vTransp, const QString& vPeso,
                             const QString&, const QString&, const QString&, const QString&, int)
{
    destinatario(QStringLiteral("Zebra"), vNome, vEnd, vBairro, vCEPCIDUF, vCEP, vNF, vTransp, vPeso);
}

void TFrmNvEtq::ImpCBArgoxP(int Col, const QString& Tit, const QString& CodBarras)
{
    if (Col == 1)
        Ativar(QStringLiteral("Argox"));
    // Columns start 35 mm apart: 0, 350 and 700. In column 3 the title stands at 710 and the
    // barcode at 715.
    const int x = (Col - 1) * 350;
    // The rest of a long title is dropped: "MEMORIAS POSTUMAS DE BRAS CUBAS" prints as "MEMORIAS
    // POSTUMAS DE".
    texto(130, x + 10, Tit.left(20));
    NvETQ.ImprimirBarras(orNormal, QStringLiteral("F"), QStringLiteral("2"), QStringLiteral("2"), 20, x + 15,
                         CodBarras, 70, becPadrao);
    if (Col == 3) {
        Imprimir();
        Desativar();
    }
}

void TFrmNvEtq::ImpBematech3(int Col, const QString& Tit, const QString& CodBarras)
{
    if (Col == 1)
        Ativar(QStringLiteral("Bematech"));
    // The last word break among the first 20 characters, else the 20th.
    qsizetype corte = 20;
    // Searches backwards, and the separator stays at the end of the first line. Short titles are
    // split too: "DOM CASMURRO" gives "DOM " and "CASMURRO". With an empty title the loop does not
    // run, so Tit.at is not reached.
    for (qsizetype i = std::min<qsizetype>(20, Tit.size()); i >= 1; --i)
        if (Bib::EhSeparador(Tit.at(i - 1))) {
            corte = i;
            break;
        }
    // The three columns start at 50, 400 and 750.
    const int x = (Col - 1) * 350 + 50;
    texto(50, x, Tit.left(corte));
    // Takes at most 20 characters after the cut and drops the rest; when nothing is left, an empty
    // text is placed.
    texto(80, x, Tit.mid(corte, 20));
    NvETQ.ImprimirBarras(orNormal, QStringLiteral("E30"), QStringLiteral("2"), QStringLiteral("2"), 120, x,
                         CodBarras, 80, becSIM);
    if (Col == 3) {
        Imprimir();
        Desativar();
    }
}

} // namespace nvx::labels
