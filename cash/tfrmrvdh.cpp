/*
 * Prints the sales by hour as a plain list with one total line. The constructor turns each hour
 * into a row of ready texts, points the detail columns at them and writes the total into the
 * summary band.
 */
#include "cash/tfrmrvdh.h"
#include "cash/relatoriolista.h"
#include "core/bib/bib_formato.h"
#include "platform/report/reportcontext.h"

namespace nvx::cash {

TFrmRVdH::TFrmRVdH(const VendasPorHora& horas, QWidget* parent) : TFrmModRel(parent)
{
    setObjectName(QStringLiteral("FrmRVdH"));
    setWindowTitle(QStringLiteral("Vendas por Hora"));
    for (const char* c : {"Hora", "VALOR", "Perc"})
        linhas_.addField(QString::fromLatin1(c), db::FieldType::String, 20);
    linhas_.createDataSet();
    for (const HoraVendas& h : horas.horas)
        linhas_.appendRecord({h.faixa(), Bib::FormataNumero("###,##0.00", h.valor.toDouble()),
                              Bib::FormataNumero("##0.00", h.percentual)});
    linhas_.first();
    QR.setData(&linhas_);
    // Static so that the address passed as the subtitle outlives the constructor.
    static const QString semSubtitulo;
    TitulosLista(*this, &tit, &semSubtitulo);
    db::DataSet* ds = &linhas_;
    ColunasLista(*this, *DetailBand1,
                 {{"Horário", 0, 150, TextoDoCampo(ds, "Hora")},
                  {"Valor", 300, 150, TextoDoCampo(ds, "VALOR"), true},
                  {"Perc%", 500, 100, TextoDoCampo(ds, "Perc"), true}});
    // The edges and widths repeat those of the three columns. The share is a fixed "100,00" and
    // not a sum, so the rounding of the hourly shares cannot show in it.
    const struct {
        const char* nome;
        qreal x, largura;
        QString texto;
    } total[] = {{"LblTotal", 0, 150, QStringLiteral("Total:")},
                 {"SomaValor", 300, 150, Bib::FormataNumero("###,##0.00", horas.total.toDouble())},
                 {"SomaPerc", 500, 100, QStringLiteral("100,00")}};
    for (const auto& t : total) {
        auto& e = QRBand1->addLabel(QString::fromLatin1(t.nome), {t.x, 3, t.largura, 18}, t.texto);
        e.font.setBold(true);
        // Only the label sits at 0, so this test picks the two figures for right alignment.
        if (t.x > 0)
            e.alignment = Qt::AlignRight | Qt::AlignVCenter;
    }
    QRBand1->height = 24;
}

} // namespace nvx::cash
