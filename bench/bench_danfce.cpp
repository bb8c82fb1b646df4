// DANFC-e figures. The receipt: ImprimirDANFE of a 30-item NFC-e on an Epson
// receipt printer reached over TCP on 127.0.0.1, from the call to the last byte
// the printer received, beside TNvPosPrinter::Imprimir of the same tagged text
// alone. Goal: within 1.5 times the printer alone and under 200 ms (the person
// waits at the counter); the run's line shows the ratio ("x_impressora") and
// whether the goal is met ("meta" 1).
#include "fiscal/nfe_model/tests/documentonfe.h"
#include "fiscal/nfe_model/tnfe.h"
#include "fiscal/nfe_services/tnvnfe.h"
#include "fiscal/printing/danfe/tests/documentosdanfe.h"
#include "fiscal/printing/danfe/tnvnfedanfeescpos.h"
#include "fiscal/printing/posprinter/tnvposprinter.h"
#include "platform/device/tests/ouvinte.h"
#include "platform/testing/screendriver.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>

using namespace nvx;
using namespace nvx::nfe;

namespace {

// A network printer on 127.0.0.1: takes one connection and counts what arrives
// (the tests' listener keeps the bytes instead, read only at the end).
class ImpressoraRede {
public:
    ImpressoraRede()
    {
        fd_ = Ouvinte::escuta(1, porta_);
        thread_ = std::thread([this] {
            const int c = ::accept(fd_, nullptr, nullptr);
            char buf[65536];
            ssize_t n;
            while ((n = ::read(c, buf, sizeof buf)) > 0)
                recebidos_ += n;
            ::close(c);
        });
    }
    ~ImpressoraRede()
    {
        thread_.join();
        ::close(fd_);
    }
    int porta() const { return porta_; }
    qint64 recebidos() const { return recebidos_; }
    // Waits until `total` bytes have arrived.
    void espera(qint64 total) const
    {
        while (recebidos_ < total)
            std::this_thread::yield();
    }

private:
    int fd_ = -1;
    int porta_ = 0;
    std::atomic<qint64> recebidos_{0};
    std::thread thread_;
};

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

BENCHMARK(BM_ReciboImpressoraSo)->Iterations(200)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReciboDanfce)->Iterations(200)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    nvx::testing::ensureApplication();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
