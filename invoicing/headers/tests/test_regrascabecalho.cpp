// The header's pure rules: the CFOP of a supplier's document against the routine, the
// access key's digit, the note total, the order screen's origin, the taxpayer rule,
// the referenced-note list and the netting of symbolic returns.
#include "fiscal/nfe_model/chaveacesso.h"
#include "invoicing/headers/regrascabecalho.h"

#include <gtest/gtest.h>

using namespace nvx::invoicing;

namespace {

struct CasoCFOP {
    const char* cfop;
    const char* op;
    const char* titulo;
    const char* estado;
    const char* stEstado;
    ConfereCFOP::Resultado resultado;
    const char* cfopFinal;
    const char* vCFOP;
};

TEST(RegrasCabecalho, CFOPDoDocumentoContraARotina)
{
    using R = ConfereCFOP;
    const CasoCFOP casos[] = {
        // Consumer, consignment and future-delivery sales count as x102.
        {"5929", "Compra", "Compra de Mercadorias", "1102", "1403", R::Aceita, "5102", ""},
        {"6115", "Compra", "Compra de Mercadorias", "2102", "2403", R::Aceita, "6102", ""},
        {"5117", "Compra", "Compra de Mercadorias", "1102", "", R::Aceita, "5102", ""},
        {"5922", "Compra", "Compra de Mercadorias", "1102", "", R::Aceita, "5102", ""},
        {"5120", "Compra", "Compra de Mercadorias", "1102", "", R::Aceita, "5102", ""},
        // Congress shipments and the deposit's returns are transfers.
        {"5102", "Trf Entrada", "Importação de Remessa Congresso", "1152", "", R::Aceita, "5152", ""},
        {"5905", "Ret Simb Dep", "Ret Simbólico Depósito", "1152", "", R::Aceita, "5152", ""},
        {"5906", "Ret Depósito", "Retorno de Depósito", "1152", "", R::Aceita, "5152", ""},
        // The ST column accepts as well; x118 always.
        {"5403", "Compra", "Compra de Mercadorias", "1102", "1403", R::Aceita, "5403", ""},
        {"5118", "Compra", "Compra de Mercadorias", "1102", "1403", R::Aceita, "5118", ""},
        // Others and remittances ask; anything else is refused.
        {"5949", "Compra", "Compra de Mercadorias", "1102", "1403", R::Pergunta949, "5949", ""},
        {"5912", "Compra", "Compra de Mercadorias", "1102", "1403", R::Recusa, "5912", ""},
        {"5202", "Dev.Venda", "Devolução de Venda", "1202", "", R::Aceita, "5202", ""},
        // The entries turn the exit CFOP into their entry CFOP.
        {"5102", "Entrada", "Entrada de Produtos via XML", "", "", R::Aceita, "5102", "1102"},
        {"6949", "Complementar", "NFe Complementar de Valor", "", "", R::Aceita, "6949", "2949"},
    };
    for (const CasoCFOP& c : casos) {
        const ConfereCFOP r = ConfereOperacaoCFOP(QString::fromLatin1(c.cfop), QString::fromUtf8(c.op),
                                                  QString::fromUtf8(c.titulo), QString::fromLatin1(c.estado),
                                                  QString::fromLatin1(c.stEstado));
        EXPECT_EQ(r.resultado, c.resultado) << c.cfop << " " << c.op;
        EXPECT_EQ(r.cfop, QString::fromLatin1(c.cfopFinal)) << c.cfop << " " << c.op;
        EXPECT_EQ(r.vCFOP, QString::fromLatin1(c.vCFOP)) << c.cfop << " " << c.op;
    }
}

TEST(RegrasCabecalho, ChaveNotaOrigemEContribuinte)
{
    // A key as the writer builds it, and the same key with another last digit.
    const QString chave = nvx::nfe::MontarChaveAcesso(35, QStringLiteral("11444777000161"), 1, 55, 12345678, 1, 1234,
                                                      nvx::nfe::TDateTime::fromParts(2026, 3, 5));
    QString errada = chave;
    errada[43] = QLatin1Char(chave[43] == u'9' ? '0' : char(chave[43].toLatin1() + 1));
    EXPECT_TRUE(DigitoChaveConfere(chave));
    EXPECT_FALSE(DigitoChaveConfere(errada));
    EXPECT_FALSE(DigitoChaveConfere(chave.left(43)));
    EXPECT_FALSE(DigitoChaveConfere(chave.left(43) + QLatin1Char('X')));

    // ICMS ST is not part of the note's value.
    EXPECT_DOUBLE_EQ(CalculaValorNF(100, 10, 5, 2.5, 1.25, 0.75), 99.5);

    EXPECT_EQ(OrigemNota(true, QStringLiteral("4"), QStringLiteral("SP"), 100), QStringLiteral("XML"));
    for (const char* c : {"3", "4", "M", "Q"})
        EXPECT_EQ(OrigemNota(false, QString::fromLatin1(c), QStringLiteral("SP"), 100), QStringLiteral("Dev/Acerto"));
    EXPECT_EQ(OrigemNota(false, QStringLiteral("6"), QStringLiteral("EX"), 100), QStringLiteral("Importação"));
    EXPECT_EQ(OrigemNota(false, QStringLiteral("6"), QStringLiteral("SP"), 1), QStringLiteral("Direta"));
    EXPECT_EQ(OrigemNota(false, QStringLiteral("6"), QStringLiteral("SP"), 1.01), QStringLiteral("Manual"));

    EXPECT_TRUE(ContribuinteICMS(QStringLiteral("F"), QStringLiteral("J"), QStringLiteral("123456")));
    EXPECT_FALSE(ContribuinteICMS(QStringLiteral("F"), QStringLiteral("J"), QStringLiteral("isento")));
    EXPECT_FALSE(ContribuinteICMS(QStringLiteral("C"), QStringLiteral("J"), QStringLiteral("  ")));
    EXPECT_FALSE(ContribuinteICMS(QStringLiteral("C"), QStringLiteral("F"), QStringLiteral("123456")));
    EXPECT_TRUE(ContribuinteICMS(QStringLiteral("X"), QString(), QString()));

    // Foreign values in reais, to the cent.
    EXPECT_DOUBLE_EQ(ConverteCambio(10.01, 5.25), 52.55);
}

TEST(RegrasCabecalho, NotasReferenciadasSoNumerosInteiros)
{
    EXPECT_EQ(NumerosReferenciados(QStringLiteral("(000000321,45,321)")), (QList<int>{321, 45}));
    EXPECT_TRUE(NumerosReferenciados(QStringLiteral("(0)")).isEmpty());
    // Anything that is not a whole number is no note: no text reaches the statement.
    EXPECT_EQ(NumerosReferenciados(QStringLiteral("(12) or 1=1,7")), (QList<int>{7}));
    EXPECT_TRUE(NumerosReferenciados(QStringLiteral("(1;2)")).isEmpty());
}

TEST(RegrasCabecalho, CompensacaoDasDevolucoesSimbolicas)
{
    struct Caso {
        const char* nome;
        std::vector<LinhaAberta> consignadas;
        std::vector<LinhaAberta> simbolicas;
        std::vector<int> restam;
    };
    const QString a = QStringLiteral("000010"), b = QStringLiteral("000020");
    const Caso casos[] = {
        {"c > p: fica a diferença", {{a, 10, 0}}, {{a, 4, 0}}, {6}},
        {"c = p: as duas saem", {{a, 10, 0}}, {{a, 10, 0}}, {0}},
        // 3 against 4: the line goes, the symbolic line's 1 left meets the next line.
        {"c < p: o resto da simbólica segue", {{a, 3, 0}, {a, 5, 0}}, {{a, 4, 0}}, {0, 4}},
        {"já baixado conta", {{a, 5, 0}}, {{a, 4, 2}}, {3}},
        {"várias simbólicas do mesmo livro", {{a, 10, 0}}, {{a, 3, 0}, {a, 4, 0}}, {3}},
        {"outro livro não compensa", {{b, 5, 0}}, {{a, 5, 0}}, {5}},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(CompensaDevolucoesSimbolicas(c.consignadas, c.simbolicas), c.restam) << c.nome;
}

} // namespace
