// A supplier order sent to Catavento's service: the whole send of a 300-item order
// (the bulk stock check, the supplier's discount of each item, the order document
// posted, the order marked sent) against the HTTPS stand-in on 127.0.0.1 with no
// delay, beside the two bare requests (bulk check and order save) made by the HTTPS
// client alone (goal: within 1.5 times plus the local writes, and under 2 s,
// "x_requisicoes"); and the "Texto Fixo" file of a 5,000-item order beside writing
// the same bytes with QFile alone (goal: within 2 times, "x_qfile"; its composition
// and save alone "x_qfile_escrita"). The send asks the supplier's discount of each
// item with a request of its own: the service answers one barcode a request, and
// every request waits for its answer on the window's thread. Where the send's time
// goes: every request it makes (check, 300 discounts, order) made bare over one
// kept-alive connection ("BM_RequisicoesDoEnvio") and with a new connection and TLS
// handshake each ("BM_RequisicoesSemReuso"); the send's counters give the
// connections it opened ("conexoes") and what is left beside its bare requests, the
// local reads and writes ("ms_locais").
#include "bench/basebench.h"
#include "core/testing/esquemas.h"
#include "exchange/tfrmsincapi.h"
#include "mail/arquivopedidoff.h"
#include "platform/base/installsettings.h"
#include "platform/base/segredo.h"
#include "platform/net/httpsclient.h"
#include "platform/testing/arquivoteste.h"
#include "platform/testing/scriptedui.h"
#include "platform/testing/servidorlocal.h"
#include "sales/tfrmped.h"

#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace nvx;

namespace {

constexpr int Itens = 300;
constexpr int ItensArquivo = 5000;

nvx::bench::BaseBench bases[2];
double requisicoes[2] = {0, 0};
double requisicoesEnvio[2] = {0, 0};
double qfile = 0;

QString nbookBench(int i)
{
    return QString::number(100000 + i);
}

QString isbnBench(int i)
{
    return QStringLiteral("9788508") + nbookBench(i);
}

void preenche(db::Connection& c)
{
    c.beginTransaction();
    c.exec(QStringLiteral("DELETE FROM EMPRESA"));
    c.exec(QStringLiteral("INSERT INTO EMPRESA (FILIAL, NOME, RAZSOCIAL, CGC, ENDERECO, NUM, CIDADE, ESTADO, CEP, TELRES, CONTATO) "
                          "VALUES ('001', 'LIVRARIA NORTE', 'LIVRARIA NORTE LTDA', '11.222.333/0001-81', 'RUA A', '10', 'RIO', "
                          "'RJ', '20000-000', '(21) 2222-1111', 'ANA')"));
    for (int i = 0; i < Itens; ++i) {
        c.exec(QStringLiteral("INSERT INTO LIVROS (NBOOK, TITLE, ISBN1) VALUES (?, 'TITULO', ?)"), {nbookBench(i), isbnBench(i)});
        c.exec(QStringLiteral("INSERT INTO LV_MP (ISBN, NBOOK) VALUES (?, ?)"), {isbnBench(i), nbookBench(i)});
    }
    c.commit();
}

// The supplier's stand-in, serving from a folder of its own that lasts as long as it.
struct Fornecedor {
    Fornecedor()
    {
        const QString pasta = dir.path();
        nvx::testing::ServidorLocal::preparaRede(pasta);
        ok = servidor.inicia({QStringLiteral("fornecedores"), nvx::testing::ServidorLocal::certificados(), pasta});
        base = QStringLiteral("https://127.0.0.1:") + QString::number(servidor.porta());
        QByteArray situacao = "[";
        for (int i = 0; i < Itens; ++i)
            situacao += (i ? "," : "") + QByteArray(R"({"CodigoDeBarras":")") + isbnBench(i).toLatin1()
                        + R"(","Estoque":50,"Visivel":true,"Id":)" + QByteArray::number(7000 + i) + "}";
        situacao += "]";
        nvx::testing::gravaArquivo(pasta + QStringLiteral("/situacao.json"), situacao);
        nvx::testing::gravaArquivo(pasta + QStringLiteral("/desconto.json"),
                                   R"({"IDProduto":"7000","PrecoDeVenda":"60.00","DescontoDeVenda":"25"})");
        nvx::testing::gravaArquivo(pasta + QStringLiteral("/salvo.json"), R"({"Id":5521})");
        nvx::testing::gravaArquivo(pasta + QStringLiteral("/regras.txt"),
                                   "POST /BDIApi/Produto/SituacaoVarios 200 situacao.json\nGET /BDIApi/Desconto/Para 200 desconto.json\n"
                                   "POST /BDIApi/Pedido/Salvar 200 salvo.json\n");
    }
    ~Fornecedor() { nvx::installSettings().clear(); }
    QTemporaryDir dir;
    QString base;
    nvx::testing::ServidorLocal servidor;
    bool ok = false;
};

std::unique_ptr<Fornecedor> abreFornecedor(benchmark::State& state, db::Backend backend)
{
    if (!nvx::bench::abreBaseNaEstacao(state, backend, bases, nvx::testing::esquemaCompleto(), preenche))
        return nullptr;
    auto f = std::make_unique<Fornecedor>();
    if (!f->ok) {
        state.SkipWithError(f->servidor.erros().toStdString().c_str());
        return nullptr;
    }
    db::Connection& c = core::DM->connection();
    c.exec(QStringLiteral("DELETE FROM FFEXT"));
    c.exec(QStringLiteral("INSERT INTO FFEXT (CODIGO, NOME, ATIVO, PRIORIDADE, SERVIDOR, TOKEN, DT_TOKEN) VALUES "
                          "('000200', 'Catavento', ?, 1, ?, ?, ?)"),
           {true, f->base, Segredo::protege(QStringLiteral("tok-bench")), core::agoraServidor()});
    core::DM->FFExt.close();
    core::DM->FFExt.open();
    return f;
}

// The body of the bulk check: the order's barcodes as a JSON array.
QByteArray codigosBench()
{
    QByteArray codigos = "[";
    for (int i = 0; i < Itens; ++i)
        codigos += (i ? ",\"" : "\"") + isbnBench(i).toLatin1() + "\"";
    return codigos + "]";
}

// An order document of the size the send posts, and the headers of the service.
QByteArray documentoBench()
{
    return QByteArray(4000 + Itens * 100, 'x');
}

const net::HttpsClient::Cabecalhos& cabecalhosBench()
{
    static const net::HttpsClient::Cabecalhos h{{"API_TOKEN", "tok-bench"}, {"Content-Type", "application/json"}};
    return h;
}

void BM_RequisicoesSozinhas(benchmark::State& state, db::Backend backend)
{
    auto f = abreFornecedor(state, backend);
    if (!f)
        return;
    const QByteArray codigos = codigosBench(), documento = documentoBench();
    const net::HttpsClient::Cabecalhos& h = cabecalhosBench();
    requisicoes[nvx::bench::motor(backend)] = nvx::bench::mede(state, [] {}, [&] {
        net::HttpsClient cliente;
        net::RespostaHttp r;
        if (!cliente.requisita("POST", f->base + QStringLiteral("/BDIApi/Produto/SituacaoVarios"), h, codigos, r) || r.status != 200)
            return QStringLiteral("bulk check failed");
        if (!cliente.requisita("POST", f->base + QStringLiteral("/BDIApi/Pedido/Salvar"), h, documento, r) || r.status != 200)
            return QStringLiteral("order save failed");
        return QString();
    });
}

// Every request of one send, bare: the bulk check, one discount a barcode and the
// order, over one client (one kept-alive connection) or a new client (connection and
// TLS handshake) for each.
void requisicoesDoEnvio(benchmark::State& state, db::Backend backend, bool reusa)
{
    auto f = abreFornecedor(state, backend);
    if (!f)
        return;
    const QByteArray codigos = codigosBench(), documento = documentoBench();
    const net::HttpsClient::Cabecalhos& h = cabecalhosBench();
    int conexoes = 0;
    const double media = nvx::bench::mede(state, [] {}, [&] {
        auto cliente = std::make_unique<net::HttpsClient>();
        net::RespostaHttp r;
        auto pede = [&](const QByteArray& metodo, const QString& caminho, const QByteArray& corpo) {
            if (!reusa) {
                conexoes += cliente->conexoesAbertas();
                cliente = std::make_unique<net::HttpsClient>();
            }
            return cliente->requisita(metodo, f->base + caminho, h, corpo, r) && r.status == 200;
        };
        if (!pede("POST", QStringLiteral("/BDIApi/Produto/SituacaoVarios"), codigos))
            return QStringLiteral("bulk check failed");
        for (int i = 0; i < Itens; ++i)
            if (!pede("GET", QStringLiteral("/BDIApi/Desconto/Para?codigo=") + isbnBench(i), QByteArray()))
                return QStringLiteral("discount failed");
        if (!pede("POST", QStringLiteral("/BDIApi/Pedido/Salvar"), documento))
            return QStringLiteral("order save failed");
        conexoes += cliente->conexoesAbertas();
        return QString();
    });
    if (reusa)
        requisicoesEnvio[nvx::bench::motor(backend)] = media;
    state.counters["requisicoes"] = Itens + 2;
    state.counters["conexoes"] = double(conexoes) / double(state.iterations());
    nvx::bench::razao(state, "x_requisicoes", media, requisicoes[nvx::bench::motor(backend)]);
}

void BM_RequisicoesDoEnvio(benchmark::State& state, db::Backend backend)
{
    requisicoesDoEnvio(state, backend, true);
}

void BM_RequisicoesSemReuso(benchmark::State& state, db::Backend backend)
{
    requisicoesDoEnvio(state, backend, false);
}

void BM_PedidoCatavento(benchmark::State& state, db::Backend backend)
{
    auto f = abreFornecedor(state, backend);
    if (!f)
        return;
    nvx::testing::ScopedUi ui;
    exchange::TFrmSincAPI api;
    exchange::TFrmSincAPI* antes = exchange::FrmSincAPI;
    exchange::FrmSincAPI = &api;
    db::Connection& c = core::DM->connection();
    int nped = 1000;
    sales::TFrmPed tela;
    const int conexoesAntes = api.ConexoesFFExt();
    const double media = nvx::bench::mede(
        state,
        [&] {
            ++nped;
            c.beginTransaction();
            c.exec(QStringLiteral("INSERT INTO CTRPED (NPED, FILIAL, CLIFORN, VLPED, NARQ) VALUES (?, '001', '000200', 100, 0)"), {nped});
            db::MemDataSet& a = core::DM->AuxPed;
            a.createDataSet();
            for (int i = 0; i < Itens; ++i) {
                const qint64 nreg = qint64(nped) * 1000 + i;
                c.exec(QStringLiteral("INSERT INTO PEDFOR (NREG, NPED, NBOOK, QTDE, PRLISTA, PRUNIT) VALUES (?, ?, ?, 2, 50, 40)"),
                       {nreg, nped, nbookBench(i)});
                a.append();
                a["NREG"] = nreg;
                a["NPED"] = nped;
                a["NBOOK"] = nbookBench(i);
                a["ISBN"] = isbnBench(i);
                a["TITULO"] = QStringLiteral("TITULO");
                a["QTDE"] = 2;
                a.post();
            }
            c.commit();
            tela.LblNPed->setText(QString::number(nped));
            ui.clearMessages();
        },
        [&] {
            tela.EnviaPedidoCatavento();
            return ui.lastText() == QStringLiteral("Pedido enviado para a Catavento com sucesso") ? QString() : ui.lastText();
        });
    exchange::FrmSincAPI = antes;
    state.counters["itens"] = Itens;
    state.counters["conexoes"] = double(api.ConexoesFFExt() - conexoesAntes) / double(state.iterations());
    nvx::bench::razao(state, "x_requisicoes", media, requisicoes[nvx::bench::motor(backend)]);
    // Beside every request the send makes, bare over one connection.
    const double envio = requisicoesEnvio[nvx::bench::motor(backend)];
    nvx::bench::razao(state, "x_requisicoes_envio", media, envio);
    if (envio > 0)
        state.counters["ms_locais"] = (media - envio) * 1000;
}

// The send's first step alone: the bulk stock check with the stock of each item
// written here (ESTOQUE and LOG_FFEXT), beside its one request made bare on a warm
// connection ("ms_requisicao"); "ms_locais" is what the writes add.
void BM_ChecagemEstoque(benchmark::State& state, db::Backend backend)
{
    auto f = abreFornecedor(state, backend);
    if (!f)
        return;
    nvx::testing::ScopedUi ui;
    exchange::TFrmSincAPI api;
    const QByteArray codigos = codigosBench();
    const QString juntos = QString::fromLatin1(codigos.mid(1, codigos.size() - 2));
    if (!core::DM->FFExt.locate(QStringLiteral("CODIGO"), QStringLiteral("000200")) || !api.AtivarBDExt(QStringLiteral("Catavento"))) {
        state.SkipWithError("supplier row not found");
        return;
    }
    const double media = nvx::bench::mede(state, [] {}, [&] {
        return api.Checar_Estoque_API(QStringLiteral("Catavento"), juntos) ? QString() : QStringLiteral("check failed");
    });
    net::HttpsClient cliente;
    net::RespostaHttp r;
    const net::HttpsClient::Cabecalhos& h = cabecalhosBench();
    cliente.requisita("POST", f->base + QStringLiteral("/BDIApi/Produto/SituacaoVarios"), h, codigos, r);
    constexpr int vezes = 5;
    const auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < vezes; ++i)
        cliente.requisita("POST", f->base + QStringLiteral("/BDIApi/Produto/SituacaoVarios"), h, codigos, r);
    const double requisicao = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() / vezes;
    state.counters["ms_requisicao"] = requisicao * 1000;
    state.counters["ms_locais"] = (media - requisicao) * 1000;
}

mail::PedidoFF pedidoGrande()
{
    mail::PedidoFF p;
    p.cnpj = QStringLiteral("11222333000181");
    p.razaoSocial = QStringLiteral("LIVRARIA NORTE LTDA");
    p.usuario = QStringLiteral("BENCH");
    p.observacoes = {QStringLiteral("Entrega urgente")};
    p.data = QDate(2026, 12, 19);
    for (int i = 0; i < ItensArquivo; ++i)
        p.itens.append({QStringLiteral("4521"), QStringLiteral("978850%1").arg(1000000 + i), QStringLiteral("TITULO"), 1 + i % 7});
    return p;
}

void BM_ArquivoQFile(benchmark::State& state, db::Backend)
{
    QTemporaryDir pasta;
    const QByteArray bytes = mail::BytesPedidoFF(QStringLiteral("Texto Fixo"), pedidoGrande());
    qfile = nvx::bench::mede(state, [] {}, [&] {
        QFile f(pasta.filePath(QStringLiteral("qfile.txt")));
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
            return QStringLiteral("not written");
        return QString();
    });
}

void BM_ArquivoTextoFixo(benchmark::State& state, db::Backend)
{
    QTemporaryDir pasta;
    const mail::PedidoFF p = pedidoGrande();
    const double media = nvx::bench::mede(state, [] {}, [&] {
        mail::GravaArquivoPedidoFF(pasta.filePath(QStringLiteral("PED001004521.TXT")), mail::BytesPedidoFF(QStringLiteral("Texto Fixo"), p));
        return QString();
    });
    state.counters["itens"] = ItensArquivo;
    nvx::bench::razao(state, "x_qfile", media, qfile);
    // Where the time goes (each the mean of ten runs): composing the file's bytes,
    // and writing those whole; beside them the records composed as texts and then
    // converted, as the file was written before.
    constexpr int vezes = 10;
    QByteArray bytes;
    const auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < vezes; ++i)
        bytes = mail::BytesPedidoFF(QStringLiteral("Texto Fixo"), p);
    const auto t1 = std::chrono::steady_clock::now();
    for (int i = 0; i < vezes; ++i)
        mail::GravaArquivoPedidoFF(pasta.filePath(QStringLiteral("PED001004521.TXT")), bytes);
    const auto t2 = std::chrono::steady_clock::now();
    QByteArray emTexto;
    for (int i = 0; i < vezes; ++i)
        emTexto = mail::BytesPedidoFF(mail::LinhasPedidoFF(QStringLiteral("Texto Fixo"), p));
    const auto t3 = std::chrono::steady_clock::now();
    if (emTexto != bytes)
        state.SkipWithError("the bytes composed directly differ from the records as texts");
    auto ms = [](auto a, auto b) { return std::chrono::duration<double, std::milli>(b - a).count() / vezes; };
    state.counters["ms_composicao"] = ms(t0, t1);
    state.counters["ms_gravacao"] = ms(t1, t2);
    state.counters["ms_registros_texto"] = ms(t2, t3);
    // The file's composition and save beside QFile's write of the same bytes.
    if (qfile > 0)
        state.counters["x_qfile_escrita"] = ms(t0, t2) / 1000 / qfile;
    state.counters["bytes"] = double(bytes.size());
}

} // namespace

#define NVX_BENCH_ENVIO(motor)                                                                                        \
    BENCHMARK_CAPTURE(BM_RequisicoesSozinhas, motor, db::Backend::motor)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond); \
    BENCHMARK_CAPTURE(BM_RequisicoesDoEnvio, motor, db::Backend::motor)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond); \
    BENCHMARK_CAPTURE(BM_RequisicoesSemReuso, motor, db::Backend::motor)->Iterations(2)->UseManualTime()->Unit(benchmark::kMillisecond); \
    BENCHMARK_CAPTURE(BM_ChecagemEstoque, motor, db::Backend::motor)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond); \
    BENCHMARK_CAPTURE(BM_PedidoCatavento, motor, db::Backend::motor)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond)
NVX_BENCH_ENVIO(SQLite);
NVX_BENCH_ENVIO(PostgreSQL);
NVX_BENCH_COMPARA(BM_ArquivoQFile, BM_ArquivoTextoFixo, SQLite, 10, 10);

int main(int argc, char** argv)
{
    return nvx::bench::rodaBenchmarks(argc, argv, bases);
}
