// The A4 portrait DANFE read back from its PDF: the identification band with
// its status and emission-type marks, the first-page blocks, the items over
// continuation pages, the additional data and its continuation, the stub at
// the top or the foot, the shading, the watermark, the fonts, the bad input
// it prints anyway, and several notes in one job.
#include "fiscal/nfe_model/chaveacesso.h"
#include "fiscal/nfe_model/tnfe.h"
#include "fiscal/nfe_model/tests/documentonfe.h"
#include "fiscal/nfe_services/tnvnfe.h"
#include "fiscal/printing/danfe/tests/apoiofr.h"
#include "fiscal/printing/danfe/tests/documentosdanfe.h"
#include "fiscal/printing/danfe/tests/pdfdanfce.h"
#include "fiscal/printing/danfe/tnvnfedanferl.h"
#include "platform/base/utf8.h"
#include "platform/testing/saidaprograma.h"
#include "platform/testing/screendriver.h"

#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace nvx;
using namespace nvx::danfe;
using namespace nvx::nfe;
using namespace Qt::StringLiterals;
namespace dt = nvx::danfe::teste;

namespace {

class DanfeRetrato : public ::testing::Test {
protected:
    static void SetUpTestSuite() { nvx::testing::ensureApplication(); }
    void SetUp() override
    {
        dt::ConfigurarComoEmissor(danfe);
        danfe.Sistema = dt::SistemaTeste;
        danfe.MostraStatus = false;
        danfe.MostraPreview = false;
        danfe.SetPathPDF(dir.path());
        danfe.SetTipoDANFE(tiRetrato);
        dt::PreencherAutorizada(nfe);
    }
    // The note with `n` items copied from its first.
    void Itens(int n)
    {
        while (nfe.Det.Count() < n) {
            auto& d = nfe::teste::AdicionarItem(nfe, nfe.Det.Count() + 1);
            d.Prod.cProd = u"P"_s + QString::number(nfe.Det.Count());
            d.Prod.xProd = u"PRODUTO "_s + QString::number(nfe.Det.Count());
        }
    }
    QString Pdf()
    {
        danfe.ImprimirDANFEPDF(&nfe);
        EXPECT_TRUE(QFile::exists(danfe.ArquivoPDF())) << danfe.ArquivoPDF().toStdString();
        return danfe.ArquivoPDF();
    }
    QStringList Paginas()
    {
        QStringList p = dt::TextoPaginasPdf(Pdf()).split(u'\f');
        if (!p.isEmpty() && p.last().trimmed().isEmpty())
            p.removeLast();
        return p;
    }
    QTemporaryDir dir;
    TNFe nfe;
    TNvNFeDANFeRL danfe;
};

// The text of a page folded to single blanks.
QString Junto(const QString& pagina)
{
    return QString(pagina).replace(QRegularExpression(u"\\s+"_s), u" "_s);
}

TEST_F(DanfeRetrato, SituacaoEEmissaoLidasDoPdf)
{
    struct Caso {
        const char* nome;
        std::function<void(TNFe&, TNvNFeDANFeRL&)> preparar;
        QStringList presentes, ausentes;
        // How often a mark prints: the status text, and again in the grey band.
        std::vector<std::pair<QString, int>> vezes;
    };
    const QString consulta = u"Consulta de autenticidade no portal nacional da NF-e"_s;
    const QString sefaz = u"ou no site da Sefaz Autorizadora"_s;
    const QString autorizacao = u8("PROTOCOLO DE AUTORIZAÇÃO DE USO");
    const QString contingencia = u8("DANFE em Contingência - Impresso em decorrência de problemas técnicos");
    const auto situacao = [](int cStat, const char* motivo) {
        return [cStat, motivo](TNFe& n, TNvNFeDANFeRL&) {
            n.procNFe.cStat = cStat;
            n.procNFe.xMotivo = QString::fromUtf8(motivo);
        };
    };
    const auto emissao = [](TdfTipoEmissao tipo, bool protocolo) {
        return [tipo, protocolo](TNFe& n, TNvNFeDANFeRL&) {
            n.Ide.tpEmis = tipo;
            n.Ide.dhCont = TDateTime::fromParts(2026, 3, 5, 13, 0, 0);
            n.Ide.xJust = u"Sefaz fora do ar ha duas horas"_s;
            dt::AtualizarChave(n);
            if (!protocolo) {
                n.procNFe.cStat = 0;
                n.procNFe.nProt.clear();
                n.procNFe.dhRecbto = TDateTime();
            }
        };
    };
    const std::vector<Caso> casos = {
        {"autorizada", situacao(100, "Autorizado o uso da NF-e"),
         {autorizacao, u"135260000012345 05/03/2026 14:10:00"_s, consulta, u"www.nfe.fazenda.gov.br/portal"_s, sefaz},
         {u"CANCELADA"_s, u"DENEGADA"_s, contingencia}},
        {"marcada cancelada", [](TNFe&, TNvNFeDANFeRL& d) { d.NFeCancelada = true; },
         {autorizacao}, {u"DENEGADA"_s}, {{u"NF-e CANCELADA"_s, 2}}},
        {"101", situacao(101, "Cancelamento homologado"), {autorizacao}, {}, {{u"NF-e CANCELADA"_s, 1}}},
        {"135", situacao(135, "Evento registrado"), {}, {}, {{u"NF-e CANCELADA"_s, 1}}},
        {"110", situacao(110, "Uso denegado"), {autorizacao}, {}, {{u"NF-e DENEGADA"_s, 2}}},
        {"302", situacao(302, "Uso denegado"), {}, {}, {{u"NF-e DENEGADA"_s, 2}}},
        {"205 rejeitada", situacao(205, "Rejeicao: NF-e esta denegada na base da SEFAZ"),
         {u"Rejeicao: NF-e esta denegada na base da"_s}, {u"NF-e DENEGADA"_s, autorizacao}},
        {"nao enviada", emissao(teNormal, false), {u8("NF-E NÃO ENVIADA PARA SEFAZ")},
         {autorizacao, consulta, contingencia}},
        {"FS-DA", emissao(teFSDA, false),
         {u"DADOS DA NF-E"_s, contingencia,
          u8("Data / Hora da entrada em contingência: 05/03/2026 13:00:00 Motivo contingência: Sefaz fora do ar ha duas horas")},
         {consulta}},
        {"EPEC sem protocolo", emissao(teDPEC, false),
         {u8("NÚMERO DE REGISTRO DO EPEC"),
          u8("DANFE impresso em contingência - DPEC regularmente recebida pela Receita Federal do Brasil"), consulta},
         {sefaz}},
        {"EPEC com protocolo", emissao(teDPEC, true), {autorizacao, u"135260000012345"_s},
         {u"DPEC regularmente"_s, sefaz}},
        {"off-line", emissao(teOffLine, true), {autorizacao, contingencia}, {consulta, u"135260000012345"_s}},
        {"contingencia sem justificativa",
         [](TNFe& n, TNvNFeDANFeRL&) {
             n.Ide.tpEmis = teFSDA;
             dt::AtualizarChave(n);
         },
         {contingencia}, {u"00/00/0000"_s, u"Motivo"_s}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        TNFe n;
        dt::PreencherAutorizada(n);
        TNvNFeDANFeRL d;
        dt::ConfigurarComoEmissor(d);
        d.MostraStatus = false;
        d.SetPathPDF(dir.path());
        c.preparar(n, d);
        d.ImprimirDANFEPDF(&n);
        const QString texto = Junto(dt::TextoPaginasPdf(d.ArquivoPDF()));
        for (const QString& p : c.presentes)
            EXPECT_TRUE(texto.contains(p)) << p.toStdString() << "\n" << texto.toStdString();
        for (const QString& a : c.ausentes)
            EXPECT_FALSE(texto.contains(a)) << a.toStdString();
        for (const auto& [marca, vezes] : c.vezes)
            EXPECT_EQ(dt::Ocorrencias(texto, marca), vezes) << marca.toStdString();
    }
}

} // namespace
