#pragma once
#include "core/forms/telas.h"
#include "invoicing/cancellation/cancelamentonf.h"
#include "orders/registroorders.h"
#include "platform/db/connection.h"
#include "sales/pedido/tests/lancamentotest.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>

// An operation posted by the posting routine and then cancelled: the party, two
// products with stock, a salesperson, and a picture of every table the reversal must
// put back.
class CancelamentoTest : public LancamentoTest {
protected:
    void SetUp() override
    {
        LancamentoTest::SetUp();
        nvx::orders::registraTelas();
        exec(QStringLiteral("insert into cliforn (codigo, tipo, nome) values ('C00001','C','CLIENTE UM'),"
                            " ('F00001','F','FORNECEDOR UM')"));
        produto("000001");
        produto("000002");
        estoque("000001", 20, 5);
        estoque("000002", 20);
    }
    void TearDown() override
    {
        nvx::core::limpaTelas();
        LancamentoTest::TearDown();
    }

    // Posts the buffers as operation `op` into `tabela`; its order number.
    int posta(const char* op, const char* tabela = "movcli")
    {
        nvx::sales::ArgumentosLancamento a;
        a.op = QString::fromLatin1(op);
        a.cfop = QStringLiteral("5102");
        a.natOp = QStringLiteral("VENDA");
        a.tabelaMov = QString::fromLatin1(tabela);
        if (!nvx::sales::PostaOperacao(a))
            return 0;
        return nvx::core::contexto().vNPED;
    }
    // The invoice of the operation in the header buffer: number, series "1", type.
    void notaNoCabecalho(int nf, const char* tpnf)
    {
        cabecalho("NF", nf);
        cabecalho("SERIE", QStringLiteral("1"));
        cabecalho("TPNF", QString::fromLatin1(tpnf));
    }
    // A cash sale of one `nbook` to C00001 posted, with its invoice `nf` of type
    // `tpnf` on the header when `nf` is above 0; its order number.
    int vendaAVista(const char* nbook, int nf = 0, const char* tpnf = "")
    {
        dm_->AuxPed.createDataSet();
        nvx::sales::IniciaAuxCtr();
        operacao("Venda", "S", "CL", "2", "C00001");
        cabecalho("FPG", QStringLiteral("R$"));
        if (nf > 0)
            notaNoCabecalho(nf, tpnf);
        item(nbook, 1, 10, 10);
        exec(QStringLiteral("delete from axpgto"));
        pagamento("R$", 10);
        return posta("2");
    }
    // The reversal of `nped` without the checks: the headers of its invoice.
    bool cancela(int nped, const char* tabela = "movcli", const char* tipo = "C", bool limpar = false)
    {
        nvx::invoicing::CancelamentoNF c{QString::fromLatin1(tabela)};
        if (!c.AbreOperacao(nped, QString::fromLatin1(tipo)))
            return false;
        c.AxNF = c.CabecalhosDaNota();
        c.LimparNF = limpar;
        c.Memo = QStringLiteral("DESISTENCIA DO CLIENTE");
        const bool ok = c.CancelaNF();
        registros_ = c.Registros;
        return ok;
    }

    // What the reversal must leave as it found it: every stock column, the cash
    // book's sum, the rows that existed before (write-offs of earlier rows, credits,
    // receivables), and the earlier orders' headers.
    std::string retrato(qint64 ateMovcli, qint64 ateMovfor, qint64 ateMovfin)
    {
        QStringList r;
        const auto linhas = [&](const QString& sql, const QVariantList& p = {}) {
            QSqlQuery& q = conn().select(sql, p);
            QStringList l;
            while (q.next()) {
                QStringList c;
                for (int i = 0; i < q.record().count(); ++i)
                    c << (q.value(i).isNull() ? QStringLiteral("~") : q.value(i).toString().trimmed());
                l << c.join(QLatin1Char('|'));
            }
            q.finish();
            return l.join(QLatin1Char(';'));
        };
        r << linhas(QStringLiteral("select nbook, disp, dp, exame, ev, consig, qtped, reserva from estoque order by nbook"));
        r << QString::number(scalar(QStringLiteral("select coalesce(sum(valor),0) from caixa")).toDouble(), 'f', 2);
        r << linhas(QStringLiteral("select nreg, coalesce(qtbaixa,0), coalesce(baixa,'') from movcli where nreg<=?"
                                   " order by nreg"),
                    {ateMovcli});
        r << linhas(QStringLiteral("select nreg, coalesce(qtbaixa,0), coalesce(baixa,'') from movfor where nreg<=?"
                                   " order by nreg"),
                    {ateMovfor});
        r << linhas(QStringLiteral("select nreg, baixa from movfin where nreg<=? order by nreg"), {ateMovfin});
        for (const char* t : {"orc", "reserva", "pedfor"})
            r << linhas(QStringLiteral("select nreg, coalesce(qtbaixa,0), coalesce(baixa,'') from %1 order by nreg")
                            .arg(QLatin1String(t)));
        r << linhas(QStringLiteral("select nped, coalesce(env,''), coalesce(stsite,0) from ctrped order by nped"));
        r << linhas(QStringLiteral("select nreg, coalesce(baixa,''), coalesce(vlbaixa,0), coalesce(nregcx,0) from credcl"
                                   " order by nreg"));
        r << linhas(QStringLiteral("select nreg from credff order by nreg"));
        return r.join(QLatin1Char('\n')).toStdString();
    }
    qint64 maior(const char* tabela)
    {
        return scalar(QStringLiteral("select coalesce(max(nreg),0) from %1").arg(QLatin1String(tabela))).toLongLong();
    }

    std::vector<int> registros_;
};
