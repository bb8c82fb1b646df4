/*
 * Builds the period form on top of the base dialog and gives the exports their common run steps.
 * CriaProtegido turns an exception into a stored reason, passo moves the gauge during the run, and
 * GravarDt writes a date to the workstation row. Motivo and TemVendas answer from what the last
 * CriaProtegido left.
 */
#include "exchange/exportacaodiaria.h"
#include "core/bib/bib_datas.h"
#include "core/forms/componentes.h"
#include "core/sistema/tdm.h"

#include <QApplication>
#include <QDateEdit>
#include <QFormLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <exception>

namespace nvx::exchange {

ExportacaoDiariaForm::ExportacaoDiariaForm(const QString& caption, const QString& colunaData) : coluna_(colunaData)
{
    setWindowTitle(caption);
    setFixedSize(340, 190);
    auto* corpo = new QWidget(this);
    auto* form = new QFormLayout(corpo);
    const QDate ontem = Bib::DataHoraServidor().date().addDays(-1);
    const auto data = [&](const char* nome, const char* rotulo) {
        auto* d = new QDateEdit(ontem, corpo);
        d->setObjectName(QLatin1String(nome));
        d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
        d->setCalendarPopup(true);
        form->addRow(core::CriaRotulo(corpo, "", rotulo), d);
        return d;
    };
    DtInicio = data("DtInicio", "Data Inicial:");
    DtFim_ = data("DtFim", "Data Final:");
    Barra1 = new QProgressBar(corpo);
    Barra1->setObjectName(QStringLiteral("Barra1"));
    Barra1->setValue(0);
    form->addRow(Barra1);
    Label2 = core::CriaRotulo(corpo, "Label2");
    form->addRow(Label2);
    // The cast is unchecked, so the base dialog's layout must be a QVBoxLayout; position 0 puts
    // the form above what the base laid out.
    static_cast<QVBoxLayout*>(layout())->insertWidget(0, corpo, 1);
    BtnOK->setText(QStringLiteral("&Arquivo"));
    BtnCancelar->setText(QStringLiteral("&Sair"));
}

QDate ExportacaoDiariaForm::DtFim() const
{
    return DtFim_->date();
}

void ExportacaoDiariaForm::ModoInicio()
{
    BtnOK->hide();
    BtnCancelar->hide();
    show();
    QApplication::processEvents();
}

bool ExportacaoDiariaForm::CriaProtegido(const std::function<bool()>& cria)
{
    // Dropped first, or an earlier failure's text would survive a run that merely found no sales.
    motivo_.clear();
    try {
        temVendas_ = cria();
    } catch (const std::exception& e) {
        temVendas_ = false;
        motivo_ = QString::fromUtf8(e.what());
    }
    return temVendas_;
}

void ExportacaoDiariaForm::passo(int valor)
{
    Barra1->setValue(valor);
    // Repaints during the run; user input waits, so a click cannot act on the screen halfway
    // through an export.
    if (isVisible())
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void ExportacaoDiariaForm::GravarDt(const QDate& data)
{
    // With no open workstation row the date is silently not kept.
    db::Query& cfg = core::DM->CFG;
    if (!cfg.active() || cfg.isEmpty())
        return;
    cfg.edit();
    cfg[coluna_] = data;
    cfg.post();
}

} // namespace nvx::exchange
