// Attaching an NF-e issued elsewhere, on both engines: files made by the issuing
// service and signed by it (authorised by the stand-in, or refused and so without a
// protocol), taken whole or changed, read by the dialog and checked against the
// order of the details screen; the copy stored in the month folder byte for byte.
#include "emissaotest.h"
#include "pedidoteste.h"

#include "core/sistema/tdm.h"
#include "invoicing/posterior/tfrmgravanfepos.h"
#include "invoicing/posterior/tfrmnfpos2.h"
#include "invoicing/tfrmnfe.h"
#include "platform/testing/screendriver.h"
#include "platform/testing/scriptedui.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>

using namespace nvx;
using namespace nvx::invoicing::teste;
using nvx::invoicing::ContextoNFePos;
using nvx::invoicing::TFrmGravaNFePos;
using nvx::testing::Ler;
using nvx::testing::ScopedUi;
namespace drv = nvx::testing;

namespace {

class GravaNFePosTest : public nvx::testing::EmissaoTest, protected PedidoTeste {
protected:
    void CadastraEmpresa() override { PreparaPedido(*dm_); }
    void SetUp() override
    {
        EmissaoTest::SetUp();
        exec(QStringLiteral("update tpop set estado='5102' where codigo='2'"));
        invoicing::FrmNFE = form_.get();
    }
    void TearDown() override
    {
        invoicing::FrmNFE = nullptr;
        EmissaoTest::TearDown();
    }
    // A sale of 130,00 to 000123 issued by the service; refused by the stand-in when
    // `recusada` (signed, no protocol).
    QString Emite(int nf, const QString& cfop = QStringLiteral("5102"), bool recusada = false)
    {
        if (recusada)
            Regra(nf, QStringLiteral("539"));
        semPagamentos();
        dm_->AuxPed.emptyDataSet();
        item({.qtde = 2, .prlista = 65, .prunit = 65, .valor = 130, .cfop = cfop});
        totalNF(130);
        pagamento(QStringLiteral("R$"), 130, QDate::currentDate());
        ArgumentosNFe a = venda();
        a.NF = nf;
        a.Nped = 9000 + nf;
        const QString xml = form_->CriarXML(a);
        EXPECT_FALSE(xml.startsWith(QLatin1String("Erro"))) << xml.toStdString();
        EXPECT_EQ(form_->EmitirNFe(QStringLiteral("NE"), xml, a.Op), !recusada) << form_->MsgRetorno.toStdString();
        // Taken elsewhere: the copy the dialog reads is outside the month folder.
        const QString fora = Pasta() + QStringLiteral("/externa-%1.xml").arg(nf);
        QFile::remove(fora);
        EXPECT_TRUE(QFile::copy(xml, fora));
        QFile::remove(xml);
        return fora;
    }
    QString Mes() const { return Notas() + QLatin1Char('/') + QDate::currentDate().toString(QStringLiteral("yyyyMM")); }
    static void Altera(const QString& arquivo, const QByteArray& de, const QByteArray& para)
    {
        QByteArray b = Ler(arquivo);
        ASSERT_TRUE(b.contains(de)) << de.toStdString();
        b.replace(de, para);
        QFile f(arquivo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(b);
    }
    // The recipient's document is the one homologation writes in place of the party's.
    static ContextoNFePos Contexto(double valor = 130)
    {
        return {valor, QStringLiteral("2"), QStringLiteral("VENDA"), QStringLiteral("000123"),
                QStringLiteral("99.999.999/0001-91")};
    }
    // Reads `arquivo` in the dialog and presses "Gravar": the last message (empty
    // when none) and whether the dialog closed with OK.
    QString Grava(TFrmGravaNFePos& f, ScopedUi& ui, const QString& arquivo)
    {
        ui.clearMessages();
        ui.answerFile(arquivo);
        drv::click(f, QStringLiteral("BtnArqXML"));
        if (!ui.messages().empty() && ui.messages().back().kind == QLatin1String("message"))
            return ui.lastText();
        drv::click(f, QStringLiteral("BtnOK"));
        return ui.messages().back().kind == QLatin1String("message") ? ui.lastText() : QString();
    }
};

TEST_P(GravaNFePosTest, NFeDaEmpresaAssinadaEDoPedidoGuardadaIgualNaPastaDoMes)
{
    const QString arquivo = Emite(3001);
    ScopedUi ui;
    TFrmGravaNFePos f(Contexto(130.98)); // below one real of difference
    EXPECT_EQ(Grava(f, ui, arquivo), QString());
    ASSERT_EQ(f.modalResult(), ui::mrOk);
    EXPECT_EQ(f.Numero->text(), QStringLiteral("3001"));
    EXPECT_EQ(f.Serie->text(), QStringLiteral("1"));
    EXPECT_EQ(f.Destinatario->text(), QStringLiteral("NF-E EMITIDA EM AMBIENTE DE HOMOLOGACAO - SEM VALOR FISCAL"));
    EXPECT_EQ(f.ValorNF->text(), QStringLiteral("130,00"));
    EXPECT_EQ(QFileInfo(f.XML).fileName(), f.vChaveNFe + QStringLiteral("-nfe.xml"));
    EXPECT_EQ(QFileInfo(f.XML).absolutePath(), Mes());
    EXPECT_EQ(Ler(f.XML), Ler(arquivo));
    // The same file again finds its identical copy and keeps it.
    TFrmGravaNFePos outra(Contexto());
    EXPECT_EQ(Grava(outra, ui, arquivo), QString());
    EXPECT_EQ(outra.modalResult(), ui::mrOk);
}

TEST_P(GravaNFePosTest, RecusasDeixamODialogoAbertoSemCopia)
{
    const QString arquivo = Emite(3002);
    const struct {
        const char* caso;
        std::function<void(const QString&)> prepara; // on a copy of the file
        ContextoNFePos contexto;
        const char* mensagem;
    } casos[] = {
        {"arquivo que não é XML", [](const QString& a) { Altera(a, "<nfeProc", "<<nfeProc"); }, Contexto(),
         "Arquivo XML Inválido"},
        {"assinatura quebrada", [](const QString& a) { Altera(a, "<vProd>130.00", "<vProd>131.00"); }, Contexto(),
         "Arquivo XML Inválido: assinatura não confere"},
        {"outra chave no protocolo",
         [](const QString& a) {
             const QByteArray b = Ler(a);
             const qsizetype p = b.indexOf("<chNFe>") + 7;
             QByteArray chave = b.mid(p, 44);
             QByteArray outra = chave;
             outra[33] = outra[33] == '9' ? '8' : '9';
             Altera(a, "<chNFe>" + chave, "<chNFe>" + outra);
         },
         Contexto(), "Arquivo XML Inválido: chave do protocolo diferente da chave da NFe"},
        {"outro emitente", [this](const QString&) { exec(QStringLiteral("update empresa set cgc='99.888.777/0001-00'")); },
         Contexto(), "NFe emitida por outro CNPJ"},
        {"outro destinatário", nullptr, ContextoNFePos{130, "2", "VENDA", "000123", "11.444.777/0001-61"},
         "Destinatário da NFe diferente do Pedido"},
        {"um real de diferença", nullptr, Contexto(131), "Valor da NFe diferente do Pedido"},
        {"já cadastrada",
         [this](const QString&) {
             exec(QStringLiteral("insert into nfiscal (nped, cliforn, nf, tpnf, es, filial, serie) values"
                                 " (1, '000123', 3002, 'NE', 'S', '001', '1')"));
         },
         Contexto(), "NFe já cadastrada!"},
        {"CFOP de outra operação", [this](const QString&) { exec(QStringLiteral("update tpop set estado='5405'")); },
         Contexto(), "Operação NFe : VENDA DE MERCADORIA\rOperação do Pedido: VENDA"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        const QString copia = Pasta() + QStringLiteral("/caso.xml");
        QFile::remove(copia);
        ASSERT_TRUE(QFile::copy(arquivo, copia));
        const QString cgc = scalar(QStringLiteral("select cgc from empresa")).toString();
        if (c.prepara)
            c.prepara(copia);
        ScopedUi ui;
        TFrmGravaNFePos f(c.contexto);
        EXPECT_EQ(Grava(f, ui, copia), QString::fromUtf8(c.mensagem));
        EXPECT_NE(f.modalResult(), ui::mrOk);
        EXPECT_TRUE(QDir(Mes()).entryList({QStringLiteral("*-nfe.xml")}).isEmpty());
        exec(QStringLiteral("update empresa set cgc=?"), {cgc});
        exec(QStringLiteral("update tpop set estado='5102'"));
        exec(QStringLiteral("delete from nfiscal where nped=1"));
    }
}

TEST_P(GravaNFePosTest, CFOPsEquivalentesSemProtocoloEArquivoDiferenteNaPasta)
{
    ScopedUi ui;
    {
        // A sale under 5929 counts as 5102.
        TFrmGravaNFePos f(Contexto());
        EXPECT_EQ(Grava(f, ui, Emite(3003, QStringLiteral("5929"))), QString());
        EXPECT_EQ(f.modalResult(), ui::mrOk);
    }
    {
        // Signed by the company's own application and never authorised: no key.
        TFrmGravaNFePos f(Contexto());
        EXPECT_EQ(Grava(f, ui, Emite(3004, QStringLiteral("5102"), true)), QStringLiteral("XML sem chave de autorização"));
    }
    {
        // Another file already under the key's name stays as it was.
        const QString arquivo = Emite(3005);
        TFrmGravaNFePos f(Contexto());
        ui.answerFile(arquivo);
        drv::click(f, QStringLiteral("BtnArqXML"));
        const QString destino = Mes() + QLatin1Char('/') + f.vChaveNFe + QStringLiteral("-nfe.xml");
        QDir().mkpath(Mes());
        {
            QFile outro(destino);
            ASSERT_TRUE(outro.open(QIODevice::WriteOnly));
            outro.write("<outro/>");
        }
        drv::click(f, QStringLiteral("BtnOK"));
        EXPECT_EQ(ui.lastText(), QStringLiteral("Já existe outro XML desta NFe na pasta do mês"));
        EXPECT_NE(f.modalResult(), ui::mrOk);
        EXPECT_EQ(Ler(destino), QByteArray("<outro/>"));
    }
}

TEST_P(GravaNFePosTest, CFOPRemessaOutrosPerguntaAntesDeGravar)
{
    ScopedUi ui;
    const QString arquivo = Emite(3006, QStringLiteral("5949"));
    for (const auto& [resposta, grava] : {std::pair{ui::No, false}, std::pair{ui::Yes, true}}) {
        SCOPED_TRACE(grava ? "sim" : "não");
        TFrmGravaNFePos f(Contexto());
        ui.clearMessages();
        ui.answerFile(arquivo);
        drv::click(f, QStringLiteral("BtnArqXML"));
        ui.answer(resposta);
        drv::click(f, QStringLiteral("BtnOK"));
        EXPECT_EQ(ui.lastText(), QStringLiteral("Operação NFe : VENDA DE MERCADORIA\rOperação do Pedido: VENDA\rFoi utilizado"
                                                " CFOP Remessa/Outros. Continuar?"));
        EXPECT_EQ(f.modalResult() == ui::mrOk, grava);
        EXPECT_EQ(QFile::exists(Mes() + QLatin1Char('/') + f.vChaveNFe + QStringLiteral("-nfe.xml")), grava);
    }
}

// "&Gravar" of the details screen with an NF-e issued elsewhere, end to end: the
// attached document's number and series go on the order and its invoice row, which
// names the copy stored in the month folder; the series' counter is untouched and
// nothing is sent.
TEST_P(GravaNFePosTest, GravarDoDetalheComNFeAnexadaNumeraOPedidoSemEnviar)
{
    const QString arquivo = Emite(3005);
    const int enviados = Pedidos("enviNFe");
    // Homologation writes its own recipient document in place of the party's.
    exec(QStringLiteral("update cliforn set cgc='99.999.999/0001-91' where codigo='000123'"));
    exec(QStringLiteral("update tipo_produto set classfisc='49019900', cstnac='41', csosn='102', un='UN', origem=0,"
                        " cstipis='53', cstipie='03', cstpis='01', cstcofins='01', cstpise='50', cstcofinse='50', pis=0, icms=0,"
                        " cofins=0"));
    exec(QStringLiteral("insert into livros (nbook, title, isbn1, tpprod, list, publisher) values"
                        " ('000101', 'DOM CASMURRO', '9788535902778', 'A', 65, 'CIALET')"));
    exec(QStringLiteral("insert into ctrdfe (filial, tpnf, serie, numero, imp) values ('001', 'NE', '1', 2000, ?)"), {false});
    exec(QStringLiteral("insert into ctr (nped, op, es, cliforn, fpg, vlped, dtped, filial, vendedor) values"
                        " (7001, '2', 'S', '000123', 'R$', 130, ?, '001', 'JOAO')"),
         {QDate::currentDate()});
    exec(QStringLiteral("insert into movcli (nped, nbook, qtde, prlista, prunit, filial, shortn) values"
                        " (7001, '000101', 2, 65, 65, '001', 'CIALET')"));
    ScopedUi ui;
    invoicing::EntradaNFPos2 e;
    e.pedidos = {7001};
    e.nomeOperacao = QStringLiteral("Venda");
    e.textoPedidos = QStringLiteral("Ped 7001 ");
    e.vValor = 130;
    invoicing::TFrmNFPos2 f(e);
    f.FormShow();
    ui.answer(ui::Yes); // "… gravar NFe emitida em sistema anterior …"
    QString chave;
    ui.onModal([&](QDialog& d) {
        auto& g = static_cast<TFrmGravaNFePos&>(d);
        ui.answerFile(arquivo);
        drv::click(g, QStringLiteral("BtnArqXML"));
        drv::click(g, QStringLiteral("BtnOK"));
        chave = g.vChaveNFe;
        return g.modalResult();
    });
    drv::click(f, QStringLiteral("BtnVis"));
    EXPECT_EQ(f.modalResult(), ui::mrOk) << ui.texts().join(QStringLiteral(" | ")).toStdString();
    ASSERT_EQ(chave.size(), 44);
    EXPECT_EQ(scalar(QStringLiteral("select nf || '/' || serie || '/' || tpnf from ctr where nped=7001")).toString(),
              QStringLiteral("3005/1/NE"));
    EXPECT_EQ(scalar(QStringLiteral("select nf || '/' || coalesce(statusnf, 0) from nfiscal where nped=7001")).toString(),
              QStringLiteral("3005/0"));
    const QString guardado = Mes() + QLatin1Char('/') + chave + QStringLiteral("-nfe.xml");
    EXPECT_EQ(Ler(guardado), Ler(arquivo));
    // Named by month folder and file, as the authority's answer names an issued one.
    EXPECT_EQ(scalar(QStringLiteral("select xml from nfiscal where nped=7001")).toString(),
              QDate::currentDate().toString(QStringLiteral("yyyyMM")) + QLatin1Char('/') + chave + QStringLiteral("-nfe.xml"));
    EXPECT_EQ(conta(QStringLiteral("select numero from ctrdfe where tpnf='NE' and serie='1'")), 2000);
    EXPECT_EQ(Pedidos("enviNFe"), enviados);
    f.FormClose();
}

} // namespace

NVX_INSTANTIATE_DB_TEST(GravaNFePosTest);
