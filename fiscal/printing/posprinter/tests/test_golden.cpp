/*
 * Prints one long slip on each of six dialects and compares the complete output with a stored
 * hexadecimal file. The send is recorded instead of reaching a device, so the whole path from
 * Imprimir to the final bytes is covered. A change in any dialect's commands, in their order or in
 * the accent handling shows up as a difference from its reference.
 */
#include "fiscal/printing/posprinter/tests/impressorateste.h"

#include "platform/testing/arquivoteste.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace nvx::posprinter;

namespace {

// One slip using every tag family.
QString cupom(TNvPosPrinter& p)
{
    // The order matters because settings last: the EAN-13 prints before any barcode setting, while
    // the Code 39 prints with visible text and a height of 80. The odd digit count in the Code 128
    // C forces padding, and the tags inside <ignorar_tags> must come out as text.
    return QString::fromUtf8("</zera></ce><e><n>LIVRARIA NORVANE</n></e>\n"
                             "<c>Rua São João, 100 - Pça</c>\n"
                             "</ae></linha_dupla>\n"
                             "<ae>Item</ae>\n"
                             "<ad>R$ 10,00</ad>\n"
                             "<ce>Obrigado</ce>\n"
                             "<s>sub</s> <i>it</i> <in>inv</in> <a>alto</a> </fb>B</fa></fn>\n"
                             "</linha_simples>\n"
                             "<ean13>789123456789</ean13>\n"
                             "<code128c>12345</code128c>\n"
                             "<barra_mostrar>1</barra_mostrar><barra_altura>80</barra_altura><code39>AB-1</code39>\n"
                             "<qrcode_largura>6</qrcode_largura><qrcode_error>1</qrcode_error>"
                             "<qrcode>https://nvx.com.br/q</qrcode>\n"
                             "<bmp>1111111111\n1000000001\n1111111111</bmp>"
                             "</logo>\n")
           + "<mp>" + p.ConfigurarRegiaoModoPagina(0, 0, 100, 200) + "<mp_pos>10,20</mp_pos>pag</mp>\n"
           + QString::fromUtf8("<ignorar_tags><n>lit</n></ignorar_tags></lf></cr>\n"
                               "</beep></abre_gaveta><abre_gaveta>2</abre_gaveta></pular_linhas></corte_total>");
}


} // namespace

// The parameter pairs a model with the name that picks its reference file and labels the test, so
// epson reads cupom_epson.hex.
class Golden : public ::testing::TestWithParam<std::pair<TNvPosPrinterModelo, const char*>> {};

TEST_P(Golden, SlipBytesMatchTheReviewedReference)
{
    const auto [modelo, nome] = GetParam();
    ImpressoraTeste i(modelo);
    i.p.LinhasEntreCupons = 2;
    if (modelo == ppCustomPos) { // the only stored-logo keys it accepts
        i.p.ConfigLogo.KeyCode1 = 1;
        i.p.ConfigLogo.KeyCode2 = 0;
    }
    i.ativaGravando();
    i.p.Imprimir(cupom(i.p));
    // Stops here unless the slip went out as exactly one send, since the next line indexes the
    // first.
    ASSERT_EQ(i.enviados.size(), 1);
    const QString obtido = nvx::testing::hexEmLinhas(i.enviados[0]);
    const QString arquivo = QStringLiteral(NVX_POSPRINTER_DADOS "/cupom_%1.hex").arg(QLatin1String(nome));
    // With this variable set, the output goes to a separate .novo file and the test fails on
    // purpose: the reference stays untouched, and a recording run cannot pass for a comparison.
    if (qEnvironmentVariableIsSet("NVX_GRAVAR_REFERENCIAS")) {
        QFile f(arquivo + ".novo");
        f.open(QIODevice::WriteOnly);
        f.write(obtido.toLatin1());
        FAIL() << "written for review: " << f.fileName().toStdString();
    }
    QFile f(arquivo);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << "missing reference " << arquivo.toStdString();
    EXPECT_EQ(obtido, QString::fromLatin1(f.readAll()));
}

INSTANTIATE_TEST_SUITE_P(Dialetos, Golden,
                         ::testing::Values(std::pair{ppEscPosEpson, "epson"}, std::pair{ppEscBematech, "bematech"},
                                           std::pair{ppEscDaruma, "daruma"}, std::pair{ppEscDiebold, "diebold"},
                                           std::pair{ppCustomPos, "custom"}, std::pair{ppEscGPrinter, "gprinter"}),
                         [](const auto& info) { return std::string(info.param.second); });
