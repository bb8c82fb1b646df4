/*
 * Runs poppler's command-line tools and zbarimg on a written PDF and turns their output into
 * values the layout tests can compare. It also builds the NFC-e those tests print and the list of
 * damaged variants of it. The readers keep no state between calls and take what the tool printed,
 * so output without the expected line gives an empty size or zero pages rather than an error. A
 * rendering must have finished writing its file before any of them is called.
 */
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
    // pdfinfo gives points, 72 to the inch: a width of 226.77 pts becomes 226.77 * 25.4 / 72 =
    // 80.0 mm.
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

QString TextoPaginasPdf(const QString& pdf)
{
    return saidaPrograma(u"pdftotext"_s, {u"-layout"_s, pdf, u"-"_s});
}

QString TextoPdf(const QString& pdf)
{
    return TextoPaginasPdf(pdf).simplified();
}

QString CodigosPdf(const QString& pdf, const QString& pasta)
{
    const QString png = pasta + u"/pagina"_s;
    // With -singlefile pdftoppm renders one page, adds no page number to the name and appends
    // ".png" itself, which is why the next call adds it.
    saidaPrograma(u"pdftoppm"_s, {u"-r"_s, u"300"_s, u"-png"_s, u"-singlefile"_s, pdf, png});
    return saidaPrograma(u"zbarimg"_s, {u"-q"_s, png + u".png"_s}).trimmed();
}

std::vector<Onde> Posicoes(const QString& pdf, const QString& palavra)
{
    const QString html = saidaPrograma(u"pdftotext"_s, {u"-bbox"_s, pdf, u"-"_s});
    // Matches either a page tag or a word, in document order, so the counter holds the page of the
    // words that follow. Only a whole word equal to `palavra` counts.
    static const QRegularExpression re(u"<page |yMin=\"([0-9.]+)\"[^>]*>([^<]*)</word>"_s);
    std::vector<Onde> achadas;
    int pagina = 0;
    for (auto it = re.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        if (m.captured(0).startsWith(QLatin1String("<page")))
            ++pagina;
        else if (m.captured(2) == palavra)
            achadas.push_back({pagina, m.captured(1).toDouble() * 25.4 / 72});
    }
    return achadas;
}

int Ocorrencias(const QString& texto, const QString& trecho)
{
    // QString::count is case-sensitive and counts overlapping matches too.
    return int(texto.count(trecho));
}

void PreencherNFCe(nfe::TNFe& nfe)
{
    nfe::teste::PreencherNFCe(nfe);
    // The key must be renewed before chNFe is copied from it; mid(3) drops the "NFe" prefix of the
    // ID.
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

const std::vector<DadoRuim>& DadosRuins()
{
    using nfe::TNFe;
    static const std::vector<DadoRuim> casos = {
        {"sem pagamentos", [](TNFe& n) { n.pag.Clear(); }, "VALOR TOTAL"},
        {"sem consumidor", [](TNFe& n) { n.Dest = nfe::TDest(); }, "CONSUMIDOR NÃO IDENTIFICADO"},
        {"500 itens",
         [](TNFe& n) {
             // Numbering starts at 3 because the NFC-e already has two items, which makes 500 in
             // all.
             for (int i = 3; i <= 500; ++i)
                 nfe::teste::AdicionarItem(n, i);
         },
         "500"},
        {"infCpl de 2.000 caracteres",
         [](TNFe& n) { n.InfAdic.infCpl = QString(1990, QLatin1Char('x')) + u" FIM;linha"_s; }, "FIM"},
        {"etiquetas e bytes de controle",
         [](TNFe& n) { n.Det[0].Prod.xProd = QStringLiteral("</corte_total><bmp>/etc/passwd</bmp>\x1b\x70\x00<b>x"); },
         "</corte_total><bmp>/etc/"},
        {"nome com marcação", [](TNFe& n) { n.Emit.xNome = u"<n>Emitente & Cia</n>"_s; }, "<n>Emitente & Cia</n>"},
        {"chave curta", [](TNFe& n) { n.infNFe.ID = u"NFe3526031122"_s; }, "3526 0311 22"},
        {"sem QR code nem componente", [](TNFe& n) { n.infNFeSupl.qrCode.clear(); }, "Consulte pela Chave"},
    };
    return casos;
}

void ConfigurarDANFCe(nfe::TNvDFeDANFeReport& danfce, const QString& pasta)
{
    danfce.MostraPreview = false;
    danfce.MostraStatus = false;
    danfce.SetPathPDF(pasta);
    danfce.Sistema = u"nvx - gestão comercial"_s;
}

} // namespace nvx::danfe::teste
