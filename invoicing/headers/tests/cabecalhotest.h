/*
 * Gives the header tests a seeded shop and the means to open, fill and observe a header form as a
 * user would. SetUp extends the order-screen fixture with its own rows and then reopens the
 * datasets that were read before them. A test opens the form with abre, types with digita, and
 * calls registraPedido before the step that shows the order screen. The values then stay in a
 * PedidoRecebido, which outlives that screen.
 */
#pragma once
// The base of the header tests: the shop of the order-screen tests (company
// 11222333000181, publisher ED0001, branch 002, customer C00001), a supplier with a
// CNPJ of its own, the operation kinds, the pending buffers filled as the program
// fills them, and the order screen recorded when it is shown.
#include "core/principal/comandosoperacao.h"
#include "core/principal/pendencias.h"
#include "core/sistema/tdatahoraservidor.h"
#include "invoicing/headers/servicoscabecalho.h"
#include "invoicing/headers/tfrmcabnf.h"
#include "sales/tests/lojateste.h"
#include "platform/testing/scriptedui.h"
#include "sales/pedido/telapedido.h"
#include "sales/tests/telapedidotest.h"

#include "core/forms/gruporadio.h"

#include <QDialog>
#include <QLineEdit>

namespace nvx::invoicing::teste {

// What the order screen had when it was shown (or saved without being shown).
struct PedidoRecebido {
    // Stays false until a copy is made, which tells an order screen that was not shown from one
    // shown with empty fields.
    bool aberto = false;
    QString caption, vOrigemNF, vNF, vChaveNFe, vTpNF, vSerie, vCFOP, vNatOP, vOBSNF, vCF, vUF, vFJ, vMoeda,
        vTipoUtilizacao;
    QDate vDtEmissao;
    Currency vValorNF, vValorProdNF, vDescNF, vFreteNF, vSegNF, vAcessNF, vCambio, ICMSNF;
    bool Contribuinte = false, SimplesNacional = false;
    QString op, cliforn, tipo, obs;
    double totalOutros = 0;
    int itens = 0;
};

// Copies what the order screen holds.
inline void CopiaPedido(sales::TelaPedido& t, PedidoRecebido& r)
{
    r.aberto = true;
    r.caption = t.caption();
    r.vOrigemNF = t.vOrigemNF;
    r.vNF = t.vNF;
    r.vChaveNFe = t.vChaveNFe;
    r.vTpNF = t.vTpNF;
    r.vSerie = t.vSerie;
    r.vCFOP = t.vCFOP;
    r.vNatOP = t.vNatOP;
    r.vOBSNF = t.vOBSNF;
    r.vCF = t.vCF;
    r.vUF = t.vUF;
    r.vFJ = t.vFJ;
    r.vMoeda = t.vMoeda;
    r.vTipoUtilizacao = t.vTipoUtilizacao;
    r.vDtEmissao = t.vDtEmissao;
    r.vValorNF = t.vValorNF;
    r.vValorProdNF = t.vValorProdNF;
    r.vDescNF = t.vDescNF;
    r.vFreteNF = t.vFreteNF;
    r.vSegNF = t.vSegNF;
    r.vAcessNF = t.vAcessNF;
    r.vCambio = t.vCambio;
    r.ICMSNF = t.ICMSNF;
    r.Contribuinte = t.Contribuinte;
    r.SimplesNacional = t.SimplesNacional;
    // These fields come from the shared buffers of core::DM and not from the screen, so the copy
    // has to be made while they still hold this order.
    db::MemDataSet& ctr = core::DM->AuxCtr;
    r.op = ctr[QStringLiteral("OP")].asString();
    r.cliforn = ctr[QStringLiteral("CLIFORN")].asString();
    r.tipo = ctr[QStringLiteral("TIPO")].asString();
    r.obs = ctr[QStringLiteral("OBS")].asString();
    r.totalOutros = ctr[QStringLiteral("TOTALOUTROS")].asFloat();
    // The item buffer may not have been created yet; it then counts as no items.
    r.itens = core::DM->AuxPed.active() ? core::DM->AuxPed.recordCount() : 0;
}

// Fixture of the header tests. What a test changes in the service table is undone at the end of
// that test, because the table is shared by the whole program.
class CabecalhoTest : public sales::teste::TelaPedidoTest {
protected:
    static constexpr const char* kFornecedor = "F00001";
    static constexpr const char* kCNPJFornecedor = "11444777000161";

    void SetUp() override
    {
        // The base goes first, since the lines below already use dm_ and its connection.
        TelaPedidoTest::SetUp();
        sales::teste::CadastraLoja(dm_->connection());
        exec(QStringLiteral("insert into base (codigo) values ('1')"));
        // NF-e files go to a temporary folder, which QTemporaryDir deletes together with the
        // fixture.
        exec(QStringLiteral("update empresa set dirnfe=?"), {pasta_.path()});
        exec(QStringLiteral("insert into cliforn (codigo, tipo, nome, estado, fj, cgc, inscr, simples, vendedor)"
                            " values (?, 'F', 'DISTRIBUIDORA NORTE', 'SP', 'J', ?, '110042490114', ?, 'ANA')"),
             {QString::fromLatin1(kFornecedor), QString::fromLatin1(kCNPJFornecedor), false});
        // Each tuple is a kind's code, its estado and its stestado: kind "6" gets 1102 and 1403,
        // while kind "5" gets 1917 and an empty stestado.
        for (const auto& [codigo, estado, st] : {std::tuple{"6", "1102", "1403"}, std::tuple{"5", "1917", ""},
                                                 std::tuple{"4", "1202", "1411"}, std::tuple{"A", "1152", ""},
                                                 std::tuple{"M", "1113", ""}, std::tuple{"T", "1918", ""}})
            exec(QStringLiteral("insert into tpop (codigo, nome, estado, stestado) values (?, 'OP', ?, ?)"),
                 {QString::fromLatin1(codigo), QString::fromLatin1(estado), QString::fromLatin1(st)});
        // Has to follow the statements above: they write by SQL, behind the back of datasets that
        // are already open.
        reabre({&dm_->Empr, &dm_->Base, &dm_->FPG, &dm_->Filial, &dm_->Tipo_Produto});
        core::InstalaPendencias(*dm_);
        core::principal().vFilial = QStringLiteral("001");
        // A copy is kept, so a test may replace any entry through the reference and TearDown can
        // put the whole table back.
        antesServicos_ = servicosCabecalho();
    }
    void TearDown() override
    {
        servicosCabecalho() = antesServicos_;
        TelaPedidoTest::TearDown();
    }
    static QDate hoje() { return core::principal().fDataHoraServidor->pegaData(); }

    // The header as the main-window command `comando` opens it.
    std::unique_ptr<TFrmCabNF> abre(const char* comando, const char* op, const char* tipoCF = "FF")
    {
        // The context is global, so each field used here is set anew before the form is built;
        // values left by an earlier form would otherwise leak in.
        core::ContextoOperacao& c = core::contexto();
        c.vTipoCF = QString::fromLatin1(tipoCF);
        c.vES = QStringLiteral("E");
        c.vNPED = 0;
        c.Op = QString::fromUtf8(op);
        auto f = std::make_unique<TFrmCabNF>();
        // The preset is applied before show(), so the form is already set up for its command when
        // it appears.
        f->AplicaPreset(core::presetTela(QString::fromLatin1(comando), hoje()));
        f->show();
        return f;
    }
    // The next order screen recorded and closed without saving (result `resultado`).
    void registraPedido(testing::ScriptedUi& ui, PedidoRecebido& r)
    {
        // The handler keeps a reference to `r`, which therefore has to live until the order screen
        // has been shown.
        ui.onModal([&r](QDialog&) {
            sales::TelaPedido* t = sales::TelaPedidoAberta();
            // EXPECT and not ASSERT, because ASSERT returns without a value and this lambda
            // returns an int.
            EXPECT_TRUE(t);
            if (t)
                copia(*t, r);
            return int(ui::mrCancel);
        });
    }
    static void copia(sales::TelaPedido& t, PedidoRecebido& r) { CopiaPedido(t, r); }
    static QString foco(QWidget& f)
    {
        // focusWidget() works within the form even when its window is not the active one, as may
        // happen offscreen. No focus gives an empty name.
        return f.focusWidget() ? f.focusWidget()->objectName() : QString();
    }
    // A field typed by the user (the handlers of leaving it run).
    static void digita(TFrmCabNF& f, const char* campo, const QString& texto)
    {
        auto* e = f.findChild<QLineEdit*>(QString::fromLatin1(campo));
        // A failed ASSERT leaves digita only; the calling test goes on.
        ASSERT_TRUE(e) << campo;
        // setText moves no focus, so the handlers a user would trigger by leaving the field are
        // called by hand below.
        e->setText(texto);
        if (e == f.DBForn)
            f.DbFornChange();
        // These six amounts share one exit handler, so typing into any of them runs the same
        // recalculation.
        for (QLineEdit* valor : {f.ValorProdNF, f.DescontoNF, f.TFrete, f.TSeguro, f.TValorIPI, f.TAcess})
            if (e == valor)
                f.ValorProdNFExit();
    }

    QTemporaryDir pasta_;
    ServicosCabecalho antesServicos_;
};

} // namespace nvx::invoicing::teste
