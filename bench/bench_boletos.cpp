// A carnê of 24 instalments from the click to the PDF through the boleto facade,
// over a large receivables base (2,000,000 MOVFIN rows by default, size in
// NVX_BENCH_MOVFIN), on SQLite and, when the test server is configured, PostgreSQL:
// the settings row and the payer read, each instalment's nosso número drawn and its
// bank number stored in one transaction, the PDF written. Beside it, the boleto
// component's GerarPDF of the same 24 titles alone. Goal: the run within 1.5 times
// the component alone ("x_componente" on the run's line).
#include "bench/basebench.h"
#include "bench/movfinbench.h"
#include "boleto/component/tnvboleto.h"
#include "boleto/print/tnvboletofcfortes.h"
#include "core/sistema/principal.h"
#include "core/testing/esquemas.h"
#include "platform/base/utf8.h"
#include "platform/db/query.h"
#include "platform/testing/scriptedui.h"
#include "receivables/utilboletos.h"

#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <chrono>
#include <exception>

using namespace nvx;
using namespace nvx::receivables;

namespace {

const int Linhas = nvx::bench::tamanho("NVX_BENCH_MOVFIN", 2000000);
constexpr int Parcelas = 24;
// The carnê's order and customer, outside the generated ones.
constexpr int Pedido = 900000;
const QString Cliente = QStringLiteral("900001");
const QString Codigo = QStringLiteral("237/09");

nvx::bench::BaseBench bases[2];
// The component's mean time of each engine, for the run's ratio.
double componente[2] = {0, 0};

// Instalment i (1 to 24) of the carnê, monthly from January, before its boleto.
TituloBoleto parcela(int i)
{
    TituloBoleto t;
    t.NPED = QString::number(Pedido);
    t.COMPL = QString::number(i);
    t.DESCRICAO = QStringLiteral("Ped %1 Maria Souza").arg(Pedido);
    t.DTLCTO = QDate(2025, 12, 10);
    t.DTVENCTO = t.DTPGTO = QDate(2026, 1, 10).addMonths(i - 1);
    t.VLPGTO = Currency::fromDouble(150);
    return t;
}

void preenche(db::Connection& c)
{
    c.beginTransaction();
    nvx::bench::preencheMovfin(c, Linhas, 50000);
    c.exec(QStringLiteral("DELETE FROM EMPRESA"));
    c.exec(QStringLiteral("DELETE FROM BASE"));
    c.exec(QStringLiteral("INSERT INTO EMPRESA (FILIAL, NOME, RAZSOCIAL, CGC, ENDERECO, NUM, BAIRRO, CEP, CIDADE, ESTADO) "
                          "VALUES ('001', 'Livraria Norte', 'LIVRARIA NORTE LTDA', '11.222.333/0001-81', 'Rua A', '10', "
                          "'Centro', '20000-000', 'Rio de Janeiro', 'RJ')"));
    c.exec(QStringLiteral("INSERT INTO BASE (CODIGO) VALUES ('3001')"));
    c.exec(QStringLiteral("INSERT INTO CLIFORN (CODIGO, TIPO, NOME, CGC, ENDERECO, NUM, BAIRRO, CIDADE, ESTADO, CEP) "
                          "VALUES (?, 'C', 'Maria Souza', '529.982.247-25', 'Rua das Flores', '45', 'Tijuca', "
                          "'Rio de Janeiro', 'RJ', '20500-100')"),
           {Cliente});
    c.exec(QStringLiteral("INSERT INTO CONFIGBOL (CODIGO, FILIAL, AGENCIA, CONTA, CONVENIO, CARTEIRA, LOCALPG, MULTA, "
                          "JUROS, SEQ) VALUES (?, '001', '12345', '1234567', '1234567', '09', ?, 2, 0.033, 0)"),
           {Codigo, u8("PAGÁVEL EM QUALQUER BANCO")});
    for (int i = 1; i <= Parcelas; ++i) {
        const TituloBoleto t = parcela(i);
        c.exec(QStringLiteral("INSERT INTO MOVFIN (TIPO, CLIFORN, FILIAL, NPED, COMPL, FPG, BAIXA, DC, VLVENCTO, VLPGTO, "
                              "DTLCTO, DTVENCTO, DTPGTO, DESCRICAO) VALUES ('C', ?, '001', ?, ?, 'BR', 'N', 'C', ?, ?, ?, "
                              "?, ?, ?)"),
               {Cliente, Pedido, t.COMPL, t.VLPGTO.toDouble(), t.VLPGTO.toDouble(), t.DTLCTO, t.DTVENCTO, t.DTPGTO,
                t.DESCRICAO});
    }
    c.commit();
    c.exec(QStringLiteral("ANALYZE"));
}

// What both benchmarks run on: the program folder, the message script answering,
// and one facade (the print screen keeps one for every click).
struct Bancada {
    QTemporaryDir pasta;
    nvx::testing::ScopedUi ui;
    TFrmUtilBoletos f;
};

bool prepara(benchmark::State& state, db::Backend backend, const QTemporaryDir& pasta)
{
    return nvx::bench::abreBaseDeBoletos(state, backend, bases, pasta, preenche);
}

// The carnê's instalments as the print screen lists them before the click, their
// boletos not issued yet (the bank numbers of an earlier run cleared).
std::vector<TituloBoleto> carne(db::Connection& c)
{
    c.exec(QStringLiteral("UPDATE MOVFIN SET NROBANCO=NULL, NDOCTO=NULL, BANCO=NULL, CONTA=NULL WHERE NPED=? AND CLIFORN=?"),
           {Pedido, Cliente});
    db::Query q(&c);
    q.setSql(QStringLiteral("select nreg from movfin where nped=:p and cliforn=:c order by nreg"));
    q.setParam(QStringLiteral("p"), Pedido);
    q.setParam(QStringLiteral("c"), Cliente);
    q.open();
    std::vector<TituloBoleto> titulos;
    for (; !q.eof(); q.next()) {
        titulos.push_back(parcela(int(titulos.size()) + 1));
        titulos.back().NREG = q[QStringLiteral("NREG")].asInteger();
    }
    return titulos;
}

// What "PDF" does once the titles are listed: the settings row and the payer read,
// the component set up, the numbers drawn and stored, and (with gravaPdf) the file
// written. Empty, or the message that stopped it.
QString emite(TFrmUtilBoletos& f, std::vector<TituloBoleto>& titulos, const nvx::testing::ScopedUi& ui,
              bool gravaPdf)
{
    db::Connection& c = core::DM->connection();
    ConfigBoleto config;
    PagadorBoleto pagador;
    if (!ConfigBoleto::le(c, Codigo, QStringLiteral("001"), &config)
        || !PagadorBoleto::le(c, QStringLiteral("C"), Cliente, &pagador))
        return QStringLiteral("settings row or payer not found");
    if (!f.CriaBoletos(u8("Carnê"), config)
        || !f.EmiteTitulos(pagador, QStringLiteral("Avulso"), QStringLiteral("PDF"), titulos, {}))
        return ui.lastText();
    if (gravaPdf)
        f.FinalizaBoletos(QStringLiteral("PDF"),
                          NomeArquivoBoletos(core::principal().Dirdados, pagador.CODIGO, pagador.NOME));
    return QString();
}

using nvx::bench::mede;

// GerarPDF alone, over the 24 titles a run of the facade has listed.
void BM_Componente(benchmark::State& state, db::Backend backend)
{
    Bancada b;
    if (!prepara(state, backend, b.pasta))
        return;
    std::vector<TituloBoleto> titulos = carne(core::DM->connection());
    if (const QString erro = emite(b.f, titulos, b.ui, false); !erro.isEmpty()) {
        state.SkipWithError(erro.toStdString().c_str());
        return;
    }
    b.f.BoletoFortes->setNomeArquivo(b.pasta.filePath(QStringLiteral("componente.pdf")));
    componente[nvx::bench::motor(backend)] = mede(state, [] {}, [&] {
        b.f.NvBoleto1->GerarPDF();
        return QString();
    });
    state.counters["titulos"] = b.f.NvBoleto1->ListadeBoletos().Count();
}

// The click: the 24 instalments from the listed titles to the PDF on disk.
void BM_Carne(benchmark::State& state, db::Backend backend)
{
    Bancada b;
    if (!prepara(state, backend, b.pasta))
        return;
    std::vector<TituloBoleto> titulos;
    const double media = mede(
        state, [&] { titulos = carne(core::DM->connection()); }, [&] { return emite(b.f, titulos, b.ui, true); });
    state.counters["gravados"] = core::DM->connection()
                                     .scalar(QStringLiteral("SELECT COUNT(*) FROM MOVFIN WHERE NPED=? AND NROBANCO IS NOT NULL"),
                                             {Pedido})
                                     .toInt();
    nvx::bench::razao(state, "x_componente", media, componente[nvx::bench::motor(backend)]);
}

} // namespace

NVX_BENCH_COMPARA(BM_Componente, BM_Carne, SQLite, 20, 20);
NVX_BENCH_COMPARA(BM_Componente, BM_Carne, PostgreSQL, 20, 20);

int main(int argc, char** argv)
{
    return nvx::bench::rodaBenchmarks(argc, argv, bases);
}
