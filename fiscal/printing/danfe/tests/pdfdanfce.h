#pragma once
// What the tests of the banded DANFC-e layouts read back of a PDF: its page
// size, its text, the QR code of its first page; and the NFC-e they print.
#include <QSizeF>
#include <QString>

namespace nvx::nfe {
class TNFe;
}

namespace nvx::danfe::teste {

// The size of the first page in millimetres, as pdfinfo gives it.
QSizeF TamanhoPaginaMm(const QString& pdf);
// The page count pdfinfo gives.
int PaginasPdf(const QString& pdf);
// The text of the PDF as pdftotext reads it, every run of blanks and line
// breaks folded into one blank (a text wrapped in its memo reads whole).
QString TextoPdf(const QString& pdf);
// The codes zbarimg reads on the first page, one a line ("QR-Code:...").
QString CodigosPdf(const QString& pdf, const QString& pasta);
// How many times `trecho` occurs in `texto`.
int Ocorrencias(const QString& texto, const QString& trecho);

// The writer's NFC-e with its key, authorised (protocol 135260000012345, on
// 05/03/2026 14:10:00), with its consult address and QR code text.
void PreencherNFCe(nfe::TNFe& nfe);
inline constexpr const char* QRCodeNFCe =
    "https://www.homologacao.nfce.fazenda.sp.gov.br/qrcode?p=35260311222333000181650010000012341123456780|2|2|1|ABCDEF";

} // namespace nvx::danfe::teste
