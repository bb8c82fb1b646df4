// The link of a supplier's NF-e files to its consignment maps, on SQLite and, when the
// test server is configured, PostgreSQL, in one run: NVX_BENCH_MAPA_ARQUIVOS (500)
// signed files of NVX_BENCH_MAPA_ITENS (50) consignment lines each, over maps holding
// two open items of each of the files' products. Timed, as the median of three runs:
// the link (every file read and checked, the recorded keys asked, the lines matched)
// beside reading the files with the fiscal component and checking their signatures
// alone, and beside that reading with the schema check too. Goal: the link within 1.5
// times reading and checking the signatures alone. The files are written outside the
// timing.
#include "bench/basebench.h"
#include "bench/medicao.h"
#include "consignment/mapas/desdobramapa.h"
#include "core/bib/bib_codigos.h"
#include "core/testing/esquemas.h"
#include "fiscal/nfe_model/tnfe.h"
#include "fiscal/nfe_services/notafiscal.h"
#include "fiscal/nfe_services/tnotasfiscais.h"
#include "fiscal/nfe_services/tnvnfe.h"
#include "documentonfe.h"
#include "invoicing/cancellation/tests/notasfornecedor.h"
#include "platform/db/transaction.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>

using namespace nvx;

namespace {

const int Arquivos = bench::tamanho("NVX_BENCH_MAPA_ARQUIVOS", 500);
const int Itens = bench::tamanho("NVX_BENCH_MAPA_ITENS", 50);
const int Produtos = std::max(1, Arquivos * Itens / 10);
const QDateTime kDataMapa(QDate(2026, 3, 20), QTime(15, 30));

QString eanProduto(int p)
{
    return Bib::FormataEAN13(QStringLiteral("978%1").arg(p, 9, 10, QLatin1Char('0')));
}

// The supplier's files, written once for both engines.
QTemporaryDir& pasta()
{
    static QTemporaryDir dir;
    static bool pronta = false;
    if (!pronta) {
        GeradorNotasFornecedor gerador;
        for (int i = 0; i < Arquivos; ++i) {
            NotaFornecedor n;
            n.numero = i + 1;
            n.ajuste = [i](nfe::TNFe& d) {
                d.Det.Clear();
                for (int j = 0; j < Itens; ++j) {
                    nfe::TProd& p = nfe::teste::AdicionarItem(d, j + 1).Prod;
                    p.cProd = p.cEAN = p.cEANTrib = eanProduto((i * Itens + j) % Produtos);
                    p.CFOP = QStringLiteral("5917");
                }
            };
            QFile f(QDir(dir.path()).filePath(QStringLiteral("nfe%1.xml").arg(i + 1, 6, 10, QLatin1Char('0'))));
            if (!f.open(QIODevice::WriteOnly))
                throw std::runtime_error("não foi possível gravar os arquivos");
            f.write(gerador.xml(n));
        }
        pronta = true;
    }
    return dir;
}

// The products and two maps with an open item of each.
void preenche(db::Connection& c)
{
    db::Transaction t(c);
    c.exec(QStringLiteral("insert into cliforn (codigo, tipo, nome, cgc) values ('800001', 'F', 'EDITORA', "
                          "'11.222.333/0001-81')"));
    bench::insereEmLotes(c, QStringLiteral("insert into livros (nbook, isbn1, title)"), 3, Produtos,
                         [](int p, QVariantList& v) {
                             v << QStringLiteral("%1").arg(p, 6, 10, QLatin1Char('0')) << eanProduto(p)
                               << QStringLiteral("TITULO");
                         });
    for (int m = 1; m <= 2; ++m) {
        c.exec(QStringLiteral("insert into ctr (nped, op, cliforn, tipo, filial, dtped) values (?, '5', '800001', 'F',"
                              " '001', ?)"),
               {m, kDataMapa});
        bench::insereEmLotes(c, QStringLiteral("insert into movfor (nped, nbook, qtde, qtbaixa, prunit)"), 5, Produtos,
                             [m](int p, QVariantList& v) {
                                 v << m << QStringLiteral("%1").arg(p, 6, 10, QLatin1Char('0')) << 1000 << 0 << 10.0;
                             });
    }
    t.commit();
    if (c.dialect().isPostgres())
        c.exec(QStringLiteral("analyze"));
}

void componenteDoSistema(nfe::TNvNFe& n)
{
    n.SSL().SetSSLCryptLib(nfe::cryWinCrypt);
    n.SSL().SetSSLHttpLib(nfe::httpWinHttp);
    n.SSL().SetSSLXmlSignLib(nfe::xsMsXml);
    n.Configuracoes().Arquivos().SetPathSchemas(QStringLiteral(NVX_NFE_SCHEMAS));
}

// Reading every file with the component and checking its signature (and its schema).
int leArquivos(nfe::TNvNFe& n, bool schema)
{
    const QDir dir(pasta().path());
    int validos = 0;
    for (const QString& nome : dir.entryList({QStringLiteral("*.xml")}, QDir::Files, QDir::Name)) {
        nfe::TNotasFiscais& notas = n.NotasFiscais();
        notas.Clear();
        notas.LoadFromFile(dir.filePath(nome));
        QString erro;
        if (n.SSL().VerificarAssinatura(QString::fromLatin1(notas[0].XMLOriginal()), erro))
            ++validos;
        if (schema)
            notas[0].Validar();
    }
    return validos;
}

void mede(db::Backend backend)
{
    const char* motor = backend == db::Backend::PostgreSQL ? "PostgreSQL" : "SQLite    ";
    pasta();
    nvx::testing::TempDatabase base(backend, nvx::testing::esquemaCompleto());
    db::Connection c;
    c.open(base.params());
    c.setSchema(&nvx::testing::esquemaCompleto());
    preenche(c);
    const std::vector<consignment::ItemMapa> mapa =
        consignment::CarregaMapa(c, QStringLiteral("800001"), QStringLiteral("001"));
    nfe::TNvNFe componente;
    componenteDoSistema(componente);

    int validos = 0;
    const double leitura = bench::mediana(3, [&] { validos = leArquivos(componente, false); });
    const double comSchema = bench::mediana(3, [&] { leArquivos(componente, true); });
    consignment::ResultadoVinculo r;
    const double vinculo = bench::mediana(3, [&] {
        std::vector<consignment::ItemMapa> itens = mapa;
        r = consignment::VinculaNotas(componente, c, pasta().path(), QStringLiteral("11.222.333/0001-81"), kDataMapa,
                                      itens);
    });
    const double razao = vinculo / std::max(leitura, 1e-9);
    std::printf("%s vínculo de %d arquivos de %d itens (%zu itens de mapa): %.0f ms, %d usados, %zu recusados;"
                " leitura com a assinatura %.0f ms (%d válidos), %.2fx; com o schema %.0f ms, %.2fx;"
                " meta 1,5x a leitura com a assinatura: %s\n",
                motor, Arquivos, Itens, mapa.size(), vinculo, r.usados, r.recusados.size(), leitura, validos, razao,
                comSchema, vinculo / std::max(comSchema, 1e-9), razao <= 1.5 ? "atingida" : "não atingida");
    std::fflush(stdout);
}

} // namespace

int main()
{
    return nvx::bench::medeNosDoisMotores(mede);
}
