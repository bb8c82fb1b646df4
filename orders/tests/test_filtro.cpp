/*
 * Checks which orders the list screen returns for each search criterion, running one table of
 * criteria over four modes. SetUp writes seven orders per mode with the same pattern of status,
 * date, party, salesperson and branch, their numbers shifted by the mode's base, so that one
 * expected list serves every mode. A test opens the screen with abre, fills the widgets, filters,
 * and compares the result of lista, which takes the base off again. Some quotes carry extra marks
 * for the web shop, a school and a student, which the second test relies on.
 */
#include "orders/tests/fixturepedidos.h"
#include "orders/tfrmedped.h"
#include "platform/db/query.h"
#include "platform/testing/printto.h"
#include "platform/testing/screendriver.h"
#include "platform/testing/scriptedui.h"

#include <QDialog>
#include <QTableView>
#include <gtest/gtest.h>

using nvx::core::contexto;
using nvx::orders::TFrmEdPed;
namespace drv = nvx::testing;

namespace {

// codigo is what goes into CTRPED.OP and tipoParte what goes into CLIFORN.TIPO for the parties of
// the mode. base keeps the order numbers apart: order 3 is 1003 as a quote and 3003 as a supplier
// order.
struct Modo {
    const char* op;
    const char* tipoCF;
    const char* caption; // the main window's caption, or none
    const char* codigo;
    const char* tipoParte;
    int base;
};

const Modo kModos[] = {
    {"Orçamento", "CL", nullptr, "O", "C", 1000},
    {"Reserva", "CL", nullptr, "R", "C", 2000},
    {"Pedido", "FF", nullptr, "P", "F", 3000},
    {"Ped Filial", "FI", nullptr, "X", "X", 4000},
};

class FiltroTest : public nvx::testing::PedidosTest {
protected:
    void SetUp() override
    {
        PedidosTest::SetUp();
        usuario(true);
        exec(QStringLiteral("INSERT INTO VENDEDOR (CODIGO, NOME) VALUES ('V1', 'VENDEDOR UM'), ('V2', 'VENDEDOR DOIS')"));
        for (const Modo& m : kModos) {
            // Quotes and reservations share the customers.
            for (const auto& [codigo, nome, cgc] :
                 {std::tuple{"PA0001", "ALFA 100% LIVROS", "12345678000199"}, std::tuple{"PB0001", "BETA_X", "98765432000155"}})
                if (m.codigo[0] != 'R')
                    exec(QStringLiteral("INSERT INTO CLIFORN (CODIGO, TIPO, NOME, CGC) VALUES (?, ?, ?, ?)"),
                         {QString::fromLatin1(codigo), QString::fromLatin1(m.tipoParte), QString::fromUtf8(nome),
                          QString::fromLatin1(cgc)});
            struct H {
                int n;
                const char* env;
                int dia, mes;
                const char* vend;
                const char* parte;
                const char* filial;
            };
            // Orders 1 to 5 are the March orders of branch 001, one for each status; of these the
            // odd ones belong to V1 and PA0001, the even ones to V2 and PB0001. Order 6 repeats
            // order 1 in February and order 7 repeats it in branch 002, so a filter that drops the
            // period or the branch shows an extra number.
            for (const H& h : {H{1, "", 5, 3, "V1", "PA0001", "001"}, H{2, "E", 10, 3, "V2", "PB0001", "001"},
                               H{3, "P", 15, 3, "V1", "PA0001", "001"}, H{4, "F", 20, 3, "V2", "PB0001", "001"},
                               H{5, "C", 25, 3, "V1", "PA0001", "001"}, H{6, "", 5, 2, "V1", "PA0001", "001"},
                               H{7, "", 5, 3, "V1", "PA0001", "002"}})
                exec(QStringLiteral("INSERT INTO CTRPED (NPED, OP, ENV, CLIFORN, FILIAL, DTPED, VENDEDOR, NSITE, ALUNO,"
                                    " NARQ, PRIORI) VALUES (?, ?, ?, ?, ?, ?, ?, 0, 0, 0, 0)"),
                     {m.base + h.n, QString::fromLatin1(m.codigo), QString::fromLatin1(h.env),
                      QString::fromLatin1(h.parte), QString::fromLatin1(h.filial),
                      QDateTime(QDate(2024, h.mes, h.dia), QTime(14, 30)), QString::fromLatin1(h.vend)});
        }
        // Quote 1002 came from the web shop; 1001 belongs to a school's event order;
        // 1003 is a student's.
        exec(QStringLiteral("UPDATE CTRPED SET NSITE=555 WHERE NPED=1002"));
        exec(QStringLiteral("UPDATE CTRPED SET INSTITUICAO='ES0001', NARQ=77 WHERE NPED=1001"));
        exec(QStringLiteral("UPDATE CTRPED SET ALUNO=5 WHERE NPED=1003"));
        exec(QStringLiteral("INSERT INTO CLIFORN (CODIGO, TIPO, NOME) VALUES ('ES0001', 'C', 'ESCOLA ALFA')"));
        exec(QStringLiteral("UPDATE CTRPED SET NDOCTO='5500000000004444' WHERE NPED=1002"));
        // NREG 5 is the student that quote 1003 points to; the name and grade given here come back
        // in the list's VisNome.
        exec(QStringLiteral("INSERT INTO ALUNOS (NREG, CODIGO, ESCOLA, NOME, SERIE) VALUES (5, 'PA0001', 'ES0001',"
                            " 'JOAO', '5 ANO')"));
    }

    // Hands the new screen back through f and keeps no hold on it, so the caller must take
    // ownership. A pointer already in f is overwritten, not deleted.
    void abre(TFrmEdPed*& f, const Modo& m)
    {
        contexto().Op = QString::fromUtf8(m.op);
        contexto().vTipoCF = QString::fromLatin1(m.tipoCF);
        f = new TFrmEdPed;
        if (m.caption)
            f->setWindowTitle(QString::fromUtf8(m.caption));
        f->show();
        // Typed after show(), so that March 2024 replaces whatever period the screen opened with.
        // The day comes first.
        drv::setText(*f, QStringLiteral("dtInicio"), QStringLiteral("01/03/2024"));
        drv::setText(*f, QStringLiteral("dtFim"), QStringLiteral("31/03/2024"));
    }

    // The numbers listed, less the mode's base.
    static std::vector<int> lista(TFrmEdPed& f, int base)
    {
        // The walk moves the cursor of the screen's own query and leaves it at the end. A closed
        // query gives the same empty list as one without rows, so an expected {} does not tell the
        // two apart.
        std::vector<int> r;
        nvx::db::Query& p = f.Pedidos();
        if (!p.active())
            return r;
        for (p.first(); !p.eof(); p.next())
            r.push_back(p[QStringLiteral("nped")].asInteger() - base);
        // The expected lists are ascending, so the order in which the screen sorts its rows plays
        // no part in the comparison.
        std::sort(r.begin(), r.end());
        return r;
    }
};

// nped is the order number without the mode's base, and is typed only when not empty. geral picks
// the trigger: true clicks BtnFiltrar, false presses Enter in the name box.
struct Criterio {
    const char* nome;
    const char* nped;
    const char* pesquisa; // search kind
    const char* texto;
    const char* status;
    const char* vendedor; // combo text, or empty for none
    bool geral;
    std::vector<int> esperado;
    bool soClientes = false; // the salesperson applies to quotes and reservations only
};

// Every criterion alone in every mode, with the operation code and branch always
// applied; the order number overriding period, status and salesperson; Enter
// refreshing without the name condition; names taken literally.
TEST_P(FiltroTest, EachCriterionInEveryMode)
{
    nvx::testing::ScopedUi ui;
    // The names are ALFA 100% LIVROS and BETA_X. As a wildcard, 0%L would match the first; taken
    // literally it finds nothing, because a space stands between the % and the L. The CNPJ is
    // typed with punctuation but stored as digits, so 98.765.432/0001-55 has to reach
    // 98765432000155. Finalizados covers two statuses, F and C. Order 6 is outside the period and
    // belongs to V1, yet its number finds it with V2 chosen; order 7 stays out because the branch
    // still applies.
    const std::vector<Criterio> criterios = {
        {"período", "", "Nome", "", "Todos", "", true, {1, 2, 3, 4, 5}},
        {"abertos", "", "Nome", "", "Abertos", "", true, {1}},
        {"enviados", "", "Nome", "", "Enviados", "", true, {2}},
        {"finalizados por texto", "", "Nome", "", "Finalizados", "", true, {4, 5}},
        {"nome com %", "", "Nome", "100%", "Todos", "", true, {1, 3, 5}},
        {"% literal", "", "Nome", "0%L", "Todos", "", true, {}},
        {"_ literal", "", "Nome", "A_X", "Todos", "", true, {2, 4}},
        {"Enter não aplica o nome", "", "Nome", "BETA", "Todos", "", false, {1, 2, 3, 4, 5}},
        {"código", "", "Código", "PB", "Todos", "", true, {2, 4}},
        {"CPF/CNPJ", "", "CPF/CNPJ", "98.765.432/0001-55", "Todos", "", true, {2, 4}},
        {"vendedor", "", "Nome", "", "Todos", "V1 - VENDEDOR UM", true, {1, 3, 5}, true},
        {"número sobrepõe o resto", "6", "Nome", "", "Abertos", "V2 - VENDEDOR DOIS", true, {6}, true},
        {"número sobrepõe o status", "6", "Nome", "", "Enviados", "", true, {6}},
        {"número de outra filial", "7", "Nome", "", "Todos", "", true, {}},
    };
    for (const Modo& m : kModos) {
        const bool clientes = m.codigo[0] == 'O' || m.codigo[0] == 'R';
        for (const Criterio& c : criterios) {
            if (c.soClientes && !clientes)
                continue;
            SCOPED_TRACE(std::string(m.op) + " / " + c.nome);
            TFrmEdPed* f = nullptr;
            abre(f, m);
            // The screen is destroyed at the end of the round, so each criterion starts from a
            // newly opened one.
            std::unique_ptr<TFrmEdPed> dono(f);
            if (*c.nped)
                drv::setText(*f, QStringLiteral("EdtPesquisa"), QString::number(m.base + QString::fromLatin1(c.nped).toInt()));
            drv::setText(*f, QStringLiteral("RGPesq"), QString::fromUtf8(c.pesquisa));
            drv::setText(*f, QStringLiteral("EdtNome"), QString::fromUtf8(c.texto));
            drv::setText(*f, QStringLiteral("RGMostrar"), QString::fromUtf8(c.status));
            if (*c.vendedor)
                drv::setText(*f, QStringLiteral("DBVendedor"), QString::fromUtf8(c.vendedor));
            // Enter leaves the name out: with BETA typed, all five orders come back instead of
            // only 2 and 4.
            if (c.geral)
                drv::click(*f, QStringLiteral("BtnFiltrar"));
            else
                drv::pressKey(drv::child<QWidget>(*f, QStringLiteral("EdtNome")), Qt::Key_Return);
            EXPECT_EQ(lista(*f, m.base), c.esperado);
            // A number of another kind is not listed in this one.
            if (c.nped[0] == '6') {
                // Both numbers exist: 2006 is a reservation, asked for in the quote list, and 1006
                // is a quote, asked for in the other modes. The empty answer therefore comes from
                // the operation code and not from a missing order.
                drv::setText(*f, QStringLiteral("EdtPesquisa"), QString::number(m.base == 1000 ? 2006 : 1006));
                drv::click(*f, QStringLiteral("BtnFiltrar"));
                EXPECT_EQ(lista(*f, m.base), std::vector<int>{});
            }
        }
    }
    // Several criteria above find nothing, and even an empty result must not raise a message.
    EXPECT_TRUE(ui.texts().isEmpty()) << ui.texts().join(QLatin1Char('|')).toStdString();
}

// The quote mode's own kinds: "Pedidos", school (alone and with the event-order
// number), student picked on the students screen; and the web shop's list.
TEST_P(FiltroTest, QuoteSchoolStudentAndWebShop)
{
    nvx::testing::ScopedUi ui;
    TFrmEdPed* f = nullptr;
    abre(f, kModos[0]);
    std::unique_ptr<TFrmEdPed> dono(f);
    drv::setText(*f, QStringLiteral("RGMostrar"), QStringLiteral("Pedidos"));
    drv::click(*f, QStringLiteral("BtnFiltrar"));
    // Order 3 is the one with status P.
    EXPECT_EQ(lista(*f, 1000), std::vector<int>{3});
    drv::setText(*f, QStringLiteral("RGMostrar"), QStringLiteral("Todos"));
    drv::click(*f, QStringLiteral("BtnFiltrar"));
    // Typing a name sorts the list by name and goes to the first that begins with it.
    drv::setText(*f, QStringLiteral("EdtNome"), QStringLiteral("BE"));
    EXPECT_EQ(f->Pedidos()[QStringLiteral("nome")].asString(), QStringLiteral("BETA_X"));
    // The three orders of ALFA 100% LIVROS sort before the two of BETA_X, so the first BETA_X is
    // record 4, counted from 1.
    EXPECT_EQ(f->Pedidos().recNo(), 4);
    // Emptied so that BE cannot narrow the searches that follow.
    drv::setText(*f, QStringLiteral("EdtNome"), QString());

    drv::setText(*f, QStringLiteral("RGPesq"), QStringLiteral("Escola"));
    EXPECT_TRUE(drv::child<QWidget>(*f, QStringLiteral("nnvfair")).isVisible());
    // ES000 is only the beginning of a code and shows no name; the label is filled once the whole
    // code is there.
    drv::setText(*f, QStringLiteral("EdtEscola"), QStringLiteral("ES000"));
    EXPECT_EQ(drv::text(*f, QStringLiteral("LblEscola")), QString());
    drv::setText(*f, QStringLiteral("EdtEscola"), QStringLiteral("ES0001"));
    EXPECT_EQ(drv::text(*f, QStringLiteral("LblEscola")), QStringLiteral("ESCOLA ALFA"));
    drv::click(*f, QStringLiteral("BtnFiltrar"));
    EXPECT_EQ(lista(*f, 1000), std::vector<int>{1});
    // The number narrows the school's orders further: quote 1001 carries NARQ 77, so 78 finds
    // nothing and 77 finds it again.
    drv::setText(*f, QStringLiteral("nnvfair"), QStringLiteral("78"));
    drv::click(*f, QStringLiteral("BtnFiltrar"));
    EXPECT_EQ(lista(*f, 1000), std::vector<int>{});
    drv::setText(*f, QStringLiteral("nnvfair"), QStringLiteral("77"));
    drv::click(*f, QStringLiteral("BtnFiltrar"));
    EXPECT_EQ(lista(*f, 1000), std::vector<int>{1});
    // An empty school code is refused with a message, not taken to mean every school.
    drv::setText(*f, QStringLiteral("EdtEscola"), QString());
    drv::click(*f, QStringLiteral("BtnFiltrar"));
    EXPECT_EQ(ui.lastText(), QStringLiteral("Digite/Selecione a escola para filtrar"));

    drv::setText(*f, QStringLiteral("RGPesq"), QStringLiteral("Aluno"));
    EXPECT_FALSE(drv::child<QWidget>(*f, QStringLiteral("EdtEscola")).isEnabled());
    EXPECT_FALSE(drv::child<QWidget>(*f, QStringLiteral("nnvfair")).isVisible());
    // Queued before BtnEscola is clicked, because the students dialog runs within that click. The
    // handler searches by the start of the name and makes the row found current before it clicks
    // BtnSelecionar.
    ui.onModal([](QDialog& d) {
        drv::setText(d, QStringLiteral("EdtPesquisa"), QStringLiteral("JO"));
        drv::pressKey(drv::child<QWidget>(d, QStringLiteral("EdtPesquisa")), Qt::Key_Return);
        auto& g = drv::child<QTableView>(d, QStringLiteral("GrdManutencao"));
        g.setCurrentIndex(g.model()->index(0, 0));
        drv::click(d, QStringLiteral("BtnSelecionar"));
        return -1;
    });
    drv::click(*f, QStringLiteral("BtnEscola"));
    EXPECT_EQ(drv::text(*f, QStringLiteral("LblEscola")), QStringLiteral("JOAO"));
    drv::click(*f, QStringLiteral("BtnFiltrar"));
    EXPECT_EQ(lista(*f, 1000), std::vector<int>{3});
    // VisNome joins the customer's name, the student's name and the grade.
    EXPECT_EQ(f->Pedidos()[QStringLiteral("VisNome")].asString(), QStringLiteral("ALFA 100% LIVROS / JOAO / 5 ANO"));

    // The web shop's list: only headers with a web-shop number, also by that number.
    TFrmEdPed* s = nullptr;
    // kModos is constant, so the caption goes on a copy. The operation code and the base stay
    // those of the quotes, which is why 1000 is still taken off below.
    Modo site = kModos[0];
    site.caption = "Site - Orçamentos/Pedidos";
    abre(s, site);
    std::unique_ptr<TFrmEdPed> donoSite(s);
    drv::click(*s, QStringLiteral("BtnFiltrar"));
    // Quote 1002 is the only one whose NSITE is not 0.
    EXPECT_EQ(lista(*s, 1000), std::vector<int>{2});
    // The card number of the payment is masked in the list.
    auto& grade = drv::child<QTableView>(*s, QStringLiteral("GrdManutencao"));
    EXPECT_FALSE(grade.isColumnHidden(9));
    // The stored number has 16 digits: twelve turn into asterisks and the last four stay.
    EXPECT_EQ(grade.model()->index(0, 9).data().toString(), QStringLiteral("************4444"));
    // One more than the 555 of quote 1002, so the list must come back empty.
    drv::setText(*s, QStringLiteral("EdtSite"), QStringLiteral("556"));
    drv::click(*s, QStringLiteral("BtnFiltrar"));
    EXPECT_EQ(lista(*s, 1000), std::vector<int>{});
}

// Typed numbers that are not whole numbers and dates that are not dates stop the
// filter with their message, the cursor on the offending field.
TEST_P(FiltroTest, BadNumbersAndDatesAreRefused)
{
    nvx::testing::ScopedUi ui;
    TFrmEdPed* f = nullptr;
    Modo site = kModos[0];
    // The web shop's list is used because EdtSite is hidden in the other modes; here a single kind
    // of screen covers all four fields.
    site.caption = "Site - Orçamentos/Pedidos";
    abre(f, site);
    std::unique_ptr<TFrmEdPed> dono(f);
    struct Caso {
        const char* campo;
        const char* texto;
        const char* mensagem;
    };
    // 1.5 is a number but not a whole one, and 31/02/2024 has the form of a date without being
    // one, so a check of the characters alone would let both through.
    for (const Caso& c : {Caso{"EdtPesquisa", "12a", "Número inválido"}, Caso{"EdtPesquisa", "1.5", "Número inválido"},
                          Caso{"EdtSite", "x", "Número inválido"}, Caso{"dtInicio", "31/02/2024", "Data inválida"},
                          Caso{"dtFim", "abc", "Data inválida"}}) {
        SCOPED_TRACE(c.campo);
        // A new screen for each case, so that the bad text of the one before is gone. The previous
        // screen is still alive at this point and is deleted by the reset() that follows.
        abre(f, site);
        dono.reset(f);
        drv::setText(*f, QString::fromLatin1(c.campo), QString::fromUtf8(c.texto));
        ui.clearMessages();
        drv::click(*f, QStringLiteral("BtnFiltrar"));
        EXPECT_EQ(ui.lastText(), QString::fromUtf8(c.mensagem));
        // hasFocus() is true only in the active window. Offscreen the window may not be active,
        // and then the position of the cursor is not checked.
        EXPECT_TRUE(drv::child<QWidget>(*f, QString::fromLatin1(c.campo)).hasFocus() || !f->isActiveWindow());
    }
}

// TEST_P only defines the tests; this line gives them the parameter they run with, and without it
// there would be no instance to run.
NVX_INSTANTIATE_DB_TEST(FiltroTest);

} // namespace
