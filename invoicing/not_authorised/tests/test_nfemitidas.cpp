// The import of emitted documents on both engines, on a month folder the test fills:
// NF-e issued by the service and authorised (or refused) by the authority stand-in,
// a copy with a broken signature, an unreadable file, cancellation and correction
// events of the company's keys, an unknown event and one of another issuer; then the
// cancellation reversing the recorded sale and the correction letter recorded once,
// and two workstations applying one cancellation at once. Then an NFC-e, SAT coupons
// and their cancellation in the SAT folders, a reversal NF-e naming a purchase
// return, recipients whose documents do not hold, and a workstation killed while it
// imports.
#include "documentonfe.h"
#include "emissaotest.h"
#include "pedidoteste.h"

#include "core/principal/contextooperacao.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdm.h"
#include "fiscal/nfe_services/notafiscal.h"
#include "fiscal/nfe_services/tnotasfiscais.h"
#include "fiscal/nfe_services/tnvnfe.h"
#include "invoicing/not_authorised/tfrmnfemitidas.h"
#include "invoicing/not_authorised/verificacaoadiante.h"
#include "invoicing/tfrmnfe.h"
#include "platform/db/connection.h"
#include "platform/db/field.h"
#include "platform/testing/printto.h"
#include "platform/testing/screendriver.h"
#include "platform/testing/scriptedui.h"
#include "sales/registrovendas.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QRadioButton>

#include <csignal>

using namespace nvx;
using namespace nvx::invoicing::teste;
using nvx::invoicing::TFrmNFEmitidas;
using nvx::testing::Ler;
using nvx::testing::ScopedUi;
namespace drv = nvx::testing;

namespace {

// The number of the main note and the order number of the rows inserted by hand. Emite writes 9000
// + 3001 = 12001 as the order number in the document, so a recorded sale and its document agree on
// note number and key but not on the order number 8001.
constexpr int kVenda = 3001;
constexpr int kPedido = 8001;

// The stored event of the printing tests, made an event of `chave`: the type, its
// authority status and the correction text given.
QByteArray Evento(const QString& chave, const char* tipo, int cStat, const QString& correcao = QString())
{
    // The template is changed by plain text replacement, and a pattern that does not match changes
    // nothing and reports nothing. The stored file must therefore keep this exact key, type 110111
    // and status 135, or the tests would silently run on the unchanged event.
    QByteArray b = Ler(QStringLiteral(NVX_DADOS_EVENTOS "/canc-procEventoNFe.xml"));
    b.replace("35240311222333000181550010000012341000012346", chave.toLatin1());
    b.replace("<tpEvento>110111</tpEvento>", QByteArray(QByteArray("<tpEvento>") + tipo + "</tpEvento>"));
    // With 135 the replacement leaves the event as it was; a test passes another status, such as
    // 573, to get an event that was not registered.
    b.replace("<cStat>135</cStat>", QByteArray("<cStat>" + QByteArray::number(cStat) + "</cStat>"));
    // The correction text goes in just before the justification, which stays in the document. A
    // cancellation leaves correcao empty and gets no such element.
    if (!correcao.isEmpty())
        b.replace("<xJust>", QByteArray("<xCorrecao>" + correcao.toUtf8() + "</xCorrecao><xJust>"));
    return b;
}

void Grava(const QString& caminho, const QByteArray& bytes)
{
    // The fatal assertion leaves only this function, so a caller goes on after a failed open and
    // fails later on the file it lacks. Truncate matters where a test writes over a file already
    // issued, since a shorter content would otherwise keep the old tail. The destructor of f
    // closes and flushes the file.
    QFile f(caminho);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// The screen of a workstation applying the cancellation row `arquivo`, as the import
// does; the test reads the outcome from the database.
bool CancelaNaTela(const QString& arquivo)
{
    // CancelarNota works on the row where NFE stands, so the locate has to come first, and its
    // failure ends the run with false instead of cancelling some other row. The month is taken
    // from today's date, as the fixture's AnoMes does, so that both processes look at the same
    // rows.
    TFrmNFEmitidas f;
    f.FormShow();
    f.AnoMes->setText(QDate::currentDate().toString(QStringLiteral("yyyyMM")));
    if (!f.NFE.locate(QStringLiteral("ARQXML"), arquivo))
        return false;
    f.CancelarNota();
    // The history lives only in the memo of this process, so it is copied to stderr before the
    // form goes away; otherwise a failing workstation would leave no trace of why.
    std::fprintf(stderr, "estacao: %s\n", qPrintable(f.Memo1->toPlainText()));
    f.FormClose();
    return true;
}

// The comma expression exists for its side effect: initialising this constant registers the mode
// during static initialisation, before a process can be asked to run it. The value is always true
// and carries no result.
const bool kModoCancelamento = (nvx::testing::RegistraModoEstacao(
                                    QStringLiteral("cancelamento"),
                                    [](invoicing::TFrmNFE& servico, const QString& arquivo) {
                                        // The screen reaches the issuing service through this
                                        // global, which does not own it. It points at the service
                                        // handed to the mode only while the lambda runs and is
                                        // cleared on the way out.
                                        invoicing::FrmNFE = &servico;
                                        ScopedUi ui;
                                        const bool ok = CancelaNaTela(arquivo);
                                        invoicing::FrmNFE = nullptr;
                                        return ok;
                                    }),
                                true);

// A workstation running "Importar" on the rows analysed for the month `anoMes`; the
// test kills it half-way.
const bool kModoImportacao = (nvx::testing::RegistraModoEstacao(
                                  QStringLiteral("importacao"),
                                  [](invoicing::TFrmNFE& servico, const QString& anoMes) {
                                      invoicing::FrmNFE = &servico;
                                      // The workstation is a process of its own, so the screens
                                      // registered by the test's process do not exist here and
                                      // have to be registered again before the import can use
                                      // them.
                                      sales::registraTelas();
                                      ScopedUi ui;
                                      {
                                          // The inner block destroys the form before FrmNFE is
                                          // cleared below, so the form never outlives the service
                                          // pointer it may use.
                                          TFrmNFEmitidas f;
                                          f.FormShow();
                                          f.AnoMes->setText(anoMes);
                                          // Only the import is clicked: the rows and their ready
                                          // state come from the database, where an earlier session
                                          // of the test left them. Without that session there
                                          // would be nothing to import.
                                          drv::click(f, QStringLiteral("BtnImp"));
                                      }
                                      invoicing::FrmNFE = nullptr;
                                      return true;
                                  }),
                              true);

// A coupon of SAT 900004019 numbered `numero` of the issuer `cnpj`: two copies of
// the catalog's book at 65,00 paid in cash; `chave` gets its key.
QByteArray CupomSAT(int numero, const QString& cnpj, QString& chave)
{
    // The key has 44 digits: 6 of state and month, 14 of the issuer, 11 of model and SAT series, 6
    // of the coupon number and 7 closing ones. Coupon 71 gets 000071 in the number's place. The
    // parts have to repeat what the ide group below says, 123456 as cNF and 1 as cDV.
    chave = QStringLiteral("352603") + cnpj + QStringLiteral("59900004019") + QStringLiteral("%1").arg(numero, 6, 10, QLatin1Char('0'))
        + QStringLiteral("1234561");
    // The three texts go in through one arg call, which substitutes them in a single pass, so a
    // digit of the key can never be taken for part of a later placeholder. Quantity, price and
    // total are literals, 2 x 65.00 = 130.00, and have to be changed together.
    return QStringLiteral(
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?><CFe><infCFe Id=\"CFe%1\" versao=\"0.07\">"
               "<ide><cUF>35</cUF><cNF>123456</cNF><mod>59</mod><nserieSAT>900004019</nserieSAT><nCFe>%2</nCFe>"
               "<dEmi>20260305</dEmi><hEmi>101500</hEmi><cDV>1</cDV><tpAmb>2</tpAmb><CNPJ>16716114000172</CNPJ>"
               "<signAC>SGR</signAC><assinaturaQRCODE>QR</assinaturaQRCODE><numeroCaixa>001</numeroCaixa></ide>"
               "<emit><CNPJ>%3</CNPJ><xNome>LIVRARIA TESTE LTDA</xNome><enderEmit><xLgr>RUA AUGUSTA</xLgr><nro>1500</nro>"
               "<xBairro>CONSOLACAO</xBairro><xMun>SAO PAULO</xMun><CEP>01305100</CEP></enderEmit><IE>110042490114</IE>"
               "<cRegTrib>3</cRegTrib></emit><dest/>"
               "<det nItem=\"1\"><prod><cProd>000101</cProd><cEAN>9788535902778</cEAN><xProd>DOM CASMURRO</xProd>"
               "<NCM>49019900</NCM><CFOP>5102</CFOP><uCom>UN</uCom><qCom>2.0000</qCom><vUnCom>65.00</vUnCom>"
               "<vProd>130.00</vProd><indRegra>A</indRegra><vItem>130.00</vItem></prod><imposto>"
               "<ICMS><ICMSSN102><Orig>0</Orig><CSOSN>102</CSOSN></ICMSSN102></ICMS><PIS><PISSN><CST>49</CST></PISSN></PIS>"
               "<COFINS><COFINSSN><CST>49</CST></COFINSSN></COFINS></imposto></det>"
               "<total><ICMSTot><vICMS>0.00</vICMS><vProd>130.00</vProd><vDesc>0.00</vDesc><vPIS>0.00</vPIS>"
               "<vCOFINS>0.00</vCOFINS><vPISST>0.00</vPISST><vCOFINSST>0.00</vCOFINSST><vOutro>0.00</vOutro></ICMSTot>"
               "<vCFe>130.00</vCFe></total><pgto><MP><cMP>01</cMP><vMP>130.00</vMP></MP><vTroco>0.00</vTroco></pgto>"
               "</infCFe></CFe>")
        .arg(chave, QStringLiteral("%1").arg(numero, 6, 10, QLatin1Char('0')), cnpj)
        .toUtf8();
}

// The cancellation, by the same SAT, of the coupon of key `chaveVenda`.
QByteArray CancelamentoSAT(const QString& chaveVenda, const QString& cnpj, QString& chave)
{
    // The first 31 digits, 6 + 14 + 11, are kept, which ties the cancellation to the same month,
    // issuer and SAT. The 13 that follow are its own number 999999, cNF 555432 and cDV 1, matching
    // the ide group below and bringing the key back to 44 digits.
    chave = chaveVenda.left(31) + QStringLiteral("9999995554321");
    // The cancelled coupon is named only by chCanc; nCFe is the number of the cancellation itself.
    // The SAT test relies on that difference when it expects the row to show 72 and not 999999.
    return QStringLiteral(
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?><CFeCanc><infCFe Id=\"CFe%1\" versao=\"0.07\""
               " chCanc=\"CFe%2\"><dEmi>20260305</dEmi><hEmi>101500</hEmi><ide><cUF>35</cUF><cNF>555432</cNF><mod>59</mod>"
               "<nserieSAT>900004019</nserieSAT><nCFe>999999</nCFe><dEmi>20260305</dEmi><hEmi>111500</hEmi><cDV>1</cDV>"
               "<CNPJ>16716114000172</CNPJ><signAC>SGR</signAC><assinaturaQRCODE>QR</assinaturaQRCODE>"
               "<numeroCaixa>001</numeroCaixa></ide><emit><CNPJ>%3</CNPJ><xNome>LIVRARIA TESTE LTDA</xNome>"
               "<IE>110042490114</IE></emit><dest/><total><vCFe>130.00</vCFe></total></infCFe></CFeCanc>")
        .arg(chave, chaveVenda, cnpj)
        .toUtf8();
}

// The common shape of the tests is to issue or write files into the month folder, drive the screen
// by its buttons, and then judge the outcome from the tables nfemitidas, ctr, nfiscal and the
// like. The parameter of the base class selects the engine, so what is written here must be SQL
// that both accept. The screen's state is kept in nfemitidas, which is why a test can close one
// form and continue in another.
class NFEmitidasTest : public nvx::testing::EmissaoTest, protected PedidoTeste {
protected:
    void CadastraEmpresa() override { PreparaPedido(*dm_); }
    void SetUp() override
    {
        EmissaoTest::SetUp();
        // The base SetUp has to run first, because form_ is set up there. The global borrows the
        // pointer; form_ keeps the ownership, and TearDown has to clear the global again.
        invoicing::FrmNFE = form_.get();
        // Operation 2 gets CFOP 5102 and the nature text that the listing test later expects in
        // the natop column of the imported sale.
        exec(QStringLiteral("update tpop set estado='5102', nome='VENDA DE MERCADORIA' where codigo='2'"));
        exec(QStringLiteral("update tipo_produto set classfisc='49019900', cstnac='41', csosn='102', un='UN', origem=0,"
                            " cstipis='53', cstipie='03', cstpis='07', cstcofins='07', cstpise='07', cstcofinse='07',"
                            " pis=0, icms=0, cofins=0"));
        // Code, ISBN and list price are the ones that CupomSAT writes into its item, and the price
        // of 65 is the one Emite charges, so a document's item can be matched to this book and
        // adds up to 130 for two copies.
        exec(QStringLiteral("insert into livros (nbook, title, isbn1, tpprod, list, publisher, ativo) values"
                            " ('000101', 'DOM CASMURRO', '9788535902778', 'A', 65, 'CIALET', ?)"),
             {true});
        // Grava opens files but creates no folders, so tests that write into the month folder
        // depend on this.
        QDir().mkpath(Mes());
        // The series belongs to the process-wide settings and the SAT test changes it, so the
        // value found is kept here and put back in TearDown.
        serieSAT_ = core::principal().vSerieSAT;
    }
    void TearDown() override
    {
        // These three are global state that would leak into the next test. The reset of RotImpNFe
        // counts when a test ends without closing the screen, for instance after a failed
        // assertion, since showing the screen is what sets it.
        invoicing::FrmNFE = nullptr;
        core::contexto().RotImpNFe = false;
        core::principal().vSerieSAT = serieSAT_;
        EmissaoTest::TearDown();
    }
    QString serieSAT_;
    QString AnoMes() const { return QDate::currentDate().toString(QStringLiteral("yyyyMM")); }
    QString Mes() const { return Notas() + QLatin1Char('/') + AnoMes(); }
    // A sale of 130,00 issued by the service into the month folder as an NF-e or an
    // NFC-e (refused by the stand-in when `recusada`, so without protocol); answers
    // its file's path.
    QString Emite(int nf, bool recusada = false, const QString& tpnf = QStringLiteral("NE"))
    {
        // The rule for this note number has to be in place before EmitirNFe asks for the
        // authorisation. It touches no other number, so a refused note and an authorised one can
        // share a folder.
        if (recusada)
            Regra(nf, QStringLiteral("539"));
        // Payments and items sit in buffers of dm_ that survive from one call to the next. Without
        // emptying both, the second note issued in a test would carry the items and payments of
        // the first as well and no longer total 130.
        semPagamentos();
        dm_->AuxPed.emptyDataSet();
        item({.qtde = 2, .prlista = 65, .prunit = 65, .valor = 130});
        totalNF(130);
        pagamento(QStringLiteral("R$"), 130, QDate::currentDate());
        ArgumentosNFe a = venda();
        a.NF = nf;
        // Note 3001 is given order number 12001. LinhasDaOperacao repeats the same sum to find
        // this number in the recorded rows, so the two places have to change together.
        a.Nped = 9000 + nf;
        a.TPNF = tpnf;
        // CriarXML answers the path of the file it wrote or, on failure, a text starting with
        // "Erro" in the same string. The check keeps such a message from being taken for a path by
        // EmitirNFe and by the callers.
        const QString xml = form_->CriarXML(a);
        EXPECT_FALSE(xml.startsWith(QLatin1String("Erro"))) << xml.toStdString();
        // EmitirNFe answers whether the note was authorised, so a refused note is expected to give
        // false. The file stays in the folder either way, which is how a document without protocol
        // comes about.
        EXPECT_EQ(form_->EmitirNFe(tpnf, xml, a.Op), !recusada) << form_->MsgRetorno.toStdString();
        return xml;
    }
    // The issued files are named after their key, so the first 44 characters of the file name are
    // the key and the suffix is dropped. Folder names in the path do not matter.
    static QString Chave(const QString& arquivo) { return QFileInfo(arquivo).fileName().left(44); }
    // The sale kVenda recorded here: header, item and its invoice row of the company.
    void VendaGravada(const QString& chave)
    {
        // The three inserts share kPedido, and the key goes into nfiscal.xml, which ties this
        // operation to the document's events. The header is written without bx; the tests later
        // read '0' there as the mark of a reversed operation.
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
    // The unidentified consumer of the NFC-e and SAT coupons, with stock for the sales.
    void Consumidor()
    {
        // Code 000001 is the one the import is expected to give to documents of an unidentified
        // buyer, so the NFC-e and SAT tests need this row to exist before they load.
        exec(QStringLiteral("insert into cliforn (codigo, tipo, nome, razsocial, estado, fj, cidade) values"
                            " ('000001', 'C', 'CONSUMIDOR', 'CONSUMIDOR', 'SP', 'F', 'SAO PAULO')"));
        exec(QStringLiteral("insert into estoque (nbook, filial, disp) values ('000101', '001', 100)"));
        exec(QStringLiteral("update fpg set ctarec=? where codigo='R$'"), {false}); // cash leaves no receivable
    }
    // An NF-e of the writer's tests numbered `nf`, issued now, changed by `ajusta`,
    // written to the folder of month 202603 and authorised; answers its file name.
    QString Autorizada(int nf, const std::function<void(nfe::TNFe&)>& ajusta)
    {
        // The issue and exit times are set to now before ajusta runs, so an adjustment sees a
        // complete document and has the last word on each field, these two included.
        const QString caminho = Documento(nf, nfe::moNFe, nfe::teNormal, [&](nfe::TNFe& d) {
            d.Ide.dEmi = nfe::TDateTime::fromDateTime(QDateTime::currentDateTime());
            d.Ide.dSaiEnt = d.Ide.dEmi;
            ajusta(d);
        });
        EXPECT_TRUE(form_->EmitirNFe(QStringLiteral("NE"), caminho, QStringLiteral("2")))
            << form_->MsgMotivo.toStdString() << " / " << form_->MsgRetorno.toStdString();
        return QFileInfo(caminho).fileName();
    }
    int conta(const QString& sql, const QVariantList& p = {}) { return scalar(sql, p).toInt(); }
    // The row of a file: the columns asked, joined by "|".
    QString Linha(const QString& arquivo, const QString& colunas = QStringLiteral("tpnf, op, coalesce(es, ''), natop, nf"))
    {
        // The column list goes into the SQL as it stands, so callers can pass expressions such as
        // coalesce(es, ''). Values are trimmed so that padding in fixed-width columns does not
        // make the engines differ. A file without a row answers a text of its own, which makes a
        // failed comparison say what is wrong.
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
        // Null and 0 both count as not analysed yet. Elsewhere the tests write the states as
        // numbers in SQL: 1 is ready, 2 is done and 3 is ignored.
        return conta(QStringLiteral("select coalesce(prod_ok, 0) from nfemitidas where arqxml=?"), {arquivo});
    }
    // The key of a sale issued elsewhere (its document file taken away), with its
    // cancellation event in the month folder; answers the event's file name.
    QString SoCancelamento(bool gravada)
    {
        // The key is read from the name of the document, so it has to be taken before the file is
        // removed. With the file gone, the event is all that the folder has to tell of this note.
        const QString venda = Emite(kVenda);
        const QString chave = Chave(venda);
        QFile::remove(venda);
        // This chooses between the two situations of a cancellation: with gravada the sale is in
        // the tables and can be reversed, without it there is nothing to reverse.
        if (gravada)
            VendaGravada(chave);
        const QString canc = chave + QStringLiteral("-Canc.xml");
        Grava(Mes() + QLatin1Char('/') + canc, Evento(chave, "110111", 135));
        return canc;
    }
    void Abre(TFrmNFEmitidas& f, const QString& mes = QString())
    {
        // The month is written after FormShow, so whatever the opening puts into the field is
        // replaced before a button reads it.
        f.FormShow();
        f.AnoMes->setText(mes.isEmpty() ? AnoMes() : mes);
    }
    // "Carregar", "Analisar" and, with `importar`, "Importar" on the month folder.
    void CarregaEImporta(TFrmNFEmitidas& f, bool importar = true, const QString& mes = QString())
    {
        // The buttons depend on one another: loading lists the files as rows, the analysis turns
        // the usable rows ready, and the import refuses to start while a usable row is not ready.
        // With importar false the rows stay ready in the database for another session or process
        // to take up.
        Abre(f, mes);
        drv::click(f, QStringLiteral("BtnCarregar"));
        drv::click(f, QStringLiteral("BtnAnalisar"));
        if (importar)
            drv::click(f, QStringLiteral("BtnImp"));
    }
};

// Nine files are laid out and three of them are usable: the sale, its cancellation and its
// correction letter. The other six each fail for one reason and must be listed as ignored with a
// line in the history. The test then walks through the states of the screen, from a refused import
// to the analysis and the clearing of the list.
TEST_P(NFEmitidasTest, CarregaSoODaEmpresaAssinadoEAutorizadoEAnalisaAntesDeImportar)
{
    const QString venda = Emite(kVenda);
    const QString chave = Chave(venda);
    const QString recusada = QFileInfo(Emite(kVenda + 1, true)).fileName(); // no protocol
    // A copy of the authorised sale with a value changed after the signature.
    QByteArray quebrada = Ler(venda);
    // The file still holds its protocol and remains well-formed XML, so the signature is what
    // gives it away. Each 130.00 in a vProd is changed, which keeps item and products total in
    // step with each other.
    quebrada.replace("<vProd>130.00", "<vProd>131.00");
    Grava(Mes() + QStringLiteral("/quebrada.xml"), quebrada);
    Grava(Mes() + QStringLiteral("/lixo.xml"), "<<nao e xml");
    Grava(Mes() + QStringLiteral("/") + chave + QStringLiteral("-Canc.xml"), Evento(chave, "110111", 135));
    Grava(Mes() + QStringLiteral("/") + chave + QStringLiteral("01-CCE.xml"),
          Evento(chave, "110110", 135, QStringLiteral("Onde se le Rua A, leia-se Rua B")));
    // These two events separate the conditions: the first has an accepted status but a type that
    // the import does not handle, the second a known type with status 573. Both are expected under
    // the same message.
    Grava(Mes() + QStringLiteral("/manifesto.xml"), Evento(chave, "210200", 135));
    Grava(Mes() + QStringLiteral("/rejeitado.xml"), Evento(chave, "110111", 573));
    QString outra = chave;
    // The issuer's 14 digits start at offset 6 of the key, after state and month. Replacing them
    // turns the event into one of a foreign note, while its type and status would be accepted.
    outra.replace(6, 14, QStringLiteral("99888777000100"));
    Grava(Mes() + QStringLiteral("/outra-Canc.xml"), Evento(outra, "110111", 135));

    ScopedUi ui;
    TFrmNFEmitidas f;
    Abre(f);
    EXPECT_TRUE(core::contexto().RotImpNFe);
    ASSERT_TRUE(f.BtnCarregar->isEnabled());
    drv::click(f, QStringLiteral("BtnCarregar"));
    // Loading stays disabled once rows are listed, and only the clearing at the end of the test is
    // expected to enable it again.
    EXPECT_FALSE(f.BtnCarregar->isEnabled());

    const QString arquivoVenda = QFileInfo(venda).fileName();
    EXPECT_EQ(Linha(arquivoVenda), QStringLiteral("NE|2|S|VENDA DE MERCADORIA|3001"));
    // The homologation recipient was registered as a customer with its document.
    const QString cliforn = Linha(arquivoVenda, QStringLiteral("cliforn"));
    EXPECT_EQ(scalar(QStringLiteral("select cgc from cliforn where codigo=? and tipo='C'"), {cliforn}).toString(),
              QStringLiteral("99.999.999/0001-91"))
        << cliforn.toStdString();
    EXPECT_EQ(Linha(arquivoVenda, QStringLiteral("chavenfe")), chave);
    // A cancellation is listed as operation "0" without a direction, and a correction letter
    // without an operation at all. Both take their note number from the key they refer to, hence
    // 3001.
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
    // A single row that is neither ready nor ignored is enough to stop the whole import, so no
    // note is posted before the others have been checked.
    EXPECT_EQ(ui.lastText(), QStringLiteral("Todas as notas devem estar OK para fazer a importação"));
    EXPECT_EQ(conta(QStringLiteral("select count(*) from nfemitidas where prod_ok=2")), 0);
    // "Notas com erro" lists the three rows still to look at.
    f.NotasErro->setChecked(true);
    // In Qt setChecked does not emit clicked, so the handler has to be called by hand for the
    // filter to take effect, and again below when it is taken off.
    f.NotasErroClick();
    EXPECT_EQ(f.LblQtde->text(), QStringLiteral("Qtde: 3"));
    f.NotasErro->setChecked(false);
    f.NotasErroClick();

    drv::click(f, QStringLiteral("BtnAnalisar"));
    EXPECT_EQ(Situacao(arquivoVenda), TFrmNFEmitidas::Pronta) << f.Memo1->toPlainText().toStdString();
    EXPECT_EQ(Situacao(chave + QStringLiteral("-Canc.xml")), TFrmNFEmitidas::Pronta);
    // The analysis must leave ignored rows alone; turning them ready would let the import reach
    // files that the loading had turned down.
    EXPECT_EQ(Situacao(QStringLiteral("lixo.xml")), TFrmNFEmitidas::Ignorada);

    drv::click(f, QStringLiteral("BtnLimpar"));
    EXPECT_EQ(conta(QStringLiteral("select count(*) from nfemitidas")), 0);
    EXPECT_TRUE(f.BtnCarregar->isEnabled());
    f.close();
    // Closing ends the import mode that FormShow switched on for the whole process.
    EXPECT_FALSE(core::contexto().RotImpNFe);
}

// The sale is put into the tables by hand, so only the two events are left to import. The
// cancellation has to mark the old operation and record one of its own, and the letter has to give
// one row in cce. A second run on the same rows then has to add nothing.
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
    // The number on the event's row is that of the new operation "0", not the kPedido of the sale
    // it reverses.
    const int registro = conta(QStringLiteral("select nped from nfemitidas where arqxml=?"), {canc});
    EXPECT_GT(registro, 0);
    EXPECT_EQ(Situacao(canc), TFrmNFEmitidas::Feita);
    // The event names no customer by our code; the pair comes from the recorded sale found through
    // the key.
    EXPECT_EQ(Linha(canc, QStringLiteral("cliforn, tipo")), QStringLiteral("000123|C"));
    EXPECT_EQ(conta(QStringLiteral("select count(*) from cce where nf=? and filial='001' and cliforn='000123' and tipo='C'"
                                   " and seq=1"),
                    {kVenda}),
              1);
    EXPECT_EQ(scalar(QStringLiteral("select correcao from cce")).toString(), QStringLiteral("Onde se le Rua A, leia-se Rua B"));
    EXPECT_EQ(Situacao(carta), TFrmNFEmitidas::Feita);

    // Run again as after a stop: the rows ready again record nothing twice.
    exec(QStringLiteral("update nfemitidas set prod_ok=1"));
    // The rows were changed behind the open screen, so it is shown again before the import is
    // clicked.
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
    // With no sale to take the party from, the row falls back on 000001 and the name "Consumidor",
    // though this test never calls Consumidor() to register one. It still ends done, state 2, so
    // that it holds nothing up, and its nped stays 0 because no operation was recorded.
    EXPECT_EQ(Linha(canc, QStringLiteral("cliforn, nome, tipo, prod_ok, nped")), QStringLiteral("000001|Consumidor|C|2|0"));
    EXPECT_EQ(conta(QStringLiteral("select count(*) from ctr")), 0);
}

TEST_P(NFEmitidasTest, DuasEstacoesAplicamOMesmoCancelamentoUmaVez)
{
    if (!isPostgres())
        GTEST_SKIP() << "workstations at once on the server engine";
    const QString canc = SoCancelamento(true);
    {
        // The block closes this session before the workstations start, so that only the rows it
        // left ready are shared with them.
        ScopedUi ui;
        TFrmNFEmitidas f;
        CarregaEImporta(f, false);
    }
    ASSERT_EQ(Situacao(canc), TFrmNFEmitidas::Pronta);
    QProcess* uma = Estacao(QStringLiteral("cancelamento"), canc);
    // Both processes are started before either is waited for, which lets them overlap on the same
    // row. Waiting for the first one here would turn the test into two runs in sequence.
    QProcess* outra = Estacao(QStringLiteral("cancelamento"), canc);
    for (QProcess* p : {uma, outra}) {
        // waitForFinished answers false for a process that has already ended, so the state is
        // asked first; otherwise a quick workstation would look like a timeout.
        if (p->state() != QProcess::NotRunning)
            ASSERT_TRUE(p->waitForFinished(120000));
        // The workstation that comes second must also end normally, having found the work done,
        // and not fail on a conflict.
        EXPECT_EQ(p->exitCode(), 0);
    }
    EXPECT_EQ(conta(QStringLiteral("select count(*) from ctr where op='0'")), 1);
    EXPECT_EQ(scalar(QStringLiteral("select bx from ctr where nped=?"), {kPedido}).toString().trimmed(), QStringLiteral("0"));
    EXPECT_EQ(Situacao(canc), TFrmNFEmitidas::Feita);
    // The row has to point at the one operation that exists. If the second workstation overwrote
    // the number with that of a posting that was undone, the counts above would still pass and
    // this would not.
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
    // The messages are gathered only to explain a failure of the assertion below, where a note
    // that was not posted usually left its reason.
    QString mensagens;
    for (const auto& m : ui.messages())
        mensagens += m.text + QLatin1Char('\n');
    ASSERT_GT(nped, 0) << f.Memo1->toPlainText().toStdString() << mensagens.toStdString();
    EXPECT_EQ(Situacao(venda), TFrmNFEmitidas::Feita);
    const QString cliforn = Linha(venda, QStringLiteral("cliforn"));
    // The recipient's code is read from the row, since the customer was registered during the
    // loading and its code is not known beforehand.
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

TEST_P(NFEmitidasTest, NFCeDaEmpresaListadaComoNCEImportadaAoConsumidor)
{
    sales::registraTelas();
    Consumidor();
    const QString nfce = QFileInfo(Emite(501, false, QStringLiteral("NC"))).fileName();
    ScopedUi ui;
    TFrmNFEmitidas f;
    CarregaEImporta(f);
    // An NFC-e differs from the NF-e of the other tests in its kind "NC" and in its buyer: the row
    // must fall to the registered consumer and take the state SP.
    EXPECT_EQ(Linha(nfce, QStringLiteral("tpnf, op, coalesce(es, ''), cliforn, tipo, uf, nf")),
              QStringLiteral("NC|2|S|000001|C|SP|501"))
        << f.Memo1->toPlainText().toStdString();
    const int nped = conta(QStringLiteral("select coalesce(nped, 0) from nfemitidas where arqxml=?"), {nfce});
    ASSERT_GT(nped, 0) << f.Memo1->toPlainText().toStdString() << ui.texts().join(u'\n').toStdString();
    EXPECT_EQ(Situacao(nfce), TFrmNFEmitidas::Feita);
    EXPECT_EQ(scalar(QStringLiteral("select tpnf || '|' || nf || '|' || cliforn from ctr where nped=?"), {nped}).toString(),
              QStringLiteral("NC|501|000001"));
    EXPECT_EQ(conta(QStringLiteral("select count(*) from nfiscal where nped=? and tpnf='NC' and nf=501"), {nped}), 1);
}

TEST_P(NFEmitidasTest, CuponsSATDaPastaDaSerieImportadosECancelamentoEstornaOCupom)
{
    sales::registraTelas();
    Consumidor();
    // The workstation's SAT series names the folders, "3" giving SAT3 with one subfolder for sales
    // and one for cancellations. It is not the serial 900004019 inside the coupons.
    core::principal().vSerieSAT = QStringLiteral("3");
    const QString empresa = QStringLiteral("11222333000181");
    const QString vendas = Notas() + QStringLiteral("/SAT3/VENDAS/") + AnoMes();
    const QString cancelamentos = Notas() + QStringLiteral("/SAT3/CANCELAMENTOS/") + AnoMes();
    QDir().mkpath(vendas);
    QDir().mkpath(cancelamentos);
    QString chave;
    // Besides answering the file name, the lambda leaves the key of the coupon just written in the
    // outer chave, so each call overwrites the key of the one before.
    const auto cupom = [&](int numero, const QString& cnpj) {
        const QByteArray xml = CupomSAT(numero, cnpj, chave);
        const QString arquivo = QStringLiteral("AD") + chave + QStringLiteral(".xml");
        Grava(vendas + QLatin1Char('/') + arquivo, xml);
        return arquivo;
    };
    const QString mantido = cupom(71, empresa);
    const QString cancelado = cupom(72, empresa);
    // The copy has to be taken here, because the coupon numbered 73 further down puts its own key
    // into chave.
    const QString chaveCancelado = chave;
    QString chaveCancelamento;
    const QByteArray canc = CancelamentoSAT(chaveCancelado, empresa, chaveCancelamento);
    const QString cancelamento = QStringLiteral("ADC") + chaveCancelamento + QStringLiteral(".xml");
    Grava(cancelamentos + QLatin1Char('/') + cancelamento, canc);
    const QString alheio = cupom(73, QStringLiteral("99888777000100"));
    Grava(vendas + QStringLiteral("/ADlixo.xml"), "<CFe><infCFe");

    ScopedUi ui;
    TFrmNFEmitidas f;
    Abre(f);
    // The kind has to be chosen before the loading, as it decides that the SAT folders are read
    // and not the month folder of the NF-e.
    f.TipoSAT->click();
    ASSERT_EQ(f.vTipoNF, QStringLiteral("CE"));
    drv::click(f, QStringLiteral("BtnCarregar"));
    // Each coupon a sale to the consumer in SP, of the workstation's SAT series.
    const QString colunas = QStringLiteral("tpnf, op, coalesce(es, ''), serie, cliforn, tipo, uf, nome, nf, natop");
    EXPECT_EQ(Linha(mantido, colunas), QStringLiteral("CE|2|S|3|000001|C|SP|CONSUMIDOR|71|VENDA"));
    EXPECT_EQ(scalar(QStringLiteral("select vlped from nfemitidas where arqxml=?"), {mantido}).toDouble(), 130.0);
    // The row shows 72, the number of the coupon being cancelled, while chavenfe keeps the key of
    // the cancellation itself.
    EXPECT_EQ(Linha(cancelamento, QStringLiteral("tpnf, op, coalesce(es, ''), serie, nf, natop")),
              QStringLiteral("CE|0||3|72|Cancelamento"));
    EXPECT_EQ(Linha(cancelamento, QStringLiteral("chavenfe")), chaveCancelamento);
    const QString historico = f.Memo1->toPlainText();
    EXPECT_TRUE(historico.contains(QStringLiteral("Nota não emitida pela empresa: ") + alheio)) << historico.toStdString();
    EXPECT_TRUE(historico.contains(QStringLiteral("Arquivo não lido: ADlixo.xml"))) << historico.toStdString();
    EXPECT_EQ(Situacao(alheio), TFrmNFEmitidas::Ignorada);
    EXPECT_EQ(Situacao(QStringLiteral("ADlixo.xml")), TFrmNFEmitidas::Ignorada);

    drv::click(f, QStringLiteral("BtnAnalisar"));
    drv::click(f, QStringLiteral("BtnImp"));
    const QString depois = f.Memo1->toPlainText();
    // The coupon numbered 72 and its cancellation are imported in one run. The cancellation can
    // only reverse a recorded sale, so the coupon has to be posted before it.
    for (const QString& a : {mantido, cancelado, cancelamento})
        EXPECT_EQ(Situacao(a), TFrmNFEmitidas::Feita) << a.toStdString() << depois.toStdString()
                                                      << ui.texts().join(u'\n').toStdString();
    const int venda = conta(QStringLiteral("select coalesce(nped, 0) from nfemitidas where arqxml=?"), {mantido});
    ASSERT_GT(venda, 0);
    EXPECT_EQ(scalar(QStringLiteral("select tpnf || '|' || nf || '|' || serie || '|' || cliforn || '|' || op from ctr"
                                    " where nped=?"),
                     {venda})
                  .toString(),
              QStringLiteral("CE|71|3|000001|2"));
    // The cancelled coupon was recorded, then reversed by its cancellation.
    const int vendaCancelada = conta(QStringLiteral("select coalesce(nped, 0) from nfemitidas where arqxml=?"), {cancelado});
    ASSERT_GT(vendaCancelada, 0);
    EXPECT_EQ(scalar(QStringLiteral("select bx from ctr where nped=?"), {vendaCancelada}).toString().trimmed(),
              QStringLiteral("0"));
    // The other coupon has the same buyer, book and value, so this shows that the reversal went by
    // the key and not by anything the two share.
    EXPECT_NE(scalar(QStringLiteral("select bx from ctr where nped=?"), {venda}).toString().trimmed(), QStringLiteral("0"));
    const int registro = conta(QStringLiteral("select coalesce(nped, 0) from nfemitidas where arqxml=?"), {cancelamento});
    EXPECT_GT(registro, 0);
    // There is one reversal for the three imported files; the two sales are recorded under
    // operation 2.
    EXPECT_EQ(conta(QStringLiteral("select count(*) from ctr where op='0'")), 1);
}

TEST_P(NFEmitidasTest, NFeDeEstornoCancelaADevolucaoQueNomeiaComOCFOPDoDocumento)
{
    // The purchase return kVenda to a supplier, recorded here; its reversal NF-e (an
    // incoming "6" of nature 999 whose first item names the note) issued elsewhere.
    const QString devolucao = Emite(kVenda);
    const QString chave = Chave(devolucao);
    QFile::remove(devolucao);
    exec(QStringLiteral("insert into cliforn (codigo, tipo, nome, razsocial, estado, cgc, fj) values"
                        " ('000200', 'F', 'EDITORA ALFA', 'EDITORA ALFA LTDA', 'SP', '60.701.190/0001-04', 'J')"));
    // A purchase return differs from the sale of VendaGravada in operation "8", party type F,
    // items in movfor instead of movcli and the kind 'FF' on the invoice row. The import has to
    // follow these when it reverses the note.
    exec(QStringLiteral("insert into ctr (nped, op, es, cliforn, tipo, fpg, parc, vlped, dtped, filial, tpnf, nf, serie,"
                        " caixa) values (?, '8', 'S', '000200', 'F', 'R$', 1, 130, ?, '001', 'NE', ?, '1', '01')"),
         {kPedido, QDate::currentDate(), kVenda});
    exec(QStringLiteral("insert into movfor (nped, op, es, nbook, qtde, prlista, prunit, tpprod, filial, shortn)"
                        " values (?, '8', 'S', '000101', 2, 65, 65, 'A', '001', 'CIALET')"),
         {kPedido});
    exec(QStringLiteral("insert into nfiscal (nped, nf, serie, tpnf, filial, nossanf, tipocf, cliforn, es, statusnf,"
                        " xml) values (?, ?, '1', 'NE', '001', ?, 'FF', '000200', 'S', 0, ?)"),
         {kPedido, kVenda, true, chave});
    semPagamentos();
    dm_->AuxPed.emptyDataSet();
    // The title carries the number of the reversed note, 3001, and the item has its own CFOP 1949,
    // which is expected again as codfiscal on the recorded invoice row.
    item({.titulo = QStringLiteral("DOM CASMURRO - ESTORNO NF 3001"), .qtde = 2, .prlista = 65, .prunit = 65,
          .valor = 130, .cfop = QStringLiteral("1949")});
    totalNF(130);
    pagamento(QStringLiteral("R$"), 130, QDate::currentDate());
    ArgumentosNFe a = venda();
    a.Op = QStringLiteral("6");
    a.NaturezaOperacao = QStringLiteral("999 - Estorno de NF-e não cancelada no prazo legal");
    a.CFOP = QStringLiteral("1949");
    // The reversal is note 3051, apart from the 3001 it refers to, so the checks below can tell
    // which of the two numbers was recorded.
    a.NF = kVenda + 50;
    a.Nped = 9100;
    // The key of the return goes into the document, so the reversal refers to the note by its key
    // as well as by the title of its item.
    a.cChaveEstorno = chave;
    const QString estorno = form_->CriarXML(a);
    ASSERT_FALSE(estorno.startsWith(QLatin1String("Erro"))) << estorno.toStdString();
    ASSERT_TRUE(form_->EmitirNFe(QStringLiteral("NE"), estorno, a.Op)) << form_->MsgRetorno.toStdString();
    const QString arquivo = QFileInfo(estorno).fileName();

    ScopedUi ui;
    TFrmNFEmitidas f;
    Abre(f);
    drv::click(f, QStringLiteral("BtnCarregar"));
    // A reversal: operation "0", direction from the document, no item analysis.
    EXPECT_EQ(Linha(arquivo, QStringLiteral("op, coalesce(es, ''), tipo, nf")), QStringLiteral("0|E|F|3051"))
        << f.Memo1->toPlainText().toStdString();
    drv::click(f, QStringLiteral("BtnAnalisar"));
    EXPECT_EQ(Situacao(arquivo), TFrmNFEmitidas::Pronta);
    drv::click(f, QStringLiteral("BtnImp"));

    // The purchase return is what has to be marked as reversed, though the document that does it
    // is an ordinary authorised NF-e and not an event.
    EXPECT_EQ(scalar(QStringLiteral("select bx from ctr where nped=?"), {kPedido}).toString().trimmed(), QStringLiteral("0"))
        << f.Memo1->toPlainText().toStdString() << ui.texts().join(u'\n').toStdString();
    const int registro = conta(QStringLiteral("select coalesce(nped, 0) from nfemitidas where arqxml=?"), {arquivo});
    ASSERT_GT(registro, 0);
    // The party is the supplier of the recorded return, found through the note being reversed.
    EXPECT_EQ(Linha(arquivo, QStringLiteral("cliforn, tipo, prod_ok")), QStringLiteral("000200|F|2"));
    // The cancellation record carries the reversal NF-e: its number on the header and
    // an invoice row with the document's first CFOP and the reversed note's kind.
    EXPECT_EQ(scalar(QStringLiteral("select nf || '|' || tpnf || '|' || serie from ctr where nped=?"), {registro}).toString(),
              QStringLiteral("3051|NE|1"));
    EXPECT_EQ(scalar(QStringLiteral("select codfiscal || '|' || tipocf || '|' || nf || '|' || es || '|' || xml || '|'"
                                    " || cliforn from nfiscal where nped=?"),
                     {registro})
                  .toString(),
              QStringLiteral("1949|FF|3051|E|") + Linha(arquivo, QStringLiteral("chavenfe")) + QStringLiteral("|000200"));
}

// Each case has one thing wrong with the recipient while signature and protocol are in order, so
// nothing but the check of the recipient can turn the file down. It must neither be imported nor
// leave a new row in cliforn.
TEST_P(NFEmitidasTest, DestinatarioComDocumentoInvalidoNaoECadastrado)
{
    const struct {
        int nf;
        const char* documento;
        const char* ie; // with a state registration: a company that is a taxpayer
    } casos[] = {
        {601, "11444777000162", nullptr}, // check digit wrong
        {602, "11111111111111", nullptr}, // one digit repeated
        {603, "12345678900", nullptr},    // a CPF whose check digit is wrong
        {604, "04252011000110", "123456"}, // a valid CNPJ, a registration that does not hold in SP
    };
    // The authority refuses such documents; a file of one still may come, signed by the
    // company, with the protocol of another note copied in.
    const QString autorizada = Autorizada(600, [](nfe::TNFe&) {});
    const QByteArray xmlAutorizado = Ler(MesDocumentos() + QLatin1Char('/') + autorizada);
    // The protocol is cut out from its opening tag up to the end of the envelope, to be placed in
    // the files built by hand below.
    const qsizetype inicio = xmlAutorizado.indexOf("<protNFe");
    const QByteArray protocolo = xmlAutorizado.mid(inicio, xmlAutorizado.indexOf("</nfeProc>") - inicio);
    nfe::TNotasFiscais& notas = form_->NvNFe->NotasFiscais();
    QStringList arquivos;
    for (const auto& c : casos) {
        const auto destinatario = [&c](nfe::TNFe& d) {
            d.Dest.CNPJCPF = QString::fromLatin1(c.documento);
            if (c.ie) {
                d.Dest.indIEDest = nfe::inContribuinte;
                d.Dest.IE = QString::fromLatin1(c.ie);
            }
        };
        // The case with a state registration goes through the normal authorisation, so its file is
        // complete already. The others are put together below from a signed note and the copied
        // protocol.
        if (c.ie) {
            arquivos << Autorizada(c.nf, destinatario);
            continue;
        }
        const QString caminho = Documento(c.nf, nfe::moNFe, nfe::teNormal, destinatario);
        // The list is emptied first, so that index 0 below is the note just loaded and not that of
        // the previous case.
        notas.Clear();
        notas.LoadFromFile(caminho);
        notas.Assinar();
        QByteArray assinada = notas[0].XMLAssinado();
        // Anything before the NFe element, such as an XML declaration, is dropped, because it may
        // not appear inside the envelope. The element itself is kept byte for byte, since a change
        // would break its signature.
        assinada = assinada.mid(assinada.indexOf("<NFe"));
        QByteArray copia = protocolo;
        // The copied protocol still names note 600; putting in this note's key makes it belong to
        // the file. Without that the file could be refused for its protocol and the recipient
        // would never be looked at.
        copia.replace(Chave(autorizada).toLatin1(), Chave(caminho).toLatin1());
        Grava(caminho, "<?xml version=\"1.0\" encoding=\"UTF-8\"?><nfeProc versao=\"4.00\""
                       " xmlns=\"http://www.portalfiscal.inf.br/nfe\">" + assinada + copia + "</nfeProc>");
        arquivos << QFileInfo(caminho).fileName();
    }
    // Counted before the loading, which is the step that registers recipients. The valid note 600
    // lies in the same folder and is not expected to add a row either.
    const int partes = conta(QStringLiteral("select count(*) from cliforn"));
    ScopedUi ui;
    TFrmNFEmitidas f;
    // Documento writes into the folder of month 202603, not into the current month that Abre would
    // choose by itself.
    Abre(f, QStringLiteral("202603"));
    drv::click(f, QStringLiteral("BtnCarregar"));
    const QString historico = f.Memo1->toPlainText();
    for (const QString& a : arquivos) {
        SCOPED_TRACE(a.toStdString());
        EXPECT_EQ(Situacao(a), TFrmNFEmitidas::Ignorada);
        EXPECT_TRUE(historico.contains(QStringLiteral("CNPJ/CPF ou Inscrição Estadual inválidos do destinatário: ") + a))
            << historico.toStdString();
    }
    EXPECT_EQ(conta(QStringLiteral("select count(*) from cliforn")), partes);
    // Ignored rows do not hold "Importar" back (the valid note set aside).
    exec(QStringLiteral("delete from nfemitidas where arqxml=?"), {autorizada});
    drv::click(f, QStringLiteral("BtnImp"));
    EXPECT_FALSE(ui.texts().contains(QStringLiteral("Todas as notas devem estar OK para fazer a importação")));
}

// Six notes, 3001 to 3006, are made ready and a second process is killed while posting them. What
// counts is that each note is recorded whole or not at all, and that the state of its row says
// which.
TEST_P(NFEmitidasTest, ImportacaoInterrompidaGuardaAsNotasFeitasENaoRepeteNenhuma)
{
    sales::registraTelas();
    exec(QStringLiteral("insert into estoque (nbook, filial, disp) values ('000101', '001', 100)"));
    constexpr int kNotas = 6;
    QStringList arquivos;
    for (int i = 0; i < kNotas; ++i)
        arquivos << QFileInfo(Emite(kVenda + i)).fileName();
    {
        ScopedUi ui;
        TFrmNFEmitidas f;
        CarregaEImporta(f, false);
    }
    const QString feitas = QStringLiteral("select count(*) from nfemitidas where prod_ok=2");
    // Requiring all six to be ready here gives the later comparisons with kNotas their meaning.
    ASSERT_EQ(conta(QStringLiteral("select count(*) from nfemitidas where prod_ok=1")), kNotas);
    // Another workstation imports, killed as soon as its first note is recorded.
    QProcess* estacao = Estacao(QStringLiteral("importacao"), AnoMes());
    QElapsedTimer espera;
    espera.start();
    // Waiting 2 ms for the process also paces the polling. The loop ends when a first note is
    // done, when the workstation ends by itself or after 120 seconds, so a process that hangs or
    // dies early cannot hold the test forever.
    while (conta(feitas) == 0 && !estacao->waitForFinished(2) && espera.elapsed() < 120000) {
    }
    ::kill(pid_t(estacao->processId()), SIGKILL);
    // SIGKILL leaves the process no chance to run destructors or to roll anything back, so what
    // remains is what the database kept. The count is taken only once the process is gone, as it
    // could still rise before.
    estacao->waitForFinished();
    const int antes = conta(feitas);
    ASSERT_GE(antes, 1);
    // If all six were done, the kill came too late and the rest of the test would show nothing
    // about an interruption.
    EXPECT_LT(antes, kNotas) << "the workstation ended before it was killed";
    // A note marked done has its operation; one not marked has none, nor any half of one.
    const auto confere = [&] {
        // Run once after the kill and once after the second import. For a note that is done,
        // exactly one operation must exist and be the one its row names; for one that is not,
        // neither header nor invoice row may exist.
        for (const QString& a : arquivos) {
            SCOPED_TRACE(a.toStdString());
            const int nf = conta(QStringLiteral("select nf from nfemitidas where arqxml=?"), {a});
            const int operacoes = conta(QStringLiteral("select count(*) from ctr where nf=? and tpnf='NE'"), {nf});
            if (Situacao(a) == TFrmNFEmitidas::Feita) {
                EXPECT_EQ(operacoes, 1);
                EXPECT_EQ(conta(QStringLiteral("select nped from ctr where nf=? and tpnf='NE'"), {nf}),
                          conta(QStringLiteral("select nped from nfemitidas where arqxml=?"), {a}));
            } else {
                EXPECT_EQ(operacoes, 0);
                EXPECT_EQ(conta(QStringLiteral("select count(*) from nfiscal where nf=?"), {nf}), 0);
            }
        }
        // The totals catch what the loop by note number would miss, such as a header without a
        // number or items left without a header. Each note sells two copies, hence the factor 2.
        EXPECT_EQ(conta(QStringLiteral("select count(*) from ctr")), conta(feitas));
        EXPECT_EQ(conta(QStringLiteral("select coalesce(sum(qtde), 0) from movcli")), 2 * conta(feitas));
    };
    confere();
    // Started again: the rest imported, nothing twice.
    {
        ScopedUi ui;
        TFrmNFEmitidas f;
        Abre(f);
        // The new session imports straight away, without loading or analysing, because the rows
        // kept their state in the database.
        drv::click(f, QStringLiteral("BtnImp"));
    }
    EXPECT_EQ(conta(feitas), kNotas);
    confere();
}

TEST_P(NFEmitidasTest, ArquivoTrocadoDepoisDeListadoNaoEImportado)
{
    sales::registraTelas();
    exec(QStringLiteral("insert into estoque (nbook, filial, disp) values ('000101', '001', 100)"));
    const QString venda = Emite(kVenda);
    const QString arquivo = QFileInfo(venda).fileName();
    {
        ScopedUi ui;
        TFrmNFEmitidas f;
        CarregaEImporta(f, false);
    }
    ASSERT_EQ(Situacao(arquivo), TFrmNFEmitidas::Pronta);
    // Changed after it was listed and checked, the import of a later session reads it
    // again and refuses it.
    QByteArray trocada = Ler(venda);
    trocada.replace("<vProd>130.00", "<vProd>131.00");
    // The file is written back under the same name, so the row listed earlier still leads to it.
    Grava(venda, trocada);
    ScopedUi ui;
    TFrmNFEmitidas f;
    Abre(f);
    drv::click(f, QStringLiteral("BtnImp"));
    // The row is expected to stay ready and not to become ignored: the import reports the file and
    // posts nothing, but leaves the state given by the analysis.
    EXPECT_EQ(Situacao(arquivo), TFrmNFEmitidas::Pronta);
    EXPECT_EQ(conta(QStringLiteral("select count(*) from ctr")), 0);
    EXPECT_TRUE(f.Memo1->toPlainText().contains(QStringLiteral("Assinatura inválida: ") + arquivo))
        << f.Memo1->toPlainText().toStdString();
}

// The reading ahead must not show in the results: files are handed out in the order of the list,
// and each verdict belongs to its own file. The 40 files have the same content except for number
// 35, which is broken, and number 36, which is missing.
TEST_P(NFEmitidasTest, ArquivosLidosAdianteChegamNaOrdemCadaUmComSuaAssinatura)
{
    const QByteArray assinada = Ler(Emite(kVenda));
    QByteArray quebrada = assinada;
    quebrada.replace("<vProd>130.00", "<vProd>131.00");
    // More files than are read ahead, a broken and a missing one past the first batch.
    QStringList caminhos;
    for (int i = 0; i < 40; ++i) {
        caminhos << Mes() + QStringLiteral("/adiante%1.xml").arg(i, 2, 10, QLatin1Char('0'));
        if (i != 36)
            Grava(caminhos.last(), i == 35 ? quebrada : assinada);
    }
    {
        VerificacaoAdiante adiante(form_->NvNFe->SSL(), caminhos);
        // The good files 37 to 39 after the two exceptions are what reveals a shift: if the
        // missing file were skipped, each later result would arrive one place early.
        for (int i = 0; i < caminhos.size(); ++i) {
            SCOPED_TRACE(i);
            const VerificacaoAdiante::Arquivo a = adiante.Proximo();
            EXPECT_EQ(a.lido, i != 36);
            // A file that could not be read is still delivered in its turn, with lido false, no
            // bytes and no valid signature, so the caller can report it.
            EXPECT_EQ(a.bytes, i == 36 ? QByteArray() : i == 35 ? quebrada : assinada);
            EXPECT_EQ(a.assinaturaConfere, i != 35 && i != 36);
        }
    }
    // Left after a few files: the reading stops without the rest being taken.
    VerificacaoAdiante parada(form_->NvNFe->SSL(), caminhos);
    // The object is destroyed with 39 results not taken, and the test ends only if its destructor
    // returns without waiting for someone to collect them.
    EXPECT_TRUE(parada.Proximo().assinaturaConfere);
}

// A sale to a customer with future deliveries not shipped asks whether to go on, as the
// order screen does; "Não" posts nothing and leaves the note ready for another run.
TEST_P(NFEmitidasTest, EntregaFuturaPendentePerguntaEParaSemConfirmacao)
{
    exec(QStringLiteral("insert into estoque (nbook, filial, disp) values ('000101', '001', 10)"));
    const QString venda = QFileInfo(Emite(kVenda)).fileName();
    ScopedUi ui;
    TFrmNFEmitidas f;
    CarregaEImporta(f, false);
    // The customer is registered during the loading, so its code can be read only now. That is why
    // the pending delivery is inserted between the analysis and the import.
    const QString cliforn = Linha(venda, QStringLiteral("cliforn"));
    exec(QStringLiteral("insert into ctr (nped, op, es, cliforn, tipo, dtped, filial) values (7001, 'I', 'S', ?, 'C', ?,"
                        " '001')"),
         {cliforn, QDate::currentDate()});
    exec(QStringLiteral("insert into movcli (nped, op, es, nbook, qtde, filial) values (7001, 'I', 'S', '000101', 1,"
                        " '001')"));
    // The answer has to be set before the click, as the question comes up while the import is
    // running.
    ui.answer(ui::No);
    drv::click(f, QStringLiteral("BtnImp"));
    EXPECT_TRUE(ui.lastText().endsWith(QStringLiteral("\rEste cliente tem Vendas com Entrega Futura.\rContinuar a operação?.")))
        << ui.lastText().toStdString();
    EXPECT_EQ(Situacao(venda), TFrmNFEmitidas::Pronta);
    // Operation 7001 is the pending delivery the test inserted itself, so it is left out when
    // counting what the import posted.
    EXPECT_EQ(conta(QStringLiteral("select count(*) from ctr where nped<>7001")), 0);
    EXPECT_EQ(conta(QStringLiteral("select disp from estoque where nbook='000101'")), 10);
    ui.answer(ui::Yes);
    drv::click(f, QStringLiteral("BtnImp"));
    EXPECT_EQ(Situacao(venda), TFrmNFEmitidas::Feita);
    EXPECT_EQ(conta(QStringLiteral("select count(*) from ctr where nped<>7001 and nf=?"), {kVenda}), 1);
    // The two copies leave the stock once, 10 - 2 = 8, although the import was started twice.
    EXPECT_EQ(conta(QStringLiteral("select disp from estoque where nbook='000101'")), 8);
}

// The rows of the operation `nped` in `tabela`, one text per row ("COLUNA=valor" joined,
// sorted), without the operation's number and the tables' own row numbers, and with
// the note's number, key and issuing order and the times of day written as names, so
// that two postings of one note compare.
QStringList LinhasDaOperacao(db::Connection& c, const QString& tabela, int nped, int nf, const QString& chave)
{
    db::Query q(&c);
    // A table name cannot be bound as a parameter, so it is joined into the text. The callers pass
    // names from a fixed list in the test.
    q.setSql(QStringLiteral("select * from ") + tabela + QStringLiteral(" where nped=:n"));
    q.setParam(QStringLiteral("n"), nped);
    q.open();
    // The word boundaries keep 4001 from being replaced inside a longer run of digits such as
    // 14001, or inside the key.
    const QRegularExpression numero(QStringLiteral("\\b") + QString::number(nf) + QStringLiteral("\\b"));
    const QRegularExpression hora(QStringLiteral("\\d\\d:\\d\\d(:\\d\\d)?"));
    const QRegularExpression pedido(QStringLiteral("\\b") + QString::number(9000 + nf) + QStringLiteral("\\b"));
    QStringList linhas;
    for (; !q.eof(); q.next()) {
        QStringList campos;
        for (int i = 0; i < q.fieldCount(); ++i) {
            const QString nome = q.field(i).name().toUpper();
            // These columns differ between two postings by their nature and would make each
            // comparison fail.
            if (nome == QLatin1String("NPED") || nome.startsWith(QLatin1String("NREG")))
                continue;
            QString v = q.field(i).asString().trimmed();
            // The operation's number is replaced only where it is known to be written: as the
            // whole value of a DOC column, or as a word in DESCRICAO. It can be a small number,
            // and replacing it everywhere could hide a real difference in a quantity or a value.
            if (nome.contains(QLatin1String("DOC")) && v == QString::number(nped))
                v = QStringLiteral("<nped>");
            if (nome == QLatin1String("DESCRICAO"))
                v.replace(QRegularExpression(QStringLiteral("\\b") + QString::number(nped) + QStringLiteral("\\b")),
                          QStringLiteral("<nped>"));
            v.replace(hora, QStringLiteral("<hora>"));
            v.replace(chave, QStringLiteral("<chave>"));
            v.replace(numero, QStringLiteral("<nf>"));
            v.replace(pedido, QStringLiteral("<pedido>"));
            campos << nome + QLatin1Char('=') + v;
        }
        linhas << campos.join(u'|');
    }
    // The query has no order, so the rows are sorted to make the lists comparable. An operation
    // without rows gives an empty list, and two empty lists are equal, so the caller has to check
    // separately that something was recorded.
    linhas.sort();
    return linhas;
}

// A note posted from the buffers, without the order screen, records what the order
// screen saving it unseen recorded: header, items, invoice row, cash and receivables,
// stock; for a cash sale, a sale in instalments from the customer's payment condition,
// a card sale in instalments reviewed, and a payment form the table does not know.
TEST_P(NFEmitidasTest, NotaLancadaSemATelaGravaOQueATelaGravava)
{
    sales::registraTelas();
    exec(QStringLiteral("insert into estoque (nbook, filial, disp) values ('000101', '001', 100)"));
    // The card form is registered as one that takes instalments, with two terms of 30 days, and is
    // used by the third case. The form QQ of the last case is left without a row on purpose of the
    // test.
    exec(QStringLiteral("insert into fpg (codigo, nome, tipopg, parc, ctarec, dc, ativo, prazo1, prazo2) values"
                        " ('CX', 'CARTAO', 'CC', 'S', ?, 'C', ?, 30, 30)"),
         {true, true});
    // Each case gives the customer's payment form and condition and the number of movfin rows
    // expected: "3 30 60 90" makes three, "2" makes two. The nulls of the first case clear both
    // columns, which leaves a plain sale with one row.
    const struct {
        const char* caso;
        QVariant fpg, condpg;
        int pagamentos;
    } casos[] = {
        {"a vista", {}, {}, 1},
        {"condicao do cliente", QStringLiteral("BR"), QStringLiteral("3 30 60 90"), 3},
        {"cartao em parcelas", QStringLiteral("CX"), QStringLiteral("2"), 2},
        {"forma desconhecida", QStringLiteral("QQ"), QStringLiteral("2"), 2},
    };
    // Each case uses two numbers, 4001 and 4002 for the first, 4007 and 4008 for the last. They
    // never repeat, so the operations of earlier cases can stay in the tables.
    int numero = 4001;
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.caso);
        // The files and rows of the previous case are removed so that the import meets exactly the
        // two notes of this one, as the counters below demand.
        for (const QString& a : QDir(Mes()).entryList({QStringLiteral("*.xml")}, QDir::Files))
            QFile::remove(Mes() + QLatin1Char('/') + a);
        exec(QStringLiteral("delete from nfemitidas"));
        // The recipient, registered as the first note was read.
        exec(QStringLiteral("update cliforn set fpg=?, condpg=? where tipo='C'"), {caso.fpg, caso.condpg});
        const int pelaTela = numero++, semTela = numero++;
        // Emite writes payments, so the payment dataset has to be open; an import in the previous
        // round may have left it closed.
        if (!dm_->AxPgto.active())
            dm_->AxPgto.open();
        Emite(pelaTela);
        Emite(semTela);
        const int estoque = conta(QStringLiteral("select disp from estoque where nbook='000101'"));
        int naTela = 0, diretas = 0;
        {
            ScopedUi ui;
            TFrmNFEmitidas f;
            // The hook replaces the posting step to send the two notes of one run down different
            // ways. Answering NaTela makes the import take the order screen for the first number,
            // while the other is posted directly by LancaNotaEmitida.
            f.LancaNota = [&](const invoicing::NotaEmitidaParaLancar& n) {
                if (n.nf.toInt() == pelaTela) {
                    ++naTela;
                    return invoicing::ResultadoNotaEmitida::NaTela;
                }
                ++diretas;
                return invoicing::LancaNotaEmitida(n);
            };
            CarregaEImporta(f);
            // Neither way may put a question or a message to the user, even for the payment form
            // that the table does not know.
            EXPECT_TRUE(ui.texts().isEmpty()) << ui.texts().join(u'\n').toStdString();
        }
        // Without these counts the comparison could pass with both notes having gone the same way.
        ASSERT_EQ(naTela, 1);
        ASSERT_EQ(diretas, 1);
        const auto operacao = [&](int nf) {
            return conta(QStringLiteral("select coalesce(max(nped), 0) from nfemitidas where nf=?"), {nf});
        };
        const int ntela = operacao(pelaTela), nsem = operacao(semTela);
        ASSERT_GT(ntela, 0);
        ASSERT_GT(nsem, 0);
        const auto chave = [&](int nf) {
            return scalar(QStringLiteral("select chavenfe from nfemitidas where nf=?"), {nf}).toString().trimmed();
        };
        for (const char* tabela : {"ctr", "movcli", "nfiscal", "caixa", "movfin"}) {
            SCOPED_TRACE(tabela);
            const QString t = QString::fromLatin1(tabela);
            // The number and key of each note go in with its own operation, so that both sides
            // turn into the same placeholders and what remains is a real difference.
            EXPECT_EQ(LinhasDaOperacao(dm_->connection(), t, nsem, semTela, chave(semTela)),
                      LinhasDaOperacao(dm_->connection(), t, ntela, pelaTela, chave(pelaTela)));
        }
        // This also guards against the comparison above passing on two empty lists of receivables.
        EXPECT_EQ(conta(QStringLiteral("select count(*) from movfin where nped=?"), {nsem}), caso.pagamentos);
        // Both notes sell two copies, so the stock falls by 4 in each case.
        EXPECT_EQ(conta(QStringLiteral("select disp from estoque where nbook='000101'")), estoque - 4);
    }
}

} // namespace

// The TEST_P bodies above are only patterns; this supplies the parameter values from which the
// runnable tests are made.
NVX_INSTANTIATE_DB_TEST(NFEmitidasTest);
