#include "fiscal/printing/danfe/tdfereportfortes.h"

#include "fiscal/nfe_model/envdfeexception.h"
#include "fiscal/printing/danfe/base/texpandelogomarcaconfig.h"
#include "fiscal/printing/danfe/bandasrl.h"
#include "fiscal/printing/danfe/base/tnvdfereport.h"
#include "fiscal/printing/danfe/regraslinha.h"
#include "fiscal/printing/danfe/trlreport.h"
#include "platform/base/programfolder.h"
#include "platform/base/utf8.h"
#include "platform/report/reportelement.h"

#include <QDir>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QImage>

namespace nvx::danfe {

namespace {

constexpr qreal PixelsMm = 96.0 / 25.4;

// The width of the widest line of the text drawn in the font.
qreal LarguraTexto(const QString& texto, const QFont& fonte)
{
    const QFontMetricsF medidas(fonte);
    qreal maior = 0;
    for (const QString& linha : QString(texto).replace(QLatin1Char('\r'), QString()).split(QLatin1Char('\n')))
        maior = std::max(maior, medidas.horizontalAdvance(linha));
    return maior;
}

} // namespace

void TDFeReportFortes::AjustarReport(TRLReport& relatorio, const TNvDFeReport& opcoes)
{
    relatorio.ShowProgress = opcoes.MostraStatus;
    relatorio.PrintDialog = opcoes.MostraSetup && !opcoes.MostraPreview;
    const QString impressora = opcoes.Impressora.trimmed();
    if (!impressora.isEmpty() && impressora != relatorio.printerName)
        relatorio.printerName = impressora;
    if (opcoes.NumCopias() > 0)
        relatorio.copies = opcoes.NumCopias();
}

void TDFeReportFortes::AjustarMargem(report::Report& relatorio, const TNvDFeReport& opcoes)
{
    relatorio.margins = QMarginsF(opcoes.MargemEsquerda() * PixelsMm, opcoes.MargemSuperior() * PixelsMm,
                                  opcoes.MargemDireita() * PixelsMm, opcoes.MargemInferior() * PixelsMm);
}

void TDFeReportFortes::AjustarFiltroPDF(TRLPDFFilter& filtro, const TNvDFeReport& opcoes, const QString& arquivo)
{
    QString nome = arquivo.trimmed();
    if (nome.isEmpty())
        throw nfe::ENvDFeException(u8("Erro ao gerar PDF. Arquivo não informado"));
    nome.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (!nome.contains(QLatin1Char('/')))
        nome = programFolder() + nome;
    const QString pasta = QFileInfo(nome).path();
    if (!QDir().mkpath(pasta) || !QFileInfo(pasta).isDir())
        throw nfe::ENvDFeException(u8("Erro ao gerar PDF. Diretório: %1 não pode ser criado").arg(pasta));
    filtro.ShowProgress = opcoes.MostraStatus;
    filtro.FileName = nome;
}

bool TDFeReportFortes::CarregarLogo(QImage& imagem, const QString& logo)
{
    imagem = QImage();
    if (logo.trimmed().isEmpty())
        return false;
    // Picture bytes are no file name (and carry characters no name holds).
    if (!logo.contains(QChar(0)) && QFileInfo(logo).isFile())
        return imagem.load(logo);
    // Picture data carried in the text itself, one byte a character.
    if (!imagem.loadFromData(logo.toLatin1()))
        imagem = QImage();
    return !imagem.isNull();
}

void TDFeReportFortes::DiminuirFonteSeNecessario(report::ReportElement& memo, int tamanhoMinimo,
                                                 const report::ReportContext& ctx)
{
    const int minimo = std::max(1, tamanhoMinimo);
    const QString texto = memo.text(ctx);
    while (PontosRL(memo.font) > minimo && LarguraTexto(texto, memo.font) > memo.rect.width())
        DefinirPontosRL(memo.font, PontosRL(memo.font) - 1);
}

QString TDFeReportFortes::EspacejarTextoGrafico(const QString& texto, int largura, const QFont& fonte)
{
    // The widest count of characters whose line stays narrower than the room;
    // the line starts at the text's own length. Each character more adds about
    // one blank's width, so the count is first guessed from that width and then
    // moved one character at a time to the last one that fits.
    const int inicio = int(texto.size());
    auto linha = [&](int colunas) { return Justifica(texto, colunas, QLatin1Char('|')); };
    auto cabe = [&](int colunas) { return LarguraTexto(linha(colunas), fonte) < largura; };
    if (largura <= 0 || !cabe(inicio + 1))
        return linha(inicio);
    const qreal branco = std::max<qreal>(1, QFontMetricsF(fonte).horizontalAdvance(QLatin1Char(' ')));
    int colunas = std::max(inicio + 1, inicio + int((largura - LarguraTexto(linha(inicio), fonte)) / branco));
    while (colunas > inicio + 1 && !cabe(colunas))
        --colunas;
    while (cabe(colunas + 1))
        ++colunas;
    return linha(colunas);
}

void TDFeReportFortes::AjustarLogo(report::ReportElement& imagem, const TExpandeLogoMarcaConfig& config)
{
    // Scaled keeps the picture's proportions; stretched fills the box. Neither
    // shows the picture at its own size, made smaller only when it does not fit.
    imagem.center = config.Dimensionar || !config.Esticar;
    if (!config.UsaCaixaDoLayout())
        imagem.rect = QRectF(config.Esquerda, config.Topo, config.Largura, config.Altura);
}

} // namespace nvx::danfe
