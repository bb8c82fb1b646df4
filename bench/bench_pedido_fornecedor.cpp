// A supplier order sent to Catavento's service: the whole send of a 300-item order
// (the bulk stock check, the supplier's discount of each item, the order document
// posted, the order marked sent) against the HTTPS stand-in on 127.0.0.1 with no
// delay, beside the two bare requests (bulk check and order save) made by the HTTPS
// client alone (goal: within 1.5 times plus the local writes, and under 2 s,
// "x_requisicoes"); and the "Texto Fixo" file of a 5,000-item order beside writing
// the same bytes with QFile alone (goal: within 2 times, "x_qfile"; its conversion
// and save alone "x_qfile_escrita"). The send asks the supplier's discount of each
// item with a request of its own: the service answers one barcode a request, and
// every request waits for its answer on the window's thread.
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

struct Fornecedor {
    explicit Fornecedor(const QString& pasta) : dir(pasta)
    {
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
    QString dir, base;
    nvx::testing::ServidorLocal servidor;
    bool ok = false;
};

std::unique_ptr<Fornecedor> abreFornecedor(benchmark::State& state, db::Backend backend, const QTemporaryDir& pasta)
{
    if (!nvx::bench::abreBaseNaEstacao(state, backend, bases, nvx::testing::esquemaCompleto(), preenche))
        return nullptr;
    auto f = std::make_unique<Fornecedor>(pasta.path());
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

void BM_RequisicoesSozinhas(benchmark::State& state, db::Backend backend)
{
    QTemporaryDir pasta;
    auto f = abreFornecedor(state, backend, pasta);
    if (!f)
        return;
    QByteArray codigos = "[";
    for (int i = 0; i < Itens; ++i)
        codigos += (i ? ",\"" : "\"") + isbnBench(i).toLatin1() + "\"";
    codigos += "]";
    const QByteArray documento(4000 + Itens * 100, 'x');
    const net::HttpsClient::Cabecalhos h{{"API_TOKEN", "tok-bench"}, {"Content-Type", "application/json"}};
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

void BM_PedidoCatavento(benchmark::State& state, db::Backend backend)
{
    QTemporaryDir pasta;
    auto f = abreFornecedor(state, backend, pasta);
    if (!f)
        return;
    nvx::testing::ScopedUi ui;
    exchange::TFrmSincAPI api;
    exchange::TFrmSincAPI* antes = exchange::FrmSincAPI;
    exchange::FrmSincAPI = &api;
    db::Connection& c = core::DM->connection();
    int nped = 1000;
    sales::TFrmPed tela;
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
    nvx::bench::razao(state, "x_requisicoes", media, requisicoes[nvx::bench::motor(backend)]);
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
    const QByteArray bytes = mail::BytesPedidoFF(mail::LinhasPedidoFF(QStringLiteral("Texto Fixo"), pedidoGrande()));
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
        mail::GravaArquivoPedidoFF(pasta.filePath(QStringLiteral("PED001004521.TXT")),
                                   mail::BytesPedidoFF(mail::LinhasPedidoFF(QStringLiteral("Texto Fixo"), p)));
        return QString();
    });
    state.counters["itens"] = ItensArquivo;
    nvx::bench::razao(state, "x_qfile", media, qfile);
    // Where the time goes (each the mean of ten runs): composing the records,
    // converting them to the file's bytes, and writing those whole.
    constexpr int vezes = 10;
    QStringList linhas;
    QByteArray bytes;
    const auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < vezes; ++i)
        linhas = mail::LinhasPedidoFF(QStringLiteral("Texto Fixo"), p);
    const auto t1 = std::chrono::steady_clock::now();
    for (int i = 0; i < vezes; ++i)
        bytes = mail::BytesPedidoFF(linhas);
    const auto t2 = std::chrono::steady_clock::now();
    for (int i = 0; i < vezes; ++i)
        mail::GravaArquivoPedidoFF(pasta.filePath(QStringLiteral("PED001004521.TXT")), bytes);
    const auto t3 = std::chrono::steady_clock::now();
    state.counters["ms_registros"] = std::chrono::duration<double, std::milli>(t1 - t0).count() / vezes;
    state.counters["ms_bytes"] = std::chrono::duration<double, std::milli>(t2 - t1).count() / vezes;
    state.counters["ms_gravacao"] = std::chrono::duration<double, std::milli>(t3 - t2).count() / vezes;
    // The file's write alone (conversion and save) beside QFile's write of the same bytes.
    if (qfile > 0)
        state.counters["x_qfile_escrita"] = std::chrono::duration<double>(t3 - t1).count() / vezes / qfile;
    state.counters["bytes"] = double(bytes.size());
}

} // namespace

NVX_BENCH_COMPARA(BM_RequisicoesSozinhas, BM_PedidoCatavento, SQLite, 5, 3);
NVX_BENCH_COMPARA(BM_RequisicoesSozinhas, BM_PedidoCatavento, PostgreSQL, 5, 3);
NVX_BENCH_COMPARA(BM_ArquivoQFile, BM_ArquivoTextoFixo, SQLite, 10, 10);

int main(int argc, char** argv)
{
    return nvx::bench::rodaBenchmarks(argc, argv, bases);
}
