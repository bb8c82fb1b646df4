// The import of emitted documents on both engines, on a month folder the test fills:
// NF-e issued by the service and authorised (or refused) by the authority stand-in,
// a copy with a broken signature, an unreadable file, cancellation and correction
// events of the company's keys, an unknown event and one of another issuer; then the
// cancellation reversing the recorded sale and the correction letter recorded once,
// and two workstations applying one cancellation at once.
#include "emissaotest.h"
#include "pedidoteste.h"

#include "core/principal/contextooperacao.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdm.h"
#include "invoicing/not_authorised/tfrmnfemitidas.h"
#include "invoicing/tfrmnfe.h"
#include "platform/db/connection.h"
#include "platform/db/field.h"
#include "platform/testing/screendriver.h"
#include "platform/testing/scriptedui.h"
#include "sales/registrovendas.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>

using namespace nvx;
using namespace nvx::invoicing::teste;
using nvx::invoicing::TFrmNFEmitidas;
using nvx::testing::Ler;
using nvx::testing::ScopedUi;
namespace drv = nvx::testing;

namespace {

constexpr int kVenda = 3001;
constexpr int kPedido = 8001;

// The stored event of the printing tests, made an event of `chave`: the type, its
// authority status and the correction text given.
QByteArray Evento(const QString& chave, const char* tipo, int cStat, const QString& correcao = QString())
{
    QByteArray b = Ler(QStringLiteral(NVX_DADOS_EVENTOS "/canc-procEventoNFe.xml"));
    b.replace("35240311222333000181550010000012341000012346", chave.toLatin1());
    b.replace("<tpEvento>110111</tpEvento>", QByteArray(QByteArray("<tpEvento>") + tipo + "</tpEvento>"));
    b.replace("<cStat>135</cStat>", QByteArray("<cStat>" + QByteArray::number(cStat) + "</cStat>"));
    if (!correcao.isEmpty())
        b.replace("<xJust>", QByteArray("<xCorrecao>" + correcao.toUtf8() + "</xCorrecao><xJust>"));
    return b;
}

void Grava(const QString& caminho, const QByteArray& bytes)
{
    QFile f(caminho);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// The screen of a workstation applying the cancellation row `arquivo`, as the import
// does; the test reads the outcome from the database.
bool CancelaNaTela(const QString& arquivo)
{
    TFrmNFEmitidas f;
    f.FormShow();
    f.AnoMes->setText(QDate::currentDate().toString(QStringLiteral("yyyyMM")));
    if (!f.NFE.locate(QStringLiteral("ARQXML"), arquivo))
        return false;
    f.CancelarNota();
    std::fprintf(stderr, "estacao: %s\n", qPrintable(f.Memo1->toPlainText()));
    f.FormClose();
    return true;
}

const bool kModoCancelamento = (nvx::testing::RegistraModoEstacao(
                                    QStringLiteral("cancelamento"),
                                    [](invoicing::TFrmNFE& servico, const QString& arquivo) {
                                        invoicing::FrmNFE = &servico;
                                        ScopedUi ui;
                                        const bool ok = CancelaNaTela(arquivo);
                                        invoicing::FrmNFE = nullptr;
                                        return ok;
                                    }),
                                true);

class NFEmitidasTest : public nvx::testing::EmissaoTest, protected PedidoTeste {
protected:
    void CadastraEmpresa() override { PreparaPedido(*dm_); }
    void SetUp() override
    {
        EmissaoTest::SetUp();
        invoicing::FrmNFE = form_.get();
        exec(QStringLiteral("update tpop set estado='5102', nome='VENDA DE MERCADORIA' where codigo='2'"));
        exec(QStringLiteral("update tipo_produto set classfisc='49019900', cstnac='41', csosn='102', un='UN', origem=0,"
                            " cstipis='53', cstipie='03', cstpis='07', cstcofins='07', cstpise='07', cstcofinse='07',"
                            " pis=0, icms=0, cofins=0"));
        exec(QStringLiteral("insert into livros (nbook, title, isbn1, tpprod, list, publisher, ativo) values"
                            " ('000101', 'DOM CASMURRO', '9788535902778', 'A', 65, 'CIALET', ?)"),
             {true});
        QDir().mkpath(Mes());
    }
    void TearDown() override
    {
        invoicing::FrmNFE = nullptr;
        core::contexto().RotImpNFe = false;
        EmissaoTest::TearDown();
    }
    QString AnoMes() const { return QDate::currentDate().toString(QStringLiteral("yyyyMM")); }
    QString Mes() const { return Notas() + QLatin1Char('/') + AnoMes(); }
    // A sale of 130,00 issued by the service into the month folder (refused by the
    // stand-in when `recusada`, so without protocol); answers its file's path.
    QString Emite(int nf, bool recusada = false)
    {
        if (recusada)
            Regra(nf, QStringLiteral("539"));
        semPagamentos();
        dm_->AuxPed.emptyDataSet();
        item({.qtde = 2, .prlista = 65, .prunit = 65, .valor = 130});
        totalNF(130);
        pagamento(QStringLiteral("R$"), 130, QDate::currentDate());
        ArgumentosNFe a = venda();
        a.NF = nf;
        a.Nped = 9000 + nf;
        const QString xml = form_->CriarXML(a);
        EXPECT_FALSE(xml.startsWith(QLatin1String("Erro"))) << xml.toStdString();
        EXPECT_EQ(form_->EmitirNFe(QStringLiteral("NE"), xml, a.Op), !recusada) << form_->MsgRetorno.toStdString();
        return xml;
    }
    static QString Chave(const QString& arquivo) { return QFileInfo(arquivo).fileName().left(44); }
    // The sale kVenda recorded here: header, item and its invoice row of the company.
    void VendaGravada(const QString& chave)
    {
        exec(QStringLiteral("insert into ctr (nped, op, es, cliforn, tipo, fpg, parc, vlped, dtped, filial, vendedor, tpnf,"
                            " nf, serie, caixa) values (?, '2', 'S', '000123', 'C', 'R$', 1, 130, ?, '001', 'JOAO', 'NE',"
                            " ?, '1', '01')"),
             {kPedido, QDate::currentDate(), kVenda});
        exec(QStringLiteral("insert into movcli (nped, op, es, nbook, qtde, prlista, prunit, tpprod, filial, shortn)"
                            " values (?, '2', 'S', '000101', 2, 65, 65, 'A', '001', 'CIALET')"),
             {kPedido});
        exec(QStringLiteral("insert into nfiscal (nped, nf, serie, tpnf, filial, nossanf, tipocf, cliforn, es, statusnf,"
                            " xml) values (?, ?, '1', 'NE', '001', ?, 'CL', '000123', 'S', 0, ?)"),
             {kPedido, kVenda, true, chave});
    }
    int conta(const QString& sql, const QVariantList& p = {}) { return scalar(sql, p).toInt(); }
    // The row of a file: the columns asked, joined by "|".
    QString Linha(const QString& arquivo, const QString& colunas = QStringLiteral("tpnf, op, coalesce(es, ''), natop, nf"))
    {
        QStringList r;
        db::Query q(&dm_->connection());
        q.setSql(QStringLiteral("select ") + colunas + QStringLiteral(" from nfemitidas where arqxml=:a"));
        q.setParam(QStringLiteral("a"), arquivo);
        q.open();
        if (q.eof())
            return QStringLiteral("(sem linha)");
        for (int i = 0; i < q.fieldCount(); ++i)
            r << q.field(i).asString().trimmed();
        return r.join(u'|');
    }
    int Situacao(const QString& arquivo)
    {
        return conta(QStringLiteral("select coalesce(prod_ok, 0) from nfemitidas where arqxml=?"), {arquivo});
    }
    // The key of a sale issued elsewhere (its document file taken away), with its
    // cancellation event in the month folder; answers the event's file name.
    QString SoCancelamento(bool gravada)
    {
        const QString venda = Emite(kVenda);
        const QString chave = Chave(venda);
        QFile::remove(venda);
        if (gravada)
            VendaGravada(chave);
        const QString canc = chave + QStringLiteral("-Canc.xml");
        Grava(Mes() + QLatin1Char('/') + canc, Evento(chave, "110111", 135));
        return canc;
    }
    void Abre(TFrmNFEmitidas& f)
    {
        f.FormShow();
        f.AnoMes->setText(AnoMes());
    }
    // "Carregar", "Analisar" and, with `importar`, "Importar" on the month folder.
    void CarregaEImporta(TFrmNFEmitidas& f, bool importar = true)
    {
        Abre(f);
        drv::click(f, QStringLiteral("BtnCarregar"));
        drv::click(f, QStringLiteral("BtnAnalisar"));
        if (importar)
            drv::click(f, QStringLiteral("BtnImp"));
    }
};

TEST_P(NFEmitidasTest, CarregaSoODaEmpresaAssinadoEAutorizadoEAnalisaAntesDeImportar)
{
    const QString venda = Emite(kVenda);
    const QString chave = Chave(venda);
    const QString recusada = QFileInfo(Emite(kVenda + 1, true)).fileName(); // no protocol
    // A copy of the authorised sale with a value changed after the signature.
    QByteArray quebrada = Ler(venda);
    quebrada.replace("<vProd>130.00", "<vProd>131.00");
    Grava(Mes() + QStringLiteral("/quebrada.xml"), quebrada);
    Grava(Mes() + QStringLiteral("/lixo.xml"), "<<nao e xml");
    Grava(Mes() + QStringLiteral("/") + chave + QStringLiteral("-Canc.xml"), Evento(chave, "110111", 135));
    Grava(Mes() + QStringLiteral("/") + chave + QStringLiteral("01-CCE.xml"),
          Evento(chave, "110110", 135, QStringLiteral("Onde se le Rua A, leia-se Rua B")));
    Grava(Mes() + QStringLiteral("/manifesto.xml"), Evento(chave, "210200", 135));
    Grava(Mes() + QStringLiteral("/rejeitado.xml"), Evento(chave, "110111", 573));
    QString outra = chave;
    outra.replace(6, 14, QStringLiteral("99888777000100"));
    Grava(Mes() + QStringLiteral("/outra-Canc.xml"), Evento(outra, "110111", 135));

    ScopedUi ui;
    TFrmNFEmitidas f;
    Abre(f);
    EXPECT_TRUE(core::contexto().RotImpNFe);
    ASSERT_TRUE(f.BtnCarregar->isEnabled());
    drv::click(f, QStringLiteral("BtnCarregar"));
    EXPECT_FALSE(f.BtnCarregar->isEnabled());

    const QString arquivoVenda = QFileInfo(venda).fileName();
    EXPECT_EQ(Linha(arquivoVenda), QStringLiteral("NE|2|S|VENDA DE MERCADORIA|3001"));
    // The homologation recipient was registered as a customer with its document.
    const QString cliforn = Linha(arquivoVenda, QStringLiteral("cliforn"));
    EXPECT_EQ(scalar(QStringLiteral("select cgc from cliforn where codigo=? and tipo='C'"), {cliforn}).toString(),
              QStringLiteral("99.999.999/0001-91"))
        << cliforn.toStdString();
    EXPECT_EQ(Linha(arquivoVenda, QStringLiteral("chavenfe")), chave);
    EXPECT_EQ(Linha(chave + QStringLiteral("-Canc.xml")), QStringLiteral("NE|0||Cancelamento|3001"));
    EXPECT_EQ(Linha(chave + QStringLiteral("01-CCE.xml")), QStringLiteral("NE|||Carta de Correção|3001"));
    const struct {
        QString arquivo;
        const char* historico;
    } ignorados[] = {
        {recusada, "Sem protocolo de autorização: "},
        {QStringLiteral("quebrada.xml"), "Assinatura inválida: "},
        {QStringLiteral("lixo.xml"), "Arquivo não lido: "},
        {QStringLiteral("manifesto.xml"), "Evento não reconhecido: "},
        {QStringLiteral("rejeitado.xml"), "Evento não reconhecido: "},
        {QStringLiteral("outra-Canc.xml"), "Evento não reconhecido: "},
    };
    const QString historico = f.Memo1->toPlainText();
    for (const auto& c : ignorados) {
        const QString& arquivo = c.arquivo;
        SCOPED_TRACE(arquivo.toStdString());
        EXPECT_EQ(Situacao(arquivo), TFrmNFEmitidas::Ignorada);
        EXPECT_TRUE(historico.contains(QString::fromUtf8(c.historico) + arquivo)) << historico.toStdString();
    }
    // The service's own exchange logs in the folder are listed as ignored too.
    EXPECT_EQ(conta(QStringLiteral("select count(*) from nfemitidas where coalesce(prod_ok, 0)<>3")), 3);

    // Not analysed yet: nothing imported.
    drv::click(f, QStringLiteral("BtnImp"));
    EXPECT_EQ(ui.lastText(), QStringLiteral("Todas as notas devem estar OK para fazer a importação"));
    EXPECT_EQ(conta(QStringLiteral("select count(*) from nfemitidas where prod_ok=2")), 0);
    // "Notas com erro" lists the three rows still to look at.
    f.NotasErro->setChecked(true);
    f.NotasErroClick();
    EXPECT_EQ(f.LblQtde->text(), QStringLiteral("Qtde: 3"));
    f.NotasErro->setChecked(false);
    f.NotasErroClick();

    drv::click(f, QStringLiteral("BtnAnalisar"));
    EXPECT_EQ(Situacao(arquivoVenda), TFrmNFEmitidas::Pronta) << f.Memo1->toPlainText().toStdString();
    EXPECT_EQ(Situacao(chave + QStringLiteral("-Canc.xml")), TFrmNFEmitidas::Pronta);
    EXPECT_EQ(Situacao(QStringLiteral("lixo.xml")), TFrmNFEmitidas::Ignorada);

    drv::click(f, QStringLiteral("BtnLimpar"));
    EXPECT_EQ(conta(QStringLiteral("select count(*) from nfemitidas")), 0);
    EXPECT_TRUE(f.BtnCarregar->isEnabled());
    f.close();
    EXPECT_FALSE(core::contexto().RotImpNFe);
}

TEST_P(NFEmitidasTest, CancelamentoEstornaAVendaECartaGravadaUmaVez)
{
    const QString venda = Emite(kVenda);
    const QString chave = Chave(venda);
    QFile::remove(venda); // the document is recorded here already
    VendaGravada(chave);
    const QString canc = chave + QStringLiteral("-Canc.xml");
    const QString carta = chave + QStringLiteral("01-CCE.xml");
    Grava(Mes() + QLatin1Char('/') + canc, Evento(chave, "110111", 135));
    Grava(Mes() + QLatin1Char('/') + carta, Evento(chave, "110110", 135, QStringLiteral("Onde se le Rua A, leia-se Rua B")));

    ScopedUi ui;
    TFrmNFEmitidas f;
    CarregaEImporta(f);
    EXPECT_EQ(scalar(QStringLiteral("select bx from ctr where nped=?"), {kPedido}).toString().trimmed(), QStringLiteral("0"))
        << f.Memo1->toPlainText().toStdString();
    const int registro = conta(QStringLiteral("select nped from nfemitidas where arqxml=?"), {canc});
    EXPECT_GT(registro, 0);
    EXPECT_EQ(Situacao(canc), TFrmNFEmitidas::Feita);
    EXPECT_EQ(Linha(canc, QStringLiteral("cliforn, tipo")), QStringLiteral("000123|C"));
    EXPECT_EQ(conta(QStringLiteral("select count(*) from cce where nf=? and filial='001' and cliforn='000123' and tipo='C'"
                                   " and seq=1"),
                    {kVenda}),
              1);
    EXPECT_EQ(scalar(QStringLiteral("select correcao from cce")).toString(), QStringLiteral("Onde se le Rua A, leia-se Rua B"));
    EXPECT_EQ(Situacao(carta), TFrmNFEmitidas::Feita);

    // Run again as after a stop: the rows ready again record nothing twice.
    exec(QStringLiteral("update nfemitidas set prod_ok=1"));
    f.FormShow();
    drv::click(f, QStringLiteral("BtnImp"));
    EXPECT_EQ(conta(QStringLiteral("select count(*) from cce")), 1);
    EXPECT_EQ(conta(QStringLiteral("select count(*) from ctr where op='0'")), 1);
    EXPECT_EQ(Situacao(canc), TFrmNFEmitidas::Feita);
}

TEST_P(NFEmitidasTest, CancelamentoDeNotaQueNaoEstaNaBaseSoMarcaALinha)
{
    const QString canc = SoCancelamento(false);
    ScopedUi ui;
    TFrmNFEmitidas f;
    CarregaEImporta(f);
    EXPECT_EQ(Linha(canc, QStringLiteral("cliforn, nome, tipo, prod_ok, nped")), QStringLiteral("000001|Consumidor|C|2|0"));
    EXPECT_EQ(conta(QStringLiteral("select count(*) from ctr")), 0);
}

TEST_P(NFEmitidasTest, DuasEstacoesAplicamOMesmoCancelamentoUmaVez)
{
    if (!isPostgres())
        GTEST_SKIP() << "workstations at once on the server engine";
    const QString canc = SoCancelamento(true);
    {
        ScopedUi ui;
        TFrmNFEmitidas f;
        CarregaEImporta(f, false);
    }
    ASSERT_EQ(Situacao(canc), TFrmNFEmitidas::Pronta);
    QProcess* uma = Estacao(QStringLiteral("cancelamento"), canc);
    QProcess* outra = Estacao(QStringLiteral("cancelamento"), canc);
    for (QProcess* p : {uma, outra}) {
        if (p->state() != QProcess::NotRunning)
            ASSERT_TRUE(p->waitForFinished(120000));
        EXPECT_EQ(p->exitCode(), 0);
    }
    EXPECT_EQ(conta(QStringLiteral("select count(*) from ctr where op='0'")), 1);
    EXPECT_EQ(scalar(QStringLiteral("select bx from ctr where nped=?"), {kPedido}).toString().trimmed(), QStringLiteral("0"));
    EXPECT_EQ(Situacao(canc), TFrmNFEmitidas::Feita);
    EXPECT_EQ(conta(QStringLiteral("select nped from nfemitidas where arqxml=?"), {canc}),
              conta(QStringLiteral("select nped from ctr where op='0'")));
}

TEST_P(NFEmitidasTest, VendaImportadaPelaTelaDePedidoUmaVez)
{
    sales::registraTelas();
    exec(QStringLiteral("insert into estoque (nbook, filial, disp) values ('000101', '001', 10)"));
    const QString venda = QFileInfo(Emite(kVenda)).fileName();
    ScopedUi ui;
    TFrmNFEmitidas f;
    CarregaEImporta(f);
    const int nped = conta(QStringLiteral("select coalesce(nped, 0) from nfemitidas where arqxml=?"), {venda});
    QString mensagens;
    for (const auto& m : ui.messages())
        mensagens += m.text + QLatin1Char('\n');
    ASSERT_GT(nped, 0) << f.Memo1->toPlainText().toStdString() << mensagens.toStdString();
    EXPECT_EQ(Situacao(venda), TFrmNFEmitidas::Feita);
    const QString cliforn = Linha(venda, QStringLiteral("cliforn"));
    EXPECT_EQ(scalar(QStringLiteral("select op || '|' || cliforn || '|' || nf || '|' || tpnf from ctr where nped=?"), {nped})
                  .toString(),
              QStringLiteral("2|") + cliforn + QStringLiteral("|3001|NE"));
    EXPECT_EQ(conta(QStringLiteral("select sum(qtde) from movcli where nped=?"), {nped}), 2);
    EXPECT_EQ(conta(QStringLiteral("select count(*) from nfiscal where nped=? and nf=?"), {nped, kVenda}), 1);
    // A rerun after a stop finds the document recorded and posts nothing.
    exec(QStringLiteral("update nfemitidas set prod_ok=1, nped=null"));
    f.FormShow();
    drv::click(f, QStringLiteral("BtnImp"));
    EXPECT_EQ(conta(QStringLiteral("select count(*) from ctr")), 1);
    EXPECT_EQ(conta(QStringLiteral("select nped from nfemitidas where arqxml=?"), {venda}), nped);
    f.close();
}

} // namespace

NVX_INSTANTIATE_DB_TEST(NFEmitidasTest);
