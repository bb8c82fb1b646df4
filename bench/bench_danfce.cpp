// DANFC-e figures. The receipt: ImprimirDANFE of a 30-item NFC-e on an Epson
// receipt printer reached over TCP on 127.0.0.1, from the call to the last byte
// the printer received, beside TNvPosPrinter::Imprimir of the same tagged text
// alone. Goal: within 1.5 times the printer alone and under 200 ms (the person
// waits at the counter); the run's line shows the ratio ("x_impressora") and
// whether the goal is met ("meta" 1). The PDF: ImprimirDANFEPDF of a 100-item
// NFC-e on the 80 mm banded layout, beside the same receipt drawn by plain
// QPainter calls on a QPdfWriter (the same texts, fonts, page and QR picture).
// Goal: within 2 times the plain drawing ("x_qpainter", "meta" 1).
#include "bench/danfebench.h"
#include "bench/impressorarede.h"
#include "fiscal/nfe_model/tests/documentonfe.h"
#include "fiscal/nfe_model/tnfe.h"
#include "fiscal/nfe_services/tnvnfe.h"
#include "fiscal/printing/danfe/tests/documentosdanfe.h"
#include "fiscal/printing/danfe/base/formatomascara.h"
#include "fiscal/printing/danfe/base/rotinasdfereport.h"
#include "fiscal/printing/danfe/tnvnfedanfcefortes.h"
#include "fiscal/printing/danfe/tnvnfedanfeescpos.h"
#include "fiscal/printing/posprinter/tnvposprinter.h"
#include "platform/testing/screendriver.h"

#include <QFile>
#include <QFontMetricsF>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>

using namespace nvx;
using namespace nvx::nfe;

namespace {

// The counter's NFC-e: 30 books, authorised, with its QR code.
void PreencherDanfce(TNFe& nfe)
{
    teste::PreencherNFCe(nfe);
    nfe.Ide.tpAmb = taProducao;
    for (int i = 3; i <= 30; ++i)
        teste::AdicionarItem(nfe, i).Prod.xProd = QStringLiteral("Clássicos de bolso, volume %1").arg(i);
    nfe.Total.ICMSTot.vProd = Currency::fromUnits(91 * 30);
    nfe.Total.ICMSTot.vNF = nfe.Total.ICMSTot.vProd;
    nfe.pag[0].vPag = nfe.Total.ICMSTot.vNF;
    nfe.pag.vTroco = Currency();
    danfe::teste::AtualizarChave(nfe);
    const QString chave = nfe.infNFe.ID.mid(3);
    nfe.infNFeSupl.urlChave = QStringLiteral("www.fazenda.sp.gov.br/nfce/consulta");
    nfe.infNFeSupl.qrCode = QStringLiteral("https://www.nfce.fazenda.sp.gov.br/qrcode?p=") + chave +
                            QStringLiteral("|2|1|1|3F1A5C2B9D8E7F6A5B4C3D2E1F0A9B8C7D6E5F4A");
    nfe.procNFe.nProt = QStringLiteral("135260000054321");
    nfe.procNFe.dhRecbto = TDateTime::fromParts(2026, 3, 5, 14, 8, 0);
}

// The DANFE on an Epson printer of 48 columns (64 condensed) over the network.
struct Balcao {
    ImpressoraRede rede;
    TNvNFe componente;
    posprinter::TNvPosPrinter impressora;
    danfe::TNvNFeDANFeESCPOS danfce;
    TNFe nfe;
    qint64 enviados = 0;

    Balcao()
    {
        impressora.setModelo(posprinter::ppEscPosEpson);
        impressora.setPorta(QStringLiteral("TCP:127.0.0.1:%1").arg(rede.porta()));
        impressora.Ativar();
        // Activation clears the hook: set after it, counting and letting the bytes go.
        impressora.OnEnviarStringDevice = [this](const QByteArray& b) {
            enviados += b.size();
            return false;
        };
        danfce.SetPosPrinter(&impressora);
        danfce.SetNvNFe(&componente);
        PreencherDanfce(nfe);
    }
    ~Balcao() { impressora.Desativar(); }

    // The tagged lines the DANFE gives the printer for the receipt.
    QStringList Linhas()
    {
        QStringList linhas;
        posprinter::TNvPosPrinter captura;
        captura.setModelo(posprinter::ppEscPosEpson);
        captura.setPorta(QStringLiteral("NULL"));
        captura.Buffer().setOnChange([&] { linhas = captura.Buffer().Linhas(); });
        danfe::TNvNFeDANFeESCPOS d;
        d.SetPosPrinter(&captura);
        d.ImprimirDANFE(&nfe);
        return linhas;
    }
};

// Times `imprime` from the call to the last byte received; the mean in seconds.
template <class Imprime>
double Mede(benchmark::State& state, Balcao& b, Imprime&& imprime)
{
    double total = 0;
    for (auto _ : state) {
        const qint64 antes = b.enviados;
        const auto inicio = std::chrono::steady_clock::now();
        imprime();
        b.rede.espera(b.enviados);
        const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - inicio).count();
        state.SetIterationTime(s);
        total += s;
        state.counters["bytes"] = double(b.enviados - antes);
    }
    return total / double(state.iterations());
}

double impressoraSo = 0;

void BM_ReciboImpressoraSo(benchmark::State& state)
{
    Balcao b;
    const QStringList linhas = b.Linhas();
    impressoraSo = Mede(state, b, [&] {
        for (const QString& l : linhas)
            b.impressora.Buffer().Add(l);
        b.impressora.Imprimir(QString(), false, true, true, 1);
    });
    state.counters["linhas"] = double(linhas.size());
}

void BM_ReciboDanfce(benchmark::State& state)
{
    Balcao b;
    const double media = Mede(state, b, [&] { b.danfce.ImprimirDANFE(&b.nfe); });
    if (impressoraSo <= 0 || media <= 0)
        return;
    const double razao = media / impressoraSo;
    const bool meta = razao <= 1.5 && media < 0.2;
    state.counters["x_impressora"] = razao;
    state.counters["meta"] = meta ? 1 : 0;
    std::printf("Recibo DANFC-e de 30 itens: %.2f ms; impressora sozinha: %.2f ms; %.2fx (meta 1,5x e 200 ms: %s)\n",
                media * 1000, impressoraSo * 1000, razao, meta ? "atingida" : "NÃO atingida");
}

// The 80 mm receipt of a 100-item NFC-e as PDF.
struct ReciboPdf {
    QTemporaryDir pasta;
    TNFe nfe;
    danfe::TNvNFeDANFCeFortes danfce;

    ReciboPdf()
    {
        PreencherDanfce(nfe);
        for (int i = 31; i <= 100; ++i)
            teste::AdicionarItem(nfe, i).Prod.xProd = QStringLiteral("Clássicos de bolso, volume %1").arg(i);
        nfe.Total.ICMSTot.vProd = Currency::fromUnits(91 * 100);
        nfe.Total.ICMSTot.vNF = nfe.Total.ICMSTot.vProd;
        nfe.pag[0].vPag = nfe.Total.ICMSTot.vNF;
        danfce.MostraPreview = false;
        danfce.MostraStatus = false;
        danfce.SetPathPDF(pasta.path());
    }
};

// The same receipt drawn line after line by plain QPainter calls: the roll's
// width, the layout's fonts and margins, the item lines, totals, key, consumer,
// protocol and QR picture, on a page as long as what is drawn.
void DesenharReciboQPainter(const TNFe& nfe, const danfe::TNvNFeDANFCeFortes& d, const QString& arquivo)
{
    const qreal mm = 96.0 / 25.4;
    const qreal margem = d.MargemEsquerda() * mm, largura = 80 * mm - margem - d.MargemDireita() * mm;
    auto fonte = [](const char* familia, int pontos, bool negrito) {
        QFont f(QString::fromLatin1(familia));
        f.setPixelSize(qRound(pontos * 96.0 / 72));
        f.setBold(negrito);
        return f;
    };
    const QFont sans = fonte("Liberation Sans", 7, false), negrito = fonte("Liberation Sans", 7, true);
    const QFont mono = fonte("Liberation Mono", 7, false);
    auto valor = [](double v) { return danfe::FormatarComMascara(v, QStringLiteral(",0.00")); };
    // The lines: font, alignment, text.
    struct Linha {
        const QFont* f;
        int alinhamento;
        QString texto;
    };
    std::vector<Linha> linhas;
    const int centro = Qt::AlignHCenter | Qt::TextWordWrap, esquerda = Qt::AlignLeft | Qt::TextWordWrap;
    linhas.push_back({&sans, centro, QStringLiteral("CNPJ: ") + nfe.Emit.CNPJCPF + QLatin1Char(' ') + nfe.Emit.xNome});
    linhas.push_back({&sans, centro, nfe.Emit.EnderEmit.xLgr + QStringLiteral(", ") + nfe.Emit.EnderEmit.nro});
    linhas.push_back({&negrito, centro, QStringLiteral("DOCUMENTO AUXILIAR DA NOTA FISCAL DE CONSUMIDOR ELETRÔNICA")});
    linhas.push_back({&mono, esquerda, QStringLiteral("#   Cód   Descrição   Qtd Un  Vl Unit.  Vl Total")});
    for (int i = 0; i < nfe.Det.Count(); ++i) {
        const TProd& p = nfe.Det[i].Prod;
        linhas.push_back({&mono, esquerda, QStringLiteral("%1 ").arg(p.nItem, 3, 10, QLatin1Char('0')) + p.cProd +
                                               QLatin1Char(' ') + p.xProd});
        linhas.push_back({&mono, int(Qt::AlignRight), QStringLiteral("  2     UN X 45,50     ") + valor(p.vProd.toDouble())});
    }
    for (const QString& t : QStringList{QStringLiteral("QTD. TOTAL DE ITENS 100"),
                             QStringLiteral("VALOR TOTAL R$ ") + valor(nfe.Total.ICMSTot.vNF.toDouble()),
                             QStringLiteral("FORMA DE PAGAMENTO Valor Pago"), QStringLiteral("Consulte pela Chave de Acesso em"),
                             nfe.infNFeSupl.urlChave, nfe.infNFe.ID.mid(3), QStringLiteral("CONSUMIDOR NÃO IDENTIFICADO"),
                             QStringLiteral("NFC-e nº 000001234 Série 001 05/03/2026 14:07:09"),
                             QStringLiteral("Protocolo de Autorização: ") + nfe.procNFe.nProt})
        linhas.push_back({&sans, centro, t});
    QImage qr;
    danfe::DesenharQRCodeEmBitmap(nfe.infNFeSupl.qrCode, qr);
    // The page as long as the lines and the picture.
    qreal altura = d.MargemSuperior() * mm + d.MargemInferior() * mm + 136 + d.EspacoFinal;
    for (const Linha& l : linhas)
        altura += QFontMetricsF(*l.f).boundingRect(QRectF(0, 0, largura, 1e6), l.alinhamento, l.texto).height();
    QPdfWriter pdf(arquivo);
    pdf.setResolution(300);
    pdf.setPageLayout(QPageLayout(QPageSize(QSizeF(80, altura / mm), QPageSize::Millimeter), QPageLayout::Portrait,
                                  QMarginsF()));
    QPainter p(&pdf);
    p.scale(300.0 / 96, 300.0 / 96);
    qreal y = d.MargemSuperior() * mm;
    for (const Linha& l : linhas) {
        p.setFont(*l.f);
        const QRectF usada = QFontMetricsF(*l.f).boundingRect(QRectF(0, 0, largura, 1e6), l.alinhamento, l.texto);
        p.drawText(QRectF(margem, y, largura, usada.height()), l.alinhamento, l.texto);
        y += usada.height();
    }
    p.drawImage(QRectF(margem + (largura - 132) / 2, y + 2, 132, 132), qr);
}

double pdfQPainter = 0;

void BM_PdfQPainter(benchmark::State& state)
{
    ReciboPdf r;
    const QString arquivo = r.pasta.filePath(QStringLiteral("qpainter.pdf"));
    pdfQPainter = bench::MedirManual(state, [&] { DesenharReciboQPainter(r.nfe, r.danfce, arquivo); });
    state.counters["bytes"] = double(QFile(arquivo).size());
}

void BM_PdfDanfce80mm(benchmark::State& state)
{
    ReciboPdf r;
    const double media = bench::MedirManual(state, [&] { r.danfce.ImprimirDANFEPDF(&r.nfe); });
    state.counters["bytes"] = double(QFile(r.danfce.ArquivoPDF()).size());
    if (pdfQPainter <= 0 || media <= 0)
        return;
    const double razao = media / pdfQPainter;
    const bool meta = razao <= 2;
    state.counters["x_qpainter"] = razao;
    state.counters["meta"] = meta ? 1 : 0;
    std::printf("PDF 80 mm de 100 itens: %.2f ms; QPainter sozinho: %.2f ms; %.2fx (meta 2x: %s)\n", media * 1000,
                pdfQPainter * 1000, razao, meta ? "atingida" : "NÃO atingida");
}

BENCHMARK(BM_ReciboImpressoraSo)->Iterations(200)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReciboDanfce)->Iterations(200)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PdfQPainter)->Iterations(20)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PdfDanfce80mm)->Iterations(20)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    nvx::testing::ensureApplication();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
