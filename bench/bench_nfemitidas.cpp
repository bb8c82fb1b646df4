// The import of emitted documents over a month folder of NVX_BENCH_EMITIDAS_NOTAS NF-e
// (3,000 by default) of ten items each, issued once by the service against the local
// authority stand-in in its quick mode, and NVX_BENCH_EMITIDAS_EVENTOS events (500:
// cancellations and correction letters of those keys), on SQLite and, when the test
// server is configured, PostgreSQL. Timed side by side:
// - "Carregar" and "Analisar" from the clicks, beside the landed reader alone
//   (LoadFromFile of each document, LerXML of each event) plus the item matching alone
//   (RotImpXML of each document);
// - "Importar" of the documents, posted from the order buffers (with
//   NVX_BENCH_EMITIDAS_TELA=1 each through the order screen, as before), beside posting
//   the same buffers with LancaOperacao alone.
// Goals: within 1.5 and 1.3 times their baselines; the window repainted at least every
// 200 ms during the runs (the longest gap between two paints is printed).
#include "bench/autoridadebench.h"
#include "bench/basebench.h"
#include "bench/medicao.h"
#include "core/principal/contextooperacao.h"
#include "fiscal/nfe_services/teventonfe.h"
#include "fiscal/nfe_services/tnotasfiscais.h"
#include "fiscal/nfe_services/tnvnfe.h"
#include "fiscal/nfe_services/twebservices.h"
#include "invoicing/nfe_service/configuracaonfe.h"
#include "invoicing/not_authorised/tfrmnfemitidas.h"
#include "invoicing/tests/autoridadeteste.h"
#include "invoicing/tests/pedidoteste.h"
#include "invoicing/tfrmnfe.h"
#include "platform/testing/screendriver.h"
#include "platform/testing/scriptedui.h"
#include "sales/pedido/lancamento.h"
#include "sales/pedido/seguimentogravacao.h"
#include "sales/pedido/utilpedidos.h"
#include "sales/registrovendas.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

#include <cstdio>

using namespace nvx;

namespace {

// Both sizes are read once at start-up and can be set in the environment for a shorter run. Events
// are issued for the first keys of the batch, so a run with fewer notes than events produces only
// as many events as notes.
const int Notas = nvx::bench::tamanho("NVX_BENCH_EMITIDAS_NOTAS", 3000);
const int Eventos = nvx::bench::tamanho("NVX_BENCH_EMITIDAS_EVENTOS", 500);
// The same count drives the books registered in the base, the lines of each order and its total:
// ten lines at 10 give a note of 100.
constexpr int ItensNota = 10;

using Autoridade = nvx::bench::AutoridadeBench;

// Six digits, year then month, so June 2030 gives 203006. The result is both the name of the month
// folder and the text typed into the window, and the two must agree for the window to find the
// files.
QString AnoMes()
{
    return QDate::currentDate().toString(QStringLiteral("yyyyMM"));
}

// One measured database prepared to issue, match and post the notes, with the order buffers
// inherited from the test fixture. The form is declared after the database, so it is built later
// and destroyed earlier.
struct Base : invoicing::teste::PedidoTeste {
    nvx::bench::BaseMedida medida;
    std::unique_ptr<invoicing::TFrmNFE> form;

    Base(db::Backend backend, Autoridade& a)
        : medida(backend, [](db::Connection&) {}, QStringLiteral("vazia"))
    {
        core::TDM& dm = *medida.dm;
        PreparaPedido(dm);
        db::Connection& c = medida.c;
        // Branch 001 gets the authority's notes folder as its own, so the files issued here land
        // where the measurement later lists them.
        c.exec(QStringLiteral("update empresa set homologacao=?, dirnfe=? where filial='001'"), {true, a.local.Notas()});
        c.exec(QStringLiteral("update tpop set estado='5102', nome='VENDA DE MERCADORIA' where codigo='2'"));
        // There is no where clause: every product type gets the same tax codes and zero rates.
        c.exec(QStringLiteral("update tipo_produto set classfisc='49019900', cstnac='41', csosn='102', un='UN', origem=0,"
                              " cstipis='53', cstipie='03', cstpis='07', cstcofins='07', cstpise='07', cstcofinse='07',"
                              " pis=0, icms=0, cofins=0"));
        for (int i = 1; i <= ItensNota; ++i) {
            // Codes run from 000001 to 000010. The issue rebuilds the same code and EAN from the
            // same index, which is what ties an order line to its registered book.
            const QString nbook = QStringLiteral("%1").arg(i, 6, 10, QLatin1Char('0'));
            c.exec(QStringLiteral("insert into livros (nbook, title, isbn1, tpprod, list, publisher, ativo) values"
                                  " (?, ?, ?, 'A', 10, 'CIALET', ?)"),
                   {nbook, QString(QStringLiteral("LIVRO ") + nbook), nvx::bench::EanDoLivro(i),
                    true});
            // Every note takes one copy of each book, so 3,000 notes ask for 3,000 copies, far
            // below this balance.
            c.exec(QStringLiteral("insert into estoque (nbook, filial, disp) values (?, '001', 1000000)"), {nbook});
        }
        a.local.Estacao(dm);
        form = nvx::bench::ServicoRapido();
        // The global only borrows the form; this object owns it.
        invoicing::FrmNFE = form.get();
    }
    ~Base()
    {
        // The global is cleared before the form dies, so it never points to a destroyed form.
        invoicing::FrmNFE = nullptr;
        form.reset();
    }

    // The order's payment buffer: the whole value in cash today.
    void PagoEmDinheiro(double valor)
    {
        // Called once per note in the posting loop, so the dataset is opened only if it is not
        // already active.
        if (!medida.dm->AxPgto.active())
            medida.dm->AxPgto.open();
        semPagamentos();
        pagamento(QStringLiteral("R$"), valor, QDate::currentDate());
    }

    // The month's documents and events, issued on this base (the first one).
    void Emite(const QString& pasta)
    {
        core::TDM& dm = *medida.dm;
        QStringList chaves;
        for (int n = 1; n <= Notas; ++n) {
            semPagamentos();
            // Without this the lines of the previous note would stay in the buffer, and the second
            // note would carry twenty items instead of ten.
            dm.AuxPed.emptyDataSet();
            for (int i = 1; i <= ItensNota; ++i)
                item({.nbook = QStringLiteral("%1").arg(i, 6, 10, QLatin1Char('0')),
                      .isbn = nvx::bench::EanDoLivro(i),
                      .titulo = QStringLiteral("LIVRO"),
                      .qtde = 1,
                      .prlista = 10,
                      .prunit = 10,
                      .valor = 10});
            // The total and the single payment are the same amount, 100 with ten items.
            totalNF(10 * ItensNota);
            pagamento(QStringLiteral("R$"), 10 * ItensNota, QDate::currentDate());
            invoicing::ArgumentosNFe a = venda();
            // Numbers start at 100001, and each note has its own, for the fiscal number and the
            // order number alike.
            a.NF = 100000 + n;
            a.Nped = 100000 + n;
            const QString xml = form->CriarXML(a);
            // CriarXML answers with either a text beginning with "Erro" or the path of the file it
            // made. Any failure ends the whole process, because the later figures need a complete
            // month.
            if (xml.startsWith(QLatin1String("Erro")) || !form->EmitirNFe(QStringLiteral("NE"), xml, a.Op)) {
                std::fprintf(stderr, "emissão %d: %s %s\n", n, qPrintable(xml), qPrintable(form->MsgRetorno));
                std::exit(1);
            }
            // The first 44 characters of the file name are the access key, which the events below
            // refer to.
            chaves << QFileInfo(xml).fileName().left(44);
        }
        QFile modelo(QStringLiteral(NVX_DADOS_EVENTOS "/canc-procEventoNFe.xml"));
        modelo.open(QIODevice::ReadOnly);
        const QByteArray base = modelo.readAll();
        // Even positions become cancellations and odd ones correction letters: 500 events give 250
        // of each, one per note.
        for (int e = 0; e < Eventos && e < chaves.size(); ++e) {
            QByteArray b = base;
            // The sample's key is replaced wherever it occurs, so the whole event refers to the
            // note just issued.
            b.replace("35240311222333000181550010000012341000012346", chaves[e].toLatin1());
            const bool carta = e % 2;
            // Only the event type changes; the rest of the body stays that of the cancellation
            // sample.
            if (carta)
                b.replace("<tpEvento>110111</tpEvento>", "<tpEvento>110110</tpEvento>");
            // The suffix matters: the measurement finds events by these two endings.
            QFile f(pasta + QLatin1Char('/') + chaves[e] + (carta ? QStringLiteral("01-CCE.xml") : QStringLiteral("-Canc.xml")));
            f.open(QIODevice::WriteOnly);
            f.write(b);
        }
    }
};

// Runs the four timings in a fixed order on one base: the window's load and analysis, the bare
// reading and matching, the window's import, then the bare posting. Later steps depend on earlier
// ones, since the customer code and the rows to import come from the table the analysis filled.
void Mede(db::Backend backend, Autoridade& a)
{
    const char* motor = backend == db::Backend::PostgreSQL ? "PostgreSQL" : "SQLite";
    Base b(backend, a);
    const QString pasta = a.local.Notas() + QLatin1Char('/') + AnoMes();
    // A folder that already holds enough notes is reused, so the second engine reads the files
    // issued for the first. Only the notes are counted, not the events.
    if (!QDir(pasta).exists() || QDir(pasta).entryList({QStringLiteral("*-nfe.xml")}).size() < Notas) {
        QDir().mkpath(pasta);
        QElapsedTimer t;
        t.start();
        b.Emite(pasta);
        std::printf("%-10s %d NF-e e %d eventos emitidos em %.1f s\n", motor, Notas, Eventos, t.elapsed() / 1000.0);
    }
    // The service's exchange logs of the issue are not part of the month's documents.
    for (const QString& log : QDir(pasta).entryList({QStringLiteral("*-soap.xml")}))
        QFile::remove(pasta + QLatin1Char('/') + log);
    const QStringList documentos = QDir(pasta).entryList({QStringLiteral("*-nfe.xml")});
    const QStringList eventos = QDir(pasta).entryList({QStringLiteral("*-Canc.xml"), QStringLiteral("*-CCE.xml")});

    nvx::testing::ScopedUi ui;
    sales::registraTelas();
    invoicing::TFrmNFEmitidas f;
    if (qEnvironmentVariableIntValue("NVX_BENCH_EMITIDAS_TELA") == 1)
        f.LancaNota = [](const invoicing::NotaEmitidaParaLancar&) { return invoicing::ResultadoNotaEmitida::NaTela; };
    f.FormShow();
    f.AnoMes->setText(AnoMes());
    QElapsedTimer t;
    t.start();
    const double pausaCarga = nvx::bench::MaiorIntervalo([&] {
        nvx::testing::click(f, QStringLiteral("BtnCarregar"));
        nvx::testing::click(f, QStringLiteral("BtnAnalisar"));
    });
    const double carga = double(t.elapsed());
    // The value 1 marks a row ready to import. With the default sizes 3,500 are expected; a
    // shortfall prints the start of the window's log and the run goes on.
    const int prontas = b.medida.c.scalar(QStringLiteral("select count(*) from nfemitidas where prod_ok=1")).toInt();
    if (prontas < documentos.size() + eventos.size())
        std::printf("%s\n", qPrintable(f.Memo1->toPlainText().left(2000)));

    // The landed reader and the item matching alone over the same files.
    t.start();
    // This is the form's own collection, so RotImpXML works on the document just loaded into it.
    // Clearing before each load keeps one note at a time.
    nfe::TNotasFiscais& notas = b.form->NvNFe->NotasFiscais();
    const QString cf = b.medida.c.scalar(QStringLiteral("select cliforn from nfemitidas where op='2'")).toString();
    for (const QString& d : documentos) {
        notas.Clear();
        notas.LoadFromFile(pasta + QLatin1Char('/') + d);
        b.form->RotImpXML(QStringLiteral("2"), cf, QStringLiteral("C"), QStringLiteral("J"), QStringLiteral("SP"),
                          QStringLiteral("Comercial"), false);
    }
    for (const QString& e : eventos) {
        nfe::TEventoNFe ev;
        ev.LerXML(pasta + QLatin1Char('/') + e);
    }
    const double leitura = double(t.elapsed());

    // "Importar" of the documents alone: the events are set aside.
    b.medida.c.exec(QStringLiteral("update nfemitidas set prod_ok=3 where op='0' or es is null"));
    // The table was changed directly, so the window is shown again first; this happens before the
    // clock starts and is not counted.
    f.FormShow();
    t.start();
    const double pausaImportacao = nvx::bench::MaiorIntervalo([&] { nvx::testing::click(f, QStringLiteral("BtnImp")); });
    const double importacao = double(t.elapsed());
    // The value 2 marks an imported row.
    const int importadas = b.medida.c.scalar(QStringLiteral("select count(*) from nfemitidas where prod_ok=2")).toInt();
    if (importadas < documentos.size())
        std::printf("%s\n", qPrintable(f.Memo1->toPlainText().right(1500)));

    // The same buffers posted with LancaOperacao alone.
    t.start();
    core::ContextoOperacao& ctx = core::contexto();
    // Each note is loaded and matched again because that fills the order buffer to be posted, so
    // this time includes reading and matching besides the posting.
    for (const QString& d : documentos) {
        notas.Clear();
        notas.LoadFromFile(pasta + QLatin1Char('/') + d);
        b.form->RotImpXML(QStringLiteral("2"), cf, QStringLiteral("C"), QStringLiteral("J"), QStringLiteral("SP"),
                          QStringLiteral("Comercial"), false);
        const nfe::TNFe& n = notas[0].NFe();
        sales::IniciaAuxCtr();
        sales::DefineAuxCtr(QStringLiteral("2"), cf, QStringLiteral("C"), QStringLiteral("VENDAS"));
        sales::DefineNFAuxCtr(QString::number(n.Ide.nNF), QStringLiteral("NE"), QString::number(n.Ide.serie), QString());
        b.PagoEmDinheiro(n.Total.ICMSTot.vNF.toDouble());
        // The totals are zeroed and then summed line by line over the buffer; without the reset
        // each note would add to the one before.
        sales::ZeraTotaisAuxCtr();
        for (core::DM->AuxPed.first(); !core::DM->AuxPed.eof(); core::DM->AuxPed.next())
            sales::SomaItemAuxCtr();
        // These context values are set before CriaCtr, and the recording segments are defined
        // before LancaOperacao receives the same arguments.
        ctx.vES = QStringLiteral("S");
        ctx.vTipoCF = QStringLiteral("CL");
        ctx.Op = QStringLiteral("Venda");
        sales::CriaCtr(QStringLiteral("2"));
        sales::ArgumentosLancamento args{QStringLiteral("2"), QString(), QString(), QStringLiteral("movcli")};
        sales::DefineSeguimentosGravacao(
            args, sales::NotaDigitada{QString(), n.procNFe.chNFe, QStringLiteral("SP"), QStringLiteral("J"),
                                      n.Ide.dEmi.toDateTime(), true});
        // The result holds a value only on failure; the reason is printed and the loop ends.
        if (const auto falha = sales::LancaOperacao(args)) {
            std::fprintf(stderr, "lançamento: %s\n", qPrintable(sales::MensagemFalhaLancamento(*falha)));
            break;
        }
    }
    const double lancamento = double(t.elapsed());
    f.FormClose();

    // The ratio is the window's time over the baseline's: 4,500 ms against 3,000 ms prints 1.50.
    // The goal is printed beside it and does not affect the exit code.
    std::printf("%-10s Carregar+Analisar %5d arquivos (%d prontos): %8.0f ms   leitura+casamento: %8.0f ms   razão %.2f"
                " (meta 1,5)   maior pausa %.0f ms\n",
                motor, int(documentos.size() + eventos.size()), prontas, carga, leitura, carga / leitura, pausaCarga);
    std::printf("%-10s Importar %5d notas (%d importadas): %8.0f ms   LancaOperacao: %8.0f ms   razão %.2f (meta 1,3)"
                "   maior pausa %.0f ms\n",
                motor, int(documentos.size()), importadas, importacao, lancamento, importacao / lancamento,
                pausaImportacao);
}

} // namespace

int main()
{
    nvx::testing::ensureApplication();
    // One authority serves both engines, so its notes folder is still there when the second run
    // looks for the month's files.
    auto a = std::make_unique<Autoridade>();
    if (!a->erro.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(a->erro));
        return 1;
    }
    const int r = nvx::bench::nosDoisMotores([&](db::Backend b) { Mede(b, *a); });
    a.reset();
    return r;
}
