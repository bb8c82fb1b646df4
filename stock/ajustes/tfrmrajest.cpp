/*
 * Lays out a printed report over a dataset of stock adjustments: a centred title, a two-line
 * detail per row and a summary of the units in and out. The constructor does all the work. It
 * hands the dataset to the report, adds callbacks that read the current row when a detail prints,
 * then walks the rows once for the totals and rewinds. The dataset must therefore hold its rows
 * before construction and outlive the report.
 */
#include "stock/ajustes/tfrmrajest.h"
#include "core/bib/bib_formato.h"
#include "platform/db/dataset.h"
#include "platform/report/reportcontext.h"

namespace nvx::stock {

using report::ReportContext;

TFrmRAjest::TFrmRAjest(db::DataSet& ds, QWidget* parent) : TFrmModRel(parent)
{
    setObjectName(QStringLiteral("FrmRAjest"));
    QR.setData(&ds);
    const qreal largura = QR.pageSize.width() - QR.margins.left() - QR.margins.right();
    // The title goes under whatever the band already holds: with a height of 30 it sits at 30 and
    // the band grows to 54.
    const qreal topo = TitleBand1->height;
    auto& t = TitleBand1->addText(QStringLiteral("LblTitulo"), {0, topo, largura, 20},
                                  [this](const ReportContext&) { return QVariant(Titulo); });
    t.font.setBold(true);
    t.alignment = Qt::AlignCenter;
    TitleBand1->height = topo + 24;

    db::DataSet* d = &ds;
    // `campo` is kept as a bare pointer and read when the row prints, so pass only string
    // literals.
    const auto texto = [d](const char* campo) {
        return [d, campo](const ReportContext&) { return QVariant((*d)[QString::fromLatin1(campo)].asString().trimmed()); };
    };
    struct Coluna {
        const char* titulo;
        qreal x, largura;
        report::ReportElement::ValueFn valor;
        bool direita;
    };
    const Coluna colunas[] = {
        {"Data", 0, 64,
         [d](const ReportContext&) {
             return QVariant((*d)[QStringLiteral("DTPED")].asDate().toString(QStringLiteral("dd/MM/yy")));
         },
         false},
        {"Pedido", 66, 56, texto("NPED"), true},
        {"#Livro", 128, 56, texto("NBOOK"), false},
        {"Autor/Título", 186, 300,
         [d](const ReportContext&) {
             return QVariant((*d)[QStringLiteral("AUTHOR")].asString().trimmed() + QLatin1Char('/')
                             + (*d)[QStringLiteral("TITLE")].asString().trimmed());
         },
         false},
        {"Ed", 488, 30, texto("EDITION"), false},
        {"Qtde", 520, 44, texto("QTDE"), true},
        {"Op", 570, 24, texto("ES"), false},
        {"Operador", 598, 120, texto("USUARIO"), false},
    };
    for (const Coluna& c : colunas) {
        const QString titulo = QString::fromUtf8(c.titulo);
        auto& cab = ColumnHeaderBand1->addLabel(QStringLiteral("Tit") + titulo, {c.x, 2, c.largura, 18}, titulo);
        cab.font.setBold(true);
        auto& det = DetailBand1->addText(QStringLiteral("Det") + titulo, {c.x, 2, c.largura, 18}, c.valor);
        if (c.direita)
            cab.alignment = det.alignment = Qt::AlignRight | Qt::AlignVCenter;
    }
    DetailBand1->addLabel(QStringLiteral("LblMotivo"), {66, 20, 60, 18}, QStringLiteral("Motivo:")).font.setBold(true);
    DetailBand1->addText(QStringLiteral("DetObs"), {128, 20, 590, 18}, texto("OBS"));
    // Room for two lines of 18: the columns end at 20 and the reason at 38.
    DetailBand1->height = 40;

    // The units of each direction, summed once over the listed rows.
    int entradas = 0, saidas = 0;
    // Only an exact "E" counts as an entry; anything else goes to the exits. Rows of E 5, S 2 and
    // E 3 give 8 and 2, and no rows give 0 and 0.
    for (ds.first(); !ds.eof(); ds.next())
        (ds[QStringLiteral("ES")].asString() == QLatin1String("E") ? entradas : saidas) += ds[QStringLiteral("QTDE")].asInteger();
    ds.first();
    const auto linha = [this](const char* nome, const QString& rotulo, qreal x, qreal largura) {
        QRBand1->addLabel(QString::fromLatin1(nome), {x, 3, largura, 18}, rotulo).font.setBold(true);
    };
    linha("LblTotal", QStringLiteral("Total de ajustes efetuados"), 0, 200);
    linha("LblEntradas", QStringLiteral("Entradas:"), 300, 70);
    linha("Entradas", Bib::FormataNumero("###,##0", entradas), 370, 70);
    linha("LblSaidas", QStringLiteral("Saídas:"), 470, 70);
    linha("Saidas", Bib::FormataNumero("###,##0", saidas), 540, 70);
}

} // namespace nvx::stock
