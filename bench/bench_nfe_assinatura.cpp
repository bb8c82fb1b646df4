// NF-e signing figures with a company A1 made at run time: 1,000 NF-e of 50 items
// built, signed and schema-checked through the component's facade in one process;
// the facade's signing alone; bare libxmlsec parsing, signing and serialising the
// same documents with the key loaded once; and the xmlsec1 command signing and
// verifying them, one process each. The goal: build + sign + check at most 0.15 of
// the xmlsec1 time, the facade's signing within 1.5 times the bare library.
#include "fiscal/nfe_model/tests/documentonfe.h"
#include "fiscal/nfe_model/tnfew.h"
#include "fiscal/nfe_services/tests/certificadosdeteste.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QProcess>

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <xmlsec/xmlsec.h>
#include <xmlsec/xmldsig.h>
#include <xmlsec/xmltree.h>
#include <xmlsec/openssl/app.h>

#include <memory>

using namespace nvx::nfe;

namespace {

const QString kSchema = QStringLiteral(NVX_NFE_SCHEMAS "/nfe_v4.00.xsd");

// The writer's text of an NF-e of 50 items, number `nNF`.
QString Escrever(int nNF)
{
    TNFe n;
    teste::PreencherNFe(n);
    n.Ide.nNF = nNF;
    for (int i = 2; i <= 50; ++i) {
        TICMS& icms = teste::AdicionarItem(n, i).Imposto.ICMS;
        icms.CST = i % 2 ? cst00 : cst41;
        icms.modBC = dbiValorOperacao;
    }
    TNFeW w(n);
    w.GerarXml();
    return w.Gerador().ArquivoFormatoXML;
}

struct Ambiente {
    CertificadosDeTeste certs;
    QString pfx = certs.empresa();
    TDFeSSLDoSistema ssl;
    QString texto = Escrever(1);
    // The same document with the signing template in place of the writer's empty
    // block: for the library without X509Data (the facade writes the certificate
    // itself), for the command with it (its verification reads it back).
    QByteArray modelo, modeloComX509;

    Ambiente()
    {
        ssl.SetArquivoPFX(pfx);
        ssl.SetSenha(CertificadosDeTeste::senha);
        ssl.CarregarCertificadoSeNecessario();
        const qsizetype p = texto.indexOf(QStringLiteral("<Signature"));
        const QString id = ExtrairURI(texto, QStringLiteral("NFe"), QString());
        modelo = (texto.left(p) + MontarModeloAssinatura(id, false, QString(), dgstSHA1) + u"</NFe>").toUtf8();
        modeloComX509 = (texto.left(p) + MontarModeloAssinatura(id, true, QString(), dgstSHA1) + u"</NFe>").toUtf8();
    }
    static Ambiente& Um()
    {
        static Ambiente a;
        return a;
    }
};

void BM_ConstruirAssinarValidar(benchmark::State& state)
{
    Ambiente& a = Ambiente::Um();
    for (auto _ : state) {
        for (int d = 0; d < state.range(0); ++d) {
            const QString assinado = a.ssl.Assinar(Escrever(d + 1), QStringLiteral("NFe"), QStringLiteral("infNFe"));
            QString msg;
            if (!a.ssl.Validar(assinado, kSchema, msg))
                state.SkipWithError(msg.toStdString().c_str());
        }
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_AssinarNoComponente(benchmark::State& state)
{
    Ambiente& a = Ambiente::Um();
    for (auto _ : state) {
        for (int d = 0; d < state.range(0); ++d)
            benchmark::DoNotOptimize(a.ssl.Assinar(a.texto, QStringLiteral("NFe"), QStringLiteral("infNFe")));
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_XmlSecNua(benchmark::State& state)
{
    Ambiente& a = Ambiente::Um();
    const QByteArray pfx = a.pfx.toLocal8Bit();
    xmlSecKeyPtr chave = xmlSecOpenSSLAppPkcs12Load(pfx.constData(), CertificadosDeTeste::senha, nullptr, nullptr);
    if (!chave) {
        state.SkipWithError("chave");
        return;
    }
    for (auto _ : state) {
        for (int d = 0; d < state.range(0); ++d) {
            xmlDocPtr doc = xmlReadMemory(a.modelo.constData(), int(a.modelo.size()), nullptr, nullptr, XML_PARSE_NONET);
            xmlNodePtr raiz = xmlDocGetRootElement(doc);
            xmlNodePtr inf = xmlSecFindChild(raiz, BAD_CAST "infNFe", BAD_CAST "http://www.portalfiscal.inf.br/nfe");
            const xmlChar* ids[] = {BAD_CAST "Id", nullptr};
            xmlSecAddIDs(doc, inf, ids);
            xmlNodePtr no = xmlSecFindNode(raiz, xmlSecNodeSignature, xmlSecDSigNs);
            xmlSecDSigCtxPtr ctx = xmlSecDSigCtxCreate(nullptr);
            ctx->signKey = xmlSecKeyDuplicate(chave);
            if (xmlSecDSigCtxSign(ctx, no) < 0)
                state.SkipWithError("assinatura");
            xmlChar* saida = nullptr;
            int tamanho = 0;
            xmlDocDumpMemoryEnc(doc, &saida, &tamanho, "UTF-8");
            benchmark::DoNotOptimize(saida);
            xmlFree(saida);
            xmlSecDSigCtxDestroy(ctx);
            xmlFreeDoc(doc);
        }
    }
    xmlSecKeyDestroy(chave);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_Xmlsec1Comando(benchmark::State& state)
{
    Ambiente& a = Ambiente::Um();
    const QString modelo = a.certs.pasta() + QStringLiteral("modelo.xml");
    const QString assinado = a.certs.pasta() + QStringLiteral("assinado.xml");
    QFile f(modelo);
    f.open(QIODevice::WriteOnly);
    f.write(a.modeloComX509);
    f.close();
    const QString id = QStringLiteral("http://www.portalfiscal.inf.br/nfe:infNFe");
    const auto executar = [&](const QStringList& args) {
        QProcess p;
        p.start(QStringLiteral("xmlsec1"), args);
        if (!p.waitForFinished(30000) || p.exitCode() != 0)
            state.SkipWithError(p.readAllStandardError().toStdString().c_str());
    };
    for (auto _ : state) {
        for (int d = 0; d < state.range(0); ++d) {
            executar({"--sign", "--pkcs12", a.pfx, "--pwd", CertificadosDeTeste::senha, "--id-attr:Id", id,
                "--output", assinado, modelo});
            executar({"--verify", "--trusted-pem", a.certs.caPem(), "--id-attr:Id", id, assinado});
        }
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

} // namespace

// {documents per run}
BENCHMARK(BM_ConstruirAssinarValidar)->Arg(1000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AssinarNoComponente)->Arg(1000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_XmlSecNua)->Arg(1000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Xmlsec1Comando)->Arg(20)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
