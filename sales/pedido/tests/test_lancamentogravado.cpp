// A large sale and a large purchase posted on a fresh database, with every row of
// every table afterwards compared, column by column, with the rows recorded from the
// posting as it was reviewed: a faster posting must write the very same rows, values
// and numbers. Dates are written as days from today and times of day hidden, so that
// the recording holds on any day; values are rendered by their declared type, so that
// both engines compare with the one recording.
#include "lancamentotest.h"
#include "platform/db/schema.h"
#include "platform/testing/scriptedui.h"

#include <QFile>
#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>

using namespace nvx::sales;
using nvx::testing::ScopedUi;

namespace {

constexpr int Itens = 650;

QString codigo(int i)
{
    return QStringLiteral("%1").arg(i, 6, 10, QLatin1Char('0'));
}

class LancamentoGravadoTest : public LancamentoTest {
protected:
    void SetUp() override
    {
        LancamentoTest::SetUp();
        conn().beginTransaction();
        exec(QStringLiteral("insert into vendedor (codigo, comissao, tpcomissao) values ('V1', 4, 1)"));
        exec(QStringLiteral("insert into cliforn (codigo, tipo, nome, ddd) values ('ED0001', 'F', 'EDITORA', '1,5')"));
        for (int i = 1; i <= Itens; ++i) {
            const QString nbook = codigo(i);
            // Books and other goods, some with fixed prices, under two publishers.
            exec(QStringLiteral("insert into livros (nbook, title, list, sellpr, prcusto, publisher, tpprod, flagpr, cst)"
                                " values (?, 'TITULO', 10, 12, 5, ?, 'L', ?, ?)"),
                 {nbook, i % 5 == 0 ? QStringLiteral("ED0002") : QStringLiteral("ED0001"), i % 7 == 0,
                  QStringLiteral("S%1").arg(i % 3)});
            ncm_[nbook] = i % 6 == 0 ? QStringLiteral("85234000") : QStringLiteral("49019900");
            // A few products without a stock row: the posting creates it.
            if (i % 50 != 0)
                exec(QStringLiteral("insert into estoque (nbook, filial, disp, exame, qtped, reserva, dp, ev, consig, qtsep)"
                                    " values (?, '001', ?, 100, ?, 0, 0, 0, 0, 0)"),
                     {nbook, i % 9 == 0 ? 0 : 20 + i % 11, i % 4});
        }
        // Commission bands of some products, of one publisher and of one section.
        for (int i = 1; i <= Itens; i += 13)
            exec(QStringLiteral("insert into comprod (vendedor, nbook, descmin, descmax, comissao) values"
                                " ('V1', ?, 0, 10, 3), ('V1', ?, 10.01, 30, 1.5)"),
                 {codigo(i), codigo(i)});
        exec(QStringLiteral("insert into comeditora (vendedor, editora, descmin, descmax, comissao) values"
                            " ('V1', 'ED0001', 0, 10, 2)"));
        exec(QStringLiteral("insert into comsecao (vendedor, secao, descmin, descmax, comissao) values"
                            " ('V1', 'S1', 0, 50, 2.5)"));
        conn().commit();
    }
    static int quantidade(int i) { return 1 + i % 3; }
    static double lista(int i) { return 10 + i % 4; }
    static double unitario(int i) { return lista(i) * (1 - 0.05 * (i % 5)); }

    // Three instalments of the header's total.
    void parcelas()
    {
        const double total = dm_->AuxCtr[QStringLiteral("TOTALNF")].asFloat();
        exec(QStringLiteral("delete from axpgto"));
        for (int p = 0; p < 3; ++p)
            exec(QStringLiteral("insert into axpgto (tipo, valor) values ('BR', ?)"), {std::round(total / 3 * 100) / 100});
        dm_->AxPgto.close();
        dm_->AxPgto.open();
    }

    // The sale's buffers: the exam rows its even items settle, the header, the items.
    void venda()
    {
        conn().beginTransaction();
        std::vector<qint64> exames(Itens + 1, 0);
        for (int i = 2; i <= Itens; i += 2) {
            exec(QStringLiteral("insert into movcli (nped, nbook, qtde, qtbaixa) values (900, ?, ?, 0)"),
                 {codigo(i), 2 + i % 2});
            exames[i] = ultimoNreg("movcli");
        }
        conn().commit();
        cabecalho("VENDEDOR", QStringLiteral("V1"));
        cabecalho("FPG", QStringLiteral("BR"));
        itens(exames, "1");
    }
    // The purchase's: the supplier-order rows of every third item, the header, the items.
    void compra()
    {
        conn().beginTransaction();
        exec(QStringLiteral("insert into ctrped (nped, cliforn, env) values (70, 'F00001', 'E')"));
        std::vector<qint64> pedidos(Itens + 1, 0);
        for (int i = 3; i <= Itens; i += 3) {
            exec(QStringLiteral("insert into pedfor (nped, nbook, qtde, qtbaixa, prlista, prunit) values (70, ?, 5, 0, ?, ?)"),
                 {codigo(i), i % 2 ? lista(i) : 10.0, unitario(i) + (i % 4 == 1 ? 1 : 0)});
            pedidos[i] = ultimoNreg("pedfor");
        }
        conn().commit();
        operacao("Compra", "E", "FF", "6", "F00001");
        dm_->AuxPed.createDataSet();
        cabecalho("FPG", QStringLiteral("BR"));
        itens(pedidos, "P");
    }
    // The database refuses the movement row of `nbook` in `tabela`, as it would a row
    // beyond a column's limits.
    void recusa(const char* tabela, const char* nbook)
    {
        const QString t = QString::fromLatin1(tabela), n = QString::fromLatin1(nbook);
        if (isPostgres()) {
            exec(QStringLiteral("create or replace function recusa() returns trigger language plpgsql as $$ begin"
                                " if new.nbook = '%1' then raise exception 'recusado'; end if; return new; end $$")
                     .arg(n));
            exec(QStringLiteral("create trigger recusa before insert on %1 for each row execute function recusa()").arg(t));
        } else {
            exec(QStringLiteral("create trigger recusa before insert on %1 when new.nbook = '%2' begin"
                                " select raise(abort, 'recusado'); end")
                     .arg(t, n));
        }
    }
    // The items 1 .. Itens, those with an earlier row (`anteriores[i]`) settling it
    // under `opant`; then the instalments.
    void itens(const std::vector<qint64>& anteriores, const char* opant)
    {
        for (int i = 1; i <= Itens; ++i) {
            const QByteArray nbook = codigo(i).toLatin1();
            item(nbook.constData(), quantidade(i), lista(i), unitario(i), anteriores[i] ? opant : "", anteriores[i]);
        }
        parcelas();
    }
    static std::string primeira(const nvx::testing::ScriptedUi& ui)
    {
        return ui.messages().empty() ? std::string() : ui.messages()[0].text.toStdString();
    }
    static ArgumentosLancamento argumentos(const char* op, const char* tabela)
    {
        return {QString::fromLatin1(op), QStringLiteral("5102"), QStringLiteral("VENDA"), QString::fromLatin1(tabela)};
    }
    static bool posta(const char* op, const char* tabela) { return PostaOperacao(argumentos(op, tabela)); }

    // Every row of every table holding any, one line a row, sorted.
    QString conteudo()
    {
        const QDate hoje = nvx::core::agoraServidor().date();
        QStringList linhas;
        for (const nvx::db::TableDef& t : schema()->tables()) {
            if (!conn().tableExists(t.name()) || conta(QStringLiteral("select count(*) from %1").arg(t.name())) == 0)
                continue;
            QStringList nomes;
            for (const nvx::db::ColumnDef& c : t.columns())
                nomes << c.name;
            QSqlQuery q(conn().database());
            q.setForwardOnly(true);
            EXPECT_TRUE(q.exec(QStringLiteral("select %1 from %2").arg(nomes.join(QLatin1Char(',')), t.name())));
            while (q.next()) {
                QString linha = t.name();
                for (int i = 0; i < t.columns().size(); ++i)
                    if (!q.isNull(i))
                        linha += QLatin1Char('|') + t.columns()[i].name + QLatin1Char('=')
                            + valor(t.columns()[i], q.value(i), hoje);
                linhas << linha;
            }
        }
        std::sort(linhas.begin(), linhas.end());
        return linhas.join(QLatin1Char('\n')) + QLatin1Char('\n');
    }
    static QString valor(const nvx::db::ColumnDef& c, const QVariant& v, const QDate& hoje)
    {
        using nvx::db::ColType;
        switch (c.type) {
        case ColType::SmallInt:
        case ColType::Integer:
        case ColType::BigInt:
        case ColType::AutoInc:
            return QString::number(v.toLongLong());
        case ColType::Float:
            return QString::number(v.toDouble(), 'g', 15);
        case ColType::Currency:
            return QString::number(v.toDouble(), 'f', 4);
        case ColType::Boolean:
            return v.toBool() ? QStringLiteral("t") : QStringLiteral("f");
        case ColType::Date:
        case ColType::DateTime: {
            QDateTime d = v.toDateTime();
            if (!d.isValid())
                d = QDateTime::fromString(v.toString().replace(QLatin1Char(' '), QLatin1Char('T')), Qt::ISODate);
            if (!d.isValid())
                return QStringLiteral("?") + v.toString();
            return QStringLiteral("D%1%2").arg(hoje.daysTo(d.date())).arg(d.time() == QTime(0, 0) ? "" : " h");
        }
        case ColType::Time:
            return QStringLiteral("h");
        case ColType::Blob:
            return QString::fromLatin1(v.toByteArray().toHex());
        case ColType::Text:
        case ColType::Memo:
            break;
        }
        // The clock of the posting in text columns.
        if (c.name == QLatin1String("HORA"))
            return QStringLiteral("h");
        QString s = v.toString();
        for (const QString& f : {QStringLiteral("yyyy-MM-dd"), QStringLiteral("dd/MM/yyyy"), QStringLiteral("dd/MM/yy")})
            s.replace(hoje.toString(f), QStringLiteral("<hoje>"));
        return s;
    }
    // The rows compared with the recording; NVX_GRAVAR_REFERENCIAS writes them beside
    // it for review instead.
    void confere(const char* nome)
    {
        const QString obtido = conteudo();
        const QString arquivo = QStringLiteral(NVX_PEDIDO_DADOS "/%1.txt").arg(QLatin1String(nome));
        if (qEnvironmentVariableIsSet("NVX_GRAVAR_REFERENCIAS")) {
            QFile f(arquivo + QStringLiteral(".novo"));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(obtido.toUtf8());
            FAIL() << "written for review: " << f.fileName().toStdString();
        }
        QFile f(arquivo);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << "missing reference " << arquivo.toStdString();
        const QStringList esperadas = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
        const QStringList obtidas = obtido.split(QLatin1Char('\n'));
        // The first line that differs, then the counts: a whole table in a message helps nobody.
        for (qsizetype i = 0; i < std::min(esperadas.size(), obtidas.size()); ++i)
            ASSERT_EQ(obtidas[i].toStdString(), esperadas[i].toStdString()) << "line " << i + 1;
        EXPECT_EQ(obtidas.size(), esperadas.size());
    }
};

// A sale: every other item settles a unit of an exam row, the salesperson is paid by
// the product, publisher, section or general rate, three boleto instalments.
TEST_P(LancamentoGravadoTest, ASaleWritesTheRecordedRows)
{
    ScopedUi ui;
    venda();
    ASSERT_TRUE(posta("2", "movcli")) << primeira(ui);
    confere("lancamento_venda650");
}

// A purchase: a third of the items against supplier-order rows (some at the ordered
// prices, some not), books whose list price rose, the average cost over the stock held.
TEST_P(LancamentoGravadoTest, APurchaseWritesTheRecordedRows)
{
    ScopedUi ui;
    compra();
    ASSERT_TRUE(posta("6", "movfor")) << primeira(ui);
    confere("lancamento_compra650");
}

// The 400th item's movement row refused by the database (a text beyond its column):
// nothing of the posting stays, in any table, and the item costs in the buffer are
// those from before it.
TEST_P(LancamentoGravadoTest, AFailureAtThe400thItemKeepsNothingOfThePosting)
{
    for (const bool ehCompra : {false, true}) {
        SCOPED_TRACE(ehCompra ? "compra" : "venda");
        dm_->AuxPed.createDataSet();
        IniciaAuxCtr();
        operacao("Venda", "S", "CL", "2", "C00001");
        ehCompra ? compra() : venda();
        recusa(ehCompra ? "movfor" : "movcli", "000400");
        nvx::db::DataSet& ped = dm_->AuxPed;
        std::vector<double> custos;
        for (ped.first(); !ped.eof(); ped.next())
            custos.push_back(ped[QStringLiteral("PRCUSTO")].asFloat());
        // The number is taken for good before the posting.
        ASSERT_GT(CriaCtr(QStringLiteral("2")), 0);
        const QString antes = conteudo();
        ScopedUi ui;
        EXPECT_FALSE(GravaOperacao(argumentos(ehCompra ? "6" : "2", ehCompra ? "movfor" : "movcli")));
        ASSERT_EQ(ui.messages().size(), 1u);
        EXPECT_TRUE(ui.messages()[0].text.contains(QStringLiteral("ITEM DO PEDIDO - 000400"))) << primeira(ui);
        EXPECT_TRUE(conteudo() == antes);
        std::vector<double> depois;
        for (ped.first(); !ped.eof(); ped.next())
            depois.push_back(ped[QStringLiteral("PRCUSTO")].asFloat());
        EXPECT_EQ(depois, custos);
        exec(isPostgres() ? QStringLiteral("drop trigger recusa on %1").arg(QLatin1String(ehCompra ? "movfor" : "movcli"))
                          : QStringLiteral("drop trigger recusa"));
    }
}

NVX_INSTANTIATE_DB_TEST(LancamentoGravadoTest);

} // namespace
