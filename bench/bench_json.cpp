// The suppliers' answers read strictly: a bulk stock answer of 20,000 elements (about
// 3 MB) read through the document reader and its accessors, beside QJsonDocument
// alone reading the same bytes and visiting the same members (goal: within 1.5
// times, "x_qjson"); and the stock beside a title for three active suppliers
// (Catavento and Inovação on the HTTPS stand-in with no delay, a third not asked)
// on both engines (goal: under 0.3 s).
#include "bench/basebench.h"
#include "core/testing/esquemas.h"
#include "exchange/suppliers/documentojson.h"
#include "exchange/tfrmsincapi.h"
#include "platform/base/installsettings.h"
#include "platform/base/segredo.h"
#include "platform/testing/arquivoteste.h"
#include "platform/testing/scriptedui.h"
#include "platform/testing/servidorlocal.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cmath>

using namespace nvx;
using nvx::exchange::DocumentoJson;
using nvx::exchange::MembroJson;

namespace {

// Both readers check their count against this number. With 20,000 elements the barcodes run from
// 9788501000000 to 9788501019999, so each keeps 13 digits.
constexpr int Elementos = 20000;

// Shared by the stock benchmark, which opens its base through this array, and by main, which hands
// the same array to the runner.
nvx::bench::BaseBench bases[2];
// Written by BM_QJsonSozinho and read by BM_DocumentoJson as the divisor of "x_qjson"; it stays 0
// until the first of them has run.
double qjson = 0;

// Built once, on the first call, and then handed out by reference. Both benchmarks call it before
// their timed step, so the building is not measured and both read the same bytes.
const QByteArray& respostaEmLote()
{
    static const QByteArray r = [] {
        QByteArray b("[");
        for (int i = 0; i < Elementos; ++i) {
            if (i)
                b.append(",\n ");
            b.append(R"({"CodigoDeBarras":"978850)").append(QByteArray::number(1000000 + i));
            // The stock goes out as a decimal: element 41 carries 1.0.
            b.append(R"(","Estoque":)").append(QByteArray::number(i % 40)).append(".0");
            b.append(R"(,"Visivel":)").append(i % 9 ? "true" : "false");
            b.append(R"(,"Id":)").append(QByteArray::number(700000 + i));
            // The day runs from 10 to 27, so it has two digits and exists in December for every
            // element.
            b.append(R"(,"AtualizadoEm":"2026-12-)").append(QByteArray::number(10 + i % 18)).append("T10:20:30.123-03:00\"");
            // The outer spaces and the escaped quotes give both readers trimming and unescaping to
            // do.
            b.append(R"(,"Descricao":"  Titulo )").append(QByteArray::number(i)).append(R"( \"edicao\"  "})");
        }
        b.append("]");
        return b;
    }();
    return r;
}

// What each element gives the stock check: a checksum of the values read.
struct Leitura {
    double soma = 0;
    int elementos = 0;
};

// Takes the engine only to fit the registration; no base is touched. The step returns an empty
// text when all elements were visited and a message otherwise.
void BM_QJsonSozinho(benchmark::State& state, db::Backend)
{
    const QByteArray& bytes = respostaEmLote();
    const QDateTime padrao = QDateTime::currentDateTime();
    qjson = nvx::bench::mede(state, [] {}, [&] {
        Leitura l;
        QJsonParseError erro;
        // Bytes that fail to parse give a null document, whose array is empty; the count then
        // stays 0 and the step answers "elements missing".
        const QJsonDocument d = QJsonDocument::fromJson(bytes, &erro);
        const QJsonArray a = d.array();
        for (const QJsonValue& v : a) {
            const QJsonObject o = v.toObject();
            const QString barras = o.value(QLatin1String("CodigoDeBarras")).toString().trimmed();
            const double estoque = o.value(QLatin1String("Estoque")).toDouble();
            const bool visivel = o.value(QLatin1String("Visivel")).toBool();
            const double id = o.value(QLatin1String("Id")).toDouble();
            // The first 19 characters, such as 2026-12-10T10:20:30, leave out the milliseconds and
            // the offset, so the time is taken as local.
            QDateTime em = QDateTime::fromString(o.value(QLatin1String("AtualizadoEm")).toString().left(19), Qt::ISODate);
            if (!em.isValid())
                em = padrao;
            const QString descricao = o.value(QLatin1String("Descricao")).toString().trimmed();
            // Every value read enters the sum. Element 1 gives 1 + 1 + 1 + 13 + 17 + 11 = 44:
            // stock, visible, id modulo 7, the two text lengths and the day.
            l.soma += estoque + (visivel ? 1 : 0) + std::fmod(id, 7) + barras.size() + descricao.size() + em.date().day();
            ++l.elementos;
        }
        return l.elementos == Elementos ? QString() : QStringLiteral("elements missing");
    });
    state.counters["bytes"] = double(bytes.size());
}

// Visits the same six members in the same order and adds them up in the same way as
// BM_QJsonSozinho, so the ratio compares the readers and not the work done with the values.
void BM_DocumentoJson(benchmark::State& state, db::Backend)
{
    const QByteArray& bytes = respostaEmLote();
    const QDateTime padrao = QDateTime::currentDateTime();
    const double media = nvx::bench::mede(state, [] {}, [&] {
        Leitura l;
        DocumentoJson d;
        d.setString(bytes);
        const MembroJson a = DocumentoJson::DefaultEmptyArray(d.raiz());
        for (int i = 0; i < a.Count(); ++i) {
            // The member list is fetched once per element, and the six lookups by key below share
            // it.
            const nvx::exchange::ListaJson o = DocumentoJson::DefaultEmptyObject(a.Get(i)).GetObjectList();
            const QString barras = DocumentoJson::DefaultStrValue(o.SearchByKey(QStringLiteral("CodigoDeBarras")), QString());
            const double estoque = DocumentoJson::DefaultExtValue(o.SearchByKey(QStringLiteral("Estoque")), 0);
            const bool visivel = DocumentoJson::DefaultBoolValue(o.SearchByKey(QStringLiteral("Visivel")), false);
            const double id = DocumentoJson::DefaultExtValue(o.SearchByKey(QStringLiteral("Id")), 0);
            const QDateTime em = DocumentoJson::DefaultDateTimeValue(o.SearchByKey(QStringLiteral("AtualizadoEm")), padrao);
            const QString descricao = DocumentoJson::DefaultStrValue(o.SearchByKey(QStringLiteral("Descricao")), QString());
            l.soma += estoque + (visivel ? 1 : 0) + std::fmod(id, 7) + barras.size() + descricao.size() + em.date().day();
            ++l.elementos;
        }
        return l.elementos == Elementos ? QString() : QStringLiteral("elements missing");
    });
    state.counters["elementos"] = Elementos;
    nvx::bench::razao(state, "x_qjson", media, qjson);
}

// Nothing to fill beforehand: the stock benchmark writes its own supplier rows, since they need
// the port of a server started later.
void preencheJson(db::Connection&) {}

// The order matters: the base is opened first because core::DM is used below, the server next
// because its port goes into the supplier rows, and the dataset is reopened last, before the
// timing.
void BM_MostrarEstFFExt(benchmark::State& state, db::Backend backend)
{
    if (!nvx::bench::abreBaseNaEstacao(state, backend, bases, nvx::testing::esquemaCompleto(), preencheJson))
        return;
    // Declared before the server, so the folder is removed only after the server object is gone.
    QTemporaryDir pasta;
    nvx::testing::ServidorLocal::preparaRede(pasta.path());
    nvx::testing::ServidorLocal servidor;
    if (!servidor.inicia({QStringLiteral("fornecedores"), nvx::testing::ServidorLocal::certificados(), pasta.path()})) {
        state.SkipWithError(servidor.erros().toStdString().c_str());
        return;
    }
    const QString base = QStringLiteral("https://127.0.0.1:") + QString::number(servidor.porta());
    installSettings().set(QStringLiteral("Fornecedores/CNPJEstoqueInovacao"), QStringLiteral("11222333000144"));
    // The figures behind the expected text: 7 for Catavento, and 12.000 less a reserve of 2, hence
    // 10, for Inovação. The key is the 13-digit form of the ISBN asked for below, 0306406152.
    nvx::testing::gravaArquivo(pasta.filePath(QStringLiteral("servico.json")), R"({
      "catavento": {"token": "tok-bench", "produtos": {"9780306406157": {"Estoque": 7, "Id": 11, "Preco": 59.9}}},
      "inovacao": {"usuario": "bench", "senha": "s", "cnpj": "11222333000144",
                   "estoques": {"9780306406157": {"qtd": "12.000", "reserva": "2"}}}})");
    db::Connection& c = core::DM->connection();
    // Rows left in the table would add suppliers to the answer, which is compared whole.
    c.exec(QStringLiteral("DELETE FROM FFEXT"));
    const QString insere = QStringLiteral("INSERT INTO FFEXT (CODIGO, NOME, ATIVO, PRIORIDADE, SERVIDOR, USUARIO, SENHA, TOKEN, DT_TOKEN) "
                                          "VALUES (?, ?, ?, ?, ?, 'bench', ?, ?, ?)");
    // Only this supplier gets a stored token, dated now by the server's clock; the second has a
    // password but no token, and the third has neither.
    c.exec(insere, {QStringLiteral("000201"), QStringLiteral("Catavento"), true, 1, base, Segredo::protege(QStringLiteral("s")),
                    Segredo::protege(QStringLiteral("tok-bench")), core::agoraServidor()});
    c.exec(insere, {QStringLiteral("000202"), QString::fromUtf8("Inovação"), true, 2, base, Segredo::protege(QStringLiteral("s")),
                    QString(), QVariant()});
    c.exec(insere, {QStringLiteral("000203"), QStringLiteral("Terceiro"), true, 3, base, QString(), QString(), QVariant()});
    // The rows were written by direct SQL, so the dataset is closed and opened again to read them.
    core::DM->FFExt.close();
    core::DM->FFExt.open();
    nvx::testing::ScopedUi ui;
    exchange::TFrmSincAPI api;
    const QString esperado = QString::fromUtf8(" Catavento: 7 Inovação: 10 Terceiro: Não consultado");
    nvx::bench::mede(state, [] {}, [&] {
        const QString t = api.MostrarEstFFExt(QStringLiteral("0306406152"));
        return t == esperado ? QString() : t;
    });
    state.counters["fornecedores"] = 3;
    servidor.para();
    // Drops the setting made above, so that it does not carry over to the run on the next engine.
    installSettings().clear();
}

} // namespace

// The QJsonDocument benchmark is named first because the other divides by its result.
NVX_BENCH_COMPARA(BM_QJsonSozinho, BM_DocumentoJson, SQLite, 10, 10);
// With manual time the figure is the one reported for the step, so starting the server and writing
// the rows stay out of it.
BENCHMARK_CAPTURE(BM_MostrarEstFFExt, SQLite, db::Backend::SQLite)->Iterations(20)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_MostrarEstFFExt, PostgreSQL, db::Backend::PostgreSQL)->Iterations(20)->UseManualTime()->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    return nvx::bench::rodaBenchmarks(argc, argv, bases);
}
