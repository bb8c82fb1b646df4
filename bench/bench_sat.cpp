// SAT coupon figures. The receipt: from CFe.LoadFromFile of a 30-item coupon
// file to the last byte an Epson receipt printer received over TCP on
// 127.0.0.1, beside TNvPosPrinter::Imprimir of the same tagged text alone.
// Goal: within 1.5 times the printer alone and under 200 ms (the cashier
// waits). The reading: 1,000 coupon files of 30 items read into the model (the
// registers screen reads a month), beside a plain QXmlStreamReader pass over
// the same files. Goal: within 2 times the plain pass. The receipt of a coupon
// already read is measured too, to tell the receipt's share from the reading's.
#include "bench/impressorarede.h"
#include "fiscal/printing/posprinter/tnvposprinter.h"
#include "fiscal/printing/sat/tcfe.h"
#include "fiscal/printing/sat/tnvsatextratoescpos.h"

#include <QFile>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>

using namespace nvx;

namespace {

// A sale coupon file of the 0.08 layout with `itens` books, in UTF-8.
QByteArray Cupom(int itens)
{
    // The first arg fills each %1 and the second the %2, padded to four digits, so item 7 gets
    // cProd L-7 and the 13-digit cEAN 9788535910007.
    QByteArray det;
    for (int i = 1; i <= itens; ++i)
        det += QStringLiteral("<det nItem=\"%1\"><prod><cProd>L-%1</cProd><cEAN>978853591%2</cEAN>"
                              "<xProd>Clássicos de bolso, volume %1</xProd><NCM>49019900</NCM><CFOP>5102</CFOP>"
                              "<uCom>UN</uCom><qCom>1.0000</qCom><vUnCom>45.50</vUnCom><vProd>45.50</vProd>"
                              "<indRegra>A</indRegra><vItem>45.50</vItem></prod><imposto><vItem12741>6.10</vItem12741>"
                              "<ICMS><ICMS00><Orig>0</Orig><CST>00</CST><pICMS>18.00</pICMS><vICMS>8.19</vICMS></ICMS00>"
                              "</ICMS><PIS><PISAliq><CST>01</CST><vBC>45.50</vBC><pPIS>0.0165</pPIS><vPIS>0.75</vPIS>"
                              "</PISAliq></PIS><COFINS><COFINSAliq><CST>01</CST><vBC>45.50</vBC><pCOFINS>0.0760</pCOFINS>"
                              "<vCOFINS>3.46</vCOFINS></COFINSAliq></COFINS></imposto></det>")
                   .arg(i)
                   .arg(i % 10000, 4, 10, QLatin1Char('0'))
                   .toUtf8();
    // The totals are fixed text that agrees with exactly 30 items: 30 x 45.50 = 1365.00, 30 x 8.19
    // = 245.70 of ICMS, 30 x 0.75 = 22.50 of PIS, 30 x 3.46 = 103.80 of COFINS, and 1400.00 paid
    // leaves 35.00 of change. Another value of `itens` needs new totals.
    return QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?><CFe><infCFe "
                      "Id=\"CFe35260311222333000181590009000040001231234560\" versao=\"0.08\" "
                      "versaoDadosEnt=\"0.08\" versaoSB=\"020000\"><ide><cUF>35</cUF><cNF>654321</cNF><mod>59</mod>"
                      "<nserieSAT>900004019</nserieSAT><nCFe>000123</nCFe><dEmi>20260305</dEmi><hEmi>140709</hEmi>"
                      "<cDV>0</cDV><tpAmb>1</tpAmb><CNPJ>16716114000172</CNPJ><signAC>SGR</signAC>"
                      "<assinaturaQRCODE>Q5DLkpdRijIRGY6YSSNsTWK1TztHL1vD0V1Jc4spo</assinaturaQRCODE>"
                      "<numeroCaixa>2</numeroCaixa></ide><emit><CNPJ>11222333000181</CNPJ>"
                      "<xNome>Livraria Norvane Ltda</xNome><xFant>Livraria Norvane</xFant><enderEmit>"
                      "<xLgr>Rua das Acácias</xLgr><nro>120</nro><xBairro>Centro</xBairro><xMun>São Paulo</xMun>"
                      "<CEP>01310100</CEP></enderEmit><IE>111111111111</IE><cRegTrib>3</cRegTrib>"
                      "<indRatISSQN>N</indRatISSQN></emit><dest><CPF>12345678909</CPF><xNome>Maria da Silva</xNome>"
                      "</dest>") +
           det +
           QByteArray("<total><ICMSTot><vICMS>245.70</vICMS><vProd>1365.00</vProd><vDesc>0.00</vDesc>"
                      "<vPIS>22.50</vPIS><vCOFINS>103.80</vCOFINS><vPISST>0.00</vPISST><vCOFINSST>0.00</vCOFINSST>"
                      "<vOutro>0.00</vOutro></ICMSTot><vCFe>1365.00</vCFe><vCFeLei12741>183.00</vCFeLei12741>"
                      "</total><pgto><MP><cMP>01</cMP><vMP>1400.00</vMP></MP><vTroco>35.00</vTroco></pgto>"
                      "<infAdic><infCpl>Pedido 555;Vendedor: Ana</infCpl></infAdic></infCFe></CFe>");
}

// The receipt printer and the receipt over the network, with a 30-item coupon file.
struct Balcao {
    // Members are destroyed in reverse order, so the receipt goes before the printer it was given,
    // and the printer before the network receiver it connects to.
    QTemporaryDir pasta;
    QString arquivo;
    ImpressoraRede rede;
    posprinter::TNvPosPrinter impressora;
    sat::TNvSATExtratoESCPOS extrato;
    cfe::TCFe cfe;
    // Bytes handed to the device since construction. It is never reset, because Mede waits on the
    // running total and not on one receipt's size.
    qint64 enviados = 0;

    Balcao()
    {
        arquivo = pasta.filePath(QStringLiteral("AD35260311222333000181590009000040001231234560.xml"));
        QFile f(arquivo);
        f.open(QIODevice::WriteOnly);
        f.write(Cupom(30));
        // Closing flushes the file, so LoadFromFile finds the whole coupon on disk.
        f.close();
        impressora.setModelo(posprinter::ppEscPosEpson);
        // The receiver member already exists here, so its port is known before the printer is
        // activated.
        impressora.setPorta(QStringLiteral("TCP:127.0.0.1:%1").arg(rede.porta()));
        impressora.Ativar();
        // Counts the bytes on their way out without keeping them. The false has to leave the
        // sending to the printer, since Mede then waits for the same number of bytes at the
        // receiver.
        impressora.OnEnviarStringDevice = [this](const QByteArray& b) {
            enviados += b.size();
            return false;
        };
        extrato.SetPosPrinter(&impressora);
    }
    // Runs before any member is destroyed, so the receiver and the counter used by the callback
    // are still alive while the printer is deactivated.
    ~Balcao() { impressora.Desativar(); }

    // The tagged lines the receipt gives the printer.
    QStringList Linhas()
    {
        // Declared before `captura`, whose callback writes to it by reference.
        QStringList linhas;
        // A second printer without the counting callback, so the capture leaves `enviados` and the
        // network printer untouched.
        posprinter::TNvPosPrinter captura;
        captura.setModelo(posprinter::ppEscPosEpson);
        captura.setPorta(QStringLiteral("NULL"));
        // Each change replaces the whole copy, so the result is the buffer as it stood at the last
        // notification.
        captura.Buffer().setOnChange([&] { linhas = captura.Buffer().Linhas(); });
        sat::TNvSATExtratoESCPOS e;
        e.SetPosPrinter(&captura);
        cfe.Clear();
        cfe.LoadFromFile(arquivo);
        e.ImprimirExtrato(&cfe);
        return linhas;
    }
};

// Times each call of `imprime` until the receiver has the bytes, and returns the mean in seconds.
// The benchmark has to be registered with UseManualTime, because the time comes from
// SetIterationTime.
template <class Imprime>
double Mede(benchmark::State& state, Balcao& b, Imprime&& imprime)
{
    double total = 0;
    for (auto _ : state) {
        const auto inicio = std::chrono::steady_clock::now();
        imprime();
        // The total is read after `imprime` returns, so it covers this receipt and those before
        // it: with 5,000 bytes a receipt, the third iteration waits for 15,000.
        b.rede.espera(b.enviados);
        const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - inicio).count();
        state.SetIterationTime(s);
        total += s;
    }
    return total / double(state.iterations());
}

// Mean seconds of the printer alone, the divisor for the two receipt measures. It stays 0 when
// that benchmark is filtered out, and they then report no ratio.
double impressoraSo = 0;

void BM_ReciboImpressoraSo(benchmark::State& state)
{
    Balcao b;
    // The lines are captured before Mede starts, so building the receipt text is not part of the
    // printer's time.
    const QStringList linhas = b.Linhas();
    // The library may call this function several times while it settles the iteration count; the
    // last call's mean is the one that stays.
    impressoraSo = Mede(state, b, [&] {
        for (const QString& l : linhas)
            b.impressora.Buffer().Add(l);
        b.impressora.Imprimir(QString(), false, true, true, 1);
    });
    state.counters["linhas"] = double(linhas.size());
}

void BM_ReciboDoArquivo(benchmark::State& state)
{
    Balcao b;
    const double media = Mede(state, b, [&] {
        // The model is reused between iterations, so the previous coupon is cleared first, within
        // the timed span.
        b.cfe.Clear();
        b.cfe.LoadFromFile(b.arquivo);
        b.extrato.ImprimirExtrato(&b.cfe);
    });
    if (impressoraSo <= 0 || media <= 0)
        return;
    const double razao = media / impressoraSo;
    // Both limits must hold, with `media` in seconds: 16 ms against 10 ms for the printer is 1.6
    // times and misses the goal, although far below 200 ms.
    const bool meta = razao <= 1.5 && media < 0.2;
    state.counters["x_impressora"] = razao;
    state.counters["meta"] = meta ? 1 : 0;
    std::printf("Extrato SAT de 30 itens do arquivo: %.2f ms; impressora sozinha: %.2f ms; %.2fx "
                "(meta 1,5x e 200 ms: %s)\n",
                media * 1000, impressoraSo * 1000, razao, meta ? "atingida" : "NÃO atingida");
}

// The receipt alone, of the coupon already read: what the receipt adds to the printer.
void BM_ReciboDoCupomLido(benchmark::State& state)
{
    Balcao b;
    // Loaded once outside Mede, so each iteration prints the same model without reading the file.
    b.cfe.Clear();
    b.cfe.LoadFromFile(b.arquivo);
    const double media = Mede(state, b, [&] { b.extrato.ImprimirExtrato(&b.cfe); });
    if (impressoraSo > 0)
        state.counters["x_impressora"] = media / impressoraSo;
}

// A month of coupon files: 1,000 of 30 items.
struct Mes {
    QTemporaryDir pasta;
    QStringList arquivos;
    Mes()
    {
        // One text serves all the files; only the names differ, from AD0000.xml to AD0999.xml.
        const QByteArray cupom = Cupom(30);
        for (int i = 0; i < 1000; ++i) {
            arquivos << pasta.filePath(QStringLiteral("AD%1.xml").arg(i, 4, 10, QLatin1Char('0')));
            // The QFile leaves scope at the end of each turn, which closes and flushes it before
            // the next.
            QFile f(arquivos.last());
            f.open(QIODevice::WriteOnly);
            f.write(cupom);
        }
    }
};

// Mean seconds of the plain pass over the 1,000 files, kept for BM_LeituraCupons; 0 means it has
// not run.
double passagemSimples = 0;

void BM_LeituraXmlSimples(benchmark::State& state)
{
    Mes mes;
    double total = 0;
    for (auto _ : state) {
        const auto inicio = std::chrono::steady_clock::now();
        // Sums the length of the text nodes, not a number of elements, so that the pass really
        // touches the text it parses.
        qint64 elementos = 0;
        for (const QString& a : mes.arquivos) {
            QFile f(a);
            f.open(QIODevice::ReadOnly);
            QXmlStreamReader xml(&f);
            while (!xml.atEnd())
                if (xml.readNext() == QXmlStreamReader::Characters)
                    elementos += xml.text().size();
        }
        benchmark::DoNotOptimize(elementos);
        const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - inicio).count();
        state.SetIterationTime(s);
        total += s;
    }
    passagemSimples = total / double(state.iterations());
}

void BM_LeituraCupons(benchmark::State& state)
{
    Mes mes;
    double total = 0;
    cfe::TCFe cfe;
    for (auto _ : state) {
        const auto inicio = std::chrono::steady_clock::now();
        for (const QString& a : mes.arquivos) {
            // One model takes all the files in turn, so the cost of emptying it counts as reading
            // time.
            cfe.Clear();
            cfe.LoadFromFile(a);
        }
        // Only the last coupon's item count is looked at, enough to keep the result in use.
        benchmark::DoNotOptimize(cfe.Det.Count());
        const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - inicio).count();
        state.SetIterationTime(s);
        total += s;
    }
    const double media = total / double(state.iterations());
    if (passagemSimples <= 0)
        return;
    const double razao = media / passagemSimples;
    state.counters["x_xmlstream"] = razao;
    state.counters["meta"] = razao <= 2 ? 1 : 0;
    std::printf("1.000 cupons de 30 itens: %.1f ms; passagem QXmlStreamReader: %.1f ms; %.2fx (meta 2x: %s)\n",
                media * 1000, passagemSimples * 1000, razao, razao <= 2 ? "atingida" : "NÃO atingida");
}

} // namespace

// Registration order matters: the printer alone runs before the two measures that divide by it, as
// the plain pass below runs before the coupon reading.
BENCHMARK(BM_ReciboImpressoraSo)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReciboDoCupomLido)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReciboDoArquivo)->UseManualTime()->Unit(benchmark::kMillisecond);
// A fixed count of three, since each iteration already reads 1,000 files; it also spares the trial
// runs that would rebuild the folder.
BENCHMARK(BM_LeituraXmlSimples)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_LeituraCupons)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_MAIN();
