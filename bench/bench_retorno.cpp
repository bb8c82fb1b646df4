// A bank 001 CNAB 400 return of 10,000 titles (9,000 paid, 500 entries, 500 refusals)
// run on the return screen from "&Iniciar" to "Concluído!", over a receivables base of
// 2,000,000 MOVFIN rows (size in NVX_BENCH_MOVFIN) of which 10,000 are the open boletos
// of bank 001, on SQLite and, when the test server is configured, PostgreSQL. Beside
// it, the same 10,000 keyed lookups, updates and 9,000 cash inserts as plain prepared
// statements in one transaction on the raw driver. Goal: within 2 times the baseline
// on each engine, under 15 s on PostgreSQL ("x_base" and "meta" on the run's line).
// Then 10,000-line CNAB 400 returns of banks 237 (half of the lines without a
// document, matched on characters 3 to 12 of the bank number), 341 and 104, each bank
// with 50,000 open boletos in the same 2,000,000 rows, against 10,000 keyed lookups,
// write-offs and cash inserts as plain statements on the raw driver; same goal.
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
#include <functional>
#include <benchmark/benchmark.h>


using namespace nvx;

namespace {

const int Linhas = nvx::bench::tamanho("NVX_BENCH_MOVFIN", 2000000);
constexpr int Boletos = 10000;
constexpr int Pagos = 9000;
constexpr int Entradas = 500;
const QString Codigo = QStringLiteral("001/17");
// The banks matched by bank number: 50,000 open boletos each, 10,000 paid by the file.
constexpr int PorBanco = 50000;
struct BancoNumero {
    const char* codigo;  // settings code
    const char* doc;     // first character of the documents
    const char* prefixo; // the bank number: this, then the title's number in 9 digits
    const char* sufixo;  // and this after it
};
const BancoNumero Bancos[] = {{"237/06", "7", "098", ""}, {"341/109", "3", "109", "5"}, {"104/01", "1", "24", ""}};

QString numeroBanco(const BancoNumero& b, int i)
{
    return QString::fromLatin1(b.prefixo) + QStringLiteral("%1").arg(i, b.sufixo[0] ? 8 : 9, 10, QLatin1Char('0'))
        + QString::fromLatin1(b.sufixo);
}
QString documentoBanco(const BancoNumero& b, int i)
{
    return QString::fromLatin1(b.doc) + QStringLiteral("%1").arg(i, 9, 10, QLatin1Char('0'));
}

nvx::bench::BaseBench bases[2];
double base[2] = {0, 0};

QString documento(int i)
{
    return QStringLiteral("9%1").arg(i, 9, 10, QLatin1Char('0'));
}

void preenche(db::Connection& c)
{
    c.beginTransaction();
    nvx::bench::preencheMovfin(c, Linhas - Boletos - 3 * PorBanco, 50000);
    const nvx::bench::Gerador g{c.backend() == db::Backend::PostgreSQL};
    for (const BancoNumero& b : Bancos) {
        const int largura = b.sufixo[0] ? 8 : 9;
        // The text `antes`, x in `digitos` zero-filled digits, and `depois` (digits only).
        const auto texto = [&](const char* antes, int digitos, const char* depois) -> QString {
            const QString n = QString::number(digitos);
            if (g.pg)
                return QLatin1Char('\'') + QLatin1String(antes) + QStringLiteral("' || lpad(x::text, ") + n
                    + QStringLiteral(", '0') || '") + QLatin1String(depois) + QLatin1Char('\'');
            return QStringLiteral("printf('") + QLatin1String(antes) + QStringLiteral("%0") + n + QLatin1Char('d')
                + QLatin1String(depois) + QStringLiteral("', x)");
        };
        g.insere(c, PorBanco,
                 QStringLiteral("INSERT INTO MOVFIN (TIPO, CLIFORN, FILIAL, NPED, COMPL, FPG, BAIXA, DC, VLVENCTO, VLPGTO, "
                                "DTPGTO, NDOCTO, NROBANCO, BANCO, REM_BANCO, DESCRICAO)"),
                 QStringLiteral("'C', %1, '001', 900000 + x, '1', 'BR', 'N', 'C', 100, 100, '2026-07-10', %2, %3, '%4', %5, "
                                "'VENDA'")
                     .arg(g.codigo(QStringLiteral("1 + x % 50000")), texto(b.doc, 9, ""), texto(b.prefixo, largura, b.sufixo),
                          QLatin1String(b.codigo), g.pg ? QStringLiteral("true") : QStringLiteral("1")));
        c.exec(QStringLiteral("INSERT INTO CONFIGBOL (CODIGO, FILIAL, NOME, AGENCIA, CONTA, CONVENIO, SEQ) VALUES "
                              "(?, '001', 'BANCO', '1234', '33333', '', 0)"),
               {QString::fromLatin1(b.codigo)});
    }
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

void campo(QString& l, int ini, const QString& v)
{
    l.replace(ini - 1, v.size(), v);
}

// A CNAB 400 return of bank `banco`: the header (bank 237's credit date at 380) and, for each
// title i, the detail that `detalhe` fills in on a blank line; then the trailer.
QByteArray arquivo400(const QString& banco, const std::function<void(QString&, int)>& detalhe)
{
    QByteArray b;
    QString h(400, QLatin1Char(' '));
    campo(h, 1, QStringLiteral("02RETORNO01"));
    campo(h, 77, banco);
    campo(h, 380, QStringLiteral("130726"));
    b += toWindows1252(h) + "\r\n";
    for (int i = 0; i < Boletos; ++i) {
        QString l(400, QLatin1Char(' '));
        detalhe(l, i);
        b += toWindows1252(l) + "\r\n";
    }
    QString t(400, QLatin1Char(' '));
    campo(t, 1, QStringLiteral("9"));
    b += toWindows1252(t) + "\r\n";
    return b;
}

// The return file: title i paid (06) for i < 9,000, an entry (02) below 9,500, a refusal (03) above.
QByteArray arquivoRetorno()
{
    return arquivo400(QStringLiteral("001"), [](QString& l, int i) {
        campo(l, 1, QStringLiteral("7"));
        const char* oc = i < Pagos ? "06" : i < Pagos + Entradas ? "02" : "03";
        campo(l, 69, i < Pagos ? QStringLiteral("  ") + documento(i) : documento(i) + QStringLiteral("00"));
        campo(l, 109, QString::fromLatin1(oc));
        campo(l, 111, QStringLiteral("120726"));
        campo(l, 117, documento(i));
        campo(l, 254, QStringLiteral("0000000010000"));
    });
}

// The return file of a bank matched by bank number: title i paid for i < 10,000.
QByteArray arquivoNumero(const BancoNumero& b)
{
    const QString banco = QString::fromLatin1(b.codigo).left(3);
    return arquivo400(banco, [&](QString& l, int i) {
        campo(l, 1, QStringLiteral("1"));
        campo(l, 111, QStringLiteral("120726"));
        campo(l, 254, QStringLiteral("0000000010000"));
        if (banco == QLatin1String("237")) {
            // Every other line echoes no document: matched on characters 3 to 12.
            if (i % 2 == 0)
                campo(l, 38, documentoBanco(b, i));
            campo(l, 71, numeroBanco(b, i));
            campo(l, 109, QStringLiteral("06"));
            campo(l, 147, QStringLiteral("120726"));
        } else if (banco == QLatin1String("341")) {
            campo(l, 83, numeroBanco(b, i));
            campo(l, 109, QStringLiteral("06"));
            campo(l, 153, QStringLiteral("0000000010000"));
            campo(l, 176, QStringLiteral("0000000000000"));
            campo(l, 296, QStringLiteral("130726"));
        } else {
            campo(l, 65, numeroBanco(b, i).mid(2));
            campo(l, 109, QStringLiteral("21"));
            campo(l, 117, documentoBanco(b, i));
            campo(l, 147, QStringLiteral("100726"));
        }
    });
}

// The benchmark's titles open again and the cash rows and record of the last run gone.
void desfaz(db::Connection& c)
{
    c.beginTransaction();
    for (const QString& codigo : {Codigo, QString::fromLatin1(Bancos[0].codigo), QString::fromLatin1(Bancos[1].codigo),
                                  QString::fromLatin1(Bancos[2].codigo)})
        c.exec(QStringLiteral("UPDATE MOVFIN SET BAIXA='N', VLPGTO=100, VLACRESC=NULL, VLDESC=NULL, DTBAIXA=NULL, "
                              "DTBANCO=NULL, DTPGTO='2026-07-10', REM_BANCO=?, RET=0 WHERE BANCO=? AND BAIXA<>'N'"),
               {true, codigo});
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

// The plain statements of the baselines, prepared on the raw driver: the keyed
// lookup of a title by `chave` ("ndocto", "nrobanco"), its write-off with its cash
// row, the registration and the release.
struct SentencasBase {
    SentencasBase(db::Connection& c, const char* chave)
        : d(c.database()), busca(d), paga(d), registra(d), recusa(d), caixa(d), dia(c.toDb(QDate(2026, 7, 12))),
          cred(c.toDb(QDate(2026, 7, 13))), hora(c.toDb(QDateTime(QDate(2026, 7, 12), QTime(0, 0))))
    {
        busca.setForwardOnly(true);
        busca.prepare(QStringLiteral("select nreg, baixa, vlvencto, cliforn, filial from movfin where %1=? and "
                                     "fpg in ('BR','BS') and baixa<>'E' and (banco like ? or banco is null or banco='')")
                          .arg(QLatin1String(chave)));
        paga.prepare(QStringLiteral("update movfin set vlpgto=?, baixa='S', dtbaixa=?, dtbanco=?, conta=?, ret=0 "
                                    "where nreg=? and baixa='N'"));
        registra.prepare(QStringLiteral("update movfin set nrobanco=?, banco=?, conta=? where nreg=? and baixa='N'"));
        recusa.prepare(QStringLiteral("update movfin set rem_banco=? where nreg=? and baixa='N' and rem_banco=?"));
        caixa.prepare(QStringLiteral("insert into caixa (data, dtvencto, dc, fpg, ndocto, cliforn, caixa, filial, valor, "
                                     "descricao) values (?,?,'C','BR',?,?,?,?,?,?)"));
    }
    // The title of `valor` among the titles of bank pattern `padrao`; false when none.
    bool acha(const QString& valor, const QString& padrao)
    {
        nvx::bench::exige(busca, {valor, padrao});
        if (!busca.next())
            return false;
        nreg = busca.value(0);
        cliforn = busca.value(3).toString();
        filial = busca.value(4).toString();
        busca.finish();
        return true;
    }
    void baixa(const QString& conta, const QString& ndocto, const QString& descricao)
    {
        nvx::bench::exige(paga, {100.0, dia, cred, conta, nreg});
        nvx::bench::exige(caixa, {hora, dia, ndocto, cliforn, QStringLiteral("01"), filial, 100.0, descricao});
    }

    QSqlDatabase d;
    QSqlQuery busca, paga, registra, recusa, caixa;
    QVariant dia, cred, hora, nreg;
    QString cliforn, filial;
};

// The same lookups, updates and cash inserts on the raw driver, in one transaction.
void BM_RetornoBase(benchmark::State& state, db::Backend backend)
{
    if (!prepara(state, backend))
        return;
    db::Connection& c = core::DM->connection();
    const QVariant sim = c.toDb(true);
    const QVariant nao = c.toDb(false);
    base[nvx::bench::motor(backend)] = nvx::bench::mede(state, [&] { desfaz(c); }, [&] {
        SentencasBase s(c, "ndocto");
        s.d.transaction();
        for (int i = 0; i < Boletos; ++i) {
            if (!s.acha(documento(i), QStringLiteral("001%")))
                return QStringLiteral("title %1 not found").arg(i);
            if (i < Pagos)
                s.baixa(QStringLiteral("22222"), documento(i), QStringLiteral("Boleto %1 Parcela 1 Bco/Cart 001/17").arg(documento(i)));
            else if (i < Pagos + Entradas)
                nvx::bench::exige(s.registra, {QVariant(documento(i) + QStringLiteral("00")), Codigo, QStringLiteral("22222"), s.nreg});
            else
                nvx::bench::exige(s.recusa, {nao, s.nreg, sim});
        }
        s.d.commit();
        return QString();
    });
}

// The screen: "&Iniciar" on the file to "Concluído!", for settings `codigo`.
double rodaTela(benchmark::State& state, const QString& codigo, const QByteArray& bytes)
{
    QTemporaryDir pasta;
    const QString caminho = pasta.filePath(QStringLiteral("RET.RET"));
    QFile f(caminho);
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
    f.close();
    nvx::testing::ScopedUi ui;
    db::Connection& c = core::DM->connection();
    return nvx::bench::mede(state, [&] { desfaz(c); }, [&] {
        receivables::TFrmRetBolCred tela;
        tela.show();
        nvx::testing::setText(tela, QStringLiteral("DBSetBol"), codigo);
        nvx::testing::setText(tela, QStringLiteral("Tipo"), QStringLiteral("CNAB 400"));
        nvx::testing::setText(tela, QStringLiteral("NomeArq"), caminho);
        nvx::testing::click(tela, QStringLiteral("BtnOK"));
        if (!tela.LblOK->isVisible())
            return ui.lastText().isEmpty() ? QStringLiteral("not finished") : ui.lastText();
        return QString();
    });
}

// The run's figures against its baseline.
void contaMeta(benchmark::State& state, db::Backend backend, double media, double referencia)
{
    state.counters["pagos"] = core::DM->connection().scalar(QStringLiteral("SELECT COUNT(*) FROM CAIXA")).toInt();
    if (referencia > 0 && media > 0) {
        const double x = media / referencia;
        state.counters["x_base"] = x;
        state.counters["meta"] = x <= 2.0 && (backend != db::Backend::PostgreSQL || media < 15.0) ? 1 : 0;
    }
}

void BM_Retorno(benchmark::State& state, db::Backend backend)
{
    if (!prepara(state, backend))
        return;
    const double media = rodaTela(state, Codigo, arquivoRetorno());
    contaMeta(state, backend, media, base[nvx::bench::motor(backend)]);
}

// The baselines of the banks matched by bank number, by engine and bank.
double baseNumero[2][3] = {{0, 0, 0}, {0, 0, 0}};

// 10,000 keyed lookups by bank number, write-offs and cash inserts on the raw driver.
void BM_RetornoNumeroBase(benchmark::State& state, db::Backend backend, int banco)
{
    if (!prepara(state, backend))
        return;
    const BancoNumero& b = Bancos[banco];
    db::Connection& c = core::DM->connection();
    baseNumero[nvx::bench::motor(backend)][banco] = nvx::bench::mede(state, [&] { desfaz(c); }, [&] {
        SentencasBase s(c, "nrobanco");
        const QString padrao = QString::fromLatin1(b.codigo).left(3) + QLatin1Char('%');
        s.d.transaction();
        for (int i = 0; i < Boletos; ++i) {
            if (!s.acha(numeroBanco(b, i), padrao))
                return QStringLiteral("title %1 not found").arg(i);
            s.baixa(QStringLiteral("33333"), documentoBanco(b, i),
                    QStringLiteral("Boleto %1 Parcela 1 Bco/Cart %2").arg(documentoBanco(b, i), QLatin1String(b.codigo)));
        }
        s.d.commit();
        return QString();
    });
}

void BM_RetornoNumero(benchmark::State& state, db::Backend backend, int banco)
{
    if (!prepara(state, backend))
        return;
    const double media = rodaTela(state, QString::fromLatin1(Bancos[banco].codigo), arquivoNumero(Bancos[banco]));
    contaMeta(state, backend, media, baseNumero[nvx::bench::motor(backend)][banco]);
}

} // namespace

#define NVX_RETORNO(motor)                                                                                              \
    BENCHMARK_CAPTURE(BM_RetornoBase, motor, db::Backend::motor)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond); \
    BENCHMARK_CAPTURE(BM_Retorno, motor, db::Backend::motor)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond)

NVX_RETORNO(SQLite);
NVX_RETORNO(PostgreSQL);

#define NVX_RETORNO_NUMERO(motor, nome, banco)                                                                          \
    BENCHMARK_CAPTURE(BM_RetornoNumeroBase, motor##_##nome, db::Backend::motor, banco)                                  \
        ->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);                                                \
    BENCHMARK_CAPTURE(BM_RetornoNumero, motor##_##nome, db::Backend::motor, banco)                                      \
        ->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond)

NVX_RETORNO_NUMERO(SQLite, b237, 0);
NVX_RETORNO_NUMERO(SQLite, b341, 1);
NVX_RETORNO_NUMERO(SQLite, b104, 2);
NVX_RETORNO_NUMERO(PostgreSQL, b237, 0);
NVX_RETORNO_NUMERO(PostgreSQL, b341, 1);
NVX_RETORNO_NUMERO(PostgreSQL, b104, 2);

int main(int argc, char** argv)
{
    return nvx::bench::rodaBenchmarks(argc, argv, bases);
}
