/*
 * Gives each test one seeded customer row and plain value structs already filled with matching
 * defaults, so a test states just what it varies. The helpers touch no table: what they return
 * reaches the database only when a test hands it to the code under test. The customer code, branch
 * and register repeated across the set-up and the helpers have to stay in step.
 */
#pragma once
// The base of the tests on the wallet write-off and what undoes it: the customer
// "100001", the workstation's cash register, and a write-off with its titles and
// payments as the tests vary them.
#include "core/sistema/principal.h"
#include "receivables/baixacarteira.h"
#include "receivables/tests/financeirotest.h"

namespace nvx::testing {

class CarteiraTest : public FinanceiroTest {
protected:
    void SetUp() override
    {
        FinanceiroTest::SetUp();
        // The same register that carteira() puts in `caixa`; change both together.
        core::principal().vNCaixa = QStringLiteral("03");
        exec(QStringLiteral("INSERT INTO CLIFORN (TIPO, CODIGO, NOME, ENDERECO, NUM, CIDADE, ESTADO, CEP, CGC) VALUES "
                            "('C', '100001', 'Ana Livros', 'Rua A', '10', 'Campinas', 'SP', '13000-000', '12345678901')"));
    }
    static Currency r(double v) { return Currency::fromDouble(v); }
    receivables::BaixaCarteira carteira()
    {
        receivables::BaixaCarteira b;
        b.cliforn = QStringLiteral("100001");
        b.nomeCliente = QStringLiteral("Ana Livros");
        b.filial = QStringLiteral("001");
        b.conta = QStringLiteral("CX1");
        b.descricao = QStringLiteral("Baixa balcão");
        b.usuario = QStringLiteral("MARIA");
        b.caixa = QStringLiteral("03");
        // Written off one day before `hoje` and `dataPainel`, so a mix-up between the write-off
        // date and today's date shows in the results.
        b.dtBaixa = d("2025-03-05");
        b.hoje = d("2025-03-06");
        b.dataPainel = d("2025-03-06");
        return b;
    }
    // Titles built with the defaults share order, invoice and document number and differ by `nreg`
    // alone; pass `ndocto` where a test must tell documents apart.
    receivables::TituloCarteira tituloCarteira(int nreg, double valor, double valorpg, double juros = 0, double multa = 0,
                                       const char* ndocto = "00000501")
    {
        receivables::TituloCarteira t;
        t.nreg = nreg;
        t.nped = 501;
        t.nf = 9001;
        t.filial = QStringLiteral("001");
        t.tipo = QStringLiteral("BR");
        t.ndocto = QString::fromLatin1(ndocto);
        t.serie = QStringLiteral("1");
        // Overdue by 23 days at carteira()'s write-off date (10 February to 5 March), yet interest
        // and fine stay zero unless the caller gives them.
        t.dtvencto = d("2025-02-10");
        t.valor = r(valor);
        t.valorpg = r(valorpg);
        t.juros = r(juros);
        t.multa = r(multa);
        return t;
    }
    receivables::PagamentoCarteira pagamento(const char* fpg, double valor, int opcao = 1, const char* ndocto = "")
    {
        receivables::PagamentoCarteira p;
        p.fpg = QString::fromLatin1(fpg);
        p.valor = r(valor);
        p.opcao = opcao;
        p.ndocto = QString::fromLatin1(ndocto);
        p.dtvencto = d("2025-03-06");
        return p;
    }
};

} // namespace nvx::testing
