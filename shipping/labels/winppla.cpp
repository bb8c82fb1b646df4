/*
 * Collects one label's pictures and records, then prints them as a single job. CreatePrn empties
 * both lists, the drawing calls add to them, Print_Out assembles and sends them, and ClosePrn
 * empties them again. Text goes out as a picture, so like a BMP it needs a load in graficos_ and a
 * print record in campos_ under the same name. The heat set by Set_Darkness lives in the writer
 * and is not reset by CreatePrn.
 */
#include "shipping/labels/winppla.h"
#include "core/sistema/principal.h"
#include "fiscal/printing/imagem/nvimage.h"
#include "shipping/labels/envetq.h"
#include "shipping/labels/portaimpressora.h"
#include "shipping/labels/textoetiqueta.h"
#include "shipping/labels/tnvetqppla.h"
#include <QFile>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>

namespace nvx::labels {

namespace {

// The printer's resolution: 203 dots to the inch.
int pontos(int centesimos)
{
    // Adding 50 rounds to the nearest dot: 50 hundredths are 101.5 dots and give 102.
    return (centesimos * 203 + 50) / 100;
}

// A text drawn black on white in a line `altura` dots high, without smoothing, as
// raster rows (1 a printed dot).
imagem::Raster desenhaTexto(const QString& texto, const QString& fonte, int altura, int peso, bool italico,
                            bool sublinhado, bool riscado)
{
    QFont f(fonte.compare(QLatin1String("Arial"), Qt::CaseInsensitive) == 0 ? QStringLiteral("Liberation Sans")
                                                                            : fonte);
    f.setStyleStrategy(QFont::NoAntialias);
    f.setWeight(QFont::Weight(std::clamp(peso, 100, 900)));
    f.setItalic(italico);
    f.setUnderline(sublinhado);
    f.setStrikeOut(riscado);
    f.setPixelSize(altura);
    const QFontMetricsF medida(f);
    // The first size is a trial: the font is measured at it, then scaled so that ascent plus
    // descent fill the line. With a height of 40 and a measure of 46, the size becomes 35.
    f.setPixelSize(std::max(1, qRound(altura * altura / (medida.ascent() + medida.descent()))));
    const QFontMetricsF m(f);
    QImage imagem(std::max(1, int(std::ceil(m.horizontalAdvance(texto)))), altura, QImage::Format_Grayscale8);
    imagem.fill(Qt::white);
    QPainter p(&imagem);
    p.setRenderHint(QPainter::TextAntialiasing, false);
    p.setFont(f);
    p.setPen(Qt::black);
    p.drawText(QPointF(0, m.ascent()), texto);
    p.end();
    return imagem::ImagemParaRaster(imagem, true, 127);
}

TNvETQOrientacao orientacao(int o)
{
    // The codes are not the enumerator values, so a cast would not do; the writer's rotacao turns
    // the results back into the digits 2, 3 and 4.
    switch (o) {
    case 2: return or270;
    case 3: return or180;
    case 4: return or90;
    default: return orNormal;
    }
}

} // namespace

WinPpla::WinPpla(std::unique_ptr<DispositivoEtiqueta> device)
    : etq_(std::move(device))
{
    etq_.setModelo(etqPpla);
}

int WinPpla::emDecimos(int centesimos)
{
    // An inch is 254 tenths of a millimetre, so 50 hundredths give 127.
    return (centesimos * 254 + 50) / 100;
}

void WinPpla::CreatePrn(int, const QString&)
{
    graficos_.clear();
    campos_.clear();
}

void WinPpla::Set_Darkness(int escurecimento)
{
    ppla().Temperatura = escurecimento;
}

void WinPpla::Get_Graphic(int x, int y, int, char, const QString& arquivo)
{
    QFile f(core::principal().Dirdados + arquivo);
    // Returning before either list is touched keeps load and print record paired.
    if (!f.open(QIODevice::ReadOnly))
        return;
    graficos_ += ppla().ComandoCarregarImagem(f, arquivo, false, QStringLiteral(".bmp"));
    campos_ << ppla().ComandoImprimirImagem(1, emDecimos(y), emDecimos(x), arquivo);
}

void WinPpla::Prn_Text_TrueType(int x, int y, int tamanho, const QString& fonte, int, int peso, int italico,
                                int sublinhado, int riscado, const QString& identificador, const QString& texto, int)
{
    // Line breaks and other control characters would draw nothing sensible.
    QString t = texto;
    for (QChar& c : t)
        if (c.unicode() < 32)
            c = QLatin1Char(' ');
    if (t.trimmed().isEmpty())
        return;
    const imagem::Raster r =
        desenhaTexto(t, fonte, pontos(tamanho), peso, italico != 0, sublinhado != 0, riscado != 0);
    // Two texts of one job need identifiers that still differ after NomeImagem, or they share one
    // name in the printer.
    graficos_ += TNvETQPpla::ComandoCarregarRaster(identificador, r);
    campos_ << ppla().ComandoImprimirImagem(1, emDecimos(y), emDecimos(x), identificador);
}

void WinPpla::Prn_Barcode(int x, int y, int orient, char tipo, int fina, int larga, int altura, char, int,
                          const QString& dados)
{
    const QChar letra = QLatin1Char(tipo);
    // The wide bar goes before the narrow one and y before x, the reverse of this method's own
    // parameters.
    campos_ << ppla().ComandoImprimirBarras(orientacao(orient), QString(letra), larga, fina, emDecimos(y),
                                            emDecimos(x), DadosCodBarras(dados), emDecimos(altura),
                                            letra.isLower() ? becNAO : becSIM);
}

void WinPpla::Print_Out(int, int copias, int, int)
{
    // The graphics are loaded before the label; the memory is cleared once it has printed.
    ppla().LimparMemoria = false;
    QByteArray rotulo = ppla().ComandosIniciarEtiqueta() + "\r\n";
    for (const QByteArray& c : campos_)
        rotulo += c + "\r\n";
    rotulo += ppla().ComandosFinalizarEtiqueta(copias, 0) + "\r\n" + ppla().ComandoLimparMemoria() + "\r\n";
    // The graphics stay out of this step: their lines already end in CR.
    const QByteArray job = graficos_ + ppla().TratarComandoAntesDeEnviar(rotulo);

    etq_.Porta = PortaEtiquetas();
    etq_.Ativar();
    // Declared once the port is open, so its destructor closes the port also when Enviar throws.
    // Errors are swallowed there, as an exception leaving this destructor would end the program.
    struct Desativa {
        TNvETQ& e;
        ~Desativa()
        {
            try {
                e.Desativar();
            } catch (...) {
            }
        }
    } desativa{etq_};
    etq_.Device().Enviar(job);
}

void WinPpla::ClosePrn()
{
    CreatePrn(0, QString());
}

} // namespace nvx::labels
