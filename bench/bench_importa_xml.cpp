// The receiving desk and the SAT counter, on SQLite and, when the test server is
// configured, PostgreSQL, over a catalog of NVX_BENCH_XML_PRODUTOS products (1,000,000
// by default):
// - RotImpXML of a supplier's NF-e of 990 items, each found by its 978 EAN, beside the
//   same 990 catalog lookups run as one plain prepared statement, and beside that
//   statement with the branch's stock of the product the item's CFOP needs;
// - EmitirSAT from the coupon program's answer (the row set to 8, the coupon file in
//   place) to the receipt's last byte on a network receipt printer, beside ImprimirSAT
//   of that coupon alone.
// Goals: the import within 1.5 times the plain lookups and under 5 s on PostgreSQL; the
// hand-off within 1.2 s of the answer.
#include "bench/basebench.h"
#include "bench/medicao.h"
#include "documentonfe.h"
#include "fiscal/nfe_services/tnotasfiscais.h"
#include "fiscal/nfe_services/tnvnfe.h"
#include "invoicing/impressaonfe.h"
#include "invoicing/nfe_service/configuracaonfe.h"
#include "invoicing/tfrmnfe.h"
#include "platform/device/tests/ouvinte.h"
#include "platform/testing/scriptedui.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

using namespace nvx;

namespace {

constexpr int ItensNota = 990;

QString EanDoProduto(qint64 x)
{
    return QStringLiteral("978%1").arg(x, 10, 10, QLatin1Char('0'));
}

void Preenche(db::Connection& c, int produtos)
{
    const nvx::bench::Gerador g{c.dialect().isPostgres()};
    const QString ean = g.pg ? QStringLiteral("'978' || lpad(x::text, 10, '0')") : QStringLiteral("'978' || printf('%010d', x)");
    c.exec(QStringLiteral("insert into empresa (filial, nome, estado, cgc) values ('001', 'LIVRARIA', 'SP', '11222333000181')"));
    c.exec(QStringLiteral("insert into cliforn (codigo, tipo, nome, estado, fj) values ('F01', 'F', 'DISTRIBUIDORA', 'SP', 'J')"));
    c.exec(QStringLiteral("insert into tipo_produto (codigo, nome, classfisc, un, cstipie, cstpise, cstcofinse) values"
                          " ('L', 'LIVRO', '49019900', 'UN', '03', '50', '50')"));
    g.insere(c, produtos,
             QStringLiteral("insert into livros (nbook, isbn1, supplier, title, author, tpprod, ativo, prcusto, publisher)"),
             g.codigo(QStringLiteral("x")) + QStringLiteral(", ") + ean
                 + QStringLiteral(", 'F01', 'TITULO', 'AUTOR', 'L', ") + c.dialect().vTrue() + QStringLiteral(", 5, 'F01'"));
}

// A receipt printer on 127.0.0.1 that takes one job after another and keeps the moment
// of the last byte it received.
class ImpressoraRede {
public:
    ImpressoraRede()
    {
        fd_ = Ouvinte::escuta(8, porta_);
        relogio_.start();
        thread_ = std::thread([this] {
            for (;;) {
                const int c = ::accept(fd_, nullptr, nullptr);
                if (c < 0 || fim_)
                    break;
                char buf[4096];
                while (::read(c, buf, sizeof buf) > 0)
                    ultimo_ = relogio_.nsecsElapsed();
                ::close(c);
            }
        });
    }
    ~ImpressoraRede()
    {
        fim_ = true;
        ::shutdown(fd_, SHUT_RDWR);
        ::close(fd_);
        thread_.join();
    }
    int porta() const { return porta_; }
    // Nanoseconds on this printer's clock.
    qint64 agora() const { return relogio_.nsecsElapsed(); }
    qint64 ultimoByte() const { return ultimo_; }

private:
    int fd_ = -1;
    int porta_ = 0;
    QElapsedTimer relogio_;
    std::atomic<qint64> ultimo_{0};
    std::atomic<bool> fim_{false};
    std::thread thread_;
};

void Mede(db::Backend backend)
{
    const int produtos = nvx::bench::tamanho("NVX_BENCH_XML_PRODUTOS", 1000000);
    nvx::bench::BaseMedida base(backend, [produtos](db::Connection& c) { Preenche(c, produtos); },
                                QString::number(produtos) + QStringLiteral(" produtos"));
    const char* motor = backend == db::Backend::PostgreSQL ? "PostgreSQL" : "SQLite";
    nvx::testing::ScopedUi ui;
    QTemporaryDir pasta;
    core::principal().Dirdados = pasta.path() + QLatin1Char('/');
    base.c.exec(QStringLiteral("update empresa set dirnfe=?"), {pasta.path()});
    base.dm->Empr.close();
    base.dm->Empr.open();
    invoicing::TFrmNFE servico;
    invoicing::FrmNFE = &servico;

    // The supplier's NF-e: 990 items spread over the catalog.
    servico.NvNFe->NotasFiscais().Clear();
    nfe::TNFe& nota = servico.NvNFe->NotasFiscais().Add().NFe();
    nfe::teste::PreencherNFe(nota);
    nota.Det.Clear();
    QVariantList eans;
    for (int i = 0; i < ItensNota; ++i) {
        nfe::TDetCollectionItem& d = nfe::teste::AdicionarItem(nota, i + 1);
        const QString ean = EanDoProduto(qint64(i) * (produtos / ItensNota));
        d.Prod.cEAN = ean;
        d.Prod.cProd = ean;
        eans << ean;
    }
    const double importa = nvx::bench::mediana(3, [&] {
        if (!servico.RotImpXML(QStringLiteral("5"), QStringLiteral("F01"), QStringLiteral("F"), QStringLiteral("J"),
                               QStringLiteral("SP"), QStringLiteral("Comercial"), true)
            || core::DM->AuxPed.recordCount() != ItensNota)
            throw std::runtime_error("a leitura da nota não casou todos os itens");
    });
    QSqlQuery consulta(base.c.database());
    consulta.prepare(QStringLiteral(
        "select l.nbook, l.isbn1, l.title, l.author, l.edition, l.ano, l.nsuppl, l.prcusto, l.di, l.tpprod, l.publisher,"
        " t.nome, t.un, t.cstipie, t.cstpise, t.cstcofinse from livros l left join tipo_produto t on t.codigo = l.tpprod"
        " where l.isbn1 = ? and (l.statcd is null or l.statcd not in ('U', 'S')) and l.ativo = ?"));
    const double simples = nvx::bench::mediana(3, [&] {
        for (const QVariant& ean : eans) {
            nvx::bench::exige(consulta, {ean, true});
            while (consulta.next()) {
            }
        }
    });
    // The same lookups with the branch's stock of each product, which the CFOP of the
    // item needs and the reading takes in its one statement.
    QSqlQuery comEstoque(base.c.database());
    comEstoque.prepare(QStringLiteral(
        "select l.nbook, l.isbn1, l.title, l.author, l.edition, l.ano, l.nsuppl, l.prcusto, l.di, l.tpprod, l.publisher,"
        " t.nome, t.un, t.cstipie, t.cstpise, t.cstcofinse,"
        " (select count(*) from estoque e where e.nbook = l.nbook and e.filial = ?) as est_linhas,"
        " (select sum(coalesce(e.disp, 0) + coalesce(e.exame, 0) + coalesce(e.ev, 0) + coalesce(e.dp, 0)) from estoque e"
        " where e.nbook = l.nbook and e.filial = ?) as est_proprio,"
        " (select sum(coalesce(e.consig, 0)) from estoque e where e.nbook = l.nbook and e.filial = ?) as est_consig"
        " from livros l left join tipo_produto t on t.codigo = l.tpprod"
        " where l.isbn1 = ? and (l.statcd is null or l.statcd not in ('U', 'S')) and l.ativo = ?"));
    const QString filial = core::principal().vFilial;
    const double estoque = nvx::bench::mediana(3, [&] {
        for (const QVariant& ean : eans) {
            nvx::bench::exige(comEstoque, {filial, filial, filial, ean, true});
            while (comEstoque.next()) {
            }
        }
    });
    std::printf("%-10s RotImpXML de %d itens: %.0f ms; as mesmas consultas preparadas: %.0f ms (%.2fx);"
                " com o estoque da filial: %.0f ms (%.2fx)\n",
                motor, ItensNota, importa, simples, importa / simples, estoque, importa / estoque);

    // The SAT hand-off.
    ImpressoraRede impressora;
    base.c.exec(QStringLiteral("insert into cfg (nrohd, filial, mcupom, portac) values ('1', '001', 'Epson', ?)"),
                {QStringLiteral("127.0.0.1:%1").arg(impressora.porta())});
    base.dm->CFG.close();
    base.dm->CFG.setSql(QStringLiteral("select * from cfg"));
    base.dm->CFG.open();
    core::principal().vSerieSAT = QStringLiteral("1");
    QFile modelo(QStringLiteral(NVX_SAT_DADOS "/venda008.xml"));
    if (!modelo.open(QIODevice::ReadOnly))
        throw std::runtime_error("sem o cupom de modelo");
    const QByteArray cupom = modelo.readAll();
    const QString chave = QStringLiteral("35200811111111111111599000040190001230000011");
    const QString arquivo = invoicing::TFrmNFE::ArquivoCupomSAT(chave, QDate());
    QDir().mkpath(QFileInfo(arquivo).absolutePath());
    std::vector<double> entregas;
    for (int n = 1; n <= 3; ++n) {
        base.c.exec(QStringLiteral("insert into ctr (nped, atualizar) values (?, 'N')"), {n});
        base.c.exec(QStringLiteral("insert into nfiscal (nped, tpnf, statusnf, dtemissao) values (?, 'CE', 5, ?)"),
                    {n, QDate::currentDate()});
        qint64 resposta = 0;
        // The coupon program answers 0.3 s after the hand-off began.
        QTimer::singleShot(300, [&] {
            QFile f(arquivo);
            f.open(QIODevice::WriteOnly | QIODevice::Truncate);
            f.write(cupom);
            f.close();
            base.c.exec(QStringLiteral("update nfiscal set statusnf=8, xml=? where nped=?"), {chave, n});
            resposta = impressora.agora();
        });
        if (!servico.EmitirSAT(QString::number(n)))
            throw std::runtime_error("o cupom não foi entregue");
        servico.Impressao().ImpressoraPos.Desativar();
        QThread::msleep(50);
        entregas.push_back(double(impressora.ultimoByte() - resposta) / 1e6);
    }
    std::sort(entregas.begin(), entregas.end());
    const double imprime = nvx::bench::mediana(3, [&] {
        if (!servico.ImprimirSAT(arquivo, QStringLiteral("Venda")))
            throw std::runtime_error("o extrato não foi impresso");
        servico.Impressao().ImpressoraPos.Desativar();
    });
    std::printf("%-10s EmitirSAT da resposta ao último byte do extrato: %.0f ms; ImprimirSAT sozinho: %.0f ms\n", motor,
                entregas[entregas.size() / 2], imprime);
    invoicing::FrmNFE = nullptr;
}

} // namespace

int main()
{
    return nvx::bench::nosDoisMotores(Mede);
}
