/*
 * Lays out the list of credits directly over the caller's dataset, and supplies the count and
 * totals line that the report by customer also uses. Nothing is copied, so the dataset must stay
 * open and alive while the report is in use. The totals are passed as functions and called only
 * when the summary is printed.
 */
#include "cash/tfrmrcredcl.h"
#include "cash/relatoriolista.h"
#include "core/bib/bib_formato.h"
#include "platform/db/dataset.h"
#include "platform/report/reportcontext.h"

namespace nvx::cash {

using nvx::report::ReportContext;

// Each pair holds the x position of a total and the function that yields it. The row count comes
// from `ds` at print time, so it counts rows of the dataset, whether or not their detail line is
// printed.
void ResumoCreditos(core::TFrmModRel& rel, db::DataSet* ds,
                    const std::vector<std::pair<qreal, std::function<double()>>>& totais)
{
    rel.QRBand1->addLabel(QStringLiteral("LblQtde"), {0, 3, 90, 18}, QStringLiteral("Quantidade:")).font.setBold(true);
    rel.QRBand1->addText(QStringLiteral("Qtde"), {92, 3, 60, 18}, [ds](const ReportContext&) {
        return QVariant(Bib::FormataNumero("###,##0", ds->recordCount()));
    }).font.setBold(true);
    // The "Totais:" label ends 10 before the first total: with 804 it starts at 724 and is 70
    // wide. Without totals it falls back to 400 - 80 = 320.
    const qreal primeiro = totais.empty() ? 400 : totais.front().first;
    rel.QRBand1->addLabel(QStringLiteral("LblTotais"), {primeiro - 80, 3, 70, 18}, QStringLiteral("Totais:")).font.setBold(true);
    int i = 0;
    for (const auto& [x, valor] : totais) {
        auto& e = rel.QRBand1->addText(QStringLiteral("Total%1").arg(++i), {x, 3, 90, 18}, [valor](const ReportContext&) {
            return QVariant(Bib::FormataNumero("###,##0.00", valor()));
        });
        e.font.setBold(true);
        e.alignment = Qt::AlignRight | Qt::AlignVCenter;
    }
}

TFrmRCredCL::TFrmRCredCL(db::DataSet& lista, QWidget* parent) : TFrmModRel(parent)
{
    setObjectName(QStringLiteral("FrmRCredCL"));
    setWindowTitle(QStringLiteral("Créditos de Clientes"));
    QR.pageSize = QSizeF(1123, 794);
    QR.setData(&lista);
    // Static because its address is handed to the heading, which may read it after the constructor
    // has returned.
    static const QString semSubtitulo;
    TitulosLista(*this, &Tit, &semSubtitulo);
    db::DataSet* ds = &lista;
    ColunasLista(*this, *DetailBand1,
                 {{"Data", 0, 70, DataDoCampo(ds, "DTPED")},
                  {"Fil", 72, 30, TextoDoCampo(ds, "FILIAL")},
                  {"Cliente", 104, 70, TextoDoCampo(ds, "CLIFORN")},
                  {"Pedido", 176, 60, TextoDoCampo(ds, "NPED"), true},
                  {"NFiscal", 238, 60, TextoDoCampo(ds, "NF"), true},
                  {"Valor NF", 300, 80, ValorDoCampo(ds, "VLNF"), true},
                  {"Descrição", 390, 330, TextoDoCampo(ds, "DESCRICAO")},
                  {"Usuário", 722, 80, TextoDoCampo(ds, "USUARIO")},
                  {"Crédito", 804, 90, ValorDoCampo(ds, "CREDITO"), true},
                  {"Valor Baixa", 896, 90, ValorDoCampo(ds, "VLBAIXA"), true},
                  {"Bx", 992, 30, TextoDoCampo(ds, "BAIXA")}});
    const int credito = QR.addTotal(QStringLiteral("CREDITO"));
    const int baixa = QR.addTotal(QStringLiteral("VLBAIXA"));
    // The positions 804 and 896 are those of the "Crédito" and "Valor Baixa" columns. The totals
    // are asked for inside the functions, as no row has been printed yet at this point.
    ResumoCreditos(*this, ds, {{804, [this, credito] { return QR.total(credito); }}, {896, [this, baixa] { return QR.total(baixa); }}});
}

} // namespace nvx::cash
