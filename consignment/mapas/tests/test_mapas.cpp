// The split of a supplier's consignment maps: the open items, the notes matched from
// the supplier's NF-e files signed by a certificate made here (each file refused for
// its own reason, the scan going on), the recording in one transaction (a failure
// half-way, two workstations at once) and the screen driven offscreen. Both engines.
#include "consignment/mapas/desdobramapa.h"
#include "consignment/mapas/modelomapa.h"
#include "consignment/mapas/registromapas.h"
#include "consignment/mapas/tfrmdesdobramapaconsig.h"
#include "consignment/mapas/tfrmnotadesdobramapaconsig.h"
#include "core/forms/telas.h"
#include "core/sistema/principal.h"
#include "core/testing/sistematest.h"
#include "documentonfe.h"
#include "fiscal/nfe_model/tnfe.h"
#include "fiscal/nfe_services/tnvnfe.h"
#include "notasfornecedor.h"
#include "platform/testing/printto.h"
#include "platform/testing/scriptedui.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableView>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace nvx;
using consignment::DadosNota;
using consignment::ItemMapa;

namespace {

// One consignment line of a supplier's document.
struct LinhaConsig {
    const char* ean;
    int qtde;
    const char* cfop = "5917";
};

// The database starts with two maps of supplier 800001 in branch 001, headers 10 and 11, and four
// more headers that each miss one condition for being such a map. Tests read the rows with mapa(),
// change them in memory and compare the tables after recording; itensDe, vlped and estado read
// those tables back.
class MapasTest : public nvx::testing::SistemaTest {
protected:
    static void SetUpTestSuite() { gerador = std::make_unique<GeradorNotasFornecedor>(); }
    static void TearDownTestSuite() { gerador.reset(); }

    void SetUp() override
    {
        SistemaTest::SetUp();
        core::principal().vFilial = QStringLiteral("001");
        core::principal().vUsuario = QStringLiteral("ANA");
        core::principal().vNCaixa = QStringLiteral("02");
        componente.SSL().SetSSLCryptLib(nfe::cryWinCrypt);
        componente.SSL().SetSSLHttpLib(nfe::httpWinHttp);
        componente.SSL().SetSSLXmlSignLib(nfe::xsMsXml);
        componente.Configuracoes().Arquivos().SetPathSchemas(QStringLiteral(NVX_NFE_SCHEMAS));
        exec("insert into cliforn (codigo, tipo, nome, cgc, estado) values ('800001', 'F', 'EDITORA ALFA',"
             " '11.222.333/0001-81', 'SP'), ('800002', 'F', 'BETA LIVROS', '11.444.777/0001-61', 'RJ')");
        exec("insert into tpop (codigo, nome) values ('5', 'COMPRA EM CONSIGNACAO')");
        exec("insert into livros (nbook, isbn1, title) values ('000030', '9788535902778', 'DOM CASMURRO'),"
             " ('000020', '8571640018', 'O ALIENISTA'), ('000010', '9788500000010', 'IRACEMA')");
        // This moment does two jobs: it becomes the date and hour of the purchases split from map
        // 10, and the link test uses the same value as the limit that a supplier's file may not
        // pass.
        const QDateTime mapa(QDate(2026, 3, 20), QTime(15, 30));
        // The header's 700 is not the sum of its items (200 + 125 + 150 = 475), so a recording
        // that recalculated the header instead of subtracting the moved part would fail the
        // checks.
        cabecalho(10, "5", "800001", mapa, 0, 700);
        item(1, 10, "000030", 10, 0, 20);   // 10 open, 200.00
        item(2, 10, "000020", 10, 0, 12.5); // 10 open, 125.00
        item(3, 10, "000010", 5, 2, 30);    // 3 open, 150.00
        cabecalho(11, "5", "800001", mapa.addDays(-3), 0, 225);
        item(4, 11, "000030", 8, 0, 20); // a second map of the same product: 160.00
        item(5, 11, "000010", 2, 0, 32.5, "S");  // written off
        item(6, 11, "000020", 4, 4, 12.5);       // nothing open
        cabecalho(12, "5", "800001", mapa, 501, 0); // invoiced: not a map
        item(7, 12, "000030", 3, 0, 20);
        cabecalho(13, "5", "800001", mapa, 0, 0, "002"); // another branch
        item(8, 13, "000030", 3, 0, 20);
        cabecalho(14, "1", "800001", mapa, 0, 0); // not a consignment purchase
        item(9, 14, "000030", 3, 0, 20);
        cabecalho(15, "5", "800002", mapa, 0, 0); // another supplier
        item(10, 15, "000030", 3, 0, 20);
        ASSERT_TRUE(pasta.isValid());
    }
    void TearDown() override
    {
        core::limpaTelas();
        SistemaTest::TearDown();
    }
    void cabecalho(int nped, const char* op, const char* cliforn, const QDateTime& data, int nf, double vlped,
                   const char* filial = "001")
    {
        // An nf of 0 is written as null, so the header counts as having no invoice number.
        exec("insert into ctr (nped, op, cliforn, tipo, filial, dtped, nf, vlped) values (?, ?, ?, 'F', ?, ?, ?, ?)",
             {nped, QString::fromLatin1(op), QString::fromLatin1(cliforn), QString::fromLatin1(filial), data,
              nf ? QVariant(nf) : QVariant(), vlped});
    }
    // The items take their keys 1, 2 ... in the order written.
    void item(int nreg, int nped, const char* nbook, int qtde, int qtbaixa, double prunit, const char* baixa = "")
    {
        exec("insert into movfor (nped, nbook, qtde, qtbaixa, prunit, vlvenda, prcusto, prlista, cfop, ncm, cst,"
             " shortn, baixa) values (?, ?, ?, ?, ?, ?, 9.5, 40, '1917', '49019900', '041', 'ALFA', ?)",
             {nped, QString::fromLatin1(nbook), qtde, qtbaixa, prunit, qtde * prunit, QString::fromLatin1(baixa)});
        // Tests name rows by these keys, so a key that drifts from the listed number is reported
        // here instead of showing up later as a wrong row.
        ASSERT_EQ(conta("select max(nreg) from movfor"), nreg);
    }
    // A supplier file in the test's folder; the key of its document in `chave`.
    void arquivo(const QString& nome, NotaFornecedor n, const std::vector<LinhaConsig>& linhas, QString* chave = nullptr)
    {
        // The generated document's own items are dropped and replaced by the given lines, numbered
        // from 1. Commercial and taxable quantity get the same value, so which of the two the link
        // reads makes no difference.
        n.ajuste = [linhas](nfe::TNFe& d) {
            d.Det.Clear();
            for (std::size_t i = 0; i < linhas.size(); ++i) {
                nfe::TProd& p = nfe::teste::AdicionarItem(d, int(i) + 1).Prod;
                p.cProd = p.cEAN = p.cEANTrib = QString::fromLatin1(linhas[i].ean);
                p.CFOP = QString::fromLatin1(linhas[i].cfop);
                p.qCom = p.qTrib = Currency::fromUnits(linhas[i].qtde);
            }
        };
        grava(nome, gerador->xml(n, chave));
    }
    void grava(const QString& nome, const QByteArray& bytes)
    {
        QFile f(QDir(pasta.path()).filePath(nome));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // The default date is ten days before the maps, so a file is late only when a test says so.
    static NotaFornecedor nota(int numero, int serie = 1, QDate emissao = QDate(2026, 3, 10))
    {
        NotaFornecedor n;
        n.numero = numero;
        n.serie = serie;
        n.emissao = emissao;
        return n;
    }
    std::vector<ItemMapa> mapa() { return consignment::CarregaMapa(conn(), QStringLiteral("800001"), QStringLiteral("001")); }
    consignment::EstacaoDesdobra estacao()
    {
        consignment::EstacaoDesdobra e;
        e.fornecedor = QStringLiteral("800001");
        e.filial = QStringLiteral("001");
        e.usuario = QStringLiteral("ANA");
        e.caixa = QStringLiteral("02");
        e.natOp = QStringLiteral("COMPRA EM CONSIGNACAO");
        // One day after the map, which lets a test tell the recording date (dtcad) from the map's
        // date copied to the new header.
        e.hoje = QDate(2026, 3, 21);
        return e;
    }
    // Finds a row by its key, since the list is ordered by product and not by key. The reference
    // points into the caller's vector and lasts only as long as that vector is not resized.
    static ItemMapa& linha(std::vector<ItemMapa>& itens, int nreg)
    {
        for (ItemMapa& i : itens)
            if (i.NREG == nreg)
                return i;
        throw std::runtime_error("sem a linha");
    }
    static DadosNota notaDigitada(qint64 nf, const char* serie = "1", const char* chave = "")
    {
        DadosNota n;
        n.NF = nf;
        n.SERIE = QString::fromLatin1(serie);
        n.CHAVENFE = QString::fromLatin1(chave);
        n.DTEMISSAO = QDate(2026, 3, 10);
        return n;
    }
    // "nreg:qtde:qtbaixa:vlvenda" of a header's items.
    QStringList itensDe(int nped)
    {
        // Each entry starts with the product code, and the descending order makes the list
        // comparable as text. A value of 200.0 prints as 200, so 10 copies at 20 give
        // 000030:10:0:200.
        QStringList r;
        QSqlQuery& q = conn().select(
            QStringLiteral("select nbook, qtde, qtbaixa, vlvenda from movfor where nped = ? order by nbook desc"), {nped});
        while (q.next())
            r << q.value(0).toString() + u':' + q.value(1).toString() + u':' + q.value(2).toString() + u':'
                     + QString::number(q.value(3).toDouble());
        q.finish();
        return r;
    }
    double vlped(int nped) { return scalar("select vlped from ctr where nped = ?", {nped}).toDouble(); }
    // A fingerprint for showing that a refused recording kept nothing: the counts of headers and
    // fiscal rows and the items of both maps. The headers' values are not in it.
    QString estado()
    {
        return QStringLiteral("%1/%2/%3/%4")
            .arg(conta("select count(*) from ctr"))
            .arg(conta("select count(*) from nfiscal"))
            .arg(itensDe(10).join(u','), itensDe(11).join(u','));
    }

    static inline std::unique_ptr<GeradorNotasFornecedor> gerador;
    nfe::TNvNFe componente;
    QTemporaryDir pasta;
};

TEST_P(MapasTest, TheMapListsTheOpenItemsOfTheSuppliersBranchMaps)
{
    // Of the ten items four remain. Item 5 is written off, item 6 has 4 of 4 settled, and items 7
    // to 10 belong to the headers that do not qualify. Both rows of product 000030 come first
    // because the product code descends.
    std::vector<ItemMapa> itens = mapa();
    QStringList r;
    for (const ItemMapa& i : itens)
        r << QStringLiteral("%1:%2:%3:%4").arg(i.NREG).arg(i.NPED).arg(i.NBOOK).arg(i.QTDDEVOLVER);
    EXPECT_EQ(r, (QStringList{"1:10:000030:10", "4:11:000030:8", "2:10:000020:10", "3:10:000010:3"}));
    EXPECT_EQ(itens[0].ISBN1, QStringLiteral("9788535902778"));
    EXPECT_EQ(itens[0].STATUS, ItemMapa::Livre);
    EXPECT_TRUE(consignment::CarregaMapa(conn(), QStringLiteral("800009"), QStringLiteral("001")).empty());

    // The note dialog's answers and the typed quantity's bounds.
    ItemMapa& i = itens[0];
    // On a free row 0 stays 0 and 15 is cut to the 10 open; once the row is marked, 0 stands for
    // all 10.
    EXPECT_EQ(consignment::QuantidadeNota(i, 0), 0);
    EXPECT_EQ(consignment::QuantidadeNota(i, 4), 4);
    EXPECT_EQ(consignment::QuantidadeNota(i, 15), 10);
    i.STATUS = ItemMapa::Marcado;
    EXPECT_EQ(consignment::QuantidadeNota(i, 0), 10);
    consignment::IncluiNota(itens, notaDigitada(77));
    EXPECT_EQ(i.STATUS, ItemMapa::Atribuido);
    EXPECT_EQ(itens[1].STATUS, ItemMapa::Livre);
    i.QTDNOTA = 4;
    // A note numbered 0 is how a note is taken away: the row is freed and loses its quantity of 4
    // and its type too.
    consignment::AtribuiNota(i, notaDigitada(0));
    EXPECT_EQ(i.STATUS, ItemMapa::Livre);
    EXPECT_EQ(i.QTDNOTA, 0);
    EXPECT_TRUE(i.nota.TPNF.isEmpty());
}

TEST_P(MapasTest, RecordingMovesThePartsToOnePurchasePerNote)
{
    // Notes 2000 series 1 and 2000 series 2 share a number but must give two purchases: the first
    // takes 10 x 20 + 4 x 12.50 = 250 from map 10, the second 3 x 20 = 60 from map 11. Item 3 has
    // a note and no quantity, so it is only reported.
    std::vector<ItemMapa> itens = mapa();
    const char* chave = "35260311222333000181550010000020001123456780";
    consignment::AtribuiNota(linha(itens, 1), notaDigitada(2000, "1", chave));
    linha(itens, 1).QTDNOTA = 10; // all of it: the item leaves its map
    consignment::AtribuiNota(linha(itens, 2), notaDigitada(2000, "1", chave));
    linha(itens, 2).QTDNOTA = 4; // part: 6 stay, valued 6 x 12.50
    consignment::AtribuiNota(linha(itens, 4), notaDigitada(2000, "2")); // the same number in another series
    linha(itens, 4).QTDNOTA = 3;
    consignment::AtribuiNota(linha(itens, 3), notaDigitada(2001)); // a note and no quantity
    const consignment::ResultadoDesdobra r = consignment::GravaDesdobramento(conn(), estacao(), itens);

    ASSERT_EQ(r.pedidos.size(), 2);
    EXPECT_EQ(r.semQuantidade, QStringList{QStringLiteral("000010 IRACEMA do mapa 10 (nota 2001)")});
    const int n1 = r.pedidos[0], n2 = r.pedidos[1];
    EXPECT_GT(n1, 15);
    EXPECT_EQ(itensDe(n1), (QStringList{"000030:10:0:200", "000020:4:0:50"}));
    EXPECT_EQ(itensDe(n2), QStringList{"000030:3:0:60"});
    // Product 000030 is gone from map 10, because its 10 copies all moved and none had been
    // written off; in map 11 the same product keeps 8 - 3 = 5, worth 100.
    EXPECT_EQ(itensDe(10), (QStringList{"000020:6:0:75", "000010:5:2:150"}));
    EXPECT_EQ(itensDe(11), (QStringList{"000030:5:0:100", "000020:4:4:50", "000010:2:0:65"}));
    // Each header loses, or gains, the value of the part moved.
    EXPECT_DOUBLE_EQ(vlped(10), 700 - 250);
    EXPECT_DOUBLE_EQ(vlped(11), 225 - 60);
    EXPECT_DOUBLE_EQ(vlped(n1), 250);
    EXPECT_DOUBLE_EQ(vlped(n2), 60);

    // Columns are joined into one text to be compared at once: 5, 800001, F, E, ANA and then
    // 15:30, 001, 2000, NE, 1. The date and hour are the map's, not those of the recording day.
    QSqlQuery& c = conn().select(
        QStringLiteral("select op, cliforn, tipo, es, usuario, dtped, hora, filial, nf, tpnf, serie from ctr where nped = ?"),
        {n1});
    ASSERT_TRUE(c.next());
    EXPECT_EQ(c.value(0).toString() + c.value(1).toString() + c.value(2).toString() + c.value(3).toString()
                  + c.value(4).toString(),
              QStringLiteral("5800001FEANA"));
    EXPECT_EQ(c.value(5).toDateTime(), QDateTime(QDate(2026, 3, 20), QTime(15, 30)));
    EXPECT_EQ(c.value(6).toString() + c.value(7).toString() + c.value(8).toString() + c.value(9).toString()
                  + c.value(10).toString(),
              QStringLiteral("15:300012000NE1"));
    c.finish();
    QSqlQuery& f = conn().select(QStringLiteral("select xml, es, dtemissao, caixa, serie, nf, codfiscal, natop, tipocf,"
                                                " cliforn, uf, dtcad, filial, nossanf, vlcontabil from nfiscal where nped = ?"),
                                 {n1});
    ASSERT_TRUE(f.next());
    EXPECT_EQ(f.value(0).toString(), QLatin1String(chave));
    EXPECT_EQ(f.value(2).toDate(), QDate(2026, 3, 10));
    QStringList v;
    for (int k : {1, 3, 4, 5, 6, 7, 8, 9, 10, 12})
        v << f.value(k).toString();
    EXPECT_EQ(v, (QStringList{"E", "02", "1", "2000", "1917", "COMPRA EM CONSIGNACAO", "F", "800001", "SP", "001"}));
    EXPECT_EQ(f.value(11).toDate(), QDate(2026, 3, 21));
    EXPECT_FALSE(f.value(13).toBool());
    f.finish();
    // The note's items are the map items' copies.
    EXPECT_EQ(conta("select count(*) from movfor where nped = ? and prunit = 20 and prcusto = 9.5 and prlista = 40"
                    " and cfop = '1917' and ncm = '49019900' and cst = '041' and shortn = 'ALFA' and filial = '001'"
                    " and nregant = 0",
                    {n1}),
              1);

    // A note recorded once: the same split again changes nothing.
    const QString antes = estado();
    // The rows are read again, so the 1 copy asked for is really open; the refusal can then only
    // come from the note, which is already recorded with that number, series and key.
    std::vector<ItemMapa> outra = mapa();
    consignment::AtribuiNota(linha(outra, 2), notaDigitada(2000, "1", chave));
    linha(outra, 2).QTDNOTA = 1;
    EXPECT_EQ(erroDe([&] { consignment::GravaDesdobramento(conn(), estacao(), outra); }),
              QStringLiteral("A nota 2000 série 1 deste fornecedor já está registrada."));
    EXPECT_EQ(estado(), antes);
    EXPECT_EQ(erroDe([&] { consignment::GravaDesdobramento(conn(), estacao(), mapa()); }),
              QStringLiteral("Nenhuma nota preenchida."));
}

TEST_P(MapasTest, AFailureOrAnotherWorkstationLeavesNothingRecorded)
{
    // Both notes are good in themselves: 4 of 10 copies go to 2001 and all 10 to 2002. The
    // failures come from outside, one after the other, and the same rows are tried again each
    // time.
    std::vector<ItemMapa> itens = mapa();
    consignment::AtribuiNota(linha(itens, 1), notaDigitada(2001));
    linha(itens, 1).QTDNOTA = 4;
    consignment::AtribuiNota(linha(itens, 2), notaDigitada(2002));
    linha(itens, 2).QTDNOTA = 10;
    const QString antes = estado();

    // The second note's fiscal row refused by the database.
    if (isPostgres()) {
        // PostgreSQL needs a function behind the trigger, SQLite takes the body in place. SQLite's
        // abort undoes only the failing insert and leaves the transaction open, so anything
        // already written for note 2001 must be undone by the recording's own rollback.
        exec("create function falha_nota() returns trigger language plpgsql as $$ begin"
             " if new.nf = 2002 then raise exception 'falha injetada'; end if; return new; end $$");
        exec("create trigger falha_nota before insert on nfiscal for each row execute function falha_nota()");
    } else {
        exec("create trigger falha_nota before insert on nfiscal when new.nf = 2002"
             " begin select raise(abort, 'falha injetada'); end");
    }
    EXPECT_NE(erroDe([&] { consignment::GravaDesdobramento(conn(), estacao(), itens); }), QString());
    EXPECT_EQ(estado(), antes);
    // PostgreSQL wants the table named when a trigger is dropped. The trigger must go before the
    // next steps, which record note 2002 again.
    exec("drop trigger falha_nota" + QString(isPostgres() ? " on nfiscal" : ""));

    // The map item changed since it was read: named, nothing kept.
    exec("update movfor set qtbaixa = 8 where nreg = 2");
    // The comparison starts from a new fingerprint, as the update itself changed the item's
    // written-off quantity to 8. With 2 copies left open, the 10 read earlier can no longer be
    // moved.
    const QString mudado = estado();
    EXPECT_EQ(erroDe([&] { consignment::GravaDesdobramento(conn(), estacao(), itens); }),
              QStringLiteral("O item 000020 do mapa 10 foi alterado em outra estação. Feche a rotina e abra novamente."));
    EXPECT_EQ(estado(), mudado);
    exec("update movfor set qtbaixa = 0 where nreg = 2");

    // Two workstations recording the same split: one records it, the other is told.
    const std::vector<std::string> erros = aoMesmoTempo(
        2, [&](db::Connection& c, int) { consignment::GravaDesdobramento(c, estacao(), itens); });
    // Each run has its own connection and returns an error text, empty when it succeeded; which of
    // the two wins is open, so only the count of winners is fixed.
    ASSERT_EQ(erros.size(), 2u);
    EXPECT_EQ(int(erros[0].empty()) + int(erros[1].empty()), 1) << erros[0] << " / " << erros[1];
    // One fiscal row for each note of the winner; 4 would mean that both had recorded. Map 10
    // likewise loses its 4 and 10 copies once, not twice.
    EXPECT_EQ(conta("select count(*) from nfiscal"), 2);
    EXPECT_EQ(itensDe(10), (QStringList{"000030:6:0:120", "000010:5:2:150"}));
    EXPECT_EQ(conta("select count(*) from movfor where qtde - qtbaixa < 0"), 0);
}

TEST_P(MapasTest, TheSuppliersFilesFillTheRowsAndTheRefusedAreListed)
{
    // File names set the reading order, and the order decides the result, because a later file
    // takes over rows that an earlier one filled. The hyphen sorts before a digit, so 02-quebrado
    // comes before 021-entidade.
    QString k1, k2, k3, kNove;
    // 15 over the two maps' rows of one product (10 + 5), the ten-digit ISBN by its
    // nine digits, a remainder with no row left dropped.
    arquivo(QStringLiteral("01-nota.xml"), nota(3001),
            {{"9788535902778", 15}, {"9788571640011", 4}, {"9788500000010", 5}, {"9788599999999", 2, "5102"}}, &k1);
    grava(QStringLiteral("02-quebrado.xml"), "<?xml version=\"1.0\"?><nfeProc><NFe><infNFe");
    // Never read with entities or a DTD.
    grava(QStringLiteral("021-entidade.xml"), "<?xml version=\"1.0\"?><!DOCTYPE nfeProc [<!ENTITY e SYSTEM"
                                              " \"file:///etc/passwd\">]><nfeProc>&e;</nfeProc>");
    grava(QStringLiteral("022-evento.xml"), "<?xml version=\"1.0\"?><procEventoNFe versao=\"1.00\""
                                            " xmlns=\"http://www.portalfiscal.inf.br/nfe\"><evento/></procEventoNFe>");
    // A later document retakes the filled row and passes its copies on.
    arquivo(QStringLiteral("03-OUTRA.XML"), nota(3002, 2), {{"9788535902778", 2}}, &k2);
    // This file and the following ones up to 10 each have one thing that rules them out, and each
    // asks for a copy of product 000020, which still has copies open: a file accepted by mistake
    // would show in that row's quantity.
    NotaFornecedor adulterada = nota(3003);
    adulterada.adulterada = true;
    arquivo(QStringLiteral("04-adulterada.xml"), adulterada, {{"9788571640011", 1}});
    NotaFornecedor semProtocolo = nota(3004);
    semProtocolo.cStat = 0;
    arquivo(QStringLiteral("05-semprotocolo.xml"), semProtocolo, {{"9788571640011", 1}});
    NotaFornecedor outroDigest = nota(3005);
    outroDigest.outroDigest = true;
    arquivo(QStringLiteral("06-outrodigest.xml"), outroDigest, {{"9788571640011", 1}});
    NotaFornecedor outroEmitente = nota(3006);
    outroEmitente.emitente = QStringLiteral("11444777000161");
    arquivo(QStringLiteral("07-outroemitente.xml"), outroEmitente, {{"9788571640011", 1}});
    arquivo(QStringLiteral("08-posterior.xml"), nota(3007, 1, QDate(2026, 3, 25)), {{"9788571640011", 1}});
    // Its only line is a 5102; in the first file such a line is merely passed over, because the
    // others are 5917.
    arquivo(QStringLiteral("09-venda.xml"), nota(3008), {{"9788571640011", 1, "5102"}});
    arquivo(QStringLiteral("10-registrada.xml"), nota(3009), {{"9788571640011", 1}}, &k3);
    arquivo(QStringLiteral("11-nove.xml"), nota(123456789), {{"9788571640011", 1, "6917"}}, &kNove);
    grava(QStringLiteral("12-leia.txt"), "não é XML");
    // The key is stored here with a suffix after it, and the file must still be found as recorded.
    exec("insert into nfiscal (nped, xml, nf) values (900, ?, 3009)", {QVariant(k3 + QStringLiteral("-nfe.xml"))});

    std::vector<ItemMapa> itens = mapa();
    QStringList lidos;
    const consignment::ResultadoVinculo r = consignment::VinculaNotas(
        componente, conn(), pasta.path(), QStringLiteral("11.222.333/0001-81"), QDateTime(QDate(2026, 3, 20), QTime(15, 30)),
        itens, [&](const QString& a) { lidos << QFileInfo(a).fileName(); });
    // 13 names end in .xml, the capitals of 03-OUTRA.XML included; 12-leia.txt is neither counted
    // nor refused. Three are used, which leaves the ten refusals below.
    EXPECT_EQ(r.lidos, 13);
    EXPECT_EQ(r.usados, 3);
    EXPECT_EQ(lidos.first(), QStringLiteral("01-nota.xml"));
    EXPECT_EQ(lidos.last(), QStringLiteral("11-nove.xml"));
    QStringList recusados;
    for (const consignment::ArquivoRecusado& a : r.recusados)
        recusados << a.arquivo + QStringLiteral(": ") + a.motivo;
    EXPECT_EQ(recusados, (QStringList{QString::fromUtf8("02-quebrado.xml: Arquivo XML Inválido"),
                                      QString::fromUtf8("021-entidade.xml: Arquivo XML Inválido"),
                                      QString::fromUtf8("022-evento.xml: Arquivo XML Inválido"),
                                      QString::fromUtf8("04-adulterada.xml: assinatura inválida"),
                                      QString::fromUtf8("05-semprotocolo.xml: sem protocolo de autorização"),
                                      QString::fromUtf8("06-outrodigest.xml: sem protocolo de autorização"),
                                      QString::fromUtf8("07-outroemitente.xml: de outro emitente"),
                                      QString::fromUtf8("08-posterior.xml: posterior ao mapa"),
                                      QString::fromUtf8("09-venda.xml: sem itens de consignação"),
                                      QString::fromUtf8("10-registrada.xml: já registrada")}));

    // "nreg:qtdnota:nf:serie:status" of each row.
    const auto rowsOf = [&] {
        QStringList l;
        for (const ItemMapa& i : itens)
            l << QStringLiteral("%1:%2:%3:%4:%5").arg(i.NREG).arg(i.QTDNOTA).arg(i.nota.NF).arg(i.nota.SERIE).arg(i.STATUS);
        return l;
    };
    // File 01 gives rows 1 and 4 their 10 + 5 copies, row 2 its 4 and row 3 the 3 it can hold of
    // 5. File 03 finds row 1 full, so its 2 go to row 4, 5 + 2 = 7, and both rows take note 3002.
    // File 11 adds 1 to row 2, 4 + 1 = 5, under its own note.
    EXPECT_EQ(rowsOf(), (QStringList{"1:10:3002:2:2", "4:7:3002:2:2", "2:5:123456789:1:2", "3:3:3001:1:2"}));
    EXPECT_EQ(linha(itens, 1).nota.CHAVENFE, k2);
    EXPECT_EQ(linha(itens, 2).nota.CHAVENFE, kNove);
    EXPECT_EQ(linha(itens, 3).nota.CHAVENFE, k1);
    EXPECT_EQ(linha(itens, 3).nota.DTEMISSAO, QDate(2026, 3, 10));
    EXPECT_EQ(linha(itens, 3).nota.TPNF, QStringLiteral("NE"));

    // Recorded as matched: each note with the key, number and series of its file.
    const consignment::ResultadoDesdobra g = consignment::GravaDesdobramento(conn(), estacao(), itens);
    ASSERT_EQ(g.pedidos.size(), 3);
    QStringList notas;
    // Sums the copies per note: 3002 has 10 + 7 = 17, from two maps in one purchase. Header 900
    // belongs to the fiscal row put in above and is not part of the split.
    QSqlQuery& q = conn().select(QStringLiteral("select n.xml, n.nf, n.serie, n.tpnf, sum(i.qtde) from nfiscal n"
                                                " join movfor i on i.nped = n.nped where n.nped <> 900"
                                                " group by n.xml, n.nf, n.serie, n.tpnf order by n.nf"));
    while (q.next())
        notas << QStringLiteral("%1:%2:%3:%4:%5").arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                                                      q.value(3).toString(), q.value(4).toString());
    q.finish();
    EXPECT_EQ(notas, (QStringList{k1 + ":3001:1:NE:3", k2 + ":3002:2:NE:17", kNove + ":123456789:1:NE:5"}));

    // A folder without XML files.
    QTemporaryDir vazia;
    EXPECT_EQ(erroDe([&] {
                  consignment::VinculaNotas(componente, conn(), vazia.path(), QStringLiteral("11222333000181"),
                                            QDateTime(QDate(2026, 3, 20), QTime()), itens);
              }),
              QStringLiteral("Nenhum arquivo XML na pasta"));
}

TEST_P(MapasTest, TheScreenSplitsAMapFromItsControls)
{
    // Stands in for the user: dialogs are answered by what is queued here, so each answer must be
    // queued before the click that opens its dialog.
    nvx::testing::ScopedUi roteiro;
    consignment::registraMapas();
    ASSERT_TRUE(core::telaRegistrada(QStringLiteral("TfrmDesdobraMapaConsig")));
    QString chave;
    arquivo(QStringLiteral("nota.xml"), nota(4001), {{"9788535902778", 4}}, &chave);

    consignment::TfrmDesdobraMapaConsig f;
    // The screen has a component of its own, so the path set on the fixture's does not reach it.
    f.Componente().Configuracoes().Arquivos().SetPathSchemas(QStringLiteral(NVX_NFE_SCHEMAS));
    f.show();
    QAbstractItemModel& m = *f.DBGrid1->model();
    EXPECT_EQ(m.headerData(consignment::ModeloMapa::kColunaQtdNota, Qt::Horizontal).toString(),
              QStringLiteral("Qtd. Novo Ped."));
    // Too short, not a number, and a code that no supplier has: each must leave the name and the
    // grid empty.
    for (const char* codigo : {"80000", "ABC123", "800009"}) {
        f.edtForn->setText(QString::fromLatin1(codigo));
        EXPECT_EQ(f.lblForn->text(), QString()) << codigo;
        EXPECT_EQ(m.rowCount(), 0) << codigo;
    }
    f.edtForn->setText(QStringLiteral("800001"));
    EXPECT_EQ(f.lblForn->text(), QStringLiteral("EDITORA ALFA"));
    ASSERT_EQ(m.rowCount(), 4);

    roteiro.answerFile(pasta.path());
    f.btnPasta->click();
    EXPECT_EQ(QDir::fromNativeSeparators(f.edtPasta->text()), pasta.path());
    // The first click links the file's 4 copies to row 0; the second only shows a message, so the
    // quantity checked below is 4 and not 8.
    f.BitBtn1->click();
    f.BitBtn1->click(); // once a screen
    // The next folder dialog starts at the folder just used.
    f.edtPasta->clear();
    // An empty answer cancels the dialog; the message kept for it holds the folder it started
    // from.
    roteiro.answerFile(QString());
    f.btnPasta->click();
    EXPECT_EQ(roteiro.messages().back().kind, QStringLiteral("folder"));
    EXPECT_EQ(roteiro.messages().back().text, pasta.path());
    EXPECT_EQ(f.Itens()[0].QTDNOTA, 4);
    EXPECT_EQ(f.Itens()[0].nota.CHAVENFE, chave);
    EXPECT_TRUE(m.flags(m.index(0, consignment::ModeloMapa::kColunaQtdNota)) & Qt::ItemIsEditable);
    EXPECT_FALSE(m.flags(m.index(0, 5)) & Qt::ItemIsEditable);
    // "&Marcar" on an assigned row shows its note.
    f.DBGrid1->setCurrentIndex(m.index(0, 3));
    roteiro.onModal([&](QDialog& d) {
        auto& n = static_cast<consignment::TfrmNotaDesdobraMapaConsig&>(d);
        EXPECT_EQ(n.edtChaveNFe->text(), chave);
        EXPECT_EQ(n.edtNumeroNF->text(), QStringLiteral("4001"));
        n.btnSair->click();
        return n.modalResult();
    });
    f.btnMarcar->click();
    EXPECT_EQ(f.Itens()[0].nota.NF, 4001);

    // The third row marked and given a typed note; its quantity typed above what is open.
    f.DBGrid1->setCurrentIndex(m.index(2, 0));
    // The current cell was asked for in column 0 but lands in the quantity column, the only one to
    // type in.
    EXPECT_EQ(f.DBGrid1->currentIndex().column(), consignment::ModeloMapa::kColunaQtdNota);
    f.btnMarcar->click();
    EXPECT_EQ(f.Itens()[2].STATUS, ItemMapa::Marcado);
    roteiro.onModal([](QDialog& d) {
        auto& n = static_cast<consignment::TfrmNotaDesdobraMapaConsig&>(d);
        EXPECT_EQ(n.windowTitle(), QStringLiteral("Detalhes da nota"));
        n.edtNumeroNF->setText(QStringLiteral("123456789"));
        n.btnOK->click();
        return n.modalResult();
    });
    f.btnInclui->click();
    EXPECT_TRUE(m.setData(m.index(2, consignment::ModeloMapa::kColunaQtdNota), 25));
    EXPECT_EQ(f.Itens()[2].QTDNOTA, 10);
    EXPECT_EQ(f.Itens()[2].nota.NF, 123456789);

    // "&Todos" marks every row; the assigned keep their notes.
    f.BtnMTodos->click();
    for (const ItemMapa& i : f.Itens())
        EXPECT_EQ(i.STATUS, ItemMapa::Marcado);
    EXPECT_EQ(f.Itens()[2].nota.NF, 123456789);
    roteiro.answer(ui::No);
    f.BtnSair->click(); // stays
    EXPECT_TRUE(f.isVisible());
    // Rows 1 and 3 are marked but have no note, so they are not recorded, and the message still
    // reports success.
    f.BtnGravar->click();
    EXPECT_FALSE(f.isVisible());
    EXPECT_EQ(roteiro.texts(),
              (QStringList{QString::fromUtf8("Já realizado o vínculo de arquivos XML com ítens.\rSe adicionou mais "
                                             "arquivos, feche a rotina e abra novamente para vincular"),
                           QStringLiteral("Abandonar esta operação sem gravar?"),
                           QStringLiteral("Mapa desdobrado com sucesso!")}));
    // Compares the first 44 characters, the length of an NF-e key, so a suffix in the column would
    // not matter.
    EXPECT_EQ(conta("select count(*) from nfiscal where substr(xml, 1, 44) = ?", {chave}), 1);
    EXPECT_EQ(conta("select count(*) from ctr where nf = 123456789 and op = '5'"), 1);
    // Item 1 gave 4 of its 10, so 6 x 20 = 120 stay; item 2 gave all 10 and is gone.
    EXPECT_EQ(itensDe(10), (QStringList{"000030:6:0:120", "000010:5:2:150"}));
}

// The TEST_P bodies above run only through this instantiation.
NVX_INSTANTIATE_DB_TEST(MapasTest);

} // namespace
