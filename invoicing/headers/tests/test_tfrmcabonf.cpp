// The header of other operations offscreen on both engines: the exit opened on NF-e
// with the workstation's series, the type switch, the uses and their refusals, the
// CFOP checked against the direction, and the branch's stock as the item list of a
// change of address or total transfer, by product code and within the lines asked.
#include "cabecalhotest.h"
#include "invoicing/headers/camposcabecalho.h"
#include "invoicing/headers/tfrmcabonf.h"

#include <QComboBox>
#include <gtest/gtest.h>

using namespace nvx;
using namespace nvx::invoicing;
using nvx::testing::ScopedUi;

namespace {

// The header form is driven without an event loop of its own: a test opens it with abreONF, sets
// fields, calls the handlers directly and reads the widgets, or accepts it through itensNoPedido
// to see what the order screen received.
class CabONFTest : public teste::CabecalhoTest {
protected:
    // Writes the shared context before the form is built and the preset applied, so both find the
    // operation already set. The context outlives the form, which is why each call sets Op, vES
    // and vNPED again. The form is shown non-modally, leaving the test free to fill fields and
    // read modalResult afterwards.
    std::unique_ptr<TFrmCabONF> abreONF(const char* comando, const char* op, const char* es)
    {
        core::ContextoOperacao& c = core::contexto();
        c.Op = QString::fromUtf8(op);
        c.vES = QString::fromLatin1(es);
        c.vNPED = 0;
        auto f = std::make_unique<TFrmCabONF>();
        f->AplicaPreset(core::presetTela(QString::fromLatin1(comando), hoje()));
        f->show();
        return f;
    }
    // `n` products from 000101 on, each with `disp` available in the branch.
    void estoque(int n, int disp, int desde = 101)
    {
        for (int i = 0; i < n; ++i) {
            // Pads to six digits so that text order equals numeric order: desde 101 with i = 22
            // gives 000123, and desde 501 starts at 000501. The sort check on the item list relies
            // on this.
            const QString nbook = QStringLiteral("%1").arg(desde + i, 6, 10, QLatin1Char('0'));
            exec(QStringLiteral("insert into livros (nbook, title, list, sellpr, prcusto, publisher, tpprod) values"
                                " (?, 'LIVRO', 10, 12, 5, 'ED0001', 'L')"),
                 {nbook});
            // With disp 0 the stock row still exists, so such a product stands for one that has
            // run out, not for one the branch never had.
            exec(QStringLiteral("insert into estoque (nbook, filial, disp) values (?, '001', ?)"), {nbook, disp});
        }
    }
    // The items the order screen got when shown.
    QStringList itensNoPedido(ScopedUi& ui, TFrmCabONF& f, teste::PedidoRecebido& r)
    {
        QStringList itens;
        // Must be queued before BtnOKClick, which opens the order screen and runs this handler
        // inside the click. The captures by reference are therefore still alive, and itens is
        // filled by the time the click returns.
        ui.onModal([&](QDialog&) {
            sales::TelaPedido* t = sales::TelaPedidoAberta();
            teste::CopiaPedido(*t, r);
            db::MemDataSet& a = core::DM->AuxPed;
            for (a.first(); !a.eof(); a.next())
                itens << a[QStringLiteral("NBOOK")].asString().trimmed();
            // Cancelling closes the order screen without saving; the header is still expected to
            // end with mrOk.
            return int(ui::mrCancel);
        });
        f.BtnOKClick();
        return itens;
    }
};

TEST_P(CabONFTest, SaidaNaNFeEATrocaDeTipo)
{
    // Set before the form opens, because the exit header is expected to show this workstation
    // series at once.
    core::principal().vSNFisc = QStringLiteral("2");
    auto s = abreONF("MnuSaiLv", "Saída", "S");
    EXPECT_EQ(s->LblProcesso->text(), QStringLiteral("Saída de Produtos"));
    EXPECT_EQ(s->TpNF->currentText(), QStringLiteral("NE"));
    EXPECT_FALSE(s->TpNF->isEnabled());
    EXPECT_EQ(s->Serie->text(), QStringLiteral("2"));
    EXPECT_FALSE(s->NumNF->isEnabled());

    auto e = abreONF("MnuEntrLv", "Entrada", "E");
    EXPECT_EQ(e->LblProcesso->text(), QStringLiteral("Entrada Manual"));
    e->TpNF->setCurrentText(QStringLiteral("NF"));
    // The handler is called by hand after the programmatic change, so the test does not depend on
    // which combo signal the form listens to.
    e->TpNFChange();
    EXPECT_TRUE(e->NumNF->isEnabled());
    e->NumNF->setText(QStringLiteral("123"));
    e->Serie->setText(QStringLiteral("3"));
    e->ValorNF->setText(QStringLiteral("50.00"));
    // Five days back, so that finding today's date after the switch proves a reset and not an
    // untouched field.
    PoeData(e->DtEmissao, hoje().addDays(-5));
    // Going back to NE must discard what was typed for the paper invoice: number and series empty,
    // date today, value 0.00 and locked.
    e->TpNF->setCurrentText(QStringLiteral("NE"));
    e->TpNFChange();
    EXPECT_TRUE(e->NumNF->text().isEmpty());
    EXPECT_TRUE(e->Serie->text().isEmpty());
    EXPECT_EQ(DataDoCampo(e->DtEmissao), hoje());
    EXPECT_EQ(e->ValorNF->text(), QStringLiteral("0.00"));
    EXPECT_FALSE(e->ValorNF->isEnabled());
}

TEST_P(CabONFTest, UsosERecusas)
{
    {
        ScopedUi ui;
        auto e = abreONF("MnuEntrLv", "Entrada", "E");
        // Index 4 is the transfer, allowed on exits. On an entry it gives one message and the
        // selection falls back to index 0.
        e->TpUtilizacao->setCurrentIndex(4);
        e->TpUtilizacaoClick();
        EXPECT_EQ(ui.texts(), QStringList{QString::fromUtf8("Este Tipo de Utilização é previsto somente para Saída de Produtos")});
        EXPECT_EQ(e->TpUtilizacao->currentIndex(), 0);
        // Index 3, the change of address, is accepted in both directions: it fills 1949 here and
        // 5949 on an exit. On the entry the line count stays hidden, since no stock list is built.
        e->TpUtilizacao->setCurrentIndex(3);
        e->TpUtilizacaoClick();
        EXPECT_EQ(e->CodFiscal->text(), QStringLiteral("1949"));
        EXPECT_EQ(e->EdtNatOP->text(), QString::fromUtf8("AJUSTE ESTOQUE/MUDANÇA"));
        EXPECT_TRUE(e->QtLinhas->isHidden());
    }
    {
        auto s = abreONF("MnuSaiLv", "Saída", "S");
        s->TpUtilizacao->setCurrentIndex(4);
        s->TpUtilizacaoClick();
        EXPECT_EQ(s->CodFiscal->text(), QStringLiteral("5152"));
        // The transfer fixes the party type at index 2 and locks it; the order then receives tipo
        // X.
        EXPECT_EQ(s->RGTipoCF->currentIndex(), 2);
        EXPECT_FALSE(s->RGTipoCF->isEnabled());
        EXPECT_FALSE(s->QtLinhas->isHidden());
    }
    // One refused OK. A non-empty linhas selects the transfer and types that line count; otherwise
    // cfop and natureza are typed as they stand. Only the first letter of es is looked at.
    struct Caso {
        const char* nome;
        const char* es;
        const char* cfop;
        const char* natureza;
        const char* linhas;
        const char* mensagem;
        const char* foco;
    };
    // The values sit next to the rules: 991 and 0 are one step outside 1 to 990, and 510 starts
    // with the exit digit 5, so its length is what gets it refused. 5102 and 1102 have the right
    // length but the wrong direction.
    const Caso casos[] = {
        {"sem CFOP", "E", "", "ENTRADA", "", "Os campos Cod Fiscal e Natureza Op são obrigatórios", "CodFiscal"},
        {"sem natureza", "E", "1949", "", "", "Os campos Cod Fiscal e Natureza Op são obrigatórios", "CodFiscal"},
        {"CFOP de saída numa entrada", "E", "5102", "ENTRADA", "", "Cod Fiscal inválido para esta operação", "CodFiscal"},
        {"CFOP de entrada numa saída", "S", "1102", "SAIDA", "", "Cod Fiscal inválido para esta operação", "CodFiscal"},
        {"CFOP de três dígitos", "S", "510", "SAIDA", "", "Cod Fiscal inválido para esta operação", "CodFiscal"},
        {"linhas demais", "S", "", "", "991", "Digite a qtde de linhas da Nota Fiscal (1 a 990)", "QtLinhas"},
        {"nenhuma linha", "S", "", "", "0", "Digite a qtde de linhas da Nota Fiscal (1 a 990)", "QtLinhas"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        ScopedUi ui;
        const bool entrada = *c.es == 'E';
        auto f = entrada ? abreONF("MnuEntrLv", "Entrada", "E") : abreONF("MnuSaiLv", "Saída", "S");
        if (*c.linhas) {
            // Choosing the transfer fills the fiscal code itself, which leaves the line count as
            // the value to be refused.
            f->TpUtilizacao->setCurrentIndex(4);
            f->TpUtilizacaoClick();
            f->QtLinhas->setText(QString::fromLatin1(c.linhas));
        } else {
            f->CodFiscal->setText(QString::fromLatin1(c.cfop));
            f->EdtNatOP->setText(QString::fromLatin1(c.natureza));
        }
        f->BtnOKClick();
        // Comparing the whole list also proves that one refusal gives one message, not a chain of
        // them.
        EXPECT_EQ(ui.texts(), QStringList{QString::fromUtf8(c.mensagem)});
        EXPECT_EQ(foco(*f), QString::fromLatin1(c.foco));
        // mrNone means the header was not closed, so the user can correct the focused field and
        // press OK again.
        EXPECT_EQ(f->modalResult(), int(ui::mrNone));
    }
}

TEST_P(CabONFTest, EstoqueDaFilialComoListaDeItens)
{
    // 25 products with stock (CadastraLoja's two among them), three without.
    estoque(23, 2);
    estoque(3, 0, 501);
    // Tipo X is the same party type the transfer below is expected to hand to the order.
    exec(QStringLiteral("insert into cliforn (codigo, tipo, nome, estado, fj) values ('DEP', 'X', 'NOVA LOJA', 'SP', 'J')"));
    {
        SCOPED_TRACE("transferência total de 20 linhas");
        ScopedUi ui;
        teste::PedidoRecebido r;
        auto s = abreONF("MnuSaiLv", "Saída", "S");
        s->TpUtilizacao->setCurrentIndex(4);
        s->TpUtilizacaoClick();
        // Fewer than the 25 products in stock, so the limit really cuts the list: the shop's two
        // plus 000101 to 000118.
        s->QtLinhas->setText(QStringLiteral("20"));
        const QStringList itens = itensNoPedido(ui, *s, r);
        // Stops here on a wrong size, because first() on an empty list is not allowed.
        ASSERT_EQ(itens.size(), 20);
        // By product code: the shop's two first, then 000101 on.
        EXPECT_EQ(itens.first(), sales::teste::LivroDaLoja(1));
        QStringList ordenados = itens;
        ordenados.sort();
        EXPECT_EQ(itens, ordenados);
        for (const QString& i : itens)
            EXPECT_FALSE(i.startsWith(QStringLiteral("0005"))) << i.toStdString();
        EXPECT_EQ(r.op, QStringLiteral("9"));
        EXPECT_EQ(r.tipo, QStringLiteral("X"));
        EXPECT_EQ(r.vCFOP, QStringLiteral("5152"));
        EXPECT_EQ(r.vTipoUtilizacao, QStringLiteral("Comercial"));
        EXPECT_EQ(r.caption, QString::fromUtf8("5152 - TRANSFERÊNCIA DE SAIDA"));
        // Accepting the header rewrites the operation in the shared context, from the Saída set by
        // abreONF to the transfer's own name, while the direction stays S.
        EXPECT_EQ(core::contexto().Op, QString::fromUtf8("Transf.Saída"));
        EXPECT_EQ(core::contexto().vES, QStringLiteral("S"));
        EXPECT_EQ(s->modalResult(), int(ui::mrOk));
    }
    {
        SCOPED_TRACE("mudança com as 650 linhas de início");
        ScopedUi ui;
        teste::PedidoRecebido r;
        auto s = abreONF("MnuSaiLv", "Saída", "S");
        s->TpUtilizacao->setCurrentIndex(3);
        s->TpUtilizacaoClick();
        EXPECT_EQ(s->QtLinhas->text(), QStringLiteral("650"));
        const QStringList itens = itensNoPedido(ui, *s, r);
        // The 650 lines exceed the stock, so nothing is cut: 23 inserted products plus the shop's
        // two. The three with nothing available would have made it 28.
        EXPECT_EQ(itens.size(), 25);
        EXPECT_EQ(r.vTipoUtilizacao, QString::fromUtf8("Mudança"));
        EXPECT_EQ(r.vCFOP, QStringLiteral("5949"));
        EXPECT_EQ(r.op, QStringLiteral("C"));
    }
    {
        SCOPED_TRACE("entrada manual em papel");
        ScopedUi ui;
        teste::PedidoRecebido r;
        auto e = abreONF("MnuEntrLv", "Entrada", "E");
        e->TpNF->setCurrentText(QStringLiteral("NF"));
        e->TpNFChange();
        e->NumNF->setText(QStringLiteral("321"));
        e->Serie->setText(QStringLiteral("1"));
        e->ValorNF->setText(QStringLiteral("45.50"));
        e->CodFiscal->setText(QStringLiteral("1949"));
        e->EdtNatOP->setText(QStringLiteral("OUTRA ENTRADA"));
        // Index 1 is expected to reach the context as FF and the order as F, two codes for the
        // same choice.
        e->RGTipoCF->setCurrentIndex(1);
        // The 25 products are still in stock, so an empty list shows that an ordinary entry does
        // not load them as items.
        EXPECT_TRUE(itensNoPedido(ui, *e, r).isEmpty());
        EXPECT_EQ(r.op, QStringLiteral("B"));
        EXPECT_EQ(r.tipo, QStringLiteral("F"));
        EXPECT_EQ(core::contexto().vTipoCF, QStringLiteral("FF"));
        EXPECT_EQ(r.vNF, QStringLiteral("321"));
        EXPECT_EQ(r.vTpNF, QStringLiteral("NF"));
        EXPECT_EQ(r.vValorNF, Currency::fromDouble(45.5));
        EXPECT_EQ(r.vOrigemNF, QStringLiteral("Manual"));
        EXPECT_EQ(r.vTipoUtilizacao, QStringLiteral("Comercial"));
    }
}

// Supplies the engine parameter; without an instantiation the TEST_P bodies above would not run.
NVX_INSTANTIATE_DB_TEST(CabONFTest);

} // namespace
