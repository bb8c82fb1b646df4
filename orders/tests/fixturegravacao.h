/*
 * Prepares a database holding one quote ready to be recorded, and lets a test drive its result
 * screen with no person at the keyboard. SetUp adds customers, payment kinds and prices to what
 * PedidosTest made, then registers answers for the two payment dialogs. A test sets the answer
 * fields, opens the screen through `abre` or `grava`, and afterwards looks at the tables or at
 * what the dialogs stored. The dialogs read those fields when they open, so they must be set
 * before the screen is driven. Planned failures and table snapshots serve the tests of a recording
 * that breaks halfway.
 */
#pragma once
#include "core/forms/telas.h"
#include "core/principal/contextooperacao.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdm.h"
#include "fiscal/printing/viscupom/visualizadorcupom.h"
#include "orders/tests/fixturepedidos.h"
#include "orders/tfrmatorc.h"
#include "platform/db/query.h"
#include "platform/testing/scriptedui.h"
#include "sales/pedido/parcelas.h"
#include "sales/registrovendas.h"

#include <QDialog>
#include <functional>
#include <initializer_list>
#include <utility>
#include <vector>

namespace nvx::testing {

// Quote 100 of customer CL0001 in branch 001 with two marked rows: book 000001 (2 of
// 5 in stock) and book 000002 (3, no stock row). The payment dialogs answer what
// the test queues, the order screen and the other sales screens are registered, and
// the result screen is opened and driven by `abre`.
class GravacaoTest : public PedidosTest {
protected:
    void SetUp() override
    {
        // The base goes first: it inserts the EMPRESA row that the UPDATE below changes.
        PedidosTest::SetUp();
        // Kept because core::principal() outlives the test; TearDown writes the old value back.
        vTrue_ = core::principal().vTrue;
        core::principal().vTrue = QStringLiteral("true");
        dm_->AbreTabelasAuxiliares();
        sales::registraTelas();
        posprinter::registraVisualizadorCupom();
        exec(QStringLiteral("UPDATE EMPRESA SET ESTADO='SP', VLBOLSITE=2.5"));
        exec(QStringLiteral("INSERT INTO BASE (CODIGO) VALUES ('1')"));
        exec(QStringLiteral("INSERT INTO CLIFORN (CODIGO, TIPO, NOME, ESTADO, FJ) VALUES ('CL0001', 'C', 'LIVRARIA"
                            " CENTRAL', 'SP', 'F'), ('CL0002', 'C', 'OUTRO CLIENTE', 'SP', 'F')"));
        // The bound values go in pairs, CTAREC then ATIVO, one pair per row: R$ and EX get false
        // and true, CC and BR get true and true. A new row needs its pair at the same place in the
        // list.
        exec(QStringLiteral("INSERT INTO FPG (CODIGO, NOME, CTAREC, TIPOPG, TPAG, DC, ATIVO, PARC) VALUES"
                            " ('R$', 'Dinheiro', ?, 'R$', '01', 'C', ?, 'N'), ('CC', 'Cartao', ?, 'CC', '03', 'C', ?, 'S'),"
                            " ('BR', 'Boleto', ?, 'BR', '15', 'C', ?, 'S'), ('EX', 'Exame', ?, 'EX', '99', 'C', ?, 'N')"),
             {false, true, true, true, true, true, false, true});
        exec(QStringLiteral("INSERT INTO STSITE (CODIGO, NOME) VALUES (2, 'AUTORIZADO'), (3, 'BOLETO PAGO'),"
                            " (12, 'AGUARDANDO')"));
        livro(QStringLiteral("000001"), QStringLiteral("LIVRO UM"));
        livro(QStringLiteral("000002"), QStringLiteral("LIVRO DOIS"));
        // There is no WHERE, so this must follow both livro calls to price both books.
        exec(QStringLiteral("UPDATE LIVROS SET LIST=10, SELLPR=10, DI='D'"));
        novoOrcamento();
        core::principal().vNCaixa = QStringLiteral("01");
        // The down-payment dialog and the payment dialog answer what the test queued.
        core::registraEscolha(QStringLiteral("TFrmSinal"), [this](const core::PresetTela&, QWidget*) {
            // The fields are read through `this` at each opening, so a test may change them after
            // SetUp and even between two openings.
            ++dialogosSinal_;
            return QVariantMap{{QStringLiteral("ModalResult"), sinalOk_ ? 1 : 2},
                               {QStringLiteral("valor"), sinal_},
                               {QStringLiteral("DBFpg"), fpgSinal_},
                               {QStringLiteral("DBParc"), parcSinal_}};
        });
        core::registraEscolha(QStringLiteral("TFrmFat"), [this](const core::PresetTela& p, QWidget*) {
            fat_.push_back(p);
            // Rows left by an earlier opening go first, or the queued payments would be added to
            // them.
            sales::EsvaziaPagamentos();
            for (const auto& [tipo, valor] : pagamentos_) {
                core::DM->AxPgto.append();
                core::DM->AxPgto[QStringLiteral("TIPO")] = tipo;
                core::DM->AxPgto[QStringLiteral("NDOCTO")] = QStringLiteral("DOC");
                core::DM->AxPgto[QStringLiteral("DATA")] = QDateTime(QDate(2026, 12, 17), QTime(0, 0));
                core::DM->AxPgto[QStringLiteral("VALOR")] = valor;
                core::DM->AxPgto.post();
            }
            return QVariantMap{{QStringLiteral("ModalResult"), 1}, {QStringLiteral("vlTroco"), 0.0}};
        });
    }
    void TearDown() override
    {
        core::principal().vTrue = vTrue_;
        PedidosTest::TearDown();
    }

    // Quote 100 as it was before any recording, alone with its stock.
    void novoOrcamento()
    {
        // Books, customers and payment kinds are not in this list, so a test may call this again
        // midway and get the same quote back.
        for (const char* t : {"CTRPED", "ORC", "RESERVA", "MOVFIN", "CAIXA", "ESTOQUE", "PEDFOR", "LOGSITE", "AUDITORIA",
                              "CREDCL"})
            exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(t)));
        estoque(QStringLiteral("000001"), 5);
        cabecalho(100, QStringLiteral("O"), QString());
        exec(QStringLiteral("UPDATE CTRPED SET VENDEDOR='ANA', NDOCTO='' WHERE NPED=100"));
        // The defaults of `item` leave both rows marked, with BAIXA empty and a price of 10, so
        // the quote's items are worth 2 x 10 + 3 x 10 = 50.
        item("ORC", 100, QStringLiteral("000001"), 2);
        item("ORC", 100, QStringLiteral("000002"), 3);
    }

    // The user MARIA with the rights given, the company's settings read again.
    void direitos(bool vcli, bool bxrecsite, bool admin = false)
    {
        exec(QStringLiteral("DELETE FROM US"));
        // The bound order is VCLI, ADMIN, BXRECSITE, which differs from the order of the
        // parameters.
        exec(QStringLiteral("INSERT INTO US (NOME, VCLI, ADMIN, BXRECSITE) VALUES ('MARIA', ?, ?, ?)"),
             {vcli, admin, bxrecsite});
        reabre();
    }
    void empresa(const char* coluna, bool ligado)
    {
        // A column name cannot be bound, so it goes into the SQL text; only the value is a
        // parameter.
        exec(QStringLiteral("UPDATE EMPRESA SET %1=?").arg(QLatin1String(coluna)), {ligado});
        reabre();
    }
    void reabre()
    {
        // These data sets stay open during a test and are opened again so that they read the rows
        // just written by SQL.
        for (db::DataSet* t : std::initializer_list<db::DataSet*>{&core::DM->US, &core::DM->Empr, &core::DM->FPG}) {
            t->close();
            t->open();
        }
    }

    // Opens the result of quote `nped`, runs `roteiro` while it is shown and leaves it
    // (its closing runs).
    void abre(int nped, const std::function<void(orders::TFrmAtOrc&)>& roteiro)
    {
        // The script is queued before the call that opens the screen, since that call returns only
        // after the dialog closes. The cast is unchecked: the next modal dialog must be the result
        // screen.
        ui_.onModal([roteiro](QDialog& d) {
            roteiro(static_cast<orders::TFrmAtOrc&>(d));
            return 2;
        });
        orders::AbreResultadoOrcamento(nped);
    }
    // Records the result with "&Gravar" answered Yes; answers whether the screen went
    // to order mode.
    bool grava(int nped = 100)
    {
        bool pedido = false;
        abre(nped, [&](orders::TFrmAtOrc& f) {
            // The answer is queued before the click because the question is asked inside
            // BtnGravarClick. The mode is read here, while the screen still exists.
            ui_.answer(nvx::ui::Yes);
            f.BtnGravarClick();
            pedido = f.EmModoPedido();
        });
        return pedido;
    }

    // Every row of the tables recording may write, for comparing before and after.
    QStringList retrato()
    {
        return retratoDe({"CTRPED", "ORC", "MOVFIN", "CAIXA", "ESTOQUE", "PEDFOR", "LOGSITE", "AUDITORIA"});
    }
    QStringList retratoDe(std::initializer_list<const char*> tabelas)
    {
        QStringList r;
        for (const char* t : tabelas) {
            db::Query q(&conn());
            q.setSql(QStringLiteral("SELECT * FROM %1").arg(QLatin1String(t)));
            q.open();
            QStringList linhas;
            for (; !q.eof(); q.next()) {
                QStringList campos;
                for (int i = 0; i < q.fieldCount(); ++i)
                    campos << q.field(i).asString();
                linhas << campos.join(QLatin1Char('|'));
            }
            // The SELECT has no ORDER BY, so the rows are sorted to make two snapshots comparable.
            // Rows a|b and c|d of table T give "T:a|b;c|d", and an empty table gives "T:".
            linhas.sort();
            r << QLatin1String(t) + QLatin1Char(':') + linhas.join(QLatin1Char(';'));
        }
        return r;
    }

    // Every `evento` ("INSERT", "UPDATE", "DELETE") on `tabela` fails until semFalha().
    void falhaEm(const QString& tabela, const QString& evento)
    {
        // Remembered because PostgreSQL needs the table name to drop a trigger. Only the last
        // table is kept and the trigger name is fixed, so call semFalha() before planning another
        // failure.
        tabelaFalha_ = tabela;
        if (isPostgres()) {
            exec(QStringLiteral("CREATE OR REPLACE FUNCTION falha_gravacao() RETURNS trigger AS $$ BEGIN RAISE"
                                " EXCEPTION 'falha planejada'; END $$ LANGUAGE plpgsql"));
            exec(QStringLiteral("CREATE TRIGGER falha BEFORE %1 ON %2 FOR EACH ROW EXECUTE FUNCTION falha_gravacao()")
                     .arg(evento, tabela));
        } else {
            // The trigger fires per row, so a statement that touches no row still succeeds.
            exec(QStringLiteral("CREATE TRIGGER falha BEFORE %1 ON %2 BEGIN SELECT RAISE(ABORT, 'falha planejada'); END")
                     .arg(evento, tabela));
        }
    }
    void semFalha()
    {
        // On PostgreSQL the function stays behind; CREATE OR REPLACE lets the next falhaEm define
        // it again.
        exec(isPostgres() ? QStringLiteral("DROP TRIGGER falha ON %1").arg(tabelaFalha_) : QStringLiteral("DROP TRIGGER falha"));
    }

    ScopedUi ui_;
    QString vTrue_;
    bool sinalOk_ = true;
    double sinal_ = 0;
    QString fpgSinal_ = QStringLiteral("R$");
    int parcSinal_ = 1;
    int dialogosSinal_ = 0;
    // Pairs of TIPO and VALOR, one AxPgto row each. The dialog does not empty the list, so a
    // second opening writes the same payments again.
    std::vector<std::pair<QString, double>> pagamentos_;
    // What the caller handed to TFrmFat, one entry per opening, in order.
    std::vector<core::PresetTela> fat_;
    QString tabelaFalha_;
};

} // namespace nvx::testing
