/*
 * Assembles a simple tabular report over a dataset given by the caller: title, optional heading
 * lines, columns and closing lines. The constructor attaches the dataset, and Colunas builds cells
 * that read it later, while the report runs. The dataset is held by pointer, so it must outlive
 * the form.
 */
#include "parties/tfrmrelficha.h"

#include "platform/db/dataset.h"
#include "platform/report/reportcontext.h"

namespace nvx::parties {

using nvx::report::BandKind;
using nvx::report::ReportContext;

TFrmRelFicha::TFrmRelFicha(const QString& nome, const QString& titulo, nvx::db::DataSet& dados, QWidget* parent)
    : TFrmModRel(parent)
{
    setObjectName(nome);
    setWindowTitle(titulo);
    QR.title = titulo;
    QR.setData(&dados);
    auto& t = QR.band(BandKind::Title, QStringLiteral("BandTitulo"), 26);
    auto& rotulo = t.addText(QStringLiteral("LblTitulo"), {0, 2, 718, 22}, nvx::report::Report::reportTitle());
    rotulo.font.setPixelSize(15);
    rotulo.font.setBold(true);
}

void TFrmRelFicha::Cabecalho(const QStringList& linhas)
{
    // Asks for the title band by the constructor's own kind and name, to extend it below the
    // title. Three lines give a height of 80: they start at 26, 44 and 62, each 18 high.
    auto& t = QR.band(BandKind::Title, QStringLiteral("BandTitulo"), 26);
    t.height = 26 + 18 * linhas.size();
    for (int i = 0; i < linhas.size(); ++i)
        t.addLabel(QStringLiteral("LblCab%1").arg(i), {0, 26.0 + 18 * i, 718, 18}, linhas.at(i));
}

void TFrmRelFicha::Colunas(const std::vector<Coluna>& colunas)
{
    nvx::db::DataSet* dados = QR.data();
    int i = 0;
    for (const Coluna& c : colunas) {
        auto& cab = ColumnHeaderBand1->addLabel(QStringLiteral("LblCol%1").arg(i), {c.esquerda, 2, c.largura, 18},
                                                QString::fromUtf8(c.titulo));
        cab.font.setBold(true);
        // Copied because the cell function runs after this loop, when the caller's columns may be
        // gone.
        const QString campo = c.campo;
        const QString formato = c.formatoData;
        auto& det = DetailBand1->addText(QStringLiteral("Col%1").arg(i), {c.esquerda, 2, c.largura, 18},
                                         [dados, campo, formato](const ReportContext&) -> QVariant {
                                             const QVariant v = (*dados)[campo].value();
                                             // With a date format the value is printed as text,
                                             // and a null date stays blank.
                                             if (!formato.isEmpty())
                                                 return v.isNull() ? QVariant() : QVariant(v.toDate().toString(formato));
                                             return v;
                                         });
        // Zero or more decimals marks a numeric column, right-aligned together with its heading; a
        // negative value leaves both as they were.
        if (c.decimais >= 0) {
            det.decimals = c.decimais;
            det.alignment = cab.alignment = Qt::AlignRight | Qt::AlignVCenter;
        }
        ++i;
    }
}

// The lines are fixed text, so totals must be worked out before the call. Three lines give a
// height of 66, with the last one ending at 62.
void TFrmRelFicha::Resumo(const QStringList& linhas)
{
    QRBand1->height = 20.0 * linhas.size() + 6;
    for (int i = 0; i < linhas.size(); ++i) {
        auto& l = QRBand1->addLabel(QStringLiteral("LblResumo%1").arg(i), {0, 4.0 + 20 * i, 718, 18}, linhas.at(i));
        l.font.setBold(true);
    }
}

} // namespace nvx::parties
