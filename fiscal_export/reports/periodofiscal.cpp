/*
 * Creates the pair of date fields used as a report's period and turns their text back into dates.
 * CriaLinhaPeriodo builds the row, LePeriodo validates what was typed, and TextoData supplies the
 * one format used both for filling a field and for printing.
 */
#include "fiscal_export/reports/periodofiscal.h"
#include "core/bib/bib_datas.h"
#include "core/forms/componentes.h"
#include "platform/ui/ui.h"

#include <QGridLayout>
#include <QLineEdit>

namespace nvx::fiscal_export::reports {

QLineEdit* CriaCampoData(QWidget* pai, const char* nome, const QDate& data)
{
    auto* e = new QLineEdit(pai);
    e->setObjectName(QString::fromLatin1(nome));
    e->setPlaceholderText(QStringLiteral("dd/mm/aaaa"));
    e->setMaxLength(10);
    // A null date formats to empty text, which is why CriaLinhaPeriodo gets blank fields by
    // passing QDate().
    e->setText(TextoData(data));
    return e;
}

void CriaLinhaPeriodo(QWidget* pai, QGridLayout* grade, int linha, QLineEdit*& inicio, QLineEdit*& fim)
{
    grade->addWidget(core::CriaRotulo(pai, "Label1", "Período:"), linha, 0);
    inicio = CriaCampoData(pai, "EdtInicio", QDate());
    grade->addWidget(inicio, linha, 1);
    grade->addWidget(core::CriaRotulo(pai, "Label2", "a"), linha, 2);
    fim = CriaCampoData(pai, "EdtFim", QDate());
    grade->addWidget(fim, linha, 3);
}

bool LePeriodo(QLineEdit* inicio, QLineEdit* fim, QDate& de, QDate& ate)
{
    // The start is checked first and the loop stops at the first bad field. An empty field is
    // refused too. When the end fails, `de` has already been assigned, so callers may use the
    // dates only after a true result.
    for (auto [campo, data] : {std::pair{inicio, &de}, std::pair{fim, &ate}})
        if (!Bib::TentaConverteData(campo->text().trimmed(), data) || !data->isValid()) {
            ui::showMessage(QStringLiteral("Data inválida."));
            campo->setFocus();
            return false;
        }
    return true;
}

QString TextoData(const QDate& data)
{
    return data.toString(QStringLiteral("dd/MM/yyyy"));
}

} // namespace nvx::fiscal_export::reports
