/*
 * Builds the receivables report by customer entirely in the constructor; nothing is left to
 * prepare but the run itself. The list is walked once to collect the footer texts, rewound, and
 * then read again by the report through the bands set up here. Grouping is by "nome", and that
 * same name looks up the footer text. The report keeps a pointer to the caller's list, which must
 * therefore stay open and alive while the form is used.
 */
#include "receivables/tfrmrcobratd.h"
#include "catalog/colunasrelatorio.h"
#include "platform/db/dataset.h"
#include "platform/report/reportband.h"
#include "platform/report/reportelement.h"
#include "receivables/criterioscobranca.h"

#include <QHash>
#include <QStringList>

namespace nvx::receivables {

using report::BandKind;

TFrmRCobrAtd::TFrmRCobrAtd(db::DataSet& lista, const QString& titulo, const QString& cabecalho,
                           const QString& subtitulo, QWidget* parent)
    : TFrmModRel(parent)
{
    setObjectName(QStringLiteral("FrmRCobrAtd"));
    setWindowTitle(QStringLiteral("Contas a Receber"));
    QR.title = titulo;
    QR.setData(&lista);
    // A group footer prints once the list has moved to the next customer: its status
    // and address are taken beforehand, by the name the group is of.
    QHash<QString, QString> rodape;
    // Each row writes the entry of its customer again, so the last row of a name decides the
    // status and address printed. The key is trimmed, and the lookup in the footer has to trim
    // likewise.
    for (lista.first(); !lista.eof(); lista.next()) {
        const auto f = [&lista](const char* c) { return lista[QString::fromLatin1(c)].asString().trimmed(); };
        rodape.insert(f("nome"), SituacaoCobranca(lista[QStringLiteral("SPC")].asBoolean(),
                                                  lista[QStringLiteral("tp_cobranca")].asInteger())
                                     + QStringLiteral("    ") + f("endereco") + QLatin1Char(' ') + f("num")
                                     + QLatin1Char(' ') + f("complemento") + QLatin1Char(' ') + f("bairro")
                                     + QLatin1Char(' ') + f("cidade") + QStringLiteral(" - ") + f("estado")
                                     + QStringLiteral("  CEP: ") + f("cep"));
    }
    // The scan above leaves the list at its end, so it goes back to the first row for the report.
    lista.first();
    auto& t = QR.band(BandKind::Title, QStringLiteral("TitleBand2"), 44);
    auto& cab = t.addLabel(QStringLiteral("tit"), {0, 2, 718, 20}, cabecalho);
    cab.font.setBold(true);
    cab.alignment = Qt::AlignCenter;
    t.addLabel(QStringLiteral("SubTit"), {0, 24, 718, 18}, subtitulo).alignment = Qt::AlignCenter;
    // Each entry gives field, title, left position and width, and for numeric columns the
    // decimals. The columns must exist before "compl" is looked up below, because the result of
    // find is used without a test. "vlpgto" sits at 84 with width 70, and the totals further down
    // repeat those numbers to stay under it.
    catalog::AdicionaColunas(*this, {{"dtpgto", "Data", 0, 56},
                                     {"fpg", "Fpg", 58, 24},
                                     {"vlpgto", "Valor", 84, 70, 2},
                                     {"nrobanco", "Boleto", 160, 90},
                                     {"nf", "Nfiscal", 252, 50, 0},
                                     {"compl", "Parc", 304, 26},
                                     {"vendedor", "Vendedor", 332, 60},
                                     {"nped", "#Pedido", 394, 60, 0},
                                     {"baixa", "Bx", 456, 20},
                                     {"Atd_Acordo", "Atendente", 478, 80}});
    // The instalment number is left blank for "0".
    DetailBand1->find(QStringLiteral("compl"))->value = [](const report::ReportContext& c) {
        const QString p = c.data->fieldByName(QStringLiteral("compl")).asString().trimmed();
        return QVariant(p == QLatin1String("0") ? QString() : p);
    };
    // A new group starts whenever the name changes, so the list has to arrive with each customer's
    // rows together.
    auto& g = QR.addGroup(QStringLiteral("nome"), 38, 38);
    g.header->addText(QStringLiteral("GrupoCliente"), {0, 2, 718, 16}, [](const report::ReportContext& c) {
        const auto f = [&c](const char* n) { return c.data->fieldByName(QString::fromLatin1(n)).asString().trimmed(); };
        return QVariant(f("nome") + QStringLiteral("  ") + f("codigo") + QStringLiteral("  Atendente: ") + f("Atendente"));
    }).font.setBold(true);
    g.header->addText(QStringLiteral("GrupoContato"), {0, 20, 718, 16}, [](const report::ReportContext& c) {
        const auto f = [&c](const char* n) { return c.data->fieldByName(QString::fromLatin1(n)).asString().trimmed(); };
        // Blank telephones keep their place in the join, so a missing number shows as extra spaces
        // rather than shifting to another separator.
        return QVariant(QStringLiteral("Tel:") + QStringList{f("telres"), f("celular"), f("telcom"), f("tel2"), f("contato")}.join(QStringLiteral("  "))
                        + QStringLiteral("  ") + f("email"));
    });
    g.footer->addLabel(QStringLiteral("LblTotalCliente"), {0, 2, 100, 16}, QStringLiteral("Total do cliente:")).font.setBold(true);
    // Level 0 restricts the sum to the current customer; the totals at the end of the report use
    // -1 and run over the whole list.
    auto& total = g.footer->addText(QStringLiteral("TotalCliente"), {84, 2, 70, 16}, QR.totalValue(QR.addTotal(QStringLiteral("vlpgto"), 0)));
    total.decimals = 2;
    total.alignment = Qt::AlignRight | Qt::AlignVCenter;
    // The map is captured by value because it is local to the constructor, while this function
    // runs when the report is produced. The name comes from the group key, not from the current
    // row, which already belongs to the next customer. A name not in the map prints as blank.
    g.footer->addText(QStringLiteral("RodapeCliente"), {160, 2, 558, 32}, [rodape](const report::ReportContext& c) {
        return QVariant(rodape.value(c.groupKeys.value(0).toString().trimmed()));
    });
    QRBand1->addLabel(QStringLiteral("LblTotais"), {0, 2, 200, 18}, QStringLiteral("Totais do período")).font.setBold(true);
    QRBand1->addLabel(QStringLiteral("LblValor"), {0, 22, 40, 18}, QStringLiteral("Valor:"));
    // Adds up the same field as the customer total, but at level -1, so it is not restarted
    // between groups.
    auto& valor = QRBand1->addText(QStringLiteral("ValorTotal"), {84, 22, 70, 18}, QR.totalValue(QR.addTotal(QStringLiteral("vlpgto"), -1)));
    valor.decimals = 2;
    valor.alignment = Qt::AlignRight | Qt::AlignVCenter;
    auto& linhas = QRBand1->addText(QStringLiteral("QtdeTotal"), {160, 22, 70, 18}, QR.totalValue(QR.addTotal(QStringLiteral("UM"), -1)));
    linhas.decimals = 0;
    linhas.alignment = Qt::AlignRight | Qt::AlignVCenter;
}

} // namespace nvx::receivables
