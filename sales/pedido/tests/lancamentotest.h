/*
 * Gives the posting tests a ready operation and short helpers to shape it. SetUp leaves the
 * buffers on a sale to C00001; a test then adds stock, items and payments, calls the routine under
 * test and reads the tables back. The operation context and the data module's buffers are shared
 * with the code under test, so the helpers change them in place.
 */
#pragma once
#include "core/principal/contextooperacao.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdm.h"
#include "core/testing/sistematest.h"
#include "sales/pedido/lancamento.h"
#include "sales/pedido/utilpedidos.h"

#include <QProcess>
#include <functional>
#include <gtest/gtest.h>
#include <vector>

// An operation about to be posted: the context, the header buffer on a party and
// items added to the buffers.
class LancamentoTest : public nvx::testing::SistemaTest {
protected:
    void SetUp() override
    {
        SistemaTest::SetUp();
        // The context is shared by the whole process, so it is copied before operacao() changes it
        // and put back in TearDown; otherwise the next test would start with this one's operation.
        contexto_ = nvx::core::contexto();
        exec(QStringLiteral("insert into empresa (filial, nfe) values ('001', true)"));
        exec(QStringLiteral("insert into base (codigo) values ('1')"));
        // Both buffers must exist before operacao() writes the header.
        dm_->AuxPed.createDataSet();
        nvx::sales::IniciaAuxCtr();
        operacao("Venda", "S", "CL", "2", "C00001");
    }
    void TearDown() override
    {
        nvx::core::contexto() = contexto_;
        SistemaTest::TearDown();
    }
    // Context and header are set together because both carry the party type; a test may call this
    // again to replace the sale SetUp prepared.
    void operacao(const char* nome, const char* es, const char* tipoCF, const char* op, const char* cliforn)
    {
        auto& ctx = nvx::core::contexto();
        ctx.Op = QString::fromUtf8(nome);
        ctx.vES = QString::fromLatin1(es);
        ctx.vTipoCF = QString::fromLatin1(tipoCF);
        nvx::sales::DefineAuxCtr(QString::fromLatin1(op), QString::fromLatin1(cliforn), QString::fromLatin1(tipoCF));
    }
    void cabecalho(const char* campo, const QVariant& valor)
    {
        dm_->AuxCtr.edit();
        dm_->AuxCtr[QString::fromLatin1(campo)] = valor;
        dm_->AuxCtr.post();
    }
    void produto(const char* nbook, const char* ncm = "49019900")
    {
        exec(QStringLiteral("insert into livros (nbook, title, list, sellpr, prcusto, publisher, tpprod) values"
                            " (?, 'TITULO', 10, 10, 5, 'ED0001', 'L')"),
             {QString::fromLatin1(nbook)});
        // Kept here only for item(), which copies it into the buffer; the product row itself gets
        // no NCM.
        ncm_[QString::fromLatin1(nbook)] = QString::fromLatin1(ncm);
    }
    void estoque(const char* nbook, int disp, int exame = 0, int qtped = 0, int reserva = 0)
    {
        exec(QStringLiteral("insert into estoque (nbook, filial, disp, exame, qtped, reserva, dp, ev, consig, qtsep)"
                            " values (?, '001', ?, ?, ?, ?, 0, 0, 0, 0)"),
             {QString::fromLatin1(nbook), disp, exame, qtped, reserva});
    }
    // One item in the buffer and in the header's totals.
    void item(const char* nbook, int qtde, double prlista, double prunit, const char* opant = "", qint64 nregant = 0)
    {
        nvx::db::DataSet& i = dm_->AuxPed;
        i.append();
        i[QStringLiteral("NBOOK")] = QString::fromLatin1(nbook);
        i[QStringLiteral("QTDE")] = qtde;
        i[QStringLiteral("PRLISTA")] = prlista;
        i[QStringLiteral("PRUNIT")] = prunit;
        i[QStringLiteral("VALOR")] = prunit * qtde;
        // A list price of 10 sold at 8 gives (1 - 8/10) * 100 = 20; a list price of 0 gives 0 and
        // avoids the division.
        i[QStringLiteral("DESCONTO")] = prlista > 0 ? (1 - prunit / prlista) * 100 : 0.0;
        i[QStringLiteral("PRCUSTO")] = 5.0;
        i[QStringLiteral("TPPROD")] = QStringLiteral("L");
        i[QStringLiteral("NCM")] = ncm_.value(QString::fromLatin1(nbook), QStringLiteral("49019900"));
        i[QStringLiteral("ST")] = QStringLiteral("I");
        i[QStringLiteral("OPANT")] = QString::fromLatin1(opant);
        // With no earlier row to settle, NREGANT is not set at all rather than set to 0.
        if (nregant > 0)
            i[QStringLiteral("NREGANT")] = nregant;
        i.post();
        // Summed after the post, once per item, so that the header's totals follow the buffer.
        nvx::sales::SomaItemAuxCtr();
    }
    void pagamento(const char* tipo, double valor)
    {
        exec(QStringLiteral("insert into axpgto (tipo, valor) values (?, ?)"), {QString::fromLatin1(tipo), valor});
        // AxPgto is written by a direct statement, so the open dataset has to be read again to
        // show the new payment.
        dm_->AxPgto.close();
        dm_->AxPgto.open();
    }
    int estoqueDe(const char* nbook, const char* coluna)
    {
        // A column name cannot be bound as a parameter, so it is pasted into the text; pass only
        // literal names.
        return conta(QStringLiteral("select %1 from estoque where nbook=? and filial='001'").arg(QString::fromLatin1(coluna)),
                     {QString::fromLatin1(nbook)});
    }
    qint64 ultimoNreg(const char* tabela)
    {
        // Gives the row just inserted as long as NREG grows with each insert and nothing else
        // writes to the table in between.
        return scalar(QStringLiteral("select max(nreg) from %1").arg(QString::fromLatin1(tabela))).toLongLong();
    }
#ifdef NVX_POSTO_LANCAMENTO
    // Two workstations at once, each a posto_lancamento process with the arguments
    // `argumentos` gives for it (0 or 1); `numeros` takes the numbers they wrote, one
    // a line. Fails when one does not end within two minutes or ends with an error.
    static void duasEstacoes(const std::function<QStringList(int)>& argumentos, std::vector<int>& numeros)
    {
        QProcess estacoes[2];
        // Both processes are started before either is waited for, so that their postings overlap.
        for (int e = 0; e < 2; ++e)
            estacoes[e].start(QStringLiteral(NVX_POSTO_LANCAMENTO), argumentos(e));
        for (QProcess& p : estacoes) {
            // ASSERT_TRUE leaves the function on failure, which works only in a function returning
            // void; that is why the numbers come back through a parameter.
            ASSERT_TRUE(p.waitForFinished(120000));
            EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
            // Trimming drops a carriage return before the line feed, and the empty piece after the
            // last line feed is skipped.
            for (const QByteArray& linha : p.readAllStandardOutput().split('\n'))
                if (!linha.trimmed().isEmpty())
                    numeros.push_back(linha.trimmed().toInt());
        }
    }
#endif

    nvx::core::ContextoOperacao contexto_;
    QHash<QString, QString> ncm_;
};
