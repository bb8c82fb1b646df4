/*
 * Selects the printed boletos of one bank by launch date and passes them to the steps of the base
 * form. The filter loads the data module's Bol and AxBol and keeps the matching count and value in
 * qtde_ and valor_. The file button then delivers that list and prints it, while the report button
 * prints it without making a file.
 */
#include "receivables/tfrmremessa.h"
#include "core/bib/bib_datas.h"
#include "core/forms/componentes.h"
#include "core/sistema/ampulheta.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdm.h"
#include "platform/base/formats.h"
#include "platform/base/utf8.h"
#include "platform/db/query.h"
#include "platform/ui/ui.h"
#include "receivables/utilboletos.h"

#include <QDateTime>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace nvx::receivables {

using core::DM;

TFrmRemessa::TFrmRemessa(QWidget* parent) : TFrmRemessaBoletos(parent)
{
    setObjectName(QStringLiteral("FrmRemessa"));
    setWindowTitle(QStringLiteral("Remessa de Boletos impressos p/ Banco"));
    LblProcesso->setText(windowTitle());
    // The new fields need the same parent as the base's bank list, because criterios is the layout
    // of that widget.
    QWidget* corpo = DBSetBol->parentWidget();
    criterios->addWidget(core::CriaRotulo(corpo, "", "Emissão:"), 1, 0);
    const auto data = [corpo](const char* nome) {
        auto* e = new QLineEdit(corpo);
        e->setObjectName(QString::fromLatin1(nome));
        e->setInputMask(QStringLiteral("99/99/9999"));
        return e;
    };
    DtInicio = data("DtInicio");
    DtFim = data("DtFim");
    criterios->addWidget(DtInicio, 1, 1);
    criterios->addWidget(core::CriaRotulo(corpo, "", "até"), 1, 2);
    criterios->addWidget(DtFim, 1, 3);
    Qtde = core::CriaRotulo(corpo, "Qtde", "Boletos:   0");
    Valor = core::CriaRotulo(corpo, "Valor", "Valor Total:   0,00");
    criterios->addWidget(Qtde, 2, 1);
    criterios->addWidget(Valor, 2, 3);
}

void TFrmRemessa::formShow()
{
    // The base goes first: it loads the bank list and creates the facade that the filter uses.
    TFrmRemessaBoletos::formShow();
    const QDate hoje = QDate::currentDate();
    // The period opens on the last week: on 15/03 it runs from 08/03 to 15/03.
    DtInicio->setText(hoje.addDays(-7).toString(QStringLiteral("dd/MM/yyyy")));
    DtFim->setText(hoje.toString(QStringLiteral("dd/MM/yyyy")));
}

void TFrmRemessa::BtnFiltrarClick()
{
    if (bancoEscolhido().isEmpty())
        return;
    QDate inicio, fim;
    if (!Bib::TentaConverteData(DtInicio->text(), &inicio) || !Bib::TentaConverteData(DtFim->text(), &fim)) {
        ui::showMessage(u8("Data inválida"));
        return;
    }
    core::Ampulheta ampulheta;
    // The old list and totals are cleared before searching, so an empty search leaves the file and
    // report buttons with nothing to act on.
    DM->Bol.close();
    DM->AxBol.close();
    qtde_ = 0;
    valor_ = Currency();
    // The launch kept as the day, so that one stamped with a time still counts.
    QVariantMap p{{QStringLiteral("inicio"), inicio}, {QStringLiteral("fim"), QDateTime(fim, QTime(23, 59, 59))}};
    // pendentes() also adds its own parameters to p, so it has to run before p is used. The same
    // text and values then serve both the count and the list.
    const QString condicao = QStringLiteral("m.dtlcto between :inicio and :fim") + pendentes(p);
    const auto [qtde, valor] = total(condicao, p);
    if (qtde == 0) {
        ampulheta.desliga();
        ui::showMessage(u8("Não há boletos emitidos para este banco, neste período"));
    } else if (abreBoletos(condicao, p)) {
        boletos()->PreencheBoletos(QStringLiteral("N"));
        // Kept only when the list did open, so the totals shown never describe rows that are not
        // loaded.
        qtde_ = qtde;
        valor_ = valor;
    }
    Qtde->setText(QStringLiteral("Boletos:   ") + formatNumber(qtde_, 0));
    Valor->setText(QStringLiteral("Valor Total:   ") + formatMoney(valor_.toDouble(), 2));
}

QString TFrmRemessa::titulo() const
{
    return QStringLiteral("Arquivo Remessa - ") + bancoETitulo() + QStringLiteral(" - Período: ") + DtInicio->text()
           + QStringLiteral(" a ") + DtFim->text();
}

void TFrmRemessa::BtnOKClick()
{
    if (!DM->AxBol.active() || DM->AxBol.isEmpty())
        return;
    // The report follows only a written file, since entrega() is what sets linhaArquivo, its
    // second heading.
    if (entrega(qtde_, valor_.toDouble()))
        relatorio(titulo(), linhaArquivo);
}

void TFrmRemessa::BtnVisClick(QObject*)
{
    // The second heading is empty because this list is printed without delivering a file.
    if (DM->AxBol.active() && !DM->AxBol.isEmpty())
        relatorio(titulo(), QString());
}

} // namespace nvx::receivables
