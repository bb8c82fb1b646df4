#pragma once
#include "core/forms/telas.h"
#include "core/principal/contextooperacao.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdm.h"
#include "core/testing/sistematest.h"
#include "fiscal/printing/viscupom/visualizadorcupom.h"
#include "invoicing/tfrmnfe.h"
#include "sales/registrovendas.h"

#include <QDir>
#include <QTemporaryDir>

#include <initializer_list>
#include <memory>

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

// While it lives: the issuing service of the run on a program folder of its own,
// the company (in homologation, its NF-e folder in that folder) issuing simulated
// documents (BASE.SIMULANFE), and series "1" with its NF-e counter at `numero`.
class EmissaoSimulada {
public:
    explicit EmissaoSimulada(int numero) : antes_(core::principal().Dirdados)
    {
        core::principal().Dirdados = pasta_.path() + QLatin1Char('/');
        QDir(pasta_.path()).mkpath(QStringLiteral("NFE"));
        db::Connection& c = core::DM->connection();
        c.exec(QStringLiteral("update empresa set dirnfe=?, homologacao=?, contingencia=0"),
               {QString(pasta_.path() + u"/NFE"), true});
        c.exec(QStringLiteral("update base set simulanfe=?"), {true});
        c.exec(QStringLiteral("insert into ctrdfe (filial, tpnf, serie, numero, imp) values ('001', 'NE', '1', ?, ?)"),
               {numero, false});
        for (db::DataSet* d : std::initializer_list<db::DataSet*>{&core::DM->Empr, &core::DM->Base}) {
            d->close();
            d->open();
        }
        core::principal().vSNFisc = QStringLiteral("1");
        servico_ = std::make_unique<invoicing::TFrmNFE>();
        invoicing::FrmNFE = servico_.get();
    }
    ~EmissaoSimulada()
    {
        invoicing::FrmNFE = nullptr;
        servico_.reset();
        core::principal().Dirdados = antes_;
    }
    EmissaoSimulada(const EmissaoSimulada&) = delete;
    EmissaoSimulada& operator=(const EmissaoSimulada&) = delete;

private:
    QTemporaryDir pasta_;
    QString antes_;
    std::unique_ptr<invoicing::TFrmNFE> servico_;
};

} // namespace nvx::sales::teste
