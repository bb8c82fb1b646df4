#pragma once
// What the tests of the banded DANFC-e layouts read back of a PDF: its page
// size, its text, the QR code of its first page; and the NFC-e they print.
#include "fiscal/nfe_model/tnfe.h"
#include "fiscal/nfe_services/tnvdfedanfereport.h"
#include "platform/testing/screendriver.h"

#include <QFile>
#include <QSizeF>
#include <QString>
#include <QTemporaryDir>

#include <functional>
#include <vector>

#include <gtest/gtest.h>

namespace nvx::danfe::teste {

// The size of the first page in millimetres, as pdfinfo gives it.
QSizeF TamanhoPaginaMm(const QString& pdf);
// The page count pdfinfo gives.
int PaginasPdf(const QString& pdf);
// The text of the PDF as pdftotext reads it, every run of blanks and line
// breaks folded into one blank (a text wrapped in its memo reads whole).
QString TextoPdf(const QString& pdf);
// The text of the PDF as pdftotext lays it out, pages ended by form feeds.
QString TextoPaginasPdf(const QString& pdf);
// The codes zbarimg reads on the first page, one a line ("QR-Code:...").
QString CodigosPdf(const QString& pdf, const QString& pasta);
// Where the word `palavra` prints: its page (from 1) and its top in
// millimetres, for each time it prints.
struct Onde {
    int pagina;
    double topo;
};
std::vector<Onde> Posicoes(const QString& pdf, const QString& palavra);
// How many times `trecho` occurs in `texto`.
int Ocorrencias(const QString& texto, const QString& trecho);

// The writer's NFC-e with its key, authorised (protocol 135260000012345, on
// 05/03/2026 14:10:00), with its consult address and QR code text.
void PreencherNFCe(nfe::TNFe& nfe);
inline constexpr const char* QRCodeNFCe =
    "https://www.homologacao.nfce.fazenda.sp.gov.br/qrcode?p=35260311222333000181650010000012341123456780|2|2|1|ABCDEF";

// The bad documents every layout must print without stopping: no payments,
// no consumer, 500 items, a 2,000-character infCpl, a description and a name
// holding tags and control bytes, a short key, no QR code and no component to
// build one. `procurado` is what each still prints in both layouts, text shown
// literally.
struct DadoRuim {
    const char* nome;
    std::function<void(nfe::TNFe&)> estragar;
    const char* procurado;
};
const std::vector<DadoRuim>& DadosRuins();

// The options of a rendering in these tests: PDF into `pasta`, no window.
void ConfigurarDANFCe(nfe::TNvDFeDANFeReport& danfce, const QString& pasta);

// A layout's tests: its rendering configured, the NFC-e above, and the text of
// the PDF it writes of it.
template <class Danfce>
class TesteDANFCe : public ::testing::Test {
protected:
    static void SetUpTestSuite() { nvx::testing::ensureApplication(); }
    QTemporaryDir dir;
    nfe::TNFe nfe;
    Danfce danfce;

    void SetUp() override
    {
        PreencherNFCe(nfe);
        ConfigurarDANFCe(danfce, dir.path());
    }
    QString Chave() const { return nfe.infNFe.ID.mid(3); }
    QString Texto()
    {
        danfce.ImprimirDANFEPDF(&nfe);
        EXPECT_TRUE(QFile::exists(danfce.ArquivoPDF())) << danfce.ArquivoPDF().toStdString();
        return TextoPdf(danfce.ArquivoPDF());
    }
};

} // namespace nvx::danfe::teste
