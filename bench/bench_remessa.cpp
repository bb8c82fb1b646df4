// A 5,000-title remittance of bank 001 (CNAB 400) through the remittance dialog
// of the boleto facade, over a large receivables base (2,000,000 MOVFIN rows by
// default, size in NVX_BENCH_MOVFIN), on SQLite and, when the test server is
// configured, PostgreSQL: from "&Gravar" (model chosen) to the file in place with
// the counter moved and every title marked, in one transaction. Beside it, the
// same bytes written to a file alone; "x_bytes" on the run's line is the ratio.
#include "bench/basebench.h"
#include "bench/movfinbench.h"
#include "boleto/legacy/banks/registrobancos.h"
#include "core/forms/gruporadio.h"
#include "core/testing/esquemas.h"
#include "platform/testing/scriptedui.h"
#include "receivables/tfrmrembb.h"
#include "receivables/utilboletos.h"

#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace nvx;
using namespace nvx::receivables;

namespace {

const int Linhas = nvx::bench::tamanho("NVX_BENCH_MOVFIN", 2000000);
constexpr int Titulos = 5000;
constexpr int Clientes = 500;
const QString Codigo = QStringLiteral("001/17");
// The open boletos of bank 001, as the remittance screens select them.
const QString Lista = QStringLiteral(
    "select movfin.*, cliforn.nome from movfin left join cliforn on cliforn.codigo=movfin.cliforn and "
    "cliforn.tipo='C' where movfin.banco='001/17' and movfin.baixa='N' order by movfin.nreg");

nvx::bench::BaseBench bases[2];
double soBytes[2] = {0, 0};

void preenche(db::Connection& c)
{
    c.beginTransaction();
    nvx::bench::preencheMovfin(c, Linhas, 50000);
    const nvx::bench::Gerador g{c.backend() == db::Backend::PostgreSQL};
    c.exec(QStringLiteral("DELETE FROM EMPRESA"));
    c.exec(QStringLiteral("INSERT INTO EMPRESA (FILIAL, NOME, RAZSOCIAL, CGC) VALUES ('001', 'Livraria Norte', "
                          "'LIVRARIA NORTE LTDA', '11.222.333/0001-81')"));
    c.exec(QStringLiteral("INSERT INTO CONFIGBOL (CODIGO, FILIAL, AGENCIA, CONTA, CONVENIO, CARTEIRA, VARIACAO, JUROS, "
                          "SEQ, ULTARQ) VALUES (?, '001', '1234', '123456', '123456', '17', '19', 0.033, 90000, 0)"),
           {Codigo});
    g.insere(c, Clientes,
             QStringLiteral("INSERT INTO CLIFORN (CODIGO, TIPO, NOME, RAZSOCIAL, CGC, ENDERECO, NUM, BAIRRO, CIDADE, "
                            "ESTADO, CEP)"),
             g.codigo(QStringLiteral("800000 + x"))
                 + QStringLiteral(", 'C', 'Cliente', 'CLIENTE DA LIVRARIA', '529.982.247-25', 'Rua das Flores', '45', "
                                  "'Tijuca', 'Rio de Janeiro', 'RJ', '20500-100'"));
    // The titles printed before the file: their bank numbers stored.
    g.insere(c, Titulos,
             QStringLiteral("INSERT INTO MOVFIN (TIPO, CLIFORN, FILIAL, NPED, NF, COMPL, FPG, BAIXA, DC, VLVENCTO, VLPGTO, "
                            "DTPGTO, DTVENCTO, DTLCTO, NDOCTO, NROBANCO, BANCO, DESCRICAO)"),
             QStringLiteral("'C', %1, '001', 700000 + x, 700000 + x, '1', 'BR', 'N', 'C', 150.5, 150.5, '2026-04-10', "
                            "'2026-04-10', '2026-03-01', %2, %3, '001/17', 'VENDA'")
                 .arg(g.codigo(QStringLiteral("800000 + x % %1").arg(Clientes)),
                      g.pg ? QStringLiteral("(700000 + x)::text || '01'") : QStringLiteral("(700000 + x) || '01'"),
                      g.pg ? QStringLiteral("lpad((x % 100000)::text, 5, '0') || '7'")
                           : QStringLiteral("printf('%05d', x % 100000) || '7'")));
    c.commit();
    c.exec(QStringLiteral("ANALYZE"));
}

struct Bancada {
    QTemporaryDir pasta;
    nvx::testing::ScopedUi ui;
    TFrmUtilBoletos f;
    QString arquivo() const { return pasta.filePath(QStringLiteral("REMESSA.REM")); }
};

bool prepara(benchmark::State& state, db::Backend backend)
{
    cobranca::RegistrarBancosRemessa();
    if (!nvx::bench::abreBaseNaEstacao(state, backend, bases, nvx::testing::esquemaCompleto(), preenche))
        return false;
    core::DM->Empr.close();
    core::DM->Empr.open();
    return true;
}

// The work list as the remittance screen leaves it before the dialog, the marks of
// an earlier run cleared; the model dialog answered "CNAB 400 / CBR641".
void listaEModelo(Bancada& b)
{
    core::DM->connection().exec(QStringLiteral("UPDATE MOVFIN SET REM_BANCO=? WHERE BANCO=? AND BAIXA='N'"),
                                {false, Codigo});
    QFile::remove(b.arquivo());
    ConfigBoleto::le(core::DM->connection(), Codigo, QStringLiteral("001"), &b.f.SetBol);
    b.f.vCodBol = Codigo;
    b.f.vCodBanco = QStringLiteral("001");
    b.f.FiltraBoletos(Lista, false);
    b.f.PreencheBoletos(QStringLiteral("N"));
    core::DM->AxBol.first();
    b.f.PreencheTela(QStringLiteral("BANCO DO BRASIL"), Titulos, Titulos * 150.5);
    b.f.NomeArq->setText(b.arquivo());
    b.ui.onModal([](QDialog& d) {
        static_cast<TFrmRemBB&>(d).ModArq->setCurrentIndex(1);
        static_cast<TFrmRemBB&>(d).setModalResult(ui::mrOk);
        return -1;
    });
}

// The same bytes as the dialog's file, written alone.
void BM_SoOsBytes(benchmark::State& state, db::Backend backend)
{
    Bancada b;
    if (!prepara(state, backend))
        return;
    listaEModelo(b);
    b.f.BtnOKClick();
    QFile feito(b.arquivo());
    if (!feito.open(QIODevice::ReadOnly)) {
        state.SkipWithError(b.ui.lastText().toStdString().c_str());
        return;
    }
    const QByteArray bytes = feito.readAll();
    const QString destino = b.pasta.filePath(QStringLiteral("SO.REM"));
    soBytes[nvx::bench::motor(backend)] = nvx::bench::mede(state, [] {}, [&] {
        QFile f(destino);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
            return QStringLiteral("write failed");
        f.close();
        return QString();
    });
    state.counters["bytes"] = double(bytes.size());
}

// "&Gravar": entries and payers read, the records built and checked, the file
// written to its temporary, the counter and the 5,000 marks, the rename, the commit.
void BM_Remessa(benchmark::State& state, db::Backend backend)
{
    Bancada b;
    if (!prepara(state, backend))
        return;
    const double media = nvx::bench::mede(state, [&] { listaEModelo(b); }, [&] {
        b.f.BtnOKClick();
        return QFile::exists(b.arquivo()) ? QString() : b.ui.lastText();
    });
    state.counters["marcados"] =
        core::DM->connection().scalar(QStringLiteral("SELECT COUNT(*) FROM MOVFIN WHERE REM_BANCO=?"), {true}).toInt();
    nvx::bench::razao(state, "x_bytes", media, soBytes[nvx::bench::motor(backend)]);
}

} // namespace

NVX_BENCH_COMPARA(BM_SoOsBytes, BM_Remessa, SQLite, 20, 5);
NVX_BENCH_COMPARA(BM_SoOsBytes, BM_Remessa, PostgreSQL, 20, 5);

int main(int argc, char** argv)
{
    return nvx::bench::rodaBenchmarks(argc, argv, bases);
}
