// The finalisation dialogs of a sale (TFrmFat, with its receipt confirmation) and of
// a purchase (TFrmFatFF) offscreen: the payment rows they leave in DM->AxPgto, their
// refusals, and both opened by name as the order screen and the quote down payment
// open them. Both engines.
#include "core/bib/bib_datas.h"
#include "core/principal/sinalorc.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdatahoraservidor.h"
#include "platform/base/utf8.h"
#include "platform/testing/screendriver.h"
#include "platform/testing/scriptedui.h"
#include "sales/tests/telapedidotest.h"
#include "sales/tfrmchecarec.h"
#include "sales/tfrmfat.h"
#include "sales/tfrmfatff.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTableView>
#include <gtest/gtest.h>

using namespace nvx;
using nvx::core::DM;
using nvx::sales::TFrmFat;
using nvx::sales::TFrmFatFF;
using nvx::testing::ScopedUi;
namespace drv = nvx::testing;

namespace {

// A Friday; 30 days later is a Sunday.
const QDate Emissao(2024, 5, 10);

struct Linha {
    QString tipo, ndocto, complemento;
    QDate data;
    double valor;
};

std::vector<Linha> pagamentos()
{
    std::vector<Linha> r;
    db::DataSet& pg = DM->AxPgto;
    for (pg.first(); !pg.eof(); pg.next())
        r.push_back({pg[QStringLiteral("TIPO")].asString(), pg[QStringLiteral("NDOCTO")].asString(),
                     pg[QStringLiteral("COMPL")].asString(), pg[QStringLiteral("DATA")].asDate(),
                     pg[QStringLiteral("VALOR")].asFloat()});
    pg.first();
    return r;
}

QStringList valores()
{
    QStringList r;
    for (const Linha& l : pagamentos())
        r << QString::number(l.valor, 'f', 4);
    return r;
}

QList<QDate> datas()
{
    QList<QDate> r;
    for (const Linha& l : pagamentos())
        r << l.data;
    return r;
}

// The receipt confirmation expected next, confirmed with the picture `figura`.
void confirmaRecebimento(ScopedUi& ui, const char* figura)
{
    ui.onModal([figura](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Recebimento do Pedido"));
        EXPECT_TRUE(drv::child<QLabel>(d, QString::fromLatin1(figura)).isVisibleTo(&d)) << figura;
        drv::click(d, QStringLiteral("BtnOK"));
        return -1;
    });
}

class FinalizacaoTest : public nvx::sales::teste::TelaPedidoTest {
protected:
    void SetUp() override
    {
        TelaPedidoTest::SetUp();
        const auto forma = [&](const char* codigo, const char* tipopg, const char* parc, bool ctarec, const char* dc,
                               QVariant prazo1 = {}, QVariant prazo2 = {}) {
            exec(QStringLiteral("insert into fpg (codigo, nome, tipopg, parc, ctarec, dc, ativo, prazo1, prazo2)"
                                " values (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                 {QString::fromLatin1(codigo), QString::fromLatin1(codigo), QString::fromLatin1(tipopg),
                  QString::fromLatin1(parc), ctarec, QString::fromLatin1(dc), true, prazo1, prazo2});
        };
        forma("R$", "R$", "N", false, "C");
        forma("CH", "CH", "S", true, "C");
        forma("CC", "CC", "S", true, "C", 30, 30);
        forma("BR", "OU", "S", true, "C");
        forma("DC", "OU", "S", true, "C");
        forma("OU", "OU", "S", false, "C");
        forma("DP", "OU", "S", false, "D");
        forma("CP", "CH", "S", false, "D");
        exec(QStringLiteral("insert into vendedor (codigo, nome, ativo, filial, comissao) values"
                            " ('ANA','ANA',?,'001',2.5), ('MARIA','MARIA',?,'001',1)"),
             {true, true});
        exec(QStringLiteral("insert into cliforn (codigo, tipo, nome, vendedor) values ('300001','C','ESCOLA X','ANA'),"
                            " ('000001','C','CONSUMIDOR',null)"));
        exec(QStringLiteral("insert into conta (codigo, nome, numbco) values ('99','CAIXA','000'), ('01','BANCO','341')"));
        exec(QStringLiteral("insert into base (codigo, parc_unica) values ('1', ?)"), {false});
        // 9 July is a holiday.
        exec(QStringLiteral("insert into feriados (dtferiado, nome) values (?, 'FERIADO')"), {QDate(2024, 7, 9)});
        reabre({&dm_->FPG, &dm_->Vendedor, &dm_->Conta, &dm_->Feriados});
    }
    void TearDown() override
    {
        core::contexto().RotImpNFe = false;
        TelaPedidoTest::TearDown();
    }
    QDate hoje() { return core::principal().fDataHoraServidor->pegaData(); }
    static QWidget* pagina(TFrmFat& f) { return f.PGC->currentWidget(); }
};

// Cash: the amount received becomes the one "R$" row, the excess the change; a few
// ten-thousandths short are as good as the total.
TEST_P(FinalizacaoTest, DinheiroComTroco)
{
    const struct {
        double pago;
        bool ok;
        double troco;
        const char* mensagem;
    } casos[] = {
        {150.0, true, 50.0, nullptr},
        {99.9995, true, 0, nullptr},
        {99.99, false, 0, "Valor inferior ao total do pedido em R$0,01"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.pago);
        TFrmFat f;
        f.Configura(QStringLiteral("R$"), QStringLiteral("300001"), QStringLiteral("Vendedor"), 0, 1, 100.0, 0, 0,
                    Emissao);
        EXPECT_EQ(pagina(f), f.Reais);
        EXPECT_EQ(f.LblPg->text(), QStringLiteral("Forma Pgto: Reais"));
        EXPECT_EQ(drv::text(f, QStringLiteral("VlReais")), QStringLiteral("100,00"));
        // The customer's own salesperson, positioned with his rate.
        EXPECT_EQ(f.EdtVendedor->currentText(), QStringLiteral("ANA"));
        EXPECT_EQ(drv::text(f, QStringLiteral("CEComissao")), QStringLiteral("2,50"));
        EXPECT_EQ(DM->Vendedor[QStringLiteral("CODIGO")].asString(), QStringLiteral("ANA"));
        ScopedUi ui;
        f.VlReais->setText(QString::number(c.pago, 'f', 4).replace(QLatin1Char('.'), QLatin1Char(',')));
        if (c.ok)
            confirmaRecebimento(ui, "ImgReais");
        drv::click(f, QStringLiteral("BtnOK"));
        if (!c.ok) {
            EXPECT_EQ(ui.texts(), QStringList{QString::fromUtf8(c.mensagem)});
            EXPECT_EQ(f.modalResult(), ui::mrNone);
            EXPECT_EQ(f.focusWidget(), f.VlReais);
            continue;
        }
        EXPECT_TRUE(ui.texts().isEmpty()) << ui.texts().join(u'|').toStdString();
        EXPECT_EQ(f.modalResult(), ui::mrOk);
        EXPECT_DOUBLE_EQ(f.vlTroco.toDouble(), c.troco);
        const auto linhas = pagamentos();
        ASSERT_EQ(linhas.size(), 1u);
        EXPECT_EQ(linhas[0].tipo, QStringLiteral("R$"));
        EXPECT_EQ(linhas[0].data, Emissao);
        EXPECT_DOUBLE_EQ(linhas[0].valor, c.pago);
    }
    // The receipt not confirmed: the dialog stays.
    {
        TFrmFat f;
        f.Configura(QStringLiteral("R$"), QStringLiteral("300001"), QStringLiteral("ANA"), 0, 1, 100.0, 0, 0, Emissao);
        ScopedUi ui;
        ui.onModal([](QDialog& d) {
            drv::click(d, QStringLiteral("BtnCancelar"));
            return -1;
        });
        drv::click(f, QStringLiteral("BtnOK"));
        EXPECT_EQ(f.modalResult(), ui::mrNone);
    }
    // The save without dialogs takes the amount at once.
    core::contexto().RotImpNFe = true;
    TFrmFat f;
    f.Configura(QStringLiteral("R$"), QStringLiteral("300001"), QStringLiteral("MARIA"), 0, 1, 80.0, 0, 0, Emissao);
    EXPECT_EQ(f.EdtVendedor->currentText(), QStringLiteral("MARIA"));
    ScopedUi ui;
    drv::click(f, QStringLiteral("BtnOK"));
    EXPECT_EQ(f.modalResult(), ui::mrOk);
    EXPECT_EQ(valores(), QStringList{QStringLiteral("80.0000")});
}

// The salesperson list shows code and name; the box keeps the code the callers read,
// the name beside it follows the choice. A salesperson named by the order but no
// longer active is listed with his name too.
TEST_P(FinalizacaoTest, VendedoresListadosComONome)
{
    exec(QStringLiteral("update vendedor set nome = 'MARIA SOUZA' where codigo = 'MARIA'"));
    exec(QStringLiteral("insert into vendedor (codigo, nome, ativo, filial) values ('JOAO', ?, ?, '001')"),
         {u8("JOÃO LIMA"), false});
    // The active salespeople, as the login leaves the list.
    dm_->Vendedor.close();
    dm_->Vendedor.setSql(QStringLiteral("select * from vendedor where ativo = ") + conn().dialect().vTrue());
    dm_->Vendedor.open();
    TFrmFat f;
    f.Configura(QStringLiteral("R$"), QStringLiteral("000001"), QStringLiteral("JOAO"), 0, 1, 10.0, 0, 0, Emissao);
    QStringList lista;
    for (int i = 0; i < f.EdtVendedor->count(); ++i)
        lista << f.EdtVendedor->model()->index(i, 0).data().toString() + QLatin1Char('=')
                     + f.EdtVendedor->model()->index(i, 1).data().toString();
    EXPECT_EQ(lista, (QStringList{QStringLiteral("="), QStringLiteral("ANA=ANA"), QStringLiteral("MARIA=MARIA SOUZA"),
                                  u8("JOAO=JOÃO LIMA")}));
    EXPECT_EQ(f.EdtVendedor->currentText(), QStringLiteral("JOAO"));
    EXPECT_EQ(drv::text(f, QStringLiteral("LblNomeVendedor")), u8("JOÃO LIMA"));
    drv::setText(f, QStringLiteral("EdtVendedor"), QStringLiteral("MARIA"));
    EXPECT_EQ(drv::text(f, QStringLiteral("LblNomeVendedor")), QStringLiteral("MARIA SOUZA"));
    EXPECT_EQ(drv::text(f, QStringLiteral("CEComissao")), QStringLiteral("1,00"));
    drv::setText(f, QStringLiteral("EdtVendedor"), QString());
    EXPECT_TRUE(drv::text(f, QStringLiteral("LblNomeVendedor")).isEmpty());
}

// One form in several instalments: laid out on OK, reviewed in the grid without the
// entry line, confirmed with a second OK. Card instalments fall due PRAZO1 and PRAZO2
// days apart on working days, cheques count up from the first number, other forms
// fall due month after month.
TEST_P(FinalizacaoTest, ParcelasDeUmaFormaRevistasNaGrade)
{
    const struct {
        const char* fpg;
        const char* ndocto;
        QList<QDate> datas;
        QStringList docs;
        const char* figura;
    } casos[] = {
        // 30, 60 and 90 days: a Sunday, a holiday and a Thursday.
        {"CC", "", {QDate(2024, 6, 10), QDate(2024, 7, 10), QDate(2024, 8, 8)}, {"", "", ""}, "ImgCartao"},
        {"CH", "1001", {Emissao, QDate(2024, 6, 10), QDate(2024, 7, 10)}, {"1001", "1002", "1003"}, "ImgCheque"},
        {"DC", "", {Emissao, QDate(2024, 6, 10), QDate(2024, 7, 10)}, {"", "", ""}, nullptr},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.fpg);
        TFrmFat f;
        f.Configura(QString::fromLatin1(c.fpg), QStringLiteral("300001"), QStringLiteral("ANA"), 0, 3, 300.0, 0, 0,
                    Emissao);
        ASSERT_EQ(pagina(f), f.pg1);
        EXPECT_EQ(drv::text(f, QStringLiteral("EdtValor")), QStringLiteral("100,00"));
        ScopedUi ui;
        drv::setText(f, QStringLiteral("EdtNDocto"), QString::fromLatin1(c.ndocto));
        if (QLatin1String(c.fpg) == QLatin1String("CH")) {
            EXPECT_EQ(f.LblNDocto->text(), QStringLiteral("Num 1º Cheque:"));
            drv::setText(f, QStringLiteral("EdtBanco"), QStringLiteral("341"));
        }
        if (QLatin1String(c.fpg) == QLatin1String("CC")) {
            EXPECT_EQ(f.EdtVencto->date(), QDate(2024, 6, 10));
            EXPECT_EQ(drv::text(f, QStringLiteral("EdtDias")), QStringLiteral("31"));
            // The days typed move the due date; back to the card's.
            drv::setText(f, QStringLiteral("EdtDias"), QStringLiteral("45"));
            f.EdtDias->setFocus();
            drv::pressKey(*f.EdtDias, Qt::Key_Return);
            EXPECT_EQ(f.EdtVencto->date(), Emissao.addDays(45));
            f.EdtVencto->setDate(QDate(2024, 6, 10));
        }
        drv::click(f, QStringLiteral("BtnOK"));
        EXPECT_EQ(f.modalResult(), ui::mrNone);
        EXPECT_EQ(pagina(f), f.PgOutros);
        EXPECT_FALSE(f.PnOutros->isVisibleTo(&f));
        EXPECT_EQ(datas(), c.datas);
        QStringList docs;
        for (const Linha& l : pagamentos())
            docs << l.ndocto;
        EXPECT_EQ(docs, c.docs);
        EXPECT_EQ(valores(), (QStringList{"100.0000", "100.0000", "100.0000"}));
        if (QLatin1String(c.fpg) == QLatin1String("CH")) {
            EXPECT_EQ(pagamentos()[2].complemento, QStringLiteral("341"));
        }
        if (c.figura)
            confirmaRecebimento(ui, c.figura);
        drv::click(f, QStringLiteral("BtnOK"));
        EXPECT_EQ(f.modalResult(), ui::mrOk);
        EXPECT_TRUE(ui.texts().isEmpty()) << ui.texts().join(u'|').toStdString();
    }
}

// The instalment value with the sale's tax substitution: the first instalment carries
// it; a single instalment is the whole value. A truncated division leaves the
// remainder on the first.
TEST_P(FinalizacaoTest, SubstituicaoTributariaNaPrimeiraParcela)
{
    const struct {
        int parc;
        double venda, st;
        const char* campo;
        QStringList linhas;
    } casos[] = {
        {3, 100.0, 10.0, "30,00", {"40.0000", "30.0000", "30.0000"}},
        {1, 100.0, 10.0, "100,00", {"100.0000"}},
        {3, 100.0, 0, "33,33", {"33.3400", "33.3300", "33.3300"}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.parc * 1000 + c.st);
        TFrmFat f;
        f.Configura(QStringLiteral("DC"), QStringLiteral("300001"), QStringLiteral("ANA"), 0, c.parc, c.venda, 0, c.st,
                    Emissao);
        EXPECT_EQ(drv::text(f, QStringLiteral("EdtValor")), QString::fromLatin1(c.campo));
        ScopedUi ui;
        drv::click(f, QStringLiteral("BtnOK"));
        EXPECT_TRUE(ui.texts().isEmpty()) << ui.texts().join(u'|').toStdString();
        EXPECT_EQ(valores(), c.linhas);
        EXPECT_EQ(f.modalResult(), c.parc == 1 ? ui::mrOk : ui::mrNone);
    }
}

// What OK refuses before laying anything out: the dialog stays open with the focus
// on the field to correct.
TEST_P(FinalizacaoTest, RecusasMantemODialogoNoCampo)
{
    const struct {
        const char* fpg;
        std::function<void(TFrmFat&)> prepara;
        const char* mensagem;
        const char* titulo;
        const char* campo;
    } casos[] = {
        {"DC", [](TFrmFat& f) { f.EdtVendedor->setCurrentIndex(0); }, "Selecione o Vendedor antes de continuar",
         "Atenção!", "EdtVendedor"},
        {"DC", [](TFrmFat& f) { f.EdtVencto->setDate(Emissao.addDays(-1)); },
         "Data de vencimento inferior a data de emissão.", "Atenção!", "EdtVencto"},
        {"CH", [](TFrmFat& f) { f.EdtNDocto->setText(QStringLiteral("12A")); },
         "Digite o número do cheque (somente números)", "Atenção", "EdtNDocto"},
        {"DC", [](TFrmFat& f) { f.EdtValor->setText(QStringLiteral("100,01")); },
         "Valor do pagamento maior do que o valor do pedido/nota. Corrija", "Atenção", "EdtValor"},
        {"DC", [](TFrmFat& f) { f.EdtValor->setText(QStringLiteral("-10")); }, "O Valor não pode ser negativo ou zerado!",
         "Atenção", "EdtValor"},
        // One instalment below the value: what is missing is said, pg1 stays.
        {"CC", [](TFrmFat& f) { f.EdtValor->setText(QStringLiteral("90")); },
         "Valor inferior ao total do pedido em R$10,00", "Atenção", "EdtValor"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.mensagem);
        TFrmFat f;
        f.Configura(QString::fromLatin1(c.fpg), QStringLiteral("300001"), QStringLiteral("ANA"), 0, 1, 100.0, 0, 0,
                    Emissao);
        c.prepara(f);
        ScopedUi ui;
        drv::click(f, QStringLiteral("BtnOK"));
        ASSERT_EQ(ui.messages().size(), 1u);
        EXPECT_EQ(ui.messages()[0].text, QString::fromUtf8(c.mensagem));
        EXPECT_EQ(ui.messages()[0].caption, QString::fromUtf8(c.titulo));
        EXPECT_EQ(f.modalResult(), ui::mrNone);
        EXPECT_EQ(pagina(f), f.pg1);
        ASSERT_TRUE(f.focusWidget());
        EXPECT_EQ(f.focusWidget()->objectName(), QString::fromLatin1(c.campo));
    }
}

// Several payments: the consumer is offered no deferred form and a deferred row is
// refused on OK; cash beyond the value is the change; a row removed leaves the totals.
TEST_P(FinalizacaoTest, VariasFormas)
{
    {
        TFrmFat f;
        f.Configura(QStringLiteral("OU"), QStringLiteral("000001"), QStringLiteral("ANA"), 0, 1, 100.0, 0, 0, Emissao);
        f.FormShow();
        ASSERT_EQ(pagina(f), f.PgOutros);
        QStringList oferecidas;
        for (int i = 0; i < f.FpgOu->count(); ++i)
            oferecidas << f.FpgOu->itemText(i);
        oferecidas.sort();
        EXPECT_EQ(oferecidas, (QStringList{"CC", "CH", "R$"}));
        f.IncluiParcelas(QStringLiteral("BR"), QString(), QString(), Emissao.addDays(30), Currency::fromUnits(100),
                         Currency::fromUnits(100), 1);
        ScopedUi ui;
        drv::click(f, QStringLiteral("BtnOK"));
        EXPECT_EQ(ui.texts(), QStringList{u8("Não é possível vender a prazo para consumidor")});
        EXPECT_EQ(ui.messages()[0].caption, QStringLiteral("Atenção!"));
        EXPECT_EQ(f.modalResult(), ui::mrNone);
        EXPECT_EQ(f.focusWidget(), f.Grid);
    }
    TFrmFat f;
    f.Configura(QStringLiteral("OU"), QStringLiteral("300001"), QStringLiteral("ANA"), 0, 1, 100.0, 0, 0, Emissao);
    f.FormShow();
    EXPECT_TRUE(f.BtnExcluir->isVisibleTo(&f));
    ScopedUi ui;
    // A cheque in two and cash beyond the rest.
    drv::setText(f, QStringLiteral("FpgOu"), QStringLiteral("CH"));
    drv::setText(f, QStringLiteral("ValorOu"), QStringLiteral("60"));
    drv::click(f, QStringLiteral("BtnIncluir"));
    EXPECT_EQ(ui.lastText(), QStringLiteral("Digite o número do cheque para continuar"));
    drv::setText(f, QStringLiteral("FpgOu"), QStringLiteral("CH"));
    drv::setText(f, QStringLiteral("EdtNDoctoOu"), QStringLiteral("0501"));
    f.EdtParcOu->setValue(2);
    drv::setText(f, QStringLiteral("ValorOu"), QStringLiteral("60"));
    drv::click(f, QStringLiteral("BtnIncluir"));
    EXPECT_EQ(drv::text(f, QStringLiteral("ValorOu")), QStringLiteral("40,00"));
    EXPECT_EQ(f.FpgOu->currentText(), QStringLiteral("R$"));
    drv::setText(f, QStringLiteral("ValorOu"), QStringLiteral("0"));
    drv::click(f, QStringLiteral("BtnIncluir"));
    EXPECT_EQ(ui.lastText(), QStringLiteral("O Valor não pode ser negativo ou zerado!"));
    // Enter in the value box includes it.
    drv::setText(f, QStringLiteral("ValorOu"), QStringLiteral("90"));
    f.ValorOu->setFocus();
    drv::pressKey(*f.ValorOu, Qt::Key_Return);
    EXPECT_EQ(valores(), (QStringList{"30.0000", "30.0000", "90.0000"}));
    QStringList docs;
    for (const Linha& l : pagamentos())
        docs << l.ndocto;
    EXPECT_EQ(docs, (QStringList{"0501", "0502", ""}));
    EXPECT_EQ(f.LblPago->text(), QStringLiteral("Pago: 150,00"));
    EXPECT_EQ(f.LblSaldo->text(), QStringLiteral("Saldo: 0,00"));
    EXPECT_EQ(f.LblTroco->text(), QStringLiteral("Troco: 50,00"));

    // A grid value of 0 is refused and the row keeps its value.
    ui.clearMessages();
    QAbstractItemModel* m = f.Grid->model();
    EXPECT_FALSE(m->flags(m->index(0, 0)) & Qt::ItemIsEditable);
    EXPECT_FALSE(m->setData(m->index(0, 5), 0.0));
    EXPECT_EQ(ui.texts(), QStringList{QStringLiteral("O Valor não pode ser negativo ou zerado!")});
    EXPECT_EQ(valores()[0], QStringLiteral("30.0000"));
    // Days typed in the grid give the date on leaving the column.
    f.Grid->setCurrentIndex(m->index(0, 3));
    ASSERT_TRUE(m->setData(m->index(0, 3), 15.0));
    f.Grid->setCurrentIndex(m->index(0, 4));
    EXPECT_EQ(pagamentos()[0].data, Emissao.addDays(15));
    // A cheque raised by 10: the change follows.
    EXPECT_TRUE(m->setData(m->index(1, 5), 40.0));
    EXPECT_EQ(f.LblTroco->text(), QStringLiteral("Troco: 60,00"));

    // The cash row removed: nothing to give change from, the rest is short.
    DM->AxPgto.setRecNo(3);
    drv::click(f, QStringLiteral("BtnExcluir"));
    EXPECT_EQ(f.LblPago->text(), QStringLiteral("Pago: 70,00"));
    EXPECT_EQ(f.LblSaldo->text(), QStringLiteral("Saldo: 30,00"));
    ui.clearMessages();
    drv::click(f, QStringLiteral("BtnOK"));
    EXPECT_EQ(ui.texts(), QStringList{QStringLiteral("Valor do pagamento diferente do valor do pedido/nota. Corrija")});
    // Paid in full with 50.00 of change in cash.
    drv::setText(f, QStringLiteral("ValorOu"), QStringLiteral("80"));
    drv::click(f, QStringLiteral("BtnIncluir"));
    EXPECT_EQ(f.LblTroco->text(), QStringLiteral("Troco: 50,00"));
    ui.clearMessages();
    confirmaRecebimento(ui, "ImgCartao");
    drv::click(f, QStringLiteral("BtnOK"));
    EXPECT_TRUE(ui.texts().isEmpty()) << ui.texts().join(u'|').toStdString();
    EXPECT_EQ(f.modalResult(), ui::mrOk);
    EXPECT_DOUBLE_EQ(f.vlTroco.toDouble(), 50.0);
}

// The single payment with 10 % discount beside the instalments: its own row of 900.00,
// while the instalments alone must add up to the 1,000.00.
TEST_P(FinalizacaoTest, ParcelaUnicaComDesconto)
{
    exec(QStringLiteral("update base set parc_unica=?"), {true});
    TFrmFat f;
    f.Configura(QStringLiteral("DC"), QStringLiteral("300001"), QStringLiteral("ANA"), 0, 2, 1000.0, 0, 0, Emissao);
    f.FormShow();
    ASSERT_TRUE(f.CBParcUnica->isVisibleTo(&f));
    EXPECT_FALSE(f.CBParcUnica->isChecked());
    EXPECT_EQ(drv::text(f, QStringLiteral("EdtDescUnica")), QStringLiteral("10,00"));
    f.CBParcUnica->setChecked(true);
    ScopedUi ui;
    drv::click(f, QStringLiteral("BtnOK"));
    ASSERT_EQ(pagamentos().size(), 3u);
    EXPECT_EQ(pagamentos()[0].ndocto, QStringLiteral("PARCELA ÚNICA"));
    EXPECT_EQ(valores(), (QStringList{"900.0000", "500.0000", "500.0000"}));
    // An instalment lowered: the single payment does not make up for it.
    QAbstractItemModel* m = f.Grid->model();
    ASSERT_TRUE(m->setData(m->index(2, 5), 400.0));
    drv::click(f, QStringLiteral("BtnOK"));
    EXPECT_EQ(ui.texts(), QStringList{QStringLiteral("Valor do pagamento diferente do valor do pedido/nota. Corrija")});
    EXPECT_EQ(f.modalResult(), ui::mrNone);
    ASSERT_TRUE(m->setData(m->index(2, 5), 500.0));
    drv::click(f, QStringLiteral("BtnOK"));
    EXPECT_EQ(f.modalResult(), ui::mrOk);

    // Not for boletos.
    TFrmFat b;
    b.Configura(QStringLiteral("BR"), QStringLiteral("300001"), QStringLiteral("ANA"), 0, 2, 1000.0, 0, 0, Emissao);
    b.FormShow();
    EXPECT_FALSE(b.CBParcUnica->isVisibleTo(&b));
}

// A customer whose payment condition is for this many instalments gets them at once,
// due on the condition's dates, with the remainder on the first.
TEST_P(FinalizacaoTest, ParcelasDaCondicaoDoCliente)
{
    exec(QStringLiteral("update cliforn set condpg='3D030060090' where codigo='300001'"));
    TFrmFat f;
    f.Configura(QStringLiteral("CC"), QStringLiteral("300001"), QStringLiteral("ANA"), 0, 3, 100.0, 0, 0, Emissao);
    EXPECT_EQ(pagina(f), f.PgOutros);
    EXPECT_FALSE(f.PnOutros->isVisibleTo(&f));
    EXPECT_EQ(valores(), (QStringList{"33.3400", "33.3300", "33.3300"}));
    QList<QDate> esperadas;
    for (int i = 1; i <= 3; ++i)
        esperadas << Bib::CalculaVencimento(QStringLiteral("3D030060090"), QStringLiteral("CC"), i, Emissao);
    EXPECT_EQ(datas(), esperadas);
    ScopedUi ui;
    confirmaRecebimento(ui, "ImgCartao");
    drv::click(f, QStringLiteral("BtnOK"));
    EXPECT_EQ(f.modalResult(), ui::mrOk);

    // Two instalments do not match the condition: typed on the first page.
    TFrmFat g;
    g.Configura(QStringLiteral("CC"), QStringLiteral("300001"), QStringLiteral("ANA"), 0, 2, 100.0, 0, 0, Emissao);
    EXPECT_EQ(pagina(g), g.pg1);
    // Nor does a condition short of day groups.
    exec(QStringLiteral("update cliforn set condpg='3D030' where codigo='300001'"));
    TFrmFat h;
    h.Configura(QStringLiteral("CC"), QStringLiteral("300001"), QStringLiteral("ANA"), 0, 3, 100.0, 0, 0, Emissao);
    EXPECT_EQ(pagina(h), h.pg1);
}

// The purchase: the total split into instalments reviewed in the grid, their dates
// from the supplier's condition when it is for that many instalments, 30 days apart
// otherwise.
TEST_P(FinalizacaoTest, CompraEmParcelas)
{
    const QDate d = hoje();
    const QString condicao = QStringLiteral("3D030045060");
    const struct {
        QString condpg;
        int parc;
        QList<QDate> datas;
        QStringList valores;
    } casos[] = {
        {QString(), 3, {d.addDays(5), d.addDays(35), d.addDays(65)}, {"333.3400", "333.3300", "333.3300"}},
        {condicao, 3,
         {d.addDays(5), Bib::CalculaVencimento(condicao, QStringLiteral("DP"), 2, d),
          Bib::CalculaVencimento(condicao, QStringLiteral("DP"), 3, d)},
         {"333.3400", "333.3300", "333.3300"}},
        {condicao, 2, {d.addDays(5), d.addDays(35)}, {"500.0000", "500.0000"}},
        // A condition short of day groups.
        {QStringLiteral("3D030"), 3, {d.addDays(5), d.addDays(35), d.addDays(65)}, {"333.3400", "333.3300", "333.3300"}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.condpg.toStdString() + " " + std::to_string(c.parc));
        TFrmFatFF f;
        // Only the purchase forms are offered.
        QStringList oferecidas;
        for (int i = 0; i < f.DBFpg->count(); ++i)
            oferecidas << f.DBFpg->itemText(i);
        oferecidas.sort();
        EXPECT_EQ(oferecidas, (QStringList{"CP", "DP"}));
        f.Configura(QStringLiteral("DP"), c.parc, d.addDays(5), 1000.0, d, c.condpg);
        EXPECT_EQ(f.LblValor->text(), QStringLiteral("Valor: 1.000,00"));
        f.show();
        EXPECT_EQ(f.DBConta->currentText(), QStringLiteral("99"));
        ScopedUi ui;
        drv::click(f, QStringLiteral("BtnOK"));
        EXPECT_EQ(f.PGC->currentWidget(), f.pg2);
        EXPECT_EQ(valores(), c.valores);
        EXPECT_EQ(datas(), c.datas);
        EXPECT_EQ(DM->AxPgto[QStringLiteral("CONTA")].asString(), QStringLiteral("99"));
        // The grid adds no rows while it is reviewed.
        EXPECT_TRUE(DM->AxPgto.beforeInsert);
        drv::click(f, QStringLiteral("BtnOK"));
        EXPECT_TRUE(ui.texts().isEmpty()) << ui.texts().join(u'|').toStdString();
        EXPECT_EQ(f.modalResult(), ui::mrOk);
        EXPECT_FALSE(DM->AxPgto.beforeInsert);
        EXPECT_EQ(f.FormaPagamento(), QStringLiteral("DP"));
    }
}

// OK refuses a missing form or account and a first due date in the past; a grid
// edit that breaks the total keeps the dialog open without a word; Cancel lifts the
// grid's insert refusal.
TEST_P(FinalizacaoTest, RecusasDaCompra)
{
    const QDate d = hoje();
    const struct {
        std::function<void(TFrmFatFF&)> prepara;
        const char* mensagem;
        const char* campo;
    } casos[] = {
        {[](TFrmFatFF& f) { f.DBFpg->setCurrentIndex(-1); }, "Selecione tipo de pagamento antes de continuar", "DBFpg"},
        {[](TFrmFatFF& f) { f.DBConta->setCurrentIndex(-1); }, "Selecione a Conta corrente antes de continuar",
         "DBConta"},
        {[d](TFrmFatFF& f) { f.EdtVencto->setDate(d.addDays(-1)); }, "A data de vencimento não pode ser menor que hoje",
         "EdtVencto"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.mensagem);
        TFrmFatFF f;
        f.Configura(QStringLiteral("DP"), 2, d, 1000.0, d, QString());
        f.show();
        c.prepara(f);
        ScopedUi ui;
        drv::click(f, QStringLiteral("BtnOK"));
        EXPECT_EQ(ui.texts(), QStringList{QString::fromUtf8(c.mensagem)});
        EXPECT_EQ(f.modalResult(), ui::mrNone);
        EXPECT_EQ(f.PGC->currentWidget(), f.pg1);
        ASSERT_TRUE(f.focusWidget());
        EXPECT_EQ(f.focusWidget()->objectName(), QString::fromLatin1(c.campo));
    }

    TFrmFatFF f;
    f.Configura(QStringLiteral("DP"), 2, d, 1000.0, d, QString());
    f.show();
    ScopedUi ui;
    drv::click(f, QStringLiteral("BtnOK"));
    ASSERT_EQ(f.PGC->currentWidget(), f.pg2);
    QAbstractItemModel* m = f.Grid->model();
    EXPECT_FALSE(m->flags(m->index(0, 0)) & Qt::ItemIsEditable);
    ASSERT_TRUE(m->setData(m->index(1, 2), 400.0));
    drv::click(f, QStringLiteral("BtnOK"));
    EXPECT_TRUE(ui.texts().isEmpty()) << ui.texts().join(u'|').toStdString();
    EXPECT_EQ(f.modalResult(), ui::mrNone);
    EXPECT_TRUE(f.isVisible());
    // A date moved into the past is refused on the grid page too.
    ASSERT_TRUE(m->setData(m->index(1, 2), 500.0));
    ASSERT_TRUE(m->setData(m->index(1, 1), QDateTime(d.addDays(-2), QTime(0, 0))));
    drv::click(f, QStringLiteral("BtnOK"));
    EXPECT_EQ(ui.texts(), QStringList{QStringLiteral("A data de vencimento não pode ser menor que hoje")});
    EXPECT_EQ(f.Grid->currentIndex().row(), 1);
    drv::click(f, QStringLiteral("BtnCancelar"));
    EXPECT_EQ(f.modalResult(), ui::mrCancel);
    EXPECT_FALSE(DM->AxPgto.beforeInsert);
}

// Opened by name: the sale's dialog shown and driven, or confirmed without showing on
// its defaults (answering not OK when a check refuses); the purchase's dialog with
// its payment form.
TEST_P(FinalizacaoTest, AbertosPeloNome)
{
    using core::PresetTela;
    const auto fat = [](const QString& fpg, const QString& vendedor, bool semMostrar) {
        PresetTela p{QStringLiteral("TFrmFat"),
                     {{QString(), QStringLiteral("Configura()"),
                       QVariantList{fpg, QStringLiteral("000001"), vendedor, 0, 1, 120.0, 20.0, 0.0, Emissao}}}};
        if (semMostrar)
            p.ajustes.push_back({QString(), QStringLiteral("ConfirmaSemMostrar"), true});
        return core::escolheEmTela(p, nullptr, QStringLiteral("teste"));
    };
    ScopedUi ui;
    ui.onModal([](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Finalização da Venda"));
        EXPECT_EQ(drv::text(d, QStringLiteral("LblValor")),
                  QStringLiteral("Valor: 120,00 - Sinal: 20,00 = Saldo: 100,00"));
        drv::setText(d, QStringLiteral("VlReais"), QStringLiteral("150"));
        drv::click(d, QStringLiteral("BtnOK"));
        return -1;
    });
    confirmaRecebimento(ui, "ImgReais");
    QVariantMap r = fat(QStringLiteral("R$"), QStringLiteral("ANA"), false);
    EXPECT_EQ(r.value(QStringLiteral("ModalResult")).toInt(), 1);
    EXPECT_DOUBLE_EQ(r.value(QStringLiteral("vlTroco")).toDouble(), 50.0);
    EXPECT_EQ(r.value(QStringLiteral("EdtVendedor")).toString(), QStringLiteral("ANA"));
    EXPECT_EQ(valores(), QStringList{QStringLiteral("150.0000")});

    // Without showing: the balance in instalments, reviewed and confirmed at once.
    r = fat(QStringLiteral("CC"), QStringLiteral("ANA"), true);
    EXPECT_EQ(r.value(QStringLiteral("ModalResult")).toInt(), 1);
    EXPECT_EQ(valores(), QStringList{QStringLiteral("100.0000")});
    // No salesperson for the consumer, the user sells nothing: refused.
    core::principal().vUsuario = QStringLiteral("JOSE");
    r = fat(QStringLiteral("R$"), QStringLiteral("Vendedor"), true);
    EXPECT_EQ(r.value(QStringLiteral("ModalResult")).toInt(), 2);
    EXPECT_EQ(ui.lastText(), QStringLiteral("Selecione o Vendedor antes de continuar"));
    // The user who sells is the salesperson.
    core::principal().vUsuario = QStringLiteral("MARIA");
    r = fat(QStringLiteral("R$"), QStringLiteral("Vendedor"), true);
    EXPECT_EQ(r.value(QStringLiteral("ModalResult")).toInt(), 1);
    EXPECT_EQ(r.value(QStringLiteral("EdtVendedor")).toString(), QStringLiteral("MARIA"));

    const QDate d = hoje();
    ui.onModal([](QDialog& dlg) {
        EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Finalização da Compra"));
        drv::click(dlg, QStringLiteral("BtnOK"));
        drv::click(dlg, QStringLiteral("BtnOK"));
        return -1;
    });
    r = core::escolheEmTela(PresetTela{QStringLiteral("TFrmFatFF"),
                                       {{QString(), QStringLiteral("Configura()"),
                                         QVariantList{QStringLiteral("CP"), 2, d.addDays(10), 300.0, d, QString()}}}},
                            nullptr, QStringLiteral("teste"));
    EXPECT_EQ(r.value(QStringLiteral("ModalResult")).toInt(), 1);
    EXPECT_EQ(r.value(QStringLiteral("FPG")).toString(), QStringLiteral("CP"));
    EXPECT_EQ(valores(), (QStringList{"150.0000", "150.0000"}));
}

// The quote's down payment takes its cash through this dialog: the change comes off
// the cash row, the code names the amount agreed.
TEST_P(FinalizacaoTest, SinalDoOrcamentoPagoEmDinheiro)
{
    core::registraEscolha(QStringLiteral("TFrmSinal"), [](const core::PresetTela&, QWidget*) {
        return QVariantMap{{"ModalResult", 1}, {"valor", 150.0}, {"DBFpg", "R$"}, {"DBParc", 1}};
    });
    ScopedUi ui;
    ui.onModal([](QDialog& d) {
        EXPECT_EQ(drv::text(d, QStringLiteral("LblValor")), QStringLiteral("Valor: 150,00"));
        drv::setText(d, QStringLiteral("VlReais"), QStringLiteral("170"));
        drv::click(d, QStringLiteral("BtnOK"));
        return -1;
    });
    confirmaRecebimento(ui, "ImgReais");
    EXPECT_EQ(core::SinalOrc(QStringLiteral("300001"), QStringLiteral("BR"), QStringLiteral("ANA"),
                             QStringLiteral("ESCOLA X"), QStringLiteral("123"), QStringLiteral("ORC"), 3, 900.0, 900.0),
              QStringLiteral("R$0100015000"));
    EXPECT_EQ(valores(), QStringList{QStringLiteral("150.0000")});
}

NVX_INSTANTIATE_DB_TEST(FinalizacaoTest);

} // namespace
