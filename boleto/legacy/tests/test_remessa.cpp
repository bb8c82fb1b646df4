// The six banks' remittance files: hand-written references compared byte for
// byte, the independent layout checker over every file, and each bank's fields
// and refusals.
#include "boleto/legacy/banks/registrocnab400.h"
#include "boleto/legacy/ecbcobranca.h"
#include "boleto/legacy/tests/fixturas.h"
#include "boleto/legacy/tests/verificadorlayout.h"
#include "platform/base/utf8.h"
#include "platform/testing/printto.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <functional>

using namespace nvx::cobranca;
using nvx::Currency;
using nvx::u8;

namespace {

const char* const bancos[] = {"033", "237", "341", "353", "409", "356"};

QByteArray referencia(const QString& banco)
{
    return verificador::referencia(fixturas::pastaDados() + QStringLiteral("/remessa_%1.txt").arg(banco), 400);
}

// Runs the remittance and answers the message of its failure (empty on success).
QString gerar(TcbCobranca& c)
{
    try {
        c.GerarRemessa();
        return QString();
    } catch (const EcbCobranca& e) {
        return e.mensagem();
    }
}

class Remessa : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override { fixturas::pastaDados(); }
    QString banco() const { return QLatin1String(GetParam()); }
    QString arquivo() const { return pasta.filePath(QStringLiteral("CB%1.REM").arg(banco())); }

    // Writes the file and checks it with the layout checker.
    QList<QByteArray> gravar(TcbCobranca& c)
    {
        EXPECT_EQ(gerar(c), QString());
        const QByteArray bytes = fixturas::lerArquivo(c.NomeArquivo);
        const QStringList p = verificador::problemas(bytes, banco().toLatin1(), c.Titulos.Count());
        EXPECT_TRUE(p.isEmpty()) << p.join(QLatin1Char('\n')).toStdString();
        return verificador::registros(bytes);
    }

    QTemporaryDir pasta;
};

} // namespace

TEST_P(Remessa, ArquivoIgualAReferencia)
{
    TcbCobranca c = fixturas::cobrancaReferencia(banco(), arquivo());
    gravar(c);
    const QByteArray gravado = fixturas::lerArquivo(arquivo());
    const QByteArray esperado = referencia(banco());
    EXPECT_EQ(gravado.size(), esperado.size());
    const QList<QByteArray> g = verificador::registros(gravado);
    const QList<QByteArray> e = verificador::registros(esperado);
    for (qsizetype i = 0; i < qMin(g.size(), e.size()); ++i)
        for (int p = 0; p < 400; ++p)
            if (g.at(i).at(p) != e.at(i).at(p)) {
                ADD_FAILURE() << "record " << i + 1 << " differs from position " << p + 1 << ":\n  written  "
                              << g.at(i).mid(p, 40).toStdString() << "\n  expected " << e.at(i).mid(p, 40).toStdString();
                break;
            }
    EXPECT_TRUE(gravado == esperado);
}

TEST_P(Remessa, ValoresExtremosMantemOLayout)
{
    TcbCobranca c = fixturas::cobrancaExtremos(banco(), arquivo());
    const QList<QByteArray> r = gravar(c);
    ASSERT_EQ(r.size(), 5);
    using verificador::campo;
    EXPECT_EQ(campo(r.at(1), 121, 126), "311224");
    EXPECT_EQ(campo(r.at(1), 127, 139), "0999999999999");
    EXPECT_EQ(campo(r.at(1), 221, 234), "56789012345678"); // a longer document keeps its end
    EXPECT_EQ(campo(r.at(2), 127, 139), "0000000000000");  // half a cent to even: 0
    EXPECT_EQ(campo(r.at(3), 127, 139), "0000000000002");  // 1.5 cents to even: 2
    // Decomposed accent, characters outside Latin-1, a line break, ß and the
    // ordinal indicators: each one blank, the columns unmoved.
    EXPECT_EQ(campo(r.at(2), 235, 258), "     JOSE  DA SILVA     ");
    EXPECT_EQ(campo(r.at(2), 221, 234), "00000000000000");
}

// The title's values where the bank's layout keeps them, for every title of the
// reference file: due date, value in cents, payer's kind and document, issue
// date, nosso número, SeuNumero, document number, payer's name and CEP.
TEST_P(Remessa, CamposDosTitulosNasPosicoesDoBanco)
{
    using verificador::campo;
    TcbCobranca c = fixturas::cobrancaReferencia(banco(), arquivo());
    const QList<QByteArray> r = gravar(c);
    ASSERT_EQ(r.size(), 5);
    const verificador::PosicoesTitulo p = verificador::posicoesTitulo(banco().toLatin1());
    const char* const nomes[] = {"JOSE DA CONCEICAO", "EDITORA EXEMPLO S.A.", "MARIA APARECIDA SILVA"};
    const char* const ceps[] = {"01234000", "30140000", "80000000"};
    // Nosso número: left aligned with blanks (033) or zeros (353, 409), or right aligned with zeros.
    const bool esquerda = banco() == QLatin1String("033") || banco() == QLatin1String("353") ||
                          banco() == QLatin1String("409");
    const char preenche = banco() == QLatin1String("033") ? ' ' : '0';
    for (int i = 0; i < 3; ++i) {
        const TcbTitulo& t = c.Titulos.GetItem(i);
        const QByteArray& d = r.at(i + 1);
        const int larguraNN = p.nossoNumeroAte - p.nossoNumeroDe + 1;
        const QByteArray nn = t.NossoNumero.toLatin1();
        EXPECT_EQ(campo(d, 121, 126), t.DataVencimento.toString(QStringLiteral("ddMMyy")).toLatin1());
        EXPECT_EQ(campo(d, 127, 139).toLongLong() * 100, t.ValorDocumento.raw());
        EXPECT_EQ(campo(d, 151, 156), "050324");
        EXPECT_EQ(campo(d, 219, 220), t.Sacado.TipoInscricao == tiPessoaJuridica ? "02" : "01");
        EXPECT_EQ(campo(d, 221, 234), t.Sacado.NumeroCPFCGC.toLatin1().rightJustified(14, '0'));
        EXPECT_EQ(campo(d, p.nossoNumeroDe, p.nossoNumeroAte),
                  esquerda ? nn.leftJustified(larguraNN, preenche) : nn.rightJustified(larguraNN, '0'));
        EXPECT_EQ(campo(d, 38, 62), t.SeuNumero.toLatin1().leftJustified(25, ' '));
        EXPECT_EQ(campo(d, 111, 120), t.NumeroDocumento.toLatin1() + "  "); // 356: SeuNumero, the same here
        EXPECT_EQ(campo(d, 235, p.nomeSacadoAte), QByteArray(nomes[i]).leftJustified(p.nomeSacadoAte - 234, ' '));
        EXPECT_EQ(campo(d, 327, 334), ceps[i]);
    }
}

INSTANTIATE_TEST_SUITE_P(Bancos, Remessa, ::testing::ValuesIn(bancos));
