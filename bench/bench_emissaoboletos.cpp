// The month's boleto issue through its screen over a large receivables base
// (2,000,000 MOVFIN rows by default, size in NVX_BENCH_MOVFIN, and 20,000 open boleto
// instalments in the month), on SQLite and, when the test server is configured,
// PostgreSQL:
// - step 1's search of the month and its grouping into boletos (goal: under 2 s);
// - 2,000 boletos of one day printed (numbers, groups, records, the print engine on
//   its PDF filter), beside the boleto component's GerarPDF of the same titles alone
//   (goal: within 1.5 times, "x_componente");
// - the e-mail list's run for 500 customers to the SMTP stand-in on 127.0.0.1,
//   beside the same PDFs and messages sent by the mail client alone (goal: within
//   1.5 times, "x_cliente"). The list repaints between messages ("repinturas").
#include "bench/basebench.h"
#include "bench/movfinbench.h"
#include "boleto/component/tnvboleto.h"
#include "boleto/print/tnvboletofcfortes.h"
#include "core/forms/gruporadio.h"
#include "core/sistema/principal.h"
#include "core/testing/esquemas.h"
#include "mail/tfrmemail.h"
#include "platform/base/installsettings.h"
#include "platform/base/segredo.h"
#include "platform/base/utf8.h"
#include "platform/db/query.h"
#include "platform/net/mensagemmime.h"
#include "platform/net/smtpclient.h"
#include "platform/testing/scriptedui.h"
#include "platform/testing/servidorlocal.h"
#include "receivables/tfrmbol.h"
#include "receivables/tfrmemailbol.h"
#include "receivables/utilboletos.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QLineEdit>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

using namespace nvx;
using namespace nvx::receivables;
namespace drv = nvx::testing;

namespace {

const int Linhas = nvx::bench::tamanho("NVX_BENCH_MOVFIN", 2000000);
// The month: 3,000 instalments a day from 1 June, each day 1,000 customers with two
// instalments of one due date (a group) and 1,000 with one, so 2,000 boletos a day.
constexpr int Abertas = 20000;
constexpr int PorDia = 3000;
constexpr int Emails = 500;
const QString Codigo = QStringLiteral("237/09");
const QString Senha = QStringLiteral("Smtp#Bench-Boletos");

nvx::bench::BaseBench bases[2];
// The NREG before the month's first instalment, per engine.
qint64 antesDoMes[2] = {0, 0};
double componente[2] = {0, 0};
double cliente[2] = {0, 0};

void preenche(db::Connection& c)
{
    const nvx::bench::Gerador g{c.backend() == db::Backend::PostgreSQL};
    c.beginTransaction();
    nvx::bench::preencheMovfin(c, Linhas, 50000);
    c.exec(QStringLiteral("DELETE FROM EMPRESA"));
    c.exec(QStringLiteral("DELETE FROM BASE"));
    c.exec(QStringLiteral("INSERT INTO EMPRESA (FILIAL, NOME, RAZSOCIAL, CGC, ENDERECO, NUM, BAIRRO, CEP, CIDADE, ESTADO, "
                          "EMAIL, SERVIDOR, USERID) VALUES ('001', 'LIVRARIA NORTE', 'LIVRARIA NORTE LTDA', "
                          "'11.222.333/0001-81', 'RUA A', '10', 'CENTRO', '20000-000', 'RIO DE JANEIRO', 'RJ', "
                          "'loja@norte.com.br', '127.0.0.1', 'loja@norte.com.br')"));
    c.exec(QStringLiteral("INSERT INTO BASE (CODIGO, CARNE) VALUES ('3001', ?)"), {false});
    c.exec(QStringLiteral("INSERT INTO CONFIGBOL (CODIGO, FILIAL, NOME, AGENCIA, CONTA, CARTEIRA, CONVENIO, LOCALPG, "
                          "DIASPROT, MULTA, JUROS, TDIAS, SEQ, TIPOIMP) VALUES (?, '001', 'BRADESCO', '12340', '0012345', "
                          "'09', '1234567', 'PAGAVEL EM QUALQUER BANCO', 5, 2, 0.033, 'C', 0, 'L')"),
           {Codigo});
    g.insere(c, 2000,
             QStringLiteral("INSERT INTO CLIFORN (CODIGO, TIPO, NOME, RAZSOCIAL, FJ, CGC, ENDERECO, NUM, BAIRRO, CIDADE, "
                            "ESTADO, CEP, ATIVO, EMAILBOL)"),
             QStringLiteral("%1, 'C', 'CLIENTE ' || %1, 'CLIENTE ' || %1, 'F', '529.982.247-25', 'RUA DAS FLORES', '45', "
                            "'TIJUCA', 'RIO DE JANEIRO', 'RJ', '20500-100', 'S', 'c' || %1 || '@ex.com'")
                 .arg(g.codigo(QStringLiteral("900001 + x"))));
    antesDoMes[nvx::bench::motor(c.backend())] = c.scalar(QStringLiteral("SELECT MAX(NREG) FROM MOVFIN")).toLongLong();
    // Row x: day x / 3000; k = x % 3000 below 2000 is instalment 1 + k % 2 of customer
    // k / 2's order, else the single instalment of customer k - 1000.
    const QString k = QStringLiteral("(x % %1)").arg(PorDia);
    const QString quem = QStringLiteral("(CASE WHEN %1 < 2000 THEN %1 / 2 ELSE %1 - 1000 END)").arg(k);
    const QString dia = QStringLiteral("(x / %1)").arg(PorDia);
    const auto data = [&](const char* inicio) {
        return g.pg ? QStringLiteral("date '%1' + %2").arg(QLatin1String(inicio), dia)
                    : QStringLiteral("date('%1', '+' || %2 || ' days')").arg(QLatin1String(inicio), dia);
    };
    g.insere(c, Abertas,
             QStringLiteral("INSERT INTO MOVFIN (TIPO, CLIFORN, FILIAL, NPED, NF, SERIE, COMPL, FPG, BAIXA, DC, VLVENCTO, "
                            "VLPGTO, DTLCTO, DTVENCTO, DTPGTO, DESCRICAO, REM, RET, VENDEDOR)"),
             QStringLiteral("'C', %1, '001', 800000 + %2 * 2000 + %3, 500000 + %2 * 2000 + %3, '1', "
                            "CASE WHEN %4 < 2000 THEN 1 + %4 % 2 ELSE 1 END, 'BR', 'N', 'C', 100, 100, %5, %6, %6, "
                            "'VENDA', 0, 0, 'V1'")
                 .arg(g.codigo(QStringLiteral("900001 + ") + quem), dia, quem, k, data("2026-06-01"), data("2026-07-01")));
    c.commit();
    c.exec(QStringLiteral("ANALYZE"));
}

bool prepara(benchmark::State& state, db::Backend backend, const QTemporaryDir& pasta)
{
    return nvx::bench::abreBaseDeBoletos(state, backend, bases, pasta, preenche);
}

// The first day's instalments open again, without boleto or group, as before a run.
void reabreDia(db::Backend backend)
{
    db::Connection& c = core::DM->connection();
    const qint64 base = antesDoMes[nvx::bench::motor(backend)];
    c.exec(QStringLiteral("DELETE FROM MOVFIN WHERE NREG > ?"), {base + Abertas});
    c.exec(QStringLiteral("DELETE FROM AGRFIN"));
    c.exec(QStringLiteral("UPDATE MOVFIN SET BAIXA='N', NDOCTO=NULL, NROBANCO=NULL, BANCO=NULL, CONTA=NULL, GRUPO=NULL "
                          "WHERE NREG > ? AND NREG <= ?"),
           {base, base + PorDia});
    c.exec(QStringLiteral("UPDATE CONFIGBOL SET SEQ=0"));
}

// The screen with the period searched and grouped (step 2 shown), the bank chosen.
void passo2(receivables::TFrmBol& f, const char* inicio, const char* fim)
{
    f.show();
    drv::setText(f, QStringLiteral("EdtInicio"), QLatin1String(inicio));
    drv::setText(f, QStringLiteral("EdtFim"), QLatin1String(fim));
    drv::click(f, QStringLiteral("BtnFiltrar"));
    drv::click(f, QStringLiteral("BtnGrupo"));
    for (int i = 0; i < f.DBSetBol->count(); ++i)
        if (f.DBSetBol->itemData(i).toList().value(0).toString() == Codigo)
            f.DBSetBol->setCurrentIndex(i);
}

// Step 2's boletos of the first `clientes` customers marked (all with 0).
void marca(receivables::TFrmBol& f, int clientes = 0)
{
    db::DataSet& AxBol = core::DM->AxBol;
    for (AxBol.first(); !AxBol.eof(); AxBol.next()) {
        if (clientes > 0 && AxBol[QStringLiteral("CLIFORN")].asString().toInt() > 900000 + clientes)
            continue;
        AxBol.edit();
        AxBol[QStringLiteral("TIPO")] = QStringLiteral("S");
        AxBol.post();
        ++f.vQtde;
        f.vValor += AxBol[QStringLiteral("VALOR")].asCurrency();
    }
    AxBol.first();
}

using nvx::bench::mede;

// Step 1 of the month: the search, then the grouping into step 2's boletos.
void BM_BuscaEAgrupamento(benchmark::State& state, db::Backend backend)
{
    QTemporaryDir pasta;
    nvx::testing::ScopedUi ui;
    if (!prepara(state, backend, pasta))
        return;
    reabreDia(backend);
    std::unique_ptr<receivables::TFrmBol> f;
    mede(
        state,
        [&] {
            f = std::make_unique<receivables::TFrmBol>();
            f->show();
            drv::setText(*f, QStringLiteral("EdtInicio"), QStringLiteral("01/06/2026"));
            drv::setText(*f, QStringLiteral("EdtFim"), QStringLiteral("30/06/2026"));
        },
        [&] {
            drv::click(*f, QStringLiteral("BtnFiltrar"));
            drv::click(*f, QStringLiteral("BtnGrupo"));
            return ui.messages().empty() ? QString() : ui.lastText();
        });
    state.counters["parcelas"] = core::DM->Bol.recordCount();
    state.counters["boletos"] = core::DM->AxBol.recordCount();
}

// GerarPDF alone, over the 2,000 boletos a print run recorded, listed in the component.
void BM_Componente(benchmark::State& state, db::Backend backend)
{
    QTemporaryDir pasta;
    nvx::testing::ScopedUi ui;
    if (!prepara(state, backend, pasta))
        return;
    db::Connection& c = core::DM->connection();
    reabreDia(backend);
    {
        receivables::TFrmBol f;
        passo2(f, "01/06/2026", "01/06/2026");
        marca(f);
        f.Boletos()->BoletoFortes->Filtro = boleto::TNvBoletoFCFiltro::fiPDF;
        drv::click(f, QStringLiteral("BtnImp"));
    }
    ConfigBoleto config;
    TFrmUtilBoletos u;
    if (!ConfigBoleto::le(c, Codigo, QStringLiteral("001"), &config) || !u.CriaBoletos(QStringLiteral("Padrão"), config)) {
        state.SkipWithError("settings row not found");
        return;
    }
    db::Query q(&c);
    q.setSql(QStringLiteral("select * from movfin where nreg>:base and baixa='N' and nrobanco is not null order by nreg"));
    q.setParam(QStringLiteral("base"), antesDoMes[nvx::bench::motor(backend)]);
    for (q.open(); !q.eof(); q.next()) {
        PagadorBoleto p;
        PagadorBoleto::le(c, QStringLiteral("C"), q[QStringLiteral("CLIFORN")].asString(), &p);
        const QString nrobanco = q[QStringLiteral("NROBANCO")].asString().trimmed();
        u.IncluiTitulo(p, QStringLiteral("Avulso"), QStringLiteral("Imprimir"), q[QStringLiteral("NF")].asString(),
                       q[QStringLiteral("NPED")].asString(), q[QStringLiteral("COMPL")].asString().trimmed(),
                       q[QStringLiteral("NDOCTO")].asString().trimmed(), u.AchaNossoNumero(nrobanco),
                       q[QStringLiteral("DTLCTO")].asDate(), q[QStringLiteral("DTPGTO")].asDate(),
                       q[QStringLiteral("DTPGTO")].asDate(), q[QStringLiteral("VLPGTO")].asCurrency(),
                       q[QStringLiteral("GRUPO")].asInteger(), q[QStringLiteral("NREG")].asInteger(), {});
    }
    u.BoletoFortes->setNomeArquivo(pasta.filePath(QStringLiteral("componente.pdf")));
    componente[nvx::bench::motor(backend)] = mede(state, [] {}, [&] {
        u.NvBoleto1->GerarPDF();
        return QString();
    });
    state.counters["titulos"] = u.NvBoleto1->ListadeBoletos().Count();
}

// "&Imprimir" on the day's 2,000 boletos: numbers drawn, groups and records in one
// step, then the print (the engine on its PDF filter, as a PDF printer).
void BM_Impressao(benchmark::State& state, db::Backend backend)
{
    QTemporaryDir pasta;
    nvx::testing::ScopedUi ui;
    if (!prepara(state, backend, pasta))
        return;
    std::unique_ptr<receivables::TFrmBol> f;
    const double media = mede(
        state,
        [&] {
            f.reset();
            reabreDia(backend);
            f = std::make_unique<receivables::TFrmBol>();
            passo2(*f, "01/06/2026", "01/06/2026");
            marca(*f);
            f->Boletos()->BoletoFortes->Filtro = boleto::TNvBoletoFCFiltro::fiPDF;
            ui.clearMessages();
        },
        [&] {
            drv::click(*f, QStringLiteral("BtnImp"));
            return ui.messages().empty() ? QString() : ui.lastText();
        });
    f.reset();
    state.counters["boletos"] = core::DM->connection()
                                    .scalar(QStringLiteral("SELECT COUNT(*) FROM MOVFIN WHERE NREG>? AND BAIXA='N' "
                                                           "AND NROBANCO IS NOT NULL"),
                                            {antesDoMes[nvx::bench::motor(backend)]})
                                    .toInt();
    nvx::bench::razao(state, "x_componente", media, componente[nvx::bench::motor(backend)]);
}

// The SMTP stand-in and the company's account on it, for the e-mail benchmarks.
struct Correio {
    explicit Correio(const QString& pasta)
    {
        nvx::testing::ServidorLocal::preparaRede(pasta);
        // The machine is shared while the benchmark runs: a slow greeting is not a failure.
        nvx::installSettings().set(QStringLiteral("Rede/TempoConexao"), 30);
        ok = servidor.inicia({QStringLiteral("smtp"), QStringLiteral("implicit"), nvx::testing::ServidorLocal::certificados(),
                              caixa.path(), QStringLiteral("loja@norte.com.br"), Senha, QStringLiteral("server")});
        core::DM->connection().exec(QStringLiteral("UPDATE EMPRESA SET SENHA=?, PORTASMTP=?, SSL=?"),
                                    {Segredo::protege(Senha), servidor.porta(), true});
        core::DM->Empr.close();
        core::DM->Empr.open();
    }
    ~Correio() { nvx::installSettings().clear(); }
    QTemporaryDir caixa;
    nvx::testing::ServidorLocal servidor;
    bool ok = false;
};

// The base and the SMTP stand-in, or nothing with the benchmark skipped.
std::unique_ptr<Correio> abreCorreio(benchmark::State& state, db::Backend backend, const QTemporaryDir& pasta)
{
    if (!prepara(state, backend, pasta))
        return nullptr;
    auto correio = std::make_unique<Correio>(pasta.path());
    if (!correio->ok) {
        state.SkipWithError(correio->servidor.erros().toStdString().c_str());
        return nullptr;
    }
    return correio;
}

// Counts the paints of the program's windows while the list sends.
struct Pinturas : QObject {
    int n = 0;
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Paint)
            ++n;
        return false;
    }
};

// The e-mail list's "&Enviar" for the day's boletos of 500 customers, each with its
// own PDF (made untimed by "&Email" before the list opens).
void BM_EmailLista(benchmark::State& state, db::Backend backend)
{
    QTemporaryDir pasta;
    nvx::testing::ScopedUi ui;
    std::unique_ptr<Correio> correio = abreCorreio(state, backend, pasta);
    if (!correio)
        return;
    double total = 0;
    int pinturas = 0;
    QString erro;
    for (auto _ : state) {
        reabreDia(backend);
        receivables::TFrmBol f;
        passo2(f, "01/06/2026", "01/06/2026");
        marca(f, Emails);
        ui.clearMessages();
        double s = 0;
        ui.onModal([&](QDialog& d) {
            Pinturas p;
            d.show();
            QCoreApplication::instance()->installEventFilter(&p);
            const auto inicio = std::chrono::steady_clock::now();
            drv::click(d, QStringLiteral("BtnImp"));
            s = std::chrono::duration<double>(std::chrono::steady_clock::now() - inicio).count();
            pinturas = p.n;
            QCoreApplication::instance()->removeEventFilter(&p);
            return int(ui::mrCancel);
        });
        drv::click(f, QStringLiteral("BtnEmail"));
        if (ui.lastText() != u8("Emails Enviados: %1  Não Enviados: 0").arg(Emails)) {
            erro = ui.lastText();
            break;
        }
        state.SetIterationTime(s);
        total += s;
    }
    if (!erro.isEmpty()) {
        state.SkipWithError(erro.toStdString().c_str());
        return;
    }
    state.counters["emails"] = Emails;
    state.counters["repinturas"] = pinturas;
    nvx::bench::razao(state, "x_cliente", total / double(state.iterations()), cliente[nvx::bench::motor(backend)]);
}

// The same 500 PDFs and messages sent by the mail client alone.
void BM_ClienteEmail(benchmark::State& state, db::Backend backend)
{
    QTemporaryDir pasta;
    nvx::testing::ScopedUi ui;
    std::unique_ptr<Correio> correio = abreCorreio(state, backend, pasta);
    if (!correio)
        return;
    // The PDFs, made by the screen as for the run, and the message body it sends.
    reabreDia(backend);
    {
        receivables::TFrmBol f;
        passo2(f, "01/06/2026", "01/06/2026");
        marca(f, Emails);
        ui.onModal([](QDialog&) { return int(ui::mrCancel); });
        drv::click(f, QStringLiteral("BtnEmail"));
    }
    const QStringList pdfs = QDir(pasta.filePath(QStringLiteral("boletos"))).entryList({QStringLiteral("*.pdf")});
    mail::TFrmEmail forma;
    forma.Corpo_Boleto();
    net::ContaSmtp conta;
    conta.host = QStringLiteral("127.0.0.1");
    conta.porta = correio->servidor.porta();
    conta.usuario = QStringLiteral("loja@norte.com.br");
    conta.senha = Senha;
    conta.tlsImplicito = true;
    cliente[nvx::bench::motor(backend)] = mede(state, [] {}, [&] {
        for (const QString& pdf : pdfs) {
            net::MensagemMime m;
            m.remetente = QStringLiteral("loja@norte.com.br");
            m.assunto = QStringLiteral("Boleto LIVRARIA NORTE");
            m.para = {QStringLiteral("c") + pdf.left(6) + QStringLiteral("@ex.com")};
            m.corpo = forma.Body.join(QStringLiteral("\r\n"));
            m.anexaArquivo(pasta.filePath(QStringLiteral("boletos/") + pdf));
            net::SmtpClient smtp;
            net::ErroRede erro;
            if (!smtp.envia(conta, m, &erro))
                return QString(QStringLiteral("not sent: ") + pdf + QLatin1Char(' ') + erro.completo());
            // As the list does between messages; it also drains the stand-in's log pipe.
            QCoreApplication::processEvents();
        }
        return QString();
    });
    state.counters["emails"] = double(pdfs.size());
}

} // namespace

NVX_BENCH_COMPARA(BM_BuscaEAgrupamento, BM_Componente, SQLite, 5, 3);
BENCHMARK_CAPTURE(BM_Impressao, SQLite, db::Backend::SQLite)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
NVX_BENCH_COMPARA(BM_ClienteEmail, BM_EmailLista, SQLite, 2, 2);
NVX_BENCH_COMPARA(BM_BuscaEAgrupamento, BM_Componente, PostgreSQL, 5, 3);
BENCHMARK_CAPTURE(BM_Impressao, PostgreSQL, db::Backend::PostgreSQL)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
NVX_BENCH_COMPARA(BM_ClienteEmail, BM_EmailLista, PostgreSQL, 2, 2);

int main(int argc, char** argv)
{
    return nvx::bench::rodaBenchmarks(argc, argv, bases);
}
