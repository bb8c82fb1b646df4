#include "exchange/exportacaodiaria.h"
#include "core/sistema/tdm.h"
#include <QDateEdit>
#include <QHBoxLayout>
#include <QPushButton>

namespace nvx::exchange {

ExportacaoDiariaForm::ExportacaoDiariaForm(const QString& caption, const QString& colunaData) : coluna_(colunaData)
{
    setWindowTitle(caption);
    auto* layout = new QHBoxLayout(this);
    DtFim_ = new QDateEdit(this);
    DtFim_->setObjectName(QStringLiteral("DtFim"));
    DtFim_->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    BtnOK = new QPushButton(QStringLiteral("&OK"), this);
    BtnOK->setObjectName(QStringLiteral("BtnOK"));
    BtnCancelar = new QPushButton(QStringLiteral("&Cancelar"), this);
    BtnCancelar->setObjectName(QStringLiteral("BtnCancelar"));
    layout->addWidget(DtFim_);
    layout->addWidget(BtnOK);
    layout->addWidget(BtnCancelar);
    VendasDia.addField(QStringLiteral("ID"), db::FieldType::String, 20);
    VendasDia.addField(QStringLiteral("DATA"), db::FieldType::Date);
    VendasDia.addField(QStringLiteral("VALOR"), db::FieldType::Currency);
    VendasDia.createDataSet();
}

void ExportacaoDiariaForm::Config(const QDate& fim)
{
    DtFim_->setDate(fim);
}

bool ExportacaoDiariaForm::Cria(const QDate& fim, const QDate& inicio)
{
    VendasDia.emptyDataSet();
    motivo_ = windowTitle() + QStringLiteral(": o arquivo do período de ") + inicio.toString(QStringLiteral("dd/MM/yyyy"))
              + QStringLiteral(" a ") + fim.toString(QStringLiteral("dd/MM/yyyy"))
              + QStringLiteral(" não foi gerado. A geração deste arquivo ainda não está disponível nesta versão.");
    return false;
}

bool ExportacaoDiariaForm::TemVendas()
{
    return !VendasDia.isEmpty();
}

QDate ExportacaoDiariaForm::DtFim() const
{
    return DtFim_->date();
}

void ExportacaoDiariaForm::GravarDt(const QDate& data)
{
    db::Query& cfg = core::DM->CFG;
    if (!cfg.active() || cfg.isEmpty())
        return;
    cfg.edit();
    cfg[coluna_] = data;
    cfg.post();
}

} // namespace nvx::exchange
