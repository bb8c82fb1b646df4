#pragma once
#include "core/forms/telas.h"
#include "core/principal/contextooperacao.h"
#include "core/sistema/tdm.h"
#include "core/testing/sistematest.h"
#include "orders/registroorders.h"
#include "parties/registropartes.h"

#include <QDateTime>

namespace nvx::testing {

// A database of quotes and orders: the logged-in user MARIA (rights as asked) in
// branch "001", products, stock rows, headers and items, written with bound values.
class PedidosTest : public SistemaTest {
protected:
    void SetUp() override
    {
        SistemaTest::SetUp();
        antes_ = core::contexto();
        exec(QStringLiteral("INSERT INTO EMPRESA (FILIAL, ORDEMPED) VALUES ('001', 'E')"));
        core::limpaTelas();
        parties::registraTelas();
        orders::registraTelas();
    }
    void TearDown() override
    {
        core::limpaTelas();
        core::contexto() = antes_;
        SistemaTest::TearDown();
    }

public:
    void usuario(bool vcli, bool admin = false)
    {
        exec(QStringLiteral("INSERT INTO US (NOME, VCLI, ADMIN) VALUES ('MARIA', ?, ?)"), {vcli, admin});
        core::DM->US.close();
        core::DM->US.open();
        core::DM->Empr.close();
        core::DM->Empr.open();
    }

    void livro(const QString& nbook, const QString& titulo, const QString& autor = QStringLiteral("AUTOR"))
    {
        exec(QStringLiteral("INSERT INTO LIVROS (NBOOK, TITLE, AUTHOR, EDITION, ANO, ISBN1, TPPROD, PRCUSTO, PUBLISHER)"
                            " VALUES (?, ?, ?, '1', '2020', ?, 'L', 10, 'ED0001')"),
             {nbook, titulo, autor, QString(QStringLiteral("9788500") + nbook)});
    }

    void estoque(const QString& nbook, int disp, int dp = 0, const QString& filial = QStringLiteral("001"))
    {
        exec(QStringLiteral("INSERT INTO ESTOQUE (NBOOK, FILIAL, DISP, DP) VALUES (?, ?, ?, ?)"), {nbook, filial, disp, dp});
    }

    // A header: number, kind, status, party, authorisation moment (invalid: none).
    void cabecalho(int nped, const QString& op, const QString& env, const QString& cliforn = QStringLiteral("CL0001"),
                   const QDateTime& autoriza = QDateTime(), const QString& filial = QStringLiteral("001"))
    {
        exec(QStringLiteral("INSERT INTO CTRPED (NPED, OP, ENV, CLIFORN, FILIAL, DTPED, DTAUTORIZA, VLOUTROS, VLACESS,"
                            " NSITE, ALUNO, ENTREGA, NARQ, PRIORI) VALUES (?, ?, ?, ?, ?, ?, ?, 0, 0, 0, 0, 0, 0, 0)"),
             {nped, op, env, cliforn, filial, QDateTime(QDate(2024, 3, 1), QTime(9, 0)),
              autoriza.isValid() ? QVariant(autoriza) : QVariant()});
    }

    // An item of a quote (ORC), a reservation (RESERVA) or a branch order (PEDFIL).
    void item(const char* tabela, int nped, const QString& nbook, int qtde, const QString& baixa = QString(),
              bool env = true, int qtbaixa = 0, double prunit = 10.0, const QString& filial = QStringLiteral("001"))
    {
        exec(QStringLiteral("INSERT INTO %1 (NPED, NBOOK, QTDE, QTBAIXA, BAIXA, ENV, PRUNIT, PRLISTA, FILIAL)"
                            " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)")
                 .arg(QString::fromLatin1(tabela)),
             {nped, nbook, qtde, qtbaixa, baixa, env, prunit, prunit, filial});
    }

    // Book 000001 with 5 in stock, of which quote 50 (authorised on day 1) holds 4 and
    // quote 100 (day 2, recorded as an order) asks 3; the branch's fulfilment table
    // holds quote 50's row.
    void filaDeUmLivro()
    {
        livro(QStringLiteral("000001"), QStringLiteral("LIVRO UM"));
        estoque(QStringLiteral("000001"), 5);
        cabecalho(50, QStringLiteral("O"), QStringLiteral("P"), QStringLiteral("CL0002"), momento(1));
        item("ORC", 50, QStringLiteral("000001"), 4, QStringLiteral("R"));
        cabecalho(100, QStringLiteral("O"), QStringLiteral("P"), QStringLiteral("CL0001"), momento(2));
        item("ORC", 100, QStringLiteral("000001"), 3, QStringLiteral("R"));
        exec(QStringLiteral("INSERT INTO AXATPED (FILIAL, NPED, NBOOK, QTDE) VALUES ('001', 50, '000001', 4)"));
    }

    static QDateTime momento(int dia, int hora = 10) { return QDateTime(QDate(2024, 3, dia), QTime(hora, 0)); }

private:
    core::ContextoOperacao antes_;
};

} // namespace nvx::testing
