// "&NFe" on the order screen against the local authority stand-in in its quick mode
// (no request checks, no delays), on SQLite and, when the test server is configured,
// PostgreSQL, medians of a few runs side by side:
// - a sale of 50 items in three bank-slip instalments, from the press of "&NFe" to
//   the DANFE preview on screen (validation, number, document, posting with its
//   invoice row, authorisation, answer recorded, DANFE prepared);
// - the landed writer + Assinar + Validar of that document alone;
// - the posting alone (GravaOperacao) of the same sale;
// - one round trip to the stand-in: the requests of one issue sent again as they were;
// - a sale of 990 items: its document written, signed and checked, and its PDF.
// The goal: the whole within 1.5 times (posting + writer, signer and schema + round
// trip), under 2 s for 50 items. The figures and the ratio are printed at the end.
#include "bench/medicao.h"
#include "certificadosdeteste.h"
#include "core/forms/telas.h"
#include "core/principal/contextooperacao.h"
#include "fiscal/nfe_services/notafiscal.h"
#include "fiscal/nfe_services/tdfessl.h"
#include "fiscal/nfe_services/tnotasfiscais.h"
#include "fiscal/nfe_services/tnvnfe.h"
#include "invoicing/arquivosfiscais.h"
#include "invoicing/tfrmnfe.h"
#include "platform/testing/scriptedui.h"
#include "sales/pedido/lancamento.h"
#include "sales/pedido/parcelas.h"
#include "sales/pedido/utilpedidos.h"
#include "sales/registrovendas.h"
#include "sales/tests/emissaoautorizada.h"
#include "sales/tests/lojateste.h"
#include "sales/tfrmped.h"

#include <QDateTime>
#include <QDialog>
#include <QDir>
#include <QFile>

#include <cstdio>
#include <stdexcept>

using namespace nvx;

namespace {

constexpr int Vezes = 5;
constexpr int Itens = 50;
constexpr int ItensMaximo = 990;

// Three instalments of the sale of `itens` books at 10.00, 30, 60 and 90 days out.
std::vector<std::tuple<QString, double, int>> parcelas(int itens)
{
    const double total = 10.0 * itens, parcela = qRound(total * 100 / 3) / 100.0;
    return {{QStringLiteral("BL"), parcela, 30}, {QStringLiteral("BL"), parcela, 60},
            {QStringLiteral("BL"), total - 2 * parcela, 90}};
}

// The requests the stand-in has received so far.
QStringList pedidosRecebidos(nvx::testing::AutoridadeDeTeste& a)
{
    return QDir(a.Servidor()).entryList({QStringLiteral("pedido-*")}, QDir::Files, QDir::Name);
}

// "&NFe" pressed on a fresh screen; the milliseconds until the DANFE preview shows
// (or until the press returns when no preview comes), and the document's file.
double pressiona(int itens, QString& xml, bool& previa)
{
    nvx::sales::teste::ContextoDeVenda();
    sales::TFrmPed f;
    sales::teste::VendaNaTela(f, itens);
    nvx::testing::ScopedUi ui;
    QElapsedTimer t;
    double ms = -1;
    previa = false;
    // Past 650 lines the screen asks whether to go on with a document that large.
    if (itens > 650)
        ui.answer(ui::Yes);
    if (itens == Itens)
        ui.onModal([&](QDialog&) {
            ms = double(t.nsecsElapsed()) / 1e6;
            previa = true;
            return 0;
        });
    t.start();
    if (!f.BtnNFClick())
        throw std::runtime_error(QString(QStringLiteral("a venda não foi gravada: ") + ui.texts().join(QLatin1Char('|'))).toStdString());
    if (ms < 0)
        ms = double(t.nsecsElapsed()) / 1e6;
    xml = f.XML;
    return ms;
}

void mede(db::Backend backend)
{
    static CertificadosDeTeste certs;
    static const QString pfx = certs.empresa();
    const char* motor = backend == db::Backend::PostgreSQL ? "PostgreSQL" : "SQLite";
    bench::BaseMedida base(
        backend,
        [](db::Connection& c) {
            sales::teste::CadastraLoja(c, ItensMaximo);
            sales::teste::ClienteComDocumento(c);
            c.exec(QStringLiteral("update estoque set disp=100000"));
            // The items in the order they were typed: sorted by title, the builder finds
            // taxes missing on a sale whose titles are all alike.
            c.exec(QStringLiteral("update empresa set ordemped='E'"));
        },
        QStringLiteral("loja de %1 livros").arg(ItensMaximo));
    sales::teste::EmissaoAutorizada emissao(*base.dm, pfx, certs.caPem(), 1000, QStringLiteral("rapido"));
    if (!emissao.erro().isEmpty()) {
        std::printf("%-10s sem a autoridade local: %s\n", motor, qPrintable(emissao.erro()));
        return;
    }
    core::Principal& p = core::principal();
    p.vSerieNFCe = QStringLiteral("1");
    for (db::DataSet* d : std::initializer_list<db::DataSet*>{&base.dm->Empr, &base.dm->FPG, &base.dm->Tipo_Produto,
                                                              &base.dm->Filial}) {
        d->close();
        d->open();
    }
    core::limpaTelas();
    sales::registraTelas();
    invoicing::TFrmNFE& servico = emissao.servico();
    try {
        // 50 items: the press to the preview, once to load what stays loaded.
        sales::teste::FaturaSozinho(parcelas(Itens));
        QString xml;
        bool previa = false;
        pressiona(Itens, xml, previa);
        const int antes = pedidosRecebidos(emissao.autoridade()).size();
        const double inteiro = bench::mediana(Vezes, [&] { pressiona(Itens, xml, previa); });
        if (!previa)
            throw std::runtime_error("a prévia do DANFE não apareceu");
        const QStringList pedidos = pedidosRecebidos(emissao.autoridade()).mid(antes);
        const int porEmissao = pedidos.size() / (Vezes + 0);

        // The writer, signer and schema on the same document, loaded from its file.
        if (!servico.NvNFe->NotasFiscais().LoadFromFile(xml) || servico.NvNFe->NotasFiscais().Count() == 0)
            throw std::runtime_error("documento não carregado");
        nfe::NotaFiscal& nota = servico.NvNFe->NotasFiscais()[0];
        const double componentes = bench::mediana(Vezes, [&] {
            nota.GerarXML();
            nota.Assinar();
            nota.Validar();
        });

        // One issue's requests sent again over the same client certificate.
        std::vector<QString> corpos;
        for (int i = 0; i < porEmissao; ++i) {
            QFile f(emissao.autoridade().Servidor() + pedidos[i]);
            f.open(QIODevice::ReadOnly);
            corpos.push_back(QString::fromLatin1(f.readAll()));
        }
        const QString url =
            QStringLiteral("https://127.0.0.1:%1/ws/NFeAutorizacao4").arg(emissao.autoridade().sefaz().porta());
        const double idaEVolta = bench::mediana(Vezes, [&] {
            for (const QString& corpo : corpos)
                servico.NvNFe->SSL().Enviar(corpo, url, QString(), QStringLiteral("application/soap+xml; charset=utf-8"));
        });

        // The posting alone of the same sale, its buffers filled by the screen.
        const sales::ArgumentosLancamento l{.op = QStringLiteral("2"), .cfop = QStringLiteral("5102"),
                                            .natOp = QStringLiteral("VENDA"), .tabelaMov = QStringLiteral("movcli")};
        std::vector<double> ms;
        for (int i = 0; i < Vezes; ++i) {
            nvx::sales::teste::ContextoDeVenda();
            sales::TFrmPed f;
            sales::teste::VendaNaTela(f, Itens);
            sales::EsvaziaPagamentos();
            for (const auto& [tipo, valor, dias] : parcelas(Itens)) {
                base.dm->AxPgto.append();
                base.dm->AxPgto[QStringLiteral("TIPO")] = tipo;
                base.dm->AxPgto[QStringLiteral("DATA")] = QDateTime(QDate::currentDate().addDays(dias), QTime(0, 0));
                base.dm->AxPgto[QStringLiteral("VALOR")] = valor;
                base.dm->AxPgto.post();
            }
            nvx::testing::ScopedUi ui;
            QElapsedTimer t;
            t.start();
            if (sales::CriaCtr(l.op) == 0 || !sales::GravaOperacao(l))
                throw std::runtime_error(
                    QString(QStringLiteral("lançamento recusado: ") + ui.texts().join(QLatin1Char('|'))).toStdString());
            ms.push_back(double(t.nsecsElapsed()) / 1e6);
        }
        std::sort(ms.begin(), ms.end());
        const double lancamento = ms[ms.size() / 2];

        // 990 items: pressed (the authority takes no message that large, so the sale
        // stays recorded with its document signed), then written, signed, checked and
        // its PDF written beside it.
        sales::teste::FaturaSozinho(parcelas(ItensMaximo));
        QString xml990;
        const double pressao990 = pressiona(ItensMaximo, xml990, previa);
        if (!servico.NvNFe->NotasFiscais().LoadFromFile(xml990) || servico.NvNFe->NotasFiscais().Count() == 0)
            throw std::runtime_error("documento de 990 itens não carregado");
        nfe::NotaFiscal& grande = servico.NvNFe->NotasFiscais()[0];
        const double componentes990 = bench::mediana(3, [&] {
            grande.GerarXML();
            grande.Assinar();
            grande.Validar();
        });
        const double pdf990 = bench::mediana(3, [&] {
            QFile::remove(invoicing::PdfDoXml(xml990));
            if (!servico.CriarPDF(QStringLiteral("NE"), xml990))
                throw std::runtime_error("PDF de 990 itens não gerado");
        });

        const double soma = lancamento + componentes + idaEVolta;
        std::printf("%-10s %d itens, 3 parcelas: do \"&NFe\" à prévia do DANFE %.1f ms; lançamento %.1f ms,"
                    " escrita+assinatura+schema %.1f ms, ida e volta %.1f ms (%d pedidos); razão %.2f (meta 1.5),"
                    " %s de 2 s\n",
                    motor, Itens, inteiro, lancamento, componentes, idaEVolta, porEmissao, inteiro / soma,
                    inteiro < 2000 ? "abaixo" : "ACIMA");
        std::printf("%-10s %d itens: do \"&NFe\" à recusa do envio %.1f ms, escrita+assinatura+schema %.1f ms,"
                    " PDF %.1f ms\n",
                    motor, ItensMaximo, pressao990, componentes990, pdf990);
    } catch (const std::exception& e) {
        std::printf("%-10s falhou: %s\n", motor, e.what());
    }
    core::limpaTelas();
}

} // namespace

int main()
{
    return bench::nosDoisMotores(mede);
}
