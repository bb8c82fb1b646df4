/*
 * Gives the reservation tests a seeded base, short writers for the rows they need and scripted
 * behaviour for the modal screens. A test adds products, stock, headers and items, queues what
 * each dialog should do, and then opens the screen by name. The writers insert straight into the
 * tables and adjust nothing else, so a test has to write stock figures that agree with its own
 * reservations and orders. A dialog's handler must be queued before the action that shows the
 * dialog.
 */
#pragma once
#include "core/forms/listamarcacao.h"
#include "core/forms/telas.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdm.h"
#include "orders/registroorders.h"
#include "orders/reservas/registroreservas.h"
#include "platform/testing/screendriver.h"
#include "platform/testing/scriptedui.h"
#include "sales/pedido/telapedido.h"
#include "sales/tests/telapedidotest.h"

#include <QDateTime>
#include <gtest/gtest.h>

namespace nvx::testing {

// A branch "001" (and "002") with products, stock rows, supplier orders and
// reservations written with bound values; the follow-up screens registered and the
// message boxes scripted.
class ReservasTest : public nvx::sales::teste::TelaPedidoTest {
protected:
    void SetUp() override
    {
        // Runs first because the statements and datasets below rely on what the base class
        // prepares.
        TelaPedidoTest::SetUp();
        orders::registraTelas();
        orders::registraTelasReservas();
        core::principal().vFilial = QStringLiteral("001");
        core::principal().vUsuario = QStringLiteral("MARIA");
        exec("insert into empresa (filial, nfe, estado) values ('001', ?, 'SP')", {true});
        // Kind F rows are suppliers, C customers and X branches, whose codes equal their filial.
        // The second customer has no contact, which lets a test check the panel with phones only.
        exec("insert into cliforn (codigo, tipo, nome, shortn, descn, estado, contato, telres, telcom) values "
             "('ED0001','F','EDITORA UM','EDUM',0,'SP','JOSE','1111','2222'), "
             "('ED0002','F','EDITORA DOIS','EDDOIS',0,'SP','','',''), "
             "('CL0001','C','CLIENTE UM','CLUM',0,'SP','ANA','3333','4444'), "
             "('CL0002','C','CLIENTE DOIS','CLDOIS',0,'SP','','5555','6666'), "
             "('001','X','MATRIZ','MAT',0,'SP','','',''), ('002','X','FILIAL CENTRO','CEN',0,'SP','','','')");
        // At this rate a product listed at 30 in D costs 150 in reais.
        exec("insert into moedas (codigo, nome, valor) values ('D', 'DOLAR', 5)");
        // Opened again so that these datasets see the rows just inserted by plain SQL.
        reabre({&dm_->Empr, &dm_->Filial, &dm_->Moedas});
    }

    void produto(const QString& nbook, const QString& isbn = QString(), double list = 100, const QString& moeda = QStringLiteral("R$"),
                 double disc = 0, int estmin = 0, const QString& publisher = QStringLiteral("ED0001"))
    {
        // Without an ISBN one is made from the product code: 000001 gives 9788500000100, 13 digits
        // and distinct for each six-digit code. The list price also serves as selling price, and
        // half of it as cost, so 100 gives 50. The publisher doubles as supplier.
        exec("insert into livros (nbook, isbn1, author, title, edition, ano, moeda, list, sellpr, disc, prcusto, supplier, "
             "publisher, tpprod, di, estmin, statcd) values (?,?,'AUTOR',?,'1','2020',?,?,?,?,?,?,?,'L','D',?,'')",
             {nbook, isbn.isEmpty() ? QString(QStringLiteral("97885") + nbook + QStringLiteral("00")) : isbn,
              QString(QStringLiteral("LIVRO ") + nbook), moeda, list, list, disc, list / 2, publisher, publisher, estmin});
    }
    void estoque(const QString& nbook, const QString& filial, int disp, int qtped = 0, int reserva = 0, int dp = 0,
                 int exame = 0, int ev = 0)
    {
        // The parameters follow another order than the columns: after disp come qtped and reserva,
        // so a call ending in 10, 0, 5 means 10 available, none on order and 5 reserved.
        exec("insert into estoque (nbook, filial, di, disp, dp, reserva, qtped, exame, consig, ev, qtsep) "
             "values (?,?,'D',?,?,?,?,?,0,?,0)",
             {nbook, filial, disp, dp, reserva, qtped, exame, ev});
    }
    int estoqueDe(const char* coluna, const QString& nbook, const QString& filial = QStringLiteral("001"))
    {
        // A column name cannot be a bound value, so it goes into the text; pass a plain column
        // name.
        return conta(QStringLiteral("select %1 from estoque where nbook = ? and filial = ?").arg(QLatin1String(coluna)),
                     {nbook, filial});
    }
    // A header of operation `op` ("P" supplier order, "R" reservation) of the branch.
    void cabecalho(int nped, const QString& op, const QString& env, const QString& cliforn, int dia = 1,
                   const QString& filial = QStringLiteral("001"))
    {
        // The day falls in March 2024 and decides which header is older, which matters to lists
        // sorted oldest first; it must be from 1 to 31.
        exec("insert into ctrped (nped, op, env, cliforn, filial, dtped, vendedor, entrega, vloutros, vlacess, nsite, aluno, "
             "narq, priori) values (?,?,?,?,?,?,'V01',0,0,0,0,0,0,0)",
             {nped, op, env, cliforn, filial, QDateTime(QDate(2024, 3, dia), QTime(9, 0))});
    }
    // An item of `tabela` ("pedfor" or "reserva"); answers its NREG.
    qint64 item(const char* tabela, int nped, const QString& nbook, int qtde, int qtbaixa = 0,
                const QString& baixa = QString(), const QString& filial = QStringLiteral("001"), double prlista = 100,
                double prunit = 90)
    {
        // An empty baixa is stored as null, which leaves the item open. The default prices, 100
        // and 90, amount to a discount of 10 percent.
        exec(QStringLiteral("insert into %1 (nped, nbook, qtde, qtbaixa, baixa, prlista, prunit, desconto, vlvenda, di, "
                            "filial, shortn, env) values (?,?,?,?,?,?,?,0,0,'D',?,'EDUM',?)")
                 .arg(QLatin1String(tabela)),
             {nped, nbook, qtde, qtbaixa, baixa.isEmpty() ? QVariant() : QVariant(baixa), prlista, prunit, filial, true});
        // The highest number belongs to the row just inserted as long as numbers ascend and nobody
        // else inserts in between.
        return scalar(QStringLiteral("select max(nreg) from %1").arg(QLatin1String(tabela))).toLongLong();
    }
    // A to-order row of the branch.
    qint64 aPedir(const QString& nbook, int qtde, const QString& filial = QStringLiteral("001"))
    {
        // The order number 0 sets this row apart from an ordered item, and no header is written
        // for it. The branch is also entered as the origin.
        exec("insert into pedfor (nped, nbook, qtde, qtbaixa, prlista, prunit, desconto, vlvenda, di, filial, filorigem, "
             "shortn, priori) values (0,?,?,0,100,100,0,0,'D',?,?,'EDUM',0)",
             {nbook, qtde, filial, filial});
        return scalar("select max(nreg) from pedfor").toLongLong();
    }
    QString env(int nped) { return scalar("select env from ctrped where nped = ?", {nped}).toString(); }

    // Marks the listed row of `campo` = `valor`.
    static void marcaLinha(core::ListaMarcacao& lista, const QString& campo, const QVariant& valor)
    {
        db::MemDataSet& l = lista.Lista;
        for (l.first(); !l.eof(); l.next())
            if (l[campo].value().toString().trimmed() == valor.toString()) {
                // Acts on the row the cursor stands on, so the search must stop there. Only the
                // first match is marked.
                lista.alterna();
                return;
            }
        // Records the failure without stopping the test, so later checks may fail as a
        // consequence.
        ADD_FAILURE() << "sem a linha " << valor.toString().toStdString();
    }
    static QStringList coluna(core::ListaMarcacao& lista, const QString& campo) { return coluna(lista.Lista, campo); }
    static QStringList coluna(db::DataSet& l, const QString& campo)
    {
        // The walk leaves the cursor past the last row; a test that needs a current row has to
        // move to one afterwards. Values are trimmed so that padded columns compare equal to plain
        // text.
        QStringList r;
        for (l.first(); !l.eof(); l.next())
            r << l[campo].value().toString().trimmed();
        return r;
    }

    // What a posting needs: the base row, cash, the state's rates and the book type.
    void lojaQueVende()
    {
        exec("insert into base (codigo) values ('1')");
        exec("insert into fpg (codigo, nome, ctarec, tipopg, tpag, dc, ativo, parc) "
             "values ('R$', 'Dinheiro', ?, 'R$', '01', 'C', ?, 'N')",
             {false, true});
        exec("insert into tabicms (codigo, nome, aliq, aliqint) values ('SP', 'SAO PAULO', 7, 18)");
        exec("insert into tipo_produto (codigo, nome, classfisc, cstnac, csosn, un, origem, icms) "
             "values ('L', 'LIVRO', '49019900', '00', '102', 'UN', 0, 18)");
        // The posting reads these tables through the shared datasets, so they are opened again
        // after the inserts.
        reabre({&dm_->Base, &dm_->FPG, &dm_->Tipo_Produto});
    }
    // The order screen's next run saves it (the print question answered "save only").
    void gravaNaTelaDoPedido()
    {
        // Call this before the click that opens the order screen. The print question appears while
        // BtnGravarClick is still running, so its handler is queued inside the outer one, just
        // before the save. A refused save fails the test and shows the messages that were given.
        ui_.onModal([this](QDialog&) {
            ui_.onModal([](QDialog& pergunta) {
                nvx::testing::click(pergunta, QStringLiteral("BtnOK"));
                return -1;
            });
            EXPECT_TRUE(sales::TelaPedidoAberta()->BtnGravarClick()) << ui_.texts().join('|').toStdString();
            return int(ui::mrOk);
        });
    }

    // Opens `tela` by name as the main window's command does, runs `passos` while it is shown.
    template <class Tela>
    void abre(const QString& tela, const std::function<void(Tela&)>& passos)
    {
        // The handler can hold references to the arguments because the modal run ends before this
        // function returns. If the name opens a screen of another class, the cast throws instead
        // of running the steps on it.
        ui_.onModal([&](QDialog& d) {
            passos(dynamic_cast<Tela&>(d));
            return int(ui::mrCancel);
        });
        core::abreTela({tela, {}}, QStringLiteral("teste"));
    }

    ScopedUi ui_;
};

} // namespace nvx::testing
