// The store-credit renegotiation on both engines: fine and interest on one and on all
// instalments, the reissue of marked boletos (kept in place, replaced by a new row,
// the bank-104 rule, a boleto registered at the bank), the agreement with its bases
// split to the cent, the refusals (single payment, pledged credit, a row changed at
// another workstation), failures injected at each write leaving everything as it
// was, two workstations racing to one agreement, and the collection note; the screen
// driven offscreen with the instalment dialog answered by a stand-in.
#include "core/forms/telas.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdm.h"
#include "invoicing/tests/recusainsercao.h"
#include "platform/db/transaction.h"
#include "platform/testing/screendriver.h"
#include "platform/testing/scriptedui.h"
#include "receivables/registroreceivables.h"
#include "receivables/renegociacao.h"
#include "receivables/tests/pastaprograma.h"
#include "receivables/tfrmreneg.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTableView>
#include <gtest/gtest.h>

using nvx::Currency;
using nvx::receivables::TFrmReneg;
using nvx::testing::ScopedUi;
namespace drv = nvx::testing;
namespace core = nvx::core;
namespace rec = nvx::receivables;

namespace {

Currency reais(double v)
{
    return Currency::fromDouble(v);
}

// Interest and fine as the "&Juros" buttons compute them, against a server date.
TEST(JurosReneg, CasosDaParcela)
{
    const QDate hoje(2026, 3, 20);
    const struct {
        const char* caso;
        const char* descricao;
        QDate dtVencto;
        double vlVencto;
        QDate dtPgto;
        double vlPgto;
        QDate dtEsperada, pgtoEsperado;
        double vlPgtoEsperado, acrescEsperado;
    } casos[] = {
        {"10 dias de atraso", "VENDA", {2026, 3, 10}, 100, {2026, 3, 10}, 100, {2026, 3, 10}, {2026, 3, 20}, 104, 4},
        {"ainda não vencida", "VENDA", {2026, 4, 10}, 100, {2026, 4, 10}, 100, {2026, 4, 10}, {2026, 4, 10}, 100, 0},
        // An agreement's instalment accrues from its base date and base value.
        {"acordo", "ACORDO - MARIA", {2026, 3, 10}, 100, {2026, 3, 15}, 110, {2026, 3, 10}, {2026, 3, 20}, 104, 4},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        const rec::JurosParcela j = rec::CalculaJurosParcela(QString::fromUtf8(c.descricao), c.dtVencto, reais(c.vlVencto),
                                                             c.dtPgto, reais(c.vlPgto), hoje, 0.2, 2);
        EXPECT_EQ(j.dtVencto, c.dtEsperada);
        EXPECT_EQ(j.dtPgto, c.pgtoEsperado);
        EXPECT_EQ(j.vlPgto, reais(c.vlPgtoEsperado));
        EXPECT_EQ(j.vlAcresc, reais(c.acrescEsperado));
    }
}

TEST(JurosReneg, NovoBoleto)
{
    EXPECT_FALSE(rec::NovoBoleto(QStringLiteral("237"), QStringLiteral("09000000123"), QStringLiteral("09000000123")));
    EXPECT_TRUE(rec::NovoBoleto(QStringLiteral("237"), QStringLiteral("09000000124"), QStringLiteral("09000000123")));
    // Bank 104: only the first nine characters count.
    EXPECT_FALSE(rec::NovoBoleto(QStringLiteral("104"), QStringLiteral("140000000123"), QStringLiteral("140000000987")));
    EXPECT_TRUE(rec::NovoBoleto(QStringLiteral("104"), QStringLiteral("140000001123"), QStringLiteral("140000000123")));
}

class RenegTest : public rec::testes::TestePastaPrograma {
protected:
    void SetUp() override
    {
        TestePastaPrograma::SetUp();
        QDir(pasta_.path()).mkpath(QStringLiteral("boletos/logos"));
        empresaNorte();
        exec(QStringLiteral("DELETE FROM BASE"));
        exec(QStringLiteral("INSERT INTO BASE (CODIGO, CARNE) VALUES ('3001', ?)"), {false});
        dm_->Base.close();
        dm_->Base.open();
        exec(QStringLiteral("INSERT INTO CONFIGBOL (CODIGO, FILIAL, NOME, AGENCIA, CONTA, CARTEIRA, CONVENIO, LOCALPG, "
                            "DIASPROT, MULTA, JUROS, TDIAS, SEQ) VALUES "
                            "('237/09', '001', 'BRADESCO', '12340', '0012345', '09', '1234567', 'PAGAVEL EM QUALQUER BANCO', "
                            "5, 2, 0.2, 'C', 0), "
                            "('341/09', '001', 'ITAU', '4567', '123450', '109', '', 'PAGAVEL EM QUALQUER BANCO', 0, 0, 0, "
                            "'C', 0)"));
        exec(QStringLiteral("INSERT INTO ATENDENTE (CODIGO, NOME, ATIVO, BONUS) VALUES ('AT1', 'ANA', ?, 5)"), {true});
        exec(QStringLiteral("INSERT INTO CLIFORN (CODIGO, TIPO, NOME, RAZSOCIAL, FJ, CGC, ENDERECO, NUM, BAIRRO, CIDADE, "
                            "ESTADO, CEP, ATIVO, SETBOL, AT_COBRANCA, OBS) VALUES "
                            "('100001', 'C', 'MARIA DA SILVA', 'MARIA DA SILVA', 'F', '11144477735', 'RUA A', '10', 'CENTRO', "
                            "'SAO PAULO', 'SP', '01001000', 'S', '237/09', 'AT1', ''), "
                            "('100002', 'C', 'JOSE SOUZA', 'JOSE SOUZA', 'F', '52998224725', 'RUA B', '20', 'CENTRO', "
                            "'SAO PAULO', 'SP', '01001000', 'S', '', NULL, NULL)"));
        exec(QStringLiteral("INSERT INTO FPG (CODIGO, NOME, DC, CTAREC, ATIVO) VALUES ('BR', 'Boleto', 'C', ?, ?),"
                            " ('CH', 'Cheque', 'C', ?, ?), ('R$', 'Dinheiro', 'C', ?, ?)"),
             {true, true, true, true, false, true});
        dm_->FPG.close();
        dm_->FPG.open();
        p1_ = parcela(501, "1", 100, 100, "2026-02-10");
        p2_ = parcela(501, "2", 100, 100, "2026-03-10");
        p3_ = parcela(501, "3", 100, 100, "2026-04-10");
        // The order's highest instalment, already written off.
        parcela(501, "5", 100, 100, "2026-06-10", "BAIXA='S'");
    }
    void TearDown() override
    {
        dm_->AxRec.close();
        core::limpaTelas();
        TestePastaPrograma::TearDown();
    }
    qint64 parcela(int nped, const char* compl_, double base, double valor, const char* vencto, const char* extra = "",
                   const char* cliente = "100001")
    {
        exec(QStringLiteral("INSERT INTO MOVFIN (TIPO, CLIFORN, FILIAL, NPED, NF, SERIE, TPNF, COMPL, FPG, BAIXA, DC, VLVENCTO,"
                            " VLPGTO, DTVENCTO, DTPGTO, DTLCTO, DESCRICAO, VENDEDOR, COMISSAO, CONTA, DT_DOCTO, NSITE, REM, RET,"
                            " REM_BANCO) VALUES ('C', ?, '001', ?, 1234, '1', 'NE', ?, 'BR', 'N', 'C', ?, ?, ?, ?, '2026-01-10',"
                            " 'VENDA', 'V1', 3, '1.1', '2026-01-10 10:00:00', 77, 0, 0, ?)"),
             {QString::fromLatin1(cliente), nped, QString::fromLatin1(compl_), base, valor, QString::fromLatin1(vencto),
              QString::fromLatin1(vencto), false});
        const qint64 nreg = scalar(QStringLiteral("SELECT MAX(NREG) FROM MOVFIN")).toLongLong();
        if (*extra)
            exec(QStringLiteral("UPDATE MOVFIN SET %1 WHERE NREG=?").arg(QString::fromLatin1(extra)), {nreg});
        return nreg;
    }
    // What the money tables hold, to compare before and after a failed step.
    QString estado()
    {
        QString s;
        for (const char* sql : {"SELECT NREG, BAIXA, COMPL, VLPGTO, VLVENCTO, NROBANCO, GRUPO FROM MOVFIN ORDER BY NREG",
                                "SELECT NREG, GRUPO FROM AGRFIN ORDER BY NREG", "SELECT SEQ FROM CONFIGBOL ORDER BY CODIGO"}) {
            QSqlQuery& q = conn().select(QString::fromLatin1(sql));
            while (q.next())
                for (int i = 0; i < q.record().count(); ++i)
                    s += q.value(i).toString() + QLatin1Char('|');
            q.finish();
            s += QLatin1Char('\n');
        }
        return s + QString::number(QDir(pasta_.path() + QStringLiteral("/boletos")).entryList(QDir::Files).size());
    }
    rec::Acordo acordo(std::vector<std::pair<qint64, double>> marcadas, std::vector<double> novas, double total)
    {
        rec::Acordo a;
        a.cliforn = QStringLiteral("100001");
        a.nomeCliente = QStringLiteral("MARIA DA SILVA");
        a.filial = QStringLiteral("001");
        a.caixa = QStringLiteral("01");
        for (const auto& [nreg, base] : marcadas)
            a.marcadas.push_back({nreg, reais(scalar(QStringLiteral("SELECT VLPGTO FROM MOVFIN WHERE NREG=?"), {nreg}).toDouble()),
                                  reais(base)});
        int mes = 5;
        for (double v : novas)
            a.novas.push_back({QStringLiteral("BR"), QDate(2026, mes++, 5), reais(v)});
        a.total = reais(total);
        return a;
    }
    // The screen on the customer, loaded by Enter.
    void carrega(TFrmReneg& f, const char* cliente = "100001")
    {
        drv::setText(f, QStringLiteral("DBCF"), QString::fromLatin1(cliente));
        f.DBCFKeyPress();
    }
    bool vaiPara(TFrmReneg& f, qint64 nreg) { return f.Fin.locate(QStringLiteral("NREGEXT"), nreg); }
    void marca(TFrmReneg& f, qint64 nreg)
    {
        ASSERT_TRUE(vaiPara(f, nreg));
        f.DBGrid1DblClick();
    }
    // The instalment dialog answered by a stand-in that lays out the given plan.
    void planoDoAcordo(std::vector<std::pair<const char*, double>> plano, core::PresetTela* visto = nullptr)
    {
        core::registraEscolha(QStringLiteral("TFrmFatPos"), [this, plano, visto](const core::PresetTela& p, QWidget*) {
            if (visto)
                *visto = p;
            nvx::db::Query& r = dm_->AxRec;
            r.close();
            r.setCachedUpdates(true);
            r.open();
            int mes = 5;
            for (const auto& [fpg, valor] : plano)
                r.appendRecord({});
            r.first();
            for (const auto& [fpg, valor] : plano) {
                r.edit();
                r[QStringLiteral("TIPO")] = QString::fromLatin1(fpg);
                r[QStringLiteral("DTVENCTO")] = QDate(2026, mes++, 5);
                r[QStringLiteral("VALOR")] = valor;
                r.post();
                r.next();
            }
            return QVariantMap{{QStringLiteral("OK"), true}};
        });
    }

    qint64 p1_ = 0, p2_ = 0, p3_ = 0;
};

// 300,00 of base and 330,00 of total into three of 110,00: each base 100,00 and
// addition 10,00, numbered after the order's highest, the first group 2, the
// instalments kept in AGRFIN and withdrawn, the agent's bonus on the new rows.
TEST_P(RenegTest, AcordoRepartidoEmParcelasNovas)
{
    exec(QStringLiteral("UPDATE MOVFIN SET VLPGTO=110 WHERE NREG IN (?,?,?)"), {p1_, p2_, p3_});
    const qint64 grupo = rec::GravaAcordo(conn(), acordo({{p1_, 100}, {p2_, 100}, {p3_, 100}}, {110, 110, 110}, 330));
    EXPECT_EQ(grupo, 2);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM MOVFIN WHERE NREG IN (?,?,?) AND BAIXA='E'"), {p1_, p2_, p3_}), 3);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM AGRFIN WHERE GRUPO=2 AND BAIXA='N' AND NREG IN (?,?,?)"),
                    {p1_, p2_, p3_}),
              3);
    QSqlQuery& q = conn().select(QStringLiteral(
        "SELECT COMPL, VLVENCTO, VLACRESC, VLPGTO, DTPGTO, DESCRICAO, GRUPO, AT_COBRANCA, BONUS_COBRANCA, NF, VENDEDOR,"
        " DTVENCTO, CCUSTO FROM MOVFIN WHERE DESCRICAO LIKE 'ACORDO%' ORDER BY COMPL"));
    QStringList compls;
    while (q.next()) {
        compls << q.value(0).toString();
        EXPECT_DOUBLE_EQ(q.value(1).toDouble(), 100);
        EXPECT_DOUBLE_EQ(q.value(2).toDouble(), 10);
        EXPECT_DOUBLE_EQ(q.value(3).toDouble(), 110);
        EXPECT_EQ(q.value(5).toString(), QStringLiteral("ACORDO - MARIA DA SILVA"));
        EXPECT_EQ(q.value(6).toInt(), 2);
        EXPECT_EQ(q.value(7).toString(), QStringLiteral("AT1"));
        EXPECT_DOUBLE_EQ(q.value(8).toDouble(), 5);
        EXPECT_EQ(q.value(9).toInt(), 1234);
        EXPECT_EQ(q.value(10).toString(), QStringLiteral("V1"));
        EXPECT_EQ(nvx::db::Field::toDate(q.value(11)), QDate(2026, 2, 10)) << "the first marked row's due date";
        EXPECT_EQ(q.value(12).toString(), QStringLiteral("00.01"));
    }
    q.finish();
    EXPECT_EQ(compls, (QStringList{QStringLiteral("06"), QStringLiteral("07"), QStringLiteral("08")}));
    // The next agreement takes the next group.
    const qint64 quarta = parcela(502, "1", 50, 50, "2026-05-10");
    EXPECT_EQ(rec::GravaAcordo(conn(), acordo({{quarta, 50}}, {50}, 50)), 3);
}

// 100,00 into three: the bases add up to 100,00 exactly.
TEST_P(RenegTest, BasesSomamOValorDasParcelas)
{
    rec::GravaAcordo(conn(), acordo({{p1_, 100}}, {33.33, 33.33, 33.34}, 100));
    EXPECT_DOUBLE_EQ(scalar(QStringLiteral("SELECT SUM(VLVENCTO) FROM MOVFIN WHERE DESCRICAO LIKE 'ACORDO%'")).toDouble(), 100);
    rec::GravaAcordo(conn(), acordo({{p2_, 100}}, {40, 40, 40}, 120));
    QSqlQuery& q = conn().select(QStringLiteral("SELECT VLVENCTO, VLACRESC FROM MOVFIN WHERE NPED=501 AND GRUPO=3 ORDER BY COMPL"));
    QStringList l;
    while (q.next())
        l << QString::number(q.value(0).toDouble(), 'f', 2) + QLatin1Char('/') + QString::number(q.value(1).toDouble(), 'f', 2);
    q.finish();
    EXPECT_EQ(l, (QStringList{QStringLiteral("33.33/6.67"), QStringLiteral("33.33/6.67"), QStringLiteral("33.34/6.66")}));
}

// Each refusal and each failure leaves MOVFIN, AGRFIN and the counters as they were.
TEST_P(RenegTest, AcordoRecusadoOuFalhoNaoGravaNada)
{
    const qint64 unica = parcela(503, "0", 300, 300, "2026-03-01", "NOMINAL='UNICA'");
    const qint64 empenhada = parcela(504, "1", 100, 100, "2026-03-01", "VLDESC=10");
    exec(QStringLiteral("INSERT INTO CREDCL (NREG, CLIFORN, CREDITO, VLBAIXA, BAIXA, DESCRICAO, FILIAL, NREGFIN)"
                        " VALUES (1, '100001', 10, 10, 'N', 'DEVOLUCAO', '001', ?)"),
         {empenhada});
    const QString antes = estado();
    const struct {
        const char* caso;
        std::function<void()> prepara, desfaz;
        rec::Acordo a;
        const char* mensagem;
    } casos[] = {
        {"parcela única", {}, {}, acordo({{p1_, 100}, {unica, 300}}, {400}, 400), "Parcela única não pode fazer parte de acordo"},
        {"crédito empenhado", {}, {}, acordo({{empenhada, 100}}, {100}, 100), rec::kCreditoEmpenhado},
        {"alterada em outra estação", [&] { exec(QStringLiteral("UPDATE MOVFIN SET VLPGTO=99 WHERE NREG=?"), {p2_}); },
         [&] { exec(QStringLiteral("UPDATE MOVFIN SET VLPGTO=100 WHERE NREG=?"), {p2_}); },
         acordo({{p1_, 100}, {p2_, 100}}, {200}, 200), "Uma das parcelas foi alterada em outra estação. Filtre novamente."},
        {"falha na cópia", [&] { nvx::testing::RecusaInsercoes(conn(), QStringLiteral("agrfin")); },
         [&] { nvx::testing::LiberaInsercoes(conn(), QStringLiteral("agrfin")); }, acordo({{p1_, 100}}, {100}, 100), nullptr},
        {"falha na parcela nova", [&] { nvx::testing::RecusaInsercoes(conn(), QStringLiteral("movfin")); },
         [&] { nvx::testing::LiberaInsercoes(conn(), QStringLiteral("movfin")); }, acordo({{p1_, 100}}, {100}, 100), nullptr},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        if (c.prepara)
            c.prepara();
        const QString erro = erroDe([&] { rec::GravaAcordo(conn(), c.a); });
        if (c.desfaz)
            c.desfaz();
        EXPECT_FALSE(erro.isEmpty());
        if (c.mensagem)
            EXPECT_EQ(erro, QString::fromUtf8(c.mensagem));
        EXPECT_EQ(estado(), antes);
    }
    EXPECT_EQ(rec::GravaAcordo(conn(), acordo({{p1_, 100}}, {100}, 100)), 2) << "no group number was used up";
}

// Two workstations making an agreement over the same instalments: one is written,
// the other is told and writes nothing.
TEST_P(RenegTest, DuasEstacoesNoMesmoAcordo)
{
    const rec::Acordo a = acordo({{p1_, 100}, {p2_, 100}}, {100, 100}, 200);
    const auto erros = aoMesmoTempo(2, [&](nvx::db::Connection& c, int) {
        c.setSchema(schema());
        rec::GravaAcordo(c, a);
    });
    const int falhas = int(!erros[0].empty()) + int(!erros[1].empty());
    EXPECT_EQ(falhas, 1) << erros[0] << " / " << erros[1];
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM MOVFIN WHERE DESCRICAO LIKE 'ACORDO%'")), 2);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM AGRFIN")), 2);
}

// The note goes onto the history as stored: another workstation's note stays.
TEST_P(RenegTest, NotaDeCobrancaGuardaADeOutraEstacao)
{
    ScopedUi ui;
    core::principal().vUsuario = QStringLiteral("JOAO");
    TFrmReneg f;
    f.show();
    carrega(f);
    EXPECT_TRUE(f.Memo2->toPlainText().isEmpty());
    exec(QStringLiteral("UPDATE CLIFORN SET OBS='NOTA DA OUTRA ESTACAO' WHERE CODIGO='100001'"));
    f.PageControl1->setCurrentWidget(f.TbsObs);
    f.PgObs->setCurrentWidget(f.TbsNovaObs);
    f.Memo3->setPlainText(QStringLiteral("Prometeu pagar sexta"));
    drv::click(f, QStringLiteral("BtnGravar"));
    const QString obs = scalar(QStringLiteral("SELECT OBS FROM CLIFORN WHERE CODIGO='100001'")).toString();
    EXPECT_TRUE(obs.startsWith(QStringLiteral("NOTA DA OUTRA ESTACAO\n"))) << obs.toStdString();
    EXPECT_TRUE(obs.contains(QStringLiteral("  Operador: JOAO\nPrometeu pagar sexta\n"))) << obs.toStdString();
    EXPECT_EQ(f.Memo2->toPlainText(), obs);
    EXPECT_TRUE(f.Memo3->toPlainText().isEmpty());
    EXPECT_EQ(f.PgObs->currentWidget(), f.TbsHistorico);
}

// The pledges of many rows read at once say what the one-row check says of each: a
// discount and a credit row both needed, a row with two credits counted once.
TEST_P(RenegTest, CreditoEmpenhadoDeVariasParcelas)
{
    const qint64 comDesconto = parcela(502, "1", 50, 50, "2026-03-01", "VLDESC=10");
    const qint64 semDesconto = parcela(502, "2", 50, 50, "2026-03-01");
    const qint64 semCredito = parcela(502, "3", 50, 50, "2026-03-01", "VLDESC=10");
    const qint64 doisCreditos = parcela(502, "4", 50, 50, "2026-03-01", "VLDESC=5");
    int n = 0;
    for (const qint64 nreg : {comDesconto, semDesconto, doisCreditos, doisCreditos})
        exec(QStringLiteral("INSERT INTO CREDCL (NREG, CLIFORN, CREDITO, VLBAIXA, BAIXA, DESCRICAO, FILIAL, NREGFIN)"
                            " VALUES (?, '100001', 10, 10, 'N', 'DEVOLUCAO', '001', ?)"),
             {++n, nreg});
    std::vector<rec::ParcelaListada> parcelas;
    for (const qint64 nreg : {comDesconto, semDesconto, semCredito, doisCreditos, p1_})
        parcelas.push_back({nreg, Currency::fromDouble(
                                      scalar(QStringLiteral("SELECT VLDESC FROM MOVFIN WHERE NREG=?"), {nreg}).toDouble())});
    const QSet<qint64> empenhadas = rec::ComCreditoEmpenhado(conn(), parcelas);
    EXPECT_EQ(empenhadas, (QSet<qint64>{comDesconto, doisCreditos}));
    for (const rec::ParcelaListada& p : parcelas)
        EXPECT_EQ(empenhadas.contains(p.nreg), rec::TemCreditoEmpenhado(conn(), p.nreg, p.vlDesc)) << p.nreg;
    EXPECT_TRUE(rec::ComCreditoEmpenhado(conn(), {}).isEmpty());
}

// Loading, the alert and agent labels, marking with the running total, pledged
// credit refused by a double click and skipped by "&Todos", and the agreement
// through the instalment dialog opened by name.
TEST_P(RenegTest, TelaMarcaEFazAcordo)
{
    const qint64 empenhada = parcela(504, "1", 50, 50, "2026-03-01", "VLDESC=10");
    exec(QStringLiteral("INSERT INTO CREDCL (NREG, CLIFORN, CREDITO, VLBAIXA, BAIXA, DESCRICAO, FILIAL, NREGFIN)"
                        " VALUES (1, '100001', 10, 10, 'N', 'DEVOLUCAO', '001', ?)"),
         {empenhada});
    exec(QStringLiteral("UPDATE CLIFORN SET TP_COBRANCA=1 WHERE CODIGO='100001'"));
    ScopedUi ui;
    TFrmReneg f;
    f.show();
    carrega(f, "100002");
    EXPECT_EQ(ui.lastText(), QStringLiteral("Não existem boletos em aberto para este cliente"));
    drv::click(f, QStringLiteral("BtnLimpaCli"));
    carrega(f);
    EXPECT_EQ(f.LblCF->text(), QStringLiteral("MARIA DA SILVA"));
    EXPECT_EQ(f.SPCCRED->text(), QStringLiteral("Analisar!"));
    EXPECT_EQ(f.LblAtendente->text(), QStringLiteral("Atendente: AT1"));
    EXPECT_FALSE(f.DBCF->isEnabled());
    EXPECT_EQ(f.Fin.recordCount(), 4);

    ui.clearMessages();
    marca(f, empenhada);
    EXPECT_EQ(ui.lastText(), QString::fromUtf8(rec::kCreditoEmpenhado));
    drv::click(f, QStringLiteral("BtnTodos"));
    EXPECT_EQ(ui.lastText(), QStringLiteral("1 parcela(s) com crédito empenhado não foram marcadas."));
    EXPECT_EQ(f.Total->text(), QStringLiteral("300,00"));
    EXPECT_EQ(drv::text(f, QStringLiteral("BtnTodos")), QStringLiteral("&Desmarca"));
    marca(f, p3_);
    EXPECT_EQ(f.Total->text(), QStringLiteral("200,00"));
    // An edit of a marked row's addition moves the total.
    ASSERT_TRUE(vaiPara(f, p2_));
    QAbstractItemModel* m = f.DBGrid1->model();
    m->setData(m->index(f.Fin.recNo() - 1, 8), 20.0);
    EXPECT_EQ(f.Total->text(), QStringLiteral("220,00"));

    core::PresetTela visto;
    planoDoAcordo({{"BR", 120}, {"CH", 100}}, &visto);
    drv::click(f, QStringLiteral("BtnAcordo"));
    EXPECT_EQ(visto.valor(QString(), QStringLiteral("Caption")).toString(), QStringLiteral("Acordo - Renegociação de parcelas"));
    EXPECT_EQ(visto.valor(QStringLiteral("LblValor"), QStringLiteral("Caption")).toString(), QStringLiteral("Valor: 220,00"));
    EXPECT_FALSE(visto.valor(QStringLiteral("JUROS"), QStringLiteral("Visible")).toBool());
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM MOVFIN WHERE NREG IN (?,?) AND BAIXA='E'"), {p1_, p2_}), 2);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM MOVFIN WHERE DESCRICAO LIKE 'ACORDO%' AND BAIXA='N'")), 2);
    EXPECT_DOUBLE_EQ(scalar(QStringLiteral("SELECT SUM(VLVENCTO) FROM MOVFIN WHERE DESCRICAO LIKE 'ACORDO%'")).toDouble(), 200);
    EXPECT_EQ(f.Fin.recordCount(), 3) << "the list is read again: the cheque instalment is no boleto";
    EXPECT_EQ(f.Total->text(), QStringLiteral("0,00"));
    EXPECT_FALSE(dm_->FPG.filtered());
}

// "&Juros" on one row through the fine and interest dialog, with the warning for an
// instalment more than 29 days past its due date by the server's date; "&Juros" on
// all rows at the chosen settings' rates. Nothing is written until an issue.
TEST_P(RenegTest, JurosNaTelaPorLinhaEParaTodas)
{
    ScopedUi ui;
    TFrmReneg f;
    f.show();
    // Picked in the registry, the customer brings its bank/carteira along.
    core::registraEscolha(QStringLiteral("TFrmCliforn"), [](const core::PresetTela&, QWidget*) {
        return QVariantMap{{QStringLiteral("CODIGO"), QStringLiteral("100001")}};
    });
    drv::click(f, QStringLiteral("BtnCF"));
    EXPECT_EQ(f.DBSetBol->currentText(), QStringLiteral("237/09 - BRADESCO"));
    EXPECT_EQ(f.Fin.recordCount(), 3);
    // "&Cadastro" on the loaded customer, edited elsewhere meanwhile: the name is read again.
    exec(QStringLiteral("UPDATE CLIFORN SET NOME='MARIA DA SILVA SANTOS' WHERE CODIGO='100001'"));
    core::registraEscolha(QStringLiteral("TFrmCliforn"), [](const core::PresetTela& p, QWidget*) {
        EXPECT_TRUE(p.valor(QString(), QStringLiteral("SoAlterar")).toBool());
        return QVariantMap{{QStringLiteral("CODIGO"), QStringLiteral("100001")}};
    });
    drv::click(f, QStringLiteral("BtnCadCli"));
    EXPECT_EQ(f.LblCF->text(), QStringLiteral("MARIA DA SILVA SANTOS"));
    const QDate hoje = core::agoraServidor().date();
    ASSERT_TRUE(vaiPara(f, p1_));
    ui.onModal([](QDialog& d) {
        drv::click(static_cast<QWidget&>(d), QStringLiteral("BtnOK"));
        return -1;
    });
    drv::click(f, QStringLiteral("BtnJuros"));
    const bool atrasada = QDate(2026, 2, 10).daysTo(hoje) > 29;
    EXPECT_EQ(ui.texts().contains(QStringLiteral("Boleto com data superior a 29 dias do vencimento original\r"
                                                  "Utilize Acordo para alterar a parcela e gerar novo boleto.")),
              atrasada);
    ASSERT_TRUE(vaiPara(f, p1_));
    const rec::JurosParcela esperado = rec::CalculaJurosParcela(QStringLiteral("VENDA"), QDate(2026, 2, 10), reais(100),
                                                                QDate(2026, 2, 10), reais(100), hoje, 0.2, 2);
    EXPECT_EQ(f.Fin[QStringLiteral("VLPGTO")].asCurrency(), esperado.vlPgto);
    EXPECT_EQ(f.Fin[QStringLiteral("VLACRESC")].asCurrency(), esperado.vlAcresc);
    EXPECT_EQ(f.Fin[QStringLiteral("DTPGTO")].asDate(), esperado.dtPgto);

    drv::click(f, QStringLiteral("BtnJurosCli"));
    ASSERT_TRUE(vaiPara(f, p3_));
    const rec::JurosParcela terceira = rec::CalculaJurosParcela(QStringLiteral("VENDA"), QDate(2026, 4, 10), reais(100),
                                                                QDate(2026, 4, 10), reais(100), hoje, 0.2, 2);
    EXPECT_EQ(f.Fin[QStringLiteral("VLACRESC")].asCurrency(), terceira.vlAcresc);
    EXPECT_DOUBLE_EQ(scalar(QStringLiteral("SELECT SUM(VLPGTO) FROM MOVFIN WHERE NPED=501 AND BAIXA='N'")).toDouble(), 300);
}

// Reissued under the same settings a boleto keeps its number and row; under another
// a new row takes a new number and the old one is withdrawn; a boleto registered at
// the bank whose value changed is reissued as a new row after the warning; a failure
// while writing leaves the rows, the counters and the PDF folder as they were.
TEST_P(RenegTest, ReemissaoNoLugarOuEmLinhaNova)
{
    exec(QStringLiteral("UPDATE MOVFIN SET BANCO='237/09', NROBANCO='090000000011', NDOCTO='00123401' WHERE NREG=?"), {p1_});
    exec(QStringLiteral("UPDATE MOVFIN SET BANCO='341/09', NROBANCO='10900000022', NDOCTO='00123402' WHERE NREG=?"), {p2_});
    exec(QStringLiteral("UPDATE MOVFIN SET BANCO='237/09', NROBANCO='090000000033', NDOCTO='00123403', REM_BANCO=? WHERE NREG=?"),
         {true, p3_});
    ScopedUi ui;
    TFrmReneg f;
    f.show();
    carrega(f);
    EXPECT_TRUE(f.DBSetBol->currentText().isEmpty()) << "Enter leaves the customer's bank/carteira out";
    drv::setText(f, QStringLiteral("DBSetBol"), QStringLiteral("237/09 - BRADESCO"));
    EXPECT_EQ(f.LblSetBol->text(), QStringLiteral("BRADESCO  Conta: 0012345"));
    EXPECT_EQ(f.Memo1->toPlainText(), QStringLiteral("SUJEITO A PROTESTO APÓS 5 DIAS DO VENCIMENTO."));
    marca(f, p1_);
    marca(f, p2_);
    marca(f, p3_);
    ASSERT_TRUE(vaiPara(f, p3_));
    QAbstractItemModel* m = f.DBGrid1->model();
    m->setData(m->index(f.Fin.recNo() - 1, 8), 5.0);

    // Made to fail: nothing stored, nothing drawn, no PDF.
    const QString antes = estado();
    nvx::testing::RecusaInsercoes(conn(), QStringLiteral("movfin"));
    ui.clearMessages();
    drv::click(f, QStringLiteral("BtnVis"));
    nvx::testing::LiberaInsercoes(conn(), QStringLiteral("movfin"));
    ASSERT_GE(ui.texts().size(), 2);
    EXPECT_TRUE(ui.texts().first().startsWith(QStringLiteral("O boleto 090000000033 já foi registrado no banco")));
    EXPECT_EQ(estado(), antes);
    EXPECT_EQ(f.Fin.lookup(QStringLiteral("NREGEXT"), {p3_}, QStringLiteral("IMP")).toString(), QStringLiteral("S"));

    ui.clearMessages();
    ui.onModal([](QDialog&) { return int(nvx::ui::mrCancel); });
    drv::click(f, QStringLiteral("BtnEmail"));
    EXPECT_EQ(ui.texts().size(), 1) << ui.texts().join(QLatin1Char('|')).toStdString();
    // Same settings, same number: in place.
    EXPECT_EQ(scalar(QStringLiteral("SELECT BAIXA || '|' || NROBANCO FROM MOVFIN WHERE NREG=?"), {p1_}).toString(),
              QStringLiteral("N|090000000011"));
    // Another settings code: withdrawn and replaced by a new row with the agent.
    EXPECT_EQ(scalar(QStringLiteral("SELECT BAIXA FROM MOVFIN WHERE NREG=?"), {p2_}).toString(), QStringLiteral("E"));
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM MOVFIN WHERE NPED=501 AND COMPL='02' AND BAIXA='N' AND BANCO='237/09'"
                                   " AND AT_COBRANCA='AT1' AND NSITE=77 AND NREG>?"),
                    {p3_}),
              1);
    // Registered at the bank and changed: a new row, the old one withdrawn.
    EXPECT_EQ(scalar(QStringLiteral("SELECT BAIXA FROM MOVFIN WHERE NREG=?"), {p3_}).toString(), QStringLiteral("E"));
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM MOVFIN WHERE NPED=501 AND COMPL='03' AND BAIXA='N' AND VLPGTO=105"
                                   " AND NROBANCO<>'090000000033'")),
              1);
    EXPECT_TRUE(QFile::exists(core::principal().Dirdados + QStringLiteral("boletos/100001_MARIA_DA_SILVA.pdf")));
    // The list follows the new rows, each marked issued.
    for (f.Fin.first(); !f.Fin.eof(); f.Fin.next()) {
        EXPECT_EQ(f.Fin[QStringLiteral("IMP")].asString(), QStringLiteral("I"));
        EXPECT_EQ(scalar(QStringLiteral("SELECT BAIXA FROM MOVFIN WHERE NREG=?"), {f.Fin[QStringLiteral("NREGEXT")].value()})
                      .toString(),
                  QStringLiteral("N"));
    }
}

NVX_INSTANTIATE_DB_TEST(RenegTest);

} // namespace
