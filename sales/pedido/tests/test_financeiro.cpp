// Instalments laid out in the payment buffer, and the cash and financial rows written
// from it, as a table of the posting's cases. Both engines.
#include "core/principal/contextooperacao.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdm.h"
#include "core/testing/sistematest.h"
#include "platform/base/installsettings.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "sales/pedido/financeiro.h"
#include "sales/pedido/parcelas.h"
#include <gtest/gtest.h>
#include <functional>

using namespace nvx;
using namespace nvx::sales;
using nvx::core::DM;

namespace {

// Follows a payment from its instalments to the rows it leaves in caixa, movfin and credcl. The
// AxPgto buffer is the meeting point: GeraParcelas or the pagamentos helper fills it,
// TiraTrocoDoDinheiro alters it, and GravaFinanceiro reads it together with a LancamentoFinanceiro
// that describes the order. The results are read back as one text per row and compared with fixed
// lists. The operation name in the context and the install settings also steer the posting and
// outlive a test, so they are put back after each use.
struct Pagamento {
    const char* tipo;
    double valor;
    const char* ndocto = "";
    const char* conta = "";
};

class FinanceiroTest : public nvx::testing::SistemaTest {
protected:
    void SetUp() override
    {
        SistemaTest::SetUp();
        core::principal().vNCaixa = QStringLiteral("03");
        opAntes_ = core::contexto().Op;
        // Columns are code, name, CTAREC, account and days; the days go into both PRAZO1 and
        // PRAZO2. CTAREC decides much of what follows: forms that have it count as payment on term
        // and get no receipt row in the cash table.
        const char* formas[][5] = {{"R$", "Dinheiro", "0", "1.01", "0"}, {"BR", "Boleto", "1", "1.02", "30"},
                                   {"PZ", "Prazo", "1", "1.03", "30"},   {"CL", "Credito", "0", "1.04", "0"},
                                   {"CH", "Cheque", "0", "1.05", "0"},   {"DC", "Duplicata", "1", "1.06", "30"},
                                   {"CC", "Cartao", "0", "1.07", "30"}};
        for (const auto& f : formas)
            exec(QStringLiteral("insert into fpg (codigo, nome, ctarec, conta, prazo1, prazo2, tpag) values (?,?,?,?,?,?,'01')"),
                 {QString::fromLatin1(f[0]), QString::fromLatin1(f[1]), QString::fromLatin1(f[2]) == QLatin1String("1"),
                  QString::fromLatin1(f[3]), QString::fromLatin1(f[4]).toInt(), QString::fromLatin1(f[4]).toInt()});
        // Unlike the forms above, SP has null terms and another TPAG. The tests use it for
        // instalments without terms and for the set of payments that ValidaFormasPagtoNFe refuses.
        exec(QStringLiteral("insert into fpg (codigo, nome, ctarec, prazo1, prazo2, tpag) values ('SP','Sem prazo',"
                            " ?, null, null, '88')"),
             {true});
        exec(QStringLiteral("insert into cliforn (codigo, tipo, nome) values ('300001','C','ANA SOUZA'),"
                            " ('000001','C','CONSUMIDOR'), ('F00001','F','EDITORA X')"));
        // This Monday is 90 days after 13/01/2026, so it falls exactly on the third instalment of
        // a form with 30-day terms.
        exec(QStringLiteral("insert into feriados (dtferiado) values (?)"), {QDate(2026, 4, 13)});
    }
    // The context and the settings are global, so a test that stopped halfway would otherwise pass
    // its operation and cost-centre plan on to the next.
    void TearDown() override
    {
        core::contexto().Op = opAntes_;
        installSettings().clear();
        SistemaTest::TearDown();
    }
    // Replaces the buffer's content with the given rows. A BR call lays out a single row, so
    // removing that one leaves an open, empty buffer. Rows are numbered from 1: the first gets
    // COMPL C1 and 2 February, the second C2 and 3 February. The day comes straight from the
    // counter, so more than 27 rows would give an invalid date.
    void pagamentos(std::initializer_list<Pagamento> linhas)
    {
        GeraParcelas(QStringLiteral("BR"), QString(), QDate(2026, 1, 13), Currency(), 1); // opens it empty
        db::DataSet& pg = DM->AxPgto;
        pg.first();
        pg.remove();
        int i = 0;
        for (const Pagamento& p : linhas) {
            pg.append();
            pg["TIPO"] = QString::fromLatin1(p.tipo);
            pg["VALOR"] = p.valor;
            pg["NDOCTO"] = QString::fromUtf8(p.ndocto);
            pg["CONTA"] = QString::fromLatin1(p.conta);
            pg["COMPL"] = QStringLiteral("C%1").arg(++i);
            pg["DATA"] = QDateTime(QDate(2026, 2, 1 + i), QTime(0, 0));
            pg.post();
        }
    }
    // Rows as "col|col|..." texts, ordered by NREG.
    QStringList linhas(const QString& sql)
    {
        // Fields whose text is empty become a dash, so an expected text can't tell null from an
        // empty string. Amounts are compared as asString writes them, with a decimal comma, as in
        // 33,34.
        db::Query q(&conn());
        q.setSql(sql);
        q.open();
        QStringList r;
        for (; !q.eof(); q.next()) {
            QStringList l;
            for (int i = 0; i < q.fieldCount(); ++i)
                l << (q.field(i).asString().isEmpty() ? QStringLiteral("-") : q.field(i).asString());
            r << l.join(QLatin1Char('|'));
        }
        return r;
    }
    QStringList caixa() { return linhas(QStringLiteral("select dc, fpg, valor, descricao, ndocto, nped, norc from caixa order by nreg")); }
    QStringList movfin()
    {
        return linhas(QStringLiteral("select tipo, dc, fpg, vlpgto, compl, descricao, nped, norc, conta, ccusto from movfin order by nreg"));
    }
    // Order 10 of customer 300001, the source of "Ped 10 ANA SOUZA" in the expected rows. valor is
    // the order's total and is independent of the payment rows, so a case may let the two differ.
    static LancamentoFinanceiro lancamento(const char* op, const char* fpg, double valor)
    {
        LancamentoFinanceiro l;
        l.nped = 10;
        l.cliforn = QStringLiteral("300001");
        l.tipoCF = QStringLiteral("C");
        l.op = QString::fromLatin1(op);
        l.fpg = QString::fromLatin1(fpg);
        l.valor = Currency::fromDouble(valor);
        l.data = QDateTime(QDate(2026, 1, 13), QTime(10, 0));
        return l;
    }

    QString opAntes_;
};

TEST_P(FinanceiroTest, GeraParcelasTruncaAoCentavoEVenceEmDiaUtil)
{
    struct Caso {
        const char* nome;
        const char* fpg;
        double valor;
        int parcelas;
        QList<double> valores;
        QList<QDate> datas;
    };
    // Each share is cut to the cent and the first instalment takes the rest: 100.00 in three is
    // 33.33 each with 0.01 left, hence 33.34; 0.05 in three is 0.01 each with 0.02 left, hence
    // 0.03. BR and BS ignore the number of instalments and give one row of the whole value on the
    // starting date.
    const std::vector<Caso> casos{
        // 12/02 Thursday; 14/03 a Saturday moves to Monday; 13/04 a holiday moves to Tuesday.
        {"três de 100,00", "PZ", 100.0, 3, {33.34, 33.33, 33.33},
         {QDate(2026, 2, 12), QDate(2026, 3, 16), QDate(2026, 4, 14)}},
        // 31, 61 and 91 days: 13/02 Friday, 15/03 a Sunday, 14/04.
        {"forma sem prazos", "SP", 90.0, 3, {30.0, 30.0, 30.0}, {QDate(2026, 2, 13), QDate(2026, 3, 16), QDate(2026, 4, 14)}},
        {"uma parcela", "PZ", 10.01, 1, {10.01}, {QDate(2026, 2, 12)}},
        {"centavos que não dividem", "PZ", 0.05, 3, {0.03, 0.01, 0.01}, {QDate(2026, 2, 12), QDate(2026, 3, 16), QDate(2026, 4, 14)}},
        {"boleto BR numa linha", "BR", 100.0, 3, {100.0}, {QDate(2026, 1, 13)}},
        {"boleto BS numa linha", "BS", 100.0, 3, {100.0}, {QDate(2026, 1, 13)}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        GeraParcelas(QString::fromLatin1(c.fpg), QStringLiteral("55"), QDate(2026, 1, 13), Currency::fromDouble(c.valor),
                     c.parcelas);
        db::DataSet& pg = DM->AxPgto;
        QList<double> valores;
        QList<QDate> datas;
        QStringList complementos;
        for (pg.first(); !pg.eof(); pg.next()) {
            valores << pg["VALOR"].asFloat();
            datas << pg["DATA"].asDate();
            complementos << pg["COMPL"].asString();
            EXPECT_EQ(pg["NDOCTO"].asString(), QStringLiteral("55"));
        }
        EXPECT_EQ(valores, c.valores);
        EXPECT_EQ(datas, c.datas);
        if (c.valores.size() == 3) {
            EXPECT_EQ(complementos, (QStringList{"1", "2", "3"}));
        }
    }
    // The rows live in the buffer only.
    EXPECT_EQ(conta(QStringLiteral("select count(*) from axpgto")), 0);
}

TEST_P(FinanceiroTest, TotaisEFormasNFeDasLinhasDePagamento)
{
    pagamentos({{"BR", 10.10}, {"R$", 5.0}, {"DC", 0.20}});
    // 10.10 of BR and 0.20 of DC; the 5.00 in cash stays out because R$ has no CTAREC.
    EXPECT_EQ(TotalPagtoPrazo(), Currency::fromDouble(10.30));
    EXPECT_TRUE(ValidaFormasPagtoNFe());
    pagamentos({{"R$", 5.0}, {"SP", 1.0}});
    EXPECT_FALSE(ValidaFormasPagtoNFe());
    // pagamentos leaves the cursor on SP, the row posted last, so finding R$ shows that the check
    // ends on the first row even when it refuses.
    EXPECT_EQ(DM->AxPgto["TIPO"].asString(), QStringLiteral("R$"));
    // A closed buffer must give a total of zero, not an error.
    DM->AxPgto.close();
    EXPECT_EQ(TotalPagtoPrazo(), Currency());
}

TEST_P(FinanceiroTest, OTrocoSaiDasLinhasEmDinheiro)
{
    struct Caso {
        double troco;
        QStringList linhas; // kind:value, in buffer order
    };
    // Change is taken from the cash rows in buffer order. For 60, the first row gives its 30 and
    // is removed, and the other 30 lowers 100 to 70. For 130 both cash rows go, and the cheque is
    // never touched.
    const Caso casos[] = {
        {0, {"R$:30", "CH:50", "R$:100"}},
        {20, {"R$:10", "CH:50", "R$:100"}},
        {60, {"CH:50", "R$:70"}}, // the first cash row spent whole, the second lowered
        {130, {"CH:50"}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.troco);
        // Laid out again for each case, because taking the change out alters the buffer itself.
        pagamentos({{"R$", 30}, {"CH", 50}, {"R$", 100}});
        TiraTrocoDoDinheiro(Currency::fromDouble(c.troco));
        QStringList linhas;
        db::DataSet& pg = DM->AxPgto;
        for (pg.first(); !pg.eof(); pg.next())
            linhas << pg["TIPO"].asString() + QLatin1Char(':') + QString::number(pg["VALOR"].asFloat());
        EXPECT_EQ(linhas, c.linhas);
    }
}

TEST_P(FinanceiroTest, GravaFinanceiroEscreveCaixaEContasConformeAOperacao)
{
    struct Caso {
        const char* nome;
        // A function and not a ready value, because preparing a case also fills AxPgto and may
        // change the context and the settings. Done while the table is built, only the last case's
        // state would remain.
        std::function<LancamentoFinanceiro()> prepara;
        QStringList caixa, movfin;
    };
    // In the sale cases caixa opens with a D row for the order's total, followed by a C row for a
    // payment received at once; forms with CTAREC get no C row. movfin takes its rows from the
    // payments. With several payments COMPL is the row's position, except for a cheque.
    const std::vector<Caso> casos{
        {"R$ grava só a primeira linha",
         [&] {
             pagamentos({{"R$", 50.0}, {"R$", 30.0}});
             auto l = lancamento("2", "R$", 80.0);
             l.baixa = QStringLiteral("S");
             return l;
         },
         {"D|R$|80|Venda Dinheiro|10|10|-", "C|R$|50|Pgto Dinheiro Ped 10|-|10|-"},
         {"C|C|R$|50|1|Ped 10 ANA SOUZA|10|0|1.01|00.01"}},
        {"boleto de 1,00 sem conta a receber",
         [&] {
             // The 1.00 row gives no movfin row but still counts as a position, so the 99.00 is
             // number 2. The D row keeps the full 100.
             pagamentos({{"BR", 1.0}, {"BR", 99.0}});
             return lancamento("2", "BR", 100.0);
         },
         {"D|BR|100|Venda Boleto|10|10|-"},
         {"C|C|BR|99|2|Ped 10 ANA SOUZA|10|0|1.02|00.01"}},
        {"forma com CTAREC: contas 1, 2, 3 e nenhum C",
         [&] {
             // With numeroNFDepois set, the texts and the cash document stay with order 10
             // although an invoice number is given.
             GeraParcelas(QStringLiteral("PZ"), QStringLiteral("10"), QDate(2026, 1, 13), Currency::fromUnits(100), 3);
             auto l = lancamento("2", "PZ", 100.0);
             l.nf = QStringLiteral("123");
             l.tpnf = QStringLiteral("NE");
             l.numeroNFDepois = true;
             return l;
         },
         {"D|PZ|100|Venda Prazo|10|10|-"},
         {"C|C|PZ|33,34|1|Ped 10 ANA SOUZA|10|0|1.03|00.01", "C|C|PZ|33,33|2|Ped 10 ANA SOUZA|10|0|1.03|00.01",
          "C|C|PZ|33,33|3|Ped 10 ANA SOUZA|10|0|1.03|00.01"}},
        {"nota fiscal no caixa e na conta",
         [&] {
             // Without numeroNFDepois the invoice replaces the order number: 4567 becomes the cash
             // document, and movfin's text starts with the TPNF, NC. NPED still holds 10 in both
             // tables.
             pagamentos({{"CC", 40.0}});
             auto l = lancamento("2", "CC", 40.0);
             l.nf = QStringLiteral("4567");
             l.tpnf = QStringLiteral("NC");
             l.serie = QStringLiteral("1");
             l.cliforn = QStringLiteral("000001");
             return l;
         },
         {"D|CC|40|Venda Cartao|4567|10|-", "C|CC|40|Pgto Cartao NF 4567|-|10|-"},
         {"C|C|CC|40|-|NC 4567 CONSUMIDOR|10|0|1.07|00.01"}},
        {"compra: contas a pagar e nenhum caixa",
         [&] {
             // The account 9.99 on the payment rows wins over the 1.06 of form DC. With the plan
             // set to 2 the cost centre is 18.075, where the sales have 00.01.
             core::contexto().Op = QStringLiteral("Compra");
             installSettings().set(QStringLiteral("Financeiro/PlanoCentroCusto"), QStringLiteral("2"));
             pagamentos({{"DC", 120.0, "77", "9.99"}, {"DC", 80.0, "77", "9.99"}});
             auto l = lancamento("6", "DC", 200.0);
             l.cliforn = QStringLiteral("F00001");
             l.tipoCF = QStringLiteral("F");
             return l;
         },
         {},
         {"F|D|DC|120|1|Ped 10 EDITORA X|10|0|9.99|18.075", "F|D|DC|80|2|Ped 10 EDITORA X|10|0|9.99|18.075"}},
        {"compra simbólica sem contas",
         [&] {
             // The operation code is 6, as in the purchase above, but with this name in the
             // context neither table gets a row.
             core::contexto().Op = QStringLiteral("Compra Simb");
             pagamentos({{"DC", 120.0}});
             return lancamento("6", "DC", 120.0);
         },
         {},
         {}},
        {"sinal de orçamento",
         [&] {
             // A down payment on a quotation writes no D row. The number 77 goes to NORC, while
             // NPED is left empty in caixa and 0 in movfin, although l.nped is set too.
             pagamentos({{"R$", 50.0}});
             auto l = lancamento("O", "R$", 0.0);
             l.nped = 77;
             l.norc = QStringLiteral("77");
             l.baixa = QStringLiteral("S");
             return l;
         },
         {"C|R$|50|Sinal Dinheiro Orçamento 77|-|-|77"},
         {"C|C|R$|50|-|Orc 77 ANA SOUZA|0|77|1.01|00.01"}},
        {"parcela única com desconto",
         [&] {
             // This text in NDOCTO marks the payment as a single discounted instalment: COMPL
             // becomes 0 and the text is added to the description. The D row keeps 300 while
             // movfin gets the 285 to be paid.
             pagamentos({{"BR", 285.0, "PARCELA ÚNICA"}});
             return lancamento("2", "BR", 300.0);
         },
         {"D|BR|300|Venda Boleto|10|10|-"},
         {"C|C|BR|285|0|Ped 10 ANA SOUZA - PARCELA ÚNICA|10|0|1.02|00.01"}},
        {"SN pulado, cheque com seu complemento",
         [&] {
             // The SN row leaves nothing in either table. The cheque keeps C2, the COMPL from its
             // own payment row. OU is not among the stored forms, so the name after "Venda " is
             // blank.
             pagamentos({{"SN", 20.0}, {"CH", 30.0}});
             auto l = lancamento("2", "OU", 50.0);
             l.nsite = 0;
             return l;
         },
         {"D|OU|50|Venda |10|10|-", "C|CH|30|Pgto Cheque Ped 10|-|10|-"},
         {"C|C|CH|30|C2|Ped 10 ANA SOUZA|10|0|1.05|00.01"}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // Both tables are emptied because the queries read them whole, with no filter by order.
        exec(QStringLiteral("delete from caixa"));
        exec(QStringLiteral("delete from movfin"));
        // Prepared before the transaction opens, so that only GravaFinanceiro's own writes run
        // inside it.
        const LancamentoFinanceiro l = c.prepara();
        {
            db::Transaction t(conn());
            GravaFinanceiro(l);
            t.commit();
        }
        EXPECT_EQ(caixa(), c.caixa);
        EXPECT_EQ(movfin(), c.movfin);
        // Undone at once, or the purchase's operation and cost-centre plan would reach the cases
        // after it.
        core::contexto().Op = opAntes_;
        installSettings().clear();
    }
}

TEST_P(FinanceiroTest, PagamentoComCreditoGastaOsCreditosDoCliente)
{
    // Paying 40 uses up the first credit's 30 and takes 10 from the second. Both are marked
    // settled, and the 40 left of the second, 50 less 10, comes back as a new open credit in row
    // 3.
    exec(QStringLiteral("insert into credcl (nreg, cliforn, nped, credito, vlbaixa, baixa, descricao) values"
                        " (1,'300001',5,30,0,'N','DEV A'), (2,'300001',6,50,0,'N','DEV B')"));
    pagamentos({{"CL", 40.0}});
    {
        db::Transaction t(conn());
        GravaFinanceiro(lancamento("2", "CL", 40.0));
        t.commit();
    }
    // Each settled credit must point to the financial row and the cash receipt that used it. The
    // unfiltered query relies on this payment having written a single movfin row.
    const int nregfin = conta(QStringLiteral("select nreg from movfin"));
    const int nregcx = conta(QStringLiteral("select nreg from caixa where dc='C'"));
    EXPECT_EQ(linhas(QStringLiteral("select nreg, baixa, vlbaixa, nregfin, nregcx from credcl order by nreg")),
              (QStringList{QStringLiteral("1|S|30|%1|%2").arg(nregfin).arg(nregcx),
                           QStringLiteral("2|S|10|%1|%2").arg(nregfin).arg(nregcx), QStringLiteral("3|N|0|-|-")}));
    EXPECT_DOUBLE_EQ(scalar(QStringLiteral("select credito from credcl where nreg=3")).toDouble(), 40.0);
}

TEST_P(FinanceiroTest, FalhaNoMeioNaoDeixaLinhaAposORollback)
{
    pagamentos({{"R$", 50.0}});
    // Taking the table away makes the posting fail inside the transaction. The exception leaves
    // the block before commit, so caixa must be empty afterwards. The name is put back before the
    // checks, since the rest of the test and later ones need the table.
    exec(QStringLiteral("ALTER TABLE MOVFIN RENAME TO MOVFIN_FORA"));
    QString erro = erroDe([&] {
        db::Transaction t(conn());
        GravaFinanceiro(lancamento("2", "CH", 50.0));
        t.commit();
    });
    exec(QStringLiteral("ALTER TABLE MOVFIN_FORA RENAME TO MOVFIN"));
    EXPECT_TRUE(erro.startsWith(QStringLiteral("Erro ao gravar tabela MOVFIN:\n"))) << erro.toStdString();
    EXPECT_EQ(conta(QStringLiteral("select count(*) from caixa")), 0);

    // The down-payment cash row alone, always on the workstation's register.
    core::contexto().Op = QStringLiteral("Venda Cgr");
    // Without an order number the document is the NSITE, 901. Register 03 is the one set in SetUp,
    // and the CGR column stays empty although EV1 is given.
    LancamentoFinanceiro l = lancamento("2", "R$", 75.0);
    l.nped = 0;
    l.nsite = 901;
    l.cgr = QStringLiteral("EV1");
    GravaCaixa(l);
    EXPECT_EQ(linhas(QStringLiteral("select dc, descricao, ndocto, caixa, cgr, nsite, valor from caixa")),
              QStringList{QStringLiteral("D|Venda Dinheiro|901|03|-|901|75")});
    exec(QStringLiteral("ALTER TABLE CAIXA RENAME TO CAIXA_FORA"));
    erro = erroDe([&] { GravaCaixa(l); });
    exec(QStringLiteral("ALTER TABLE CAIXA_FORA RENAME TO CAIXA"));
    // Only the start of the message is compared, as the text after the line break comes from the
    // failure itself and may differ between engines.
    EXPECT_TRUE(erro.startsWith(QStringLiteral("Erro ao gravar tabela CAIXA:\n"))) << erro.toStdString();
}

NVX_INSTANTIATE_DB_TEST(FinanceiroTest);

} // namespace
