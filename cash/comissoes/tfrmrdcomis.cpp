/*
 * Lays out two detailed commission reports over a data set the caller has filled. Both share the
 * helpers for the operation name, the order label and the totals footer, and differ in columns and
 * page shape. Column functions read the data set's current row as each line prints, while the
 * footer reads the form's TotValor and TotComissao through pointers. The caller therefore sets the
 * titles and totals on the form after construction and before printing.
 */
#include "cash/comissoes/tfrmrdcomis.h"
#include "cash/comissoes/comissoes.h"
#include "cash/cupomcaixa.h"
#include "cash/relatoriolista.h"
#include "platform/db/dataset.h"
#include "platform/report/reportcontext.h"

namespace nvx::cash::comissoes {

using nvx::report::ReportContext;

namespace {

report::ReportElement::ValueFn operacao(db::DataSet* ds)
{
    return [ds](const ReportContext&) { return QVariant(NomeOperacao((*ds)[QStringLiteral("op")].asString().trimmed())); };
}

// The order label: with receipts the instalment follows the number.
report::ReportElement::ValueFn pedido(db::DataSet* ds, bool comParcela)
{
    // Order 1234 with compl 2 gives "1234/2" when comParcela is set and "1234" otherwise. The
    // slash does not depend on compl having a value.
    return [ds, comParcela](const ReportContext&) {
        const QString n = (*ds)[QStringLiteral("nped")].asString().trimmed();
        return QVariant(comParcela ? n + QLatin1Char('/') + (*ds)[QStringLiteral("compl")].asString().trimmed() : n);
    };
}

void rodape(core::TFrmModRel& r, qreal xValor, qreal xComissao, const QString* valor, const QString* comissao)
{
    r.QRBand1->addLabel(QStringLiteral("LblTotal"), {0, 3, 130, 18}, QString::fromUtf8("Total do período:")).font.setBold(true);
    // Each closure copies the pointer t, so it stays valid after the loop; the string it points to
    // belongs to the form and is read at print time.
    for (auto [nome, x, t] : {std::tuple{"QRTotValor", xValor, valor}, std::tuple{"QRTotComissao", xComissao, comissao}}) {
        auto& e = r.QRBand1->addText(QString::fromLatin1(nome), {x, 3, 80, 18}, [t](const ReportContext&) { return QVariant(*t); });
        e.font.setBold(true);
        e.alignment = Qt::AlignRight | Qt::AlignVCenter;
    }
}

} // namespace

TFrmRDComis::TFrmRDComis(db::DataSet& vendas, QWidget* parent) : TFrmModRel(parent)
{
    setObjectName(QStringLiteral("FrmRDComis"));
    setWindowTitle(QString::fromUtf8("Comissão de Vendas"));
    // Wider than tall because the ten columns reach x = 978 (898 + 80).
    QR.pageSize = {1123, 794};
    QR.setData(&vendas);
    TitulosLista(*this, &tit, &Tit2);
    db::DataSet* ds = &vendas;
    ColunasLista(*this, *DetailBand1,
                 {{"Pedido", 0, 80, pedido(ds, true)},
                  {"Vencto", 84, 70, DataDoCampo(ds, "dtvencto")},
                  {"Operação", 158, 80, operacao(ds)},
                  {"Cliente", 242, 260, TextoDoCampo(ds, "nome")},
                  {"Valor", 506, 80, ValorDoCampo(ds, "vlped"), true},
                  {"Nr Docto", 592, 110, TextoDoCampo(ds, "nrobanco")},
                  {"NF", 706, 60, TextoDoCampo(ds, "nf")},
                  {"Dt Baixa", 770, 70, DataDoCampo(ds, "dtped")},
                  {"%", 844, 50, ValorDoCampo(ds, "PERC"), true},
                  {"Comissão", 898, 80, ValorDoCampo(ds, "COMISSAO"), true}});
    // 506 and 898 repeat the left edges of the "Valor" and "Comissão" columns above, so each total
    // sits under its column; moving a column means changing these too.
    rodape(*this, 506, 898, &TotValor, &TotComissao);
}

TFrmRDComis2::TFrmRDComis2(db::DataSet& vendas, const QString& TitPedido, QWidget* parent) : TFrmModRel(parent)
{
    setObjectName(QStringLiteral("FrmRDComis2"));
    setWindowTitle(QString::fromUtf8("Comissão de Vendas"));
    QR.setData(&vendas);
    TitulosLista(*this, &tit, &Tit2);
    db::DataSet* ds = &vendas;
    // A named local keeps the UTF-8 bytes alive while ColunasLista uses the heading pointer.
    const QByteArray titulo = TitPedido.toUtf8();
    ColunasLista(*this, *DetailBand1,
                 {{titulo.constData(), 0, 60, pedido(ds, false)},
                  {"Operação", 64, 80, operacao(ds)},
                  {"Cliente", 148, 250, TextoDoCampo(ds, "nome")},
                  {"Valor", 402, 80, ValorDoCampo(ds, "vlped"), true},
                  {"Dt Baixa", 490, 70, DataDoCampo(ds, "dtped")},
                  {"%", 564, 50, ValorDoCampo(ds, "PERC"), true},
                  {"Comissão", 618, 90, ValorDoCampo(ds, "COMISSAO"), true}});
    // 402 and 618 are again the left edges of the value and commission columns.
    rodape(*this, 402, 618, &TotValor, &TotComissao);
}

} // namespace nvx::cash::comissoes
