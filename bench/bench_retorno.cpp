// A bank 001 CNAB 400 return of 10,000 titles (9,000 paid, 500 entries, 500 refusals)
// run on the return screen from "&Iniciar" to "Concluído!", over a receivables base of
// 2,000,000 MOVFIN rows (size in NVX_BENCH_MOVFIN) of which 10,000 are the open boletos
// of bank 001, on SQLite and, when the test server is configured, PostgreSQL. Beside
// it, the same 10,000 keyed lookups, updates and 9,000 cash inserts as plain prepared
// statements in one transaction on the raw driver. Goal: within 2 times the baseline
// on each engine, under 15 s on PostgreSQL ("x_base" and "meta" on the run's line).
#include "bench/basebench.h"
#include "bench/movfinbench.h"
#include "core/testing/esquemas.h"
#include "platform/base/utf8.h"
#include "platform/base/windows1252.h"
#include "platform/testing/scriptedui.h"
#include "receivables/tfrmretbolcred.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>


using namespace nvx;

namespace {

const int Linhas = nvx::bench::tamanho("NVX_BENCH_MOVFIN", 2000000);
constexpr int Boletos = 10000;
constexpr int Pagos = 9000;
constexpr int Entradas = 500;
const QString Codigo = QStringLiteral("001/17");

nvx::bench::BaseBench bases[2];
double base[2] = {0, 0};

QString documento(int i)
{
    return QStringLiteral("9%1").arg(i, 9, 10, QLatin1Char('0'));
}

void preenche(db::Connection& c)
{
    c.beginTransaction();
    nvx::bench::preencheMovfin(c, Linhas - Boletos, 50000);
    const nvx::bench::Gerador g{c.backend() == db::Backend::PostgreSQL};
    const QString doc = g.pg ? QStringLiteral("'9' || lpad(x::text, 9, '0')") : QStringLiteral("printf('9%09d', x)");
    g.insere(c, Boletos,
             QStringLiteral("INSERT INTO MOVFIN (TIPO, CLIFORN, FILIAL, NPED, COMPL, FPG, BAIXA, DC, VLVENCTO, VLPGTO, "
                            "DTPGTO, NDOCTO, NROBANCO, BANCO, REM_BANCO, DESCRICAO)"),
             QStringLiteral("'C', %1, '001', 800000 + x, '1', 'BR', 'N', 'C', 100, 100, '2026-07-10', %2, %2, '001/17', %3, "
                            "'VENDA'")
                 .arg(g.codigo(QStringLiteral("1 + x % 50000")), doc, g.pg ? QStringLiteral("true") : QStringLiteral("1")));
    c.exec(QStringLiteral("DELETE FROM BASE"));
    c.exec(QStringLiteral("INSERT INTO BASE (CODIGO, PARC_UNICA) VALUES ('3001', ?)"), {false});
    c.exec(QStringLiteral("INSERT INTO CONFIGBOL (CODIGO, FILIAL, NOME, AGENCIA, CONTA, CONVENIO, SEQ) VALUES "
                          "(?, '001', 'BANCO DO BRASIL', '1234', '22222', '1234567', 0)"),
           {Codigo});
    c.commit();
    c.exec(QStringLiteral("ANALYZE"));
}

// The return file: title i paid (06) for i < 9,000, an entry (02) below 9,500, a refusal (03) above.
QByteArray arquivoRetorno()
{
    const auto campo = [](QString& l, int ini, const QString& v) { l.replace(ini - 1, v.size(), v); };
    QByteArray b;
    QString h(400, QLatin1Char(' '));
    campo(h, 1, QStringLiteral("02RETORNO01"));
    campo(h, 77, QStringLiteral("001"));
    b += toWindows1252(h) + "\r\n";
    for (int i = 0; i < Boletos; ++i) {
        QString l(400, QLatin1Char(' '));
        campo(l, 1, QStringLiteral("7"));
        const char* oc = i < Pagos ? "06" : i < Pagos + Entradas ? "02" : "03";
        campo(l, 69, i < Pagos ? QStringLiteral("  ") + documento(i) : documento(i) + QStringLiteral("00"));
        campo(l, 109, QString::fromLatin1(oc));
        campo(l, 111, QStringLiteral("120726"));
        campo(l, 117, documento(i));
        campo(l, 254, QStringLiteral("0000000010000"));
        b += toWindows1252(l) + "\r\n";
    }
    QString t(400, QLatin1Char(' '));
    campo(t, 1, QStringLiteral("9"));
    b += toWindows1252(t) + "\r\n";
    return b;
}

// The 10,000 titles open again and the cash rows and record of the last run gone.
void desfaz(db::Connection& c)
{
    c.beginTransaction();
    c.exec(QStringLiteral("UPDATE MOVFIN SET BAIXA='N', VLPGTO=100, VLACRESC=NULL, VLDESC=NULL, DTBAIXA=NULL, "
                          "DTBANCO=NULL, DTPGTO='2026-07-10', REM_BANCO=?, RET=0 WHERE BANCO=?"),
           {true, Codigo});
    c.exec(QStringLiteral("DELETE FROM CAIXA"));
    c.exec(QStringLiteral("DELETE FROM RETBANCO"));
    c.commit();
}

bool prepara(benchmark::State& state, db::Backend backend)
{
    if (!nvx::bench::abreBaseNaEstacao(state, backend, bases, nvx::testing::esquemaCompleto(), preenche))
        return false;
    core::principal().vNCaixa = QStringLiteral("01");
    return true;
}

// The same lookups, updates and cash inserts on the raw driver, in one transaction.
void BM_RetornoBase(benchmark::State& state, db::Backend backend)
{
    if (!prepara(state, backend))
        return;
    db::Connection& c = core::DM->connection();
    const QVariant sim = c.toDb(true);
    const QVariant nao = c.toDb(false);
    base[nvx::bench::motor(backend)] = nvx::bench::mede(state, [&] { desfaz(c); }, [&] {
        QSqlDatabase d = c.database();
        QSqlQuery busca(d), paga(d), registra(d), recusa(d), caixa(d);
        busca.setForwardOnly(true);
        busca.prepare(QStringLiteral("select nreg, baixa, vlvencto, cliforn, filial from movfin where ndocto=? and "
                                     "fpg in ('BR','BS') and baixa<>'E' and (banco like ? or banco is null or banco='')"));
        paga.prepare(QStringLiteral("update movfin set vlpgto=?, baixa='S', dtbaixa=?, dtbanco=?, conta=?, ret=0 "
                                    "where nreg=? and baixa='N'"));
        registra.prepare(QStringLiteral("update movfin set nrobanco=?, banco=?, conta=? where nreg=? and baixa='N'"));
        recusa.prepare(QStringLiteral("update movfin set rem_banco=? where nreg=? and baixa='N' and rem_banco=?"));
        caixa.prepare(QStringLiteral("insert into caixa (data, dtvencto, dc, fpg, ndocto, cliforn, caixa, filial, valor, "
                                     "descricao) values (?,?,'C','BR',?,?,?,?,?,?)"));
        const QVariant dia = c.toDb(QDate(2026, 7, 12));
        const QVariant cred = c.toDb(QDate(2026, 7, 13));
        const QVariant hora = c.toDb(QDateTime(QDate(2026, 7, 12), QTime(0, 0)));
        d.transaction();
        for (int i = 0; i < Boletos; ++i) {
            nvx::bench::exige(busca, {documento(i), QStringLiteral("001%")});
            if (!busca.next())
                return QStringLiteral("title %1 not found").arg(i);
            const QVariant nreg = busca.value(0);
            const QString cliforn = busca.value(3).toString();
            const QString filial = busca.value(4).toString();
            busca.finish();
            if (i < Pagos) {
                nvx::bench::exige(paga, {100.0, dia, cred, QStringLiteral("22222"), nreg});
                nvx::bench::exige(caixa, {hora, dia, documento(i), cliforn, QStringLiteral("01"), filial, 100.0,
                                          QStringLiteral("Boleto %1 Parcela 1 Bco/Cart 001/17").arg(documento(i))});
            } else if (i < Pagos + Entradas) {
                nvx::bench::exige(registra, {QVariant(documento(i) + QStringLiteral("00")), Codigo, QStringLiteral("22222"), nreg});
            } else {
                nvx::bench::exige(recusa, {nao, nreg, sim});
            }
        }
        d.commit();
        return QString();
    });
}

// The screen: "&Iniciar" on the file to "Concluído!".
void BM_Retorno(benchmark::State& state, db::Backend backend)
{
    if (!prepara(state, backend))
        return;
    QTemporaryDir pasta;
    const QString caminho = pasta.filePath(QStringLiteral("RET001.RET"));
    QFile f(caminho);
    f.open(QIODevice::WriteOnly);
    f.write(arquivoRetorno());
    f.close();
    nvx::testing::ScopedUi ui;
    db::Connection& c = core::DM->connection();
    const double media = nvx::bench::mede(state, [&] { desfaz(c); }, [&] {
        receivables::TFrmRetBolCred tela;
        tela.show();
        nvx::testing::setText(tela, QStringLiteral("DBSetBol"), Codigo);
        nvx::testing::setText(tela, QStringLiteral("Tipo"), QStringLiteral("CNAB 400"));
        nvx::testing::setText(tela, QStringLiteral("NomeArq"), caminho);
        nvx::testing::click(tela, QStringLiteral("BtnOK"));
        if (!tela.LblOK->isVisible())
            return ui.lastText().isEmpty() ? QStringLiteral("not finished") : ui.lastText();
        return QString();
    });
    state.counters["pagos"] = c.scalar(QStringLiteral("SELECT COUNT(*) FROM CAIXA")).toInt();
    if (base[nvx::bench::motor(backend)] > 0 && media > 0) {
        const double x = media / base[nvx::bench::motor(backend)];
        state.counters["x_base"] = x;
        state.counters["meta"] = x <= 2.0 && (backend != db::Backend::PostgreSQL || media < 15.0) ? 1 : 0;
    }
}

} // namespace

#define NVX_RETORNO(motor)                                                                                              \
    BENCHMARK_CAPTURE(BM_RetornoBase, motor, db::Backend::motor)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond); \
    BENCHMARK_CAPTURE(BM_Retorno, motor, db::Backend::motor)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond)

NVX_RETORNO(SQLite);
NVX_RETORNO(PostgreSQL);

int main(int argc, char** argv)
{
    return nvx::bench::rodaBenchmarks(argc, argv, bases);
}
