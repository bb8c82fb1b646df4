// The boleto component: setters, protest terms, default messages, mandatory data,
// the bank factory and the link with the print engine.
#include "boleto/component/tests/boletoteste.h"

#include "boleto/component/tnvbancoclass.h"
#include "boleto/component/tnvboletomotor.h"
#include "boleto/component/tnvcedente.h"
#include "platform/base/utf8.h"
#include "platform/testing/printto.h"

#include <memory>

using namespace nvx::boleto;
using boletoteste::Mensagem;
using boletoteste::PreparaBoleto;
using nvx::u8;

namespace {

// A print engine that only counts its calls.
class MotorTeste : public TNvBoletoMotor {
public:
    // The counters let a test tell a refused call, which leaves both at 0, from one that reached
    // the engine.
    int impressoes = 0;
    int pdfs = 0;
    void Imprimir() override { ++impressoes; }
    void GerarPDF() override { ++pdfs; }
};

// The setter keeps the digits and pads them with zeros to the bank's maximum: "12-345" becomes
// 12345, then 00012345 at size 8. With the maximum lowered to 4, the same five digits are refused
// and the stored value survives.
TEST(BoletoSetters, NossoNumeroDigitosZerosEMaximo)
{
    TNvBoleto b;
    PreparaBoleto(b, TNvTipoCobranca::cobItau);   // maximum 8
    TNvTitulo& t = b.CriarTituloNaLista();
    t.setNossoNumero(QStringLiteral("12-345"));
    EXPECT_EQ(t.NossoNumero(), QStringLiteral("00012345"));
    // Writes straight into the current rules object. The change lasts as long as that object, so
    // it must come after PreparaBoleto has selected the bank.
    b.Banco().BancoClass().TamanhoMaximoNossoNum = 4;
    EXPECT_EQ(Mensagem([&] { t.setNossoNumero(QStringLiteral("12-345")); }),
              u8("Tamanho Máximo do Nosso Número é: 4"));
    EXPECT_EQ(t.NossoNumero(), QStringLiteral("00012345"));
}

// One input goes to both the agency (size 4) and the wallet (size 2), so a row can pass in one and
// fail in the other. The rows depend on their order, because a refused value is expected to leave
// what an earlier row stored.
TEST(BoletoSetters, AgenciaContaECarteiraPorTamanhoDoBanco)
{
    TNvBoleto b;
    b.Banco().setTipoCobranca(TNvTipoCobranca::cobBradesco);   // agency 4, account 7, wallet 2
    // A number longer than the size is refused naming the field and the stored
    // value stays (the previous row's).
    struct Caso {
        // Size counts significant digits, not characters: "0000284" is read as 284, which fits the
        // agency as 0284 but is too long for the wallet, so that keeps "RG". "0" and text without
        // digits are stored as given, with no padding.
        const char* entrada;
        const char* agencia;
        const char* carteira;
    } casos[] = {
        {"28", "0028", "28"},     {"284", "0284", "28"},   {"0", "0", "0"},       {"ABC", "ABC", "ABC"},
        {" 9 ", "0009", "09"},    {"RG", "RG", "RG"},      {"123456", "RG", "RG"}, {"0000284", "0284", "RG"},
    };
    TNvTitulo& t = b.CriarTituloNaLista();
    for (const auto& c : casos) {
        const QString entrada = QString::fromLatin1(c.entrada);
        // Works out the number the message should quote. Text such as "ABC" converts to 0, a
        // single digit, so the row expects no refusal.
        const QString numero = QString::number(entrada.trimmed().toLongLong());
        const QString agencia = Mensagem([&] { b.Cedente().setAgencia(entrada); });
        const QString carteira = Mensagem([&] { t.setCarteira(entrada); });
        EXPECT_EQ(agencia, numero.size() > 4 ? u8("Agência deve ter no máximo 4 dígitos (informado: ") + numero + ")"
                                             : QStringLiteral("(nenhuma)"))
            << c.entrada;
        EXPECT_EQ(carteira, numero.size() > 2 ? u8("Carteira deve ter no máximo 2 dígitos (informado: ") + numero + ")"
                                              : QStringLiteral("(nenhuma)"))
            << c.entrada;
        EXPECT_EQ(b.Cedente().Agencia(), QString::fromLatin1(c.agencia)) << c.entrada;
        EXPECT_EQ(t.Carteira(), QString::fromLatin1(c.carteira)) << c.entrada;
    }
    // Seven digits are exactly the account size and pass; the eight-digit number below is the
    // first length refused.
    b.Cedente().setConta(QStringLiteral("1234567"));
    EXPECT_EQ(b.Cedente().Conta(), QStringLiteral("1234567"));
    EXPECT_EQ(Mensagem([&] { b.Cedente().setConta(QStringLiteral("12345678")); }),
              u8("Conta deve ter no máximo 7 dígitos (informado: 12345678)"));
    EXPECT_EQ(b.Cedente().Conta(), QStringLiteral("1234567"));
}

// Punctuation is optional on input and always present in what these cases read back. A refused
// number leaves the previous one in place, which is why the getter is read again after the
// failures.
TEST(BoletoSetters, CnpjCpfValidadoEFormatado)
{
    TNvBoleto b;
    TNvCedente& c = b.Cedente();
    c.setCNPJCPF(QStringLiteral("11.222.333/0001-81"));
    EXPECT_EQ(c.CNPJCPF(), QStringLiteral("11.222.333/0001-81"));
    c.setCNPJCPF(QStringLiteral("11222333000181"));
    EXPECT_EQ(c.CNPJCPF(), QStringLiteral("11.222.333/0001-81"));
    EXPECT_EQ(Mensagem([&] { c.setCNPJCPF(QStringLiteral("11222333000182")); }), u8("CNPJ inválido."));
    // Thirteen digits are reported as a wrong length, not as an invalid number, so the length
    // message takes precedence over the check digits.
    EXPECT_EQ(Mensagem([&] { c.setCNPJCPF(QStringLiteral("1122233300018")); }),
              u8("CNPJ deve ter 14 dígitos. (Apenas números)"));
    EXPECT_EQ(c.CNPJCPF(), QStringLiteral("11.222.333/0001-81"));
    // Empty input clears the field without a validation message. It also leaves no CNPJ stored
    // before the inscription type changes below.
    c.setCNPJCPF(QString());
    EXPECT_TRUE(c.CNPJCPF().isEmpty());

    // The inscription type selects the rule that setCNPJCPF applies, so it has to be set before
    // the number.
    c.TipoInscricao = TNvPessoaCedente::pFisica;
    c.setCNPJCPF(QStringLiteral("123.456.789-09"));
    EXPECT_EQ(c.CNPJCPF(), QStringLiteral("123.456.789-09"));
    EXPECT_EQ(Mensagem([&] { c.setCNPJCPF(QStringLiteral("12345678900")); }), u8("CPF inválido."));
    EXPECT_EQ(c.CNPJCPF(), QStringLiteral("123.456.789-09"));
}

TEST(BoletoSetters, ValorArredondadoPelaNBR5891)
{
    struct Caso {
        qint64 bruto;   // ten-thousandths
        qint64 esperado;
    } casos[] = {
        {100050, 100000}, {100150, 100200}, {100051, 100100}, {100049, 100000},
        {-100050, -100000}, {-100150, -100200}, {12345678, 12345700},
    };
    TNvBoleto b;
    TNvTitulo& t = b.CriarTituloNaLista();
    for (const auto& c : casos) {
        t.setValorDocumento(nvx::Currency::fromRaw(c.bruto));
        EXPECT_EQ(t.ValorDocumento().raw(), c.esperado) << c.bruto;
    }
}

// Term and protest date are kept in step, and which of the two is recomputed depends on the setter
// called: changing the kind of days keeps the term and moves the date, while changing the due date
// keeps the date and recounts the term.
TEST(BoletoProtesto, DiasUteisACaminhoDeQuarta)
{
    TNvBoleto b;
    TNvTitulo& t = b.CriarTituloNaLista();
    const QDate sexta(2026, 7, 3);
    // The expected dates below hold only if the due date is a Friday, so the test stops here if it
    // is not.
    ASSERT_EQ(sexta.dayOfWeek(), 5);
    t.setVencimento(sexta);
    t.setDataProtesto(sexta.addDays(3));
    EXPECT_EQ(t.DiasDeProtesto, 3);
    t.setTipoDiasProtesto(TNvTipoDiasIntrucao::diUteis);
    // The term of 3 is kept but now counts working days after Friday the 3rd: Monday 6, Tuesday 7,
    // Wednesday 8.
    EXPECT_EQ(t.DataProtesto(), QDate(2026, 7, 8));
    EXPECT_EQ(t.DiasDeProtesto, 3);

    // A working-day protest date on a Saturday moves to Monday: 1 working day.
    t.setDataProtesto(QDate(2026, 7, 4));
    EXPECT_EQ(t.DataProtesto(), QDate(2026, 7, 6));
    EXPECT_EQ(t.DiasDeProtesto, 1);

    // Moving the due date recomputes the term from the kept protest date.
    t.setVencimento(QDate(2026, 7, 1));
    // From Wednesday the 1st to the kept Monday the 6th the working days are Thursday, Friday and
    // Monday, hence 3.
    EXPECT_EQ(t.DiasDeProtesto, 3);
}

// The default message depends on the protest date, the kind of days and the component's switch.
// Without a protest date no line is added.
TEST(BoletoProtesto, MensagensPadroes)
{
    TNvBoleto b;
    TNvTitulo& t = b.CriarTituloNaLista();
    t.setVencimento(QDate(2026, 7, 3));
    QStringList linhas;
    b.AdicionarMensagensPadroes(t, linhas);
    EXPECT_TRUE(linhas.isEmpty());

    t.setDataProtesto(QDate(2026, 7, 8));
    b.AdicionarMensagensPadroes(t, linhas);
    EXPECT_EQ(linhas, QStringList{u8("Protestar em 5 dias corridos após o vencimento")});

    linhas.clear();
    t.setTipoDiasProtesto(TNvTipoDiasIntrucao::diUteis);
    // The date is set after the kind of days, because changing the kind moves the date. Friday the
    // 3rd to Monday the 6th is one working day, which has its own ordinal wording.
    t.setDataProtesto(QDate(2026, 7, 6));
    b.AdicionarMensagensPadroes(t, linhas);
    EXPECT_EQ(linhas, QStringList{u8("Protestar no 1º dia útil após o vencimento")});

    linhas.clear();
    // The protest terms are still set here, so the empty list comes from the switch alone.
    b.ImprimirMensagemPadrao = false;
    b.AdicionarMensagensPadroes(t, linhas);
    EXPECT_TRUE(linhas.isEmpty());
}

// The parcel is checked against the total only under the carnê layout, which lives in the engine,
// so the component must be linked to one for the check to apply.
TEST(BoletoParcelas, CarneConfereParcelaETotal)
{
    TNvBoleto b;
    MotorTeste motor;
    motor.setNvBoleto(&b);
    TNvTitulo& t = b.CriarTituloNaLista();
    t.setTotalParcelas(3);
    t.setParcela(4);   // standard layout: no check
    EXPECT_EQ(t.Parcela(), 4);
    // Puts the parcel back within the total before the layout changes, so the carnê checks start
    // from a consistent title.
    t.setParcela(0);

    motor.LayOut = TNvBolLayOut::lCarne;
    // A parcel equal to the total is accepted: 3 of 3 is the last slip.
    t.setParcela(3);
    EXPECT_EQ(t.Parcela(), 3);
    EXPECT_EQ(Mensagem([&] { t.setParcela(4); }),
              u8("Numero da Parcela Atual deve ser menor que o Total de Parcelas do Carnê"));
    // The rule holds from both sides: the total cannot drop below the parcel already set, and both
    // values stay at 3 after the refusals.
    EXPECT_EQ(Mensagem([&] { t.setTotalParcelas(2); }),
              u8("Numero da Parcela Atual deve ser menor ou igual o Total de Parcelas do Carnê"));
    EXPECT_EQ(t.Parcela(), 3);
    EXPECT_EQ(t.TotalParcelas(), 3);
}

// Each row starts from complete data, removes one or more items and names the message expected.
// The rows show that the agency digit is required for Banco do Brasil but not for Itaú or Caixa.
TEST(BoletoDados, ChecarDadosObrigatorios)
{
    struct Caso {
        TNvTipoCobranca banco;
        // A plain function pointer is enough because the lambdas capture nothing; they receive the
        // assignor to change as their argument.
        void (*limpa)(TNvCedente&);
        const char* mensagem;
    } casos[] = {
        {TNvTipoCobranca::cobBancoDoBrasil, [](TNvCedente& c) { c.Nome.clear(); }, "Nome do cedente não informado"},
        {TNvTipoCobranca::cobBancoDoBrasil, [](TNvCedente& c) { c.setConta(QString()); }, "Conta não informada"},
        {TNvTipoCobranca::cobItau, [](TNvCedente& c) { c.ContaDigito.clear(); }, "Dígito da conta não informado"},
        {TNvTipoCobranca::cobBancoob, [](TNvCedente& c) { c.setAgencia(QString()); }, "Agência não informada"},
        {TNvTipoCobranca::cobBancoDoBrasil, [](TNvCedente& c) { c.AgenciaDigito.clear(); },
         "Dígito da agência não informado"},
        {TNvTipoCobranca::cobItau, [](TNvCedente& c) { c.AgenciaDigito.clear(); }, "(nenhuma)"},
        {TNvTipoCobranca::cobCaixaEconomica, [](TNvCedente& c) { c.AgenciaDigito.clear(); }, "(nenhuma)"},
        // The first missing datum is the one reported.
        {TNvTipoCobranca::cobBradesco, [](TNvCedente& c) { c.Nome.clear(); c.setAgencia(QString()); },
         "Nome do cedente não informado"},
    };
    for (const auto& c : casos) {
        // A new component for each row keeps the data removed by one case from affecting the next.
        TNvBoleto b;
        PreparaBoleto(b, c.banco);
        c.limpa(b.Cedente());
        EXPECT_EQ(Mensagem([&] { b.ChecarDadosObrigatorios(); }), u8(c.mensagem)) << c.mensagem;
    }
}

// Both outputs apply their checks in a fixed order: engine, then bank, then mandatory data. The
// test removes one obstacle at a time, so each message shows which check comes next.
TEST(BoletoSaidas, RecusamSemMotorESemBanco)
{
    TNvBoleto b;
    EXPECT_EQ(b.Banco().TipoCobranca(), TNvTipoCobranca::cobNenhum);
    EXPECT_EQ(Mensagem([&] { b.Imprimir(); }), u8("Nenhum componente \"NvBoletoFC\" associado"));
    EXPECT_EQ(Mensagem([&] { b.GerarPDF(); }), u8("Nenhum componente \"NvBoletoFC\" associado"));
    MotorTeste motor;
    b.setNvBoletoFC(&motor);
    // Fills in the other data but leaves the bank undefined, so the bank is the one thing left to
    // refuse.
    PreparaBoleto(b, TNvTipoCobranca::cobNenhum);
    EXPECT_EQ(Mensagem([&] { b.Imprimir(); }), u8("Banco não definido, impossivel listar boleto"));
    EXPECT_EQ(Mensagem([&] { b.GerarPDF(); }), u8("Banco não definido, impossivel listar boleto"));
    b.Cedente().Nome.clear();
    b.Banco().setTipoCobranca(TNvTipoCobranca::cobItau);
    EXPECT_EQ(Mensagem([&] { b.GerarPDF(); }), u8("Nome do cedente não informado"));
    // None of the refused calls may have reached the engine; the counters move only after the name
    // is restored.
    EXPECT_EQ(motor.impressoes + motor.pdfs, 0);
    b.Cedente().Nome = QStringLiteral("Livraria");
    b.Imprimir();
    b.GerarPDF();
    EXPECT_EQ(motor.impressoes, 1);
    EXPECT_EQ(motor.pdfs, 1);
}

// Component and engine point at each other, and a change made from either side must update the
// former partners too. Otherwise one of them would keep a pointer to an object that no longer
// points back or has been destroyed.
TEST(BoletoLigacao, NosDoisSentidosELimpaAoDestruir)
{
    // Held by pointer so that the test can destroy them at chosen moments while their partners are
    // still alive.
    auto b1 = std::make_unique<TNvBoleto>();
    TNvBoleto b2;
    auto m1 = std::make_unique<MotorTeste>();
    MotorTeste m2;
    b1->setNvBoletoFC(m1.get());
    EXPECT_EQ(m1->NvBoleto(), b1.get());
    m2.setNvBoleto(b1.get());   // replaces m1 as b1's engine
    EXPECT_EQ(b1->NvBoletoFC(), &m2);
    EXPECT_EQ(m1->NvBoleto(), nullptr);
    m2.setNvBoleto(&b2);        // b1 loses its engine
    EXPECT_EQ(b1->NvBoletoFC(), nullptr);
    EXPECT_EQ(b2.NvBoletoFC(), &m2);
    // m1 has been free since m2 replaced it; linking it again gives the destruction of b1 a link
    // to clear.
    m1->setNvBoleto(b1.get());
    b1.reset();
    EXPECT_EQ(m1->NvBoleto(), nullptr);
    m1.reset();
    // Passing null unlinks from the component's side, and the engine must forget the component as
    // well.
    b2.setNvBoletoFC(nullptr);
    EXPECT_EQ(m2.NvBoleto(), nullptr);
}

// Covers the choice of rules by bank, the keeping of a rules object when the same bank is set
// again, and the default place of payment following the bank.
TEST(BoletoBanco, FabricaELocalDePagamento)
{
    TNvBoleto b;
    EXPECT_EQ(b.Banco().Numero(), 0);
    EXPECT_EQ(b.Banco().Nome(), u8("Não definido"));
    b.Banco().setTipoCobranca(TNvTipoCobranca::cobSantander);
    EXPECT_EQ(b.Banco().LocalPagamento(), QStringLiteral("Pagar preferencialmente nas agencias do BANCO SANTANDER"));
    TNvBancoClass* regras = &b.Banco().BancoClass();
    // A value different from the bank's own serves as a mark: reading 5 after the repeated
    // selection proves that the rules object was not rebuilt.
    regras->TamanhoMaximoNossoNum = 5;
    b.Banco().setTipoCobranca(TNvTipoCobranca::cobSantander);
    EXPECT_EQ(&b.Banco().BancoClass(), regras);
    EXPECT_EQ(b.Banco().TamanhoMaximoNossoNum(), 5);

    // Selecting another bank destroys the object regras points to, so the pointer must not be used
    // from here on.
    b.Banco().setTipoCobranca(TNvTipoCobranca::cobCaixaEconomica);
    EXPECT_EQ(b.Banco().Numero(), 104);
    EXPECT_EQ(b.Banco().LocalPagamento(), u8("Preferencialmente nas Casas Lotéricas até o valor limite"));
    ASSERT_EQ(b.Banco().OrientacoesBanco().size(), 1);
    // The guidance is a single list entry holding three lines, hence two line breaks.
    EXPECT_EQ(b.Banco().OrientacoesBanco().first().count(QStringLiteral("\r\n")), 2);
    EXPECT_TRUE(b.Banco().OrientacoesBanco().first().startsWith(u8("SAC CAIXA: 0800 726 0101 (informações")));

    const struct {
        TNvTipoCobranca tipo;
        int numero, digito;
    } bancos[] = {{TNvTipoCobranca::cobBancoDoBrasil, 1, 9}, {TNvTipoCobranca::cobSantander, 33, 7},
                  {TNvTipoCobranca::cobBradesco, 237, 2},     {TNvTipoCobranca::cobItau, 341, 7},
                  {TNvTipoCobranca::cobBancoob, 756, 0},      {TNvTipoCobranca::cobNenhum, 0, 0}};
    for (const auto& c : bancos) {
        b.Banco().setTipoCobranca(c.tipo);
        EXPECT_EQ(b.Banco().Numero(), c.numero);
        EXPECT_EQ(b.Banco().Digito(), c.digito);
        // Starting from Caixa, whose guidance is not empty, this also proves that the text does
        // not carry over to the next bank.
        EXPECT_TRUE(b.Banco().OrientacoesBanco().isEmpty());
    }
}

// Titles keep their creation order and take their starting values when they are created, among
// them the place of payment of the bank selected at that moment.
TEST(BoletoLista, TitulosNaOrdemComValoresIniciais)
{
    TNvBoleto b;
    // The bank has to be chosen before the titles are created for them to start with its place of
    // payment.
    b.Banco().setTipoCobranca(TNvTipoCobranca::cobBradesco);
    TNvTitulo& t1 = b.CriarTituloNaLista();
    TNvTitulo& t2 = b.CriarTituloNaLista();
    ASSERT_EQ(b.ListadeBoletos().Count(), 2);
    // Comparing addresses shows that the references returned on creation refer to the listed
    // objects themselves; adding t2 did not move t1.
    EXPECT_EQ(&b.ListadeBoletos()[0], &t1);
    EXPECT_EQ(&b.ListadeBoletos()[1], &t2);
    EXPECT_EQ(t1.LocalPagamento, QStringLiteral("Pagar preferencialmente nas agencias do BRADESCO"));
    EXPECT_EQ(t1.EspecieDoc, QStringLiteral("DM"));
    EXPECT_EQ(t1.Aceite, TNvAceiteTitulo::atNao);
    EXPECT_EQ(t1.CarteiraEnvio, TNvCarteiraEnvio::tceCedente);
    EXPECT_TRUE(t1.DataProcessamento.isValid());
    EXPECT_EQ(&t1.NvBoleto(), &b);
    // Destroys the titles, so t1 and t2 are dangling references after this call.
    b.ListadeBoletos().Clear();
    EXPECT_EQ(b.ListadeBoletos().Count(), 0);
}

} // namespace
