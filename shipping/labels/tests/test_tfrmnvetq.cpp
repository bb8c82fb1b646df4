// The thermal label layouts against reviewed byte streams.
#include "core/sistema/principal.h"
#include "platform/base/utf8.h"
#include "platform/testing/printto.h"
#include "shipping/labels/envetq.h"
#include "shipping/labels/tests/fakedevice.h"
#include "shipping/labels/tests/golden.h"
#include "shipping/labels/tfrmnvetq.h"
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace nvx::labels;
using namespace nvx::labels::testing;
using nvx::u8;

namespace {

// The recording g is declared before frm, so it is destroyed after the form whose device writes to
// it.
class Layouts : public ::testing::Test {
protected:
    Gravacao g;
    QTemporaryDir pasta;
    std::unique_ptr<TFrmNvEtq> frm;

    void SetUp() override
    {
        nvx::core::principal().vImpEtiq = QStringLiteral("Etiquetas Expedicao");
        nvx::core::principal().Dirdados = pasta.path() + QLatin1Char('/');
        frm = std::make_unique<TFrmNvEtq>(std::make_unique<FakeDevice>(g));
    }
    // Uses the name that carregaLogo looks for in Dirdados; tests that do not call this print
    // without a logo.
    void comLogo() { ASSERT_TRUE(QFile::copy(dadosTeste("logo_etiq.bmp"), pasta.filePath("logo_etiq.bmp"))); }
    // Only the carrier and the student vary, because the carrier alone decides between the postal
    // and the school layout; differences between the streams then come from that choice.
    void argoxP(const QString& transp, const QString& aluno)
    {
        frm->ImpEtiqArgoxP(QStringLiteral("MARIA SOUZA"), QStringLiteral("RUA A, 1"), QStringLiteral("BELA VISTA"),
                           QStringLiteral("01311-000 SAO PAULO SP"), QStringLiteral("01311000"),
                           QStringLiteral("LIVRARIA NORVANE LTDA"), QStringLiteral("AV PAULISTA, 1000"),
                           QStringLiteral("01310-100 SAO PAULO SP"), QStringLiteral("1234"), transp,
                           QStringLiteral("2"), QStringLiteral("5678"), aluno);
    }
};

const QString kNome = u8("JOSÉ DA SILVA");

} // namespace

TEST_F(Layouts, Argox2AndZebraShareOneLayout)
{
    // Both calls get the same address data and end in the same destinatario method, so the jobs
    // differ by printer language only. The sender fields, and the last five arguments of the Zebra
    // call, do not appear on the label.
    frm->ImpEtiqArgox2(kNome, QStringLiteral("RUA DAS FLORES, 100"), QStringLiteral("CENTRO"),
                       QStringLiteral("01310-100 SAO PAULO SP"), QStringLiteral("01310100"), QStringLiteral("EMPRESA"),
                       QStringLiteral("RUA X"), QStringLiteral("CEP"), QStringLiteral("16345"),
                       QStringLiteral("CORREIOS"), QStringLiteral("1,5"));
    frm->ImpEtiqZebra(kNome, QStringLiteral("RUA DAS FLORES, 100"), QStringLiteral("CENTRO"),
                      QStringLiteral("01310-100 SAO PAULO SP"), QStringLiteral("01310100"), QStringLiteral("EMPRESA"),
                      QStringLiteral("RUA X"), QStringLiteral("CEP"), QStringLiteral("16345"),
                      QStringLiteral("CORREIOS"), QStringLiteral("1,5"), QStringLiteral("1"),
                      QStringLiteral("Caixa: 1/1"), QStringLiteral("PEDRO"), QStringLiteral("5A"), 1);
    ASSERT_EQ(g.jobs.size(), 2);
    comparaLinhas(g.jobs[0], referencia("argox2.ppla"));
    comparaLinhas(g.jobs[1], referencia("zebra.epl2"));
    // A plain printer name is opened with the prefix RAW:, once for each label.
    EXPECT_EQ(g.portas, QStringList(2, QStringLiteral("RAW:Etiquetas Expedicao")));
    EXPECT_EQ(g.desativacoes, 2);
    EXPECT_FALSE(frm->NvETQ.Ativo());
}

TEST_F(Layouts, Argox2SkipsBlankBarcodes)
{
    // The postal code and the invoice number hold only blanks, which must count as empty. "1E22"
    // begins either barcode, so its absence covers both.
    frm->ImpEtiqArgox2(kNome, {}, {}, {}, QStringLiteral("  "), {}, {}, {}, QStringLiteral(" "), {}, {});
    ASSERT_EQ(g.jobs.size(), 1);
    EXPECT_FALSE(g.jobs[0].contains("1E22"));
}

TEST_F(Layouts, ArgoxPUploadsTheLogoAsItsOwnJobBeforeTheLabel)
{
    comLogo();
    // The carrier is not the school text, so this is the postal layout; the image upload must be
    // complete before the label that refers to it.
    argoxP(QStringLiteral("CORREIOS"), QString());
    ASSERT_EQ(g.jobs.size(), 2);
    comparaLinhas(g.jobs[0], referencia("argoxp_logo.ppla"));
    comparaLinhas(g.jobs[1], referencia("argoxp.ppla"));
}

TEST_F(Layouts, ArgoxPSchoolDeliveryWithoutLogoKeepsTheBarcodesApart)
{
    // In this layout the order code takes column 550 and the invoice number moves to column 100,
    // so the two barcodes do not share a place.
    argoxP(QStringLiteral("ENTREGA NA ESCOLA"), QStringLiteral("PEDRO"));
    ASSERT_EQ(g.jobs.size(), 1);
    comparaLinhas(g.jobs[0], referencia("argoxp_escola.ppla"));
}

TEST_F(Layouts, ArgoxPPrintsTheZipBarcodeEvenWhenEmptyAndRefusesBadLogos)
{
    frm->ImpEtiqArgoxP(kNome, {}, {}, {}, QString(), {}, {}, {}, QString(), {}, {}, {}, {});
    ASSERT_EQ(g.jobs.size(), 1);
    // The postal code is printed without a blank check, so its field arrives with position 0050,
    // 0100 and no data. The invoice number is checked, hence no field at column 0550.
    EXPECT_TRUE(g.jobs[0].contains("\r1E2209000500100\r"));
    EXPECT_FALSE(g.jobs[0].contains("1E2209000500550"));

    QFile ruim(pasta.filePath("logo_etiq.bmp"));
    ASSERT_TRUE(ruim.open(QIODevice::WriteOnly));
    // A GIF signature under the BMP name: the content must be refused, whatever the extension
    // says.
    ruim.write("GIF89a");
    ruim.close();
    try {
        argoxP(QStringLiteral("CORREIOS"), QString());
        FAIL() << "a logo that is not a monochrome BMP must be refused";
    } catch (const ENvETQ& e) {
        EXPECT_EQ(e.message(), u8("Imagem não é BMP Monocromática"));
    }
    EXPECT_EQ(g.jobs.size(), 1) << "nothing sent";
}

TEST_F(Layouts, ThreeAcrossArgoxRowIsOneJob)
{
    frm->ImpCBArgoxP(1, QStringLiteral("DOM CASMURRO"), QStringLiteral("9788535910663"));
    frm->ImpCBArgoxP(2, QStringLiteral("MEMORIAS POSTUMAS DE BRAS CUBAS"), QStringLiteral("9788520925638"));
    // Column 1 activated the device and column 3 has not come yet, so the fields are held back and
    // the device stays active.
    EXPECT_TRUE(g.jobs.isEmpty());
    EXPECT_TRUE(frm->NvETQ.Ativo());
    frm->ImpCBArgoxP(3, QStringLiteral("IRACEMA"), QStringLiteral("9788572326971"));
    ASSERT_EQ(g.jobs.size(), 1);
    comparaLinhas(g.jobs[0], referencia("cbargoxp.ppla"));
    // One opening for three calls: columns 2 and 3 go on with the device that column 1 activated.
    EXPECT_EQ(g.portas.size(), 1);
    EXPECT_FALSE(frm->NvETQ.Ativo());
}

TEST_F(Layouts, BematechSplitsTheTitleAtTheLastWordBreakAndTheCallerFlushesTheRow)
{
    // The last break within 20 characters is the blank at position 19, so the lines are "O PEQUENO
    // PRINCIPE " and "ILUSTRADO".
    frm->ImpBematech3(1, QStringLiteral("O PEQUENO PRINCIPE ILUSTRADO"), QStringLiteral("9788522005239"));
    EXPECT_TRUE(g.jobs.isEmpty());
    // The row stops at column 1, so the closing steps that column 3 would have run fall to the
    // caller.
    frm->Imprimir();
    frm->Desativar();
    ASSERT_EQ(g.jobs.size(), 1);
    comparaLinhas(g.jobs[0], referencia("bematech3.epl2"));
}

TEST_F(Layouts, BematechWithoutAWordBreakSplitsAtTwenty)
{
    frm->ImpBematech3(1, QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ"), QStringLiteral("1"));
    frm->ImpBematech3(2, QStringLiteral("ABC"), QStringLiteral("2"));
    frm->ImpBematech3(3, QStringLiteral("X"), QStringLiteral("3"));
    ASSERT_EQ(g.jobs.size(), 1);
    // Without a break the 26 letters split into 20 and 6. Positions are tenths of a millimetre
    // turned into dots at 203 dpi: 50 gives 39.96, printed as 40, and 80 gives 63.9, printed as
    // 64.
    EXPECT_TRUE(g.jobs[0].contains("A40,40,0,2,1,1,N,\"ABCDEFGHIJKLMNOPQRST\"\nA40,64,0,2,1,1,N,\"UVWXYZ\"\n"))
        << g.jobs[0].toStdString();
    // A title shorter than 20 characters still prints its second line, as an empty field. 400
    // tenths are 319.7 dots, rounded to 320.
    EXPECT_TRUE(g.jobs[0].contains("A320,40,0,2,1,1,N,\"ABC\"\nA320,64,0,2,1,1,N,\"\"\n")) << "x = 400 tenths";
    // 750 tenths are 599.4 dots, hence 599 and not 600.
    EXPECT_TRUE(g.jobs[0].contains("B599,96,0,E30,2,2,64,B,\"3\"\n")) << "x = 750 tenths";
}

TEST_F(Layouts, APrinterNameThatIsAPortIsUsedAsItStands)
{
    nvx::core::principal().vImpEtiq = QStringLiteral("TCP:127.0.0.1:9100");
    frm->ImpEtiqArgox2({}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {});
    // The port is read again at each activation, so the same form follows a change of printer
    // between labels.
    nvx::core::principal().vImpEtiq = QStringLiteral("/dev/usb/lp0");
    frm->ImpEtiqArgox2({}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {});
    EXPECT_EQ(g.portas, (QStringList{QStringLiteral("TCP:127.0.0.1:9100"), QStringLiteral("/dev/usb/lp0")}));

    // No label printer set: reported, never the default printer.
    nvx::core::principal().vImpEtiq = QStringLiteral("  ");
    try {
        frm->ImpEtiqArgox2({}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {});
        FAIL();
    } catch (const ENvETQ& e) {
        // The blank name is trimmed before it goes into the message, which leaves the brackets
        // empty.
        EXPECT_EQ(e.message(), u8("Impressora não encontrada []"));
    }
    // The refused label opened no port: the two entries are those of the labels before it.
    EXPECT_EQ(g.portas.size(), 2);
}
