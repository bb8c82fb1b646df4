#pragma once
#include "core/forms/telas.h"
#include "core/principal/contextooperacao.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdm.h"
#include "core/testing/sistematest.h"
#include "fiscal/printing/viscupom/visualizadorcupom.h"
#include "sales/registrovendas.h"

#include <initializer_list>

namespace nvx::sales::teste {

// The base of the order screen's tests: the shared lookups open, the sales screens
// and the coupon viewer registered, and the operation context and the main window's true value put back
// after each test.
class TelaPedidoTest : public nvx::testing::SistemaTest {
protected:
    void SetUp() override
    {
        SistemaTest::SetUp();
        antes_ = core::contexto();
        vTrue_ = core::principal().vTrue;
        core::principal().vTrue = QStringLiteral("true");
        dm_->AbreTabelasAuxiliares();
        core::limpaTelas();
        registraTelas();
        posprinter::registraVisualizadorCupom();
    }
    void TearDown() override
    {
        core::limpaTelas();
        core::contexto() = antes_;
        core::principal().vTrue = vTrue_;
        SistemaTest::TearDown();
    }
    void operacao(const QString& op, const QString& tipoCF, int nped = 0)
    {
        core::contexto().Op = op;
        core::contexto().vTipoCF = tipoCF;
        core::contexto().vNPED = nped;
    }
    // The tables read again, with the rows the test inserted.
    static void reabre(std::initializer_list<db::DataSet*> tabelas)
    {
        for (db::DataSet* t : tabelas) {
            t->close();
            t->open();
        }
    }

    core::ContextoOperacao antes_;
    QString vTrue_;
};

} // namespace nvx::sales::teste
