/*
 * Builds the whole packing list layout in one constructor pass, on the bands inherited from
 * TFrmModRel. Two kinds of content are mixed: the sender, the list number and the totals are read
 * once and set as fixed labels, while the detail cells are bound by field name to the caller's
 * data set. That data set goes to QR by address, so it has to stay open and alive while pages are
 * being produced.
 */
#include "shipping/correios/tfrmplpcorreios.h"

#include "core/sistema/principal.h"
#include "core/sistema/tdm.h"
#include "platform/db/dataset.h"
#include "platform/db/field.h"
#include "platform/report/reportcontext.h"
#include "shipping/correios/contratocorreios.h"

namespace nvx::correios {

using nvx::report::BandKind;
using nvx::report::ReportContext;
using nvx::report::ReportElement;

TFrmPLPCorreios::TFrmPLPCorreios(nvx::db::DataSet& etiquetas, QWidget* parent) : TFrmModRel(parent)
{
    setObjectName(QStringLiteral("FrmPLPCorreios"));
    setWindowTitle(QString::fromUtf8("Visualização do Relatório"));
    QR.title = QString::fromUtf8("Visualização do Relatório");
    QR.setData(&etiquetas);
    QR.copies = 2;
    // The page header is the packing list's own, without the company heading.
    for (const auto& e : TitleBand1->elements())
        e->visible = false;

    const Remetente r = leRemetente(nvx::core::DM->connection(), nvx::core::principal().vFilial);
    // Read from whichever row is current, since the rows share one PLP. A closed or empty data set
    // leaves the number blank.
    const QString plp = etiquetas.active() && !etiquetas.isEmpty()
        ? etiquetas.fieldByName(QStringLiteral("PLP")).asString().trimmed()
        : QString();
    const int linhas = etiquetas.active() ? etiquetas.recordCount() : 0;
    etiquetas.first();

    const auto texto = [](nvx::report::ReportBand& b, const QString& nome, const QRectF& lugar, const QString& t,
                          int px, bool negrito) -> ReportElement& {
        auto& e = b.addLabel(nome, lugar, t);
        e.font.setPixelSize(px);
        e.font.setBold(negrito);
        return e;
    };
    // The inherited title band doubles as the page header, which is why its own elements were
    // hidden above: they would otherwise print over the sender lines.
    PageHeaderBand1 = TitleBand1;
    PageHeaderBand1->height = 170;
    auto& h = *PageHeaderBand1;
    const struct {
        const char* rotulo;
        QString valor;
    } cabecalho[] = {
        {"Remetente:", r.nome},
        {"Endereço:", r.endereco + QStringLiteral(", ") + r.num + QLatin1Char(' ') + r.complemento},
        {"Bairro:", r.bairro},
        {"Cidade/UF:", r.cidade + QLatin1Char('/') + r.estado},
        {"CEP:", r.cep},
    };
    // Rows are 20 apart, so the five sender lines start at 8, 28, 48, 68 and 88 and leave y at 108
    // for "Geração:". The packing list line is fixed at 136, so one more sender row would run into
    // it.
    qreal y = 8;
    for (const auto& c : cabecalho) {
        const QString rotulo = QString::fromUtf8(c.rotulo);
        texto(h, QStringLiteral("Lbl") + rotulo, {0, y, 90, 18}, rotulo, 12, true);
        texto(h, QStringLiteral("Val") + rotulo, {92, y, 420, 18}, c.valor, 12, false);
        y += 20;
    }
    texto(h, QStringLiteral("LblGeracao"), {0, y, 90, 18}, QString::fromUtf8("Geração:"), 12, true);
    auto& geracao = h.addText(QStringLiteral("Geracao"), {92, y, 200, 18}, nvx::report::Report::dateTime());
    geracao.font.setPixelSize(12);
    texto(h, QStringLiteral("LblCorreios"), {560, 8, 180, 30}, QStringLiteral("CORREIOS"), 24, true);
    texto(h, QStringLiteral("LblPackingList"), {0, 136, 160, 24}, QStringLiteral("PACKING LIST:"), 16, true);
    texto(h, QStringLiteral("PLP"), {165, 136, 300, 24}, plp, 16, true);

    // Five edges for four columns: column i spans colunas[i] to colunas[i + 1]. For i = 1 the box
    // starts at 150 and is 190 wide, with its text inset to 154..336. Titles and cells share the
    // same box, which keeps them aligned.
    const qreal colunas[] = {0, 150, 340, 500, 720};
    const char* titulos[] = {"Nr ENTREGA", "CÓDIGO RASTREIO", "NOTA FISCAL", "SERVIÇO"};
    const char* campos[] = {"NPED", "ETIQUETA", "NF", "SERVICO"};
    ColumnHeaderBand1->height = 24;
    DetailBand1->height = 22;
    for (int i = 0; i < 4; ++i) {
        const QRectF caixa(colunas[i], 0, colunas[i + 1] - colunas[i], 22);
        ColumnHeaderBand1->add(ReportElement::Kind::Rectangle, QStringLiteral("CxTitulo%1").arg(i), caixa);
        texto(*ColumnHeaderBand1, QStringLiteral("Titulo%1").arg(i), caixa.adjusted(4, 0, -4, 0),
              QString::fromUtf8(titulos[i]), 12, true);
        DetailBand1->add(ReportElement::Kind::Rectangle, QStringLiteral("Cx%1").arg(QLatin1String(campos[i])), caixa);
        auto& v = DetailBand1->addText(QString::fromLatin1(campos[i]), caixa.adjusted(4, 0, -4, 0),
                                       nvx::report::Report::field(QString::fromLatin1(campos[i])));
        v.font.setPixelSize(12);
    }

    QRBand1->height = 50;
    texto(*QRBand1, QStringLiteral("LblVolumes"), {0, 8, 140, 18}, QStringLiteral("Total de Volumes:"), 12, true);
    // The row count was taken at construction, and each row counts as one volume and one invoice:
    // 15 labels print 15 in both totals.
    texto(*QRBand1, QStringLiteral("Volumes"), {145, 8, 80, 18}, QString::number(linhas), 12, false);
    texto(*QRBand1, QStringLiteral("LblNotas"), {0, 28, 140, 18}, QStringLiteral("Total de Notas:"), 12, true);
    texto(*QRBand1, QStringLiteral("Notas"), {145, 28, 80, 18}, QString::number(linhas), 12, false);

    PageFooterBand1 = &QR.band(BandKind::PageFooter, QStringLiteral("PageFooterBand1"), 80);
    const char* rodape[] = {"Recebimento HUB/CO: _______________________________________",
                            "Documento: _________________________________________________",
                            "Assinatura:  _________________________________________________"};
    // The lines start at 4, 28 and 52; the last ends at 72, inside the band's 80.
    for (int i = 0; i < 3; ++i)
        texto(*PageFooterBand1, QStringLiteral("Rodape%1").arg(i + 1), {0, 4.0 + 24 * i, 700, 20},
              QString::fromUtf8(rodape[i]), 12, false);
    QR.onStartPage = [this](const ReportContext&) { unsetCursor(); };
}

} // namespace nvx::correios
