// The donation by salesperson driven offscreen on both engines, through the real order
// screen: the list entered, the exam checked before anything is written, the return
// and the donation posted, and a donation that failed after its return redone alone.
#include "cash/comissoes/registrocomissoes.h"
#include "cash/comissoes/tfrmdoacaocred.h"
#include "platform/base/utf8.h"
#include "platform/db/memdataset.h"
#include "platform/testing/screendriver.h"
#include "platform/testing/scriptedui.h"
#include "sales/tests/telapedidotest.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QDirIterator>
#include <QFile>
#include <gtest/gtest.h>

using namespace nvx;
using namespace nvx::cash::comissoes;
using nvx::core::DM;
using nvx::u8;
namespace drv = nvx::testing;

namespace {

class DoacaoCredTest : public nvx::sales::teste::TelaPedidoTest {
protected:
    void SetUp() override
    {
        TelaPedidoTest::SetUp();
        drv::ensureApplication();
        exec(u8("insert into empresa (filial, nome, razsocial, cgc, inscr, endereco, num, complemento, cep, cidade, "
                "estado, contato, telcom, telres, fax, vlnf, descnf, pedff, ordemped) values ('001', 'Livraria Norvane', "
                "'Norvane Distribuidora de Livros Ltda', '12.345.678/0001-90', '111.222.333.444', 'Rua Augusta', '900', "
                "'Loja 2', '01304-000', 'São Paulo', 'SP', 'Carla', '11 3000-1000', '11 3000-1001', '11 3000-1002', "
                "'N', 'N', 'N', 'T')"));
        exec(u8("insert into base (codigo, imp_localizador) values ('NV', ?)"), {false});
        exec(u8("insert into cfg (nrohd, filial, largura, pagped) values ('1', '001', '95', '1')"));
        exec(u8("insert into us (nome, filial, doacaocred) values ('MARIA', '001', ?)"), {true});
        exec(u8("insert into vendedor (codigo, nome, comissao, cod_cliente) values ('V1', 'Vera', 5, 'E00001'),"
                " ('V9', 'Ivo', 3, 'E00009')"));
        exec(u8("insert into cliforn (codigo, tipo, nome, endereco, num, bairro, cep, cidade, estado, cgc, vendedor, fj, razsocial) values "
                "('000123', 'C', 'Colegio Monte Azul', 'Rua das Acacias', '120', 'Centro', '01001-000', 'Sao Paulo', 'SP',"
                " '98.765.432/0001-10', 'V9', 'J', 'Colegio Monte Azul Ltda'),"
                "('E00001', 'C', 'Vera Vendedora', 'Rua Um', '1', 'Centro', '01001-000', 'Sao Paulo', 'SP',"
                " '98.765.432/0001-10', 'V1', 'J', 'Vera Vendedora ME'),"
                "('000200', 'F', 'Editora Atica', 'Rua Barao', '1', 'Centro', '01002-000', 'Sao Paulo', 'SP',"
                " '61.000.000/0001-10', '', 'J', 'Editora Atica SA')"));
        exec(u8("insert into moedas (codigo, valor) values ('D', 0)"));
        for (const auto& [nb, moeda] : {std::pair{"100001", "R$"}, {"100002", "R$"}, {"100003", "D"}}) {
            exec(u8("insert into livros (nbook, title, author, list, sellpr, prcusto, publisher, tpprod, moeda) values "
                    "(?, ?, 'AUTOR', 50, 50, 20, '000200', 'L', ?)"),
                 {u8(nb), QVariant(u8("TITULO ") + u8(nb)), u8(moeda)});
            exec(u8("insert into estoque (nbook, filial, disp, exame, qtped, reserva, dp, ev, consig, qtsep) "
                    "values (?, '001', 10, 0, 0, 0, 0, 0, 0, 0)"),
                 {u8(nb)});
        }
        // V1's exam: 5 of 100001 and 3 of 100003, 1 of 100002.
        exec(u8("insert into ctr (nped, op, cliforn, tipo, vendedor, dtped, nf, serie, es, tpnf, filial)"
                " values (50, '1', 'E00001', 'C', 'V1', ?, 777, '1', 'S', 'NE', '001')"),
             {QDateTime(QDate(2026, 3, 1), QTime(9, 0))});
        exec(u8("insert into nfiscal (nped, nf, serie, es, tpnf, filial, cliforn, dtemissao)"
                " values (50, 777, '1', 'S', 'NE', '001', 'E00001', ?)"),
             {QDate(2026, 3, 1)});
        exec(u8("insert into movcli (nreg, nped, nbook, qtde, qtbaixa, prlista, prunit, di, filial) values "
                "(500, 50, '100001', 5, 0, 50, 50, 'D', '001'), (501, 50, '100002', 1, 0, 50, 50, 'D', '001'),"
                " (502, 50, '100003', 3, 0, 50, 50, 'I', '001')"));
        DM->CFG.setSql(u8("select * from cfg"));
        reabre({&DM->CFG, &DM->Empr, &DM->Base, &DM->US, &DM->Vendedor, &DM->Moedas});
        registraTelas();
    }

    // Types a product and its price, discount and quantity, and includes it.
    void inclui(TFrmDoacaoCred& f, const char* nbook, const char* preco, const char* desc, const char* qtde)
    {
        f.EdtCod->setText(u8(nbook));
        f.BtnPesqtit->click();
        f.EdtPrUnit->setText(u8(preco));
        f.EdtDesc->setText(u8(desc));
        f.EdtQtde->setText(u8(qtde));
        f.BtnInc->click();
    }
    void prepara(TFrmDoacaoCred& f)
    {
        f.show();
        f.EdtCF->setText(u8("000123"));
        f.EdtVend->setCurrentText(u8("V1"));
        f.Memo1->setPlainText(u8("Doação para a biblioteca"));
    }
    int operacoes(const char* op) { return conta(u8("select count(*) from ctr where op=?"), {u8(op)}); }
    int qtbaixa(int nreg) { return conta(u8("select coalesce(qtbaixa, 0) from movcli where nreg=?"), {nreg}); }
    // The order screen's print question answered: saved without printing, or cancelled.
    void responde(drv::ScopedUi& ui, const char* botao)
    {
        ui.onModal([botao](QDialog& d) {
            drv::click(d, u8(botao));
            return -1;
        });
    }
};

// The list: a product whose converted price is 0 takes the typed price, a price above
// the list price is refused, a quantity above 9,999 is asked, the discount works only
// with a list total, and a deletion is asked.
TEST_P(DoacaoCredTest, TheListTakesItsItemsAsTheRulesSay)
{
    drv::ScopedUi ui;
    TFrmDoacaoCred f;
    prepara(f);
    EXPECT_EQ(f.DBNped->text(), u8("GERAR"));
    EXPECT_FALSE(f.BtnConfirmar->isEnabled());
    f.BtnDescClick(); // nothing listed: inert
    EXPECT_TRUE(ui.messages().empty());
    inclui(f, "100001", "60", "0", "1");
    EXPECT_EQ(ui.lastText(), u8("O Preço Unitário não pode ser maior que o Preço de Lista"));
    EXPECT_EQ(DM->AuxLista.recordCount(), 0);
    ui.answer(ui::No);
    inclui(f, "100001", "40", "0", "10000");
    EXPECT_EQ(ui.lastText(), u8("Quantidade acima de 9.999. Confirma a operação?"));
    EXPECT_EQ(DM->AuxLista.recordCount(), 0);
    inclui(f, "100001", "50", "10", "2");
    inclui(f, "100003", "30", "0", "1");
    ASSERT_EQ(DM->AuxLista.recordCount(), 2);
    DM->AuxLista.last();
    EXPECT_DOUBLE_EQ(DM->AuxLista[u8("PRLISTA")].asFloat(), 30.0);
    EXPECT_EQ(DM->AuxLista[u8("DI")].asString(), u8("I"));
    DM->AuxLista.first();
    EXPECT_DOUBLE_EQ(DM->AuxLista[u8("PRUNIT")].asFloat(), 45.0);
    EXPECT_EQ(f.TLiq->text(), u8("120,00"));
    EXPECT_EQ(f.TQtde->text(), u8("3"));
    EXPECT_TRUE(f.BtnConfirmar->isEnabled());
    ui.answer(ui::No);
    f.BtnExc->click();
    EXPECT_EQ(ui.lastText(), u8("Excluir este registro?"));
    EXPECT_EQ(DM->AuxLista.recordCount(), 2);
    ui.answer(ui::Yes);
    f.BtnExc->click();
    EXPECT_EQ(DM->AuxLista.recordCount(), 1);
    EXPECT_EQ(f.TLiq->text(), u8("30,00"));
    EXPECT_EQ(f.TQtde->text(), u8("1"));
    // Closing with a list asks.
    ui.answer(ui::No);
    f.BtnCancelar->click();
    EXPECT_EQ(ui.lastText(), u8("Deseja abandonar a operação e sair?"));
    EXPECT_EQ(ui.messages().back().caption, u8("Atenção !!!"));
    EXPECT_TRUE(f.isVisible());
}

// A shortfall on the salesperson's exam, a missing salesperson or the missing right
// stop before anything is written.
TEST_P(DoacaoCredTest, ShortfallsAndMissingFieldsStopBeforeAnythingIsWritten)
{
    drv::ScopedUi ui;
    TFrmDoacaoCred f;
    prepara(f);
    inclui(f, "100001", "50", "0", "3");
    inclui(f, "100001", "50", "0", "3"); // 6 of the 5 on exam, in two rows
    f.BtnImp->click();
    EXPECT_EQ(ui.lastText(), u8("O vendedor não dispõe do produto 100001 em exame para atender esta operação."));
    EXPECT_EQ(operacoes("3") + operacoes("K"), 0);
    f.EdtVend->setCurrentIndex(0);
    f.BtnImp->click();
    EXPECT_EQ(ui.lastText(), u8("O Vendedor e o Cliente são obrigatórios"));
    f.EdtVend->setCurrentText(u8("V1"));
    exec(u8("update us set doacaocred=?"), {false});
    reabre({&DM->US});
    f.BtnImp->click();
    EXPECT_EQ(ui.lastText(), u8("Usuário sem permissão para esta rotina."));
    EXPECT_EQ(operacoes("3") + operacoes("K"), 0);
    EXPECT_EQ(qtbaixa(500), 0);
}

// The return is posted on the salesperson's customer record and writes the exam off;
// the donation, abandoned at the order screen, is posted alone on the retry: one
// return and one donation, with the customer's own salesperson.
TEST_P(DoacaoCredTest, ADonationThatFailedAfterItsReturnIsRedoneAlone)
{
    drv::ScopedUi ui;
    TFrmDoacaoCred f;
    prepara(f);
    inclui(f, "100001", "50", "0", "2");
    inclui(f, "100002", "40", "0", "1");
    responde(ui, "BtnOK");       // the return saved
    responde(ui, "BtnCancelar"); // the donation abandoned
    f.BtnImp->click();
    EXPECT_EQ(operacoes("3"), 1) << ui.texts().join('|').toStdString();
    EXPECT_EQ(operacoes("K"), 0);
    const int devolucao = f.devolucaoGravada();
    ASSERT_GT(devolucao, 0);
    EXPECT_EQ(conta(u8("select count(*) from ctr where nped=? and op='3' and cliforn='E00001' and vendedor='V1'"),
                    {devolucao}),
              1);
    EXPECT_EQ(qtbaixa(500), 2);
    EXPECT_EQ(qtbaixa(501), 1);
    EXPECT_TRUE(f.isVisible());
    EXPECT_EQ(DM->AuxLista.recordCount(), 2);
    // The list is kept as it was returned.
    f.BtnExc->click();
    EXPECT_EQ(DM->AuxLista.recordCount(), 2);
    // Leaving now names the return posted.
    ui.answer(ui::No);
    f.BtnCancelar->click();
    EXPECT_EQ(ui.lastText(), u8("A devolução do exame já foi gravada (pedido %1), mas a doação não. "
                                "Deseja abandonar a operação e sair?")
                                 .arg(devolucao));
    EXPECT_TRUE(f.isVisible());
    // The retry: the donation alone.
    responde(ui, "BtnOK");
    f.BtnImp->click();
    EXPECT_EQ(operacoes("3"), 1);
    EXPECT_EQ(operacoes("K"), 1);
    EXPECT_EQ(qtbaixa(500), 2);
    EXPECT_EQ(conta(u8("select count(*) from ctr where op='K' and cliforn='000123' and vendedor='V9'")), 1);
    EXPECT_EQ(conta(u8("select count(*) from movcli m join ctr c on c.nped = m.nped where c.op='K'")), 2);
    EXPECT_FALSE(f.isVisible());
    EXPECT_EQ(f.modalResult(), ui::mrOk);
}

// "&Notas": the return and the donation each issued as an NF-e (simulated) numbered in
// turn from the series: the return an entry referring to the exam shipment's document,
// the donation an exit with CFOP 5910, "DOAÇÃO" and the typed notes. The donation's
// invoice row refused after the return was issued keeps the return, gives the number
// back and leaves the screen with its list; the retry issues the donation alone.
TEST_P(DoacaoCredTest, NotasIssuesTheReturnAndTheDonationAsNFe)
{
    // What an NF-e names: the company's and parties' municipality, the operations'
    // direction and CFOP, the books' type and barcode, the state's tax table, and the
    // key of the exam shipment the return refers to.
    exec(u8("update empresa set nfe=?, bairro='Consolação', codmun=3550308, email='nfe@norvane.com.br'"), {true});
    exec(u8("update cliforn set codmun=3550308, inscr='ISENTO'"));
    exec(u8("insert into tpop (codigo, es, nome, estado, fora, exterior, isentopf) values"
            " ('3', 'E', 'RETORNO DE EXAME', '1913', '2913', '3949', '1913'), ('K', 'S', 'DOACAO', '5910', '6910', '7949', '5910')"));
    exec(u8("insert into tabicms (codigo, nome, aliq, aliqint) values ('SP', 'SAO PAULO', 7, 18)"));
    exec(u8("insert into tipo_produto (codigo, nome, classfisc, cstnac, csosn, un, origem, cstipis, cstipie, cstpis,"
            " cstcofins, cstpise, cstcofinse, icms, pis, cofins) values ('L', 'LIVRO', '49019900', '00', '102', 'UN', 0,"
            " '53', '03', '01', '01', '50', '50', 18, 1.65, 7.6)"));
    for (const auto& [nb, isbn] : {std::pair{"100001", "9788500000010"}, {"100002", "9788500000027"}})
        exec(u8("update livros set isbn1=? where nbook=?"), {u8(isbn), u8(nb)});
    const QString remessa = u8("35260312345678000190550010000007771000007770");
    exec(u8("update nfiscal set xml=? where nped=50"), {QString(remessa + u8("-nfe.xml"))});
    // The donation's invoice row refused (written after its header, in the same step).
    if (isPostgres()) {
        exec(u8("create function recusa_doacao() returns trigger as $$ begin if exists (select 1 from ctr where"
                " nped = new.nped and op = 'K') then raise exception 'falha'; end if; return new; end $$ language plpgsql"));
        exec(u8("create trigger recusa_doacao before insert on nfiscal for each row execute function recusa_doacao()"));
    } else {
        exec(u8("create trigger recusa_doacao before insert on nfiscal when exists (select 1 from ctr where"
                " nped = new.nped and op = 'K') begin select raise(abort, 'falha'); end"));
    }
    nvx::sales::teste::EmissaoSimulada emissao(100);
    // The document issued for an operation, as written to the company's NF-e folder.
    const auto documento = [this](int nped) {
        const QString nome = scalar(u8("select xml from nfiscal where nped=?"), {nped}).toString().trimmed();
        QDirIterator it(scalar(u8("select dirnfe from empresa")).toString(), {nome}, QDir::Files,
                        QDirIterator::Subdirectories);
        QFile f(it.hasNext() ? it.next() : QString());
        return !nome.isEmpty() && f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    };
    drv::ScopedUi ui;
    TFrmDoacaoCred f;
    prepara(f);
    inclui(f, "100001", "50", "0", "2");
    inclui(f, "100002", "40", "0", "1");
    f.BtnConfirmar->click();
    const int devolucao = f.devolucaoGravada();
    ASSERT_GT(devolucao, 0) << ui.texts().join('|').toStdString();
    EXPECT_TRUE(ui.texts().contains(u8("Atenção! O pedido não foi gravado. Verifique"))) << ui.texts().join('|').toStdString();
    EXPECT_EQ(conta(u8("select count(*) from ctr where nped=? and op='3' and es='E' and tpnf='NE' and nf=101"
                       " and cliforn='E00001' and vendedor='V1'"),
                    {devolucao}),
              1);
    EXPECT_EQ(operacoes("K"), 0);
    EXPECT_EQ(conta(u8("select numero from ctrdfe")), 101);
    EXPECT_EQ(qtbaixa(500), 2);
    EXPECT_EQ(qtbaixa(501), 1);
    EXPECT_TRUE(f.isVisible());
    EXPECT_EQ(DM->AuxLista.recordCount(), 2);
    const QString retorno = documento(devolucao);
    EXPECT_TRUE(retorno.contains(u8("<tpNF>0</tpNF>"))) << retorno.toStdString();
    EXPECT_TRUE(retorno.contains(u8("<refNFe>") + remessa + u8("</refNFe>")));
    EXPECT_EQ(retorno.count(u8("<CFOP>1913</CFOP>")), 2);

    exec(isPostgres() ? u8("drop trigger recusa_doacao on nfiscal") : u8("drop trigger recusa_doacao"));
    ui.clearMessages();
    f.BtnConfirmar->click();
    EXPECT_EQ(operacoes("3"), 1);
    ASSERT_EQ(operacoes("K"), 1) << ui.texts().join('|').toStdString();
    const int doacao = conta(u8("select nped from ctr where op='K'"));
    EXPECT_EQ(conta(u8("select count(*) from ctr where nped=? and es='S' and tpnf='NE' and nf=102 and cliforn='000123'"
                       " and vendedor='V9'"),
                    {doacao}),
              1);
    EXPECT_EQ(conta(u8("select count(*) from nfiscal where nped=? and nf=102 and codfiscal='5910' and natop=?"),
                    {doacao, u8("DOAÇÃO")}),
              1);
    EXPECT_EQ(conta(u8("select count(*) from movcli where nped=? and cfop='5910'"), {doacao}), 2);
    EXPECT_EQ(conta(u8("select numero from ctrdfe")), 102);
    EXPECT_EQ(qtbaixa(500), 2);
    const QString nota = documento(doacao);
    EXPECT_TRUE(nota.contains(u8("<tpNF>1</tpNF>"))) << nota.toStdString();
    EXPECT_TRUE(nota.contains(u8("<natOp>DOACAO</natOp>")));
    EXPECT_EQ(nota.count(u8("<CFOP>5910</CFOP>")), 2);
    EXPECT_TRUE(nota.contains(u8("Doacao para a biblioteca")));
    EXPECT_FALSE(f.isVisible());
    EXPECT_EQ(f.modalResult(), ui::mrOk);
}

// The screen is the main-window command's.
TEST_P(DoacaoCredTest, TheCommandOpensTheScreen)
{
    drv::ScopedUi ui;
    ui.onModal([](QDialog& d) {
        EXPECT_NE(dynamic_cast<TFrmDoacaoCred*>(&d), nullptr);
        EXPECT_EQ(d.windowTitle(), u8("Doação por Vendedor"));
        return int(ui::mrCancel);
    });
    core::abreTela({u8("TFrmDoacaoCred"), {}}, u8("MnuDoacaoCredClick"));
}

NVX_INSTANTIATE_DB_TEST(DoacaoCredTest);

} // namespace
