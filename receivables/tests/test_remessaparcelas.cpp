// The instalment remittance files of banks 001, 409 and 479 from values alone:
// references of three instalments written from the position tables, checked also
// by the independent layout checker, the document number, amounts and interest
// rounded as the layouts do, the address notices, the loose remittance's variant
// of the 001 detail, and the values that do not fit refused.
#include "boleto/legacy/ecbcobranca.h"
#include "boleto/legacy/tests/verificadorlayout.h"
#include "platform/base/utf8.h"
#include "receivables/remessas/remessa479.h"
#include "receivables/remessas/remessaparcelas.h"
#include "receivables/tests/titulosremessa.h"

#include <functional>

#include <gtest/gtest.h>

using namespace nvx::receivables;
using namespace nvx::receivables::testes;
using nvx::u8;

namespace {

// Fills only the settings the given bank uses here. A code other than 001 and 409 lands in the
// last branch, so a fourth bank would silently get 479's settings.
DadosRemessa dados(const QString& banco)
{
    DadosRemessa d;
    d.cgcEmpresa = QStringLiteral("11.222.333/0001-81");
    d.razaoEmpresa = QStringLiteral("LIVRARIA NORTE LTDA");
    d.hoje = QDate(2024, 3, 5);
    ConfigBoleto& c = d.config;
    // A percentage per day, not a fraction: 12.345,67 at 0.033 gives 4,07 a day. A test that needs
    // another rate overwrites it after this call.
    c.JUROS = 0.033;
    if (banco == QLatin1String("001")) {
        c.AGENCIA = QStringLiteral("1234");
        c.CONTA = QStringLiteral("123456");
        c.DIASPROT = 10;
    } else if (banco == QLatin1String("409")) {
        // The blanks around the agency are deliberate input and reach the record functions as they
        // stand; nothing in this file trims them.
        c.AGENCIA = QStringLiteral(" 0123 ");
        c.CONTA = QStringLiteral("45678");
        c.DIASPROT = 5;
    } else {
        c.CONVENIO = QStringLiteral("1234567");
        c.DIASPROT = 10;
    }
    return d;
}

// The values that come with the instalments rather than from the bank's configuration. The
// carteira has two characters for 001 and one for 409 and 479; the refusal test below shows that
// the other lengths are rejected.
CamposParcelas campos(const QString& banco)
{
    CamposParcelas c;
    if (banco == QLatin1String("001")) {
        c.convenio = QStringLiteral("1234567");
        c.carteira = QStringLiteral("17");
        c.variacao = QStringLiteral("19");
        c.protesto = true;
    } else {
        c.carteira = QStringLiteral("1");
    }
    return c;
}

// The titles of the references as instalments of order 123.
std::vector<ParcelaRemessa> tresParcelas()
{
    // Only the last digit of each title's number is carried over, as COMPL, and the order is fixed
    // at 123: title 00012301 becomes order 123 with COMPL 1, which DocumentoParcela turns back
    // into 0000012301. A title of another order or with a two-digit instalment would not survive
    // this.
    std::vector<ParcelaRemessa> p;
    for (const EntradaRemessa& e : tresTitulos())
        p.push_back({QStringLiteral("123"), e.NDOCTO.right(1), e.DTVENCTO, e.VALOR, e.pagador});
    return p;
}

// Joins header, details and trailer as one file, each record closed by CR LF, the last one
// included.
QByteArray arquivo(const QString& banco, const DadosRemessa& d, const CamposParcelas& c,
                   const std::vector<ParcelaRemessa>& parcelas, bool avulso = false)
{
    QList<QByteArray> r{HeaderParcelas(banco, d, c)};
    // The sequence number is worked out from the list before the new record is appended, so the
    // header counts as 1, the first detail gets 2 and, with three instalments, the trailer gets 5.
    for (const ParcelaRemessa& p : parcelas)
        r << DetalheParcelas(banco, d, c, p, int(r.size()) + 1, avulso);
    r << TrailerParcelas(int(r.size()) + 1);
    QByteArray texto;
    for (const QByteArray& l : r)
        texto += l + "\r\n";
    return texto;
}

// One detail with the bank's standard settings, numbered 2 as if it followed the header. Settings
// are rebuilt on every call, so a test that changes them has to call DetalheParcelas itself.
QByteArray detalhe(const QString& banco, const ParcelaRemessa& p, bool avulso = false)
{
    return DetalheParcelas(banco, dados(banco), campos(banco), p, 2, avulso);
}

TEST(RemessaParcelas, ArquivosIguaisAsReferenciasEAoVerificador)
{
    // Bank 479's instalment file is the layout of its bank remittance.
    const std::pair<const char*, const char*> casos[] = {
        {"001", "parcelas001.txt"}, {"409", "parcelas409.txt"}, {"479", "remessa479.txt"}};
    // Each file is judged twice: against the stored reference, which catches any change in the
    // bytes of a record, and by the checker, which would also catch a mistake copied into the
    // reference.
    for (const auto& [banco, referencia] : casos) {
        SCOPED_TRACE(banco);
        const QString b = QLatin1String(banco);
        const QByteArray feito = arquivo(b, dados(b), campos(b), tresParcelas());
        const QByteArray esperado =
            verificador::referencia(QStringLiteral(NVX_REMESSA001_DADOS "/") + QLatin1String(referencia), 400);
        EXPECT_EQ(verificador::registros(feito), verificador::registros(esperado));
        // The 3 is the number of instalments in the file; it has to follow tresParcelas if that
        // list grows.
        EXPECT_EQ(verificador::problemas(feito, banco, 3), QStringList());
    }
}

TEST(RemessaParcelas, NumeroDoDocumento)
{
    // The order fills eight positions and the complement two. With comoEsta false an empty or zero
    // complement becomes 01, so order 123 gives 0000012301; with it true the zero is kept and
    // gives 0000012300.
    const struct {
        const char *nped, *compl_;
        bool comoEsta;
        const char* esperado;
    } casos[] = {{"123", "", false, "0000012301"},  {"123", "0", false, "0000012301"}, {"123", "1", false, "0000012301"},
                 {"123", "7", false, "0000012307"}, {"123", "12", false, "0000012312"}, {"123", "0", true, "0000012300"},
                 {"1234", "3", true, "0000123403"}};
    for (const auto& c : casos)
        EXPECT_EQ(DocumentoParcela(QLatin1String(c.nped), QLatin1String(c.compl_), c.comoEsta), QLatin1String(c.esperado))
            << c.nped << "/" << c.compl_;
}

// 12.345,67 in cents and its daily interest at 0,033 (407,407 cents, written 407);
// a half cent of interest goes up, away from zero.
TEST(RemessaParcelas, CentavosEJurosArredondadosComoOLeiaute)
{
    ParcelaRemessa p = tresParcelas().front();
    p.VALOR = nvx::Currency::fromDouble(12345.67);
    // Both banks carry the daily interest at 161-173. For 001 only the amount is compared, after
    // the loop.
    for (const char* banco : {"409", "479"}) {
        SCOPED_TRACE(banco);
        const QByteArray r = detalhe(QLatin1String(banco), p);
        EXPECT_EQ(verificador::campo(r, 127, 139), QByteArray("0000001234567"));
        EXPECT_EQ(verificador::campo(r, 161, 173), QByteArray("0000000000407"));
    }
    EXPECT_EQ(verificador::campo(detalhe(QStringLiteral("001"), p), 127, 139), QByteArray("0000001234567"));
    // 250,00 at 0.01 per cent is 0,025, exactly two and a half cents. Truncation or rounding half
    // to even would write 2, so this amount tells the rounding modes apart.
    p.VALOR = nvx::Currency::fromDouble(250);
    DadosRemessa d = dados(QStringLiteral("409"));
    d.config.JUROS = 0.01; // 2,5 cents a day
    EXPECT_EQ(verificador::campo(DetalheParcelas(QStringLiteral("409"), d, campos(QStringLiteral("409")), p, 2), 161, 173),
              QByteArray("0000000000003"));
    // Bank 479's remittance of the boleto list rounds its half cent as the instalment
    // file of the same layout does.
    d = dados(QStringLiteral("479"));
    d.config.JUROS = 0.01;
    // The boleto list takes the wallet from the configuration, while the instalment detail takes
    // it from CamposParcelas, so the configuration needs its own here.
    d.config.CARTEIRA = QStringLiteral("1");
    const QList<QByteArray> boletos = RegistrosRemessa479(
        d, {entrada(QStringLiteral("0000012301"), QString(), 250, QDate(2024, 4, 10), p.pagador)});
    // Header, one detail and trailer. It must stop the test on failure because the next lines
    // index the detail directly.
    ASSERT_EQ(boletos.size(), 3);
    EXPECT_EQ(verificador::campo(boletos[1], 161, 173),
              verificador::campo(DetalheParcelas(QStringLiteral("479"), d, campos(QStringLiteral("479")), p, 2), 161, 173));
    // Equality between the two files would also hold if both rounded down, so the value itself is
    // pinned too.
    EXPECT_EQ(verificador::campo(boletos[1], 161, 173), QByteArray("0000000000003"));
}

// A 38-character billing address is noticed for 001 and 479 (30 for 409) and kept
// whole in 001's field of 40; a payer without RAZSOCIAL is written with NOME.
TEST(RemessaParcelas, AvisoDeEnderecoENomeDoPagador)
{
    ParcelaRemessa p = tresParcelas().front();
    p.pagador.ENDC = QStringLiteral("Rua das Laranjeiras do Alto 1234 casa7");
    // One character above the limit of 37. The expected texts below depend on this exact length,
    // so an edit to the address stops here first.
    ASSERT_EQ(p.pagador.ENDC.size(), 38);
    // The notice shows the payer's name with its accents and letter case, unlike the record, which
    // is written in capitals.
    for (const char* banco : {"001", "479"})
        EXPECT_EQ(AvisoEnderecoParcela(QLatin1String(banco), p.pagador),
                  u8("O cliente 000100 José da Conceição\rtem endereço maior que 37. Corrija antes de gravar o arquivo"));
    EXPECT_TRUE(AvisoEnderecoParcela(QStringLiteral("409"), p.pagador).endsWith(u8("maior que 30. Corrija antes de gravar o arquivo")));
    // 38 characters and two blanks fill the 40 positions.
    EXPECT_EQ(verificador::campo(detalhe(QStringLiteral("001"), p), 275, 314),
              QByteArray("RUA DAS LARANJEIRAS DO ALTO 1234 CASA7  "));
    // This field has 37 positions, so the final 7 of CASA7 is lost; that is the loss the notice
    // announces.
    EXPECT_EQ(verificador::campo(detalhe(QStringLiteral("479"), p), 275, 311), QByteArray("RUA DAS LARANJEIRAS DO ALTO 1234 CASA"));
    p.pagador.ENDC = QStringLiteral("Caixa Postal 1");
    EXPECT_TRUE(AvisoEnderecoParcela(QStringLiteral("001"), p.pagador).isEmpty());
    p.pagador.RAZSOCIAL.clear();
    p.pagador.NOME = QStringLiteral("Zeca");
    // The name is put in capitals and filled with blanks to the 30 positions of the field.
    EXPECT_EQ(verificador::campo(detalhe(QStringLiteral("409"), p), 235, 264), QByteArray("ZECA").leftJustified(30, ' '));
}

// The loose remittance's 001 detail: 39-63 blank, COMPL as it is, the billing
// address as stored cut to 37, and the protest rule and prefix of the carteira.
TEST(RemessaParcelas, VarianteAvulsaDo001)
{
    ParcelaRemessa p = tresParcelas()[1];
    // A zero complement separates the two variants: the loose one keeps it as 00, the ordinary
    // detail would write 01.
    p.COMPL = QStringLiteral("0");
    // 42 characters, so the cut to 37 falls just after the F of Fundos.
    p.pagador.ENDC = QStringLiteral("Caixa Postal 1234 Bloco B Sala 1001 Fundos");
    const QByteArray r = detalhe(QStringLiteral("001"), p, true);
    EXPECT_EQ(verificador::campo(r, 39, 63), QByteArray(25, ' '));
    EXPECT_EQ(verificador::campo(r, 111, 120), QByteArray("0000012300"));
    // The 52 positions hold the 37 of the address and 15 blanks.
    EXPECT_EQ(verificador::campo(r, 275, 326), QByteArray("CAIXA POSTAL 1234 BLOCO B SALA 1001 F") + QByteArray(15, ' '));
    // Eight positions of CEP, fifteen of city and two of state.
    EXPECT_EQ(verificador::campo(r, 327, 351), QByteArray("01000000SAO PAULO      SP"));
    CamposParcelas c = campos(QStringLiteral("001"));
    c.carteira = QStringLiteral("12");
    c.protesto = false;
    // Called directly because detalhe would bring back carteira 17 with protest on.
    const QByteArray sem = DetalheParcelas(QStringLiteral("001"), dados(QStringLiteral("001")), c, p, 2, true);
    EXPECT_EQ(verificador::campo(sem, 89, 91), QByteArray("AIU"));
    EXPECT_EQ(verificador::campo(sem, 157, 158), QByteArray("07"));
    c.carteira = QStringLiteral("17");
    // The same fields are used again, so protesto is still false here. This detail is the ordinary
    // one, with the loose flag left out, and the discount shows as DSC just before the carteira.
    c.desconto = true;
    EXPECT_EQ(verificador::campo(DetalheParcelas(QStringLiteral("001"), dados(QStringLiteral("001")), c, p, 2), 102, 108),
              QByteArray("04DSC17"));
}

// A value that does not fit its field is refused naming the title and the field,
// instead of shifting the record.
TEST(RemessaParcelas, ValoresQueNaoCabemRecusados)
{
    // Each case spoils one value of an otherwise valid title, so a refusal can come only from that
    // value. The last member is the field name the message must contain.
    const struct {
        const char* nome;
        const char* banco;
        std::function<void(DadosRemessa&, CamposParcelas&, ParcelaRemessa&)> muda;
        const char* campo;
    } casos[] = {
        {"001 one-character carteira", "001", [](DadosRemessa&, CamposParcelas& c, ParcelaRemessa&) { c.carteira = "1"; }, "Carteira"},
        {"409 two-character carteira", "409", [](DadosRemessa&, CamposParcelas& c, ParcelaRemessa&) { c.carteira = "12"; }, "Carteira"},
        {"479 two-character carteira", "479", [](DadosRemessa&, CamposParcelas& c, ParcelaRemessa&) { c.carteira = "12"; }, "Carteira"},
        {"001 agency of six", "001", [](DadosRemessa& d, CamposParcelas&, ParcelaRemessa&) { d.config.AGENCIA = "123456"; }, "Agência"},
        {"409 account of eight", "409", [](DadosRemessa& d, CamposParcelas&, ParcelaRemessa&) { d.config.CONTA = "12345678"; }, "Conta"},
        {"001 agreement of eight", "001", [](DadosRemessa&, CamposParcelas& c, ParcelaRemessa&) { c.convenio = "12345678"; }, "Convênio"},
        {"order above 99,999,999", "479", [](DadosRemessa&, CamposParcelas&, ParcelaRemessa& p) { p.NPED = "123456789"; }, "Pedido"},
        {"DIASPROT above 99", "409", [](DadosRemessa& d, CamposParcelas&, ParcelaRemessa&) { d.config.DIASPROT = 100; }, "Dias de protesto"},
        {"three-character state", "479", [](DadosRemessa&, CamposParcelas&, ParcelaRemessa& p) { p.pagador.ESTADO = "RJX"; }, "UF"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        const QString banco = QLatin1String(c.banco);
        // Built anew for each case, so that no change leaks into the next.
        DadosRemessa d = dados(banco);
        CamposParcelas f = campos(banco);
        ParcelaRemessa p = tresParcelas().front();
        c.muda(d, f, p);
        QString mensagem;
        try {
            // The header comes first, as in a real file: a bad setting that it carries is refused
            // there and the message names the header instead of a document.
            HeaderParcelas(banco, d, f);
            DetalheParcelas(banco, d, f, p, 2);
        } catch (const nvx::cobranca::EcbCobranca& e) {
            mensagem = e.mensagem();
        }
        // If nothing was thrown the message is still empty and this check fails, so an accepted
        // value cannot pass unnoticed.
        EXPECT_TRUE(mensagem.contains(u8(c.campo))) << mensagem.toStdString();
        // Either name is accepted because the refusal may come from the header or from the detail.
        EXPECT_TRUE(mensagem.contains(DocumentoParcela(p.NPED, p.COMPL)) || mensagem.contains(u8("cabeçalho")))
            << mensagem.toStdString();
    }
}

} // namespace
