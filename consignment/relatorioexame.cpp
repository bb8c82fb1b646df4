/*
 * Building blocks shared by the exam reports: page and title setup, the item columns, total lines
 * and the customer's contact text. Columns and totals are set up as functions that read their
 * values while the report prints. The dataset behind them must therefore live until printing ends,
 * and so must the two title strings, which are passed on as pointers.
 */
#include "consignment/relatorioexame.h"
#include "core/bib/bib_formato.h"
#include "core/forms/colunasrelatorio.h"
#include "core/forms/tfrmmodrel.h"
#include "platform/db/dataset.h"
#include "platform/report/reportcontext.h"

namespace nvx::consignment {

using report::ReportContext;
using report::ReportElement;

void IniciaRelatorioExame(core::TFrmModRel& r, db::DataSet* d, const QString* titulo, const QString* subtitulo, bool paisagem)
{
    // Without the flag the page size already set in the report stays.
    if (paisagem)
        r.QR.pageSize = {1123, 794};
    r.QR.setData(d);
    core::TituloRelatorio(r, titulo);
    core::TituloRelatorio(r, subtitulo);
}

void ColunasItensExame(core::TFrmModRel& r, db::DataSet* d)
{
    // The date needs its own function to get the short format; a row without a valid date prints
    // blank.
    const ReportElement::ValueFn data = [d](const ReportContext&) {
        const QDate dt = (*d)[QStringLiteral("dtped")].asDate();
        return QVariant(dt.isValid() ? dt.toString(QStringLiteral("dd/MM/yy")) : QString());
    };
    // The numbers are left edge and width, with 4 between columns: 54 + 96 + 4 = 154 starts
    // "Editora". The last ends at 880 + 70 = 950. Widening one means moving those after it.
    core::ColunasRelatorio(r, {{"#Livro", 0, 50, core::TextoCampo(d, "nbook")},
                               {"ISBN", 54, 96, core::TextoCampo(d, "isbn1")},
                               {"Editora", 154, 56, core::TextoCampo(d, "shortn")},
                               {"Descrição", 214, 420, core::TextoCampo(d, "Titulo")},
                               {"Data", 638, 56, data},
                               {"Pedido", 698, 60, core::TextoCampo(d, "nped"), true},
                               {"NFiscal", 762, 60, core::TextoCampo(d, "nf"), true},
                               {"Qtde", 826, 50, core::NumeroCampo(d, "qtde", "###,##0"), true},
                               {"Preço", 880, 70, core::NumeroCampo(d, "prunit", "###,##0.00"), true}});
}

void TotaisExame(core::TFrmModRel& r, report::ReportBand& banda, const QString& rotulo, int grupo, qreal xRotulo,
                 qreal xQtde, qreal xValor, const char* prefixo)
{
    // The prefix keeps element names apart when a report has several total lines.
    const QString p = QString::fromLatin1(prefixo);
    // The label ends 4 before the quantity: from 600 with xQtde at 796 it is 192 wide.
    banda.addLabel(p + QStringLiteral("Rotulo"), {xRotulo, 3, xQtde - xRotulo - 4, 18}, rotulo).font.setBold(true);
    const auto soma = [&](const char* campo, const QString& nome, qreal x, const char* mascara) {
        // addTotal registers the running sum, and totalValue gives the function that reads it at
        // print time. The lambda keeps its own copy of that function but only the pointer to the
        // mask, so masks must be literals.
        const ReportElement::ValueFn total = r.QR.totalValue(r.QR.addTotal(QString::fromLatin1(campo), grupo));
        auto& e = banda.addText(p + nome, {x, 3, 80, 18}, [total, mascara](const ReportContext& c) {
            return QVariant(Bib::FormataNumero(mascara, total(c).toDouble()));
        });
        e.font.setBold(true);
        e.alignment = Qt::AlignRight | Qt::AlignVCenter;
    };
    // The value adds vltotal, quantity times price, and not the unit price of the "Preço" column.
    soma("qtde", QStringLiteral("Qtde"), xQtde, "###,##0");
    soma("vltotal", QStringLiteral("Valor"), xValor, "###,##0.00");
}

QString ContatoExame(db::DataSet* d)
{
    const auto t = [d](const char* c) { return (*d)[QString::fromLatin1(c)].asString().trimmed(); };
    // The outer trim removes the gaps of a missing first or last part; an empty home phone between
    // two filled parts leaves four blanks.
    return QString(t("contato") + QStringLiteral("  ") + t("telres") + QStringLiteral("  ") + t("telcom")).trimmed();
}

} // namespace nvx::consignment
