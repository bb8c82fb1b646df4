#include "pdfdanfce.h"

#include "documentosdanfe.h"
#include "fiscal/nfe_model/tests/documentonfe.h"
#include "fiscal/nfe_model/tnfe.h"
#include "platform/testing/saidaprograma.h"

#include <QRegularExpression>

using namespace Qt::Literals::StringLiterals;
using nvx::testing::saidaPrograma;

namespace nvx::danfe::teste {

QSizeF TamanhoPaginaMm(const QString& pdf)
{
    const QString info = saidaPrograma(u"pdfinfo"_s, {pdf});
    const auto m = QRegularExpression(u"Page size:\\s+([\\d.]+) x ([\\d.]+) pts"_s).match(info);
    if (!m.hasMatch())
        return {};
    return QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble()) * 25.4 / 72;
}

int PaginasPdf(const QString& pdf)
{
    const auto m = QRegularExpression(u"Pages:\\s+(\\d+)"_s).match(saidaPrograma(u"pdfinfo"_s, {pdf}));
    return m.hasMatch() ? m.captured(1).toInt() : 0;
}

QString TextoPdf(const QString& pdf)
{
    return saidaPrograma(u"pdftotext"_s, {u"-layout"_s, pdf, u"-"_s}).simplified();
}

QString CodigosPdf(const QString& pdf, const QString& pasta)
{
    const QString png = pasta + u"/pagina"_s;
    saidaPrograma(u"pdftoppm"_s, {u"-r"_s, u"300"_s, u"-png"_s, u"-singlefile"_s, pdf, png});
    return saidaPrograma(u"zbarimg"_s, {u"-q"_s, png + u".png"_s}).trimmed();
}

int Ocorrencias(const QString& texto, const QString& trecho)
{
    return int(texto.count(trecho));
}

void PreencherNFCe(nfe::TNFe& nfe)
{
    nfe::teste::PreencherNFCe(nfe);
    AtualizarChave(nfe);
    nfe.Ide.tpAmb = nfe::taProducao;
    nfe.procNFe.tpAmb = nfe.Ide.tpAmb;
    nfe.procNFe.chNFe = nfe.infNFe.ID.mid(3);
    nfe.procNFe.nProt = u"135260000012345"_s;
    nfe.procNFe.dhRecbto = nfe::TDateTime::fromParts(2026, 3, 5, 14, 10, 0);
    nfe.procNFe.cStat = 100;
    nfe.infNFeSupl.urlChave = u"https://www.nfce.fazenda.sp.gov.br/consulta"_s;
    nfe.infNFeSupl.qrCode = QString::fromLatin1(QRCodeNFCe);
}

} // namespace nvx::danfe::teste
